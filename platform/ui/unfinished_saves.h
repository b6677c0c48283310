#pragma once
// What a reader or writer of a user's document tells of a save in place that did not finish
// (platform/os/unfinished_save.h): a reader settles the file before it reads it, so that a
// file cut short by a killed save is never read as the document, and the user hears what was
// found and done; a writer passes on what its save had to say.
#include <string>

namespace platform::ui {

// The one step every reader of a user's document takes first (platform::settle_for_reading):
// what saves of the file at `path` that did not finish left beside it is settled under its
// lock, which may complete the file or rename what stands beside it, and the user hears what
// was found and done through the prompter (a warning: a box in a window program, standard
// error in a console one). Empty when the file may be read. When it may be cut short and could
// not be settled, nothing is told and the reason is returned, naming the file and where its
// contents are: the caller reads nothing and fails with it, as with a file it cannot read.
[[nodiscard]] std::string settle_and_tell(const std::string& path);

// Tells the user, through the prompter (a warning), what settling the saves of a file that
// did not finish found and did (Save_recovery::message). Nothing when `message` is empty.
void tell_unfinished_save(const std::string& message);

// Tells the user, through the prompter, what a save that succeeded had to say
// (Replacement_file::notice(): a save of the file that did not finish, settled before this
// one; a backup that could not be removed). Nothing when `notice` is empty.
void tell_save_notice(const std::string& notice);

}  // namespace platform::ui
