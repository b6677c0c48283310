#pragma once
// The water balance of a cell's runoff run: whole-run sums in millimetres, and how far they
// may be apart before water is taken for lost rather than rounded.
#include <cmath>
#include <cstdint>
#include <string>

struct Runoff_totals {
  double precipitation_mm = 0.0;
  double water_entering_mm = 0.0;  // the precipitation intervals' sum, after 32-bit rounding
  double runon_mm = 0.0;
  double runoff_mm = 0.0;
  // The most storm intervals a day had.
  std::uint32_t intervals_per_day = 0;

  // The margin of the balance however little water entered.
  static constexpr double balance_floor_mm = 0.001;
  // Half a unit in the last place of a 32-bit float, relative to its value (2^-24).
  static constexpr double float_rounding = 1.0 / 16777216.0;

  // Precipitation plus run-on less runoff.
  double balance_mm() const { return precipitation_mm + runon_mm - runoff_mm; }

  // The water that entered the cell: its precipitation and its run-on.
  double entered_mm() const { return std::fabs(precipitation_mm) + std::fabs(runon_mm); }

  // How far from 0 the balance can be when no water was lost: the floor, plus what the
  // 32-bit interval values can lose in rounding. Every rounding of a float is within
  // `float_rounding` of its result, and the result is within the water it holds, so each
  // step costs at most `float_rounding` times the water that went through it:
  // - a day's storm total is the 32-bit sum of its n intervals: n - 1 additions, each within
  //   the day's precipitation;
  // - each interval is divided by 1000 into metres: once the precipitation;
  // - each precipitation interval is added to its run-on interval: once precipitation and
  //   run-on together.
  // The 64-bit sums of intervals, days and the run lose at most 2^-53 of the water per
  // addition: within the 2^-24 above until a run has 2^29 intervals (some 30,000 years).
  double balance_tolerance_mm() const;

  // A balance that is not a number never closes.
  bool balance_closes() const { return std::fabs(balance_mm()) < balance_tolerance_mm(); }

  // What the balance says when it does not close, in one line: the balance, what rounding of
  // the water that entered could explain, and that water.
  std::string balance_problem() const;
};
