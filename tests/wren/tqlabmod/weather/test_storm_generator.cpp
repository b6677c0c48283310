// The synthetic storm from scripted draws: the peak fraction of the month, the duration,
// the peak's place, the intervals and where the storm is cut short; bounds on every
// rejection loop, storms of one interval, equal shares without intensity, the storm's
// energy, and the computer's date playing no part.
#include "wren/tqlabmod/weather/storm_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

#include "platform/os/clock.h"

namespace {

// Hands out the draws given, then `then` for ever, and counts them.
class Scripted_random : public WREN::Random_15 {
 public:
  explicit Scripted_random(std::vector<int> i_draws, int i_then = 16384)
      : draws(std::move(i_draws)), then(i_then)
  {
  }
  int next() override
  {
    ++count;
    return next_index < draws.size() ? draws[next_index++] : then;
  }
  std::vector<int> draws;
  int then;
  std::size_t next_index = 0;
  int count = 0;
};

WREN::Date day(int32_t date_num)
{
  WREN::Date date(WREN::NO_DATE);
  date.date_num = date_num;
  return date;
}

std::vector<float> values_of(const WREN::Dynamic_float_array& array)
{
  std::vector<float> values;
  for (uint32_t i = 0; i < array.get_count(); ++i) values.push_back(array.get_no_resize(i));
  return values;
}

double sum_of(const std::vector<float>& values)
{
  double sum = 0;
  for (float v : values) sum += v;
  return sum;
}

struct Peaks {
  float months[13] = {};
  explicit Peaks(float every_month)
  {
    for (int m = 1; m <= 12; ++m) months[m] = every_month;
  }
};

TEST(StormGenerator, ThePeakFractionComesFromTheMonthAndTheDaysPrecipitation)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    float mean_peak;
    double precipitation_mm;
    std::vector<int> draws;
    double alpha, peak_mm;
    int draws_used;
  } cases[] = {
      {"a dry day", 0.3f, 0.0, {}, 0.0, 0.0, 0},
      {"a month without a peak fraction", 0.0f, 10.0, {}, 0.0, 0.0, 0},
      {"1 mm or less falls at once", 0.3f, 0.8, {}, 0.9999999, 0.8, 0},
      {"a peak below 0.25 mm is drawn again", 0.3f, 10.0, {0, 32767}, 0.6, 6.0, 2},
      {"above one half the lower limit rises", 0.7f, 10.0, {0}, 0.4, 4.0, 1},
      // Fractions outside the distribution's range are held to it.
      {"a fraction above 1", 1.2f, 10.0, {0}, 0.9999998, 9.999998, 1},
      {"a fraction below one 48th", 0.005f, 10.0, {32767}, 0.0416, 0.416, 1},
      {"a negative fraction", -0.2f, 10.0, {}, 0.0, 0.0, 0},
      {"no number", nan, 10.0, {}, 0.0, 0.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Peaks peaks(c.mean_peak);
    Scripted_random random(c.draws);
    storm_generator storm(peaks.months, random);
    // The fractions are 32-bit numbers.
    EXPECT_NEAR(storm.get_peak_precip_intensity_mm(day(1995032), c.precipitation_mm), c.peak_mm, 1e-6);
    EXPECT_NEAR(storm.alpha0_5, c.alpha, 1e-7);
    EXPECT_EQ(random.count, c.draws_used);
  }
}

TEST(StormGenerator, TheSameDayIsNotDrawnAgainAndAnotherDayIs)
{
  const Peaks peaks(0.3f);
  Scripted_random random({32767, 0});
  storm_generator storm(peaks.months, random);
  EXPECT_NEAR(storm.get_peak_precip_intensity_mm(day(1995032), 10.0), 6.0, 1e-6);
  EXPECT_NEAR(storm.get_peak_precip_intensity_mm(day(1995032), 20.0), 6.0, 1e-6);
  EXPECT_EQ(random.count, 1);
  EXPECT_NEAR(storm.get_peak_precip_intensity_mm(day(1995033), 20.0), 0.0208 * 20.0, 1e-9);
  EXPECT_EQ(random.count, 2);
}

TEST(StormGenerator, AStormIsDrawnInItsFixedOrderAndEndsWhenTheDayRunsOut)
{
  const Peaks peaks(0.3f);
  // Peak fraction 0.6 (6 mm of 10), 566 minutes (9 hours), the peak in the last hour, the
  // storm at midnight, then the intervals: 16384 twice, 16384 again (too much for what is
  // left), 26214 twice; then less than 0.25 mm is left and the storm ends after it.
  Scripted_random random({32767, 32767, 0, 32767, 0, 16384, 16384, 16384, 26214, 26214});
  storm_generator storm(peaks.months, random);
  WREN::Time start(3600);
  WREN::Dynamic_float_array intervals(24, 1);
  EXPECT_EQ(storm.get_precipitation_mm_by_interval(true, 60, start, intervals, day(1995032), 10.0), 10.0);

  const double mean = 6.0 / std::log(18.0);
  const auto drawn = [&](int u) { return -std::log(u / 32767.0 * 0.999999999 + 1e-9) * mean; };
  const double left = 4.0 - 2 * drawn(16384) - 2 * drawn(26214);
  const std::vector<float> values = values_of(intervals);
  const std::vector<double> expected = {drawn(16384), drawn(16384), drawn(26214), drawn(26214), left, 6.0};
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-5) << i;
  EXPECT_NEAR(sum_of(values), 10.0, 1e-5);
  EXPECT_EQ(storm.intervals, 6);  // the peak moved to follow the last interval
  EXPECT_EQ(start.seconds, 0u);
  EXPECT_EQ(random.count, 10);
}

