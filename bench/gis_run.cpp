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
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <stdlib.h>

#include "agrotope/cpp/arcag_coop.h"
#include "bench/quick.h"
#include "bench/timed_launcher.h"
#include "platform/ui/console_ui.h"
#include "tests/support/gis_project.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto model_time = std::chrono::milliseconds(5);

class Timed_model : public gis_test::Sheet_writing_launcher {
 public:
  Clock::duration inside{};
  platform::Process_result run(const platform::ui::Program& program) override
  {
    const auto start = Clock::now();
    std::this_thread::sleep_for(model_time);
    platform::Process_result result = Sheet_writing_launcher::run(program);
    inside += Clock::now() - start;
    runs.clear();
    return result;
  }
};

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
  double overhead_s = 0, model_s = 0, total_s = 0;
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
    const Gis_run_result result = project.run(options);
    const auto total = Clock::now() - start;
    if (result.models_run != polygons) state.SkipWithError("not every polygon ran");
    total_s = std::chrono::duration<double>(total).count();
    model_s = std::chrono::duration<double>(model.inside).count();
    overhead_s = total_s - model_s;
  }
  state.counters["model_s"] = model_s;
  state.counters["total_s"] = total_s;
  state.counters["overhead_ms_per_polygon"] = overhead_s * 1000.0 / polygons;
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
BENCHMARK(GIS_run_in_process_model)->Apply(polygon_counts)->Iterations(1)->Unit(benchmark::kSecond);

void GIS_run_standin_model(benchmark::State& state)
{
  ::setenv("AGRUN_RUN_TIME_MS", std::to_string(model_time.count()).c_str(), 1);
  run_distinct_polygons<Timed_standin>(state, AGRO_TEST_BIN "/agrun_standin");
  ::unsetenv("AGRUN_RUN_TIME_MS");
}
BENCHMARK(GIS_run_standin_model)->Apply(polygon_counts)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
