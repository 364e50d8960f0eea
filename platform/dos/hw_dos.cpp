// platform/hw.h on a real PC, the operations that are not inline (hw_inline.h has the ports,
// display memory and the interrupt flag): the rectangles of word rows, the busy-wait pause, the
// private stack, chaining, and the BIOS and DOS services by software interrupt.
//
// The compiler assumes DS = ES = SS; every sequence here that changes ES or DS restores it before
// the compiler's code runs again.
#include "platform/hw.h"

#include "platform/dos/dos.h"
#include "platform/dos/interrupt_entry.h"
#include "platform/libc/dos_services.h"

// The ports and display memory are inline (hw_inline.h) but for these slow paths.

// ---- Display memory: word runs across the end of the segment ---------------------------------

// Words below the end of the segment, from an odd offset: the one at FFFFh would straddle it.
static uint16_t words_before_straddle(uint16_t offset, uint16_t nwords) {
  uint16_t whole = static_cast<uint16_t>((0xFFFFu - offset) / 2);
  return nwords < whole ? nwords : whole;
}

void dos_video_fill16_straddling(uint16_t offset, uint16_t value, uint16_t nwords) {
  uint16_t first = words_before_straddle(offset, nwords);
  hw_video_fill16(offset, value, first);
  hw_video_write16(0xFFFF, value);
  hw_video_fill16(1, value, static_cast<uint16_t>(nwords - first - 1));
}

void dos_video_write_block16_straddling(uint16_t offset, const uint8_t* src, uint16_t nwords) {
  uint16_t first = words_before_straddle(offset, nwords);
  hw_video_write_block16(offset, src, first);
  src += 2u * first;
  hw_video_write16(0xFFFF, static_cast<uint16_t>(src[0] | src[1] << 8));
  hw_video_write_block16(1, src + 2, static_cast<uint16_t>(nwords - first - 1));
}

void dos_video_read_block16_straddling(uint8_t* dst, uint16_t offset, uint16_t nwords) {
  uint16_t first = words_before_straddle(offset, nwords);
  hw_video_read_block16(dst, offset, first);
  dst += 2u * first;
  uint16_t w = hw_video_read16(0xFFFF);
  dst[0] = static_cast<uint8_t>(w);
  dst[1] = static_cast<uint8_t>(w >> 8);
  hw_video_read_block16(dst + 2, 1, static_cast<uint16_t>(nwords - first - 1));
}

// ---- Display memory: rectangles of word rows -------------------------------------------------
// Called once per rectangle (a bitmap's plane block), so out of line: the segment switch and
// the counts are set up once, and each row is a string move and the two skips. When some row
// might meet the end of the segment at an odd offset, the rows go one by one.

static bool rows_may_straddle(uint16_t offset, uint16_t nwords, uint16_t rows, uint16_t line_stride) {
  return ((offset | line_stride) & 1) != 0 &&
         static_cast<uint32_t>(offset) + static_cast<uint32_t>(rows - 1) * line_stride + 2u * nwords > 0x10000u;
}

void hw_video_write_rows16(uint16_t offset, const uint8_t* src, uint16_t nwords, uint16_t rows, uint16_t stride,
                           uint16_t line_stride) {
  if (rows == 0 || nwords == 0) return;  // the row loop would go round 65,536 times
  if (rows_may_straddle(offset, nwords, rows, line_stride)) {
    for (; rows != 0; --rows, src += stride, offset = static_cast<uint16_t>(offset + line_stride))
      hw_video_write_block16(offset, src, nwords);
    return;
  }
  const uint16_t src_skip = static_cast<uint16_t>(stride - 2 * nwords);
  const uint16_t line_skip = static_cast<uint16_t>(line_stride - 2 * nwords);
  // ES through CX rather than the stack: an operand may be addressed from SP.
  asm volatile(
      "movw %%fs, %%cx\n\t"
      "movw %%cx, %%es\n"
      "1:\n\t"
      "movw %[nwords], %%cx\n\t"
      "rep movsw (%%si), %%es:(%%di)\n\t"
      "addw %[src_skip], %%si\n\t"
      "addw %[line_skip], %%di\n\t"
      "decw %[rows]\n\t"
      "jnz 1b\n\t"
      "movw %%ds, %%cx\n\t"
      "movw %%cx, %%es"
      : "+D"(offset), "+S"(src), [rows] "+rm"(rows)
      : [nwords] "rm"(nwords), [src_skip] "rm"(src_skip), [line_skip] "rm"(line_skip)
      : "ecx", "memory");
}

