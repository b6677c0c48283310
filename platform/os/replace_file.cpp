#include "platform/os/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/os/durability.h"
#include "platform/os/file_lock.h"

namespace platform {

namespace detail {
Replacement_step_hook replacement_step_hook = nullptr;
}

namespace {

void step(const char* name)
{
  if (detail::replacement_step_hook) detail::replacement_step_hook(name);
}

// A path split at its last slash: the folder with its slash (empty for a bare name) and the
// name.
struct Path_parts {
  std::string at;
  std::string name;
};
Path_parts split_path(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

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
    target = link[0] == '/' ? link : split_path(target).at + link;
  }
  return target;
}

// The process number in the name of a file that begin() or commit() made for a file:
// `prefix` <process> "_" <serial>, both numbers plain decimal digits. 0 when the entry's name
// is not exactly of that form.
long numbered_owner(const char* entry, const std::string& prefix)
{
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

// The start of the names of the temporary files, and of the backups, of the file `name`:
// "." name ".tmp" and name ".backup", the name cut short enough for any file system.
std::string temporary_prefix(const std::string& name)
{
  return "." + name.substr(0, 200) + ".tmp";
}
std::string backup_prefix(const std::string& name)
{
  return name.substr(0, 200) + ".backup";
}

// The process `process` has ended: one that runs, or that cannot be asked (another user's),
// has not.
bool has_ended(long process)
{
  return process > 0 && process <= INT_MAX && process != static_cast<long>(::getpid()) &&
         ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

// The names in a folder of the files made for one file: those that begin with its temporary
// or its backup prefix. Only these are kept, since every read and save lists the folder and
// a run's folders hold thousands of other names.
std::vector<std::string> names_in(DIR* listing, const std::string& temporaries, const std::string& backups)
{
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing))
    if (std::strncmp(entry->d_name, temporaries.c_str(), temporaries.size()) == 0 ||
        std::strncmp(entry->d_name, backups.c_str(), backups.size()) == 0)
      names.emplace_back(entry->d_name);
  return names;
}

bool is_regular_at(int folder, const std::string& name)
{
  struct stat st;
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Removes the temporary files that earlier replacements of the file `name` in `folder` left
// behind when their process was killed or died (a crash, a file size limit): only regular
// files named exactly as begin() names them, of a process that no longer runs. A process
// that runs, or that cannot be asked (another user's), keeps its file; so does one whose
// backup stands beside the file, as its temporary file holds the new contents of a save in
// place that did not finish.
void remove_stale_temporaries(const std::string& folder, const std::string& name)
{
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  const std::string temporaries = temporary_prefix(name), backups = backup_prefix(name);
  const std::vector<std::string> names = names_in(listing, temporaries, backups);
  std::vector<long> with_backup;
  for (const std::string& entry : names)
    if (const long process = numbered_owner(entry.c_str(), backups)) with_backup.push_back(process);
  for (const std::string& entry : names) {
    const long process = numbered_owner(entry.c_str(), temporaries);
    if (!has_ended(process) ||
        std::find(with_backup.begin(), with_backup.end(), process) != with_backup.end())
      continue;
    if (is_regular_at(::dirfd(listing), entry)) ::unlinkat(::dirfd(listing), entry.c_str(), 0);
  }
  ::closedir(listing);
}

// One serial number for every file this process makes beside a file it replaces.
std::atomic<unsigned> file_serial{0};

// Renames `from` to `to` unless something stands at `to`: EEXIST then, 0 when renamed.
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

constexpr const char* access_acl_name = "system.posix_acl_access";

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

// The access ACL of the open file.
std::string access_acl(int fd)
{
  return access_acl_through(
      [fd](void* to, std::size_t size) { return ::fgetxattr(fd, access_acl_name, to, size); });
}

// The access ACL of the file at `path`, which needs no permission on the file itself.
std::string access_acl(const std::string& path)
{
  return access_acl_through(
      [&path](void* to, std::size_t size) { return ::lgetxattr(path.c_str(), access_acl_name, to, size); });
}

// The system's reason for a failed write of `what`; a file size limit is named as such,
// since the file is too large only for this program.
std::string write_reason(int code, const std::string& what)
{
  if (code == EFBIG) return what + " would pass this program's file size limit (" + std::strerror(code) + ")";
  return std::strerror(code);
}

// The group that a file made in `folder` gets: the folder's own when it is set-group-id,
// else this process's.
gid_t group_of_new_file(const std::string& folder)
{
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISGID)) return st.st_gid;
  return ::getegid();
}

