/*
 * Turns a step's weather into the water leaving the snow pack. precipitate() first decides between
 * snow and rain, adds snow to the ice, then runs the model's snow_melt, on snowy steps too. Both
 * models change the same ice and liquid depths, which carry over to the next step, so steps must
 * run once each and in order. The simple model melts by temperature alone; the energy balance also
 * refreezes, holds back and drains liquid water.
 */
#include "wren/tqlabmod/weather/snow_pack.h"

#include <algorithm>
#include <cmath>

#include "wren/tqlabmod/weather/sun.h"

namespace {
constexpr double rad_per_deg = 0.017453293;
}

double Snow_pack_base::precipitate()
{
  new_snow_this_time_step = false;
  double precipitation = weather->get_curr_precipitation();
  const double temperature = weather->get_curr_avg_air_temperature();
  if (convert_rain_to_snow(temperature)) {
    snow_melted_today = 0.0;
    snow_fall(precipitation);
    // The snow is already in the pack; passing it on as rain as well would count it twice.
    precipitation = 0.0;
  }
  return snow_melt(temperature, precipitation);
}

double Snow_pack_base::get_rain_to_snow_temperature() const
{
  return weather->get_location_rain_to_snow_temperature();
}

bool Snow_pack_base::convert_rain_to_snow(double temperature) const
{
  // The virtual call lets the energy-balance model's fixed 1 degree replace the location's value.
  return get_rain_to_snow_temperature() > temperature;
}

double Snow_pack_base::snow_fall(double precip)
{
  ice_water_m += precip;
  if (precip > 1e-7) new_snow_this_time_step = true;
  return precip;
}

// More than a plain read: with an observed thickness it also sets the step's melt, and it always
// moves last_thickness on. A fall from 0.50 m to 0.40 m gives 0.02 m of melt; a second call with
// the same observation finds no loss and sets the melt to 0.
double Snow_pack_base::get_snow_pack_thickness()
{
  double thickness;
  if (observed_snow_pack_thickness_today) {
    snow_melted_today = last_thickness > observed_snow_pack_thickness
                            ? (last_thickness - observed_snow_pack_thickness) * 0.2
                            : 0.0;
    thickness = observed_snow_pack_thickness;
  } else {
    thickness = ice_water_m * 5.0;
  }
  last_thickness = thickness;
  return thickness;
}

double Snow_pack_simple::snow_melt(double average_air_temperature, double rain)
{
  // At 5 degrees this is (5 - 1) * 0.0025 = 0.01 m, a potential melt that the branches below limit
  // to the water in the pack.
  snow_melted_today = average_air_temperature >= 1.0 ? (average_air_temperature - 1.0) * 0.0025 : 0.0;
  const double swe = get_snow_water_equivelent_depth();
  if (!(swe > 0.0)) {
    snow_melted_today = 0.0;
  } else if (swe > snow_melted_today) {
    // Only the ice is reduced, since nothing in this model adds liquid water to the pack.
    ice_water_m -= snow_melted_today;
  } else {
    snow_melted_today = swe;
    liquid_water_m = 0.0;
    ice_water_m = 0.0;
  }
  return snow_melted_today + rain;
}

Snow_pack_Tarnwell::Snow_pack_Tarnwell(Snow_pack_weather* i_weather, double slope_deg,
                                       double aspect_deg_from_north, bool i_forest_vegetation)
    : Snow_pack_base(i_weather),
      soil_slope_deg(slope_deg),
      site_aspect_deg(aspect_deg_from_north),
      forest_vegetation(i_forest_vegetation)
{
}

double Snow_pack_Tarnwell::snow_melt(double average_air_temperature, double rain)
{
  if (!(get_snow_water_equivelent_depth() > 0.0)) return rain;
  const double time_step = weather->get_time_step();
  const double elevation_rad = weather->get_elevation_angle_deg() * rad_per_deg;
  // Dividing the resistance by the step's seconds makes the later heat terms totals for the whole
  // step. A zero step gives 0, which enhanced_snow_melt takes as no convective exchange.
  const double wind_roughness_ts = time_step > 0 ? weather->get_wind_roughness_s_m() / time_step : 0.0;
  const double dew_point =
      (weather->get_curr_max_dew_point_temperature() + weather->get_curr_min_dew_point_temperature()) / 2.0;
  return enhanced_snow_melt(rain, weather->get_curr_avg_air_temperature(),
                            weather->get_curr_solar_radiation(), dew_point, wind_roughness_ts, elevation_rad,
                            weather->get_albedo(), time_step);
}

