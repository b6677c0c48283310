// Area-weighted multi-year averages over the polygons of a coverage.
#include <gtest/gtest.h>

#include "agrotope/cpp/analysis/average_years.h"
#include "tests/support/gis_project.h"

namespace {

using gis_test::write_sheet;

// The number cells of a sheet by (row, column).
std::map<std::pair<int, int>, double> cells(const std::string& path)
{
  // Keyed by position, so a test can pick one cell. Indexing with [] yields 0 for a cell the sheet
  // lacks, whereas at() throws.
  std::map<std::pair<int, int>, double> out;
  WREN::Biff_file sheet(path.c_str());
  while (sheet.read_next(WREN::Common_spreadsheet_file::data_cell_record) ==
         WREN::Common_spreadsheet_file::data_cell_record) {
    // Cells of other types, such as text headings, are left out of the map.
    if (sheet.get_data_type() == WREN::type_integer)
      out[{sheet.get_row(), sheet.get_col()}] = sheet.get_int_value();
    if (sheet.get_data_type() == WREN::type_float)
      out[{sheet.get_row(), sheet.get_col()}] = sheet.get_float_value();
  }
  return out;
}

// Sets up a coverage and the sheets of its polygons in a temporary folder, runs the averaging on
// them and leaves the result sheets to be read back with cells().
class Averages : public ::testing::Test {
 protected:
  Temp_tree tree;
  // Uses tree, which must therefore be declared before it. The name contains a space, so each test
  // also covers such paths.
  std::string folder = tree.path("p q");
  Report_formats_parameters format;
  platform::ui::Fake_ui ui;

