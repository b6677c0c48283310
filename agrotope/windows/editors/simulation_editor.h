#pragma once
// The simulation control editor: a simulation file (".SIM") on eight pages (run options and
// models, input files, the initial soil profile, residue, nitrogen, CO2, projects and the
// run's outputs), with the Simulate and Validate buttons.
//
// Every commit writes the simulation file, then its ".htm" report and the reports of the
// files it names; switching to pages 2 and 3 commits too, so that the file bars and the
// layer buttons show fresh statuses. An automatic commit that fails is reported once, until
// one succeeds again; the document stays modified, so closing still asks.
//
// Opening a simulation makes "agrotope.ini" in its folder the program's options file (an
// existing file of that name in another letter case is that file), after writing the
// options to the file that held them before.
//
// Simulate saves and checks the simulation, stops at a missing soil or location file, asks
// before running files with errors or potential errors, then runs the model once (or the
// crop production analysis when the simulation asks for it) and shows page 8, whose buttons
// open the run's reports, spreadsheets and folders, and the output database in plotview.
// The editor never deletes an output: a run replaces its output folder itself.
#include <functional>
#include <memory>
#include <string>

#include "agrotope/cpp/simulation_report.h"
#include "platform/gui/hosted_document.h"
#include "wren/datetime/date_time.h"
#include "wren/jiv/record_document.h"

class agApp;
class JIV_button;
namespace JIV {
class File_bar;
class Float_bar;
class Int_bar;
class View_file_button;
class View_dir_button;
}  // namespace JIV

