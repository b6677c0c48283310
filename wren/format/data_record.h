#pragma once
// Data records: the objects that parameter files are read into and written from.
//
// A record's fields are ordinary variables. For one read or one write (wren/format/vv_file.h)
// the subclass's expect_structure binds each variable to a key in a named section through
// the expect_ binders; afterwards delete_structure removes the bindings again. Lists of
// like elements are bound as enumerated sections: one numbered section per element
// (prefix_1, prefix_2 ... or prefix_0, prefix_1 ...), with the count under a count key.
//
// Every binder binds into the current section. When that section already has an entry
// with the key (program-wide comparison mode), the binder does nothing: the first
// binding of a key in a section wins. Annotations (null or empty for none) are written
// after the value, each after one blank.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/text_encoding.h"
#include "wren/format/key_index.h"
#include "wren/format/vv_entry.h"
#include "wren/struct/list.h"

// Range-checked values (wren/valid_values.h).
class WREN_valid_int16;
class WREN_valid_int32;
class WREN_valid_float_32;
class WREN_valid_float_64;

namespace WREN {

class Date;       // wren/datetime
class File_name;  // wren/file_sys
class Data_record;

// An enumerated section: the numbered sections of one list of elements.
class VV_enumerated_section : public Association {
 public:
  VV_enumerated_section(std::string_view section_label_prefix, bool one_based);

  void write(std::ostream&) const override {}
  // Raises count to the list's element count, then makes each numbered section current
  // in turn (created when missing) and binds the element at that index into it; the
  // section that was current before is current again afterwards. Numbered sections are
  // created even where no element exists.
  void setup_structure(Data_record& record) override;
  // The prefix.
  std::string& get_key(std::string& buffer) const override;
  // Binds the element at `index` (1-based when one_based) into the record's current
  // section; false when there is none.
  virtual bool setup_element_structure(Data_record& record, int16_t index) = 0;
  virtual uint16_t get_list_element_count() = 0;

  // The name of numbered section `index`: prefix + "_" + index in decimal.
  std::string section_name(int32_t index) const;
  // True when `name` is prefix + "_" + decimal digits (program-wide comparison mode).
  bool is_numbered_section_name(std::string_view name) const;

  void set_count(int16_t new_count) { count = new_count; }
  int16_t get_count() const { return count; }
  // The variable that the count key binds.
  int16_t& count_variable() { return count; }
  bool is_one_based() const { return one_based; }
  void set_one_based(bool new_one_based) { one_based = new_one_based; }
  const std::string& get_prefix() const { return section_label_prefix; }
  // Reading also takes the other numbering's count key: prefix + "s" with sections from 1 in
  // a record that numbers from 0. For files that were written both ways.
  void accept_both_count_keys(bool accept) { both_count_keys = accept; }
  bool accepts_both_count_keys() const { return both_count_keys; }

 protected:
  bool one_based;
  bool both_count_keys = false;
  std::string section_label_prefix;
  int16_t count = 0;

 private:
  // Indexes below this one are set up already: a count line read again, or a count that
  // did not grow, binds nothing twice.
  int32_t set_up_below = INT32_MIN;
};

// The enumerated section of a list (not owned): element n is the list's get_Nth(n) when
// one-based, get_at(n) otherwise. Subclasses override setup_element_structure to create
// an element where the list has none.
class VV_list_enumerated_section : public VV_enumerated_section {
 public:
  VV_list_enumerated_section(std::string_view section_label_prefix, Unidirectional_list& list,
                             bool one_based);
  bool setup_element_structure(Data_record& record, int16_t index) override;
  uint16_t get_list_element_count() override;

 protected:
  Unidirectional_list& list;
};

class Data_record {
 public:
  // The primary section is made current (created). `one_based_enumerated_sections` fixes
  // the numbering (from 1) and count-key style (prefix + "s") of the record's enumerated
  // sections; otherwise they number from 0 with prefix + "_count".
  Data_record(std::string_view primary_section, bool one_based_enumerated_sections = false);
  virtual ~Data_record();
  Data_record(const Data_record&) = delete;
  Data_record& operator=(const Data_record&) = delete;

