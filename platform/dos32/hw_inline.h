// The platform operations of the drawing loops for the 32-bit DOS form, inline: ports are IN
// and OUT, display memory is the 64 KB at linear A0000h, reached with 32-bit addressing. The
// toolchain puts this header in front of every C++ file (-include); the other operations are in
// hw_dos32.cpp.
//
// An offset of the window wraps at 64 KB as the real-mode segment does: a single access is at
// A0000h + the 16-bit offset, and a run that would pass the end of the window goes in two
// parts, the second from offset 0 (the out-of-line *_wrapping forms in hw_dos32.cpp). Stores
// and loads of display memory are volatile assembly, so they stay in order with the port
// accesses and touch no memory the compiler knows.
#pragma once

#include <stdint.h>

#include "../hw.h"

#define DOS32_ALWAYS_INLINE inline __attribute__((always_inline))

constexpr uint32_t kDos32Video = 0xA0000;

// The runs that pass the end of the window (hw_dos32.cpp).
void dos32_video_fill8_wrapping(uint16_t offset, uint8_t value, uint16_t n);
void dos32_video_fill16_wrapping(uint16_t offset, uint16_t value, uint16_t nwords);
void dos32_video_move8_wrapping(uint16_t dst, uint16_t src, uint16_t n, bool backward);
void dos32_video_write_block8_wrapping(uint16_t offset, const uint8_t* src, uint16_t n);
void dos32_video_write_block16_wrapping(uint16_t offset, const uint8_t* src, uint16_t nwords);
void dos32_video_write_masked8_wrapping(uint16_t offset, const uint8_t* src, uint16_t n, bool backward);
void dos32_video_read_block8_wrapping(uint8_t* dst, uint16_t offset, uint16_t n);
void dos32_video_read_block16_wrapping(uint8_t* dst, uint16_t offset, uint16_t nwords);

// Whether bytes offset .. offset + n - 1 pass the end of the window.
DOS32_ALWAYS_INLINE bool dos32_wraps(uint16_t offset, uint32_t bytes) { return offset + bytes > 0x10000u; }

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
  if (offset == 0xFFFF) return static_cast<uint16_t>(hw_video_read8(0xFFFF) | hw_video_read8(0) << 8);
  uint16_t v;
  asm volatile("movw %c2(%1), %w0" : "=r"(v) : "r"(static_cast<uint32_t>(offset)), "i"(kDos32Video));
  return v;
}

DOS32_ALWAYS_INLINE void hw_video_write16(uint16_t offset, uint16_t value) {
  if (offset == 0xFFFF) {
    hw_video_write8(0xFFFF, static_cast<uint8_t>(value));
    hw_video_write8(0, static_cast<uint8_t>(value >> 8));
    return;
  }
  asm volatile("movw %w1, %c2(%0)" : : "r"(static_cast<uint32_t>(offset)), "r"(value), "i"(kDos32Video));
}

DOS32_ALWAYS_INLINE void hw_video_fill8(uint16_t offset, uint8_t value, uint16_t n) {
  if (dos32_wraps(offset, n)) {
    dos32_video_fill8_wrapping(offset, value, n);
    return;
  }
  uint8_t* d = dos32_video(offset);
  uint32_t count = n;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value));
}

DOS32_ALWAYS_INLINE void hw_video_fill16(uint16_t offset, uint16_t value, uint16_t n) {
  if (dos32_wraps(offset, 2u * n)) {
    dos32_video_fill16_wrapping(offset, value, n);
    return;
  }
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
  // Backward walks down from dst and src: the run lies below them.
  if (backward ? (n > dst + 1u || n > src + 1u) : (dos32_wraps(dst, n) || dos32_wraps(src, n))) {
    dos32_video_move8_wrapping(dst, src, n, backward);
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
  if (dos32_wraps(offset, n)) {
    dos32_video_write_block8_wrapping(offset, src, n);
    return;
  }
  uint8_t* d = dos32_video(offset);
  uint32_t count = n;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
}

DOS32_ALWAYS_INLINE void hw_video_write_block16(uint16_t offset, const uint8_t* src, uint16_t nwords) {
  if (dos32_wraps(offset, 2u * nwords)) {
    dos32_video_write_block16_wrapping(offset, src, nwords);
    return;
  }
  uint8_t* d = dos32_video(offset);
  uint32_t count = nwords;
  asm volatile("rep movsw" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
}

// The bitmap puts' transparent rows: a load, a test, and a store only for a colour other than 0.
DOS32_ALWAYS_INLINE void hw_video_write_masked8(uint16_t offset, const uint8_t* src, uint16_t n, bool backward) {
  if (n == 0) return;
  if (backward ? n > offset + 1u : dos32_wraps(offset, n)) {
    dos32_video_write_masked8_wrapping(offset, src, n, backward);
    return;
  }
  uint8_t* d = dos32_video(offset);
  uint32_t count = n;
  if (backward) {
    asm volatile(
        "1:\n\t"
        "movb (%%esi), %%al\n\t"
        "incl %%esi\n\t"
        "testb %%al, %%al\n\t"
        "jz 2f\n\t"
        "movb %%al, (%%edi)\n"
        "2:\n\t"
        "decl %%edi\n\t"
        "decl %%ecx\n\t"
        "jnz 1b"
        : "+D"(d), "+S"(src), "+c"(count)
        :
        : "eax", "memory", "cc");
  } else {
    asm volatile(
        "1:\n\t"
        "movb (%%esi), %%al\n\t"
        "incl %%esi\n\t"
        "testb %%al, %%al\n\t"
        "jz 2f\n\t"
        "movb %%al, (%%edi)\n"
        "2:\n\t"
        "incl %%edi\n\t"
        "decl %%ecx\n\t"
        "jnz 1b"
        : "+D"(d), "+S"(src), "+c"(count)
        :
        : "eax", "memory", "cc");
  }
}

DOS32_ALWAYS_INLINE void hw_video_read_block8(uint8_t* dst, uint16_t offset, uint16_t n) {
  if (dos32_wraps(offset, n)) {
    dos32_video_read_block8_wrapping(dst, offset, n);
    return;
  }
  const uint8_t* s = dos32_video(offset);
  uint32_t count = n;
  asm volatile("rep movsb" : "+D"(dst), "+S"(s), "+c"(count) : : "memory");
}

DOS32_ALWAYS_INLINE void hw_video_read_block16(uint8_t* dst, uint16_t offset, uint16_t nwords) {
  if (dos32_wraps(offset, 2u * nwords)) {
    dos32_video_read_block16_wrapping(dst, offset, nwords);
    return;
  }
  const uint8_t* s = dos32_video(offset);
  uint32_t count = nwords;
  asm volatile("rep movsw" : "+D"(dst), "+S"(s), "+c"(count) : : "memory");
}

// ---- Processor ------------------------------------------------------------------------------

DOS32_ALWAYS_INLINE void hw_disable_interrupts(void) { asm volatile("cli" : : : "memory"); }
DOS32_ALWAYS_INLINE void hw_enable_interrupts(void) { asm volatile("sti" : : : "memory"); }
