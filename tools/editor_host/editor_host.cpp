// editor_host: opens one parameter file in the editor of its kind, in a plain window, so
// that a person can use and look at an editor before the main program hosts it.
//
//   editor_host FILE [--page N] [--click ID [--click-after MS]] [--model PROGRAM]
//               [--screenshot FILE.png [--shot-after MS] [--press ID [--modal N]] [--triangle]]
//
// The file's kind comes from its name, as the main program's document templates match it.
// The editor opens on page N (default 1); --click then presses the form's button ID once
// (the simulation editor's Simulate is 4141), with --model as the simulation model that
// runs. With --click-after the click comes MS milliseconds after the window shows, so that a
// picture can catch the work the click started (the batch editor's Simulate is 3105), and
// the modal dialogs that work shows are answered with OK. With
// --screenshot the editor is drawn and its window saved as a PNG picture; then
// the program ends; the picture is taken 700 ms after the window shows, or --shot-after MS
// (at the first moment after that when the work of a click lets events through). With --press the editor's
// button ID is pressed instead, and the picture is of the Nth modal dialog that follows (default 1); the
// dialogs before it are answered with OK, the pictured one with Cancel. With --triangle (a soil file) the
// picture is of the texture triangle of layer 1 after a click at pixel (150, 105). Exit status 1 when the
// file has no editor or cannot be opened, or the picture could not be written; 2 on a wrong command line.
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/document_templates.h"
#include "agrotope/windows/editors/parameter_editors.h"
#include "agrotope/windows/editors/soil_editor.h"
#include "agrotope/windows/editors/texture_dialog.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/modal.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/text.h"
#include "platform/os/c_numbers.h"
#include "wren/jiv/record_document.h"
#include "wren/translator.h"

namespace {

std::string file;
int page = 1;
std::string screenshot;
int click_id = 0;      // the button pressed once the editor is open
int click_after = 0;   // milliseconds after the window shows; 0: before it shows
int shot_after = 700;  // milliseconds after the window shows
std::string model;
int press_id = 0;  // the button pressed before the picture
int modal = 1;     // the modal dialog pictured
bool triangle = false;
int status = 0;  // the program's exit status once the toolkit has ended

bool parse(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      int32_t n = 0;
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > 20) return false;
      page = n;
    } else if (std::strcmp(argv[i], "--press") == 0 && i + 1 < argc) {
      int32_t n = 0;
      if (!platform::parse_int32(argv[++i], n) || n < 1) return false;
      press_id = n;
    } else if (std::strcmp(argv[i], "--click") == 0 && i + 1 < argc) {
      int32_t n = 0;
      if (!platform::parse_int32(argv[++i], n) || n < 1) return false;
      click_id = n;
    } else if (std::strcmp(argv[i], "--click-after") == 0 && i + 1 < argc) {
      int32_t n = 0;
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > 60000) return false;
      click_after = n;
    } else if (std::strcmp(argv[i], "--shot-after") == 0 && i + 1 < argc) {
      int32_t n = 0;
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > 60000) return false;
      shot_after = n;
    } else if (std::strcmp(argv[i], "--model") == 0 && i + 1 < argc) {
      model = argv[++i];
    } else if (std::strcmp(argv[i], "--modal") == 0 && i + 1 < argc) {
      int32_t n = 0;
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > 10) return false;
      modal = n;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--triangle") == 0) {
      triangle = true;
    } else if (argv[i][0] == '-' || !file.empty()) {
      return false;
    } else {
      file = argv[i];
    }
  }
  return !file.empty() && (press_id == 0 || !screenshot.empty());
}

