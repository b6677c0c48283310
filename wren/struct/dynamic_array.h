#pragma once
// Growable arrays of 32-bit floats and of bytes: writing beyond the end grows the array,
// reading beyond it gives 0 (or the default byte), so callers write by index without
// sizing the array first.
//
// Indexes run from 0 to 65535. An index beyond that range is refused: nothing is stored
// and nothing grows (reads give 0 or the default byte). Storage sizes are held wide, so
// growing near the top of the range never wraps.
#include <cstdint>
#include <vector>

namespace WREN {

class Dynamic_array {
 public:
  // Highest index an array accepts.
  static constexpr uint32_t max_index_allowed = 65535;

  virtual ~Dynamic_array() = default;
  // The storage exists.
  virtual bool good() const = 0;
  // Reallocates the storage to `new_storage_size` values, keeping those that fit and
  // filling new places with 0 (or the default byte).
  virtual void reallocate_array(uint32_t new_storage_size) = 0;
  // Removes the value at index; the following values move down by one.
  virtual void remove(uint32_t index) = 0;

  // Last used index (0 when empty).
  int32_t get_max_index() const { return Umax_index; }
  // Number of values the storage holds (used or not).
  uint32_t get_current_size() const { return current_size_plus_overage; }
  bool was_resized() const { return resized; }
  bool was_changed() const { return changed; }
  bool is_empty() const { return empty_list; }
  // 0 when empty, else last used index + 1.
  uint32_t get_count() const { return empty_list ? 0u : static_cast<uint32_t>(Umax_index) + 1u; }
  // Marks the array empty; the storage stays.
  void clear()
  {
    empty_list = true;
    Umax_index = 0;
    changed = true;
  }
  void set_resize_overage(uint16_t overage) { resize_overage = overage; }

 protected:
  Dynamic_array(uint16_t overage) : resize_overage(overage) {}
  // Last used index becomes new_size - 1; storage becomes new_size + overage values.
  void resize(uint32_t new_size);
  // Grows the storage when index is not inside it; raises the last used index to index.
  // False (and nothing done) for an index beyond the allowed range.
  bool if_necessary_resize_for(uint32_t index);
  // The used values become 0..count-1 (none for 0), the storage growing once when needed.
  void use_count(uint32_t count);

  uint32_t current_size_plus_overage = 0;
  uint16_t resize_overage = 10;
  bool empty_list = true;
  int32_t Umax_index = 0;
  bool resized = false;
  bool changed = false;
};

class Dynamic_float_array : public Dynamic_array {
 public:
  // Storage of 10 zeros, overage 10, empty.
  Dynamic_float_array();
  // Storage of initial_size zeros; counted as initial_size stored zeros when above 0.
  Dynamic_float_array(uint32_t initial_size, uint16_t resize_overage);
  // `size` values copied from `values`, overage 1.
  Dynamic_float_array(uint32_t size, const float* values);
  Dynamic_float_array(const Dynamic_float_array& other) = default;
  Dynamic_float_array& operator=(const Dynamic_float_array& other) = default;

  bool good() const override { return !array.empty(); }
  void reallocate_array(uint32_t new_storage_size) override;
  // Nothing on an empty array; an index beyond the last used one only drops the last value.
  void remove(uint32_t index) override;

  // Grows as needed, stores, returns the value.
  float set(uint32_t index, float value);
  // Sizes the array once for `count` used values (0 empties it; at most 65536): storage
  // grows when needed, new places holding 0; values below `count` keep their places. The
  // values are then stored with set_in_place, without a size check per value.
  void set_count(uint32_t count);
  // Stores a value at an index below get_count().
  void set_in_place(uint32_t index, float value)
  {
    array[index] = value;
    changed = true;
  }
  // Stores values 0..count-1.
  void set(const float* values, uint32_t count);
  // Resizes to new_size (or the other's count when 0) when the last used indexes differ,
  // then copies the other's values (0 beyond its end) unless it is empty.
  void set(const Dynamic_float_array& other, uint32_t new_size = 0);
  // Grows so that index is in use and returns the value (0 for a new place); the array
  // still counts as empty until a value is set.
  float get_allow_resize(uint32_t index);
  // The value when index is used, else 0.
  float get_no_resize(uint32_t index) const;
  float append(float value);

  // Sums and extremes of the values 0..to_index (32-bit float arithmetic). Empty arrays:
  // sum 0, min 3.4028235e38, max 1.1754944e-38.
  float sum(uint32_t to_index) const;
  float sum() const;
  float min(uint32_t to_index) const;
  float min() const;
  float max(uint32_t to_index) const;
  float max() const;

  // Adds the other's values index by index, growing as needed.
  void increment_by(const Dynamic_float_array& other);
  float increment_by(uint32_t index, float addend);
  void decrement_by(const Dynamic_float_array& other);
  float decrement_by(uint32_t index, float subtrahend);
  void multiply_by(float factor);
  // A divisor of 0 turns every used value into 9999999.99 (10000000 as a float).
  void divide_by(float divisor);
  // Every used value through WREN_clean_float(value, precision).
  void clean_to(double precision);

  const float* get_array() const { return array.data(); }
  // The storage, to fill the values below get_count() in one go.
  float* get_array() { return array.data(); }

 protected:
  std::vector<float> array;
};

class Dynamic_uint8_array : public Dynamic_array {
 public:
  // Storage of one default byte, overage 10, empty.
  explicit Dynamic_uint8_array(uint8_t default_value = 0);
  // Storage of initial_size default bytes, counted as stored when above 0.
  Dynamic_uint8_array(uint32_t initial_size, uint16_t resize_overage, uint8_t default_value);
  Dynamic_uint8_array(const Dynamic_uint8_array& other) = default;
  Dynamic_uint8_array& operator=(const Dynamic_uint8_array& other) = default;

  bool good() const override { return !array.empty(); }
  void reallocate_array(uint32_t new_storage_size) override;
  void remove(uint32_t index) override;

  // Grows as needed (new places hold the default byte), stores, returns the value.
  virtual uint8_t set(uint32_t index, uint8_t value);
  // As the float array's: sized once, new places holding the default byte.
  void set_count(uint32_t count);
  void set_in_place(uint32_t index, uint8_t value)
  {
    array[index] = value;
    changed = true;
  }
  // As the float form, but copies also when the other array is empty.
  void set(const Dynamic_uint8_array& other, uint32_t new_size = 0);
  // The value when index is used, else the default byte.
  uint8_t get_no_resize(uint32_t index) const;

  const uint8_t* get_array() const { return array.data(); }
  uint8_t* get_array() { return array.data(); }
  void set_default_value(uint8_t value) { default_value = value; }
  uint8_t get_default_value() const { return default_value; }

 protected:
  std::vector<uint8_t> array;
  uint8_t default_value = 0;
};

}  // namespace WREN
