// A whole watershed run on square projects of 50 x 50 and 100 x 100 cells, each cell's model
// the stand-in model "agrun_standin" started as a child process and set to a known run time
// (AGRUN_RUN_TIME_MS) and to write the cell's runoff (AGRUN_CELL_RUNOFF_M), so that every
// cell's water is routed on. What the run adds to the models' time (initialising the cells,
// building each cell's simulation, tallying its sheets, the cell identification file, moving
// its water between the cell databases, the report files and the output grids) is the
// overhead, reported per cell; comparing the two sizes shows how it grows with the number
// of cells.
//
// The elevation is a plane falling towards the south-east corner with a channel along the
// last column, so every cell has receivers and most water travels many cells before it
// reaches the channel, the outlet or the boundary. "model_s" is the time spent inside the
// launcher (process start and the stand-in's own work included); "overhead_ms_per_cell"
// takes that off the total; "overhead_vs_known_ms_per_cell" takes off only the known run
// time, so it also counts starting the process and the stand-in's writing.
//
// The time reported per iteration is the run's own CPU time per cell: what this process
// spent, user and system, without its children (the models). It is the figure that must not
// grow with the basin: "sim_run" holds two entries a cell, so anything the run does per cell
// that is as long as that folder (a listing of it) makes the time per cell grow with the
// number of cells. The ratio of the two sizes, measured in the same run, is printed at the
// end: 1 when a cell costs the same in both.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include <stdlib.h>

#include "agrotope/cpp/report_format.h"
#include "bench/quick.h"
#include "bench/quiet_report.h"
#include "bench/ratio_main.h"
#include "bench/timed_launcher.h"
#include "platform/grid/grid_io.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/gis_project.h"
#include "tests/support/temp_tree.h"
#include "watershed/source/watershed.h"
#include "watershed/source/watershed_report.h"
#include "watershed/source/watershed_run.h"
#include "wren/format/vv_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int known_run_time_ms = 2;
constexpr double cell_width = 30.0;

// The elevation layer "elev" of a side x side plane, so that the output grids have a window.
bool write_elevation_layer(const std::string& layer, int side)
{
  GridIOSetup();
  const double box[4] = {0.0, 0.0, side * cell_width, side * cell_width};
  double window[4];
  if (AccessWindowSet(box, cell_width, window) < 0) return false;
  const int channel = CellLayerCreate(layer, grid_write_only, grid_row_io, grid_cell_float, cell_width, box);
  if (channel < 0) return false;
  std::vector<float> row(static_cast<size_t>(side));
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c)
      row[static_cast<size_t>(c)] = 100.0f + 0.5f * (side - r) + 0.7f * (side - c);
    if (PutWindowRow(channel, r, row) < 0) return false;
  }
  return CellLyrClose(channel) >= 0;
}

// The CPU time this process has used, user and system, its children left out.
double own_cpu_seconds()
{
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string channel_raster(int side)
{
  std::string text = "ncols " + std::to_string(side) + "\nnrows " + std::to_string(side) +
                     "\nxllcorner 0\nyllcorner 0\ncellsize 30\nNODATA_value -9999\n";
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) text += c == side - 1 && r < side - 1 ? "1 " : "0 ";
    text += '\n';
  }
  return text;
}

void sides(benchmark::internal::Benchmark* benchmark)
{
  bench_quick::args(benchmark, {50, 100}, 4);
}

void Watershed_run_standin_model(benchmark::State& state)
{
  const int side = static_cast<int>(state.range(0));
  const int cells = side * side;
  Temp_tree tree;
  gis_test::Project_files files(tree, 1995, 1995);
  const std::string project = files.folder + "/basin.aag";
  if (!write_elevation_layer(files.folder + "/elev", side)) {
    state.SkipWithError("the elevation layer cannot be written");
    return;
  }
  tree.write("my project/channel.asc", channel_raster(side));
  Report_formats_parameters format;
  format.YLY_options.sel_var_code[1] = 0x80030001;  // year
  format.YLY_options.sel_var_code[2] = 0x85160001;  // runoff
  format.YLY_options.sel_var_code[3] = 0x85000001;  // precipitation
  WREN::VV_file format_file(files.folder + "/project.FMT");
  (void)format_file.set(format);
  {
    watershed record{WREN::File_name(project)};
    record.template_simulation_filename = std::string("template.SIM");
    record.report_format_filename = std::string("project.FMT");
    record.coverage_filename = std::string("none.dbf");
    record.annual_tally_options[2] = 0x0001;
    record.annual_tally_options[3] = 0x0001;
    record.simulation_model_filename.set(std::string(AGRO_TEST_BIN "/agrun_standin"));
    record.elevation_grid_filename.set(std::string("elev\\elev.flt"));
    record.channel_grid_filename.set(std::string("channel.asc"));
    WREN::VV_file project_file(project);
    (void)project_file.set(record);
  }
  ::setenv("AGRUN_RUN_TIME_MS", std::to_string(known_run_time_ms).c_str(), 1);
  ::setenv("AGRUN_CELL_RUNOFF_M", "0.001", 1);

  double total_s = 0, model_s = 0, own_cpu_s = 0;
  for (auto _ : state) {
    Timed_standin model;
    gis_test::Ui_with_launcher ui(model);
    Quiet_report report;
    platform::ui::Fake_event_pump pump;
    platform::ui::Fake_prompter prompter;
    const auto start = Clock::now();
    const double cpu_start = own_cpu_seconds();
    const Watershed_run_outcome outcome = run_watershed_model(project, report, report, pump, prompter);
    own_cpu_s = own_cpu_seconds() - cpu_start;
    const auto total = Clock::now() - start;
    state.SetIterationTime(own_cpu_s / cells);
    if (!outcome.finished || outcome.cells_simulated != static_cast<uint32_t>(cells) ||
        !outcome.failed_cells.empty())
      state.SkipWithError("not every cell ran");
    total_s = std::chrono::duration<double>(total).count();
    model_s = std::chrono::duration<double>(model.inside).count();
  }
  ::unsetenv("AGRUN_RUN_TIME_MS");
  ::unsetenv("AGRUN_CELL_RUNOFF_M");
  state.counters["cells"] = cells;
  state.counters["total_s"] = total_s;
  state.counters["model_s"] = model_s;
  state.counters["overhead_ms_per_cell"] = (total_s - model_s) * 1000.0 / cells;
  state.counters["own_cpu_ms_per_cell"] = own_cpu_s * 1000.0 / cells;
  state.counters["overhead_vs_known_ms_per_cell"] = (total_s * 1000.0 - cells * known_run_time_ms) / cells;
}
BENCHMARK(Watershed_run_standin_model)
    ->Apply(sides)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
AGRO_BENCH_RATIO("run's own CPU time per cell, 10,000 / 2,500 cells", "Watershed_run_standin_model/100",
                 "Watershed_run_standin_model/50");

}  // namespace
