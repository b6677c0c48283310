// Random reads of one daily value from a database of 50 years of daily precipitation:
// each read finds the year's record through the index and converts millimetres to metres.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "qwd/standard_definitions.h"

namespace {

namespace fs = std::filesystem;

constexpr int first_year = 1951;
constexpr int years = 50;

// A fixed sequence of draws, the same in every run.
struct Draws {
  uint32_t state = 12345;
  uint32_t next(uint32_t bound)
  {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }
};

// The database is written once per run and removed at exit.
struct Temporary_database {
  std::string path;
  ~Temporary_database() { fs::remove(path); }
};

const std::string& database_path()
{
  static const Temporary_database database{[] {
    const fs::path file =
        fs::temp_directory_path() / ("qwd_random_reads_" + std::to_string(::getpid()) + ".QWD");
    fs::remove(file);
    const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, QWD_STD_VC_precipitation,
                                                 QWD_STD_UC_millimeters, QWD_step_day, 0, 366);
    QWD_indexed_database database(QWD_filename(file.string()), false);
    database.initialize();
    for (int year = first_year; year < first_year + years; ++year) {
      const int days = WREN::date_leap_year(static_cast<int16_t>(year)) ? 366 : 365;
      for (int doy = 1; doy <= days; ++doy) {
        uint32_t units = QWD_STD_UC_millimeters;
        uint8_t attribute = 0;
        bool created = false;
        database.set(static_cast<float>(doy % 17), QWD_time_query(QWD_date_time(year * 1000 + doy)), units,
                     attribute, layout, created, false);
      }
    }
    database.finish();
    return file.string();
  }()};
  return database.path;
}

void BM_random_daily_read(benchmark::State& state)
{
  QWD_indexed_database database(QWD_filename(database_path()), true);
  database.initialize();
  Draws draws;
  for (auto _ : state) {
    const int year = first_year + static_cast<int>(draws.next(years));
    const int doy = 1 + static_cast<int>(draws.next(365));
    uint32_t units = QWD_STD_UC_meters;
    uint8_t attribute = 0;
    const float value = database.get_no_create(
        QWD_STD_VC_precipitation, QWD_time_query(QWD_date_time(year * 1000 + doy)), units, attribute);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_random_daily_read);

// Opening: the index is built by loading every year record once.
void BM_open_and_index(benchmark::State& state)
{
  const std::string& path = database_path();
  for (auto _ : state) {
    QWD_indexed_database database(QWD_filename(path), true);
    benchmark::DoNotOptimize(database.initialize());
  }
}
BENCHMARK(BM_open_and_index)->Unit(benchmark::kMillisecond);

}  // namespace
