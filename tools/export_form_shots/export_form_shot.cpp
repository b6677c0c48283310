// export_form_shot: opens the export assistant's form on one page and saves a picture of it,
// so that a person can look at what the template builds; or keeps it open for a picture of
// the whole screen, after pressing the page's Export when asked.
//
//   export_form_shot --page N --screenshot FILE.png [database]
//   export_form_shot --page N --stay [--export --suite FOLDER] [database]
//
// Page 1 to 4 ("Instructions", "Agrotope/Nimbrel", "RZWQM98", "NOAA MET"). Without --export
// the database name is only shown; nothing is exported. --stay keeps the window open until
// the program is ended; --export then presses the Export button of pages 2 to 4, which runs
// that page's converter from the suite FOLDER's convert folder and shows its message box.
// Exit status 1 when the picture could not be written, 2 on a wrong command line.
#include <wx/notebook.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "agrotope/cpp/suite_paths.h"
#include "convert/transfer_assistant/export_form.h"
#include "platform/gui/app.h"
#include "platform/gui/screenshot.h"
#include "platform/os/c_numbers.h"

namespace {

int page = 1;
std::string screenshot;
std::string database = "/home/user/weather/Mead experiment farm.QWD";
std::string suite = "/opt/suite";
bool stay = false;
bool press_export = false;
int status = 0;

bool parse(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      int32_t n = 0;
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > transfer_form::page_count) return false;
      page = n;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--suite") == 0 && i + 1 < argc) {
      suite = argv[++i];
    } else if (std::strcmp(argv[i], "--stay") == 0) {
      stay = true;
    } else if (std::strcmp(argv[i], "--export") == 0) {
      press_export = true;
    } else if (argv[i][0] != '-') {
      database = argv[i];
    } else {
      return false;
    }
  }
  if (press_export && (!stay || page == 1)) return false;
  return stay != !screenshot.empty();
}

class Shot_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("QWD export utility");
    paths_ = std::make_unique<AG_suite_paths>(WREN::Directory_name(suite + "/QWD"), false);
    Export_start values;
    values.database = database;
    values.prefix = prefix_of(database);
    values.first_year = "1990";
    values.last_year = "1991";
    form_ = new TXexport_form(values, *paths_);
    form_->notebook().SetSelection(static_cast<size_t>(page - 1));
    form_->Show();
    // Give the toolkit time to map and draw the window before it is copied or used.
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (press_export)
        export_page();
      else if (!stay)
        take_screenshot();
    });
    timer_.StartOnce(700);
    return true;
  }

 private:
  void take_screenshot()
  {
    if (!platform::gui::save_screenshot(*form_, screenshot)) {
      std::fprintf(stderr, "export_form_shot: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    form_->Destroy();
  }

  void export_page()
  {
    if (page == transfer_form::agrotope_page)
      form_->agrotope_export_click();
    else if (page == transfer_form::rzwqm_page)
      form_->rzwqm_export_button_click();
    else
      form_->NOAA_export_button_onclick();
  }

  std::unique_ptr<AG_suite_paths> paths_;
  TXexport_form* form_ = nullptr;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Shot_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(stderr,
                 "usage: export_form_shot --page 1|2|3|4 --screenshot FILE.png [database]\n"
                 "       export_form_shot --page 1|2|3|4 --stay [--export --suite FOLDER] [database]\n");
    return 2;
  }
  const int result = wxEntry(argc, argv);
  return result != 0 ? result : status;
}
