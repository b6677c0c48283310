// The model weather: ten days from a hand-made location and weather file, solar radiation
// estimated where it is missing, the source chosen by the weather file's name, the wind of
// the location's class, the snow pack, missing and damaged files reported.
#include "wren/tqlabmod/weather/model_weather.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "tests/support/temp_tree.h"
#include "wren/tqlabmod/weather/weather_data_QWD.h"
#include "wren/tqlabmod/weather/weather_data_text.h"
#include "wren/tqlabmod/weather/weather_text_file.h"

namespace {

const std::string fixtures = std::string(AGRO_TEST_DATA) + "/weather";

// Dates are written as the year times 1000 plus the day of the year: 1995001 is 1 January 1995,
// and the day after 1995365 is 1996001.
WREN::Date day(int32_t date_num)
{
  return QWD_date_time(date_num);
}

// Gives each test its own temporary tree and makes its run folder the current one, so that the
// bare file names in a location file and in the constructor are found there. The helpers write the
// input files first; a weather object is built afterwards, since it reads its location file by
// name.
class ModelWeather : public ::testing::Test {
 protected:
  Temp_tree tree;
  void SetUp() override { tree.enter("run"); }

  // A location file with these [location] lines, and a layout-1 or -2 year of weather.
  void location(const std::string& lines, const std::string& name = "site.loc") const
  {
    // Paths given to the tree start at its root, so the run folder is named here even though it is
    // the current one. A second call with the same name replaces the file.
    tree.write("run/" + name, "[location]\r\n" + lines);
  }
  // Writes one line for each day, the day number and then the same values: 365 days of "0 20 5"
  // begin with "1 0 20 5", which is no rain, a maximum of 20 and a minimum of 5. Fewer days than
  // the year has make a damaged file, which one test relies on.
  void year(const std::string& name, int days, const std::string& values) const
  {
    std::string text;
    for (int d = 1; d <= days; ++d) text += std::to_string(d) + " " + values + "\n";
    tree.write("run/" + name, text);
  }
  // The first flag opens the weather for reading only. Tests that need a writable one call the
  // constructor themselves and pass false.
  static Agrotope_weather_class weather(const std::string& location_name = "site.loc",
                                        Snow_pack_models model = SIMPLE_SNOW_PACK)
  {
    return Agrotope_weather_class(LOC_filename(location_name), true, model, 0, 0, false, false);
  }
};

TEST_F(ModelWeather, TenDaysFromAHandMadeLocationAndWeatherFile)
{
  // The fixtures are copied into the tree, so the run works on the copies and the originals remain
  // for the comparison at the end.
  for (const char* name : {"site.loc", "site1995.DAT"})
    tree.write(std::string("run/") + name, Temp_tree::read_file(fixtures + "/model/" + name));
  Agrotope_weather_class weather(LOC_filename("site.loc"), true, NO_SNOW_PACK, 0, 0, false, false);

  // Snow is held back from the effective precipitation until it melts. Days 2 and 3 put 0.004 and
  // 0.006 m into the pack, and day 5 releases those 0.010 m together with its own 0.002 m of rain,
  // giving 0.012 m.
  const struct {
    double precipitation_m, max_temperature, min_temperature;
    uint8_t temperature_quality;
    double solar_radiation;
    uint8_t solar_radiation_quality;
    double effective_precipitation_m, snow_water_m;
  } expected[10] = {
      {0.0, 5, -5, 0, 6.0, 0, 0, 0},
      {0.004, -2, -8, 0, 3.0, 0, 0, 0.004},                 // snow
      {0.006, -1, -6, 0, 3.0688019534958473, 1, 0, 0.010},  // snow; radiation estimated
      {0.0, 4, -2, 0, 4.063557188127526, 1, 0, 0.010},      // 1 degree: no melt
      {0.002, 9, 3, 0, 7.5, 0, 0.012, 0},                   // the pack melts away
      {0.0, 10, 2, 0, 8.0, 0, 0, 0},
      {0.0125, 8, 4, 0, 2.2407213723660195, 1, 0.0125, 0},  // -1: out of range, estimated
      {0.0, 6, 6, 0, 5.0, 0, 0, 0},
      {0.0, 3, 5, 191, 4.0, 0, 0, 0},  // maximum below minimum
      {0.001, 7, 1, 0, 4.362197861002952, 1, 0.001, 0},
  };
  // The start loads the first day, so the loop moves on only from the second pass; stepping on the
  // first pass too would compare each row with the day after it.
  ASSERT_TRUE(weather.start(day(1995001)));
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(testing::Message() << "day " << i + 1);
    if (i > 0) {
      ASSERT_TRUE(weather.tomorrow());
    }
    const auto& e = expected[i];
    EXPECT_EQ(weather.get_today(), day(1995001 + i));
    EXPECT_NEAR(weather.get_curr_precipitation(), e.precipitation_m, 1e-9);
    EXPECT_EQ(weather.get_precipitation_quality(), 0);
    EXPECT_DOUBLE_EQ(weather.get_curr_max_temperature(), e.max_temperature);
    EXPECT_DOUBLE_EQ(weather.get_curr_min_temperature(), e.min_temperature);
    EXPECT_EQ(weather.get_max_temperature_quality(), e.temperature_quality);
    EXPECT_EQ(weather.get_min_temperature_quality(), e.temperature_quality);
    // The mean is the plain middle of the two extremes, even on day 9, where they are the wrong
    // way round: (3 + 5) / 2 = 4.
    EXPECT_NEAR(weather.get_curr_avg_air_temperature(), (e.max_temperature + e.min_temperature) / 2, 1e-12);
    EXPECT_NEAR(weather.get_curr_solar_radiation(), e.solar_radiation, 1e-6);
    EXPECT_EQ(weather.get_solar_radiation_quality(), e.solar_radiation_quality);
    // No wind in the file: the location's class "medium", 3 m/s.
    EXPECT_EQ(weather.get_curr_wind_speed_md(), 259200);
    // A speed taken from the class carries its own quality mark, so it can be told from a measured
    // one. The class's 3 m/s over 86400 seconds makes the 259200 m a day above.
    EXPECT_EQ(weather.get_wind_speed_quality(), weather_quality::from_wind_class);
    EXPECT_NEAR(weather.get_wind_roughness_s_m(), 138.83058280404433, 1e-9);
    EXPECT_NEAR(weather.get_curr_effective_precipitation(), e.effective_precipitation_m, 1e-9);
    EXPECT_NEAR(weather.get_snow_pack()->get_snow_water_equivelent_depth(), e.snow_water_m, 1e-9);
    // Not in the file, and never taken from a source.
    EXPECT_EQ(weather.get_curr_pot_evapotranspiration(), 0);
    // The value alone is a plain 0, so the quality is what tells a caller that there is no
    // reading.
    EXPECT_EQ(weather.get_pot_evapotranspiration_quality(), 128);
    EXPECT_EQ(weather.get_avg_vapor_pressure_deficit_quality(), 128);
    // Estimated radiation does not make a day unavailable, but bad temperatures do: of the ten
    // days only day 9 fails here, although its values can still be read.
    EXPECT_EQ(weather.available_today(true), e.temperature_quality == 0);
  }
  // The sky took its albedo from the snowfall of day 3 on day 4, then it decayed.
  EXPECT_LT(weather.get_albedo(), 0.85);
  // The estimates are kept: read again by date, day 3 gives the same value.
  EXPECT_NEAR(weather.get_solar_radiation(day(1995003)), 3.0688019534958473, 1e-12);
  // Gaps filled by estimates and the reversed temperatures of day 9 show in the qualities only;
  // they are not reported as problems.
  EXPECT_TRUE(weather.get_problems().empty());
  // Reading changed nothing.
  EXPECT_EQ(tree.read("run/site1995.DAT"), Temp_tree::read_file(fixtures + "/model/site1995.DAT"));
}

