// Grid layers through GDAL: layers created, written, closed and read back; windows that
// do not match a layer; ASCII grids read through GDAL; failures as negative results.
#include <gdal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/grid/grid_io.h"
#include "tests/support/temp_tree.h"

namespace {

// Exercises the grid calls on real files in a temporary tree, from creating a layer to reading it
// back. Creating or opening gives a channel number, negative on failure, and every row or cell
// call then goes through that channel and the access window, which all channels share. Rows and
// columns are therefore counted in the window, not in the layer, and the window has to be set
// before a channel is read or written. A layer must be closed before the tests open it again or
// hand it to GDAL. Cells without a value hold the lowest float.
constexpr float missing = std::numeric_limits<float>::lowest();

std::string backslashed(std::string path)
{
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

class GridIo : public ::testing::Test {
 protected:
  Temp_tree tree;
  // 4 columns, 3 rows of 30-unit cells.
  const double box[4] = {1000, 2000, 1120, 2090};
  double window_box[4] = {};

  // The box spans 120 by 90 units, so cells of 30 give a window of 4 columns and 3 rows. A failed
  // assertion here keeps the test body from running without a window.
  void SetUp() override
  {
    ASSERT_EQ(GridIOSetup(), 1);
    ASSERT_EQ(AccessWindowSet(box, 30, window_box), 1);
  }
  // Runs after a failed test too, so neither open channels nor the window carry over into the next
  // one.
  void TearDown() override { GridIOExit(); }

  // Creates the layer `name` over `box` with rows 10·r + c, the cell (1, 2) missing.
  void make_layer(const std::string& name)
  {
    // The assertions in this helper return only from the helper, not from the test that called it.
    // After a failure here the test goes on without a complete layer, so read this message first.
    const int channel = CellLayerCreate(name, grid_write_only, grid_row_io, grid_cell_float, 30, box);
    ASSERT_GE(channel, 0) << grid_io_last_error();
    for (int r = 0; r < 3; ++r) {
      std::vector<float> row = {10.f * r, 10.f * r + 1, 10.f * r + 2.5f, 10.f * r + 3};
      // Row 1 becomes 10, 11, missing, 13. That leaves 11 of the 12 cells with values, from 0 in
      // the first row to 23 in the last, and the statistics test counts on these numbers.
      if (r == 1) row[2] = missing;
      ASSERT_EQ(PutWindowRow(channel, r, row), 1) << grid_io_last_error();
    }
    ASSERT_EQ(CellLyrClose(channel), 1) << grid_io_last_error();
  }
};

TEST_F(GridIo, ALayerWrittenAndClosedReadsBackWithItsMissingCellsByAnyFormOfItsName)
{
  EXPECT_EQ(WindowRows(), 3);
  EXPECT_EQ(WindowCols(), 4);
  make_layer(tree.path("out"));
  EXPECT_EQ(tree.names("out"), (std::vector<std::string>{"out.flt", "out.hdr"}));
  // The header is compared character by character, so spacing and line ends count. Its no-data
  // value is the lowest float, written with the digits of a double so that it reads back as
  // exactly the value in the cells.
  EXPECT_EQ(tree.read("out/out.hdr"),
            "ncols         4\nnrows         3\nxllcorner     1000\nyllcorner     2000\n"
            "cellsize      30\nNODATA_value  -3.4028234663852886e+38\nbyteorder     LSBFIRST\n");

  // One folder is reached by its plain name, with a trailing slash, with backslashes throughout
  // and in another letter case.
  for (const std::string& name :
       {tree.path("out"), tree.path("out") + "/", backslashed(tree.path("out")) + "\\", tree.path("OUT")}) {
    SCOPED_TRACE(name);
    int type = 0;
    double size = 0;
    const int channel = CellLayerOpen(name, grid_read_only, grid_row_io, &type, &size);
    ASSERT_GE(channel, 0) << grid_io_last_error();
    EXPECT_EQ(type, grid_cell_float);
    EXPECT_EQ(size, 30);
    double bounds[4] = {};
    ASSERT_EQ(BndCellRead(name, bounds), 1);
    EXPECT_EQ(std::vector<double>(bounds, bounds + 4), std::vector<double>(box, box + 4));
    for (int r = 0; r < 3; ++r) {
      std::vector<float> row(4);
      ASSERT_EQ(GetWindowRowFloat(channel, r, row), 1);
      // The fractions are 2.5, 12.5 and 22.5, which a float holds exactly, so rows can be compared
      // without a tolerance.
      std::vector<float> expected = {10.f * r, 10.f * r + 1, 10.f * r + 2.5f, 10.f * r + 3};
      if (r == 1) expected[2] = missing;
      EXPECT_EQ(row, expected) << "row " << r;
    }
    EXPECT_EQ(CellLyrClose(channel), 1);
  }
}

TEST_F(GridIo, GdalCountsOnlyTheCellsThatAreNotMissing)
{
  // As GIS programs see a layer: the header's no-data value is the missing cells' value,
  // so GDAL's statistics leave them out.
  make_layer(tree.path("out"));
  GDALAllRegister();
  GDALDatasetH dataset = GDALOpen(tree.path("out/out.flt").c_str(), GA_ReadOnly);
  ASSERT_NE(dataset, nullptr);
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  int has_no_data = 0;
  EXPECT_EQ(GDALGetRasterNoDataValue(band, &has_no_data), static_cast<double>(missing));
  EXPECT_TRUE(has_no_data);
  double lowest = 0, highest = 0, mean = 0, deviation = 0;
  // FALSE rules out an approximation from a sample of the cells, so the extremes below are those
  // of the whole layer.
  ASSERT_EQ(GDALComputeRasterStatistics(band, FALSE, &lowest, &highest, &mean, &deviation, nullptr, nullptr),
            CE_None);
  EXPECT_EQ(lowest, 0.0);
  EXPECT_EQ(highest, 23.0);
  const char* valid = GDALGetMetadataItem(band, "STATISTICS_VALID_PERCENT", nullptr);
  ASSERT_NE(valid, nullptr);
  // 11 of 12 cells make about 91.67 percent; counting the missing cell would give 100.
  EXPECT_NEAR(std::stod(valid), 100.0 * 11 / 12, 0.01);
  GDALClose(dataset);
}

TEST_F(GridIo, CreatingRefusesAnExistingNameAndAMissingParentFolder)
{
  make_layer(tree.path("out"));
  // The trailing slash names the same folder, so it must not get around the check for an existing
  // layer.
  EXPECT_LT(CellLayerCreate(tree.path("out/"), grid_write_only, grid_row_io, grid_cell_float, 30, box), 0);
  EXPECT_NE(grid_io_last_error().find("exists"), std::string::npos) << grid_io_last_error();
  // An ordinary file occupies a name just as a layer does.
  tree.touch("plain");
  EXPECT_LT(CellLayerCreate(tree.path("plain"), grid_write_only, grid_row_io, grid_cell_float, 30, box), 0);
  EXPECT_LT(CellLayerCreate(tree.path("no/such"), grid_write_only, grid_row_io, grid_cell_float, 30, box), 0);
  EXPECT_NE(grid_io_last_error().find("no/such"), std::string::npos) << grid_io_last_error();
  // The box is 10 units wide but its top equals its bottom, so it holds no rows. The refusal must
  // also leave nothing behind under that name.
  const double empty[4] = {0, 0, 10, 0};
  EXPECT_LT(CellLayerCreate(tree.path("flat"), grid_write_only, grid_row_io, grid_cell_float, 30, empty), 0);
  EXPECT_EQ(CellLyrExists(tree.path("flat")), 0);
  EXPECT_EQ(CellLyrExists(tree.path("out\\")), 1);
}

TEST_F(GridIo, OpeningFailsForWhatIsNoGridAndCallsOnClosedChannelsFail)
{
  int type = 0;
  double size = 0;
  EXPECT_LT(CellLayerOpen(tree.path("none"), grid_read_only, grid_row_io, &type, &size), 0);
  EXPECT_NE(grid_io_last_error().find("none"), std::string::npos);
  tree.touch("empty_folder/readme.txt", "not a grid");
  EXPECT_LT(CellLayerOpen(tree.path("empty_folder"), grid_read_only, grid_row_io, &type, &size), 0);
  double bounds[4] = {};
  EXPECT_LT(BndCellRead(tree.path("empty_folder"), bounds), 0);
  // Opening a pipe for reading waits until someone writes to it, and nobody does here. A missing
  // check would show as a test that hangs, not as a failed comparison.
  ASSERT_EQ(::mkfifo(tree.path("pipe.flt").c_str(), 0600), 0);
  EXPECT_LT(CellLayerOpen(tree.path("pipe.flt"), grid_read_only, grid_row_io, &type, &size), 0)
      << "refused, not waited on";
  EXPECT_NE(grid_io_last_error().find("pipe.flt\": is not a regular file (a pipe)"), std::string::npos)
      << grid_io_last_error();
  EXPECT_LT(BndCellRead(tree.path("pipe.flt"), bounds), 0);
  // GDAL would wait on a header that is a pipe beside the cells.
  make_layer(tree.path("piped"));
  // The cell file stays in place and only its header is swapped for a pipe, so checking the named
  // file alone is not enough.
  std::filesystem::remove(tree.path("piped/piped.hdr"));
  ASSERT_EQ(::mkfifo(tree.path("piped/piped.hdr").c_str(), 0600), 0);
  EXPECT_LT(CellLayerOpen(tree.path("piped"), grid_read_only, grid_row_io, &type, &size), 0);
  EXPECT_NE(grid_io_last_error().find("piped.hdr: is not a regular file (a pipe)"), std::string::npos)
      << grid_io_last_error();
  make_layer(tree.path("out"));
  EXPECT_LT(CellLayerOpen(tree.path("out"), grid_read_write, grid_row_io, &type, &size), 0);

  const int channel = CellLayerOpen(tree.path("out"), grid_read_only, grid_row_io, &type, &size);
  ASSERT_GE(channel, 0);
  std::vector<float> row(4, 0.f);
  EXPECT_LT(PutWindowRow(channel, 0, row), 0) << "a layer opened for reading";
  // The window has rows 0 to 2, so 3 is the first one outside it.
  EXPECT_LT(GetWindowRowFloat(channel, 3, row), 0) << "a row beyond the window";
  // A row buffer needs one element for each window column; three are too few for four columns.
  std::vector<float> short_row(3);
  EXPECT_LT(GetWindowRowFloat(channel, 0, short_row), 0);
  EXPECT_EQ(CellLyrClose(channel), 1);
  // The number is dead once closed: a second close, a read and a name lookup all have to fail.
  EXPECT_LT(CellLyrClose(channel), 0);
  EXPECT_LT(GetWindowRowFloat(channel, 0, row), 0);
  EXPECT_LT(CellLyrClose(-1), 0);
  std::string name;
  EXPECT_LT(CellLyrName(channel, name), 0);
}

TEST_F(GridIo, AWindowLargerThanTheLayerReadsMissingBeyondItAndWritesOnlyInsideIt)
{
  make_layer(tree.path("out"));
  // One cell more to the west and to the north, two more to the east.
  const double wider[4] = {970, 2000, 1180, 2120};
  // The window grows to 210 / 30 = 7 columns and 120 / 30 = 4 rows. Layer column 0 is now window
  // column 1 and layer row 0 is window row 1, which shifts all indices below by one.
  ASSERT_EQ(AccessWindowSet(wider, 30, window_box), 1);
  ASSERT_EQ(WindowCols(), 7);
  ASSERT_EQ(WindowRows(), 4);
  int type = 0;
  double size = 0;
  int channel = CellLayerOpen(tree.path("out"), grid_read_only, grid_row_io, &type, &size);
  ASSERT_GE(channel, 0);
  std::vector<float> row(7);
  ASSERT_EQ(GetWindowRowFloat(channel, 0, row), 1);
  EXPECT_EQ(row, std::vector<float>(7, missing));
  // Window row 3 is layer row 2, with one missing cell before it and two after.
  ASSERT_EQ(GetWindowRowFloat(channel, 3, row), 1);
  EXPECT_EQ(row, (std::vector<float>{missing, 20, 21, 22.5f, 23, missing, missing}));
  float cell = 0;
  // Cell calls take the column first: column 4, row 1 of the window is column 3, row 0 of the
  // layer.
  ASSERT_EQ(GetWindowCellFloat(channel, 4, 1, &cell), 1);
  EXPECT_EQ(cell, 3);
  int whole = 0;
  ASSERT_EQ(GetWindowCellInt(channel, 3, 3, &whole), 1);
  EXPECT_EQ(whole, 23) << "22.5 rounds away from zero";
  ASSERT_EQ(GetWindowCellInt(channel, 3, 2, &whole), 1);
  EXPECT_EQ(whole, -2147483647) << "a missing cell";
  CellLyrClose(channel);

  // A layer created under the window and written through a smaller one.
  channel = CellLayerCreate(tree.path("wide"), grid_write_only, grid_row_io, grid_cell_float, 30, wider);
  ASSERT_GE(channel, 0) << grid_io_last_error();
  // The window changes while the channel stays open, and the writes below follow the new one. Row
  // 0 now lands in layer row 1, starting at layer column 1.
  ASSERT_EQ(AccessWindowSet(box, 30, window_box), 1);
  ASSERT_EQ(PutWindowRow(channel, 0, std::vector<float>{1, 2, 3, 4}), 1);
  // Too large for a float, so it is stored as the largest float. Column 3, row 2 of the window is
  // column 4, row 3 of the layer.
  ASSERT_EQ(PutWindowCellFloat(channel, 3, 2, 1e300), 1);
  ASSERT_EQ(PutWindowCellInt(channel, 0, 2, -7), 1);
  ASSERT_EQ(CellLyrClose(channel), 1);
  ASSERT_EQ(AccessWindowSet(wider, 30, window_box), 1);
  channel = CellLayerOpen(tree.path("wide"), grid_read_only, grid_row_io, &type, &size);
  ASSERT_GE(channel, 0);
  // Cells that were never written, around the row and between the two single cells, read as
  // missing.
  ASSERT_EQ(GetWindowRowFloat(channel, 1, row), 1);
  EXPECT_EQ(row, (std::vector<float>{missing, 1, 2, 3, 4, missing, missing}));
  ASSERT_EQ(GetWindowRowFloat(channel, 3, row), 1);
  EXPECT_EQ(row, (std::vector<float>{missing, -7, missing, missing, std::numeric_limits<float>::max(),
                                     missing, missing}));
  CellLyrClose(channel);
}

TEST_F(GridIo, AnyRasterGdalReadsIsALayerWithItsNoDataMadeMissing)
{
  tree.write("dem.asc",
             "ncols 4\nnrows 3\nxllcorner 1000\nyllcorner 2000\ncellsize 30\nNODATA_value -9999\n"
             "1 2 3 4\n5 -9999 7 8\n9 10 11 12\n");
  int type = 0;
  double size = 0;
  // The file is found despite the other letter case, and the layer keeps the name as it was given
  // here, not as it is on disk.
  const int channel = CellLayerOpen(tree.path("DEM.ASC"), grid_read_only, grid_cell_io, &type, &size);
  ASSERT_GE(channel, 0) << grid_io_last_error();
  EXPECT_EQ(type, grid_cell_int);
  EXPECT_EQ(CellLyrGetIO(channel), grid_cell_io);
  int bx = 0, by = 0;
  EXPECT_EQ(CellLyrBlockSize(channel, &bx, &by), 1);
  EXPECT_EQ(bx, 4);
  std::vector<float> row(4);
  ASSERT_EQ(GetWindowRowFloat(channel, 1, row), 1);
  EXPECT_EQ(row, (std::vector<float>{5, missing, 7, 8}));
  std::string name;
  ASSERT_EQ(CellLyrName(channel, name), 1);
  EXPECT_EQ(name, tree.path("DEM.ASC"));
  // Leaving the library closes open channels and clears the window, and the fixture calls it once
  // more afterwards.
  EXPECT_EQ(GridIOExit(), 1);
  EXPECT_LT(CellLyrClose(channel), 0) << "the exit closed it";
  EXPECT_EQ(WindowRows(), 0);
}

}  // namespace
