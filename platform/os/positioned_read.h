#pragma once
// A file open for reading at given offsets, so that several threads can each read their own
// part of it at once (pread(2)); the file's position is never used.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class Positioned_reader {
 public:
  Positioned_reader() = default;
  ~Positioned_reader();
  Positioned_reader(const Positioned_reader&) = delete;
  Positioned_reader& operator=(const Positioned_reader&) = delete;

  // Opens the file at `native_path` for reading, after the regular-file check. Empty when it
  // is open; otherwise the reason, without the file's name.
  [[nodiscard]] std::string open(const std::string& native_path);
  // Reads up to `size` bytes at `offset` into `data`, fewer only at the end of the file.
  // The number of bytes read, or -1 with errno set when reading failed.
  long long read_at(std::uint64_t offset, void* data, std::size_t size) const;

 private:
  int fd = -1;
};

}  // namespace platform
