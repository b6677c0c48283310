#pragma once
// The Canadian climate importer: archive lines of four kinds into one database. Monthly and
// quarter-hourly lines become records at once; daily and hourly lines are gathered into a
// year of daily values per station, year and element, written when the year is complete
// (years still incomplete at the end of the input are written with their absent days
// marked missing). A missing database is created, an existing one is appended to.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "convert/common/canadian.h"

class Import_reporter;
class QWD_data_record;
class QWD_indexed_database;

// What was written of one element.
struct Archive_element_tally {
  std::size_t records = 0;
  int first_year = 9999;
  int last_year = 0;
};

struct Canadian_import_result {
  bool started = false;       // false when the input could not be opened: nothing was done
  std::string database_file;  // the database's path as found or created ("x.QWD")
  std::size_t lines_read = 0;
  std::size_t records_written = 0;
  // Records that did not reach the database: it could not be used, or writing it failed
  // (it is then as it was before the run).
  std::size_t records_not_stored = 0;
  std::size_t incomplete_years = 0;  // years written with absent days marked missing
  std::size_t lines_with_errors = 0;
  bool read_failed = false;                       // the input could not be read to its end
  bool write_failed = false;                      // the database could not be used or written
  std::map<int, Archive_element_tally> elements;  // by element number
  std::map<int, Archive_element_tally> elements_not_stored;
  std::map<int, std::size_t> hourly_lines_not_stored;  // by element number
  // Lines of elements whose row has no units, by element number: none of them is stored.
  std::map<int, std::size_t> lines_without_units;
};

class Borealwx_import_format_convertor {
 public:
  // `database` takes the extension ".QWD" in place of any other.
  Borealwx_import_format_convertor(const std::string& database, const std::string& input,
                                   Import_reporter& reporter);
  ~Borealwx_import_format_convertor();
  Borealwx_import_format_convertor(const Borealwx_import_format_convertor&) = delete;
  Borealwx_import_format_convertor& operator=(const Borealwx_import_format_convertor&) = delete;

  // The line loop; the database is finished before it returns.
  Canadian_import_result convert();

 private:
  using Pending_key = std::tuple<std::string, int16_t, int>;

  void report(std::size_t line_number, const std::string& message);
  QWD_indexed_database* database();
  void append(QWD_data_record* record, int element, int year);
  void handle(const std::string& line, std::size_t line_number);
  void skip_without_units(int element, std::size_t line_number);
  Daily_data_record& pending(const Canadian_line& line, const Canadian_element& element,
                             std::size_t line_number);
  void append_year(const Daily_data_record& year);
  void write_year(const Canadian_line& line);
  void write_incomplete_years();

  std::string database_name_;
  std::string input_;
  Import_reporter& reporter_;
  std::map<Pending_key, std::unique_ptr<Daily_data_record>> pending_;
  std::set<Pending_key> written_;
  std::unique_ptr<QWD_indexed_database> database_;
  bool unusable_ = false;
  Canadian_import_result result_;
  std::string last_progress_;
};
