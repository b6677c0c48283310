#pragma once
// Numbers to text and back, short upper-case names and typed minimum and maximum.
// Numbers are always read and written in the C locale.
#include <cstdint>
#include <string>
#include <string_view>

// The leading unsigned integer of the text in `radix` (C strtoul rules with a 32-bit
// long: white space skipped, an optional sign ("-" negates modulo 2^32), "0x" allowed in
// radix 16, stops at the first character that does not fit, clamps to 4294967295 beyond
// 32 bits, 0 without digits).
uint32_t WREN_str_to_uint32(std::string_view text, uint8_t radix);

// The value in fixed notation with `decimals` decimals ("%.*f", at most 160). The text
// lives in one buffer per function and thread that each call overwrites: a pointer from an
// earlier call stays valid and then reads the latest text. Every float fits, the largest
// included.
const char* WREN_float_32_to_str(float value, int decimals);
// The value first rounded to a 32-bit float, then as WREN_float_32_to_str, in a text of
// its own.
const char* WREN_float_64_to_str(double value, int decimals);

namespace WREN {

// One of "aeiouAEIOU".
bool isvowel(char c);

// Short upper-case name of at most max_size characters (the 8-character field names of
// attribute tables): the letters and digits of the long name; when longer than max_size
// the vowels go; when still longer characters are dropped at a regular interval; then cut
// and upper-cased. "Evapotranspiration" gives "VTRNSPTN".
void shrink_to(int max_size, std::string_view long_name, std::string& short_name);

// Smaller or larger of two values. For equal values each returns its second argument
// (so min_f64(0.0, -0.0) is -0.0).
double min_f64(double a, double b);
double max_f64(double a, double b);
float min_f32(float a, float b);
float max_f32(float a, float b);
int8_t min_i8(int8_t a, int8_t b);
int8_t max_i8(int8_t a, int8_t b);
int16_t min_i16(int16_t a, int16_t b);
int16_t max_i16(int16_t a, int16_t b);
int32_t min_i32(int32_t a, int32_t b);
int32_t max_i32(int32_t a, int32_t b);

}  // namespace WREN
