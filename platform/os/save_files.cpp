#include "platform/os/save_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/durability.h"
#include "platform/os/replace_file.h"

namespace platform::detail {

Replacement_step_hook replacement_step_hook = nullptr;

const char* const access_acl_name = "system.posix_acl_access";
const char* const unfinished_save_mark = "user.agrotope.unfinished_save";
int (*set_file_attribute)(int, const char*, const void*, std::size_t, int) = &::fsetxattr;

namespace {

std::string descriptor_path(int fd)
{
  return "/proc/self/fd/" + std::to_string(fd);
}

int open_unnamed(const std::string& folder, unsigned mode)
{
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    // An old kernel takes O_TMPFILE for O_DIRECTORY.
    if (errno == EISDIR) errno = EOPNOTSUPP;
    return -1;
  }
  // It is named through /proc: without it, the file could never be given a name. Whether
  // /proc is there is asked once.
  static const bool named_through_proc = ::access(descriptor_path(fd).c_str(), F_OK) == 0;
  if (!named_through_proc) {
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  return fd;
}

}  // namespace

int (*open_unnamed_file)(const std::string& folder, unsigned mode) = &open_unnamed;

int make_own_file(const std::string& folder, const std::string& at, const std::string& name, unsigned mode,
                  int& fd, std::string& hidden)
{
  // One serial number for every file this process makes beside a file it replaces.
  static std::atomic<unsigned> serial{0};
  hidden.clear();
  fd = open_unnamed_file(folder, mode);
  if (fd >= 0) return 0;
  if (errno != EOPNOTSUPP) return errno;
  // A name that no other writer uses, short enough for any file system; a name that every
  // attempt found taken is another's file, and only one made here is ever removed.
  const std::string prefix = at + temporary_prefix(name) + std::to_string(::getpid()) + "_";
  for (int attempt = 0; attempt < 100; ++attempt) {
    hidden = prefix + std::to_string(serial++);
    fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) return 0;
    if (errno != EEXIST) break;
  }
  const int code = fd < 0 ? errno : EEXIST;
  hidden.clear();
  return code;
}

