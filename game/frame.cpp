#include "display/display.h"
#include "display/display_state.h"
#include "game/game.h"
#include "platform/hw.h"
#include "vsync/vsync.h"

// The frame count and, per page, the frame it last showed. The pages are those of the layout in
// force; a new layout (a mode set, buffering, a split screen moving page_base) starts the count
// again, found by comparing the layout with the one counted for.

FrameState frame_state;

namespace {

void current_layout(uint16_t layout[4]) {
  const DisplayState& d = display_state;
  layout[0] = d.page_base;
  layout[1] = d.page1_offset;
  layout[2] = d.page2_offset;
  layout[3] = static_cast<uint16_t>(d.double_buffer_on | d.triple_buffer_on << 1 | d.mode << 2);
}

void follow_layout(void) {
  uint16_t layout[4];
  current_layout(layout);
  FrameState& f = frame_state;
  if (layout[0] == f.layout[0] && layout[1] == f.layout[1] && layout[2] == f.layout[2] && layout[3] == f.layout[3]) return;
  f.frames = 0;
  for (int i = 0; i < 3; ++i) f.drawn[i] = 0;
  for (int i = 0; i < 4; ++i) f.layout[i] = layout[i];
}

uint16_t page_number(uint16_t page) {
  const DisplayState& d = display_state;
  if (!d.double_buffer_on && !d.triple_buffer_on) return 0;
  if (page == d.page1_offset) return 1;
  if (d.triple_buffer_on && !d.double_buffer_on && page == d.page2_offset) return 2;
  return 0;
}

}  // namespace

uint16_t mx_draw_page(void) { return display_state.hidden_page; }

uint16_t mx_draw_page_number(void) { return page_number(display_state.hidden_page); }

uint16_t mx_draw_page_age(void) {
  follow_layout();
  const uint32_t drawn = frame_state.drawn[page_number(display_state.hidden_page)];
  if (drawn == 0) return 0;
  const uint32_t age = frame_state.frames + 1 - drawn;
  return static_cast<uint16_t>(age > 0xFFFF ? 0xFFFF : age);
}

uint16_t mx_present(uint16_t x, uint16_t y) {
  follow_layout();
  FrameState& f = frame_state;
  ++f.frames;
  f.drawn[page_number(display_state.hidden_page)] = f.frames;
  mx_page_flip(x, y);
  return display_state.hidden_page;
}

void mx_frames_restart(void) {
  follow_layout();
  frame_state.frames = 0;
  for (int i = 0; i < 3; ++i) frame_state.drawn[i] = 0;
}

void mx_wait_presented(void) {
  while (vsync_installed == 1 && vsync_requests.flip_pending != 0) hw_pause();
}
