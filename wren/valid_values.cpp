#include "wren/valid_values.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "wren/format/data_record.h"
#include "wren/translator.h"

const char* const HTML_validation_colors[STATUS_COUNT] = {
    "LIGHTBLUE", "MAGENTA", "RED",    "RED",    "RED",       "ORANGE",     "ORANGE",
    "ORANGE",    "YELLOW",  "YELLOW", "YELLOW", "limegreen", "lightgreen", "GRAY"};

namespace {
const char* const line_end = "\r\n";

// Rounds to single precision for display, as the values and limits are shown.
double as_float(double value)
{
  return static_cast<double>(static_cast<float>(value));
}
}  // namespace

WREN_valid_type::WREN_valid_type(std::string_view key_, const char* description1_, const char* description2_,
                                 const char* units_)
    : key(key_), description1(description1_), description2(description2_), units(units_)
{
}

bool WREN_valid_type::is_valid() const
{
  return status != error_low_status && status != error_status && status != error_high_status;
}

WREN_valid_number::WREN_valid_number(std::string_view key_, uint8_t decimals, double default_value_,
                                     double min_warning_, double max_warning_, double min_error_,
                                     double max_error_, const char* description1_, const char* description2_,
                                     const char* units_, Precision precision_)
    : WREN_valid_type(key_, description1_, description2_, units_),
      uint8_decimals(decimals),
      default_value(default_value_),
      min_warning(min_warning_),
      max_warning(max_warning_),
      min_error(min_error_),
      max_error(max_error_),
      precision(precision_)
{
}

bool WREN_valid_number::has_lower_limit(double limit) const
{
  return limit >= 1e-7 || limit <= -1e-7;
}

bool WREN_valid_number::has_upper_limit(double limit) const
{
  return limit != static_cast<double>(3.4028235e38f);
}

Validation_status WREN_valid_number::validate_value(std::ostream& stream, double value)
{
  stream.setf(std::ios::fixed, std::ios::floatfield);
  status = good_status;
  // Compared at the variable's precision: a float variable holding 1.07f equals a limit
  // written as 1.07 whatever double the caller passes.
  const bool as_single = precision == Precision::float_32;
  auto below = [&](double limit) {
    return as_single ? !(static_cast<float>(value) >= static_cast<float>(limit)) : !(value >= limit);
  };
  auto above = [&](double limit) {
    return as_single ? static_cast<float>(value) > static_cast<float>(limit) : value > limit;
  };

  stream << "<TR><TD>" << (description1 ? description1 : "") << "<BR>" << (description2 ? description2 : "");
  if (has_lower_limit(min_warning) && below(min_warning)) status = warning_low_status;
  if (has_upper_limit(max_warning) && above(max_warning)) status = warning_high_status;
  if (has_lower_limit(min_error) && below(min_error)) status = error_low_status;
  if (has_upper_limit(max_error) && above(max_error)) status = error_high_status;

  std::ostringstream message;
  if (status == error_low_status || status == error_high_status)
    compose_range_message(message, true, min_error, max_error, value, units, description1, description2, "");
  else if (status == warning_low_status || status == warning_high_status)
    compose_range_message(message, false, min_warning, max_warning, value, units, description1, description2,
                          "");
  std::string message_text = message.str();
  if (message_text.size() > 511) message_text.resize(511);

  stream.precision(uint8_decimals);
  stream << "<TD BGCOLOR=\"" << HTML_validation_colors[status] << "\">" << as_float(value);
  stream << "<TD>";
  if (units) stream << ' ' << units;
  stream << "<TD BGCOLOR=YELLOW>" << as_float(min_warning);
  stream << "<TD BGCOLOR=YELLOW>" << as_float(max_warning);
  stream << "<TD BGCOLOR=RED>" << as_float(min_error);
  stream << "<TD  BGCOLOR=RED>" << as_float(max_error);
  stream << "<TD>";
  if (status >= ready_status)
    stream << common_translate(WREN::phrase::valid) << line_end;
  else
    stream << message_text;
  return status;
}

void WREN_valid_number::compose_range_message(std::ostream& result, bool must, double low, double high,
                                              double, const char*, const char*, const char*,
                                              std::string) const
{
  std::ostringstream text;
  text.precision(uint8_decimals);
  text << common_translate(WREN::phrase::not_reasonable) << ", " << line_end;
  const bool lower = has_lower_limit(low);
  const bool upper = has_upper_limit(high);
  if (lower && upper)
    text << common_translate(must ? WREN::phrase::must_range : WREN::phrase::should_range) << ' '
         << as_float(low) << " - " << as_float(high);
  else if (upper)
    text << common_translate(must ? WREN::phrase::must_less : WREN::phrase::should_less) << ' '
         << as_float(high);
  else
    text << common_translate(must ? WREN::phrase::must_greater : WREN::phrase::should_greater) << ' '
         << as_float(low);
  text << line_end;
  result << text.str();
}

