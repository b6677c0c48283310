// The weather sources: per-year text files buffered two years at a time, and a weather
// database read in the weather's units; a year stored in a database reads back as the
// text file gave it; storms are kept one record each.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/ui/fake_ui.h"
#include "qwd/database_query.h"
#include "qwd/indexed_database.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"
#include "wren/tqlabmod/weather/model_weather.h"
#include "wren/tqlabmod/weather/weather_data_QWD.h"
#include "wren/tqlabmod/weather/weather_data_text.h"

namespace {

const std::string fixtures = std::string(AGRO_TEST_DATA) + "/weather";

// Dates are written as year * 1000 + day of the year, so 1995365 is the last day of 1995 and
// on(1995000 + day) walks through that year. Without seconds the moment is midnight.
WREN::Date_time on(int32_t date_num, uint32_t seconds = 0)
{
  return QWD_date_time(date_num, seconds);
}

// A layout-1 year whose every day has that maximum temperature and 0 as minimum.
void write_year(const Temp_tree& tree, const std::string& name, int days, double max_temperature)
{
  std::string text;
  // The numbers on a line are the day, precipitation in mm, the maximum and the minimum.
  // Precipitation is 1 on each day, and with a minimum of 0 the mean temperature of a year is half
  // its maximum.
  for (int day = 1; day <= days; ++day)
    text += std::to_string(day) + " 1 " + std::to_string(max_temperature) + " 0\n";
  tree.write(name, text);
}

TEST(WeatherDataText, TwoYearsAreKeptAndAThirdDropsTheOlder)
{
  Temp_tree tree;
  write_year(tree, "S1995.DAT", 365, 10);
  // 1996 is a leap year, so it gets 366 lines; the other two get 365.
  write_year(tree, "S1996.DAT", 366, 20);
  write_year(tree, "S1997.DAT", 365, 30);
  // The source is given the name of one year only. The files of 1996 and 1997 are found from it
  // when a date in those years is asked for.
  Weather_data_text source(GEN_DAT_QWD_filename(tree.path("S1995.DAT")));

  uint8_t quality = 0;
  // Reading 1995 and then 1996 fills both buffers. This has to come before the 1995 file is
  // removed, because the next steps depend on that year being held in memory.
  EXPECT_DOUBLE_EQ(source.get_max_temperature(quality, on(1995365)), 10);
  EXPECT_DOUBLE_EQ(source.get_max_temperature(quality, on(1996001)), 20);
  // 1995 is still in memory: its file is not read again.
  std::filesystem::remove(tree.path("S1995.DAT"));
  EXPECT_DOUBLE_EQ(source.get_max_temperature(quality, on(1995200)), 10);
  EXPECT_EQ(quality, weather_quality::read_from_source);
  // The average of a year buffered as the previous one is that year's.
  EXPECT_DOUBLE_EQ(source.avg_annual_temperature(1995), 5);
  // The mean of a maximum of 20 and a minimum of 0; the current year and the previous one each
  // keep their own average.
  EXPECT_DOUBLE_EQ(source.avg_annual_temperature(1996), 10);
  // 1997 drops 1995, whose file is gone now.
  EXPECT_DOUBLE_EQ(source.get_max_temperature(quality, on(1997001)), 30);
  // The returned value is ignored on purpose: when a year can't be loaded, only the quality tells
  // the caller so.
  source.get_max_temperature(quality, on(1995200));
  EXPECT_EQ(quality, weather_quality::not_loaded);
  EXPECT_FALSE(source.is_daily_data_available_for(1995));
  // 1995 has been asked for twice by now, by the read and by the availability check, yet it is
  // listed once. The ASSERT also guards the index on the next line.
  ASSERT_EQ(source.get_problems().size(), 1u);
  EXPECT_NE(source.get_problems()[0].find("No daily weather for 1995"), std::string::npos);

  // The text files hold no cloud cover.
  EXPECT_EQ(source.get_cloud_cover_percent(quality, on(1996100)), 0);
  // The quality is missing and not not_loaded: the year itself is there, and only this column has
  // nothing in it.
  EXPECT_EQ(quality, weather_quality::missing);
}

TEST(WeatherDataText, AGeneratedYearServesWhenNoMeasuredOneExists)
{
  Temp_tree tree;
  write_year(tree, "G2003.gen", 365, 15);
  write_year(tree, "G2004.DAT", 366, 25);
  // Both kinds of file exist for 2004. The maximum of 99 would show at once if the generated file
  // were taken in place of the measured one with 25.
  write_year(tree, "G2004.gen", 366, 99);
  Weather_data_text source(GEN_DAT_QWD_filename(tree.path("G2004.DAT")));
  uint8_t quality = 0;
  EXPECT_DOUBLE_EQ(source.get_max_temperature(quality, on(2003010)), 15);
  EXPECT_EQ(quality, weather_quality::generated);
  EXPECT_DOUBLE_EQ(source.get_max_temperature(quality, on(2004010)), 25);
  EXPECT_EQ(quality, weather_quality::read_from_source);
  // Precipitation is stored in millimetres and kept in metres.
  EXPECT_NEAR(source.set_precipitation_mm(on(2004010), 7.5, quality = 0), 7.5, 1e-6);
  // The value stored just above as 7.5 mm comes back as 0.0075 m. It replaced the 1 mm read from
  // the file because it was stored with quality 0, which is not worse than that of a value read
  // from a file.
  EXPECT_NEAR(source.get_precipitation_m(quality, on(2004010)), 0.0075, 1e-9);
}

// A year that cannot be read whole is a problem naming its file, and no day of it is taken:
// a damaged file, and one that a save in place killed part way left cut short and that
// cannot be completed (this user may not write it). One that can be completed is, before it
// is read, and the user is told.
TEST(WeatherDataText, AYearThatCannotBeReadWholeIsAProblemNamingTheFile)
{
  const auto year = [](int days, double max_temperature) {
    std::string text;
    for (int day = 1; day <= days; ++day)
      text += std::to_string(day) + " 1 " + std::to_string(max_temperature) + " 0\n";
    return text;
  };
  const std::string old_year = year(365, 10), new_year = year(365, 30);
  // Cuts before the line break that precedes day 201, so 200 whole lines remain and the last has
  // no line end. Reading then stops at the same day as in the damaged case.
  const std::string cut = new_year.substr(0, new_year.find("\n201 "));
  // For a case left by a save, `holds` is what the killed save left in the file; otherwise it is
  // simply the file's content. No case reads a maximum of 0, which is why 0 can stand for "none
  // read".
  const struct {
    const char* what;
    std::string holds;
    bool left_by_a_save;
    unsigned mode;
    double max_temperature;  // of day 1; 0: none read
    const char* problem;     // after the file's name; null: none
    const char* told;        // after the file's name; null: nothing
  } cases[] = {
      {"damaged", year(200, 10), false, 0644, 0,
       " Appears to be corrupt Day:<>201 (the file ends, or holds no day number, there)", nullptr},
      {"cut short by a save, completed", cut, true, 0644, 30, nullptr,
       ": a save of it did not finish and had cut it short; it was completed"},
      {"cut short by a save, read-only", cut, true, 0444, 0,
       " may be cut short: a save of it did not finish, and you may not write it to complete it", nullptr},
  };
  // Each case gets its own folder, so neither a read-only file nor anything an unfinished save
  // left behind reaches the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_tree tree;
    const std::string file = tree.path("B1995.DAT");
    // In the save cases the file starts as the complete old year, and the helper below then turns
    // it into the cut one. Old days have 10 and new days 30, so reading 30 proves that the new
    // text was completed, not the old one brought back.
    tree.write("B1995.DAT", c.left_by_a_save ? old_year : c.holds);
    if (c.left_by_a_save) {
      ASSERT_TRUE(leave_unfinished_save(file, old_year, new_year, c.holds));
    }
    ::chmod(file.c_str(), c.mode);
    // Set up before the source exists, so a message to the user during loading is recorded here
    // and can be counted.
    platform::ui::Fake_ui ui;
    Weather_data_text source{GEN_DAT_QWD_filename(file)};
    uint8_t quality = 0;
    const double max_temperature = source.get_max_temperature(quality, on(1995001));
    if (c.max_temperature) {
      EXPECT_DOUBLE_EQ(max_temperature, c.max_temperature);
      EXPECT_EQ(quality, weather_quality::read_from_source);
    } else {
      EXPECT_EQ(quality, weather_quality::not_loaded);
    }
    // The count is asserted first, because the text check below indexes element 0.
    ASSERT_EQ(source.get_problems().size(), c.problem ? 1u : 0u);
    if (c.problem) {
      // rfind with position 0 tests whether the text starts with the given one, so a message may
      // go on after the part listed in the table.
      EXPECT_EQ(source.get_problems()[0].rfind(file + c.problem, 0), 0u) << source.get_problems()[0];
    }
    ASSERT_EQ(ui.prompter.calls().size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(ui.prompter.calls()[0].text.rfind(file + c.told, 0), 0u) << ui.prompter.calls()[0].text;
    }
  }
}

