/*
 * Turns binary records into bytes and back. A record's size is settled before its header goes out,
 * and the bytes written are then measured against it. In the other direction the header's length
 * is checked against what the file or buffer holds, and only then does a reader bounded to those
 * bytes go to the record kind's read_body. Field reads return no error: a shortfall sets a flag
 * that is tested once, after the whole body was parsed.
 */
#include "wren/format/binary_record.h"

#include <cstring>
#include <vector>

namespace WREN {

// ---------------------------------------------------------------------------------------
// Body reader

Binary_record_body_reader::Binary_record_body_reader(const unsigned char* data_, std::size_t size_,
                                                     bool big_endian_)
    : data(data_), size(size_), big_endian(big_endian_)
{
}

bool Binary_record_body_reader::take(unsigned char* out, std::size_t count)
{
  // pos never exceeds size, so the subtraction cannot wrap, whereas pos + count could for a huge
  // count.
  if (count > size - pos) {
    std::memset(out, 0, count);
    // Using up the rest makes later numeric reads return 0 too, instead of picking up stray bytes
    // from the middle of a field.
    pos = size;
    overran = true;
    return false;
  }
  std::memcpy(out, data + pos, count);
  pos += count;
  return true;
}

std::uint8_t Binary_record_body_reader::read_uint8()
{
  unsigned char b[1];
  take(b, 1);
  return b[0];
}

std::uint16_t Binary_record_body_reader::read_uint16()
{
  unsigned char b[2];
  take(b, 2);
  // Bytes 01 02 give 0x0102 = 258 big-endian and 0x0201 = 513 little-endian.
  return big_endian ? static_cast<std::uint16_t>((b[0] << 8) | b[1])
                    : static_cast<std::uint16_t>((b[1] << 8) | b[0]);
}

std::uint32_t Binary_record_body_reader::read_uint32()
{
  unsigned char b[4];
  take(b, 4);
  if (big_endian)
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
  return (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
}

float Binary_record_body_reader::read_float_32()
{
  const std::uint32_t bits = read_uint32();
  float value;
  // read_uint32 has already settled the byte order, so the bit pattern is copied as it is; a cast
  // would convert the number instead.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void Binary_record_body_reader::read_string(std::string& text)
{
  text.clear();
  if (pos >= size) {
    overran = true;  // not even the zero byte is there
    return;
  }
  const void* zero = std::memchr(data + pos, 0, size - pos);
  // With "ab", a zero byte and "c" left from pos 0, end is 2, the text is "ab" and pos becomes 3,
  // past the zero byte. Without a zero byte the text takes everything left, and that alone does
  // not mark an overrun.
  const std::size_t end =
      zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data) : size;
  text.assign(reinterpret_cast<const char*>(data + pos), end - pos);
  pos = zero ? end + 1 : size;
}

bool Binary_record_body_reader::read_bytes(void* out, std::size_t count)
{
  if (count > size - pos) {
    // Unlike take, this leaves pos and the caller's buffer untouched.
    overran = true;
    return false;
  }
  // An empty body may come with a null data pointer, which memcpy must not be given even for 0
  // bytes.
  if (count) std::memcpy(out, data + pos, count);
  pos += count;
  return true;
}

void Binary_record_body_reader::read_rest(std::string& bytes)
{
  bytes.clear();
  if (pos >= size) return;
  bytes.assign(reinterpret_cast<const char*>(data + pos), size - pos);
  pos = size;
}

// ---------------------------------------------------------------------------------------
// Header

bool Binary_record_header::read_header(Binary_fstream& stream, bool big_body_sizes)
{
  length = 0;
  if (!stream.good()) return false;
  const std::uint16_t code = stream.read_uint16();
  if (!stream.good()) return false;
  // Stored only once both bytes were read, so a file ending here leaves the old code in place.
  rec_code = code;
  length = big_body_sizes ? stream.read_uint32() : stream.read_uint16();
  return stream.good();
}

bool Binary_record_header::write_header(Binary_fstream& stream, bool big_body_sizes) const
{
  // Checked before the code is written: a length of 65536 would be cut to 0 by the cast below, and
  // a reader would take the body for further records.
  if (!big_body_sizes && length > 0xFFFF) return false;
  stream.write_uint16(rec_code);
  if (big_body_sizes)
    stream.write_uint32(length);
  else
    stream.write_uint16(static_cast<std::uint16_t>(length));
  return !stream.write_failed();
}

void Binary_record_header::dump_header(std::ostream& strm) const
{
  static const char hex_digits[] = "0123456789ABCDEF";
  std::string hex, binary;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const int digit = (rec_code >> shift) & 0xF;
    // Leading zeros are dropped but the last digit is always printed: 0x0040 gives "40", and code
    // 0 gives "0".
    if (digit || !hex.empty() || shift == 0) hex += hex_digits[digit];
  }
  for (int bit = 15; bit >= 0; --bit) {
    const bool one = (rec_code >> bit) & 1;
    if (one || !binary.empty() || bit == 0) binary += one ? '1' : '0';
  }
  strm << hex << "h " << binary << "b | code\n" << length << " | length\n";
}

// ---------------------------------------------------------------------------------------
// Record

Binary_record::Binary_record(Binary_fstream& stream, bool big_body_sizes)
{
  read_header(stream, big_body_sizes);
}

void Binary_record::dump(std::ostream& strm) const
{
  dump_header(strm);
}

bool Binary_record::write(Binary_fstream& stream, bool big_body_sizes)
{
  // The order matters: the fields chosen here determine the size, and the size stands in the
  // header ahead of the body.
  identify_IO();
  length = compute_record_body_size();
  const std::int64_t start = stream.tell();
  if (!write_header(stream, big_body_sizes)) return false;
  write_body(stream);
  if (stream.write_failed()) return false;
  const std::int64_t end = stream.tell();
  // With 6-byte headers, a record of length 10 starting at 100 must end at 116. The check works
  // for captured writes too, since tell() then counts from the capture's origin. It is left out
  // when the start is unknown (-1).
  if (start >= 0 && end - start != header_size(big_body_sizes) + static_cast<std::int64_t>(length))
    return false;
  modified = false;
  return true;
}

bool Binary_record::read(Binary_fstream& stream, bool big_body_sizes, std::string* problem)
{
  const std::int64_t start = stream.tell();
  const std::int64_t file_length = stream.get_file_length();
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };
  if (start < 0 || file_length < 0) return fail("the file cannot be read");
  if (!read_header(stream, big_body_sizes))
    return fail("incomplete record header at offset " + std::to_string(start));
  const std::int64_t body_start = start + header_size(big_body_sizes);
  // Tested before the buffer is allocated, so a damaged 32-bit length cannot ask for gigabytes.
  // For a file of 150 bytes and a record at 100 with a 6-byte header, 44 bytes are left and a
  // length of 50 is refused.
  if (static_cast<std::int64_t>(length) > file_length - body_start)
    return fail("record at offset " + std::to_string(start) + " claims " + std::to_string(length) +
                " body bytes but the file ends " + std::to_string(file_length - body_start) + " bytes later");
  std::vector<unsigned char> bytes(length);
  if (length && !stream.read_bytes(bytes.data(), length))
    return fail("record body at offset " + std::to_string(start) + " cannot be read");
  return read_parsed_body(bytes.data(), bytes.size(), start, stream.is_big_endian(), problem);
}

