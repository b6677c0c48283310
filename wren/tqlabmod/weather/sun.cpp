/*
 * Computes the sun's position, potential radiation, day length, sunrise and sunset for a site, and
 * from a step's weather the snow albedo, cloud cover and emissivity. Setting the latitude fills
 * the per-day tables; each change of date or time then runs invalidate before update, which
 * refreshes the angles. Sunrise and sunset are computed on demand from that update's declination
 * and kept for the date. Sky's four-argument update is a separate overload, so moving a Sky's date
 * refreshes only its angles and marks the cloud cover missing until the owner calls the longer
 * update.
 */
#include "wren/tqlabmod/weather/sun.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double rad_per_deg = 0.017453293;
constexpr double deg_per_rad = 57.29578;
constexpr uint32_t seconds_per_day = 86400;

double clamp_unit(double x)
{
  return std::clamp(x, -1.0, 1.0);
}

// sin of the solar declination of a day of the year.
double sin_declination(uint16_t day_of_year)
{
  // The result never exceeds 0.3979 in size, so its arcsine is always defined and the cosine of
  // the declination stays above 0.9.
  const double a = 0.0172 * day_of_year;
  return 0.3979 * std::sin(a + 4.869 + 0.03345 * std::sin(a + 6.224));
}

// -tan(latitude) tan(declination), limited to -1..1 (beyond: polar day or night). At the
// poles the cosine of the latitude is 0 (the degree factor rounds it a hair below 0 at
// exactly 90 degrees), and the ratio takes the sign of its numerator.
double sunset_hour_angle_cosine(double sin_lat, double cos_lat, double sin_decl, double cos_decl)
{
  const double numerator = -sin_lat * sin_decl;
  const double denominator = cos_decl * std::max(cos_lat, 0.0);
  // With almost no denominator only the sign counts: sin_lat 1 with sin_decl 0.39 gives -1, polar
  // day, and sin_decl 0 gives 0, a 12-hour day.
  if (denominator > 1e-12) return clamp_unit(numerator / denominator);
  return numerator > 0 ? 1.0 : (numerator < 0 ? -1.0 : 0.0);
}

}  // namespace

Sun::Sun(uint32_t time_step_seconds) : time_step(time_step_seconds)
{
  local_date_time = WREN::Date_time(WREN::Date(), WREN::Time(0));
  sun_rise_set_date = local_date_time;
  // Inside the constructor this runs Sun's own version, even for a derived object. The angles stay
  // 0 until the first update.
  complete_construction(0.0, 0.0);
}

void Sun::complete_construction(double latitude_degrees, double longitude_degrees)
{
  // Tested first because clamp would let a NaN latitude through into both tables.
  latitude_deg = std::isfinite(latitude_degrees) ? std::clamp(latitude_degrees, -90.0, 90.0) : 0.0;
  longitude_deg = std::isfinite(longitude_degrees) ? longitude_degrees : 0.0;
  latitude_rad = latitude_deg * rad_per_deg;
  longitude_rad = longitude_deg * rad_per_deg;
  // Needs latitude_rad from above. Each call also stores the day's length, so both tables belong
  // to the same latitude.
  for (uint16_t day = 1; day <= 366; ++day) pot_solar_rad_day[day] = calc_pot_solar_radiation(day);
  pot_solar_rad_day_good = true;
  // Sunrise and sunset are computed again for the new site when next asked.
  sun_rise_set_date = WREN::NO_DATE;
}

void Sun::set_date_noon(const WREN::Date& date)
{
  local_date_time = WREN::Date_time(date, WREN::Time(43200));
  // invalidate goes first so that an override can mark its per-date state stale before update
  // runs.
  invalidate(date);
  update();
}

void Sun::set_date_time(const WREN::Date_time& date_time)
{
  local_date_time = date_time;
  invalidate(date_time);
  update();
}

void Sun::advance_time()
{
  local_date_time.plus_seconds(static_cast<int32_t>(time_step));
  invalidate(get_today());
  update();
}

void Sun::update()
{
  double hour_angle_rad = 0.0;
  const auto day = static_cast<uint16_t>(local_date_time.get_DOY());
  // Only whole minutes count: 45059 seconds is minute 750, an hour angle of -7.5 degrees.
  calc_angles(day, local_date_time.seconds / 60, declination_rad, elevation_angle_rad, azimuth_angle_rad,
              hour_angle_rad);
  declination_deg = declination_rad * deg_per_rad;
  elevation_angle_deg = elevation_angle_rad * deg_per_rad;
  azimuth_angle_deg = azimuth_angle_rad * deg_per_rad;
  const double hour_angle_deg = hour_angle_rad * deg_per_rad;
  // At minute 0 the rounded degree factor puts the hour angle a hair above pi, where its sine is
  // negative; the tiny azimuth is then turned to the hour angle's sign.
  if ((azimuth_angle_deg < 0 && hour_angle_deg > 0) || (azimuth_angle_deg > 0 && hour_angle_deg < 0)) {
    azimuth_angle_deg = -azimuth_angle_deg;
    azimuth_angle_rad = -azimuth_angle_rad;
  }
}

