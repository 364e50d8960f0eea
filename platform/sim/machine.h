// The virtual PC: owns the clock and wires the chips together. The platform operations of
// platform/hw.h land here; tests and front ends use the inspection and control part of the
// interface. The inline hot paths of the operations are in machine_hot_paths.h, for hw_sim.cpp
// and the machine's own sources.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/hw.h"
#include "platform/sim/bios.h"
#include "platform/sim/clock.h"
#include "platform/sim/cost_table.h"
#include "platform/sim/dos_drive.h"
#include "platform/sim/front_end.h"
#include "platform/sim/game_port.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/keyboard_controller.h"
#include "platform/sim/pic.h"
#include "platform/sim/bios_mouse.h"
#include "platform/sim/mouse.h"
#include "platform/sim/pit.h"
#include "platform/sim/speaker.h"
#include "platform/sim/vga.h"

namespace sim {

struct PortAccess {
  Time time;          // virtual time at the end of the access
  uint64_t op;        // number of the platform operation it belongs to
  uint16_t port;
  uint16_t value;
  uint8_t width;      // 8, or 16 for an index/data pair written with one OUT
  bool write;
  bool in_interrupt;  // made by code running in an interrupt handler
};

struct InterruptEntry {
  Time time;       // when the CPU entered the handler
  uint8_t vector;
};

class Machine {
 public:
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Power on: clock at 0, BIOS text mode 03h, timer in mode 3 with count 0, interrupts enabled,
  // the BIOS timer handler on vector 08h, empty keyboard, default costs, no log, no listener.
  void reset();

  // ---- Platform operations (platform/hw.h; the inline ones in machine_hot_paths.h) -------------
  void out8(uint16_t port, uint8_t value);
  void out16(uint16_t port, uint16_t value);
  uint8_t in8(uint16_t port);
  void out8_block(uint16_t port, const uint8_t* bytes, uint16_t n);
  void in8_block(uint16_t port, uint8_t* bytes, uint16_t n);

  uint8_t video_read8(uint16_t offset);
  uint16_t video_read16(uint16_t offset);
  void video_write8(uint16_t offset, uint8_t value);
  void video_write16(uint16_t offset, uint16_t value);
  void video_fill8(uint16_t offset, uint8_t value, uint16_t n);
  void video_fill16(uint16_t offset, uint16_t value, uint16_t n);
  void video_move8(uint16_t dst, uint16_t src, uint16_t n, bool backward);
  void video_write_block8(uint16_t offset, const uint8_t* src, uint16_t n);
  // Each byte that is not 0 is a byte store and one operation, as a loop of video_write8 would be.
  void video_write_masked8(uint16_t offset, const uint8_t* src, uint16_t n, bool backward);
  void video_write_block16(uint16_t offset, const uint8_t* src, uint16_t nwords);
  void video_read_block8(uint8_t* dst, uint16_t offset, uint16_t n);
  void video_read_block16(uint8_t* dst, uint16_t offset, uint16_t nwords);
  // A rectangle's rows (hw_video_write_rows16, hw_video_read_rows16, hw_video_write_masked_rows8):
  // the rows that end before the next device event and the next scan line are done at once,
  // with the operations, times and stores of one row operation each; the row that reaches
  // either (or the first row, when a front end has frames waiting or someone watches the
  // operations) is done alone by the single-row operation. Returns the rows done, at least one.
  uint16_t video_write_rows16(uint16_t offset, const uint8_t* src, uint16_t nwords, uint16_t rows, uint16_t stride,
                              uint16_t line_stride);
  uint16_t video_read_rows16(uint8_t* dst, uint16_t offset, uint16_t nwords, uint16_t rows, uint16_t stride,
                             uint16_t line_stride);
  uint16_t video_write_masked_rows8(uint16_t offset, const uint8_t* src, uint16_t n, uint16_t rows, uint16_t stride,
                                    uint16_t line_stride, bool backward);

  void disable_interrupts();
  void enable_interrupts();
  void pause();
  void call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved_stack[2]);
  void chain_interrupt(hw_isr handler);

  void bios_set_mode(uint8_t mode);
  const uint8_t* bios_rom_font(uint8_t selector);
  hw_isr get_interrupt_vector(uint8_t n);
  void set_interrupt_vector(uint8_t n, hw_isr handler);
  bool key_waiting();
  // DOS's file services on drive C: (dos_drive.h): a host file descriptor or -1, and 0 or -1,
  // with errno set on failure. The C library's fopen and remove of a program reach these.
  int dos_open(const char* path, const FileMode& mode);
  int dos_remove(const char* path);
  uint16_t bios_read_key();
  bool bios_peek_key(uint16_t* key);
  uint8_t bios_shift_state();
  void mouse_call(HwMouseRegisters* r);
  void mouse_set_routine(uint16_t mask, hw_mouse_routine routine);
  uint32_t bios_timer_ticks();
  uint16_t bios_joystick(uint16_t function, uint16_t values[4]);
  void write_stdout(const char* text, uint16_t n);

