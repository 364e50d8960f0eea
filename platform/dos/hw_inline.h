// The platform operations of the drawing loops, for a real PC, defined inline: a port write or
// a display-memory store is one or two instructions in the caller's loop instead of a call with
// 32-bit frames. The DOS toolchain puts this header in front of every C++ file (-include), and
// it brings the declarations of platform/hw.h along; every other operation is in hw_dos.cpp.
// Each operation's DOS form lives in one of the two places.
//
// Display memory is reached through FS = A000h with 16-bit addressing, so that an offset wraps at
// 64 KB as the segment does; an offset goes in BX, SI or DI, whichever the compiler has free.
// A word at offset FFFFh would straddle the end of the segment (a fault on a 386): runs of words
// from an odd offset that reach it take the out-of-line path in hw_dos.cpp, a single word goes
// as two bytes. Stores and loads of display memory touch no memory the compiler knows, so they
// clobber none; being volatile, they stay in order with the port accesses.
#pragma once

#include <stdint.h>

#include "../hw.h"

// Inlined at every call whatever the optimiser's size estimate: each is a few instructions once
// its constant arguments have folded, fewer than a call's argument pushes.
#define DOS_ALWAYS_INLINE inline __attribute__((always_inline))

// The word runs that meet the end of the segment at an odd offset (hw_dos.cpp).
void dos_video_fill16_straddling(uint16_t offset, uint16_t value, uint16_t nwords);
void dos_video_write_block16_straddling(uint16_t offset, const uint8_t* src, uint16_t nwords);
void dos_video_read_block16_straddling(uint8_t* dst, uint16_t offset, uint16_t nwords);

// Whether some word of the run would start at FFFFh.
DOS_ALWAYS_INLINE bool dos_words_straddle(uint16_t offset, uint16_t nwords) {
  return (offset & 1) != 0 && static_cast<uint32_t>(offset) + 2u * nwords > 0x10000u;
}

// ---- Ports ----------------------------------------------------------------------------------

DOS_ALWAYS_INLINE void hw_out8(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

DOS_ALWAYS_INLINE void hw_out16(uint16_t port, uint16_t value) { asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port)); }

DOS_ALWAYS_INLINE uint8_t hw_in8(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %b0" : "=a"(v) : "Nd"(port));
  return v;
}

DOS_ALWAYS_INLINE void hw_out8_block(uint16_t port, const uint8_t* bytes, uint16_t n) {
  asm volatile("rep outsb (%%si), %w2" : "+S"(bytes), "+c"(n) : "d"(port) : "memory");
}

DOS_ALWAYS_INLINE void hw_in8_block(uint16_t port, uint8_t* bytes, uint16_t n) {
  asm volatile("rep insb %w2, %%es:(%%di)" : "+D"(bytes), "+c"(n) : "d"(port) : "memory");
}

// ---- Display memory -------------------------------------------------------------------------

DOS_ALWAYS_INLINE uint8_t hw_video_read8(uint16_t offset) {
  uint8_t v;
  asm volatile("movb %%fs:(%w1), %b0" : "=q,q,q"(v) : "b,S,D"(offset));
  return v;
}

DOS_ALWAYS_INLINE void hw_video_write8(uint16_t offset, uint8_t value) {
  asm volatile("movb %b1, %%fs:(%w0)" : : "b,S,D"(offset), "q,q,q"(value));
}

DOS_ALWAYS_INLINE uint16_t hw_video_read16(uint16_t offset) {
  if (offset == 0xFFFF) return static_cast<uint16_t>(hw_video_read8(0xFFFF) | hw_video_read8(0) << 8);
  uint16_t v;
  asm volatile("movw %%fs:(%w1), %w0" : "=r,r,r"(v) : "b,S,D"(offset));
  return v;
}

DOS_ALWAYS_INLINE void hw_video_write16(uint16_t offset, uint16_t value) {
  if (offset == 0xFFFF) {
    hw_video_write8(0xFFFF, static_cast<uint8_t>(value));
    hw_video_write8(0, static_cast<uint8_t>(value >> 8));
    return;
  }
  asm volatile("movw %w1, %%fs:(%w0)" : : "b,S,D"(offset), "r,r,r"(value));
}

// The string stores write through ES: it is pointed at display memory for the one instruction
// and given back, since the compiler's own code assumes ES = DS.
#define DOS_ES_TO_VIDEO "pushw %%es\n\tpushw %%fs\n\tpopw %%es\n\t"
#define DOS_ES_BACK "popw %%es"

DOS_ALWAYS_INLINE void hw_video_fill8(uint16_t offset, uint8_t value, uint16_t n) {
  asm volatile(
      DOS_ES_TO_VIDEO
      "rep stosb %%al, %%es:(%%di)\n\t"
      DOS_ES_BACK
      : "+D"(offset), "+c"(n)
      : "a"(value));
}

