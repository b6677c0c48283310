#pragma once
// What a save of a file (replace_file.cpp) and the settling of a save that did not finish
// (unfinished_save.cpp) share: the names of the files a save makes beside the file it
// replaces, and the few steps both take on them. Not for use outside platform/os.
//
// A save of the file "<name>" writes the new contents into a file of its own in the same folder,
// made without a name where the file system can (so that a process killed while it writes
// leaves nothing), and gives it a name only once it is whole: the file's own name where no file
// stood (never replacing one made meanwhile), the name of the new contents of a save in place,
// or ".<name>.tmp<id>" just before it is renamed over the file. <id> is the inode number of the
// old file, whose lock the save holds while that name stands, so that no two saves share it;
// the next save of the file, under the lock, removes one of its user's that a killed save left
// there, and sets aside anything else that stands there. Where no old file's lock can be held,
// a link that is replaced gives <id>, its inode number: the new contents hold a lock of their
// own while that name stands, and the next save of the file by the same user, while the link
// stands, removes one of its user's that no save holds locked there. Where that name is taken
// all the same (a save still going, another user's file, which stay), or the old file is
// another user's output that this user may neither read nor write, <id> is the new contents'
// own inode number, which no other file has and no later save looks up (a program removes
// those of its own files: platform/os/save_temporaries.h). Where the file system makes no
// unnamed files, the file is made under ".<name>.tmp<process>_<serial>" from the start, and a
// save, under the file's lock, removes those of its user that processes which ended left.
// A save in place gives the files it leaves beside the file, while it may be cut short, names
// fixed by the file itself: its inode number <id>, which every name of the file shares, so that
// whoever opens it finds them by looking two names up, never by listing the folder, and no other
// file (a copy, another file whose name begins alike) ever takes them for its own:
//   "<name>.backup<id>"      the old contents, whole, until the new ones are on disk;
//   ".<name>.new<id>"        the new contents, whole, until they are in place;
// and, once such a save has been settled, what it left under names that nothing removes
// unasked ("-<n>" after them when the name is taken):
//   "<name>.unfinished<id>"  the new contents that save was writing;
//   "<name>.earlier<id>"     what the file held before that save.
// "<name>" is cut to its first 200 bytes, so that every such name fits any file system; the
// inode number tells apart two files whose names begin alike.
#include <cstddef>
#include <string>

struct stat;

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
// The start of the names of a save's temporary files: ".<name>.tmp".
std::string temporary_prefix(const std::string& name);
// The name a save's new contents take just before they are renamed over the file `name`, whose
// inode number (or the link's, for a link that is replaced) is `id`: ".<name>.tmp<id>".
std::string renamed_temporary_name(const std::string& name, unsigned long long id);

// Makes an unnamed file in the folder `folder`, open for reading and writing, with the mode
// `mode` (less the umask); -1 with errno set when it could not be made. A file system that
// makes no unnamed files (or a system without /proc, through which it is given a name) fails
// with EOPNOTSUPP. A test may replace it.
extern int (*open_unnamed_file)(const std::string& folder, unsigned mode);
// Makes a file of a save's own beside the file `name` in the folder `folder` (`at`: the same
// folder as the start of a path, with its slash), open for reading and writing, with the mode
// `mode`: an unnamed one (open_unnamed_file), else, where the file system makes none, one
// made exclusively under a hidden name of this process's (".<name>.tmp<process>_<serial>"),
// which `hidden` then holds (empty for an unnamed file). The system's reason when it could not
// be made, else 0; `fd` is then -1.
int make_own_file(const std::string& folder, const std::string& at, const std::string& name, unsigned mode,
                  int& fd, std::string& hidden);
// Gives the unnamed file open as `fd` the name `name`, unless something stands there (EEXIST),
// and tells a test's observer (platform/os/durability.h) of it as a rename. The system's reason
// when it failed, else 0.
int give_name(int fd, const std::string& name);
// Where the file system makes no unnamed files: removes the temporary files that saves of the
// file `name` in `folder` left when their process ended (named ".<name>.tmp<process>_<serial>",
// regular files of this user's, of a process that no longer runs). Lists the folder, which
// only such file systems need.
void remove_stale_temporaries(const std::string& folder, const std::string& name);
// The names of what a save in place of the file `name`, of inode `id`, leaves beside it.
std::string backup_name(const std::string& name, unsigned long long id);
std::string new_contents_name(const std::string& name, unsigned long long id);
std::string unfinished_name(const std::string& name, unsigned long long id);
std::string earlier_name(const std::string& name, unsigned long long id);

// Removes `path` when it still names the file of device `device` and inode number `inode`, one
// that this save made: what another user put in its place meanwhile is not removed. 0 when it
// was removed or nothing stands there, ESTALE when another file stands there (left as it is),
// else the system's reason.
int remove_own(const std::string& path, unsigned long long device, unsigned long long inode);

// What stands at a name, for the user, when it is no regular file ("a folder" ...).
std::string kind_of_entry(const struct stat& st);

// A user as messages name one: by name as "ls -l" shows it, with the number beside
// ("colleague (1002)"), where the user database knows the user; by the number alone where it
// does not, or cannot be asked.
std::string user_named(unsigned long long user);

// A regular file (not a link) stands at `name` in the folder open as `folder`.
bool is_regular_at(int folder, const std::string& name);

// Renames `from` to `to` unless something stands at `to`: EEXIST then, 0 when renamed.
int rename_without_replacing(const std::string& from, const std::string& to);

// Gives a file that a save left, or that stands where a save puts its own, the visible name
// `visible` (with "-<n>" after it when that is taken), so that nothing removes it unasked. The
// name it has now: `file` when it could not be renamed, and `notes` then gets "; " and why.
std::string set_aside(const std::string& file, const std::string& visible, std::string& notes);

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
// the file before it makes its backup and removes once the file is whole: the absolute path
// of its backup, so that an open through any of its names finds what the save left. A copy
// of the file may carry it too: the backup's name says which file it belongs to.
extern const char* const unfinished_save_mark;
// Sets an extended attribute on an open file, as fsetxattr does; a test may make it fail.
extern int (*set_file_attribute)(int fd, const char* name, const void* value, std::size_t size, int flags);

// Copies `from`, from byte `from_offset` to its end, to the open file `to` at the same
// offset. The system's reason when it failed, else 0.
int copy_contents(int from, int to, long long from_offset = 0);

// The system's reason for a failed write of `what`; a file size limit is named as such,
// since the file is too large only for this program.
std::string write_reason(int code, const std::string& what);

// Tells a test's hook of a step of a save.
void step(const char* name);

}  // namespace platform::detail
