// The cursor over buffered pages. At each flip the display calls page_flip_hook twice: before,
// with the page about to be shown and the pan it will be shown at, and the cursor is drawn
// there, what it covers kept first; after, with the page given back to be drawn on, and the
// cursor is taken off it, what it covered put back. So the cursor is on every page while it is
// shown and on none while the program draws, and it moves with each flip, never half drawn on
// the screen. What it covers is kept in whole columns, clipped to the screen the page is shown at.
#include "display/display.h"
#include "display/display_state.h"
#include "draw/draw.h"
#include "mouse/mouse.h"
#include "mouse/mouse_cursor.h"
#include "platform/hw.h"
#include "vsync/vsync.h"

namespace {

bool buffered(void) { return display_state.double_buffer_on || display_state.triple_buffer_on; }

// The number of the page at `page` (0 to 2), as the frames of the game layer number them.
uint16_t page_number(uint16_t page) {
  const DisplayState& d = display_state;
  if (page == d.page1_offset && (d.double_buffer_on || d.triple_buffer_on)) return 1;
  if (page == d.page2_offset && d.triple_buffer_on) return 2;
  return 0;
}

uint16_t save_bytes(const PlanarBitmap* c) { return static_cast<uint16_t>(2 + 4 * (c->width + 1) * c->height); }

// Puts back what the cursor covered on the page of `save`.
void take_off(MouseCursorSave& s) {
  if (!s.drawn) return;
  s.drawn = 0;
  mx_put_bitmap(static_cast<uint16_t>(s.x), static_cast<uint16_t>(s.y), s.page, s.under);
}

// Draws the cursor on `page`, shown panned to (view_x, view_y), what it covers kept in `s`.
void draw_on(MouseCursorSave& s, uint16_t page, int16_t view_x, int16_t view_y) {
  MouseState& m = mouse_state;
  DisplayState& d = display_state;
  const PlanarBitmap* c = m.cursor;
  if (c == nullptr || !m.shown || !m.installed) return;
  // The screen, on the page: whole columns, inside the logical screen.
  const int16_t screen_c0 = static_cast<int16_t>(view_x >> 2);
  int16_t screen_c1 = static_cast<int16_t>((view_x + d.phys_width + 3) >> 2);
  if (screen_c1 > static_cast<int16_t>(d.bytes_per_line)) screen_c1 = static_cast<int16_t>(d.bytes_per_line);
  const int16_t screen_y0 = view_y;
  int16_t screen_y1 = static_cast<int16_t>(view_y + d.phys_height - d.split_rows);
  if (screen_y1 > d.max_height) screen_y1 = d.max_height;
  // The cursor's pixels, and the columns and rows of them on the screen.
  const int16_t x = static_cast<int16_t>(view_x + m.x - m.hot_x), y = static_cast<int16_t>(view_y + m.y - m.hot_y);
  int16_t c0 = static_cast<int16_t>(x >= 0 ? x >> 2 : -((3 - x) >> 2));
  int16_t c1 = static_cast<int16_t>((x + 4 * c->width + 3) >> 2);
  int16_t y0 = y, y1 = static_cast<int16_t>(y + c->height);
  if (c0 < screen_c0) c0 = screen_c0;
  if (c1 > screen_c1) c1 = screen_c1;
  if (y0 < screen_y0) y0 = screen_y0;
  if (y1 > screen_y1) y1 = screen_y1;
  if (c1 <= c0 || y1 <= y0) return;
  s.page = page;
  s.x = static_cast<int16_t>(4 * c0);
  s.y = y0;
  mx_get_bitmap(static_cast<uint16_t>(s.x), static_cast<uint16_t>(y0), static_cast<uint16_t>(c1 - c0),
                static_cast<uint16_t>(y1 - y0), page, s.under);
  s.drawn = 1;
  // Drawn clipped to those columns and rows: the program's clipping rectangle for a moment.
  const int16_t left = d.clip_left, right = d.clip_right, top = d.clip_top, bottom = d.clip_bottom;
  d.clip_left = c0;
  d.clip_right = static_cast<int16_t>(c1 - 1);
  d.clip_top = y0;
  d.clip_bottom = static_cast<int16_t>(y1 - 1);
  mx_put_masked_bitmap_clip_xy(x, y, page, c);
  d.clip_left = left;
  d.clip_right = right;
  d.clip_top = top;
  d.clip_bottom = bottom;
}

// page_flip_hook.
void cursor_at_flip(uint16_t phase, uint16_t page, uint16_t view_x, uint16_t view_y) {
  if (!buffered()) return;
  MouseState& m = mouse_state;
  MouseCursorSave& s = m.saves[page_number(page)];
  if (phase == kFlipShowing) {
    take_off(s);  // drawn there before, and never taken off: the program redrew the page itself
    draw_on(s, page, static_cast<int16_t>(view_x), static_cast<int16_t>(view_y));
    return;
  }
  // The page given back: with double buffering it is on the screen until the flip is applied.
  if (display_state.double_buffer_on) {
    while (vsync_installed == 1 && vsync_requests.flip_pending != 0) hw_pause();
  }
  take_off(s);
}

}  // namespace

void mouse_cursor_take_off_all(void) {
  for (MouseCursorSave& s : mouse_state.saves) take_off(s);
}

uint16_t mx_mouse_cursor_bytes(const PlanarBitmap* cursor) {
  return cursor == nullptr ? 0 : static_cast<uint16_t>(3 * save_bytes(cursor));
}

void mx_mouse_cursor(const PlanarBitmap* cursor, int16_t hot_x, int16_t hot_y, uint8_t* storage, uint16_t storage_bytes) {
  MouseState& m = mouse_state;
  mouse_cursor_take_off_all();
  if (cursor != nullptr && (storage == nullptr || storage_bytes < mx_mouse_cursor_bytes(cursor))) cursor = nullptr;  // no room: none
  m.cursor = cursor;
  m.hot_x = hot_x;
  m.hot_y = hot_y;
  m.storage = storage;
  m.storage_bytes = storage_bytes;
  for (int i = 0; i < 3; ++i) {
    m.saves[i].drawn = 0;
    m.saves[i].under = cursor ? reinterpret_cast<PlanarBitmap*>(storage + i * save_bytes(cursor)) : nullptr;
  }
  page_flip_hook = cursor ? cursor_at_flip : nullptr;
}

void mx_mouse_show(uint16_t on) {
  MouseState& m = mouse_state;
  m.shown = on ? 1 : 0;
  if (buffered()) return;
  take_off(m.saves[0]);
  if (m.shown) draw_on(m.saves[0], display_state.page_base, static_cast<int16_t>(display_state.view_x), static_cast<int16_t>(display_state.view_y));
}

void mx_mouse_draw(void) {
  if (buffered() || !mouse_state.shown) return;
  take_off(mouse_state.saves[0]);
  draw_on(mouse_state.saves[0], display_state.page_base, static_cast<int16_t>(display_state.view_x),
          static_cast<int16_t>(display_state.view_y));
}
