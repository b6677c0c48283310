#pragma once
// The snow pack of a site: precipitation that falls below the rain-to-snow temperature is
// held as snow, and the pack releases melt water later. What a day's weather reports as
// its effective precipitation is the pack's output: rain plus the water draining from the
// pack. Two models share one interface: a temperature-index melt and an energy balance
// (short-wave through the canopy onto the slope, long-wave, latent and sensible heat
// through the wind resistance, heat of rain and ground, cold content and a liquid
// retention of 3 %). Water amounts are depths of liquid water in metres.
#include <cstdint>

#include "wren/tqlabmod/weather/snow_pack_models.h"

// What a snow pack reads of the weather it belongs to, for the current step.
class Snow_pack_weather {
 public:
  virtual ~Snow_pack_weather() = default;
  virtual double get_curr_precipitation() const = 0;        // m
  virtual double get_curr_avg_air_temperature() const = 0;  // degrees Celsius
  virtual double get_curr_max_dew_point_temperature() const = 0;
  virtual double get_curr_min_dew_point_temperature() const = 0;
  virtual double get_curr_solar_radiation() const = 0;  // MJ m-2 for the step
  virtual double get_wind_roughness_s_m() const = 0;
  // The site's rain-to-snow temperature (degrees Celsius).
  virtual double get_location_rain_to_snow_temperature() const = 0;
  virtual uint32_t get_time_step() const = 0;  // seconds
  virtual double get_elevation_angle_deg() const = 0;
  // The sun's direction, clockwise from north (180 at noon in the northern hemisphere).
  virtual double get_sun_azimuth_from_north_deg() const = 0;
  virtual double get_albedo() const = 0;
  virtual double get_cloud_emissivity() const = 0;
};

class Snow_pack_base {
 public:
  // An empty pack of that weather (not owned).
  explicit Snow_pack_base(Snow_pack_weather* i_weather) : weather(i_weather) {}
  virtual ~Snow_pack_base() = default;

  // The step's liquid water output (m): the weather's precipitation goes into the pack as
  // snow when its average temperature is below the rain-to-snow temperature, then the pack
  // melts. Called once a step, after the step's weather is loaded.
  virtual double precipitate();
  // The location's rain-to-snow temperature.
  virtual double get_rain_to_snow_temperature() const;
  // Strictly below the rain-to-snow temperature.
  virtual bool convert_rain_to_snow(double temperature) const;
  // Melts the pack at that average air temperature, with that rain; the water released.
  virtual double snow_melt(double average_air_temperature, double rain) = 0;
  // Metres of snow: 5 times the ice water, or the observed thickness when one is known
  // today (the melt of the step is then a fifth of the thickness lost since the last
  // call). The thickness returned is kept for the next call.
  virtual double get_snow_pack_thickness();
  virtual double get_snow_melted() const { return snow_melted_today; }
  virtual double get_snow_water_equivelent_depth() const { return liquid_water_m + ice_water_m; }

  // Adds precip to the ice; more than 1e-7 m counts as new snow. Returns precip.
  double snow_fall(double precip);

  double liquid_water_m = 0.0;
  double ice_water_m = 0.0;
  bool new_snow_this_time_step = false;  // snow fell in the latest precipitate()
  bool observed_snow_pack_thickness_today = false;
  double observed_snow_pack_thickness = 0.0;  // m
  double snow_melted_today = 0.0;             // m, the temperature-index melt of the step

 protected:
  Snow_pack_weather* weather;
  double last_thickness = 0.0;
};

// Temperature index: 0.0025 m of melt a step for every degree above 1 degree Celsius.
class Snow_pack_simple : public Snow_pack_base {
 public:
  explicit Snow_pack_simple(Snow_pack_weather* i_weather) : Snow_pack_base(i_weather) {}
  double snow_melt(double average_air_temperature, double rain) override;
};

// Energy balance of the pack on a slope, open or under forest.
class Snow_pack_Tarnwell : public Snow_pack_base {
 public:
  // slope: the angle of the site's slope in degrees; aspect: the downslope direction,
  // degrees clockwise from north.
  Snow_pack_Tarnwell(Snow_pack_weather* i_weather, double slope_deg, double aspect_deg_from_north,
                     bool i_forest_vegetation);

  // 1 degree Celsius: this model's rain-to-snow temperature.
  double get_rain_to_snow_temperature() const override { return 1.0; }
  // Rain unchanged for an empty pack; else the energy balance with the weather's step.
  double snow_melt(double average_air_temperature, double rain) override;
  // The energy balance of one step: rain (m), air temperature Ta and dew point Td (degrees
  // Celsius), solar radiation Rs (MJ m-2), wind resistance per second of the step, the
  // sun's elevation (radians), the snow albedo and the step's length (s). Returns the
  // water drained. With the sun at or below the horizon no short-wave reaches the pack; a
  // pack of liquid water only needs no heat to melt; without wind resistance there is no
  // convective exchange.
  double enhanced_snow_melt(double rain, double Ta, double Rs, double Td, double wind_roughness_ts,
                            double elevation_rad, double albedo, double time_step_seconds);
  double adjust_temperature_by_elevation(double temperature) const { return temperature; }

  double reference_elevation = 0.0;
  double site_elevation = 0.0;
  double soil_slope_deg;
  double site_aspect_deg;
  bool forest_vegetation;
  double snow_temperature_last_timestep_C = 0.0;  // never above 0
};
