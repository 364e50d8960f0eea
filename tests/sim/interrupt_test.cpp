// The interrupt path: PIT channel 0 raises IRQ 0, the PIC holds it until the CPU's flag allows
// it and nothing is in service, the BIOS handler counts ticks and sends the end of interrupt.
#include <gtest/gtest.h>

#include "platform/sim/pic.h"
#include "tests/support/sim_fixture.h"

namespace {

using Interrupts = mxtest::SimTest;

int calls = 0;
bool flag_inside = true;
void counting_handler() {
  ++calls;
  flag_inside = sim::machine().interrupts_enabled();
}
void counting_handler_with_eoi() {
  ++calls;
  hw_out8(0x20, 0x20);
}

void program_channel0(uint8_t mode_command, uint16_t count) {
  hw_out8(0x43, mode_command);
  hw_out8(0x40, count & 0xFF);
  hw_out8(0x40, count >> 8);
}

TEST_F(Interrupts, TakenOnlyWithTheFlagSetAndEnteredWithItClear) {
  calls = 0;
  hw_set_interrupt_vector(0x08, counting_handler_with_eoi);
  hw_disable_interrupts();
  program_channel0(0x34, 1193);  // about 1 ms
  m().run_for(5 * sim::kPicosPerMicro * 1000);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(m().pic().irr() & 1, 1);  // requested, and held
  hw_enable_interrupts();
  EXPECT_EQ(calls, 1);  // several edges merged into one request
  m().run_for(10 * sim::kPicosPerMicro * 1000);
  EXPECT_NEAR(calls, 11, 1);
}

TEST_F(Interrupts, NoFurtherInterruptUntilTheEndOfInterrupt) {
  calls = 0;
  flag_inside = true;
  hw_set_interrupt_vector(0x08, counting_handler);  // never sends an EOI
  program_channel0(0x34, 1193);
  m().run_for(20 * sim::kPicosPerMicro * 1000);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(flag_inside);
  EXPECT_EQ(m().pic().isr() & 1, 1);
  hw_out8(0x20, 0x20);  // non-specific EOI: the request that waited is taken at once
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(m().pic().irr() & 1, 0);
}

// A request of higher priority is taken while a lower one is in service; the non-specific end of
// interrupt then ends the higher one, the one whose handler is running, and a specific one ends
// the level it names.
TEST(Pic, EndsOfInterruptEndTheHighestPriorityInServiceFirst) {
  sim::Pic pic;
  pic.reset();
  pic.raise(3);
  EXPECT_EQ(pic.acknowledge(), 3);
  pic.raise(1);
  EXPECT_EQ(pic.acknowledge(), 1);  // nested above IRQ 3
  pic.raise(0);
  EXPECT_EQ(pic.acknowledge(), 0);
  EXPECT_EQ(pic.isr(), 0x0B);
  pic.raise(2);
  EXPECT_EQ(pic.deliverable(), -1);  // below what is in service
  pic.write(0x20, 0x20);
  EXPECT_EQ(pic.isr(), 0x0A);
  pic.write(0x20, 0x20);
  EXPECT_EQ(pic.isr(), 0x08);
  EXPECT_EQ(pic.deliverable(), 2);  // above IRQ 3, which is still in service
  pic.write(0x20, 0x63);  // specific: IRQ 3
  EXPECT_EQ(pic.isr(), 0x00);
}

TEST_F(Interrupts, BiosHandlerKeepsEighteenPointTwoTicksPerSecond) {
  m().run_for(10 * sim::kPicosPerSecond);
  EXPECT_NEAR(m().bda().timer_ticks, 182.065, 1.0);
  EXPECT_EQ(m().bda().timer_ticks, m().bios_timer_calls());
  EXPECT_EQ(m().pic().isr(), 0);
}

TEST_F(Interrupts, BiosTickCountWrapsAtMidnight) {
  m().bda().timer_ticks = sim::kTicksPerDay - 1;
  m().run_for(sim::kPicosPerSecond / 10);
  EXPECT_LT(m().bda().timer_ticks, 3u);
  EXPECT_EQ(m().bda().midnight, 1);
}

TEST_F(Interrupts, VectorsThroughDos) {
  EXPECT_EQ(hw_get_interrupt_vector(0x08), sim::Machine::bios_timer_handler());
  hw_set_interrupt_vector(0x08, counting_handler);
  EXPECT_EQ(hw_get_interrupt_vector(0x08), &counting_handler);
  EXPECT_EQ(hw_get_interrupt_vector(0x1C), nullptr);
}

TEST_F(Interrupts, StringOperationsTakeInterruptsBetweenElements) {
  calls = 0;
  hw_set_interrupt_vector(0x08, counting_handler_with_eoi);
  program_channel0(0x34, 1193);  // 1 ms
  hw_video_fill8(0, 0, 50000);   // about 30 ms of bus time
  EXPECT_NEAR(calls, 30, 2);
}

TEST_F(Interrupts, KeyWaitingDoesNotConsumeTheKey) {
  EXPECT_FALSE(hw_key_waiting());
  EXPECT_TRUE(m().inject_key(0x1C0D));
  EXPECT_TRUE(hw_key_waiting());
  EXPECT_TRUE(hw_key_waiting());
  uint16_t key = 0;
  ASSERT_TRUE(m().keyboard().pop(key));
  EXPECT_EQ(key, 0x1C0D);
  EXPECT_FALSE(hw_key_waiting());
}

}  // namespace
