#pragma once
// Numbers in files and on command lines are read and written in the C locale, whatever
// locale the user's desktop sets. Reading follows the C library's prefix rules (leading
// blanks, a sign, as many characters as form a number; the rest is ignored) with the
// integer widths of the original 32-bit platform.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// As strtol with a 32-bit long: out-of-range values clamp to INT32_MIN / INT32_MAX; no
// digits gives 0. `consumed`, when given, receives the number of characters used.
int32_t read_int32(std::string_view text, size_t* consumed = nullptr);
// As strtoul with a 32-bit long: a leading "-" negates modulo 2^32; beyond 32 bits
// clamps to UINT32_MAX.
uint32_t read_uint32(std::string_view text, size_t* consumed = nullptr);
// As strtod in the C locale; no number gives 0.
double read_double(std::string_view text, size_t* consumed = nullptr);

// True when the whole text (blanks around it allowed) is one number of that kind.
bool parse_int32(std::string_view text, int32_t& value);
bool parse_double(std::string_view text, double& value);

// printf-style formatting in the C locale ("%.3f", "%g" ...), of any length.
std::string format_c(const char* printf_format, double value);
std::string format_c(const char* printf_format, long long value);

}  // namespace platform
