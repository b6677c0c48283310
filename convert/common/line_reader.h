#pragma once
// Reading the converters' text input one line at a time. A line ends with LF, CR LF or a lone CR,
// so files written on Windows (CR LF) or on old Macintosh systems (CR) read the same as files
// written here: the Canadian archive
// tells its kinds of line apart by their length, and the station file's columns are counted
// from the start of the line.
#include <cstddef>
#include <fstream>
#include <string>

class Line_reader {
 public:
  explicit Line_reader(const std::string& path);
  // False when the file could not be opened; `error` says why.
  bool is_open() const { return open_; }
  const std::string& error() const { return error_; }
  // The next line without its line end; false at the end of the file or on a read error
  // (then `failed` is true and `error` says why).
  bool next(std::string& line);
  bool failed() const { return failed_; }
  // 1-based number of the line last returned.
  std::size_t line_number() const { return line_number_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ifstream in_;
  bool open_ = false;
  bool failed_ = false;
  std::size_t line_number_ = 0;
  std::string error_;
  std::string text_;                      // what the last LF ended
  std::size_t rest_ = std::string::npos;  // where its next line starts; npos when used up
};

// "file:line: message", the form of every input error the converters print.
std::string input_error(const std::string& path, std::size_t line, const std::string& message);
