// The hand-made 4 x 4 project of basin_fixture.h run with the runoff model drainwick as
// every cell's model over a year of the sample weather: every cell's own balance closes,
// and so does the watershed's, since drainwick passes on all the water a cell gets.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/c_numbers.h"
#include "platform/os/folder_handle.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/fake_ui.h"
#include "tests/watershed/model/basin_fixture.h"
#include "watershed/source/output_grids.h"
#include "watershed/source/watershed_run.h"
#include "wren/format/spreadsheet.h"

namespace {

// The sample watershed's location, whose weather lies beside it.
const std::string samples = std::string(AGRO_TEST_DATA) + "/../../samples/watershed";

// The watershed's balance may differ from 0 by the rounding of the 32-bit interval values
// the cell databases hold and of the shares between two receivers: a millionth of the
// precipitation per cell is far above that and far below any lost cell's water.
constexpr double balance_tolerance_per_cell_m = 1e-6;

// Counts the listings of one folder by the system's own notices: a listing reads the folder,
// which the system reports as an access of the folder itself. Reads in a row with nothing
// between them are reported once, so a listing in several parts counts once.
class Folder_listings {
 public:
  explicit Folder_listings(const std::string& folder)
      : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        watch(fd < 0 ? -1 : ::inotify_add_watch(fd, folder.c_str(), IN_ACCESS | IN_ONLYDIR))
  {
  }
  ~Folder_listings()
  {
    if (fd >= 0) ::close(fd);
  }
  Folder_listings(const Folder_listings&) = delete;
  Folder_listings& operator=(const Folder_listings&) = delete;
  bool watching() const { return watch >= 0; }
  // The listings since the last call.
  int taken()
  {
    int count = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(fd, events, sizeof events)) > 0;)
      for (ssize_t at = 0; at < got;) {
        inotify_event event;
        std::memcpy(&event, events + at, sizeof event);
        if ((event.mask & IN_ACCESS) && event.len == 0) ++count;
        at += static_cast<ssize_t>(sizeof event + event.len);
      }
    return count;
  }

 private:
  int fd;
  int watch;
};

// Runs each model with its standard output in a file of its own, "<cell>.log" beside the
// simulation, and keeps each cell's exit status and the environment entries it was given,
// and, when a folder's listings are counted, how often the model listed it.
class Logging_launcher : public platform::ui::Console_launcher {
 public:
  std::map<std::string, int> exit_statuses;                            // by simulation file name
  std::map<std::string, std::vector<std::string>> given_environments;  // by simulation file name
  Folder_listings* listings = nullptr;
  std::map<std::string, int> listings_by_model;  // by simulation file name
  platform::Process_result run(const platform::ui::Program& program) override
  {
    // A cell's model starts in the run's held "sim_run", its simulation named relative to it.
    const std::string simulation = program.held_working_folder
                                       ? program.held_working_folder->shown_path_of(program.argv.at(1))
                                       : program.argv.at(1);
    const std::string log = simulation.substr(0, simulation.size() - 4) + ".log";
    const int saved = ::dup(STDOUT_FILENO);
    const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file >= 0) {
      ::dup2(file, STDOUT_FILENO);
      ::close(file);
    }
    // Only the model reads the folder while this waits for it.
    if (listings) listings->taken();
    platform::Process_result result = Console_launcher::run(program);
    if (listings) listings_by_model[simulation] = listings->taken();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    exit_statuses[simulation] = result.exited ? result.exit_status : -1;
    given_environments[simulation] = program.environment;
    return result;
  }
};

class WatershedDrainwick : public ::testing::Test {
 protected:
  Temp_tree tree;
  basin_test::Basin_project basin{tree, AGRO_DRAINWICK};
  Logging_launcher launcher;
  gis_test::Ui_with_launcher ui{launcher};
  Recording_watershed_report report;
  platform::ui::Fake_event_pump pump;
  platform::ui::Fake_prompter prompter;

