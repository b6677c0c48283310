#include "platform/os/replace_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/durability.h"
#include "platform/os/file_lock.h"
#include "platform/os/save_files.h"
#include "platform/os/unfinished_save.h"

namespace platform {

using detail::replacement_target;
using detail::rename_without_replacing;
using detail::split_path;
using detail::step;
using detail::temporary_prefix;
using detail::write_reason;

namespace {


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

// Why a file with other names is not saved: it cannot be marked.
std::string cannot_mark(const std::string& path)
{
  return "cannot replace " + path +
         ", which has other names (hard links): it would be written in place, and the mark that lets an open "
         "through its other names find what an unfinished save of it left cannot be set on it";
}

// What name_new_contents() returns when a file was made at the name, where none stood when the
// save began: it is not replaced.
constexpr int made_meanwhile = -1;

// The failure of a save of `path` to a name where no file stood when it began, and one stands now.
std::string made_meanwhile_text(const std::string& path)
{
  return path + " was made by another program meanwhile; yours was not written";
}

// Cuts the open file `to` to nothing, copies `from` into it and flushes it to disk. The
// system's reason when it failed, else 0.
int overwrite(int to, int from)
{
  if (::ftruncate(to, 0) != 0) return errno;
  if (const int code = detail::copy_contents(from, to)) return code;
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
  notice_message.clear();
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
  const bool stands = (links == Link_at_path::follow ? ::stat(target.c_str(), &old_stat)
                                                     : ::lstat(target.c_str(), &old_stat)) == 0;
  link_at_begin = stands && S_ISLNK(old_stat.st_mode);
  replaces_old_file = stands && !link_at_begin;
  old_locked = false;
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
        // A file with other names is written in place only where it can carry the mark that
        // lets an open through its other names find what a save of it left: tried now, before
        // anything is written.
        if (opened.st_nlink > 1) {
          if (const int code = can_be_marked()) {
            abandon();
            return fail(cannot_mark(path), code);
          }
        }
      } else {
        // The new file gets the old one's ACL: the users it names keep what it gives them.
        old_acl = detail::access_acl(target);
      }
    }
  }

  // The temporary file stays private to its owner until commit() gives it the old file's
  // permissions (a new file gets the usual creation mode at once). Written in place, it holds
  // the new contents until they are copied over the old file, and its folder takes the old
  // file's backup then.
  const int code = make_temporary(name, replaces_old_file ? 0600 : 0666);
  if (!code) return true;
  if (old_file_fd >= 0) {
    // Its backup would go to the same folder, where this user cannot make a file.
    abandon();
    return fail("cannot replace " + path + ", which " + in_place_because +
                    ": it would be written in place, but no backup of it can be made in its folder " + folder,
                code);
  }
  return fail("cannot write " + path + ", as no new file can be made in its folder " + folder, code);
}

int Replacement_file::make_temporary(const std::string& name, unsigned mode)
{
  const int code = detail::make_own_file(folder, split_path(target).at, name, mode, fd, temporary);
  unnamed = !code && temporary.empty();
  unnamed_path = unnamed ? "/proc/self/fd/" + std::to_string(fd) : std::string();
  // The file this save made, which alone it removes by the names it gives it.
  struct stat made;
  if (!code && ::fstat(fd, &made) == 0) {
    temporary_device = static_cast<unsigned long long>(made.st_dev);
    temporary_inode = static_cast<unsigned long long>(made.st_ino);
  }
  return code;
}

std::string Replacement_file::shown_temporary() const
{
  return unnamed ? "a temporary copy of " + requested : temporary;
}

