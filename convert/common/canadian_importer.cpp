/*
 * Reads the input line by line and turns it into database records. convert() passes each line to
 * handle(), which builds a record at once for monthly and quarter-hourly lines, or adds the line
 * to a pending year of daily values that is written when its last day arrives. Both ways end in
 * append(), which hands the record to the database and keeps the tallies. At the end of the input
 * the pending years must be written before the database is closed. If it cannot be opened or
 * closed, the records are counted as not stored.
 */
#include "convert/common/canadian_importer.h"

#include <algorithm>

#include "convert/common/import_reporter.h"
#include "convert/common/line_reader.h"
#include "platform/os/path_map.h"
#include "qwd/data_record.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

Borealwx_import_format_convertor::Borealwx_import_format_convertor(const std::string& database,
                                                                   const std::string& input,
                                                                   Import_reporter& reporter)
    : database_name_(QWD_filename(database, "Database")), input_(input), reporter_(reporter)
{
}

// Defined here, where the database class is complete, because a unique_ptr needs the full type to
// delete its object.
Borealwx_import_format_convertor::~Borealwx_import_format_convertor() = default;

Canadian_import_result Borealwx_import_format_convertor::convert()
{
  result_ = Canadian_import_result{};
  Line_reader in(input_);
  if (!in.is_open()) {
    reporter_.problem(in.error());
    return result_;
  }
  result_.started = true;
  std::string line;
  while (in.next(line)) {
    // One step per station and year: the station's 7 characters and the year's 4.
    const std::string progress = line.size() >= 11 ? line.substr(0, 7) + ' ' + line.substr(7, 4) : "";
    // Lines of under 11 characters have no station and year to show and leave the last progress
    // text in place.
    if (!progress.empty() && progress != last_progress_) {
      reporter_.progress(progress);
      last_progress_ = progress;
    }
    handle(line, in.line_number());
  }
  // A failed read does not discard what came before it: the pending years are still written below
  // and the database is closed as usual.
  if (in.failed()) {
    reporter_.end_progress();
    reporter_.problem(in.error());
    result_.read_failed = true;
  }
  result_.lines_read = in.line_number();
  if (in.line_number() == 0 && !in.failed()) reporter_.problem(input_ + ": empty file");
  write_incomplete_years();
  reporter_.end_progress();
  for (const auto& [element, lines] : result_.lines_without_units)
    reporter_.note("Element " + std::to_string(element) + ": " + std::to_string(lines) +
                   (lines == 1 ? " line" : " lines") + " not imported (no units in the format's table)");
  // database_ is null when no record was ever made, and a database that failed to open is not
  // closed through this call. Both tests must come before finish_and_close().
  if (database_ && !unusable_ && !database_->finish_and_close()) {
    // The database was cut back to what it held before: nothing of this run is on file.
    reporter_.problem(database_->get_problem());
    result_.write_failed = true;
    // The counts are moved, not copied, so that no record is reported both as written and as lost.
    // The caller's exit status relies on records_written being 0 here.
    result_.records_not_stored += result_.records_written;
    result_.records_written = 0;
    for (const auto& [element, tally] : result_.elements) {
      Archive_element_tally& lost = result_.elements_not_stored[element];
      lost.records += tally.records;
      lost.first_year = std::min(lost.first_year, tally.first_year);
      lost.last_year = std::max(lost.last_year, tally.last_year);
    }
    result_.elements.clear();
  }
  database_.reset();
  result_.database_file = platform::resolve_path(database_name_);
  reporter_.finish();
  return result_;
}

// Each call counts one line with errors. The progress display is ended first, as before the other
// messages.
void Borealwx_import_format_convertor::report(std::size_t line_number, const std::string& message)
{
  reporter_.end_progress();
  reporter_.line_problem(input_, line_number, message);
  ++result_.lines_with_errors;
}

