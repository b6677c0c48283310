#include "wren/format/vv_entry.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/os/c_numbers.h"
#include "platform/os/text_compare.h"
#include "wren/number_text.h"

namespace WREN {

namespace {

std::string annotation_text(const char* annotation)
{
  return annotation ? std::string(annotation) : std::string();
}

// Digits of an unsigned value in the radix, lower-case letters above 9.
std::string unsigned_text(uint32_t value, uint8_t radix)
{
  uint32_t base = (radix >= 2 && radix <= 36) ? radix : 10;
  char digits[33];
  int n = 0;
  do {
    uint32_t d = value % base;
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
    value /= base;
  } while (value != 0);
  std::string text;
  text.reserve(static_cast<std::size_t>(n));
  while (n > 0) text += digits[--n];
  return text;
}

bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

// Where the digits of a plain decimal number begin in `text`: past the C locale's white
// space and one sign (`negative` tells which). npos when something else follows: no digit,
// "0x", "inf", "nan"...
std::size_t plain_digits_at(std::string_view text, bool& negative)
{
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) return std::string_view::npos;
  char c = text[at];
  char after = at + 1 < text.size() ? text[at + 1] : '\0';
  if (c == '0' && (after == 'x' || after == 'X')) return std::string_view::npos;
  if (is_digit(c) || (c == '.' && is_digit(after))) return at;
  return std::string_view::npos;
}

// A short decimal ("12.50", "0.125", "3e4") from its first digit or point: up to 15
// significant digits form an integer that a double holds exactly, and powers of ten up to
// 1e22 are exact too, so one multiplication or division gives the correctly rounded value,
// the same as strtod's. False for anything longer or further out.
bool read_short_decimal(const char* at, const char* end, double& value)
{
  static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  uint64_t digits = 0;
  int significant = 0;
  int exponent = 0;
  for (; at < end && is_digit(*at); ++at) {
    if (digits == 0 && *at == '0') continue;
    if (++significant > 15) return false;
    digits = digits * 10 + static_cast<uint64_t>(*at - '0');
  }
  if (at < end && *at == '.') {
    for (++at; at < end && is_digit(*at); ++at) {
      --exponent;
      if (digits == 0 && *at == '0') continue;
      if (++significant > 15) return false;
      digits = digits * 10 + static_cast<uint64_t>(*at - '0');
    }
  }
  // An exponent counts only with a digit after the "e" and its sign, as for strtod.
  if (at < end && (*at == 'e' || *at == 'E')) {
    const char* sign = at + 1;
    bool negative = sign < end && *sign == '-';
    const char* first = sign < end && (*sign == '+' || *sign == '-') ? sign + 1 : sign;
    if (first < end && is_digit(*first)) {
      int written = 0;
      const char* p = first;
      for (; p < end && is_digit(*p); ++p) {
        if (written > 1000) return false;
        written = written * 10 + (*p - '0');
      }
      exponent += negative ? -written : written;
    }
  }
  if (digits == 0) {
    value = 0;
    return true;
  }
  if (exponent < -22 || exponent > 22) return false;
  double mantissa = static_cast<double>(digits);
  value = exponent >= 0 ? mantissa * powers_of_ten[exponent] : mantissa / powers_of_ten[-exponent];
  return true;
}

// The value platform::read_double gives (strtod in the C locale), read in place for plain
// decimal numbers; other forms and values out of range go to platform::read_double.
double read_number(std::string_view text)
{
  bool negative = false;
  std::size_t at = plain_digits_at(text, negative);
  if (at != std::string_view::npos) {
    const char* first = text.data() + at;
    const char* end = text.data() + text.size();
    double value = 0;
    if (read_short_decimal(first, end, value)) return negative ? -value : value;
    auto [stop, error] = std::from_chars(first, end, value);
    if (error == std::errc()) return negative ? -value : value;
  }
  return platform::read_double(text);
}

// The value platform::read_int32 gives (the leading integer, held to 32 bits), read in
// place when it fits 64 bits.
int32_t read_integer(std::string_view text)
{
  bool negative = false;
  std::size_t at = plain_digits_at(text, negative);
  if (at != std::string_view::npos && text[at] != '.') {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error == std::errc()) {
      if (negative) value = -value;
      return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    }
  }
  return platform::read_int32(text);
}

}  // namespace

// ---- VV_base_entry ----

VV_base_entry::VV_base_entry(std::string_view key, uint16_t max_strlen, const char* annotation1,
                             const char* annotation2)
    : variable(key),
      max_strlen(max_strlen),
      annotation1(annotation_text(annotation1)),
      annotation2(annotation_text(annotation2))
{
}

std::string& VV_base_entry::label(std::string& buffer) const
{
  buffer = variable;
  buffer += '=';
  buffer += get();
  if (!annotation1.empty()) {
    buffer += ' ';
    buffer += annotation1;
  }
  if (!annotation2.empty()) {
    buffer += ' ';
    buffer += annotation2;
  }
  return buffer;
}

void VV_base_entry::write(std::ostream& strm) const
{
  std::string line;
  strm << label(line) << "\r\n";
}

