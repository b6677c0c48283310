#include "platform/os/unfinished_save.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

using detail::split_path;

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : fd(descriptor) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd; }
  void reset(int descriptor = -1)
  {
    if (fd >= 0) ::close(fd);
    fd = descriptor;
  }

 private:
  int fd;
};

int open_to_read(const std::string& path)
{
  return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool same_file(const struct stat& a, const struct stat& b)
{
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What one save in place of a file left beside one of its names: its backup, its new
// contents, or both, named after that name (`name` in the folder `at`, with its slash) and the
// file's inode number.
struct Leftovers {
  std::string at;
  std::string name;
  unsigned long long id = 0;
  bool has_backup = false;
  bool has_new = false;
  struct stat backup_stat {};
  struct stat new_stat {};
  // Each is a regular file of one name on the file's own disk (a save makes both as new
  // files there and never links them), and both have one owner: anything else standing at
  // those names is not a save's.
  bool well_formed = false;
  uid_t owner = 0;

  std::string backup() const { return at + detail::backup_name(name, id); }
  std::string new_contents() const { return at + detail::new_contents_name(name, id); }
  std::string unfinished() const { return at + detail::unfinished_name(name, id); }
  std::string earlier() const { return at + detail::earlier_name(name, id); }
};

// Looks up what a save of the file `document` through its name `name` in `at` left there, and
// adds it to `found` unless it is there already (found through the mark as well).
void look_up(const std::string& at, const std::string& name, const struct stat& document,
             std::vector<Leftovers>& found)
{
  Leftovers save;
  save.at = at;
  save.name = name;
  save.id = static_cast<unsigned long long>(document.st_ino);
  save.has_backup = ::lstat(save.backup().c_str(), &save.backup_stat) == 0;
  save.has_new = ::lstat(save.new_contents().c_str(), &save.new_stat) == 0;
  if (!save.has_backup && !save.has_new) return;
  for (const Leftovers& other : found)
    if ((save.has_backup && other.has_backup && same_file(save.backup_stat, other.backup_stat)) ||
        (save.has_new && other.has_new && same_file(save.new_stat, other.new_stat)))
      return;
  auto sound = [&document](const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_dev == document.st_dev;
  };
  save.well_formed = (!save.has_backup || sound(save.backup_stat)) && (!save.has_new || sound(save.new_stat)) &&
                     (!save.has_backup || !save.has_new || save.backup_stat.st_uid == save.new_stat.st_uid);
  save.owner = save.has_backup ? save.backup_stat.st_uid : save.new_stat.st_uid;
  found.push_back(std::move(save));
}

// The mark a save in place of a file with other names leaves on the file (the absolute path of
// its backup); empty when there is none.
std::string mark_of(const std::string& target)
{
  char value[PATH_MAX + 1];
  const ssize_t size = ::lgetxattr(target.c_str(), detail::unfinished_save_mark, value, sizeof value - 1);
  return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : std::string();
}

// The mark names a backup of this very file: its name ends in the file's inode number. A mark
// that names another file's backup came with a copy of that file.
bool mark_is_of(const std::string& mark, const struct stat& document)
{
  const std::string ending = ".backup" + std::to_string(static_cast<unsigned long long>(document.st_ino));
  const std::size_t slash = mark.rfind('/');
  return !mark.empty() && mark[0] == '/' && slash != std::string::npos &&
         mark.size() > slash + 1 + ending.size() && mark.compare(mark.size() - ending.size(), ending.size(), ending) == 0;
}

// What saves of the file `document`, which `target` names, left beside that name and beside
// the name its mark gives.
std::vector<Leftovers> find_leftovers(const std::string& target, const struct stat& document, const std::string& mark)
{
  std::vector<Leftovers> found;
  const auto [at, name] = split_path(target);
  look_up(at, name, document, found);
  if (mark_is_of(mark, document)) {
    const std::size_t slash = mark.rfind('/');
    const std::string base = mark.substr(slash + 1);
    const std::string other_name =
        base.substr(0, base.size() - (".backup" + std::to_string(static_cast<unsigned long long>(document.st_ino))).size());
    look_up(mark.substr(0, slash + 1), other_name, document, found);
  }
  return found;
}

// The groups of the user `uid` as the user database gives them; for a user it does not know,
// the group of the file the user left (`left_group`).
std::vector<gid_t> groups_of(uid_t uid, gid_t left_group)
{
  struct passwd entry;
  struct passwd* known = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &known) != 0 || !known) return {left_group};
  int count = 32;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(known->pw_name, known->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(known->pw_name, known->pw_gid, groups.data(), &count) < 0) count = 0;
  }
  groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  if (groups.empty()) groups.push_back(known->pw_gid);
  return groups;
}

