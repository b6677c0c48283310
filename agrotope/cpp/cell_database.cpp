/*
 * Builds the paths of the daily water databases and stores, reads and adds up their records. The
 * file name classes turn a cell number or a folder text into a path, which an enumerated_database
 * opens; initialize() then indexes the file and declares the metre and the water variables.
 * Interval data is looked up by variable code and by date at second 0, layered data by the code
 * plus the layer number. increment_from() joins two databases: it walks one and adds its scaled
 * water to the other. set_XX_in_intervals() initializes the database itself when needed; the
 * interval readers do not.
 */
#include "agrotope/cpp/cell_database.h"

#include <iostream>

#include "platform/os/c_numbers.h"

namespace {

// The parent "file" whose name without extension becomes the sub-folder: an extension is
// added so that a folder text with a "." of its own is kept whole.
WREN::File_name folder_as_parent(const std::string& folder)
{
  // Folder "-1" gives the parent "-1.qwd" and so the sub-folder "-1". Without the addition a
  // folder "plot.2" would lose its ".2" as if that were the extension.
  return WREN::File_name(folder + ".qwd");
}

WREN::File_name database_name(const char* name)
{
  return WREN::File_name(name, "qwd", "Agrotope output database", "*.qwd");
}

// Adds up in double, so that many small float depths do not lose digits against a large running
// sum. An empty array gives 0.
double sum_of(const WREN::Dynamic_float_array& values)
{
  double sum = 0;
  for (uint32_t i = 0; i < values.get_count(); ++i) sum += values.get_no_resize(i);
  return sum;
}

}  // namespace

watershed_cell_database_filename::watershed_cell_database_filename(int16_t cell_number, const char* name)
    : SIM_output_filename(folder_as_parent(std::to_string(cell_number)), database_name(name))
{
}

watershed_cell_database_filename::watershed_cell_database_filename(const std::string& folder,
                                                                   const char* name)
    : SIM_output_filename(folder_as_parent(folder), database_name(name))
{
}

// The closing 10000 of these definitions is the same bound as most_interval_depth_m, which
// get_checked_XX_in_intervals() tests against, so the two have to change together.
const QWD_variable_format_0 AG_VD_soil_surface_water_runon(AG_VC_soil_surface_water_runon, AG_UC_meter, 0,
                                                           1000, 0, 10000, "water runon");
const QWD_variable_format_0 AG_VD_soil_surface_water_runoff(AG_VC_soil_surface_water_runoff, AG_UC_meter, 0,
                                                            1000, 0, 10000, "water runoff");
// For the layered variables only the base code is defined; initialize() declares no definition for
// the single codes of base plus layer number.
const QWD_variable_format_0 AG_VD_soil_lateral_in_flow(AG_VC_soil_lateral_in_flow, AG_UC_meter, 0, 1000, 0,
                                                       10000, "lateral in flow");
const QWD_variable_format_0 AG_VD_soil_lateral_out_flow(AG_VC_soil_lateral_out_flow, AG_UC_meter, 0, 1000, 0,
                                                        10000, "lateral out flow");

enumerated_database::enumerated_database(const WREN::File_name& file_name, bool read_only)
    : QWD_indexed_database(file_name, read_only)
{
}

enumerated_database::~enumerated_database()
{
  // A destructor cannot report; owners that must know call finish_and_close() themselves first.
  (void)finish();
}

bool enumerated_database::initialize()
{
  // A repeated call runs the base step alone, so the definitions are not declared a second time.
  if (initialized) return QWD_indexed_database::initialize();
  // Kept rather than returned at once: the declarations below are still made after a failed base
  // step, and the result reports both. For a read-only database writes_allowed() is not asked, as
  // nothing is to be written there.
  const bool ok = QWD_indexed_database::initialize();
  include_units_code_def(QWD_units_definition(AG_UC_meter));
  for (const QWD_variable_format_0* definition :
       {&AG_VD_soil_surface_water_runon, &AG_VD_soil_surface_water_runoff, &AG_VD_soil_lateral_in_flow,
        &AG_VD_soil_lateral_out_flow})
    include_var_code_def(*definition);
  // A definition that a writable database did not take has ended its writes.
  return ok && (read_only || writes_allowed());
}

bool cell_outlet_database::initialize()
{
  // The base step goes first because it indexes the file that the definition belongs to. Outlet
  // water is stored under the run-on code, which is why that code is declared here.
  const bool ok = enumerated_database::initialize();
  include_var_code_def(AG_VD_soil_surface_water_runon);
  return ok;
}

