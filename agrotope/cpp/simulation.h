#pragma once
// Simulation control files (".SIM"): the file the simulation model runs on. It holds the
// run options and model choices, the simulated period, the names of every other parameter
// file of the run (soil, location, management, rotation, report format, the optional
// recalibration and water table files), the initial soil profile per layer (water,
// nitrate, ammonium, organic matter, salt, layer thicknesses), the initial residue, the
// nitrogen transformation adjustments, the CO2 scenario, overrides of site properties and
// the soil survey map unit of a GIS polygon.
//
// Simulation_parameters is the record of the file; the model reads the same file, so the
// layout bound here is its format. Unknown keys and sections are kept on writing. Files of
// the older format, which knew only the flags "finite_diff" and "runoff", are read into
// the model choices, and both forms are written so that older readers still understand
// new files.
//
// Per-layer arrays have 13 elements; element 0 is not used and the file binds the keys "1"
// to "12".
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "agrotope/cpp/file_kinds.h"
#include "agrotope/cpp/pesticide.h"
#include "wren/datetime/date.h"
#include "wren/file_sys/file_name.h"
#include "wren/format/data_record.h"
#include "wren/struct/list.h"
#include "wren/tqlabmod/weather/location.h"
#include "wren/tqlabmod/weather/snow_pack_models.h"
#include "wren/valid_values.h"

// Phrase numbers of the simulation parameters.
namespace phrase {
constexpr int simulation_decomposition_time = 71;
constexpr int simulation_NO3_amount = 178;
constexpr int simulation_NH4_amount = 179;
constexpr int simulation_salinity = 214;
constexpr int simulation_incorp_residue = 292;
constexpr int simulation_residue_N_conc = 299;
constexpr int simulation_organic_matter = 321;
constexpr int simulation_chemical_adjustment = 323;
constexpr int simulation_adjust_mineralize = 324;
constexpr int simulation_adjust_denitrify = 325;
constexpr int simulation_adjust_nitrify = 326;
constexpr int simulation_surface_residue = 330;
constexpr int simulation_max_transform_depth = 331;
constexpr int simulation_units_years = 332;
constexpr int simulation_initial_CO2_conc = 339;
constexpr int simulation_annual_CO2_change = 340;
constexpr int simulation_activation_energy = 419;
constexpr int simulation_water_table_salinity = 580;
constexpr int simulation_water_table_conc = 581;
constexpr int simulation_units_days = 614;
constexpr int simulation_units_m = 633;
constexpr int simulation_units_none = 639;
constexpr int simulation_units_percent = 644;
constexpr int simulation_units_ppm = 652;
constexpr int simulation_units_water_content = 663;
constexpr int simulation_units_sorption = 664;
constexpr int simulation_units_salinity = 666;
constexpr int simulation_units_N_conc = 670;
constexpr int simulation_units_kg_ha = 672;
constexpr int simulation_units_residue = 673;
constexpr int simulation_units_concentration = 674;
constexpr int simulation_units_activation_energy = 676;
constexpr int simulation_units_adjustment = 683;
}  // namespace phrase

// The model choices, stored as one byte and written through their label tables.
enum Infiltration_models : uint8_t { NO_INFILTRATION = 0, CASCADE_MODEL = 1, FINITE_DIFFERENCE_MODEL = 2 };
enum runoff_models : uint8_t {
  NO_RUNOFF_MODEL = 0,
  CURVE_NUMBER_RUNOFF_MODEL = 1,
  NUMERICAL_RUNOFF_MODEL = 2
};
extern const char* const infiltration_model_label_table[];
extern const char* const runoff_model_label_table[];
extern const char* const snow_pack_model_label_table[];

// The texts an unset file reference shows; files carry them and the editors compare with
// them, so they are kept exactly (the water table's with its underscore).
namespace simulation_placeholder {
constexpr const char* required = "Required (This must be selected)";
constexpr const char* optional = "Optional (Currently not selected)";
constexpr const char* optional_water_table = "Optional (Currently not_selected)";
constexpr const char* rotation = "Usually specified (unless always fallow)";
}  // namespace simulation_placeholder

