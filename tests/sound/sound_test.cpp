// The speaker's routines on the virtual PC: the registers a tone leaves, and notes in the
// background, heard: when each one sounds, by the samples the virtual PC's speaker makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/speaker.h"
#include "sound/sound.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/spectrum.h"
#include "vsync/fine_clock.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;

constexpr Time kMilli = sim::kPicosPerSecond / 1000;
constexpr double kRate = sim::Speaker::kSampleRate;

class Sound : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    hw_bios_set_mode(0x13);
  }
  void TearDown() override {
    mx_notes_stop();
    mx_vsync_remove();
  }
  const sim::PitCounter& channel2() { return m().pit().channel(2); }
  // The notes each 10 ms stretch from `from` holds: the letter of the note of `tones` it
  // sounds (by Goertzel), '.' for none.
  std::string heard(Time from, Time to, const std::vector<std::pair<char, double>>& tones) {
    m().speaker_render_until(m().now());
    const std::vector<int16_t>& s = m().speaker().waiting();
    const uint64_t first = m().speaker().first_waiting();
    const size_t step = static_cast<size_t>(kRate / 100);
    std::string out;
    for (uint64_t i = static_cast<uint64_t>(sim::to_seconds(from) * kRate); i + step <= static_cast<uint64_t>(sim::to_seconds(to) * kRate); i += step) {
      char c = '.';
      for (const auto& [letter, hz] : tones)
        if (i >= first && mxtest::tone_amplitude(&s[i - first], step, hz, kRate) > 3000) c = letter;
      out += c;
    }
    return out;
  }
};

// A tone is channel 2 in mode 3 with the count nearest 1,193,182 / hz, GATE and data on.
TEST_F(Sound, AToneProgramsChannelTwoAndOpensTheSpeaker) {
  struct Case {
    uint16_t hz;
    uint32_t reload;  // as the channel holds it: 65,536 for a count of 0
  };
  for (const Case& c : {Case{440, 2712}, Case{1000, 1193}, Case{19, 62799}, Case{18, 65536}, Case{1, 65536}, Case{20000, 60}}) {
    mx_tone(c.hz);
    EXPECT_EQ(channel2().mode(), 3) << c.hz << " Hz";
    EXPECT_EQ(channel2().reload(), c.reload) << c.hz << " Hz";
    EXPECT_EQ(hw_in8(0x61) & 0x03, 0x03) << c.hz << " Hz";
  }
  mx_silence();
  EXPECT_EQ(hw_in8(0x61) & 0x03, 0x00);
  mx_tone(440);
  mx_tone(0);
  EXPECT_EQ(hw_in8(0x61) & 0x03, 0x00) << "0 Hz is silence";
}

const SpeakerNote kTune[] = {{440, 100}, {0, 50}, {880, 200}, {660, 30}};
const std::vector<std::pair<char, double>> kLetters = {{'a', 440}, {'b', 880}, {'c', 660}};

// With the retrace timer the notes change at the retraces nearest their ends (a frame is 14.3 ms):
// 100 ms of A, 50 of rest, 200 of the A above, 30 of E: each boundary within half a frame of
// where the sequence puts it, none pushing the next later. The call returns at once.
TEST_F(Sound, NotesPlayInTheBackgroundWithTheRetraceTimer) {
  m().speaker().listen(true, m().now());
  mx_vsync_install(1);
  m().run_for(50 * kMilli);
  const Time start = m().now();
  mx_play_notes(kTune, 4);
  EXPECT_EQ(m().now() - start < kMilli, true) << "returned at once";
  EXPECT_EQ(mx_notes_done(), 0);
  std::vector<Time> changes;
  m().set_port_logging(true);
  m().run_for(500 * kMilli);
  for (const auto& a : m().port_log())
    if (a.write && a.port == 0x61) changes.push_back(a.time);
  EXPECT_EQ(mx_notes_done(), 1);
  // One write of port 61h for each note after the first, and the silence after the last.
  ASSERT_EQ(changes.size(), 4u);
  const double ends_ms[] = {100, 150, 350, 380};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(sim::to_seconds(changes[i] - start) * 1000, ends_ms[i], 7.2) << "the end of note " << i;
  // And heard so: the stretches of each note, allowing a stretch at each boundary.
  std::string h = heard(start, start + 400 * kMilli, kLetters);
  EXPECT_EQ(h.substr(1, 8), std::string(8, 'a')) << h;
  EXPECT_EQ(h.substr(11, 3), "...") << h;
  EXPECT_EQ(h.substr(16, 18), std::string(18, 'b')) << h;
  EXPECT_EQ(h.substr(39), ".") << h;
}

// Without the retrace timer there is nothing to play them from: the call plays them, returning
// when the last has ended, and the boundaries are the fine clock's.
TEST_F(Sound, WithoutTheRetraceTimerTheNotesPlayBeforeTheCallReturns) {
  m().speaker().listen(true, m().now());
  mx_clock_start();
  m().run_for(20 * kMilli);
  const Time start = m().now();
  mx_play_notes(kTune, 4);
  EXPECT_NEAR(sim::to_seconds(m().now() - start) * 1000, 380, 0.1);
  EXPECT_EQ(hw_in8(0x61) & 0x03, 0x00);
  std::string h = heard(start, start + 380 * kMilli, kLetters);
  EXPECT_EQ(h, std::string(10, 'a') + "....." + std::string(20, 'b') + "ccc") << h;
}

TEST_F(Sound, AToneOrSilenceStopsTheNotes) {
  mx_vsync_install(1);
  mx_play_notes(kTune, 4);
  m().run_for(30 * kMilli);
  mx_tone(1000);
  EXPECT_EQ(mx_notes_done(), 1);
  EXPECT_EQ(vsync_sound_routine, nullptr);
  m().run_for(300 * kMilli);
  EXPECT_EQ(channel2().reload(), 1193u) << "the notes did not come back";
  mx_play_notes(kTune, 4);
  mx_silence();
  EXPECT_EQ(mx_notes_done(), 1);
  EXPECT_EQ(hw_in8(0x61) & 0x03, 0x00);
}

}  // namespace
