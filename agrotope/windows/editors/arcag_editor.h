#pragma once
// The GIS cooperator project editor: a project file (".AAG") on four pages (the coverage and
// its mapped attributes, the statistics to map per output variable, the polygons to run, the
// analyses), which also runs the project and its analyses.
//
// The statistics shown belong to the variable selected last in one of the two variable
// lists; they reach the project when another variable is selected, and before the project is
// saved, run or closed. While a run or an analysis is on, OK and the analysis buttons are
// disabled, Cancel stops the run before its next polygon, and the editor refuses to close.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/arcag_coop.h"
#include "platform/gui/hosted_document.h"
#include "wren/jiv/record_document.h"

class JIV_check_box;
class JIV_list_box;
class JIV_combo_box;
namespace JIV {
class Completed_gauge;
}

namespace arcag_editor {
inline constexpr int dialog = 3300;
inline constexpr int tabs = 3302;
inline constexpr int coverage_label = 3303;
inline constexpr int coverage_button = 3304;
inline constexpr int template_label = 3305;
inline constexpr int polygon_ID_label = 3306;
inline constexpr int polygon_ID_combo = 3307;
inline constexpr int template_button = 3308;
inline constexpr int soils_check = 3310;
inline constexpr int soil_combo = 3312;
inline constexpr int weather_check = 3313;
inline constexpr int weather_combo = 3315;
inline constexpr int rotations_check = 3316;
inline constexpr int rotation_combo = 3318;
inline constexpr int PAW_check = 3319;
inline constexpr int PAW_combo = 3320;
inline constexpr int steepness_check = 3321;
inline constexpr int steepness_combo = 3322;
inline constexpr int NO3_check = 3323;
inline constexpr int NO3_combo = 3324;
inline constexpr int format_button = 3328;
inline constexpr int format_label = 3329;
inline constexpr int annual_label = 3351;
inline constexpr int annual_list = 3352;
inline constexpr int harvest_label = 3353;
inline constexpr int harvest_list = 3354;
inline constexpr int crop_separation_check = 3355;
inline constexpr int sum_check = 3356;
inline constexpr int mean_check = 3357;
inline constexpr int CV_check = 3358;
inline constexpr int prob90_check = 3359;  // 3360 80 %, 3361 70 %, 3362 60 %, 3363 50 %
inline constexpr int prob30_check = 3364;
inline constexpr int prob40_check = 3365;
inline constexpr int prob20_check = 3366;
inline constexpr int prob10_check = 3367;
inline constexpr int prob95_check = 3368;
inline constexpr int all_radio = 3370;
inline constexpr int subset_radio = 3371;
inline constexpr int last_polygon_bar = 3372;
inline constexpr int first_polygon_bar = 3373;
inline constexpr int gauge = 3375;
inline constexpr int equilibrate_label = 3376;
inline constexpr int equilibrate_bar = 3377;
inline constexpr int analysis_button = 3381;
inline constexpr int WHC_button = 3385;
inline constexpr int continue_check = 3387;

const platform::gui::Dialog_templates& templates();
}  // namespace arcag_editor

class ArcAG_dialog : public JIV::Data_record_dialog {
 public:
  ArcAG_dialog(ArcAG_cooperator_simulation& data, JIV::VV_file_document* doc, wxWindow* parent,
               JIV_hosting hosting = JIV_hosting::panel);

  void SetupWindow() override;
  // Page 1: the attribute choices when the coverage exists (each when its box is ticked);
  // page 2: the statistics of the selected variable ("Separate by crops" for harvest
  // variables only); page 3: the first and last polygon for a subset.
  void show_hide_controls() override;
  // Not while a run or an analysis is on; otherwise the ticks are stored first.
  bool CanClose() override;
  void list_selection_changed(int control_id) override;

  // The ticks into the option word of the selected variable.
  void save_check_flags();
  // The attribute choices from the coverage's fields.
  void coverage_selected();
  // The variable lists from the report format.
  void report_format_selected();
  // Checks the files, saves, asks, runs the project and (when asked for) the analysis.
  void OK_clicked();
  // Stops a run before its next polygon.
  void CANCEL_clicked();
  void run_vesterby_analysis();
  void view_soil_water_holding_capacities();
  bool running() const { return busy; }
  // The cells of the polygons of the last run.
  const JIV::Completed_gauge& gauge() const { return *completed_gauge; }

  ArcAG_cooperator_simulation& data;
  JIV::VV_file_document* doc;

  // The statistics of the selected variable, by option bit.
  bool crop_separation = true, sum = true, Xaverage = true, CV = false;
  bool prob95 = false, prob90 = false, prob80 = false, prob70 = false, prob60 = false;
  bool prob50 = false, prob40 = false, prob30 = false, prob20 = false, prob10 = false;
  bool harvest_list_box_focused = true;
  int options_index = 0;  // 1-based position in the focused list; 0 none
  bool curr_var_tallyable = false;
  bool continue_where_left_off = false;
  bool continue_run = true;
  std::uint8_t subset_choice = 0;  // 0 all polygons, 1 a subset
  // Per list position (from 1), whether the variable can be mapped.
  std::vector<bool> HRV_var_tallyable, YLY_var_tallyable;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  bool* check_value(int bit);
  void load_check_flags();
  void refill_attribute_combos();
  void set_busy(bool on);
  void select_in_list(int control_id);
  // Opens each file with the desktop's viewer; the files no program could show are named
  // in one message.
  static void show_written_files(const char* caption, const std::vector<std::string>& paths);
  std::string project_path() const;

  JIV_list_box* annual_box = nullptr;
  JIV_list_box* harvest_box = nullptr;
  std::vector<JIV_combo_box*> attribute_combos;
  std::vector<JIV_check_box*> statistic_boxes;
  JIV::Completed_gauge* completed_gauge = nullptr;
  int shown_options_index = -1;
  bool shown_harvest = true;
  bool busy = false;
};

class ArcAG_document : public JIV::Record_document<ArcAG_cooperator_simulation> {
 public:
  bool save() override;
  bool save_as() override;
  bool can_close() override;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // The project becomes the last one used.
  void view_created() override;
};

// The GIS cooperator project editor's factory.
std::unique_ptr<platform::gui::Hosted_document> open_arcag_editor(const std::string& path);
