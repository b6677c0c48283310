#pragma once
// Batch-run files (".AGB") and the runs of their lines, below the windows.
//
// A batch file holds one run a line: an options word ("ArcAG" for a GIS cooperator project,
// anything else for a simulation; the editor writes "------"), the simulation or project
// file, and the report format file (empty on project lines, which end with the blank after
// the second word). Lines are read with CR LF or LF line ends and split on any white space;
// files are written with CR LF. Lines are kept and run in one order: bytes compared ignoring
// letter case.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class agApp;
struct Gis_polygon_outcome;

// The longest options word, file name and whole line a batch line may hold.
inline constexpr std::size_t batch_options_limit = 9;
inline constexpr std::size_t batch_name_limit = 255;
inline constexpr std::size_t batch_line_limit = 511;
// The options word of project lines (letter case counts) and of simulation lines.
inline constexpr const char* batch_project_word = "ArcAG";
inline constexpr const char* batch_simulation_word = "------";

struct Batch_line {
  std::string options = batch_simulation_word;
  std::string file;    // the simulation or project file, as the line names it
  std::string format;  // the report format file; empty on project lines
  bool is_project() const { return options == batch_project_word; }
  // The line's text: the three words separated by single blanks.
  std::string text() const { return options + " " + file + " " + format; }
  friend bool operator==(const Batch_line&, const Batch_line&) = default;
};

// A line's text split into its words; none when it holds no word (an empty line), more
// than three words, a simulation line without its format, or goes beyond the limits.
// `problem` says why a non-empty line was refused.
bool parse_batch_line(std::string_view text, Batch_line& line, std::string* problem = nullptr);

// The line Insert makes from the chosen file and format: a project (".AAG", letter case
// ignored) gets "ArcAG" and no format, anything else "------". False with `problem` when a
// name holds white space (the format cannot hold it) or the line goes beyond the limits.
bool make_batch_line(const std::string& file, const std::string& format, Batch_line& line,
                     std::string* problem);

// True when `a` comes before `b` in the batch's order: bytes compared ignoring letter case.
bool batch_line_before(const std::string& a, const std::string& b);
void sort_batch_lines(std::vector<Batch_line>& lines);

// A line of a batch file that is no batch line, as the file holds it (without its line
// end), and its place: its index among the file's lines that are not empty.
struct Unread_batch_line {
  std::string text;
  std::size_t place = 0;
  friend bool operator==(const Unread_batch_line&, const Unread_batch_line&) = default;
};

struct Batch_file_read {
  bool opened = false;
  // Why the file was not read, naming it: not a regular file, cannot be opened, a line
  // longer than platform::longest_text_line, or lines of which none is a batch line (not a
  // batch file). Empty when it was read or does not exist.
  std::string error;
  std::vector<Batch_line> lines;  // sorted
  // The lines that are no batch line, in file order: a writer puts them back where they
  // were so that nothing the user wrote is lost or moved.
  std::vector<Unread_batch_line> unread;
  std::vector<std::string> problems;  // "<file>, line <n>: <why>", one per unread line
};
// Reads a batch file. A file that does not exist or is refused gives no lines and opened
// false. A byte-order mark at its start is passed over. What a save of the file that did not
// finish left is settled first and told through the prompter; a file that may still be cut
// short is refused, `error` saying why.
Batch_file_read read_batch_file(const std::string& path);
// The lines of the file in their order: the batch lines in theirs, with each unread line
// as it was at its place (after the lines before it, as many as are left), the unread lines
// whose place lies beyond the end following in their order.
std::vector<std::string> batch_file_lines(const std::vector<Batch_line>& lines,
                                          const std::vector<Unread_batch_line>& unread);
// Writes batch_file_lines, each ended by CR LF, replacing the file safely; what the save
// found of an earlier one that did not finish is told through the prompter. False with
// `problem` naming the file when it cannot be written.
bool write_batch_file(const std::string& path, const std::vector<Batch_line>& lines, std::string* problem);
bool write_batch_file(const std::string& path, const std::vector<Batch_line>& lines,
                      const std::vector<Unread_batch_line>& unread, std::string* problem);

// What became of one line of a batch.
struct Batch_line_result {
  Batch_line line;
  bool succeeded = false;
  // A project line whose run simulated some of its polygons and failed on others: the
  // line ran, in part. Counts of the polygons the run looked at and of those that failed.
  std::int32_t polygons = 0;
  std::int32_t polygons_failed = 0;
  bool partly_failed() const { return !succeeded && polygons_failed > 0 && polygons_failed < polygons; }
  std::vector<std::string> messages;  // what the run said, collected instead of shown
};
struct Batch_run_result {
  std::vector<Batch_line_result> lines;  // in run order
  // The closing summary: empty when every line ran; otherwise the failed lines' files
  // ("<file> failed") and the project lines that ran in part ("<file> partly failed: <n>
  // of <m> polygons"), each with what its run said.
  std::string summary() const;
  bool all_succeeded() const;
};

// What a window showing the batch is told while it runs: the line that starts (its index
// in run order, from 0), and each polygon of a project line as soon as it is done.
struct Batch_run_hooks {
  std::function<void(std::size_t index, const Batch_line& line)> line_started;
  // A project line's attribute table holds this many records (told before its first polygon).
  std::function<void(std::int32_t records)> polygon_count_known;
  std::function<void(const Gis_polygon_outcome& outcome)> polygon_done;
};

// Runs the lines in the batch's order. Relative names are taken from the folder of
// `batch_file`. Simulation lines run through agApp::sim_rerun with `batch_run` raised
// (back as it was on every way out), GIS project lines through the GIS cooperator with
// their multi-year averages. Messages of the runs are collected into the result and not
// shown; the event pump lets the user's events through between lines, and what the user
// is told then goes to the program's own prompter. `last_simulation` and `last_format`
// name the last simulation line afterwards.
Batch_run_result run_batch(agApp& app, const std::string& batch_file, std::vector<Batch_line> lines,
                           const Batch_run_hooks& hooks = {});
