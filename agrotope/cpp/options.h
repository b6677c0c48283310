#pragma once
// The main program's options file ("AGROTOPE.INI"): the phrase table's language, the
// simulation model, whether text reports are wanted, the last-used file of every kind (so
// each file requester opens where the user last worked), a viewer window title and the
// output variable selection.
#include <string>

#include "agrotope/cpp/file_kinds.h"
#include "agrotope/cpp/output_variables.h"
#include "wren/format/data_record.h"

class AG_suite_paths;

class Agrotope_option_data : public WREN::Data_record {
 public:
  // The defaults; "options" is the current section.
  Agrotope_option_data();

  // Binds [options], [last] and [variable_selected].
  void expect_structure() override;
  // A file with none of the record's sections or keys is "not a program options file".
  std::string_view parameter_file_kind() const override { return "program options"; }
  // Trims the language code and notes whether the model is the suite's own.
  void get_end() override;
  // When the configured model names no existing file, `model` takes its place.
  virtual void set_preferred_simulation_model(const WREN::File_name& model);
  // Every field back to its default.
  void set_defaults();

  WREN::File_name preferred_simulation_model;
  FMT_filename last_format;
  SIM_filename last_simulation;
  ROT_filename last_rotation;
  WREN::File_name last_soil;
  LOC_filename last_location;
  MGS_filename last_specific_management;
  MGT_filename last_crop_management;
  AGB_filename Xlast_batch;
  CRP_filename last_crop;
  WREN::File_name last_arcag;
  WREN::File_name last_watershed;
  WREN::File_name last_graph;
  WREN::File_name last_all_files;

  std::string language;
  bool text_reports;
  std::string viewer_window_title;
  // True when the model path does not name the suite's own model ("agrun", letter case
  // ignored); derived when the file is read, not stored.
  bool last_run_was_pascal_version;
  // One flag per row of the output variable table, stored under the row's index.
  bool variable_selected[AG_output_variable_count];
  // Raised by the main program while a batch of runs goes on; not stored.
  bool batch_run;
};

// The program-wide options.
extern Agrotope_option_data global_options;
// Tests put the program-wide options back to their defaults.
void reset_global_options();

// Reads the options of the suite: its options file (get_options_ini()), or, while that
// does not exist yet, the one that comes with the product folder. False when neither
// could be read (the record keeps its defaults).
bool read_suite_options(Agrotope_option_data& options, const AG_suite_paths& paths);
// Writes the options to the suite's options file, creating its folder when needed.
[[nodiscard]] bool write_suite_options(Agrotope_option_data& options, const AG_suite_paths& paths);