void hw_video_read_rows16(uint8_t* dst, uint16_t offset, uint16_t nwords, uint16_t rows, uint16_t stride,
                          uint16_t line_stride) {
  if (rows == 0 || nwords == 0) return;
  if (rows_may_straddle(offset, nwords, rows, line_stride)) {
    for (; rows != 0; --rows, dst += stride, offset = static_cast<uint16_t>(offset + line_stride))
      hw_video_read_block16(dst, offset, nwords);
    return;
  }
  const uint16_t dst_skip = static_cast<uint16_t>(stride - 2 * nwords);
  const uint16_t line_skip = static_cast<uint16_t>(line_stride - 2 * nwords);
  asm volatile(
      "1:\n\t"
      "movw %[nwords], %%cx\n\t"
      "rep movsw %%fs:(%%si), %%es:(%%di)\n\t"
      "addw %[dst_skip], %%di\n\t"
      "addw %[line_skip], %%si\n\t"
      "decw %[rows]\n\t"
      "jnz 1b"
      : "+D"(dst), "+S"(offset), [rows] "+rm"(rows)
      : [nwords] "rm"(nwords), [dst_skip] "rm"(dst_skip), [line_skip] "rm"(line_skip)
      : "ecx", "memory");
}

// Masked rows: per byte lodsb, test, and a store only for a colour other than 0; ES is pointed
// at display memory once for the rectangle (upward), or the store goes through FS (downward).
void hw_video_write_masked_rows8(uint16_t offset, const uint8_t* src, uint16_t n, uint16_t rows, uint16_t stride,
                                 uint16_t line_stride, bool backward) {
  if (rows == 0 || n == 0) return;  // LOOP would go round 65,536 times
  if (backward) {
    const uint16_t src_skip = static_cast<uint16_t>(stride - n);
    const uint16_t line_skip = static_cast<uint16_t>(line_stride + n);
    asm volatile(
        "1:\n\t"
        "movw %[n], %%cx\n"
        "2:\n\t"
        "lodsb (%%si), %%al\n\t"
        "testb %%al, %%al\n\t"
        "jz 3f\n\t"
        "movb %%al, %%fs:(%%di)\n"
        "3:\n\t"
        "decw %%di\n\t"
        "loop 2b\n\t"
        "addw %[src_skip], %%si\n\t"
        "addw %[line_skip], %%di\n\t"
        "decw %[rows]\n\t"
        "jnz 1b"
        : "+D"(offset), "+S"(src), [rows] "+rm"(rows)
        : [n] "rm"(n), [src_skip] "rm"(src_skip), [line_skip] "rm"(line_skip)
        : "eax", "ecx", "memory");
    return;
  }
  const uint16_t src_skip = static_cast<uint16_t>(stride - n);
  const uint16_t line_skip = static_cast<uint16_t>(line_stride - n);
  asm volatile(
      "movw %%fs, %%cx\n\t"
      "movw %%cx, %%es\n"
      "1:\n\t"
      "movw %[n], %%cx\n"
      "2:\n\t"
      "lodsb (%%si), %%al\n\t"
      "testb %%al, %%al\n\t"
      "jz 3f\n\t"
      "stosb %%al, %%es:(%%di)\n\t"
      "loop 2b\n\t"
      "jmp 4f\n"
      "3:\n\t"
      "incw %%di\n\t"
      "loop 2b\n"
      "4:\n\t"
      "addw %[src_skip], %%si\n\t"
      "addw %[line_skip], %%di\n\t"
      "decw %[rows]\n\t"
      "jnz 1b\n\t"
      "movw %%ds, %%cx\n\t"
      "movw %%cx, %%es"
      : "+D"(offset), "+S"(src), [rows] "+rm"(rows)
      : [n] "rm"(n), [src_skip] "rm"(src_skip), [line_skip] "rm"(line_skip)
      : "eax", "ecx", "memory");
}

// ---- Processor ------------------------------------------------------------------------------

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
    dos_copy_from_far(buffer, bios_font_address(selector), size);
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
static bool bios_keystroke_waiting(uint16_t* key) {
  uint32_t ax = 0x0100;
  uint8_t none;
  asm volatile("int $0x16\n\tsetz %1" : "+a"(ax), "=q"(none) : : "memory", "cc");
  if (none) return false;
  *key = static_cast<uint16_t>(ax);
  return true;
}

// A Ctrl-C or Ctrl-Break that DOS or the BIOS took out of the buffer for the break handler waits
// behind the buffered keystrokes as the Ctrl-C keystroke 2E03h, until it is read: a program that
// polls with a peek ends as one that waits for a key does.
constexpr uint16_t kBreakKeystroke = 0x2E03;

