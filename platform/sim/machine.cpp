#include "platform/sim/machine_hot_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace sim {

Machine the_machine;

Machine::Machine() { reset(); }

void Machine::reset() {
  now_ = 0;
  ops_ = 0;
  costs_ = CostTable();
  pit_.reset();
  pic_.reset();
  speaker_.reset();
  game_port_.reset();
  mouse_.reset();
  mouse_driver_ = MouseDriver();
  mouse_time_ = Mouse::kNoEvent;
  keyboard_.reset();
  kbc_.reset();
  drive_.reset();
  kbc_time_ = KeyboardController::kNoEvent;
  bda_ = BiosDataArea();
  for (auto& v : ivt_) v = nullptr;
  ivt_[0x08] = &Machine::bios_timer_isr;
  ivt_[0x09] = &Machine::bios_keyboard_isr;
  ivt_[kMouseVector] = &Machine::bios_mouse_isr;
  if_ = true;
  depth_ = 0;
  video_reads_ = video_writes_ = interrupts_taken_ = bios_timer_calls_ = 0;
  logging_ = false;
  log_.clear();
  interrupt_log_.clear();
  stdout_.clear();
  echo_ = true;
  echo_error_ = 0;
  op_hook_ = nullptr;
  rom_font_8x8_ = rom_font_8x14_ = nullptr;
  forced_op_ = 0;
  watch_ = false;
  front_end_ = nullptr;
  serving_ = false;
  vga_.frame_queue().keep(false);
  vga_.set_frame_listener(nullptr);
  vga_.set_rendering(true);
  vga_.set_retrace_fault(RetraceFault::none);
  vga_.reset(0);
  sim::bios_set_mode(vga_, 0x03, 0);  // DOS hands the program the colour text mode
  vga_.restart_scan(0);  // the first frame is already in it, not in the power-on zeros
  bda_.video_mode = 0x03;
  pit_irq_time_ = pit_.next_irq_time(0);
  update_next_event();
}

hw_isr Machine::bios_timer_handler() { return &Machine::bios_timer_isr; }
hw_isr Machine::bios_keyboard_handler() { return &Machine::bios_keyboard_isr; }

// ---- Time and interrupts ------------------------------------------------------------------------

void Machine::watch_operation() {
  if (ops_ == forced_op_) {
    forced_op_ = 0;
    pic_.raise(forced_irq_);
  }
  if (op_hook_) op_hook_(*this, ops_);
  watch_ = forced_op_ != 0 || op_hook_;
}

void Machine::serve_events() {
  if (now_ >= pit_irq_time_) {
    pic_.raise(0);  // output edges since the last look merge into one request, as on the 8259
    pit_irq_time_ = pit_.next_irq_time(now_);
  }
  if (now_ >= kbc_time_) {
    if (kbc_.advance(now_)) pic_.raise(1);
    kbc_time_ = kbc_.next_event();
  }
  if (now_ >= mouse_time_) {
    if (mouse_.advance(now_)) pic_.raise(kMouseIrq);
    mouse_time_ = mouse_.next_event();
  }
  if (now_ >= vga_.completion_due()) vga_.catch_up(now_);  // hands finished frames to the front end
  update_next_event();
}

void Machine::deliver_interrupts() {
  while (if_) {
    int irq = pic_.acknowledge();
    if (irq < 0) return;
    uint8_t vector = static_cast<uint8_t>(pic_.vector_base() + irq);
    if_ = false;  // the CPU enters the handler with interrupts masked
    ++depth_;
    ++interrupts_taken_;
    now_ += costs_.interrupt_entry;
    if (now_ >= next_event_) serve_events();
    if (logging_) interrupt_log_.push_back(InterruptEntry{now_, vector});
    if (hw_isr handler = ivt_[vector]) handler();
    --depth_;
    if_ = true;  // IRET restores the flags of the interrupted code, which had interrupts enabled
  }
}

void Machine::set_front_end(FrontEnd* front_end) {
  front_end_ = front_end;
  vga_.frame_queue().keep(front_end != nullptr);
}

void Machine::serve_front_end() {
  if (!front_end_ || serving_) return;
  serving_ = true;
  int error = errno;  // the front end's own files are none of the program's business
  front_end_->serve();
  errno = error;
  serving_ = false;
}

void Machine::raise_irq(int irq) {
  pic_.raise(irq & 7);
}

void Machine::run_until(Time t) {
  while (now_ < t) {
    now_ = std::min(next_event_, t);
    if (now_ >= next_event_) serve_events();
    end();
    operation_ended();
  }
  vga_.catch_up(now_);
  operation_ended();
}

