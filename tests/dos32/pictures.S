/* Twelve full-screen pictures of 320 x 200 pixels, 768,000 bytes of initialised data in the
   image (so in the file, loaded by the extender a transfer buffer at a time): pixel n of the
   whole run is (7 n + n / 256 + n / 64000) mod 256, which big32.cpp computes again. */
        .section .rodata.big32_pictures, "a"
        .globl  big32_pictures
big32_pictures:
        .set    n, 0
        .rept   12 * 64000
        .byte   (7 * n + n / 256 + n / 64000) & 0xFF
        .set    n, n + 1
        .endr
        .section .note.GNU-stack, "", @progbits