  void SetUp() override
  {
    // The template runs the whole of 1995 at the sample prairie site.
    Simulation_parameters simulation;
    WREN::VV_file template_file(basin.folder + "/template.SIM");
    ASSERT_TRUE(template_file.get(simulation));
    simulation.ending_date.set(1995, 365);
    simulation.rainfall_intensity = true;
    ASSERT_TRUE(template_file.set(simulation));
    tree.write("my project/weather/base.loc", Temp_tree::read_file(samples + "/prairie.loc"));
    tree.write("my project/weather/prairie1995.DAT", Temp_tree::read_file(samples + "/prairie1995.DAT"));
  }
};

TEST_F(WatershedDrainwick, EveryCellsBalanceAndTheWatershedsBalanceClose)
{
  const Watershed_run_outcome outcome = run_watershed_model(basin.project, report, report, pump, prompter);
  ASSERT_TRUE(outcome.finished) << outcome.message;
  EXPECT_TRUE(outcome.failed_cells.empty()) << testing::PrintToString(report.lines);

  // Every cell's model ran once, was told its files are scratch, and closed its own balance.
  ASSERT_EQ(launcher.exit_statuses.size(), 14u);
  for (const auto& [simulation, status] : launcher.exit_statuses) {
    SCOPED_TRACE(simulation);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(launcher.given_environments[simulation],
              (std::vector<std::string>{"AGRO_OWN_WORKING_FOLDER=1", "AGRO_SCRATCH_OUTPUTS=1"}));
    const std::string log = Temp_tree::read_file(simulation.substr(0, simulation.size() - 4) + ".log");
    EXPECT_NE(log.find("Balance ok."), std::string::npos) << log;
    EXPECT_NE(log.find("100% runoff model completed"), std::string::npos) << log;
  }
  // A year of rain at every cell: the precipitation comes from the cells' own sheets.
  const Watershed_water_balance& balance = outcome.balance;
  EXPECT_TRUE(balance.precipitation_from_output);
  EXPECT_GT(balance.total_precip, 14 * 0.1);
  EXPECT_GT(balance.channel_output, 0.0);
  EXPECT_GT(balance.total_outlet_runoff_m, 0.0);
  EXPECT_GT(balance.total_boundary_pools, 0.0);
  EXPECT_NEAR(balance.balance(), 0.0, 14 * balance_tolerance_per_cell_m)
      << tree.read("my project/sim_run/results.txt");

  // The report says the same to six digits.
  const std::string results = tree.read("my project/sim_run/results.txt");
  const auto at = results.find("Balance=");
  ASSERT_NE(at, std::string::npos) << results;
  EXPECT_NEAR(std::stod(results.substr(at + 8)), 0.0, 14 * balance_tolerance_per_cell_m) << results;
}

