#pragma once
// Replacing a file's whole contents so that a crash or a failed write never leaves a mix:
// the new contents go to a temporary file in the same folder, which is flushed to disk and
// renamed over the old file, and the folder is flushed after. The new file keeps the old
// one's owner, group and permission bits. A symbolic link is followed, so it stays a link
// and the file it names gets the new contents; a program's own files (a run's reports) ask
// instead that a link standing at their name be replaced by the new file, so that nothing
// is written through it. This is the one way the suite replaces a file.
#include <cstddef>
#include <cstdio>
#include <string>
#include <system_error>

namespace platform {

// What a replacement does with a symbolic link at the path it is given.
enum class Link_at_path {
  // The link stays; the file it names gets the new contents (a user's file reached through
  // a link).
  follow,
  // The new file takes the link's place; what the link named stays as it was (a program's
  // own file, which it never writes through a link).
  replace,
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
  // names (beside a link's target when `links` follows it, beside the link otherwise).
  // False, with error() saying what and why, when `path` names a folder or something else
  // that is not a plain file, a file that is read-only (no write permission for anyone, or
  // none for this user), another user's file (unless this user is root, who can give the
  // new file to its owner), or when the temporary file cannot be made. A replacement still
  // open is abandoned first. Temporary files of this file that a killed or crashed process
  // left beside it are removed first (only those of processes that no longer run).
  [[nodiscard]] bool begin(const std::string& path, Link_at_path links = Link_at_path::follow);

  // The open temporary file; -1 when none is open.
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
  // group and permission bits, flushes it to disk, closes it, renames it over the file and
  // flushes the folder.
  // False, with error() saying what and why, when any step failed: the old file is then as
  // it was and the temporary file is gone, except when only the folder's flush failed after
  // the rename (the new contents are in place then, and error() says so).
  [[nodiscard]] bool commit();
  // Removes the temporary file; the old file stays as it was. Nothing when none is open.
  void abandon();

  bool active() const { return fd >= 0; }
  // The file that is replaced: `path`, with symbolic links followed when asked.
  const std::string& target_path() const { return target; }
  const std::string& temporary_path() const { return temporary; }
  const std::string& error() const { return message; }

 private:
  std::string requested;  // the path as given, for messages
  std::string target;
  std::string temporary;
  std::string folder;
  std::string message;
  int fd = -1;
  std::FILE* file = nullptr;
  bool keep_mode = false;  // an old file was there: its owner, group and mode go to the new one
  unsigned old_mode = 0;
  unsigned old_owner = 0;
  unsigned old_group = 0;
  bool write_failed = false;
  bool discarding = false;  // the stream is closed unflushed

  struct Stream_io;
  bool fail(const std::string& what, int code);
  void close_temporary();
};

// The whole text as the file's new contents. False when anything failed, and `error` (when
// given) says what failed and why; no temporary file is left, and the old file is as it was
// unless only the folder's flush failed after the rename (as with commit()).
[[nodiscard]] bool replace_file_contents(const std::string& path, const std::string& text,
                                         std::string* error = nullptr,
                                         Link_at_path links = Link_at_path::follow);

// What remove_link_at did at its path: found no link there, removed one, or found one that
// could not be removed.
enum class Link_removal { none, removed, not_removed };
// Removes a symbolic link standing at `path`, never what it names, so that a program's own
// file or folder can take its place. `none` when no link is there, `removed`, or
// `not_removed` with `error` saying why it could not be removed.
Link_removal remove_link_at(const std::string& path, std::error_code& error);

}  // namespace platform
