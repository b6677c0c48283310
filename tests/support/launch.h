#pragma once
// While alive, nothing is handed to the desktop's viewer or the print spooler: the command
// line that would have started one is kept instead, so that no window opens in a test.
#include <string>
#include <vector>

#include "platform/os/process.h"

class Recorded_launch {
 public:
  Recorded_launch()
  {
    argv().clear();
    platform::set_viewer_launcher(record);
  }
  ~Recorded_launch() { platform::set_viewer_launcher(nullptr); }
  Recorded_launch(const Recorded_launch&) = delete;
  Recorded_launch& operator=(const Recorded_launch&) = delete;

  // The last command line that would have been started (empty before the first).
  const std::vector<std::string>& last() const { return argv(); }

 private:
  // The launcher is a plain function, so what it records lives in one place.
  static std::vector<std::string>& argv()
  {
    static std::vector<std::string> recorded;
    return recorded;
  }
  static bool record(const std::vector<std::string>& i_argv)
  {
    argv() = i_argv;
    return true;
  }
};
