#pragma once
// A time of day in whole seconds, and a date with a time of day.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "wren/datetime/date.h"

namespace WREN {

class Time : public Time_base {
 public:
  uint32_t seconds = 0;  // seconds since midnight, 0 .. 86399
  uint8_t ordering = 1;  // 0: no text
  uint8_t styles = 0;
  char separator = ':';

  Time() = default;
  explicit Time(uint32_t seconds_since_midnight, uint8_t ordering = 1, uint8_t styles = 0,
                char separator = ':');

  int8_t compare(const Time_base& other) const override;  // by seconds
  virtual uint32_t get_seconds() const { return seconds; }
  virtual uint32_t get_hours() const { return seconds / 3600; }
  // From hours x 10000 + minutes x 100 + seconds.
  virtual void set_hour_minute_second(uint32_t hhmmss);
  // Hours (modulo 24) x 10000 + minutes x 100 + seconds.
  virtual uint32_t get_hour_minute_second() const;
  // Each adds to the time, keeps it within the day and returns the whole days that passed
  // (negative when going back past midnight).
  virtual int32_t plus_hours(int32_t hours);
  virtual int32_t plus_minutes(int32_t minutes);
  virtual int32_t plus_seconds(int32_t seconds_to_add);
  // Hours, separator, minutes, separator, seconds, two digits each (13:05:09); empty when
  // ordering is 0.
  virtual std::string text_string() const;
  virtual char* text_str(char* buffer) const;  // buffer of at least 16 characters

 protected:
  // Adds any count of seconds and returns the whole days that passed.
  int64_t advance_seconds(int64_t seconds_to_add);
};

std::ostream& operator<<(std::ostream& stream, const Time& time);
// Reads one word as "hours:minutes".
std::istream& operator>>(std::istream& stream, Time& time);

class Date_time : public Date, public Time {
 public:
  char separator_between_date_time = ' ';

  // Today's date at midnight.
  Date_time() = default;
  Date_time(const Date& date, const Time& time, char separator_between = ' ');

  // Through either part: by date number, then by seconds of the day.
  int8_t compare(const Time_base& other) const override;
  virtual int8_t compare(const Date_time& other) const;
  // Changes the receiver into the difference receiver - other: the date number becomes
  // the whole days between them (negative when other is later) and the time the seconds
  // left over.
  virtual void minus(const Date_time& other);
  // The time part's operation; the days that passed are added to the date.
  int32_t plus_hours(int32_t hours) override;
  int32_t plus_minutes(int32_t minutes) override;
  int32_t plus_seconds(int32_t seconds_to_add) override;
  // Date text, separator_between_date_time, time text.
  std::string text_string() const override;
  char* text_str(char* buffer) const override;  // buffer of at least 72 characters

  char get_separator_between_date_time() const { return separator_between_date_time; }
  void set_separator_between_date_time(char c) { separator_between_date_time = c; }
};

std::ostream& operator<<(std::ostream& stream, const Date_time& date_time);

}  // namespace WREN
