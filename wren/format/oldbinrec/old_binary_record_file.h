#pragma once
// Files of consecutive records, each a 16-bit record code and a 16- or 32-bit body length
// followed by the body. Readers walk the headers and skip the bodies they do not know;
// each file kind names the codes of its first and last record. The spreadsheet files are
// built on these classes.
//
// Everything here is inline so that the file kinds built on it (in wren/format) need no
// extra library to link.
#include <cstdint>
#include <string>

#include "wren/format/binary_fstream.h"
#include "wren/struct/container.h"
#include "wren/struct/list.h"

namespace WREN {

class Old_binary_record_header {
 protected:
  std::uint64_t position = 0;  // file position of the record's code
  std::uint16_t rec_code = 0;
  std::uint32_t length = 0;  // body length in bytes

 public:
  static constexpr int header_size(bool big_body_sizes) { return big_body_sizes ? 6 : 4; }

  // Reads a header at the stream's position; false when no complete header is there.
  bool read_header(Binary_fstream& strm, bool big_body_sizes)
  {
    length = 0;
    const std::int64_t here = strm.tell();
    if (here < 0 || strm.eof() || strm.fail()) return false;
    position = static_cast<std::uint64_t>(here);
    const std::uint16_t code = strm.read_uint16();
    if (strm.eof() || strm.fail()) return false;
    rec_code = code;
    const std::uint32_t body = big_body_sizes ? strm.read_uint32() : strm.read_uint16();
    if (strm.eof() || strm.fail()) return false;
    length = body;
    return true;
  }

  std::uint16_t get_code() const { return rec_code; }
  std::uint32_t get_length() const { return length; }
  std::uint64_t get_position() const { return position; }
  // Where the record following this one starts.
  std::uint64_t get_end(bool big_body_sizes) const
  {
    return position + static_cast<std::uint64_t>(header_size(big_body_sizes)) + length;
  }
};

class Old_binary_record_file : public Old_binary_record_header, public Binary_fstream {
 protected:
  bool at_eof = false;  // the end of the file or the last record was reached
  bool big_body_sizes;

 public:
  // Opens the file for reading and writing (a missing file is created), or in another
  // mode of Binary_fstream.
  Old_binary_record_file(const char* file_name, bool big_body_sizes_, bool big_endian,
                         int open_mode = Binary_fstream::read_write_mode)
      : Binary_fstream(file_name, big_endian, open_mode), big_body_sizes(big_body_sizes_)
  {
  }
  // The file is closed by the stream; its permissions are left as they are.
  virtual ~Old_binary_record_file() = default;

  // Reads the next header into the current header and returns its code; when no complete
  // header can be read, the file counts as ended and the file kind's end code is returned.
  virtual std::uint16_t read_rec_header()
  {
    if (!read_header(*this, big_body_sizes)) {
      at_eof = true;
      rec_code = get_EOF_code();
      length = 0;
    }
    return rec_code;
  }

  // Moves to the start of the record after `record`; false when that lies beyond the end
  // of the file (the stream is then left at the end and the file counts as ended).
  virtual bool skip_to_record_following(const Old_binary_record_header& record)
  {
    const std::uint64_t next = record.get_end(big_body_sizes);
    const std::int64_t file_length = get_file_length();
    if (file_length < 0 || next > static_cast<std::uint64_t>(file_length)) {
      goto_EOF();
      return false;
    }
    const std::int64_t here = tell();
    if (good() && here >= 0 && next >= static_cast<std::uint64_t>(here))
      return skip(next - static_cast<std::uint64_t>(here));
    return seek(static_cast<std::int64_t>(next));
  }

  // Passes over the current record's body. A body that the file ends inside ends the
  // file: at_eof is set and the current code becomes the end code.
  virtual void read_unknown_record_data()
  {
    if (!skip_to_record_following(*this)) {
      at_eof = true;
      rec_code = get_EOF_code();
    }
  }

  virtual std::uint16_t get_BOF_code() const = 0;
  virtual std::uint16_t get_EOF_code() const = 0;

  // Writes a record header at the current position; the caller writes the body. A body
  // too long for a 16-bit length is refused (nothing is written, false): its header
  // would misplace every later record. False as well once a write of the file has failed
  // (write_failure_reason says why): what follows would not stand where it belongs.
  [[nodiscard]] bool write_rec_header(std::uint16_t code, std::uint32_t body_length)
  {
    if (!big_body_sizes && body_length > 0xFFFFu) return false;
    write_uint16(code);
    if (big_body_sizes)
      write_uint32(body_length);
    else
      write_uint16(static_cast<std::uint16_t>(body_length));
    return !write_failed();
  }

  bool is_at_eof() const { return at_eof; }
  bool has_big_body_sizes() const { return big_body_sizes; }
};

// One record's header in the index of an indexed record file.
class Old_binary_header_item : public Container_item, public Old_binary_record_header {
 public:
  // Orders items by record code.
  int compare(const Container_item& other) const override
  {
    const auto* o = dynamic_cast<const Old_binary_header_item*>(&other);
    if (!o) return 0;
    return rec_code < o->rec_code ? -1 : (rec_code > o->rec_code ? 1 : 0);
  }
};

// A record file with an in-memory list of every record's header, in file order.
class Old_indexed_binary_record_file : public Old_binary_record_file {
 protected:
  Bidirectional_list rec_index;

 public:
  Old_indexed_binary_record_file(const char* file_name, bool big_body_sizes_, bool big_endian,
                                 int open_mode = Binary_fstream::read_write_mode)
      : Old_binary_record_file(file_name, big_body_sizes_, big_endian, open_mode)
  {
  }

  // Makes the node current and, when it holds a header, moves to that record's code.
  virtual Old_binary_header_item* set_current(Bidirectional_list_node* node)
  {
    auto* item = dynamic_cast<Old_binary_header_item*>(rec_index.set_current(node));
    if (item) seek(static_cast<std::int64_t>(item->get_position()));
    return item;
  }

  // Builds the index. An empty file is marked as a file being written and gets none, as
  // does a file not open for reading.
  virtual void initialize()
  {
    const std::int64_t file_length = get_file_length();
    if (file_length == 0) {
      mode = open_write | open_binary;
      return;
    }
    if (!(mode & open_read) || file_length < 0) return;
    rec_index.delete_all();
    seek(0);
    for (;;) {
      auto* item = new Old_binary_header_item;
      if (!item->read_header(*this, big_body_sizes)) {
        delete item;
        break;
      }
      rec_index.append(item);
      if (item->get_code() == get_EOF_code()) break;
      // A record whose body runs past the end of the file is the last one indexed.
      if (!skip_to_record_following(*item)) break;
      if (tell() >= file_length) break;
    }
    seek(0);
  }

  const Bidirectional_list& get_index() const { return rec_index; }
};

}  // namespace WREN
