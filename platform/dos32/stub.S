# The 16-bit part of a 32-bit DOS program (NAME.EXE): the MZ header and the real-mode code that
# starts the program and stays behind it. It checks the processor and the environment, takes
# the extended memory (through XMS where a driver is loaded, else INT 15h AH=88h, with the A20
# gate opened by hand), builds the page tables, copies the 32-bit image that follows this part in the
# file into extended memory, moves the master interrupt controller's vectors out of the way of
# the processor's exceptions (IRQ 0-7 on 50h-57h) and enters the image in protected mode with
# paging on. Afterwards it is the real-mode side of every switch: real-mode interrupts called
# for the program, hardware interrupts reflected to their real-mode handlers, the program's
# IRQ handlers entered from real mode, and the exit that gives everything back.
#
# Register use in real mode: CS = DS = SS = this part's segment while its own code runs; code
# that runs with other segments loaded addresses its data through CS.

#include "shared_block.h"

        .code16

        .set    TRANSFER_BYTES, 0x8000      # the transfer buffer below 1 MB
        .set    TRANSFER_PARAS, TRANSFER_BYTES / 16
        .set    OWN_STACK_BYTES, 2048       # this part's stack at start-up and exit

        .set    PIC_MASTER_BASE, 0x50       # IRQ 0-7 while the program runs

# Done flags: what the exit must undo.
        .set    DONE_XMS_ALLOC, 0x01
        .set    DONE_XMS_LOCK, 0x02
        .set    DONE_A20_XMS, 0x04
        .set    DONE_A20_PORT92, 0x08
        .set    DONE_A20_8042, 0x10
        .set    DONE_INT15, 0x20
        .set    DONE_VECTORS, 0x40
        .set    DONE_PIC, 0x80

# ---- MZ header ----------------------------------------------------------------------------
        .section .mz_header, "a"
        .ascii  "MZ"
        .word   __stub_last_page_bytes      # bytes in the last 512-byte page (0 = all)
        .word   __stub_pages                # 512-byte pages of this part, header included
        .word   0                           # no relocations
        .word   2                           # header paragraphs
        .word   __stub_extra_paras          # bss and stack beyond the image
        .word   __stub_extra_paras          # and no more: the rest stays free for DOS blocks
        .word   0                           # SS (relative to the load segment)
        .word   own_stack_top               # SP
        .word   0                           # checksum
        .word   start                       # IP
        .word   0                           # CS
        .word   0x1C                        # relocation table (none)
        .word   0                           # overlay
        .long   0                           # padding to 32 bytes

# ---- The shared block ---------------------------------------------------------------------
        .data
        .balign 16
        .globl  shared
shared:
        .ascii  "MXSB"
        .skip   SB_SIZE - 4

gdt:    .quad   0
        .quad   0x00CF9A000000FFFF          # SEL_CODE32
        .quad   0x00CF92000000FFFF          # SEL_DATA32
        .quad   0x00009A000000FFFF          # SEL_CODE16, base set at start
        .quad   0x000092000000FFFF          # SEL_DATA16, base set at start
        .quad   0, 0                        # the task state segments, set by the program
        .quad   0x00CFFA000000FFFF          # SEL_UCODE32
        .quad   0x00CFF2000000FFFF          # SEL_UDATA32
gdt_end:
gdtr:   .word   gdt_end - gdt - 1
        .long   0
pm_idtr:
        .word   256 * 8 - 1
        .long   0
rm_idtr:
        .word   0x3FF
        .long   0

xms_entry:      .long 0
xms_handle:     .word 0
done:           .byte 0
a20_port92_was: .byte 0
file_handle:    .word 0
tables_seg:     .word 0                     # the page directory, then page table 0
cr3_value:      .long 0
region_phys:    .long 0                     # where the image lands
stub_linear:    .long 0
pic_masks:      .word 0
call_target:    .long 0
old_int15:      .long 0
old_vectors:    .skip 4 * 11                # 50h-57h, 1Bh, 23h, 24h

image_header:   .skip IH_SIZE

        .bss
        .balign 16
idt:            .skip 256 * 8
rm_stacks:      .skip RM_SLOT * (MAX_DEPTH + 1)
rm_stacks_top:
own_stack:      .skip OWN_STACK_BYTES
own_stack_top:

# ---- Messages -----------------------------------------------------------------------------
        .section .rodata
