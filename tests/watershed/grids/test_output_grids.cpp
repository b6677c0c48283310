#include "watershed/source/output_grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "agrotope/cpp/analysis/avg_prob_map.h"
#include "platform/grid/grid_io.h"
#include "platform/os/folder_handle.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/gis_project.h"
#include "tests/support/temp_tree.h"
#include "watershed/source/watershed_report.h"

namespace {

namespace fs = std::filesystem;

constexpr int grid_rows = 3;
constexpr int grid_columns = 4;
constexpr double cell_width = 30.0;
// West, south, east, north of the 3 × 4 test grid.
constexpr double grid_box[4] = {1000.0, 2000.0, 1000.0 + grid_columns* cell_width,
                                2000.0 + grid_rows* cell_width};

// The plain note that output grids need an elevation grid layer, for the elevation named.
std::string no_layer_text(const std::string& elevation)
{
  return "No output grids were made: they are made on the window of an elevation grid layer (a folder of "
         "grid files, such as elevation\\elevation.flt), and the elevation grid " +
         elevation + " is not one.";
}
const std::string done_text = "Output grids will be found in harvest and annual subdirectories.  ";

float missing_value()
{
  float missing = 0;
  GetMissingFloat(&missing);
  return missing;
}

// Writes a layer of the test grid's size, row by row from the north.
void write_layer(const std::string& path, const std::vector<std::vector<float>>& rows)
{
  GridIOSetup();
  double window[4];
  ASSERT_GE(AccessWindowSet(grid_box, cell_width, window), 0) << grid_io_last_error();
  const int channel =
      CellLayerCreate(path, grid_write_only, grid_row_io, grid_cell_float, cell_width, grid_box);
  ASSERT_GE(channel, 0) << grid_io_last_error();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) ASSERT_GE(PutWindowRow(channel, r, rows[r]), 0);
  ASSERT_GE(CellLyrClose(channel), 0);
}

const std::vector<std::vector<float>> elevations = {{10, 11, 12, 13}, {14, 15, 16, 17}, {18, 19, 20, 21}};

// A tally table as the cooperator writes one: a numeric key field, then numeric fields.
struct Tally_record {
  uint32_t cell = 0;
  std::vector<float> values;
  bool deleted = false;
};

void write_table(const std::string& path, const std::string& key, const std::vector<std::string>& fields,
                 const std::vector<Tally_record>& records)
{
  WREN::dBase_file table(WREN::File_name(path), true);
  if (!key.empty()) table.expect_field(new WREN::dBase_number(key.c_str(), 5, 0));
  for (const std::string& field : fields) table.expect_field(new WREN::dBase_number(field.c_str(), 9, 2));
  for (const Tally_record& record : records) {
    ASSERT_TRUE(table.new_record(1));
    // The key as decimal text, as the cooperator writes it.
    if (!key.empty()) table.set_float_32(key, static_cast<float>(record.cell));
    for (size_t f = 0; f < fields.size(); ++f) table.set_float_32(fields[f], record.values[f]);
    if (record.deleted) table.delete_record();
  }
  ASSERT_TRUE(table.close()) << table.get_error();
}

// Replaces a field name in a table's descriptors (the writer makes every name upper case;
// other programs write any case).
void rename_field(const std::string& path, const std::string& from, const std::string& to)
{
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  char old_name[11] = {};
  std::memcpy(old_name, from.data(), from.size());
  for (size_t at = 32; at + 32 <= bytes.size() && bytes[at] != 0x0D; at += 32)
    if (std::memcmp(bytes.data() + at, old_name, 11) == 0) {
      char new_name[11] = {};
      std::memcpy(new_name, to.data(), to.size());
      file.seekp(static_cast<std::streamoff>(at));
      file.write(new_name, 11);
      return;
    }
  FAIL() << from << " is no field of " << path;
}

// Cells of the test watershed: (row, column) → cell number; other positions have none.
const std::map<std::pair<int, int>, uint32_t> watershed_cells = {{{0, 1}, 1}, {{0, 2}, 2}, {{1, 1}, 3},
                                                                 {{1, 2}, 5}, {{2, 2}, 7}, {{2, 3}, 9}};

std::optional<uint32_t> cell_at(int row, int column)
{
  const auto found = watershed_cells.find({row, column});
  if (found == watershed_cells.end()) return std::nullopt;
  return found->second;
}

struct Project : Temp_tree {
  // A folder whose name holds a blank, as users' folders do.
  std::string folder = path("My watershed");
  Recording_watershed_report report;
  platform::ui::Fake_ui ui;

  Project() { fs::create_directories(folder); }

