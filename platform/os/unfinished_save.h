#pragma once
// A save in place (platform/os/replace_file.h) whose process ended before it finished: what
// it left beside the file, and how the file is brought back to whole contents.
//
// Such a save leaves its new contents, flushed to disk, in its temporary file and the old
// contents, whole, in its backup; the file itself may hold the old contents (the save ended
// before it cut the file), part of the new ones (it was cut and written part way) or all of
// them (it ended before it removed its backup). A save holds the file's lock from before it
// makes its backup until after it has removed it, so what stands beside the file while the
// lock can be taken was left by a save that has ended, whatever its process number is now.
//
// Under that lock, what the file holds decides, by one rule:
// - the new contents: that save finished; what it left is removed;
// - the old contents: that save ended before it changed the file, which stays as it is; the
//   new contents it was writing are kept beside it ("<name>.unfinished<key>");
// - nothing, or a part of the new contents from their start: that save cut the file short;
//   it is completed from the new contents, as if it had finished, and what the file held
//   before is kept beside it ("<name>.earlier<key>");
// - a start of the old contents alone: that save failed and ended while it put them back;
//   they are put back, and its new contents kept beside it ("<name>.unfinished<key>");
// - anything else: another save changed the file since; nothing is put into it, and what
//   that save left is kept beside it under both names.
// Only what the save's user could have written the file through is acted on (its owner,
// root, a group or ACL entry that lets that user write, or anyone); a file this user may not
// write, a name too long to tell its save's files from another file's, and several saves
// that each could have cut it, are only told.
#include <string>

namespace platform {

// What settling a file's unfinished saves found and did.
struct Save_recovery {
  bool found = false;  // a save's files stood beside the file
  // The file holds whole contents: nothing was found, or what was found is settled. False
  // when the file may be cut short and nothing could be done about it.
  bool whole = true;
  // For the user, naming the file and where its contents are; empty when there is nothing
  // to tell (nothing found, or a save that had finished).
  std::string message;
};

// Settles the unfinished saves of the file that `path` names (a link followed), under its
// lock, waiting for a save that is still writing it (up to save_lock_wait). Nothing is
// locked or changed when no save's files stand beside it.
[[nodiscard]] Save_recovery recover_unfinished_save(const std::string& path);

namespace detail {
// The same, for a caller that holds the lock on `target` (the file a save replaces, links
// followed) and checked that the name still holds the file it locked. `shown` names the file
// in the message.
[[nodiscard]] Save_recovery settle_unfinished_saves(const std::string& shown, const std::string& target);
}  // namespace detail

}  // namespace platform