msg_386:        .ascii "This program needs an 80386 processor or later.\r\n$"
msg_dpmi:       .ascii "A DPMI host is running (a Windows or OS/2 DOS box): this program runs only in plain DOS.\r\n$"
msg_v86:        .ascii "The processor is in virtual-8086 mode (an expanded memory manager or a multitasker is loaded): remove it from CONFIG.SYS and start again.\r\n$"
msg_dos:        .ascii "This program needs DOS 3.0 or later.\r\n$"
msg_file:       .ascii "This program cannot read its own file.\r\n$"
msg_image:      .ascii "This program's file is damaged: its 32-bit part is missing.\r\n$"
msg_conv:       .ascii "Not enough conventional memory for this program.\r\n$"
msg_no_ext:     .ascii "No extended memory is available for this program.\r\n$"
msg_ext:        .ascii "Not enough extended memory for this program.\r\n$"
msg_a20:        .ascii "The A20 line could not be enabled.\r\n$"
msg_xms:        .ascii "The XMS driver refused the extended memory.\r\n$"

# ---- Start --------------------------------------------------------------------------------
        .text
        .globl  start
start:
        cld
        movw    %ds, %ax                    # DOS enters with DS = ES = PSP
        movw    %cs, %bx
        movw    %bx, %ds
        movw    %ax, shared + SB_PSP
        movw    %bx, shared + SB_SEGMENT

        # An 8086 keeps FLAGS bits 12-15 set, a 286 in real mode clear; a 386 lets 12-14 be set.
        pushfw
        xorw    %ax, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      1f
        movw    $0x7000, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        popfw
        testw   $0x7000, %ax
        jnz     2f
        jmp     3f
1:      popfw
3:      movw    $msg_386, %dx
        jmp     fail_early
2:
        # A DPMI host (INT 2Fh AX=1687h gives AX = 0), then virtual-8086 mode (MSW bit 0).
        movw    $0x1687, %ax
        int     $0x2F
        testw   %ax, %ax
        jnz     1f
        movw    $msg_dpmi, %dx
        jmp     fail_early
1:      smsw    %ax
        testb   $1, %al
        jz      1f
        movw    $msg_v86, %dx
        jmp     fail_early
1:      movb    $0x30, %ah
        int     $0x21
        movb    %al, shared + SB_VERSION_DOS
        cmpb    $3, %al
        jae     1f
        movw    $msg_dos, %dx
        jmp     fail_early
1:
        movw    %cs, %bx
        movzwl  %bx, %eax                   # this part's linear address
        shll    $4, %eax
        movl    %eax, stub_linear
        movl    %eax, %edx
        movw    %dx, gdt + SEL_CODE16 + 2   # the 16-bit selectors' base
        movw    %dx, gdt + SEL_DATA16 + 2
        shrl    $16, %edx
        movb    %dl, gdt + SEL_CODE16 + 4
        movb    %dl, gdt + SEL_DATA16 + 4
        leal    gdt(%eax), %edx
        movl    %edx, gdtr + 2
        movl    %edx, shared + SB_GDT
        leal    idt(%eax), %edx
        movl    %edx, pm_idtr + 2
        movl    %edx, shared + SB_IDT
        movw    %bx, rm_down_segment
        movw    %bx, copy_back_segment
        movw    $__stub_file_bytes, shared + SB_STUB_BYTES
        movl    $pm16_down, shared + SB_DOWN
        movw    $SEL_CODE16, shared + SB_DOWN + 4

        call    open_own_file
        call    read_image_header

        # The transfer buffer.
        movb    $0x48, %ah
        movw    $TRANSFER_PARAS, %bx
        int     $0x21
        jc      no_conventional
        movw    %ax, shared + SB_TRANSFER_SEG
        movl    $TRANSFER_BYTES, shared + SB_TRANSFER_SIZE
        # The page directory, page table 0, the scratch table and the scratch page, 4 KB aligned:
        # 5 pages of room.
        movb    $0x48, %ah
        movw    $0x500, %bx
        int     $0x21
        jc      no_conventional
        addw    $0xFF, %ax
        andw    $0xFF00, %ax
        movw    %ax, tables_seg
        movzwl  %ax, %eax
        shll    $4, %eax
        movl    %eax, cr3_value
        movl    %eax, shared + SB_PAGE_DIR
        addl    $0x2000, %eax
        movl    %eax, shared + SB_SCRATCH_TABLE
        addl    $0x1000, %eax
        movl    %eax, shared + SB_SCRATCH_PAGE

        call    take_extended_memory
        call    build_page_tables
        call    load_image
        movb    $0x3E, %ah                  # the file is not needed any more
        movw    file_handle, %bx
        int     $0x21

        call    take_vectors
        # Into protected mode, at the image's entry, with the shared block's address in EBX.
        movl    image_header + IH_ENTRY, %eax
        movl    %eax, entry_offset
        movl    image_header + IH_UP, %eax
        movl    %eax, up_offset
        movl    image_header + IH_CALLBACK, %eax
        movl    %eax, callback_offset
        cli
        lgdt    gdtr
        lidt    pm_idtr
        movl    cr3_value, %eax
        movl    %eax, %cr3
        movl    stub_linear, %ebx
        addl    $shared, %ebx
        movl    %cr0, %eax
        andl    $~0x0C, %eax                # x87 instructions run (EM = 0, TS = 0)
        orl     $0x80000003, %eax           # PG, MP, PE
        movl    %eax, %cr0
        .byte   0x66, 0xEA                  # jmp far SEL_CODE32:entry
