/*
 * Ties a parameter-file key to a caller's File_name: expect_filename registers an entry that keeps
 * its address, and text is then set and read directly on that object, so it must outlive the
 * entry.
 */
#include "wren/file_sys/filename_entry.h"

#include "wren/file_sys/file_name.h"
#include "wren/format/data_record.h"

namespace WREN {

VV_filename_entry::VV_filename_entry(std::string_view key, File_name& value_, uint16_t max_strlen,
                                     const char* annotation1, const char* annotation2)
    : VV_base_entry(key, max_strlen, annotation1, annotation2), value(&value_)
{
}

void VV_filename_entry::set_str(std::string_view text)
{
  // Going through set also splits the name's parts again.
  value->set(std::string(text));
}

std::string VV_filename_entry::get() const
{
  return value->get();
}

void Data_record::expect_filename(std::string_view key, File_name& value, uint16_t max_strlen,
                                  const char* annotation1, const char* annotation2)
{
  expect_entry(new VV_filename_entry(key, value, max_strlen, annotation1, annotation2));
}

}  // namespace WREN
