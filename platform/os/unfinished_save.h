#pragma once
// A save in place (platform/os/replace_file.h) whose process ended before it finished: what
// it left beside the file, and how the file is brought back to whole contents.
//
// Such a save leaves, beside the name it saved through, its old contents whole in its backup
// and then its new contents whole, each under a name fixed by the file (platform/os/
// save_files.h), before it cuts the file; the file itself may hold the old contents (the save
// ended before it cut the file), part of the new ones (it was cut and written part way) or all
// of them (it ended before it removed what it left). A save holds the file's lock from before
// it makes its backup until after it has removed its files, so what stands beside the file
// while the lock can be taken was left by a save that has ended.
//
// Leftovers belong to a file by proof, not by a name that begins alike or a mark a copy
// carries. They are looked up under the names that the file's own inode number gives them,
// beside the name opened and beside the name its mark gives (a file with other names), on the
// file's own disk; what stands there must be as a save leaves it: regular files on the file's
// disk, of one owner, the new contents made no later than the backup (a second name, as a
// snapshot made by hard links gives them, changes nothing). They were left for this very file,
// not for an earlier one whose inode number it took after that was deleted, when
// - the file carries the mark that the save set on it before it made them, naming them, or
// - the file was born before them, by the birth times the file system records.
// A file born after them is another file: they are told of and used for nothing. Where
// neither proves it (no user attributes, no birth times, or both born in one tick of the
// clock), they are told of and nothing is changed; a file that may then be cut short is not
// whole to its readers. Whatever stands at those names and is not as a save leaves it (a
// folder, a link, files of two users, one made before the file) is acted on never, and
// trusted never either: the file is not whole, and the reason says what stands where.
//
// Only what a user who could have written the file left is acted on (its owner, root, a group
// of that user's or an ACL entry that lets the user write, or anyone); for a user whom the
// user database does not know, that is not known, and what such a user left is not acted on
// either, but told of at every open. Under the lock, what the file holds decides, by one rule:
// - the new contents: that save finished; what it left is removed (the backup first);
// - the old contents: that save ended before it changed the file, which stays as it is; the
//   new contents it was writing are kept beside it ("<name>.unfinished<id>");
// - nothing, or a part of the new contents from their start: that save cut the file short;
//   what the file held before is first set aside ("<name>.earlier<id>"), then the file is
//   completed from the new contents, as if the save had finished; a repair that ends part way
//   leaves the new contents alone beside a start of them, which the next open completes alike;
// - a start of the old contents alone: that save failed and ended while it put them back; its
//   new contents are set aside first, then the old ones are put back;
// - anything else: the file was changed since; nothing is put into it, and what that save
//   left is kept beside it under both names.
// A save counts as settled only when every step of it succeeded; the file's mark goes only
// once every save it leads to is settled. A file that a save may have cut short and that
// cannot be completed here (its user may not write it now or is not known, its life is not
// proved, several saves each could have cut it, what stands beside it is not as a save leaves
// it, or this user may not write it) is not whole: its readers fail, naming it and where its
// contents are. Settling writes the file and renames what stands beside it only in the cases
// above; an open that finds nothing changes nothing. A save of the file that finds what it may
// not act on leaves it as it is, and the file's mark with it, until its own contents stand at
// the name (a save by rename then sets it aside under visible names, with the old file gone
// from the name); a save in place, whose own files go to those names, sets it aside before it
// writes only while the file is whole, and does not write a file that may be cut short.
#include <string>
#include <vector>

namespace platform {

// What settling a file's unfinished saves found and did.
struct Save_recovery {
  bool found = false;  // a save's files stood beside the file, or it carries another file's mark
  // The file holds whole contents: nothing was found, or what was found is settled or is not
  // this file's. False when the file may be cut short and nothing could be done about it.
  bool whole = true;
  // For the user, naming the file and where its contents are; empty when there is nothing
  // to tell (nothing found, or a save that had finished).
  std::string message;
};

// Settles the unfinished saves of the file that `path` names (a link followed), under its
// lock, waiting for a save that is still writing it (up to save_lock_wait). Nothing is
// locked or changed when no save's files stand beside it.
[[nodiscard]] Save_recovery recover_unfinished_save(const std::string& path);

// The one step every reader of a user's document takes before it reads: what saves of the
// file that did not finish left is settled (recover_unfinished_save). Empty when the file may
// be read, with `told` holding what the user should hear of what was found and done (empty when
// nothing); else the reason it may not, naming the file and where its contents are.
[[nodiscard]] std::string settle_for_reading(const std::string& path, std::string& told);

namespace detail {
// What one save that did not finish left beside the file and a settling left as it is: where
// its new contents and its backup stand (empty for one that does not), and the visible names
// they take when a save of the file sets them aside.
struct Left_as_it_is {
  std::string new_contents, backup;
  std::string unfinished, earlier;
};
// What settling a file's unfinished saves under its lock found and did.
struct Locked_settling {
  Save_recovery recovery;  // as an open tells it
  std::string not_whole;   // why the file may be cut short; empty when it is whole
  std::string done;        // what was done (a repair, saves settled); empty when nothing
  std::string not_done;    // what was found and left as it is, and why
  std::vector<Left_as_it_is> left;
};
// The settling of recover_unfinished_save, for a caller that holds the lock on `target` (the
// file a save replaces, links followed) and checked that the name still holds the file it
// locked. `shown` names the file in the messages. What it may not act on stays as it is, its
// mark on the file too: a save sets it aside (set_aside_left) only once its own contents stand
// at the name, or before it writes the file in place when the file is whole.
[[nodiscard]] Locked_settling settle_locked(const std::string& shown, const std::string& target);
// Gives what a settling left as it is its visible names, the new contents first, and flushes
// their folders: what the user should hear of it. `all` is false when something could not be
// set aside or flushed, and the text says what.
[[nodiscard]] std::string set_aside_left(const std::string& shown, const std::vector<Left_as_it_is>& left,
                                         bool& all);
}  // namespace detail

}  // namespace platform
