#include "wren/tqlabmod/weather/weather_data_QWD.h"

#include <ios>

#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

namespace {
QWD_data_record_creation_layout year_of_days(uint32_t variable_code, uint32_t units_code, uint8_t attribute)
{
  return QWD_data_record_creation_layout(QWD_data_set_year_var_units, variable_code, units_code, QWD_step_day,
                                         attribute, 366);
}
constexpr double seconds_per_day = 86400.0;
}  // namespace

Weather_data_QWD::Weather_data_QWD(const QWD_filename& file_name, bool read_only, uint8_t default_attribute)
    : database(file_name, read_only),
      max_temperature_creator(
          year_of_days(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, default_attribute)),
      min_temperature_creator(
          year_of_days(QWD_STD_VC_min_temperature, QWD_STD_UC_celsius, default_attribute)),
      solar_radiation_creator(
          year_of_days(QWD_STD_VC_solar_radiation, QWD_STD_UC_MJ_per_square_meter, default_attribute)),
      max_relative_humidity_creator(
          year_of_days(QWD_STD_VC_max_relative_humidity, QWD_STD_UC_percent, default_attribute)),
      min_relative_humidity_creator(
          year_of_days(QWD_STD_VC_min_relative_humidity, QWD_STD_UC_percent, default_attribute)),
      precipitation_creator(
          year_of_days(QWD_STD_VC_precipitation, QWD_STD_UC_millimeters, default_attribute)),
      max_dew_point_temperature_creator(
          year_of_days(QWD_STD_VC_max_dew_point_temperature, QWD_STD_UC_celsius, default_attribute)),
      min_dew_point_temperature_creator(
          year_of_days(QWD_STD_VC_min_dew_point_temperature, QWD_STD_UC_celsius, default_attribute)),
      wind_speed_creator(
          year_of_days(QWD_STD_VC_wind_speed, QWD_STD_UC_distance_meters_per_sec, default_attribute)),
      cloud_cover_creator(year_of_days(QWD_STD_VC_cloud_cover, QWD_STD_UC_percent, default_attribute)),
      pot_evapotranspiration_creator(
          year_of_days(QWD_STD_VC_pot_evapotranspiration, QWD_STD_UC_millimeters, default_attribute)),
      avg_vapor_pressure_deficit_creator(
          year_of_days(QWD_STD_VC_avg_vapor_pressure_deficit, QWD_STD_UC_kilopascals, default_attribute))
{
  if (!database.initialize())
    note_problem(
        "Weather database " + file_name +
        (database.get_problem().empty() ? std::string(" cannot be read") : ": " + database.get_problem()));
}

Weather_data_QWD::~Weather_data_QWD()
{
  database.finish();
}

bool Weather_data_QWD::flush()
{
  if (database.finish()) return true;
  note_problem("Weather database " + std::string(database.get_problem()));
  return false;
}

double Weather_data_QWD::get_element(uint32_t variable_code, uint32_t request_units, uint8_t& quality,
                                     const WREN::Date_time& date_time)
{
  const QWD_time_query query(date_time, QWD_time_query::at);
  override_set_safety = false;
  uint32_t units = request_units;
  const float value = database.get_no_create(variable_code, query, units, quality);
  // A value in units that cannot be converted to those asked is not this element's value.
  if (!(quality & QWD_attribute_missing) && units != request_units) quality = QWD_attribute_missing;
  return value;
}

double Weather_data_QWD::get_max_temperature(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, quality, date_time);
}
double Weather_data_QWD::get_min_temperature(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_min_temperature, QWD_STD_UC_celsius, quality, date_time);
}
double Weather_data_QWD::get_solar_radiation(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_solar_radiation, QWD_STD_UC_MJ_per_square_meter, quality, date_time);
}
double Weather_data_QWD::get_max_relative_humidity(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_max_relative_humidity, QWD_STD_UC_percent, quality, date_time);
}
double Weather_data_QWD::get_min_relative_humidity(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_min_relative_humidity, QWD_STD_UC_percent, quality, date_time);
}
double Weather_data_QWD::get_precipitation_m(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_precipitation, QWD_STD_UC_meters, quality, date_time);
}
double Weather_data_QWD::get_wind_speed_md(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_wind_speed, QWD_STD_UC_distance_meters_per_sec, quality, date_time) *
         seconds_per_day;
}
double Weather_data_QWD::get_max_dew_point_temperature(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_max_dew_point_temperature, QWD_STD_UC_celsius, quality, date_time);
}
double Weather_data_QWD::get_min_dew_point_temperature(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_min_dew_point_temperature, QWD_STD_UC_celsius, quality, date_time);
}
double Weather_data_QWD::get_cloud_cover_percent(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_cloud_cover, QWD_STD_UC_percent, quality, date_time);
}
double Weather_data_QWD::get_pot_evapotranspiration_m(uint8_t& quality, const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_pot_evapotranspiration, QWD_STD_UC_meters, quality, date_time);
}
double Weather_data_QWD::get_avg_vapor_pressure_deficit_kPa(uint8_t& quality,
                                                            const WREN::Date_time& date_time)
{
  return get_element(QWD_STD_VC_avg_vapor_pressure_deficit, QWD_STD_UC_kilopascals, quality, date_time);
}

// ---------------------------------------------------------------------------------------