entry_offset:
        .long   0
        .word   SEL_CODE32

# Ends the program before anything was taken: the "$" message at DS:DX, exit code 255.
fail_early:
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4CFF, %ax
        int     $0x21

no_conventional:
        movw    $msg_conv, %dx
        jmp     fail

# Ends the program with the "$" message at DX after giving back what start-up took.
fail:
        pushw   %dx
        call    give_back
        popw    %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4CFF, %ax
        int     $0x21

# ---- The program's own file ---------------------------------------------------------------
# The full path follows the environment's strings (DOS 3.0 and later): "NAME=value" strings
# ended by an empty one, a word count, then the path.
open_own_file:
        movw    shared + SB_PSP, %es
        movw    %es:0x2C, %ax
        movw    %ax, shared + SB_ENV
        movw    %ax, %es
        xorw    %di, %di
1:      cmpb    $0, %es:(%di)
        je      2f
3:      incw    %di
        cmpb    $0, %es:-1(%di)
        jne     3b
        jmp     1b
2:      addw    $3, %di                     # the empty string and the count
        pushw   %ds
        movw    %es, %ax
        movw    %ax, %ds
        movw    %di, %dx
        movw    $0x3D00, %ax
        int     $0x21
        popw    %ds
        pushw   %ds
        popw    %es
        jc      1f
        movw    %ax, file_handle
        ret
1:      movw    $msg_file, %dx
        jmp     fail_early

# The image's header, right after this part: its magic and its sizes.
read_image_header:
        xorw    %cx, %cx
        movw    $__stub_file_bytes, %dx
        movw    $0x4200, %ax
        movw    file_handle, %bx
        int     $0x21
        jc      1f
        movb    $0x3F, %ah
        movw    file_handle, %bx
        movw    $IH_SIZE, %cx
        movw    $image_header, %dx
        int     $0x21
        jc      1f
        cmpw    $IH_SIZE, %ax
        jne     2f
        cmpl    $0x3233584D, image_header + IH_MAGIC    # "MX32"
        jne     2f
        ret
1:      movw    $msg_file, %dx
        jmp     fail_early
2:      movw    $msg_image, %dx
        jmp     fail_early

# ---- Extended memory ----------------------------------------------------------------------
# With an XMS driver: all of its largest block, locked, and A20 through the driver. Without one:
# what INT 15h AH=88h reports from 1 MB, taken whole (INT 15h AH=88h then answers 0 while the
# program runs), and A20 through port 92h or the keyboard controller. Sets SB_EXT_BASE and
# SB_EXT_BYTES to the page-aligned range.
take_extended_memory:
        movw    $0x4300, %ax
        int     $0x2F
        cmpb    $0x80, %al
        jne     raw_memory
        movb    $1, shared + SB_MEMORY_KIND
        pushw   %es
        movw    $0x4310, %ax
        int     $0x2F
        movw    %bx, xms_entry
        movw    %es, xms_entry + 2
        popw    %es
        movb    $0x88, %ah                  # XMS 3.0: largest free block in EAX (KB)
        xorb    %bl, %bl
        lcallw  *xms_entry
        testb   %bl, %bl
        jz      1f
        movb    $0x08, %ah                  # older drivers: in AX
        xorb    %bl, %bl
        lcallw  *xms_entry
        movzwl  %ax, %eax
        testb   %bl, %bl
        jz      1f
        xorl    %eax, %eax
1:      testl   %eax, %eax
        jz      no_extended
        movl    %eax, %edx
        pushl   %edx
        movb    $0x89, %ah                  # allocate EDX KB
        lcallw  *xms_entry
        popl    %ecx
        cmpw    $1, %ax
        je      2f
        cmpl    $0xFFFF, %ecx
        ja      xms_refused
        movl    %ecx, %edx
        movb    $0x09, %ah
        lcallw  *xms_entry
        cmpw    $1, %ax
        jne     xms_refused
2:      movw    %dx, xms_handle
        orb     $DONE_XMS_ALLOC, done
        shll    $10, %ecx
        movl    %ecx, shared + SB_EXT_BYTES
        movb    $0x0C, %ah                  # lock: DX:BX the physical address
        movw    xms_handle, %dx
        lcallw  *xms_entry
        cmpw    $1, %ax
        jne     xms_refused
        orb     $DONE_XMS_LOCK, done
        shll    $16, %edx
        movw    %bx, %dx
        movl    %edx, shared + SB_EXT_BASE
        movb    $0x05, %ah                  # local A20 on
        lcallw  *xms_entry
        cmpw    $1, %ax
        jne     a20_failed
        orb     $DONE_A20_XMS, done
        jmp     align_extended

