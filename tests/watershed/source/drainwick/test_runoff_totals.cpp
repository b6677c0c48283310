// The runoff model's water balance: what 32-bit rounding of the intervals can leave closes,
// water lost or counted twice does not, at the run-on of a large basin and at a small cell's.
#include <gtest/gtest.h>

#include <limits>

#include "watershed/source/drainwick/runoff_totals.h"

namespace {

TEST(RunoffTotals, TheBalanceTellsRoundingFromLostWater)
{
  // A day of run-on of a cell gathering 394,025.93 mm a year, and one of its 48 intervals.
  constexpr double big_runon_mm = 394025.93, day_mm = big_runon_mm / 365, interval_mm = day_mm / 48;
  const struct {
    const char* what;
    double precipitation_mm, runon_mm, balance_mm;
    bool closes;
  } cases[] = {
      // The balances of cells of a 10,048-cell basin: rounding of the float intervals.
      {"a large basin's cell", 609.0, big_runon_mm, -0.0013, true},
      {"the largest run-on", 609.0, 1238297.0, 0.0029, true},
      {"a wet climate", 4000.0, 0.0, 0.0035, true},
      {"a lost day of run-on", 609.0, big_runon_mm, day_mm, false},
      {"a day of run-on counted twice", 609.0, big_runon_mm, -day_mm, false},
      {"a lost interval of run-on", 609.0, big_runon_mm, interval_mm, false},
      {"a lost tenth of a millimetre", 609.0, big_runon_mm, 0.1, false},
      // A small cell keeps the fixed 0.001 mm, and some rounding above it.
      {"a small cell", 75.1, 7.8, 0.0011, true},
      {"a small cell beyond rounding", 75.1, 7.8, 0.0013, false},
      {"a small cell's lost interval", 75.1, 7.8, 0.1, false},
      {"a dry cell", 0.0, 0.0, 0.0009, true},
      {"a dry cell's lost water", 0.0, 0.0, -0.0011, false},
      {"no number", 75.1, 7.8, std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Runoff_totals totals;
    totals.precipitation_mm = c.precipitation_mm;
    totals.runon_mm = c.runon_mm;
    totals.runoff_mm = c.precipitation_mm + c.runon_mm - c.balance_mm;
    totals.intervals_per_day = 48;
    EXPECT_EQ(totals.balance_closes(), c.closes) << totals.balance_problem();
  }
}

TEST(RunoffTotals, ABalanceThatDoesNotCloseSaysTheWaterThatEntered)
{
  Runoff_totals totals;
  totals.precipitation_mm = 609.0;
  totals.runon_mm = 394025.93;
  totals.runoff_mm = 394634.93 - 1079.5;
  totals.intervals_per_day = 48;
  EXPECT_EQ(
      totals.balance_problem(),
      "the water balance is 1079.5 mm, beyond the 0.0263 mm that rounding can explain of the 394634.93 mm "
      "that entered (precipitation 609 mm, run-on 394025.93 mm)");
}

}  // namespace
