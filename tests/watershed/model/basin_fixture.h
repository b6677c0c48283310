#pragma once
// A hand-made 4 x 4 watershed project for the run's tests, in the folder "my project" (a
// name with a blank) of a scratch tree, beside the GIS test project's template simulation,
// soils, weather and rotation (one day of 1995). Its grids are named relative to the project
// with "\":
//   elev\elev.flt   a grid layer (so the output grids have a window):
//                       9  8  7  -     (row 0, north; "-" the layer's missing value)
//                       8  3  6  5     (the pit of 3 is raised to 6)
//                       7  6  5  4
//                       9  5  4  2     (2: the outlet)
//   themes\mask.asc   0 at (0,0), 1 elsewhere
//   themes\chan.asc   channel 1 at (2,2), 0 (none) elsewhere, no-data -9999
//   themes\aspect.asc the downslope direction of each cell (90: east, 180: south, 0: north)
// and "keep.txt" listing (1,2). Cells are numbered 1 to 14 in row-major order.
// The report format maps year, runoff and precipitation (annual) and harvest year and one
// more (harvest); the stand-in model then writes 100 x cell + column into every other
// column, so a cell's precipitation is 100 x cell + 2 mm.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "agrotope/cpp/report_format.h"
#include "platform/grid/grid_io.h"
#include "tests/support/gis_project.h"
#include "tests/support/temp_tree.h"
#include "watershed/source/watershed.h"
#include "wren/format/vv_file.h"

namespace basin_test {

constexpr double cell_width = 10.0;
constexpr double box[4] = {0.0, 0.0, 4 * cell_width, 4 * cell_width};
constexpr float runoff_m_per_day = 0.001f;

inline const std::vector<std::vector<float>> elevations = {
    {9, 8, 7, -1}, {8, 3, 6, 5}, {7, 6, 5, 4}, {9, 5, 4, 2}};

inline std::string text_raster(const std::vector<std::vector<double>>& rows)
{
  std::ostringstream text;
  text << "ncols " << rows.front().size() << "\r\nnrows " << rows.size()
       << "\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize " << cell_width << "\r\nNODATA_value -9999\r\n";
  for (const auto& row : rows) {
    for (double v : row) text << v << ' ';
    text << "\r\n";
  }
  return text.str();
}

// Writes the elevation layer; its missing value stands at (0,3).
inline bool write_elevation_layer(const std::string& layer)
{
  GridIOSetup();
  double window[4];
  if (AccessWindowSet(box, cell_width, window) < 0) return false;
  const int channel = CellLayerCreate(layer, grid_write_only, grid_row_io, grid_cell_float, cell_width, box);
  if (channel < 0) return false;
  float missing = 0;
  GetMissingFloat(&missing);
  for (int r = 0; r < 4; ++r) {
    std::vector<float> row = elevations[r];
    for (float& v : row)
      if (v < 0) v = missing;
    if (PutWindowRow(channel, r, row) < 0) return false;
  }
  return CellLyrClose(channel) >= 0;
}

struct Basin_project {
  Temp_tree& tree;
  gis_test::Project_files files;
  std::string folder;
  std::string project;

  explicit Basin_project(Temp_tree& i_tree, const std::string& model)
      : tree(i_tree), files(i_tree, 1995, 1995), folder(files.folder), project(files.folder + "/basin.aag")
  {
    write_elevation_layer(folder + "/elev");
    tree.write("my project/themes/mask.asc",
               text_raster({{0, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}));
    tree.write("my project/themes/chan.asc",
               text_raster({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}));
    tree.write(
        "my project/themes/aspect.asc",
        text_raster({{-9999, 90, 180, -9999}, {90, 180, 180, 90}, {90, 180, 180, 180}, {0, 90, 90, 180}}));
    tree.write("my project/keep.txt", "1 2\r\n");

    Report_formats_parameters format;
    format.YLY_options.sel_var_code[1] = 0x80030001;  // year
    format.YLY_options.sel_var_code[2] = 0x85160001;  // runoff
    format.YLY_options.sel_var_code[3] = 0x85000001;  // precipitation
    format.HRV_options.sel_var_code[1] = 0x80210025;  // harvest year
    format.HRV_options.sel_var_code[2] = 0x85110003;
    WREN::VV_file format_file(folder + "/project.FMT");
    (void)format_file.set(format);

    watershed record{WREN::File_name(project)};
    record.template_simulation_filename = std::string("template.sim");
    record.report_format_filename = std::string("project.fmt");
    record.coverage_filename = std::string("none.dbf");
    record.annual_tally_options[2] = 0x0001;  // runoff: mean
    record.annual_tally_options[3] = 0x0001;  // precipitation: mean
    record.harvest_tally_options[2] = 0x0001;
    record.simulation_model_filename.set(model);
    record.elevation_grid_filename.set(std::string("elev\\elev.flt"));
    record.watershed_grid_filename.set(std::string("themes\\mask.asc"));
    record.channel_grid_filename.set(std::string("themes\\chan.asc"));
    record.aspect_grid_filename.set(std::string("themes\\aspect.asc"));
    WREN::VV_file project_file(project);
    (void)project_file.set(record);
  }
};

}  // namespace basin_test
