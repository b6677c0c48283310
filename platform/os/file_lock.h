#pragma once
// An advisory lock over a whole file, so that two programs never write one file at once: a
// writer takes it when it opens the file and holds it until it closes it, and a save
// (platform/os/replace_file.h) takes the same lock while it puts its new contents in place.
// Readers take no lock and are never blocked. The lock lives on a descriptor of its own (flock), so the
// writer's other descriptors on the file may be opened and closed freely; it is released
// when the object goes away, and by the system when the process ends.
#include <chrono>
#include <string>

namespace platform {

// How long a writer waits for another program to finish writing the same file before it
// gives up: every kind of file that writers lock waits the same.
inline constexpr std::chrono::milliseconds writer_lock_wait{2000};
// How long a save waits for another save, or a writer, of the same file: longer than a
// writer waits, since a save written in place copies a large file twice and flushes it.
inline constexpr std::chrono::milliseconds save_lock_wait{10000};

// Takes the lock that File_lock holds, on the open file `fd` (opened for reading or
// writing), trying again for up to `wait` while another holder has it. False, with `error`
// saying why without the file's name, when the wait ran out or the file cannot be locked.
// The lock goes with the last descriptor of that opening.
[[nodiscard]] bool lock_exclusively(int fd, std::chrono::milliseconds wait, std::string& error);

class File_lock {
 public:
  File_lock() = default;
  ~File_lock() { release(); }
  File_lock(const File_lock&) = delete;
  File_lock& operator=(const File_lock&) = delete;

  // Takes the lock on the existing file `path`, trying again for up to `wait` while another
  // holder has it. False, with error() saying why, when the wait ran out ("another program
  // is writing it"), when the file was removed or replaced while waiting, or when the file
  // cannot be opened or locked (the system's reason). A lock already held is released first.
  bool acquire(const std::string& path, std::chrono::milliseconds wait);
  void release();
  bool held() const { return fd >= 0; }
  // The descriptor that holds the lock (-1 when none is held). It stays open on the file
  // for as long as the lock is held, so the holder can flush the file to disk through it.
  int descriptor() const { return fd; }
  // Why acquire() failed, without the file's name: the caller names the file.
  const std::string& error() const { return message; }

 private:
  int fd = -1;
  std::string message;
};

}  // namespace platform
