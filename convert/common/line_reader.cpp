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
  if (!std::getline(in_, line)) {
    if (in_.bad()) {
      failed_ = true;
      error_ = path_ + ": read error after line " + std::to_string(line_number_);
    }
    return false;
  }
  ++line_number_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string input_error(const std::string& path, std::size_t line, const std::string& message)
{
  return path + ":" + std::to_string(line) + ": " + message;
}
