// Reading parameter files, ours beside Python's configparser and (when built with Debian's
// libinih-dev) the C library inih, over the same files in the same run. Three shapes, each
// at two sizes ten times apart to show how the cost grows: keys in sections of 30, every
// key in one section, and a list of elements in numbered sections with three keys each.
//
// - ours: one VV_file::get of a record that binds every key (a float with an annotation),
//   that is binding, reading and converting every value, and releasing the bindings;
// - configparser: ConfigParser().read(file), run by python3 as a child process and timed
//   inside Python (bench/configparser_read.py), so the interpreter's start-up is left out;
// - inih: ini_parse(file) with a handler that converts every value to a number.
//
// Ours and inih run five times and count their fastest run, as configparser counts its
// fastest batch. After the runs a table gives the time of one read of each and how many
// times faster ours is. Saving a file is timed for ours alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/quick.h"
#include "platform/os/process.h"
#include "wren/format/vv_file.h"

#ifdef AGRO_HAVE_INIH
#include <ini.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr int keys_per_section = 30;
constexpr int keys_per_element = 3;
const char* const element_keys[keys_per_element] = {"depth", "bulk_density", "clay"};

enum class Shape { sections, one_section, numbered };

const char* shape_name(Shape shape)
{
  switch (shape) {
    case Shape::sections:
      return "sections_of_30";
    case Shape::one_section:
      return "one_section";
    case Shape::numbered:
      return "numbered_sections";
  }
  return "";
}

// The value text of key `i` ("12.50 units"): its float is i / 4.
std::string value_text(int i)
{
  return std::to_string(i / 4) + "." + std::to_string(i % 4 * 25) + " units";
}

float value_of(int i)
{
  return static_cast<float>(i) / 4.0f;
}

// One element of the numbered sections.
struct Layer : WREN::Container_item {
  void setup_structure(WREN::Data_record& record) override
  {
    for (int k = 0; k < keys_per_element; ++k) record.expect_float_32(element_keys[k], values[k], "units");
  }
  float values[keys_per_element] = {};
};

// Binds every key of a file of the shape. Its key and section names are made once, as a
// record's names are written in its code.
struct Bench_record : WREN::Data_record {
  Bench_record(Shape shape, int keys)
      : Data_record("general"), shape(shape), values(static_cast<std::size_t>(keys))
  {
    if (shape == Shape::numbered)
      for (int e = 0; e < keys / keys_per_element; ++e) layers.append(new Layer);
    for (int i = 0; i < keys; ++i) {
      names.push_back("parameter_" + std::to_string(i));
      if (i % keys_per_section == 0)
        section_names.push_back("section_" + std::to_string(i / keys_per_section));
    }
  }
  void expect_structure() override
  {
    if (shape == Shape::numbered) {
      expect_enumerated_section(new WREN::VV_list_enumerated_section("layer", layers, false));
      return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (shape == Shape::sections && i % keys_per_section == 0)
        set_current_section(section_names[i / keys_per_section]);
      expect_float_32(names[i], values[i], "units");
    }
    set_current_section("general");
  }
  // True when every key was read with its value.
  bool holds_every_value() const
  {
    if (shape != Shape::numbered) {
      for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != value_of(static_cast<int>(i))) return false;
      return true;
    }
    int i = 0;
    for (auto* n = layers.get_head(); n; n = n->next)
      for (float value : static_cast<Layer*>(n->get())->values)
        if (value != value_of(i++)) return false;
    return i == static_cast<int>(values.size());
  }

  Shape shape;
  std::vector<float> values;
  std::vector<std::string> names;
  std::vector<std::string> section_names;
  WREN::Unidirectional_list layers;
};

struct Bench_file {
  Shape shape;
  int keys;
  std::string path;
};

fs::path bench_folder()
{
  static const fs::path folder =
      fs::temp_directory_path() / ("bench_parameter_file_" + std::to_string(::getpid()));
  return folder;
}

