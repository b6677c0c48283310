#pragma once
// Soil parameter files (".sil"): one soil profile for the simulation, with general soil
// properties, the runoff curve number settings and up to 12 layers, each with thickness,
// texture and hydraulic properties.
//
// Soil_parameters is the record of the file. Smart_soil_parameters adds one hydraulic
// estimator per layer, so that every hydraulic value the user did not enter is derived
// from the layer's texture, and imports a profile from the STATSGO soil survey.
//
// Layers are numbered 1 to 12: every per-layer array has 13 elements and element 0 is not
// used; the file binds the keys "1" to "12" of one section per array. The number of layers
// in use is kept within 1 to 12.
#include <cstdint>
#include <memory>
#include <string>

#include "wren/format/data_record.h"
#include "wren/tqlabmod/soil/hydrologic_group.h"
#include "wren/valid_values.h"

class soil_texture_hydraulics;
namespace WREN {
class File_name;
}

// Phrase numbers of the soil parameters.
namespace phrase {
constexpr int soil_curve_number = 314;
constexpr int soil_bulk_density = 347;
constexpr int soil_bypass_coef = 348;
constexpr int soil_cation_exchange_capacity = 349;
constexpr int soil_sand = 350;
constexpr int soil_clay = 351;
constexpr int soil_silt = 352;
constexpr int soil_pH = 356;
constexpr int soil_steepness = 357;
constexpr int soil_layer = 359;
constexpr int soil_slope_length = 360;
constexpr int soil_layer_thickness = 361;
constexpr int soil_field_capacity = 363;
constexpr int soil_perm_wilt_point = 364;
constexpr int soil_vol_WC_at_1500 = 365;
constexpr int soil_vol_WC_at_33 = 366;
constexpr int soil_sat_hydraul_cond = 367;
constexpr int soil_air_entry_pot = 368;
constexpr int soil_leaching_depth = 369;
constexpr int soil_surface_storage = 370;
constexpr int soil_b_exponent = 417;
constexpr int soil_units_m = 633;
constexpr int soil_units_mm = 634;
constexpr int soil_units_water_content = 637;
constexpr int soil_units_none = 639;
constexpr int soil_units_percent = 644;
constexpr int soil_units_m_per_day = 645;
constexpr int soil_units_bulk_density = 651;
constexpr int soil_units_kPa = 654;
constexpr int soil_units_cation_exchange_capacity = 679;
}  // namespace phrase

class Soil_parameters : public WREN::Data_record_translating {
 public:
  // The bits of a layer's user_override_codes: a set bit means the user entered that value.
  enum user_specified_fields : int16_t {
    all_computer_generated = 0,
    specified_texture = 1,
    specified_FC = 2,
    specified_PWP = 4,
    specified_bulk_density = 8,
    specified_vol_WC_1500 = 16,
    specified_vol_WC_33 = 32,
    specified_sat_hydraul_cond = 64,
    specified_air_entry_pot = 128,
    specified_soil_B = 256,
    specified_sand = 512,
    specified_clay = 1024,
    specified_silt = 2048,
  };
  static constexpr int max_layers = 12;

  // Every default: three layers of a sandy clay loam (sand 60 %, clay 20 %).
  Soil_parameters();
  ~Soil_parameters() override;

  // Binds [soil], [profile] and one section per layer array.
  void expect_structure() override;
  // A file with none of the record's sections or keys is "not a soil file".
  std::string_view parameter_file_kind() const override { return "soil"; }
  // Before reading: the user bits are cleared, so that they are the file's (none in a file
  // from before the bits existed).
  void get_start() override;
  // After reading: a layer count outside 1 to 12 is brought within it; a value that is
  // not a finite number (a damaged file) takes its default; a file from before the layer
  // sections gives its whole-profile texture to layer 1 (see migrate_obsolete_texture).
  void get_end() override;
  // Before writing: an empty description becomes "-"; the whole-profile texture keys take
  // layer 1's sand, clay and silt (truncated), so old readers still find the top layer.
  void set_start() override;

  // Layers in use that carry none of the sand, clay and silt bits were written before the
  // bits existed: they gain the bits of entered field capacity, wilting point, bulk
  // density, sand and clay (0x60E).
  void set_user_specified_flags();
  // Copies the elements 0 to the number of layers in use (element 0 is not used) whose size
  // is at least 1e-6 m; the others keep the stored thickness.
  void set_layer_thickness(const float* thicknesses);
  // number_layers within 1 to 12.
  uint8_t layer_count() const;

  virtual float get_steepness();
  virtual float get_slope_length();
  virtual float get_cation_exchange_capacity();
  virtual float get_pH();
  virtual float get_surface_storage_mm();
  // The stored per-layer values; 0 for a layer outside 1 to 12.
  virtual float get_sand(uint8_t layer);
  virtual float get_clay(uint8_t layer);
  virtual float get_silt(uint8_t layer);
  virtual float get_layer_thickness(uint8_t layer);
  virtual float get_bulk_density(uint8_t layer);
  virtual float get_perm_wilt_point(uint8_t layer);
  virtual float get_field_capacity(uint8_t layer);
  virtual float get_vol_WC_at_1500(uint8_t layer);
  virtual float get_vol_WC_at_33(uint8_t layer);
  virtual float get_bypass_coef(uint8_t layer);
  virtual float get_sat_hydraul_cond_m_d(uint8_t layer);
  virtual float param_air_entry_pot(uint8_t layer);
  virtual float param_soil_b(uint8_t layer);
  virtual float get_leaching_depth();

