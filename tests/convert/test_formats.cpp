// The converters' input parsers and output text, without databases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "agrotope/cpp/suite_paths.h"
#include "convert/common/canadian.h"
#include "convert/common/labeled_enum.h"
#include "convert/common/line_reader.h"
#include "convert/common/ncdc.h"
#include "convert/common/rzwqm.h"
#include "agrotope/cpp/suite_paths.h"
#include "qwd/standard_codes.h"
#include "tests/convert/input_lines.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;
using namespace input_lines;

namespace {

// CR, LF and CR LF each end a line, also when mixed in one file. An end at the very end of the
// text adds no empty line, while two ends in a row give one.
TEST(LineReader, EveryLineEnd)
{
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // In the block cases, 65535 letters put the CR at offset 65535, the last byte of the first
  // block, and its LF at the start of the next. The line of 40000 z's starts at offset 40001 and
  // so runs across offset 65536.
  const Case cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},                    // old Macintosh files
      {"a\r\rb\n\nc", {"a", "", "b", "", "c"}},  // blank lines of either kind
      {"a\rb\r\nc\n", {"a", "b", "c"}},
      {"", {}},
      // The file is read in blocks of 64 KiB: a CR LF and a line across a block's end.
      {std::string(65535, 'x') + "\r\nb", {std::string(65535, 'x'), "b"}},
      {std::string(40000, 'y') + "\n" + std::string(40000, 'z'), {std::string(40000, 'y'), std::string(40000, 'z')}},
  };
  Temp_tree tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    const fs::path path = tmp.root / "lines.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the reader opens the file. Each case overwrites the same file.
    std::ofstream(path, std::ios::binary) << c.text;
    Line_reader reader(path.string());
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line)) {
      lines.push_back(line);
      // The number belongs to the line just returned and counts from 1, blank lines included.
      EXPECT_EQ(reader.line_number(), lines.size());
    }
    EXPECT_EQ(lines, c.lines);
    // Reaching the end of the file, even of an empty one, must not count as a read failure.
    EXPECT_FALSE(reader.failed());
  }
}

TEST(NcdcStationFile, HeaderDecidesTheColumns)
{
  const NCDC_columns both = detect_columns(ncdc_header(true, true));
  EXPECT_TRUE(both.has_station_column);
  EXPECT_TRUE(both.has_flag_columns);
  const NCDC_columns none = detect_columns(ncdc_header(false, false));
  EXPECT_FALSE(none.has_station_column);
  EXPECT_FALSE(none.has_flag_columns);
}

TEST(NcdcStationFile, ReadsEveryLayout)
{
  // The station-name column moves the fields behind it from column 18 to column 49, and the flags
  // widen a day group from 12 to 16 characters, so all four combinations put the values in
  // different places.
  for (bool station_column : {true, false})
    for (bool flags : {true, false}) {
      SCOPED_TRACE(std::to_string(station_column) + std::to_string(flags));
      std::vector<Ncdc_day> days(31);
      // Each day has its own value, 300 to 330, so a wrong group width would show as a wrong
      // number on day 31.
      for (int d = 0; d < 31; ++d) days[d].value = 300 + d;
      const NCDC_columns columns{station_column, flags};
      NCDC_element_record r;
      std::string error;
      ASSERT_TRUE(parse_element_record(
          ncdc_line(station_column, flags, "123456", "TMAX", "F ", 1999, 2, days), columns, r, error))
          << error;
      EXPECT_EQ(r.station, "123456");
      EXPECT_EQ(r.element, 50);
      EXPECT_EQ(r.units_code, 0x8100u);
      EXPECT_EQ(r.year, 1999);
      EXPECT_EQ(r.month, 2);
      EXPECT_FLOAT_EQ(r.value[0], 300);
      // The month is February, yet the parser keeps all 31 positions; it does not cut the line to
      // the length of the month.
      EXPECT_FLOAT_EQ(r.value[30], 330);
      EXPECT_EQ(r.quality[30], 0);
    }
}

