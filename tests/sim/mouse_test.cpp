// The mouse and its driver on the virtual PC: the driver's services by their registers, the
// mouse's packets through IRQ 12 to the driver, and the program's event routine as the driver
// calls it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/bios_mouse.h"
#include "tests/support/sim_fixture.h"

namespace {

using sim::Time;

constexpr Time kMilli = sim::kPicosPerSecond / 1000;

HwMouseRegisters call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  HwMouseRegisters r = {ax, bx, cx, dx, 0, 0};
  hw_mouse(&r);
  return r;
}

std::vector<HwMouseRegisters> seen;
bool routine_saw_interrupts = true;
void routine(const HwMouseRegisters* e) {
  seen.push_back(*e);
  routine_saw_interrupts = sim::machine().interrupts_enabled();
}

class MouseDriverTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    seen.clear();
    routine_saw_interrupts = true;
  }
};

TEST_F(MouseDriverTest, ResetSaysThereIsAMouseWithItsButtonsAndPutsItInTheMiddle) {
  HwMouseRegisters r = call(0x0000);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  r = call(0x0003);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 100);
  m().mouse_driver().loaded = false;
  EXPECT_EQ(call(0x0000).ax, 0) << "no driver: AX comes back as it went";
}

// Ranges and positions: a range given the wrong way round is taken the right way; the pointer is
// kept inside the range when it is set and when the range moves under it.
TEST_F(MouseDriverTest, RangesKeepThePointerInside) {
  call(0x0000);
  call(0x0007, 0, 319, 0);  // the wrong way round
  call(0x0008, 0, 0, 199);
  struct Case {
    int16_t x, y;
    uint16_t want_x, want_y;
  };
  for (const Case& c : {Case{100, 50, 100, 50}, Case{400, 250, 319, 199}, Case{-5, -1, 0, 0}}) {
    call(0x0004, 0, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
    HwMouseRegisters r = call(0x0003);
    EXPECT_EQ(r.cx, c.want_x) << c.x;
    EXPECT_EQ(r.dx, c.want_y) << c.y;
  }
  call(0x0004, 0, 300, 150);
  call(0x0007, 0, 0, 99);
  EXPECT_EQ(call(0x0003).cx, 99) << "the range moved under it";
}

// Packets: mickeys to pixels at 8 mickeys to 8 pixels across and 16 to 8 down (or the ratios
// set), the rest of a pixel kept for the next; the buttons' presses and releases counted with
// where the last was; the motion counters; the program's routine called from the interrupt, with
// interrupts disabled, for the events of its mask only.
TEST_F(MouseDriverTest, PacketsMoveThePointerCountTheButtonsAndReachTheRoutine) {
  call(0x0000);
  call(0x0004, 0, 100, 100);
  hw_mouse_set_routine(0x7F, routine);
  m().mouse_move(m().now(), 16, 32);
  m().run_for(5 * kMilli);
  HwMouseRegisters r = call(0x0003);
  EXPECT_EQ(r.cx, 116);
  EXPECT_EQ(r.dx, 116) << "two mickeys a pixel down";
  m().mouse_move(m().now(), 0, 1);  // half a pixel: kept
  m().mouse_move(m().now(), 0, 1);  // the other half
  m().run_for(5 * kMilli);
  EXPECT_EQ(call(0x0003).dx, 117);
  r = call(0x000B);
  EXPECT_EQ(r.cx, 16);
  EXPECT_EQ(r.dx, 34);
  EXPECT_EQ(call(0x000B).cx, 0) << "the counters start again";

  m().mouse_button(m().now(), sim::Mouse::kLeft, true);
  m().mouse_move(m().now(), 4, 0);
  m().mouse_button(m().now(), sim::Mouse::kLeft, false);
  m().mouse_button(m().now(), sim::Mouse::kRight, true);
  m().run_for(10 * kMilli);
  r = call(0x0005, 0);  // left presses
  EXPECT_EQ(r.ax, 2) << "the right button is held";
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 116);
  r = call(0x0006, 0);  // left releases
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 120) << "released after the move";
  EXPECT_EQ(call(0x0005, 0).bx, 0) << "counted since the last call";

  // Each packet its interrupt, in order: motion, motion, motion, left press, motion, left
  // release, right press.
  std::vector<uint16_t> events;
  for (const auto& e : seen) events.push_back(e.ax);
  EXPECT_EQ(events, (std::vector<uint16_t>{0x01, 0x01, 0x01, 0x02, 0x01, 0x04, 0x08}));
  EXPECT_EQ(seen[4].si, 4) << "the motion in mickeys";
  EXPECT_EQ(seen[6].bx, 2);
  EXPECT_FALSE(routine_saw_interrupts);

  seen.clear();
  hw_mouse_set_routine(0x08 | 0x10, routine);  // the right button only
  m().mouse_move(m().now(), 5, 5);
  m().mouse_button(m().now(), sim::Mouse::kRight, false);
  m().run_for(10 * kMilli);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ax, 0x10);
}

TEST_F(MouseDriverTest, PacketsWaitForInterruptsAndComeAMillisecondApart) {
  call(0x0000);
  hw_mouse_set_routine(0x01, routine);
  hw_disable_interrupts();
  for (int i = 0; i < 3; ++i) m().mouse_move(m().now(), 8, 0);
  m().run_for(5 * kMilli);
  EXPECT_TRUE(seen.empty()) << "IRQ 12 is held while interrupts are masked";
  m().set_port_logging(true);
  hw_enable_interrupts();
  m().run_for(5 * kMilli);
  ASSERT_EQ(seen.size(), 3u);
  std::vector<Time> at;
  for (const auto& e : m().interrupt_log())
    if (e.vector == sim::Machine::kMouseVector) at.push_back(e.time);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_GE(at[1] - at[0], sim::Mouse::kPacketTime);
  EXPECT_GE(at[2] - at[1], sim::Mouse::kPacketTime);
}

// A script's "to": the motion that brings the pointer to the place, taken when the packet comes.
TEST_F(MouseDriverTest, APlaceAskedForIsReachedWhereverThePointerIs) {
  call(0x0000);
  call(0x000F, 0, 16, 16);  // two mickeys a pixel both ways
  m().mouse_move_to(m().now() + 3 * kMilli, 50, 60);
  m().mouse_move_to(m().now() + 6 * kMilli, 700, 10);  // kept inside the range
  m().run_for(4 * kMilli);
  HwMouseRegisters r = call(0x0003);
  EXPECT_EQ(r.cx, 50);
  EXPECT_EQ(r.dx, 60);
  m().run_for(4 * kMilli);
  r = call(0x0003);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 10);
}

}  // namespace