void Machine::bios_timer_isr() {
  Machine& m = machine();
  ++m.bios_timer_calls_;
  if (++m.bda_.timer_ticks >= kTicksPerDay) {
    m.bda_.timer_ticks = 0;
    m.bda_.midnight = 1;
  }
  m.now_ += m.costs_.port_access;  // the handler's own end of interrupt
  m.pic_.write(kPicCommand, kPicEndOfInterrupt);
}

// INT 09h: the byte from port 60h, the shift flags, the keystroke into the buffer (a full buffer
// drops it: the BIOS beeps), the end of interrupt.
void Machine::bios_keyboard_isr() {
  Machine& m = machine();
  m.now_ += m.costs_.port_access;
  if (m.now_ >= m.next_event_) m.serve_events();
  uint8_t byte = m.kbc_.read_data(m.now_);
  m.kbc_time_ = m.kbc_.next_event();
  m.update_next_event();
  uint16_t word = 0;
  switch (bios_keyboard_byte(m.bda_.keyboard, byte, word)) {
    case BiosKeyAction::key:
      m.keyboard_.push(word);
      break;
    case BiosKeyAction::ctrl_break:
      m.keyboard_.reset();
      m.keyboard_.push(0x0000);
      break;
    case BiosKeyAction::none:
      break;
  }
  m.now_ += m.costs_.port_access;
  m.pic_.write(kPicCommand, kPicEndOfInterrupt);
}

void Machine::keyboard_sends(uint8_t byte) {
  kbc_.send_byte(now_, byte);
  kbc_time_ = kbc_.next_event();
  update_next_event();
}

// IRQ 12: the driver reads the packet, moves its pointer, counts the buttons, and calls the
// program's routine for the events it asked for, with interrupts still disabled.
void Machine::bios_mouse_isr() {
  Machine& m = machine();
  m.now_ += 3 * m.costs_.port_access;  // the packet's three bytes from port 60h
  if (m.now_ >= m.next_event_) m.serve_events();
  MousePacket p;
  if (m.mouse_.take(p, m.now_)) {
    HwMouseRegisters event{};
    const uint16_t events = m.mouse_driver_.packet(p, event);
    const uint16_t wanted = events & m.mouse_driver_.mask;
    if (wanted != 0 && m.mouse_driver_.routine != nullptr) {
      event.ax = wanted;
      m.now_ += m.costs_.stack_switch;  // the far call with the registers set
      m.mouse_driver_.routine(&event);
    }
  }
  m.mouse_time_ = m.mouse_.next_event();
  m.update_next_event();
  m.now_ += m.costs_.port_access;
  m.pic_.write(kPicCommand, kPicEndOfInterrupt);
}

void Machine::mouse_scheduled() {
  mouse_time_ = mouse_.next_event();
  update_next_event();
}
void Machine::mouse_move(Time at, int32_t dx, int32_t dy) {
  mouse_.move(at > now_ ? at : now_, dx, dy);
  mouse_scheduled();
}
void Machine::mouse_move_to(Time at, int32_t x, int32_t y) {
  mouse_.move_to(at > now_ ? at : now_, x, y);
  mouse_scheduled();
}
void Machine::mouse_button(Time at, uint8_t button, bool down) {
  mouse_.button(at > now_ ? at : now_, button, down);
  mouse_scheduled();
}

void Machine::mouse_call(HwMouseRegisters* r) {
  begin(costs_.mouse_call);
  mouse_driver_.call(*r);
  end();
}

void Machine::mouse_set_routine(uint16_t mask, hw_mouse_routine routine) {
  begin(costs_.mouse_call);
  if (mouse_driver_.loaded) {
    mouse_driver_.routine = routine;
    mouse_driver_.mask = routine != nullptr ? mask : 0;
  }
  end();
}

void Machine::key_event(Time at, uint8_t code, bool extended, bool down) {
  kbc_.key(at > now_ ? at : now_, code, extended, down);
  kbc_time_ = kbc_.next_event();
  update_next_event();
}

// ---- Ports --------------------------------------------------------------------------------------

void Machine::log_access(uint16_t port, uint16_t value, uint8_t width, bool write) {
  log_.push_back(PortAccess{now_, ops_, port, value, width, write, depth_ > 0});
}