// A year of downpours: the outlet gathers more than 1,000,000 mm, which does not fit its map
// field (9 wide) with two decimals. Its runoff reaches its grid with fewer decimals, and the
// run ends as any whole run does.
TEST_F(WatershedDrainwick, AnOutletsRunoffTooWideForTwoDecimalsReachesItsGrid)
{
  // The sample's rain times 300, its other columns and its CR LF lines kept.
  std::istringstream sample(Temp_tree::read_file(samples + "/prairie1995.DAT"));
  std::string wet;
  for (std::string line; std::getline(sample, line);) {
    std::istringstream fields(line);
    std::string day, rain, rest;
    fields >> day >> rain;
    std::getline(fields, rest);
    wet += day + " " + platform::format_c("%.1f", platform::read_double(rain) * 300) + rest + "\n";
  }
  tree.write("my project/weather/prairie1995.DAT", wet);

  const Watershed_run_outcome outcome = run_watershed_model(basin.project, report, report, pump, prompter);
  ASSERT_TRUE(outcome.finished) << outcome.message;
  EXPECT_EQ(outcome.exit_status(), 0) << outcome.message;
  EXPECT_EQ(outcome.map_overflows, 0) << outcome.first_map_overflow;

  // The outlet, cell 14 at (3,3), passes on all the water of the cells above it.
  WREN::Biff_file sheet(tree.path("my project/sim_run/14/annual.xls").c_str());
  std::optional<double> runoff_mm;
  while (sheet.read_next(WREN::Common_spreadsheet_file::data_cell_record) ==
         WREN::Common_spreadsheet_file::data_cell_record)
    if (sheet.get_row() == 11 && sheet.get_col() == 1) runoff_mm = sheet.get_float_value();
  ASSERT_TRUE(runoff_mm);
  ASSERT_GT(*runoff_mm, 1000000.0);
  // The mean runoff, the annual table's first field after the key.
  const std::vector<std::string> fields = gis_test::field_names(basin.folder + "/ybasin.DBF");
  ASSERT_EQ(fields.size(), 3u);
  const auto grid = load_ArcView_grid(basin.folder + "/annual/" + fields[1]);
  ASSERT_TRUE(grid) << outcome.message;
  // One decimal and a float's rounding apart.
  EXPECT_NEAR(grid->get_at(3, 3), *runoff_mm, 0.05 + *runoff_mm * 1e-7);
}

// A cell's model lists none of the run's "sim_run", which holds entries for every cell and
// whatever else stands there: the weather of the year after the simulation, missing beside
// the location, is looked for from the working folder too, and is missing there without a
// listing, so a cell costs the same however many entries the folder holds.
TEST_F(WatershedDrainwick, NoCellsModelListsTheRunsFolder)
{
  for (int note = 0; note < 500; ++note)
    tree.write("my project/sim_run/note" + std::to_string(note) + ".txt", "");
  Folder_listings listings(basin.folder + "/sim_run");
  ASSERT_TRUE(listings.watching());
  (void)tree.names("my project/sim_run");
  ASSERT_GE(listings.taken(), 1) << "a listing is not seen";
  launcher.listings = &listings;

  const Watershed_run_outcome outcome = run_watershed_model(basin.project, report, report, pump, prompter);
  ASSERT_TRUE(outcome.finished) << outcome.message;
  EXPECT_TRUE(outcome.failed_cells.empty()) << testing::PrintToString(report.lines);
  ASSERT_EQ(launcher.listings_by_model.size(), 14u);
  for (const auto& [simulation, count] : launcher.listings_by_model) EXPECT_EQ(count, 0) << simulation;
}

// A copy of the project saved into another folder names the original's files in full, as
// Save As writes them; its cells' models run in the copy's "sim_run" and find the weather
// beside the original's location file all the same.
TEST_F(WatershedDrainwick, ACopyInAnotherFolderRunsOnTheOriginalsFiles)
{
  watershed record{WREN::File_name(basin.project)};
  ASSERT_TRUE(WREN::VV_file(basin.project).get(record));
  for (WREN::File_name* name : std::initializer_list<WREN::File_name*>{
           &record.template_simulation_filename, &record.report_format_filename,
           &record.elevation_grid_filename, &record.watershed_grid_filename, &record.channel_grid_filename,
           &record.aspect_grid_filename})
    name->qualify_in(basin.folder);
  const std::string copy = tree.path("copy/basin.aag");
  tree.write("copy/readme.txt", "a copy of my project\r\n");
  record.set_file_name(WREN::File_name(copy), false);
  ASSERT_TRUE(WREN::VV_file(copy).set(record));

  const Watershed_run_outcome outcome = run_watershed_model(copy, report, report, pump, prompter);
  ASSERT_TRUE(outcome.finished) << outcome.message;
  EXPECT_TRUE(outcome.failed_cells.empty()) << testing::PrintToString(report.lines);
  EXPECT_EQ(outcome.cells_simulated, 14u);
  ASSERT_EQ(launcher.exit_statuses.size(), 14u);
  for (const auto& [simulation, status] : launcher.exit_statuses) {
    EXPECT_EQ(simulation.rfind(tree.path("copy/sim_run/"), 0), 0u) << simulation;
    EXPECT_EQ(status, 0) << Temp_tree::read_file(simulation.substr(0, simulation.size() - 4) + ".log");
  }
}

