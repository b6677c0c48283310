#include "platform/os/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/os/c_numbers.h"

namespace platform {

namespace {

// The same file: the name still leads to the inode the descriptor holds.
bool still_named(int fd, const std::string& path)
{
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

bool lock_exclusively(int fd, std::chrono::milliseconds wait, std::string& error)
{
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    const int code = errno;
    if (code == EINTR) continue;
    if (code != EWOULDBLOCK) {
      error = std::string("cannot be locked: ") + std::strerror(code);
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error = "another program is writing it (it stayed locked for " +
              format_c("%g", static_cast<double>(wait.count()) / 1000.0) +
              " s); try again when that program has finished";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool File_lock::acquire(const std::string& path, std::chrono::milliseconds wait)
{
  release();
  message.clear();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    message = std::string("cannot be opened to lock it: ") + std::strerror(errno);
    return false;
  }
  if (!lock_exclusively(descriptor, wait, message)) {
    ::close(descriptor);
    return false;
  }
  // The holder before us may have removed the file (a database it made and could not write)
  // or replaced it: our lock would then guard a file nobody finds by that name any more.
  if (!still_named(descriptor, path)) {
    message = "was removed or replaced by another program while waiting for it to finish writing";
    ::close(descriptor);
    return false;
  }
  fd = descriptor;
  return true;
}

void File_lock::release()
{
  if (fd < 0) return;
  ::flock(fd, LOCK_UN);
  ::close(fd);
  fd = -1;
}

}  // namespace platform
