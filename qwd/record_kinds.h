#pragma once
// The record kinds of a Quorlan database (".QWD"): the record code space, the base of every
// database record, and the bodies of every kind except data records (qwd/data_record.h):
// markers, texts, the generating application, the station location, and the variable
// and units definitions.
#include <cstdint>
#include <memory>
#include <string>

#include "qwd/codes.h"
#include "wren/format/binary_record.h"
#include "wren/struct/list.h"

// Bits of a record code.
enum QWD_record_code_mask : uint16_t {
  non_standard_mask = 0x80,
  standard_mask = 0x80,
  non_data_mask = 0x40,
  data_mask = 0x40,
  data_scalar_mask = 0x70,
  data_vector_mask = 0x70,
  data_set_mask = 0x60,
  data_scalar_vector_mask = 0x60,
  time_stamp_type_mask = 0x0C,
  variable_code_mask = 0x02,
  no_variable_code_mask = 0x02,
  variable_units_code_max = 0x01,
  no_variable_units_code_max = 0x01,
  control_mask = 0x60,
  marker_mask = 0x78,
  global_control_mask = 0x70,
  commentary_mask = 0x78,
  definition_mask = 0x60,
};

// Time stamp kinds (bits 2-3 of a data record code).
enum QWD_time_stamp_code : uint8_t {
  time_stamp_year = 0,
  time_stamp_time = 1,
  time_stamp_date = 2,
  time_stamp_date_time = 3,
};

// Data record codes: layout, time stamp, and which of variable and units codes are stored.
enum QWD_data_record_code : uint16_t {
  QWD_data_value_year_var_units = 0x00,
  QWD_data_value_year_var = 0x01,
  QWD_data_value_year_units = 0x02,
  QWD_data_value_year = 0x03,
  QWD_data_value_time_var_units = 0x04,
  QWD_data_value_time_var = 0x05,
  QWD_data_value_time_units = 0x06,
  QWD_data_value_time = 0x07,
  QWD_data_value_date_var_units = 0x08,
  QWD_data_value_date_var = 0x09,
  QWD_data_value_date_units = 0x0A,
  QWD_data_value_date = 0x0B,
  QWD_data_value_date_time_var_units = 0x0C,
  QWD_data_value_date_time_var = 0x0D,
  QWD_data_value_date_time_units = 0x0E,
  QWD_data_value_date_time = 0x0F,
  QWD_data_vector_year_var_units = 0x10,
  QWD_data_vector_year_var = 0x11,
  QWD_data_vector_year_units = 0x12,
  QWD_data_vector_year = 0x13,
  QWD_data_vector_time_var_units = 0x14,
  QWD_data_vector_time_var = 0x15,
  QWD_data_vector_time_units = 0x16,
  QWD_data_vector_time = 0x17,
  QWD_data_vector_date_var_units = 0x18,
  QWD_data_vector_date_var = 0x19,
  QWD_data_vector_date_units = 0x1A,
  QWD_data_vector_date = 0x1B,
  QWD_data_vector_date_time_var_units = 0x1C,
  QWD_data_vector_date_time_var = 0x1D,
  QWD_data_vector_date_time_units = 0x1E,
  QWD_data_vector_date_time = 0x1F,
  QWD_data_set_year_var_units = 0x20,
  QWD_data_set_year_var = 0x21,
  QWD_data_set_year_units = 0x22,
  QWD_data_set_year = 0x23,
  QWD_data_set_time_var_units = 0x24,
  QWD_data_set_time_var = 0x25,
  QWD_data_set_time_units = 0x26,
  QWD_data_set_time = 0x27,
  QWD_data_set_date_var_units = 0x28,
  QWD_data_set_date_var = 0x29,
  QWD_data_set_date_units = 0x2A,
  QWD_data_set_date = 0x2B,
  QWD_data_set_date_time_var_units = 0x2C,
  QWD_data_set_date_time_var = 0x2D,
  QWD_data_set_date_time_units = 0x2E,
  QWD_data_set_date_time = 0x2F,
};

// Non-data record codes.
enum QWD_record_code : uint16_t {
  QWD_marker_BOF_code = 0x40,
  QWD_marker_end_definitions_code = 0x42,
  QWD_marker_EOF_code = 0x47,
  QWD_general_comment_code = 0x58,
  QWD_database_description_code = 0x59,
  QWD_generating_application_code = 0x5A,
  QWD_location_code = 0x5C,
  QWD_free_space_code = 0x5F,
  QWD_variable_definition_format_0_code = 0x60,
  QWD_units_definition_format_0_code = 0x64,
};

// Answers the questions about a record code's bits.
class QWD_record_type_distinguisher {
 public:
  virtual ~QWD_record_type_distinguisher() = default;
  virtual uint16_t get_code() const = 0;