double Weather_data_QWD::set_element(QWD_data_record_creation_layout& layout, uint32_t units,
                                     const WREN::Date_time& date_time, double value, uint8_t& quality)
{
  const QWD_time_query query(date_time, QWD_time_query::at);
  layout.Unum_values = WREN::date_leap_year(static_cast<int16_t>(date_time.get_year())) ? 366 : 365;
  uint32_t set_units = units;
  QWD_set_status status = QWD_set_status::no_record;
  float kept = database.set(static_cast<float>(value), query, set_units, quality, layout, override_set_safety,
                            false, &status);
  if (status != QWD_set_status::stored && status != QWD_set_status::refused_quality) return value;
  // The record answers in its own units; the caller gets the units it gave.
  const QWD_data_record* record = database.current_data_rec;
  if (record && record->get_units_code() != units) {
    float converted = kept;
    if (database.units_convertor.convert(kept, record->get_units_code(), converted, units)) kept = converted;
  }
  return kept;
}

double Weather_data_QWD::set_precipitation_mm(const WREN::Date_time& date_time, double value,
                                              uint8_t& quality)
{
  return set_element(precipitation_creator, QWD_STD_UC_millimeters, date_time, value, quality);
}
double Weather_data_QWD::set_max_temperature(const WREN::Date_time& date_time, double value, uint8_t& quality)
{
  return set_element(max_temperature_creator, QWD_STD_UC_celsius, date_time, value, quality);
}
double Weather_data_QWD::set_min_temperature(const WREN::Date_time& date_time, double value, uint8_t& quality)
{
  return set_element(min_temperature_creator, QWD_STD_UC_celsius, date_time, value, quality);
}
double Weather_data_QWD::set_solar_radiation(const WREN::Date_time& date_time, double value, uint8_t& quality)
{
  return set_element(solar_radiation_creator, QWD_STD_UC_MJ_per_square_meter, date_time, value, quality);
}
double Weather_data_QWD::set_max_relative_humidity(const WREN::Date_time& date_time, double value,
                                                   uint8_t& quality)
{
  return set_element(max_relative_humidity_creator, QWD_STD_UC_percent, date_time, value, quality);
}
double Weather_data_QWD::set_min_relative_humidity(const WREN::Date_time& date_time, double value,
                                                   uint8_t& quality)
{
  return set_element(min_relative_humidity_creator, QWD_STD_UC_percent, date_time, value, quality);
}
double Weather_data_QWD::set_max_dew_point_temperature(const WREN::Date_time& date_time, double value,
                                                       uint8_t& quality)
{
  return set_element(max_dew_point_temperature_creator, QWD_STD_UC_celsius, date_time, value, quality);
}
double Weather_data_QWD::set_min_dew_point_temperature(const WREN::Date_time& date_time, double value,
                                                       uint8_t& quality)
{
  return set_element(min_dew_point_temperature_creator, QWD_STD_UC_celsius, date_time, value, quality);
}
double Weather_data_QWD::set_wind_speed_md(const WREN::Date_time& date_time, double value, uint8_t& quality)
{
  return set_element(wind_speed_creator, QWD_STD_UC_distance_meters_per_day, date_time, value, quality);
}
double Weather_data_QWD::set_cloud_cover_percent(const WREN::Date_time& date_time, double value,
                                                 uint8_t& quality)
{
  return value;
}
double Weather_data_QWD::set_pot_evapotranspiration_mm(const WREN::Date_time& date_time, double value,
                                                       uint8_t& quality)
{
  return set_element(pot_evapotranspiration_creator, QWD_STD_UC_millimeters, date_time, value, quality);
}
double Weather_data_QWD::set_avg_vapor_pressure_deficit_kPa(const WREN::Date_time& date_time, double value,
                                                            uint8_t& quality)
{
  return set_element(avg_vapor_pressure_deficit_creator, QWD_STD_UC_kilopascals, date_time, value, quality);
}

// ---------------------------------------------------------------------------------------

bool Weather_data_QWD::set_precipitation_intervals_mm(const WREN::Date& date, const WREN::Time& start,
                                                      const WREN::Dynamic_float_array& values,
                                                      uint32_t interval_minutes, uint8_t& quality)
{
  if (interval_minutes < 1 || interval_minutes > 60 || values.get_count() == 0) return false;
  const WREN::Date_time stamp = QWD_date_time(date.date_num, start.seconds);
  const QWD_data_record_creation_layout layout(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                               QWD_STD_UC_millimeters, QWD_step_n_minutes + interval_minutes,
                                               quality, static_cast<uint16_t>(values.get_count()));
  QWD_data_record* record = database.locate_data_record(
      QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation, QWD_time_query(stamp, QWD_time_query::at));
  if (record && QWD_compare_date_time(record->date_time, stamp) != 0) record = nullptr;
  if (!record) {
    record = QWD_database::make_record(layout, stamp);
    database.append_record(record, false);
  }
  record->units_code = QWD_STD_UC_millimeters;
  record->time_step_units_code = layout.time_step_units_code;
  record->data_values = values;
  record->D_attributes = WREN::Dynamic_uint8_array(0, 10, quality);
  record->attribute = quality;
  record->set_modified();
  return true;
}

void Weather_data_QWD::take_location_information(std::unique_ptr<QWD_location_record> location)
{
  if (!location) return;
  WREN::Binary_record* existing = database.read_record(QWD_location_code, std::ios_base::beg);
  location->set_modified();
  if (existing)
    database.replace(existing, location.release(), true);
  else
    database.append_record(location.release(), false);
}
