#pragma once
// The synthetic storm: a day's precipitation spread over a storm of whole intervals, with
// the share of its peak half-hour drawn around the location's monthly mean peak fraction,
// its duration drawn from that share, a peak interval placed early in the storm and the
// other intervals drawn from an exponential distribution; also the storm's energy.
//
// Every draw comes from one 15-bit generator in a fixed order, so a generator started from
// the same seed gives the same storms. Nothing here reads the computer's clock.
#include <cstdint>

#include "wren/datetime/date.h"
#include "wren/datetime/date_time.h"
#include "wren/random.h"
#include "wren/struct/dynamic_array.h"

class storm_generator {
 public:
  // `mean_peak_rainfall` is the location's table of monthly mean peak half-hour fractions,
  // indexed by month 1 to 12 (element 0 is not used); it must outlive the generator.
  explicit storm_generator(const float* mean_peak_rainfall, WREN::Random_15& random = WREN::program_random());
  virtual ~storm_generator() = default;

  // Recomputes the peak fraction and the peak interval's amount for latest_date and
  // daily_precip_mm.
  virtual void update();

  // The day's storm in `intervals` (millimetres per interval of `interval_minutes`);
  // returns `daily_precip_mm`. Without `generate_intensity` the day is divided equally
  // into as many intervals as the last storm generated (20 before any); other entries of
  // the array keep their values. With it, the array is emptied and filled with a storm of
  // at least one interval; `storm_start` gets a drawn start time of day (the draw is part
  // of the fixed order). A day without precipitation empties the array.
  virtual double get_precipitation_mm_by_interval(bool generate_intensity, uint32_t interval_minutes,
                                                  WREN::Time& storm_start,
                                                  WREN::Dynamic_float_array& intervals,
                                                  const WREN::Date& date, double daily_precip_mm);

  // Makes the date (no date: latest_date) and the precipitation current; the storm's
  // parameters are recomputed only when the date changes.
  void set(const WREN::Date& date, double daily_precip_mm);
  // set, then the storm's rainfall energy (MJ per hectare): the precipitation times the
  // unit energy of its peak intensity (0.29 (1 - 0.72 exp(-0.05 i)), 0.283 above 76 mm
  // per hour).
  double get_storm_energy(const WREN::Date& date, double daily_precip_mm);
  // set, then peak_precip_intensity_mm.
  double get_peak_precip_intensity_mm(const WREN::Date& date, double daily_precip_mm);

  // The month's mean peak fraction as the storm uses it: a value of 0 or below (or no
  // number) gives no peak; others are held to 0.0208 .. 0.9999999, the range over which
  // the peak fraction's triangular distribution exists.
  double mean_peak_fraction(int month) const;
  // One peak fraction drawn from the triangular distribution around `mean_peak`.
  double sample_peak_fraction(double mean_peak);
  // The storm's duration in minutes, drawn for the current peak fraction.
  double storm_duration_minutes();
  // The peak's place among n intervals (0 .. n - 1), early in the storm more often.
  uint32_t peak_interval(uint32_t n);

  WREN::Date latest_date;  // no date (0) until a date is set
  double alpha0_5 = 0.0;   // share of the day's precipitation in the peak half-hour
  double peak_precip_intensity_mm = 0.0;
  double daily_precip_mm = 0.0;
  const float* mean_peak_rainfall;
  // Intervals of the last storm generated with intensity; 20 before any.
  uint16_t intervals = 20;

 protected:
  double uniform();
  // An exponential draw for an interval other than the peak, kept within the peak and
  // what is left of the day.
  double draw_interval_amount(double mean, double rest);

  WREN::Random_15& random;
};
