/*
 * Binds caller-owned dates to keyed record entries that show number and text but read back the
 * number alone. Each entry keeps a pointer and writes through it, so the Date must outlive the
 * entry.
 */
#include "wren/datetime/date_entry.h"

#include <string>

#include "platform/os/c_numbers.h"
#include "wren/format/data_record.h"

namespace WREN {

VV_date_entry::VV_date_entry(std::string_view key, Date& value_, const char* annotation1,
                             const char* annotation2)
    : VV_base_entry(key, static_cast<uint16_t>(value_.text_string().size()), annotation1, annotation2),
      value(&value_)
{
}

void VV_date_entry::set_str(std::string_view text)
{
  value->date_num = platform::read_int32(text);
}

std::string VV_date_entry::get() const
{
  return std::to_string(value->date_num) + " (" + value->text_string() + ")";
}

void Data_record::expect_date(std::string_view key, Date& value, const char* annotation1,
                              const char* annotation2)
{
  expect_entry(new VV_date_entry(key, value, annotation1, annotation2));
}

void Data_record::expect_date_array(std::string_view section, Date* array, bool one_based, uint16_t max_index)
{
  if (!section.empty()) set_current_section(section);
  // The last index is included, and the 32-bit counter can pass 65535, where a 16-bit one would
  // wrap.
  for (uint32_t i = one_based ? 1 : 0; i <= max_index; ++i) expect_date(std::to_string(i), array[i]);
}

}  // namespace WREN
