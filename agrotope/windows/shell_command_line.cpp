/*
 * Splits the program's arguments in two: words with a single "-" are collected as its own options,
 * and the rest goes to the suite's common reader, which handles help, version and errors. An exit
 * status from that reader ends the work early; otherwise the operands become the files and the
 * collected options are searched for a registration word.
 */
#include "agrotope/windows/shell_command_line.h"

#include <cctype>
#include "platform/os/text_compare.h"

using platform::equal_ignoring_case;

#ifndef AGDESK_PRODUCT_NAME
#error "the build names the product (AGDESK_PRODUCT_NAME)"
#endif
#ifndef AGDESK_PRODUCT_VERSION
#error "the build gives the product's version (AGDESK_PRODUCT_VERSION)"
#endif

namespace {

// A word of the program's own options: one "-" and more after it, or "-" alone.
bool is_own_option(std::string_view word)
{
  // "--help" fails the last test and so reaches the common reader.
  return !word.empty() && word[0] == '-' && !(word.size() > 1 && word[1] == '-');
}

}  // namespace

const char* agdesk_product_name()
{
  return AGDESK_PRODUCT_NAME;
}

const char* agdesk_product_version()
{
  return AGDESK_PRODUCT_VERSION;
}

const platform::Program_usage& agdesk_usage()
{
  static const platform::Program_usage usage{
      AGDESK_PRODUCT_NAME,
      AGDESK_PRODUCT_VERSION,
      "usage: agdesk [-unregister] [file]",
      "Opens the suite's main window, and the file in the editor of its kind (letter case of\n"
      "the extension ignored; other files open as text). -unregister (or any leading part of\n"
      "it, such as -u) removes the suite's file-type entries instead of writing them.\n"
      "Exit status: 0 when the window was closed, 2 for a wrong command line.\n",
      0,
      1};
  return usage;
}

bool is_unregister_option(std::string_view word)
{
  if (word.size() < 2 || word[0] != '-') return false;
  const std::string_view text = word.substr(1);
  constexpr std::string_view full = "unregister";
  // "-UNREG" leaves five letters, compared with "unreg". The length test comes first, so a longer
  // word such as "-unregistered" is refused.
  return text.size() <= full.size() && equal_ignoring_case(text, full.substr(0, text.size()));
}

bool is_registration_option(std::string_view word)
{
  return equal_ignoring_case(word, "-RegServer") || equal_ignoring_case(word, "-UnregServer");
}

Agdesk_command_line read_agdesk_command_line(int argc, const char* const* argv, std::ostream& out,
                                             std::ostream& err)
{
  Agdesk_command_line line;
  line.arguments_given = argc > 1;
  // The program's own options are taken out before the common reader sees the rest, which
  // would refuse them as unknown; after "--" every word is a file.
  std::vector<const char*> rest{argc > 0 && argv[0] ? argv[0] : "agdesk"};
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i] ? argv[i] : "";
    // The "--" itself also goes into `rest`, so the common reader stops looking for options at the
    // same place.
    if (word == "--") options_end = true;
    if (!options_end && is_own_option(word))
      line.options.emplace_back(word);
    else
      rest.push_back(argv[i] ? argv[i] : "");
  }
  platform::Command_line read =
      platform::read_command_line(static_cast<int>(rest.size()), rest.data(), agdesk_usage(), out, err);
  // `files` stays empty here, and a wrong command line keeps its status even when a registration
  // option was given too.
  if (read.exit_status) {
    line.exit_status = read.exit_status;
    return line;
  }
  line.files = std::move(read.operands);
  for (const std::string& option : line.options)
    if (is_registration_option(option)) line.exit_status = 0;
  return line;
}
