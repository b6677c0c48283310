// The runoff model as the watershed editor runs it once per cell, timed as whole processes:
// the program started on a cell's simulation file, years of weather from text files with
// synthetic half-hour storms, run-on on every wet day, the runoff database replaced, the
// spreadsheet written and the line appended. One year and ten years are timed beside a
// process that does no work (/bin/true), so that the ratios show what a cell-year costs
// beyond starting a process. Each run marks its outputs as scratch, as a watershed run does
// (scratch/1), and once without (durable/0), where every replacement waits for the disk.
// Besides wall time, the children's processor time per run is counted. A cell started as a
// watershed run starts it, in the run's folder of 500 entries and in one of 20,000, shows that
// a cell costs the same whatever else stands in that folder.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "agrotope/cpp/cell_database.h"
#include "bench/quick.h"
#include "bench/quiet_console.h"
#include "bench/ratio_main.h"
#include "platform/os/durability.h"
#include "platform/os/path_map.h"
#include "platform/os/process.h"
#include "qwd/database_query.h"
#include "wren/tqlabmod/weather/weather_data_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int first_year = 1995;

// The sample location "site.loc" in `folder`, its weather "OAKR1995.DAT" beside it.
void put_location(const fs::path& folder)
{
  fs::copy_file(fs::path(AGRO_TEST_DATA) / "weather/OAKR1995.DAT", folder / "OAKR1995.DAT",
                fs::copy_options::overwrite_existing);
  std::string peaks = "[mean_peak_rainfall]\n";
  for (int month = 1; month <= 12; ++month) peaks += std::to_string(month) + "=0.3\n";
  std::ofstream(folder / "site.loc") << "[location]\nlatitude=42\nweather_filename=OAKR1995.DAT\n" + peaks;
}

struct Bench_cell {
  fs::path folder;

  explicit Bench_cell(int years)
      : folder(fs::temp_directory_path() /
               ("agro_drainwick_bench_" + std::to_string(::getpid()) + "_" + std::to_string(years)))
  {
    fs::create_directories(folder / "12");
    // The same weather every year; a leap year's last day is missing and taken as dry.
    put_location(folder);
    for (int year = first_year + 1; year < first_year + years; ++year)
      fs::copy_file(fs::path(AGRO_TEST_DATA) / "weather/OAKR1995.DAT",
                    folder / ("OAKR" + std::to_string(year) + ".DAT"), fs::copy_options::overwrite_existing);
    write("12.SIM", "[simulation]\nID=12\nstarting_date=" + std::to_string(first_year) +
                        "001\nending_date=" + std::to_string(first_year + years - 1) +
                        "365\nlocation_filename=site.loc\nrainfall_intensity=1\n");
    Weather_data_text weather(GEN_DAT_QWD_filename((folder / "OAKR1995.DAT").string()));
    enumerated_database in(WREN::File_name((folder / "12/in.qwd").string()));
    in.initialize();
    WREN::Dynamic_float_array runon(48, 1);
    for (uint32_t i = 0; i < 48; ++i) runon.set(i, 0.0001f);
    for (int year = first_year; year < first_year + years; ++year)
      for (int day = 1; day <= 365; ++day) {
        uint8_t quality = 0;
        const WREN::Date_time date = QWD_date_time(year * 1000 + day);
        if (weather.get_precipitation_m(quality, date) > 0)
          (void)in.set_XX_in_intervals(AG_VC_soil_surface_water_runon, AG_UC_meter, date, runon);
      }
  }
  ~Bench_cell()
  {
    std::error_code error;
    fs::remove_all(folder, error);
  }
  void write(const char* name, const std::string& text) const { std::ofstream(folder / name) << text; }
};

