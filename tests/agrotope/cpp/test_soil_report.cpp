#include "agrotope/cpp/soil_report.h"

#include <gtest/gtest.h>

#include <string>

#include "agrotope/cpp/location_report.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"
#include "wren/tqlabmod/weather/model_weather.h"
#include "wren/translator.h"

namespace {

const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/";

size_t count(const std::string& text, const std::string& what)
{
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Reports are written in a scratch working folder, with the suite's phrase table loaded.
class Reports : public ::testing::Test {
 protected:
  Temp_tree tree;
  WREN_translator_class* previous = common_translator;
  WREN_translator_class phrases{"en", "PARAMS", AGRO_SUITE_DIR "/agrotope/lexicon_ag.lng", 903};
  void SetUp() override
  {
    ASSERT_TRUE(phrases.good());
    common_translator = &phrases;
    tree.enter(".");
  }
  void TearDown() override { common_translator = previous; }
};

TEST_F(Reports, SoilReportOfAHandMadeFile)
{
  tree.write("clay_loam.sil", Temp_tree::read_file(data + "soil/clay_loam.sil"));
  Valid_soil_parameters soil;
  ASSERT_TRUE(WREN::VV_file("clay_loam.sil").get(soil));
  // Layers 1 and 2 leave b and the air entry potential to be derived (0): below and above
  // their warning ranges.
  EXPECT_EQ(soil.validate(SIL_filename("clay_loam.sil")), warning_low_status);
  EXPECT_EQ(soil.status, unavailable_status);
  EXPECT_EQ(tree.read("clay_loam.htm"), Temp_tree::read_file(data + "soil/clay_loam_expected.htm"));
}

TEST_F(Reports, SoilReportRowsFollowTheLayersAndCurveNumbers)
{
  Valid_soil_parameters soil;
  ASSERT_TRUE(WREN::VV_file("new.sil").set(soil));
  // The default air entry potential (-0.4) lies above its warning range.
  EXPECT_EQ(soil.validate(SIL_filename("new.sil")), warning_high_status);
  std::string report = tree.read("new.htm");
  EXPECT_EQ(count(report, "<TR><TD>"), 3u * 13 + 4);
  EXPECT_EQ(count(report, "Computed base on current conditions\r\n"), 2u);
  EXPECT_EQ(count(report, "Fixed to the specified value"), 0u);

  soil.override_curve_number_16 = 75;
  soil.user_fallow_curve_number_16 = 120;
  soil.number_layers = 13;  // set in memory: only 12 layers have values to check
  EXPECT_EQ(soil.validate(SIL_filename("new.sil")), error_high_status);
  report = tree.read("new.htm");
  EXPECT_EQ(count(report, "<TR><TD>"), 12u * 13 + 6);
  EXPECT_NE(report.find("<P>Curve number will be Fixed to the specified value\r\n"
                        "<P>Curve number during fallow will be Fixed to the specified value\r\n"),
            std::string::npos);
  // The curve number rows come before steepness.
  EXPECT_LT(report.find("Curve number during fallow<BR>"), report.find("Slope steepness<BR>"));

  Valid_soil_parameters missing;
  EXPECT_EQ(missing.validate(SIL_filename("gone.sil")), missing_status);
  EXPECT_EQ(missing.status, missing_status);
  EXPECT_NE(tree.read("gone.htm").find("Missing"), std::string::npos);
}

TEST_F(Reports, LocationReportOfAHandMadeFile)
{
  tree.write("hills.loc", Temp_tree::read_file(data + "location_report/hills.loc"));
  Valid_location_parameters location;
  EXPECT_EQ(std::string(location.weather_filename), "noname.qwd");
  EXPECT_EQ(std::string(location.v_weather_file_htm), "noname.htm");
  ASSERT_TRUE(WREN::VV_file("hills.loc").get(location));
  // Latitude 95.5 and a November value of 1.2 lie outside their error ranges.
  EXPECT_EQ(location.validate(LOC_filename("hills.loc"), true), error_high_status);
  EXPECT_EQ(tree.read("hills.htm"), Temp_tree::read_file(data + "location_report/hills_expected.htm"));

  // The note only when erosion needs the rainfall.
  EXPECT_EQ(location.validate(LOC_filename("hills.loc"), false), error_high_status);
  EXPECT_EQ(tree.read("hills.htm").find("Mean peak rainfall"), std::string::npos);
}

// The location editor's check of the weather file and the model that reads the weather
// find the same file: beside the location file first, then from the model's working folder
// (a copy of a project run in another folder keeps naming the original's location). Found
// in neither, the model's message names both places it looked.
TEST_F(Reports, TheLocationsWeatherCheckFindsWhatTheModelReads)
{
  std::string year;
  for (int day = 1; day <= 365; ++day) year += std::to_string(day) + " 1.5 20 5\r\n";
  tree.write("original/site1995.DAT", year);
  tree.write("copy/site1995.DAT", year);
  tree.enter("copy/sim_run");  // where the copy's cell models run
  struct Case {
    const char* weather_filename;
    bool found;
  } cases[] = {
      {"site1995.DAT", true},      // beside the location file
      {"..\\SITE1995.dat", true},  // only from the working folder, letter case ignored
      {"gone1995.DAT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weather_filename);
    tree.write("original/site.loc",
               std::string("[location]\r\nlatitude=45\r\nweather_filename=") + c.weather_filename + "\r\n");
    const LOC_filename location(tree.path("original/site.loc"));
    Valid_location_parameters checked;
    ASSERT_TRUE(WREN::VV_file(location.get()).get(checked));
    EXPECT_EQ(checked.check_weather_file(location.get_path(true)), c.found ? good_status : missing_status);

    Agrotope_weather_class weather(location, true, NO_SNOW_PACK, 0, 0, false, false);
    WREN::Date day;
    day.set(static_cast<int16_t>(1995), static_cast<uint16_t>(100));
    EXPECT_EQ(weather.start(day), c.found);
    if (c.found) {
      EXPECT_TRUE(weather.get_problems().empty()) << testing::PrintToString(weather.get_problems());
      EXPECT_NEAR(weather.get_curr_precipitation(), 0.0015, 1e-9);
    } else {
      ASSERT_FALSE(weather.get_problems().empty());
      const std::string message = weather.get_problems()[0];
      EXPECT_NE(message.find("No daily weather for 1995"), std::string::npos) << message;
      for (const char* place : {"original/gone1995.DAT", "original/gone1995.gen", "copy/sim_run/gone1995.DAT",
                                "copy/sim_run/gone1995.gen"})
        EXPECT_NE(message.find(tree.path(place)), std::string::npos) << message;
    }
  }
}

TEST_F(Reports, LocationNoteOnlyForMonthsThatAreExactlyZero)
{
  Valid_location_parameters location;
  EXPECT_EQ(location.validate(LOC_filename("new.loc"), true), missing_status);
  const std::string note = "Warning:Erosion requires, Mean peak rainfall must be greater than 0\r\n";
  EXPECT_EQ(count(tree.read("new.htm"), note), 1u);
  EXPECT_EQ(count(tree.read("new.htm"), "<TR><TD>"), 15u);

  for (int month = 1; month <= 12; ++month) location.mean_peak_rainfall[month] = 0.3f;
  location.mean_peak_rainfall[2] = 1e-7f;
  location.validate(LOC_filename("new.loc"), true);
  EXPECT_EQ(count(tree.read("new.htm"), note), 0u);
}

}  // namespace
