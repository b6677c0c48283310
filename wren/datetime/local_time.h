#pragma once
// A time of day as a clock of some time zone shows it: the time, the zone's offset from
// universal time in hours and whether daylight saving is in effect. Sunrise and sunset
// are given in this form.
#include "wren/datetime/date_time.h"

namespace WREN {

class Local_time : public Time {
 public:
  float time_zone_offset_hours = 0.0f;  // hours ahead of universal time
  bool daylight_saving = false;

  Local_time() = default;
  explicit Local_time(uint32_t seconds_since_midnight, float i_time_zone_offset_hours = 0.0f,
                      bool i_daylight_saving = false)
      : Time(seconds_since_midnight),
        time_zone_offset_hours(i_time_zone_offset_hours),
        daylight_saving(i_daylight_saving)
  {
  }
};

}  // namespace WREN
