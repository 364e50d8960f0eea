// The DOS services of platform/libc/dos_services.h for the 32-bit form: DOS runs in real mode
// and reaches only the first MB, so names and data go through the extender's transfer buffer
// (real_mode.h), in pieces of its size, and each call is a real-mode interrupt with a register
// block. The program's memory is flat: the heap is the one region from the end of the stack to
// the end of the extended memory, the environment and the BIOS data are read where they lie.
#include "platform/libc/dos_services.h"

#include <stdlib.h>
#include <string.h>

#include "platform/dos32/dos32.h"
#include "platform/dos32/interrupts.h"
#include "platform/dos32/real_mode.h"
#include "platform/hw.h"
#include "platform/pit_load.h"

extern "C" {
extern uint8_t __heap_start[];
}
void dos32_report_pending_fault(void);  // faults.cpp

namespace {

constexpr int32_t kPathNotFound = 3;
constexpr uint32_t kSecondName = 0x200;  // where rename's second name goes in the transfer buffer

// INT 21h with DS = ES = the transfer buffer's segment: AX as DOS left it, or minus DOS's error
// code when the carry says it failed; the block as it came back in *r.
int32_t call21(uint32_t ax, uint32_t bx, uint32_t cx, uint32_t dx, RealModeRegs& r) {
  r = RealModeRegs{};
  r.eax = ax;
  r.ebx = bx;
  r.ecx = cx;
  r.edx = dx;
  r.ds = r.es = dos32_transfer_segment();
  bool ok = dos32_real_interrupt(0x21, r);
  uint32_t result = r.eax & 0xFFFF;
  return ok ? static_cast<int32_t>(result) : -static_cast<int32_t>(result);
}

int32_t call21(uint32_t ax, uint32_t bx = 0, uint32_t cx = 0, uint32_t dx = 0) {
  RealModeRegs r;
  return call21(ax, bx, cx, dx, r);
}

// A name into the transfer buffer at `at`; false when it does not fit.
bool name_to_buffer(const char* name, uint32_t at) {
  size_t n = strlen(name);
  if (at + n + 1 > dos32_transfer_size() || n + 1 > kSecondName) return false;
  memcpy(dos32_transfer_buffer() + at, name, n + 1);
  return true;
}

// The largest piece 3Fh and 40h take at once here: the transfer buffer, below 64 KB.
uint32_t piece(uint32_t n) {
  uint32_t limit = dos32_transfer_size() < 0xFFF0 ? dos32_transfer_size() : 0xFFF0;
  return n < limit ? n : limit;
}

}  // namespace

