// GameSprite sets: over a thousand random frames, on every page in turn, what the set leaves is the
// page redrawn from scratch (the background, then every visible sprite by depth, each pixel of
// each sprite placed by a plain reference), with either way of erasing; overlapping sprites are
// erased as one rectangle; a save-under area that is too small is reported and leaves no trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "game/game.h"
#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::Noise;
using drawtest::Planes;

// A sheet of random frames with holes of colour 0, at one or four phases.
struct TestSheet {
  std::vector<std::vector<uint8_t>> images;  // linear, width x height
  std::vector<std::vector<uint8_t>> bitmaps;
  std::vector<const PlanarBitmap*> pointers;
  SpriteSheet sheet{};

  TestSheet(uint8_t width, uint8_t height, uint8_t frames, uint8_t phases, uint32_t seed) {
    Noise n(seed);
    for (int f = 0; f < frames; ++f) {
      std::vector<uint8_t> image(width * height);
      for (auto& v : image) {
        const uint8_t r = n.next();
        v = (r & 3) == 0 ? 0 : static_cast<uint8_t>(r | 1);
      }
      images.push_back(image);
      for (int p = 0; p < phases; ++p) {
        std::vector<uint8_t> b(2 + 4 * ((p + width + 3) / 4) * height);
        mx_linear_to_planar(image.data(), width, height, uint16_t(p), reinterpret_cast<PlanarBitmap*>(b.data()));
        bitmaps.push_back(b);
      }
    }
    for (auto& b : bitmaps) pointers.push_back(reinterpret_cast<const PlanarBitmap*>(b.data()));
    sheet = SpriteSheet{frames, phases, width, height, pointers.data(), nullptr};
  }
  // Pixel (i, r) of frame f as the sprite shows it, mirrored as its flags say.
  uint8_t pixel(const GameSprite& s, int i, int r) const {
    const int w = sheet.width, h = sheet.height;
    if (s.flags & MX_SPRITE_FLIP_X) i = w - 1 - i;
    if (s.flags & MX_SPRITE_FLIP_Y) r = h - 1 - r;
    return images[s.frame % sheet.frames][r * w + i];
  }
};

class SpriteSetTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    mx_set_triple_buffer(200);
    mx_set_clip_rect(0, 0, 79, 199);  // inclusive for the puts: the screen
  }

  // The background: checks and noise, so that a misplaced column shows.
  void draw_background(uint16_t page) {
    Noise n(11);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint8_t v = static_cast<uint8_t>(((x / 8 + y / 8) % 2 ? 200 : 100) + (n.next() & 7));
        m().vga().memory().plane(x & 3)[Planes::offset(page, bpl(), x, y)] = v;
      }
  }

  // The page redrawn from scratch: the background, then the visible sprites by depth (equal
  // depths in set order), colour 0 transparent, cut to the screen.
  void redraw(std::vector<uint8_t>& out, const std::vector<uint8_t>& background, const std::vector<GameSprite>& sprites,
              const std::vector<const TestSheet*>& sheets, const std::vector<bool>& drawn) {
    out = background;
    std::vector<size_t> order(sprites.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sprites[a].depth < sprites[b].depth; });
    for (size_t k : order) {
      const GameSprite& s = sprites[k];
      if (!(s.flags & MX_SPRITE_VISIBLE) || !drawn[k]) continue;
      const TestSheet& t = *sheets[k];
      for (int r = 0; r < t.sheet.height; ++r)
        for (int i = 0; i < t.sheet.width; ++i) {
          const int x = s.x + i, y = s.y + r;
          const uint8_t v = t.pixel(s, i, r);
          if (x >= 0 && x < 320 && y >= 0 && y < 200 && v != 0) out[y * 320 + x] = v;
        }
    }
  }

  std::vector<uint8_t> page_pixels(uint16_t page) {
    std::vector<uint8_t> p(320 * 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) p[y * 320 + x] = pixel(page, x, y);
    return p;
  }

  ::testing::AssertionResult same_page(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    for (int i = 0; i < 320 * 200; ++i)
      if (got[i] != want[i])
        return ::testing::AssertionFailure() << "pixel (" << i % 320 << ", " << i / 320 << ") is " << int(got[i]) << ", the redraw "
                                             << int(want[i]);
    return ::testing::AssertionSuccess();
  }

  // A thousand frames of sprites moving at random (off every edge too), changing frame,
  // mirroring, depth and visibility; every page checked after every draw.
  void random_frames(uint16_t restore) {
    const TestSheet phased(13, 11, 3, 4, 1), plain(16, 16, 2, 1, 2), small(5, 3, 1, 4, 3);
    std::vector<const TestSheet*> sheets;
    std::vector<GameSprite> sprites(12);
    Noise n(restore + 5);
    for (size_t k = 0; k < sprites.size(); ++k) {
      sheets.push_back(k % 3 == 0 ? &phased : k % 3 == 1 ? &plain : &small);
      sprites[k] = GameSprite{int16_t(n.next() % 300), int16_t(n.next() % 180), &sheets[k]->sheet, 0, MX_SPRITE_VISIBLE, 0};
    }
    std::vector<SpriteRect> rects(3 * sprites.size());
    SpriteSet set;
    const uint16_t background = display_state.free_offset;
    mx_sprite_set_init(&set, sprites.data(), uint16_t(sprites.size()), rects.data(), restore, background);
    draw_background(background);
    const std::vector<uint8_t> clean = page_pixels(background);
    for (uint16_t page : {display_state.visible_page, display_state.hidden_page, display_state.waiting_page}) {
      if (restore == MX_RESTORE_SAVE_UNDER) {
        draw_background(page);  // a picture of the program's own, drawn once
      } else {
        mx_copy_video_rect(0, 0, 320, 200, 0, 0, background, page, 320, 320);
      }
    }
    if (restore == MX_RESTORE_SAVE_UNDER) {
      for (auto& s : sprites) s.flags = MX_SPRITE_VISIBLE;
      const uint16_t room = mx_sprite_save_bytes(&set);
      for (int p = 0; p < 3; ++p) set.save_area[p] = uint16_t(display_state.free_offset + p * room);
      set.save_bytes = room;
    }
    const std::vector<bool> all(sprites.size(), true);
    std::vector<uint8_t> want;
    for (int frame = 0; frame < 1000; ++frame) {
      for (auto& s : sprites) {
        const uint8_t r = n.next();
        if (r < 20) {  // a jump anywhere, edges and beyond included
          s.x = int16_t(int(n.next() % 380) - 30);
          s.y = int16_t(int(n.next() % 260) - 30);
        } else {
          s.x = int16_t(s.x + int(n.next() % 7) - 3);
          s.y = int16_t(s.y + int(n.next() % 7) - 3);
        }
        if (r % 17 == 0) s.flags ^= MX_SPRITE_FLIP_X;
        if (r % 19 == 0) s.flags ^= MX_SPRITE_FLIP_Y;
        if (r % 23 == 0) s.flags ^= MX_SPRITE_VISIBLE;
        if (r % 5 == 0) s.frame = uint8_t(s.frame + 1);
        if (r % 13 == 0) s.depth = int8_t(int(n.next() % 5) - 2);
      }
      const uint16_t page = mx_draw_page();
      ASSERT_EQ(mx_draw_sprites(&set, page), 0);
      redraw(want, clean, sprites, sheets, all);
      ASSERT_TRUE(same_page(page_pixels(page), want)) << "frame " << frame << ", page " << page;
      mx_present(0, 0);
    }
  }
};

