/*
 * Builds float grids, sized by the caller or copied from another grid, and narrows doubles to 16
 * bits. Both copy constructors share one template that allocates and then converts cell by cell,
 * and both ways of initializing end in allocate, which takes the dimensions, no-data value and
 * extremes together.
 */
#include "wren/gis/grid/gis_grid.h"

#include <cmath>

namespace WREN {

template <typename Grid>
void GIS_grid_float_32::copy_from(const Grid& other)
{
  const uint16_t other_rows = other.get_rows();
  const uint16_t other_cols = other.get_cols();
  if (!allocate(other_rows, other_cols, other.get_cell_size(), static_cast<float>(other.get_no_data_value()),
                static_cast<float>(other.get_lowest_value()), static_cast<float>(other.get_highest_value())))
    return;
  // No grid of the family maps rows or columns in get_at, so the cells are taken in their
  // row order, as get_at would give them.
  const auto* from = other.cell_data();
  float* cells = cell_data();
  if (from) {
    // Widened before multiplying, because 65535 × 65535 would overflow the int that both operands
    // promote to.
    for (size_t i = 0, n = static_cast<size_t>(other_rows) * other_cols; i < n; ++i)
      cells[i] = static_cast<float>(from[i]);
  }
}

GIS_grid_float_32::GIS_grid_float_32(const GIS_grid_float_32& other) : Image_grid_cells<float>()
{
  copy_from(other);
}

GIS_grid_float_32::GIS_grid_float_32(const GIS_grid_int16& other)
{
  copy_from(other);
}

bool GIS_grid_float_32::initialize(int16_t i_rows, int16_t i_cols, float i_cell_size, float no_data,
                                   float lowest, float highest)
{
  // Tested before the casts, since -1 would become 65535 rows.
  if (i_rows < 0 || i_cols < 0) {
    allocate(0, 0, i_cell_size, no_data, lowest, highest);
    return false;
  }
  return allocate(static_cast<uint16_t>(i_rows), static_cast<uint16_t>(i_cols), i_cell_size, no_data, lowest,
                  highest);
}

bool GIS_grid_float_32::initialize_unfilled(int16_t i_rows, int16_t i_cols, float i_cell_size, float no_data,
                                            float lowest, float highest)
{
  if (i_rows < 0 || i_cols < 0) return initialize(i_rows, i_cols, i_cell_size, no_data, lowest, highest);
  return allocate(static_cast<uint16_t>(i_rows), static_cast<uint16_t>(i_cols), i_cell_size, no_data, lowest,
                  highest, false);
}

int16_t clamp_to_int16(double value, int16_t if_not_a_number)
{
  // Not-a-number fails both comparisons below and would otherwise reach the cast.
  if (std::isnan(value)) return if_not_a_number;
  // The range tests precede the cast, which is undefined for values beyond 16 bits; 32767.9 gives
  // 32767 and -3.7 gives -3.
  if (value >= 32767.0) return 32767;
  if (value <= -32768.0) return -32768;
  return static_cast<int16_t>(value);
}

}  // namespace WREN
