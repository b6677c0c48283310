#include "wren/text_list.h"

namespace WREN {

std::string listed(const std::vector<std::string>& items, std::string_view conjunction)
{
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      if (i + 1 < items.size()) {
        text += ", ";
      } else {
        text += ' ';
        text += conjunction;
        text += ' ';
      }
    }
    text += items[i];
  }
  return text;
}

namespace {

// A character that ends a path in a sentence: a blank, or a mark that sets a path off.
bool ends_a_path(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '(' || c == ')' ||
         c == '[' || c == ']' || c == '<' || c == '>' || c == ',' || c == ';' || c == ':';
}

// Whether `subject` found at `at` in `text` stands there whole: not the start of a longer
// name ("/data/valley" in "/data/valley.moved" or "/data/valley/sim_run") nor its end. A
// full stop, question or exclamation mark after it ends a sentence, not a name.
bool stands_whole(const std::string& text, size_t at, size_t length)
{
  if (at > 0 && !ends_a_path(text[at - 1])) return false;
  const size_t after = at + length;
  if (after == text.size() || ends_a_path(text[after])) return true;
  const char mark = text[after];
  return (mark == '.' || mark == '?' || mark == '!') &&
         (after + 1 == text.size() || ends_a_path(text[after + 1]));
}

}  // namespace

std::string reason_about(const std::string& subject, std::string reason)
{
  if (subject.empty()) return reason;
  for (size_t at = reason.find(subject); at != std::string::npos;) {
    if (stands_whole(reason, at, subject.size())) {
      reason.replace(at, subject.size(), "it");
      at = reason.find(subject, at + 2);
    } else {
      at = reason.find(subject, at + 1);
    }
  }
  return reason;
}

}  // namespace WREN
