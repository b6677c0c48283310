#pragma once
// Management files: how a crop is managed. The sowing rule, the row layout, automatic
// clipping, the harvest period, automatic nitrogen fertilization with its soil sampling,
// one automatic irrigation period, and the lists of scheduled operations. Crop management
// files (".MGT") normally synchronise their operations to growth stages or to the years of
// a rotation, fixed-events files (".MGS") put them on calendar dates; one record reads and
// writes both, since only the operations' dates tell them apart.
//
// Unlike the other parameter files, a management file keeps nothing the record does not
// bind: a save writes exactly the record's layout. The operations of each kind are the
// numbered sections tillage_1, tillage_2 ... counted by the key tillages (and so for the
// other kinds) in the section [management].
#include <cstdint>
#include <string>

#include "agrotope/cpp/management_operations.h"
#include "wren/format/data_record.h"
#include "wren/valid_values.h"
#include "wren/tqlabmod/soil/scs/land_use.h"

// Phrase numbers of the management file's range-checked values.
namespace phrase {
constexpr int mgmt_sowing_avg_temp = 252;
constexpr int mgmt_sowing_min_PAW = 257;
constexpr int mgmt_sowing_PAW = 254;
constexpr int mgmt_sowing_max_PAW = 256;
constexpr int mgmt_expected_days_to_emerge = 255;
constexpr int mgmt_delay_after_precip = 250;
constexpr int mgmt_appreciable_precip = 253;
constexpr int mgmt_clipping_frequency = 245;
constexpr int mgmt_clipping_frequency_2 = 173;
constexpr int mgmt_straw_to_residue = 30;
constexpr int mgmt_soil_conservation_factor = 212;
constexpr int mgmt_target_yield_N_uptake = 246;
constexpr int mgmt_critical_soil_NO3 = 247;
constexpr int mgmt_soil_N_sampling_depth = 248;
constexpr int mgmt_fertilizer_use_efficiency = 249;
constexpr int mgmt_adjust_growth_rate_for_clipping = 234;
constexpr int mgmt_minimum_biomass_for_clipping = 235;
constexpr int mgmt_biomass_forces_clipping = 242;
constexpr int mgmt_minimum_LAI_for_clipping = 236;
constexpr int mgmt_max_allowable_depletion = 196;
constexpr int mgmt_depletion_observe_depth = 191;
constexpr int mgmt_net_irrigation_mult = 199;
constexpr int mgmt_max_application = 197;
constexpr int mgmt_units_C = 632;
constexpr int mgmt_units_fraction = 640;
constexpr int mgmt_units_m = 633;
constexpr int mgmt_units_multiplier = 639;
constexpr int mgmt_units_LAI = 636;
constexpr int mgmt_units_growth_rate = 683;
}  // namespace phrase


// How the sowing date is decided.
extern const char* const planting_date_mode_label_table[4];  // "FIXED_DATE", "MIN_TEMP_REQ", "DAYS_TO_EMERGE"
extern const char* const clipping_modes_label_table[4];      // "disabled", "biomass", "periodic"
extern const char* const automatic_nitrogen_model_label_table[5];

// The one automatic irrigation period of a management file.
class Automatic_irrigation_period {
 public:
  // Relative days 1 to 365 of the reference year; the defaults below.
  Automatic_irrigation_period();
  Automatic_irrigation_period(const Automatic_irrigation_period&) = delete;
  Automatic_irrigation_period& operator=(const Automatic_irrigation_period&) = delete;

  float get_max_allowable_depletion() const { return max_allowable_depletion_32; }
  float get_depletion_observe_depth() const { return depletion_observe_depth_32; }
  float get_net_irrigation_mult() const { return net_irrigation_mult_32; }
  float get_max_application() const { return max_application_32; }
  float get_chem_concentration() const { return chem_concentration_32; }
  float get_salinity() const { return salinity_32; }

  date_phenologic_syncronization start_date_phen_sync;
  date_phenologic_syncronization end_date_phen_sync;
  float max_allowable_depletion_32 = 0;  // fraction of available water depleted before irrigating
  float depletion_observe_depth_32 = 0;  // m
  float net_irrigation_mult_32 = 0;
  float max_application_32 = 0;  // mm, largest single application
  float chem_concentration_32 = 0;
  float salinity_32 = 0;  // dS/m
  WREN_valid_float_32_translating v_max_allowable_depletion;
  WREN_valid_float_32_translating v_depletion_observe_depth;
  WREN_valid_float_32_translating v_net_irrigation_mult;
  WREN_valid_float_32_translating v_max_application;
  WREN_valid_float_32_translating v_chem_concentration;
  WREN_valid_float_32_translating v_salinity;
};

