// ESRI text and float rasters: headers in any order, case and length, both byte orders,
// damaged files reported by name, and rasters written and read back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <limits>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"
#include "wren/gis/grid/arcview_raster.h"

using namespace WREN;

namespace {

// AGRO_TEST_DATA comes from the build. The trailing slash lets a bare file name be appended. Just
// the first test reads samples from here; the others write their own files into a Temp_tree.
const std::string data = std::string(AGRO_TEST_DATA) + "/grid/";

// Cell (r, c) lands at index r * cols + c, so expected vectors can be written in the order in
// which a raster file lists its values, row 0 first. A raster file object can be passed directly
// because it is itself a grid.
std::vector<float> cells_of(const GIS_grid_float_32& g)
{
  std::vector<float> out;
  for (int r = 0; r < g.get_rows(); ++r)
    for (int c = 0; c < g.get_cols(); ++c) out.push_back(g.get_at(r, c));
  return out;
}

// The floats as 4-byte values, most significant byte first or last.
std::string float_bytes(const std::vector<float>& values, bool msb_first)
{
  std::string out;
  for (float v : values) {
    // Shifting the bit pattern instead of copying memory makes the result independent of the byte
    // order of the machine running the tests. For example 1.0f has the bits 0x3F800000, which
    // gives 3F 80 00 00 with msb_first and 00 00 80 3F without it.
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(bits >> (msb_first ? 24 - 8 * i : 8 * i)));
  }
  return out;
}

// The cells of a raster of 2 rows by 3 columns. Each value is exact in binary, so text and float
// round trips can be compared with plain equality. The -9999 is the no-data value of the grids and
// most headers used with it, and must come back like any other cell.
const std::vector<float> six_values = {1, -2.5f, 3, 4e5f, -9999, 0.125f};

}  // namespace

TEST(AsciiRaster, HeadersOfSixOrFiveLinesWithCornersOrCentresInAnyCaseKeepEveryRow)
{
  struct Case {
    const char* file;
    int rows, cols;
    float cell_size, no_data, xll, yll;
    std::vector<float> cells;
  } cases[] = {
      {"six_line.asc", 2, 3, 30, -1, 500000, 4100000, {1, 2, 3, 4, -1, 6.5f}},
      {"five_line.asc", 2, 3, 10, -9999, 0, 0, {1, 2, 3, 4, 5, 6}},
      {"centre.asc", 2, 2, 2, -9999, 10, 20.5f, {7, 8, 9, -9999}},
      {"UPPER.ASC", 1, 2, 5, -9999, 0, 0, {-2.5f, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ArcView_raster_file raster(File_name(data + c.file));
    // The choice between text and float raster is already made from the file name when the object
    // is constructed, before read() is called.
    EXPECT_FALSE(raster.binary);
    ASSERT_TRUE(raster.read()) << raster.get_error();
    EXPECT_EQ(raster.get_rows(), c.rows);
    EXPECT_EQ(raster.get_cols(), c.cols);
    EXPECT_EQ(raster.get_cell_size(), c.cell_size);
    EXPECT_EQ(raster.get_no_data_value(), c.no_data);
    EXPECT_EQ(raster.xllcorner_f, c.xll);
    EXPECT_EQ(raster.yllcorner_f, c.yll);
    EXPECT_EQ(cells_of(raster), c.cells);
  }
}

// The format lets rows wrap over lines or share them; a byte-order mark and blanks after
// the last value are no part of the grid.
TEST(AsciiRaster, RowsLaidOutAsTheFormatAllowsAndAByteOrderMarkGiveTheSameCells)
{
  Temp_tree tree;
  const std::string header = "ncols 3\r\nnrows 4\r\ncellsize 1\r\n";
  // Twelve distinct values, so a cell put in the wrong place shows up. The header above gives 3
  // columns and 4 rows, unequal on purpose of the check: swapping them would fail the size
  // expectations below.
  const std::vector<float> cells = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    const char* label;
    std::string text;
  } cases[] = {
      {"a row a line", header + "1 2 3\r\n4 5 6\r\n7 8 9\r\n10 11 12\r\n"},
      {"byte-order mark", "\xEF\xBB\xBF" + header + "1 2 3\r\n4 5 6\r\n7 8 9\r\n10 11 12\r\n"},
      {"blank lines and blanks after the values", header + "1 2 3\n4 5 6\n7 8 9\n10 11 12 \t\r\n\r\n\n  "},
      {"all on one line", header + "1 2 3 4 5 6 7 8 9 10 11 12\n"},
      {"rows wrapped at two values", header + "1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n"},
      {"two rows on one line among rows a line", header + "1 2 3\n4 5 6 7 8 9\n10 11 12\n"},
  };
  // These layouts mark what the check for rows out of step must let through. A line of 6 values
  // among lines of 3 is two whole rows and passes, while the next test but one has a line of 4
  // among lines of 3, which is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tree.write("laid_out.asc", c.text);
    ArcView_raster_file raster(File_name(tree.path("laid_out.asc")));
    ASSERT_TRUE(raster.read()) << raster.get_error();
    EXPECT_EQ(raster.get_rows(), 4);
    EXPECT_EQ(raster.get_cols(), 3);
    EXPECT_EQ(cells_of(raster), cells);
  }
}