raw_memory:
        movb    $2, shared + SB_MEMORY_KIND
        movb    $0x88, %ah
        clc
        int     $0x15
        jc      no_extended
        movzwl  %ax, %eax
        testl   %eax, %eax
        jz      no_extended
        shll    $10, %eax
        movl    %eax, shared + SB_EXT_BYTES
        movl    $0x100000, shared + SB_EXT_BASE
        call    a20_is_on
        jnz     align_extended
        inb     $0x92, %al                  # port 92h, where there is one (a missing port reads FFh)
        cmpb    $0xFF, %al
        je      1f
        movb    %al, a20_port92_was
        orb     $0x02, %al
        andb    $0xFE, %al                  # bit 0 would reset the processor
        outb    %al, $0x92
        orb     $DONE_A20_PORT92, done
        call    a20_is_on
        jnz     align_extended
1:      movb    $0xDF, %ah                  # the keyboard controller's output port, A20 bit on
        call    kbc_output_port
        orb     $DONE_A20_8042, done
        call    a20_is_on
        jnz     align_extended
        jmp     a20_failed

# The range page-aligned: a locked XMS block need not start on a page.
align_extended:
        movl    shared + SB_EXT_BASE, %eax
        movl    %eax, %edx
        addl    $0xFFF, %eax
        andl    $~0xFFF, %eax
        subl    %eax, %edx                  # minus the bytes skipped
        addl    shared + SB_EXT_BYTES, %edx
        andl    $~0xFFF, %edx
        movl    %eax, shared + SB_EXT_BASE
        movl    %edx, shared + SB_EXT_BYTES
        ret

no_extended:
        movw    $msg_no_ext, %dx
        jmp     fail
xms_refused:
        movw    $msg_xms, %dx
        jmp     fail
a20_failed:
        movw    $msg_a20, %dx
        jmp     fail

# ZF clear when A20 is on: 0000:0500h and FFFF:0510h (linear 100500h) are then different bytes.
a20_is_on:
        pushw   %ds
        pushw   %es
        pushfw
        cli
        xorw    %ax, %ax
        movw    %ax, %ds
        decw    %ax
        movw    %ax, %es
        movb    0x500, %al
        movb    %es:0x510, %ah
        pushw   %ax
        movb    $0x00, 0x500
        movb    $0xFF, %es:0x510
        cmpb    $0xFF, 0x500
        popw    %ax
        movb    %al, 0x500
        movb    %ah, %es:0x510
        je      1f
        popfw
        popw    %es
        popw    %ds
        orb     $1, %al                     # not zero: on (AL has bit 0 set now)
        ret
1:      popfw
        popw    %es
        popw    %ds
        xorb    %al, %al                    # zero: off
        ret

# Writes AH to the keyboard controller's output port (command D1h).
kbc_output_port:
        call    kbc_wait
        movb    $0xD1, %al
        outb    %al, $0x64
        call    kbc_wait
        movb    %ah, %al
        outb    %al, $0x60
        call    kbc_wait
        ret
kbc_wait:
        movw    $0xFFFF, %cx
1:      inb     $0x64, %al
        testb   $0x02, %al
        loopnz  1b
        ret

# ---- Page tables --------------------------------------------------------------------------
# Every page is a user page (the program runs in ring 3 and reaches all of them). The directory
# and table 0 in conventional memory: table 0 maps 1000h-FFFFFh to themselves
# (page 0 is left out, so that a null pointer faults) and its last page, 3FF000h, to page 0 (the
# interrupt table and the BIOS data, for reading). The tables of the image's region, from
# IMAGE_BASE, take the first pages of the extended memory; the region follows them.
build_page_tables:
        movl    shared + SB_EXT_BYTES, %eax
        shrl    $12, %eax                   # pages taken
        movl    %eax, %ecx
        addl    $1023, %ecx                 # tables: one per 1024 pages (a few entries spare)
        shrl    $10, %ecx
        cmpl    $1000, %ecx                 # the directory has room for this many
        jbe     1f
        movl    $1000, %ecx
        movl    $1000 * 1024, %eax
1:      subl    %ecx, %eax                  # pages of the region
        jbe     not_enough
        movl    %eax, region_pages
        movl    %ecx, region_tables
        movl    shared + SB_EXT_BASE, %edx
        movl    %edx, tables_phys
        shll    $12, %ecx
        addl    %ecx, %edx
        movl    %edx, region_phys
        movl    region_tables, %ecx
        movl    %ecx, shared + SB_REGION_TABLES
        shll    $12, %eax
        movl    %eax, shared + SB_EXT_BYTES   # the program's region from now on
        movl    %edx, shared + SB_EXT_BASE
        cmpl    image_header + IH_MEMORY_BYTES, %eax
        jb      not_enough
        movl    image_header + IH_GUARD, %eax
        shrl    $12, %eax
        movl    %eax, guard_page

        # The directory: table 0, then the region's tables, then nothing.
        movw    tables_seg, %es
        xorw    %di, %di
        movl    cr3_value, %eax
        addl    $0x1000 + 7, %eax
        stosl   %eax, %es:(%di)
        movl    tables_phys, %eax
        orl     $7, %eax
        movl    region_tables, %ecx
