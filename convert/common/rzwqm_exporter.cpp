#include "convert/common/rzwqm_exporter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "convert/common/command_line.h"
#include "convert/common/import_reporter.h"
#include "convert/common/rzwqm.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

namespace {

// The variable and units each daily element is asked for, in the order of the result's
// tallies.
struct Daily_query {
  uint32_t variable_code;
  uint32_t units_code;
};
constexpr Daily_query daily_queries[6] = {{QWD_STD_VC_min_temperature, QWD_STD_UC_celsius},
                                          {QWD_STD_VC_max_temperature, QWD_STD_UC_celsius},
                                          {QWD_STD_VC_wind_speed, QWD_STD_UC_km_per_day},
                                          {QWD_STD_VC_solar_radiation, QWD_STD_UC_MJ_per_square_meter},
                                          {QWD_STD_VC_max_relative_humidity, QWD_STD_UC_percent},
                                          {QWD_STD_VC_min_relative_humidity, QWD_STD_UC_percent}};

// What a name that is not a plain file names, for the message; empty for a plain file or
// nothing at all.
std::string not_a_file(const std::filesystem::file_status& status)
{
  using std::filesystem::file_type;
  switch (status.type()) {
    case file_type::directory:
      return "a folder";
    case file_type::character:
    case file_type::block:
      return "a device";
    case file_type::fifo:
      return "a pipe";
    case file_type::socket:
      return "a socket";
    case file_type::regular:
    case file_type::not_found:
    case file_type::none:
      return {};
    default:
      return "not a plain file";
  }
}

RZWQM_date calendar(const WREN::Date& date)
{
  int year = 0, month = 0, day = 0;
  date.gregorian(year, month, day);
  return {year, month, day};
}

// Break-point rainfall: every storm record of precipitation, in the database's order.
std::string break_point_text(QWD_indexed_database& database, const RZWQM_site& site, std::size_t& storms)
{
  std::string brk = rzwqm_common_header(site, "Break Point Rainfall") + rzwqm_brk_preamble();
  const QWD_units_convertor convertor;
  for (QWD_data_record* record = database.goto_BOF() ? database.goto_next_data_record() : nullptr; record;
       record = database.goto_next_data_record()) {
    if (record->get_code() != QWD_data_set_date_time_var_units ||
        record->get_variable_code() != QWD_STD_VC_precipitation)
      continue;
    std::vector<float> depths(record->get_num_values());
    for (std::size_t i = 0; i < depths.size(); ++i) {
      const float stored = record->data_values.get_no_resize(static_cast<uint16_t>(i));
      float mm = stored;
      if (!convertor.convert(stored, record->get_units_code(), mm, QWD_STD_UC_millimeters)) mm = stored;
      depths[i] = mm;
    }
    const uint32_t step = record->time_step_units_code;
    const int step_minutes = (step & 0xFF00) == QWD_step_n_minutes ? static_cast<int>(step & 0xFF) : 0;
    brk += rzwqm_brk_event(record->date_time.get_year(), record->date_time.get_DOY(),
                           record->date_time.get_seconds(), step_minutes, depths);
    ++storms;
  }
  return brk;
}

// Daily meteorology of the result's years, one record line a day; the days and the missing
// values are counted in the result.
std::string meteorology_text(QWD_indexed_database& database, const RZWQM_site& site,
                             RZWQM_export_result& result)
{
  WREN::Date start, end;
  start.set(static_cast<int16_t>(result.first_year), static_cast<uint16_t>(1));
  end.set(static_cast<int16_t>(result.last_year),
          static_cast<uint16_t>(WREN::date_leap_year(result.last_year) ? 366 : 365));
  std::string met =
      rzwqm_common_header(site, "Daily Meteorology") + rzwqm_met_preamble(calendar(start), calendar(end));
  for (WREN::Date date = start; result.first_year <= result.last_year && date <= end; date.inc()) {
    float values[6];
    bool any = false;
    for (int e = 0; e < 6; ++e) {
      QWD_time_query query(QWD_date_time(date.date_num), QWD_time_query::at);
      uint32_t units = daily_queries[e].units_code;
      uint8_t attribute = 0;
      values[e] = database.get_no_create(daily_queries[e].variable_code, query, units, attribute);
      if (attribute >= QWD_attribute_missing)
        ++result.elements[e].missing;
      else
        any = true;
    }
    met += rzwqm_met_record(date.get_DOY(), date.get_year(), values[0], values[1], values[2], values[3],
                            (values[4] + values[5]) * 0.5f);
    ++result.days;
    if (any) ++result.days_with_data;
  }
  return met;
}

bool replace_file(const std::string& path, const std::string& text, Import_reporter& reporter)
{
  std::string error;
  // The exporter's own output: replaced whoever exported it before.
  if (platform::replace_file_contents(path, text, &error, platform::Link_at_path::follow,
                                      platform::Replaced_file::program_output))
    return true;
  reporter.problem(error);
  return false;
}

// The export; every way out leaves the reporter to be finished by the caller.
void export_files(const std::string& database_arg, int first_arg, int last_arg, Import_reporter& reporter,
                  RZWQM_export_result& result)
{
  // A folder or a device given as the database is named as what it is, also before the
  // extension ".QWD" is put to its name.
  {
    std::error_code ignored;
    const std::string given = platform::resolve_path(database_arg);
    const std::string kind = not_a_file(std::filesystem::status(given, ignored));
    if (!kind.empty()) {
      reporter.problem(database_arg + " is " + kind + ", not a database; nothing exported");
      return;
    }
  }
  const QWD_filename database_name(database_arg.c_str(), "Database");
  const std::string database_path = platform::resolve_path(database_name);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(database_path, error);
  if (error && status.type() != std::filesystem::file_type::not_found) {
    // A name the file system refuses (too long, a folder that cannot be searched ...).
    reporter.problem(database_name + ": " + error.message() + "; nothing exported");
    return;
  }
  if (const std::string kind = not_a_file(status); !kind.empty()) {
    reporter.problem(database_name + " is " + kind + ", not a database; nothing exported");
    return;
  }
  if (!std::filesystem::is_regular_file(status)) {
    reporter.problem(database_name + ": no such database");
    return;
  }
  result.database_file = database_path;
  QWD_indexed_database database(QWD_filename(database_path.c_str(), "Database"), true);
  if (!database.initialize()) {
    // A damaged database would export only the records before the damage, as if the others
    // had never been there.
    reporter.problem(
        (database.get_problem().empty() ? database_path + ": cannot be read" : database.get_problem()) +
        "; nothing exported");
    return;
  }

  // The years that hold data, within those asked for.
  WREN::Date_time earliest = QWD_date_time(9999365), latest = QWD_date_time(0);
  database.get_earliest_date_time(earliest, 0, 0);
  database.get_latest_date_time(latest, 0, 0);
  result.first_year = std::max<int>(earliest.get_year(), first_arg);
  result.last_year = std::min<int>(latest.get_year(), last_arg);

  const QWD_location_record* location = nullptr;
  for (QWD_record_base* record = database.goto_BOF(); record; record = database.goto_next())
    if (record->get_code() == QWD_location_code) {
      location = static_cast<const QWD_location_record*>(record);
      break;
    }
  if (!location) {
    reporter.problem(database_path + ": no location record; nothing exported");
    return;
  }
  RZWQM_site site;
  site.description = location->description;
  site.state_name = location->state_name;
  site.latitude = location->latitude;
  site.longitude = location->longitude;
  site.elevation = location->elevation;
  site.year_count = std::max(0, result.last_year - result.first_year + 1);
  site.first_year = result.first_year;

  const std::string brk = break_point_text(database, site, result.storms);
  const std::string met = meteorology_text(database, site, result);
  // Files of headers alone would replace the user's files with nothing of use.
  if (result.days_with_data == 0) {
    reporter.problem(database_path + ": no day in the years asked for (" + years_text(first_arg, last_arg) +
                     ") holds daily weather; nothing exported, existing files are left as they were");
    return;
  }

  const std::string stem = database_path.substr(0, database_path.size() - 4);
  if (!replace_file(stem + ".brk", brk, reporter)) return;
  result.brk_file = stem + ".brk";
  if (!replace_file(stem + ".met", met, reporter)) return;
  result.met_file = stem + ".met";
  result.written = true;
  for (const RZWQM_element_tally& element : result.elements)
    if (element.missing)
      reporter.problem(database_path + ": " + element.name + ": " + std::to_string(element.missing) + " of " +
                       std::to_string(result.days) + " days missing, written as 0");
}

}  // namespace

RZWQM_export_result export_rzwqm(const std::string& database, int first_year, int last_year,
                                 Import_reporter& reporter)
{
  RZWQM_export_result result;
  export_files(database, first_year, last_year, reporter, result);
  reporter.finish();
  return result;
}
