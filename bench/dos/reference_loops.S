# The reference loops of the DOS benchmark: each library routine's bus work written out by hand,
# as a programmer would for a 386, with the geometry worked out by the caller (layouts in
# reference_loops.h). Called from C++ (32-bit return address, one 32-bit argument); they keep
# EBX, ESI, EDI, EBP, leave ES = DS and DF clear. FS = A000h, the display memory, as always.

        .code16
        .text

.macro  ref_enter                          # BX = the parameters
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
        retl
.endm

.macro  es_video                           # ES = display memory, for the string stores
        pushw   %es
        pushw   %fs
        popw    %es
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

# ---- Fills ---------------------------------------------------------------------------------
# Per line: left edge column through its mask, the middle with all planes by rep stosb, right
# edge column.
        .globl  ref_fill
ref_fill:
        ref_enter
        es_video
        map_mask_port
        movw    %bx, %si
        movw    (%si), %di
        movw    2(%si), %bp
        movb    8(%si), %bl
        movb    9(%si), %bh
        movb    10(%si), %ah
1:      movb    %bl, %al
        outb    %al, %dx
        movb    %ah, %al
        stosb
        movb    $0x0F, %al
        outb    %al, %dx
        movb    %ah, %al
        movw    6(%si), %cx
        rep stosb
        movb    %bh, %al
        outb    %al, %dx
        movb    %ah, %al
        stosb
        addw    4(%si), %di
        decw    %bp
        jnz     1b
        popw    %es
        ref_leave

# The pattern's four rows into the last four bytes of every plane, then per line one read there
# (the latches take the line's row) and the fill's stores under Bit Mask 00h.
        .globl  ref_pattern
ref_pattern:
        ref_enter
        es_video
        map_mask_port
        movw    %bx, %si
        movw    12(%si), %bx
        movw    $0xFFFC, %di
2:      movb    $0x01, %ah
3:      movb    %ah, %al
        outb    %al, %dx
        movb    (%bx), %al
        incw    %bx
        movb    %al, %es:(%di)
        shlb    %ah
        cmpb    $0x10, %ah
        jne     3b
        incw    %di
        jnz     2b
        bit_mask_latches
        movw    $0x3C5, %dx
        movzbw  11(%si), %bx
        orw     $0xFFFC, %bx
        movw    (%si), %di
        movw    2(%si), %bp
1:      movb    %fs:(%bx), %al
        incw    %bx
        orw     $0xFFFC, %bx
        movb    8(%si), %al
        outb    %al, %dx
        stosb
        movb    $0x0F, %al
        outb    %al, %dx
        movw    6(%si), %cx
        rep stosb
        movb    9(%si), %al
        outb    %al, %dx
        stosb
        addw    4(%si), %di
        decw    %bp
        jnz     1b
        bit_mask_back
        popw    %es
        ref_leave

# ---- Copy and shift through the latches ------------------------------------------------------
        .globl  ref_copy
ref_copy:
        ref_enter
        es_video
        bit_mask_latches
        movw    $0x3C5, %dx
        movw    (%bx), %si
        movw    2(%bx), %di
        movw    4(%bx), %bp
1:      movb    12(%bx), %al
        outb    %al, %dx
        movsb   %fs:(%si), %es:(%di)
        movb    $0x0F, %al
        outb    %al, %dx
        movw    10(%bx), %cx
        rep movsb %fs:(%si), %es:(%di)
        movb    13(%bx), %al
        outb    %al, %dx
        movsb   %fs:(%si), %es:(%di)
        addw    6(%bx), %si
        addw    8(%bx), %di
        decw    %bp
        jnz     1b
        bit_mask_back
        popw    %es
        ref_leave

        .globl  ref_shift
ref_shift:
        ref_enter
        es_video
        movw    $0x3C4, %dx
        movw    $0x0F02, %ax
        outw    %ax, %dx
        bit_mask_latches
        movw    (%bx), %si
        movw    2(%bx), %di
        movw    4(%bx), %bp
1:      movw    10(%bx), %cx
        rep movsb %fs:(%si), %es:(%di)
        addw    6(%bx), %si
        addw    8(%bx), %di
        decw    %bp
        jnz     1b
        bit_mask_back
        popw    %es
        ref_leave

# ---- Planar bitmaps --------------------------------------------------------------------------
# Four blocks of 14 bytes each (RefBlock); BX walks them, blocks_end is past the last.
.macro  blocks_begin
        leaw    56(%bx), %ax
        movw    %ax, blocks_end
.endm

