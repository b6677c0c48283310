#pragma once
// Report format files (".FMT"): which reports the simulation model writes and what goes
// into them. A daily, an annual and a harvest report, each with its layout options, its
// budgets and up to 100 output variables in column order, and the soil profile printouts
// (on which dates and at which growth stages, and which profile spreadsheets).
//
// The report variable tables list, per report, the variables it can carry with their
// column layout; the report format editor and the GIS cooperator look variables up there.
#include <cstdint>
#include <string>
#include <vector>

#include "wren/datetime/date.h"
#include "wren/format/data_record.h"
#include "wren/valid_values.h"

// How a report accumulates its totals, by stored value: NONE, GROWTH_PERIOD, ANNUAL,
// CONTINUOUS; ends with a null.
extern const char* const accumulation_mode_label_table[];

// The most variables one report holds, and the most profile print dates.
inline constexpr int report_variable_capacity = 100;
inline constexpr int profile_print_date_capacity = 100;

// One report of a report format file: its section and its options.
class Report_options {
 public:
  Report_options() : Report_options(std::string()) {}
  explicit Report_options(const std::string& section);
  // Copies every field, the range-checked objects' keys, texts, limits and decimals, and
  // all codes; the copy's range-checked objects check the copy's own variables.
  Report_options(const Report_options& other);
  Report_options& operator=(const Report_options&) = delete;
  virtual ~Report_options() = default;

  // Makes the report's section current and binds its keys; the selected variables go under
  // the keys "1" to "100" in lower-case hexadecimal.
  virtual void setup_structure(WREN::Data_record& record);
  // The report is written when it has variables or any budget.
  void setup_write_enabled();
  // num_vars_to_print becomes the number of selected variables (slots 1 to 100 that are
  // not 0).
  void count_SRO();
  // Puts the code into the lowest empty slot unless it is selected already. False when it
  // is not selected and all 100 slots are taken: it is not added.
  bool require_variable(uint32_t code);

  std::string section;
  bool write_enabled = false;  // derived after a read
  bool header = true;
  bool column_heads = true;
  bool paginate = false;
  bool separate_years = false;
  uint8_t Xaccumulation_mode = 3;  // accumulation_mode_label_table
  int16_t line_width = 80;         // not in the file
  int16_t lines_per_page = 60;
  int16_t time_step = 1;  // days

 private:
  // The texts of `valid`, taken when the object was made.
  std::string time_step_description;
  std::string time_step_units;

 public:
  WREN_valid_int16_translating v_lines_per_page;
  WREN_valid_int16 valid;  // checks time_step
  bool water_budget = false;
  bool nitrogen_budgets = false;
  bool salinity_budget = false;
  bool pesticide_budgets = false;
  // The count of selected variables as the file gave it; recounted before writing.
  int16_t num_vars_to_print = 0;
  // Selected output variable codes in column order; slots 1 to 100 are used, 0 marks an
  // empty slot, slot 0 is not used.
  uint32_t sel_var_code[report_variable_capacity + 1] = {};
};

class Report_formats_parameters : public WREN::Data_record_translating {
 public:
  // Primary section "format"; the daily, harvest and annual reports with their defaults,
  // no profile print dates, every flag off.
  Report_formats_parameters();

  // Binds [profile_print], [profile_spreadsheets], [daily], [annual] and [harvest].
  void expect_structure() override;
  // A file with none of the record's sections or keys is "not a report format file".
  std::string_view parameter_file_kind() const override { return "report format"; }
  // Before reading: no variables and no profile dates, so that a read file replaces the
  // selections instead of adding to them.
  void get_start() override;
  // After reading: which reports are written; what the file held beyond what a report or
  // the profile dates can take is left out and said in get_problems().
  void get_end() override;
  // Before writing: the variable and date counts from the slots.
  void set_start() override;
  virtual const char* get_extension() const { return ".FMT"; }

  // True when any slot holds the date.
  bool profile_print_date_exists(const WREN::Date& date) const;
  // Puts the date into the lowest empty slot of 1 to 100 unless it is there already. False
  // when it is not and all slots are taken.
  bool add_profile_date(const WREN::Date& date);
  // Clears every slot holding the date. True.
  bool delete_profile_date(const WREN::Date& date);
  // Slots 1 to 100 in ascending date order, the empty slots first; only the date numbers
  // move.
  void sort_profile_print_dates();
  // Report 1 daily, 2 annual, 3 harvest (any other number does nothing and gives false):
  // that report's require_variable. A code refused because the report is full gives false
  // and, in `problem`, the reason.
  bool require_variable(int report, uint32_t code, std::string* problem = nullptr);

