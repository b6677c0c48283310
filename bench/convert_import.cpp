// Station import speed: a generated station file of 100 stations x 30 years (TMAX, TMIN and
// PRCP, one line per element and month: 108,000 lines), imported by the station importer in
// this process in a temporary folder, against parsing the same lines alone. Their difference
// is the share of the import spent in the database (finding and creating records, converting
// and storing values, writing the files).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/common/import_reporter.h"
#include "convert/common/ncdc.h"
#include "convert/common/station_importer.h"
#include "tests/convert/input_lines.h"

namespace fs = std::filesystem;

namespace {

constexpr int stations = 100;
constexpr int years = 30;

struct Station_file {
  fs::path folder;
  fs::path path;
  std::vector<std::string> lines;
  Station_file()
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

Station_file& station_file()
{
  static Station_file file;
  return file;
}

// The importer's progress and messages are not wanted here.
struct Silent_reporter : Import_reporter {
  void progress(const std::string&) override {}
  void end_progress() override {}
  void line_problem(const std::string&, std::size_t, const std::string&) override {}
  void problem(const std::string&) override {}
  void note(const std::string&) override {}
};

void BM_parse_station_lines(benchmark::State& state)
{
  const Station_file& file = station_file();
  const NCDC_columns columns = detect_columns(file.lines[0]);
  for (auto _ : state) {
    NCDC_element_record record;
    std::string error;
    std::size_t parsed = 0;
    for (std::size_t i = 2; i < file.lines.size(); ++i)
      parsed += parse_element_record(file.lines[i], columns, record, error);
    benchmark::DoNotOptimize(parsed);
  }
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(file.lines.size() - 2) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_parse_station_lines)->Unit(benchmark::kMillisecond);

void BM_import_station_file(benchmark::State& state)
{
  const Station_file& file = station_file();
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
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(file.lines.size() - 2) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_import_station_file)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
