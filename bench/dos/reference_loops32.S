# The reference loops of the DOS benchmark in the 32-bit form: each library routine's bus work
# written out by hand as a programmer would for a 386 in flat protected mode, with the geometry
# worked out by the caller (layouts in reference_loops.h; RefBlock is 24 bytes here). Display
# memory is at linear A0000h: a page offset goes in a register and A0000h is added to it. Called
# from C++ (one 32-bit argument); they keep EBX, ESI, EDI, EBP and leave DF clear.

        .text

        .set    VIDEO, 0xA0000

.macro  ref_enter                          # EBX = the parameters
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %ebx
.endm

.macro  ref_leave
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
.endm

.macro  map_mask_port                      # sequencer index at Map Mask, DX = its data port
        movw    $0x3C4, %dx
        movb    $0x02, %al
        outb    %al, %dx
        incw    %dx
.endm

.macro  bit_mask_latches                   # Bit Mask 00h: every store writes the latches
        movw    $0x3CE, %dx
        movw    $0x0008, %ax
        outw    %ax, %dx
.endm

.macro  bit_mask_back                      # index still 08h: Bit Mask FFh
        movw    $0x3CF, %dx
        movb    $0xFF, %al
        outb    %al, %dx
.endm

.macro  video_at reg, field                # reg = A0000h + the 16-bit page offset at field
        movzwl  \field, \reg
        addl    $VIDEO, \reg
.endm

# ---- Fills ---------------------------------------------------------------------------------
# Per line: left edge column through its mask, the middle with all planes by rep stosb, right
# edge column.
        .globl  ref_fill
ref_fill:
        ref_enter
        map_mask_port
        movl    %ebx, %esi
        video_at %edi, (%esi)
        movzwl  2(%esi), %ebp
        movzwl  4(%esi), %ebx               # the step to the next line
        movb    10(%esi), %ah
1:      movb    8(%esi), %al
        outb    %al, %dx
        movb    %ah, %al
        stosb
        movb    $0x0F, %al
        outb    %al, %dx
        movb    %ah, %al
        movzwl  6(%esi), %ecx
        rep stosb
        movb    9(%esi), %al
        outb    %al, %dx
        movb    %ah, %al
        stosb
        addl    %ebx, %edi
        decl    %ebp
        jnz     1b
        ref_leave

# The pattern's four rows into the last four bytes of every plane, then per line one read there
# (the latches take the line's row) and the fill's stores under Bit Mask 00h.
        .globl  ref_pattern
ref_pattern:
        ref_enter
        map_mask_port
        movl    %ebx, %esi
        movl    12(%esi), %ebx
        movl    $VIDEO + 0xFFFC, %edi
2:      movb    $0x01, %ah
3:      movb    %ah, %al
        outb    %al, %dx
        movb    (%ebx), %al
        incl    %ebx
        movb    %al, (%edi)
        shlb    %ah
        cmpb    $0x10, %ah
        jne     3b
        incl    %edi
        cmpl    $VIDEO + 0x10000, %edi
        jne     2b
        bit_mask_latches
        movw    $0x3C5, %dx
        movzbl  11(%esi), %ebx
        video_at %edi, (%esi)
        movzwl  2(%esi), %ebp
1:      movb    VIDEO + 0xFFFC(%ebx), %al
        incl    %ebx
        andl    $3, %ebx
        movb    8(%esi), %al
        outb    %al, %dx
        stosb
        movb    $0x0F, %al
        outb    %al, %dx
        movzwl  6(%esi), %ecx
        rep stosb
        movb    9(%esi), %al
        outb    %al, %dx
        stosb
        movzwl  4(%esi), %eax
        addl    %eax, %edi
        decl    %ebp
        jnz     1b
        bit_mask_back
        ref_leave

# ---- Copy and shift through the latches ------------------------------------------------------
        .globl  ref_copy
ref_copy:
        ref_enter
        bit_mask_latches
        movw    $0x3C5, %dx
        video_at %esi, (%ebx)
        video_at %edi, 2(%ebx)
        movzwl  4(%ebx), %ebp
1:      movb    12(%ebx), %al
        outb    %al, %dx
        movsb
        movb    $0x0F, %al
        outb    %al, %dx
        movzwl  10(%ebx), %ecx
        rep movsb
        movb    13(%ebx), %al
        outb    %al, %dx
        movsb
        movzwl  6(%ebx), %eax
        addl    %eax, %esi
        movzwl  8(%ebx), %eax
        addl    %eax, %edi
        decl    %ebp
        jnz     1b
        bit_mask_back
        ref_leave

        .globl  ref_shift
