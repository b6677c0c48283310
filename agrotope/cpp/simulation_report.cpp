/*
 * Checks a simulation record together with the files it refers to and writes the outcome as an
 * HTML report. Validation first fixes the simulation file's folder, because every referenced name
 * is looked up from there. The location, soil and management files are then read into validating
 * records of their own, while the remaining references are only tested for existence. The soil's
 * layer count decides how many layers of the initial profile get rows. Finally the statuses of the
 * three files that were read are merged with that of the report itself.
 */
#include "agrotope/cpp/simulation_report.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "agrotope/cpp/location_report.h"
#include "agrotope/cpp/management_report.h"
#include "agrotope/cpp/soil_report.h"
#include "wren/format/html/html.h"
#include "wren/format/vv_file.h"
#include "wren/validate/parameter_file_validation.h"

namespace {

// Highest index of the 13-element per-layer arrays, so loops run from 1 up to and including it.
constexpr int max_layer = 12;

// The report of a referenced file: its name with the extension "htm"; none for a file that
// is not selected.
WREN::File_name report_name(const WREN::File_name& resolved)
{
  // The text of an unset reference must not gain an extension and pass for a report; an empty name
  // stands for no report.
  if (!is_selected_filename(resolved)) return WREN::File_name(std::string());
  // For example, "soils/loam.sil" gives "soils/loam.htm", in the same folder as the file itself.
  return WREN::File_name(resolved, "htm");
}

// What the simulation report says of a referenced file that the run cannot use.
void note(std::ostream& report, const char* kind, const std::string& name, const std::string& state)
{
  // The kind goes out unescaped, so callers must pass fixed text; the name and the state can hold
  // text from files and are escaped.
  report << "<P>" << kind << ": ";
  if (!name.empty()) report << HTML::escaped(name) << ": ";
  report << HTML::escaped(state) << "\r\n";
}

// A required file that is not there, or not selected at all.
void note_required(std::ostream& report, const char* kind, const WREN::File_name& name)
{
  if (is_selected_filename(name))
    note(report, kind, name, "Missing");
  else
    note(report, kind, std::string(), "not selected");
}

// Reads a referenced file into its validating record; empty when it was read, otherwise
// why not, naming the file.
std::string read_into(WREN::Data_record& record, const WREN::File_name& file)
{
  WREN::VV_file reader(file.get());
  if (reader.get(record)) return std::string();
  // An empty result means success to the caller, so a failure for which the reader gives no text
  // still needs a message of its own.
  return reader.error().empty() ? file.get() + ": cannot be read" : reader.error();
}

}  // namespace

Valid_simulation_parameters::Valid_simulation_parameters()
{
  // Element 0 keeps this status for good, since validate() starts at layer 1.
  std::fill(std::begin(layer_status), std::end(layer_status), unavailable_status);
  set_report_names();
}

Valid_simulation_parameters::~Valid_simulation_parameters() = default;

// Reading replaces the file names from which the constructor made the report names, so these are
// made again once the base class has finished.
void Valid_simulation_parameters::get_end()
{
  Simulation_parameters::get_end();
  set_report_names();
}

// The folder must be set before the report names are made, as they are resolved against it. The
// name is made absolute in a copy, which leaves the caller's unchanged.
void Valid_simulation_parameters::set_simulation_filename(const SIM_filename& sim_filename)
{
  WREN::File_name absolute(sim_filename);
  absolute.qualify();
  simulation_folder = absolute.get_path(true);
  set_report_names();
}

WREN::File_name Valid_simulation_parameters::referenced_file(const WREN::File_name& name) const
{
  return is_selected_filename(name) ? name.found_in(simulation_folder) : name;
}

