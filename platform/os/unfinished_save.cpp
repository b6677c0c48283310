#include "platform/os/unfinished_save.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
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

// When a file was made, where the file system records it (statx's birth time).
struct Birth {
  bool known = false;
  long long seconds = 0;
  unsigned nanoseconds = 0;
};

Birth birth_at(int at, const char* path, int flags)
{
  struct statx st;
  Birth birth;
  if (::statx(at, path, flags | AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) == 0 && (st.stx_mask & STATX_BTIME)) {
    birth.known = true;
    birth.seconds = st.stx_btime.tv_sec;
    birth.nanoseconds = st.stx_btime.tv_nsec;
  }
  return birth;
}

Birth birth_of(const std::string& path)
{
  return birth_at(AT_FDCWD, path.c_str(), 0);
}

Birth birth_of(int fd)
{
  return birth_at(fd, "", AT_EMPTY_PATH);
}

// Below zero when `a` was made before `b`, zero in the same tick of the clock, above it after.
int compare(const Birth& a, const Birth& b)
{
  if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
  if (a.nanoseconds != b.nanoseconds) return a.nanoseconds < b.nanoseconds ? -1 : 1;
  return 0;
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
  // Why what stands at those names is not as a save leaves it; empty when it is. A save makes
  // both as regular files on the file's own disk, as one user, its new contents first (at its
  // start) and its backup then; a second name (a snapshot made by hard links) changes nothing
  // of that.
  std::string misshapen;
  // What could not be looked at where a save leaves its files, and why (the system's reason
  // for a look that failed otherwise than finding nothing there); empty when both were looked
  // at. Such a name may hold what a save that cut the file short left, so it is never taken
  // for nothing.
  std::string unseen;
  bool backup_unseen = false;
  bool new_unseen = false;
  uid_t owner = 0;
  // When each was made, where the file system records it.
  Birth backup_birth;
  Birth new_birth;

  bool well_formed() const { return misshapen.empty() && unseen.empty(); }
  // Why what stands at its names is not as a save leaves it, or cannot be looked at.
  const std::string& not_as_left() const { return unseen.empty() ? misshapen : unseen; }
  std::string backup() const { return at + detail::backup_name(name, id); }
  std::string new_contents() const { return at + detail::new_contents_name(name, id); }
  std::string unfinished() const { return at + detail::unfinished_name(name, id); }
  std::string earlier() const { return at + detail::earlier_name(name, id); }
};

// Why the files of `save` are not as a save of the file `document` leaves them; empty when they are.
// The message names both places after it.
std::string misshapen(const Leftovers& save, const struct stat& document)
{
  const std::pair<bool, const struct stat*> files[] = {{save.has_new, &save.new_stat},
                                                       {save.has_backup, &save.backup_stat}};
  for (const auto& [present, st] : files) {
    if (!present) continue;
    const std::string which =
        st == &save.new_stat ? "what stands where its new contents go" : "what stands where its backup goes";
    if (!S_ISREG(st->st_mode)) return which + " is " + detail::kind_of_entry(*st);
    if (st->st_dev != document.st_dev) return which + " is on another disk than the file";
  }
  if (save.has_backup && save.has_new) {
    if (save.backup_stat.st_uid != save.new_stat.st_uid) return "the two belong to different users";
    if (save.backup_birth.known && save.new_birth.known && compare(save.new_birth, save.backup_birth) > 0)
      return "the new contents were made after the backup, where a save makes them first";
  }
  return {};
}

// Looks at what stands at `path`, a link not followed: whether something does. `error` gets the
// system's reason when the look failed otherwise than by finding nothing there (nothing stands
// at a name in a folder that is gone or is no folder), else 0.
bool looked_at(const std::string& path, struct stat& st, int& error)
{
  error = 0;
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno != ENOENT && errno != ENOTDIR) error = errno;
  return false;
}

