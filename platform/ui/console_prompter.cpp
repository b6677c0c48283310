/*
 * Puts questions and file requests to the user on the error stream and reads the replies line by
 * line from the input stream. ask and choose_files first call can_ask; without a terminal they
 * read nothing and give back the fallback answer or no files. Otherwise each reply passes through
 * read_line and trimmed, and a reply that cannot be used is asked for again. choose_files also
 * puts its overwrite question through ask_on_terminal, so the same reading rules hold there.
 */
#include <unistd.h>

#include <cctype>

#include "platform/os/path_map.h"
#include "platform/ui/console_ui.h"

namespace platform::ui {

namespace {

// Longer answer lines are cut: no answer or file name needs more.
constexpr size_t longest_line = 4096;

std::string headed(std::string_view caption, std::string_view text)
{
  std::string out;
  if (!caption.empty()) {
    out = plain_line_ends(caption);
    out += ": ";
  }
  return out + plain_line_ends(text);
}

std::string trimmed(const std::string& s)
{
  // Blanks alone give an empty string, which the callers treat like plain Enter. For " ok " b is 1
  // and e is 2, so two characters are kept.
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

const char* choices(Buttons buttons)
{
  switch (buttons) {
    case Buttons::yes_no:
      return "y/n";
    case Buttons::yes_no_cancel:
      return "y/n/c";
    case Buttons::ok_cancel:
      return "ok/c";
  }
  return "";
}

bool parse_answer(const std::string& typed, Buttons buttons, Answer& answer)
{
  std::string word;
  // A plain char holding a non-ASCII byte can be negative, and tolower is not defined for such
  // values, hence the cast.
  for (char c : typed) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Answer a;
  if (word == "y" || word == "yes") {
    a = Answer::yes;
  } else if (word == "n" || word == "no") {
    a = Answer::no;
  } else if (word == "o" || word == "ok") {
    a = Answer::ok;
  } else if (word == "c" || word == "cancel") {
    a = Answer::cancel;
  } else {
    return false;
  }
  // A known word is still refused when its answer does not fit the buttons; `answer` stays
  // untouched and ask_on_terminal asks again.
  if (!answer_fits(buttons, a)) return false;
  answer = a;
  return true;
}

const char* own_title(File_mode mode)
{
  switch (mode) {
    case File_mode::open_one:
      return "Open file";
    case File_mode::open_several:
      return "Open files";
    case File_mode::save_as:
      return "Save as";
  }
  return "";
}

// A typed name is taken in the requester's folder unless it is absolute.
std::string in_folder(const std::string& folder, const std::string& name)
{
  // Converted before the test for a leading slash, so that an absolute name is recognised in its
  // native form.
  std::string n = to_native_path(name);
  if (folder.empty() || (!n.empty() && n[0] == '/')) return n;
  std::string f = to_native_path(folder);
  if (f.empty()) return n;
  if (f.back() != '/') f += '/';
  return f + n;
}

}  // namespace

Console_prompter::Console_prompter() : Console_prompter(stdin, stdout, stderr) {}

Console_prompter::Console_prompter(std::FILE* in, std::FILE* out, std::FILE* err)
    : in_(in), out_(out), err_(err)
{
}

bool Console_prompter::can_ask() const
{
  return in_ && ::isatty(::fileno(in_)) == 1;
}

bool Console_prompter::read_line(std::string& line)
{
  line.clear();
  // An end of input typed on a terminal (Ctrl-D) answers one question, not all later ones.
  std::clearerr(in_);
  // Tells an empty line (true) from end of input with nothing typed (false). Text that ends
  // without a newline still counts as a line.
  bool any = false;
  int c;
  while ((c = std::fgetc(in_)) != EOF) {
    any = true;
    if (c == '\n') break;
    // The rest of an overlong line is read and dropped; left in the stream, it would answer the
    // next question.
    if (line.size() < longest_line) line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

void Console_prompter::show_message(Icon icon, std::string_view caption, std::string_view text)
{
  std::FILE* to = (icon == Icon::warning || icon == Icon::error) ? err_ : out_;
  std::fprintf(to, "%s\n", headed(caption, text).c_str());
  std::fflush(to);
}

Answer Console_prompter::ask(const Question& question)
{
  Answer fallback = fitting_default(question);
  if (!can_ask()) {
    std::fprintf(err_, "%s [%s]: %s (no terminal to ask on)\n",
                 headed(question.caption, question.text).c_str(), choices(question.buttons),
                 answer_name(fallback));
    std::fflush(err_);
    return fallback;
  }
  std::fprintf(err_, "%s\n", headed(question.caption, question.text).c_str());
  return ask_on_terminal(question, fallback);
}

Answer Console_prompter::ask_on_terminal(const Question& question, Answer fallback)
{
  // Only a fitting answer, an empty line or end of input leaves the loop; anything else repeats
  // the prompt.
  for (;;) {
    std::fprintf(err_, "[%s, Enter for %s]: ", choices(question.buttons), answer_name(fallback));
    std::fflush(err_);
    std::string line;
    if (!read_line(line)) {
      std::fprintf(err_, "%s\n", answer_name(fallback));
      return fallback;
    }
    line = trimmed(line);
    if (line.empty()) return fallback;
    Answer answer;
    if (parse_answer(line, question.buttons, answer)) return answer;
  }
}

File_choice Console_prompter::choose_files(const File_request& request)
{
  std::string title = request.title.empty() ? own_title(request.mode) : plain_line_ends(request.title);
  if (!can_ask()) {
    std::fprintf(err_, "%s: no file chosen (no terminal to ask on)\n", title.c_str());
    std::fflush(err_);
    return {};
  }
  std::fprintf(err_, "%s (end of input cancels)\n", title.c_str());
  std::vector<File_filter> types = split_file_filters(request.filters);
  if (!types.empty()) {
    std::string list;
    for (auto& t : types) list += (list.empty() ? "" : ", ") + t.label;
    std::fprintf(err_, "  types: %s\n", list.c_str());
  }
  if (!request.start_folder.empty()) std::fprintf(err_, "  folder: %s\n", request.start_folder.c_str());
  std::string fallback =
      request.default_name.empty() ? std::string() : in_folder(request.start_folder, request.default_name);

  File_choice choice;
  bool several = request.mode == File_mode::open_several;
  for (;;) {
    if (several)
      std::fputs(choice.paths.empty() ? "File names (one a line, an empty line ends)" : "Next file name",
                 err_);
    else
      std::fputs("File name", err_);
    if (choice.paths.empty() && !fallback.empty()) std::fprintf(err_, " [Enter for %s]", fallback.c_str());
    std::fputs(": ", err_);
    std::fflush(err_);

    std::string line;
    if (!read_line(line)) {
      std::fputc('\n', err_);
      // With several files, end of input keeps the names accepted so far; with a single file it
      // cancels.
      if (several && !choice.paths.empty()) return choice;
      return {};
    }
    line = trimmed(line);
    std::string path;
    if (line.empty()) {
      if (!choice.paths.empty()) return choice;
      if (fallback.empty()) return {};
      path = fallback;
    } else {
      path = in_folder(request.start_folder, line);
    }
    // Resolved first, so that the existence test, the messages and the returned choice all speak
    // of the same path.
    path = resolve_path(path);
    bool exists = path_exists(path);
    if (request.must_exist && !exists) {
      std::fprintf(err_, "No such file: %s\n", path.c_str());
      continue;
    }
    if (request.mode == File_mode::save_as && request.confirm_overwrite && exists) {
      // can_ask has already passed, so the question goes straight to ask_on_terminal. Enter and
      // end of input both count as no, which leads back to the name prompt.
      Question replace{"", path + " exists already. Replace it?", Buttons::yes_no, Icon::warning, Answer::no};
      std::fprintf(err_, "%s\n", replace.text.c_str());
      if (ask_on_terminal(replace, Answer::no) != Answer::yes) continue;
    }
    choice.paths.push_back(path);
    // An empty line here means the fallback was taken, which ends a request for several files too;
    // only a typed name leads to another prompt.
    if (!several || line.empty()) return choice;
  }
}

}  // namespace platform::ui
