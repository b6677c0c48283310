// Watershed runs of the stand-in model as each cell's model, on the hand-made 4 x 4 project
// of basin_fixture.h: the order the cells run in, the report files against golden files,
// where the water went, the output grids, a second run, a failing cell, and bad input.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "agrotope/cpp/simulation.h"
#include "agrotope/cpp/suite_paths.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/captured_run.h"
#include "tests/support/durability_trace.h"
#include "tests/support/immutable.h"
#include "tests/support/other_user.h"
#include "tests/support/valley_project.h"
#include "tests/watershed/model/basin_fixture.h"
#include "tests/watershed/water/water_fixture.h"
#include "watershed/source/output_grids.h"
#include "watershed/source/watershed_run.h"

namespace {

constexpr uint32_t runon_code = 0x85160002;

std::string golden(const std::string& name)
{
  return Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/watershed/basin/" + name);
}

class WatershedRun : public ::testing::Test {
 protected:
  Temp_tree tree;
  basin_test::Basin_project basin{tree, std::string(AGRO_TEST_BIN) + "/agrun_standin"};
  platform::ui::Console_launcher launcher;
  gis_test::Ui_with_launcher ui{launcher};
  Scoped_env log{"AGRO_STANDIN_LOG", tree.path("standin.log").c_str()};
  Scoped_env runoff{"AGRUN_CELL_RUNOFF_M", "0.001"};
  Scoped_env no_failure{"AGRUN_FAIL_CELL", nullptr};
  Recording_watershed_report report;
  platform::ui::Fake_event_pump pump;
  platform::ui::Fake_prompter prompter;

  Watershed_run_outcome run() { return run_watershed_model(basin.project, report, report, pump, prompter); }
  // The project's simulation model becomes `model`.
  void set_model(const std::string& model)
  {
    watershed record{WREN::File_name(basin.project)};
    WREN::VV_file file(basin.project);
    ASSERT_TRUE(file.get(record));
    record.simulation_model_filename.set(model);
    ASSERT_TRUE(file.set(record));
  }
  // The project's elevations become the grid `name` in its folder, alone: no mask, aspect or
  // channel grid.
  void use_elevations_alone(const std::string& name)
  {
    watershed record{WREN::File_name(basin.project)};
    WREN::VV_file file(basin.project);
    ASSERT_TRUE(file.get(record));
    record.elevation_grid_filename.set(name);
    for (WREN::File_name* theme :
         {&record.watershed_grid_filename, &record.aspect_grid_filename, &record.channel_grid_filename})
      theme->set(std::string(optional_theme_grid_text));
    ASSERT_TRUE(file.set(record));
  }
  // The project's model becomes a script that runs the shell lines `before`, which see the
  // simulation it was given as $1, then the stand-in.
  void wrap_model(const std::string& before)
  {
    tree.write("bin/agrun_wrapped", "#!/bin/sh\n" + before + "\nexec \"" + std::string(AGRO_TEST_BIN) +
                                        "/agrun_standin\" \"$@\"\n");
    std::filesystem::permissions(tree.path("bin/agrun_wrapped"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    set_model(tree.path("bin/agrun_wrapped"));
  }
  std::string read(const std::string& name) const { return tree.read("my project/" + name); }
  // The cell numbers of the stand-in's starts, in order.
  std::vector<int> started_cells() const
  {
    std::vector<int> cells;
    std::istringstream text(tree.read("standin.log"));
    for (std::string line; std::getline(text, line);) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      cells.push_back(std::stoi(std::filesystem::path(fields.at(2)).stem().string()));
    }
    return cells;
  }
  bool has_line(const std::string& line) const
  {
    return std::find(report.lines.begin(), report.lines.end(), line) != report.lines.end();
  }
};

TEST_F(WatershedRun, CellsRunAfterEveryHigherNeighbourAndTheReportsMatchTheGoldenFiles)
{
  const Watershed_run_outcome outcome = run();
  ASSERT_TRUE(outcome.finished) << outcome.message;
  // (3,0), cell 11, lies above (2,0), cell 7, and runs first.
  EXPECT_EQ(started_cells(), (std::vector<int>{1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 12, 13, 14}));
  EXPECT_TRUE(outcome.failed_cells.empty());
  EXPECT_EQ(read("sim_run/results.txt"), golden("results.txt"));
  EXPECT_EQ(read("debug.txt"), golden("debug.txt"));
  EXPECT_EQ(read("pending.txt"), golden("pending.txt"));
  EXPECT_EQ(read("runoff.txt"), " \r\n");
  EXPECT_EQ(read("receive.txt"), "");
  EXPECT_EQ(read("sim_run/stats.txt"), "");
  EXPECT_TRUE(outcome.balance.precipitation_from_output);

  // Where the water went: every cell made 0.001 m.
  const Watershed_water_balance& balance = outcome.balance;
  EXPECT_NEAR(total_of(basin.folder + "/channel/1.qwd", runon_code), 0.004, 1e-6);
  EXPECT_NEAR(balance.channel_output, 0.004, 1e-6);
  EXPECT_NEAR(total_of(basin.folder + "/sim_run/14/outlet.qwd", runon_code), balance.total_outlet_runoff_m,
              1e-7);
  EXPECT_NEAR(balance.total_outlet_runoff_m, 0.009, 1e-6);
  EXPECT_NEAR(total_of(basin.folder + "/sim_run/0/in.qwd", runon_code), balance.total_boundary_pools, 1e-7);
  EXPECT_NEAR(balance.total_boundary_pools, 0.001, 1e-6);

  // The run's steps as the user sees them.
  EXPECT_TRUE(has_line("Generating cells (rows=4 cols=4)"));
  EXPECT_TRUE(has_line("Processing elevations"));
  ASSERT_EQ(report.schemes.size(), 8u);
  EXPECT_EQ(report.schemes[7].name, "Outside");
  EXPECT_EQ(report.cells_remaining.front(), 14u);
  EXPECT_EQ(report.rows, 4);
  EXPECT_TRUE(report.elevation_grid_given);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{outcome.message});
  EXPECT_EQ(outcome.message,
            "Output grids will be found in harvest and annual subdirectories.\n"
            "The water balance is in " +
                basin.folder + "/sim_run/results.txt.");
  EXPECT_EQ(outcome.exit_status(), 0);

  // The tallied results as grid layers: values on cells, the missing value elsewhere.
  float missing = 0;
  GetMissingFloat(&missing);
  for (const char* folder : {"annual", "harvest"}) {
    const auto layers = tree.names("my project/" + std::string(folder));
    ASSERT_FALSE(layers.empty()) << folder;
    for (const std::string& layer : layers) {
      const auto grid = load_ArcView_grid(basin.folder + "/" + folder + "/" + layer);
      ASSERT_TRUE(grid) << layer;
      EXPECT_EQ(grid->get_at(0, 0), missing) << layer;
      EXPECT_EQ(grid->get_at(0, 3), missing) << layer;
      // The stand-in writes 100 x cell + column: cell 1 at (0,1), cell 14 at (3,3).
      EXPECT_GT(grid->get_at(0, 1), 100.0f) << layer;
      EXPECT_NEAR(grid->get_at(3, 3) - grid->get_at(0, 1), 1300.0f, 0.01f) << layer;
    }
  }
  // Each cell's identification file, as its routing left it.
  EXPECT_NE(read("sim_run/7/0.id").find("flow_dir_0=?\r\n"), std::string::npos) << read("sim_run/7/0.id");
}

TEST_F(WatershedRun, ASecondRunStartsCleanGivesTheSameTotalsAndKeepsTheUsersFiles)
{
  const Watershed_run_outcome first = run();
  const std::string results = read("sim_run/results.txt");
  // What a user keeps beside a run's files; a run removes only what runs make.
  const std::vector<std::pair<std::string, std::string>> users = {
      {"channel/channel.asc", basin_test::text_raster({{0, 0}, {1, 1}})},
      {"channel/survey.csv", "km,depth\r\n1,2\r\n"},
      {"sim_run/notes.txt", "run again after the rain\n"},
      {"sim_run/old/7.SIM", "a simulation of the user's"},
      {"annual/notes.txt", "maps to make\n"},
      // Names a run gives its own files, in other letter cases: the user's.
      {"sim_run/5.sim", "the user's simulation"},
      {"sim_run/7.Rot", "the user's rotation"},
      {"channel/3.QWD", "the user's database"},
  };
  for (const auto& [name, text] : users) tree.write("my project/" + name, text);
  tree.write("my project/sim_run/99.SIM", "left by an earlier run");
  const Watershed_run_outcome second = run();
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(read("sim_run/results.txt"), results);
  EXPECT_EQ(second.balance.total_outlet_runoff_m, first.balance.total_outlet_runoff_m);
  EXPECT_EQ(second.balance.total_boundary_pools, first.balance.total_boundary_pools);
  EXPECT_NEAR(total_of(basin.folder + "/channel/1.qwd", runon_code), 0.004, 1e-6);
  EXPECT_EQ(started_cells().size(), 28u);
  for (const auto& [name, text] : users) EXPECT_EQ(read(name), text) << name;
  EXPECT_FALSE(std::filesystem::exists(basin.folder + "/sim_run/99.SIM"));
  EXPECT_FALSE(tree.names("my project/annual").empty());
}

TEST_F(WatershedRun, ACellWhoseModelFailsIsNamedAndCounted)
{
  Scoped_env fail{"AGRUN_FAIL_CELL", "9"};
  const Watershed_run_outcome outcome = run();
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.failed_cells, (std::vector<uint32_t>{9}));
  const auto named = std::find_if(report.lines.begin(), report.lines.end(), [](const std::string& line) {
    return line.rfind("Cell 9 was not simulated: ", 0) == 0;
  });
  EXPECT_NE(named, report.lines.end());
  // The closing message says it on a line of its own, with the reason; a balance without the
  // cell's water is none.
  EXPECT_NE(outcome.message.find("subdirectories.\nNo water balance was written: 1 cell was not simulated"),
            std::string::npos)
      << outcome.message;
  EXPECT_FALSE(std::filesystem::exists(basin.folder + "/sim_run/results.txt"));
  EXPECT_NE(outcome.message.find("\n1 cell was not simulated:\nCell 9 was not simulated: "),
            std::string::npos)
      << outcome.message;
  // The results are not whole, and the message says so first.
  EXPECT_EQ(outcome.message.rfind("The results of this run are not whole: 1 cell was not simulated.\n", 0),
            0u)
      << outcome.message;
  EXPECT_EQ(outcome.exit_status(), 1);
  // Its channel received nothing; the rest of the water went on.
  EXPECT_NEAR(outcome.balance.channel_output, 0.0, 1e-9);
  EXPECT_NEAR(outcome.balance.total_outlet_runoff_m, 0.009, 1e-6);
}

