#pragma once
// Colour ramps: a table of colours that runs from a low colour through a middle colour to a
// high colour, and the same table scaled over a range of values, so that a value picks its
// colour. They paint the colour button of the window control library, the soil-profile
// plots of the graph viewer and the grid colour schemes of the watershed editor.
//
// Colours are kept as the suite's 32-bit colour values (TColor): red in the low byte, then
// green, then blue; the top byte is not part of the colour.
#include <cstdint>
#include <vector>

using TColor = std::uint32_t;

namespace WREN {

constexpr TColor color_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
  return static_cast<TColor>(red) | static_cast<TColor>(green) << 8 | static_cast<TColor>(blue) << 16;
}
constexpr std::uint8_t red_of(TColor c)
{
  return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t green_of(TColor c)
{
  return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t blue_of(TColor c)
{
  return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

class Color_ramp {
 public:
  // A table of `colors` entries. With n = colors and half = n / 2 (rounded down), entries
  // 0 to half - 1 start at the low colour and step towards the middle colour, entries half
  // to n - 1 start at the middle colour and step towards the high colour; each component
  // steps by (to - from) / half, divided as integers (toward zero), so a half stops short
  // of the colour it runs to by up to a step plus the truncation. A ramp of 1 colour is the
  // low colour alone; a ramp asked for 0 colours gets that one entry too.
  Color_ramp(std::uint16_t colors, TColor low, TColor med, TColor high);
  virtual ~Color_ramp() = default;

  // The entry at the index; an index beyond the last entry gives the last entry.
  TColor get_color(std::uint16_t index) const;
  std::uint16_t get_colors() const { return colors; }
  TColor get_low_color() const { return low_color; }
  TColor get_med_color() const { return med_color; }
  TColor get_high_color() const { return high_color; }

 protected:
  std::vector<TColor> color_ramp;
  TColor low_color, med_color, high_color;  // the 24 colour bits of the given colours
  std::uint16_t colors;                     // entries in the table, at least 1
};

class Scaled_color_ramp : public Color_ramp {
 public:
  Scaled_color_ramp(float lowest, float highest, std::uint16_t colors, TColor low, TColor med, TColor high);

  // The table index of a value: (value - lowest) * (colors - 1) / range, truncated toward
  // zero and held to 0 .. colors - 1. Values below the lowest (and a value that is not a
  // number) take index 0, values above the highest the last index; a range of 0 gives 0
  // for every value.
  std::uint16_t get_index_of(float value) const;
  // The colour of a value: the entry at its index.
  TColor get_RGB_color_of(float value) const { return get_color(get_index_of(value)); }

  float get_lowest_value() const { return lowest_value; }
  float get_highest_value() const { return heighest_value; }

 protected:
  float range;  // highest - lowest
  float lowest_value;
  float heighest_value;
};

}  // namespace WREN