void Machine::port_write_other(uint16_t port, uint8_t value) {
  if (port == kPicCommand || port == kPicData) {
    pic_.write(port, value);
  } else if (port == kKeyboardData) {
    kbc_.write_data(value, now_);
    kbc_time_ = kbc_.next_event();
    update_next_event();
  } else if (port >= kPitChannel0 && port <= kPitCommand) {
    speaker_.render_until(now_, pit_.channel(2));  // channel 2's waveform so far, as it was
    pit_.write(port, value, now_);
    pit_irq_time_ = pit_.next_irq_time(now_);
    update_next_event();
  } else if (port == kSystemControl) {
    speaker_.render_until(now_, pit_.channel(2));
    pit_.set_gate2((value & kSpeakerGate) != 0, now_);
    speaker_.write_control(value);
  } else if (port == kGamePort) {
    game_port_.fire(now_);
  }
}

uint8_t Machine::port_read(uint16_t port) {
  if (port == kPicCommand || port == kPicData) return pic_.read(port);
  if (port >= kPitChannel0 && port <= kPitCommand) return pit_.read(port, now_);
  if (port == kKeyboardData) {
    uint8_t v = kbc_.read_data(now_);
    kbc_time_ = kbc_.next_event();
    update_next_event();
    return v;
  }
  if (port == kKeyboardStatus) return kbc_.status();
  if (port == kSystemControl) {
    // Bits 0-3 as written; 4 toggles with each refresh (channel 1's OUT); 5 is channel 2's OUT.
    return static_cast<uint8_t>(speaker_.control() | (pit_.refresh_toggle(now_) ? 0x10 : 0) |
                                (pit_.out2(now_) ? kSpeakerOut : 0));
  }
  if (port >= kVgaFirstPort && port <= kVgaLastPort) return vga_.read_port(port, now_);
  if (port == kGamePort) return game_port_.read(now_);
  return 0xFF;  // nothing decodes the address
}

void Machine::out8_any(uint16_t port, uint8_t value) {
  begin(costs_.port_access);
  port_write(port, value);
  log(port, value, 8, true);
  end();
}

void Machine::out16_any(uint16_t port, uint16_t value) {
  begin(2 * costs_.port_access);
  port_write(port, static_cast<uint8_t>(value));
  port_write(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  log(port, value, 16, true);
  end();
}

// A string instruction: one element at a time, interruptible between elements.
void Machine::out8_block(uint16_t port, const uint8_t* bytes, uint16_t n) {
  begin(0);
  for (uint16_t i = 0; i < n; ++i) {
    now_ += costs_.port_access;
    if (now_ >= next_event_) serve_events();
    port_write(port, bytes[i]);
    log(port, bytes[i], 8, true);
    end();
  }
}

void Machine::in8_block(uint16_t port, uint8_t* bytes, uint16_t n) {
  begin(0);
  for (uint16_t i = 0; i < n; ++i) {
    now_ += costs_.port_access;
    if (now_ >= next_event_) serve_events();
    bytes[i] = port_read(port);
    log(port, bytes[i], 8, false);
    end();
  }
}

// ---- Display memory -----------------------------------------------------------------------------

uint16_t Machine::video_read16(uint16_t offset) {
  begin(costs_.video_word);
  uint8_t lo = vga_.mem_read(offset);
  uint8_t hi = vga_.mem_read(static_cast<uint16_t>(offset + 1));
  video_reads_ += 2;
  end();
  return static_cast<uint16_t>(lo | hi << 8);
}

void Machine::video_write8_any(uint16_t offset, uint8_t value) {
  begin(costs_.video_byte);
  vga_.mem_write(offset, value, now_);
  ++video_writes_;
  end();
}

void Machine::video_write16(uint16_t offset, uint16_t value) {
  begin(costs_.video_word);
  vga_.mem_write(offset, static_cast<uint8_t>(value), now_);
  vga_.mem_write(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8), now_);
  video_writes_ += 2;
  end();
}

// ---- Processor ----------------------------------------------------------------------------------

void Machine::disable_interrupts() {
  begin(costs_.interrupt_flag);
  if_ = false;
}

void Machine::enable_interrupts() {
  begin(costs_.interrupt_flag);
  if_ = true;
  end();
}

void Machine::pause() {
  begin(0);
  // Nothing the program waits on can change before the next device event.
  Time target = std::min(next_event_, vga_.next_event(now_));
  now_ = std::max(target, now_ + costs_.pause_floor);
  if (now_ >= next_event_) serve_events();
  end();
}

void Machine::call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved_stack[2]) {
  begin(costs_.stack_switch);
  (void)stack_top;  // the routine runs on the host's stack here; nothing to keep
  (void)saved_stack;
  routine();
}

void Machine::chain_interrupt(hw_isr handler) {
  // The far jump: the chained handler runs with interrupts enabled, as after the STI before the
  // jump; the interrupt stays in service until it sends the EOI.
  begin(0);
  if_ = true;
  if (handler) handler();
}

