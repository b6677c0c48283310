// Batch runs of the stand-in model on a batch file written as the old system writes it (CR
// LF, relative names with "\"), kept in a folder whose name holds a blank: the run order,
// NOGRAPH on every simulation of the batch and on no later run, GIS project lines through
// the GIS cooperator, and failures collected for one summary at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/batch_run.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "tests/support/gis_project.h"
#include "tests/support/model_runs.h"

namespace {

bool ends_with(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class BatchRun : public ::testing::Test {
 protected:
  Model_run_project project;

  void SetUp() override
  {
    for (const char* name : {"a.SIM", "b.SIM"})
      std::filesystem::copy_file(project.sims("maize.SIM"), project.sims(name));
  }
  // Runs the batch file "my sims/run.AGB" holding `text`, from an unrelated working folder.
  Batch_run_result run(const std::string& text)
  {
    project.tree.write("my sims/run.AGB", text);
    project.tree.enter("");
    const Batch_file_read read = read_batch_file(project.sims("run.AGB"));
    EXPECT_TRUE(read.problems.empty());
    return run_batch(project.app, project.sims("run.AGB"), read.lines);
  }
  // The GIS project of five polygons, moved to "my sims/basin/" since a batch line cannot
  // name a folder with a blank.
  std::string write_gis_project()
  {
    EXPECT_TRUE(gis_test::write_project_in(project.tree, project.sims("basin")));
    return project.sims("basin");
  }
};

TEST_F(BatchRun, SimulationsRunInSortedOrderWithNographThenTheProjectsPolygons)
{
  const std::string gis_folder = write_gis_project();
  const Batch_run_result result =
      run("------ b.SIM formats\\std.FMT\r\n"
          "------ a.SIM formats\\std.FMT\r\n"
          "ArcAG basin\\basin.aag \r\n");
  ASSERT_EQ(result.lines.size(), 3u);
  EXPECT_TRUE(result.lines[0].succeeded && result.lines[1].succeeded) << result.summary();
  EXPECT_TRUE(project.prompter.calls().empty());
  EXPECT_FALSE(global_options.batch_run);

  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 5u);  // two simulations, then three distinct polygons
  EXPECT_EQ(starts[0],
            (std::vector<std::string>{project.sims(), Model_run_project::model(), project.sims("a.SIM"),
                                      project.sims("formats/std.FMT"), "NOGRAPH"}));
  EXPECT_EQ(starts[1][2], project.sims("b.SIM"));
  EXPECT_EQ(starts[1].back(), "NOGRAPH");
  for (std::size_t k = 2; k < starts.size(); ++k) {
    EXPECT_EQ(starts[k][0], gis_folder);
    EXPECT_NE(starts[k][2].find("sim_run"), std::string::npos) << starts[k][2];
  }
  EXPECT_TRUE(std::filesystem::exists(gis_folder + "/ybasin.DBF"));
  // The last simulation line stays the one a Run-menu run takes, which has no NOGRAPH.
  EXPECT_TRUE(ends_with(global_options.last_simulation.get(), "b.SIM"));
  ASSERT_TRUE(project.app.sim_rerun());
  EXPECT_EQ(project.starts().back().back(), project.sims("formats/std.FMT"));
}

TEST_F(BatchRun, AProjectWithAFailingPolygonRanInPartAndTheSummaryNamesIt)
{
  // Polygon 5 of the project names a soil that does not exist; the other four run.
  write_gis_project();
  const Batch_run_result result =
      run("ArcAG basin\\basin.aag \r\n"
          "------ a.SIM formats\\std.FMT\r\n");
  ASSERT_EQ(result.lines.size(), 2u);
  const Batch_line_result& project_line = result.lines[1];
  EXPECT_FALSE(project_line.succeeded);
  EXPECT_TRUE(project_line.partly_failed());
  EXPECT_EQ(project_line.polygons, 5);
  EXPECT_EQ(project_line.polygons_failed, 1);
  EXPECT_TRUE(result.lines[0].succeeded) << result.summary();
  EXPECT_FALSE(result.all_succeeded());
  EXPECT_EQ(
      result.summary().rfind("basin\\basin.aag partly failed: 1 of 5 polygons\n    GIS cooperator run: 1 "
                             "polygon could not be simulated",
                             0),
      0u)
      << result.summary();
}

TEST_F(BatchRun, AMissingProjectIsReportedAndLeavesNoResultsFolder)
{
  const Batch_run_result result =
      run("ArcAG missing\\none.aag \r\n"
          "------ a.SIM formats\\std.FMT\r\n");
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_TRUE(result.lines[0].succeeded);
  EXPECT_FALSE(result.lines[1].succeeded);
  EXPECT_NE(result.summary().find("missing\\none.aag failed"), std::string::npos) << result.summary();
  EXPECT_NE(result.summary().find("cannot be read"), std::string::npos) << result.summary();
  EXPECT_FALSE(project.exists("results"));
  EXPECT_FALSE(project.exists("missing"));
  EXPECT_EQ(project.starts().size(), 1u);
}

TEST_F(BatchRun, AFailingSimulationIsNamedAtTheEndAndTheRestStillRuns)
{
  const std::string gis_folder = write_gis_project();
  // The stand-in cannot read this simulation (a line too long for a parameter file) and
  // exits with status 1.
  project.tree.write("my sims/a.SIM", "[simulation]\r\n" + std::string(1 << 20, 'x') + "\r\n");
  const Batch_run_result result =
      run("------ b.SIM formats\\std.FMT\r\n"
          "------ a.SIM formats\\std.FMT\r\n"
          "ArcAG basin\\basin.aag \r\n");
  EXPECT_TRUE(project.prompter.calls().empty());
  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 5u);
  EXPECT_EQ(starts[1][2], project.sims("b.SIM"));
  ASSERT_EQ(result.lines.size(), 3u);
  EXPECT_FALSE(result.lines[0].succeeded);
  EXPECT_TRUE(result.lines[1].succeeded);
  EXPECT_EQ(result.lines[2].line.file, "basin\\basin.aag");
  EXPECT_EQ(result.summary().rfind("a.SIM failed\n    Agrotope Server: The simulation model ", 0), 0u)
      << result.summary();
  EXPECT_NE(result.summary().find(" ended with status 1 while it ran " + project.sims("a.SIM")),
            std::string::npos)
      << result.summary();
  EXPECT_FALSE(global_options.batch_run);
}

