#include "platform/os/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/os/durability.h"

namespace platform {

namespace {

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::error_code last_error()
{
  return std::error_code(errno, std::generic_category());
}

// One name in a folder: not empty, not "." or "..", no separator.
bool is_single_name(const std::string& name)
{
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string proc_path(int fd)
{
  return "/proc/self/fd/" + std::to_string(fd);
}

// Whether `name` in the folder `fd` ("" the folder itself) carries a mark that keeps it from
// being removed, and a folder from losing its entries, whoever asks: immutable, or append-only
// (as an administrator marks an audit log). Write access tells of the first mark only.
bool marked_fixed(int fd, const std::string& name)
{
  struct statx found {};
  if (::statx(fd, name.c_str(), AT_SYMLINK_NOFOLLOW | (name.empty() ? AT_EMPTY_PATH : 0), STATX_TYPE,
              &found) != 0)
    return false;
  return (found.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
}

}  // namespace

Folder_handle::~Folder_handle()
{
  if (fd >= 0) ::close(fd);
}

Folder_handle::Folder_handle(Folder_handle&& other) noexcept
    : fd(std::exchange(other.fd, -1)), shown(std::move(other.shown))
{
}

Folder_handle& Folder_handle::operator=(Folder_handle&& other) noexcept
{
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = std::exchange(other.fd, -1);
    shown = std::move(other.shown);
  }
  return *this;
}

Folder_handle Folder_handle::open(const std::string& path, std::error_code& error)
{
  error.clear();
  const int opened = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) {
    error = last_error();
    return Folder_handle();
  }
  std::string shown = path;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return Folder_handle(opened, shown);
}

Folder_handle Folder_handle::open_folder(const std::string& name, std::error_code& error) const
{
  error.clear();
  if (fd < 0 || !is_single_name(name)) {
    error = std::make_error_code(fd < 0 ? std::errc::bad_file_descriptor : std::errc::invalid_argument);
    return Folder_handle();
  }
  const int opened = ::openat(fd, name.c_str(), folder_flags);
  if (opened < 0) {
    // O_NOFOLLOW with O_DIRECTORY answers a link with ENOTDIR on some systems: say what is so.
    error = last_error();
    std::error_code ignored;
    if (kind_of(name, ignored) == Entry_kind::link)
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return Folder_handle();
  }
  return Folder_handle(opened, shown_path_of(name));
}

Folder_handle Folder_handle::make_folder(const std::string& name, std::error_code& error) const
{
  error.clear();
  if (fd >= 0 && is_single_name(name) && ::mkdirat(fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
    error = last_error();
    return Folder_handle();
  }
  return open_folder(name, error);
}

Entry_kind Folder_handle::kind_of(const std::string& name, std::error_code& error) const
{
  error.clear();
  struct stat found;
  if (::fstatat(fd, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) error = last_error();
    return Entry_kind::none;
  }
  if (S_ISLNK(found.st_mode)) return Entry_kind::link;
  if (S_ISDIR(found.st_mode)) return Entry_kind::folder;
  if (S_ISREG(found.st_mode)) return Entry_kind::file;
  return Entry_kind::other;
}

std::vector<std::string> Folder_handle::entries(std::error_code& error) const
{
  error.clear();
  std::vector<std::string> names;
  // The listing reads through a descriptor of its own, so that this one keeps its place.
  const int listing_fd = fd < 0 ? -1 : ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = listing_fd < 0 ? nullptr : ::fdopendir(listing_fd);
  if (!listing) {
    error = fd < 0 ? std::make_error_code(std::errc::bad_file_descriptor) : last_error();
    if (listing_fd >= 0) ::close(listing_fd);
    return names;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  if (errno != 0) error = last_error();
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

bool Folder_handle::remove(const std::string& name, std::error_code& error) const
{
  error.clear();
  if (!is_single_name(name)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  const Entry_kind kind = kind_of(name, error);
  if (error) return false;
  if (kind == Entry_kind::none) return true;
  if (::unlinkat(fd, name.c_str(), kind == Entry_kind::folder ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT)
    return true;
  error = last_error();
  return false;
}

bool Folder_handle::remove_tree(const std::string& name, std::error_code& error,
                                std::string* failed_path) const
{
  error.clear();
  const Entry_kind kind = kind_of(name, error);
  if (!error && kind == Entry_kind::folder) {
    const Folder_handle inside = open_folder(name, error);
    // A folder that became a link since it was looked at is removed as a link below.
    if (inside.is_open()) {
      std::error_code listed;
      for (const std::string& entry : inside.entries(listed))
        if (!inside.remove_tree(entry, error, failed_path)) return false;
      if (listed) error = listed;
    } else if (error == std::errc::too_many_symbolic_link_levels) {
      error.clear();
    }
  }
  if (!error && remove(name, error)) return true;
  if (failed_path) *failed_path = shown_path_of(name);
  return false;
}

bool Folder_handle::can_remove_tree(const std::string& name, std::error_code& error,
                                    std::string* failed_path) const
{
  error.clear();
  auto hindered = [&](std::error_code why) {
    error = why;
    if (failed_path) *failed_path = shown_path_of(name);
    return false;
  };
  if (fd < 0 || !is_single_name(name))
    return hindered(
        std::make_error_code(fd < 0 ? std::errc::bad_file_descriptor : std::errc::invalid_argument));
  struct stat entry;
  if (::fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? true : hindered(last_error());
  // The entry leaves this folder: it must be written and searched, and carry no mark.
  if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) return hindered(last_error());
  if (marked_fixed(fd, "")) return hindered(std::make_error_code(std::errc::operation_not_permitted));
  struct stat here;
  if (::fstat(fd, &here) != 0) return hindered(last_error());
  const uid_t user = ::geteuid();
  if ((here.st_mode & S_ISVTX) && user != 0 && user != here.st_uid && user != entry.st_uid)
    return hindered(std::make_error_code(std::errc::operation_not_permitted));
  if (S_ISLNK(entry.st_mode)) return true;
  // A marked file or folder cannot go, whoever asks, a folder even empty. Only the marks count:
  // a file that this user may not write goes all the same, as removing it needs only this
  // folder.
  if (marked_fixed(fd, name)) return hindered(std::make_error_code(std::errc::operation_not_permitted));
  if (!S_ISDIR(entry.st_mode)) return true;
  const Folder_handle inside = open_folder(name, error);
  // A folder that became a link since it was looked at goes as a link.
  if (!inside.is_open())
    return error == std::errc::too_many_symbolic_link_levels ? (error.clear(), true) : hindered(error);
  const std::vector<std::string> names = inside.entries(error);
  if (error) return hindered(error);
  for (const std::string& each : names)
    if (!inside.can_remove_tree(each, error, failed_path)) return false;
  return true;
}

Link_clearing Folder_handle::clear_link(const std::string& name) const
{
  Link_clearing cleared;
  if (kind_of(name, cleared.error) != Entry_kind::link) return cleared;
  if (::unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT) {
    cleared.removed = true;
    return cleared;
  }
  cleared.error = last_error();
  return cleared;
}

bool Folder_handle::write_file(const std::string& name, const std::string& text, std::error_code& error) const
{
  error.clear();
  if (fd < 0 || !is_single_name(name)) {
    error = std::make_error_code(fd < 0 ? std::errc::bad_file_descriptor : std::errc::invalid_argument);
    return false;
  }
  // The file is always a new one: an old file at the name is removed first, so that nothing
  // is written into another name of it (a hard link) or into a pipe put there.
  struct stat old;
  if (::fstatat(fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(old.st_mode) || S_ISDIR(old.st_mode)) {
      error = std::make_error_code(S_ISLNK(old.st_mode) ? std::errc::too_many_symbolic_link_levels
                                                        : std::errc::is_a_directory);
      return false;
    }
    if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
      error = last_error();
      return false;
    }
  }
  const int file = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0) {
    error = last_error();
    return false;
  }
  for (size_t written = 0; written < text.size();) {
    const ssize_t wrote = ::write(file, text.data() + written, text.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? last_error() : std::make_error_code(std::errc::no_space_on_device);
      break;
    }
    written += static_cast<size_t>(wrote);
  }
  if (::close(file) != 0 && !error) error = last_error();
  // A file that is not whole is no file of the program's: it goes, and the reason stays.
  if (error) ::unlinkat(fd, name.c_str(), 0);
  return !error;
}

bool Folder_handle::move_to(const std::string& name, const Folder_handle& into, const std::string& new_name,
                            std::error_code& error) const
{
  error.clear();
  if (fd < 0 || into.fd < 0 || !is_single_name(name) || !is_single_name(new_name)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  if (::renameat(fd, name.c_str(), into.fd, new_name.c_str()) == 0) {
    if (durability_traced()) trace_durability(Durability_step::rename, path_of(name), into.path_of(new_name));
    return true;
  }
  error = last_error();
  return false;
}

bool Folder_handle::flush(std::error_code& error) const
{
  error.clear();
  if (fd >= 0 && flush_folder(fd)) return true;
  error = fd < 0 ? std::make_error_code(std::errc::bad_file_descriptor) : last_error();
  return false;
}

bool Folder_handle::flush_file(const std::string& name, std::error_code& error) const
{
  error.clear();
  if (fd < 0 || !is_single_name(name)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  // Without waiting: a pipe put at the name must not hold the program up (its flush then fails).
  const int file = ::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) {
    error = last_error();
    return false;
  }
  if (!platform::flush_file(file)) error = last_error();
  ::close(file);
  return !error;
}

bool Folder_handle::is_at(const Folder_handle& parent, const std::string& name) const
{
  struct stat own, there;
  return fd >= 0 && parent.fd >= 0 && is_single_name(name) && ::fstat(fd, &own) == 0 &&
         ::fstatat(parent.fd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && own.st_dev == there.st_dev &&
         own.st_ino == there.st_ino;
}

bool Folder_handle::reachable_by_path(std::error_code& error) const
{
  error.clear();
  if (fd < 0) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  struct stat own, reached;
  if (::stat(proc_path(fd).c_str(), &reached) != 0) {
    error = last_error();
    return false;
  }
  if (::fstat(fd, &own) != 0 || own.st_dev != reached.st_dev || own.st_ino != reached.st_ino) {
    error = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  return true;
}

std::string Folder_handle::path_of(const std::string& name) const
{
  return proc_path(fd) + "/" + name;
}

std::string Folder_handle::shared_path() const
{
  return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
}

std::string Folder_handle::present_path() const
{
  if (fd < 0) return std::string();
  std::string target(4096, '\0');
  const ssize_t length = ::readlink(proc_path(fd).c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
  target.resize(static_cast<size_t>(length));
  const std::string removed = " (deleted)";
  if (target.front() != '/' || (target.size() > removed.size() &&
                                target.compare(target.size() - removed.size(), removed.size(), removed) == 0))
    return std::string();
  return target;
}

std::string Folder_handle::shown_path_of(const std::string& name) const
{
  return shown + (shown == "/" ? "" : "/") + name;
}

std::string Folder_handle::user_text(std::string text) const
{
  if (fd < 0) return text;
  for (const std::string& inner : {proc_path(fd), shared_path()})
    for (size_t at = text.find(inner); at != std::string::npos; at = text.find(inner, at)) {
      const size_t end = at + inner.size();
      // "/proc/self/fd/1" is no prefix of "/proc/self/fd/12".
      if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        at = end;
        continue;
      }
      text.replace(at, inner.size(), shown);
      at += shown.size();
    }
  return text;
}

}  // namespace platform
