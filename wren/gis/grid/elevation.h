#pragma once
// Elevation grids: single-cell pits raised, and slope and aspect estimated from the four
// edge neighbours of each cell (the 3 × 3 window of Zevenbergen and Thorne, Z1 to Z9 row
// by row from the north-west). Slope and aspect are in degrees; aspect counts clockwise
// from north towards the downslope direction. Elevations and cell size share one length
// unit.
#include <cstdint>
#include <utility>

#include "wren/gis/grid/gis_grid.h"

namespace WREN {

class GIS_elevation_grid : public GIS_grid_float_32 {
 public:
  GIS_elevation_grid() = default;
  GIS_elevation_grid(const GIS_elevation_grid& other) = default;
  explicit GIS_elevation_grid(const GIS_grid_float_32& other) : GIS_grid_float_32(other) {}
  explicit GIS_elevation_grid(GIS_grid_float_32&& other) noexcept : GIS_grid_float_32(std::move(other)) {}
  explicit GIS_elevation_grid(const GIS_grid_int16& other) : GIS_grid_float_32(other) {}

  // One pass over the interior cells, row by row from the north, each row from the west: a
  // cell strictly lower than each of its four edge neighbours, or holding the no-data value
  // while all four hold data, takes the lowest of them, in place. A cell with a neighbour
  // holding the no-data value is left as it is; cells of the outer border never change.
  void remove_sink_cells();
};

class analysis_window {
 public:
  float window[9];  // Z1 .. Z9
  float cell_size;
  bool missing_data;  // the centre holds the no-data value: no estimate

  // The 3 × 3 neighbourhood of (row, col); a neighbour outside the grid or holding the
  // no-data value takes the centre's elevation.
  analysis_window(const GIS_elevation_grid& grid, uint16_t row, uint16_t col);
  // The slope (0 to 90) and aspect (0 to 360) of the centre, from Z2, Z4, Z6, Z8 and the
  // cell size (0 is taken as 1). A gradient component of exactly 0 is taken as 0.000001, so
  // a flat cell has a slope of about 0.000081 and an aspect of 225.
  void analyze(float& slope, float& aspect) const;
};

class GIS_elevation_grid_analyzer {
 public:
  explicit GIS_elevation_grid_analyzer(const GIS_elevation_grid& grid) : elevation_grid(grid) {}
  // Fills the grids given (either may be null) with the elevation grid's dimensions and cell
  // size, no-data -9999 where the elevation is no-data, and finds their extremes. False when
  // a grid could not be allocated.
  bool estimate(GIS_grid_float_32* slope_grid, GIS_grid_float_32* aspect_grid);

 private:
  const GIS_elevation_grid& elevation_grid;
};

}  // namespace WREN
