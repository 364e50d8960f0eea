#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/draw.h"
#include "draw/shapes.h"
#include "game/game.h"
#include "game/latch_copy.h"
#include "platform/hw.h"

// A sprite set keeps, for each page, the rectangles its sprites covered when it last drew on
// that page, in whole columns: erasing them is a latch copy, four pixels a byte with nothing
// passing through the processor, from the background or from the page's save-under area. The
// rectangles of one frame are merged where they overlap enough, so that a group of sprites on
// top of each other is erased (and saved) once.

namespace {

// The put's clipping area (inclusive bounds, within the logical screen), in pixels.
struct Area {
  int16_t left, top, right, bottom;
};

Area put_area(void) {
  const DisplayState& d = display_state;
  Area a;
  const int last_column = d.bytes_per_line - 1, last_line = d.max_height - 1;
  a.left = static_cast<int16_t>(4 * (d.clip_left < 0 ? 0 : d.clip_left));
  a.right = static_cast<int16_t>(4 * (d.clip_right > last_column ? last_column : d.clip_right) + 3);
  a.top = d.clip_top < 0 ? 0 : d.clip_top;
  a.bottom = static_cast<int16_t>(d.clip_bottom > last_line ? last_line : d.clip_bottom);
  return a;
}

inline int32_t area_of(const SpriteRect& r) { return static_cast<int32_t>(r.c1 - r.c0 + 1) * (r.y1 - r.y0); }

inline bool overlap(const SpriteRect& a, const SpriteRect& b) {
  return a.c0 <= b.c1 && b.c0 <= a.c1 && a.y0 < b.y1 && b.y0 < a.y1;
}

inline bool contains(const SpriteRect& outer, const SpriteRect& inner) {
  return outer.c0 <= inner.c0 && inner.c1 <= outer.c1 && outer.y0 <= inner.y0 && inner.y1 <= outer.y1;
}

// The columns and rows of the sprite's cell inside the area; false when none.
bool cell_rect(const GameSprite& s, const Area& a, SpriteRect* r) {
  if (!(s.flags & MX_SPRITE_VISIBLE) || s.sheet == nullptr || s.sheet->frames == 0) return false;
  const int32_t x0 = s.x > a.left ? s.x : a.left, x1 = s.x + s.sheet->width - 1 < a.right ? s.x + s.sheet->width - 1 : a.right;
  const int32_t y0 = s.y > a.top ? s.y : a.top, y1 = s.y + s.sheet->height - 1 < a.bottom ? s.y + s.sheet->height - 1 : a.bottom;
  if (x0 > x1 || y0 > y1) return false;
  r->c0 = static_cast<int16_t>(x0 >> 2);
  r->c1 = static_cast<int16_t>(x1 >> 2);
  r->y0 = static_cast<int16_t>(y0);
  r->y1 = static_cast<int16_t>(y1 + 1);
  return true;
}

uint16_t slot_of(uint16_t page) {
  const DisplayState& d = display_state;
  if (!d.double_buffer_on && !d.triple_buffer_on) return 0;
  if (page == d.page1_offset) return 1;
  if (d.triple_buffer_on && !d.double_buffer_on && page == d.page2_offset) return 2;
  return 0;
}

// Copies a rectangle's columns between a page and a packed block (its columns side by side, its
// rows one after the other), or from the background at the same place: whole columns through the
// latches, inside latch_copy_begin / latch_copy_end.
inline uint16_t rect_offset(const SpriteRect& r, uint16_t page, uint16_t bpl) {
  return page_offset(page, static_cast<uint16_t>(r.c0), static_cast<uint16_t>(r.y0), bpl);
}
inline uint16_t rect_columns(const SpriteRect& r) { return static_cast<uint16_t>(r.c1 - r.c0 + 1); }
inline uint16_t rect_rows(const SpriteRect& r) { return static_cast<uint16_t>(r.y1 - r.y0); }

void save_rect(const SpriteRect& r, uint16_t page, uint16_t block, uint16_t bpl) {
  latch_copy_rows(block, rect_offset(r, page, bpl), rect_columns(r), rect_rows(r), rect_columns(r), bpl);
}

void restore_rect(const SpriteRect& r, uint16_t block, uint16_t page, uint16_t bpl) {
  latch_copy_rows(rect_offset(r, page, bpl), block, rect_columns(r), rect_rows(r), bpl, rect_columns(r));
}

void background_rect(const SpriteRect& r, uint16_t background, uint16_t page, uint16_t bpl) {
  latch_copy_rows(rect_offset(r, page, bpl), rect_offset(r, background, bpl), rect_columns(r), rect_rows(r), bpl, bpl);
}

// One sprite, clipped: the compiled form when it has one and lies wholly inside, else the
// frame's bitmap for its phase, mirrored as its flags say.
void draw_sprite(const GameSprite& s, uint16_t page) {
  const SpriteSheet& sh = *s.sheet;
  const uint16_t f = static_cast<uint16_t>(s.frame % sh.frames);
  const bool fx = (s.flags & MX_SPRITE_FLIP_X) != 0, fy = (s.flags & MX_SPRITE_FLIP_Y) != 0;
  if (!fx && !fy && sh.compiled != nullptr && sh.compiled[f] != nullptr && mx_put_compiled_sprite(s.x, s.y, page, sh.compiled[f]) == 0)
    return;
  // Mirrored, pixel i of the cell lands at x + width - 1 - i: the bitmap of phase p is drawn at
  // x + width + p - 4 W, a column's start when p = -(x + width) mod 4.
  const uint16_t p = sh.phases == 4 ? static_cast<uint16_t>((fx ? -(s.x + sh.width) : s.x) & 3) : 0;
  const PlanarBitmap* b = sh.bitmaps[sh.phases == 4 ? 4 * f + p : f];
  const int16_t x = fx ? static_cast<int16_t>(s.x + sh.width + p - 4 * b->width) : static_cast<int16_t>(s.x - p);
  mx_put_masked_bitmap_flip(x, s.y, page, b, static_cast<uint16_t>((fx ? MX_FLIP_X : 0) | (fy ? MX_FLIP_Y : 0)));
}

}  // namespace

