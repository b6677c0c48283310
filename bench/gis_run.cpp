// A GIS cooperator run over a coverage of distinct polygons, every polygon built, run and
// tallied. The model takes a known time per polygon; what the run adds to it (building the
// simulation, matching it against the polygons before it, tallying the two sheets into the
// maps, the logs) is the overhead, reported per polygon.
//
// Two models: the stand-in model "agrun_standin" started as a child process for each
// polygon and set to a known run time (AGRUN_RUN_TIME_MS), and a model played inside this
// program (a known sleep, then the two sheets), which leaves out the cost of starting a
// process. The time inside the model's runs (process start included) is measured and
// taken off the total; "overhead_vs_known_ms_per_polygon" takes off only the known run
// time, so it also counts starting the process and the stand-in's own writing.
//
// The time reported per iteration is the run's own CPU time per polygon: what this process
// spent, user and system, without the models (the stand-in's child processes, or the CPU
// the model played here spent writing its sheets). It is the figure that must not grow with
// the coverage: "sim_run" holds two entries a polygon, so anything the run does per polygon
// that is as long as that folder (a listing of it), or as the polygons before it, makes the
// time per polygon grow with the number of polygons. The ratio of the two sizes, measured in
// the same run, is printed at the end: 1 when a polygon costs the same in both.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include <stdlib.h>

#include "agrotope/cpp/arcag_coop.h"
#include "bench/quick.h"
#include "bench/ratio_main.h"
#include "bench/timed_launcher.h"
#include "platform/ui/console_ui.h"
#include "tests/support/gis_project.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto model_time = std::chrono::milliseconds(5);

// The CPU time this process has used, user and system, its children left out.
double own_cpu_seconds()
{
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Timed_model : public gis_test::Sheet_writing_launcher {
 public:
  Clock::duration inside{};
  double cpu_s = 0;  // what writing the sheets cost this process
  platform::Process_result run(const platform::ui::Program& program) override
  {
    const auto start = Clock::now();
    std::this_thread::sleep_for(model_time);
    const double cpu_start = own_cpu_seconds();
    platform::Process_result result = Sheet_writing_launcher::run(program);
    cpu_s += own_cpu_seconds() - cpu_start;
    inside += Clock::now() - start;
    runs.clear();
    return result;
  }
};

// The CPU the model spent in this process: none when it runs as a child.
double model_cpu_seconds(const Timed_model& model)
{
  return model.cpu_s;
}
double model_cpu_seconds(const Timed_standin&)
{
  return 0;
}

template <class Model>
void run_distinct_polygons(benchmark::State& state, const std::string& model_program)
{
  const int polygons = static_cast<int>(state.range(0));
  Temp_tree tree;
  gis_test::Project_files files(tree);
  std::vector<gis_test::Polygon_row> rows;
  for (int k = 1; k <= polygons; ++k)
    rows.push_back({k, 1.0, "s1", "w1", "r1", 1.0 + 0.001 * k, 0.5, 40, "ID001", 1});
  gis_test::write_coverage(files.folder + "/basin.dbf", rows);
  double overhead_s = 0, model_s = 0, total_s = 0, own_cpu_s = 0;
  for (auto _ : state) {
    Model model;
    gis_test::Ui_with_launcher ui(model);
    ArcAG_cooperator_simulation project;
    project.set_file_name(WREN::File_name(files.project), false);
    project.coverage_filename = std::string("basin.dbf");
    project.template_simulation_filename = std::string("template.SIM");
    project.report_format_filename = std::string("project.FMT");
    project.soils_mapped = project.weather_mapped = project.rotations_mapped = true;
    project.steepness_mapped = project.init_PAW_mapped = project.init_NO3_mapped = true;
    project.soil_attribute = "SOIL";
    project.weather_attribute = "WX";
    project.rotation_attribute = "ROT";
    project.steepness_attribute = "SLOPE";
    project.init_PAW_attribute = "PAW";
    project.init_NO3_attribute = "NO3";
    project.annual_tally_options[2] = 0x1fff;
    project.harvest_tally_options[3] = 0x1fff;
    Gis_run_options options;
    options.model = model_program;
    const auto start = Clock::now();
    const double cpu_start = own_cpu_seconds();
    const Gis_run_result result = project.run(options);
    own_cpu_s = own_cpu_seconds() - cpu_start - model_cpu_seconds(model);
    const auto total = Clock::now() - start;
    state.SetIterationTime(own_cpu_s / polygons);
    if (result.models_run != polygons) state.SkipWithError("not every polygon ran");
    total_s = std::chrono::duration<double>(total).count();
    model_s = std::chrono::duration<double>(model.inside).count();
    overhead_s = total_s - model_s;
  }
  state.counters["polygons"] = polygons;
  state.counters["model_s"] = model_s;
  state.counters["total_s"] = total_s;
  state.counters["overhead_ms_per_polygon"] = overhead_s * 1000.0 / polygons;
  state.counters["own_cpu_ms_per_polygon"] = own_cpu_s * 1000.0 / polygons;
  state.counters["overhead_vs_known_ms_per_polygon"] =
      (total_s - polygons * std::chrono::duration<double>(model_time).count()) * 1000.0 / polygons;
}

void polygon_counts(benchmark::internal::Benchmark* benchmark)
{
  bench_quick::args(benchmark, {1000, 10000}, 5);
}

void GIS_run_in_process_model(benchmark::State& state)
{
  // The launcher plays the model; the name only has to be one the model lookup finds.
  run_distinct_polygons<Timed_model>(state, AGRO_TEST_BIN "/agrun_standin");
}
BENCHMARK(GIS_run_in_process_model)
    ->Apply(polygon_counts)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
AGRO_BENCH_RATIO("run's own CPU time per polygon, model in process, 10,000 / 1,000",
                 "GIS_run_in_process_model/10000", "GIS_run_in_process_model/1000");

void GIS_run_standin_model(benchmark::State& state)
{
  ::setenv("AGRUN_RUN_TIME_MS", std::to_string(model_time.count()).c_str(), 1);
  run_distinct_polygons<Timed_standin>(state, AGRO_TEST_BIN "/agrun_standin");
  ::unsetenv("AGRUN_RUN_TIME_MS");
}
BENCHMARK(GIS_run_standin_model)
    ->Apply(polygon_counts)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
AGRO_BENCH_RATIO("run's own CPU time per polygon, stand-in model, 10,000 / 1,000",
                 "GIS_run_standin_model/10000", "GIS_run_standin_model/1000");

}  // namespace
