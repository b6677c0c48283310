#include "platform/os/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/os/durability.h"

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

// The process number in a temporary file's name made by begin() for the file `name`:
// "." name ".tmp" <process> "_" <serial>, both numbers plain decimal digits. 0 when the
// entry's name is not exactly of that form.
long temporary_owner(const char* entry, const std::string& name)
{
  const std::string prefix = "." + name.substr(0, 200) + ".tmp";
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

// Removes the temporary files that earlier replacements of the file `name` in `folder` left
// behind when their process was killed or died (a crash, a file size limit): only regular
// files named exactly as begin() names them, of a process that no longer runs. A process
// that runs, or that cannot be asked (another user's), keeps its file.
void remove_stale_temporaries(const std::string& folder, const std::string& name)
{
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  const long own = static_cast<long>(::getpid());
  while (const dirent* entry = ::readdir(listing)) {
    const long process = temporary_owner(entry->d_name, name);
    if (process <= 0 || process == own || process > INT_MAX) continue;
    if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(::dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
  ::closedir(listing);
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
  requested = path;
  if (links == Link_at_path::replace) kind = Replaced_file::program_output;
  const bool document = kind == Replaced_file::users_document;
  target = links == Link_at_path::follow ? replacement_target(path) : path;
  const std::size_t slash = target.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return fail("cannot write " + path, EISDIR);

  // A link that is replaced is no old file: the new file gets the usual creation mode, and
  // what the link names is neither looked at nor changed.
  struct stat old_stat;
  replaces_old_file = (links == Link_at_path::follow ? ::stat(target.c_str(), &old_stat)
                                                     : ::lstat(target.c_str(), &old_stat)) == 0 &&
                      !S_ISLNK(old_stat.st_mode);
  gives_old_owner = false;
  old_mode = old_owner = old_group = 0;
  if (replaces_old_file) {
    if (!S_ISREG(old_stat.st_mode))
      return fail("cannot replace " + path, S_ISDIR(old_stat.st_mode) ? EISDIR : EINVAL);
    // A program's output is a new file of this user's: the set-user-id, set-group-id and
    // sticky bits of another owner's file are not passed on.
    old_mode = old_stat.st_mode & (document ? 07777 : 0777);
    old_owner = old_stat.st_uid;
    old_group = old_stat.st_gid;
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
      // old file's owner and group, the owner a group of their own. Otherwise the old file is
      // written in place, which keeps them; it is opened now, never through a link, so that
      // the way is known before anything is written.
      const uid_t user = ::geteuid();
      gives_old_owner = user == 0 || (old_owner == user && (old_group == group_of_new_file(folder) ||
                                                            in_group(static_cast<gid_t>(old_group))));
      if (!gives_old_owner) {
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
        old_device = opened.st_dev;
        old_inode = opened.st_ino;
      }
    }
  }

  remove_stale_temporaries(folder, name);

  // A hidden name that no other writer uses, short enough for any file system; created
  // exclusively, so that nothing already there is ever written through. It stays private
  // to its owner until commit() gives it the old file's permissions (a new file gets the
  // usual creation mode at once). Written in place, it holds the new contents until they
  // are copied over the old file, and its folder takes the old file's backup then.
  static std::atomic<unsigned> serial{0};
  const std::string prefix = (slash == std::string::npos ? std::string() : folder) + "." +
                             name.substr(0, 200) + ".tmp" + std::to_string(::getpid()) + "_";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = prefix + std::to_string(serial++);
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, replaces_old_file ? 0600 : 0666);
    if (fd >= 0) return true;
    if (errno != EEXIST) break;
  }
  const int code = fd < 0 ? errno : EEXIST;
  const std::string tried = temporary;
  temporary.clear();
  if (old_file_fd >= 0) {
    abandon();
    return fail(
        "cannot replace " + path + ", which " +
            (old_owner != ::geteuid() ? "belongs to another user" : "is in a group that is not yours") +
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
      return fail("cannot write " + temporary, write_error);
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
  // and set-group-id bits.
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
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    code = errno;
    if (folder_fd >= 0) ::close(folder_fd);
    abandon();
    return fail("cannot replace " + requested, code);
  }
  if (durability_traced()) trace_durability(Durability_step::rename, temporary, target);
  temporary.clear();
  if (folder_fd >= 0) {
    if (!flush_folder(folder_fd)) code = errno;
    if (::close(folder_fd) != 0 && !code) code = errno;
  }
  if (code) return fail(requested + " was replaced, but its folder could not be flushed to disk", code);
  return true;
}

// The old file keeps its inode, and so its owner, group, permission bits and other names
// (hard links). Its old contents go to a backup beside it first, which reaches the disk,
// with its name in the folder, before the old file is cut: whatever happens from there on,
// the old contents or the new stand, in the file or, after a crash, in the backup.
bool Replacement_file::commit_in_place()
{
  // The name must still hold the file that begin() opened: a file that another program put
  // there meanwhile is not written, and the one begin() opened is no longer the user's file.
  struct stat now;
  if (::lstat(target.c_str(), &now) != 0 || static_cast<unsigned long long>(now.st_dev) != old_device ||
      static_cast<unsigned long long>(now.st_ino) != old_inode) {
    abandon();
    message = "cannot replace " + requested + ": another program replaced it meanwhile";
    return false;
  }

  // A visible name, so that a user finds it after a crash; never taken for a temporary.
  static std::atomic<unsigned> serial{0};
  const std::size_t slash = target.rfind('/');
  const std::string prefix = target.substr(0, slash == std::string::npos ? 0 : slash + 1) +
                             target.substr(slash == std::string::npos ? 0 : slash + 1, 200) + ".backup" +
                             std::to_string(::getpid()) + "_";
  std::string backup;
  int backup_fd = -1;
  for (int attempt = 0; attempt < 100 && backup_fd < 0; ++attempt) {
    backup = prefix + std::to_string(serial++);
    backup_fd = ::open(backup.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (backup_fd < 0 && errno != EEXIST) break;
  }
  int code = backup_fd < 0 ? errno : copy_contents(old_file_fd, backup_fd);
  if (!code && !flush_file(backup_fd)) code = errno;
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
  if (code) {
    if (backup_fd >= 0) {
      ::close(backup_fd);
      ::unlink(backup.c_str());
    }
    abandon();
    return fail("cannot replace " + requested + ": no backup of it can be made in its folder " + folder,
                code);
  }

  code = overwrite(old_file_fd, fd);
  if (code) {
    const int put_back = overwrite(old_file_fd, backup_fd);
    ::close(backup_fd);
    if (!put_back) ::unlink(backup.c_str());
    abandon();
    message = "cannot replace " + requested + ": " + std::strerror(code) +
              (put_back ? "; its old contents could not be put back (" +
                              std::string(std::strerror(put_back)) + ") and are kept in " + backup
                        : std::string("; its old contents were put back"));
    return false;
  }
  ::close(backup_fd);
  if (::unlink(backup.c_str()) != 0) code = errno;
  // The new contents reached the disk before the file is closed: a failed close loses none.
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

}  // namespace platform
