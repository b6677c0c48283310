#pragma once
// Crop parameter files (".crp"): one crop or cultivar for the daily crop simulation. Its
// class, the thermal time it needs to reach each growth stage, its morphology and growth,
// and its response to water stress, vernalization, day length, nitrogen, salinity,
// residue, CO2 and cold.
//
// Every numeric parameter is a range-checked value made by the constructor, which puts its
// default into the field; the same object binds the key, gives the editor its limits and
// writes the parameter's row of the validation report (Valid_crop_parameters).
//
// The file has the sections [crop], [CO2] and [hardiness]. Files written before
// [hardiness] existed hold its keys in [crop]: they are read from there too (a value under
// [hardiness] wins) and are written under [hardiness] only.
#include <cstdint>
#include <string>

#include "agrotope/cpp/file_kinds.h"
#include "wren/datetime/date.h"
#include "wren/format/data_record.h"
#include "wren/tqlabmod/soil/scs/land_use.h"
#include "wren/valid_values.h"

// Crop classes by stored value: UNKNOWN_CROP, SEED, ROOT, TUBER, LEAF, PASTURE, TEA,
// WINE_GRAPE; ends with an empty text.
extern const char* const crop_kind_label_table[];
// Photosynthetic pathways by stored value: C4, C3; ends with an empty text.
extern const char* const C_species_label_table[];

// Growth stage bits of Crop_parameters::stages ("NOCROP" has none; 32 is not a stage).
enum Crop_stage_bits : uint32_t {
  PREPLANTING_STAGE = 1,
  PREEMERGENCE_STAGE = 2,
  ACTIVE_GROWTH_STAGE = 4,
  FLOWERING_STAGE = 8,
  GRAIN_FILLING_STAGE = 16,
  MATURITY_STAGE = 64,
  DORMANT_STAGE = 128,
  HARVESTABLE_STAGE = 256
};

class Crop_parameters : public WREN::Data_record_translating {
 public:
  // Every default; the stage list is the default one, the stage set still empty.
  Crop_parameters();
  ~Crop_parameters() override = default;

  // Binds [crop], [CO2] and [hardiness] (and the old places of the hardiness keys).
  void expect_structure() override;
  // A file with none of the record's sections or keys is "not a crop file".
  std::string_view parameter_file_kind() const override { return "crop"; }
  // Before reading: forgets which hardiness keys an earlier read met.
  void get_start() override;
  // After reading: the stage set from the stage list, old hardiness values taken over,
  // then initialize_after_load.
  void get_end() override;
  // Before writing: the stage list from the flags.
  void set_start() override;

  // stages, has_flowering and has_grain_filling from stages_string. A stage word counts
  // wherever it stands in the list, compared in the program-wide comparison mode.
  void setup_stages();
  // stages_string from the flags; an empty description becomes "-".
  void setup_stages_string();

  // Turns the record into the fallow pseudo-crop.
  virtual void initialize_fallow();
  // Called after every read; here it takes the 64-bit biomass-transpiration coefficient
  // from the one read. Classes built on the record add their own derivations.
  virtual void initialize_after_load();

