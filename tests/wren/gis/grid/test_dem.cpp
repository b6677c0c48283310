// USGS elevation models built field by field as the standard lays them out: records with
// and without line ends, units, spacing, voids and damaged profiles.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "tests/wren/gis/grid/dem_fixture.h"
#include "wren/gis/grid/dem.h"

using namespace WREN;
using namespace dem_fixture;

namespace {

// Copies the cells into nested vectors, so that a single EXPECT_EQ can compare a whole grid and
// print both sides when they differ. The outer index is the grid row, and a grid without rows
// gives an empty result.
std::vector<std::vector<int>> rows_of(const GIS_grid_int16& g)
{
  std::vector<std::vector<int>> out(g.get_rows());
  for (int r = 0; r < g.get_rows(); ++r)
    for (int c = 0; c < g.get_cols(); ++c) out[r].push_back(g.get_at(r, c));
  return out;
}

class Dem : public ::testing::Test {
 protected:
  Temp_tree tree;
  // Each call overwrites test.dem, so one test can read several recipes in turn. The model comes
  // back even when reading failed, because the damaged-file tests look at its error text and at
  // the cells read before the fault. The check is an EXPECT, since gtest's ASSERT macros need a
  // function returning void.
  GIS_digital_elevation_model read(const Dem_recipe& recipe, bool expect_success = true)
  {
    tree.write("test.dem", dem_file(recipe));
    GIS_digital_elevation_model dem(DEM_filename(tree.path("test.dem")));
    EXPECT_EQ(dem.read(), expect_success) << dem.get_error();
    return dem;
  }
};

}  // namespace

TEST_F(Dem, ThreeByFourExampleReadsWithAndWithoutLineEndsNorthernmostSampleFirst)
{
  for (const auto& [line_ends, byte_order_mark] :
       {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}, std::pair{false, true}}) {
    SCOPED_TRACE(std::string(line_ends ? "line ends" : "1024-byte records") +
                 (byte_order_mark ? ", byte-order mark" : ""));
    Dem_recipe recipe;
    recipe.line_ends = line_ends;
    recipe.byte_order_mark = byte_order_mark;
    const GIS_digital_elevation_model dem = read(recipe);
    EXPECT_EQ(dem.get_rows(), 3);
    EXPECT_EQ(dem.get_cols(), 4);
    EXPECT_EQ(dem.get_cell_size(), 30.f);
    EXPECT_EQ(dem.get_no_data_value(), 0);
    // Each profile fills one column from the bottom row upwards: the first holds 100, 101, 102
    // from south to north, so 100 lands in the last row.
    EXPECT_EQ(rows_of(dem), (std::vector<std::vector<int>>{
                                {102, 202, 302, 402}, {101, 201, 301, 401}, {100, 200, 300, 400}}));
    EXPECT_EQ(dem.description.substr(0, 25), "HAND MADE TEST QUADRANGLE");
    EXPECT_EQ(dem.originating_agency, MAC);
    EXPECT_EQ(dem.ground_system, UTM);
    EXPECT_EQ(dem.ground_zone, 15);
    EXPECT_EQ(dem.profile_dimension[1], 4);
  }
}

TEST_F(Dem, AProfileLongerThanOneBlockReadsAcrossTheBlockPadding)
{
  Dem_recipe recipe;
  recipe.east = 0;
  // 200 samples span 199 intervals of 30, so the northern edge has to lie at 30 × 199 for the grid
  // to get 200 rows.
  recipe.north = 30 * 199;
  recipe.profiles = {std::vector<long>(200)};
  for (long i = 0; i < 200; ++i) recipe.profiles[0][i] = 1000 + i;
  recipe.line_ends = false;
  const GIS_digital_elevation_model dem = read(recipe);
  ASSERT_EQ(dem.get_rows(), 200);
  EXPECT_EQ(dem.get_at(0, 0), 1199);
  // Sample i lands in row 199 - i. The first block holds samples 0 to 145, so sample 146 is the
  // first one read after the padding; a reader that took padding for data would go wrong here.
  EXPECT_EQ(dem.get_at(199 - 146, 0), 1146) << "the first sample of the second block";
  EXPECT_EQ(dem.get_at(199, 0), 1000);
}

