// form_sample: shows the control library's sample paged form so that a person can look at
// what the window layer builds.
//
//   form_sample [--page N] [--screenshot FILE.png]
//
// With --screenshot the form opens on page N (default 1), is drawn, and its window is saved
// as a PNG picture; then the program ends. Exit status 1 when the picture could not be
// written, 2 on a wrong command line.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gui/app.h"
#include "platform/os/c_numbers.h"
#include "wren/jiv/sample_form.h"

namespace {

int page = 1;
std::string screenshot;
int status = 0;  // the program's exit status once the toolkit has ended

bool parse(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      int32_t n = 0;
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > 4) return false;
      page = n;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

class Sample_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("Form sample");
    form_ = new JIV_sample_form(nullptr);
    form_->on_closed = [this](int) { ExitMainLoop(); };
    form_->create();
    form_->show_page(static_cast<std::int8_t>(page));
    if (!screenshot.empty()) {
      // Give the toolkit time to map and draw the window before it is copied.
      timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { take_screenshot(); });
      timer_.StartOnce(700);
    }
    return true;
  }
  int OnExit() override
  {
    delete form_;
    return Window_app::OnExit();
  }

 private:
  void take_screenshot()
  {
    wxDialog* dialog = form_->dialog_window();
    const wxRect rect = dialog->GetScreenRect();
    wxBitmap picture(rect.width, rect.height);
    {
      wxScreenDC screen;
      wxMemoryDC memory(picture);
      memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    wxImage::AddHandler(new wxPNGHandler);
    if (!picture.SaveFile(screenshot, wxBITMAP_TYPE_PNG)) {
      std::fprintf(stderr, "form_sample: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    ExitMainLoop();
  }

  JIV_sample_form* form_ = nullptr;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Sample_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(stderr, "usage: form_sample [--page 1|2|3|4] [--screenshot FILE.png]\n");
    return 2;
  }
  const int result = wxEntry(argc, argv);
  return result != 0 ? result : status;
}
