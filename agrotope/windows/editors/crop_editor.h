#pragma once
// The crop editor: a crop file (".crp") on thirteen pages chosen from a page list at the
// right (classification, growth, morphology, phenology, vernalization, photoperiod,
// harvest, residue, nitrogen, salinity, CO2, dormancy, cold hardiness). Every control
// writes straight into the document's record; saving writes the file and its ".htm"
// validation report.
//
// Light to biomass is shown in g/MJ, 1000 times the file's kg/MJ. The editor's record
// holds it so from the moment it is made: every read (the file, a class's default file)
// and every write takes it back to file units for the file alone and scales it again after,
// whatever the read or write did, so a key the file lacks keeps the value as it was and a
// failed write leaves it in editor units. The report is written after the write, in
// editor units, as the editor shows it.
//
// A crop class's default file (the class list on page 1, "<- Load defaults") is read over
// the record after the user said Yes; a class with no default file there is named in a
// message and changes nothing.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "agrotope/cpp/crop.h"
#include "platform/gui/hosted_document.h"
#include "wren/jiv/record_document.h"

class JIV_combo_box;
class JIV_list_box;
class WREN_valid_number;

namespace crop_editor {
// The dialog template's ids.
inline constexpr int dialog = 900;
inline constexpr int page_list = 1024;
inline constexpr int description_label = 1002;
inline constexpr int description_edit = 1003;
inline constexpr int crop_class_combo = 1005;
inline constexpr int load_defaults_button = 1006;
inline constexpr int landuse_label = 1010;
inline constexpr int row_crop_radio = 1011;
inline constexpr int small_grain_radio = 1012;
inline constexpr int close_seed_radio = 1013;
inline constexpr int pasture_radio = 1014;
inline constexpr int photosynthetic_label = 1020;
inline constexpr int C3_radio = 1021;
inline constexpr int C4_radio = 1022;
inline constexpr int perennial_check = 1023;
// Page 2, growth.
inline constexpr int biomass_water_ratio_bar = 1101;
inline constexpr int light_to_biomass_bar = 1104;
inline constexpr int at_pt_limit_bar = 1107;
inline constexpr int at_pt_root_limit_bar = 1110;
inline constexpr int opt_temp_for_growth_bar = 1113;
inline constexpr int max_water_uptake_bar = 1116;
inline constexpr int crit_leaf_wtr_pot_bar = 1119;
inline constexpr int wilt_leaf_wtr_pot_bar = 1122;
// Page 3, morphology.
inline constexpr int max_root_depth_bar = 1141;
inline constexpr int initial_GAI_bar = 1143;
inline constexpr int max_LAI_bar = 1144;
inline constexpr int frac_LAI_mature_bar = 1147;
inline constexpr int specific_leaf_area_bar = 1150;
inline constexpr int leaf_stem_partition_bar = 1153;
inline constexpr int leaf_duration_bar = 1156;
inline constexpr int kc_bar = 1159;
inline constexpr int leaf_duration_sens_bar = 1162;
inline constexpr int ET_crop_coef_bar = 1165;
// Page 4, phenology.
inline constexpr int DDD_emerge_label = 1201;
inline constexpr int DD_emerge_bar = 1202;
inline constexpr int DDD_tuber_init_label = 1205;
inline constexpr int DD_tuber_init_bar = 1206;
inline constexpr int DDD_peak_LAI_label = 1209;
inline constexpr int peak_LAI_bar = 1210;
inline constexpr int flowering_check = 1213;
inline constexpr int DD_begin_flower_bar = 1214;
inline constexpr int grainfilling_check = 1217;
inline constexpr int DD_begin_grain_fill_bar = 1218;
inline constexpr int DDD_begin_maturity_label = 1221;
inline constexpr int DD_begin_maturity_bar = 1222;
inline constexpr int DD_veraison_bar = 1223;
inline constexpr int DD_base_temp_bar = 1225;
inline constexpr int DD_cutoff_temp_bar = 1228;
inline constexpr int pheno_sens_bar = 1231;
// Page 5, vernalization.
inline constexpr int vern_low_temp_bar = 1241;
inline constexpr int vern_high_temp_bar = 1244;
inline constexpr int vern_start_bar = 1247;
inline constexpr int vern_end_bar = 1250;
inline constexpr int vern_min_factor_bar = 1253;
inline constexpr int vernalization_check = 1256;
// Page 6, photoperiod.
inline constexpr int photoperiod_start_bar = 1281;
inline constexpr int photoperiod_end_bar = 1283;
inline constexpr int photo_period_label = 1285;
inline constexpr int photoperiod_check = 1288;
// Page 7, harvest.
inline constexpr int harvestclass_label = 1301;
inline constexpr int harvest_leafcrop_radio = 1302;
inline constexpr int harvest_rootcrop_radio = 1303;
inline constexpr int harvest_tubercrop_radio = 1304;
inline constexpr int harvest_grains_radio = 1305;
inline constexpr int harvest_pasture_radio = 1306;
inline constexpr int harvest_tea_radio = 1307;
inline constexpr int harvest_wine_grape_radio = 1308;
inline constexpr int sens_water_stress_label = 1309;
inline constexpr int ndx_unstressed_bar = 1310;
inline constexpr int ndx_filling_bar = 1312;
inline constexpr int ndx_flowering_bar = 1315;
inline constexpr int ndx_tuber_init_bar = 1320;
inline constexpr int ndx_tuber_growth_bar = 1323;
inline constexpr int ndx_growth_bar = 1330;
inline constexpr int translocation_bar = 1332;
inline constexpr int max_fruit_load_bar = 1333;
inline constexpr int fract_total_solids_bar = 1334;
// Page 8, residue.
inline constexpr int decomposition_time_bar = 1351;
inline constexpr int residue_area_mass_bar = 1354;
// Page 9, nitrogen.
inline constexpr int nitrogen_fixation_check = 1402;
inline constexpr int adjust_N_uptake_bar = 1403;
inline constexpr int adjust_N_avail_bar = 1406;
inline constexpr int residual_N_bar = 1409;
inline constexpr int N_max_conc_emerge_bar = 1412;
inline constexpr int N_max_conc_mature_bar = 1415;
inline constexpr int N_min_conc_mature_bar = 1418;
inline constexpr int min_N_conc_harvest_bar = 1421;
inline constexpr int max_N_stubble_bar = 1424;
// Page 10, salinity.
inline constexpr int for_50_yield_bar = 1433;
inline constexpr int salt_tolerance_bar = 1435;
// Page 11, CO2.
inline constexpr int elev_ref_CO2_conc_bar = 1451;
inline constexpr int base_ref_CO2_conc_bar = 1452;
inline constexpr int CO2_growth_ratio_bar = 1453;
// Page 12, dormancy.
inline constexpr int induce_dormancy_temp_bar = 1234;
inline constexpr int start_dormancy_valid_label = 1237;
inline constexpr int start_dormancy_valid_button = 1238;
inline constexpr int leave_dormancy_valid_label = 1259;
inline constexpr int leave_dormancy_valid_button = 1260;
inline constexpr int dormancy_NA_label = 1261;
// Page 13, cold hardiness.
inline constexpr int sens_cold_check = 1271;
inline constexpr int damage_cold_temp_bar = 1272;
inline constexpr int lethal_cold_temp_bar = 1275;
inline constexpr int salvagable_days_bar = 1276;

inline constexpr int page_count = 13;
// The crop classes of the class list, in list order: the default file's name (without
// ".crp") in the suite's default folder.
inline constexpr int class_count = 16;
extern const char* const default_crop_files[class_count];

const platform::gui::Dialog_templates& templates();

// The controls of `page` that its show and hide rules leave shown for `record` (every
// template control of the page when the page has no rules; the page list and the buttons
// of every page are not counted).
std::set<int> shown_controls(int page, const Crop_parameters& record);
}  // namespace crop_editor

