// Reading and saving parameter files: a large file of 1,000 entries and a typical file of
// 200 entries (about the size of a crop or soil file), with a record that binds them all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "wren/format/vv_file.h"

namespace fs = std::filesystem;

namespace {

// Binds `entries` float values spread over sections of 50 keys each.
struct Wide_record : WREN::Data_record {
  explicit Wide_record(int entries) : Data_record("general"), values(static_cast<std::size_t>(entries), 0.0f)
  {
  }
  void expect_structure() override
  {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i % 50 == 0) set_current_section("section_" + std::to_string(i / 50));
      expect_float_32("parameter_" + std::to_string(i), values[i], "units");
    }
    set_current_section("general");
  }
  std::vector<float> values;
};

fs::path make_file(int entries)
{
  fs::path path = fs::temp_directory_path() / ("bench_parameter_file_" + std::to_string(::getpid()) + "_" +
                                               std::to_string(entries) + ".prm");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < entries; ++i) {
    if (i % 50 == 0) out << "[section_" << i / 50 << "]\r\n";
    out << "parameter_" << i << "=" << i * 0.25 << " units\r\n";
  }
  return path;
}

void read_file(benchmark::State& state)
{
  int entries = static_cast<int>(state.range(0));
  fs::path path = make_file(entries);
  Wide_record record(entries);
  WREN::VV_file file(path.string());
  for (auto _ : state) {
    bool ok = file.get(record);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * entries);
  fs::remove(path);
}
BENCHMARK(read_file)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void save_file(benchmark::State& state)
{
  int entries = static_cast<int>(state.range(0));
  fs::path path = make_file(entries);
  Wide_record record(entries);
  WREN::VV_file file(path.string());
  file.get(record);
  for (auto _ : state) {
    bool ok = file.set(record);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * entries);
  fs::remove(path);
}
BENCHMARK(save_file)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
