// borealwx_import operation database input-file [fourth]
//
// Reads Canadian climate archive lines and writes their values into one database. Four kinds
// of line are told apart by their length: monthly values (98 characters), daily values of a
// month (233), hourly values of a day (186) and quarter-hourly values of a day (691).
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "convert/common/canadian.h"
#include "convert/common/command_line.h"
#include "convert/common/line_reader.h"
#include "platform/os/path_map.h"
#include "qwd/data_record.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date.h"

namespace {

const Converter_program program_info{
    "borealwx_import", "operation database input-file [fourth]",
    "Imports Canadian climate archive lines into the database (its extension becomes \".QWD\";\n"
    "a missing database is created, an existing one is appended to).\n"
    "  operation  read and not used (\"import\")\n"
    "  fourth     read and not used\n"
    "Monthly (98 characters) and quarter-hourly (691) lines become records at once. Daily\n"
    "(233) and hourly (186) lines are gathered into a year of daily values per station,\n"
    "year and element, written when the year is complete; a year still incomplete at the\n"
    "end of the input is written with its absent days marked missing. Hourly values become\n"
    "the day's sum (precipitation, wind run) or mean (other elements); hourly directions are\n"
    "not stored. Lines of other lengths are reported and skipped.\n"
    "Exit status: 0 when records were written, 1 when nothing was, 2 for a wrong command line.\n",
    3};

using Pending_key = std::tuple<std::string, int16_t, int>;

struct Element_tally {
  std::size_t records = 0;
  int first_year = 9999;
  int last_year = 0;
};

class Borealwx_import_format_convertor {
 public:
  Borealwx_import_format_convertor(const std::string& database, const std::string& input)
      : database_name_(database, "Database"), input_(input)
  {
  }

  int convert()
  {
    Line_reader in(input_);
    if (!in.is_open()) {
      std::cerr << "borealwx_import: " << in.error() << '\n';
      return 1;
    }
    std::string line;
    while (in.next(line)) {
      handle(line, in.line_number());
      std::cout << line.substr(0, 20) << '\r';
      progress_shown_ = true;
    }
    if (in.failed()) {
      end_progress();
      std::cerr << "borealwx_import: " << in.error() << '\n';
    }
    if (in.line_number() == 0) std::cerr << "borealwx_import: " << input_ << ": empty file\n";
    write_incomplete_years();
    end_progress();
    bool written = true;
    if (database_ && !database_->finish()) {
      std::cerr << "borealwx_import: " << database_->get_problem() << '\n';
      written = false;
    }
    database_.reset();
    return summary(in.failed() || !written);
  }

 private:
  void report(std::size_t line_number, const std::string& message)
  {
    end_progress();
    std::cerr << input_error(input_, line_number, message) << '\n';
    ++errors_;
  }

  void end_progress()
  {
    if (progress_shown_) std::cout << '\n' << std::flush;
    progress_shown_ = false;
  }

  // The database, opened or created when the first record is written, so that input
  // without a single usable line leaves no file behind.
  QWD_indexed_database* database()
  {
    if (!database_) {
      database_ = std::make_unique<QWD_indexed_database>(database_name_, false);
      if (!database_->initialize() || !database_->writes_allowed()) {
        end_progress();
        // The library's problem names the file.
        std::cerr << "borealwx_import: "
                  << (database_->get_problem().empty() ? std::string(database_name_) + ": cannot be written"
                                                       : database_->get_problem())
                  << '\n';
        unusable_ = true;
      }
    }
    return unusable_ ? nullptr : database_.get();
  }

  void append(QWD_data_record* record, int element, int year)
  {
    if (QWD_indexed_database* db = database()) {
      Element_tally& tally = tallies_[element];
      ++tally.records;
      tally.first_year = std::min(tally.first_year, year);
      tally.last_year = std::max(tally.last_year, year);
      db->append_record(record, false);
      ++records_written_;
    } else {
      delete record;
    }
  }

