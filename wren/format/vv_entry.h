#pragma once
// Sections and entries of the sectioned parameter text files.
//
// An entry ties one key of a section to a program variable for the time of one read or
// one write: set_str stores a value text into the variable, get gives the text to write.
// Entries point at their variables and own none of them. The date and file-name entries
// live with the date and file-name classes (wren/datetime, wren/file_sys).
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "wren/format/key_index.h"
#include "wren/struct/list.h"

namespace WREN {

class VV_base_entry : public Association {
 public:
  // `annotation1` and `annotation2` may be null or empty for none; they are copied.
  VV_base_entry(std::string_view key, uint16_t max_strlen, const char* annotation1 = nullptr,
                const char* annotation2 = nullptr);

  // key + "=" + get(), then " " + each non-empty annotation; no line end.
  std::string& label(std::string& buffer) const override;
  // label and CR LF.
  void write(std::ostream& strm) const override;
  std::string& get_key(std::string& buffer) const override;
  // The kind of the entry (0 for the base and the unexpected entry).
  virtual uint8_t get_type() const { return 0; }
  // Stores a value text (as read from a file, line end removed) into the bound variable.
  virtual void set_str(std::string_view text) = 0;
  // The value text to write.
  virtual std::string get() const = 0;
  // The longest value text an editor should allow.
  virtual uint16_t get_max_strlen() const { return max_strlen; }

  const std::string& get_variable() const { return variable; }
  const std::string& get_annotation1() const { return annotation1; }
  const std::string& get_annotation2() const { return annotation2; }

 protected:
  std::string variable;
  uint16_t max_strlen;
  std::string annotation1;
  std::string annotation2;
};

// An entry of a file that nothing binds; it keeps its text itself.
class VV_unexpected_entry : public VV_base_entry {
 public:
  VV_unexpected_entry(std::string_view key, std::string_view value);
  void set_str(std::string_view text) override { value = text; }
  std::string get() const override { return value; }

 private:
  std::string value;
};

class VV_string_entry : public VV_base_entry {
 public:
  VV_string_entry(std::string_view key, std::string& value, uint16_t max_strlen, const char* a1 = nullptr,
                  const char* a2 = nullptr);
  uint8_t get_type() const override { return 1; }
  // The whole text.
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  std::string* value;
};

// Signed integers: the leading decimal integer (C strtol rules with 32-bit bounds), the
// low 8 or 16 bits for the small kinds; written in signed decimal.
class VV_int8_entry : public VV_base_entry {
 public:
  VV_int8_entry(std::string_view key, int8_t& value, const char* a1 = nullptr, const char* a2 = nullptr);
  uint8_t get_type() const override { return 2; }
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  int8_t* value;
};

class VV_int16_entry : public VV_base_entry {
 public:
  VV_int16_entry(std::string_view key, int16_t& value, const char* a1 = nullptr, const char* a2 = nullptr);
  uint8_t get_type() const override { return 3; }
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  int16_t* value;
};

class VV_int32_entry : public VV_base_entry {
 public:
  VV_int32_entry(std::string_view key, int32_t& value, const char* a1 = nullptr, const char* a2 = nullptr);
  uint8_t get_type() const override { return 4; }
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  int32_t* value;
};

// Unsigned integers in the entry's radix: read by WREN_str_to_uint32 ("FF" and "0xff" in
// radix 16), written as lower-case digits without prefix or sign.
class VV_uint16_entry : public VV_base_entry {
 public:
  VV_uint16_entry(std::string_view key, uint16_t& value, uint8_t radix = 10, const char* a1 = nullptr,
                  const char* a2 = nullptr);
  uint8_t get_type() const override { return 6; }
  void set_str(std::string_view text) override;
  std::string get() const override;
  virtual uint8_t get_radix() const { return radix; }

 private:
  uint16_t* value;
  uint8_t radix;
};

class VV_uint32_entry : public VV_base_entry {
 public:
  VV_uint32_entry(std::string_view key, uint32_t& value, uint8_t radix = 10, const char* a1 = nullptr,
                  const char* a2 = nullptr);
  uint8_t get_type() const override { return 7; }
  void set_str(std::string_view text) override;
  std::string get() const override;
  virtual uint8_t get_radix() const { return radix; }