bool Binary_record::read_from(const unsigned char* bytes, std::size_t size, std::int64_t start,
                              bool big_body_sizes, bool big_endian, std::string* problem)
{
  const std::size_t hs = static_cast<std::size_t>(header_size(big_body_sizes));
  length = 0;
  if (size < hs) {
    if (problem) *problem = "incomplete record header at offset " + std::to_string(start);
    return false;
  }
  Binary_record_body_reader header(bytes, hs, big_endian);
  rec_code = header.read_uint16();
  length = big_body_sizes ? header.read_uint32() : header.read_uint16();
  // size is at least hs here, so the subtraction cannot wrap. Bytes beyond the announced body are
  // ignored.
  if (length > size - hs) {
    if (problem)
      *problem = "record at offset " + std::to_string(start) + " claims " + std::to_string(length) +
                 " body bytes but the file ends " + std::to_string(size - hs) + " bytes later";
    return false;
  }
  return read_parsed_body(bytes + hs, length, start, big_endian, problem);
}

bool Binary_record::read_parsed_body(const unsigned char* bytes, std::size_t size, std::int64_t start,
                                     bool big_endian, std::string* problem)
{
  Binary_record_body_reader body(bytes, size, big_endian);
  read_body(body);
  modified = false;
  // Also true when read_body called reject(). Bytes that read_body left unread are not an error.
  if (body.overrun()) {
    if (problem)
      *problem = "record at offset " + std::to_string(start) + " (code " + std::to_string(rec_code) +
                 ") has a body too short for its content";
    return false;
  }
  return true;
}

}  // namespace WREN
