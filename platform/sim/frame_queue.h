// Finished frames on their way from scan-out to the front end. Scan-out draws each frame into a
// slot and hands the slot over when the frame is finished; the front end takes the frames, oldest
// first, at the end of a platform operation. Nothing is copied: a slot goes back to scan-out once
// the frame in it is neither the last finished, nor waiting, nor one of the two the front end
// took last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sim/frame.h"

namespace sim {

class FrameQueue {
 public:
  // Frames that may wait for the front end. Every platform operation ends within a few frames of
  // its start (the longest, a 64 K repeated store, in about six at 70 Hz), so a front end that
  // takes them at each end loses none; beyond this the oldest waiting one is dropped (counted),
  // so that a front end that never takes them costs no more than this many.
  static constexpr size_t kDepth = 16;

  FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // ---- Scan-out's side ----
  // The slot the frame in progress is drawn into. It keeps its pixel storage, and the pixels of
  // an earlier frame until they are drawn over.
  Frame& building() { return *slots_[building_]; }
  // The frame in progress is finished: it becomes the last frame and, while frames are kept,
  // waits for the front end. Drawing goes on in a free slot.
  void finish();
  // Power-on: no frame finished, none waiting, none taken; two slots keep their storage.
  void clear();

  // The latest finished frame (an empty one before the first).
  const Frame& last() const { return last_ < 0 ? empty_ : *slots_[last_]; }

  // ---- The front end's side ----
  // On: finished frames wait until taken. Off (power-on): none waits, only the last frame is
  // kept, and the ones waiting are let go; the one taken last stays as it is.
  void keep(bool on);
  bool keeping() const { return keep_; }
  size_t waiting() const { return count_; }
  // The oldest waiting frame, or null when none waits. It stays as it is until the frame after
  // the next is taken (or clear()), however many frames scan-out finishes meanwhile: a front end
  // that takes a frame can still look back at the one before it, and keep it only then.
  const Frame* take();
  uint64_t dropped() const { return dropped_; }  // waiting frames let go to stay within kDepth
  size_t slots() const { return slots_.size(); }  // slots allocated: at most kDepth + 3

 private:
  bool in_use(int slot) const;
  int free_slot();

  std::vector<std::unique_ptr<Frame>> slots_;  // by pointer: a slot does not move when more are added
  int building_ = 0;
  int last_ = -1;   // -1: none finished
  int taken_ = -1;   // the front end's, until it takes the next one
  int earlier_ = -1; // the one it took before that, until it takes the next one
  int waiting_[kDepth] = {};  // a ring, oldest at head_
  size_t head_ = 0, count_ = 0;
  bool keep_ = false;
  uint64_t dropped_ = 0;
  static const Frame empty_;
};

}  // namespace sim
