#pragma once
// Range-checked values: one numeric parameter of a parameter record tied to its key in the
// parameter file, two lines of description, a units text, the decimals to show, a default,
// a warning range and an error range. The record's constructor makes them (each puts its
// default into the variable); the record's layout binds them (Data_record::expect_valid_*);
// editors take their limits from them; and a validation report asks each to judge its
// variable and write its row of the report's parameter table.
//
// Limits are inclusive. A lower limit whose magnitude is below 1e-7 is no limit (unless the
// value declares 0 a real lower limit); an upper limit equal to the largest single-precision
// value (3.4028235e38) is no limit. A value that is not a finite number is always in error,
// whatever the limits.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace WREN {
class Data_record;
}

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
  // A lower limit of 0 normally means "no lower limit", and stored files rely on that. A
  // quantity that cannot be negative (a water content, an amount of nitrogen or salt) sets
  // this, and its lower limits of 0 then bound it like any other limit.
  bool zero_is_lower_limit = false;

  // Computes the status of `value` against the ranges (stored in `status`), writes one row
  // of the report's parameter table to the stream and returns the status. The value is
  // compared at the precision of the bound variable's type, so a value equal to a limit as
  // written in the source is within it. A value that is not a finite number at that
  // precision (NaN, an infinity, a float overflow), or that stands for a text that was not
  // a number, is error_status. Leaves the stream in fixed notation with this object's
  // decimals as precision.
  Validation_status validate_value(std::ostream& stream, double value);
  // The range message: phrase 622, ", ", a line end, the bound wording with its limits, a
  // line end (no wording when neither limit is present). The limits read as they would be
  // typed: "-10 - 30", "0.25 - 1.5". `must` selects the error wording; the value, units,
  // descriptions and label3 do not change the text.
  void compose_range_message(std::ostream& result, bool must, double low, double high, double value,
                             const char* units, const char* description1, const char* description2,
                             std::string label3) const;

  bool has_lower_limit(double limit) const;
  bool has_upper_limit(double limit) const;

  // Stores a value text, as a parameter file or an edit gives it, into the variable. The
  // text must be one decimal number in the C locale, blanks around it allowed, that the
  // variable holds: finite at its precision, and a whole number within range for the
  // integer forms. Any other text ("5abc", "5,5", "", "nan", "0x10", "1e39" for a float,
  // "70000" or "2.5" for a 16-bit integer) is not taken as some other number: a float
  // variable gets NaN, an integer variable keeps its value, and the value is in error for
  // as long as the variable holds what this left in it. Returns whether the text was a
  // number.
  bool set_text(std::string_view text);
  // The text that was not a number, while it still stands for the variable's value; null
  // otherwise. Writing a parameter file writes it back, so that a save keeps what the user
  // wrote instead of turning it into a number.
  const std::string* unreadable_text() const;

 protected:
  // How values and limits are compared: as 32-bit floats for float variables, as 64-bit
  // floats otherwise.
  enum class Precision : uint8_t { float_32, float_64 };

  WREN_valid_number(std::string_view key, uint8_t decimals, double default_value, double min_warning,
                    double max_warning, double min_error, double max_error, const char* description1,
                    const char* description2, const char* units, Precision precision);

  // The bound variable's value, widened.
  virtual double variable_value() const = 0;
  // Stores a number read from a text; false, leaving the variable as it is, when the
  // variable cannot hold it.
  virtual bool store_number(double number) = 0;
  // What the variable holds for a text that is not a number.
  virtual void store_not_a_number() = 0;

 private:
  bool stands_for_unreadable_text(double value) const;

  Precision precision;
  // The last text given to set_text when it was not a number, and what the variable held
  // afterwards.
  bool text_unreadable = false;
  std::string last_unreadable_text;
  double left_for_unreadable_text = 0;
};

class WREN_valid_int16 : public WREN_valid_number {
 public:
  int16_t& value;
  WREN_valid_int16(int16_t& value, std::string_view key, int16_t default_value, int16_t min_warning,
                   int16_t max_warning, int16_t min_error, int16_t max_error, const char* description1,
                   const char* description2 = nullptr, const char* units = nullptr);
  Validation_status validate(std::ostream& stream) override;

 protected:
  double variable_value() const override { return value; }
  bool store_number(double number) override;
  void store_not_a_number() override;
};

class WREN_valid_int32 : public WREN_valid_number {
 public:
  int32_t& value;
  WREN_valid_int32(int32_t& value, std::string_view key, int32_t default_value, int32_t min_warning,
                   int32_t max_warning, int32_t min_error, int32_t max_error, const char* description1,
                   const char* description2 = nullptr, const char* units = nullptr);
  Validation_status validate(std::ostream& stream) override;

 protected:
  double variable_value() const override { return value; }
  bool store_number(double number) override;
  void store_not_a_number() override;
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

 protected:
  double variable_value() const override { return value; }
  bool store_number(double number) override;
  void store_not_a_number() override;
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

 protected:
  double variable_value() const override { return value; }
  bool store_number(double number) override;
  void store_not_a_number() override;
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

namespace WREN {
// Binds a range-checked value's key and variable as Data_record::expect_valid_float_32
// does, but without its descriptions as annotations: for keys whose file lines carry none
// (the per-layer arrays of a simulation file), so that their text is still read as the
// value's own.
void expect_valid_float_32_without_descriptions(Data_record& record, const WREN_valid_float_32& value);
}  // namespace WREN