 private:
  uint32_t* value;
  uint8_t radix;
};

// The leading decimal number; written in fixed notation with 5 decimals ("0.50000").
class VV_float_32_entry : public VV_base_entry {
 public:
  VV_float_32_entry(std::string_view key, float& value, const char* a1 = nullptr, const char* a2 = nullptr);
  uint8_t get_type() const override { return 8; }
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  float* value;
};

// The leading decimal number; written after rounding to a 32-bit float, fixed notation
// with 8 decimals (12.345 is written "12.34500027").
class VV_float_64_entry : public VV_base_entry {
 public:
  VV_float_64_entry(std::string_view key, double& value, const char* a1 = nullptr, const char* a2 = nullptr);
  uint8_t get_type() const override { return 9; }
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  double* value;
};

// Reading, whatever the form: empty is false; "F"/"f" false; "T"/"t" true; "O"/"o" then
// "n"/"N" true ("On"), other "O" texts false ("Off"); otherwise the leading integer is
// non-zero ("1", "-1" true; "0", "Yes" false).
class VV_bool_entry : public VV_base_entry {
 public:
  // The text form that writing uses.
  enum Form { form_1 = 0, form_t = 1, form_T = 2, form_true = 3, form_True = 4, form_TRUE = 5 };

  VV_bool_entry(std::string_view key, bool& value, Form form = form_1, const char* a1 = nullptr,
                const char* a2 = nullptr);
  uint8_t get_type() const override { return 10; }
  void set_str(std::string_view text) override;
  std::string get() const override;
  Form get_form() const { return form; }

 private:
  bool* value;
  Form form;
};

// One character: the first of the text (0 for an empty text); written as that character,
// empty for 0.
class VV_byte_entry : public VV_base_entry {
 public:
  VV_byte_entry(std::string_view key, char& value, const char* a1 = nullptr, const char* a2 = nullptr);
  uint8_t get_type() const override { return 12; }
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  char* value;
};

// A terminated character array with room for `max_strlen` characters and the terminator.
// A longer text is cut to fit.
class VV_char_array_entry : public VV_base_entry {
 public:
  VV_char_array_entry(std::string_view key, char* array, uint16_t max_strlen, const char* a1 = nullptr,
                      const char* a2 = nullptr);
  uint8_t get_type() const override { return 13; }
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  char* array;
};

// A uint8 shown through a table of labels (ending at a null or empty label). Reading
// compares the text with each label in the program-wide comparison mode: the first equal
// label gives its position; a text that is a label, a blank and a description (as written
// with one) gives that label's position; none gives 0; without a table the leading integer
// is stored.
// Writing gives the label at the value's position, or the number in decimal without a
// table or when the value lies outside the table.
class VV_enum_entry : public VV_base_entry {
 public:
  VV_enum_entry(std::string_view key, uint8_t& value, const char* const* label_table,
                const char* a1 = nullptr, const char* a2 = nullptr);
  uint8_t get_type() const override { return 15; }
  void set_str(std::string_view text) override;
  std::string get() const override;

 private:
  uint8_t* value;
  const char* const* label_table;
  uint16_t label_count = 0;
};

// A section of a parameter file: its name and its entries, in order (bound entries in
// binding order, then the unexpected entries in the order met).
//
// The section finds its entries by key through a hash index, so binding or reading a
// section of thousands of keys costs the same per key as one of ten. Entries are added
// through add_entry and bind_entry; get_entries is for walking them (should the list be
// changed directly, the index is rebuilt from it at the next look-up).
class VV_section : public Association {
 public:
  explicit VV_section(std::string_view section_label);

  // "[" + name + "]".
  std::string& label(std::string& buffer) const override;
  // Nothing for a section without entries; else the section line, CR LF, and every entry.
  void write(std::ostream& strm) const override;
  std::string& get_key(std::string& buffer) const override;

  // When no entry has the key, a new unexpected entry with the value is appended; when
  // one has it and unexpected_only is false, its set_str(value) is called; otherwise
  // nothing happens. True when the key is bound (its entry is not an unexpected one).
  bool add_entry(std::string_view key, std::string_view value, bool unexpected_only);
  // The first entry with that key in the program-wide comparison mode, or null.
  VV_base_entry* find_entry(std::string_view key);
  // Appends the entry unless one with its key exists (the first binding wins); then the
  // new entry is deleted and false returned. The section owns appended entries.
  bool bind_entry(VV_base_entry* entry);

  const std::string& get_section_label() const { return section_label; }
  Association_list& get_entries() { return entries; }
  const Association_list& get_entries() const { return entries; }

 private:
  // Sections of up to this many entries are searched in order and have no index.
  static constexpr uint16_t small_section = 8;

  // The first entry with the key, whose folded_key_hash is given.
  VV_base_entry* find_hashed(std::string_view key, std::size_t hash);
  void append_entry(VV_base_entry* entry, std::size_t hash);
  void build_index();

  std::string section_label;
  Association_list entries;
  // Every entry of the list, in order, once the section has more than small_section.
  Key_index<VV_base_entry> index;
  // The last entry indexed: with the index's size it shows whether the list was changed
  // directly, and the index must be built again.
  const VV_base_entry* last_indexed = nullptr;
};

}  // namespace WREN
