// The DOS services of platform/libc/dos_services.h for the tiny model: every pointer is an
// offset in the program's one segment, which DS holds, so DOS takes the program's buffers as
// they are; only the BIOS data area and the environment lie outside it.
#include "platform/libc/dos_services.h"

#include <stdlib.h>

#include "platform/dos/dos.h"

namespace {

uint32_t near(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// INT 21h with AX, BX, CX and DX (DS:DX a name or a buffer of the program): AX as DOS left it,
// or minus DOS's error code when the carry says it failed. One copy for every call, as each
// of its instructions would cost as much again inline.
__attribute__((noinline)) int32_t call21(uint32_t ax, uint32_t bx, uint32_t cx, const void* dx) {
  uint32_t d = near(dx);
  asm volatile(
      "int $0x21\n\t"
      "movzwl %%ax, %%eax\n\t"
      "jnc 1f\n\t"
      "negl %%eax\n"
      "1:"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(d)
      :
      : "memory", "cc");
  return static_cast<int32_t>(ax);
}

// 3Fh and 40h take a count of up to FFFFh, and a buffer of the program lies in its one segment,
// so no transfer is larger; a count past it is cut short, which the caller sees as a short count.
uint32_t count(uint32_t n) { return n > 0xFFF0 ? 0xFFF0 : n; }

// The program segment prefix, at offset 0 of the segment: the word at 02h is the segment just
// past the memory DOS gave the program, the one at 2Ch the environment's segment.
uint16_t psp_word(uint16_t offset) {
  const uint16_t* p;
  asm("" : "=r"(p) : "0"(static_cast<uint32_t>(offset)));  // no object the compiler knows of
  return *p;
}

}  // namespace

extern "C" {

int32_t dos_open(const char* path, int access) { return call21(0x3D00u | static_cast<uint32_t>(access), 0, 0, path); }
int32_t dos_create(const char* path) { return call21(0x3C00, 0, 0, path); }
int32_t dos_close(int handle) { return call21(0x3E00, static_cast<uint16_t>(handle), 0, nullptr); }
int32_t dos_read(int handle, void* buffer, uint32_t n) { return call21(0x3F00, static_cast<uint16_t>(handle), count(n), buffer); }
// A 0-byte write would cut the file at the handle's position: none is made.
int32_t dos_write(int handle, const void* buffer, uint32_t n) {
  return n == 0 ? 0 : call21(0x4000, static_cast<uint16_t>(handle), count(n), buffer);
}

// DX:AX is the new position; on failure AX the error.
int32_t dos_seek(int handle, int32_t offset, int origin, uint32_t* position) {
  uint32_t o = static_cast<uint32_t>(offset);
  uint32_t a = 0x4200u | static_cast<uint32_t>(origin), b = static_cast<uint16_t>(handle), c = o >> 16, d = o & 0xFFFF;
  asm volatile(
      "int $0x21\n\t"
      "jc 1f\n\t"
      "shll $16, %%edx\n\t"
      "movw %%ax, %%dx\n\t"
      "xorl %%eax, %%eax\n\t"
      "jmp 2f\n"
      "1:\n\t"
      "movzwl %%ax, %%eax\n\t"
      "negl %%eax\n"
      "2:"
      : "+a"(a), "+b"(b), "+c"(c), "+d"(d)
      :
      : "memory", "cc");
  if (a == 0) *position = d;
  return static_cast<int32_t>(a);
}

int32_t dos_delete(const char* path) { return call21(0x4100, 0, 0, path); }

// 56h takes the new name at ES:DI, ES being the program's segment here.
int32_t dos_rename(const char* from, const char* to) {
  uint32_t a = 0x5600, d = near(from), di = near(to);
  uint8_t carry;
  asm volatile("int $0x21\n\tsetc %3" : "+a"(a), "+d"(d), "+D"(di), "=m"(carry) : : "memory", "cc");
  return carry ? -static_cast<int32_t>(a & 0xFFFF) : 0;
}

// DX is the device information; on failure AX the error.
int32_t dos_device_info(int handle) {
  uint32_t a = 0x4400, b = static_cast<uint16_t>(handle), d;
  asm volatile(
      "int $0x21\n\t"
      "movzwl %%dx, %%edx\n\t"
      "jnc 1f\n\t"
      "movzwl %%ax, %%edx\n\t"
      "negl %%edx\n"
      "1:"
      : "+a"(a), "+b"(b), "=d"(d)
      :
      : "memory", "cc");
  return static_cast<int32_t>(d);
}

void dos_date_time(DosDateTime* now) {
  for (;;) {
    uint32_t a = 0x2A00, c, d;
    asm volatile("int $0x21" : "+a"(a), "=c"(c), "=d"(d) : : "memory", "cc");
    uint16_t year = static_cast<uint16_t>(c);
    uint16_t month_day = static_cast<uint16_t>(d);
    a = 0x2C00;
    asm volatile("int $0x21" : "+a"(a), "=c"(c), "=d"(d) : : "memory", "cc");
    uint32_t a2 = 0x2A00, c2, d2;
    asm volatile("int $0x21" : "+a"(a2), "=c"(c2), "=d"(d2) : : "memory", "cc");
    if (static_cast<uint16_t>(d2) != month_day || static_cast<uint16_t>(c2) != year) continue;  // midnight came between
    now->year = year;
    now->month = static_cast<uint8_t>(month_day >> 8);
    now->day = static_cast<uint8_t>(month_day);
    now->hour = static_cast<uint8_t>(c >> 8);
    now->minute = static_cast<uint8_t>(c);
    now->second = static_cast<uint8_t>(d >> 8);
    now->hundredths = static_cast<uint8_t>(d);
    return;
  }
}

// One 32-bit load, so that the timer interrupt cannot change the count halfway through it.
uint32_t dos_bios_ticks(void) {
  uint32_t ticks;
  asm volatile(
      "pushw %%es\n\t"
      "movw $0x40, %w0\n\t"
      "movw %w0, %%es\n\t"
      "movl %%es:0x6C, %0\n\t"
      "popw %%es"
      : "=r"(ticks)
      :
      : "memory");
  return ticks;
}

// A copy in the heap of the environment block: the strings up to the empty one that ends them.
const char* dos_environment(void) {
  static char* copy;
  static bool tried;
  if (tried) return copy;
  tried = true;
  FarAddress block = {0, psp_word(0x2C)};
  if (block.segment == 0) return nullptr;
  // The block is at most 32 KB; its strings end at the first pair of zeros.
  uint16_t n = 0;
  char pair[2] = {1, 1};
  while (n < 0x7FFF) {
    dos_copy_from_far(pair, FarAddress{n, block.segment}, 2);
    if (pair[0] == 0 && (n == 0 || pair[1] == 0)) break;
    ++n;
  }
  uint16_t size = static_cast<uint16_t>(n == 0 ? 2 : n + 2);
  char* p = static_cast<char*>(malloc(size));
  if (p == nullptr) return nullptr;
  dos_copy_from_far(p, block, size);
  p[size - 2] = 0;
  p[size - 1] = 0;
  copy = p;
  return copy;
}

// The one region of the tiny model: the space from the end of the bss up to the stack's room
// below the top of the program's memory (the top of the segment, or lower when DOS gave the
// program less than 64 KB). Memory above the program's segment is out of reach of its near
// pointers.
size_t dos_heap_region(size_t least, void** start) {
  extern char __bss_end[], __stack_floor[];
  static bool given;
  if (given) return 0;
  given = true;
  uint32_t paragraphs = static_cast<uint16_t>(psp_word(0x02) - dos_program_segment());
  uint32_t top = paragraphs >= 0x1000 ? 0xFFFEu : paragraphs * 16 - 2;
  uint32_t room = static_cast<uint32_t>(__stack_floor - __bss_end);
  uint32_t begin = near(__bss_end);
  if (top < begin + room) return 0;
  *start = __bss_end;
  return top - room - begin;
}

uint16_t dos_read_key(void) { return hw_bios_read_key(); }

int dos_break_pending(void) { return dos_break_requested != 0; }
void dos_clear_break(void) { dos_break_requested = 0; }


}  // extern "C"
