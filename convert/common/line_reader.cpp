#include "convert/common/line_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/path_map.h"

Line_reader::Line_reader(const std::string& path) : path_(path)
{
  const std::string found = platform::resolve_path(path);
  std::error_code ec;
  if (std::filesystem::is_directory(found, ec)) {
    error_ = path + ": is a folder, not a file";
    return;
  }
  in_.open(found, std::ios::binary);
  if (!in_) {
    error_ = path + ": cannot open: " + std::strerror(errno);
    return;
  }
  open_ = true;
}

bool Line_reader::next(std::string& line)
{
  if (!open_ || failed_) return false;
  if (rest_ == std::string::npos) {
    if (!std::getline(in_, text_)) {
      if (in_.bad()) {
        failed_ = true;
        error_ = path_ + ": read error after line " + std::to_string(line_number_);
      }
      return false;
    }
    rest_ = 0;
  }
  // A CR inside what LF ends is a line end of its own; one that closes it is the CR of CR LF.
  const std::size_t cr = text_.find('\r', rest_);
  if (cr == std::string::npos) {
    line.assign(text_, rest_);
    rest_ = std::string::npos;
  } else {
    line.assign(text_, rest_, cr - rest_);
    rest_ = cr + 1 < text_.size() ? cr + 1 : std::string::npos;
  }
  ++line_number_;
  return true;
}

std::string input_error(const std::string& path, std::size_t line, const std::string& message)
{
  return path + ":" + std::to_string(line) + ": " + message;
}
