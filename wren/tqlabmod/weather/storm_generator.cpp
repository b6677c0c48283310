/*
 * Builds a day's storm from random draws. A new date makes set() call update(), which draws the
 * peak share and peak amount that the energy, duration and interval amounts then read. A storm of
 * several intervals draws its duration, peak place, start time and amounts in that order; changing
 * the order changes the storms a seed gives.
 */
#include "wren/tqlabmod/weather/storm_generator.h"

#include <algorithm>
#include <cmath>

#include "wren/tqlabmod/weather/random_distributions.h"

namespace {

// The peak fraction's distribution needs a mean of at least one half-hour in 48 and below
// the whole day.
constexpr double lowest_mean_peak = 0.0208;
constexpr double highest_mean_peak = 0.9999999;
constexpr int peak_fraction_tries = 100;
// Small draws are retried this often; every rejection loop gives up after the second bound.
constexpr int small_amount_draws = 100;
constexpr int most_draws = 1000;
constexpr double smallest_amount_mm = 0.25;
constexpr uint32_t minutes_per_day = 1440;

}  // namespace

storm_generator::storm_generator(const float* i_mean_peak_rainfall, WREN::Random_15& i_random)
    : latest_date(WREN::NO_DATE), mean_peak_rainfall(i_mean_peak_rainfall), random(i_random)
{
}

double storm_generator::uniform()
{
  return static_cast<double>(random.next()) / WREN::Random_15::max_value;
}

double storm_generator::mean_peak_fraction(int month) const
{
  if (!mean_peak_rainfall || month < 1 || month > 12) return 0.0;
  const double mp = mean_peak_rainfall[month];
  if (!(mp > 0.0)) return 0.0;
  return std::clamp(mp, lowest_mean_peak, highest_mean_peak);
}

double storm_generator::sample_peak_fraction(double mean_peak)
{
  // Limits lie around the mean so that it can be the mode: 0.7 draws from 0.4 to 1, and 0.2 from
  // 0.0208 to 0.4.
  if (mean_peak > 0.5) return triangle_random(2.0 * mean_peak - 1.0, 1.0, mean_peak, random);
  return triangle_random(lowest_mean_peak, 2.0 * mean_peak, mean_peak, random);
}

void storm_generator::update()
{
  const double mp = mean_peak_fraction(latest_date.get_month());
  if (!(daily_precip_mm > 0.0) || mp <= 0.0) {
    // A share of 0 makes the energy's intensity 0 and lets the duration range over the whole day.
    alpha0_5 = 0.0;
    peak_precip_intensity_mm = 0.0;
  } else if (daily_precip_mm <= 1.0) {
    // The whole day falls in one interval.
    alpha0_5 = 0.9999999;
    // The share stops just short of 1 so that log(1 - alpha0_5) in get_storm_energy stays finite.
    peak_precip_intensity_mm = daily_precip_mm;
  } else {
    // A 5 mm day needs a share of at least 0.05 to reach 0.25 mm; if no try does, the last draw
    // stands.
    const double least_peak = std::min(daily_precip_mm, smallest_amount_mm);
    for (int tries = 0; tries < peak_fraction_tries; ++tries) {
      alpha0_5 = sample_peak_fraction(mp);
      peak_precip_intensity_mm = alpha0_5 * daily_precip_mm;
      if (peak_precip_intensity_mm >= least_peak) break;
    }
  }
}

void storm_generator::set(const WREN::Date& date, double i_daily_precip_mm)
{
  daily_precip_mm = i_daily_precip_mm;
  // A repeated date keeps its drawn peak and uses no draws, so energy, peak and intervals can be
  // asked for in turn about one storm.
  if (date.date_num == 0 || date.date_num == latest_date.date_num) return;
  latest_date.date_num = date.date_num;
  update();
}

double storm_generator::get_storm_energy(const WREN::Date& date, double i_daily_precip_mm)
{
  set(date, i_daily_precip_mm);
  // For 20 mm and a share of 0.5 this is 27.7 mm per hour, giving a unit energy of 0.2378 and an
  // energy of about 4.76.
  const double intensity_mm_h = -2.0 * daily_precip_mm * std::log(1.0 - alpha0_5);
  const double unit_energy =
      intensity_mm_h > 76.0 ? 0.283 : 0.29 * (1.0 - 0.72 * std::exp(-0.05 * intensity_mm_h));
  return daily_precip_mm * unit_energy;
}

double storm_generator::get_peak_precip_intensity_mm(const WREN::Date& date, double i_daily_precip_mm)
{
  set(date, i_daily_precip_mm);
  return peak_precip_intensity_mm;
}

