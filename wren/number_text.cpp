#include "wren/number_text.h"

#include <cctype>
#include <cstring>

#include "platform/os/c_numbers.h"

namespace {

int digit_value(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool is_c_space(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

uint32_t WREN_str_to_uint32(std::string_view text, uint8_t radix)
{
  std::size_t p = 0;
  while (p < text.size() && is_c_space(text[p])) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
    negative = text[p] == '-';
    ++p;
  }
  int base = radix;
  bool hex_prefix = p + 1 < text.size() && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X');
  if (base == 0) base = hex_prefix ? 16 : (p < text.size() && text[p] == '0' ? 8 : 10);
  if (base < 2 || base > 36) return 0;
  // "0x" counts as a prefix only when a hexadecimal digit follows it.
  if (base == 16 && hex_prefix && p + 2 < text.size() && digit_value(text[p + 2]) < 16) p += 2;
  uint64_t value = 0;
  bool overflow = false;
  bool any = false;
  for (; p < text.size(); ++p) {
    int d = digit_value(text[p]);
    if (d >= base) break;
    any = true;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (value > UINT32_MAX) {
      overflow = true;
      value = UINT32_MAX;
    }
  }
  if (!any) return 0;
  if (overflow) return UINT32_MAX;
  uint32_t result = static_cast<uint32_t>(value);
  return negative ? static_cast<uint32_t>(0u - result) : result;
}

namespace {

// Each function's text lives in one buffer that every call overwrites in place, so a
// pointer returned earlier stays valid and then holds the latest text. The buffer holds
// the longest text there is: 39 integer digits of the largest float, a sign, a point and
// up to `max_decimals` decimals (a float has no non-zero digit beyond the 149th decimal).
constexpr int max_decimals = 160;
constexpr std::size_t text_capacity = 1 + 39 + 1 + max_decimals + 1;

const char* fixed_text(char (&buffer)[text_capacity], double value, int decimals)
{
  const int places = decimals < 0 ? 0 : (decimals > max_decimals ? max_decimals : decimals);
  const std::string text = platform::format_c(("%." + std::to_string(places) + "f").c_str(), value);
  const std::size_t n = text.size() < text_capacity ? text.size() : text_capacity - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

}  // namespace

const char* WREN_float_32_to_str(float value, int decimals)
{
  thread_local char text[text_capacity];
  return fixed_text(text, static_cast<double>(value), decimals);
}

const char* WREN_float_64_to_str(double value, int decimals)
{
  thread_local char text[text_capacity];
  return fixed_text(text, static_cast<double>(static_cast<float>(value)), decimals);
}

namespace WREN {

bool isvowel(char c)
{
  switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
      return true;
    default:
      return false;
  }
}

void shrink_to(int max_size, std::string_view long_name, std::string& short_name)
{
  std::string work;
  for (char c : long_name)
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) work += c;
  std::size_t limit = max_size > 0 ? static_cast<std::size_t>(max_size) : 0;
  if (work.size() > limit) {
    std::string consonants;
    for (char c : work)
      if (!isvowel(c)) consonants += c;
    work = consonants;
  }
  if (work.size() > limit) {
    std::size_t length = work.size();
    std::size_t interval = length / (length - limit);
    std::string rebuilt;
    std::size_t cursor = 0;
    // Only the first `limit` positions survive the cut below, so the cursor is never
    // read past the text for them.
    for (std::size_t k = 0; k < length && k < limit && cursor < length; ++k) {
      rebuilt += work[cursor];
      cursor += (interval == 0 || k % interval == 0) ? 2 : 1;
    }
    work = rebuilt;
  }
  if (work.size() > limit) work.resize(limit);
  for (char& c : work) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  short_name = work;
}

double min_f64(double a, double b)
{
  return a >= b ? b : a;
}
double max_f64(double a, double b)
{
  return a > b ? a : b;
}
float min_f32(float a, float b)
{
  return a >= b ? b : a;
}
float max_f32(float a, float b)
{
  return a > b ? a : b;
}
int8_t min_i8(int8_t a, int8_t b)
{
  return b > a ? a : b;
}
int8_t max_i8(int8_t a, int8_t b)
{
  return b < a ? a : b;
}
int16_t min_i16(int16_t a, int16_t b)
{
  return b > a ? a : b;
}
int16_t max_i16(int16_t a, int16_t b)
{
  return b < a ? a : b;
}
int32_t min_i32(int32_t a, int32_t b)
{
  return b > a ? a : b;
}
int32_t max_i32(int32_t a, int32_t b)
{
  return b < a ? a : b;
}

}  // namespace WREN
