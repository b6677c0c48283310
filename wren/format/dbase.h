#pragma once
// dBase III tables (".dbf"), also those of dBase IV and 5, FoxBASE and FoxPro, which share
// their layout; dBase II and dBase 7 tables are refused, naming their version. A program
// declares the fields it expects by name, type, length and decimals; the table binds them
// by name, ignoring letter case, to the fields of the file and gives
// record-by-record access with typed reads and writes by field name or through the
// declared field objects. Records are read and written in place; a record that was
// changed is written back when the table moves on or is closed.
//
// A table that writes holds an advisory lock on its file (platform::File_lock) from its
// first write until it is closed, so that two programs never write one table at once: a
// second writer waits a short while, then fails with a message naming the file. A new
// table locks the file it replaces. Readers take no lock and are never held up.
//
// Layout (little-endian): a 32-byte header, one 32-byte descriptor per field, 0x0D, then
// the records: a deletion mark (" " or "*") followed by every field's bytes. No
// end-of-file byte is written.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/os/file_lock.h"
#include "platform/os/replace_file.h"
#include "wren/datetime/date.h"
#include "wren/file_sys/file_name.h"
#include "wren/struct/list.h"

namespace WREN {

class dBase_header {
 protected:
  std::uint8_t version = 3;
  std::uint8_t update_year = 0;  // year - 1900
  std::uint8_t update_month = 0;
  std::uint8_t update_dom = 0;
  std::uint32_t num_records = 0;
  std::uint16_t header_length = 0;
  std::uint16_t record_length = 0;
  std::uint8_t reserved[20] = {};

 public:
  static constexpr int size = 32;
  // Exactly the 32 header bytes; false when they could not all be read or written.
  bool read(std::FILE* file);
  [[nodiscard]] bool write(std::FILE* file) const;
  std::uint32_t get_record_count() const { return num_records; }
  std::uint16_t get_header_length() const { return header_length; }
  std::uint16_t get_record_length() const { return record_length; }
};

class dBase_field {
 protected:
  char name[12] = {};  // 11 characters and a terminator
  char type = 'C';
  std::uint32_t data_address = 0;
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
  std::uint8_t reserved[14] = {};

 public:
  static constexpr int size = 32;
  dBase_field() = default;
  // At most 11 characters of the name, upper-cased; the length of the fixed-size types is
  // forced by the type (L 1, D 8, M 10, 1 1, 2 and i 2, 4 f and j 4, d 8).
  dBase_field(const char* field_name, char field_type, std::uint8_t field_length,
              std::uint8_t field_decimals);
  dBase_field(const dBase_field&) = default;
  dBase_field& operator=(const dBase_field&) = default;
  virtual ~dBase_field() = default;

  bool read(std::FILE* file);
  [[nodiscard]] bool write(std::FILE* file) const;

  // The name up to its first zero byte, at most 11 characters.
  std::string get_name() const;
  char get_type() const { return type; }
  std::uint8_t get_length() const { return length; }
  std::uint8_t get_decimals() const { return decimals; }

  static std::uint8_t forced_length(char field_type, std::uint8_t declared_length);
  // Types whose content is text (blank-padded); the others hold binary values.
  static bool is_text_type(char field_type);
};

// A field with its part of the current record.
class dBase_field_item : public dBase_field, public Association {
 protected:
  std::vector<char> buffer;  // `length` bytes
  bool modified = false;

 public:
  dBase_field_item(const char* field_name, char field_type, std::uint8_t field_length,
                   std::uint8_t field_decimals);
  explicit dBase_field_item(const dBase_field& descriptor);
  ~dBase_field_item() override = default;

  std::string& get_key(std::string& key) const override;
  // The descriptor's 32 bytes, and the list element's text form.
  using Association::write;
  using dBase_field::read;
  using dBase_field::write;

  // Fills the buffer from / writes it to the file's current position; both clear `modified`.
  bool read_buffer(std::FILE* file);
  [[nodiscard]] bool write_buffer(std::FILE* file);