TEST_F(ModelWeather, ARunDoesNotDependOnTodaysDate)
{
  for (const char* name : {"site.loc", "site1995.DAT"})
    tree.write(std::string("run/") + name, Temp_tree::read_file(fixtures + "/model/" + name));
  std::vector<double> runs[2];
  const std::time_t todays[2] = {631152000 /* 1990-01-01 */, 1907712000 /* 2030-06-15 */};
  for (int run = 0; run < 2; ++run) {
    // The clock is set before the weather is built, so that construction and the whole run both
    // see the false date.
    platform::set_clock(todays[run]);
    auto w = weather("site.loc", TARNWELL_SNOW_PACK);
    ASSERT_TRUE(w.start(day(1995001)));
    // The step follows the reading, so ten days are read and the last step moves to an eleventh
    // that is not looked at.
    for (int i = 0; i < 10; ++i, w.tomorrow())
      for (double value : {w.get_curr_solar_radiation(), w.get_curr_effective_precipitation(), w.get_albedo(),
                           w.get_cloud_emissivity(), w.get_sun_rise_time().seconds * 1.0})
        runs[run].push_back(value);
  }
  // The false clock outlives the weather objects, so it is put back before later tests run.
  platform::reset_clock();
  // Compared without a tolerance: both runs do the same arithmetic on the same input, so any
  // difference among the 50 values of each run means that the date got in.
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ModelWeather, SolarRadiationAndMaximumTemperatureBothMissingStayMissing)
{
  location("latitude=45\r\nweather_filename=wx1995.DAT\r\n");
  // Every day: no radiation; day 2's maximum is out of range.
  std::string days;
  // The estimate of radiation works from the day's temperature range, so it needs both extremes.
  // Day 1 has 20 and 5 and can be filled in; day 2 loses its maximum of 55 and with it the
  // estimate.
  for (int d = 1; d <= 365; ++d) days += std::to_string(d) + (d == 2 ? " 0 55 5 0\n" : " 0 20 5 0\n");
  tree.write("run/wx1995.DAT", days);
  auto w = weather();
  ASSERT_TRUE(w.start(day(1995001)));
  EXPECT_EQ(w.get_solar_radiation_quality(), weather_quality::computed);
  EXPECT_TRUE(w.tomorrow());
  EXPECT_TRUE(w.get_max_temperature_quality() & weather_quality::missing);
  EXPECT_TRUE(w.get_solar_radiation_quality() & weather_quality::missing);
  // The stricter question fails when these readings are missing. The looser one still accepts the
  // day, because it is there in the file.
  EXPECT_FALSE(w.available_today(true));
  EXPECT_TRUE(w.available_today(false));
}