1:      stosl   %eax, %es:(%di)
        addl    $0x1000, %eax
        loopl   1b
        movw    $4096, %cx
        subw    %di, %cx
        shrw    $2, %cx
        xorl    %eax, %eax
        rep stosl %eax, %es:(%di)
        # Table 0, right after the directory.
        stosl   %eax, %es:(%di)             # page 0: not present
        movl    $0x1000 + 7, %eax
        movw    $255, %cx
1:      stosl   %eax, %es:(%di)
        addl    $0x1000, %eax
        loopw   1b
        xorl    %eax, %eax
        movw    $((VIDEO_WINDOW - 0x10000) >> 12) - 256, %cx
        rep stosl %eax, %es:(%di)
        movw    $3, %dx                     # VIDEO_WINDOW - 64 KB: display memory three times
1:      movl    $0xA0000 + 7, %eax
        movw    $16, %cx
2:      stosl   %eax, %es:(%di)
        addl    $0x1000, %eax
        loopw   2b
        decw    %dx
        jnz     1b
        xorl    %eax, %eax
        movw    $(TABLE_WINDOW - VIDEO_WINDOW - 0x20000) >> 12, %cx
        rep stosl %eax, %es:(%di)
        movl    tables_phys, %eax           # TABLE_WINDOW: the region's tables
        orl     $7, %eax
        movl    region_tables, %ecx
        cmpl    $TABLE_WINDOW_PAGES, %ecx
        jbe     1f
        movl    $TABLE_WINDOW_PAGES, %ecx
1:      movl    %ecx, %edx
2:      stosl   %eax, %es:(%di)
        addl    $0x1000, %eax
        loopl   2b
        movw    $TABLE_WINDOW_PAGES, %cx
        subw    %dx, %cx
        xorl    %eax, %eax
        rep stosl %eax, %es:(%di)
        movl    $0 + 7, %eax                # LOW_PAGE_ALIAS: page 0 again
        stosl   %eax, %es:(%di)
        pushw   %ds
        popw    %es

        # The region's tables, made in the transfer buffer a buffer at a time and copied up.
        xorl    %ebx, %ebx                  # the entry: the region's page
        movl    tables_phys, %edi
2:      movl    region_tables, %eax
        shll    $10, %eax
        cmpl    %eax, %ebx
        jae     4f
        pushl   %edi
        movw    shared + SB_TRANSFER_SEG, %es
        xorw    %di, %di
        movw    $TRANSFER_BYTES / 4, %cx
3:      xorl    %eax, %eax
        cmpl    region_pages, %ebx
        jae     5f
        movl    %ebx, %eax                  # the pages below the stack stay out: an overflow faults
        subl    guard_page, %eax
        cmpl    $GUARD_PAGES, %eax
        movl    $0, %eax
        jb      5f
        movl    %ebx, %eax
        shll    $12, %eax
        addl    region_phys, %eax
        orl     $7, %eax
5:      stosl   %eax, %es:(%di)
        incl    %ebx
        loopw   3b
        pushw   %ds
        popw    %es
        popl    %edi
        movl    region_tables, %ecx         # entries of this piece that are tables' entries
        shll    $10, %ecx
        subl    %ebx, %ecx
        addl    $TRANSFER_BYTES / 4, %ecx
        cmpl    $TRANSFER_BYTES / 4, %ecx
        jbe     6f
        movl    $TRANSFER_BYTES / 4, %ecx
6:      shll    $2, %ecx
        movzwl  shared + SB_TRANSFER_SEG, %esi
        shll    $4, %esi
        pushl   %edi
        pushl   %ecx
        call    pm_copy
        popl    %ecx
        popl    %edi
        addl    %ecx, %edi
        jmp     2b
4:      ret

not_enough:
        movw    $msg_ext, %dx
        jmp     fail

        .data
region_pages:   .long 0
region_tables:  .long 0
tables_phys:    .long 0
guard_page:     .long 0
        .text

# ---- Loading the image --------------------------------------------------------------------
# From the end of this part of the file, in transfer-buffer pieces, to the region's start.
load_image:
        xorw    %cx, %cx
        movw    $__stub_file_bytes, %dx
        movw    $0x4200, %ax
        movw    file_handle, %bx
        int     $0x21
        jc      1f
        movl    image_header + IH_FILE_BYTES, %ebp
        movl    region_phys, %edi