TEST(NcdcStationFile, QualityFromFlagsAndMissingValues)
{
  struct Case {
    Ncdc_day day;
    uint8_t quality;
  };
  // A first flag that is set decides alone: 'E' with 'R' gives 1, though 'R' alone gives 0x82.
  // With a blank first flag the second one decides. A blank field or -99999 gives 0x80 even with
  // the good flag '0', and 0x82 when the first flag is 'M'.
  const Case cases[] = {
      {{10, ' ', '0'}, 0},         {{10, ' ', '2'}, 0x80},     {{10, ' ', 'R'}, 0x82},
      {{10, ' ', 'A'}, 2},         {{10, ' ', 'z'}, 0},        {{10, 'E', 'R'}, 1},
      {{10, 'B', '3'}, 1},         {{10, 'M', '0'}, 0x82},     {{10, 'M', '5'}, 0x82},
      {{0, ' ', ' ', true}, 0x80}, {{-99999, ' ', '0'}, 0x80}, {{-99999, 'M', ' '}, 0x82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.day.first_flag) + c.day.second_flag + std::to_string(c.day.value));
    NCDC_element_record r;
    std::string error;
    // Only day 1 is given; ncdc_line fills the other 30 with -99999 and 'M', so just index 0 says
    // something about the case.
    ASSERT_TRUE(parse_element_record(ncdc_line(true, true, "1", "PRCP", "HI", 2000, 1, {c.day}), {true, true},
                                     r, error));
    EXPECT_EQ(r.quality[0], c.quality);
  }
}

