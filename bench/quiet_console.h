#pragma once
// Quiets a benchmark's console: what the timed programs print would only slow the timing down
// and bury the table.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// While one lives, this program's console output (and its children's) goes nowhere.
class Quiet_console {
 public:
  Quiet_console()
  {
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
  }
  ~Quiet_console()
  {
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    ::close(saved_out);
    ::close(saved_err);
    ::close(null_fd);
  }
  Quiet_console(const Quiet_console&) = delete;
  Quiet_console& operator=(const Quiet_console&) = delete;

 private:
  int saved_out = ::dup(1);
  int saved_err = ::dup(2);
  int null_fd = ::open("/dev/null", O_WRONLY);
};