bool channel_runin_database::initialize()
{
  const bool ok = enumerated_database::initialize();
  include_var_code_def(AG_VD_soil_surface_water_runon);
  return ok;
}

// The units code is ignored: the values come back as the record holds them, without conversion.
bool enumerated_database::get_XX_in_intervals(uint32_t variable_code, uint32_t /*units_code*/,
                                              const WREN::Date& date, WREN::Dynamic_float_array& intervals)
{
  // Second 0 is the time under which set_XX_in_intervals() files a day, so the two must stay
  // alike.
  const QWD_time_query query(QWD_date_time(date.date_num, 0));
  const QWD_data_record* record = locate_data_record(QWD_data_set_date_var_units, variable_code, query);
  if (!record) return false;
  const uint16_t count = record->get_num_values();
  // Cleared only once a record is found, so a miss leaves the caller's array alone. Without it an
  // array of 48 values filled from a record of 24 would keep 24 stale ones at its end.
  intervals.clear();
  for (uint16_t i = 0; i < count; ++i) intervals.set(i, record->data_values.get_no_resize(i));
  return true;
}

bool enumerated_database::get_checked_XX_in_intervals(uint32_t variable_code, const WREN::Date& date,
                                                      WREN::Dynamic_float_array& intervals,
                                                      std::string& problem)
{
  // Emptied first, so that a false result with no text means there is no record, and one with text
  // means a bad value.
  problem.clear();
  const QWD_time_query query(QWD_date_time(date.date_num, 0));
  const QWD_data_record* record = locate_data_record(QWD_data_set_date_var_units, variable_code, query);
  if (!record) return false;
  const uint16_t count = record->get_num_values();
  // Tests the whole record before the caller's array is touched; a bad last value must not leave
  // half a day copied.
  for (uint16_t i = 0; i < count; ++i) {
    const float value = record->data_values.get_no_resize(i);
    // Written as the condition for a good value, because a NaN fails both comparisons and so falls
    // through to the report.
    if (value >= 0.0f && value <= most_interval_depth_m) continue;
    const WREN::Binary_record_index_node* node = get_index_node_for(record);
    problem = "the record of " + std::to_string(date.date_num) +
              (node ? " at offset " + std::to_string(node->position) : std::string()) + " holds " +
              platform::format_c("%g", value) + " m in interval " + std::to_string(i + 1) + " of " +
              std::to_string(count) + ", which is no depth of water (0 to " +
              platform::format_c("%.0f", most_interval_depth_m) + " m)";
    return false;
  }
  intervals.clear();
  for (uint16_t i = 0; i < count; ++i) intervals.set(i, record->data_values.get_no_resize(i));
  return true;
}

bool enumerated_database::set_XX_in_intervals(uint32_t variable_code, uint32_t units_code,
                                              const WREN::Date& date,
                                              const WREN::Dynamic_float_array& intervals)
{
  const uint32_t count = intervals.get_count();
  if (count == 0) return false;
  // A virtual call, so a derived database makes its own declarations here too.
  if (!initialized) initialize();
  const QWD_data_record_creation_layout layout(QWD_data_set_date_var_units, variable_code, units_code,
                                               AG_interval_time_step, 2, static_cast<uint16_t>(count));
  QWD_data_record* record = make_record(layout, QWD_date_time(date.date_num, 0));
  for (uint32_t i = 0; i < count; ++i) record->data_values.set(i, intervals.get_no_resize(i));
  record->set_modified();
  // The values have to be in place by now, since appending with true writes the record at once.
  append_record(record, true);
  // Success is read from the index: only a record that has a node with a position in the file
  // counts as stored.
  const WREN::Binary_record_index_node* node = get_index_node_for(record);
  return node && node->positioned;
}

bool enumerated_database::set_by_layer(uint32_t variable_code, uint32_t units_code, const WREN::Date& date,
                                       uint8_t layer_count, const double values[])
{
  bool all_stored = true;
  const QWD_time_query query(QWD_date_time(date.date_num, 0));
  for (uint8_t layer = 1; layer <= layer_count; ++layer) {
    // One record for each layer, with room for the 366 days of a leap year. Layer 3 of code
    // 0xC5111500 goes under 0xC5111503.
    const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, variable_code + layer,
                                                 units_code, QWD_step_day, 2, 366);
    uint32_t units = units_code;
    uint8_t attribute = 2;
    bool created = false;
    // Starts as a failure, so only a call that reports "stored" counts as success. A failed layer
    // does not stop the layers after it.
    QWD_set_status status = QWD_set_status::no_record;
    set(static_cast<float>(values[layer]), query, units, attribute, layout, created, false, &status);
    if (status != QWD_set_status::stored) all_stored = false;
  }
  return all_stored;
}