std::FILE* Replacement_file::stream()
{
  if (!file && fd >= 0) {
    file =
        ::fopencookie(this, "w+", {&Stream_io::read, &Stream_io::write, &Stream_io::seek, &Stream_io::close});
    if (!file) {
      write_failed = true;
      write_error = errno;
      fail("cannot write " + shown_temporary(), write_error);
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
      message = "cannot write " + shown_temporary() + ": " +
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
  if (!temporary.empty()) (void)detail::remove_own(temporary, temporary_device, temporary_inode);
  temporary.clear();
  release_temporary_lock();
  unnamed = false;
  unnamed_path.clear();
  if (old_file_fd >= 0) ::close(old_file_fd);
  old_file_fd = -1;
}

// A new file renamed over the old one, or put at a name where none stood, step by step: the
// new file gets what it keeps of the old one and reaches the disk, the folder is opened for its
// flush, the old file locked and checked, what saves of it that did not finish left is settled,
// the new contents take a name and the old file's place, the folder is flushed, and what was
// left as it is beside the old file goes into view.
class Replacement_file::Renaming {
 public:
  explicit Renaming(Replacement_file& save) : save(save) {}
  ~Renaming()
  {
    if (folder_fd >= 0) ::close(folder_fd);
    if (lock_fd >= 0) ::close(lock_fd);
  }
  Renaming(const Renaming&) = delete;
  Renaming& operator=(const Renaming&) = delete;

  bool run();

 private:
  Replacement_file& save;
  int folder_fd = -1;
  int lock_fd = -1;  // a descriptor of this save's own that holds the old file's lock
  detail::Locked_settling settling;

  bool ready_new_file();
  bool open_folder();
  void settle();
  bool name_new_contents(bool& placed);
  bool rename_over_old_file();
  int flush_folder();
  void set_aside_what_was_left();
  bool give_up(const std::string& what, int reason);
};

// The old file keeps its inode, and so its owner, group, permission bits, ACL and other
// names (hard links). The old contents reach the disk in a backup beside the file, then the
// new contents take their name beside it too, before the old file is cut: whatever happens
// from there on, the file holds the old contents, the new, or a start of the new, and the
// next open or save of it settles which by what it holds. Both names are fixed by the file
// (its inode number), so that whoever opens it looks them up. Before anything else the file
// is marked with its backup's path: the mark proves that what stands at those names was left
// for this file, and not for an earlier one whose inode number it took, and leads an open
// through any of its names to them. It goes only once they are gone for good. A file with
// other names that cannot carry it is not written.
// Step by step: the old file is locked, what saves of it that did not finish left is settled,
// the new contents are shared as the file is and flushed, the file is marked, the backup is
// made, the new contents take their name beside the file, the file gets them, and the backup
// and then the new contents go.
class Replacement_file::Writing_in_place {
 public:
  explicit Writing_in_place(Replacement_file& save) : save(save) {}
  bool run();

 private:
  Replacement_file& save;
  struct stat old_stat = {};
  std::string backup;
  std::string new_contents;  // the name the new contents take beside the file
  int backup_fd = -1;
  unsigned long long backup_inode = 0;  // the backup this save made, which alone it removes by its name

  bool lock();
  bool settle_first();
  void clear_temporary_names();
  bool flush_new_contents();
  bool mark();
  bool make_backup();
  bool put_new_contents_beside();
  bool write_over();
  void remove_backup();
};

bool Replacement_file::commit()
{
  if (!writes_reached_temporary()) return false;
  if (old_file_fd >= 0) return Writing_in_place(*this).run();
  return Renaming(*this).run();
}

bool Replacement_file::writes_reached_temporary()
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
    if (message.empty()) fail("cannot write " + shown_temporary(), write_error ? write_error : EIO);
    abandon();
    return false;
  }
  return true;
}

bool Replacement_file::Renaming::run()
{
  if (!ready_new_file() || !open_folder()) return false;
  // The old file stays locked until the new one has taken its name for good.
  if (!save.lock_old_file(lock_fd)) {
    save.abandon();
    return false;
  }
  settle();
  bool placed = false;
  if (save.unnamed && !name_new_contents(placed)) return false;
  if (!placed && !rename_over_old_file()) return false;
  save.temporary.clear();
  save.release_temporary_lock();
  const int code = flush_folder();
  step("renamed");
  set_aside_what_was_left();
  if (code)
    return save.fail(save.requested + " was replaced, but its folder could not be flushed to disk", code);
  return true;
}

