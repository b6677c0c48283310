/*
 * Reads, writes and runs batch files of simulation and project lines. Text becomes Batch_line
 * values through parse_batch_line or make_batch_line, which share one blank test and one set of
 * limits. Refused lines are kept beside the good ones with their place, so that writing the file
 * puts them back. run_batch sorts its lines, then runs them one after another with a collecting
 * prompter installed in place of the program's own. What a run says ends up in that line's result,
 * and a line with a message counts as failed. The UI set and the batch flag are global state,
 * changed by scope objects that put them back.
 */
#include "agrotope/windows/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "agrotope/cpp/arcag_coop.h"
#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/model_run.h"
#include "platform/os/line_bound.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/replace_file.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "platform/ui/unfinished_saves.h"
#include "wren/format/vv_file.h"

namespace {

// A fixed set of characters, independent of the locale. words_of splits on it and make_batch_line
// refuses names holding one of them, so a name accepted there comes back as a single word when the
// file is read.
bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string> words_of(std::string_view text)
{
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_blank(text[at])) ++at;
    // Marks the start of a word after the blanks are skipped. With trailing blanks it lands at the
    // end of the text, and the length test below then keeps an empty word out.
    const std::size_t from = at;
    while (at < text.size() && !is_blank(text[at])) ++at;
    if (at > from) words.emplace_back(text.substr(from, at - from));
  }
  return words;
}

// Returns false in each case, so a caller can report and leave in one statement; a null `problem`
// just drops the reason.
bool fail(std::string* problem, std::string why)
{
  if (problem) *problem = std::move(why);
  return false;
}

// The whole-line check is not implied by the others: words of 9, 255 and 255 characters each pass,
// yet with two blanks they make 521, beyond the 511 a line may hold.
bool within_limits(const Batch_line& line, std::string* problem)
{
  if (line.options.size() > batch_options_limit)
    return fail(problem,
                "the options word is longer than " + std::to_string(batch_options_limit) + " characters");
  if (line.file.size() > batch_name_limit || line.format.size() > batch_name_limit)
    return fail(problem, "a file name is longer than " + std::to_string(batch_name_limit) + " characters");
  if (line.text().size() > batch_line_limit)
    return fail(problem, "the line is longer than " + std::to_string(batch_line_limit) + " characters");
  return true;
}

