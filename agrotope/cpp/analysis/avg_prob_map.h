#pragma once
// Probability and average maps of a GIS cooperator project, and the coverage's polygon
// attribute table they are keyed to.
//
// A map is a dBase III table with one record per polygon: the polygon ID, then for each
// mapped output variable the statistics the project asks for (mean, coefficient of
// variation, values at ten exceedance probabilities, sum) over the years or harvests of
// that polygon's result spreadsheet. A GIS joins it to the coverage by polygon ID.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wren/file_sys/file_name.h"
#include "wren/format/dbase.h"
#include "wren/statistics.h"

// The equivalence table of a run, by record number of the attribute table (from 1): -2 the
// polygon was not simulated, -1 it was simulated on its own, 0 or more the ID of the
// polygon whose results it shares. It grows on demand, so a coverage or a watershed of any
// size fits.
class Polygon_equivalences {
 public:
  static constexpr std::int32_t not_simulated = -2;
  static constexpr std::int32_t simulated = -1;

  std::int32_t get(std::int32_t record) const
  {
    return record >= 1 && static_cast<std::size_t>(record) < entries.size() ? entries[record] : not_simulated;
  }
  // Records below 1 are refused.
  bool set(std::int32_t record, std::int32_t value);
  void clear() { entries.clear(); }
  // The highest record number that has an entry (0 when none).
  std::int32_t highest_record() const
  {
    return entries.empty() ? 0 : static_cast<std::int32_t>(entries.size() - 1);
  }

 private:
  std::vector<std::int32_t> entries;  // index 0 unused
};

// The largest polygon ID a coverage may use (IDs are map keys, gauge cells and weather file
// prefixes).
inline constexpr std::int32_t highest_polygon_ID = 32767;

class polygon_attribute_table : public WREN::dBase_file {
 public:
  // The coverage file read (never written) with the project's attribute names; `equivalences`
  // (not owned) may be null.
  polygon_attribute_table(const WREN::File_name& coverage, const std::string& polygon_ID_field,
                          const std::string& soil_field, const std::string& steepness_field,
                          const std::string& init_PAW_field, const std::string& init_NO3_field,
                          const std::string& weather_field, const std::string& rotation_field,
                          const Polygon_equivalences* equivalences = nullptr);

  // The number of records of the table (0 when it cannot be read).
  std::int32_t record_count();

  float get_record_area() const { return get_float_32("AREA"); }
  std::string get_record_soil_code() const
  {
    std::string s;
    return trimmed(get_string(soil_field, s));
  }
  std::string get_record_weather_code() const
  {
    std::string s;
    return trimmed(get_string(weather_field, s));
  }
  std::string get_record_rotation_code() const
  {
    std::string s;
    return trimmed(get_string(rotation_field, s));
  }
  float get_record_steepness() const { return get_float_32(steepness_field); }
  float get_record_init_PAW() const { return get_float_32(init_PAW_field); }
  float get_record_init_NO3() const { return get_float_32(init_NO3_field); }

  // The polygon ID of the current record: the ID attribute read as numeric text whatever the
  // field's type, or X x 100 + Y when the fields "X" and "Y" are both there and not 0. False,
  // with `problem` saying why, when there is no such number from 0 to highest_polygon_ID.
  bool get_record_polygon_ID(std::int32_t& ID, std::string& problem) const;

  // A copy of the template's soil file name whose name (not folder or extension) is the
  // current record's soil code.
  WREN::File_name get_record_soil_filename(const WREN::File_name& template_soil_file_name) const;

  // Over every record: the area of the polygons with an area above 0 that were simulated or
  // share results (all when there is no equivalence table). Moves the current record.
  float get_total_polygon_area();
  std::int32_t get_total_polygon_run_count();
  void tally();

  const std::string& get_polygon_ID_field() const { return polygon_ID_field; }

 private:
  static std::string trimmed(const std::string& text);
  std::string polygon_ID_field;
  std::string soil_field;
  std::string steepness_field;
  std::string init_PAW_field;
  std::string init_NO3_field;
  std::string weather_field;
  std::string rotation_field;
  const Polygon_equivalences* polygon_equivalences;
  bool tallied = false;
  std::int32_t total_polygon_run_count = 0;
  float total_polygon_area = 0;
};

