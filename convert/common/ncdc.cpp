#include "convert/common/ncdc.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/os/c_numbers.h"
#include "qwd/standard_codes.h"

const char* const ncdc_element_labels[ncdc_element_count + 1] = {
    "NONE", "ASMM", "ASSS", "AWND", "CLDG", "DPNT", "DPTP", "DYSW", "DYVC", "EVAP", "F2MN", "F5SC",
    "FMTM", "FRGB", "FRGT", "FRTH", "FSIN", "FSMI", "FSMN", "GAHT", "HTDG", "MNPN", "MNRH", "MNTP",
    "MXPN", "MXRH", "PGTM", "PKGS", "PRCP", "PRES", "PSUN", "RDIR", "RWND", "SAMM", "SASS", "SCMM",
    "SCSS", "SGMM", "SGSS", "SLVP", "SMMM", "SMSS", "SNOW", "SNWD", "SNyz", "SOyz", "STMM", "STSS",
    "SXyz", "THIC", "TMAX", "TMIN", "TMPW", "TOBS", "TSUN", "WDMV", "WTEQ", nullptr};

const std::array<NCDC_imported_element, 6> ncdc_imported_elements = {{
    {50, "Daily Maximum Temperature", QWD_STD_VC_max_temperature, QWD_STD_UC_celsius},
    {51, "Daily Minimum Temperature", QWD_STD_VC_min_temperature, QWD_STD_UC_celsius},
    {42, "Daily snow fall", QWD_STD_VC_snow_fall, QWD_STD_UC_millimeters},
    {43, "Observed snow depth", QWD_STD_VC_snow_depth, QWD_STD_UC_millimeters},
    {53, "Observed temperature", QWD_STD_VC_observed_temperature, QWD_STD_UC_celsius},
    {28, "Precipitation ending: Total Precipitation", QWD_STD_VC_precipitation, QWD_STD_UC_millimeters},
}};

