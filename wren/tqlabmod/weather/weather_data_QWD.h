#pragma once
// Daily weather from a weather database: one record of a year's daily values per element
// and year, in the standard variable codes, read in the units the weather asks for
// whatever units the records hold.
//
// Reading never creates a record. Stores create the year's record when it is missing
// (365 or 366 values by the year) and never replace a value of better quality; they are
// written when the source is flushed or destroyed.
#include <cstdint>
#include <memory>

#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "wren/tqlabmod/weather/weather_data.h"

class Weather_data_QWD : public Weather_data_base {
 public:
  // Opens and indexes the database (read-only as asked; a read-only database that does not
  // exist is not created). New records get the default attribute. A database that cannot
  // be opened or is damaged is noted as a problem.
  Weather_data_QWD(const QWD_filename& file_name, bool read_only, uint8_t default_attribute);
  // Writes what was stored (flush).
  ~Weather_data_QWD() override;

  // The date last given to set_today; today's date (project clock) until then.
  WREN::Date get_today() const override { return today; }
  void set_today(const WREN::Date& date) override { today = date; }
  void invalidate(const WREN::Date_time& date_time) override { override_set_safety = true; }
  // The database keeps no year in memory: always empty.
  WREN::Dynamic_float_array get_precipitation_array_m() override { return WREN::Dynamic_float_array(); }
  void set_current_year(int16_t year) override {}

  // A date without a record gives 0 with quality 0x82; a record in units that cannot be
  // converted to those asked gives its value with quality 0x80 (missing).
  double get_element(Weather_element element, uint8_t& quality, const WREN::Date_time& date_time) override;

  // The database keeps no annual averages: 0.
  double avg_annual_temperature(int16_t year) override { return 0.0; }

  // Into the element's year record, created (365 or 366 values) when missing. A cloud
  // cover is kept nowhere: the value given comes back.
  double set_element(Weather_element element, const WREN::Date_time& date_time, double value,
                     uint8_t& quality) override;
  // One record of precipitation intervals stamped with the date and start time: a record
  // that starts at exactly that date-time gets the new values, otherwise a new record is
  // made (a storm never overwrites another that merely spans its start).
  bool set_precipitation_intervals_mm(const WREN::Date& date, const WREN::Time& start,
                                      const WREN::Dynamic_float_array& values, uint32_t interval_minutes,
                                      uint8_t& quality) override;
  // Replaces the database's location record, or adds it when there is none.
  void take_location_information(std::unique_ptr<QWD_location_record> location) override;
  [[nodiscard]] bool flush() override;

  QWD_indexed_database database;
  QWD_data_record_creation_layout max_temperature_creator;
  QWD_data_record_creation_layout min_temperature_creator;
  QWD_data_record_creation_layout solar_radiation_creator;
  QWD_data_record_creation_layout max_relative_humidity_creator;
  QWD_data_record_creation_layout min_relative_humidity_creator;
  QWD_data_record_creation_layout precipitation_creator;
  QWD_data_record_creation_layout max_dew_point_temperature_creator;
  QWD_data_record_creation_layout min_dew_point_temperature_creator;
  QWD_data_record_creation_layout wind_speed_creator;
  QWD_data_record_creation_layout cloud_cover_creator;
  QWD_data_record_creation_layout pot_evapotranspiration_creator;
  QWD_data_record_creation_layout avg_vapor_pressure_deficit_creator;
  WREN::Date today;
  // Set by invalidate, cleared by every read; every store reports into it whether it
  // created a record. Stores never replace values of better quality.
  bool override_set_safety = false;
};
