#include "convert/common/station_importer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "convert/common/import_reporter.h"
#include "convert/common/line_reader.h"
#include "platform/os/regular_file.h"
#include "platform/os/replace_file.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

namespace {

// A station's databases stay open only while they are being written to; lines of many
// stations, in any order, import without holding a file per station.
constexpr std::size_t most_open_databases = 16;

std::string station_file_name(const std::string& station, const char* extension)
{
  return (station.empty() ? std::string("noname") : station) + extension;
}

// A problem of the database library, which starts with the file's name, as the summary
// gives it after that name.
std::string without_file_name(const std::string& problem, const std::string& file)
{
  if (problem.rfind(file, 0) != 0) return problem;
  const std::string rest = problem.substr(file.size());
  if (rest.rfind(": ", 0) == 0) return rest.substr(2);
  if (rest.rfind(' ', 0) == 0) return rest.substr(1);
  return problem;
}

}  // namespace

class Station_database {
 public:
  explicit Station_database(const std::string& station)
      : station_(station), file_(station_file_name(station, ".QWD"))
  {
  }
  const std::string& station() const { return station_; }
  const std::string& file() const { return file_; }

  // The station's database, opened (an existing file is extended) or created; null when it
  // cannot be used, with `error` saying why. A database that could not be used or written
  // once is not tried again: a damaged or locked file stays as it is and is reported once.
  QWD_indexed_database* open(std::string& error)
  {
    if (unusable_) return nullptr;
    if (!database_) {
      database_ = std::make_unique<QWD_indexed_database>(QWD_filename(file_, "Database"), false);
      if (!database_->initialize() || !database_->writes_allowed()) {
        // The library's problem names the file.
        error = database_->get_problem().empty() ? file_ + ": cannot be written" : database_->get_problem();
        database_.reset();
        unusable_ = true;
        return nullptr;
      }
    }
    return database_.get();
  }
  bool is_open() const { return database_ != nullptr; }
  // A write of the open database failed: what it holds of this opening is lost.
  bool write_failed() const { return database_ && !database_->writes_allowed(); }
  // Finishes the database: every modified record is written. False when a write failed; the
  // database is then as it was before this opening, and is not used again.
  bool close(std::string& error)
  {
    if (!database_) return true;
    const bool written = database_->finish_and_close();
    if (!written) {
      error = database_->get_problem().empty() ? file_ + ": cannot be written" : database_->get_problem();
      unusable_ = true;
    }
    database_.reset();
    return written;
  }

  std::size_t last_use = 0;
  // The station's entry of the import's result.
  Station_import* summary = nullptr;
  // What this opening stored, counted as on file once the database is finished.
  std::map<std::string, Station_element_tally> pending;
  std::size_t pending_values = 0;

 private:
  std::string station_;
  std::string file_;
  std::unique_ptr<QWD_indexed_database> database_;
  bool unusable_ = false;
};

stationwx_import_format_convertor::stationwx_import_format_convertor(const std::string& station_file,
                                                                     Import_reporter& reporter)
    : station_file_(station_file), reporter_(reporter)
{
}

stationwx_import_format_convertor::~stationwx_import_format_convertor() = default;

void stationwx_import_format_convertor::load_NCDC_station_list(const std::string& list_file)
{
  Line_reader list(list_file);
  if (!list.is_open()) {
    reporter_.problem("no station list (" + list.error() + "): no location files are written");
    return;
  }
  std::string line;
  list.next(line);
  list.next(line);
  std::size_t stations = 0, damaged = 0;
  while (list.next(line)) {
    if (line.empty()) continue;
    NCDC_location location;
    std::string error;
    if (!location.read(line, &error)) {
      ++damaged;
      reporter_.line_problem(list_file, list.line_number(), error + "; no location file for this station");
      if (!location.station.empty() && station_number_names_file(location.station))
        damaged_locations_.emplace(location.station, "line " + std::to_string(list.line_number()) + " of " +
                                                         list_file + " is damaged");
      continue;
    }
    ++stations;
    locations_.emplace(location.station, location);
  }
  if (list.failed())
    reporter_.problem(list.error() + ": stations listed after it get no location file");
  else if (stations == 0 && damaged == 0)
    reporter_.problem(list_file +
                      ": no station lines after its two header lines: no location files are written");
}

