/*
 * Keeps one data record and one other record as current while a database is walked or appended to,
 * and reads and stores values through the current data record. Walking to a data record, or
 * appending one, makes it current; get, set, get_vector and set_vector then check its kind,
 * variable and time before they touch its values, converting units on the way. Definitions take
 * another path: those found in the index are copied into lookup tables at initialization, and new
 * ones are written to the file before they enter the tables. finish and forget_current clear the
 * current pointers, so that none outlives its record.
 */
#include "qwd/database.h"

#include <ios>

namespace {

// The last second of a day counted from 0 (24 * 3600 - 1), used as the inclusive end of a day's
// span.
constexpr uint32_t end_of_day = 86399;

// Bit 0 goes to the last character, so the text reads with the highest bit first: code 5 gives 29
// zeros and then 101.
std::string binary_digits(uint32_t code)
{
  std::string digits(32, '0');
  for (int bit = 0; bit < 32; ++bit)
    if (code & (1u << bit)) digits[31 - bit] = '1';
  return digits;
}

// Decides whether the seconds of a record's time stamp count. For the other stamps record_span
// ignores them and covers whole days.
bool has_time_of_day(const QWD_record_type_distinguisher& code)
{
  const uint8_t stamp = code.get_time_stamp_code();
  return stamp == time_stamp_time || stamp == time_stamp_date_time;
}

// Steps whose span record_span takes from the record's final date, in whole days. For the other
// steps it asks for the date-time of the last index instead.
bool calendar_step(uint32_t step)
{
  switch (step) {
    case QWD_step_week:
    case QWD_step_month:
    case QWD_step_quarter:
    case QWD_step_six_months:
    case QWD_step_day:
    case QWD_step_year:
      return true;
    default:
      return step > QWD_step_highest_time_code;  // taken as days when values are set
  }
}

// The record's time stamp compared at the resolution the record keeps.
bool same_time_stamp(const QWD_data_record& record, const WREN::Date_time& date_time)
{
  // With a year stamp, dates 2023001 and 2023200 are the same stamp, so set_vector accepts either
  // for one record; a date stamp likewise ignores the time of day.
  switch (record.get_time_stamp_code()) {
    case time_stamp_year:
      return record.date_time.get_year() == date_time.get_year();
    case time_stamp_date:
      return record.date_time.date_num == date_time.date_num;
    case time_stamp_time:
      return record.date_time.seconds == date_time.seconds;
    default:
      return QWD_compare_date_time(record.date_time, date_time) == 0;
  }
}

}  // namespace

QWD_filename::QWD_filename(const std::string& name, const char* description)
    : WREN::File_name(name.c_str(), "QWD", description, "*.QWD")
{
}

// The placeholder definition made here is what get_variable_definition returns for an unknown
// code, so callers get a usable reference and need no null check.
QWD_database::QWD_database(const WREN::File_name& file_name, bool read_only)
    : QWD_record_file(file_name.c_str(), read_only),
      undefined_variable_definition(0, &QWD_undefined_units_definition, 0, 0, 0, 0,
                                    "Unidentified QWD variable code (should not occur)")
{
}

QWD_database::~QWD_database() = default;

bool QWD_database::initialize()
{
  // Once the flag is set only the base class's step runs, and the definitions are not read into
  // the tables a second time. Otherwise they are loaded even if the base class reports failure,
  // and that failure is still returned.
  if (initialized) return QWD_record_file::initialize();
  const bool ok = QWD_record_file::initialize();
  load_variable_definitions();
  return ok;
}