// A write of the run that fails is never reported as a result: the run ends with 1, its
// closing message says first that the results are not whole and names the failure with the
// system's reason, and no water balance is written (its totals would miss the water of a
// cell not simulated or not routed), nor pointed to. A size limit (as a quota sets) is set
// in a child of the test's own, which runs the project.
TEST_F(WatershedRun, AWriteThatFailsMakesTheResultsNotWholeAndIsNamed)
{
  // A model that runs the stand-in with the shell lines `before` and `after` around it,
  // which see the simulation it was given as $1.
  auto model = [this](const std::string& before, const std::string& after) {
    return [this, before, after] {
      tree.write("bin/agrun_wrapped", "#!/bin/sh\n" + before + "\n\"" + std::string(AGRO_TEST_BIN) +
                                          "/agrun_standin\" \"$@\" || exit $?\n" + after + "\n");
      std::filesystem::permissions(tree.path("bin/agrun_wrapped"), std::filesystem::perms::owner_exec,
                                   std::filesystem::perm_options::add);
      set_model(tree.path("bin/agrun_wrapped"));
    };
  };
  // Once cell 1's model has run, a folder stands where a database of the routing goes
  // (relative to the folder of the simulation the model was given).
  auto blocking = [&](const std::string& place) {
    return model("",
                 "case \"$1\" in 1.SIM|*/1.SIM) mkdir -p \"$(dirname \"$1\")/" + place + "/blocker\";; esac");
  };
  // A year of days: the cells' databases grow past the limit while the simulations and the
  // reports stay below it. The models lift the limit for themselves, so that the run's own
  // writes meet it.
  auto limited_year = [&] {
    Simulation_parameters simulation;
    WREN::VV_file template_file(basin.folder + "/template.SIM");
    ASSERT_TRUE(template_file.get(simulation));
    simulation.ending_date.set(1995, 365);
    ASSERT_TRUE(template_file.set(simulation));
    model("ulimit -f unlimited", "")();
  };
  struct Row {
    const char* label;
    std::function<void()> prepare;
    rlim_t size_limit;  // bytes a file may hold; 0: no limit
    std::string said;
    // Runoff could not be routed: no grid is made of what the cells received, and none of an
    // earlier run's stays listed.
    bool routing_fails = false;
  };
  const std::string no_grids =
      "\nNo output grids were made: the runoff of some cells could not be routed, so the cells' results "
      "are not this watershed's.\n";
  const Row rows[] = {
      {"a file size limit on the run's writes", limited_year, 6000, "File too large", true},
      {"a cell's model ended by the file size limit's signal",
       model("case \"$1\" in 9.SIM|*/9.SIM) kill -XFSZ $$;; esac", ""), 0,
       "\nCell 9 was not simulated: the model ended by signal 25"},
      // The models' outputs meet the limit, the run's own files do not.
      {"a file size limit no cell's model can write under", [] {}, 3000,
       "\nNo water balance was written: 14 cells were not simulated"},
      {"a run-on database that cannot be written", blocking("2/in.qwd"), 0,
       "Unable to route the runoff of cell:1: " + basin.folder + "/sim_run/2/in.qwd", true},
      {"a channel database that cannot be written", blocking("../channel/1.qwd"), 0,
       basin.folder + "/channel/1.qwd", true},
  };
  const std::string project_text = tree.read("my project/basin.aag");
  const std::string template_text = tree.read("my project/template.SIM");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    tree.write("my project/basin.aag", project_text);
    tree.write("my project/template.SIM", template_text);
    // The folder an earlier row's model put in a cell's folder is no run's: it would stop
    // the run.
    std::filesystem::remove_all(basin.folder + "/sim_run");
    row.prepare();
    const Other_user_run ran = run_in_child(
        [&] {
          if (row.size_limit == 0) return true;
          // The run's program reports a write past the limit instead of ending by its signal.
          std::signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{row.size_limit, RLIM_INFINITY};
          return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] {
          const Watershed_run_outcome outcome = run();
          return std::to_string(outcome.exit_status()) + (outcome.results_written ? "W" : "-") +
                 outcome.message;
        });
    ASSERT_TRUE(ran.ran) << ran.text;
    EXPECT_EQ(ran.text.substr(0, 2), "1-") << ran.text;
    EXPECT_EQ(ran.text.find("The results of this run are not whole: "), 2u) << ran.text;
    EXPECT_NE(ran.text.find(row.said), std::string::npos) << ran.text;
    EXPECT_FALSE(std::filesystem::exists(basin.folder + "/sim_run/results.txt"));
    EXPECT_EQ(ran.text.find("The water balance is in"), std::string::npos) << ran.text;
    if (!row.routing_fails) continue;
    EXPECT_NE(ran.text.find(no_grids), std::string::npos) << ran.text;
    const std::string list = read("layers_made.txt");
    EXPECT_EQ(list.find("annual/"), std::string::npos) << list;
    EXPECT_EQ(list.find("harvest/"), std::string::npos) << list;
    for (const char* folder : {"/annual", "/harvest"}) {
      if (!std::filesystem::exists(basin.folder + folder)) continue;
      EXPECT_EQ(tree.names("my project" + std::string(folder)), std::vector<std::string>{}) << folder;
    }
  }
}

// A model that ends with 3 after writing its whole output (its annual sheet and its runoff
// database) had a balance error: the cell's results are tallied, its runoff goes on and the
// balance is written, and the cell is named as such. A model that ends otherwise, or leaves
// no runoff database, failed.
TEST_F(WatershedRun, AModelsBalanceErrorKeepsTheCellsWaterAndNamesTheCell)
{
  const struct {
    const char* what;
    const char* cell_exit;
    const char* runoff_m;
    bool balance_error;
  } cases[] = {
      {"a balance error", "13:3", "0.001", true},
      {"a failure after whole output", "13:1", "0.001", false},
      {"status 3 without a runoff database", "13:3", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    report.lines.clear();
    Scoped_env cell_exit{"AGRUN_EXIT_CELL", c.cell_exit};
    Scoped_env cell_runoff{"AGRUN_CELL_RUNOFF_M", c.runoff_m};
    const Watershed_run_outcome outcome = run();
    ASSERT_TRUE(outcome.finished) << outcome.message;
    const std::string said = "13.SIM: cell 13 wrote its outputs and ends with status ";
    const auto line_of_cell = [&](const std::string& start) {
      return std::find_if(report.lines.begin(), report.lines.end(), [&](const std::string& line) {
        return line.rfind(start, 0) == 0 && line.find(said) != std::string::npos;
      });
    };
    if (!c.balance_error) {
      EXPECT_EQ(outcome.failed_cells, (std::vector<uint32_t>{13}));
      EXPECT_TRUE(outcome.balance_error_cells.empty());
      EXPECT_NE(line_of_cell("Cell 13 was not simulated: "), report.lines.end());
      EXPECT_FALSE(std::filesystem::exists(basin.folder + "/sim_run/results.txt"));
      EXPECT_EQ(outcome.exit_status(), 1);
      continue;
    }
    EXPECT_TRUE(outcome.failed_cells.empty()) << outcome.message;
    EXPECT_EQ(outcome.balance_error_cells, (std::vector<uint32_t>{13}));
    const std::string status_line =
        "Cell 13: the model's water balance does not close (status 3); its results are tallied and its "
        "runoff "
        "routed: ";
    EXPECT_NE(line_of_cell(status_line), report.lines.end());
    EXPECT_NE(read("errors.txt")
                  .find("ID:13 the model's water balance does not close (status 3); its results "
                        "are tallied and its runoff routed: "),
              std::string::npos)
        << read("errors.txt");
    // Its runoff reached the outlet, and the balance is the one of a run without the error.
    EXPECT_NEAR(outcome.balance.total_outlet_runoff_m, 0.009, 1e-6);
    EXPECT_EQ(read("sim_run/results.txt"), golden("results.txt"));
    EXPECT_EQ(outcome.message.rfind(
                  "The results of this run hold 1 cell with a balance error: its model found "
                  "water missing or made beyond what rounding explains. The run used the "
                  "cell's results and runoff as its model wrote them, so the output grids "
                  "and the water balance include its error. " +
                      basin.folder + "/errors.txt names every cell with a balance error.\n" + status_line,
                  0),
              0u)
        << outcome.message;
    EXPECT_NE(outcome.message.find("\nThe water balance is in "), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.exit_status(), 3);
    EXPECT_EQ(prompter.calls().back().icon, platform::ui::Icon::warning);
  }
}

// A cell's values too wide for their map fields even without decimals are written as
// asterisks: the cell holds no data in their grids, never 0, and the run counts them and names
// the first in a status line, in "errors.txt" and in its closing message, and ends with 3.
TEST_F(WatershedRun, ValuesTooWideForTheirMapFieldsAreToldAndHoldNoDataInTheirGrids)
{
  Scoped_env huge{"AGRUN_CELL_VALUE", "7:2000000000"};
  const Watershed_run_outcome outcome = run();
  ASSERT_TRUE(outcome.finished) << outcome.message;
  // Cell 7's mean runoff and mean precipitation, the annual table's fields after the key.
  EXPECT_EQ(outcome.map_overflows, 2);
  const std::vector<std::string> fields = gis_test::field_names(basin.folder + "/ybasin.DBF");
  ASSERT_EQ(fields.size(), 3u);
  const std::string told =
      "2 values do not fit a map field and are written as asterisks, so their cells hold no data in the "
      "output grids. The first: " +
      basin.folder + "/ybasin.DBF: " + fields[1] +
      " of cell 7 (2000000000.00) does not fit its field and is written as asterisks.";
  EXPECT_TRUE(has_line(readable_status_line(told))) << testing::PrintToString(report.lines);
  EXPECT_NE(read("errors.txt").find(told), std::string::npos) << read("errors.txt");
  EXPECT_NE(outcome.message.find("\n" + told + "\n"), std::string::npos) << outcome.message;
  EXPECT_TRUE(outcome.results_written);
  EXPECT_EQ(outcome.exit_status(), 3);
  EXPECT_EQ(prompter.calls().back().icon, platform::ui::Icon::warning);

  float missing = 0;
  GetMissingFloat(&missing);
  const auto grid = load_ArcView_grid(basin.folder + "/annual/" + fields[1]);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->get_at(2, 0), missing);  // cell 7
  EXPECT_EQ(grid->get_at(2, 1), 801.0f);   // cell 8: 100 x 8 + its column
}

// Only the error log cannot be written: a file size limit (as a full disk) meets its last
// line, cell 14's balance error with the model's long first line of standard error. The
// tally tables are whole, so the grids are made of them, and the closing message names the
// log as the file that could not be written, never the tables. The limit is set in a child
// of the test's own, which runs the project; the models lift it for themselves.
TEST_F(WatershedRun, AnErrorLogThatCannotBeWrittenIsNamedAndTheTablesStillMakeTheGrids)
{
  wrap_model("ulimit -f unlimited\ncase \"$1\" in 14.SIM|*/14.SIM) printf '%05000d\\n' 0 >&2;; esac");
  Scoped_env cell_exit{"AGRUN_EXIT_CELL", "14:3"};
  const Other_user_run ran = run_in_child(
      [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4000, RLIM_INFINITY};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
      },
      [&] {
        const Watershed_run_outcome outcome = run();
        return std::to_string(outcome.exit_status()) + "\n" + outcome.message;
      });
  ASSERT_TRUE(ran.ran) << ran.text;
  const std::string& said = ran.text;
  EXPECT_EQ(said.rfind("1\nThe results of this run are not whole: some of the run's own files could not be "
                       "written.\n",
                       0),
            0u)
      << said;
  const std::string unwritten = "\nSome of the run's own files could not be written:\n" + basin.folder +
                                "/errors.txt: cannot be written (";
  ASSERT_NE(said.find(unwritten), std::string::npos) << said;
  EXPECT_NE(said.find("(File too large))", said.find(unwritten)), std::string::npos) << said;
  EXPECT_NE(
      said.find(" The run's errors.txt, which names every cell with a balance error, could not be written."),
      std::string::npos)
      << said;
  EXPECT_EQ(said.find("tally tables"), std::string::npos) << said;
  EXPECT_NE(said.find("\nOutput grids will be found in harvest and annual subdirectories."),
            std::string::npos)
      << said;
  EXPECT_FALSE(tree.names("my project/annual").empty());
}

// An error log that cannot be set up (a folder stands at its name) is said before the first
// cell runs; the run goes on, tallies its cells and makes its grids, and its closing message
// names the log alone, with its reason.
TEST_F(WatershedRun, AnErrorLogThatCannotBeSetUpIsSaidAtOnceAndTheTablesStillMakeTheGrids)
{
  tree.touch("my project/errors.txt/inside");
  const Watershed_run_outcome outcome = run();
  ASSERT_TRUE(outcome.finished) << outcome.message;
  EXPECT_EQ(outcome.exit_status(), 1);
  const std::string log = basin.folder + "/errors.txt: cannot be written (cannot replace it: Is a directory)";
  const auto said = std::find_if(report.lines.begin(), report.lines.end(),
                                 [&](const std::string& line) { return line.rfind(log, 0) == 0; });
  ASSERT_NE(said, report.lines.end());
  EXPECT_LT(said, std::find(report.lines.begin(), report.lines.end(), "Processing elevations"));
  EXPECT_EQ(outcome.cells_simulated, 14u);
  // The log's line, whole and alone.
  const std::string listed = "\nSome of the run's own files could not be written:\n" + log;
  const size_t at = outcome.message.find(listed);
  ASSERT_NE(at, std::string::npos) << outcome.message;
  EXPECT_TRUE(at + listed.size() == outcome.message.size() || outcome.message[at + listed.size()] == '\n')
      << outcome.message;
  EXPECT_EQ(outcome.message.find("tally tables"), std::string::npos) << outcome.message;
  EXPECT_NE(outcome.message.find("\nOutput grids will be found in harvest and annual subdirectories."),
            std::string::npos)
      << outcome.message;
  EXPECT_TRUE(std::filesystem::exists(basin.folder + "/ybasin.DBF"));
  EXPECT_EQ(tree.names("my project/annual").size(), 2u);
  EXPECT_EQ(tree.names("my project/errors.txt"), std::vector<std::string>{"inside"});
}

TEST_F(WatershedRun, WithoutPrecipitationInTheOutputTheConstantStaysAndIsSaid)
{
  Report_formats_parameters format;
  format.YLY_options.sel_var_code[1] = 0x80030001;
  format.YLY_options.sel_var_code[2] = 0x85160001;
  WREN::VV_file format_file(basin.folder + "/project.FMT");
  ASSERT_TRUE(format_file.set(format));
  const Watershed_run_outcome outcome = run();
  EXPECT_FALSE(outcome.balance.precipitation_from_output);
  EXPECT_NE(read("sim_run/results.txt").find("+ total precip        (m):11.1566\r\n"), std::string::npos)
      << read("sim_run/results.txt");
  EXPECT_TRUE(
      has_line("No cell's output holds its precipitation: the total precipitation is 0.7969 m per cell."));
}