TEST(WeatherDataText, YearsOpenedForWritingAreWrittenWhenDropped)
{
  Temp_tree tree;
  // No such file exists yet; the year is built up only by the stores below.
  Weather_data_text source(GEN_DAT_QWD_filename(tree.path("W1995.DAT")));
  // Must come before the stores. The layout given here decides which columns go into the file:
  // day, precipitation, maximum and minimum.
  source.setup_to_write(weather_text_file::day_precip_temp);
  uint8_t quality = 0;
  // The loop fills all 365 days of 1995. Quality is set to 0 again for each store, so nothing an
  // earlier store left in the variable carries over to the next.
  for (int day = 1; day <= 365; ++day) {
    source.set_precipitation_mm(on(1995000 + day), day == 3 ? 12.5 : 0, quality = 0);
    source.set_max_temperature(on(1995000 + day), 20, quality = 0);
    source.set_min_temperature(on(1995000 + day), 5, quality = 0);
  }
  // Dropping the buffered year is what writes it. Doing so explicitly lets the problems and the
  // file be checked while the source still exists.
  source.reset_buffers();
  EXPECT_TRUE(source.get_problems().empty());
  const std::string start = "1   0.00  20.00   5.00\n2   0.00  20.00   5.00\n3  12.50  20.00   5.00\n";
  EXPECT_EQ(tree.read("W1995.DAT").substr(0, start.size()), start);
}