TEST_F(ModelWeather, SolarRadiationFromFittedCoefficients)
{
  year("v1995.DAT", 365, "0 20 5");
  location("latitude=45\r\nweather_filename=v1995.DAT\r\nfitted_B_solar_rad=0.05\r\nTnc_solar_rad=20\r\n");
  auto fitted = weather();
  // Both halves use day 100 with the same temperatures, so the coefficients alone explain the gap
  // between 8.05 here and 22.64 below.
  ASSERT_TRUE(fitted.start(day(1995100)));
  EXPECT_NEAR(fitted.get_curr_solar_radiation(), 8.052924306959158, 1e-6);

  // Without Tnc the fitted formula cannot be used: the simple one serves.
  location("latitude=45\r\nweather_filename=v1995.DAT\r\nfitted_B_solar_rad=0.05\r\n", "no_tnc.loc");
  auto no_tnc = weather("no_tnc.loc");
  ASSERT_TRUE(no_tnc.start(day(1995100)));
  EXPECT_NEAR(no_tnc.get_curr_solar_radiation(), 22.642865508440842, 1e-6);
  EXPECT_EQ(no_tnc.get_solar_radiation_quality(), weather_quality::computed);
}

TEST_F(ModelWeather, CoefficientsSeasonsAndNetRadiation)
{
  // Maximum and minimum are equal so that the mean temperature is exactly 20 on every day, which
  // the emissivity check below depends on.
  year("c1995.DAT", 365, "0 20 20");
  location("latitude=45\r\nweather_filename=c1995.DAT\r\n");
  auto w = weather();
  ASSERT_TRUE(w.start(day(1995100)));
  EXPECT_NEAR(w.estimate_summer_B_solar_rad(), 0.31294, 1e-5);
  EXPECT_NEAR(w.estimate_winter_B_solar_rad(), 0.21536, 1e-5);
  EXPECT_NEAR(w.original_computed_solar_radiation(10, 40, 35, 0.3129430921459325), 17.731, 1e-3);
  // The summer period runs from day 82 to day 264 with both ends included; these two days lie just
  // outside it.
  for (uint16_t d : {81, 265}) EXPECT_FALSE(w.summer_B_period(d)) << d;
  for (uint16_t d : {82, 264}) EXPECT_TRUE(w.summer_B_period(d)) << d;
  EXPECT_TRUE(w.summer_time(day(1995200)));
  EXPECT_TRUE(w.winter_time(day(1995010)));
  // No date stands for the current day, so the answer depends on the start at day 100 above.
  EXPECT_FALSE(w.summer_time(WREN::NO_DATE));  // today, day 100
  // A mean air temperature of 20 degrees.
  EXPECT_NEAR(w.delta_emissivity(), 0.17105, 1e-5);
  EXPECT_TRUE(std::isfinite(w.longwave_net_radiation_for_soil_temp()));
  EXPECT_EQ(w.cloud_factor_for_net_rad(0), 1);
  // The expected value is 0.7 * (1 - 0.3679), about 0.4425. With a second argument of 0 the result
  // is exactly 0.
  EXPECT_NEAR(atmospheric_transmittance(10, 31), 0.7 * (1 - std::exp(-1.0)), 1e-12);
  EXPECT_EQ(atmospheric_transmittance(10, 0), 0);

  location("latitude=0\r\nweather_filename=c1995.DAT\r\n", "equator.loc");
  // The coefficient is worked out from the location alone, so this weather is never started. At
  // latitude 0 it is far larger than the 0.31294 found at 45 degrees, but still a finite number.
  EXPECT_NEAR(weather("equator.loc").estimate_summer_B_solar_rad(), 85.507, 1e-3);
}