std::string upper(std::string text)
{
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The next line of a file, without its line feed; false at the end. A line longer than
// platform::longest_text_line (and its CR) is cut there, so that a file without line ends
// never fills memory: the caller sees the length and stops.
bool next_line(std::istream& in, std::string& line)
{
  line.clear();
  // Characters are taken straight from the stream buffer, so the stream's own state flags do not
  // change while reading; the return value is what ends the caller's loop.
  std::streambuf& buffer = *in.rdbuf();
  bool any = false;
  for (int c; (c = buffer.sbumpc()) != std::char_traits<char>::eof();) {
    any = true;
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
    // The cut comes at two characters over the limit. A line of exactly the limit plus its CR
    // still passes whole, while a cut line stays too long even after the caller drops a trailing
    // CR.
    if (line.size() > platform::longest_text_line + 1) return true;
  }
  // True for a last line without a line feed. A file that ends in a line feed yields no extra
  // empty line after it.
  return any;
}

// Looks for "/" alone: "/a/b" gives "/a", "/b" gives "/", and a bare name gives an empty folder.
std::string folder_of(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Takes the run's messages instead of showing them: a batch runs unattended, and what went
// wrong is told once when it ends. Questions get their default answer, requesters none.
class Collecting_prompter : public platform::ui::Prompter {
 public:
  std::vector<std::string> messages;
  void show_message(platform::ui::Icon, std::string_view caption, std::string_view text) override
  {
    std::string message(caption);
    if (!message.empty() && !text.empty()) message += ": ";
    message += text;
    messages.push_back(std::move(message));
  }
  platform::ui::Answer ask(const platform::ui::Question& question) override
  {
    // The question is recorded although it gets an answer, and run_batch counts a line with
    // messages as failed. A run that had to ask is therefore reported, not passed over silently.
    messages.push_back(question.caption.empty() ? question.text : question.caption + ": " + question.text);
    return platform::ui::fitting_default(question);
  }
  platform::ui::File_choice choose_files(const platform::ui::File_request&) override { return {}; }
};

// Lets the user's events through with the program's own prompter in place, so that what
// the user is told then (a refused close) is shown and not taken for a line's message.
class Pump_with_program_prompter : public platform::ui::Event_pump {
 public:
  explicit Pump_with_program_prompter(const platform::ui::Ui_set& program) : program(program) {}
  void pump() override
  {
    // The program's whole set goes in, pump included. Without that step the call below would reach
    // this same object again and never end. The set in force before is put back afterwards, so
    // collecting goes on for the rest of the line.
    const platform::ui::Ui_set during = platform::ui::install_ui(program);
    platform::ui::event_pump().pump();
    platform::ui::install_ui(during);
  }

 private:
  platform::ui::Ui_set program;
};

// Puts the collector in the place of the program's prompter while one line runs.
class Collecting_scope {
 public:
  // `before` must stay declared ahead of `pump`, which is built from it. The installed set points
  // at the collector and at the member `pump`, so the collector has to outlive this object.
  explicit Collecting_scope(Collecting_prompter& collector)
      : before(platform::ui::installed_ui()), pump(before)
  {
    platform::ui::Ui_set mine = before;
    mine.prompter = &collector;
    mine.event_pump = &pump;
    platform::ui::install_ui(mine);
  }
  ~Collecting_scope() { platform::ui::install_ui(before); }
  // A copy would restore the UI set a second time when destroyed, and the installed set would
  // still point into the first object.
  Collecting_scope(const Collecting_scope&) = delete;
  Collecting_scope& operator=(const Collecting_scope&) = delete;

 private:
  platform::ui::Ui_set before;
  Pump_with_program_prompter pump;
};

// Raises `batch_run` for the batch and puts it back as it was on every way out (lowered,
// unless an outer batch still runs).
class Batch_scope {
 public:
  Batch_scope() : before(global_options.batch_run) { global_options.batch_run = true; }
  ~Batch_scope() { global_options.batch_run = before; }
  Batch_scope(const Batch_scope&) = delete;
  Batch_scope& operator=(const Batch_scope&) = delete;

 private:
  bool before;
};

// The file names and the model reach the run through global options, not arguments. They are set
// just before sim_rerun, and a line whose model is not found leaves them untouched.
void run_simulation_line(agApp& app, const std::string& folder, Batch_line_result& result)
{
  const std::string simulation = absolute_run_path(result.line.file, folder);
  // The model is found as every run finds it (beside the simulation or the suite's
  // programs, never on PATH), and the line runs that one; found nowhere, the line says so.
  const std::string configured = global_options.preferred_simulation_model.get();
  const Model_program program = find_model_program(configured, folder_of(simulation));
  if (!program.found()) {
    result.messages.push_back(program.problem);
    return;
  }
  global_options.last_simulation.set(simulation);
  global_options.last_format.set(absolute_run_path(result.line.format, folder));
  global_options.preferred_simulation_model.set(program.path);
  // A run that failed has said why through the prompter, which collects it.
  result.succeeded = app.sim_rerun() && app.last_model_run().succeeded();
  // The setting was pointed at the program found for this line. Putting the configured value back
  // lets the next line search from the user's choice and not from this line's result.
  global_options.preferred_simulation_model.set(configured);
}

// Fills `result` step by step. An early return leaves `succeeded` false, so a project that cannot
// be read, a run that did not start and a stopped run all count as failed.
void run_project_line(const std::string& folder, const Batch_run_hooks& hooks, Batch_line_result& result)
{
  const std::string path = absolute_run_path(result.line.file, folder);
  ArcAG_cooperator_simulation project;
  project.set_file_name(WREN::File_name(path), false);
  WREN::VV_file file(path);
  if (!file.get(project)) {
    result.messages.push_back(path + ": the project cannot be read" +
                              (file.error().empty() ? std::string() : " (" + file.error() + ")"));
    return;
  }
  project.set_file_name(WREN::File_name(path), false);
  Gis_run_options options;
  options.model = global_options.preferred_simulation_model.get();
  options.older_model = global_options.last_run_was_pascal_version;
  options.equivalence_optimization = true;
  options.clear_previous_run = false;
  options.polygon_count_known = hooks.polygon_count_known;
  options.polygon_done = hooks.polygon_done;
  // The run says its own closing message through the prompter, which collects it.
  const Gis_run_result run = project.run(options);
  if (!run.started) return;
  // Counts are stored before the stop check, so the summary can say "partly failed: 2 of 5
  // polygons" for a stopped run as well.
  result.polygons = static_cast<std::int32_t>(run.polygons.size());
  result.polygons_failed = run.failed;
  // A stopped run's averages would be those of the polygons it reached.
  if (run.stopped) return;
  // Averages are also made when some polygons failed. A message from this step makes the line fail
  // in run_batch, even if no polygon did.
  const Average_years_result averages = project.vesterby_analysis(options.older_model);
  if (!averages.message.empty()) result.messages.push_back(averages.message);
  // Failed polygons are named in the run's message: the line then ran in part.
  result.succeeded = !run.stopped && run.failed == 0;
}

}  // namespace

// `line` is written only on success. A line without words is refused with an empty `problem`,
// which is how read_batch_file tells a blank line from a bad one; the caller should therefore pass
// in an empty string.
bool parse_batch_line(std::string_view text, Batch_line& line, std::string* problem)
{
  const std::vector<std::string> words = words_of(text);
  if (words.empty()) return fail(problem, {});
  Batch_line parsed;
  parsed.options = words[0];
  // A project line with three words is let past the count check so that it gets the more precise
  // message about its report format below. One with four words is told "4 words instead of 2".
  const std::size_t expected = parsed.is_project() ? 2 : 3;
  if (words.size() != expected && !(parsed.is_project() && words.size() == 3))
    return fail(problem, "the line holds " + std::to_string(words.size()) + " words instead of " +
                             std::to_string(expected));
  parsed.file = words[1];
  if (words.size() == 3) parsed.format = words[2];
  if (parsed.is_project() && !parsed.format.empty())
    return fail(problem, "a project line holds a report format");
  // The raw text is measured too, since runs of blanks between short words can make it long while
  // the rebuilt line is short. within_limits is then not called and leaves no reason, so one is
  // supplied here.
  if (text.size() > batch_line_limit + 2 || !within_limits(parsed, problem)) {
    if (problem && problem->empty())
      *problem = "the line is longer than " + std::to_string(batch_line_limit) + " characters";
    return false;
  }
  line = std::move(parsed);
  return true;
}

bool make_batch_line(const std::string& file, const std::string& format, Batch_line& line,
                     std::string* problem)
{
  for (const std::string* name : {&file, &format})
    if (std::any_of(name->begin(), name->end(), is_blank))
      return fail(problem, "\"" + *name +
                               "\" holds a blank, which a batch file cannot hold. Move or rename the file.");
  Batch_line made;
  const std::size_t dot = file.rfind('.');
  // The last dot counts only if no slash or backslash follows it: "x.aag" is a project, but
  // "/runs.aag/x" is not, its dot being in a folder name.
  const bool project = dot != std::string::npos && file.find_first_of("/\\", dot) == std::string::npos &&
                       upper(file.substr(dot)) == ".AAG";
  made.options = project ? batch_project_word : batch_simulation_word;
  made.file = file;
  made.format = project ? std::string() : format;
  if (made.file.empty() || (!project && made.format.empty()))
    return fail(problem, "a batch line needs a file name");
  if (!within_limits(made, problem)) return false;
  line = std::move(made);
  return true;
}

bool batch_line_before(const std::string& a, const std::string& b)
{
  // Letters are folded to lower case and compared as unsigned bytes, so bytes from 0x80 up sort
  // after ASCII whatever the sign of char. "-" sorts before letters, which puts "------" lines
  // ahead of "ArcAG" lines.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return static_cast<unsigned char>(u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u);
    };
    return lower(x) < lower(y);
  });
}

