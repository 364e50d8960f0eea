// Frames at the window's 4:3 picture for the recordings (--record-scale K) and the window's
// screenshots: K times the mode's picture (picture_scale.h), in the colours the window shows
// them (area averaging mixes the edges of the mode's pixels where the factors are not whole),
// each pixel with the DAC index of the mode's pixel that weighs most in it.
#pragma once

#include <cstdint>

#include "platform/host/picture_scale.h"
#include "platform/sim/frame.h"

namespace host {

class FrameScaler {
 public:
  explicit FrameScaler(uint32_t k = 0) : k_(k) {}
  uint32_t scale() const { return k_; }  // 0: the mode's own pixels

  // The frame at the picture; with scale 0 the frame itself. Two pictures take turns, so that
  // the one made before the last stays as it is until the next is made, as the virtual PC's
  // frame queue keeps the frame taken before the last.
  const sim::Frame& operator()(const sim::Frame& frame);

 private:
  uint32_t k_;
  Stretch stretch_;
  sim::Frame out_[2];
  int next_ = 0;
};

}  // namespace host