DOS_ALWAYS_INLINE void hw_video_fill16(uint16_t offset, uint16_t value, uint16_t n) {
  if (dos_words_straddle(offset, n)) {
    dos_video_fill16_straddling(offset, value, n);
    return;
  }
  asm volatile(
      DOS_ES_TO_VIDEO
      "rep stosw %%ax, %%es:(%%di)\n\t"
      DOS_ES_BACK
      : "+D"(offset), "+c"(n)
      : "a"(value));
}

// A move of one byte known at compile time (the edge columns of a latch copy) is a load and a
// store through FS: the same read and write on the bus without the segment switch.
DOS_ALWAYS_INLINE void hw_video_move8(uint16_t dst, uint16_t src, uint16_t n, bool backward) {
  if (__builtin_constant_p(n) && n == 1) {
    uint8_t latched;
    asm volatile("movb %%fs:(%w1), %b0" : "=q,q,q"(latched) : "b,S,D"(src));
    asm volatile("movb %b1, %%fs:(%w0)" : : "b,S,D"(dst), "q,q,q"(latched));
    return;
  }
  if (backward) {
    asm volatile(
        DOS_ES_TO_VIDEO
        "std\n\t"
        "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
        "cld\n\t"
        DOS_ES_BACK
        : "+D"(dst), "+S"(src), "+c"(n));
  } else {
    asm volatile(
        DOS_ES_TO_VIDEO
        "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
        DOS_ES_BACK
        : "+D"(dst), "+S"(src), "+c"(n));
  }
}

DOS_ALWAYS_INLINE void hw_video_write_block8(uint16_t offset, const uint8_t* src, uint16_t n) {
  asm volatile(
      DOS_ES_TO_VIDEO
      "rep movsb (%%si), %%es:(%%di)\n\t"
      DOS_ES_BACK
      : "+D"(offset), "+S"(src), "+c"(n)
      :
      : "memory");
}

DOS_ALWAYS_INLINE void hw_video_write_block16(uint16_t offset, const uint8_t* src, uint16_t nwords) {
  if (dos_words_straddle(offset, nwords)) {
    dos_video_write_block16_straddling(offset, src, nwords);
    return;
  }
  asm volatile(
      DOS_ES_TO_VIDEO
      "rep movsw (%%si), %%es:(%%di)\n\t"
      DOS_ES_BACK
      : "+D"(offset), "+S"(src), "+c"(nwords)
      :
      : "memory");
}

// The bitmap puts' transparent rows: lodsb, test, and a store only for a colour other than 0.
DOS_ALWAYS_INLINE void hw_video_write_masked8(uint16_t offset, const uint8_t* src, uint16_t n, bool backward) {
  if (n == 0) return;  // LOOP would go round 65,536 times
  if (backward) {
    asm volatile(
        "1:\n\t"
        "lodsb (%%si), %%al\n\t"
        "testb %%al, %%al\n\t"
        "jz 2f\n\t"
        "movb %%al, %%fs:(%%di)\n"
        "2:\n\t"
        "decw %%di\n\t"
        "loop 1b"
        : "+D"(offset), "+S"(src), "+c"(n)
        :
        : "eax", "memory");
  } else {
    asm volatile(
        DOS_ES_TO_VIDEO
        "1:\n\t"
        "lodsb (%%si), %%al\n\t"
        "testb %%al, %%al\n\t"
        "jz 2f\n\t"
        "stosb %%al, %%es:(%%di)\n\t"
        "loop 1b\n\t"
        "jmp 3f\n"
        "2:\n\t"
        "incw %%di\n\t"
        "loop 1b\n"
        "3:\n\t"
        DOS_ES_BACK
        : "+D"(offset), "+S"(src), "+c"(n)
        :
        : "eax", "memory");
  }
}

DOS_ALWAYS_INLINE void hw_video_read_block8(uint8_t* dst, uint16_t offset, uint16_t n) {
  asm volatile("rep movsb %%fs:(%%si), %%es:(%%di)" : "+D"(dst), "+S"(offset), "+c"(n) : : "memory");
}

DOS_ALWAYS_INLINE void hw_video_read_block16(uint8_t* dst, uint16_t offset, uint16_t nwords) {
  if (dos_words_straddle(offset, nwords)) {
    dos_video_read_block16_straddling(dst, offset, nwords);
    return;
  }
  asm volatile("rep movsw %%fs:(%%si), %%es:(%%di)" : "+D"(dst), "+S"(offset), "+c"(nwords) : : "memory");
}