bool hw_bios_peek_key(uint16_t* key) {
  if (bios_keystroke_waiting(key)) return true;
  if (!dos_break_requested) return false;
  *key = kBreakKeystroke;
  return true;
}

// INT 16h AH=00h, once a keystroke waits; the break's keystroke once the buffer is empty, so that
// a program told by hw_key_waiting that a key waits is not left waiting for it for ever.
uint16_t hw_bios_read_key(void) {
  uint16_t key;
  while (!bios_keystroke_waiting(&key)) {
    if (dos_break_requested) {
      dos_break_requested = 0;
      return kBreakKeystroke;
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

// ---- The mouse driver -------------------------------------------------------------------------

namespace {

bool mouse_driver_there(void) {
  // No driver and DOS's table empty there: an INT 33h would jump to 0000:0000.
  FarAddress v = dos_get_far_vector(0x33);
  return v.segment != 0 || v.offset != 0;
}

// INT 33h with the six registers; BP, ES and FS kept, as drivers need not keep them.
void mouse_call(HwMouseRegisters* r) {
  uint32_t ax = r->ax, bx = r->bx, cx = r->cx, dx = r->dx, si = r->si, di = r->di;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "int $0x33\n\t"
      "popw %%fs\n\t"
      "popw %%es\n\t"
      "popl %%ebp\n\t"
      "cld"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si), "+D"(di)
      :
      : "memory", "cc");
  r->ax = static_cast<uint16_t>(ax);
  r->bx = static_cast<uint16_t>(bx);
  r->cx = static_cast<uint16_t>(cx);
  r->dx = static_cast<uint16_t>(dx);
  r->si = static_cast<uint16_t>(si);
  r->di = static_cast<uint16_t>(di);
}

// AX=000Ch with ES:DX the far routine: the program's entry for it.
void set_driver_routine(uint16_t mask) {
  FarAddress entry = dos_far_address(dos_mouse_entry);
  uint32_t ax = 0x000C, cx = mask, dx = entry.offset, seg = entry.segment;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "movw %w3, %%es\n\t"
      "int $0x33\n\t"
      "popw %%fs\n\t"
      "popw %%es\n\t"
      "popl %%ebp\n\t"
      "cld"
      : "+a"(ax), "+c"(cx), "+d"(dx)
      : "r"(seg)
      : "ebx", "esi", "edi", "memory", "cc");
}

void mouse_exit(void) { set_driver_routine(0); }

}  // namespace

void hw_mouse(HwMouseRegisters* r) {
  if (!mouse_driver_there()) return;  // the registers come back as they went: AX=0, no mouse
  mouse_call(r);
}

void hw_mouse_set_routine(uint16_t mask, hw_mouse_routine routine) {
  if (!mouse_driver_there()) return;
  if (routine == nullptr) mask = 0;
  dos_mouse_routine = routine;
  set_driver_routine(mask);
  dos_mouse_exit = routine != nullptr ? mouse_exit : nullptr;
}

uint16_t hw_bios_joystick(uint16_t function, uint16_t values[4]) {
  uint32_t ax = 0x8400, bx = 0, cx = 0, dx = function;
  uint8_t carry;
  asm volatile("stc\n\tint $0x15\n\tsetc %4" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=qm"(carry) : : "memory", "cc");
  if (carry) return 0;
  values[0] = static_cast<uint16_t>(function == 0 ? (ax & 0xF0) : ax);
  if (function != 0) {
    values[1] = static_cast<uint16_t>(bx);
    values[2] = static_cast<uint16_t>(cx);
    values[3] = static_cast<uint16_t>(dx);
  }
  return 1;
}

// One 32-bit load, so that the BIOS's timer handler cannot change the count half way through it.
uint32_t hw_bios_timer_ticks(void) {
  uint32_t ticks;
  asm volatile(
      "pushw %%es\n\t"
      "pushw $0x40\n\t"
      "popw %%es\n\t"
      "movl %%es:0x6C, %0\n\t"
      "popw %%es"
      : "=r"(ticks)
      :
      : "memory");
  return ticks;
}

void dos_write_text(uint16_t handle, const char* text, uint32_t n) {
  for (; n != 0; --n, ++text) {
    if (*text == '\n') dos_write(handle, "\r", 1);
    dos_write(handle, text, 1);
  }
}

// After what the program's streams hold (libc_flush_output), so that the output keeps its order.
void hw_write_stdout(const char* text, uint16_t n) {
  if (libc_flush_output) libc_flush_output();
  dos_write_text(1, text, n);
}