std::string& VV_base_entry::get_key(std::string& buffer) const
{
  buffer = variable;
  return buffer;
}

VV_unexpected_entry::VV_unexpected_entry(std::string_view key, std::string_view value)
    : VV_base_entry(key, 0), value(value)
{
}

VV_string_entry::VV_string_entry(std::string_view key, std::string& value, uint16_t max_strlen,
                                 const char* a1, const char* a2)
    : VV_base_entry(key, max_strlen, a1, a2), value(&value)
{
}
void VV_string_entry::set_str(std::string_view text)
{
  *value = text;
}
std::string VV_string_entry::get() const
{
  return *value;
}

// ---- signed integers ----

VV_int8_entry::VV_int8_entry(std::string_view key, int8_t& value, const char* a1, const char* a2)
    : VV_base_entry(key, 4, a1, a2), value(&value)
{
}
void VV_int8_entry::set_str(std::string_view text)
{
  *value = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(read_integer(text))));
}
std::string VV_int8_entry::get() const
{
  return std::to_string(*value);
}

VV_int16_entry::VV_int16_entry(std::string_view key, int16_t& value, const char* a1, const char* a2)
    : VV_base_entry(key, 6, a1, a2), value(&value)
{
}
void VV_int16_entry::set_str(std::string_view text)
{
  *value = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(read_integer(text))));
}
std::string VV_int16_entry::get() const
{
  return std::to_string(*value);
}

VV_int32_entry::VV_int32_entry(std::string_view key, int32_t& value, const char* a1, const char* a2)
    : VV_base_entry(key, 11, a1, a2), value(&value)
{
}
void VV_int32_entry::set_str(std::string_view text)
{
  *value = read_integer(text);
}
std::string VV_int32_entry::get() const
{
  return std::to_string(*value);
}

// ---- unsigned integers ----

VV_uint16_entry::VV_uint16_entry(std::string_view key, uint16_t& value, uint8_t radix, const char* a1,
                                 const char* a2)
    : VV_base_entry(key, 5, a1, a2), value(&value), radix(radix)
{
}
void VV_uint16_entry::set_str(std::string_view text)
{
  *value = static_cast<uint16_t>(WREN_str_to_uint32(text, radix));
}
std::string VV_uint16_entry::get() const
{
  return unsigned_text(*value, radix);
}

VV_uint32_entry::VV_uint32_entry(std::string_view key, uint32_t& value, uint8_t radix, const char* a1,
                                 const char* a2)
    : VV_base_entry(key, 10, a1, a2), value(&value), radix(radix)
{
}
void VV_uint32_entry::set_str(std::string_view text)
{
  *value = WREN_str_to_uint32(text, radix);
}
std::string VV_uint32_entry::get() const
{
  return unsigned_text(*value, radix);
}

// ---- floating point ----

VV_float_32_entry::VV_float_32_entry(std::string_view key, float& value, const char* a1, const char* a2)
    : VV_base_entry(key, 10, a1, a2), value(&value)
{
}
void VV_float_32_entry::set_str(std::string_view text)
{
  *value = static_cast<float>(read_number(text));
}
std::string VV_float_32_entry::get() const
{
  return platform::format_c("%.5f", static_cast<double>(*value));
}

VV_float_64_entry::VV_float_64_entry(std::string_view key, double& value, const char* a1, const char* a2)
    : VV_base_entry(key, 16, a1, a2), value(&value)
{
}
void VV_float_64_entry::set_str(std::string_view text)
{
  *value = read_number(text);
}
std::string VV_float_64_entry::get() const
{
  return platform::format_c("%.8f", static_cast<double>(static_cast<float>(*value)));
}

// ---- bool ----

VV_bool_entry::VV_bool_entry(std::string_view key, bool& value, Form form, const char* a1, const char* a2)
    : VV_base_entry(key, 1, a1, a2), value(&value), form(form)
{
}

void VV_bool_entry::set_str(std::string_view text)
{
  if (text.empty()) {
    *value = false;
    return;
  }
  switch (text[0]) {
    case 'F':
    case 'f':
      *value = false;
      return;
    case 'T':
    case 't':
      *value = true;
      return;
    case 'O':
    case 'o':
      *value = text.size() > 1 && (text[1] == 'n' || text[1] == 'N');
      return;
    default:
      *value = read_integer(text) != 0;
  }
}

std::string VV_bool_entry::get() const
{
  static const char* const true_text[] = {"1", "t", "T", "true", "True", "TRUE"};
  static const char* const false_text[] = {"0", "f", "F", "false", "False", "FALSE"};
  int f = (form >= form_1 && form <= form_TRUE) ? static_cast<int>(form) : 0;
  return *value ? true_text[f] : false_text[f];
}

// ---- byte and character array ----

VV_byte_entry::VV_byte_entry(std::string_view key, char& value, const char* a1, const char* a2)
    : VV_base_entry(key, 1, a1, a2), value(&value)
{
}
void VV_byte_entry::set_str(std::string_view text)
{
  *value = text.empty() ? '\0' : text[0];
}
std::string VV_byte_entry::get() const
{
  return *value ? std::string(1, *value) : std::string();
}

