#include "platform/host/runner.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/audio_out.h"
#include "platform/host/pacer.h"
#include "platform/host/progress_line.h"
#include "platform/host/recorder.h"
#include "platform/host/rom_font_file.h"
#include "platform/host/runner_options.h"
#include "platform/host/signals.h"
#include "platform/host/version.h"
#include "platform/host/window.h"
#include "platform/host/window_captures.h"
#include "platform/host/window_marks.h"
#include "platform/sim/machine.h"

namespace {

constexpr uint8_t kEscapeCode = 0x01;  // the key the runner presses when the run is to end

// Shift, Ctrl and Alt, left or right (the right ones are the same codes after E0h).
bool is_modifier(uint8_t code) { return code == 0x2A || code == 0x36 || code == 0x1D || code == 0x38; }

sim::Time virtual_time(double seconds) { return static_cast<sim::Time>(seconds * static_cast<double>(sim::kPicosPerSecond)); }

std::string program_name(int argc, char** argv) {
  if (argc < 1 || !argv[0] || !*argv[0]) return "mx";
  std::string s = argv[0];
  size_t slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Standard input, output or error closed by the caller: the first files the run opens would
// take their numbers, and the program's report would land in the GIF. A descriptor open for
// reading only holds the number, and writing to it still fails as writing to a closed one does.
void hold_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

// The runner's front-end service: everything the runner does while the program runs, in the one
// place the virtual PC calls between platform operations (sim::FrontEnd), never from inside a
// chip. For each frame finished since the last call, in order: the speaker's sound up to it
// (recorded, and played beside the window), recording, showing and pacing, what was typed in the
// window (the program's keys, the runner's own), the signals, the run's limits, the progress line;
// and while the run is paused, the wait for it to go on, in which the program is not run and so
// sees no time pass.
class FrontEndService : public sim::FrontEnd {
 public:
  FrontEndService(const std::string& name, const host::RunnerOptions& o, host::Recorder& rec, host::Window* window,
                  host::AudioOut* audio, bool headless, std::function<void(int)> end_run)
      : name_(name), rec_(rec), window_(window), audio_(audio), captures_(name, static_cast<uint32_t>(o.record_scale)),
        progress_(name, headless), frames_limit_(o.frames), timeout_seconds_(o.timeout), end_run_(std::move(end_run)) {
    if (o.seconds > 0) seconds_limit_ = virtual_time(o.seconds);
    if (o.timeout > 0) timeout_ = virtual_time(o.timeout);
    progress_.set_total(o.seconds, o.frames);
    if (!o.keys.empty()) last_key_end_ = virtual_time(host::last_key_seconds(o.keys));
  }
  // A run that lasts as long as its key script and the program's end: if the program has not
  // ended `grace` seconds after the last scripted key, the runner presses its key.
  void end_after_keys(double last_key, double grace) {
    keys_end_ = virtual_time(last_key + grace);
    last_key_ = last_key;
    grace_ = grace;
  }

  void serve() override {
    sim::FrameQueue& frames = sim::machine().vga().frame_queue();
    while (const sim::Frame* f = frames.take()) {
      ++frames_;
      shown_ = f;
      hear(*f);
      show(*f);
      if (window_) take_window_input();
      check_signals();
      check_limits(*f);
      if (progress_.shown()) show_progress(*f);
      if (paused_) hold();
    }
  }

  uint64_t frames() const { return frames_; }
  // The runner's key was pressed for a signal, a closed or lost window, before the end the run
  // was to have (--seconds, --frames, a key script's).
  bool interrupted() const { return interrupted_; }
  // The end of the run: the progress line away, a recording of the window's key completed.
  void finish() {
    progress_.clear();
    say(captures_.finish());
  }

 private:
  // The speaker's samples up to the end of the frame: into the WAV while the run is recorded, to
  // the sound device while a window shows it.
  void hear(const sim::Frame& f) {
    sim::Machine& m = sim::machine();
    sim::Speaker& speaker = m.speaker();
    if (!speaker.listening()) return;
    m.speaker_render_until(f.completed_at);
    std::vector<int16_t>& samples = speaker.waiting();
    if (recording_) rec_.add_sound(speaker.first_waiting(), samples.data(), samples.size());
    if (audio_ && window_) audio_->play(samples.data(), samples.size());
    speaker.taken(samples.size());
  }

  void show(const sim::Frame& f) {
    if (recording_) rec_.add(f);  // an output that fails is reported when the run is over
    if (window_) {
      if (captures_.recording()) captures_.add(f);
      pacer_.wait_for(f.completed_at);
      window_->present(f, marks());
    }
  }

  // The progress line, while nothing else is to be written to the terminal: it goes at the
  // runner's key (the program's report follows), once the key script is over (the program may
  // end by it), or once the program has written to standard output on the same terminal.
  void show_progress(const sim::Frame& f) {
    const bool terminal_output = isatty(STDOUT_FILENO) && !sim::machine().stdout_text().empty();
    if (pressed_ || (last_key_end_ && f.completed_at >= last_key_end_) || terminal_output) {
      progress_.clear();
      progress_ = host::ProgressLine(name_, false);
      return;
    }
    progress_.update(sim::to_seconds(f.completed_at), frames_, rec_.gif_path(), rec_.gif_bytes());
  }

  unsigned marks() const {
    return (captures_.recording() ? host::kMarkRecording : 0u) | (paused_ ? host::kMarkPaused : 0u);
  }

  // A line of the runner's own on standard error, on a line of its own.
  void say(const std::string& line) {
    if (line.empty()) return;
    progress_.clear();
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), line.c_str());
  }

