/* The extender's protected-mode side, linked into the 32-bit image: the image's header, the
   entry from the 16-bit part, the switches down to real mode and back, the interrupt entries of
   the descriptor table (exceptions, IRQs, software interrupts nobody serves) and the private
   stack call. Flat ring 0: CS = SEL_CODE32, DS = ES = FS = GS = SS = SEL_DATA32 whenever
   32-bit code runs, so no entry reloads a segment register. */

#include "shared_block.h"

/* ---- The image's header -------------------------------------------------------------------- */
        .section .image_header, "a"
        .long   0x3233584D                  /* "MX32" */
        .long   __image_file_bytes
        .long   __heap_start - IMAGE_BASE
        .long   dos32_entry
        .long   dos32_up
        .long   dos32_callback
        .long   __stack_guard - IMAGE_BASE
        .long   0

        .data
        .balign 4
        .globl  dos32_shared
dos32_shared:   .long 0                     /* the shared block's linear address */

        .bss
        .balign 16
/* The kernel's stacks, one after the other (irq_common tells them by this range): the levels'
   stacks for interrupts taken in real mode, ring 0's stack for interrupts and faults from
   ring 3, and the stack of an IRQ that comes while ring 0 code runs on a stack of the
   program's (the retrace timer's user routine on its private 256 bytes). */
        .globl  dos32_callback_stacks
dos32_callback_stacks:
        .skip   PM_SLOT * MAX_DEPTH
dos32_callback_stacks_top:
        .globl  dos32_kernel_stack_top
        .skip   16384
dos32_kernel_stack_top:
        .skip   8192
dos32_nested_stack_top:
        .set    KERNEL_STACKS_BYTES, PM_SLOT * MAX_DEPTH + 16384 + 8192

        .text
/* ---- Entry ------------------------------------------------------------------------------- */
/* From the 16-bit part, interrupts off, paging on, ring 0, EBX = the shared block. The bss is
   cleared here (DOS read only the image's bytes), the descriptor tables filled, and the program
   started in ring 3 with IOPL 3 (its IN, OUT, CLI and STI are its own): an exception in it comes
   on the kernel's stack, whatever state its own stack is in. */
        .globl  dos32_entry
dos32_entry:
        movw    $SEL_UDATA32, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %fs
        movw    %ax, %gs
        movw    $SEL_DATA32, %ax
        movw    %ax, %ss
        movl    $dos32_kernel_stack_top, %esp
        movl    %ebx, dos32_shared
        cld
        movl    $__bss_start, %edi
        movl    $__bss_end, %ecx
        subl    %edi, %ecx
        shrl    $2, %ecx
        xorl    %eax, %eax
        rep stosl
        pushl   $2                          /* interrupts off, NT clear */
        popfl
        fninit
        call    interrupt_tables_set_up
        pushl   $SEL_UDATA32                /* SS */
        pushl   $__stack_top                /* ESP */
        pushl   $0x3002                     /* EFLAGS: IOPL 3, interrupts off */
        pushl   $SEL_UCODE32                /* CS */
        pushl   $dos32_start                /* C++: does not return */
        iret

/* ---- Down to real mode and back --------------------------------------------------------- */
/* uint32_t dos32_switch(uint32_t op): one of OP_CALL, OP_REFLECT, OP_EXIT (the shared block's
   fields for it set), or OP_PAUSE, through the kernel's interrupt from any ring. Keeps EBX, ESI,
   EDI, EBP and the interrupt flag. */
        .globl  dos32_switch
dos32_switch:
        movl    4(%esp), %eax
        int     $KERNEL_CALL
        ret

/* The kernel's interrupt (a gate of ring 3): ring 0, interrupts off, EAX = the operation. */
        .globl  dos32_kernel_call
dos32_kernel_call:
        cmpl    $OP_PAUSE, %eax
        je      1f
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    dos32_shared, %edx
        movw    %ax, SB_OP(%edx)
        movzwl  SB_DEPTH(%edx), %ecx
        cmpl    $OP_EXIT, %eax              /* the exit may take the last level */
        je      2f
        cmpl    $MAX_DEPTH, %ecx
        jae     dos32_too_deep
2:      movl    %esp, SB_PM_ESP(%edx,%ecx,4)
        ljmp    *SB_DOWN(%edx)
1:      sti                                 /* OP_PAUSE: the next interrupt comes inside the halt */
        hlt
        iret

/* Back from real mode (stub.S, rm_up) with the level already given back. */
        .globl  dos32_up
dos32_up:
        movw    $SEL_DATA32, %ax
        movw    %ax, %ss
        movw    $SEL_UDATA32, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %fs
        movw    %ax, %gs
        movl    dos32_shared, %edx
        movzwl  SB_DEPTH(%edx), %ecx
        movl    SB_PM_ESP(%edx,%ecx,4), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        iret

/* An IRQ of the master controller that came in real mode while the program has a routine for
   it (stub.S, rm_irq_common): the routine runs in ring 0 on the level's own stack, then
   OP_RETURN takes the processor back to the interrupted real-mode code. */
        .globl  dos32_callback