VV_char_array_entry::VV_char_array_entry(std::string_view key, char* array, uint16_t max_strlen,
                                         const char* a1, const char* a2)
    : VV_base_entry(key, max_strlen, a1, a2), array(array)
{
}

void VV_char_array_entry::set_str(std::string_view text)
{
  std::size_t n = text.size() < max_strlen ? text.size() : max_strlen;
  std::memcpy(array, text.data(), n);
  array[n] = '\0';
}

std::string VV_char_array_entry::get() const
{
  return std::string(array, ::strnlen(array, max_strlen));
}

// ---- enumeration ----

VV_enum_entry::VV_enum_entry(std::string_view key, uint8_t& value, const char* const* label_table,
                             const char* a1, const char* a2)
    : VV_base_entry(key, 6, a1, a2), value(&value), label_table(label_table)
{
  if (label_table) {
    std::size_t longest = 1;
    while (label_table[label_count] && label_table[label_count][0]) {
      longest = std::max(longest, std::strlen(label_table[label_count]));
      ++label_count;
    }
    max_strlen = static_cast<uint16_t>(std::min<std::size_t>(longest, 0xFFFF));
  }
}

void VV_enum_entry::set_str(std::string_view text)
{
  if (!label_table) {
    *value = static_cast<uint8_t>(static_cast<uint32_t>(read_integer(text)));
    return;
  }
  *value = 0;
  for (uint16_t i = 0; i < label_count; ++i)
    if (platform::compare_text(label_table[i], text) == 0) {
      *value = static_cast<uint8_t>(i);
      return;
    }
  // An entry written with its description ("CONTINUOUS Accumulation mode") reads as the
  // label it starts with; of several such labels the longest wins.
  std::size_t matched = 0;
  for (uint16_t i = 0; i < label_count; ++i) {
    const std::size_t length = std::strlen(label_table[i]);
    if (length > matched && length < text.size() && text[length] == ' ' &&
        platform::compare_text(label_table[i], text.substr(0, length)) == 0) {
      *value = static_cast<uint8_t>(i);
      matched = length;
    }
  }
}

std::string VV_enum_entry::get() const
{
  if (label_table && *value < label_count) return label_table[*value];
  return std::to_string(*value);
}

// ---- VV_section ----

VV_section::VV_section(std::string_view section_label) : section_label(section_label) {}

std::string& VV_section::label(std::string& buffer) const
{
  buffer = "[" + section_label + "]";
  return buffer;
}

std::string& VV_section::get_key(std::string& buffer) const
{
  buffer = section_label;
  return buffer;
}

void VV_section::write(std::ostream& strm) const
{
  if (entries.empty()) return;
  strm << '[' << section_label << "]\r\n";
  for (Unidirectional_list_node* n = entries.get_head(); n; n = n->next) n->elmt_data->write(strm);
}

namespace {

std::string_view key_of(const VV_base_entry* entry)
{
  return entry->get_variable();
}

}  // namespace

void VV_section::build_index()
{
  index.clear();
  last_indexed = nullptr;
  for (Unidirectional_list_node* n = entries.get_head(); n; n = n->next) {
    auto* entry = static_cast<VV_base_entry*>(n->elmt_data);
    index.add(folded_key_hash(entry->get_variable()), entry);
    last_indexed = entry;
  }
}

VV_base_entry* VV_section::find_hashed(std::string_view key, std::size_t hash)
{
  if (index.size() == 0 && entries.count() <= small_section) {
    for (Unidirectional_list_node* n = entries.get_head(); n; n = n->next) {
      auto* entry = static_cast<VV_base_entry*>(n->elmt_data);
      if (same_key(entry->get_variable(), key)) return entry;
    }
    return nullptr;
  }
  const Unidirectional_list_node* tail = entries.get_tail();
  if (std::min<std::size_t>(index.size(), 0xFFFF) != entries.count() ||
      (tail ? tail->elmt_data : nullptr) != last_indexed)
    build_index();
  return index.find(key, hash, key_of);
}

void VV_section::append_entry(VV_base_entry* entry, std::size_t hash)
{
  entries.append(entry);
  if (index.size() > 0) {
    index.add(hash, entry);
    last_indexed = entry;
  } else if (entries.count() > small_section) {
    build_index();
  }
}

VV_base_entry* VV_section::find_entry(std::string_view key)
{
  return find_hashed(key, folded_key_hash(key));
}

bool VV_section::add_entry(std::string_view key, std::string_view value, bool unexpected_only)
{
  std::size_t hash = folded_key_hash(key);
  VV_base_entry* entry = find_hashed(key, hash);
  if (!entry) {
    append_entry(new VV_unexpected_entry(key, value), hash);
    return false;
  }
  if (!unexpected_only) entry->set_str(value);
  return entry->get_type() != 0;
}

bool VV_section::bind_entry(VV_base_entry* entry)
{
  if (!entry) return false;
  std::size_t hash = folded_key_hash(entry->get_variable());
  if (find_hashed(entry->get_variable(), hash)) {
    delete entry;
    return false;
  }
  append_entry(entry, hash);
  return true;
}

}  // namespace WREN