// The user `uid`, a member of `groups`, could have written the file `document`, whose access
// ACL as the system stores it is `acl` (empty when it has none), as the system decides it:
// root and the owner may; with an ACL, a named-user entry for that user decides, else the
// entries of every group the user is in (the file's own group and named groups), else the
// entry for anyone, each named-user and group entry within the ACL's mask; without one, the
// file's group bits for its members, the bits for anyone for everyone else.
bool could_have_written(uid_t uid, const std::vector<gid_t>& groups, const struct stat& document,
                        const std::string& acl)
{
  if (uid == 0 || uid == document.st_uid) return true;
  auto member = [&groups](std::uint32_t group) {
    return std::find(groups.begin(), groups.end(), static_cast<gid_t>(group)) != groups.end();
  };
  if (acl.size() < 4) return member(document.st_gid) ? (document.st_mode & S_IWGRP) : (document.st_mode & S_IWOTH);
  // Version (4 bytes), then entries of a tag (2 bytes), permissions (2) and an id (4), in
  // little-endian order.
  auto number = [&acl](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(acl[at + static_cast<std::size_t>(i)]);
    return value;
  };
  constexpr std::uint32_t named_user = 0x02, owning_group = 0x04, named_group = 0x08, mask = 0x10, anyone = 0x20;
  constexpr std::uint32_t may_write = 0x02;
  bool by_mask = true, user_entry = false, user_writes = false, in_a_group = false, group_writes = false,
       anyone_writes = false;
  for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
    const std::uint32_t tag = number(at, 2), id = number(at + 4, 4);
    const bool writes = (number(at + 2, 2) & may_write) != 0;
    if (tag == named_user && id == uid) {
      user_entry = true;
      user_writes = writes;
    } else if ((tag == owning_group && member(document.st_gid)) || (tag == named_group && member(id))) {
      in_a_group = true;
      group_writes = group_writes || writes;
    } else if (tag == mask) {
      by_mask = writes;
    } else if (tag == anyone) {
      anyone_writes = writes;
    }
  }
  if (user_entry) return user_writes && by_mask;
  if (in_a_group) return group_writes && by_mask;
  return anyone_writes;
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
  new_contents,    // that save finished
  old_contents,    // it ended before it changed the file
  part_of_new,     // it cut the file short: nothing, or a start of the new contents
  part_of_old,     // it failed, and was putting back the old contents when it ended
  something_else,  // the file was changed since
  unknown,         // what the save left could not be read
};

// What the open file `document` holds beside `save`'s files; `why` says why it is unknown.
Holds holds(int document, const Leftovers& save, std::string& why)
{
  Match with_new = Match::other, with_old = Match::other;
  if (save.has_new && !compared(document, save.new_contents(), with_new, why)) return Holds::unknown;
  if (save.has_backup && !compared(document, save.backup(), with_old, why)) return Holds::unknown;
  if (with_new == Match::same) return Holds::new_contents;
  if (with_old == Match::same) return Holds::old_contents;
  if (with_new == Match::start) return Holds::part_of_new;
  if (with_old == Match::start) return Holds::part_of_old;
  return Holds::something_else;
}

// Where a save's files are, for the user.
std::string where_left(const Leftovers& save)
{
  std::string text;
  if (save.has_new) text = "the new contents that save was writing are in " + save.new_contents();
  if (save.has_backup)
    text += (text.empty() ? "" : ", and ") + std::string("what the file held before it is in ") + save.backup();
  return text;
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

// The name under which a settling that ended before it could say so set aside what a save
// left (`visible`, or the last of `visible`-1, -2 ... that stands), when it was set aside
// after `left` took its name: empty when there is none.
std::string set_aside_after(const std::string& visible, const struct stat& left)
{
  std::string last;
  struct stat st;
  for (int n = 0; n < 100; ++n) {
    const std::string name = n == 0 ? visible : visible + "-" + std::to_string(n);
    if (::lstat(name.c_str(), &st) != 0) break;
    last = name;
  }
  if (last.empty() || ::lstat(last.c_str(), &st) != 0) return {};
  const bool later = st.st_ctim.tv_sec > left.st_ctim.tv_sec ||
                     (st.st_ctim.tv_sec == left.st_ctim.tv_sec && st.st_ctim.tv_nsec >= left.st_ctim.tv_nsec);
  return later ? last : std::string();
}

// Flushes the folder of `file` to disk; `notes` says so when it could not be.
void flush_folder_of(const std::string& file, std::string& notes)
{
  const std::string at = split_path(file).at;
  const std::string folder = at.empty() ? std::string(".") : at;
  if (const int code = detail::flush_folder_at(folder))
    notes += "; " + folder + " could not be flushed to disk: " + std::strerror(code);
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
  if (!same_file(now, document)) return ESTALE;
  if (const int code = detail::copy_contents(source.get(), file.get(), now.st_size)) return code;
  return flush_file(file.get()) ? 0 : errno;
}

const char* const completed_text =
    ": a save of it did not finish and had cut it short; it was completed from the new contents that save had "
    "written beside it, as if it had finished";
const char* const put_back_text =
    ": a save of it failed and ended while it put back what it held before; that was put back";

}  // namespace

