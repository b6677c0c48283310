#pragma once
// Starting other programs: always from an argument vector (posix_spawn), never through a
// shell, so blanks, quotes, ";" or "$" in an argument reach the child unchanged. The child
// starts in the working folder asked for, with only standard input, output and error
// inherited. What this program wrote to its own standard output and error is written out
// before a child starts, so that the child's lines follow this program's whole lines
// rather than land inside one of them.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Folder_handle;

// Where a child starts: the folder at a path (empty: the caller's working folder), or a
// folder held open, which the child starts in whatever has been put at its name since it
// was opened (so that nothing it writes by relative names goes through a link put there).
struct Start_folder {
  Start_folder() = default;
  Start_folder(std::string path) : path(std::move(path)) {}  // NOLINT: a path is a start folder
  Start_folder(const char* path) : path(path) {}             // NOLINT
  Start_folder(const Folder_handle& held) : held(&held) {}   // NOLINT
  std::string path;
  const Folder_handle* held = nullptr;
};

// How a child ended, or why it never ran.
struct Process_result {
  bool started = false;  // false: the program could not be started (see `error`)
  bool exited = false;   // true: it ended by itself with `exit_status`
  int exit_status = -1;  // its exit code when `exited`
  int signal = 0;        // the signal that ended it, when not `exited`
  std::string error;     // why it could not be started or waited for
  // What the child wrote to its standard error, when run_process_catching_errors caught it
  // (at most caught_error_limit bytes: the first ones).
  std::string error_output;
  bool error_output_cut = false;  // the child wrote more than was kept
  bool succeeded() const { return started && exited && exit_status == 0; }
};

// Empty when `native_path` is a program this system can start: a regular file (or a link to
// one) that this user may execute, holding an ELF program or a script that begins with "#!"
// (one whose first bytes cannot be read for lack of permission is left to the system to
// start). Otherwise the reason, without the file's name, to follow "the program ": "is a
// folder", "cannot be run (Permission denied)", "is a Windows program, which this system
// cannot start", or that it is neither kind of program.
[[nodiscard]] std::string program_start_problem(const std::string& native_path);

// A running child that the caller waits for.
struct Child_process {
  pid_t pid = -1;
  std::string error;  // why it could not be started, when pid is -1
  bool running() const { return pid > 0; }
};

// argv[0] is the program: a name without "/" is searched on PATH; a relative path with "/"
// is taken from the caller's working folder, not from `working_folder`. An empty
// `working_folder` keeps the caller's.
Child_process start_process(const std::vector<std::string>& argv, const Start_folder& working_folder = {});
// Waits until the child has ended and reaps it; the handle is no longer running afterwards.
Process_result wait_process(Child_process& child);
// Sends `signal` to a running child (it still has to be waited for). False when not running.
bool signal_process(const Child_process& child, int signal);

// Entries "NAME=value" that a child gets on top of this program's environment: an entry
// replaces a variable of the same name, the rest are inherited unchanged. This program's
// own environment is never changed, so threads reading it are not disturbed.
using Environment_entries = std::vector<std::string>;

// Starts the program and waits for it.
Process_result run_process(const std::vector<std::string>& argv, const Start_folder& working_folder = {},
                           const Environment_entries& environment = {});

// How much of a child's standard error run_process_catching_errors keeps.
inline constexpr std::size_t caught_error_limit = 64 * 1024;
// Starts the program with its standard error going to a pipe, and waits for it: what it
// writes there comes back in `error_output` instead of reaching this program's standard
// error. The pipe is read until the child closes it, so a child that writes a lot never
// blocks on a full pipe; beyond caught_error_limit bytes the rest is read and dropped.
Process_result run_process_catching_errors(const std::vector<std::string>& argv,
                                           const Start_folder& working_folder = {},
                                           const Environment_entries& environment = {});

// Starts the program in its own session and returns at once; the child is reaped when it
// ends, so it leaves no zombie. False (with `error` filled when given) when it could not be
// started.
bool start_detached(const std::vector<std::string>& argv, const Start_folder& working_folder = {},
                    std::string* error = nullptr);

// The argument vector that opens `path` with the desktop's viewer: "xdg-open" and the
// absolute path, or a "file://" URL (with the anchor kept) when the name carries "#anchor".
std::vector<std::string> viewer_command(std::string_view path);

// Opens a file or folder with the desktop's viewer (see viewer_command), detached. False,
// with `error` (when given) saying why when it is known, when the viewer could not be
// started. Tests replace the launcher so that no window opens.
bool open_with_viewer(std::string_view path, std::string* error = nullptr);
// Hands a file to the print spooler ("lp" and the absolute path), detached, through the
// same launcher.
bool print_file(std::string_view path);
using Viewer_launcher = bool (*)(const std::vector<std::string>& argv);
// Replaces the launcher behind open_with_viewer and print_file; nullptr restores start_detached.
void set_viewer_launcher(Viewer_launcher launcher);

}  // namespace platform
