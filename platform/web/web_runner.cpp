#include "platform/web/web_runner.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sim/machine.h"
#include "platform/web/browser_keys.h"
#include "platform/web/web_pacer.h"

// The page's side (page.js); each call reaches Module.mxPage.

// One frame for the canvas: width x height pixels of R, G, B, A bytes, read where they lie (the
// canvas copies them).
EM_JS(void, page_show_frame, (const uint8_t* rgba, int width, int height, double frame_number, double virtual_ms), {
  Module.mxPage.showFrame(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height, frame_number, virtual_ms);
});

// The one place where the virtual PC gives the browser its thread: everything above this call
// (the program's loop, the interrupt it may be in, the machine's event service) is unwound and
// rewound by Asyncify. Returns the timestamp of the next animation frame.
EM_ASYNC_JS(double, page_next_animation_frame, (), {
  return await Module.mxPage.nextAnimationFrame();
});

// The next key event the page has queued: its KeyboardEvent code into `code` and its time stamp
// into `stamp_ms`; 1 for down, 0 for up, -1 when none is left.
EM_JS(int, page_take_key, (char* code, int size, double* stamp_ms), {
  var e = Module.mxPage.takeKey();
  if (!e) return -1;
  stringToUTF8(e.code, code, size);
  HEAPF64[stamp_ms >> 3] = e.stamp;
  return e.down ? 1 : 0;
});


// The speaker's samples up to a frame, 16-bit at the speaker's rate, read where they lie.
EM_JS(void, page_play_sound, (const int16_t* samples, int n, int rate), {
  Module.mxPage.playSound(new Int16Array(HEAPU8.buffer, samples, n), rate);
});

// The wall time so far that virtual time did not follow (animation frames too far apart).
EM_JS(void, page_time_lost, (double ms), { Module.mxPage.stats.lostMs = ms; });

// The next mouse event the page has queued: a motion (0, its dx and dy in the mode's pixels) or
// a button (its bit, with 8 added when it went down); its time stamp into `stamp_ms`; -1 when
// none is left.
EM_JS(int, page_take_mouse, (double* dx, double* dy, double* stamp_ms), {
  var e = Module.mxPage.takeMouse();
  if (!e) return -1;
  HEAPF64[dx >> 3] = e.dx;
  HEAPF64[dy >> 3] = e.dy;
  HEAPF64[stamp_ms >> 3] = e.stamp;
  return e.button ? (e.button | (e.down ? 8 : 0)) : 0;
});

// How many frames the monitor had finished when the program ended: the canvas holds the last.
EM_JS(void, page_monitor_frames, (double count), { Module.mxPage.stats.monitorFrames = count; });

