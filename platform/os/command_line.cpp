/*
 * Sorts the words of a command line into operands and options, then turns the outcome into either
 * operands to run with or an exit status. parse_command_line does the sorting and prints nothing;
 * read_command_line feeds it the words after the program's name and prints the help, the version
 * or the complaint. The overloads without streams pass on std::cout and std::cerr.
 */
#include "platform/os/command_line.h"

#include <iostream>

namespace platform {

Command_line_reading parse_command_line(const std::vector<std::string>& words, std::size_t least_operands,
                                        std::size_t most_operands)
{
  Command_line_reading reading;
  bool options_end = false;
  for (const std::string& word : words) {
    // The size test keeps an empty word and a lone "-" among the operands; after "--" even
    // "--help" is one.
    if (options_end || word.size() < 2 || word[0] != '-') {
      reading.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
    } else if (word == "--help") {
      // Returning at once skips the operand count, so --help works without the operands the
      // program needs.
      reading.request = Command_line_request::help;
      return reading;
    } else if (word == "--version") {
      reading.request = Command_line_request::version;
      return reading;
    } else {
      reading.request = Command_line_request::wrong;
      reading.problem = "unknown option " + word;
      return reading;
    }
  }
  if (reading.operands.size() < least_operands) {
    reading.request = Command_line_request::wrong;
    reading.problem = "too few arguments";
  } else if (reading.operands.size() > most_operands) {
    reading.request = Command_line_request::wrong;
    // With most_operands 1 and operands a, b, c, index 1 names b, the first one too many; the size
    // test above ensures that it exists.
    reading.problem = "too many arguments (\"" + reading.operands[most_operands] + "\" and after it)";
  }
  return reading;
}

Command_line read_command_line(int argc, const char* const* argv, const Program_usage& program)
{
  return read_command_line(argc, argv, program, std::cout, std::cerr);
}

Command_line read_command_line(int argc, const char* const* argv, const Program_usage& program,
                               std::ostream& out, std::ostream& err)
{
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  Command_line_reading reading = parse_command_line(words, program.least_operands, program.most_operands);
  Command_line line;
  switch (reading.request) {
    case Command_line_request::run:
      // exit_status stays empty here, which tells the caller to go on.
      line.operands = std::move(reading.operands);
      break;
    case Command_line_request::help:
      out << program.usage_line << '\n' << program.about << std::flush;
      line.exit_status = 0;
      break;
    case Command_line_request::version:
      out << program.name << ' ' << program.version << '\n' << std::flush;
      line.exit_status = 0;
      break;
    case Command_line_request::wrong:
      line.exit_status = usage_error(program, reading.problem, err);
      break;
  }
  return line;
}

int usage_error(const Program_usage& program, const std::string& message)
{
  return usage_error(program, message, std::cerr);
}

int usage_error(const Program_usage& program, const std::string& message, std::ostream& err)
{
  err << program.name << ": " << message << '\n'
      << program.usage_line << "\n(" << program.name << " --help for more)\n"
      << std::flush;
  return 2;
}

}  // namespace platform
