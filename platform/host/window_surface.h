// Frames drawn into a window's own surface, stretched to the monitor's 4:3 picture by hand
// (picture_scale.h: blocks of whole pixels where the window allows, else area averaging; rows
// copied where the stretch repeats them), redrawing and sending to the display only the rows
// that changed since the frame before. Where SDL's renderer
// would stretch in software (a display without a graphics card, as Xvfb), this costs a fraction
// of its full-window stretch at every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/picture_scale.h"
#include "platform/sim/frame.h"

struct SDL_Window;
struct SDL_Surface;

namespace host {

class SurfacePresenter {
 public:
  SurfacePresenter() = default;
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;
  ~SurfacePresenter() { release(); }

  // `marks`: the runner's marks drawn over the picture's corner (window_marks.h).
  void present(SDL_Window* window, const sim::Frame& frame, unsigned marks = 0);
  // The window was exposed or resized: the next frame is drawn whole.
  void redraw_all() { redraw_ = true; }
  void release();

 private:
  SDL_Surface* staging_ = nullptr;  // for window surfaces that are not 32-bit XRGB
  Stretch stretch_;
  unsigned marks_ = 0;              // the marks the window shows
  std::vector<uint32_t> shown_;     // the frame the window shows
  uint32_t shown_width_ = 0, shown_height_ = 0;
  const SDL_Surface* shown_surface_ = nullptr;
  bool redraw_ = true;
  std::vector<uint8_t> changed_;    // per source row
};

}  // namespace host
