// Writing and reading back daily values for 10 variables (a yearly series of 366 values per
// variable and year), for 10 and 100 years, against writing the same bytes with one plain
// sequential write and one fsync; and, when built with them, the same values written to
// SQLite (one row per value, one transaction) and to HDF5 (one chunked dataset with
// checksums), each made durable once at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "qwd/record_file.h"
#include "qwd/standard_codes.h"

#ifdef AGRO_BENCH_SQLITE
#include <sqlite3.h>
#endif
#ifdef AGRO_BENCH_HDF5
#include <hdf5.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr int first_year = 1900;
constexpr int variables = 10;

// Every file goes to a folder of this run's own: a new file's name is first looked up
// ignoring letter case, and that lookup should list this folder, not whatever else the
// shared temporary folder holds.
struct Bench_folder {
  fs::path path;
  Bench_folder()
  {
    std::string pattern = (fs::temp_directory_path() / "agro_bench_qwd_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Bench_folder()
  {
    std::error_code error;
    fs::remove_all(path, error);
  }
};

const fs::path& bench_folder()
{
  static const Bench_folder folder;
  return folder.path;
}

std::string bench_path(const char* name, const char* extension = ".QWD")
{
  return (bench_folder() / (std::string(name) + extension)).string();
}

float value_of(int day) { return static_cast<float>(day % 17) * 0.5f; }

int days_of(int year) { return WREN::date_leap_year(static_cast<int16_t>(year)) ? 366 : 365; }

void write_database(const std::string& path, int years)
{
  std::error_code error;
  fs::remove(path, error);
  QWD_record_file file(path.c_str(), false);
  file.initialize();
  float values[366];
  for (int d = 0; d < 366; ++d) values[d] = value_of(d);
  uint8_t attributes[366];
  for (int year = first_year; year < first_year + years; ++year) {
    WREN::Date_time start;
    start.date_num = year * 1000 + 1;
    start.seconds = 0;
    for (uint32_t v = 1; v <= variables; ++v) {
      QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, 0x05820000 + v,
                                             QWD_STD_UC_millimeters, QWD_step_day, 0, 366);
      auto* record = new QWD_data_record(layout, start);
      const uint16_t days = static_cast<uint16_t>(days_of(year));
      std::fill(attributes, attributes + days, uint8_t{0});
      record->set_run(0, values, attributes, days, false);
      file.append_record(record, false);
    }
  }
  if (!file.finish()) std::abort();
}

double read_database(const std::string& path, int years)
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
    (void)file.finish_node(node);  // read-only: nothing to write back
    ++records;
  }
  if (records != years * variables) std::abort();
  return sum;
}

int64_t values_of(int years)
{
  int64_t values = 0;
  for (int year = first_year; year < first_year + years; ++year) values += days_of(year) * variables;
  return values;
}

