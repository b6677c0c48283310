#pragma once
// The RZWQM exporter: the daily weather of one database, for a range of years, written as the
// model's daily meteorology file ("<name>.met") and break-point rainfall file ("<name>.brk")
// beside the database. The database is only read. Both files are put together in memory
// first: nothing replaces the user's files unless there is something to write, and each is
// replaced as a whole.
#include <cstddef>
#include <string>

class Import_reporter;

// Days of one daily element that the database does not hold; they are written as the
// database returns a missing value.
struct RZWQM_element_tally {
  const char* name;  // "Tmin", "wind run" ...
  std::size_t missing = 0;
};

struct RZWQM_export_result {
  bool written = false;       // both files were written
  std::string database_file;  // the database's path as found; empty before the name was resolved
  std::string met_file;       // the files written (empty when not)
  std::string brk_file;
  // The years that hold data within those asked for; the first is after the last when none
  // does.
  int first_year = 0;
  int last_year = -1;
  std::size_t days = 0;            // record lines of the meteorology file
  std::size_t days_with_data = 0;  // of them, days with at least one value
  std::size_t storms = 0;          // break-point events
  RZWQM_element_tally elements[6] = {{"Tmin"},
                                     {"Tmax"},
                                     {"wind run"},
                                     {"solar radiation"},
                                     {"max. relative humidity"},
                                     {"min. relative humidity"}};
};

// Exports the database `database` (its extension becomes ".QWD") for the years from
// `first_year` to `last_year` (0 and 9999 take every year; the caller has checked them). A
// name that is not a database, a database without a location record or without a day of
// data in those years, and files that cannot be written are reported through `reporter`,
// as are the days each element misses once both files are written.
RZWQM_export_result export_rzwqm(const std::string& database, int first_year, int last_year,
                                 Import_reporter& reporter);
