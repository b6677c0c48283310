// Test child: copies a file with OS_copy_file while the process may write no file larger
// than the given number of bytes, so the copy fails part way.
// Usage: copy_with_size_limit <bytes> <from> <to>. Exits 0 when the copy reported success.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "wren/os_helpers.h"

int main(int argc, char** argv)
{
  if (argc != 4) return 2;
  std::signal(SIGXFSZ, SIG_IGN);
  rlim_t limit = std::strtoull(argv[1], nullptr, 10);
  struct rlimit rl = {limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 3;
  return OS_copy_file(argv[2], argv[3]) ? 0 : 1;
}