// ---------------------------------------------------------------------------------------

class WeatherDataDatabase : public ::testing::Test {
 protected:
  // Has to be declared before `name`, whose initializer uses it: members are initialized in the
  // order of declaration.
  Temp_tree tree;
  const std::string name = tree.path("wx.QWD");
};

TEST_F(WeatherDataDatabase, AYearStoredFromTextReadsBackTheSame)
{
  tree.write("OAKR1995.DAT", Temp_tree::read_file(fixtures + "/OAKR1995.DAT"));
  Weather_data_text text(GEN_DAT_QWD_filename(tree.path("OAKR1995.DAT")));
  {
    // Opened for writing (false). The inner block ends before the database is opened again, so the
    // checks read what reached the file and not what this object holds in memory.
    Weather_data_QWD database(QWD_filename(name), false, 0);
    for (int day = 1; day <= 365; ++day) {
      const WREN::Date_time date = on(1995000 + day);
      uint8_t quality = 0;
      // The read in the second argument fills `quality`, and the store takes the same variable by
      // reference, so it sees the quality of the value just read. The text source gives metres and
      // the store wants millimetres, hence the factor 1000.
      database.set_precipitation_mm(date, text.get_precipitation_m(quality, date) * 1000.0, quality);
      database.set_max_temperature(date, text.get_max_temperature(quality, date), quality);
      database.set_min_temperature(date, text.get_min_temperature(quality, date), quality);
      // 172800 metres a day is 2 metres a second. Layout 1 has no wind, so a constant is stored.
      database.set_wind_speed_md(date, 172800, quality = 0);
    }
    EXPECT_TRUE(database.flush());
  }
  Weather_data_QWD database(QWD_filename(name), true, 0);
  EXPECT_TRUE(database.get_problems().empty());
  for (int day = 1; day <= 365; ++day) {
    SCOPED_TRACE(day);
    // Values were stored for midnight and are read at noon: a daily value must hold for its whole
    // day.
    const WREN::Date_time noon = on(1995000 + day, 43200);
    uint8_t text_quality = 0, database_quality = 0;
    // Precipitation and wind go through unit conversions and are compared with a tolerance.
    // Temperatures are kept in Celsius throughout and must match exactly.
    EXPECT_NEAR(database.get_precipitation_m(database_quality, noon),
                text.get_precipitation_m(text_quality, noon), 1e-7);
    EXPECT_EQ(database_quality, text_quality);
    EXPECT_DOUBLE_EQ(database.get_max_temperature(database_quality, noon),
                     text.get_max_temperature(text_quality, noon));
    EXPECT_DOUBLE_EQ(database.get_min_temperature(database_quality, noon),
                     text.get_min_temperature(text_quality, noon));
    EXPECT_NEAR(database.get_wind_speed_md(database_quality, noon), 172800, 0.05);
  }
  // No record for the element: 0, not available.
  uint8_t quality = 0;
  EXPECT_EQ(database.get_solar_radiation(quality, on(1995100)), 0);
  EXPECT_EQ(quality, QWD_attribute_no_record);
}

