// Loads and reads of the colour table: posted to the retrace interrupt while the timer runs,
// written in retrace-paced groups otherwise; reads, single entries, index wrap-around.
#include "tests/palette/palette_fixture.h"

namespace paltest {
namespace {

// With the timer running a load only fills the mailbox. The call and the interrupt are checked
// separately, so port writes made by the call cannot pass for the interrupt's.
TEST_F(PaletteTest, DeferredLoadWritesNoPortAndIsInTheDacAfterTheNextRetrace) {
  install_timer();
  std::vector<uint8_t> colours = raw_palette(16);
  Rgb before = dac(16);
  // Logging starts after the timer's set-up, whose own port writes would otherwise make the log
  // non-empty.
  start_log();
  mx_put_palette_raw(colours.data(), 16, 16);
  EXPECT_TRUE(m().port_log().empty());  // the call itself wrote nothing, not even a poll
  EXPECT_EQ(vsync_requests.palette_start, 16);
  EXPECT_EQ(vsync_requests.palette_count, 16);
  // 48 bytes are the 16 colours at three components each.
  EXPECT_EQ(0, std::memcmp(vsync_requests.palette_data, colours.data(), 48));
  EXPECT_EQ(dac(16), before);

  run_past_next_retrace();
  std::vector<DacWrite> sent = dac_writes(stop_log());
  EXPECT_EQ(vsync_requests.palette_count, 0);
  ASSERT_EQ(sent.size(), 16u);
  for (unsigned k = 0; k < 16; ++k) {
    EXPECT_EQ(dac(16 + k), test_colour(k)) << k;
    // dac_writes counts the index on by itself after each third component, so this holds whether
    // the block is sent with one index write or with one per colour.
    EXPECT_EQ(sent[k].index, 16 + k);
    EXPECT_TRUE(sent[k].in_interrupt);
    EXPECT_TRUE(in_retrace(sent[k].time)) << k;
  }
}

TEST_F(PaletteTest, DeferredStructLoadWaitsForThePreviousBlock) {
  install_timer();
  std::vector<uint8_t> first = raw_palette(8);
  // Colours 100 to 107 differ from 0 to 7, so a block loaded in the other's place would show.
  std::vector<uint8_t> second = raw_palette(8, 100);
  StructImage s(40, 8, second);
  mx_put_palette_raw(first.data(), 8, 32);
  uint32_t posted_at = retrace_count;
  mx_put_palette_struct(s.get());  // the slot is taken: this waits for the interrupt
  // Exactly one interrupt passes during the call. It empties the slot, and the second block is
  // then posted but not yet loaded, so the mailbox still shows 40 and 8 below.
  EXPECT_EQ(retrace_count, posted_at + 1);
  EXPECT_EQ(dac(32), test_colour(0));  // the first block went in at that retrace
  EXPECT_EQ(vsync_requests.palette_start, 40);
  EXPECT_EQ(vsync_requests.palette_count, 8);
  run_past_next_retrace();
  for (unsigned k = 0; k < 8; ++k) {
    EXPECT_EQ(dac(32 + k), test_colour(k));
    EXPECT_EQ(dac(40 + k), test_colour(100 + k));
  }
}

TEST_F(PaletteTest, DirectFullLoadGoesOutInGroupsOf61EachBegunInARetrace) {
  std::vector<uint8_t> colours = raw_palette(256);
  start_log();
  mx_put_palette_raw(colours.data(), 256, 0);
  std::vector<sim::PortAccess> log = stop_log();

  std::vector<Group> groups = retrace_groups(log);
  ASSERT_EQ(groups.size(), 5u);
  // Four groups of 61 make 244 colours, which leaves 12 for the fifth.
  const unsigned sizes[5] = {61, 61, 61, 61, 12};
  // The frame of the first group is the base: group g must begin g frames later, so a skipped
  // retrace fails as surely as two groups in one.
  uint64_t first_frame = m().vga().beam(groups[0].begun).frame;
  for (size_t g = 0; g < 5; ++g) {
    EXPECT_EQ(groups[g].colours, sizes[g]) << "group " << g;
    EXPECT_TRUE(in_retrace(groups[g].begun)) << "group " << g;
    EXPECT_EQ(m().vga().beam(groups[g].begun).frame, first_frame + g) << "one group per retrace";
  }
  // The first group starts at the beginning of a retrace, not in the middle of one.
  EXPECT_LT(groups[0].begun - m().vga().next_retrace_start(groups[0].begun - 100 * sim::kPicosPerMicro),
            5 * sim::kPicosPerMicro);

  std::vector<DacWrite> sent = dac_writes(log);
  ASSERT_EQ(sent.size(), 256u);
  for (unsigned k = 0; k < 256; ++k) {
    EXPECT_EQ(sent[k].index, k);
    EXPECT_EQ(sent[k].rgb, test_colour(k));
    EXPECT_EQ(dac(k), test_colour(k)) << k;
  }
}

// Ten colours from 250 fill entries 250 to 255 and then 0 to 3, so entry 4 is the first one past
// the load.
TEST_F(PaletteTest, DirectLoadWrapsTheIndexFrom255To0) {
  std::vector<uint8_t> colours = raw_palette(10);
  start_log();
  mx_put_palette_raw(colours.data(), 10, 250);
  std::vector<DacWrite> sent = dac_writes(stop_log());
  ASSERT_EQ(sent.size(), 10u);
  for (unsigned k = 0; k < 10; ++k) {
    uint8_t index = static_cast<uint8_t>(250 + k);
    EXPECT_EQ(sent[k].index, index);
    EXPECT_EQ(dac(index), test_colour(k));
  }
  EXPECT_EQ(dac(4), (Rgb{42, 0, 0}));  // the default entry between them is untouched
}

TEST_F(PaletteTest, DirectStructLoadUsesItsOwnIndexAndCount) {
  StructImage s(200, 3, raw_palette(4));  // a fourth colour lies beyond the count
  // Entry 203 is where the fourth colour would land if the count of 3 were ignored.
  Rgb after = dac(203);
  mx_put_palette_struct(s.get());
  for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(dac(200 + k), test_colour(k));
  EXPECT_EQ(dac(203), after);
}

TEST_F(PaletteTest, PutStructAtLeavesTheNewIndexInTheCallersStructure) {
  // The direct pass comes first because the timer, once installed, stays until TearDown.
  for (bool timer : {false, true}) {
    SCOPED_TRACE(timer ? "deferred" : "direct");
    if (timer) install_timer();
    // The second pass uses colours from 50 on, since entries 32 to 35 still hold those of the
    // first pass and would hide a load that never happened.
    StructImage s(5, 4, raw_palette(4, timer ? 50 : 0));
    mx_put_palette_struct_at(s.get(), 32);
    EXPECT_EQ(s.bytes[0], 32);
    EXPECT_EQ(s.bytes[1], 4);
    if (timer) {
      EXPECT_EQ(vsync_requests.palette_start, 32);
      run_past_next_retrace();
    }
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(dac(32 + k), test_colour(k + (timer ? 50 : 0)));
    // Entry 5 is the index the structure was built with; the first colour there would mean the old
    // index was used.
    EXPECT_NE(dac(5), test_colour(timer ? 50 : 0));
  }
}

TEST_F(PaletteTest, LoadsOfNoColoursDoNothing) {
  std::vector<uint8_t> colours = raw_palette(1);
  StructImage s(10, 0, {});
  start_log();
  mx_put_palette_raw(colours.data(), 0, 10);
  mx_put_palette_struct(s.get());
  mx_put_palette_contrast(s.get(), 100);
  // An empty log also rules out a wait for the retrace, since status reads are logged too.
  EXPECT_TRUE(stop_log().empty());
  install_timer();
  mx_put_palette_raw(colours.data(), 0, 10);
  EXPECT_EQ(vsync_requests.palette_count, 0);
}

// A deferred block holds 256 colours: a longer load posts the first 256 and nothing past them.
TEST_F(PaletteTest, DeferredLoadOfMoreThan256ColoursPostsTheFirst256) {
  install_timer();
  std::vector<uint8_t> colours = raw_palette(300);
  mx_put_palette_raw(colours.data(), 300, 0);
  EXPECT_EQ(vsync_requests.palette_count, 256);
  // 768 bytes are 256 colours of three components; the source holds 900.
  EXPECT_EQ(0, std::memcmp(vsync_requests.palette_data, colours.data(), 768));
  run_past_next_retrace();
  for (unsigned k = 0; k < 256; ++k) EXPECT_EQ(dac(k), test_colour(k)) << k;
}

// Without the timer the same load goes out in full; the index wraps and later colours win.
TEST_F(PaletteTest, DirectLoadOfMoreThan256ColoursWrapsAndOverwrites) {
  std::vector<uint8_t> colours = raw_palette(300);
  mx_put_palette_raw(colours.data(), 300, 0);
  for (unsigned k = 0; k < 44; ++k) EXPECT_EQ(dac(k), test_colour(256 + k));
  for (unsigned k = 44; k < 256; ++k) EXPECT_EQ(dac(k), test_colour(k));
}

TEST_F(PaletteTest, DirectLoadGivesUpOnAStuckRetraceBitAndStillLoads) {
  m().vga().set_retrace_fault(sim::RetraceFault::frozen);
  std::vector<uint8_t> colours = raw_palette(10);
  // The limit is in virtual time, so the speed of the host does not matter.
  sim::Time t0 = m().now();
  mx_put_palette_raw(colours.data(), 10, 0);
  EXPECT_LT(sim::to_seconds(m().now() - t0), 3.0);
  for (unsigned k = 0; k < 10; ++k) EXPECT_EQ(dac(k), test_colour(k));
}

TEST_F(PaletteTest, RawReadStartsInARetraceAndWrapsItsIndex) {
  for (unsigned k = 0; k < 6; ++k) {
    Rgb c = test_colour(k);
    // The index passes 255 here: 253 + 3 is 256, whose low byte is 0, so the six colours go to
    // entries 253, 254, 255, 0, 1 and 2.
    mx_set_color(static_cast<uint16_t>(253 + k), c[0], c[1], c[2]);
  }
  // Six colours take 18 bytes; the four after them keep the fill value unless the read runs over.
  uint8_t buffer[18 + 4];
  std::memset(buffer, 0xA5, sizeof buffer);
  start_log();
  mx_get_palette_raw(buffer, 6, 253);
  std::vector<sim::PortAccess> log = stop_log();
  for (unsigned k = 0; k < 6; ++k)
    EXPECT_EQ((Rgb{buffer[3 * k], buffer[3 * k + 1], buffer[3 * k + 2]}), test_colour(k)) << k;
  EXPECT_EQ(buffer[18], 0xA5);
  std::vector<sim::PortAccess> index = mxtest::writes(log, 0x3C7);
  // One index write serves the whole read, because the DAC advances its index after every three
  // components and wraps it from 255 to 0.
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].value, 253);
  EXPECT_TRUE(in_retrace(index[0].time));
  size_t data_reads = 0;
  for (const auto& a : log) data_reads += (!a.write && a.port == 0x3C9);
  EXPECT_EQ(data_reads, 18u);
}

