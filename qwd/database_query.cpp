/*
 * Orders date-times and tests them against a time query. QWD_compare_date_time is the one ordering
 * behind each test, date number first and seconds second. A plain query leaves its bounds alone
 * while matching; the search form first asks the plain match and then pulls its bounds to the
 * date-time it was shown, so its answers depend on the order of the calls.
 */
#include "qwd/database_query.h"

WREN::Date_time QWD_date_time(int32_t date_num, uint32_t seconds)
{
  WREN::Date_time date_time(WREN::NO_DATE, WREN::Time(seconds));
  date_time.date_num = date_num;
  return date_time;
}

int QWD_compare_date_time(const WREN::Date_time& a, const WREN::Date_time& b)
{
  if (a.date_num != b.date_num) return a.date_num < b.date_num ? -1 : 1;
  if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
  return 0;
}

QWD_time_query::QWD_time_query(const WREN::Date_time& i_target, uint32_t i_query_mode)
    : target_date_time(i_target), query_mode(i_query_mode), low_date_time(i_target), high_date_time(i_target)
{
}

QWD_time_query::QWD_time_query(const WREN::Date_time& i_target, uint32_t i_query_mode,
                               const WREN::Date_time& i_low, const WREN::Date_time& i_high)
    : target_date_time(i_target), query_mode(i_query_mode), low_date_time(i_low), high_date_time(i_high)
{
}

bool QWD_time_query::match(const WREN::Date_time& date_time)
{
  switch (query_mode) {
    case at:
      return QWD_compare_date_time(date_time, target_date_time) == 0;
    case after:
      return QWD_compare_date_time(date_time, target_date_time) > 0;
    case before:
      return QWD_compare_date_time(date_time, target_date_time) < 0;
    case between:
      return QWD_compare_date_time(date_time, low_date_time) >= 0 &&
             QWD_compare_date_time(date_time, high_date_time) <= 0;
    case all:
      return true;
    default:
      return false;
  }
}

// Tests the two ends and nothing between them. The calls go through the virtual match, so on a
// search they can move bounds, and `last` is not tried when `first` fails.
bool QWD_time_query::match_range(const WREN::Date_time& first, const WREN::Date_time& last)
{
  return match(first) && match(last);
}

void QWD_time_query::set_year(int16_t year)
{
  for (WREN::Date_time* date_time : {&target_date_time, &low_date_time, &high_date_time})
    date_time->set(year, static_cast<uint16_t>(date_time->get_DOY()));
}

QWD_time_search::QWD_time_search(const WREN::Date_time& i_target, uint32_t i_query_mode,
                                 uint32_t i_search_mode)
    : QWD_time_query(i_target, i_query_mode), search_mode(i_search_mode)
{
}

QWD_time_search::QWD_time_search(const WREN::Date_time& i_target, uint32_t i_query_mode,
                                 uint32_t i_search_mode, const WREN::Date_time& i_low,
                                 const WREN::Date_time& i_high)
    : QWD_time_query(i_target, i_query_mode, i_low, i_high), search_mode(i_search_mode)
{
}

bool QWD_time_search::match(const WREN::Date_time& date_time)
{
  if (!QWD_time_query::match(date_time)) return false;
  bool moved = false;
  // Copies just the two compared fields. A bound already equal to the date-time does not count as
  // moved, so showing the same date-time again at once gives false.
  auto take = [&](WREN::Date_time& bound) {
    if (QWD_compare_date_time(bound, date_time) != 0) moved = true;
    bound.date_num = date_time.date_num;
    bound.seconds = date_time.seconds;
  };
  switch (search_mode) {
    case closest:
      // Both tests can pass for one date-time: with bounds 2001010 and 2001020, the date 2001015
      // becomes the low bound and then the high bound too.
      if (QWD_compare_date_time(date_time, low_date_time) >= 0) take(low_date_time);
      if (QWD_compare_date_time(date_time, high_date_time) <= 0) take(high_date_time);
      break;
    case earliest:
      if (QWD_compare_date_time(date_time, low_date_time) <= 0) take(low_date_time);
      break;
    case latest:
      if (QWD_compare_date_time(date_time, high_date_time) >= 0) take(high_date_time);
      break;
    default:
      break;
  }
  return moved;
}
