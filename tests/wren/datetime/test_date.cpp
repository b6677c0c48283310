/*
 * Pins down how dates and times of day are written, read, split into parts, moved and compared. A
 * date is one signed number, the year times 1000 plus the day of the year, so 2001032 is 1
 * February 2001; ordering, styles and separator affect only its text form and how a text is read.
 * Tables of cases drive the text and arithmetic tests, with two helpers building dates from a
 * month and day or from a day of the year. The last tests carry seconds, hours and minutes over
 * midnight into the date.
 */
#include "wren/datetime/date.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/os/clock.h"
#include "wren/datetime/date_time.h"

using WREN::Date;

namespace {

// The defaults suit tests that look only at the date number; the text tests pass ordering, styles
// and separator themselves.
Date ymd(int y, unsigned m, unsigned d, uint8_t ordering = WREN::D_YMD,
         uint16_t styles = WREN::D_default_styles, char sep = '/')
{
  return Date(y, m, d, ordering, styles, sep);
}

// The 16-bit parameter types select the constructor taking a day of the year. The day is not held
// to the year's length: tests pass 0 and 999 on purpose.
Date yd(int16_t y, uint16_t doy)
{
  return Date(y, doy, WREN::D_YMD, WREN::D_default_styles, '/');
}

// One date with its layout and the exact text expected. Rows whose ordering has no year use year
// 0, since that is what reading the text gives back.
struct Text_case {
  int y;
  unsigned m, d;
  uint8_t ordering;
  uint16_t styles;
  char sep;
  const char* text;
};

// Writing in every ordering and style, and reading each text back to the same date.
const Text_case text_cases[] = {
    {2001, 2, 1, WREN::D_YMD, 0x0084, '/', "2001/2/1"},
    {1999, 7, 5, WREN::D_YMD, 0x0084, '/', "1999/7/5"},
    {1999, 7, 5, WREN::D_YMD, 0x0088, '/', "1999/07/05"},
    {1999, 7, 5, WREN::D_YMD, 0x0089, '/', "99/07/05"},
    {2001, 7, 5, WREN::D_YMD, 0x0089, '/', "01/07/05"},
    {2001, 7, 5, WREN::D_YMD, 0x008A, '-', "'01-07-05"},
    {1999, 7, 5, WREN::D_YMD, 0x0090, '/', "1999/ 7/ 5"},
    {2001, 2, 1, WREN::D_YDM, 0x0084, '.', "2001.1.2"},
    {2001, 2, 1, WREN::D_MYD, 0x0084, '/', "2/2001/1"},
    {2001, 2, 1, WREN::D_MDY, 0x0040, ',', "February 1, 2001"},
    {2001, 2, 1, WREN::D_DYM, 0x0084, '/', "1/2001/2"},
    {2001, 2, 1, WREN::D_DMY, 0x0020, '-', "1-Feb-2001"},
    {2001, 9, 30, WREN::D_DMY, 0x0020, ' ', "30 Spt 2001"},
    {2001, 2, 1, WREN::D_YMD, 0x0028, '/', "2001/Feb/01"},
    {2001, 12, 31, WREN::D_YMD, 0x0040, '/', "2001/December/31"},
    {2001, 2, 1, WREN::D_YMD, 0x0040, ',', "2001 February, 1"},
    {0, 2, 1, WREN::D_MD, 0x0020, ' ', "Feb 1"},
    {0, 3, 9, WREN::D_MD, 0x0029, ' ', "Mar 09"},
    {0, 3, 9, WREN::D_DM, 0x0088, '/', "09/03"},
    {2001, 2, 1, WREN::D_YD, 0x0088, '/', "2001/032"},
    {2001, 2, 1, WREN::D_DY, 0x0010, '/', " 32/2001"},
    {2000, 12, 31, WREN::D_YD, 0x0084, '/', "2000/366"},
    {2000, 2, 29, WREN::D_YMD, 0x0084, '/', "2000/2/29"},
    {1, 2, 1, WREN::D_YMD, 0x0189, '/', "01/02/01"},  // relative date: year 1 after the reference
    {2001, 2, 1, WREN::D_YMD, 0x0084, 0, "200121"},   // no separator: written, not read back
};

TEST(DateText, EachOrderingAndStyleWritesAndReadsBack)
{
  for (const Text_case& c : text_cases) {
    const Date date = ymd(c.y, c.m, c.d, c.ordering, c.styles, c.sep);
    EXPECT_EQ(date.text_string(), c.text) << c.text;
    // Without a separator the text is digits only, which is read as a date number: "200121" would
    // not come back as 2001032.
    if (c.sep == 0) continue;
    // The text does not say which part is the month, so reading needs the same ordering, styles
    // and separator as writing.
    const Date back(c.text, c.ordering, c.styles, c.sep);
    EXPECT_EQ(back.date_num, date.date_num) << c.text;
  }
}

TEST(DateText, NoDateAndOrderingsWithoutText)
{
  // The casts pick the year and day-of-year constructor, giving date number 0. That reads "No
  // date" under orderings 0 to 13, even those that give a real date an empty text.
  for (uint8_t ordering = 0; ordering <= 13; ++ordering)
    EXPECT_EQ(Date(int16_t(0), uint16_t(0), ordering, 0x0084, '/').text_string(), "No date");
  for (uint8_t ordering : {0, 11, 13}) EXPECT_EQ(Date(2001, 2, 1, ordering, 0x0084, '/').text_string(), "");
  EXPECT_EQ(ymd(2001, 2, 1, WREN::D_Y).text_string(), "2001");
}

TEST(DateText, ReadingSpecialTexts)
{
  Date d = yd(2001, 32);
  d.set("2001032");  // digits only: the date number, whatever the ordering
  EXPECT_EQ(d.date_num, 2001032);
  // The date held 2001032 before, so 0 shows that an empty text clears it instead of leaving it
  // alone.
  d.set("");
  EXPECT_EQ(d.date_num, 0);
  d.set(static_cast<const char*>(nullptr));
  EXPECT_EQ(d.date_num, 0);

  Date comma(2001, 1, 1, WREN::D_YMD, 0x0084, ',');
  // With a comma as separator the first gap is a plain blank, matching the written form "2001
  // February, 1".
  comma.set("2001 2, 1");
  EXPECT_EQ(comma.date_num, 2001032);

  // "sep" and any letter case of the month word.
  Date words(2001, 1, 1, WREN::D_DMY, 0x0020, '-');
  // September is written "Spt", yet "SEP" is read as well.
  words.set("3-SEP-2001");
  EXPECT_EQ(words.get_month(), 9);
  words.set("3-feb-2001");
  EXPECT_EQ(words.get_month(), 2);

  // A four-digit year stays as written even in a two-digit style.
  Date two(2001, 1, 1, WREN::D_YMD, 0x0089, '/');
  two.set("2003/01/02");
  EXPECT_EQ(two.date_num, 2003002);

  // Ordering D_MD gives a date of year 0.
  Date md(2001, 1, 1, WREN::D_MD, 0x0084, '/');
  md.set("3/1");
  // 31 days of January, 29 of February and 1 of March make 61.
  EXPECT_EQ(md.date_num, 61);  // year 0 is a leap year

  // A month word longer than any word, and a text that stops early, read no month.
  Date bad(2001, 1, 1, WREN::D_YMD, 0x0020, '/');
  bad.set("2001/Febuaryyyyyyyyyyyyyyyyyyyyyyyyyyyy/3");
  EXPECT_EQ(bad.get_year(), 2001);
  // The unread month counts as January, so day 3 is also day 3 of the year.
  EXPECT_EQ(bad.get_DOY(), 3);

  // Parts too large for a date number (a damaged text) give the largest number there is.
  Date huge(2001, 1, 1, WREN::D_YMD, 0x0084, '/');
  huge.set("9999999/12/31");
  // 9999999 * 1000 alone is far above 2147483647, so the number stops at the limit instead of
  // wrapping.
  EXPECT_EQ(huge.date_num, INT32_MAX);
  huge.set("2001/1/-2147483648");
  EXPECT_EQ(huge.date_num, INT32_MAX);
  huge.set("-9999999/1/1");
  // The lower limit is -INT32_MAX, not INT32_MIN, so its sign can still be turned within 32 bits.
  EXPECT_EQ(huge.date_num, -INT32_MAX);
  huge.date_num = INT32_MIN;  // as a damaged file's date entry can hold
  // The last three digits of 2147483648. The positive value does not fit in 32 bits, so the sign
  // cannot simply be dropped first.
  EXPECT_EQ(huge.get_DOY(), 648);
  huge.date_num = 2147483001;
  huge.plus_years(32767);
  EXPECT_EQ(huge.date_num, INT32_MAX);
}

TEST(DateText, StreamsAndMonthWordDatesWithSlash)
{
  // Two dates in one stream, the first with a blank after its slash: reading must go past that
  // blank but stop at the one before 1999.
  std::istringstream in("2001/Feb/ 01 1999/7/5");
  Date d(2001, 1, 1, WREN::D_YMD, 0x0028, '/');
  in >> d;
  EXPECT_EQ(d.date_num, 2001032);
  Date e = yd(2000, 1);
  in >> e;
  EXPECT_EQ(e, ymd(1999, 7, 5));
  std::ostringstream out;
  out << e;
  EXPECT_EQ(out.str(), "1999/7/5");
}

TEST(DateCalendar, PartsAndLeapYears)
{
  EXPECT_TRUE(WREN::date_leap_year(2000));
  EXPECT_FALSE(WREN::date_leap_year(1900));
  EXPECT_TRUE(WREN::date_leap_year(2004));
  EXPECT_TRUE(WREN::date_leap_year(0));
  EXPECT_EQ(WREN::date_days_in_month(2000, 2), 29);
  EXPECT_EQ(WREN::date_days_in_month(2001, 2), 28);
  EXPECT_EQ(WREN::date_days_in_month(2001, 0), 0);
  EXPECT_EQ(WREN::date_days_in_month(2001, 13), 0);

  EXPECT_EQ(ymd(2001, 2, 1).date_num, 2001032);
  EXPECT_EQ(ymd(2000, 3, 1).get_DOY(), 61);
  // February 31 is day 31 + 31 = 62, which in a common year is 3 March (31 + 28 + 3).
  EXPECT_EQ(ymd(2001, 2, 31).date_num, ymd(2001, 3, 3).date_num);  // the day runs on
  EXPECT_EQ(ymd(2001, 0, 5).date_num, 2001005);                    // month 0 counts as January
  EXPECT_EQ(ymd(2001, 14, 1).date_num, ymd(2002, 2, 1).date_num);  // months run into later years
  // The sign covers the whole number: -(2 * 1000 + 32), so the day of the year is still read as
  // 32.
  EXPECT_EQ(ymd(-2, 2, 1).date_num, -2032);
  EXPECT_EQ(yd(-2, 32).date_num, -2032);
  EXPECT_EQ(Date(int16_t(-2100), uint16_t(5), 1, 0, '/').get_year(), -2100);

  int y, m, d;
  yd(2001, 0).gregorian(y, m, d);
  // Day 0 comes out as month 1, day 0, hence 1 * 100 + 0.
  EXPECT_EQ(m * 100 + d, 100);
  // A day of year beyond the year's length stays in December, and the number survives a
  // write and read.
  const Date past_end = yd(2001, 999);
  past_end.gregorian(y, m, d);
  EXPECT_EQ(m, 12);
  // 334 days precede December in a common year, leaving day 665 of December; read back, 334 + 665
  // gives 999 again.
  EXPECT_EQ(d, 999 - 334);
  EXPECT_EQ(Date(past_end.text_string().c_str(), WREN::D_YMD, 0x0084, '/').date_num, 2001999);

  EXPECT_EQ(ymd(2001, 1, 1).day_of_week(), Date::MONDAY);
  EXPECT_EQ(ymd(2000, 2, 29).day_of_week(), Date::TUESDAY);
  EXPECT_EQ(ymd(2024, 12, 25).day_of_week(), Date::WEDNESDAY);
  EXPECT_EQ(ymd(1970, 1, 1).day_of_week(), Date::THURSDAY);
}

TEST(DateArithmetic, YearEndsAndYearZero)
{
  struct Step {
    Date from;
    // Lambdas without captures convert to this plain function pointer, so one table can hold
    // different operations.
    void (*op)(Date&);
    Date expected;
  };
  // Days and months carry across year ends, while adding years keeps the day of the year, so day
  // 366 of 2000 becomes 2001366. Adding a month keeps the day of the month and lets it run on: 31
  // January becomes 3 March. In year 0, inc() goes from day 365 to year 1 but plus_days(1) goes to
  // day 366, so the two are not interchangeable there.
  const Step steps[] = {
      {yd(2001, 365), [](Date& d) { d.inc(); }, yd(2002, 1)},
      {yd(2000, 365), [](Date& d) { d.inc(); }, yd(2000, 366)},
      {yd(0, 365), [](Date& d) { d.inc(); }, yd(1, 1)},
      {yd(2001, 1), [](Date& d) { d.dec(); }, yd(2000, 366)},
      {yd(2001, 364), [](Date& d) { d.plus_days(2); }, yd(2002, 1)},
      {yd(2002, 1), [](Date& d) { d.plus_days(-1); }, yd(2001, 365)},
      {yd(2002, 1), [](Date& d) { d.minus_days(1); }, yd(2001, 365)},
      {yd(0, 365), [](Date& d) { d.plus_days(1); }, yd(0, 366)},
      {yd(2001, 1), [](Date& d) { d.plus_days(730); }, yd(2003, 1)},
      {yd(2004, 10), [](Date& d) { d.minus_days(1467); }, yd(2000, 4)},
      {ymd(2001, 11, 15), [](Date& d) { d.plus_months(1); }, ymd(2001, 12, 15)},
      {ymd(2001, 12, 15), [](Date& d) { d.plus_months(1); }, ymd(2002, 1, 15)},
      {ymd(2002, 1, 15), [](Date& d) { d.minus_months(1); }, ymd(2001, 12, 15)},
      {ymd(2002, 3, 15), [](Date& d) { d.minus_months(3); }, ymd(2001, 12, 15)},
      {ymd(2001, 1, 31), [](Date& d) { d.plus_months(1); }, ymd(2001, 3, 3)},
      {ymd(2001, 6, 1), [](Date& d) { d.minus_months(30); }, ymd(1998, 12, 1)},
      {yd(2000, 366), [](Date& d) { d.plus_years(1); }, yd(2001, 366)},
      {yd(2000, 10), [](Date& d) { d.minus_years(3); }, yd(1997, 10)},
  };
  for (const Step& s : steps) {
    Date d = s.from;
    s.op(d);
    EXPECT_EQ(d.date_num, s.expected.date_num) << "from " << s.from.date_num;
  }
}

TEST(DateArithmetic, DaysBetweenAndPeriods)
{
  EXPECT_EQ(yd(2000, 366).days_between(yd(2001, 1), false), 1);
  EXPECT_EQ(yd(2001, 1).days_between(yd(2000, 366), false), 1);
  // The flag counts both end days, so neighbouring days give 2; days_between has no sign, unlike
  // days_to below.
  EXPECT_EQ(yd(2001, 1).days_between(yd(2000, 366), true), 2);
  EXPECT_EQ(yd(2000, 1).days_between(yd(2001, 1), false), 366);
  EXPECT_EQ(yd(1999, 1).days_between(yd(2002, 1), false), 365 + 366 + 365);
  EXPECT_EQ(yd(2001, 10).days_to(yd(2001, 5)), -5);
  EXPECT_EQ(yd(2001, 5).days_to(yd(2001, 10)), 5);

  // In year 0 a period whose start is later than its end runs over the new year: 300 to 60 holds
  // day 10 but not day 100. The start day itself is outside such periods, but inside the period
  // with real years below.
  EXPECT_TRUE(yd(0, 10).within_period(yd(0, 300), yd(0, 60)));
  EXPECT_FALSE(yd(0, 300).within_period(yd(0, 300), yd(0, 60)));
  EXPECT_FALSE(yd(0, 100).within_period(yd(0, 300), yd(0, 60)));
  EXPECT_TRUE(yd(0, 100).within_period(yd(0, 60), yd(0, 300)));
  EXPECT_FALSE(yd(0, 60).within_period(yd(0, 60), yd(0, 300)));
  EXPECT_TRUE(yd(2001, 60).within_period(yd(2001, 60), yd(2001, 300)));
  EXPECT_FALSE(yd(2002, 61).within_period(yd(2001, 60), yd(2001, 300)));
}

TEST(DateClock, TodayComesFromTheProjectClock)
{
  platform::set_clock(978393600 + 31 * 86400 + 12 * 3600);  // 2001-02-01 12:00 UTC
  const Date today;
  // The set clock is shared by the whole process, so it is reset as soon as the date is taken.
  platform::reset_clock();
  EXPECT_EQ(today.get_year(), 2001);
  EXPECT_NEAR(today.get_DOY(), 32, 1);  // local time zone
}

TEST(DateWords, EnglishWithoutPhraseTable)
{
  WREN::date_setup_phrases();
  EXPECT_STREQ(WREN::date_month_abbrev(9), "Spt");
  EXPECT_STREQ(WREN::WREN_date_month_name(12), "December");
  // A month out of range gives an empty string, not a null pointer; EXPECT_STREQ tells the two
  // apart.
  EXPECT_STREQ(WREN::date_month_abbrev(13), "");
  EXPECT_STREQ(WREN::date_L_Day_of_month, "Day of the month");
  EXPECT_STREQ(WREN::date_L_Saturday, "Saturday");
}

TEST(Time, ArithmeticAndText)
{
  WREN::Time t;
  t.set_hour_minute_second(235959);
  EXPECT_EQ(t.get_seconds(), 86399u);
  // 86399 + 86405 = 172804 seconds, which is two whole days, the returned count, and 4 seconds
  // left as the time.
  EXPECT_EQ(t.plus_seconds(86400 + 5), 2);
  EXPECT_EQ(t.get_hour_minute_second(), 4u);
  EXPECT_EQ(t.text_string(), "00:00:04");
  // 4 - 5 falls one second before midnight: the result is -1 day and the time wraps to 86399.
  EXPECT_EQ(t.plus_seconds(-5), -1);
  EXPECT_EQ(t.get_seconds(), 86399u);
  t.set_hour_minute_second(130509);
  EXPECT_EQ(t.text_string(), "13:05:09");
  EXPECT_EQ(t.plus_hours(11), 1);
  // 13:05:09 plus 11 hours is 24:05:09, so one day is returned and 00:05:09 reads as 509, without
  // leading zeros.
  EXPECT_EQ(t.get_hour_minute_second(), 509u);
  std::istringstream in("7:30");
  in >> t;
  // The seconds missing from the text count as 0.
  EXPECT_EQ(t.get_seconds(), 7u * 3600 + 30 * 60);
  t.ordering = 0;
  EXPECT_EQ(t.text_string(), "");
}

TEST(DateTime, AdvancesDateWithTimeAndCompares)
{
  WREN::Date_time a(yd(2001, 365), WREN::Time(86399));
  // Day 365 is the last of 2001, so 86399 + 2 seconds moves both day and year and leaves second 1.
  a.plus_seconds(2);
  EXPECT_EQ(a.date_num, 2002001);
  EXPECT_EQ(a.get_seconds(), 1u);
  a.plus_hours(-1);
  EXPECT_EQ(a.date_num, 2001365);
  EXPECT_EQ(a.get_hour_minute_second(), 230001u);
  EXPECT_EQ(a.text_string(), "2001/12/31 23:00:01");

  WREN::Date_time b(yd(2001, 365), WREN::Time(10));
  EXPECT_EQ(a.compare(b), 1);
  WREN::Time& as_time = b;
  EXPECT_EQ(as_time.compare(static_cast<const WREN::Time&>(a)),
            -1);  // through the time part: the whole date-time
  EXPECT_EQ(b.compare(static_cast<const WREN::Date&>(b)), 0);

  // Hours and minutes beyond what 32-bit seconds hold still count whole days.
  WREN::Date_time c(yd(2001, 1), WREN::Time(0));
  // A million hours is 3.6 billion seconds, beyond a signed 32-bit count. It makes 41666 days
  // (999984 hours) and 16 hours, hence 160000 below.
  EXPECT_EQ(c.plus_hours(1000000), 41666);
  EXPECT_EQ(c.date_num, 2115030);
  EXPECT_EQ(c.get_hour_minute_second(), 160000u);
  // The same million hours in minutes, taken back: the 16 hours cancel exactly, so the time ends
  // at 0 and no extra day is borrowed.
  EXPECT_EQ(c.plus_minutes(-60000000), -41666);
  EXPECT_EQ(c.date_num, 2001001);
  EXPECT_EQ(c.get_seconds(), 0u);
}

}  // namespace
