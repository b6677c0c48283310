// Random reads of one daily value from databases of 50 and 500 years of daily
// precipitation: each read finds the year's record through the index and converts
// millimetres to metres. And opening such a database: the index is built from each data
// record's fixed fields. Beside them, when built with SQLite, the same values as rows keyed
// by date: a read by primary key, and opening plus the first query.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/ratio_main.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "qwd/standard_definitions.h"

#ifdef AGRO_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace {

namespace fs = std::filesystem;

// The years run upward from here: 50 years cover 1501 to 1550 and 500 years cover 1501 to 2000.
// The writers and the readers both count from it, so every drawn year exists in the files.
constexpr int first_year = 1501;

int days_of(int year) { return WREN::date_leap_year(static_cast<int16_t>(year)) ? 366 : 365; }

// A fixed sequence of draws, the same in every run.
struct Draws {
  // Each benchmark starts its own Draws from this seed, so ours and SQLite are asked for the same
  // dates in the same order, as long as both draw the year first and then the day.
  uint32_t state = 12345;
  uint32_t next(uint32_t bound)
  {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after very few draws (the lowest one just
    // alternates), so eight are dropped before the remainder is taken. The result is 0 to bound -
    // 1, and bound must not be zero.
    return (state >> 8) % bound;
  }
};

// Files written once per run and removed at exit.
struct Temporary_files {
  // An empty path marks a file not made yet. Map entries stay in place when others are added, so
  // the references handed out by the path functions remain valid.
  std::map<std::string, std::string> paths;
  ~Temporary_files()
  {
    // With an error code, a file that cannot be removed does not throw out of the destructor.
    std::error_code error;
    for (const auto& [key, path] : paths) fs::remove(path, error);
  }
};
Temporary_files& temporary_files()
{
  static Temporary_files files;
  return files;
}

// The process id keeps two runs at the same time from sharing a file.
std::string temporary_path(const std::string& name)
{
  return (fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))).string();
}

// Writes the database on the first call for a given number of years; later calls return the same
// path at once.
const std::string& database_path(int years)
{
  std::string& path = temporary_files().paths["qwd" + std::to_string(years)];
  if (!path.empty()) return path;
  path = temporary_path("qwd_random_reads_" + std::to_string(years)) + ".QWD";
  std::error_code error;
  fs::remove(path, error);
  const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, QWD_STD_VC_precipitation,
                                               QWD_STD_UC_millimeters, QWD_step_day, 0, 366);
  QWD_indexed_database database(QWD_filename(path), false);
  database.initialize();
  for (int year = first_year; year < first_year + years; ++year)
    for (int doy = 1; doy <= days_of(year); ++doy) {
      uint32_t units = QWD_STD_UC_millimeters;
      uint8_t attribute = 0;
      bool created = false;
      // The value follows from the day alone, 0 to 16: day 100 stores 100 % 17 = 15 mm. The date
      // is year * 1000 + day, so that day in 1502 is 1502100.
      database.set(static_cast<float>(doy % 17), QWD_time_query(QWD_date_time(year * 1000 + doy)), units,
                   attribute, layout, created, false);
    }
  // A database that was not finished must not be timed. Aborting skips the removal at exit, so the
  // files stay behind.
  if (!database.finish()) std::abort();
  return path;
}