TEST(StormGenerator, EveryRejectionLoopEnds)
{
  const Peaks peaks(0.3f);
  {
    // Stuck at the top: the peak's place is never accepted, and a small amount is always
    // drawn again; both give up. The last interval takes what is left, over the peak.
    Scripted_random random({}, 32767);
    storm_generator storm(peaks.months, random);
    WREN::Time start;
    WREN::Dynamic_float_array intervals;
    storm.get_precipitation_mm_by_interval(true, 60, start, intervals, day(1995032), 10.0);
    const std::vector<float> values = values_of(intervals);
    ASSERT_EQ(values.size(), 9u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(values[i], 0.0, 1e-9);
    EXPECT_NEAR(values[8], 4.0, 1e-6);
    EXPECT_EQ(start.seconds, 15u * 3600u);
    EXPECT_LT(random.count, 5000);
  }
  {
    // Stuck at the bottom once the storm is set: every amount is too large, so the most an
    // interval may take is used.
    Scripted_random random({32767, 32767, 0, 32767, 0}, 0);
    storm_generator storm(peaks.months, random);
    WREN::Time start;
    WREN::Dynamic_float_array intervals;
    storm.get_precipitation_mm_by_interval(true, 60, start, intervals, day(1995032), 10.0);
    const std::vector<float> values = values_of(intervals);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 4.0, 1e-6);
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_NEAR(values[2], 6.0, 1e-6);
    EXPECT_LT(random.count, 2000);
  }
}

TEST(StormGenerator, ShortStormsHaveOneIntervalAndDaysWithoutIntensityShareEqually)
{
  const Peaks peaks(0.3f);
  Scripted_random random({32767, 32767, 0});
  storm_generator storm(peaks.months, random);
  WREN::Time start;

  // Before any storm: 20 equal shares, other entries as they were.
  WREN::Dynamic_float_array day_array(24, 1);
  day_array.set(22, 7.0f);
  storm.get_precipitation_mm_by_interval(false, 60, start, day_array, day(1995031), 10.0);
  std::vector<float> expected(20, 0.5f);
  expected.insert(expected.end(), {0, 0, 7, 0});
  EXPECT_EQ(values_of(day_array), expected);

  // A duration of 0 minutes still makes a storm of one interval, and the day after, without
  // intensity, is one interval too.
  WREN::Dynamic_float_array storm_array(48, 1);
  storm.get_precipitation_mm_by_interval(true, 30, start, storm_array, day(1995032), 10.0);
  EXPECT_EQ(values_of(storm_array), std::vector<float>{10.0f});
  EXPECT_EQ(storm.intervals, 1);
  WREN::Dynamic_float_array next_day;
  storm.get_precipitation_mm_by_interval(false, 30, start, next_day, day(1995033), 3.0);
  EXPECT_EQ(values_of(next_day), std::vector<float>{3.0f});

  // Less than 1 mm falls in one interval; a dry day empties the array.
  storm.get_precipitation_mm_by_interval(true, 30, start, storm_array, day(1995034), 0.6);
  EXPECT_EQ(values_of(storm_array), std::vector<float>{0.6f});
  storm.get_precipitation_mm_by_interval(true, 30, start, storm_array, day(1995035), 0.0);
  EXPECT_TRUE(storm_array.is_empty());
}

TEST(StormGenerator, StormEnergyFollowsThePeakIntensity)
{
  const Peaks peaks(0.3f);
  const struct {
    double alpha, precipitation_mm, energy;
  } cases[] = {
      // -20 ln 0.8 mm/h: exp(-0.05 i) is 0.8, so the unit energy is 0.29 (1 - 0.72 * 0.8).
      {0.2, 10.0, 10.0 * 0.29 * (1.0 - 0.72 * 0.8)},
      // 83 mm per hour: above 76 the unit energy is 0.283.
      {0.5, 60.0, 60.0 * 0.283},
  };
  for (const auto& c : cases) {
    storm_generator storm(peaks.months);
    storm.latest_date = day(1995032);
    storm.alpha0_5 = c.alpha;
    EXPECT_NEAR(storm.get_storm_energy(day(1995032), c.precipitation_mm), c.energy, 1e-9);
  }
}

TEST(StormGenerator, TheComputersDateChangesNoStorm)
{
  // The first simulated day may be today: it is drawn all the same.
  const Peaks peaks(0.3f);
  std::vector<std::vector<float>> storms;
  std::tm first_day{};
  first_day.tm_year = 95;
  first_day.tm_mday = 1;
  first_day.tm_hour = 12;
  for (std::time_t today : {std::mktime(&first_day), std::time_t{1700000000}}) {
    platform::set_clock(today);
    WREN::Random_15 random;
    storm_generator storm(peaks.months, random);
    WREN::Time start;
    WREN::Dynamic_float_array intervals;
    storm.get_precipitation_mm_by_interval(true, 30, start, intervals, day(1995001), 25.0);
    EXPECT_GT(storm.alpha0_5, 0.0);
    storms.push_back(values_of(intervals));
  }
  platform::reset_clock();
  EXPECT_EQ(storms[0], storms[1]);
  EXPECT_NEAR(sum_of(storms[0]), 25.0, 1e-4);
}

}  // namespace
