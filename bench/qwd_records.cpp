// Writing and reading back 100 years of daily values for 10 variables (1000 yearly series
// of 366 values), against writing the same bytes with one plain sequential write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qwd/record_file.h"
#include "qwd/standard_codes.h"

namespace {

namespace fs = std::filesystem;

constexpr int first_year = 1900;
constexpr int years = 100;
constexpr int variables = 10;

std::string bench_path(const char* name)
{
  return (fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()) + ".QWD"))
      .string();
}

void write_database(const std::string& path)
{
  fs::remove(path);
  QWD_record_file file(path.c_str(), false);
  file.initialize();
  for (int year = first_year; year < first_year + years; ++year) {
    WREN::Date_time start;
    start.date_num = year * 1000 + 1;
    start.seconds = 0;
    for (uint32_t v = 1; v <= variables; ++v) {
      QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, 0x05820000 + v,
                                             QWD_STD_UC_millimeters, QWD_step_day, 0, 366);
      auto* record = new QWD_data_record(layout, start);
      const uint16_t days = WREN::date_leap_year(static_cast<int16_t>(year)) ? 366 : 365;
      for (uint16_t d = 0; d < days; ++d) {
        uint8_t attribute = 0;
        record->set_at(d, static_cast<float>(d % 17) * 0.5f, attribute, false);
      }
      file.append_record(record, false);
    }
  }
  if (!file.finish()) std::abort();
}

double read_database(const std::string& path)
{
  QWD_record_file file(path.c_str(), true);
  file.initialize();
  double sum = 0;
  int records = 0;
  for (auto* n = file.get_head(); n; n = n->next) {
    auto& node = *static_cast<WREN::Binary_record_index_node*>(n->get());
    if (node.get_code() & non_data_mask) continue;
    auto* record = static_cast<QWD_data_record*>(file.load(node));
    for (uint16_t i = 0; i < record->get_num_values(); ++i) sum += record->data_values.get_no_resize(i);
    file.finish_node(node);
    ++records;
  }
  if (records != years * variables) std::abort();
  return sum;
}

void BM_qwd_write_100_years_10_variables(benchmark::State& state)
{
  const std::string path = bench_path("bench_qwd_write");
  for (auto _ : state) write_database(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(path)));
  fs::remove(path);
}
BENCHMARK(BM_qwd_write_100_years_10_variables)->Unit(benchmark::kMillisecond);

void BM_qwd_read_100_years_10_variables(benchmark::State& state)
{
  const std::string path = bench_path("bench_qwd_read");
  write_database(path);
  for (auto _ : state) benchmark::DoNotOptimize(read_database(path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(path)));
  fs::remove(path);
}
BENCHMARK(BM_qwd_read_100_years_10_variables)->Unit(benchmark::kMillisecond);

// The same bytes as the database, written in one sequential write.
void BM_plain_write_same_bytes(benchmark::State& state)
{
  const std::string source = bench_path("bench_qwd_source");
  write_database(source);
  std::vector<char> bytes;
  {
    std::ifstream in(source, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  fs::remove(source);
  const std::string path = bench_path("bench_plain_write");
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::abort();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  fs::remove(path);
}
BENCHMARK(BM_plain_write_same_bytes)->Unit(benchmark::kMillisecond);

}  // namespace
