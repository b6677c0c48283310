#pragma once
// What a save of a file (replace_file.cpp) and the settling of a save that did not finish
// (unfinished_save.cpp) share: the names of the files a save makes beside the file it
// replaces, and the few steps both take on them. Not for use outside platform/os.
//
// A save is known by its key, "<process>_<serial>", which names every file it makes for one
// file "<name>" in the same folder:
//   ".<name>.tmp<key>"       the new contents, hidden until they are in place;
//   "<name>.backup<key>"     a save in place: the old contents, whole, until the new ones are
//                            on disk;
// and, once a save that did not finish has been settled, what it left under names that
// nothing removes unasked:
//   "<name>.unfinished<key>" the new contents that save was writing;
//   "<name>.earlier<key>"    what the file held before that save.
// "<name>" is cut to its first 200 bytes, so that every such name fits any file system.
#include <cstddef>
#include <string>
#include <vector>

namespace platform::detail {

// A path split at its last slash: the folder with its slash (empty for a bare name) and the
// name.
struct Path_parts {
  std::string at;
  std::string name;
};
Path_parts split_path(const std::string& path);

// The file that a save replaces: a symbolic link is followed, so the link stays a link.
std::string replacement_target(const std::string& path);

// How many bytes of a file's name the names of its save's files keep.
inline constexpr std::size_t kept_name_length = 200;
std::string temporary_prefix(const std::string& name);
std::string backup_prefix(const std::string& name);
std::string unfinished_prefix(const std::string& name);
std::string earlier_prefix(const std::string& name);

// The key in `entry` after `prefix`: `prefix` <process> "_" <serial>, both plain decimal
// digits. Empty when the entry is not exactly of that form.
std::string key_after(const std::string& entry, const std::string& prefix);
// The process number in a key; 0 when there is none.
long process_of_key(const std::string& key);

// The names in the folder open as `folder` that begin with one of `prefixes`: only these are
// kept, since every read and save of a file lists its folder, and a run's folders hold
// thousands of other names.
std::vector<std::string> names_in(int folder, const std::vector<std::string>& prefixes);

// A regular file (not a link) stands at `name` in the folder open as `folder`.
bool is_regular_at(int folder, const std::string& name);

// Renames `from` to `to` unless something stands at `to`: EEXIST then, 0 when renamed.
int rename_without_replacing(const std::string& from, const std::string& to);

// Flushes the folder `folder` (a path) to disk, so that a rename or removal in it lasts. A
// folder that may be written but not read cannot be opened for its flush: that counts as
// done. The system's reason when it failed, else 0.
int flush_folder_at(const std::string& folder);

// The access ACL as the system stores it; empty when there is none (or the file system keeps
// none). Of the open file, or of the file at `path` (which needs no permission on the file).
std::string access_acl(int fd);
std::string access_acl(const std::string& path);
extern const char* const access_acl_name;

// The extended attribute that a save in place of a file with other names (hard links) sets on
// the file while it may be cut short: the absolute path of its backup, so that an open
// through any of its names finds what the save left.
extern const char* const unfinished_save_mark;

// Copies `from`, from byte `from_offset` to its end, to the open file `to` at the same
// offset. The system's reason when it failed, else 0.
int copy_contents(int from, int to, long long from_offset = 0);

// The system's reason for a failed write of `what`; a file size limit is named as such,
// since the file is too large only for this program.
std::string write_reason(int code, const std::string& what);

// Tells a test's hook of a step of a save.
void step(const char* name);

}  // namespace platform::detail
