#pragma once
// Talking to the user: messages, questions and the file requester.
//
// Run logic asks through a Prompter and never through a window or a terminal directly, so
// the same logic runs in a console program, in a window program and in tests. Every answer
// comes back as a value; nothing here throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::ui {

// The picture a message or question carries; a console shows none.
enum class Icon { none, information, question, warning, error };

// The buttons a question offers.
enum class Buttons { yes_no, yes_no_cancel, ok_cancel };

enum class Answer { yes, no, ok, cancel };

struct Question {
  Question() = default;
  Question(std::string caption, std::string text, Buttons buttons = Buttons::yes_no,
           Icon icon = Icon::question, Answer default_answer = Answer::no)
      : caption(std::move(caption)),
        text(std::move(text)),
        buttons(buttons),
        icon(icon),
        default_answer(default_answer)
  {
  }
  std::string caption;
  std::string text;  // lines may be separated by "\n", "\r\n" or a lone "\r"
  Buttons buttons = Buttons::yes_no;
  Icon icon = Icon::question;
  // The answer preselected, and the answer given when nobody can be asked.
  Answer default_answer = Answer::no;
};

// True when `answer` is one of the buttons.
bool answer_fits(Buttons buttons, Answer answer);
// The question's default answer when it is one of its buttons, otherwise the way out that
// changes nothing: No for Yes/No, Cancel for the others.
Answer fitting_default(const Question& question);
// "Yes", "No", "OK" or "Cancel".
const char* answer_name(Answer answer);
// Message texts come with line breaks in the forms old texts use ("\r\n" or a lone "\r");
// a window or a terminal shows them right only as "\n" (a bare carriage return would
// overwrite the line on a terminal).
std::string plain_line_ends(std::string_view text);

enum class File_mode { open_one, open_several, save_as };

struct File_request {
  File_request() = default;
  File_request(File_mode mode, std::string title, std::string start_folder = {},
               std::string default_name = {}, std::string filters = {})
      : mode(mode),
        title(std::move(title)),
        start_folder(std::move(start_folder)),
        default_name(std::move(default_name)),
        filters(std::move(filters))
  {
  }
  File_mode mode = File_mode::open_one;
  std::string title;         // empty: the implementation's own title
  std::string start_folder;  // empty: the working folder
  std::string default_name;  // the name filled in at the start (a bare name or a path)
  // File types as "label|pattern" pairs: "Simulation files (*.sim)|*.sim|All files|*".
  // A trailing "|" is allowed.
  std::string filters;
  bool must_exist = false;         // opening: only files that exist are accepted
  bool confirm_overwrite = false;  // saving: replacing a file that exists is asked first
};

struct File_filter {
  std::string label;
  std::string pattern;
};
// The pairs of a filter text, in order. A piece without a partner counts as both label
// and pattern; empty pieces are skipped.
std::vector<File_filter> split_file_filters(std::string_view filters);

// What the file requester gave: no paths when it was cancelled.
struct File_choice {
  std::vector<std::string> paths;
  bool chosen() const { return !paths.empty(); }
  std::string path() const { return paths.empty() ? std::string() : paths.front(); }
};

// A colour by its red, green and blue parts.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Colour_request {
  std::string title;  // empty: the implementation's own title
  Rgb start;          // the colour chosen at the start
  // The user's own colours offered beside the basic ones (at most 16); a chooser that lets
  // the user change them writes them back.
  std::vector<Rgb> custom;
};

class Prompter {
 public:
  virtual ~Prompter() = default;

  // A message with an OK button only.
  virtual void show_message(Icon icon, std::string_view caption, std::string_view text) = 0;
  // One of the question's buttons.
  virtual Answer ask(const Question& question) = 0;
  // The file or files the user picked, or none when the requester was cancelled.
  virtual File_choice choose_files(const File_request& request) = 0;
  // The colour the user chose, or none when the chooser was cancelled. A console has no
  // colour chooser: the base answers none.
  virtual std::optional<Rgb> choose_colour(Colour_request& request);

  void inform(std::string_view caption, std::string_view text)
  {
    show_message(Icon::information, caption, text);
  }
  void warn(std::string_view caption, std::string_view text) { show_message(Icon::warning, caption, text); }
  void report_error(std::string_view caption, std::string_view text)
  {
    show_message(Icon::error, caption, text);
  }
  // A Yes/No question with the question icon: true on Yes.
  bool ask_yes_no(std::string caption, std::string text, Answer default_answer = Answer::no)
  {
    return ask(Question(std::move(caption), std::move(text), Buttons::yes_no, Icon::question,
                        default_answer)) == Answer::yes;
  }
};

}  // namespace platform::ui
