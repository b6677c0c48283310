#pragma once
// Time queries of the Quorlan database: a target date-time with a mode and two bounds, and
// the search form whose bounds follow the date-times it is shown.
#include <cstdint>

#include "wren/datetime/date_time.h"

// A date-time with no date (0) at midnight, built without reading the clock.
WREN::Date_time QWD_date_time(int32_t date_num, uint32_t seconds = 0);
// Date first, then time of day: negative, 0 or positive.
int QWD_compare_date_time(const WREN::Date_time& a, const WREN::Date_time& b);

class QWD_time_query {
 public:
  enum Query_mode : uint32_t { at = 0, after = 1, before = 2, between = 3, all = 4 };

  WREN::Date_time target_date_time;
  uint32_t query_mode;
  WREN::Date_time low_date_time;
  WREN::Date_time high_date_time;

  // Both bounds start at the target, so a query never carries today's date unasked.
  explicit QWD_time_query(const WREN::Date_time& i_target, uint32_t i_query_mode = at);
  QWD_time_query(const WREN::Date_time& i_target, uint32_t i_query_mode, const WREN::Date_time& i_low,
                 const WREN::Date_time& i_high);
  virtual ~QWD_time_query() = default;

  // at: equal to the target; after / before: later / earlier than the target; between:
  // neither before the low nor after the high bound (nothing when low lies after high);
  // all: always; any other mode: never.
  virtual bool match(const WREN::Date_time& date_time);
  bool match_range(const WREN::Date_time& first, const WREN::Date_time& last);
  // The year of the target and of both bounds; each keeps its day of year.
  void set_year(int16_t year);
};

class QWD_time_search : public QWD_time_query {
 public:
  enum Search_mode : uint32_t { closest = 0, earliest = 1, latest = 2 };

  uint32_t search_mode;

  QWD_time_search(const WREN::Date_time& i_target, uint32_t i_query_mode, uint32_t i_search_mode);
  QWD_time_search(const WREN::Date_time& i_target, uint32_t i_query_mode, uint32_t i_search_mode,
                  const WREN::Date_time& i_low, const WREN::Date_time& i_high);

  // The query's match, and the bounds move towards the date-time: closest: a date-time at
  // or after the low bound becomes the low bound, one at or before the high bound the high
  // bound; earliest: one at or before the low bound becomes it; latest: one at or after the
  // high bound becomes it. True when the query matched and a bound moved.
  bool match(const WREN::Date_time& date_time) override;
};
