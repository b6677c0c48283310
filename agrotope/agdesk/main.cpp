// agdesk [-unregister] [file]
//
// The suite's main program: the About box (when started without arguments), then the main
// frame with the file of the command line open in the window its extension names. The
// options are read at start and written at exit.

#include <iostream>
#include <memory>
#include <string>

#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/frame/main_frame.h"
#include "platform/gui/app.h"
#include "platform/os/program_path.h"
#include "platform/os/program_start.h"
#include "platform/os/registry_store.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"

namespace {

Shell_start started;
Document_templates templates;

class Agdesk_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName(agdesk::application_name);
    registry_ = std::make_unique<platform::Registry_store>(platform::Registry_store::default_path());
    app_ = std::make_unique<agApp>(templates, *registry_, platform::program_path());
    SetTopWindow(
        agdesk::open_main_window(templates, *app_, started.command_line, recent_files_ini(*ag_suite_paths)));
    return true;
  }

  int OnExit() override
  {
    std::string message;
    if (!shut_down_shell(message)) platform::ui::prompter().report_error("Options", message);
    app_.reset();
    registry_.reset();
    return Window_app::OnExit();
  }

 private:
  std::unique_ptr<platform::Registry_store> registry_;
  std::unique_ptr<agApp> app_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Agdesk_app);

int main(int argc, char** argv)
{
  platform::start_program();
  const std::string program_folder = AG_suite_paths::find_suite_folder("agrotope") + "/agrotope";
  started = start_up_shell(program_folder, argc, argv, templates, std::cout, std::cerr);
  if (started.exit_status) return *started.exit_status;
  return platform::gui::run_window_program(argv[0]);
}
