#pragma once
// What the main program knows of the model's output variable codes: the class of a code
// with its colour and description, the table of selectable output variables with their
// warning ranges, and the names of the files a run writes into its output folder.
#include <cstdint>
#include <string>

#include "qwd/codes.h"
#include "wren/file_sys/file_name.h"

// An output variable code that knows its class: the byte in bits 16 to 23 (whatever the
// layout flags of the top byte say), whose high four bits are the group and low four
// bits the sub-class.
class agrotope_smart_variable_code : public QWD_smart_variable_code {
 public:
  explicit agrotope_smart_variable_code(uint32_t i_code) : QWD_smart_variable_code(i_code) {}
  uint8_t get_class() const { return static_cast<uint8_t>((code >> 16) & 0xFF); }
  // The class colour as 0xRRGGBB; 0xFFFFFF for classes without a colour of their own.
  uint32_t get_class_color() const;
  // "Group: sub-class" in plain English; nothing follows ": " when the group has no text
  // for that sub-class.
  std::string& get_class_description(std::string& buffer) const;
  // What the code says of its variable, composed from its parts: the class, the number in
  // the class ("by layer" for a layered code) and the database's qualifier, as in "Crop
  // growth variable 14 (at time step)". It names variables that have no text of their own.
  std::string compose_description() const;
};

// One row of the selectable output variable table.
struct AG_output_variable_layout {
  uint32_t code;
  uint32_t preferred_units_code;  // a QWD_smart_units_code, passed on unchanged
  float min_warning;
  float max_warning;
  int32_t description;  // phrase number
  uint32_t color_ramp_low_RGB;
  uint32_t color_ramp_med_RGB;
  uint32_t color_ramp_high_RGB;
};

// Number of selectable output variables (rows before the ending row).
inline constexpr int AG_output_variable_count = 41;

// The program-wide table: AG_output_variable_count rows and an ending row whose code is
// 0. Its warning maxima grow during a run (set_AG_output_variable_max_warning_range).
extern AG_output_variable_layout AG_output_variables[AG_output_variable_count + 1];
// Tests put the table back to its built-in values.
void reset_AG_output_variables();
// The first row holding the code, or null.
AG_output_variable_layout* find_AG_output_variable(uint32_t code);

// Raises the warning maximum of the code's row to a rounded limit that covers
// highest_value (347 gives 400, 16 gives 20, 5 gives 5); a limit is never lowered. A code
// not in the table, and a highest value that is not a positive finite number, change
// nothing.
void set_AG_output_variable_max_warning_range(uint32_t code, float highest_value);

// Sets elements 0 to 38 (the model's soil sublayers) to 0.
void clear_sublayer_array(double target[39]);

// A file of a run's output folder: the folder is the simulation file's full name without
// its extension, and it is created when the name is built.
class SIM_output_filename : public WREN::Subdir_file_name {
 public:
  SIM_output_filename(const WREN::File_name& filename_in_working_dir, const WREN::File_name& name_ext);
  SIM_output_filename(const WREN::Directory_name& working_dir, const WREN::File_name& name_ext);
};

class Agrotope_schedule_filename : public SIM_output_filename {
 public:
  explicit Agrotope_schedule_filename(const WREN::File_name& sim);
};

class Agrotope_totals_txt_filename : public SIM_output_filename {
 public:
  explicit Agrotope_totals_txt_filename(const WREN::File_name& sim);
};

class Agrotope_totals_htm_filename : public SIM_output_filename {
 public:
  explicit Agrotope_totals_htm_filename(const WREN::File_name& sim);
};

class Agrotope_detail_filename : public SIM_output_filename {
 public:
  explicit Agrotope_detail_filename(const WREN::File_name& sim);
};

// A file of the output folder's sub-folder "soil_profile" (the sub-folder is not
// created here).
class SIM_output_soil_profile_filename : public SIM_output_filename {
 public:
  SIM_output_soil_profile_filename(const WREN::File_name& sim, const WREN::File_name& name_ext);
};
