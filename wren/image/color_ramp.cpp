/*
 * Fills a colour table once, in the constructor, and only reads it afterwards: get_index_of scales
 * a value to an index, and get_color turns the index into an entry.
 */
#include "wren/image/color_ramp.h"

#include <algorithm>

namespace WREN {

namespace {

// One component of entry `i` of a half that runs from `from` to `to` in `steps` steps.
std::uint8_t component(int from, int to, int steps, int i)
{
  // From 0 to 255 in 50 steps the step is 5, so the last entry, i = 49, is 245; a difference
  // smaller than `steps` gives step 0 and a flat half.
  const int step = (to - from) / steps;
  return static_cast<std::uint8_t>(from + i * step);
}

}  // namespace

Color_ramp::Color_ramp(std::uint16_t colors, TColor low, TColor med, TColor high)
    : low_color(low & 0xFFFFFF),
      med_color(med & 0xFFFFFF),
      high_color(high & 0xFFFFFF),
      colors(std::max<std::uint16_t>(colors, 1))
{
  color_ramp.resize(this->colors, low_color);
  // One colour would make `half` 0, and component would divide by it.
  if (this->colors == 1) return;
  const int half = this->colors / 2;
  for (int i = 0; i < this->colors; ++i) {
    const bool first_half = i < half;
    const TColor from = first_half ? low_color : med_color;
    const TColor to = first_half ? med_color : high_color;
    const int k = first_half ? i : i - half;
    color_ramp[i] = color_of(component(red_of(from), red_of(to), half, k),
                             component(green_of(from), green_of(to), half, k),
                             component(blue_of(from), blue_of(to), half, k));
  }
}

TColor Color_ramp::get_color(std::uint16_t index) const
{
  return color_ramp[std::min<std::size_t>(index, color_ramp.size() - 1)];
}

Scaled_color_ramp::Scaled_color_ramp(float lowest, float highest, std::uint16_t colors, TColor low,
                                     TColor med, TColor high)
    : Color_ramp(colors, low, med, high),
      range(highest - lowest),
      lowest_value(lowest),
      heighest_value(highest)
{
}

std::uint16_t Scaled_color_ramp::get_index_of(float value) const
{
  // A flat range would divide by zero below.
  if (range == 0) return 0;
  const float index = (value - lowest_value) * static_cast<float>(colors - 1) / range;
  // Not greater or equal to 0: below the table, or not a number.
  if (!(index >= 0)) return 0;
  // Compared before the cast, since converting a float too large for 16 bits is undefined. With
  // 100 colours over 0 to 50, value 25 gives 49.5, hence index 49.
  if (index >= colors - 1) return static_cast<std::uint16_t>(colors - 1);
  return static_cast<std::uint16_t>(index);
}

}  // namespace WREN
