#include "platform/os/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The file that a save replaces: a symbolic link is followed, so the link stays a link.
std::string replacement_target(const std::string& path)
{
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) break;
    link.resize(static_cast<std::size_t>(n));
    if (link[0] == '/') {
      target = link;
    } else {
      std::size_t slash = target.rfind('/');
      target = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
    }
  }
  return target;
}

bool write_all(int fd, const std::string& text)
{
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool fail(std::string* error, const std::string& what, int code)
{
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

}  // namespace

bool replace_file_contents(const std::string& path, const std::string& text, std::string* error)
{
  std::string target = replacement_target(path);
  std::size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return fail(error, "cannot write " + path, EISDIR);

  struct stat old_stat;
  bool had_file = ::stat(target.c_str(), &old_stat) == 0;
  if (had_file && !S_ISREG(old_stat.st_mode))
    return fail(error, "cannot replace " + path, S_ISDIR(old_stat.st_mode) ? EISDIR : EINVAL);

  static std::atomic<unsigned> serial{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = (slash == std::string::npos ? std::string() : folder) + "." + name + ".tmp" +
                std::to_string(::getpid()) + "_" + std::to_string(serial++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fail(error, "cannot write " + temporary, errno);
  }
  if (fd < 0) return fail(error, "cannot write " + temporary, EEXIST);

  int code = 0;
  if (had_file && ::fchmod(fd, old_stat.st_mode & 07777) != 0) code = errno;
  if (!code && !write_all(fd, text)) code = errno;
  if (!code && ::fsync(fd) != 0) code = errno;
  if (::close(fd) != 0 && !code) code = errno;
  if (code) {
    ::unlink(temporary.c_str());
    return fail(error, "cannot write " + temporary, code);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    code = errno;
    ::unlink(temporary.c_str());
    return fail(error, "cannot replace " + path, code);
  }
  int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

}  // namespace platform
