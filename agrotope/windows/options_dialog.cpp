/*
 * Turns a text of the language list into a language code and back, and builds the About box's
 * line. The chosen code is compared with the one in the options and then stored there, while the
 * reverse lookup scans the same fixed array the list is filled from, so its result is a position
 * in that array.
 */
#include "agrotope/windows/options_dialog.h"

#include <cctype>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/shell_command_line.h"

namespace {

const std::array<const char*, 5> entries = {"en English", "fr Francais", "it Italiano", "es Espanol",
                                            "ca Catalan"};

bool starts_with_ignoring_case(std::string_view text, std::string_view start)
{
  if (start.size() > text.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(start[i])))
      return false;
  return true;
}

}  // namespace

const std::array<const char*, 5>& language_entries()
{
  return entries;
}

std::string language_code_of(std::string_view entry)
{
  const auto first = entry.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  entry.remove_prefix(first);
  return std::string(entry.substr(0, entry.find(' ')));
}

int language_entry_for(std::string_view code)
{
  // "ES" stops at index 3. An empty code is a leading part of any entry, so it gives 0, not -1.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (starts_with_ignoring_case(entries[i], code)) return static_cast<int>(i);
  return -1;
}

bool choose_language(Agrotope_option_data& options, std::string_view list_text)
{
  const std::string code = language_code_of(list_text.substr(0, 255));
  // Must come before the assignment, which overwrites the old code. Letter case counts here.
  const bool changed = code != options.language;
  options.language = code;
  return changed;
}

std::string about_line(std::string_view release_line)
{
  return std::string(agdesk_product_name()) + " " + std::string(release_line.substr(0, 127)) + " " +
         agdesk_product_version();
}