TEST_F(WeatherDataDatabase, StoresCreateYearRecordsOfTheYearsLengthInStandardUnits)
{
  {
    Weather_data_QWD database(QWD_filename(name), false, 3);
    uint8_t quality = 0;
    EXPECT_DOUBLE_EQ(database.set_max_temperature(on(1995032), 21.5, quality), 21.5);
    EXPECT_TRUE(database.override_set_safety);  // the store created the record
    // A date in another year needs a second record, and as 1996 is a leap year this one must have
    // 366 values.
    EXPECT_DOUBLE_EQ(database.set_max_temperature(on(1996032), 22.5, quality), 22.5);
    EXPECT_NEAR(database.set_wind_speed_md(on(1995032), 86400, quality), 86400, 1e-2);
    // A value of worse quality does not replace a better one.
    quality = 5;
    EXPECT_DOUBLE_EQ(database.set_max_temperature(on(1995032), 30, quality), 21.5);
    // The refused store hands back the value that was kept, 21.5, and overwrites the caller's
    // quality of 5 with the stored 0.
    EXPECT_EQ(quality, 0);
  }
  // Opened below the weather layer, so the length and units of the records are seen as they are
  // stored.
  QWD_indexed_database raw(QWD_filename(name), true);
  ASSERT_TRUE(raw.initialize());
  const QWD_time_query day_32(on(1995032));
  QWD_data_record* year =
      raw.locate_data_record(QWD_data_set_year_var_units, QWD_STD_VC_max_temperature, day_32);
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(year->get_num_values(), 365);
  EXPECT_EQ(year->units_code, QWD_STD_UC_celsius);
  QWD_data_record* leap = raw.locate_data_record(QWD_data_set_year_var_units, QWD_STD_VC_max_temperature,
                                                 QWD_time_query(on(1996032)));
  ASSERT_NE(leap, nullptr);
  EXPECT_EQ(leap->get_num_values(), 366);
  uint32_t units = QWD_STD_UC_distance_meters_per_sec;
  uint8_t attribute = 0;
  // The 86400 metres a day stored above are 1 metre a second.
  EXPECT_NEAR(raw.get_no_create(QWD_STD_VC_wind_speed, day_32, units, attribute), 1.0, 1e-6);
}

TEST_F(WeatherDataDatabase, WindOf2MetresASecondIs172800MetresADay)
{
  {
    QWD_indexed_database raw(QWD_filename(name), false);
    ASSERT_TRUE(raw.initialize());
    // Three units meet here: the record is laid out in km per hour, the value is handed over in
    // metres per second, and the weather source answers in metres per day. 2 m/s is 7.2 km/h, or 2
    // * 86400 = 172800 m a day.
    const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, QWD_STD_VC_wind_speed,
                                                 QWD_STD_UC_km_per_hour, QWD_step_day, 0, 365);
    uint32_t units = QWD_STD_UC_distance_meters_per_sec;
    uint8_t attribute = 0;
    bool created = false;
    raw.set(2.0f, QWD_time_query(on(2001050)), units, attribute, layout, created, false);
    ASSERT_TRUE(raw.finish());
  }
  Weather_data_QWD database(QWD_filename(name), true, 0);
  uint8_t quality = 0;
  EXPECT_NEAR(database.get_wind_speed_md(quality, on(2001050, 43200)), 172800, 0.1);
  EXPECT_EQ(quality, 0);
}

