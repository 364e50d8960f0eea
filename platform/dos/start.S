# The machine-level pieces of the DOS .COM: the entry at 100h, the break and critical-error
# handlers, the interrupt entry that runs a C++ interrupt routine, and the switch to a private
# stack. Tiny model: CS = DS = ES = SS = the program's segment, FS = A000h (display memory).
# The C++ code is 32-bit code in 16-bit mode (-m16): calls push 32-bit return addresses, and its
# addressing uses the full 32-bit registers, so the upper half of ESP must always be 0.

        .code16

        .set    DOS_ISR_STACK_SIZE, 1024   # the first interrupt entry's own stack (kDosIsrStackSize)
        .set    DOS_ISR_STACK1_SIZE, 512   # the second's (kDosIsrStack1Size)
        .set    DOS_MOUSE_STACK_SIZE, 512  # the mouse driver's call's (kDosMouseStackSize)

# ---- Entry ---------------------------------------------------------------------------------
        .section .text.start, "ax"
        .globl  _start
_start:
        cld
        movzwl  %sp, %esp                  # DOS gives SP = top of the segment (or of the memory)
        cmpw    $__stack_floor, %sp        # data, bss and the stack room must all fit below it
        jb      1f
        movw    $__bss_start, %di          # DOS loads the image only: clear the bss
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb %al, %es:(%di)
        fninit
        movw    $0xA000, %ax
        movw    %ax, %fs                   # display memory, for the whole run
        movw    %cs, dos_isr_stacks+4
        movw    %cs, dos_isr_stacks+6+4
        calll   dos_start                  # C++: runs the program and ends it through DOS
1:      movw    $no_memory, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4CFF, %ax
        int     $0x21

        .section .rodata
no_memory:
        .ascii  "Not enough memory for this program.\r\n$"

# ---- Break and critical-error handlers -----------------------------------------------------
        .text
# INT 1Bh (the BIOS's Ctrl-Break) and INT 23h (DOS's Ctrl-C): note the request for the program,
# which sees it as a waiting key and ends through its own shutdown. Returning by IRET makes DOS
# carry on with the call during which it found the Ctrl-C.
        .globl  dos_break_isr
dos_break_isr:
        movb    $1, %cs:dos_break_requested
        iret

# INT 24h: a critical error fails the DOS call instead of offering to abort the program, which
# would end it with the timer still pointing here.
        .globl  dos_critical_error_isr
dos_critical_error_isr:
        movb    $3, %al
        iret

# INT 00h, a divide error: the program cannot go on, but it must not end with DOS's handler,
# which would leave the vectors it took pointing into freed memory. On a stack of its own, with
# the program's segments, dos_divide_error gives everything back and ends the program.
        .globl  dos_divide_error_isr
dos_divide_error_isr:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        lssl    %cs:dos_isr_stacks, %esp
        movw    $0xA000, %ax
        movw    %ax, %fs
        cld
        sti
        calll   dos_divide_error           # does not return

# ---- Interrupt entries ---------------------------------------------------------------------
# A vector points at entry N while a C++ routine (dos_isr_routine[N]) is hooked on it, one entry
# per hooked vector (the retrace timer's and the key table's), each with a stack of its own.
# Entered with interrupts off on whatever stack was in use, perhaps DOS's or the BIOS's: the
# routine runs on the entry's stack in the program's segment, with DS = ES = CS, FS = A000h and
# DF clear, and dos_isr_current = N. Afterwards either IRET (the routine has sent its
# end-of-interrupt) or, when it asked for it with hw_chain_interrupt, everything restored and a
# far jump to dos_chain_target[N] with interrupts on and the return frame still on the stack.
        .macro  ISR_ENTRY n
        .globl  dos_isr_entry\n
dos_isr_entry\n:
        movl    %esp, %cs:dos_interrupted_stack+6*\n
        movw    %ss, %cs:dos_interrupted_stack+6*\n+4
        lssl    %cs:dos_isr_stacks+6*\n, %esp
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    $0xA000, %ax
        movw    %ax, %fs
        cld
        movzbl  dos_isr_current, %eax      # an entry that came inside another gives it back
        pushl   %eax
        movb    $\n, dos_isr_current
        movb    $0, dos_chain_requested+\n
        calll   *dos_isr_routine+4*\n
        popl    %eax
        movb    %al, dos_isr_current
        popw    %fs
        popw    %es
        popw    %ds
        popal
        lssl    %cs:dos_interrupted_stack+6*\n, %esp
        cmpb    $0, %cs:dos_chain_requested+\n
        jne     1f
        iret