  // Takes the file's type, length, decimals, address and reserved bytes (the buffer is
  // resized to the new length, its content kept as far as it goes).
  void adopt_layout(const dBase_field& file_field);
  // Blanks for text types, zero bytes for binary ones.
  void clear_buffer();

  char* data() { return buffer.data(); }
  const char* data() const { return buffer.data(); }
  bool is_modified() const { return modified; }
  void set_modified(bool value = true) { modified = value; }

  // The text with trailing blanks and zero bytes removed (it also ends at a zero byte).
  std::string text() const;
  // The field filled with blanks, then the first min(text length, length) characters.
  void set_text(const std::string& value);
  // The field filled with "*", dBase's mark of a number that does not fit.
  void set_overflow();
  // Stores a number as right-aligned decimal text with `wanted_decimals` decimals, as many as
  // fit when not all do (rounded, not cut); a negative value that rounds to zero as zero.
  // False (and the overflow mark) when even the whole part does not fit, or for a value that
  // is not a finite number. The one place a number becomes a number field's text.
  bool set_decimal_text(double value, int wanted_decimals);
  // Little-endian binary value of `width` bytes (as far as the field is long).
  std::uint64_t get_binary(int width) const;
  void set_binary(std::uint64_t value, int width);
};

class dBase_character : public dBase_field_item {
 public:
  dBase_character(const char* field_name, std::uint8_t field_length)
      : dBase_field_item(field_name, 'C', field_length, 0)
  {
  }
  // The field's `length` bytes and a terminator; `out` holds length + 1 characters.
  char* get(char* out) const;
  std::string& get(std::string& out, bool strip_trailing_space) const;
  // At most `length` characters, the rest of the field blanks.
  void set(const std::string& value) { set_text(value); }
};

class dBase_enumeration : public dBase_character {
 protected:
  const char* const* enumeration_label_table;  // ends with a null pointer

 public:
  dBase_enumeration(const char* field_name, std::uint8_t field_length, const char* const* labels)
      : dBase_character(field_name, field_length), enumeration_label_table(labels)
  {
  }
  // Position of the first label equal to the text (trailing blanks removed); 0 when none.
  std::uint8_t get() const;
};

class dBase_logical : public dBase_field_item {
 public:
  explicit dBase_logical(const char* field_name) : dBase_field_item(field_name, 'L', 1, 0) {}
  bool get() const;
  void set(bool value);  // "T" or "F"
};

class dBase_date : public dBase_field_item {
 public:
  explicit dBase_date(const char* field_name) : dBase_field_item(field_name, 'D', 8, 0) {}
  // Year, month and day from the eight characters (leading blanks allowed in each part);
  // returns the date number.
  std::int32_t get(Date& date) const;
  // Eight digits YYYYMMDD; false (and the overflow mark) for a year outside 0 ... 9999.
  bool set(const Date& date);
};

class dBase_WREN_date : public dBase_field_item {
 public:
  explicit dBase_WREN_date(const char* field_name, char field_type = '4')
      : dBase_field_item(field_name, field_type, 4, 0)
  {
  }
  std::int32_t get() const { return static_cast<std::int32_t>(get_binary(4)); }
  void set(const Date& date) { set_binary(static_cast<std::uint32_t>(date.date_num), 4); }
};

class dBase_number : public dBase_field_item {
 public:
  dBase_number(const char* field_name, std::uint8_t field_length, std::uint8_t field_decimals)
      : dBase_field_item(field_name, 'N', field_length, field_decimals)
  {
  }
  float get() const;
  // False when the value does not fit the field (which then holds "*").
  bool set(float value);
};

template <typename T, char Type>
class dBase_binary_item : public dBase_field_item {
 public:
  explicit dBase_binary_item(const char* field_name, char field_type = Type)
      : dBase_field_item(field_name, field_type, sizeof(T), 0)
  {
  }
  T get() const
  {
    const std::uint64_t bits = get_binary(sizeof(T));
    T value;
    if constexpr (sizeof(T) == 1) {
      value = static_cast<T>(bits);
    } else {
      using U = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                   std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
      const U raw = static_cast<U>(bits);
      std::memcpy(&value, &raw, sizeof(T));
    }
    return value;
  }
  void set(T value)
  {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    set_binary(bits, sizeof(T));
  }
};

using dBase_int16 = dBase_binary_item<std::int16_t, '2'>;
using dBase_uint8 = dBase_binary_item<std::uint8_t, '1'>;
using dBase_uint16 = dBase_binary_item<std::uint16_t, '2'>;
using dBase_uint32 = dBase_binary_item<std::uint32_t, '4'>;
using dBase_float_32 = dBase_binary_item<float, 'f'>;
using dBase_float_64 = dBase_binary_item<double, 'd'>;

class dBase_file : public dBase_header {
 protected:
  File_name filename;
  std::FILE* file = nullptr;
  std::int32_t current_record = 0;  // from 1; 0 before the first move
  bool deleted_shown = true;
  bool deleted = false;
  bool modified = false;  // records were appended or written back: the header is due
  bool initialized = false;
  bool deleted_modified = false;
  Association_list actual_fields;
  Association_list expected_fields;
  bool creating;
  bool header_written = false;

