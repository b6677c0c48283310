// editor_host: opens one parameter file in the editor of its kind, in a plain window, so
// that a person can use and look at an editor before the main program hosts it.
//
//   editor_host FILE [--page N] [--press ID] [--model PROGRAM] [--screenshot FILE.png]
//
// The file's kind comes from its name, as the main program's document templates match it.
// The editor opens on page N (default 1); --press then presses the form's button ID once
// (the simulation editor's Simulate is 4141), with --model as the simulation model that
// runs. With --screenshot the editor is drawn and its window saved as a PNG picture; then
// the program ends. Exit status 1 when the file has no editor
// or cannot be opened, or the picture could not be written; 2 on a wrong command line.
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/document_templates.h"
#include "agrotope/windows/editors/parameter_editors.h"
#include "platform/gui/app.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/text.h"
#include "platform/os/c_numbers.h"
#include "wren/jiv/record_document.h"
#include "wren/translator.h"

namespace {

std::string file;
int page = 1;
std::string screenshot;
int press = 0;
std::string model;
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
      press = n;
    } else if (std::strcmp(argv[i], "--model") == 0 && i + 1 < argc) {
      model = argv[++i];
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (argv[i][0] == '-' || !file.empty()) {
      return false;
    } else {
      file = argv[i];
    }
  }
  return !file.empty();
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
    if (auto* editor = dynamic_cast<JIV::VV_file_document*>(document_.get()); editor && editor->dialog()) {
      editor->dialog()->show_page(static_cast<std::int8_t>(page));
      if (wxWindow* button = press ? editor->dialog()->form_window().control(press) : nullptr) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
      }
    }
    frame_->Show();
    if (!screenshot.empty()) {
      // Give the toolkit time to map and draw the window before it is copied.
      timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { take_screenshot(); });
      timer_.StartOnce(700);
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
  void take_screenshot()
  {
    if (!platform::gui::save_screenshot(*frame_, screenshot)) {
      std::fprintf(stderr, "editor_host: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    frame_->Destroy();
  }

  std::unique_ptr<WREN_translator_class> phrases_;
  std::unique_ptr<platform::gui::Hosted_document> document_;
  wxFrame* frame_ = nullptr;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Host_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(
        stderr,
        "usage: editor_host FILE [--page N] [--press ID] [--model PROGRAM] [--screenshot FILE.png]\n");
    return 2;
  }
  const int result = platform::gui::run_window_program("editor_host");
  return result != 0 ? result : status;
}
