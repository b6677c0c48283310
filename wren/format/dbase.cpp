/*
 * Reads, edits and creates dBase tables through one record buffer per field. After initialize()
 * has matched the declared fields to the file's descriptors, moving to a record loads its bytes
 * into the field items, the setters change those buffers, and the next move or close() writes them
 * back. An existing table is opened read-only and reopened under a writer's lock at the first
 * write, while a new one is built in a temporary file that close() puts in place. The first
 * failure is kept in error, and write_error makes close() return false. The indexed table at the
 * end finds records by key through a sorted copy of one field's values.
 */
#include "wren/format/dbase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/os/c_numbers.h"
#include "platform/os/durability.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/text_compare.h"
#include "wren/number_text.h"
#include "wren/text_list.h"

namespace WREN {

namespace {

// Numbers in the header are stored low byte first whatever the machine's own order: 0x1234 becomes
// the bytes 34 12. get_u16 and get_u32 must stay the exact reverse of the two put functions.
void put_u16(unsigned char* p, std::uint16_t v)
{
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put_u32(unsigned char* p, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint16_t get_u16(const unsigned char* p)
{
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before it is shifted, because shifting a promoted int by 24 would overflow
// for a high byte of 0x80 or more.
std::uint32_t get_u32(const unsigned char* p)
{
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A descriptor has room for 11 name bytes, so longer names are cut: "Observation_1" becomes
// "OBSERVATION". Two names that differ only after the eleventh character therefore count as the
// same field. Only a to z are changed, independent of the locale.
std::string upper_11(const std::string& name)
{
  std::string key = name.substr(0, 11);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// Field names are compared ignoring letter case: tables made here hold them upper-cased,
// other programs write them as their users typed them ("id", "Point_ID").
bool same_field_name(const std::string& a, const std::string& b)
{
  return upper_11(a) == upper_11(b);
}

// Why a table of that version byte is not read; empty for the versions that share the
// dBase III layout (dBase III to 5, FoxBASE, FoxPro, Visual FoxPro).
std::string refused_version(std::uint8_t version)
{
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", version);
  // These versions have to be accepted before the tests below: 0x32 has the low bits 2 and would
  // otherwise be refused as dBase II. They need their own test because their low three bits are
  // not 3, as those of 0x03 and 0x83 are.
  const bool visual_foxpro = version >= 0x30 && version <= 0x32;
  const bool foxpro_memo = version == 0xF5 || version == 0xE5;
  if ((version & 0x07) == 3 || visual_foxpro || foxpro_memo) return {};
  if ((version & 0x07) == 2)
    return std::string("a dBase II table (version byte ") + byte + "), which this program does not read";
  if ((version & 0x07) == 4)
    return std::string("a dBase 7 table (version byte ") + byte + "), which this program does not read";
  return std::string("version byte ") + byte + " is no dBase table version this program reads";
}

// Covers the marks of both writers here, 'T' from dBase_logical::set and 'Y' from
// dBase_file::set_bool, and also the binary byte 1 that set_bool puts into a field that is not of
// type 'L'.
bool is_true_mark(char c)
{
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || c == 1;
}

// Measures by seeking to the end and then returns to the old position, so a caller in the middle
// of reading is not disturbed. The result is -1 for a null stream or a failed seek.
std::int64_t file_size_of(std::FILE* file)
{
  if (!file) return -1;
  const off_t here = ::ftello(file);
  if (here < 0 || ::fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(file);
  ::fseeko(file, here, SEEK_SET);
  return end;
}

}  // namespace

// --- header and descriptors --------------------------------------------------------------

bool dBase_header::read(std::FILE* file)
{
  // The header goes through a byte array and not straight into the object, so that padding and
  // byte order of the machine do not matter. A short read returns false before any member has
  // changed.
  unsigned char b[size];
  if (!file || std::fread(b, 1, size, file) != size) return false;
  version = b[0];
  update_year = b[1];
  update_month = b[2];
  update_dom = b[3];
  num_records = get_u32(b + 4);
  header_length = get_u16(b + 8);
  record_length = get_u16(b + 10);
  std::memcpy(reserved, b + 12, sizeof reserved);
  return true;
}

// Writes at the stream's current position, so the stream must stand at the start of the file:
// create_header has a fresh stream and close() seeks to 0 first.
bool dBase_header::write(std::FILE* file) const
{
  unsigned char b[size];
  b[0] = version;
  b[1] = update_year;
  b[2] = update_month;
  b[3] = update_dom;
  put_u32(b + 4, num_records);
  put_u16(b + 8, header_length);
  put_u16(b + 10, record_length);
  std::memcpy(b + 12, reserved, sizeof reserved);
  return file && std::fwrite(b, 1, size, file) == size;
}

// Types with a fixed width ignore the declared length: 'L' declared with 5 gets 1 and 'D' gets 8,
// while 'N' declared with 12 keeps 12. Only the constructor applies this; a descriptor read from a
// file keeps the length stored there, since the record layout depends on it.
std::uint8_t dBase_field::forced_length(char field_type, std::uint8_t declared_length)
{
  switch (field_type) {
    case 'L':
    case '1':
      return 1;
    case 'D':
    case 'd':
      return 8;
    case 'M':
      return 10;
    case '2':
    case 'i':
      return 2;
    case '4':
    case 'f':
    case 'j':
      return 4;
    default:
      return declared_length;
  }
}

// Decides what an empty field is filled with: blanks for the types listed here, zero bytes for the
// others, which hold binary values.
bool dBase_field::is_text_type(char field_type)
{
  switch (field_type) {
    case 'C':
    case 'N':
    case 'F':
    case 'L':
    case 'D':
    case 'M':
      return true;
    default:
      return false;
  }
}

// A null name is taken as an empty one. The name is stored upper-cased and cut to 11 characters.
dBase_field::dBase_field(const char* field_name, char field_type, std::uint8_t field_length,
                         std::uint8_t field_decimals)
    : type(field_type), length(forced_length(field_type, field_length)), decimals(field_decimals)
{
  const std::string key = upper_11(field_name ? field_name : "");
  std::memcpy(name, key.data(), key.size());
}

bool dBase_field::read(std::FILE* file)
{
  unsigned char b[size];
  if (!file || std::fread(b, 1, size, file) != size) return false;
  std::memset(name, 0, sizeof name);
  // All 11 bytes may be in use with no terminator after them, which is why get_name bounds its
  // search for the end.
  std::memcpy(name, b, 11);
  type = static_cast<char>(b[11]);
  data_address = get_u32(b + 12);
  length = b[16];
  decimals = b[17];
  std::memcpy(reserved, b + 18, sizeof reserved);
  return true;
}

bool dBase_field::write(std::FILE* file) const
{
  unsigned char b[size];
  std::memcpy(b, name, 11);
  b[11] = static_cast<unsigned char>(type);
  put_u32(b + 12, data_address);
  b[16] = length;
  b[17] = decimals;
  std::memcpy(b + 18, reserved, sizeof reserved);
  return file && std::fwrite(b, 1, size, file) == size;
}

std::string dBase_field::get_name() const
{
  return std::string(name, strnlen(name, 11));
}

// --- field items ----------------------------------------------------------------------------

dBase_field_item::dBase_field_item(const char* field_name, char field_type, std::uint8_t field_length,
                                   std::uint8_t field_decimals)
    : dBase_field(field_name, field_type, field_length, field_decimals), buffer(length)
{
  clear_buffer();
}

// Makes a plain item from a descriptor, with an empty buffer of the descriptor's length. The base
// is constructed first, so length is already set when the buffer is sized from it.
dBase_field_item::dBase_field_item(const dBase_field& descriptor) : dBase_field(descriptor), buffer(length)
{
  clear_buffer();
}

std::string& dBase_field_item::get_key(std::string& key) const
{
  return key = get_name();
}

void dBase_field_item::clear_buffer()
{
  std::fill(buffer.begin(), buffer.end(), is_text_type(type) ? ' ' : '\0');
}

// A field of length 0 succeeds without touching the stream. The modified mark is cleared even when
// the read fails.
bool dBase_field_item::read_buffer(std::FILE* file)
{
  modified = false;
  return buffer.empty() || (file && std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size());
}

bool dBase_field_item::write_buffer(std::FILE* file)
{
  modified = false;
  return buffer.empty() || (file && std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size());
}

// Turns a declared field into the one the file really has, while the object itself stays the same,
// so pointers returned by expect_field remain valid. The buffer is remade at the file's length,
// and whatever it held is lost.
void dBase_field_item::adopt_layout(const dBase_field& file_field)
{
  type = file_field.get_type();
  length = file_field.get_length();
  decimals = file_field.get_decimals();
  // The whole descriptor is copied next, name included, so the declared name is saved first and
  // put back afterwards. The file's spelling "id" thus gives way to the declared "ID".
  const std::string own_name = get_name();
  dBase_field::operator=(file_field);
  std::memset(name, 0, sizeof name);
  std::memcpy(name, own_name.data(), own_name.size());
  buffer.assign(length, is_text_type(type) ? ' ' : '\0');
}

// The value ends at the first zero byte or at the end of the field, and trailing blanks are then
// dropped. Leading blanks stay, as in a right-aligned number.
std::string dBase_field_item::text() const
{
  if (buffer.empty()) return std::string();
  std::size_t n = strnlen(buffer.data(), buffer.size());
  while (n > 0 && buffer[n - 1] == ' ') --n;
  return std::string(buffer.data(), n);
}

// Left-aligns the text and fills the rest with blanks; text longer than the field is cut without
// any report. Numbers go through set_decimal_text instead, where a cut would change the value.
void dBase_field_item::set_text(const std::string& value)
{
  std::fill(buffer.begin(), buffer.end(), ' ');
  // A field of length 0 (read from a damaged table) has no bytes to copy to.
  if (!buffer.empty()) std::memcpy(buffer.data(), value.data(), std::min(value.size(), buffer.size()));
  modified = true;
}

// Asterisks mark a value that does not fit, so that it cannot be mistaken for a number or a date.
void dBase_field_item::set_overflow()
{
  std::fill(buffer.begin(), buffer.end(), '*');
  modified = true;
}

// Tries the wanted decimals first and then one fewer each time until the text fits, and
// right-aligns the result. With a width of 6 and 2 decimals, 1234.567 gives "1234.57", which is
// too long, and then "1234.6", which fits. When even the whole number is too long, or the value is
// infinite or not a number, the field is filled with asterisks and false is returned.
bool dBase_field_item::set_decimal_text(double value, int wanted_decimals)
{
  const std::size_t width = buffer.size();
  if (std::isfinite(value)) {
    // Decimals go before any digit of the whole part: the full text cut to the field's
    // length would keep the first digits and lose the value's magnitude.
    for (int d = std::max(0, wanted_decimals); d >= 0; --d) {
      std::string digits = platform::format_c(("%." + std::to_string(d) + "f").c_str(), value);
      // A negative value that rounds to zero is written as zero, never as "-0".
      if (digits[0] == '-' && digits.find_first_not_of("-0.") == std::string::npos) digits.erase(0, 1);
      if (digits.size() <= width) {
        set_text(std::string(width - digits.size(), ' ') + digits);
        return true;
      }
    }
  }
  set_overflow();
  return false;
}

// Assembles the value from the last byte down, since the lowest byte is stored first: 34 12 gives
// 0x1234. A field shorter than width leaves the upper bytes zero, so nothing is read past the
// buffer and no sign is extended.
std::uint64_t dBase_field_item::get_binary(int width) const
{
  std::uint64_t value = 0;
  const int n = std::min(width, static_cast<int>(buffer.size()));
  for (int i = n - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(buffer[i]);
  return value;
}

// Writes the low byte first and stops at the end of the field, so a field shorter than width keeps
// only the low bytes. In a longer field the bytes after width stay as they were.
void dBase_field_item::set_binary(std::uint64_t value, int width)
{
  const int n = std::min(width, static_cast<int>(buffer.size()));
  for (int i = 0; i < n; ++i) buffer[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  modified = true;
}

// Copies the whole field, trailing blanks included, so out must have room for the field's length
// plus one byte.
char* dBase_character::get(char* out) const
{
  if (!buffer.empty()) std::memcpy(out, buffer.data(), buffer.size());
  out[buffer.size()] = '\0';
  return out;
}

std::string& dBase_character::get(std::string& out, bool strip_trailing_space) const
{
  if (strip_trailing_space)
    out = text();
  else
    out.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
  return out;
}

// Compares the trimmed text with each label, letter case included, and returns the position of the
// first match. The result 0 also stands for no table and for text that matches no label, so a
// caller cannot tell these from the first label.
std::uint8_t dBase_enumeration::get() const
{
  if (!enumeration_label_table) return 0;
  const std::string value = text();
  std::uint8_t index = 0;
  for (const char* const* label = enumeration_label_table; *label; ++label, ++index)
    if (value == *label) return index;
  return 0;
}

bool dBase_logical::get() const
{
  return !buffer.empty() && is_true_mark(buffer[0]);
}

void dBase_logical::set(bool value)
{
  if (!buffer.empty()) buffer[0] = value ? 'T' : 'F';
  modified = true;
}

namespace {

// Year, month and day of an eight-character date, each part read as a decimal number
// with leading blanks allowed.
std::int32_t parse_date_text(const char* bytes, std::size_t size, Date& date)
{
  char text[8];
  // A field shorter than eight bytes is filled up with blanks, so its missing parts read like
  // blank ones. "20240315" splits into 2024, 3 and 15.
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, bytes, std::min<std::size_t>(size, 8));
  const int year = platform::read_int32(std::string_view(text, 4));
  const int month = platform::read_int32(std::string_view(text + 4, 2));
  const int day = platform::read_int32(std::string_view(text + 6, 2));
  if (year == 0 && month == 0 && day == 0)
    date.date_num = 0;  // a blank date
  else
    date.set(year, static_cast<unsigned>(std::max(month, 0)), static_cast<unsigned>(std::max(day, 0)));
  return date.date_num;
}

// Writes year, month and day as eight digits, such as 20240315. A year outside 0 to 9999 or a
// field shorter than eight bytes could not hold them, so the field is filled with asterisks and
// false is returned.
bool format_date_text(dBase_field_item& field, const Date& date)
{
  const int year = date.get_year();
  if (year < 0 || year > 9999 || field.get_length() < 8) {
    field.set_overflow();
    return false;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d", year, date.get_month(), date.get_DOM());
  field.set_text(digits);
  return true;
}

}  // namespace

std::int32_t dBase_date::get(Date& date) const
{
  return parse_date_text(buffer.data(), buffer.size(), date);
}

bool dBase_date::set(const Date& date)
{
  return format_date_text(*this, date);
}

// The field's bytes carry no terminator, so they are passed with their length.
float dBase_number::get() const
{
  return static_cast<float>(platform::read_double(std::string_view(buffer.data(), buffer.size())));
}

// The decimals come from the field's layout, which is the file's own once adopt_layout has run.
// False means the field now holds asterisks.
bool dBase_number::set(float value)
{
  return set_decimal_text(value, decimals);
}

// --- the table ------------------------------------------------------------------------------

dBase_file::dBase_file(const File_name& filename_, bool creating_)
    : filename(filename_), creating(creating_), explicit_creating(creating_)
{
  const Date today;
  // The year is stored in one byte as years since 1900, so 2024 is kept as 124, and the clamp
  // stops it from wrapping outside 1900 to 2155.
  update_year = static_cast<std::uint8_t>(std::clamp(today.get_year() - 1900, 0, 255));
  update_month = static_cast<std::uint8_t>(today.get_month());
  update_dom = static_cast<std::uint8_t>(today.get_DOM());
}

// Makes a new, empty table with the layout of another one. The fields become plain field items
// whatever their class was, so they are reached by name through the typed getters and setters.
dBase_file::dBase_file(const File_name& filename_, const dBase_file& to_copy)
    : dBase_header(to_copy), filename(filename_), creating(true), explicit_creating(true)
{
  std::memset(reserved, 0, sizeof reserved);
  // The reserved bytes are taken over only up to the first zero byte, and the rest stay zero.
  std::memcpy(reserved, to_copy.reserved, strnlen(reinterpret_cast<const char*>(to_copy.reserved), 20));
  num_records = 0;
  deleted_shown = to_copy.deleted_shown;
  for (auto* node = to_copy.actual_fields.get_head(); node; node = node->next)
    actual_fields.append(new dBase_field_item(*static_cast<dBase_field_item*>(node->get())));
  // The fields are complete already, so initialize() must not run: it would call define_fields and
  // look at the file. For this reason path is still empty when create_header comes to it.
  initialized = true;
}

dBase_file::~dBase_file()
{
  (void)close();  // a destructor cannot report; owners that must know close first
}

// Only the first message is kept, because later failures mostly follow from it and would hide the
// cause.
void dBase_file::fail(const std::string& message)
{
  if (error.empty()) error = filename.get() + ": " + message;
}

// Takes ownership of the field in every case. When the table already has a field of that name the
// new object is deleted and the existing one returned, so the caller must go on with the returned
// pointer. Fields are to be declared before initialize() does its matching, normally from
// define_fields.
dBase_field_item* dBase_file::expect_field(dBase_field_item* field)
{
  if (!field) return nullptr;
  if (dBase_field_item* existing = lookup_field(field->get_name())) {
    delete field;
    return existing;
  }
  expected_fields.append(field);
  return field;
}

// Searches only the fields the table really has. A declared field that the file lacks stays in
// expected_fields and is not found here, so getters fall back to an empty or zero value and
// setters return false.
dBase_field_item* dBase_file::lookup_field(const std::string& name) const
{
  for (auto* node = actual_fields.get_head(); node; node = node->next) {
    auto* field = static_cast<dBase_field_item*>(node->get());
    if (same_field_name(field->get_name(), name)) return field;
  }
  return nullptr;
}

// Runs once; later calls only report whether an error is on record. After a failed read
// num_records is 0, which makes goto_record refuse, and error makes new_record refuse as well.
bool dBase_file::initialize()
{
  if (initialized) return error.empty();
  initialized = true;
  define_fields();
  path = platform::resolve_path(filename.get());
  // This sets creating but not explicit_creating: opening a missing table and closing it again
  // leaves no file behind, while a table that was asked for is created even without records.
  if (!creating && !platform::path_exists(filename.get())) creating = true;  // written only when a record is
  if (creating) {
    modified = false;
    while (auto* item = expected_fields.pop_first()) actual_fields.append(item);
    return true;
  }
  // Reading opens the file read-only; it is reopened for writing when a record is written.
  file = std::fopen(path.c_str(), "rb");
  if (!file) {
    fail("cannot be opened for reading");
    return false;
  }
  const std::int64_t size = file_size_of(file);
  // The size seen at opening is remembered as file_end. open_for_writing compares against it to
  // notice that another program has changed the file since.
  file_end = size;
  if (!dBase_header::read(file)) {
    fail("too short for a dBase header");
    num_records = 0;
    return false;
  }
  if (const std::string refused = refused_version(version); !refused.empty()) {
    fail(refused);
    num_records = 0;
    return false;
  }
  // The header takes 32 bytes, each descriptor 32 and the terminator one: a length of 129 gives
  // (129 - 33) / 32 = 3 fields. This is an upper limit, as the loop below also ends at the
  // terminator.
  const int declared_fields = header_length >= 33 ? (header_length - 33) / 32 : 0;
  if (static_cast<std::int64_t>(header_length) > size) {
    fail("header length " + std::to_string(header_length) + " exceeds the file");
    num_records = 0;
    return false;
  }
  std::vector<dBase_field_item*> read_fields;
  unsigned field_bytes = 0;
  std::string empty_field;  // a field of length 0, which no dBase table holds
  for (int k = 1; k <= declared_fields; ++k) {
    if (::fseeko(file, static_cast<off_t>(32) * k, SEEK_SET) != 0) break;
    const int first = std::fgetc(file);
    if (first == 0x0D || first == EOF) break;  // the terminator may come before header_length
    // The byte was read only to look for the terminator; it is the first of the field's name and
    // has to go back before the descriptor is read.
    std::ungetc(first, file);
    dBase_field descriptor;
    if (!descriptor.read(file)) break;
    read_fields.push_back(new dBase_field_item(descriptor));
    field_bytes += descriptor.get_length();
    if (descriptor.get_length() == 0 && empty_field.empty())
      empty_field = "\"" + descriptor.get_name() + "\"";
  }
  // Computed in 64 bits, since the record count times the record length can pass 32 bits. With a
  // header of 129 bytes, 10 records of 20 bytes need 329; a longer file is accepted, because an
  // end-of-file byte may follow the records.
  const std::int64_t records_end =
      static_cast<std::int64_t>(header_length) + static_cast<std::int64_t>(num_records) * record_length;
  std::string damage;
  if (record_length == 0)
    damage = "record length is 0";
  else if (1 + field_bytes > record_length)
    damage = "fields of " + std::to_string(field_bytes) + " bytes do not fit records of " +
             std::to_string(record_length) + " bytes";
  else if (!empty_field.empty())
    damage = "field " + empty_field + " has length 0";
  else if (records_end > size)
    damage = "header claims " + std::to_string(num_records) + " records, the file holds " +
             std::to_string((size - header_length) / record_length);
  if (!damage.empty()) {
    // The items are not in any list yet, so they must be deleted here.
    for (auto* item : read_fields) delete item;
    num_records = 0;
    fail(damage);
    return false;
  }
  // Fields are appended in file order, because reading and writing a record find each field by
  // adding up the lengths before it.
  for (auto* item : read_fields) {
    const std::string name = item->get_name();
    dBase_field_item* declared = nullptr;
    for (auto* node = expected_fields.get_head(); node; node = node->next) {
      auto* candidate = static_cast<dBase_field_item*>(node->get());
      if (same_field_name(candidate->get_name(), name)) {
        declared = candidate;
        break;
      }
    }
    if (declared) {
      // The file's own layout stays: a declaration never changes how a table is laid out.
      expected_fields.detach(declared);
      declared->adopt_layout(*item);
      actual_fields.append(declared);
      delete item;
    } else {
      actual_fields.append(item);
    }
  }
  return true;
}

// Records are numbered from 1. With a header of 129 bytes and records of 20, record 3 starts at
// 129 + 2 * 20 = 169.
std::int64_t dBase_file::record_offset(std::int32_t n) const
{
  return static_cast<std::int64_t>(header_length) + static_cast<std::int64_t>(n - 1) * record_length;
}

// The table read so far becomes a writer: it takes the writer's lock, then reopens the
// file for writing. A writer that failed once does not try again (each try would wait for
// the lock anew); the table stays readable.
bool dBase_file::open_for_writing()
{
  // A new table gets its stream from create_header and does not come through here while it is
  // being created.
  if (writable) return true;
  if (closed || creating || write_error) return false;
  if (!writer_lock.acquire(path, platform::writer_lock_wait)) {
    fail(writer_lock.error());
    write_error = true;
    return false;
  }
  std::FILE* reopened = std::fopen(path.c_str(), "rb+");
  if (!reopened) {
    writer_lock.release();
    fail("cannot be opened for writing");
    write_error = true;
    return false;
  }
  // Another writer may have finished with the file between our reading it and our lock:
  // records appended or a table put in its place. Writing from what we read would then
  // overwrite its records, so nothing is written.
  struct stat was {};
  struct stat now {};
  const bool same_file =
      !file || (::fstat(::fileno(file), &was) == 0 && ::fstat(::fileno(reopened), &now) == 0 &&
                was.st_dev == now.st_dev && was.st_ino == now.st_ino);
  // Device and inode numbers show whether the path still leads to the file that was read; the old
  // stream is still open, so its inode cannot have been reused. A size other than file_end shows
  // that records were added or removed.
  if (!same_file || file_size_of(reopened) != file_end) {
    std::fclose(reopened);
    writer_lock.release();
    fail(same_file ? "was changed by another program since it was read; nothing was written to it"
                   : "was replaced by another program since it was read; nothing was written to it");
    write_error = true;
    return false;
  }
  if (file) std::fclose(file);
  file = reopened;
  // The new stream stands at the start of the file, so the remembered position no longer holds and
  // the next access has to seek.
  stream_pos = -1;
  writable = true;
  return true;
}

// Fixes the layout from the fields present now and writes the header, the descriptors and the
// terminator. Fields must not be added afterwards, because header_length and record_length are
// computed here and all record offsets follow from them.
bool dBase_file::create_header()
{
  if (!creating || header_written || closed) return header_written;
  if (write_error) return false;  // a table that could not be created is not tried again
  std::uint32_t field_bytes = 0;
  std::uint32_t count = 0;
  for (auto* node = actual_fields.get_head(); node; node = node->next) {
    field_bytes += static_cast<dBase_field_item*>(node->get())->get_length();
    ++count;
  }
  // Both lengths are stored in 16 bits. That allows 2046 fields, as 32 * 2046 + 33 = 65505, while
  // one more gives 65537.
  if (32 * count + 33 > 0xFFFF || field_bytes + 1 > 0xFFFF) {
    fail("too many fields for a dBase table");
    write_error = true;
    return false;
  }
  header_length = static_cast<std::uint16_t>(32 * count + 33);
  // The extra byte is the deletion mark in front of the fields.
  record_length = static_cast<std::uint16_t>(1 + field_bytes);
  if (path.empty()) path = platform::resolve_path(filename.get());
  // The table that is replaced is locked first: a program writing it in place keeps it, and
  // the lock is held until the new table is in its place.
  if (platform::regular_file_problem(path).empty() &&
      !writer_lock.acquire(path, platform::writer_lock_wait)) {
    fail(writer_lock.error());
    write_error = true;
    return false;
  }
  // A new table goes to a temporary file beside the old one (beside a link's target, or in
  // the link's place for a program's own table) and replaces it only when closed, whole,
  // with the old table's permissions. The tables the suite makes are its runs' own outputs:
  // an old one is replaced whoever made it, by a file of the running user's.
  file = replacement.begin(path, link_at_name, platform::Replaced_file::program_output) ? replacement.stream()
                                                                                        : nullptr;
  // The replacement puts the new table in place under the writer's lock, held since before.
  if (file && writer_lock.held()) replacement.hold_under(writer_lock);
  if (!file) {
    fail("cannot be created: " + reason_about(path, replacement.error()));
    write_error = true;
    replacement.abandon();
    return false;
  }
  writable = true;
  bool ok = dBase_header::write(file) && write_fields() && std::fputc(0x0D, file) != EOF;
  if (!ok) write_error = true;
  // The file ends right after the header for now, so read_record_buffers sees that no record has
  // been written yet.
  file_end = header_length;
  stream_pos = -1;
  header_written = true;
  return ok;
}

// The descriptors must directly follow the header, so this is called straight after
// dBase_header::write on the same stream.
bool dBase_file::write_fields()
{
  bool ok = file != nullptr;
  for (auto* node = actual_fields.get_head(); node && ok; node = node->next)
    ok = static_cast<dBase_field_item*>(node->get())->write(file);
  if (!ok) write_error = true;
  return ok;
}

// An appended record counts as modified even when no field was set; otherwise it would be counted
// in the header and missing from the file.
bool dBase_file::record_modified() const
{
  if (record_appended || deleted_modified) return true;
  for (auto* node = actual_fields.get_head(); node; node = node->next)
    if (static_cast<dBase_field_item*>(node->get())->is_modified()) return true;
  return false;
}

void dBase_file::clear_record_flags()
{
  record_appended = false;
  deleted_modified = false;
  for (auto* node = actual_fields.get_head(); node; node = node->next)
    static_cast<dBase_field_item*>(node->get())->set_modified(false);
}

bool dBase_file::position_record_pointer()
{
  if (!file || current_record < 1) return false;
  const std::int64_t offset = record_offset(current_record);
  // Sequential reads go on without a seek, which would drop the stream's buffer.
  if (stream_pos == offset) return true;
  stream_pos = -1;
  // On failure stream_pos stays -1, so the next call seeks again and does not trust an unknown
  // position.
  return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Writes the deletion mark and all field buffers at the place of current_record, first creating
// the table or reopening it for writing when needed. The record's flags are cleared on failure
// too, so the same record is not tried again at every move; the failure stays in write_error.
bool dBase_file::write_record_buffers()
{
  if (current_record < 1 || actual_fields.empty()) return false;
  if (creating && !header_written && !create_header()) {
    clear_record_flags();
    return false;
  }
  if (!creating && !open_for_writing()) {
    clear_record_flags();
    return false;
  }
  // Forces a seek even when the position would be right, because C requires one between reading
  // and writing on the same stream. It also stays -1 afterwards, so the next read seeks in turn.
  stream_pos = -1;
  bool ok = position_record_pointer() && std::fputc(deleted ? '*' : ' ', file) != EOF;
  unsigned written = 1;
  for (auto* node = actual_fields.get_head(); node; node = node->next) {
    auto* field = static_cast<dBase_field_item*>(node->get());
    if (ok) ok = field->write_buffer(file);
    written += field->get_length();
  }
  // A record that reaches past the end of the file (an appended one, also over another
  // writer's end-of-file byte) gets the whole record length, padding included.
  if (ok && record_offset(current_record) + record_length > file_end)
    for (; written < record_length && ok; ++written) ok = std::fputc(' ', file) != EOF;
  // Rewriting a record in the middle must not shorten file_end, hence the maximum.
  if (ok) file_end = std::max(file_end, record_offset(current_record) + record_length);
  if (!ok) {
    write_error = true;
    fail("record " + std::to_string(current_record) + " could not be written");
  }
  clear_record_flags();
  modified = true;
  return ok;
}

// Loads current_record into the field buffers with one read and then deals the bytes out. On
// failure the buffers keep their former contents, but the deletion mark is already reset.
bool dBase_file::read_record_buffers()
{
  deleted = false;
  // With 10 records of 20 bytes after a header of 129, file_end is 329; record 11 would end at 349
  // and is therefore not in the file yet.
  if (record_offset(current_record) + record_length > file_end) return false;  // not written yet
  if (!position_record_pointer()) return false;
  std::vector<char>& record = record_bytes;
  record.resize(record_length);
  if (record.empty() || std::fread(record.data(), 1, record.size(), file) != record.size()) {
    std::clearerr(file);
    stream_pos = -1;
    return false;  // the buffers stay as they are
  }
  // The stream now stands at the start of the next record, which lets position_record_pointer skip
  // the seek in a sequential walk.
  stream_pos = record_offset(current_record) + record_length;
  deleted = record[0] == '*';
  std::size_t offset = 1;
  for (auto* node = actual_fields.get_head(); node; node = node->next) {
    auto* field = static_cast<dBase_field_item*>(node->get());
    const std::size_t n = field->get_length();
    if (n && offset + n <= record.size()) std::memcpy(field->data(), record.data() + offset, n);
    field->set_modified(false);
    offset += n;
  }
  return true;
}

// Writes a pending change and loads record n. A number out of range is moved to the nearest
// record, which is loaded, and false is returned: in a table of 10 records, asking for 12 loads
// record 10. Failures to write or read are not reported by the result.
bool dBase_file::goto_record(std::int32_t n)
{
  if (closed) return false;
  if (!initialized) initialize();
  if (num_records == 0 || actual_fields.empty()) return false;
  // A failed write keeps its reason and makes close() report the failure.
  if (explicit_creating && !header_written) (void)create_header();
  // This has to come before current_record changes, since the buffers are written to the place
  // current_record gives.
  if (record_modified()) (void)write_record_buffers();
  // The file counts records in 32 unsigned bits, but record numbers here are signed, so the last
  // reachable one is capped.
  const std::int64_t last = std::min<std::int64_t>(num_records, std::numeric_limits<std::int32_t>::max());
  const std::int64_t target = std::clamp<std::int64_t>(n, 1, last);
  current_record = static_cast<std::int32_t>(target);
  deleted_modified = false;
  read_record_buffers();
  return target == n;
}

bool dBase_file::goto_BOF()
{
  return goto_record(1);
}

bool dBase_file::goto_EOF()
{
  if (!initialized) initialize();
  return goto_record(static_cast<std::int32_t>(std::min<std::uint32_t>(
      num_records, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))));
}

// The jump counts deleted records too; only the landing place is adjusted, one record at a time,
// when deleted records are hidden. From record 3 with a skip of 2, a deleted record 5 leads on to
// record 6. False leaves the table on the last record it reached, which may be a deleted one.
bool dBase_file::goto_next(std::int32_t skip)
{
  // The sum is formed in 64 bits and checked, so that a large skip cannot overflow the record
  // number.
  const std::int64_t target = static_cast<std::int64_t>(current_record) + skip;
  if (target > std::numeric_limits<std::int32_t>::max() || target < std::numeric_limits<std::int32_t>::min())
    return false;
  if (!goto_record(static_cast<std::int32_t>(target))) return false;
  while (!deleted_shown && deleted)
    if (!goto_record(current_record + 1)) return false;
  return true;
}

// The mirror of goto_next: hidden deleted records are passed toward the first record, and false is
// returned when that is deleted as well.
bool dBase_file::goto_prev(std::int32_t skip)
{
  const std::int64_t target = static_cast<std::int64_t>(current_record) - skip;
  if (target > std::numeric_limits<std::int32_t>::max() || target < std::numeric_limits<std::int32_t>::min())
    return false;
  if (!goto_record(static_cast<std::int32_t>(target))) return false;
  while (!deleted_shown && deleted)
    if (!goto_record(current_record - 1)) return false;
  return true;
}

// Appends count records and stops on the last one, which stays pending until the next move or
// close(). With 10 records and a count of 3, records 11 and 12 are written at once and 13 waits.
// The buffers are not cleared, so a new record starts with the values of the one before it until
// the caller sets its fields.
bool dBase_file::new_record(std::int16_t count)
{
  if (closed || count < 1) return false;
  if (!initialized) initialize();
  if (actual_fields.empty() || !error.empty()) return false;
  // A failed write keeps its reason and makes close() report the failure.
  if (explicit_creating && !header_written) (void)create_header();
  // The old record must be written while current_record still points at it.
  if (record_modified()) (void)write_record_buffers();
  // Records between the old last record and the new one get the same values, so that
  // the file never holds fewer records than its header counts.
  for (int k = 0; k < count; ++k) {
    if (num_records >= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return false;
    ++num_records;
    current_record = static_cast<std::int32_t>(num_records);
    record_appended = true;
    deleted = false;
    if (k + 1 < count) (void)write_record_buffers();  // a failure is reported by close()
  }
  return true;
}

// Loads record n and then makes a new last record current while the buffers still hold n's values.
// The goto_EOF at the end writes them, because record_appended marks the record as modified, and
// reads the record back. The deletion mark goes along, as it is not reset here.
bool dBase_file::duplicate_record(std::int32_t n)
{
  if (!goto_record(n)) return false;
  if (num_records >= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return false;
  ++num_records;
  current_record = static_cast<std::int32_t>(num_records);
  record_appended = true;
  return goto_EOF();
}

// Appends a record with the bytes of the other table's current record, field by field by name.
// Nothing is converted, so fields of the same name need compatible types. Fields the other table
// lacks keep the values already in the buffers, and its deletion mark is not copied.
bool dBase_file::copy_record(dBase_file& other)
{
  if (!new_record(1)) return false;
  for (auto* from_node = other.actual_fields.get_head(); from_node; from_node = from_node->next) {
    auto* from = static_cast<dBase_field_item*>(from_node->get());
    for (auto* node = actual_fields.get_head(); node; node = node->next) {
      auto* to = static_cast<dBase_field_item*>(node->get());
      if (!same_field_name(to->get_name(), from->get_name())) continue;
      const std::size_t n = std::min<std::size_t>(from->get_length(), to->get_length());
      // When this field is the longer one, the bytes after the copied part must be filler and not
      // the rest of the previous record's value.
      to->clear_buffer();
      if (n) std::memcpy(to->data(), from->data(), n);
      to->set_modified(true);
    }
  }
  return true;
}

// Only marks the record; the mark reaches the file at the next move or at close(), and the field
// values stay in place.
void dBase_file::delete_record()
{
  deleted = true;
  deleted_modified = true;
}

void dBase_file::undelete_record()
{
  deleted = false;
  deleted_modified = true;
}

// Finishes the table, and its result is how a caller learns that an earlier write failed. The
// order matters: the pending record comes first, then the header with the final record count, then
// the replacement or flush, and the lock goes last. A second call does nothing and gives the same
// result.
bool dBase_file::close()
{
  if (closed) return !write_error;
  if (explicit_creating) {
    if (!initialized) initialize();
    // Failed writes set write_error, which this returns.
    if (!header_written) (void)create_header();
  }
  // This may create a table that had been missing, and it sets modified, so it has to come before
  // the header is written again.
  if (!actual_fields.empty() && record_modified()) (void)write_record_buffers();
  if (modified && file && writable) {
    // The header written at creation held the record count of that moment. Writing it again from
    // the start replaces only the header, the descriptors and the terminator; the records behind
    // them are untouched.
    bool ok = std::fseek(file, 0, SEEK_SET) == 0 && dBase_header::write(file) && write_fields() &&
              std::fputc(0x0D, file) != EOF;
    if (!ok) {
      write_error = true;
      fail("header could not be written");
    }
  }
  if (replacement.active()) {
    file = nullptr;  // the replacement's own stream: committed or abandoned here
    if (write_error) {
      // After a failed write the temporary file is dropped, so the old table stays as it was.
      replacement.abandon();
    } else if (!replacement.commit()) {
      fail("could not replace the old table: " + replacement.error());
      write_error = true;
    }
  } else if (file) {
    // The stream is flushed before flush_file, which sees only what has already left the C
    // library's buffer. A stream that was opened just for reading has nothing to lose, so its
    // errors are ignored.
    if (writable && (std::fflush(file) != 0 || !platform::flush_file(::fileno(file)))) write_error = true;
    if (std::fclose(file) != 0 && writable) write_error = true;
    file = nullptr;
  }
  closed = true;
  writable = false;
  // Released only after the file is complete and closed, so that the next writer does not meet a
  // half-written table.
  writer_lock.release();
  return !write_error;
}

// --- typed access by name -------------------------------------------------------------------

namespace {

bool numeric_text(char type)
{
  return type == 'N' || type == 'F';
}

std::string_view field_view(const dBase_field_item& f)
{
  return std::string_view(f.data(), f.get_length());
}

}  // namespace

// The caller's buffer must hold the field's length plus a terminator. An unknown name gives an
// empty text.
char* dBase_file::get_str(const std::string& name, char* out) const
{
  const dBase_field_item* f = lookup_field(name);
  const std::string value = f ? f->text() : std::string();
  std::memcpy(out, value.data(), value.size());
  out[value.size()] = '\0';
  return out;
}

std::string& dBase_file::get_string(const std::string& name, std::string& out) const
{
  const dBase_field_item* f = lookup_field(name);
  out = f ? f->text() : std::string();
  return out;
}

bool dBase_file::get_bool(const std::string& name) const
{
  const dBase_field_item* f = lookup_field(name);
  return f && f->get_length() > 0 && is_true_mark(f->data()[0]);
}

// A field of type 'D' holds eight digits; in other types the day number is taken from four binary
// bytes. An unknown name gives day number 0, the same as a blank date.
Date dBase_file::get_WREN_date(const std::string& name) const
{
  Date date;
  date.date_num = 0;
  const dBase_field_item* f = lookup_field(name);
  if (!f) return date;
  if (f->get_type() == 'D')
    parse_date_text(f->data(), f->get_length(), date);
  else
    date.date_num = static_cast<std::int32_t>(f->get_binary(4));
  return date;
}

// Text out of range is held at the limit, so "40000" gives 32767 and does not wrap to a negative
// number. The cast of the binary form restores the sign: 0xFFFE gives -2.
std::int16_t dBase_file::get_int16(const std::string& name) const
{
  const dBase_field_item* f = lookup_field(name);
  if (!f) return 0;
  if (numeric_text(f->get_type()))
    return static_cast<std::int16_t>(
        std::clamp<std::int32_t>(platform::read_int32(field_view(*f)), -32768, 32767));
  return static_cast<std::int16_t>(f->get_binary(2));
}

float dBase_file::get_float_32(const std::string& name) const
{
  const dBase_field_item* f = lookup_field(name);
  if (!f) return 0.0f;
  if (numeric_text(f->get_type())) return static_cast<float>(platform::read_double(field_view(*f)));
  const auto bits = static_cast<std::uint32_t>(f->get_binary(4));
  float value;
  // The four bytes are the bit pattern of a float, so they are copied and not converted as a
  // number.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Unlike get_float_32, this tells a missing value from a real 0: an unknown field, text that
// parse_double rejects, and an infinite or not-a-number value all give no result.
std::optional<float> dBase_file::get_float_32_number(const std::string& name) const
{
  const dBase_field_item* f = lookup_field(name);
  if (!f) return std::nullopt;
  float value = 0.0f;
  if (numeric_text(f->get_type())) {
    double number = 0.0;
    if (!platform::parse_double(field_view(*f), number)) return std::nullopt;
    value = static_cast<float>(number);
  } else {
    value = get_float_32(name);
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

double dBase_file::get_float_64(const std::string& name) const
{
  const dBase_field_item* f = lookup_field(name);
  if (!f) return 0.0;
  if (numeric_text(f->get_type())) return platform::read_double(field_view(*f));
  const std::uint64_t bits = f->get_binary(8);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint8_t dBase_file::get_uint8(const std::string& name) const
{
  const dBase_field_item* f = lookup_field(name);
  return f ? static_cast<std::uint8_t>(f->get_binary(1)) : 0;
}

std::uint16_t dBase_file::get_uint16(const std::string& name) const
{
  const dBase_field_item* f = lookup_field(name);
  if (!f) return 0;
  if (numeric_text(f->get_type()))
    return static_cast<std::uint16_t>(
        std::min<std::uint32_t>(WREN_str_to_uint32(field_view(*f), 10), 0xFFFF));
  return static_cast<std::uint16_t>(f->get_binary(2));
}

std::uint32_t dBase_file::get_uint32(const std::string& name) const
{
  const dBase_field_item* f = lookup_field(name);
  if (!f) return 0;
  if (numeric_text(f->get_type())) return WREN_str_to_uint32(field_view(*f), 10);
  return static_cast<std::uint32_t>(f->get_binary(4));
}

bool dBase_file::set_str(const std::string& name, const char* text)
{
  return set_string(name, text ? std::string(text) : std::string());
}

bool dBase_file::set_string(const std::string& name, const std::string& text)
{
  dBase_field_item* f = lookup_field(name);
  if (!f) return false;
  f->set_text(text);
  return true;
}

bool dBase_file::set_bool(const std::string& name, bool value)
{
  dBase_field_item* f = lookup_field(name);
  // A field of length 0 has no byte to set, and writing data()[0] would go past its buffer.
  if (!f || f->get_length() == 0) return false;
  if (f->get_type() == 'L')
    f->data()[0] = value ? 'Y' : 'N';
  else
    f->data()[0] = value ? 1 : 0;
  f->set_modified(true);
  return true;
}

// Chooses the form by the field's type exactly as get_WREN_date does, so that a date set here
// reads back the same.
bool dBase_file::set_WREN_date(const std::string& name, const Date& date)
{
  dBase_field_item* f = lookup_field(name);
  if (!f) return false;
  if (f->get_type() == 'D') return format_date_text(*f, date);
  f->set_binary(static_cast<std::uint32_t>(date.date_num), 4);
  return true;
}

// False means either that there is no such field or that the number did not fit; in the second
// case the field now holds asterisks and is still written with the record.
bool dBase_file::set_int16(const std::string& name, std::int16_t value)
{
  dBase_field_item* f = lookup_field(name);
  if (!f) return false;
  if (numeric_text(f->get_type())) return f->set_decimal_text(value, 0);
  f->set_binary(static_cast<std::uint16_t>(value), 2);
  return true;
}

bool dBase_file::set_float_32(const std::string& name, float value)
{
  dBase_field_item* f = lookup_field(name);
  if (!f) return false;
  // The field's own decimals are the wish, and fewer are used when the number is too wide for the
  // field.
  if (numeric_text(f->get_type())) return f->set_decimal_text(value, f->get_decimals());
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  f->set_binary(bits, 4);
  return true;
}

bool dBase_file::set_float_64(const std::string& name, double value)
{
  dBase_field_item* f = lookup_field(name);
  if (!f) return false;
  if (numeric_text(f->get_type())) return f->set_decimal_text(value, f->get_decimals());
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  f->set_binary(bits, 8);
  return true;
}

bool dBase_file::set_uint8(const std::string& name, std::uint8_t value)
{
  dBase_field_item* f = lookup_field(name);
  if (!f) return false;
  f->set_binary(value, 1);
  return true;
}

bool dBase_file::set_uint16(const std::string& name, std::uint16_t value)
{
  dBase_field_item* f = lookup_field(name);
  if (!f) return false;
  f->set_binary(value, 2);
  return true;
}

bool dBase_file::set_uint32(const std::string& name, std::uint32_t value)
{
  dBase_field_item* f = lookup_field(name);
  if (!f) return false;
  f->set_binary(value, 4);
  return true;
}

// --- indexed table --------------------------------------------------------------------------

Dynamic_indexed_dBase_file::Dynamic_indexed_dBase_file(const File_name& filename_, const char* index_field)
    : dBase_file(filename_, false), index_field_name(index_field ? index_field : "")
{
}

namespace {

// Folds a to z only, and is applied to the stored keys and to the searched one alike, because the
// binary search relies on both being in the same form.
std::string folded_key(std::string_view key)
{
  std::string folded(key);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return folded;
}

}  // namespace

// Walks the table with the ordinary moves, so the current record changes and a pending change is
// written on the way; find_record puts the position back. On a table without records goto_BOF
// returns false at once and the index stays empty.
void Dynamic_indexed_dBase_file::build_index()
{
  index_built = true;
  std::string key;
  for (bool ok = goto_BOF(); ok; ok = goto_next(1))
    indicies.append(new index_item(get_string(index_field_name, key), current_record));
  sort_keys();
}

// Rebuilds the sorted view from the list, folding each key once instead of at every comparison.
// The entries point to the list's items, so this must run again before the view is used whenever
// items have been removed.
void Dynamic_indexed_dBase_file::sort_keys()
{
  sorted_keys.clear();
  for (auto* node = indicies.get_head(); node; node = node->next) {
    const auto* item = static_cast<const index_item*>(node->get());
    sorted_keys.push_back({folded_key(item->rec_key), item});
  }
  // Stable: among equal keys the list's (the records') order stays, so the first record
  // with a key is the one found, as a walk of the list finds it.
  std::stable_sort(sorted_keys.begin(), sorted_keys.end(),
                   [](const Sorted_key& a, const Sorted_key& b) { return a.folded < b.folded; });
}

// Goes to the first record with that key and returns true; when there is none, it returns false
// and the current record stays. The first call builds the index, so it takes far longer than later
// ones.
bool Dynamic_indexed_dBase_file::find_record(const std::string& key)
{
  if (!index_built) {
    // Building the index walks every record; the current record is put back as it was,
    // also on a table that has not moved yet (no current record, the fields as they were).
    const std::int32_t before = current_record;
    if (before >= 1) {
      build_index();
      goto_record(before);
    } else {
      // The field list is filled only by initialize(), so it must run before the fields' bytes can
      // be saved.
      initialize();
      struct Saved {
        dBase_field_item* field;
        std::vector<char> bytes;
        bool modified;
      };
      // With no current record the buffers may hold values the caller has set for a record still
      // to be appended. The walk overwrites them, so bytes, modified marks and the deletion mark
      // are saved and restored.
      std::vector<Saved> saved;
      for (auto* node = actual_fields.get_head(); node; node = node->next) {
        auto* field = static_cast<dBase_field_item*>(node->get());
        saved.push_back({field, std::vector<char>(field->data(), field->data() + field->get_length()),
                         field->is_modified()});
      }
      const bool was_deleted = deleted;
      build_index();
      current_record = before;
      deleted = was_deleted;
      for (const Saved& s : saved) {
        if (!s.bytes.empty()) std::memcpy(s.field->data(), s.bytes.data(), s.bytes.size());
        s.field->set_modified(s.modified);
      }
    }
  }
  const std::string folded = folded_key(key);
  auto it = std::lower_bound(sorted_keys.begin(), sorted_keys.end(), folded,
                             [](const Sorted_key& entry, const std::string& k) { return entry.folded < k; });
  // Keys equal ignoring case lie together; an exact comparison takes the first of them
  // that is equal letter for letter.
  const bool exact = !platform::text_compare_ignores_case();
  // Keys that differ only in case form one run in the sorted order. With "ab" and "AB" stored and
  // exact comparison on, a search for "AB" starts at the run's first entry, passes over "ab" and
  // takes the second.
  for (; it != sorted_keys.end() && it->folded == folded; ++it) {
    if (exact && it->item->rec_key != key) continue;
    goto_record(it->item->rec_num);
    return true;
  }
  return false;
}

}  // namespace WREN
