/*
 * Steps the weather of a site from day to day and estimates what the data lack, above all solar
 * radiation from the daily temperature range. start, set_today and tomorrow move the date and then
 * report whether problems are known. When a radiation value is missing, load_solar_radiation uses
 * estimate_solar_radiation, which picks one of two formulas, and keeps the result per date until
 * start clears it. Season tests, a count of rain days, a long-wave radiation term and a one-day
 * storm search complete the set.
 */
#include "wren/tqlabmod/weather/model_weather.h"

#include <algorithm>
#include <cmath>

#include "wren/tqlabmod/weather/weather_data.h"
#include "wren/tqlabmod/weather/weather_text_file.h"

namespace {
constexpr double pi = 3.141592653589793;
}

Agrotope_weather_class::Agrotope_weather_class(const LOC_filename& i_loc_filename, bool i_read_only,
                                               Snow_pack_models snow_pack_model, double i_soil_slope_deg,
                                               double i_site_aspect_deg_from_north, bool i_forest_vegetation,
                                               bool generating_data)
    : Date_weather(i_loc_filename, i_read_only, snow_pack_model, i_soil_slope_deg,
                   i_site_aspect_deg_from_north, i_forest_vegetation, generating_data, 86400)
{
}

// Sources are tried in order: the value from the base class, an estimate kept for this date, then
// a new estimate. The maximum temperature's quality must already be loaded for the day, as it is
// read from a member here.
double Agrotope_weather_class::load_solar_radiation(uint8_t& quality, const WREN::Date_time& date_time)
{
  double value = Date_weather::load_solar_radiation(quality, date_time);
  if (!(quality & weather_quality::missing)) return value;
  const auto kept = estimated_solar_radiation.find(date_time.date_num);
  if (kept != estimated_solar_radiation.end()) {
    // Assigned rather than combined with the old bits, so the missing flag is gone and callers see
    // a usable value.
    quality = weather_quality::computed;
    return kept->second;
  }
  // Without a maximum temperature there is no range to estimate from, so the base value goes back
  // with its missing flag still set.
  if (max_temperature_quality & weather_quality::missing) return value;
  value = estimate_solar_radiation(date_time, false);
  estimated_solar_radiation[date_time.date_num] = value;
  quality = weather_quality::computed;
  return value;
}

bool Agrotope_weather_class::report_day()
{
  // The returned value is not used; the answer comes from get_problems alone.
  if (weather_data) weather_data->is_daily_data_available_for(static_cast<int16_t>(get_today().get_year()));
  return get_problems().empty();
}

bool Agrotope_weather_class::set_today(const WREN::Date& date)
{
  // Kept estimates and buffers survive this call, whereas start drops them first.
  set_date_noon(date);
  return report_day();
}

bool Agrotope_weather_class::start(const WREN::Date& date)
{
  // Buffers and estimates are emptied before the first day is set, so that day cannot be answered
  // with values from an earlier run.
  if (weather_data) weather_data->reset_buffers();
  estimated_solar_radiation.clear();
  return set_today(date);
}

bool Agrotope_weather_class::tomorrow()
{
  // The date must advance before report_day, which asks about the year of the current day: after
  // 31 December that is the new year.
  advance_time();
  snow_pack->observed_snow_pack_thickness_today = false;
  return report_day();
}

bool Agrotope_weather_class::set_precipitation_intervals_mm(
    const WREN::Date& date, const WREN::Time& time, const WREN::Dynamic_float_array& precip_in_intervals,
    uint32_t interval_time_minutes, uint8_t& quality)
{
  // Without weather_data the result is false and quality keeps the value the caller gave it.
  return weather_data && weather_data->set_precipitation_intervals_mm(date, time, precip_in_intervals,
                                                                      interval_time_minutes, quality);
}

// ---------------------------------------------------------------------------------------
// Solar radiation from temperatures.

