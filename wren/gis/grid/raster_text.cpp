#include "wren/gis/grid/raster_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace WREN {

namespace {

constexpr size_t longest_word = 64;

bool is_blank(int c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

bool Raster_tokens::next(std::string& word)
{
  using traits = std::streambuf::traits_type;
  word.clear();
  int c = buffer->sgetc();
  if (!started) {
    started = true;
    // Bytes that begin like the mark but are not one stay the start of the first word.
    constexpr unsigned char mark[] = {0xEF, 0xBB, 0xBF};
    size_t matched = 0;
    while (matched < sizeof mark && c == mark[matched]) {
      ++matched;
      c = buffer->snextc();
    }
    if (matched < sizeof mark) word.assign(reinterpret_cast<const char*>(mark), matched);
  }
  if (word.empty()) {
    while (c != traits::eof() && is_blank(c)) {
      if (c == '\n') ++line;
      c = buffer->snextc();
    }
    if (c == traits::eof()) return false;
  }
  line_of_token = line;
  while (c != traits::eof() && !is_blank(c)) {
    if (word.size() <= longest_word) word.push_back(static_cast<char>(c));
    c = buffer->snextc();
  }
  return true;
}

bool parse_raster_number(const std::string& word, double& value, bool* too_large)
{
  if (too_large) *too_large = false;
  if (word.empty() || word.size() > longest_word) return false;
  const char* begin = word.data();
  const char* end = begin + word.size();
  if (*begin == '+') ++begin;
  double v = 0;
  const auto result = std::from_chars(begin, end, v);
  if (result.ec != std::errc() || result.ptr != end) return false;
  // The largest float written with eight digits (3.4028235e+38, the missing value of float
  // grid layers) lies just above it and rounds to it; anything further is out of range.
  constexpr double float_rounding_limit = 3.4028235677973366e38;
  if (std::isfinite(v)) {
    if (std::fabs(v) >= float_rounding_limit) {
      if (too_large) *too_large = true;
      return false;
    }
    if (std::fabs(v) > std::numeric_limits<float>::max())
      v = std::copysign(std::numeric_limits<float>::max(), v);
  }
  value = v;
  return true;
}

std::string raster_number_text(float value)
{
  // Six significant digits as C's "%g" gives them, or nine when six would not read back as
  // the same float.
  char text[48];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  float back = 0;
  const char* begin = text[0] == '+' ? text + 1 : text;
  const auto parsed = std::from_chars(begin, result.ptr, back);
  if (std::isfinite(value) && (parsed.ec != std::errc() || back != value))
    result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
  return std::string(text, result.ptr);
}

}  // namespace WREN