TEST_F(ModelWeather, RainDaysOfTheLastMonthLeaveOutTheDayItself)
{
  std::string text;
  // Rain falls on every third day and also on day 40, which is not a multiple of three. That extra
  // day shows whether the count takes in the day it is asked about.
  for (int d = 1; d <= 365; ++d)
    text += std::to_string(d) + (d % 3 == 0 || d == 40 ? " 2" : " 0") + " 20 5\n";
  tree.write("run/r1995.DAT", text);
  location("latitude=45\r\nweather_filename=r1995.DAT\r\n");
  auto w = weather();
  ASSERT_TRUE(w.start(day(1995040)));
  // Days 10 to 39: every third day, 10 of them; day 40 itself rains too.
  EXPECT_EQ(w.rain_days_in_last_30(WREN::NO_DATE), 10);
  // The window moves on by one, to days 11 to 40. It still holds the ten multiples of three, 12 to
  // 39, and now day 40 as well.
  EXPECT_EQ(w.rain_days_in_last_30(day(1995041)), 11);
  // Reading other days leaves today's qualities alone.
  EXPECT_EQ(w.get_precipitation_quality(), 0);
}

TEST_F(ModelWeather, WindOfTheLocationsClass)
{
  year("n1995.DAT", 365, "0 20 5 15 8 2 0");  // layout 5, no wind
  location(
      "latitude=45\r\nweather_filename=n1995.DAT\r\nwind_speed_classification=specified\r\n"
      "wind_speed_spring_summer=2\r\nwind_speed_fall_winter=5\r\n");
  auto w = weather();
  const struct {
    int32_t date;
    double wind_md;
  } days[] = {{1995090, 5 * 86400}, {1995091, 2 * 86400}, {1995269, 2 * 86400}, {1995270, 5 * 86400}};
  // The four dates sit on both sides of the two season changes: the spring and summer speed holds
  // from day 91 to day 269. Its 2 m/s make 172800 m a day, and the 5 m/s of the other season make
  // 432000.
  for (const auto& d : days) {
    // The day can be set directly, without a start and in jumps, because the wind of a class needs
    // nothing from the days before.
    ASSERT_TRUE(w.set_today(day(d.date)));
    EXPECT_NEAR(w.get_curr_wind_speed_md(), d.wind_md, 1e-3) << d.date;
    EXPECT_EQ(w.get_wind_speed_quality(), weather_quality::from_wind_class);
  }
  // In the south the seasons turn round.
  location(
      "latitude=-30\r\nweather_filename=n1995.DAT\r\nwind_speed_classification=specified\r\n"
      "wind_speed_spring_summer=2\r\nwind_speed_fall_winter=5\r\n",
      "south.loc");
  // Day 150 lies well inside the northern spring and summer, yet at latitude -30 it gets the fall
  // and winter speed of 5 m/s.
  auto south = weather("south.loc");
  ASSERT_TRUE(south.set_today(day(1995150)));
  EXPECT_NEAR(south.get_curr_wind_speed_md(), 5 * 86400, 1e-3);

  // A class the weather does not know gives a calm of 0.0001 m a day.
  location("latitude=45\r\nweather_filename=n1995.DAT\r\n", "default.loc");
  auto unknown = weather("default.loc");
  // The class is put into the object after the location file has been read, so it reaches the
  // forecast as it is.
  unknown.wind_speed_classification = 200;
  EXPECT_EQ(unknown.forecast_wind_speed_md(100), 0.0001);
}

