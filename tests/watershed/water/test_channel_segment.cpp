// Channel segments: the runoff of a channel's cells gathered in its run-in database, the
// segment's total, and how segments are named, written, ordered and found.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/os/folder_handle.h"
#include "tests/support/temp_tree.h"
#include "tests/watershed/water/water_fixture.h"
#include "watershed/source/channel_segment.h"
#include "watershed/source/watershed_report.h"

namespace {

// Each test gets its own tree with an open channel folder. Members are initialised in the order
// they are declared, so `tree` has to stay ahead of the paths made from it. A cell's folder
// appears only when cell() is called or write_runoff makes it.
class ChannelSegment : public ::testing::Test {
 protected:
  Temp_tree tree;
  std::string sim_run = tree.path("project/sim_run");
  std::string channel = tree.path("project/channel");
  Recording_watershed_report report;
  std::string out_of(int cell) const { return sim_run + "/" + std::to_string(cell) + "/out.qwd"; }
  // The folder made and held open, as a run holds its folders.
  platform::Folder_handle cell(int number) const { return held(sim_run + "/" + std::to_string(number)); }
  // Must follow `channel`: held() reads that path while the fixture is being built, and creates
  // the folder.
  platform::Folder_handle channel_held = held(channel);
};

TEST_F(ChannelSegment, CellsOfOneChannelAddUpDayByDayInTheRunInDatabase)
{
  // Cell 1 has two intervals and cell 2 only one, so the sums further down show that intervals are
  // added by position: 0.004 + 0.01 = 0.014, then 0.006 alone.
  ASSERT_TRUE(write_runoff(out_of(1), 1995100, {0.004f, 0.006f}));
  ASSERT_TRUE(write_runoff(out_of(2), 1995100, {0.01f}));
  channel_segment segment(3);
  // Filled beforehand to show that a successful receipt clears the text.
  std::string problem = "left over";
  EXPECT_NEAR(segment.receive_runoff(cell(1), channel_held, report, &problem), 0.01f, 1e-7);
  EXPECT_EQ(problem, "");
  // The result is what this cell brought, 0.01, not the running total, which is now 0.02.
  EXPECT_NEAR(segment.receive_runoff(cell(2), channel_held, report), 0.01f, 1e-7);
  EXPECT_NEAR(segment.get_total_runoff(), 0.02, 1e-7);

  std::vector<Day_record> records = day_records(channel + "/3.qwd");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].date_num, 1995100);
  EXPECT_EQ(records[0].variable, AG_VC_soil_surface_water_runon);
  ASSERT_EQ(records[0].values.size(), 2u);
  EXPECT_NEAR(records[0].values[0], 0.014f, 1e-7);
  EXPECT_NEAR(records[0].values[1], 0.006f, 1e-7);

  // Nothing guards against a second receipt of the same cell: it adds again.
  EXPECT_NEAR(segment.receive_runoff(cell(1), channel_held, report), 0.01f, 1e-7);
  EXPECT_NEAR(segment.get_total_runoff(), 0.03, 1e-7);
  EXPECT_NEAR(total_of(channel + "/3.qwd", AG_VC_soil_surface_water_runon), 0.03, 1e-6);
  EXPECT_EQ(day_records(out_of(1)).size(), 1u);  // the cell's own runoff stays as it was
}

TEST_F(ChannelSegment, ACellWithoutRunoffAddsNothingAndCreatesNothing)
{
  channel_segment segment(-5);
  std::string problem;
  // cell(4) makes the folder but no "out" database; that counts as zero runoff, not as a problem.
  EXPECT_EQ(segment.receive_runoff(cell(4), channel_held, report, &problem), 0.0f);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(segment.get_total_runoff(), 0.0);
  EXPECT_FALSE(std::filesystem::exists(out_of(4)));
  EXPECT_FALSE(std::filesystem::exists(channel + "/-5.qwd"));
}

TEST_F(ChannelSegment, ARunInDatabaseThatCannotBeWrittenIsNamedAndNotCounted)
{
  ASSERT_TRUE(write_runoff(out_of(1), 1995100, {0.01f}));
  tree.touch("project/channel/3.qwd/x");  // a folder where the database belongs
  channel_segment segment(3);
  std::string problem;
  // The cell does have 0.01 of runoff, but it could not be stored, so the result is 0 and the
  // total stays in step with the database.
  EXPECT_EQ(segment.receive_runoff(cell(1), channel_held, report, &problem), 0.0f);
  EXPECT_NE(problem.find(channel + "/3.qwd"), std::string::npos) << problem;
  EXPECT_EQ(segment.get_total_runoff(), 0.0);
}

TEST(ChannelSegmentText, LabelAndWriteGiveTheSignedChannelNumber)
{
  const channel_segment negative(-5);
  EXPECT_EQ(negative.label(), "-5");
  std::ostringstream written;
  negative.write(written);
  EXPECT_EQ(written.str(), "-5 \n");
  EXPECT_EQ(channel_segment(32767).label(), "32767");
}

TEST(ChannelSegmentOrder, SegmentsCompareByChannelNumberAlone)
{
  struct Case {
    int16_t left, right;
    // The sign expected from compare(). In the last pair a difference kept in 16 bits would wrap
    // from -65535 to 1 and reverse the order.
    int expected;
  } cases[] = {{2, 7, -1}, {7, 2, 1}, {4, 4, 0}, {-5, 3, -1}, {-32768, 32767, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(channel_segment(c.left).compare(channel_segment(c.right)), c.expected)
        << c.left << " " << c.right;
}

TEST(ChannelSegmentLookup, TheFirstSegmentWithTheNumberIsFound)
{
  // Two segments share number 7 so that the result tells first from last. The pointer leads into
  // the vector itself, so it holds only while the vector is not reallocated.
  std::vector<channel_segment> channels{channel_segment(2), channel_segment(7), channel_segment(7)};
  EXPECT_EQ(lookup_channel_segment(channels, 7), &channels[1]);
  EXPECT_EQ(lookup_channel_segment(channels, 2), &channels[0]);
  EXPECT_EQ(lookup_channel_segment(channels, 3), nullptr);
  std::vector<channel_segment> none;
  EXPECT_EQ(lookup_channel_segment(none, 1), nullptr);
}

}  // namespace