// The statistics a tally option word selects, by bit (0 to 12), with their field prefixes.
inline constexpr int tally_statistic_count = 13;
extern const char* const tally_statistic_prefix[tally_statistic_count];
// Bit 13: separate the harvest map by crop (kept in the project file; maps are not split).
inline constexpr std::uint16_t tally_separate_by_crop = 0x2000;

// One mapped output variable.
class tally_variable {
 public:
  // The fields of the set bits (0 to 12) are named prefix + short name.
  tally_variable(const std::string& short_name, std::int16_t column, std::uint16_t options);

  void clear();
  void do_statistics();

  WREN::Statistical_data_set data;
  std::uint16_t tally_options;
  std::int16_t spreadsheet_column;  // 1-based
  std::string short_name;
  // The name each present field was given, and its value after do_statistics.
  std::string field_name[tally_statistic_count];
  double value[tally_statistic_count] = {};
  bool present(int bit) const { return (tally_options >> bit) & 1u; }
};

// A new map written as a dBase III table. Numbers go into fields 9 wide with 2 decimals
// (the ID field 5 wide, no decimals), with fewer decimals when not all fit; a number whose
// whole part does not fit, or that is no number, is written as asterisks, as dBase does,
// and counted. The new table takes the place of whatever stands at its name when it is
// closed: a link there is replaced, never written through.
class avg_prob_map_tallier {
 public:
  static constexpr std::uint8_t field_width = 9;
  static constexpr std::uint8_t field_decimals = 2;
  static constexpr std::uint8_t ID_field_width = 5;

  avg_prob_map_tallier(const WREN::File_name& dbf_filename, const std::string& polygon_ID_field_name,
                       std::int16_t record_skip);
  ~avg_prob_map_tallier();
  avg_prob_map_tallier(const avg_prob_map_tallier&) = delete;
  avg_prob_map_tallier& operator=(const avg_prob_map_tallier&) = delete;

  // Adds the variable's fields; nothing for an option word of 0. Field names that would
  // repeat one already in the table end in a digit instead.
  void add_variable_option_set(const std::string& short_name, std::int16_t column,
                               std::uint16_t tally_options);
  // Adds one record for a polygon from its result spreadsheet: the data rows (from row 11 +
  // record_skip) of each variable's column. False, adding no record, when the spreadsheet
  // cannot be read; `problem` then says why.
  bool tally_spreadsheet_file(const std::string& spreadsheet, std::int32_t polygon_ID,
                              std::string* problem = nullptr);
  // Appends a copy of every record of one polygon with the ID of another.
  void duplicate_polygon_record(std::int32_t polygon_to_duplicate, std::int32_t as_polygon);
  // Completes the table; false with `problem` when it could not be written. `notice` (when
  // given) gets what the user should know of the table put in place (dBase_file::notice()).
  bool close(std::string* problem = nullptr, std::string* notice = nullptr);

  // Numbers written as asterisks so far, and the first of them described, with the ID of its
  // record named as that of a `record_kind` ("cell 12"); empty when there is none.
  std::int32_t overflow_count() const { return overflows; }
  std::string first_overflow(const char* record_kind = "polygon") const;
  std::int32_t get_record_count() const { return record_count; }
  const std::vector<std::unique_ptr<tally_variable>>& variables() const { return tally_variables; }
  const WREN::File_name& file_name() const { return filename; }

 private:
  bool set_number(const std::string& field, double value, std::int32_t polygon_ID);
  std::string unique_field_name(const std::string& wanted);

  WREN::File_name filename;
  std::unique_ptr<WREN::dBase_file> table;
  std::string polygon_ID_field;
  std::int16_t record_skip;
  std::vector<std::unique_ptr<tally_variable>> tally_variables;
  std::vector<std::string> used_names;
  std::int32_t record_count = 0;
  std::vector<std::int32_t> record_polygon;  // by record number (index 0 unused)
  std::int32_t overflows = 0;
  struct Overflow {
    std::string field;
    std::int32_t polygon_ID = 0;
    double value = 0;
  } first_overflow_record;
  bool fields_defined = false;
};
