// The Run, Parameter files and Help menus' commands as the main frame calls them, with the
// prompter and launcher scripted: Run simulation with its two requesters, the output folder
// and the weather generator handed to the launcher, help pages from the suite folder, and
// the open commands keeping the user's choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/model_run.h"
#include "platform/os/process.h"
#include "tests/support/model_runs.h"
#include "tests/support/suite_phrases.h"

namespace {

using platform::ui::Launch_call;

class RunCommands : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // phrases.
    ASSERT_TRUE(phrases.good());
    install_ag_suite_paths(
        std::make_unique<AG_suite_paths>(WREN::Directory_name(project.tree.path("suite/agrotope"))));
  }
  // The installed suite path is the "agrotope" folder, while names here start one level higher, so
  // that its siblings "nimbrel" and "watershed" can be reached too.
  std::string suite(const std::string& relative) const { return project.tree.path("suite/" + relative); }

  Model_run_project project;
  Suite_phrases phrases;
  // Members are built in the order declared, so ui comes after project and is destroyed before it.
  // The tests script and read the prompter and launcher in ui.
  platform::ui::Fake_ui ui;
};

TEST_F(RunCommands, RunSimulationAsksForTheSimulationAndTheFormatAndRunsThem)
{
  // This format differs from both the requester's default name and the format chosen below, so
  // neither check can pass by picking up the last format.
  global_options.last_format.set(project.sims("formats/noirrig.FMT"));
  // The scripted answers are used in the order of the requests: the first goes to the simulation
  // requester, the second to the format requester.
  ui.prompter.choose(project.sims("maize.SIM")).choose(project.sims("formats/std.FMT"));
  EXPECT_TRUE(project.app.CmRunSimulation());
  EXPECT_TRUE(ui.prompter.problems().empty());
  ASSERT_EQ(ui.prompter.calls().size(), 2u);
  EXPECT_EQ(ui.prompter.calls()[0].request.title, "Choose a file name");
  EXPECT_EQ(ui.prompter.calls()[0].request.default_name, "maize.SIM");
  EXPECT_EQ(ui.prompter.calls()[0].request.start_folder, project.sims());
  // The format requester starts at the same name every time, not at the last format.
  EXPECT_EQ(ui.prompter.calls()[1].request.default_name, "NOREPORT.FMT");
  EXPECT_EQ(ui.prompter.calls()[1].request.filters, "Report format(*.FMT)|*.FMT;*.fmt|");

  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  const Launch_call& run = ui.launcher.calls()[0];
  EXPECT_EQ(run.kind, Launch_call::Kind::run);
  // The arguments are the model, the simulation and the format, all by full name. The format is
  // the one just chosen, not the "noirrig.FMT" set before.
  EXPECT_EQ(run.program.argv, (std::vector<std::string>{Model_run_project::model(), project.sims("maize.SIM"),
                                                        project.sims("formats/std.FMT")}));
  EXPECT_EQ(run.program.working_folder, project.sims());
  EXPECT_TRUE(project.exists("AGROTOPE.INI"));
}

TEST_F(RunCommands, CancellingTheFormatKeepsTheLastOneAndCancellingTheSimulationRunsNothing)
{
  // Three answers serve two commands. The first run takes the simulation and a cancelled format;
  // the second stops at its cancelled simulation requester, so it needs no answer for a format.
  ui.prompter.choose(project.sims("maize.SIM")).cancel_requester().cancel_requester();
  EXPECT_TRUE(project.app.CmRunSimulation());
  ASSERT_EQ(ui.launcher.argvs().size(), 1u);
  // Word 2 of the arguments is the format, after the model and the simulation; with the requester
  // cancelled it is the last format in the options.
  EXPECT_EQ(ui.launcher.argvs()[0][2], project.sims("formats/std.FMT"));
  EXPECT_FALSE(project.app.CmRunSimulation());
  EXPECT_EQ(ui.launcher.argvs().size(), 1u);
}

