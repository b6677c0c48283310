#include "wren/gis/grid/elevation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace WREN {

namespace {

constexpr float estimate_no_data = -9999.0f;
constexpr double degrees_per_radian = 57.29578;

// The Zevenbergen and Thorne slope and aspect from the north (z2), west (z4), east (z6) and
// south (z8) neighbours, computed in 32-bit floats as the grids hold them.
inline void slope_and_aspect(float z2, float z4, float z6, float z8, float cell_size, float& slope,
                             float& aspect)
{
  const float length = cell_size == 0.0f ? 1.0f : cell_size;
  float fx = (z6 - z4) / (2.0f * length);
  float fy = (z2 - z8) / (2.0f * length);
  if (fx == 0.0f) fx = 0.000001f;
  if (fy == 0.0f) fy = 0.000001f;
  const float p = fx * fx + fy * fy;
  slope = static_cast<float>(std::atan(std::sqrt(static_cast<double>(p))) * degrees_per_radian);
  const float ratio = fy / fx;
  aspect = static_cast<float>(180.0 - std::atan(static_cast<double>(ratio)) * degrees_per_radian +
                              (fx > 0.0f ? 90.0 : -90.0));
  // The rounded constant can carry a nearly northward aspect just past 360.
  if (aspect >= 360.0f) aspect -= 360.0f;
}

}  // namespace

void GIS_elevation_grid::remove_sink_cells()
{
  float* z = cell_data();
  const int n_rows = get_rows();
  const int n_cols = get_cols();
  if (!z || n_rows < 3 || n_cols < 3) return;
  const float no_data = get_no_data_value();
  for (int r = 1; r < n_rows - 1; ++r) {
    float* row = z + static_cast<size_t>(r) * n_cols;
    for (int c = 1; c < n_cols - 1; ++c) {
      const float cell = row[c];
      const float north = row[c - n_cols];
      const float east = row[c + 1];
      const float west = row[c - 1];
      const float south = row[c + n_cols];
      if (north == no_data || east == no_data || west == no_data || south == no_data) continue;
      // A void of one cell among data is filled like a pit, whatever the no-data value is, so
      // that water routed across it finds a level surface rather than a hole.
      if (cell == no_data || (cell < north && cell < east && cell < west && cell < south))
        row[c] = std::min(std::min(north, east), std::min(west, south));
    }
  }
}

analysis_window::analysis_window(const GIS_elevation_grid& grid, uint16_t row, uint16_t col)
    : cell_size(grid.get_cell_size()), missing_data(false)
{
  int i = 0;
  for (int r = row - 1; r <= row + 1; ++r)
    for (int c = col - 1; c <= col + 1; ++c) window[i++] = grid.get_at(r, c);
  const float no_data = grid.get_no_data_value();
  if (window[4] == no_data) {
    missing_data = true;
    return;
  }
  for (float& z : window)
    if (z == no_data) z = window[4];
}

void analysis_window::analyze(float& slope, float& aspect) const
{
  slope_and_aspect(window[1], window[3], window[5], window[7], cell_size, slope, aspect);
}

bool GIS_elevation_grid_analyzer::estimate(GIS_grid_float_32* slope_grid, GIS_grid_float_32* aspect_grid)
{
  const int n_rows = elevation_grid.get_rows();
  const int n_cols = elevation_grid.get_cols();
  const float cell_size = elevation_grid.get_cell_size();
  if (n_rows > 32767 || n_cols > 32767) return false;
  for (GIS_grid_float_32* g : {slope_grid, aspect_grid})
    if (g && !g->initialize(static_cast<int16_t>(n_rows), static_cast<int16_t>(n_cols), cell_size,
                            estimate_no_data, estimate_no_data, estimate_no_data))
      return false;
  const float* z = elevation_grid.cell_data();
  float* slopes = slope_grid ? slope_grid->cell_data() : nullptr;
  float* aspects = aspect_grid ? aspect_grid->cell_data() : nullptr;
  if (z) {
    const float no_data = elevation_grid.get_no_data_value();
    for (int r = 0; r < n_rows; ++r) {
      const float* row = z + static_cast<size_t>(r) * n_cols;
      for (int c = 0; c < n_cols; ++c) {
        const float centre = row[c];
        float slope = estimate_no_data, aspect = estimate_no_data;
        if (centre != no_data) {
          // A neighbour beyond the edge or without data takes the centre's elevation.
          auto neighbour = [&](bool inside, ptrdiff_t offset) {
            return inside && row[c + offset] != no_data ? row[c + offset] : centre;
          };
          slope_and_aspect(neighbour(r > 0, -n_cols), neighbour(c > 0, -1), neighbour(c < n_cols - 1, 1),
                           neighbour(r < n_rows - 1, n_cols), cell_size, slope, aspect);
        }
        const size_t i = static_cast<size_t>(r) * n_cols + c;
        if (slopes) slopes[i] = slope;
        if (aspects) aspects[i] = aspect;
      }
    }
  }
  if (slope_grid) slope_grid->find_extremes();
  if (aspect_grid) aspect_grid->find_extremes();
  return true;
}

}  // namespace WREN