 public:
  // A table on that file; `creating` writes it anew (an existing file is replaced, as a
  // whole, when the table is closed, by a file of the running user's whoever made the old
  // one, since the tables the suite makes are its runs' outputs; a symbolic link stays a link
  // and the file it names is replaced). Nothing is opened until the first move.
  dBase_file(const File_name& filename, bool creating);
  // A new table (creating) with the layout, header data and settings of `to_copy`.
  dBase_file(const File_name& filename, const dBase_file& to_copy);
  // Writes what is pending (see close).
  virtual ~dBase_file();
  // A new table is a program's own file: a symbolic link at its name is replaced by the
  // table, never written through. Called before the first move.
  void replace_link_at_name() { link_at_name = platform::Link_at_path::replace; }

  dBase_file(const dBase_file&) = delete;
  dBase_file& operator=(const dBase_file&) = delete;

  // Declares the fields of a derived table with expect_field; empty here.
  virtual void define_fields() {}
  // The item the table uses under that name: an actual field of that name when there is
  // one (the passed item is then deleted), else the passed item, now expected.
  virtual dBase_field_item* expect_field(dBase_field_item* field);
  virtual bool goto_BOF();
  virtual bool goto_EOF();
  // Writes back the current record when pending, moves to record n (clamped to
  // 1 ... record count) and reads it; true when n needed no clamping.
  virtual bool goto_record(std::int32_t n);
  virtual bool goto_next(std::int32_t skip = 1);
  virtual bool goto_prev(std::int32_t skip = 1);
  [[nodiscard]] virtual bool write_fields();

  // Opens and reads the header and descriptors (done by the first move). False when the
  // file could not be read or is damaged (get_error tells why); the table then has no
  // fields and no records.
  bool initialize();
  // Writes the pending record and the header, closes the file and, for a new table, puts
  // it in place of any old file. True when everything written reached the file. Later
  // moves and writes do nothing.
  [[nodiscard]] bool close();
  const std::string& get_error() const { return error; }
  // What the user should know of a new table put in place by close() (what a save of it that
  // did not finish left, set aside): platform::Replacement_file::notice(). Empty when nothing.
  const std::string& notice() const { return replacement.notice(); }

  // Appends `count` records; the last becomes current with the values of the record that
  // was current and is written on the next move or on closing.
  bool new_record(std::int16_t count = 1);
  bool duplicate_record(std::int32_t n);
  [[nodiscard]] bool copy_record(dBase_file& other);
  void delete_record();
  void undelete_record();

  // The actual field whose name equals the first 11 characters of `name`, ignoring letter
  // case.
  dBase_field_item* lookup_field(const std::string& name) const;
  bool record_modified() const;

  std::int32_t get_record_number() const { return current_record; }
  bool record_deleted() const { return deleted; }
  bool show_deleted() const { return deleted_shown; }
  void show_deleted(bool shown) { deleted_shown = shown; }
  const Association_list& get_actual_fields() const { return actual_fields; }

