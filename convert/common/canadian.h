#pragma once
// Canadian climate archive lines. Four kinds are told apart by their length alone (after a
// trailing CR is removed): monthly values (98 characters), daily values of one month (233),
// hourly values of one day (186) and quarter-hourly values of one day (691). Each value is a
// group of 7 characters: a sign, 5 digits and a flag.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int canadian_element_count = 173;  // elements 0 to 172

struct Canadian_element {
  uint16_t element = 0;
  uint32_t variable_code = 0;
  uint32_t units_code = 0;
  float scale = 0;
  const char* description = "";
  // The empty rows of the table (25, 57, 162 to 168) have neither units nor a scale: their
  // numbers would all read as a good 0.
  bool has_units() const { return units_code != 0 || scale != 0; }
};
// The row of an element 0-172.
const Canadian_element& canadian_element(int element);

// Quality attribute of a flag character (0 for characters not in the table).
uint8_t canadian_flag_attribute(char flag);

enum class Canadian_line_kind { other, monthly, daily_by_month, hourly, quarter_hourly };
Canadian_line_kind canadian_line_kind(std::size_t length);

// Record type, time-step units code and value count of the records a kind of line makes.
struct Canadian_kind_layout {
  std::size_t length;
  std::size_t values;
  std::size_t element_column;
  uint16_t record_type;
  uint32_t time_step_units_code;
};
const Canadian_kind_layout& canadian_kind_layout(Canadian_line_kind kind);

// One parsed line.
struct Canadian_line {
  Canadian_line_kind kind = Canadian_line_kind::other;
  std::string station;  // 7 characters as written
  int16_t year = 0;
  uint8_t month = 0;  // daily, hourly and quarter-hourly lines
  uint8_t day = 0;    // hourly and quarter-hourly lines
  int element = 0;
  std::vector<float> values;
  std::vector<uint8_t> attributes;
};

// Parses a line of one of the four kinds. False, with `error` saying why, when the year, month,
// day or element cannot be used (the element must be 1 to 172). A value group without digits
// gets the missing attribute 0x80 unless its flag says worse.
bool parse_canadian_line(std::string_view line, Canadian_line& parsed, std::string& error);

// How the hourly values of one day become that day's value in a year of daily values.
enum class Hourly_day_rule {
  never,  // direction elements: a day of directions has no meaningful single value
  sum,    // amounts (precipitation depths) and wind speed (the day's wind run, km/day)
  mean,   // state variables (temperatures, pressures, humidity ...): mean of the good hours
};
Hourly_day_rule hourly_day_rule(int element);

// One year of daily values of a station and element, filled month by month or day by day.
struct Daily_data_record {
  std::string station;
  int16_t year = 0;
  int element = 0;
  uint32_t variable_code = 0;
  uint32_t units_code = 0;
  std::vector<float> values;        // 365 or 366
  std::vector<uint8_t> attributes;  // per day; 0x80 until the day is given
  std::vector<bool> present;        // index = day of year; 0 is not a day

  Daily_data_record(const std::string& station, int16_t year, int element, uint32_t variable_code,
                    uint32_t units_code);
  int days() const { return static_cast<int>(values.size()); }
  // A daily-by-month line: each day of the month (the line's later groups ignored).
  void add_month(const Canadian_line& line);
  // An hourly line: the day's value by hourly_day_rule; the attribute is the largest of the
  // 24 hours'. With no good hour the day is missing, never a good 0.
  void add_hourly_day(const Canadian_line& line);
  bool is_complete() const;
  int days_present() const;
};
