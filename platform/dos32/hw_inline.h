// The platform operations of the drawing loops for the 32-bit DOS form, inline: ports are IN
// and OUT, display memory is reached with 32-bit addressing at VIDEO_WINDOW + the 16-bit offset.
// The toolchain puts this header in front of every C++ file (-include); the other operations are
// in hw_dos32.cpp.
//
// The extender maps display memory's 64 KB three times in a row around VIDEO_WINDOW
// (shared_block.h), so a run that passes either end of the window, or a word at FFFFh, goes on at
// the other end as in the real-mode segment, with no test here. Stores and loads of display
// memory are volatile assembly, so they stay in order with the port accesses and touch no memory
// the compiler knows.
#pragma once

#include <stdint.h>

#include "../hw.h"
#include "shared_block.h"

#define DOS32_ALWAYS_INLINE inline __attribute__((always_inline))

constexpr uint32_t kDos32Video = VIDEO_WINDOW;

DOS32_ALWAYS_INLINE uint8_t* dos32_video(uint16_t offset) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(kDos32Video + offset));
}

// ---- Ports ----------------------------------------------------------------------------------

DOS32_ALWAYS_INLINE void hw_out8(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

DOS32_ALWAYS_INLINE void hw_out16(uint16_t port, uint16_t value) { asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port)); }

DOS32_ALWAYS_INLINE uint8_t hw_in8(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %b0" : "=a"(v) : "Nd"(port));
  return v;
}

DOS32_ALWAYS_INLINE void hw_out8_block(uint16_t port, const uint8_t* bytes, uint16_t n) {
  uint32_t count = n;
  asm volatile("rep outsb" : "+S"(bytes), "+c"(count) : "d"(port) : "memory");
}

DOS32_ALWAYS_INLINE void hw_in8_block(uint16_t port, uint8_t* bytes, uint16_t n) {
  uint32_t count = n;
  asm volatile("rep insb" : "+D"(bytes), "+c"(count) : "d"(port) : "memory");
}

// ---- Display memory -------------------------------------------------------------------------

DOS32_ALWAYS_INLINE uint8_t hw_video_read8(uint16_t offset) {
  uint8_t v;
  asm volatile("movb %c2(%1), %b0" : "=q"(v) : "r"(static_cast<uint32_t>(offset)), "i"(kDos32Video));
  return v;
}

DOS32_ALWAYS_INLINE void hw_video_write8(uint16_t offset, uint8_t value) {
  asm volatile("movb %b1, %c2(%0)" : : "r"(static_cast<uint32_t>(offset)), "q"(value), "i"(kDos32Video));
}

DOS32_ALWAYS_INLINE uint16_t hw_video_read16(uint16_t offset) {
  uint16_t v;
  asm volatile("movw %c2(%1), %w0" : "=r"(v) : "r"(static_cast<uint32_t>(offset)), "i"(kDos32Video));
  return v;
}

DOS32_ALWAYS_INLINE void hw_video_write16(uint16_t offset, uint16_t value) {
  asm volatile("movw %w1, %c2(%0)" : : "r"(static_cast<uint32_t>(offset)), "r"(value), "i"(kDos32Video));
}

DOS32_ALWAYS_INLINE void hw_video_fill8(uint16_t offset, uint8_t value, uint16_t n) {
  uint8_t* d = dos32_video(offset);
  uint32_t count = n;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value));
}

DOS32_ALWAYS_INLINE void hw_video_fill16(uint16_t offset, uint16_t value, uint16_t n) {
  uint8_t* d = dos32_video(offset);
  uint32_t count = n;
  asm volatile("rep stosw" : "+D"(d), "+c"(count) : "a"(value));
}