  void take_window_input() {
    sim::Machine& m = sim::machine();
    host::WindowInput in;
    window_->poll(in);
    for (const host::KeyEvent& k : in.keys) {
      m.key_event(m.now(), k.code, k.extended, k.down);  // while paused, they wait for the program
      // The run asked for is the one up to the first key typed; Shift, Ctrl and Alt alone type
      // nothing (and the runner's Shift+F12 or Alt+Enter starts with one).
      if (k.down && !is_modifier(k.code)) stop_recording();
    }
    for (const host::MouseInput& e : in.mouse) {
      if (e.button != 0) {
        m.mouse_button(m.now(), e.button, e.down);
        continue;
      }
      // The mode's pixels in mickeys at the driver's usual ratios: one across, two down.
      mickeys_x_ += e.dx;
      mickeys_y_ += 2 * e.dy;
      const int32_t dx = static_cast<int32_t>(mickeys_x_), dy = static_cast<int32_t>(mickeys_y_);
      mickeys_x_ -= dx;
      mickeys_y_ -= dy;
      m.mouse_move(m.now(), dx, dy);
    }
    for (const host::PadInput& p : in.pads) host::apply_pad_input(m.game_port(), m.now(), p);
    for (host::WindowCommand c : in.commands) command(c);
    if (in.lost) {
      // The rest runs headless: the program still shuts down and the outputs are completed.
      window_ = nullptr;
      press_key("display lost", "a second Ctrl-C ends at once");
    } else if (in.close) {
      if (close_requested_) {
        say("window closed again: ending at once");
        host::end_at_once(130);
      }
      close_requested_ = true;
      press_key("window closed", "closing it again ends at once");
    }
  }

  // The runner's own keys in the window.
  void command(host::WindowCommand c) {
    switch (c) {
      case host::WindowCommand::fullscreen:
        window_->toggle_fullscreen();
        break;
      case host::WindowCommand::screenshot:
        if (shown_) say(captures_.screenshot(*shown_));
        break;
      case host::WindowCommand::record:
        if (shown_) say(captures_.toggle_recording(*shown_));
        break;
      case host::WindowCommand::pause:
        paused_ = !paused_;
        stepping_ = false;
        break;
      case host::WindowCommand::step:
        // Paused, one frame on; running, pause here.
        stepping_ = paused_;
        paused_ = true;
        break;
      case host::WindowCommand::let_mouse_go:
        window_->let_mouse_go();
        break;
    }
    if (shown_) window_->present(*shown_, marks());
  }

  // Paused: the program is not run (virtual time stands still) while the window, the runner's
  // keys and the signals are still served; keys for the program wait on its keyboard. A signal,
  // a closed window or a lost display end the pause, so that the program can shut down.
  void hold() {
    if (!window_) {
      paused_ = false;
      return;
    }
    while (paused_ && !stepping_ && window_) {
      const timespec tick{0, 10'000'000};
      nanosleep(&tick, nullptr);
      take_window_input();
      check_signals();
      if (window_ && window_->needs_redraw() && shown_) window_->present(*shown_, marks());
    }
    stepping_ = false;
    pacer_.restart();  // the wall clock went on without virtual time
  }

