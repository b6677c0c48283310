// Daily weather text files: layouts found from the lines, a year read (golden) and written
// back, English units, the leap day of measured and generated files, damaged files, and
// the quality rules of a column.
#include "wren/tqlabmod/weather/weather_text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_tree.h"

namespace {

const std::string fixtures = std::string(AGRO_TEST_DATA) + "/weather";

// A year file of `days` lines "day" + `values` (the same values every day).
std::string year_text(int days, const std::string& values)
{
  std::string text;
  // Days run from 1 without gaps: year_text(2, "0 20 10") gives "1 0 20 10" and "2 0 20 10", each
  // with a line end.
  for (int day = 1; day <= days; ++day) text += std::to_string(day) + " " + values + "\n";
  return text;
}

// Writes the text over the same file each time and returns the layout found from it. The layout
// handed to the constructor does not sway the answer: texts that decide nothing still give
// UNKNOWN_format.
weather_text_file::formats identify(const Temp_tree& tree, const std::string& text)
{
  tree.write("X1995.DAT", text);
  weather_text_file file(GEN_DAT_QWD_filename(tree.path("X1995.DAT")), false,
                         weather_text_file::day_precip_temp);
  return file.identify_file_format();
}

TEST(WeatherTextFile, LayoutIsFoundFromTheFirstLineThatDecides)
{
  Temp_tree tree;
  // The count of numbers on a line settles most layouts. With seven or eight numbers, the size of
  // the sixth tells dew point from humidity: 8 is taken as a dew point and 80 as a humidity. Lines
  // that are empty, too short or not numeric decide nothing.
  const struct {
    const char* text;
    weather_text_file::formats layout;
  } cases[] = {
      {"1 0 5 -5\n", weather_text_file::day_precip_temp},
      {"1 0 5 -5 12.5\n", weather_text_file::day_precip_temp_rad},
      {"1 0 5 -5 12.5 0.8\n", weather_text_file::day_precip_temp_rad_VPD},
      {"1 0 5 -5 12.5 8 2\n", weather_text_file::day_precip_temp_rad_dewpoint},
      {"1 0 5 -5 12.5 80 40\n", weather_text_file::day_precip_temp_rad_humid},
      {"1 0 5 -5 12.5 8 2 3.5\n", weather_text_file::day_precip_temp_rad_dewpoint_wind},
      {"1 0 5 -5 12.5 80 40 3.5\r\n", weather_text_file::day_precip_temp_rad_humid_wind},
      // A sixth number of 0 decides nothing until a line with one does ...
      {"1 0 5 -5 12.5 0 0 3.5\n2 0 5 -5 12.5 9 2 3.5\n",
       weather_text_file::day_precip_temp_rad_dewpoint_wind},
      // ... or the line of day 365.
      {"364 0 5 -5 12.5 0 0 3.5\n365 0 5 -5 12.5 0 0 3.5\n",
       weather_text_file::day_precip_temp_rad_humid_wind},
      {"364 0 5 -5 12.5 0 0\n365 0 5 -5 12.5 0 0\n", weather_text_file::day_precip_temp_rad_humid},
      {"1 0 5 -5 12.5 0 0 3.5\n", weather_text_file::UNKNOWN_format},
      {"\n1 0 5\nday precip\n", weather_text_file::UNKNOWN_format},
      {"", weather_text_file::UNKNOWN_format},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(identify(tree, c.text), c.layout);
  }
}

TEST(WeatherTextFile, AYearOfLayout1IsReadAndWrittenBackUnchanged)
{
  Temp_tree tree;
  // Kept in memory for the comparison at the end, because writing the year back replaces the copy
  // in the temporary folder.
  const std::string original = Temp_tree::read_file(fixtures + "/OAKR1995.DAT");
  tree.write("OAKR1995.DAT", original);
  // UNKNOWN_format leaves the layout to be found from the lines; false opens the file for reading.
  weather_text_file year(GEN_DAT_QWD_filename(tree.path("OAKR1995.DAT")), false,
                         weather_text_file::UNKNOWN_format);
  EXPECT_TRUE(year.file_found());
  EXPECT_EQ(year.get_problem(), "");
  EXPECT_EQ(year.file_format, weather_text_file::day_precip_temp);
  EXPECT_EQ(year.year, 1995);
  EXPECT_NEAR(year.avg_annual_temperature, 6.5, 1e-6);

  // Includes the first and last day and a wet one: the 14.3 mm of day 11 must come back as 0.0143
  // m.
  const struct {
    uint16_t day;
    double precipitation_m, max_temperature, min_temperature;
  } days[] = {{1, 0.0, -1.60, -11.60},
              {11, 0.0143, -1.97, -11.97},
              {200, 0.0, 25.99, 16.99},
              {365, 0.0, -1.54, -10.54}};
  for (const auto& d : days) {
    SCOPED_TRACE(d.day);
    // Starts at a value that no check below expects, so a getter that failed to set the quality
    // would be noticed.
    uint8_t quality = 99;
    EXPECT_NEAR(year.get_precipitation_m(d.day, quality), d.precipitation_m, 1e-9);
    EXPECT_EQ(quality, weather_quality::read_from_source);
    EXPECT_NEAR(year.get_max_temperature(d.day, quality), d.max_temperature, 1e-5);
    EXPECT_EQ(quality, weather_quality::read_from_source);
    EXPECT_NEAR(year.get_min_temperature(d.day, quality), d.min_temperature, 1e-5);
    // Layout 1 has no solar radiation: the column is empty.
    year.get_solar_radiation(d.day, quality);
    EXPECT_TRUE(quality & weather_quality::missing);
  }
  // Not a leap year: day 366 holds nothing.
  uint8_t quality = 0;
  year.get_max_temperature(366, quality);
  EXPECT_EQ(quality, weather_quality::not_loaded);

  // Written in the layout it was read in, so the whole file must come out byte for byte the same,
  // including the conversion from metres back to millimetres.
  ASSERT_TRUE(year.write_ASCII(weather_text_file::day_precip_temp));
  EXPECT_EQ(tree.read("OAKR1995.DAT"), original);
}

TEST(WeatherTextFile, MetricValuesAreConvertedAndWrittenBackInEveryLayout)
{
  Temp_tree tree;
  // After the day come precipitation in mm, maximum, minimum, solar radiation, the two dew points
  // and wind in metres per second.
  tree.write("M2001.DAT", year_text(365, "12.5 20 10 15.25 8 2 3.5"));
  weather_text_file year(GEN_DAT_QWD_filename(tree.path("M2001.DAT")), false,
                         weather_text_file::UNKNOWN_format);
  ASSERT_EQ(year.file_format, weather_text_file::day_precip_temp_rad_dewpoint_wind);
  uint8_t quality = 0;
  EXPECT_NEAR(year.get_precipitation_m(40, quality), 0.0125, 1e-9);
  // Wind is kept in metres a day: 3.5 m/s becomes 302400.
  EXPECT_NEAR(year.get_wind_speed_md(40, quality), 3.5 * 86400, 1e-2);
  EXPECT_NEAR(year.get_max_dew_point_temperature(40, quality), 8, 1e-6);
  EXPECT_NEAR(year.get_solar_radiation(40, quality), 15.25, 1e-5);

  // Each layout writes the columns of the one before it and adds its own. Precipitation and the
  // temperatures take 7 characters, later columns 8, all with two decimals. Values go out in the
  // file's units, so 0.0125 m is 12.50 again and 302400 m a day is 3.50.
  const struct {
    weather_text_file::formats layout;
    const char* line;
  } lines[] = {
      {weather_text_file::day_precip_temp, "40  12.50  20.00  10.00"},
      {weather_text_file::day_precip_temp_rad, "40  12.50  20.00  10.00   15.25"},
      {weather_text_file::day_precip_temp_rad_dewpoint, "40  12.50  20.00  10.00   15.25    8.00    2.00"},
      {weather_text_file::day_precip_temp_rad_dewpoint_wind,
       "40  12.50  20.00  10.00   15.25    8.00    2.00    3.50"},
  };
  for (const auto& l : lines) EXPECT_EQ(year.write_ASCII_line(40, l.layout), l.line);

  // Layouts 3, 4 and 7 read back what they write.
  for (auto layout :
       {weather_text_file::day_precip_temp_rad_dewpoint, weather_text_file::day_precip_temp_rad_humid,
        weather_text_file::day_precip_temp_rad_VPD}) {
    SCOPED_TRACE(layout);
    // True opens the year for writing. The same file name serves all three layouts, each save
    // replacing the one before.
    weather_text_file out(GEN_DAT_QWD_filename(tree.path("W2001.DAT")), true, layout);
    for (uint16_t day = 1; day <= 365; ++day) {
      uint8_t q = 0;
      // Every column is filled whatever the layout is; the layout alone selects what reaches the
      // file. This keeps one loop for all three.
      out.set_precip_m(day, 0.002, q);
      out.set_max_temp(day, 20, q);
      out.set_min_temp(day, 10, q);
      out.set_solar_rad(day, 15, q);
      out.set_max_dew_point(day, 8, q);
      out.set_min_dew_point(day, 2, q);
      out.set_max_rel_humid(day, 90, q);
      out.set_min_rel_humid(day, 40, q);
      out.set_VPD_kPa(day, 0.75, q);
    }
    // Has to happen before the file is opened again below, since the stores only change the year
    // in memory.
    ASSERT_TRUE(out.save());
    weather_text_file in(GEN_DAT_QWD_filename(tree.path("W2001.DAT")), false,
                         weather_text_file::UNKNOWN_format);
    EXPECT_EQ(in.get_problem(), "");
    // The layout is not passed on but found again from the lines, so the values chosen above must
    // be ones that identify it: a dew point of 8, a humidity of 90 or a deficit of 0.75.
    EXPECT_EQ(in.file_format, layout);
    // The last day is checked, which shows that the file was read to its end.
    EXPECT_NEAR(in.get_precipitation_m(365, quality), 0.002, 1e-9);
    EXPECT_NEAR(in.get_solar_radiation(365, quality), 15, 1e-6);
    EXPECT_EQ(quality, weather_quality::read_from_source);
    // Only the column that sets this layout apart is compared; the others were not written to this
    // file.
    if (layout == weather_text_file::day_precip_temp_rad_dewpoint)
      EXPECT_NEAR(in.get_min_dew_point_temperature(365, quality), 2, 1e-6);
    else if (layout == weather_text_file::day_precip_temp_rad_humid)
      EXPECT_NEAR(in.get_min_relative_humidity(365, quality), 40, 1e-6);
    else
      EXPECT_NEAR(in.get_avg_vapor_pressure_deficit_kPa(365, quality), 0.75, 1e-6);
  }
}

TEST(WeatherTextFile, EnglishUnitsAreConverted)
{
  Temp_tree tree;
  // One day of 95 degrees Fahrenheit makes the whole file English.
  std::string text =
      "1 1 95 50 500\n" + year_text(365, "0 50 32 300").substr(std::string("1 0 50 32 300\n").size());
  // The substr above drops the ordinary first line, so the hot day takes its place and the year
  // still has 365 lines in order.
  tree.write("E1995.DAT", text);
  weather_text_file year(GEN_DAT_QWD_filename(tree.path("E1995.DAT")), false,
                         weather_text_file::UNKNOWN_format);
  uint8_t quality = 99;
  // (95 - 32) / 1.8 is 35 and (50 - 32) / 1.8 is 10. Precipitation of 1 is an inch, 0.0254 m, and
  // radiation of 500 becomes 20.938.
  EXPECT_NEAR(year.get_max_temperature(1, quality), 35.0, 1e-5);
  EXPECT_NEAR(year.get_min_temperature(1, quality), 10.0, 1e-5);
  EXPECT_NEAR(year.get_precipitation_m(1, quality), 0.0254, 1e-9);
  EXPECT_NEAR(year.get_solar_radiation(1, quality), 20.938, 1e-5);
  EXPECT_EQ(quality, weather_quality::read_from_source);
  // Day 2 holds 50 and 32, which would pass as Celsius, yet it is converted to 10 and 0 because
  // the units are decided for the whole file.
  EXPECT_NEAR(year.get_max_temperature(2, quality), 10.0, 1e-5);
  EXPECT_NEAR(year.get_min_temperature(2, quality), 0.0, 1e-5);

  // The same file without the hot day stays metric.
  tree.write("E1995.DAT", year_text(365, "1 50 32 30"));
  weather_text_file metric(GEN_DAT_QWD_filename(tree.path("E1995.DAT")), false,
                           weather_text_file::UNKNOWN_format);
  // The same 50 now stays 50, and a precipitation of 1 is a millimetre, 0.001 m.
  EXPECT_NEAR(metric.get_max_temperature(1, quality), 50.0, 1e-5);
  EXPECT_NEAR(metric.get_precipitation_m(1, quality), 0.001, 1e-9);
}

TEST(WeatherTextFile, TheLeapDayIsCopiedAndConvertedInMeasuredAndGeneratedFiles)
{
  Temp_tree tree;
  for (const char* name : {"L1996.DAT", "L1996.gen"}) {
    SCOPED_TRACE(name);
    const bool generated = std::string(name).find("gen") != std::string::npos;
    // 1996 has 366 days but the file only 365 lines. That is accepted without a problem, and day
    // 366 is filled from day 365.
    tree.write(name, year_text(365, "12.5 20 10 15 8 2 3.5"));
    weather_text_file year(GEN_DAT_QWD_filename(tree.path(name)), false, weather_text_file::UNKNOWN_format);
    EXPECT_EQ(year.get_problem(), "");
    // The file's extension decides which quality its values carry.
    const uint8_t file_quality = generated ? weather_quality::generated : weather_quality::read_from_source;
    EXPECT_EQ(year.file_quality, file_quality);
    uint8_t quality = 0;
    // Converted values take the file's quality; the others keep that of the copy.
    EXPECT_NEAR(year.get_precipitation_m(366, quality), 0.0125, 1e-9);
    EXPECT_EQ(quality, file_quality);
    EXPECT_NEAR(year.get_wind_speed_md(366, quality), 3.5 * 86400, 1e-2);
    EXPECT_EQ(quality, file_quality);
    EXPECT_NEAR(year.get_max_temperature(366, quality), 20, 1e-6);
    // A temperature needs no conversion, so it still shows that day 366 was computed and not read.
    EXPECT_EQ(quality, weather_quality::computed);
    // Day 365, the source of the copy, must come out converted once and with its own quality
    // unchanged.
    EXPECT_NEAR(year.get_precipitation_m(365, quality), 0.0125, 1e-9);
    EXPECT_EQ(quality, file_quality);
  }
}

TEST(WeatherTextFile, ADamagedFileIsAFailureNamingTheFileAndDay)
{
  Temp_tree tree;
  // In "Day:x<>y", x is the day number read and y the one expected; x is empty when the file ended
  // first. "Day:2<>2" means that the day was right but a value after it could not be read. In the
  // undecided case layout 1 takes 1, 0, 20 and 10, so the left-over 12 is read as the next day
  // number, giving "Day:12<>2".
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"300 lines", year_text(300, "0 20 10"), "Appears to be corrupt Day:<>301"},
      {"empty", "", "Appears to be corrupt Day:<>1"},
      {"day out of order", "1 0 20 10\n3 0 20 10\n", "Appears to be corrupt Day:3<>2"},
      {"text for a value", "1 0 20 10\n2 0 x 10\n", "Appears to be corrupt Day:2<>2"},
      // Undecided lines are read as layout 1.
      {"undecided layout", "1 0 20 10 12 0 0\n2 0 20 10 12 0 0\n", "Appears to be corrupt Day:12<>2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree.write("D1995.DAT", c.text);
    weather_text_file year(GEN_DAT_QWD_filename(tree.path("D1995.DAT")), false,
                           weather_text_file::UNKNOWN_format);
    EXPECT_TRUE(year.file_found());
    EXPECT_NE(year.get_problem().find(tree.path("D1995.DAT") + " " + c.message), std::string::npos)
        << year.get_problem();
    // Nothing half-read is handed out.
    uint8_t quality = 0;
    // Day 1 is sound in most of these files, and it is still withheld: one bad line empties the
    // whole year.
    year.get_max_temperature(1, quality);
    EXPECT_EQ(quality, weather_quality::not_loaded);
  }

