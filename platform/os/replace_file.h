#pragma once
// Replacing a file's whole contents so that a crash or a failed write never leaves a mix:
// the new contents go to a temporary file in the same folder, which is flushed to disk and
// renamed over the old file, and the folder is flushed after. A user's document keeps its
// owner, group, permission bits, ACL and other names (hard links); where a new file could not
// keep them (another user's file that this user may write, in a folder a group shares, or a
// file with more than one name), the new contents are written over the old file in place
// instead, with the new contents flushed in the temporary file and a flushed backup of the
// old contents beside it until the file holds the new ones on disk. A process killed while
// it writes in place may leave the file cut short: the next open or save of the file settles
// it (platform/os/unfinished_save.h).
// A save holds the lock that database writers hold (platform/os/file_lock.h) on the file it
// replaces while it puts its new contents in place, so saves of one file follow each other:
// the one that finishes last stands, whole, and one whose file another save replaced
// meanwhile writes nothing and says so.
// A program's own output is replaced whoever made it last, by a file of the running user's.
// A symbolic link is followed, so it stays a link and the file it names gets the new
// contents; a program's own files (a run's reports) ask instead that a link standing at
// their name be replaced by the new file, so that nothing is written through it. This is the
// one way the suite replaces a file.
#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

class File_lock;

// What a replacement does with a symbolic link at the path it is given.
enum class Link_at_path {
  // The link stays; the file it names gets the new contents (a user's file reached through
  // a link).
  follow,
  // The new file takes the link's place; what the link named stays as it was (a program's
  // own file, which it never writes through a link). A file replaced this way is always a
  // program's output (Replaced_file::program_output).
  replace,
};

// Whose file is replaced: who owns the new file, and whether another user's file may be
// replaced at all.
enum class Replaced_file {
  // A user's document (a parameter file, a report, what an editor saves): it keeps its owner,
  // group, permission bits, ACL and other names. Where a new file renamed over it could not
  // keep its owner and group (this user is not root and does not own it, or its group is not
  // one of this user's), or it has more than one name, but this user may write it, it is
  // written in place. A file this user may not write is refused.
  users_document,
  // A program's own output (a run's files, tables and lists, a model's databases and sheets,
  // a converter's files): replaced whoever made it last, also when this user may not write
  // the old file itself. The new file is the running user's, in the group the folder gives
  // it, with the old file's read, write and execute bits.
  program_output,
};

// One replacement, written piece by piece: begin() makes the temporary file, the caller
// writes to it (write(), descriptor() or stream()), commit() puts it in place. abandon(), or
// destroying the object before commit(), removes the temporary file and leaves the old file
// as it was.
class Replacement_file {
 public:
  Replacement_file() = default;
  ~Replacement_file();
  Replacement_file(const Replacement_file&) = delete;
  Replacement_file& operator=(const Replacement_file&) = delete;

  // Makes the temporary file, open for reading and writing, beside the file that `path`
  // names (beside a link's target when `links` follows it, beside the link otherwise), and
  // decides how the old file is replaced, before anything is written: a document to be
  // written in place is opened then. False, with error() saying what and why, when `path`
  // names a folder or something else that is not a plain file, a file marked read-only (no
  // write permission for anyone), a user's document that this user may not write or cannot
  // open to write in place, one with other names that cannot carry the mark a save in place
  // sets (see commit()), or when the temporary file cannot be made (for a document to be
  // written in place, the message says that no backup can be made in its folder either, as
  // its backup goes there too). A replacement still open is abandoned first. The temporary
  // file has no name until commit() (platform/os/save_files.h), so that a process killed
  // before then leaves nothing; the folder is never listed, but where the file system makes
  // no unnamed files.
  [[nodiscard]] bool begin(const std::string& path, Link_at_path links = Link_at_path::follow,
                           Replaced_file kind = Replaced_file::users_document);

  // The open temporary file; -1 when none is open. temporary_path() opens it again (a path
  // under /proc while it has no name).
  int descriptor() const { return fd; }
  // A stdio stream on the temporary file (reading and writing), made on first use; null
  // when none is open. commit() flushes and closes it; the object must stay where it is
  // while the stream is used.
  std::FILE* stream();
  // Writes every byte to the descriptor. False (error() says why) when they could not all
  // be written; commit() then refuses.
  [[nodiscard]] bool write(const void* data, std::size_t size);
  [[nodiscard]] bool write(const std::string& text) { return write(text.data(), text.size()); }