TEST(NcdcStationFile, UnitsMultiplyTheColumn)
{
  struct Case {
    const char* units;
    int number;
    float value;
    uint32_t code;
    bool known;
  };
  // The factor brings different units to one code: MM 254 times 0.001 is 0.254 and TM 254 times
  // 0.0001 is 0.0254, both under 0x2000. Unknown units do not refuse the line: the number stays as
  // it is, with code 0 and units_known false.
  const Case cases[] = {
      {"MM", 254, 0.254f, 0x2000, true}, {"HI", 100, 1.0f, 0xA001, true},    {"TF", 320, 32.0f, 0x8100, true},
      {" C", 12, 12.0f, 0x0100, true},   {"TM", 254, 0.0254f, 0x2000, true}, {"QQ", 7, 7.0f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    NCDC_element_record r;
    std::string error;
    ASSERT_TRUE(parse_element_record(ncdc_line(false, true, "1", "PRCP", c.units, 2000, 1, {{c.number}}),
                                     {false, true}, r, error));
    EXPECT_FLOAT_EQ(r.value[0], c.value);
    EXPECT_EQ(r.units_code, c.code);
    EXPECT_EQ(r.units_known, c.known);
  }
}

TEST(NcdcStationFile, ElementCodes)
{
  NCDC_element_record r;
  std::string error;
  // The lambda returns a value, so it can only use EXPECT_TRUE: the ASSERT macros need a function
  // returning void. All calls share r, so a failed parse could leave the element of the call
  // before.
  const auto element_of = [&](const char* code) {
    EXPECT_TRUE(
        parse_element_record(ncdc_line(true, true, "1", code, "C ", 2000, 1, {}), {true, true}, r, error));
    return r.element;
  };
  EXPECT_EQ(element_of("PRCP"), 28);
  EXPECT_EQ(element_of("WTEQ"), 56);
  EXPECT_EQ(element_of("SNyz"), 44);
  // An element that is not known still parses and gets number 0, and the case of the letters
  // matters: "prcp" is not "PRCP".
  EXPECT_EQ(element_of("XXXX"), 0);
  EXPECT_EQ(element_of("prcp"), 0);
  // This must be an ASSERT, since the next line dereferences the pointer; elements that are not
  // imported, such as 55, give null.
  ASSERT_NE(find_imported_element(28), nullptr);
  EXPECT_EQ(find_imported_element(28)->variable_code, 0x05820001u);
  EXPECT_EQ(find_imported_element(55), nullptr);
}

TEST(NcdcStationFile, RefusesLinesWithoutYearOrMonth)
{
  std::string line = ncdc_line(true, true, "1", "TMAX", "F ", 1999, 13, {});
  NCDC_element_record r;
  std::string error;
  EXPECT_FALSE(parse_element_record(line, {true, true}, r, error));
  EXPECT_NE(error.find("month"), std::string::npos);
  // Month 0 checks the lower bound as 13 did the upper one.
  line = ncdc_line(true, true, "1", "TMAX", "F ", 1999, 0, {});
  EXPECT_FALSE(parse_element_record(line, {true, true}, r, error));
  // Cut off before the year: the padded blanks are no year.
  EXPECT_FALSE(parse_element_record(line.substr(0, 60), {true, true}, r, error));
  // The year field starts at column 49 + 11 = 60, so the cut at 60 leaves nothing of it. The
  // message names the year although the month behind it is gone too.
  EXPECT_NE(error.find("year"), std::string::npos);
}

TEST(NcdcStationFile, TruncatedLineKeepsItsDaysAndMissesTheRest)
{
  std::vector<Ncdc_day> days(31, Ncdc_day{50, ' ', '0'});
  // With both columns present the day groups start at 49 + 18 = 67, so ten whole groups end at
  // column 227.
  const std::string line = ncdc_line(true, true, "1", "TMAX", "F ", 1999, 1, days);
  NCDC_element_record r;
  std::string error;
  // Keep the first 10 day groups of 16 characters.
  ASSERT_TRUE(parse_element_record(line.substr(0, 49 + 18 + 10 * 16), {true, true}, r, error));
  EXPECT_EQ(r.quality[9], 0);
  // Days behind the cut read as missing instead of failing the line, and days_read tells how many
  // were really there.
  EXPECT_EQ(r.quality[10], 0x80);
  EXPECT_EQ(r.quality[30], 0x80);
  EXPECT_EQ(r.days_read, 10u);
}

TEST(NcdcStationFile, ValueCutByTheLineEndIsMissing)
{
  // A four-digit value in a field of six leaves a believable number when cut: "  45" would read as
  // 45, a wrong value that looks good.
  std::vector<Ncdc_day> days(31, Ncdc_day{4567, ' ', '0'});
  const std::string line = ncdc_line(true, true, "1", "TMAX", "F ", 1999, 1, days);
  NCDC_element_record r;
  std::string error;
  // Day 11's value field "  4567" cut after "  45".
  ASSERT_TRUE(parse_element_record(line.substr(0, 49 + 18 + 10 * 16 + 9), {true, true}, r, error));
  EXPECT_EQ(r.value[9], 4567.0f);
  EXPECT_EQ(r.quality[10], 0x80);
  // The cut day is not counted, although its day number and hour were still on the line.
  EXPECT_EQ(r.days_read, 10u);
}

TEST(NcdcStationList, ReadsAFixedWidthLine)
{
  NCDC_location loc;
  loc.read(ncdc_station("250130", "ALLIANCE", "UNITED STATES", "NE", "BOX BUTTE", 4206, -10252, "3970"));
  EXPECT_EQ(loc.get_key(), "250130");
  EXPECT_EQ(loc.name, "ALLIANCE");
  EXPECT_EQ(loc.country, "UNITED STATES");
  EXPECT_EQ(loc.state, "NE");
  EXPECT_EQ(loc.county, "BOX BUTTE");
  // 4206 means 42 degrees and 6 minutes: 42 + 6 / 60 = 42.1. The longitude works alike, with the
  // sign applying to the minutes too.
  EXPECT_DOUBLE_EQ(loc.get_latitude(), 42.1);
  EXPECT_DOUBLE_EQ(loc.get_longitude(), -102 - 52 / 60.0);
  EXPECT_NEAR(loc.get_elevation(), 3970 * 0.3048, 1e-3);
  // The literals are split after \xB0 because a hex escape takes every hex digit that follows;
  // joined, the 6 or the 52 of the minutes would become part of it. The sign of the longitude
  // turns into the letter W.
  EXPECT_EQ(loc.label(),
            "250130 (ALLIANCE, UNITED STATES, NE, BOX BUTTE, 42\xC2\xB0"
            "6'N, 102\xC2\xB0"
            "52'W, 1210.06m)");
  // The file text uses CR LF and six significant digits, so -102.8667 becomes -102.867; the
  // database name is the station number plus ".QWD".
  EXPECT_EQ(loc.location_file_text(),
            "[location]\r\ndescription=ALLIANCE\r\nstation=250130\r\ncountry=UNITED STATES\r\nstate=NE\r\n"
            "county=BOX BUTTE\r\nlatitude=42.1\r\nlongitude=-102.867\r\nelevation=1210.06\r\n"
            "database=250130.QWD\r\n");
}

TEST(NcdcStationList, DegreesAndMinutes)
{
  EXPECT_DOUBLE_EQ(DDMM_to_degrees(-9730), -97.5);
  // With 0 whole degrees the sign lives only in the minutes, so it must not be taken from the
  // degree part: -30 is -0.5, not 0.5.
  EXPECT_DOUBLE_EQ(DDMM_to_degrees(-30), -0.5);
  EXPECT_DOUBLE_EQ(DDMM_to_degrees(4530), 45.5);
  // The first letter stands for negative values and the second for the others, and the text itself
  // carries no minus sign.
  EXPECT_EQ(DDMM_text(-30, 'W', 'E'),
            "0\xC2\xB0"
            "30'W");
  EXPECT_EQ(DDMM_text(4530, 'S', 'N'),
            "45\xC2\xB0"
            "30'N");
  NCDC_location loc;
  // Runs a latitude of minus 30 minutes through reading and writing, to see that the sign survives
  // both.
  loc.read(ncdc_station("1", "X", "C", "S", "K", -30, 0, "0"));
  EXPECT_NE(loc.location_file_text().find("latitude=-0.5\r\n"), std::string::npos);
}

TEST(NcdcStationFile, StationNumbersThatCannotNameAFile)
{
  // The number becomes part of a file name such as 250130.QWD, so a slash or a blank rules it out.
  // An empty number passes this check.
  EXPECT_TRUE(station_number_names_file("123456"));
  EXPECT_TRUE(station_number_names_file(""));
  EXPECT_FALSE(station_number_names_file("../etc"));
  EXPECT_FALSE(station_number_names_file("a/b"));
  EXPECT_FALSE(station_number_names_file("12 34"));
}

// The base class leaves the storage to the derived class and reaches it through these two
// overrides. The start value -1 matches no table entry.
class Letters : public Labeled_enum {
 public:
  explicit Letters(const char* const* table) : Labeled_enum(table) {}
  int32_t get_int32() const override { return value; }
  void set_int32(int32_t v) override { value = v; }
  int32_t value = -1;
};

TEST(LabeledEnum, LabelsAndNumbers)
{
  // A label's number is its index, and the null pointer ends the table, since no length is passed.
  static const char* const table[] = {"NONE", "A", "B", "A", nullptr};
  Letters letters(table);
  EXPECT_EQ(letters.set_label("A"), 3);  // the later of two equal entries
  EXPECT_EQ(letters.get_label(), "A");
  // An unknown label falls back to 0, the same number as "NONE"; only is_label tells the two
  // apart.
  EXPECT_EQ(letters.set_label("Q"), 0);
  EXPECT_TRUE(letters.is_label("B"));
  EXPECT_FALSE(letters.is_label("Q"));
  letters.set_int32(9);
  // A number beyond the table is kept but has the empty text as its label.
  EXPECT_EQ(letters.get_label(), "");
  // Without a table the labels are plain numbers: leading digits are read and the rest is dropped.
  // is_label still says no, as there is no entry to match.
  Letters numbers(nullptr);
  EXPECT_EQ(numbers.set_label("42abc"), 42);
  EXPECT_EQ(numbers.get_label(), "42");
  EXPECT_FALSE(numbers.is_label("42"));
}

TEST(CanadianLines, KindByLength)
{
  // The length must match exactly, so one character fewer or more than 98 is already another kind.
  EXPECT_EQ(canadian_line_kind(97), Canadian_line_kind::other);
  EXPECT_EQ(canadian_line_kind(98), Canadian_line_kind::monthly);
  EXPECT_EQ(canadian_line_kind(99), Canadian_line_kind::other);
  EXPECT_EQ(canadian_line_kind(233), Canadian_line_kind::daily_by_month);
  EXPECT_EQ(canadian_line_kind(186), Canadian_line_kind::hourly);
  EXPECT_EQ(canadian_line_kind(691), Canadian_line_kind::quarter_hourly);
  // Checks the builder, since the other Canadian tests rely on its lengths. Monthly is 7 + 4 + 3 +
  // 12 * 7 = 98, daily 16 + 31 * 7 = 233, hourly 18 + 24 * 7 = 186, and quarter-hourly 18 + 96 * 7
  // plus one closing blank = 691.
  EXPECT_EQ(canadian(Kind::monthly, "1", 2000, 0, 0, 1, {}).size(), 98u);
  EXPECT_EQ(canadian(Kind::daily, "1", 2000, 1, 0, 1, {}).size(), 233u);
  EXPECT_EQ(canadian(Kind::hourly, "1", 2000, 1, 1, 1, {}).size(), 186u);
  EXPECT_EQ(canadian(Kind::quarter_hourly, "1", 2000, 1, 1, 1, {}).size(), 691u);
}

TEST(CanadianLines, ValuesScaleSignAndFlag)
{
  Canadian_line line;
  std::string error;
  ASSERT_TRUE(parse_canadian_line(canadian(Kind::daily, "3012205", 1996, 2, 0, 1,
                                           {{-125, 'E'}, {30, 'M'}, {7, 'N'}, {250, ' '}, {0, 'T'}}),
                                  line, error))
      << error;
  EXPECT_EQ(line.station, "3012205");
  EXPECT_EQ(line.year, 1996);
  EXPECT_EQ(line.month, 2);
  EXPECT_EQ(line.element, 1);
  ASSERT_EQ(line.values.size(), 31u);
  // Element 1 is stored in tenths, so -125 becomes -12.5.
  EXPECT_FLOAT_EQ(line.values[0], -12.5f);
  EXPECT_EQ(line.attributes[0], 1);
  EXPECT_EQ(line.attributes[1], 0x82);
  EXPECT_EQ(line.attributes[2], 0xBF);
  EXPECT_FLOAT_EQ(line.values[3], 25.0f);
  EXPECT_EQ(line.attributes[3], 0);
  EXPECT_EQ(line.attributes[4], 0);

  // A group of blanks holds no value.
  std::string blanks = canadian(Kind::monthly, "3012205", 1996, 0, 0, 50, {{12}});
  // The first group starts at 7 + 4 + 3 = 14, and the 1 steps over its sign, so just the five
  // digits are blanked.
  blanks.replace(14 + 1, 5, "     ");
  ASSERT_TRUE(parse_canadian_line(blanks, line, error));
  EXPECT_EQ(line.attributes[0], 0x80);

  // The archive's missing stand-in is missing even with a blank or a good flag; a large
  // good value is not.
  ASSERT_TRUE(parse_canadian_line(
      canadian(Kind::daily, "3012205", 1996, 2, 0, 1, {{-99999, ' '}, {-99999, 'A'}, {-99999, 'M'}, {99999, ' '}}),
      line, error))
      << error;
  EXPECT_EQ(line.attributes[0], 0x80);
  EXPECT_EQ(line.attributes[1], 0x80);
  EXPECT_EQ(line.attributes[2], 0x82);
  // " 99999" and "-99999" have the same digits, so the sign has to take part in recognizing a
  // missing value.
  EXPECT_EQ(line.attributes[3], 0);
}

TEST(CanadianLines, RefusesWhatCannotBePlaced)
{
  // The bad parts are, in order, month 13, month 0, 29 February in a year that is no leap year,
  // day 0, and the elements 173 and 0.
  const std::string cases[] = {
      canadian(Kind::daily, "1", 1996, 13, 0, 1, {}),    canadian(Kind::daily, "1", 1996, 0, 0, 1, {}),
      canadian(Kind::hourly, "1", 1997, 2, 29, 76, {}),  canadian(Kind::hourly, "1", 1997, 2, 0, 76, {}),
      canadian(Kind::monthly, "1", 1997, 0, 0, 173, {}), canadian(Kind::monthly, "1", 1997, 0, 0, 0, {}),
  };
  for (const std::string& text : cases) {
    Canadian_line line;
    std::string error;
    EXPECT_FALSE(parse_canadian_line(text, line, error)) << text.substr(0, 20);
    EXPECT_FALSE(error.empty());
  }
  std::string letters = canadian(Kind::monthly, "1", 1997, 0, 0, 5, {});
  // The element field of a monthly line is at column 7 + 4 = 11; the 5 between the letters must
  // not be picked out as a number.
  letters.replace(11, 3, "x5y");
  Canadian_line line;
  std::string error;
  EXPECT_FALSE(parse_canadian_line(letters, line, error));
}

TEST(CanadianElements, EveryElementHasItsOwnVariableCode)
{
  std::set<uint32_t> non_standard;
  for (int e = 0; e < canadian_element_count; ++e) {
    const uint32_t code = canadian_element(e).variable_code;
    // Only codes with the top bit set must be unique. Others may be shared, as elements 12 and 130
    // share 0x05820001, which is also what the station-file element 28 maps to.
    if (code & 0x80000000u) {
      EXPECT_TRUE(non_standard.insert(code).second) << "element " << e;
    }
  }
  EXPECT_EQ(canadian_element(12).variable_code, 0x05820001u);
  EXPECT_EQ(canadian_element(76).variable_code, 0x01A20001u);
  EXPECT_EQ(canadian_element(130).variable_code, 0x05820001u);
  EXPECT_EQ(canadian_element(6).variable_code, 0x86000000u);
  EXPECT_EQ(canadian_element(13).description[0], ' ');
  EXPECT_FLOAT_EQ(canadian_element(73).scale, 0.01f);
  EXPECT_EQ(canadian_element(152).units_code, 0x19802103u);
}

TEST(CanadianDaily, LeapYearCompletesAfterTwelveMonths)
{
  Daily_data_record year("3012205", 1996, 1, QWD_STD_VC_max_temperature, QWD_STD_UC_celsius);
  EXPECT_EQ(year.days(), 366);
  Canadian_line line;
  std::string error;
  for (int month = 1; month <= 12; ++month) {
    EXPECT_FALSE(year.is_complete());
    // The values are in tenths, so each day reads as its month number. Every month brings 31
    // values, also those with fewer days.
    std::vector<Canadian_value> values(31, Canadian_value{month * 10, ' '});
    ASSERT_TRUE(
        parse_canadian_line(canadian(Kind::daily, "3012205", 1996, month, 0, 1, values), line, error));
    year.add_month(line);
  }
  EXPECT_TRUE(year.is_complete());
  // Indexes count from 0: January takes 0 to 30 and a leap February 31 to 59, so March starts at
  // 60 and 31 December is 365.
  EXPECT_FLOAT_EQ(year.values[59], 2.0f);  // 29 February
  EXPECT_FLOAT_EQ(year.values[60], 3.0f);  // 1 March
  EXPECT_EQ(year.attributes[365], 0);
  EXPECT_EQ(Daily_data_record("x", 1997, 1, 0, 0).days(), 365);
}

TEST(CanadianDaily, HourlyDays)
{
  Canadian_line line;
  std::string error;
  std::vector<Canadian_value> hours(24, Canadian_value{10, ' '});
  hours[3] = {99, 'M'};
  hours[7] = {99, 'M'};
  ASSERT_TRUE(parse_canadian_line(canadian(Kind::hourly, "1", 1997, 3, 2, 76, hours), line, error));
  Daily_data_record wind("1", 1997, 76, QWD_STD_VC_wind_speed, QWD_STD_UC_km_per_hour);
  wind.add_hourly_day(line);
  // 2 March 1997 is day 31 + 28 + 2 = 61, so index 60. The two missing hours add nothing to the
  // sum, but they mark the day 0x82.
  EXPECT_FLOAT_EQ(wind.values[60], 220.0f);  // 22 good hours of 10 km/h
  EXPECT_EQ(wind.attributes[60], 0x82);
  EXPECT_EQ(wind.units_code, 0x19802103u);
  // The day counts as present in spite of that mark.
  EXPECT_EQ(wind.days_present(), 1);

  // A temperature's day is the mean of its good hours, not their sum.
  std::vector<Canadian_value> temps(24, Canadian_value{100, ' '});
  temps[0] = {-20, ' '};
  ASSERT_TRUE(parse_canadian_line(canadian(Kind::hourly, "1", 1997, 1, 1, 78, temps), line, error));
  Daily_data_record dry("1", 1997, 78, canadian_element(78).variable_code, QWD_STD_UC_celsius);
  dry.add_hourly_day(line);
  // In tenths, 23 hours of 10.0 and one of -2.0 make 228 / 24 = 9.5.
  EXPECT_NEAR(dry.values[0], (23 * 10.0 - 2.0) / 24, 1e-5);
  EXPECT_EQ(dry.attributes[0], 0);

  // A day with no good hour is missing, not a good 0.
  std::vector<Canadian_value> gone(24, Canadian_value{-99999, 'M'});
  ASSERT_TRUE(parse_canadian_line(canadian(Kind::hourly, "1", 1997, 1, 2, 78, gone), line, error));
  dry.add_hourly_day(line);
  EXPECT_GE(dry.attributes[1], 0x80);

  // The element number picks how hours become a day: not at all, by sum or by mean.
  EXPECT_EQ(hourly_day_rule(75), Hourly_day_rule::never);
  EXPECT_EQ(hourly_day_rule(123), Hourly_day_rule::sum);
  EXPECT_EQ(hourly_day_rule(80), Hourly_day_rule::mean);
}

TEST(RzwqmText, BreakPointEvent)
{
  // Depths are running totals in inches, with times in minutes of the day: 2 mm is 0.07874, 2 + 3
  // mm is 0.1969 and all 10 mm 0.3937, at 540 + 15, 570 and 585. Three steps need 4 points,
  // because the event opens with 0.0 at its start.
  EXPECT_EQ(rzwqm_brk_event(1999, 152, 9 * 3600, 15, {2, 3, 5}),
            " 1999  152 4 0   0.3937\r\n"
            "        0.0     540   0.07874   555   0.1969   570   0.3937   585\r\n");
  // Without any steps, only the opening point is left and the total is 0.
  EXPECT_EQ(rzwqm_brk_event(1999, 1, 0, 60, {}), " 1999  1 1 0        0\r\n        0.0       0\r\n");
}

TEST(RzwqmText, DailyRecordLine)
{
  // -3.25 is exact in binary, and this tie prints as -3.2, while 12.345f lies slightly above
  // 12.345 and prints as 12.35.
  EXPECT_EQ(rzwqm_met_record(5, 1999, -3.25f, 10.0f, 150.0f, 12.345f, (80 + 54) * 0.5f),
            "   5    1999    -3.2    10.0   150.0   12.35   0.0    67.\r\n");
}

TEST(RzwqmText, Headers)
{
  RZWQM_site site{"ALLIANCE", "NE", 42.1f, -102.867f, 1210.06f, 6, 1995};
  EXPECT_EQ(rzwqm_common_header(site, "Daily Meteorology"),
            "=   Station:  ALLIANCE NE         NIMBREL VERSION 3.8 Daily Meteorology\r\n"
            "= Latitude Longitude Elevation(m)  Obs. Years   Beginning year  Years simulated\r\n"
            "=    42.1       -102.867        1210.06          6        1995               1\r\n");
  const std::string met = rzwqm_met_preamble({1995, 1, 1}, {2000, 12, 31});
  EXPECT_NE(met.find("\r\n   1995 01 01        2000 12 31\r\n"), std::string::npos);
  // The last 82 characters are the 80 signs of the ruler plus CR LF; on a shorter text substr
  // would throw.
  EXPECT_EQ(met.substr(met.size() - 82), std::string(80, '=') + "\r\n");
  const std::string brk = rzwqm_brk_preamble();
  EXPECT_EQ(brk.substr(brk.size() - 3), "1\r\n");
}

}  // namespace
