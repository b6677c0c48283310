// stationwx_import operation database station-file [station]
//
// Turns a file of NCDC daily station records (one line per station, element and month) into
// one database per station, named after the station number, in the working folder, and writes
// a location file beside each database whose station the suite's station list knows.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "agrotope/cpp/suite_paths.h"
#include "convert/common/command_line.h"
#include "convert/common/line_reader.h"
#include "convert/common/ncdc.h"
#include "agrotope/cpp/suite_paths.h"
#include "wren/file_sys/smart_file_name.h"
#include "wren/struct/aliased_list.h"
#include "platform/os/replace_file.h"
#include "qwd/codes.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

namespace {

const Converter_program program_info{
    "stationwx_import", "operation database station-file [station]",
    "Imports NCDC daily station records (one line per station, element and month) into one\n"
    "database per station, \"<station>.QWD\" in the working folder, and writes \"<station>.loc\"\n"
    "beside it for every station of the suite's station list (Database/Weather/NCDC/sodstn.txt\n"
    "in the suite folder; AGROTOPE_HOME names another suite folder).\n"
    "  operation  read and not used (\"import\")\n"
    "  database   read and not used: every station gets its own database\n"
    "  station    only the lines of this station number\n"
    "Stored elements: TMAX, TMIN, TOBS (degrees C), PRCP, SNOW, SNWD (mm). An existing\n"
    "database is extended; values it holds with a better quality stay.\n"
    "Exit status: 0 when values were stored and every station's database was written, 1 when\n"
    "not, 2 for a wrong command line.\n",
    3};

// A station's databases stay open only while they are being written to; lines of many
// stations, in any order, import without holding a file per station.
constexpr std::size_t most_open_databases = 16;

struct Element_tally {
  std::size_t values = 0;
  std::size_t missing = 0;
  int first_year = 9999;
  int last_year = 0;
};

class Station_database {
 public:
  explicit Station_database(const std::string& station) : station_(station)
  {
    file_ = (station.empty() ? std::string("noname") : station) + ".QWD";
  }
  const std::string& station() const { return station_; }
  const std::string& file() const { return file_; }

  // The station's database, opened (an existing file is extended) or created; null when it
  // cannot be used, with `error` saying why. A database that could not be used once is not
  // tried again: a damaged or locked file stays as it is and is reported once.
  QWD_indexed_database* open(std::string& error)
  {
    if (unusable) return nullptr;
    if (!database_) {
      database_ = std::make_unique<QWD_indexed_database>(QWD_filename(file_, "Database"), false);
      if (!database_->initialize() || !database_->writes_allowed()) {
        // The library's problem names the file.
        error = database_->get_problem().empty() ? file_ + ": cannot be written" : database_->get_problem();
        database_.reset();
        unusable = true;
        return nullptr;
      }
    }
    return database_.get();
  }
  bool is_open() const { return database_ != nullptr; }
  // Finishes the database: every modified record is written. False when a write failed.
  bool close(std::string& error)
  {
    if (!database_) return true;
    const bool written = database_->finish();
    if (!written)
      error = database_->get_problem().empty() ? file_ + ": cannot be written" : database_->get_problem();
    database_.reset();
    return written;
  }

  std::size_t last_use = 0;
  bool unusable = false;
  std::size_t lines_not_stored = 0;
  std::map<std::string, Element_tally> tallies;
  std::string location_file;

 private:
  std::string station_;
  std::string file_;
  std::unique_ptr<QWD_indexed_database> database_;
};

class stationwx_import_format_convertor {
 public:
  explicit stationwx_import_format_convertor(const std::string& station_file) : station_file_(station_file) {}

  void load_NCDC_station_list(const std::string& list_file)
  {
    Line_reader list(list_file);
    if (!list.is_open()) {
      std::cerr << "stationwx_import: no station list (" << list.error()
                << "): no location files are written\n";
      return;
    }
    std::string line;
    list.next(line);
    list.next(line);
    while (list.next(line)) {
      if (line.empty()) continue;
      NCDC_location location;
      location.read(line);
      if (!location.station.empty()) locations_.emplace(location.station, location);
    }
  }