  std::string at(const std::string& relative) const { return folder + "/" + relative; }

  std::string run(const std::string& elevation = "elevation\\elevation.flt")
  {
    std::error_code error;
    const platform::Folder_handle project = platform::Folder_handle::open(folder, error);
    last = visualize(Visualize_inputs{project, elevation, folder + "\\basin.WSH", cell_at, report});
    return last.text;
  }
  Output_grids last;

  // The layer's values row by row.
  std::vector<std::vector<float>> read_layer(const std::string& relative) const
  {
    std::vector<std::vector<float>> rows;
    const auto grid = load_ArcView_grid(at(relative));
    if (!grid) return rows;
    for (int r = 0; r < grid->get_rows(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < grid->get_cols(); ++c) rows.back().push_back(grid->get_at(r, c));
    }
    return rows;
  }

  // The values a layer should hold: the record's value on the cells given, missing elsewhere.
  static std::vector<std::vector<float>> expected_layer(const std::map<uint32_t, float>& by_cell)
  {
    std::vector<std::vector<float>> rows(grid_rows, std::vector<float>(grid_columns, missing_value()));
    for (const auto& [position, cell] : watershed_cells)
      if (const auto value = by_cell.find(cell); value != by_cell.end())
        rows[position.first][position.second] = value->second;
    return rows;
  }
};

TEST(OutputGrids, EveryTallyFieldBecomesALayerWithValuesOnCellsAndMissingElsewhere)
{
  Project project;
  write_layer(project.at("elevation"), elevations);
  // The cooperator names its tables ".DBF"; cell 2 has no record, cell 5's first record is
  // deleted, cell 7 has two and the first counts, cell 40 is no cell of the watershed.
  write_table(project.at("hbasin.DBF"), "cell_ID", {"YIELD", "BIOMASS"},
              {{1, {1.5f, 10}},
               {3, {3.25f, 30}},
               {5, {99, 99}, true},
               {5, {5.5f, 50}},
               {7, {7, 70}},
               {7, {-1, -1}},
               {9, {0, 90}},
               {40, {4, 4}}});
  rename_field(project.at("hbasin.DBF"), "CELL_ID", "cell_id");
  write_table(project.at("ybasin.DBF"), "cell_ID", {"10PRECIP", "RUNOFF"}, {{9, {900, 9}}, {1, {100, 1}}});
  // A table whose name differs from the run's only in letter case is a user's: not read.
  write_table(project.at("users.dbf"), "cell_ID", {"USERS"}, {{1, {7}}});
  fs::rename(project.at("users.dbf"), project.at("ybasin.dbf"));
  // The layers a previous run listed are replaced; a user's files there and beside the two
  // folders are not touched, a layer of the user's (not listed) included.
  project.write("My watershed/harvest/OLD/OLD.flt", "x");
  project.write("My watershed/harvest/OLD/OLD.hdr", "x");
  // Lines that lead out of the two folders are no run's and remove nothing.
  project.write("My watershed/layers_made.txt",
                "# made\r\nharvest/OLD/\r\nharvest/OLD/OLD.flt\r\nharvest/OLD/OLD.hdr\r\n"
                "harvest/../precious.txt\r\n../precious.txt\r\n" +
                    project.path("precious.txt") +
                    "\r\nharvest2/keep.txt\r\nannual/maps/../../precious.txt\r\n");
  project.write("precious.txt", "kept");
  project.write("My watershed/precious.txt", "kept");
  project.write("My watershed/annual/mine/mine.flt", "kept");
  project.write("My watershed/annual/mine/mine.hdr", "kept");
  project.write("My watershed/annual/notes.txt", "kept");
  project.write("My watershed/annual/maps/RUNOFF.flt", "kept");
  project.write("My watershed/harvest2/keep.txt", "kept");

  EXPECT_EQ(project.run(), done_text);

  EXPECT_EQ(
      project.report.lines,
      (std::vector<std::string>{"Generating output maps:", "database field:YIELD", "database field:BIOMASS",
                                "database field:10PRECIP", "database field:RUNOFF"}));
  EXPECT_TRUE(project.ui.prompter.calls().empty());
  EXPECT_EQ(project.names("My watershed/harvest"), (std::vector<std::string>{"BIOMASS", "YIELD"}));
  EXPECT_EQ(project.names("My watershed/annual"),
            (std::vector<std::string>{"10PRECIP", "RUNOFF", "maps", "mine", "notes.txt"}));
  EXPECT_EQ(project.read("My watershed/annual/mine/mine.flt"), "kept");
  EXPECT_EQ(project.read("My watershed/annual/notes.txt"), "kept");
  EXPECT_EQ(project.read("My watershed/annual/maps/RUNOFF.flt"), "kept");
  EXPECT_EQ(project.read("My watershed/harvest2/keep.txt"), "kept");
  EXPECT_EQ(project.read("My watershed/precious.txt"), "kept");
  EXPECT_EQ(project.read("precious.txt"), "kept");

  EXPECT_EQ(project.read_layer("harvest/YIELD"),
            Project::expected_layer({{1, 1.5f}, {3, 3.25f}, {5, 5.5f}, {7, 7}, {9, 0}}));
  EXPECT_EQ(project.read_layer("harvest\\BIOMASS/"),
            Project::expected_layer({{1, 10}, {3, 30}, {5, 50}, {7, 70}, {9, 90}}));
  EXPECT_EQ(project.read_layer("annual/10PRECIP"), Project::expected_layer({{1, 100}, {9, 900}}));

  // The layers lie on the elevation layer's window.
  double box[4];
  ASSERT_GE(BndCellRead(project.at("annual/RUNOFF"), box), 0);
  EXPECT_EQ(std::vector<double>(box, box + 4), std::vector<double>(grid_box, grid_box + 4));

  // A second run gives the same layers.
  project.report.lines.clear();
  EXPECT_EQ(project.run(), done_text);
  EXPECT_EQ(project.report.lines.size(), 5u);
  EXPECT_EQ(project.read_layer("harvest/YIELD"),
            Project::expected_layer({{1, 1.5f}, {3, 3.25f}, {5, 5.5f}, {7, 7}, {9, 0}}));
}