// Looks up what a save of the file `document` through its name `name` in `at` left there, and
// adds it to `found` unless it is there already (found through the mark as well). What cannot
// be looked at there is added too, with the reason.
void look_up(const std::string& at, const std::string& name, const struct stat& document,
             std::vector<Leftovers>& found)
{
  Leftovers save;
  save.at = at;
  save.name = name;
  save.id = static_cast<unsigned long long>(document.st_ino);
  int backup_error = 0, new_error = 0;
  save.has_backup = looked_at(save.backup(), save.backup_stat, backup_error);
  save.has_new = looked_at(save.new_contents(), save.new_stat, new_error);
  save.backup_unseen = backup_error != 0;
  save.new_unseen = new_error != 0;
  if (!save.has_backup && !save.has_new && !save.backup_unseen && !save.new_unseen) return;
  if (backup_error && backup_error == new_error) {
    save.unseen = save.backup() + " and " + save.new_contents() + " cannot be looked at (" +
                  std::strerror(backup_error) + ")";
  } else {
    for (const auto& [code, path] :
         {std::pair{backup_error, save.backup()}, std::pair{new_error, save.new_contents()}})
      if (code)
        save.unseen += (save.unseen.empty() ? "" : ", and ") + path + " cannot be looked at (" +
                       std::strerror(code) + ")";
  }
  // A repair that ended part way may have given them their visible names already.
  if (!save.unseen.empty())
    save.unseen = "where a save of it that did not finish leaves its files, " + save.unseen +
                  "; a repair sets them aside as " + save.earlier() + " and " + save.unfinished();
  if (save.has_backup) save.backup_birth = birth_of(save.backup());
  if (save.has_new) save.new_birth = birth_of(save.new_contents());
  for (const Leftovers& other : found)
    if ((other.at == save.at && other.name == save.name) ||
        (save.has_backup && other.has_backup && same_file(save.backup_stat, other.backup_stat)) ||
        (save.has_new && other.has_new && same_file(save.new_stat, other.new_stat)))
      return;
  save.misshapen = misshapen(save, document);
  save.owner = save.has_backup ? save.backup_stat.st_uid : save.new_stat.st_uid;
  found.push_back(std::move(save));
}

// The mark a save in place of a file with other names leaves on the file (the absolute path of
// its backup); empty when there is none. `error` gets the system's reason when it could not be
// read (a file this user may not read, or one that has gone, counts as having none), else 0.
std::string mark_of(const std::string& target, int& error)
{
  char value[PATH_MAX + 1];
  const ssize_t size = ::lgetxattr(target.c_str(), detail::unfinished_save_mark, value, sizeof value - 1);
  error = size < 0 && errno != ENODATA && errno != ENOTSUP && errno != EACCES && errno != ENOENT ? errno : 0;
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

// The mark names the backup of `save`: its name, in the same folder.
bool mark_names(const std::string& mark, const Leftovers& save)
{
  const std::size_t slash = mark.rfind('/');
  if (slash == std::string::npos ||
      mark.compare(slash + 1, std::string::npos, detail::backup_name(save.name, save.id)) != 0)
    return false;
  struct stat marked, at;
  const std::string folder = slash == 0 ? std::string("/") : mark.substr(0, slash);
  return ::stat(folder.c_str(), &marked) == 0 && ::stat(save.at.empty() ? "." : save.at.c_str(), &at) == 0 &&
         same_file(marked, at);
}

// What saves of the file `document`, which `target` names, left beside that name and beside
// the name its mark gives; a mark that could not be read (`mark_error`, the system's reason)
// may lead to such files too, and counts as what cannot be looked at.
std::vector<Leftovers> find_leftovers(const std::string& target, const struct stat& document,
                                      const std::string& mark, int mark_error)
{
  std::vector<Leftovers> found;
  const auto [at, name] = split_path(target);
  look_up(at, name, document, found);
  if (mark_error) {
    Leftovers unread;
    unread.unseen =
        "its mark, which leads to where a save of it through another of its names leaves its files, "
        "cannot be read (" +
        std::string(std::strerror(mark_error)) + ")";
    found.push_back(std::move(unread));
  }
  if (mark_is_of(mark, document)) {
    const std::size_t slash = mark.rfind('/');
    const std::string base = mark.substr(slash + 1);
    const std::string other_name =
        base.substr(0, base.size() - (".backup" + std::to_string(static_cast<unsigned long long>(document.st_ino))).size());
    look_up(mark.substr(0, slash + 1), other_name, document, found);
  }
  return found;
}

// The groups of the user `uid` as the user database gives them; none when it does not know
// the user.
std::optional<std::vector<gid_t>> groups_of(uid_t uid)
{
  struct passwd entry;
  struct passwd* known = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &known) != 0 || !known) return std::nullopt;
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

// Whether a user could have written a file.
enum class Writer { could, could_not, not_known };