void QWD_database::load_variable_definitions()
{
  // Goes through the index rather than the records, so only the definition records are loaded. Of
  // a units definition just the code is kept; a variable definition is copied whole.
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto& node = *static_cast<WREN::Binary_record_index_node*>(n->get());
    if (node.get_code() == QWD_units_definition_format_0_code) {
      // Remembers whether the record was in memory already. Only one that was brought in here is
      // finished again, since another user may still hold the other.
      const bool was_loaded = node.in_memory();
      if (const auto* units = dynamic_cast<const QWD_units_definition_format_0_record*>(load(node)))
        defined_units_codes.insert(units->code);
      // Only loaded to be read: there is nothing of it to write.
      if (!was_loaded) (void)finish_node(node);
      continue;
    }
    if (node.get_code() != QWD_variable_definition_format_0_code) continue;
    const bool was_loaded = node.in_memory();
    const auto* record = dynamic_cast<const QWD_variable_definition_format_0_record*>(load(node));
    if (!record) continue;
    // Copies just the definition part of the record, because the record may be unloaded at the end
    // of this pass while the tables go on being used.
    auto copy = std::make_unique<QWD_variable_format_0>(static_cast<const QWD_variable_format_0&>(*record));
    // The preferred units are kept as a code alone, asked of the record while it is still loaded.
    copy->preferred_units_code = record->get_preferred_units_code();
    copy->preferred_units_def = nullptr;  // the record's own units text goes when it is unloaded
    // The table holds a plain pointer and owned_definitions the ownership. Moving the unique_ptr
    // does not move the object, so the pointer in the table stays valid.
    variable_definitions.add(copy->code, copy.get());
    owned_definitions.push_back(std::move(copy));
    if (!was_loaded) (void)finish_node(node);  // only read: nothing to write
  }
}

WREN::Binary_record* QWD_database::append_record(WREN::Binary_record* record, bool then_be_finished)
{
  // A record with data replaces the current data record, another one the current non-data record;
  // each leaves the other pointer alone. set_vector relies on this to find the record it has just
  // appended.
  if (auto* base = dynamic_cast<QWD_record_base*>(record)) {
    if (base->has_data())
      current_data_rec = dynamic_cast<QWD_data_record*>(base);
    else
      current_nondata_rec = base;
  }
  return QWD_record_file::append_record(record, then_be_finished);
}

bool QWD_database::finish()
{
  // Cleared before the base class finishes the records, so that no current pointer is left to a
  // record that is gone.
  current_data_rec = nullptr;
  current_nondata_rec = nullptr;
  return QWD_record_file::finish();
}

void QWD_database::forget_current(const WREN::Binary_record* record)
{
  // Only addresses are compared; the contents of the record are not read. A record that is not
  // current changes nothing.
  if (record == current_data_rec) current_data_rec = nullptr;
  if (record == current_nondata_rec) current_nondata_rec = nullptr;
}

// ---------------------------------------------------------------------------------------
// Records written at once

namespace {

// Takes ownership of the record: it is deleted here if writing is not allowed, else handed to
// append_record. Success means that the index has a node for it with a position in the file; the
// pointer then serves only to look up that node.
bool written(QWD_database& database, WREN::Binary_record* record)
{
  if (!database.writes_allowed()) {
    delete record;
    return false;
  }
  database.append_record(record, true);
  const WREN::Binary_record_index_node* node = database.get_index_node_for(record);
  return node && node->positioned;
}

}  // namespace

bool QWD_database::write_general_comment(const std::string& text)
{
  return written(*this, new QWD_general_comment_record(text));
}

bool QWD_database::write_database_description(const std::string& text)
{
  return written(*this, new QWD_database_description_record(text));
}

bool QWD_database::write_generating_application(uint16_t version, const std::string& application_name)
{
  return written(*this, new QWD_generating_application_record(version, application_name));
}

bool QWD_database::write_end_definitions_marker()
{
  return written(*this, new QWD_marker_record(QWD_marker_end_definitions_code));
}

// ---------------------------------------------------------------------------------------
// Walking

QWD_record_base* QWD_database::goto_BOF()
{
  // If the first record cannot be loaded or is of a foreign type, the walk moves on, so null means
  // that no usable record was found up to the end.
  if (auto* record = dynamic_cast<QWD_record_base*>(read_record(std::ios_base::beg))) return record;
  return goto_next();
}