  // ---- The front end ---------------------------------------------------------------------------
  // Served at the end of each platform operation that leaves finished frames waiting, and at
  // each step of the waits inside the machine (front_end.h). While one is set, finished frames
  // wait for it in vga().frame_queue(); with none (power-on) none waits. Not owned.
  void set_front_end(FrontEnd* front_end);
  FrontEnd* front_end() const { return front_end_; }
  // The end of a platform operation (hw_sim.cpp): the front end acts here when it has work.
  void operation_ended() {
    if (front_end_due()) serve_front_end();
  }
  bool front_end_due() const { return vga_.frame_queue().waiting() != 0; }
  void serve_front_end();

  // ---- Inspection and control ------------------------------------------------------------------
  Time now() const { return now_; }
  CostTable& costs() { return costs_; }
  Vga& vga() { return vga_; }
  Pit& pit() { return pit_; }
  Pic& pic() { return pic_; }
  Speaker& speaker() { return speaker_; }
  GamePort& game_port() { return game_port_; }
  Mouse& mouse() { return mouse_; }
  MouseDriver& mouse_driver() { return mouse_driver_; }  // INT 33h's state
  // The mouse moving (mickeys), brought to a place of the driver's, or a button (Mouse::kLeft,
  // kRight, kMiddle) going down or up, now or at a later virtual time: the packets reach the
  // driver with IRQ 12 (on IRQ 2 here), and the driver the program's routine.
  void mouse_move(Time at, int32_t dx, int32_t dy);
  void mouse_move_to(Time at, int32_t x, int32_t y);
  void mouse_button(Time at, uint8_t button, bool down);
  static constexpr int kMouseIrq = 2;        // where IRQ 12 reaches the master controller
  static constexpr uint8_t kMouseVector = 0x0A;
  // The speaker's waveform made up to virtual time t (at most now), for a front end that
  // listens: the samples then wait in speaker().waiting().
  void speaker_render_until(Time t) { speaker_.render_until(t < now_ ? t : now_, pit_.channel(2)); }
  Keyboard& keyboard() { return keyboard_; }  // the BIOS's key buffer
  KeyboardController& keyboard_controller() { return kbc_; }
  DosDrive& drive() { return drive_; }  // drive C:, the current folder after reset()
  BiosDataArea& bda() { return bda_; }
  bool interrupts_enabled() const { return if_; }
  int interrupt_depth() const { return depth_; }
  hw_isr vector(uint8_t n) const { return ivt_[n]; }
  static hw_isr bios_timer_handler();
  static hw_isr bios_keyboard_handler();

  uint64_t operations() const { return ops_; }
  uint64_t video_reads() const { return video_reads_; }    // display-memory bytes read by the program
  uint64_t video_writes() const { return video_writes_; }  // display-memory bytes written by the program
  uint64_t interrupts_taken() const { return interrupts_taken_; }
  uint64_t bios_timer_calls() const { return bios_timer_calls_; }

  // Port log: the program's own accesses (BIOS services change registers without logging).
  void set_port_logging(bool on) { logging_ = on; }
  const std::vector<PortAccess>& port_log() const { return log_; }
  void clear_port_log() {
    log_.clear();
    interrupt_log_.clear();
  }
  const std::vector<InterruptEntry>& interrupt_log() const { return interrupt_log_; }  // kept with the port log

  // Standard output of the program: kept here, and echoed to the host's unless turned off.
  const std::string& stdout_text() const { return stdout_; }
  void set_stdout_echo(bool on) { echo_ = on; }
  // The errno of the first echo that did not reach the host (a full disk, a closed pipe), else 0.
  int stdout_echo_error() const { return echo_error_; }

  // Letting time pass as an idle CPU would: device events and interrupts are served.
  void run_until(Time t);
  void run_for(Time dt) { run_until(now_ + dt); }
  void run_to_next_retrace_start() { run_until(vga_.next_retrace_start(now_)); }

