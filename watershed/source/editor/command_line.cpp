/*
 * Divides the command line between the program's own single-dash options and the suite's common
 * reader, then picks the projects to open. read_command_line records words in order with their
 * kind, and projects_to_open later walks that record.
 */
#include "watershed/source/editor/command_line.h"

#include <cctype>
#include <limits>
#include "platform/os/text_compare.h"

using platform::equal_ignoring_case;

namespace basin_designer {

namespace {

// One "-" and more after it; "-" alone and "--..." are the common reader's.
bool is_own_option(std::string_view word)
{
  return word.size() > 1 && word[0] == '-' && word[1] != '-';
}

}  // namespace

const platform::Program_usage& usage()
{
  static const platform::Program_usage program{
      "basin_designer",
      BASIN_DESIGNER_VERSION,
      "usage: basin_designer [-unregister] [project.aag ...]",
      "Opens the watershed project editor with the project named on the command line (the\n"
      "last of several stays open; names not ending in \".aag\" are passed over).\n"
      "-unregister (or any leading part of it, such as -U) opens no project.\n"
      "Exit status: 0 when the window was closed; after a watershed run, the run's status\n"
      "(0, 1 or 3, as watershed_run --help says); 2 for a wrong command line; 255 when no\n"
      "window can be opened (no display).\n",
      0,
      std::numeric_limits<std::size_t>::max()};
  return program;
}

Command_line read_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
  Command_line line;
  // The common reader gets an argument list of its own, so the program name must come first even
  // when argv is empty.
  std::vector<const char*> rest{argc > 0 && argv[0] ? argv[0] : "basin_designer"};
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i] ? argv[i] : "";
    // The first "--" goes to the common reader but is not recorded as a word. After it a dash no
    // longer marks an option, so "-plan.aag" is then a project name.
    if (!options_end && std::string_view(word) == "--") {
      options_end = true;
      rest.push_back(word);
      continue;
    }
    const bool option = !options_end && is_own_option(word);
    if (!option) rest.push_back(word);
    line.words.push_back({word, option});
  }
  const platform::Command_line read =
      platform::read_command_line(static_cast<int>(rest.size()), rest.data(), usage(), out, err);
  if (read.exit_status) line.exit_status = read.exit_status;
  return line;
}

bool is_unregister_option(std::string_view word)
{
  // A lone "-" is refused here, because the empty text after it would match as a leading part of
  // the full word.
  if (word.size() < 2 || word[0] != '-') return false;
  const std::string_view text = word.substr(1);
  constexpr std::string_view full = "unregister";
  // "-UNREG" compares its 5 letters with "unreg" and matches; a text longer than the full word
  // never does.
  return text.size() <= full.size() && equal_ignoring_case(text, full.substr(0, text.size()));
}

bool is_project_file_name(std::string_view name)
{
  constexpr std::string_view extension = ".aag";
  // The strict comparison rules out a bare ".aag" and keeps the subtraction from wrapping below
  // zero.
  return name.size() > extension.size() &&
         equal_ignoring_case(name.substr(name.size() - extension.size()), extension);
}

std::vector<std::string> projects_to_open(const std::vector<Command_word>& words)
{
  std::vector<std::string> projects;
  for (const Command_word& word : words) {
    if (word.option) {
      // Projects already collected stay: "a.aag -U b.aag" yields only a.aag.
      if (is_unregister_option(word.text)) break;
      continue;
    }
    if (is_project_file_name(word.text)) projects.push_back(word.text);
  }
  return projects;
}

}  // namespace basin_designer