double Agrotope_weather_class::estimate_solar_radiation(const WREN::Date& date,
                                                        bool use_temperature_differential)
{
  // A date number of 0 stands for today.
  const WREN::Date day = date.date_num == 0 ? get_today() : WREN::Date(date);
  const auto day_of_year = static_cast<uint16_t>(day.get_DOY());
  const double estimated_B_solar_rad =
      summer_B_period(day_of_year) ? estimate_summer_B_solar_rad() : estimate_winter_B_solar_rad();
  // The potential radiation 30 days earlier is the divisor in the original formula. Going back by
  // date handles the turn of the year: 20 January leads to 21 December, not to a negative day
  // number.
  WREN::Date date_minus_30 = day;
  date_minus_30.minus_days(30);
  WREN::Date tomorrow_date = day;
  tomorrow_date.plus_days(1);
  const double min_temp_adjacent_day = get_min_temperature(tomorrow_date);
  const double max_temp_date = get_max_temperature(day);
  const double min_temp_date = get_min_temperature(day);
  const double temperature_differential = max_temp_date - min_temp_date;
  // Averages the minima on both sides of the day's maximum: with a maximum of 25, a minimum of 10
  // and 14 the next morning the range is 13 instead of 15. It matters only in the fitted formula
  // below, and only when the caller asks for it.
  const double alternative_range = max_temp_date - (min_temp_date + min_temp_adjacent_day) / 2.0;
  const double pot_solar_rad_today = get_pot_solar_radiation(day_of_year);
  const double pot_solar_rad_last_month =
      get_pot_solar_radiation(static_cast<uint16_t>(date_minus_30.get_DOY()));
  // The fitted formula needs both parameters. Left at zero, they select the original formula,
  // which uses the seasonal B and last month's radiation.
  if (std::fabs(fitted_B_solar_rad_32) >= 0.00001 && Tnc_solar_rad_32 != 0.0f)
    return vesterby_tressile_computed_solar_radiation(
        use_temperature_differential ? alternative_range : temperature_differential, pot_solar_rad_today);
  return original_computed_solar_radiation(temperature_differential, pot_solar_rad_today,
                                           pot_solar_rad_last_month, estimated_B_solar_rad);
}

bool Agrotope_weather_class::summer_B_period(uint16_t day) const
{
  // The limits are exclusive, so days 81 and 265 count as winter in both hemispheres. Latitude 0
  // is treated as northern.
  if (latitude_dec_deg_32 >= 0) return day > 81 && day < 265;
  return day < 81 || day > 265;
}

double Agrotope_weather_class::estimate_summer_B_solar_rad() const
{
  // Zero raised to a negative power would be infinite, so the equator gets a tiny latitude
  // instead. The absolute value below is needed for southern latitudes, since a negative base with
  // a fractional exponent is not a number. Latitude 45 gives about 0.313.
  const double latitude = latitude_dec_deg_32 == 0.0f ? 0.0001 : latitude_dec_deg_32;
  return 0.282 * std::pow(std::fabs(pi * latitude / 180.0), -0.431);
}

double Agrotope_weather_class::estimate_winter_B_solar_rad() const
{
  const double latitude = latitude_dec_deg_32 == 0.0f ? 0.0001 : latitude_dec_deg_32;
  // Same form as the summer estimate but steeper in latitude: 45 degrees gives about 0.215.
  return 0.17 * std::pow(std::fabs(pi * latitude / 180.0), -0.979);
}

double Agrotope_weather_class::simple_atmospheric_transmissivity(double temperature_range,
                                                                 double day_30_pot_solar_rad,
                                                                 double estimated_B_solar_rad, double C) const
{
  // Guards the division below; the negated test also stops a value that is not a number.
  if (!(day_30_pot_solar_rad > 0.0)) return 0.0;
  // Grows from 0 towards the clear sky coefficient as the range widens. With 0.75, B 0.3, range
  // 10, C 2 and a reference of 30 the exponent is -1 and the result about 0.47.
  return clear_sky_transmission_coef_32 *
         (1.0 - std::exp(-estimated_B_solar_rad * std::pow(temperature_range, C) / day_30_pot_solar_rad));
}

double Agrotope_weather_class::original_computed_solar_radiation(double temperature_range,
                                                                 double pot_solar_rad,
                                                                 double day_30_pot_solar_rad,
                                                                 double B_solar_rad) const
{
  // Where the sun did not rise a month ago, today's potential radiation takes over as divisor; if
  // that is 0 too, the transmissivity is 0.
  const double reference = day_30_pot_solar_rad > 0.0 ? day_30_pot_solar_rad : pot_solar_rad;
  return pot_solar_rad * simple_atmospheric_transmissivity(temperature_range, reference, B_solar_rad, 2.0);
}

double Agrotope_weather_class::vesterby_atmospheric_transmissivity(double temperature_range,
                                                                   double fitted_B_solar_rad,
                                                                   double adjusted_min_temp,
                                                                   double adjusted_avg_temp) const
{
  const double exponent =
      -fitted_B_solar_rad * adjusted_avg_temp * temperature_range * temperature_range * adjusted_min_temp;
  // An infinite factor multiplied by a zero one is not a number; returning 0 keeps that from
  // spreading into the radiation.
  if (std::isnan(exponent)) return 0.0;
  return clear_sky_transmission_coef_32 * (1.0 - std::exp(exponent));
}

double Agrotope_weather_class::vesterby_tressile_computed_solar_radiation(double temperature_range,
                                                                          double pot_solar_rad) const
{
  // Protects the division in the next statement for direct calls too, though
  // estimate_solar_radiation has already tested this value.
  if (Tnc_solar_rad_32 == 0.0f) return 0.0;
  const double adjusted_min_temp = std::exp(curr_min_temperature / Tnc_solar_rad_32);
  const double avg_temperature = (curr_max_temperature + curr_min_temperature) / 2.0;
  // The nested exponentials make the factor fall as it gets warmer: about 0.046 at an average of 0
  // and 0.024 at 20.
  const double adjusted_avg_temp = 0.017 * std::exp(std::exp(-0.053 * avg_temperature));
  return vesterby_atmospheric_transmissivity(temperature_range, fitted_B_solar_rad_32, adjusted_min_temp,
                                             adjusted_avg_temp) *
         pot_solar_rad;
}

