#pragma once
// The weather of one location as a simulation sees it on its current day: precipitation,
// temperatures, solar radiation, dew points, relative humidities, wind speed, potential
// evapotranspiration and vapour pressure deficit, each with a quality attribute, and what
// follows from them: the average air temperature, the effective precipitation after the
// snow pack, cloud cover, albedo, cloud emissivity and wind roughness.
//
// The weather is the location's parameter record (read from the location file), its sun
// and sky and its wind; it owns one weather source, from which it loads each element by
// date, and a snow pack. Every change of the sun's date (set_date_noon, set_date_time,
// advance_time) invalidates and reloads the whole day.
//
// Units: precipitation, potential evapotranspiration and snow in metres of water a day,
// temperatures and dew points in degrees Celsius, solar radiation in MJ m-2 day-1,
// relative humidity in percent, wind speed in metres per day, vapour pressure deficit in
// kPa, wind roughness in s m-1. Quality attributes: weather_text_file.h.
//
// Nothing here ends the program or talks to the user: a missing location file or weather
// database, a damaged weather file, a day whose year has no weather file are noted, and
// get_problems() lists them for the program to report. A missing weather database is
// never created by reading.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wren/tqlabmod/weather/location.h"
#include "wren/tqlabmod/weather/snow_pack.h"
#include "wren/tqlabmod/weather/sun.h"
#include "wren/tqlabmod/weather/weather_data.h"
#include "wren/tqlabmod/weather/weather_elements.h"
#include "wren/tqlabmod/weather/wind.h"

// Wind speed classes of the daily weather. A location file names its class by label; the
// labels are the same, the numbers of the location record's table are one lower.
enum Wind_speed_classes : uint8_t {
  UNKNOWN_WIND_SPEED = 0,    // 0 m s-1
  very_low = 1,              // 1 m s-1
  low = 2,                   // 2 m s-1
  medium = 3,                // 3 m s-1
  medium_high = 4,           // 4 m s-1
  high_wind_speed = 5,       // 6 m s-1
  very_high_wind_speed = 6,  // 8 m s-1
  specified = 7              // the location's spring-summer and fall-winter speeds
};

class Base_weather : public Location_parameters_V3, public Sky, public Wind, public Snow_pack_weather {
 public:
  // Reads the location file (its weather file name defaults to the location's name with
  // the extension "qwd"), completes the sun with its coordinates, takes the wind
  // measurement height and builds the source: a weather database for a name with the
  // extension ".qwd" (any letter case; default attribute 3 when generating data, else
  // 0), per-year text files otherwise; then the snow pack of the model (the energy
  // balance for TARNWELL_SNOW_PACK, the temperature index otherwise). The slope is in
  // degrees. A database is created only when generating data into a writable one.
  Base_weather(const LOC_filename& i_loc_filename, bool i_read_only, Snow_pack_models snow_pack_model,
               double i_soil_slope_deg, double i_site_aspect_deg_from_north, bool i_forest_vegetation,
               bool generating_data, uint32_t time_step_seconds);
  ~Base_weather() override;
  Base_weather(const Base_weather&) = delete;
  Base_weather& operator=(const Base_weather&) = delete;

  using Sky::update;
  using Wind::update;

  // Reads the location file and completes the sun with its latitude and longitude.
  virtual void complete_construction();
  using Sky::complete_construction;
  // Handed to the source, which keeps it (a database stores it).
  virtual void take_location_information(std::unique_ptr<QWD_location_record> location);
  // The cloud cover, the wind roughness and the eleven elements become 191 (not loaded).
  void invalidate(const WREN::Date& date) override;

  // The current day's values.
  double get_curr_precipitation() const override { return curr_precipitation_m; }
  virtual double get_curr_max_temperature() const { return curr_max_temperature; }
  virtual double get_curr_min_temperature() const { return curr_min_temperature; }
  double get_curr_solar_radiation() const override { return curr_solar_radiation; }
  double get_curr_max_dew_point_temperature() const override { return curr_max_dew_point_temperature; }
  double get_curr_min_dew_point_temperature() const override { return curr_min_dew_point_temperature; }
  virtual double get_curr_max_relative_humidity() const { return curr_max_relative_humidity; }
  virtual double get_curr_min_relative_humidity() const { return curr_min_relative_humidity; }
  virtual double get_curr_wind_speed_md() const { return curr_wind_speed_md; }
  double get_curr_avg_air_temperature() const override { return curr_avg_air_temperature; }
  virtual double get_curr_effective_precipitation() const { return curr_effective_precipitation; }
  double get_wind_roughness_s_m() const override { return roughness_s_m; }
  virtual double get_curr_pot_evapotranspiration() const { return curr_pot_evapotranspiration_m; }
  virtual double get_curr_avg_vapor_pressure_deficit() const { return curr_avg_vapor_pressure_deficit_kPa; }

