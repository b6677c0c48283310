#include "wren/gis/grid/elevation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "wren/gis/grid/row_bands.h"

namespace WREN {

namespace {

constexpr float estimate_no_data = -9999.0f;
constexpr double degrees_per_radian = 57.29578;

// The Zevenbergen and Thorne gradient from the north (z2), west (z4), east (z6) and south
// (z8) neighbours, computed in 32-bit floats as the grids hold them; a component of exactly
// 0 is taken as 0.000001.
inline void gradient(float z2, float z4, float z6, float z8, float length, float& fx, float& fy)
{
  fx = (z6 - z4) / (2.0f * length);
  fy = (z2 - z8) / (2.0f * length);
  if (fx == 0.0f) fx = 0.000001f;
  if (fy == 0.0f) fy = 0.000001f;
}

inline float slope_of(float fx, float fy)
{
  const float p = fx * fx + fy * fy;
  return static_cast<float>(std::atan(std::sqrt(static_cast<double>(p))) * degrees_per_radian);
}

inline float aspect_of(float fx, float fy)
{
  const float ratio = fy / fx;
  float aspect = static_cast<float>(180.0 - std::atan(static_cast<double>(ratio)) * degrees_per_radian +
                                    (fx > 0.0f ? 90.0 : -90.0));
  // The rounded constant can carry a nearly northward aspect just past 360.
  if (aspect >= 360.0f) aspect -= 360.0f;
  return aspect;
}

inline void slope_and_aspect(float z2, float z4, float z6, float z8, float cell_size, float& slope,
                             float& aspect)
{
  float fx = 0, fy = 0;
  gradient(z2, z4, z6, z8, cell_size == 0.0f ? 1.0f : cell_size, fx, fy);
  slope = slope_of(fx, fy);
  aspect = aspect_of(fx, fy);
}

// One row of estimates. `north` and `south` are the rows beside it, null at the grid's
// edge; only the outputs the call asks for (non-null) are computed.
template <bool want_slope, bool want_aspect>
void estimate_row(const float* north, const float* row, const float* south, int n_cols, float no_data,
                  float length, float* slopes, float* aspects)
{
  for (int c = 0; c < n_cols; ++c) {
    const float centre = row[c];
    float slope = estimate_no_data, aspect = estimate_no_data;
    if (centre != no_data) {
      // A neighbour beyond the edge or without data takes the centre's elevation.
      const auto pick = [centre, no_data](float z) { return z != no_data ? z : centre; };
      const float z2 = north ? pick(north[c]) : centre;
      const float z8 = south ? pick(south[c]) : centre;
      const float z4 = c > 0 ? pick(row[c - 1]) : centre;
      const float z6 = c < n_cols - 1 ? pick(row[c + 1]) : centre;
      float fx = 0, fy = 0;
      gradient(z2, z4, z6, z8, length, fx, fy);
      if constexpr (want_slope) slope = slope_of(fx, fy);
      if constexpr (want_aspect) aspect = aspect_of(fx, fy);
    }
    if constexpr (want_slope) slopes[c] = slope;
    if constexpr (want_aspect) aspects[c] = aspect;
  }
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
  const float* z = elevation_grid.cell_data();
  // With elevations every cell gets an estimate or the no-data value below, so the grids are
  // not filled first; without them they stay filled with no-data.
  for (GIS_grid_float_32* g : {slope_grid, aspect_grid})
    if (g && !(z ? g->initialize_unfilled(static_cast<int16_t>(n_rows), static_cast<int16_t>(n_cols),
                                          cell_size, estimate_no_data, estimate_no_data, estimate_no_data)
                 : g->initialize(static_cast<int16_t>(n_rows), static_cast<int16_t>(n_cols), cell_size,
                                 estimate_no_data, estimate_no_data, estimate_no_data)))
      return false;
  float* slopes = slope_grid ? slope_grid->cell_data() : nullptr;
  float* aspects = aspect_grid ? aspect_grid->cell_data() : nullptr;
  if (z) {
    const float no_data = elevation_grid.get_no_data_value();
    const float length = cell_size == 0.0f ? 1.0f : cell_size;
    const auto rows = [=](int, int first, int last) {
      for (int r = first; r < last; ++r) {
        const size_t at = static_cast<size_t>(r) * n_cols;
        const float* north = r > 0 ? z + at - n_cols : nullptr;
        const float* south = r < n_rows - 1 ? z + at + n_cols : nullptr;
        if (slopes && aspects)
          estimate_row<true, true>(north, z + at, south, n_cols, no_data, length, slopes + at, aspects + at);
        else if (slopes)
          estimate_row<true, false>(north, z + at, south, n_cols, no_data, length, slopes + at, nullptr);
        else if (aspects)
          estimate_row<false, true>(north, z + at, south, n_cols, no_data, length, nullptr, aspects + at);
      }
    };
    // Each cell depends on the elevations alone, so bands of rows are estimated side by side,
    // with the same values as one pass.
    for_each_row_band(n_rows, row_band_count(n_rows, static_cast<size_t>(n_rows) * n_cols), rows);
  }
  if (slope_grid) slope_grid->find_extremes();
  if (aspect_grid) aspect_grid->find_extremes();
  return true;
}

}  // namespace WREN
