// The palette example, judged by what the monitor shows: neither page's pixels ever change, only
// the colours they show. On the plasma, each retrace shows the 255 colours one entry further on;
// the two pictures come up out of black, the first dissolves into the second one blend step a
// retrace, and each change of page happens in black. Every frame shows one colour table from
// top to bottom: a colour index has one colour in all of it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "keyboard/keyboard.h"
#include "tests/examples/example_run.h"
#include "vsync/vsync.h"

int palette_main(void);

namespace {

using namespace extest;

constexpr uint16_t kPlasmaPage = 0, kPicturesPage = 16000;
constexpr int kCycling = 255, kDissolve = 105;

// The colours a frame shows, as 6-bit red, green, blue (the DAC's own levels), by colour index;
// -1 for an index that does not occur.
using Table = std::array<int32_t, 256>;
int component(int32_t rgb, int c) { return (rgb >> (16 - 8 * c) & 0xFF) >> 2; }

struct Shown {
  uint16_t page;
  Table table;
};

class Palette : public ExampleTest {
 protected:
  void run_palette(double seconds) {
    status_ = run(palette_main, {}, seconds, [this](const sim::Frame& f) {
      if (!keyboard_state.installed) return;
      Picture p = picture_of(f);
      Picture& first = f.start_address == kPlasmaPage ? plasma_ : pictures_;
      if (first.pixels.empty()) first = p;
      if (p != first) ++changed_pictures_;
      Shown s{f.start_address, {}};
      s.table.fill(-1);
      for (size_t i = 0; i < f.index.size(); ++i) {
        int32_t rgb = static_cast<int32_t>(f.rgb[i] & 0xFFFFFF);
        int32_t& t = s.table[f.index[i]];
        if (t >= 0 && t != rgb) ++torn_frames_;
        t = rgb;
      }
      frames_.push_back(s);
    });
  }

  bool black(const Shown& s) const {
    for (int32_t t : s.table)
      if (t > 0) return false;
    return true;
  }

  Picture plasma_, pictures_;
  std::vector<Shown> frames_;
  int changed_pictures_ = 0, torn_frames_ = 0;
  int status_ = -1;
};

// Frame b is frame a with the plasma's colours one entry on: index i shows what i + 1 showed.
bool one_entry_on(const Table& a, const Table& b) {
  bool changed = false;
  for (int i = 1; i <= kCycling; ++i) {
    int next = i == kCycling ? 1 : i + 1;
    if (b[i] < 0 || a[next] < 0) continue;
    if (b[i] != a[next]) return false;
    changed |= b[i] != a[i];
  }
  return changed;
}

TEST_F(Palette, ThePlasmaFlowsByItsColoursAloneOneEntryEveryRetrace) {
  run_palette(4.0);
  EXPECT_EQ(changed_pictures_, 0) << "display memory changed";
  EXPECT_EQ(torn_frames_, 0) << "a colour changed in the middle of a frame";
  ASSERT_FALSE(plasma_.pixels.empty());
  std::map<uint8_t, int> used;
  for (uint8_t c : plasma_.pixels) ++used[c];
  EXPECT_EQ(used.count(0), 0u) << "colour 0 is not part of the plasma";
  EXPECT_GT(used.size(), 200u) << "the plasma uses most of the 255 colours";
  // The longest run of frames each one entry on from the one before.
  size_t run = 0, longest = 0;
  for (size_t n = 1; n < frames_.size(); ++n) {
    bool step = frames_[n].page == kPlasmaPage && frames_[n - 1].page == kPlasmaPage &&
                one_entry_on(frames_[n - 1].table, frames_[n].table);
    run = step ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, 205u) << "three seconds of flow, a step every retrace";
  // The program's own count: a step of its routine in every retrace it was set for.
  EXPECT_EQ(status_, 0);
  unsigned long steps = 0, retraces = 0;
  int rate = 0;
  ASSERT_EQ(std::sscanf(output_.c_str(), "%lu steps in %lu retraces, %d retraces a second", &steps, &retraces, &rate),
            3)
      << output_;
  EXPECT_EQ(steps, retraces);
  EXPECT_GE(steps, longest);
  EXPECT_LE(steps, longest + 3);
  EXPECT_EQ(rate, 70);
}

TEST_F(Palette, TheFirstPictureDissolvesIntoTheSecondOneStepEveryRetraceAndPagesChangeInBlack) {
  run_palette(9.0);
  EXPECT_EQ(changed_pictures_, 0) << "display memory changed";
  EXPECT_EQ(torn_frames_, 0) << "a colour changed in the middle of a frame";
  // The page changes: plasma, pictures, plasma; each from black, the new page's first frame the
  // first step of its fade in (the page and the step go in with the same retrace).
  std::vector<size_t> changes;
  for (size_t n = 1; n < frames_.size(); ++n)
    if (frames_[n].page != frames_[n - 1].page) changes.push_back(n);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(frames_[changes[0]].page, kPicturesPage);
  for (size_t n : changes) {
    EXPECT_TRUE(black(frames_[n - 1])) << "frame " << n - 1;
    for (int32_t t : frames_[n].table)
      for (int c = 0; c < 3 && t >= 0; ++c) ASSERT_LE(component(t, c), 2) << "frame " << n;
  }
  // Colour 16 a + b on the pictures' page: the first picture gives a colour to each a, the
  // second to each b. The first is held once it is up, then the dissolve begins.
  auto depends_only_on = [](const Table& t, bool high) {
    std::array<int32_t, 16> colour;
    colour.fill(-1);
    for (int i = 0; i < 256; ++i) {
      if (t[i] < 0) continue;
      int32_t& c = colour[high ? i >> 4 : i & 15];
      if (c >= 0 && c != t[i]) return false;
      c = t[i];
    }
    return true;
  };
  size_t held = changes[0];
  while (held + 1 < changes[1] && frames_[held + 1].table != frames_[held].table) ++held;
  const Table first = frames_[held].table;
  size_t dissolve = held;
  while (dissolve < changes[1] && frames_[dissolve].table == first) ++dissolve;
  EXPECT_EQ(dissolve - held, 71u) << "the fade's last step, then a second's hold";
  EXPECT_TRUE(depends_only_on(first, true));
  EXPECT_FALSE(depends_only_on(first, false));
  // Step s of the dissolve, in frame dissolve + s - 1: every colour s / 105 of the way, to the
  // nearest level; the last step is the second picture, held for a second.
  ASSERT_LT(dissolve + kDissolve + 70, changes[1]);
  const Table second = frames_[dissolve + kDissolve - 1].table;
  EXPECT_TRUE(depends_only_on(second, false));
  EXPECT_FALSE(depends_only_on(second, true));
  for (size_t n = dissolve + kDissolve; n < dissolve + kDissolve + 70; ++n)
    ASSERT_EQ(frames_[n].table, second) << "frame " << n;
  for (int s = 1; s <= kDissolve; ++s) {
    const Table& t = frames_[dissolve + s - 1].table;
    for (int i = 0; i < 256; ++i) {
      if (t[i] < 0) continue;
      for (int c = 0; c < 3; ++c) {
        int from = component(first[i], c), to = component(second[i], c);
        int want = (from * (kDissolve - s) + to * s + kDissolve / 2) / kDissolve;
        ASSERT_EQ(component(t[i], c), want) << "step " << s << ", colour " << i << ", component " << c;
      }
    }
  }
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(m().bda().video_mode, 0x03);
}

}  // namespace
