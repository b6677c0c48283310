// GIS cooperator runs with a launcher that plays the model.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

#include "agrotope/cpp/arcag_coop.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gis_project.h"

namespace {

using gis_test::Project_files;
using gis_test::Sheet_writing_launcher;
using gis_test::table_records;

using gis_test::set_up_project;

// Takes records already read, so one reading of a table can serve several checks. The order of the
// records is kept.
std::vector<int> IDs_of(const std::vector<std::map<std::string, std::string>>& records)
{
  std::vector<int> IDs;
  for (const auto& r : records) IDs.push_back(std::stoi(r.at("CELL_ID")));
  return IDs;
}

// The launcher works inside the test process: it notes each call in model.runs and leaves sheets
// as a model would. Those notes add up over all projects of one test, so expected counts are
// totals. As tree and model are used to build files and ui, they must be declared before them.
class GisRuns : public ::testing::Test {
 protected:
  Temp_tree tree;
  Project_files files{tree};
  Sheet_writing_launcher model;
  gis_test::Ui_with_launcher ui{model};
  Gis_run_options options;
  // The launcher plays the model, but the run finds its program first.
  void SetUp() override
  {
    tree.write("model/agrun", "#!/bin/sh\n");
    // The execute bit is added to the permissions the file already has. With replace, the default
    // option, the owner would lose the right to read it.
    std::filesystem::permissions(tree.path("model/agrun"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    options.model = tree.path("model/agrun");
  }
};

TEST_F(GisRuns, EveryPolygonIsMappedOnceIdenticalPolygonsShareOneRunAndFailuresAreNamed)
{
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  const Gis_run_result result = project.run(options);
  ASSERT_TRUE(result.started) << result.message;

  EXPECT_EQ(model.runs.size(), 3u);  // polygons 1, 3 and 4; 2 shares 1's run
  // The vector must not be empty before its first element is used below. The size check above does
  // not stop the test when it fails, but this one does.
  ASSERT_FALSE(model.runs.empty());
  const auto& argv = model.runs[0].argv;
  ASSERT_EQ(argv.size(), 4u);
  EXPECT_EQ(argv[0], tree.path("model/agrun"));
  EXPECT_EQ(argv[1], files.folder + "/sim_run/1.SIM");
  EXPECT_EQ(argv[2], files.folder + "/project.FMT");
  EXPECT_EQ(argv[3], "NOGRAPH");
  EXPECT_EQ(model.runs[0].working_folder, files.folder);

  // Four records for three runs: polygon 2 gets a record from the sheets of 1, and the failed
  // polygon 5 gets none.
  const auto annual = table_records(files.folder + "/ybasin.DBF");
  EXPECT_EQ(IDs_of(annual), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(gis_test::field_names(files.folder + "/ybasin.DBF").front(), "CELL_ID");
  ASSERT_EQ(annual.size(), 4u);
  // Polygon 2's record is polygon 1's with its own ID.
  auto copy = annual[1];
  copy["CELL_ID"] = "1";
  EXPECT_EQ(copy, annual[0]);
  EXPECT_EQ(annual[2].size(), 3u);  // ID, mean and sum of drainage
  EXPECT_EQ(IDs_of(table_records(files.folder + "/hbasin.DBF")), (std::vector<int>{1, 2, 3, 4}));

  EXPECT_EQ(tree.read("my project/results/equiv.equ"), "1 0 -1\n2 2 1\n3 0 -1\n4 0 -1\n");
  const std::string errors = tree.read("my project/errors.txt");
  EXPECT_NE(errors.find("ID:5 "), std::string::npos) << errors;
  EXPECT_NE(errors.find("nosuch.sil"), std::string::npos) << errors;
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(result.shared, 1);
  // The result has an entry for each row of the coverage, in the order of the table, including
  // polygons that were shared or failed.
  ASSERT_EQ(result.polygons.size(), 5u);
  // Polygon 2 stays at ready_status because no model ran for it, although it is mapped. Code that
  // counts good_status alone would miss shared polygons.
  EXPECT_EQ(result.polygons[1].status, ready_status);
  EXPECT_EQ(result.polygons[0].status, good_status);
  EXPECT_EQ(result.polygons[4].status, error_status);
  // One message counts the failed polygons.
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_NE(ui.prompter.calls()[0].text.find("1 polygon could not be simulated"), std::string::npos);
  // With five polygons, at least five pumps mean that the run lets the user interface handle its
  // events while it works.
  EXPECT_GE(ui.pump.pumps(), 5);

  // The polygon's simulation: the template's relative names made full, the mapped files,
  // the polygon's weather prefix and its initial water.
  Simulation_parameters sim;
  WREN::VV_file file(files.folder + "/sim_run/3.SIM");
  ASSERT_TRUE(file.get(sim));
  EXPECT_EQ(sim.soil_filename, files.folder + "/soils/s2.sil");
  EXPECT_EQ(sim.location_filename, files.folder + "/weather/w1.loc");
  EXPECT_EQ(sim.rotation_filename, files.folder + "/rotations/r1.rot");
  EXPECT_EQ(sim.override_weather_filename, files.folder + "/weather/31995.dat");
  EXPECT_EQ(sim.ID, 3);
  // The expected value is 0.10 + 0.20 x 0.3 = 0.16. The tolerance allows for rounding on the way
  // through the file.
  EXPECT_NEAR(sim.H2O[1], 0.10 + 0.20 * 0.3, 1e-5);
}

TEST_F(GisRuns, ContinuingAPreviousRunRunsNoModelAndClearingRunsAgain)
{
  {
    // The inner block ends the first project before the second is made, so that the second can
    // know the earlier run from its files alone.
    ArcAG_cooperator_simulation project;
    set_up_project(project, files);
    project.run(options);
  }
  ASSERT_EQ(model.runs.size(), 3u);
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  options.clear_previous_run = false;
  const Gis_run_result again = project.run(options);
  EXPECT_EQ(model.runs.size(), 3u);
  // Three polygons had sheets of their own, 1, 3 and 4. Polygon 2 is mapped again through polygon
  // 1.
  EXPECT_EQ(again.reused, 3);
  EXPECT_EQ(IDs_of(table_records(files.folder + "/ybasin.DBF")), (std::vector<int>{1, 2, 3, 4}));

  options.clear_previous_run = true;
  project.run(options);
  // Three runs from the first project and three more after clearing make six. The continued run
  // between them added none.
  EXPECT_EQ(model.runs.size(), 6u);
}

// A project copied from Windows may hold an earlier run's sheets under names in other
// letter cases, for either model: a continued run takes them for the sheets they are, runs
// no model for their polygons and maps them as before, and the averages read them.
TEST_F(GisRuns, AnEarlierRunsSheetsInOtherLetterCasesAreReusedMappedAndAveraged)
{
  {
    ArcAG_cooperator_simulation first;
    set_up_project(first, files);
    first.run(options);
  }
  ASSERT_EQ(model.runs.size(), 3u);
  // Both maps of the normal run are kept as the standard. Each row below must reproduce them
  // record by record from the renamed sheets.
  const auto annual_map = table_records(files.folder + "/ybasin.DBF");
  const auto harvest_map = table_records(files.folder + "/hbasin.DBF");
  struct Row {
    bool older;
    const char* folder;  // "sim_run" as the copy spells it, or the older model's "results"
    const char* annual;  // the sheets' names, "#" the polygon's ID
    const char* harvest;
  };
  const Row rows[] = {
      {false, "sim_run", "#/ANNUAL.XLS", "#/HARVEST.XLS"},
      {false, "SIM_RUN", "#/annual.xls", "#/harvest.xls"},
      {false, "Sim_Run", "#/Annual.xls", "#/Harvest.Xls"},
      {true, "results", "#.XLY", "#.XLH"},
      {true, "results", "#.xly", "#.xlH"},
      {true, "results", "#.Xly", "#.xLh"},
  };
  // Puts the ID in place of the first "#", so that "#/ANNUAL.XLS" with 3 becomes "3/ANNUAL.XLS". A
  // pattern without "#" would make replace throw.
  const auto named = [](const char* pattern, int ID) {
    std::string name = pattern;
    name.replace(name.find('#'), 1, std::to_string(ID));
    return name;
  };
  const std::string sheets = tree.path("sheets");
  // The sheets are moved out of the project, so that each row starts from the same set and no
  // sim_run folder is left for a run to find.
  std::filesystem::rename(files.folder + "/sim_run", sheets);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.folder) + "/" + row.annual);
    // Sheets left by the row before would be found under their old spelling and hide a failure of
    // the present one. Removing a folder that does not exist does nothing.
    for (const char* earlier : {"sim_run", "SIM_RUN", "Sim_Run", "results"})
      std::filesystem::remove_all(files.folder + "/" + earlier);
    // Polygons 1, 3 and 4 are the ones with sheets. Copying for 2 or 5 would fail, as they have no
    // source folder.
    for (int ID : {1, 3, 4}) {
      const std::string from = sheets + "/" + std::to_string(ID) + "/";
      const std::string to = files.folder + "/" + row.folder + "/";
      // The parent is the polygon's own folder for the pattern "#/ANNUAL.XLS" but results itself
      // for "#.XLY", so taking it from the full name serves both layouts.
      std::filesystem::create_directories(std::filesystem::path(to + named(row.annual, ID)).parent_path());
      std::filesystem::copy_file(from + "annual.xls", to + named(row.annual, ID));
      std::filesystem::copy_file(from + "harvest.xls", to + named(row.harvest, ID));
    }

    ArcAG_cooperator_simulation project;
    set_up_project(project, files);
    options.clear_previous_run = false;
    options.older_model = row.older;
    const Gis_run_result again = project.run(options);
    // The three runs are those of the first project. Any more would mean that a spelling was not
    // recognised and the model was called again.
    EXPECT_EQ(model.runs.size(), 3u);
    EXPECT_EQ(again.reused, 3);
    EXPECT_EQ(table_records(files.folder + "/ybasin.DBF"), annual_map);
    EXPECT_EQ(table_records(files.folder + "/hbasin.DBF"), harvest_map);
    const Average_years_result averages = project.vesterby_analysis(row.older);
    EXPECT_TRUE(averages.written) << averages.message;
    EXPECT_EQ(averages.polygons, 3);  // 1, 2 with 1's sheets, and 3; 4 has no area
  }
}

// Steepness values closer than 0.0001 count as equal, which need not hold from one polygon
// to the next: a polygon equal to two before it shares the run of the first of them, not
// that of the nearer one.
TEST_F(GisRuns, APolygonEqualToTwoBeforeItSharesTheFirstOnesRun)
{
  std::vector<gis_test::Polygon_row> rows;
  // The slope of 3 differs from that of 1 by 0.00007 and from that of 2 by 0.00008, both below
  // 0.0001, while 1 and 2 differ by 0.00015. So 1 and 2 each need a run, and 3 could share either.
  // The other columns are the same for all three, which leaves the slope to decide.
  for (auto [ID, slope] : {std::pair{1, 10.00015}, {2, 10.0}, {3, 10.00008}})
    rows.push_back({ID, 10, "s1", "w1", "r1", slope, 0.5, 40, "ID001", 1});
  gis_test::write_coverage(files.folder + "/basin.dbf", rows);
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  const Gis_run_result result = project.run(options);
  EXPECT_EQ(model.runs.size(), 2u);
  EXPECT_EQ(result.shared, 1);
  // The last number of polygon 3's line is 1, the first match in table order, and not 2, the row
  // just before it.
  EXPECT_EQ(tree.read("my project/results/equiv.equ"), "1 0 -1\n2 0 -1\n3 3 1\n");
}

TEST_F(GisRuns, FirstAndLastPolygonSkipTheOthers)
{
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  project.first_polygon = 2;
  project.last_polygon = 3;
  const Gis_run_result result = project.run(options);
  ASSERT_EQ(result.polygons.size(), 5u);
  // Skipped polygons keep their place in the result, with different statuses for those below the
  // first polygon and those above the last.
  EXPECT_EQ(result.polygons[0].status, warning_low_status);
  EXPECT_EQ(result.polygons[3].status, warning_high_status);
  EXPECT_EQ(result.polygons[4].status, warning_high_status);
  EXPECT_EQ(IDs_of(table_records(files.folder + "/ybasin.DBF")), (std::vector<int>{2, 3}));
  // Polygon 2 needs a run of its own here. Polygon 1, whose run it would share, is outside the
  // range and has no results.
  EXPECT_EQ(model.runs.size(), 2u);
}

TEST_F(GisRuns, GridCoordinatesNameThePolygon)
{
  gis_test::write_coverage(files.folder + "/basin.dbf", {gis_test::coverage_rows[0]}, true);
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  project.run(options);
  EXPECT_EQ(IDs_of(table_records(files.folder + "/ybasin.DBF")), (std::vector<int>{1234}));
  ASSERT_EQ(model.runs.size(), 1u);
  // The simulation file takes its name from the grid ID too, so map, files and model arguments
  // agree on one number.
  EXPECT_EQ(model.runs[0].argv[1], files.folder + "/sim_run/1234.SIM");
}

TEST_F(GisRuns, AFailingModelNamesThePolygonAndLeavesNoRecordOfZeros)
{
  model.fail_IDs = {3};
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  const Gis_run_result result = project.run(options);
  EXPECT_EQ(IDs_of(table_records(files.folder + "/ybasin.DBF")), (std::vector<int>{1, 2, 4}));
  const std::string errors = tree.read("my project/errors.txt");
  // Both the exit status and the launcher's own words must reach the error log, behind the ID of
  // the polygon.
  EXPECT_NE(errors.find("ID:3 the model ended with status 3 (stand-in failure)"), std::string::npos)
      << errors;
  // The two are polygon 3, refused by the model, and polygon 5, whose soil file is missing.
  EXPECT_EQ(result.failed, 2);
  // Polygons 3 and 5 have no line at all. The table holds polygons with usable results, either
  // their own or shared ones.
  EXPECT_EQ(tree.read("my project/results/equiv.equ"), "1 0 -1\n2 2 1\n4 0 -1\n");
  EXPECT_NE(result.message.find("2 polygons could not be simulated"), std::string::npos);
}

TEST_F(GisRuns, AModelThatCannotStartFailsEveryPolygon)
{
  platform::ui::Fake_launcher missing;
  // One refusal for each polygon of the coverage is enough, however many of them get as far as the
  // launcher.
  for (int k = 0; k < 5; ++k) missing.fail_to_start("no such program");
  // Made after the fixture's ui, this one has the run use the launcher that refuses to start.
  gis_test::Ui_with_launcher other(missing);
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  const Gis_run_result result = project.run(options);
  EXPECT_EQ(result.failed, 5);  // 1, 3, 4, the missing soil, and 2, which shares 1's failure
  EXPECT_TRUE(table_records(files.folder + "/ybasin.DBF").empty());
}

TEST_F(GisRuns, AMissingAttributeTableStopsWithAMessageAndCreatesNothing)
{
  std::filesystem::remove(files.folder + "/basin.dbf");
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  const Gis_run_result result = project.run(options);
  EXPECT_FALSE(result.started);
  // Exactly one message may appear, and the test stops here without it because the next check
  // reads the first entry.
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_NE(ui.prompter.calls()[0].text.find("basin.DBF: the polygon attribute table cannot be found"),
            std::string::npos)
      << ui.prompter.calls()[0].text;
  for (const char* made : {"results", "sim_run", "errors.txt", "ybasin.DBF", "hbasin.DBF"})
    EXPECT_FALSE(std::filesystem::exists(files.folder + "/" + made)) << made;
}

// A table the reader refuses is named with the reader's reason before any polygon runs:
// no map, no log, and what an earlier run left (its "sim_run") and the table stay as they
// were.
TEST_F(GisRuns, ADamagedAttributeTableIsRefusedWithTheReadersReasonBeforeAnything)
{
  const std::string table = files.folder + "/basin.dbf";
  const std::string whole = tree.read("my project/basin.dbf");
  std::string random(2000, '\0');
  // The fixed seed gives the same bytes each time, so a failure can be repeated. The standard
  // defines this generator's sequence exactly.
  std::mt19937 generator(50);
  for (char& c : random) c = static_cast<char>(generator());
  std::string more_records = whole;
  // The table has five records. Setting the lowest byte of the count to 9 promises four more than
  // the file holds, with the rest of the bytes intact.
  more_records[4] = 9;  // the header's record count, little-endian
  const struct {
    const char* name;
    std::string bytes;
  } damages[] = {
      {"a record count beyond the file", more_records},
      {"cut short", whole.substr(0, 100)},
      {"random bytes", random},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    tree.write("my project/basin.dbf", damage.bytes);
    // Written anew on each pass, this sheet stands for earlier results. A refused run must not
    // clear them, even though the options leave clearing at its default.
    tree.write("my project/sim_run/1/annual.xls", "left by an earlier run");
    // The reader is asked directly for its reason, and the project's messages are compared with
    // that. The test therefore keeps working when the reader's wording changes.
    WREN::dBase_file reader{WREN::File_name(table), false};
    ASSERT_FALSE(reader.initialize());
    const std::string reason = reader.get_error();
    // With position 0, rfind can match at the very start alone, so the reason has to begin with
    // the table's path.
    ASSERT_EQ(reason.rfind(table + ": ", 0), 0u) << reason;

    // A new prompter for each kind of damage keeps the count of messages to this pass.
    gis_test::Ui_with_launcher said(model);
    ArcAG_cooperator_simulation project;
    set_up_project(project, files);
    const Gis_run_result result = project.run(options);
    EXPECT_FALSE(result.started);
    ASSERT_EQ(said.prompter.calls().size(), 1u);
    EXPECT_EQ(said.prompter.calls()[0].icon, platform::ui::Icon::error);
    EXPECT_NE(said.prompter.calls()[0].text.find(reason), std::string::npos) << said.prompter.calls()[0].text;
    EXPECT_TRUE(model.runs.empty());
    // The water holding capacities refuse it the same way.
    std::string problem;
    EXPECT_FALSE(project.compute_relevent_soil_WHC(&problem));
    EXPECT_NE(problem.find(reason), std::string::npos) << problem;
    for (const char* made : {"ybasin.DBF", "hbasin.DBF", "errors.txt", "results", "notes.xls"})
      EXPECT_FALSE(std::filesystem::exists(files.folder + "/" + made)) << made;
    EXPECT_EQ(tree.read("my project/sim_run/1/annual.xls"), "left by an earlier run");
    EXPECT_EQ(tree.read("my project/basin.dbf"), damage.bytes);
  }
}

TEST_F(GisRuns, AStoppedRunEndsBeforeTheNextPolygon)
{
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  bool go_on = false;
  // The options hold a pointer, so the flag has to outlive the run. As it is false from the start,
  // the run stops before the first polygon and the list of polygons stays empty.
  options.continue_run = &go_on;
  const Gis_run_result result = project.run(options);
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(result.polygons.empty());
  EXPECT_TRUE(model.runs.empty());
}

TEST_F(GisRuns, BadLinesOfTheEquivalenceLogAreIgnored)
{
  // One line is usable, that of polygon 2. The others have an ID that is too large or negative, no
  // numbers at all, or, for polygon 3, a shared polygon of 40000 that is out of range.
  tree.write("my project/results/equiv.equ", "99999 0 -1\n2 0 -1\nnonsense\n-4 1 1\n3 1 40000\n");
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  std::string problem;
  ASSERT_TRUE(project.setup_common_analysis_structures(true, &problem)) << problem;
  // -1 marks a polygon with its own run and -2 one with no entry. The line of polygon 3 is thus
  // dropped whole, and the highest record of 2 shows that 99999 left no trace.
  EXPECT_EQ(project.equivalences().get(2), -1);
  EXPECT_EQ(project.equivalences().get(3), -2);
  EXPECT_EQ(project.equivalences().highest_record(), 2);
}

TEST_F(GisRuns, MultiYearAveragesFollowARun)
{
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  project.run(options);
  const Average_years_result averages = project.vesterby_analysis(false);
  EXPECT_TRUE(averages.written) << averages.message;
  // Areas 10 (ID 1), 30 (2 sharing 1), 20 (ID 3): drainage (10*100 + 30*100 + 20*300) / 60.
  WREN::Biff_file sheet((files.folder + "/results/avg_yly.xls").c_str());
  // No average can be negative here, so -1 remains, and the check fails, if the sheet has no such
  // cell.
  double drainage = -1;
  while (sheet.read_next(WREN::Common_spreadsheet_file::data_cell_record) ==
         WREN::Common_spreadsheet_file::data_cell_record)
    if (sheet.get_row() == 2 && sheet.get_col() == 1) drainage = sheet.get_float_value();
  // The sum is 1000 + 3000 + 6000 = 10000 over an area of 60, about 166.667. Polygon 2 carries
  // weight with its own area, though its sheets are those of 1.
  EXPECT_NEAR(drainage, 10000.0 / 60.0, 1e-3);
}

// Each table of a run and of its analyses, kept from its file by a folder at its name or by a
// file size limit while it is written: the message names the table and gives the system's
// reason.
TEST_F(GisRuns, ATableThatCannotBeWrittenSaysWhy)
{
  enum class Writer { run, soil_capacities, averages };
  // The runs come last: one refused at its start leaves no equivalence table to average.
  const struct {
    Writer writer;
    const char* table;
    bool folder_at_name;  // otherwise a file size limit
    int error;
    const char* says;
  } cases[] = {
      {Writer::soil_capacities, "notes.xls", true, EISDIR, "cannot be written"},
      {Writer::soil_capacities, "notes.xls", false, EFBIG, "cannot be written"},
      {Writer::averages, "results/avg_yly.xls", true, EISDIR, "cannot be written"},
      {Writer::averages, "results/avg_hrvA.xls", false, EFBIG, "cannot be written"},
      {Writer::run, "ybasin.DBF", true, EISDIR, "cannot be created"},
      {Writer::run, "results/equiv.equ", true, EISDIR, "cannot be written"},
  };
  // One project serves all cases. This complete run gives the averages their sheets and
  // equivalence table, so it must succeed before any table is blocked.
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  ASSERT_TRUE(project.run(options).started);
  for (const auto& c : cases) {
    const std::string table = files.folder + "/" + c.table;
    SCOPED_TRACE(table + (c.folder_at_name ? " (a folder)" : " (a size limit)"));
    // The table from the run or from an earlier case has to go first, or no folder could take its
    // name. A name that does not exist is no error.
    std::filesystem::remove(table);
    if (c.folder_at_name) {
      ASSERT_TRUE(std::filesystem::create_directory(table));
    }
    std::string message;
    {
      // The limit lives in this inner block, so it has ended before the messages are checked. It
      // is optional because the folder cases must run without one.
      std::optional<File_size_limit> limit;
      if (!c.folder_at_name) {
        // A limit of 64 bytes is less than these sheets need, so the file can be opened but not
        // completed. That gives EFBIG, where a folder at the name gives EISDIR.
        limit.emplace(64);
        ASSERT_TRUE(limit->active);
      }
      switch (c.writer) {
        case Writer::run:
          message = project.run(options).message;
          break;
        case Writer::soil_capacities:
          EXPECT_FALSE(project.compute_relevent_soil_WHC(&message));
          break;
        case Writer::averages: {
          const Average_years_result averages = project.vesterby_analysis(false);
          EXPECT_FALSE(averages.written);
          message = averages.message;
        } break;
      }
    }
    // The message has three parts in a fixed order: the full path, what could not be done, and
    // then the reason of the system.
    EXPECT_NE(message.find(table + ": " + c.says + ": "), std::string::npos) << message;
    // The text comes from strerror, so the check follows the wording of the platform the test runs
    // on.
    EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
    // The file is named once, before what befell it.
    EXPECT_EQ(message.find(table, message.find(table) + 1), std::string::npos) << message;
    if (c.folder_at_name) {
      EXPECT_TRUE(std::filesystem::is_directory(table));
      // The folder is removed so that the next case with the same table, and later runs of this
      // project, find the name free.
      std::filesystem::remove(table);
    }
  }
}

// The analysis's trace on standard output (one line each, as it is no terminal): each
// polygon counted, each complete row read with its year, and a year outside the simulated
// ones named with its file.
TEST_F(GisRuns, TheAnalysisTracesItsPolygonsAndRowsOnStandardOutput)
{
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  project.run(options);
  const std::string sheets = files.folder + "/sim_run/";
  // The sheet is replaced after the run, so the analysis is the first to meet the year 2040. The
  // harvest sheet of polygon 3 stays as the run left it.
  gis_test::write_sheet(sheets + "3/annual.xls", {{1995, 300, 30, 5, 600, 0}, {2040, 300, 30, 5, 600, 0}},
                        true);
  // Capturing starts just before the analysis, so output of the run itself cannot match. Each
  // capture has to be ended by GetCapturedStdout before another can start.
  testing::internal::CaptureStdout();
  project.vesterby_analysis(false);
  const std::string trace = testing::internal::GetCapturedStdout();
  // Each string is a block of lines that must follow one another without a gap. The block of
  // polygon 2 names the sheets of polygon 1, whose run it shares. The first block begins without a
  // line break because it may be the very start of the trace.
  for (const std::string& line :
       {"1\n" + sheets + "1/annual.xls 1995\n" + sheets + "1/annual.xls 1996\n" + sheets +
            "1/harvest.xls 1995\n",
        "\n2\n" + sheets + "1/annual.xls 1995\n",
        "\n3\n" + sheets + "3/annual.xls 1995\n" + sheets + "3/annual.xls 2040\nerror in file:" + sheets +
            "3/annual.xls\n" + sheets + "3/harvest.xls 1995\n"})
    EXPECT_NE(trace.find(line), std::string::npos) << line << "\nin\n" << trace;
  // No carriage return may appear, since outside a terminal the counter is written as lines and
  // not redrawn in place.
  EXPECT_EQ(trace.find("\r"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(GisRuns, TheAveragesVariablesAreAddedToTheReportFormatAndSoilCapacitiesListSimulatedPolygons)
{
  Report_formats_parameters small;
  // One code is placed in the first slot beforehand, to show that the selection keeps what a
  // user's report format already holds.
  small.YLY_options.sel_var_code[1] = 0x85110003;
  ASSERT_TRUE(WREN::VV_file(files.folder + "/project.FMT").set(small));
  ArcAG_cooperator_simulation project;
  set_up_project(project, files);
  std::string problem;
  ASSERT_TRUE(project.vesterby_analysis_variable_selection(&problem)) << problem;
  Report_formats_parameters read;
  ASSERT_TRUE(read_report_format(read, files.folder + "/project.FMT"));
  std::vector<std::uint32_t> annual, harvest;
  // Slots are counted from 1 to 100, and a zero marks an empty one. Collecting the rest in slot
  // order lets the lists be compared whole.
  for (int slot = 1; slot <= 100; ++slot) {
    if (read.YLY_options.sel_var_code[slot]) annual.push_back(read.YLY_options.sel_var_code[slot]);
    if (read.HRV_options.sel_var_code[slot]) harvest.push_back(read.HRV_options.sel_var_code[slot]);
  }
  // The code already present keeps its first place and appears once, with the added ones behind
  // it.
  EXPECT_EQ(annual, (std::vector<std::uint32_t>{0x85110003, 0x80030001, 0x85130001, 0x85710001, 0x85020001,
                                                0x85510001}));
  EXPECT_EQ(harvest, gis_test::harvest_codes);

  // The run has to come first: the list of soil capacities is checked below against the polygons
  // that it simulated.
  project.run(options);
  ASSERT_TRUE(project.compute_relevent_soil_WHC(&problem)) << problem;
  std::map<std::pair<int, int>, std::string> cells;
  WREN::Biff_file notes((files.folder + "/notes.xls").c_str());
  while (notes.read_next(WREN::Common_spreadsheet_file::data_cell_record) ==
         WREN::Common_spreadsheet_file::data_cell_record) {
    char text[WREN::Common_spreadsheet_file::cell_text_buffer_size];
    std::string t = notes.cell_text_string(text);
    // Leading blanks are dropped so that padded numbers compare as plain text. For a cell of
    // blanks alone the search gives npos, and erase then empties the string.
    t.erase(0, t.find_first_not_of(' '));
    cells[{notes.get_row(), notes.get_col()}] = t;
  }
  // Polygons 1, 3 and 4 were simulated on their own; 2 shared 1's run, 5 failed.
  EXPECT_EQ((cells[{2, 0}]), "1");
  EXPECT_EQ((cells[{3, 0}]), "3");
  EXPECT_EQ((cells[{3, 1}]), "s2");
  EXPECT_EQ((cells[{4, 0}]), "4");
  // count is used because the index operator would insert an empty cell. Rows 2 to 4 hold the
  // three polygons, so row 5 must not exist.
  EXPECT_EQ(cells.count({5, 0}), 0u);
}

}  // namespace
