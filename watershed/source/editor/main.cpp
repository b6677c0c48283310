// basin_designer [-unregister] [project.aag ...]
//
// The watershed editor: one watershed project at a time in its project dialog, which also
// runs it. The options file is read once at start and never written; the recent-file list
// "basin_designer.ini" lies beside it. The program ends when its window closes, or after a
// watershed run, with the run's status.

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "platform/gui/app.h"
#include "platform/os/program_start.h"
#include "watershed/source/editor/command_line.h"
#include "watershed/source/editor/main_frame.h"
#include "watershed/source/editor/watershed_run.h"
#include "wren/datetime/date.h"

namespace {

basin_designer::Command_line command;
std::string recent_ini;
std::optional<int> run_status;

class Basin_designer_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName(basin_designer::application_name);
    auto* frame =
        basin_designer::open_main_window(command.words, recent_ini, basin_designer::watershed_run());
    frame->on_program_end = [](int status) { run_status = status; };
    SetTopWindow(frame);
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Basin_designer_app);

int main(int argc, char** argv)
{
  platform::start_program();
  command = basin_designer::read_command_line(argc, argv, std::cout, std::cerr);
  if (command.exit_status) return *command.exit_status;
  const std::string product_folder = AG_suite_paths::find_suite_folder("watershed") + "/agrotope";
  install_ag_suite_paths(std::make_unique<AG_suite_paths>(WREN::Directory_name(product_folder)));
  // Read once; this program never writes the options back.
  read_suite_options(global_options, *ag_suite_paths);
  // The suite's phrase table, as the main program loads it: a run's tallied variables (and
  // so its output grids) are named after their descriptions.
  const std::string phrases = load_suite_phrases(*ag_suite_paths, global_options.language);
  if (!phrases.empty()) std::cerr << "basin_designer: " << phrases << '\n';
  WREN::date_setup_phrases();
  recent_ini = basin_designer::recent_files_ini(ag_suite_paths->get_options_ini());
  const int result = platform::gui::run_window_program(argv[0]);
  return run_status ? *run_status : result;
}
