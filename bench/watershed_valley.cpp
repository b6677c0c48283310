// A whole watershed run of a large basin with the real runoff model: the sample valley of
// samples/watershed scaled to 104 x 130 cells of 30 m (10,048 cells inside its oval, the
// channel along the floor from row 26 to row 84, the outlet at the south end), every cell's
// model the suite's "drainwick" over the sample's year of weather. The quick pass runs the
// valley at half the sample's size (60 cells).
//
// Reported per cell: the wall time, the run's own processor time and its models' (user and
// system); and for the whole run the flushes that waited for the disk (told by the
// durability observer: the run's scratch is written without waiting, so these must not grow
// with the cells), the cells that were not simulated and the run's exit status. A run that
// ends with cells not simulated is still timed: the counters say how many.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <string>

#include "bench/quick.h"
#include "bench/quiet_console.h"
#include "bench/quiet_report.h"
#include "platform/os/durability.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/gis_project.h"
#include "tests/support/temp_tree.h"
#include "tests/support/valley_project.h"
#include "watershed/source/watershed_report.h"
#include "watershed/source/watershed_run.h"

namespace {

double seconds(const timeval& t)
{
  return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

// Processor time, user and system, of this process (`who` RUSAGE_SELF) or of its children.
double cpu_seconds(int who)
{
  rusage usage{};
  ::getrusage(who, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts the flushes that waited for the disk while it lives.
class Flush_count {
 public:
  long waited = 0;
  Flush_count() { platform::set_durability_observer(&count, this); }
  ~Flush_count() { platform::set_durability_observer(nullptr, nullptr); }
  Flush_count(const Flush_count&) = delete;
  Flush_count& operator=(const Flush_count&) = delete;

 private:
  static void count(const platform::Durability_event& event, void* self)
  {
    if (event.waited) ++static_cast<Flush_count*>(self)->waited;
  }
};

void Watershed_valley_drainwick(benchmark::State& state)
{
  const double scale = bench_quick::size(6.5, 0.5);
  Temp_tree tree;
  const std::string folder = tree.path("valley");
  const int cells =
      valley_test::write_valley(folder, scale, std::string(AGRO_SUITE_DIR) + "/watershed/drainwick");
  if (cells <= 0) {
    state.SkipWithError("the valley cannot be written");
    return;
  }
  double wall_s = 0, own_cpu_s = 0, models_cpu_s = 0;
  long flushes = 0;
  size_t not_simulated = 0;
  int exit_status = 0;
  for (auto _ : state) {
    platform::ui::Console_launcher launcher;
    gis_test::Ui_with_launcher ui(launcher);
    Quiet_report report;
    platform::ui::Fake_event_pump pump;
    platform::ui::Fake_prompter prompter;
    Watershed_run_outcome outcome;
    const double own_start = cpu_seconds(RUSAGE_SELF);
    const double models_start = cpu_seconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    {
      const Flush_count count;
      const Quiet_console quiet;
      outcome = run_watershed_model(folder + "/valley.aag", report, report, pump, prompter);
      flushes = count.waited;
    }
    wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    own_cpu_s = cpu_seconds(RUSAGE_SELF) - own_start;
    models_cpu_s = cpu_seconds(RUSAGE_CHILDREN) - models_start;
    state.SetIterationTime(wall_s / cells);
    if (!outcome.finished) {
      state.SkipWithError(("the run did not finish: " + outcome.message).c_str());
      return;
    }
    not_simulated = outcome.failed_cells.size();
    exit_status = outcome.exit_status();
    // The quick pass checks that the benchmark runs: its small valley must run whole.
    if (bench_quick::on() && exit_status != 0)
      state.SkipWithError(("the run's results are not whole: " + outcome.message).c_str());
  }
  state.counters["cells"] = cells;
  state.counters["wall_ms_per_cell"] = wall_s * 1000.0 / cells;
  state.counters["own_cpu_ms_per_cell"] = own_cpu_s * 1000.0 / cells;
  state.counters["models_cpu_ms_per_cell"] = models_cpu_s * 1000.0 / cells;
  state.counters["fsyncs"] = static_cast<double>(flushes);
  state.counters["cells_not_simulated"] = static_cast<double>(not_simulated);
  state.counters["exit_status"] = exit_status;
}
BENCHMARK(Watershed_valley_drainwick)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
