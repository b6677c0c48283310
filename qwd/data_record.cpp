/*
 * Holds, dates, reads and writes records of 32-bit values, either a single one or a series with a
 * fixed time step, where a lower attribute means a better value. get_value and set_value turn a
 * time into an index through time_step_index and then work on that index, while set_run stores
 * many values at once. Attributes are kept as one byte for the whole record or one byte per value:
 * set_at_growing goes from the first form to the second, and consolodate_attributes goes back.
 * identify_IO must run before write_body, which follows the IO_ flags it sets; reading runs it
 * itself. The factory at the end picks the record class for a record code.
 */
#include "qwd/data_record.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

uint32_t QWD_global_variable_code = 0;
uint32_t QWD_global_units_code = 0;

namespace {

// plus_days takes a 16-bit count, so a longer span goes in steps of at most 30000: 70000 days
// become 30000, 30000 and 10000. Zero or a negative count leaves the date as it is.
void add_days(WREN::Date& date, long days)
{
  while (days > 0) {
    const long step = std::min(days, 30000L);
    date.plus_days(static_cast<int16_t>(step));
    days -= step;
  }
}

// Split like the days, because plus_months also takes a 16-bit count.
void add_months(WREN::Date& date, long months)
{
  while (months > 0) {
    const long step = std::min(months, 30000L);
    date.plus_months(static_cast<int16_t>(step));
    months -= step;
  }
}

// Whole days are taken out first, so the rest stays below 86400 and fits the 32-bit argument:
// 200000 seconds are 2 days and 27200 seconds. Expects a count that is not negative.
void add_seconds(WREN::Date_time& date_time, long long seconds)
{
  const long long days = seconds / 86400;
  add_days(date_time, static_cast<long>(days));
  date_time.plus_seconds(static_cast<int32_t>(seconds % 86400));
}

int month_of(const WREN::Date& date)
{
  int y, m, d;
  date.gregorian(y, m, d);
  return m;
}

// A date number is the year times 1000 plus the day of the year: 2023365 splits into 2023 and 365.
// Zero passes as a date that is not set, while 2023000 fails because its day is 0.
bool valid_date_number(uint32_t number)
{
  if (number == 0) return true;
  const uint32_t day = number % 1000;
  return number / 1000 <= 9999 && day >= 1 && day <= 366;
}

// How many attributes, from index 0 on, read as stored ones; every index beyond them reads
// as the array's default byte.
uint32_t attributes_held(const WREN::Dynamic_uint8_array& attributes)
{
  return std::min<uint32_t>(attributes.get_current_size(), static_cast<uint32_t>(attributes.get_max_index()) + 1);
}

// The digits are hhmmss, so each pair is checked apart: 235959 passes, but 126000 fails on its 60
// minutes although it is below 240000.
bool valid_time_number(uint32_t hhmmss)
{
  return hhmmss < 240000 && (hhmmss % 10000) / 100 < 60 && hhmmss % 100 < 60;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

QWD_data_record_header::QWD_data_record_header(uint16_t i_rec_code) : QWD_record_base(i_rec_code)
{
  date_time.date_num = 0;
  date_time.seconds = 0;
}

QWD_data_record::QWD_data_record(uint16_t i_rec_code) : QWD_data_record_header(i_rec_code) {}

QWD_data_record::QWD_data_record(const QWD_data_record_creation_layout& creation_layout,
                                 const WREN::Date_time& i_date_time)
    : QWD_data_record_header(creation_layout.get_code())
{
  date_time.date_num = i_date_time.date_num;
  date_time.seconds = i_date_time.seconds;
  time_step_units_code = creation_layout.time_step_units_code;
  variable_code = creation_layout.variable_code;
  units_code = creation_layout.preferred_units_code;
  // The places for the values are made at once, but no attributes array is made here: the single
  // attribute byte stands for all values until set_at_growing creates one.
  data_values.set_count(creation_layout.Unum_values);
}

uint16_t QWD_data_record::get_num_values() const
{
  // A record without a count holds exactly one value, in single_value_32. For the others the
  // result is capped at 65535, as the count is written in 16 bits.
  if (!has_count()) return 1;
  return static_cast<uint16_t>(std::min<uint32_t>(data_values.get_count(), 0xFFFF));
}

uint8_t QWD_data_record::get_attribute_at(uint32_t index) const
{
  // An index past the last value reads as missing. Inside the record, an empty attributes array
  // means that the record's own byte holds for every value.
  if (index >= get_num_values()) return QWD_attribute_missing;
  return D_attributes.get_count() ? D_attributes.get_no_resize(index) : attribute;
}

// ---------------------------------------------------------------------------------------
// Body

void QWD_data_record::identify_IO()
{
  // Must come first: it settles the attribute byte and whether an array of attributes remains, and
  // both decide what the body contains.
  consolodate_attributes();
  // The count and the time step go together: a record has both in its body or neither.
  IO_num_values = IO_time_step_units_code = has_count();
  const uint8_t stamp = get_time_stamp_code();
  IO_year = stamp == time_stamp_year;
  IO_date = stamp == time_stamp_date || stamp == time_stamp_date_time;
  IO_time = stamp == time_stamp_time || stamp == time_stamp_date_time;
  IO_variable_code = IO_units_code = (rec_code & no_variable_code_mask) == 0;
}

// Replaces the attributes array by one byte when every value has the same attribute, so 366 equal
// attributes shrink to one. If they differ, the array stays and the record's byte is set to
// QWD_attribute_per_value.
void QWD_data_record::consolodate_attributes()
{
  if (D_attributes.get_count() == 0) return;
  const uint32_t count = std::max<uint32_t>(get_num_values(), D_attributes.get_count());
  const uint8_t first = D_attributes.get_no_resize(0);
  // The attributes stored, then the default byte that every index beyond them reads as.
  const uint32_t stored = std::min(count, attributes_held(D_attributes));
  const uint8_t* attributes = D_attributes.get_array();
  // When fewer attributes are stored than there are values, the rest read as the default byte, so
  // that byte has to equal the first one too.
  bool all_equal = stored >= count || D_attributes.get_default_value() == first;
  // Every byte equals the one before it: the stored attributes are all the first.
  if (all_equal && stored > 1) all_equal = std::memcmp(attributes, attributes + 1, stored - 1) == 0;
  // An attribute that itself carries the per-value bit cannot become the record's byte, since it
  // would then look like the mark for separate attributes.
  if (all_equal && (first & QWD_attribute_per_value) == 0) {
    attribute = first;
    D_attributes.clear();
    // Keeps reads past the end of the emptied array giving the common attribute.
    D_attributes.set_default_value(first);
  } else {
    attribute = QWD_attribute_per_value;
  }
}

// Has to add up the same parts that write_body writes. A year-stamped series with variable code,
// 366 values and one common attribute takes 6 + 2 + 8 + 1 + 1464 = 1481 bytes, and 366 more with
// an attribute per value. identify_IO may drop the attributes array, so a size taken before it can
// differ from what is written.
uint32_t QWD_data_record::compute_record_body_size() const
{
  const uint8_t stamp = get_time_stamp_code();
  const uint32_t count = get_num_values();
  uint32_t size = 0;
  if (has_count()) size += 2 + 4;
  if (stamp == time_stamp_year) size += 2;
  if (stamp == time_stamp_date || stamp == time_stamp_date_time) size += 4;
  if (stamp == time_stamp_time || stamp == time_stamp_date_time) size += 4;
  if ((rec_code & no_variable_code_mask) == 0) size += 8;
  size += 1;
  if (!has_count()) return size + 4;
  size += count * 4;
  if (has_attribute_markers()) size += count;
  return size;
}

// The order of the fields is the file format and must stay the same as in read_fixed_part and
// read_values. The IO_ flags are used as identify_IO left them; they are not worked out again
// here.
void QWD_data_record::write_body(WREN::Binary_fstream& stream)
{
  const uint16_t count = get_num_values();
  if (IO_num_values) stream.write_uint16(count);
  if (IO_year) stream.write_uint16(static_cast<uint16_t>(date_time.get_year()));
  if (IO_date) stream.write_uint32(static_cast<uint32_t>(date_time.date_num));
  if (IO_time) stream.write_uint32(date_time.get_hour_minute_second());
  if (IO_time_step_units_code) stream.write_uint32(time_step_units_code);
  if (IO_variable_code) {
    stream.write_uint32(variable_code);
    stream.write_uint32(units_code);
  }
  stream.write_uint8(attribute);
  if (!has_count()) {
    stream.write_float_32(single_value_32);
    return;
  }
  // The values (and their attributes) go out in a few blocks: a year of daily values is
  // 366 floats, and one stream write per value would dominate writing a database. Floats
  // in the machine's order are the file's bytes when both are little-endian; otherwise they
  // are turned around in a buffer on the stack, as are the attributes past those stored.
  const bool markers = has_attribute_markers();
  const bool big_endian = stream.is_big_endian();
  // The values held (count never exceeds them).
  const float* values = data_values.get_array();
  unsigned char block[1024];
  if (!big_endian && std::endian::native == std::endian::little) {
    stream.write_bytes(values, std::size_t(count) * 4);
  } else {
    for (uint16_t i = 0; i < count;) {
      // One block holds 256 floats, so 366 values leave in two writes, of 256 and 110.
      const uint16_t n = static_cast<uint16_t>(std::min<std::size_t>(count - i, sizeof block / 4));
      for (uint16_t k = 0; k < n; ++k) {
        uint32_t bits;
        std::memcpy(&bits, &values[i + k], sizeof bits);
        unsigned char* out = block + std::size_t(k) * 4;
        // Byte b of the number, counted from the lowest, goes to place b or 3 - b. The float 1.0
        // has the bits 3F800000 and is written as 3F 80 00 00 in big-endian order, as 00 00 80 3F
        // otherwise.
        for (int b = 0; b < 4; ++b) out[big_endian ? 3 - b : b] = static_cast<unsigned char>(bits >> (8 * b));
      }
      stream.write_bytes(block, std::size_t(n) * 4);
      i = static_cast<uint16_t>(i + n);
    }
  }
  if (markers) {
    // Exactly count attributes must follow the values, whatever the array holds: with 366 values
    // and 100 stored attributes, the other 266 bytes are written as the default.
    const uint32_t stored = std::min<uint32_t>(count, attributes_held(D_attributes));
    stream.write_bytes(D_attributes.get_array(), stored);
    std::memset(block, D_attributes.get_default_value(), sizeof block);
    for (uint32_t left = count - stored; left;) {
      const uint32_t n = std::min<uint32_t>(left, sizeof block);
      stream.write_bytes(block, n);
      left -= n;
    }
  }
}

void QWD_data_record::read_body(WREN::Binary_record_body_reader& body)
{
  uint16_t count = 0;
  read_fixed_part(body, count);
  if (!IO_num_values) {
    single_value_32 = body.read_float_32();
    return;
  }
  // The count comes from the file, so it is checked against the bytes left before any array is
  // sized by it. A body that is too short is rejected with the arrays not yet resized to that
  // count.
  const std::size_t needed = values_size(count);
  if (body.overrun() || body.remaining() < needed) {
    body.reject();
    return;
  }
  read_values(body, count);
}

void QWD_data_record::read_fixed_part(WREN::Binary_record_body_reader& body, uint16_t& count)
{
  // Sets the flags for this record code. The attribute byte it may change is overwritten by the
  // one read at the end of this method.
  identify_IO();
  count = IO_num_values ? body.read_uint16() : 1;
  if (IO_year) {
    const uint16_t year = body.read_uint16();
    if (year > 9999) body.reject();
    // The year is held to 9999 even after a rejection, because reading goes on and the cast to 16
    // bits with a sign must stay in range.
    date_time.set(static_cast<int16_t>(std::min<uint16_t>(year, 9999)), 1);
  }
  if (IO_date) {
    const uint32_t number = body.read_uint32();
    if (valid_date_number(number))
      date_time.date_num = static_cast<int32_t>(number);
    else
      body.reject();
  }
  if (IO_time) {
    const uint32_t hhmmss = body.read_uint32();
    if (valid_time_number(hhmmss))
      date_time.set_hour_minute_second(hhmmss);
    else
      body.reject();
  }
  if (IO_time_step_units_code) time_step_units_code = body.read_uint32();
  if (IO_variable_code) {
    variable_code = body.read_uint32();
    units_code = body.read_uint32();
  }
  // Has to be read before values_size and read_values are called, as it tells whether attributes
  // follow the values.
  attribute = body.read_uint8();
}

// The bytes that follow the fixed part: 366 values need 1464, or 1830 with an attribute for each.
std::size_t QWD_data_record::values_size(uint16_t count) const
{
  if (!has_count()) return 4;
  return std::size_t(count) * 4 + (has_attribute_markers() ? count : 0);
}

void QWD_data_record::read_values(WREN::Binary_record_body_reader& body, uint16_t count)
{
  // Sized once, then filled: a year of daily values is 366 floats.
  data_values.clear();
  // Old attributes are dropped before the new ones are read, so that none from an earlier body
  // stays behind.
  D_attributes.clear();
  data_values.set_count(count);
  if (!body.is_big_endian() && std::endian::native == std::endian::little) {
    body.read_bytes(data_values.get_array(), std::size_t(count) * 4);
  } else {
    for (uint16_t i = 0; i < count; ++i) data_values.set_in_place(i, body.read_float_32());
  }
  if (has_attribute_markers()) {
    D_attributes.set_count(count);
    body.read_bytes(D_attributes.get_array(), count);
  } else {
    D_attributes.set_default_value(attribute);
  }
  last_num_values = count;
}

// ---------------------------------------------------------------------------------------
// Values

float QWD_data_record::get_value(uint8_t& attribute_out, const WREN::Date_time& at) const
{
  // A series is searched by time step, while a single value answers only for exactly its own date
  // and time. When nothing matches, the result is 0 with the missing attribute, so callers have to
  // look at the attribute to tell this from a real zero.
  if (is_series()) {
    const uint16_t index = time_step_index(at);
    if (index != QWD_no_index) {
      attribute_out = get_attribute_at(index);
      return data_values.get_no_resize(index);
    }
  } else if (!has_count() && date_time.compare(at) == 0) {
    attribute_out = attribute;
    return single_value_32;
  }
  attribute_out = QWD_attribute_missing;
  return 0.0f;
}

float QWD_data_record::set_value(float value, uint8_t& new_attribute, const WREN::Date_time& at,
                                 bool override_safety)
{
  if (is_series()) {
    // A step code above the highest time code is turned into a day step, since no index could be
    // worked out from it. The change stays in the record even if the value is then not stored.
    if (time_step_units_code > QWD_step_highest_time_code) time_step_units_code = QWD_step_day;
    const uint16_t index = time_step_index(at);
    if (index == QWD_no_index) return 0.0f;
    return set_at(index, value, new_attribute, override_safety);
  }
  if (has_count() || date_time.compare(at) != 0) return 0.0f;
  // A value is replaced by one of equal or better quality, or by any with override_safety.
  // Otherwise the caller gets back the held value and its attribute: a new 20 against a held 10
  // returns with new_attribute set to 10.
  if (new_attribute <= attribute || override_safety) {
    single_value_32 = value;
    attribute = new_attribute;
    set_modified();
    return 0.0f;
  }
  new_attribute = attribute;
  return single_value_32;
}

float QWD_data_record::set_at(uint16_t index, float value, uint8_t& new_attribute, bool override_safety)
{
  if (!is_series() || index == QWD_no_index) return value;
  const bool markers = has_attribute_markers();
  // An index inside both arrays, as for every value of a series once it has its attributes,
  // is stored in place.
  if (markers && index < data_values.get_count() && index < D_attributes.get_count()) {
    const uint8_t current = D_attributes.get_array()[index];
    if (new_attribute <= current || override_safety) {
      data_values.set_in_place(index, value);
      D_attributes.set_in_place(index, new_attribute);
      set_modified();
      return value;
    }
    new_attribute = current;
    return data_values.get_array()[index];
  }
  // Reached when the record has no separate attributes yet or the index lies outside one of the
  // arrays.
  return set_at_growing(index, value, new_attribute, override_safety);
}

// Gives the same stored values and attributes as calling set_at for each one in turn. The caller's
// attributes are also an output: where a value is refused, the attribute held is written back
// there. Neither input array may overlap this record's own storage, because the block step
// promises the compiler that they are apart.
void QWD_data_record::set_run(uint16_t first, const float* values, uint8_t* attributes, uint16_t count,
                              bool override_safety)
{
  if (!is_series()) return;
  uint32_t i = 0;
  while (i < count) {
    // Added in 32 bits so that a run near the end of the index range cannot wrap round to index 0.
    // What lies at QWD_no_index or beyond is not stored.
    const uint32_t index = uint32_t(first) + i;
    if (index >= QWD_no_index) return;
    const uint32_t held = std::min(data_values.get_count(), D_attributes.get_count());
    // With a fresh record of 366 values, only the first goes through set_at; the arrays then hold
    // 366 places and the other 365 are stored as one block.
    if (!has_attribute_markers() || index >= held) {
      // The first value of a fresh record makes the per-value attributes, sized for the
      // record's values at once.
      set_at(static_cast<uint16_t>(index), values[i], attributes[i], override_safety);
      ++i;
      continue;
    }
    // The values already held: each is replaced unless its attribute is better than the
    // new one, without a branch per value, so that a year's run is stored in a few wide steps.
    const uint32_t n = std::min<uint32_t>(count - i, held - index);
    float* __restrict stored_values = data_values.get_array() + index;
    uint8_t* __restrict stored_attributes = D_attributes.get_array() + index;
    const float* __restrict new_values = values + i;
    uint8_t* __restrict new_attributes = attributes + i;
    uint32_t replaced = 0;
    // Most often every new value replaces the one held (a fresh record, whose values are
    // all missing, or values of equal quality): the run is then copied as it is. The check
    // compares sixteen attributes in one step.
    bool all_replace = override_safety;
    if (!all_replace) {
      using Bytes16 = uint8_t __attribute__((vector_size(16)));
      uint32_t k = 0;
      bool worse = false;
      for (; k + 16 <= n && !worse; k += 16) {
        Bytes16 news, helds;
        // Copied into the vectors because a run may start at any address, not just at a multiple
        // of 16.
        std::memcpy(&news, new_attributes + k, 16);
        std::memcpy(&helds, stored_attributes + k, 16);
        const auto over = news > helds;  // each byte all ones where the new one is worse
        uint64_t halves[2];
        std::memcpy(halves, &over, 16);
        worse = (halves[0] | halves[1]) != 0;
      }
      // The last values, fewer than 16, are compared one by one.
      for (; k < n && !worse; ++k) worse = new_attributes[k] > stored_attributes[k];
      all_replace = !worse;
    }
    if (all_replace) {
      std::memcpy(stored_values, new_values, std::size_t(n) * sizeof(float));
      std::memcpy(stored_attributes, new_attributes, n);
      replaced = n;
    }
    // Skipped when the whole run was copied. For held attributes 5, 5, 5 and new ones 3, 9, 5 the
    // first and third values are stored, replaced becomes 2 and the caller's attributes end as 3,
    // 5, 5.
    for (uint32_t k = all_replace ? n : 0; k < n; ++k) {
      const uint8_t old_attribute = stored_attributes[k];
      const bool replace = override_safety || new_attributes[k] <= old_attribute;
      stored_values[k] = replace ? new_values[k] : stored_values[k];
      const uint8_t kept_attribute = replace ? new_attributes[k] : old_attribute;
      stored_attributes[k] = kept_attribute;
      new_attributes[k] = kept_attribute;
      replaced += replace ? 1u : 0u;
    }
    i += n;
    // A run in which every value was refused leaves the record unmarked, as it has not changed.
    if (replaced) {
      // Marks both arrays changed, as storing each value would have.
      data_values.set_in_place(index, stored_values[0]);
      D_attributes.set_in_place(index, stored_attributes[0]);
      set_modified();
    }
  }
}

float QWD_data_record::set_at_growing(uint16_t index, float value, uint8_t& new_attribute, bool override_safety)
{
  const bool markers = has_attribute_markers();
  // Without separate attributes, the record's byte is what the new attribute has to match or beat,
  // whatever the index.
  const uint8_t current = markers ? D_attributes.get_no_resize(index) : attribute;
  if (new_attribute <= current || override_safety) {
    // The values not set keep the attribute they had until now. Sized at once for the
    // values held and this index, each place given the record's attribute: the storage of
    // an emptied array may still hold the attributes of earlier values.
    if (D_attributes.get_count() == 0 && !has_attribute_markers()) {
      D_attributes.set_default_value(attribute);
      // A record of 366 values gets 366 places when index 10 is set, and 401 when index 400 is
      // set.
      D_attributes.set_count(std::max<uint32_t>(get_num_values(), uint32_t(index) + 1));
    }
    data_values.set(index, value);
    D_attributes.set(index, new_attribute);
    // Only now does the record's byte stop being the common attribute; the array filled above has
    // already taken its old value.
    attribute = QWD_attribute_per_value;
    set_modified();
    return value;
  }
  new_attribute = current;
  return data_values.get_no_resize(index);
}

void QWD_vector_data_record::set(uint16_t index, float value)
{
  if (index == QWD_no_index) return;
  set_modified();
  data_values.set(index, value);
}

// ---------------------------------------------------------------------------------------
// Time arithmetic

void QWD_data_record::get_date_time_for_index(uint32_t index, WREN::Date_time& result) const
{
  // Counts index steps on from the record's own stamp. A step code that none of the rules below
  // knows leaves the result at that stamp.
  result.date_num = date_time.date_num;
  result.seconds = date_time.seconds;
  const uint32_t step = time_step_units_code;
  const long n = static_cast<long>(index);
  switch (step) {
    case QWD_step_week:
      add_days(result, 7 * n);
      return;
    case QWD_step_month:
      add_months(result, n);
      return;
    case QWD_step_quarter:
      add_months(result, 3 * n);
      return;
    case QWD_step_six_months:
      add_months(result, 6 * n);
      return;
    case QWD_step_second:
      add_seconds(result, n);
      return;
    case QWD_step_minute:
      add_seconds(result, 60LL * n);
      return;
    case QWD_step_hour:
      add_seconds(result, 3600LL * n);
      return;
    case QWD_step_day:
      add_days(result, n);
      return;
    case QWD_step_year:
      // The cap keeps the cast to 16 bits in range.
      result.plus_years(static_cast<int16_t>(std::min(n, 9999L)));
      return;
    default:
      break;
  }
  // For steps of several units the low byte is their number and the byte above it the kind. With
  // 15-minute steps, index 10 is 10 * 15 * 60 = 9000 seconds, or two and a half hours after the
  // start. A number of 0 or above the limit adds nothing.
  const uint32_t units = step & 0xFF;
  if ((step & 0xFF00) == QWD_step_n_seconds && units >= 1 && units <= 60)
    add_seconds(result, static_cast<long long>(n) * units);
  else if ((step & 0xFF00) == QWD_step_n_minutes && units >= 1 && units <= 60)
    add_seconds(result, static_cast<long long>(n) * units * 60);
  else if ((step & 0xFF00) == QWD_step_n_hours && units >= 1 && units <= 24)
    add_seconds(result, static_cast<long long>(n) * units * 3600);
}

// Gives the index of the step that a time falls in, or QWD_no_index when the time lies before the
// first step, more than 32767 steps on, or the step code has no rule here.
uint16_t QWD_data_record::time_step_index(const WREN::Date_time& at) const
{
  const long years = static_cast<long>(at.get_year()) - date_time.get_year();
  long index = -1;
  switch (time_step_units_code) {
    case QWD_step_week:
      // Splits each year into 52 parts by the day of the year: day 7 gives 364 / 366 = 0 and day 8
      // gives 416 / 366 = 1.
      index = years * 52 + at.get_DOY() * 52 / 366;
      break;
    case QWD_step_month:
      // Counted from January of the record's year, as are quarters and half-years: March two years
      // later is 24 + 3 - 1 = 26.
      index = years * 12 + month_of(at) - 1;
      break;
    case QWD_step_quarter:
      index = years * 4 + (month_of(at) - 1) / 3;
      break;
    case QWD_step_six_months:
      index = years * 2 + (month_of(at) > 6 ? 1 : 0);
      break;
    case QWD_step_day:
      // A record stamped with a year holds the days of that year only, so a day of another year
      // has no place in it.
      if (has_year_time_stamp() && years != 0) return QWD_no_index;
      index = date_time.days_to(at);
      break;
    case QWD_step_year:
      index = years;
      break;
    case QWD_step_second:
    case QWD_step_minute:
    case QWD_step_hour: {
      // Worked out in 64 bits, since a distance of some 68 years in seconds no longer fits 32.
      const long long elapsed = static_cast<long long>(date_time.days_to(at)) * 86400 +
                                static_cast<long long>(at.seconds) - date_time.seconds;
      const long long unit = time_step_units_code == QWD_step_second   ? 1
                             : time_step_units_code == QWD_step_minute ? 60
                                                                       : 3600;
      // Tested before the division, which rounds towards zero: 30 seconds before the start would
      // give -30 / 60 = 0 and pass for the first minute.
      if (elapsed < 0) return QWD_no_index;
      const long long whole = elapsed / unit;
      // The limit is checked before the number is narrowed to long, which may have only 32 bits.
      index = whole > 0x7FFF ? -1 : static_cast<long>(whole);
      break;
    }
    default:
      return QWD_no_index;
  }
  if (index < 0 || index > 0x7FFF) return QWD_no_index;
  return static_cast<uint16_t>(index);
}

WREN::Date QWD_data_record::get_final_time_series_date() const
{
  WREN::Date final_date(static_cast<const WREN::Date&>(date_time));
  // A record that is not a series ends on the day it starts.
  if (!is_series()) return final_date;
  const uint16_t count = get_num_values();
  switch (time_step_units_code) {
    case QWD_step_month: {
      int y, m, d;
      final_date.gregorian(y, m, d);
      long days = 0;
      // Adds the true length of each month from the record's month on, so two months from 1
      // January 2023 are 31 + 28 = 59 days and end on 1 March.
      for (uint16_t i = 0; i < count; ++i) {
        days += WREN::date_days_in_month(static_cast<int16_t>(y), static_cast<uint8_t>(m));
        if (++m > 12) {
          m = 1;
          ++y;
        }
      }
      add_days(final_date, days);
      break;
    }
    case QWD_step_week:
      add_days(final_date, 7L * count);
      break;
    case QWD_step_quarter:
      final_date.plus_years(static_cast<int16_t>(count / 4));
      // Quarters beyond whole years count 91 days each: six quarters are one year and 182 days.
      add_days(final_date, (count % 4) * 91L);
      break;
    case QWD_step_six_months:
      final_date.plus_years(static_cast<int16_t>(count / 2));
      if (count % 2) add_days(final_date, 183);
      break;
    case QWD_step_day:
      // A day series runs to the end of its year whatever its count: 364 days after 1 January is
      // 31 December, or 365 days in a leap year.
      add_days(final_date, final_date.leap_year() ? 365 : 364);
      break;
    case QWD_step_year:
      final_date.plus_years(static_cast<int16_t>(count));
      break;
    default:
      break;
  }
  return final_date;
}

// Moves the start time on by the number of values for steps of a second, minute or hour; other
// steps return the start time itself.
WREN::Time QWD_data_record::get_final_time_series_time() const
{
  WREN::Time final_time(date_time.seconds);
  const int32_t count = get_num_values();
  switch (time_step_units_code) {
    case QWD_step_second:
      final_time.plus_seconds(count);
      break;
    case QWD_step_minute:
      final_time.plus_minutes(count);
      break;
    case QWD_step_hour:
      final_time.plus_hours(count);
      break;
    default:
      break;
  }
  return final_time;
}

bool QWD_data_record::contains_time_step(uint32_t asked_variable_code, const WREN::Date_time& at) const
{
  if (get_variable_code() != asked_variable_code) return false;
  const uint8_t stamp = get_time_stamp_code();
  const bool date_stamped = stamp == time_stamp_date || stamp == time_stamp_date_time;
  // A time without a date (date number 0) cannot be compared with the first and last day, so it is
  // judged by its year instead. Both end days count as inside.
  if (date_stamped && at.date_num != 0) {
    if (at.date_num < date_time.date_num || at.date_num > get_final_time_series_date().date_num) return false;
  } else if ((stamp == time_stamp_year || date_stamped) && at.get_year() != date_time.get_year()) {
    return false;
  }
  // Stamps without a time of day are settled by the date alone; the others must also pass the two
  // time checks below.
  if (stamp == time_stamp_year || stamp == time_stamp_date) return true;
  if (at.compare(static_cast<const WREN::Date_time&>(date_time)) < 0) return false;
  return at.seconds <= get_final_time_series_time().seconds;
}

void QWD_data_record::get_earliest_date_time(WREN::Date_time& earliest) const
{
  WREN::Date_time candidate(earliest);
  candidate.date_num = date_time.date_num;
  candidate.seconds = date_time.seconds;
  // With separate attributes, the time of the first value that is not missing is taken. With one
  // common attribute, or when all are missing, the record's own stamp stands.
  if (D_attributes.get_count()) {
    const uint16_t count = get_num_values();
    for (uint16_t i = 0; i < count; ++i) {
      if (get_attribute_at(i) < QWD_attribute_missing) {
        get_date_time_for_index(i, candidate);
        break;
      }
    }
  }
  // The argument is only ever moved back, so one variable can be passed through many records to
  // find the earliest time of them all.
  if (candidate.compare(earliest) < 0) {
    earliest.date_num = candidate.date_num;
    earliest.seconds = candidate.seconds;
  }
}

void QWD_data_record::get_latest_date_time(WREN::Date_time& latest) const
{
  const uint16_t count = get_num_values();
  WREN::Date_time candidate(latest);
  // An empty record counts as its first step, since count - 1 would wrap to a huge index.
  get_date_time_for_index(count ? count - 1u : 0u, candidate);
  if (D_attributes.get_count()) {
    // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0 and
    // stops without wrapping.
    for (uint32_t i = count; i-- > 0;) {
      if (get_attribute_at(i) < QWD_attribute_missing) {
        get_date_time_for_index(i, candidate);
        break;
      }
    }
  }
  if (candidate.compare(latest) > 0) {
    latest.date_num = candidate.date_num;
    latest.seconds = candidate.seconds;
  }
}

// ---------------------------------------------------------------------------------------
// Factory

QWD_record_base* QWD_instanciate_record(uint16_t code)
{
  // Returns a new object that the caller has to delete. Codes with a class of their own are
  // matched first, then the tests below go from the narrower to the more general.
  switch (code) {
    case QWD_marker_BOF_code:
      return new QWD_marker_BOF_record;
    case QWD_general_comment_code:
      return new QWD_general_comment_record;
    case QWD_database_description_code:
      return new QWD_database_description_record;
    case QWD_generating_application_code:
      return new QWD_generating_application_record;
    case QWD_location_code:
      return new QWD_location_record;
    case QWD_variable_definition_format_0_code:
      return new QWD_variable_definition_format_0_record;
    case QWD_units_definition_format_0_code:
      return new QWD_units_definition_format_0_record;
    default:
      break;
  }
  if (code >= 0x41 && code <= 0x47) return new QWD_marker_record(code);
  // Must come before the vector test, so that a code with a non-data bit never becomes a data
  // record; it gets the plain base class instead.
  if (code & non_data_mask) return new QWD_record_base(code);
  if ((code & data_vector_mask) == 0x10) return new QWD_vector_data_record(code);
  return new QWD_data_record(code);
}