TEST_F(ModelWeather, TheSourceFollowsTheWeatherFileName)
{
  year("t1995.DAT", 365, "0 20 5");
  // The extension decides, whatever its case, and a name without one is read as text. The only
  // database on disk is wx.qwd, so wx.QWD must lead to a source as well.
  const struct {
    const char* weather_filename;
    bool database;
  } cases[] = {{"t1995.DAT", false}, {"t1995", false}, {"wx.QWD", true}, {"wx.qwd", true}};
  tree.write("run/wx.qwd", "");
  {
    // Built only to turn the empty file into a database. The block closes it again before a
    // weather opens it.
    Weather_data_QWD make(QWD_filename(tree.path("run/wx.qwd")), false, 0);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weather_filename);
    location(std::string("weather_filename=") + c.weather_filename + "\r\n");
    auto w = weather();
    // The two checks belong together: a weather with no source at all would give null for both
    // casts, and one of the two would then fail.
    EXPECT_EQ(dynamic_cast<Weather_data_QWD*>(w.get_weather_data()) != nullptr, c.database);
    EXPECT_EQ(dynamic_cast<Weather_data_text*>(w.get_weather_data()) != nullptr, !c.database);
  }
  // A location file that names no weather file reads the database named after it.
  location("latitude=45\r\n", "wx.loc");
  auto w = weather("wx.loc");
  EXPECT_NE(dynamic_cast<Weather_data_QWD*>(w.get_weather_data()), nullptr);
}

TEST_F(ModelWeather, AnEstimateIsNeverWrittenIntoTheWeatherDatabase)
{
  {
    // Only temperatures and precipitation are stored, which forces the weather to estimate the
    // radiation. The block ends before the bytes are taken, so the database is closed and complete
    // by then.
    Weather_data_QWD database(QWD_filename(tree.path("run/wx.QWD")), false, 0);
    for (int d = 1; d <= 10; ++d) {
      uint8_t quality = 0;
      database.set_max_temperature(QWD_date_time(1995000 + d), 15, quality);
      database.set_min_temperature(QWD_date_time(1995000 + d), 3, quality);
      database.set_precipitation_mm(QWD_date_time(1995000 + d), 1, quality);
    }
  }
  const std::string before = tree.read("run/wx.QWD");
  location("latitude=45\r\nweather_filename=wx.QWD\r\n");
  {
    // Opened as writable on purpose: a read-only weather could not show that the estimates are
    // held back. The block closes it before the files are compared, so that a write made on
    // closing would be caught too.
    Agrotope_weather_class w(LOC_filename("site.loc"), false, SIMPLE_SNOW_PACK, 0, 0, false, false);
    ASSERT_TRUE(w.start(day(1995001)));
    for (int i = 0; i < 5; ++i, w.tomorrow()) {
      EXPECT_EQ(w.get_solar_radiation_quality(), weather_quality::computed);
      EXPECT_GT(w.get_curr_solar_radiation(), 0);
      // The database was given 1 mm, and the weather answers in metres.
      EXPECT_NEAR(w.get_curr_precipitation(), 0.001, 1e-9);
    }
    EXPECT_TRUE(w.get_problems().empty());
  }
  EXPECT_EQ(tree.read("run/wx.QWD"), before);
}