// The new file gets the old one's owner, group and ACL (a document's) and permission bits, and
// reaches the disk; one that has a name already is closed. Owner and group before the
// permission bits: a change of owner clears the set-user-id and set-group-id bits; the ACL
// before them too, as setting it may clear the set-group-id bit, and the permission bits match
// the ACL's.
bool Replacement_file::Renaming::ready_new_file()
{
  Replacement_file& s = save;
  int code = 0;
  if (s.gives_old_owner) {
    struct stat made;
    if (::fstat(s.fd, &made) != 0) {
      code = errno;
    } else if ((made.st_uid != s.old_owner || made.st_gid != s.old_group) &&
               ::fchown(s.fd, s.old_owner, s.old_group) != 0) {
      code = errno;
      s.abandon();
      return s.fail("cannot replace " + s.requested + ": the new file cannot keep its owner and group", code);
    }
    if (!code && !s.old_acl.empty() &&
        ::fsetxattr(s.fd, detail::access_acl_name, s.old_acl.data(), s.old_acl.size(), 0) != 0) {
      code = errno;
      s.abandon();
      return s.fail("cannot replace " + s.requested + ": the new file cannot keep its ACL", code);
    }
  }
  if (!code && s.replaces_old_file && ::fchmod(s.fd, s.old_mode) != 0) code = errno;
  if (!code && !flush_file(s.fd)) code = errno;
  if (!s.unnamed) {
    if (::close(s.fd) != 0 && !code) code = errno;
    s.fd = -1;
  }
  if (code) {
    const std::string written = s.shown_temporary();
    s.abandon();
    return s.fail("cannot write " + written, code);
  }
  return true;
}

// The folder is opened before the rename, so that a folder that cannot be flushed is known
// while the old file is still in place. A folder that may be written but not read cannot be
// opened for its flush: the rename is still the best that can be done there.
bool Replacement_file::Renaming::open_folder()
{
  folder_fd = ::open(save.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0 || errno == EACCES) return true;
  const int code = errno;
  save.abandon();
  return save.fail("cannot open the folder of " + save.requested, code);
}

// What saves of the file that did not finish left is settled as an open settles it; what may
// not be acted on stays as it is, the file's mark too, until the new contents stand at the
// name, so that a save ended before then leaves the file as the next open must find it.
void Replacement_file::Renaming::settle()
{
  if (save.replaces_old_file) settling = detail::settle_locked(save.requested, save.target);
  save.notice_message = settling.done;
  if (!save.unnamed && save.old_locked)
    detail::remove_stale_temporaries(save.folder, split_path(save.target).name);
}

// The new contents take a name only now, whole and on disk: a process killed before leaves
// nothing of them, one killed between this and the rename a name that the next save of the
// file by the same user removes, while the same file, or the same link, stands at its name
// (save_files.h says where no later save looks that name up). `placed`: they took the file's
// own name, where none stood.
bool Replacement_file::Renaming::name_new_contents(bool& placed)
{
  const int code = save.name_new_contents(placed);
  if (code == made_meanwhile) return give_up(made_meanwhile_text(save.requested), 0);
  if (code)
    return give_up("cannot replace " + save.requested + ": its new contents cannot be given a name beside it",
                   code);
  const int closed = ::close(save.fd) != 0 ? errno : 0;
  save.fd = -1;
  save.unnamed = false;
  save.unnamed_path.clear();
  if (closed)
    return give_up("cannot write " + (save.temporary.empty() ? save.target : save.temporary), closed);
  return true;
}

// Where no file stood, none made meanwhile is replaced.
bool Replacement_file::Renaming::rename_over_old_file()
{
  step("renaming");
  const bool over_nothing = !save.replaces_old_file && !save.link_at_begin;
  const int code = over_nothing ? rename_without_replacing(save.temporary, save.target)
                                : (::rename(save.temporary.c_str(), save.target.c_str()) != 0 ? errno : 0);
  if (code == EEXIST && over_nothing) return give_up(made_meanwhile_text(save.requested), 0);
  if (code) return give_up("cannot replace " + save.requested, code);
  if (durability_traced()) trace_durability(Durability_step::rename, save.temporary, save.target);
  return true;
}