TEST_F(PaletteTest, StructReadWritesItsHeaderAndReads256ColoursAsCount0) {
  // The header starts as 0xEE, so the zeros expected below must come from the call.
  StructImage s(0xEE, 0xEE, {});
  mx_get_palette_struct(s.get(), 256, 0);
  EXPECT_EQ(s.bytes[0], 0);
  // The count is one byte, so 256 is stored as 0.
  EXPECT_EQ(s.bytes[1], 0);
  for (unsigned k = 0; k < 256; ++k) EXPECT_EQ(s.colour(k), dac(k)) << k;
  EXPECT_EQ(s.colour(16), (Rgb{0, 0, 0}));   // the grey ramp of the default table
  EXPECT_EQ(s.colour(31), (Rgb{63, 63, 63}));
  EXPECT_TRUE(s.guard_intact(256));

  StructImage none(0xEE, 0xEE, {});
  start_log();
  mx_get_palette_struct(none.get(), 0, 77);
  // A read of no colours leaves the ports alone but still fills in the header, here 77 and 0.
  EXPECT_TRUE(stop_log().empty());
  EXPECT_EQ(none.bytes[0], 77);
  EXPECT_EQ(none.bytes[1], 0);
  EXPECT_TRUE(none.guard_intact(0));
}

TEST_F(PaletteTest, SetColorWritesOneEntryAtOnceEvenWithTheTimer) {
  install_timer();
  start_log();
  mx_set_color(0x1C8, 0x101, 0x22, 0x33);  // low bytes count
  std::vector<sim::PortAccess> log = stop_log();
  std::vector<DacWrite> sent = dac_writes(log);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].index, 0xC8);
  EXPECT_FALSE(sent[0].in_interrupt);
  EXPECT_EQ(dac(0xC8), (Rgb{0x01, 0x22, 0x33}));
  // Status reads made inside the interrupt are left out, as the timer may fire while the log is
  // on.
  for (const auto& a : log) EXPECT_FALSE(!a.write && a.port == 0x3DA && !a.in_interrupt) << "no retrace wait";
}

}  // namespace
}  // namespace paltest