  void handle(const std::string& line, std::size_t line_number)
  {
    if (line.empty()) return;
    Canadian_line parsed;
    std::string error;
    if (!parse_canadian_line(line, parsed, error)) {
      report(line_number, error + "; line skipped");
      return;
    }
    const Canadian_element& element = canadian_element(parsed.element);
    const Canadian_kind_layout& kind = canadian_kind_layout(parsed.kind);
    switch (parsed.kind) {
      case Canadian_line_kind::monthly:
      case Canadian_line_kind::quarter_hourly: {
        WREN::Date date;
        if (parsed.kind == Canadian_line_kind::monthly)
          date.set(parsed.year, 1u, 1u);
        else
          date.set(parsed.year, parsed.month, parsed.day);
        QWD_data_record_creation_layout layout(kind.record_type, element.variable_code, element.units_code,
                                               kind.time_step_units_code, 0,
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
        if (year.is_complete()) write_year(parsed);
        return;
      }
      case Canadian_line_kind::hourly: {
        if (hourly_day_rule(parsed.element) == Hourly_day_rule::never) {
          ++hourly_not_stored_[parsed.element];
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

  Daily_data_record& pending(const Canadian_line& line, const Canadian_element& element,
                             std::size_t line_number)
  {
    const Pending_key key{line.station, line.year, line.element};
    auto found = pending_.find(key);
    if (found == pending_.end()) {
      if (written_.count(key))
        report(line_number, "station " + line.station + " year " + std::to_string(line.year) + " element " +
                                std::to_string(line.element) +
                                " was already written complete; this line's values go into a further record");
      found =
          pending_
              .emplace(key, std::make_unique<Daily_data_record>(line.station, line.year, line.element,
                                                                element.variable_code, element.units_code))
              .first;
    }
    return *found->second;
  }

  void append_year(const Daily_data_record& year)
  {
    QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, year.variable_code, year.units_code,
                                           QWD_step_day, 0, static_cast<uint16_t>(year.days()));
    WREN::Date first;
    first.set(year.year, 1u, 1u);
    auto* record = new QWD_data_record(layout, QWD_date_time(first.date_num));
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
        uint8_t held_attribute = 0x80;
        const float held = db->get_no_create(year.variable_code, query, units, held_attribute);
        if (held_attribute < 0x80 && units == year.units_code) {
          value = held;
          attribute = held_attribute;
        }
      }
      record->set_at(static_cast<uint16_t>(d), value, attribute, true);
    }
    append(record, year.element, year.year);
  }

  void write_year(const Canadian_line& line)
  {
    const Pending_key key{line.station, line.year, line.element};
    auto found = pending_.find(key);
    append_year(*found->second);
    written_.insert(key);
    pending_.erase(found);
  }

  // Years that never completed are written too, their absent days marked missing: the first
  // and last years of a station's records are rarely whole.
  void write_incomplete_years()
  {
    for (const auto& [key, year] : pending_) {
      append_year(*year);
      ++incomplete_years_;
      end_progress();
      std::cout << "Station " << year->station << " " << year->year << " element " << year->element << ": "
                << year->days_present() << " of " << year->days() << " days; the others are marked missing\n";
    }
    pending_.clear();
  }

  int summary(bool read_failed)
  {
    std::cout << "Wrote " << records_written_ << " record" << (records_written_ == 1 ? "" : "s") << " from "
              << input_ << " into "
              << std::filesystem::absolute(platform::resolve_path(database_name_)).string() << '\n';
    for (const auto& [element, tally] : tallies_)
      std::cout << "  element " << element << " (" << canadian_element(element).description
                << "): " << tally.records << (tally.records == 1 ? " record" : " records") << " of "
                << years_text(tally.first_year, tally.last_year) << '\n';
    for (const auto& [element, lines] : hourly_not_stored_)
      std::cout << "  Hourly element " << element << " (" << canadian_element(element).description
                << "): " << lines << (lines == 1 ? " line" : " lines") << " not stored\n";
    if (errors_)
      std::cerr << "borealwx_import: " << errors_ << (errors_ == 1 ? " line" : " lines")
                << " with errors (see above)\n";
    return records_written_ > 0 && !read_failed ? 0 : 1;
  }

  QWD_filename database_name_;
  std::string input_;
  std::map<Pending_key, std::unique_ptr<Daily_data_record>> pending_;
  std::set<Pending_key> written_;
  std::map<int, std::size_t> hourly_not_stored_;
  std::map<int, Element_tally> tallies_;
  std::size_t records_written_ = 0;
  std::size_t incomplete_years_ = 0;
  std::size_t errors_ = 0;
  bool progress_shown_ = false;
  std::unique_ptr<QWD_indexed_database> database_;
  bool unusable_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
  const Command_words command = read_command_line(argc, argv, program_info);
  if (command.exit_code) return *command.exit_code;
  Borealwx_import_format_convertor importer(command.words[1], command.words[2]);
  return importer.convert();
}
