#pragma once
// What a save in place that was killed part way leaves beside a file, made for a test of a
// reader or writer above the save: the file holds `holds` (nothing, a start of the new
// contents, the old ones...), and the save's backup and new contents stand beside it under
// the names a save gives them. The names are the save's own business: tests above it make
// such a state only through this.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <fstream>
#include <string>


namespace unfinished_save_detail {
inline bool put(const std::string& path, const std::string& contents)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out.flush());
}
}  // namespace unfinished_save_detail

// Leaves `file` (which must exist) holding `holds`, with the backup of `old_contents` and the
// new contents `new_contents` of a killed save in place beside it, made in the order such a save
// makes them (its new contents first), and the mark such a save sets on the file, which ties
// them to it. False when a file could not be written.
inline bool leave_unfinished_save(const std::string& file, const std::string& old_contents,
                                  const std::string& new_contents, const std::string& holds)
{
  using unfinished_save_detail::put;
  const std::size_t slash = file.rfind('/');
  const std::string at = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  const std::string name = file.substr(at.size()).substr(0, 200);
  // The file keeps its inode, as a save in place keeps it; what the save left is named by it.
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool written = ::fstat(fd, &st) == 0 &&
                       ::write(fd, holds.data(), holds.size()) == static_cast<ssize_t>(holds.size());
  ::close(fd);
  const std::string id = std::to_string(static_cast<unsigned long long>(st.st_ino));
  char* folder = ::realpath(at.empty() ? "." : at.c_str(), nullptr);
  if (!folder) return false;
  const std::string mark = std::string(folder) + "/" + name + ".backup" + id;
  std::free(folder);
  return written &&
         ::setxattr(file.c_str(), "user.agrotope.unfinished_save", mark.data(), mark.size(), 0) == 0 &&
         put(at + "." + name + ".new" + id, new_contents) && put(at + name + ".backup" + id, old_contents);
}
