// The source of a day's storm intervals: equal shares, a synthetic storm or the storm
// database's record of the day, each scaled to the day's effective precipitation; storm
// records of other interval lengths, records that cannot be used and a damaged database.
#include "agrotope/cpp/storm_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "tests/support/temp_tree.h"

namespace {

// The length of the result is the count the source left in the array, not the 48 or 24 entries
// day_of made room for. That is how the tests see that a storm of two half-hours comes back as two
// values.
std::vector<float> values_of(const WREN::Dynamic_float_array& array)
{
  std::vector<float> values;
  for (uint32_t i = 0; i < array.get_count(); ++i) values.push_back(array.get_no_resize(i));
  return values;
}

// The size is asserted first because the loop indexes both vectors by the expected size. A failed
// assertion leaves only this helper; the calling test goes on.
void expect_values(const std::vector<float>& actual, const std::vector<float>& expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-5) << "interval " << i;
}

WREN::Date no_date()
{
  return WREN::NO_DATE;
}

// A location with 12 mm of rain on days 3, 5, 7 and 9 of 1995 and warm days.
class StormSource : public ::testing::Test {
 protected:
  Temp_tree tree;
  void SetUp() override
  {
    // The tests name site.loc and site.QWD without a folder, so run has to be the working folder
    // before either is opened. Paths given to the tree itself still start at its root.
    tree.enter("run");
    std::string year;
    // One line for each day: its number, the rain, then three figures that are the same all year,
    // so the days differ in their rain alone.
    for (int d = 1; d <= 365; ++d)
      year += std::to_string(d) + (d == 3 || d == 5 || d == 7 || d == 9 ? " 12 20 10 15\n" : " 0 20 10 15\n");
    tree.write("run/site1995.DAT", year);
  }
  // The monthly peaks decide can_generate_storms: with them the source can make a synthetic storm,
  // without them it falls back to equal shares. Call this before weather(), which reads the file.
  void location(bool with_peaks) const
  {
    std::string text = "[location]\r\nlatitude=45\r\nweather_filename=site1995.DAT\r\n";
    if (with_peaks) {
      text += "[mean_peak_rainfall]\r\n";
      for (int m = 1; m <= 12; ++m) text += std::to_string(m) + "=0.3\r\n";
    }
    tree.write("run/site.loc", text);
  }
  static Agrotope_weather_class weather()
  {
    return Agrotope_weather_class(LOC_filename("site.loc"), true, NO_SNOW_PACK, 0, 0, false, false);
  }
  // Storm records of precipitation at 00:00:00 with these time-step codes and values.
  void storm_records(const std::vector<std::tuple<int32_t, uint32_t, std::vector<float>>>& records) const
  {
    // Records are appended in the order given, and finish() has to succeed before a test opens the
    // same file as a storm source.
    QWD_indexed_database database(QWD_filename("site.QWD"), false);
    ASSERT_TRUE(database.initialize());
    for (const auto& [date_num, step, values] : records) {
      const QWD_data_record_creation_layout layout(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                                   QWD_STD_UC_millimeters, step, 0,
                                                   static_cast<uint16_t>(values.size()));
      QWD_data_record* record = QWD_database::make_record(layout, QWD_date_time(date_num));
      for (uint32_t i = 0; i < values.size(); ++i) record->data_values.set(i, values[i]);
      record->set_modified();
      database.append_record(record, false);
    }
    ASSERT_TRUE(database.finish());
  }
  // The intervals of that day of 1995.
  static std::vector<float> day_of(storm_database_or_generator& storms, Agrotope_weather_class& weather,
                                   int day, bool intensity, uint32_t size, double* sum = nullptr)
  {
    EXPECT_TRUE(weather.start(QWD_date_time(1995000 + day)));
    WREN::Dynamic_float_array intervals(size, 1);
    WREN::Time start;
    // Both sizes span a whole day: 48 intervals of 30 minutes or 24 of 60.
    const double total =
        storms.get_precipitation_mm_by_interval(intensity, size == 48 ? 30 : 60, start, intervals, no_date());
    if (sum) *sum = total;
    return values_of(intervals);
  }
};

