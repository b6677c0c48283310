// Station import speed: generated station files of 10 and 100 stations x 30 years (TMAX,
// TMIN and PRCP, one line per element and month: 10,800 and 108,000 lines), imported by the
// station importer in this process in a temporary folder, with its databases made durable
// as in every import. Beside it, in the same run: our line parser alone, and a bare C++
// parse of the same file (lines read with getline, each field copied out and read with
// strtol, the values appended to one array per station and element) that stores nothing on
// disk. Values are the days of the months, as the import stores them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/quick.h"
#include "bench/ratio_main.h"

#include "convert/common/import_reporter.h"
#include "convert/common/ncdc.h"
#include "convert/common/station_importer.h"
#include "tests/convert/input_lines.h"
#include "wren/datetime/date.h"

namespace fs = std::filesystem;

namespace {

constexpr int years = 30;

struct Station_file {
  fs::path folder;
  fs::path path;
  std::vector<std::string> lines;
  int64_t values = 0;  // the days of the months of every line
  explicit Station_file(int stations)
  {
    char tmpl[] = "/tmp/agro_bench_import_XXXXXX";
    folder = ::mkdtemp(tmpl);
    path = folder / "stations.txt";
    std::ofstream out(path, std::ios::binary);
    lines.push_back(input_lines::ncdc_header(true, true));
    lines.push_back(input_lines::ncdc_ruler());
    for (int s = 0; s < stations; ++s)
      for (int y = 1970; y < 1970 + years; ++y)
        for (int m = 1; m <= 12; ++m)
          for (const char* element : {"TMAX", "TMIN", "PRCP"}) {
            std::vector<input_lines::Ncdc_day> days(31);
            for (int d = 0; d < 31; ++d) days[d] = {(s * 7 + y + m * 3 + d) % 90, ' ', '0'};
            const bool temperature = element[0] == 'T';
            lines.push_back(input_lines::ncdc_line(true, true, std::to_string(100000 + s), element,
                                                   temperature ? "F " : "HI", y, m, days));
            values += WREN::date_days_in_month(static_cast<int16_t>(y), static_cast<uint8_t>(m));
          }
    for (const std::string& line : lines) out << line << '\n';
    // The station list, so that every station also gets its location file.
    const fs::path list = folder / "suite" / "Database" / "Weather" / "NCDC" / "sodstn.txt";
    fs::create_directories(list.parent_path());
    std::ofstream stations_out(list, std::ios::binary);
    stations_out << "header\nruler\n";
    for (int s = 0; s < stations; ++s)
      stations_out << input_lines::ncdc_station(std::to_string(100000 + s), "STATION", "UNITED STATES", "NE",
                                                "COUNTY", 4000 + s, -10000 - s, " 1200")
                   << '\n';
  }
  ~Station_file() { fs::remove_all(folder); }
};

const Station_file& station_file(int stations)
{
  static std::map<int, std::unique_ptr<Station_file>> files;
  std::unique_ptr<Station_file>& file = files[stations];
  if (!file) file = std::make_unique<Station_file>(stations);
  return *file;
}

void count_values(benchmark::State& state, const Station_file& file)
{
  state.counters["values/s"] = benchmark::Counter(static_cast<double>(file.values) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

// The importer's progress and messages are not wanted here.
struct Silent_reporter : Import_reporter {
  void progress(const std::string&) override {}
  void end_progress() override {}
  void line_problem(const std::string&, std::size_t, const std::string&) override {}
  void problem(const std::string&) override {}
  void note(const std::string&) override {}
};

// The file read and taken apart with the plainest standard C++: one string per line and per
// field, each number read with strtol. What it keeps is one array of values per station
// and element, in memory.
void station_counts(benchmark::internal::Benchmark* benchmark)
{
  bench_quick::args(benchmark, {10, 100}, 1);
}

void BM_bare_parse(benchmark::State& state)
{
  const Station_file& file = station_file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::ifstream in(file.path, std::ios::binary);
    std::string line;
    std::getline(in, line);  // the header
    std::getline(in, line);  // the ruler
    std::map<std::string, std::vector<float>> series;
    std::vector<float>* current = nullptr;
    std::string current_key;
    int64_t values = 0;
    const std::size_t b = 49;
    while (std::getline(in, line)) {
      const std::string key = line.substr(5, 6) + line.substr(b + 3, 4);
      if (!current || key != current_key) {
        current = &series[key];
        current_key = key;
      }
      const int year = static_cast<int>(std::strtol(line.substr(b + 11, 4).c_str(), nullptr, 10));
      const int month = static_cast<int>(std::strtol(line.substr(b + 15, 2).c_str(), nullptr, 10));
      const int days = WREN::date_days_in_month(static_cast<int16_t>(year), static_cast<uint8_t>(month));
      for (int d = 0; d < days; ++d) {
        const std::size_t p = b + 18 + static_cast<std::size_t>(d) * 16;
        const long value = std::strtol(line.substr(p + 5, 6).c_str(), nullptr, 10);
        const bool missing = value == -99999 || line[p + 12] == 'M';
        current->push_back(missing ? 0.0f : static_cast<float>(value));
        ++values;
      }
    }
    if (values != file.values) state.SkipWithError("the bare parse did not read every value");
    benchmark::DoNotOptimize(series);
  }
  count_values(state, file);
}
BENCHMARK(BM_bare_parse)->Apply(station_counts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_parse_station_lines(benchmark::State& state)
{
  const Station_file& file = station_file(static_cast<int>(state.range(0)));
  const NCDC_columns columns = detect_columns(file.lines[0]);
  for (auto _ : state) {
    NCDC_element_record record;
    std::string error;
    std::size_t parsed = 0;
    for (std::size_t i = 2; i < file.lines.size(); ++i)
      parsed += parse_element_record(file.lines[i], columns, record, error);
    benchmark::DoNotOptimize(parsed);
  }
  count_values(state, file);
}
BENCHMARK(BM_parse_station_lines)->Apply(station_counts)->Unit(benchmark::kMillisecond);

void BM_import_station_file(benchmark::State& state)
{
  const Station_file& file = station_file(static_cast<int>(state.range(0)));
  const fs::path work = file.folder / "work";
  std::error_code error;
  const fs::path old_folder = fs::current_path(error);
  Silent_reporter reporter;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(work, error);
    fs::create_directories(work, error);
    // The importer writes its databases in the working folder.
    fs::current_path(work, error);
    state.ResumeTiming();
    stationwx_import_format_convertor importer(file.path.string(), reporter);
    importer.load_NCDC_station_list(
        (file.folder / "suite" / "Database" / "Weather" / "NCDC" / "sodstn.txt").string());
    const Station_import_result result = importer.convert("");
    if (!result.started || result.write_failed || result.lines_with_errors)
      state.SkipWithError("the station file did not import");
  }
  fs::current_path(old_folder, error);
  count_values(state, file);
}
BENCHMARK(BM_import_station_file)->Apply(station_counts)->Unit(benchmark::kMillisecond)->UseRealTime();

AGRO_BENCH_RATIO("NCDC import, 10 stations x 30 years, vs bare parse", "BM_import_station_file/10",
                 "BM_bare_parse/10");
AGRO_BENCH_RATIO("NCDC import, 100 stations x 30 years, vs bare parse", "BM_import_station_file/100",
                 "BM_bare_parse/100");

}  // namespace
