// platform/hw.h in the 32-bit DOS form, the operations that are not inline (hw_inline.h has the
// ports, display memory and the interrupt flag): the rectangles of word rows and of masked rows,
// the busy-wait pause, the private stack, and the BIOS and DOS services, called in real mode
// through the extender (real_mode.h).
#include "platform/hw.h"

#include <string.h>

#include "platform/dos32/dos32.h"
#include "platform/dos32/interrupts.h"
#include "platform/dos32/real_mode.h"

// ---- Display memory: rectangles of word rows -------------------------------------------------
// Once per rectangle (a bitmap's plane block): each row a string move and the two skips, while
// the rows stay within the copies of display memory above VIDEO_WINDOW (a rectangle of a page
// wraps at most once); else row by row, each row's offset wrapped at 64 KB.

static bool rows_beyond_copies(uint16_t offset, uint16_t nwords, uint16_t rows, uint16_t line_stride) {
  return static_cast<uint32_t>(offset) + static_cast<uint32_t>(rows - 1) * line_stride + 2u * nwords > 0x20000u;
}

void hw_video_write_rows16(uint16_t offset, const uint8_t* src, uint16_t nwords, uint16_t rows, uint16_t stride,
                           uint16_t line_stride) {
  if (rows == 0 || nwords == 0) return;
  if (rows_beyond_copies(offset, nwords, rows, line_stride)) {
    for (; rows != 0; --rows, src += stride, offset = static_cast<uint16_t>(offset + line_stride))
      hw_video_write_block16(offset, src, nwords);
    return;
  }
  uint8_t* d = dos32_video(offset);
  const uint32_t src_skip = static_cast<uint32_t>(stride - 2 * nwords);
  const uint32_t line_skip = static_cast<uint32_t>(line_stride - 2 * nwords);
  uint32_t count = rows;
  asm volatile(
      "1:\n\t"
      "movl %[nwords], %%ecx\n\t"
      "rep movsw\n\t"
      "addl %[src_skip], %%esi\n\t"
      "addl %[line_skip], %%edi\n\t"
      "decl %[rows]\n\t"
      "jnz 1b"
      : "+D"(d), "+S"(src), [rows] "+rm"(count)
      : [nwords] "rm"(static_cast<uint32_t>(nwords)), [src_skip] "rm"(src_skip), [line_skip] "rm"(line_skip)
      : "ecx", "memory", "cc");
}

// Masked rows: per byte a load, a test, and a store only for a colour other than 0, each row as
// hw_video_write_masked8 stores it; within the copies of display memory the rows run as one
// loop with the two skips (a downward row's low end may reach the copy below the window), else
// row by row, each row's offset wrapped at 64 KB.
void hw_video_write_masked_rows8(uint16_t offset, const uint8_t* src, uint16_t n, uint16_t rows, uint16_t stride,
                                 uint16_t line_stride, bool backward) {
  if (rows == 0 || n == 0) return;  // LOOP would go round 2^32 times
  if (static_cast<uint32_t>(offset) + static_cast<uint32_t>(rows - 1) * line_stride + n > 0x20000u) {
    for (; rows != 0; --rows, src += stride, offset = static_cast<uint16_t>(offset + line_stride))
      hw_video_write_masked8(offset, src, n, backward);
    return;
  }
  uint8_t* d = dos32_video(offset);
  const uint32_t src_skip = static_cast<uint32_t>(stride - n);
  uint32_t count = rows;
  if (backward) {
    const uint32_t line_skip = static_cast<uint32_t>(line_stride + n);
    asm volatile(
        "1:\n\t"
        "movl %[n], %%ecx\n"
        "2:\n\t"
        "lodsb\n\t"
        "testb %%al, %%al\n\t"
        "jz 3f\n\t"
        "movb %%al, (%%edi)\n"
        "3:\n\t"
        "decl %%edi\n\t"
        "loop 2b\n\t"
        "addl %[src_skip], %%esi\n\t"
        "addl %[line_skip], %%edi\n\t"
        "decl %[rows]\n\t"
        "jnz 1b"
        : "+D"(d), "+S"(src), [rows] "+rm"(count)
        : [n] "rm"(static_cast<uint32_t>(n)), [src_skip] "rm"(src_skip), [line_skip] "rm"(line_skip)
        : "eax", "ecx", "memory", "cc");
    return;
  }
  const uint32_t line_skip = static_cast<uint32_t>(line_stride - n);
  asm volatile(
      "1:\n\t"
      "movl %[n], %%ecx\n"
      "2:\n\t"
      "lodsb\n\t"
      "testb %%al, %%al\n\t"
      "jz 3f\n\t"
      "stosb\n\t"
      "loop 2b\n\t"
      "jmp 4f\n"
      "3:\n\t"
      "incl %%edi\n\t"
      "loop 2b\n"
      "4:\n\t"
      "addl %[src_skip], %%esi\n\t"
      "addl %[line_skip], %%edi\n\t"
      "decl %[rows]\n\t"
      "jnz 1b"
      : "+D"(d), "+S"(src), [rows] "+rm"(count)
      : [n] "rm"(static_cast<uint32_t>(n)), [src_skip] "rm"(src_skip), [line_skip] "rm"(line_skip)
      : "eax", "ecx", "memory", "cc");
}