// The annual table as the cooperator tallies it, one record per cell, and its layer read
// back: a value too wide for its field with its decimals keeps its whole part, and one whose
// whole part does not fit, or that is no number, is written as asterisks and is missing in
// the layer, never 0.
TEST(OutputGrids, AValueTooWideForItsFieldReachesItsLayerOrIsMissingThere)
{
  Project project;
  write_layer(project.at("elevation"), elevations);
  struct Value_case {
    uint32_t cell;
    double value;
    const char* stored;
    std::optional<float> in_layer;
  };
  const Value_case cases[] = {
      {1, 3.14159, "3.14", 3.14f},                   // fits
      {2, 1374710.0, "1374710.0", 1374710.0f},       // one decimal fewer
      {3, 12345678.4, "12345678", 12345678.0f},      // no decimals
      {5, -1234567.25, "-1234567", -1234567.0f},     // negative, no decimals
      {7, 1.5e9, "*********", std::nullopt},         // the whole part does not fit
      {9, std::nan(""), "*********", std::nullopt},  // no number
  };
  {
    avg_prob_map_tallier table(WREN::File_name(project.at("ybasin.DBF")), "cell_ID", 0);
    table.add_variable_option_set("RUNOFF", 2, 0x0001);  // the mean of one year: the value
    for (const Value_case& c : cases) {
      const std::string sheet = project.path("cell" + std::to_string(c.cell) + ".xls");
      gis_test::write_sheet(sheet, {{1995.0, c.value}}, true);
      ASSERT_TRUE(table.tally_spreadsheet_file(sheet, static_cast<int32_t>(c.cell)));
    }
    EXPECT_EQ(table.overflow_count(), 2);
    ASSERT_TRUE(table.close());
  }
  const auto records = gis_test::table_records(project.at("ybasin.DBF"));
  ASSERT_EQ(records.size(), std::size(cases));
  std::map<uint32_t, float> in_layer;
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(records[k].at("AVRUNOFF"), cases[k].stored) << cases[k].value;
    if (cases[k].in_layer) in_layer[cases[k].cell] = *cases[k].in_layer;
  }

  EXPECT_EQ(project.run(), done_text);
  EXPECT_EQ(project.read_layer("annual/AVRUNOFF"), Project::expected_layer(in_layer));
}

TEST(OutputGrids, TablesWithoutKeyFieldOrWithoutFileGiveNoValues)
{
  Project project;
  write_layer(project.at("elevation"), elevations);
  write_table(project.at("hbasin.DBF"), "", {"YIELD"}, {{1, {1}}, {3, {3}}});

  EXPECT_EQ(project.run("elevation/hdr.adf"), done_text);
  EXPECT_EQ(project.read_layer("harvest/YIELD"), Project::expected_layer({}));
  // No annual table: its folder is made, and stays empty.
  EXPECT_TRUE(project.names("My watershed/annual").empty());
  EXPECT_EQ(project.report.lines,
            (std::vector<std::string>{"Generating output maps:", "database field:YIELD"}));
}

