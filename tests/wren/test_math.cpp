/*
 * Holds the numeric helpers to known results: truncation to a multiple of a resolution, squaring,
 * and linear interpolation between table points, with the answers for NaN, an empty table and an x
 * beyond the points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wren/math.h"

namespace {

TEST(Math, CleanFloatTruncatesToTheResolutionWithOnePercentTolerance)
{
  struct Case {
    float value;
    double resolution;
    double expected;
  };
  // 12.3456 at 0.01 is cut to 12.34, but 0.29999 is 29.999 steps, within one percent of the
  // thirtieth, and goes to 0.3; 3e12 stops at the largest 32-bit integer.
  const Case cases[] = {
      {0.29999f, 0.01, 0.3}, {-0.29999f, 0.01, -0.3}, {-0.2996f, 0.1, -0.3}, {0.2996f, 0.1, 0.3},
      {0.0f, 0.1, 0.0},      {12.3456f, 0.01, 12.34}, {2.5f, 1.0, 2.0},      {3e12f, 1.0, 2147483647.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(WREN_clean_float(c.value, c.resolution), c.expected, 1e-9)
        << c.value << " at " << c.resolution;
  EXPECT_TRUE(std::isnan(WREN_clean_float(std::numeric_limits<float>::quiet_NaN(), 0.1)))
      << "a value that is not a number has no multiple to go to";
  EXPECT_DOUBLE_EQ(WREN_sqr(-1.5), 2.25);
}

TEST(Math, InterpolateInsideASegmentElseTheLastValue)
{
  const int table[] = {0, 10};
  const float flat[] = {2, 2};
  const float ramp[] = {0, 100};
  EXPECT_FLOAT_EQ(interpolate(5, table, flat, 2), 2.0f);
  EXPECT_FLOAT_EQ(interpolate(15, table, ramp, 2), 100.0f);
  EXPECT_FLOAT_EQ(interpolate(-1, table, ramp, 2), 100.0f) << "below the first point too";
  // The doubled 10 makes a step from 100 down to 7, so 15 gives 7 + 0.5 * (8 - 7) = 7.5.
  const float ftable[] = {0.0f, 10.0f, 10.0f, 20.0f};
  const float fvalues[] = {0, 100, 7, 8};
  EXPECT_FLOAT_EQ(interpolate(2.5f, ftable, fvalues, 4), 25.0f);
  EXPECT_FLOAT_EQ(interpolate(15.0f, ftable, fvalues, 4), 7.5f);
  EXPECT_FLOAT_EQ(interpolate(1.0f, ftable, fvalues, 0), 0.0f);
}

}  // namespace
