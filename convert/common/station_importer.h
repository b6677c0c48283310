#pragma once
// The station importer: a file of NCDC daily station records (one line per station, element
// and month) into one database per station, named after the station number, in the working
// folder, with a location file beside each database whose station the station list knows.
// A database that exists is extended; values it holds with a better quality stay.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "convert/common/ncdc.h"

class Import_reporter;
class Station_database;

// What was stored of one element of a station.
struct Station_element_tally {
  std::size_t values = 0;   // daily values stored
  std::size_t missing = 0;  // of them, marked missing
  int first_year = 9999;
  int last_year = 0;
};

// One station met in the station file.
struct Station_import {
  std::string database_file;  // "250130.QWD"
  // Why the database could not be used or written, as the database library says it less
  // the file's name ("cannot be opened for writing: Permission denied"); empty when it was
  // written.
  std::string database_problem;
  std::string location_file;  // "250130.loc", empty when none was written
  bool location_file_made = false;  // there was no such file before this run
  // What became of the location file that the station list has a line for, when it was not
  // written, with the reason ("no location file, line 5 of sodstn.txt is damaged",
  // "250130.loc: not replaced (cannot replace 250130.loc: Permission denied), the old one
  // stays"); empty otherwise.
  std::string location_problem;
  // Lines of the station not stored because its database could not be used.
  std::size_t lines_not_stored = 0;
  // Daily values that were taken back because writing the database failed.
  std::size_t values_not_stored = 0;
  std::map<std::string, Station_element_tally> elements;  // by element code, what is on file
};

struct Station_import_result {
  // False when the station file could not be opened or holds no header line: nothing was
  // done.
  bool started = false;
  std::size_t lines = 0;     // station lines read (blank lines not counted)
  std::size_t matching = 0;  // of them, lines of the station asked for (all without one)
  std::size_t values_stored = 0;
  std::size_t values_not_stored = 0;  // taken back because a database could not be written
  std::size_t lines_with_errors = 0;
  std::size_t location_files_missing = 0;          // stations of the list whose location file was not written
  // Why the working folder, where the databases and location files go, cannot be written
  // ("Permission denied"); empty when it can.
  std::string folder_problem;
  bool read_failed = false;                        // the station file could not be read to its end
  bool write_failed = false;                       // a station's database could not be used or written
  std::map<std::string, Station_import> stations;  // by station number
  std::map<std::string, std::size_t> elements_not_stored;  // lines by element code
};

class stationwx_import_format_convertor {
 public:
  stationwx_import_format_convertor(const std::string& station_file, Import_reporter& reporter);
  ~stationwx_import_format_convertor();
  stationwx_import_format_convertor(const stationwx_import_format_convertor&) = delete;
  stationwx_import_format_convertor& operator=(const stationwx_import_format_convertor&) = delete;

  // Reads the station list "sodstn.txt" (two header lines, then one station a line). Without
  // it no location files are written; the import itself goes on. A damaged line is reported
  // with the list's name and line number; its station gets no location file.
  void load_NCDC_station_list(const std::string& list_file);

  // The line loop: every line of the station `filter` (every line when it is empty) is stored
  // in its station's database. Every database is finished before it returns.
  Station_import_result convert(const std::string& filter);

 private:
  void report(std::size_t line_number, const std::string& message);
  Station_database& station_database(const std::string& station);
  // Marks the database used last, closing the one used longest ago when too many are open.
  Station_database& use(Station_database& db);
  void store(const NCDC_element_record& record, std::size_t line_number);
  void close(Station_database& db);

  std::string station_file_;
  Import_reporter& reporter_;
  NCDC_columns columns_;
  std::map<std::string, NCDC_location> locations_;
  std::map<std::string, std::string> damaged_locations_;  // station: why it has no location
  std::map<std::string, std::unique_ptr<Station_database>> databases_;
  std::size_t use_counter_ = 0;
  std::string last_progress_;
  // The database of the line stored last, and the station and year of the progress shown last.
  Station_database* last_station_ = nullptr;
  const Station_database* progress_station_ = nullptr;
  int progress_year_ = -1;
  Station_import_result result_;
};