TEST_F(WatershedRun, TooManyCellsAreRefusedBeforeAnyModelRuns)
{
  std::string text =
      "ncols 200\r\nnrows 200\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n";
  for (int row = 0; row < 200; ++row) {
    for (int col = 0; col < 200; ++col) text += "5 ";
    text += "\r\n";
  }
  tree.write("my project/big.asc", text);
  watershed record{WREN::File_name(basin.project)};
  WREN::VV_file file(basin.project);
  ASSERT_TRUE(file.get(record));
  record.elevation_grid_filename.set(std::string("big.asc"));
  record.watershed_grid_filename.set(std::string(optional_theme_grid_text));
  record.aspect_grid_filename.set(std::string(optional_theme_grid_text));
  record.channel_grid_filename.set(std::string(optional_theme_grid_text));
  ASSERT_TRUE(file.set(record));
  const Watershed_run_outcome outcome = run();
  EXPECT_FALSE(outcome.finished);
  EXPECT_TRUE(has_line("Too many cells: 40000 (limit 32767)"));
  EXPECT_FALSE(std::filesystem::exists(tree.path("standin.log")));
  EXPECT_FALSE(std::filesystem::exists(basin.folder + "/sim_run/results.txt"));
}

// Every file under `folder` with its bytes (a link as what it names).
std::map<std::string, std::string> files_under(const std::string& folder)
{
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    files[it->path().string()] =
        it->is_directory(error) ? "(folder)" : Temp_tree::read_file(it->path().string());
  return files;
}

// A grid the project names that is missing, of another kind or not whole stops the run
// through the console program before anything is written; the names the suite stores for a
// grid that is not selected, and an empty name, say nothing; a mask saved with a byte-order
// mark runs as the plain one.
TEST_F(WatershedRun, ANamedGridThatIsMissingOrNotWholeStopsTheRunBeforeAnythingIsWritten)
{
  const std::string header = "ncols 4\r\nnrows 4\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n";
  tree.write("my project/themes/mask40.asc",
             "ncols 4\r\nnrows 40\r\ncellsize 10\r\n"
             "1 1 1 1\r\n1 1 1 1\r\n1 1 1 1\r\n1 1 1 1\r\n");
  tree.write("my project/themes/mask_x.asc", header + "0 1 1 1\r\n1 1 x 1\r\n1 1 1 1\r\n1 1 1 1\r\n");
  tree.write("my project/themes/chan.hdr", header + "NODATA_value -9999\r\nbyteorder LSBFIRST\r\n");
  tree.write("my project/themes/chan.flt", std::string(10, '\0'));
  tree.write("my project/themes/layer/hdr.adf", "not a grid layer");
  tree.write("my project/themes/h1.grd", "a grid of another program");
  tree.write("my project/themes/slope.asc", "");
  const std::string five_values = "0 1 1 1 1\r\n1 1 1 1 1\r\n1 1 1 1 1\r\n1 1 1 1 1\r\n";
  tree.write("my project/themes/mask5.asc", header + five_values);
  tree.write("my project/themes/chan5.asc", header + five_values);
  tree.write("my project/themes/mask5.hdr", header + "NODATA_value -9999\r\nbyteorder LSBFIRST\r\n");
  tree.write("my project/themes/mask5.flt", std::string(80, '\0'));
  tree.write("my project/themes/valley.dem", "an elevation model");
  tree.write("my project/themes/bom.asc", "\xEF\xBB\xBF" + tree.read("my project/themes/mask.asc"));
  using Change = std::function<void(watershed&)>;
  auto theme = [](ASC_ADF_FLT_filename watershed::*grid, const char* name) -> Change {
    return [grid, name](watershed& record) { (record.*grid).set(std::string(name)); };
  };
  const std::string themes = basin.folder + "/themes/";
  struct Row {
    const char* label;
    Change change;
    std::string said;  // "": the run goes on
    int cells = 15;    // when it goes on
  };
  const Row rows[] = {
      {"mask missing", theme(&watershed::watershed_grid_filename, "themes\\gone.asc"),
       themes + "gone.asc: the grid is missing"},
      {"mask header of 40 rows where 4 stand",
       theme(&watershed::watershed_grid_filename, "themes\\mask40.asc"),
       themes + "mask40.asc holds fewer than the 160 cells its header promises"},
      {"mask value not a number", theme(&watershed::watershed_grid_filename, "themes\\mask_x.asc"),
       themes + "mask_x.asc line 7: the value \"x\" of row 1, column 2 is not a number"},
      {"mask of 5 values a row where ncols 4",
       theme(&watershed::watershed_grid_filename, "themes\\mask5.asc"),
       themes + "mask5.asc holds 20 values, more than the 16 (4 rows of 4 columns) its header promises"},
      {"float mask of 80 bytes where 4 x 4 x 4 = 64",
       theme(&watershed::watershed_grid_filename, "themes\\mask5.flt"),
       themes +
           "mask5.flt holds 80 bytes, more than the 64 of the 16 cells (4 rows of 4 columns) its header"},
      {"mask named as an elevation model", theme(&watershed::watershed_grid_filename, "themes\\valley.dem"),
       themes + "valley.dem: a \".dem\" elevation model is read only as the project's elevation grid"},
      {"mask saved with a byte-order mark", theme(&watershed::watershed_grid_filename, "themes\\bom.asc"), "",
       14},
      {"channel grid of 5 values a row where ncols 4",
       theme(&watershed::channel_grid_filename, "themes\\chan5.asc"),
       themes + "chan5.asc holds 20 values, more than the 16 (4 rows of 4 columns) its header promises"},
      {"channel grid missing", theme(&watershed::channel_grid_filename, "themes\\CHAN.asc.old"),
       themes + "CHAN.asc.old: the grid is missing"},
      {"channel grid cut short", theme(&watershed::channel_grid_filename, "themes\\chan.flt"),
       themes + "chan.flt holds 2 of the 16 cells its header promises"},
      {"channel layer damaged", theme(&watershed::channel_grid_filename, "themes\\layer\\hdr.adf"),
       themes + "layer"},
      {"slope grid an empty file", theme(&watershed::slope_grid_filename, "themes\\slope.asc"),
       themes + "slope.asc"},
      {"horizon grid of another kind",
       [](watershed& record) {
         record.horizon_thickness_grid_filenames[1].set(std::string("themes\\h1.grd"));
       },
       themes + "h1.grd: is no grid the watershed reads"},
      {"not selected and empty names",
       [](watershed& record) {
         record.watershed_grid_filename.set(std::string(optional_theme_grid_text));
         record.channel_grid_filename.set(std::string("Optional (Not selected).ASC"));
         record.slope_grid_filename.set(std::string());
         for (auto& horizon : record.horizon_thickness_grid_filenames)
           horizon.set(std::string(optional_horizon_grid_text));
       },
       ""},
  };
  const std::string project_text = tree.read("my project/basin.aag");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    tree.write("my project/basin.aag", project_text);
    watershed record{WREN::File_name(basin.project)};
    WREN::VV_file file(basin.project);
    ASSERT_TRUE(file.get(record));
    row.change(record);
    ASSERT_TRUE(file.set(record));
    const std::map<std::string, std::string> before = files_under(basin.folder);
    const Program_output ran = run_captured({AGRO_WATERSHED_RUN, basin.project}, tree.path(""));
    ASSERT_TRUE(ran.started);
    if (row.said.empty()) {
      EXPECT_EQ(ran.exit_status, 0) << ran.out << ran.err;
      EXPECT_NE(ran.out.find("Total cell count:" + std::to_string(row.cells) + "\n"), std::string::npos)
          << ran.out;
      EXPECT_EQ((ran.out + ran.err).find("missing"), std::string::npos) << ran.out << ran.err;
      std::filesystem::remove(tree.path("standin.log"));
      continue;
    }
    EXPECT_EQ(ran.exit_status, 1) << ran.out << ran.err;
    EXPECT_NE(ran.err.find(row.said), std::string::npos) << ran.err;
    EXPECT_EQ(files_under(basin.folder), before);
    EXPECT_FALSE(std::filesystem::exists(tree.path("standin.log")));
  }
}

}  // namespace

