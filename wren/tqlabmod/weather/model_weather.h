#pragma once
// The daily weather that simulation programs construct: started at a date and advanced
// one day at a time, with a missing solar radiation estimated from the day's temperatures
// (the Vesterby-Tressile transmissivity formula when the location gives fitted
// coefficients, otherwise a simple transmissivity formula with seasonal coefficients),
// seasons by latitude, the rainy days of the last month, a net long-wave radiation for
// soil temperature, and the hand-over of a day's precipitation intervals to the source.
//
// An estimated solar radiation is kept in memory with quality 1 for the rest of the run
// (until the next start), so a later load of that day finds the same value; it is never
// written into the weather source.
#include <cstdint>
#include <map>

#include "qwd/database_query.h"
#include "wren/tqlabmod/weather/base_weather.h"

class Agrotope_weather_class : public Date_weather {
 public:
  // The daily weather of that location file with a daily time step (86400 s).
  Agrotope_weather_class(const LOC_filename& i_loc_filename, bool i_read_only,
                         Snow_pack_models snow_pack_model, double i_soil_slope_deg,
                         double i_site_aspect_deg_from_north, bool i_forest_vegetation, bool generating_data);

  using Date_weather::load_solar_radiation;
  // The source's solar radiation; when it is missing and today's maximum temperature is
  // not, the estimate of that date, with quality 1.
  double load_solar_radiation(uint8_t& quality, const WREN::Date_time& date_time) override;

  // The day becomes current at noon and is loaded whole. The three return false when
  // something went wrong so far (get_problems() says what), a year of the current date
  // without daily weather included.
  virtual bool set_today(const WREN::Date& date);
  // Empties the source's buffers and the kept estimates, then set_today.
  virtual bool start(const WREN::Date& date);
  // The next day; the snow pack's observed thickness no longer holds.
  virtual bool tomorrow();
  // Handed to the source: the day's precipitation (mm) in intervals of interval_time_minutes
  // from the start time.
  virtual bool set_precipitation_intervals_mm(const WREN::Date& date, const WREN::Time& time,
                                              const WREN::Dynamic_float_array& precip_in_intervals,
                                              uint32_t interval_time_minutes, uint8_t& quality);

  // The solar radiation of a date (no date: today) estimated from its temperature range
  // (with use_temperature_differential, the maximum less the mean of the minimum and the
  // next day's minimum) and its potential radiation.
  double estimate_solar_radiation(const WREN::Date& date, bool use_temperature_differential);
  // Days 82 to 264 in the north; before day 81 and after 265 in the south.
  bool summer_B_period(uint16_t day) const;
  // Seasonal coefficients of the simple formula: 0.282 |lat|^-0.431 (summer) and
  // 0.17 |lat|^-0.979 (winter), latitude in radians (latitude 0 taken as 0.0001 degrees).
  double estimate_summer_B_solar_rad() const;
  double estimate_winter_B_solar_rad() const;
  // Ra * simple_atmospheric_transmissivity(dT, Ra30, B, 2). At the end of the polar
  // night, with no potential radiation a month before, today's stands in for it.
  double original_computed_solar_radiation(double temperature_range, double pot_solar_rad,
                                           double day_30_pot_solar_rad, double B_solar_rad) const;
  // clear-sky coefficient * (1 - exp(-B dT^C / Ra30)); 0 when Ra30 is not positive.
  double simple_atmospheric_transmissivity(double temperature_range, double day_30_pot_solar_rad,
                                           double estimated_B_solar_rad, double C) const;
  // The Vesterby-Tressile transmissivity times Ra, with today's minimum and mean
  // temperature (the mean of today's maximum and minimum). Needs the location's Tnc: with
  // a Tnc of 0 it gives 0, and estimate_solar_radiation uses the simple formula instead.
  double vesterby_tressile_computed_solar_radiation(double temperature_range, double pot_solar_rad) const;
  // clear-sky coefficient * (1 - exp(-B favg dT^2 fmin)); 0 when the product is no number.
  double vesterby_atmospheric_transmissivity(double temperature_range, double fitted_B_solar_rad,
                                             double adjusted_min_temp, double adjusted_avg_temp) const;

  // No date: today. North: days 151 to 269 / after 330 or before 90; south the other way.
  bool summer_time(const WREN::Date& date) const;
  bool winter_time(const WREN::Date& date) const;
  // Days of the 30 before the date (no date: today) with precipitation above 0.
  int rain_days_in_last_30(const WREN::Date& date);

  // 0.261 exp(-0.00078 T^2) - 0.02 of today's mean air temperature.
  double delta_emissivity() const;
  // 1.35 min(1, Rs / Rso) - 0.35; with no clear-sky radiation (polar night) 1.
  double cloud_factor_for_net_rad(double clear_sky_solar_rad) const;
  // Net long-wave radiation (MJ m-2 day-1) for the soil temperature.
  double longwave_net_radiation_for_soil_temp() const;

 private:
  // Solar radiation estimated this run, by date number.
  std::map<int32_t, double> estimated_solar_radiation;
  bool report_day();
};

// 0.7 (1 - exp(-0.31 dT^2 / x)), at least 0; 0 when x is not positive.
double atmospheric_transmittance(double temperature_range, double x);

// How a program finds the storm record of one day: the record of that day whose span
// holds the target date-time, the earliest first.
class Storm_event_search : public QWD_time_search {
 public:
  // Query between the target's date at 00:00:00 and the following date at 00:00:00.
  explicit Storm_event_search(const WREN::Date_time& i_target_date_time);
};
