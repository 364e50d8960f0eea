// The platform operations: the only way the library and the demo reach the PC.
// Ports and the display-memory window at segment A000h (offsets wrap at 16 bits, as the segment
// does), the interrupt flag and vectors, and the few BIOS and DOS services the system calls.
#pragma once

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// An interrupt routine, as the vector table holds it.
typedef void (*hw_isr)(void);

// --- Ports -------------------------------------------------------------------------------------
void hw_out8(uint16_t port, uint8_t value);                            // one byte to one port
void hw_out16(uint16_t port, uint16_t value);                          // low byte to port, high byte to port + 1
uint8_t hw_in8(uint16_t port);                                         // one byte from one port (3DAh also resets the attribute flip-flop)
void hw_out8_block(uint16_t port, const uint8_t* bytes, uint16_t n);   // n bytes to one port, in order
void hw_in8_block(uint16_t port, uint8_t* bytes, uint16_t n);          // n bytes from one port, in order

// --- Display memory, the 64 KB window at A000h ---------------------------------------------------
uint8_t hw_video_read8(uint16_t offset);                               // byte read (loads the four latches)
uint16_t hw_video_read16(uint16_t offset);                             // word read: offset, then offset + 1
void hw_video_write8(uint16_t offset, uint8_t value);                  // byte write through the write pipeline
void hw_video_write16(uint16_t offset, uint16_t value);                // word write: low byte at offset, high at offset + 1
void hw_video_fill8(uint16_t offset, uint8_t value, uint16_t n);       // repeated byte store, n bytes upward
void hw_video_fill16(uint16_t offset, uint16_t value, uint16_t n);     // repeated word store, n words upward
void hw_video_move8(uint16_t dst, uint16_t src, uint16_t n, bool backward); // repeated byte move inside the window; backward walks down
void hw_video_write_block8(uint16_t offset, const uint8_t* src, uint16_t n);        // n bytes from ordinary memory, upward
void hw_video_write_block16(uint16_t offset, const uint8_t* src, uint16_t nwords);  // nwords words from ordinary memory, upward
// n bytes from ordinary memory, upward from src, but those that are 0: the display keeps its
// byte there. Stored at offset upward, or downward from it when backward.
void hw_video_write_masked8(uint16_t offset, const uint8_t* src, uint16_t n, bool backward);
void hw_video_read_block8(uint8_t* dst, uint16_t offset, uint16_t n);               // n bytes into ordinary memory, upward
void hw_video_read_block16(uint8_t* dst, uint16_t offset, uint16_t nwords);         // nwords words into ordinary memory, upward
// A rectangle's rows as word runs: rows times nwords words, each run line_stride bytes further
// on in the window (wrapping at 64 KB) and stride bytes further on in ordinary memory; the same
// stores and loads, in the same order, as one block16 call per row.
void hw_video_write_rows16(uint16_t offset, const uint8_t* src, uint16_t nwords, uint16_t rows, uint16_t stride,
                           uint16_t line_stride);
void hw_video_read_rows16(uint8_t* dst, uint16_t offset, uint16_t nwords, uint16_t rows, uint16_t stride,
                          uint16_t line_stride);
// A rectangle's masked rows: rows times n bytes from ordinary memory, each row stride bytes
// further on there and line_stride bytes further on in the window (wrapping at 64 KB), stored
// as hw_video_write_masked8 stores a row (upward from its first offset, or downward when
// backward); the same stores, in the same order, as one masked8 call per row.
void hw_video_write_masked_rows8(uint16_t offset, const uint8_t* src, uint16_t n, uint16_t rows, uint16_t stride,
                                 uint16_t line_stride, bool backward);
