// Damaged grid files: seeded random changes to an elevation model (with and without line
// ends), a text raster and a float raster's header must read, or fail with a message
// naming the file, without a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "tests/wren/gis/grid/dem_fixture.h"
#include "wren/gis/grid/arcview_raster.h"
#include "wren/gis/grid/dem.h"

using namespace WREN;

namespace {

// Bytes overwritten with number-like characters and other bytes, cuts, and lines repeated.
std::string mutate(const std::string& original, std::mt19937& generator)
{
  static const char pieces[] = "0123456789-+.eEdD \n\r\t";
  std::string text = original;
  const int changes = 1 + static_cast<int>(generator() % 6);
  for (int c = 0; c < changes && !text.empty(); ++c) {
    const size_t at = generator() % text.size();
    switch (generator() % 5) {
      case 0:
        text[at] = static_cast<char>(generator());
        break;
      case 1:
      case 2:
        text[at] = pieces[generator() % (sizeof pieces - 1)];
        break;
      case 3:
        text.resize(at);
        break;
      default:
        text.insert(at, text.substr(at, generator() % 200));
        break;
    }
  }
  return text;
}

void expect_named_failure(bool ok, const std::string& error, const std::string& file)
{
  if (!ok) {
    EXPECT_NE(error.find(file), std::string::npos) << error;
  }
}

}  // namespace

TEST(DamagedGrids, ReadOrFailByNameWithoutCrashing)
{
  Temp_tree tree;
  Address_space_guard guard(1ull << 30);
  std::mt19937 generator(20240917);
  dem_fixture::Dem_recipe lines, blocks;
  blocks.line_ends = false;
  const std::string dems[] = {dem_fixture::dem_file(lines), dem_fixture::dem_file(blocks)};
  const std::string ascii =
      "ncols 4\nnrows 3\nxllcorner 10\nyllcorner 20\ncellsize 30\nNODATA_value -9999\n"
      "1 2 3 4\n5 -9999 7 8\n9 10 11 12\n";
  const std::string header =
      "ncols 4\nnrows 3\nxllcorner 10\nyllcorner 20\ncellsize 30\nbyteorder MSBFIRST\n";
  tree.write("f.flt", std::string(48, '\x41'));

  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    tree.write("d.dem", mutate(dems[trial % 2], generator));
    GIS_digital_elevation_model dem(DEM_filename(tree.path("d.dem")));
    expect_named_failure(dem.read(), dem.get_error(), "d.dem");

    tree.write("a.asc", mutate(ascii, generator));
    ArcView_raster_file text(File_name(tree.path("a.asc")));
    expect_named_failure(text.read(), text.get_error(), "a.asc");

    tree.write("f.hdr", mutate(header, generator));
    ArcView_raster_file binary(File_name(tree.path("f.flt")));
    expect_named_failure(binary.read(), binary.get_error(), "f.");
  }
}
