// A year of model weather, day by day: from a per-year text file (layout 1, so solar
// radiation is estimated every day) and from the same year in a weather database; and
// reading one year file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "qwd/database_query.h"
#include "wren/tqlabmod/weather/model_weather.h"
#include "wren/tqlabmod/weather/weather_data_QWD.h"
#include "wren/tqlabmod/weather/weather_data_text.h"

namespace {

namespace fs = std::filesystem;

// A folder with the year file, its database and a location file for each.
struct Bench_site {
  // The process id in the name keeps two runs at the same time from sharing, and deleting, one
  // folder.
  fs::path folder = fs::temp_directory_path() / ("agro_weather_bench_" + std::to_string(::getpid()));

  Bench_site()
  {
    fs::create_directories(folder);
    // Overwriting lets the copy succeed even if a folder with the same process id was left behind.
    fs::copy_file(fs::path(AGRO_TEST_DATA) / "weather/OAKR1995.DAT", folder / "OAKR1995.DAT",
                  fs::copy_options::overwrite_existing);
    write("text.loc",
          "[location]\nlatitude=42\nweather_filename=" + (folder / "OAKR1995.DAT").string() + "\n");
    write("database.loc",
          "[location]\nlatitude=42\nweather_filename=" + (folder / "OAKR.QWD").string() + "\n");
    Weather_data_text text(GEN_DAT_QWD_filename((folder / "OAKR1995.DAT").string()));
    // Both objects are local, so the database is destroyed before the constructor returns and
    // before a benchmark opens the same path.
    Weather_data_QWD database(QWD_filename((folder / "OAKR.QWD").string()), false, 0);
    for (int day = 1; day <= 365; ++day) {
      // Dates are year * 1000 + day of year, so day 32 gives 1995032, 1 February; 1995 has no leap
      // day, hence 365.
      const WREN::Date_time date = QWD_date_time(1995000 + day);
      uint8_t quality = 0;
      database.set_precipitation_mm(date, text.get_precipitation_m(quality, date) * 1000.0, quality);
      database.set_max_temperature(date, text.get_max_temperature(quality, date), quality);
      database.set_min_temperature(date, text.get_min_temperature(quality, date), quality);
    }
  }
  ~Bench_site()
  {
    std::error_code error;
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the program.
    fs::remove_all(folder, error);
  }
  // The temporary stream closes at the end of the statement, so the file is written out before the
  // next step.
  void write(const char* name, const std::string& text) const { std::ofstream(folder / name) << text; }
};

void run_year(benchmark::State& state, const char* location)
{
  // Building the site stays outside the timed loop; constructing the weather object is inside it,
  // so its cost counts in each iteration.
  Bench_site site;
  const std::string location_file = (site.folder / location).string();
  for (auto _ : state) {
    Agrotope_weather_class weather(LOC_filename(location_file), true, SIMPLE_SNOW_PACK, 0, 0, false, false);
    weather.start(QWD_date_time(1995001));
    double total = 0;
    // start() takes day 1, then 364 calls of tomorrow() reach day 365; the total leaves out day 1,
    // though the item count below includes it.
    for (int day = 2; day <= 365; ++day) {
      weather.tomorrow();
      total += weather.get_curr_effective_precipitation() + weather.get_curr_solar_radiation();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 365);
}

void BM_model_weather_year_from_text(benchmark::State& state)
{
  run_year(state, "text.loc");
}
BENCHMARK(BM_model_weather_year_from_text)->Unit(benchmark::kMillisecond);

void BM_model_weather_year_from_database(benchmark::State& state)
{
  run_year(state, "database.loc");
}
BENCHMARK(BM_model_weather_year_from_database)->Unit(benchmark::kMillisecond);

void BM_read_year_file(benchmark::State& state)
{
  Bench_site site;
  const GEN_DAT_QWD_filename name((site.folder / "OAKR1995.DAT").string());
  for (auto _ : state) {
    // A new object each time makes every iteration construct the year again from the file name.
    weather_text_file year(name, false, weather_text_file::UNKNOWN_format);
    benchmark::DoNotOptimize(year.avg_annual_temperature);
  }
}
BENCHMARK(BM_read_year_file)->Unit(benchmark::kMicrosecond);

}  // namespace