ref_shift:
        ref_enter
        movw    $0x3C4, %dx
        movw    $0x0F02, %ax
        outw    %ax, %dx
        bit_mask_latches
        video_at %esi, (%ebx)
        video_at %edi, 2(%ebx)
        movzwl  4(%ebx), %ebp
        movzwl  6(%ebx), %edx
1:      movzwl  10(%ebx), %ecx
        rep movsb
        addl    %edx, %esi
        movzwl  8(%ebx), %eax
        addl    %eax, %edi
        decl    %ebp
        jnz     1b
        bit_mask_back
        ref_leave

# ---- Planar bitmaps --------------------------------------------------------------------------
# Four blocks of 24 bytes each (RefBlock): video 0, memory 4, rows 8, width 10, video skip 12,
# memory skip 16, plane 20. EBX walks them; blocks_end is past the last.
.macro  blocks_begin
        leal    96(%ebx), %eax
        movl    %eax, blocks_end
.endm

.macro  plane_mask                         # Map Mask of the block's plane
        movb    20(%ebx), %cl
        movb    $0x01, %al
        shlb    %cl, %al
        outb    %al, %dx
.endm

.macro  block_next label
        addl    $24, %ebx
        cmpl    blocks_end, %ebx
        jne     \label
.endm

# A capture: Read Map Select per block, rows read as words from the page, an odd last byte alone.
        .globl  ref_get
ref_get:
        ref_enter
        blocks_begin
        movw    $0x3CE, %dx
        movb    $0x04, %al
        outb    %al, %dx
        incw    %dx
2:      movb    20(%ebx), %al
        outb    %al, %dx
        video_at %esi, (%ebx)
        movl    4(%ebx), %edi
        movzwl  8(%ebx), %ebp
3:      movzwl  10(%ebx), %ecx
        shrl    %ecx
        rep movsw
        jnc     4f
        movsb
4:      addl    12(%ebx), %esi
        addl    16(%ebx), %edi
        decl    %ebp
        jnz     3b
        block_next 2b
        ref_leave

# The puts: per block its Map Mask, then the block's rows by the row loop given.
.macro  put_blocks row
        ref_enter
        blocks_begin
        map_mask_port
2:      plane_mask
        movl    4(%ebx), %esi
        video_at %edi, (%ebx)
        movzwl  8(%ebx), %ebp
3:      \row
        addl    16(%ebx), %esi
        addl    12(%ebx), %edi
        decl    %ebp
        jnz     3b
        block_next 2b
        ref_leave
.endm

# Opaque: a row as words, an odd last byte alone.
.macro  opaque_row
        movzwl  10(%ebx), %ecx
        shrl    %ecx
        rep movsw
        jnc     4f
        movsb
4:
.endm

# Masked: a load, a test, a store; a colour 0 only moves the destination on.
.macro  masked_row
        movzwl  10(%ebx), %ecx
        jecxz   7f
5:      lodsb
        testb   %al, %al
        jz      6f
        stosb
        loop    5b
        jmp     7f
6:      incl    %edi
        loop    5b
7:
.endm

# Mirrored: the row stored at falling addresses.
.macro  mirrored_row
        movzwl  10(%ebx), %ecx
        jecxz   7f
5:      lodsb
        testb   %al, %al
        jz      6f
        movb    %al, (%edi)
6:      decl    %edi
        loop    5b
7:
.endm

        .globl  ref_put, ref_put_masked, ref_put_masked_mirror
ref_put:
        put_blocks opaque_row
ref_put_masked:
        put_blocks masked_row
ref_put_masked_mirror:
        put_blocks mirrored_row

# ---- Text ------------------------------------------------------------------------------------
# Per glyph row: the bit order turned, shifted by x mod 4, then each of the three columns it
# spans gets its Map Mask (index and value in one word) and one store when some dot is set.
.macro  text_column offset, skip
        movb    %bl, %ah
        andb    $0x0F, %ah
        jz      \skip
        movb    $0x02, %al
        outw    %ax, %dx
        movb    %ch, \offset(%edi)
.endm

        .globl  ref_text
ref_text:
        ref_enter
        movl    (%ebx), %eax
        movl    %eax, text_at
        video_at %edi, 4(%ebx)
        movb    6(%ebx), %cl
        movb    7(%ebx), %ch
        movl    8(%ebx), %eax
        movl    %eax, font_at
        movl    12(%ebx), %ebp
        movzwl  16(%ebx), %eax
        movl    %eax, line_bytes
        movw    $0x3C4, %dx
