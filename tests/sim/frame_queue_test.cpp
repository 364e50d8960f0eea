// The frame queue between scan-out and the front end: every finished frame reaches the front end
// at the end of the platform operation (or the step of a wait) in which it was finished, in
// order and as it was finished; the queue stays bounded when nobody takes from it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/sim_fixture.h"

namespace {

using sim::Frame;
using sim::FrameQueue;

struct Picture {
  uint64_t number;
  sim::Time completed_at;
  std::vector<uint8_t> index;
  bool operator==(const Picture&) const = default;
};

Picture picture_of(const Frame& f) { return {f.number, f.completed_at, f.index}; }

// A front end that takes the frames while `taking`, noting how many each call handed over.
struct TakingFrontEnd : sim::FrontEnd {
  void serve() override {
    if (!taking) return;
    size_t n = 0;
    while (to_take > 0) {
      const Frame* f = sim::machine().vga().frame_queue().take();
      if (!f) break;
      --to_take;
      earlier_taken = last_taken;
      last_taken = f;
      taken.push_back(picture_of(*f));
      ++n;
      if (on_frame) on_frame(*f);
    }
    if (n > 0) per_call.push_back(n);
  }
  bool taking = true;
  std::vector<Picture> taken;
  std::vector<size_t> per_call;
  size_t to_take = SIZE_MAX;  // frames it takes before it stops taking
  const Frame* last_taken = nullptr;
  const Frame* earlier_taken = nullptr;  // the one taken before the last
  std::function<void(const Frame&)> on_frame;
};

class FrameQueueTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    hw_bios_set_mode(0x13);
  }
  void TearDown() override {
    m().set_front_end(nullptr);
    m().vga().set_frame_listener(nullptr);
  }
  // Copies of the frames as scan-out finished them, taken by the probe inside scan-out.
  void probe() {
    m().vga().set_frame_listener([this](const Frame& f) { finished_.push_back(picture_of(f)); });
  }
  TakingFrontEnd front_;
  std::vector<Picture> finished_;
};

// A long repeated store, an idle wait of the test's and the BIOS's key wait each see several
// frames finished before they end; the front end gets every one, in order, pixel for pixel.
TEST_F(FrameQueueTest, EveryFrameFinishedInALongOperationReachesTheFrontEndInOrder) {
  struct Case {
    const char* what;
    bool one_call;  // all of them handed over in one call, at the end of the operation
    std::function<void()> run;
  };
  const Case cases[] = {
      // 65,535 words at 1.2 us: 79 ms, about five frames, the first two showing the fill under way.
      {"a repeated store", true, [] { hw_video_fill16(0, 0x0909, 0xFFFF); }},
      // More frames than the queue holds: the wait serves the front end at each of its steps.
      {"run_for", false, [this] { m().run_for(sim::kPicosPerSecond * 2 * FrameQueue::kDepth / 70); }},
      // The front end types the key the BIOS waits for; a probe types another after 100 frames,
      // should the wait never let the front end act.
      {"the BIOS's key wait", false, [this] {
         front_.on_frame = [this](const Frame&) {
           if (front_.taken.size() == 5) m().inject_key(0x1C0D);
         };
         m().vga().set_frame_listener([this](const Frame& f) {
           finished_.push_back(picture_of(f));
           if (finished_.size() == 100) m().inject_key(0x011B);
         });
         EXPECT_EQ(hw_bios_read_key(), 0x1C0D) << "the key the front end typed";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    front_ = TakingFrontEnd();
    finished_.clear();
    m().set_front_end(&front_);
    probe();
    c.run();
    ASSERT_GE(finished_.size(), 4u);
    EXPECT_EQ(front_.taken, finished_);
    EXPECT_EQ(m().vga().frame_queue().dropped(), 0u);
    EXPECT_EQ(m().vga().frame_queue().waiting(), 0u);
    if (c.one_call) {
      EXPECT_EQ(front_.per_call, std::vector<size_t>{finished_.size()}) << "frames handed over during the operation";
      EXPECT_NE(finished_.front().index, finished_.back().index) << "the fill should show under way";
    }
    TearDown();
  }
}

TEST_F(FrameQueueTest, StaysBoundedWhenNobodyTakesFrames) {
  struct Case {
    const char* what;
    bool front_end;  // attached, but taking nothing
    size_t waiting;
  };
  for (const Case& c : {Case{"no front end", false, 0}, Case{"a front end that takes nothing", true, FrameQueue::kDepth}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    front_ = TakingFrontEnd();
    front_.taking = false;
    if (c.front_end) m().set_front_end(&front_);
    m().run_for(sim::kPicosPerSecond);  // about 70 frames
    const FrameQueue& q = m().vga().frame_queue();
    uint64_t finished = m().vga().frames_completed();
    ASSERT_GT(finished, 60u);
    EXPECT_EQ(q.waiting(), c.waiting);
    EXPECT_EQ(q.dropped(), c.front_end ? finished - FrameQueue::kDepth : 0);
    EXPECT_LE(q.slots(), c.waiting + 2);
    EXPECT_EQ(m().vga().last_frame().number, finished - 1) << "the last frame is the newest";
    TearDown();
  }
}

// The front end may keep referring to the two frames it took last (the recorder looks back at
// the one before the last for the PNG) while scan-out finishes more.
TEST_F(FrameQueueTest, TheTwoFramesTakenLastStayAsTheyWereUntilTheNextIsTaken) {
  m().set_front_end(&front_);
  m().run_for(sim::kPicosPerSecond / 10);
  ASSERT_NE(front_.earlier_taken, nullptr);
  const Frame* held = front_.last_taken;
  const Frame* held_before = front_.earlier_taken;
  const Picture before = picture_of(*held), before_that = picture_of(*held_before);
  front_.taking = false;
  hw_video_fill8(0, 0x0C, 64000);  // every frame from here on looks different
  m().run_for(sim::kPicosPerSecond / 5);
  ASSERT_GT(m().vga().frame_queue().waiting(), 5u);
  EXPECT_EQ(picture_of(*held), before);
  EXPECT_EQ(picture_of(*held_before), before_that);
  // One more taken: the last one before it is still as it was, while more frames finish.
  front_.taking = true;
  front_.to_take = 1;
  m().run_for(sim::kPicosPerSecond / 5);
  ASSERT_EQ(front_.earlier_taken, held);
  EXPECT_EQ(picture_of(*held), before);
  front_.to_take = SIZE_MAX;
  m().run_for(sim::kPicosPerSecond / 50);
  EXPECT_EQ(front_.taken.back().index, m().vga().last_frame().index);
  EXPECT_NE(front_.taken.back().index, before.index);
}

// What the front end does between operations (writing its files, say) leaves the program's
// errno as the operation left it.
TEST_F(FrameQueueTest, TheFrontEndLeavesTheProgramsErrnoAlone) {
  front_.on_frame = [](const Frame&) { errno = ENOSPC; };
  m().set_front_end(&front_);
  errno = 0;
  while (front_.taken.empty()) hw_pause();
  EXPECT_EQ(errno, 0);
}

}  // namespace
