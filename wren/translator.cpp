#include "wren/translator.h"

#include <cctype>
#include <fstream>
#include <ostream>

#include "platform/os/line_bound.h"
#include "platform/os/path_map.h"
#include "platform/os/text_compare.h"

WREN_translator_class* common_translator = nullptr;

const char* common_translate(int phrase_id)
{
  return common_translator ? common_translator->translate(phrase_id) : "???";
}

namespace {

// The phrase file read in its two units: a word (white space skipped, then the
// characters up to the next white space) and a rest of line (white space skipped, line
// ends included, then the characters up to the next line feed, which is consumed). A
// carriage return before the line feed is not part of the text. A line longer than
// platform::longest_text_line stops the reading: every read after it fails.
class Phrase_reader {
 public:
  explicit Phrase_reader(std::istream& in) : in(in) {}

  bool word(std::string& w)
  {
    w.clear();
    skip_space();
    int c;
    while (!over_bound && (c = in.peek()) != EOF && !std::isspace(c)) take(w);
    return !over_bound && !w.empty();
  }

  bool rest_of_line(std::string& line)
  {
    line.clear();
    skip_space();
    if (over_bound || in.peek() == EOF) return false;
    return line_from_here(line);
  }

  // A whole line from the current position (the first line of the file).
  bool line(std::string& text)
  {
    text.clear();
    if (over_bound || in.peek() == EOF) return false;
    return line_from_here(text);
  }

  bool at_end() { return over_bound || in.peek() == EOF; }
  // The line that is too long, counted from 1; 0 while none is.
  std::size_t too_long_line() const { return over_bound ? feeds + 1 : 0; }

 private:
  std::istream& in;
  std::size_t feeds = 0;   // line feeds passed
  std::size_t length = 0;  // characters of the current line so far
  bool over_bound = false;

  void take(std::string& text)
  {
    // One byte more than the bound may be the CR of the line end.
    if (++length > platform::longest_text_line + 1) {
      over_bound = true;
      return;
    }
    text += static_cast<char>(in.get());
  }
  void pass_line_feed()
  {
    in.get();
    ++feeds;
    length = 0;
  }
  void skip_space()
  {
    int c;
    while (!over_bound && (c = in.peek()) != EOF && std::isspace(c)) {
      if (c == '\n') {
        pass_line_feed();
      } else {
        in.get();
        ++length;
      }
    }
  }
  bool line_from_here(std::string& text)
  {
    int c;
    while (!over_bound && (c = in.peek()) != EOF && c != '\n') take(text);
    if (over_bound) return false;
    const bool carriage_return = !text.empty() && text.back() == '\r';
    if (carriage_return) text.pop_back();
    if (length - (carriage_return ? 1 : 0) > platform::longest_text_line) {
      over_bound = true;
      return false;
    }
    if (c == '\n') pass_line_feed();
    return true;
  }
};

std::string upper(std::string s)
{
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool contains_ignoring_case(const std::string& text, const std::string& part)
{
  return upper(text).find(upper(part)) != std::string::npos;
}

// One phrase block: an opening line, a dropped word with the group line after it, then
// pairs of a language word and its text up to "*/". False when the file ends first.
bool read_block(Phrase_reader& reader, const std::string& code, const std::string& dialect, std::string& text,
                std::string& group_line)
{
  std::string opening, w, r;
  if (reader.at_end()) return false;
  if (!reader.rest_of_line(opening) || opening.empty()) return false;
  reader.word(w);
  reader.rest_of_line(group_line);
  text.clear();
  for (;;) {
    if (!reader.word(w)) return false;
    if (w == "*/") return true;
    reader.rest_of_line(r);
    if (platform::text_equal(w, code))
      text = r;
    else if (w == "*")
      text = r;
    else if (!dialect.empty() && platform::text_equal(w, dialect) && !text.empty())
      text = r;
  }
}

}  // namespace

WREN_translator_class::WREN_translator_class(const char* language_code, const char* phrase_group,
                                             const char* phrase_file, int num_phrases_)
{
  is_good = load(language_code, phrase_group, phrase_file, num_phrases_);
}

WREN_translator_class::~WREN_translator_class() = default;

bool WREN_translator_class::load(const char* language_code, const char* phrase_group, const char* phrase_file,
                                 int count)
{
  // The old table goes whole, whatever the new count; a count below 0 gives an empty table.
  phrase_table.assign(count > 0 ? static_cast<size_t>(count) : 0, std::nullopt);
  num_phrases = static_cast<int>(phrase_table.size());
  std::string code = language_code ? std::string(language_code).substr(0, 39) : std::string();
  current_code = code.empty() ? "en" : code;
  is_good = false;
  error_message.clear();

  const std::string file = phrase_file ? phrase_file : "";
  // Why the reading stopped: a line past the bound, or what was looked for and not found.
  auto fail = [this, &file](const Phrase_reader& reader, const std::string& what) {
    error_message = reader.too_long_line() ? platform::line_too_long_message(file, reader.too_long_line())
                                           : file + ": " + what;
    return false;
  };
  std::ifstream in(platform::resolve_path(file), std::ios::binary);
  if (!in) {
    error_message = file + ": cannot be opened";
    return false;
  }
  {
    Phrase_reader reader(in);
    std::string w, r;
    for (;;) {
      if (!reader.word(w)) return fail(reader, "no language list (\"LINGVO,\")");
      if (w.compare(0, 7, "LINGVO,") == 0) break;
    }
    reader.word(w);
    for (;;) {
      if (!reader.word(w)) return fail(reader, "the language list does not end (\"*/\")");
      if (w == "*/") break;
      reader.rest_of_line(r);
    }
  }

  in.clear();
  in.seekg(0);
  platform::set_text_compare_ignore_case();
  Phrase_reader reader(in);
  std::string dialect, first_line, w, r;
  reader.line(first_line);
  if (first_line.compare(0, 9, "DIALEKTOJ") != 0) {
    for (;;) {
      if (!reader.word(w)) return fail(reader, "the language list does not end (\"*/\")");
      if (w == "*/") break;
      reader.rest_of_line(r);
      if (contains_ignoring_case(r, current_code)) dialect = w;
    }
  }
  const std::string group = upper(phrase_group ? phrase_group : "");
  std::string text, group_line;
  for (int i = 1; i < num_phrases; ++i) {
    if (!read_block(reader, current_code, dialect, text, group_line))
      return fail(reader, "ends before phrase " + std::to_string(i));
    group_line = upper(group_line);
    if ((!group.empty() && group_line.find(group) != std::string::npos) ||
        group_line.find('*') != std::string::npos)
      phrase_table[static_cast<size_t>(i)] = text;
  }
  is_good = true;
  return true;
}

const char* WREN_translator_class::translate(int phrase) const
{
  if (phrase < 0 || phrase >= num_phrases || !phrase_table[static_cast<size_t>(phrase)]) return "???";
  const std::string& text = *phrase_table[static_cast<size_t>(phrase)];
  if (!text.empty() && text[0] == '_') return " ";
  return text.c_str();
}

void WREN_translator_class::list_available_languages(std::ostream& stream, const char* phrase_file)
{
  std::ifstream in(platform::resolve_path(phrase_file ? phrase_file : ""), std::ios::binary);
  if (!in) return;
  std::string line;
  bool in_list = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!in_list) {
      in_list = line.compare(0, 6, "LINGVO") == 0;
      continue;
    }
    if (line == "*/") break;
    stream << line;
  }
}