// Rows of a fill with ES pointed at display memory once: per row the words with REP STOSW and
// the odd byte with STOSB. A row that would pass FFFFh goes as REP STOSB instead, which wraps
// at 64 KB as the segment does and stores the same bytes (a word at FFFFh would fault).
DOS_ALWAYS_INLINE void hw_video_fill_rows8(uint16_t offset, uint8_t value, uint16_t n, uint16_t rows,
                                           uint16_t line_stride) {
  if (rows == 0) return;  // the loop counts down from rows
  const uint16_t skip = static_cast<uint16_t>(line_stride - n);
  asm volatile(
      "movw %%fs, %%cx\n\t"  // not pushed: the operands may be on the stack
      "movw %%cx, %%es\n"
      "1:\n\t"
      "movw %%di, %%cx\n\t"
      "addw %[n], %%cx\n\t"
      "jc 3f\n\t"
      "movw %[n], %%cx\n\t"
      "shrw $1, %%cx\n\t"
      "rep stosw %%ax, %%es:(%%di)\n\t"
      "jnc 2f\n\t"
      "stosb %%al, %%es:(%%di)\n\t"
      "jmp 2f\n"
      "3:\n\t"
      "movw %[n], %%cx\n\t"
      "rep stosb %%al, %%es:(%%di)\n"
      "2:\n\t"
      "addw %[skip], %%di\n\t"
      "decw %[rows]\n\t"
      "jnz 1b\n\t"
      "movw %%ds, %%cx\n\t"
      "movw %%cx, %%es"
      : "+D"(offset), [rows] "+rm"(rows)
      : "a"(static_cast<uint16_t>(value << 8 | value)), [n] "rm"(n), [skip] "rm"(skip)
      : "ecx", "cc", "memory");
}

// A glyph's rows: SI walks the row bytes, DI the first column of each line, CL holds the shift
// and CH the colour, DX the sequencer's index port; BX the shifted row while its three columns
// take their Map Mask words from AH. The translated form turns each row with XLAT first.
#define DOS_GLYPH_COLUMNS                 \
  "xorb %%ah, %%ah\n\t"                   \
  "shlw %%cl, %%ax\n\t"                   \
  "movw %%ax, %%bx\n\t"                   \
  "movb %%bl, %%ah\n\t"                   \
  "andb $0x0F, %%ah\n\t"                  \
  "jz 2f\n\t"                             \
  "movb $0x02, %%al\n\t"                  \
  "outw %%ax, %%dx\n\t"                   \
  "movb %%ch, %%fs:(%%di)\n"              \
  "2:\n\t"                                \
  "movb %%bl, %%ah\n\t"                   \
  "shrb $4, %%ah\n\t"                     \
  "jz 3f\n\t"                             \
  "movb $0x02, %%al\n\t"                  \
  "outw %%ax, %%dx\n\t"                   \
  "movb %%ch, %%fs:1(%%di)\n"             \
  "3:\n\t"                                \
  "movb %%bh, %%ah\n\t"                   \
  "testb %%ah, %%ah\n\t"                  \
  "jz 4f\n\t"                             \
  "movb $0x02, %%al\n\t"                  \
  "outw %%ax, %%dx\n\t"                   \
  "movb %%ch, %%fs:2(%%di)\n"             \
  "4:\n\t"                                \
  "addw %[stride], %%di\n\t"              \
  "cmpw %[end], %%si\n\t"                 \
  "jne 1b"

DOS_ALWAYS_INLINE void hw_video_write_glyph_rows(uint16_t offset, const uint8_t* rows, uint8_t n, uint16_t line_stride,
                                                 uint8_t shift, uint8_t colour, const uint8_t* translation) {
  if (n == 0) return;
  const uint16_t end = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(rows) + n);
  const uint16_t shift_colour = static_cast<uint16_t>(colour << 8 | shift);
  if (translation != nullptr) {
    const uint16_t table = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(translation));
    asm volatile(
        "1:\n\t"
        "lodsb (%%si), %%al\n\t"
        "testb %%al, %%al\n\t"
        "jz 4f\n\t"
        "movw %[table], %%bx\n\t"
        "xlatb\n\t" DOS_GLYPH_COLUMNS
        : "+S"(rows), "+D"(offset)
        : "c"(shift_colour), "d"(0x3C4), [stride] "rm"(line_stride), [end] "rm"(end), [table] "rm"(table)
        : "eax", "ebx", "cc", "memory");
  } else {
    asm volatile(
        "1:\n\t"
        "lodsb (%%si), %%al\n\t"
        "testb %%al, %%al\n\t"
        "jz 4f\n\t" DOS_GLYPH_COLUMNS
        : "+S"(rows), "+D"(offset)
        : "c"(shift_colour), "d"(0x3C4), [stride] "rm"(line_stride), [end] "rm"(end)
        : "eax", "ebx", "cc", "memory");
  }
}
#undef DOS_GLYPH_COLUMNS

// ---- Processor ------------------------------------------------------------------------------

// The mailbox shared with the retrace interrupt is read and written between these: they are
// barriers for the compiler too.
DOS_ALWAYS_INLINE void hw_disable_interrupts(void) { asm volatile("cli" : : : "memory"); }
DOS_ALWAYS_INLINE void hw_enable_interrupts(void) { asm volatile("sti" : : : "memory"); }
