/*
 * Draws frames into a window's SDL surface, redoing only what changed. Each call compares the new
 * frame with a kept copy of the last one drawn, stretches the differing rows into a centred 4:3
 * area, sends that span to the display and updates the copy. A surface that is not 32-bit XRGB is
 * reached through a staging surface, from which SDL converts the pixels. The redraw flag, the
 * remembered surface and the remembered frame size together decide whether a partial update is
 * possible.
 */
#include "platform/host/window_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace host {

// Frees only the staging surface, since the window's own belongs to SDL. Clearing the pointer
// makes a second call harmless, and the next frame is drawn whole.
void SurfacePresenter::release() {
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  shown_surface_ = nullptr;
  redraw_ = true;
}

void SurfacePresenter::present(SDL_Window* window, const sim::Frame& f) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);  // a new one after the window was resized
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  const SDL_PixelFormat* pf = surface->format;
  bool direct = pf->BytesPerPixel == 4 && pf->Rmask == 0xFF0000 && pf->Gmask == 0xFF00 && pf->Bmask == 0xFF;
  SDL_Surface* target = surface;
  if (!direct) {
    if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (!staging_) return;
      // A new staging surface holds none of the picture, so changed rows alone would leave the
      // rest blank.
      redraw_ = true;
    }
    target = staging_;
  }
  const size_t pixels = static_cast<size_t>(f.width) * f.height;
  // Equal sizes are also what let the row comparison below index shown_ within its bounds.
  bool whole = redraw_ || surface != shown_surface_ || f.width != shown_width_ || f.height != shown_height_;
  changed_.assign(f.height, whole ? 1 : 0);
  uint32_t first = whole ? 0 : f.height, last = whole ? f.height : 0;  // changed source rows, last exclusive
  if (!whole) {
    for (uint32_t y = 0; y < f.height; ++y) {
      size_t o = static_cast<size_t>(y) * f.width;
      if (std::memcmp(&f.rgb[o], &shown_[o], f.width * sizeof f.rgb[0]) == 0) continue;
      changed_[y] = 1;
      first = std::min(first, y);
      last = y + 1;
    }
    if (first >= last) return;  // the window shows this frame already
  }

  // Whatever the mode's pixel count, the monitor shows a 4:3 picture: the largest one that fits
  // the window, centred, on black.
  int ow = target->w, oh = target->h;
  int dw, dh;
  // Cross-multiplying avoids fractions: a 1000 x 600 window gives 3000 > 2400, so the picture is
  // 800 x 600 with dx = 100.
  if (static_cast<int64_t>(ow) * 3 > static_cast<int64_t>(oh) * 4) {
    dh = oh;
    dw = oh * 4 / 3;
  } else {
    dw = ow;
    dh = ow * 3 / 4;
  }
  if (dw <= 0 || dh <= 0) return;
  int dx = (ow - dw) / 2, dy = (oh - dh) / 2;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* base = static_cast<uint8_t*>(target->pixels);
  const int pitch = target->pitch;
  if (whole) {
    for (int y = 0; y < dy; ++y) std::memset(base + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(ow) * 4);
    for (int y = dy + dh; y < oh; ++y) std::memset(base + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(ow) * 4);
  }
  if (column_.size() != static_cast<size_t>(dw) || column_source_width_ != f.width) {
    column_.resize(static_cast<size_t>(dw));
    column_source_width_ = f.width;
    for (int x = 0; x < dw; ++x) column_[x] = static_cast<uint32_t>(static_cast<uint64_t>(x) * f.width / dw);
  }
  // The destination rows of the changed source rows.
  int top = static_cast<int>((static_cast<uint64_t>(first) * dh + f.height - 1) / f.height);
  // Both bounds round up, giving the first destination row that maps to a source row. With 200
  // rows stretched to 480, source row 1 covers destination rows 3 and 4, and row 2 starts at 5.
  int bottom = static_cast<int>((static_cast<uint64_t>(last) * dh + f.height - 1) / f.height);
  int64_t previous_row = -1;
  for (int y = top; y < bottom; ++y) {
    int64_t sy = static_cast<int64_t>(y) * f.height / dh;
    if (!changed_[static_cast<size_t>(sy)]) continue;
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dy + y) * pitch);
    if (whole) {
      std::fill(row, row + dx, 0u);
      std::fill(row + dx + dw, row + ow, 0u);
    }
    // Destination rows sharing a source row are adjacent, so the row just above already holds
    // these stretched pixels.
    if (sy == previous_row) {
      std::memcpy(row + dx, reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dy + y - 1) * pitch) + dx,
                  static_cast<size_t>(dw) * 4);
      continue;
    }
    previous_row = sy;
    const uint32_t* src = &f.rgb[static_cast<size_t>(sy) * f.width];
    uint32_t* out = row + dx;
    for (int x = 0; x < dw; ++x) out[x] = src[column_[x]];
  }
  // SDL requires surfaces to be unlocked before they are blitted.
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  SDL_Rect area = whole ? SDL_Rect{0, 0, ow, oh} : SDL_Rect{dx, dy + top, dw, bottom - top};
  if (!direct) SDL_BlitSurface(staging_, &area, surface, &area);
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, &area, 1);
  }
  if (whole) {
    shown_.assign(f.rgb.begin(), f.rgb.begin() + static_cast<std::ptrdiff_t>(pixels));
  } else {
    // Unchanged rows already match the copy. The early returns above skip this bookkeeping, so a
    // frame that was not drawn is not taken for shown.
    for (uint32_t y = first; y < last; ++y)
      if (changed_[y]) std::memcpy(&shown_[static_cast<size_t>(y) * f.width], &f.rgb[static_cast<size_t>(y) * f.width],
                                   f.width * sizeof f.rgb[0]);
  }
  shown_width_ = f.width;
  shown_height_ = f.height;
  shown_surface_ = surface;
  redraw_ = false;
}

}  // namespace host
