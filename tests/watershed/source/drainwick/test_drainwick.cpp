// drainwick run as the watershed editor runs it, on hand-made cells: the runoff database,
// the water balance, the summary spreadsheet and the line in "runoff.txt"; equal shares of
// a day, storms from the location's database and synthetic storms; missing inputs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/os/durability.h"
#include "platform/os/process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/unfinished_save.h"
#include "tests/support/user_database.h"
#include "tests/watershed/source/drainwick/cell_fixture.h"
#include "wren/format/spreadsheet.h"
#include "wren/tqlabmod/weather/weather_data_QWD.h"

namespace {

using Drainwick = drainwick_test::Cell;
using drainwick_test::number_after;
using drainwick_test::occurrences;
using drainwick_test::Weather_day;

// Rain on days 3, 10, 40, 200 and the last day; snow on day 100 that melts in the warm days
// after. 75.1 mm in all.
const std::map<int, Weather_day> wet_days = {
    {3, {12.5, 20, 10}},   {10, {4.0, 20, 10}},   {40, {0.6, 20, 10}}, {100, {20.0, -5, -10}},
    {101, {0.0, -5, -10}}, {200, {30.0, 20, 10}}, {365, {8.0, 20, 10}}};

std::vector<float> equal_halves_of(double day_m, float runon_m = 0.0f)
{
  // 24 half-hours hold the day and the next 24 hold nothing but the run-on.
  std::vector<float> values(48, runon_m);
  const float share = static_cast<float>(day_m * 1000.0 * 0.041666666666666664);
  for (int i = 0; i < 24; ++i) values[i] = share / 1000.0f + runon_m;
  return values;
}

void expect_values(const std::vector<float>& actual, const std::vector<float>& expected,
                   double tolerance = 1e-9)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "interval " << i;
}

struct Annual_row {
  int year = 0;
  double runoff_mm = -1, water_entering_mm = -1;
  int cells = 0;
};

Annual_row read_annual(const std::string& path)
{
  Annual_row row;
  WREN::Biff_file xls(path.c_str());
  using R = WREN::Common_spreadsheet_file;
  while (xls.read_next(R::data_cell_record) == R::data_cell_record) {
    ++row.cells;
    EXPECT_EQ(xls.get_row(), 11);
    if (xls.get_col() == 0) row.year = xls.get_int_value();
    if (xls.get_col() == 1) row.runoff_mm = xls.get_float_value();
    if (xls.get_col() == 2) row.water_entering_mm = xls.get_float_value();
  }
  return row;
}

