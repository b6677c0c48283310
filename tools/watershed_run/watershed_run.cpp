// watershed_run PROJECT: runs a watershed project without a window. Every cell's model is
// run after the cells above it and its runoff routed on; the status lines go to standard
// output as they come, then the closing message and the water balance ("results.txt" in
// the project's "sim_run" folder). Exit status 0 when the run finished (cells whose model
// failed are named in the status lines and counted in the closing message), 1 when the
// project cannot be run (no such file, or too many cells), 2 for a wrong command line.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/os/command_line.h"
#include "platform/os/path_map.h"
#include "platform/os/program_start.h"
#include "platform/ui/console_ui.h"
#include "watershed/source/watershed.h"
#include "watershed/source/watershed_run.h"

namespace {

const platform::Program_usage program_info{
    "watershed_run",
    "1.0",
    "usage: watershed_run PROJECT",
    "Runs a watershed project (\".aag\"): every cell's model after the cells above it, its\n"
    "runoff routed to its neighbours, its channel or the outlet, then the water balance\n"
    "(sim_run/results.txt in the project's folder) and the output grids (the folders\n"
    "harvest and annual). Status lines and the closing message go to standard output.\n"
    "Exit status: 0 the run finished, 1 the project cannot be run, 2 a wrong command line.\n",
    1,
    1};

}  // namespace

int main(int argc, char** argv)
{
  platform::start_program();
  const platform::Command_line command = platform::read_command_line(argc, argv, program_info);
  if (command.exit_status) return *command.exit_status;
  const std::string& project = command.operands[0];
  if (project.empty()) return platform::usage_error(program_info, "the project file name is empty");
  if (!platform::path_exists(project)) {
    std::fprintf(stderr, "watershed_run: %s: the project file does not exist\n", project.c_str());
    return 1;
  }
  Console_watershed_report report;
  platform::ui::Console_prompter prompter;
  platform::ui::Console_event_pump events;
  const Watershed_run_outcome outcome = run_watershed_model(project, report, report, events, prompter);
  if (!outcome.finished) return 1;

  watershed record{WREN::File_name(platform::resolve_path(project))};
  const std::string results = record.project_folder() + "/sim_run/results.txt";
  std::printf("Water balance (%s):\n", results.c_str());
  std::ifstream balance(results, std::ios::binary);
  for (std::string line; std::getline(balance, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::printf("%s\n", line.c_str());
  }
  std::fflush(stdout);
  return 0;
}