void sort_batch_lines(std::vector<Batch_line>& lines)
{
  // Stable, so lines that differ in letter case alone keep the order they had. The key is the
  // whole text: options word first, then file, then format.
  std::stable_sort(lines.begin(), lines.end(), [](const Batch_line& a, const Batch_line& b) {
    return batch_line_before(a.text(), b.text());
  });
}

Batch_file_read read_batch_file(const std::string& path)
{
  Batch_file_read read;
  const std::string native = platform::resolve_path(path);
  // A pipe would never end, a device never stop, and a folder is no empty batch.
  if (const std::string not_regular = platform::regular_file_problem(native); !not_regular.empty()) {
    // The link itself is examined, not its target. A dangling link thus gives an error, while a
    // path with nothing there returns with `error` empty.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(native, error)))
      read.error = path + ": " + not_regular;
    return read;
  }
  // What a save of the file that did not finish left of it is never taken for its lines.
  if (std::string cut = platform::ui::settle_and_tell(native); !cut.empty()) {
    read.error = std::move(cut);
    return read;
  }
  // Cleared first so that the message below cannot quote an error left by an earlier call.
  errno = 0;
  std::ifstream in(native, std::ios::binary);
  if (!in) {
    read.error = path + ": cannot be opened" + (errno ? std::string(": ") + std::strerror(errno) : "");
    return read;
  }
  std::string text;
  // Counts batch lines and unread lines but not blank ones. It is the place stored with an unread
  // line: in a file of run, note, blank, run, the note gets place 1.
  std::size_t non_empty = 0;
  for (std::size_t number = 1; next_line(in, text); ++number) {
    // Done before parsing, as the mark would otherwise become part of the first options word and
    // turn "ArcAG" into a simulation line.
    if (number == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // One overlong line refuses the whole file, because next_line has cut it and the rest would be
    // read as a line of its own.
    if (text.size() > platform::longest_text_line) {
      read.error = platform::line_too_long_message(path, number);
      read.lines.clear();
      return read;
    }
    Batch_line line;
    std::string problem;
    if (parse_batch_line(text, line, &problem)) {
      read.lines.push_back(std::move(line));
      ++non_empty;
    } else if (!problem.empty()) {
      read.unread.push_back({text, non_empty});
      read.problems.push_back(path + ", line " + std::to_string(number) + ": " + problem);
      ++non_empty;
    }
  }
  // A file with no lines or blank lines only does not come here; it opens as an empty batch.
  if (non_empty > 0 && read.lines.empty()) {
    read.error = path +
                 ": none of its lines is a batch line (an options word, a simulation and a report "
                 "format, or \"ArcAG\" and a project); it is not a batch file";
    read.unread.clear();
    read.problems.clear();
    return read;
  }
  read.opened = true;
  sort_batch_lines(read.lines);
  return read;
}

bool write_batch_file(const std::string& path, const std::vector<Batch_line>& lines, std::string* problem)
{
  return write_batch_file(path, lines, {}, problem);
}

// The size of `out` serves as the current place. Batch lines A and B with an unread line at place
// 1 give A, unread, B; with places 0 and 5 and one line A, the result is unread, A, unread.
// `unread` must be in ascending place order, as read_batch_file leaves it.
std::vector<std::string> batch_file_lines(const std::vector<Batch_line>& lines,
                                          const std::vector<Unread_batch_line>& unread)
{
  std::vector<std::string> out;
  out.reserve(lines.size() + unread.size());
  auto next = lines.begin();
  for (const Unread_batch_line& kept : unread) {
    while (out.size() < kept.place && next != lines.end()) out.push_back((next++)->text());
    out.push_back(kept.text);
  }
  while (next != lines.end()) out.push_back((next++)->text());
  return out;
}

bool write_batch_file(const std::string& path, const std::vector<Batch_line>& lines,
                      const std::vector<Unread_batch_line>& unread, std::string* problem)
{
  std::string text;
  for (const std::string& line : batch_file_lines(lines, unread)) text += line + "\r\n";
  std::string error, notice;
  if (platform::replace_file_contents(platform::resolve_path(path), text, &error,
                                      platform::Link_at_path::follow, platform::Replaced_file::users_document,
                                      &notice)) {
    // The file is already replaced here, so the notice does not turn the save into a failure.
    platform::ui::tell_save_notice(notice);
    return true;
  }
  return fail(problem, error.empty() ? path + ": cannot be written" : error);
}

// True for a batch without lines.
bool Batch_run_result::all_succeeded() const
{
  return std::all_of(lines.begin(), lines.end(), [](const Batch_line_result& r) { return r.succeeded; });
}

std::string Batch_run_result::summary() const
{
  std::string text;
  for (const Batch_line_result& result : lines) {
    if (result.succeeded) continue;
    if (result.partly_failed())
      text += result.line.file + " partly failed: " + std::to_string(result.polygons_failed) + " of " +
              std::to_string(result.polygons) + " polygons";
    else
      text += result.line.file + " failed";
    for (const std::string& message : result.messages) text += "\n    " + message;
    text += "\n";
  }
  return text;
}

// `lines` is a copy that is sorted here, so the index given to `line_started` is the position in
// sorted order, not in the caller's list. It matches the index in the result.
Batch_run_result run_batch(agApp& app, const std::string& batch_file, std::vector<Batch_line> lines,
                           const Batch_run_hooks& hooks)
{
  Batch_run_result result;
  sort_batch_lines(lines);
  const std::string folder = folder_of(absolute_run_path(batch_file));
  const Batch_scope scope;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    Batch_line_result done;
    done.line = std::move(lines[index]);
    // Called before the collector is installed, so what the hook shows goes to the program's
    // prompter.
    if (hooks.line_started) hooks.line_started(index, done.line);
    Collecting_prompter collector;
    {
      // The inner block ends this scope before the messages are gathered; the pump call at the end
      // of the loop then runs with the program's own set.
      const Collecting_scope collecting(collector);
      if (done.line.is_project())
        run_project_line(folder, hooks, done);
      else
        run_simulation_line(app, folder, done);
    }
    // What the run said through the prompter comes first; the line's own findings follow
    // unless the prompter already carried them.
    std::vector<std::string> messages = collector.messages;
    // A finding is dropped when a collected message contains it as a part, captions and added
    // detail included. Messages added here are searched too, so two equal findings appear once.
    for (std::string& own : done.messages)
      if (std::none_of(messages.begin(), messages.end(),
                       [&](const std::string& said) { return said.find(own) != std::string::npos; }))
        messages.push_back(std::move(own));
    done.messages = std::move(messages);
    // Overrides what the run reported: a simulation that succeeded but showed a notice is listed
    // as failed, with the notice as the reason.
    if (!done.messages.empty()) done.succeeded = false;
    result.lines.push_back(std::move(done));
    platform::ui::event_pump().pump();
  }
  return result;
}