TEST(OutputGrids, ElevationThatIsNoLayerMakesNoGrids)
{
  for (const char* elevation : {"elev.flt", "grids\\elev.asc", "missing/elevation.flt"}) {
    Project project;
    project.write("My watershed/elev.flt", "not a grid");
    project.write("My watershed/grids/elev.asc", "ncols 4\n");
    project.write("My watershed/harvest/YIELD/YIELD.flt", "kept");
    write_table(project.at("hbasin.DBF"), "cell_ID", {"YIELD"}, {{1, {1}}});

    EXPECT_EQ(project.run(elevation), no_layer_text(elevation)) << elevation;
    EXPECT_EQ(project.report.lines, std::vector<std::string>{"Generating output maps:"});
    EXPECT_EQ(project.read("My watershed/harvest/YIELD/YIELD.flt"), "kept");
    EXPECT_FALSE(fs::exists(project.at("annual")));
  }
  Project project;
  EXPECT_EQ(project.run(""), "Invalid elevation grid filename");
  EXPECT_TRUE(project.report.lines.empty());
}

// A layer whose place is taken (a folder no run listed, as a run before the list was kept
// left them; a second field of the same name) is not made, with its reason; every other
// layer is made, and the text says which could not be.
TEST(OutputGrids, ALayerThatCannotBeMadeIsNamedWithItsReasonAndTheOthersAreMade)
{
  Project project;
  write_layer(project.at("elevation"), elevations);
  project.write("My watershed/harvest/YIELD/YIELD.flt", "an earlier run's, not listed");
  project.write("My watershed/harvest/YIELD/YIELD.hdr", "ncols 4\n");
  // A second field named "straw" finds the layer STRAW there already.
  write_table(project.at("hbasin.DBF"), "cell_ID", {"YIELD", "STRAW", "GRAIN", "CHAFF"}, {{1, {1, 2, 3, 4}}});
  rename_field(project.at("hbasin.DBF"), "GRAIN", "straw");
  write_table(project.at("ybasin.DBF"), "cell_ID", {"RUNOFF"}, {{1, {4}}});

  const std::string text = project.run();
  EXPECT_FALSE(project.last.all_made);
  ASSERT_EQ(project.report.lines.size(), 6u);
  // What stands there is named, with what the user can do.
  EXPECT_EQ(project.report.lines[1],
            "Could not open variable grid:YIELD: harvest/YIELD was not made by a run recorded in "
            "layers_made.txt (an earlier run's layer or your own): moving or removing it lets the run make "
            "this layer");
  EXPECT_EQ(project.report.lines[2], "database field:STRAW");
  EXPECT_NE(project.report.lines[3].find("Could not open variable grid:straw: grid layer "),
            std::string::npos)
      << project.report.lines[3];
  EXPECT_EQ(project.report.lines[4], "database field:CHAFF");
  EXPECT_EQ(project.report.lines[5], "database field:RUNOFF");
  EXPECT_EQ(text,
            "Output grids will be found in harvest and annual subdirectories, but 2 of 5 could not be "
            "made:\n" +
                project.report.lines[1] + "\n" + project.report.lines[3]);
  EXPECT_TRUE(project.ui.prompter.calls().empty());
  EXPECT_EQ(project.read("My watershed/harvest/YIELD/YIELD.flt"), "an earlier run's, not listed");
  EXPECT_EQ(project.names("My watershed/harvest"), (std::vector<std::string>{"CHAFF", "STRAW", "YIELD"}));
  EXPECT_EQ(project.read_layer("harvest/CHAFF"), Project::expected_layer({{1, 4}}));
  EXPECT_EQ(project.read_layer("annual/RUNOFF"), Project::expected_layer({{1, 4}}));
  // Only what this run made is listed.
  EXPECT_EQ(project.read("My watershed/layers_made.txt"),
            "# The grid layers that watershed runs made here: the next run removes these and nothing "
            "else.\r\nharvest/STRAW/\r\nharvest/STRAW/STRAW.hdr\r\nharvest/STRAW/STRAW.flt\r\n"
            "harvest/CHAFF/\r\nharvest/CHAFF/CHAFF.hdr\r\nharvest/CHAFF/CHAFF.flt\r\n"
            "annual/RUNOFF/\r\nannual/RUNOFF/RUNOFF.hdr\r\nannual/RUNOFF/RUNOFF.flt\r\n");
}

