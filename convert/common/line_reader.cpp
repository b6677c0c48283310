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

namespace {

constexpr std::size_t block_size = 64 * 1024;

}  // namespace

bool Line_reader::fill()
{
  if (block_.size() != block_size) block_.resize(block_size);
  in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
  block_pos_ = 0;
  block_end_ = static_cast<std::size_t>(in_.gcount());
  return block_end_ > 0;
}

bool Line_reader::next(std::string& line)
{
  if (!open_ || failed_) return false;
  line.clear();
  if (!started_) {
    // Only the whole mark is skipped; bytes that only begin like it start the first line.
    started_ = true;
    if (fill() && block_end_ >= 3 && static_cast<unsigned char>(block_[0]) == 0xEF &&
        static_cast<unsigned char>(block_[1]) == 0xBB && static_cast<unsigned char>(block_[2]) == 0xBF)
      block_pos_ = 3;
  }
  if (block_pos_ == block_end_ && !fill()) {
    if (in_.bad()) {
      failed_ = true;
      error_ = path_ + ": read error after line " + std::to_string(line_number_);
    }
    return false;
  }
  for (;;) {
    const char* start = block_.data() + block_pos_;
    const char* end = block_.data() + block_end_;
    // The first LF, then the first CR before it: a line ends at whichever comes first.
    const char* stop = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
    if (!stop) stop = end;
    if (const void* cr = std::memchr(start, '\r', static_cast<std::size_t>(stop - start)))
      stop = static_cast<const char*>(cr);
    const std::size_t length = static_cast<std::size_t>(stop - start);
    if (line.size() + length > longest_line_) {
      failed_ = true;
      error_ = platform::line_too_long_message(path_, line_number_ + 1, longest_line_);
      line.clear();
      return false;
    }
    line.append(start, length);
    block_pos_ += length;
    if (stop != end) {
      ++block_pos_;
      // The LF of CR LF belongs to the same line end, also across blocks.
      if (*stop == '\r' && (block_pos_ < block_end_ || fill()) && block_[block_pos_] == '\n') ++block_pos_;
      break;
    }
    if (!fill()) break;  // the last line has no line end
  }
  ++line_number_;
  return true;
}

std::string input_error(const std::string& path, std::size_t line, const std::string& message)
{
  return path + ":" + std::to_string(line) + ": " + message;
}
