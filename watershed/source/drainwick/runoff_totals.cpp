/*
 * Works out how far a run's water balance may stray through float rounding alone, and words the
 * message for a balance beyond it.
 */
#include "watershed/source/drainwick/runoff_totals.h"

#include <algorithm>

#include "platform/os/c_numbers.h"

double Runoff_totals::balance_tolerance_mm() const
{
  // The n - 1 additions, the division and the adding of run-on make n + 1 steps: 49 for 48
  // intervals.
  const double precipitation_steps = static_cast<double>(std::max<std::uint32_t>(intervals_per_day, 1)) + 1;
  return balance_floor_mm +
         float_rounding * (precipitation_steps * std::fabs(precipitation_mm) + std::fabs(runon_mm));
}

std::string Runoff_totals::balance_problem() const
{
  using platform::format_c;
  return "the water balance is " + format_c("%.6g", balance_mm()) + " mm, beyond the " +
         format_c("%.3g", balance_tolerance_mm()) + " mm that rounding can explain of the " +
         format_c("%.10g", entered_mm()) + " mm that entered (precipitation " +
         format_c("%.10g", precipitation_mm) + " mm, run-on " + format_c("%.10g", runon_mm) + " mm)";
}