  // A keystroke put straight into the BIOS's buffer, as if its keyboard handler had made it.
  bool inject_key(uint16_t key) { return keyboard_.push(key); }
  // A key going down or up on the keyboard (a set 1 make code; extended keys with their E0h
  // byte), now or at a later virtual time: the bytes reach port 60h with IRQ 1, and the BIOS's
  // keyboard handler (or the program's) makes keystrokes of them.
  void key_down(uint8_t code, bool extended = false) { key_event(now_, code, extended, true); }
  void key_up(uint8_t code, bool extended = false) { key_event(now_, code, extended, false); }
  void key_event(Time at, uint8_t code, bool extended, bool down);
  void keyboard_sends(uint8_t byte);
  void raise_irq(int irq);  // a request from outside the program's control, as for forcing interrupts
  // Called at the start of every platform operation with its number (1, 2, ...).
  void set_operation_hook(std::function<void(Machine&, uint64_t)> hook) {
    op_hook_ = std::move(hook);
    watch_ = forced_op_ != 0 || op_hook_;
  }
  // The video BIOS's 8 x 8 and 8 x 14 character sets (INT 10h AX=1130h with BH=03h, 04h, 02h)
  // replaced by another video BIOS's glyphs: 256 x 8 and 256 x 14 row bytes, bit 7 the leftmost
  // dot, kept by the caller. Null gives back the built-in set; reset() gives back both.
  void set_rom_fonts(const uint8_t* font_8x8, const uint8_t* font_8x14) {
    rom_font_8x8_ = font_8x8;
    rom_font_8x14_ = font_8x14;
  }
  // Raises `irq` when operation number n (as operations() counts them) begins, as if the device
  // asked just then; the CPU takes it at the end of that operation, or at the first boundary
  // after it with interrupts enabled. One shot; 0 cancels.
  void force_interrupt_at_operation(uint64_t n, int irq = 0) {
    forced_op_ = n;
    forced_irq_ = irq & 7;
    watch_ = forced_op_ != 0 || op_hook_;
  }

 private:
  // Every platform operation begins by counting itself and letting its time pass, and ends by
  // taking a pending interrupt.
  void begin(Time cost);
  void end();
  void watch_operation();  // a forced interrupt or the operation hook is set
  void out8_any(uint16_t port, uint8_t value);  // the operations whatever comes first
  void out16_any(uint16_t port, uint16_t value);
  void video_write8_any(uint16_t offset, uint8_t value);
  void serve_events();
  void update_next_event();
  void deliver_interrupts();
  void port_write(uint16_t port, uint8_t value);
  void port_write_other(uint16_t port, uint8_t value);
  uint8_t port_read(uint16_t port);
  void log(uint16_t port, uint16_t value, uint8_t width, bool write);
  void log_access(uint16_t port, uint16_t value, uint8_t width, bool write);
  template <class Apply>
  void repeat(uint32_t n, Time cost, Apply apply);
  template <class Apply>
  [[gnu::noinline]] void repeat_any(uint32_t n, Time cost, Apply apply);  // whatever comes first
  template <class Apply>
  void run_elements(uint32_t n, Time cost, Apply&& apply);
  static void bios_timer_isr();
  static void bios_keyboard_isr();

  Time now_ = 0;
  uint64_t ops_ = 0;
  CostTable costs_;
  Vga vga_;
  Pit pit_;
  Pic pic_;
  Speaker speaker_;
  GamePort game_port_;
  Mouse mouse_;
  MouseDriver mouse_driver_;
  Time mouse_time_ = Mouse::kNoEvent;  // the mouse's next event
  void mouse_scheduled();
  static void bios_mouse_isr();
  Keyboard keyboard_;
  KeyboardController kbc_;
  DosDrive drive_;
  BiosDataArea bda_;
  hw_isr ivt_[256] = {};
  bool if_ = true;
  int depth_ = 0;

  Time pit_irq_time_ = 0;
  Time kbc_time_ = KeyboardController::kNoEvent;  // the keyboard's next event
  Time next_event_ = 0;

  uint64_t video_reads_ = 0, video_writes_ = 0, interrupts_taken_ = 0, bios_timer_calls_ = 0;
  bool logging_ = false;
  std::vector<PortAccess> log_;
  std::vector<InterruptEntry> interrupt_log_;
  std::string stdout_;
  bool echo_ = true;
  int echo_error_ = 0;
  std::function<void(Machine&, uint64_t)> op_hook_;
  const uint8_t* rom_font_8x8_ = nullptr;   // null: the built-in sets
  const uint8_t* rom_font_8x14_ = nullptr;
  uint64_t forced_op_ = 0;
  int forced_irq_ = 0;
  bool watch_ = false;  // forced_op_ or op_hook_ is set
  FrontEnd* front_end_ = nullptr;
  bool serving_ = false;  // in the front end's serve(): not entered again
};

// The machine that the platform operations drive.
extern Machine the_machine;
inline Machine& machine() { return the_machine; }

}  // namespace sim
