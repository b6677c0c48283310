#pragma once
// What the Options dialog and the About box decide, without their windows: the language
// list and the language chosen in it, and the About box's line of product name, release
// line and version.
#include <array>
#include <string>
#include <string_view>

class Agrotope_option_data;

// The entries of the language list, in order; the code is an entry's first word.
const std::array<const char*, 5>& language_entries();
// The first blank-separated word of an entry: "fr" of "fr Francais".
std::string language_code_of(std::string_view entry);
// The entry the list shows for a language code: the first whose text begins with the
// code, letter case ignored; -1 when none does.
int language_entry_for(std::string_view code);

// The message shown when the language changes; the phrase table in use stays until the
// next start.
inline constexpr const char* language_restart_text =
    "Restart the parameter editor for language selection to be completed";
inline constexpr const char* language_restart_caption = "Localization changed";

// `GetOptions`: the language of the list's text (at most 255 characters of it) becomes the
// options' language. True when it differs from the one before, so the restart message shows.
bool choose_language(Agrotope_option_data& options, std::string_view list_text);

// The About box's line: the product name, the release line (at most 127 characters of it)
// and the product version, separated by single blanks.
std::string about_line(std::string_view release_line);