void Sun::calc_angles(uint16_t day_of_year, uint32_t solar_minutes_after_midnight, double& declination,
                      double& elevation_angle, double& azimuth_angle, double& hour_angle) const
{
  declination = std::asin(sin_declination(day_of_year));
  // The hour angle changes by 0.25 degrees a minute: 09:00 is minute 540 and gives 45 degrees,
  // 15:00 gives -45.
  hour_angle = -(static_cast<double>(solar_minutes_after_midnight) - 720.0) * 0.25 * rad_per_deg;
  const double sin_elevation = std::sin(declination) * std::sin(latitude_rad) +
                               std::cos(hour_angle) * std::cos(declination) * std::cos(latitude_rad);
  // Rounding can carry the sum just past 1, where asin would return NaN.
  elevation_angle = std::asin(clamp_unit(sin_elevation));
  const double cos_elevation = std::cos(elevation_angle);
  // With the sun at the zenith every direction is the sun's: the azimuth is 0.
  azimuth_angle = cos_elevation < 1e-9
                      ? 0.0
                      : std::asin(clamp_unit(std::sin(hour_angle) * std::cos(declination) / cos_elevation));
}

double Sun::calc_pot_solar_radiation(uint16_t day_of_year)
{
  const double sin_decl = sin_declination(day_of_year);
  const double cos_decl = std::sqrt(1.0 - sin_decl * sin_decl);
  const double sin_lat = std::sin(latitude_rad);
  const double cos_lat = std::cos(latitude_rad);
  const double d = sunset_hour_angle_cosine(sin_lat, cos_lat, sin_decl, cos_decl);
  double half_day;
  // Both limits are taken apart because the last formula would divide by 0 there. In between it
  // equals acos(d), so d = 0 gives pi / 2.
  if (d >= 1.0)
    half_day = 0.0;  // polar night
  else if (d <= -1.0)
    half_day = pi;  // polar day
  else
    half_day = pi / 2 - std::atan(d / std::sqrt(1.0 - d * d));
  // A half_day of pi / 2 becomes 12.0 hours. The test protects the table; the radiation is
  // returned for other days too.
  if (day_of_year >= 1 && day_of_year <= 366) day_length_hours[day_of_year] = half_day * 7.64;
  const double distance_factor = 1.0 + 0.0334 * std::cos(0.01721 * day_of_year - 0.0552);
  const double radiation =
      (std::sin(half_day) * cos_decl * std::max(cos_lat, 0.0) + sin_decl * half_day * sin_lat) *
      distance_factor * 117.5 / pi;
  return std::max(radiation, 0.0);
}

void Sun::calc_sun_rise_set_times()
{
  sun_rise_set_date = get_today();
  const double sin_decl = std::sin(declination_rad);
  const double H = std::acos(sunset_hour_angle_cosine(std::sin(latitude_rad), std::cos(latitude_rad),
                                                      sin_decl, std::cos(declination_rad)));
  // Half the day in whole minutes, 4 to a degree: H of 90 degrees gives 360, so 06:00 and 18:00
  // with no other shift. A longitude 1.5 degrees above the meridian makes g 6 and both times 6
  // minutes earlier.
  const double f = std::trunc(H * deg_per_rad * 4.0);
  const double g = (longitude_deg - local_standard_time_meridian) * 4.0;
  const auto to_time = [](double minutes) {
    const auto seconds = static_cast<int64_t>(std::trunc(minutes * 60.0));
    const int64_t day = seconds_per_day;
    // The remainder keeps a negative sign: -10 minutes is -600 seconds, and adding a day gives
    // 85800, or 23:50. The second remainder brings the other times back below one day.
    return WREN::Local_time(static_cast<uint32_t>(((seconds % day) + day) % day));
  };
  sun_rise_time = to_time(720.0 - f - g - eot_adj - daylight_adj);
  sun_set_time = to_time(f + 720.0 - g - eot_adj - daylight_adj);
}

const WREN::Local_time& Sun::get_sun_rise_time()
{
  // Both getters share this date as their key. The returned reference is to a member that a later
  // date's calculation overwrites.
  if (sun_rise_set_date != get_today()) calc_sun_rise_set_times();
  return sun_rise_time;
}

