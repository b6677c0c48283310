#pragma once
// The wind over a site: the measurement heights and the aerodynamic resistance to heat and
// vapour exchange (the "wind roughness", s m-1) that a day's wind speed gives.
#include <cstdint>

#include "wren/datetime/date.h"

class Wind {
 public:
  Wind() = default;
  virtual ~Wind() = default;

  // The roughness of this wind speed (m s-1) with momentum and heat roughness lengths of
  // 0.001 m and 0.0002 m and von Karman's constant 0.41; its quality is the wind's.
  virtual void update(double wind_speed_m_s, uint8_t wind_speed_quality);
  // The roughness quality becomes 191 (not loaded).
  virtual void invalidate(const WREN::Date& date);

  // ln((zw - d + zm) / zm) * ln((zt - d + zh) / zh) / (k^2 u). A calm (|u| < 0.00001 m s-1)
  // counts as 3 m s-1, and the roughness quality becomes 1 (computed).
  double calc_wind_roughness(double wind_speed_m_s, double momentum_roughness_parameter,
                             double heat_and_vapor_roughness_parameter, double von_Karmon_constant);
  double get_roughness_s_m() const { return roughness_s_m; }
  uint8_t get_wind_roughness_quality() const { return wind_roughness_quality; }

  double wind_measurement_height = 2.0;         // m
  double temperature_measurement_height = 2.0;  // m
  double zero_plane_displacement_height = 0.0;  // m
  double roughness_s_m = 0.0;
  uint8_t wind_roughness_quality = 128;
};
