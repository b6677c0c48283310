#pragma once
// Range-checked values: one numeric parameter of a parameter record tied to its key in the
// parameter file, two lines of description, a units text, the decimals to show, a default,
// a warning range and an error range. The record's constructor makes them (each puts its
// default into the variable); the record's layout binds them (Data_record::expect_valid_*);
// editors take their limits from them; and a validation report asks each to judge its
// variable and write its row of the report's parameter table.
//
// Limits are inclusive. A lower limit whose magnitude is below 1e-7 is no limit; an upper
// limit equal to the largest single-precision value (3.4028235e38) is no limit.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// The outcome of a check; a lower value is worse, and statuses combine by taking the
// lowest.
enum Validation_status : int32_t {
  unavailable_status = 0,
  missing_status = 1,
  error_low_status = 2,
  error_status = 3,
  error_high_status = 4,
  pot_error_low_status = 5,
  pot_error_status = 6,
  pot_error_high_status = 7,
  warning_low_status = 8,
  warning_status = 9,
  warning_high_status = 10,
  ready_status = 11,
  good_status = 12,
  disabled_status = 13,
  STATUS_COUNT = 14
};

inline Validation_status worst_status(Validation_status a, Validation_status b)
{
  return a < b ? a : b;
}

// The value cell colour of each status.
extern const char* const HTML_validation_colors[STATUS_COUNT];

// The "no upper limit" value.
constexpr double WREN_no_upper_limit = 3.4028234663852886e38;

class WREN_valid_type {
 public:
  Validation_status status = ready_status;  // of the last check
  std::string key;                          // entry key in the parameter file; may be empty
  // Borrowed texts: they must outlive the object (literals, phrase texts). description2
  // and units may be null.
  const char* description1;
  const char* description2;
  const char* units;

  WREN_valid_type(std::string_view key, const char* description1, const char* description2,
                  const char* units);
  virtual ~WREN_valid_type() = default;
  WREN_valid_type(const WREN_valid_type&) = delete;
  WREN_valid_type& operator=(const WREN_valid_type&) = delete;

  // Judges the bound variable, stores and returns the status and writes the report row.
  virtual Validation_status validate(std::ostream& stream) = 0;
  virtual const char* get_units_label() const { return units; }
  // A check made outside the object (a rule between two values) may give it its verdict.
  void set_status(Validation_status new_status) { status = new_status; }
  // False only after a check gave an error status (low, plain or high).
  bool is_valid() const;
};

class WREN_valid_number : public WREN_valid_type {
 public:
  uint8_t uint8_decimals;  // digits after the decimal point when the value and limits are shown
  double default_value;
  double min_warning;
  double max_warning;
  double min_error;
  double max_error;

  // Computes the status of `value` against the ranges (stored in `status`), writes one row
  // of the report's parameter table to the stream and returns the status. The value is
  // compared at the precision of the bound variable's type, so a value equal to a limit as
  // written in the source is within it. Leaves the stream in fixed notation with this
  // object's decimals as precision.
  Validation_status validate_value(std::ostream& stream, double value);
  // The range message: phrase 622, ", ", a line end, the bound wording with its limits, a
  // line end. `must` selects the error wording; the value, units, descriptions and label3
  // do not change the text.
  void compose_range_message(std::ostream& result, bool must, double low, double high, double value,
                             const char* units, const char* description1, const char* description2,
                             std::string label3) const;

  bool has_lower_limit(double limit) const;
  bool has_upper_limit(double limit) const;

 protected:
  // How values and limits are compared: as 32-bit floats for float variables, as 64-bit
  // floats otherwise.
  enum class Precision : uint8_t { float_32, float_64 };

  WREN_valid_number(std::string_view key, uint8_t decimals, double default_value, double min_warning,
                    double max_warning, double min_error, double max_error, const char* description1,
                    const char* description2, const char* units, Precision precision);

 private:
  Precision precision;
};

class WREN_valid_int16 : public WREN_valid_number {
 public:
  int16_t& value;
  WREN_valid_int16(int16_t& value, std::string_view key, int16_t default_value, int16_t min_warning,
                   int16_t max_warning, int16_t min_error, int16_t max_error, const char* description1,
                   const char* description2 = nullptr, const char* units = nullptr);
  Validation_status validate(std::ostream& stream) override;
};

class WREN_valid_int32 : public WREN_valid_number {
 public:
  int32_t& value;
  WREN_valid_int32(int32_t& value, std::string_view key, int32_t default_value, int32_t min_warning,
                   int32_t max_warning, int32_t min_error, int32_t max_error, const char* description1,
                   const char* description2 = nullptr, const char* units = nullptr);
  Validation_status validate(std::ostream& stream) override;
};

class WREN_valid_float_32 : public WREN_valid_number {
 public:
  float& value;
  WREN_valid_float_32(float& value, std::string_view key, uint8_t decimals, float default_value,
                      float min_warning, float max_warning, float min_error, float max_error,
                      const char* description1, const char* description2 = nullptr,
                      const char* units = nullptr);
  Validation_status validate(std::ostream& stream) override;
  virtual float get_value() const { return value; }
};

// The default and limits are taken at the variable's own precision (a float argument
// converts exactly).
class WREN_valid_float_64 : public WREN_valid_number {
 public:
  double& value;
  WREN_valid_float_64(double& value, std::string_view key, uint8_t decimals, double default_value,
                      double min_warning, double max_warning, double min_error, double max_error,
                      const char* description1, const char* description2 = nullptr,
                      const char* units = nullptr);
  Validation_status validate(std::ostream& stream) override;
};

// The texts of a translating form: phrase numbers translated once, at construction (phrase
// 0: the empty text), and kept as the object's own copies.
class WREN_valid_translated_texts {
 protected:
  WREN_valid_translated_texts(int32_t description1_phrase, int32_t description2_phrase, int32_t units_phrase);
  std::string texts[3];
};

class WREN_valid_float_32_translating : private WREN_valid_translated_texts, public WREN_valid_float_32 {
 public:
  WREN_valid_float_32_translating(float& value, std::string_view key, uint8_t decimals, float default_value,
                                  float min_warning, float max_warning, float min_error, float max_error,
                                  int32_t description1_phrase, int32_t description2_phrase,
                                  int32_t units_phrase);
  // Shows the value in other units from now on (an editor that scales the value while the
  // user works on it): the units text becomes the translation of the phrase (0: empty).
  void set_units_phrase(int32_t units_phrase);
};

class WREN_valid_int16_translating : private WREN_valid_translated_texts, public WREN_valid_int16 {
 public:
  WREN_valid_int16_translating(int16_t& value, std::string_view key, int16_t default_value,
                               int16_t min_warning, int16_t max_warning, int16_t min_error, int16_t max_error,
                               int32_t description1_phrase, int32_t description2_phrase,
                               int32_t units_phrase);
};