void BM_qwd_write(benchmark::State& state)
{
  const int years = static_cast<int>(state.range(0));
  const std::string path = bench_path("bench_qwd_write");
  for (auto _ : state) write_database(path, years);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
  state.SetItemsProcessed(state.iterations() * values_of(years));
  fs::remove(path);
}
BENCHMARK(BM_qwd_write)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_qwd_read(benchmark::State& state)
{
  const int years = static_cast<int>(state.range(0));
  const std::string path = bench_path("bench_qwd_read");
  write_database(path, years);
  for (auto _ : state) benchmark::DoNotOptimize(read_database(path, years));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
  fs::remove(path);
}
BENCHMARK(BM_qwd_read)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The same bytes as the database, written to a new file in one sequential write and made
// durable with one fsync.
void BM_plain_write(benchmark::State& state)
{
  const int years = static_cast<int>(state.range(0));
  const std::string source = bench_path("bench_qwd_source");
  write_database(source, years);
  std::vector<char> bytes;
  {
    std::ifstream in(source, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  fs::remove(source);
  const std::string path = bench_path("bench_plain_write", ".bin");
  for (auto _ : state) {
    std::error_code error;
    fs::remove(path, error);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0)
      std::abort();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.SetItemsProcessed(state.iterations() * values_of(years));
  fs::remove(path);
}
BENCHMARK(BM_plain_write)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

AGRO_BENCH_RATIO("database write, 10 years x 10 variables, vs plain write", "BM_qwd_write/10",
                 "BM_plain_write/10");
AGRO_BENCH_RATIO("database write, 100 years x 10 variables, vs plain write", "BM_qwd_write/100",
                 "BM_plain_write/100");

#ifdef AGRO_BENCH_SQLITE
// One row per value keyed by variable and date, inserted through one prepared statement in
// one transaction; the database's default journal and synchronous mode.
void BM_sqlite_write(benchmark::State& state)
{
  const int years = static_cast<int>(state.range(0));
  const std::string path = bench_path("bench_sqlite_write", ".sqlite");
  for (auto _ : state) {
    std::error_code error;
    fs::remove(path, error);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db,
                 "CREATE TABLE daily(variable INTEGER, date INTEGER, value REAL, attribute INTEGER, "
                 "PRIMARY KEY(variable, date)) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO daily VALUES(?,?,?,0)", -1, &insert, nullptr);
    for (int year = first_year; year < first_year + years; ++year)
      for (int v = 1; v <= variables; ++v)
        for (int d = 0; d < days_of(year); ++d) {
          sqlite3_bind_int(insert, 1, v);
          sqlite3_bind_int(insert, 2, year * 1000 + d + 1);
          sqlite3_bind_double(insert, 3, value_of(d));
          if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
          sqlite3_reset(insert);
        }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * values_of(years));
  fs::remove(path);
}
BENCHMARK(BM_sqlite_write)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
AGRO_BENCH_RATIO("database write, 10 years, vs SQLite", "BM_qwd_write/10", "BM_sqlite_write/10");
AGRO_BENCH_RATIO("database write, 100 years, vs SQLite", "BM_qwd_write/100",
                 "BM_sqlite_write/100");
#endif

#ifdef AGRO_BENCH_HDF5
// One dataset of years x variables x 366 floats, chunked by year with Fletcher-32 checksums,
// written a year at a time; the file is then fsynced.
void BM_hdf5_write(benchmark::State& state)
{
  const int years = static_cast<int>(state.range(0));
  const std::string path = bench_path("bench_hdf5_write", ".h5");
  std::vector<float> year_values(variables * 366);
  for (int v = 0; v < variables; ++v)
    for (int d = 0; d < 366; ++d) year_values[v * 366 + d] = value_of(d);
  for (auto _ : state) {
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    const hsize_t dims[3] = {static_cast<hsize_t>(years), variables, 366};
    const hsize_t chunk[3] = {1, variables, 366};
    const hid_t space = H5Screate_simple(3, dims, nullptr);
    const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_chunk(create, 3, chunk);
    H5Pset_fletcher32(create);
    const hid_t set = H5Dcreate2(file, "daily", H5T_NATIVE_FLOAT, space, H5P_DEFAULT, create, H5P_DEFAULT);
    const hid_t memory = H5Screate_simple(3, chunk, nullptr);
    for (int y = 0; y < years; ++y) {
      const hsize_t start[3] = {static_cast<hsize_t>(y), 0, 0};
      H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, chunk, nullptr);
      if (H5Dwrite(set, H5T_NATIVE_FLOAT, memory, space, H5P_DEFAULT, year_values.data()) < 0) std::abort();
    }
    H5Sclose(memory);
    H5Dclose(set);
    H5Pclose(create);
    H5Sclose(space);
    H5Fclose(file);
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::abort();
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * values_of(years));
  fs::remove(path);
}
BENCHMARK(BM_hdf5_write)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
AGRO_BENCH_RATIO("database write, 10 years, vs HDF5", "BM_qwd_write/10", "BM_hdf5_write/10");
AGRO_BENCH_RATIO("database write, 100 years, vs HDF5", "BM_qwd_write/100",
                 "BM_hdf5_write/100");
#endif

}  // namespace