void BM_random_daily_read(benchmark::State& state)
{
  const int years = static_cast<int>(state.range(0));
  QWD_indexed_database database(QWD_filename(database_path(years)), true);
  database.initialize();
  Draws draws;
  for (auto _ : state) {
    const int year = first_year + static_cast<int>(draws.next(static_cast<uint32_t>(years)));
    // Days 1 to 365 exist in every year, so day 366 of a leap year is never asked for.
    const int doy = 1 + static_cast<int>(draws.next(365));
    // Set afresh for each read, because the unit asked for is what makes the read convert from the
    // stored millimetres.
    uint32_t units = QWD_STD_UC_meters;
    uint8_t attribute = 0;
    const float value = database.get_no_create(
        QWD_STD_VC_precipitation, QWD_time_query(QWD_date_time(year * 1000 + doy)), units, attribute);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_random_daily_read)->Arg(50)->Arg(500);

// Opening: the index is built from the fixed fields of every year record.
void BM_open_and_index(benchmark::State& state)
{
  // Fetched before the loop, so that writing the file is not timed.
  const std::string& path = database_path(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QWD_indexed_database database(QWD_filename(path), true);
    benchmark::DoNotOptimize(database.initialize());
  }
}
BENCHMARK(BM_open_and_index)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

#ifdef AGRO_BENCH_SQLITE
// One row per day, keyed by the date as year * 1000 + day of the year.
const std::string& sqlite_path(int years)
{
  std::string& path = temporary_files().paths["sqlite" + std::to_string(years)];
  if (!path.empty()) return path;
  path = temporary_path("sqlite_random_reads_" + std::to_string(years)) + ".sqlite";
  std::error_code error;
  fs::remove(path, error);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  // One transaction spans all the inserts; otherwise SQLite would commit every row by itself.
  sqlite3_exec(db, "CREATE TABLE daily(date INTEGER PRIMARY KEY, value REAL, attribute INTEGER); BEGIN", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO daily VALUES(?,?,0)", -1, &insert, nullptr);
  for (int year = first_year; year < first_year + years; ++year)
    for (int doy = 1; doy <= days_of(year); ++doy) {
      sqlite3_bind_int(insert, 1, year * 1000 + doy);
      sqlite3_bind_double(insert, 2, doy % 17);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      // A statement must be reset before new values can be bound to it.
      sqlite3_reset(insert);
    }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  sqlite3_close(db);
  return path;
}

double sqlite_read(sqlite3_stmt* select, int date)
{
  sqlite3_bind_int(select, 1, date);
  // Millimetres to metres, as our reads convert.
  const double value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_double(select, 0) * 0.001 : 0;
  // The value has already been copied out, and the reset readies the statement for the next date.
  sqlite3_reset(select);
  return value;
}

void BM_sqlite_random_daily_read(benchmark::State& state)
{
  const int years = static_cast<int>(state.range(0));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(sqlite_path(years).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM daily WHERE date = ?", -1, &select, nullptr);
  Draws draws;
  for (auto _ : state) {
    const int year = first_year + static_cast<int>(draws.next(static_cast<uint32_t>(years)));
    const int doy = 1 + static_cast<int>(draws.next(365));
    benchmark::DoNotOptimize(sqlite_read(select, year * 1000 + doy));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sqlite_random_daily_read)->Arg(50)->Arg(500);

void BM_sqlite_open_and_first_query(benchmark::State& state)
{
  const std::string& path = sqlite_path(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM daily WHERE date = ?", -1, &select, nullptr);
    // SQLite puts off reading the file until it is first needed, so opening alone would leave out
    // most of the work.
    benchmark::DoNotOptimize(sqlite_read(select, (first_year + 1) * 1000 + 100));
    // The statement goes first: sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(select);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_sqlite_open_and_first_query)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The names must match the registered function and its Arg, so a changed size has to be changed
// here too.
AGRO_BENCH_RATIO("random daily read, 50 years, vs SQLite", "BM_random_daily_read/50",
                 "BM_sqlite_random_daily_read/50");
AGRO_BENCH_RATIO("random daily read, 500 years, vs SQLite", "BM_random_daily_read/500",
                 "BM_sqlite_random_daily_read/500");
AGRO_BENCH_RATIO("opening, 50 years, vs SQLite open + first query", "BM_open_and_index/50",
                 "BM_sqlite_open_and_first_query/50");
AGRO_BENCH_RATIO("opening, 500 years, vs SQLite open + first query", "BM_open_and_index/500",
                 "BM_sqlite_open_and_first_query/500");
#endif

// How each cost grows with the number of years (ours against ours, 500 / 50).
AGRO_BENCH_RATIO("random daily read, 500 years / 50 years", "BM_random_daily_read/500", "BM_random_daily_read/50");
AGRO_BENCH_RATIO("opening, 500 years / 50 years", "BM_open_and_index/500", "BM_open_and_index/50");

}  // namespace