Save_recovery detail::settle_unfinished_saves(const std::string& shown, const std::string& target,
                                              bool clear_the_way)
{
  Save_recovery recovery;
  Descriptor document(open_to_read(target));
  struct stat document_stat;
  if (document.get() < 0 || ::fstat(document.get(), &document_stat) != 0) {
    const int code = errno;
    // Nothing can be found without the file's identity; a save that cannot read the file
    // writes it whole all the same.
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return recovery;
    const std::vector<Leftovers> saves = find_leftovers(target, st, mark_of(target));
    if (saves.empty()) return recovery;
    recovery.found = true;
    recovery.whole = false;
    recovery.message = shown + " may be cut short: a save of it did not finish, and it cannot be read: " +
                       std::strerror(code);
    return recovery;
  }
  const std::string mark = mark_of(target);
  std::vector<Leftovers> saves = find_leftovers(target, document_stat, mark);
  std::string copied;  // a mark that came with a copy of another file, whose backup still stands
  if (!mark.empty() && !mark_is_of(mark, document_stat)) {
    struct stat st;
    if (::lstat(mark.c_str(), &st) == 0) copied = mark;
  }
  if (saves.empty()) {
    if (!copied.empty())
      recovery.message = shown + " carries the mark of a save of another file that did not finish, whose backup is " +
                         copied + ": it may be a copy of that file made while the save had it cut short; it is "
                                  "read as it is, and that file's save is settled when that file is opened";
    return recovery;
  }
  recovery.found = true;
  const std::string acl = detail::access_acl(document.get());

  struct Judged {
    Leftovers* save;
    bool trusted;  // a save whose user could have written the file
    Holds holds;
    std::string why;  // why what the file holds beside it is unknown
    bool settled = false;
  };
  std::vector<Judged> judged;
  for (Leftovers& save : saves) {
    Judged j{&save, false, Holds::something_else, {}};
    if (save.well_formed) {
      const gid_t left_group = save.has_backup ? save.backup_stat.st_gid : save.new_stat.st_gid;
      j.trusted = could_have_written(save.owner, groups_of(save.owner, left_group), document_stat, acl);
      j.holds = holds(document.get(), save, j.why);
    }
    judged.push_back(std::move(j));
  }
  // Only a save whose user could have written the file counts. The file holds whole contents
  // when it holds what such a save wrote; else each such save that left nothing or a start of
  // what it was putting there, or whose files cannot be read, may have cut it short.
  Judged* wrote_it = nullptr;
  for (Judged& j : judged)
    if (j.trusted && j.holds == Holds::new_contents && !wrote_it) wrote_it = &j;
  std::vector<Judged*> may_have_cut;
  if (!wrote_it)
    for (Judged& j : judged)
      if (j.trusted && (j.holds == Holds::part_of_new || j.holds == Holds::part_of_old || j.holds == Holds::unknown))
        may_have_cut.push_back(&j);

  // Exactly one save may have cut it, and may be completed here, or nothing is done.
  Judged* cut = may_have_cut.size() == 1 ? may_have_cut.front() : nullptr;
  std::string cannot_act;
  if (may_have_cut.size() > 1) {
    cannot_act = std::to_string(may_have_cut.size()) +
                 " saves of it did not finish, and which of them cut it short is not known";
  } else if (cut && cut->holds == Holds::unknown) {
    cannot_act = "a save of it did not finish, and what it left cannot be read (" + cut->why + ")";
  } else if (cut && ((document_stat.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
    cannot_act = "a save of it did not finish, and you may not write it to complete it";
  }

  std::vector<std::string> told;
  if (!copied.empty())
    told.push_back(shown + " carries the mark of a save of another file that did not finish, whose backup is " +
                   copied + ": it may be a copy of that file made while the save had it cut short");
  std::string notes;  // files that could not be removed or renamed
  if (cut && cannot_act.empty()) {
    // What the repair keeps takes its visible name before the file is written, so that a
    // repair that ends part way leaves it in view: the next open completes the file alike.
    Leftovers& save = *cut->save;
    const bool putting_back = cut->holds == Holds::part_of_old;
    std::string kept;
    if (putting_back && save.has_new) {
      kept = set_aside(save.new_contents(), save.unfinished(), notes);
      save.has_new = kept == save.new_contents();
    } else if (!putting_back && save.has_backup) {
      kept = set_aside(save.backup(), save.earlier(), notes);
      save.has_backup = kept == save.backup();
    }
    if (putting_back ? save.has_new : save.has_backup) {
      cannot_act = "a save of it did not finish, and what it held before could not be set aside before it was "
                   "completed";
    } else {
      if (!kept.empty()) {
        flush_folder_of(kept, notes);
        detail::step("set aside");
      } else {
        // A repair that ended part way set it aside already.
        kept = set_aside_after(putting_back ? save.unfinished() : save.earlier(),
                               putting_back ? save.backup_stat : save.new_stat);
      }
      const std::string& from = putting_back ? save.backup() : save.new_contents();
      const std::string kept_text =
          kept.empty() ? std::string()
                       : (putting_back ? ", and the new contents that save was writing are kept in "
                                       : ", and what it held before that save is kept in ") +
                             kept;
      if (const int code = complete_from(target, document_stat, from)) {
        cannot_act = "a save of it did not finish, and it could not be completed from " +
                     std::string(putting_back ? "what it held before" : "the new contents that save was writing") +
                     ": " + detail::write_reason(code, "the file") + kept_text;
      } else {
        detail::step("completed");
        remove_left(from, notes);
        told.push_back(shown + (putting_back ? put_back_text : completed_text) + kept_text);
        cut->settled = true;
      }
    }
  }
  if (!cannot_act.empty()) {
    recovery.message = shown + " may be cut short: " + cannot_act;
    for (const Judged* j : may_have_cut) {
      if (j->save->has_backup || j->save->has_new) recovery.message += "; " + where_left(*j->save);
      recovery.whole = false;
    }
  }

  // Every other save its user could have made is settled by what the file holds: one that
  // finished goes (its backup first: new contents alone beside a whole file mean that it
  // finished); one that ended before the cut or whose file was changed since is set aside
  // under visible names.
  for (Judged& j : judged) {
    Leftovers& save = *j.save;
    if (j.settled || !j.trusted || !cannot_act.empty()) continue;
    if (j.holds == Holds::new_contents && &j == wrote_it) {
      if (!save.has_backup) {
        // New contents alone, and the file holds them: a save that finished, or a repair that
        // set aside the backup and ended before it said so.
        if (const std::string kept = set_aside_after(save.earlier(), save.new_stat); !kept.empty())
          told.push_back(shown + completed_text + ", and what it held before that save is kept in " + kept);
      }
      remove_left(save.backup(), notes);
      remove_left(save.new_contents(), notes);
      j.settled = true;
    } else if (j.holds == Holds::old_contents && !save.has_new) {
      // A backup alone, and the file holds it: a save that ended before its new contents took
      // their name, or a repair that put them back and ended before it said so.
      if (const std::string kept = set_aside_after(save.unfinished(), save.backup_stat); !kept.empty())
        told.push_back(shown + put_back_text + ", and the new contents that save was writing are kept in " + kept);
      remove_left(save.backup(), notes);
      j.settled = true;
    } else if (j.holds == Holds::old_contents) {
      const std::string unfinished = set_aside(save.new_contents(), save.unfinished(), notes);
      remove_left(save.backup(), notes);
      told.push_back(shown + ": a save of it did not finish before it changed it, so it is as it was; the new "
                             "contents that save was writing are kept in " +
                     unfinished);
      j.settled = true;
    } else if (j.holds != Holds::unknown && (wrote_it || cut || j.holds == Holds::something_else)) {
      std::string text = shown + ": a save of it did not finish, and it was changed since, so nothing was put into it";
      // The new contents take their name first: new contents alone beside a whole file are
      // taken for a save that finished.
      if (save.has_new) {
        const std::string unfinished = set_aside(save.new_contents(), save.unfinished(), notes);
        text += "; the new contents that save was writing are kept in " + unfinished;
      }
      if (save.has_backup) {
        const std::string earlier = set_aside(save.backup(), save.earlier(), notes);
        text += "; what it held before that save is kept in " + earlier;
      }
      told.push_back(text);
      j.settled = true;
    }
  }

  // Another user's files named as a save's are told of when the file may be one of theirs cut
  // short; the file is used as it is.
  if (!wrote_it && !cut && may_have_cut.empty())
    for (const Judged& j : judged)
      if (!j.trusted && j.save->well_formed && (j.holds == Holds::part_of_new || j.holds == Holds::part_of_old))
        told.push_back(shown + " may be cut short: a save of it by user " + std::to_string(j.save->owner) +
                       " did not finish, and that user may not write it, so it was not completed; " +
                       where_left(*j.save));

  // A save about to write the file sets aside whatever is left, so that nothing can later
  // be taken for its own leftovers or completed over what it writes.
  if (clear_the_way)
    for (Judged& j : judged) {
      Leftovers& save = *j.save;
      if (j.settled || (!save.has_backup && !save.has_new)) continue;
      std::string text = shown + ": what a save of it that did not finish left is set aside, as this save writes it";
      if (save.has_new && ::lstat(save.new_contents().c_str(), &save.new_stat) == 0)
        text += "; the new contents that save was writing are kept in " +
                set_aside(save.new_contents(), save.unfinished(), notes);
      if (save.has_backup && ::lstat(save.backup().c_str(), &save.backup_stat) == 0)
        text += "; what it held before that save is kept in " + set_aside(save.backup(), save.earlier(), notes);
      told.push_back(text);
      j.settled = true;
    }

  std::vector<std::string> changed;  // the folders whose names changed
  for (const Judged& j : judged) {
    if (!j.settled) continue;
    const std::string folder = j.save->at.empty() ? std::string(".") : j.save->at;
    if (std::find(changed.begin(), changed.end(), folder) == changed.end()) changed.push_back(folder);
  }
  // Each folder whose names changed is flushed once, so that the settling lasts.
  for (const std::string& folder : changed)
    if (const int code = detail::flush_folder_at(folder))
      notes += "; " + folder + " could not be flushed to disk: " + std::strerror(code);
  const bool all_settled =
      std::all_of(judged.begin(), judged.end(), [](const Judged& j) { return j.settled || !j.trusted; });
  if (all_settled && mark_is_of(mark, document_stat)) (void)::lremovexattr(target.c_str(), detail::unfinished_save_mark);
  for (const std::string& text : told) recovery.message += (recovery.message.empty() ? "" : "\n") + text;
  if (!notes.empty())
    recovery.message += (recovery.message.empty() ? shown + ": a save of it that had finished left files" : "") + notes;
  return recovery;
}

Save_recovery recover_unfinished_save(const std::string& path)
{
  const std::string target = detail::replacement_target(path);
  if (split_path(target).name.empty()) return {};
  // A save that replaces the file by a new one while this waits for its lock leaves another
  // file at the name: what stands there then is looked at afresh.
  for (int look = 0; look < 5; ++look) {
    Descriptor file(open_to_read(target));
    struct stat st;
    if (file.get() < 0) {
      if (errno != EACCES) return {};
      // A file this user may not read is looked at by its name.
      if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
      if (find_leftovers(target, st, mark_of(target)).empty()) return {};
      return detail::settle_unfinished_saves(path, target, false);
    }
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Most opens find nothing: two names looked up and the mark read, without the lock.
    const std::string mark = mark_of(target);
    if (find_leftovers(target, st, mark).empty() && (mark.empty() || mark_is_of(mark, st)))
      return {};
    std::string why;
    if (!lock_exclusively(file.get(), save_lock_wait, why)) {
      Save_recovery recovery;
      recovery.found = true;
      recovery.whole = false;
      recovery.message = path + " may be cut short: a save of it has not finished, and what it left was not looked "
                                "at, since the file could not be locked: " +
                         why;
      return recovery;
    }
    struct stat now;
    if (::stat(target.c_str(), &now) != 0) return {};
    if (same_file(now, st)) return detail::settle_unfinished_saves(path, target, false);
  }
  Save_recovery recovery;
  recovery.found = true;
  recovery.message = path + ": other programs kept replacing it while a save of it that did not finish was looked for";
  return recovery;
}

}  // namespace platform
