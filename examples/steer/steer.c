// Steer: a ball steered by a joystick when the game port has one, else by the mouse, with sound
// effects from the PC speaker that the retrace timer plays in the background, so they cost the
// frames nothing. Triple buffered: each frame the ball is erased from the page being drawn
// where it was drawn on that page three frames before (a fill of the background) and drawn at
// its new place. With a joystick the stick's axes give the ball's speed and button A sounds a
// chime; with the mouse the ball flies towards the pointer at up to 3 pixels a frame and the
// left button sounds the chime. Bumping into an edge of the screen sounds a thud. Escape ends,
// printing the frames and the sounds.
#include <stdio.h>

#include "../end_keys.h"
#include "mx.h"

enum {
  SIZE = 16,        // the ball's diameter
  BACKGROUND = 1,   // blue
  BALL = 14,        // yellow
  STEP = 3,         // pixels a frame towards the mouse at most
};

static const SpeakerNote chime[] = {{784, 60}, {1047, 60}, {1319, 90}};
static const SpeakerNote thud[] = {{110, 40}, {82, 60}};

static int16_t clamp(int16_t v, int16_t lo, int16_t hi) { return v < lo ? lo : v > hi ? hi : v; }

int main(void) {
  DisplayState* d = &display_state;
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  const int joystick = mx_joystick_find() & MX_JOYSTICK_FIRST ? 1 : 0;
  const int mouse = !joystick && mx_mouse_install();
  JoystickReading reading;
  JoystickCalibration calibration;
  if (joystick) {
    mx_joystick_read(&reading);
    mx_joystick_centre(&calibration, &reading);
  }
  for (int p = 0; p < 3; ++p) {
    uint16_t page = p == 0 ? d->visible_page : p == 1 ? d->hidden_page : d->waiting_page;
    mx_fill_rect(0, 0, 320, 200, page, BACKGROUND);
  }
  mx_vsync_install(1);

  int16_t x = 160 - SIZE / 2, y = 100 - SIZE / 2;
  int16_t drawn_x[3] = {-1, -1, -1}, drawn_y[3] = {0, 0, 0};  // where each page has the ball
  int at_edge = 0;
  uint8_t buttons = 0;
  uint32_t frames = 0, chimes = 0, thuds = 0;
  while (!end_requested()) {
    // Where the ball goes, and whether the chime's button has just gone down.
    int16_t nx = x, ny = y;
    uint8_t now = 0;
    if (joystick) {
      mx_joystick_read(&reading);
      mx_joystick_extend(&calibration, &reading);
      nx = (int16_t)(x + mx_joystick_axis(&calibration, &reading, 0) / 25);
      ny = (int16_t)(y + mx_joystick_axis(&calibration, &reading, 1) / 25);
      now = reading.buttons & 1;
    } else if (mouse) {
      hw_disable_interrupts();
      const int16_t tx = (int16_t)(mouse_state.x - SIZE / 2), ty = (int16_t)(mouse_state.y - SIZE / 2);
      hw_enable_interrupts();
      nx = (int16_t)(x + clamp((int16_t)(tx - x), -STEP, STEP));
      ny = (int16_t)(y + clamp((int16_t)(ty - y), -STEP, STEP));
      now = mouse_state.buttons & MX_MOUSE_LEFT;
    }
    x = clamp(nx, 0, 320 - SIZE);
    y = clamp(ny, 0, 200 - SIZE);
    const int edge = nx != x || ny != y || x == 0 || y == 0 || x == 320 - SIZE || y == 200 - SIZE;
    if (edge && !at_edge) {
      mx_play_notes(thud, 2);
      ++thuds;
    }
    at_edge = edge;
    if (now && !buttons) {
      mx_play_notes(chime, 3);
      ++chimes;
    }
    buttons = now;

    const int p = d->visible_index;  // the page drawn now is the next in turn, drawn three frames ago
    if (drawn_x[p] >= 0) mx_fill_rect(drawn_x[p], drawn_y[p], drawn_x[p] + SIZE, drawn_y[p] + SIZE, d->hidden_page, BACKGROUND);
    mx_filled_circle((uint16_t)x, (uint16_t)y, SIZE, BALL, d->hidden_page);
    drawn_x[p] = x;
    drawn_y[p] = y;
    mx_page_flip(0, 0);
    ++frames;
  }

  while (vsync_requests.flip_pending) hw_pause();
  uint32_t retraces = retrace_count;
  mx_notes_stop();
  if (mouse) mx_mouse_remove();
  mx_vsync_remove();
  mx_set_text_mode();
  printf("%lu frames in %lu retraces, steered by the %s, %lu chimes, %lu thuds\n", (unsigned long)frames,
         (unsigned long)retraces, joystick ? "joystick" : mouse ? "mouse" : "nothing", (unsigned long)chimes,
         (unsigned long)thuds);
  return 0;
}
