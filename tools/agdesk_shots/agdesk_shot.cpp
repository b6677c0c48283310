// agdesk_shot: opens the main program's frame on a sample text file (120 lines, one of them
// 400 characters long) and shows in turn what a user sees; for each, it names a picture in
// FOLDER and the window's place on the screen ("shot FILE X Y WIDTH HEIGHT" on standard
// output), for screenshot.sh to copy:
//
//   agdesk_shot FOLDER
//   agdesk_shot --editors FOLDER SAMPLES
//
// agdesk_main.png (the frame with its two tool bars and the text view),
// agdesk_location.png and agdesk_report_format.png (the frame with a location editor tab
// and a report format editor tab beside the text view), agdesk_preview.png and agdesk_preview_two.png (the
// print preview, one page and two), agdesk_options.png and agdesk_about.png. The suite folder is
// $AGROTOPE_HOME (the script makes a scratch one); the sample files are written there.
//
// With --editors the frame keeps its first size, and every parameter editor opens in it in
// turn on its sample file in SAMPLES (a scratch copy: editors may write beside their
// files); each page of each editor is shown and named "editor_<kind>_page<N>.png", with the
// whole screen as its place. For each page it checks that the form needs no scrolling in its
// tab and that OK, Cancel, Save as, Help (and Validate, Simulate), the page tabs and the
// frame itself lie inside the tab and the screen; what does not is said on standard error
// ("FAIL ...") and the exit status is 1. Exit status 2 on a wrong command line.
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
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
#include "agrotope/windows/editors/batch_editor.h"
#include "agrotope/windows/editors/simulation_editor.h"
#include "agrotope/windows/frame/commands.h"
#include "agrotope/windows/frame/document_host.h"
#include "agrotope/windows/frame/main_frame.h"
#include "agrotope/windows/frame/options_about.h"
#include "agrotope/windows/frame/print_view.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/page_tabs.h"
#include "platform/os/registry_store.h"
#include "wren/jiv/record_document.h"

namespace {

std::string folder;
bool editors_mode = false;
std::string samples;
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

// The main program's frame over a scratch registry, and a timer that calls step() first
// after `first_delay_ms` and then whenever a step starts it again.
class Frame_app : public platform::gui::Window_app {
 public:
  Frame_app(std::string registry_folder, int first_delay_ms)
      : registry_folder_(std::move(registry_folder)), first_delay_ms_(first_delay_ms)
  {
  }

 protected:
  bool start() override
  {
    SetAppDisplayName(agdesk::application_name);
    registry_ = std::make_unique<platform::Registry_store>(registry_folder_ + "/registry.txt");
    app_ = std::make_unique<agApp>(templates, *registry_, "/opt/agrotope/agdesk");
    frame_ = agdesk::open_main_window(templates, *app_, started.command_line, "");
    SetTopWindow(frame_);
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
    timer_.StartOnce(first_delay_ms_);
    return true;
  }

  int OnExit() override
  {
    app_.reset();
    registry_.reset();
    return Window_app::OnExit();
  }

  virtual void step() = 0;

  std::unique_ptr<platform::Registry_store> registry_;
  std::unique_ptr<agApp> app_;
  agdesk::Main_frame* frame_ = nullptr;
  wxTimer timer_;

 private:
  std::string registry_folder_;
  int first_delay_ms_;
};

class Shot_app : public Frame_app {
 public:
  Shot_app() : Frame_app(folder, 900) {}

 protected:
  void step() override { take_pictures(); }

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
                                                    frame_->documents().child(0)->printable_lines().value_or(std::vector<std::string>()),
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
};

// One editor a kind, on its sample file.
struct Editor_sample {
  Document_kind kind;
  const char* name;
  const char* file;
};
constexpr Editor_sample editor_samples[] = {
    {Document_kind::simulation, "simulation", "my sims/field.SIM"},
    {Document_kind::rotation, "rotation", "plan.rot"},
    {Document_kind::crop, "crop", "maize.crp"},
    {Document_kind::location, "location", "hills.loc"},
    {Document_kind::crop_management, "relative_management", "crop.mgt"},
    {Document_kind::specific_management, "fixed_management", "spec.mgs"},
    {Document_kind::soil, "soil", "ridge.sil"},
    {Document_kind::report_format, "report_format", "runs.fmt"},
    {Document_kind::batch, "batch", "runs.agb"},
    {Document_kind::arcag, "gis_project", "gis/basin.aag"},
};

// The form of an editor's document: the record editors' and the batch editor's.
JIV_form_dialog* form_of(platform::gui::Hosted_document* document)
{
  if (auto* record = dynamic_cast<JIV::VV_file_document*>(document)) return record->dialog();
  if (auto* batch = dynamic_cast<BatchDocument*>(document)) return batch->dialog();
  return nullptr;
}

int pages_of(const JIV_form_dialog& form)
{
  int pages = 1;
  for (const JIV_paged_control& c : form.page_list) pages = std::max<int>(pages, c.page_selector);
  return pages;
}

class Editors_app : public Frame_app {
 public:
  Editors_app() : Frame_app(samples, 2500) {}

