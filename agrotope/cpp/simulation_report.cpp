#include "agrotope/cpp/simulation_report.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "agrotope/cpp/location_report.h"
#include "agrotope/cpp/management_report.h"
#include "agrotope/cpp/soil_report.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "wren/format/html/html.h"
#include "wren/format/vv_file.h"
#include "wren/validate/parameter_file_validation.h"

namespace {

constexpr int max_layer = 12;


// The report of a referenced file: its name with the extension "htm"; none for a file that
// is not selected.
WREN::File_name report_name(const WREN::File_name& resolved)
{
  if (!is_selected_filename(resolved)) return WREN::File_name(std::string());
  return WREN::File_name(resolved, "htm");
}

// What the simulation report says of a referenced file that the run cannot use.
void note(std::ostream& report, const char* kind, const std::string& name, const char* state)
{
  report << "<P>" << kind << ": ";
  if (!name.empty()) report << HTML::escaped(name) << ": ";
  report << state << "\r\n";
}

// A required file that is not there, or not selected at all.
void note_required(std::ostream& report, const char* kind, const WREN::File_name& name)
{
  if (is_selected_filename(name))
    note(report, kind, name, "Missing");
  else
    note(report, kind, std::string(), "not selected");
}

// Reads a referenced file into its validating record; false when it cannot be read.
bool read_into(WREN::Data_record& record, const WREN::File_name& file)
{
  return WREN::VV_file(file.get()).get(record);
}

}  // namespace

Valid_simulation_parameters::Valid_simulation_parameters()
{
  std::fill(std::begin(layer_status), std::end(layer_status), unavailable_status);
  set_report_names();
}

Valid_simulation_parameters::~Valid_simulation_parameters() = default;

void Valid_simulation_parameters::get_end()
{
  Simulation_parameters::get_end();
  set_report_names();
}

void Valid_simulation_parameters::set_simulation_filename(const SIM_filename& sim_filename)
{
  WREN::File_name absolute(sim_filename);
  absolute.qualify();
  simulation_folder = absolute.get_path(true);
  set_report_names();
}

WREN::File_name Valid_simulation_parameters::referenced_file(const WREN::File_name& name) const
{
  WREN::File_name resolved(name);
  qualify_selected_filename(resolved, simulation_folder);
  return resolved;
}

void Valid_simulation_parameters::set_report_names()
{
  v_soil_filename_htm = report_name(referenced_file(soil_filename));
  v_location_filename_htm = report_name(referenced_file(location_filename));
  v_management_filename_htm = report_name(referenced_file(management_filename));
  v_recalibration_filename_htm = report_name(referenced_file(recalibration_filename));
  v_water_table_filename_htm = report_name(referenced_file(water_table_filename));
  v_format_filename_htm = report_name(referenced_file(report_format_filename));
  v_mapunit_htm = report_name(referenced_file(statsgo_mapunit_dbf));
  v_rotation_filename_htm = report_name(referenced_file(rotation_filename));
}