// ---- BIOS and DOS -------------------------------------------------------------------------------

void Machine::bios_set_mode(uint8_t mode) {
  begin(costs_.bios_mode_set);
  if (sim::bios_set_mode(vga_, mode, now_)) bda_.video_mode = mode & 0x7F;
  update_next_event();
  end();
}

const uint8_t* Machine::bios_rom_font(uint8_t selector) {
  begin(costs_.bios_font_call);
  const uint8_t* p = sim::bios_rom_font(selector);
  if (selector == 0x03 && rom_font_8x8_) p = rom_font_8x8_;
  if (selector == 0x04 && rom_font_8x8_) p = rom_font_8x8_ + 128 * 8;
  if (selector == 0x02 && rom_font_8x14_) p = rom_font_8x14_;
  end();
  return p;
}

hw_isr Machine::get_interrupt_vector(uint8_t n) {
  begin(costs_.dos_call);
  hw_isr v = ivt_[n];
  end();
  return v;
}

void Machine::set_interrupt_vector(uint8_t n, hw_isr handler) {
  begin(costs_.dos_call);
  ivt_[n] = handler;
  end();
}

bool Machine::key_waiting() {
  begin(costs_.dos_call);
  bool w = keyboard_.waiting();
  end();
  return w;
}

int Machine::dos_open(const char* path, const FileMode& mode) {
  begin(costs_.dos_call);
  int fd = drive_.open(path, mode);
  int error = errno;
  end();
  errno = error;
  return fd;
}

int Machine::dos_remove(const char* path) {
  begin(costs_.dos_call);
  int result = drive_.remove(path);
  int error = errno;
  end();
  errno = error;
  return result;
}

// INT 16h AH=00h: the BIOS waits with interrupts enabled, halting until the next one, for its
// keyboard handler to buffer a keystroke.
uint16_t Machine::bios_read_key() {
  begin(costs_.bios_key_call);
  bool flag = if_;
  if_ = true;
  uint16_t key = 0;
  for (;;) {
    end();
    operation_ended();  // the front end may be what brings the key
    if (keyboard_.pop(key)) break;
    now_ = std::max(next_event_, now_ + costs_.pause_floor);
    if (now_ >= next_event_) serve_events();
  }
  if_ = flag;
  return key;
}

bool Machine::bios_peek_key(uint16_t* key) {
  begin(costs_.bios_key_call);
  bool waiting = keyboard_.peek(*key);
  end();
  return waiting;
}

uint8_t Machine::bios_shift_state() {
  begin(costs_.bios_key_call);
  uint8_t flags = bda_.keyboard.shift_flags;
  end();
  return flags;
}

uint32_t Machine::bios_timer_ticks() {
  begin(costs_.bios_data_read);
  uint32_t ticks = bda_.timer_ticks;
  end();
  return ticks;
}

// The BIOS's joystick service: the buttons as the port reads them, or the axes counted as the
// BIOS counts them, one port read a count from its fire, an axis that never drops giving up
// after 2 ms with its count then. Without a game port card: the carry flag, nothing read.
uint16_t Machine::bios_joystick(uint16_t function, uint16_t values[4]) {
  begin(costs_.bios_key_call);
  uint16_t ok = game_port_.card() && function <= 1 ? 1 : 0;
  if (ok && function == 0) {
    now_ += costs_.port_access;
    values[0] = game_port_.read(now_) & 0xF0;
  } else if (ok) {
    now_ += costs_.port_access;
    game_port_.fire(now_);
    const uint16_t limit = static_cast<uint16_t>(2 * kPicosPerSecond / 1000 / costs_.port_access);
    uint8_t pending = 0x0F;
    for (uint16_t i = 0; i < 4; ++i) values[i] = limit;
    for (uint16_t n = 1; pending != 0 && n <= limit; ++n) {
      now_ += costs_.port_access;
      const uint8_t dropped = static_cast<uint8_t>(pending & ~game_port_.read(now_));
      for (int i = 0; i < 4; ++i)
        if (dropped & (1u << i)) values[i] = n;
      pending = static_cast<uint8_t>(pending & ~dropped);
    }
  }
  end();
  return ok;
}

void Machine::write_stdout(const char* text, uint16_t n) {
  begin(costs_.dos_call);
  stdout_.append(text, n);
  if (echo_) {
    errno = 0;
    if ((std::fwrite(text, 1, n, stdout) != n || std::fflush(stdout) != 0) && echo_error_ == 0)
      echo_error_ = errno ? errno : EIO;
  }
  end();
}

}  // namespace sim
