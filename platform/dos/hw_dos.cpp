// platform/hw.h on a real PC: port instructions, display memory through FS = A000h (loaded once
// at start-up), the interrupt flag, and the BIOS and DOS services by software interrupt.
//
// The compiler assumes DS = ES = SS; every sequence here that changes ES or DS restores it before
// the compiler's code runs again. Display-memory accesses use 16-bit addressing, so that offsets
// wrap at 64 KB as the segment does; a word at offset FFFFh would straddle the end of the
// segment (a fault on a 386), so it goes as two bytes.
#include "platform/hw.h"

#include "platform/dos/dos.h"
#include "platform/dos/interrupt_entry.h"

// ---- Ports ----------------------------------------------------------------------------------

void hw_out8(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

void hw_out16(uint16_t port, uint16_t value) { asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port)); }

uint8_t hw_in8(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %b0" : "=a"(v) : "Nd"(port));
  return v;
}

void hw_out8_block(uint16_t port, const uint8_t* bytes, uint16_t n) {
  uint32_t count = n;
  asm volatile("rep outsb (%%si), %w2" : "+S"(bytes), "+c"(count) : "d"(port) : "memory");
}

void hw_in8_block(uint16_t port, uint8_t* bytes, uint16_t n) {
  uint32_t count = n;
  asm volatile("rep insb %w2, %%es:(%%di)" : "+D"(bytes), "+c"(count) : "d"(port) : "memory");
}

// ---- Display memory -------------------------------------------------------------------------

uint8_t hw_video_read8(uint16_t offset) {
  uint8_t v;
  uint32_t at = offset;
  asm volatile("movb %%fs:(%%bx), %b0" : "=q"(v) : "b"(at) : "memory");
  return v;
}

void hw_video_write8(uint16_t offset, uint8_t value) {
  uint32_t at = offset;
  asm volatile("movb %b0, %%fs:(%%bx)" : : "q"(value), "b"(at) : "memory");
}

uint16_t hw_video_read16(uint16_t offset) {
  if (offset == 0xFFFF) return static_cast<uint16_t>(hw_video_read8(0xFFFF) | hw_video_read8(0) << 8);
  uint16_t v;
  uint32_t at = offset;
  asm volatile("movw %%fs:(%%bx), %w0" : "=r"(v) : "b"(at) : "memory");
  return v;
}

void hw_video_write16(uint16_t offset, uint16_t value) {
  if (offset == 0xFFFF) {
    hw_video_write8(0xFFFF, static_cast<uint8_t>(value));
    hw_video_write8(0, static_cast<uint8_t>(value >> 8));
    return;
  }
  uint32_t at = offset;
  asm volatile("movw %w0, %%fs:(%%bx)" : : "r"(value), "b"(at) : "memory");
}

void hw_video_fill8(uint16_t offset, uint8_t value, uint16_t n) {
  uint32_t di = offset, count = n;
  asm volatile(
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "popw %%es\n\t"
      "rep stosb %%al, %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(di), "+c"(count)
      : "a"(value)
      : "memory");
}

// Words below the end of the segment, from an odd offset: the one at FFFFh would straddle it.
static uint16_t words_before_straddle(uint16_t offset, uint16_t nwords) {
  if ((offset & 1) == 0) return nwords;
  uint16_t whole = static_cast<uint16_t>((0xFFFFu - offset) / 2);
  return nwords < whole ? nwords : whole;
}

static void fill16_run(uint16_t offset, uint16_t value, uint16_t nwords) {
  uint32_t di = offset, count = nwords;
  asm volatile(
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "popw %%es\n\t"
      "rep stosw %%ax, %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(di), "+c"(count)
      : "a"(value)
      : "memory");
}

void hw_video_fill16(uint16_t offset, uint16_t value, uint16_t n) {
  uint16_t first = words_before_straddle(offset, n);
  fill16_run(offset, value, first);
  if (first == n) return;
  hw_video_write16(0xFFFF, value);
  fill16_run(1, value, static_cast<uint16_t>(n - first - 1));
}

