#pragma once
// Descriptive statistics over a series of 32-bit values: a data set that keeps its values
// (mean, standard deviation, coefficient of variation, values at exceedance probabilities,
// a fitted Weibull distribution) and a running tally that keeps only sums.
#include <cstdint>

#include "wren/struct/dynamic_array.h"

namespace WREN {

class Statistical_base {
 public:
  float mean = 0;
  float summation = 0;
  float standard_deviation = 0;
  virtual ~Statistical_base() = default;
  virtual void reset()
  {
    mean = 0;
    summation = 0;
    standard_deviation = 0;
  }
};

class Statistical_data_set : public Dynamic_float_array, public Statistical_base {
 public:
  float coefficient_of_variation = 0;  // percent
  float sum_of_squares = 0;

  Statistical_data_set() = default;

  virtual bool get_changed() const { return changed; }
  // Sum, sum of squares, mean, sample standard deviation (0 for fewer than two values)
  // and coefficient of variation (0 when the mean is within 1e-11 of 0); clears the
  // changed mark.
  virtual void recompute();
  virtual float get_mean();
  virtual float get_standard_deviation();

  // Orders the stored values from the largest to the smallest, in place.
  void sort_descending();
  // The value exceeded with the given probability in percent: the values sorted from the
  // largest stand at plotting positions r / (n + 1) x 100, and values between positions
  // are interpolated linearly. Beyond the first or last position the value at that end;
  // 0 for an empty set. Sorts the stored values.
  float get_probability_value(float percent);

  // A two-parameter Weibull distribution (shape alpha, scale beta) fitted by maximum
  // likelihood; both 0 when no fit is found (a set without spread, or a likelihood that
  // never changes sign).
  void get_Weibull_alpha_beta(float& alpha, float& beta);
  // The likelihood equation at a shape alpha; its root is the fitted shape.
  float Weibull_f(float alpha);
  // The root found by bisection from a bracket widened around alpha_initial; 0 when the
  // bracket never holds a change of sign.
  float bisection_method(float alpha_initial);
};

class Statistical_running_tally : public Statistical_base {
 public:
  uint32_t count = 0;
  float min_value;  // starts above any value
  float max_value;  // starts below any value
  float sum_squares = 0;

  Statistical_running_tally();
  void reset() override;
  float append(float value);
  // The population standard deviation; 0 without values.
  float get_standard_deviation() const;
  float get_min() const { return min_value; }
  float get_max() const { return max_value; }
};

}  // namespace WREN
