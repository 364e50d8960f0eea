// platform/hw.h on the virtual PC: every platform operation goes to the machine, and the front
// end acts at its end (front_end.h), never inside it.
#include "platform/hw.h"

#include "platform/ports.h"
#include "platform/sim/machine_hot_paths.h"

using sim::machine;

namespace {

// Carries out each hardware call of the program on the one shared virtual machine, then gives the
// front end its turn. The machine's method counts the operation, passes its virtual time and takes
// pending interrupts before it returns; only then does ended() serve the front end, if finished
// frames are waiting. The rectangle and glyph functions split their work into several such
// operations, so interrupts and the front end can come between the parts.
inline void ended() { machine().operation_ended(); }

// The argument is evaluated before the body runs, so the machine has finished the read and its
// result is already held when the front end acts.
template <class T>
inline T ended(T result) {
  machine().operation_ended();
  return result;
}

}  // namespace

void hw_out8(uint16_t port, uint8_t value) {
  machine().out8(port, value);
  ended();
}
void hw_out16(uint16_t port, uint16_t value) {
  machine().out16(port, value);
  ended();
}
uint8_t hw_in8(uint16_t port) { return ended(machine().in8(port)); }
// The block is one operation, even with n = 0. Interrupts may be taken after each byte, but the
// front end waits for the last.
void hw_out8_block(uint16_t port, const uint8_t* bytes, uint16_t n) {
  machine().out8_block(port, bytes, n);
  ended();
}
void hw_in8_block(uint16_t port, uint8_t* bytes, uint16_t n) {
  machine().in8_block(port, bytes, n);
  ended();
}

uint8_t hw_video_read8(uint16_t offset) { return ended(machine().video_read8(offset)); }
uint16_t hw_video_read16(uint16_t offset) { return ended(machine().video_read16(offset)); }
void hw_video_write8(uint16_t offset, uint8_t value) {
  machine().video_write8(offset, value);
  ended();
}
void hw_video_write16(uint16_t offset, uint16_t value) {
  machine().video_write16(offset, value);
  ended();
}
void hw_video_fill8(uint16_t offset, uint8_t value, uint16_t n) {
  machine().video_fill8(offset, value, n);
  ended();
}
void hw_video_fill16(uint16_t offset, uint16_t value, uint16_t n) {
  machine().video_fill16(offset, value, n);
  ended();
}
void hw_video_move8(uint16_t dst, uint16_t src, uint16_t n, bool backward) {
  machine().video_move8(dst, src, n, backward);
  ended();
}
void hw_video_write_block8(uint16_t offset, const uint8_t* src, uint16_t n) {
  machine().video_write_block8(offset, src, n);
  ended();
}
void hw_video_write_block16(uint16_t offset, const uint8_t* src, uint16_t nwords) {
  machine().video_write_block16(offset, src, nwords);
  ended();
}
void hw_video_write_masked8(uint16_t offset, const uint8_t* src, uint16_t n, bool backward) {
  machine().video_write_masked8(offset, src, n, backward);
  ended();
}
void hw_video_read_block8(uint8_t* dst, uint16_t offset, uint16_t n) {
  machine().video_read_block8(dst, offset, n);
  ended();
}
void hw_video_read_block16(uint8_t* dst, uint16_t offset, uint16_t nwords) {
  machine().video_read_block16(dst, offset, nwords);
  ended();
}
// A row is an operation of its own, as a loop of single-row operations would be: the front end
// may act between rows. The machine does together the rows that reach no device event.
void hw_video_write_rows16(uint16_t offset, const uint8_t* src, uint16_t nwords, uint16_t rows, uint16_t stride,
                           uint16_t line_stride) {
  // The machine does at least one row a call, so the loop ends. With rows = 5 and done = 3, two
  // rows remain, and src and offset move on by three strides.
  while (rows > 1) {
    const uint16_t done = machine().video_write_rows16(offset, src, nwords, rows, stride, line_stride);
    ended();
    rows = static_cast<uint16_t>(rows - done);
    // The cast makes the product unsigned 32-bit; two uint16_t values would be multiplied as int,
    // which 65535 * 65535 overflows.
    src += static_cast<uint32_t>(done) * stride;
    // Offsets wrap at 64K, so a line_stride of 0xFFB0 steps back 80 bytes: 0x0140 becomes 0x00F0.
    offset = static_cast<uint16_t>(offset + done * line_stride);
  }
  // A single row, given or left over, needs no batching. With rows = 0 no operation takes place.
  if (rows == 1) {
    machine().video_write_block16(offset, src, nwords);
    ended();
  }
}
void hw_video_read_rows16(uint8_t* dst, uint16_t offset, uint16_t nwords, uint16_t rows, uint16_t stride,
                          uint16_t line_stride) {
  while (rows > 1) {
    const uint16_t done = machine().video_read_rows16(dst, offset, nwords, rows, stride, line_stride);
    ended();
    rows = static_cast<uint16_t>(rows - done);
    dst += static_cast<uint32_t>(done) * stride;
    offset = static_cast<uint16_t>(offset + done * line_stride);
  }
  if (rows == 1) {
    machine().video_read_block16(dst, offset, nwords);
    ended();
  }
}
void hw_video_write_masked_rows8(uint16_t offset, const uint8_t* src, uint16_t n, uint16_t rows, uint16_t stride,
                                 uint16_t line_stride, bool backward) {
  while (rows > 1) {
    const uint16_t done = machine().video_write_masked_rows8(offset, src, n, rows, stride, line_stride, backward);
    ended();
    rows = static_cast<uint16_t>(rows - done);
    src += static_cast<uint32_t>(done) * stride;
    // The rows advance from first to last whatever backward says; it is only handed on to the
    // machine.
    offset = static_cast<uint16_t>(offset + done * line_stride);
  }
  if (rows == 1) {
    machine().video_write_masked8(offset, src, n, backward);
    ended();
  }
}
// Each row's word run and odd byte operations of their own, as the library's loop of them was.
void hw_video_fill_rows8(uint16_t offset, uint8_t value, uint16_t n, uint16_t rows, uint16_t line_stride) {
  // For n = 5 this gives two words, and the odd byte goes to offset + 4. For n = 1 only the byte
  // is stored.
  const uint16_t words = static_cast<uint16_t>(n >> 1);
  for (; rows != 0; --rows, offset = static_cast<uint16_t>(offset + line_stride)) {
    if (words != 0) hw_video_fill16(offset, static_cast<uint16_t>(value << 8 | value), words);
    if (n & 1) hw_video_write8(static_cast<uint16_t>(offset + n - 1), value);
  }
}
// Each Map Mask word and each store an operation of its own, as the library's loop of them was.
void hw_video_write_glyph_rows(uint16_t offset, const uint8_t* rows, uint8_t n, uint16_t line_stride, uint8_t shift,
                               uint8_t colour, const uint8_t* translation) {
  for (; n != 0; --n, ++rows, offset = static_cast<uint16_t>(offset + line_stride)) {
    uint8_t g = *rows;
    // Tested before translation, so entry 0 of the table is never used. The loop's step still
    // moves to the next line.
    if (g == 0) continue;
    if (translation != nullptr) g = translation[g];
    const uint16_t v = static_cast<uint16_t>(g << shift);  // at most 11 bits
    for (uint8_t k = 0; k < 3; ++k) {
      // Each nibble selects the planes of one byte address. g = 0xFF with shift 3 gives v = 0x7F8,
      // so the masks are 8, 0x0F and 7. The last mask used stays in the Map Mask register on
      // return.
      const uint8_t mask = static_cast<uint8_t>(v >> (4 * k) & 0x0F);
      if (mask == 0) continue;
      hw_out16(kSequencerIndex, index_data(kSeqMapMask, mask));
      hw_video_write8(static_cast<uint16_t>(offset + k), colour);
    }
  }
}