QWD_record_base* QWD_database::goto_next()
{
  // A record that cannot be loaded is passed over; the walk goes on behind it.
  while (!at_eof)
    if (auto* record = dynamic_cast<QWD_record_base*>(read_record(std::ios_base::cur))) return record;
  return nullptr;
}

QWD_record_base* QWD_database::goto_next(uint16_t record_type_code)
{
  // Makes a single attempt, unlike the walk without a type: null can also mean that the record
  // found was not usable.
  return dynamic_cast<QWD_record_base*>(read_record(record_type_code, std::ios_base::cur));
}

QWD_data_record* QWD_database::goto_next_data_record()
{
  // The record found becomes current, which is what lets get and set work on it. Records without
  // data are passed over and do not affect the current data record here.
  while (QWD_record_base* record = goto_next()) {
    if (!record->has_data()) continue;
    if (auto* data = dynamic_cast<QWD_data_record*>(record)) {
      current_data_rec = data;
      return data;
    }
  }
  return nullptr;
}

bool QWD_database::current_data_record_is_target(uint16_t rec_code, uint32_t var_code) const
{
  // The record code must match exactly, while the variable code may come from the program-wide one
  // if the record stores none. The time is not checked; callers do that themselves.
  return current_data_rec && current_data_rec->rec_code == rec_code &&
         current_data_rec->get_variable_code() == var_code;
}

// ---------------------------------------------------------------------------------------
// Values

void QWD_database::record_span(const QWD_data_record& record, WREN::Date_time& earliest,
                               WREN::Date_time& latest)
{
  // Both ends are inclusive. A single value or a vector covers its instant, or its whole day if
  // the stamp has no time of day; a series is extended below to its last step.
  const bool time_of_day = has_time_of_day(record);
  earliest.date_num = record.date_time.date_num;
  earliest.seconds = time_of_day ? record.date_time.seconds : 0;
  latest.date_num = earliest.date_num;
  latest.seconds = time_of_day ? earliest.seconds : end_of_day;
  if (!record.is_data_set()) return;
  const uint16_t count = record.get_num_values();
  const uint32_t step = record.time_step_units_code;
  if (calendar_step(step)) {
    WREN::Date final_date = record.get_final_time_series_date();
    // The final date of a daily series is its last day; for the other calendar steps it is
    // the day after the last step.
    const bool daily = step == QWD_step_day || step > QWD_step_highest_time_code;
    // One weekly value from 2023010 has the final date 2023017, which becomes 2023016, the last
    // day covered. The comparison keeps the end from moving before the start.
    if (!daily && count > 0 && final_date.date_num > earliest.date_num) final_date.dec();
    // Dates are year * 1000 + day of the year, so a series stamped 2024 ends at 2024366 at the
    // latest and one stamped 2023 at 2023365.
    if (record.has_year_time_stamp()) {
      const int32_t last_of_year =
          record.date_time.get_year() * 1000 +
          (WREN::date_leap_year(static_cast<int16_t>(record.date_time.get_year())) ? 366 : 365);
      if (final_date.date_num > last_of_year) final_date.date_num = last_of_year;
    }
    if (final_date.date_num > latest.date_num) latest.date_num = final_date.date_num;
    latest.seconds = end_of_day;
    return;
  }
  // With no values, count - 1u would wrap round to the largest 32-bit index; the span stays that
  // of the time stamp.
  if (count == 0) return;
  WREN::Date_time last = QWD_date_time(earliest.date_num, earliest.seconds);
  record.get_date_time_for_index(count - 1u, last);
  latest.date_num = last.date_num;
  latest.seconds = time_of_day ? last.seconds : end_of_day;
}

bool QWD_database::record_holds(const QWD_data_record& record, uint32_t variable_code,
                                const WREN::Date_time& at)
{
  // Being inside the span does not mean that a good value is stored there: get still takes the
  // attribute from the record.
  if (record.get_variable_code() != variable_code) return false;
  WREN::Date_time earliest = QWD_date_time(0), latest = QWD_date_time(0);
  record_span(record, earliest, latest);
  return QWD_compare_date_time(earliest, at) <= 0 && QWD_compare_date_time(at, latest) <= 0;
}