TEST_F(SpriteSetTest, ALatchCopyFromTheBackgroundLeavesNoTrailOnAnyPage) { random_frames(MX_RESTORE_BACKGROUND); }

TEST_F(SpriteSetTest, ASaveUnderLeavesNoTrailOnAnyPage) { random_frames(MX_RESTORE_SAVE_UNDER); }

// Sprites on top of each other are one rectangle to erase; apart, one each; one just touching
// another's corner is not merged (the union would cover much more than the two).
TEST_F(SpriteSetTest, OverlappingSpritesAreErasedAsOne) {
  const TestSheet t(16, 16, 1, 1, 4);
  struct Case {
    int16_t x1, y1;
    uint16_t rects;
  };
  for (const Case& c : {Case{100, 50, 1}, Case{103, 53, 1}, Case{180, 50, 2}, Case{114, 64, 2}}) {
    GameSprite sprites[2] = {{100, 50, &t.sheet, 0, MX_SPRITE_VISIBLE, 0}, {c.x1, c.y1, &t.sheet, 0, MX_SPRITE_VISIBLE, 0}};
    SpriteRect rects[6];
    SpriteSet set;
    mx_sprite_set_init(&set, sprites, 2, rects, MX_RESTORE_BACKGROUND, display_state.free_offset);
    mx_draw_sprites(&set, display_state.hidden_page);
    EXPECT_EQ(set.rect_count[1], c.rects) << "second sprite at (" << c.x1 << ", " << c.y1 << ")";
  }
}

// Room for one sprite's columns: the second sprite is not drawn that frame, the result says so,
// and the next draw on the page erases exactly what was drawn.
TEST_F(SpriteSetTest, ASaveAreaTooSmallIsReportedAndLeavesNoTrail) {
  const TestSheet t(16, 16, 1, 1, 5);
  std::vector<GameSprite> sprites = {{40, 40, &t.sheet, 0, MX_SPRITE_VISIBLE, 0}, {200, 100, &t.sheet, 0, MX_SPRITE_VISIBLE, 0}};
  std::vector<SpriteRect> rects(6);
  SpriteSet set;
  mx_sprite_set_init(&set, sprites.data(), 2, rects.data(), MX_RESTORE_SAVE_UNDER, 0);
  const uint16_t page = display_state.hidden_page;
  draw_background(page);
  const std::vector<uint8_t> clean = page_pixels(page);
  for (int p = 0; p < 3; ++p) set.save_area[p] = display_state.free_offset;
  set.save_bytes = 4 * 16;  // the first sprite's four columns of 16 rows
  EXPECT_EQ(mx_draw_sprites(&set, page), MX_SPRITES_NO_ROOM);
  std::vector<uint8_t> want;
  redraw(want, clean, sprites, {&t, &t}, {true, false});
  EXPECT_TRUE(same_page(page_pixels(page), want));
  sprites[0].x = 43;  // five columns now: neither fits
  sprites[1].flags = 0;
  EXPECT_EQ(mx_draw_sprites(&set, page), MX_SPRITES_NO_ROOM);
  EXPECT_TRUE(same_page(page_pixels(page), clean));
}

}  // namespace
