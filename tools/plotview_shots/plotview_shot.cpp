// plotview_shot: writes the graph viewer's sample database, or opens the viewer's window on
// a database at one soil page and saves a picture of it, so that a person can look at how
// the graphs draw.
//
//   plotview_shot --make-database FILE.QWD
//   plotview_shot DATABASE --page N [--day D] --screenshot FILE.png
//
// Pages 1 to 3 ("PAW", "Temperature", "Nitrogen"); --day makes day D of the first year the
// current day. Exit status 1 when the database or the picture could not be written or the
// database not shown, 2 on a wrong command line.
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gui/app.h"
#include "platform/gui/screenshot.h"
#include "platform/os/c_numbers.h"
#include "platform/ui/ui.h"
#include "plotview/plotview_form.h"
#include "plotview/sample_database.h"

namespace {

int page = 1;
int day = 0;
std::string database;
std::string make_database;
std::string screenshot;
int status = 0;

bool parse(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    int32_t n = 0;
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > 3) return false;
      page = n;
    } else if (std::strcmp(argv[i], "--day") == 0 && i + 1 < argc) {
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > 366) return false;
      day = n;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--make-database") == 0 && i + 1 < argc) {
      make_database = argv[++i];
    } else if (argv[i][0] != '-' && database.empty()) {
      database = argv[i];
    } else {
      return false;
    }
  }
  return !make_database.empty() ? database.empty() && screenshot.empty()
                                : !database.empty() && !screenshot.empty();
}

class Shot_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("Plotview");
    Plotview_start found = plotview_start({database}, platform::ui::prompter());
    if (!found.data) {
      status = 1;
      return false;
    }
    data_ = std::move(found.data);
    frame_ = open_plotview_window(*data_, dialog_);
    dialog_->show_page(static_cast<std::int8_t>(page));
    if (day > 0) {
      dialog_->get_current_date().set(dialog_->get_current_year(), static_cast<std::uint16_t>(day));
      dialog_->show_hide_controls();
    }
    // Give the toolkit time to map and draw the window before it is copied.
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { take_screenshot(); });
    timer_.StartOnce(800);
    return true;
  }
  int OnExit() override
  {
    dialog_.reset();
    data_.reset();
    return Window_app::OnExit();
  }

 private:
  void take_screenshot()
  {
    if (!platform::gui::save_screenshot(*frame_, screenshot)) {
      std::fprintf(stderr, "plotview_shot: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    frame_->Close(true);
  }

  std::unique_ptr<Plotview_database> data_;
  std::unique_ptr<TPlotviewDlgClient> dialog_;
  wxFrame* frame_ = nullptr;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Shot_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(stderr,
                 "usage: plotview_shot --make-database FILE.QWD\n"
                 "       plotview_shot DATABASE --page N [--day D] --screenshot FILE.png\n");
    return 2;
  }
  if (!make_database.empty()) {
    if (plotview::write_sample_database(make_database)) return 0;
    std::fprintf(stderr, "plotview_shot: cannot write %s\n", make_database.c_str());
    return 1;
  }
  const int result = wxEntry(argc, argv);
  return result != 0 && status == 0 ? result : status;
}