  // Their qualities.
  virtual uint8_t get_precipitation_quality() const { return precipitation_quality; }
  virtual uint8_t get_max_temperature_quality() const { return max_temperature_quality; }
  virtual uint8_t get_min_temperature_quality() const { return min_temperature_quality; }
  virtual uint8_t get_solar_radiation_quality() const { return solar_radiation_quality; }
  virtual uint8_t get_max_dew_point_temperature_quality() const { return max_dew_point_temperature_quality; }
  virtual uint8_t get_min_dew_point_temperature_quality() const { return min_dew_point_temperature_quality; }
  virtual uint8_t get_max_relative_humidity_quality() const { return max_relative_humidity_quality; }
  virtual uint8_t get_min_relative_humidity_quality() const { return min_relative_humidity_quality; }
  virtual uint8_t get_wind_speed_quality() const { return wind_speed_quality; }
  virtual uint8_t get_pot_evapotranspiration_quality() const { return pot_evapotranspiration_quality; }
  virtual uint8_t get_avg_vapor_pressure_deficit_quality() const
  {
    return avg_vapor_pressure_deficit_quality;
  }

  // False when precipitation, temperatures, solar radiation, dew points and humidities
  // are all missing today.
  virtual bool any_valid_data_today() const;

  // Loads by date: the source's value and quality at the date-time (0 with bit 0x80 added
  // to the quality without a source). The current day's values and qualities change only
  // through the loads of the current day below. Cloud cover, potential
  // evapotranspiration and vapour pressure deficit are not taken from the source: 0,
  // quality 128. A derived weather may change how one element loads (the model weather
  // estimates a missing solar radiation): the loads of the current day and the getters
  // by date go through these.
  virtual double load_precipitation_m(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::precipitation, quality, date_time);
  }
  virtual double load_max_temperature(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::max_temperature, quality, date_time);
  }
  virtual double load_min_temperature(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::min_temperature, quality, date_time);
  }
  virtual double load_solar_radiation(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::solar_radiation, quality, date_time);
  }
  virtual double load_max_relative_humidity(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::max_relative_humidity, quality, date_time);
  }
  virtual double load_min_relative_humidity(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::min_relative_humidity, quality, date_time);
  }
  virtual double load_max_dew_point_temperature(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::max_dew_point_temperature, quality, date_time);
  }
  virtual double load_min_dew_point_temperature(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::min_dew_point_temperature, quality, date_time);
  }
  virtual double load_wind_speed_md(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::wind_speed, quality, date_time);
  }
  virtual double load_cloud_cover_percent(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::cloud_cover, quality, date_time);
  }
  virtual double load_pot_evapotranspiration_m(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::pot_evapotranspiration, quality, date_time);
  }
  virtual double load_avg_vapor_pressure_deficit_kPa(uint8_t& quality, const WREN::Date_time& date_time)
  {
    return load_from_source(Weather_element::avg_vapor_pressure_deficit, quality, date_time);
  }

  // Stores a solar radiation into the source at that date-time; the current value stays.
  virtual double save_solar_radiation(const WREN::Date_time& date_time, double value, uint8_t& quality);

  // Loads of the current day (the sun's date and time), through the element's load by
  // date: the element's quality starts at 0 and takes the source's; the value becomes the
  // current value (but for cloud cover, which the sky works out) and is returned.
  double load_today(Weather_element element);
  double load_precipitation_m() { return load_today(Weather_element::precipitation); }
  double load_max_temperature() { return load_today(Weather_element::max_temperature); }
  double load_min_temperature() { return load_today(Weather_element::min_temperature); }
  double load_solar_radiation() { return load_today(Weather_element::solar_radiation); }
  double load_max_relative_humidity() { return load_today(Weather_element::max_relative_humidity); }
  double load_min_relative_humidity() { return load_today(Weather_element::min_relative_humidity); }
  double load_max_dew_point_temperature() { return load_today(Weather_element::max_dew_point_temperature); }
  double load_min_dew_point_temperature() { return load_today(Weather_element::min_dew_point_temperature); }
  double load_wind_speed_md() { return load_today(Weather_element::wind_speed); }
  double load_cloud_cover_percent() { return load_today(Weather_element::cloud_cover); }
  double load_pot_evapotranspiration_m() { return load_today(Weather_element::pot_evapotranspiration); }
  double load_avg_vapor_pressure_deficit_kPa()
  {
    return load_today(Weather_element::avg_vapor_pressure_deficit);
  }

  // Stores the current day's value into the source, which keeps it unless it holds one
  // of better quality (the quality then reports that one); what the source keeps becomes
  // the current value (precipitation and potential evapotranspiration in metres, cloud
  // cover as a fraction) and is returned. Without a source the value is kept in memory.
  double set_element(Weather_element element, double value, uint8_t& quality);
  double set_precipitation_mm(double value, uint8_t& quality)
  {
    return set_element(Weather_element::precipitation, value, quality);
  }
  double set_max_temperature(double value, uint8_t& quality)
  {
    return set_element(Weather_element::max_temperature, value, quality);
  }
  double set_min_temperature(double value, uint8_t& quality)
  {
    return set_element(Weather_element::min_temperature, value, quality);
  }
  double set_solar_radiation(double value, uint8_t& quality)
  {
    return set_element(Weather_element::solar_radiation, value, quality);
  }
  double set_max_relative_humidity(double value, uint8_t& quality)
  {
    return set_element(Weather_element::max_relative_humidity, value, quality);
  }
  double set_min_relative_humidity(double value, uint8_t& quality)
  {
    return set_element(Weather_element::min_relative_humidity, value, quality);
  }
  double set_max_dew_point_temperature(double value, uint8_t& quality)
  {
    return set_element(Weather_element::max_dew_point_temperature, value, quality);
  }
  double set_min_dew_point_temperature(double value, uint8_t& quality)
  {
    return set_element(Weather_element::min_dew_point_temperature, value, quality);
  }
  double set_wind_speed_md(double value, uint8_t& quality)
  {
    return set_element(Weather_element::wind_speed, value, quality);
  }
  double set_cloud_cover_percent(double value, uint8_t& quality)
  {
    return set_element(Weather_element::cloud_cover, value, quality);
  }
  double set_pot_evapotranspiration_mm(double value, uint8_t& quality)
  {
    return set_element(Weather_element::pot_evapotranspiration, value, quality);
  }
  double set_avg_vapor_pressure_deficit_kPa(double value, uint8_t& quality)
  {
    return set_element(Weather_element::avg_vapor_pressure_deficit, value, quality);
  }
  // In metres: the millimetre setters of 1000 times the value.
  double set_precipitation_m(double value, uint8_t& quality)
  {
    return set_precipitation_mm(value * 1000.0, quality);
  }
  double set_pot_evapotranspiration_m(double value, uint8_t& quality)
  {
    return set_pot_evapotranspiration_mm(value * 1000.0, quality);
  }

  // The whole day: load, then the sky (with the snowfall of the step before), the wind
  // roughness and the effective precipitation through the snow pack.
  void update() override;
  // The current day's elements, in order; a maximum temperature below the minimum makes
  // both qualities 191. Missing wind comes from the location's wind class.
  virtual void load();
  // The source forgets its values of that day, and the elements become 191.
  virtual void invalidate(const WREN::Date_time& date_time);

  // The wind of that date (no date: today) from the source; a missing or calm wind comes
  // from the location's wind class (quality 6). Never below 0.0001 m day-1.
  double wind_speed_md(const WREN::Date& date);
  // The speed of the location's wind class on that day of year, in m day-1 (at least
  // 0.0001); the specified class uses the spring-summer or fall-winter speed.
  double forecast_wind_speed_md(uint16_t day_of_year) const;
  // The location's class among Wind_speed_classes (UNKNOWN_WIND_SPEED for an unknown one).
  Wind_speed_classes wind_speed_class() const;
  // Day of year 0: today. North: days 91 to 269; south: days before 90 and after 270.
  bool spring_or_summer_time(uint16_t day_of_year) const;
  // The snow pack's output for the current day.
  double precipitate();
  // The source's average annual temperature of that year; 0 without a source.
  double avg_annual_temperature(int16_t year);
  // A source holds daily data of the current year and, when asked, today's
  // precipitation, temperatures and solar radiation are all present.
  bool available_today(bool prcp_temp_srad_must_all_be_valid);

  Weather_data_base* get_weather_data() const { return weather_data.get(); }
  Snow_pack_base* get_snow_pack() const { return snow_pack.get(); }
  const LOC_filename& get_location_filename() const { return location_filename; }
  // Everything that went wrong so far (own and the source's), oldest first.
  std::vector<std::string> get_problems() const;

  // What the snow pack reads.
  double get_location_rain_to_snow_temperature() const override { return rain_to_snow_temperature; }
  uint32_t get_time_step() const override { return Sky::get_time_step(); }
  double get_elevation_angle_deg() const override { return Sky::get_elevation_angle_deg(); }
  double get_sun_azimuth_from_north_deg() const override;
  double get_albedo() const override { return Sky::get_albedo(); }
  double get_cloud_emissivity() const override { return Sky::get_cloud_emissivity(); }

 protected:
  friend struct Weather_elements;  // its rows name the current values and qualities

  void note_problem(const std::string& message);
  static WREN::Date_time at_midnight(const WREN::Date& date);
  // The source's value and quality at the date-time (0 with bit 0x80 added to the quality
  // without a source); 0, quality 128, for an element not loaded from the source.
  double load_from_source(Weather_element element, uint8_t& quality, const WREN::Date_time& date_time);

  std::unique_ptr<Weather_data_base> weather_data;
  LOC_filename location_filename;
  std::unique_ptr<Snow_pack_base> snow_pack;
  double curr_avg_air_temperature = 0.0;
  double curr_effective_precipitation = 0.0;
  double curr_precipitation_m = 0.0;
  uint8_t precipitation_quality = 128;
  double curr_max_temperature = 0.0;
  uint8_t max_temperature_quality = 128;
  double curr_min_temperature = 0.0;
  uint8_t min_temperature_quality = 128;
  double curr_solar_radiation = 0.0;
  uint8_t solar_radiation_quality = 128;
  double curr_max_dew_point_temperature = 0.0;
  uint8_t max_dew_point_temperature_quality = 128;
  double curr_min_dew_point_temperature = 0.0;
  uint8_t min_dew_point_temperature_quality = 128;
  double curr_max_relative_humidity = 0.0;
  uint8_t max_relative_humidity_quality = 128;
  double curr_min_relative_humidity = 0.0;
  uint8_t min_relative_humidity_quality = 128;
  double curr_wind_speed_md = 0.0;
  uint8_t wind_speed_quality = 128;
  double curr_pot_evapotranspiration_m = 0.0;
  uint8_t pot_evapotranspiration_quality = 128;
  double curr_avg_vapor_pressure_deficit_kPa = 0.0;
  uint8_t avg_vapor_pressure_deficit_quality = 128;

 private:
  std::vector<std::string> problems;
};