// Writes the file of the shape with CR LF line ends, as the suite writes them.
std::string make_file(Shape shape, int keys)
{
  std::error_code ec;
  fs::create_directories(bench_folder(), ec);
  std::string path =
      (bench_folder() / (std::string(shape_name(shape)) + "_" + std::to_string(keys) + ".prm")).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (shape == Shape::numbered) {
    out << "[general]\r\nlayer_count=" << keys / keys_per_element << "\r\n";
    for (int i = 0; i < keys; ++i) {
      if (i % keys_per_element == 0) out << "[layer_" << i / keys_per_element << "]\r\n";
      out << element_keys[i % keys_per_element] << "=" << value_text(i) << "\r\n";
    }
    return path;
  }
  if (shape == Shape::one_section) out << "[general]\r\n";
  for (int i = 0; i < keys; ++i) {
    if (shape == Shape::sections && i % keys_per_section == 0)
      out << "[section_" << i / keys_per_section << "]\r\n";
    out << "parameter_" << i << "=" << value_text(i) << "\r\n";
  }
  return path;
}

void ours(benchmark::State& state, const Bench_file* file)
{
  Bench_record record(file->shape, file->keys);
  WREN::VV_file reader(file->path);
  if (!reader.get(record) || !record.holds_every_value()) {
    state.SkipWithError("our reader did not read every value");
    return;
  }
  for (auto _ : state) {
    bool ok = reader.get(record);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * file->keys);
}

// The seconds of one configparser read of the file, or a negative number when python3
// could not be run.
double configparser_seconds(const std::string& path)
{
  std::string result = (bench_folder() / "configparser_result.txt").string();
  std::error_code ec;
  fs::remove(result, ec);
  platform::Process_result run =
      platform::run_process({"python3", AGRO_BENCH_DIR "/configparser_read.py", path, result});
  if (!run.succeeded()) return -1;
  std::ifstream in(result);
  double seconds = -1;
  if (!(in >> seconds)) return -1;
  return seconds;
}

void configparser(benchmark::State& state, const Bench_file* file)
{
  double seconds = configparser_seconds(file->path);
  if (seconds <= 0) {
    state.SkipWithError("python3 with configparser could not be run");
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds);
  state.SetItemsProcessed(state.iterations() * file->keys);
}

#ifdef AGRO_HAVE_INIH
struct Inih_sum {
  double sum = 0;
  int values = 0;
};

int inih_handler(void* user, const char*, const char*, const char* value)
{
  auto* sum = static_cast<Inih_sum*>(user);
  sum->sum += std::strtod(value, nullptr);
  ++sum->values;
  return 1;
}

void inih(benchmark::State& state, const Bench_file* file)
{
  int expected = file->keys + (file->shape == Shape::numbered ? 1 : 0);
  Inih_sum check;
  if (ini_parse(file->path.c_str(), inih_handler, &check) != 0 || check.values != expected) {
    state.SkipWithError("inih did not read every value");
    return;
  }
  for (auto _ : state) {
    Inih_sum sum;
    int status = ini_parse(file->path.c_str(), inih_handler, &sum);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(sum.sum);
  }
  state.SetItemsProcessed(state.iterations() * file->keys);
}
#endif

// Saving: binding every key, merging the old file's unknown entries and replacing it.
void save(benchmark::State& state, const Bench_file* file)
{
  Bench_record record(file->shape, file->keys);
  WREN::VV_file writer(file->path);
  writer.get(record);
  for (auto _ : state) {
    bool ok = writer.set(record);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * file->keys);
}

// The console report, keeping the seconds per iteration of every run by its name.
class Collecting_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
      // The name without what the options add ("/iterations:1/manual_time", "/repeats:5").
      std::string name = run.run_name.function_name;
      seconds[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double find(const std::string& name) const
  {
    auto found = seconds.find(name);
    return found == seconds.end() ? -1 : found->second;
  }

 private:
  std::map<std::string, double> seconds;
};