WREN::Date_time QWD_database::creation_date_time(uint16_t record_code, const WREN::Date_time& target)
{
  // Places the start of a new series so that the target falls in it: with a year stamp, target
  // 2023045 gives 2023001 at midnight. A date stamp drops the time of day, and a record that is
  // not a series keeps the target as it is.
  const QWD_smart_record_code code(record_code);
  if (!code.is_data_set()) return QWD_date_time(target.date_num, target.seconds);
  switch (code.get_time_stamp_code()) {
    case time_stamp_year:
      return QWD_date_time(target.get_year() * 1000 + 1, 0);
    case time_stamp_date:
      return QWD_date_time(target.date_num, 0);
    default:
      return QWD_date_time(target.date_num, target.seconds);
  }
}

QWD_data_record* QWD_database::make_record(const QWD_data_record_creation_layout& layout,
                                           const WREN::Date_time& date_time)
{
  // The vector kinds need their own class, since set_vector stores through it. The caller owns the
  // new record.
  if (layout.is_data_vector()) return new QWD_vector_data_record(layout, date_time);
  return new QWD_data_record(layout, date_time);
}

float QWD_database::get(uint32_t variable_code, const QWD_time_query& query, uint32_t& units,
                        uint8_t& attribute)
{
  QWD_data_record* record = current_data_rec;
  if (!record || !record_holds(*record, variable_code, query.target_date_time)) {
    // The missing bit is added to what the caller passed, so 0x02 becomes 0x82; units stays
    // unchanged. When a record is found the attribute is replaced instead.
    attribute |= QWD_attribute_missing;
    return 0.0f;
  }
  uint8_t value_attribute = QWD_attribute_missing;
  const float stored = record->get_value(value_attribute, query.target_date_time);
  const uint32_t stored_units = record->get_units_code();
  attribute = value_attribute;
  // Units 0 asks for the value as stored and receives its units code.
  if (units == 0) {
    units = stored_units;
    return stored;
  }
  float converted = stored;
  if (units_convertor.convert(stored, stored_units, converted, units)) return converted;
  // If the conversion fails the stored value is returned with its own units, so a caller must look
  // at units again before using the result.
  units = stored_units;
  return stored;
}

float QWD_database::set_in_record(QWD_data_record& record, float value, const WREN::Date_time& target,
                                  uint32_t& units, uint8_t& attribute, bool override_safety,
                                  QWD_set_status& status)
{
  float converted = value;
  // Units 0 means that the value is already in the record's units. The conversion comes before any
  // change, so a failure leaves the record and the attribute untouched.
  if (units != 0 && !units_convertor.convert(value, units, converted, record.get_units_code())) {
    status = QWD_set_status::units_not_converted;
    return 0.0f;
  }
  WREN::Date_time earliest = QWD_date_time(0), latest = QWD_date_time(0);
  record_span(record, earliest, latest);
  bool held = QWD_compare_date_time(target, earliest) >= 0 && QWD_compare_date_time(target, latest) <= 0;
  if (held && record.is_data_set()) {
    // The day code is put into the record itself before the index is computed, so the series is a
    // daily one from here on.
    if (record.time_step_units_code > QWD_step_highest_time_code) record.time_step_units_code = QWD_step_day;
    // The span is only a first test; the series itself decides whether the target has an index.
    held = record.time_step_index(target) != QWD_no_index;
  } else if (held) {
    // A single value needs exactly its own date-time, even if the span covers the whole day.
    // Vectors are not stored here but through set_vector.
    held = !record.is_data_vector() && QWD_compare_date_time(record.date_time, target) == 0;
  }
  if (!held) {
    status = QWD_set_status::no_time_step;
    return 0.0f;
  }
  // Kept because set_value may overwrite attribute, and the comparison afterwards tells a stored
  // value from a refused one.
  const uint8_t asked = attribute;
  const float result = record.set_value(converted, attribute, target, override_safety);
  // A refused value hands back the (worse) attribute held; a stored one leaves it as asked.
  status = attribute == asked ? QWD_set_status::stored : QWD_set_status::refused_quality;
  return result;
}

