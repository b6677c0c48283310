#pragma once
// Windows-style paths on a POSIX file system.
//
// Parameter files written on Windows name other files with "\" separators, drive letters
// and any letter case. Reading accepts both separators; a drive ("C:") has no meaning here
// and is dropped; a name that does not exist as written is looked up again one folder at a
// time ignoring letter case, as Windows would find it.
#include <string>
#include <string_view>

namespace platform {

class Folder_handle;

// "\" becomes "/", a leading drive letter with its colon is dropped. Nothing else changes.
std::string to_native_path(std::string_view path);

// The path of an existing file or folder that matches `path` (after to_native_path) when
// compared folder by folder ignoring ASCII letter case; an exact match is preferred and
// the entries of a folder are tried in name order. When nothing matches, the longest
// existing prefix is resolved and the rest is kept as written, so a new file is created
// with the case the program asked for inside the folder that already exists.
std::string resolve_path(std::string_view path);

// True when a file or folder exists at `path` under the lookup of resolve_path.
bool path_exists(std::string_view path);

// While one lives, resolve_path takes the path of an entry of `folder` as written: the folder
// is one the program made for files it names itself, so a name there in another letter case is
// not its file, and a name missing there (a new file's) is not looked for by listing the
// folder. It holds for every path that names an entry of the folder (folder.path_of(name),
// the folder's own path and a name, a bare name when the folder is the working folder). Paths
// beneath the folder's subfolders, and every other path, are looked up as before. It holds
// for the thread that made it, and `folder` must stay open while it lives.
class Names_as_written {
 public:
  explicit Names_as_written(const Folder_handle& folder);
  ~Names_as_written();
  Names_as_written(const Names_as_written&) = delete;
  Names_as_written& operator=(const Names_as_written&) = delete;

 private:
  std::string prefix;
};

// The environment variable through which a program that starts another in a folder of its
// own, which holds its own files alone (a watershed run's "sim_run"), tells it so: "1" says
// that the names in the working folder are to be taken as written (Names_as_written).
inline constexpr const char* own_working_folder_variable = "AGRO_OWN_WORKING_FOLDER";
// Whether the environment says so.
[[nodiscard]] bool own_working_folder_requested();

}  // namespace platform
