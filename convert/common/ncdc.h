#pragma once
// NCDC daily station records: the station list "sodstn.txt" (one fixed-width line per station)
// and the station file (one line per station, element and month, 31 day groups), with the
// element, units and flag tables that turn a line into daily values and quality attributes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Element codes of the station file; the value is the row index, the label the code.
inline constexpr int ncdc_element_count = 57;
extern const char* const ncdc_element_labels[ncdc_element_count + 1];  // ends with a null entry

// The elements that are stored, each a year of daily values under a standard variable code.
struct NCDC_imported_element {
  int element;
  const char* description;
  uint32_t variable_code;
  uint32_t preferred_units_code;
};
extern const std::array<NCDC_imported_element, 6> ncdc_imported_elements;
const NCDC_imported_element* find_imported_element(int element);

// The two-character units column: the multiplier applied to the column's integer and the
// database units code of the product.
struct NCDC_units {
  const char* code;
  float multiplier;
  uint32_t units_code;
};
const NCDC_units* find_ncdc_units(std::string_view code);

// Quality attribute of a second-flag character; false when the table does not have it.
bool ncdc_flag_quality(char flag, uint8_t& attribute);

// Signed DDMM (degrees × 100 + minutes, the sign on the whole number) to decimal degrees.
double DDMM_to_degrees(int16_t ddmm);
// "97°30'W": whole degrees and minutes without sign, then `negative_letter` for a negative
// number and `positive_letter` otherwise.
std::string DDMM_text(int16_t ddmm, char negative_letter, char positive_letter);

// Station list "sodstn.txt" elevations are in feet; locations keep metres.
inline constexpr double NCDC_feet_to_metres = 0.3048;

// One line of the station list.
struct NCDC_location {
  std::string station;      // 6 characters
  std::string second_code;  // 6, not used
  std::string name;         // 30
  std::string country;      // 32
  std::string state;        // 3
  std::string county;       // 26
  uint8_t number = 0;       // not used
  int16_t latitude_DDMM = 0;
  int16_t longitude_DDMM = 0;
  float elevation_column = 0;  // feet, as the list gives it

  // Reads one fixed-width line; trailing blanks leave the texts. False, with `error` (when
  // given) saying why, for a damaged line: bytes that are not text, no station number, a
  // line that ends before its elevation, or a latitude, longitude or elevation that is not
  // a number in range. The fields read so far are kept (the station number, for a report).
  bool read(std::string_view line, std::string* error = nullptr);
  const std::string& get_key() const { return station; }
  double get_latitude() const { return DDMM_to_degrees(latitude_DDMM); }
  double get_longitude() const { return DDMM_to_degrees(longitude_DDMM); }
  double get_elevation() const { return elevation_column * NCDC_feet_to_metres; }
  // "123456 (name, country, state, county, 45°30'N, 97°30'W, 512.06m)"
  std::string label() const;
  // The location file (".loc") that the importer writes beside the station's database.
  std::string location_file_text() const;
};

// Column layout of a station file, decided by its header line.
struct NCDC_columns {
  bool has_station_column = true;
  bool has_flag_columns = true;
};
NCDC_columns detect_columns(std::string_view header_line);

// One line of the station file, parsed.
struct NCDC_element_record {
  std::string station;       // the six-character column without surrounding blanks
  std::string element_code;  // the four-character column as written
  int element = 0;           // row of ncdc_element_labels, 0 ("NONE") when unknown
  std::string units_column;  // the two-character column as written
  bool units_known = false;  // the units column is in the units table
  uint32_t units_code = 0;
  float multiplier = 1.0f;
  int16_t year = 0;
  uint8_t month = 0;
  std::array<float, 31> value{};
  std::array<char, 31> first_flag{};
  std::array<char, 31> second_flag{};
  std::array<uint8_t, 31> quality{};
  // Day groups whose value field the line holds whole; the days after them are missing.
  std::size_t days_read = 0;
};

// Parses one station-file line. False, with `error` saying why, when the line cannot give
// values: a year without digits or outside 1-9999, or a month outside 1-12. Day fields without
// digits, cut by the line's end, or holding the archive's missing value -99999 get the missing
// attribute 0x80.
bool parse_element_record(std::string_view line, const NCDC_columns& columns, NCDC_element_record& record,
                          std::string& error);

// True when the station number can name a database file: letters, digits, "-" and "_" only.
bool station_number_names_file(std::string_view station);
