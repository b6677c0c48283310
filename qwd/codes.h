#pragma once
// Variable codes and units codes of the Quorlan database: their bit layouts, the tables
// that turn them into texts, and the units convertor every database uses when values are
// read or stored in other units than those on file.
//
// Texts are bytes of the Windows Latin-1 code page (°, ², ³ and µ are single bytes), as
// they are written into definition records; they are converted only for display.
#include <array>
#include <cstdint>
#include <string>

// Variable code: bit 31 non-standard, bit 30 layered (low byte = layer, property in bits
// 8-23), bits 24-29 qualifier, bits 0-23 physical property.
class QWD_smart_variable_code {
 public:
  uint32_t code = 0;

  QWD_smart_variable_code(uint32_t i_code = 0) : code(i_code) {}
  virtual ~QWD_smart_variable_code() = default;
  operator uint32_t() const { return code; }

  uint32_t get_physical_property() const;
  uint8_t get_qualifier() const { return static_cast<uint8_t>((code >> 24) & 0x3F); }
  void set_qualifier(uint8_t qualifier);
  void set_standard() { code &= ~0x80000000u; }
  void set_non_standard() { code |= 0x80000000u; }
  bool is_layered() const { return (code & 0x40000000u) != 0; }
  uint8_t get_layer() const { return is_layered() ? static_cast<uint8_t>(code & 0xFF) : 0; }
  uint32_t get_without_layer() const { return is_layered() ? (code & 0xFFFFFF00u) : code; }
  void set_layer(uint8_t layer) { code = (code & 0xFFFFFF00u) | 0x40000000u | layer; }

  // The property description, ":" and the qualifier name; an unknown property gives
  // "Non-standard QWD_variable" (bit 31) or "Unidentified standard QWD variable".
  virtual std::string& label(std::string& text) const;
};

// The name of a qualifier (bits 24-29 of a variable code); 10 and above are unknown.
const char* QWD_qualifier_name(uint8_t qualifier);

struct QWD_physical_property_descr {
  uint32_t property;
  const char* description;
};
extern const QWD_physical_property_descr QWD_physical_property_descriptions[];
extern const int QWD_physical_property_count;

// One 16-bit component of a units code: bits 8-15 measure, bit 7 "per", bit 6 negative
// exponent, bits 0-5 magnitude of the base-10 exponent. Bit 15 set marks the English units
// (inch, foot, mile, nautical mile of a length measure, degree Fahrenheit).
class QWD_smart_units_component {
 public:
  uint16_t code = 0;

  QWD_smart_units_component(uint16_t i_code = 0) : code(i_code) {}
  operator uint16_t() const { return code; }

  uint8_t get_measure() const { return static_cast<uint8_t>(code >> 8); }
  bool is_per() const { return (code & 0x80) != 0; }
  int get_exponent() const;
  bool is_english() const { return (code & 0x8000) != 0; }

  // Appends the component's description and abbreviation; false (nothing appended) for an
  // English component, which has no composed form.
  bool compose_description(std::string& description, std::string& abbreviation) const;

  static float time_to_seconds_factor(uint8_t measure, int exponent);

  // The factor that turns a value in this component into one in `to_component`. False
  // when no rule relates the two (different kinds of quantity, a "per" on one side only,
  // unknown English units, named units such as "percent" that are not the same).
  bool conversion_to_factor(QWD_smart_units_component to_component, double& factor) const;
};

// Units code: primary component in bits 0-15, secondary in bits 16-31 (0 when none).
class QWD_smart_units_code {
 public:
  uint32_t code = 0;

  QWD_smart_units_code(uint32_t i_code = 0) : code(i_code) {}
  virtual ~QWD_smart_units_code() = default;
  operator uint32_t() const { return code; }

  QWD_smart_units_component primary() const { return static_cast<uint16_t>(code & 0xFFFF); }
  QWD_smart_units_component secondary() const { return static_cast<uint16_t>(code >> 16); }

  // Row of the standard units table whose code is this whole code, or -1.
  int has_definition() const;
  // Appends the composed description and abbreviation; false for codes with bit 15 or 31.
  bool compose_description(std::string& description, std::string& abbreviation) const;
  // The abbreviation of the standard row, else the composed abbreviation; a code that
  // cannot be composed leaves the text as it was.
  virtual std::string& label(std::string& text) const;
};

struct QWD_standard_definition {
  uint32_t code;
  const char* description;  // null ends the table
  const char* abbreviation;
};
extern const QWD_standard_definition QWD_standard_definition_table[];

struct QWD_generalized_measure_definition {
  const char* measure_description;
  const char* unit_name;
  const char* unit_abbreviation;
};
// 128 rows, index = measure byte 0x00 to 0x7F; rows without a measure hold empty texts.
extern const std::array<QWD_generalized_measure_definition, 128> QWD_generalized_measure_def_table;

struct QWD_metric_system_label {
  const char* name;
  const char* abbreviation;
};
// Rows for exponent magnitudes 0 to 24.
extern const QWD_metric_system_label QWD_metric_system_label_table_pos[25];
extern const QWD_metric_system_label QWD_metric_system_label_table_neg[25];

// Converts values between units codes. Every pair of codes that no rule relates fails:
// the value is then handed back unchanged and the caller must not store it as converted.
class QWD_units_convertor {
 public:
  bool convert(float from_value, uint32_t from_units, float& to_value, uint32_t to_units) const;
  // The same in double precision, for callers that keep 64-bit values.
  bool convert(double from_value, uint32_t from_units, double& to_value, uint32_t to_units) const;
};

// The conversion between one pair of units codes, worked out once per pair (the factors
// take powers of ten) and kept for the pairs used last: each value then converts with the
// same arithmetic, in the same order, as working the rule out each time would.
class QWD_units_conversion {
 public:
  QWD_units_conversion(uint32_t from_units, uint32_t to_units);
  // Some rule relates the two codes.
  bool possible() const { return kind != Kind::none; }
  // The value in the other units (the value itself when no rule relates them).
  float convert(float value) const;
  // The same in double precision: false, and the value unchanged, when no rule relates them.
  bool convert(double from_value, double& to_value) const;

 private:
  enum class Kind { none, same, multiply, fahrenheit_to_celsius, celsius_to_fahrenheit, factors };
  Kind kind = Kind::none;
  double a = 1;  // the multiplier; the power of ten of the Celsius side; the primary factor
  double b = 1;  // the secondary factor

  QWD_units_conversion() = default;
  static QWD_units_conversion work_out(uint32_t from_units, uint32_t to_units);
  static const QWD_units_conversion& cached(uint32_t from_units, uint32_t to_units);
};
