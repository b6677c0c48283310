// The stand-in model as a watershed's per-cell model: the runoff it writes into a cell's
// "out" database is what the routing reads, and water routed into a cell flows on through
// the next cell's run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agrotope/cpp/simulation.h"
#include "platform/os/folder_handle.h"
#include "platform/os/process.h"
#include "tests/support/temp_tree.h"
#include "tests/watershed/water/water_fixture.h"
#include "watershed/source/cell_water.h"
#include "wren/format/vv_file.h"

namespace {

namespace fs = std::filesystem;

class StandinCell : public ::testing::Test {
 protected:
  Temp_tree tree;
  std::string project = tree.path("my project");
  std::string sim_run = project + "/sim_run";
  Scoped_env runoff{"AGRUN_CELL_RUNOFF_M", "0.01"};
  Scoped_env fail{"AGRUN_FAIL_CELL", nullptr};
  Scoped_env log{"AGRO_STANDIN_LOG", nullptr};

  // The simulation of a cell over three days, as the cooperator names it: "<N>.SIM".
  void write_simulation(int32_t ID)
  {
    fs::create_directories(sim_run);
    Simulation_parameters simulation;
    simulation.ID = ID;
    simulation.starting_date.date_num = 1995100;
    simulation.ending_date.date_num = 1995102;
    ASSERT_TRUE(WREN::VV_file(sim_path(ID)).set(simulation));
  }
  std::string sim_path(int32_t ID) const { return sim_run + "/" + std::to_string(ID) + ".SIM"; }
  // The folder made and held open, as a run holds its folders.
  // Runs the stand-in on the cell's simulation as a watershed run does: started in the
  // held "sim_run", the simulation named relative to it.
  platform::Process_result run_cell(int32_t ID) const
  {
    const platform::Folder_handle folder = held(sim_run);
    return platform::run_process_catching_errors({std::string(AGRO_TEST_BIN) + "/agrun_standin",
                                                  std::to_string(ID) + ".SIM", "NOREPORT.FMT", "NOGRAPH"},
                                                 folder);
  }
};

TEST_F(StandinCell, RunoffItWritesIsRoutedAndRunOnFlowsOn)
{
  write_simulation(1);
  write_simulation(2);
  Cell_grid grid(1, 2);
  grid.place(0, 0, cell(1, 5.0f, 1.0f, -1.0f, -9999, 0, 0, {}));
  grid.place(0, 1, cell(2, 4.0f, 1.0f, -1.0f, -9999, 0, 0, {}));
  cell boundary;
  std::vector<channel_segment> channels;
  double outlet_total = 0.0;
  Recording_watershed_report report;
  const platform::Folder_handle sim_run_held = held(sim_run);
  const platform::Folder_handle channel_held = held(project + "/channel");
  Cell_water_router router(
      {sim_run_held, channel_held, grid, boundary, channels, outlet_total, report, report});

  ASSERT_TRUE(run_cell(1).succeeded());
  const std::vector<Day_record> own = day_records(sim_run + "/1/out.qwd");
  ASSERT_EQ(own.size(), 3u);
  for (const Day_record& day : own) {
    EXPECT_EQ(day.variable, AG_VC_soil_surface_water_runoff);
    EXPECT_EQ(day.values, std::vector<float>{0.01f});
  }
  EXPECT_TRUE(fs::exists(sim_run + "/1/annual.xls"));  // the sheets the tally reads, as before

  Routing_plan to_east;
  to_east.receipts.push_back({E, 0, 1, 1.0f});
  router.route(*grid.cell_at(0, 0), 0, 0, to_east, held(sim_run + "/1"));
  EXPECT_NEAR(grid.cell_at(0, 1)->get_total_runon(), 0.03, 1e-7);

  // The lower cell's runoff holds its own and what it received.
  ASSERT_TRUE(run_cell(2).succeeded());
  EXPECT_NEAR(total_of(sim_run + "/2/out.qwd", AG_VC_soil_surface_water_runoff), 0.06, 1e-6);
  Routing_plan outlet;
  outlet.kind = Routing_plan::Kind::outlet;
  router.route(*grid.cell_at(0, 1), 0, 1, outlet, held(sim_run + "/2"));
  EXPECT_NEAR(outlet_total, 0.06, 1e-6);
  EXPECT_TRUE(report.lines.empty());

  // A second run replaces the cell's runoff rather than adding to it.
  ASSERT_TRUE(run_cell(1).succeeded());
  EXPECT_EQ(day_records(sim_run + "/1/out.qwd").size(), 3u);
}

TEST_F(StandinCell, TheNamedCellFailsAndWritesNothing)
{
  write_simulation(3);
  write_simulation(4);
  Scoped_env failing("AGRUN_FAIL_CELL", "3");
  const platform::Process_result failed = run_cell(3);
  EXPECT_TRUE(failed.exited);
  EXPECT_EQ(failed.exit_status, 1);
  EXPECT_NE(failed.error_output.find("cell 3"), std::string::npos) << failed.error_output;
  EXPECT_FALSE(fs::exists(sim_run + "/3/out.qwd"));
  EXPECT_FALSE(fs::exists(sim_run + "/3/annual.xls"));
  EXPECT_TRUE(run_cell(4).succeeded());
  EXPECT_TRUE(fs::exists(sim_run + "/4/out.qwd"));
}

}  // namespace