TEST_F(Dem, ElevationsAreScaledConvertedFromFeetAndVoidsStayNoData)
{
  Dem_recipe feet;
  feet.elevation_units = 1;
  // Samples run from south to north, so 1000 is in row 2, the void in row 1 and 1 in row 0.
  feet.profiles = {{1000, -32767, 1}, {-1000, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(read(feet).get_at(2, 0), 304) << "1000 feet";
  EXPECT_EQ(read(feet).get_at(1, 0), 0) << "a void";
  // 1000 feet are 304.8 metres. Expecting 304 and -304 fixes the conversion as truncation towards
  // zero: rounding would give -305, and so would rounding down.
  EXPECT_EQ(read(feet).get_at(2, 1), -304);

  Dem_recipe decimetres;
  decimetres.spacing[2] = 0.1;
  // With a vertical step of 0.1, 1234 becomes 123.4 and is cut to 123, while 1230 has to give 123
  // and not slip to 122 through binary rounding. The void has to be recognised before scaling,
  // since -32767 × 0.1 would otherwise pass for an elevation of -3276.
  decimetres.profiles = {{1234, 1230, 99999}, {-32767, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const GIS_digital_elevation_model dem = read(decimetres);
  EXPECT_EQ(dem.get_at(2, 0), 123);
  EXPECT_EQ(dem.get_at(1, 0), 123);
  EXPECT_EQ(dem.get_at(0, 0), 9999);
  EXPECT_EQ(dem.get_at(2, 1), 0);
}

TEST_F(Dem, CellSizeComesFromTheSpacingInMetres)
{
  struct Case {
    int plane_units;
    double spacing;
    float cell_size;
  } cases[] = {{2, 10, 10.f}, {1, 30, 9.144f}, {3, 30, 30.f}};
  for (const Case& c : cases) {
    Dem_recipe recipe;
    recipe.plane_units = c.plane_units;
    recipe.spacing[0] = recipe.spacing[1] = c.spacing;
    // Three intervals east and two north keep the grid at the four columns and three rows that the
    // recipe's profiles fill, whatever the spacing.
    recipe.east = 3 * c.spacing;
    recipe.north = 2 * c.spacing;
    EXPECT_EQ(read(recipe).get_cell_size(), c.cell_size) << c.plane_units;
  }
}

TEST_F(Dem, ThreeArcSecondEdgesSnapToTheSampleSpacing)
{
  Dem_recipe recipe;
  recipe.plane_units = 3;
  recipe.spacing[0] = recipe.spacing[1] = 3;
  // -3602 is no multiple of 3 and moves inwards to -3600, giving (-3591 + 3600) / 3 + 1 = 4
  // columns. The nearest multiple, -3603, would give a fifth column that has no profile.
  recipe.west = -3602;
  recipe.east = -3591;
  recipe.south = 0;
  recipe.north = 6;
  const GIS_digital_elevation_model dem = read(recipe);
  EXPECT_EQ(dem.comp, 2.0);
  EXPECT_EQ(dem.get_cols(), 4) << "west -3602 snaps to -3600";
  EXPECT_EQ(dem.get_rows(), 3);
  EXPECT_EQ(dem.get_at(0, 3), 402);
}

TEST_F(Dem, DamagedFilesFailNamingTheFileAndKeepWhatWasRead)
{
  Dem_recipe misnumbered;
  misnumbered.first_profile_number = 2;
  GIS_digital_elevation_model dem = read(misnumbered, false);
  EXPECT_NE(dem.get_error().find("profile 1: record B is numbered 2"), std::string::npos) << dem.get_error();
  // The grid already has its size when the first profile is refused, so all its cells still hold
  // the no-data value 0.
  EXPECT_EQ(rows_of(dem), std::vector<std::vector<int>>(3, std::vector<int>(4, 0)));

  for (double spacing : {0.0, 0.5}) {
    Dem_recipe bad;
    bad.spacing[0] = spacing;
    dem = read(bad, false);
    EXPECT_NE(dem.get_error().find("test.dem record A: the sample spacing"), std::string::npos)
        << dem.get_error();
  }

  Dem_recipe huge;
  // 1e7 / 30 gives over 333,000 columns, beyond the limit on a grid's dimensions.
  huge.east = 1e7;
  dem = read(huge, false);
  EXPECT_NE(dem.get_error().find("not 1 to 32767"), std::string::npos) << dem.get_error();
  // 30001 columns pass the dimension limit, so this reaches the second check, which compares the
  // cell count, 3 × 30001 = 90003, with what a file of this size can hold.
  huge.east = 30 * 30000;
  dem = read(huge, false);
  EXPECT_NE(dem.get_error().find("3 rows and 30001 columns, more than a file of"), std::string::npos)
      << dem.get_error();

  Dem_recipe cut;
  std::string text = dem_file(cut);
  // Losing the last 20 bytes damages only the fourth and last profile, so the third column must
  // still be readable.
  tree.write("cut.dem", text.substr(0, text.size() - 20));
  GIS_digital_elevation_model cut_dem(DEM_filename(tree.path("cut.dem")));
  EXPECT_FALSE(cut_dem.read());
  EXPECT_NE(cut_dem.get_error().find("cut.dem profile 4"), std::string::npos) << cut_dem.get_error();
  EXPECT_EQ(cut_dem.get_at(0, 2), 302) << "earlier profiles stay";

  tree.write("tiny.dem", "x");
  GIS_digital_elevation_model tiny(DEM_filename(tree.path("tiny.dem")));
  EXPECT_FALSE(tiny.read());
  GIS_digital_elevation_model none(DEM_filename(tree.path("none.dem")));
  EXPECT_FALSE(none.read());
  EXPECT_EQ(none.get_rows(), 0);
}

TEST_F(Dem, CornersThatAreNotFiniteNumbersAreRefused)
{
  // Record A's eight corner coordinates: x and y of the south-west, north-west, north-east
  // and south-east vertices, 24 columns each from column 547.
  struct Case {
    int coordinate;
    const char* text;
  } cases[] = {{4, "INF"}, {1, "NaN"}, {6, "1.0D+999"}, {2, "-Infinity"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = dem_file(Dem_recipe());
    // The offset counts from 0, so column 547 is 546; coordinate 4, the north-east x, starts at
    // 546 + 96 = 642. The new text must fill exactly 24 characters, or all later fields would
    // shift. 1.0D+999 is written as a number but is too large for a double.
    text.replace(546 + 24 * c.coordinate, 24, right(c.text, 24));
    tree.write("corner.dem", text);
    GIS_digital_elevation_model dem(DEM_filename(tree.path("corner.dem")));
    EXPECT_FALSE(dem.read());
    EXPECT_NE(
        dem.get_error().find(tree.path("corner.dem") + " record A: a corner coordinate is not a finite"),
        std::string::npos)
        << dem.get_error();
    // The corners are checked before the grid gets its cells, so a refusal leaves none behind.
    EXPECT_FALSE(dem.has_cells());
  }
}

TEST_F(Dem, FoldersPipesAndUnreadableFilesFailNamingTheFile)
{
  tree.write("folder.dem/x", "");
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
  // test; the reader has to recognise the pipe first.
  ASSERT_EQ(::mkfifo(tree.path("pipe.dem").c_str(), 0600), 0);
  // Reading /proc/self/mem from its start fails with an input/output error.
  std::filesystem::create_symlink("/proc/self/mem", tree.path("mem.dem"));
  struct Case {
    const char* file;
    const char* said;
  } cases[] = {{"folder.dem", "is a folder"}, {"pipe.dem", "a pipe"}, {"mem.dem", "Input/output error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GIS_digital_elevation_model dem(DEM_filename(tree.path(c.file)));
    EXPECT_FALSE(dem.read());
    EXPECT_NE(dem.get_error().find(tree.path(c.file)), std::string::npos) << dem.get_error();
    EXPECT_NE(dem.get_error().find(c.said), std::string::npos) << dem.get_error();
    EXPECT_EQ(dem.get_rows(), 0);
  }
}