bool enumerated_database::get_by_layer(uint32_t variable_code, uint32_t units_code, const WREN::Date& date,
                                       uint8_t layer_count, double values[])
{
  const QWD_time_query query(QWD_date_time(date.date_num, 0));
  for (uint8_t layer = 1; layer <= layer_count; ++layer) {
    uint32_t units = units_code;
    uint8_t attribute = 0;
    values[layer] = get_no_create(variable_code + layer, query, units, attribute);
  }
  return true;
}

bool enumerated_database::increment_from(QWD_indexed_database& source, uint32_t from_code, uint32_t to_code,
                                         uint32_t units_code, float fraction, double& total_received)
{
  std::cout << '\n';
  if (fraction > 1.0f) std::cerr << "fract too big! " << fraction << '\n';
  total_received = 0;
  double source_total = 0;
  double target_total = 0;
  // Bit 0x40000000 marks a layered code: 0xC5111500 has it and gets 32 passes, 0x85160002 lacks it
  // and gets one.
  const uint32_t last_layer = (from_code & 0x40000000u) ? 31 : 0;
  for (uint32_t layer = 0; layer <= last_layer; ++layer) {
    const uint32_t from_variable = from_code + layer;
    const uint32_t to_variable = to_code + layer;
    WREN::Date last_date;  // today, until a record is taken
    // Guards against the walk handing over the same record twice running, which would add its
    // water twice.
    const QWD_data_record* taken_before = nullptr;
    for (QWD_record_base* base = source.goto_BOF(); base; base = source.goto_next()) {
      auto* record = dynamic_cast<QWD_data_record*>(base);
      if (!record || !record->has_data() || record == taken_before) continue;
      if (record->get_variable_code() != from_variable || record->get_num_values() == 0) continue;
      // A day stored twice (a model run repeated) counts once: the record the index finds.
      const QWD_time_query own_time(QWD_date_time(record->date_time.date_num, record->date_time.seconds));
      if (source.locate_data_record(record->rec_code, from_variable, own_time) != record) continue;
      taken_before = record;

      // Scaling works on a copy, so the source record keeps its values. With a fraction of 0.25,
      // intervals of 0.002 and 0.006 m add 0.008 to the source total and 0.002 to total_received.
      WREN::Dynamic_float_array working;
      for (uint16_t i = 0; i < record->get_num_values(); ++i)
        working.set(i, record->data_values.get_no_resize(i));
      last_date.date_num = record->date_time.date_num;
      const double source_sum = sum_of(working);
      source_total += source_sum;
      working.multiply_by(fraction);
      const double scaled_sum = sum_of(working);
      total_received += scaled_sum;

      const run_XX_event_search search(QWD_date_time(record->date_time.date_num, record->date_time.seconds),
                                       QWD_time_query::at, QWD_time_search::earliest,
                                       QWD_date_time(record->date_time.date_num, 0),
                                       QWD_date_time(record->date_time.date_num, record->date_time.seconds));
      const QWD_data_record_creation_layout layout(QWD_data_set_date_var_units, to_variable, units_code,
                                                   AG_interval_time_step, 2, record->get_num_values());
      bool created = false;
      QWD_data_record* target = locate_or_create_data_record(search, layout, created);
      if (!target) continue;
      const double target_before = sum_of(target->data_values);
      target->data_values.increment_by(working);
      // Marks the record as changed, so that the new values are written to the file later.
      target->set_modified();
      const double target_sum = sum_of(target->data_values);
      // Takes in what the target held before: 0.010 m plus 0.004 m received counts as 0.014, so
      // this total can exceed the water received.
      target_total += target_sum;
      // This only prints the large sum; the record keeps it all the same.
      if (target_sum > 1000000.0)
        std::cout << "from before:" << source_sum << " * " << fraction << " = " << scaled_sum
                  << "to before:" << target_before << " + " << scaled_sum << " = " << target_sum << '\n';
    }
    std::cout << "total from:" << source_total << '\n'
              << "from:" << total_received << '\n'
              << "to  :" << target_total << '\n'
              << last_date.date_num << '\n';
  }
  return true;
}
