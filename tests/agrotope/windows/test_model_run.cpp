// Runs of one simulation through agApp::sim_rerun with the stand-in model on a small project
// whose folder name holds a blank ("my sims/"): the working folder, the model's argument
// vector, the options file beside the simulation, the output folder's delete and its
// refusals, and how a model that is missing, cannot start or dies is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/model_run.h"
#include "tests/support/model_runs.h"

namespace {

namespace fs = std::filesystem;
using platform::ui::Icon;
using platform::ui::Prompt_call;

std::string working_folder()
{
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

class ModelRun : public ::testing::Test {
 protected:
  Model_run_project project;
};

TEST_F(ModelRun, FirstRunStartsTheModelInTheSimulationsFolderAndFindsItsOutputs)
{
  ASSERT_TRUE(project.app.sim_rerun());
  EXPECT_TRUE(project.prompter.calls().empty());
  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0],
            (std::vector<std::string>{project.sims(), Model_run_project::model(), project.sims("maize.SIM"),
                                      project.sims("formats/std.FMT")}));
  EXPECT_TRUE(project.exists("AGROTOPE.INI"));
  for (const char* output :
       {"maize/daily.xls", "maize/annual.xls", "maize/harvest.xls", "maize/recorded.qwd"})
    EXPECT_TRUE(project.exists(output)) << output;
  EXPECT_TRUE(project.app.last_model_run().succeeded());
  // Later relative names resolve in the simulation's folder.
  EXPECT_EQ(working_folder(), project.sims());
}

TEST_F(ModelRun, ABatchRunEndsTheArgumentsWithNograph)
{
  global_options.batch_run = true;
  ASSERT_TRUE(project.app.sim_rerun());
  global_options.batch_run = false;
  ASSERT_TRUE(project.app.sim_rerun());
  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].back(), "NOGRAPH");
  EXPECT_EQ(starts[0].size(), 5u);
  EXPECT_EQ(starts[1].back(), project.sims("formats/std.FMT"));
}

TEST_F(ModelRun, TheOutputFolderIsReplacedAndTheOptionsFileKeepsItsSpelling)
{
  project.tree.touch("my sims/maize/old.xls");
  project.tree.touch("my sims/maize/soil_profile/old.txt");
  project.tree.touch("my sims/agrotope.ini", "[options]\n");
  ASSERT_TRUE(project.app.sim_rerun());
  EXPECT_FALSE(project.exists("maize/old.xls"));
  EXPECT_FALSE(project.exists("maize/soil_profile"));
  EXPECT_TRUE(project.exists("maize/daily.xls"));
  // The simulation editor's "agrotope.ini" and the run's "AGROTOPE.INI" are one file.
  EXPECT_FALSE(project.exists("AGROTOPE.INI"));
  EXPECT_NE(project.tree.read("my sims/agrotope.ini").find("model="), std::string::npos);
}

TEST_F(ModelRun, AFileThatCannotBeDeletedStopsTheRun)
{
  const Undeletable_file locked(project.sims("maize/locked/daily.xls"));
  if (!locked.made()) GTEST_SKIP() << "no file can be made undeletable here";
  EXPECT_FALSE(project.app.sim_rerun());
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  const Prompt_call& message = project.prompter.calls()[0];
  EXPECT_EQ(message.caption, "The following files may be open ");
  EXPECT_EQ(message.icon, Icon::error);
  EXPECT_EQ(message.text, project.sims("maize/locked/daily.xls") +
                              ",   Fix this problem by close any spreadsheets and Plot View windows.");
  EXPECT_TRUE(project.starts().empty());
  EXPECT_FALSE(project.exists("AGROTOPE.INI"));
}

TEST_F(ModelRun, ASimulationNameWithoutAFolderOfItsOwnIsRefused)
{
  project.tree.touch("my sims/maize/keep.xls");
  project.tree.touch("outside/precious.dat");
  fs::create_directory_symlink(project.tree.root / "outside", project.tree.root / "my sims/linked");
  for (const std::string& simulation :
       {project.sims(".SIM"), project.sims("..SIM"), project.sims() + "/", project.sims("linked.SIM")}) {
    SCOPED_TRACE(simulation);
    global_options.last_simulation.set(simulation);
    project.prompter = platform::ui::Fake_prompter();
    EXPECT_FALSE(project.app.sim_rerun());
    ASSERT_EQ(project.prompter.calls().size(), 1u);
    EXPECT_EQ(project.prompter.calls()[0].icon, Icon::error);
    EXPECT_NE(project.prompter.calls()[0].text.find("nothing is deleted"), std::string::npos);
  }
  EXPECT_TRUE(project.exists("maize/keep.xls"));
  EXPECT_TRUE(project.exists("maize.SIM"));
  EXPECT_TRUE(project.exists("formats/std.FMT"));
  EXPECT_TRUE(fs::exists(project.tree.root / "outside/precious.dat"));
  EXPECT_TRUE(project.starts().empty());
}