.macro  plane_mask                         # Map Mask of the block's plane
        movb    12(%bx), %cl
        movb    $0x01, %al
        shlb    %cl, %al
        outb    %al, %dx
.endm

.macro  block_rows                         # SI = bitmap bytes, DI = page, BP = rows
        movw    2(%bx), %si
        movw    (%bx), %di
        movw    4(%bx), %bp
.endm

.macro  row_next
        addw    10(%bx), %si
        addw    8(%bx), %di
        decw    %bp
.endm

.macro  block_next label
        addw    $14, %bx
        cmpw    blocks_end, %bx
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
2:      movb    12(%bx), %al
        outb    %al, %dx
        movw    (%bx), %si
        movw    2(%bx), %di
        movw    4(%bx), %bp
3:      movw    6(%bx), %cx
        shrw    %cx
        rep movsw %fs:(%si), %es:(%di)
        jnc     4f
        movsb   %fs:(%si), %es:(%di)
4:      addw    8(%bx), %si
        addw    10(%bx), %di
        decw    %bp
        jnz     3b
        block_next 2b
        ref_leave

# The puts: per block its Map Mask, then the block's rows by the row loop given.
.macro  put_blocks row
        ref_enter
        blocks_begin
        es_video
        map_mask_port
2:      plane_mask
        block_rows
3:      \row
        row_next
        jnz     3b
        block_next 2b
        popw    %es
        ref_leave
.endm

# Opaque: a row as words, an odd last byte alone.
.macro  opaque_row
        movw    6(%bx), %cx
        shrw    %cx
        rep movsw (%si), %es:(%di)
        jnc     4f
        movsb   (%si), %es:(%di)
4:
.endm

# Masked: lodsb, test, stosb; a colour 0 only moves the destination on.
.macro  masked_row
        movw    6(%bx), %cx
        jcxz    7f
5:      lodsb
        testb   %al, %al
        jz      6f
        stosb
        loop    5b
        jmp     7f
6:      incw    %di
        loop    5b
7:
.endm

# Mirrored: the row stored at falling offsets.
.macro  mirrored_row
        movw    6(%bx), %cx
        jcxz    7f
5:      lodsb
        testb   %al, %al
        jz      6f
        movb    %al, %es:(%di)
6:      decw    %di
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
        movb    %ch, %fs:\offset(%di)
.endm

        .globl  ref_text
ref_text:
        ref_enter
        movw    (%bx), %ax
        movw    %ax, text_at
        movw    4(%bx), %di
        movb    6(%bx), %cl
        movb    7(%bx), %ch
        movw    8(%bx), %ax
        movw    %ax, font_at
        movw    12(%bx), %bp
        movw    16(%bx), %ax
        movw    %ax, line_bytes
        movw    $0x3C4, %dx
1:      movw    text_at, %si
        movzbw  (%si), %ax
        testb   %al, %al
        jz      9f
        incw    %si
        movw    %si, text_at
        shlw    $3, %ax
        addw    font_at, %ax
        movw    %ax, %si
        addw    $8, %ax
        movw    %ax, glyph_end
        pushw   %di
2:      lodsb
        testb   %al, %al
        jz      5f
        movw    %bp, %bx
        xlatb
        xorb    %ah, %ah
        shlw    %cl, %ax
        movw    %ax, %bx
        text_column 0, 3f
3:      shrw    $4, %bx
        text_column 1, 4f
4:      shrw    $4, %bx
        text_column 2, 5f
5:      addw    line_bytes, %di
        cmpw    glyph_end, %si
        jne     2b
        popw    %di
        addw    $2, %di                    # the next character: 8 pixels, two columns on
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
        retl

# From the start of a retrace: per colour its index to 3C8h and the components to 3C9h; after
# every 61st colour, until a retrace is in progress.
        .globl  ref_palette
ref_palette:
        ref_enter
        movw    (%bx), %si
        movw    4(%bx), %cx
        movb    6(%bx), %bl
        jcxz    9f
        retrace_start
        movw    $60, %bp
3:      movw    $0x3C8, %dx
        movb    %bl, %al
        outb    %al, %dx
        incw    %dx
        outsb   (%si), %dx
        outsb   (%si), %dx
        outsb   (%si), %dx
        incb    %bl
        decw    %bp
        jns     4f
        movw    $0x3DA, %dx
5:      inb     %dx, %al
        testb   $0x08, %al
        jz      5b
        movw    $60, %bp
4:      loop    3b
9:      ref_leave

# ---- Pixels and lines ------------------------------------------------------------------------
# Per pixel: x and y loaded, the plane bit and the offset computed, its Map Mask and its store.
        .globl  ref_pixels
