/*
 * Checks objects that tie a program variable to a key, a default, a warning range and an error
 * range. Building one writes the default into the variable; after that the variable may change by
 * assignment, by set_text or through a Data_record entry, and validate judges what it holds at
 * that moment. A judgement returns a status and writes one HTML table row, which the tests compare
 * whole or in part. Text that is no number is remembered by the object until the variable changes
 * or a readable text arrives. The wording comes from the phrase file, so the fixture installs a
 * translator first.
 */
#include "wren/valid_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "platform/os/text_compare.h"
#include "wren/format/data_record.h"
#include "wren/translator.h"

namespace {

// The largest float; a limit of this size counts as no upper limit.
constexpr float no_upper = 3.4028235e38f;

// Google Test builds a new fixture for each test, so every test reads the phrase file anew. The
// global pointer refers to the member and is cleared before the member goes.
class ValidValues : public ::testing::Test {
 protected:
  void SetUp() override { common_translator = &english; }
  void TearDown() override
  {
    common_translator = nullptr;
    platform::reset_text_compare_mode();
  }
  WREN_translator_class english{"en", "PARAMS",
                                (std::string(AGRO_SUITE_DIR) + "/agrotope/lexicon_ag.lng").c_str(), 903};
};

TEST_F(ValidValues, ReportRowOfAGoodInteger)
{
  int16_t lines = 1;
  // After the key come the default, the warning limits, the error limits, two description lines
  // and the unit; the float forms take the number of decimals before the default. The 1 in lines
  // is overwritten at once.
  WREN_valid_int16 v(lines, "lines", 65, 0, 999, 0, 999, "Lines per page", nullptr, "lines");
  EXPECT_EQ(lines, 65);
  EXPECT_EQ(v.status, ready_status);
  std::ostringstream out;
  EXPECT_EQ(v.validate(out), good_status);
  EXPECT_EQ(out.str(),
            "<TR><TD>Lines per page<BR><TD BGCOLOR=\"lightgreen\">65<TD> lines<TD BGCOLOR=YELLOW>0"
            "<TD BGCOLOR=YELLOW>999<TD BGCOLOR=RED>0<TD  BGCOLOR=RED>999<TD>Valid\r\n");
}

TEST_F(ValidValues, ReportRowOfAFloatInItsGoodRange)
{
  float fraction = 0;
  WREN_valid_float_32 v(fraction, "f", 3, 0.03f, 0.01f, 0.5f, 0.f, 1.f, "Fraction", "of cover", "0-1");
  std::ostringstream out;
  EXPECT_EQ(v.validate(out), good_status);
  EXPECT_EQ(out.str(),
            "<TR><TD>Fraction<BR>of cover<TD BGCOLOR=\"lightgreen\">0.030<TD> 0-1<TD BGCOLOR=YELLOW>0.010"
            "<TD BGCOLOR=YELLOW>0.500<TD BGCOLOR=RED>0.000<TD  BGCOLOR=RED>1.000<TD>Valid\r\n");
  // The stream stays in fixed notation with the object's decimals.
  out.str("");
  out << 2.5;
  EXPECT_EQ(out.str(), "2.500");
}

TEST_F(ValidValues, ReportRowOfAFloatInItsWarningRange)
{
  float latitude = 0;
  WREN_valid_float_32 v(latitude, "latitude", 2, 0, -90, 90, -180, 180, "Latitude", nullptr, "deg");
  // Assigned directly, without telling the object: 95 is past the warning limit 90 but within the
  // error limit 180. The cells show two decimals, the sentence shows the limits as given, and a
  // warning leaves the object valid.
  latitude = 95;
  std::ostringstream out;
  EXPECT_EQ(v.validate(out), warning_high_status);
  EXPECT_EQ(out.str(),
            "<TR><TD>Latitude<BR><TD BGCOLOR=\"YELLOW\">95.00<TD> deg<TD BGCOLOR=YELLOW>-90.00"
            "<TD BGCOLOR=YELLOW>90.00<TD BGCOLOR=RED>-180.00<TD  BGCOLOR=RED>180.00"
            "<TD>is not a reasonable value., \r\nshould range from -90 - 90\r\n");
  EXPECT_TRUE(v.is_valid());
}

TEST_F(ValidValues, ReportRowOfAFloatInItsErrorRange)
{
  float depth = 0;
  WREN_valid_float_32 v(depth, "depth", 1, 5, 2, 9999, 1, no_upper, "Depth", nullptr, nullptr);
  // 0.5 is below both lower limits, and the error range decides. That range has no upper limit, so
  // the sentence names only the 1, though the cell still prints the huge number.
  depth = 0.5f;
  std::ostringstream out;
  EXPECT_EQ(v.validate(out), error_low_status);
  EXPECT_EQ(out.str(),
            "<TR><TD>Depth<BR><TD BGCOLOR=\"RED\">0.5<TD><TD BGCOLOR=YELLOW>2.0<TD BGCOLOR=YELLOW>9999.0"
            "<TD BGCOLOR=RED>1.0<TD  BGCOLOR=RED>340282346638528859811704183484516925440.0"
            "<TD>is not a reasonable value., \r\nmust be greater than 1\r\n");
  EXPECT_FALSE(v.is_valid());

  // Above the warning range only: the message's limits read as they were given.
  std::ostringstream high;
  // Judges the number handed in, not the 0.5 that depth holds.
  EXPECT_EQ(v.validate_value(high, 10000), warning_high_status);
  EXPECT_NE(high.str().find("should range from 2 - 9999\r\n"), std::string::npos) << high.str();
}

TEST_F(ValidValues, StatusOfValuesAtAndAroundTheLimits)
{
  struct Case {
    double min_w, max_w, min_e, max_e, value;
    Validation_status expected;
  };
  // A lower limit of 1e-7 counts, while one of 5e-8 is treated like 0: with it -1 passes, since
  // the error limit of 0 is none either. When both ranges are broken, as by 0.5 under 5 and 1, the
  // error status is returned.
  const Case cases[] = {
      {1, 10, 0.5, 20, 10, good_status},  // equal to a limit
      {1, 10, 0.5, 20, 1, good_status},
      {0, 10, 0, 20, -5, good_status},           // a zero lower limit is no limit
      {1e-7, 10, 0, 20, 0, warning_low_status},  // 1e-7 is a limit
      {-1e-7, 10, 0, 20, -1, warning_low_status},
      {5e-8, 10, 0, 20, -1, good_status},     // 5e-8 is not
      {5, 10, 1, 20, 0.5, error_low_status},  // below both: the error wins
      {5, 10, 1, 20, 15, warning_high_status},
      {5, 10, 1, 20, 25, error_high_status},
      {5, no_upper, 1, no_upper, 1e30, good_status},  // no upper limit
  };
  for (const Case& c : cases) {
    double x = 0;
    WREN_valid_float_64 v(x, "x", 2, 0, c.min_w, c.max_w, c.min_e, c.max_e, "x");
    std::ostringstream out;
    EXPECT_EQ(v.validate_value(out, c.value), c.expected) << c.value << " in " << c.min_w << ".." << c.max_w;
  }
}

TEST_F(ValidValues, RangeMessagesShowTheLimitsAsTyped)
{
  struct Case {
    const char* what;
    double min_e, max_e, value;
    const char* wording;
  };
  // Warning and error ranges are the same here, so each value breaks the error range and the
  // wording is "must", not "should". The limits pass through a float, and the sentence shows the
  // short digits for it: 9999.9 is held as 9999.900390625 and still reads 9999.9.
  const Case cases[] = {
      {"temperature", -10, 30, 40, "must range from -10 - 30"},
      {"day of year, no lower limit", 0, 365, 400, "must be less than 365"},
      {"fractions", 0.25, 1.5, 2, "must range from 0.25 - 1.5"},
      {"large numbers", -100000, 2000000, -200000, "must range from -100000 - 2000000"},
      {"a float's own digits", 0.1, 9999.9, 0.05, "must range from 0.1 - 9999.9"},
      {"small limits", -0.0001, 1e-7, 1, "must range from -0.0001 - 0.0000001"},
      {"no upper limit", 1000, no_upper, 5, "must be greater than 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sentence must not depend on the decimals: with 0 of them it still reads 0.25.
    for (uint8_t decimals : {0, 1, 3}) {
      float f = 0;
      WREN_valid_float_32 v(f, "f", decimals, 0, static_cast<float>(c.min_e), static_cast<float>(c.max_e),
                            static_cast<float>(c.min_e), static_cast<float>(c.max_e), "f");
      std::ostringstream out;
      v.validate_value(out, c.value);
      EXPECT_NE(out.str().find(std::string("<TD>is not a reasonable value., \r\n") + c.wording + "\r\n"),
                std::string::npos)
          << out.str();
    }
  }

  // Whole-number forms and the 64-bit float form read at their own precision.
  int16_t day = 0;
  // 0 is below the warning limit 1 but no error, since an error limit of 0 is none.
  WREN_valid_int16 days(day, "day", 1, 1, 365, 0, 365, "Day");
  std::ostringstream out;
  EXPECT_EQ(days.validate_value(out, 0), warning_low_status);
  EXPECT_NE(out.str().find("should range from 1 - 365\r\n"), std::string::npos) << out.str();
  double d = 0;
  // Passed through a float, this limit would become about 1.07000005.
  WREN_valid_float_64 wide(d, "d", 1, 1.07, 1.07, 2.5, 1.07, 2.5, "d");
  out.str("");
  EXPECT_EQ(wide.validate_value(out, 3), error_high_status);
  EXPECT_NE(out.str().find("must range from 1.07 - 2.5\r\n"), std::string::npos) << out.str();
}

TEST_F(ValidValues, AValueThatIsNotAFiniteNumberIsAlwaysAnError)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double min_e, max_e;
    const char* notes;  // after the first line of the message
  };
  const Case limits[] = {
      {0, no_upper, ""},                    // no limits at all
      {0, 20, "must be less than 20\r\n"},  // a lower limit of 0 is none
      {1, 20, "must range from 1 - 20\r\n"},
      {1, no_upper, "must be greater than 1\r\n"},
  };
  for (const Case& c : limits) {
    // NaN makes every ordering comparison false, so range checks alone could let it through. 1e39
    // is finite as a double but too large for the float variable, so it is refused like infinity,
    // even without limits.
    for (double value : {nan, inf, -inf, 1e39}) {
      float f = 0;
      WREN_valid_float_32 v(f, "f", 2, 0, static_cast<float>(c.min_e), static_cast<float>(c.max_e),
                            static_cast<float>(c.min_e), static_cast<float>(c.max_e), "f");
      std::ostringstream out;
      EXPECT_EQ(v.validate_value(out, value), error_status)
          << value << " within " << c.min_e << ".." << c.max_e;
      EXPECT_FALSE(v.is_valid());
      const std::string row = out.str();
      const std::string notes = std::string("<TD>is not a reasonable value., \r\n") + c.notes;
      // Compares the end of the row, so the entry with empty notes proves that no sentence on
      // limits follows.
      EXPECT_EQ(row.substr(row.size() - notes.size()), notes) << row;
    }
  }
  double d = 0;
  WREN_valid_float_64 wide(d, "d", 2, 0, 0, WREN_no_upper_limit, 0, WREN_no_upper_limit, "d");
  std::ostringstream out;
  EXPECT_EQ(wide.validate_value(out, 1e39), good_status);  // a double holds it
  EXPECT_EQ(wide.validate_value(out, -inf), error_status);
  EXPECT_NE(out.str().find("<TD BGCOLOR=\"RED\">-inf<TD>"), std::string::npos) << out.str();
}

