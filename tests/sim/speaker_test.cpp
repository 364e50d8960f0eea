// The speaker on the virtual PC: channel 2 through port 61h as the samples a front end takes,
// by their frequency (FFT) and by when a tone is there (Goertzel over 5 ms stretches).
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/speaker.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/spectrum.h"

namespace {

using sim::Speaker;
using sim::Time;

constexpr Time kMilli = sim::kPicosPerSecond / 1000;
constexpr double kRate = Speaker::kSampleRate;

class SpeakerTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    m().speaker().listen(true, m().now());
  }
  // Channel 2 in mode 3 with `count`, GATE and data on.
  void sound(uint16_t count) {
    hw_out8(0x43, 0xB6);
    hw_out8(0x42, count & 0xFF);
    hw_out8(0x42, count >> 8);
    hw_out8(0x61, 0x03);
  }
  // Every sample made up to now, from sample 0.
  std::vector<int16_t> samples() {
    m().speaker_render_until(m().now());
    std::vector<int16_t>& w = m().speaker().waiting();
    EXPECT_EQ(m().speaker().first_waiting(), 0u);
    return w;
  }
  // The 5 ms stretches in which `hz` sounds, as '#', and '.' where it does not.
  static std::string where(const std::vector<int16_t>& s, double hz) {
    std::string out;
    const size_t step = static_cast<size_t>(kRate / 200);
    for (size_t i = 0; i + step <= s.size(); i += step) out += mxtest::tone_amplitude(&s[i], step, hz, kRate) > 3000 ? '#' : '.';
    return out;
  }
};

// Square waves of channel 2 at the counts a program gives for these notes: the strongest
// frequency of the samples is the channel's, 1,193,182 / count.
class SpeakerTone : public SpeakerTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(SpeakerTone, SoundsAtTheChannelsFrequency) {
  const uint16_t count = GetParam();
  sound(count);
  m().run_for(400 * kMilli);
  std::vector<int16_t> s = samples();
  ASSERT_GE(s.size(), static_cast<size_t>(0.39 * kRate));
  const double want = 1193182.0 / count;
  EXPECT_NEAR(mxtest::peak_frequency(s.data() + 2000, s.size() - 2000, kRate), want, 0.002 * want + 1.0);
}

// 131 Hz, 440 Hz, 1 kHz, 4 kHz, 10 kHz
INSTANTIATE_TEST_SUITE_P(Counts, SpeakerTone, ::testing::Values(9108, 2712, 1193, 298, 119));

TEST_F(SpeakerTest, ATonesStartAndStopAreWhereTheProgramMadeThem) {
  m().run_for(100 * kMilli);
  sound(1193);  // 1 kHz from 100 ms
  m().run_for(150 * kMilli);
  hw_out8(0x61, 0x00);  // off at 250 ms
  m().run_for(100 * kMilli);
  hw_out8(0x61, 0x02);  // data on, GATE off: OUT stays high, the cone stays out, no tone
  m().run_for(150 * kMilli);
  std::vector<int16_t> s = samples();
  EXPECT_EQ(where(s, 1000), std::string(20, '.') + std::string(30, '#') + std::string(50, '.'));
  // A held cone relaxes (the speaker's coupling): silence at the end.
  EXPECT_LT(std::abs(s.back()), 400);
}

// Port 61h alone, bit 1 toggled by the program with GATE low (OUT held high), also sounds: a
// square wave of the program's own rate.
TEST_F(SpeakerTest, TheDataBitToggledByHandSoundsToo) {
  hw_out8(0x43, 0xB6);
  for (int i = 0; i < 400; ++i) {
    hw_out8(0x61, (i & 1) ? 0x00 : 0x02);
    m().run_for(kMilli);  // 500 Hz
  }
  std::vector<int16_t> s = samples();
  EXPECT_NEAR(mxtest::peak_frequency(s.data(), s.size(), kRate), 500.0, 2.0);
}

TEST_F(SpeakerTest, NothingIsMadeWithoutAListener) {
  m().speaker().listen(false, m().now());
  sound(1193);
  m().run_for(100 * kMilli);
  m().speaker_render_until(m().now());
  EXPECT_TRUE(m().speaker().waiting().empty());
  // Listening from now on: the samples begin now, not at power-on.
  m().speaker().listen(true, m().now());
  const uint64_t first = m().speaker().first_waiting();
  EXPECT_NEAR(static_cast<double>(first), sim::to_seconds(m().now()) * kRate, 1.0);
  m().run_for(100 * kMilli);
  m().speaker_render_until(m().now());
  EXPECT_NEAR(static_cast<double>(m().speaker().waiting().size()), 0.1 * kRate, 2.0);
}

}  // namespace
