#include "convert/common/station_importer.h"

#include <algorithm>

#include "convert/common/import_reporter.h"
#include "convert/common/line_reader.h"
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

}  // namespace

class Station_database {
 public:
  explicit Station_database(const std::string& station) : file_(station_file_name(station, ".QWD")) {}
  const std::string& file() const { return file_; }

  // The station's database, opened (an existing file is extended) or created; null when it
  // cannot be used, with `error` saying why. A database that could not be used once is not
  // tried again: a damaged or locked file stays as it is and is reported once.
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

 private:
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
  while (list.next(line)) {
    if (line.empty()) continue;
    NCDC_location location;
    location.read(line);
    if (!location.station.empty()) locations_.emplace(location.station, location);
  }
}

Station_import_result stationwx_import_format_convertor::convert(const std::string& filter)
{
  result_ = Station_import_result{};
  Line_reader in(station_file_);
  if (!in.is_open()) {
    reporter_.problem(in.error());
    return result_;
  }
  std::string line;
  if (!in.next(line)) {
    reporter_.problem(station_file_ + ": empty file, no header line");
    return result_;
  }
  result_.started = true;
  columns_ = detect_columns(line);
  in.next(line);  // the ruler under the header
  while (in.next(line)) {
    if (line.empty()) continue;
    ++result_.lines;
    NCDC_element_record record;
    std::string error;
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
  databases_.clear();
  reporter_.end_progress();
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
  auto found = databases_.find(station);
  if (found == databases_.end()) {
    found = databases_.emplace(station, std::make_unique<Station_database>(station)).first;
    Station_import& summary = result_.stations[station];
    summary.database_file = found->second->file();
    const auto location = locations_.find(station);
    if (location != locations_.end()) {
      const std::string loc_file = station_file_name(station, ".loc");
      std::string error;
      if (platform::replace_file_contents(loc_file, location->second.location_file_text(), &error))
        summary.location_file = loc_file;
      else
        reporter_.problem(error);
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

void stationwx_import_format_convertor::store(const NCDC_element_record& record, std::size_t line_number)
{
  Station_database& db = station_database(record.station);
  Station_import& summary = result_.stations[record.station];
  reporter_.progress("\r" + std::to_string(record.year) + ' ' + std::to_string(record.month) + ' ' +
                     record.element_code);
  // The station's database is made with its first line, whatever that line's element, so
  // that every station the summary lists has its database.
  std::string error;
  QWD_indexed_database* database = db.open(error);
  if (!database) {
    if (summary.lines_not_stored++ == 0) {
      report(line_number, error + "; the station's lines are not stored");
      result_.write_failed = true;
    }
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
  Station_element_tally& tally = summary.elements[record.element_code];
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
    if (record.quality[d - 1] >= QWD_attribute_missing) ++tally.missing;
    tally.first_year = std::min<int>(tally.first_year, record.year);
    tally.last_year = std::max<int>(tally.last_year, record.year);
    ++result_.values_stored;
  }
}

void stationwx_import_format_convertor::close(Station_database& db)
{
  std::string error;
  if (!db.close(error)) {
    reporter_.end_progress();
    reporter_.problem(error);
    result_.write_failed = true;
  }
}