  // What a simulation reads of the crop, each as a 32-bit float unless said otherwise.
  virtual float param_deg_day_base_temp() const { return deg_day_base_temp; }
  virtual float param_deg_day_cutoff_temp() const { return deg_day_cutoff_temp; }
  virtual float param_max_root_depth() const { return max_root_depth; }
  virtual float param_surface_root_density() const { return surface_root_density; }
  virtual float param_max_canopy_height() const { return max_canopy_height; }
  // Metres a day.
  virtual float param_max_water_uptake() const { return max_water_uptake_mm * 0.001f; }
  virtual float param_max_LAI() const { return max_LAI; }
  virtual float param_fract_LAI_mature() const { return fract_LAI_mature; }
  virtual float param_initial_GAI() const { return initial_GAI; }
  virtual float param_specific_leaf_area() const { return specific_leaf_area; }
  virtual float param_stem_leaf_partition() const { return stem_leaf_partition; }
  virtual float param_leaf_duration_sensitivity_stress() const { return leaf_duration_sensitivity_stress; }
  virtual float param_ET_crop_coef() const { return ET_crop_coef; }
  virtual double param_reference_biomass_water_ratio() const { return reference_biomass_water_ratio_32; }
  virtual float param_reference_light_to_biomass() const { return reference_light_to_biomass; }
  virtual float param_at_pt_limit() const { return at_pt_limit; }
  virtual float param_at_pt_root_limit() const { return at_pt_root_limit; }
  virtual float param_opt_temp_for_growth() const { return opt_temp_for_growth; }
  virtual float param_damage_cold_temp() const { return damage_cold_temp; }
  virtual float param_lethal_cold_temp() const { return lethal_cold_temp; }
  virtual float param_induce_dormancy_temp() const { return induce_dormancy_temp; }
  virtual float param_critical_leaf_water_pot() const { return critical_leaf_water_pot; }
  virtual float param_wilt_leaf_water_pot() const { return wilt_leaf_water_pot; }
  virtual float param_phenologic_sensitivity_water_stress() const
  {
    return phenologic_sensitivity_water_stress;
  }
  // Per square metre.
  virtual float param_max_fruit_load_kg_m2() const { return max_fruit_load_kg_ha * 0.0001f; }
  virtual float param_kc() const { return kc; }
  virtual float param_residue_area_mass() const { return residue_area_mass; }
  virtual float param_harvest_ndx_unstressed() const { return harvest_ndx_unstressed; }
  virtual float param_harvest_ndx_flowering_sensitivity() const { return harvest_ndx_flowering_sensitivity; }
  virtual float param_harvest_ndx_filling_sensitivity() const { return harvest_ndx_filling_sensitivity; }
  virtual float param_harvest_ndx_tuber_init_sensitivity() const
  {
    return harvest_ndx_tuber_init_sensitivity;
  }
  virtual float param_harvest_ndx_tuber_growth_sensitivity() const
  {
    return harvest_ndx_tuber_growth_sensitivity;
  }
  virtual float param_translocation_factor() const { return translocation_factor; }
  virtual float param_vernalization_low_temp() const { return vernalization_low_temp; }
  virtual float param_vernalization_high_temp() const { return vernalization_high_temp; }
  virtual float param_vernalization_start() const { return vernalization_start; }
  virtual float param_vernalization_end() const { return vernalization_end; }
  virtual float param_vernalization_min_factor() const { return vernalization_min_factor; }
  virtual float param_photoperiod_start() const { return photoperiod_start; }
  virtual float param_photoperiod_end() const { return photoperiod_end; }
  virtual float param_adjust_N_uptake() const { return adjust_N_uptake; }
  virtual float param_adjust_N_availability() const { return adjust_N_availability; }
  virtual float param_residual_N() const { return residual_N; }
  virtual float param_N_max_concentration_emerge() const { return N_max_concentration_emerge; }
  virtual float param_N_max_concentration_mature() const { return N_max_concentration_mature; }
  virtual float param_N_min_concentration_mature() const { return N_min_concentration_mature; }
  virtual float param_min_N_concentration_harvest() const { return min_N_concentration_harvest; }
  virtual float param_max_N_stubble() const { return max_N_stubble; }
  virtual float param_osmotic_pot_50() const { return osmotic_pot_50; }
  virtual float param_salt_tolerance_P() const { return salt_tolerance_P; }
  virtual float param_growth_ratio_elevated_to_baseline_ppm_CO2() const
  {
    return growth_ratio_elevated_to_baseline_ppm_CO2;
  }
  virtual float param_elevated_reference_CO2_conc() const { return elevated_reference_CO2_conc; }
  virtual float param_baseline_reference_CO2_conc() const { return baseline_reference_CO2_conc; }
  virtual uint8_t param_land_use() const { return land_use; }

  // Derived from the stage list (setup_stages) and put back into it (setup_stages_string).
  // A new record has both, as its default stage list does.
  bool has_flowering = true;
  bool has_grain_filling = true;
  std::string description;
  uint8_t kind;      // crop_kind_label_table
  uint8_t land_use;  // Land_uses
  bool photoperiod;
  bool vernalization;
  bool N_fixating;
  uint8_t C_species;  // C_species_label_table
  bool perennial;
  uint32_t stages = 0;   // Crop_stage_bits
  bool senesces = true;  // not in the file