2:      testl   %ebp, %ebp
        jz      3f
        movl    $TRANSFER_BYTES, %ecx
        cmpl    %ecx, %ebp
        jae     4f
        movl    %ebp, %ecx
4:      pushl   %ecx
        pushw   %ds
        movb    $0x3F, %ah
        movw    file_handle, %bx
        movw    shared + SB_TRANSFER_SEG, %dx
        movw    %dx, %ds
        xorw    %dx, %dx
        int     $0x21
        popw    %ds
        popl    %ecx
        jc      1f
        cmpw    %cx, %ax
        jne     5f
        movzwl  shared + SB_TRANSFER_SEG, %esi
        shll    $4, %esi
        pushl   %ecx
        pushl   %edi
        call    pm_copy
        popl    %edi
        popl    %ecx
        addl    %ecx, %edi
        subl    %ecx, %ebp
        jmp     2b
3:      ret
1:      movw    $msg_file, %dx
        jmp     fail
5:      movw    $msg_image, %dx
        jmp     fail

# ECX bytes from linear ESI to linear EDI, in protected mode without paging for the one move
# (real-mode code cannot reach above 1 MB). Interrupts stay off meanwhile.
pm_copy:
        pushfw
        cli
        lgdt    gdtr
        movl    %cr0, %eax
        orb     $1, %al
        movl    %eax, %cr0
        ljmpw   $SEL_CODE16, $1f
1:      movw    $SEL_DATA32, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cld
        rep movsb (%esi), %es:(%edi)
        movw    $SEL_DATA16, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movl    %cr0, %eax
        andb    $0xFE, %al
        movl    %eax, %cr0
        .byte   0xEA
        .word   2f
copy_back_segment:
        .word   0
2:      movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        popfw
        ret

# ---- Vectors and the interrupt controller ------------------------------------------------
take_vectors:
        cli
        xorw    %ax, %ax
        movw    %ax, %es
        movw    $PIC_MASTER_BASE * 4, %si   # 50h-57h: their old values, then the IRQ entries
        movw    $old_vectors, %di
        movw    $rm_irq_entries, %bx
        movw    $8, %cx
1:      movl    %es:(%si), %eax
        movl    %eax, (%di)
        movw    (%bx), %ax
        movw    %ax, %es:(%si)
        movw    %cs, %es:2(%si)
        addw    $4, %si
        addw    $4, %di
        addw    $2, %bx
        loopw   1b
        movl    %es:0x1B * 4, %eax
        movl    %eax, old_vectors + 32
        movl    %es:0x23 * 4, %eax
        movl    %eax, old_vectors + 36
        movl    %es:0x24 * 4, %eax
        movl    %eax, old_vectors + 40
        movw    $rm_break, %es:0x1B * 4
        movw    %cs, %es:0x1B * 4 + 2
        movw    $rm_break, %es:0x23 * 4
        movw    %cs, %es:0x23 * 4 + 2
        movw    $rm_critical_error, %es:0x24 * 4
        movw    %cs, %es:0x24 * 4 + 2
        orb     $DONE_VECTORS, done
        cmpb    $2, shared + SB_MEMORY_KIND
        jne     2f
        movl    %es:0x15 * 4, %eax
        movl    %eax, old_int15
        movw    $rm_int15, %es:0x15 * 4
        movw    %cs, %es:0x15 * 4 + 2
        orb     $DONE_INT15, done
2:      pushw   %ds
        popw    %es
        # The master controller's IRQs from 08h-0Fh, where they would meet the exceptions.
        inb     $0x21, %al
        movb    %al, pic_masks
        inb     $0xA1, %al
        movb    %al, pic_masks + 1
        movb    $PIC_MASTER_BASE, %ah
        call    pic_master_base
        orb     $DONE_PIC, done
        sti
        ret

# The master controller initialised again with IRQ 0 at vector AH, its mask put back.
pic_master_base:
        movb    $0x11, %al
        outb    %al, $0x20
        movb    %ah, %al
        outb    %al, $0x21
        movb    $0x04, %al
        outb    %al, $0x21
        movb    $0x01, %al
        outb    %al, $0x21
        movb    pic_masks, %al
        outb    %al, $0x21
        ret

# Everything start-up took, given back in reverse (each only if it was taken). Interrupts on.
give_back:
        cli
        testb   $DONE_PIC, done
        jz      1f
        movb    $0x08, %ah
        call    pic_master_base
        movb    pic_masks + 1, %al
        outb    %al, $0xA1
1:      testb   $DONE_VECTORS, done
        jz      2f
        xorw    %ax, %ax
        movw    %ax, %es
        movw    $old_vectors, %si
        movw    $PIC_MASTER_BASE * 4, %di
        movw    $8, %cx