double Snow_pack_Tarnwell::enhanced_snow_melt(double rain, double Ta, double Rs, double Td,
                                              double wind_roughness_ts, double elevation_rad, double albedo,
                                              double time_step_seconds)
{
  // Kept because both depths are overwritten before the closing water balance needs the old total.
  const double total_water_before_melting = get_snow_water_equivelent_depth();
  if (!(total_water_before_melting > 0.0)) return rain;

  const double slope_rad = soil_slope_deg * rad_per_deg;
  const double aspect_rad = site_aspect_deg * rad_per_deg;
  const double sun_azimuth_rad = weather->get_sun_azimuth_from_north_deg() * rad_per_deg;
  // Percent of the pack's water that is ice.
  const double thermal_quality_last_timestep =
      std::fabs(total_water_before_melting) < 1e-6 ? 97.0 : ice_water_m / total_water_before_melting * 100.0;

  // Short-wave: the measured radiation on the horizontal turned onto the slope.
  const double sin_elevation = std::sin(elevation_rad);
  double cos_i_angle_rad =
      std::sin(slope_rad) * std::cos(elevation_rad) * std::cos(sun_azimuth_rad - aspect_rad) +
      std::cos(slope_rad) * sin_elevation;
  // A slope turned away from the sun gets no short-wave rather than a negative amount.
  if (cos_i_angle_rad <= 0.0) cos_i_angle_rad = 0.0;
  const double cover_transmissivity = forest_vegetation ? 0.25 : 1.0;
  // Dividing by the sine of the elevation undoes the projection onto the horizontal, and
  // cos_i_angle_rad projects onto the slope. On flat ground the two cancel, so an Rs of 10 gives
  // 10000 kJ in the open and 2500 under forest. The threshold avoids dividing by almost nothing
  // near the horizon.
  const double solar_rad_through_vegetation_kJ_m2 =
      sin_elevation > 1e-6 ? Rs * 1000.0 * cover_transmissivity * cos_i_angle_rad / sin_elevation : 0.0;
  const double net_heat_flux_from_shortwave_rad_KJ_m2 =
      Sky::shortwave_net_radiation(albedo, solar_rad_through_vegetation_kJ_m2 / 1000.0) * 1000.0;

  // Long-wave.
  const double above_ground_emissivity =
      forest_vegetation ? 0.9 : std::max(weather->get_cloud_emissivity(), 0.76);
  // Radiation received at air temperature less that emitted by a pack surface held at 0 degrees.
  // Under forest with Ta 0 the difference is negative, about -1909 kJ m-2 over a day.
  const double cover_emissivity =
      std::pow(Ta + 273.16, 4) * above_ground_emissivity - std::pow(273.16, 4) * 0.97;
  const double new_heat_energy_from_longwave_rad_KJ_m2 =
      time_step_seconds * 5.67e-8 * 0.001 * cover_emissivity;

  // Latent and sensible heat through the wind resistance.
  const double esat_kPa = std::exp((16.78 * Td - 116.9) / (Td + 237.3));
  // A dew point of 0 gives about 0.00485, so the latent heat nearly vanishes there; a lower dew
  // point makes it negative and takes heat from the pack.
  const double act_air_vapor_density_kg_m3 = esat_kPa / (Td + 273.16) * 2.1668472372697725;
  const double heat_conv_vap_exch_KJ_m2 =
      wind_roughness_ts > 0.0 ? (act_air_vapor_density_kg_m3 - 0.0048) * 2500.0 / wind_roughness_ts : 0.0;
  const double conv_grad_air_snow_KJ_m2 =
      wind_roughness_ts > 0.0 ? (Ta - 0.0) * 1.29 / wind_roughness_ts : 0.0;

  // Rain and ground.
  const double ground_melt_constant_KJ_m2_ts = time_step_seconds * 173.0 / 86400.0;
  // Rain of 0.01 m at 6 degrees brings (6 - 1) * 0.01 * 4200 = 210 kJ m-2; a daily step adds 173
  // from the ground.
  const double rain_ground_conv_heat_KJ_m2 =
      (Ta - get_rain_to_snow_temperature()) * rain * 4.2 * 1000.0 + ground_melt_constant_KJ_m2_ts;

  // For a pack that is all ice, 3068.6 kJ m-2 gives 0.01 m of potential melt.
  const double total_heat = net_heat_flux_from_shortwave_rad_KJ_m2 + new_heat_energy_from_longwave_rad_KJ_m2 +
                            heat_conv_vap_exch_KJ_m2 + conv_grad_air_snow_KJ_m2 + rain_ground_conv_heat_KJ_m2;
  // A pack of liquid water only has no ice to melt.
  double pot_melt_m = thermal_quality_last_timestep > 0.0
                          ? total_heat / (thermal_quality_last_timestep * 0.01 * 306860.0)
                          : 0.0;
  // A net heat loss melts nothing and is not stored; cooling enters only through the snow
  // temperature kept from the previous step.
  if (pot_melt_m < 0.0) pot_melt_m = 0.0;

  // Cold content as a depth of water: 0.1 m of water at -5 degrees gives about 0.0031 m.
  double cold_content_m =
      -total_water_before_melting * snow_temperature_last_timestep_C * 0.00626865671641791;
  if (cold_content_m <= 0.0) cold_content_m = 0.0;
  const double snowpack_refrozen_liquid_m = std::min(liquid_water_m, cold_content_m);
  const double W = liquid_water_m + rain;
  const double snowpack_input_m =
      std::min({W, std::max(0.0, cold_content_m + snowpack_refrozen_liquid_m), pot_melt_m + rain});
  const double snow_melted_today_m = std::max(0.0, pot_melt_m - snowpack_input_m);
  ice_water_m = std::max(
      0.0, ice_water_m + std::min(snowpack_refrozen_liquid_m + snowpack_input_m, W) - snow_melted_today_m);
  // With practically no ice left nothing can hold liquid, so it is set to 0 and the balance below
  // releases it as drainage.
  if (std::fabs(ice_water_m) >= 1e-7)
    liquid_water_m =
        std::min(std::max(0.0, W + snow_melted_today_m - snowpack_refrozen_liquid_m - snowpack_input_m),
                 0.03 * total_water_before_melting);
  else
    liquid_water_m = 0.0;
  // Whatever the pack no longer holds drains. With 0.1 m of ice at 0 degrees, no rain and 0.01 m
  // of melt, 0.09 m of ice and 0.003 m of liquid (the 3 % limit) remain, so 0.007 m drains.
  const double drained_melt_water_m =
      std::max(0.0, rain - (get_snow_water_equivelent_depth() - total_water_before_melting));
  // Set last, because the cold content above needs the previous step's value. The dew point stands
  // for the snow temperature, capped at 0.
  snow_temperature_last_timestep_C = Td < 0.0 ? Td : 0.0;
  return drained_melt_water_m;
}