// A strip of seven cells along the northern border, 200 m high, whose runoff all leaves
// northwards over it, and two cells below its western end: (1,0) at 150 m, whose aspect a
// hair past south sends a share of about 2.7e-7 of its runoff west over the border and the
// rest south, and the outlet (2,0) at 100 m. That share is too small to change any value of
// the boundary's pool, which the strip has filled: a receipt that changes nothing is no
// failure, and the run goes on to its end.
TEST(WatershedDrainwickBorder, AReceiptTooSmallToChangeTheBoundarysPoolDoesNotStopTheRun)
{
  Temp_tree tree;
  for (const char* name : {"template.SIM", "prairie.loc", "prairie.sil", "prairie1995.DAT", "valley.FMT"})
    tree.write("border/" + std::string(name), Temp_tree::read_file(samples + "/" + name));
  tree.write(
      "border/p.aag",
      "[ArcAG]\r\nsimulation_filename=template.SIM\r\nreport_format_filename=valley.FMT\r\n"
      "simulation_model=" +
          std::string(AGRO_DRAINWICK) +
          "\r\n[annual]\r\n80300001=1\r\n85150002=1\r\n[watershed_grids]\r\nelevation=elevation.asc\r\n"
          "watershed=mask.asc\r\naspect=aspect.asc\r\n");
  // A grid of 3 rows by 7 columns.
  auto grid = [](const std::function<const char*(int row, int column)>& value) {
    std::string text =
        "ncols 7\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 30\r\nNODATA_value -9999\r\n";
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 7; ++column) text += std::string(column ? " " : "") + value(row, column);
      text += "\r\n";
    }
    return text;
  };
  tree.write("border/elevation.asc", grid([](int row, int) {
               return row == 0 ? "200" : row == 1 ? "150" : "100";
             }));
  tree.write("border/mask.asc",
             grid([](int row, int column) { return row == 0 || column == 0 ? "1" : "0"; }));
  tree.write("border/aspect.asc", grid([](int row, int) {
               return row == 0 ? "0" : row == 1 ? "180.0000305" : "180";
             }));

  platform::ui::Console_launcher launcher;
  gis_test::Ui_with_launcher ui{launcher};
  Recording_watershed_report report;
  platform::ui::Fake_event_pump pump;
  platform::ui::Fake_prompter prompter;
  const Watershed_run_outcome outcome =
      run_watershed_model(tree.path("border/p.aag"), report, report, pump, prompter);
  ASSERT_TRUE(outcome.finished) << outcome.message;
  EXPECT_EQ(outcome.exit_status(), 0) << outcome.message << "\n" << testing::PrintToString(report.lines);
  EXPECT_EQ(outcome.cells_simulated, 9u);
  EXPECT_TRUE(outcome.routing_failures.empty()) << testing::PrintToString(outcome.routing_failures);
  ASSERT_TRUE(outcome.results_written) << outcome.results_problem;
  const std::string results = tree.read("border/sim_run/results.txt");
  EXPECT_EQ(results, outcome.results_text);
  EXPECT_NE(results.find("Total cell count:9\r\n"), std::string::npos) << results;
  // The strip's water left over the border, the western cells' at the outlet.
  EXPECT_GT(outcome.balance.total_boundary_pools, 0.0);
  EXPECT_GT(outcome.balance.total_outlet_runoff_m, 0.0);
  EXPECT_NEAR(outcome.balance.balance(), 0.0, 9 * balance_tolerance_per_cell_m) << results;
}

}  // namespace
