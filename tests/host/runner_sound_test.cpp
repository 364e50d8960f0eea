// The speaker's sound as the runner records it (--wav): a WAV of the tune program (TUNE.COM's
// source), its tones by FFT at the virtual times the program sounded them, and as long as the
// GIF of the same run, whether the program ends the run or the runner's limit does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/host/child_process.h"
#include "tests/host/runner_checks.h"
#include "tests/host/x_display.h"
#include "tests/support/spectrum.h"

namespace {

using namespace std::chrono_literals;

const std::string kTune = TUNE_RUNNER;

struct Wav {
  uint32_t rate = 0;
  uint16_t channels = 0, bits = 0;
  uint32_t riff_size = 0, data_size = 0;
  size_t file_size = 0;
  std::vector<int16_t> samples;
};

uint32_t le32(const std::string& b, size_t i) {
  return static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8 | static_cast<uint8_t>(b[i + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[i + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t i) { return static_cast<uint16_t>(static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8); }

bool read_wav(const std::string& path, Wav& w) {
  std::ifstream f(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 8, "WAVEfmt ") || b.compare(36, 4, "data")) return false;
  w.file_size = b.size();
  w.riff_size = le32(b, 4);
  w.channels = le16(b, 22);
  w.rate = le32(b, 24);
  w.bits = le16(b, 34);
  w.data_size = le32(b, 40);
  for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<int16_t>(le16(b, i)));
  return true;
}

// The tones of a sound: each run of 10 ms stretches whose strongest candidate is above the
// threshold, with its frequency by FFT over the run and its start and length in seconds.
struct Tone {
  double hz, start, length;
};
std::vector<Tone> tones_of(const std::vector<int16_t>& s, double rate) {
  const double candidates[] = {440, 523, 659, 784, 1047};
  const size_t step = static_cast<size_t>(rate / 100);
  std::vector<Tone> out;
  int current = -1;
  size_t begin = 0;
  for (size_t i = 0; i + step <= s.size() + step; i += step) {
    int best = -1;
    double top = 3000;
    for (int c = 0; c < 5 && i + step <= s.size(); ++c) {
      const double a = mxtest::tone_amplitude(&s[i], step, candidates[c], rate);
      if (a > top) top = a, best = c;
    }
    if (best == current) continue;
    if (current >= 0) {
      const size_t n = i - begin;
      out.push_back({mxtest::peak_frequency(&s[begin + step], n > 2 * step ? n - 2 * step : n, rate), begin / rate, n / rate});
    }
    current = best;
    begin = i;
  }
  return out;
}

// The seconds the runner says it wrote of an output: "NAME: ..., S s".
double written_seconds(const std::string& err, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(err, m, std::regex(name + ": [^\n]*, ([0-9.]+) s\n"))) return -1;
  return std::stod(m[1]);
}

TEST(RunnerSound, TheWavHoldsEachToneByItsFrequencyWhereTheProgramPlayedIt) {
  hosttest::Workplace w;
  auto r = hosttest::run({kTune, "--headless", "--keys", "0.5:Space", "--wav", "tune.wav", "--gif", "tune.gif", "--timeout", "10"},
                         w.io.path(), 60s, w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "tune played\n");
  Wav wav;
  ASSERT_TRUE(read_wav(w.work / "tune.wav", wav));
  EXPECT_EQ(wav.rate, 44100u);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.data_size, wav.file_size - 44) << "the header's sizes are the file's";
  EXPECT_EQ(wav.riff_size, wav.file_size - 8);

  // After the key at 0.5 s and 200 ms (to the next retrace): C 150 ms, rest 100, E 150, rest 100,
  // G 300, from the retrace timer; 200 ms later C above for 200 ms by the fine clock; 200 ms
  // after, with the timer removed, A for 200 ms. Each note's length within half a frame (7 ms)
  // and a stretch.
  struct Want {
    double hz, start, length;
  };
  const Want want[] = {{523, 0.70, 0.15}, {659, 0.95, 0.15}, {784, 1.20, 0.30}, {1047, 1.70, 0.20}, {440, 2.10, 0.20}};
  std::vector<Tone> got = tones_of(wav.samples, wav.rate);
  ASSERT_EQ(got.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("tone " + std::to_string(i));
    EXPECT_NEAR(got[i].hz, want[i].hz, 0.01 * want[i].hz);
    EXPECT_NEAR(got[i].start, want[i].start, 0.025);
    EXPECT_NEAR(got[i].length, want[i].length, 0.02);
  }
  // Sound and pictures of one run last as long as each other.
  EXPECT_NEAR(written_seconds(r.err, "tune.wav"), written_seconds(r.err, "tune.gif"), 0.011) << r.err;
}