namespace {

// Projects a run must refuse or survive, through the console program as a user runs it:
// its exit status, what it says, and a user's files in "channel" and "sim_run" untouched.
TEST_F(WatershedRun, HostileProjectsStopWithAMessageAndLeaveTheUsersFiles)
{
  namespace fs = std::filesystem;
  auto set_key = [this](const std::function<void(watershed&)>& change) {
    watershed record{WREN::File_name(basin.project)};
    WREN::VV_file file(basin.project);
    ASSERT_TRUE(file.get(record));
    change(record);
    ASSERT_TRUE(file.set(record));
  };
  auto elevation_raster = [&](const std::string& text) {
    tree.write("my project/dem.asc", text);
    set_key([](watershed& record) { record.elevation_grid_filename.set(std::string("dem.asc")); });
  };
  const std::string ncols_header =
      "ncols 4\r\nnrows 4\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\nNODATA_value -9999\r\n";
  struct Row {
    const char* label;
    std::string project;  // relative to the tree; the test project when empty
    std::function<void()> prepare;
    int exit_status;
    std::string said;                  // in standard output or error
    bool refused;                      // nothing of the run is written
    std::function<void()> check = {};  // what else must hold afterwards
  };
  bool no_mark = false;
  // The marks a row may set, cleared before each row.
  const std::vector<std::pair<std::string, Fixed_mark>> marks = {
      {"sim_run/7", Fixed_mark::immutable},
      {"sim_run/7", Fixed_mark::append_only},
      {"sim_run/7/out.qwd", Fixed_mark::append_only}};
  // An earlier run's cell folder with the mark at `place`, which keeps the run from starting.
  auto marked_cell = [&](const char* label, const std::string& place, Fixed_mark kind) {
    return Row{
        label,
        "",
        [&, place, kind] {
          tree.write("my project/sim_run/7/out.qwd", "an earlier run's runoff");
          no_mark = !set_mark(basin.folder + "/" + place, kind, true);
        },
        1,
        "The run was stopped before it wrote anything: what an earlier run left cannot be removed, and "
        "this run would take it for its own; nothing of it was removed:\n" +
            basin.folder + "/" + place + " (Operation not permitted)",
        true,
        [&] { EXPECT_EQ(read("sim_run/7/out.qwd"), "an earlier run's runoff"); }};
  };
  // The project folder locked as a run that is still going holds it.
  int other_run = -1;
  const Row rows[] = {
      {"not a project", "my project/notes.txt",
       [&] { tree.write("my project/notes.txt", "Rain came late this year.\n"); }, 1,
       "notes.txt: not a watershed project file", true},
      {"random bytes", "my project/random.aag",
       [&] {
         std::string bytes;
         for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
         tree.write("my project/random.aag", bytes);
       },
       1, "random.aag", true},
      {"a folder", "my project/folder.aag", [&] { tree.touch("my project/folder.aag/inside"); }, 1,
       "folder.aag: is a folder", true},
      {"a pipe", "my project/pipe.aag",
       [&] { ASSERT_EQ(::mkfifo(tree.path("my project/pipe.aag").c_str(), 0600), 0); }, 1,
       "pipe.aag: is not a regular file (a pipe)", true},
      {"a moved elevation grid", "", [&] { fs::rename(basin.folder + "/elev", basin.folder + "/moved"); }, 1,
       "elev.flt: the elevation grid is missing", true},
      {"an elevation header that is a pipe", "",
       [&] {
         fs::remove(basin.folder + "/elev/elev.hdr");
         ASSERT_EQ(::mkfifo((basin.folder + "/elev/elev.hdr").c_str(), 0600), 0);
       },
       1, "elev.hdr: is not a regular file (a pipe)", true},
      {"an elevation grid cut short", "", [&] { elevation_raster(ncols_header + "8 7 6 5\r\n7 6 5 4\r\n"); },
       1, "dem.asc holds 8 of the 16 values its header promises", true},
      {"a grid with no cell", "",
       [&] {
         std::string cells;
         for (int i = 0; i < 16; ++i) cells += "-9999 ";
         elevation_raster(ncols_header + cells);
       },
       1, "dem.asc: the grid holds no cell of the watershed", true},
      {"a model only on PATH", "",
       [&] {
         tree.write("bin/only_on_path", "#!/bin/sh\necho ran > \"$PWD/ran.txt\"\n");
         fs::permissions(tree.path("bin/only_on_path"), fs::perms::owner_exec, fs::perm_options::add);
         set_key(
             [](watershed& record) { record.simulation_model_filename.set(std::string("only_on_path")); });
       },
       1, "only_on_path: the simulation model cannot be found in " + basin.folder, true},
      {"a pipe as keep.txt", "",
       [&] {
         fs::remove(basin.folder + "/keep.txt");
         ASSERT_EQ(::mkfifo((basin.folder + "/keep.txt").c_str(), 0600), 0);
       },
       0, "keep.txt: is not a regular file (a pipe); no cell keeps all its outputs", false},
      {"infinite elevations", "",
       [&] {
         elevation_raster(ncols_header + "inf 8 7 6\r\n8 7 6 5\r\n7 6 5 4\r\n6 5 4 -inf\r\n");
         set_key([](watershed& record) {
           record.watershed_grid_filename.set(std::string(optional_theme_grid_text));
         });
       },
       0, "Total cell count:14\n", false},
      {"every cell's model fails", "", [&] { ::setenv("AGRUN_EXIT", "1", 1); }, 1,
       "14 cells were not simulated (no cell was)", false},
      {"a model that says too much", "",
       [&] {
         tree.write("bin/chatty", "#!/bin/sh\nhead -c 40000 /dev/zero | tr '\\0' x >&2\nexit 1\n");
         fs::permissions(tree.path("bin/chatty"), fs::perms::owner_exec, fs::perm_options::add);
         set_key(
             [this](watershed& record) { record.simulation_model_filename.set(tree.path("bin/chatty")); });
       },
       1, "xxx ... (", false},
      {"results.txt that cannot be written", "",
       [&] {
         fs::remove(basin.folder + "/sim_run/results.txt");
         tree.touch("my project/sim_run/results.txt/inside");
       },
       1,
       "The water balance could not be written to " + basin.folder + "/sim_run/results.txt (cannot replace",
       false},
      // The closing message names what could not be written, and why.
      {"a folder where debug.txt goes", "", [&] { tree.touch("my project/debug.txt/inside"); }, 1,
       "could not be written:\n" + basin.folder + "/debug.txt (cannot replace", false},
      {"an empty project file", "my project/empty.aag", [&] { tree.write("my project/empty.aag", ""); }, 1,
       "empty.aag: not a watershed project file", true},
      // The project's path as the system opens it: "p/.." is the folder above p's target.
      {"a path through a link and up", "elsewhere/p/../basin.aag",
       [&] {
         fs::create_directories(tree.path("elsewhere"));
         fs::create_directory_symlink(basin.folder + "/themes", tree.path("elsewhere/p"));
       },
       0, "Output grids will be found in harvest and annual subdirectories.", false},
      {"layers of a run before the list of layers made", "",
       [&] {
         tree.write("my project/annual/AVRUNOFF/AVRUNOFF.flt", "an earlier run's cells");
         tree.write("my project/annual/AVRUNOFF/AVRUNOFF.hdr", "ncols 1\n");
       },
       1,
       "annual/AVRUNOFF was not made by a run recorded in layers_made.txt (an earlier run's layer or your "
       "own): moving or removing it lets the run make this layer",
       false},
      {"a list of layers made too long to be a run's", "",
       [&] { tree.write("my project/layers_made.txt", std::string(2 << 20, 'x')); }, 0,
       "layers_made.txt: 2097152 bytes, more than a list a run writes: it was not read", false},
      {"a file named results", "", [&] { tree.write("my project/results", "the user's"); }, 1,
       basin.folder + "/results: the folder cannot be made (a file of that name is there)", false},
      // The error log's reason does not repeat its path.
      {"a folder where errors.txt goes", "", [&] { tree.touch("my project/errors.txt/inside"); }, 1,
       basin.folder + "/errors.txt: cannot be written (cannot replace it: Is a directory)", false},
      // The tally set-up fails, and the error log that stays is this run's, not an earlier one.
      {"a link to nothing named results", "",
       [&] {
         fs::create_symlink(tree.path("gone"), basin.folder + "/results");
         tree.write("my project/errors.txt", "an earlier run's errors\n");
       },
       1,
       basin.folder + "/results: the folder cannot be made (a link to nothing stands where the folder goes)",
       false, [&] { EXPECT_EQ(read("errors.txt"), ""); }},
      // What an earlier run left that cannot go: nothing of it goes, and nothing is written.
      // Append-only (as an administrator marks an audit log) holds as immutable does: such a
      // file cannot be removed, nor anything in such a folder.
      marked_cell("an earlier run's cell folder that cannot be removed", "sim_run/7", Fixed_mark::immutable),
      marked_cell("an earlier run's file marked append-only", "sim_run/7/out.qwd", Fixed_mark::append_only),
      marked_cell("an earlier run's cell folder marked append-only", "sim_run/7", Fixed_mark::append_only),
      // Another run going in the project folder: this one removes and writes nothing.
      {"another run in the project folder", "",
       [&] {
         tree.write("my project/sim_run/7/out.qwd", "the other run's runoff");
         other_run = ::open(basin.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         ASSERT_EQ(::flock(other_run, LOCK_EX | LOCK_NB), 0);
       },
       1,
       "The run was stopped before it wrote anything: another run is using " + basin.folder +
           "; try again when it has finished.",
       true,
       [&] {
         ::close(other_run);
         EXPECT_EQ(read("sim_run/7/out.qwd"), "the other run's runoff");
       }},
      // Grids are never made from tables this run did not write (an earlier run's); the
      // table's path is said once.
      {"a folder where the harvest table goes", "", [&] { tree.touch("my project/hbasin.DBF/inside"); }, 1,
       "No output grids were made: the cells' tally tables could not be written (" + basin.folder +
           "/hbasin.DBF: cannot be created",
       false},
  };
  const std::string path = std::string(std::getenv("PATH") ? std::getenv("PATH") : "");
  Scoped_env with_bin{"PATH", (tree.path("bin") + ":" + path).c_str()};
  Scoped_env model_exit{"AGRUN_EXIT", nullptr};
  const std::string project_text = tree.read("my project/basin.aag");
  const std::string elevation_header = tree.read("my project/elev/elev.hdr");
  const std::vector<std::pair<std::string, std::string>> users = {{"channel/channel.asc", "ncols 1\r\n"},
                                                                  {"channel/survey.csv", "km,depth\r\n"},
                                                                  {"sim_run/notes.txt", "mine"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Each row on the test project as it was, with the user's files and an earlier run's
    // balance beside it.
    tree.write("my project/basin.aag", project_text);
    std::error_code error;
    if (fs::exists(basin.folder + "/moved")) fs::rename(basin.folder + "/moved", basin.folder + "/elev");
    fs::remove(basin.folder + "/elev/elev.hdr", error);
    tree.write("my project/elev/elev.hdr", elevation_header);
    fs::remove(basin.folder + "/keep.txt", error);
    for (const auto& [place, kind] : marks) set_mark(basin.folder + "/" + place, kind, false);
    fs::remove_all(basin.folder + "/sim_run", error);
    for (const char* made :
         {"debug.txt", "annual", "harvest", "results", "hbasin.DBF", "layers_made.txt", "errors.txt"})
      fs::remove_all(basin.folder + "/" + made, error);
    fs::remove_all(tree.path("elsewhere"), error);
    for (const auto& [name, text] : users) tree.write("my project/" + name, text);
    tree.write("my project/sim_run/results.txt", "an earlier balance");
    ::unsetenv("AGRUN_EXIT");
    row.prepare();
    if (no_mark) {
      no_mark = false;
      std::cout << "[ SKIPPED  ] " << row.label << ": the file system has no such mark\n";
      continue;
    }
    const std::string project = row.project.empty() ? basin.project : tree.path(row.project);
    const Program_output ran = run_captured({AGRO_WATERSHED_RUN, project}, tree.path(""));
    ::unsetenv("AGRUN_EXIT");
    ASSERT_TRUE(ran.started);
    EXPECT_EQ(ran.exit_status, row.exit_status) << ran.out << ran.err;
    EXPECT_NE((ran.out + ran.err).find(row.said), std::string::npos) << ran.out << ran.err;
    for (const auto& [name, text] : users) EXPECT_EQ(read(name), text) << name;
    EXPECT_FALSE(fs::exists(basin.folder + "/ran.txt"));
    // Every line can be read.
    std::istringstream lines(ran.out + ran.err);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 400u) << line.substr(0, 80);
    if (row.refused) {
      EXPECT_EQ(read("sim_run/results.txt"), "an earlier balance");
      EXPECT_FALSE(fs::exists(basin.folder + "/debug.txt"));
      EXPECT_EQ(ran.out.find("Water balance"), std::string::npos);
    }
    if (row.check) row.check();
  }
  for (const auto& [place, kind] : marks) set_mark(basin.folder + "/" + place, kind, false);
}

// The console program on the same project, as the main job script runs it.
TEST_F(WatershedRun, TheConsoleProgramPrintsTheStatusLinesTheClosingMessageAndTheBalance)
{
  const Program_output ran = run_captured({AGRO_WATERSHED_RUN, "my project/basin.aag"}, tree.path(""));
  ASSERT_TRUE(ran.started);
  EXPECT_EQ(ran.exit_status, 0) << ran.err;
  for (const char* said :
       {"Generating cells (rows=4 cols=4)\n", "Output grids will be found in harvest and annual",
        "sim_run/results.txt):\n", "- Outlet output       (m):0.009\n", "Total cell count:14\n"})
    EXPECT_NE(ran.out.find(said), std::string::npos) << said << "\n" << ran.out;
  EXPECT_EQ(read("sim_run/results.txt"), golden("results.txt"));
  // The program reads the suite's phrase table: the layers are named after their variables.
  EXPECT_EQ(tree.names("my project/annual"), (std::vector<std::string>{"AVRUNOFF", "AVWEATHER"}));

  const Program_output wrong = run_captured({AGRO_WATERSHED_RUN}, tree.path(""));
  EXPECT_EQ(wrong.exit_status, 2);
  const Program_output missing = run_captured({AGRO_WATERSHED_RUN, "none.aag"}, tree.path(""));
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find("none.aag"), std::string::npos) << missing.err;
}

// The console program's lines and its cells' models' lines share a standard output that is
// a file: each model's line comes out whole, and after it the routing of that cell's runoff,
// before the next model's. What the run wrote is out before a model starts.
TEST_F(WatershedRun, TheConsoleProgramsLinesAndItsModelsLinesComeOutWholeAndInOrder)
{
  wrap_model("echo \"model of $1\"");
  const Program_output ran = run_captured({AGRO_WATERSHED_RUN, "my project/basin.aag"}, tree.path(""));
  ASSERT_TRUE(ran.started);
  EXPECT_EQ(ran.exit_status, 0) << ran.err;
  std::vector<std::string> lines;
  std::istringstream text(ran.out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  std::vector<size_t> models;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("model of ") != std::string::npos) {
      EXPECT_EQ(lines[i].rfind("model of ", 0), 0u) << lines[i];
      models.push_back(i);
    }
  ASSERT_EQ(models.size(), 14u) << ran.out;
  for (size_t k = 0; k < models.size(); ++k) {
    SCOPED_TRACE(lines[models[k]]);
    const auto from = lines.begin() + static_cast<long>(models[k]) + 1;
    const auto to = k + 1 < models.size() ? lines.begin() + static_cast<long>(models[k + 1]) : lines.end();
    // Every receipt, into a neighbour, a channel or the outlet, ends with its totals.
    EXPECT_TRUE(std::any_of(from, to, [](const std::string& line) {
      return line.rfind("total from:", 0) == 0;
    })) << ran.out;
  }
}

}  // namespace

namespace {

// The 2 x 3 grid with cells at (0,0), (0,2) and (1,1), on channels 1 and 3, whose models
// leave no output: the constant precipitation, and the channel lines 1, 3 and 2.
TEST_F(WatershedRun, ChannelsMetAsOneAndThreeGiveLinesOneThreeTwoAndPendingShowsTheCells)
{
  tree.write("my project/small.asc", basin_test::text_raster({{5, 0, 4}, {0, 3, 0}}));
  tree.write("my project/chan.asc", basin_test::text_raster({{1, 0, 3}, {0, 0, 0}}));
  tree.write("my project/0.SIM", "kept");
  watershed record{WREN::File_name(basin.project)};
  WREN::VV_file file(basin.project);
  ASSERT_TRUE(file.get(record));
  record.elevation_grid_filename.set(std::string("small.asc"));
  record.channel_grid_filename.set(std::string("chan.asc"));
  record.watershed_grid_filename.set(std::string(optional_theme_grid_text));
  record.aspect_grid_filename.set(std::string(optional_theme_grid_text));
  ASSERT_TRUE(file.set(record));
  Scoped_env no_output{"AGRUN_NO_OUTPUT", "1"};
  const Watershed_run_outcome outcome = run();
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(read("pending.txt"), "  00  0\r\n0  00\r\n");
  // The balance of cells that were not simulated is no result: it is not written.
  EXPECT_FALSE(std::filesystem::exists(basin.folder + "/sim_run/results.txt"));
  EXPECT_EQ(
      outcome.results_text,
      "Cells with runoff = 0\r\n1 \r\n3 \r\n2 \r\n+ total precip        (m):2.3907\r\n"
      "- total pending runon (m):0\r\n- total boundary loss (m):0\r\n- Channels output     (m):0\r\n"
      "- Outlet output       (m):0\r\nBalance=2.3907\r\nCell count outlets:0\r\nTotal cell count:3\r\n");
  EXPECT_EQ(outcome.failed_cells, (std::vector<uint32_t>{1, 2, 3}));
  // Nothing of the boundary or null cell is deleted.
  EXPECT_EQ(read("0.SIM"), "kept");
}

}  // namespace

