// Colour ramps: the table's entries, and the index a value takes on a scaled ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "wren/image/color_ramp.h"

namespace {

using WREN::color_of;

// Checks how a colour table is filled from three colours and how a value finds its entry in it.
// The plain ramp is read entry by entry and compared with worked-out colours, while the scaled
// ramp first turns a value into an index by its place between two limits. Both kinds hold an index
// or value beyond the ends to an entry that exists.
std::vector<TColor> entries(const WREN::Color_ramp& ramp)
{
  std::vector<TColor> out;
  for (std::uint16_t i = 0; i < ramp.get_colors(); ++i) out.push_back(ramp.get_color(i));
  return out;
}

TColor grey(std::uint8_t v)
{
  return color_of(v, v, v);
}

TEST(ColorRamp, EntriesStepFromLowThroughMiddleTowardsHigh)
{
  const TColor black = grey(0), middle = grey(100), white = grey(255);
  const TColor red = color_of(255, 0, 0), green = color_of(0, 255, 0), blue = color_of(0, 0, 255);
  struct Case {
    std::uint16_t colors;
    TColor low, med, high;
    // The expected entries move by a whole-number step, the difference divided by half the number
    // of colours. With 5 colours the upper half steps by 155 / 2 = 77, giving 100, 177 and 254, so
    // the high colour itself is not reached.
    std::vector<TColor> expected;
  } cases[] = {
      {1, black, middle, white, {black}},
      {2, black, middle, white, {black, middle}},
      {3, black, middle, white, {black, middle, white}},
      {4, black, middle, white, {black, grey(50), middle, grey(177)}},
      {5, black, middle, white, {black, grey(50), middle, grey(177), grey(254)}},
      {6,
       red,
       green,
       blue,
       {red, color_of(170, 85, 0), color_of(85, 170, 0), green, color_of(0, 170, 85), color_of(0, 85, 170)}},
      // A ramp cannot hold no colours: asked for 0, it holds the low colour.
      {0, black, middle, white, {black}},
  };
  for (const Case& c : cases) {
    const WREN::Color_ramp ramp(c.colors, c.low, c.med, c.high);
    EXPECT_EQ(entries(ramp), c.expected) << c.colors << " colours";
  }
}

TEST(ColorRamp, AHundredGreysEndShortOfWhite)
{
  // Both halves step by 2, since 127 / 50 and 128 / 50 lose their fractions. The last entry is
  // therefore 127 + 49 * 2 = 225.
  const WREN::Color_ramp ramp(100, grey(0), grey(127), grey(255));
  EXPECT_EQ(ramp.get_color(49), grey(49 * 2));
  EXPECT_EQ(ramp.get_color(50), grey(127));
  EXPECT_EQ(ramp.get_color(99), grey(225));
}

TEST(ColorRamp, KeepsTheColourBitsAndAnIndexBeyondTheEndGivesTheLastEntry)
{
  // Each colour carries a different top byte, which must not show up in what the getters return.
  const WREN::Color_ramp ramp(3, 0xFF000000u | grey(0), 0x12000000u | grey(100), 0x01000000u | grey(255));
  EXPECT_EQ(ramp.get_low_color(), grey(0));
  EXPECT_EQ(ramp.get_med_color(), grey(100));
  EXPECT_EQ(ramp.get_high_color(), grey(255));
  EXPECT_EQ(ramp.get_color(5), grey(255));
  EXPECT_EQ(ramp.get_color(65535), grey(255));
}

TEST(ScaledColorRamp, AValueTakesTheIndexOfItsPlaceInTheRange)
{
  // Eleven colours over 0 to 100 make ten steps of 10, and fractions are dropped: 55 is 5.5 steps
  // and takes index 5.
  const WREN::Scaled_color_ramp ramp(0, 100, 11, grey(0), grey(100), grey(250));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  // Infinities, NaN and huge values must be settled before the conversion to a 16-bit index,
  // because C++ leaves converting an out-of-range float to an integer undefined.
  const std::pair<float, std::uint16_t> cases[] = {
      {0, 0},
      {55, 5},
      {100, 10},
      {250, 10},
      {-1, 0},
      {70, 7},
      // Below the lowest value: the first colour.
      {-10, 0},
      {-1e30f, 0},
      {-infinity, 0},
      {nan, 0},
      {infinity, 10},
  };
  for (auto [value, index] : cases) EXPECT_EQ(ramp.get_index_of(value), index) << value;
  EXPECT_EQ(ramp.get_RGB_color_of(250), ramp.get_color(10));
  EXPECT_EQ(ramp.get_RGB_color_of(-10), grey(0));
}

TEST(ScaledColorRamp, ARangeOfNothingGivesTheFirstColour)
{
  // Equal limits leave a width of zero to divide by, so values below, at and above the limit all
  // take the first colour.
  const WREN::Scaled_color_ramp ramp(5, 5, 4, color_of(1, 2, 3), grey(100), grey(200));
  for (float value : {-100.0f, 5.0f, 6.0f}) EXPECT_EQ(ramp.get_RGB_color_of(value), color_of(1, 2, 3));
}

TEST(ScaledColorRamp, AFallingRangeRunsTheTableBackwards)
{
  // The place is counted from 10 down to 0, so 3 is seven tenths of the way and takes index 7.
  // Here -5 lies past the end and 20 lies before the start.
  const WREN::Scaled_color_ramp ramp(10, 0, 11, grey(0), grey(100), grey(250));
  EXPECT_EQ(ramp.get_index_of(10), 0);
  EXPECT_EQ(ramp.get_index_of(3), 7);
  EXPECT_EQ(ramp.get_index_of(-5), 10);
  EXPECT_EQ(ramp.get_index_of(20), 0);
}

}  // namespace
