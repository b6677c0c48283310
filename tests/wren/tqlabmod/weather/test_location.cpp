/*
 * Checks how weather file names are split and rebuilt, and how a location record is filled, saved
 * and turned into a list of yearly file names. The name tests work on strings alone. The station
 * test reads the fixture into a record, saves that record over a temporary copy and reads the copy
 * back into a fresh record, so the shared fixture is never written. Saving over a copy of the same
 * file matters, because entries the record does not bind have to survive the save.
 */
#include "wren/tqlabmod/weather/location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/durability_trace.h"
#include "tests/support/temp_tree.h"
#include "wren/datetime/date.h"
#include "wren/format/vv_file.h"

namespace {

TEST(WeatherFileName, YearAndPrefix)
{
  // The year takes the four places before the extension, or is added after the prefix where there
  // are none: AB.DAT becomes AB1990.DAT. It is padded with zeros and cut to its first four digits,
  // so 7 gives 0007 and 12345 gives 1234. Folder and extension stay as they were.
  const struct {
    const char* name;
    int year;
    const char* expected;
  } set_year_cases[] = {
      {"OAKR2001.DAT", 1990, "OAKR1990.DAT"},
      {"AB.DAT", 1990, "AB1990.DAT"},
      {"OAKR2001.DAT", 7, "OAKR0007.DAT"},
      {"OAKR2001.DAT", 12345, "OAKR1234.DAT"},
      {"/wx/OAKR2001.GEN", 1990, "/wx/OAKR1990.GEN"},
  };
  for (const auto& c : set_year_cases) {
    SCOPED_TRACE(c.name);
    GEN_DAT_QWD_filename name{std::string(c.name)};
    name.set_year(c.year);
    EXPECT_EQ(std::string(name), c.expected);
  }

  // Prefix and year are replaced together, while the folder and the extension come from the old
  // name. An empty prefix does not leave a bare year: 1999 stands in for it, so 2001 gives
  // 19992001.GEN.
  const struct {
    const char* prefix;
    int year;
    const char* expected;
  } prefix_cases[] = {
      {"A", 2001, "/wx/A2001.GEN"}, {"OAKR", 1990, "/wx/OAKR1990.GEN"}, {"", 2001, "/wx/19992001.GEN"}};
  for (const auto& c : prefix_cases) {
    SCOPED_TRACE(c.prefix);
    GEN_DAT_QWD_filename name{std::string("/wx/X1950.GEN")};
    name.set_prefix_year(c.prefix, c.year);
    EXPECT_EQ(std::string(name), c.expected);
  }

  // A name without year digits reads as year 0 and its whole stem is the prefix, as with AB.DAT.
  // The folder is never part of the prefix.
  const struct {
    const char* name;
    int year;
    const char* prefix;
  } read_cases[] = {{"A2001.GEN", 2001, "A"},
                    {"OAKR1990.DAT", 1990, "OAKR"},
                    {"AB1990.DAT", 1990, "AB"},
                    {"AB.DAT", 0, "AB"},
                    {"/data/wx/AMES0007.QWD", 7, "AMES"}};
  for (const auto& c : read_cases) {
    SCOPED_TRACE(c.name);
    GEN_DAT_QWD_filename name{std::string(c.name)};
    EXPECT_EQ(name.get_year(), c.year);
    EXPECT_EQ(name.get_prefix(), c.prefix);
  }

  GEN_DAT_QWD_filename typed;
  // The pattern text does not depend on the name held, so an empty object serves. Each label and
  // each pattern ends in a bar, the last one included.
  EXPECT_EQ(typed.get_file_type_pattern_for_Windows(),
            "Real daily weather data(*.DAT)|*.DAT|Generated daily weather data(*.GEN)|*.GEN|"
            "Quorlan database(*.QWD)|*.QWD|");
}

const std::string station_fixture = std::string(AGRO_TEST_DATA) + "/agrotope/station.loc";

TEST(Location, DefaultsOfANewRecord)
{
  Location_parameters_V3 location(GEN_DAT_QWD_filename(std::string("OAKR1990.DAT")));
  EXPECT_EQ(location.description, "-");
  EXPECT_EQ(location.prefix, "-");
  EXPECT_EQ(std::string(location.weather_filename), "OAKR1990.DAT");
  // The preferred extension is taken from the name given to the constructor, without its dot.
  EXPECT_EQ(location.weather_filename.get_preferred_extension(), "DAT");
  EXPECT_FLOAT_EQ(location.aridity_factor_for_agrotope, 0.03f);
  EXPECT_FLOAT_EQ(location.aridity_factor_32[1], 0.03f);
  EXPECT_FLOAT_EQ(location.VPD_slope_32[0], 1.0f);
  EXPECT_FLOAT_EQ(location.PT_constant_32, 1.26f);
  EXPECT_FLOAT_EQ(location.screening_height_32, 2.0f);
  EXPECT_EQ(location.xET_model, 2);
  EXPECT_EQ(location.wind_speed_classification, 2);
  EXPECT_FLOAT_EQ(location.rain_to_snow_temperature, -1.5f);
  EXPECT_FLOAT_EQ(location.clear_sky_transmission_coef_32, 0.75f);
  EXPECT_EQ(location.v_elevation.key, "elevation");
  EXPECT_FLOAT_EQ(static_cast<float>(location.v_elevation.max_error), 9999.9f);
  // The monthly entries are indexed by month number, 1 to 12, and the key in the file is that same
  // number as text.
  EXPECT_EQ(location.v_mean_peak_rainfall[12]->key, "12");
  EXPECT_STREQ(location.v_mean_peak_rainfall[1]->description1, WREN::date_month_abbrev(1));
  EXPECT_STREQ(location.v_mean_peak_rainfall[1]->units, "0-1");
}

TEST(Location, MeanPeakRainfallNeedsAllTwelveMonths)
{
  Location_parameters_V3 location;
  EXPECT_FALSE(location.has_mean_peak_rainfall());
  for (int month = 1; month <= 12; ++month) location.mean_peak_rainfall[month] = 0.3f;
  EXPECT_TRUE(location.has_mean_peak_rainfall());
  // One month near zero is enough to fail the whole set. The check looks at size and not at sign:
  // 0.0000001 counts as unset, while -0.3 counts as set.
  location.mean_peak_rainfall[7] = 0.0000001f;
  EXPECT_FALSE(location.has_mean_peak_rainfall());
  location.mean_peak_rainfall[7] = -0.3f;
  EXPECT_TRUE(location.has_mean_peak_rainfall());
}

// A location file as the station importer writes it: the record's keys, keys it does not
// bind, a wind height of 0.05 and an empty code.
TEST(Location, StationFileRoundTripsWithRepairsAndUnknownEntries)
{
  Location_parameters_V3 location;
  WREN::VV_file fixture(station_fixture);
  ASSERT_TRUE(fixture.get(location));
  EXPECT_FLOAT_EQ(location.latitude_dec_deg_32, 42.02f);
  EXPECT_FLOAT_EQ(location.longitude_dec_deg_32, -93.77f);
  // The file holds 0.05, which reading replaces by 2.0; the save below then writes the repaired
  // value.
  EXPECT_FLOAT_EQ(location.screening_height_32, 2.0f);
  EXPECT_EQ(location.wind_speed_classification, 3);  // "medium_high", by label
  EXPECT_EQ(location.xET_model, 1);
  EXPECT_FLOAT_EQ(location.ET_slope, 1.1f);
  EXPECT_FLOAT_EQ(location.VPD_slope_32[1], 0.8f);
  // The file sets only one of the two slopes, so this one keeps the default of a new record.
  EXPECT_FLOAT_EQ(location.VPD_slope_32[0], 1.0f);
  EXPECT_TRUE(location.has_mean_peak_rainfall());
  EXPECT_EQ(location.weather_filename.get_prefix(), "AMES");

  Temp_tree tree;
  const std::string copy = tree.path("133509.loc");
  tree.write("133509.loc", Temp_tree::read_file(station_fixture));
  WREN::VV_file file(copy);
  {
    // The trace has to exist before the save to record its steps. Their order is the point: if the
    // rename came before the flush, a power cut could leave the file's name on text that never
    // reached the disk.
    Durability_trace trace;
    ASSERT_TRUE(file.set(location));
    EXPECT_EQ(trace.story(copy), "flush temporary, rename temporary over file, flush folder")
        << "the new text is on disk before it replaces the old";
  }
  const std::string text = Temp_tree::read_file(copy);
  // The leading line breaks tie a key to the start of its line, and the longer pieces also fix the
  // order of keys within a section. Station, county, database and the station notes are entries
  // the record does not bind, yet they are written back.
  for (const char* line :
       {"[location]\r\nET_model=PRIESTLEY-TAYLOR\r\ndescription=-\r\nweather_directory=.\r\n"
        "weather_filename=AMES1990.DAT\r\ncode=NONE\r\n",
        "\r\nwind_measurement_height=2.0", "\r\nwind_speed_classification=medium_high\r\n",
        "\r\nstation=133509\r\n", "\r\ncounty=Story\r\n", "\r\ndatabase=133509.QWD\r\n",
        "[ET]\r\nhargreaves_slope=1.10000\r\nhargreaves_intercept=0.00000\r\n",
        "[aridity_factor]\r\nnon_summer=0.03000\r\nsummer=0.03000\r\n",
        "[mean_peak_rainfall]\r\n1=0.30000\r\n", "[station_notes]\r\nsource=NCDC\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;

  Location_parameters_V3 again;
  ASSERT_TRUE(file.get(again));
  // The empty code was saved as NONE and is read back as that text, not as the "-" of a new
  // record.
  EXPECT_EQ(again.prefix, "NONE");
  EXPECT_EQ(std::string(again.weather_directory), ".");
  EXPECT_FLOAT_EQ(again.latitude_dec_deg_32, 42.02f);
  EXPECT_FLOAT_EQ(again.screening_height_32, 2.0f);
  EXPECT_EQ(again.wind_speed_classification, 3);
  EXPECT_FLOAT_EQ(again.mean_peak_rainfall[12], 0.3f);
}

TEST(Location, WeatherFileNamesForARangeOfYears)
{
  Location_parameters_V3 location(GEN_DAT_QWD_filename(std::string("AMES1990.DAT")));
  // The folder is given without a closing slash; one is put in when the names are joined.
  location.weather_directory.set(std::string("/data/wx"));
  std::vector<std::string> names;
  for (const GEN_DAT_QWD_filename& name : location.weather_filenames(1999, 2001)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"/data/wx/AMES1999.DAT", "/data/wx/AMES2000.DAT",
                                             "/data/wx/AMES2001.DAT"}));

  // A weather file name with its own folder keeps it.
  location.weather_filename.set(std::string("/elsewhere/OAKR1990.GEN"));
  const auto own_folder = location.weather_filenames(2005, 2005);
  ASSERT_EQ(own_folder.size(), 1u);
  EXPECT_EQ(std::string(own_folder[0]), "/elsewhere/OAKR2005.GEN");
  // A range that ends before it begins gives no names and is no error.
  EXPECT_TRUE(location.weather_filenames(2001, 2000).empty());
  // The range is held to the years four digits can show, 0 to 9999, which makes 10000 names.
  // Without that bound this call would try to build four billion.
  const auto widest = location.weather_filenames(-2000000000, 2000000000);
  ASSERT_EQ(widest.size(), 10000u);
  EXPECT_EQ(std::string(widest.back()), "/elsewhere/OAKR9999.GEN");
}

}  // namespace
