// Palettes in memory: rotation by one colour and contrast reduction, and the contrast load.
#include "tests/palette/palette_fixture.h"

namespace paltest {
namespace {

// Checks palettes held as bytes: a first colour index, a colour count, then three bytes a colour.
// Each test builds such an image, runs one library call on it and compares the colours and header
// bytes, often with the guard behind them too. The contrast loads are judged from the port
// accesses logged between start_log and stop_log, and from what the DAC then holds.
const Rgb X = {1, 2, 3}, Y = {10, 20, 30}, Z = {40, 50, 60};

std::vector<uint8_t> flat(std::initializer_list<Rgb> colours) {
  std::vector<uint8_t> v;
  for (const Rgb& c : colours) v.insert(v.end(), c.begin(), c.end());
  return v;
}

struct RotationCase {
  const char* name;
  uint16_t direction;
  std::vector<Rgb> before, after;
};

void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

// PaletteTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class Rotation : public PaletteTest, public ::testing::WithParamInterface<RotationCase> {};

// Runs both forms on the same triplets, so one expected order serves for both. The raw call gets a
// pointer to the first triplet and the count as an argument, while the struct call finds the count
// in header byte 1.
TEST_P(Rotation, RawAndStructMoveEveryColourOnePlace) {
  const RotationCase& c = GetParam();
  uint8_t n = static_cast<uint8_t>(c.before.size());
  std::vector<uint8_t> triplets;
  for (const Rgb& k : c.before) triplets.insert(triplets.end(), k.begin(), k.end());

  StructImage raw(0, 0, triplets);  // the raw form: rotated from byte 2 on, header bytes unused
  mx_rotate_palette_raw(raw.bytes + 2, c.direction, n);
  StructImage s(7, n, triplets);
  start_log();
  mx_rotate_palette_struct(s.get(), c.direction);
  EXPECT_TRUE(stop_log().empty());  // memory only

  // With no colours this loop checks nothing, and the header and guard checks below carry the
  // case.
  for (unsigned k = 0; k < n; ++k) {
    EXPECT_EQ(raw.colour(k), c.after[k]) << k;
    EXPECT_EQ(s.colour(k), c.after[k]) << k;
  }
  EXPECT_EQ(s.bytes[0], 7);
  EXPECT_EQ(s.bytes[1], n);
  EXPECT_TRUE(raw.guard_intact(n));
  EXPECT_TRUE(s.guard_intact(n));
}

INSTANTIATE_TEST_SUITE_P(
    Palette, Rotation,
    ::testing::Values(RotationCase{"TowardsTheStart", 1, {X, Y, Z}, {Y, Z, X}},
                      RotationCase{"AnyNonZeroDirectionTowardsTheStart", 0x8000, {X, Y, Z}, {Y, Z, X}},
                      RotationCase{"TowardsTheEnd", 0, {X, Y, Z}, {Z, X, Y}},
                      RotationCase{"TwoColoursSwap", 0, {X, Y}, {Y, X}},
                      RotationCase{"OneColourStays", 1, {X}, {X}},
                      RotationCase{"OneColourStaysTheOtherWay", 0, {X}, {X}},
                      RotationCase{"NoColourNothingMoves", 1, {}, {}},
                      RotationCase{"NoColourNothingMovesTheOtherWay", 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// 255 is the largest count the header byte can hold. One turn towards the start, two towards the
// end and one towards the start cancel out. After the third call the net movement is one place
// towards the end, so colour 0 holds the former colour 254.
TEST_F(PaletteTest, RotatingAll255ColoursOfAStructTwiceEachWayRestoresIt) {
  std::vector<uint8_t> colours = raw_palette(255);
  StructImage s(0, 255, colours);
  mx_rotate_palette_struct(s.get(), 1);
  EXPECT_EQ(s.colour(0), test_colour(1));
  EXPECT_EQ(s.colour(254), test_colour(0));
  mx_rotate_palette_struct(s.get(), 0);
  mx_rotate_palette_struct(s.get(), 0);
  EXPECT_EQ(s.colour(0), test_colour(254));
  EXPECT_EQ(s.colour(1), test_colour(0));
  mx_rotate_palette_struct(s.get(), 1);
  EXPECT_EQ(0, std::memcmp(s.bytes + 2, colours.data(), colours.size()));
  EXPECT_TRUE(s.guard_intact(255));
}

// The expected values follow from s = 127 - (contrast & 127), taken from every component and
// stopped at 0. Bit 7 of the contrast has no effect: 228 is 128 + 100, so s = 27 for both. In the
// summary the low byte is the OR of all the reduced components and the high byte the OR of the
// greens alone, so it is 0 exactly when the result is all black.
struct ContrastCase {
  const char* name;
  uint16_t contrast;
  std::vector<Rgb> after;
  uint16_t summary;
};

void PrintTo(const ContrastCase& c, std::ostream* os) { *os << c.name << " (contrast " << c.contrast << ")"; }

class Contrast : public PaletteTest, public ::testing::WithParamInterface<ContrastCase> {};

// Source colours (63, 0, 27), (0, 40, 0), (30, 28, 5): red and blue reach bits the greens lack.
TEST_P(Contrast, CopyReducesEveryComponentAndSummarisesTheResult) {
  const ContrastCase& c = GetParam();
  StructImage source(16, 3, flat({{63, 0, 27}, {0, 40, 0}, {30, 28, 5}}));
  // The destination starts with an empty header, so the 16 and 3 found in it later can only have
  // come from the source.
  StructImage dest(0, 0, {});
  uint16_t summary = mx_copy_palette_contrast(source.get(), dest.get(), c.contrast);
  EXPECT_EQ(summary, c.summary);
  EXPECT_EQ(dest.bytes[0], 16);
  EXPECT_EQ(dest.bytes[1], 3);
  for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(dest.colour(k), c.after[k]) << k;
  EXPECT_TRUE(dest.guard_intact(3));
  EXPECT_EQ(source.colour(0), (Rgb{63, 0, 27}));
}

INSTANTIATE_TEST_SUITE_P(
    Palette, Contrast,
    ::testing::Values(
        // s = 0: unchanged. OR of all 63|27|40|30|28|5 = 3Fh, OR of greens 40|28 = 3Ch.
        ContrastCase{"Full127", 127, {{63, 0, 27}, {0, 40, 0}, {30, 28, 5}}, 0x3C3F},
        ContrastCase{"Full255ActsAs127", 255, {{63, 0, 27}, {0, 40, 0}, {30, 28, 5}}, 0x3C3F},
        // s = 27: 36, 0, 0 / 0, 13, 0 / 3, 1, 0. OR of all 36|13|3|1 = 2Fh, greens 13|1 = 0Dh.
        ContrastCase{"Reduced100", 100, {{36, 0, 0}, {0, 13, 0}, {3, 1, 0}}, 0x0D2F},
        ContrastCase{"Reduced228ActsAs100", 228, {{36, 0, 0}, {0, 13, 0}, {3, 1, 0}}, 0x0D2F},
        // s = 40: only red 63 survives: no green, so the high byte is 0 but the result is not.
        ContrastCase{"Reduced87", 87, {{23, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0x0017},
        ContrastCase{"Black64", 64, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0},
        ContrastCase{"Black192", 192, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0},
        ContrastCase{"Black0", 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Source and destination are the same palette, so the reductions add up. The first pass, at 127,
// changes nothing and only reports that some colour is left. Each later pass takes one level off,
// and the 63rd of these returns 0 and ends the loop.
TEST_F(PaletteTest, ContrastCopyInPlaceFadesToBlackStepByStep) {
  StructImage p(0, 100, raw_palette(100));
  uint16_t contrast = 127;
  int steps = 0;
  while (mx_copy_palette_contrast(p.get(), p.get(), contrast) != 0) {
    contrast = 126;  // one level darker each time
    ++steps;
    // Ends the test if the summary never reaches 0, where the loop would otherwise run for ever.
    ASSERT_LT(steps, 100);
  }
  EXPECT_EQ(steps, 63);  // the brightest component, 63, needs 63 single steps
  for (unsigned k = 0; k < 100; ++k) EXPECT_EQ(p.colour(k), (Rgb{0, 0, 0}));
  EXPECT_TRUE(p.guard_intact(100));
}

// The header is still copied, so the destination's count drops from 4 to 0 while its old triplets
// stay. The summary is 0, the same as for an all-black palette.
TEST_F(PaletteTest, ContrastCopyOfNoColoursTouchesNoTriplet) {
  StructImage source(9, 0, raw_palette(4));
  StructImage dest(1, 4, flat({X, Y, Z, X}));
  EXPECT_EQ(mx_copy_palette_contrast(source.get(), dest.get(), 127), 0);
  EXPECT_EQ(dest.bytes[0], 9);
  EXPECT_EQ(dest.bytes[1], 0);
  EXPECT_EQ(dest.colour(0), X);
  EXPECT_EQ(dest.colour(3), X);
  EXPECT_TRUE(dest.guard_intact(4));
}

// 255 colours make six groups of 41 and a last one of 9, each begun within a retrace. The palette
// starts at index 1, so the last colour lands on index 255 without wrapping round.
TEST_F(PaletteTest, ContrastLoadGoesOutInGroupsOf41WithReducedColours) {
  StructImage s(1, 255, raw_palette(255));
  start_log();
  mx_put_palette_contrast(s.get(), 117);  // s = 10
  std::vector<sim::PortAccess> log = stop_log();
  std::vector<Group> groups = retrace_groups(log);
  ASSERT_EQ(groups.size(), 7u);
  for (size_t g = 0; g < 7; ++g) {
    EXPECT_EQ(groups[g].colours, g < 6 ? 41u : 9u) << g;
    EXPECT_TRUE(in_retrace(groups[g].begun)) << g;
  }
  std::vector<DacWrite> sent = dac_writes(log);
  ASSERT_EQ(sent.size(), 255u);
  for (unsigned k = 0; k < 255; ++k) {
    Rgb c = test_colour(k), r;
    // The expected colour is worked out here independently of the library: with s = 10 a component
    // of 63 becomes 53, and 10 or less becomes 0.
    for (int i = 0; i < 3; ++i) r[i] = static_cast<uint8_t>(c[i] > 10 ? c[i] - 10 : 0);
    EXPECT_EQ(sent[k].index, static_cast<uint8_t>(1 + k));
    EXPECT_EQ(dac(static_cast<uint8_t>(1 + k)), r) << k;
  }
  EXPECT_EQ(s.colour(0), test_colour(0));  // the palette itself is not changed
}

// Even with the retrace timer installed, this load posts no palette request and makes no DAC write
// from the interrupt. Contrast 127 takes nothing off, so the DAC must end up with the source
// colours.
TEST_F(PaletteTest, ContrastLoadIsDirectEvenWithTheTimer) {
  install_timer();
  StructImage s(100, 4, raw_palette(4));
  start_log();
  mx_put_palette_contrast(s.get(), 127);
  std::vector<DacWrite> sent = dac_writes(stop_log());
  EXPECT_EQ(vsync_requests.palette_count, 0);
  ASSERT_EQ(sent.size(), 4u);
  for (unsigned k = 0; k < 4; ++k) {
    EXPECT_FALSE(sent[k].in_interrupt);
    EXPECT_EQ(dac(100 + k), test_colour(k));
  }
}

}  // namespace
}  // namespace paltest