TEST_F(StormSource, WithoutADatabaseADayIsStormOrEqualShares)
{
  {
    location(false);
    Agrotope_weather_class w = weather();
    storm_database_or_generator storms(QWD_filename("site.QWD"), w);
    EXPECT_FALSE(storms.can_generate_storms);
    // Half-hours: the first 24 take a 24th each; hours: every hour.
    std::vector<float> halves(24, 0.5f);
    halves.resize(48, 0.0f);
    expect_values(day_of(storms, w, 3, true, 48), halves);
    // 12 mm over 24 hours is 0.5 mm each, so here no interval is left at zero.
    expect_values(day_of(storms, w, 3, false, 24), std::vector<float>(24, 0.5f));
  }
  {
    location(true);
    Agrotope_weather_class w = weather();
    storm_database_or_generator storms(QWD_filename("site.QWD"), w);
    ASSERT_TRUE(storms.can_generate_storms);
    double sum = 0;
    // The shape of a synthetic storm is not pinned down; only its 12 mm total and the absence of
    // negative intervals are.
    const std::vector<float> storm = day_of(storms, w, 3, true, 48, &sum);
    EXPECT_NEAR(sum, 12.0, 1e-5);
    ASSERT_FALSE(storm.empty());
    for (float v : storm) EXPECT_GE(v, 0.0f);
    // Without intensity and before any storm with it: 20 shares, the rest of the day kept.
    storm_database_or_generator fresh(QWD_filename("site.QWD"), w);
    // 12 mm / 20 = 0.6 mm, followed by four hours without rain. A new source is needed because the
    // one above has already given a storm with intensity.
    std::vector<float> shares(20, 0.6f);
    shares.resize(24, 0.0f);
    expect_values(day_of(fresh, w, 5, false, 24), shares);
  }
}

TEST_F(StormSource, StormRecordsAreScaledToTheDayInTheIntervalsAsked)
{
  location(true);
  storm_records({{1995003, QWD_step_n_minutes + 30, {1, 3}},
                 {1995005, QWD_step_n_minutes + 10, {1, 2, 3, 0, 0, 6}},  // 10 minutes
                 {1995007, QWD_step_n_hours + 1, {1, 0, 2}},              // hours
                 {1995009, 0x1234, {5, 5}},                               // no time step
                 {1995010, QWD_step_n_minutes + 30, {1, 1}}});            // a dry day
  Agrotope_weather_class w = weather();
  storm_database_or_generator storms(QWD_filename("site.QWD"), w);
  ASSERT_TRUE(storms.good());
  // The record sums to 4 and the day has 12 mm, so each value is tripled: 1 and 3 become 3 and 9.
  expect_values(day_of(storms, w, 3, true, 48), {3, 9});
  expect_values(day_of(storms, w, 5, true, 48), {6, 6});  // 6 mm and 6 mm in the half-hours
  // The record sums to 3, so the factor is 4 and the hours hold 4, 0 and 8 mm. Each hour is then
  // split evenly over its two half-hours.
  expect_values(day_of(storms, w, 7, false, 48), {2, 2, 0, 0, 4, 4});
  expect_values(day_of(storms, w, 5, false, 24), {12});  // both half-hours in the first hour
  // Checked before day 9 is read, so that the single problem counted below can only come from that
  // day's record.
  EXPECT_TRUE(storms.get_problems().empty());
  // A record without a usable time step is left out: a twentieth of the day in each of 20.
  expect_values(day_of(storms, w, 9, true, 48), std::vector<float>(20, 0.6f));
  ASSERT_EQ(storms.get_problems().size(), 1u);
  EXPECT_NE(storms.get_problems()[0].find("site.QWD"), std::string::npos);
  EXPECT_NE(storms.get_problems()[0].find("0x1234"), std::string::npos);
  // A dry day is empty, whatever its record holds.
  double sum = -1;
  // The sum starts at -1 so that the 0 below has to come from the call.
  EXPECT_TRUE(day_of(storms, w, 10, true, 48, &sum).empty());
  EXPECT_EQ(sum, 0.0);
}

