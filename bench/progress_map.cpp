// One progress change of a watershed run on basin_designer's progress map, on a grid of
// 181 x 181 cells with the Progress page shown: the code stored, the cell's square and
// thumbnail pixel repainted in the map's picture and the two rectangles handed to the
// toolkit (ProgressChange), and the same followed by the paint itself (ProgressChangePainted).
// Needs a display (xvfb-run).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

#include "watershed/source/editor/main_frame.h"
#include "watershed/source/editor/project_dialog.h"

namespace {

constexpr int grid_side = 181;

basin_designer::Main_frame* frame = nullptr;

basin_designer_DlgClient& shown_progress_map()
{
  static bool ready = false;
  basin_designer_DlgClient& dialog = *frame->project_dialog();
  if (!ready) {
    dialog.set_grid_size(grid_side, grid_side);
    const Progress_colour colours[] = {{0, 0, 0},    {0, 170, 0},   {0, 0, 139}, {0, 170, 0},
                                       {139, 90, 0}, {153, 0, 153}, {0, 255, 0}, {139, 0, 0}};
    for (const Progress_colour& c : colours) dialog.add_color_scheme("scheme", c, true);
    dialog.show_progress_page();
    frame->Update();
    ready = true;
  }
  return dialog;
}

void change(basin_designer_DlgClient& dialog, long& step)
{
  const int cell = static_cast<int>(step % (grid_side * grid_side));
  const auto code =
      (step / (grid_side * grid_side)) % 2 == 0 ? Progress_code::completed : Progress_code::pending;
  dialog.set_progress_color(cell / grid_side, cell % grid_side, code);
  ++step;
}

void ProgressChange(benchmark::State& state)
{
  basin_designer_DlgClient& dialog = shown_progress_map();
  long step = 0;
  for (auto _ : state) change(dialog, step);
  frame->Update();
}
BENCHMARK(ProgressChange);

void ProgressChangePainted(benchmark::State& state)
{
  basin_designer_DlgClient& dialog = shown_progress_map();
  long step = 0;
  for (auto _ : state) {
    change(dialog, step);
    frame->Update();
  }
}
BENCHMARK(ProgressChangePainted);

}  // namespace

int main(int argc, char** argv)
{
  wxApp::SetInstance(new wxApp);
  int toolkit_argc = 1;
  char* toolkit_argv[] = {argv[0], nullptr};
  if (!wxEntryStart(toolkit_argc, toolkit_argv)) {
    std::fprintf(stderr, "bench_progress_map: no display (run it under xvfb-run)\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  frame = basin_designer::open_main_window({}, "", {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  frame->Destroy();
  wxEntryCleanup();
  return 0;
}
