#include "platform/sim/frame_queue.h"

#include <utility>

namespace sim {

const Frame FrameQueue::empty_;

FrameQueue::FrameQueue() { slots_.push_back(std::make_unique<Frame>()); }

bool FrameQueue::in_use(int slot) const {
  if (slot == building_ || slot == last_ || slot == taken_ || slot == earlier_) return true;
  for (size_t i = 0; i < count_; ++i)
    if (waiting_[(head_ + i) % kDepth] == slot) return true;
  return false;
}

// Without a front end two slots take turns, as a double buffer would; with one, two more hold
// the frames it took last.
int FrameQueue::free_slot() {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!in_use(static_cast<int>(i))) return static_cast<int>(i);
  slots_.push_back(std::make_unique<Frame>());
  return static_cast<int>(slots_.size() - 1);
}

void FrameQueue::finish() {
  last_ = building_;
  if (keep_) {
    if (count_ == kDepth) {
      head_ = (head_ + 1) % kDepth;
      --count_;
      ++dropped_;
    }
    waiting_[(head_ + count_) % kDepth] = building_;
    ++count_;
  }
  building_ = free_slot();
}

void FrameQueue::clear() {
  if (slots_.size() > 2) slots_.resize(2);  // what a front end left waiting goes back
  for (auto& slot : slots_) {
    // As after power-on, but the pixel storage is kept for the frames to come.
    std::vector<uint8_t> index = std::move(slot->index);
    std::vector<uint32_t> rgb = std::move(slot->rgb);
    index.clear();
    rgb.clear();
    *slot = Frame();
    slot->index = std::move(index);
    slot->rgb = std::move(rgb);
  }
  building_ = 0;
  last_ = taken_ = earlier_ = -1;
  head_ = count_ = 0;
  dropped_ = 0;
}

void FrameQueue::keep(bool on) {
  keep_ = on;
  if (!on) head_ = count_ = 0;
}

const Frame* FrameQueue::take() {
  if (count_ == 0) return nullptr;
  earlier_ = taken_;
  taken_ = waiting_[head_];
  head_ = (head_ + 1) % kDepth;
  --count_;
  return slots_[taken_].get();
}

}  // namespace sim
