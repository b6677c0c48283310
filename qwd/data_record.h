#pragma once
// Data records of a Quorlan database: one value, a vector or a time series of 32-bit
// floats with a time stamp, a time-step units code, a variable code, a units code and
// quality attributes; the time arithmetic between a value's index and its date-time, and
// the rule by which a value replaces another according to its quality.
//
// Quality attributes: one byte, lower is better. 0x80 marks a missing value and is the
// attribute of a new record; 0x82 a value for which no record exists; 0x40 as a record's
// attribute means that the record carries one attribute per value. A value that was never
// set keeps the attribute it read as before (missing, for a new record): it is never
// written out as a good zero.
#include <cstdint>

#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "wren/datetime/date_time.h"
#include "wren/struct/dynamic_array.h"

// Program-wide variable and units codes that stand for those of data records whose code
// has bit 1 set (0 unless set).
extern uint32_t QWD_global_variable_code;
extern uint32_t QWD_global_units_code;

// Quality attributes with a meaning of their own.
constexpr uint8_t QWD_attribute_missing = 0x80;
constexpr uint8_t QWD_attribute_no_record = 0x82;
constexpr uint8_t QWD_attribute_per_value = 0x40;

// A series whose time-step code lies above every time unit takes its values as days.
constexpr uint32_t QWD_step_highest_time_code = 0x1F00;

// The index of a date-time that a series does not hold.
constexpr uint16_t QWD_no_index = 0xFFFF;

// How a program asks for a record that it may have to create.
class QWD_data_record_creation_layout : public QWD_record_type_distinguisher {
 public:
  QWD_smart_record_code record_type;
  uint32_t variable_code = 0;
  uint32_t preferred_units_code = 0;
  uint32_t time_step_units_code = 0;
  uint8_t default_attribute_code = 0;
  uint16_t Unum_values = 0;

  QWD_data_record_creation_layout() = default;
  QWD_data_record_creation_layout(uint16_t i_record_type, uint32_t i_variable_code,
                                  uint32_t i_preferred_units_code, uint32_t i_time_step_units_code,
                                  uint8_t i_default_attribute_code, uint16_t i_num_values)
      : record_type(i_record_type),
        variable_code(i_variable_code),
        preferred_units_code(i_preferred_units_code),
        time_step_units_code(i_time_step_units_code),
        default_attribute_code(i_default_attribute_code),
        Unum_values(i_num_values)
  {
  }
  uint16_t get_code() const override { return record_type.get_code(); }
};

class QWD_data_record_header : public QWD_record_base {
 public:
  // Which header fields the body holds (set by identify_IO from the code).
  bool IO_num_values = false;
  bool IO_year = false;
  bool IO_date = false;
  bool IO_time = false;
  bool IO_time_step_units_code = false;
  bool IO_variable_code = false;
  uint16_t last_num_values = 0;
  WREN::Date_time date_time;  // date 0 and midnight until set
  uint32_t time_step_units_code = 0;
  uint32_t variable_code = 0;

  explicit QWD_data_record_header(uint16_t i_rec_code);

  virtual uint16_t get_num_values() const = 0;
};

class QWD_data_record : public QWD_data_record_header {
 public:
  bool index_maintained = false;
  bool IO_units_code = false;
  uint32_t units_code = 0;
  uint8_t attribute = QWD_attribute_missing;
  WREN::Dynamic_float_array data_values;
  float single_value_32 = 0;
  WREN::Dynamic_uint8_array D_attributes{QWD_attribute_no_record};

  // An empty record of that code (the record factory's form).
  explicit QWD_data_record(uint16_t i_rec_code);
  // A new record of the layout's kind at `date_time`, holding the layout's number of
  // values, each 0.0 and missing.
  QWD_data_record(const QWD_data_record_creation_layout& creation_layout, const WREN::Date_time& i_date_time);
  QWD_data_record(const QWD_data_record&) = default;