3:      movl    (%si), %eax
        movl    %eax, %es:(%di)
        addw    $4, %si
        addw    $4, %di
        loopw   3b
        movl    old_vectors + 32, %eax
        movl    %eax, %es:0x1B * 4
        movl    old_vectors + 36, %eax
        movl    %eax, %es:0x23 * 4
        movl    old_vectors + 40, %eax
        movl    %eax, %es:0x24 * 4
2:      testb   $DONE_INT15, done
        jz      4f
        xorw    %ax, %ax
        movw    %ax, %es
        movl    old_int15, %eax
        movl    %eax, %es:0x15 * 4
4:      pushw   %ds
        popw    %es
        sti
        testb   $DONE_A20_XMS, done
        jz      5f
        movb    $0x06, %ah
        lcallw  *xms_entry
5:      testb   $DONE_XMS_LOCK, done
        jz      6f
        movb    $0x0D, %ah
        movw    xms_handle, %dx
        lcallw  *xms_entry
6:      testb   $DONE_XMS_ALLOC, done
        jz      7f
        movb    $0x0A, %ah
        movw    xms_handle, %dx
        lcallw  *xms_entry
7:      testb   $DONE_A20_8042, done
        jz      8f
        movb    $0xDD, %ah
        call    kbc_output_port
8:      testb   $DONE_A20_PORT92, done
        jz      9f
        movb    a20_port92_was, %al
        andb    $0xFE, %al
        outb    %al, $0x92
9:      movb    $0, done
        ret

# ---- Real-mode handlers while the program runs --------------------------------------------
# INT 1Bh (the BIOS's Ctrl-Break) and INT 23h (DOS's Ctrl-C): the request is noted for the
# program, which ends through its own shutdown; IRET makes DOS carry on with its call.
rm_break:
        movb    $1, %cs:shared + SB_BREAK
        iret
# INT 24h: a critical error fails the DOS call rather than offering to end the program.
rm_critical_error:
        movb    $3, %al
        iret
# INT 15h AH=88h: the extended memory is all taken.
rm_int15:
        cmpb    $0x88, %ah
        je      1f
        ljmpw   *%cs:old_int15
1:      xorw    %ax, %ax
        pushw   %bp
        movw    %sp, %bp
        andw    $0xFFFE, 6(%bp)             # carry clear in the flags IRET takes back
        popw    %bp
        iret

# IRQ 0-7 arriving in real mode (on 50h-57h): to the program's routine in protected mode when
# it has one, else to the real-mode handler of vector 08h + n, as before.
        .macro  RM_IRQ n
rm_irq\n:
        cmpb    $0, %cs:shared + SB_HOOKED + \n
        jne     rm_irq_up\n
rm_irq_chain\n:
        subw    $4, %sp                     # room for the far address of IVT[08h + n]
        pushw   %bp
        movw    %sp, %bp
        pushw   %ds
        pushw   %ax
        xorw    %ax, %ax
        movw    %ax, %ds
        movw    (0x08 + \n) * 4, %ax
        movw    %ax, 2(%bp)
        movw    (0x08 + \n) * 4 + 2, %ax
        movw    %ax, 4(%bp)
        popw    %ax
        popw    %ds
        popw    %bp
        lretw
rm_irq_up\n:
        cmpw    $MAX_DEPTH, %cs:shared + SB_DEPTH
        jae     rm_irq_chain\n
        pushal
        movb    $\n, %al
        jmp     rm_irq_common
        .endm

        RM_IRQ 0
        RM_IRQ 1
        RM_IRQ 2
        RM_IRQ 3
        RM_IRQ 4
        RM_IRQ 5
        RM_IRQ 6
        RM_IRQ 7

rm_irq_entries:
        .word   rm_irq0, rm_irq1, rm_irq2, rm_irq3, rm_irq4, rm_irq5, rm_irq6, rm_irq7

# The interrupted real-mode stack is kept for the level, and the routine runs in protected mode
# on the level's own stack (kernel.S, dos32_callback); OP_RETURN comes back to rm_return.
rm_irq_common:
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movb    %al, %cs:shared + SB_CALLBACK_IRQ
        movzwl  %cs:shared + SB_DEPTH, %ebx
        movw    %sp, %cs:shared + SB_RM_SSSP(,%ebx,4)
        movw    %ss, %cs:shared + SB_RM_SSSP + 2(,%ebx,4)
        incw    %cs:shared + SB_DEPTH
        lidt    %cs:pm_idtr
        movl    %cs:cr3_value, %eax
        movl    %eax, %cr3
        movl    %cr0, %eax
        orl     $0x80000001, %eax
        movl    %eax, %cr0
        .byte   0x66, 0xEA
callback_offset:
        .long   0
        .word   SEL_CODE32

rm_return:
        movzwl  %cs:shared + SB_DEPTH, %ebx
        lssw    %cs:shared + SB_RM_SSSP(,%ebx,4), %sp
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        iret