TEST_F(StormSource, AStormValueNoStormCanHoldMakesTheSourceFail)
{
  location(false);
  // `text` is the value as the error message has to print it. The cases cover a negative value,
  // values that are not finite, and finite ones above most_storm_value_mm.
  const struct {
    float value;
    const char* text;
  } cases[] = {{-1.0f, "-1"},
               {std::numeric_limits<float>::quiet_NaN(), "nan"},
               {std::numeric_limits<float>::infinity(), "inf"},
               {1e30f, "1e+30"},
               {3.4e38f, "3.4e+38"},
               {10001.0f, "10001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each round needs a database holding only its own two records. In the first round there is no
    // file yet, which remove() accepts without an error.
    std::filesystem::remove(tree.path("run/site.QWD"));
    storm_records(
        {{1995003, QWD_step_n_minutes + 30, {1, 3}}, {1995005, QWD_step_n_minutes + 30, {2, c.value}}});
    Agrotope_weather_class w = weather();
    storm_database_or_generator storms(QWD_filename("site.QWD"), w);
    // The good day is read first: a bad value elsewhere in the database does no harm until its own
    // day is asked for.
    expect_values(day_of(storms, w, 3, true, 48), {3, 9});
    EXPECT_TRUE(storms.good());
    // The intervals returned are ignored; what counts is the state the call leaves in the source.
    day_of(storms, w, 5, true, 48);
    EXPECT_FALSE(storms.good());
    ASSERT_EQ(storms.get_errors().size(), 1u);
    const std::string& error = storms.get_errors()[0];
    // Values are numbered from 1 in the message, so the bad second entry is value 2.
    for (const std::string& part :
         {std::string("Storm database site.QWD: the storm of 1995005"), std::string("(the record at offset "),
          std::string(" holds ") + c.text + " in its value 2,"})
      EXPECT_NE(error.find(part), std::string::npos) << error;
  }
  // The bound itself is a storm.
  std::filesystem::remove(tree.path("run/site.QWD"));
  storm_records({{1995005, QWD_step_n_minutes + 30, {most_storm_value_mm, 0}}});
  Agrotope_weather_class w = weather();
  storm_database_or_generator storms(QWD_filename("site.QWD"), w);
  // Scaling by 12 / most_storm_value_mm brings the first value to 12 and leaves the second at 0.
  expect_values(day_of(storms, w, 5, true, 48), {12, 0});
  EXPECT_TRUE(storms.good());
}

TEST_F(StormSource, AStormDatabaseThatIsNoRegularFileIsRefused)
{
  location(true);
  // A folder takes the database's name. The source fails on construction, before any day is asked
  // for, even though the location's peaks would let it generate storms.
  std::filesystem::create_directory(tree.path("run/site.QWD"));
  Agrotope_weather_class w = weather();
  storm_database_or_generator storms(QWD_filename("site.QWD"), w);
  EXPECT_FALSE(storms.good());
  ASSERT_EQ(storms.get_errors().size(), 1u);
  EXPECT_EQ(storms.get_errors()[0], "Storm database site.QWD is a folder");
}

TEST_F(StormSource, ADamagedStormDatabaseIsReported)
{
  location(false);
  // The length is given because the bytes include zeros; without it the string would end at the
  // first one.
  tree.write("run/site.QWD", std::string("\x2c\x00\xff\x00\x00\x00", 6));
  Agrotope_weather_class w = weather();
  storm_database_or_generator storms(QWD_filename("site.QWD"), w);
  EXPECT_FALSE(storms.good());
  // Damage is listed under get_problems(), whereas the folder above is listed under get_errors();
  // good() is false for both.
  ASSERT_EQ(storms.get_problems().size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(storms.get_problems()[0].rfind("Storm database site.QWD", 0), 0u) << storms.get_problems()[0];
}

}  // namespace