Station_import_result stationwx_import_format_convertor::convert(const std::string& filter)
{
  result_ = Station_import_result{};
  last_station_ = nullptr;
  progress_station_ = nullptr;
  Line_reader in(station_file_);
  if (!in.is_open()) {
    reporter_.problem(in.error());
    return result_;
  }
  std::string line;
  if (!in.next(line)) {
    reporter_.problem(in.failed() ? in.error() : station_file_ + ": empty file, no header line");
    reporter_.finish();
    return result_;
  }
  result_.started = true;
  // Said once, before the lines: every database and location file that the folder is then
  // refused says only that it could not be written.
  result_.folder_problem = platform::folder_write_problem(".");
  if (!result_.folder_problem.empty()) {
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    reporter_.problem((ec ? std::string("the working folder") : folder) + ": the folder cannot be written (" +
                      result_.folder_problem + "): no database or location file can be made there");
  }
  columns_ = detect_columns(line);
  in.next(line);  // the ruler under the header
  // One record and message take every line in turn, keeping their storage.
  NCDC_element_record record;
  std::string error;
  while (in.next(line)) {
    if (line.empty()) continue;
    ++result_.lines;
    if (!parse_element_record(line, columns_, record, error)) {
      report(in.line_number(), error + "; line skipped");
      continue;
    }
    if (!filter.empty() && filter != record.station) continue;
    ++result_.matching;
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
    reporter_.problem(in.error());
    result_.read_failed = true;
  }
  for (auto& [key, db] : databases_) close(*db);
  last_station_ = nullptr;
  databases_.clear();
  reporter_.finish();
  return result_;
}

void stationwx_import_format_convertor::report(std::size_t line_number, const std::string& message)
{
  reporter_.end_progress();
  reporter_.line_problem(station_file_, line_number, message);
  ++result_.lines_with_errors;
}

Station_database& stationwx_import_format_convertor::station_database(const std::string& station)
{
  // Lines of one station follow one another: the station of the line before is not looked up.
  if (last_station_ && last_station_->station() == station) return use(*last_station_);
  auto found = databases_.find(station);
  if (found == databases_.end()) {
    found = databases_.emplace(station, std::make_unique<Station_database>(station)).first;
    Station_import& summary = result_.stations[station];
    summary.database_file = found->second->file();
    const auto location = locations_.find(station);
    if (location != locations_.end()) {
      const std::string loc_file = station_file_name(station, ".loc");
      std::string error;
      std::error_code ec;
      const bool existed = std::filesystem::exists(loc_file, ec) || ec;
      // The importer's own file: replaced whoever imported the station before. In a folder
      // that cannot be written (said already) it is not tried.
      if (result_.folder_problem.empty() &&
          platform::replace_file_contents(loc_file, location->second.location_file_text(), &error,
                                          platform::Link_at_path::follow,
                                          platform::Replaced_file::program_output)) {
        summary.location_file = loc_file;
        summary.location_file_made = !existed;
      } else {
        if (!error.empty()) {
          reporter_.end_progress();
          reporter_.problem(error);
        }
        const std::string why = !error.empty() ? " (" + error + ")"
                                : !result_.folder_problem.empty()
                                    ? " (the folder cannot be written: " + result_.folder_problem + ")"
                                    : std::string();
        summary.location_problem = existed ? loc_file + ": not replaced" + why + ", the old one stays"
                                           : loc_file + ": not written" + why;
        ++result_.location_files_missing;
      }
    } else if (const auto damaged = damaged_locations_.find(station); damaged != damaged_locations_.end()) {
      summary.location_problem = "no location file, " + damaged->second;
      ++result_.location_files_missing;
    }
  }
  last_station_ = found->second.get();
  last_station_->summary = &result_.stations[station];
  return use(*last_station_);
}

