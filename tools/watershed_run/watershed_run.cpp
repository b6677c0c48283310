// watershed_run PROJECT: runs a watershed project without a window. Every cell's model is
// run after the cells above it and its runoff routed on; the status lines go to standard
// output as they come, then the closing message (on standard error when the run ends 1 or
// 3, as a warning is) and this run's water balance on standard output (as written to
// "results.txt" in the project's "sim_run" folder, and only when every cell was simulated
// and its runoff routed). Exit status 0 when the run finished with results that
// are whole: every cell simulated, its runoff routed and the run's own files written; 1
// when the project is refused before anything is written (no watershed project, an
// elevation grid that cannot be loaded or holds no cell, a grid the project names that is
// missing or cannot be read whole, a model found nowhere, what a re-run would remove or
// replace that cannot go or that no run made ...; the reason goes to standard error, naming
// the path), and when the results are not whole (a cell's model that failed or ended by a
// signal, a run-on, outlet or channel database or another file of the run that could not
// be written, the project folder moved during the run: the closing message says so, names
// the first failures and where the results are); 3 when the results are whole and the water
// balance written, but a cell's model ended with a balance error (its water balance did not
// close beyond rounding: the closing message names the cells) or a value of the tally tables
// does not fit its map field and is written as asterisks (its cell holds no data in the
// grid; the closing message counts them and names the first); 2 for a wrong command line.
#include <cstdio>
#include <memory>
#include <string>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "platform/os/command_line.h"
#include "platform/os/program_start.h"
#include "platform/ui/console_ui.h"
#include "watershed/source/watershed_report.h"
#include "watershed/source/watershed_run.h"

namespace {

const platform::Program_usage program_info{
    "watershed_run",
    "1.0",
    "usage: watershed_run PROJECT",
    "Runs a watershed project (\".aag\"): every cell's model after the cells above it, its\n"
    "runoff routed to its neighbours, its channel or the outlet, then the water balance\n"
    "(sim_run/results.txt in the project's folder) and the output grids (the folders\n"
    "harvest and annual; made only when the elevation grid is a grid layer).\n"
    "Standard output: the status lines and what the cells' models print as the run goes,\n"
    "the closing message of a run that ends 0, then this run's water balance when it was\n"
    "written. Standard error: the closing message of a run that ends 1 or 3, and why a\n"
    "project cannot be run.\n"
    "Exit status: 0 the run finished with whole results, 1 the project cannot be run, or a\n"
    "cell was not simulated, its runoff could not be routed or a file of the run could not\n"
    "be written, 3 the results and water balance are written but a cell's model ended with\n"
    "a balance error, or a value does not fit its map field and is written as asterisks\n"
    "(the closing message says which), 2 a wrong command line.\n",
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

  // The suite's options and phrase table, as the main program has them: the tallied
  // variables (and so the output grids) are named after their descriptions.
  const std::string product_folder = AG_suite_paths::find_suite_folder("watershed") + "/agrotope";
  install_ag_suite_paths(std::make_unique<AG_suite_paths>(WREN::Directory_name(product_folder), false));
  read_suite_options(global_options, *ag_suite_paths);
  if (const std::string why = load_suite_phrases(*ag_suite_paths, global_options.language); !why.empty())
    std::fprintf(stderr, "watershed_run: %s\n", why.c_str());

  Console_watershed_report report;
  platform::ui::Console_prompter prompter;
  platform::ui::Console_event_pump events;
  const Watershed_run_outcome outcome = run_watershed_model(project, report, report, events, prompter);
  if (!outcome.finished) return 1;

  // Only this run's balance: when it could not be written, an earlier one is not shown.
  if (outcome.results_written) {
    std::printf("Water balance (%s):\n", outcome.results_path.c_str());
    for (size_t at = 0; at < outcome.results_text.size();) {
      size_t end = outcome.results_text.find('\n', at);
      if (end == std::string::npos) end = outcome.results_text.size();
      std::string line = outcome.results_text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::printf("%s\n", line.c_str());
      at = end + 1;
    }
  }
  std::fflush(stdout);
  return outcome.exit_status();
}
