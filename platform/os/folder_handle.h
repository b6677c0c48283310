#pragma once
// Folders held open while a program removes and writes its own files in them, so that a
// symbolic link standing at any part of a path is never followed. A folder is opened beneath
// an open folder by one name, never through a link at that name; its entries are listed,
// looked at, removed and made relative to it. A writer that only takes paths (the grid
// layers, a replaced file) reaches an entry through path_of(), which names the open folder
// itself, whatever has been put at its name since it was opened; messages show the user's
// path instead (shown_path(), user_text()).
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

// What stands at a name in a folder, a link not followed.
enum class Entry_kind { none, file, folder, link, other };

// What became of a symbolic link at a name where a program puts a file or folder of its own.
struct Link_clearing {
  bool removed = false;   // a link stood there and was removed as a link
  std::error_code error;  // why a link stays there (or the name could not be looked at)
  bool cleared() const { return !error; }
};

class Folder_handle {
 public:
  Folder_handle() = default;
  ~Folder_handle();
  Folder_handle(Folder_handle&& other) noexcept;
  Folder_handle& operator=(Folder_handle&& other) noexcept;
  Folder_handle(const Folder_handle&) = delete;
  Folder_handle& operator=(const Folder_handle&) = delete;

  // Opens the folder at `path` as the user names it (links in it followed: it is the user's
  // folder). Not open, with `error` set, when it cannot be opened or is no folder.
  static Folder_handle open(const std::string& path, std::error_code& error);

  // Opens the folder `name` (one name, no "/") in this folder; a link at `name` is not
  // followed and gives `error` too_many_symbolic_link_levels, a file not_a_directory.
  Folder_handle open_folder(const std::string& name, std::error_code& error) const;
  // Makes the folder `name` in this folder unless a folder stands there, and opens it; a
  // link at `name` is never followed, so the result is a real folder or an error.
  Folder_handle make_folder(const std::string& name, std::error_code& error) const;

  // What stands at `name`; `none` when nothing, or when it cannot be looked at (`error`
  // then says why).
  Entry_kind kind_of(const std::string& name, std::error_code& error) const;
  // The names of the folder's entries ("." and ".." left out), sorted. Empty, with `error`
  // set, when the folder cannot be read.
  std::vector<std::string> entries(std::error_code& error) const;

  // Removes the file, link or empty folder at `name` (a link as a link). True when it was
  // removed or nothing was there.
  bool remove(const std::string& name, std::error_code& error) const;
  // Removes `name` and, when it is a real folder, everything in it, depth first; links
  // inside are removed as links, never followed. True when nothing is left at `name`; the
  // first failure is in `error` (and its path, as the user sees it, in `failed_path`).
  bool remove_tree(const std::string& name, std::error_code& error, std::string* failed_path = nullptr) const;
  // Whether remove_tree(name) could remove everything at `name` as this user, decided
  // without removing anything: this folder must let the entry go (written and searched, and
  // a folder with the sticky bit only by the owner of either), neither may be marked
  // immutable or append-only (marks that hold even root), and a real folder must be opened
  // and listed, with each entry in it able to go. True when nothing is there. The first
  // hindrance is in `error` (and its path, as the user sees it, in `failed_path`).
  bool can_remove_tree(const std::string& name, std::error_code& error,
                       std::string* failed_path = nullptr) const;
  // Removes a symbolic link at `name` as a link (never what it names), so that a file or
  // folder of the program's own can take its place; nothing else at `name` is touched.
  Link_clearing clear_link(const std::string& name) const;

  // Writes `text` as the whole of a new file at `name`, never through a link at that name
  // (a link gives too_many_symbolic_link_levels) nor into another name of an old file there
  // (an old file is removed first): a program's scratch file, not flushed to disk. Every
  // write and the close are checked.
  bool write_file(const std::string& name, const std::string& text, std::error_code& error) const;
  // Moves the entry `name` of this folder to `new_name` in the open folder `into`, whatever
  // has been put at either folder's name since they were opened.
  bool move_to(const std::string& name, const Folder_handle& into, const std::string& new_name,
               std::error_code& error) const;

  // Flushes the folder's entries to disk (what was made, renamed or removed in it), so that
  // they survive a crash of the machine.
  bool flush(std::error_code& error) const;
  // Flushes the data of the file at `name` to disk, never through a link at that name (a
  // link gives too_many_symbolic_link_levels; nothing there, no_such_file_or_directory).
  bool flush_file(const std::string& name, std::error_code& error) const;

  // Whether the folder is still the one at `name` in `parent` (not moved away, nor replaced
  // by a link or another folder since it was opened).
  bool is_at(const Folder_handle& parent, const std::string& name) const;
  // Whether the paths of path_of() reach this folder: they go through /proc/self/fd, which
  // a system without /proc mounted lacks. False, with `error`, when they do not.
  bool reachable_by_path(std::error_code& error) const;

  bool is_open() const { return fd >= 0; }
  // The open folder's descriptor, for the platform's own calls (a child started in it).
  int descriptor() const { return fd; }
  // A path that reaches `name` in this very folder, for writers that take paths only.
  std::string path_of(const std::string& name) const;
  // A path that reaches this very folder from this process and from the programs it starts,
  // while it runs (through /proc/<its process number>/fd): for a child that reads by name
  // what this process holds. user_text() knows these paths too.
  std::string shared_path() const;
  // Where the folder is now, as the system tells it (it may have been moved since it was
  // opened); empty when that cannot be told, or the folder was removed.
  std::string present_path() const;
  // The folder's path as the user named it, and `name` in it.
  const std::string& shown_path() const { return shown; }
  std::string shown_path_of(const std::string& name) const;
  // `text` with every path_of() path made the path the user knows.
  std::string user_text(std::string text) const;

 private:
  Folder_handle(int fd, std::string shown) : fd(fd), shown(std::move(shown)) {}
  int fd = -1;
  std::string shown;
};

}  // namespace platform