1:      movl    text_at, %esi
        movzbl  (%esi), %eax
        testb   %al, %al
        jz      9f
        incl    %esi
        movl    %esi, text_at
        shll    $3, %eax
        addl    font_at, %eax
        movl    %eax, %esi
        addl    $8, %eax
        movl    %eax, glyph_end
        pushl   %edi
2:      lodsb
        testb   %al, %al
        jz      5f
        movl    %ebp, %ebx
        xlatb
        xorb    %ah, %ah
        shlw    %cl, %ax
        movzwl  %ax, %ebx
        text_column 0, 3f
3:      shrl    $4, %ebx
        text_column 1, 4f
4:      shrl    $4, %ebx
        text_column 2, 5f
5:      addl    line_bytes, %edi
        cmpl    glyph_end, %esi
        jne     2b
        popl    %edi
        addl    $2, %edi                   # the next character: 8 pixels, two columns on
        jmp     1b
9:      ref_leave

# ---- Palette ---------------------------------------------------------------------------------
.macro  retrace_start                      # while a retrace is in progress, then until one is
        movw    $0x3DA, %dx
1:      inb     %dx, %al
        testb   $0x08, %al
        jnz     1b
2:      inb     %dx, %al
        testb   $0x08, %al
        jz      2b
.endm

        .globl  ref_retrace_start
ref_retrace_start:
        retrace_start
        ret

# From the start of a retrace: per colour its index to 3C8h and the components to 3C9h; after
# every 61st colour, until a retrace is in progress.
        .globl  ref_palette
ref_palette:
        ref_enter
        movl    (%ebx), %esi
        movzwl  4(%ebx), %ecx
        movb    6(%ebx), %bl
        jecxz   9f
        retrace_start
        movl    $60, %ebp
3:      movw    $0x3C8, %dx
        movb    %bl, %al
        outb    %al, %dx
        incw    %dx
        outsb
        outsb
        outsb
        incb    %bl
        decl    %ebp
        jns     4f
        movw    $0x3DA, %dx
5:      inb     %dx, %al
        testb   $0x08, %al
        jz      5b
        movl    $60, %ebp
4:      decl    %ecx
        jnz     3b
9:      ref_leave

# ---- Pixels and lines ------------------------------------------------------------------------
# Per pixel: x and y loaded, the plane bit and the offset computed, its Map Mask and its store.
        .globl  ref_pixels
ref_pixels:
        ref_enter
        map_mask_port
        movl    (%ebx), %esi
        movzwl  4(%ebx), %ebp
1:      lodsw
        movzwl  %ax, %edi
        movb    %al, %cl
        andb    $3, %cl
        movb    $1, %al
        shlb    %cl, %al
        outb    %al, %dx
        shrl    $2, %edi
        lodsw
        imulw   8(%ebx), %ax
        addw    %ax, %di
        addw    6(%ebx), %di
        movb    10(%ebx), %al
        movb    %al, VIDEO(%edi)
        decl    %ebp
        jnz     1b
        ref_leave

# Runs of one plane: its Map Mask, then a store every step bytes.
        .globl  ref_runs
ref_runs:
        ref_enter
        map_mask_port
        movzwl  24(%esp), %ebp
2:      movb    6(%ebx), %al
        outb    %al, %dx
        video_at %edi, (%ebx)
        movzwl  2(%ebx), %ecx
        movzwl  4(%ebx), %esi
        movb    7(%ebx), %al
        jecxz   3f
1:      movb    %al, (%edi)
        addl    %esi, %edi
        decl    %ecx
        jnz     1b
3:      addl    $8, %ebx
        decl    %ebp
        jnz     2b
        ref_leave

# ---- Circles ---------------------------------------------------------------------------------
# The walk's state in circle_state (a RefCircle): pairs k = 0..3 of points that share a column,
# first at circle_state + 2k, second at + 8 + 2k (16-bit page offsets), the plane bits at + 16 + k.
        .set    C_FIRST, circle_state
        .set    C_SECOND, circle_state + 8
        .set    C_PLANES, circle_state + 16
        .set    C_E, circle_state + 20
        .set    C_A, circle_state + 22
        .set    C_B, circle_state + 24
        .set    C_LINE, circle_state + 26
        .set    C_COLOUR, circle_state + 28

.macro  circle_begin                       # the state copied in, Map Mask
        movl    %ebx, %esi
        movl    $circle_state, %edi
        movl    $30, %ecx
        rep movsb
        map_mask_port
.endm

