#pragma once
// The whole-run check of a simulation: the simulation control file and every parameter file
// it names are checked before a run and whenever the simulation editor commits its
// document. The location, soil and management files are read into their own validating
// records, each of which writes its HTML report beside its file; the other referenced files
// are only looked for; the simulation's own report is written beside the simulation file.
// The reports are separate files that do not link to one another.
//
// Relative names in a simulation file are taken from the simulation file's folder, where
// the model runs, whatever the working folder is.
#include <cstdint>

#include "agrotope/cpp/file_kinds.h"
#include "agrotope/cpp/simulation.h"
#include "wren/file_sys/file_name.h"
#include "wren/valid_values.h"

class Valid_simulation_parameters : public Simulation_parameters {
 public:
  // The simulation record's defaults, the report names of its current file names (taken
  // from the working folder until a simulation file is named) and no statuses.
  Valid_simulation_parameters();
  ~Valid_simulation_parameters() override;

  // After reading: the simulation record's own get_end, then the report names again.
  void get_end() override;

  // Relative names of the record are taken from the folder of this simulation file from
  // now on, and the report names are made again. An editor names its file before reading
  // it; validate does it itself.
  void set_simulation_filename(const SIM_filename& sim_filename);
  // The name as the model finds it (File_name::found_in): a selected relative name found
  // from the simulation file's folder, then from the working folder, as a full path;
  // absolute and unselected names as they are.
  WREN::File_name referenced_file(const WREN::File_name& name) const;

  // Checks the simulation and every file it names and writes the simulation's report,
  // "<simulation file>.htm" beside it: the file's existence, its description, a note for
  // every named file that is missing, then one row for every range-checked value that
  // applies to the run (nitrogen values when nitrogen is simulated, residue, water table
  // salinity when salinity is, CO2 when the scenario is on, and the nitrate, ammonium, salt
  // and water of each of the soil's layers). A missing soil or location file lowers the
  // status to at most error_status; the other files are optional.
  //
  // Returns the worst of the simulation report's status and the statuses of the location,
  // soil and management reports (a management file that is not there counts as none), so
  // that an error in any of them makes the run ask before it starts; `status` holds the
  // same. The record's file names are never changed. Reports are replaced as a whole; one
  // that cannot be written does not change the result.
  Validation_status validate(const SIM_filename& sim_filename);

  Validation_status status = unavailable_status;
  // The statuses of the referenced files' reports; missing_status when the file is not
  // there (also when it is not selected), error_status when it is there but cannot be read.
  Validation_status management_file_status = unavailable_status;
  Validation_status soil_file_status = unavailable_status;
  Validation_status location_file_status = unavailable_status;
  // ready_status when the file is there, else unavailable_status.
  Validation_status recalibration_file_status = unavailable_status;
  Validation_status water_table_file_status = unavailable_status;
  Validation_status rotation_file_status = unavailable_status;
  Validation_status format_file_status = unavailable_status;
  Validation_status mapunit_dbf_status = unavailable_status;
  // Kept for the editor; the check does not set them.
  Validation_status rot_management_file_status = unavailable_status;
  Validation_status rot_crop_file_status = unavailable_status;

  // The referenced files' report names (their names, absolute, with the extension "htm");
  // empty for a file that is not selected.
  WREN::File_name v_soil_filename_htm;
  WREN::File_name v_location_filename_htm;
  WREN::File_name v_management_filename_htm;
  WREN::File_name v_recalibration_filename_htm;
  WREN::File_name v_water_table_filename_htm;
  WREN::File_name v_format_filename_htm;
  WREN::File_name v_rotation_filename_htm;
  WREN::File_name v_mapunit_htm;

  // The status of soil layers 1 to 12 at the last check (element 0 not used):
  // unavailable_status for a layer the soil does not have.
  Validation_status layer_status[13];

 private:
  void set_report_names();

  // The folder of the simulation file; empty: the working folder.
  WREN::Directory_name simulation_folder{std::string()};
};