// This process may give a file of its own the group `group`.
bool in_group(gid_t group)
{
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int listed = ::getgroups(count, groups.data());
  return listed > 0 && std::find(groups.begin(), groups.begin() + listed, group) != groups.begin() + listed;
}

// Copies the whole contents of the open file `from` to the start of the open file `to`.
// The system's reason when it failed, else 0.
int copy_contents(int from, int to)
{
  char buffer[1 << 16];
  off_t at = 0;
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

// Cuts the open file `to` to nothing, copies `from` into it and flushes it to disk. The
// system's reason when it failed, else 0.
int overwrite(int to, int from)
{
  if (::ftruncate(to, 0) != 0) return errno;
  if (const int code = copy_contents(from, to)) return code;
  return flush_file(to) ? 0 : errno;
}

}  // namespace

// The stream writes through the temporary file's descriptor, so that the system's reason
// for a failed write is kept for error() (stdio keeps only a flag) and the descriptor is
// closed, and checked, in one place.
struct Replacement_file::Stream_io {
  static ssize_t read(void* cookie, char* buffer, std::size_t size)
  {
    auto* self = static_cast<Replacement_file*>(cookie);
    for (;;) {
      const ssize_t n = ::read(self->fd, buffer, size);
      if (n >= 0 || errno != EINTR) return n;
    }
  }
  // Called from inside the C library, which no exception may cross: a message that cannot
  // be made for want of memory leaves the system's reason, for commit() to report.
  static ssize_t write(void* cookie, const char* buffer, std::size_t size)
  {
    auto* self = static_cast<Replacement_file*>(cookie);
    if (self->discarding) return static_cast<ssize_t>(size);  // an abandoned stream's buffer
    try {
      if (self->write(buffer, size)) return static_cast<ssize_t>(size);
    } catch (...) {
      self->write_failed = true;
      if (!self->write_error) self->write_error = ENOMEM;
    }
    errno = self->write_error;
    return -1;
  }
  static int seek(void* cookie, off64_t* offset, int whence)
  {
    const off64_t at = ::lseek64(static_cast<Replacement_file*>(cookie)->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
  }
  static int close(void*) { return 0; }
};

Replacement_file::~Replacement_file()
{
  abandon();
}

bool Replacement_file::fail(const std::string& what, int code)
{
  message = what + ": " + std::strerror(code);
  return false;
}

bool Replacement_file::begin(const std::string& path, Link_at_path links, Replaced_file kind)
{
  abandon();
  message.clear();
  write_failed = false;
  write_error = 0;
  held_lock = nullptr;
  requested = path;
  if (links == Link_at_path::replace) kind = Replaced_file::program_output;
  const bool document = kind == Replaced_file::users_document;
  target = links == Link_at_path::follow ? replacement_target(path) : path;
  const auto [at, name] = split_path(target);
  folder = at.empty() ? std::string(".") : at;
  if (name.empty()) return fail("cannot write " + path, EISDIR);

  // A link that is replaced is no old file: the new file gets the usual creation mode, and
  // what the link names is neither looked at nor changed.
  struct stat old_stat;
  replaces_old_file = (links == Link_at_path::follow ? ::stat(target.c_str(), &old_stat)
                                                     : ::lstat(target.c_str(), &old_stat)) == 0 &&
                      !S_ISLNK(old_stat.st_mode);
  gives_old_owner = false;
  old_mode = old_owner = old_group = 0;
  old_device = old_inode = 0;
  old_acl.clear();
  std::string in_place_because;
  if (replaces_old_file) {
    if (!S_ISREG(old_stat.st_mode))
      return fail("cannot replace " + path, S_ISDIR(old_stat.st_mode) ? EISDIR : EINVAL);
    // A program's output is a new file of this user's: the set-user-id, set-group-id and
    // sticky bits of another owner's file are not passed on.
    old_mode = old_stat.st_mode & (document ? 07777 : 0777);
    old_owner = old_stat.st_uid;
    old_group = old_stat.st_gid;
    old_device = old_stat.st_dev;
    old_inode = old_stat.st_ino;
    // A file its owner marked read-only stays as it is: renaming over it would replace it
    // all the same, since that needs only the folder.
    if ((old_mode & 0222) == 0) return fail("cannot replace " + path + ", which is read-only", EACCES);
    if (document) {
      // So does a document that this user may not write.
      if (::access(target.c_str(), W_OK) != 0) {
        const int code = errno;
        return fail("cannot replace " + path + ", which you may not write", code);
      }
      // A new file is this user's, in the group the folder gives it: root can give it the
      // old file's owner and group, the owner a group of their own. A new file has one name
      // only. Otherwise the old file is written in place, which keeps them; it is opened now,
      // never through a link, so that the way is known before anything is written.
      const uid_t user = ::geteuid();
      gives_old_owner = user == 0 || (old_owner == user && (old_group == group_of_new_file(folder) ||
                                                            in_group(static_cast<gid_t>(old_group))));
      if (!gives_old_owner)
        in_place_because = old_owner != user ? "belongs to another user" : "is in a group that is not yours";
      else if (old_stat.st_nlink > 1)
        in_place_because = "has other names (hard links)";
      if (!in_place_because.empty()) {
        old_file_fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (old_file_fd < 0) {
          const int code = errno;
          return fail("cannot write " + path + " in place", code);
        }
        struct stat opened;
        if (::fstat(old_file_fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_dev != old_stat.st_dev || opened.st_ino != old_stat.st_ino) {
          abandon();
          message = "cannot replace " + path + ": another program replaced it meanwhile";
          return false;
        }
      } else {
        // The new file gets the old one's ACL: the users it names keep what it gives them.
        old_acl = access_acl(target);
      }
    }
  }

  remove_stale_temporaries(folder, name);

  // A hidden name that no other writer uses, short enough for any file system; created
  // exclusively, so that nothing already there is ever written through. It stays private
  // to its owner until commit() gives it the old file's permissions (a new file gets the
  // usual creation mode at once). Written in place, it holds the new contents until they
  // are copied over the old file, and its folder takes the old file's backup then.
  const std::string prefix = at + temporary_prefix(name) + std::to_string(::getpid()) + "_";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = prefix + std::to_string(file_serial++);
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, replaces_old_file ? 0600 : 0666);
    if (fd >= 0) return true;
    if (errno != EEXIST) break;
  }
  const int code = fd < 0 ? errno : EEXIST;
  const std::string tried = temporary;
  temporary.clear();
  if (old_file_fd >= 0) {
    // Its backup would go to the same folder, where this user cannot make a file.
    abandon();
    return fail("cannot replace " + path + ", which " + in_place_because +
                    ": it would be written in place, but no backup of it can be made in its folder " + folder,
                code);
  }
  return fail("cannot write " + tried, code);
}

