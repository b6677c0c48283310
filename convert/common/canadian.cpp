/*
 * Turns the text of an archive line into numbers and gathers such lines into years of daily
 * values. parse_canadian_line chooses a layout by the line's length, reads station, date and
 * element, then decodes each value group with the element's scale and the flag's attribute. The
 * parsed line goes to a Daily_data_record through add_month or add_hourly_day, which place values
 * by day of year until is_complete finds no day absent. The record does not check that a line
 * matches its station, year and element; the caller has to. An attribute of 0x80 or more means the
 * number is not a good value.
 */
#include "convert/common/canadian.h"

#include <array>

#include "platform/os/c_numbers.h"
#include "qwd/codes.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

namespace {

// A run of consecutive elements with the same units and scale. build_table indexes the
// descriptions without a check, so a range needs last - first + 1 of them: two for elements 4 to
// 5.
struct Element_range {
  int first;
  int last;
  uint32_t units_code;
  float scale;
  std::vector<const char*> descriptions;  // one per element of the range
};

// Fills the table in passes whose order matters: element numbers, then units, scale and
// description from the ranges, then a non-standard variable code for every row, and last the
// standard codes that replace some of these.
std::array<Canadian_element, canadian_element_count> build_table()
{
  const std::vector<Element_range> ranges = {
      {1,
       3,
       QWD_STD_UC_celsius,
       0.1f,
       {"Daily Maximum Temperature", "Daily Minimum Temperature", "Daily Mean Temperature"}},
      {4, 5, QWD_STD_UC_percent, 1.0f, {"Daily Max. Relative Humidity", "Daily Min. Relative Humidity"}},
      {6,
       10,
       QWD_STD_UC_millimeters,
       0.1f,
       {"Precipitation ending: 1200 GMT", "Precipitation ending: 1800 GMT", "Precipitation ending: 0000 GMT",
        "Precipitation ending: 0600 GMT", "Precipitation ending: Total Rainfall"}},
      {11, 11, QWD_STD_UC_centimeters, 0.1f, {"Precipitation ending: Total Snowfall"}},
      {12, 12, QWD_STD_UC_millimeters, 0.1f, {"Precipitation ending: Total Precipitation"}},
      {13, 13, QWD_STD_UC_centimeters, 1.0f, {" Precipitation ending: Snow on the Ground"}},
      {14,
       22,
       QWD_STD_UC_unit,
       1.0f,
       {"Thunderstorms", "Freezing Rain", "Hail", "Fog or Ice Fog", "Smoke or Haze", "Blowing Dust or Sand",
        "Blowing Snow", "Wind Speed >= 28 Knots", "Wind Speed >= 34 Knots"}},
      {23, 23, QWD_STD_UC_direction_degrees, 10.0f, {"Direction of Extreme Gust (16 pts)"}},
      {24, 24, QWD_STD_UC_km_per_hour, 1.0f, {"Speed of Extreme Gust (Earliest)"}},
      {26,
       38,
       QWD_step_day,
       1.0f,
       {"Frost", "Thunderstorms", "Rain or Drizzle", "Freezing Rain or Drizzle", "Hail", "Snow",
        "Measurable Precipitation", "Fog or Ice Fog", "Smoke or Haze", "Blowing Dust or Sand", "Blowing Snow",
        "Wind Speed >= 28 Knots", "Wind >= 34 Knots"}},
      {39, 39, QWD_STD_UC_centimeters, 1.0f, {"Snow Cover - Last Day of Month"}},
      {40,
       44,
       QWD_STD_UC_celsius,
       0.1f,
       {"Mean Maximum Temperature", "Mean Minimum Temperature", "Mean Monthly Temperature",
        "Mean Monthly Temperature Difference from Normal", "Extreme Maximum Temperature"}},
      {45, 45, QWD_STD_UC_unitless, 1.0f, {"Date of Extreme Maximum Temperature (Earliest)"}},
      {46, 46, QWD_STD_UC_celsius, 0.1f, {"Extreme Minimum Temperature"}},
      {47, 47, QWD_STD_UC_unitless, 1.0f, {"Date of Extreme Minimum Temperature (Earliest)"}},
      {48, 48, QWD_STD_UC_millimeters, 0.1f, {"Total Rainfall"}},
      {49, 49, QWD_STD_UC_centimeters, 0.1f, {"Total Snowfall"}},
      {50,
       52,
       QWD_STD_UC_millimeters,
       0.1f,
       {"Total Precipitation", "Total Precipitation (diff. from norm.)", "Greatest Rainfall"}},
      {53, 53, QWD_STD_UC_unitless, 1.0f, {"Date of Greatest Rainfall (Earliest)"}},
      {54, 54, QWD_STD_UC_centimeters, 0.1f, {"Greatest Snowfall"}},
      {55, 55, QWD_STD_UC_unitless, 1.0f, {"Date of Greatest Snowfall (Earliest)"}},
      {56, 56, QWD_STD_UC_millimeters, 0.1f, {"Greatest Precipitation"}},
      {58, 58, QWD_STD_UC_direction_degrees, 10.0f, {"Direction of Extreme Gust (16 pts)"}},
      {59, 59, QWD_STD_UC_km_per_hour, 1.0f, {"Speed of Extreme Gust"}},
      {60, 60, QWD_STD_UC_unitless, 1.0f, {"Date of Extreme Gust (Earliest)"}},
      {61,
       66,
       QWD_STD_UC_MJ_per_square_meter,
       0.001f,
       {"Global Solar Radiation", "Sky (diffuse) Rad.", "Reflected Solar Rad.", "Net All Wave Rad.",
        "Total Downward Rad.", "Total Upward Rad."}},
      {67, 67, QWD_STD_UC_kilolux, 0.01f, {"Daylight Illumination"}},
      {68, 68, QWD_STD_UC_MJ_per_square_meter, 0.001f, {"Direct Solar Rad."}},
      {69, 69, QWD_STD_UC_direction_degrees, 10.0f, {"Wind Direction - 45B Anemometer (8 pts)"}},
      {70, 70, QWD_STD_UC_km_per_hour, 1.0f, {"Wind Run Per Hour - 45B Anemometer"}},
      {71, 71, QWD_STD_UC_height_meters, 30.0f, {"Ceiling"}},
      {72, 72, QWD_STD_UC_distance_meters, 0.1f, {"Visibility"}},
      {73, 73, QWD_STD_UC_kilopascals, 0.01f, {"Sea Level Pressure"}},
      {74, 74, QWD_STD_UC_celsius, 0.1f, {"Dew Point Temperature"}},
      {75, 75, QWD_STD_UC_direction_degrees, 10.0f, {"Wind Direction - U2A (16 pts)"}},
      {76, 76, QWD_STD_UC_km_per_hour, 1.0f, {"Wind Speed - U2A Anemometer"}},
      {77, 77, QWD_STD_UC_kilopascals, 0.01f, {"Station Pressure"}},
      {78, 79, QWD_STD_UC_celsius, 0.1f, {"Dry Bulb Temperature", "Wet Bulb Temperature"}},
      {80, 80, QWD_STD_UC_percent, 1.0f, {"Relative Humidity"}},
      {81, 82, QWD_STD_UC_unitless, 10.0f, {"Total Cloud Opacity", "Total Cloud Amount"}},
      {83,
       106,
       QWD_STD_UC_unitless,
       1.0f,
       {"Weather Indicator",
        "Tornado",
        "Thunderstorms",
        "Rain (R)",
        "Rain Showers (RW)",
        "Drizzle (L)",
        "Freezing Rain (ZR)",
        "Freezing Drizzle (ZL)",
        "Snow (S)",
        "Snow Grains (SG)",
        "Ice Crystals (IC)",
        "Ice Pellets (IP)",
        "Ice Pellet Showers (IPW)",
        "Snow Showers (SW)",
        "Snow Pellets (SP)",
        "Hail (A)",
        "Fog (F)",
        "Ice Fog (IF)",
        "Smoke (K)",
        "Haze (H)",
        "Blowing Snow (BS)",
        "Blowing Sand (BN)",
        "Blowing Dust (BD)",
        "Dust (D)"}},
      {107, 107, QWD_STD_UC_unitless, 10.0f, {"Cloud layer 1: Opacity"}},
      {108, 108, QWD_STD_UC_unitless, 10.0f, {"Cloud layer 1: Amount or Condition"}},
      {109, 109, QWD_STD_UC_unitless, 1.0f, {"Cloud layer 1: Type"}},
      {110, 110, QWD_STD_UC_height_meters, 30.0f, {"Cloud layer 1: Height"}},
      {111, 111, QWD_STD_UC_unitless, 10.0f, {"Cloud layer 2: Opacity"}},
      {112, 112, QWD_STD_UC_unitless, 10.0f, {"Cloud layer 2: Amount or Condition"}},
      {113, 113, QWD_STD_UC_unitless, 1.0f, {"Cloud layer 2: Type"}},
      {114, 114, QWD_STD_UC_height_meters, 30.0f, {"Cloud layer 2: Height"}},
      {115, 115, QWD_STD_UC_unitless, 10.0f, {"Cloud layer 3: Opacity"}},
      {116, 116, QWD_STD_UC_unitless, 10.0f, {"Cloud layer 3: Amount or Condition"}},
      {117, 117, QWD_STD_UC_unitless, 1.0f, {"Cloud layer 3: Type"}},
      {118, 118, QWD_STD_UC_height_meters, 30.0f, {"Cloud layer 3: Height"}},
      {119, 119, QWD_STD_UC_unitless, 10.0f, {"Cloud layer 4: Opacity"}},
      {120, 120, QWD_STD_UC_unitless, 10.0f, {"Cloud layer 4: Amount or Condition"}},
      {121, 121, QWD_STD_UC_unitless, 1.0f, {"Cloud layer 4: Type"}},
      {122, 122, QWD_STD_UC_height_meters, 30.0f, {"Cloud layer 4: Height"}},
      {123, 123, QWD_STD_UC_millimeters, 0.1f, {"Rainfall rate Hourly"}},
      {124, 124, QWD_STD_UC_factor, 0.01f, {"Rainfall rate Adjustment Factor"}},
      {125,
       132,
       QWD_STD_UC_millimeters,
       0.1f,
       {"Rainfall rate 5 Minutes", "Rainfall rate 10 Minutes", "Rainfall rate 15 Minutes",
        "Rainfall rate 30 Minutes", "Rainfall rate 1 Hours", "Rainfall rate 2 Hours", "Rainfall rate 6 Hours",
        "Rainfall rate 12 Hours"}},
      {133, 133, QWD_step_hour, 0.1f, {"Sunshine"}},
      {134,
       141,
       QWD_STD_UC_celsius,
       0.1f,
       {"Soil temperature 1 cm", "Soil temperature 5 cm", "Soil temperature 10 cm", "Soil temperature 20 cm",
        "Soil temperature 50 cm", "Soil temperature 100 cm", "Soil temperature 150 cm",
        "Soil temperature 300 cm"}},
      {142, 142, QWD_STD_UC_centimeters, 1.0f, {"Soil temperature AM Snow Depth"}},
      {143,
       149,
       QWD_STD_UC_celsius,
       0.1f,
       {"Soil temperature 1 cm", "Soil temperature 5 cm", "Soil temperature 10 cm", "Soil temperature 20 cm",
        "Soil temperature 50 cm", "Soil temperature 100 cm", "Soil temperature 150 cm"}},
      {150, 150, QWD_STD_UC_centimeters, 1.0f, {"Soil temperature PM Snow Depth"}},
      {151, 151, QWD_STD_UC_millimeters, 0.1f, {"Pan Evaporation"}},
      {152, 152, QWD_STD_UC_km_per_day, 1.0f, {"Wind Mileage (evaporation)"}},
      {153,
       154,
       QWD_STD_UC_celsius,
       0.1f,
       {"Water Temperature (evaporation)", "Air Temperature   (evaporation)"}},
      {155, 155, QWD_STD_UC_millimeters, 0.1f, {"Lake Evaporation"}},
      {156,
       158,
       QWD_STD_UC_direction_degrees,
       10.0f,
       {"Wind Direction - U2A Anemometer(36 pts)", "Direction of Extreme Gust (36 pts)",
        "Direction of Extreme Gust (36 pts)"}},
      {159, 159, QWD_STD_UC_millimeters, 0.1f, {"Precipitation"}},
      {160, 160, QWD_STD_UC_unitless, 1.0f, {"Rainfall rate Chart Change Hour (Local Standard Time)"}},
      {161, 161, QWD_STD_UC_millimeters, 0.1f, {"Greatest Amount of Precipitation 24 Hours"}},
      {169,
       172,
       QWD_STD_UC_MJ_per_square_meter,
       0.001f,
       {"Incident Longwave Rad. (shaded)", "Emitted Longwave Rad.", "Incident Solar Rad. -green",
        "Incident Solar Rad. -red"}},
  };
  // Value initialisation leaves units 0 and scale 0 in the rows that no range covers. has_units()
  // recognises the empty rows by exactly that, so a range added for one of them makes its lines
  // importable.
  std::array<Canadian_element, canadian_element_count> table{};
  for (int e = 0; e < canadian_element_count; ++e) table[e].element = static_cast<uint16_t>(e);
  // No range covers row 0 either. The parser refuses element 0, so this row is not reached from an
  // input line.
  table[0].scale = 1.0f;
  for (const auto& range : ranges)
    for (int e = range.first; e <= range.last; ++e) {
      table[e].units_code = range.units_code;
      table[e].scale = range.scale;
      // Element 8 of the range 6 to 10 takes descriptions[2], "Precipitation ending: 0000 GMT".
      table[e].description = range.descriptions[e - range.first];
    }
  // Standard variable codes; every other element gets a non-standard code of its own: the
  // element in the top byte with bit 31 set for 0-127, and, as those bytes are used up,
  // bit 31 with the element in the property bits for 128-172, so that no two elements share
  // a code.
  for (int e = 0; e < canadian_element_count; ++e) {
    // Element 25 becomes 0x19000000 and, with bit 31, 0x99000000; element 130 becomes 0x80000082.
    // Shifting element 128 as well would give 0x80000000, which is the code element 0 already has.
    QWD_smart_variable_code code(e < 128 ? static_cast<uint32_t>(e) << 24 : static_cast<uint32_t>(e));
    code.set_non_standard();
    table[e].variable_code = code;
  }
  // These assignments must follow the loop above, which would otherwise overwrite them.
  table[1].variable_code = QWD_STD_VC_max_temperature;
  table[2].variable_code = QWD_STD_VC_min_temperature;
  table[3].variable_code = QWD_STD_VC_avg_temperature;
  table[4].variable_code = QWD_STD_VC_max_relative_humidity;
  table[5].variable_code = QWD_STD_VC_min_relative_humidity;
  table[12].variable_code = QWD_STD_VC_precipitation;
  table[76].variable_code = QWD_STD_VC_wind_speed;
  // Elements 125 to 132 share one code with element 12, so a variable code does not identify an
  // element. The importer keys its pending years by element number for that reason to hold.
  for (int e = 125; e <= 132; ++e) table[e].variable_code = QWD_STD_VC_precipitation;
  return table;
}

const std::array<Canadian_element, canadian_element_count>& element_table()
{
  // A local static is built once, at the first call, and C++ guarantees this even when several
  // threads arrive together. The references handed out by canadian_element stay valid until the
  // program ends.
  static const auto table = build_table();
  return table;
}

struct Flag_attribute {
  char flag;
  uint8_t attribute;
};
// Attributes below 0x80 leave the value usable. Those of 0x80 and above keep an hour out of the
// day's sum or mean, so moving a flag across that limit changes the stored daily values.
const Flag_attribute canadian_flag_attributes[] = {
    {' ', 0},    {'A', 0},    {'B', 1},    {'C', 0x82}, {'D', 3},    {'E', 1},    {'F', 1},
    {'G', 0},    {'H', 0},    {'I', 0},    {'J', 0},    {'K', 0x82}, {'L', 0x82}, {'M', 0x82},
    {'N', 0xBF}, {'O', 0xBF}, {'P', 0xBF}, {'Q', 0xBF}, {'R', 0xBF}, {'S', 0},    {'T', 0},
    {'U', 0},    {'V', 0},    {'W', 0},    {'X', 1},    {'Y', 1},    {'Z', 1},
};

// Rows are indexed by the numeric value of Canadian_line_kind and must stay in the order of its
// enumerators. Columns count from 0. A length has to cover element_column + 3 + 7 * values, or the
// parser would read past the end of the line: monthly needs 11 + 3 + 84 = 98, daily 13 + 3 + 217 =
// 233.
const Canadian_kind_layout kind_layouts[] = {
    {0, 0, 0, 0, 0},                                                      // other
    {98, 12, 11, QWD_data_set_year_var_units, QWD_step_month},            // monthly
    {233, 31, 13, QWD_data_set_year_var_units, 0},                        // daily by month
    {186, 24, 15, QWD_data_set_date_var_units, QWD_step_n_minutes + 60},  // hourly
    {691, 96, 15, QWD_data_set_date_var_units, QWD_step_n_minutes + 15},  // quarter-hourly
};

// Reads exactly the digits of the text; false when a character is not a digit.
bool read_digits(std::string_view text, int& value)
{
  // After a failure the value holds the digits read so far ("12a45" leaves 12), so callers must go
  // by the result and not by the value. There is no overflow check; the fields passed in have at
  // most five digits.
  value = 0;
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// As read_digits, but leading blanks count as zeros ("  125").
bool read_number_field(std::string_view text, int& value)
{
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // A field of blanks only is no number. The value is left untouched here, so the caller's own
  // initial value stands. Blanks after a digit fail in read_digits.
  if (i == text.size()) return false;
  return read_digits(text.substr(i), value);
}

}  // namespace

const Canadian_element& canadian_element(int element)
{
  // at() throws std::out_of_range for an element outside 0 to 172; a negative one becomes a huge
  // index through the cast and throws too. Callers check the range first.
  return element_table().at(static_cast<std::size_t>(element));
}

uint8_t canadian_flag_attribute(char flag)
{
  for (const auto& row : canadian_flag_attributes)
    if (row.flag == flag) return row.attribute;
  // An unknown flag, such as a lower-case letter, leaves the value good.
  return 0;
}

Canadian_line_kind canadian_line_kind(std::size_t length)
{
  // The match is exact, so a line one character too long is of no known kind. These lengths appear
  // again in kind_layouts, and the two must be changed together.
  switch (length) {
    case 98:
      return Canadian_line_kind::monthly;
    case 233:
      return Canadian_line_kind::daily_by_month;
    case 186:
      return Canadian_line_kind::hourly;
    case 691:
      return Canadian_line_kind::quarter_hourly;
    default:
      return Canadian_line_kind::other;
  }
}

const Canadian_kind_layout& canadian_kind_layout(Canadian_line_kind kind)
{
  return kind_layouts[static_cast<int>(kind)];
}

bool parse_canadian_line(std::string_view line, Canadian_line& parsed, std::string& error)
{
  // Starting from a blank line keeps values of an earlier parse out of this one. After a false
  // result the fields read before the error are filled in, so the line must not be used.
  parsed = Canadian_line{};
  parsed.kind = canadian_line_kind(line.size());
  if (parsed.kind == Canadian_line_kind::other) {
    error = "a line of " + std::to_string(line.size()) + " characters is none of the archive's kinds";
    return false;
  }
  // From here on the length is known to fit the layout, so the fixed columns below lie inside the
  // line.
  const Canadian_kind_layout& layout = canadian_kind_layout(parsed.kind);
  parsed.station = std::string(line.substr(0, 7));
  int year = 0;
  // Four digits are at most 9999, which fits the int16_t. The year 0000 is refused.
  if (!read_digits(line.substr(7, 4), year) || year < 1) {
    error = "year \"" + std::string(line.substr(7, 4)) + "\" is not a year";
    return false;
  }
  parsed.year = static_cast<int16_t>(year);
  // A monthly line has its element where the others have the month, so month and day stay 0 for
  // it.
  if (parsed.kind != Canadian_line_kind::monthly) {
    int month = 0;
    if (!read_digits(line.substr(11, 2), month) || month < 1 || month > 12) {
      error = "month \"" + std::string(line.substr(11, 2)) + "\" is not 1 to 12";
      return false;
    }
    parsed.month = static_cast<uint8_t>(month);
  }
  if (parsed.kind == Canadian_line_kind::hourly || parsed.kind == Canadian_line_kind::quarter_hourly) {
    int day = 0;
    // The last day depends on the month, which therefore has to be checked first. Day 29 of
    // February passes only in a leap year.
    const int last = WREN::date_days_in_month(parsed.year, parsed.month);
    if (!read_digits(line.substr(13, 2), day) || day < 1 || day > last) {
      error = "day \"" + std::string(line.substr(13, 2)) + "\" is not a day of " + std::to_string(year) +
              "/" + std::to_string(parsed.month);
      return false;
    }
    parsed.day = static_cast<uint8_t>(day);
  }
  const std::size_t c = layout.element_column;
  int element = 0;
  // The range must be checked before canadian_element is called, since that throws for 173 and
  // above. An element without units, such as 25, passes here and is turned away by the importer.
  if (!read_number_field(line.substr(c, 3), element) || element < 1 || element >= canadian_element_count) {
    error = "unknown element \"" + std::string(line.substr(c, 3)) + "\"";
    return false;
  }
  parsed.element = element;
  const float scale = canadian_element(element).scale;
  parsed.values.resize(layout.values);
  parsed.attributes.resize(layout.values);
  for (std::size_t i = 0; i < layout.values; ++i) {
    // In an hourly line the element is at column 15, so the group for i = 2 starts at 15 + 3 + 14
    // = 32. Within a group, position 0 is the sign, 1 to 5 the digits and 6 the flag.
    const std::string_view group = line.substr(c + 3 + 7 * i, 7);
    int digits = 0;
    const bool has_number = read_number_field(group.substr(1, 5), digits);
    // With a scale of 0.1 the group "-00125 " gives 12.5 here and -12.5 after the sign. Any
    // character other than '-' in the sign position counts as plus.
    float value = static_cast<float>(digits) * scale;
    if (group[0] == '-') value = -value;
    uint8_t attribute = canadian_flag_attribute(group[6]);
    // "-99999" is the archive's stand-in for a missing value, whatever its flag says: a
    // value without digits or with that stand-in is never stored as a measurement.
    const bool stand_in = group[0] == '-' && digits == 99999;
    // The attribute is only ever raised: a flag that already gave 0xBF keeps it and is not brought
    // down to 0x80.
    if ((!has_number || stand_in) && attribute < 0x80) attribute = 0x80;
    parsed.values[i] = value;
    parsed.attributes[i] = attribute;
  }
  return true;
}

Hourly_day_rule hourly_day_rule(int element)
{
  // Answers for elements outside the table before canadian_element could throw.
  if (element <= 0 || element >= canadian_element_count) return Hourly_day_rule::never;
  const Canadian_element& row = canadian_element(element);
  if (row.units_code == QWD_STD_UC_direction_degrees) return Hourly_day_rule::never;
  // Element 76 is picked by number because its units, km/h, would otherwise lead to the mean.
  // Millimetres are recognised by units: element 123 is summed, while 78, in degrees Celsius, is
  // averaged.
  if (element == 76 || row.units_code == QWD_STD_UC_millimeters) return Hourly_day_rule::sum;
  return Hourly_day_rule::mean;
}

Daily_data_record::Daily_data_record(const std::string& i_station, int16_t i_year, int i_element,
                                     uint32_t i_variable_code, uint32_t i_units_code)
    : station(i_station),
      year(i_year),
      element(i_element),
      variable_code(i_variable_code),
      units_code(i_units_code)
{
  const int n = WREN::date_leap_year(year) ? 366 : 365;
  values.assign(n, 0.0f);
  attributes.assign(n, 0x80);
  // One slot for each day of a leap year plus the unused slot 0. is_complete stops at days(), so
  // slot 366 does not hold back a year of 365 days.
  present.assign(367, false);
}

void Daily_data_record::add_month(const Canadian_line& line)
{
  WREN::Date date;
  const int last = WREN::date_days_in_month(line.year, line.month);
  // The line has 31 groups whatever the month; for April the last one is ignored.
  for (int d = 1; d <= last && d <= static_cast<int>(line.values.size()); ++d) {
    date.set(line.year, line.month, static_cast<unsigned>(d));
    // 1 March is day 60 of a common year and goes to values[59] and present[60]; in a leap year it
    // is day 61. A month given twice overwrites the earlier values.
    const int y = date.get_DOY();
    values[y - 1] = line.values[d - 1];
    attributes[y - 1] = line.attributes[d - 1];
    // Present means that a line has given the day, not that its value is good. A day flagged as
    // missing still counts towards a complete year.
    present[y] = true;
  }
}

void Daily_data_record::add_hourly_day(const Canadian_line& line)
{
  WREN::Date date;
  date.set(line.year, line.month, line.day);
  const int y = date.get_DOY();
  double sum = 0;
  int good = 0;
  uint8_t worst = 0;
  for (std::size_t h = 0; h < line.values.size(); ++h) {
    // Hours with an attribute of 0x80 or more are left out of the sum but still count for the
    // worst attribute. With 23 good hours and one of 0x82, the day gets the sum of the 23 and the
    // attribute 0x82.
    if (line.attributes[h] < 0x80) {
      sum += line.values[h];
      ++good;
    }
    if (line.attributes[h] > worst) worst = line.attributes[h];
  }
  float value = static_cast<float>(sum);
  // The mean divides by the good hours and not by 24: 20 good hours adding up to 50 give 2.5. The
  // test for zero avoids a division by zero.
  if (hourly_day_rule(line.element) == Hourly_day_rule::mean)
    value = good ? static_cast<float>(sum / good) : 0.0f;
  // Changes the units of the whole year's record, so they are right by the time the year is
  // written. Twenty-four hours at 10 km/h give 240 km.
  if (line.element == 76) units_code = QWD_STD_UC_km_per_day;  // hourly km/h summed over the day
  // Matters only for a line without any values, since hours that are all bad have already raised
  // the worst attribute to 0x80 or more.
  if (good == 0 && worst < 0x80) worst = 0x80;
  values[y - 1] = value;
  attributes[y - 1] = worst;
  present[y] = true;
}

bool Daily_data_record::is_complete() const
{
  // Days run from 1 here, matching the index of present, while values and attributes start at 0.
  for (int d = 1; d <= days(); ++d)
    if (!present[d]) return false;
  return true;
}

int Daily_data_record::days_present() const
{
  int n = 0;
  for (int d = 1; d <= days(); ++d) n += present[d] ? 1 : 0;
  return n;
}