// Rows of n bytes of value, the first at offset and each further one line_stride bytes on in the
// window (wrapping at 64 KB): per row n / 2 word stores from its first byte (when there are
// any) and, for an odd n, a byte store at its last; the same stores, in the same order, as one
// hw_video_fill16 and one hw_video_write8 per row.
void hw_video_fill_rows8(uint16_t offset, uint8_t value, uint16_t n, uint16_t rows, uint16_t line_stride);
// The rows of an 8-dot glyph: n row bytes from ordinary memory, the first at offset and each
// further one line_stride bytes on in the window (wrapping at 64 KB). A row byte that is 0 is
// skipped; any other is turned by translation (256 entries) when it is not null, shifted left by
// shift (0 to 3) and spans three columns: each column with a dot set gets its Map Mask word
// (3C4h, index 2) and one store of colour. Those port writes and stores, in that order.
void hw_video_write_glyph_rows(uint16_t offset, const uint8_t* rows, uint8_t n, uint16_t line_stride, uint8_t shift,
                               uint8_t colour, const uint8_t* translation);

// --- Processor -----------------------------------------------------------------------------------
void hw_disable_interrupts(void);                                      // mask maskable interrupts (CLI)
void hw_enable_interrupts(void);                                       // unmask them (STI)
void hw_pause(void);                                                   // inside a busy wait: let the machine reach its next event
void hw_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved_stack[2]); // call routine on a private stack; saved_stack keeps SS, SP
void hw_chain_interrupt(hw_isr handler);                               // end this interrupt by a far jump to handler, interrupts on; it owns the EOI

// --- BIOS and DOS --------------------------------------------------------------------------------
void hw_bios_set_mode(uint8_t mode);                                   // INT 10h AH=00h (modes 13h and 03h)
const uint8_t* hw_bios_rom_font(uint8_t selector);                     // INT 10h AX=1130h: BH=03h 8 x 8 font, BH=02h 8 x 14 font
hw_isr hw_get_interrupt_vector(uint8_t n);                             // INT 21h AH=35h
void hw_set_interrupt_vector(uint8_t n, hw_isr handler);               // INT 21h AH=25h
bool hw_key_waiting(void);                                             // INT 21h AH=0Bh: a keystroke waits (it is not read)
uint16_t hw_bios_read_key(void);                                       // INT 16h AH=00h: waits for a keystroke and takes it: scan code << 8 | character
bool hw_bios_peek_key(uint16_t* key);                                  // INT 16h AH=01h: true, and the keystroke in *key, when one waits (it stays)
uint8_t hw_bios_shift_state(void);                                     // INT 16h AH=02h: the shift flags (0040:0017)
// INT 15h AH=84h, the BIOS's joystick service: function 0 puts the buttons in values[0] (AL:
// bits 4-7 as the port has them, 0 held), function 1 the axes' counts in values[0] to [3] (AX,
// BX: the first stick's x, y; CX, DX: the second's). 0 when the BIOS offers none (carry set).
uint16_t hw_bios_joystick(uint16_t function, uint16_t values[4]);
uint32_t hw_bios_timer_ticks(void);                                    // the BIOS's timer ticks since midnight (0040:006Ch), read in one access
void hw_write_stdout(const char* text, uint16_t n);                    // INT 21h AH=40h on handle 1

// --- The mouse driver (INT 33h) ------------------------------------------------------------------
// The registers of a call to the mouse driver, and those it gives an event routine.
typedef struct HwMouseRegisters {
  uint16_t ax, bx, cx, dx, si, di;
} HwMouseRegisters;
// A program's routine for the driver's events (INT 33h AX=000Ch), called from the driver's own
// interrupt with interrupts disabled: AX what happened (bit 0 a motion, bits 1 and 2 the left
// button pressed and released, 3 and 4 the right, 5 and 6 the middle), BX the buttons held, CX
// and DX the position, SI and DI the motion in mickeys.
typedef void (*hw_mouse_routine)(const HwMouseRegisters* event);
void hw_mouse(HwMouseRegisters* registers);                          // INT 33h: AX to DI in, the driver's results back in them
void hw_mouse_set_routine(uint16_t mask, hw_mouse_routine routine);  // INT 33h AX=000Ch: the events of `mask` to `routine` (0 or null: none)

#ifdef __cplusplus
}
#endif