 private:
  void fail(const std::string& what)
  {
    std::cerr << "FAIL " << what << std::endl;
    status = 1;
    ++failures_;
  }
  // Whether `inner` lies inside `outer`, both on the screen.
  void inside(const std::string& where, const char* what, const wxRect& inner, const wxRect& outer)
  {
    if (!outer.Contains(inner))
      fail(where + ": " + what + " (" + std::to_string(inner.x) + "," + std::to_string(inner.y) + " " +
           std::to_string(inner.width) + "x" + std::to_string(inner.height) + ") is not inside " +
           std::to_string(outer.x) + "," + std::to_string(outer.y) + " " + std::to_string(outer.width) + "x" +
           std::to_string(outer.height));
  }
  void check(const Editor_sample& editor, int page)
  {
    const std::string where = std::string(editor.name) + " page " + std::to_string(page);
    const int failures_before = failures_;
    const wxRect screen = wxDisplay(0u).GetGeometry();
    inside(where, "the frame", frame_->GetRect(), screen);
    wxWindow* view = frame_->documents().child_view(0);
    auto* tab = view ? dynamic_cast<wxScrolled<wxPanel>*>(view->GetParent()) : nullptr;
    JIV_form_dialog* form = form_of(frame_->documents().child(0));
    if (!tab || !form) {
      fail(where + ": the editor did not open");
      return;
    }
    const wxSize wanted = tab->GetVirtualSize();
    const wxSize has = tab->GetClientSize();
    if (wanted.x > has.x || wanted.y > has.y)
      fail(where + ": the form needs " + std::to_string(wanted.x) + "x" + std::to_string(wanted.y) +
           " pixels, its tab shows " + std::to_string(has.x) + "x" + std::to_string(has.y));
    const wxRect visible = wxRect(tab->GetScreenPosition(), has).Intersect(screen);
    const platform::gui::Form_panel& panel = form->form_window();
    const struct {
      int id;
      const char* name;
    } buttons[] = {{1, "OK"},
                   {2, "Cancel"},
                   {9, "Help"},
                   {JIV::save_as_button, "Save as"},
                   {simulation_editor::validate_button, "Validate"},
                   {simulation_editor::simulate_button, "Simulate"},
                   {batch_editor::simulate_button, "Simulate"}};
    for (const auto& button : buttons) {
      const platform::gui::Template_item* item = panel.dialog_template().find(button.id);
      wxWindow* window = panel.control(button.id);
      if (!item || item->kind != platform::gui::Control_kind::push_button || !window || !window->IsShown())
        continue;
      inside(where, button.name, window->GetScreenRect(), visible);
    }
    for (const auto& built : panel.controls())
      if (built.item->kind == platform::gui::Control_kind::page_tabs && built.window->IsShown())
        inside(where, "the page tabs", built.window->GetScreenRect(), visible);
    if (failures_ == failures_before) std::cerr << "ok " << where << std::endl;
  }
  void step() override
  {
    const std::size_t count = std::size(editor_samples);
    if (picture_due_) {
      picture_due_ = false;
      const wxRect screen = wxDisplay(0u).GetGeometry();
      std::cout << "shot " << folder << "/editor_" << editor_samples[editor_].name << "_page" << page_
                << ".png " << screen.x << " " << screen.y << " " << screen.width << " " << screen.height
                << std::endl;
      timer_.StartOnce(1200);
      return;
    }
    JIV_form_dialog* form =
        frame_->documents().child_count() ? form_of(frame_->documents().child(0)) : nullptr;
    if (form && page_ < pages_of(*form)) {
      ++page_;
      form->show_page(static_cast<std::int8_t>(page_));
    } else {
      frame_->documents().discard_all();
      if (opened_) ++editor_;
      opened_ = true;
      if (editor_ >= count) {
        frame_->Close(true);
        return;
      }
      const Editor_sample& editor = editor_samples[editor_];
      page_ = 1;
      if (!frame_->documents().open(editor.kind, samples + "/" + editor.file,
                                    agdesk::Document_host::factory_of(editor.kind))) {
        fail(std::string(editor.name) + ": " + editor.file + " did not open");
        opened_ = true;
        timer_.StartOnce(100);
        return;
      }
      if (JIV_form_dialog* opened = form_of(frame_->documents().child(0))) opened->show_page(1);
    }
    // A page takes a while to be laid out and drawn under a virtual display.
    timer_.CallAfter([this] {
      frame_->Layout();
      check(editor_samples[editor_], page_);
    });
    picture_due_ = true;
    timer_.StartOnce(1500);
  }

  std::size_t editor_ = 0;
  int page_ = 0;
  int failures_ = 0;
  bool opened_ = false;
  bool picture_due_ = false;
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

// The application object of the mode the command line asks for.
wxAppConsole* make_app()
{
  if (editors_mode) return new Editors_app;
  return new Shot_app;
}

}  // namespace

int main(int argc, char** argv)
{
  editors_mode = argc == 4 && std::string(argv[1]) == "--editors";
  if (!editors_mode && (argc != 2 || argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: agdesk_shot FOLDER | agdesk_shot --editors FOLDER SAMPLES\n");
    return 2;
  }
  wxApp::SetInitializerFunction(make_app);
  folder = argv[editors_mode ? 2 : 1];
  if (editors_mode) samples = argv[3];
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
