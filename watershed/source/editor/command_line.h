#pragma once
// basin_designer's command line. "--help", "--version" and wrong words beginning with "--"
// go through the suite's one command-line reader. The program's own options are the words
// that begin with a single "-"; a word beginning with "/" is a project here ("/home/...").
// The words are taken in order: an option that is a leading part of "unregister", in any
// letter case ("-U", "-unreg"), ends the processing at once, so no project after it opens
// (and nothing is unregistered); other options are passed over; every other word whose
// name ends in ".aag" (letter case ignored) opens as the project, replacing the one open
// before, so the last of them stays open. Other words are passed over without a message.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/command_line.h"

namespace basin_designer {

const platform::Program_usage& usage();

struct Command_word {
  std::string text;
  bool option = false;  // the program's own option, "-" included
};

struct Command_line {
  std::vector<Command_word> words;  // in the order given
  // Set when the program ends here: 0 after "--help" or "--version", 2 after a wrong
  // command line (reported on the error stream).
  std::optional<int> exit_status;
};

Command_line read_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// "-u" .. "-unregister", letters compared ignoring case.
bool is_unregister_option(std::string_view word);
// A name the project template takes: it ends in ".aag", letter case ignored.
bool is_project_file_name(std::string_view name);
// The projects the words open, in order (see above).
std::vector<std::string> projects_to_open(const std::vector<Command_word>& words);

}  // namespace basin_designer
