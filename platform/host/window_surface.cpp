/*
 * Draws frames into the window's surface and repaints only what differs from the last one shown.
 * present() compares the new frame with the copy in shown_, flags the changed source lines,
 * stretches the picture rows that read them, adds the marks and sends the touched rectangles to
 * the display. A surface with another pixel layout is drawn through staging_ and converted by a
 * blit. The remembered state is updated only at the end, so an early return leaves the comparison
 * with what was last sent.
 */
#include "platform/host/window_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/host/window_marks.h"

namespace host {

// The window surface belongs to SDL, so it is only forgotten; staging_ is owned here and freed.
void SurfacePresenter::release() {
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  shown_surface_ = nullptr;
  redraw_ = true;
}

void SurfacePresenter::present(SDL_Window* window, const sim::Frame& f, unsigned marks) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);  // a new one after the window was resized
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  const SDL_PixelFormat* pf = surface->format;
  // Rows are written as 0xRRGGBB words, so drawing straight into the surface needs exactly this
  // layout.
  bool direct = pf->BytesPerPixel == 4 && pf->Rmask == 0xFF0000 && pf->Gmask == 0xFF00 && pf->Bmask == 0xFF;
  SDL_Surface* target = surface;
  if (!direct) {
    if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (!staging_) return;
      // A new staging surface holds none of the earlier picture, so a partial update would blit
      // undrawn pixels.
      redraw_ = true;
    }
    target = staging_;
  }
  const size_t pixels = static_cast<size_t>(f.width) * f.height;
  // A change of marks also forces a full redraw, because the old marks have to be painted over by
  // the picture. The size tests keep the line comparison below within shown_.
  bool whole = redraw_ || surface != shown_surface_ || f.width != shown_width_ || f.height != shown_height_ ||
               marks != marks_;
  changed_.assign(f.height, whole ? 1 : 0);
  bool any = whole;
  if (!whole) {
    for (uint32_t y = 0; y < f.height; ++y) {
      size_t o = static_cast<size_t>(y) * f.width;
      if (std::memcmp(&f.rgb[o], &shown_[o], f.width * sizeof f.rgb[0]) == 0) continue;
      changed_[y] = 1;
      any = true;
    }
    if (!any) return;  // the window shows this frame already
  }

  // Whatever the mode's pixel count, the monitor shows a 4:3 picture, centred on black.
  const int ow = target->w, oh = target->h;
  const PicturePlace place = place_picture(f.width, f.height, static_cast<uint32_t>(ow), static_cast<uint32_t>(oh));
  if (place.width == 0 || place.height == 0) return;
  const int dw = static_cast<int>(place.width), dh = static_cast<int>(place.height), dx = place.x, dy = place.y;
  stretch_.set(f.width, f.height, place.width, place.height);
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* base = static_cast<uint8_t*>(target->pixels);
  const int pitch = target->pitch;
  auto row_at = [&](int y) { return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * pitch); };
  if (whole) {
    for (int y = 0; y < oh; ++y) {
      uint32_t* row = row_at(y);
      if (y < dy || y >= dy + dh) {
        std::fill(row, row + ow, 0u);
      } else {
        std::fill(row, row + dx, 0u);
        std::fill(row + dx + dw, row + ow, 0u);
      }
    }
  }
  // The picture's rows that read a changed line.
  int top = dh, bottom = 0;
  for (int y = 0; y < dh; ++y) {
    bool redraw = whole;
    for (uint32_t l = stretch_.first_line(y); !redraw && l < stretch_.end_line(y); ++l) redraw = changed_[l] != 0;
    if (!redraw) continue;
    uint32_t* out = row_at(dy + y) + dx;
    if (stretch_.repeats(static_cast<uint32_t>(y)) && y > top) {
      std::memcpy(out, row_at(dy + y - 1) + dx, static_cast<size_t>(dw) * 4);  // drawn just now: its line changed too
    } else {
      stretch_.row(f.rgb.data(), static_cast<uint32_t>(y), out);
    }
    top = std::min(top, y);
    bottom = y + 1;
  }
  // One rectangle spans the first to the last redrawn row: if only rows 10 and 50 changed, rows 10
  // to 50 are sent, and those between still hold the right pixels. The second is for the marks.
  SDL_Rect rects[2];
  int n = 0;
  if (top < bottom) rects[n++] = SDL_Rect{dx, dy + top, dw, bottom - top};
  if (marks) {
    // The marks go on after the row loop, which may just have painted over them and which copies
    // rows from the one above. The pitch is in bytes, while draw_marks() counts 32-bit words.
    draw_marks(row_at(dy) + dx, static_cast<uint32_t>(pitch / 4), place.width, place.height, marks);
    const MarkArea m = mark_area(place.width, place.height);
    rects[n++] = SDL_Rect{dx + std::max(m.x, 0), dy + std::max(m.y, 0), m.w, m.h};
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  const SDL_Rect all{0, 0, ow, oh};
  if (!direct) {
    if (whole) {
      SDL_BlitSurface(staging_, &all, surface, nullptr);
    } else {
      for (int i = 0; i < n; ++i) {
        // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so it
        // gets a copy and rects stays intact for the update below.
        SDL_Rect r = rects[i];
        SDL_BlitSurface(staging_, &r, surface, &r);
      }
    }
  }
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else if (n > 0) {
    SDL_UpdateWindowSurfaceRects(window, rects, n);
  }
  if (whole) {
    shown_.assign(f.rgb.begin(), f.rgb.begin() + static_cast<std::ptrdiff_t>(pixels));
  } else {
    // Lines not flagged are already equal in shown_, so copying the changed ones brings the whole
    // copy up to date.
    for (uint32_t y = 0; y < f.height; ++y)
      if (changed_[y]) std::memcpy(&shown_[static_cast<size_t>(y) * f.width], &f.rgb[static_cast<size_t>(y) * f.width],
                                   f.width * sizeof f.rgb[0]);
  }
  shown_width_ = f.width;
  shown_height_ = f.height;
  shown_surface_ = surface;
  marks_ = marks;
  redraw_ = false;
}

}  // namespace host
