/*
 * Judges a path by its metadata and returns the problem as text, empty when there is none. stat()
 * follows links, so a link that leads nowhere gives the system's reason for a missing file.
 */
#include "platform/os/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string regular_file_problem(const std::string& native_path)
{
  struct stat st;
  if (::stat(native_path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (S_ISFIFO(st.st_mode)) return "is not a regular file (a pipe)";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is not a regular file (a device)";
  if (S_ISSOCK(st.st_mode)) return "is not a regular file (a socket)";
  return "is not a regular file";
}

std::string folder_write_problem(const std::string& native_path)
{
  struct stat st;
  if (::stat(native_path.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  // Making a name in a folder takes both write and search permission, asked here for the effective
  // user.
  if (::faccessat(AT_FDCWD, native_path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return std::strerror(errno);
  return {};
}

}  // namespace platform
