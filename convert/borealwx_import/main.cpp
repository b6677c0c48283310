// borealwx_import operation database input-file [fourth]
//
// Reads Canadian climate archive lines and writes their values into one database. Four kinds
// of line are told apart by their length: monthly values (98 characters), daily values of a
// month (233), hourly values of a day (186) and quarter-hourly values of a day (691).
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "convert/common/canadian.h"
#include "convert/common/canadian_importer.h"
#include "convert/common/command_line.h"
#include "convert/common/import_reporter.h"
#include "platform/os/command_line.h"
#include "platform/os/program_start.h"

namespace {

// Runs one import from the command line and reports how it went. main checks the operands against
// this usage data, hands the database and input names to the importer, and gets back one result
// holding the tallies and failure flags. summary() prints those tallies and turns them into the
// exit status. main indexes the second and third operands without a size check of its own, so the
// usage data must go on demanding at least three.
const platform::Program_usage program_info{
    "borealwx_import",
    converter_version,
    "Usage: borealwx_import operation database input-file [fourth]",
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
    "A database being written by another program is left to it; a database that cannot be\n"
    "written (a full disk) is left as it was, and the summary says what was not stored.\n"
    "Exit status: 0 when records were written, 1 when nothing was or the database could not be\n"
    "written, 2 for a wrong command line.\n",
    3,
    4};

// The closing summary: the records written by element; the exit status.
int summary(const Canadian_import_result& result, const std::string& input)
{
  // The error_code overload does not throw. When no absolute path can be made, the name the
  // importer gave is printed instead.
  std::error_code error;
  std::string database = std::filesystem::absolute(result.database_file, error).string();
  if (error) database = result.database_file;
  const std::size_t records = result.records_written;
  std::cout << "Wrote " << records << " record" << (records == 1 ? "" : "s") << " from " << input << " into "
            << database << '\n';
  for (const auto& [element, tally] : result.elements)
    std::cout << "  element " << element << " (" << canadian_element(element).description
              << "): " << tally.records << (tally.records == 1 ? " record" : " records") << " of "
              << years_text(tally.first_year, tally.last_year) << '\n';
  // Records are lost when the database cannot be opened for writing or when closing it fails. In
  // both cases the importer leaves records_written at 0, so the remark about the unchanged
  // database is printed.
  if (result.records_not_stored) {
    const std::size_t lost = result.records_not_stored;
    std::cout << "Not stored: " << lost << (lost == 1 ? " record" : " records")
              << (result.records_written ? "" : "; the database is as it was before this run")
              << " (see the errors)\n";
    for (const auto& [element, tally] : result.elements_not_stored)
      std::cout << "  element " << element << " (" << canadian_element(element).description
                << "): " << tally.records << (tally.records == 1 ? " record" : " records") << " of "
                << years_text(tally.first_year, tally.last_year) << " not stored\n";
  }
  for (const auto& [element, lines] : result.hourly_lines_not_stored)
    std::cout << "  Hourly element " << element << " (" << canadian_element(element).description
              << "): " << lines << (lines == 1 ? " line" : " lines") << " not stored\n";
  const std::size_t errors = result.lines_with_errors;
  // Lines with errors do not change the exit status: one bad line among ten good ones still ends
  // with 0.
  if (errors)
    std::cerr << "borealwx_import: " << errors << (errors == 1 ? " line" : " lines")
              << " with errors (see above)\n";
  // Kept for input that had lines but gave no record. An empty file and records lost to the
  // database have been reported by now.
  if (records == 0 && result.records_not_stored == 0 && result.lines_read > 0)
    std::cerr << "borealwx_import: " << input << ": no line gave a record to store\n";
  // A read that fails halfway gives 1 even though the records made before the failure were written
  // and stay in the database.
  return records > 0 && !result.read_failed && !result.write_failed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
  platform::start_program();
  const platform::Command_line command = platform::read_command_line(argc, argv, program_info);
  if (command.exit_status) return *command.exit_status;
  const std::vector<std::string>& words = command.operands;
  // The operation in words[0] and a fourth operand are accepted without being looked at.
  if (words[1].empty()) return platform::usage_error(program_info, "the database name is empty");
  Console_import_reporter reporter(program_info.name.c_str());
  Borealwx_import_format_convertor importer(words[1], words[2], reporter);
  const Canadian_import_result result = importer.convert();
  // Not started means the input could not be opened. The importer has reported that and has not
  // set database_file, so there is nothing to sum up.
  if (!result.started) return 1;
  return summary(result, words[2]);
}
