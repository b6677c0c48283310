/*
 * Serves the real time, or a frozen moment while one is set.
 */
#include "platform/os/clock.h"

namespace platform {

namespace {
// A flag of its own lets even 0, the epoch, be fixed.
bool fixed_set = false;
std::time_t fixed_time = 0;
}  // namespace

std::time_t time_now() { return fixed_set ? fixed_time : std::time(nullptr); }

std::tm local_now()
{
  std::time_t t = time_now();
  std::tm out{};
  ::localtime_r(&t, &out);
  return out;
}

void set_clock(std::time_t fixed)
{
  fixed_set = true;
  fixed_time = fixed;
}

void reset_clock() { fixed_set = false; }

}  // namespace platform