// The crop record as the editor holds it: light to biomass in g/MJ (see above).
class Edited_crop_parameters : public Valid_crop_parameters {
 public:
  Edited_crop_parameters();

  void get_start() override;
  void get_end() override;
  void set_start() override;
  void set_end() override;

 private:
  bool in_file_units = false;
  float editor_value = 0;  // while in file units: the value before, and the value put in its place
  float file_value = 0;
  void to_file_units();
  void to_editor_units();
};

class CropDialog : public JIV::Data_record_dialog {
 public:
  CropDialog(Valid_crop_parameters& record, wxWindow* parent, JIV_hosting hosting = JIV_hosting::panel);

  void SetupWindow() override;
  // Also selects the page's entry of the page list.
  std::int8_t show_page(std::int8_t page) override;
  // The rules of the current page (crop_editor::shown_controls).
  void show_hide_controls() override;
  // Button 1006: asks, then reads the selected class's default file over the record.
  virtual void get_crop_class();
  // Every control shows its bound value again.
  void update_controls();
  // A number bar left with a value in its error range: the message is shown and the
  // focus kept there, once for that value.
  bool leave_control(wxWindow* left, wxWindow* entered) override;
  void list_selection_changed(int control_id) override;

  JIV_combo_box& class_combo() const { return *crop_class_combo_box; }

  Valid_crop_parameters& record;
  // Bound by the class list and read by nothing else: the class is written into no field.
  std::string unused_crop_class_description;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  JIV_list_box* page_list_box = nullptr;
  JIV_combo_box* crop_class_combo_box = nullptr;
  // The number bars' windows and their numbers, for leave-validation.
  struct Number_bar_entry {
    wxWindow* window;
    WREN_valid_number* number;
    std::function<double()> value;
  };
  std::vector<Number_bar_entry> number_bars;
  wxWindow* reported_window = nullptr;
  double reported_value = 0;
};

class CropDocument : public JIV::Record_document<Edited_crop_parameters> {
 public:
  // The worst status of the last report written.
  Validation_status report_status = unavailable_status;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // The ".htm" report beside the file.
  void write_report() override;
  // The file becomes the last crop used.
  void view_created() override;
};

// The crop editor's factory. A new crop opens without a name with the record's defaults;
// its first Save asks for one.
std::unique_ptr<platform::gui::Hosted_document> open_crop_editor(const std::string& path);
