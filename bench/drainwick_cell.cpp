// One cell-year of the runoff model, as the watershed editor runs it once per cell: the
// program started on a cell's simulation file, a year of weather from a text file with
// synthetic half-hour storms, run-on on every wet day, the runoff database replaced, the
// spreadsheet written and the line appended.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "agrotope/cpp/cell_database.h"
#include "platform/os/process.h"
#include "qwd/database_query.h"
#include "wren/tqlabmod/weather/weather_data_text.h"

namespace {

namespace fs = std::filesystem;

struct Bench_cell {
  fs::path folder = fs::temp_directory_path() / ("agro_drainwick_bench_" + std::to_string(::getpid()));

  Bench_cell()
  {
    fs::create_directories(folder / "12");
    fs::copy_file(fs::path(AGRO_TEST_DATA) / "weather/OAKR1995.DAT", folder / "OAKR1995.DAT",
                  fs::copy_options::overwrite_existing);
    std::string peaks = "[mean_peak_rainfall]\n";
    for (int month = 1; month <= 12; ++month) peaks += std::to_string(month) + "=0.3\n";
    write("site.loc", "[location]\nlatitude=42\nweather_filename=OAKR1995.DAT\n" + peaks);
    write("12.SIM",
          "[simulation]\nID=12\nstarting_date=1995001\nending_date=1995365\nlocation_filename=site.loc\n"
          "rainfall_intensity=1\n");
    Weather_data_text weather(GEN_DAT_QWD_filename((folder / "OAKR1995.DAT").string()));
    enumerated_database in(WREN::File_name((folder / "12/in.qwd").string()));
    in.initialize();
    WREN::Dynamic_float_array runon(48, 1);
    for (uint32_t i = 0; i < 48; ++i) runon.set(i, 0.0001f);
    for (int day = 1; day <= 365; ++day) {
      uint8_t quality = 0;
      const WREN::Date_time date = QWD_date_time(1995000 + day);
      if (weather.get_precipitation_m(quality, date) > 0)
        (void)in.set_XX_in_intervals(AG_VC_soil_surface_water_runon, AG_UC_meter, date,
                                     runon);  // scratch setup
    }
  }
  ~Bench_cell()
  {
    std::error_code error;
    fs::remove_all(folder, error);
  }
  void write(const char* name, const std::string& text) const { std::ofstream(folder / name) << text; }
};

void BM_drainwick_cell_year(benchmark::State& state)
{
  Bench_cell cell;
  const std::vector<std::string> argv{std::string(AGRO_SUITE_DIR) + "/watershed/drainwick",
                                      (cell.folder / "12.SIM").string()};
  // The program's console lines go nowhere.
  std::fflush(stdout);
  const int saved_out = ::dup(1);
  const int null_fd = ::open("/dev/null", O_WRONLY);
  ::dup2(null_fd, 1);
  int failures = 0;
  for (auto _ : state)
    if (!platform::run_process(argv, cell.folder.string()).succeeded()) ++failures;
  ::dup2(saved_out, 1);
  ::close(saved_out);
  ::close(null_fd);
  if (failures) state.SkipWithError("drainwick failed");
  state.SetItemsProcessed(state.iterations() * 365);
}
BENCHMARK(BM_drainwick_cell_year)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
