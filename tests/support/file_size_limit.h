#pragma once
// While it lives, the test process may write no file beyond a given size: a write past it
// fails with EFBIG part way, as on a full disk, instead of raising SIGXFSZ.
#include <sys/resource.h>

#include <csignal>

class File_size_limit {
 public:
  explicit File_size_limit(rlim_t bytes)
  {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = bytes;
    active = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~File_size_limit()
  {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
  }
  File_size_limit(const File_size_limit&) = delete;
  File_size_limit& operator=(const File_size_limit&) = delete;

  bool active = false;  // the limit is in force

 private:
  struct rlimit saved {};
  void (*old_handler)(int) = SIG_DFL;
};