std::FILE* Replacement_file::stream()
{
  if (!file && fd >= 0) {
    file =
        ::fopencookie(this, "w+", {&Stream_io::read, &Stream_io::write, &Stream_io::seek, &Stream_io::close});
    if (!file) {
      write_failed = true;
      write_error = errno;
      fail("cannot write " + temporary, write_error);
    }
  }
  return file;
}

bool Replacement_file::write(const void* data, std::size_t size)
{
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      write_failed = true;
      write_error = errno;
      message = "cannot write " + temporary + ": " +
                write_reason(write_error, "the new contents of " + requested + " in this temporary copy");
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void Replacement_file::close_temporary()
{
  if (file) {
    discarding = true;
    std::fclose(file);
    discarding = false;
  }
  if (fd >= 0) ::close(fd);
  file = nullptr;
  fd = -1;
}

void Replacement_file::abandon()
{
  close_temporary();
  if (!temporary.empty()) ::unlink(temporary.c_str());
  temporary.clear();
  if (old_file_fd >= 0) ::close(old_file_fd);
  old_file_fd = -1;
}

bool Replacement_file::commit()
{
  if (fd < 0) {
    if (message.empty()) fail("cannot replace " + requested, EBADF);
    return false;
  }
  if (file) {
    // A failed stream write has set write_failed, and error() too unless its message could
    // not be made.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    std::fclose(file);
    file = nullptr;
    if (!flushed && !write_failed) {
      write_failed = true;
      write_error = EIO;
    }
  }
  if (write_failed) {
    if (message.empty()) fail("cannot write " + temporary, write_error ? write_error : EIO);
    abandon();
    return false;
  }
  if (old_file_fd >= 0) return commit_in_place();
  int code = 0;
  // Owner and group before the permission bits: a change of owner clears the set-user-id
  // and set-group-id bits; the ACL before them too, as setting it may clear the
  // set-group-id bit, and the permission bits match the ACL's.
  if (gives_old_owner) {
    struct stat made;
    if (::fstat(fd, &made) != 0) {
      code = errno;
    } else if ((made.st_uid != old_owner || made.st_gid != old_group) &&
               ::fchown(fd, old_owner, old_group) != 0) {
      code = errno;
      abandon();
      return fail("cannot replace " + requested + ": the new file cannot keep its owner and group", code);
    }
    if (!code && !old_acl.empty() &&
        ::fsetxattr(fd, access_acl_name, old_acl.data(), old_acl.size(), 0) != 0) {
      code = errno;
      abandon();
      return fail("cannot replace " + requested + ": the new file cannot keep its ACL", code);
    }
  }
  if (!code && replaces_old_file && ::fchmod(fd, old_mode) != 0) code = errno;
  if (!code && !flush_file(fd)) code = errno;
  if (::close(fd) != 0 && !code) code = errno;
  fd = -1;
  if (code) {
    const std::string written = temporary;
    abandon();
    return fail("cannot write " + written, code);
  }

  // The folder is opened before the rename, so that a folder that cannot be flushed is
  // known while the old file is still in place. A folder that may be written but not read
  // cannot be opened for its flush: the rename is still the best that can be done there.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0 && errno != EACCES) {
    code = errno;
    abandon();
    return fail("cannot open the folder of " + requested, code);
  }
  // The old file stays locked until the new one has taken its name for good.
  int lock_fd = -1;
  if (!lock_old_file(lock_fd)) {
    if (folder_fd >= 0) ::close(folder_fd);
    abandon();
    return false;
  }
  step("renaming");
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    code = errno;
    if (folder_fd >= 0) ::close(folder_fd);
    if (lock_fd >= 0) ::close(lock_fd);
    abandon();
    return fail("cannot replace " + requested, code);
  }
  if (durability_traced()) trace_durability(Durability_step::rename, temporary, target);
  temporary.clear();
  if (folder_fd >= 0) {
    if (!flush_folder(folder_fd)) code = errno;
    if (::close(folder_fd) != 0 && !code) code = errno;
  }
  if (lock_fd >= 0) ::close(lock_fd);
  if (code) return fail(requested + " was replaced, but its folder could not be flushed to disk", code);
  return true;
}