void hw_video_read_rows16(uint8_t* dst, uint16_t offset, uint16_t nwords, uint16_t rows, uint16_t stride,
                          uint16_t line_stride) {
  if (rows == 0 || nwords == 0) return;
  if (rows_beyond_copies(offset, nwords, rows, line_stride)) {
    for (; rows != 0; --rows, dst += stride, offset = static_cast<uint16_t>(offset + line_stride))
      hw_video_read_block16(dst, offset, nwords);
    return;
  }
  const uint8_t* s = dos32_video(offset);
  const uint32_t dst_skip = static_cast<uint32_t>(stride - 2 * nwords);
  const uint32_t line_skip = static_cast<uint32_t>(line_stride - 2 * nwords);
  uint32_t count = rows;
  asm volatile(
      "1:\n\t"
      "movl %[nwords], %%ecx\n\t"
      "rep movsw\n\t"
      "addl %[dst_skip], %%edi\n\t"
      "addl %[line_skip], %%esi\n\t"
      "decl %[rows]\n\t"
      "jnz 1b"
      : "+D"(dst), "+S"(s), [rows] "+rm"(count)
      : [nwords] "rm"(static_cast<uint32_t>(nwords)), [dst_skip] "rm"(dst_skip), [line_skip] "rm"(line_skip)
      : "ecx", "memory", "cc");
}

// ---- Processor ------------------------------------------------------------------------------

// With interrupts on, halt until the next one (the retrace timer's, at the latest a frame away):
// HLT is ring 0's, so the kernel halts for the program. With them off no interrupt could wake
// the processor: spin once instead.
void hw_pause(void) {
  uint32_t flags;
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
  if (flags & 0x200) {
    asm volatile("" : : : "memory");
    dos32_switch(OP_PAUSE);
  } else {
    asm volatile("rep; nop" : : : "memory");
  }
}

extern "C" void dos32_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved[2]);

void hw_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved_stack[2]) {
  dos32_call_on_stack(routine, stack_top, saved_stack);
}

void hw_chain_interrupt(hw_isr handler) { interrupt_request_chain(handler); }

// ---- BIOS -----------------------------------------------------------------------------------

void hw_bios_set_mode(uint8_t mode) {
  RealModeRegs r{};
  r.eax = mode;  // AH = 00h
  dos32_real_interrupt(0x10, r);
}

