#pragma once
// The crop production function analysis: how a crop's production answers irrigation. The
// base simulation runs once with its automatic irrigation; every irrigation the model
// applied is read back from its daily spreadsheet, and the simulation then runs sixteen
// more times with those irrigations as fixed events scaled to 0 %, 10 %, ... 150 % and
// automatic irrigation switched off. Each scaled run has its own simulation and management
// file beside the base simulation, named by its percentage ("50.sim", "50.MGS"), and its
// own output folder ("50").
//
// The scaled runs' management files hold the defaults of a new management file and the
// irrigations alone: the base management's other operations (fertiliser, tillage, ...) are
// not carried over.
#include <cstdint>
#include <string>
#include <vector>

#include "agrotope/cpp/report_format.h"

class agApp;

// Variable codes of the daily spreadsheet's columns that the analysis reads.
inline constexpr std::uint32_t CPF_year_code = 0x80030001;
inline constexpr std::uint32_t CPF_day_of_year_code = 0x80030002;
inline constexpr std::uint32_t CPF_irrigation_code = 0x85510001;

// An irrigation applied on a day: the date number is year x 1000 + day of year.
struct Collected_irrigation {
  std::int32_t date = 0;
  float amount = 0;  // mm
};

// True for the names the analysis writes: "0" to "150" in steps of 10 with the extension
// "sim" or "MGS" (letter case ignored), with or without a folder.
bool is_crop_production_generated_name(const std::string& file_name);

class crop_production_function_simulation {
 public:
  // Reads the report format at once; a format that cannot be read leaves the defaults
  // (and the analysis stops at its check).
  crop_production_function_simulation(const std::string& simulation_filename,
                                      const std::string& format_filename);

  // The whole analysis, with the base simulation and format that global_options'
  // `last_simulation` and `last_format` name. `batch_run` is raised for its runs and put
  // back as it was on every way out. Stops with a message, before any run and before
  // anything is deleted, when the base simulation or its management file has one of the
  // generated names or the format's daily report lacks the year, the day or the
  // irrigation; after the base run when it failed or its daily spreadsheet is missing or
  // cannot be read. False when it stopped; afterwards `last_simulation` names the 150 %
  // simulation.
  bool run(agApp& app);

  // Every irrigation of the daily spreadsheet, in row order (appended to events()). Rows 0
  // to 10 are headings; a row counts when it holds the year, the day and the irrigation,
  // each read in its own cell's kind; an amount within 0.00001 of zero adds nothing. Reads
  // up to the sheet's end record. False, with `problem` naming the file, when it cannot
  // be read as a spreadsheet.
  bool collect_automatic_irrigation(const std::string& daily_spreadsheet, std::string& problem);

  // Writes the simulation and management file of `percent` in `folder`; the path of the
  // new simulation file, or empty with `problem` set.
  std::string create_simulation(std::uint8_t percent, const std::string& folder, std::string& problem);

  // The daily variables the format lacks, as a text ("year, irrigation"); empty when it
  // has all three.
  std::string missing_daily_variables() const;

  const std::vector<Collected_irrigation>& events() const { return irrig_event_list; }

 private:
  std::string simulation_filename;  // absolute
  std::string format_filename;
  bool format_read = false;
  Report_formats_parameters fmt_file;
  std::vector<Collected_irrigation> irrig_event_list;
};
