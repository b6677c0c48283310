#pragma once
// What saves of a program's own files that were killed part way left beside them. A save of
// the file "<name>" names its new contents ".<name>.tmp<id>" just before it renames them over
// the file, or, where the file system makes no unnamed files, ".<name>.tmp<process>_<serial>"
// from the start ("<name>" cut to its first 200 bytes). A later save of the file removes the
// first kind only while the same file, or the same link, stands at the name: once the user has
// removed the file, what a killed save of it left would stay for good. A program that keeps
// files of its own in a folder removes them itself, while it holds the lock that keeps its
// saves of those files apart, so that no save of them is going.
#include <string>
#include <vector>

namespace platform {

class Folder_handle;

// Removes from `folder` every temporary file of a save of one of the files `names` (names of
// files in it): regular files of this user's only; a link, a folder or another user's file at
// such a name stays. Lists the folder once. What could not be removed, each as "<path as the
// user knows it> (<the system's reason>)": the folder itself when it cannot be listed; empty
// when everything went, or nothing was there.
std::vector<std::string> remove_save_temporaries(const Folder_handle& folder,
                                                 const std::vector<std::string>& names);

}  // namespace platform