namespace {

// The last frame the monitor finished, in the canvas's byte order. Every frame is kept so, shown
// or merged: the program may end after a merged one, and a mode set empties the virtual PC's own
// frames, so this is where the monitor's last picture stays.
struct CanvasFrame {
  std::vector<uint32_t> rgba;  // R, G, B, A bytes in memory order (WebAssembly is little-endian)
  int width = 0, height = 0;
  double number = 0, virtual_ms = 0;
  bool shown = true;
} canvas;

void keep(const sim::Frame& f) {
  const size_t n = static_cast<size_t>(f.width) * f.height;
  if (n == 0 || f.rgb.size() < n) return;
  canvas.rgba.resize(n);
  const uint32_t* in = f.rgb.data();
  uint32_t* out = canvas.rgba.data();
  for (size_t i = 0; i < n; ++i) {  // 0xFFRRGGBB to 0xFFBBGGRR: red and blue change places
    uint32_t v = in[i];
    out[i] = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
  }
  canvas.width = static_cast<int>(f.width);
  canvas.height = static_cast<int>(f.height);
  canvas.number = static_cast<double>(f.number);
  canvas.virtual_ms = sim::to_seconds(f.completed_at) * 1000.0;
  canvas.shown = false;
}

void show() {
  if (canvas.shown || canvas.width == 0) return;
  page_show_frame(reinterpret_cast<const uint8_t*>(canvas.rgba.data()), canvas.width, canvas.height, canvas.number, canvas.virtual_ms);
  canvas.shown = true;
}

// The end of the program: the canvas left on the monitor's last picture.
void show_last() {
  show();
  page_monitor_frames(static_cast<double>(sim::machine().vga().frames_completed()));
}

web::Pacer pacer;
constexpr const char* kDriveC = "/C";

// The page's key events since the last animation frame, on the virtual keyboard in the step
// that follows.
void feed_keys() {
  sim::Machine& m = sim::machine();
  char code[32];
  double stamp = 0;
  for (int down; (down = page_take_key(code, sizeof code, &stamp)) >= 0;) {
    web::PcKey key;
    if (web::pc_key_of_browser_code(code, key)) m.key_event(pacer.event_time(stamp, m.now()), key.make, key.extended, down != 0);
  }
}

// The page's pointer events since the last animation frame, on the virtual mouse: motion in the
// mode's pixels to mickeys at the driver's usual ratios (one across, two down a pixel).
double mickeys_x = 0, mickeys_y = 0;
void feed_mouse() {
  sim::Machine& m = sim::machine();
  double dx = 0, dy = 0, stamp = 0;
  for (int e; (e = page_take_mouse(&dx, &dy, &stamp)) >= 0;) {
    const sim::Time at = pacer.event_time(stamp, m.now());
    if (e != 0) {
      m.mouse_button(at, static_cast<uint8_t>(e & 7), (e & 8) != 0);
      continue;
    }
    mickeys_x += dx;
    mickeys_y += 2 * dy;
    const int32_t mx = static_cast<int32_t>(mickeys_x), my = static_cast<int32_t>(mickeys_y);
    mickeys_x -= mx;
    mickeys_y -= my;
    m.mouse_move(at, mx, my);
  }
}

// The page's first two gamepads (the Gamepad API, polled at each animation frame) as the game
// port's two sticks: plugged in while connected, their first two axes and buttons.
EM_JS(int, page_pad, (int i, double* x, double* y), {
  var p = Module.mxPage.pad(i);
  if (!p) return -1;
  HEAPF64[x >> 3] = p.x;
  HEAPF64[y >> 3] = p.y;
  return (p.a ? 1 : 0) | (p.b ? 2 : 0);
});

struct PadSeen {
  bool plugged = false;
  double x = 0, y = 0;
  int buttons = 0;
} pads_seen[2];
void feed_pads() {
  sim::Machine& m = sim::machine();
  sim::GamePort& port = m.game_port();
  for (int i = 0; i < 2; ++i) {
    PadSeen& s = pads_seen[i];
    double x = 0, y = 0;
    const int buttons = page_pad(i, &x, &y);
    if ((buttons >= 0) != s.plugged) {
      s = PadSeen{};
      s.plugged = buttons >= 0;
      port.plug(m.now(), i, s.plugged);
    }
    if (!s.plugged) continue;
    if (x != s.x || y != s.y) {
      port.move(m.now(), 2 * i, x);
      port.move(m.now(), 2 * i + 1, y);
      s.x = x;
      s.y = y;
    }
    for (int b = 0; b < 2; ++b)
      if (((buttons ^ s.buttons) >> b) & 1) port.button(m.now(), 2 * i + b, ((buttons >> b) & 1) != 0);
    s.buttons = buttons;
  }
}

void wait_for_browser() {
  std::fflush(stdout);  // the output so far reaches the text area while the browser has the thread
  std::fflush(stderr);
  pacer.animation_frame(page_next_animation_frame(), sim::machine().now());
  page_time_lost(pacer.lost_ms());
  feed_keys();
  feed_mouse();
  feed_pads();
}

// The page's front-end service, which the virtual PC calls between platform operations: each
// frame finished since the last call kept for the canvas, in order; the one that ends a step
// drawn, and the browser given its thread (the page's yield) until the wall clock has caught up.
// The speaker's samples go to the page as each frame is taken. Other input and output of the page
// belong here too.
class PageFrontEnd : public sim::FrontEnd {
 public:
  // The speaker's sound up to the end of the frame, for the page's Web Audio.
  static void hear(const sim::Frame& f) {
    sim::Machine& m = sim::machine();
    m.speaker_render_until(f.completed_at);
    std::vector<int16_t>& samples = m.speaker().waiting();
    if (!samples.empty()) page_play_sound(samples.data(), static_cast<int>(samples.size()), static_cast<int>(sim::Speaker::kSampleRate));
    m.speaker().taken(samples.size());
  }

  void serve() override {
    sim::FrameQueue& frames = sim::machine().vga().frame_queue();
    while (const sim::Frame* f = frames.take()) {
      hear(*f);
      keep(*f);
      if (!pacer.ends_step(f->completed_at)) continue;
      show();
      do {
        wait_for_browser();
      } while (!pacer.ready_for(f->completed_at));
    }
  }
} front_end;

}  // namespace

int run_web_program(int (*program)(int, char**), int argc, char** argv) {
  sim::Machine& m = sim::machine();
  m.reset();
  m.set_stdout_echo(true);  // the host's standard output is the page's text area
  // Drive C: is a folder of the page's memory holding the program's DATA files, embedded in its
  // script at the link (mx_add_program): a program finds those and what it writes itself, which
  // lasts as long as the page.
  std::string error;
  mkdir(kDriveC, 0755);
  if (!m.drive().set_root(kDriveC, error)) std::fprintf(stderr, "drive C: %s\n", error.c_str());
  m.speaker().listen(true, m.now());
  m.set_front_end(&front_end);
  std::atexit(show_last);  // a program that leaves through exit() leaves its last frame too
  feed_pads();  // the gamepads the page has already: plugged in at power-on
  int status = program(argc, argv);
  // The end of main is exit(status), as the C runtime has it on DOS and on the host: the
  // program's atexit routines run (and what they print reaches the text area), then the
  // runner's, which leaves the last frame; the module's exit tells the page (page.js onExit).
  std::exit(status);
}