  // Deletes every section (with its entries) and every enumerated section.
  virtual void delete_structure();
  virtual bool has_structure() const;
  // Subclasses bind their layout here; the base binds nothing.
  virtual void expect_structure() {}
  // Whether writing keeps the old file's entries that nothing binds; true in the base.
  virtual bool preserve_unexpected_entries() { return true; }
  // The kind of parameter file the record is ("crop", "soil" ...); empty in the base, for a
  // record that takes any file. A file of a named kind in which no line is a section or a
  // key that the record binds is not read and never saved over (wren/format/vv_file.h).
  virtual std::string_view parameter_file_kind() const { return {}; }
  // Hooks around reading (get_) and writing (set_); the layout is fully bound in each.
  // What set_start puts into the record for the file (an empty description written as "-",
  // an obsolete key from its current field) goes through set_for_writing.
  virtual void get_start() {}
  virtual void get_end() {}
  virtual void set_start() {}
  virtual void set_end() {}
  // The fields set_start changed through set_for_writing since the write began take their
  // values back, the latest first: a compose writes no file (what Print shows), and the
  // record stays as the user left it, the form over it included. A save keeps the changes,
  // which its file now holds, and forgets them (keep_writing_changes).
  void undo_writing_changes();
  void keep_writing_changes() { writing_changes.clear(); }
  virtual bool get_modified() const { return modified; }
  virtual void set_modified(bool new_modified) { modified = new_modified; }
  virtual uint32_t get_position() const { return position; }
  virtual void set_position(uint32_t new_position) { position = new_position; }

  // The section of that name becomes current; a new empty one is appended when missing.
  VV_section* set_current_section(std::string_view section_name);
  VV_section* get_current_section() const { return current_section; }
  const std::string& get_primary_section_name() const { return primary_section_name; }
  bool is_one_based_enumerated_sections() const { return one_based_enumerated_sections; }
  // The section of that name, or null; the current section does not change.
  VV_section* find_section(std::string_view section_name);
  // The registered enumerated section with that prefix, or null.
  VV_enumerated_section* find_enumerated_section(std::string_view prefix);
  Association_list& get_sections() { return sections; }
  Association_list& get_enumerated_sections() { return enumerated_sections; }

  // Binds an entry made elsewhere (the date, file-name and range-checked binders use it):
  // appended to the current section unless its key is bound there already, in which case
  // the entry is deleted and false returned. The record owns it from then on.
  bool expect_entry(VV_base_entry* entry);

  // Scalar binders: key, variable, further argument, annotation 1, annotation 2.
  void expect_string(std::string_view key, std::string& value, uint16_t max_strlen,
                     const char* annotation1 = nullptr, const char* annotation2 = nullptr);
  // Defined with File_name (wren/file_sys).
  void expect_filename(std::string_view key, File_name& value, uint16_t max_strlen,
                       const char* annotation1 = nullptr, const char* annotation2 = nullptr);
  // A terminated character array: texts of up to max_strlen characters, never more than
  // the array holds with its terminator; longer texts are cut to fit.
  void expect_char_array(std::string_view key, std::span<char> array, uint16_t max_strlen,
                         const char* annotation1 = nullptr, const char* annotation2 = nullptr);
  template <std::size_t N>
  void expect_char_array(std::string_view key, char (&array)[N], uint16_t max_strlen,
                         const char* annotation1 = nullptr, const char* annotation2 = nullptr)
  {
    expect_char_array(key, std::span<char>(array, N), max_strlen, annotation1, annotation2);
  }
  void expect_int8(std::string_view key, int8_t& value, const char* annotation1 = nullptr,
                   const char* annotation2 = nullptr);
  void expect_int16(std::string_view key, int16_t& value, const char* annotation1 = nullptr,
                    const char* annotation2 = nullptr);
  void expect_int32(std::string_view key, int32_t& value, const char* annotation1 = nullptr,
                    const char* annotation2 = nullptr);
  void expect_uint16(std::string_view key, uint16_t& value, uint8_t radix = 10,
                     const char* annotation1 = nullptr, const char* annotation2 = nullptr);
  void expect_uint32(std::string_view key, uint32_t& value, uint8_t radix = 10,
                     const char* annotation1 = nullptr, const char* annotation2 = nullptr);
  void expect_float_32(std::string_view key, float& value, const char* annotation1 = nullptr,
                       const char* annotation2 = nullptr);
  void expect_float_64(std::string_view key, double& value, const char* annotation1 = nullptr,
                       const char* annotation2 = nullptr);
  void expect_bool(std::string_view key, bool& value, VV_bool_entry::Form form = VV_bool_entry::form_1,
                   const char* annotation1 = nullptr, const char* annotation2 = nullptr);
  // Defined with Date (wren/datetime).
  void expect_date(std::string_view key, Date& value, const char* annotation1 = nullptr,
                   const char* annotation2 = nullptr);
  void expect_byte(std::string_view key, char& value, const char* annotation1 = nullptr,
                   const char* annotation2 = nullptr);
  // `label_table` ends at a null or empty label; null for none.
  void expect_enum(std::string_view key, uint8_t& value, const char* const* label_table,
                   const char* annotation1 = nullptr, const char* annotation2 = nullptr);