TEST_F(RunCommands, OutputFolderHandsTheFolderToTheLauncher)
{
  project.app.CmOutputFolder();
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  EXPECT_EQ(ui.launcher.calls()[0].kind, Launch_call::Kind::open_with_viewer);
  // The output folder is the simulation's full name without its extension: "maize.SIM" gives
  // "maize" beside it.
  EXPECT_EQ(ui.launcher.calls()[0].path, project.sims("maize"));
  EXPECT_TRUE(ui.prompter.calls().empty());
}

TEST_F(RunCommands, TheWeatherGeneratorStartsWhenItIsThereAndIsMissedOtherwise)
{
  const std::string generator = suite("nimbrel/nimbrel");
  // Nothing has been put at the generator's path yet, so this first call must end in the message
  // and leave the launcher alone.
  project.app.CmWeatherGenerator();
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].caption, "Nimbrel not found");
  EXPECT_EQ(
      ui.prompter.calls()[0].text,
      "The Nimbrel component does not appear to be installed. Make sure you have the file " + generator);
  EXPECT_TRUE(ui.launcher.calls().empty());

  std::filesystem::create_directories(suite("nimbrel"));
  // The link puts an existing program at the expected path. Its folder has to be made first, since
  // a link cannot be created in a missing folder.
  std::filesystem::create_symlink(std::string(AGRO_TEST_BIN) + "/argv_logger", generator);
  project.app.CmWeatherGenerator();
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  EXPECT_EQ(ui.launcher.calls()[0].kind, Launch_call::Kind::start);
  // The launcher gets the path inside the suite folder, not the target of the link, and no further
  // arguments.
  EXPECT_EQ(ui.launcher.calls()[0].program.argv, std::vector<std::string>{generator});
  // The one message is still that of the first call; the successful start adds none.
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
}

TEST_F(RunCommands, HelpPagesOpenFromTheSuiteFolder)
{
  for (const char* page : {"agrotope/manual/contents.htm", "watershed/manual/whatnow/start.htm",
                           "agrotope/manual/sample.htm", "agrotope/manual/parameters/simulation.htm"})
    project.tree.write(std::string("suite/") + page, "<p>page</p>");
  project.app.Cm_agrotope_manual();
  project.app.Cm_watershed_manual();
  project.app.CmSampleTutorial();
  // A help name may use backslashes and end in an anchor. The page on disk has neither, so the
  // expected path has forward slashes and keeps "#general" at its end.
  project.app.display_help("agrotope\\manual\\parameters\\simulation.htm#general");
  std::vector<std::string> paths;
  for (const Launch_call& call : ui.launcher.calls()) paths.push_back(call.path);
  const std::string page = suite("agrotope/manual/parameters/simulation.htm");
  EXPECT_EQ(paths, (std::vector<std::string>{suite("agrotope/manual/contents.htm"),
                                             suite("watershed/manual/whatnow/start.htm"),
                                             suite("agrotope/manual/sample.htm"), page + "#general"}));
  // The viewer gets a page with an anchor as a file:// URL.
  EXPECT_EQ(platform::viewer_command(paths.back()),
            (std::vector<std::string>{"xdg-open", "file://" + page + "#general"}));
}

TEST_F(RunCommands, OpenCommandsKeepTheChoiceAndOpenIt)
{
  std::vector<std::string> opened;
  // The view records the path and then reports failure, so the test can tell keeping the choice
  // from opening it: CmOpenCrop returns false, yet last_crop already holds the new file.
  project.templates.set_text_view([&](Document_kind, const std::string& path) {
    opened.push_back(path);
    return false;  // the file then fails to open
  });
  global_options.last_crop.set(project.sims("crops/old.CRP"));
  ui.prompter.choose(project.sims("crops/maize.CRP")).cancel_requester();
  EXPECT_FALSE(project.app.CmOpenCrop());
  // The requester offers the file name of the last crop, without its folder.
  EXPECT_EQ(ui.prompter.calls()[0].request.default_name, "old.CRP");
  EXPECT_EQ(global_options.last_crop.get(), project.sims("crops/maize.CRP"));
  EXPECT_EQ(opened, std::vector<std::string>{project.sims("crops/maize.CRP")});

  // This false has another cause: the requester is cancelled, so no view is called and the count
  // of opened files stays at 1.
  EXPECT_FALSE(project.app.CmOpenSoil());
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