// Whether the user `uid`, a member of `groups` (none: the user database does not know the user),
// could have written the file `document`, whose access ACL as the system stores it is `acl`
// (empty when it has none), as the system decides it: root and the owner may; with an ACL, a
// named-user entry for that user decides, else the entries of every group the user is in (the
// file's own group and named groups), else the entry for anyone, each named-user and group
// entry within the ACL's mask; without one, the file's group bits for its members, the bits for
// anyone for everyone else. Where the answer turns on groups that are not known, it is not
// known: they are never guessed.
Writer could_have_written(uid_t uid, const std::optional<std::vector<gid_t>>& groups,
                          const struct stat& document, const std::string& acl)
{
  auto answer = [](bool yes) { return yes ? Writer::could : Writer::could_not; };
  if (uid == 0 || uid == document.st_uid) return Writer::could;
  auto member = [&groups](std::uint32_t group) {
    return std::find(groups->begin(), groups->end(), static_cast<gid_t>(group)) != groups->end();
  };
  if (acl.size() < 4) {
    const bool group_writes = document.st_mode & S_IWGRP, anyone_writes = document.st_mode & S_IWOTH;
    if (!groups) return group_writes == anyone_writes ? answer(anyone_writes) : Writer::not_known;
    return answer(member(document.st_gid) ? group_writes : anyone_writes);
  }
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
  struct Group_entry {
    std::uint32_t group;
    bool writes;
  };
  std::vector<Group_entry> group_entries;
  bool by_mask = true, user_entry = false, user_writes = false, anyone_writes = false;
  for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
    const std::uint32_t tag = number(at, 2), id = number(at + 4, 4);
    const bool writes = (number(at + 2, 2) & may_write) != 0;
    if (tag == named_user && id == uid) {
      user_entry = true;
      user_writes = writes;
    } else if (tag == owning_group || tag == named_group) {
      group_entries.push_back(
          {tag == owning_group ? static_cast<std::uint32_t>(document.st_gid) : id, writes});
    } else if (tag == mask) {
      by_mask = writes;
    } else if (tag == anyone) {
      anyone_writes = writes;
    }
  }
  if (user_entry) return answer(user_writes && by_mask);
  if (groups) {
    bool in_a_group = false, group_writes = false;
    for (const Group_entry& entry : group_entries)
      if (member(entry.group)) {
        in_a_group = true;
        group_writes = group_writes || entry.writes;
      }
    return answer(in_a_group ? group_writes && by_mask : anyone_writes);
  }
  // In no group of the entries, the entry for anyone decides; in any of them, that entry.
  const bool every_group_writes = std::all_of(group_entries.begin(), group_entries.end(),
                                              [&](const Group_entry& e) { return e.writes && by_mask; });
  const bool no_group_writes = std::none_of(group_entries.begin(), group_entries.end(),
                                            [&](const Group_entry& e) { return e.writes && by_mask; });
  if (anyone_writes && every_group_writes) return Writer::could;
  if (!anyone_writes && no_group_writes) return Writer::could_not;
  return Writer::not_known;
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

// What one save left, as a save of the file sets it aside.
detail::Left_as_it_is left_as_it_is(const Leftovers& save)
{
  return {save.has_new || save.new_unseen ? save.new_contents() : std::string(),
          save.has_backup || save.backup_unseen ? save.backup() : std::string(), save.unfinished(),
          save.earlier()};
}

// Where a save's files are, for the user; for what stands at those names and is not as a save
// leaves it, where it stands.
std::string where_left(const Leftovers& save)
{
  std::string text;
  if (!save.well_formed()) {
    if (save.has_new) text = save.new_contents() + " stands where such a save leaves its new contents";
    if (save.has_backup)
      text += (text.empty() ? "" : ", and ") + save.backup() +
              " stands where such a save leaves what the file held before it";
    return text;
  }
  if (save.has_new) text = "the new contents that save was writing are in " + save.new_contents();
  if (save.has_backup)
    text += (text.empty() ? "" : ", and ") + std::string("what the file held before it is in ") + save.backup();
  return text;
}

// Removes a file a save left, which was judged as `judged`; `notes` says so when it could not be
// removed, or when another file stands there now, which is left as it is. Whether it is gone.
bool remove_left(const std::string& file, const struct stat& judged, std::string& notes)
{
  const int code = detail::remove_own(file, static_cast<unsigned long long>(judged.st_dev),
                                      static_cast<unsigned long long>(judged.st_ino));
  if (code == 0) return true;
  notes += "; " + file +
           (code == ESTALE ? std::string(" was replaced meanwhile by another file, which was left as it is")
                           : " could not be removed: " + std::string(std::strerror(code)));
  return false;
}

// The name under which a settling that ended before it could say so set aside what a save
// left (`visible`, or the last of `visible`-1, -2 ... that stands), when it was set aside
// after `left` took its name: empty when there is none, or when a name could not be looked
// at; `unseen` then names it and says why, as it may be there.
std::string set_aside_after(const std::string& visible, const struct stat& left, std::string& unseen)
{
  std::string last;
  struct stat st;
  int error = 0;
  for (int n = 0; n < 100; ++n) {
    const std::string name = n == 0 ? visible : visible + "-" + std::to_string(n);
    if (!looked_at(name, st, error)) {
      if (error) unseen = name + ", which cannot be looked at (" + std::strerror(error) + ")";
      break;
    }
    last = name;
  }
  if (error || last.empty()) return {};
  if (!looked_at(last, st, error)) {
    if (error) unseen = last + ", which cannot be looked at (" + std::strerror(error) + ")";
    return {};
  }
  const bool later = st.st_ctim.tv_sec > left.st_ctim.tv_sec ||
                     (st.st_ctim.tv_sec == left.st_ctim.tv_sec && st.st_ctim.tv_nsec >= left.st_ctim.tv_nsec);
  return later ? last : std::string();
}

