#pragma once
// Builders of the converters' input lines for tests and benchmarks: NCDC station-file lines
// and station-list lines, and Canadian archive lines, laid out column by column.
#include <cstdio>
#include <string>
#include <vector>

namespace input_lines {

struct Ncdc_day {
  int value = 0;
  char first_flag = ' ';
  char second_flag = ' ';
  bool blank = false;  // no number in the value field
};

inline void put(std::string& line, std::size_t pos, const std::string& text)
{
  if (line.size() < pos + text.size()) line.resize(pos + text.size(), ' ');
  line.replace(pos, text.size(), text);
}

inline std::string fixed(int value, int width)
{
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*d", width, value);
  return buffer;
}

// The header line: it names "STATION" when the lines have the station-name column and holds
// " F " when the day groups carry flags.
inline std::string ncdc_header(bool station_column, bool flag_columns)
{
  std::string h = "DSET COOPID WBNID";
  if (station_column) h += " STATION NAME                  ";
  h += " CD ELEM UN YEAR MO DAHR VALUE";
  if (flag_columns) h += " F F";
  h += " ...";
  return h;
}

inline std::string ncdc_ruler()
{
  return std::string(40, '-');
}

// A station file: the header and its ruler, then the lines.
inline std::string station_file(const std::vector<std::string>& lines, bool station_column = true,
                                bool flags = true, const char* line_end = "\n")
{
  std::string text = ncdc_header(station_column, flags) + line_end + ncdc_ruler() + line_end;
  for (const std::string& line : lines) text += line + line_end;
  return text;
}

// `count` days of values first, first + 1, ..., with no first flag.
inline std::vector<Ncdc_day> days_of(int first, int count, char second_flag = '0')
{
  std::vector<Ncdc_day> days;
  for (int d = 0; d < count; ++d) days.push_back({first + d, ' ', second_flag});
  return days;
}

inline std::string ncdc_line(bool station_column, bool flag_columns, const std::string& station,
                             const std::string& element, const std::string& units, int year, int month,
                             const std::vector<Ncdc_day>& days)
{
  std::string line;
  put(line, 0, "3200");
  put(line, 5, station);
  put(line, 12, "99999");
  const std::size_t b = station_column ? 49 : 18;
  if (station_column) put(line, 18, "SAMPLE STATION");
  put(line, b, "01");
  put(line, b + 3, element);
  put(line, b + 8, units);
  put(line, b + 11, fixed(year, 4));
  put(line, b + 15, fixed(month, 2));
  const std::size_t group = flag_columns ? 16 : 12;
  for (std::size_t d = 0; d < 31; ++d) {
    const std::size_t p = b + 18 + d * group;
    const Ncdc_day day = d < days.size() ? days[d] : Ncdc_day{-99999, 'M', ' ', false};
    put(line, p, fixed(static_cast<int>(d + 1), 2));
    put(line, p + 2, "00");
    put(line, p + 5, day.blank ? std::string(6, ' ') : fixed(day.value, 6));
    if (flag_columns) {
      put(line, p + 12, std::string(1, day.first_flag));
      put(line, p + 14, std::string(1, day.second_flag));
    }
  }
  return line;
}

// One line of the station list "sodstn.txt".
inline std::string ncdc_station(const std::string& station, const std::string& name,
                                const std::string& country, const std::string& state,
                                const std::string& county, int latitude_DDMM, int longitude_DDMM,
                                const std::string& elevation_feet)
{
  std::string line;
  put(line, 0, station);
  put(line, 7, "ZZZZZZ");
  put(line, 13, name);
  put(line, 43, country);
  put(line, 75, state);
  put(line, 78, county);
  put(line, 104, "  7");
  put(line, 107, fixed(latitude_DDMM, 7));
  put(line, 114, fixed(longitude_DDMM, 7));
  put(line, 121, elevation_feet);
  return line;
}

// A Canadian archive line. `month` and `day` are written when the kind has them; values are
// (number, flag) with a negative number written with the "-" sign.
struct Canadian_value {
  int number = 0;
  char flag = ' ';
};
enum class Kind { monthly, daily, hourly, quarter_hourly };

inline std::string canadian(Kind kind, const std::string& station, int year, int month, int day, int element,
                            const std::vector<Canadian_value>& values)
{
  std::string line = station.substr(0, 7);
  line.resize(7, ' ');
  line += fixed(year, 4);
  std::size_t count = 12;
  if (kind != Kind::monthly) {
    char mm[8];
    std::snprintf(mm, sizeof mm, "%02d", month);
    line += mm;
  }
  if (kind == Kind::hourly || kind == Kind::quarter_hourly) {
    char dd[8];
    std::snprintf(dd, sizeof dd, "%02d", day);
    line += dd;
  }
  if (kind == Kind::daily) count = 31;
  if (kind == Kind::hourly) count = 24;
  if (kind == Kind::quarter_hourly) count = 96;
  char el[8];
  std::snprintf(el, sizeof el, "%03d", element);
  line += el;
  for (std::size_t i = 0; i < count; ++i) {
    const Canadian_value v = i < values.size() ? values[i] : Canadian_value{-99999, 'M'};
    char group[16];
    std::snprintf(group, sizeof group, "%c%05d%c", v.number < 0 ? '-' : ' ',
                  v.number < 0 ? -v.number : v.number, v.flag);
    line += group;
  }
  if (kind == Kind::quarter_hourly) line += ' ';
  return line;
}

}  // namespace input_lines