double storm_generator::storm_duration_minutes()
{
  // The larger the peak share, the shorter the storm: a share of 0.5 allows about 650 minutes, 0.1
  // about 1368.
  const double longest = alpha0_5 > 0.0 ? (1.0 - std::exp(-0.3 / alpha0_5)) * minutes_per_day
                                        : static_cast<double>(minutes_per_day);
  return triangle_random(0.0, longest, 0.4 * longest, random);
}

uint32_t storm_generator::peak_interval(uint32_t n)
{
  // Rejection sampling under f(x) = 0.175 - 0.18 x up to the middle and 0.08 after it.
  double x = 0.0;
  for (int draws = 0; draws < most_draws; ++draws) {
    const double y = uniform() * 0.175;
    x = uniform();
    const double f = x > 0.5 ? 0.08 : 0.175 - 0.18 * x;
    if (y < f) break;
  }
  return n > 0 ? static_cast<uint32_t>(x * (n - 1)) : 0;
}

double storm_generator::draw_interval_amount(double mean, double rest)
{
  const double peak = peak_precip_intensity_mm;
  double amount = 0.0;
  for (int draws = 1; draws <= most_draws; ++draws) {
    // The small offset keeps the logarithm finite when the draw is 0; the amount is then about
    // 20.7 times the mean.
    amount = -std::log(uniform() * 0.999999999 + 1e-9) * mean;
    const bool too_large = amount > peak || amount > rest;
    // From draw 100 on a small amount is accepted, while one that is too large is still redrawn.
    const bool retry_small = amount < smallest_amount_mm && draws < small_amount_draws;
    if (!too_large && !retry_small) return amount;
  }
  // Only a generator that keeps drawing large numbers gets here.
  return amount > peak || amount > rest ? std::min(peak, rest) : amount;
}

double storm_generator::get_precipitation_mm_by_interval(bool generate_intensity, uint32_t interval_minutes,
                                                         WREN::Time& storm_start,
                                                         WREN::Dynamic_float_array& values,
                                                         const WREN::Date& date, double P)
{
  set(date, P);
  if (!(P > 0.0)) {
    values.clear();
    return P;
  }
  if (!generate_intensity) {
    for (uint32_t i = 0; i < intervals; ++i) values.set(i, static_cast<float>(P / intervals));
    return P;
  }

  values.clear();
  const uint32_t L = std::clamp<uint32_t>(interval_minutes, 1, minutes_per_day);
  const double duration = storm_duration_minutes();
  const uint32_t whole_minutes = duration > 0.0 ? static_cast<uint32_t>(duration) : 0;
  // A storm shorter than one interval still has one.
  const uint32_t n = P < 1.0 ? 1 : std::max<uint32_t>(1, whole_minutes / L);
  intervals = static_cast<uint16_t>(n);
  // A single interval takes the whole day and returns before the peak and start draws, leaving
  // storm_start as the caller passed it.
  if (n <= 1) {
    values.set(0, static_cast<float>(P));
    return P;
  }

  uint32_t k = peak_interval(n);
  const uint32_t intervals_of_day = minutes_per_day / L;
  const uint32_t free_intervals = intervals_of_day > n ? intervals_of_day - n : 0;
  // Starting only within the free intervals keeps the storm inside the day. With 30-minute
  // intervals and n 8, 40 are free, and a draw of 0.5 starts it at 10:00.
  storm_start.seconds = static_cast<uint32_t>(uniform() * free_intervals) * 60 * L;

  const double peak = peak_precip_intensity_mm;
  // With this mean an exponential draw exceeds the peak with a chance of 1 / (2n), 1 in 16 for 8
  // intervals, so few are rejected.
  const double mean = peak / std::log(2.0 * n);
  double rest = P - peak;
  for (uint32_t i = 0; i + 1 < intervals; ++i) {
    if (i == k) continue;
    double amount;
    if (rest < smallest_amount_mm) {
      // The last of the day: the storm ends with the next interval.
      amount = rest;
      // A peak not yet placed moves to the next interval, which becomes the last. With i 2 and k
      // 5, k becomes 3 and the storm has 4 intervals.
      if (i < k) k = i + 1;
      intervals = static_cast<uint16_t>(i + 2);
    } else {
      amount = draw_interval_amount(mean, rest);
    }
    rest -= amount;
    values.set(i, static_cast<float>(amount));
  }
  values.set(k, static_cast<float>(peak));
  if (rest > peak) {
    // The last interval may hold no more than the peak, so the surplus is spread over those before
    // it. With 4 intervals, a peak of 4 and a rest of 10, each gains 2 and the last gets 4.
    const double share = (rest - peak) / (intervals - 1);
    for (uint32_t i = 0; i + 1 < intervals; ++i) values.increment_by(i, static_cast<float>(share));
    rest = peak;
  }
  if (rest > 0.0) values.set(intervals - 1u, static_cast<float>(std::min(rest, peak)));
  return P;
}
