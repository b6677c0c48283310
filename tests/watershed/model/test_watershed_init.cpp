// Initialisation of a watershed run: grids become cells, channels and keep flags, with the
// sound forms of no-data, out-of-range numbers, odd aspects, mismatched theme grids and
// watersheds too large for 16-bit cell numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/fake_ui.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"
#include "watershed/source/watershed.h"
#include "watershed/source/watershed_report.h"

namespace {

// An ESRI text raster of the rows given (cell size 10, no-data -9999 unless told).
std::string raster(const std::vector<std::vector<double>>& values, double no_data = -9999, double size = 10)
{
  // The column count comes from the first row alone, so give at least one row and make them all
  // equally wide. Numbers go out with the stream's default six significant digits, which is enough
  // for the values used here; a large one such as 1e9 is written in exponent form.
  std::ostringstream text;
  text << "ncols " << values.front().size() << "\r\nnrows " << values.size()
       << "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize " << size << "\r\nNODATA_value " << no_data << "\r\n";
  for (const auto& row : values) {
    for (double v : row) text << v << ' ';
    text << "\r\n";
  }
  return text.str();
}

// Falls by 10 for each row southward and by 1 for each column eastward, so it has no pit to fill.
// Its extremes are 40 at the north-west corner and 7 at the south-east.
const std::vector<std::vector<double>> tilted = {
    {40, 39, 38, 37}, {30, 29, 28, 27}, {20, 19, 18, 17}, {10, 9, 8, 7}};

// Builds a project folder in a temporary tree, runs one initialisation on it and keeps the
// progress lines it reports. A test writes its grids, adds the keys that name them, and then calls
// initialised(); grids and keys must be in place before that call.
class WatershedInit : public ::testing::Test {
 protected:
  Temp_tree tree;
  Recording_watershed_report report;
  // The project text must end inside [watershed_grids], because key() appends to its end and the
  // new line then belongs to that section. Paths are relative to the project's folder and use
  // backslashes, as in a project made on Windows.
  std::string project_text = "[watershed_grids]\r\nelevation=grids\\elev.asc\r\n";