float QWD_database::set(float value, const QWD_time_query& query, uint32_t& units, uint8_t& attribute,
                        const QWD_data_record_creation_layout& creation_layout, bool& created,
                        bool override_safety, QWD_set_status* status)
{
  // Only the current data record is tried. If its code or variable differs from the layout's, the
  // outcome stays no_record, 0.0 is returned, and units and attribute are not touched.
  created = false;
  QWD_set_status outcome = QWD_set_status::no_record;
  float result = 0.0f;
  if (current_data_record_is_target(creation_layout.get_code(), creation_layout.variable_code))
    result = set_in_record(*current_data_rec, value, query.target_date_time, units, attribute,
                           override_safety, outcome);
  if (status) *status = outcome;
  return result;
}

bool QWD_database::convert_values(const WREN::Dynamic_float_array& from, uint32_t from_units, uint16_t count,
                                  uint32_t to_units, std::vector<float>& to) const
{
  // On false the output is only partly converted and must not be used; get_vector fills it anew in
  // that case.
  to.assign(count, 0.0f);
  for (uint16_t i = 0; i < count; ++i) {
    const float value = from.get_no_resize(i);
    // Source units 0 means unknown or already right, so the values are copied without conversion.
    if (from_units == to_units || from_units == 0) {
      to[i] = value;
    } else if (!units_convertor.convert(value, from_units, to[i], to_units)) {
      return false;
    }
  }
  return true;
}

bool QWD_database::set_vector(const WREN::Dynamic_float_array& values, const WREN::Date_time& date_time,
                              uint32_t& units, uint8_t& /*attribute*/,
                              const QWD_data_record_creation_layout& creation_layout, bool& created)
{
  created = false;
  // A record is made only when none is current. A current one of another kind, variable or time
  // stamp is not replaced; the call then returns false.
  if (!current_data_rec) {
    append_record(make_record(creation_layout, creation_date_time(creation_layout.get_code(), date_time)),
                  false);
    created = true;
  }
  // Read after the append, which is what sets the current record. The target check below also
  // rejects null before the time stamp is read.
  QWD_data_record* record = current_data_rec;
  if (!current_data_record_is_target(creation_layout.get_code(), creation_layout.variable_code) ||
      !same_time_stamp(*record, date_time))
    return false;
  std::vector<float> converted;
  // Every value is converted before the first is stored, so a failed conversion leaves the
  // record's values as they were.
  if (!convert_values(values, units, creation_layout.Unum_values, record->get_units_code(), converted))
    return false;
  auto* vector_record = record->is_data_vector() ? dynamic_cast<QWD_vector_data_record*>(record) : nullptr;
  for (uint16_t i = 0; i < converted.size(); ++i) {
    if (vector_record)
      vector_record->set(i, converted[i]);
    else
      record->data_values.set(i, converted[i]);
  }
  // Storing straight into data_values does not mark the record, so it is marked here for both ways
  // of storing.
  record->set_modified();
  return true;
}

uint16_t QWD_database::get_vector(WREN::Dynamic_float_array& values, uint16_t rec_code, uint32_t var_code,
                                  const QWD_time_query& query, uint32_t& units, uint8_t& attribute,
                                  bool& /*flag*/)
{
  QWD_data_record* record = current_data_rec;
  // The target check comes first because it rejects a null record, which the next tests would
  // dereference. On failure the caller's values are left as they were.
  if (!current_data_record_is_target(rec_code, var_code) ||
      !record_holds(*record, var_code, query.target_date_time) || !record->is_data_vector()) {
    attribute |= QWD_attribute_missing;
    return 0;
  }
  const uint16_t count = record->get_num_values();
  const uint32_t stored_units = record->get_units_code();
  std::vector<float> converted;
  if (units == 0 || !convert_values(record->data_values, stored_units, count, units, converted)) {
    // Starts again from the stored values, since a failed conversion may have filled part of the
    // array; units then tells the caller which units it received.
    converted.assign(count, 0.0f);
    for (uint16_t i = 0; i < count; ++i) converted[i] = record->data_values.get_no_resize(i);
    units = stored_units;
  }
  values.clear();
  for (uint16_t i = 0; i < count; ++i) values.set(i, converted[i]);
  return count;
}

