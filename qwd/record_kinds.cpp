/*
 * Turns database records into their stored bodies and back, and keeps a searchable list of
 * variable definitions. A record kind pairs a write and a read method that visit the same fields
 * in the same order, and its size method must count exactly the bytes the writer emits, so a field
 * added to one has to be added to all three. Definition records combine this with a units or
 * variable description, which also supplies their label and sort order. Variable definitions reach
 * their units through a code or a pointer to a units definition, and the list maps variable codes
 * to definitions held elsewhere.
 */
#include "qwd/record_kinds.h"

#include "platform/os/c_numbers.h"

// ---------------------------------------------------------------------------------------
// Base record

QWD_record_base::QWD_record_base(uint16_t code) : WREN::Binary_record(code, 0)
{
  modified = true;
}

void QWD_record_base::write_body(WREN::Binary_fstream& stream)
{
  // An empty body writes nothing, matching the computed size of 0.
  if (!unknown_data.empty()) stream.write_bytes(unknown_data.data(), unknown_data.size());
}

void QWD_record_base::read_body(WREN::Binary_record_body_reader& body)
{
  // Takes whatever is left of the body, so a kind that overrides this method must read its own
  // fields itself.
  body.read_rest(unknown_data);
}

void QWD_marker_BOF_record::write_body(WREN::Binary_fstream& stream)
{
  stream.write_uint16(database_version);
}

void QWD_marker_BOF_record::read_body(WREN::Binary_record_body_reader& body)
{
  database_version = body.read_uint16();
}

// ---------------------------------------------------------------------------------------
// Texts

void QWD_text_record::write_body(WREN::Binary_fstream& stream)
{
  // The size method counts text.size() + 1, so the string has to occupy one byte more than its
  // characters.
  stream.write_string(text, true);
}

void QWD_text_record::read_body(WREN::Binary_record_body_reader& body)
{
  body.read_string(text);
}

void QWD_generating_application_record::write_body(WREN::Binary_fstream& stream)
{
  // The two version bytes come before the text; with the text's extra byte they make up the + 3 in
  // the size method.
  stream.write_uint16(version);
  stream.write_string(text, true);
}

void QWD_generating_application_record::read_body(WREN::Binary_record_body_reader& body)
{
  version = body.read_uint16();
  body.read_string(text);
}

// ---------------------------------------------------------------------------------------
// Location

uint32_t QWD_location_record::compute_record_body_size() const
{
  // Starts with the four bytes of the flags, which are stored even when no group is. For example,
  // flags 0x09 (coordinates and station) give 4 + 12 + 4 = 20 bytes. The names group adds one
  // extra byte for each of its three strings, so names of 2, 2 and 4 characters add 11.
  uint32_t size = 4;
  if (available_data & QWD_location_coordinates) size += 12;
  if (available_data & QWD_location_codes) size += 6;
  if (available_data & QWD_location_names)
    size += static_cast<uint32_t>(country_name.size() + state_name.size() + county_name.size() + 3);
  if (available_data & QWD_location_station) size += 4;
  if (available_data & QWD_location_description) size += static_cast<uint32_t>(description.size() + 1);
  return size;
}

void QWD_location_record::write_body(WREN::Binary_fstream& stream)
{
  // The flags go first because the reader needs them to know which groups follow. Setting a field
  // without its group's flag leaves the value out of the file.
  stream.write_uint32(available_data);
  if (available_data & QWD_location_coordinates) {
    stream.write_float_32(latitude);
    stream.write_float_32(longitude);
    stream.write_float_32(elevation);
  }
  if (available_data & QWD_location_codes) {
    stream.write_uint16(country_code);
    stream.write_uint16(state_code);
    stream.write_uint16(county_code);
  }
  if (available_data & QWD_location_names) {
    stream.write_string(country_name, true);
    stream.write_string(state_name, true);
    stream.write_string(county_name, true);
  }
  if (available_data & QWD_location_station) stream.write_uint32(station);
  if (available_data & QWD_location_description) stream.write_string(description, true);
}

