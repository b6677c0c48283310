/*
 * Holds one year of daily weather as columns indexed by day of the year and moves it between
 * memory and a text file. Reading loads the whole file, judges the layout from the number and size
 * of the fields, fills the columns that layout has, then converts them to metric units and works
 * out the mean temperature; each step relies on the one before. Values carry a quality code, and a
 * lower code wins when two values meet. Stores set a modified flag, and save writes the year when
 * that flag and for_write are both set.
 */
#include "wren/tqlabmod/weather/weather_text_file.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/os/c_numbers.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "platform/ui/unfinished_saves.h"
#include "wren/datetime/date.h"
#include "wren/math.h"

const char* const weather_text_file_format_label_table[] = {
    "UNKNOWN_weather_text_file_format", "day_precip_temp",           "day_precip_temp_rad",
    "day_precip_temp_rad_dewpoint",     "day_precip_temp_rad_humid", "day_precip_temp_rad_dewpoint_wind",
    "day_precip_temp_rad_humid_wind",   "day_precip_temp_rad_VPD",   nullptr};

namespace {

// A year file holds some 30 kB; a file far beyond that is not one.
constexpr std::streamoff max_file_size = 4 * 1024 * 1024;

bool valid_day(uint16_t day)
{
  return day >= 1 && day <= 366;
}

// Numbers read one after the other from a text, in the C locale: the day as an integer,
// the values as floating-point numbers (as the C library's scanners take them).
class Number_cursor {
 public:
  // Keeps a reference to the text, which must outlive the cursor and stay unchanged while numbers
  // are read. An end past the text is cut to its size.
  Number_cursor(const std::string& text, size_t begin = 0, size_t end = std::string::npos)
      : text_(text), pos_(begin), end_(std::min(end, text.size()))
  {
  }
  // False at the end of the text or when the next word is not a number.
  bool read_int(int32_t& value)
  {
    skip_blanks();
    size_t consumed = 0;
    value = platform::read_int32(std::string_view(text_).substr(pos_, end_ - pos_), &consumed);
    pos_ += consumed;
    return consumed > 0;
  }
  // Also false for a number beyond the 32-bit range or not finite.
  bool read_value(double& value)
  {
    skip_blanks();
    size_t consumed = 0;
    value = platform::read_double(std::string_view(text_).substr(pos_, end_ - pos_), &consumed);
    pos_ += consumed;
    // The columns keep 32-bit floats, so a number such as 1e39 is refused here instead of
    // overflowing in the later cast.
    return consumed > 0 && std::isfinite(value) && std::fabs(value) <= FLT_MAX;
  }

