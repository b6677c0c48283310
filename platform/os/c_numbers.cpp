/*
 * Converts numbers to and from text with one shared C locale object, so that a desktop with
 * decimal commas changes nothing. Reading first goes through terminated, which cuts a short string
 * off the view for the C library to parse. The read functions accept a prefix and clamp integers,
 * while the parse functions also check what follows and leave value untouched on failure. Both
 * format_c overloads go through vformat, which switches the calling thread's locale for the time
 * of the call.
 */
#include "platform/os/c_numbers.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

locale_t c_locale()
{
  // Built on the first call and kept until the program ends; the initialisation of a local static
  // is thread-safe.
  static locale_t loc = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool c_space(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strto* need a terminated string; views into file lines are not. A number never runs
// past the first blank after its start, so only the leading blanks and the word after them
// are copied: a view that reaches to the end of a whole file is not copied for every
// number read from it.
std::string terminated(std::string_view text)
{
  // The copy starts at offset 0, leading blanks included, so a count of characters used in it is
  // also an offset in the caller's view: "  12 34" gives "  12", and 4 used.
  std::size_t end = 0;
  while (end < text.size() && c_space(text[end])) ++end;
  while (end < text.size() && !c_space(text[end]) && text[end] != '\0') ++end;
  return std::string(text.substr(0, end));
}

std::string vformat(const char* fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  locale_t old = ::uselocale(c_locale());
  va_list ap2;
  va_copy(ap2, ap);
  // The first pass only measures, and it uses up ap2, so that ap is still fresh for the second.
  // The buffer's extra byte takes the terminating null, which out leaves off.
  int n = std::vsnprintf(nullptr, 0, fmt, ap2);
  va_end(ap2);
  std::string out;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    out.assign(buf.data(), static_cast<size_t>(n));
  }
  ::uselocale(old);
  va_end(ap);
  return out;
}

}  // namespace

int32_t read_int32(std::string_view text, size_t* consumed)
{
  std::string s = terminated(text);
  char* end = nullptr;
  long long v = ::strtoll_l(s.c_str(), &end, 10, c_locale());
  if (consumed) *consumed = static_cast<size_t>(end - s.c_str());
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

uint32_t read_uint32(std::string_view text, size_t* consumed)
{
  std::string s = terminated(text);
  char* end = nullptr;
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  // The sign is taken off here because strtoull would negate in 64 bits: "-2" would become 2^64-2
  // and clamp to 4294967295. Read as 2 and negated in 32 bits, it gives 4294967294.
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  errno = 0;
  unsigned long long v = ::strtoull_l(p, &end, 10, c_locale());
  if (end == p) {
    if (consumed) *consumed = 0;
    return 0;
  }
  if (consumed) *consumed = static_cast<size_t>(end - s.c_str());
  if (errno == ERANGE || v > UINT32_MAX) return UINT32_MAX;
  uint32_t r = static_cast<uint32_t>(v);
  return negative ? static_cast<uint32_t>(0u - r) : r;
}

double read_double(std::string_view text, size_t* consumed)
{
  std::string s = terminated(text);
  char* end = nullptr;
  double v = ::strtod_l(s.c_str(), &end, c_locale());
  if (consumed) *consumed = static_cast<size_t>(end - s.c_str());
  return v;
}

namespace {
bool only_blanks(std::string_view rest)
{
  for (char c : rest)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}
}  // namespace

bool parse_int32(std::string_view text, int32_t& value)
{
  size_t used = 0;
  std::string s = terminated(text);
  char* end = nullptr;
  errno = 0;
  long long v = ::strtoll_l(s.c_str(), &end, 10, c_locale());
  used = static_cast<size_t>(end - s.c_str());
  if (used == 0 || errno == ERANGE || v > INT32_MAX || v < INT32_MIN || !only_blanks(text.substr(used)))
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool parse_double(std::string_view text, double& value)
{
  size_t used = 0;
  double v = read_double(text, &used);
  if (used == 0 || !only_blanks(text.substr(used))) return false;
  value = v;
  return true;
}

std::string format_c(const char* printf_format, double value) { return vformat(printf_format, value); }
std::string format_c(const char* printf_format, long long value) { return vformat(printf_format, value); }

}  // namespace platform
