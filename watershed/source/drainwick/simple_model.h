#pragma once
// The runoff model of one watershed cell: each day's effective precipitation split into
// storm intervals, the run-on the watershed editor recorded for the cell added, and the sum
// stored as the cell's runoff; with the run's water balance, a one-row summary spreadsheet
// and the cell's total runoff appended to "runoff.txt".
//
// The whole period is simulated before anything is written, so that a missing or damaged
// input stops the run with nothing created; then the cell's "out" database is replaced as
// a whole (a run of a cell never leaves the records of an earlier run beside its own).
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/cell_database.h"
#include "agrotope/cpp/file_kinds.h"
#include "agrotope/cpp/simulation.h"
#include "platform/os/folder_handle.h"
#include "watershed/source/drainwick/runoff_totals.h"
#include "wren/format/vv_file.h"
#include "wren/struct/dynamic_array.h"
#include "wren/tqlabmod/weather/model_weather.h"

// A simulation control file read into its record when constructed.
class Simulation_file : public WREN::VV_file, public Simulation_parameters {
 public:
  explicit Simulation_file(const SIM_filename& file_name);
  // The file was found and read.
  bool was_read() const { return read; }

 private:
  bool read;
};

class simple_model : public Simulation_file {
 public:
  // Reads the simulation file (in the working folder, which is its folder) and builds the
  // weather of its location; `output_folder` is where "annual.xls" goes.
  simple_model(const SIM_filename& sim_file_name, const std::string& output_folder);
  ~simple_model();

  // What keeps the run from starting: the simulation file unread, a cell number outside
  // 1 to 32767, no location file, a weather that reports a problem. Empty when ready.
  std::vector<std::string> input_problems() const;

  // Simulates the period, writing the daily checks and the totals to `console`, then
  // stores the runoff in the cell's new "out" database (creating the cell folder and an
  // empty "in" database when missing) and writes "annual.xls". False, with `errors`
  // filled, when an input turned out missing or damaged (nothing written then) or a file
  // could not be written. Problems that do not stop the run go to `warnings`.
  bool run(std::ostream& console, std::vector<std::string>& errors, std::vector<std::string>& warnings);

  // Reads the stored runoff back from the "out" database over the whole period, writes
  // "Verify runoff:" and the total (metres) to `console`, and appends the cell number and
  // the total to "runoff.txt". False, with `errors` filled, when that failed.
  bool validate(std::ostream& console, std::vector<std::string>& errors);

  const Runoff_totals& get_totals() const { return totals; }
  WREN::Date get_today() const { return weather.get_today(); }

  Agrotope_weather_class weather;
  std::unique_ptr<enumerated_database> cell_in_db;
  std::unique_ptr<enumerated_database> cell_out_db;

 private:
  struct Day_runoff {
    WREN::Date date;
    WREN::Dynamic_float_array intervals;  // metres
  };
  bool simulate(std::ostream& console, std::vector<std::string>& errors, std::vector<std::string>& warnings);
  // The cell's folder "<ID>" in the working folder, opened (made first when `make`) without
  // following a link: a link standing there is refused, never written or read through. Not
  // open when there is no such folder and none was to be made, or with `errors` filled.
  const platform::Folder_handle& open_cell_folder(bool make, std::vector<std::string>& errors);
  // A message of a file reached through the held cell folder, with the cell folder's name.
  std::string shown(const std::string& text) const;
  [[nodiscard]] bool store_runoff(std::vector<std::string>& errors);
  [[nodiscard]] bool write_spreadsheet(std::vector<std::string>& errors);
  int16_t cell_number() const { return static_cast<int16_t>(ID); }

  SIM_filename sim_name;
  std::string output_folder;
  platform::Folder_handle cell_folder;
  std::vector<Day_runoff> days;
  Runoff_totals totals;
};
