#pragma once
// What a reader asks before it opens a file the user named: is it a regular file (or a link
// to one)? A folder, a FIFO, a device or a socket is refused with a reason, so that no reader
// hangs on a pipe, reads a device without end or takes a folder for an empty file. The check
// never blocks and never opens the file. And what a writer asks of a folder before it makes
// files there.
#include <string>

namespace platform {

// Empty when `native_path` is a regular file or a link to one; otherwise the reason, without
// the file's name: "is a folder", "is not a regular file (a pipe)", or the system's reason
// ("No such file or directory").
[[nodiscard]] std::string regular_file_problem(const std::string& native_path);

// Empty when this user may make and replace files in the folder `native_path`; otherwise the
// system's reason ("Permission denied", "Read-only file system", "No such file or directory").
[[nodiscard]] std::string folder_write_problem(const std::string& native_path);

}  // namespace platform