  // The line loop; the exit status.
  int convert(const std::string& filter)
  {
    Line_reader in(station_file_);
    if (!in.is_open()) {
      std::cerr << "stationwx_import: " << in.error() << '\n';
      return 1;
    }
    std::string line;
    if (!in.next(line)) {
      std::cerr << "stationwx_import: " << station_file_ << ": empty file, no header line\n";
      return 1;
    }
    columns_ = detect_columns(line);
    in.next(line);  // the ruler under the header
    std::size_t lines = 0, matching = 0;
    while (in.next(line)) {
      if (line.empty()) continue;
      ++lines;
      NCDC_element_record record;
      std::string error;
      if (!parse_element_record(line, columns_, record, error)) {
        report(in.line_number(), error + "; line skipped");
        continue;
      }
      if (!filter.empty() && filter != record.station) continue;
      ++matching;
      if (!station_number_names_file(record.station)) {
        report(in.line_number(),
               "station number \"" + record.station + "\" cannot name a database; line skipped");
        continue;
      }
      const int days = WREN::date_days_in_month(record.year, record.month);
      if (record.days_read < static_cast<std::size_t>(days))
        report(in.line_number(), "the line ends inside day " + std::to_string(record.days_read + 1) + " of " +
                                     std::to_string(days) + "; its days from there on are stored missing");
      store(record, in.line_number());
    }
    if (in.failed()) {
      std::cerr << "stationwx_import: " << in.error() << '\n';
      read_failed_ = true;
    }
    finish();
    return summary(lines, matching, filter);
  }

 private:
  void report(std::size_t line_number, const std::string& message)
  {
    end_progress();
    std::cerr << input_error(station_file_, line_number, message) << '\n';
    ++errors_;
  }

  void end_progress()
  {
    if (progress_shown_) std::cout << '\n' << std::flush;
    progress_shown_ = false;
  }

  Station_database& station_database(const std::string& station)
  {
    auto found = databases_.find(station);
    if (found == databases_.end()) {
      found = databases_.emplace(station, std::make_unique<Station_database>(station)).first;
      Station_database& db = *found->second;
      const auto location = locations_.find(station);
      if (location != locations_.end()) {
        const std::string loc_file = (station.empty() ? std::string("noname") : station) + ".loc";
        std::string error;
        if (platform::replace_file_contents(loc_file, location->second.location_file_text(), &error))
          db.location_file = loc_file;
        else
          std::cerr << "stationwx_import: " << error << '\n';
      }
    }
    Station_database& db = *found->second;
    db.last_use = ++use_counter_;
    if (!db.is_open()) {
      std::size_t open = 0;
      Station_database* oldest = nullptr;
      for (auto& [key, other] : databases_)
        if (other->is_open()) {
          ++open;
          if (!oldest || other->last_use < oldest->last_use) oldest = other.get();
        }
      if (open >= most_open_databases && oldest) close(*oldest);
    }
    return db;
  }

  void store(const NCDC_element_record& record, std::size_t line_number)
  {
    Station_database& db = station_database(record.station);
    std::cout << '\r' << record.year << ' ' << static_cast<int>(record.month) << ' ' << record.element_code;
    progress_shown_ = true;
    // The station's database is made with its first line, whatever that line's element, so
    // that every station the summary lists has its database.
    std::string error;
    QWD_indexed_database* database = db.open(error);
    if (!database) {
      if (db.lines_not_stored++ == 0) {
        report(line_number, error + "; the station's lines are not stored");
        write_failed_ = true;
      }
      return;
    }
    const NCDC_imported_element* imported = find_imported_element(record.element);
    if (!imported) {
      if (record.element == 0)
        report(line_number, "unknown element \"" + record.element_code + "\"; line skipped");
      else
        ++not_stored_[record.element_code];
      return;
    }
    if (!record.units_known) {
      report(line_number, "unknown units \"" + record.units_column + "\" of " + record.element_code +
                              "; line's values not stored");
      return;
    }
    QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, imported->variable_code,
                                           imported->preferred_units_code, QWD_step_day, 0, 366);
    Element_tally& tally = db.tallies[record.element_code];
    const int days = WREN::date_days_in_month(record.year, record.month);
    WREN::Date date;
    for (int d = 1; d <= days; ++d) {
      date.set(record.year, record.month, static_cast<unsigned>(d));
      QWD_time_query query(QWD_date_time(date.date_num), QWD_time_query::at);
      uint32_t units = record.units_code;
      uint8_t attribute = record.quality[d - 1];
      bool created = false;
      QWD_set_status status = QWD_set_status::stored;
      database->set(record.value[d - 1], query, units, attribute, layout, created, false, &status);
      if (status == QWD_set_status::units_not_converted) {
        report(line_number, std::string("cannot convert ") + record.element_code + " from units \"" +
                                record.units_column + "\"; line's values not stored");
        return;
      }
      ++tally.values;
      if (record.quality[d - 1] >= 0x80) ++tally.missing;
      tally.first_year = std::min<int>(tally.first_year, record.year);
      tally.last_year = std::max<int>(tally.last_year, record.year);
      ++values_stored_;
    }
  }