namespace {

const NCDC_units ncdc_units[] = {
    {"C ", 1.0f, QWD_STD_UC_celsius},
    {" C", 1.0f, QWD_STD_UC_celsius},
    {"CM", 0.01f, QWD_STD_UC_length_meters},
    {"D ", 1.0f, QWD_STD_UC_degree_days},
    {" D", 1.0f, QWD_STD_UC_degree_days},
    {"F ", 1.0f, QWD_STD_UC_fahrenheit},
    {" F", 1.0f, QWD_STD_UC_fahrenheit},
    {"FT", 1.0f, QWD_STD_UC_feet},
    {"HF", 0.01f, QWD_STD_UC_feet},
    {"HI", 0.01f, QWD_STD_UC_inches},
    {"HM", 0.01f, QWD_STD_UC_miles},
    {"HT", 0.01f, QWD_STD_UC_depth_inches},
    {"I ", 1.0f, QWD_STD_UC_inches},
    {" I", 1.0f, QWD_STD_UC_inches},
    {"M ", 1.0f, QWD_STD_UC_miles},
    {" M", 1.0f, QWD_STD_UC_miles},
    {"ME", 1.0f, QWD_STD_UC_length_meters},
    {"MH", 1.0f, QWD_STD_UC_miles_per_hour},
    {"MM", 0.001f, QWD_STD_UC_length_meters},
    {"MN", 1.0f, QWD_step_minute},
    {"NA", 1.0f, QWD_STD_UC_unitless},
    {"N1", 0.1f, QWD_STD_UC_unitless},
    {"N2", 0.01f, QWD_STD_UC_unitless},
    {"TC", 0.1f, QWD_STD_UC_celsius},
    {"TD", 0.1f, QWD_STD_UC_degree_days},
    {"TF", 0.1f, QWD_STD_UC_fahrenheit},
    {"TH", 0.1f, QWD_step_hour},
    {"TI", 0.1f, QWD_STD_UC_inches},
    {"TK", 0.1f, QWD_STD_UC_knots},
    {"TL", 0.1f, QWD_STD_UC_miles_per_hour},
    // Tenths of a millimetre: 0.0001 m (the table this comes from gave 0.00001, ten times too
    // small next to "MM" 0.001 and "CM" 0.01).
    {"TM", 0.0001f, QWD_STD_UC_length_meters},
    {"TP", 0.1f, QWD_STD_UC_percent},
};

struct Flag_quality {
  char flag;
  uint8_t attribute;
};
const Flag_quality ncdc_flag_quality_table[] = {
    {'0', 0}, {'1', 0}, {'2', 0x80}, {'3', 0x80}, {'4', 0xBF}, {'5', 1},    {'A', 2},
    {'B', 2}, {'C', 1}, {'D', 0},    {'E', 0},    {'F', 1},    {'G', 1},    {'H', 1},
    {'I', 1}, {'J', 1}, {'K', 2},    {'L', 1},    {'M', 1},    {'N', 1},    {'O', 1},
    {'P', 0}, {'Q', 1}, {'R', 0x82}, {'S', 1},    {'T', 0xBF}, {'U', 0xBF},
};

// The characters of [pos, pos + width), blanks standing for what lies beyond the line.
std::string field(std::string_view line, std::size_t pos, std::size_t width)
{
  std::string out(width, ' ');
  for (std::size_t i = 0; i < width && pos + i < line.size(); ++i) out[i] = line[pos + i];
  return out;
}

std::string trim_right(std::string text)
{
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

std::string trim(std::string text)
{
  text = trim_right(std::move(text));
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

constexpr int32_t ncdc_missing_value = -99999;

// The integer at the start of the characters [start, end), read as strtoll reads them:
// blanks, a sign, then digits. `used` counts the characters up to the last digit, 0 when
// there is none. For at most nine characters, which cannot overflow.
inline int32_t span_int(const char* const start, const char* const end, std::size_t& used)
{
  const char* p = start;
  while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')) ++p;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  int32_t value = 0;
  const char* const digits = p;
  for (; p != end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  used = p == digits ? 0 : static_cast<std::size_t>(p - start);
  return p == digits ? 0 : (negative ? -value : value);
}

// The integer at the start of the field [pos, pos + width) of the line, read in place
// (places beyond the line's end are blanks, which neither start nor continue a number:
// the field ends there).
int32_t field_int(std::string_view line, std::size_t pos, std::size_t width, std::size_t& used)
{
  used = 0;
  if (pos >= line.size()) return 0;
  const char* const start = line.data() + pos;
  return span_int(start, start + std::min(width, line.size() - pos), used);
}

// The element row of a four-character code through a table sorted once: the last row of
// ncdc_element_labels whose label equals it, 0 when none does.
int element_row(std::string_view code)
{
  struct Row {
    std::string_view label;
    int row;
  };
  static const std::vector<Row> rows = [] {
    std::vector<Row> sorted;
    for (int i = 0; ncdc_element_labels[i] && ncdc_element_labels[i][0]; ++i)
      sorted.push_back({ncdc_element_labels[i], i});
    // Stable, so that of equal labels the last row comes last.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Row& a, const Row& b) { return a.label < b.label; });
    return sorted;
  }();
  auto it = std::upper_bound(rows.begin(), rows.end(), code,
                             [](std::string_view text, const Row& row) { return text < row.label; });
  if (it == rows.begin() || (it - 1)->label != code) return 0;
  return (it - 1)->row;
}

// The quality of every second-flag character, -1 for those the table does not have.
const std::array<int16_t, 256>& flag_qualities()
{
  static const std::array<int16_t, 256> table = [] {
    std::array<int16_t, 256> qualities;
    qualities.fill(-1);
    for (const auto& row : ncdc_flag_quality_table)
      if (qualities[static_cast<unsigned char>(row.flag)] < 0)
        qualities[static_cast<unsigned char>(row.flag)] = row.attribute;
    return qualities;
  }();
  return table;
}

}  // namespace

const NCDC_imported_element* find_imported_element(int element)
{
  for (const auto& row : ncdc_imported_elements)
    if (row.element == element) return &row;
  return nullptr;
}

const NCDC_units* find_ncdc_units(std::string_view code)
{
  for (const auto& row : ncdc_units)
    if (code == row.code) return &row;
  return nullptr;
}

bool ncdc_flag_quality(char flag, uint8_t& attribute)
{
  const int16_t quality = flag_qualities()[static_cast<unsigned char>(flag)];
  if (quality < 0) return false;
  attribute = static_cast<uint8_t>(quality);
  return true;
}

double DDMM_to_degrees(int16_t ddmm)
{
  const int whole = ddmm / 100;  // truncates toward zero: the sign stays on both parts
  const int minutes = ddmm % 100;
  return whole + minutes / 60.0;
}

std::string DDMM_text(int16_t ddmm, char negative_letter, char positive_letter)
{
  const int whole = ddmm / 100;
  const int minutes = ddmm % 100;
  std::string text = std::to_string(whole < 0 ? -whole : whole);
  text += "\xC2\xB0";  // degree sign, UTF-8: the label is for display
  text += std::to_string(minutes < 0 ? -minutes : minutes);
  text += '\'';
  text += ddmm < 0 ? negative_letter : positive_letter;
  return text;
}

bool NCDC_location::read(std::string_view line, std::string* error)
{
  *this = NCDC_location{};
  const auto damaged = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  station = trim(field(line, 0, 7).substr(0, 6));
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F)
      return damaged("byte " + std::to_string(c) + " at column " + std::to_string(i + 1) + " is not text");
  }
  if (station.empty()) return damaged("no station number in columns 1-6");
  second_code = trim_right(field(line, 7, 6));
  name = trim_right(field(line, 13, 30));
  country = trim_right(field(line, 43, 32));
  state = trim_right(field(line, 75, 3));
  county = trim_right(field(line, 78, 26));
  number = static_cast<uint8_t>(platform::read_int32(field(line, 104, 3)));
  if (line.size() <= 121)
    return damaged("the line ends at column " + std::to_string(line.size()) +
                   ", before its elevation (from column 122)");
  // Degrees and minutes as DDMM: the minutes below 60, the degrees within the globe.
  const auto ddmm = [&](std::size_t pos, const char* what, int32_t most, int16_t& value) {
    int32_t number = 0;
    const std::string text = field(line, pos, 7);
    if (!platform::parse_int32(text, number) || number < -most || number > most ||
        std::abs(number % 100) >= 60) {
      damaged(std::string(what) + " \"" + text + "\" (columns " + std::to_string(pos + 1) + "-" +
              std::to_string(pos + 7) + ") is not degrees and minutes");
      return false;
    }
    value = static_cast<int16_t>(number);
    return true;
  };
  if (!ddmm(107, "latitude", 9000, latitude_DDMM) || !ddmm(114, "longitude", 18000, longitude_DDMM))
    return false;
  double feet = 0;
  const std::string elevation = std::string(line.substr(121));
  if (!platform::parse_double(elevation, feet) || !(std::abs(feet) < 100000))
    return damaged("elevation \"" + elevation + "\" (from column 122) is not a number of feet");
  elevation_column = static_cast<float>(feet);
  return true;
}

std::string NCDC_location::label() const
{
  return station + " (" + name + ", " + country + ", " + state + ", " + county + ", " +
         DDMM_text(latitude_DDMM, 'S', 'N') + ", " + DDMM_text(longitude_DDMM, 'W', 'E') + ", " +
         platform::format_c("%.2f", get_elevation()) + "m)";
}

std::string NCDC_location::location_file_text() const
{
  const auto number_text = [](double v) {
    return platform::format_c("%g", static_cast<double>(static_cast<float>(v)));
  };
  std::string text;
  const auto line = [&text](const std::string& entry) { text += entry + "\r\n"; };
  line("[location]");
  line("description=" + name);
  line("station=" + station);
  line("country=" + country);
  line("state=" + state);
  line("county=" + county);
  line("latitude=" + number_text(get_latitude()));
  line("longitude=" + number_text(get_longitude()));
  line("elevation=" + number_text(get_elevation()));
  line("database=" + station + ".QWD");
  return text;
}

NCDC_columns detect_columns(std::string_view header_line)
{
  NCDC_columns columns;
  columns.has_station_column = header_line.find("STATION") != std::string_view::npos;
  columns.has_flag_columns = header_line.find(" F ") != std::string_view::npos;
  return columns;
}

namespace {

// The text of [pos, pos + width) of the line that the line holds (fewer characters, or none,
// where the line ends inside it).
std::string_view field_view(std::string_view line, std::size_t pos, std::size_t width)
{
  if (pos >= line.size()) return {};
  return line.substr(pos, width);
}

// `text` assigned the characters of [pos, pos + width), blanks standing for what lies beyond
// the line; the string's storage is reused.
void assign_field(std::string& text, std::string_view line, std::size_t pos, std::size_t width)
{
  const std::string_view held = field_view(line, pos, width);
  text.assign(held.data(), held.size());
  text.append(width - held.size(), ' ');
}

// The integer of a six-character value field that lies whole inside the line, read as
// field_int reads it.
inline int32_t value_field_int(const char* p, std::size_t& used)
{
  return span_int(p, p + 6, used);
}

// The quality of a day from its flags.
inline uint8_t day_quality(const std::array<int16_t, 256>& qualities, char first, char second)
{
  const int16_t second_quality = qualities[static_cast<unsigned char>(second)];
  uint8_t quality = second_quality < 0 ? 0 : static_cast<uint8_t>(second_quality);
  if (first == 'B' || first == 'E') quality = 1;
  if (first == 'M') quality = 0x82;
  return quality;
}

}  // namespace

bool parse_element_record(std::string_view line, const NCDC_columns& columns, NCDC_element_record& record,
                          std::string& error)
{
  const std::size_t b = columns.has_station_column ? 49 : 18;
  // The record's strings keep their storage from line to line.
  std::string_view station = field_view(line, 5, 6);
  while (!station.empty() && (station.back() == ' ' || station.back() == '\t')) station.remove_suffix(1);
  while (!station.empty() && (station.front() == ' ' || station.front() == '\t')) station.remove_prefix(1);
  record.station.assign(station.data(), station.size());
  assign_field(record.element_code, line, b + 3, 4);
  record.element = element_row(record.element_code);
  assign_field(record.units_column, line, b + 8, 2);
  record.units_known = false;
  record.units_code = 0;
  record.multiplier = 1.0f;
  if (const NCDC_units* units = find_ncdc_units(record.units_column)) {
    record.units_known = true;
    record.units_code = units->units_code;
    record.multiplier = units->multiplier;
  }
  record.year = 0;
  record.month = 0;
  record.days_read = 0;
  // A line that gives no values leaves no days of an earlier line behind.
  const auto no_days = [&record] {
    record.value = {};
    record.first_flag = {};
    record.second_flag = {};
    record.quality = {};
  };

  std::size_t used = 0;
  const int32_t year = field_int(line, b + 11, 4, used);
  if (used == 0 || year < 1 || year > 9999) {
    no_days();
    error = "year \"" + field(line, b + 11, 4) + "\" is not a year";
    return false;
  }
  const int32_t month = field_int(line, b + 15, 2, used);
  if (used == 0 || month < 1 || month > 12) {
    no_days();
    error = "month \"" + field(line, b + 15, 2) + "\" is not 1 to 12";
    return false;
  }
  record.year = static_cast<int16_t>(year);
  record.month = static_cast<uint8_t>(month);

  const std::array<int16_t, 256>& qualities = flag_qualities();
  const bool flags = columns.has_flag_columns;
  const std::size_t group = flags ? 16 : 12;
  const float multiplier = record.multiplier;
  // One day from its number (`used` 0: none) and flags. A day without a number, or with the
  // archive's missing value, holds no measurement.
  const auto store_day = [&](std::size_t d, int32_t number, std::size_t used, char first, char second) {
    record.value[d] = static_cast<float>(number) * multiplier;
    record.first_flag[d] = first;
    record.second_flag[d] = second;
    uint8_t quality = flags ? day_quality(qualities, first, second) : 0;
    if ((used == 0 || number == ncdc_missing_value) && quality < 0x80) quality = 0x80;
    record.quality[d] = quality;
  };
  // A line that holds every day group whole, with its flags, is read without bounds checks.
  const std::size_t last = b + 18 + 30 * group;
  if (line.size() >= last + (flags ? 15 : 11)) {
    const char* const text = line.data();
    record.days_read = 31;
    for (std::size_t d = 0; d < 31; ++d) {
      const char* const p = text + b + 18 + d * group;
      const int32_t number = value_field_int(p + 5, used);
      store_day(d, number, used, flags ? p[12] : ' ', flags ? p[14] : ' ');
    }
    return true;
  }
  for (std::size_t d = 0; d < 31; ++d) {
    const std::size_t p = b + 18 + d * group;
    // A value field the line's end cuts through holds part of a number ("   4" of "   45"):
    // the day is missing, never a wrong value.
    const bool whole = line.size() >= p + 11;
    if (whole) record.days_read = d + 1;
    const int32_t number = whole ? field_int(line, p + 5, 6, used) : 0;
    if (!whole) used = 0;
    const char first = flags && p + 12 < line.size() ? line[p + 12] : ' ';
    const char second = flags && p + 14 < line.size() ? line[p + 14] : ' ';
    store_day(d, number, used, first, second);
  }
  return true;
}

bool station_number_names_file(std::string_view station)
{
  if (station.empty()) return true;  // the database is then "noname"
  for (char c : station) {
    const bool ok =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}