namespace simulation_editor {
// The dialog template's ids.
inline constexpr int dialog = 4000;
inline constexpr int tabs = 4001;
// Page 1.
inline constexpr int description_label = 4101;
inline constexpr int description_edit = 4102;
inline constexpr int starting_date_label = 4103;
inline constexpr int starting_date_button = 4104;
inline constexpr int ending_date_label = 4105;
inline constexpr int ending_date_button = 4106;
inline constexpr int format_file_bar = 4114;
inline constexpr int infiltration_model_label = 4120;
inline constexpr int cascade_radio = 4121;
inline constexpr int finite_diff_radio = 4122;
inline constexpr int runoff_model_label = 4125;
inline constexpr int no_runoff_radio = 4126;
inline constexpr int curve_number_radio = 4127;
inline constexpr int numerical_radio = 4129;
inline constexpr int snow_pack_model_label = 4130;
inline constexpr int no_snow_pack_radio = 4131;
inline constexpr int simple_snow_pack_radio = 4132;
inline constexpr int energy_snow_pack_radio = 4133;
inline constexpr int salinity_check = 4135;
inline constexpr int runtime_graph_check = 4136;
inline constexpr int rainfall_intensity_check = 4137;
inline constexpr int soil_freezing_check = 4138;
inline constexpr int display_profile_check = 4139;
// Page 2.
inline constexpr int soil_file_bar = 4107;
inline constexpr int location_file_bar = 4108;
inline constexpr int rotation_file_bar = 4109;
inline constexpr int management_file_bar = 4330;
inline constexpr int recalibration_file_bar = 4951;
inline constexpr int water_table_file_bar = 4952;
inline constexpr int optional_events_groupbox = 4953;
// Page 3: the layer rows are the row's id + the layer (1 to 12).
inline constexpr int run_erosion_check = 4201;
inline constexpr int erode_soil_check = 4202;
inline constexpr int water_table_salinity_bar = 4203;
inline constexpr int recalib_note = 4204;
inline constexpr int norecalib_note = 4205;
inline constexpr int soil_layer_init_label = 4209;
inline constexpr int layer_label = 4210;
inline constexpr int H2O_label = 4225;
inline constexpr int NO3_label = 4240;
inline constexpr int NH4_label = 4255;
inline constexpr int organic_matter_label = 4270;
inline constexpr int salinity_label = 4285;
inline constexpr int H2O_recalibrate_button = 4238;
inline constexpr int NO3_recalibrate_button = 4253;
inline constexpr int NH4_recalibrate_button = 4268;
inline constexpr int POM_recalibrate_button = 4283;
// Page 4.
inline constexpr int residue_label = 4401;
inline constexpr int surface_residue_bar = 4402;
inline constexpr int incorp_residue_bar = 4403;
inline constexpr int residue_N_conc_bar = 4404;
inline constexpr int residue_decomposition_bar = 4411;
// Page 5.
inline constexpr int nitrogen_label = 4500;
inline constexpr int adjust_denitrify_bar = 4501;
inline constexpr int adjust_nitrify_bar = 4503;
inline constexpr int adjust_mineralize_bar = 4504;
inline constexpr int max_transform_depth_bar = 4505;
inline constexpr int run_nitrogen_check = 4518;
inline constexpr int constant_org_matter_check = 4519;
// Page 6.
inline constexpr int initial_CO2_bar = 331;
inline constexpr int annual_CO2_change_bar = 332;
inline constexpr int CO2_check = 336;
// Page 7.
inline constexpr int STATSGO1_label = 4142;
inline constexpr int STATSGO2_label = 4143;
inline constexpr int STATSGO3_label = 4144;
inline constexpr int mapunit_dbf_file_bar = 4146;
inline constexpr int MUID_label = 4147;
inline constexpr int MUID_edit = 4148;
inline constexpr int SEQNUM_label = 4149;
inline constexpr int SEQNUM_bar = 4150;
inline constexpr int STATSGO_none_button = 4151;
inline constexpr int crop_prod_groupbox = 4152;
inline constexpr int STATSGO_groupbox = 4153;
inline constexpr int crop_prod_check = 4901;
inline constexpr int crop_prod_notes1_label = 4902;
inline constexpr int crop_prod_notes2_label = 4903;
// Page 8.
inline constexpr int plot_view_button = 4161;
inline constexpr int directory_button = 4162;
inline constexpr int schedule_button = 4163;
inline constexpr int daily_button = 4164;
inline constexpr int harvest_button = 4165;
inline constexpr int annual_button = 4166;
inline constexpr int profile_button = 4167;
inline constexpr int output_buttons_note = 4168;
inline constexpr int daily_N_button = 4171;
inline constexpr int harvest_N_button = 4172;
inline constexpr int annual_N_button = 4173;
inline constexpr int summary_button = 4174;
// Every page.
inline constexpr int validate_button = 4140;
inline constexpr int simulate_button = 4141;

// The messages and the question of Simulate.
inline constexpr const char* missing_soil_caption = "Missing soil file";
inline constexpr const char* missing_soil_text =
    "The soil parameter filename is required and must be selected";
inline constexpr const char* missing_location_caption = "Missing location file";
inline constexpr const char* missing_location_text =
    "The location parameter filename is required and must be selected";
inline constexpr const char* proceed_caption = "Proceed with simulation?";
inline constexpr const char* proceed_text =
    "One or more parameters in your parameter files may have invalid values.\nProceed with simulation?";

// The options file that follows the simulation's folder.
inline constexpr const char* options_file_name = "agrotope.ini";

const platform::gui::Dialog_templates& templates();

// The application whose model runs Simulate starts; the main program sets its own. While
// none is set the editors run the model through an application object of their own.
void set_application(agApp* app);
// The application the editors run the model through: the one set, or their own.
agApp& application();
}  // namespace simulation_editor

// The names of a simulation's outputs: the output folder beside the simulation file, named
// like it without its extension, and the files the model writes there.
struct Simulation_outputs {
  // Made from the simulation file's name; its output folder is created (not for a
  // simulation without a name, "noname").
  explicit Simulation_outputs(const SIM_filename& simulation);
  Simulation_outputs() = default;

