#pragma once
// Calendar dates held as one signed 32-bit number, year x 1000 + day of year (0: no
// date), with the rules for writing them as text (order of the parts, style bits and a
// separator) and for reading such texts back, and the calendar arithmetic of the suite.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace WREN {

// Base of dates and times: compare gives -1 when the receiver is earlier, 0 when equal,
// 1 when later.
class Time_base {
 public:
  virtual ~Time_base() = default;
  virtual int8_t compare(const Time_base& other) const = 0;
};

// Order of the parts in a date's text. 0, 11 and values above 12 give no text.
enum Date_ordering : uint8_t {
  D_YMD = 1,  // year, month, day of month
  D_YDM = 2,
  D_MYD = 3,
  D_MDY = 4,
  D_DYM = 5,
  D_DMY = 6,
  D_MD = 7,  // month, day of month (no year)
  D_DM = 8,
  D_YD = 9,  // year, day of year
  D_DY = 10,
  D_Y = 12  // year only
};

// Style bits of a date's text.
enum Date_style : uint16_t {
  D_YY = 0x0001,          // two-digit year
  D_quote_YY = 0x0002,    // apostrophe and two-digit year
  D_YYYY = 0x0004,        // four-digit year (also the form when neither bit above is set)
  D_lead_zero = 0x0008,   // month and day "%02d", day of year "%03d"
  D_lead_space = 0x0010,  // month and day "%2d", day of year "%3d"; wins over D_lead_zero
  D_Mmm = 0x0020,         // month as its abbreviation
  D_Month = 0x0040,       // month as its full name (when D_Mmm is not set)
  D_M = 0x0080,           // month read as a number
  D_relative = 0x0100,    // a relative date (years counted from a reference)
  D_1_based = 0x0200      // the date counts from 1
};

constexpr uint16_t D_default_styles = D_M | D_YYYY;  // 0x0084: 2001/2/1

class Date : public Time_base {
 public:
  enum D_months : uint8_t {
    NO_MONTH = 0,
    JANUARY,
    FEBRUARY,
    MARCH,
    APRIL,
    MAY,
    JUNE,
    JULY,
    AUGUST,
    SEPTEMBER,
    OCTOBER,
    NOVEMBER,
    DECEMBER
  };
  enum Days_of_week : uint8_t { NO_DOW = 0, SUNDAY, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY };

  int32_t date_num = 0;      // year x 1000 + day of year; negated for a negative year; 0: no date
  uint8_t ordering = D_YMD;  // Date_ordering
  uint16_t styles = D_default_styles;
  char separator = '/';  // ',' writes " " then ", " between the parts; 0 writes none

  // Today's date (through the project clock), ordering D_YMD, styles 0x0084, "/".
  Date();
  Date(int16_t year, uint16_t day_of_year, uint8_t ordering, uint16_t styles, char separator);
  Date(int year, unsigned month, unsigned day, uint8_t ordering, uint16_t styles, char separator);
  // The text is read with the given display settings (set(text)); a null text gives no date.
  Date(const char* text, uint8_t ordering, uint16_t styles, char separator);
  Date(const Date&) = default;
  Date& operator=(const Date&) = default;

  int8_t compare(const Time_base& other) const override;  // by date number
  virtual bool is_relative() const { return (styles & D_relative) != 0; }
  virtual bool is_1_based() const { return (styles & D_1_based) != 0; }
  // Sets or clears the D_relative style bit.
  virtual void set_relative(bool relative);
  // The next day; after the year's last day (365 for year 0), day 1 of the next year.
  virtual void inc();
  // The previous day; day 1 becomes the last day (366 or 365) of the year before.
  virtual void dec();

  // Day of year = day + the days of months 1 .. month-1 of that year (month 0 counts as
  // January; months above 12 run on into the following years). The day is not checked:
  // 31 February runs on into March. A negative year negates the whole number.
  void set(int year, unsigned month, unsigned day);
  // Number = |year| x 1000 + |day of year|, negated for a negative year.
  void set(int16_t year, uint16_t day_of_year);
  // Reads a text in this date's ordering, styles and separator; a text of digits only
  // (also the empty text) is the date number itself; a null text gives 0.
  void set(const char* text);
  void set(const std::string& text) { set(text.c_str()); }
  void computers_date();  // today through the project clock

