#pragma once
// The one clock through which the suite reads today's date and the time, so that tests can
// set it.
#include <ctime>

namespace platform {

// Local calendar time now, or the time a test has set.
std::tm local_now();
// Seconds since the epoch now, or the time a test has set.
std::time_t time_now();
// Tests fix the clock at a moment; reset_clock returns to the real clock.
void set_clock(std::time_t fixed);
void reset_clock();

}  // namespace platform
