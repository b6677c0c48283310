#pragma once
// The twelve elements of the daily weather, described once: where each is kept in the
// weather database (variable and units), in a year of a text file (its column) and in the
// daily weather (current value, quality, load by date), and the rules that differ from
// element to element. Every layer reaches an element through its row; the functions
// named after an element are thin wrappers over the layer's element-wise operation, so
// a new element is a new enumerator and a new row.
#include <array>
#include <cstddef>
#include <cstdint>

namespace WREN {
class Date_time;
}
class weather_column_data;
class weather_text_file;
class QWD_data_record_creation_layout;
class Weather_data_QWD;
class Base_weather;

// In the order of the rows of Weather_elements.
enum class Weather_element : uint8_t {
  precipitation,
  max_temperature,
  min_temperature,
  solar_radiation,
  max_relative_humidity,
  min_relative_humidity,
  max_dew_point_temperature,
  min_dew_point_temperature,
  wind_speed,
  cloud_cover,
  pot_evapotranspiration,
  avg_vapor_pressure_deficit
};
constexpr size_t weather_element_count = 12;

struct Weather_element_row {
  Weather_element element;

  // The weather database: the standard variable, the units of the year record a store
  // creates, the units a read asks for, the factor from those to the weather's units
  // (wind: m s-1 to m day-1), and the units of the value a store is given.
  uint32_t variable_code;
  uint32_t record_units;
  uint32_t read_units;
  double read_factor;
  uint32_t store_units;
  QWD_data_record_creation_layout Weather_data_QWD::*creator;
  // False: no source stores the element; a store returns the value given (cloud cover).
  bool stored_by_sources;
  // Given to the stores in millimetres while the text files and the daily weather keep
  // metres (precipitation, potential evapotranspiration).
  bool stored_in_millimetres;

  // The year of a text file: the element's column, null when the files hold none (reads
  // give 0, missing; stores keep nothing). A dew point of 0 is not available (130).
  weather_column_data weather_text_file::*column;
  bool zero_is_not_available;

  // The daily weather: the current value and its quality, the load by date (which a
  // derived weather may override), and the factor from what a store keeps to the current
  // value (millimetres to metres, percent to a fraction).
  double Base_weather::*current_value;
  uint8_t Base_weather::*current_quality;
  double (Base_weather::*load_by_date)(uint8_t& quality, const WREN::Date_time& date_time);
  double current_factor;
  // False: a load gives 0, missing, whatever the source holds.
  bool loaded_from_source;
  // The sky keeps the current value and its quality and works them out when no value is
  // supplied: a load of the day leaves the value, the source's invalidation the quality.
  bool kept_by_sky;
};

// The classes whose fields the rows name let this one see them.
struct Weather_elements {
  static const Weather_element_row& of(Weather_element element) { return rows[static_cast<size_t>(element)]; }
  static const std::array<Weather_element_row, weather_element_count> rows;

 private:
  static constexpr std::array<Weather_element_row, weather_element_count> table();
};
