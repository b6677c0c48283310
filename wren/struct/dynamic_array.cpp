/*
 * Keeps three facts in step for the float and byte arrays: the storage size, the last used index
 * and whether the array counts as empty. An indexed set goes through if_necessary_resize_for,
 * which may call resize and through it the concrete array's reallocate_array; the setter then
 * clears the empty flag. The last used index is 0 both for an empty array and for one value, so
 * empty_list is what tells them apart.
 */
#include "wren/struct/dynamic_array.h"

#include <algorithm>
#include <cfloat>

#include "wren/math.h"

namespace WREN {

void Dynamic_array::resize(uint32_t new_size)
{
  // The empty flag is left alone here, so a caller that stores values must clear it. With new_size
  // 13 and overage 10 the last used index becomes 12 and the storage 23.
  Umax_index = new_size > 0 ? static_cast<int32_t>(new_size - 1) : 0;
  uint32_t storage = new_size + resize_overage;
  reallocate_array(storage);
  current_size_plus_overage = storage;
  changed = true;
  resized = true;
}

bool Dynamic_array::if_necessary_resize_for(uint32_t index)
{
  if (index > max_index_allowed) return false;
  // The overage spares a reallocation for the next few appended values. Index 65535 asks for 65536
  // places plus the overage, which the 32-bit size can hold.
  if (index >= current_size_plus_overage) resize(index + 1);
  if (static_cast<int32_t>(index) > Umax_index) Umax_index = static_cast<int32_t>(index);
  changed = true;
  return true;
}

void Dynamic_array::use_count(uint32_t count)
{
  count = std::min(count, max_index_allowed + 1);
  changed = true;
  // Zero is handled apart because count - 1 would wrap; the storage and its old values stay in
  // place.
  if (count == 0) {
    empty_list = true;
    Umax_index = 0;
    return;
  }
  if (count > current_size_plus_overage) {
    resize(count);
  } else {
    Umax_index = static_cast<int32_t>(count - 1);
  }
  empty_list = false;
}

// ---- Dynamic_float_array ----

static uint32_t allowed_size(uint32_t size)
{
  return std::min(size, Dynamic_array::max_index_allowed + 1);
}

Dynamic_float_array::Dynamic_float_array() : Dynamic_array(10), array(10, 0.0f)
{
  current_size_plus_overage = 10;
}

Dynamic_float_array::Dynamic_float_array(uint32_t initial_size, uint16_t resize_overage)
    : Dynamic_array(resize_overage), array(allowed_size(initial_size), 0.0f)
{
  // The vector was built directly, not by resize, so its size is recorded here and was_resized
  // stays false until the array grows.
  current_size_plus_overage = static_cast<uint32_t>(array.size());
  if (!array.empty()) {
    empty_list = false;
    Umax_index = static_cast<int32_t>(array.size()) - 1;
  }
}

Dynamic_float_array::Dynamic_float_array(uint32_t size, const float* values)
    : Dynamic_array(1), array(values, values + allowed_size(size))
{
  current_size_plus_overage = static_cast<uint32_t>(array.size());
  if (!array.empty()) {
    empty_list = false;
    Umax_index = static_cast<int32_t>(array.size()) - 1;
  }
}

void Dynamic_float_array::reallocate_array(uint32_t new_storage_size)
{
  array.resize(new_storage_size, 0.0f);
}

void Dynamic_float_array::remove(uint32_t index)
{
  if (empty_list) return;
  uint32_t last = static_cast<uint32_t>(Umax_index);
  // Removing index 1 from 4, 7, 9 leaves 4, 9, lowers the last used index from 2 to 1 and resets
  // the vacated place to 0.
  for (uint32_t i = index; i < last; ++i) array[i] = array[i + 1];
  if (last < array.size()) array[last] = 0.0f;
  // When the sole value goes, the index cannot drop below 0, so the empty flag records the
  // removal.
  if (Umax_index == 0)
    empty_list = true;
  else
    --Umax_index;
  changed = true;
}

float Dynamic_float_array::set(uint32_t index, float value)
{
  if (!if_necessary_resize_for(index)) return value;
  array[index] = value;
  empty_list = false;
  return value;
}

void Dynamic_float_array::set_count(uint32_t count)
{
  // Read before use_count changes it. Places beyond the count can hold values from a longer use:
  // shrinking from 5 values to 2 and then asking for 4 zeroes places 2 and 3 again.
  const uint32_t before = get_count();
  use_count(count);
  if (get_count() > before) std::fill(array.begin() + before, array.begin() + get_count(), 0.0f);
}

void Dynamic_float_array::set(const float* values, uint32_t count)
{
  // A higher count is not lowered: 3 values written over 8 leave 8 in use.
  for (uint32_t i = 0; i < count; ++i) set(i, values[i]);
  changed = true;
}

void Dynamic_float_array::set(const Dynamic_float_array& other, uint32_t new_size)
{
  // The storage test covers an array built with size 0, whose last used index is 0 although it has
  // no place 0.
  if (other.Umax_index != Umax_index || array.size() <= static_cast<std::size_t>(Umax_index))
    resize(allowed_size(new_size ? new_size : static_cast<uint32_t>(other.Umax_index) + 1));
  if (!other.empty_list) {
    // Reading through get_no_resize pads with 0: 3 source values copied into a length of 5 leave 0
    // at places 3 and 4.
    for (int32_t i = 0; i <= Umax_index; ++i) array[i] = other.get_no_resize(static_cast<uint32_t>(i));
    empty_list = false;
  }
  changed = true;
}

float Dynamic_float_array::get_allow_resize(uint32_t index)
{
  if (!if_necessary_resize_for(index)) return 0.0f;
  return array[index];
}

float Dynamic_float_array::get_no_resize(uint32_t index) const
{
  if (index < array.size() && static_cast<int32_t>(index) <= Umax_index) return array[index];
  return 0.0f;
}

float Dynamic_float_array::append(float value)
{
  // The count is 0 for an empty array, so the first value lands at index 0. With 65536 values in
  // use, set refuses the index and the value is returned unstored.
  return set(get_count(), value);
}

// The last index that a sum or extreme may read.
static uint32_t last_used(uint32_t to_index, int32_t max_index, std::size_t storage)
{
  // Callers must rule out empty storage first, because storage - 1 would wrap. With to_index 20,
  // last used index 7 and storage 17 the result is 7.
  uint32_t last = std::min(to_index, static_cast<uint32_t>(max_index));
  return std::min<uint32_t>(last, static_cast<uint32_t>(storage) - 1);
}

float Dynamic_float_array::sum(uint32_t to_index) const
{
  if (empty_list || array.empty()) return 0.0f;
  float total = 0.0f;
  for (uint32_t i = 0, last = last_used(to_index, Umax_index, array.size()); i <= last; ++i)
    total += array[i];
  return total;
}

float Dynamic_float_array::sum() const
{
  return sum(static_cast<uint32_t>(Umax_index));
}

float Dynamic_float_array::min(uint32_t to_index) const
{
  if (empty_list || array.empty()) return FLT_MAX;
  float smallest = array[0];
  for (uint32_t i = 1, last = last_used(to_index, Umax_index, array.size()); i <= last; ++i)
    if (array[i] < smallest) smallest = array[i];
  return smallest;
}

float Dynamic_float_array::min() const
{
  return min(static_cast<uint32_t>(Umax_index));
}

float Dynamic_float_array::max(uint32_t to_index) const
{
  if (empty_list || array.empty()) return FLT_MIN;
  float largest = array[0];
  for (uint32_t i = 1, last = last_used(to_index, Umax_index, array.size()); i <= last; ++i)
    if (array[i] > largest) largest = array[i];
  return largest;
}

float Dynamic_float_array::max() const
{
  return max(static_cast<uint32_t>(Umax_index));
}

void Dynamic_float_array::increment_by(const Dynamic_float_array& other)
{
  // Missing places count as 0 and are created: 1, 2 increased by 10, 20, 30 becomes 11, 22, 30.
  for (uint32_t i = 0, n = other.get_count(); i < n; ++i) set(i, get_no_resize(i) + other.get_no_resize(i));
}

float Dynamic_float_array::increment_by(uint32_t index, float addend)
{
  return set(index, get_no_resize(index) + addend);
}

void Dynamic_float_array::decrement_by(const Dynamic_float_array& other)
{
  for (uint32_t i = 0, n = other.get_count(); i < n; ++i) set(i, get_no_resize(i) - other.get_no_resize(i));
}

float Dynamic_float_array::decrement_by(uint32_t index, float subtrahend)
{
  return set(index, get_no_resize(index) - subtrahend);
}

void Dynamic_float_array::multiply_by(float factor)
{
  for (uint32_t i = 0, n = get_count(); i < n; ++i) array[i] *= factor;
  changed = true;
}

void Dynamic_float_array::divide_by(float divisor)
{
  for (uint32_t i = 0, n = get_count(); i < n; ++i)
    array[i] = divisor == 0.0f ? 9999999.99f : array[i] / divisor;
  changed = true;
}

void Dynamic_float_array::clean_to(double precision)
{
  for (uint32_t i = 0, n = get_count(); i < n; ++i)
    array[i] = static_cast<float>(WREN_clean_float(array[i], precision));
  changed = true;
}

// ---- Dynamic_uint8_array ----

Dynamic_uint8_array::Dynamic_uint8_array(uint8_t default_value)
    : Dynamic_array(10), array(1, default_value), default_value(default_value)
{
  current_size_plus_overage = 1;
}

Dynamic_uint8_array::Dynamic_uint8_array(uint32_t initial_size, uint16_t resize_overage,
                                         uint8_t default_value)
    : Dynamic_array(resize_overage),
      array(allowed_size(initial_size), default_value),
      default_value(default_value)
{
  current_size_plus_overage = static_cast<uint32_t>(array.size());
  if (!array.empty()) {
    empty_list = false;
    Umax_index = static_cast<int32_t>(array.size()) - 1;
  }
}

void Dynamic_uint8_array::reallocate_array(uint32_t new_storage_size)
{
  // New places take the default byte in force now; a later set_default_value does not rewrite
  // stored bytes.
  array.resize(new_storage_size, default_value);
}

void Dynamic_uint8_array::remove(uint32_t index)
{
  if (empty_list) return;
  uint32_t last = static_cast<uint32_t>(Umax_index);
  for (uint32_t i = index; i < last; ++i) array[i] = array[i + 1];
  if (last < array.size()) array[last] = default_value;
  if (Umax_index == 0)
    empty_list = true;
  else
    --Umax_index;
  changed = true;
}

uint8_t Dynamic_uint8_array::set(uint32_t index, uint8_t value)
{
  if (!if_necessary_resize_for(index)) return value;
  array[index] = value;
  empty_list = false;
  return value;
}

void Dynamic_uint8_array::set_count(uint32_t count)
{
  const uint32_t before = get_count();
  use_count(count);
  if (get_count() > before) std::fill(array.begin() + before, array.begin() + get_count(), default_value);
}

void Dynamic_uint8_array::set(const Dynamic_uint8_array& other, uint32_t new_size)
{
  if (other.Umax_index != Umax_index || array.size() <= static_cast<std::size_t>(Umax_index))
    resize(allowed_size(new_size ? new_size : static_cast<uint32_t>(other.Umax_index) + 1));
  for (int32_t i = 0; i <= Umax_index; ++i) array[i] = other.get_no_resize(static_cast<uint32_t>(i));
  // Unlike in the float form the flag is copied too, so an empty source empties this array.
  empty_list = other.empty_list;
  changed = true;
}

uint8_t Dynamic_uint8_array::get_no_resize(uint32_t index) const
{
  if (index < array.size() && static_cast<int32_t>(index) <= Umax_index) return array[index];
  return default_value;
}

}  // namespace WREN
