#include "platform/os/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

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
  static ssize_t write(void* cookie, const char* buffer, std::size_t size)
  {
    auto* self = static_cast<Replacement_file*>(cookie);
    if (self->discarding) return static_cast<ssize_t>(size);  // an abandoned stream's buffer
    return self->write(buffer, size) ? static_cast<ssize_t>(size) : -1;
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

bool Replacement_file::begin(const std::string& path, Link_at_path links)
{
  abandon();
  message.clear();
  write_failed = false;
  requested = path;
  target = links == Link_at_path::follow ? replacement_target(path) : path;
  const std::size_t slash = target.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return fail("cannot write " + path, EISDIR);

  // A link that is replaced is no old file: the new file gets the usual creation mode, and
  // what the link names is neither looked at nor changed.
  struct stat old_stat;
  keep_mode = (links == Link_at_path::follow ? ::stat(target.c_str(), &old_stat)
                                             : ::lstat(target.c_str(), &old_stat)) == 0 &&
              !S_ISLNK(old_stat.st_mode);
  if (keep_mode && !S_ISREG(old_stat.st_mode))
    return fail("cannot replace " + path, S_ISDIR(old_stat.st_mode) ? EISDIR : EINVAL);
  old_mode = keep_mode ? old_stat.st_mode & 07777 : 0;
  old_owner = keep_mode ? old_stat.st_uid : 0;
  old_group = keep_mode ? old_stat.st_gid : 0;
  // A file its owner marked read-only, or one this user may not write, stays as it is:
  // renaming over it would replace it all the same, since that needs only the folder.
  if (keep_mode && ((old_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
    return fail("cannot replace " + path + ", which is read-only", EACCES);
  // The new file is this user's; only root can give it to the old file's owner. Another
  // user's file is left as it is rather than taken over.
  if (keep_mode && old_owner != ::geteuid() && ::geteuid() != 0)
    return fail("cannot replace " + path + ", which belongs to another user: the new file would be yours",
                EPERM);

  remove_stale_temporaries(folder, name);

  // A hidden name that no other writer uses, short enough for any file system; created
  // exclusively, so that nothing already there is ever written through. It stays private
  // to its owner until commit() gives it the old file's permissions (a new file gets the
  // usual creation mode at once).
  static std::atomic<unsigned> serial{0};
  const std::string prefix = (slash == std::string::npos ? std::string() : folder) + "." +
                             name.substr(0, 200) + ".tmp" + std::to_string(::getpid()) + "_";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = prefix + std::to_string(serial++);
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, keep_mode ? 0600 : 0666);
    if (fd >= 0) return true;
    if (errno != EEXIST) break;
  }
  const int code = fd < 0 ? errno : EEXIST;
  const std::string tried = temporary;
  temporary.clear();
  return fail("cannot write " + tried, code);
}

std::FILE* Replacement_file::stream()
{
  if (!file && fd >= 0) {
    file =
        ::fopencookie(this, "w+", {&Stream_io::read, &Stream_io::write, &Stream_io::seek, &Stream_io::close});
    if (!file) {
      write_failed = true;
      fail("cannot write " + temporary, errno);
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
      return fail("cannot write " + temporary, errno);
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
}

bool Replacement_file::commit()
{
  if (fd < 0) {
    if (message.empty()) fail("cannot replace " + requested, EBADF);
    return false;
  }
  if (write_failed) {
    abandon();
    return false;
  }
  if (file) {
    // A failed stream write has set write_failed and error() already.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    std::fclose(file);
    file = nullptr;
    if (!flushed || write_failed) {
      if (!write_failed) fail("cannot write " + temporary, EIO);
      abandon();
      return false;
    }
  }
  int code = 0;
  // Owner and group before the permission bits: a change of owner clears the set-user-id
  // and set-group-id bits.
  if (keep_mode) {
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
  if (!code && keep_mode && ::fchmod(fd, old_mode) != 0) code = errno;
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

bool replace_file_contents(const std::string& path, const std::string& text, std::string* error,
                           Link_at_path links)
{
  Replacement_file replacement;
  const bool done = replacement.begin(path, links) && replacement.write(text) && replacement.commit();
  if (!done && error) *error = replacement.error();
  return done;
}

Link_removal remove_link_at(const std::string& path, std::error_code& error)
{
  error.clear();
  struct stat found;
  if (::lstat(path.c_str(), &found) != 0 || !S_ISLNK(found.st_mode)) return Link_removal::none;
  if (::unlink(path.c_str()) == 0) return Link_removal::removed;
  error.assign(errno, std::generic_category());
  return Link_removal::not_removed;
}

}  // namespace platform