  float deg_day_base_temp;    // C
  float deg_day_cutoff_temp;  // C
  // Thermal time (C-days) to each stage.
  int16_t deg_day_emerge;
  int16_t deg_day_tuber_initiation;
  int16_t deg_day_begin_flower;
  int16_t deg_day_peak_LAI;
  int16_t deg_day_begin_grain_filling;
  int16_t deg_day_leaf_duration;
  int16_t deg_day_begin_maturity;
  int16_t deg_day_begin_veraison;
  float fract_total_solids;
  float max_fruit_load_kg_ha;
  float development_fraction_to_fruit;
  float veraison_fraction_to_fruit;
  float max_root_depth;  // m
  float surface_root_density;
  float root_density_distribution_curvature;
  float max_canopy_height;    // m
  float max_water_uptake_mm;  // mm/day
  float max_LAI;
  float fract_LAI_mature;
  float initial_GAI;
  float specific_leaf_area;  // m2/kg
  float stem_leaf_partition;
  float leaf_duration_sensitivity_stress;
  float ET_crop_coef;
  float reference_biomass_water_ratio_16;
  // kg/MJ in the file; the crop editor holds it in g/MJ (x1000) while the user works.
  float reference_light_to_biomass;
  float at_pt_limit;
  float at_pt_root_limit;
  float opt_temp_for_growth;  // C
  bool sensitive_to_cold;
  float damage_cold_temp;  // C
  float lethal_cold_temp;  // C
  int16_t salvagable_days_before_maturity;
  float induce_dormancy_temp;  // C
  WREN::Date start_dormancy_valid_date;
  WREN::Date leave_dormancy_valid_date;
  float critical_leaf_water_pot;  // J/kg
  float wilt_leaf_water_pot;      // J/kg
  float phenologic_sensitivity_water_stress;
  float kc;
  int16_t decomposition_time;  // days
  float residue_area_mass;     // m2/kg
  float OLD_straw_to_residue;  // obsolete: read and written, used by nothing
  float harvest_ndx_unstressed;
  float harvest_ndx_flowering_sensitivity;
  float harvest_ndx_filling_sensitivity;
  float harvest_ndx_tuber_init_sensitivity;
  float harvest_ndx_tuber_growth_sensitivity;
  float translocation_factor;
  float vernalization_low_temp;   // C
  float vernalization_high_temp;  // C
  float vernalization_start;      // C-days
  float vernalization_end;        // C-days
  float vernalization_min_factor;
  float photoperiod_start;  // hours
  float photoperiod_end;    // hours
  float adjust_N_uptake;
  float adjust_N_availability;
  float residual_N;
  float N_max_concentration_emerge;
  float N_max_concentration_mature;
  float N_min_concentration_mature;
  float min_N_concentration_harvest;
  float max_N_stubble;
  float osmotic_pot_50;  // J/kg
  float salt_tolerance_P;
  float growth_ratio_elevated_to_baseline_ppm_CO2;
  float elevated_reference_CO2_conc;  // ppm
  float baseline_reference_CO2_conc;  // ppm

