/*
 * Builds the table that ties each weather element to its database variable and units, its
 * text-file column and its fields in the daily weather. Shared code takes a row by the element's
 * number and follows the member pointers in it, with no branch per element. The table is made and
 * checked while compiling, so initialisers of other objects can read it at program start, and a
 * misplaced row stops the build.
 */
#include "wren/tqlabmod/weather/weather_elements.h"

#include "qwd/standard_codes.h"
#include "wren/tqlabmod/weather/base_weather.h"
#include "wren/tqlabmod/weather/weather_data_QWD.h"
#include "wren/tqlabmod/weather/weather_text_file.h"

namespace {
using W = Weather_element;
using B = Base_weather;
using Q = Weather_data_QWD;
using T = weather_text_file;
// Short names for the unit codes that several rows share.
constexpr uint32_t celsius = QWD_STD_UC_celsius;
constexpr uint32_t percent = QWD_STD_UC_percent;
constexpr uint32_t mm = QWD_STD_UC_millimeters;

// Weather_elements::of indexes the table with the enumerator's number and does not look at the
// row's own element, so position and element must agree.
constexpr bool rows_in_order(const std::array<Weather_element_row, weather_element_count>& rows)
{
  // A row left out is caught as well: the array is then filled up with a zeroed row whose element
  // is 0, precipitation, and that does not match its position at the end.
  for (size_t i = 0; i < rows.size(); ++i)
    if (static_cast<size_t>(rows[i].element) != i) return false;
  return true;
}
}  // namespace

// clang-format off
// element, database variable, record units, read units, read factor, store units, creator,
// stored, millimetres; text column, zero not available; current value, quality, load by
// date, current factor, loaded from source, kept by sky.
constexpr std::array<Weather_element_row, weather_element_count> Weather_elements::table()
{
  // Wind is read in metres per second and kept in metres per day, so 3 becomes 3 * 86400 = 259200.
  // Precipitation is stored as 12.5 mm and turns into a current value of 12.5 * 0.001 = 0.0125 m;
  // a cloud cover of 40 percent becomes 0.4. Cloud cover is the one row with a null column, so
  // code that follows the column pointer must test it first. Potential evapotranspiration and the
  // vapor pressure deficit have columns but are not loaded from the source.
  constexpr std::array<Weather_element_row, weather_element_count> elements = {{
    {W::precipitation, QWD_STD_VC_precipitation, mm, QWD_STD_UC_meters, 1.0, mm,
     &Q::precipitation_creator, true, true, &T::precip_data_m, false,
     &B::curr_precipitation_m, &B::precipitation_quality, &B::load_precipitation_m, 0.001, true, false},
    {W::max_temperature, QWD_STD_VC_max_temperature, celsius, celsius, 1.0, celsius,
     &Q::max_temperature_creator, true, false, &T::max_temp_data, false,
     &B::curr_max_temperature, &B::max_temperature_quality, &B::load_max_temperature, 1.0, true, false},
    {W::min_temperature, QWD_STD_VC_min_temperature, celsius, celsius, 1.0, celsius,
     &Q::min_temperature_creator, true, false, &T::min_temp_data, false,
     &B::curr_min_temperature, &B::min_temperature_quality, &B::load_min_temperature, 1.0, true, false},
    {W::solar_radiation, QWD_STD_VC_solar_radiation, QWD_STD_UC_MJ_per_square_meter,
     QWD_STD_UC_MJ_per_square_meter, 1.0, QWD_STD_UC_MJ_per_square_meter,
     &Q::solar_radiation_creator, true, false, &T::solar_rad_data, false,
     &B::curr_solar_radiation, &B::solar_radiation_quality, &B::load_solar_radiation, 1.0, true, false},
    {W::max_relative_humidity, QWD_STD_VC_max_relative_humidity, percent, percent, 1.0, percent,
     &Q::max_relative_humidity_creator, true, false, &T::max_rel_humid_data, false,
     &B::curr_max_relative_humidity, &B::max_relative_humidity_quality, &B::load_max_relative_humidity, 1.0,
     true, false},
    {W::min_relative_humidity, QWD_STD_VC_min_relative_humidity, percent, percent, 1.0, percent,
     &Q::min_relative_humidity_creator, true, false, &T::min_rel_humid_data, false,
     &B::curr_min_relative_humidity, &B::min_relative_humidity_quality, &B::load_min_relative_humidity, 1.0,
     true, false},
    {W::max_dew_point_temperature, QWD_STD_VC_max_dew_point_temperature, celsius, celsius, 1.0, celsius,
     &Q::max_dew_point_temperature_creator, true, false, &T::max_dew_point_data, true,
     &B::curr_max_dew_point_temperature, &B::max_dew_point_temperature_quality,
     &B::load_max_dew_point_temperature, 1.0, true, false},
    {W::min_dew_point_temperature, QWD_STD_VC_min_dew_point_temperature, celsius, celsius, 1.0, celsius,
     &Q::min_dew_point_temperature_creator, true, false, &T::min_dew_point_data, true,
     &B::curr_min_dew_point_temperature, &B::min_dew_point_temperature_quality,
     &B::load_min_dew_point_temperature, 1.0, true, false},
    {W::wind_speed, QWD_STD_VC_wind_speed, QWD_STD_UC_distance_meters_per_sec,
     QWD_STD_UC_distance_meters_per_sec, 86400.0, QWD_STD_UC_distance_meters_per_day,
     &Q::wind_speed_creator, true, false, &T::windspeed_md_data, false,
     &B::curr_wind_speed_md, &B::wind_speed_quality, &B::load_wind_speed_md, 1.0, true, false},
    {W::cloud_cover, QWD_STD_VC_cloud_cover, percent, percent, 1.0, percent,
     &Q::cloud_cover_creator, false, false, nullptr, false,
     &B::curr_cloud_cover_fraction, &B::cloud_cover_quality, &B::load_cloud_cover_percent, 0.01, false, true},
    {W::pot_evapotranspiration, QWD_STD_VC_pot_evapotranspiration, mm, QWD_STD_UC_meters, 1.0, mm,
     &Q::pot_evapotranspiration_creator, true, true, &T::pot_ET_data_m, false,
     &B::curr_pot_evapotranspiration_m, &B::pot_evapotranspiration_quality, &B::load_pot_evapotranspiration_m,
     0.001, false, false},
    {W::avg_vapor_pressure_deficit, QWD_STD_VC_avg_vapor_pressure_deficit, QWD_STD_UC_kilopascals,
     QWD_STD_UC_kilopascals, 1.0, QWD_STD_UC_kilopascals,
     &Q::avg_vapor_pressure_deficit_creator, true, false, &T::VPD_data_kPa, false,
     &B::curr_avg_vapor_pressure_deficit_kPa, &B::avg_vapor_pressure_deficit_quality,
     &B::load_avg_vapor_pressure_deficit_kPa, 1.0, false, false},
  }};
  // A new element needs its row at the place of its enumerator, and weather_element_count raised
  // to match.
  static_assert(rows_in_order(elements), "the rows follow the order of Weather_element");
  return elements;
}
// clang-format on

constinit const std::array<Weather_element_row, weather_element_count> Weather_elements::rows = table();