Station_database& stationwx_import_format_convertor::use(Station_database& db)
{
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

void stationwx_import_format_convertor::store(const NCDC_element_record& record, std::size_t line_number)
{
  Station_database& db = station_database(record.station);
  Station_import& summary = *db.summary;
  // The progress text changes only with the station or the year.
  if (&db != progress_station_ || record.year != progress_year_) {
    std::string progress = record.station + ' ' + std::to_string(record.year);
    if (progress != last_progress_) {
      reporter_.progress(progress);
      last_progress_ = std::move(progress);
    }
    progress_station_ = &db;
    progress_year_ = record.year;
  }
  // A database whose write failed takes no more lines.
  if (db.write_failed()) close(db);
  // The station's database is made with its first line, whatever that line's element, so
  // that every station the summary lists has its database.
  std::string error;
  QWD_indexed_database* database = db.open(error);
  if (!database) {
    // Reported once: when the database was first found unusable, or when its write failed.
    ++summary.lines_not_stored;
    if (!error.empty()) {
      report(line_number, error + "; the station's lines are not stored");
      summary.database_problem = without_file_name(error, db.file());
    }
    result_.write_failed = true;
    return;
  }
  const NCDC_imported_element* imported = find_imported_element(record.element);
  if (!imported) {
    if (record.element == 0)
      report(line_number, "unknown element \"" + record.element_code + "\"; line skipped");
    else
      ++result_.elements_not_stored[record.element_code];
    return;
  }
  if (!record.units_known) {
    report(line_number, "unknown units \"" + record.units_column + "\" of " + record.element_code +
                            "; line's values not stored");
    return;
  }
  const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, imported->variable_code,
                                               imported->preferred_units_code, QWD_step_day, 0, 366);
  Station_element_tally& tally = db.pending[record.element_code];
  const int days = WREN::date_days_in_month(record.year, record.month);
  // The month's days in one call: the year's record, its span and the units conversion
  // are found once for the line.
  WREN::Date_time first_day = QWD_date_time(0);  // without reading the clock
  first_day.set(record.year, record.month, 1u);
  std::array<uint8_t, 31> attributes = record.quality;
  std::array<QWD_set_status, 31> statuses{};
  uint32_t units = record.units_code;
  bool created = false;
  database->set_days(record.value.data(), attributes.data(), static_cast<uint16_t>(days), first_day, units, layout,
                     created, false, statuses.data());
  // The days stored, up to the first whose units could not be converted.
  int stored = 0;
  std::size_t missing = 0;
  for (; stored < days && statuses[stored] != QWD_set_status::units_not_converted; ++stored)
    if (record.quality[stored] >= QWD_attribute_missing) ++missing;
  if (stored > 0) {
    tally.values += static_cast<std::size_t>(stored);
    tally.missing += missing;
    tally.first_year = std::min<int>(tally.first_year, record.year);
    tally.last_year = std::max<int>(tally.last_year, record.year);
    db.pending_values += static_cast<std::size_t>(stored);
  }
  if (stored < days)
    report(line_number, std::string("cannot convert ") + record.element_code + " from units \"" +
                            record.units_column + "\"; line's values not stored");
}

void stationwx_import_format_convertor::close(Station_database& db)
{
  std::string error;
  const bool written = db.close(error);
  Station_import& summary = result_.stations[db.station()];
  if (written) {
    for (const auto& [element, pending] : db.pending) {
      Station_element_tally& tally = summary.elements[element];
      tally.values += pending.values;
      tally.missing += pending.missing;
      tally.first_year = std::min(tally.first_year, pending.first_year);
      tally.last_year = std::max(tally.last_year, pending.last_year);
    }
    result_.values_stored += db.pending_values;
  } else {
    reporter_.end_progress();
    reporter_.problem(error);
    summary.database_problem = without_file_name(error, db.file());
    summary.values_not_stored += db.pending_values;
    result_.values_not_stored += db.pending_values;
    result_.write_failed = true;
    // A database this run made and had to remove leaves no location file of this run behind.
    std::error_code ec;
    if (summary.location_file_made && !std::filesystem::exists(db.file(), ec) && !ec &&
        std::filesystem::remove(summary.location_file, ec)) {
      summary.location_problem = summary.location_file + ": removed with its database";
      summary.location_file.clear();
    }
  }
  db.pending.clear();
  db.pending_values = 0;
}
