/*
 * Keeps a time of day as seconds since midnight and combines it with a Date. Time arithmetic runs
 * through advance_seconds, which wraps the seconds into one day and returns the days carried over.
 * The Date_time versions hand that carry to add_days, so date and time move together. Between two
 * Date_time objects the date number decides first and the seconds break a tie.
 */
#include "wren/datetime/date_time.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

namespace WREN {

namespace {
constexpr int64_t seconds_per_day = 86400;

// The capacity includes the terminating null and must be at least 1, as capacity - 1 is unsigned.
// The return value is the whole text even when the buffer got a shortened one.
std::string copy_out(const std::string& text, char* buffer, size_t capacity)
{
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return text;
}
}  // namespace

// Whole days are dropped by the remainder: 90000 seconds become 3600, or 01:00:00.
Time::Time(uint32_t seconds_since_midnight, uint8_t ordering_, uint8_t styles_, char separator_)
    : seconds(seconds_since_midnight % seconds_per_day),
      ordering(ordering_),
      styles(styles_),
      separator(separator_)
{
}

int8_t Time::compare(const Time_base& other) const
{
  const Time* o = dynamic_cast<const Time*>(&other);
  const uint32_t s = o ? o->seconds : 0;
  return seconds < s ? -1 : (seconds > s ? 1 : 0);
}

void Time::set_hour_minute_second(uint32_t hhmmss)
{
  // Splits the decimal digits in pairs: 134507 is 13, 45 and 7, stored as 46800 + 2700 + 7 = 49507
  // seconds.
  const uint8_t hours = static_cast<uint8_t>(hhmmss / 10000);
  const uint8_t minutes = static_cast<uint8_t>((hhmmss % 10000) / 100);
  const uint8_t secs = static_cast<uint8_t>(hhmmss % 100);
  seconds = hours * 3600u + minutes * 60u + secs;
}

uint32_t Time::get_hour_minute_second() const
{
  return (seconds / 3600 % 24) * 10000 + (seconds / 60 % 60) * 100 + seconds % 60;
}

int64_t Time::advance_seconds(int64_t n)
{
  const int64_t total = static_cast<int64_t>(seconds) + n;
  int64_t days = total / seconds_per_day;
  int64_t rest = total % seconds_per_day;
  // Division truncates towards zero, so a negative rest borrows a day. Taking 20 seconds from
  // 00:00:10 leaves -10, which becomes 86390 (23:59:50) with a carry of -1 day.
  if (rest < 0) {
    rest += seconds_per_day;
    --days;
  }
  seconds = static_cast<uint32_t>(rest);
  return days;
}

int32_t Time::plus_seconds(int32_t n)
{
  return static_cast<int32_t>(advance_seconds(n));
}

int32_t Time::plus_hours(int32_t hours)
{
  // Widened before the multiplication, because large hour counts times 3600 exceed 32 bits.
  return static_cast<int32_t>(advance_seconds(int64_t{hours} * 3600));
}

int32_t Time::plus_minutes(int32_t minutes)
{
  return static_cast<int32_t>(advance_seconds(int64_t{minutes} * 60));
}

std::string Time::text_string() const
{
  if (ordering == 0) return "";
  char buffer[48];
  // A separator of 0 makes this an empty string, and the digits then run together as in "134507".
  const char sep[2] = {separator, '\0'};
  std::snprintf(buffer, sizeof buffer, "%02u%s%02u%s%02u", seconds / 3600 % 24, sep, seconds / 60 % 60, sep,
                seconds % 60);
  return buffer;
}

char* Time::text_str(char* buffer) const
{
  copy_out(Time::text_string(), buffer, 16);
  return buffer;
}

std::ostream& operator<<(std::ostream& stream, const Time& time)
{
  return stream << time.text_string();
}

std::istream& operator>>(std::istream& stream, Time& time)
{
  std::string word;
  if (!(stream >> word)) return stream;
  int hours = 0, minutes = 0;
  std::sscanf(word.c_str(), "%d:%d", &hours, &minutes);
  time.seconds = static_cast<uint32_t>(hours) * 3600u + static_cast<uint32_t>(minutes) * 60u;
  return stream;
}

Date_time::Date_time(const Date& date, const Time& time, char separator_between)
    : Date(date), Time(time), separator_between_date_time(separator_between)
{
}

int8_t Date_time::compare(const Time_base& other) const
{
  // Against anything other than a Date_time the time of day plays no part, so a plain Date of the
  // same day compares equal.
  if (const Date_time* o = dynamic_cast<const Date_time*>(&other)) return compare(*o);
  return Date::compare(other);
}

int8_t Date_time::compare(const Date_time& other) const
{
  if (date_num != other.date_num) return date_num < other.date_num ? -1 : 1;
  return seconds < other.seconds ? -1 : (seconds > other.seconds ? 1 : 0);
}

// Turns the receiver into a difference: date_num then holds a plain count of days, not year x 1000
// + day of year. 2001032 at 01:00 minus 2001031 at 23:00 starts as 1 day and -79200 seconds, and
// the borrow makes it 0 days and 7200 seconds.
void Date_time::minus(const Date_time& other)
{
  int days = days_to(other);  // positive when other is later
  int64_t secs = static_cast<int64_t>(seconds) - other.seconds;
  days = -days;
  if (secs < 0) {
    secs += seconds_per_day;
    --days;
  }
  date_num = days;
  seconds = static_cast<uint32_t>(secs);
}

namespace {
// plus_days and minus_days take 16-bit counts, so a large carry goes in portions: 70000 days are
// added as 32767, 32767 and 4466.
void add_days(Date& date, int64_t days)
{
  while (days > 32767) {
    date.plus_days(32767);
    days -= 32767;
  }
  while (days < -32767) {
    date.minus_days(32767);
    days += 32767;
  }
  date.plus_days(static_cast<int16_t>(days));
}
}  // namespace

// The returned days are already applied to the date, so a caller must not add them again. At
// 23:59:50 on 2001365, adding 20 seconds gives 00:00:10 on 2002001 and returns 1.
int32_t Date_time::plus_seconds(int32_t n)
{
  const int64_t days = advance_seconds(n);
  add_days(*this, days);
  return static_cast<int32_t>(days);
}

int32_t Date_time::plus_hours(int32_t hours)
{
  const int64_t days = advance_seconds(int64_t{hours} * 3600);
  add_days(*this, days);
  return static_cast<int32_t>(days);
}

int32_t Date_time::plus_minutes(int32_t minutes)
{
  const int64_t days = advance_seconds(int64_t{minutes} * 60);
  add_days(*this, days);
  return static_cast<int32_t>(days);
}

std::string Date_time::text_string() const
{
  return Date::text_string() + separator_between_date_time + Time::text_string();
}

char* Date_time::text_str(char* buffer) const
{
  // Holds up to 71 characters and the null, so the buffer needs 72.
  copy_out(text_string(), buffer, 72);
  return buffer;
}

std::ostream& operator<<(std::ostream& stream, const Date_time& date_time)
{
  return stream << date_time.text_string();
}

}  // namespace WREN