  void check_signals() {
    int signals = host::end_requests();
    if (signals <= signals_seen_) return;
    signals_seen_ = signals;
    told_ = true;  // the signal's notice was written as it came (signals.cpp)
    end_requested();
    press_escape();
  }

  void check_limits(const sim::Frame& f) {
    if (!limit_reached_ && ((frames_limit_ && frames_ >= frames_limit_) || (seconds_limit_ && f.completed_at >= seconds_limit_))) {
      limit_reached_ = true;
      press_escape();
    }
    if (!limit_reached_ && keys_end_ && f.completed_at >= keys_end_) {
      limit_reached_ = true;
      char b[160];
      std::snprintf(b, sizeof b, "the program had not ended %g virtual seconds after the last scripted key (at %g s): pressing a key for it",
                    grace_, last_key_);
      say(b);
      press_escape();
    }
    if (timeout_ && pressed_ && f.completed_at >= pressed_at_ + timeout_) {
      char b[160];
      std::snprintf(b, sizeof b, "the program did not end within %g virtual seconds of the key press: ending it (--timeout)",
                    timeout_seconds_);
      say(b);
      end_run_(host::kTimeoutStatus);
    }
  }

  // The run is asked to end before its time: paused no longer, and interrupted if it had an end
  // of its own to come.
  void end_requested() {
    paused_ = false;
    if (!limit_reached_ && !pressed_ && (frames_limit_ || seconds_limit_ || keys_end_)) interrupted_ = true;
  }

  void press_key(const char* why, const char* again) {
    end_requested();
    if (!told_) {
      say(std::string(why) + ": pressing a key for the program (" + again + ")");
      told_ = true;
    }
    press_escape();
  }
  // Escape, down and up again, as a user would type it: through the keyboard, so that a program
  // with a keyboard handler of its own sees it too.
  void press_escape() {
    sim::Machine& m = sim::machine();
    if (!pressed_) pressed_at_ = m.now();
    pressed_ = true;
    m.key_event(m.now(), kEscapeCode, false, true);
    m.key_event(m.now() + virtual_time(host::kTapSeconds), kEscapeCode, false, false);
    end_of_recording();
  }
  // Once the runner has pressed its key the program is shutting down: what it shows then is not
  // part of the run that was asked for.
  void end_of_recording() {
    stop_recording();
    if (!window_) sim::machine().vga().set_rendering(false);
  }
  // No more frames for the outputs; the recorder keeps the last one now.
  void stop_recording() {
    if (recording_) rec_.stop();
    recording_ = false;
  }

  std::string name_;
  host::Recorder& rec_;
  host::Window* window_;
  host::AudioOut* audio_;
  double mickeys_x_ = 0, mickeys_y_ = 0;  // the window's motion not yet a whole mickey
  host::Pacer pacer_;
  host::WindowCaptures captures_;
  host::ProgressLine progress_;
  const sim::Frame* shown_ = nullptr;  // the frame taken last: the one the window shows
  uint64_t frames_ = 0;
  uint64_t frames_limit_ = 0;
  sim::Time seconds_limit_ = 0;
  sim::Time keys_end_ = 0;
  sim::Time last_key_end_ = 0;  // the key script's last event (0: none)
  double last_key_ = 0, grace_ = 0;
  sim::Time timeout_ = 0;
  double timeout_seconds_ = 0;
  std::function<void(int)> end_run_;
  bool recording_ = true;
  bool limit_reached_ = false;
  bool close_requested_ = false;
  bool told_ = false;
  bool pressed_ = false;
  bool paused_ = false;
  bool stepping_ = false;
  bool interrupted_ = false;
  sim::Time pressed_at_ = 0;
  int signals_seen_ = 0;
};

// A mistake on the command line: one line, and where to look.
int usage_error(const std::string& name, const std::string& message) {
  std::fputs(host::usage_error_line(name, message).c_str(), stderr);
  return 2;
}