bool Replacement_file::lock_old_file(int& opened)
{
  opened = -1;
  if (lock_and_check(opened)) return true;
  if (opened >= 0) ::close(opened);
  opened = -1;
  return false;
}

bool Replacement_file::lock_and_check(int& opened)
{
  // With no old file there is nothing to lock: the rename puts one file or the other there.
  if (!replaces_old_file) return true;
  int locked = -1;
  if (held_lock) {
    struct stat held;
    if (!held_lock->held() || ::fstat(held_lock->descriptor(), &held) != 0 ||
        static_cast<unsigned long long>(held.st_dev) != old_device ||
        static_cast<unsigned long long>(held.st_ino) != old_inode) {
      message = requested + " was replaced by another save meanwhile; yours was not written";
      return false;
    }
  } else if (old_file_fd >= 0) {
    locked = old_file_fd;
  } else {
    // Opened without following a link: a link put at the name meanwhile is no old file.
    // The lock needs a descriptor, for reading or for writing; a program's output that this
    // user may neither read nor write cannot be locked, and is replaced all the same.
    opened = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0 && errno == EACCES)
      opened = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0 && errno != EACCES && errno != ENOENT && errno != ELOOP)
      return fail("cannot replace " + requested + ": it cannot be opened to lock it", errno);
    locked = opened;
  }
  if (locked >= 0 && ::flock(locked, LOCK_EX | LOCK_NB) != 0) {
    std::string why;
    if (errno == EWOULDBLOCK) step("waiting for lock");
    if (!lock_exclusively(locked, save_lock_wait, why)) {
      message = "cannot replace " + requested + ": " + why;
      return false;
    }
  }
  struct stat now;
  if (::lstat(target.c_str(), &now) != 0) {
    if (errno != ENOENT) return fail("cannot replace " + requested, errno);
    message = requested + " was removed meanwhile; yours was not written";
    return false;
  }
  if (static_cast<unsigned long long>(now.st_dev) != old_device ||
      static_cast<unsigned long long>(now.st_ino) != old_inode) {
    message = requested + " was replaced by another save meanwhile; yours was not written";
    return false;
  }
  return true;
}

