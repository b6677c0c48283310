// transfer_assistant [database first-year last-year]
//
// The export assistant: a window that sends a database's weather to other models' formats
// by starting the suite's converters. Without arguments it asks for the database first.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/suite_paths.h"
#include "convert/transfer_assistant/export_form.h"
#include "convert/transfer_assistant/export_run.h"
#include "platform/gui/app.h"
#include "platform/os/command_line.h"
#include "platform/os/program_start.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace {

const platform::Program_usage program_info{
    "transfer_assistant",
    "1.0",
    "Usage: transfer_assistant [database [first-year [last-year]]]",
    "Opens the export assistant's window on the database (its extension becomes \".QWD\"), the\n"
    "years in its year fields (0 and 9999, every year, when absent). Without a database the\n"
    "file requester asks for one. Each page's Export starts that format's converter from the\n"
    "suite's convert folder; the files it writes go beside the database.\n"
    "Exit status: 0 when the window was closed, 2 for a wrong command line.\n",
    0,
    3};

// The command line as typed: the toolkit would read names that are not UTF-8 differently.
std::vector<std::string> arguments;

class Transfer_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("QWD export utility");
    // The program lies in the suite's QWD folder; the converters in its convert folder.
    const std::string suite = AG_suite_paths::find_suite_folder("QWD");
    install_ag_suite_paths(std::make_unique<AG_suite_paths>(WREN::Directory_name(suite + "/QWD")));
    const Export_start values = export_start(arguments, platform::ui::prompter());
    auto* form = new TXexport_form(values, *ag_suite_paths);
    SetTopWindow(form);
    form->Show();
    return true;
  }

  int OnExit() override
  {
    const int status = Window_app::OnExit();
    reset_ag_suite_paths();
    return status;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Transfer_app);

int main(int argc, char** argv)
{
  platform::start_program();
  const platform::Command_line command = platform::read_command_line(argc, argv, program_info);
  if (command.exit_status) return *command.exit_status;
  arguments = command.operands;
  return platform::gui::run_window_program(argv[0]);
}
