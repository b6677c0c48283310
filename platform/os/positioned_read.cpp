/*
 * Reads byte ranges of a regular file through one descriptor that open() sets and the destructor
 * closes. Reads leave that descriptor alone, but open() replaces it, so it must not overlap a
 * read_at.
 */
#include "platform/os/positioned_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/regular_file.h"

namespace platform {

Positioned_reader::~Positioned_reader()
{
  if (fd >= 0) ::close(fd);
}

std::string Positioned_reader::open(const std::string& native_path)
{
  if (fd >= 0) ::close(fd);
  fd = -1;
  if (std::string problem = regular_file_problem(native_path); !problem.empty()) return problem;
  fd = ::open(native_path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? std::strerror(errno) : std::string();
}

long long Positioned_reader::read_at(std::uint64_t offset, void* data, std::size_t size) const
{
  if (fd < 0) {
    errno = EBADF;
    return -1;
  }
  char* to = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    // One pread may return less than asked, so the loop goes on behind the bytes already stored;
    // zero means end of file.
    const ssize_t n = ::pread(fd, to + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

}  // namespace platform