void Replacement_file::share_as_document(int file)
{
  if (::geteuid() == 0) {
    (void)::fchown(file, old_owner, old_group);
  } else if (in_group(static_cast<gid_t>(old_group))) {
    (void)::fchown(file, static_cast<uid_t>(-1), old_group);
  }
  const std::string acl = access_acl(old_file_fd);
  if (!acl.empty()) (void)::fsetxattr(file, access_acl_name, acl.data(), acl.size(), 0);
  (void)::fchmod(file, old_mode & 0777);
}

// The backup is written whole under a hidden temporary name and flushed, then takes its
// visible name, which no file there loses, and the folder is flushed: a backup that stands
// beside the file always holds the old contents whole.
bool Replacement_file::make_backup(std::string& backup, int& backup_fd)
{
  const auto [at, name] = split_path(target);
  const std::string process = std::to_string(::getpid()) + "_";
  std::string hidden;
  backup.clear();
  backup_fd = -1;
  int code = EEXIST;
  for (int attempt = 0; attempt < 100 && backup_fd < 0; ++attempt) {
    hidden = at + temporary_prefix(name) + process + std::to_string(file_serial++);
    backup_fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    code = backup_fd < 0 ? errno : 0;
    if (backup_fd < 0 && code != EEXIST) break;
  }
  // A name that every attempt found taken is another's file: only one this call made is
  // ever removed.
  if (backup_fd < 0) hidden.clear();
  if (backup_fd >= 0) {
    share_as_document(backup_fd);
    code = copy_contents(old_file_fd, backup_fd);
    if (!code && !flush_file(backup_fd)) code = errno;
  }
  for (int attempt = 0; !code && attempt < 100; ++attempt) {
    backup = at + backup_prefix(name) + process + std::to_string(file_serial++);
    code = rename_without_replacing(hidden, backup);
    if (!code) {
      if (durability_traced()) trace_durability(Durability_step::rename, hidden, backup);
      hidden.clear();
      break;
    }
    if (code != EEXIST) break;
  }
  if (!code) {
    // A folder that may be written but not read cannot be opened for its flush: the
    // backup's data is on disk all the same.
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0 && errno != EACCES) code = errno;
    if (folder_fd >= 0) {
      if (!flush_folder(folder_fd)) code = errno;
      ::close(folder_fd);
    }
  }
  if (!code) return true;
  if (backup_fd >= 0) ::close(backup_fd);
  backup_fd = -1;
  if (!hidden.empty())
    ::unlink(hidden.c_str());
  else if (!backup.empty())
    ::unlink(backup.c_str());
  message =
      "cannot replace " + requested + ": " +
      (code == EFBIG ? write_reason(code, "its backup") + "; nothing was written"
                     : "no backup of it can be made in its folder " + folder + ": " + std::strerror(code));
  return false;
}