 private:
  // Line ends count as blanks, so a cursor over the whole text runs on from line to line, while
  // one given a line's bounds stops at its end.
  void skip_blanks()
  {
    while (pos_ < end_ && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  const std::string& text_;
  size_t pos_;
  size_t end_;
};

std::string fixed(const char* format, double value)
{
  // Rounding to float first removes the tail a product in double shows: 0.0125 m held as a float
  // times 1000 is about 12.5000002 and becomes 12.5.
  return platform::format_c(format, static_cast<double>(static_cast<float>(value)));
}

}  // namespace

// ---------------------------------------------------------------------------------------

weather_column_data::weather_column_data(double i_min_range, double i_max_range, double i_clean_precision)
    : WREN::Dynamic_float_array(367, 10),
      min_range(i_min_range),
      max_range(i_max_range),
      clean_precision(i_clean_precision)
{
  // The 367 slots allow days 1 to 366 to be used as indexes without a shift.
  std::fill(std::begin(quality), std::end(quality), weather_quality::not_loaded);
}

double weather_column_data::get(uint16_t day, uint8_t& day_quality)
{
  if (!valid_day(day)) {
    day_quality = weather_quality::missing;
    return 0.0;
  }
  const double value = get_no_resize(day);
  // The mark is kept in the column, not just reported; the value itself is returned as it is.
  if (value < min_range || value > max_range) quality[day] = weather_quality::out_of_range;
  day_quality = quality[day];
  return value;
}

// Stores a value already in the column's units, so its range can be checked. asked_quality goes in
// as the quality offered and comes out as the quality the day ends up with; the return value is
// what the column then holds. A day outside 1 to 366 changes nothing.
double weather_column_data::set_known_units(uint16_t day, double value, uint8_t& asked_quality,
                                            bool& modified)
{
  if (!valid_day(day)) return value;
  if (value < min_range || value > max_range) asked_quality = weather_quality::out_of_range;
  // A held value with a lower code stays; at equal codes the new value replaces it. An
  // out-of-range value competes with the out_of_range code, not with the one it came with.
  if (quality[day] < asked_quality) {
    asked_quality = quality[day];
    return get_no_resize(day);
  }
  set(day, static_cast<float>(value));
  quality[day] = asked_quality;
  modified = true;
  return get_no_resize(day);
}

double weather_column_data::set_unknown_units(uint16_t day, double value, uint8_t& asked_quality,
                                              bool& modified)
{
  if (!valid_day(day)) return value;
  // Equal codes keep the first value here, unlike in set_known_units, and no range is checked
  // because the units are still open.
  if (asked_quality < quality[day]) {
    set(day, static_cast<float>(value));
    quality[day] = asked_quality;
    modified = true;
    return get_no_resize(day);
  }
  asked_quality = quality[day];
  return get_no_resize(day);
}

void weather_column_data::fixup_leap_year()
{
  // The copy enters as computed and gives way to a day 366 whose code is equal or lower. The local
  // flag keeps the copy from marking the year as modified.
  uint8_t copied_quality = weather_quality::computed;
  bool modified = false;
  set_unknown_units(366, get_no_resize(365), copied_quality, modified);
}

void weather_column_data::replace(uint16_t day, double value, uint8_t new_quality)
{
  // Overwrites the day whatever its quality, as unit conversion needs, and judges the range on the
  // converted value.
  if (!valid_day(day)) return;
  set(day, static_cast<float>(value));
  quality[day] = value < min_range || value > max_range ? weather_quality::out_of_range : new_quality;
}

void weather_column_data::clear_days()
{
  for (uint16_t day = 0; day <= 366; ++day) set(day, 0.0f);
  std::fill(std::begin(quality), std::end(quality), weather_quality::not_loaded);
}

// ---------------------------------------------------------------------------------------

weather_text_file::weather_text_file(const GEN_DAT_QWD_filename& i_file_name, bool i_for_write,
                                     formats i_format)
    : file_name(i_file_name), file_format(i_format), for_write(i_for_write)
{
  year = static_cast<int16_t>(file_name.get_year());
  // A known layout means a fresh, empty year; an unknown one has to be found by reading the file.
  if (i_format == UNKNOWN_format)
    read();
  else
    create();
}

weather_text_file::weather_text_file(formats i_format) : file_format(i_format), for_write(true)
{
  create();
}

weather_text_file::~weather_text_file()
{
  (void)save();  // a destructor cannot report; owners that must know call save() first
}

void weather_text_file::create()
{
  allocate_memory();
}

void weather_text_file::allocate_memory()
{
  const formats f = file_format;
  has_precip_column = has_max_temp_column = has_min_temp_column = true;
  // This range test relies on the layouts with radiation standing together in the enumeration,
  // from day_precip_temp_rad to day_precip_temp_rad_VPD.
  has_solar_rad_column = f >= day_precip_temp_rad && f <= day_precip_temp_rad_VPD;
  has_max_dew_point_column = has_min_dew_point_column =
      f == day_precip_temp_rad_dewpoint || f == day_precip_temp_rad_dewpoint_wind;
  has_max_rel_humid_column = has_min_rel_humid_column =
      f == day_precip_temp_rad_humid || f == day_precip_temp_rad_humid_wind;
  has_windspeed_column = f == day_precip_temp_rad_dewpoint_wind || f == day_precip_temp_rad_humid_wind;
  has_VPD_column = has_pot_ET_column = f == day_precip_temp_rad_VPD;
  clear_columns();
}

void weather_text_file::clear_columns()
{
  for (const Weather_element_row& row : Weather_elements::rows)
    if (row.column) (this->*row.column).clear_days();
}

uint16_t weather_text_file::days_in_year() const
{
  return WREN::date_leap_year(year) ? 366 : 365;
}

bool weather_text_file::load_content()
{
  content.clear();
  // One lookup of the name: a year's file that is missing, or named in another letter case,
  // has its folder listed once.
  const std::string path = file_name.empty() ? std::string() : platform::resolve_path(file_name);
  std::error_code looked;
  // A missing file leaves problem empty and shows in found being false. The error code keeps a
  // failed lookup from throwing.
  found = !path.empty() && std::filesystem::is_regular_file(path, looked);
  if (!found) return false;
  // A year that a save which did not finish may have cut short is settled before it is read,
  // so that its missing days are never taken for the end of the file.
  if (std::string cut = platform::ui::settle_and_tell(path); !cut.empty()) {
    problem = std::move(cut);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = file_name + " cannot be read";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > max_file_size) {
    problem = file_name + " is no daily weather file: it is too large";
    return false;
  }
  in.seekg(0, std::ios::beg);
  content.resize(static_cast<size_t>(size));
  if (size > 0 && !in.read(content.data(), size)) {
    problem = file_name + " cannot be read";
    content.clear();
    return false;
  }
  // A UTF-8 byte order mark would hide the first day number from the cursor.
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
  return true;
}

// Tries line after line until one settles the layout, for at most 365 lines. The count of the day
// and its values decides; where the dew point and humidity layouts have equal counts, the sixth
// field does. If no line decides, the layout stays unknown.
weather_text_file::formats weather_text_file::identify_file_format()
{
  formats identified = UNKNOWN_format;
  if (content.empty() && !load_content()) {
    file_format = identified;
    return identified;
  }
  size_t line_start = 0;
  for (int line = 0; line < 365 && line_start < content.size() && identified == UNKNOWN_format; ++line) {
    size_t line_end = content.find('\n', line_start);
    if (line_end == std::string::npos) line_end = content.size();
    Number_cursor cursor(content, line_start, line_end);
    line_start = line_end + 1;

    int32_t day = 0;
    // The day and seven values make the eight fields of the widest layout; further fields on a
    // line are not looked at.
    double values[7] = {};
    int fields = 0;
    if (cursor.read_int(day)) {
      fields = 1;
      while (fields < 8 && cursor.read_value(values[fields - 1])) ++fields;
    }
    const double sixth = values[4];
    switch (fields) {
      case 4:
        identified = day_precip_temp;
        break;
      case 5:
        identified = day_precip_temp_rad;
        break;
      case 6:
        identified = day_precip_temp_rad_VPD;
        break;
      case 7:
        // The sixth field is the maximum dew point or the maximum relative humidity. With 85.00
        // the line is taken as humidity, with 4.20 as dew point; zero or less tells nothing, so
        // the next line is tried, and day 365 settles for humidity.
        if (sixth > 0.00001)
          identified = sixth >= 20 ? day_precip_temp_rad_humid : day_precip_temp_rad_dewpoint;
        else if (day == 365)
          identified = day_precip_temp_rad_humid;
        break;
      case 8:
        if (sixth > 0.00001)
          identified = sixth >= 20 ? day_precip_temp_rad_humid_wind : day_precip_temp_rad_dewpoint_wind;
        else if (day == 365)
          identified = day_precip_temp_rad_humid_wind;
        break;
      default:
        break;
    }
  }
  file_format = identified;
  return identified;
}

bool weather_text_file::read_ASCII()
{
  if (content.empty() && !load_content()) return false;
  const std::string extension = file_name.get_ext();
  // The extension includes its dot, and .gen is matched in any letter case.
  file_quality = extension.size() == 4 && std::tolower(static_cast<unsigned char>(extension[1])) == 'g' &&
                         std::tolower(static_cast<unsigned char>(extension[2])) == 'e' &&
                         std::tolower(static_cast<unsigned char>(extension[3])) == 'n'
                     ? weather_quality::generated
                     : weather_quality::read_from_source;

  // The columns of a line after the day number, in line order; those whose range is
  // checked as they are read.
  struct Column_read {
    weather_column_data* column;
    bool range_checked;
  };
  // This order must match the fields write_ASCII_line puts out.
  std::vector<Column_read> line_columns = {
      {&precip_data_m, false}, {&max_temp_data, false}, {&min_temp_data, false}};
  if (has_solar_rad_column) line_columns.push_back({&solar_rad_data, false});
  if (has_max_dew_point_column) line_columns.push_back({&max_dew_point_data, false});
  if (has_min_dew_point_column) line_columns.push_back({&min_dew_point_data, false});
  // Humidity is percent in both unit systems, so its range can be judged at once; other columns
  // may still need converting.
  if (has_max_rel_humid_column) line_columns.push_back({&max_rel_humid_data, true});
  if (has_min_rel_humid_column) line_columns.push_back({&min_rel_humid_data, true});
  if (has_VPD_column) line_columns.push_back({&VPD_data_kPa, false});
  if (has_windspeed_column) line_columns.push_back({&windspeed_md_data, false});

  if (!WREN::date_phrases_setup) WREN::date_setup_phrases();
  const auto corrupt = [&](const std::string& read_day, uint16_t expected, const char* detail) {
    problem = file_name + " Appears to be corrupt " + WREN::date_L_Day + ":" + read_day + "<>" +
              std::to_string(expected) + detail;
    // Days read before the error are dropped too, so a broken file leaves no partial year.
    clear_columns();
    content.clear();
    return false;
  };

  // A leap year's file without day 366: the columns it holds get day 365 again.
  const auto copy_leap_day = [this]() {
    for (weather_column_data* column :
         {&solar_rad_data, &precip_data_m, &max_temp_data, &min_temp_data, &max_rel_humid_data,
          &min_rel_humid_data, &max_dew_point_data, &min_dew_point_data, &windspeed_md_data})
      if (column->quality[365] != weather_quality::not_loaded) column->fixup_leap_year();
  };

  Number_cursor cursor(content);
  const uint16_t days = days_in_year();
  for (uint16_t i = 1; i <= days; ++i) {
    int32_t day = 0;
    if (!cursor.read_int(day)) {
      // i reaches 366 in a leap year alone; there a missing day is allowed, while any earlier gap
      // makes the file corrupt.
      if (i == 366) {
        copy_leap_day();
        break;
      }
      return corrupt("", i, " (the file ends, or holds no day number, there)");
    }
    if (day != i) {
      if (i == 366) {
        copy_leap_day();
        break;
      }
      return corrupt(std::to_string(day), i, "");
    }
    for (const Column_read& entry : line_columns) {
      double value = 0.0;
      if (!cursor.read_value(value))
        return corrupt(std::to_string(day), i, " (a value is missing or not a number)");
      // A fresh copy per value, because the setters overwrite the quality they are given.
      uint8_t quality = file_quality;
      if (entry.range_checked)
        entry.column->set_known_units(i, value, quality, modified);
      else
        entry.column->set_unknown_units(i, value, quality, modified);
    }
  }
  content.clear();
  // The setters raised the flag while loading; left up, save could write back a year that was
  // merely read.
  modified = false;
  return true;
}

bool weather_text_file::is_english_units()
{
  double highest = 0.0;
  for (uint16_t day = 1; day <= 365; ++day)
    highest = std::max(highest, static_cast<double>(max_temp_data.get_no_resize(day)));
  // Judged on the raw daily maxima, so it must run before any conversion. A highest value of 88 is
  // taken as Fahrenheit and 38 as Celsius, since daily air temperatures do not reach 60 degrees
  // Celsius.
  return highest > 60.0;
}

bool weather_text_file::read()
{
  problem.clear();
  content.clear();
  found = false;
  avg_annual_temperature = 0.0;
  if (!load_content()) {
    file_format = UNKNOWN_format;
    allocate_memory();
    return false;
  }
  // The layout sets the column flags in allocate_memory, and read_ASCII picks its columns by those
  // flags, so the order is fixed.
  identify_file_format();
  allocate_memory();
  if (!read_ASCII()) return false;

  const bool english = is_english_units();
  const uint16_t days = days_in_year();
  // The values the file supplied (every day the columns of its layout hold) are put in
  // metric units. The leap day copied from day 365 is converted like every other day.
  const auto convert = [&](weather_column_data& column, bool present, auto&& to_metric) {
    if (!present) return;
    for (uint16_t day = 1; day <= days; ++day)
      if (column.quality[day] != weather_quality::not_loaded)
        column.replace(day, to_metric(static_cast<double>(column.get_no_resize(day))), file_quality);
  };
  if (english) {
    const auto fahrenheit = [](double v) { return (v - 32.0) * 0.5555555555555556; };
    const auto inches = [](double v) { return v * 0.0254; };
    convert(max_temp_data, has_max_temp_column, fahrenheit);
    convert(min_temp_data, has_min_temp_column, fahrenheit);
    convert(max_dew_point_data, has_max_dew_point_column, fahrenheit);
    convert(min_dew_point_data, has_min_dew_point_column, fahrenheit);
    convert(precip_data_m, has_precip_column, inches);
    convert(pot_ET_data_m, has_pot_ET_column, inches);
    convert(solar_rad_data, has_solar_rad_column,
            [](double v) { return WREN_clean_float(static_cast<float>(v * 0.041876), 0.001); });
    convert(windspeed_md_data, has_windspeed_column, [](double v) { return v * 1609.0; });
  } else {
    const auto millimetres = [](double v) { return v * 0.001; };
    convert(precip_data_m, has_precip_column, millimetres);
    convert(pot_ET_data_m, has_pot_ET_column, millimetres);
    convert(windspeed_md_data, has_windspeed_column, [](double v) { return v * 86400.0; });
  }

  // Averages the midpoints of the daily extremes, after conversion and so in Celsius: 20 and 10
  // count as 15 for the day.
  double sum = 0.0;
  for (uint16_t day = 1; day <= days; ++day)
    sum += (WREN_clean_float(max_temp_data.get_no_resize(day), 0.001) +
            WREN_clean_float(min_temp_data.get_no_resize(day), 0.001)) /
           2.0;
  avg_annual_temperature = sum / days;
  modified = false;
  return true;
}

// Writes metric units whatever the source had; the number and order of the fields must be those by
// which identify_file_format and read_ASCII know the layout.
std::string weather_text_file::write_ASCII_line(uint16_t day, formats format)
{
  std::string line = std::to_string(day);
  line += ' ' + fixed("%6.2f", precip_data_m.get_no_resize(day) * 1000.0);
  line += ' ' + fixed("%6.2f", max_temp_data.get_no_resize(day));
  line += ' ' + fixed("%6.2f", min_temp_data.get_no_resize(day));
  std::vector<double> more;
  const auto value = [day](const weather_column_data& column) {
    return static_cast<double>(column.get_no_resize(day));
  };
  // The factor is 1 / 86400, the inverse of the one used in reading: 259200 m per day goes out as
  // 3.00.
  const double wind_m_s = value(windspeed_md_data) * 1.1574074074074073e-05;
  switch (format) {
    case day_precip_temp_rad:
      more = {value(solar_rad_data)};
      break;
    case day_precip_temp_rad_dewpoint:
      more = {value(solar_rad_data), value(max_dew_point_data), value(min_dew_point_data)};
      break;
    case day_precip_temp_rad_humid:
      more = {value(solar_rad_data), value(max_rel_humid_data), value(min_rel_humid_data)};
      break;
    case day_precip_temp_rad_dewpoint_wind:
      more = {value(solar_rad_data), value(max_dew_point_data), value(min_dew_point_data), wind_m_s};
      break;
    case day_precip_temp_rad_humid_wind:
      more = {value(solar_rad_data), value(max_rel_humid_data), value(min_rel_humid_data), wind_m_s};
      break;
    case day_precip_temp_rad_VPD:
      more = {value(solar_rad_data), value(VPD_data_kPa)};
      break;
    default:
      break;
  }
  for (double v : more) line += ' ' + platform::format_c("%7.2f", v);
  return line;
}

bool weather_text_file::write_ASCII(formats format)
{
  file_name.set_year(year);
  std::string text;
  const uint16_t days = days_in_year();
  // The whole year is composed before the file is touched. Days without a stored value go out as
  // the zeros from clear_columns.
  for (uint16_t day = 1; day <= days; ++day) text += write_ASCII_line(day, format) + "\n";
  std::string error, notice;
  if (!platform::replace_file_contents(platform::resolve_path(file_name), text, &error,
                                       platform::Link_at_path::follow,
                                       platform::Replaced_file::users_document, &notice)) {
    // modified stays set after a failure, so a later save tries again.
    problem = file_name + " cannot be written: " + error;
    return false;
  }
  platform::ui::tell_save_notice(notice);
  modified = false;
  return true;
}

bool weather_text_file::save()
{
  // Having nothing to write counts as success; changes to a year opened for reading stay in
  // memory.
  if (!modified || !for_write) return true;
  return write_ASCII(file_format);
}

void weather_text_file::invalidate(uint16_t day)
{
  // The stored values stay, and modified is not raised; the not_loaded mark alone tells that the
  // day no longer counts as filled.
  if (!valid_day(day)) return;
  for (const Weather_element_row& row : Weather_elements::rows)
    if (row.column) (this->*row.column).quality[day] = weather_quality::not_loaded;
}

// ---------------------------------------------------------------------------------------
// Values of a day.

weather_column_data* weather_text_file::column(Weather_element element)
{
  weather_column_data weather_text_file::*const field = Weather_elements::of(element).column;
  return field ? &(this->*field) : nullptr;
}

double weather_text_file::get_element(Weather_element element, uint16_t day, uint8_t& quality)
{
  weather_column_data* data = column(element);
  if (!data) {
    quality = weather_quality::missing;
    return 0.0;
  }
  quality = weather_quality::not_loaded;
  const double value = data->get(day, quality);
  // The column's own quality is left as it was; the caller alone is told that a zero dew point is
  // not available.
  if (Weather_elements::of(element).zero_is_not_available && std::fabs(value) < 1e-6)
    quality = weather_quality::not_available;
  return value;
}

double weather_text_file::set_element(Weather_element element, uint16_t day, double value, uint8_t& quality)
{
  weather_column_data* data = column(element);
  if (!data) return value;
  // Set before the store, so that a zero dew point competes with the not_available code against
  // what the day holds.
  if (Weather_elements::of(element).zero_is_not_available && std::fabs(value) < 1e-6)
    quality = weather_quality::not_available;
  return data->set_known_units(day, value, quality, modified);
}
