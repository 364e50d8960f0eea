// The platform operations on a rectangle's rows (hw_video_write_rows16, hw_video_read_rows16,
// hw_video_write_masked_rows8): each row is an operation of its own, as the library's loop of
// single-row operations would be. The rows that end before the next device event and the next
// scan line are done together, with the counts and times their single-row operations would
// have; the row that reaches either goes through the single-row operation, which serves the
// event where it falls inside the row.
#include "platform/sim/machine_hot_paths.h"

namespace sim {

namespace {

// The rows that end before the deadline, from `now` on, at `cost` a row.
inline uint16_t rows_before(Time now, Time deadline, Time cost, uint16_t rows) {
  uint16_t fit = 0;
  for (Time t = now + cost; fit < rows && t < deadline; t += cost) ++fit;
  return fit;
}

}  // namespace

// A row is a repeated word store: the rows that the repeated operation's own fast path would
// take (no one watching, ending before the next event and before the next line is due).
uint16_t Machine::video_write_rows16(uint16_t offset, const uint8_t* src, uint16_t nwords, uint16_t rows, uint16_t stride,
                                     uint16_t line_stride) {
  if (rows > 1 && !watch_ && costs_.video_word != 0 && !front_end_due()) {
    const Time cost = nwords * costs_.video_word;
    const uint16_t fit = rows_before(now_, std::min(next_event_, vga_.line_due()), cost, rows);
    if (fit != 0) {
      vga_.memory().write_rows(offset, src, 2u * nwords, fit, stride, line_stride);
      ops_ += fit;
      now_ += fit * cost;
      video_writes_ += 2u * nwords * fit;
      return fit;
    }
  }
  video_write_block16(offset, src, nwords);
  return 1;
}

uint16_t Machine::video_read_rows16(uint8_t* dst, uint16_t offset, uint16_t nwords, uint16_t rows, uint16_t stride,
                                    uint16_t line_stride) {
  if (rows > 1 && !watch_ && costs_.video_word != 0 && !front_end_due()) {
    const Time cost = nwords * costs_.video_word;
    const uint16_t fit = rows_before(now_, std::min(next_event_, vga_.line_due()), cost, rows);
    if (fit != 0) {
      vga_.memory().read_rows(dst, offset, 2u * nwords, fit, stride, line_stride);
      ops_ += fit;
      now_ += fit * cost;
      video_reads_ += 2u * nwords * fit;
      return fit;
    }
  }
  video_read_block16(dst, offset, nwords);
  return 1;
}

// A masked row's stores are operations of their own, and a row of colour 0 alone is none. The
// single-row operation does a row in bulk when its stores end before the deadline (checking
// first the whole row's length, then its stores), so the rows go together as long as all the
// stores so far end before it: within a budget of stores.
uint16_t Machine::video_write_masked_rows8(uint16_t offset, const uint8_t* src, uint16_t n, uint16_t rows, uint16_t stride,
                                           uint16_t line_stride, bool backward) {
  if (rows > 1 && !watch_ && !(if_ && pic_.irr()) && !front_end_due()) {
    const Time deadline = std::min(next_event_, vga_.scan_due());
    const Time cost = costs_.video_byte;
    const uint64_t all = static_cast<uint64_t>(n) * rows;
    uint64_t budget = 0;
    if (deadline > now_)
      budget = cost == 0 || now_ + all * cost < deadline ? all : (deadline - now_ - 1) / cost;
    uint64_t stores = 0;
    const uint16_t done = static_cast<uint16_t>(
        vga_.memory().write_masked_rows(offset, src, n, rows, stride, line_stride, backward, budget, &stores));
    if (done != 0) {
      ops_ += stores;
      now_ += stores * cost;
      video_writes_ += stores;
      return done;
    }
  }
  video_write_masked8(offset, src, n, backward);
  return 1;
}

}  // namespace sim
