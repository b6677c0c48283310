#pragma once
// The colours of a grid map whose cells show a status: named colour schemes, each a colour
// ramp over the values of the map's background grid, and a grid of 16-bit status codes in
// which code n picks the n-th scheme (code 0 the first as well). The watershed editor's
// progress map colours every cell of the elevation grid by the state of its simulation.
#include <cstdint>
#include <string>

#include "wren/gis/grid/gis_grid.h"
#include "wren/image/color_ramp.h"
#include "wren/struct/list.h"

class GIS_color_scheme : public WREN::Association, public WREN::Scaled_color_ramp {
 public:
  // A ramp over [lowest, highest] of `colors` colours from `low` through `med` to `high`.
  GIS_color_scheme(const std::string& name, float lowest, float highest, std::uint16_t colors, TColor low,
                   TColor med, TColor high);

  // The key is the name.
  std::string& get_key(std::string& buffer) const override;

  std::string name;
};

class GIS_color_grid : public WREN::GIS_grid_int16 {
 public:
  // rows × cols codes, every one 0 (the no-data value), cell size 1, lowest 1, highest 10;
  // no schemes.
  GIS_color_grid(std::uint16_t rows, std::uint16_t cols);

  // Appends a scheme built from the arguments; its code is the number of schemes after it.
  void add_color_scheme(const std::string& name, float lowest, float highest, std::uint16_t colors,
                        TColor low, TColor med, TColor high);
  // The colour of `value` in the scheme that the cell's code picks: code 0 and 1 the first,
  // code n the n-th. A code without a scheme (above the count, or negative) is black.
  TColor get_color_for(float value, std::int16_t row, std::int16_t col) const;
  // The scheme of a code as get_color_for picks it, or null.
  const GIS_color_scheme* scheme_of(std::int16_t code) const;
  std::uint16_t scheme_count() const { return color_schemes.count(); }

  WREN::Association_list color_schemes;  // owns its schemes, in the order they were added
};