  // The range-checked parameters; the crop editor binds its controls to them.
  WREN_valid_float_32_translating v_deg_day_base_temp;
  WREN_valid_float_32_translating v_deg_day_cutoff_temp;
  WREN_valid_int16_translating v_deg_day_emerge;
  WREN_valid_int16_translating v_deg_day_tuber_initiation;
  WREN_valid_int16_translating v_deg_day_begin_flower;
  WREN_valid_int16_translating v_deg_day_peak_LAI;
  WREN_valid_int16_translating v_deg_day_begin_grain_filling;
  WREN_valid_int16_translating v_deg_day_leaf_duration;
  WREN_valid_int16_translating v_deg_day_begin_maturity;
  WREN_valid_int16_translating v_deg_day_begin_veraison;
  WREN_valid_float_32_translating v_fract_total_solids;
  WREN_valid_float_32_translating v_max_fruit_load_kg_ha;
  WREN_valid_float_32_translating v_max_root_depth;
  WREN_valid_float_32_translating v_surface_root_density;
  WREN_valid_float_32_translating v_root_density_distribution_curvature;
  WREN_valid_float_32_translating v_max_canopy_height;
  WREN_valid_float_32_translating v_max_water_uptake;
  WREN_valid_float_32_translating v_max_LAI;
  WREN_valid_float_32_translating v_initial_GAI;
  WREN_valid_float_32_translating v_fract_LAI_mature;
  WREN_valid_float_32_translating v_specific_leaf_area;
  WREN_valid_float_32_translating v_stem_leaf_partition;
  WREN_valid_float_32_translating v_leaf_duration_sensitivity_stress;
  WREN_valid_float_32_translating v_ET_crop_coef;
  WREN_valid_float_32_translating v_biomass_water_ratio;
  WREN_valid_float_32_translating v_light_to_biomass;
  WREN_valid_float_32_translating v_at_pt_limit;
  WREN_valid_float_32_translating v_at_pt_root_limit;
  WREN_valid_float_32_translating v_opt_temp_for_growth;
  WREN_valid_float_32_translating v_damage_cold_temp;
  WREN_valid_float_32_translating v_lethal_cold_temp;
  WREN_valid_int16_translating v_salvagable_days_before_maturity;
  WREN_valid_float_32_translating v_induce_dormancy_temp;
  WREN_valid_float_32_translating v_critical_leaf_water_pot;
  WREN_valid_float_32_translating v_wilt_leaf_water_pot;
  WREN_valid_float_32_translating v_phenologic_sensitivity_water_stress;
  WREN_valid_float_32_translating v_kc;
  WREN_valid_int16_translating v_decomposition_time;
  WREN_valid_float_32_translating v_residue_area_mass;
  WREN_valid_float_32_translating v_harvest_ndx_unstressed;
  WREN_valid_float_32_translating v_harvest_ndx_flowering_sensitivity;
  WREN_valid_float_32_translating v_harvest_ndx_filling_sensitivity;
  WREN_valid_float_32_translating v_harvest_ndx_tuber_init_sensitivity;
  WREN_valid_float_32_translating v_harvest_ndx_tuber_growth_sensitivity;
  WREN_valid_float_32_translating v_translocation_factor;
  WREN_valid_float_32_translating v_vernalization_low_temp;
  WREN_valid_float_32_translating v_vernalization_high_temp;
  WREN_valid_float_32_translating v_vernalization_start;
  WREN_valid_float_32_translating v_vernalization_end;
  WREN_valid_float_32_translating v_vernalization_min_factor;
  WREN_valid_float_32_translating v_photoperiod_start;
  WREN_valid_float_32_translating v_photoperiod_end;
  WREN_valid_float_32_translating v_adjust_N_uptake;
  WREN_valid_float_32_translating v_adjust_N_availability;
  WREN_valid_float_32_translating v_residual_N;
  WREN_valid_float_32_translating v_N_max_concentration_emerge;
  WREN_valid_float_32_translating v_N_max_concentration_mature;
  WREN_valid_float_32_translating v_N_min_concentration_mature;
  WREN_valid_float_32_translating v_min_N_concentration_harvest;
  WREN_valid_float_32_translating v_max_N_stubble;
  WREN_valid_float_32_translating v_osmotic_pot_50;
  WREN_valid_float_32_translating v_salt_tolerance_P;
  WREN_valid_float_32_translating v_growth_ratio_elevated_to_baseline_ppm_CO2;
  WREN_valid_float_32_translating v_elevated_reference_CO2_conc;
  WREN_valid_float_32_translating v_baseline_reference_CO2_conc;

  // The stage list as the file holds it (key "stages").
  std::string stages_string;
  // The biomass-transpiration coefficient a simulation reads; taken from the file's
  // coefficient after each read (initialize_after_load).
  double reference_biomass_water_ratio_32;

 private:
  // The hardiness keys as an old file holds them in [crop], and which keys each place
  // gave during the last read.
  struct Old_hardiness {
    int16_t salvagable_days_before_maturity = 0;
    bool sensitive_to_cold = false;
    float damage_cold_temp = 0;
    float lethal_cold_temp = 0;
    bool in_crop[4] = {};
    bool in_hardiness[4] = {};
  } old_hardiness;
};

class Valid_crop_parameters : public Crop_parameters {
 public:
  Valid_crop_parameters() = default;

  // Writes the HTML validation report beside the crop file (its name with the extension
  // "htm", replacing any old report) and returns the worst status found. The checks see
  // the values as the record holds them now.
  Validation_status validate(const CRP_filename& file_name);
};