  bool is_standard() const { return (get_code() & non_standard_mask) == 0; }
  bool has_data() const { return (get_code() & non_data_mask) == 0; }
  bool is_data_scalar() const { return has_data() && (get_code() & data_scalar_mask) == 0x00; }
  bool is_data_vector() const { return has_data() && (get_code() & data_vector_mask) == 0x10; }
  bool is_data_set() const { return has_data() && (get_code() & data_set_mask) != 0; }
  // Markers, texts and the location (0x40 to 0x5F).
  bool is_control() const { return (get_code() & control_mask) == 0x40; }
  // Markers and the other codes 0x40 to 0x4F.
  bool is_global_control() const { return (get_code() & global_control_mask) == 0x40; }
  uint8_t get_time_stamp_code() const
  {
    return static_cast<uint8_t>((get_code() & time_stamp_type_mask) >> 2);
  }
  bool has_variable_code() const { return has_data() && (get_code() & no_variable_code_mask) == 0; }
  bool has_units_code() const { return has_variable_code(); }
  bool has_year_time_stamp() const { return has_data() && get_time_stamp_code() == time_stamp_year; }
  // Date-stamped: a date with or without a time of day.
  bool has_date_time_stamp() const { return has_data() && (get_time_stamp_code() & time_stamp_date) != 0; }
  // Stamped with a time of day.
  bool has_time_time_stamp() const { return has_data() && (get_time_stamp_code() & time_stamp_time) != 0; }
  bool is_variable_definition() const { return get_code() == QWD_variable_definition_format_0_code; }
  bool is_units_definition() const { return get_code() == QWD_units_definition_format_0_code; }
};

class QWD_smart_record_code : public QWD_record_type_distinguisher {
 public:
  uint16_t code = 0;
  QWD_smart_record_code(uint16_t i_code = 0) : code(i_code) {}
  uint16_t get_code() const override { return code; }
  void set_code(uint16_t i_code) { code = i_code; }
};

// Base of every database record. On its own it keeps a body it does not interpret as raw
// bytes and writes them back unchanged (markers, freed space, kinds of later versions).
class QWD_record_base : public WREN::Binary_record, public QWD_record_type_distinguisher {
 public:
  std::string unknown_data;

  // A new record: body length 0, marked modified so that it is written when the file is
  // finished.
  explicit QWD_record_base(uint16_t code);

  bool in_memory() const override { return true; }
  uint16_t get_code() const override { return rec_code; }
  uint32_t compute_record_body_size() const override { return static_cast<uint32_t>(unknown_data.size()); }
  void write_body(WREN::Binary_fstream& stream) override;
  void read_body(WREN::Binary_record_body_reader& body) override;
};

class QWD_marker_record : public QWD_record_base {
 public:
  explicit QWD_marker_record(uint16_t code = QWD_marker_EOF_code) : QWD_record_base(code) {}
};

class QWD_marker_BOF_record : public QWD_marker_record {
 public:
  uint16_t database_version = 0;

  QWD_marker_BOF_record() : QWD_marker_record(QWD_marker_BOF_code) {}
  uint32_t compute_record_body_size() const override { return 2; }
  void write_body(WREN::Binary_fstream& stream) override;
  void read_body(WREN::Binary_record_body_reader& body) override;
};

class QWD_text_record : public QWD_record_base {
 public:
  std::string text;

  explicit QWD_text_record(uint16_t code, const std::string& i_text = {})
      : QWD_record_base(code), text(i_text)
  {
  }
  uint32_t compute_record_body_size() const override { return static_cast<uint32_t>(text.size() + 1); }
  void write_body(WREN::Binary_fstream& stream) override;
  void read_body(WREN::Binary_record_body_reader& body) override;
};

class QWD_general_comment_record : public QWD_text_record {
 public:
  explicit QWD_general_comment_record(const std::string& i_text = {})
      : QWD_text_record(QWD_general_comment_code, i_text)
  {
  }
};

class QWD_database_description_record : public QWD_text_record {
 public:
  explicit QWD_database_description_record(const std::string& i_text = {})
      : QWD_text_record(QWD_database_description_code, i_text)
  {
  }
};

class QWD_generating_application_record : public QWD_text_record {
 public:
  uint16_t version = 0;

  QWD_generating_application_record(uint16_t i_version = 0, const std::string& i_text = {})
      : QWD_text_record(QWD_generating_application_code, i_text), version(i_version)
  {
  }
  uint32_t compute_record_body_size() const override { return static_cast<uint32_t>(text.size() + 3); }
  void write_body(WREN::Binary_fstream& stream) override;
  void read_body(WREN::Binary_record_body_reader& body) override;
};

// Flags of QWD_location_record::available_data: which groups the body holds.
enum QWD_location_group : uint32_t {
  QWD_location_coordinates = 0x01,
  QWD_location_codes = 0x02,
  QWD_location_names = 0x04,
  QWD_location_station = 0x08,
  QWD_location_description = 0x10,
};

class QWD_location_record : public QWD_record_base {
 public:
  uint32_t available_data = 0;
  float latitude = 1.0e-5f;  // each 1.0e-5 until set
  float longitude = 1.0e-5f;
  float elevation = 1.0e-5f;
  uint16_t country_code = 0;
  uint16_t state_code = 0;
  uint16_t county_code = 0;
  std::string country_name;
  std::string state_name;
  std::string county_name;
  uint32_t station = 0;
  std::string description;

