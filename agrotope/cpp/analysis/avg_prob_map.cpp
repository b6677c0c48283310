/*
 * Reads the attribute table of a coverage and writes a map table with a record of statistics for
 * each polygon tallied. polygon_attribute_table interprets the current record and totals the
 * areas. A tally_variable holds one column of a result spreadsheet and turns it into the
 * statistics chosen by its option bits; avg_prob_map_tallier owns the variables and the map. The
 * calls have an order: add_variable_option_set first, since the fields are fixed by the first
 * spreadsheet read, then tally_spreadsheet_file for a polygon before duplicate_polygon_record
 * copies it, and close last, which the destructor does if the caller has not.
 */
#include "agrotope/cpp/analysis/avg_prob_map.h"

#include <cmath>

#include "platform/os/c_numbers.h"
#include "wren/format/spreadsheet.h"

bool Polygon_equivalences::set(std::int32_t record, std::int32_t value)
{
  if (record < 1) return false;
  // Entries are indexed by record number, with slot 0 unused. Setting record 5 first makes six
  // entries, and records 1 to 4 stay not_simulated until they are set.
  if (static_cast<std::size_t>(record) >= entries.size())
    entries.resize(static_cast<std::size_t>(record) + 1, not_simulated);
  entries[record] = value;
  return true;
}

// ---- polygon_attribute_table ----------------------------------------------------------

polygon_attribute_table::polygon_attribute_table(
    const WREN::File_name& coverage, const std::string& i_polygon_ID_field, const std::string& i_soil_field,
    const std::string& i_steepness_field, const std::string& i_init_PAW_field,
    const std::string& i_init_NO3_field, const std::string& i_weather_field,
    const std::string& i_rotation_field, const Polygon_equivalences* equivalences)
    : WREN::dBase_file(coverage, false),
      polygon_ID_field(i_polygon_ID_field),
      soil_field(i_soil_field),
      steepness_field(i_steepness_field),
      init_PAW_field(i_init_PAW_field),
      init_NO3_field(i_init_NO3_field),
      weather_field(i_weather_field),
      rotation_field(i_rotation_field),
      polygon_equivalences(equivalences)
{
}

std::int32_t polygon_attribute_table::record_count()
{
  if (!initialized) initialize();
  // The cap keeps a larger unsigned count from turning negative in the cast.
  return static_cast<std::int32_t>(std::min<std::uint32_t>(get_record_count(), 0x7FFFFFFF));
}