// Written out, 3.4028235e+38 is slightly more than the largest float, about 3.40282347e+38, but
// rounds to it. A range check that compared the decimal value with the float limit before rounding
// would refuse such a layer. The limit still holds for values that round beyond it, such as the
// -3.41e38 in the next test.
TEST(AsciiRaster, TheLargestFloatWrittenWithEightDigitsIsTheMissingValueOfFloatLayers)
{
  Temp_tree tree;
  tree.write("layer.asc", "ncols 2\nnrows 1\ncellsize 1\nNODATA_value -3.4028235e+38\n-3.4028235e+38 7\n");
  ArcView_raster_file raster(File_name(tree.path("layer.asc")));
  ASSERT_TRUE(raster.read()) << raster.get_error();
  EXPECT_EQ(raster.get_no_data_value(), -std::numeric_limits<float>::max());
  EXPECT_EQ(cells_of(raster), (std::vector<float>{-std::numeric_limits<float>::max(), 7}));
}

TEST(AsciiRaster, BadHeadersAndShortOrDamagedValuesFailNamingTheFile)
{
  Temp_tree tree;
  const std::string header = "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
  // The field said is a fragment that the error must contain, not the whole message. In these
  // messages lines count from 1 but rows and columns from 0: in "1 2 3" followed by "4 x 6" the
  // bad value is at row 1, column 1.
  struct Case {
    const char* text;
    const char* said;
  } cases[] = {
      {"ncols 0\nnrows 2\ncellsize 1\n1 2\n", "1 to 32767"},
      {"ncols 3\nnrows 40000\ncellsize 1\n1 2\n", "1 to 32767"},
      {"ncols -3\nnrows 2\ncellsize 1\n1 2\n", "1 to 32767"},
      {"ncols three\nnrows 2\n", "\"three\""},
      {"ncols 3\ncellsize 1\n1 2 3\n", "\"nrows\""},
      {"ncols 3\nnrows 2\ncellsize -5\n", "cell size"},
      {"ncols 3\nnrows 2\ncellsize 0\n1 2 3 4 5 6\n", "line 3: the cell size 0"},
      {"ncols 3\nnrows 2\ncellsize inf\n1 2 3 4 5 6\n", "line 3: the cell size inf"},
      {"ncols 3\nnrows 2\ncellsize nan\n1 2 3 4 5 6\n", "line 3: the cell size nan"},
      {"ncols 3\nnrows 2\nxllcorner 0\n1 2 3 4 5 6\n", "no \"cellsize\""},
      {"", "\"ncols\""},
      {"ncols 3\nnrows 2\ncellsize 1\nNODATA_value -3.41e38\n1 2 3 4 5 6\n",
       "\"-3.41e38\" of \"NODATA_value\" is too large for a 32-bit float"},
      {"ncols 3\nnrows 2\ncellsize 1\n1 2 3\n4 1e39 6\n",
       "\"1e39\" of row 1, column 1 is too large for a 32-bit float"},
      {"ncols 3\nnrows 2\ncellsize 1\n1 2 3\n4 x 6\n", "\"x\" of row 1, column 1 is not a number"},
      {"ncols 3\nnrows 2\ncellsize 1\n1 2 3 0\n4 5 6 0\n",
       "holds 8 values, more than the 6 (2 rows of 3 columns) its header promises"},
      {"ncols 3\nnrows 2\ncellsize 1\n1 2 3\n4 5 6\nend\n", "line 6: \"end\" follows the 6 values"},
      // Written a row a line, one line a value too long and a later one a value short: as
      // many values as the header promises, but the rows between are out of step.
      {"ncols 3\nnrows 5\ncellsize 1\n1 2 3\n4 5 6 7\n8 9\n10 11 12\n13 14 15\n",
       "line 5 holds 4 values, but its header gives 5 rows of 3 columns and most of its lines hold one row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case overwrites the same file, so one name can be looked for in every message.
    tree.write("bad.asc", c.text);
    ArcView_raster_file raster(File_name(tree.path("bad.asc")));
    EXPECT_FALSE(raster.read());
    EXPECT_NE(raster.get_error().find("bad.asc"), std::string::npos) << raster.get_error();
    EXPECT_NE(raster.get_error().find(c.said), std::string::npos) << raster.get_error();
  }

  // The header has no NODATA_value line, so the two cells never reached hold the default of -9999.
  // A text raster that fails among its values keeps those read before the failure, as the expected
  // cells show.
  tree.write("short.asc", header + "1 2 3\n4\n");
  ArcView_raster_file short_raster(File_name(tree.path("short.asc")));
  EXPECT_FALSE(short_raster.read());
  EXPECT_NE(short_raster.get_error().find("holds 4 of the 6"), std::string::npos) << short_raster.get_error();
  EXPECT_EQ(cells_of(short_raster), (std::vector<float>{1, 2, 3, 4, -9999, -9999}));

  tree.write("damaged.asc", header + "1 2 3\n4 x 6\n");
  ArcView_raster_file damaged(File_name(tree.path("damaged.asc")));
  EXPECT_FALSE(damaged.read());
  EXPECT_NE(damaged.get_error().find("line 7"), std::string::npos) << damaged.get_error();
  EXPECT_EQ(cells_of(damaged), (std::vector<float>{1, 2, 3, 4, -9999, -9999}));

  ArcView_raster_file missing(File_name(tree.path("none.asc")));
  EXPECT_FALSE(missing.read());
  EXPECT_NE(missing.get_error().find("none.asc"), std::string::npos);
}

TEST(RasterFiles, FoldersPipesAndUnreadableFilesFailNamingTheFile)
{
  Temp_tree tree;
  const std::string header = "ncols 1\nnrows 1\ncellsize 1\n";
  // Writing a file beneath folder.asc turns folder.asc itself into a folder. The same trick makes
  // the .hdr and .flt folders below.
  tree.write("folder.asc/x", "");
  // Four bytes are exactly the one cell that a 1 by 1 header describes, so the size of the .flt
  // gives no other cause for failure.
  tree.write("hdr_folder.flt", std::string(4, '\0'));
  tree.write("hdr_folder.hdr/x", "");
  tree.write("flt_folder.flt/x", "");
  tree.write("flt_folder.hdr", header);
  // Nothing ever writes to this pipe. An ordinary blocking open for reading would wait for a
  // writer and hang the test, so the reader has to notice the kind of file without waiting on it.
  ASSERT_EQ(::mkfifo(tree.path("pipe.asc").c_str(), 0600), 0);
  tree.write("pipe_hdr.flt", std::string(4, '\0'));
  ASSERT_EQ(::mkfifo(tree.path("pipe_hdr.hdr").c_str(), 0600), 0);
  // Reading /proc/self/mem from its start fails with an input/output error: a regular file
  // whose every read fails.
  std::filesystem::create_symlink("/proc/self/mem", tree.path("mem.asc"));
  tree.write("mem_hdr.flt", std::string(4, '\0'));
  std::filesystem::create_symlink("/proc/self/mem", tree.path("mem_hdr.hdr"));
  // A save in place killed part way left these cut short, and this user may not write them to
  // complete that save: the text raster's last value cut to another number, a float
  // raster's cells, a float raster's header.
  const std::string cells = "1 2 3 4 5 6.25\n";
  const std::string text_header = "ncols 3\nnrows 2\ncellsize 1\n";
  const std::string float_header = "ncols 3\nnrows 2\ncellsize 1\nbyteorder LSBFIRST\n";
  const std::string floats = float_bytes(six_values, false);
  // The field holds is what remains on disk after the interrupted save. The text case is the hard
  // one: its remains end in 6 instead of 6.25 and still form a complete grid of six values, so
  // counting values cannot reveal the cut. The float case keeps 10 bytes, two cells and half of a
  // third, and the header case stops inside the word cellsize.
  const struct {
    const char* file;
    std::string old_contents, new_contents, holds;
  } cut_short[] = {
      {"cut.asc", text_header + "1 2 3 4 5 6\n", text_header + cells, text_header + "1 2 3 4 5 6"},
      {"cut_flt.flt", floats, floats, floats.substr(0, 10)},
      {"cut_hdr.hdr", float_header, float_header, "ncols 3\nnrows 2\nce"},
  };
  // The partner of each cut file is whole, so the failure can only come from the cut one.
  tree.write("cut_flt.hdr", float_header);
  tree.write("cut_hdr.flt", floats);
  for (const auto& c : cut_short) {
    tree.write(c.file, c.old_contents);
    // The save is staged while the file is still writable; its permissions are taken away only
    // afterwards.
    ASSERT_TRUE(leave_unfinished_save(tree.path(c.file), c.old_contents, c.new_contents, c.holds));
    ::chmod(tree.path(c.file).c_str(), 0444);
  }
  // The field file is what gets opened and named is what the error must blame. They differ when
  // the header is at fault: opening hdr_folder.flt has to report hdr_folder.hdr.
  struct Case {
    const char* file;
    const char* named;
    const char* said;
  } cases[] = {
      {"folder.asc", "folder.asc", "is a folder"},
      {"hdr_folder.flt", "hdr_folder.hdr", "is a folder"},
      {"flt_folder.flt", "flt_folder.flt", "is a folder"},
      {"pipe.asc", "pipe.asc", "a pipe"},
      {"pipe_hdr.flt", "pipe_hdr.hdr", "a pipe"},
      {"mem.asc", "mem.asc", "Input/output error"},
      {"mem_hdr.flt", "mem_hdr.hdr", "Input/output error"},
      {"cut.asc", "cut.asc", "may be cut short"},
      {"cut_flt.flt", "cut_flt.flt", "may be cut short"},
      {"cut_hdr.flt", "cut_hdr.hdr", "may be cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ArcView_raster_file raster(File_name(tree.path(c.file)));
    EXPECT_FALSE(raster.read());
    EXPECT_NE(raster.get_error().find(tree.path(c.named)), std::string::npos) << raster.get_error();
    EXPECT_NE(raster.get_error().find(c.said), std::string::npos) << raster.get_error();
    // Unlike a text raster with a bad value, which keeps the cells before it, these failures leave
    // no cells at all.
    EXPECT_FALSE(raster.has_cells());
  }

  // The header can also be read from a stream alone. The error then travels through the why
  // argument, and a failed read must be reported as such, not as an empty header lacking its first
  // keyword.
  std::ifstream mem("/proc/self/mem", std::ios::binary);
  ArcView_raster_header header_only;
  std::string why;
  EXPECT_FALSE(header_only.read(mem, &why));
  EXPECT_NE(why.find("Input/output error"), std::string::npos) << why;
}

TEST(FloatRaster, BothByteOrdersAndUpperCaseNamesReadTheSameCells)
{
  Temp_tree tree;
  const std::string header = "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 30\nNODATA_value -9999\n";
  tree.write("lsb.flt", float_bytes(six_values, false));
  tree.write("lsb.hdr", header + "byteorder LSBFIRST\n");
  tree.write("msb.flt", float_bytes(six_values, true));
  tree.write("msb.hdr", header + "byteorder MSBFIRST\n");
  tree.write("UP.FLT", float_bytes(six_values, false));
  // Keywords the grid does not need come before ncols here and must not disturb the rest. On a
  // file system that tells case apart, UP.FLT also requires looking for its header as UP.HDR.
  tree.write("UP.HDR", "nbits 32\npixeltype float\n" + header);
  tree.write("bom.flt", float_bytes(six_values, false));
  tree.write("bom.hdr", "\xEF\xBB\xBF" + header);
  for (const char* name : {"lsb.flt", "msb.flt", "UP.FLT", "bom.flt"}) {
    SCOPED_TRACE(name);
    ArcView_raster_file raster(File_name(tree.path(name)));
    EXPECT_TRUE(raster.binary);
    ASSERT_TRUE(raster.read()) << raster.get_error();
    EXPECT_EQ(raster.get_rows(), 2);
    EXPECT_EQ(raster.get_cols(), 3);
    EXPECT_EQ(raster.get_cell_size(), 30.f);
    EXPECT_EQ(cells_of(raster), six_values);
    // The headers of UP and bom have no byteorder line, so they also check that the order defaults
    // to LSBFIRST.
    EXPECT_EQ(raster.byteorder, std::string(name) == "msb.flt" ? MSBFIRST : LSBFIRST);
  }

  // Twenty bytes are five floats, one fewer than the 2 by 3 cells of the header.
  tree.write("short.flt", float_bytes(six_values, false).substr(0, 20));
  tree.write("short.hdr", header);
  ArcView_raster_file short_raster(File_name(tree.path("short.flt")));
  EXPECT_FALSE(short_raster.read());
  EXPECT_NE(short_raster.get_error().find("short.flt holds 5 of the 6"), std::string::npos)
      << short_raster.get_error();
  EXPECT_FALSE(short_raster.has_cells()) << "refused before the cells are allocated";
  tree.write("long.flt", float_bytes(six_values, false) + float_bytes({7}, false));
  tree.write("long.hdr", header);
  ArcView_raster_file long_raster(File_name(tree.path("long.flt")));
  EXPECT_FALSE(long_raster.read());
  EXPECT_NE(long_raster.get_error().find(
                "long.flt holds 28 bytes, more than the 24 of the 6 cells (2 rows of 3 columns) its header"),
            std::string::npos)
      << long_raster.get_error();
  // Both sizes are the largest allowed, and 32767 × 32767 = 1073676289 cells would take about 4
  // GB. A file of a few dozen bytes cannot hold that many values, so it must be refused before the
  // memory is allocated, which the has_cells() check below confirms.
  tree.write("huge.asc", "ncols 32767\nnrows 32767\ncellsize 1\n1 2 3\n");
  ArcView_raster_file huge(File_name(tree.path("huge.asc")));
  EXPECT_FALSE(huge.read());
  EXPECT_NE(huge.get_error().find("huge.asc holds fewer than the 1073676289 cells"), std::string::npos)
      << huge.get_error();
  EXPECT_FALSE(huge.has_cells());

  tree.write("alone.flt", float_bytes(six_values, false));
  ArcView_raster_file alone(File_name(tree.path("alone.flt")));
  EXPECT_FALSE(alone.read());
  EXPECT_NE(alone.get_error().find("alone.hdr"), std::string::npos) << alone.get_error();
}

// A float raster large enough to be read in several bands at once, in large pages, gives
// every cell back in both byte orders, at the bands' edges too.
TEST(FloatRaster, LargeRastersReadInBandsGiveBackEveryCellInBothByteOrders)
{
  Temp_tree tree;
  GIS_grid_float_32 grid;
  // 1201 is prime, so the rows cannot be shared out evenly among several bands and their sizes
  // must differ. The cells take 1201 × 1000 × 4 = 4804000 bytes.
  ASSERT_TRUE(grid.initialize(1201, 1000, 10.f, -9999.f, 0, 0));
  uint32_t seed = 7;
  for (int r = 0; r < 1201; ++r)
    for (int c = 0; c < 1000; ++c) {
      // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same scattered values on
      // each run. Neighbouring rows do not resemble one another, and a band read from a wrong
      // offset would show.
      seed = seed * 1103515245u + 12345u;
      // Converting from an integer can never give a NaN, which would compare unequal to itself and
      // spoil the comparison below.
      grid.set_at(r, c, static_cast<float>(static_cast<int32_t>(seed)) / 1024.f);
    }
  ArcView_raster_header header;
  header.header_cell_size = 10.f;
  for (byteorders order : {LSBFIRST, MSBFIRST}) {
    SCOPED_TRACE(order);
    header.byteorder = order;
    std::string why;
    // The name is given without an extension; write_grid adds it, and the raster is read back as
    // big.flt.
    ASSERT_TRUE(ArcView_raster_file::write_grid(File_name(tree.path("big")), true, header, grid, &why))
        << why;
    ArcView_raster_file back(File_name(tree.path("big.flt")));
    ASSERT_TRUE(back.read()) << back.get_error();
    EXPECT_TRUE(cells_of(back) == cells_of(grid));
  }
}

TEST(RasterWriter, TextAndFloatRastersWriteTheirHeaderAndReadBackUnchanged)
{
  Temp_tree tree;
  GIS_grid_float_32 grid;
  ASSERT_TRUE(grid.initialize(2, 3, 30.f, -9999.f, 0, 0));
  for (int i = 0; i < 6; ++i) grid.set_at(i / 3, i % 3, six_values[i]);
  ArcView_raster_header header;
  header.xllcorner_f = 123.9f;
  header.yllcorner_f = -45.25f;
  header.header_cell_size = 30.f;

  // The extension of the given name is replaced to suit the format: out.txt is written as out.asc.
  const ArcView_raster_file text(File_name(tree.path("out.txt")), false, header, grid);
  ASSERT_TRUE(text.write()) << text.get_error();
  // Header labels are padded to 14 characters, and each value is followed by a blank, the last of
  // a row too. Numbers use no more digits than needed: 123.9f appears as 123.9, and 4e5f as 400000
  // without an exponent.
  EXPECT_EQ(tree.read("out.asc"),
            "ncols         3\nnrows         2\nxllcorner     123.9\nyllcorner     -45.25\n"
            "cellsize      30\nNODATA_value  -9999\n1 -2.5 3 \n400000 -9999 0.125 \n");

  for (byteorders order : {LSBFIRST, MSBFIRST}) {
    SCOPED_TRACE(order);
    header.byteorder = order;
    const ArcView_raster_file binary(File_name(tree.path("out")), true, header, grid);
    ASSERT_TRUE(binary.write()) << binary.get_error();
    EXPECT_EQ(tree.read("out.flt"), float_bytes(six_values, order == MSBFIRST));
    ArcView_raster_file back(File_name(tree.path("out.flt")));
    ASSERT_TRUE(back.read()) << back.get_error();
    EXPECT_EQ(back.byteorder, order);
    EXPECT_EQ(back.xllcorner_f, 123.9f);
    EXPECT_EQ(cells_of(back), six_values);
  }
  // The float rasters above were written under the same base name, but with other extensions, so
  // the text raster is still there to read.
  ArcView_raster_file text_back(File_name(tree.path("out.asc")));
  ASSERT_TRUE(text_back.read());
  EXPECT_EQ(cells_of(text_back), six_values);
}

// The grid written without a copy gives the same bytes as a raster made of a copy: over
// several write blocks in both byte orders, for a grid without cells (no-data values), and
// as text; a failure names the file.
TEST(RasterWriter, GridsWrittenWithoutACopyGiveTheSameBytes)
{
  Temp_tree tree;
  GIS_grid_float_32 big;
  ASSERT_TRUE(big.initialize(700, 500, 10.f, -9999.f, 0, 0));
  for (int r = 0; r < 700; ++r)
    for (int c = 0; c < 500; ++c) big.set_at(r, c, static_cast<float>(r * 500 + c) / 7.f);
  // Disposing of the cells keeps the row and column counts, so the grid still writes 3 × 4 × 4 =
  // 48 bytes, each cell as its no-data value -1.5.
  GIS_grid_float_32 empty;
  ASSERT_TRUE(empty.initialize(3, 4, 10.f, -1.5f, 0, 0));
  empty.dispose_grid();
  ArcView_raster_header header;
  header.header_cell_size = 10.f;
  for (const GIS_grid_float_32* grid : {&big, &empty})
    for (byteorders order : {LSBFIRST, MSBFIRST}) {
      SCOPED_TRACE(std::to_string(grid->get_rows()) + " rows, order " + std::to_string(order));
      header.byteorder = order;
      const ArcView_raster_file copied(File_name(tree.path("copied")), true, header, *grid);
      ASSERT_TRUE(copied.write()) << copied.get_error();
      std::string why;
      ASSERT_TRUE(ArcView_raster_file::write_grid(File_name(tree.path("direct")), true, header, *grid, &why))
          << why;
      EXPECT_EQ(tree.read("direct.flt").size(), static_cast<size_t>(grid->get_rows()) * grid->get_cols() * 4);
      EXPECT_EQ(tree.read("direct.flt"), tree.read("copied.flt"));
      EXPECT_EQ(tree.read("direct.hdr"), tree.read("copied.hdr"));
    }
  // This relies on the loop order: the last pass wrote the empty grid with MSBFIRST. The first
  // cell is therefore -1.5f as BF C0 00 00.
  EXPECT_EQ(tree.read("direct.flt").substr(0, 4), float_bytes({-1.5f}, true));

  GIS_grid_float_32 small;
  ASSERT_TRUE(small.initialize(2, 3, 30.f, -9999.f, 0, 0));
  for (int i = 0; i < 6; ++i) small.set_at(i / 3, i % 3, six_values[i]);
  const ArcView_raster_file copied(File_name(tree.path("copied")), false, header, small);
  ASSERT_TRUE(copied.write()) << copied.get_error();
  ASSERT_TRUE(ArcView_raster_file::write_grid(File_name(tree.path("direct")), false, header, small));
  EXPECT_EQ(tree.read("direct.asc"), tree.read("copied.asc"));

  std::string why;
  // Missing folders are not created. The error names the file with its added extension, out.flt,
  // not the bare name passed in.
  EXPECT_FALSE(
      ArcView_raster_file::write_grid(File_name(tree.path("no/such/folder/out")), true, header, small, &why));
  EXPECT_NE(why.find("out.flt"), std::string::npos) << why;
}