TEST_F(BatchRun, AModelThatCannotStartIsCollectedAndBatchRunIsLowered)
{
  global_options.preferred_simulation_model.set(project.tree.path("suite/agrotope/agrun"));
  const Batch_run_result result = run("------ a.SIM formats\\std.FMT\r\n------ b.SIM formats\\std.FMT\r\n");
  EXPECT_TRUE(project.prompter.calls().empty());
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_FALSE(result.all_succeeded());
  EXPECT_NE(result.summary().find("b.SIM failed\n    " + project.tree.path("suite/agrotope/agrun") +
                                  ": the simulation model cannot be found"),
            std::string::npos)
      << result.summary();
  EXPECT_FALSE(global_options.batch_run);
}

// A user who acts between lines (closing the batch's window, which refuses) is answered by
// the program's own prompter, and the line before is not taken to have said it.
TEST_F(BatchRun, WhatTheUserIsToldBetweenLinesIsShownAndNotCollected)
{
  class Refusing_user : public platform::ui::Event_pump {
   public:
    void pump() override { platform::ui::prompter().warn("Batch", "The batch is running."); }
  } user;
  platform::ui::Ui_set set = platform::ui::installed_ui();
  set.event_pump = &user;
  const platform::ui::Ui_set before = platform::ui::install_ui(set);
  const Batch_run_result result = run("------ a.SIM formats\\std.FMT\r\n------ b.SIM formats\\std.FMT\r\n");
  platform::ui::install_ui(before);
  EXPECT_TRUE(result.all_succeeded()) << result.summary();
  EXPECT_EQ(project.prompter.texts(),
            (std::vector<std::string>{"The batch is running.", "The batch is running."}));
}

}  // namespace