const WREN::Local_time& Sun::get_sun_set_time()
{
  if (sun_rise_set_date != get_today()) calc_sun_rise_set_times();
  return sun_set_time;
}

double Sun::get_pot_solar_radiation(uint16_t day_of_year) const
{
  return day_of_year >= 1 && day_of_year <= 366 ? pot_solar_rad_day[day_of_year] : 0.0;
}

double Sun::get_day_length_hours(uint16_t day_of_year) const
{
  return day_of_year >= 1 && day_of_year <= 366 ? day_length_hours[day_of_year] : 0.0;
}

float normalize_to_360(float x)
{
  // floor rounds down for negative x as well: -30 counts as -1 turn and gives 330.
  return x - std::floor(x * 0.002777777777777778f) * 360.0f;
}

// ---------------------------------------------------------------------------------------

Sky::Sky(uint32_t time_step_seconds) : Sun(time_step_seconds) {}

void Sky::invalidate(const WREN::Date& date)
{
  // 191 includes bit 0x80, so the next four-argument update estimates the cover unless a supplied
  // quality replaces it first.
  cloud_cover_quality = 191;
}

void Sky::update(double avg_air_temperature, double pot_solar_rad, double solar_rad, bool any_new_snow)
{
  Sun::update();
  // Each call moves the decay on, so a repeated update within one step ages the snow twice.
  albedo = calc_albedo(any_new_snow, time_step);
  curr_cloud_something = calc_cloud_something(pot_solar_rad, solar_rad, 1.25, -0.25);
  // Settled before the emissivity, which uses the cover. A supplied cover, without the bit, is
  // left alone.
  if (cloud_cover_quality & 0x80) {
    curr_cloud_cover_fraction = calc_cloud_cover_fraction(pot_solar_rad, solar_rad);
    cloud_cover_quality = 1;
  }
  cloud_emissivity = calc_cloud_emissivity(avg_air_temperature, curr_cloud_cover_fraction);
}

double Sky::calc_albedo(bool any_new_snow, uint32_t time_step_seconds)
{
  double result;
  if (any_new_snow) {
    result = 0.85;
  } else {
    // Any step other than a day takes the second factor; 24 hourly steps of 0.9978 make about
    // 0.949, near the daily 0.95. From 0.85, two days without snow give 0.8075 and then 0.767.
    const bool daily = time_step_seconds == 86400;
    const double last = albedo_last_time_step;
    if (last > 0.64)
      result = last * (daily ? 0.95 : 0.9978);
    else if (last > 0.42)
      result = last * (daily ? 0.965 : 0.9985);
    else if (last > 0.35)
      result = last * (daily ? 0.98 : 0.9991);
    else
      result = std::max(last * (daily ? 0.99 : 0.99955), 0.3);
  }
  albedo_last_time_step = result;
  return result;
}

double Sky::calc_cloud_something(double pot_solar_rad, double solar_rad, double cloud_factor_a,
                                 double cloud_factor_b) const
{
  // The larger of the two keeps the ratio at 1 or less. With 40 potential and 15 measured it is 15
  // / 30, and factors 1.25 and -0.25 give 0.375.
  const double clear_sky = std::max(0.75 * pot_solar_rad, solar_rad);
  if (!(clear_sky > 0.0)) return curr_cloud_something;
  return std::clamp(cloud_factor_a * solar_rad / clear_sky + cloud_factor_b, 0.0, 1.0);
}

double Sky::calc_cloud_cover_fraction(double pot_solar_rad, double solar_rad) const
{
  if (!(pot_solar_rad > 0.0)) return curr_cloud_cover_fraction;
  // A ratio of 0.4 gives 0.998, 0.55 about 0.5, and 0.7 gives -0.001, which is cut to 0.
  const double ratio = std::clamp(solar_rad / pot_solar_rad, 0.4, 0.7);
  return std::clamp(2.33 - 3.33 * ratio, 0.0, 1.0);
}

double Sky::calc_cloud_emissivity(double avg_air_temperature, double cloud_fract) const
{
  // At 20 degrees a clear sky gives 0.82 and half cover about 0.896.
  const double result =
      (0.72 + 0.005 * avg_air_temperature) * (1.0 - 0.84 * cloud_fract) + 0.84 * cloud_fract;
  if (result >= 1.0 || result <= 0.0) std::cout << "error: calc_cloud_emissivity" << std::endl;
  return result;
}

double Sky::shortwave_net_radiation(double albedo, double sol_rad)
{
  return (1.0 - albedo) * sol_rad;
}
