// The inline hot paths of the platform operations: what drawing repeats, and the steps every
// operation begins and ends with. For hw_sim.cpp and the machine's own sources; tests and front
// ends include machine.h alone.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/ports.h"
#include "platform/sim/machine.h"

namespace sim {

// Every platform operation begins by counting itself and letting its time pass, and ends by
// taking a pending interrupt.
inline void Machine::begin(Time cost) {
  ++ops_;
  if (watch_) watch_operation();
  now_ += cost;
  if (now_ >= next_event_) serve_events();
}

inline void Machine::end() {
  if (if_ && pic_.irr()) deliver_interrupts();
}

inline void Machine::update_next_event() {
  next_event_ = pit_irq_time_ < vga_.completion_due() ? pit_irq_time_ : vga_.completion_due();
  if (kbc_time_ < next_event_) next_event_ = kbc_time_;
  if (mouse_time_ < next_event_) next_event_ = mouse_time_;
}

inline void Machine::port_write(uint16_t port, uint8_t value) {
  if (port >= kVgaFirstPort && port <= kVgaLastPort) {
    vga_.write_port(port, value, now_);
    update_next_event();
  } else {
    port_write_other(port, value);
  }
}

inline void Machine::log(uint16_t port, uint16_t value, uint8_t width, bool write) {
  if (logging_) log_access(port, value, width, write);
}

// ---- The platform operations that drawing repeats ---------------------------------------------

// A Map Mask write that reaches no device event, with no one watching or logging, changes
// nothing but the Map Mask: the drawing routines' most frequent operation, in a few instructions.
inline void Machine::out8(uint16_t port, uint8_t value) {
  const Time t = now_ + costs_.port_access;
  if (!watch_ && !logging_ && t < next_event_ && vga_.write_map_mask(port, value, t)) {
    ++ops_;
    now_ = t;
    end();
    return;
  }
  out8_any(port, value);
}

// The same for the Map Mask as one word, index and value (the text's and the masks' way): it
// sets the sequencer index and the Map Mask and nothing else.
inline void Machine::out16(uint16_t port, uint16_t value) {
  const Time t = now_ + 2 * costs_.port_access;  // two 8-bit bus cycles: index, then data
  if (!watch_ && !logging_ && t < next_event_ && vga_.write_map_mask_word(port, value, t)) {
    ++ops_;
    now_ = t;
    end();
    return;
  }
  out16_any(port, value);
}

inline uint8_t Machine::in8(uint16_t port) {
  begin(costs_.port_access);
  uint8_t v = port_read(port);
  log(port, v, 8, false);
  end();
  return v;
}

// A repeated memory operation of n elements of the given cost each. The common case first: all
// of it ends before the next device event and the next scan line, with no one watching.
template <class Apply>
inline void Machine::repeat(uint32_t n, Time cost, Apply apply) {
  const Time t = now_ + n * cost;
  if (!watch_ && cost != 0 && t < next_event_ && !vga_.lines_due(t)) {
    ++ops_;
    apply(0, n);
    now_ = t;
    return;
  }
  repeat_any(n, cost, apply);
}

template <class Apply>
void Machine::repeat_any(uint32_t n, Time cost, Apply apply) {
  begin(0);
  run_elements(n, cost, apply);
}

// Runs n elements of a repeated memory operation. Elements that finish before the next device
// event or scan line go in bulk; the element that reaches one is done singly, after the event,
// the scan-out and any interrupt have been served, as a string instruction would be interrupted.
template <class Apply>
inline void Machine::run_elements(uint32_t n, Time cost, Apply&& apply) {
  if (cost == 0) {
    vga_.show_due_lines(now_);
    apply(0, n);
    return;
  }
  for (uint32_t done = 0; done < n;) {
    const Time deadline = std::min(next_event_, vga_.scan_due());
    const uint32_t left = n - done;
    if (now_ + left * cost < deadline) {  // the rest finishes before both
      apply(done, left);
      now_ += left * cost;
      return;
    }
    // The elements that end before the deadline; the division only when one is in reach.
    const Time gap = deadline > now_ ? deadline - now_ - 1 : 0;
    const uint64_t room = (gap | cost) >> 32 ? gap / cost : static_cast<uint32_t>(gap) / static_cast<uint32_t>(cost);
    if (room > 0) {
      apply(done, static_cast<uint32_t>(room));
      now_ += room * cost;
      done += static_cast<uint32_t>(room);
      continue;
    }
    now_ += cost;
    if (now_ >= next_event_) serve_events();
    vga_.show_due_lines(now_);
    apply(done, 1);
    ++done;
    end();
  }
}

inline uint8_t Machine::video_read8(uint16_t offset) {
  begin(costs_.video_byte);
  uint8_t v = vga_.mem_read(offset);
  ++video_reads_;
  end();
  return v;
}

inline void Machine::video_write8(uint16_t offset, uint8_t value) {
  const Time t = now_ + costs_.video_byte;
  if (!watch_ && t < next_event_ && !vga_.lines_due(t)) {  // nothing to serve first
    ++ops_;
    now_ = t;
    vga_.mem_write(offset, value, t);
    ++video_writes_;
    end();
    return;
  }
  video_write8_any(offset, value);
}

inline void Machine::video_fill8(uint16_t offset, uint8_t value, uint16_t n) {
  repeat(n, costs_.video_byte, [=, this](uint32_t i, uint32_t k) { vga_.mem_fill(static_cast<uint16_t>(offset + i), value, k, now_); });
  video_writes_ += n;
}

inline void Machine::video_fill16(uint16_t offset, uint16_t value, uint16_t n) {
  repeat(n, costs_.video_word,
               [=, this](uint32_t i, uint32_t k) { vga_.mem_fill_words(static_cast<uint16_t>(offset + 2 * i), value, k, now_); });
  video_writes_ += 2u * n;
}

inline void Machine::video_move8(uint16_t dst, uint16_t src, uint16_t n, bool backward) {
  begin(0);
  // A move reads each byte (loading the latches) and writes it back through the pipeline.
  run_elements(n, 2 * costs_.video_byte, [=, this](uint32_t i, uint32_t k) {
    uint16_t s = static_cast<uint16_t>(backward ? src - i : src + i);
    uint16_t d = static_cast<uint16_t>(backward ? dst - i : dst + i);
    vga_.mem_move(d, s, k, backward, now_);
  });
  video_reads_ += n;
  video_writes_ += n;
}

inline void Machine::video_write_block8(uint16_t offset, const uint8_t* src, uint16_t n) {
  repeat(n, costs_.video_byte,
               [=, this](uint32_t i, uint32_t k) { vga_.mem_write_block(static_cast<uint16_t>(offset + i), src + i, k, now_); });
  video_writes_ += n;
}

// The stores that end before the next device event or scan line go in bulk, counted as the
// operations they are; when one would reach it, or an interrupt may be waiting for the end of
// the first store, or someone watches the operations, the stores go singly.
inline void Machine::video_write_masked8(uint16_t offset, const uint8_t* src, uint16_t n, bool backward) {
  const bool quiet = !watch_ && !(if_ && pic_.irr());
  // The stores are counted as they are made when even n of them would end in time.
  uint32_t stores = 0;
  if (quiet && now_ + n * costs_.video_byte < std::min(next_event_, vga_.scan_due())) {
    stores = vga_.mem_write_masked(offset, src, n, backward, now_);
  } else {
    stores = VgaMemory::masked_stores(src, n);
    if (stores == 0) return;
    if (!quiet || now_ + stores * costs_.video_byte >= std::min(next_event_, vga_.scan_due())) {
      for (uint16_t i = 0; i < n; ++i)
        if (src[i] != 0) video_write8(static_cast<uint16_t>(backward ? offset - i : offset + i), src[i]);
      return;
    }
    vga_.mem_write_masked(offset, src, n, backward, now_);
  }
  ops_ += stores;
  now_ += stores * costs_.video_byte;
  video_writes_ += stores;
}

inline void Machine::video_write_block16(uint16_t offset, const uint8_t* src, uint16_t nwords) {
  repeat(nwords, costs_.video_word, [=, this](uint32_t i, uint32_t k) {
    vga_.mem_write_block(static_cast<uint16_t>(offset + 2 * i), src + 2 * i, 2 * k, now_);
  });
  video_writes_ += 2u * nwords;
}

inline void Machine::video_read_block8(uint8_t* dst, uint16_t offset, uint16_t n) {
  repeat(n, costs_.video_byte, [=, this](uint32_t i, uint32_t k) { vga_.mem_read_block(dst + i, static_cast<uint16_t>(offset + i), k); });
  video_reads_ += n;
}

inline void Machine::video_read_block16(uint8_t* dst, uint16_t offset, uint16_t nwords) {
  repeat(nwords, costs_.video_word,
               [=, this](uint32_t i, uint32_t k) { vga_.mem_read_block(dst + 2 * i, static_cast<uint16_t>(offset + 2 * i), 2 * k); });
  video_reads_ += 2u * nwords;
}

}  // namespace sim