// Lets the toolkit draw for a while.
void let_draw(int milliseconds)
{
  const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
  while (wxGetLocalTimeMillis() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

class Host_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("Editor host");
    phrases_ = std::make_unique<WREN_translator_class>("en", "PARAMS", AGRO_LEXICON, 903);
    if (phrases_->good()) common_translator = phrases_.get();

    if (!model.empty()) global_options.preferred_simulation_model.set(model);
    const Document_templates templates;
    const std::optional<Document_kind> kind = templates.match(file);
    const platform::gui::Document_factory factory = kind ? parameter_editor(*kind) : nullptr;
    if (!factory) {
      std::fprintf(stderr, "editor_host: no editor takes %s\n", file.c_str());
      status = 1;
      return false;
    }
    document_ = factory(file);
    if (!document_) {
      status = 1;
      return false;
    }
    frame_ = new wxFrame(nullptr, wxID_ANY, platform::gui::to_wx(file));
    wxWindow* view = document_->create_view(frame_);
    frame_->SetClientSize(view->GetSize());
    document_->close_requested = [this] { frame_->Close(); };
    document_->path_changed = [this] { frame_->SetTitle(platform::gui::to_wx(document_->path())); };
    frame_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      if (event.CanVeto() && !document_->can_close()) {
        event.Veto();
        return;
      }
      frame_->Destroy();
    });
    if (auto* editor = dynamic_cast<JIV::VV_file_document*>(document_.get()); editor && editor->dialog())
      editor->dialog()->show_page(static_cast<std::int8_t>(page));
    view_ = view;
    if (click_id && !click_after) click_button();
    frame_->Show();
    if (click_id && click_after) {
      // The dialogs the click's work asks are answered with OK, so that the program ends.
      platform::gui::set_modal_runner([](wxDialog&) { return static_cast<int>(wxID_OK); });
      click_timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { click_button(); });
      click_timer_.StartOnce(click_after);
    }
    if (!screenshot.empty() && press_id != 0) {
      platform::gui::set_modal_runner([this](wxDialog& dialog) { return picture_modal(dialog); });
      timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { press_button(); });
      timer_.StartOnce(700);
    } else if (!screenshot.empty()) {
      // Give the toolkit time to map and draw the window before it is copied.
      timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { take_screenshot(); });
      timer_.StartOnce(shot_after);
    }
    return true;
  }
  int OnExit() override
  {
    document_.reset();
    common_translator = nullptr;
    phrases_.reset();
    return Window_app::OnExit();
  }

 private:
  // The form's button `click_id`, as a click of the user.
  void click_button()
  {
    wxWindow* button = view_ ? view_->FindWindow(platform::gui::wx_id_of(click_id)) : nullptr;
    if (!button) {
      std::fprintf(stderr, "editor_host: the editor has no control %d\n", click_id);
      status = 1;
      return;
    }
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  }

  void take_screenshot()
  {
    if (triangle) {
      take_triangle_screenshot();
      return;
    }
    if (!platform::gui::save_screenshot(*frame_, screenshot)) {
      std::fprintf(stderr, "editor_host: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    frame_->Destroy();
  }

  // The editor's button, as a click of the user; then the window goes.
  void press_button()
  {
    wxWindow* button = view_ ? view_->FindWindow(platform::gui::wx_id_of(press_id)) : nullptr;
    if (!button) {
      std::fprintf(stderr, "editor_host: the editor has no control %d\n", press_id);
      status = 1;
    } else {
      wxCommandEvent click(wxEVT_BUTTON, button->GetId());
      click.SetEventObject(button);
      button->ProcessWindowEvent(click);
      if (!pictured_) {
        std::fprintf(stderr, "editor_host: no modal dialog %d came\n", modal);
        status = 1;
      }
    }
    if (auto* editor = dynamic_cast<JIV::VV_file_document*>(document_.get()))
      editor->get_data_record().set_modified(false);
    frame_->Destroy();
  }
  // A modal run: the dialogs before the pictured one are answered with OK.
  int picture_modal(wxDialog& dialog)
  {
    if (++modal_runs_ < modal) return wxID_OK;
    if (modal_runs_ > modal) return wxID_CANCEL;
    dialog.Show();
    let_draw(700);
    if (!platform::gui::save_screenshot(dialog, screenshot)) {
      std::fprintf(stderr, "editor_host: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    pictured_ = true;
    dialog.Hide();
    return wxID_CANCEL;
  }

  int modal_runs_ = 0;
  bool pictured_ = false;

  // Runs layer 1's texture triangle, shown for real, clicks into it and keeps its picture.
  void take_triangle_screenshot()
  {
    auto* editor = dynamic_cast<JIV::VV_file_document*>(document_.get());
    auto* soil = editor ? dynamic_cast<SoilDialog*>(editor->dialog()) : nullptr;
    if (!soil) {
      std::fprintf(stderr, "editor_host: --triangle needs a soil file\n");
      status = 1;
      frame_->Destroy();
      return;
    }
    const platform::gui::Modal_runner before =
        platform::gui::set_modal_runner([this, soil](wxDialog& dialog) {
          dialog.Show();
          const auto settle = [] {
            for (int i = 0; i < 70; ++i) {
              wxTheApp->Yield(true);
              wxMilliSleep(10);
            }
          };
          settle();
          soil->running_texture_dialog->click(150, 105);
          dialog.Refresh();
          settle();
          if (!platform::gui::save_screenshot(dialog, screenshot)) {
            std::fprintf(stderr, "editor_host: cannot write %s\n", screenshot.c_str());
            status = 1;
          }
          dialog.Hide();
          return static_cast<int>(wxID_CANCEL);
        });
    soil->texture_clicked(1);
    platform::gui::set_modal_runner(before);
    frame_->Destroy();
  }

  std::unique_ptr<WREN_translator_class> phrases_;
  std::unique_ptr<platform::gui::Hosted_document> document_;
  wxFrame* frame_ = nullptr;
  wxWindow* view_ = nullptr;
  wxTimer timer_;
  wxTimer click_timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Host_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(stderr,
                 "usage: editor_host FILE [--page N] [--click ID] [--model PROGRAM] "
                 "[--screenshot FILE.png [--press ID [--modal N]] [--triangle]]\n");
    return 2;
  }
  const int result = platform::gui::run_window_program("editor_host");
  return result != 0 ? result : status;
}