void mx_sprite_set_init(SpriteSet* set, GameSprite* sprites, uint16_t count, SpriteRect* rects, uint16_t restore, uint16_t background) {
  set->sprites = sprites;
  set->count = count;
  set->restore = restore;
  set->background = background;
  for (int i = 0; i < 3; ++i) set->save_area[i] = 0;
  set->save_bytes = 0;
  set->rects = rects;
  set->rect_room = count;
  mx_sprite_set_forget(set);
}

void mx_sprite_set_forget(SpriteSet* set) {
  for (int i = 0; i < 3; ++i) {
    set->rect_count[i] = 0;
    set->rect_page[i] = 0;
  }
}

uint16_t mx_sprite_save_bytes(const SpriteSet* set) {
  uint32_t bytes = 0;
  for (uint16_t i = 0; i < set->count; ++i) {
    const GameSprite& s = set->sprites[i];
    if (!(s.flags & MX_SPRITE_VISIBLE) || s.sheet == nullptr) continue;
    bytes += static_cast<uint32_t>((s.sheet->width + 3) / 4 + 1) * s.sheet->height;
  }
  return static_cast<uint16_t>(bytes > 0xFFFF ? 0xFFFF : bytes);
}

void mx_erase_sprites(SpriteSet* set) {
  const uint16_t slot = slot_of(display_state.hidden_page), bpl = display_state.bytes_per_line;
  const SpriteRect* r = set->rects + slot * set->rect_room;
  // The rectangles do not overlap enough to matter, and each holds what lay there before any
  // sprite was drawn, so the order is free.
  uint16_t cursor = set->save_area[slot];
  if (set->rect_count[slot] != 0) latch_copy_begin();
  for (uint16_t i = 0; i < set->rect_count[slot]; ++i) {
    if (set->restore == MX_RESTORE_SAVE_UNDER) {
      restore_rect(r[i], cursor, set->rect_page[slot], bpl);
      cursor = static_cast<uint16_t>(cursor + rect_columns(r[i]) * rect_rows(r[i]));
    } else {
      background_rect(r[i], set->background, set->rect_page[slot], bpl);
    }
  }
  if (set->rect_count[slot] != 0) latch_copy_end();
  set->rect_count[slot] = 0;
}

uint16_t mx_draw_sprites(SpriteSet* set, uint16_t page) {
  // Whose page it is goes by the page to draw on: `page` may be an offset inside it.
  const uint16_t slot = slot_of(display_state.hidden_page), bpl = display_state.bytes_per_line;
  const bool save_under = set->restore == MX_RESTORE_SAVE_UNDER;
  SpriteRect* r = set->rects + slot * set->rect_room;
  mx_erase_sprites(set);

  // This frame's rectangles, merged.
  const Area a = put_area();
  uint16_t n = 0;
  for (uint16_t i = 0; i < set->count && n < set->rect_room; ++i)
    if (cell_rect(set->sprites[i], a, &r[n])) ++n;
  for (bool merged = true; merged;) {
    merged = false;
    for (uint16_t i = 0; i < n; ++i)
      for (uint16_t j = static_cast<uint16_t>(i + 1); j < n; ++j) {
        if (!overlap(r[i], r[j])) continue;
        SpriteRect u = r[i];
        if (r[j].c0 < u.c0) u.c0 = r[j].c0;
        if (r[j].c1 > u.c1) u.c1 = r[j].c1;
        if (r[j].y0 < u.y0) u.y0 = r[j].y0;
        if (r[j].y1 > u.y1) u.y1 = r[j].y1;
        if (area_of(u) > area_of(r[i]) + area_of(r[j])) continue;
        r[i] = u;
        r[j--] = r[--n];
        merged = true;
      }
  }

  // Saved before any sprite is drawn, as long as the room lasts.
  uint16_t result = 0;
  if (save_under && n != 0) {
    latch_copy_begin();
    uint32_t used = 0;
    for (uint16_t i = 0; i < n; ++i) {
      const uint32_t bytes = static_cast<uint32_t>(r[i].c1 - r[i].c0 + 1) * (r[i].y1 - r[i].y0);
      if (used + bytes > set->save_bytes) {
        r[i--] = r[--n];
        result = MX_SPRITES_NO_ROOM;
        continue;
      }
      save_rect(r[i], page, static_cast<uint16_t>(set->save_area[slot] + used), bpl);
      used += bytes;
    }
    latch_copy_end();
  }
  set->rect_count[slot] = n;
  set->rect_page[slot] = page;

  // Lowest depth first, each depth in set order.
  int16_t depth = -129;
  for (;;) {
    int16_t next = 128;
    for (uint16_t i = 0; i < set->count; ++i)
      if (set->sprites[i].depth > depth && set->sprites[i].depth < next) next = set->sprites[i].depth;
    if (next == 128) break;
    depth = next;
    for (uint16_t i = 0; i < set->count; ++i) {
      const GameSprite& s = set->sprites[i];
      SpriteRect c;
      if (s.depth != depth || !cell_rect(s, a, &c)) continue;
      bool kept = true;  // its cell is erased next time only when a kept rectangle holds it
      if (result != 0) {
        kept = false;
        for (uint16_t k = 0; k < n && !kept; ++k) kept = contains(r[k], c);
      }
      if (kept) draw_sprite(s, page);
    }
  }
  return result;
}