// False for an empty name and for the texts of an unset reference: such a name stands
// for no file and is never made into a path.
bool is_selected_filename(const std::string& name);
// A selected relative name becomes absolute against `folder` (against the working folder
// when `folder` is empty): leading "../" components step up from it, "\" separators of
// the rest become "/". Absolute and unselected names stay as they are.
void qualify_selected_filename(WREN::File_name& name, const WREN::Directory_name& folder);

// One pesticide's initial profile in the soil: the chemical's own properties (those the
// user overrides), whether it is simulated, an adjustment, its concentration in the water
// table and its concentration per layer. Kept only in memory: the file has no key for it.
class initial_chemical_profile : public chemical_properties {
 public:
  // The chemical of that name with every property 0, enabled, adjustment 1, then
  // initialize().
  explicit initial_chemical_profile(const std::string& name);
  ~initial_chemical_profile() override;

  // Every layer concentration back to 0 with new range-checked values (keys "0" to "12");
  // done whenever another chemical is chosen.
  void initialize();
  // The chemical's name with "+" in front when enabled, else "-".
  std::string& label(std::string& buffer) const override;

  bool enabled;
  float adjustment_32;
  float water_table_conc_32;
  float chemical[13];  // kg/ha per layer
  float soil_moisture_influence_override_32;

  WREN_valid_float_32_translating v_half_life;
  WREN_valid_float_32_translating v_Freundlich_N;
  WREN_valid_float_32_translating v_activation_energy;
  WREN_valid_float_32_translating v_soil_moisture_influence;
  WREN_valid_float_32_translating v_linear_sorption_coef;
  WREN_valid_float_32_translating v_adjustment;
  WREN_valid_float_32_translating v_water_table_conc;
  std::unique_ptr<WREN_valid_float_32_translating> v_chemical[13];
};

class Simulation_parameters : public WREN::Data_record_translating {
 public:
  // Every default; the report format is the one the options last used. "simulation" is
  // the primary and current section.
  Simulation_parameters();
  ~Simulation_parameters() override;

  // Binds [simulation], [statsgo], [override], [H2O], [thickness], [last], [initialize],
  // [salt], [GIS], [adjustment], [NO3], [NH4] and [%OM], in that order.
  void expect_structure() override;
  // A file with none of the record's sections or keys is "not a simulation file".
  std::string_view parameter_file_kind() const override { return "simulation"; }
  // Clears the first 20 chemical names.
  void get_start() override;
  // The older flags give the model choices: "finite_diff" set means the finite difference
  // infiltration model, "runoff" set with no runoff model means the curve number model. A
  // file without a model key (written before the keys existed) takes the model its flag
  // names: the cascade unless "finite_diff" is set, no runoff when "runoff" is off.
  // The thickness override is on for a GIS polygon's simulation (ID of 0 or more) with a
  // [thickness] section.
  void get_end() override;
  // An empty description becomes "-"; the older flags are set from the model choices.
  void set_start() override;

  // Makes the soil, location, override weather, management, recalibration, water table
  // and rotation names full paths, each found as a name inside a file is
  // (File_name::found_in): from `folder`, the simulation file's (the working folder when
  // empty), then from `working_folder`, where the model runs (the program's working folder
  // when empty). The report format name stays as it is, and so do unselected names.
  // With `remembered`, a name found before from the same two folders is not looked up
  // again: a caller that qualifies the same names once for every polygon or cell of a run
  // keeps the map for that run, so that a name missing as written is looked up ignoring
  // letter case (which lists a folder) once a run, not once a cell. Returns true.
  bool qualify(const WREN::Directory_name& folder = WREN::Directory_name(std::string()),
               const std::string& working_folder = std::string(),
               std::map<std::string, std::string>* remembered = nullptr);
  // Gives each selected name that qualify() makes full, and the soil survey's map unit
  // table, the name `rename` makes of it (a std::string from a std::string): how a model that
  // finds them from elsewhere is to name them.
  template <class Rename>
  void rename_files(Rename rename)
  {
    for (WREN::File_name* name :
         {static_cast<WREN::File_name*>(&soil_filename), static_cast<WREN::File_name*>(&location_filename),
          static_cast<WREN::File_name*>(&override_weather_filename),
          static_cast<WREN::File_name*>(&management_filename), &recalibration_filename,
          static_cast<WREN::File_name*>(&water_table_filename), static_cast<WREN::File_name*>(&rotation_filename),
          static_cast<WREN::File_name*>(&statsgo_mapunit_dbf)})
      if (is_selected_filename(*name)) name->set(rename(name->get()));
  }