// A model that cannot be started is found out before anything changes: the previous
// outputs stay, no options are written beside the simulation, and the warning names the
// model program, why it cannot run and, as the usual one, the suite's own.
TEST_F(ModelRun, AModelThatCannotStartLeavesThePreviousOutputs)
{
  install_ag_suite_paths(
      std::make_unique<AG_suite_paths>(WREN::Directory_name(project.tree.path("suite/agrotope"))));
  project.tree.touch("models/not_executable", "#!/bin/sh\n");
  fs::create_directories(project.tree.root / "models/folder");
  const struct {
    const char* model;
    const char* why;
  } models[] = {{"models/agrun", "No such file or directory."},
                {"models/not_executable", "It cannot be run (Permission denied)."},
                {"models/folder", "It is a folder."}};
  for (const auto& row : models) {
    SCOPED_TRACE(row.model);
    project.tree.touch("my sims/maize/annual.xls");
    project.tree.touch("my sims/maize/out.qwd");
    const std::string before = working_folder();
    project.prompter = platform::ui::Fake_prompter();
    global_options.preferred_simulation_model.set(project.tree.path(row.model));
    EXPECT_FALSE(project.app.sim_rerun());
    ASSERT_EQ(project.prompter.calls().size(), 1u);
    const Prompt_call& message = project.prompter.calls()[0];
    EXPECT_EQ(message.icon, Icon::warning);
    EXPECT_EQ(message.caption, "Agrotope Server");
    EXPECT_EQ(message.text,
              "Check that the simulation model\nis selected in the Simulation/Options menu.\n"
              "(usually " +
                  project.tree.path("suite/agrotope/agrun") + ")\nUnable to find simulation model " +
                  project.tree.path(row.model) + "\n" + row.why);
    EXPECT_TRUE(project.exists("maize/annual.xls"));
    EXPECT_TRUE(project.exists("maize/out.qwd"));
    EXPECT_FALSE(project.exists("AGROTOPE.INI"));
    EXPECT_EQ(working_folder(), before);
  }
  EXPECT_TRUE(project.starts().empty());
}

TEST_F(ModelRun, AModelThatCannotStartOrDiesIsReported)
{
  // A script whose interpreter is missing passes every check and still fails to start.
  project.tree.touch("models/orphan", "#!/nonexistent/interpreter\n");
  fs::permissions(project.tree.root / "models/orphan", fs::perms::owner_all);
  global_options.preferred_simulation_model.set(project.tree.path("models/orphan"));
  EXPECT_FALSE(project.app.sim_rerun());
  EXPECT_FALSE(project.app.last_model_run().started);
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  EXPECT_NE(
      project.prompter.calls()[0].text.find(project.tree.path("models/orphan") + " could not be started"),
      std::string::npos);

  global_options.preferred_simulation_model.set(Model_run_project::model());
  ::setenv("AGRUN_SIGNAL", "9", 1);
  EXPECT_FALSE(project.app.sim_rerun());
  EXPECT_EQ(project.app.last_model_run().signal, 9);
  ASSERT_EQ(project.prompter.calls().size(), 2u);
  EXPECT_EQ(project.prompter.calls()[1].icon, Icon::error);
  EXPECT_NE(project.prompter.calls()[1].text.find(Model_run_project::model() + " ended on signal 9"),
            std::string::npos);
  EXPECT_EQ(project.starts().size(), 1u);
}

// A model that ends with a status other than 0 has failed: the user is told the status and
// what the model said on its error output, as for a model that dies; callers see the status.
TEST_F(ModelRun, AModelThatEndsWithAnErrorStatusIsReportedWithItsErrorText)
{
  // The stand-in cannot read a simulation with a line this long and says so.
  project.tree.write("my sims/maize.SIM", "[simulation]\r\n" + std::string(1 << 20, 'x') + "\r\n");
  EXPECT_FALSE(project.app.sim_rerun());
  EXPECT_TRUE(project.app.last_model_run().exited);
  EXPECT_EQ(project.app.last_model_run().exit_status, 1);
  ASSERT_EQ(project.prompter.calls().size(), 1u);
  EXPECT_EQ(project.prompter.calls()[0].icon, Icon::error);
  const std::string& text = project.prompter.calls()[0].text;
  EXPECT_NE(text.find(Model_run_project::model() + " ended with status 1"), std::string::npos) << text;
  EXPECT_NE(text.find(project.sims("maize.SIM") + ": the simulation cannot be read"), std::string::npos)
      << text;

  // Without a word on its error output the status alone is told.
  project.tree.write("my sims/maize.SIM", "[simulation]\r\n");
  ::setenv("AGRUN_EXIT", "3", 1);
  EXPECT_FALSE(project.app.sim_rerun());
  EXPECT_EQ(project.app.last_model_run().exit_status, 3);
  ASSERT_EQ(project.prompter.calls().size(), 2u);
  EXPECT_NE(project.prompter.calls()[1].text.find(" ended with status 3"), std::string::npos);
}

TEST_F(ModelRun, RelativeNamesAreTakenFromTheWorkingFolderAndTheSimulationsFolder)
{
  // A simulation named without a folder runs where the program is; its format is found
  // beside it even when spelled in another letter case.
  project.tree.enter("my sims");
  global_options.last_simulation.set("maize.SIM");
  global_options.last_format.set("FORMATS\\STD.fmt");
  ASSERT_TRUE(project.app.sim_rerun());
  const auto starts = project.starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0][0], project.sims());
  EXPECT_EQ(starts[0][2], project.sims("maize.SIM"));
  EXPECT_EQ(starts[0][3], project.sims("formats/std.FMT"));
}

TEST(RunPaths, OutputFoldersAndRequesterTypes)
{
  EXPECT_EQ(simulation_output_folder(WREN::File_name("/a/my sims/maize.SIM")), "/a/my sims/maize");
  EXPECT_EQ(simulation_output_folder(WREN::File_name("/a/b\\c.sim")), "/a/b/c");
  EXPECT_EQ(simulation_output_folder(WREN::File_name("/a/.SIM")), "");
  EXPECT_EQ(simulation_output_folder(WREN::File_name("/a/..sim")), "");
  EXPECT_EQ(simulation_output_folder(WREN::File_name("/a/")), "");
  EXPECT_EQ(absolute_run_path("x\\..\\y/./z.FMT", "/base"), "/base/y/z.FMT");
  EXPECT_EQ(requester_types_of(FMT_filename("NOREPORT.FMT")), "Report format(*.FMT)|*.FMT;*.fmt|");
}

}  // namespace
