#include "platform/os/unfinished_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/os/durability.h"
#include "platform/os/file_lock.h"
#include "platform/os/save_files.h"

namespace platform {

namespace {

using detail::backup_prefix;
using detail::earlier_prefix;
using detail::key_after;
using detail::split_path;
using detail::temporary_prefix;
using detail::unfinished_prefix;

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : fd(descriptor) {}
  ~Descriptor()
  {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd; }

 private:
  int fd;
};

int open_to_read(const std::string& path)
{
  return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// What one save in place left beside a file: named after the file `name` in the folder `at`
// (with its slash), by the save's key.
struct Leftovers {
  std::string at;
  std::string name;
  std::string key;
  struct stat backup_stat {};

  std::string backup() const { return at + backup_prefix(name) + key; }
  std::string temporary() const { return at + temporary_prefix(name) + key; }
  std::string unfinished() const { return at + unfinished_prefix(name) + key; }
  std::string earlier() const { return at + earlier_prefix(name) + key; }
};

// The save `key` of the file `name` in `at` left these files: its backup and its temporary
// file, each a regular file of one name (both are made as new files and never linked), of
// one owner. A file named so by anything else is not taken for a save's.
bool left_by_a_save(int folder, const std::string& name, const std::string& key, struct stat& backup)
{
  struct stat temporary;
  return ::fstatat(folder, (backup_prefix(name) + key).c_str(), &backup, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(backup.st_mode) && backup.st_nlink == 1 &&
         ::fstatat(folder, (temporary_prefix(name) + key).c_str(), &temporary, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(temporary.st_mode) && temporary.st_nlink == 1 && temporary.st_uid == backup.st_uid;
}

// Adds what saves of the file `name` in `at` left beside it to `found`: every save's, or
// only the save `only_key`'s when it is given. A save already in `found` (the same backup) is
// not added twice.
void find_leftovers(const std::string& at, const std::string& name, const std::string& only_key,
                    std::vector<Leftovers>& found)
{
  const int folder = ::open(at.empty() ? "." : at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  std::vector<std::string> keys;
  if (!only_key.empty()) {
    keys.push_back(only_key);
  } else {
    for (const std::string& entry : detail::names_in(folder, {backup_prefix(name)}))
      if (std::string key = key_after(entry, backup_prefix(name)); !key.empty()) keys.push_back(std::move(key));
  }
  for (const std::string& key : keys) {
    Leftovers save{at, name, key};
    if (!left_by_a_save(folder, name, key, save.backup_stat)) continue;
    bool known = false;
    for (const Leftovers& other : found)
      known = known || (other.backup_stat.st_dev == save.backup_stat.st_dev &&
                        other.backup_stat.st_ino == save.backup_stat.st_ino);
    if (!known) found.push_back(std::move(save));
  }
  ::close(folder);
}

// The mark a save in place of a file with other names leaves on the file while it may be cut
// short (the absolute path of its backup); empty when there is none.
std::string mark_of(const std::string& target)
{
  char value[PATH_MAX + 1];
  const ssize_t size = ::lgetxattr(target.c_str(), detail::unfinished_save_mark, value, sizeof value - 1);
  return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : std::string();
}

// What a save that a mark names left: beside another name of the file, perhaps.
void find_marked_leftovers(const std::string& mark, std::vector<Leftovers>& found)
{
  const std::size_t slash = mark.rfind('/');
  if (mark.empty() || mark[0] != '/' || slash == std::string::npos) return;
  const std::string base = mark.substr(slash + 1);
  const std::size_t dot = base.rfind(".backup");
  if (dot == std::string::npos || dot == 0) return;
  const std::string name = base.substr(0, dot);
  const std::string key = key_after(base, backup_prefix(name));
  if (!key.empty()) find_leftovers(mark.substr(0, slash + 1), name, key, found);
}

// The user `uid`, in the group `gid`, could have written the file `document`, whose access
// ACL as the system stores it is `acl` (empty when it has none): its owner, root, anyone when
// anyone may; with an ACL, a user entry for that user that lets it write, or else a group
// entry for that group (or the file's group) that does, within the ACL's mask; without one,
// the file's group when it may write.
bool could_have_written(uid_t uid, gid_t gid, const struct stat& document, const std::string& acl)
{
  if (uid == 0 || uid == document.st_uid || (document.st_mode & S_IWOTH)) return true;
  const bool group_owns = gid == document.st_gid;
  if (acl.size() < 4) return group_owns && (document.st_mode & S_IWGRP);
  // Version (4 bytes), then entries of a tag (2 bytes), permissions (2) and an id (4), in
  // little-endian order.
  auto number = [&acl](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(acl[at + static_cast<std::size_t>(i)]);
    return value;
  };
  constexpr std::uint32_t named_user = 0x02, owning_group = 0x04, named_group = 0x08, mask = 0x10;
  constexpr std::uint32_t may_write = 0x02;
  bool by_mask = true, user_entry = false, user_writes = false, group_writes = false;
  for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
    const std::uint32_t tag = number(at, 2), id = number(at + 4, 4);
    const bool writes = (number(at + 2, 2) & may_write) != 0;
    if (tag == named_user && id == uid) {
      user_entry = true;
      user_writes = writes;
    } else if ((tag == owning_group && group_owns) || (tag == named_group && id == gid)) {
      group_writes = group_writes || writes;
    } else if (tag == mask) {
      by_mask = writes;
    }
  }
  return (user_entry ? user_writes : group_writes) && by_mask;
}

// How the file stands to another: holds the same bytes, a proper start of them (nothing
// counts), or something else.
enum class Match { same, start, other };

// Compares the open file `file` with the file at `with`. False, with `why` naming `with` and
// saying why, when one could not be read.
bool compared(int file, const std::string& with, Match& match, std::string& why)
{
  match = Match::other;
  Descriptor other(open_to_read(with));
  struct stat a, b;
  int code = 0;
  if (other.get() < 0 || ::fstat(file, &a) != 0 || ::fstat(other.get(), &b) != 0) code = errno;
  if (!code && a.st_size <= b.st_size) {
    char left[1 << 16], right[1 << 16];
    off_t at = 0;
    while (!code && at < a.st_size) {
      const std::size_t want = static_cast<std::size_t>(std::min<off_t>(sizeof left, a.st_size - at));
      const ssize_t got = ::pread(file, left, want, at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        code = got < 0 ? errno : 0;
        break;  // cut meanwhile: something else
      }
      ssize_t done = 0;
      while (done < got) {
        const ssize_t n = ::pread(other.get(), right + done, static_cast<std::size_t>(got - done), at + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
      }
      if (done < got || std::memcmp(left, right, static_cast<std::size_t>(got)) != 0) break;
      at += got;
    }
    if (!code && at == a.st_size) match = a.st_size == b.st_size ? Match::same : Match::start;
  }
  if (code) why = with + " cannot be read: " + std::strerror(code);
  return code == 0;
}

// What the file holds beside what one save left.
enum class Holds {
  new_contents,   // that save finished
  old_contents,   // it ended before it changed the file
  part_of_new,    // it cut the file short: nothing, or a start of the new contents
  part_of_old,    // it failed, and was putting back the old contents when it ended
  something_else, // another save changed the file since
  unknown,        // what the save left could not be read
};

// What the open file `document` holds beside `save`'s files; `why` says why it is unknown.
Holds holds(int document, const Leftovers& save, std::string& why)
{
  Match with_new = Match::other, with_old = Match::other;
  if (!compared(document, save.temporary(), with_new, why) || !compared(document, save.backup(), with_old, why))
    return Holds::unknown;
  if (with_new == Match::same) return Holds::new_contents;
  if (with_old == Match::same) return Holds::old_contents;
  if (with_new == Match::start) return Holds::part_of_new;
  if (with_old == Match::start) return Holds::part_of_old;
  return Holds::something_else;
}

// Where a save's files are, for the user.
std::string where_left(const Leftovers& save)
{
  return "the new contents that save was writing are in " + save.temporary() +
         ", and what the file held before it in " + save.backup();
}

// Removes a file a save left; `notes` says so when it could not be removed.
void remove_left(const std::string& file, std::string& notes)
{
  if (::unlink(file.c_str()) != 0 && errno != ENOENT)
    notes += "; " + file + " could not be removed: " + std::strerror(errno);
}

// Gives a file a save left the visible name `visible` (with "-<n>" after it when that is
// taken), so that nothing removes it unasked. The name it has now.
std::string set_aside(const std::string& file, const std::string& visible, std::string& notes)
{
  int code = EEXIST;
  std::string name = visible;
  for (int n = 1; code == EEXIST && n < 100; ++n) {
    code = detail::rename_without_replacing(file, name);
    if (code == 0) {
      if (durability_traced()) trace_durability(Durability_step::rename, file, name);
      return name;
    }
    name = visible + "-" + std::to_string(n);
  }
  notes += "; " + file + " could not be renamed to " + visible + ": " + std::strerror(code);
  return file;
}

// Completes the file `target` (the file `document` stands for) from `from`, of which it
// holds a start: the rest is written after it and the file flushed to disk. A kill part way
// leaves a longer start, which the next open completes alike. The system's reason when it
// failed, else 0.
int complete_from(const std::string& target, const struct stat& document, const std::string& from)
{
  Descriptor source(open_to_read(from));
  if (source.get() < 0) return errno;
  Descriptor file(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat now;
  if (file.get() < 0) return errno;
  if (::fstat(file.get(), &now) != 0) return errno;
  if (now.st_dev != document.st_dev || now.st_ino != document.st_ino) return ESTALE;
  if (const int code = detail::copy_contents(source.get(), file.get(), now.st_size)) return code;
  return flush_file(file.get()) ? 0 : errno;
}

}  // namespace

Save_recovery detail::settle_unfinished_saves(const std::string& shown, const std::string& target)
{
  Save_recovery recovery;
  const auto [at, name] = split_path(target);
  std::vector<Leftovers> saves;
  find_leftovers(at, name, std::string(), saves);
  const std::string mark = mark_of(target);
  find_marked_leftovers(mark, saves);
  if (saves.empty()) return recovery;
  recovery.found = true;

  Descriptor document(open_to_read(target));
  struct stat document_stat;
  if (document.get() < 0 || ::fstat(document.get(), &document_stat) != 0) {
    recovery.whole = false;
    recovery.message = shown + " may be cut short: a save of it did not finish, and it cannot be read: " +
                       std::strerror(errno);
    return recovery;
  }
  const std::string acl = detail::access_acl(document.get());

  struct Judged {
    const Leftovers* save;
    bool trusted;  // its user could have written the file
    Holds holds;
    std::string why;  // why what the file holds beside it is unknown
  };
  std::vector<Judged> judged;
  for (const Leftovers& save : saves) {
    Judged j{&save, could_have_written(save.backup_stat.st_uid, save.backup_stat.st_gid, document_stat, acl),
             Holds::something_else, {}};
    j.holds = holds(document.get(), save, j.why);
    judged.push_back(std::move(j));
  }
  // The file holds whole contents when it holds what a save wrote; else each save that left
  // nothing or a start of its new contents there, or whose files cannot be read, may have cut
  // it short.
  const Judged* wrote_it = nullptr;
  for (const Judged& j : judged)
    if (j.holds == Holds::new_contents && (!wrote_it || (j.trusted && !wrote_it->trusted))) wrote_it = &j;
  std::vector<const Judged*> may_have_cut;
  if (!wrote_it)
    for (const Judged& j : judged)
      if (j.holds == Holds::part_of_new || j.holds == Holds::part_of_old || j.holds == Holds::unknown)
        may_have_cut.push_back(&j);

  // Exactly one save may have cut it, and may be completed here, or nothing is done.
  const Judged* cut = may_have_cut.size() == 1 ? may_have_cut.front() : nullptr;
  std::string cannot_act;
  if (may_have_cut.size() > 1) {
    cannot_act = std::to_string(may_have_cut.size()) +
                 " saves of it did not finish, and which of them cut it short is not known";
  } else if (cut && cut->holds == Holds::unknown) {
    cannot_act = "a save of it did not finish, and what it left cannot be read (" + cut->why + ")";
  } else if (cut && name.size() > detail::kept_name_length) {
    cannot_act = "a save of it, or of another file whose name begins as its does, did not finish, and its name "
                 "is too long to tell which, so it was not completed";
  } else if (cut && !cut->trusted) {
    cannot_act = "a save of it by user " + std::to_string(cut->save->backup_stat.st_uid) +
                 " did not finish, and that user may not write it, so it was not completed";
  } else if (cut && ((document_stat.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
    cannot_act = "a save of it did not finish, and you may not write it to complete it";
  } else if (cut) {
    const bool putting_back = cut->holds == Holds::part_of_old;
    if (const int code = complete_from(target, document_stat,
                                       putting_back ? cut->save->backup() : cut->save->temporary()))
      cannot_act = "a save of it did not finish, and it could not be completed from " +
                   std::string(putting_back ? "what it held before" : "the new contents that save was writing") +
                   ": " + detail::write_reason(code, "the file");
  }
  if (!cannot_act.empty()) {
    recovery.message = shown + " may be cut short: " + cannot_act;
    for (const Judged* j : may_have_cut) {
      recovery.message += "; " + where_left(*j->save);
      // Only a save that could have written the file makes it doubtful; another user's
      // files named as a save's are told of, and the file is used as it is.
      if (j->trusted) recovery.whole = false;
    }
    return recovery;
  }

  // The save that decided goes: its new contents are in the file, and what the file held
  // before it is kept when the file was completed here (its user never heard that it was
  // saved). Every other save that its user could have made is set aside under visible
  // names; another user's files named as a save's are left as they are.
  std::vector<std::string> told;
  std::string notes;  // files that could not be removed or renamed
  std::vector<std::string> changed;  // the folders whose names changed
  for (const Judged& j : judged) {
    const Leftovers& save = *j.save;
    if (&j == cut && j.holds == Holds::part_of_old) {
      const std::string unfinished = set_aside(save.temporary(), save.unfinished(), notes);
      remove_left(save.backup(), notes);
      told.push_back(shown + ": a save of it failed and ended while it put back what it held before; that was "
                             "put back, and the new contents that save was writing are kept in " +
                     unfinished);
    } else if (&j == cut) {
      const std::string earlier = set_aside(save.backup(), save.earlier(), notes);
      remove_left(save.temporary(), notes);
      told.push_back(shown + ": a save of it did not finish and had cut it short; it was completed from the new "
                             "contents that save had written beside it, as if it had finished, and what it held "
                             "before that save is kept in " +
                     earlier);
    } else if (&j == wrote_it && j.trusted) {
      remove_left(save.backup(), notes);
      remove_left(save.temporary(), notes);
    } else if (j.trusted) {
      // The new contents take their name first: a temporary file without its backup is
      // removed by the next save, so a process killed in between leaves the backup standing.
      const std::string unfinished = set_aside(save.temporary(), save.unfinished(), notes);
      if (j.holds == Holds::old_contents) {
        remove_left(save.backup(), notes);
        told.push_back(shown + ": a save of it did not finish before it changed it, so it is as it was; the new "
                               "contents that save was writing are kept in " +
                       unfinished);
      } else {
        const std::string earlier = set_aside(save.backup(), save.earlier(), notes);
        told.push_back(shown + ": a save of it did not finish, and it was changed since, so nothing was put into "
                               "it; what it held before that save is kept in " +
                       earlier + ", and the new contents that save was writing in " + unfinished);
      }
    } else {
      continue;
    }
    const std::string folder = save.at.empty() ? std::string(".") : save.at;
    if (std::find(changed.begin(), changed.end(), folder) == changed.end()) changed.push_back(folder);
  }
  // Each folder whose names changed is flushed once, so that the settling lasts.
  for (const std::string& folder : changed)
    if (const int code = detail::flush_folder_at(folder))
      notes += "; " + folder + " could not be flushed to disk: " + std::strerror(code);
  if (!changed.empty() && !mark.empty()) (void)::lremovexattr(target.c_str(), detail::unfinished_save_mark);
  for (const std::string& text : told) recovery.message += (recovery.message.empty() ? "" : "\n") + text;
  if (!notes.empty())
    recovery.message += (recovery.message.empty() ? shown + ": a save of it that had finished left files" : "") + notes;
  return recovery;
}

Save_recovery recover_unfinished_save(const std::string& path)
{
  const std::string target = detail::replacement_target(path);
  const auto [at, name] = split_path(target);
  struct stat st;
  if (name.empty() || ::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // Most opens find nothing: a look at the names and at the mark, without the lock.
  std::vector<Leftovers> saves;
  find_leftovers(at, name, std::string(), saves);
  find_marked_leftovers(mark_of(target), saves);
  if (saves.empty()) return {};
  File_lock lock;
  if (!lock.acquire(target, save_lock_wait)) {
    Save_recovery recovery;
    recovery.found = true;
    recovery.whole = false;
    recovery.message = path + " may be cut short: a save of it has not finished, and what it left was not looked "
                              "at, since the file could not be locked: " +
                       lock.error();
    return recovery;
  }
  return detail::settle_unfinished_saves(path, target);
}

}  // namespace platform
