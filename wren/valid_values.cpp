/*
 * Reads numbers from text into bound variables, judges them against warning and error ranges, and
 * writes each as a row of an HTML table. A text enters through set_text, which stores a number
 * through the concrete form's store_number or, failing that, remembers the text and what the
 * variable then holds. validate_value and the file entries' get() later compare the variable with
 * that remembered value, so giving the variable a different number is enough to drop the text. The
 * binders at the end create entries that keep a reference to the value, so it must live as long as
 * they are used.
 */
#include "wren/valid_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>

#include "wren/format/data_record.h"
#include "wren/format/html/html.h"
#include "wren/format/vv_entry.h"
#include "wren/translator.h"

// Indexed by Validation_status, so the order must follow the enum: error_low_status (2) gives RED,
// warning_low_status (8) YELLOW, good_status (12) lightgreen. A status added to the enum without a
// colour here would leave a null pointer at the end.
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

bool is_blank(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

// A limit as a person would type it: the shortest decimal that reads back as the same
// number at the variable's precision, without exponent for ordinary magnitudes and without
// trailing zeros ("-10", "365", "0.25", "9999.9").
template <class Number>
std::string limit_text(Number limit)
{
  limit += Number(0);  // no "-0"
  char text[64];
  const Number magnitude = std::fabs(limit);
  // Fixed notation is asked for because the plain form picks the shorter text and would write
  // 100000 as "1e+05". Outside these bounds the plain form is wanted: 1e20 reads "1e+20" and not a
  // 1 with twenty zeros.
  const bool ordinary = magnitude == 0 || (magnitude >= Number(1e-9) && magnitude < Number(1e15));
  const std::to_chars_result written =
      ordinary ? std::to_chars(text, text + sizeof text, limit, std::chars_format::fixed)
               : std::to_chars(text, text + sizeof text, limit);
  return std::string(text, written.ptr);
}

// Reads a whole text as one decimal number: blanks around it, an optional sign, digits
// with at most one decimal point, an optional exponent; nothing else (no "inf", "nan",
// hexadecimal, comma or trailing letters). False also when the number is beyond a double.
bool read_decimal_text(std::string_view text, double& number)
{
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  // The sign is taken off by hand because std::from_chars accepts a minus but no plus. A second
  // sign, as in "--5", then fails for want of a digit.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t at = 0;
  // Counts digits on both sides of the point together, so "5." and ".5" are numbers while "." and
  // an empty text are not.
  std::size_t digits = 0;
  while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // An exponent mark needs its digits: from_chars alone would read "1e" as 1 and stop before the
    // letter.
    std::size_t exponent_digits = 0;
    while (at < text.size() && is_digit(text[at])) ++at, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (at != text.size()) return false;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "1e999" has the right shape and is refused only here, as out of range. The caller's number is
  // written only after this test, so a refused text leaves it alone.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  number = negative ? -value : value;
  return true;
}

// An integer variable holds a number that is whole and within its type's range.
template <class Integer>
bool store_whole_number(Integer& variable, double number)
{
  // The range is tested before the cast, since converting an out-of-range double to an integer is
  // undefined. For int16_t, 300 passes (from "3e2"), 2.5 differs from its floor of 2, and 70000 is
  // above 32767. The limits of 16-bit and 32-bit types are exact as doubles; those of a 64-bit
  // type would not all be.
  if (number != std::floor(number) || number < static_cast<double>(std::numeric_limits<Integer>::min()) ||
      number > static_cast<double>(std::numeric_limits<Integer>::max()))
    return false;
  variable = static_cast<Integer>(number);
  return true;
}

// The entry of a range-checked value in a parameter file: the entry of the variable's type,
// written the same way, but its value text (the first word of what follows "=": the
// descriptions come after a blank) is read through the range-checked value, and a word
// that was not a number is written back as it was read. An empty text, or one of several
// words (from an edit), would not read back as itself: the variable's own text is written
// (0 for a float that holds no number).
template <class Entry>
class Valid_value_entry : public Entry {
 public:
  template <class Variable>
  Valid_value_entry(WREN_valid_number& number, std::string_view key, Variable& variable,
                    const char* annotation1, const char* annotation2)
      : Entry(key, variable, annotation1, annotation2), number(number)
  {
  }
  // From " 12.5  Maximum yield" only "12.5" reaches set_text. A blank text passes on an empty
  // word, which counts as not a number. The result of set_text is not needed here, as the value
  // itself remembers a refused text.
  void set_str(std::string_view text) override
  {
    std::size_t first = 0;
    while (first < text.size() && is_blank(text[first])) ++first;
    std::size_t end = first;
    while (end < text.size() && !is_blank(text[end])) ++end;
    number.set_text(text.substr(first, end - first));
  }
  std::string get() const override
  {
    const std::string* unreadable = number.unreadable_text();
    // A float that read "5,5" is written back as "5,5" until its variable gets a number. A text
    // such as "5 5", which only a direct set_text can bring, would be cut at the blank on the next
    // reading.
    const bool one_word =
        unreadable && !unreadable->empty() && std::none_of(unreadable->begin(), unreadable->end(), is_blank);
    return one_word ? *unreadable : Entry::get();
  }

 private:
  WREN_valid_number& number;
};

// The binders take the value as the layout declares it, constant; reading a file later
// stores into its variable and notes an unreadable text on it, as the plain binders'
// entries store into their variables.
WREN_valid_number& reading(const WREN_valid_number& value)
{
  // Well defined only while the value object itself was not declared const, as modifying a const
  // object through a cast is undefined.
  return const_cast<WREN_valid_number&>(value);
}
}  // namespace