void hw_video_move8(uint16_t dst, uint16_t src, uint16_t n, bool backward) {
  uint32_t di = dst, si = src, count = n;
  if (backward) {
    asm volatile(
        "pushw %%es\n\t"
        "pushw %%fs\n\t"
        "popw %%es\n\t"
        "std\n\t"
        "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
        "cld\n\t"
        "popw %%es"
        : "+D"(di), "+S"(si), "+c"(count)
        :
        : "memory", "cc");
  } else {
    asm volatile(
        "pushw %%es\n\t"
        "pushw %%fs\n\t"
        "popw %%es\n\t"
        "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
        "popw %%es"
        : "+D"(di), "+S"(si), "+c"(count)
        :
        : "memory");
  }
}

void hw_video_write_block8(uint16_t offset, const uint8_t* src, uint16_t n) {
  uint32_t di = offset, count = n;
  asm volatile(
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "popw %%es\n\t"
      "rep movsb (%%si), %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(di), "+S"(src), "+c"(count)
      :
      : "memory");
}

static void write16_run(uint16_t offset, const uint8_t* src, uint16_t nwords) {
  uint32_t di = offset, count = nwords;
  asm volatile(
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "popw %%es\n\t"
      "rep movsw (%%si), %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(di), "+S"(src), "+c"(count)
      :
      : "memory");
}

void hw_video_write_block16(uint16_t offset, const uint8_t* src, uint16_t nwords) {
  uint16_t first = words_before_straddle(offset, nwords);
  write16_run(offset, src, first);
  if (first == nwords) return;
  src += 2u * first;
  hw_video_write16(0xFFFF, static_cast<uint16_t>(src[0] | src[1] << 8));
  write16_run(1, src + 2, static_cast<uint16_t>(nwords - first - 1));
}

void hw_video_read_block8(uint8_t* dst, uint16_t offset, uint16_t n) {
  uint32_t si = offset, count = n;
  asm volatile("rep movsb %%fs:(%%si), %%es:(%%di)" : "+D"(dst), "+S"(si), "+c"(count) : : "memory");
}

static void read16_run(uint8_t* dst, uint16_t offset, uint16_t nwords) {
  uint32_t si = offset, count = nwords;
  asm volatile("rep movsw %%fs:(%%si), %%es:(%%di)" : "+D"(dst), "+S"(si), "+c"(count) : : "memory");
}

void hw_video_read_block16(uint8_t* dst, uint16_t offset, uint16_t nwords) {
  uint16_t first = words_before_straddle(offset, nwords);
  read16_run(dst, offset, first);
  if (first == nwords) return;
  dst += 2u * first;
  uint16_t w = hw_video_read16(0xFFFF);
  dst[0] = static_cast<uint8_t>(w);
  dst[1] = static_cast<uint8_t>(w >> 8);
  read16_run(dst + 2, 1, static_cast<uint16_t>(nwords - first - 1));
}

// ---- Processor ------------------------------------------------------------------------------

void hw_disable_interrupts(void) { asm volatile("cli" : : : "memory"); }
void hw_enable_interrupts(void) { asm volatile("sti" : : : "memory"); }

// With interrupts on, halt until the next one (the retrace timer's, at the latest a frame away),
// which is what every busy wait of the library waits for. With them off no interrupt could
// wake the processor: spin once instead.
void hw_pause(void) {
  uint32_t flags;
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
  if (flags & 0x200) {
    asm volatile("hlt" : : : "memory");
  } else {
    asm volatile("rep; nop" : : : "memory");
  }
}

void hw_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved_stack[2]) {
  dos_call_on_stack(routine, stack_top, saved_stack);
}

void hw_chain_interrupt(hw_isr handler) { interrupt_request_chain(handler); }

// ---- BIOS -----------------------------------------------------------------------------------

// Some BIOSes do not keep BP, SI, DI or ES across INT 10h, and a 32-bit one may use FS: keep
// them here, and clear DF.
void hw_bios_set_mode(uint8_t mode) {
  uint32_t ax = mode;  // AH = 00h
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "int $0x10\n\t"
      "popw %%fs\n\t"
      "popw %%es\n\t"
      "popl %%ebp\n\t"
      "cld"
      : "+a"(ax)
      :
      : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
}

namespace {

// The ROM fonts are far away, in the video BIOS; the library reads fonts through ordinary
// pointers, so each set is copied into the program's segment on its first use.
uint8_t font_8x8[256 * 8];
uint8_t font_8x14[256 * 14];
bool font_8x8_loaded;
bool font_8x14_loaded;

void copy_far(uint8_t* dst, FarAddress src, uint16_t n) {
  uint32_t si = src.offset, count = n;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w3, %%ds\n\t"
      "rep movsb (%%si), %%es:(%%di)\n\t"
      "popw %%ds"
      : "+D"(dst), "+S"(si), "+c"(count)
      : "r"(static_cast<uint32_t>(src.segment))
      : "memory");
}