// ---------------------------------------------------------------------------------------
// Seasons and rain.

bool Agrotope_weather_class::summer_time(const WREN::Date& date) const
{
  const int day = date.date_num == 0 ? get_today().get_DOY() : date.get_DOY();
  // Northern summer is days 151 to 269. The southern one runs across the turn of the year, so its
  // two halves are joined with "or"; "and" would never be true.
  if (latitude_dec_deg_32 >= 0) return day > 150 && day < 270;
  return day > 330 || day < 90;
}

bool Agrotope_weather_class::winter_time(const WREN::Date& date) const
{
  // Mirrors summer_time with the hemispheres swapped. Days such as 100 or 300 are in neither
  // season, so one function is not the negation of the other.
  const int day = date.date_num == 0 ? get_today().get_DOY() : date.get_DOY();
  if (latitude_dec_deg_32 >= 0) return day > 330 || day < 90;
  return day > 150 && day < 270;
}

int Agrotope_weather_class::rain_days_in_last_30(const WREN::Date& date)
{
  const WREN::Date day = date.date_num == 0 ? get_today() : WREN::Date(date);
  int count = 0;
  // Covers the 30 days before the given day and leaves out the day itself: for 31 March it looks
  // at 1 to 30 March.
  for (int16_t back = 30; back >= 1; --back) {
    // A fresh copy is needed on each pass because minus_days changes the date in place.
    WREN::Date earlier = day;
    earlier.minus_days(back);
    if (get_precipitation_m(earlier) > 0.0) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------
// Net long-wave radiation.

double Agrotope_weather_class::delta_emissivity() const
{
  const double T = curr_avg_air_temperature;
  // The temperature is squared, so equal degrees above and below zero give the same result: 0.241
  // at 0 and about 0.171 at 20.
  return 0.261 * std::exp(-0.00078 * T * T) - 0.02;
}

double Agrotope_weather_class::cloud_factor_for_net_rad(double clear_sky_solar_rad) const
{
  if (!(clear_sky_solar_rad > 0.0)) return 1.0;
  // The ratio is capped at 1, so the factor does not exceed 1. Half the clear sky radiation gives
  // 0.325, and none gives -0.35, which turns the sign of the long-wave term. Without any clear sky
  // radiation the function has already returned 1.
  return 1.35 * std::min(1.0, curr_solar_radiation / clear_sky_solar_rad) - 0.35;
}

double Agrotope_weather_class::longwave_net_radiation_for_soil_temp() const
{
  const double T = curr_avg_air_temperature;
  // Uses a fixed 0.75 here, not the adjustable clear_sky_transmission_coef_32, so changing that
  // parameter leaves this reference as it is.
  const double clear_sky = 0.75 * get_pot_solar_radiation(static_cast<uint16_t>(get_today().get_DOY()));
  // The fourth power needs an absolute temperature, hence the shift. At 20 degrees with a cloud
  // factor of 1 the result is about 6.2.
  return cloud_factor_for_net_rad(clear_sky) * delta_emissivity() * 4.903e-9 * std::pow(T + 273.16, 4);
}

double atmospheric_transmittance(double temperature_range, double x)
{
  if (!(x > 0.0)) return 0.0;
  // A range of 10 with x at 31 gives an exponent of -1 and a result of about 0.44.
  const double result = 0.7 * (1.0 - std::exp(-0.31 * temperature_range * temperature_range / x));
  // The comparison fails for a result that is not a number, so that also becomes 0.
  return result > 0.0 ? result : 0.0;
}

// ---------------------------------------------------------------------------------------

namespace {
// Drops the time of day and returns second 0 of the date, moved on by whole days if asked.
WREN::Date_time day_start(const WREN::Date& date, int days_later)
{
  WREN::Date day = date;
  if (days_later) day.plus_days(static_cast<int16_t>(days_later));
  return QWD_date_time(day.date_num, 0);
}
}  // namespace

// The search window runs from midnight at the start of the target's day to the next midnight,
// whatever the target's time: 14:30 on 3 May gives 3 May 0:00 to 4 May 0:00. The base class is
// asked for the earliest match between them.
Storm_event_search::Storm_event_search(const WREN::Date_time& i_target_date_time)
    : QWD_time_search(i_target_date_time, QWD_time_query::between, QWD_time_search::earliest,
                      day_start(i_target_date_time, 0), day_start(i_target_date_time, 1))
{
}