// Where a message says a repair set something aside: " <is> kept in <kept>", or where it may be
// when that could not be looked at; empty when nothing is.
std::string kept_in(const char* is, const std::string& kept, const std::string& unseen)
{
  if (!kept.empty()) return std::string(" ") + is + " kept in " + kept;
  return unseen.empty() ? std::string() : " may be kept in " + unseen;
}

// Flushes the folder of `file` to disk; `notes` says so when it could not be.
void flush_folder_of(const std::string& file, std::string& notes)
{
  const std::string at = split_path(file).at;
  const std::string folder = at.empty() ? std::string(".") : at;
  if (const int code = detail::flush_folder_at(folder))
    notes += "; " + folder + " could not be flushed to disk: " + std::strerror(code);
}

// The open file is still the one `was` describes: the same file, unchanged since.
bool unchanged(int fd, const struct stat& was)
{
  struct stat now;
  return ::fstat(fd, &now) == 0 && same_file(now, was) && now.st_size == was.st_size &&
         now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec;
}

// Completes the file `target` from `from`, of which it holds a start: the rest is written
// after it and the file flushed to disk. Only the very file that was judged (`document`, born
// `born`: a file deleted since whose inode number a new one took is another) is written, and
// only while it and `from` (`judged`) are as they were when they were compared. A kill part
// way leaves a longer start, which the next open completes alike. The system's reason when it
// failed, else 0.
int complete_from(const std::string& target, const struct stat& document, const Birth& born, const std::string& from,
                  const struct stat& judged)
{
  Descriptor source(open_to_read(from));
  if (source.get() < 0) return errno;
  if (!unchanged(source.get(), judged)) return ESTALE;
  Descriptor file(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return errno;
  const Birth now_born = birth_of(file.get());
  if (!unchanged(file.get(), document) || now_born.known != born.known || (born.known && compare(now_born, born) != 0))
    return ESTALE;
  if (const int code = detail::copy_contents(source.get(), file.get(), document.st_size)) return code;
  return flush_file(file.get()) ? 0 : errno;
}

const char* const completed_text =
    ": a save of it did not finish and had cut it short; it was completed from the new contents that save had "
    "written beside it, as if it had finished";
const char* const put_back_text =
    ": a save of it failed and ended while it put back what it held before; that was put back";

// Which life of the file a save's leftovers were made for.
enum class Life {
  this_file,     // proved: the file carries that save's mark, or was born before them
  earlier_file,  // the file was born after them: they were left for a file deleted before it
  not_proved,    // neither: no mark, and no birth times that tell
};

// Which life of the file `document` (born `born`, carrying `mark`) what `save` left was made for.
// `against` says why they are no save's of this file at all, when some of them was made before
// the file and the rest is marked as this file's or was made after it: a save of the file makes
// its files after the file.
Life life_of(const Leftovers& save, const std::string& mark, const struct stat& document, const Birth& born,
             std::string& against)
{
  const bool marked = mark_is_of(mark, document) && mark_names(mark, save);
  const std::pair<std::string, Birth> made_by_save[] = {
      {save.has_new ? save.new_contents() : std::string(), save.new_birth},
      {save.has_backup ? save.backup() : std::string(), save.backup_birth}};
  int present = 0, before = 0, after = 0;
  std::string made_before;
  for (const auto& [path, made] : made_by_save) {
    if (path.empty()) continue;
    ++present;
    if (!born.known || !made.known) continue;
    const int order = compare(born, made);
    if (order > 0 && before++ == 0)
      made_before = path == save.backup() ? "the backup was" : "the new contents were";
    if (order < 0) ++after;
  }
  if (before > 0) {
    if (!marked && before == present) return Life::earlier_file;
    against = made_before + " made before the file itself, which no save of the file does";
    return Life::not_proved;
  }
  if (marked) return Life::this_file;
  return after == present ? Life::this_file : Life::not_proved;
}

// One save's leftovers, as judged beside the file.
struct Judged {
  Leftovers* save = nullptr;
  Writer writer = Writer::could_not;
  Life life = Life::not_proved;
  Holds holds = Holds::something_else;
  std::string why;  // why what the file holds beside it is unknown
  bool settled = false;

  // What it left may be acted on: a save of this very file by a user who could have written it.
  bool acts() const { return save->well_formed() && writer == Writer::could && life == Life::this_file; }
  // It may have cut the file short: the file holds nothing or a start of what it was putting
  // there, whoever made it, unless it was made for an earlier file; or what it left cannot be
  // read; or what stands at its names is not as a save leaves it, so that it may stand where a
  // save that cut the file short left its files: what is not known is never taken for whole.
  bool may_have_cut() const
  {
    if (!save->well_formed()) return true;
    if (life == Life::earlier_file) return false;
    return holds == Holds::part_of_new || holds == Holds::part_of_old || holds == Holds::unknown;
  }
};

// The settling of one file's unfinished saves under its lock, step by step: what was left is
// judged without changing anything, then the one save that cut the file short is repaired,
// the other saves of this file are settled by what it holds, and what is not this file's or may
// not be acted on is told of and left as it is, for a save of the file to set aside once its
// own contents stand at the name.
class Settling {
 public:
  Settling(const std::string& shown, const std::string& target, int document,
           const struct stat& document_stat)
      : shown(shown),
        target(target),
        document(document),
        document_stat(document_stat),
        mark(mark_of(target, mark_error))
  {
  }

  detail::Locked_settling run();

 private:
  const std::string& shown;
  const std::string& target;
  const int document;
  const struct stat& document_stat;
  int mark_error = 0;  // why the file's mark could not be read
  const std::string mark;
  Birth born;  // the file's
  std::vector<Leftovers> saves;
  std::vector<Judged> judged;
  Judged* wrote_it = nullptr;         // a save of this file that finished: the file holds its contents
  std::vector<Judged*> may_have_cut;  // each save that may have cut the file short
  Judged* cut = nullptr;              // the one that did, when it may be repaired here
  std::string cannot_act;             // why the file, which may be cut short, is left as it is
  std::vector<std::string> told;      // what was done
  std::vector<std::string> not_done;  // what was found and left as it is
  std::string notes;  // files that could not be removed or renamed

  std::string foreign_mark() const;
  void judge();
  void decide();
  std::string why_not_acted(const Judged& j) const;
  void repair();
  void settle_the_rest();
  void tell_what_is_not_acted_on();
  void flush_and_unmark();
};

// The mark of a save of another file, which a copy of that file brings: said whether or not
// that save's leftovers still stand. Empty when the file carries none.
std::string Settling::foreign_mark() const
{
  if (mark.empty() || mark_is_of(mark, document_stat)) return {};
  return shown + " carries the mark of a save of another file that did not finish, whose backup was " + mark +
         ": it may be a copy made while a save had that file cut short";
}

// Reads what each save left and what the file holds beside it; changes nothing.
void Settling::judge()
{
  const std::string acl = detail::access_acl(document);
  born = birth_of(document);
  for (Leftovers& save : saves) {
    Judged j;
    j.save = &save;
    if (save.well_formed()) {
      std::string against;
      j.life = life_of(save, mark, document_stat, born, against);
      if (!against.empty()) {
        save.misshapen = against;
      } else {
        j.writer = could_have_written(save.owner, groups_of(save.owner), document_stat, acl);
        j.holds = holds(document, save, j.why);
      }
    }
    judged.push_back(std::move(j));
  }
}

// The file holds whole contents when it holds what a save of it that finished wrote; else each
// save that may have cut it short counts, and exactly one that may be acted on can be repaired
// here, or nothing is done and the file is not whole.
void Settling::decide()
{
  for (Judged& j : judged)
    if (j.acts() && j.holds == Holds::new_contents && !wrote_it) wrote_it = &j;
  if (!wrote_it)
    for (Judged& j : judged)
      if (j.may_have_cut()) may_have_cut.push_back(&j);
  if (may_have_cut.size() > 1) {
    cannot_act = std::to_string(may_have_cut.size()) +
                 " saves of it did not finish, and which of them cut it short is not known";
    for (const Judged* j : may_have_cut)
      if (!j->save->well_formed()) cannot_act += " (" + j->save->not_as_left() + ")";
  } else if (may_have_cut.size() == 1) {
    cannot_act = why_not_acted(*may_have_cut.front());
    if (cannot_act.empty()) {
      if ((document_stat.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        cannot_act = "a save of it did not finish, and you may not write it to complete it";
      else
        cut = may_have_cut.front();
    }
  }
}

// Why what one save left is not acted on, said after "may be cut short: " or after the file's
// name; empty when it may be.
std::string Settling::why_not_acted(const Judged& j) const
{
  const Leftovers& save = *j.save;
  if (!save.unseen.empty()) return save.unseen + ", so nothing was done with it";
  if (!save.well_formed())
    return "what stands beside it where a save of it that did not finish leaves its files is not "
           "as such a save leaves them (" +
           save.misshapen + "), so nothing was done with it";
  if (j.life == Life::earlier_file)
    return "what a save that did not finish left beside it was left for an earlier file of this "
           "name, which this one replaced, so nothing was done with it";
  const bool cut_short = j.holds == Holds::part_of_new || j.holds == Holds::part_of_old;
  const std::string by_user =
      "a save of it by user " + detail::user_named(save.owner) + " did not finish, and ";
  const std::string not_done = cut_short ? "completed" : "acted on";
  if (j.writer == Writer::could_not) return by_user + "that user may not write it, so it was not " + not_done;
  if (j.writer == Writer::not_known)
    return by_user +
           "whether that user may write it is not known, as the user database does not know "
           "that user, so it was not " +
           not_done;
  if (j.life == Life::not_proved)
    return "a save of it did not finish, and what it left beside it cannot be proved to be this "
           "file's rather than an earlier file's of this name (the file carries no mark of that "
           "save, and the file system gives no birth times that tell them apart), so " +
           std::string(cut_short ? "it was not completed" : "nothing was done with it");
  if (j.holds == Holds::unknown)
    return "a save of it did not finish, and what it left cannot be read (" + j.why + ")";
  return {};
}

// Completes the file cut short from the new contents that save wrote beside it (or puts back
// the old ones it was putting back). What the repair keeps takes its visible name before the
// file is written, so that a repair that ends part way leaves it in view and the next open
// completes the file alike.
void Settling::repair()
{
  Leftovers& save = *cut->save;
  const bool putting_back = cut->holds == Holds::part_of_old;
  std::string kept;
  if (putting_back && save.has_new) {
    kept = detail::set_aside(save.new_contents(), save.unfinished(), notes);
    save.has_new = kept == save.new_contents();
  } else if (!putting_back && save.has_backup) {
    kept = detail::set_aside(save.backup(), save.earlier(), notes);
    save.has_backup = kept == save.backup();
  }
  if (putting_back ? save.has_new : save.has_backup) {
    cannot_act = putting_back
                     ? "a save of it failed and ended while it put back what it held before, and the new "
                       "contents that save was writing could not be set aside before that was put back"
                     : "a save of it did not finish, and what it held before could not be set aside "
                       "before it was completed";
    return;
  }
  std::string unseen;
  if (!kept.empty()) {
    flush_folder_of(kept, notes);
    detail::step("set aside");
  } else {
    // A repair that ended part way set it aside already.
    kept = set_aside_after(putting_back ? save.unfinished() : save.earlier(),
                           putting_back ? save.backup_stat : save.new_stat, unseen);
  }
  const std::string& from = putting_back ? save.backup() : save.new_contents();
  const std::string where = putting_back ? kept_in("are", kept, unseen) : kept_in("is", kept, unseen);
  const std::string kept_text = where.empty() ? std::string()
                                              : (putting_back ? ", and the new contents that save was writing"
                                                              : ", and what it held before that save") +
                                                    where;
  if (const int code =
          complete_from(target, document_stat, born, from, putting_back ? save.backup_stat : save.new_stat)) {
    cannot_act =
        "a save of it did not finish, and it could not be completed from " +
        std::string(putting_back ? "what it held before" : "the new contents that save was writing") + ": " +
        detail::write_reason(code, "the file") + kept_text;
    return;
  }
  detail::step("completed");
  told.push_back(shown + (putting_back ? put_back_text : completed_text) + kept_text);
  cut->settled = remove_left(from, putting_back ? save.backup_stat : save.new_stat, notes);
}

// Every other save of this file that its user could have made is settled by what the file
// holds: one that finished goes (its backup first: new contents alone beside a whole file mean
// that it finished); one that ended before the cut or whose file was changed since is set aside
// under visible names. A save is settled only when every step of it succeeded.
void Settling::settle_the_rest()
{
  for (Judged& j : judged) {
    Leftovers& save = *j.save;
    if (j.settled || !j.acts()) continue;
    if (j.holds == Holds::new_contents && &j == wrote_it) {
      if (!save.has_backup) {
        // New contents alone, and the file holds them: a save that finished, or a repair that
        // set aside the backup and ended before it said so.
        std::string unseen;
        const std::string kept = set_aside_after(save.earlier(), save.new_stat, unseen);
        if (const std::string where = kept_in("is", kept, unseen); !where.empty())
          told.push_back(shown + completed_text + ", and what it held before that save" + where);
      }
      const bool backup_gone = !save.has_backup || remove_left(save.backup(), save.backup_stat, notes);
      j.settled = backup_gone && remove_left(save.new_contents(), save.new_stat, notes);
    } else if (j.holds == Holds::old_contents && !save.has_new) {
      // A backup alone, and the file holds it: a save that ended before its new contents took
      // their name, or a repair that put them back and ended before it said so.
      std::string unseen;
      const std::string kept = set_aside_after(save.unfinished(), save.backup_stat, unseen);
      if (const std::string where = kept_in("are", kept, unseen); !where.empty())
        told.push_back(shown + put_back_text + ", and the new contents that save was writing" + where);
      j.settled = remove_left(save.backup(), save.backup_stat, notes);
    } else if (j.holds == Holds::old_contents) {
      const std::string unfinished = detail::set_aside(save.new_contents(), save.unfinished(), notes);
      // Its backup goes only once its new contents are in view: a backup alone beside a file
      // that holds it is a save that ended before its new contents took their name.
      j.settled = unfinished != save.new_contents() && remove_left(save.backup(), save.backup_stat, notes);
      told.push_back(
          shown +
          ": a save of it did not finish before it changed it, so it is as it was; the new contents that "
          "save was writing are kept in " +
          unfinished);
    } else if (j.holds != Holds::unknown && (wrote_it || cut || j.holds == Holds::something_else)) {
      std::string text = shown + ": a save of it did not finish, and it was changed since, so nothing was put into it";
      // The new contents take their name first: new contents alone beside a whole file are
      // taken for a save that finished.
      bool all = true;
      if (save.has_new) {
        const std::string kept = detail::set_aside(save.new_contents(), save.unfinished(), notes);
        all = kept != save.new_contents();
        text += "; the new contents that save was writing are kept in " + kept;
      }
      if (save.has_backup && all) {
        const std::string kept = detail::set_aside(save.backup(), save.earlier(), notes);
        all = kept != save.backup();
        text += "; what it held before that save is kept in " + kept;
      }
      told.push_back(text);
      j.settled = all;
    }
  }
}

// What was not acted on is told of and left as it is: what was left for an earlier file of
// this name or cannot be proved to be this file's, what a user who may not write the file left,
// what cannot be read, and whatever stands at those names that is not as a save leaves it. What
// may have cut the file short is told in the reason it is not whole.
void Settling::tell_what_is_not_acted_on()
{
  for (const Judged& j : judged) {
    if (j.settled || std::find(may_have_cut.begin(), may_have_cut.end(), &j) != may_have_cut.end()) continue;
    if (!j.save->has_backup && !j.save->has_new && j.save->unseen.empty()) continue;
    std::string why = why_not_acted(j);
    if (why.empty())
      why = cannot_act.empty()
                ? "a save of it did not finish, and what it left could not all be settled"
                : "a save of it did not finish, and what it left stays as it is while the file "
                  "may be cut short";
    const std::string where = where_left(*j.save);
    not_done.push_back(shown + ": " + why + (where.empty() ? "" : "; " + where));
  }
}

// Each folder whose names changed is flushed once, so that the settling lasts; only then does
// the file's mark go, once nothing it leads to stands.
void Settling::flush_and_unmark()
{
  std::vector<std::string> changed;
  for (const Judged& j : judged) {
    if (!j.settled) continue;
    const std::string folder = j.save->at.empty() ? std::string(".") : j.save->at;
    if (std::find(changed.begin(), changed.end(), folder) == changed.end()) changed.push_back(folder);
  }
  bool flushed = true;
  for (const std::string& folder : changed)
    if (const int code = detail::flush_folder_at(folder)) {
      notes += "; " + folder + " could not be flushed to disk: " + std::strerror(code);
      flushed = false;
    }
  // The mark leads an open to what a save left until the settling is on disk.
  if (!flushed || !mark_is_of(mark, document_stat)) return;
  // What could not be looked at may be where the mark leads: it stays while that may be so.
  for (const Judged& j : judged)
    if (!j.settled && (!j.save->unseen.empty() || mark_names(mark, *j.save))) return;
  (void)::lremovexattr(target.c_str(), detail::unfinished_save_mark);
}

detail::Locked_settling Settling::run()
{
  detail::Locked_settling result;
  Save_recovery& recovery = result.recovery;
  saves = find_leftovers(target, document_stat, mark, mark_error);
  const std::string copied = foreign_mark();
  if (saves.empty()) {
    recovery.found = !copied.empty();
    recovery.message = copied;
    result.not_done = copied;
    return result;
  }
  recovery.found = true;
  judge();
  decide();
  if (!copied.empty()) not_done.push_back(copied);
  if (cut) repair();
  if (!cannot_act.empty()) {
    recovery.whole = false;
    result.not_whole = shown + " may be cut short: " + cannot_act;
    for (const Judged* j : may_have_cut)
      if (j->save->has_backup || j->save->has_new) result.not_whole += "; " + where_left(*j->save);
    recovery.message = result.not_whole;
  } else {
    settle_the_rest();
  }
  tell_what_is_not_acted_on();
  flush_and_unmark();
  auto joined = [](const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& t : texts) text += (text.empty() ? "" : "\n") + t;
    return text;
  };
  result.done = joined(told);
  if (!notes.empty())
    result.done += (result.done.empty() ? shown + ": a save of it that had finished left files" : "") + notes;
  result.not_done = joined(not_done);
  for (const std::string* part : {&result.done, &result.not_done})
    if (!part->empty()) recovery.message += (recovery.message.empty() ? "" : "\n") + *part;
  for (const Judged& j : judged)
    if (!j.settled && (j.save->has_backup || j.save->has_new || !j.save->unseen.empty()))
      result.left.push_back(left_as_it_is(*j.save));
  return result;
}

}  // namespace

detail::Locked_settling detail::settle_locked(const std::string& shown, const std::string& target)
{
  Descriptor document(open_to_read(target));
  struct stat document_stat;
  if (document.get() < 0 || ::fstat(document.get(), &document_stat) != 0) {
    // Nothing can be judged without the file's contents: what was found stays as it is.
    const int code = errno;
    Locked_settling result;
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return result;
    int mark_error = 0;
    const std::string mark = mark_of(target, mark_error);
    for (const Leftovers& save : find_leftovers(target, st, mark, mark_error))
      result.left.push_back(left_as_it_is(save));
    if (result.left.empty()) return result;
    result.recovery.found = true;
    result.recovery.whole = false;
    result.not_whole = shown + " may be cut short: a save of it did not finish, and it cannot be read: " +
                       std::strerror(code);
    result.recovery.message = result.not_whole;
    return result;
  }
  return Settling(shown, target, document.get(), document_stat).run();
}

std::string detail::set_aside_left(const std::string& shown, const std::vector<Left_as_it_is>& left,
                                   bool& all)
{
  all = true;
  std::string told, notes;
  std::vector<std::string> changed;
  for (const Left_as_it_is& save : left) {
    std::string kept_text, unseen;
    // The new contents take their visible name first, as a settling does.
    const std::pair<const std::string*, const std::string*> files[] = {{&save.new_contents, &save.unfinished},
                                                                       {&save.backup, &save.earlier}};
    for (const auto& [file, visible] : files) {
      struct stat st;
      int error = 0;
      if (file->empty()) continue;
      if (!looked_at(*file, st, error)) {
        // What cannot be looked at cannot be moved either: it stays, and is told.
        if (error) {
          all = false;
          unseen += (unseen.empty() ? "" : ", and ") + *file + " cannot be looked at (" +
                    std::strerror(error) + ")";
        }
        continue;
      }
      const std::string kept = set_aside(*file, *visible, notes);
      if (kept == *file) {
        all = false;
        break;
      }
      kept_text += (file == &save.new_contents ? "; the new contents that save was writing are kept in "
                                               : "; what it held before that save is kept in ") +
                   kept;
      const std::string folder = split_path(kept).at.empty() ? std::string(".") : split_path(kept).at;
      if (std::find(changed.begin(), changed.end(), folder) == changed.end()) changed.push_back(folder);
    }
    std::string text;
    if (!kept_text.empty() || unseen.empty())
      text = shown + ": what a save of it that did not finish left is set aside, as this save writes it" +
             kept_text;
    if (!unseen.empty())
      text += (text.empty() ? "" : "\n") + shown +
              ": where a save of it that did not finish leaves its files, " + unseen +
              ", so whatever stands there was left as it is";
    told += (told.empty() ? "" : "\n") + text;
  }
  for (const std::string& folder : changed)
    if (const int code = flush_folder_at(folder)) {
      all = false;
      notes += "; " + folder + " could not be flushed to disk: " + std::strerror(code);
    }
  step("set aside");
  return told + notes;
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
      int mark_error = 0;
      const std::string mark = mark_of(target, mark_error);
      if (find_leftovers(target, st, mark, mark_error).empty()) return {};
      return detail::settle_locked(path, target).recovery;
    }
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Most opens find nothing: two names looked up and the mark read, without the lock.
    int mark_error = 0;
    const std::string mark = mark_of(target, mark_error);
    if (find_leftovers(target, st, mark, mark_error).empty() && (mark.empty() || mark_is_of(mark, st)))
      return {};
    // A save still writing the file holds its lock: the open says it waits, as a save does.
    std::string why;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) detail::step("waiting for lock");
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
    if (same_file(now, st)) return detail::settle_locked(path, target).recovery;
  }
  Save_recovery recovery;
  recovery.found = true;
  recovery.message = path + ": other programs kept replacing it while a save of it that did not finish was looked for";
  return recovery;
}

std::string settle_for_reading(const std::string& path, std::string& told)
{
  told.clear();
  Save_recovery recovery = recover_unfinished_save(path);
  if (!recovery.whole)
    return recovery.message.empty() ? path + " may be cut short" : std::move(recovery.message);
  told = std::move(recovery.message);
  return {};
}

}  // namespace platform
