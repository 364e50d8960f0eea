// The recorder fed by the virtual PC's frame queue, in the test's own process: which frame the
// PNG keeps when the program's last picture is followed by frames that do not replace it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/recorder.h"
#include "platform/sim/front_end.h"
#include "tests/host/child_process.h"
#include "tests/host/image_files.h"
#include "tests/support/sim_fixture.h"

namespace {

// Every frame finished goes to the recorder, as the runner's service hands them over; the test
// keeps its own copy of the last one of more than one colour in a graphics mode.
struct RecordingFrontEnd : sim::FrontEnd {
  explicit RecordingFrontEnd(host::Recorder& r) : recorder(r) {}
  void serve() override {
    while (const sim::Frame* f = sim::machine().vga().frame_queue().take()) {
      recorder.add(*f);
      bool one_colour = true;
      for (uint32_t c : f->rgb) one_colour = one_colour && (c & 0xFFFFFF) == (f->rgb[0] & 0xFFFFFF);
      if (!f->text && !one_colour) picture = f->rgb;
    }
  }
  host::Recorder& recorder;
  std::vector<uint32_t> picture;
};

class RecorderTest : public mxtest::SimTest {
 protected:
  void TearDown() override { m().set_front_end(nullptr); }
  // Runs the virtual PC for `seconds` with the recorder taking every frame.
  void run(double seconds) { m().run_for(static_cast<sim::Time>(seconds * static_cast<double>(sim::kPicosPerSecond))); }
};

// A picture, then display memory cleared to one colour for half a second (about 35 frames, the
// queue's slots drawn over many times), then text mode: the PNG is still the picture.
TEST_F(RecorderTest, ThePngKeepsTheLastPictureThroughTheFramesThatFollowIt) {
  hosttest::TempDir dir;
  host::Recorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.prepare("", dir / "last.png", "", error)) << error;
  RecordingFrontEnd front_end(recorder);
  m().set_front_end(&front_end);
  hw_bios_set_mode(0x13);
  for (uint16_t y = 0; y < 200; ++y) hw_video_fill8(static_cast<uint16_t>(y * 320), static_cast<uint8_t>(y), 320);
  run(0.1);
  hw_video_fill8(0, 7, 64000);
  run(0.5);
  ASSERT_FALSE(front_end.picture.empty());
  hw_bios_set_mode(0x03);
  run(0.1);
  ASSERT_TRUE(m().vga().last_frame().text);
  m().set_front_end(nullptr);
  std::vector<host::Recorder::Line> lines;
  ASSERT_TRUE(recorder.finish(lines)) << (lines.empty() ? "" : lines[0].text);

  hosttest::Image png;
  ASSERT_TRUE(hosttest::read_png(dir / "last.png", png, error)) << error;
  ASSERT_EQ(png.width, 320u);
  ASSERT_EQ(png.height, 200u);
  ASSERT_EQ(png.rgb.size(), front_end.picture.size());
  for (size_t i = 0; i < png.rgb.size(); ++i)
    ASSERT_EQ(png.rgb[i], front_end.picture[i] & 0xFFFFFF) << "pixel " << i % 320 << ", " << i / 320;
}

}  // namespace