void QWD_location_record::read_body(WREN::Binary_record_body_reader& body)
{
  // Groups whose flag is clear leave their members as they were, so consult available_data before
  // using a field.
  available_data = body.read_uint32();
  if (available_data & QWD_location_coordinates) {
    latitude = body.read_float_32();
    longitude = body.read_float_32();
    elevation = body.read_float_32();
  }
  if (available_data & QWD_location_codes) {
    country_code = body.read_uint16();
    state_code = body.read_uint16();
    county_code = body.read_uint16();
  }
  if (available_data & QWD_location_names) {
    body.read_string(country_name);
    body.read_string(state_name);
    body.read_string(county_name);
  }
  if (available_data & QWD_location_station) station = body.read_uint32();
  if (available_data & QWD_location_description) body.read_string(description);
}

// ---------------------------------------------------------------------------------------
// Units definitions

const QWD_units_definition QWD_undefined_units_definition(0, "undefined units", "?");

QWD_units_definition::QWD_units_definition(uint32_t i_code) : code(i_code)
{
  code.compose_description(description, abbreviation);
}

int QWD_units_definition::compare(const WREN::Container_item& other) const
{
  // An item of another type compares as 0, the same result as equal descriptions, so 0 does not
  // prove that two items are the same.
  const auto* o = dynamic_cast<const QWD_units_definition*>(&other);
  return o ? description.compare(o->description) : 0;
}

std::string& QWD_units_definition::label(std::string& buffer) const
{
  if (description.empty()) return code.label(buffer);
  buffer = description;
  return buffer;
}

QWD_units_definition_format_0_record::QWD_units_definition_format_0_record(uint32_t i_code,
                                                                           const std::string& i_description,
                                                                           const std::string& i_abbreviation)
    : QWD_record_base(QWD_units_definition_format_0_code),
      QWD_units_definition(i_code, i_description, i_abbreviation)
{
}

QWD_units_definition_format_0_record::QWD_units_definition_format_0_record(
    const QWD_units_definition& definition)
    : QWD_record_base(QWD_units_definition_format_0_code), QWD_units_definition(definition)
{
}

void QWD_units_definition_format_0_record::write_body(WREN::Binary_fstream& stream)
{
  // The code's 4 bytes and one extra byte per string make up the + 6 of compute_units_format_size.
  stream.write_uint32(code);
  stream.write_string(description, true);
  stream.write_string(abbreviation, true);
}

void QWD_units_definition_format_0_record::read_body(WREN::Binary_record_body_reader& body)
{
  code = body.read_uint32();
  body.read_string(description);
  body.read_string(abbreviation);
}

// ---------------------------------------------------------------------------------------
// Variable definitions

QWD_variable_format_0::QWD_variable_format_0(uint32_t i_code, uint32_t i_preferred_units_code,
                                             float i_min_warning, float i_max_warning, float i_min_error,
                                             float i_max_error, const std::string& i_description)
    : preferred_units_code(i_preferred_units_code),
      code(i_code),
      min_warning(i_min_warning),
      max_warning(i_max_warning),
      min_error(i_min_error),
      max_error(i_max_error),
      description(i_description)
{
}

QWD_variable_format_0::QWD_variable_format_0(uint32_t i_code,
                                             const QWD_units_definition* i_preferred_units_def,
                                             float i_min_warning, float i_max_warning, float i_min_error,
                                             float i_max_error, const std::string& i_description)
    : QWD_variable_format_0(i_code, no_units_code, i_min_warning, i_max_warning, i_min_error, i_max_error,
                            i_description)
{
  // The delegated constructor stored no_units_code, which lets get_preferred_units_code fall
  // through to this definition. The pointer is not owned, so the definition must outlive this
  // object.
  preferred_units_def = i_preferred_units_def;
}

int QWD_variable_format_0::compare(const WREN::Container_item& other) const
{
  const auto* o = dynamic_cast<const QWD_variable_format_0*>(&other);
  return o ? description.compare(o->description) : 0;
}

uint32_t QWD_variable_format_0::get_preferred_units_code() const
{
  // An explicit code wins over the definition. With no_units_code and a definition of code 0x2543
  // the result is 0x2543; with neither, no_units_code itself is returned.
  if (preferred_units_code != no_units_code || !preferred_units_def) return preferred_units_code;
  return preferred_units_def->code;
}