  // Typed access by field name: a missing field reads as 0, false or an empty text and
  // ignores writes (false). Text types (N, F) are converted; other types hold binary values.
  char* get_str(const std::string& name, char* out) const;  // out holds 256 characters
  std::string& get_string(const std::string& name, std::string& out) const;
  bool get_bool(const std::string& name) const;
  Date get_WREN_date(const std::string& name) const;  // no date (0) for a missing field
  std::int16_t get_int16(const std::string& name) const;
  float get_float_32(const std::string& name) const;
  double get_float_64(const std::string& name) const;
  // The value as get_float_32 reads it, but none where the field holds no number: a number
  // field of asterisks (dBase's mark of a value too wide for it), blanks or other text, a
  // value that is not finite as a float, or a field the table lacks. A reader that shows
  // values takes these for missing, never for 0.
  std::optional<float> get_float_32_number(const std::string& name) const;
  std::uint8_t get_uint8(const std::string& name) const;
  std::uint16_t get_uint16(const std::string& name) const;
  std::uint32_t get_uint32(const std::string& name) const;

  bool set_str(const std::string& name, const char* text);
  bool set_string(const std::string& name, const std::string& text);
  bool set_bool(const std::string& name, bool value);
  bool set_WREN_date(const std::string& name, const Date& date);
  // Numbers too wide for a text field fill it with "*" and return false.
  bool set_int16(const std::string& name, std::int16_t value);
  bool set_float_32(const std::string& name, float value);
  bool set_float_64(const std::string& name, double value);
  bool set_uint8(const std::string& name, std::uint8_t value);
  bool set_uint16(const std::string& name, std::uint16_t value);
  bool set_uint32(const std::string& name, std::uint32_t value);

 protected:
  [[nodiscard]] bool create_header();
  [[nodiscard]] bool write_record_buffers();
  bool read_record_buffers();
  bool position_record_pointer();

 private:
  std::string error;
  std::string path;        // the resolved file path
  bool explicit_creating;  // constructed to create, not switched to creating by a missing file
  bool writable = false;   // `file` was opened for writing
  bool write_error = false;
  bool record_appended = false;  // the current record was appended or duplicated and is not written
  bool closed = false;
  std::int64_t file_end = 0;       // length of the open file as far as this table knows it
  std::int64_t stream_pos = -1;    // where the next sequential read starts; -1 after a write or seek
  std::vector<char> record_bytes;  // one record as read
  // A new table is written here, then put in place of `path` on closing.
  platform::Replacement_file replacement;
  platform::Link_at_path link_at_name = platform::Link_at_path::follow;
  // Held from the first write until closing; released after the file is closed.
  platform::File_lock writer_lock;

  void fail(const std::string& message);
  bool open_for_writing();
  std::int64_t record_offset(std::int32_t n) const;
  void clear_record_flags();
};

class index_item : public Association {
 public:
  std::string rec_key;  // the index field's text, trailing blanks removed
  std::int32_t rec_num;
  index_item(std::string key, std::int32_t record) : rec_key(std::move(key)), rec_num(record) {}
  std::string& get_key(std::string& key) const override { return key = rec_key; }
};

// A table read with an in-memory index on one text field, built on the first find_record.
// Beside the list of index items, in record order, the keys are kept sorted once, so that a
// lookup takes logarithmic time whatever the table's size.
class Dynamic_indexed_dBase_file : public dBase_file {
 protected:
  Association_list indicies;
  bool index_built = false;
  std::string index_field_name;

 public:
  Dynamic_indexed_dBase_file(const File_name& filename, const char* index_field_name);
  // Moves to the first record whose index text equals `key` in the program-wide comparison
  // mode; false, with the current record unchanged, when none does.
  bool find_record(const std::string& key);
  void build_index();

 private:
  // One index item: its key with letters a-z turned to upper case (two keys are equal
  // ignoring case exactly when these are equal), in the list's order among equal keys.
  struct Sorted_key {
    std::string folded;
    const index_item* item;
  };
  std::vector<Sorted_key> sorted_keys;
  void sort_keys();
};

}  // namespace WREN