int give_name(int fd, const std::string& name)
{
  const std::string traced = traced_name(fd);
  // The descriptor itself where the system lets this process name a file by it (its newer
  // kernels, for a file this process opened; or a process that may read any folder), else
  // through /proc; once refused, it is not tried again.
  static std::atomic<bool> by_descriptor{true};
  if (by_descriptor && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
    if (!traced.empty()) trace_durability(Durability_step::rename, traced, name);
    return 0;
  }
  if (by_descriptor && errno != ENOENT && errno != EPERM) return errno;
  by_descriptor = false;
  if (::linkat(AT_FDCWD, descriptor_path(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
    return errno;
  if (!traced.empty()) trace_durability(Durability_step::rename, traced, name);
  return 0;
}

void step(const char* name)
{
  if (replacement_step_hook) replacement_step_hook(name);
}

Path_parts split_path(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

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
    target = link[0] == '/' ? link : split_path(target).at + link;
  }
  return target;
}

namespace {

std::string cut(const std::string& name)
{
  return name.substr(0, kept_name_length);
}

}  // namespace

std::string temporary_prefix(const std::string& name)
{
  return "." + cut(name) + ".tmp";
}
std::string renamed_temporary_name(const std::string& name, unsigned long long id)
{
  return temporary_prefix(name) + std::to_string(id);
}
std::string backup_name(const std::string& name, unsigned long long id)
{
  return cut(name) + ".backup" + std::to_string(id);
}
std::string new_contents_name(const std::string& name, unsigned long long id)
{
  return "." + cut(name) + ".new" + std::to_string(id);
}
std::string unfinished_name(const std::string& name, unsigned long long id)
{
  return cut(name) + ".unfinished" + std::to_string(id);
}
std::string earlier_name(const std::string& name, unsigned long long id)
{
  return cut(name) + ".earlier" + std::to_string(id);
}

namespace {

// The process that made the temporary file `entry` of a save of `name`, when `entry` is named
// ".<name>.tmp<process>_<serial>"; 0 otherwise.
long temporary_owner(const char* entry, const std::string& name)
{
  const std::string prefix = temporary_prefix(name);
  if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return 0;
  const char* p = entry + prefix.size();
  long process = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    if (digits == 9) return 0;  // longer than any process number
    process = process * 10 + (*p - '0');
  }
  if (digits == 0 || *p != '_' || !p[1]) return 0;
  for (++p; *p; ++p)
    if (*p < '0' || *p > '9') return 0;
  return process;
}

}  // namespace

void remove_stale_temporaries(const std::string& folder, const std::string& name)
{
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  const long own = static_cast<long>(::getpid());
  while (const dirent* entry = ::readdir(listing)) {
    const long process = temporary_owner(entry->d_name, name);
    if (process <= 0 || process == own || process > INT_MAX) continue;
    // A process that runs, or that cannot be asked, keeps its file.
    if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(::dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
  ::closedir(listing);
}

int remove_own(const std::string& path, unsigned long long device, unsigned long long inode)
{
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (static_cast<unsigned long long>(st.st_dev) != device ||
      static_cast<unsigned long long>(st.st_ino) != inode)
    return ESTALE;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

std::string kind_of_entry(const struct stat& st)
{
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  return "something that is no regular file";
}

std::string user_named(unsigned long long user)
{
  const std::string number = std::to_string(user);
  struct passwd entry;
  struct passwd* known = nullptr;
  // A database that holds longer entries than this only loses the name.
  for (std::size_t size = 4096; size <= (1u << 20); size *= 4) {
    std::vector<char> buffer(size);
    const int code = ::getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &known);
    if (code == ERANGE) continue;
    if (code != 0 || !known || !known->pw_name || !*known->pw_name) return number;
    return std::string(known->pw_name) + " (" + number + ")";
  }
  return number;
}

bool is_regular_at(int folder, const std::string& name)
{
  struct stat st;
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

int rename_without_replacing(const std::string& from, const std::string& to)
{
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot rename so: a second name made exclusively, then the first
  // removed.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

std::string set_aside(const std::string& file, const std::string& visible, std::string& notes)
{
  int code = EEXIST;
  std::string name = visible;
  for (int n = 1; code == EEXIST && n < 100; ++n) {
    code = rename_without_replacing(file, name);
    if (code == 0) {
      if (durability_traced()) trace_durability(Durability_step::rename, file, name);
      return name;
    }
    name = visible + "-" + std::to_string(n);
  }
  notes += "; " + file + " could not be renamed to " + visible + ": " + std::strerror(code);
  return file;
}

int flush_folder_at(const std::string& folder)
{
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;
  const int code = flush_folder(fd) ? 0 : errno;
  ::close(fd);
  return code;
}

namespace {

// The access ACL as the system stores it, read through `get` (fgetxattr or lgetxattr with
// its file); empty when there is none (or the file system keeps none).
template <class Get>
std::string access_acl_through(Get get)
{
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t size = get(nullptr, 0);
    if (size <= 0) return {};
    std::string acl(static_cast<std::size_t>(size), '\0');
    const ssize_t got = get(acl.data(), acl.size());
    if (got >= 0) {
      acl.resize(static_cast<std::size_t>(got));
      return acl;
    }
    if (errno != ERANGE) return {};  // else it grew meanwhile
  }
  return {};
}

}  // namespace

std::string access_acl(int fd)
{
  return access_acl_through(
      [fd](void* to, std::size_t size) { return ::fgetxattr(fd, access_acl_name, to, size); });
}

std::string access_acl(const std::string& path)
{
  return access_acl_through(
      [&path](void* to, std::size_t size) { return ::lgetxattr(path.c_str(), access_acl_name, to, size); });
}

int copy_contents(int from, int to, long long from_offset)
{
  char buffer[1 << 16];
  off_t at = static_cast<off_t>(from_offset);
  for (;;) {
    const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(to, buffer + done, static_cast<std::size_t>(got - done), at + done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return errno;
      done += put;
    }
    at += got;
  }
}

std::string write_reason(int code, const std::string& what)
{
  if (code == EFBIG) return what + " would pass this program's file size limit (" + std::strerror(code) + ")";
  return std::strerror(code);
}

}  // namespace platform::detail