WREN_valid_type::WREN_valid_type(std::string_view key_, const char* description1_, const char* description2_,
                                 const char* units_)
    : key(key_), description1(description1_), description2(description2_), units(units_)
{
}

bool WREN_valid_type::is_valid() const
{
  // Only the three error statuses count as invalid. missing_status and unavailable_status rank
  // lower still but pass here, as do the pot_error ones.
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
  // With the flag unset, a min_error of 0 does not stop -5; with it set, the same limit makes -5
  // an error. The flag covers the warning and the error limit alike.
  return zero_is_lower_limit || limit >= 1e-7 || limit <= -1e-7;
}

bool WREN_valid_number::set_text(std::string_view text)
{
  double number = 0;
  // The text must pass both steps: "70000" is a decimal number, but store_number refuses it for a
  // 16-bit variable and it then counts as unreadable.
  if (read_decimal_text(text, number) && store_number(number)) {
    text_unreadable = false;
    last_unreadable_text.clear();
    return true;
  }
  // Must come before variable_value() is read below: what is remembered is the state after the
  // refusal, NaN for a float or the kept number for an integer. An int16 holding 5 that is given
  // "abc" stays 5 with 5 noted; once it is changed to 6, its ranges judge it again.
  store_not_a_number();
  text_unreadable = true;
  last_unreadable_text.assign(text);
  left_for_unreadable_text = variable_value();
  return false;
}

bool WREN_valid_number::stands_for_unreadable_text(double value) const
{
  if (!text_unreadable) return false;
  // The second test is needed because NaN is unequal even to itself. The comparison is by value,
  // so no setter has to be called when a program assigns the variable directly.
  return value == left_for_unreadable_text || (std::isnan(value) && std::isnan(left_for_unreadable_text));
}

const std::string* WREN_valid_number::unreadable_text() const
{
  return stands_for_unreadable_text(variable_value()) ? &last_unreadable_text : nullptr;
}

bool WREN_valid_number::has_upper_limit(double limit) const
{
  // The float literal widens to exactly WREN_no_upper_limit, so the float and double forms share
  // one mark. Only that exact number means no limit; 3.4e38 is a real one.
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

  // NaN fails no comparison and an infinity passes an absent limit: neither is a number a
  // range can judge.
  const bool unreadable = stands_for_unreadable_text(value);
  const bool finite = as_single ? std::isfinite(static_cast<float>(value)) : std::isfinite(value);

  // The eight cells begun from here on match the columns that Parameter_file_validation heads:
  // description, value, units, four limits, notes. End tags are left out, which HTML allows for TD
  // and TR. Null texts are replaced or skipped, since streaming a null char pointer is undefined.
  stream << "<TR><TD>" << (description1 ? description1 : "") << "<BR>" << (description2 ? description2 : "");
  if (unreadable || !finite) {
    status = error_status;
  } else {
    // Later tests overwrite earlier ones, so the error tests must come last. With a warning range
    // of 10 to 30 and an error range of 5 to 40, a value of 3 is first warning_low and ends as
    // error_low, while 35 stays warning_high.
    if (has_lower_limit(min_warning) && below(min_warning)) status = warning_low_status;
    if (has_upper_limit(max_warning) && above(max_warning)) status = warning_high_status;
    if (has_lower_limit(min_error) && below(min_error)) status = error_low_status;
    if (has_upper_limit(max_error) && above(max_error)) status = error_high_status;
  }

  // Composed in a stream of its own so that it can be cut to 511 bytes before it enters the row.
  // An error quotes the error range with the "must" wording, a warning the warning range with
  // "should".
  std::ostringstream message;
  if (status == error_low_status || status == error_high_status || status == error_status)
    compose_range_message(message, true, min_error, max_error, value, units, description1, description2, "");
  else if (status == warning_low_status || status == warning_high_status)
    compose_range_message(message, false, min_warning, max_warning, value, units, description1, description2,
                          "");
  std::string message_text = message.str();
  if (message_text.size() > 511) message_text.resize(511);

  // Value and limits share these decimals: with 1 decimal a limit of 0.26 shows as 0.3 in its
  // cell, while the note gives 0.26 in full.
  stream.precision(uint8_decimals);
  stream << "<TD BGCOLOR=\"" << HTML_validation_colors[status] << "\">";
  if (unreadable)
    stream << HTML::escaped(std::string(last_unreadable_text));  // the text as it was written
  else
    stream << as_float(value);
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
  // The limits as the variable holds them: a float limit of 0.1 reads "0.1", not the digits
  // of its double.
  auto limit = [&](double number) {
    return precision == Precision::float_32 ? limit_text(static_cast<float>(number)) : limit_text(number);
  };
  std::string text = common_translate(WREN::phrase::not_reasonable);
  text += ", ";
  text += line_end;
  const bool lower = has_lower_limit(low);
  const bool upper = has_upper_limit(high);
  // An absent limit changes the sentence instead of being quoted. With neither present, as for a
  // NaN in a value without limits, the text ends after the opening phrase.
  if (lower && upper)
    text += std::string(common_translate(must ? WREN::phrase::must_range : WREN::phrase::should_range)) +
            ' ' + limit(low) + " - " + limit(high) + line_end;
  else if (upper)
    text += std::string(common_translate(must ? WREN::phrase::must_less : WREN::phrase::should_less)) + ' ' +
            limit(high) + line_end;
  else if (lower)
    text += std::string(common_translate(must ? WREN::phrase::must_greater : WREN::phrase::should_greater)) +
            ' ' + limit(low) + line_end;
  result << text;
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
  // Binding overwrites whatever the variable held, so a file must be read after the value is made.
  value = default_value_;
}

