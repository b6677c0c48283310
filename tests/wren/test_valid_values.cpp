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

constexpr float no_upper = 3.4028235e38f;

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
  depth = 0.5f;
  std::ostringstream out;
  EXPECT_EQ(v.validate(out), error_low_status);
  EXPECT_EQ(out.str(),
            "<TR><TD>Depth<BR><TD BGCOLOR=\"RED\">0.5<TD><TD BGCOLOR=YELLOW>2.0<TD BGCOLOR=YELLOW>9999.0"
            "<TD BGCOLOR=RED>1.0<TD  BGCOLOR=RED>340282346638528859811704183484516925440.0"
            "<TD>is not a reasonable value., \r\nmust be greater than 1\r\n");
  EXPECT_FALSE(v.is_valid());

  // Above the warning range only: the message's numbers use general notation.
  std::ostringstream high;
  EXPECT_EQ(v.validate_value(high, 10000), warning_high_status);
  EXPECT_NE(high.str().find("should range from 2 - 1e+04\r\n"), std::string::npos) << high.str();
}

TEST_F(ValidValues, StatusOfValuesAtAndAroundTheLimits)
{
  struct Case {
    double min_w, max_w, min_e, max_e, value;
    Validation_status expected;
  };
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
      {5, 10, 1, 20, std::numeric_limits<double>::quiet_NaN(), error_low_status},
      {0, 10, 0, 20, std::numeric_limits<double>::quiet_NaN(), good_status},
  };
  for (const Case& c : cases) {
    double x = 0;
    WREN_valid_float_64 v(x, "x", 2, 0, c.min_w, c.max_w, c.min_e, c.max_e, "x");
    std::ostringstream out;
    EXPECT_EQ(v.validate_value(out, c.value), c.expected) << c.value << " in " << c.min_w << ".." << c.max_w;
  }
}

TEST_F(ValidValues, LimitWrittenAsDecimalAcceptsTheSameValue)
{
  double d = 1.07;
  WREN_valid_float_64 wide(d, "d", 2, 1.07, 1.07, 2, 1.07, 2, "d");
  std::ostringstream out;
  EXPECT_EQ(wide.validate(out), good_status);

  float f = 0;
  WREN_valid_float_32 narrow(f, "f", 2, 1.07f, 1.07f, 2.07f, 1.07f, 2.07f, "f");
  EXPECT_EQ(narrow.validate(out), good_status);
  EXPECT_EQ(narrow.validate_value(out, 1.07), good_status);  // a double from an editor
  EXPECT_EQ(narrow.validate_value(out, 2.07), good_status);
  EXPECT_EQ(narrow.validate_value(out, 2.08), error_high_status);
}

TEST_F(ValidValues, TranslatingFormsKeepTheirTexts)
{
  float t = 0;
  WREN_valid_float_32_translating v(t, "temp", 1, 20, 0, 40, -10, 50, 55, 0, 632);
  EXPECT_STREQ(v.description1, "Optimum mean daily temperature for growth");
  EXPECT_STREQ(v.description2, "");
  EXPECT_STREQ(v.get_units_label(), "C");
  int16_t n = 0;
  WREN_valid_int16_translating none(n, "n", 3, 0, 9, 0, 9, 158, 0, 0);
  common_translator = nullptr;  // the texts are the object's own
  std::ostringstream out;
  none.validate(out);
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
  entry->set_str("9.5");
  EXPECT_EQ(f, 9.5f);  // reading does not check ranges
}

}  // namespace
