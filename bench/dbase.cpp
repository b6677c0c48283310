// Reading a soil-survey-sized dBase table: 100,000 records of 10 fields, read record by
// record, and records found through the in-memory index on a text field, in tables of
// 10,000 and 100,000 records; beside the lookups, the same lookups through a sorted map
// over GDAL's reader of the same table (when GDAL's headers are there).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/quick.h"
#include "bench/ratio_main.h"
#include "wren/format/dbase.h"

#ifdef AGRO_BENCH_GDAL
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#endif

namespace {

// Each benchmark asks table_path for its table before its timed loop starts, so writing the file
// stays out of the figures, and benchmarks on the same size share one file. The tables are filled
// through Survey_table and read back through the library's own classes, which must find the same
// field names and keys again. The lookup benchmarks take their keys from key_number and key_of, so
// they search in the same order.
const int record_count = bench_quick::size(100000, 1000);

// The field widths add up to 80 bytes; with dBase's one-byte deletion mark a record takes 81, so
// 100,000 records are about 8.1 MB.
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

// The number is padded with zeros to fill the 8 characters of "muid": 1 gives "K0000001". Above
// 9,999,999 the key would be wider than the field.
std::string key_of(int n)
{
  char key[16];
  std::snprintf(key, sizeof key, "K%07d", n);
  return key;
}

// The table of `records` records, written once per run.
std::string make_table(int records)
{
  const auto folder = std::filesystem::temp_directory_path() / "wren_bench_dbase";
  std::filesystem::create_directories(folder);
  // The record count is part of the name, so tables of different sizes lie side by side.
  const std::string p = (folder / ("survey_" + std::to_string(records) + ".dbf")).string();
  Survey_table t(WREN::File_name(p), true);
  const WREN::Date date(2001, 5u, 7u, WREN::D_YMD, WREN::D_default_styles, '/');
  for (int n = 1; n <= records; ++n) {
    t.new_record(1);
    t.set_string("muid", key_of(n));
    t.set_str("compname", n % 2 ? "Clarion" : "Nicollet");
    // Steps of an eighth need just the field's three decimals: record 1 holds 0.125, record
    // 100,000 holds 12500.000.
    t.set_float_64("area", n * 0.125);
    t.set_int16("pct", static_cast<std::int16_t>(n % 100));
    t.set_float_32("clay", 20.5f);
    t.set_float_32("sand", 30.25f);
    t.set_float_32("om", 2.5f);
    t.set_bool("hydric", n % 3 == 0);
    t.set_WREN_date("surveyed", date);
    t.set_str("texture", "loam");
  }
  // A failed close is only printed here; the path is returned either way.
  if (!t.close()) std::fprintf(stderr, "%s: %s\n", p.c_str(), t.get_error().c_str());
  return p;
}

// The benchmark library may call a benchmark function several times while it settles the iteration
// count; the static map keeps those calls from writing the table again. The returned reference
// stays good when other sizes are added, since std::map does not move its elements.
const std::string& table_path(int records = record_count)
{
  static std::map<int, std::string> paths;
  auto found = paths.find(records);
  if (found == paths.end()) found = paths.emplace(records, make_table(records)).first;
  return found->second;
}

void read_every_record(benchmark::State& state)
{
  const std::string& path = table_path();
  std::int64_t records = 0;
  for (auto _ : state) {
    // Opening the file is part of the measured time.
    WREN::dBase_file t(WREN::File_name(path), false);
    double sum = 0;
    std::string text;
    for (bool ok = t.goto_BOF(); ok; ok = t.goto_next(1)) {
      // The fields were defined in lower case and are asked for in upper case, so the read relies
      // on the library matching names across case.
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
    // A new object in each iteration makes the index start from nothing.
    WREN::Dynamic_indexed_dBase_file t(WREN::File_name(path), "MUID");
    t.build_index();
    records += record_count;
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(build_index)->Unit(benchmark::kMillisecond);

void table_sizes(benchmark::internal::Benchmark* benchmark)
{
  bench_quick::args(benchmark, {10000, 100000}, 1000);
}

// Keys spread over the whole table by a fixed stride.
int key_number(std::int64_t step, int records)
{
  // 7919 shares no factor with 1,000, 10,000 or 100,000, so that many steps reach each record once
  // before repeating. With 10,000 records, step 1 gives 7920 and step 2 gives 5839. The product is
  // taken in 64 bits, and the added 1 matches records numbered from 1.
  return 1 + static_cast<int>((step * 7919) % records);
}

void find_through_index(benchmark::State& state)
{
  const int records = static_cast<int>(state.range(0));
  WREN::Dynamic_indexed_dBase_file t(WREN::File_name(table_path(records)), "MUID");
  // One lookup ahead of the loop keeps work done only on first use out of the timing.
  t.find_record(key_of(1));
  std::int64_t step = 0;
  std::int64_t found = 0;
  for (auto _ : state) found += t.find_record(key_of(key_number(++step, records))) ? 1 : 0;
  if (found != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a key was not found");
  state.counters["lookups_per_second"] =
      benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
}
BENCHMARK(find_through_index)->Apply(table_sizes);

#ifdef AGRO_BENCH_GDAL
// The comparison: GDAL's dBase reader, with a std::map from key to feature built once; each
// lookup finds the key in the map and reads that record.
void gdal_sorted_map_lookup(benchmark::State& state)
{
  const int records = static_cast<int>(state.range(0));
  GDALAllRegister();
  auto* dataset = static_cast<GDALDataset*>(GDALOpenEx(table_path(records).c_str(),
                                                       GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr,
                                                       nullptr));
  if (!dataset) {
    state.SkipWithError("GDAL cannot open the table");
    return;
  }
  OGRLayer* layer = dataset->GetLayer(0);
  std::map<std::string, GIntBig> index;
  layer->ResetReading();
  while (OGRFeature* feature = layer->GetNextFeature()) {
    // The key is copied into the map before the feature that owns the text is destroyed.
    index.emplace(feature->GetFieldAsString("MUID"), feature->GetFID());
    OGRFeature::DestroyFeature(feature);
  }
  std::int64_t step = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    const auto it = index.find(key_of(key_number(++step, records)));
    // A missing key leaves `found` short, which the check after the loop reports.
    if (it == index.end()) continue;
    if (OGRFeature* feature = layer->GetFeature(it->second)) {
      ++found;
      OGRFeature::DestroyFeature(feature);
    }
  }
  GDALClose(dataset);
  if (found != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a key was not found");
  state.counters["lookups_per_second"] =
      benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
}
BENCHMARK(gdal_sorted_map_lookup)->Apply(table_sizes);
#endif

// The names must match the registered ones, with the record count after the slash.
AGRO_BENCH_RATIO("dBase lookup, 10,000 records, vs GDAL + std::map", "find_through_index/10000",
                 "gdal_sorted_map_lookup/10000");
AGRO_BENCH_RATIO("dBase lookup, 100,000 records, vs GDAL + std::map", "find_through_index/100000",
                 "gdal_sorted_map_lookup/100000");

}  // namespace
