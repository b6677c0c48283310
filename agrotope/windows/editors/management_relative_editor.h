#pragma once
// The relative-date management editor: a crop management file (".mgt") whose operations
// are dated in days from a growth stage or relative to the sowing year, on eight pages:
// description and sowing, irrigation (automatic and scheduled), automatic nitrogen with its
// split table, fertilization, clipping (automatic and scheduled), soil conservation,
// tillage and residue, and the harvest period. Saving writes the file and its ".htm"
// validation report.
//
// The show and enable rules of the settings pages follow the record:
// - page 1: the fifteen computed-sowing controls show for every sowing mode but the fixed
//   date; the five-day temperature bar is enabled in mode 1, the days to emergence in
//   mode 2 ("Computed date" and the days-to-emergence radio both choose mode 2, so with
//   mode 1 neither of the upper two radios is on);
// - page 2: the five automatic irrigation bars are enabled while automatic irrigation is
//   on; the period's dates stay usable;
// - page 3: the nitrogen controls show in modes 2 and 3, the split table when splitting
//   is on as well; the target yield bar is enabled in mode 2, the critical nitrate bar in
//   mode 3, sampling depth and efficiency in both. The split total shows its error light
//   unless the entries add up to exactly 100; such a table is saved unchanged;
// - page 5: the four biomass bars are enabled in clipping mode 1, frequency and leaf area
//   in mode 2.
#include <cstdint>
#include <memory>
#include <string>

#include "agrotope/windows/editors/management_event_list.h"
#include "platform/gui/hosted_document.h"

namespace JIV {
class Int_bar;
}

namespace management_relative {
// The dialog template's ids.
inline constexpr int dialog = 7000;
inline constexpr int tabs = 7001;
inline constexpr int description_label = 7020;
inline constexpr int description_edit = 7021;
// Page 1: sowing.
inline constexpr int sowing_mode_label = 7101;
inline constexpr int fixed_date_radio = 7102;
inline constexpr int computed_date_radio = 7103;
inline constexpr int moisture_conditions_label = 7104;
inline constexpr int delay_sowing_after_label = 7105;
inline constexpr int delay_after_precip_bar = 7106;
inline constexpr int appreciable_precip_bar = 7107;
inline constexpr int sow_only_when_PAW_label = 7108;
inline constexpr int min_required_bar = 7109;
inline constexpr int max_required_bar = 7110;
inline constexpr int temp_conditions_label = 7111;
inline constexpr int min_temp_req_radio = 7112;
inline constexpr int day5_temp_bar = 7113;
inline constexpr int days_to_emerge_radio = 7114;
inline constexpr int expected_days_to_emerge_bar = 7115;
inline constexpr int this_will_label = 7116;
inline constexpr int good_germination_label = 7117;
inline constexpr int good_planting_op_label = 7118;
// Page 2: irrigation.
inline constexpr int auto_irrig_check = 7201;
inline constexpr int max_allow_depletion_bar = 7202;
inline constexpr int depletion_observe_depth_bar = 7203;
inline constexpr int net_irrig_mult_bar = 7204;
inline constexpr int max_irrig_appl_bar = 7205;
inline constexpr int irrig_salinity_bar = 7206;
inline constexpr int period_label = 7210;
inline constexpr int start_date_label = 7211;
inline constexpr int start_date_button = 7212;
inline constexpr int end_date_label = 7213;
inline constexpr int end_date_button = 7215;
inline constexpr int irrigation_button = 7220;
inline constexpr int delete_irrigation_button = 7221;
inline constexpr int irrigation_list = 7222;
// Page 3: automatic nitrogen.
inline constexpr int soil_N_sampling_date_label = 7305;
inline constexpr int soil_N_sampling_date_button = 7306;
inline constexpr int no_auto_N_radio = 7311;
inline constexpr int optimal_radio = 7312;
inline constexpr int auto_N_radio = 7313;
inline constexpr int N_balance_based_radio = 7314;
inline constexpr int calibration_based_radio = 7315;
inline constexpr int split_auto_NO3_check = 7316;
inline constexpr int split_auto_NO3_date_label = 7317;
inline constexpr int split_auto_NO3_percent_label = 7318;
inline constexpr int target_yield_bar = 7320;
inline constexpr int critical_NO3_bar = 7321;
inline constexpr int sampling_depth_bar = 7322;
inline constexpr int fert_use_eff_bar = 7323;
inline constexpr int distribute_bar = 7330;
inline constexpr int distribute_list = 7331;
inline constexpr int distribute_insert_button = 7332;
inline constexpr int distribute_delete_button = 7333;
inline constexpr int distribute_value_bar = 7334;
inline constexpr int distribute_date_button = 7335;
// Page 4: fertilization.
inline constexpr int inorganic_label = 7390;
inline constexpr int inorg_N_insert_button = 7391;
inline constexpr int inorg_N_delete_button = 7392;
inline constexpr int inorg_N_list = 7393;
inline constexpr int organic_label = 7394;
inline constexpr int org_N_insert_button = 7395;
inline constexpr int org_N_delete_button = 7396;
inline constexpr int org_N_list = 7397;
// Page 5: clipping.
inline constexpr int adjust_rate_clip_bar = 7441;
inline constexpr int min_biomass_clip_bar = 7444;
inline constexpr int biomass_forces_clip_bar = 7447;
inline constexpr int trim_biomass_removed_bar = 7450;
inline constexpr int auto_clip_disabled_radio = 7455;
inline constexpr int auto_clip_biomass_radio = 7456;
inline constexpr int auto_clip_periodic_radio = 7457;
inline constexpr int clipping_frequency_bar = 7458;
inline constexpr int clipping_min_LAI_bar = 7464;
inline constexpr int clipping_fate_label = 7467;
inline constexpr int clip_remove_radio = 7468;
inline constexpr int clip_residue_radio = 7469;
inline constexpr int clip_harvest_radio = 7470;
inline constexpr int clipping_button = 7491;
inline constexpr int delete_clipping_button = 7492;
inline constexpr int clipping_list = 7493;
inline constexpr int automatic_clipping_mode_label = 7494;
// Page 6: soil conservation.
inline constexpr int soil_conserve_factor_bar = 7501;
inline constexpr int parameters_for_runoff_label = 7503;
inline constexpr int land_treatment_label = 7504;
inline constexpr int straight_row_radio = 7505;
inline constexpr int contoured_radio = 7506;
inline constexpr int terraced_radio = 7508;
inline constexpr int parameters_effective_label = 7509;
// Page 7: tillage and residue.
inline constexpr int tillage_button = 7601;
inline constexpr int delete_tillage_button = 7602;
inline constexpr int tillage_list = 7603;
inline constexpr int residue_button = 7610;
inline constexpr int delete_residue_button = 7611;
inline constexpr int residue_list = 7612;
// Page 8: harvest period.
inline constexpr int harvest_start_label = 7730;
inline constexpr int harvest_end_button = 7731;
inline constexpr int harvest_start_button = 7732;
inline constexpr int harvest_end_label = 7734;
inline constexpr int straw_to_residue_bar = 7740;

const platform::gui::Dialog_templates& templates();
}  // namespace management_relative