  // Range-checked values: their key and variable, description 1 and 2 as annotations, as
  // an int16, int32, float_32 or float_64 entry. Defined with the range-checked values
  // (wren/valid_values).
  void expect_valid_int16(const WREN_valid_int16& value);
  void expect_valid_int32(const WREN_valid_int32& value);
  void expect_valid_float_32(const WREN_valid_float_32& value);
  void expect_valid_float_64(const WREN_valid_float_64& value);

  // Array binders: when `section` is not empty it becomes current (found or created);
  // then elements 0 (1 when one_based) to max_index inclusive are bound under their
  // decimal index ("0", "1" ... "12") without annotations. The section stays current.
  void expect_float_32_array(std::string_view section, float* array, bool one_based, uint16_t max_index);
  void expect_bool_array(std::string_view section, bool* array, VV_bool_entry::Form form, bool one_based,
                         uint16_t max_index);
  void expect_int16_array(std::string_view section, int16_t* array, bool one_based, uint16_t max_index);
  void expect_uint32_array(std::string_view section, uint32_t* array, bool one_based, uint16_t max_index,
                           uint8_t radix = 10);
  void expect_string_array(std::string_view section, std::string* array, uint16_t max_strlen, bool one_based,
                           uint16_t max_index);
  // Defined with Date (wren/datetime).
  void expect_date_array(std::string_view section, Date* array, bool one_based, uint16_t max_index);

  // The encoding of the file the record was last read from (wren/format/vv_file.h): its
  // texts are kept as that file's bytes, and it is written back in that encoding. ASCII
  // for a record that was read from no file, or from one without a character beyond ASCII.
  platform::Text_encoding text_encoding = platform::Text_encoding::ascii;

  // Registers the enumerated section (the record owns it from then on) and binds its count
  // as an int16 entry of the current section under prefix + "_count", or prefix + "s" in
  // a record with one-based enumerated sections.
  void expect_enumerated_section(VV_enumerated_section* section);

 protected:
  // For set_start: `field` holds `value` in the file being written; undo_writing_changes
  // puts back what it held before.
  template <class T>
  void set_for_writing(T& field, T value)
  {
    if (field == value) return;
    writing_changes.push_back([&field, before = field]() { field = before; });
    field = std::move(value);
  }

  bool one_based_enumerated_sections;
  std::string primary_section_name;
  VV_section* current_section = nullptr;
  uint32_t position = 0;
  bool modified = false;
  Association_list sections;
  Association_list enumerated_sections;

 private:
  // The sections by name, so that finding a section does not walk every section (a file
  // may hold thousands of numbered sections).
  Key_index<VV_section> section_index;
  std::vector<std::function<void()>> writing_changes;
};

// The base of most parameter records; it adds no behaviour.
class Data_record_translating : public Data_record {
 public:
  using Data_record::Data_record;
};

}  // namespace WREN