ref_pixels:
        ref_enter
        map_mask_port
        movw    (%bx), %si
        movw    4(%bx), %bp
1:      lodsw
        movw    %ax, %di
        movb    %al, %cl
        andb    $3, %cl
        movb    $1, %al
        shlb    %cl, %al
        outb    %al, %dx
        shrw    $2, %di
        lodsw
        imulw   8(%bx), %ax
        addw    %ax, %di
        addw    6(%bx), %di
        movb    10(%bx), %al
        movb    %al, %fs:(%di)
        decw    %bp
        jnz     1b
        ref_leave

# Runs of one plane: its Map Mask, then a store every step bytes.
        .globl  ref_runs
ref_runs:
        ref_enter
        map_mask_port
        movw    24(%esp), %bp
2:      movb    6(%bx), %al
        outb    %al, %dx
        movw    (%bx), %di
        movw    2(%bx), %cx
        movw    4(%bx), %si
        movb    7(%bx), %al
        jcxz    3f
1:      movb    %al, %fs:(%di)
        addw    %si, %di
        decw    %cx
        jnz     1b
3:      addw    $8, %bx
        decw    %bp
        jnz     2b
        ref_leave

# ---- Circles ---------------------------------------------------------------------------------
# The walk's state in circle_state (a RefCircle): pairs k = 0..3 of points that share a column,
# first at circle_state + 2k, second at + 8 + 2k, the plane bits at + 16 + k.
        .set    C_FIRST, circle_state
        .set    C_SECOND, circle_state + 8
        .set    C_PLANES, circle_state + 16
        .set    C_E, circle_state + 20
        .set    C_A, circle_state + 22
        .set    C_B, circle_state + 24
        .set    C_LINE, circle_state + 26
        .set    C_COLOUR, circle_state + 28

.macro  circle_begin                       # the state copied in, ES = display memory, Map Mask
        movw    %bx, %si
        movw    $circle_state, %di
        movw    $30, %cx
        rep movsb (%si), %es:(%di)
        es_video
        map_mask_port
.endm

# The recurrence: BP = 1 for a diagonal step, 0 for a straight one; to \done when complete.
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
        movw    $1, %bp
        jmp     2f
1:      movw    %cx, C_E
        xorw    %bp, %bp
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
        testw   %bp, %bp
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
        movw    C_FIRST + 2 * \k, %bx
        movb    %ah, %fs:(%bx)
        movw    C_SECOND + 2 * \k, %bx
        movb    %ah, %fs:(%bx)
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
9:      popw    %es
        ref_leave

# Two rows between the left pair \l and the right pair \r, both ends included: the end bytes
# through their masks, the whole bytes between with all planes, as words and an odd byte.
.macro  spans l, r
        movb    C_PLANES + \r, %al         # planes 0 up to the right end's
        addb    %al, %al
        decb    %al
        movb    C_PLANES + \l, %ah         # planes from the left end's up
        negb    %ah
        movw    C_FIRST + 2 * \r, %bx
        cmpw    C_FIRST + 2 * \l, %bx
        jne     1f
        andb    %ah, %al
        outb    %al, %dx
        movb    C_COLOUR, %al
        movw    C_FIRST + 2 * \l, %bx
        movb    %al, %fs:(%bx)
        movw    C_SECOND + 2 * \l, %bx
        movb    %al, %fs:(%bx)
        jmp     3f
1:      outb    %al, %dx
        movb    C_COLOUR, %al
        movb    %al, %fs:(%bx)
        movw    C_SECOND + 2 * \r, %bx
        movb    %al, %fs:(%bx)
        movb    %ah, %al
        outb    %al, %dx
        movb    C_COLOUR, %al
        movw    C_FIRST + 2 * \l, %bx
        movb    %al, %fs:(%bx)
        movw    C_SECOND + 2 * \l, %bx
        movb    %al, %fs:(%bx)
        movb    $0xFF, %al
        outb    %al, %dx
        movw    C_SECOND + 2 * \r, %si
        subw    %bx, %si
        decw    %si
        movb    C_COLOUR, %al
        movb    %al, %ah
        leaw    1(%bx), %di
        movw    %si, %cx
        shrw    %cx
        rep stosw
        jnc     2f
        stosb
2:      movw    C_FIRST + 2 * \l, %di
        incw    %di
        movw    %si, %cx
        shrw    %cx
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
9:      popw    %es
        ref_leave

        .bss
        .balign 2
blocks_end:     .skip 2
text_at:        .skip 2
font_at:        .skip 2
glyph_end:      .skip 2
line_bytes:     .skip 2
circle_state:   .skip 30