  int32_t ID;  // the GIS cell or polygon the simulation was built for; negative otherwise
  std::string description;
  bool run_nitrogen;
  bool plot_view;  // the run-time graph
  bool display_profile;
  bool run_chemical;
  bool run_salinity;
  bool run_erosion;
  bool run_freezing;
  bool erode_soil;
  bool old_finite_diff;        // "finite_diff": the older form of the infiltration choice
  uint8_t infiltration_model;  // Infiltration_models
  bool old_runoff_enabled;     // "runoff": the older form of the runoff choice
  uint8_t runoff_model;        // runoff_models
  uint8_t snow_pack_model;     // Snow_pack_models
  bool crop_production_function;
  bool rainfall_intensity;
  bool constant_organic_matter;
  WREN::Date starting_date;
  WREN::Date ending_date;
  SIL_filename soil_filename;
  LOC_filename location_filename;
  GEN_DAT_QWD_filename override_weather_filename;
  MGS_filename management_filename;
  WREN::File_name recalibration_filename;
  WTB_filename water_table_filename;
  ROT_filename rotation_filename;
  FMT_filename report_format_filename;
  float override_soil_steepness;
  float override_site_aspect;
  bool automatic_irrigation_disable;
  bool override_layer_thickness;  // derived when read
  STATSGO_filename statsgo_mapunit_dbf;
  std::string statsgo_muid;
  int16_t statsgo_seqnum;
  WREN_valid_int16_translating v_statsgo_seqnum;
  // The editor's; not in the file.
  bool visualization_generate_after_run;
  WREN::Directory_name visualization_template_dir;

  float adjust_mineralize_32;
  float adjust_nitrify_32;
  float adjust_denitrify_32;
  float max_transform_depth_32;  // m
  WREN_valid_float_32_translating v_adjust_mineralize;
  WREN_valid_float_32_translating v_adjust_nitrify;
  WREN_valid_float_32_translating v_adjust_denitrify;
  WREN_valid_float_32_translating v_max_transform_depth;

  // The editor's; not in the file. The record owns the profiles.
  WREN::Association_list initial_chemical_profiles;

  float surface_residue_32;  // kg/m2
  float incorp_residue_32;   // kg/m2
  float residue_water_hold_const_32;
  float residue_N_conc_32;
  int16_t decomposition_time;  // days
  WREN_valid_float_32_translating v_surface_residue;
  WREN_valid_float_32_translating v_incorp_residue;
  WREN_valid_float_32_translating v_residue_N_conc;
  WREN_valid_int16_translating v_decomposition_time;

  int16_t years_in_rotation;
  WREN::Date H2O_recalibrate_date;
  float H2O[13];  // m3/m3
  WREN::Date POM_recalibrate_date;
  float percent_organic_matter[13];
  float layer_thickness_32[13];  // m; used when override_layer_thickness
  WREN::Date N_NO3_recalibrate_date;
  float N_NO3[13];  // kg/ha
  WREN::Date N_NH4_recalibrate_date;
  float N_NH4[13];  // kg/ha
  float salt[13];   // dS/m

  // One range-checked value per element 0 to 12 (keys "0" to "12"); the file's keys "1" to
  // "12" are read through them (their lines carry no descriptions), and they serve the
  // editor and the report. None of these amounts can be negative: their lower limits of 0
  // are real limits.
  using Layer_values = std::unique_ptr<WREN_valid_float_32_translating>[13];
  Layer_values v_N_NO3;
  Layer_values v_N_NH4;
  Layer_values v_percent_organic_matter;
  Layer_values v_salt;
  Layer_values v_H2O;

  float initial_water_table_salinity_32;  // dS/m
  WREN_valid_float_32_translating v_initial_water_table_salinity;
  WREN_valid_int16_translating v_years_in_rotation;

  bool simulate_CO2;
  float annual_CO2_change_32;  // ppm
  float initial_CO2_conc_32;   // ppm
  WREN_valid_float_32_translating v_annual_CO2_change;
  WREN_valid_float_32_translating v_initial_CO2_conc;

  float cell_width;  // m, of a watershed cell
  bool subsurface_flow;
  // Names of chemicals; no key binds them.
  std::string chemical_names[21];
};
