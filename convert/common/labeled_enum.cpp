/*
 * Translates between labels and stored numbers through the virtual get_int32 and set_int32;
 * derived classes supply the storage.
 */
#include "convert/common/labeled_enum.h"

#include "convert/common/ncdc.h"
#include "platform/os/c_numbers.h"

int32_t Labeled_enum::set_label(std::string_view text)
{
  int32_t value = 0;
  if (labels_) {
    // No early exit, so a later duplicate wins. An unknown label gives 0, just as entry 0 does;
    // is_label tells them apart.
    for (int32_t i = 0; labels_[i] && labels_[i][0]; ++i)
      if (text == labels_[i]) value = i;
  } else {
    value = platform::read_int32(text);
  }
  set_int32(value);
  return value;
}

std::string Labeled_enum::get_label() const
{
  const int32_t value = get_int32();
  if (!labels_) return std::to_string(value);
  if (value < 0) return {};
  // Walks up to the value instead of indexing with it, since only the end entry tells the table's
  // length.
  for (int32_t i = 0; labels_[i] && labels_[i][0]; ++i)
    if (i == value) return labels_[i];
  return {};
}

bool Labeled_enum::is_label(std::string_view text) const
{
  if (!labels_) return false;
  for (int32_t i = 0; labels_[i] && labels_[i][0]; ++i)
    if (text == labels_[i]) return true;
  return false;
}

NCDC_element_labeled::NCDC_element_labeled(int32_t element)
    : Labeled_enum(ncdc_element_labels), element_(element)
{
}
