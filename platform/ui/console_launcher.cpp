#include "platform/ui/console_ui.h"
#include "platform/ui/unfinished_saves.h"

namespace platform::ui {

Launch_result Console_launcher::start(const Program& program)
{
  Launch_result r;
  r.started = start_detached(program.argv, program.working_folder, &r.error);
  return r;
}

Process_result Console_launcher::run(const Program& program)
{
  const Start_folder folder = program.held_working_folder ? Start_folder(*program.held_working_folder)
                                                          : Start_folder(program.working_folder);
  if (program.catch_error_output)
    return run_process_catching_errors(program.argv, folder, program.environment);
  return run_process(program.argv, folder, program.environment);
}

Launch_result Console_launcher::open_with_viewer(std::string_view path)
{
  Launch_result r;
  // The viewer reads the file as it is: what a save of it that did not finish left is
  // settled first, and a file that may still be cut short is not shown as the document.
  if (std::string cut = settle_and_tell(std::string(path)); !cut.empty()) {
    r.error = std::move(cut);
    return r;
  }
  r.started = platform::open_with_viewer(path, &r.error);
  // The system's reason names the viewer ("cannot start xdg-open: ..."); without one, the
  // path at least.
  if (!r.started && r.error.empty()) r.error = "cannot start the desktop's viewer for " + std::string(path);
  return r;
}

}  // namespace platform::ui
