// What a user finds in the database after an import, worked out by hand from the input lines:
// a value of every units and scale of the Canadian element table, the daily mean of hours of
// which some are missing, and the station importer's count of missing days.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "convert/common/canadian.h"
#include "convert/common/canadian_importer.h"
#include "convert/common/import_reporter.h"
#include "convert/common/station_importer.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "tests/convert/input_lines.h"
#include "tests/support/temp_tree.h"
#include "wren/datetime/date.h"

using namespace input_lines;

namespace {

// Keeps the problems; progress and notes are not what these tests look at.
struct Problem_reporter : Import_reporter {
  std::vector<std::string> problems;
  void progress(const std::string&) override {}
  void end_progress() override {}
  void line_problem(const std::string&, std::size_t line, const std::string& message) override
  {
    problems.push_back(std::to_string(line) + ": " + message);
  }
  void problem(const std::string& message) override { problems.push_back(message); }
  void note(const std::string&) override {}
};

// A data record of a database as written, copied out of it.
struct Written_record {
  uint32_t units_code = 0;
  std::vector<float> values;
  std::vector<uint8_t> attributes;
};

// The database's data records by variable code.
std::map<uint32_t, Written_record> written_records(const std::string& database)
{
  std::map<uint32_t, Written_record> out;
  QWD_indexed_database db(QWD_filename(database, "Database"), true);
  EXPECT_TRUE(db.initialize()) << database;
  for (QWD_data_record* r = db.goto_BOF() ? db.goto_next_data_record() : nullptr; r;
       r = db.goto_next_data_record()) {
    Written_record& copy = out[r->get_variable_code()];
    copy.units_code = r->units_code;
    for (uint16_t i = 0; i < r->get_num_values(); ++i) {
      copy.values.push_back(r->data_values.get_no_resize(i));
      copy.attributes.push_back(r->get_attribute_at(i));
    }
  }
  return out;
}

std::map<uint32_t, Written_record> import_archive(Temp_tree& tmp, const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  tmp.write("archive.txt", text);
  Problem_reporter reporter;
  Borealwx_import_format_convertor importer(tmp.path("archive.QWD"), tmp.path("archive.txt"), reporter);
  const Canadian_import_result result = importer.convert();
  EXPECT_EQ(reporter.problems, std::vector<std::string>{});
  EXPECT_EQ(result.records_written, lines.size());
  return written_records(result.database_file);
}

// ---- Canadian element table: units and scale

// One element of each units and scale pair the table holds; the value each makes of its
// digits is worked out by hand.
struct Scaled_case {
  int element;
  uint32_t units_code;
  float scale;
  int digits;  // the line's number, sign included
  float value;
};
const Scaled_case scaled_cases[] = {
    {1, QWD_STD_UC_celsius, 0.1f, -125, -12.5f},                 // daily maximum temperature
    {4, QWD_STD_UC_percent, 1.0f, 87, 87.0f},                    // daily maximum relative humidity
    {12, QWD_STD_UC_millimeters, 0.1f, 123, 12.3f},              // total precipitation
    {11, QWD_STD_UC_centimeters, 0.1f, 45, 4.5f},                // total snowfall
    {13, QWD_STD_UC_centimeters, 1.0f, 32, 32.0f},               // snow on the ground
    {14, QWD_STD_UC_unit, 1.0f, 2, 2.0f},                        // thunderstorms
    {23, QWD_STD_UC_direction_degrees, 10.0f, 27, 270.0f},       // direction of extreme gust
    {24, QWD_STD_UC_km_per_hour, 1.0f, 65, 65.0f},               // speed of extreme gust
    {26, QWD_step_day, 1.0f, 3, 3.0f},                           // days of frost
    {45, QWD_STD_UC_unitless, 1.0f, 17, 17.0f},                  // date of extreme maximum
    {61, QWD_STD_UC_MJ_per_square_meter, 0.001f, 1234, 1.234f},  // global solar radiation
    {67, QWD_STD_UC_kilolux, 0.01f, 4567, 45.67f},               // daylight illumination
    {71, QWD_STD_UC_height_meters, 30.0f, 15, 450.0f},           // ceiling
    {72, QWD_STD_UC_distance_meters, 0.1f, 241, 24.1f},          // visibility
    {73, QWD_STD_UC_kilopascals, 0.01f, 10132, 101.32f},         // sea level pressure
    {81, QWD_STD_UC_unitless, 10.0f, 7, 70.0f},                  // total cloud opacity
    {124, QWD_STD_UC_factor, 0.01f, 105, 1.05f},                 // rainfall rate adjustment factor
    {133, QWD_step_hour, 0.1f, 84, 8.4f},                        // sunshine
    {152, QWD_STD_UC_km_per_day, 1.0f, 210, 210.0f},             // wind mileage
};

TEST(ImportedValues, EveryUnitsAndScaleOfTheElementTable)
{
  // Every row of the table shares its units and scale with one of the cases, so that a
  // mistyped scale or units code, in whichever row, fails here. Rows without an element
  // have neither.
  std::set<std::pair<uint32_t, float>> checked;
  for (const Scaled_case& c : scaled_cases) checked.insert({c.units_code, c.scale});
  EXPECT_EQ(checked.size(), std::size(scaled_cases)) << "two cases of one units and scale";
  for (int e = 1; e < canadian_element_count; ++e) {
    const Canadian_element& row = canadian_element(e);
    if (row.scale == 0 && row.units_code == 0) continue;
    EXPECT_TRUE(checked.count({row.units_code, row.scale}))
        << "element " << e << ": units " << std::hex << row.units_code << ", scale " << row.scale;
  }

  // Each element's first day of January 2001 in a line of daily values.
  Temp_tree tmp;
  std::vector<std::string> lines;
  for (const Scaled_case& c : scaled_cases)
    lines.push_back(canadian(Kind::daily, "3012205", 2001, 1, 0, c.element, {{c.digits, ' '}}));
  const std::map<uint32_t, Written_record> records = import_archive(tmp, lines);
  for (const Scaled_case& c : scaled_cases) {
    SCOPED_TRACE("element " + std::to_string(c.element));
    const auto found = records.find(canadian_element(c.element).variable_code);
    ASSERT_NE(found, records.end());
    const Written_record& year = found->second;
    EXPECT_EQ(year.units_code, c.units_code);
    ASSERT_EQ(year.values.size(), 365u);
    EXPECT_FLOAT_EQ(year.values[0], c.value);
    EXPECT_EQ(year.attributes[0], 0);
    EXPECT_GE(year.attributes[1], 0x80);  // 2 January: -99999M
  }
}

// ---- Hourly lines: the day's mean is that of its good hours

TEST(ImportedValues, DailyMeanOfTheGoodHours)
{
  struct Case {
    const char* what;
    int element;
    std::vector<Canadian_value> hours;
    float mean;
    uint8_t attribute;  // the worst hour's
  };
  std::vector<Canadian_value> dry_bulb(24, Canadian_value{100, ' '});  // 10.0 °C
  dry_bulb[5] = {-20, ' '};                                            // -2.0 °C
  dry_bulb[17] = {-99999, 'M'};
  std::vector<Canadian_value> humidity(24, Canadian_value{80, ' '});  // 80 %
  humidity[0] = {20, 'N'};                                            // a number, but doubtful
  humidity[1] = {50, 'E'};                                            // estimated: a good hour
  const Case cases[] = {
      // (22 × 10.0 − 2.0) / 23 = 218 / 23
      {"a missing hour", 78, dry_bulb, 9.4782609f, 0x82},
      // (22 × 80 + 50) / 23 = 1810 / 23
      {"a doubtful hour", 80, humidity, 78.695652f, 0xBF},
  };
  Temp_tree tmp;
  std::vector<std::string> lines;
  for (const Case& c : cases)
    lines.push_back(canadian(Kind::hourly, "3012205", 1997, 3, 2, c.element, c.hours));
  const std::map<uint32_t, Written_record> records = import_archive(tmp, lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = records.find(canadian_element(c.element).variable_code);
    ASSERT_NE(found, records.end());
    ASSERT_EQ(found->second.values.size(), 365u);
    EXPECT_FLOAT_EQ(found->second.values[60], c.mean);  // 2 March
    EXPECT_EQ(found->second.attributes[60], c.attribute);
  }
}

// ---- Station importer: the count of missing days

TEST(ImportedValues, StationSummaryCountsEveryMissingDay)
{
  // February 1999, hundredths of an inch: a good day, -99999 without a flag, a blank value
  // field, and 25 good days of 0. A file without flag columns has no flag at all.
  std::vector<Ncdc_day> rain(28, Ncdc_day{0, ' ', '0'});
  rain[0] = {25, ' ', '0'};
  rain[1] = {-99999, ' ', ' '};
  rain[2] = {0, ' ', ' ', true};
  // The wide layout has the station name and flag columns, the narrow one neither.
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    Temp_tree tmp;
    tmp.enter("work");
    tmp.write("stations.txt", ncdc_header(wide, wide) + "\n" + ncdc_ruler() + "\n" +
                                  ncdc_line(wide, wide, "250130", "PRCP", "HI", 1999, 2, rain) + "\n");
    Problem_reporter reporter;
    stationwx_import_format_convertor importer(tmp.path("stations.txt"), reporter);
    const Station_import_result result = importer.convert("");
    EXPECT_EQ(reporter.problems, std::vector<std::string>{});
    ASSERT_EQ(result.stations.count("250130"), 1u);
    const Station_element_tally& tally = result.stations.at("250130").elements.at("PRCP");
    EXPECT_EQ(tally.values, 28u);
    EXPECT_EQ(tally.missing, 2u);

    // The database agrees: 0.25 in is 6.35 mm, and the two days are missing.
    QWD_indexed_database db(QWD_filename("250130.QWD", "Database"), true);
    ASSERT_TRUE(db.initialize());
    const float expected[] = {6.35f, 0, 0, 0};
    const bool missing[] = {false, true, true, false};
    for (unsigned day = 1; day <= 4; ++day) {
      WREN::Date date;
      date.set(1999, 2u, day);
      QWD_time_query query(QWD_date_time(date.date_num), QWD_time_query::at);
      uint32_t units = QWD_STD_UC_millimeters;
      uint8_t attribute = 0;
      const float value = db.get_no_create(QWD_STD_VC_precipitation, query, units, attribute);
      EXPECT_EQ(attribute >= 0x80, missing[day - 1]) << "day " << day;
      if (!missing[day - 1]) {
        EXPECT_NEAR(value, expected[day - 1], 1e-4) << "day " << day;
      }
    }
  }
}

}  // namespace
