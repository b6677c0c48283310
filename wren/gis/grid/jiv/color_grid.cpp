/*
 * Colours a value by the scheme that a cell's code selects: the grid holds the codes, the list
 * holds the schemes, and get_color_for joins the two. A scheme's place in the order of adding
 * decides which code reaches it.
 */
#include "wren/gis/grid/jiv/color_grid.h"

#include "wren/image/standard_colors.h"

GIS_color_scheme::GIS_color_scheme(const std::string& name, float lowest, float highest, std::uint16_t colors,
                                   TColor low, TColor med, TColor high)
    : WREN::Scaled_color_ramp(lowest, highest, colors, low, med, high), name(name)
{
}

std::string& GIS_color_scheme::get_key(std::string& buffer) const
{
  buffer = name;
  return buffer;
}

GIS_color_grid::GIS_color_grid(std::uint16_t rows, std::uint16_t cols)
{
  initialize(rows, cols, 1.0f, 0, 1, 10);
}

void GIS_color_grid::add_color_scheme(const std::string& name, float lowest, float highest,
                                      std::uint16_t colors, TColor low, TColor med, TColor high)
{
  color_schemes.append(new GIS_color_scheme(name, lowest, highest, colors, low, med, high));
}

const GIS_color_scheme* GIS_color_grid::scheme_of(std::int16_t code) const
{
  if (code < 0) return nullptr;
  // Codes 0 and 1 share the first scheme; code 3 gives index 2, which is out of range when only
  // two schemes were added and yields null.
  const int index = code == 0 ? 0 : code - 1;
  if (index >= color_schemes.count()) return nullptr;
  return dynamic_cast<const GIS_color_scheme*>(color_schemes.get_at(static_cast<std::uint16_t>(index)));
}

TColor GIS_color_grid::get_color_for(float value, std::int16_t row, std::int16_t col) const
{
  const GIS_color_scheme* scheme = scheme_of(get_at(row, col));
  return scheme ? scheme->get_RGB_color_of(value) : WREN::standard_color::Black;
}
