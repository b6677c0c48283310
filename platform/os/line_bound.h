#pragma once
// The bound on the length of a line that the suite's text readers take. It lies far above
// the longest line of any format the suite reads; a longer line means a file that is not
// what it is named (a binary file, a device, a file without line ends), and the reader
// stops there with this message rather than fill memory.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr std::size_t longest_text_line = 65536;

// "<file>: line <line> is longer than 65536 bytes; the file is not read further".
inline std::string line_too_long_message(std::string_view file, std::size_t line,
                                         std::size_t bound = longest_text_line)
{
  return std::string(file) + ": line " + std::to_string(line) + " is longer than " + std::to_string(bound) +
         " bytes; the file is not read further";
}

}  // namespace platform