FarAddress bios_font_address(uint8_t selector) {
  uint32_t ax = 0x1130, bx = static_cast<uint32_t>(selector) << 8, seg, off;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "int $0x10\n\t"
      "popw %%fs\n\t"
      "movw %%es, %%ax\n\t"
      "movw %%bp, %%bx\n\t"
      "popw %%es\n\t"
      "popl %%ebp\n\t"
      "cld"
      : "+a"(ax), "+b"(bx)
      :
      : "ecx", "edx", "esi", "edi", "memory", "cc");
  seg = ax & 0xFFFF;
  off = bx & 0xFFFF;
  return FarAddress{static_cast<uint16_t>(off), static_cast<uint16_t>(seg)};
}

}  // namespace

// BH=03h: the 8 x 8 set, all 256 glyphs in a row; BH=02h: the 8 x 14 set. Others are not held.
const uint8_t* hw_bios_rom_font(uint8_t selector) {
  uint8_t* buffer;
  bool* loaded;
  uint16_t size;
  if (selector == 0x03) {
    buffer = font_8x8, loaded = &font_8x8_loaded, size = sizeof font_8x8;
  } else if (selector == 0x02) {
    buffer = font_8x14, loaded = &font_8x14_loaded, size = sizeof font_8x14;
  } else {
    return nullptr;
  }
  if (!*loaded) {
    copy_far(buffer, bios_font_address(selector), size);
    *loaded = true;
  }
  return buffer;
}

// ---- DOS ------------------------------------------------------------------------------------

hw_isr hw_get_interrupt_vector(uint8_t n) { return interrupt_get_vector(n); }
void hw_set_interrupt_vector(uint8_t n, hw_isr handler) { interrupt_set_vector(n, handler); }

static uint8_t dos_input_status(void) {
  uint32_t ax = 0x0B00;
  asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
  return static_cast<uint8_t>(ax);
}

// DOS may find a Ctrl-C during this call and run the break handler, which the flag then shows.
bool hw_key_waiting(void) {
  uint8_t status = dos_input_status();
  return status != 0 || dos_break_requested != 0;
}

// INT 16h AH=01h: ZF clear and the keystroke in AX when one waits.
bool hw_bios_peek_key(uint16_t* key) {
  uint32_t ax = 0x0100;
  uint8_t none;
  asm volatile("int $0x16\n\tsetz %1" : "+a"(ax), "=q"(none) : : "memory", "cc");
  if (none) return false;
  *key = static_cast<uint16_t>(ax);
  return true;
}

// INT 16h AH=00h, once a keystroke waits. A Ctrl-C or Ctrl-Break that DOS or the BIOS took out
// of the buffer for the break handler comes back here as the Ctrl-C keystroke, so that a program
// told by hw_key_waiting that a key waits is not left waiting for it for ever.
uint16_t hw_bios_read_key(void) {
  uint16_t key;
  while (!hw_bios_peek_key(&key)) {
    if (dos_break_requested) {
      dos_break_requested = 0;
      return 0x2E03;
    }
    hw_pause();
  }
  uint32_t ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
  return static_cast<uint16_t>(ax);
}

uint8_t hw_bios_shift_state(void) {
  uint32_t ax = 0x0200;
  asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
  return static_cast<uint8_t>(ax);
}

static void dos_write(const char* text, uint16_t n) {
  uint32_t ax = 0x4000, bx = 1, cx = n;
  asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "+c"(cx) : "d"(text) : "memory", "cc");
}

// Text lines end in CR LF under DOS: each LF goes out after a CR.
void hw_write_stdout(const char* text, uint16_t n) {
  uint16_t start = 0;
  for (uint16_t i = 0; i < n; ++i) {
    if (text[i] != '\n') continue;
    if (i > start) dos_write(text + start, static_cast<uint16_t>(i - start));
    dos_write("\r\n", 2);
    start = static_cast<uint16_t>(i + 1);
  }
  if (n > start) dos_write(text + start, static_cast<uint16_t>(n - start));
}
