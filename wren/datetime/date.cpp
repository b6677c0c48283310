/*
 * Does the calendar arithmetic, text writing and text reading behind one signed date number.
 * Calculated changes end in compose, which packs year and day of year, while gregorian walks the
 * months to unpack the number again for the month queries, the weekday and the text. Arithmetic
 * decodes the number, changes the parts and composes it anew, leaving ordering, styles and
 * separator alone. Writing and reading follow the same ordering letters and separator rule, so a
 * text has to be read with matching settings. Both directions make sure the shared month words are
 * filled before they use them.
 */
#include "wren/datetime/date.h"

#include <strings.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

#include "platform/os/c_numbers.h"
#include "platform/os/clock.h"

namespace WREN {

// The unused index 0 lets a month number index the table directly. The entry for February is a
// flat 29; date_days_in_month answers February by the year before it gets here, but a direct
// reader of the table gets 29 for every year.
const uint8_t date_normal_days_in_month[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Year 0 with day 0 composes to the number 0, the value text_string tests for.
const Date NO_DATE(int16_t(0), uint16_t(0), D_YMD, D_default_styles, '/');

bool date_leap_year(int16_t year)
{
  // 1900 divides by 100 but not by 400, so it has 365 days; 2000 divides by 400 and has 366.
  // Negative years follow the same rule, since the remainder of an exact multiple is 0 for either
  // sign.
  return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

uint8_t date_days_in_month(int16_t year, uint8_t month)
{
  if (month == Date::FEBRUARY) return date_leap_year(year) ? 29 : 28;
  // Month is unsigned, so the upper bound alone keeps the index inside the table.
  return month <= 12 ? date_normal_days_in_month[month] : 0;
}

namespace {

int year_length(int year)
{
  return date_leap_year(static_cast<int16_t>(year)) ? 366 : 365;
}

// Year and month normalised so that months above 12 run on into the following years.
void normalise_month(int64_t& year, unsigned& month)
{
  // Taking 1 off before dividing keeps December in its own year: month 24 gives 23 / 12 = 1 year
  // and 23 % 12 + 1 = 12, while month 14 of 2001 becomes February 2002.
  if (month > 12) {
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
  }
}

// The date number of a year and day of year. Parts beyond what a date number can hold
// (from a damaged text or file) give the largest number of that sign, never an overflow.
int32_t compose(int64_t year, int64_t day_of_year)
{
  // Built from absolute values so that a negative year keeps a readable day: year -5, day 32 gives
  // -5032, from which get_year returns -5 and get_DOY 32. Adding the day to -5000 would give -4968
  // instead.
  const int64_t magnitude = (year < 0 ? -year : year) * 1000 + (day_of_year < 0 ? -day_of_year : day_of_year);
  const int32_t held = magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
  return year < 0 ? -held : held;
}

// Keeps a year small enough that compose can multiply it by 1000 in 64 bits. The bounds are
// symmetric, so either sign can be negated.
int64_t clamp_part(int64_t part)
{
  return part > INT32_MAX ? INT32_MAX : (part < -INT32_MAX ? -INT32_MAX : part);
}

}  // namespace

Date::Date()
{
  computers_date();
}

Date::Date(int16_t year, uint16_t day_of_year, uint8_t ordering_, uint16_t styles_, char separator_)
    : ordering(ordering_), styles(styles_), separator(separator_)
{
  set(year, day_of_year);
}

Date::Date(int year, unsigned month, unsigned day, uint8_t ordering_, uint16_t styles_, char separator_)
    : ordering(ordering_), styles(styles_), separator(separator_)
{
  set(year, month, day);
}

// The display fields are initialised before the body runs because set(text) reads the ordering,
// styles and separator to interpret the text.
Date::Date(const char* text, uint8_t ordering_, uint16_t styles_, char separator_)
    : ordering(ordering_), styles(styles_), separator(separator_)
{
  set(text);
}

int8_t Date::compare(const Time_base& other) const
{
  const Date* o = dynamic_cast<const Date*>(&other);
  // An object that is not a Date counts as number 0, so dates with positive numbers compare later
  // than it.
  const int32_t n = o ? o->date_num : 0;
  return date_num < n ? -1 : (date_num > n ? 1 : 0);
}

void Date::set_relative(bool relative)
{
  if (relative)
    styles |= D_relative;
  else
    styles &= static_cast<uint16_t>(~D_relative);
}

void Date::set(int year_, unsigned month, unsigned day)
{
  if (month == 0) month = 1;
  int64_t year = year_;
  normalise_month(year, month);
  // Done after the month carry, which can still raise the year, and before compose.
  year = clamp_part(year);
  int64_t doy = day;
  // Adds the full months before the given one: 1 March 2000 is 31 + 29 + 1 = 61, giving 2000061.
  // An excess day needs no special case, as 31 February 2001 becomes day 62, which gregorian reads
  // as 3 March.
  for (unsigned m = 1; m < month; ++m)
    doy += date_days_in_month(static_cast<int16_t>(year), static_cast<uint8_t>(m));
  date_num = compose(year, doy);
}

void Date::set(int16_t year, uint16_t day_of_year)
{
  date_num = compose(year, day_of_year);
}

void Date::computers_date()
{
  // std::tm counts years from 1900 and days of the year from 0, while a date number counts days
  // from 1.
  const std::tm now = platform::local_now();
  set(static_cast<int16_t>(now.tm_year + 1900), static_cast<uint16_t>(now.tm_yday + 1));
}

// Passes over whole months until the day of year falls inside one. For 2001032, January's 31 days
// fall short of 32, so before becomes 31; February reaches 59, and the day is 32 - 31 = 1.
void Date::gregorian(int& year, int& month, int& day) const
{
  year = get_year();
  const int doy = get_DOY();
  int before = 0;
  month = 1;
  // A day beyond the year's length stays in December.
  while (month < 12) {
    const int length = date_days_in_month(static_cast<int16_t>(year), static_cast<uint8_t>(month));
    // With >= the last day stays in its month: day 31 is 31 January, not day 0 of February.
    if (before + length >= doy) break;
    before += length;
    ++month;
  }
  day = doy - before;
}

int Date::get_month() const
{
  int y, m, d;
  gregorian(y, m, d);
  return m;
}

int Date::get_DOM() const
{
  int y, m, d;
  gregorian(y, m, d);
  return d;
}

int Date::day_of_week() const
{
  int y, m, d;
  gregorian(y, m, d);
  // The formula counts January and February as months 13 and 14 of the year before, which puts the
  // leap day at the end of its counting year.
  if (m < 3) {
    m += 12;
    y -= 1;
  }
  // For 2001/2/1, m is 14 and y is 2000: 39 + 1 + 2500 - 20 + 5 - 1 = 2524, and 2524 % 7 = 4.
  // Adding 1 gives 5, THURSDAY.
  const int w = ((m + 1) * 26 / 10 + d + static_cast<int16_t>(y * 125 / 100) - y / 100 + y / 400 - 1) % 7;
  // A C++ remainder takes the sign of the dividend, so a negative one is lifted into 0 to 6 before
  // the shift to 1 to 7.
  return (w < 0 ? w + 7 : w) + 1;
}

bool Date::leap_year() const
{
  return date_leap_year(static_cast<int16_t>(get_year()));
}

void Date::inc()
{
  int year = get_year();
  int day = get_DOY() + 1;
  // The leap rule would give year 0 366 days, so its length is set apart here: day 365 is followed
  // by 1001, day 1 of year 1.
  const int length = year == 0 ? 365 : year_length(year);
  if (day > length) {
    ++year;
    day = 1;
  }
  date_num = compose(year, day);
}

void Date::dec()
{
  int year = get_year();
  int day = get_DOY();
  // Day 0 is treated like day 1. The year is lowered first, so the length is that of the year
  // being entered: 2001001 becomes 2000366.
  if (day <= 1) {
    --year;
    day = year_length(year);
  } else {
    --day;
  }
  date_num = compose(year, day);
}

void Date::plus_days(int16_t days)
{
  if (days < 0) {
    minus_days(static_cast<int16_t>(-static_cast<int>(days)));
    return;
  }
  int n = days;
  int year = get_year();
  int day = get_DOY();
  // Spends the count one year at a time, so each year's own length applies.
  while (n != 0) {
    const int length = year_length(year);
    if (day + n <= length) {
      day += n;
      n = 0;
    } else {
      // Reaching day 1 of the next year costs the days left in this one plus 1. From 2001364,
      // adding 5 uses 365 - 364 + 1 = 2, and the other 3 lead to 2002004.
      n -= length - day + 1;
      ++year;
      day = 1;
    }
  }
  date_num = compose(year, day);
}

void Date::minus_days(int16_t days)
{
  if (days < 0) {
    plus_days(static_cast<int16_t>(-static_cast<int>(days)));
    return;
  }
  int n = days;
  int year = get_year();
  int day = get_DOY();
  while (n != 0) {
    // The strict comparison keeps the day at 1 or more; an equal count has to cross into the year
    // before.
    if (n < day) {
      day -= n;
      n = 0;
    } else {
      --year;
      // Going back by the current day number lands on the last day of the year before. From
      // 2001003, taking 5 uses 3 to reach 2000366, and the other 2 give 2000364.
      n -= day;
      day = year_length(year);
    }
  }
  date_num = compose(year, day);
}

void Date::plus_years(int16_t years)
{
  // Keeping the day of year can move the calendar day across a leap year: 2000061 is 1 March, but
  // 2001061 is 2 March.
  date_num = compose(int64_t{get_year()} + years, get_DOY());
}

void Date::minus_years(int16_t years)
{
  date_num = compose(int64_t{get_year()} - years, get_DOY());
}

void Date::plus_months(int16_t months)
{
  int y, m, d;
  gregorian(y, m, d);
  int index = m - 1 + months;
  // Integer division truncates towards zero, so negative indexes are rounded down by hand. One
  // month before January has index -1, which gives year change -1 and index 11, December; index
  // -12 gives -1 and 0, January.
  int year_change = index >= 0 ? index / 12 : -((-index + 11) / 12);
  index -= year_change * 12;
  set(y + year_change, static_cast<unsigned>(index + 1), static_cast<unsigned>(d));
}

void Date::minus_months(int16_t months)
{
  plus_months(static_cast<int16_t>(-static_cast<int>(months)));
}

int Date::days_between(const Date& other, bool inclusive) const
{
  const Date& first = date_num <= other.date_num ? *this : other;
  const Date& last = date_num <= other.date_num ? other : *this;
  const int y1 = first.get_year(), j1 = first.get_DOY();
  const int y2 = last.get_year(), j2 = last.get_DOY();
  int days;
  if (y1 == y2) {
    days = j2 - j1;
  } else {
    // The rest of the first year plus the days into the last; the loop then adds the whole years
    // between. From 2000360 to 2002005 this is 6 + 5, plus 365 for 2001, or 376.
    days = year_length(y1) - j1 + j2;
    for (int y = y1 + 1; y < y2; ++y) days += year_length(y);
  }
  return days + (inclusive ? 1 : 0);
}

int Date::days_to(const Date& other) const
{
  const int days = days_between(other, false);
  return other.date_num < date_num ? -days : days;
}

bool Date::within_period(const Date& earliest, const Date& latest) const
{
  // One bound with a year is enough to compare full numbers. When both have year 0, the year of
  // this date is ignored too.
  if (earliest.get_year() != 0 || latest.get_year() != 0)
    return earliest.date_num <= date_num && date_num <= latest.date_num;
  const int day = get_DOY(), from = earliest.get_DOY(), to = latest.get_DOY();
  if (to >= from) return from < day && day < to;
  // The period wraps the year end here: with bounds 350 and 10, days 360 and 5 are inside and day
  // 100 is outside.
  return day > from || day < to;
}

// ---- text -------------------------------------------------------------------------------

namespace {

// The parts of each ordering: Y year, M month, D day of month, J day of year.
const char* const ordering_parts[13] = {"",   "YMD", "YDM", "MYD", "MDY", "DYM", "DMY",
                                        "MD", "DM",  "YJ",  "JY",  "",    "Y"};

const char* parts_of(uint8_t ordering)
{
  return ordering <= 12 ? ordering_parts[ordering] : "";
}

std::string number_text(int value, bool three_places, uint16_t styles)
{
  char buffer[24];
  if (styles & D_lead_space)
    std::snprintf(buffer, sizeof buffer, three_places ? "%3d" : "%2d", value);
  else if (styles & D_lead_zero)
    std::snprintf(buffer, sizeof buffer, three_places ? "%03d" : "%02d", value);
  else
    std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

// D_YY is tested first and wins when both two-digit bits are set. The century is lost, so 2001 is
// written "01"; set(text) puts it back by its own 1950 to 2049 window.
std::string year_text(int year, uint16_t styles)
{
  char buffer[24];
  if (styles & D_YY)
    std::snprintf(buffer, sizeof buffer, "%02d", year % 100);
  else if (styles & D_quote_YY)
    std::snprintf(buffer, sizeof buffer, "'%02d", year % 100);
  else
    std::snprintf(buffer, sizeof buffer, "%04d", year);
  return buffer;
}

// The first string goes between parts one and two, the second between two and three. With a comma,
// D_MDY and a numeric month give "2 1, 2001".
void separators(char separator, bool comma, std::string& first, std::string& second)
{
  if (comma) {
    first = " ";
    second = ", ";
  } else {
    first = second = separator ? std::string(1, separator) : std::string();
  }
}

}  // namespace

std::string Date::text_string() const
{
  if (!date_phrases_setup) date_setup_phrases();
  // Tested before the ordering, so number 0 has this text even when the ordering has no parts.
  if (date_num == 0) return "No date";
  const std::string parts = parts_of(ordering);
  if (parts.empty()) return "";
  int year, month, day;
  gregorian(year, month, day);
  std::string first, second;
  separators(separator, separator == ',', first, second);
  std::string text;
  // A separator goes in front of the second and third letters, so a one-part ordering has none.
  // With the default settings 2001032 gives "2001/2/1".
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i == 1) text += first;
    if (i == 2) text += second;
    switch (parts[i]) {
      case 'Y':
        text += year_text(year, styles);
        break;
      case 'D':
        text += number_text(day, false, styles);
        break;
      case 'J':
        text += number_text(get_DOY(), true, styles);
        break;
      case 'M':
        if (styles & D_Mmm)
          text += date_month_abbrev(month);
        else if (styles & D_Month)
          text += WREN_date_month_name(month);
        else
          text += number_text(month, false, styles);
        break;
    }
  }
  return text;
}

char* Date::text_str(char* buffer) const
{
  const std::string text = text_string();
  // Cuts longer texts at 51 characters, which leaves the last place of the buffer for the
  // terminating null.
  const size_t n = text.size() < 51 ? text.size() : 51;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

namespace {

// Reading in the manner of the C library's scanning: a blank in the pattern matches any
// run of white space, another character itself; a number skips white space and takes a
// sign and digits; a month word skips white space and runs to the next white space or the
// next character the pattern expects, so "2001/Feb/01" reads back.
class Scanner {
 public:
  explicit Scanner(const char* text) : p(text) {}

  // Characters matched before a mismatch stay consumed; there is no step back. An empty pattern
  // succeeds without moving, and the end of the text fails against a non-blank character.
  bool literal(const std::string& pattern)
  {
    for (char c : pattern) {
      if (std::isspace(static_cast<unsigned char>(c))) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
      } else {
        if (*p != c) return false;
        ++p;
      }
    }
    return true;
  }

  bool number(int& value)
  {
    skip_space();
    // A second pointer looks ahead, so a sign without digits fails with only white space skipped
    // and value unchanged.
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    value = platform::read_int32(std::string_view(p, static_cast<size_t>(q - p)));
    p = q;
    return true;
  }

  bool word(std::string& value, const std::string& following)
  {
    skip_space();
    // The stop is the first non-blank character of the separator that follows. If there is none it
    // stays 0, and then just white space or the end of the text ends the word.
    char stop = 0;
    for (char c : following)
      if (!std::isspace(static_cast<unsigned char>(c))) {
        stop = c;
        break;
      }
    value.clear();
    while (*p && !std::isspace(static_cast<unsigned char>(*p)) && *p != stop) value += *p++;
    return !value.empty();
  }

 private:
  // Borrowed from the caller, so the text must outlive the scanner.
  const char* p;
  void skip_space()
  {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  }
};

// Returns 0 for an unknown word, which set(year, month, day) then treats as January.
int month_from_word(const std::string& word, uint16_t styles)
{
  if (word.size() > 19) return 0;
  // "sep" is accepted for September in any case of letters, even if the table holds another
  // abbreviation. A match in the loop below replaces it.
  int found = ((styles & D_Mmm) && strcasecmp(word.c_str(), "sep") == 0) ? 9 : 0;
  for (int m = 1; m <= 12; ++m) {
    const char* candidate = (styles & D_Mmm) ? date_month_abbrevs[m] : date_month_names[m];
    if (candidate && strcasecmp(word.c_str(), candidate) == 0) found = m;
  }
  return found;
}

}  // namespace

void Date::set(const char* text)
{
  if (!text) {
    date_num = 0;
    return;
  }
  // A sign is not a digit, so a signed text goes on to the scanner instead of being taken as a
  // date number.
  bool digits_only = true;
  for (const char* c = text; *c; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) digits_only = false;
  if (digits_only) {
    date_num = platform::read_int32(text);
    return;
  }
  if (!date_phrases_setup) date_setup_phrases();
  const std::string parts = parts_of(ordering);
  int year = 0, month = 0, day = 0, day_of_year = 0;
  bool year_read = false;
  if (ordering != D_Y) {
    std::string first, second;
    // A comma anywhere in the text selects the comma pattern, so "2 1, 2001" is read under D_MDY
    // even when the separator is "/".
    separators(separator, separator == ',' || std::strchr(text, ',') != nullptr, first, second);
    const bool month_word = !(styles & D_M) && ordering <= D_DM;
    Scanner scanner(text);
    for (size_t i = 0; i < parts.size(); ++i) {
      // A missing separator or part ends the reading; the parts read so far are kept and the
      // others stay 0.
      if (i == 1 && !scanner.literal(first)) break;
      if (i == 2 && !scanner.literal(second)) break;
      bool ok = true;
      switch (parts[i]) {
        case 'Y':
          // The result is ignored, which makes the apostrophe optional.
          if (styles & D_quote_YY) scanner.literal("'");
          ok = year_read = scanner.number(year);
          break;
        case 'D':
          ok = scanner.number(day);
          break;
        case 'J':
          ok = scanner.number(day_of_year);
          break;
        case 'M':
          if (month_word) {
            std::string word;
            // The word reader needs the separator that comes next, or the word would run on
            // through "/01" as well.
            ok = scanner.word(word, i == 0 ? first : (i == 1 ? second : std::string()));
            if (ok) month = month_from_word(word, styles);
          } else {
            ok = scanner.number(month);
          }
          break;
      }
      if (!ok) break;
    }
  }
  // A two-digit year (0 to 99) of an absolute date lies in 1950 .. 2049; a relative date
  // counts its years as written. Longer years are taken as they stand.
  if (year_read && (styles & (D_YY | D_quote_YY)) && !(styles & D_relative) && year >= 0 && year < 100)
    year += year < 50 ? 2000 : 1900;
  // Orderings with a month go through the calendar; the others already have a day of year. The
  // month is unsigned in set, so a negative one is first made 0, and the day drops its sign in 64
  // bits, where negating INT32_MIN cannot overflow.
  if (ordering >= D_YMD && ordering <= D_DM)
    set(year, static_cast<unsigned>(month < 0 ? 0 : month),
        static_cast<unsigned>(day < 0 ? -int64_t{day} : int64_t{day}));
  else
    date_num = compose(year, day_of_year);
}

std::ostream& operator<<(std::ostream& stream, const Date& date)
{
  return stream << date.text_string();
}

std::istream& operator>>(std::istream& stream, Date& date)
{
  std::string word;
  if (!(stream >> word)) return stream;
  // A space-padded text is split by word reading: "2001/ 2/11" arrives as "2001/" and "2/11" and
  // is joined to "2001/2/11".
  if (!word.empty() && word.back() == '/') {
    std::string more;
    if (stream >> more) word += more;
  }
  if (!word.empty()) date.set(word.c_str());
  return stream;
}

}  // namespace WREN