  // Checks that every write reached the temporary file, gives it the old file's owner,
  // group, ACL and permission bits (only the permission bits to a program's output), flushes
  // it to disk, gives it a name beside the file (the file's own, when no file stands there),
  // closes it, renames it over the file and flushes the folder. Written in place,
  // the temporary file gets the document's group, ACL and permission bits and is flushed, the
  // old file is copied to a backup beside it, shared as the temporary file is so that whoever
  // could read the document can read both, which reaches the disk whole before it takes its
  // name; the temporary file then takes the name of the new contents (both names are fixed by
  // the file: platform/os/save_files.h), the old file is cut to nothing, gets the new contents
  // and is flushed, and the backup and then the new contents are removed, each removal flushed.
  // The file is first marked with its backup's path, which ties what the save leaves to this
  // very file and lets an open through its other names find it, and the mark goes only once
  // both are gone for good; a file with other names that cannot carry the mark is not
  // written (error() says why).
  // From the last check of the name until the new contents are in place, the old file is
  // locked as a database writer locks it: a save that finds it locked waits for up to
  // save_lock_wait. Under the lock the name must still hold the file begin() found there;
  // when another save replaced it meanwhile, nothing is written ("<path> was replaced by
  // another save meanwhile; yours was not written"), and where no file stood at begin(), a
  // file made there meanwhile is not replaced ("<path> was made by another program
  // meanwhile; yours was not written"). Under the lock, and before anything is written, what
  // a save of the file that did not finish left beside it is settled as an open settles it
  // (platform/os/unfinished_save.h); what may not be acted on stays as it is until the new
  // contents stand at the name, and is then set aside under visible names. Written in place,
  // it is set aside before the file is written while the file is whole; a file that may be cut
  // short is not written in place (error() says what stands where). notice() says what was
  // found and done.
  // False, with error() saying what and why, when any step failed: the old file is then as
  // it was (written in place, its old contents are put back from the backup) and the
  // temporary file is gone, except when only the folder's flush failed after the rename (the
  // new contents are in place then, and error() says so), and when the old contents could
  // not be put back (error() then names the backup that holds them, and the new contents
  // stay in the temporary file beside it for the next open to settle). A save in place whose
  // backup could not be removed afterwards is saved: true, and notice() names the backup.
  [[nodiscard]] bool commit();
  // The caller holds `lock` on the file that is replaced, from before begin() until commit()
  // has returned (a database writer that replaces its own file): commit() checks the name
  // under that lock and waits for none of its own. Call it after begin().
  void hold_under(const File_lock& lock) { held_lock = &lock; }
  // Removes the temporary file; the old file stays as it was. Nothing when none is open.
  void abandon();

  bool active() const { return fd >= 0; }
  // begin() decided that commit() writes the new contents over the old file in place, which
  // keeps its inode, owner, group and permission bits.
  bool writes_in_place() const { return old_file_fd >= 0; }
  // The file that is replaced: `path`, with symbolic links followed when asked.
  const std::string& target_path() const { return target; }
  const std::string& temporary_path() const { return unnamed ? unnamed_path : temporary; }
  const std::string& error() const { return message; }
  // What the user should know of a commit that did not fail: a save of the file that did
  // not finish, settled before this one, or a backup that could not be removed. Empty when
  // there is nothing.
  const std::string& notice() const { return notice_message; }

 private:
  std::string requested;  // the path as given, for messages
  std::string target;
  // The temporary file's name; empty while it has none (`unnamed`: it is reached through
  // `unnamed_path`, under /proc).
  std::string temporary;
  bool unnamed = false;
  std::string unnamed_path;
  // The temporary file's device and inode number: what stands at its name is removed only
  // while it is that file.
  unsigned long long temporary_device = 0;
  unsigned long long temporary_inode = 0;
  std::string folder;
  std::string message;
  std::string notice_message;
  int fd = -1;
  std::FILE* file = nullptr;
  // A second descriptor of the new contents, which holds their lock while they are named after a
  // link that they replace; -1 otherwise.
  int temporary_lock = -1;
  // An old file stood at the target: the new file gets `old_mode`, all of a document's
  // mode bits, the read, write and execute bits of a program's output.
  bool replaces_old_file = false;
  // A symbolic link stood at the target when it is replaced (Link_at_path::replace).
  bool link_at_begin = false;
  // The old file's lock is held (by this replacement or by the caller), so that no other save
  // of it names its new contents meanwhile.
  bool old_locked = false;
  // The new file is given the old one's owner and group (a user's document renamed over).
  bool gives_old_owner = false;
  // The old file's access ACL as the system stores it, for a document renamed over; empty
  // when it has none.
  std::string old_acl;
  unsigned old_mode = 0;
  unsigned old_owner = 0;
  unsigned old_group = 0;
  // The old file, opened by begin() without following a link to be written in place at
  // commit(); -1 when a new file is renamed over it. The old file's device and inode, to see
  // at commit() that the name still holds it.
  int old_file_fd = -1;
  unsigned long long old_device = 0;
  unsigned long long old_inode = 0;
  bool write_failed = false;
  int write_error = 0;      // the system's reason for the first write that failed
  bool discarding = false;  // the stream is closed unflushed
  const File_lock* held_lock = nullptr;  // the caller's lock on the old file