TEST(RunnerSound, TheWavEndsWithTheRecordingAtTheRunnersLimitAsTheGifDoes) {
  hosttest::Workplace w;
  auto r = hosttest::run({kTune, "--headless", "--keys", "0.2:Space", "--seconds", "1", "--wav", "cut.wav", "--gif", "cut.gif",
                          "--timeout", "10"},
                         w.io.path(), 60s, w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  Wav wav;
  ASSERT_TRUE(read_wav(w.work / "cut.wav", wav));
  const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
  EXPECT_GE(seconds, 1.0);
  EXPECT_LT(seconds, 1.0 + 1.0 / 70) << "the frame that reached the limit ends it";
  EXPECT_NEAR(seconds, written_seconds(r.err, "cut.gif"), 0.011) << r.err;
}

TEST(RunnerSound, AWavThatIsAnotherOutputsFileIsRefusedBeforeTheRun) {
  hosttest::Workplace w;
  auto r = hosttest::run({kTune, "--headless", "--gif", "same", "--wav", "same"}, w.io.path(), 30s, w.headless_env());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--wav same and --gif same name the same file"), std::string::npos) << r.err;
}

// In a window the sound goes to the host's sound device: SDL's disk driver stands for one here,
// writing what it is given to play, at the pace it would be played. The same tones, in order.
TEST(RunnerSound, TheWindowPlaysTheSpeakerOnTheSoundDevice) {
  ASSERT_FALSE(hosttest::find_on_path("xdotool").empty()) << "xdotool is missing (scripts/setup-deps.sh installs it)";
  hosttest::Xvfb xvfb;
  std::string error;
  ASSERT_TRUE(xvfb.start(15s, error)) << error;
  hosttest::XClient client(xvfb.display());
  hosttest::Workplace w;
  hosttest::ChildOptions o;
  o.cwd = w.work.path();
  o.env["DISPLAY"] = xvfb.display();
  o.env["WAYLAND_DISPLAY"] = std::nullopt;
  o.env["SDL_VIDEODRIVER"] = std::nullopt;
  o.env["SDL_AUDIODRIVER"] = "disk";
  o.env["SDL_DISKAUDIOFILE"] = w.work / "played.raw";
  hosttest::Child c({kTune}, w.io.path(), o);
  ASSERT_TRUE(c.started());
  unsigned long window = client.wait_for_window("tune", 15s);
  ASSERT_NE(window, 0u) << c.err();
  std::this_thread::sleep_for(300ms);
  auto key = hosttest::run({"xdotool", "windowfocus", "--sync", std::to_string(window), "key", "space"}, w.io.path(), 15s, o);
  ASSERT_EQ(key.status, 0) << key.err;
  ASSERT_TRUE(c.wait(20s)) << "the tune did not end";
  EXPECT_EQ(c.status(), 0) << c.err();
  std::ifstream f(w.work / "played.raw", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  // A host busy with other work may leave the device a moment without samples (it plays silence
  // then): a tone cut in two by such a gap is one tone. Where the 10 ms stretches fall on the
  // notes depends on when the device started; one that straddles a note's end holds the cone's
  // decay there more than the note, and may count as a piece of its own: the tune's notes last
  // 150 ms and more, so a piece shorter than 30 ms is such an edge, not a note.
  std::vector<Tone> got;
  for (const Tone& t : tones_of(samples, 44100)) {
    if (t.length < 0.03) continue;
    if (!got.empty() && std::abs(got.back().hz - t.hz) < 0.02 * t.hz && t.start - (got.back().start + got.back().length) < 0.05)
      got.back().length = t.start + t.length - got.back().start;
    else
      got.push_back(t);
  }
  const double want[] = {523, 659, 784, 1047, 440};
  ASSERT_EQ(got.size(), 5u) << bytes.size() << " bytes played";
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(got[i].hz, want[i], 0.01 * want[i]) << "tone " << i;
  // In the order and at about the spacing the program gave them (the device's own start aside).
  EXPECT_NEAR(got[2].start - got[0].start, 0.50, 0.06);
  EXPECT_NEAR(got[4].start - got[3].start, 0.40, 0.06);
}

}  // namespace
