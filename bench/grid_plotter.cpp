// The watershed editor's progress map: a progress change on every cell of a 100 × 100 grid
// (10,000 changes) and of a 181 × 181 grid (32,761), one code change each, with the
// toolkit's waiting events let through after every change as the project dialog does,
// while the map is shown (painted when the toolkit will, or at once after every change)
// and while it is hidden on another page. For scale: one whole map drawn cell by cell with
// the toolkit's rectangles, as a repaint of the whole control per change would cost.
//
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "bench/quick.h"
#include "platform/gui/dialog_template.h"
#include "wren/gis/grid/jiv/grid_plotter.h"
#include "wren/jiv/dialog.h"
#include "wren/jiv/paint.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Template_item;

// The map and the tabs where the project dialog has them.
constexpr Template_item items[] = {
    {400, Control_kind::owner_drawn, 2, "", 0, 0, 342, 168},
    {101, Control_kind::page_tabs, 0, "", 0, 168, 342, 14},
};
constexpr platform::gui::Dialog_template bench_template{100, "Progress", 342, 190, items};

const platform::gui::Dialog_templates& templates()
{
  static const platform::gui::Dialog_templates module{&bench_template};
  return module;
}

class Bench_form : public JIV_form_dialog {
 public:
  Bench_form() : JIV_form_dialog(nullptr, JIV_dialog_layout{100, 0, 0, 190, 342, "", nullptr, 0}, templates())
  {
    plotter = new GIS_grid_plotter(this, JIV_layout(400, 2, 0, 0, 1, 1, "", nullptr, 0, 0));
    set_tabs_resource(101);
    add_page("Status");
    add_page("Progress");
  }
  GIS_grid_plotter* plotter = nullptr;
};

struct Map {
  int size;
  WREN::GIS_grid_float_32 grid;
  Bench_form form;

  explicit Map(int cells_a_side) : size(cells_a_side)
  {
    grid.initialize(size, size, 30.f, -9999.f, 0, 0);
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c) grid.set_at(r, c, static_cast<float>(100 + r + c));
    grid.find_extremes();
    form.create();
    form.show_page(2);
    form.plotter->assign_grid(&grid);
    const TColor schemes[] = {WREN::color_of(0, 0, 0),    WREN::color_of(0, 170, 0),
                              WREN::color_of(0, 0, 139),  WREN::color_of(0, 170, 0),
                              WREN::color_of(139, 90, 0), WREN::color_of(153, 0, 153),
                              WREN::color_of(0, 255, 0),  WREN::color_of(139, 0, 0)};
    for (const TColor c : schemes) form.plotter->add_color_scheme("scheme", c, c == schemes[0]);
    pump();
    form.plotter->get_window()->Update();
    pump();
  }
  static void pump()
  {
    for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
  }
};

enum class Shown { no, yes, painted_every_change };

void sides(benchmark::internal::Benchmark* benchmark)
{
  bench_quick::args(benchmark, {100, 181}, 10);
}

void progress_changes(benchmark::State& state, Shown shown)
{
  Map map(static_cast<int>(state.range(0)));
  const int size = map.size;
  map.form.show_page(shown == Shown::no ? 1 : 2);
  Map::pump();
  GIS_grid_plotter& plotter = *map.form.plotter;
  wxWindow& window = *plotter.get_window();
  int code = 2;
  for (auto _ : state) {
    code = code == 2 ? 3 : 2;  // every change a real one
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c) {
        plotter.set_progress_color(r, c, code);
        if (shown == Shown::painted_every_change) window.Update();
        wxTheApp->Yield(true);
      }
  }
  state.counters["changes"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * size * size, benchmark::Counter::kIsRate);
}

// Shown, with the toolkit painting when it will (once a frame, for every change since).
void BM_ProgressChangesShown(benchmark::State& state)
{
  progress_changes(state, Shown::yes);
}
BENCHMARK(BM_ProgressChangesShown)->Apply(sides)->Unit(benchmark::kMillisecond);

// Shown, and painted at once after every change, as when each cell's model run takes longer
// than a frame.
void BM_ProgressChangesShownEachPainted(benchmark::State& state)
{
  progress_changes(state, Shown::painted_every_change);
}
BENCHMARK(BM_ProgressChangesShownEachPainted)->Apply(sides)->Unit(benchmark::kMillisecond);

void BM_ProgressChangesHidden(benchmark::State& state)
{
  progress_changes(state, Shown::no);
}
BENCHMARK(BM_ProgressChangesHidden)->Apply(sides)->Unit(benchmark::kMillisecond);

// The whole map drawn square by square with the toolkit, in the control's size.
void BM_WholeMapDrawnCellByCell(benchmark::State& state)
{
  Map map(static_cast<int>(state.range(0)));
  const int size = map.size;
  GIS_grid_plotter& plotter = *map.form.plotter;
  const wxSize area = plotter.get_window()->GetClientSize();
  const int w = plotter.cell_size_in(area);
  wxBitmap picture(area.GetWidth(), area.GetHeight(), 24);
  for (auto _ : state) {
    wxMemoryDC dc(picture);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c) {
        const wxColour colour = JIV::wx_colour(
            plotter.get_cell_color_at(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)));
        if (w > 1) {
          dc.SetBrush(wxBrush(colour));
          dc.DrawRectangle(c * w, r * w, w, w);
        }
        dc.SetPen(wxPen(colour));
        dc.DrawPoint(size * w + c, r);
        dc.SetPen(*wxTRANSPARENT_PEN);
      }
  }
}
BENCHMARK(BM_WholeMapDrawnCellByCell)->Apply(sides)->Unit(benchmark::kMillisecond);

class Bench_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  setenv("NO_AT_BRIDGE", "1", 1);
  wxApp::SetInstance(new Bench_app);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "bench_grid_plotter: cannot open the display; run it under xvfb-run\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