  // 1 for a one-value record, else the number of values.
  uint16_t get_num_values() const override;
  bool has_attribute_markers() const { return (attribute & QWD_attribute_per_value) != 0; }
  // The variable code, or the program-wide one when the record stores none.
  uint32_t get_variable_code() const { return variable_code ? variable_code : QWD_global_variable_code; }
  uint32_t get_units_code() const { return units_code ? units_code : QWD_global_units_code; }
  // The attribute of the value at index, as get_value reports it.
  uint8_t get_attribute_at(uint32_t index) const;

  void identify_IO() override;
  // All values with one attribute: the record attribute becomes it and the per-value
  // attributes are dropped. Values never set count with the attribute they read as, and
  // an attribute with bit 0x40 is never made the record attribute.
  void consolodate_attributes();
  uint32_t compute_record_body_size() const override;
  void write_body(WREN::Binary_fstream& stream) override;
  // Counts are checked against the body's size, and dates and times against the calendar.
  void read_body(WREN::Binary_record_body_reader& body) override;
  // The fields before the values, as read_body reads them (the reader rejects what read_body
  // rejects): the number of values, the time stamp, time step, variable and units codes
  // and the attribute. The number of values goes to `count`; the values stay as they were.
  void read_fixed_part(WREN::Binary_record_body_reader& body, uint16_t& count);
  // The body bytes, after the fixed part, that read_body needs for `count` values.
  std::size_t values_size(uint16_t count) const;

  float get_value(uint8_t& attribute_out, const WREN::Date_time& at) const;
  virtual float set_value(float value, uint8_t& new_attribute, const WREN::Date_time& at,
                          bool override_safety);
  virtual float set_at(uint16_t index, float value, uint8_t& new_attribute, bool override_safety);
  // Stores values[i] at index first + i for every i below count, as set_at stores them one
  // after the other: attributes[i] is the attribute of values[i] and is updated as set_at
  // updates it. Indexes from QWD_no_index on store nothing. The arrays are sized once; the
  // values that fit in them are then stored without a size check per value.
  void set_run(uint16_t first, const float* values, uint8_t* attributes, uint16_t count, bool override_safety);

  // The date-time of the value at index.
  void get_date_time_for_index(uint32_t index, WREN::Date_time& result) const;
  // The index of the value at that date-time, or QWD_no_index: a series holds no value
  // before its start, and a year of daily values none outside its calendar year.
  uint16_t time_step_index(const WREN::Date_time& at) const;
  WREN::Date get_final_time_series_date() const;
  WREN::Time get_final_time_series_time() const;
  bool contains_time_step(uint32_t asked_variable_code, const WREN::Date_time& at) const;
  // Moves `earliest` back to the date-time of the first value present (attribute below
  // 0x80), or to the record's start when the record has no per-value attributes.
  void get_earliest_date_time(WREN::Date_time& earliest) const;
  // Moves `latest` on to the date-time of the last value present, or of the last value
  // when the record has no per-value attributes.
  void get_latest_date_time(WREN::Date_time& latest) const;

 protected:
  // The values (and their attributes) that follow the fixed part; the body holds them.
  void read_values(WREN::Binary_record_body_reader& body, uint16_t count);
  bool is_series() const { return (rec_code & data_set_mask) != 0; }
  bool has_count() const { return (rec_code & data_vector_mask) != 0; }

 private:
  // set_at for an index outside the per-value attributes: they are made, or the arrays
  // grow. Apart, so that storing in place stays a short call.
  float set_at_growing(uint16_t index, float value, uint8_t& new_attribute, bool override_safety);
};

class QWD_vector_data_record : public QWD_data_record {
 public:
  explicit QWD_vector_data_record(uint16_t i_rec_code) : QWD_data_record(i_rec_code) {}
  QWD_vector_data_record(const QWD_data_record_creation_layout& creation_layout,
                         const WREN::Date_time& i_date_time)
      : QWD_data_record(creation_layout, i_date_time)
  {
  }
  QWD_vector_data_record(const QWD_vector_data_record&) = default;
  // Stores the value at index (the array grows as needed) and marks the record modified.
  void set(uint16_t index, float value);
};

// A new empty record object of the kind of `code`: the database's record factory.
QWD_record_base* QWD_instanciate_record(uint16_t code);
