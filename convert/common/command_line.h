#pragma once
// The converters' command lines: positional words as other programs of the suite build them,
// plus "--help" and "--version". Only "-" starts an option; a word beginning with "/" is a
// path.
#include <optional>
#include <string>
#include <vector>

struct Converter_program {
  const char* name;         // "stationwx_import"
  const char* usage;        // "operation database station-file [station]"
  const char* about;        // several lines of help text after the usage line
  std::size_t least_words;  // positional words the program cannot do without
  std::size_t most_words;   // positional words it takes at most
};

inline constexpr const char* converter_version = "1.0";

// The positional words of the command line, or the exit code when the program has to end
// here: 0 after "--help" or "--version", 2 after an unknown option, too few or too many words
// (the message goes to standard error).
struct Command_words {
  std::vector<std::string> words;
  std::optional<int> exit_code;
};
Command_words read_command_line(int argc, const char* const* argv, const Converter_program& program);

// A usage error: the message and the usage line on standard error; returns 2, the exit status.
int usage_error(const Converter_program& program, const std::string& message);

// The word lower-cased (ASCII), as the operation words are compared.
std::string lower_case(std::string text);

// A span of years in the programs' summaries: "1998-1999", or "1998" for a single year.
std::string years_text(int first, int last);