// The system's reason when the folder could not be flushed, else 0.
int Replacement_file::Renaming::flush_folder()
{
  int code = 0;
  if (folder_fd >= 0) {
    if (!platform::flush_folder(folder_fd)) code = errno;
    if (::close(folder_fd) != 0 && !code) code = errno;
    folder_fd = -1;
  }
  return code;
}

// The new contents stand at the name: what was left as it is beside the old file goes into
// view, once the old file has no name left where an open could find it.
void Replacement_file::Renaming::set_aside_what_was_left()
{
  if (settling.left.empty()) return;
  const int old_file = save.held_lock ? save.held_lock->descriptor() : lock_fd;
  struct stat old_now;
  std::string text;
  if (old_file >= 0 && ::fstat(old_file, &old_now) == 0 && old_now.st_nlink == 0) {
    bool all = true;
    text = detail::set_aside_left(save.requested, settling.left, all);
  } else {
    text = settling.not_whole.empty() ? settling.not_done : settling.not_whole;
  }
  save.notice_message += (save.notice_message.empty() || text.empty() ? "" : "\n") + text;
}

// The temporary file's name goes while the lock is still held: once it is let go, the next
// save of the file may give its own new contents that name.
bool Replacement_file::Renaming::give_up(const std::string& what, int reason)
{
  save.abandon();
  if (reason) return save.fail(what, reason);
  save.message = what;
  return false;
}

int Replacement_file::name_new_contents(bool& placed)
{
  placed = false;
  const auto [at, name] = split_path(target);
  if (!replaces_old_file) {
    struct stat now;
    if (::lstat(target.c_str(), &now) != 0) {
      if (errno != ENOENT) return errno;
      // Nothing stands at the name: the new file takes it at once, unless one was made
      // meanwhile, which is not replaced.
      step("renaming");
      const int code = detail::give_name(fd, target);
      placed = code == 0;
      return code == EEXIST ? made_meanwhile : code;
    }
    if (!link_at_begin || !S_ISLNK(now.st_mode)) return made_meanwhile;
    if (const int code = name_after_link(static_cast<unsigned long long>(now.st_ino)); code != EEXIST)
      return code;
  }
  if (!old_locked) {
    // No lock keeps other saves off a name taken after the old file's (a program's output this
    // user may neither read nor write, a link whose name a save still going holds): the new
    // contents take a name after their own inode number, which no other file has.
    struct stat own;
    if (::fstat(fd, &own) != 0) return errno;
    temporary = at + detail::renamed_temporary_name(name, static_cast<unsigned long long>(own.st_ino));
    const int code = detail::give_name(fd, temporary);
    if (code) temporary.clear();
    return code;
  }
  // Under the old file's lock, the name after its inode number is this save's alone.
  temporary = at + detail::renamed_temporary_name(name, old_inode);
  int code = detail::give_name(fd, temporary);
  if (code == EEXIST && clear_renamed_temporary(old_inode)) code = detail::give_name(fd, temporary);
  if (code) temporary.clear();
  return code;
}

int Replacement_file::name_after_link(unsigned long long link)
{
  const auto [at, name] = split_path(target);
  // The lock is taken on a second descriptor of the new contents, which stays open once the
  // first is closed before the rename.
  temporary_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (temporary_lock >= 0 && ::flock(temporary_lock, LOCK_EX | LOCK_NB) == 0) {
    temporary = at + detail::renamed_temporary_name(name, link);
    int code = detail::give_name(fd, temporary);
    if (code == EEXIST && remove_killed_saves_contents(temporary)) code = detail::give_name(fd, temporary);
    if (code != EEXIST) {
      if (code) {
        temporary.clear();
        release_temporary_lock();
      }
      return code;
    }
    temporary.clear();
  }
  release_temporary_lock();
  return EEXIST;
}