// The database, opened or created when the first record is written, so that input without
// a single usable line leaves no file behind.
QWD_indexed_database* Borealwx_import_format_convertor::database()
{
  if (!database_) {
    database_ = std::make_unique<QWD_indexed_database>(QWD_filename(database_name_, "Database"), false);
    // After a failure database_ stays set and unusable_ is true, so later calls neither try again
    // nor repeat the message; they just return null.
    if (!database_->initialize() || !database_->writes_allowed()) {
      reporter_.end_progress();
      // The library's problem names the file.
      reporter_.problem(database_->get_problem().empty() ? database_name_ + ": cannot be written"
                                                         : database_->get_problem());
      unusable_ = true;
      result_.write_failed = true;
    }
  }
  return unusable_ ? nullptr : database_.get();
}

// The record must come from new. Without a database it is deleted here; otherwise it is left to
// append_record, and callers do not touch it afterwards.
void Borealwx_import_format_convertor::append(QWD_data_record* record, int element, int year)
{
  QWD_indexed_database* db = database();
  Archive_element_tally& tally = db ? result_.elements[element] : result_.elements_not_stored[element];
  ++tally.records;
  tally.first_year = std::min(tally.first_year, year);
  tally.last_year = std::max(tally.last_year, year);
  if (db) {
    db->append_record(record, false);
    ++result_.records_written;
  } else {
    delete record;
    ++result_.records_not_stored;
  }
}

void Borealwx_import_format_convertor::handle(const std::string& line, std::size_t line_number)
{
  if (line.empty()) return;
  Canadian_line parsed;
  std::string error;
  if (!parse_canadian_line(line, parsed, error)) {
    report(line_number, error + "; line skipped");
    return;
  }
  const Canadian_element& element = canadian_element(parsed.element);
  // Tested before a record or pending year is made, so such an element leaves no trace in the
  // database.
  if (!element.has_units()) {
    skip_without_units(parsed.element, line_number);
    return;
  }
  const Canadian_kind_layout& kind = canadian_kind_layout(parsed.kind);
  switch (parsed.kind) {
    case Canadian_line_kind::monthly:
    case Canadian_line_kind::quarter_hourly: {
      WREN::Date date;
      // A monthly line is one record of 12 values starting on 1 January; a quarter-hourly line is
      // one of 96 values starting on its own day.
      if (parsed.kind == Canadian_line_kind::monthly)
        date.set(parsed.year, 1u, 1u);
      else
        date.set(parsed.year, parsed.month, parsed.day);
      const QWD_data_record_creation_layout layout(kind.record_type, element.variable_code,
                                                   element.units_code, kind.time_step_units_code, 0,
                                                   static_cast<uint16_t>(kind.values));
      auto* record = new QWD_data_record(layout, QWD_date_time(date.date_num));
      for (std::size_t i = 0; i < parsed.values.size(); ++i) {
        uint8_t attribute = parsed.attributes[i];
        record->set_at(static_cast<uint16_t>(i), parsed.values[i], attribute, true);
      }
      append(record, parsed.element, parsed.year);
      return;
    }
    case Canadian_line_kind::daily_by_month: {
      Daily_data_record& year = pending(parsed, element, line_number);
      year.add_month(parsed);
      // write_year destroys the record that this reference points to, so nothing may use it after
      // the call.
      if (year.is_complete()) write_year(parsed);
      return;
    }
    case Canadian_line_kind::hourly: {
      // Must come before pending(), which would create a year for the element; that year would
      // never be filled and would be written at the end with every day missing.
      if (hourly_day_rule(parsed.element) == Hourly_day_rule::never) {
        ++result_.hourly_lines_not_stored[parsed.element];
        return;
      }
      Daily_data_record& year = pending(parsed, element, line_number);
      year.add_hourly_day(parsed);
      if (year.is_complete()) write_year(parsed);
      return;
    }
    case Canadian_line_kind::other:
      return;
  }
}

