#include "convert/common/line_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/path_map.h"

Line_reader::Line_reader(const std::string& path, std::size_t longest_line)
    : path_(path), longest_line_(longest_line)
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
  std::streambuf& buffer = *in_.rdbuf();
  using traits = std::char_traits<char>;
  line.clear();
  if (!started_) {
    // Bytes that only begin like the mark are the start of the first line.
    started_ = true;
    static const unsigned char bom[] = {0xEF, 0xBB, 0xBF};
    std::size_t matched = 0;
    while (matched < 3 && buffer.sgetc() == bom[matched]) {
      buffer.sbumpc();
      ++matched;
    }
    if (matched < 3) line.assign(reinterpret_cast<const char*>(bom), matched);
  }
  int c = buffer.sbumpc();
  if (c == traits::eof() && line.empty()) {
    if (in_.bad()) {
      failed_ = true;
      error_ = path_ + ": read error after line " + std::to_string(line_number_);
    }
    return false;
  }
  for (; c != traits::eof() && c != '\n' && c != '\r'; c = buffer.sbumpc()) {
    if (line.size() == longest_line_) {
      failed_ = true;
      error_ = path_ + ": line " + std::to_string(line_number_ + 1) + " is longer than " +
               std::to_string(longest_line_) + " bytes; the file is not read further";
      line.clear();
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  // The LF of CR LF belongs to the same line end.
  if (c == '\r' && buffer.sgetc() == '\n') buffer.sbumpc();
  ++line_number_;
  return true;
}

std::string input_error(const std::string& path, std::size_t line, const std::string& message)
{
  return path + ":" + std::to_string(line) + ": " + message;
}