  // What the last read left out, one line each, naming the section; empty when nothing.
  const std::vector<std::string>& get_problems() const { return problems; }

  std::string description;  // not in the file
  Report_options DLY_options;
  Report_options HRV_options;
  Report_options YLY_options;
  // Slots 1 to 100: the dates on which the soil profile is printed; date number 0 marks an
  // empty slot; slot 0 is not used.
  WREN::Date profile_print_date_data[profile_print_date_capacity + 1];
  int16_t profile_spreadsheet_timestep = 0;  // days

 private:
  std::string profile_time_step_description;
  std::string profile_time_step_units;

 public:
  WREN_valid_int16 v_profile_spreadsheet_timestep;
  bool at_planting = false;
  bool at_emergence = false;
  bool at_flowering = false;
  bool at_maturity = false;
  bool at_harvest = false;
  bool SS_hydraulic_properties = false;
  bool SS_water_content = false;
  bool SS_water_potential = false;
  bool SS_temperature = false;
  bool SS_plant_residue = false;
  bool SS_manure_residue = false;
  bool SS_salinity = false;
  bool SS_ammonium = false;
  bool SS_nitrate = false;
  bool SS_denitrification = false;
  bool SS_nitrification = false;
  bool SS_NH4_mineralization = false;
  bool SS_organic_matter = false;
  // The count of profile print dates as the file gave it; recounted before writing.
  int16_t num_profile_print_dates = 0;

 private:
  std::vector<std::string> problems;
};

// Reads a report format file into the record. False when it cannot be read (the record
// keeps its values). When the file held more than a report or the profile dates can take,
// the rest is read and `problem` says, naming the file, what was left out.
bool read_report_format(Report_formats_parameters& record, const std::string& file_name,
                        std::string* problem = nullptr);

// ---- report variable tables ----------------------------------------------------------------

// The run-time graph that shows a variable.
enum runtime_graphs : int32_t {
  RTG_none = 0,
  RTG_weather = 1,
  RTG_weather_accum = 2,
  RTG_Crop = 3,
  RTG_Crop_accum = 4,
  RTG_Stress = 5,
  RTG_Residue = 6,
  RTG_Residue_accum = 7,
  RTG_Soil = 8,
  RTG_Soil_accum = 9,
  RTG_Management = 10,
  RTG_Management_accum = 11
};

// One variable a report can carry, with its column layout.
struct report_var_layout_with_graph {
  uint32_t ID;                   // output variable code
  uint8_t w;                     // column width in characters
  uint8_t d;                     // decimals
  int32_t u;                     // units code of the column
  int32_t desc;                  // phrase number of the description
  bool graphable_tallyable;      // the variable may be graphed and tallied
  runtime_graphs runtime_graph;  // the run-time graph that shows it
  int16_t default_color;         // graph colour number
  bool used;                     // working flag of the editor; false in every row
};

inline constexpr int DLY_report_var_count = 82;
inline constexpr int YLY_report_var_count = 35;
inline constexpr int HRV_report_var_count = 58;
// Row 0 of each table is the empty row (code 0), which a failed lookup names.
extern const report_var_layout_with_graph DLY_report_var_opts[DLY_report_var_count];
extern const report_var_layout_with_graph YLY_report_var_opts[YLY_report_var_count];
extern const report_var_layout_with_graph HRV_report_var_opts[HRV_report_var_count];

// The first of the table's `count` rows whose ID is the code, or null.
const report_var_layout_with_graph* lookup_report_var_layout(const report_var_layout_with_graph* table,
                                                             int count, uint32_t code);
// That row's index; 0 (the empty row) when there is none.
int lookup_variable_index(const report_var_layout_with_graph* table, int count, uint32_t code);
// The description of a row: its phrase's text or, for a variable whose phrase has no text
// (no letter in it), the description composed from its code.
std::string report_variable_description(const report_var_layout_with_graph& row);
// The description of the row of that code; "" when there is none.
std::string lookup_description(const report_var_layout_with_graph* table, int count, uint32_t code);

// Line `num` of the description CH laid out over N header lines with its words aligned to
// the last line: counting back from the last character, each blank starts the line above;
// underscores show as blanks. CHn receives the line (cleared first) and is returned.
std::string& column_header(std::string CH, int16_t num, int16_t N, std::string& CHn);
