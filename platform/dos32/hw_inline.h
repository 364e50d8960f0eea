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

// ---- Processor ------------------------------------------------------------------------------

DOS32_ALWAYS_INLINE void hw_disable_interrupts(void) { asm volatile("cli" : : : "memory"); }
DOS32_ALWAYS_INLINE void hw_enable_interrupts(void) { asm volatile("sti" : : : "memory"); }