TEST_F(ValidValues, AZeroLowerLimitBoundsAQuantityThatCannotBeNegative)
{
  float water = 0;
  WREN_valid_float_32 v(water, "1", 3, 0, 0, 1, 0, 1, "Water content");
  std::ostringstream out;
  EXPECT_EQ(v.validate_value(out, -0.2), good_status);  // as stored files have it: no limit
  // Off unless set, so -0.2 passes above. Once set, 0 is a real lower limit: 0 itself is good,
  // -0.001 is an error, and the sentence names both ends.
  v.zero_is_lower_limit = true;
  EXPECT_EQ(v.validate_value(out, 0), good_status);
  EXPECT_EQ(v.validate_value(out, 0.5), good_status);
  out.str("");
  EXPECT_EQ(v.validate_value(out, -0.001), error_low_status);
  EXPECT_NE(out.str().find("<TD BGCOLOR=RED>0.000<TD  BGCOLOR=RED>1.000<TD>is not a reasonable value., \r\n"
                           "must range from 0 - 1\r\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(v.validate_value(out, 1.5), error_high_status);
}

TEST_F(ValidValues, OnlyAWholeNumberTextIsTakenAsTheValue)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Stricter than strtod, which would take the 5 of 5abc and read nan, -inf and 0x10. 1e39 does
  // not fit a float, and 1e999 not even a double. A refused text leaves NaN in the variable.
  const struct {
    const char* text;
    bool number;
    float stored;
  } float_cases[] = {
      {"1.5", true, 1.5f},   {"  -2.5 ", true, -2.5f}, {".5", true, 0.5f},   {"5.", true, 5},
      {"+7e-1", true, 0.7f}, {"1E3", true, 1000},      {"5abc", false, nan}, {"5,5", false, nan},
      {"", false, nan},      {"-", false, nan},        {"1e", false, nan},   {"nan", false, nan},
      {"-inf", false, nan},  {"0x10", false, nan},     {"1e39", false, nan}, {"5 6", false, nan},
      {"1e999", false, nan},
  };
  for (const auto& c : float_cases) {
    float f = 9;
    WREN_valid_float_32 v(f, "f", 2, 9, 0, 10, 0, 10, "f");
    EXPECT_EQ(v.set_text(c.text), c.number) << '"' << c.text << '"';
    std::ostringstream out;
    if (c.number) {
      EXPECT_EQ(f, c.stored) << '"' << c.text << '"';
      EXPECT_EQ(v.unreadable_text(), nullptr);
    } else {
      EXPECT_TRUE(std::isnan(f)) << '"' << c.text << '"';
      EXPECT_EQ(v.validate(out), error_status) << '"' << c.text << '"';
      ASSERT_NE(v.unreadable_text(), nullptr);
      // The text is kept exactly as given, blanks and all, so that a report can show it.
      EXPECT_EQ(*v.unreadable_text(), c.text);
    }
  }

  // An integer has no NaN, so a refused text leaves the 50 in place, and only the remembered text
  // makes validate fail: 50 itself is in range. 60.0 is taken because its value is whole; 70000
  // and -32769 do not fit 16 bits.
  const struct {
    const char* text;
    bool number;
    int16_t stored;
  } int_cases[] = {
      {"120", true, 120},   {" -3", true, -3},     {"60.0", true, 60}, {"32767", true, 32767},
      {"70000", false, 50}, {"-32769", false, 50}, {"2.5", false, 50}, {"120 days", false, 50},
      {"x", false, 50},     {"", false, 50},
  };
  for (const auto& c : int_cases) {
    int16_t n = 50;
    WREN_valid_int16 v(n, "n", 50, -32768, 32767, -32768, 32767, "n");
    EXPECT_EQ(v.set_text(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(n, c.stored) << '"' << c.text << '"';
    std::ostringstream out;
    EXPECT_EQ(v.validate(out), c.number ? good_status : error_status) << '"' << c.text << '"';
  }
}

TEST_F(ValidValues, AnUnreadableTextStandsUntilTheValueChanges)
{
  int16_t days = 0;
  WREN_valid_int16 v(days, "days", 60, 0, 1000, 0, 9999, "Decomposition time", nullptr, "days");
  EXPECT_FALSE(v.set_text("6o"));
  EXPECT_EQ(days, 60);
  std::ostringstream out;
  EXPECT_EQ(v.validate(out), error_status);
  // The row shows what was written, not the number the variable kept.
  EXPECT_EQ(out.str(),
            "<TR><TD>Decomposition time<BR><TD BGCOLOR=\"RED\">6o<TD> days<TD BGCOLOR=YELLOW>0"
            "<TD BGCOLOR=YELLOW>1000<TD BGCOLOR=RED>0<TD  BGCOLOR=RED>9999"
            "<TD>is not a reasonable value., \r\nmust be less than 9999\r\n");
  // 61 differs from the 60 that stood when the text was refused, so the next validate drops the
  // text and judges the number.
  days = 61;  // the program or an editor gave it a value
  EXPECT_EQ(v.validate(out), good_status);
  EXPECT_EQ(v.unreadable_text(), nullptr);
  days = 60;
  // A refused text goes into the HTML row, so its angle brackets must be escaped; otherwise they
  // would be read as a tag.
  EXPECT_FALSE(v.set_text("<b>"));
  out.str("");
  v.validate(out);
  EXPECT_NE(out.str().find("\">&lt;b&gt;<TD>"), std::string::npos) << out.str();
  // The number equals the one already there, so it is the readable text, not a change of value,
  // that has to clear the refusal.
  EXPECT_TRUE(v.set_text("60"));
  EXPECT_EQ(v.validate(out), good_status);
}

TEST_F(ValidValues, LimitWrittenAsDecimalAcceptsTheSameValue)
{
  double d = 1.07;
  WREN_valid_float_64 wide(d, "d", 2, 1.07, 1.07, 2, 1.07, 2, "d");
  std::ostringstream out;
  EXPECT_EQ(wide.validate(out), good_status);

  float f = 0;
  // As floats the limits are about 1.07000005 and 2.06999993, so the doubles 1.07 and 2.07 lie
  // just outside them. Compared as doubles, both would be errors; they have to be matched at float
  // precision.
  WREN_valid_float_32 narrow(f, "f", 2, 1.07f, 1.07f, 2.07f, 1.07f, 2.07f, "f");
  EXPECT_EQ(narrow.validate(out), good_status);
  EXPECT_EQ(narrow.validate_value(out, 1.07), good_status);  // a double from an editor
  EXPECT_EQ(narrow.validate_value(out, 2.07), good_status);
  EXPECT_EQ(narrow.validate_value(out, 2.08), error_high_status);
}

TEST_F(ValidValues, TranslatingFormsKeepTheirTexts)
{
  float t = 0;
  // The last three numbers are phrases: two description lines and the unit. Phrase 0 gives an
  // empty text.
  WREN_valid_float_32_translating v(t, "temp", 1, 20, 0, 40, -10, 50, 55, 0, 632);
  EXPECT_STREQ(v.description1, "Optimum mean daily temperature for growth");
  EXPECT_STREQ(v.description2, "");
  EXPECT_STREQ(v.get_units_label(), "C");
  int16_t n = 0;
  WREN_valid_int16_translating none(n, "n", 3, 0, 9, 0, 9, 158, 0, 0);
  common_translator = nullptr;  // the texts are the object's own
  std::ostringstream out;
  none.validate(out);
  // The 61 characters end just inside the cell after the unit. An empty unit leaves a blank in its
  // cell, where a null one leaves none.
  EXPECT_EQ(out.str().substr(0, 61), "<TR><TD>Lines per page<BR><TD BGCOLOR=\"lightgreen\">3<TD> <TD ");
}

TEST_F(ValidValues, BindersUseTheKeyAndDescriptions)
{
  float f = 0;
  WREN_valid_float_32 v(f, "rooting_depth", 2, 1.5f, 0.1f, 3, 0, 5, "Maximum rooting depth", "(m)", "m");
  WREN::Data_record record("crop");
  record.expect_valid_float_32(v);
  record.expect_valid_float_32(v);  // the first binding wins
  WREN::VV_base_entry* entry = record.get_current_section()->find_entry("rooting_depth");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->get_type(), 8);
  EXPECT_EQ(entry->get_annotation1(), "Maximum rooting depth");
  EXPECT_EQ(entry->get_annotation2(), "(m)");
  // Above the error limit of 5, yet stored; the limits are applied when validate runs.
  entry->set_str("9.5");
  EXPECT_EQ(f, 9.5f);  // reading does not check ranges
}

TEST_F(ValidValues, AFileValueIsItsFirstWordAndMustBeANumber)
{
  float depth = 0;
  int16_t days = 0;
  double wide = 0;
  WREN_valid_float_32 v_depth(depth, "rooting_depth", 2, 1.5f, 0.1f, 3, 0, 5, "Maximum rooting depth", "(m)");
  WREN_valid_int16 v_days(days, "days", 60, 0, 1000, 0, 9999, "Decomposition time");
  WREN_valid_float_64 v_wide(wide, "wide", 2, 1, 0, 10, 0, 10, "Wide");
  WREN::Data_record record("crop");
  record.expect_valid_float_32(v_depth);
  record.expect_valid_int16(v_days);
  record.expect_valid_float_64(v_wide);
  WREN::VV_section* section = record.get_current_section();

  // The descriptions written after the value do not disturb it.
  section->find_entry("rooting_depth")->set_str("2.50000 Maximum rooting depth (m)");
  section->find_entry("days")->set_str(" 90 Decomposition time");
  section->find_entry("wide")->set_str("2.5");
  EXPECT_EQ(depth, 2.5f);
  EXPECT_EQ(days, 90);
  EXPECT_EQ(wide, 2.5);

  // The first word is judged whole: 5abc, 90days and 2.5.1 are refused, not cut to the number they
  // begin with. The two floats become NaN, and days keeps the 90 read before.
  section->find_entry("rooting_depth")->set_str("5abc Maximum rooting depth (m)");
  section->find_entry("days")->set_str("90days Decomposition time");
  section->find_entry("wide")->set_str("2.5.1");
  EXPECT_TRUE(std::isnan(depth));
  EXPECT_EQ(days, 90);
  EXPECT_TRUE(std::isnan(wide));
  std::ostringstream out;
  EXPECT_EQ(v_depth.validate(out), error_status);
  EXPECT_EQ(v_days.validate(out), error_status);
  EXPECT_EQ(v_wide.validate(out), error_status);
  // Written back as the user wrote them, not as another number.
  std::string line;
  // The variables hold only NaN or the old 90, so the label must take the refused word from the
  // object and put the descriptions after it.
  EXPECT_EQ(section->find_entry("rooting_depth")->label(line),
            "rooting_depth=5abc Maximum rooting depth (m)");
  EXPECT_EQ(section->find_entry("days")->label(line), "days=90days Decomposition time");
  EXPECT_EQ(section->find_entry("wide")->label(line), "wide=2.5.1 Wide");
  // An empty value is written as a number, so that the descriptions do not take the
  // value's place when the file is read again: 0, as a text without a number reads, never
  // "nan".
  section->find_entry("rooting_depth")->set_str("");
  // Written with five decimals, although the object was given 2 for its report.
  EXPECT_EQ(section->find_entry("rooting_depth")->label(line),
            "rooting_depth=0.00000 Maximum rooting depth (m)");
}

}  // namespace
