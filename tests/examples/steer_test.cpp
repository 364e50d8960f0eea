// Steer, driven by the virtual mouse: judged by the frames (the ball a disc on the background
// and nothing else, at most 3 pixels a frame towards the pointer, stopping at the edge) and by
// the speaker as the frames find it (a thud when the ball reaches the edge, give or take the
// pages' lag, the chime after the click, each note's count on the timer's channel 2 with the
// speaker on).
#include <gtest/gtest.h>

#include <set>

#include "tests/examples/example_run.h"

extern "C" int steer_main(void);

namespace {

using namespace extest;

class Steer : public ExampleTest {};

TEST_F(Steer, TheBallFollowsTheMouseAndTheSoundsComeWithTheirEvents) {
  m().mouse_move_to(at_seconds(0.3), 319, 60);  // past the right edge: the ball stops there
  m().mouse_button(at_seconds(1.6), sim::Mouse::kLeft, true);
  m().mouse_button(at_seconds(1.7), sim::Mouse::kLeft, false);
  struct Seen {
    int x0, y0, x1, y1;
    sim::Time at;
  };
  std::vector<Seen> balls;
  std::vector<std::pair<sim::Time, uint32_t>> notes;  // the channel 2 counts sounding at each frame
  int strays = 0;
  bool started = false;  // from the first frame of the background and the ball
  ASSERT_EQ(run(steer_main, {}, 2.0,
                [&](const sim::Frame& f) {
                  Seen s{1000, 1000, -1, -1, f.completed_at};
                  int other = 0;
                  for (uint32_t y = 0; y < f.height; ++y)
                    for (uint32_t x = 0; x < f.width; ++x) {
                      const uint8_t c = f.index_at(x, y);
                      if (c == 1) continue;
                      if (c != 14) ++other;
                      s.x0 = std::min<int>(s.x0, x), s.y0 = std::min<int>(s.y0, y);
                      s.x1 = std::max<int>(s.x1, x), s.y1 = std::max<int>(s.y1, y);
                    }
                  if (!started && (other != 0 || s.x1 < 0)) return;  // the mode set, the pages' first fill
                  started = true;
                  strays += other;
                  if (s.x1 >= 0) balls.push_back(s);
                  if ((m().speaker().control() & 3) == 3) notes.push_back({f.completed_at, m().pit().channel(2).reload()});
                }),
            0);
  EXPECT_EQ(strays, 0) << "only the background and the ball";
  ASSERT_GT(balls.size(), 100u);
  EXPECT_EQ(balls.front().x0, 152);
  EXPECT_EQ(balls.front().y0, 92);
  sim::Time reached = 0;
  for (size_t i = 1; i < balls.size(); ++i) {
    EXPECT_EQ(balls[i].x1 - balls[i].x0, 15) << "a 16-pixel disc, frame " << i;
    EXPECT_LE(std::abs(balls[i].x0 - balls[i - 1].x0), 3) << "frame " << i;
    EXPECT_LE(std::abs(balls[i].y0 - balls[i - 1].y0), 3) << "frame " << i;
    if (!reached && balls[i].x0 == 304) reached = balls[i].at;
  }
  EXPECT_EQ(balls.back().x0, 304);
  EXPECT_EQ(balls.back().y0, 52);
  ASSERT_NE(reached, 0u);
  // The thud's notes (110 and 82 Hz) from the frame the ball reached the edge, the chime's
  // (784, 1047, 1319 Hz) after the click and not before.
  std::set<uint32_t> before_click, after_click;
  for (const auto& [at, count] : notes) (at < at_seconds(1.6) ? before_click : after_click).insert(count);
  EXPECT_TRUE(before_click.count(1193182 / 110) || before_click.count(1193182 / 110 + 1)) << "the thud";
  for (uint32_t hz : {784u, 1047u, 1319u}) {
    const uint32_t count = (1193182 + hz / 2) / hz;
    EXPECT_EQ(before_click.count(count), 0u) << hz;
    EXPECT_EQ(after_click.count(count), 1u) << hz;
  }
  // The thud starts as the program moves the ball there; the page with the ball there is shown
  // up to two retraces later (triple buffering), so the sound may lead it by as much.
  const sim::Time lead = at_seconds(2.5 / 70);
  for (const auto& [at, count] : notes)
    if (count > 5000) EXPECT_GE(at + lead, reached) << "the thud before the ball was at the edge";
  EXPECT_NE(output_.find("steered by the mouse, 1 chimes, 1 thuds"), std::string::npos) << output_;
}

}  // namespace
