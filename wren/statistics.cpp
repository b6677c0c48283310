/*
 * Computes summary figures over float samples, either from stored values or from running sums. The
 * data set works lazily: its getters call recompute only while the changed mark is set, and the
 * public fields hold the results of the last run. The Weibull fit takes mean over standard
 * deviation as its starting shape, refines it by bisection on Weibull_f and derives the scale from
 * the result. The tally stores no values, so append must keep its count, sums and extremes
 * current.
 */
#include "wren/statistics.h"

#include <cmath>
#include <limits>

#include "wren/math.h"
#include "wren/number_text.h"

namespace WREN {

void Statistical_data_set::recompute()
{
  const uint32_t n = get_count();
  // Sums in double: a float sum of squares loses the spread of large, close values.
  double sum = 0, squares = 0;
  for (uint32_t i = 0; i < n; ++i) {
    sum += array[i];
    squares += WREN_sqr(array[i]);
  }
  summation = static_cast<float>(sum);
  sum_of_squares = static_cast<float>(squares);
  if (n == 0) {
    mean = 0;
    standard_deviation = 0;
  } else {
    mean = static_cast<float>(sum / n);
    // For 1, 2, 3 the sum is 6 and the squares 14, so the variance is (14 - 12) / 2 = 1. Rounding
    // can push a tiny variance below 0, hence the test before the square root.
    const double variance = n > 1 ? (squares - sum * sum / n) / (n - 1) : 0.0;
    standard_deviation = variance > 0 ? static_cast<float>(std::sqrt(variance)) : 0.0f;
  }
  coefficient_of_variation = std::fabs(mean) >= 1e-11 ? standard_deviation / mean * 100.0f : 0.0f;
  changed = false;
}

float Statistical_data_set::get_mean()
{
  if (changed) recompute();
  return mean;
}

float Statistical_data_set::get_standard_deviation()
{
  if (changed) recompute();
  return standard_deviation;
}

void Statistical_data_set::sort_descending()
{
  const uint32_t n = get_count();
  bool exchanged = true;
  // Within a pass, each i receives the largest value left from i onwards. The loop ends after a
  // pass without exchanges.
  while (exchanged) {
    exchanged = false;
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = i; j < n; ++j)
        if (array[i] < array[j]) {
          const float t = array[i];
          array[i] = array[j];
          array[j] = t;
          exchanged = true;
        }
  }
}

float Statistical_data_set::get_probability_value(float p)
{
  sort_descending();
  const uint32_t n = get_count();
  if (n == 0) return 0;
  auto position = [n](uint32_t rank) {
    return static_cast<float>(rank) / static_cast<float>(n + 1) * 100.0f;
  };
  if (p <= position(1)) return array[0];
  // Ranks start at 1, so array[r - 1] stands at position(r). For 30, 20, 10 the positions are 25,
  // 50, 75, and p = 40 gives 30 + 15 * (-10) / 25 = 24.
  for (uint32_t r = 1; r + 1 <= n; ++r) {
    const float low = position(r), high = position(r + 1);
    if (low < p && p <= high) return array[r - 1] + (p - low) * (array[r] - array[r - 1]) / (high - low);
  }
  return array[n - 1];
}

float Statistical_data_set::Weibull_f(float alpha)
{
  const uint32_t n = get_count();
  // Keeps n / alpha below from dividing by zero; the test on S does the same for R / S.
  if (std::fabs(alpha) < 1e-6f) return 0;
  double S = 0, R = 0, Q = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const double x = array[i];
    // Values of 0 or less have no usable logarithm: they add 0 to the sums but still count in n.
    const double ln_x = x > 0 ? std::log(x) : 0.0;
    const double x_alpha = x > 0 ? std::pow(x, alpha) : 0.0;
    S += x_alpha;
    R += x_alpha * ln_x;
    Q += ln_x;
  }
  if (std::fabs(S) < 1e-6) return 0;
  return static_cast<float>(Q + n / alpha - n * R / S);
}

float Statistical_data_set::bisection_method(float alpha_initial)
{
  float low = alpha_initial * 0.95f, high = alpha_initial * 1.05f;
  float f_low, f_high;
  // The widening is bounded: a likelihood that keeps one sign has no root to find.
  int widenings = 0;
  // The bracket is widened before its first test, so a start of 2 is tried at about 1.805 and
  // 2.205. A start of 0 gives a product of 0, which ends the loop at once, and the function
  // returns 0.
  do {
    low *= 0.95f;
    high *= 1.05f;
    f_low = Weibull_f(low);
    f_high = Weibull_f(high);
    if (++widenings > 200) return 0;
  } while (f_low * f_high > 0);
  // The ends are named by the sign of the function there, so the halving works whether it rises or
  // falls.
  float negative = f_low >= 0 ? high : low;
  float positive = f_low >= 0 ? low : high;
  float mid = 0;
  for (int evaluations = 0; evaluations < 101; ++evaluations) {
    mid = (negative + positive) * 0.5f;
    const float f_mid = Weibull_f(mid);
    if (f_mid > 0)
      positive = mid;
    else
      negative = mid;
    if (std::fabs(f_mid) < 0.001f) break;
  }
  return mid;
}

void Statistical_data_set::get_Weibull_alpha_beta(float& alpha, float& beta)
{
  const float sd = get_standard_deviation();
  // A set without spread starts at 0, which the bisection hands back, so beta stays 0 as well.
  const float alpha0 = std::fabs(sd) >= 1e-7f ? get_mean() / sd : 0.0f;
  alpha = alpha0;
  alpha = bisection_method(alpha0);
  const uint32_t n = get_count();
  beta = 0;
  if (std::fabs(alpha) >= 1e-6f && n >= 1) {
    double sum = 0;
    for (uint32_t i = 0; i < n; ++i) sum += array[i] > 0 ? std::pow(array[i], alpha) : 0.0;
    beta = static_cast<float>(std::pow(sum / n, 1.0 / alpha));
  }
}

Statistical_running_tally::Statistical_running_tally()
    : min_value(std::numeric_limits<float>::max()), max_value(std::numeric_limits<float>::lowest())
{
}

void Statistical_running_tally::reset()
{
  Statistical_base::reset();
  count = 0;
  min_value = std::numeric_limits<float>::max();
  max_value = std::numeric_limits<float>::lowest();
  sum_squares = 0;
}

float Statistical_running_tally::append(float value)
{
  ++count;
  summation += value;
  mean = summation / static_cast<float>(count);
  min_value = min_f32(min_value, value);
  max_value = max_f32(max_value, value);
  sum_squares += static_cast<float>(WREN_sqr(value));
  return value;
}

float Statistical_running_tally::get_standard_deviation() const
{
  if (count == 0) return 0;
  // Mean of the squares minus square of the mean: 1, 2, 3 give 14 / 3 - 4, about 0.667, where the
  // data set's sample variance is 1.
  const double variance = static_cast<double>(sum_squares) / count - WREN_sqr(mean);
  return variance > 0 ? static_cast<float>(std::sqrt(variance)) : 0.0f;
}

}  // namespace WREN
