/*
 * Ties a program's variables to named keys in named sections, so that a record's contents are
 * described once by a run of calls. Data_record holds one current section; each call that binds a
 * variable adds an entry there, and choosing a section by name finds it through a hash index or
 * creates it. Enumerated sections cover lists: registering one binds its element count, and a
 * later setup_structure call makes one numbered section per element and lets the element bind its
 * own variables in it. The order of calls therefore decides where an entry lands.
 */
#include "wren/format/data_record.h"

#include <algorithm>

#include "platform/os/text_compare.h"

namespace WREN {

// ---- VV_enumerated_section ----

VV_enumerated_section::VV_enumerated_section(std::string_view section_label_prefix, bool one_based)
    : one_based(one_based), section_label_prefix(section_label_prefix)
{
}

// The result refers to the caller's buffer, so it lasts as long as that buffer does.
std::string& VV_enumerated_section::get_key(std::string& buffer) const
{
  buffer = section_label_prefix;
  return buffer;
}

std::string VV_enumerated_section::section_name(int32_t index) const
{
  return section_label_prefix + "_" + std::to_string(index);
}

// Checks the form alone, not whether the number lies within count. With the prefix "item",
// "item_12" passes, while "item_" is too short (at least one digit is required) and "item_1a"
// fails on its last character.
bool VV_enumerated_section::is_numbered_section_name(std::string_view name) const
{
  std::size_t n = section_label_prefix.size();
  if (name.size() < n + 2 || name[n] != '_') return false;
  if (platform::compare_text(name.substr(0, n), section_label_prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(n) + 1, name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Can be called again after count or the list has grown: set_up_below keeps the first index not
// yet set up, so no element is bound twice. Zero-based with count 3, it sets up 0 to 2 and leaves
// set_up_below at 3; if count then becomes 5, the next call adds just 3 and 4.
void VV_enumerated_section::setup_structure(Data_record& record)
{
  // A copy of the label, because the loop moves the current section and elements may move it too;
  // it is selected again at the end so that the caller's later entries land where they would have
  // without this call.
  std::string remembered = record.get_current_section() ? record.get_current_section()->get_section_label()
                                                        : record.get_primary_section_name();
  uint16_t elements = get_list_element_count();
  // The larger of the bound count and the list's length wins, so count never shrinks here. The
  // length is capped first because count is 16-bit: 40000 elements give 32767.
  count = static_cast<int16_t>(std::max<int32_t>(count, std::min<int32_t>(elements, INT16_MAX)));
  int32_t first = std::max<int32_t>(one_based ? 1 : 0, set_up_below);
  int32_t last = one_based ? count : count - 1;
  for (int32_t n = first; n <= last; ++n) {
    record.set_current_section(section_name(n));
    setup_element_structure(record, static_cast<int16_t>(n));
  }
  set_up_below = std::max(set_up_below, last + 1);
  record.set_current_section(remembered);
}

VV_list_enumerated_section::VV_list_enumerated_section(std::string_view section_label_prefix,
                                                       Unidirectional_list& list, bool one_based)
    : VV_enumerated_section(section_label_prefix, one_based), list(list)
{
}

// Binds into the section that setup_structure has just made current. When count exceeds the list's
// length there is no element to ask, and the numbered section stays without entries from here.
bool VV_list_enumerated_section::setup_element_structure(Data_record& record, int16_t index)
{
  if (index < 0) return false;
  uint16_t at = static_cast<uint16_t>(index);
  Container_item* element = one_based ? list.get_Nth(at) : list.get_at(at);
  if (!element) return false;
  element->setup_structure(record);
  return true;
}

uint16_t VV_list_enumerated_section::get_list_element_count()
{
  return list.count();
}

// ---- Data_record ----

Data_record::Data_record(std::string_view primary_section, bool one_based_enumerated_sections)
    : one_based_enumerated_sections(one_based_enumerated_sections), primary_section_name(primary_section)
{
  // Makes the primary section the first in the list and the target of entries bound before another
  // section is chosen.
  set_current_section(primary_section_name);
}

Data_record::~Data_record()
{
  delete_structure();
}

// Runs the undo steps newest first, so that when several changes touched the same value, the
// oldest step runs last and its earlier value remains. Clearing the list makes a second call do
// nothing.
void Data_record::undo_writing_changes()
{
  for (auto change = writing_changes.rbegin(); change != writing_changes.rend(); ++change) (*change)();
  writing_changes.clear();
}

namespace {

std::string_view name_of(const VV_section* section)
{
  return section->get_section_label();
}

}  // namespace

// The index and current_section point at sections held in the list, so both are reset along with
// it. Afterwards expect_entry starts again with the primary section.
void Data_record::delete_structure()
{
  section_index.clear();
  sections.delete_all();
  enumerated_sections.delete_all();
  current_section = nullptr;
}

bool Data_record::has_structure() const
{
  return !sections.empty() || !enumerated_sections.empty();
}

VV_section* Data_record::find_section(std::string_view section_name)
{
  return section_index.find(section_name, folded_key_hash(section_name), name_of);
}

// A name already known returns its existing section, so entries can be added to it in several
// passes. A new section goes into both the list and the index; one missing from the index would be
// created a second time.
VV_section* Data_record::set_current_section(std::string_view section_name)
{
  std::size_t hash = folded_key_hash(section_name);
  VV_section* section = section_index.find(section_name, hash, name_of);
  if (!section) {
    section = new VV_section(section_name);
    sections.append(section);
    section_index.add(hash, section);
  }
  current_section = section;
  return section;
}

VV_enumerated_section* Data_record::find_enumerated_section(std::string_view prefix)
{
  // The cast is unchecked, so this list must hold nothing but VV_enumerated_section objects. With
  // equal prefixes, the one registered first is found.
  for (Unidirectional_list_node* n = enumerated_sections.get_head(); n; n = n->next) {
    auto* section = static_cast<VV_enumerated_section*>(n->elmt_data);
    if (platform::compare_text(section->get_prefix(), prefix) == 0) return section;
  }
  return nullptr;
}

bool Data_record::expect_entry(VV_base_entry* entry)
{
  if (!current_section) set_current_section(primary_section_name);
  return current_section->bind_entry(entry);
}

// Like the other typed methods below, this drops the result of expect_entry; a caller that needs
// it has to build the entry and call expect_entry itself.
void Data_record::expect_string(std::string_view key, std::string& value, uint16_t max_strlen,
                                const char* annotation1, const char* annotation2)
{
  expect_entry(new VV_string_entry(key, value, max_strlen, annotation1, annotation2));
}

void Data_record::expect_char_array(std::string_view key, std::span<char> array, uint16_t max_strlen,
                                    const char* annotation1, const char* annotation2)
{
  // An empty span binds nothing; without this test, size() - 1 would wrap around to a huge length.
  if (array.empty()) return;
  // Keeps one char for the terminating null: a 16-char array with max_strlen 40 gets 15, with
  // max_strlen 8 it gets 8.
  uint16_t fit = static_cast<uint16_t>(std::min<std::size_t>(max_strlen, array.size() - 1));
  expect_entry(new VV_char_array_entry(key, array.data(), fit, annotation1, annotation2));
}

void Data_record::expect_int8(std::string_view key, int8_t& value, const char* annotation1,
                              const char* annotation2)
{
  expect_entry(new VV_int8_entry(key, value, annotation1, annotation2));
}

void Data_record::expect_int16(std::string_view key, int16_t& value, const char* annotation1,
                               const char* annotation2)
{
  expect_entry(new VV_int16_entry(key, value, annotation1, annotation2));
}

void Data_record::expect_int32(std::string_view key, int32_t& value, const char* annotation1,
                               const char* annotation2)
{
  expect_entry(new VV_int32_entry(key, value, annotation1, annotation2));
}

void Data_record::expect_uint16(std::string_view key, uint16_t& value, uint8_t radix, const char* annotation1,
                                const char* annotation2)
{
  expect_entry(new VV_uint16_entry(key, value, radix, annotation1, annotation2));
}

void Data_record::expect_uint32(std::string_view key, uint32_t& value, uint8_t radix, const char* annotation1,
                                const char* annotation2)
{
  expect_entry(new VV_uint32_entry(key, value, radix, annotation1, annotation2));
}

void Data_record::expect_float_32(std::string_view key, float& value, const char* annotation1,
                                  const char* annotation2)
{
  expect_entry(new VV_float_32_entry(key, value, annotation1, annotation2));
}

void Data_record::expect_float_64(std::string_view key, double& value, const char* annotation1,
                                  const char* annotation2)
{
  expect_entry(new VV_float_64_entry(key, value, annotation1, annotation2));
}

void Data_record::expect_bool(std::string_view key, bool& value, VV_bool_entry::Form form,
                              const char* annotation1, const char* annotation2)
{
  expect_entry(new VV_bool_entry(key, value, form, annotation1, annotation2));
}

void Data_record::expect_byte(std::string_view key, char& value, const char* annotation1,
                              const char* annotation2)
{
  expect_entry(new VV_byte_entry(key, value, annotation1, annotation2));
}

void Data_record::expect_enum(std::string_view key, uint8_t& value, const char* const* label_table,
                              const char* annotation1, const char* annotation2)
{
  expect_entry(new VV_enum_entry(key, value, label_table, annotation1, annotation2));
}

// Keys are the indexes as decimal text, and max_index is inclusive: 3 gives "0" to "3", or "1" to
// "3" when one-based. An empty section name keeps the current section; otherwise the named one
// stays current after the call.
template <typename Bind>
static void bind_array(Data_record& record, std::string_view section, bool one_based, uint16_t max_index,
                       Bind bind)
{
  if (!section.empty()) record.set_current_section(section);
  // The 32-bit counter lets the loop end when max_index is 65535; a 16-bit one would wrap to 0 and
  // never pass it.
  for (uint32_t i = one_based ? 1u : 0u; i <= max_index; ++i) bind(std::to_string(i), i);
}

// The array's length is not passed, so the caller must provide max_index + 1 elements even when
// one-based, where element 0 is skipped but still counted in the indexing.
void Data_record::expect_float_32_array(std::string_view section, float* array, bool one_based,
                                        uint16_t max_index)
{
  bind_array(*this, section, one_based, max_index,
             [&](const std::string& key, uint32_t i) { expect_float_32(key, array[i]); });
}

void Data_record::expect_bool_array(std::string_view section, bool* array, VV_bool_entry::Form form,
                                    bool one_based, uint16_t max_index)
{
  bind_array(*this, section, one_based, max_index,
             [&](const std::string& key, uint32_t i) { expect_bool(key, array[i], form); });
}

void Data_record::expect_int16_array(std::string_view section, int16_t* array, bool one_based,
                                     uint16_t max_index)
{
  bind_array(*this, section, one_based, max_index,
             [&](const std::string& key, uint32_t i) { expect_int16(key, array[i]); });
}

void Data_record::expect_uint32_array(std::string_view section, uint32_t* array, bool one_based,
                                      uint16_t max_index, uint8_t radix)
{
  bind_array(*this, section, one_based, max_index,
             [&](const std::string& key, uint32_t i) { expect_uint32(key, array[i], radix); });
}

// max_strlen applies to each string, not to the array as a whole.
void Data_record::expect_string_array(std::string_view section, std::string* array, uint16_t max_strlen,
                                      bool one_based, uint16_t max_index)
{
  bind_array(*this, section, one_based, max_index,
             [&](const std::string& key, uint32_t i) { expect_string(key, array[i], max_strlen); });
}

// The section joins the list that delete_structure empties. Only its count is bound here, in the
// current section; the numbered sections come from its setup_structure.
void Data_record::expect_enumerated_section(VV_enumerated_section* section)
{
  if (!section) return;
  enumerated_sections.append(section);
  // The record's own numbering flag picks the key, not the section's: the prefix "wheel" gives
  // "wheels" when the record is one-based, else "wheel_count".
  std::string key = section->get_prefix() + (one_based_enumerated_sections ? "s" : "_count");
  expect_int16(key, section->count_variable());
}

}  // namespace WREN
