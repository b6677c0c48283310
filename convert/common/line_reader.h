#pragma once
// Reading the converters' text input one line at a time. A line ends with LF, CR LF or a lone CR,
// so files written on Windows (CR LF) or on old Macintosh systems (CR) read the same as files
// written here: the Canadian archive
// tells its kinds of line apart by their length, and the station file's columns are counted
// from the start of the line. A UTF-8 byte-order mark at the start of the file is skipped.
// A line longer than the reader's bound (far above the longest line of any input format)
// ends the reading with an error, so that a file without line ends (a binary file, a device)
// never fills memory.
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/line_bound.h"

class Line_reader {
 public:
  // No input format of the converters has lines of more than a thousand bytes.
  static constexpr std::size_t default_longest_line = platform::longest_text_line;

  explicit Line_reader(const std::string& path, std::size_t longest_line = default_longest_line);
  // False when the file could not be opened; `error` says why.
  bool is_open() const { return open_; }
  const std::string& error() const { return error_; }
  // The next line without its line end; false at the end of the file, on a read error or at a
  // line longer than the bound (then `failed` is true and `error` says why, naming the file).
  bool next(std::string& line);
  bool failed() const { return failed_; }
  // 1-based number of the line last returned.
  std::size_t line_number() const { return line_number_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::size_t longest_line_;
  std::ifstream in_;
  bool open_ = false;
  bool failed_ = false;
  bool started_ = false;  // the byte-order mark was looked for
  std::size_t line_number_ = 0;
  std::string error_;
  // The file is read in blocks; lines are cut out of the block with their ends searched
  // for, not read a byte at a time.
  std::vector<char> block_;
  std::size_t block_pos_ = 0;
  std::size_t block_end_ = 0;
  // Reads the next block; false at the end of the file or on a read error.
  bool fill();
};

// "file:line: message", the form of every input error the converters print.
std::string input_error(const std::string& path, std::size_t line, const std::string& message);