  struct Stream_io;
  // commit()'s two ways, step by step: a new file renamed over the old one, or the old file
  // written in place.
  class Renaming;
  class Writing_in_place;
  bool fail(const std::string& what, int code);
  void close_temporary();
  // Whether every write reached the temporary file (a stream is flushed and closed); if not,
  // error() says why and the replacement is abandoned.
  bool writes_reached_temporary();
  // Makes the temporary file (unnamed where the file system can) with the mode `mode`: the
  // system's reason when it could not, else 0.
  int make_temporary(const std::string& name, unsigned mode);
  // The temporary file, for messages.
  std::string shown_temporary() const;
  // Gives the unnamed new contents their place at the target (a new file) or the name they are
  // renamed from; `placed` says that they stand at the target already. The system's reason
  // when it failed, else 0.
  int name_new_contents(bool& placed);
  // Under the lock of the file of inode number `id` at the target, which every save of it holds
  // while it gives its new contents the name ".<name>.tmp<id>" just before their rename: what
  // stands there was left by a save killed in between. This user's regular file goes; anything
  // else is set aside under a visible name, and notice() says so. Whether the name is free.
  bool clear_renamed_temporary(unsigned long long id);
  // Where a link stands at the target (of inode number `link`), no old file's lock keeps saves
  // apart: the new contents take the name ".<name>.tmp<link>", which the next save finds while
  // the link stands, and hold a lock of their own (`temporary_lock`) until they stand at the
  // target, which tells a save still going from one that was killed. What a killed save of this
  // user's left there goes first; anything else stays. EEXIST when the name is not free (the
  // new contents then take another), else the system's reason for a failure, or 0.
  int name_after_link(unsigned long long link);
  // Removes `left` when it is a regular file of this user's that no save holds locked: whether
  // the name is free.
  bool remove_killed_saves_contents(const std::string& left);
  void release_temporary_lock();
  // Written in place: the new contents (when they have a name), then `backup` (of inode number
  // `backup_inode`), are removed with the folder flushed, and only then the file's mark; what
  // another user put at their names meanwhile stays.
  void remove_leftovers_then_unmark(const std::string& backup, unsigned long long backup_inode);
  // Takes the lock on the old file (`opened` then holds a descriptor of this call's own that
  // keeps it, or -1) and checks under it that the name still holds the file begin() found.
  bool lock_old_file(int& opened);
  bool lock_and_check(int& opened);
  // Gives a file of this replacement's (the new contents, a backup) the document's group
  // where this user may, its ACL and its permission bits, so that whoever could read the
  // document can read it.
  void share_as_document(int file);
  bool make_backup(const std::string& backup, int& backup_fd);
  // Sets on the old file the mark that names its backup; the system's reason when it could
  // not be set, else 0.
  int mark_with(const std::string& backup);
  // Whether the old file can carry a mark at all, tried under another attribute, which changes
  // nothing that another save set: the system's reason when it cannot, else 0.
  int can_be_marked();
  // The temporary file is closed and left where it is, for the next open to settle.
  void keep_temporary();
};

// The whole text as the file's new contents. False when anything failed, and `error` (when
// given) says what failed and why; no temporary file is left, and the old file is as it was
// unless only the folder's flush failed after the rename, or old contents that could not be
// put back are kept in a backup that `error` names (as with commit()). `notice` (when given)
// gets what the user should know of a replacement that succeeded (commit()'s notice());
// empty otherwise.
[[nodiscard]] bool replace_file_contents(const std::string& path, const std::string& text,
                                         std::string* error = nullptr,
                                         Link_at_path links = Link_at_path::follow,
                                         Replaced_file kind = Replaced_file::users_document,
                                         std::string* notice = nullptr);

namespace detail {
// A test's seam into commit(): told the name of each step as it is reached ("waiting for
// lock" when another holds the old file's lock, "locked" once it holds it, "renaming" under
// the lock before the rename and "renamed" after it, and in place "backup made", "cut",
// "written", "backup removed" and "leftovers removed"), and into the settling of an unfinished
// save ("waiting for lock" when an open that settles it finds a save still holding the lock,
// "set aside" once what a repair keeps, or what a save sets aside, has its visible name,
// "completed" once the file is whole), so that a test can stop a save there or end its
// process. Null (nobody told) but in tests.
using Replacement_step_hook = void (*)(const char* step);
extern Replacement_step_hook replacement_step_hook;
}  // namespace detail

}  // namespace platform