// The old file keeps its inode, and so its owner, group, permission bits, ACL and other
// names (hard links). Its old contents go to a backup beside it first, which reaches the
// disk, with its name in the folder, before the old file is cut: whatever happens from there
// on, the old contents or the new stand, in the file or, after a crash, in the backup (and
// the new contents in the temporary file, which may be read as the document may).
bool Replacement_file::commit_in_place()
{
  int unused = -1;
  if (!lock_old_file(unused)) {
    abandon();
    return false;
  }
  share_as_document(fd);
  std::string backup;
  int backup_fd = -1;
  if (!make_backup(backup, backup_fd)) {
    abandon();
    return false;
  }
  step("backup made");

  int code = ::ftruncate(old_file_fd, 0) != 0 ? errno : 0;
  if (!code) {
    step("cut");
    code = copy_contents(fd, old_file_fd);
  }
  if (!code && !flush_file(old_file_fd)) code = errno;
  if (code) {
    const int put_back = overwrite(old_file_fd, backup_fd);
    ::close(backup_fd);
    if (!put_back) ::unlink(backup.c_str());
    abandon();
    message = "cannot replace " + requested + ": " + write_reason(code, "its new contents") +
              (put_back ? "; its old contents could not be put back (" +
                              std::string(std::strerror(put_back)) + ") and are kept in " + backup
                        : std::string("; its old contents were put back"));
    return false;
  }
  step("written");
  ::close(backup_fd);
  if (::unlink(backup.c_str()) != 0) {
    code = errno;
  } else {
    // The backup is gone for good before the lock is let go: found after a crash, it would
    // be taken for the sign of a save that did not finish.
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
      (void)flush_folder(folder_fd);
      ::close(folder_fd);
    }
  }
  // The new contents reached the disk before the file is closed, which lets go of its lock:
  // a failed close loses none.
  const int closing = old_file_fd;
  old_file_fd = -1;
  ::close(closing);
  abandon();
  if (code) return fail(requested + " was written, but its backup " + backup + " could not be removed", code);
  return true;
}

bool replace_file_contents(const std::string& path, const std::string& text, std::string* error,
                           Link_at_path links, Replaced_file kind)
{
  Replacement_file replacement;
  const bool done = replacement.begin(path, links, kind) && replacement.write(text) && replacement.commit();
  if (!done && error) *error = replacement.error();
  return done;
}

namespace {

// The file `entry` in `folder` may be the backup of a save in place of `document`: a regular
// file with one name (a backup is made as a new file and never linked), whose owner could
// have written the document (its owner, root, a member of its group that may write it, or
// anyone when anyone may). A file named so by anyone else is not taken for the document's
// old contents.
bool may_be_backup_of(int folder, const std::string& entry, const struct stat& document)
{
  struct stat st;
  if (::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_nlink != 1)
    return false;
  return st.st_uid == document.st_uid || st.st_uid == 0 ||
         ((document.st_mode & S_IWGRP) && st.st_gid == document.st_gid) || (document.st_mode & S_IWOTH);
}

}  // namespace

std::vector<Unfinished_save> unfinished_saves(const std::string& path)
{
  std::vector<Unfinished_save> saves;
  const std::string target = replacement_target(path);
  const auto [at, name] = split_path(target);
  struct stat document;
  if (name.empty() || ::stat(target.c_str(), &document) != 0) return saves;
  DIR* listing = ::opendir(at.empty() ? "." : at.c_str());
  if (!listing) return saves;
  const std::string backups = backup_prefix(name), temporaries = temporary_prefix(name);
  std::vector<std::string> names = names_in(listing, temporaries, backups);
  std::sort(names.begin(), names.end());
  for (const std::string& entry : names) {
    const long process = numbered_owner(entry.c_str(), backups);
    if (!has_ended(process) || !may_be_backup_of(::dirfd(listing), entry, document)) continue;
    Unfinished_save save;
    save.backup = at + entry;
    save.process = process;
    for (const std::string& other : names)
      if (numbered_owner(other.c_str(), temporaries) == process && is_regular_at(::dirfd(listing), other))
        save.new_contents.push_back(at + other);
    // A save in place killed at any step leaves its temporary file beside its backup: a
    // backup without one was not left by a save.
    if (!save.new_contents.empty()) saves.push_back(std::move(save));
  }
  ::closedir(listing);
  return saves;
}