double children_cpu_seconds()
{
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The exit status of a run that did not end well, or -1 when it did not end by itself; 0 for
// one that did.
int failure_of(const platform::Process_result& ran)
{
  if (ran.started && ran.exited && ran.exit_status == 0) return 0;
  return ran.exited ? ran.exit_status : -1;
}

// Runs the program over and over with its console output going nowhere.
void time_process(benchmark::State& state, const std::vector<std::string>& argv, const std::string& folder,
                  const platform::Environment_entries& environment = {})
{
  int failure = 0;
  const double cpu_before = children_cpu_seconds();
  {
    const Quiet_console quiet;
    for (auto _ : state)
      if (const int failed = failure_of(platform::run_process(argv, folder, environment))) failure = failed;
  }
  const double cpu = children_cpu_seconds() - cpu_before;
  if (failure) state.SkipWithError(("the program failed: " + std::to_string(failure)).c_str());
  state.counters["child_cpu_ms"] = benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
}

// Arguments: years, scratch (1) or durable (0) outputs.
void BM_drainwick(benchmark::State& state)
{
  const int years = static_cast<int>(state.range(0));
  Bench_cell cell(years);
  platform::Environment_entries environment;
  if (state.range(1)) environment.push_back(std::string(platform::scratch_outputs_variable) + "=1");
  time_process(state,
               {std::string(AGRO_SUITE_DIR) + "/watershed/drainwick", (cell.folder / "12.SIM").string()},
               cell.folder.string(), environment);
  state.SetItemsProcessed(state.iterations() * 365 * years);
}
BENCHMARK(BM_drainwick)
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A cell as a watershed run starts it: in the run's "sim_run", which holds a folder and a
// simulation for every cell run so far, its simulation named relative to it and its location
// and weather in the project folder above, told that its outputs are scratch and that the
// folder is the run's own. The weather ends with the simulation's year, so the model also
// looks for the next year's, which is missing.
struct Run_folder_cell {
  fs::path project;

  // `entries` in "sim_run" before the cell runs.
  explicit Run_folder_cell(int entries)
      : project(fs::temp_directory_path() /
                ("agro_drainwick_run_folder_" + std::to_string(::getpid()) + "_" + std::to_string(entries)))
  {
    fs::create_directories(project / "sim_run");
    put_location(project);
    write("cells.FMT", "");
    write("sim_run/1.SIM",
          "[simulation]\nID=1\nstarting_date=1995001\nending_date=1995365\n"
          "location_filename=../site.loc\nrainfall_intensity=1\n");
    for (int cell = 2, made = 1; made < entries; ++cell, made += 2) {
      fs::create_directory(project / "sim_run" / std::to_string(cell));
      if (made + 1 < entries) write("sim_run/" + std::to_string(cell) + ".SIM", "");
    }
  }
  ~Run_folder_cell()
  {
    std::error_code error;
    fs::remove_all(project, error);
  }
  void write(const std::string& name, const std::string& text) const
  {
    std::ofstream(project / name) << text;
  }
};

// The cell in a run's folder of 500 entries and in one of 20,000, run in turn (each first
// every other time), so that whatever else the machine does falls alike on both. The time per
// iteration is the processor time of the two runs; the counters give each folder's processor
// and wall time per run, whose ratios are printed at the end.
void BM_drainwick_run_folders(benchmark::State& state)
{
  const int sizes[2] = {500, bench_quick::size(20000, 600)};
  const Run_folder_cell few(sizes[0]), many(sizes[1]);
  const Run_folder_cell* cells[2] = {&few, &many};
  double cpu_s[2] = {0, 0}, wall_s[2] = {0, 0};
  int failure = 0;
  {
    const Quiet_console quiet;
    bool many_first = false;
    for (auto _ : state) {
      double pair_cpu_s = 0;
      for (const int which : {many_first ? 1 : 0, many_first ? 0 : 1}) {
        const fs::path& project = cells[which]->project;
        const double cpu_before = children_cpu_seconds();
        const auto wall_before = std::chrono::steady_clock::now();
        const platform::Process_result ran =
            platform::run_process({std::string(AGRO_SUITE_DIR) + "/watershed/drainwick", "1.SIM",
                                   (project / "cells.FMT").string(), "NOGRAPH"},
                                  (project / "sim_run").string(),
                                  {std::string(platform::scratch_outputs_variable) + "=1",
                                   std::string(platform::own_working_folder_variable) + "=1"});
        wall_s[which] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        const double cpu = children_cpu_seconds() - cpu_before;
        cpu_s[which] += cpu;
        pair_cpu_s += cpu;
        if (const int failed = failure_of(ran)) failure = failed;
      }
      state.SetIterationTime(pair_cpu_s);
      many_first = !many_first;
    }
  }
  if (failure) state.SkipWithError(("the program failed: " + std::to_string(failure)).c_str());
  const double runs = static_cast<double>(state.iterations());
  state.counters["many_entries"] = sizes[1];
  state.counters["few_cpu_ms"] = cpu_s[0] * 1e3 / runs;
  state.counters["many_cpu_ms"] = cpu_s[1] * 1e3 / runs;
  state.counters["few_wall_ms"] = wall_s[0] * 1e3 / runs;
  state.counters["many_wall_ms"] = wall_s[1] * 1e3 / runs;
}
BENCHMARK(BM_drainwick_run_folders)
    ->Apply([](benchmark::internal::Benchmark* benchmark) {
      if (!bench_quick::on()) benchmark->MinTime(2);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A process start that does no work.
void BM_process_start(benchmark::State& state)
{
  time_process(state, {"/bin/true"}, {});
}
BENCHMARK(BM_process_start)->Unit(benchmark::kMillisecond)->UseRealTime();

// drainwick's own start: its help text, no file read.
void BM_drainwick_start(benchmark::State& state)
{
  time_process(state, {std::string(AGRO_SUITE_DIR) + "/watershed/drainwick", "--version"}, {});
}
BENCHMARK(BM_drainwick_start)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

AGRO_BENCH_RATIO("drainwick, 10 cell-years / 1 (scratch)", "BM_drainwick/10/1", "BM_drainwick/1/1");
AGRO_BENCH_RATIO("drainwick, 1 cell-year / a no-work start", "BM_drainwick/1/1", "BM_process_start");
AGRO_BENCH_RATIO("drainwick, 10 cell-years / a no-work start", "BM_drainwick/10/1", "BM_process_start");
AGRO_BENCH_RATIO("drainwick, 1 cell-year durable / scratch", "BM_drainwick/1/0", "BM_drainwick/1/1");
AGRO_BENCH_RATIO("drainwick --version / a no-work start", "BM_drainwick_start", "BM_process_start");
AGRO_BENCH_RATIO("a cell, run folder of 20,000 entries / of 500, CPU", "BM_drainwick_run_folders:many_cpu_ms",
                 "BM_drainwick_run_folders:few_cpu_ms");
AGRO_BENCH_RATIO("a cell, run folder of 20,000 entries / of 500, wall",
                 "BM_drainwick_run_folders:many_wall_ms", "BM_drainwick_run_folders:few_wall_ms");
