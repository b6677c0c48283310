// plotview [database]
//
// The graph viewer: one year of a simulation's output database at a time, as weather and
// crop graphs and soil-profile colour plots. It only reads the database. Without an
// argument it asks for the database in the file requester. Exit status 0 when the window
// was closed (or the requester cancelled), 1 when the database could not be shown, 2 for a
// wrong command line.

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/app.h"
#include "platform/os/command_line.h"
#include "platform/os/program_start.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "plotview/plotview_form.h"

namespace {

const platform::Program_usage program_info{
    "plotview",
    "1.0",
    "Usage: plotview [database]",
    "Shows a simulation's output database (\"recorded.qwd\") one year at a time: weather and\n"
    "crop graphs and soil-profile colour plots. The database is only read; without one the\n"
    "file requester asks for it.\n"
    "Exit status: 0 when the window was closed (or the requester cancelled), 1 when the\n"
    "database is missing, damaged or has no soil profile record, 2 for a wrong command line.\n",
    0,
    1};

// The command line as typed: the toolkit would read names that are not UTF-8 differently.
std::vector<std::string> arguments;
// Set when the program ends before its window opens.
bool ended_at_start = false;
int start_status = 0;

class Plotview_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("Plotview");
    Plotview_start found = plotview_start(arguments, platform::ui::prompter());
    if (!found.data) {
      ended_at_start = true;
      start_status = found.status;
      return false;
    }
    data_ = std::move(found.data);
    SetTopWindow(open_plotview_window(*data_, dialog_));
    return true;
  }

  int OnExit() override
  {
    dialog_.reset();
    data_.reset();
    return Window_app::OnExit();
  }

 private:
  std::unique_ptr<Plotview_database> data_;
  std::unique_ptr<TPlotviewDlgClient> dialog_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Plotview_app);

int main(int argc, char** argv)
{
  platform::start_program();
  const platform::Command_line command = platform::read_command_line(argc, argv, program_info);
  if (command.exit_status) return *command.exit_status;
  arguments = command.operands;
  const int result = platform::gui::run_window_program(argv[0]);
  return ended_at_start ? start_status : result;
}