  // A missing file is no failure: the year is empty.
  weather_text_file missing(GEN_DAT_QWD_filename(tree.path("N1995.DAT")), false,
                            weather_text_file::UNKNOWN_format);
  // file_found is what separates this case from an empty file, which counts as found and damaged.
  EXPECT_FALSE(missing.file_found());
  EXPECT_EQ(missing.get_problem(), "");
}

TEST(WeatherTextFile, AFileThatCannotBeWrittenIsReported)
{
  Temp_tree tree;
  // The folders do not exist, so the name can be held but the file can't be created.
  weather_text_file year(GEN_DAT_QWD_filename(tree.path("no/such/folder/W1995.DAT")), true,
                         weather_text_file::day_precip_temp);
  uint8_t quality = 0;
  year.set_max_temp(1, 20, quality);
  // Failure shows twice: in the result of save and in the problem text, which names the file.
  EXPECT_FALSE(year.save());
  EXPECT_NE(year.get_problem().find("W1995.DAT cannot be written"), std::string::npos);
  year.modified = false;  // nothing more to try at the end
}

TEST(WeatherTextFile, QualityRulesOfAColumn)
{
  // The accepted range is 1 to 100, which makes 150, and also the 0 of a day never stored, out of
  // range.
  weather_column_data column(1, 100, 0.0001);
  bool modified = false;
  uint8_t quality = 3;
  // An unknown-units store replaces only a worse value; a tie keeps the stored one.
  EXPECT_EQ(column.set_unknown_units(5, 50, quality, modified), 50);
  EXPECT_TRUE(modified);
  quality = 3;
  // The refused 60 leaves 50 in place, and the quality comes back as that of the stored value.
  EXPECT_EQ(column.set_unknown_units(5, 60, quality, modified), 50);
  EXPECT_EQ(quality, 3);
  // A known-units store replaces an equal or worse value ...
  EXPECT_EQ(column.set_known_units(5, 70, quality, modified), 70);
  // ... asks an out-of-range value as 129, so a better one held stays.
  quality = 1;
  // 150 is above 100, so its quality of 1 does not count. Day 5 holds 70 with quality 3, which is
  // better than 129, and both the value and the quality of the holder come back.
  EXPECT_EQ(column.set_known_units(5, 150, quality, modified), 70);
  EXPECT_EQ(quality, 3);
  quality = 1;
  // Day 6 holds nothing better, so here the same 150 is stored, marked as out of range.
  EXPECT_EQ(column.set_known_units(6, 150, quality, modified), 150);
  EXPECT_EQ(quality, weather_quality::out_of_range);
  // Reading an out-of-range value marks it; days outside the year hold nothing.
  EXPECT_EQ(column.get(7, quality), 0);
  // Day 7 was never stored and reads as 0, below the lower limit of 1. It is therefore out of
  // range, while day 0, which does not exist, is missing.
  EXPECT_EQ(quality, weather_quality::out_of_range);
  EXPECT_EQ(column.get(0, quality), 0);
  EXPECT_EQ(quality, weather_quality::missing);
  EXPECT_EQ(column.get(400, quality), 0);

  // A dew point of 0 is reported as not available.
  weather_text_file year(weather_text_file::day_precip_temp_rad_dewpoint);
  quality = 0;
  year.set_max_dew_point(10, 0.0, quality);
  EXPECT_EQ(quality, weather_quality::not_available);
  quality = 0;
  // The minimum dew point has its own column: storing -3 for the same day leaves the maximum not
  // available.
  year.set_min_dew_point(10, -3.0, quality);
  year.get_max_dew_point_temperature(10, quality);
  EXPECT_EQ(quality, weather_quality::not_available);
  year.get_min_dew_point_temperature(10, quality);
  EXPECT_EQ(quality, 0);
  // Cleared so that the stores above do not lead to an attempt to write when the year goes away.
  year.modified = false;
}

}  // namespace