// Automatic nitrogen fertilization and its soil sampling.
class Automatic_NO3_options {
 public:
  Automatic_NO3_options();

  uint8_t automatic_nitrogen_mode = 0;  // automatic_nitrogen_model_label_table
  float target_yield_N_uptake_kg_ha = 0;
  float critical_soil_NO3_for_no_response_kg_ha = 0;
  float fertilizer_use_efficiency = 100;  // percent
  date_phenologic_syncronization soil_N_sampling_date_phen_sync;
  float soil_N_sampling_depth = 1.0f;  // m
  // Split the automatic nitrate amount over the automatic nitrate applications.
  bool split_auto_NO3_applications = false;
};

class Management_parameters : public WREN::Data_record_translating,
                              public Automatic_irrigation_period,
                              public Automatic_NO3_options {
 public:
  // Every default; the operation lists empty.
  Management_parameters();
  ~Management_parameters() override;

  void expect_structure() override;
  // A file with none of the record's sections or keys is "not a management file".
  std::string_view parameter_file_kind() const override { return "management"; }
  // A management file keeps nothing that the layout does not bind.
  bool preserve_unexpected_entries() override { return false; }
  // Empties the operation lists, so that a second read does not keep stale operations.
  void get_start() override;
  // Brings obsolete keys to the current fields (see the .cpp).
  void get_end() override;
  // Writes the obsolete keys that older readers understand.
  void set_start() override;

  virtual float param_sowing_avg_temp() const { return sowing_avg_temp; }
  virtual float param_sowing_min_PAW() const { return sowing_min_PAW; }
  virtual float param_sowing_max_PAW() const { return sowing_max_PAW; }

  void associate_with_crop(Crop_base* crop);
  void offset_relative_dates_to_year(int16_t year_offset);

  float get_adjust_relative_growth_rate_for_clipping() const
  {
    return adjust_relative_growth_rate_for_clipping_32;
  }
  float get_minimum_biomass_required_for_clipping() const { return minimum_biomass_required_for_clipping_32; }
  float get_biomass_forces_clipping() const { return biomass_forces_clipping_32; }
  float get_minimum_LAI_required_for_clipping() const { return minimum_LAI_required_for_clipping_32; }
  float get_soil_conservation_factor() const { return soil_conservation_factor_32; }
  float param_straw_to_residue() const { return straw_to_residue_32; }
  float get_row_azimuth() const { return row_azimuth; }
  float get_initial_row_width() const { return initial_row_width; }
  float get_initial_row_height() const { return initial_row_height; }
  float get_final_row_width() const { return final_row_width; }
  float get_final_row_height() const { return final_row_height; }
  float get_row_spacing() const { return row_spacing; }
  uint8_t param_land_treatment() const { return land_treatment; }

  std::string description;
  uint8_t land_treatment = STRAIGHT;  // Land_treatments
  uint8_t sowing_date_mode = 0;       // planting_date_mode_label_table
  int16_t delay_after_precip = 0;     // days of delay after appreciable precipitation
  float appreciable_precip_mm = 0;
  float sowing_avg_temp = 0;  // average temperature required for sowing
  float sowing_min_PAW = 0;   // plant-available water required for sowing (fractions)
  float sowing_max_PAW = 0;
  int16_t expected_days_to_emerge = 0;
  float row_azimuth = 0;
  float initial_row_width = 1.0f;
  float initial_row_height = 1.2f;
  float final_row_width = 1.0f;
  float final_row_height = 1.2f;
  float row_spacing = 2.7f;
  bool automatic_irrigation = false;            // apply the automatic irrigation period
  bool OLD_automatic_nitrogen = false;          // the obsolete on/off form of automatic nitrogen
  uint8_t automatic_clipping_mode = 0;          // clipping_modes_label_table
  uint8_t clipping_fate = CLIPPING_TO_HARVEST;  // of automatically clipped biomass
  WREN::Date earliest_date_to_clip_obsolete;
  WREN::Date latest_date_to_clip_obsolete;
  WREN::Date latest_date_to_harvest_relative_obsolete;  // read and written, not used
  float adjust_relative_growth_rate_for_clipping_32 = 0;
  float minimum_biomass_required_for_clipping_32 = 0;  // kg/ha
  float biomass_forces_clipping_32 = 0;                // kg/ha
  int16_t trim_biomass_removed = 0;                    // percent removed by automatic clipping
  float minimum_LAI_required_for_clipping_32 = 0;
  int16_t clipping_frequency = 0;     // days between periodic clippings
  int16_t obsolete_harvest_wait = 0;  // days between maturity and harvest, in older files
  date_phenologic_syncronization harvest_period_start_date_sync;
  date_phenologic_syncronization harvest_period_end_date_sync;
  float straw_to_residue_32 = 0;          // fraction of straw left as residue
  float soil_conservation_factor_32 = 0;  // conservation practice factor

  Operation_event_list irrigation_operations;
  Operation_event_list inorganic_nitrogen_operations;
  Operation_event_list organic_nitrogen_operations;
  Operation_event_list tillage_operations;
  Operation_event_list residue_operations;
  Operation_event_list chemical_operations;
  Operation_event_list clipping_operations;
  Operation_event_list auto_NO3_applications;

  WREN_valid_float_32_translating v_sowing_avg_temp;
  WREN_valid_float_32_translating v_sowing_min_PAW;
  WREN_valid_float_32_translating v_sowing_max_PAW;
  WREN_valid_int16_translating v_expected_days_to_emerge;
  WREN_valid_int16_translating v_delay_after_precip;
  WREN_valid_float_32_translating v_appreciable_precip_mm;
  WREN_valid_int16_translating v_trim_biomass_removed;
  WREN_valid_int16_translating v_clipping_frequency;
  WREN_valid_float_32_translating v_straw_to_residue;
  WREN_valid_float_32_translating v_soil_conservation_factor;
  WREN_valid_float_32_translating v_target_yield_N_uptake_kg_ha;
  WREN_valid_float_32_translating v_critical_soil_NO3_for_no_response_kg_ha;
  WREN_valid_float_32_translating v_soil_N_sampling_depth;
  WREN_valid_float_32_translating v_fertilizer_use_efficiency;
  WREN_valid_float_32_translating v_adjust_relative_growth_rate_for_clipping;
  WREN_valid_float_32_translating v_minimum_biomass_required_for_clipping;
  WREN_valid_float_32_translating v_biomass_forces_clipping;
  WREN_valid_float_32_translating v_minimum_LAI_required_for_clipping;

 private:
  // How many more operations the count keys of the file being read may create. A count
  // key holds at most 32767, and no management file holds more operations than that in
  // all: a damaged file whose counts call for the most of every kind must not make
  // hundreds of thousands of operations. Sections beyond the budget are not bound and
  // are dropped at the next save.
  int32_t operation_budget = max_operations;
  static constexpr int32_t max_operations = 32767;
  // What the harvest period was before a read: restored when the file has none.
  uint8_t harvest_start_sync_before_read = 0;
  uint8_t harvest_end_sync_before_read = 0;
};

