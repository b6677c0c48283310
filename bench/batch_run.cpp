// A batch of 200 simulation lines run through the batch runner on the stand-in model
// "agrun_standin", started as a child process for each line and set to a known run time
// (AGRUN_RUN_TIME_MS). What the batch adds to the model's runs (reading the lines' names,
// emptying each simulation's output folder, writing the options beside it, collecting what
// the run said, letting events through) is the overhead, reported per line.
//
// The time inside the model's runs (process start and end included) is measured and taken
// off the total: "overhead_ms_per_line". "overhead_vs_known_ms_per_line" takes off only the
// known run time, so it also counts starting the process and the stand-in's own reading and
// writing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "agrotope/windows/batch_run.h"
#include "bench/quick.h"
#include "bench/timed_launcher.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/ui.h"
#include "tests/support/model_runs.h"

namespace {

using Clock = std::chrono::steady_clock;

const int line_count = bench_quick::size(200, 3);
constexpr auto model_time = std::chrono::milliseconds(20);

void Batch_of_simulation_lines(benchmark::State& state)
{
  Model_run_project project;
  // The stand-in writes no log here: its lines would be timed too.
  ::unsetenv("AGRO_STANDIN_LOG");
  ::setenv("AGRUN_RUN_TIME_MS", std::to_string(model_time.count()).c_str(), 1);
  std::vector<Batch_line> lines;
  for (int k = 1; k <= line_count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "s%03d.SIM", k);
    std::filesystem::copy_file(project.sims("maize.SIM"), project.sims(name));
    Batch_line line;
    line.file = name;
    line.format = "formats\\std.FMT";
    lines.push_back(line);
  }
  const std::string batch_file = project.sims("run.AGB");
  double total_s = 0, model_s = 0;
  for (auto _ : state) {
    Timed_standin model;
    const platform::ui::Ui_set before =
        platform::ui::install_ui({&project.prompter, &model, nullptr, nullptr});
    const auto start = Clock::now();
    const Batch_run_result result = run_batch(project.app, batch_file, lines);
    const auto total = Clock::now() - start;
    platform::ui::install_ui(before);
    if (!result.all_succeeded() || model.runs != line_count) state.SkipWithError(result.summary().c_str());
    total_s = std::chrono::duration<double>(total).count();
    model_s = std::chrono::duration<double>(model.inside).count();
  }
  state.counters["lines"] = line_count;
  state.counters["known_run_ms"] = static_cast<double>(model_time.count());
  state.counters["total_s"] = total_s;
  state.counters["model_s"] = model_s;
  state.counters["overhead_ms_per_line"] = (total_s - model_s) * 1000.0 / line_count;
  state.counters["overhead_vs_known_ms_per_line"] =
      (total_s - line_count * std::chrono::duration<double>(model_time).count()) * 1000.0 / line_count;
}
BENCHMARK(Batch_of_simulation_lines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