TEST_F(ModelWeather, MissingAndDamagedFilesAreReportedAndNothingIsCreated)
{
  // No location file: its default weather database does not exist either.
  {
    auto w = weather("nowhere.loc");
    // The constructor accepts a location that is not there; the failure appears when the run
    // starts.
    EXPECT_FALSE(w.start(day(1995001)));
    const auto problems = w.get_problems();
    // Both failures are kept, in the order they were met: first the location file, then the
    // database named after it.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "Location file nowhere.loc not found");
    EXPECT_NE(problems[1].find("nowhere.QWD not found"), std::string::npos);
    EXPECT_EQ(w.get_weather_data(), nullptr);
    // The readings can still be asked for without a source, and they answer that the value is
    // missing.
    EXPECT_TRUE(w.get_precipitation_quality() & weather_quality::missing);
    EXPECT_FALSE(w.available_today(false));
    EXPECT_TRUE(tree.names("run").empty());
  }
  // A writable weather that does not generate data creates no database either.
  {
    location("weather_filename=new.qwd\r\n");
    Agrotope_weather_class w(LOC_filename("site.loc"), false, SIMPLE_SNOW_PACK, 0, 0, false, false);
    EXPECT_FALSE(w.start(day(1995001)));
    // Both spellings of the extension are looked for, since the name might be created in either
    // case.
    EXPECT_FALSE(std::filesystem::exists(tree.path("run/new.qwd")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("run/new.QWD")));
  }
  // A year without a weather file.
  year("y1995.DAT", 365, "0 20 5");
  location("weather_filename=y1995.DAT\r\n");
  {
    auto w = weather();
    EXPECT_TRUE(w.start(day(1995365)));
    // The last day of 1995 reads well, but the next one needs a file for 1996. The step fails and
    // leaves a single problem that names the year.
    EXPECT_FALSE(w.tomorrow());
    ASSERT_EQ(w.get_problems().size(), 1u);
    EXPECT_NE(w.get_problems()[0].find("No daily weather for 1996"), std::string::npos);
  }
  // A damaged year file.
  year("y1995.DAT", 120, "0 20 5");
  {
    auto w = weather();
    // Day 1 itself is present, yet the start fails: the damage at day 121 is found when the year
    // is opened, not when the run gets there.
    EXPECT_FALSE(w.start(day(1995001)));
    ASSERT_FALSE(w.get_problems().empty());
    EXPECT_NE(w.get_problems()[0].find("y1995.DAT Appears to be corrupt Day:<>121"), std::string::npos);
  }
}

TEST_F(ModelWeather, PolarNightGivesNumbers)
{
  year("p1995.DAT", 365, "1 -20 -30");
  location("latitude=89\r\nweather_filename=p1995.DAT\r\n");
  auto w = weather("site.loc", TARNWELL_SNOW_PACK);
  // At latitude 89 the sun stays down from this day, 16 November, to the last one read, day 360.
  // Radiation from the sky is then zero, and a ratio to it would not be a number unless that case
  // is handled.
  ASSERT_TRUE(w.start(day(1995320)));
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(w.tomorrow());
    EXPECT_TRUE(std::isfinite(w.get_curr_solar_radiation()));
    EXPECT_TRUE(std::isfinite(w.get_cloud_cover_fraction()));
    EXPECT_TRUE(std::isfinite(w.get_cloud_emissivity()));
    EXPECT_TRUE(std::isfinite(w.get_curr_effective_precipitation()));
    EXPECT_TRUE(std::isfinite(w.longwave_net_radiation_for_soil_temp()));
  }
  // 1 mm falls on each of the 41 days and it is far too cold to melt, so about 0.041 m can gather;
  // the bound leaves room for losses.
  EXPECT_GT(w.get_snow_pack()->ice_water_m, 0.03);
}

TEST(StormEventSearch, SpansTheTargetsDay)
{
  // The search starts from one in the afternoon but has to cover the whole day, from its midnight
  // to the next. The last day of the year is used so that the upper end must roll over to 1996001
  // rather than to a day 366 of 1995.
  const Storm_event_search search(QWD_date_time(1995365, 13 * 3600));
  EXPECT_EQ(search.query_mode, QWD_time_query::between);
  EXPECT_EQ(search.search_mode, QWD_time_search::earliest);
  EXPECT_EQ(search.low_date_time.date_num, 1995365);
  EXPECT_EQ(search.low_date_time.seconds, 0u);
  EXPECT_EQ(search.high_date_time.date_num, 1996001);
  EXPECT_EQ(search.high_date_time.seconds, 0u);
}

}  // namespace