// Has to run again after any change to a file name or to the simulation folder; the report names
// do not follow by themselves.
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
  // Selection is tested first, so that the text of an unset reference is never looked up on disk.
  const bool soil_exists = is_selected_filename(soil) && soil.exists();
  const bool location_exists = is_selected_filename(location) && location.exists();
  const bool management_exists = is_selected_filename(management) && management.exists();
  // A file that is there counts as unavailable until check_file() replaces this with the result of
  // reading and validating it.
  soil_file_status = soil_exists ? unavailable_status : missing_status;
  location_file_status = location_exists ? unavailable_status : missing_status;
  management_file_status = management_exists ? unavailable_status : missing_status;
  // Set by before_table and used by rows; it stays 0 when the soil file is missing or cannot be
  // read.
  uint8_t soil_layers = 0;

  Validation_report_content content;
  content.before_table = [&](Parameter_file_validation& check) {
    std::ostream& report = check.stream();
    // A referenced file is read into its validating record, which writes its own report; a
    // file that cannot be read is noted and counts as an error.
    auto check_file = [&report](WREN::Data_record& record, const WREN::File_name& file, const char* kind,
                                Validation_status& file_status,
                                const std::function<Validation_status()>& check) {
      const std::string problem = read_into(record, file);
      if (!problem.empty()) {
        file_status = error_status;
        note(report, kind, std::string(), problem);
        return false;
      }
      // True means that the file was read, not that its values are good: a soil with bad values
      // still supplies its layer count.
      file_status = check();
      return true;
    };

    // The required files: the run cannot go without them.
    if (location_exists) {
      Valid_location_parameters record;
      check_file(record, location, "Location file", location_file_status,
                 [&] { return record.validate(LOC_filename(location.get()), run_erosion); });
    } else {
      check.set_worst_status(error_status);
      note_required(report, "Location file", location_filename);
    }
    if (soil_exists) {
      Valid_soil_parameters record;
      if (check_file(record, soil, "Soil file", soil_file_status,
                     [&] { return record.validate(SIL_filename(soil.get())); }))
        soil_layers = record.layer_count();
    } else {
      check.set_worst_status(error_status);
      note_required(report, "Soil file", soil_filename);
    }

    // The optional files: a named one that is not there is noted; it is not an error.
    if (management_exists) {
      Valid_management_parameters record;
      // Either management file type is known to the report.
      check_file(record, management, "Management file", management_file_status,
                 [&] { return record.validate(MGS_MGT_filename(management.get())); });
    } else if (is_selected_filename(management_filename)) {
      note(report, "Management file", management_filename, "Missing");
    }
    // The entries refer to the record's own members, so a status assigned through them lands in
    // the record.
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
      // Ready says only that the file exists; its content is not read here, and this status does
      // not enter the result of validate().
      file.file_status = exists ? ready_status : unavailable_status;
      if (!exists && file.wanted && is_selected_filename(file.name))
        note(report, file.kind, file.name, "Missing");
    }
  };

  content.rows = [&](Parameter_file_validation& check) {
    for (WREN_valid_type* value : {static_cast<WREN_valid_type*>(&v_adjust_mineralize),
                                   static_cast<WREN_valid_type*>(&v_adjust_nitrify),
                                   static_cast<WREN_valid_type*>(&v_adjust_denitrify),
                                   static_cast<WREN_valid_type*>(&v_max_transform_depth),
                                   static_cast<WREN_valid_type*>(&v_residue_N_conc)}) {
      // Values of an option that is switched off get no row and are marked disabled, so they are
      // not judged in this run.
      if (run_nitrogen)
        check.row(*value);
      else
        value->set_status(disabled_status);
    }
    check.row(v_surface_residue);
    check.row(v_incorp_residue);
    check.row(v_decomposition_time);
    if (run_salinity)
      check.row(v_initial_water_table_salinity);
    else
      v_initial_water_table_salinity.set_status(disabled_status);
    for (WREN_valid_type* value : {&v_annual_CO2_change, &v_initial_CO2_conc}) {
      if (simulate_CO2)
        check.row(*value);
      else
        value->set_status(disabled_status);
    }
    for (int layer = 1; layer <= max_layer; ++layer) {
      // With a 5-layer soil, layers 1 to 5 are checked and 6 to 12 become unavailable; without a
      // readable soil all 12 do.
      if (layer > soil_layers) {
        layer_status[layer] = unavailable_status;
        continue;
      }
      // The layer takes the worst status among its rows: three good values and one in error make
      // the layer an error.
      Validation_status layer_worst = good_status;
      for (Layer_values* values : {&v_N_NO3, &v_N_NH4, &v_salt, &v_H2O})
        layer_worst = worst_status(layer_worst, check.row(*(*values)[layer]));
      layer_status[layer] = layer_worst;
    }
  };
  const Validation_status report_status =
      write_validation_report(sim_filename, *this, !description.empty(), content);

  // The checks of referenced files set only their own statuses, so without this step an error
  // inside the soil or location file would not reach the result.
  status = worst_status(report_status, worst_status(soil_file_status, location_file_status));
  // Management is optional: a file that is unselected or not there has the missing status and is
  // left out, but one that exists and fails to read counts as an error.
  if (management_file_status != missing_status) status = worst_status(status, management_file_status);
  return status;
}
