// wxexport operation database first-year last-year
//
// Writes the daily weather of a database, for a range of years, as the RZWQM model's daily
// meteorology file (".met") and break-point rainfall file (".brk"), beside the database and
// under its name.
#include <string>

#include "convert/common/command_line.h"
#include "convert/common/import_reporter.h"
#include "convert/common/rzwqm_exporter.h"
#include "platform/os/c_numbers.h"
#include "platform/os/command_line.h"
#include "platform/os/program_start.h"

namespace {

// The closing 2 and 4 match the operand counts the usage line allows. main reads words[0] and
// words[1] without looking at the size, so the lower bound must not drop below 2.
const platform::Program_usage program_info{
    "wxexport",
    converter_version,
    "Usage: wxexport operation database [first-year [last-year]]",
    "Writes the database's daily weather as RZWQM input files beside it: \"<name>.met\" (daily\n"
    "meteorology of the years asked for that hold data) and \"<name>.brk\" (break-point\n"
    "rainfall of every storm record). Existing files are replaced.\n"
    "  operation  \"export\"\n"
    "  database   its extension becomes \".QWD\"; it must hold a location record\n"
    "  years      from 0 to 9999, the first not after the last; 0 and 9999 (every year) when\n"
    "             absent. Years without a day of data write nothing.\n"
    "Exit status: 0 when both files were written, 1 when not, 2 for a wrong command line.\n",
    2,
    4};

// An absent word and an empty one both mean the fallback, so "" as first year gives 0. A number
// outside 0 to 9999, such as 10000 or -1, gives false and leaves the fallback in `year`.
bool read_year(const std::vector<std::string>& words, std::size_t index, int fallback, int& year)
{
  year = fallback;
  if (words.size() <= index || words[index].empty()) return true;
  int32_t value = 0;
  if (!platform::parse_int32(words[index], value) || value < 0 || value > 9999) return false;
  year = value;
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  platform::start_program();
  const platform::Command_line command = platform::read_command_line(argc, argv, program_info);
  // A set status means the command line has already decided the outcome, and the operands must not
  // be used.
  if (command.exit_status) return *command.exit_status;
  const std::vector<std::string>& words = command.operands;
  int first_year = 0, last_year = 9999;
  // The years are checked before the operation, so a call wrong in both is told about the years.
  if (!read_year(words, 2, 0, first_year) || !read_year(words, 3, 9999, last_year))
    return platform::usage_error(program_info, "the years must be whole numbers from 0 to 9999");
  // Equal years pass and export that single year.
  if (first_year > last_year)
    return platform::usage_error(program_info, "the first year (" + std::to_string(first_year) +
                                                   ") is after the last (" + std::to_string(last_year) + ")");
  // Letter case is ignored, so "EXPORT" works too.
  if (lower_case(words[0]) != "export")
    return platform::usage_error(program_info,
                                 "unknown operation \"" + words[0] + "\" (only \"export\" writes files)");
  if (words[1].empty()) return platform::usage_error(program_info, "the database name is empty");

  Console_import_reporter reporter(program_info.name.c_str());
  // Status 1 is kept for an export that did not write its files; usage errors have returned before
  // this.
  return export_rzwqm(words[1], first_year, last_year, reporter).written ? 0 : 1;
}
