#include "wren/os_helpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/os/path_map.h"
#include "platform/os/program_path.h"
#include "wren/file_sys/file_name.h"

std::string WREN_program_full_name;
std::string WREN_program_drive;
std::string WREN_program_directory;
std::string WREN_program_name;
std::string WREN_program_path;

void WREN_start(const char* program_full_path_file)
{
  std::string full =
      program_full_path_file && *program_full_path_file ? program_full_path_file : platform::program_path();
  WREN::Directory_entry_name name(full);
  WREN_program_full_name = full;
  WREN_program_drive = name.get_drive();
  WREN_program_directory = name.get_dir();
  WREN_program_name = name.get_name();
  WREN_program_path = WREN_program_drive + WREN_program_directory;
}

bool OS_get_first_file_in_dir(const char* directory, std::string& first_filename)
{
  std::string folder = platform::resolve_path(directory ? directory : "");
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  std::vector<std::string> files;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    struct stat st;
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) files.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (files.empty()) return false;
  first_filename = *std::min_element(files.begin(), files.end());
  return true;
}

bool OS_get_next_file_in_dir(const char*, std::string&)
{
  return false;
}

void OS_end_get_file_in_dir() {}

namespace {

bool write_all(int fd, const char* data, size_t n)
{
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// A new file beside `target`, made with the usual creation mode; -1 when none can be made.
int open_temporary_beside(const std::string& target, std::string& temp_name)
{
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_name = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool OS_copy_file(const char* from_file, const char* to_file_or_directory)
{
  if (!from_file || !to_file_or_directory || !*from_file || !*to_file_or_directory) return false;
  std::string from = platform::resolve_path(from_file);
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat from_st;
  if (::fstat(in, &from_st) != 0 || !S_ISREG(from_st.st_mode)) {
    ::close(in);
    return false;
  }
  std::string to = platform::resolve_path(to_file_or_directory);
  struct stat to_st;
  bool to_exists = ::stat(to.c_str(), &to_st) == 0;
  if (to_exists && S_ISDIR(to_st.st_mode)) {
    if (to.back() != '/') to += '/';
    to += WREN::Directory_entry_name(from).get_name();
    to = platform::resolve_path(to);
    to_exists = ::stat(to.c_str(), &to_st) == 0;
  }
  if (to_exists && (to_st.st_dev == from_st.st_dev && to_st.st_ino == from_st.st_ino)) {
    ::close(in);
    return false;
  }
  if (to_exists && !S_ISREG(to_st.st_mode)) {
    ::close(in);
    return false;
  }
  std::string temp;
  int out = open_temporary_beside(to, temp);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!write_all(out, buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (ok && to_exists) ok = ::fchmod(out, to_st.st_mode & 07777) == 0;
  if (ok) ok = ::fsync(out) == 0;
  if (::close(out) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), to.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool OS_copy_file(const std::string& from_file, const std::string& to_file_or_directory)
{
  return OS_copy_file(from_file.c_str(), to_file_or_directory.c_str());
}

bool OS_make_dir(const std::string& directory_name)
{
  if (directory_name.empty()) return false;
  std::string native = platform::resolve_path(directory_name);
  ::mkdir(native.c_str(), 0777);
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool OS_copy_dir(const char* from_directory, const char* to_directory)
{
  if (!from_directory || !to_directory || !*from_directory || !*to_directory) return false;
  namespace fs = std::filesystem;
  std::string from = platform::resolve_path(from_directory);
  std::string to = platform::resolve_path(to_directory);
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return false;
  // A target inside the source would be copied into itself without end; it is refused
  // before anything is made.
  fs::path canon_from = fs::canonical(from, ec);
  if (ec) return false;
  fs::path canon_to = fs::weakly_canonical(fs::absolute(to, ec), ec);
  if (ec) return false;
  auto inside = std::mismatch(canon_from.begin(), canon_from.end(), canon_to.begin(), canon_to.end());
  if (inside.first == canon_from.end()) return false;
  if (!OS_make_dir(to_directory)) return false;
  fs::copy(
      from, to,
      fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
      ec);
  return !ec;
}

bool OS_copy_dir(const std::string& from_directory, const std::string& to_directory)
{
  return OS_copy_dir(from_directory.c_str(), to_directory.c_str());
}

bool OS_make_link(const char* from_file, const char* link_name)
{
  return OS_copy_dir(from_file, link_name);
}

bool OS_make_link(const std::string& from_file, const std::string& link_name)
{
  return OS_copy_dir(from_file, link_name);
}

bool OS_delete_file(const WREN::File_name& delete_filename)
{
  return delete_filename.delete_completely();
}