namespace {

// Where an unfinished save left the contents, for the user.
std::string where_contents_are(const Unfinished_save& save)
{
  std::string text = "its old contents are kept in " + save.backup;
  if (!save.new_contents.empty()) {
    text += "; the new contents that save was writing are in ";
    for (std::size_t i = 0; i < save.new_contents.size(); ++i)
      text += (i > 0 ? " and " : "") + save.new_contents[i];
  }
  return text;
}

// The old contents in `backup` put back into `target` as a save of it, under `lock`. Empty
// when done, else why not.
std::string put_back(const std::string& target, const std::string& backup, const File_lock& lock)
{
  const int from = ::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (from < 0) return backup + " cannot be read: " + std::strerror(errno);
  Replacement_file replacement;
  bool done = replacement.begin(target);
  if (done) {
    replacement.hold_under(lock);
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(from, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        const int code = errno;
        ::close(from);
        return backup + " cannot be read: " + std::strerror(code);
      }
      if (got == 0 || !(done = replacement.write(buffer, static_cast<std::size_t>(got)))) break;
    }
    done = done && replacement.commit();
  }
  ::close(from);
  return done ? std::string() : replacement.error();
}

}  // namespace

Save_recovery recover_unfinished_save(const std::string& path)
{
  Save_recovery recovery;
  std::vector<Unfinished_save> saves = unfinished_saves(path);
  if (saves.empty()) return recovery;
  recovery.found = true;
  const std::string cut_short = path + " may be cut short: ";
  auto several = [&] {
    recovery.message =
        cut_short + std::to_string(saves.size()) +
        " saves of it did not finish, and which of them left the last whole contents is not known";
    for (const Unfinished_save& save : saves) recovery.message += "; " + where_contents_are(save);
    return recovery;
  };
  const std::string target = replacement_target(path);
  // Backups are named after the first 200 bytes of the name: a longer name's may be those of
  // another file whose name begins as this one's does, and are never put back unasked.
  if (split_path(target).name.size() > 200) {
    recovery.message = cut_short + (saves.size() == 1 ? "a save" : std::to_string(saves.size()) + " saves") +
                       " of it, or of another file whose name begins as its does, did not finish, and its "
                       "name is too long to tell which file the old contents belong to, so nothing was put back";
    for (const Unfinished_save& save : saves) recovery.message += "; " + where_contents_are(save);
    return recovery;
  }
  if (saves.size() > 1) return several();
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
    recovery.message = cut_short + "a save of it did not finish, and you may not write it; " +
                       where_contents_are(saves.front());
    return recovery;
  }
  File_lock lock;
  if (!lock.acquire(target, save_lock_wait)) {
    recovery.message = cut_short + "a save of it did not finish; " + where_contents_are(saves.front()) +
                       "; they could not be put back: it " + lock.error();
    return recovery;
  }
  // Another program may have put them back while this one waited for the lock.
  saves = unfinished_saves(path);
  if (saves.empty()) return Save_recovery();
  if (saves.size() > 1) return several();
  const Unfinished_save& save = saves.front();
  const std::string problem = put_back(target, save.backup, lock);
  if (!problem.empty()) {
    recovery.message = cut_short + "a save of it did not finish; " + where_contents_are(save) +
                       "; they could not be put back: " + problem;
    return recovery;
  }
  recovery.put_back = true;
  // The new contents that save was writing keep a name that nothing removes unasked. They
  // take it before the backup goes: a temporary file without its backup is removed by the
  // next save, so a process killed in between must leave the backup standing.
  const auto [at, name] = split_path(target);
  std::string kept;
  for (const std::string& temporary : save.new_contents) {
    const std::string serial = temporary.substr(temporary.rfind('_'));
    const std::string visible =
        at + name.substr(0, 200) + ".unfinished" + std::to_string(save.process) + serial;
    const bool renamed = rename_without_replacing(temporary, visible) == 0;
    kept += "; the new contents that save was writing are kept in " + (renamed ? visible : temporary);
  }
  recovery.message =
      path + ": a save of it did not finish; its old contents were put back from " + save.backup;
  if (::unlink(save.backup.c_str()) != 0)
    recovery.message += std::string(", which could not be removed: ") + std::strerror(errno);
  recovery.message += kept;
  return recovery;
}

}  // namespace platform
