/*
 * Compares the helpers that turn numbers and names into text, and text into numbers, with tables
 * of inputs and results. The float formatters return a pointer to a buffer they reuse, so the
 * order of calls matters there: a later call changes what an earlier pointer reads. The other
 * helpers are plain input and output, with rows chosen for their edge cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "wren/number_text.h"
#include "wren/text_list.h"

namespace {

TEST(NumberText, StrToUint32FollowsStrtoulWithThirtyTwoBits)
{
  struct Case {
    const char* text;
    uint8_t radix;
    uint32_t expected;
  };
  // Reading stops at the first character that is no digit of the radix: 0xg gives the 0 before the
  // x, and x1 gives 0. A minus wraps, so -1 becomes 4294967295, while 99999999999 overflows and
  // stops at that same number.
  const Case cases[] = {
      {"ff", 16, 255},
      {"FF", 16, 255},
      {"0xff", 16, 255},
      {"0xg", 16, 0},
      {"12abc", 10, 12},
      {"", 10, 0},
      {"  +7", 10, 7},
      {"-1", 10, 4294967295u},
      {"4294967295", 10, 4294967295u},
      {"99999999999", 10, 4294967295u},
      {"z", 36, 35},
      {"x1", 10, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WREN_str_to_uint32(c.text, c.radix), c.expected) << c.text;
}

TEST(NumberText, FloatTextsShareOneBufferPerFunctionAndHaveNoLengthLimit)
{
  EXPECT_STREQ(WREN_float_32_to_str(1.25f, 3), "1.250");
  EXPECT_STREQ(WREN_float_32_to_str(0.1f, 2), "0.10");
  // Both pointers are the same buffer, so first reads 2.0 after the second call; a caller that
  // needs two texts at once must copy one.
  const char* first = WREN_float_32_to_str(1.0f, 1);
  const char* second = WREN_float_32_to_str(2.0f, 1);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "2.0");

  // Long texts too: an earlier pointer reads the latest text, never freed memory.
  const char* long_first = WREN_float_32_to_str(3.0e38f, 2);
  const char* long_second = WREN_float_32_to_str(-1.0e30f, 3);
  EXPECT_EQ(long_first, long_second);
  EXPECT_STREQ(long_first, "-1000000015047466219876688855040.000");

  std::string largest = WREN_float_32_to_str(3.4028235e38f, 3);
  EXPECT_EQ(largest, "340282346638528859811704183484516925440.000");
  EXPECT_STREQ(WREN_float_64_to_str(12.345, 8), "12.34500027") << "a double goes through a float";
  EXPECT_STREQ(WREN_float_64_to_str(3.4028235e38, 0), "340282346638528859811704183484516925440");
}

TEST(NumberText, ShrinkToMakesShortUpperCaseNames)
{
  struct Case {
    const char* long_name;
    const char* expected;
  };
  // Without its blank and mark, dry mass! is 7 characters, fits in 8 and keeps its vowel.
  // Irrigation2 is too long and loses its vowels, leaving 6. The twenty consonants are still too
  // long, so every second one is skipped and 8 are kept.
  const Case cases[] = {
      {"Irrigation2", "RRGTN2"},
      {"Evapotranspiration", "VTRNSPTN"},
      {"dry mass!", "DRYMASS"},
      {"", ""},
      {"bcdfghjklmnpqrstvwxz", "BDGJLNQS"},
  };
  for (const Case& c : cases) {
    // Starts filled, so that the empty name shows the old text is replaced.
    std::string short_name = "old";
    WREN::shrink_to(8, c.long_name, short_name);
    EXPECT_EQ(short_name, c.expected) << c.long_name;
    EXPECT_LE(short_name.size(), 8u);
  }
}

TEST(NumberText, MinAndMaxReturnTheSecondOfEqualValues)
{
  // 0.0 and -0.0 compare equal, so only the sign bit tells which argument came back; std::min and
  // std::max would give the first.
  EXPECT_TRUE(std::signbit(WREN::min_f64(0.0, -0.0)));
  EXPECT_TRUE(std::signbit(WREN::max_f64(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(WREN::min_f32(-0.0f, 0.0f)));
  EXPECT_EQ(WREN::min_i8(-3, 4), -3);
  EXPECT_EQ(WREN::max_i16(-3, 4), 4);
  EXPECT_EQ(WREN::max_i32(7, 7), 7);
  EXPECT_EQ(WREN::min_i32(INT32_MIN, 0), INT32_MIN);
  EXPECT_TRUE(WREN::isvowel('U'));
  EXPECT_FALSE(WREN::isvowel('y'));
}

TEST(TextList, NamesAreListedWithCommasAndTheConjunctionBeforeTheLast)
{
  struct Case {
    std::vector<std::string> items;
    const char* conjunction;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "or", ""},
      {{"a"}, "or", "a"},
      {{"a", "b"}, "nor", "a nor b"},
      {{"a", "b", "c"}, "or", "a, b or c"},
      {{"", "b", "c, d"}, "and", ", b and c, d"},
  };
  for (const Case& c : cases) EXPECT_EQ(WREN::listed(c.items, c.conjunction), c.expected) << c.expected;
}

// The subject becomes "it" only where it stands whole, never where it begins a longer path.
TEST(TextList, AReasonNamesItsSubjectAsItOnlyWhereThePathStandsWhole)
{
  struct Case {
    const char* subject;
    const char* reason;
    const char* expected;
  };
  // In the last row /data/valley first goes on as /sim_run and is kept, then stands before a blank
  // and becomes "it".
  const Case cases[] = {
      {"x.txt", "cannot write x.txt: Permission denied", "cannot write it: Permission denied"},
      {"/data/valley", "moved while the run wrote in it: what the run wrote is in /data/valley.moved",
       "moved while the run wrote in it: what the run wrote is in /data/valley.moved"},
      {"/data/valley", "/data/valley/sim_run (/data/valley was moved).",
       "/data/valley/sim_run (it was moved)."},
  };
  for (const Case& c : cases) EXPECT_EQ(WREN::reason_about(c.subject, c.reason), c.expected) << c.reason;
}

}  // namespace
