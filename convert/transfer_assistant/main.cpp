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
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace {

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
  arguments.assign(argv + 1, argv + argc);
  return wxEntry(argc, argv);
}