bool Replacement_file::remove_killed_saves_contents(const std::string& left)
{
  struct stat st;
  if (::lstat(left.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  const int opened = ::open(left.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return errno == ENOENT;
  struct stat locked;
  const bool killed = ::flock(opened, LOCK_EX | LOCK_NB) == 0 && ::fstat(opened, &locked) == 0 &&
                      locked.st_dev == st.st_dev && locked.st_ino == st.st_ino;
  const bool removed = killed && detail::remove_own(left, static_cast<unsigned long long>(st.st_dev),
                                                    static_cast<unsigned long long>(st.st_ino)) == 0;
  ::close(opened);
  return removed;
}

void Replacement_file::release_temporary_lock()
{
  if (temporary_lock >= 0) ::close(temporary_lock);
  temporary_lock = -1;
}

bool Replacement_file::clear_renamed_temporary(unsigned long long id)
{
  const auto [at, name] = split_path(target);
  const std::string left = at + detail::renamed_temporary_name(name, id);
  struct stat st;
  if (::lstat(left.c_str(), &st) != 0) return errno == ENOENT;
  // This user's goes, while it is still the file looked at.
  if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    return detail::remove_own(left, static_cast<unsigned long long>(st.st_dev),
                              static_cast<unsigned long long>(st.st_ino)) == 0;
  // Another user's, or no regular file: no save of this user's made it, so it is only moved
  // into view.
  std::string notes;
  const std::string kept = detail::set_aside(left, at + detail::unfinished_name(name, id), notes);
  std::string text =
      requested + ": " +
      (S_ISREG(st.st_mode) ? "a file of user " + detail::user_named(st.st_uid) : detail::kind_of_entry(st)) +
      " stood at " + left + ", where a save of it names its new contents just before they take its place; ";
  text += kept == left ? "it was left there" + notes : "it is kept in " + kept;
  notice_message += (notice_message.empty() ? "" : "\n") + text;
  return kept != left;
}

bool Replacement_file::lock_old_file(int& opened)
{
  opened = -1;
  if (lock_and_check(opened)) {
    step("locked");
    return true;
  }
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
  old_locked = held_lock || locked >= 0;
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
  const std::string acl = detail::access_acl(old_file_fd);
  if (!acl.empty()) (void)::fsetxattr(file, detail::access_acl_name, acl.data(), acl.size(), 0);
  (void)::fchmod(file, old_mode & 0777);
}

// The backup is written whole in a file of its own (unnamed where the file system can, else
// under a hidden temporary name) and flushed, then takes the name `backup`, which no file there
// loses; the caller flushes the folder. A backup that stands beside the file always holds the
// old contents whole.
bool Replacement_file::make_backup(const std::string& backup, int& backup_fd)
{
  const auto [at, name] = split_path(target);
  std::string hidden;
  int code = detail::make_own_file(folder, at, name, 0600, backup_fd, hidden);
  if (backup_fd >= 0) {
    share_as_document(backup_fd);
    code = detail::copy_contents(old_file_fd, backup_fd);
    if (!code && !flush_file(backup_fd)) code = errno;
  }
  bool taken = false;
  if (!code) {
    code = hidden.empty() ? detail::give_name(backup_fd, backup) : rename_without_replacing(hidden, backup);
    taken = code == EEXIST;
    if (!code) {
      if (!hidden.empty() && durability_traced()) trace_durability(Durability_step::rename, hidden, backup);
      return true;
    }
  }
  if (backup_fd >= 0) ::close(backup_fd);
  backup_fd = -1;
  if (!hidden.empty()) ::unlink(hidden.c_str());
  if (taken) {
    message = "cannot replace " + requested + ": " + backup +
              " stands beside it, where its backup goes, and could not be set aside; nothing was written";
  } else {
    message = "cannot replace " + requested + ": " +
              (code == EFBIG ? write_reason(code, "its backup") + "; nothing was written"
                             : "no backup of it can be made in its folder " + folder + ": " + std::strerror(code));
  }
  return false;
}

bool Replacement_file::Writing_in_place::run()
{
  if (!lock() || !settle_first()) return false;
  clear_temporary_names();
  if (!flush_new_contents() || !mark() || !make_backup() || !put_new_contents_beside()) return false;
  step("backup made");
  if (!write_over()) return false;
  step("written");
  remove_backup();
  // The new contents reached the disk before the file is closed, which lets go of its lock:
  // a failed close loses none.
  save.abandon();
  return true;
}

bool Replacement_file::Writing_in_place::lock()
{
  int unused = -1;
  if (save.lock_old_file(unused)) return true;
  save.abandon();
  return false;
}

// What saves of the file that did not finish left is settled first. Its backup and new
// contents go where this save puts its own, and the file's mark is this save's from its
// start: what may not be acted on is set aside only while the file is whole; a file that may
// be cut short is not written in place, so that nothing it tells of is lost.
bool Replacement_file::Writing_in_place::settle_first()
{
  const detail::Locked_settling settling = detail::settle_locked(save.requested, save.target);
  if (!settling.recovery.whole) {
    save.abandon();
    save.message =
        "cannot replace " + save.requested +
        " in place while what a save of it that did not finish left stands beside it; nothing was written: " +
        settling.recovery.message;
    return false;
  }
  save.notice_message = settling.done;
  if (!settling.left.empty()) {
    bool all = true;
    const std::string text = detail::set_aside_left(save.requested, settling.left, all);
    if (!all) {
      save.abandon();
      save.message = "cannot replace " + save.requested + " in place; nothing was written: " + text;
      return false;
    }
    save.notice_message += (save.notice_message.empty() ? "" : "\n") + text;
  }
  return true;
}

// What killed saves of the file left at the names its new contents take before their rename.
void Replacement_file::Writing_in_place::clear_temporary_names()
{
  (void)save.clear_renamed_temporary(save.old_inode);
  if (!save.unnamed) detail::remove_stale_temporaries(save.folder, split_path(save.target).name);
}

// The new contents, shared as the document is, reach the disk; the names of what this save
// leaves beside the file follow from the file's inode number.
bool Replacement_file::Writing_in_place::flush_new_contents()
{
  save.share_as_document(save.fd);
  if (!flush_file(save.fd) || ::fstat(save.old_file_fd, &old_stat) != 0) {
    const int code = errno;
    const std::string written = save.shown_temporary();
    save.abandon();
    return save.fail("cannot write " + written, code);
  }
  const auto [at, name] = split_path(save.target);
  const auto id = static_cast<unsigned long long>(old_stat.st_ino);
  backup = at + detail::backup_name(name, id);
  new_contents = at + detail::new_contents_name(name, id);
  return true;
}

// Where the file system keeps no user attributes, a file of one name is saved unmarked: its
// birth time, older than what its save leaves, is the proof then.
bool Replacement_file::Writing_in_place::mark()
{
  const int code = save.mark_with(backup);
  if (!code || old_stat.st_nlink <= 1) return true;
  save.abandon();
  return save.fail(cannot_mark(save.requested), code);
}

bool Replacement_file::Writing_in_place::make_backup()
{
  if (!save.make_backup(backup, backup_fd)) {
    save.remove_leftovers_then_unmark("", 0);
    save.abandon();
    return false;
  }
  struct stat made;
  backup_inode = ::fstat(backup_fd, &made) == 0 ? static_cast<unsigned long long>(made.st_ino) : 0;
  return true;
}

bool Replacement_file::Writing_in_place::put_new_contents_beside()
{
  int code = save.unnamed ? detail::give_name(save.fd, new_contents)
                          : rename_without_replacing(save.temporary, new_contents);
  if (!code) {
    if (!save.unnamed && durability_traced())
      trace_durability(Durability_step::rename, save.temporary, new_contents);
    save.temporary = new_contents;
    save.unnamed = false;
    save.unnamed_path.clear();
    code = detail::flush_folder_at(save.folder);
  }
  if (!code) return true;
  // A backup alone beside a file that holds it is what a save that changed nothing left.
  const std::string where = code == EEXIST ? new_contents + " stands beside it" : std::strerror(code);
  ::close(backup_fd);
  save.remove_leftovers_then_unmark(backup, backup_inode);
  save.abandon();
  save.message = "cannot replace " + save.requested + ": its new contents cannot be put beside it: " + where +
                 "; nothing was written";
  return false;
}

// The file is cut, gets the new contents and reaches the disk; when that fails, the old
// contents are put back from the backup.
bool Replacement_file::Writing_in_place::write_over()
{
  int code = ::ftruncate(save.old_file_fd, 0) != 0 ? errno : 0;
  if (!code) {
    step("cut");
    code = detail::copy_contents(save.fd, save.old_file_fd);
  }
  if (!code && !flush_file(save.old_file_fd)) code = errno;
  if (!code) return true;
  const int put_back = overwrite(save.old_file_fd, backup_fd);
  ::close(backup_fd);
  if (!put_back) {
    save.remove_leftovers_then_unmark(backup, backup_inode);
  } else {
    // The new contents stay beside the backup, and the mark on the file, so that the next
    // open or save settles what the file now holds.
    save.keep_temporary();
  }
  save.abandon();
  save.message = "cannot replace " + save.requested + ": " + write_reason(code, "its new contents") +
                 (put_back ? "; its old contents could not be put back (" +
                                 std::string(std::strerror(put_back)) + ") and are kept in " + backup
                           : std::string("; its old contents were put back"));
  return false;
}

// Another user's file put at the backup's name meanwhile is left as it is, for the next open
// to judge.
void Replacement_file::Writing_in_place::remove_backup()
{
  ::close(backup_fd);
  const int code = detail::remove_own(backup, save.temporary_device, backup_inode);
  if (code && code != ESTALE) {
    // The file holds its new contents: it is saved. The new contents stay beside the backup
    // too, and the mark on the file, so that the next open or save, finding the file holds
    // them, removes both.
    save.keep_temporary();
    save.notice_message += (save.notice_message.empty() ? "" : "\n") + save.requested +
                           " was saved, but its backup " + backup +
                           " could not be removed: " + std::strerror(code) + "; it holds what " +
                           save.requested + " held before this save";
  } else {
    // The backup is gone for good before the new contents go and the lock is let go: new
    // contents alone beside a file that holds them are what a save that finished left. The
    // file is whole: its mark, or one a copy brought, goes once they are gone too.
    (void)detail::flush_folder_at(save.folder);
    step("backup removed");
    save.remove_leftovers_then_unmark("", 0);
  }
}

void Replacement_file::remove_leftovers_then_unmark(const std::string& backup,
                                                    unsigned long long backup_inode)
{
  close_temporary();
  if (!temporary.empty()) (void)detail::remove_own(temporary, temporary_device, temporary_inode);
  temporary.clear();
  unnamed = false;
  unnamed_path.clear();
  if (!backup.empty()) (void)detail::remove_own(backup, temporary_device, backup_inode);
  (void)detail::flush_folder_at(folder);
  step("leftovers removed");
  (void)::fremovexattr(old_file_fd, detail::unfinished_save_mark);
}

void Replacement_file::keep_temporary()
{
  close_temporary();
  temporary.clear();
}

int Replacement_file::mark_with(const std::string& backup)
{
  char* folder_path = ::realpath(folder.c_str(), nullptr);
  if (!folder_path) return errno;
  const std::string where = std::string(folder_path) + "/" + split_path(backup).name;
  std::free(folder_path);
  return detail::set_file_attribute(old_file_fd, detail::unfinished_save_mark, where.data(), where.size(),
                                    0) != 0
             ? errno
             : 0;
}

int Replacement_file::can_be_marked()
{
  // Under an attribute of its own, so that the mark of a save that holds the file's lock is
  // never taken off by this one, which does not.
  static const char* const probe = "user.agrotope.probe";
  if (detail::set_file_attribute(old_file_fd, probe, "1", 1, 0) != 0) return errno;
  (void)::fremovexattr(old_file_fd, probe);
  return 0;
}

bool replace_file_contents(const std::string& path, const std::string& text, std::string* error,
                           Link_at_path links, Replaced_file kind, std::string* notice)
{
  Replacement_file replacement;
  const bool done = replacement.begin(path, links, kind) && replacement.write(text) && replacement.commit();
  if (!done && error) *error = replacement.error();
  if (notice) *notice = done ? replacement.notice() : std::string();
  return done;
}

}  // namespace platform
