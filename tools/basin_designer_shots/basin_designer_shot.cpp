// basin_designer_shot: opens basin_designer's main window on a project and saves a picture
// of one page, of the About box, or of the progress map half way through a run, so that a
// person can look at them.
//
//   basin_designer_shot PROJECT.aag --page N --screenshot FILE.png
//   basin_designer_shot PROJECT.aag --about --screenshot FILE.png
//   basin_designer_shot PROJECT.aag --run [--page N] --screenshot FILE.png
//
// Pages 1 to 4 ("Grids", "Horizon thickness grids", "Status", "Progress"). --run presses
// Simulate with a run that reports as the watershed run does (the eight progress schemes,
// status lines, cells going from pending to completed over a 40 x 60 grid) and takes the
// picture when half of the cells are done (of page N when given, else of the progress
// map); the project file is saved first. Exit status 1
// when the picture could not be written, 2 on a wrong command line.
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gui/app.h"
#include "platform/gui/screenshot.h"
#include "platform/os/c_numbers.h"
#include "watershed/source/editor/about_box.h"
#include "watershed/source/editor/command_line.h"
#include "watershed/source/editor/main_frame.h"
#include "watershed/source/editor/project_dialog.h"
#include "wren/gis/grid/gis_grid.h"

namespace {

std::string project;
std::string screenshot;
int page = 1;
bool page_given = false;
bool about = false;
bool run = false;
int status = 0;

bool parse(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    int32_t n = 0;
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      if (!platform::parse_int32(argv[++i], n) || n < 1 || n > 4) return false;
      page = n;
      page_given = true;
    } else if (std::strcmp(argv[i], "--about") == 0) {
      about = true;
    } else if (std::strcmp(argv[i], "--run") == 0) {
      run = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (argv[i][0] != '-' && project.empty()) {
      project = argv[i];
    } else {
      return false;
    }
  }
  return !project.empty() && !screenshot.empty();
}

void take(wxWindow& window)
{
  if (!platform::gui::save_screenshot(window, screenshot)) {
    std::fprintf(stderr, "basin_designer_shot: cannot write %s\n", screenshot.c_str());
    status = 1;
  }
}

// Reports as a watershed run does, and takes the picture half way.
int demonstration_run(basin_designer::Main_frame& frame, Watershed_status_lines& lines,
                      Watershed_progress& progress, platform::ui::Event_pump& events)
{
  constexpr int rows = 40, columns = 60;
  lines.status_line("Loading grid: elev\\elev.flt");
  lines.status_line("Initializing cells");
  // A reason as long as the run gives them, to show that the list lets it be read whole.
  lines.status_line(
      "Cell 9 was not simulated: the model ended with status 1 (/home/user/watersheds/my "
      "basin/sim_run/9.SIM: "
      "the soil file prairie.sil cannot be read)");
  progress.set_grid_size(rows, columns);
  // A slope falling from the top left corner, from 612.75 m.
  WREN::GIS_grid_float_32 elevations;
  (void)elevations.initialize(rows, columns, 30.0f, -9999.0f, 500.0f, 613.0f);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      elevations.set_at(r, c, 612.75f - 1.5f * static_cast<float>(r) - 0.5f * static_cast<float>(c));
  elevations.find_extremes();
  progress.set_elevation_grid(elevations);
  const struct {
    const char* name;
    Progress_colour colour;
    bool ramp;
  } schemes[] = {{"Background", {0, 0, 0}, true},        {"Pending", {0, 170, 0}, false},
                 {"Completed", {0, 0, 139}, true},       {"Outlet", {0, 170, 0}, false},
                 {"Sink", {139, 90, 0}, false},          {"Received", {153, 0, 153}, false},
                 {"Filled channel", {0, 255, 0}, false}, {"Outside", {139, 0, 0}, true}};
  for (const auto& s : schemes) progress.add_color_scheme(s.name, s.colour, s.ramp);
  progress.show_progress_page();
  const auto outside = [](int r, int c) { return (r - 20) * (r - 20) / 4 + (c - 30) * (c - 30) / 9 > 100; };
  int remaining = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      progress.set_progress_color(r, c, outside(r, c) ? Progress_code::outside : Progress_code::pending);
      if (!outside(r, c)) ++remaining;
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (outside(r, c)) continue;
      progress.set_progress_color(r, c, Progress_code::background);
      progress.set_progress_color(r, c, Progress_code::completed);
      progress.set_cells_remaining(static_cast<std::uint32_t>(--remaining));
      if (c == columns / 2) progress.set_progress_color(r, c, Progress_code::filled_channel);
      if (r == rows / 2 && c == columns / 2) {
        lines.status_line("Half of the cells are done");
        if (page_given) frame.project_dialog()->show_page(static_cast<std::int8_t>(page));
        events.pump();
        wxMilliSleep(300);
        events.pump();
        take(frame);
        return 0;
      }
    }
  return 0;
}

class Shot_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName(basin_designer::application_name);
    const std::vector<basin_designer::Command_word> words{{project, false}};
    frame_ = basin_designer::open_main_window(words, "", {});
    frame_->on_program_end = [this](int) {};
    if (run)
      frame_->project_dialog()->run_model = [this](const std::string&, Watershed_status_lines& lines,
                                                   Watershed_progress& progress,
                                                   platform::ui::Event_pump& events) {
        return demonstration_run(*frame_, lines, progress, events);
      };
    else
      frame_->project_dialog()->show_page(static_cast<std::int8_t>(page));
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { act(); });
    timer_.StartOnce(800);
    return true;
  }

 private:
  void act()
  {
    if (run) {
      frame_->project_dialog()->simulate_clicked();
      return;  // the run took the picture; the frame ends itself
    }
    if (about) {
      auto* box = new Tbasin_designer_AboutDlg(frame_);
      box->create();
      about_box_ = box;
      timer_.StartOnce(600);
      about = false;
      return;
    }
    if (about_box_) {
      take(*about_box_->host_window());
      delete about_box_;
    } else {
      take(*frame_);
    }
    frame_->Destroy();
  }

  basin_designer::Main_frame* frame_ = nullptr;
  Tbasin_designer_AboutDlg* about_box_ = nullptr;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Shot_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(
        stderr,
        "usage: basin_designer_shot PROJECT.aag (--page N | --about | --run) --screenshot FILE.png\n");
    return 2;
  }
  char* toolkit_argv[] = {argv[0], nullptr};
  int toolkit_argc = 1;
  const int result = wxEntry(toolkit_argc, toolkit_argv);
  return result != 0 && status == 0 ? result : status;
}
