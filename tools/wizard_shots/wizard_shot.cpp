// wizard_shot: opens the main program's frame and shows in turn the watershed wizard's
// introduction and each of the wizard's eight pages; for each, it names a picture in FOLDER
// and the window's place on the screen ("shot FILE X Y WIDTH HEIGHT" on standard output),
// for screenshot.sh to copy:
//
//   wizard_shot FOLDER
//
// wizard_intro.png, then wizard_step1.png to wizard_step8.png. The suite folder is
// $AGROTOPE_HOME (the script makes a scratch one). Exit status 2 on a wrong command line.
#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/frame/main_frame.h"
#include "agrotope/windows/wizard/watershed_wizard.h"
#include "platform/gui/app.h"
#include "platform/os/registry_store.h"

namespace {

std::string folder;
Shell_start started;
Document_templates templates;

// Names the picture and the window's place on the screen on standard output; the script
// copies that part of the screen.
void shoot(wxWindow& window, const std::string& name)
{
  const wxRect r = window.GetScreenRect();
  std::cout << "shot " << folder << "/" << name << " " << r.x << " " << r.y << " " << r.width << " "
            << r.height << std::endl;
}

class Shot_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName(agdesk::application_name);
    registry_ = std::make_unique<platform::Registry_store>(folder + "/registry.txt");
    app_ = std::make_unique<agApp>(templates, *registry_, "/opt/agrotope/agdesk");
    frame_ = agdesk::open_main_window(templates, *app_, started.command_line, "");
    frame_->SetSize(wxSize(1000, 700));
    frame_->Move(10, 10);
    SetTopWindow(frame_);
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { take_pictures(); });
    timer_.StartOnce(900);
    return true;
  }

  int OnExit() override
  {
    app_.reset();
    registry_.reset();
    return Window_app::OnExit();
  }

 private:
  // One window or page a step, shown modeless in the main loop so that it has been drawn
  // when its picture is taken; the next step waits until the picture has been copied.
  void take_pictures()
  {
    if (picture_due_) {
      picture_due_ = false;
      shoot(*shown_, picture_);
      timer_.StartOnce(1500);
      return;
    }
    const int step = step_++;
    if (step == 0) {
      intro_ = std::make_unique<watershed_intro_dialog>(frame_, watershed_wizard_templates());
      intro_->create();
      shown_ = intro_->dialog_window();
      picture_ = "wizard_intro.png";
    } else if (step <= watershed_wizard_steps) {
      if (step == 1) {
        intro_.reset();
        wizard_ = std::make_unique<watershed_wizard_dialog>(frame_, watershed_wizard_templates(), *app_);
        wizard_->create();
        shown_ = wizard_->dialog_window();
      } else {
        wizard_->next_clicked();
      }
      picture_ = "wizard_step" + std::to_string(step) + ".png";
    } else {
      wizard_.reset();
      frame_->Close(true);
      return;
    }
    shown_->Raise();
    picture_due_ = true;
    // A new window takes a while to be mapped and drawn under a virtual display.
    timer_.StartOnce(step <= 1 ? 2500 : 800);
  }

  bool picture_due_ = false;
  std::string picture_;
  wxWindow* shown_ = nullptr;
  int step_ = 0;
  std::unique_ptr<watershed_intro_dialog> intro_;
  std::unique_ptr<watershed_wizard_dialog> wizard_;
  std::unique_ptr<platform::Registry_store> registry_;
  std::unique_ptr<agApp> app_;
  agdesk::Main_frame* frame_ = nullptr;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Shot_app);

int main(int argc, char** argv)
{
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: wizard_shot FOLDER\n");
    return 2;
  }
  folder = argv[1];
  const std::string suite = AG_suite_paths::find_suite_folder("agrotope");
  const char* words[] = {"agdesk"};
  started = start_up_shell(suite + "/agrotope", 1, words, templates, std::cout, std::cerr);
  if (started.exit_status) return *started.exit_status;
  // No About box over the frame.
  initial_splash_screen = false;
  const int result = platform::gui::run_window_program(argv[0]);
  std::string message;
  (void)shut_down_shell(message);
  return result;
}
