/*
 * Splits the program's path into global texts and does file and folder work through POSIX calls
 * and std::filesystem. Functions that open, inspect or create something first turn the caller's
 * path into a native one with platform::resolve_path. The std::string overloads end in the const
 * char* versions, and making a link ends in the folder copy, which creates its target through
 * OS_make_dir. Failures come back as false, without a reason.
 */
#include "wren/os_helpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/os/path_map.h"
#include "platform/os/program_path.h"
#include "platform/os/replace_file.h"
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
  // Joined from two of the texts just set, so it has to come after them.
  WREN_program_path = WREN_program_drive + WREN_program_directory;
}

bool OS_get_first_file_in_dir(const char* directory, std::string& first_filename)
{
  std::string folder = platform::resolve_path(directory ? directory : "");
  // opendir fails on an empty name, so an empty path is read as the current folder.
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  std::vector<std::string> files;
  while (dirent* e = ::readdir(d)) {
    // This also drops the "." and ".." entries.
    if (e->d_name[0] == '.') continue;
    struct stat st;
    // The name is looked up relative to the open folder, so no path has to be joined. Flag 0
    // follows symbolic links: a link to a plain file counts, a dangling one is skipped.
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) files.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (files.empty()) return false;
  // readdir promises no order, so the names are gathered first and the smallest by character code
  // wins: "B.txt" comes before "a.txt".
  first_filename = *std::min_element(files.begin(), files.end());
  return true;
}

bool OS_get_next_file_in_dir(const char*, std::string&)
{
  return false;
}

void OS_end_get_file_in_dir() {}

bool OS_copy_file(const char* from_file, const char* to_file_or_directory)
{
  if (!from_file || !to_file_or_directory || !*from_file || !*to_file_or_directory) return false;
  std::string from = platform::resolve_path(from_file);
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat from_st;
  // Opening a folder read-only succeeds, so folders and devices are turned away here, on the
  // descriptor already open.
  if (::fstat(in, &from_st) != 0 || !S_ISREG(from_st.st_mode)) {
    ::close(in);
    return false;
  }
  std::string to = platform::resolve_path(to_file_or_directory);
  struct stat to_st;
  bool to_exists = ::stat(to.c_str(), &to_st) == 0;
  // With the source "/in/a.txt", the folder "/out" becomes "/out/a.txt". The new path is resolved
  // and inspected again because the same-file test below needs the final file, not the folder.
  if (to_exists && S_ISDIR(to_st.st_mode)) {
    if (to.back() != '/') to += '/';
    to += WREN::Directory_entry_name(from).get_name();
    to = platform::resolve_path(to);
    to_exists = ::stat(to.c_str(), &to_st) == 0;
  }
  // Device and inode together identify a file, so the same file is recognised under another name
  // too, such as a hard link.
  if (to_exists && (to_st.st_dev == from_st.st_dev && to_st.st_ino == from_st.st_ino)) {
    ::close(in);
    return false;
  }
  // The copy replaces the destination (a link's target, so the link stays) only once it
  // is whole and on disk.
  platform::Replacement_file out;
  bool ok = out.begin(to);
  std::vector<char> buffer(1 << 16);
  while (ok) {
    // A read may deliver less than the buffer holds, so exactly n bytes are passed on. An
    // interrupted read is repeated, 0 ends the loop with ok still true, and an error ends it with
    // ok false.
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = out.write(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(in);
  return ok && out.commit();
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
  // The result of mkdir is not used, since it also fails when the folder already exists; what
  // stands at the path now decides.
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
  // The target may not exist yet, which canonical would report as an error.
  fs::path canon_to = fs::weakly_canonical(fs::absolute(to, ec), ec);
  if (ec) return false;
  // Whole path components are compared, not characters: from "/a/b", the target "/a/b/c" uses up
  // the source path and is refused, while "/a/bc" differs in its last component and passes. The
  // source itself as target is refused too.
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

// Since the folder copy does the work, a from_file that is a plain file gives false.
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