Validation_status Valid_simulation_parameters::validate(const SIM_filename& sim_filename)
{
  set_simulation_filename(sim_filename);
  const WREN::File_name soil = referenced_file(soil_filename);
  const WREN::File_name location = referenced_file(location_filename);
  const WREN::File_name management = referenced_file(management_filename);
  const bool soil_exists = is_selected_filename(soil) && soil.exists();
  const bool location_exists = is_selected_filename(location) && location.exists();
  const bool management_exists = is_selected_filename(management) && management.exists();
  soil_file_status = soil_exists ? unavailable_status : missing_status;
  location_file_status = location_exists ? unavailable_status : missing_status;
  management_file_status = management_exists ? unavailable_status : missing_status;
  uint8_t soil_layers = 0;

  std::ostringstream report;
  Validation_status report_status;
  {
    Parameter_file_validation check(sim_filename, report);
    check.existence_check();
    check.description_check(!description.empty());

    // The required files: the run cannot go without them.
    if (location_exists) {
      Valid_location_parameters location_record;
      if (read_into(location_record, location)) {
        location_file_status = location_record.validate(LOC_filename(location.get()), run_erosion);
      } else {
        location_file_status = error_status;
        note(report, "Location file", location_filename, "cannot be read");
      }
    } else {
      check.set_worst_status(error_status);
      note_required(report, "Location file", location_filename);
    }
    if (soil_exists) {
      Valid_soil_parameters soil_record;
      if (read_into(soil_record, soil)) {
        soil_file_status = soil_record.validate(SIL_filename(soil.get()));
        soil_layers = soil_record.layer_count();
      } else {
        soil_file_status = error_status;
        note(report, "Soil file", soil_filename, "cannot be read");
      }
    } else {
      check.set_worst_status(error_status);
      note_required(report, "Soil file", soil_filename);
    }

    // The optional files: a named one that is not there is noted; it is not an error.
    if (management_exists) {
      Valid_management_parameters management_record;
      if (read_into(management_record, management)) {
        // Either management file type is known to the report.
        management_file_status = management_record.validate(MGS_MGT_filename(management.get()));
      } else {
        management_file_status = error_status;
        note(report, "Management file", management_filename, "cannot be read");
      }
    } else if (is_selected_filename(management_filename)) {
      note(report, "Management file", management_filename, "Missing");
    }
    const struct {
      const char* kind;
      const WREN::File_name& name;
      Validation_status& file_status;
      bool wanted;
    } optional_files[] = {
        {"Recalibration file", recalibration_filename, recalibration_file_status, true},
        {"Water table file", water_table_filename, water_table_file_status, true},
        {"Rotation file", rotation_filename, rotation_file_status, true},
        {"Report format file", report_format_filename, format_file_status, true},
        // The map unit table matters only when a map unit is chosen.
        {"Map unit table", statsgo_mapunit_dbf, mapunit_dbf_status, !statsgo_muid.empty()},
    };
    for (const auto& file : optional_files) {
      const bool exists = is_selected_filename(file.name) && referenced_file(file.name).exists();
      file.file_status = exists ? ready_status : unavailable_status;
      if (!exists && file.wanted && is_selected_filename(file.name))
        note(report, file.kind, file.name, "Missing");
    }

    check.start_parameter_check_table();
    auto row = [&](WREN_valid_type& value) {
      const Validation_status row_status = value.validate(report);
      check.set_worst_status(row_status);
      return row_status;
    };
    for (WREN_valid_type* value : {static_cast<WREN_valid_type*>(&v_adjust_mineralize),
                                   static_cast<WREN_valid_type*>(&v_adjust_nitrify),
                                   static_cast<WREN_valid_type*>(&v_adjust_denitrify),
                                   static_cast<WREN_valid_type*>(&v_max_transform_depth),
                                   static_cast<WREN_valid_type*>(&v_residue_N_conc)}) {
      if (run_nitrogen)
        row(*value);
      else
        value->set_status(disabled_status);
    }
    row(v_surface_residue);
    row(v_incorp_residue);
    row(v_decomposition_time);
    if (run_salinity)
      row(v_initial_water_table_salinity);
    else
      v_initial_water_table_salinity.set_status(disabled_status);
    for (WREN_valid_type* value : {&v_annual_CO2_change, &v_initial_CO2_conc}) {
      if (simulate_CO2)
        row(*value);
      else
        value->set_status(disabled_status);
    }
    for (int layer = 1; layer <= max_layer; ++layer) {
      if (layer > soil_layers) {
        layer_status[layer] = unavailable_status;
        continue;
      }
      Validation_status layer_worst = good_status;
      for (Layer_values* values : {&v_N_NO3, &v_N_NH4, &v_salt, &v_H2O})
        layer_worst = worst_status(layer_worst, row(*(*values)[layer]));
      layer_status[layer] = layer_worst;
    }
    check.end_parameter_check_table();
    report_status = check.get_status();
  }
  // A report that cannot be written is told to the user; the verdict stands.
  (void)write_validation_report(sim_filename, report.str());

  status = worst_status(report_status, worst_status(soil_file_status, location_file_status));
  if (management_file_status != missing_status) status = worst_status(status, management_file_status);
  return status;
}