// The numbered sections of one kind of operation: a section beyond the list's length gets a
// new operation of the default form, appended to the list, while the record's budget of
// new operations lasts.
template <class Operation>
class Operation_list_section_VV : public WREN::VV_list_enumerated_section {
 public:
  Operation_list_section_VV(std::string_view prefix, Operation_event_list& operations, int32_t& budget)
      : WREN::VV_list_enumerated_section(prefix, operations, true), budget(budget)
  {
  }
  bool setup_element_structure(WREN::Data_record& record, int16_t index) override
  {
    if (index < 1) return false;
    // Sections are set up in order, so the element is usually the one after the last: a
    // list of thousands of operations is not walked from its head for each of them.
    WREN::Unidirectional_list_node* node = nullptr;
    if (index > list.count()) {
      if (budget <= 0) return false;
      --budget;
      list.append(new Operation());
      node = list.get_tail();
    } else if (last_node && index == last_index + 1) {
      node = last_node->next;
    } else {
      node = list.get_head();
      for (int16_t n = 1; n < index && node; ++n) node = node->next;
    }
    if (!node) return false;
    node->get()->setup_structure(record);
    last_node = node;
    last_index = index;
    return true;
  }

 private:
  int32_t& budget;
  WREN::Unidirectional_list_node* last_node = nullptr;
  int16_t last_index = 0;
};

using tillage_operation_section_VV = Operation_list_section_VV<Tillage_operation>;
using residue_operation_section_VV = Operation_list_section_VV<Residue_operation>;
using clipping_operation_section_VV = Operation_list_section_VV<Clipping_operation>;
using irrigation_operation_section_VV = Operation_list_section_VV<Irrigation_operation>;
using inorganic_nitrogen_operation_section_VV = Operation_list_section_VV<Inorganic_nitrogen_operation>;
using organic_nitrogen_operation_section_VV = Operation_list_section_VV<Organic_nitrogen_operation>;
using chemical_operation_section_VV = Operation_list_section_VV<Chemical_operation>;
using auto_NO3_appl_section_VV = Operation_list_section_VV<Automatic_NO3_application>;