// A move of one byte known at compile time (the edge columns of a latch copy) is a load and a
// store: the same read and write on the bus without the string instruction's set-up.
DOS32_ALWAYS_INLINE void hw_video_move8(uint16_t dst, uint16_t src, uint16_t n, bool backward) {
  if (__builtin_constant_p(n) && n == 1) {
    uint8_t latched;
    asm volatile("movb %c2(%1), %b0" : "=q"(latched) : "r"(static_cast<uint32_t>(src)), "i"(kDos32Video));
    asm volatile("movb %b1, %c2(%0)" : : "r"(static_cast<uint32_t>(dst)), "q"(latched), "i"(kDos32Video));
    return;
  }
  uint8_t* d = dos32_video(dst);
  const uint8_t* s = dos32_video(src);
  uint32_t count = n;
  if (backward) {
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "cc");
  } else {
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(count));
  }
}

DOS32_ALWAYS_INLINE void hw_video_write_block8(uint16_t offset, const uint8_t* src, uint16_t n) {
  uint8_t* d = dos32_video(offset);
  uint32_t count = n;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
}

DOS32_ALWAYS_INLINE void hw_video_write_block16(uint16_t offset, const uint8_t* src, uint16_t nwords) {
  uint8_t* d = dos32_video(offset);
  uint32_t count = nwords;
  asm volatile("rep movsw" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
}

// The bitmap puts' transparent rows: a load, a test, and a store only for a colour other than 0.
DOS32_ALWAYS_INLINE void hw_video_write_masked8(uint16_t offset, const uint8_t* src, uint16_t n, bool backward) {
  if (n == 0) return;  // LOOP would go round 2^32 times
  uint8_t* d = dos32_video(offset);
  uint32_t count = n;
  if (backward) {
    asm volatile(
        "1:\n\t"
        "lodsb\n\t"
        "testb %%al, %%al\n\t"
        "jz 2f\n\t"
        "movb %%al, (%%edi)\n"
        "2:\n\t"
        "decl %%edi\n\t"
        "loop 1b"
        : "+D"(d), "+S"(src), "+c"(count)
        :
        : "eax", "memory", "cc");
  } else {
    asm volatile(
        "1:\n\t"
        "lodsb\n\t"
        "testb %%al, %%al\n\t"
        "jz 2f\n\t"
        "stosb\n\t"
        "loop 1b\n\t"
        "jmp 3f\n"
        "2:\n\t"
        "incl %%edi\n\t"
        "loop 1b\n"
        "3:"
        : "+D"(d), "+S"(src), "+c"(count)
        :
        : "eax", "memory", "cc");
  }
}

DOS32_ALWAYS_INLINE void hw_video_read_block8(uint8_t* dst, uint16_t offset, uint16_t n) {
  const uint8_t* s = dos32_video(offset);
  uint32_t count = n;
  asm volatile("rep movsb" : "+D"(dst), "+S"(s), "+c"(count) : : "memory");
}

DOS32_ALWAYS_INLINE void hw_video_read_block16(uint8_t* dst, uint16_t offset, uint16_t nwords) {
  const uint8_t* s = dos32_video(offset);
  uint32_t count = nwords;
  asm volatile("rep movsw" : "+D"(dst), "+S"(s), "+c"(count) : : "memory");
}

// Rows of a fill: the words and the odd byte of each, display memory's copies taking a row
// that passes either end of the window.
DOS32_ALWAYS_INLINE void hw_video_fill_rows8(uint16_t offset, uint8_t value, uint16_t n, uint16_t rows,
                                             uint16_t line_stride) {
  const uint32_t fill = static_cast<uint32_t>(value << 8 | value);
  for (; rows != 0; --rows, offset = static_cast<uint16_t>(offset + line_stride)) {
    uint8_t* d = dos32_video(offset);
    uint32_t count = n;
    asm volatile(
        "shrl $1, %%ecx\n\t"
        "rep stosw\n\t"
        "jnc 1f\n\t"
        "stosb\n"
        "1:"
        : "+D"(d), "+c"(count)
        : "a"(fill)
        : "cc", "memory");
  }
}

// A glyph's rows: ESI walks the row bytes, EDI the first column of each line, CL holds the
// shift and CH the colour, DX the sequencer's index port; BX the shifted row while its three
// columns take their Map Mask words from AH. The translated form turns each row with XLAT
// first. Rows that would reach past the window's copies go a store at a time.
#define DOS32_GLYPH_COLUMNS               \
  "xorb %%ah, %%ah\n\t"                   \
  "shlw %%cl, %%ax\n\t"                   \
  "movw %%ax, %%bx\n\t"                   \
  "movb %%bl, %%ah\n\t"                   \
  "andb $0x0F, %%ah\n\t"                  \
  "jz 2f\n\t"                             \
  "movb $0x02, %%al\n\t"                  \
  "outw %%ax, %%dx\n\t"                   \
  "movb %%ch, (%%edi)\n"                  \
  "2:\n\t"                                \
  "movb %%bl, %%ah\n\t"                   \
  "shrb $4, %%ah\n\t"                     \
  "jz 3f\n\t"                             \
  "movb $0x02, %%al\n\t"                  \
  "outw %%ax, %%dx\n\t"                   \
  "movb %%ch, 1(%%edi)\n"                 \
  "3:\n\t"                                \
  "movb %%bh, %%ah\n\t"                   \
  "testb %%ah, %%ah\n\t"                  \
  "jz 4f\n\t"                             \
  "movb $0x02, %%al\n\t"                  \
  "outw %%ax, %%dx\n\t"                   \
  "movb %%ch, 2(%%edi)\n"                 \
  "4:\n\t"                                \
  "addl %[stride], %%edi\n\t"             \
  "cmpl %[end], %%esi\n\t"                \
  "jne 1b"

DOS32_ALWAYS_INLINE void hw_video_write_glyph_rows(uint16_t offset, const uint8_t* rows, uint8_t n, uint16_t line_stride,
                                                   uint8_t shift, uint8_t colour, const uint8_t* translation) {
  if (n == 0) return;
  if (static_cast<uint32_t>(offset) + static_cast<uint32_t>(n - 1) * line_stride + 3 > 0x20000u) {
    for (; n != 0; --n, ++rows, offset = static_cast<uint16_t>(offset + line_stride)) {
      uint8_t g = *rows;
      if (g == 0) continue;
      if (translation != nullptr) g = translation[g];
      const uint16_t v = static_cast<uint16_t>(g << shift);
      for (uint8_t k = 0; k < 3; ++k) {
        const uint8_t mask = static_cast<uint8_t>(v >> (4 * k) & 0x0F);
        if (mask == 0) continue;
        hw_out16(0x3C4, static_cast<uint16_t>(mask << 8 | 0x02));
        hw_video_write8(static_cast<uint16_t>(offset + k), colour);
      }
    }
    return;
  }
  uint8_t* d = dos32_video(offset);
  const uint8_t* const end = rows + n;
  const uint32_t stride = line_stride;
  const uint32_t shift_colour = static_cast<uint32_t>(colour << 8 | shift);
  if (translation != nullptr) {
    asm volatile(
        "1:\n\t"
        "lodsb\n\t"
        "testb %%al, %%al\n\t"
        "jz 4f\n\t"
        "movl %[table], %%ebx\n\t"
        "xlatb\n\t" DOS32_GLYPH_COLUMNS
        : "+S"(rows), "+D"(d)
        : "c"(shift_colour), "d"(0x3C4), [stride] "rm"(stride), [end] "rm"(end), [table] "rm"(translation)
        : "eax", "ebx", "cc", "memory");
  } else {
    asm volatile(
        "1:\n\t"
        "lodsb\n\t"
        "testb %%al, %%al\n\t"
        "jz 4f\n\t" DOS32_GLYPH_COLUMNS
        : "+S"(rows), "+D"(d)
        : "c"(shift_colour), "d"(0x3C4), [stride] "rm"(stride), [end] "rm"(end)
        : "eax", "ebx", "cc", "memory");
  }
}
#undef DOS32_GLYPH_COLUMNS

// ---- Processor ------------------------------------------------------------------------------

DOS32_ALWAYS_INLINE void hw_disable_interrupts(void) { asm volatile("cli" : : : "memory"); }
DOS32_ALWAYS_INLINE void hw_enable_interrupts(void) { asm volatile("sti" : : : "memory"); }