  int get_year() const { return date_num / 1000; }
  int get_DOY() const
  {
    return static_cast<int>((date_num < 0 ? -int64_t{date_num} : int64_t{date_num}) % 1000);
  }
  // Month and day of month of the day of year; day of year 0 gives month 1, day 0; a day
  // beyond the year's length stays in December (day 366 of 2001 is December 32).
  void gregorian(int& year, int& month, int& day) const;
  int get_month() const;
  int get_DOM() const;
  int day_of_week() const;  // 1 SUNDAY .. 7 SATURDAY
  bool leap_year() const;

  // Arithmetic; a negative count goes to the opposite operation.
  void plus_days(int16_t days);
  void minus_days(int16_t days);
  void plus_years(int16_t years);  // the day of year is kept
  void minus_years(int16_t years);
  void plus_months(int16_t months);  // the day of month is kept (31 January + 1 month: 3 March)
  void minus_months(int16_t months);

  // Days from the earlier to the later of the two dates (plus 1 when inclusive); >= 0.
  int days_between(const Date& other, bool inclusive) const;
  // days_between(other, false), negative when other lies before the receiver.
  int days_to(const Date& other) const;
  // Bounds with a year: earliest <= date <= latest by number. Both bounds of year 0 (days
  // of any year): days of year only, bounds excluded, and a period may wrap the year end.
  bool within_period(const Date& earliest, const Date& latest) const;

  // The date's text; "No date" for number 0. The buffer holds at least 52 characters.
  char* text_str(char* buffer) const;
  std::string text_string() const;

  friend bool operator==(const Date& a, const Date& b) { return a.date_num == b.date_num; }
  friend bool operator!=(const Date& a, const Date& b) { return a.date_num != b.date_num; }
  friend bool operator<(const Date& a, const Date& b) { return a.date_num < b.date_num; }
  friend bool operator<=(const Date& a, const Date& b) { return a.date_num <= b.date_num; }
  friend bool operator>(const Date& a, const Date& b) { return a.date_num > b.date_num; }
  friend bool operator>=(const Date& a, const Date& b) { return a.date_num >= b.date_num; }
};

// Writes the date's text.
std::ostream& operator<<(std::ostream& stream, const Date& date);
// Reads one word (and one more when the first ends with "/") and sets the date from it.
std::istream& operator>>(std::istream& stream, Date& date);

// The program-wide date with number 0, ordering D_YMD, styles 0x0084 and "/".
extern const Date NO_DATE;

// Calendar.
bool date_leap_year(int16_t year);  // year 0 is a leap year by the rule
// 28 to 31; 0 for month 0 and months above 12.
uint8_t date_days_in_month(int16_t year, uint8_t month);
extern const uint8_t date_normal_days_in_month[13];

// Date words, indexed by month 1 to 12 (index 0 and months out of range: ""). They read
// "???" until date_setup_phrases has run.
extern const char* date_month_names[13];
extern const char* date_month_abbrevs[13];
const char* date_month_abbrev(int month);
const char* WREN_date_month_name(int month);
extern bool date_phrases_setup;
extern const char* date_L_Day;
extern const char* date_L_Days;
extern const char* date_L_Day_of_month;
extern const char* date_L_Day_of_year;
extern const char* date_L_Month;
extern const char* date_L_Year;
extern const char* date_L_Years;
extern const char* date_L_Date;
extern const char* date_L_Sunday;
extern const char* date_L_Monday;
extern const char* date_L_Tuesday;
extern const char* date_L_Wednesday;
extern const char* date_L_Thursday;
extern const char* date_L_Friday;
extern const char* date_L_Saturday;

// Fills the date words: from the program's phrase table when one is loaded (phrases 582
// to 620), otherwise with the English words. The words are copied, so they stay valid
// when the phrase table is reloaded or freed. The date texts call it when nothing has.
void date_setup_phrases();

}  // namespace WREN
