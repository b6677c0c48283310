// The water a cell's routing moves: run-on into its receivers' databases (the boundary
// cell's for what leaves the grid), the outlet, channels, and the files each cell's run
// leaves behind (its identification file) or removes (its read run-on).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/folder_handle.h"
#include "tests/support/temp_tree.h"
#include "tests/watershed/water/water_fixture.h"
#include "watershed/source/cell_water.h"

namespace {

namespace fs = std::filesystem;

constexpr float runoff_m = 0.02f;

class CellWater : public ::testing::Test {
 protected:
  Temp_tree tree;
  // A blank in the project folder's name, as users' folders often have.
  std::string sim_run = tree.path("my project/sim_run");
  std::string channel_folder = tree.path("my project/channel");
  platform::Folder_handle sim_run_held = held(sim_run);
  platform::Folder_handle channel_held = held(channel_folder);
  Cell_grid grid{1, 2};
  cell boundary;
  std::vector<channel_segment> channels{channel_segment(3)};
  double outlet_total = 0.0;
  Recording_watershed_report report;
  Cell_water_router router{
      {sim_run_held, channel_held, grid, boundary, channels, outlet_total, report, report}};

  // The folder made and held open, as a run holds its folders.
  platform::Folder_handle cell_held(uint32_t cell) const
  {
    return held(sim_run + "/" + std::to_string(cell));
  }
  std::string file_of(uint32_t cell, const char* name) const
  {
    return sim_run + "/" + std::to_string(cell) + "/" + name;
  }
  void give_runoff(uint32_t cell)
  {
    ASSERT_TRUE(write_runoff(file_of(cell, "out.qwd"), 1995100, {runoff_m}));
  }
  std::vector<std::string> codes() const
  {
    std::vector<std::string> seen;
    for (const auto& event : report.progress)
      seen.push_back(std::to_string(event.row) + "," + std::to_string(event.column) + ":" +
                     std::to_string(static_cast<int>(event.code)));
    return seen;
  }
};

// Cell 1 at the western end of a one-row grid, facing 30 degrees (theta 60): its first
// receiver is the eastern cell 2 with tan(30)/2 of the runoff, the second the position
// north of it, outside the grid, which the boundary cell stands for.
TEST_F(CellWater, AnEdgeCellsShareLeavesIntoTheBoundarysRunOn)
{
  grid.place(0, 0, cell(1, 5.0f, 1.0f, 30.0f, -9999, 0, 0, {}));
  grid.place(0, 1, cell(2, 4.0f, 1.0f, -1.0f, -9999, 0, 0, {}));
  cell& sender = *grid.cell_at(0, 0);
  const Routing_plan plan = plan_routing(grid, sender, 0, 0, {4.0f, -9999});
  ASSERT_EQ(plan.receipts.size(), 2u);
  give_runoff(1);

  router.route(sender, 0, 0, plan, cell_held(1));
  const double to_east = 0.28867513 * runoff_m;
  const double to_north = runoff_m - to_east;
  EXPECT_NEAR(total_of(file_of(0, "in.qwd"), AG_VC_soil_surface_water_runon), to_north, 1e-7);
  EXPECT_NEAR(total_of(file_of(2, "in.qwd"), AG_VC_soil_surface_water_runon), to_east, 1e-7);
  EXPECT_NEAR(boundary.get_total_boundary_loss(), to_north, 1e-7);
  EXPECT_NEAR(grid.cell_at(0, 1)->get_total_runon(), to_east, 1e-7);
  // "Received" only where the map has a position, then the sender is done.
  EXPECT_EQ(codes(), (std::vector<std::string>{"0,1:6", "0,0:3"}));
  EXPECT_TRUE(report.lines.empty());
  EXPECT_EQ(outlet_total, 0.0);

  // A receiver already completed takes nothing; the boundary is never completed.
  grid.cell_at(0, 1)->set_completed();
  router.route(sender, 0, 0, plan, cell_held(1));
  EXPECT_NEAR(total_of(file_of(2, "in.qwd"), AG_VC_soil_surface_water_runon), to_east, 1e-7);
  EXPECT_NEAR(boundary.get_total_boundary_loss(), 2 * to_north, 1e-7);
}

TEST_F(CellWater, TheOutletCellGathersItsWholeRunoff)
{
  grid.place(0, 1, cell(2, 4.0f, 1.0f, -1.0f, -9999, 0, 0, {}));
  cell& outlet = *grid.cell_at(0, 1);
  give_runoff(2);
  Routing_plan plan;
  plan.kind = Routing_plan::Kind::outlet;
  router.route(outlet, 0, 1, plan, cell_held(2));
  EXPECT_NEAR(outlet_total, runoff_m, 1e-7);
  EXPECT_NEAR(outlet.get_total_runon(), runoff_m, 1e-7);
  EXPECT_TRUE(outlet.is_completed());
  const std::vector<Day_record> records = day_records(file_of(2, "outlet.qwd"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].variable, AG_VC_soil_surface_water_runon);
  EXPECT_EQ(records[0].date_num, 1995100);
  EXPECT_EQ(codes(), (std::vector<std::string>{"0,1:4"}));
}

TEST_F(CellWater, AChannelTakesTheRunoffAndAnUnknownChannelIsReported)
{
  grid.place(0, 0, cell(5, 5.0f, 1.0f, -1.0f, 3, 0, 0, {}));
  grid.place(0, 1, cell(6, 4.0f, 1.0f, -1.0f, 9, 0, 0, {}));
  give_runoff(5);
  give_runoff(6);
  Routing_plan to_3;
  to_3.kind = Routing_plan::Kind::channel;
  to_3.channel_ID = 3;
  router.route(*grid.cell_at(0, 0), 0, 0, to_3, cell_held(5));
  Routing_plan to_9 = to_3;
  to_9.channel_ID = 9;
  router.route(*grid.cell_at(0, 1), 0, 1, to_9, cell_held(6));

  EXPECT_NEAR(channels[0].get_total_runoff(), runoff_m, 1e-7);
  EXPECT_NEAR(total_of(channel_folder + "/3.qwd", AG_VC_soil_surface_water_runon), runoff_m, 1e-7);
  EXPECT_EQ(report.lines, (std::vector<std::string>{"Unable to channel output from cell:6 to channel:9"}));
  EXPECT_EQ(codes(), (std::vector<std::string>{"0,0:7"}));
  EXPECT_FALSE(fs::exists(channel_folder + "/9.qwd"));
  EXPECT_EQ(day_records(file_of(6, "out.qwd")).size(), 1u);  // the runoff stays where it was
}

TEST_F(CellWater, ARunOnDatabaseThatCannotBeWrittenIsNamedInTheStatusList)
{
  grid.place(0, 0, cell(1, 5.0f, 1.0f, -1.0f, -9999, 0, 0, {}));
  grid.place(0, 1, cell(2, 4.0f, 1.0f, -1.0f, -9999, 0, 0, {}));
  give_runoff(1);
  fs::create_directories(file_of(2, "in.qwd"));  // a folder where the database belongs
  Routing_plan plan;
  plan.receipts.push_back({E, 0, 1, 1.0f});
  router.route(*grid.cell_at(0, 0), 0, 0, plan, cell_held(1));
  ASSERT_EQ(report.lines.size(), 1u);
  EXPECT_EQ(report.lines[0].rfind("Unable to route the runoff of cell:1: " + file_of(2, "in.qwd"), 0), 0u)
      << report.lines[0];
  EXPECT_EQ(router.failures(), report.lines);
  EXPECT_EQ(grid.cell_at(0, 1)->get_total_runon(), 0.0);
}

TEST_F(CellWater, ASenderWithoutRunoffCreatesNoDatabase)
{
  grid.place(0, 0, cell(1, 5.0f, 1.0f, -1.0f, -9999, 0, 0, {}));
  Routing_plan plan;
  plan.receipts.push_back({W, 0, -1, 1.0f});
  router.route(*grid.cell_at(0, 0), 0, 0, plan, cell_held(1));
  EXPECT_FALSE(fs::exists(file_of(0, "in.qwd")));
  EXPECT_FALSE(fs::exists(file_of(1, "out.qwd")));
  EXPECT_EQ(codes(), (std::vector<std::string>{"0,0:3"}));
  EXPECT_TRUE(report.lines.empty());
}

TEST_F(CellWater, RunOnIsDeletedExceptByCellsNumberedZero)
{
  tree.touch("my project/sim_run/4/in.qwd");
  tree.touch("my project/sim_run/0/in.qwd");
  std::string problem = "left over";
  EXPECT_TRUE(delete_runon(cell_held(4), cell(4, 1.0f, 0.0f, 0.0f, 0, 0, 0, {}), &problem));
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(fs::exists(file_of(4, "in.qwd")));
  EXPECT_TRUE(delete_runon(cell_held(4), cell(4, 1.0f, 0.0f, 0.0f, 0, 0, 0, {})));  // missing: no error
  EXPECT_TRUE(delete_runon(cell_held(0), cell()));
  EXPECT_TRUE(fs::exists(file_of(0, "in.qwd")));
}

TEST_F(CellWater, IdentificationFileShowsTheReceiversTheRoutingLeft)
{
  cell marked(7, 12.5f, 3.25f, -1.0f, 3, -3, 2, {});
  // No receiver from the aspect; the routing gave the whole runoff to the east.
  marked.receivers_for_routing().direction[0] = E;
  marked.receivers_for_routing().share_0 = 1.0f;
  std::string problem = "left over";
  ASSERT_TRUE(write_cell_identification(cell_held(7), marked, report, &problem));
  EXPECT_EQ(problem, "");
  EXPECT_EQ(Temp_tree::read_file(file_of(7, "2.id")),
            "Cell_ID=7\r\n"
            "sim_polygon_ID=-3\r\n"
            "distinguished_ID=2(0 if not distinguished)\r\n"
            "channel_ID=3(0 if no channel)\r\n"
            "elevation=12.5\r\n"
            "slope=3.25\r\n"
            "aspect=-1\r\n"
            "flow_dir_0=E\r\n"
            "fraction_flow_dir_0=1\r\n"
            "flow_dir_1=?\r\n"
            "fraction_flow_dir_1=0\r\n");

  // Not distinguished: 0.id; six significant digits, exponents for large values; a
  // no-data channel reads as the signed number it is.
  ASSERT_TRUE(
      write_cell_identification(cell_held(8), cell(8, 1234567.0f, 0.1f, 60.0f, -9999, 0, 0, {}), report));
  const std::string text = Temp_tree::read_file(file_of(8, "0.id"));
  for (const char* line : {"channel_ID=-9999(0 if no channel)\r\n", "elevation=1.23457e+06\r\n",
                           "slope=0.1\r\n", "flow_dir_0=N\r\n", "fraction_flow_dir_0=0.288675\r\n",
                           "flow_dir_1=E\r\n", "fraction_flow_dir_1=0.711325\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  tree.touch("my project/sim_run/9/0.id/inside");  // a folder where the file belongs
  EXPECT_FALSE(
      write_cell_identification(cell_held(9), cell(9, 1.0f, 0.0f, 0.0f, 0, 0, 0, {}), report, &problem));
  EXPECT_EQ(problem, file_of(9, "0.id") + ": cannot be written (Is a directory)");
}

}  // namespace