// ---------------------------------------------------------------------------------------
// Definitions

const QWD_variable_format_0& QWD_database::get_variable_definition(uint32_t code) const
{
  const QWD_variable_format_0* found = variable_definitions.find(code);
  return found ? *found : undefined_variable_definition;
}

std::string QWD_database::get_variable_description(uint32_t code) const
{
  const QWD_variable_format_0* found = variable_definitions.find(code);
  if (found) return found->description;
  return "Undefined QWD variable, binary:" + binary_digits(code);
}

const QWD_units_definition& QWD_database::get_units_definition(uint32_t code)
{
  // Each definition is composed once and kept. The map holds it by pointer, so references handed
  // out stay good while more codes are added.
  auto it = composed_units.find(code);
  if (it != composed_units.end()) return *it->second;
  std::string description, abbreviation;
  if (!QWD_smart_units_code(code).compose_description(description, abbreviation))
    return QWD_undefined_units_definition;
  // The slot is made only after composing succeeds. Made earlier, a failed code would leave a null
  // entry that the next lookup would dereference.
  auto& slot = composed_units[code];
  slot = std::make_unique<QWD_units_definition>(code, description, abbreviation);
  return *slot;
}

std::string QWD_database::get_units_description(uint32_t code, bool abbreviated)
{
  const QWD_units_definition& definition = get_units_definition(code);
  // An unknown code is recognized by the address of the shared undefined definition, not by its
  // contents.
  if (&definition == &QWD_undefined_units_definition)
    return abbreviated ? std::string("?") : "Undefined QWD units, binary:" + binary_digits(code);
  if (abbreviated) return definition.abbreviation;
  std::string label;
  return definition.label(label);
}

bool QWD_database::include_var_code_def(const QWD_variable_format_0& definition)
{
  // The definitions in the file must be loaded before the duplicate test, or one already there
  // would be written again. A known code succeeds even if writing is not allowed.
  if (!initialized) initialize();
  if (variable_definitions.find(definition.code)) return true;
  if (!writes_allowed()) return false;
  auto* record = new QWD_variable_definition_format_0_record(definition);
  append_record(record, true);
  const WREN::Binary_record_index_node* node = get_index_node_for(record);
  // The definition enters the table only once its record has a position in the file; after a
  // failure the code stays unknown and a later call can try again.
  if (!node || !node->positioned) return false;
  auto copy = std::make_unique<QWD_variable_format_0>(definition);
  copy->preferred_units_code = definition.get_preferred_units_code();
  copy->preferred_units_def = nullptr;
  variable_definitions.add(copy->code, copy.get());
  owned_definitions.push_back(std::move(copy));
  return true;
}

bool QWD_database::include_units_code_def(const QWD_units_definition& definition)
{
  if (!initialized) initialize();
  // Units that can be composed from the code itself need no record in the file. Only for the
  // others are the codes loaded or written earlier consulted.
  if (&get_units_definition(definition.code) != &QWD_undefined_units_definition) return true;
  if (defined_units_codes.count(definition.code)) return true;
  if (!writes_allowed()) return false;
  auto* record = new QWD_units_definition_format_0_record(definition);
  append_record(record, true);
  const WREN::Binary_record_index_node* node = get_index_node_for(record);
  if (!node || !node->positioned) return false;
  defined_units_codes.insert(definition.code);
  return true;
}
