#include "platform/os/text_encoding.h"

#include <cstdint>
#include <ios>
#include <streambuf>

namespace platform {

namespace {

// Code points of the bytes 0x80 to 0x9F, where Windows-1252 differs from Latin-1.
constexpr char32_t high_c1[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void append_utf8(std::string& out, char32_t c)
{
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

uint8_t byte_at(std::string_view text, std::size_t i)
{
  return static_cast<uint8_t>(text[i]);
}

// The length of the UTF-8 character that starts at `i` (a byte above 0x7F), with its code
// point; 0 when the bytes there form none (a lone byte, an overlong form, a surrogate).
std::size_t utf8_character_at(std::string_view text, std::size_t i, char32_t& code)
{
  const uint8_t first = byte_at(text, i);
  std::size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    code = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    code = first & 0x0F;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    code = first & 0x07;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const uint8_t next = byte_at(text, i + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  return length;
}

// The Windows-1252 byte of a character beyond ASCII, or 0 when the code page has none. The
// five bytes the code page leaves unassigned stand for the control characters of their
// value, as Windows reads them.
uint8_t cp1252_byte(char32_t code)
{
  if (code >= 0xA0 && code <= 0xFF) return static_cast<uint8_t>(code);
  for (uint8_t k = 0; k < 32; ++k)
    if (high_c1[k] == code && code != 0xFFFD) return static_cast<uint8_t>(0x80 + k);
  if (code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D)
    return static_cast<uint8_t>(code);
  return 0;
}

char32_t cp1252_code(uint8_t byte)
{
  if (byte < 0x80 || byte >= 0xA0) return byte;
  return high_c1[byte - 0x80];
}

}  // namespace

std::string cp1252_to_utf8(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    if (byte < 0x80)
      out += ch;
    else
      append_utf8(out, cp1252_code(byte));
  }
  return out;
}

Text_encoding encoding_of(std::string_view text)
{
  Text_encoding found = Text_encoding::ascii;
  for (std::size_t i = 0; i < text.size();) {
    if (byte_at(text, i) < 0x80) {
      ++i;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = utf8_character_at(text, i, code);
    if (length == 0) return Text_encoding::windows_1252;
    found = Text_encoding::utf8;
    i += length;
  }
  return found;
}

Text_encoding combined_encoding(Text_encoding a, Text_encoding b)
{
  if (a == Text_encoding::windows_1252 || b == Text_encoding::windows_1252)
    return Text_encoding::windows_1252;
  if (a == Text_encoding::utf8 || b == Text_encoding::utf8) return Text_encoding::utf8;
  return Text_encoding::ascii;
}

std::string in_encoding(std::string_view text, Text_encoding encoding, std::size_t& replaced)
{
  if (encoding == Text_encoding::ascii || encoding_of(text) == Text_encoding::ascii) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // Line by line: a line that holds a byte that is no UTF-8 is Windows-1252 as a whole,
  // even where two of its bytes happen to form a UTF-8 character.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(start, end - start);
    start = end;
    const Text_encoding line_encoding = encoding_of(line);
    if (line_encoding == Text_encoding::ascii || line_encoding == encoding) {
      out.append(line);
    } else if (encoding == Text_encoding::utf8) {
      out += cp1252_to_utf8(line);
    } else {
      for (std::size_t i = 0; i < line.size();) {
        const uint8_t byte = byte_at(line, i);
        if (byte < 0x80) {
          out += static_cast<char>(byte);
          ++i;
          continue;
        }
        char32_t code = 0;
        const std::size_t length = utf8_character_at(line, i, code);
        // A line judged UTF-8 holds no stray byte; one is kept as it is all the same, so that
        // the walk always moves on.
        if (length == 0) {
          out += static_cast<char>(byte);
          ++i;
          continue;
        }
        i += length;
        if (const uint8_t narrow = cp1252_byte(code); narrow != 0) {
          out += static_cast<char>(narrow);
        } else {
          out += '?';
          ++replaced;
        }
      }
    }
  }
  return out;
}

std::size_t utf8_character_start(std::string_view text, std::size_t at)
{
  while (at > 0 && at < text.size() && (byte_at(text, at) & 0xC0) == 0x80) --at;
  return at;
}

std::streamoff skip_byte_order_mark(std::streambuf& text)
{
  char mark[3] = {};
  if (text.sgetn(mark, 3) == 3 && std::string_view(mark, 3) == "\xEF\xBB\xBF") return 3;
  text.pubseekpos(0, std::ios_base::in);
  return 0;
}

}  // namespace platform