std::string cell(double value, const char* format)
{
  if (value <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void print_table(const Collecting_reporter& report, const std::vector<std::unique_ptr<Bench_file>>& files)
{
  std::printf(
      "\nReading a parameter file: microseconds per read, and the other's time / ours (above 1: ours is "
      "faster)\n");
  std::printf("%-18s %6s %10s %8s %12s %8s %10s %8s\n", "shape", "keys", "ours", "ns/key", "configparser",
              "ratio", "inih", "ratio");
  for (const auto& file : files) {
    std::string id = std::string(shape_name(file->shape)) + "/" + std::to_string(file->keys);
    double ours_s = report.find("ours/" + id);
    double python_s = report.find("configparser/" + id);
    double inih_s = report.find("inih/" + id);
    std::printf("%-18s %6d %10s %8s %12s %8s %10s %8s\n", shape_name(file->shape), file->keys,
                cell(ours_s * 1e6, "%.1f").c_str(), cell(ours_s * 1e9 / file->keys, "%.0f").c_str(),
                cell(python_s * 1e6, "%.1f").c_str(),
                cell(ours_s > 0 && python_s > 0 ? python_s / ours_s : -1, "%.1f").c_str(),
                cell(inih_s * 1e6, "%.1f").c_str(),
                cell(ours_s > 0 && inih_s > 0 ? inih_s / ours_s : -1, "%.2f").c_str());
  }
#ifndef AGRO_HAVE_INIH
  std::printf("(inih: not built; bench/comparisons.sh installs libinih-dev)\n");
#endif
}

// Five runs of about a tenth of a second and their fastest, as configparser_read.py takes
// the fastest of five such batches: what the code costs when the machine's other work
// leaves it alone. (The quick pass runs one iteration each.)
void best_of_five(benchmark::internal::Benchmark* benchmark)
{
  if (!bench_quick::on()) benchmark->MinTime(0.1);
  benchmark->Unit(benchmark::kMicrosecond)
      ->Repetitions(5)
      ->ComputeStatistics("min",
                          [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv)
{
  // A long-running program has freed large blocks before (a database, a grid), and glibc
  // then keeps freed memory for reuse. In a fresh process it gives the heap back to the
  // system after every read of a large file, and the reads would time the page faults
  // of taking it again; one large block allocated and freed first sets the steady state.
  {
    auto block = std::make_unique<char[]>(std::size_t{4} << 20);
    benchmark::DoNotOptimize(block.get());
  }
  std::vector<std::unique_ptr<Bench_file>> files;
  const std::vector<int> key_counts = bench_quick::size(std::vector<int>{600, 6000}, std::vector<int>{60});
  for (const Shape shape : {Shape::sections, Shape::one_section, Shape::numbered})
    for (const int keys : key_counts)
      files.push_back(std::make_unique<Bench_file>(Bench_file{shape, keys, make_file(shape, keys)}));

  for (const auto& file : files) {
    std::string id = std::string(shape_name(file->shape)) + "/" + std::to_string(file->keys);
    best_of_five(benchmark::RegisterBenchmark(("ours/" + id).c_str(), ours, file.get()));
    benchmark::RegisterBenchmark(("configparser/" + id).c_str(), configparser, file.get())
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
#ifdef AGRO_HAVE_INIH
    best_of_five(benchmark::RegisterBenchmark(("inih/" + id).c_str(), inih, file.get()));
#endif
  }
  for (const auto& file : files)
    if (file->keys == key_counts.front() || file->shape == Shape::one_section)
      benchmark::RegisterBenchmark(
          ("save/" + std::string(shape_name(file->shape)) + "/" + std::to_string(file->keys)).c_str(), save,
          file.get())
          ->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  print_table(reporter, files);

  std::error_code ec;
  fs::remove_all(bench_folder(), ec);
  return 0;
}