// The daily weather with every element available for any date.
class Date_weather : public Base_weather {
 public:
  using Base_weather::Base_weather;

  // The element on that date (at 00:00:00), through its load by date; the current day's
  // values and qualities stay. Cloud cover is not kept by date: 0.
  double get_element(Weather_element element, const WREN::Date& date);
  double get_precipitation_m(const WREN::Date& date)
  {
    return get_element(Weather_element::precipitation, date);
  }
  double get_max_temperature(const WREN::Date& date)
  {
    return get_element(Weather_element::max_temperature, date);
  }
  double get_min_temperature(const WREN::Date& date)
  {
    return get_element(Weather_element::min_temperature, date);
  }
  double get_solar_radiation(const WREN::Date& date)
  {
    return get_element(Weather_element::solar_radiation, date);
  }
  double get_max_dew_point_temperature(const WREN::Date& date)
  {
    return get_element(Weather_element::max_dew_point_temperature, date);
  }
  double get_min_dew_point_temperature(const WREN::Date& date)
  {
    return get_element(Weather_element::min_dew_point_temperature, date);
  }
  double get_max_relative_humidity(const WREN::Date& date)
  {
    return get_element(Weather_element::max_relative_humidity, date);
  }
  double get_min_relative_humidity(const WREN::Date& date)
  {
    return get_element(Weather_element::min_relative_humidity, date);
  }
  double get_cloud_cover_percent(const WREN::Date& date)
  {
    return get_element(Weather_element::cloud_cover, date);
  }
  double get_wind_speed_md(const WREN::Date& date) { return get_element(Weather_element::wind_speed, date); }
  // (maximum + minimum) / 2 of that date.
  double get_avg_air_temperature(const WREN::Date& date);
};
