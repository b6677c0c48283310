#pragma once
// The words and numbers of raster text files, read and written in the C locale whatever
// the user's locale.
#include <cstdint>
#include <streambuf>
#include <string>

namespace WREN {

// The blank-separated words of a text (blanks, tabs, carriage returns and line ends
// separate them), with the line each begins on. A UTF-8 byte-order mark at the start of the
// text, which some Windows editors write, is no part of its first word.
class Raster_tokens {
 public:
  explicit Raster_tokens(std::streambuf* i_buffer) : buffer(i_buffer) {}
  // The next word; false at the end of the text. A word longer than 64 characters is kept
  // only in part and is never a number.
  bool next(std::string& word);
  // The line (counted from 1) on which the last word began.
  uint64_t token_line() const { return line_of_token; }

 private:
  std::streambuf* buffer;
  uint64_t line = 1;
  uint64_t line_of_token = 1;
  bool started = false;  // the byte-order mark was looked for
};

// True when the whole word is one decimal number (a leading "+" allowed) within the range
// of a 32-bit float. A number beyond that range is refused with `too_large` set, so that a
// reader can name it as such rather than as no number.
bool parse_raster_number(const std::string& word, double& value, bool* too_large = nullptr);
// A float as C's "%g" writes it ("30", "-9999", "0.1", "400000", "1e+11"), with nine
// significant digits where six would not read back as the same float.
std::string raster_number_text(float value);

}  // namespace WREN
