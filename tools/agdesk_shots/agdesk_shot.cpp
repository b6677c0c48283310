// agdesk_shot: opens the main program's frame on a sample text file (120 lines, one of them
// 400 characters long) and shows in turn what a user sees; for each, it names a picture in
// FOLDER and the window's place on the screen ("shot FILE X Y WIDTH HEIGHT" on standard
// output), for screenshot.sh to copy:
//
//   agdesk_shot FOLDER
//
// agdesk_main.png (the frame with its two tool bars and the text view),
// agdesk_location.png and agdesk_report_format.png (the frame with a location editor tab
// and a report format editor tab beside the text view), agdesk_preview.png and agdesk_preview_two.png (the
// print preview, one page and two), agdesk_options.png and agdesk_about.png. The suite folder is
// $AGROTOPE_HOME (the script makes a scratch one); the sample files are written there. Exit status 2 on a
// wrong command line.
#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/frame/commands.h"
#include "agrotope/windows/frame/document_host.h"
#include "agrotope/windows/frame/main_frame.h"
#include "agrotope/windows/frame/options_about.h"
#include "agrotope/windows/frame/print_view.h"
#include "platform/gui/app.h"
#include "platform/os/registry_store.h"

namespace {

std::string folder;
std::string sample;
std::string sample_location;
std::string sample_format;
int status = 0;
Shell_start started;
Document_templates templates;

// Names the picture and the window's place on the screen on standard output; the script
// copies that part of the screen (the toolkit's own copy of the screen misses windows
// mapped late under a virtual display).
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
  // One window a step, shown modeless in the main loop so that it has been drawn when its
  // picture is taken; the next step waits until the picture has been copied.
  void take_pictures()
  {
    if (picture_due_) {
      picture_due_ = false;
      shoot(*shown_, pictures_[step_ - 1]);
      timer_.StartOnce(1500);
      return;
    }
    switch (step_++) {
      case 0:
        shown_ = frame_;
        break;
      case 1:
        frame_->documents().open(Document_kind::location, sample_location,
                                 agdesk::Document_host::factory_of(Document_kind::location));
        break;
      case 2:
        frame_->documents().open(Document_kind::report_format, sample_format,
                                 agdesk::Document_host::factory_of(Document_kind::report_format));
        break;
      case 3:
        preview_ = new agdesk::Print_preview_window(frame_, frame_->GetTitle() + " (Preview)",
                                                    frame_->documents().child(0)->printable_lines(),
                                                    frame_->print_data(), {});
        preview_->SetSize(frame_->GetScreenRect());
        preview_->Show();
        preview_->Raise();
        shown_ = preview_;
        break;
      case 4:
        preview_->command(agdesk::cmd::preview_two_pages);
        break;
      case 5:
        preview_->Destroy();
        options_ = std::make_unique<agdesk::OptionDialog>(global_options, frame_);
        options_->create();
        shown_ = options_->dialog_window();
        shown_->Raise();
        break;
      case 6:
        options_.reset();
        about_ = std::make_unique<agdesk::agAboutDlg>(frame_);
        about_->create();
        shown_ = about_->dialog_window();
        shown_->Raise();
        break;
      default:
        about_.reset();
        frame_->documents().discard_all();
        frame_->Close(true);
        return;
    }
    picture_due_ = true;
    // A new window takes a while to be mapped and drawn under a virtual display.
    timer_.StartOnce(2500);
  }

  const char* pictures_[7] = {"agdesk_main.png",    "agdesk_location.png",    "agdesk_report_format.png",
                              "agdesk_preview.png", "agdesk_preview_two.png", "agdesk_options.png",
                              "agdesk_about.png"};
  bool picture_due_ = false;
  wxWindow* shown_ = nullptr;
  int step_ = 0;
  agdesk::Print_preview_window* preview_ = nullptr;
  std::unique_ptr<agdesk::OptionDialog> options_;
  std::unique_ptr<agdesk::agAboutDlg> about_;
  std::unique_ptr<platform::Registry_store> registry_;
  std::unique_ptr<agApp> app_;
  agdesk::Main_frame* frame_ = nullptr;
  wxTimer timer_;
};

bool write_sample(const std::string& path)
{
  std::ofstream out(path, std::ios::binary);
  out << "Field notes, Mead experiment farm\n\n";
  for (int i = 3; i <= 120; ++i) {
    if (i == 60) {
      std::string line = "Long note:";
      while (line.size() < 400) line += " the maize plots east of the creek were sown on the 4th of May";
      out << line.substr(0, 400) << "\n";
    } else {
      out << "Day " << i << "\tplot " << (i % 12 + 1) << "\tsoil water " << (20 + i % 9) << " mm\n";
    }
  }
  return static_cast<bool>(out.flush());
}

bool write_location(const std::string& path)
{
  std::ofstream out(path, std::ios::binary);
  out << "[location]\r\ndescription=Mead experiment farm, Nebraska\r\nlatitude=41.15\r\n"
         "weather_directory=.\r\ncode=MEAD\r\nweather_filename=mead1998.dat\r\n"
         "wind_measurement_height=2\r\nwind_speed_classification=specified\r\n"
         "wind_speed_spring_summer=3.5\r\nwind_speed_fall_winter=2.5\r\nET_model=best\r\n";
  return static_cast<bool>(out.flush());
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Shot_app);

int main(int argc, char** argv)
{
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: agdesk_shot FOLDER\n");
    return 2;
  }
  folder = argv[1];
  const std::string suite = AG_suite_paths::find_suite_folder("agrotope");
  sample = suite + "/field_notes.txt";
  sample_location = suite + "/mead.loc";
  // The report format opens with its defaults: a file that is not there yet.
  sample_format = suite + "/runs.FMT";
  if (!write_sample(sample) || !write_location(sample_location)) {
    std::fprintf(stderr, "agdesk_shot: cannot write the sample files in %s\n", suite.c_str());
    return 1;
  }
  const char* words[] = {"agdesk", sample.c_str()};
  started = start_up_shell(suite + "/agrotope", 2, words, templates, std::cout, std::cerr);
  if (started.exit_status) return *started.exit_status;
  const int result = platform::gui::run_window_program(argv[0]);
  std::string message;
  (void)shut_down_shell(message);
  return result != 0 ? result : status;
}