namespace {

// Two cells of 3 in a hollow: the first pours into the second, which has no lower or open
// neighbour left. The sink is named, and the water it keeps explains the open balance.
TEST_F(WatershedRun, ASinkIsNamedAndTheWaterItKeepsIsSaid)
{
  tree.write("my project/pit.asc", basin_test::text_raster({{9, 9, 9, 9}, {9, 3, 3, 9}, {9, 9, 9, 1}}));
  use_elevations_alone("pit.asc");
  const Watershed_run_outcome outcome = run();
  ASSERT_TRUE(outcome.finished);
  EXPECT_TRUE(has_line("Sink cell found. Should not occur. 7"));
  EXPECT_EQ(outcome.sink_cells, std::vector<uint32_t>{7});
  // Every cell made 0.001 m: what did not leave the watershed is what the sink kept.
  EXPECT_NEAR(
      outcome.balance.total_outlet_runoff_m + outcome.balance.total_boundary_pools + outcome.sink_water_m,
      0.012, 1e-6);
  EXPECT_NE(outcome.message.find("\n1 sink cell (7) kept 0.007625 m of water, which is not in the balance."),
            std::string::npos)
      << outcome.message;
}

// A position of the watershed whose elevation is 0, no data in an elevation grid, gets no
// cell and its rain is missing from the balance: as a sink is, it is told in a status line
// and in the closing message, and the run still ends as a whole one.
TEST_F(WatershedRun, APositionLeftOutForAnElevationOfZeroIsToldAndTheRunEndsWhole)
{
  const std::string told =
      "1 position of the watershed was left out: its elevation is 0, which is no data in an elevation "
      "grid (row 2, column 2, counted from 0 at the north-west corner); it has no cell, and its rain is "
      "not in the balance.";
  for (const double corner : {0.0, 1.0}) {
    SCOPED_TRACE(corner);
    report.lines.clear();
    tree.write("my project/corner.asc", basin_test::text_raster({{5, 4, 3}, {4, 3, 2}, {3, 2, corner}}));
    use_elevations_alone("corner.asc");
    const Watershed_run_outcome outcome = run();
    ASSERT_TRUE(outcome.finished) << outcome.message;
    EXPECT_EQ(outcome.exit_status(), 0) << outcome.message;
    EXPECT_EQ(outcome.balance.total_cell_count, corner == 0.0 ? 8u : 9u);
    EXPECT_EQ(has_line(told), corner == 0.0);
    EXPECT_EQ(outcome.message.find("\n" + told) != std::string::npos, corner == 0.0) << outcome.message;
  }
}

TEST_F(WatershedRun, AnElevationLayerPickedThroughAnAdfFileIsReadAsALayer)
{
  tree.write("my project/elev/hdr.adf", "");
  watershed record{WREN::File_name(basin.project)};
  WREN::VV_file file(basin.project);
  ASSERT_TRUE(file.get(record));
  record.elevation_grid_filename.set(std::string("elev\\hdr.adf"));
  ASSERT_TRUE(file.set(record));
  watershed again{WREN::File_name(basin.project)};
  ASSERT_EQ(again.initialize(report), Watershed_initialization::ready);
  EXPECT_TRUE(has_line("Loading ArcView grid:elev\\hdr.adf"));
  EXPECT_EQ(again.cells_remaining_to_process, 14u);
  EXPECT_EQ(again.get_cell_at(1, 1, false)->get_elevation(), 6.0f);  // the pit raised
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Every entry under `folder`, links not followed: its kind and its bytes (a link's target).
std::map<std::string, std::string> snapshot(const std::string& folder)
{
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = fs::relative(it->path(), folder).string();
    if (it->is_symlink())
      entries[name] = "link to " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      entries[name] = "folder";
    else
      entries[name] = Temp_tree::read_file(it->path().string());
  }
  return entries;
}

// The names of the entries that are new, gone or changed.
std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after)
{
  std::vector<std::string> names;
  for (const auto& [name, what] : after)
    if (const auto old = before.find(name); old == before.end() || old->second != what) names.push_back(name);
  for (const auto& [name, what] : before)
    if (!after.count(name)) names.push_back(name + " (gone)");
  return names;
}

// A link where a run file or folder goes is removed as a link: the run writes a real file or
// folder in its place, and nothing outside the project changes, byte for byte. The same
// for a link at a layer folder however the list of layers made names its files, for a
// hard link at a run file, for a user's layer whose name differs from a run's only in
// letter case, and, as another user, for a link at "annual" that cannot be removed.
TEST_F(WatershedRun, ALinkWhereARunFileOrFolderGoesIsRemovedAndWhatItNamesStaysAsItWas)
{
  struct Row {
    const char* place;  // in the project folder; "annual/*" the first annual layer's place
    bool folder;        // the link names a folder outside
    // What the link names, in the tree; "outside/folder" or "outside/file.txt" when empty.
    std::string target = {};
    // Lines added to the list of layers made, under the link's place (a hand-edited list).
    std::vector<std::string> listed = {};
    bool hard = false;  // a hard link, not a symbolic one
    // The link is put there by cell 1's model while the run runs, not before it.
    bool during_run = false;
    // The place differs from a run's folder only in letter case: the user's, which stays as
    // it is (with `renamed_run`, the earlier run's "sim_run" moved there, as a copy of the
    // project made on Windows holds it).
    bool users = false;
    bool renamed_run = false;
  };
  const Row rows[] = {
      {"sim_run", true},
      {"sim_run/results.txt", false},
      {"sim_run/stats.txt", false},
      {"sim_run/.staging", true},
      {"sim_run/5", true},
      {"sim_run/0", true},
      {"sim_run/5/in.qwd", false},
      {"debug.txt", false},
      {"runoff.txt", false},
      {"receive.txt", false},
      {"pending.txt", false},
      {"errors.txt", false},
      {"errors.txt", false, "", {}, true},
      {"hbasin.DBF", false},
      {"channel", true},
      {"channel/1.qwd", false},
      {"annual", true},
      {"annual/*", true},
      // The layer's own files stand in the folder the link names.
      {"annual/*", true, "outside/folder/*"},
      // The list names files through the link: the project's own elevation layer.
      {"annual/*", true, "my project/elev", {"elev.flt", "elev.hdr"}},
      {"layers_made.txt", false},
      // A receiver's folder taken by a link while the run runs, before runoff reaches it.
      {"sim_run/2", true, "", {}, false, true},
      {"Sim_Run", true, "", {}, false, false, true, true},
      // The earlier run's "sim_run" moved outside and linked as "SIM_RUN": a user's link.
      {"SIM_RUN", true, "outside/run", {}, false, false, true},
  };
  ASSERT_TRUE(run().finished);  // an earlier run's files in place, as a user's project has them
  // "annual/*": the place of the first annual layer.
  const std::string layer = tree.names("my project/annual").at(0);
  const std::string first_layer = "annual/" + layer;

  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.place) + " " + row.target + (row.hard ? " (hard link)" : ""));
    // What a user keeps outside the project: files a run would write or remove if it went
    // through the link (a cell's simulation, a cell's folder, databases, a grid layer).
    std::error_code error;
    fs::remove_all(tree.path("outside"), error);
    tree.write("outside/folder/1.SIM", "the user's simulation");
    tree.write("outside/folder/5/data", "the user's data");
    tree.write("outside/folder/1.qwd", "the user's database");
    tree.write("outside/folder/results.txt", "the user's results");
    tree.write("outside/folder/" + layer + "/" + layer + ".flt", "the user's layer");
    tree.write("outside/folder/" + layer + "/" + layer + ".hdr", "ncols 1\n");
    // The list of layers made, moved outside and linked, still names the run's layers.
    tree.write("outside/file.txt",
               std::string(row.place) == "layers_made.txt" ? read("layers_made.txt") : "the user's text\r\n");
    const auto before = snapshot(tree.path("outside"));
    const auto elevation_before = snapshot(basin.folder + "/elev");
    const std::string place =
        basin.folder + "/" + (std::string(row.place) == "annual/*" ? first_layer : std::string(row.place));
    fs::remove_all(place, error);
    fs::create_directories(fs::path(place).parent_path());
    const std::string target = tree.path(row.target == "outside/folder/*" ? "outside/folder/" + layer
                                         : !row.target.empty()            ? row.target
                                         : row.folder                     ? "outside/folder"
                                                                          : "outside/file.txt");
    const std::string model = std::string(AGRO_TEST_BIN) + "/agrun_standin";
    if (row.during_run) {
      // The model of cell 1 links the place, relative to the simulation it was given.
      const std::string name = fs::path(row.place).filename().string();
      tree.write("bin/agrun_linking", "#!/bin/sh\n\"" + model +
                                          "\" \"$@\" || exit $?\ncase \"$1\" in 1.SIM|*/1.SIM) ln -s \"" +
                                          target + "\" \"$(dirname \"$1\")/" + name + "\";; esac\n");
      fs::permissions(tree.path("bin/agrun_linking"), fs::perms::owner_exec, fs::perm_options::add);
      set_model(tree.path("bin/agrun_linking"));
    } else if (row.renamed_run) {
      fs::rename(basin.folder + "/sim_run", place);
    } else if (row.users) {
      fs::rename(basin.folder + "/sim_run", target);
      fs::create_directory_symlink(target, place);
    } else if (row.hard) {
      fs::create_hard_link(target, place);
    } else if (row.folder) {
      fs::create_directory_symlink(target, place);
    } else {
      fs::create_symlink(target, place);
    }
    const auto users_before = snapshot(row.renamed_run ? place : tree.path("outside"));
    if (!row.listed.empty()) {
      std::string list = read("layers_made.txt");
      for (const std::string& name : row.listed) list += first_layer + "/" + name + "\r\n";
      tree.write("my project/layers_made.txt", list);
    }
    const Watershed_run_outcome outcome = run();
    if (row.during_run) set_model(model);
    // (A user's link into "outside" is checked below, against "outside" as it was linked.)
    if (!row.users || row.renamed_run) {
      EXPECT_EQ(changed(before, snapshot(tree.path("outside"))), std::vector<std::string>{});
    }
    EXPECT_EQ(changed(elevation_before, snapshot(basin.folder + "/elev")), std::vector<std::string>{});
    if (row.users) {
      // The user's stays as it was: a folder with all in it, a link as a link.
      EXPECT_EQ(changed(users_before, snapshot(row.renamed_run ? place : tree.path("outside"))),
                std::vector<std::string>{});
      EXPECT_EQ(fs::is_symlink(place), !row.renamed_run);
      fs::remove_all(place, error);
    }
    EXPECT_FALSE(fs::is_symlink(place));
    if (fs::is_symlink(place)) fs::remove(place);
    EXPECT_EQ(outcome.exit_status(), 0) << outcome.message;
    EXPECT_EQ(read("sim_run/results.txt"), golden("results.txt"));
    // The list names each layer once, and nothing through a link.
    const std::string list = read("layers_made.txt");
    EXPECT_EQ(list.find("elev."), std::string::npos) << list;
    EXPECT_EQ(list.find(first_layer + "/\r\n"), list.rfind(first_layer + "/\r\n")) << list;
  }
  EXPECT_TRUE(load_ArcView_grid(basin.folder + "/" + first_layer));
  // A clean run says nothing in the cooperator's error log.
  EXPECT_EQ(read("errors.txt"), "");

  // A user's layer whose name differs from a listed layer's only in letter case is the
  // user's: it stays, and the run's layer is not made beside it.
  fs::remove_all(basin.folder + "/" + first_layer);
  std::string lower = layer;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  tree.write("my project/annual/" + lower + "/" + lower + ".flt", "the user's cells");
  tree.write("my project/annual/" + lower + "/" + lower + ".hdr", "ncols 1\n");
  const Watershed_run_outcome user_layer = run();
  EXPECT_EQ(read("annual/" + lower + "/" + lower + ".flt"), "the user's cells");
  EXPECT_EQ(read("annual/" + lower + "/" + lower + ".hdr"), "ncols 1\n");
  EXPECT_NE(user_layer.message.find("annual/" + lower), std::string::npos) << user_layer.message;
  EXPECT_EQ(user_layer.exit_status(), 1);
  fs::remove_all(basin.folder + "/annual/" + lower);
  ASSERT_EQ(run().exit_status(), 0);

  // As another user, in a project folder where the link at "annual" cannot be removed (a
  // folder with the sticky bit, the link root's): the run stops before it writes anything,
  // and the layers the list names behind the link stay.
  const uid_t user = 4321;
  if (const std::string why =
          program_out_of_reach({user, user, {}}, std::string(AGRO_TEST_BIN) + "/agrun_standin");
      !why.empty())
    GTEST_SKIP() << why;
  std::error_code error;
  for (fs::recursive_directory_iterator it(tree.path(""), error), end; !error && it != end;
       it.increment(error))
    ASSERT_EQ(::lchown(it->path().c_str(), user, user), 0) << it->path();
  ASSERT_EQ(::chmod(tree.path("").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(basin.folder.c_str(), 01777), 0);
  ASSERT_EQ(::chown(basin.folder.c_str(), 0, 0), 0);
  fs::remove_all(tree.path("outside"), error);
  fs::rename(basin.folder + "/annual", tree.path("outside"));
  fs::create_directory_symlink(tree.path("outside"), basin.folder + "/annual");
  const auto before = snapshot(tree.path("outside"));
  const std::string balance_before = read("sim_run/results.txt");
  const size_t starts_before = started_cells().size();
  // The run as that user, in a child: its exit status (10 when it stopped before the cells
  // were simulated) and its message.
  auto run_as_user = [&]() -> std::pair<int, std::string> {
    const Other_user_run ran = run_as({user, user, {}}, [&] {
      const Watershed_run_outcome outcome = run();
      return std::to_string(outcome.finished ? outcome.exit_status() : 10) + "\n" + outcome.message;
    });
    if (!ran.ran) return {-1, ran.text};
    const size_t end = ran.text.find('\n');
    return {std::stoi(ran.text.substr(0, end)), ran.text.substr(end + 1)};
  };
  const auto [stopped, stop_message] = run_as_user();
  EXPECT_EQ(stopped, 10) << stop_message;
  EXPECT_NE(stop_message.find(basin.folder + "/annual (Operation not permitted)"), std::string::npos)
      << stop_message;
  EXPECT_EQ(changed(before, snapshot(tree.path("outside"))), std::vector<std::string>{});
  EXPECT_EQ(read("sim_run/results.txt"), balance_before);
  EXPECT_EQ(started_cells().size(), starts_before);
  // A read-only "annual" of that user's: the layers the list names cannot be removed, so
  // the run stops before it removes anything, and says which and why.
  fs::remove(basin.folder + "/annual");
  fs::rename(tree.path("outside"), basin.folder + "/annual");
  ASSERT_EQ(::chmod((basin.folder + "/annual").c_str(), 0555), 0);
  const size_t starts_before_annual = started_cells().size();
  const auto [ended, message] = run_as_user();
  EXPECT_EQ(ended, 10) << message;
  EXPECT_NE(message.find("\n" + basin.folder + "/" + first_layer + " (Permission denied)"), std::string::npos)
      << message;
  EXPECT_EQ(read("sim_run/results.txt"), balance_before);
  EXPECT_EQ(started_cells().size(), starts_before_annual);
  ASSERT_EQ(::chmod((basin.folder + "/annual").c_str(), 0755), 0);
  // A cell's folder an earlier run of another user's left, which this user may not write:
  // what is in it cannot be removed, so the run stops before it simulates a cell, says
  // where, and the folder stays as it was.
  std::string cell_folder;
  for (fs::directory_iterator it(basin.folder + "/sim_run", error), end; !error && it != end;
       it.increment(error))
    if (it->is_directory() && !fs::is_empty(it->path())) cell_folder = it->path().string();
  ASSERT_FALSE(cell_folder.empty());
  ASSERT_EQ(::chown(cell_folder.c_str(), 0, 0), 0);
  // Nothing of the earlier run goes: its balance, its channels and its other cells stay.
  const auto kept_run = snapshot(basin.folder + "/sim_run");
  const auto kept_channels = snapshot(basin.folder + "/channel");
  const size_t starts_now = started_cells().size();
  const auto [refused, refusal] = run_as_user();
  EXPECT_EQ(refused, 10) << refusal;
  EXPECT_NE(refusal.find("what an earlier run left cannot be removed"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find(cell_folder + "/"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("(Permission denied)"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("nothing of it was removed"), std::string::npos) << refusal;
  EXPECT_EQ(changed(kept_run, snapshot(basin.folder + "/sim_run")), std::vector<std::string>{});
  EXPECT_EQ(changed(kept_channels, snapshot(basin.folder + "/channel")), std::vector<std::string>{});
  EXPECT_EQ(started_cells().size(), starts_now);
  // A "sim_run" this user may not enter keeps the run from knowing what is there: it stops
  // the same way, and writes nothing.
  ASSERT_EQ(::chown(cell_folder.c_str(), user, user), 0);
  ASSERT_EQ(::chown((basin.folder + "/sim_run").c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod((basin.folder + "/sim_run").c_str(), 0700), 0);
  const auto [closed, closed_message] = run_as_user();
  EXPECT_EQ(closed, 10) << closed_message;
  EXPECT_NE(closed_message.find(basin.folder + "/sim_run (Permission denied)"), std::string::npos)
      << closed_message;
  EXPECT_EQ(changed(kept_channels, snapshot(basin.folder + "/channel")), std::vector<std::string>{});
  EXPECT_EQ(started_cells().size(), starts_now);
  ASSERT_EQ(::chmod((basin.folder + "/sim_run").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(basin.folder.c_str(), 0755), 0);
  for (fs::recursive_directory_iterator it(tree.path(""), error), end; !error && it != end;
       it.increment(error))
    ::lchown(it->path().c_str(), 0, 0);
}

// Every file of a run goes through the folders it holds open, which paths reach through
// /proc/self/fd: without /proc (a mount namespace of the test's own child) the run stops
// before it writes or removes anything, and says what is missing.
TEST_F(WatershedRun, WithoutProcTheRunStopsBeforeItWritesAnything)
{
  const auto without_proc = [] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::umount2("/proc", MNT_DETACH) == 0;
  };
  if (!run_in_child(without_proc, [] { return std::string(); }).ran)
    GTEST_SKIP() << "no mount namespace without /proc can be made here (only root can)";
  ASSERT_TRUE(run().finished);  // an earlier run's files in place
  const auto before = snapshot(basin.folder);
  const Other_user_run ran = run_in_child(without_proc, [&] {
    const Watershed_run_outcome outcome = run();
    return std::string(outcome.finished ? "finished\n" : "stopped\n") + outcome.message;
  });
  ASSERT_TRUE(ran.ran);
  EXPECT_EQ(
      ran.text,
      "stopped\nThe run was stopped before it wrote anything: it writes through the folders it holds open, "
      "which it reaches through /proc/self/fd, and that cannot be reached (No such file or directory): "
      "/proc is not mounted.");
  EXPECT_EQ(changed(before, snapshot(basin.folder)), std::vector<std::string>{});
}

// A re-run removes only the layers a run made (listed in "layers_made.txt"): a user's layer
// beside them stays, and so does a user's file beside them in the output folder. A user's
// file in a layer's folder is in a folder the run removes: the run stops before anything
// goes, names it, and the project stays as it was. Once the folder is free again, the next
// run makes the layer there.
TEST_F(WatershedRun, ARerunRemovesOnlyTheLayersARunMadeAndStopsAtAUsersFileInOne)
{
  ASSERT_EQ(run().exit_status(), 0);
  const std::string made_before = read("layers_made.txt");
  const std::vector<std::string> annual = tree.names("my project/annual");
  ASSERT_EQ(annual.size(), 2u);
  const std::string& taken = annual[0];  // a user's note goes into its folder
  tree.write("my project/annual/mydem/mydem.flt", "the user's cells");
  tree.write("my project/annual/mydem/mydem.hdr", "ncols 1\n");
  tree.write("my project/annual/" + taken + "/notes.txt", "the user's note");
  tree.write("my project/harvest/" + taken + ".txt", "the user's table");
  const auto before = snapshot(basin.folder);
  const size_t earlier_calls = prompter.calls().size();
  const Watershed_run_outcome second = run();
  EXPECT_FALSE(second.finished);
  EXPECT_NE(second.message.find("\n" + basin.folder + "/annual/" + taken +
                                "/notes.txt (a file no run makes there)"),
            std::string::npos)
      << second.message;
  EXPECT_EQ(changed(before, snapshot(basin.folder)), std::vector<std::string>{});
  // One message box only, the refusal.
  EXPECT_EQ(prompter.texts().size(), earlier_calls + 1);
  EXPECT_EQ(prompter.texts().back(), second.message);

  fs::remove(basin.folder + "/annual/" + taken + "/notes.txt");
  const Watershed_run_outcome third = run();
  EXPECT_EQ(third.exit_status(), 0) << third.message;
  EXPECT_TRUE(load_ArcView_grid(basin.folder + "/annual/" + taken));
  EXPECT_EQ(read("layers_made.txt"), made_before);
  EXPECT_EQ(read("annual/mydem/mydem.flt"), "the user's cells");
  EXPECT_EQ(read("annual/mydem/mydem.hdr"), "ncols 1\n");
  EXPECT_EQ(read("harvest/" + taken + ".txt"), "the user's table");
}

// Whether a re-run may start is decided over everything it would replace or remove, before
// anything goes: an immutable or append-only mark on a file or folder of an earlier run's
// outside "sim_run" and "channel" (a layer, its grid, the output folder, the list of layers
// made, a tally table, the logs), and anything in a folder a run removes whole that no run
// makes there (a user's file in a cell's folder or in ".staging", a folder of a cell the
// project does not have) stop it with exit status 1, naming the path, and the project stays
// as it was, byte for byte.
TEST_F(WatershedRun, WhatARerunCannotReplaceOrDidNotMakeStopsItBeforeAnythingGoes)
{
  const Program_output earlier = run_captured({AGRO_WATERSHED_RUN, basin.project}, tree.path(""));
  ASSERT_EQ(earlier.exit_status, 0) << earlier.out << earlier.err;
  ASSERT_TRUE(fs::is_regular_file(basin.folder + "/annual/AVRUNOFF/AVRUNOFF.flt"));
  struct Row {
    std::string named;  // in the project folder: what stops the run, and is named
    std::optional<Fixed_mark> mark;
    std::string why;
    // Without a mark: a user's file written there, in the folder `named`.
    std::string users = {};
    // What the message names, when not `named`: a marked folder keeps the layers in it from
    // going, and the first of them is named.
    std::string said = {};
  };
  const std::string marked = "(Operation not permitted)";
  const Row rows[] = {
      {"annual/AVRUNOFF", Fixed_mark::immutable, marked},
      {"annual/AVRUNOFF/AVRUNOFF.flt", Fixed_mark::append_only, marked},
      {"annual", Fixed_mark::immutable, marked, "", "annual/AVRUNOFF"},
      {"layers_made.txt", Fixed_mark::append_only, marked},
      {"ybasin.DBF", Fixed_mark::immutable, marked},
      {"errors.txt", Fixed_mark::append_only, marked},
      {"debug.txt", Fixed_mark::immutable, marked},
      {"sim_run/0/mine.txt", std::nullopt, "(a file no run makes there)", "sim_run/0/mine.txt"},
      {"sim_run/5/sub", std::nullopt, "(a folder no run makes there)", "sim_run/5/sub/deep.txt"},
      // The folder a cell's model makes for its soil profiles is looked into as well.
      {"sim_run/5/soil_profile/mine.txt", std::nullopt, "(a file no run makes there)",
       "sim_run/5/soil_profile/mine.txt"},
      {"sim_run/5/soil_profile/sub", std::nullopt, "(a folder no run makes there)",
       "sim_run/5/soil_profile/sub/deep.txt"},
      {"sim_run/.staging/mine.txt", std::nullopt, "(a file no run makes there)", "sim_run/.staging/mine.txt"},
      {"sim_run/300", std::nullopt, "(a folder of cell 300, which this project does not have)",
       "sim_run/300/out.qwd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.named);
    const std::string path = basin.folder + "/" + row.named;
    if (row.mark && !set_mark(path, *row.mark, true)) {
      std::cout << "[ SKIPPED  ] " << row.named << ": the file system has no such mark\n";
      continue;
    }
    if (!row.users.empty()) tree.write("my project/" + row.users, "the user's");
    const auto before = snapshot(basin.folder);
    const size_t starts_before = started_cells().size();
    const Program_output ran = run_captured({AGRO_WATERSHED_RUN, basin.project}, tree.path(""));
    if (row.mark) set_mark(path, *row.mark, false);
    EXPECT_EQ(ran.exit_status, 1) << ran.out << ran.err;
    EXPECT_NE(ran.err.find("The run was stopped before it wrote anything: "), std::string::npos) << ran.err;
    EXPECT_NE(
        ran.err.find("\n" + basin.folder + "/" + (row.said.empty() ? row.named : row.said) + " " + row.why),
        std::string::npos)
        << ran.err;
    EXPECT_EQ(changed(before, snapshot(basin.folder)), std::vector<std::string>{});
    EXPECT_EQ(started_cells().size(), starts_before);
    if (!row.users.empty()) fs::remove_all(path);
  }
  // Once nothing stands in its way, the project runs again.
  const Program_output again = run_captured({AGRO_WATERSHED_RUN, basin.project}, tree.path(""));
  EXPECT_EQ(again.exit_status, 0) << again.out << again.err;
}

// When no cell was simulated no grid is written, and the closing message says so.
TEST_F(WatershedRun, WhenNoCellWasSimulatedNoGridIsMadeAndTheMessageSaysSo)
{
  Scoped_env no_output{"AGRUN_NO_OUTPUT", "1"};
  const Watershed_run_outcome outcome = run();
  ASSERT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.some_cell_simulated());
  EXPECT_FALSE(fs::exists(basin.folder + "/annual"));
  EXPECT_FALSE(fs::exists(basin.folder + "/harvest"));
  EXPECT_EQ(outcome.message.find("Output grids will be found"), std::string::npos) << outcome.message;
  EXPECT_NE(outcome.message.find("\nNo cell was simulated, so no output grid was made.\n"), std::string::npos)
      << outcome.message;
  EXPECT_EQ(outcome.exit_status(), 1);
}

// A report that does `at` when the run says a line beginning with `line`: the run waits there,
// as it would at a slow step.
struct Pausing_report : Recording_watershed_report {
  std::string line;
  std::function<void()> at;
  void status_line(std::string_view said) override
  {
    Recording_watershed_report::status_line(said);
    if (at && said.rfind(line, 0) == 0) std::exchange(at, nullptr)();
  }
};

// A second run of the project started while the first makes its output grids is refused and
// changes nothing: the first holds the project folder until its last grid and the list of
// layers made are written, and ends with whole results.
TEST_F(WatershedRun, ASecondRunWhileTheFirstMakesItsGridsIsRefused)
{
  Pausing_report first;
  Program_output second;
  first.line = "Generating output maps:";
  first.at = [&] { second = run_captured({AGRO_WATERSHED_RUN, basin.project}, tree.path("")); };
  const Watershed_run_outcome outcome = run_watershed_model(basin.project, first, first, pump, prompter);
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.exit_status, 1) << second.out << second.err;
  EXPECT_NE((second.out + second.err).find("another run is using " + basin.folder), std::string::npos)
      << second.out << second.err;
  EXPECT_EQ(started_cells().size(), 14u);
  EXPECT_EQ(outcome.exit_status(), 0) << outcome.message;
  EXPECT_EQ(read("sim_run/results.txt"), golden("results.txt"));
  EXPECT_TRUE(load_ArcView_grid(basin.folder + "/annual/" + tree.names("my project/annual").at(0)));
}

// A run killed while it writes a grid leaves no grid that is not whole under a layer's name,
// listed or not: each is written under a hidden name and takes its place once whole. The
// kill comes from the file size limit (without the program's own handling of it), set in a
// child of the test's once the first layer is made, while the next one is written; the next
// run removes what the killed one left and makes every layer.
TEST_F(WatershedRun, ARunKilledWhileItWritesItsGridsLeavesNoGridThatIsNotWhole)
{
  const Other_user_run killed =
      run_in_child([] { return true; },
                   [&] {
                     Pausing_report report;
                     report.line = "database field:";
                     report.at = [] {
                       const rlimit no_core{0, 0};
                       ::setrlimit(RLIMIT_CORE, &no_core);
                       std::signal(SIGXFSZ, SIG_DFL);
                       const rlimit limit{100, RLIM_INFINITY};
                       ::setrlimit(RLIMIT_FSIZE, &limit);
                     };
                     run_watershed_model(basin.project, report, report, pump, prompter);
                     return std::string("not killed");
                   });
  ASSERT_FALSE(killed.ran) << killed.text;
  EXPECT_EQ(read("sim_run/results.txt"), golden("results.txt"));
  // Every layer under its own name is whole: a grid of 4 x 4 floats.
  const std::string list = read("layers_made.txt");
  size_t layers = 0;
  for (const char* folder : {"annual", "harvest"})
    for (const std::string& layer : tree.names("my project/" + std::string(folder))) {
      if (layer.front() == '.') continue;
      SCOPED_TRACE(std::string(folder) + "/" + layer);
      ++layers;
      EXPECT_TRUE(load_ArcView_grid(basin.folder + "/" + folder + "/" + layer));
      std::error_code error;
      EXPECT_EQ(fs::file_size(basin.folder + "/" + folder + "/" + layer + "/" + layer + ".flt", error), 64u);
      EXPECT_NE(list.find(std::string(folder) + "/" + layer + "/\r\n"), std::string::npos) << list;
    }
  EXPECT_EQ(layers, 1u);
  const Watershed_run_outcome again = run();
  EXPECT_EQ(again.exit_status(), 0) << again.message;
  for (const char* folder : {"annual", "harvest"})
    for (const std::string& layer : tree.names("my project/" + std::string(folder))) {
      EXPECT_NE(layer.front(), '.') << layer;
      EXPECT_TRUE(load_ArcView_grid(basin.folder + "/" + folder + "/" + layer)) << layer;
    }
  EXPECT_EQ(read("layers_made.txt").find("/."), std::string::npos) << read("layers_made.txt");
}

// A grid is on disk before its folder takes the layer's name, and that name is on disk before
// the list names the layer, so that a crash of the machine, as a kill, leaves no layer at its
// own name that is not whole.
TEST_F(WatershedRun, AGridIsOnDiskBeforeItTakesItsNameAndBeforeTheListNamesIt)
{
  using platform::Durability_step;
  Durability_trace trace;
  const Watershed_run_outcome outcome = run();
  ASSERT_EQ(outcome.exit_status(), 0) << outcome.message;
  std::error_code error;
  const std::string annual = fs::weakly_canonical(basin.folder + "/annual", error).string();
  const std::string list = fs::weakly_canonical(basin.folder + "/layers_made.txt", error).string();
  const std::string making = annual + "/.AVSSCCRLTS.making";
  // The place of the first step of its kind on `path` (and `target`) after `after`; -1 when
  // there is none.
  auto step = [&](Durability_step kind, const std::string& path, const std::string& target, long after = -1) {
    for (size_t i = static_cast<size_t>(after + 1); i < trace.steps.size(); ++i) {
      const Durability_trace::Step& s = trace.steps[i];
      if (s.step == kind && (path.empty() || s.path == path) && s.target == target)
        return static_cast<long>(i);
    }
    return -1L;
  };
  const long cells = step(Durability_step::flush_file, making + "/.AVSSCCRLTS.making.flt", "");
  const long header = step(Durability_step::flush_file, making + "/.AVSSCCRLTS.making.hdr", "");
  const long inner = step(Durability_step::flush_folder, making, "", std::max(cells, header));
  const long placed = step(Durability_step::rename, making, annual + "/AVSSCCRLTS", inner);
  const long outer = step(Durability_step::flush_folder, annual, "", placed);
  const long listed = step(Durability_step::rename, "", list, outer);
  EXPECT_GE(cells, 0);
  EXPECT_GE(header, 0);
  EXPECT_GE(inner, 0);
  EXPECT_GE(placed, 0);
  EXPECT_GE(outer, 0);
  EXPECT_GE(listed, 0);
}

// On a re-run the earlier run's layers go at its start: each layer's folder leaves its name
// in one rename, whole, to a hidden name that the list of layers made names already, and
// that is on disk before anything in it is removed and before the balance is written. A
// re-run killed between its balance and its grids leaves the balance with no earlier grid
// standing or listed beside it.
TEST_F(WatershedRun, AnEarlierLayerLeavesItsNameWholeBeforeItIsEmptiedAndBeforeTheBalance)
{
  using platform::Durability_step;
  ASSERT_EQ(run().exit_status(), 0);
  std::vector<std::string> layers;  // "annual/AVSSCCRLTS"
  for (const char* folder : {"annual", "harvest"})
    for (const std::string& layer : tree.names("my project/" + std::string(folder)))
      layers.push_back(std::string(folder) + "/" + layer);
  ASSERT_FALSE(layers.empty());
  auto canonical = [](const std::string& path) {
    std::error_code error;
    return fs::weakly_canonical(path, error).string();
  };
  std::map<std::string, std::string> seen_moved;  // layer: what its hidden place held as it moved
  Durability_trace trace;
  trace.on_step = [&](const Durability_trace::Step& step) {
    if (step.step != Durability_step::rename) return;
    for (const std::string& layer : layers) {
      if (step.path != canonical(basin.folder + "/" + layer)) continue;
      const fs::path place(layer);
      const std::string name = place.filename().string();
      const std::string hidden = place.parent_path().string() + "/." + name + ".making";
      std::error_code error;
      const std::string list = read("layers_made.txt");
      seen_moved[layer] =
          (step.target == canonical(basin.folder + "/" + hidden) ? "to " + hidden : "to " + step.target) +
          ", cells " + std::to_string(fs::file_size(step.target + "/" + name + ".flt", error)) + " bytes" +
          (fs::is_regular_file(step.target + "/" + name + ".hdr") ? ", header" : ", no header") +
          (list.find(hidden + "/" + name + ".flt\r\n") != std::string::npos ? ", listed" : ", not listed");
    }
  };
  const Watershed_run_outcome again = run();
  ASSERT_EQ(again.exit_status(), 0) << again.message;
  // The place of the first step of its kind on `path` (and `target`); -1 when there is none.
  auto step = [&](Durability_step kind, const std::string& path, const std::string& target) {
    for (size_t i = 0; i < trace.steps.size(); ++i)
      if (trace.steps[i].step == kind && trace.steps[i].path == path && trace.steps[i].target == target)
        return static_cast<long>(i);
    return -1L;
  };
  long balance = -1;
  for (size_t i = 0; i < trace.steps.size() && balance < 0; ++i)
    if (trace.steps[i].step == Durability_step::rename &&
        trace.steps[i].target == canonical(basin.folder + "/sim_run/results.txt"))
      balance = static_cast<long>(i);
  ASSERT_GE(balance, 0);
  for (const std::string& layer : layers) {
    SCOPED_TRACE(layer);
    const fs::path place(layer);
    const std::string name = place.filename().string();
    const std::string hidden = place.parent_path().string() + "/." + name + ".making";
    EXPECT_EQ(seen_moved[layer], "to " + hidden + ", cells 64 bytes, header, listed");
    const long moved = step(Durability_step::rename, canonical(basin.folder + "/" + layer),
                            canonical(basin.folder + "/" + hidden));
    EXPECT_GE(moved, 0);
    EXPECT_LT(moved, balance);
    long flushed = -1;
    for (long i = moved + 1; i < balance && flushed < 0; ++i)
      if (trace.steps[static_cast<size_t>(i)].step == Durability_step::flush_folder &&
          trace.steps[static_cast<size_t>(i)].path ==
              canonical(basin.folder + "/" + place.parent_path().string()))
        flushed = i;
    EXPECT_GT(flushed, moved);
  }

  const Other_user_run killed =
      run_in_child([] { return true; },
                   [&] {
                     Pausing_report report;
                     report.line = "Generating output maps:";
                     report.at = [] { ::raise(SIGKILL); };
                     run_watershed_model(basin.project, report, report, pump, prompter);
                     return std::string("not killed");
                   });
  ASSERT_FALSE(killed.ran) << killed.text;
  EXPECT_EQ(read("sim_run/results.txt"), golden("results.txt"));
  const std::string list = read("layers_made.txt");
  for (const std::string& layer : layers) {
    EXPECT_FALSE(fs::exists(basin.folder + "/" + layer)) << layer;
    EXPECT_EQ(list.find(layer + "/"), std::string::npos) << list;
  }
}

// A run killed while its cells run, or while it writes a file of its own, leaves none of its
// temporary files behind for good: once the project has run whole, no ".<name>.tmp..." file
// stands in the project folder, in "sim_run", in "channel" or in a cell's folder.
TEST_F(WatershedRun, NoTemporaryFileOfARunKilledDuringItsCellsStaysAfterAWholeRun)
{
  // Cell 5's model ends the run that started it, as a user's kill would.
  tree.write("bin/agrun_killing",
             "#!/bin/sh\ncase \"$1\" in 5.SIM|*/5.SIM) kill -KILL $PPID; exit 1;; esac\nexec \"" +
                 std::string(AGRO_TEST_BIN) + "/agrun_standin\" \"$@\"\n");
  fs::permissions(tree.path("bin/agrun_killing"), fs::perms::owner_exec, fs::perm_options::add);
  set_model(tree.path("bin/agrun_killing"));
  const Program_output killed = run_captured({AGRO_WATERSHED_RUN, basin.project}, tree.path(""));
  ASSERT_TRUE(killed.started);
  EXPECT_EQ(killed.exit_status, -1) << killed.out << killed.err;
  ASSERT_TRUE(fs::is_directory(basin.folder + "/sim_run/1"));
  // A cell's folder goes whole with the temporary files of its models and of the run, left
  // by either kind of writer: one that names its temporary by its process, and one that
  // names it by the file it replaces.
  tree.write("my project/sim_run/3/.out.qwd.tmp4242_7", "a dead model's");
  tree.write("my project/sim_run/3/.in.qwd.tmp987654", "a dead run's");
  // A run killed while it wrote its log, whose "errors.txt" the user has removed since: no
  // later save of the log finds the file that temporary was to replace.
  std::error_code error;
  fs::remove(basin.folder + "/errors.txt", error);
  tree.write("my project/.errors.txt.tmp987655", "a dead run's log");

  set_model(std::string(AGRO_TEST_BIN) + "/agrun_standin");
  const Program_output whole = run_captured({AGRO_WATERSHED_RUN, basin.project}, tree.path(""));
  ASSERT_EQ(whole.exit_status, 0) << whole.out << whole.err;
  std::vector<std::string> folders = {"", "sim_run", "channel"};
  for (const std::string& cell : tree.names("my project/sim_run"))
    if (fs::is_directory(basin.folder + "/sim_run/" + cell) && cell.front() != '.')
      folders.push_back("sim_run/" + cell);
  std::vector<std::string> temporaries;
  for (const std::string& folder : folders)
    for (const std::string& name : tree.names("my project/" + folder))
      if (name.front() == '.' && name.find(".tmp") != std::string::npos)
        temporaries.push_back((folder.empty() ? "" : folder + "/") + name);
  EXPECT_EQ(temporaries, std::vector<std::string>{});
}

// A run reads and writes through the project folder it holds: the project folder renamed
// while the cells run and another copy of the project linked at its path (by cell 7's
// model) gives no cell the other copy's template simulation or weather, and gets nothing of
// the run written in it. The run ends with 1, and its closing message says where the
// results are now.
TEST_F(WatershedRun, AProjectFolderSwappedWhileTheCellsRunGivesThemNothingOfTheOtherCopy)
{
  // The other copy: a template of ten days (so that its cells would make ten times the
  // runoff) and a location of its own.
  fs::copy(basin.folder, tree.path("other"), fs::copy_options::recursive);
  Simulation_parameters simulation;
  WREN::VV_file template_file(tree.path("other/template.SIM"));
  ASSERT_TRUE(template_file.get(simulation));
  simulation.ending_date.set(1995, 10);
  ASSERT_TRUE(template_file.set(simulation));
  tree.write("other/weather/base.loc", "[location]\r\n; the other copy's\r\n");
  const auto other_before = snapshot(tree.path("other"));
  // Each cell's model logs the location its simulation names, as it reads it.
  tree.write("bin/agrun_swapping",
             "#!/bin/sh\nlocation=$(sed -n 's/^location_filename=//p' \"$1\" | tr -d '\\r')\ncat "
             "\"$location\" >> \"" +
                 tree.path("locations.log") + "\" || exit 1\n\"" + std::string(AGRO_TEST_BIN) +
                 "/agrun_standin\" \"$@\" || exit $?\ncase \"$1\" in 7.SIM|*/7.SIM) mv \"" + basin.folder +
                 "\" \"" + tree.path("moved") + "\" && ln -s \"" + tree.path("other") + "\" \"" +
                 basin.folder + "\";; esac\n");
  fs::permissions(tree.path("bin/agrun_swapping"), fs::perms::owner_exec, fs::perm_options::add);
  set_model(tree.path("bin/agrun_swapping"));

  const Watershed_run_outcome outcome = run();
  ASSERT_TRUE(fs::is_symlink(basin.folder));
  EXPECT_EQ(changed(other_before, snapshot(tree.path("other"))), std::vector<std::string>{});
  const std::string locations = tree.read("locations.log");
  EXPECT_EQ(locations.find("the other copy's"), std::string::npos) << locations;
  EXPECT_NE(locations.find("[location]"), std::string::npos) << locations;
  EXPECT_EQ(started_cells().size(), 14u);
  // Each cell's simulation names the project's files from "sim_run", where its model starts:
  // they are the held folder's while the run lasts and the project's own after it.
  const std::string cell_simulation = tree.read("moved/sim_run/7.SIM");
  EXPECT_NE(cell_simulation.find("\nlocation_filename=../weather/base.loc\r\n"), std::string::npos)
      << cell_simulation;
  EXPECT_EQ(cell_simulation.find("/proc/"), std::string::npos) << cell_simulation;
  EXPECT_EQ(tree.read("moved/sim_run/results.txt"), golden("results.txt"));
  for (const char* made : {"hbasin.DBF", "ybasin.DBF", "errors.txt", "layers_made.txt"})
    EXPECT_TRUE(fs::is_regular_file(tree.path("moved/") + made)) << made;
  ASSERT_TRUE(fs::is_directory(tree.path("moved/annual")));
  EXPECT_FALSE(tree.names("moved/annual").empty());
  EXPECT_EQ(outcome.exit_status(), 1) << outcome.message;
  EXPECT_NE(outcome.message.find("The water balance is in " + tree.path("moved") + "/sim_run/results.txt."),
            std::string::npos)
      << outcome.message;
  EXPECT_NE(outcome.message.find(basin.folder +
                                 " (moved or replaced while the run wrote in it: what the run "
                                 "wrote is in " +
                                 tree.path("moved") + ")"),
            std::string::npos)
      << outcome.message;
}

// The project folder moved and a copy put at its path after the project was read, before
// the run takes hold of the folder: the cells read are the first copy's, so the run is
// refused before it writes anything in either.
TEST_F(WatershedRun, AProjectFolderReplacedAfterItWasReadIsNotRun)
{
  watershed record{WREN::File_name(basin.project)};
  ASSERT_EQ(record.initialize(report), Watershed_initialization::ready);
  const Model_program model =
      find_model_program(record.simulation_model_filename.get(), record.project_folder());
  ASSERT_TRUE(model.found()) << model.problem;
  fs::rename(basin.folder, tree.path("moved"));
  fs::copy(tree.path("moved"), basin.folder, fs::copy_options::recursive);
  const auto moved_before = snapshot(tree.path("moved"));
  const auto copy_before = snapshot(basin.folder);

  const Watershed_run_outcome outcome = record.run(report, report, pump, model.path);
  EXPECT_FALSE(outcome.finished);
  EXPECT_NE(outcome.message.find(basin.folder +
                                 " is no longer the folder its project file and grids were read from"),
            std::string::npos)
      << outcome.message;
  EXPECT_EQ(changed(moved_before, snapshot(tree.path("moved"))), std::vector<std::string>{});
  EXPECT_EQ(changed(copy_before, snapshot(basin.folder)), std::vector<std::string>{});
  EXPECT_TRUE(started_cells().empty());
}

// What a run tells of the project's files, in its error log and its cells' simulations, names
// them as the user knows them, never by the way the run reached the folder it holds.
TEST_F(WatershedRun, TheErrorLogNamesTheProjectsFilesAsTheUserKnowsThem)
{
  Simulation_parameters simulation;
  WREN::VV_file template_file(basin.folder + "/template.SIM");
  ASSERT_TRUE(template_file.get(simulation));
  simulation.soil_filename.set(std::string("missing.sil"));
  ASSERT_TRUE(template_file.set(simulation));

  const Watershed_run_outcome outcome = run();
  EXPECT_EQ(outcome.exit_status(), 1) << outcome.message;
  const std::string log = read("errors.txt");
  EXPECT_NE(log.find(basin.folder + "/missing.sil"), std::string::npos) << log;
  EXPECT_EQ(log.find("/proc/"), std::string::npos) << log;
}

// Another user's file at the name a save of one of the run's files takes just before its
// rename is set aside under a visible name, never removed: the run says so in its status
// lines, for its reports, its error log, its tally tables and its list of layers.
TEST_F(WatershedRun, AFileOfAnotherUserThatASaveOfTheRunSetsAsideIsToldInTheStatusLines)
{
  ASSERT_EQ(run().exit_status(), 0);
  const std::vector<std::string> files = {"debug.txt", "errors.txt", "ybasin.DBF", "layers_made.txt"};
  std::vector<std::string> kept;
  for (const std::string& file : files) {
    const unsigned long long id = tree.inode("my project/" + file);
    ASSERT_NE(id, 0u) << file;
    const std::string planted = "my project/." + file + ".tmp" + std::to_string(id);
    tree.write(planted, "a colleague's\n");
    ASSERT_EQ(::chown(tree.path(planted).c_str(), 4321, 4321), 0) << planted;
    kept.push_back(basin.folder + "/" + file + ".unfinished" + std::to_string(id));
  }
  report.lines.clear();
  ASSERT_EQ(run().exit_status(), 0);
  std::string lines;
  for (const std::string& line : report.lines) lines += line + "\n";
  for (const std::string& path : kept) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Temp_tree::read_file(path), "a colleague's\n");
    EXPECT_TRUE(std::any_of(report.lines.begin(), report.lines.end(), [&](const std::string& line) {
      return line.find("it is kept in " + path) != std::string::npos &&
             line.find("/proc/") == std::string::npos;
    })) << lines;
  }
}

// Where a save keeps another user's file that it set aside is what the user needs to find
// it: the console program prints that status line whole, however long the project folder's
// path makes it.
TEST_F(WatershedRun, TheConsoleProgramPrintsWhereASetAsideFileIsKeptWhole)
{
  ASSERT_EQ(run().exit_status(), 0);
  const std::string deep = "deep/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/my project";
  std::filesystem::create_directories(std::filesystem::path(tree.path(deep)).parent_path());
  std::filesystem::rename(basin.folder, tree.path(deep));
  const unsigned long long id = tree.inode(deep + "/layers_made.txt");
  ASSERT_NE(id, 0u);
  const std::string planted = deep + "/.layers_made.txt.tmp" + std::to_string(id);
  tree.write(planted, "a colleague's\n");
  ASSERT_EQ(::chown(tree.path(planted).c_str(), 4321, 4321), 0);

  const Program_output ran = run_captured({AGRO_WATERSHED_RUN, deep + "/basin.aag"}, tree.path(""));
  ASSERT_TRUE(ran.started);
  EXPECT_EQ(ran.exit_status, 0) << ran.err;
  const std::string kept = tree.path(deep + "/layers_made.txt.unfinished" + std::to_string(id));
  EXPECT_EQ(Temp_tree::read_file(kept), "a colleague's\n");
  EXPECT_NE(ran.out.find("; it is kept in " + kept + "\n"), std::string::npos) << ran.out;
}

// What a run's routing leaves that its user keeps, the channel's, the outlet's and the
// boundary's databases (the boundary's holds the boundary loss of the balance), is written
// without waiting for the disk during the run, then flushed once every cell is routed, each
// with its folder.
TEST_F(WatershedRun, TheDatabasesOfTheRoutedWaterAreFlushedToDiskWithTheirFolders)
{
  Durability_trace trace;
  ASSERT_EQ(run().exit_status(), 0);
  const auto waited = [&](platform::Durability_step step, const std::filesystem::path& path) {
    const std::string whole = std::filesystem::weakly_canonical(path).string();
    return std::any_of(trace.steps.begin(), trace.steps.end(), [&](const Durability_trace::Step& s) {
      return s.step == step && s.waited && s.path == whole;
    });
  };
  for (const char* kept : {"channel/1.qwd", "sim_run/14/outlet.qwd", "sim_run/0/in.qwd"}) {
    SCOPED_TRACE(kept);
    const std::filesystem::path file = basin.folder + "/" + kept;
    EXPECT_TRUE(waited(platform::Durability_step::flush_file, file));
    EXPECT_TRUE(waited(platform::Durability_step::flush_folder, file.parent_path()));
  }
}

// A run waits for the disk only for the files its user keeps, each once when it is whole: the
// cells' run-on, their simulations and the staging folder are the run's scratch, and a
// channel's or the outlet's database is made durable once at the end, not at each receipt.
// So the flushes that wait for the disk are as many in a valley of 21 cells as in the same
// valley scaled to 86.
TEST(WatershedRunDisk, TheFlushesARunWaitsForAreAsManyWhateverItsCells)
{
  Scoped_env runoff{"AGRUN_CELL_RUNOFF_M", "0.001"};
  Scoped_env no_failure{"AGRUN_FAIL_CELL", nullptr};
  platform::ui::Console_launcher launcher;
  gis_test::Ui_with_launcher ui{launcher};
  // The paths of the flushes that waited for the disk in a run of the valley at `scale`.
  auto waited_flushes = [](double scale, int expected_cells) {
    Temp_tree tree;
    const std::string folder = tree.path("valley");
    EXPECT_EQ(valley_test::write_valley(folder, scale, std::string(AGRO_TEST_BIN) + "/agrun_standin"),
              expected_cells);
    // A week of the sample's year is enough water to move, and keeps the runs short.
    std::string simulation = tree.read("valley/template.SIM");
    const size_t end = simulation.find("ending_date=1995365");
    EXPECT_NE(end, std::string::npos) << simulation;
    if (end != std::string::npos)
      tree.write("valley/template.SIM", simulation.replace(end, 19, "ending_date=1995007"));
    Recording_watershed_report report;
    platform::ui::Fake_event_pump pump;
    platform::ui::Fake_prompter prompter;
    Durability_trace trace;
    const Watershed_run_outcome outcome =
        run_watershed_model(folder + "/valley.aag", report, report, pump, prompter);
    EXPECT_EQ(outcome.exit_status(), 0) << outcome.message;
    EXPECT_EQ(outcome.cells_simulated, static_cast<uint32_t>(expected_cells));
    std::vector<std::string> paths;
    for (const Durability_trace::Step& step : trace.steps)
      if (step.waited) paths.push_back(step.path.substr(std::min(step.path.size(), folder.size())));
    return paths;
  };
  const std::vector<std::string> small = waited_flushes(0.3, 21);
  const std::vector<std::string> large = waited_flushes(0.6, 86);
  EXPECT_FALSE(small.empty());
  auto listed = [](const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += path + "\n";
    return text;
  };
  EXPECT_EQ(small.size(), large.size()) << "21 cells:\n" << listed(small) << "86 cells:\n" << listed(large);
}

}  // namespace