dos32_callback:
        movw    $SEL_DATA32, %ax
        movw    %ax, %ss
        movw    $SEL_UDATA32, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %fs
        movw    %ax, %gs
        movl    dos32_shared, %edx
        movzwl  SB_DEPTH(%edx), %ecx
        decl    %ecx
        imull   $PM_SLOT, %ecx
        movl    $dos32_callback_stacks_top, %esp
        subl    %ecx, %esp
        cld
        movzbl  SB_CALLBACK_IRQ(%edx), %eax
        pushl   %eax
        call    dos32_irq
        addl    $4, %esp
        cli
        movl    dos32_shared, %edx
        decw    SB_DEPTH(%edx)
        movw    $OP_RETURN, SB_OP(%edx)
        ljmp    *SB_DOWN(%edx)

/* ---- The descriptor table's entries --------------------------------------------------------- */
/* Exceptions: vector and error code (0 where the processor pushes none) on the stack, then the
   registers, and dos32_exception(frame) reports and ends the program. The page fault has an
   entry of its own (dos32_page_fault_entry), the double fault a task gate (a stack of its own
   for a fault in ring 0 that found no stack). */
        .macro  EXCEPTION vector, has_error
        .balign 8
exception\vector:
        .if     \has_error == 0
        pushl   $0
        .endif
        pushl   $\vector
        jmp     exception_common
        .endm

        EXCEPTION 0, 0
        EXCEPTION 1, 0
        EXCEPTION 2, 0
        EXCEPTION 3, 0
        EXCEPTION 4, 0
        EXCEPTION 5, 0
        EXCEPTION 6, 0
        EXCEPTION 7, 0
        EXCEPTION 8, 1
        EXCEPTION 9, 0
        EXCEPTION 10, 1
        EXCEPTION 11, 1
        EXCEPTION 12, 1
        EXCEPTION 13, 1
        EXCEPTION 14, 1
        EXCEPTION 15, 0
        EXCEPTION 16, 0
        EXCEPTION 17, 1
        EXCEPTION 18, 0
        EXCEPTION 19, 0
        EXCEPTION 20, 0
        EXCEPTION 21, 0
        EXCEPTION 22, 0
        EXCEPTION 23, 0
        EXCEPTION 24, 0
        EXCEPTION 25, 0
        EXCEPTION 26, 0
        EXCEPTION 27, 0
        EXCEPTION 28, 0
        EXCEPTION 29, 0
        EXCEPTION 30, 0
        EXCEPTION 31, 0

exception_common:
        pushal
        cld
        pushl   %esp
        call    dos32_exception
1:      hlt
        jmp     1b

/* The page fault: answered (faults.cpp, dos32_page_fault) and back to the faulting instruction. */
        .globl  dos32_page_fault_entry
dos32_page_fault_entry:
        pushal
        cld
        pushl   %esp
        call    dos32_page_fault
        addl    $4, %esp
        popal
        addl    $4, %esp
        iret

/* An interrupt nobody serves, reached from ring 0 (from ring 3 an INT through a gate of ring 0
   is a general protection fault): reported like a fault. */
        .balign 8
        .globl  dos32_unexpected_interrupt
dos32_unexpected_interrupt:
        pushl   $0
        pushl   $0xFFFFFFFF
        jmp     exception_common

/* The double fault's task: the error code on its own stack, the interrupted state in the
   program's task state segment; dos32_task_fault ends the program. */
        .globl  dos32_task_fault8
dos32_task_fault8:
        cld
        pushl   $8
        call    dos32_task_fault
1:      hlt
        jmp     1b

/* IRQs: IRQ 0-7 on vectors 50h-57h, IRQ 8-15 on 70h-77h. The registers saved, the direction
   flag cleared for the C++ code, dos32_irq(n) runs the routine or reflects the interrupt. */
        .macro  IRQ n
        .balign 8
irq\n:
        pushal
        movl    $\n, %eax
        jmp     irq_common
        .endm

        IRQ 0
        IRQ 1
        IRQ 2
        IRQ 3
        IRQ 4
        IRQ 5
        IRQ 6
        IRQ 7
        IRQ 8
        IRQ 9
        IRQ 10
        IRQ 11
        IRQ 12
        IRQ 13
        IRQ 14
        IRQ 15

irq_common:
        cld
        movl    %esp, %edx                  /* on one of the kernel's stacks: stay there */
        subl    $dos32_callback_stacks, %edx
        cmpl    $KERNEL_STACKS_BYTES, %edx
        jb      1f
        movl    %esp, %edx                  /* else the nested IRQs' own */
        movl    $dos32_nested_stack_top, %esp
        pushl   %edx
        pushl   %eax
        call    dos32_irq
        addl    $4, %esp
        popl    %esp
        popal
        iret
1:      pushl   %eax
        call    dos32_irq
        addl    $4, %esp
        popal
        iret

        .section .rodata
        .balign 4
        .globl  dos32_exception_entries, dos32_irq_entries
dos32_exception_entries:
        .irp    v, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        .long   exception\v
        .endr
dos32_irq_entries:
        .irp    n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
        .long   irq\n
        .endr

        .text
/* ---- The private stack -------------------------------------------------------------------- */
/* void dos32_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved[2]):
   the old ESP kept in saved[0] (low half) and saved[1] (high half) meanwhile. */
        .globl  dos32_call_on_stack
dos32_call_on_stack:
        movl    4(%esp), %eax
        movl    8(%esp), %edx
        movl    12(%esp), %ecx
        movl    %esp, (%ecx)
        movl    %edx, %esp
        pushl   %ecx
        call    *%eax
        popl    %ecx
        movl    (%ecx), %esp
        ret

        .section .note.GNU-stack, "", @progbits