class ManagementDialog : public Management_events_dialog {
 public:
  ManagementDialog(Valid_management_parameters& record, wxWindow* parent,
                   JIV_hosting hosting = JIV_hosting::panel);

  void SetupWindow() override;
  // The enable flags of the sowing modes and of automatic nitrogen, from the record.
  void update_enables();
  // The rules of the settings pages (see the top of this file).
  void show_hide_controls() override;
  // The split total is the sum of the split entries' percentages; its bar shows it.
  void sum_auto_N_distribute();
  // A split entry on the distribute date with the distribute value, at the end of the table.
  void distribute_insert_clicked();
  // The selected split entries go and the total follows; with none selected, nothing
  // changes.
  void distribute_delete_clicked();

  // Enable flags of the settings pages' bars.
  bool computed_planting_enabled = false;
  bool mean_5_day_enabled = false;
  bool days_to_emerge_enabled = false;
  bool auto_NO3_enabled = false;
  bool target_yield_bar_enabled = false;
  bool critical_NO3_bar_enabled = false;
  bool sampling_depth_bar_enabled = false;
  bool fert_use_eff_bar_enabled = false;
  bool auto_clipping_biomass_enabled = false;
  bool auto_clipping_periodic_enabled = false;

  // The split table's total (an error unless exactly 100), and the value and date of the
  // next split entry; none of them is stored in the file.
  std::int16_t auto_NO3_distribute_total = 100;
  WREN_valid_int16_translating v_auto_NO3_distribute_total;
  std::int16_t distribute_value = 100;
  WREN_valid_int16_translating v_distribute_value;
  date_phenologic_syncronization distribute_date;

  JIV_list_box* distribute_listbox = nullptr;
  JIV::Int_bar* distribute_total_bar = nullptr;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  void recompute_mode_flags();
};

class Crop_management_document : public JIV::Record_document<Valid_management_parameters> {
 public:
  Validation_status report_status = unavailable_status;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // The ".htm" report beside the file ("noname" without a path).
  void write_report() override;
  // The file becomes the last relative-date management file used.
  void view_created() override;
};

// The relative-date management editor's factory.
std::unique_ptr<platform::gui::Hosted_document> open_crop_management_editor(const std::string& path);
