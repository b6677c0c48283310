#pragma once
// Where the daily weather of a location comes from: element by element and date by date,
// with a quality attribute for every value (lower is better, bit 0x80 missing), and where
// values go back when the source is written. Two sources exist: per-year daily weather
// text files (weather_data_text.h) and a weather database (weather_data_QWD.h).
//
// Units: temperatures and dew points in degrees Celsius, solar radiation in MJ m-2 day-1,
// relative humidity and cloud cover in percent, wind speed in metres per day, vapour
// pressure deficit in kPa; precipitation and potential evapotranspiration are read in
// metres and stored in millimetres.
//
// A source never ends the program: what goes wrong (a damaged file or database, a file
// that cannot be written, the year file of a day asked for that does not exist) is noted,
// naming the file, and get_problems() hands it to whoever reports it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wren/datetime/date_time.h"
#include "wren/struct/dynamic_array.h"
#include "wren/tqlabmod/weather/weather_elements.h"

class QWD_location_record;

class Weather_data_base {
 public:
  virtual ~Weather_data_base();

  virtual WREN::Date get_today() const = 0;
  virtual void set_today(const WREN::Date& date) = 0;
  // The day of that date-time is loaded again from the source when next asked.
  virtual void invalidate(const WREN::Date_time& date_time) = 0;
  // Daily precipitation (m) of the year buffered last, by day of year; empty when there
  // is none.
  virtual WREN::Dynamic_float_array get_precipitation_array_m() = 0;
  virtual void set_current_year(int16_t year) = 0;

  // The element's value at the date-time; `quality` receives its quality.
  virtual double get_element(Weather_element element, uint8_t& quality, const WREN::Date_time& date_time) = 0;
  double get_max_temperature(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::max_temperature, q, t);
  }
  double get_min_temperature(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::min_temperature, q, t);
  }
  double get_solar_radiation(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::solar_radiation, q, t);
  }
  double get_max_relative_humidity(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::max_relative_humidity, q, t);
  }
  double get_min_relative_humidity(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::min_relative_humidity, q, t);
  }
  double get_precipitation_m(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::precipitation, q, t);
  }
  double get_wind_speed_md(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::wind_speed, q, t);
  }
  double get_max_dew_point_temperature(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::max_dew_point_temperature, q, t);
  }
  double get_min_dew_point_temperature(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::min_dew_point_temperature, q, t);
  }
  double get_cloud_cover_percent(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::cloud_cover, q, t);
  }
  double get_pot_evapotranspiration_m(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::pot_evapotranspiration, q, t);
  }
  double get_avg_vapor_pressure_deficit_kPa(uint8_t& q, const WREN::Date_time& t)
  {
    return get_element(Weather_element::avg_vapor_pressure_deficit, q, t);
  }

  // Average annual temperature of that year (degrees Celsius).
  virtual double avg_annual_temperature(int16_t year) = 0;

  // Stores the element's value at the date-time with the quality asked (a value of
  // better quality on hand is kept; `quality` then reports it). Returns the value kept,
  // in the units given: those of the element's getter, but millimetres for precipitation
  // and potential evapotranspiration.
  virtual double set_element(Weather_element element, const WREN::Date_time& date_time, double value,
                             uint8_t& quality) = 0;
  double set_precipitation_mm(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::precipitation, t, v, q);
  }
  double set_max_temperature(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::max_temperature, t, v, q);
  }
  double set_min_temperature(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::min_temperature, t, v, q);
  }
  double set_solar_radiation(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::solar_radiation, t, v, q);
  }
  double set_max_relative_humidity(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::max_relative_humidity, t, v, q);
  }
  double set_min_relative_humidity(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::min_relative_humidity, t, v, q);
  }
  double set_max_dew_point_temperature(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::max_dew_point_temperature, t, v, q);
  }
  double set_min_dew_point_temperature(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::min_dew_point_temperature, t, v, q);
  }
  double set_wind_speed_md(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::wind_speed, t, v, q);
  }
  double set_cloud_cover_percent(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::cloud_cover, t, v, q);
  }
  double set_pot_evapotranspiration_mm(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::pot_evapotranspiration, t, v, q);
  }
  double set_avg_vapor_pressure_deficit_kPa(const WREN::Date_time& t, double v, uint8_t& q)
  {
    return set_element(Weather_element::avg_vapor_pressure_deficit, t, v, q);
  }

  // A day's precipitation (mm) in intervals of interval_minutes (1 to 60) from the start
  // time, kept as one record with that quality. False when the source keeps no intervals
  // or the intervals cannot be kept.
  virtual bool set_precipitation_intervals_mm(const WREN::Date& date, const WREN::Time& start,
                                              const WREN::Dynamic_float_array& values,
                                              uint32_t interval_minutes, uint8_t& quality) = 0;
  // The text layout in which the source writes (weather_text_file::formats).
  virtual void setup_to_write(uint32_t layout) {}
  virtual void set_preferred_ext(const std::string& extension) {}
  // The source holds daily data of that year.
  virtual bool is_daily_data_available_for(int16_t year, int unused = 0) { return true; }
  // Drops what the source keeps in memory (written first where it must be).
  virtual void reset_buffers() {}
  // The site's description for the source to keep; the source takes it.
  virtual void take_location_information(std::unique_ptr<QWD_location_record> location);
  // Writes what was stored; true when nothing failed (failures are noted).
  [[nodiscard]] virtual bool flush() { return true; }

  // What went wrong so far, oldest first, each message once.
  const std::vector<std::string>& get_problems() const { return problems; }

 protected:
  void note_problem(const std::string& message);

 private:
  std::vector<std::string> problems;
};