TEST(OutputGrids, BadTablesAndLinksHarmNothingOutsideTheOutputFolders)
{
  Project project;
  write_layer(project.at("elevation"), elevations);
  // A field name that leads out of "harvest" makes no layer anywhere.
  write_table(project.at("hbasin.DBF"), "cell_ID", {"ESC", "YIELD"}, {{1, {1, 2}}});
  rename_field(project.at("hbasin.DBF"), "ESC", "../ESC");
  // A damaged annual table, and "annual" a link to a folder of the user's.
  project.write("My watershed/ybasin.DBF", "not a table");
  project.write("elsewhere/precious.txt", "kept");
  fs::create_directory_symlink(project.path("elsewhere"), project.at("annual"));

  const std::string refused = "Could not open variable grid:../ESC: not a name a grid layer can have";
  EXPECT_EQ(project.run(),
            "Output grids will be found in harvest and annual subdirectories, but 1 of 2 could "
            "not be made:\n" +
                refused);
  ASSERT_EQ(project.report.lines.size(), 5u);
  EXPECT_EQ(project.report.lines[1],
            project.at("annual") + ": was a link; the link was removed (what it named is untouched)");
  EXPECT_NE(project.report.lines[2].find("ybasin.DBF"), std::string::npos) << project.report.lines[2];
  EXPECT_EQ(project.report.lines[3], refused);
  EXPECT_EQ(project.report.lines[4], "database field:YIELD");
  EXPECT_TRUE(project.ui.prompter.calls().empty());
  EXPECT_FALSE(fs::exists(project.at("ESC")));
  EXPECT_EQ(project.names("My watershed/harvest"), std::vector<std::string>{"YIELD"});
  EXPECT_TRUE(project.names("My watershed/annual").empty());
  EXPECT_EQ(project.read("elsewhere/precious.txt"), "kept");
}

TEST(CellIndexedFile, FindsTheFirstLiveRecordOfACell)
{
  Temp_tree tree;
  write_table(tree.path("t.DBF"), "cell_ID", {"YIELD"},
              {{4, {40}, true}, {4, {41}}, {2, {20}}, {4, {42}}, {0, {0}}});
  cell_indexed_file table{WREN::File_name(tree.path("t.dbf"))};
  EXPECT_EQ(table.get_ID_field_name(), "CELL_ID");
  EXPECT_EQ(table.get_cell_record_count(), 5u);
  struct Case {
    uint32_t cell;
    bool found;
    float yield;
  };
  for (const Case& c : {Case{4, true, 41}, Case{2, true, 20}, Case{0, true, 0}, Case{3, false, 0}}) {
    EXPECT_EQ(table.find_record(c.cell), c.found) << c.cell;
    if (c.found) {
      EXPECT_EQ(table.get_float_32("YIELD"), c.yield) << c.cell;
    }
  }
  // The last field holding "_ID" is the key.
  write_table(tree.path("two.dbf"), "A_ID", {"B_id", "VALUE"}, {{1, {7, 8}}});
  EXPECT_EQ(cell_indexed_file(WREN::File_name(tree.path("two.dbf"))).get_ID_field_name(), "B_ID");
  // A table that is not there has no key and finds nothing.
  cell_indexed_file missing{WREN::File_name(tree.path("none.dbf"))};
  EXPECT_EQ(missing.get_ID_field_name(), "");
  EXPECT_FALSE(missing.find_record(0));
  EXPECT_FALSE(fs::exists(tree.path("none.dbf")));
}

TEST(LoadArcViewGrid, ReadsALayerNamedWithOrWithoutTrailingSeparator)
{
  Temp_tree tree;
  const float missing = missing_value();
  write_layer(tree.path("slope"), {{1, missing, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, -2.5f}});
  for (const std::string& name : {tree.path("slope"), tree.path("slope/"), tree.path("SLOPE\\")}) {
    const auto grid = load_ArcView_grid(name);
    ASSERT_TRUE(grid) << name;
    EXPECT_EQ(grid->get_rows(), grid_rows);
    EXPECT_EQ(grid->get_cols(), grid_columns);
    EXPECT_EQ(grid->get_cell_size(), 30.0f);
    EXPECT_EQ(grid->get_no_data_value(), missing);
    EXPECT_EQ(grid->get_at(0, 0), 1.0f);
    EXPECT_EQ(grid->get_at(0, 1), missing);
    EXPECT_EQ(grid->get_at(2, 3), -2.5f);
    EXPECT_EQ(grid->get_lowest_value(), -2.5f);
    EXPECT_EQ(grid->get_highest_value(), 11.0f);
  }
  EXPECT_FALSE(load_ArcView_grid(tree.path("nothing")));
  tree.write("plain.txt", "no grid");
  EXPECT_FALSE(load_ArcView_grid(tree.path("plain.txt")));
}

}  // namespace
