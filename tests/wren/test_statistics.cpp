/*
 * Checks sample statistics against values worked out by hand. A data set collects values and
 * computes on demand: get_mean brings the results up to date and clears the changed flag, and a
 * new or altered value raises it again. The running tally is a separate type with its own divisor
 * for the deviation.
 */
#include "wren/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

WREN::Statistical_data_set make(std::initializer_list<float> values)
{
  WREN::Statistical_data_set set;
  for (float v : values) set.append(v);
  return set;
}

TEST(Statistics, MeanDeviationAndVariationWhateverTheSign)
{
  struct Case {
    std::initializer_list<float> values;
    float mean, sd, cv;
  };
  // The deviation divides by n - 1: 1 and 3 give (1 + 1) / 1, so the root of 2. A mean of 0 gives
  // a variation of 0 instead of a division by zero.
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{5}, 5, 0, 0},
      {{1, 3}, 2, std::sqrt(2.0f), std::sqrt(2.0f) / 2 * 100},
      {{-1, -3}, -2, std::sqrt(2.0f), -std::sqrt(2.0f) / 2 * 100},
      {{-1, 1}, 0, std::sqrt(2.0f), 0},
      {{100000.5f, 100001.5f, 100002.5f}, 100001.5f, 1, 1.0f / 100001.5f * 100},
  };
  for (const Case& c : cases) {
    WREN::Statistical_data_set set = make(c.values);
    EXPECT_FLOAT_EQ(set.get_mean(), c.mean);
    EXPECT_NEAR(set.get_standard_deviation(), c.sd, 1e-5);
    // A field, not a getter, so it is read after the calls that bring it up to date.
    EXPECT_NEAR(set.coefficient_of_variation, c.cv, 1e-4);
  }
}

TEST(Statistics, RecomputesOnlyAfterAChange)
{
  WREN::Statistical_data_set set = make({2, 4});
  EXPECT_TRUE(set.get_changed());
  EXPECT_FLOAT_EQ(set.get_mean(), 3);
  EXPECT_FALSE(set.get_changed());
  set.set(1, 8);
  EXPECT_TRUE(set.get_changed());
  EXPECT_FLOAT_EQ(set.get_mean(), 5);
}

TEST(Statistics, ProbabilityValuesAndTheirEnds)
{
  // From the largest down, rank r stands at 100 * r / (n + 1), so 30 is at 40 and 20 at 60; p = 50
  // lies halfway and gives 25.
  WREN::Statistical_data_set set = make({20, 40, 10, 30});
  struct Case {
    float p, expected;
  };
  // Plotting positions 20, 40, 60, 80; beyond them the value at the nearest end.
  for (Case c : {Case{50, 25}, Case{80, 10}, Case{40, 30}, Case{20, 40}, Case{5, 40}, Case{90, 10}})
    EXPECT_FLOAT_EQ(set.get_probability_value(c.p), c.expected) << c.p;
  const float* sorted = set.get_array();
  EXPECT_EQ(sorted[0], 40);
  EXPECT_EQ(sorted[3], 10);
  EXPECT_FLOAT_EQ(make({7}).get_probability_value(50), 7);
  EXPECT_FLOAT_EQ(make({}).get_probability_value(50), 0);
}

TEST(Statistics, RunningTally)
{
  WREN::Statistical_running_tally tally;
  EXPECT_EQ(tally.get_standard_deviation(), 0);
  for (float v : {4.f, 2.f, 6.f}) tally.append(v);
  EXPECT_FLOAT_EQ(tally.mean, 4);
  EXPECT_EQ(tally.get_min(), 2);
  EXPECT_EQ(tally.get_max(), 6);
  // Divides by n, unlike the data set: (0 + 4 + 4) / 3.
  EXPECT_NEAR(tally.get_standard_deviation(), std::sqrt(8.0 / 3), 1e-5);
}

TEST(Statistics, WeibullFit)
{
  float alpha = -1, beta = -1;
  // Equal values have no spread to fit; both results are set to 0, not left at -1.
  make({3, 3, 3}).get_Weibull_alpha_beta(alpha, beta);
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(beta, 0);

  // A sample whose likelihood root lies near shape 2.
  WREN::Statistical_data_set set = make({0.5f, 1.0f, 1.3f, 1.6f, 2.1f, 0.8f, 1.2f, 1.9f});
  set.get_Weibull_alpha_beta(alpha, beta);
  // alpha is a root of Weibull_f within the tolerance, and beta lies near the sample's mean of
  // 1.3.
  EXPECT_NEAR(set.Weibull_f(alpha), 0, 0.01);
  EXPECT_GT(alpha, 1.5);
  EXPECT_LT(alpha, 5);
  EXPECT_GT(beta, 1);
  EXPECT_LT(beta, 2);
}

}  // namespace