  QWD_location_record() : QWD_record_base(QWD_location_code) {}
  uint32_t compute_record_body_size() const override;
  void write_body(WREN::Binary_fstream& stream) override;
  void read_body(WREN::Binary_record_body_reader& body) override;
};

// A units code with its texts.
class QWD_units_definition : public WREN::Container_item {
 public:
  QWD_smart_units_code code;
  std::string description;
  std::string abbreviation;

  // Texts composed from the code (empty for a code that cannot be composed).
  explicit QWD_units_definition(uint32_t i_code = 0);
  QWD_units_definition(uint32_t i_code, const std::string& i_description, const std::string& i_abbreviation)
      : code(i_code), description(i_description), abbreviation(i_abbreviation)
  {
  }

  int compare(const WREN::Container_item& other) const override;
  // The description, or the code's label when the description is empty.
  std::string& label(std::string& buffer) const override;
  virtual const std::string& get_abbreviation() const { return abbreviation; }
  virtual uint32_t compute_units_format_size() const
  {
    return static_cast<uint32_t>(description.size() + abbreviation.size() + 6);
  }
};

// Code 0, "undefined units", "?".
extern const QWD_units_definition QWD_undefined_units_definition;

// A variable code with its preferred units, warning and error ranges and description.
class QWD_variable_format_0 : public WREN::Container_item {
 public:
  static constexpr uint32_t no_units_code = 0xFFFFFFFF;

  QWD_smart_units_code preferred_units_code{no_units_code};
  const QWD_units_definition* preferred_units_def = nullptr;  // not owned
  QWD_smart_variable_code code;
  float min_warning = 0;
  float max_warning = 0;
  float min_error = 0;
  float max_error = 0;
  std::string description;

  QWD_variable_format_0() = default;
  QWD_variable_format_0(uint32_t i_code, uint32_t i_preferred_units_code, float i_min_warning,
                        float i_max_warning, float i_min_error, float i_max_error,
                        const std::string& i_description);
  QWD_variable_format_0(uint32_t i_code, const QWD_units_definition* i_preferred_units_def,
                        float i_min_warning, float i_max_warning, float i_min_error, float i_max_error,
                        const std::string& i_description);
  QWD_variable_format_0(const QWD_variable_format_0&) = default;
  QWD_variable_format_0& operator=(const QWD_variable_format_0&) = default;

  int compare(const WREN::Container_item& other) const override;
  // "description [qualifier] (min-max units)".
  std::string& label(std::string& buffer) const override;
  virtual uint32_t compute_variable_format_size() const
  {
    return static_cast<uint32_t>(description.size() + 25);
  }
  // The units code written into a definition record: the definition's own, else that of
  // its preferred units definition.
  uint32_t get_preferred_units_code() const;
};

class QWD_variable_definition_format_0_record : public QWD_record_base, public QWD_variable_format_0 {
 public:
  QWD_variable_definition_format_0_record() : QWD_record_base(QWD_variable_definition_format_0_code) {}
  QWD_variable_definition_format_0_record(uint32_t i_code, const QWD_units_definition* i_preferred_units_def,
                                          float i_min_warning, float i_max_warning, float i_min_error,
                                          float i_max_error, const std::string& i_description);
  explicit QWD_variable_definition_format_0_record(const QWD_variable_format_0& definition);

  uint32_t compute_record_body_size() const override { return compute_variable_format_size(); }
  void write_body(WREN::Binary_fstream& stream) override;
  // The preferred units definition becomes one composed for the code read, which the
  // record keeps.
  void read_body(WREN::Binary_record_body_reader& body) override;

 private:
  std::unique_ptr<QWD_units_definition> composed_units;
};

class QWD_units_definition_format_0_record : public QWD_record_base, public QWD_units_definition {
 public:
  QWD_units_definition_format_0_record() : QWD_record_base(QWD_units_definition_format_0_code) {}
  QWD_units_definition_format_0_record(uint32_t i_code, const std::string& i_description,
                                       const std::string& i_abbreviation);
  explicit QWD_units_definition_format_0_record(const QWD_units_definition& definition);

  uint32_t compute_record_body_size() const override { return compute_units_format_size(); }
  void write_body(WREN::Binary_fstream& stream) override;
  void read_body(WREN::Binary_record_body_reader& body) override;
};

// A variable code and the definition that describes it (not owned).
class QWD_variable_definition_index_item : public WREN::Container_item {
 public:
  uint32_t code;
  const QWD_variable_format_0* definition;
  QWD_variable_definition_index_item(uint32_t i_code, const QWD_variable_format_0* i_definition)
      : code(i_code), definition(i_definition)
  {
  }
};

// The variable definitions known to a database, by code; the list owns its items, not
// the definitions.
class QWD_variable_definition_list : public WREN::Bidirectional_list {
 public:
  // Replaces the definition of an item with that code (false), else appends one (true).
  bool add(uint32_t code, const QWD_variable_format_0* definition);
  // The definition of the last item whose code equals `code`, or whose code is layered and
  // equals `code` with its layer cleared; null when none.
  const QWD_variable_format_0* find(uint32_t code) const;
};
