#pragma once
// The command line of every program of the suite, console and window alike: operands as
// other programs and the desktop pass them, plus "--help" and "--version". A word that
// starts with "-" and is longer than that is an option ("-" alone is an operand, as many
// tools read it for standard input); "--" ends the options, so that an operand may start
// with "-". Options may stand anywhere among the operands; the first of them decides.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What a program tells about its command line.
struct Program_usage {
  std::string name;     // "drainwick"
  std::string version;  // "1.0"
  // The usage line as the program prints it, without line end:
  // "usage: drainwick simulation-file".
  std::string usage_line;
  // The help text's lines after the usage line, each ended by a line end.
  std::string about;
  std::size_t least_operands = 0;
  std::size_t most_operands = 0;
};

enum class Command_line_request {
  run,      // the operands are in range: the program does its job
  help,     // "--help"
  version,  // "--version"
  wrong,    // an unknown option, or too few or too many operands; `problem` says which
};

struct Command_line_reading {
  Command_line_request request = Command_line_request::run;
  std::vector<std::string> operands;
  std::string problem;
};

// The words after the program's name, read; nothing is printed.
Command_line_reading parse_command_line(const std::vector<std::string>& words, std::size_t least_operands,
                                        std::size_t most_operands);

// The operands, or the exit status when the program ends here: 0 after "--help" (the usage
// line and the help text) or "--version" ("name version"), both on `out`; 2 after a wrong
// command line, the reason and the usage line on `err`. Nothing here needs a display.
struct Command_line {
  std::vector<std::string> operands;
  std::optional<int> exit_status;
};
Command_line read_command_line(int argc, const char* const* argv, const Program_usage& program);
Command_line read_command_line(int argc, const char* const* argv, const Program_usage& program,
                               std::ostream& out, std::ostream& err);

// A wrong command line found by the program itself (an empty name, a year out of range):
// "name: message", the usage line and where to find more on `err`. Returns 2, the exit status.
int usage_error(const Program_usage& program, const std::string& message);
int usage_error(const Program_usage& program, const std::string& message, std::ostream& err);

}  // namespace platform