extern "C" {

int32_t dos_open(const char* path, int access) {
  if (!name_to_buffer(path, 0)) return -kPathNotFound;
  return call21(0x3D00u | static_cast<uint32_t>(access));
}

int32_t dos_create(const char* path) {
  if (!name_to_buffer(path, 0)) return -kPathNotFound;
  return call21(0x3C00);
}

int32_t dos_close(int handle) { return call21(0x3E00, static_cast<uint16_t>(handle)); }

// Through the transfer buffer a piece at a time, until a piece comes back short (the end of the
// file, or a line from the console).
int32_t dos_read(int handle, void* buffer, uint32_t n) {
  uint32_t got = 0;
  while (got < n) {
    const uint32_t want = piece(n - got);
    int32_t r = call21(0x3F00, static_cast<uint16_t>(handle), want);
    if (r < 0) return got > 0 ? static_cast<int32_t>(got) : r;
    memcpy(static_cast<uint8_t*>(buffer) + got, dos32_transfer_buffer(), static_cast<uint32_t>(r));
    got += static_cast<uint32_t>(r);
    if (static_cast<uint32_t>(r) < want) break;
  }
  return static_cast<int32_t>(got);
}

// A 0-byte write would cut the file at the handle's position: none is made.
int32_t dos_write(int handle, const void* buffer, uint32_t n) {
  uint32_t put = 0;
  while (put < n) {
    const uint32_t give = piece(n - put);
    memcpy(dos32_transfer_buffer(), static_cast<const uint8_t*>(buffer) + put, give);
    int32_t r = call21(0x4000, static_cast<uint16_t>(handle), give);
    if (r < 0) return put > 0 ? static_cast<int32_t>(put) : r;
    put += static_cast<uint32_t>(r);
    if (static_cast<uint32_t>(r) < give) break;  // the disk is full
  }
  return static_cast<int32_t>(put);
}

// DX:AX is the new position.
int32_t dos_seek(int handle, int32_t offset, int origin, uint32_t* position) {
  const uint32_t o = static_cast<uint32_t>(offset);
  RealModeRegs r;
  int32_t result = call21(0x4200u | static_cast<uint32_t>(origin), static_cast<uint16_t>(handle), o >> 16, o & 0xFFFF, r);
  if (result < 0) return result;
  *position = (r.edx & 0xFFFF) << 16 | (r.eax & 0xFFFF);
  return 0;
}

int32_t dos_delete(const char* path) {
  if (!name_to_buffer(path, 0)) return -kPathNotFound;
  return call21(0x4100);
}

// 56h: the old name at DS:DX, the new one at ES:DI.
int32_t dos_rename(const char* from, const char* to) {
  if (!name_to_buffer(from, 0) || !name_to_buffer(to, kSecondName)) return -kPathNotFound;
  RealModeRegs r{};
  r.eax = 0x5600;
  r.edx = 0;
  r.edi = kSecondName;
  r.ds = r.es = dos32_transfer_segment();
  bool ok = dos32_real_interrupt(0x21, r);
  return ok ? 0 : -static_cast<int32_t>(r.eax & 0xFFFF);
}

int32_t dos_device_info(int handle) {
  RealModeRegs r;
  int32_t result = call21(0x4400, static_cast<uint16_t>(handle), 0, 0, r);
  return result < 0 ? result : static_cast<int32_t>(r.edx & 0xFFFF);
}

// The date again when the time went past midnight meanwhile.
void dos_date_time(DosDateTime* now) {
  for (;;) {
    RealModeRegs date, time, again;
    call21(0x2A00, 0, 0, 0, date);
    call21(0x2C00, 0, 0, 0, time);
    call21(0x2A00, 0, 0, 0, again);
    if ((again.ecx & 0xFFFF) != (date.ecx & 0xFFFF) || (again.edx & 0xFFFF) != (date.edx & 0xFFFF)) continue;
    now->year = static_cast<uint16_t>(date.ecx);
    now->month = static_cast<uint8_t>(date.edx >> 8);
    now->day = static_cast<uint8_t>(date.edx);
    now->hour = static_cast<uint8_t>(time.ecx >> 8);
    now->minute = static_cast<uint8_t>(time.ecx);
    now->second = static_cast<uint8_t>(time.edx >> 8);
    now->hundredths = static_cast<uint8_t>(time.edx);
    return;
  }
}

uint32_t dos_bios_ticks(void) { return hw_bios_timer_ticks(); }

// A copy in the heap of the environment block: the strings up to the empty one that ends them.
const char* dos_environment(void) {
  static char* copy;
  static bool tried;
  if (tried) return copy;
  tried = true;
  const uint16_t segment = dos32_shared->environment;
  if (segment == 0) return nullptr;
  const volatile uint8_t* block = dos32_real_pointer(segment, 0);
  uint32_t n = 0;  // at most 32 KB; the strings end at the first pair of zeros
  while (n < 0x7FFF && !(block[n] == 0 && (n == 0 || block[n + 1] == 0))) ++n;
  const uint32_t size = n == 0 ? 2 : n + 2;
  char* p = static_cast<char*>(malloc(size));
  if (p == nullptr) return nullptr;
  for (uint32_t i = 0; i < size; ++i) p[i] = static_cast<char>(block[i]);
  p[size - 2] = 0;
  p[size - 1] = 0;
  copy = p;
  return copy;
}

// The one region: from the end of the stack to the end of the extended memory, once.
size_t dos_heap_region(size_t least, void** start) {
  static bool given;
  if (given) return 0;
  given = true;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(__heap_start);
  const uintptr_t end = IMAGE_BASE + dos32_shared->ext_bytes;
  if (end <= begin) return 0;
  *start = __heap_start;
  return end - begin;
}

uint16_t dos_read_key(void) { return hw_bios_read_key(); }

int dos_break_pending(void) { return dos32_take_break() ? 1 : 0; }

void dos_clear_break(void) {
  dos32_shared->break_requested = 0;
  dos_break_requested = 0;
}

// The C library's exit ends here, and so does dos_exit: every IRQ routine unhooked (channel 0
// back at its standard rate when IRQ 0 had one), then the extender gives back the rest.
[[noreturn]] void dos_terminate(int code) {
  hw_disable_interrupts();
  dos32_report_pending_fault();  // a page fault not yet reported ends the program as a fault
  if (interrupt_unhook_all()) pit_load_channel0(0);
  dos32_leave(static_cast<uint8_t>(code), nullptr, 0, false);
}

}  // extern "C"

// Text to a handle with each "\n" as CR LF, a transfer buffer's worth at a time.
void dos_write_text(uint16_t handle, const char* text, uint32_t n) {
  char line[512];
  uint32_t used = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (used + 2 > sizeof line) {
      dos_write(handle, line, used);
      used = 0;
    }
    if (text[i] == '\n') line[used++] = '\r';
    line[used++] = text[i];
  }
  if (used > 0) dos_write(handle, line, used);
}
