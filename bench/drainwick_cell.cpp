// The runoff model as the watershed editor runs it once per cell, timed as whole processes:
// the program started on a cell's simulation file, years of weather from text files with
// synthetic half-hour storms, run-on on every wet day, the runoff database replaced, the
// spreadsheet written and the line appended. One year and ten years are timed beside a
// process that does no work (/bin/true), so that the ratios show what a cell-year costs
// beyond starting a process. Each run marks its outputs as scratch, as a watershed run does
// (scratch/1), and once without (durable/0), where every replacement waits for the disk.
// Besides wall time, the children's processor time per run is counted.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "agrotope/cpp/cell_database.h"
#include "bench/ratio_main.h"
#include "platform/os/durability.h"
#include "platform/os/process.h"
#include "qwd/database_query.h"
#include "wren/tqlabmod/weather/weather_data_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int first_year = 1995;

struct Bench_cell {
  fs::path folder;

  explicit Bench_cell(int years)
      : folder(fs::temp_directory_path() /
               ("agro_drainwick_bench_" + std::to_string(::getpid()) + "_" + std::to_string(years)))
  {
    fs::create_directories(folder / "12");
    // The same weather every year; a leap year's last day is missing and taken as dry.
    for (int year = first_year; year < first_year + years; ++year)
      fs::copy_file(fs::path(AGRO_TEST_DATA) / "weather/OAKR1995.DAT",
                    folder / ("OAKR" + std::to_string(year) + ".DAT"), fs::copy_options::overwrite_existing);
    std::string peaks = "[mean_peak_rainfall]\n";
    for (int month = 1; month <= 12; ++month) peaks += std::to_string(month) + "=0.3\n";
    write("site.loc", "[location]\nlatitude=42\nweather_filename=OAKR1995.DAT\n" + peaks);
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

// Runs the program over and over with its console output going nowhere.
void time_process(benchmark::State& state, const std::vector<std::string>& argv, const std::string& folder,
                  const platform::Environment_entries& environment = {})
{
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_out = ::dup(1);
  const int saved_err = ::dup(2);
  const int null_fd = ::open("/dev/null", O_WRONLY);
  ::dup2(null_fd, 1);
  ::dup2(null_fd, 2);
  int failure = 0;
  const double cpu_before = children_cpu_seconds();
  for (auto _ : state) {
    const platform::Process_result ran = platform::run_process(argv, folder, environment);
    if (!ran.started || !ran.exited || ran.exit_status != 0)
      failure = ran.exited ? ran.exit_status : -1;
  }
  const double cpu = children_cpu_seconds() - cpu_before;
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_out);
  ::close(saved_err);
  ::close(null_fd);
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