// The machine takes no interrupt at the end of this operation; a pending one waits until
// interrupts are enabled again.
void hw_disable_interrupts(void) {
  machine().disable_interrupts();
  ended();
}
void hw_enable_interrupts(void) {
  machine().enable_interrupts();
  ended();
}
// Moves the clock to the next device or display event, and by at least the pause floor, so polling
// loops make progress.
void hw_pause(void) {
  machine().pause();
  ended();
}
// The routine runs to its end inside this call, on the host's stack; neither stack argument is
// used.
void hw_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved_stack[2]) {
  machine().call_on_stack(routine, stack_top, saved_stack);
  ended();
}
void hw_chain_interrupt(hw_isr handler) {
  machine().chain_interrupt(handler);
  ended();
}

void hw_bios_set_mode(uint8_t mode) {
  machine().bios_set_mode(mode);
  ended();
}
const uint8_t* hw_bios_rom_font(uint8_t selector) { return ended(machine().bios_rom_font(selector)); }
hw_isr hw_get_interrupt_vector(uint8_t n) { return ended(machine().get_interrupt_vector(n)); }
void hw_set_interrupt_vector(uint8_t n, hw_isr handler) {
  machine().set_interrupt_vector(n, handler);
  ended();
}
bool hw_key_waiting(void) { return ended(machine().key_waiting()); }
// Does not return until a key arrives. The machine serves the front end during the wait, since it
// may supply that key.
uint16_t hw_bios_read_key(void) { return ended(machine().bios_read_key()); }
// The key stays in the buffer. When none waits, *key is left unchanged.
bool hw_bios_peek_key(uint16_t* key) { return ended(machine().bios_peek_key(key)); }
uint8_t hw_bios_shift_state(void) { return ended(machine().bios_shift_state()); }
uint32_t hw_bios_timer_ticks(void) { return ended(machine().bios_timer_ticks()); }
// Returns 0 with values untouched when there is no card or function is above 1. Function 0 sets
// only values[0]; function 1 sets all four.
uint16_t hw_bios_joystick(uint16_t function, uint16_t values[4]) { return ended(machine().bios_joystick(function, values)); }
void hw_mouse(HwMouseRegisters* registers) {
  machine().mouse_call(registers);
  ended();
}
// A null routine also clears the mask. Without a loaded driver the call changes nothing.
void hw_mouse_set_routine(uint16_t mask, hw_mouse_routine routine) {
  machine().mouse_set_routine(mask, routine);
  ended();
}
void hw_write_stdout(const char* text, uint16_t n) {
  machine().write_stdout(text, n);
  ended();
}
