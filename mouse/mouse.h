// The mouse, through the mouse driver's services (INT 33h): its position in the mode's pixels,
// its buttons, the presses and releases in the order they came, and a cursor the library draws
// itself (the driver's cannot draw in the unchained modes) as a masked planar bitmap on the page
// that is shown, with what it covers kept and put back, so that it neither flickers nor leaves
// a trail under double or triple buffering.
#pragma once

#include <stdint.h>

#include "draw/draw.h"
#include "platform/hw.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  MX_MOUSE_LEFT = 1,      // buttons, as bits
  MX_MOUSE_RIGHT = 2,
  MX_MOUSE_MIDDLE = 4,
  MX_MOUSE_PRESSED = 1,   // what an event is
  MX_MOUSE_RELEASED = 2,
  MX_MOUSE_QUEUE = 32,    // events kept until taken; more are counted and lost
};

// A press or a release: which button, and where the mouse was then, in screen pixels.
typedef struct MouseEvent {
  uint8_t what;    // MX_MOUSE_PRESSED or MX_MOUSE_RELEASED
  uint8_t button;  // MX_MOUSE_LEFT, MX_MOUSE_RIGHT or MX_MOUSE_MIDDLE
  int16_t x, y;
} MouseEvent;

// Where the cursor was drawn on one page, and what it covered there.
typedef struct MouseCursorSave {
  uint16_t page;    // the page it was drawn on
  uint8_t drawn;    // 1 while the cursor is on that page, its pixels below in `under`
  int16_t x, y;     // the top-left pixel of what was kept (x a multiple of 4)
  PlanarBitmap* under;
} MouseCursorSave;

typedef struct MouseState {
  uint8_t installed;          // 1 while the library's event routine is the driver's
  uint8_t buttons_count;      // as the driver says (2 or 3)
  volatile int16_t x, y;      // the position: 0 .. width - 1, 0 .. height - 1 of the screen
  volatile uint8_t buttons;   // MX_MOUSE_LEFT | ... held now
  volatile uint16_t moves;    // motion events counted, modulo 65,536
  int16_t width, height;      // the range, the screen's pixels at installation
  MouseEvent queue[MX_MOUSE_QUEUE];
  volatile uint8_t head;      // the next event to take
  volatile uint8_t tail;      // where the routine puts the next event
  volatile uint16_t lost;     // events that found the queue full
  // The cursor.
  const PlanarBitmap* cursor; // null: none
  int16_t hot_x, hot_y;       // the cursor's pixel that is the mouse's position
  uint8_t shown;              // 1: drawn on the pages shown
  MouseCursorSave saves[3];   // by page number
  uint8_t* storage;           // the caller's room for what the cursor covers
  uint16_t storage_bytes;
} MouseState;
extern MouseState mouse_state;

// Finds the mouse driver (INT 33h AX=0000h) and takes its events: 1 when there is a mouse, 0
// when there is none (no driver: the program goes on without). The range is set to the screen
// of the mode in force (its visible width and height in pixels, whatever the logical width) and
// the mouse put in its middle. Set the mode first; install again after a mode set to another size.
// A second call while installed changes nothing.
uint16_t mx_mouse_install(void);
// Gives the driver's events back; the cursor is taken off the pages it is on. Nothing when not
// installed. On DOS the program's exit takes the routine from the driver anyway.
void mx_mouse_remove(void);
// Takes the oldest press or release into *event: 1, or 0 when none waits. Only a read of the
// queue: on the virtual PC, where time passes only in platform operations, a loop waiting on it
// (or on the position) calls hw_pause() too, or it never sees the mouse's interrupt.
uint16_t mx_mouse_event(MouseEvent* event);
// Puts the mouse at (x, y) of the screen (kept inside it).
void mx_mouse_move_to(int16_t x, int16_t y);

// The cursor: a masked planar bitmap (colour 0 transparent, the caller's, kept valid while it is
// used), drawn with its pixel (hot_x, hot_y) at the mouse's position, clipped to the screen.
// `storage` is the caller's room for what it covers on each of the three pages, at least
// mx_mouse_cursor_bytes(cursor) bytes. With double or triple buffering it is drawn on each page
// as mx_page_flip (and mx_present) shows it, and taken off, what it covered put back, as the
// page comes back to be drawn on (with double buffering once the flip is applied), so the
// program never draws over it nor sees it in its pages. Without buffering, mx_mouse_draw moves
// it. Null takes the cursor off the pages and draws none.
void mx_mouse_cursor(const PlanarBitmap* cursor, int16_t hot_x, int16_t hot_y, uint8_t* storage, uint16_t storage_bytes);
// The bytes of storage a cursor needs: three pages of what it covers, a column wider than it.
uint16_t mx_mouse_cursor_bytes(const PlanarBitmap* cursor);
// Shows (1) or hides (0) the cursor: from the next flip with buffering, at once without.
void mx_mouse_show(uint16_t on);
// Without buffering: takes the cursor off the page and draws it at the mouse's position now
// (call it once a frame, and take it off with mx_mouse_show(0) before drawing under it). With
// buffering it does nothing: the flips move it.
void mx_mouse_draw(void);
// The driver's event routine while installed. Not called by programs.
void mouse_event_routine(const HwMouseRegisters* event);

#ifdef __cplusplus
}
#endif