# ---- The switch down from protected mode --------------------------------------------------
# Reached by a far jump to SEL_CODE16:pm16_down with interrupts off and SB_OP set. The code and
# data of this part are mapped at their own addresses, so paging can be turned off here.
pm16_down:
        movw    $SEL_DATA16, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %fs
        movw    %ax, %gs
        movw    %ax, %ss
        movl    %cr0, %eax
        andl    $0x7FFFFFFF, %eax
        movl    %eax, %cr0
        andb    $0xFE, %al
        movl    %eax, %cr0
        .byte   0xEA
        .word   rm_down
rm_down_segment:
        .word   0
rm_down:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        lidt    rm_idtr
        cmpw    $OP_RETURN, shared + SB_OP
        je      rm_return
        movzwl  shared + SB_DEPTH, %eax     # the level's own real-mode stack
        imull   $RM_SLOT, %eax
        movl    $rm_stacks_top, %esp
        subl    %eax, %esp
        incw    shared + SB_DEPTH
        movw    shared + SB_OP, %ax
        cmpw    $OP_REFLECT, %ax
        je      rm_reflect
        cmpw    $OP_CALL, %ax
        je      rm_call
        jmp     rm_exit

# A hardware interrupt to its real-mode handler, as INT would call it (interrupts off).
rm_reflect:
        movzbw  shared + SB_VECTOR, %bx
        shlw    $2, %bx
        xorw    %ax, %ax
        movw    %ax, %es
        pushfw
        lcallw  *%es:(%bx)
        jmp     rm_up

# A real-mode interrupt with the register block: interrupts on for the call, as a program's INT
# has them.
rm_call:
        movzbw  shared + SB_REGS + RB_INT, %bx
        shlw    $2, %bx
        xorw    %ax, %ax
        movw    %ax, %es
        movl    %es:(%bx), %eax
        movl    %eax, call_target
        movw    shared + SB_REGS + RB_ES, %es
        movw    shared + SB_REGS + RB_FS, %fs
        movw    shared + SB_REGS + RB_GS, %gs
        movl    shared + SB_REGS + RB_EAX, %eax
        movl    shared + SB_REGS + RB_EBX, %ebx
        movl    shared + SB_REGS + RB_ECX, %ecx
        movl    shared + SB_REGS + RB_EDX, %edx
        movl    shared + SB_REGS + RB_ESI, %esi
        movl    shared + SB_REGS + RB_EDI, %edi
        movl    shared + SB_REGS + RB_EBP, %ebp
        pushw   shared + SB_REGS + RB_DS
        popw    %ds
        sti
        pushfw
        cli
        lcallw  *%cs:call_target
        cli
        pushfw
        popw    %cs:shared + SB_REGS + RB_FLAGS
        movl    %eax, %cs:shared + SB_REGS + RB_EAX
        movl    %ebx, %cs:shared + SB_REGS + RB_EBX
        movl    %ecx, %cs:shared + SB_REGS + RB_ECX
        movl    %edx, %cs:shared + SB_REGS + RB_EDX
        movl    %esi, %cs:shared + SB_REGS + RB_ESI
        movl    %edi, %cs:shared + SB_REGS + RB_EDI
        movl    %ebp, %cs:shared + SB_REGS + RB_EBP
        movw    %ds, %cs:shared + SB_REGS + RB_DS
        movw    %es, %cs:shared + SB_REGS + RB_ES
        movw    %fs, %cs:shared + SB_REGS + RB_FS
        movw    %gs, %cs:shared + SB_REGS + RB_GS
        jmp     rm_up

# Back up to protected mode, to the level that came down (kernel.S, dos32_up).
rm_up:
        cli
        decw    %cs:shared + SB_DEPTH
        lidt    %cs:pm_idtr
        movl    %cs:cr3_value, %eax
        movl    %eax, %cr3
        movl    %cr0, %eax
        orl     $0x80000001, %eax
        movl    %eax, %cr0
        .byte   0x66, 0xEA
up_offset:
        .long   0
        .word   SEL_CODE32

# The end of the program: everything given back, the text mode if asked, the message the
# program left in the transfer buffer, and the exit code.
rm_exit:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    $own_stack_top, %sp
        movzwl  %sp, %esp
        call    give_back
        testb   $SBF_TEXT_MODE, shared + SB_FLAGS
        jz      1f
        movw    $0x0003, %ax
        int     $0x10
1:      movw    shared + SB_MESSAGE_LEN, %cx
        jcxz    2f
        pushw   %ds
        movb    $0x40, %ah
        movw    $1, %bx
        movw    shared + SB_TRANSFER_SEG, %dx
        movw    %dx, %ds
        xorw    %dx, %dx
        int     $0x21
        popw    %ds
2:      movb    $0x4C, %ah
        movb    shared + SB_EXIT_CODE, %al
        int     $0x21

        .section .note.GNU-stack, "", @progbits
