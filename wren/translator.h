#pragma once
// The phrase table: every text a user sees is a phrase number, translated through the
// table of the chosen language loaded from the suite's phrase file.
//
// The phrase file begins with its language list ("LINGVO," and one word, then pairs of a
// language code and the language's name, then "*/"), followed by one block per phrase
// number in order from 1: an opening line, a line of a dropped word and the phrase's group
// list, then lines of a language code (or a dialect, or "*" for every language) and the
// text, then "*/".
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class WREN_translator_class {
 public:
  // Loads the phrases 1 .. num_phrases-1 of the language (empty: "en") whose group list
  // holds phrase_group or "*".
  WREN_translator_class(const char* language_code, const char* phrase_group, const char* phrase_file,
                        int num_phrases);
  ~WREN_translator_class();
  WREN_translator_class(const WREN_translator_class&) = delete;
  WREN_translator_class& operator=(const WREN_translator_class&) = delete;

  // Replaces the table with `count` entries loaded from the file. False when the file
  // cannot be opened, has no language list, ends before phrase count-1, or has a line
  // longer than platform::longest_text_line; the phrases read before that keep their
  // texts, and error() says why, naming the file (and the line that is too long).
  // Switches the program-wide key comparison to ignore letter case.
  bool load(const char* language_code, const char* phrase_group, const char* phrase_file, int count);

  // "???" for a phrase without text or a number outside the table; " " for a text that
  // begins with "_"; otherwise the text, valid until the next load or the destructor.
  const char* translate(int phrase) const;

  const std::string& get_current_code() const { return current_code; }
  bool good() const { return is_good; }
  // Why the last load failed; empty after one that read every phrase.
  const std::string& error() const { return error_message; }
  int get_num_phrases() const { return num_phrases; }

  // Copies the language list (the lines after the "LINGVO" line up to "*/") to the stream,
  // each line without its line end. Nothing when the file cannot be opened.
  static void list_available_languages(std::ostream& stream, const char* phrase_file);

 private:
  std::vector<std::optional<std::string>> phrase_table;  // empty: a phrase without text
  std::string current_code;
  bool is_good = false;
  int num_phrases = 0;
  std::string error_message;
};

// The program's phrase table; null until the main program loads one.
extern WREN_translator_class* common_translator;
// The text of a phrase in the loaded table; "???" when there is no table or no text.
const char* common_translate(int phrase_id);

// Phrase numbers of the general library. Every phrase number the code uses is a named
// constant in a namespace `phrase` (a pair NAME_first / NAME_last names a range), so that a
// test can find them all and check that the phrase file gives each a text.
namespace WREN {
namespace phrase {
constexpr int month_abbrev_first = 582;  // "Jan" .. "Dec"
constexpr int month_abbrev_last = 593;
constexpr int month_name_first = 594;  // "January" .. "December"
constexpr int month_name_last = 605;
constexpr int weekday_first = 606;  // Sunday .. Saturday
constexpr int weekday_last = 612;
constexpr int date_word_first = 613;  // Day, Days, Day of the month, Day of the year, Month,
constexpr int date_word_last = 620;   // Year, Years, Date
constexpr int not_reasonable = 622;
constexpr int must_greater = 623;
constexpr int must_less = 624;
constexpr int must_range = 625;
constexpr int should_greater = 626;
constexpr int should_less = 627;
constexpr int should_range = 628;
constexpr int valid = 629;
}  // namespace phrase
}  // namespace WREN