Validation_status WREN_valid_int16::validate(std::ostream& stream)
{
  return validate_value(stream, value);
}

bool WREN_valid_int16::store_number(double number)
{
  return store_whole_number(value, number);
}

// An integer has no NaN to show that its text was refused, so it keeps its number; the error then
// rests on what set_text noted.
void WREN_valid_int16::store_not_a_number() {}

// Compared as doubles because a float cannot hold every 32-bit integer: 16777217 would become
// 16777216 and pass an upper limit of 16777216.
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

bool WREN_valid_int32::store_number(double number)
{
  return store_whole_number(value, number);
}

void WREN_valid_int32::store_not_a_number() {}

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

bool WREN_valid_float_32::store_number(double number)
{
  // "1e39" is finite as a double but becomes infinite here and is refused, whereupon set_text
  // stores NaN. A tiny number such as 1e-60 is accepted and becomes 0.
  const float stored = static_cast<float>(number);
  if (!std::isfinite(stored)) return false;
  value = stored;
  return true;
}

void WREN_valid_float_32::store_not_a_number()
{
  value = std::numeric_limits<float>::quiet_NaN();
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

bool WREN_valid_float_64::store_number(double number)
{
  // Needs no test of its own: read_decimal_text has already refused numbers beyond a double.
  value = number;
  return true;
}

void WREN_valid_float_64::store_not_a_number()
{
  value = std::numeric_limits<double>::quiet_NaN();
}

WREN_valid_translated_texts::WREN_valid_translated_texts(int32_t d1, int32_t d2, int32_t u)
{
  const int32_t phrases[3] = {d1, d2, u};
  for (int i = 0; i < 3; ++i) texts[i] = phrases[i] == 0 ? "" : common_translate(phrases[i]);
}

// The base classes are built in the order the class declares them, so texts is filled before
// c_str() is taken for the second base. Swapping the bases in the header would hand over pointers
// from strings not yet built.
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
  // Assigning may move the string's characters, so units must be pointed at them again. Only the
  // label changes; the value and its limits stay as they are.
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

// v.value gives a writable variable although v is constant, because const does not reach through a
// reference member; only the value object itself needs reading().
void Data_record::expect_valid_int16(const WREN_valid_int16& v)
{
  expect_entry(
      new Valid_value_entry<VV_int16_entry>(reading(v), v.key, v.value, v.description1, v.description2));
}

void Data_record::expect_valid_int32(const WREN_valid_int32& v)
{
  expect_entry(
      new Valid_value_entry<VV_int32_entry>(reading(v), v.key, v.value, v.description1, v.description2));
}

void Data_record::expect_valid_float_32(const WREN_valid_float_32& v)
{
  expect_entry(
      new Valid_value_entry<VV_float_32_entry>(reading(v), v.key, v.value, v.description1, v.description2));
}

void Data_record::expect_valid_float_64(const WREN_valid_float_64& v)
{
  expect_entry(
      new Valid_value_entry<VV_float_64_entry>(reading(v), v.key, v.value, v.description1, v.description2));
}

// Still goes through Valid_value_entry, so refused texts are noted and written back just as with
// expect_valid_float_32; only the annotations are null.
void expect_valid_float_32_without_descriptions(Data_record& record, const WREN_valid_float_32& v)
{
  record.expect_entry(new Valid_value_entry<VV_float_32_entry>(reading(v), v.key, v.value, nullptr, nullptr));
}

}  // namespace WREN