  WREN::File_name recorded_qwd;  // "recorded.qwd", the output database
  WREN::Directory_name output_dirname{std::string()};
  WREN::Directory_name output_profile_dirname{std::string()};  // "soil_profile" inside
  WREN::File_name shedule_txt;                                 // "schedule.txt"
  WREN::File_name totals_htm;                                  // "totals.htm"
  WREN::File_name daily_xls, harvest_xls, annual_xls;
  WREN::File_name daily_N_xls, harvest_N_xls, annual_N_xls;
};

class SimDocument;

class SimCtrlDlg : public JIV::Data_record_dialog {
 public:
  // `sim_date_time` is when the simulation file was last written as the editor opened; the
  // output buttons call older files out of date.
  SimCtrlDlg(Valid_simulation_parameters& record, SimDocument& doc, const WREN::Date_time& sim_date_time,
             wxWindow* parent, JIV_hosting hosting = JIV_hosting::panel);

  // The eight tabs, page 1, and the output names of the document's simulation.
  void SetupWindow() override;
  // Pages 2 and 3 commit the document first (their statuses need it). The numerical runoff
  // radio button and the rainfall intensity check box only on page 1 with finite
  // difference infiltration (the check box also only with numerical runoff), the eroded
  // soil check box on page 3 while erosion runs, the constant organic matter check box on
  // page 5 while nitrogen runs. The record's values stay as they are.
  void show_hide_controls() override;
  // Saves under a new name (the document's Save As), which retargets the output buttons.
  void save_as_clicked() override;

  // The output names of `filename_sim`, which also becomes the working folder's simulation
  // (the working folder moves to its folder); the output buttons follow.
  virtual void setup_output_files_paths(const SIM_filename& filename_sim);
  // The file bars read relative names from `folder` (the simulation's own folder).
  void set_names_folder(const std::function<std::string()>& folder);

  // Saves, checks the simulation and runs it; see the top of the file.
  virtual void simulate_button_clicked();
  // Saves and checks, then opens the reports of the soil, location, management and
  // rotation files that exist.
  virtual void validate_button_clicked();
  // Commits the document; a failure is reported once until a commit succeeds.
  bool perform_validation();

  const Simulation_outputs& outputs() const { return output_names; }
  // The controls of page 8, the number bars and the file bars, by id; null for another id.
  JIV::View_file_button* output_file_button(int id) const;
  JIV::View_dir_button* output_dir_button(int id) const;
  JIV::Float_bar* float_bar(int id) const;
  JIV::File_bar* file_bar(int id) const;
  JIV::Int_bar* seqnum_bar() const { return SEQNUM_edit; }

  Valid_simulation_parameters& record;
  SimDocument& doc;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  void set_simulate_caption(int phrase);

  Simulation_outputs output_names;
  WREN::File_name plotview_exe;
  JIV_button* simulate_button = nullptr;
  JIV::Int_bar* SEQNUM_edit = nullptr;
  bool validation_failure_reported = false;
};

class SimDocument : public JIV::Record_document<Valid_simulation_parameters> {
 public:
  // Save As, then the editor's output buttons follow the new name.
  bool save_as() override;
  // The simulation file name of the document: its path, or "noname" without one.
  SIM_filename simulation_filename() const;

  // The time the document's file was last written, taken as the view was made (now when
  // it cannot be read).
  WREN::Date_time sim_date_time;
  // The worst status of the last check.
  Validation_status report_status = unavailable_status;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // The whole-run check: the simulation's report and the reports of the files it names;
  // the form then shows the new statuses.
  void write_report() override;
  // The simulation becomes the last one used; the options are written to their file and
  // then to "agrotope.ini" in the simulation's folder, which holds them from now on. The
  // file bars read the names from the simulation's folder.
  void view_created() override;
};

// The simulation editor's factory. A new simulation first asks for a name (starting on
// "noname.SIM"); a cancelled requester opens a document without a name.
std::unique_ptr<platform::gui::Hosted_document> open_simulation_editor(const std::string& path);