// An element whose row has no units gives no value that means anything: every number would
// be stored as a good 0. Its lines are counted, and the first of each element is reported.
void Borealwx_import_format_convertor::skip_without_units(int element, std::size_t line_number)
{
  // The old count is compared, so the first line of an element goes on to the message and later
  // ones are only counted. These lines do not add to lines_with_errors.
  if (result_.lines_without_units[element]++ > 0) return;
  reporter_.end_progress();
  reporter_.line_problem(
      input_, line_number,
      "element " + std::to_string(element) + " has no units in the format's table; not imported");
}

Daily_data_record& Borealwx_import_format_convertor::pending(const Canadian_line& line,
                                                             const Canadian_element& element,
                                                             std::size_t line_number)
{
  const Pending_key key{line.station, line.year, line.element};
  auto found = pending_.find(key);
  if (found == pending_.end()) {
    // Reached once for each further record, because the next line with the same key finds the new
    // pending year. The line counts as one with errors although its values are kept.
    if (written_.count(key))
      report(line_number, "station " + line.station + " year " + std::to_string(line.year) + " element " +
                              std::to_string(line.element) +
                              " was already written complete; this line's values go into a further record");
    found = pending_
                .emplace(key, std::make_unique<Daily_data_record>(line.station, line.year, line.element,
                                                                  element.variable_code, element.units_code))
                .first;
  }
  // The year is held through a unique_ptr, so the reference stays good while other years are
  // added, until its own entry is erased.
  return *found->second;
}

void Borealwx_import_format_convertor::append_year(const Daily_data_record& year)
{
  const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, year.variable_code,
                                               year.units_code, QWD_step_day, 0,
                                               static_cast<uint16_t>(year.days()));
  WREN::Date first;
  first.set(year.year, 1u, 1u);
  auto* record = new QWD_data_record(layout, QWD_date_time(first.date_num));
  // A full year needs nothing from the database. When the database is unusable this is null too,
  // and absent days simply stay missing.
  QWD_indexed_database* db = year.days_present() < year.days() ? database() : nullptr;
  WREN::Date date = first;
  for (int d = 0; d < year.days(); ++d, date.inc()) {
    float value = year.values[d];
    uint8_t attribute = year.attributes[d];
    // The newest record of a year is the one read back, so a day this input does not give
    // keeps what the database already holds (a station's months imported file by file).
    if (db && !year.present[d + 1]) {
      QWD_time_query query(QWD_date_time(date.date_num), QWD_time_query::at);
      uint32_t units = year.units_code;
      uint8_t held_attribute = QWD_attribute_missing;
      const float held = db->get_no_create(year.variable_code, query, units, held_attribute);
      // A held value is taken only if it is good and in the year's own units; a wind speed in km/h
      // must not slip into a year of km/day. Its attribute comes with it.
      if (held_attribute < QWD_attribute_missing && units == year.units_code) {
        value = held;
        attribute = held_attribute;
      }
    }
    record->set_at(static_cast<uint16_t>(d), value, attribute, true);
  }
  append(record, year.element, year.year);
}

void Borealwx_import_format_convertor::write_year(const Canadian_line& line)
{
  const Pending_key key{line.station, line.year, line.element};
  // handle() has just fetched this year through pending() with the same line, so the key is found.
  auto found = pending_.find(key);
  append_year(*found->second);
  // Only years written as complete are remembered. The record is appended before the erase, which
  // frees it.
  written_.insert(key);
  pending_.erase(found);
}

// Years that never completed are written too, their absent days marked missing: the first
// and last years of a station's records are rarely whole.
void Borealwx_import_format_convertor::write_incomplete_years()
{
  for (const auto& [key, year] : pending_) {
    // append_year leaves pending_ alone, so the loop may go on over it; the entries are cleared
    // together afterwards.
    append_year(*year);
    ++result_.incomplete_years;
    reporter_.end_progress();
    reporter_.note("Station " + year->station + " " + std::to_string(year->year) + " element " +
                   std::to_string(year->element) + ": " + std::to_string(year->days_present()) + " of " +
                   std::to_string(year->days()) + " days; the others are marked missing");
  }
  pending_.clear();
}
