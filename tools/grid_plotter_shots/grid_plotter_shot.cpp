// grid_plotter_shot: the grid plotter on a 40 × 60 elevation grid (a valley draining to its
// lower edge) part way through a watershed run, with the eight colour schemes of the run:
// cells outside the basin, completed rows, a filled channel, received, pending, sinks and
// the outlet, so that a person can look at the map and its thumbnail.
//
//   grid_plotter_shot [--progress] [--screenshot FILE.png]
//
// Without --progress the codes are set before the map is first drawn. With --progress the
// map is drawn first, with every code 0, and the codes then arrive one by one as a run sets
// them, so the picture shows what the repaints of single cells left on the screen; the two
// pictures should be the same. With --screenshot the window is saved as a PNG picture; then
// the program ends. Exit status 1 when the picture could not be written, 2 on a wrong
// command line.
#include <wx/dialog.h>
#include <wx/timer.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/app.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/screenshot.h"
#include "wren/gis/grid/jiv/grid_plotter.h"
#include "wren/image/color_ramp.h"
#include "wren/jiv/dialog.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Template_item;

constexpr int rows = 40;
constexpr int cols = 60;
constexpr float no_data = -9999.f;

// The map, the tabs and the buttons where the watershed editor's project dialog has them.
constexpr Template_item items[] = {
    {400, Control_kind::owner_drawn, 2, "", 0, 0, 342, 168},
    {101, Control_kind::page_tabs, 0, "", 0, 168, 342, 14},
    {1, Control_kind::push_button, 0, "OK", 192, 188, 43, 25},
    {2, Control_kind::push_button, 0, "Cancel", 244, 188, 43, 25},
    {9, Control_kind::push_button, 0, "Help", 296, 188, 43, 25},
};
constexpr platform::gui::Dialog_template shot_template{100, "Grid plotter", 342, 217, items};

const platform::gui::Dialog_templates& templates()
{
  static const platform::gui::Dialog_templates module{&shot_template};
  return module;
}

bool progress = false;
std::string screenshot;
int status = 0;

bool parse(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--progress") == 0) {
      progress = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// A valley running down the grid, its floor at column 30; no data in the top corners.
WREN::GIS_grid_float_32 valley()
{
  WREN::GIS_grid_float_32 grid;
  grid.initialize(rows, cols, 30.f, no_data, 0, 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      grid.set_at(r, c, static_cast<float>(200 + 3 * std::abs(c - 30) + 4 * (rows - r)));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3 - r; ++c) {
      grid.set_at(r, c, no_data);
      grid.set_at(r, cols - 1 - c, no_data);
    }
  grid.find_extremes();
  return grid;
}

struct Change {
  int row, col, code;
};

// The codes of a run part way through, in the order a run sets them.
std::vector<Change> run_so_far()
{
  std::vector<Change> changes;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const double x = (c - 29.5) / 27.0, y = (r - 21.0) / 21.5;
      const bool inside = x * x + y * y <= 1.0;
      if (!inside)
        changes.push_back({r, c, 8});  // Outside
      else if (r < 14)
        changes.push_back({r, c, 3});  // Completed
      else if (r == 14 && c % 3 == 0)
        changes.push_back({r, c, 6});  // Received
      else if (r == 15 && c > 20 && c < 40)
        changes.push_back({r, c, 2});  // Pending
    }
  for (int r = 14; r < rows - 1; ++r) changes.push_back({r, 30, 7});  // Filled channel
  changes.push_back({24, 16, 5});                                     // Sinks
  changes.push_back({30, 44, 5});
  changes.push_back({rows - 1, 30, 4});  // Outlet
  return changes;
}

class Shot_form : public JIV_form_dialog {
 public:
  Shot_form() : JIV_form_dialog(nullptr, JIV_dialog_layout{100, 0, 0, 217, 342, "", nullptr, 0}, templates())
  {
    plotter = new GIS_grid_plotter(this, JIV_layout(400, 2, 0, 0, 1, 1, "", nullptr, 0, 0));
    set_tabs_resource(101);
  }
  void SetupWindow() override
  {
    JIV_form_dialog::SetupWindow();
    add_page("Status");
    add_page("Progress");
    show_page(2);
  }
  GIS_grid_plotter* plotter = nullptr;
};

class Shot_app : public platform::gui::Window_app {
 protected:
  bool start() override
  {
    SetAppDisplayName("Grid plotter");
    grid_ = valley();
    form_ = std::make_unique<Shot_form>();
    form_->on_closed = [this](int) { ExitMainLoop(); };
    GIS_grid_plotter& plotter = *form_->plotter;
    plotter.assign_grid(&grid_);
    const struct {
      const char* name;
      TColor colour;
      bool ramp;
    } schemes[] = {{"Background", WREN::color_of(0, 0, 0), true},
                   {"Pending", WREN::color_of(0, 170, 0), false},
                   {"Completed", WREN::color_of(0, 0, 139), true},
                   {"Outlet", WREN::color_of(0, 170, 0), false},
                   {"Sink", WREN::color_of(139, 90, 0), false},
                   {"Received", WREN::color_of(153, 0, 153), false},
                   {"Filled channel", WREN::color_of(0, 255, 0), false},
                   {"Outside", WREN::color_of(139, 0, 0), true}};
    for (const auto& s : schemes) plotter.add_color_scheme(s.name, s.colour, s.ramp);
    changes_ = run_so_far();
    if (!progress)
      for (const Change& c : changes_) plotter.set_progress_color(c.row, c.col, c.code);
    form_->create();
    if (progress) {
      // Once the map is on the screen, the run's codes arrive in small batches.
      timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { next_changes(); });
      timer_.Start(20);
    } else if (!screenshot.empty()) {
      shot_timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { take_screenshot(); });
      shot_timer_.StartOnce(800);
    }
    return true;
  }
  int OnExit() override
  {
    form_.reset();
    return Window_app::OnExit();
  }

 private:
  void next_changes()
  {
    for (int i = 0; i < 40 && next_ < changes_.size(); ++i, ++next_)
      form_->plotter->set_progress_color(changes_[next_].row, changes_[next_].col, changes_[next_].code);
    if (next_ < changes_.size()) return;
    timer_.Stop();
    if (!screenshot.empty()) {
      shot_timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { take_screenshot(); });
      shot_timer_.StartOnce(500);
    }
  }
  void take_screenshot()
  {
    if (!platform::gui::save_screenshot(*form_->dialog_window(), screenshot)) {
      std::fprintf(stderr, "grid_plotter_shot: cannot write %s\n", screenshot.c_str());
      status = 1;
    }
    ExitMainLoop();
  }

  WREN::GIS_grid_float_32 grid_;
  std::unique_ptr<Shot_form> form_;
  std::vector<Change> changes_;
  std::size_t next_ = 0;
  wxTimer timer_;
  wxTimer shot_timer_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Shot_app);

int main(int argc, char** argv)
{
  if (!parse(argc, argv)) {
    std::fprintf(stderr, "usage: grid_plotter_shot [--progress] [--screenshot FILE.png]\n");
    return 2;
  }
  const int result = wxEntry(argc, argv);
  return result != 0 ? result : status;
}