# The recurrence: EBP = 1 for a diagonal step, 0 for a straight one; to \done when complete.
.macro  circle_next done
        addw    $2, C_A
        movw    C_E, %cx
        addw    C_A, %cx
        incw    %cx
        js      1f
        movw    C_A, %si
        cmpw    C_B, %si
        ja      \done
        subw    $2, C_B
        subw    C_B, %cx
        movw    %cx, C_E
        movl    $1, %ebp
        jmp     2f
1:      movw    %cx, C_E
        xorl    %ebp, %ebp
2:
.endm

.macro  step_right k                       # one pixel right: the plane bit carried into the next byte
        rolb    C_PLANES + \k
        jnc     1f
        incw    C_FIRST + 2 * \k
        incw    C_SECOND + 2 * \k
1:
.endm

.macro  step_left k
        rorb    C_PLANES + \k
        jnc     1f
        decw    C_FIRST + 2 * \k
        decw    C_SECOND + 2 * \k
1:
.endm

.macro  apart k                            # CX = bytes per line
        subw    %cx, C_FIRST + 2 * \k
        addw    %cx, C_SECOND + 2 * \k
.endm

.macro  together k
        addw    %cx, C_FIRST + 2 * \k
        subw    %cx, C_SECOND + 2 * \k
.endm

.macro  circle_move again
        step_right 0
        step_left 2
        movw    C_LINE, %cx
        apart   1
        apart   3
        testl   %ebp, %ebp
        jz      \again
        together 0
        together 2
        step_left 1
        step_right 3
        jmp     \again
.endm

.macro  pair_points k                      # AH = colour
        movb    C_PLANES + \k, %al
        outb    %al, %dx
        movzwl  C_FIRST + 2 * \k, %ebx
        movb    %ah, VIDEO(%ebx)
        movzwl  C_SECOND + 2 * \k, %ebx
        movb    %ah, VIDEO(%ebx)
.endm

        .globl  ref_circle
ref_circle:
        ref_enter
        circle_begin
        movb    C_COLOUR, %ah
8:      circle_next 9f
        pair_points 0
        pair_points 1
        pair_points 2
        pair_points 3
        circle_move 8b
9:      ref_leave

# Two rows between the left pair \l and the right pair \r, both ends included: the end bytes
# through their masks, the whole bytes between with all planes, as words and an odd byte.
.macro  spans l, r
        movb    C_PLANES + \r, %al         # planes 0 up to the right end's
        addb    %al, %al
        decb    %al
        movb    C_PLANES + \l, %ah         # planes from the left end's up
        negb    %ah
        movzwl  C_FIRST + 2 * \r, %ebx
        cmpw    C_FIRST + 2 * \l, %bx
        jne     1f
        andb    %ah, %al
        outb    %al, %dx
        movb    C_COLOUR, %al
        movzwl  C_FIRST + 2 * \l, %ebx
        movb    %al, VIDEO(%ebx)
        movzwl  C_SECOND + 2 * \l, %ebx
        movb    %al, VIDEO(%ebx)
        jmp     3f
1:      outb    %al, %dx
        movb    C_COLOUR, %al
        movb    %al, VIDEO(%ebx)
        movzwl  C_SECOND + 2 * \r, %ebx
        movb    %al, VIDEO(%ebx)
        movb    %ah, %al
        outb    %al, %dx
        movb    C_COLOUR, %al
        movzwl  C_FIRST + 2 * \l, %ebx
        movb    %al, VIDEO(%ebx)
        movzwl  C_SECOND + 2 * \l, %ebx
        movb    %al, VIDEO(%ebx)
        movb    $0xFF, %al
        outb    %al, %dx
        movzwl  C_SECOND + 2 * \r, %esi
        subl    %ebx, %esi
        decl    %esi
        movb    C_COLOUR, %al
        movb    %al, %ah
        leal    VIDEO + 1(%ebx), %edi
        movl    %esi, %ecx
        shrl    %ecx
        rep stosw
        jnc     2f
        stosb
2:      movzwl  C_FIRST + 2 * \l, %edi
        leal    VIDEO + 1(%edi), %edi
        movl    %esi, %ecx
        shrl    %ecx
        rep stosw
        jnc     3f
        stosb
3:
.endm

        .globl  ref_filled_circle
ref_filled_circle:
        ref_enter
        circle_begin
8:      circle_next 9f
        spans   2, 0
        spans   3, 1
        circle_move 8b
9:      ref_leave

        .bss
        .balign 4
blocks_end:     .skip 4
text_at:        .skip 4
font_at:        .skip 4
glyph_end:      .skip 4
line_bytes:     .skip 4
circle_state:   .skip 32

        .section .note.GNU-stack, "", @progbits
