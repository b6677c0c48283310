/*
 * Reads and stores daily weather elements in a database, using a table row per element for its
 * variable code, units and record layout. The constructor fills the layouts and indexes the
 * database; set_element adjusts a layout to the year before each store. Precipitation intervals
 * and the site's description bypass those layouts and are handed over as whole records. Database
 * failures are noted as problems, not thrown, and flush reports whether writing succeeded.
 */
#include "wren/tqlabmod/weather/weather_data_QWD.h"

#include <ios>

#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

namespace {
QWD_data_record_creation_layout year_of_days(uint32_t variable_code, uint32_t units_code, uint8_t attribute)
{
  // 366 is only the starting size; set_element sets the count for the year being stored.
  return QWD_data_record_creation_layout(QWD_data_set_year_var_units, variable_code, units_code, QWD_step_day,
                                         attribute, 366);
}
}  // namespace

Weather_data_QWD::Weather_data_QWD(const QWD_filename& file_name, bool read_only, uint8_t default_attribute)
    : database(file_name, read_only)
{
  // Each row points to the member that holds its layout, so every row must name one, even for an
  // element that is not stored.
  for (const Weather_element_row& row : Weather_elements::rows)
    this->*row.creator = year_of_days(row.variable_code, row.record_units, default_attribute);
  if (!database.initialize())
    note_problem(
        "Weather database " + file_name +
        (database.get_problem().empty() ? std::string(" cannot be read") : ": " + database.get_problem()));
}

Weather_data_QWD::~Weather_data_QWD()
{
  // A destructor cannot report; owners that must know call flush() first.
  (void)database.finish();
}

bool Weather_data_QWD::flush()
{
  // The destructor calls finish again, so stores made after this call still get their turn to be
  // written.
  if (database.finish()) return true;
  note_problem("Weather database " + std::string(database.get_problem()));
  return false;
}

double Weather_data_QWD::get_element(Weather_element element, uint8_t& quality,
                                     const WREN::Date_time& date_time)
{
  const Weather_element_row& row = Weather_elements::of(element);
  const QWD_time_query query(date_time, QWD_time_query::at);
  override_set_safety = false;
  // Goes in as the units wanted and is compared after the call to see whether the value came back
  // in them.
  uint32_t units = row.read_units;
  const float value = database.get_no_create(row.variable_code, query, units, quality);
  // A value in units that cannot be converted to those asked is not this element's value.
  if (!(quality & QWD_attribute_missing) && units != row.read_units) quality = QWD_attribute_missing;
  // The factor is applied to missing values too, so callers must look at the quality before using
  // the number.
  return value * row.read_factor;
}

double Weather_data_QWD::set_element(Weather_element element, const WREN::Date_time& date_time, double value,
                                     uint8_t& quality)
{
  const Weather_element_row& row = Weather_elements::of(element);
  if (!row.stored_by_sources) return value;
  QWD_data_record_creation_layout& layout = this->*row.creator;
  const QWD_time_query query(date_time, QWD_time_query::at);
  // The layout is shared by all years, so its count must be set before every store: 366 for 2024,
  // 365 for 2023.
  layout.Unum_values = WREN::date_leap_year(static_cast<int16_t>(date_time.get_year())) ? 366 : 365;
  uint32_t set_units = row.store_units;
  QWD_set_status status = QWD_set_status::no_record;
  float kept = database.set(static_cast<float>(value), query, set_units, quality, layout, override_set_safety,
                            false, &status);
  // After a refusal for quality, the value on hand is still returned below. For any other failure
  // the caller gets its own value back.
  if (status != QWD_set_status::stored && status != QWD_set_status::refused_quality) return value;
  // The record answers in its own units; the caller gets the units it gave.
  const QWD_data_record* record = database.current_data_rec;
  if (record && record->get_units_code() != row.store_units) {
    float converted = kept;
    if (database.units_convertor.convert(kept, record->get_units_code(), converted, row.store_units))
      kept = converted;
  }
  return kept;
}

// ---------------------------------------------------------------------------------------

bool Weather_data_QWD::set_precipitation_intervals_mm(const WREN::Date& date, const WREN::Time& start,
                                                      const WREN::Dynamic_float_array& values,
                                                      uint32_t interval_minutes, uint8_t& quality)
{
  // Checked before the database is touched, so a rejected call changes nothing.
  if (interval_minutes < 1 || interval_minutes > 60 || values.get_count() == 0) return false;
  const WREN::Date_time stamp = QWD_date_time(date.date_num, start.seconds);
  // The step code carries the interval: 15 minutes is QWD_step_n_minutes + 15, and a full day then
  // has 96 values.
  const QWD_data_record_creation_layout layout(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                               QWD_STD_UC_millimeters, QWD_step_n_minutes + interval_minutes,
                                               quality, static_cast<uint16_t>(values.get_count()));
  QWD_data_record* record = database.locate_data_record(
      QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation, QWD_time_query(stamp, QWD_time_query::at));
  // The lookup may return a record that only covers the stamp; one with a different start is
  // dropped here.
  if (record && QWD_compare_date_time(record->date_time, stamp) != 0) record = nullptr;
  if (!record) {
    record = QWD_database::make_record(layout, stamp);
    database.append_record(record, false);
  }
  // A record found above may hold another unit, interval or number of values, so all of these are
  // replaced together with the values. For a new record this repeats the layout.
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
  // Marked while the pointer is still held: release below hands the record to the database, and
  // location is null from then on.
  location->set_modified();
  if (existing)
    database.replace(existing, location.release(), true);
  else
    database.append_record(location.release(), false);
}
