/*
 * Turns a wind speed into a resistance held beside its quality, which the calculation itself may
 * change.
 */
#include "wren/tqlabmod/weather/wind.h"

#include <cmath>

void Wind::update(double wind_speed_m_s, uint8_t wind_speed_quality)
{
  // Set before the calculation, which overwrites it with 1 in a calm; the other order would lose
  // that mark.
  wind_roughness_quality = wind_speed_quality;
  roughness_s_m = calc_wind_roughness(wind_speed_m_s, 0.001, 0.0002, 0.41);
}

void Wind::invalidate(const WREN::Date& date)
{
  // The old resistance stays in place; only the quality tells that it no longer counts.
  wind_roughness_quality = 191;
}

double Wind::calc_wind_roughness(double wind_speed_m_s, double momentum_roughness_parameter,
                                 double heat_and_vapor_roughness_parameter, double von_Karmon_constant)
{
  const double zm = momentum_roughness_parameter;
  const double zh = heat_and_vapor_roughness_parameter;
  const double term1 = std::log((wind_measurement_height - zero_plane_displacement_height + zm) / zm);
  const double term2 = std::log((temperature_measurement_height - zero_plane_displacement_height + zh) / zh);
  double u = wind_speed_m_s;
  if (std::fabs(u) < 0.00001) {
    u = 3.0;
    wind_roughness_quality = 1;
  }
  // With the default heights and update()'s constants this is about 416.5 / u, so a calm gives
  // about 139 s m-1.
  return term1 * term2 / (von_Karmon_constant * von_Karmon_constant * u);
}