// INT 10h AX=1130h: ES:BP is the set in the video BIOS, which is mapped at its own address.
const uint8_t* hw_bios_rom_font(uint8_t selector) {
  if (selector != 0x02 && selector != 0x03) return nullptr;
  RealModeRegs r{};
  r.eax = 0x1130;
  r.ebx = static_cast<uint32_t>(selector) << 8;
  dos32_real_interrupt(0x10, r);
  return const_cast<const uint8_t*>(dos32_real_pointer(r.es, static_cast<uint16_t>(r.ebp)));
}

// One 32-bit load through page 0's alias (page 0 itself is not mapped), so that the BIOS's timer
// handler cannot change the count half way through it.
uint16_t hw_bios_joystick(uint16_t function, uint16_t values[4]) {
  RealModeRegs r{};
  r.eax = 0x8400;
  r.edx = function;
  r.flags = kCarryFlag;
  if (!dos32_real_interrupt(0x15, r)) return 0;
  values[0] = static_cast<uint16_t>(function == 0 ? (r.eax & 0xF0) : r.eax);
  if (function != 0) {
    values[1] = static_cast<uint16_t>(r.ebx);
    values[2] = static_cast<uint16_t>(r.ecx);
    values[3] = static_cast<uint16_t>(r.edx);
  }
  return 1;
}

uint32_t hw_bios_timer_ticks(void) {
  return *reinterpret_cast<volatile uint32_t*>(const_cast<uint8_t*>(dos32_real_pointer(0x40, 0x6C)));
}

// ---- DOS ------------------------------------------------------------------------------------

hw_isr hw_get_interrupt_vector(uint8_t n) { return interrupt_get_vector(n); }
void hw_set_interrupt_vector(uint8_t n, hw_isr handler) { interrupt_set_vector(n, handler); }

// DOS may find a Ctrl-C during this call and run the break handler, which the flag then shows.
bool hw_key_waiting(void) {
  RealModeRegs r{};
  r.eax = 0x0B00;
  dos32_real_interrupt(0x21, r);
  return static_cast<uint8_t>(r.eax) != 0 || dos32_take_break();
}

// INT 16h AH=01h: ZF clear and the keystroke in AX when one waits.
static bool bios_keystroke_waiting(uint16_t* key) {
  RealModeRegs r{};
  r.eax = 0x0100;
  dos32_real_interrupt(0x16, r);
  if (r.flags & kZeroFlag) return false;
  *key = static_cast<uint16_t>(r.eax);
  return true;
}

// A Ctrl-C or Ctrl-Break that DOS or the BIOS took out of the buffer for the break handler waits
// behind the buffered keystrokes as the Ctrl-C keystroke 2E03h, until it is read, as in the tiny
// model: a program that polls with a peek ends as one that waits for a key does.
constexpr uint16_t kBreakKeystroke = 0x2E03;

bool hw_bios_peek_key(uint16_t* key) {
  if (bios_keystroke_waiting(key)) return true;
  if (!dos32_take_break()) return false;
  *key = kBreakKeystroke;
  return true;
}

// INT 16h AH=00h once a keystroke waits; the break's keystroke once the buffer is empty.
uint16_t hw_bios_read_key(void) {
  uint16_t key;
  while (!bios_keystroke_waiting(&key)) {
    if (dos32_take_break()) {
      dos_break_requested = 0;
      return kBreakKeystroke;
    }
    hw_pause();
  }
  RealModeRegs r{};
  r.eax = 0x0000;
  dos32_real_interrupt(0x16, r);
  return static_cast<uint16_t>(r.eax);
}

uint8_t hw_bios_shift_state(void) {
  RealModeRegs r{};
  r.eax = 0x0200;
  dos32_real_interrupt(0x16, r);
  return static_cast<uint8_t>(r.eax);
}

// After what the program's streams hold (libc_flush_output), so that the output keeps its order.
void hw_write_stdout(const char* text, uint16_t n) {
  if (libc_flush_output) libc_flush_output();
  dos_write_text(1, text, n);
}