// ---- the concrete forms ---------------------------------------------------------------------

WREN_valid_int16::WREN_valid_int16(int16_t& value_, std::string_view key_, int16_t default_value_,
                                   int16_t min_warning_, int16_t max_warning_, int16_t min_error_,
                                   int16_t max_error_, const char* description1_, const char* description2_,
                                   const char* units_)
    : WREN_valid_number(key_, 0, default_value_, min_warning_, max_warning_, min_error_, max_error_,
                        description1_, description2_, units_, Precision::float_64),
      value(value_)
{
  value = default_value_;
}

Validation_status WREN_valid_int16::validate(std::ostream& stream)
{
  return validate_value(stream, value);
}

WREN_valid_int32::WREN_valid_int32(int32_t& value_, std::string_view key_, int32_t default_value_,
                                   int32_t min_warning_, int32_t max_warning_, int32_t min_error_,
                                   int32_t max_error_, const char* description1_, const char* description2_,
                                   const char* units_)
    : WREN_valid_number(key_, 0, default_value_, min_warning_, max_warning_, min_error_, max_error_,
                        description1_, description2_, units_, Precision::float_64),
      value(value_)
{
  value = default_value_;
}

Validation_status WREN_valid_int32::validate(std::ostream& stream)
{
  return validate_value(stream, value);
}

WREN_valid_float_32::WREN_valid_float_32(float& value_, std::string_view key_, uint8_t decimals,
                                         float default_value_, float min_warning_, float max_warning_,
                                         float min_error_, float max_error_, const char* description1_,
                                         const char* description2_, const char* units_)
    : WREN_valid_number(key_, decimals, default_value_, min_warning_, max_warning_, min_error_, max_error_,
                        description1_, description2_, units_, Precision::float_32),
      value(value_)
{
  value = default_value_;
}

Validation_status WREN_valid_float_32::validate(std::ostream& stream)
{
  return validate_value(stream, value);
}

WREN_valid_float_64::WREN_valid_float_64(double& value_, std::string_view key_, uint8_t decimals,
                                         double default_value_, double min_warning_, double max_warning_,
                                         double min_error_, double max_error_, const char* description1_,
                                         const char* description2_, const char* units_)
    : WREN_valid_number(key_, decimals, default_value_, min_warning_, max_warning_, min_error_, max_error_,
                        description1_, description2_, units_, Precision::float_64),
      value(value_)
{
  value = default_value_;
}

Validation_status WREN_valid_float_64::validate(std::ostream& stream)
{
  return validate_value(stream, value);
}

WREN_valid_translated_texts::WREN_valid_translated_texts(int32_t d1, int32_t d2, int32_t u)
{
  const int32_t phrases[3] = {d1, d2, u};
  for (int i = 0; i < 3; ++i) texts[i] = phrases[i] == 0 ? "" : common_translate(phrases[i]);
}

WREN_valid_float_32_translating::WREN_valid_float_32_translating(float& value_, std::string_view key_,
                                                                 uint8_t decimals, float default_value_,
                                                                 float min_warning_, float max_warning_,
                                                                 float min_error_, float max_error_,
                                                                 int32_t d1, int32_t d2, int32_t u)
    : WREN_valid_translated_texts(d1, d2, u),
      WREN_valid_float_32(value_, key_, decimals, default_value_, min_warning_, max_warning_, min_error_,
                          max_error_, texts[0].c_str(), texts[1].c_str(), texts[2].c_str())
{
}

void WREN_valid_float_32_translating::set_units_phrase(int32_t units_phrase)
{
  texts[2] = units_phrase == 0 ? "" : common_translate(units_phrase);
  units = texts[2].c_str();
}

WREN_valid_int16_translating::WREN_valid_int16_translating(int16_t& value_, std::string_view key_,
                                                           int16_t default_value_, int16_t min_warning_,
                                                           int16_t max_warning_, int16_t min_error_,
                                                           int16_t max_error_, int32_t d1, int32_t d2,
                                                           int32_t u)
    : WREN_valid_translated_texts(d1, d2, u),
      WREN_valid_int16(value_, key_, default_value_, min_warning_, max_warning_, min_error_, max_error_,
                       texts[0].c_str(), texts[1].c_str(), texts[2].c_str())
{
}

// ---- binding into a record's layout ---------------------------------------------------------

namespace WREN {

void Data_record::expect_valid_int16(const WREN_valid_int16& v)
{
  expect_int16(v.key, v.value, v.description1, v.description2);
}

void Data_record::expect_valid_int32(const WREN_valid_int32& v)
{
  expect_int32(v.key, v.value, v.description1, v.description2);
}

void Data_record::expect_valid_float_32(const WREN_valid_float_32& v)
{
  expect_float_32(v.key, v.value, v.description1, v.description2);
}

void Data_record::expect_valid_float_64(const WREN_valid_float_64& v)
{
  expect_float_64(v.key, v.value, v.description1, v.description2);
}

}  // namespace WREN