  void grid(const std::string& name, const std::string& text) { tree.write("my basin/grids/" + name, text); }
  void key(const std::string& line) { project_text += line + "\r\n"; }
  // Writes the project file from the current text, loads it into a new record and checks the
  // outcome. The check is a non-fatal EXPECT, so the record comes back even after a mismatch and
  // the test goes on to its own checks. A test that needs the problem text calls initialize
  // itself.
  std::unique_ptr<watershed> initialised(Watershed_initialization expected = Watershed_initialization::ready)
  {
    tree.write("my basin/basin.aag", project_text);
    auto record = std::make_unique<watershed>(WREN::File_name(tree.path("my basin/basin.aag")));
    EXPECT_EQ(record->initialize(report), expected);
    return record;
  }
  // Cell numbers row by row from the north-west corner, with 0 for a position that has no cell.
  // Numbering starts at 1, so 0 can't be mistaken for a cell. Passing false makes get_cell_at
  // return null there instead of the boundary cell.
  static std::vector<uint32_t> IDs(watershed& record)
  {
    std::vector<uint32_t> out;
    for (int row = 0; row < record.get_rows(); ++row)
      for (int col = 0; col < record.get_cols(); ++col) {
        const cell* c = record.get_cell_at(static_cast<int16_t>(row), static_cast<int16_t>(col), false);
        out.push_back(c ? c->get_I_D() : 0);
      }
    return out;
  }
};

// The whole list of lines is compared, so an added, dropped or reordered step fails here. With no
// mask all 4 x 4 = 16 positions get a cell, numbered from 1 along the rows.
TEST_F(WatershedInit, ATextElevationGridAloneReportsEachStepAndMakesACellPerPosition)
{
  grid("elev.asc", raster(tilted));
  auto record = initialised();
  EXPECT_EQ(report.lines, (std::vector<std::string>{"Loading elevation grid:grids\\elev.asc",
                                                    "Loading ArcView raster:grids\\elev.asc",
                                                    "Removing any unexpected sinks.grids\\elev.asc",
                                                    "Performing elevation analysis for slope and/or aspect.",
                                                    "Generating cells (rows=4 cols=4)"}));
  EXPECT_EQ(record->get_rows(), 4);
  EXPECT_EQ(record->get_cell_size(), 10.0f);
  EXPECT_EQ(record->cells_remaining_to_process, 16u);
  EXPECT_EQ(record->lowest_elevation_in_wshed, 7.0f);
  EXPECT_EQ(record->highest_elevation_in_wshed, 40.0f);
  EXPECT_EQ(IDs(*record), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  // The estimated aspect of a plane falling south-east.
  const cell* c = record->get_cell_at(1, 1, false);
  // Aspects run clockwise from north, with east at 90 and south at 180. A fall of 10 south and 1
  // east points about 174 degrees; the bounds ask only for the right quarter.
  EXPECT_GT(c->get_aspect(), 90.0f);
  EXPECT_LT(c->get_aspect(), 180.0f);
  // No horizon grid was named, so the thickness is NaN, which marks a horizon whose value isn't
  // overridden.
  EXPECT_TRUE(std::isnan(c->get_horizon_thicknesses()[1]));
}

// A position needs both a usable elevation and a mask value above 0. In the top row, elevation 0
// and mask 0 each leave a gap, while mask 0.5 counts as inside and gets number 1. Masks of -1 and
// -9999 are outside. Numbers run on over the gaps without skipping, and the lowest elevation is 6,
// not 5, because the 5 lies outside the mask.
TEST_F(WatershedInit, NoDataZeroAndTheMaskLeavePositionsWithoutCells)
{
  grid("elev.asc", raster({{0, 5, 6}, {-9999, 7, 8}, {9, 10, 11}}));
  grid("mask.asc", raster({{1, 0, 0.5}, {1, 1, -1}, {1, -9999, 1}}));
  key("watershed=grids\\mask.asc");
  auto record = initialised();
  EXPECT_EQ(IDs(*record), (std::vector<uint32_t>{0, 0, 1, 0, 2, 0, 3, 0, 4}));
  EXPECT_EQ(record->lowest_elevation_in_wshed, 6.0f);
}

// An elevation of exactly 0 is no data in an elevation grid, so its position gets no cell
// and its rain is missing from the balance: the positions of the watershed left out for it
// are counted and the first named. Without a mask, a grid that declares 0 its own no-data
// value says so itself; a position outside the mask is no part of the watershed.
TEST_F(WatershedInit, PositionsLeftOutForAnElevationOfZeroAreCountedAndTheFirstNamed)
{
  // The zero lies in the south-east corner, at the edge of the grid, so it isn't filled as a pit
  // and stays no data.
  const std::vector<std::vector<double>> corner = {{5, 4, 3}, {4, 3, 2}, {3, 2, 0}};
  const std::string one =
      "1 position of the watershed was left out: its elevation is 0, which is no data in an elevation "
      "grid (row 2, column 2, counted from 0 at the north-west corner); it has no cell, and its rain is "
      "not in the balance.";
  const std::string two =
      "2 positions of the watershed were left out: their elevation is 0, which is no data in an "
      "elevation grid (the first at row 0, column 1, counted from 0 at the north-west corner); they have "
      "no cell, and their rain is not in the balance.";
  struct Row {
    const char* label;
    std::vector<std::vector<double>> elevations;
    double no_data;
    std::vector<std::vector<double>> mask;  // none when empty
    std::string told;                       // no such line when empty
    uint32_t cells;
  };
  // Each grid has 9 positions. Inside the mask, one is masked out at row 0, column 0 and one is
  // lost to the zero, which leaves 7 cells and a count of 1 told. In the last row the zero is
  // ringed by higher ground, so sink removal raises it before cells are made: 9 cells and nothing
  // to tell.
  const Row rows[] = {
      {"a zero in the corner", corner, -9999, {}, one, 8},
      {"one instead", {{5, 4, 3}, {4, 3, 2}, {3, 2, 1}}, -9999, {}, "", 9},
      {"two zeros", {{5, 0, 3}, {4, 3, 2}, {0, 2, 1}}, -9999, {}, two, 7},
      {"inside the mask", corner, -9999, {{0, 1, 1}, {1, 1, 1}, {1, 1, 1}}, one, 7},
      {"outside the mask", corner, -9999, {{1, 1, 1}, {1, 1, 1}, {1, 1, 0}}, "", 8},
      {"the grid's own no-data", corner, 0, {}, "", 8},
      {"the grid's own no-data inside the mask", corner, 0, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, one, 8},
      {"a zero filled as a pit", {{5, 4, 3}, {4, 0, 2}, {3, 2, 1}}, -9999, {}, "", 9},
  };
  const std::string elevation_only = project_text;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Every row starts from a clean report and the bare project text, or an earlier row's message
    // or mask key would carry over. A mask.asc still on disk does no harm, since no key names it.
    report.lines.clear();
    project_text = elevation_only;
    grid("elev.asc", raster(row.elevations, row.no_data));
    if (!row.mask.empty()) {
      grid("mask.asc", raster(row.mask));
      key("watershed=grids\\mask.asc");
    }
    auto record = initialised();
    EXPECT_EQ(record->cells_remaining_to_process, row.cells);
    // Both wordings, singular and plural, contain "left out", so one search finds either and also
    // shows that neither was reported.
    const auto told = std::find_if(report.lines.begin(), report.lines.end(), [](const std::string& line) {
      return line.find("left out") != std::string::npos;
    });
    if (row.told.empty()) {
      EXPECT_EQ(told, report.lines.end()) << *told;
    } else {
      ASSERT_NE(told, report.lines.end());
      EXPECT_EQ(*told, row.told);
    }
  }
}

// Two ways to end up without cells: zeros everywhere, which refuses the run, and infinities, which
// only leave gaps.
TEST_F(WatershedInit, AGridWithoutACellIsRefusedAndInfinitiesAreNoCells)
{
  grid("elev.asc", raster({{0, 0}, {0, 0}}));
  tree.write("my basin/basin.aag", project_text);
  watershed empty{WREN::File_name(tree.path("my basin/basin.aag"))};
  std::string problem;
  EXPECT_EQ(empty.initialize(report, &problem), Watershed_initialization::no_cells);
  EXPECT_NE(problem.find("elev.asc: the grid holds no cell of the watershed"), std::string::npos) << problem;
  // With no cell to narrow them, the extremes keep their starting values: the lowest very high and
  // the highest very low, so that the first real elevation would replace both.
  EXPECT_EQ(empty.lowest_elevation_in_wshed, 999999.0f);
  EXPECT_EQ(empty.highest_elevation_in_wshed, -999999.0f);

  // Infinities are no elevations: no cell, no outlet at minus infinity, no pit raised.
  grid("elev.asc", "ncols 3\r\nnrows 2\r\ncellsize 10\r\nNODATA_value -9999\r\ninf 5 4\r\n3 -inf 2\r\n");
  auto record = initialised();
  EXPECT_EQ(IDs(*record), (std::vector<uint32_t>{0, 1, 2, 3, 0, 4}));
  EXPECT_EQ(record->lowest_elevation_in_wshed, 2.0f);
  EXPECT_EQ(record->highest_elevation_in_wshed, 5.0f);
}

// Grid values are cut to whole numbers and held within 16 bits: 2.9 becomes 2, 7.9 becomes 7, and
// 1e9 and 1e12 become 32767. The three themes treat negatives and no-data differently, so each has
// its own column in the table below.
TEST_F(WatershedInit, ChannelsPolygonsAndDistinguishedNumbersAreSixteenBitAndClamped)
{
  grid("elev.asc", raster(tilted));
  grid("chan.asc", raster({{0, 2, 2.9, 5}, {-9999, 0, -3, 1e9}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
  grid("comb.asc", raster({{-3.7, 7.9, 1e12, -9999}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}));
  grid("dist.asc", raster({{-9999, 4, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
  key("channel=grids\\chan.asc");
  key("combsim=grids\\comb.asc");
  key("distinguished=grids\\dist.asc");
  auto record = initialised();
  EXPECT_EQ(record->no_channel_data_value, -9999);
  struct Case {
    int16_t row, col;
    int16_t channel, polygon, distinguished;
    bool has_channel;
  };
  // Channels keep -9999 and -3 as they are, and has_channel is false for both and for 0. Polygon
  // numbers don't go below 0, so -3.7 and -9999 both give 0, and a distinguished no-data also
  // gives 0.
  for (const Case& c : std::initializer_list<Case>{{0, 0, 0, 0, 0, false},
                                                   {0, 1, 2, 7, 4, true},
                                                   {0, 2, 2, 32767, 0, true},
                                                   {0, 3, 5, 0, 0, true},
                                                   {1, 0, -9999, 1, 0, false},
                                                   {1, 2, -3, 1, 0, false},
                                                   {1, 3, 32767, 1, 0, true}}) {
    const cell* found = record->get_cell_at(c.row, c.col, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_channel_ID(), c.channel) << c.row << "," << c.col;
    EXPECT_EQ(found->get_simulation_polygon_ID(), c.polygon) << c.row << "," << c.col;
    EXPECT_EQ(found->get_distinguished_ID(), c.distinguished) << c.row << "," << c.col;
    EXPECT_EQ(found->has_channel(record->no_channel_data_value), c.has_channel) << c.row << "," << c.col;
  }
  // First met 2, 5, 32767, then every missing number up to the highest.
  const auto& order = record->channel_numbers();
  // The clamped 1e9 makes 32767 the highest number, so the list holds all of 1 to 32767. As 32767
  // was already met in the grid, the filling ends at 32766.
  ASSERT_EQ(order.size(), 32767u);
  EXPECT_EQ(std::vector<int16_t>(order.begin(), order.begin() + 6),
            (std::vector<int16_t>{2, 5, 32767, 1, 3, 4}));
  EXPECT_EQ(order.back(), 32766);
}

// The grid is read along the rows: 2, then 5, then 2 again, which isn't listed twice. The highest
// is 5, so the unmet 1, 3 and 4 follow in rising order. The channel segments must be made in that
// same order.
TEST_F(WatershedInit, ChannelNumbersMetAsTwoAndFiveGiveSegmentsTwoFiveOneThreeFour)
{
  grid("elev.asc", raster({{9, 8}, {7, 6}}));
  grid("chan.asc", raster({{2, 0}, {5, 2}}));
  key("channel=grids\\chan.asc");
  auto record = initialised();
  EXPECT_EQ(record->channel_numbers(), (std::vector<int16_t>{2, 5, 1, 3, 4}));
  std::vector<int16_t> segments;
  for (const channel_segment& segment : record->channels) segments.push_back(segment.get_I_D());
  EXPECT_EQ(segments, record->channel_numbers());
}

// An aspect is brought into the range from 0 up to but not including 360: 500 becomes 500 - 360 =
// 140, and 360 becomes 0. A no-data aspect stays negative, which can't be confused with north at
// 0, and yields no receiving neighbours. A no-data slope becomes 0.
TEST_F(WatershedInit, AspectsTurnRoundAndNoDataGivesNoReceivers)
{
  grid("elev.asc", raster({{9, 8, 7}}));
  grid("aspect.asc", raster({{500, -9999, 360}}));
  grid("slope.asc", raster({{3, -9999, 4}}));
  key("aspect=grids\\aspect.asc");
  key("slope=grids\\slope.asc");
  auto record = initialised();
  // Both grids given: nothing is estimated.
  EXPECT_EQ(std::count(report.lines.begin(), report.lines.end(),
                       "Performing elevation analysis for slope and/or aspect."),
            0);
  const cell* turned = record->get_cell_at(0, 0, false);
  EXPECT_EQ(turned->get_aspect(), 140.0f);
  EXPECT_EQ(turned->get_receivers().direction[0], receivers_from_aspect(140.0f).direction[0]);
  EXPECT_EQ(turned->get_slope(), 3.0f);
  const cell* none = record->get_cell_at(0, 1, false);
  EXPECT_LT(none->get_aspect(), 0.0f);
  EXPECT_EQ(none->get_receivers().direction[0], NO_DIRECTION);
  EXPECT_EQ(none->get_receivers().direction[1], NO_DIRECTION);
  EXPECT_EQ(none->get_slope(), 0.0f);
  EXPECT_EQ(record->get_cell_at(0, 2, false)->get_aspect(), 0.0f);
}

// Thicknesses are indexed by horizon number, so key 1 fills index 1 and index 0 stays unused. NaN
// means no override, whether the grid has no data at that cell, the key holds the "not selected"
// text or the key is absent.
TEST_F(WatershedInit, OnlyLoadedHorizonsWithDataOverrideTheTemplate)
{
  grid("elev.asc", raster({{9, 8}}));
  grid("h1.asc", raster({{0.1, 0.2}}));
  grid("h2.asc", raster({{-9999, 0.3}}));
  key("1=grids\\h1.asc");
  key("2=grids\\h2.asc");
  key("3=(Optional - Not selected)");
  auto record = initialised();
  const auto& first = record->get_cell_at(0, 0, false)->get_horizon_thicknesses();
  const auto& second = record->get_cell_at(0, 1, false)->get_horizon_thicknesses();
  EXPECT_FLOAT_EQ(first[1], 0.1f);
  EXPECT_TRUE(std::isnan(first[2]));
  EXPECT_FLOAT_EQ(second[2], 0.3f);
  for (int horizon : {0, 3, 4, 12}) EXPECT_TRUE(std::isnan(second[horizon])) << horizon;
}

TEST_F(WatershedInit, KeepFileListsRowThenColumn)
{
  grid("elev.asc", raster(tilted));
  // A list saved with a byte order mark (as some Windows editors save it) is the same list.
  for (const char* start : {"", "\xEF\xBB\xBF"}) {
    // Reading stops at the x, so the pair 2 2 after it isn't kept. The check of (2, 3) below would
    // catch the numbers of the first pair being taken as column and then row.
    tree.write("my basin/keep.txt", std::string(start) + "3 2\r\n0 1 x 2 2");
    auto record = initialised();
    EXPECT_TRUE(record->keeps_all_outputs(3, 2)) << start;
    EXPECT_TRUE(record->keeps_all_outputs(0, 1)) << start;
    EXPECT_FALSE(record->keeps_all_outputs(2, 3)) << start;
    EXPECT_FALSE(record->keeps_all_outputs(2, 2)) << start;
  }
}

// A list that a killed save cut short is completed from the new contents that save wrote
// beside it before it is read, and the user is told: it is never read as the whole list.
TEST_F(WatershedInit, AKeepListAKilledSaveCutShortIsCompletedAndToldBeforeItIsRead)
{
  grid("elev.asc", raster(tilted));
  const std::string old_list = "3 2\r\n", new_list = "3 2\r\n0 1\r\n";
  tree.write("my basin/keep.txt", old_list);
  // The file is left as "3 2" and a lone 0, a pair without its column. The setup is asserted
  // because the checks below mean nothing unless the unfinished save is in place.
  ASSERT_TRUE(leave_unfinished_save(tree.path("my basin/keep.txt"), old_list, new_list, "3 2\r\n0"));
  platform::ui::Fake_prompter prompter;
  // The prompter is local to this test, so the previous set is put back as soon as the run is
  // over.
  const platform::ui::Ui_set before = platform::ui::install_ui({&prompter});
  auto record = initialised();
  platform::ui::install_ui(before);
  EXPECT_TRUE(record->keeps_all_outputs(0, 1));
  EXPECT_EQ(tree.read("my basin/keep.txt"), new_list);
  ASSERT_EQ(prompter.texts().size(), 1u);
  EXPECT_NE(prompter.texts()[0].find("keep.txt: a save of it did not finish and had cut it short"),
            std::string::npos)
      << prompter.texts()[0];
}

// A theme grid that does not lie cell for cell on the elevation grid would put its values
// on other cells: another size or another cell size stops the loading, and says which.
TEST_F(WatershedInit, AThemeGridOfAnotherSizeOrCellSizeStopsTheLoading)
{
  grid("elev.asc", raster(tilted));
  grid("mask.asc", raster({{0, 0}, {0, 0}}));
  grid("chan.asc", raster(tilted, -9999, 30));
  const std::string grids = tree.path("my basin/grids/");
  // The mask differs in size but not in cell size, the channel grid in cell size but not in size,
  // so each check is tested apart from the other.
  const std::pair<const char*, std::string> rows[] = {
      {"watershed=grids\\mask.asc",
       grids +
           "mask.asc: its 2 rows and 2 columns of cell size 10 differ from the elevation grid's 4 rows and 4 "
           "columns of cell size 10. It is the project's watershed mask grid"},
      {"channel=grids\\chan.asc",
       grids + "chan.asc: its 4 rows and 4 columns of cell size 30 differ from the elevation grid's"},
  };
  const std::string elevation_only = project_text;
  for (const auto& [line, said] : rows) {
    SCOPED_TRACE(line);
    project_text = elevation_only;
    key(line);
    tree.write("my basin/basin.aag", project_text);
    watershed record{WREN::File_name(tree.path("my basin/basin.aag"))};
    std::string problem;
    EXPECT_EQ(record.initialize(report, &problem), Watershed_initialization::unusable_grid);
    // The message must begin with the expected text, full path included; what follows it is left
    // open.
    EXPECT_EQ(problem.rfind(said, 0), 0u) << problem;
  }
}

// The first pass writes no elevation file at all; the second writes one whose header can't be
// read. Both must end with the same last line and an empty record.
TEST_F(WatershedInit, AnElevationGridThatCannotBeLoadedLeavesNoCells)
{
  for (const std::string& text : {std::string(), std::string("ncols x\r\n")}) {
    report.lines.clear();
    if (!text.empty()) grid("elev.asc", text);
    auto record = initialised(Watershed_initialization::no_elevation_grid);
    EXPECT_EQ(report.lines.back(), "Unable to load grid.");
    EXPECT_EQ(record->get_rows(), 0);
    EXPECT_EQ(record->cells_remaining_to_process, 0u);
  }
  // The report is cleared at the start of each pass, so this looks at the lines of the unreadable
  // file only.
  EXPECT_NE(std::find(report.lines.begin(), report.lines.end(), "load failed:grids\\elev.asc"),
            report.lines.end());
}

// 200 x 200 gives 40000 cells, more than the 32767 a signed 16-bit number can hold. The run is
// refused before any cell can be looked up, so the record isn't left partly filled.
TEST_F(WatershedInit, MoreCellsThanSixteenBitNumbersHoldAreRefused)
{
  std::string text =
      "ncols 200\r\nnrows 200\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n";
  for (int row = 0; row < 200; ++row) {
    for (int col = 0; col < 200; ++col) text += "5 ";
    text += "\r\n";
  }
  grid("elev.asc", text);
  auto record = initialised(Watershed_initialization::too_many_cells);
  EXPECT_EQ(report.lines.back(), "Too many cells: 40000 (limit 32767)");
  EXPECT_EQ(record->get_cell_at(0, 0, false), nullptr);
  EXPECT_EQ(record->cells_remaining_to_process, 0u);
}

}  // namespace
