#pragma once
// The grids of map layers: 16-bit integer grids (status codes, elevation-model samples)
// and 32-bit float grids (elevations, slopes, aspects, theme grids).
#include <cstdint>

#include "wren/image/grid/image_grid.h"

namespace WREN {

class GIS_grid_int16 : public Image_grid_int16 {};

class GIS_grid_float_32 : public Image_grid_cells<float> {
 public:
  // 0 rows, 0 columns, cell size 0, no-data value 0 and no cells.
  GIS_grid_float_32() = default;
  // The other grid's dimensions, cell size, no-data value and current lowest and highest
  // values, and a copy of every cell (as the other grid's get_at gives it, converted to
  // float).
  GIS_grid_float_32(const GIS_grid_float_32& other);
  explicit GIS_grid_float_32(const GIS_grid_int16& other);
  GIS_grid_float_32& operator=(const GIS_grid_float_32& other) = default;
  // Takes the other grid's cells over; the other grid is left without cells.
  GIS_grid_float_32(GIS_grid_float_32&& other) noexcept = default;
  GIS_grid_float_32& operator=(GIS_grid_float_32&& other) noexcept = default;

  // Allocates rows × cols cells, every one set to the no-data value; `lowest` and `highest`
  // are kept until find_extremes runs. False, with no cells, for negative dimensions or
  // when the cells cannot be allocated.
  bool initialize(int16_t i_rows, int16_t i_cols, float i_cell_size, float no_data, float lowest,
                  float highest);
  // As initialize, but the cells are left unset: for a caller that writes every one of them
  // next, so that they are not filled twice.
  bool initialize_unfilled(int16_t i_rows, int16_t i_cols, float i_cell_size, float no_data, float lowest,
                           float highest);

 private:
  template <typename Grid>
  void copy_from(const Grid& other);
};

// A number held to the 16-bit range, truncated toward zero: values beyond the range become
// its nearest end, not-a-number becomes `if_not_a_number`.
int16_t clamp_to_int16(double value, int16_t if_not_a_number = 0);

}  // namespace WREN