1:      sti
        ljmp    *%cs:dos_chain_target+4*\n
        .endm

        ISR_ENTRY 0
        ISR_ENTRY 1

# ---- The mouse driver's call -----------------------------------------------------------------
# The driver calls the program's event routine (INT 33h AX=000Ch) far, from its own interrupt,
# with interrupts off, the event in AX, BX, CX, DX, SI, DI, on its stack or the one it found. On
# a stack of its own in the program's segment, with DS = ES = CS, FS = A000h and DF clear,
# dos_mouse_routine gets the six registers as a record (HwMouseRegisters); a far return goes back.
# Its code, data and stack are sections of their own, which a program without the mouse leaves
# out at the link.
        .section .text.dos_mouse_entry, "ax"
        .globl  dos_mouse_entry
dos_mouse_entry:
        movw    %cs, %cs:dos_mouse_stack+4
        movl    %esp, %cs:dos_mouse_interrupted
        movw    %ss, %cs:dos_mouse_interrupted+4
        lssl    %cs:dos_mouse_stack, %esp
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %di                        # the record, AX first in memory
        pushw   %si
        pushw   %dx
        pushw   %cx
        pushw   %bx
        pushw   %ax
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    $0xA000, %ax
        movw    %ax, %fs
        cld
        movzwl  %sp, %eax
        pushl   %eax
        calll   *dos_mouse_routine
        addl    $16, %esp                  # the argument and the record
        popw    %fs
        popw    %es
        popw    %ds
        popal
        lssl    %cs:dos_mouse_interrupted, %esp
        lret

        .section .data.dos_mouse, "aw"
        .balign 4
        .globl  dos_mouse_routine
dos_mouse_routine:      .long 0            # the C++ routine the mouse driver's call reaches
dos_mouse_stack:        .long dos_mouse_stack_top   # ESP, SS of its stack
                        .word 0
dos_mouse_interrupted:  .long 0            # ESP, SS of the stack the driver called on
                        .word 0

        .section .bss.dos_mouse_stack, "aw", @nobits
        .balign 4
        .globl  dos_mouse_stack_bottom
dos_mouse_stack_bottom: .skip DOS_MOUSE_STACK_SIZE
dos_mouse_stack_top:

# ---- Private stack -------------------------------------------------------------------------
        .text
# void dos_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved[2]):
# calls routine with SS = DS and SP = stack_top, keeping the old SS in saved[0] and SP in
# saved[1] meanwhile.
        .globl  dos_call_on_stack
dos_call_on_stack:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        movl    8(%ebp), %eax              # routine
        movl    12(%ebp), %edx             # stack_top
        movl    16(%ebp), %ecx             # saved
        movw    %ss, (%ecx)
        movw    %sp, 2(%ecx)
        movw    %ds, %bx
        movw    %bx, %ss                   # no interrupt before the next instruction
        movl    %edx, %esp
        pushl   %ecx
        calll   *%eax
        popl    %ecx
        movw    (%ecx), %ss
        movzwl  2(%ecx), %esp
        popl    %ebx
        popl    %ebp
        retl

# ---- Data ----------------------------------------------------------------------------------
        .data
        .balign 4
        .globl  dos_isr_routine, dos_chain_target, dos_chain_requested, dos_isr_current, dos_break_requested
dos_isr_routine:        .long 0, 0         # near addresses of the C++ interrupt routines, by entry
dos_chain_target:       .word 0, 0, 0, 0   # offset, segment of the handler each entry chains to
dos_isr_stacks:         .long dos_isr_stack_top     # ESP, SS of each entry's own stack
                        .word 0
                        .long dos_isr_stack1_top
                        .word 0
dos_interrupted_stack:  .long 0            # ESP, SS of the code each entry came into
                        .word 0
                        .long 0
                        .word 0
dos_chain_requested:    .byte 0, 0
dos_isr_current:        .byte 0
dos_break_requested:    .byte 0

        .bss
        .balign 4
        .globl  dos_isr_stack_bottom, dos_isr_stack1_bottom
dos_isr_stack_bottom:   .skip DOS_ISR_STACK_SIZE
dos_isr_stack_top:
dos_isr_stack1_bottom:  .skip DOS_ISR_STACK1_SIZE
dos_isr_stack1_top:
