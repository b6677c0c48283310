// wxexport operation database first-year last-year
//
// Writes the daily weather of a database, for a range of years, as the RZWQM model's daily
// meteorology file (".met") and break-point rainfall file (".brk"), beside the database and
// under its name.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "convert/common/command_line.h"
#include "convert/common/rzwqm.h"
#include "platform/os/c_numbers.h"
#include "platform/os/durability.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

namespace {

const Converter_program program_info{
    "wxexport", "operation database [first-year [last-year]]",
    "Writes the database's daily weather as RZWQM input files beside it: \"<name>.met\" (daily\n"
    "meteorology of the years asked for that hold data) and \"<name>.brk\" (break-point\n"
    "rainfall of every storm record). Existing files are replaced.\n"
    "  operation  \"export\"\n"
    "  database   its extension becomes \".QWD\"; it must hold a location record\n"
    "  years      from 0 to 9999, the first not after the last; 0 and 9999 (every year) when\n"
    "             absent. Years without a day of data write nothing.\n"
    "Exit status: 0 when both files were written, 1 when not, 2 for a wrong command line.\n",
    2, 4};

struct Daily_element {
  const char* name;
  uint32_t variable_code;
  uint32_t units_code;
  std::size_t missing = 0;
};

bool read_year(const std::vector<std::string>& words, std::size_t index, int16_t fallback, int16_t& year)
{
  year = fallback;
  if (words.size() <= index || words[index].empty()) return true;
  int32_t value = 0;
  if (!platform::parse_int32(words[index], value) || value < 0 || value > 9999) return false;
  year = static_cast<int16_t>(value);
  return true;
}

bool replace_file(const std::string& path, const std::string& text)
{
  std::string error;
  if (platform::replace_file_contents(path, text, &error)) return true;
  std::cerr << "wxexport: " << error << '\n';
  return false;
}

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

}  // namespace