  void SetUp() override
  {
    // Codes are stored from slot 1 on; slot 0 is left as it was.
    for (std::size_t i = 0; i < gis_test::annual_codes.size(); ++i)
      format.YLY_options.sel_var_code[i + 1] = gis_test::annual_codes[i];
    for (std::size_t i = 0; i < gis_test::harvest_codes.size(); ++i)
      format.HRV_options.sel_var_code[i + 1] = gis_test::harvest_codes[i];
  }
  void coverage(const std::vector<std::pair<int, double>>& IDs_and_areas)
  {
    std::vector<gis_test::Polygon_row> rows;
    for (auto [ID, area] : IDs_and_areas) rows.push_back({ID, area, "s", "w", "r", 0, 0, 0, "", 0});
    // Succeeds when the folder already exists, so a test can call coverage() again to change the
    // polygons.
    std::filesystem::create_directories(folder);
    gis_test::write_coverage(folder + "/c.dbf", rows);
  }
  std::string annual(int ID) const { return folder + "/sim_run/" + std::to_string(ID) + "/annual.xls"; }
  std::string harvest(int ID) const { return folder + "/sim_run/" + std::to_string(ID) + "/harvest.xls"; }
  Average_years_result run(std::int16_t first, std::int16_t years, std::int16_t rotation,
                           const Polygon_equivalences* eq = nullptr, bool older = false)
  {
    // The table is opened anew for each run and so reads the coverage as last written. The same
    // equivalences go to the table and to the averaging; null means that no polygon shares
    // results.
    polygon_attribute_table pat(WREN::File_name(folder + "/c.dbf"), "cell_ID", "", "", "", "", "", "", eq);
    return average_years(format, first, years, rotation, eq, pat, folder, older);
  }
};

TEST_F(Averages, AnnualValuesAreWeightedByAreaAndSharedPolygonsReadTheirOriginsSheets)
{
  coverage({{10, 10}, {30, 30}, {40, 50}});
  write_sheet(annual(10), {{1995, 100, 1, 2, 3, 4}, {1996, 0, 0, 0, 0, 0}}, true);
  write_sheet(annual(30), {{1995, 200, 1, 2, 3, 4}}, true);
  Polygon_equivalences eq;
  // The first argument counts coverage records from 1. Records 1 and 2, marked -1, use their own
  // sheets.
  eq.set(1, -1);
  eq.set(2, -1);
  eq.set(3, 10);  // polygon 40 shares polygon 10's results with its own area
  Average_years_result r = run(1995, 2, 1, &eq);
  ASSERT_TRUE(r.written) << r.message;
  auto yly = cells(folder + "/results/avg_yly.xls");
  // Polygon 40 has no sheet and takes the 100 of polygon 10, weighted by its own area of 50: (1000
  // + 6000 + 5000) / 90 = 133.33.
  EXPECT_NEAR((yly[{2, 1}]), (10 * 100 + 30 * 200 + 50 * 100) / 90.0, 1e-3);
  EXPECT_EQ((yly[{2, 0}]), 1995);
  // The second year has its row although polygon 30's sheet ends with 1995.
  EXPECT_EQ((yly[{3, 0}]), 1996);

  // Without the sharing polygon: 10 and 30 with 100 and 200 mm give 175.
  coverage({{10, 10}, {30, 30}});
  r = run(1995, 1, 1);
  yly = cells(folder + "/results/avg_yly.xls");
  EXPECT_NEAR((yly[{2, 1}]), 175, 1e-3);
}

TEST_F(Averages, HarvestsAlternateThroughTheRotationAndAHarvestYearOfZeroFollowsThePlanting)
{
  coverage({{1, 10}});
  // harvest year, planting year, yield, drainage, N leached
  write_sheet(harvest(1),
              {{0, 1994, 11, 1, 1}, {1996, 1996, 22, 2, 2}, {1997, 1997, 33, 3, 3}, {1998, 1998, 44, 4, 4}},
              false);
  // Four years in a rotation of two: 1995 and 1997 go to sheet A, 1996 and 1998 to sheet B.
  const Average_years_result r = run(1995, 4, 2);
  ASSERT_TRUE(r.written) << r.message;
  const auto a = cells(folder + "/results/avg_hrvA.xls");
  const auto b = cells(folder + "/results/avg_hrvB.xls");
  // The row with harvest year 0 was planted in 1994 and counts for 1995, the year after, so its
  // yield of 11 opens sheet A.
  EXPECT_EQ((a.at({2, 0})), 1995);
  EXPECT_NEAR((a.at({2, 1})), 11, 1e-3);
  EXPECT_EQ((a.at({3, 0})), 1997);
  EXPECT_NEAR((a.at({3, 1})), 33, 1e-3);
  EXPECT_EQ((b.at({2, 0})), 1996);
  EXPECT_NEAR((b.at({2, 1})), 22, 1e-3);
  EXPECT_NEAR((b.at({3, 1})), 44, 1e-3);
  EXPECT_TRUE(std::filesystem::exists(folder + "/results/avg_hrv3.xls"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/results/avg_hrv1.xls"));
}

TEST_F(Averages, YearsAreReadFromCellsOfEitherKind)
{
  coverage({{1, 10}});
  write_sheet(annual(1), {{1995, 50, 1, 2, 3, 4}}, false);  // year as a NUMBER cell
  ASSERT_TRUE(run(1995, 1, 1).written);
  EXPECT_NEAR((cells(folder + "/results/avg_yly.xls")[{2, 1}]), 50, 1e-3);
}

// Of several spellings, the first in name order: the name as written ("7.XLY") when it is
// there.
TEST_F(Averages, TheOlderModelsSheetsAreFoundIgnoringCase)
{
  coverage({{7, 10}});
  // Capitals sort before small letters, so "7.XLY" comes before "7.xly", and "7.Xly" before
  // "7.xlY". The cases with two sheets need a file system that keeps such names apart.
  const struct {
    std::vector<std::pair<const char*, double>> sheets;  // name in "results", drainage
    double drainage;
  } cases[] = {
      {{{"7.xly", 80}}, 80},
      {{{"7.xLy", 70}}, 70},
      {{{"7.xly", 80}, {"7.XLY", 60}}, 60},
      {{{"7.xlY", 80}, {"7.Xly", 50}}, 50},
  };
  for (const auto& c : cases) {
    // Clears the sheets and the average of the previous case, which could otherwise be found in
    // place of this one's.
    std::filesystem::remove_all(folder + "/results");
    for (auto [name, drainage] : c.sheets)
      write_sheet(folder + "/results/" + name, {{1995, drainage, 1, 2, 3, 4}}, true);
    // The last argument selects the older model's sheets, which lie together in "results" and not
    // in a folder for each polygon.
    ASSERT_TRUE(run(1995, 1, 1, nullptr, true).written);
    EXPECT_NEAR((cells(folder + "/results/avg_yly.xls")[{2, 1}]), c.drainage, 1e-3) << c.sheets[0].first;
  }
}

TEST_F(Averages, LimitsAndANoAreaCoverageStopWithAMessageAndWriteNothing)
{
  coverage({{1, 10}});
  struct Case {
    std::int16_t years, rotation;
    const char* says;
  };
  // One case breaks the limit on years and the other the limit on the rotation; the message has to
  // name the number refused.
  for (const Case c : {Case{60, 1, "60 years"}, Case{3, 7, "7 years"}}) {
    const Average_years_result r = run(1995, c.years, c.rotation);
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
  // Areas of 0 and -5 leave no weight to divide by, so the run has to stop before averaging.
  coverage({{1, 0}, {2, -5}});
  const Average_years_result r = run(1995, 2, 1);
  EXPECT_FALSE(r.written);
  EXPECT_NE(r.message.find("area above 0"), std::string::npos) << r.message;
  // Checked after all three refused runs, so none of them may have created the folder.
  EXPECT_FALSE(std::filesystem::exists(folder + "/results"));
}

}  // namespace