std::string polygon_attribute_table::trimmed(const std::string& text)
{
  const auto first = text.find_first_not_of(' ');
  // Text of blanks alone has to return here: substr from npos would throw.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool polygon_attribute_table::get_record_polygon_ID(std::int32_t& ID, std::string& problem) const
{
  // A coverage whose polygons carry grid co-ordinates names them X x 100 + Y.
  const WREN::dBase_field_item* x_field = lookup_field("X");
  const WREN::dBase_field_item* y_field = lookup_field("Y");
  if (x_field && y_field) {
    const std::uint16_t x = get_uint16("X");
    const std::uint16_t y = get_uint16("Y");
    if (x != 0 && y != 0) {
      // X 12 and Y 7 give 1207. Numbers stay distinct while Y is below 100. With a 0 in either
      // co-ordinate the ID field is used instead.
      const std::int64_t combined = static_cast<std::int64_t>(x) * 100 + y;
      if (combined > highest_polygon_ID) {
        problem = "polygon ID X " + std::to_string(x) + " x 100 + Y " + std::to_string(y) + " is above " +
                  std::to_string(highest_polygon_ID);
        return false;
      }
      ID = static_cast<std::int32_t>(combined);
      return true;
    }
  }
  const WREN::dBase_field_item* field = lookup_field(polygon_ID_field);
  if (!field) {
    problem = "the table has no polygon ID field \"" + polygon_ID_field + "\"";
    return false;
  }
  std::string text;
  if (WREN::dBase_field::is_text_type(field->get_type())) {
    text = trimmed(field->text());
  } else {
    // A binary field holds the number itself.
    text = std::to_string(get_int16(polygon_ID_field));
  }
  double number = 0;
  // Compared as a double, so 12.0 passes and 12.5 does not. The range test also stops infinity and
  // has to come before the cast below, which is undefined for a number that does not fit.
  if (text.empty() || !platform::parse_double(text, number) || number != std::floor(number) || number < 0 ||
      number > highest_polygon_ID) {
    problem =
        "polygon ID \"" + text + "\" is not a whole number from 0 to " + std::to_string(highest_polygon_ID);
    return false;
  }
  ID = static_cast<std::int32_t>(number);
  return true;
}

WREN::File_name polygon_attribute_table::get_record_soil_filename(
    const WREN::File_name& template_soil_file_name) const
{
  WREN::File_name name(template_soil_file_name);
  name.set_file(get_record_soil_code().c_str());
  return name;
}

// Walks the records from the first and leaves the table on the last one it reached, so a caller
// has to use goto_record again afterwards. The sums start from 0, so a repeated call does not
// count polygons twice.
void polygon_attribute_table::tally()
{
  total_polygon_area = 0;
  total_polygon_run_count = 0;
  const std::int32_t count = record_count();
  for (std::int32_t record = 1; record <= count; ++record) {
    if (!goto_record(record)) break;
    if (record_deleted()) continue;
    if (polygon_equivalences && polygon_equivalences->get(record) < Polygon_equivalences::simulated) continue;
    const float area = get_record_area();
    if (area > 0) {
      total_polygon_area += area;
      ++total_polygon_run_count;
    }
  }
  tallied = true;
}

float polygon_attribute_table::get_total_polygon_area()
{
  // The first call moves the current record, as tally() does; later calls return the stored total,
  // even if the table has changed since.
  if (!tallied) tally();
  return total_polygon_area;
}

std::int32_t polygon_attribute_table::get_total_polygon_run_count()
{
  if (!tallied) tally();
  return total_polygon_run_count;
}

// ---- tally_variable ---------------------------------------------------------------------

const char* const tally_statistic_prefix[tally_statistic_count] = {"AV", "CV", "10", "20", "30", "40", "50",
                                                                   "60", "70", "80", "90", "95", "SM"};

tally_variable::tally_variable(const std::string& i_short_name, std::int16_t column, std::uint16_t options)
    : tally_options(options), spreadsheet_column(column), short_name(i_short_name)
{
  data.set_resize_overage(30);
  for (int bit = 0; bit < tally_statistic_count; ++bit)
    if (present(bit)) field_name[bit] = std::string(tally_statistic_prefix[bit]) + short_name;
}

void tally_variable::clear()
{
  data.clear();
  for (double& v : value) v = 0;
}

void tally_variable::do_statistics()
{
  // In the order of option bits 2 to 11: p = 4 is 50 and fills value[6], whose prefix is "50".
  static const float probabilities[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 95};
  // coefficient_of_variation is read as a plain member below, so it is right only after a
  // recompute of the data as they stand now.
  if (data.get_changed()) data.recompute();
  if (present(0)) value[0] = data.get_mean();
  if (present(1)) {
    if (data.get_changed()) data.recompute();
    value[1] = data.coefficient_of_variation;
  }
  if (present(12)) {
    double sum = 0;
    const std::uint32_t n = data.get_count();
    for (std::uint32_t k = 0; k < n; ++k) sum += data.get_no_resize(k);
    value[12] = sum;
  }
  // The probability values sort the data, so they come last.
  for (int p = 0; p < 10; ++p)
    if (present(2 + p)) value[2 + p] = data.get_probability_value(probabilities[p]);
}

namespace {

// Why the table failed: its own error, which names its file, or `otherwise` after the name.
std::string table_problem(const WREN::dBase_file& table, const std::string& name, const char* otherwise)
{
  return table.get_error().empty() ? name + ": " + otherwise : table.get_error();
}

}  // namespace

// ---- avg_prob_map_tallier ----------------------------------------------------------------

avg_prob_map_tallier::avg_prob_map_tallier(const WREN::File_name& dbf_filename,
                                           const std::string& polygon_ID_field_name,
                                           std::int16_t i_record_skip)
    : filename(dbf_filename),
      table(std::make_unique<WREN::dBase_file>(dbf_filename, true)),
      polygon_ID_field(polygon_ID_field_name),
      record_skip(i_record_skip < 0 ? 0 : i_record_skip),
      record_polygon(1, 0)
{
  // A map is the run's own output: a link at its name is replaced, never written through.
  table->replace_link_at_name();
  table->expect_field(new WREN::dBase_number(polygon_ID_field.c_str(), ID_field_width, 0));
  // The name is kept in the form dBase_field gives it, the form in which unique_field_name
  // compares, so a statistic does not take the name of the ID field.
  used_names.push_back(WREN::dBase_field(polygon_ID_field.c_str(), 'N', 1, 0).get_name());
}

avg_prob_map_tallier::~avg_prob_map_tallier()
{
  (void)close();
}

// Cuts a name to 10 characters and, when it is taken, gives up its end for a number: AVYIELDWHEAT
// becomes AVYIELDWHE, then AVYIELDWH1, and with two digits AVYIELDW10. An empty name goes straight
// to the numbers.
std::string avg_prob_map_tallier::unique_field_name(const std::string& wanted)
{
  auto taken = [this](const std::string& name) {
    const std::string upper = WREN::dBase_field(name.c_str(), 'N', 1, 0).get_name();
    for (const std::string& used : used_names)
      if (used == upper) return true;
    return false;
  };
  std::string name = wanted.substr(0, 10);
  if (!name.empty() && !taken(name)) return name;
  for (int digit = 1; digit <= 99; ++digit) {
    const std::string suffix = std::to_string(digit);
    const std::string candidate = name.substr(0, 10 - suffix.size()) + suffix;
    if (!taken(candidate)) return candidate;
  }
  return name;
}

void avg_prob_map_tallier::add_variable_option_set(const std::string& short_name, std::int16_t column,
                                                   std::uint16_t tally_options)
{
  // 0x1FFF covers the 13 statistics; higher bits select nothing. A set without statistics is
  // dropped, and so is one that comes after the first spreadsheet, when the fields can no longer
  // change.
  if ((tally_options & 0x1FFF) == 0 || fields_defined) return;
  auto variable = std::make_unique<tally_variable>(short_name, column, tally_options);
  for (int bit = 0; bit < tally_statistic_count; ++bit) {
    if (!variable->present(bit)) continue;
    std::string name = unique_field_name(variable->field_name[bit]);
    variable->field_name[bit] = name;
    used_names.push_back(WREN::dBase_field(name.c_str(), 'N', 1, 0).get_name());
    table->expect_field(new WREN::dBase_number(name.c_str(), field_width, field_decimals));
  }
  tally_variables.push_back(std::move(variable));
}

bool avg_prob_map_tallier::set_number(const std::string& field, double value, std::int32_t polygon_ID)
{
  WREN::dBase_field_item* item = table->lookup_field(field);
  if (!item) return false;
  if (item->set_decimal_text(value, item->get_decimals())) return true;
  // Counts the values that did not fit and keeps the details of the first for first_overflow; a
  // missing field returned above and is not counted.
  if (overflows++ == 0) first_overflow_record = {item->get_name(), polygon_ID, value};
  return false;
}

std::string avg_prob_map_tallier::first_overflow(const char* record_kind) const
{
  if (overflows == 0) return std::string();
  const Overflow& first = first_overflow_record;
  return filename + ": " + first.field + " of " + record_kind + " " + std::to_string(first.polygon_ID) +
         " (" +
         (std::isfinite(first.value) ? platform::format_c("%.2f", first.value)
                                     : std::string("not a number")) +
         ") does not fit its field and is written as asterisks";
}

bool avg_prob_map_tallier::tally_spreadsheet_file(const std::string& spreadsheet, std::int32_t polygon_ID,
                                                  std::string* problem)
{
  WREN::Biff_file sheet(spreadsheet.c_str());
  // Problems alone do not reject a sheet, only problems with no record to read. The trial read
  // moves the position, so reset() has to follow before the cells are read.
  if (!sheet.get_problems().empty() && sheet.read_next(WREN::Common_spreadsheet_file::any_record) ==
                                           WREN::Common_spreadsheet_file::EOF_record) {
    if (problem) *problem = sheet.get_problems().front();
    return false;
  }
  sheet.reset();
  fields_defined = true;
  for (auto& variable : tally_variables) variable->clear();
  const int first_data_row = 11 + record_skip;
  while (sheet.read_next(WREN::Common_spreadsheet_file::data_cell_record) ==
         WREN::Common_spreadsheet_file::data_cell_record) {
    double value = 0;
    if (sheet.get_data_type() == WREN::type_integer)
      value = sheet.get_int_value();
    else if (sheet.get_data_type() == WREN::type_float)
      value = sheet.get_float_value();
    else
      continue;
    if (sheet.get_row() < first_data_row) continue;
    // Rows before the first data row are gone by now, or the cast would wrap to a huge index. With
    // record_skip 2, row 13 is index 0.
    const std::uint32_t index = static_cast<std::uint32_t>(sheet.get_row() - first_data_row);
    // spreadsheet_column counts from 1 and get_col from 0, so column 3 takes the cells of get_col
    // 2. The loop goes on after a match, as variables may share a column.
    for (auto& variable : tally_variables)
      if (variable->spreadsheet_column == sheet.get_col() + 1)
        variable->data.set(index, static_cast<float>(value));
  }
  if (!table->new_record(1)) {
    if (problem) *problem = table_problem(*table, filename, "cannot add a record");
    return false;
  }
  // A new record starts as a copy of the one before: every field is set again.
  set_number(polygon_ID_field, polygon_ID, polygon_ID);
  for (auto& variable : tally_variables) {
    variable->do_statistics();
    for (int bit = 0; bit < tally_statistic_count; ++bit)
      if (variable->present(bit)) set_number(variable->field_name[bit], variable->value[bit], polygon_ID);
  }
  record_count = table->get_record_number();
  if (static_cast<std::size_t>(record_count) >= record_polygon.size())
    record_polygon.resize(static_cast<std::size_t>(record_count) + 1, 0);
  record_polygon[record_count] = polygon_ID;
  return true;
}

void avg_prob_map_tallier::duplicate_polygon_record(std::int32_t polygon_to_duplicate,
                                                    std::int32_t as_polygon)
{
  // The end is fixed first, since copies are added to the table: with as_polygon equal to
  // polygon_to_duplicate the loop would otherwise keep finding its own copies.
  const std::int32_t last = record_count;
  for (std::int32_t record = 1; record <= last; ++record) {
    if (record_polygon[record] != polygon_to_duplicate) continue;
    if (!table->duplicate_record(record)) continue;
    // duplicate_record leaves the copy current, so this changes the copy; its statistics stay
    // those of the source.
    set_number(polygon_ID_field, as_polygon, as_polygon);
    const std::int32_t copy = table->get_record_number();
    if (static_cast<std::size_t>(copy) >= record_polygon.size())
      record_polygon.resize(static_cast<std::size_t>(copy) + 1, 0);
    record_polygon[copy] = as_polygon;
    record_count = copy;
  }
}

bool avg_prob_map_tallier::close(std::string* problem, std::string* notice)
{
  // A second call does nothing and reports success, so the destructor may follow an explicit
  // close. A failure of the first call is not repeated.
  if (!table) return true;
  // A map without records still gets its fields written.
  if (record_count == 0) table->goto_BOF();
  const bool ok = table->close();
  // Both texts come from the table, so they are taken before reset() destroys it.
  if (!ok && problem) *problem = table_problem(*table, filename, "cannot be written");
  if (notice) *notice = table->notice();
  table.reset();
  return ok;
}