TEST_F(WeatherDataDatabase, AReadOnlyDatabaseThatDoesNotExistIsNotCreated)
{
  Weather_data_QWD database(QWD_filename(name), true, 0);
  EXPECT_FALSE(database.get_problems().empty());
  uint8_t quality = 0;
  database.get_max_temperature(quality, on(1995001));
  // Tested as a bit, since other bits of the quality may be set along with it.
  EXPECT_TRUE(quality & weather_quality::missing);
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(WeatherDataDatabase, EachStormIsKeptInARecordOfItsOwn)
{
  // Builds `count` values rising by 1 from `first`: intervals(1, 4) gives 1, 2, 3, 4.
  const auto intervals = [](float first, int count) {
    WREN::Dynamic_float_array values;
    for (int i = 0; i < count; ++i) values.set(static_cast<uint32_t>(i), first + static_cast<float>(i));
    return values;
  };
  {
    Weather_data_QWD database(QWD_filename(name), false, 0);
    uint8_t quality = 0;
    // A storm from 10:00 for four half hours, and one at 11:00 inside its span.
    EXPECT_TRUE(database.set_precipitation_intervals_mm(on(1995100), WREN::Time(36000), intervals(1, 4), 30,
                                                        quality));
    // 39600 seconds is 11:00, the start of the third half hour of the storm that runs from 10:00
    // to 12:00. It must not be merged into that storm.
    EXPECT_TRUE(database.set_precipitation_intervals_mm(on(1995100), WREN::Time(39600), intervals(10, 2), 30,
                                                        quality));
    // Stored again at the same start, a storm replaces its own record.
    EXPECT_TRUE(
        database.set_precipitation_intervals_mm(on(1995101), WREN::Time(0), intervals(5, 3), 60, quality));
    EXPECT_TRUE(
        database.set_precipitation_intervals_mm(on(1995101), WREN::Time(0), intervals(7, 3), 60, quality));
    // A step of 90 minutes is refused, and the last check of this test shows that no record was
    // made for that day.
    EXPECT_FALSE(
        database.set_precipitation_intervals_mm(on(1995102), WREN::Time(0), intervals(1, 3), 90, quality));
  }
  QWD_indexed_database raw(QWD_filename(name), true);
  ASSERT_TRUE(raw.initialize());
  const auto storm_at = [&](int32_t date, uint32_t seconds) {
    return raw.locate_data_record(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                  Storm_event_search(on(date, seconds)));
  };
  QWD_data_record* morning = storm_at(1995100, 36000);
  ASSERT_NE(morning, nullptr);
  EXPECT_EQ(morning->date_time.seconds, 36000u);
  // The fourth half hour still holds 4. Had the 11:00 storm been written into this record, its
  // second value, 11, would be here.
  EXPECT_FLOAT_EQ(morning->data_values.get_no_resize(3), 4.0f);
  QWD_data_record* later = storm_at(1995100, 39600);
  ASSERT_NE(later, nullptr);
  EXPECT_FLOAT_EQ(later->data_values.get_no_resize(0), 10.0f);
  QWD_data_record* next_day = storm_at(1995101, 0);
  ASSERT_NE(next_day, nullptr);
  // The step code carries the interval length: the minutes are added to the base code.
  EXPECT_EQ(next_day->time_step_units_code, QWD_step_n_minutes + 60);
  EXPECT_FLOAT_EQ(next_day->data_values.get_no_resize(0), 7.0f);
  EXPECT_EQ(storm_at(1995102, 0), nullptr);
}

TEST_F(WeatherDataDatabase, TheLocationRecordIsReplacedOrAdded)
{
  // Each pass opens and closes the database. The first finds no location record and adds one; the
  // second has to replace it.
  for (const char* description : {"first", "second"}) {
    Weather_data_QWD database(QWD_filename(name), false, 0);
    auto location = std::make_unique<QWD_location_record>();
    location->available_data = QWD_location_description;
    location->description = description;
    // The record is moved in, so the database owns it from here on and `location` must not be used
    // again.
    database.take_location_information(std::move(location));
  }
  QWD_indexed_database raw(QWD_filename(name), true);
  ASSERT_TRUE(raw.initialize());
  int count = 0;
  std::string last;
  raw.goto_BOF();
  while (QWD_record_base* record = raw.goto_next(QWD_location_code)) {
    ++count;
    // The cast relies on goto_next having been asked for location records only. The text is copied
    // out before the next step moves on.
    last = static_cast<QWD_location_record*>(record)->description;
  }
  EXPECT_EQ(count, 1);
  EXPECT_EQ(last, "second");
}

}  // namespace
