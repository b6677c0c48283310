// Reading a soil-survey-sized dBase table: 100,000 records of 10 fields, read record by
// record, and records found through the in-memory index on a text field.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "wren/format/dbase.h"

namespace {

constexpr int record_count = 100000;

struct Survey_table : WREN::dBase_file {
  using dBase_file::dBase_file;
  void define_fields() override
  {
    expect_field(new WREN::dBase_character("muid", 8));
    expect_field(new WREN::dBase_character("compname", 20));
    expect_field(new WREN::dBase_number("area", 12, 3));
    expect_field(new WREN::dBase_number("pct", 3, 0));
    expect_field(new WREN::dBase_number("clay", 6, 2));
    expect_field(new WREN::dBase_number("sand", 6, 2));
    expect_field(new WREN::dBase_number("om", 6, 2));
    expect_field(new WREN::dBase_logical("hydric"));
    expect_field(new WREN::dBase_date("surveyed"));
    expect_field(new WREN::dBase_character("texture", 10));
  }
};

std::string key_of(int n)
{
  char key[16];
  std::snprintf(key, sizeof key, "K%07d", n);
  return key;
}

const std::string& table_path()
{
  static const std::string path = [] {
    const auto folder = std::filesystem::temp_directory_path() / "wren_bench_dbase";
    std::filesystem::create_directories(folder);
    const std::string p = (folder / "survey.dbf").string();
    Survey_table t(WREN::File_name(p), true);
    const WREN::Date date(2001, 5u, 7u, WREN::D_YMD, WREN::D_default_styles, '/');
    for (int n = 1; n <= record_count; ++n) {
      t.new_record(1);
      t.set_string("muid", key_of(n));
      t.set_str("compname", n % 2 ? "Clarion" : "Nicollet");
      t.set_float_64("area", n * 0.125);
      t.set_int16("pct", static_cast<std::int16_t>(n % 100));
      t.set_float_32("clay", 20.5f);
      t.set_float_32("sand", 30.25f);
      t.set_float_32("om", 2.5f);
      t.set_bool("hydric", n % 3 == 0);
      t.set_WREN_date("surveyed", date);
      t.set_str("texture", "loam");
    }
    if (!t.close()) std::fprintf(stderr, "%s: %s\n", p.c_str(), t.get_error().c_str());
    return p;
  }();
  return path;
}

void read_every_record(benchmark::State& state)
{
  const std::string& path = table_path();
  std::int64_t records = 0;
  for (auto _ : state) {
    WREN::dBase_file t(WREN::File_name(path), false);
    double sum = 0;
    std::string text;
    for (bool ok = t.goto_BOF(); ok; ok = t.goto_next(1)) {
      sum += t.get_float_64("AREA") + t.get_uint32("PCT");
      t.get_string("MUID", text);
      ++records;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(read_every_record)->Unit(benchmark::kMillisecond);

void build_index(benchmark::State& state)
{
  const std::string& path = table_path();
  std::int64_t records = 0;
  for (auto _ : state) {
    WREN::Dynamic_indexed_dBase_file t(WREN::File_name(path), "MUID");
    t.build_index();
    records += record_count;
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(build_index)->Unit(benchmark::kMillisecond);

void find_through_index(benchmark::State& state)
{
  WREN::Dynamic_indexed_dBase_file t(WREN::File_name(table_path()), "MUID");
  t.find_record(key_of(1));
  // Keys spread over the whole table by a fixed stride.
  std::int64_t step = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    const int n = 1 + static_cast<int>((++step * 7919) % record_count);
    found += t.find_record(key_of(n)) ? 1 : 0;
  }
  state.counters["lookups_per_second"] =
      benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
}
BENCHMARK(find_through_index)->Unit(benchmark::kMillisecond);

}  // namespace
