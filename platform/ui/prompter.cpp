/*
 * Checks which answers a question can take, picks a usable default, and turns filter and message
 * texts into forms that a requester or a terminal can show. The helpers work from their arguments
 * alone and share no state. Only the colour chooser belongs to Prompter itself: an implementation
 * that does not override it answers as if the user had cancelled.
 */
#include "platform/ui/prompter.h"

namespace platform::ui {

std::optional<Rgb> Prompter::choose_colour(Colour_request&)
{
  return std::nullopt;
}

bool answer_fits(Buttons buttons, Answer answer)
{
  switch (buttons) {
    case Buttons::yes_no:
      return answer == Answer::yes || answer == Answer::no;
    case Buttons::yes_no_cancel:
      return answer == Answer::yes || answer == Answer::no || answer == Answer::cancel;
    case Buttons::ok_cancel:
      return answer == Answer::ok || answer == Answer::cancel;
  }
  // Reached only by a value outside the enumerators, which no answer fits.
  return false;
}

Answer fitting_default(const Question& question)
{
  if (answer_fits(question.buttons, question.default_answer)) return question.default_answer;
  return question.buttons == Buttons::yes_no ? Answer::no : Answer::cancel;
}

const char* answer_name(Answer answer)
{
  switch (answer) {
    case Answer::yes:
      return "Yes";
    case Answer::no:
      return "No";
    case Answer::ok:
      return "OK";
    case Answer::cancel:
      return "Cancel";
  }
  return "?";
}

std::vector<File_filter> split_file_filters(std::string_view filters)
{
  std::vector<std::string> pieces;
  size_t from = 0;
  // With `<=` a trailing bar yields one more, empty piece: "a|" splits into "a" and "", and ends
  // as label and pattern "a".
  while (from <= filters.size()) {
    size_t bar = filters.find('|', from);
    if (bar == std::string_view::npos) bar = filters.size();
    pieces.emplace_back(filters.substr(from, bar - from));
    from = bar + 1;
  }
  std::vector<File_filter> out;
  for (size_t i = 0; i < pieces.size(); i += 2) {
    std::string label = pieces[i];
    std::string pattern = i + 1 < pieces.size() ? pieces[i + 1] : std::string();
    if (label.empty() && pattern.empty()) continue;
    if (pattern.empty()) pattern = label;
    if (label.empty()) label = pattern;
    out.push_back({label, pattern});
  }
  return out;
}

std::string plain_line_ends(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // "\r\n" is one break, so its second half is skipped: "a\r\nb" becomes "a\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace platform::ui