std::string& QWD_variable_format_0::label(std::string& buffer) const
{
  if (description.empty())
    code.label(buffer);
  else
    buffer = description;
  buffer += " [";
  buffer += QWD_qualifier_name(code.get_qualifier());
  buffer += "] (";
  buffer += platform::format_c("%.2f", static_cast<double>(min_warning));
  buffer += "-";
  buffer += platform::format_c("%.2f", static_cast<double>(max_warning));
  buffer += " ";
  std::string units;
  // Here the definition wins over the code, the reverse of get_preferred_units_code, because it
  // may carry its own description.
  if (preferred_units_def) {
    preferred_units_def->label(units);
  } else {
    // Needed for the call, but the label shows just the units description.
    std::string abbreviation;
    preferred_units_code.compose_description(units, abbreviation);
  }
  buffer += units;
  buffer += ")";
  return buffer;
}

QWD_variable_definition_format_0_record::QWD_variable_definition_format_0_record(
    uint32_t i_code, const QWD_units_definition* i_preferred_units_def, float i_min_warning,
    float i_max_warning, float i_min_error, float i_max_error, const std::string& i_description)
    : QWD_record_base(QWD_variable_definition_format_0_code),
      QWD_variable_format_0(i_code, i_preferred_units_def, i_min_warning, i_max_warning, i_min_error,
                            i_max_error, i_description)
{
}

// Copies the units pointer as it is and leaves composed_units empty, so the source's units
// definition must outlive this record or its next read_body.
QWD_variable_definition_format_0_record::QWD_variable_definition_format_0_record(
    const QWD_variable_format_0& definition)
    : QWD_record_base(QWD_variable_definition_format_0_code), QWD_variable_format_0(definition)
{
}

void QWD_variable_definition_format_0_record::write_body(WREN::Binary_fstream& stream)
{
  // Two codes of 4 bytes, four floats of 4 and the string's extra byte give the 25 that
  // compute_variable_format_size adds to the description.
  stream.write_uint32(code);
  stream.write_uint32(get_preferred_units_code());
  stream.write_float_32(min_warning);
  stream.write_float_32(max_warning);
  stream.write_float_32(min_error);
  stream.write_float_32(max_error);
  stream.write_string(description, true);
}

void QWD_variable_definition_format_0_record::read_body(WREN::Binary_record_body_reader& body)
{
  code = body.read_uint32();
  const uint32_t units = body.read_uint32();
  min_warning = body.read_float_32();
  max_warning = body.read_float_32();
  min_error = body.read_float_32();
  max_error = body.read_float_32();
  body.read_string(description);
  // Reading again destroys the units definition composed before, so pointers to it taken elsewhere
  // become invalid.
  composed_units = std::make_unique<QWD_units_definition>(units);
  // Clearing the code makes get_preferred_units_code answer from the composed definition, so
  // writing the record stores the units code that was read.
  preferred_units_code = no_units_code;
  preferred_units_def = composed_units.get();
}

// ---------------------------------------------------------------------------------------
// Definition list

bool QWD_variable_definition_list::add(uint32_t code, const QWD_variable_format_0* definition)
{
  // A linear search keeps codes unique. A replaced definition stays at its item's position, which
  // matters because find prefers later items. The casts here and in find rely on the list holding
  // index items and nothing else.
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    auto* item = static_cast<QWD_variable_definition_index_item*>(n->get());
    if (item->code == code) {
      item->definition = definition;
      return false;
    }
  }
  append(new QWD_variable_definition_index_item(code, definition));
  return true;
}

const QWD_variable_format_0* QWD_variable_definition_list::find(uint32_t code) const
{
  const QWD_variable_format_0* found = nullptr;
  for (WREN::Unidirectional_list_node* n = get_head(); n; n = n->next) {
    const auto* item = static_cast<const QWD_variable_definition_index_item*>(n->get());
    // The layer bit is tested on the stored code. An item 0xC0111600 answers a request for
    // 0xC0111603, since clearing the low byte gives 0xC0111600; an item without bit 30 needs an
    // exact match.
    const bool layered = (item->code & 0x40000000u) != 0;
    // The loop runs on after a match, so order decides: a definition for one specific layer
    // prevails over the layer 0 item only if it was added after it.
    if (item->code == code || (layered && item->code == (code & 0xFFFFFF00u))) found = item->definition;
  }
  return found;
}
