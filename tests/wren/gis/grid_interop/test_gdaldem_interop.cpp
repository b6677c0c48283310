// Our slope and aspect against GDAL's (Debian's gdal-bin): a generated 1000 × 1000 DEM is
// written as an ESRI float grid, gdaldem estimates slope and aspect with the Zevenbergen
// and Thorne algorithm, and its GeoTIFFs are read back through the grid layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/grid/grid_io.h"
#include "platform/os/process.h"
#include "tests/support/temp_tree.h"
#include "wren/gis/grid/arcview_raster.h"
#include "wren/gis/grid/elevation.h"

using namespace WREN;

namespace {

constexpr int size = 1000;
constexpr float no_data = -9999.f;

// Rolling hills on a tilt, with noise and a few holes without data.
GIS_elevation_grid generated_dem()
{
  GIS_elevation_grid g;
  g.initialize(size, size, 10.f, no_data, 0, 0);
  uint32_t seed = 12345;
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      seed = seed * 1664525u + 1013904223u;
      const double noise = static_cast<double>(seed >> 8) / (1u << 24) - 0.5;
      const double z = 500 + 80 * std::sin(c / 37.0) * std::cos(r / 53.0) + 0.3 * (c - r) + 0.5 * noise;
      g.set_at(r, c, static_cast<float>(z));
    }
  for (int r = 400; r < 410; ++r)
    for (int c = 600; c < 615; ++c) g.set_at(r, c, no_data);
  g.set_at(123, 456, no_data);
  return g;
}

// gdaldem's result for `what` ("slope" or "aspect"), row by row through the grid layer.
std::vector<float> gdaldem(const std::string& what, const std::string& dem, const std::string& out)
{
  const platform::Process_result run =
      platform::run_process({"gdaldem", what, "-alg", "ZevenbergenThorne", "-q", dem, out});
  EXPECT_TRUE(run.succeeded()) << "gdaldem (Debian's gdal-bin) could not run: " << run.error
                               << " exit status " << run.exit_status;
  std::vector<float> cells;
  int type = 0;
  double cell_size = 0;
  const int channel = CellLayerOpen(out, grid_read_only, grid_row_io, &type, &cell_size);
  EXPECT_GE(channel, 0) << grid_io_last_error();
  if (channel < 0) return cells;
  double box[4], window[4];
  EXPECT_EQ(BndCellRead(out, box), 1);
  EXPECT_EQ(AccessWindowSet(box, cell_size, window), 1);
  EXPECT_EQ(WindowRows(), size);
  std::vector<float> row(size);
  for (int r = 0; r < size; ++r) {
    EXPECT_EQ(GetWindowRowFloat(channel, r, row), 1);
    cells.insert(cells.end(), row.begin(), row.end());
  }
  CellLyrClose(channel);
  return cells;
}

}  // namespace

TEST(GdaldemInterop, SlopeAndAspectAgreeWithGdaldemZevenbergenThorne)
{
  Temp_tree tree;
  GridIOSetup();
  const GIS_elevation_grid dem = generated_dem();
  ArcView_raster_header header;
  header.xllcorner_f = 500000;
  header.yllcorner_f = 4100000;
  header.header_cell_size = 10;
  header.header_NODATA_value = no_data;
  const ArcView_raster_file file(File_name(tree.path("dem")), true, header, dem);
  ASSERT_TRUE(file.write()) << file.get_error();

  GIS_grid_float_32 slopes, aspects;
  ASSERT_TRUE(GIS_elevation_grid_analyzer(dem).estimate(&slopes, &aspects));
  const std::vector<float> gdal_slopes = gdaldem("slope", tree.path("dem.flt"), tree.path("slope.tif"));
  const std::vector<float> gdal_aspects = gdaldem("aspect", tree.path("dem.flt"), tree.path("aspect.tif"));
  ASSERT_EQ(gdal_slopes.size(), static_cast<size_t>(size * size));
  ASSERT_EQ(gdal_aspects.size(), static_cast<size_t>(size * size));
  float missing = 0;
  GetMissingFloat(&missing);

  long compared = 0;
  double worst_slope = 0, worst_aspect = 0;
  for (int r = 1; r < size - 1; ++r)
    for (int c = 1; c < size - 1; ++c) {
      const size_t i = static_cast<size_t>(r) * size + c;
      if (gdal_slopes[i] == missing || gdal_aspects[i] == missing) continue;
      // Exactly flat gradient components are replaced by 0.000001 here, and not by GDAL.
      if (dem.get_at(r, c - 1) == dem.get_at(r, c + 1) || dem.get_at(r - 1, c) == dem.get_at(r + 1, c))
        continue;
      ASSERT_NE(slopes.get_at(r, c), no_data) << r << "," << c;
      worst_slope =
          std::max(worst_slope, static_cast<double>(std::fabs(slopes.get_at(r, c) - gdal_slopes[i])));
      const double turn = std::fabs(aspects.get_at(r, c) - gdal_aspects[i]);
      worst_aspect = std::max(worst_aspect, std::min(turn, 360 - turn));
      ++compared;
    }
  EXPECT_GT(compared, 990000);
  EXPECT_LE(worst_slope, 1e-4);
  EXPECT_LE(worst_aspect, 0.01);
  // No-data holes are no-data in both.
  EXPECT_EQ(slopes.get_at(405, 605), no_data);
  EXPECT_EQ(gdal_slopes[405u * size + 605], missing);
  GridIOExit();
}