  void close(Station_database& db)
  {
    std::string error;
    if (!db.close(error)) {
      end_progress();
      std::cerr << "stationwx_import: " << error << '\n';
      write_failed_ = true;
    }
  }

  void finish()
  {
    for (auto& [key, db] : databases_) close(*db);
    end_progress();
  }

  int summary(std::size_t lines, std::size_t matching, const std::string& filter)
  {
    const std::string folder = std::filesystem::current_path().string();
    std::cout << "Imported " << values_stored_ << " daily values of " << databases_.size() << " station"
              << (databases_.size() == 1 ? "" : "s") << " from " << station_file_ << " into " << folder
              << '\n';
    for (const auto& [key, db] : databases_) {
      std::cout << "  " << db->file();
      if (!db->location_file.empty()) std::cout << " and " << db->location_file;
      if (db->lines_not_stored)
        std::cout << ": not written, " << db->lines_not_stored
                  << (db->lines_not_stored == 1 ? " line" : " lines") << " not stored";
      std::cout << '\n';
      for (const auto& [element, tally] : db->tallies)
        std::cout << "    " << element << ": " << tally.values << " days of "
                  << years_text(tally.first_year, tally.last_year) << " (" << tally.missing << " missing)\n";
    }
    if (!not_stored_.empty()) {
      std::cout << "  Elements not stored:";
      for (const auto& [element, count] : not_stored_)
        std::cout << ' ' << element << " (" << count << (count == 1 ? " line)" : " lines)");
      std::cout << '\n';
    }
    if (errors_)
      std::cerr << "stationwx_import: " << errors_ << (errors_ == 1 ? " line" : " lines")
                << " with errors (see above)\n";
    if (!filter.empty() && matching == 0)
      std::cerr << "stationwx_import: no line of station \"" << filter << "\" in " << station_file_ << '\n';
    else if (lines == 0)
      std::cerr << "stationwx_import: " << station_file_ << ": no station lines\n";
    return values_stored_ > 0 && !read_failed_ && !write_failed_ ? 0 : 1;
  }

  std::string station_file_;
  NCDC_columns columns_;
  std::map<std::string, NCDC_location> locations_;
  std::map<std::string, std::unique_ptr<Station_database>> databases_;
  std::map<std::string, std::size_t> not_stored_;
  std::size_t use_counter_ = 0;
  std::size_t values_stored_ = 0;
  std::size_t errors_ = 0;
  bool progress_shown_ = false;
  bool read_failed_ = false;
  bool write_failed_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
  const Command_words command = read_command_line(argc, argv, program_info);
  if (command.exit_code) return *command.exit_code;
  const std::string& station_file = command.words[2];
  const std::string filter = command.words.size() > 3 ? command.words[3] : std::string();

  const std::string suite = AG_suite_paths::find_suite_folder("QWD/convert");
  const AG_suite_paths layout(WREN::Directory_name(suite + "/QWD"));
  const Simulation_paths paths(layout);

  stationwx_import_format_convertor importer(station_file);
  importer.load_NCDC_station_list(paths.NCDC_sodstn_txt);
  return importer.convert(filter);
}