// What the command line asks for cannot be done (an output that cannot be written, a folder
// that cannot be opened): the reason, and nothing run.
int refuse(const std::string& name, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
  return 2;
}

// Text on standard output (--help, --version): 0, or 1 when it could not be written.
int print(const std::string& name, const std::string& text) {
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: standard output: %s\n", name.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

// The keys the program takes, as mx_add_program's KEYS lists them (a definition it generates
// for the program replaces this one); null for a program that lists none.
extern "C" __attribute__((weak)) const char* mx_program_keys(void) { return nullptr; }

int run_program(int (*program)(int argc, char** argv), int argc, char** argv) {
  hold_closed_standard_descriptors();
  const std::string name = program_name(argc, argv);
  // From here on a Ctrl-C is a key for the program (or, the second time, an end that removes
  // what was half written), even one that comes before the program has started: as early as
  // can be, so that a signal sent at start-up finds the run and not the default action.
  host::install_signal_handlers(name.c_str());
  host::RunnerOptions o;
  std::string error;
  switch (host::parse_runner_options(argc, argv, o, error)) {
    case host::ParseResult::help:
      return print(name, host::runner_usage(name, mx_program_keys()));
    case host::ParseResult::version:
      return print(name, host::version_line(name));
    case host::ParseResult::error:
      return usage_error(name, error);
    case host::ParseResult::run:
      break;
  }

  // The user's folders and outputs are checked before anything else happens, so that a mistyped
  // path costs nothing and leaves nothing.
  if (!o.drive_c.empty()) {
    sim::DosDrive probe;
    if (!probe.set_root(o.drive_c, error)) return refuse(name, "--drive-c " + error);
  }
  host::Recorder recorder;
  if (o.records() && !recorder.prepare(o.gif, o.png, o.frames_dir, error)) return refuse(name, error);
  if (!o.wav.empty() && !recorder.prepare_wav(o.wav, sim::Speaker::kSampleRate, error)) return refuse(name, error);
  RomFonts fonts;
  if (!o.rom_fonts.empty() && !read_rom_fonts(o.rom_fonts, fonts, error)) return refuse(name, error);

  host::Window window;
  bool headless = o.headless;
  if (!headless) {
    if (!host::display_named()) {
      std::fprintf(stderr, "%s: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless\n",
                   name.c_str());
      headless = true;
    } else if (!window.open(name, o.scale, o.fullscreen, error)) {
      std::fprintf(stderr, "%s: cannot open a window (%s): running headless\n", name.c_str(), error.c_str());
      headless = true;
    } else if (!window.pads_error().empty()) {
      std::fprintf(stderr, "%s: no game controllers (%s)\n", name.c_str(), window.pads_error().c_str());
    }
    if (headless && !o.records()) {
      // Nobody will see the run: record it where the user will look.
      if (!recorder.prepare(name + ".gif", name + ".png", "", error)) return refuse(name, error);
      std::string what = o.limited() || !o.keys.empty()
                             ? "the run"
                             : std::to_string(static_cast<int>(host::kDefaultHeadlessSeconds)) + " virtual seconds";
      std::fprintf(stderr, "%s: recording %s to %s.gif and %s.png\n", name.c_str(), what.c_str(), name.c_str(),
                   name.c_str());
    }
  }
  // Headless, a run without a limit lasts a few virtual seconds; with a key script, as long as
  // the script and then the program's end.
  bool after_keys = headless && !o.limited() && !o.keys.empty();
  if (headless && !o.limited() && o.keys.empty()) o.seconds = host::kDefaultHeadlessSeconds;
  recorder.set_scale(static_cast<uint32_t>(o.record_scale));

  // An output that is standard output's own file (/dev/stdout, or the file it is redirected
  // into): the program's output goes to standard error instead, so that neither spoils the other.
  struct stat standard_output;
  bool report_on_stderr = fstat(STDOUT_FILENO, &standard_output) == 0 && recorder.writes_to(standard_output);
  if (report_on_stderr) {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::fprintf(stderr, "%s: standard output is an output of the run: the program's output goes to standard error\n",
                 name.c_str());
  }

  sim::Machine& m = sim::machine();
  m.reset();
  if (!m.drive().set_root(o.drive_c.empty() ? "." : o.drive_c, error)) return refuse(name, "--drive-c " + error);
  if (o.files != 0) m.drive().set_files(o.files);
  m.set_stdout_echo(true);
  if (!o.rom_fonts.empty()) m.set_rom_fonts(fonts.font_8x8, fonts.font_8x14);
  if (headless && !recorder.records_pictures()) m.vga().set_rendering(false);  // timing and events only: fastest
  // The speaker's sound, for the WAV and for the sound device beside the window.
  host::AudioOut audio;
  if (!headless && !audio.open(sim::Speaker::kSampleRate, error))
    std::fprintf(stderr, "%s: no sound (%s)\n", name.c_str(), error.c_str());
  if (recorder.records_sound() || audio.is_open()) m.speaker().listen(true, m.now());

  for (const host::ScriptedKey& k : o.keys) m.key_event(virtual_time(k.seconds), k.code, k.extended, k.down);
  for (const host::ScriptedMouse& e : o.mouse) {
    const sim::Time at = virtual_time(e.seconds);
    if (e.kind == host::ScriptedMouse::move) m.mouse_move(at, e.x, e.y);
    if (e.kind == host::ScriptedMouse::to) m.mouse_move_to(at, e.x, e.y);
    if (e.kind == host::ScriptedMouse::button) m.mouse_button(at, e.button_bit, e.down);
  }
  for (const host::ScriptedJoystick& e : o.joystick) {
    const sim::Time at = virtual_time(e.seconds);
    const host::PadInput::Kind kinds[] = {host::PadInput::plug, host::PadInput::unplug, host::PadInput::move,
                                          host::PadInput::button};
    host::apply_pad_input(m.game_port(), at,
                          host::PadInput{kinds[e.kind], e.stick, e.x, e.y, e.button_index % 2, e.down});
  }

  // The end of a run, whether the program returned or --timeout ended it.
  FrontEndService* service = nullptr;
  auto finish = [&](int status) {
    if (service) service->finish();
    window.close();
    audio.close();
    // The program's report ends without a newline; on a shared terminal, what follows on
    // standard error must not run on from it, nor must the shell's prompt.
    const std::string& out = m.stdout_text();
    bool line_open =
        !out.empty() && out.back() != '\n' && (report_on_stderr || (isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)));
    if (line_open) std::fputc('\n', stderr);
    if (m.stdout_echo_error() != 0) {
      std::fprintf(stderr, "%s: standard output: %s\n", name.c_str(), std::strerror(m.stdout_echo_error()));
      if (status == 0) status = 1;
    }
    if (uint64_t dropped = m.vga().frame_queue().dropped())
      std::fprintf(stderr, "%s: %llu frames were finished faster than the runner could take them, and are not in the outputs\n",
                   name.c_str(), static_cast<unsigned long long>(dropped));
    std::vector<host::Recorder::Line> lines;
    if (!recorder.finish(lines) && status == 0) status = 1;
    for (const auto& line : lines)
      std::fprintf(stderr, "%s: %s%s\n", name.c_str(), line.ok ? "wrote " : "", line.text.c_str());
    // Cut short by a signal or the window: the outputs are whole, but not the run asked for.
    if (status == 0 && service && service->interrupted()) status = host::kInterruptedStatus;
    return status;
  };
  // A program ended by --timeout is in the middle of its own code: the process ends from here.
  FrontEndService front_end(name, o, recorder, window.is_open() ? &window : nullptr, audio.is_open() ? &audio : nullptr,
                            headless,
                            [&finish](int status) { std::exit(finish(status)); });
  service = &front_end;
  if (after_keys)
    front_end.end_after_keys(host::last_key_seconds(o.keys), o.timeout > 0 ? o.timeout : host::kDefaultHeadlessSeconds);
  m.set_front_end(&front_end);

  // The program's command line as a C program has it: argv[argc] is null, the strings writable.
  std::vector<std::string> words = o.program_arguments;
  words.insert(words.begin(), argc > 0 && argv[0] ? argv[0] : name);
  std::vector<char*> program_argv;
  for (std::string& w : words) program_argv.push_back(w.data());
  program_argv.push_back(nullptr);
  int status = program(static_cast<int>(words.size()), program_argv.data());
  m.set_front_end(nullptr);
  return finish(status);
}
