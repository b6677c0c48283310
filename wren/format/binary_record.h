#pragma once
// Records of a binary record file: a record code, a body length and the body, laid end to
// end with no file header and no padding. Record kinds write their bodies field by field
// to the stream and read them back from a reader that holds exactly the body's bytes, so
// a damaged length or count can never make a record read into its neighbours.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "wren/format/binary_fstream.h"

namespace WREN {

// The bytes of one record body, read field by field in the file's byte order. A read that
// wants more bytes than are left reads as 0 (or stops a text at the end of the body) and
// marks the reader overrun; the record then counts as damaged.
class Binary_record_body_reader {
 public:
  Binary_record_body_reader(const unsigned char* data, std::size_t size, bool big_endian);

  std::uint8_t read_uint8();
  std::uint16_t read_uint16();
  std::uint32_t read_uint32();
  float read_float_32();
  // Characters up to and including a zero byte (not stored); a text whose zero byte is
  // missing ends at the end of the body.
  void read_string(std::string& text);
  // Exactly `count` bytes, or false (and nothing read) when fewer are left.
  bool read_bytes(void* data, std::size_t count);
  // Every byte not read yet.
  void read_rest(std::string& bytes);

  std::size_t remaining() const { return size - pos; }
  bool is_big_endian() const { return big_endian; }
  // A read ran past the body, or the record kind found the content impossible.
  bool overrun() const { return overran; }
  // Lets a record kind mark content it cannot accept (a count the body cannot hold, a
  // date that is not one); the record then fails to load like a short body.
  void reject() { overran = true; }

 private:
  const unsigned char* data;
  std::size_t size;
  std::size_t pos = 0;
  bool big_endian;
  bool overran = false;

  bool take(unsigned char* out, std::size_t count);
};

class Binary_record_header {
 public:
  std::uint16_t rec_code = 0;
  std::uint32_t length = 0;  // body length as last read from or written to the file

  Binary_record_header() = default;
  Binary_record_header(std::uint16_t code, std::uint32_t body_length) : rec_code(code), length(body_length) {}
  virtual ~Binary_record_header() = default;

  // 6 bytes with 32-bit body lengths, 4 with 16-bit ones.
  static int header_size(bool big_body_sizes) { return big_body_sizes ? 6 : 4; }

  // Sets length to 0, then reads the code and the length; false when the file ends first.
  bool read_header(Binary_fstream& stream, bool big_body_sizes);
  // False, writing nothing, when the length does not fit a 16-bit length field.
  [[nodiscard]] bool write_header(Binary_fstream& stream, bool big_body_sizes) const;
  // "40h 1000000b | code", then "2 | length", each on its own line.
  void dump_header(std::ostream& strm) const;
};

class Binary_record : public Binary_record_header {
 public:
  bool modified = false;

  Binary_record() = default;
  Binary_record(std::uint16_t code, std::uint32_t body_length) : Binary_record_header(code, body_length) {}
  // A record made from a stream reads its header there and starts not modified.
  Binary_record(Binary_fstream& stream, bool big_body_sizes);

  virtual void dump(std::ostream& strm) const;
  ~Binary_record() override = default;
  virtual bool in_memory() const = 0;
  virtual void set_modified(bool is_modified = true) { modified = is_modified; }
  virtual bool is_modified() const { return modified; }
  // Decides, from the record's content, which fields its body holds.
  virtual void identify_IO() {}
  virtual std::uint32_t compute_record_body_size() const { return length; }
  // identify_IO, length = compute_record_body_size(), header, body; clears modified. False
  // when the stream failed or the body written differs from the size announced.
  [[nodiscard]] virtual bool write(Binary_fstream& stream, bool big_body_sizes);
  virtual void write_body(Binary_fstream& stream) = 0;
  // Reads the header, then the whole body (it must lie inside the file) and lets
  // read_body parse it; clears modified. False, with a message in `problem` when given,
  // for a header or body that the file does not hold or a body that does not parse.
  virtual bool read(Binary_fstream& stream, bool big_body_sizes, std::string* problem = nullptr);
  // The same from the record's bytes already in memory: `size` bytes, header and whole body,
  // that stood at offset `start` of a file of that byte order.
  bool read_from(const unsigned char* bytes, std::size_t size, std::int64_t start, bool big_body_sizes,
                 bool big_endian, std::string* problem = nullptr);
  virtual void read_body(Binary_record_body_reader& body) {}

 private:
  bool read_parsed_body(const unsigned char* bytes, std::size_t size, std::int64_t start, bool big_endian,
                        std::string* problem);
};

// A header without its body: stands for a record that is indexed but not loaded, and
// marks freed space.
class Binary_record_without_body : public Binary_record {
 public:
  Binary_record_without_body(std::uint16_t code, std::uint32_t body_length) : Binary_record(code, body_length)
  {
  }
  bool in_memory() const override { return false; }
  void write_body(Binary_fstream&) override {}
};

}  // namespace WREN