  float bulk_density_32[13];        // g/cm3
  float perm_wilt_point_32[13];     // m3/m3
  float field_capacity_32[13];      // m3/m3
  float vol_WC_at_1500_32[13];      // m3/m3
  float vol_WC_at_33_32[13];        // m3/m3
  float sand_32[13];                // percent
  float clay_32[13];                // percent
  float silt_32[13];                // percent
  float sat_hydraul_cond_m_d[13];   // m/day
  float SFair_entry_pot[13];        // kPa, negative; 0: derived
  float SFsoil_b[13];               // 0: derived
  int16_t user_override_codes[13];  // user_specified_fields bits
  std::string description;
  uint8_t number_layers;
  bool fixed_evaporative_layer;
  uint8_t override_leaching_depth;      // 0 or 1
  float leaching_depth_32;              // m
  uint8_t hydrologic_group;             // Hydrologic_groups
  uint8_t hydrologic_condition;         // Hydrologic_conditions
  int16_t override_curve_number_16;     // fixed by the user; 0: computed
  int16_t user_fallow_curve_number_16;  // during fallow; 0: computed
  bool compute_surface_storage;
  float surface_storage_mm_32;
  float steepness_32;     // percent
  float slope_length_32;  // m
  float pH_32;
  float cation_exchange_capacity_32;
  float layer_thickness_32[13];  // m
  float bypass_coef_32[13];      // fraction

  WREN_valid_int16_translating v_override_curve_number;  // not in the file; for the report
  WREN_valid_int16_translating v_user_fallow_curve_number;
  WREN_valid_float_32_translating v_surface_storage_mm;
  WREN_valid_float_32_translating v_steepness;
  WREN_valid_float_32_translating v_slope_length;
  WREN_valid_float_32_translating v_pH;
  WREN_valid_float_32_translating v_cation_exchange_capacity;
  WREN_valid_float_32_translating v_leaching_depth;

  // One range-checked value per layer 1 to 12 (element 0 is null); not bound to the file.
  using Layer_values = std::unique_ptr<WREN_valid_float_32_translating>[13];
  Layer_values v_layer_thickness;
  Layer_values v_bypass_coef;
  Layer_values v_bulk_density;
  Layer_values v_perm_wilt_point;
  Layer_values v_field_capacity;
  Layer_values v_vol_WC_at_1500;
  Layer_values v_vol_WC_at_33;
  Layer_values v_sand;
  Layer_values v_clay;
  Layer_values v_silt;
  Layer_values v_sat_hydraul_cond_m_d;
  Layer_values v_air_entry_pot;
  Layer_values v_soil_b;

  // The whole-profile texture of files from before the layer sections.
  int16_t percent_sand_obsolete;
  int16_t percent_clay_obsolete;
  int16_t percent_silt_obsolete;

 protected:
  // A whole-profile percentage read from the file becomes layer 1's when layer 1 was not
  // entered by the user (its code lacks the bit) and the file gives a percentage that is
  // not 0 and not already layer 1's percentage truncated (as this record writes it).
  void migrate_obsolete_texture();
  // Values that are not finite numbers take their defaults; the layer count is kept
  // within 1 to 12.
  void repair_damaged_values();
};

class Smart_soil_parameters : public Soil_parameters {
 public:
  // A Soil_parameters, its user flags set, and one estimator per layer.
  Smart_soil_parameters();
  ~Smart_soil_parameters() override;

  // After reading: the plain record's repairs and migration, the user flags, and new
  // estimators over the values read.
  void get_end() override;

  // The stored value when the user entered it (its bit is set), else the layer
  // estimator's, which is then stored too.
  float get_bulk_density(uint8_t layer) override;
  float get_vol_WC_at_1500(uint8_t layer) override;
  float get_vol_WC_at_33(uint8_t layer) override;
  float get_sat_hydraul_cond_m_d(uint8_t layer) override;

  // Set (fix) or clear one bit of the layer's code; for bulk density, the water contents
  // and the saturated conductivity the estimator's status becomes fixed or unknown too.
  virtual void fix_bulk_density(uint8_t layer, bool fix);
  virtual void fix_perm_wilt_point(uint8_t layer, bool fix);
  virtual void fix_field_capacity(uint8_t layer, bool fix);
  virtual void fix_vol_WC_at_1500(uint8_t layer, bool fix);
  virtual void fix_vol_WC_at_33(uint8_t layer, bool fix);
  virtual void fix_sat_hydraul_cond_m_d(uint8_t layer, bool fix);
  // The stored value when it is at least 1e-7 (air entry) or 1e-6 (b) in size, else the
  // estimator's.
  virtual float get_air_entry_pot(uint8_t layer);
  virtual float get_soil_b(uint8_t layer);
  // The thickness of the layers in use, m.
  virtual double get_depth();
  // Water between field capacity and wilting point down to `to_depth` (m of water).
  virtual double get_water_holding_capacity(double to_depth);
  virtual double get_water_holding_capacity();

  // Fills the record from component `i_seqnum` of map unit `i_muid` of the STATSGO survey
  // whose tables ("comp.dbf", "layer.dbf") lie in the folder of `i_statsgo_mapunit_dbf`
  // (found whatever their letter case). True when anything was taken.
  bool read_available_statsgo_data(const WREN::File_name& i_statsgo_mapunit_dbf, const std::string& i_muid,
                                   uint16_t i_seqnum);

  // The estimator of layer 1 to 12 (element 0 is null).
  std::unique_ptr<soil_texture_hydraulics> layer_texture_hydraulics[13];
  float saturation_32[13];  // not in the file

 private:
  void build_estimators();
  soil_texture_hydraulics* estimator(uint8_t layer);
  void set_user_bit(uint8_t layer, int16_t bit, bool set);
};