int main(int argc, char** argv)
{
  platform::report_file_size_limit_as_error();
  const Command_words command = read_command_line(argc, argv, program_info);
  if (command.exit_code) return *command.exit_code;
  const std::string operation = lower_case(command.words[0]);
  int16_t first_arg = 0, last_arg = 9999;
  if (!read_year(command.words, 2, 0, first_arg) || !read_year(command.words, 3, 9999, last_arg))
    return usage_error(program_info, "the years must be whole numbers from 0 to 9999");
  if (first_arg > last_arg)
    return usage_error(program_info, "the first year (" + std::to_string(first_arg) +
                                         ") is after the last (" + std::to_string(last_arg) + ")");
  if (operation != "export")
    return usage_error(program_info,
                       "unknown operation \"" + command.words[0] + "\" (only \"export\" writes files)");
  if (command.words[1].empty()) return usage_error(program_info, "the database name is empty");
  // A folder or a device given as the database is named as what it is, also before the
  // extension ".QWD" is put to its name.
  {
    std::error_code ignored;
    const std::string given = platform::resolve_path(command.words[1]);
    const std::string kind = not_a_file(std::filesystem::status(given, ignored));
    if (!kind.empty()) {
      std::cerr << "wxexport: " << command.words[1] << " is " << kind
                << ", not a database; nothing exported\n";
      return 1;
    }
  }
  const QWD_filename database_name(command.words[1].c_str(), "Database");
  const std::string database_path = platform::resolve_path(database_name);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(database_path, error);
  if (error && status.type() != std::filesystem::file_type::not_found) {
    // A name the file system refuses (too long, a folder that cannot be searched ...).
    std::cerr << "wxexport: " << database_name << ": " << error.message() << "; nothing exported\n";
    return 1;
  }
  if (const std::string kind = not_a_file(status); !kind.empty()) {
    std::cerr << "wxexport: " << database_name << " is " << kind << ", not a database; nothing exported\n";
    return 1;
  }
  if (!std::filesystem::is_regular_file(status)) {
    std::cerr << "wxexport: " << database_name << ": no such database\n";
    return 1;
  }
  QWD_indexed_database database(QWD_filename(database_path.c_str(), "Database"), true);
  if (!database.initialize()) {
    // A damaged database would export only the records before the damage, as if the others
    // had never been there.
    std::cerr << "wxexport: "
              << (database.get_problem().empty() ? database_path + ": cannot be read"
                                                 : database.get_problem())
              << "; nothing exported\n";
    return 1;
  }

  // The years that hold data, within those asked for.
  WREN::Date_time earliest = QWD_date_time(9999365), latest = QWD_date_time(0);
  database.get_earliest_date_time(earliest, 0, 0);
  database.get_latest_date_time(latest, 0, 0);
  const int first_year = std::max<int>(earliest.get_year(), first_arg);
  const int last_year = std::min<int>(latest.get_year(), last_arg);

  const QWD_location_record* location = nullptr;
  for (QWD_record_base* record = database.goto_BOF(); record; record = database.goto_next())
    if (record->get_code() == QWD_location_code) {
      location = static_cast<const QWD_location_record*>(record);
      break;
    }
  if (!location) {
    std::cerr << "wxexport: " << database_path << ": no location record; nothing exported\n";
    return 1;
  }
  RZWQM_site site;
  site.description = location->description;
  site.state_name = location->state_name;
  site.latitude = location->latitude;
  site.longitude = location->longitude;
  site.elevation = location->elevation;
  site.year_count = std::max(0, last_year - first_year + 1);
  site.first_year = first_year;

  // Break-point rainfall: every storm record of precipitation, in the database's order.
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
  }

  // Daily meteorology of the years that hold data.
  WREN::Date start, end;
  start.set(static_cast<int16_t>(first_year), static_cast<uint16_t>(1));
  end.set(static_cast<int16_t>(last_year),
          static_cast<uint16_t>(WREN::date_leap_year(last_year) ? 366 : 365));
  std::string met =
      rzwqm_common_header(site, "Daily Meteorology") + rzwqm_met_preamble(calendar(start), calendar(end));
  Daily_element elements[] = {
      {"Tmin", QWD_STD_VC_min_temperature, QWD_STD_UC_celsius},
      {"Tmax", QWD_STD_VC_max_temperature, QWD_STD_UC_celsius},
      {"wind run", QWD_STD_VC_wind_speed, QWD_STD_UC_km_per_day},
      {"solar radiation", QWD_STD_VC_solar_radiation, QWD_STD_UC_MJ_per_square_meter},
      {"max. relative humidity", QWD_STD_VC_max_relative_humidity, QWD_STD_UC_percent},
      {"min. relative humidity", QWD_STD_VC_min_relative_humidity, QWD_STD_UC_percent}};
  std::size_t days = 0, days_with_data = 0;
  for (WREN::Date date = start; first_year <= last_year && date <= end; date.inc()) {
    float values[6];
    bool any = false;
    for (int e = 0; e < 6; ++e) {
      QWD_time_query query(QWD_date_time(date.date_num), QWD_time_query::at);
      uint32_t units = elements[e].units_code;
      uint8_t attribute = 0;
      values[e] = database.get_no_create(elements[e].variable_code, query, units, attribute);
      if (attribute >= QWD_attribute_missing)
        ++elements[e].missing;
      else
        any = true;
    }
    met += rzwqm_met_record(date.get_DOY(), date.get_year(), values[0], values[1], values[2], values[3],
                            (values[4] + values[5]) * 0.5f);
    ++days;
    if (any) ++days_with_data;
  }
  // Files of headers alone would replace the user's files with nothing of use.
  if (days_with_data == 0) {
    std::cerr << "wxexport: " << database_path << ": no day in the years asked for ("
              << years_text(first_arg, last_arg)
              << ") holds daily weather; nothing exported, existing files are left as they were\n";
    return 1;
  }

  const std::string stem = database_path.substr(0, database_path.size() - 4);
  if (!replace_file(stem + ".brk", brk) || !replace_file(stem + ".met", met)) return 1;
  for (const Daily_element& element : elements)
    if (element.missing)
      std::cerr << "wxexport: " << database_path << ": " << element.name << ": " << element.missing << " of "
                << days << " days missing, written as 0\n";
  return 0;
}