TEST_F(Drainwick, ACellWithRunonGetsTheDaysInEqualSharesAndItsBalanceCloses)
{
  simulation(cell_12());
  location("weather_filename=site1995.DAT\r\n");
  weather_year("sim_run/site1995.DAT", 365, wet_days);
  runon({{1995003, std::vector<float>(48, 0.0001f)}, {1995050, {0.002f, 0.001f}}});

  // Started from above the simulation's folder, with a relative name.
  const auto result = run({"sim_run/12.SIM"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("Balance ok.\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("100% runoff model completed\n"), std::string::npos);
  EXPECT_EQ(occurrences(result.out, "runoff precip missmatch\n"), 2);  // the run-on days
  EXPECT_GE(occurrences(result.out, "miss match\n"), 1);               // the snow
  EXPECT_NEAR(number_after(result.out, "********** Precipitation  mm:"), 75.1, 1e-4);
  EXPECT_NEAR(number_after(result.out, "********** Total runon mm   :"), 7.8, 1e-5);
  EXPECT_NEAR(number_after(result.out, "********** Total runoff mm  :"), 82.9, 1e-4);
  EXPECT_NEAR(number_after(result.out, "Verify runoff:"), 0.0829, 1e-7);

  const auto records = runoff_records();
  expect_values(records.at(1995003), equal_halves_of(0.0125, 0.0001f));
  expect_values(records.at(1995010), equal_halves_of(0.004));
  expect_values(records.at(1995040), equal_halves_of(0.0006));
  expect_values(records.at(1995050), {0.002f, 0.001f});
  expect_values(records.at(1995200), equal_halves_of(0.030));
  expect_values(records.at(1995365), equal_halves_of(0.008));  // the ending date is run
  EXPECT_EQ(records.count(1995100), 0u);                       // snow held in the pack
  double melt_m = 0.0;
  for (const auto& [date_num, values] : records)
    if (date_num > 1995100 && date_num < 1995200) {
      ASSERT_EQ(values.size(), 48u);
      for (int i = 0; i < 24; ++i) EXPECT_EQ(values[i], values[0]);
      for (int i = 24; i < 48; ++i) EXPECT_EQ(values[i], 0.0f);
      melt_m += values[0] * 24.0;
    }
  EXPECT_NEAR(melt_m, 0.020, 1e-6);
  EXPECT_EQ(
      std::count_if(records.begin(), records.end(),
                    [](const auto& record) { return record.first < 1995100 || record.first >= 1995200; }),
      6);

  const Annual_row annual = read_annual(tree.path("sim_run/12/annual.xls"));
  EXPECT_EQ(annual.cells, 3);
  EXPECT_EQ(annual.year, 1995);
  EXPECT_NEAR(annual.runoff_mm, 82.9, 1e-4);
  EXPECT_NEAR(annual.water_entering_mm, 75.1, 1e-4);
  EXPECT_EQ(tree.read("sim_run/runoff.txt"), "12 0.0829\n");
}

TEST_F(Drainwick, StormsComeFromTheLocationsDatabaseInTheIntervalsAsked)
{
  // The default weather database "<location>.qwd" holds the daily weather and the storms:
  // the storm database "<location>.QWD" is the same file.
  simulation(cell_12());
  location("");
  {
    Weather_data_QWD database(QWD_filename(tree.path("sim_run/site.QWD")), false, 0);
    uint8_t quality = 0;
    for (int d = 1; d <= 365; ++d) {
      const auto it = wet_days.find(d);
      const Weather_day day = it == wet_days.end() || d == 100 || d == 101 ? Weather_day() : it->second;
      const auto date = QWD_date_time(1995000 + d);
      database.set_precipitation_mm(date, day.precipitation_mm, quality = 0);
      database.set_max_temperature(date, day.max_temperature, quality = 0);
      database.set_min_temperature(date, day.min_temperature, quality = 0);
    }
    const auto storm = [&](int32_t date_num, std::vector<float> mm, uint32_t minutes) {
      WREN::Dynamic_float_array values;
      for (uint32_t i = 0; i < mm.size(); ++i) values.set(i, mm[i]);
      ASSERT_TRUE(database.set_precipitation_intervals_mm(QWD_date_time(date_num), WREN::Time(0), values,
                                                          minutes, quality = 0));
    };
    storm(1995003, {1, 3, 0, 4}, 30);
    storm(1995010, {1, 1, 2, 2, 0, 4}, 15);  // quarter hours, summed into half-hours
    storm(1995200, {6, 0, 3}, 60);           // hours, shared by their half-hours
    ASSERT_TRUE(database.flush());
  }
  std::filesystem::rename(tree.path("sim_run/site.QWD"), tree.path("sim_run/site.qwd"));
  ASSERT_EQ(tree.names("sim_run"), (std::vector<std::string>{"12.SIM", "site.loc", "site.qwd"}));

  const auto first = run({"12.SIM"}, "sim_run");
  ASSERT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_NE(first.out.find("Balance ok.\n"), std::string::npos) << first.out;
  const auto records = runoff_records();
  EXPECT_EQ(records.size(), 5u);
  expect_values(records.at(1995003), {0.0015625f, 0.0046875f, 0, 0.00625f});
  expect_values(records.at(1995010), {0.0008f, 0.0016f, 0.0016f});
  expect_values(records.at(1995200), {0.010f, 0.010f, 0, 0, 0.005f, 0.005f});
  // Wet days without a storm record: a twentieth of the day in each of 20 intervals.
  expect_values(records.at(1995040), std::vector<float>(20, 0.00003f));
  expect_values(records.at(1995365), std::vector<float>(20, 0.0004f));
  EXPECT_EQ(tree.read("sim_run/runoff.txt"), "12 0.0551\n");

  // A second run replaces the cell's records: the same database, one more line.
  const std::string database = tree.read("sim_run/12/out.qwd");
  const auto second = run({"12.SIM"}, "sim_run");
  ASSERT_EQ(second.exit_status, 0) << second.err;
  EXPECT_EQ(tree.read("sim_run/12/out.qwd"), database);
  EXPECT_EQ(tree.read("sim_run/runoff.txt"), "12 0.0551\n12 0.0551\n");
  EXPECT_EQ(tree.names("sim_run"),
            (std::vector<std::string>{"12", "12.SIM", "runoff.txt", "site.loc", "site.qwd"}));
}

TEST_F(Drainwick, SyntheticStormsRepeatFromRunToRun)
{
  simulation(cell_12("1995001", "1995365"));
  location("weather_filename=site1995.DAT\r\n", 0.3);
  weather_year("sim_run/site1995.DAT", 365,
               {{3, {12.5, 20, 10}}, {10, {4.0, 20, 10}}, {40, {0.6, 20, 10}}, {200, {30.0, 20, 10}}});

  const auto first = run({"12.SIM"}, "sim_run");
  ASSERT_EQ(first.exit_status, 0) << first.err;
  const auto records = runoff_records();
  ASSERT_EQ(records.size(), 4u);
  // The storms of the suite's generator from its fixed start, in metres per half-hour. Day
  // 10 worked by hand from the draws 10982, 1090, 11656, 7117, 17595 and 6415: peak
  // fraction 0.2536 (1.0144 mm), 115 minutes (3 intervals), the peak in the first interval,
  // one drawn interval of 0.9232 mm; what is left over the peak is shared by the first two
  // and the last gets the peak's amount, so the peak no longer stands first.
  const std::map<int32_t, std::vector<float>> golden = {
      {1995003, {0.0125000002f}},  // the first draws are small: a storm of 56 minutes
      {1995010, {0.00153835712f, 0.00144721859f, 0.00101442449f}},
      {1995040, {0.000600000028f}},  // below 1 mm: one interval
      {1995200, {0.0152014559f, 0.00329530775f, 0.0103729581f, 0.00108975382f, 4.05232895e-05f}}};
  for (const auto& [date_num, expected] : golden) {
    SCOPED_TRACE(date_num);
    const std::vector<float>& values = records.at(date_num);
    double sum = 0;
    for (float v : values) {
      EXPECT_GE(v, 0.0f);
      sum += v;
    }
    EXPECT_NEAR(sum,
                date_num == 1995003   ? 0.0125
                : date_num == 1995010 ? 0.004
                : date_num == 1995040 ? 0.0006
                                      : 0.030,
                1e-8);
    expect_values(values, expected, 1e-10);
  }

  // Started again as the watershed run starts every cell's model: the report format and
  // "NOGRAPH" follow the simulation file and change nothing.
  const std::string database = tree.read("sim_run/12/out.qwd");
  ASSERT_EQ(run({"12.SIM", "project.FMT", "NOGRAPH"}, "sim_run").exit_status, 0);
  EXPECT_EQ(tree.read("sim_run/12/out.qwd"), database);
}

// A watershed run marks its cells' files as scratch through the environment: the model then
// writes the very same bytes, only without waiting for the disk.
TEST_F(Drainwick, ScratchOutputsAreTheSameBytes)
{
  simulation(cell_12("1995001", "1995365"));
  location("weather_filename=site1995.DAT\r\n", 0.3);
  weather_year("sim_run/site1995.DAT", 365, {{3, {12.5, 20, 10}}, {200, {30.0, 20, 10}}});
  const std::vector<std::string> outputs{"sim_run/12/out.qwd", "sim_run/12/annual.xls", "sim_run/runoff.txt"};

  ASSERT_EQ(run({"12.SIM"}, "sim_run").exit_status, 0);
  std::vector<std::string> durable;
  for (const std::string& name : outputs) durable.push_back(tree.read(name));
  std::filesystem::remove(tree.path("sim_run/12/out.qwd"));
  std::filesystem::remove(tree.path("sim_run/runoff.txt"));

  ASSERT_EQ(::setenv(platform::scratch_outputs_variable, "1", 1), 0);
  const auto scratch = run({"12.SIM"}, "sim_run");
  ::unsetenv(platform::scratch_outputs_variable);
  ASSERT_EQ(scratch.exit_status, 0) << scratch.err;
  for (std::size_t i = 0; i < outputs.size(); ++i) EXPECT_EQ(tree.read(outputs[i]), durable[i]) << outputs[i];
}

// User B runs a cell again that user A ran, in folders A owns with the group G, of which B is
// a member: the runoff database and the sheet, A's files that B may not write, are the
// model's own outputs and are replaced by B's.
TEST_F(Drainwick, ACellAnotherUserRanIsRunAgain)
{
  constexpr unsigned a = 1234, b = 4321, g = 5000;
  if (const std::string why =
          program_out_of_reach({b, b, {g}}, std::string(AGRO_SUITE_DIR) + "/watershed/drainwick");
      !why.empty())
    GTEST_SKIP() << why;
  simulation(cell_12("1995001", "1995010"));
  location("weather_filename=site1995.DAT\r\n");
  weather_year("sim_run/site1995.DAT", 365, wet_days);
  ASSERT_EQ(run({"12.SIM"}, "sim_run").exit_status, 0);
  const std::string runoff = tree.read("sim_run/12/out.qwd");
  // The watershed run makes its list of the cells' runoff anew for each run.
  std::filesystem::remove(tree.path("sim_run/runoff.txt"));
  ASSERT_EQ(::chmod(tree.root.c_str(), 0755), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root)) {
    ASSERT_EQ(::chown(entry.path().c_str(), a, g), 0);
    ASSERT_EQ(::chmod(entry.path().c_str(), entry.is_directory() ? 02775 : 0644), 0);
  }

  const Other_user_run as_b = run_as({b, b, {g}}, [&] {
    const Program_output result = run({"12.SIM"}, "sim_run");
    return std::to_string(result.exit_status) + "\n" + result.err;
  });
  ASSERT_TRUE(as_b.ran) << as_b.text;
  EXPECT_EQ(as_b.text, "0\n");
  EXPECT_EQ(tree.read("sim_run/12/out.qwd"), runoff);
  for (const char* name : {"sim_run/12/out.qwd", "sim_run/12/annual.xls"}) {
    SCOPED_TRACE(name);
    struct stat st;
    ASSERT_EQ(::stat(tree.path(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, b);
    EXPECT_EQ(st.st_gid, g);
  }
}

TEST_F(Drainwick, TheRunCoversOneDayWhenItEndsBeforeItStarts)
{
  simulation(cell_12("1995200", "1995100"));
  location("weather_filename=site1995.DAT\r\n");
  weather_year("sim_run/site1995.DAT", 365, wet_days);
  const auto result = run({"12.SIM"}, "sim_run");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto records = runoff_records();
  ASSERT_EQ(records.size(), 1u);
  expect_values(records.at(1995200), equal_halves_of(0.030));
  EXPECT_EQ(tree.read("sim_run/runoff.txt"), "12 0.03\n");
}

TEST_F(Drainwick, DaysWithoutPrecipitationAreReportedAndTakenAsDry)
{
  simulation(cell_12("1995001", "1995020"));
  location("");
  {
    Weather_data_QWD database(QWD_filename(tree.path("sim_run/site.qwd")), false, 0);
    uint8_t quality = 0;
    for (int d = 1; d <= 10; ++d)
      database.set_precipitation_mm(QWD_date_time(1995000 + d), d == 3 ? 5.0 : 0.0, quality = 0);
  }
  const auto result = run({"12.SIM"}, "sim_run");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.err.find("drainwick: warning: site.loc: 10 of 20 days have no precipitation"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(runoff_records().size(), 1u);
}

// Ten years of storms and run-on: the totals are kept in 64 bits, so the rounding of the
// 32-bit intervals stays far inside the balance's 0.001 mm.
TEST_F(Drainwick, TenYearsOfRunonCloseTheBalance)
{
  simulation(cell_12("1995001", "2004365"));
  location("weather_filename=site1995.DAT\r\n", 0.3);
  std::map<int, Weather_day> rain;
  for (int day = 2; day <= 365; day += 3) rain[day] = {6.5, 20, 10};
  std::map<int32_t, std::vector<float>> runon_days;
  for (int year = 1995; year <= 2004; ++year) {
    const int days = year % 4 == 0 ? 366 : 365;
    weather_year("sim_run/site" + std::to_string(year) + ".DAT", days, rain);
    for (const auto& [day, weather] : rain) runon_days[year * 1000 + day] = std::vector<float>(48, 0.0001f);
  }
  runon(runon_days);
  const auto result = run({"12.SIM"}, "sim_run");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.out.find("Balance ok."), std::string::npos);
  EXPECT_NEAR(number_after(result.out, "balance:"), 0.0, 1e-4)
      << result.out.substr(result.out.rfind("*****"));
}

TEST_F(Drainwick, RunonOfALargeBasinClosesTheBalanceThroughItsRounding)
{
  // A cell far down a large basin: some 1,080 mm of run-on a day, 394,000 mm a year, on
  // rain every day. Each runoff interval rounds the day's rain into the run-on in 32 bits.
  simulation(cell_12());
  location("weather_filename=site1995.DAT\r\n");
  std::map<int, Weather_day> rain;
  for (int day = 1; day <= 365; ++day) rain[day] = {10.0, 20, 10};
  weather_year("sim_run/site1995.DAT", 365, rain);
  std::map<int32_t, std::vector<float>> runon_days;
  for (int day = 1; day <= 365; ++day) runon_days[1995000 + day] = std::vector<float>(48, 0.0225f);
  runon(runon_days);
  const auto result = run({"12.SIM"}, "sim_run");
  EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Balance ok."), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "");
  EXPECT_NEAR(number_after(result.out, "********** Total runon mm   :"), 394200.0, 0.1);
  // More than the fixed 0.001 mm, and far less than a lost interval.
  const double balance = number_after(result.out, "balance:");
  EXPECT_GT(std::fabs(balance), 0.001) << result.out;
  EXPECT_LT(std::fabs(balance), 0.03) << result.out;
}

TEST_F(Drainwick, AMissingOrDamagedInputStopsTheRunWithNothingWritten)
{
  const struct {
    const char* what;
    std::string simulation_lines;
    std::string location_line;
    const char* extra_file;
    std::string argument;
    const char* message;
  } cases[] = {
      {"no simulation file", cell_12(), "weather_filename=site1995.DAT\r\n", nullptr, "sim_run/13.SIM",
       "sim_run/13.SIM: no such simulation file"},
      {"no location file", "ID=12\r\nlocation_filename=gone.loc\r\n", "", nullptr, "sim_run/12.SIM",
       "gone.loc"},
      {"no location selected", "ID=12\r\n", "", nullptr, "sim_run/12.SIM", "no location file is selected"},
      {"a year without weather", cell_12("1995001", "1996010"), "weather_filename=site1995.DAT\r\n", nullptr,
       "sim_run/12.SIM", "No daily weather for 1996"},
      {"no weather database", cell_12(), "weather_filename=absent.qwd\r\n", nullptr, "sim_run/12.SIM",
       "absent.QWD not found"},
      {"cell number 0", "ID=0\r\nlocation_filename=site.loc\r\n", "weather_filename=site1995.DAT\r\n",
       nullptr, "sim_run/12.SIM", "(ID) 0 is outside 1 to 32767"},
      {"cell number 40000", "ID=40000\r\nlocation_filename=site.loc\r\n", "weather_filename=site1995.DAT\r\n",
       nullptr, "sim_run/12.SIM", "(ID) 40000 is outside 1 to 32767"},
      {"a damaged storm database", cell_12(), "weather_filename=site1995.DAT\r\n", "sim_run/site.QWD",
       "sim_run/12.SIM", "Storm database site.QWD"},
      {"a damaged run-on database", cell_12(), "weather_filename=site1995.DAT\r\n", "sim_run/12/in.qwd",
       "sim_run/12.SIM", "Run-on database 12/in.qwd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tree.path("sim_run"));
    simulation(c.simulation_lines);
    location(c.location_line);
    weather_year("sim_run/site1995.DAT", 365, wet_days);
    // A record header that promises more than the file holds.
    if (c.extra_file) tree.write(c.extra_file, std::string("\x28\x00\xff\xff\x00\x00", 6));
    const auto before = listing();
    const auto result = run({c.argument});
    EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(listing(), before);
  }
  // A link where the cell's folder goes is neither read nor written through.
  std::filesystem::remove_all(tree.path("sim_run"));
  simulation(cell_12());
  location("weather_filename=site1995.DAT\r\n");
  weather_year("sim_run/site1995.DAT", 365, wet_days);
  std::filesystem::create_directories(tree.path("outside"));
  std::filesystem::create_directory_symlink(tree.path("outside"), tree.path("sim_run/12"));
  const auto result = run({"sim_run/12.SIM"});
  EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
  EXPECT_NE(result.err.find("Cell folder 12: a link stands where the cell's folder goes"), std::string::npos)
      << result.err;
  EXPECT_TRUE(std::filesystem::is_empty(tree.path("outside")));
}

TEST_F(Drainwick, RunonThatNoWaterCanBeStopsTheRunWithNothingWritten)
{
  simulation(cell_12("1995001", "1995010"));
  location("weather_filename=site1995.DAT\r\n");
  weather_year("sim_run/site1995.DAT", 365, wet_days);
  const struct {
    float value;
    const char* text;
  } cases[] = {{-47.391f, "-47.391"},
               {std::numeric_limits<float>::quiet_NaN(), "nan"},
               {-std::numeric_limits<float>::infinity(), "-inf"},
               {1e30f, "1e+30"},
               {3.4e38f, "3.4e+38"},
               {most_interval_depth_m * 1.001f, "10010"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::filesystem::remove_all(tree.path("sim_run/12"));
    std::vector<float> day(48, 0.001f);
    day[4] = c.value;
    runon({{1995002, {0.5f}}, {1995003, day}});
    const auto before = listing();
    const auto result = run({"12.SIM"}, "sim_run");
    EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
    for (const std::string& part :
         {std::string("drainwick: Run-on database 12/in.qwd: the record of 1995003 at offset "),
          std::string(" holds ") + c.text + " m in interval 5 of 48"})
      EXPECT_NE(result.err.find(part), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("Balance"), std::string::npos) << result.out;
    EXPECT_EQ(listing(), before);
  }
  // The bound itself is water.
  std::filesystem::remove_all(tree.path("sim_run/12"));
  runon({{1995003, {most_interval_depth_m}}});
  const auto result = run({"12.SIM"}, "sim_run");
  EXPECT_NE(result.exit_status, 1) << result.err;
  EXPECT_NEAR(runoff_records().at(1995003).at(0), most_interval_depth_m, 0.01);
}

TEST_F(Drainwick, AnInputThatIsNoRegularFileIsRefusedAndNeverWaitedOn)
{
  const struct {
    const char* what;
    const char* name;
    bool pipe;
    const char* message;
    const char* argument = "12.SIM";
  } cases[] = {
      {"a pipe as the run-on", "sim_run/12/in.qwd", true,
       "drainwick: Run-on database 12/in.qwd: 12/in.qwd is not a regular file (a pipe)"},
      {"a folder as the run-on", "sim_run/12/in.qwd", false,
       "drainwick: Run-on database 12/in.qwd: 12/in.qwd is a folder"},
      {"a pipe as the storms", "sim_run/site.QWD", true,
       "drainwick: Storm database site.QWD is not a regular file (a pipe)"},
      {"a pipe as the simulation", "sim_run/13.SIM", true, "drainwick: 13.SIM is not a regular file (a pipe)",
       "13.SIM"},
  };
  // A run that waited on a pipe would end the test here rather than hang it.
  ::alarm(120);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tree.path("sim_run"));
    simulation(cell_12("1995001", "1995010"));
    location("weather_filename=site1995.DAT\r\n");
    weather_year("sim_run/site1995.DAT", 365, wet_days);
    std::filesystem::create_directories(tree.path("sim_run/12"));
    if (c.pipe)
      ASSERT_EQ(::mkfifo(tree.path(c.name).c_str(), 0600), 0);
    else
      std::filesystem::create_directory(tree.path(c.name));
    const auto before = listing();
    const auto result = run({c.argument}, "sim_run");
    EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(listing(), before);
  }
  ::alarm(0);
}

// A colleague's save of the simulation that was killed part way left it cut short: the
// model completes that save before it reads the file, runs on the whole file and says so on
// its standard error, as the editors show it.
TEST_F(Drainwick, ASimulationThatASaveLeftCutShortIsCompletedAndTold)
{
  location("weather_filename=site1995.DAT\r\n");
  weather_year("sim_run/site1995.DAT", 365, wet_days);
  simulation(cell_12("1995001", "1995365"));
  const std::string old_text = tree.read("sim_run/12.SIM");
  simulation(cell_12("1995001", "1995010"));
  const std::string new_text = tree.read("sim_run/12.SIM");
  ASSERT_TRUE(leave_unfinished_save(tree.path("sim_run/12.SIM"), old_text, new_text,
                                    new_text.substr(0, new_text.find("ending_date"))));
  const std::string earlier = "12.SIM.earlier" + std::to_string(tree.inode("sim_run/12.SIM"));

  const auto result = run({"12.SIM"}, "sim_run");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(
      result.err.find("12.SIM: a save of it did not finish and had cut it short; it was completed from the "
                      "new contents that save had written beside it, as if it had finished, and what it held "
                      "before that save is kept in " +
                      earlier),
      std::string::npos)
      << result.err;
  EXPECT_EQ(tree.read("sim_run/12.SIM"), new_text);
  EXPECT_EQ(tree.read("sim_run/" + earlier), old_text);
  const auto records = runoff_records();
  ASSERT_FALSE(records.empty());
  EXPECT_LE(records.rbegin()->first, 1995010);  // the completed file's ending date
}

// The owner's simulation in the owner's shared folder (2775) was saved in place by a colleague
// of the folder's group, and the save was killed once it had cut the file. The colleague then
// runs the cell, on the system's own nsswitch.conf: settling the save asks the user database
// for the colleague's groups. Where it knows the colleague, the model completes the file, keeps
// the owner's file where it stands and tells what it did; where it does not, whether the
// colleague could write the file is not known, and the model runs nothing, names the file and
// where its contents are, and leaves them as they are. It never crashes.
TEST_F(Drainwick, AColleagueRunsASimulationTheirKilledSaveLeftCutShort)
{
  constexpr unsigned owner = 1001, colleague = 1002, field = 2345, soils = 2346;
  const Other_user as_colleague{colleague, colleague, {field, soils}};
  if (const std::string why =
          program_out_of_reach(as_colleague, std::string(AGRO_SUITE_DIR) + "/watershed/drainwick");
      !why.empty())
    GTEST_SKIP() << why;
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/sh\nowner:x:1001:1001::/nonexistent:/usr/sbin/nologin\n";
  const std::string colleague_entry = "colleague:x:1002:1002::/nonexistent:/usr/sbin/nologin\n";
  const std::string groups =
      "root:x:0:\nowner:x:1001:\ncolleague:x:1002:\nfield:x:2345:owner,colleague\n"
      "soils:x:2346:colleague\n";
  ASSERT_EQ(::chmod(tree.root.c_str(), 0755), 0);

  for (const bool known : {true, false}) {
    SCOPED_TRACE(known ? "the user database knows the colleague"
                       : "the user database does not know the colleague");
    std::filesystem::remove_all(tree.path("sim_run"));
    location("weather_filename=site1995.DAT\r\n");
    weather_year("sim_run/site1995.DAT", 365, wet_days);
    simulation(cell_12("1995001", "1995010"));
    const std::string new_text = tree.read("sim_run/12.SIM");
    simulation(cell_12("1995001", "1995365"));
    const std::string old_text = tree.read("sim_run/12.SIM");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.path("sim_run"))) {
      ASSERT_EQ(::chown(entry.path().c_str(), owner, field), 0);
      ASSERT_EQ(::chmod(entry.path().c_str(), 0664), 0);
    }
    ASSERT_EQ(::chown(tree.path("sim_run").c_str(), owner, field), 0);
    ASSERT_EQ(::chmod(tree.path("sim_run").c_str(), 02775), 0);

    const Other_user_run saved = run_as(as_colleague, [&] {
      ::umask(002);
      return leave_unfinished_save(tree.path("sim_run/12.SIM"), old_text, new_text,
                                   new_text.substr(0, new_text.find("ending_date")))
                 ? std::string()
                 : std::string("the save's files could not be written");
    });
    ASSERT_TRUE(saved.ran && saved.text.empty()) << saved.text;
    const std::string earlier = "12.SIM.earlier" + std::to_string(tree.inode("sim_run/12.SIM"));

    const Other_user_run ran = run_in_child(
        [&] {
          return see_user_database(passwd + (known ? colleague_entry : ""), groups) &&
                 take_identity(as_colleague);
        },
        [&] {
          ::umask(002);
          const Program_output result = run({"12.SIM"}, "sim_run");
          return std::to_string(result.exit_status) + "\n" + result.err;
        });
    ASSERT_TRUE(ran.ran) << ran.text;
    const bool ended_well = ran.text.rfind("0\n", 0) == 0;
    EXPECT_EQ(ran.text.substr(0, 2), known ? "0\n" : "1\n")
        << "exit status (-1: it did not end by itself) and standard error:\n"
        << ran.text;
    EXPECT_NE(ran.text.find(
                  known ? "12.SIM: a save of it did not finish and had cut it short; it was completed from "
                          "the new contents that save had written beside it"
                        : "12.SIM may be cut short: a save of it by user 1002 did not finish, and whether "
                          "that user may write it is not known"),
              std::string::npos)
        << ran.text;
    EXPECT_EQ(tree.read("sim_run/12.SIM"),
              known ? new_text : new_text.substr(0, new_text.find("ending_date")));
    if (known) {
      EXPECT_EQ(tree.read("sim_run/" + earlier), old_text);
    } else {
      EXPECT_EQ(tree.read("sim_run/12.SIM.backup" + std::to_string(tree.inode("sim_run/12.SIM"))), old_text);
    }
    struct stat st;
    ASSERT_EQ(::stat(tree.path("sim_run/12.SIM").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, field);
    if (ended_well) {
      const auto records = runoff_records();
      ASSERT_FALSE(records.empty());
      EXPECT_LE(records.rbegin()->first, 1995010);
    }
  }
}

TEST_F(Drainwick, AFileSizeLimitIsReportedAndTheOldRunoffStays)
{
  location("weather_filename=site1995.DAT\r\n");
  std::map<int, Weather_day> every_day;
  for (int d = 1; d <= 365; ++d) every_day[d] = {5.0, 20, 10};
  weather_year("sim_run/site1995.DAT", 365, every_day);
  simulation(cell_12("1995001", "1995010"));
  ASSERT_EQ(run({"12.SIM"}, "sim_run").exit_status, 0);
  const auto before = listing();
  const std::string runoff = tree.read("sim_run/12/out.qwd");

  // A year of wet days makes a runoff database far larger than the limit.
  simulation(cell_12("1995001", "1995365"));
  const auto with_year = listing();
  Program_output result;
  {
    const File_size_limit limit(20000);
    ASSERT_TRUE(limit.active);
    result = run({"12.SIM"}, "sim_run");
  }
  EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
  EXPECT_NE(result.err.find("drainwick: Runoff database 12/out.qwd: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(std::strerror(EFBIG)), std::string::npos) << result.err;
  EXPECT_EQ(tree.read("sim_run/12/out.qwd"), runoff);
  EXPECT_EQ(listing(), with_year);
  EXPECT_EQ(before.size(), with_year.size());
}

// The sheet is the last file of a run: a folder where it goes lets everything before it be
// written, and the message gives the system's reason along with the sheet's name.
TEST_F(Drainwick, ASheetThatCannotBeWrittenSaysWhy)
{
  location("weather_filename=site1995.DAT\r\n");
  weather_year("sim_run/site1995.DAT", 365, wet_days);
  simulation(cell_12("1995001", "1995010"));
  ASSERT_TRUE(std::filesystem::create_directories(tree.path("sim_run/12/annual.xls")));
  const auto result = run({"12.SIM"}, "sim_run");
  EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
  EXPECT_NE(result.err.find("drainwick: 12/annual.xls: cannot be written: "), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find(std::strerror(EISDIR)), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("/proc/"), std::string::npos) << result.err;
  EXPECT_TRUE(std::filesystem::is_directory(tree.path("sim_run/12/annual.xls")));
}

// The empty run-on database that a cell run on its own gets: when it cannot be written, from
// its first write on or after its first record, the run fails naming it with the system's
// reason, and leaves nothing of the cell behind.
TEST_F(Drainwick, ARunonDatabaseThatCannotBeWrittenFailsTheRunNamingIt)
{
  location("weather_filename=site1995.DAT\r\n");
  weather_year("sim_run/site1995.DAT", 365, wet_days);
  simulation(cell_12("1995001", "1995010"));
  const auto before = listing();
  for (const rlim_t bytes : {0, 8}) {
    SCOPED_TRACE("the file may hold " + std::to_string(bytes) + " bytes");
    // The run-on database is the first file the run writes. Its standard error comes through
    // a pipe and its standard output goes nowhere: no file that the limit would cut.
    platform::Process_result result;
    {
      std::fflush(stdout);
      const int saved_out = ::dup(1);
      const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      ::dup2(nowhere, 1);
      {
        const File_size_limit limit(bytes);
        ASSERT_TRUE(limit.active);
        result = platform::run_process_catching_errors(
            {std::string(AGRO_SUITE_DIR) + "/watershed/drainwick", "12.SIM"}, tree.path("sim_run"));
      }
      ::dup2(saved_out, 1);
      ::close(saved_out);
      ::close(nowhere);
    }
    EXPECT_EQ(result.exit_status, 1) << result.error_output;
    EXPECT_NE(result.error_output.find("drainwick: Run-on database 12/in.qwd: "), std::string::npos)
        << result.error_output;
    EXPECT_NE(result.error_output.find(std::strerror(EFBIG)), std::string::npos) << result.error_output;
    auto after = listing();
    after.erase("sim_run/12");  // the cell's folder, made for its databases
    EXPECT_EQ(after, before);
  }
}

TEST_F(Drainwick, TheCommandLineTakesOneSimulationFile)
{
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{""},
                                               std::vector<std::string>{"a.SIM", "b.FMT", "GRAPH"},
                                               std::vector<std::string>{"a.SIM", "b.FMT", "NOGRAPH", "c"},
                                               std::vector<std::string>{"--quiet", "a.SIM"}}) {
    const auto result = run(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find("usage: drainwick simulation-file"), std::string::npos);
  }
  const auto help = run({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("usage: drainwick simulation-file", 0), 0u);
  EXPECT_EQ(run({"--version"}).out, "drainwick 1.0\n");
  EXPECT_TRUE(listing().empty());
}

}  // namespace
