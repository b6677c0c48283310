#pragma once
// Starting other programs and the desktop's viewer on behalf of run logic.
//
// A program is always an argument vector, never a shell command line. A window program may
// show or pump while it waits; a console program simply waits.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/process.h"

namespace platform::ui {

// How the child's window should appear. A hint only: a console ignores it.
enum class Window_hint { normal, minimised, hidden };

struct Program {
  Program() = default;
  Program(std::vector<std::string> argv, std::string working_folder = {},
          Window_hint window = Window_hint::normal)
      : argv(std::move(argv)), working_folder(std::move(working_folder)), window(window)
  {
  }
  std::vector<std::string> argv;  // argv[0] is the program
  std::string working_folder;     // empty: the caller's
  // A folder held open that the child starts in instead of `working_folder`, whatever has
  // been put at its name since it was opened; not owned.
  const Folder_handle* held_working_folder = nullptr;
  Window_hint window = Window_hint::normal;
  // run(): the child's standard error comes back in the result's error_output instead of
  // going to this program's, so that a window program can show it.
  bool catch_error_output = false;
  // run(): "NAME=value" entries the child gets on top of this program's environment.
  std::vector<std::string> environment;
};

struct Launch_result {
  bool started = false;
  std::string error;  // why it could not be started
};

class Launcher {
 public:
  virtual ~Launcher() = default;

  // Starts the program and returns at once; the child is reaped when it ends.
  virtual Launch_result start(const Program& program) = 0;
  // Starts the program and waits until it has ended (see Program::catch_error_output).
  virtual Process_result run(const Program& program) = 0;
  // Opens a file or folder with the desktop's viewer; "name.htm#anchor" keeps the anchor.
  // What a save of the file that did not finish left is settled first (the user told); a
  // file that may still be cut short is not opened, and the error says why.
  virtual Launch_result open_with_viewer(std::string_view path) = 0;
};

}  // namespace platform::ui
