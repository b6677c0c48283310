#pragma once
// The marks of a file or folder that keep even root from removing it: immutable (no change
// at all), and append-only (nothing but additions, as an administrator marks an audit log).
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

enum class Fixed_mark { immutable = FS_IMMUTABLE_FL, append_only = FS_APPEND_FL };

// Sets or clears the mark; false where the file system has no such mark.
inline bool set_mark(const std::string& path, Fixed_mark mark, bool on)
{
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    const int bit = static_cast<int>(mark);
    flags = on ? (flags | bit) : (flags & ~bit);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

inline bool set_immutable(const std::string& path, bool on)
{
  return set_mark(path, Fixed_mark::immutable, on);
}
