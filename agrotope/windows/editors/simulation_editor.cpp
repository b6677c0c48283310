/*
 * Presents a simulation's parameters as an eight-page form, saves them, and runs the model on the
 * saved file. open_simulation_editor gives the record its file name and opens a SimDocument, whose
 * make_dialog builds SimCtrlDlg directly on the document's record; controls bind to record fields,
 * so there is no separate copy of the data. view_created then supplies the folder for file names
 * and moves the options file beside the simulation. Simulate needs its steps in order: name, save,
 * file checks, validation, run. Page 8's buttons are bound to output_names, which is reassigned in
 * place whenever the simulation gets another name.
 */
#include "agrotope/windows/editors/simulation_editor.h"

#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <optional>
#include <utility>

#include "agrotope/cpp/analysis/crop_production.h"
#include "agrotope/cpp/options.h"
#include "agrotope/cpp/output_variables.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/editors/editor_document.h"
#include "agrotope/windows/model_run.h"
#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/os/program_path.h"
#include "platform/os/registry_store.h"
#include "platform/os/working_folder.h"
#include "platform/ui/launcher.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/format/vv_file.h"
#include "wren/jiv/button.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/file_bar.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/file_dialog.h"
#include "wren/translator.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
namespace S = simulation_editor;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind check = Control_kind::check_box;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind edit = Control_kind::edit;
constexpr Control_kind frame = Control_kind::group_box;
constexpr Control_kind text = Control_kind::static_text;

// The layer table of page 3 has a column per layer and a row per amount, so that the
// twelve layers fit across the page.
constexpr int layer_x0 = 78;
constexpr int layer_step = 34;
constexpr int layer_width = 32;
// Layers count from 1. layer_x(1) is 78 and layer_x(12) is 78 + 11 * 34 = 452, so the last column
// ends at 484, inside the form's width of 490. The step is 2 more than the width, which leaves the
// gap between columns; widening either means checking the twelfth column again.
constexpr int layer_x(int layer)
{
  return layer_x0 + (layer - 1) * layer_step;
}

// The page tabs along the top; each page below them; the buttons of every page along the
// bottom. The pesticide and visualisation groups have no page and are left out.
constexpr Template_item simulation_items[] = {
    {S::tabs, Control_kind::page_tabs, 0, "", 4, 4, 482, 20},

    // Page 1: run options and models.
    {S::description_label, drawn, 1, "Description", 4, 31, 64, 12},
    {S::description_edit, edit, 1, "", 72, 30, 414, 14},
    {S::starting_date_label, drawn, 1, "Starting date", 4, 50, 64, 12},
    {S::starting_date_button, button, 1, "", 72, 48, 100, 14},
    {S::ending_date_label, drawn, 1, "Ending date", 250, 50, 64, 12},
    {S::ending_date_button, button, 1, "", 318, 48, 100, 14},
    {S::infiltration_model_label, drawn, 1, "Infiltration model", 4, 70, 150, 12},
    {S::cascade_radio, radio, 1, "Cascade", 12, 84, 140, 10, 1},
    {S::finite_diff_radio, radio, 1, "Finite difference", 12, 96, 140, 10, 1},
    {S::runoff_model_label, drawn, 1, "Runoff model", 166, 70, 150, 12},
    {S::no_runoff_radio, radio, 1, "No runoff", 174, 84, 140, 10, 2},
    {S::curve_number_radio, radio, 1, "SCS Curve number", 174, 96, 140, 10, 2},
    {S::numerical_radio, radio, 1, "Numerical solution", 174, 108, 140, 10, 2},
    {S::snow_pack_model_label, drawn, 1, "Snow pack model", 328, 70, 158, 12},
    {S::no_snow_pack_radio, radio, 1, "No snow pack", 336, 84, 150, 10, 3},
    {S::simple_snow_pack_radio, radio, 1, "Temperature based", 336, 96, 150, 10, 3},
    {S::energy_snow_pack_radio, radio, 1, "Energy balance based", 336, 108, 150, 10, 3},
    {S::rainfall_intensity_check, check, 1, "Rainfall intensity generation", 174, 122, 160, 10},
    {S::salinity_check, check, 1, "Salinity", 12, 142, 150, 10},
    {S::soil_freezing_check, check, 1, "Soil freezing", 12, 154, 150, 10},
    {S::runtime_graph_check, check, 1, "Run-time graph", 174, 142, 150, 10},
    {S::display_profile_check, check, 1, "Soil profile", 174, 154, 150, 10},
    {S::format_file_bar, drawn, 1, "", 4, 176, 482, 16},

    // Page 2: input files.
    {S::soil_file_bar, drawn, 2, "", 4, 32, 482, 16},
    {S::location_file_bar, drawn, 2, "", 4, 52, 482, 16},
    {S::rotation_file_bar, drawn, 2, "", 4, 72, 482, 16},
    {S::optional_events_groupbox, frame, 2, "Optional event table files", 4, 96, 482, 78},
    {S::management_file_bar, drawn, 2, "", 10, 112, 470, 16},
    {S::recalibration_file_bar, drawn, 2, "", 10, 132, 470, 16},
    {S::water_table_file_bar, drawn, 2, "", 10, 152, 470, 16},

    // Page 3: the initial soil profile (a column per layer) and its recalibration.
    {S::soil_layer_init_label, drawn, 3, "Initial soil profile", 4, 30, 300, 12},
    {S::layer_label, drawn, 3, "Layer", 4, 47, 70, 12},
    {S::H2O_label, drawn, 3, "H2O m3/m3", 4, 63, 70, 12},
    {S::NO3_label, drawn, 3, "NO3 KgN/ha", 4, 79, 70, 12},
    {S::NH4_label, drawn, 3, "NH4 KgN/ha", 4, 95, 70, 12},
    {S::organic_matter_label, drawn, 3, "Organic matter", 4, 111, 70, 12},
    {S::salinity_label, drawn, 3, "Salinity", 4, 127, 70, 12},
#define AGRO_LAYER_COLUMN(n)                                                        \
  {S::layer_label + n, drawn, 3, #n, layer_x(n), 46, layer_width, 14},              \
      {S::H2O_label + n, edit, 3, "", layer_x(n), 62, layer_width, 14},             \
      {S::NO3_label + n, edit, 3, "", layer_x(n), 78, layer_width, 14},             \
      {S::NH4_label + n, edit, 3, "", layer_x(n), 94, layer_width, 14},             \
      {S::organic_matter_label + n, edit, 3, "", layer_x(n), 110, layer_width, 14}, \
  {                                                                                 \
    S::salinity_label + n, edit, 3, "", layer_x(n), 126, layer_width, 14            \
  }
    AGRO_LAYER_COLUMN(1),
    AGRO_LAYER_COLUMN(2),
    AGRO_LAYER_COLUMN(3),
    AGRO_LAYER_COLUMN(4),
    AGRO_LAYER_COLUMN(5),
    AGRO_LAYER_COLUMN(6),
    AGRO_LAYER_COLUMN(7),
    AGRO_LAYER_COLUMN(8),
    AGRO_LAYER_COLUMN(9),
    AGRO_LAYER_COLUMN(10),
    AGRO_LAYER_COLUMN(11),
    AGRO_LAYER_COLUMN(12),
#undef AGRO_LAYER_COLUMN
    {S::water_table_salinity_bar, drawn, 3, "Water table salinity", 4, 146, 240, 16},
    {S::run_erosion_check, check, 3, "Erosion", 252, 149, 110, 10},
    {S::erode_soil_check, check, 3, "Remove eroded soil", 366, 149, 120, 10},
    {S::recalib_note, drawn, 3,
     "To recalibrate soil profile values every year, select the month and day for the recalibration,", 4, 168,
     482, 12},
    {S::norecalib_note, drawn, 3, "Select No Date for no recalibration.", 4, 180, 482, 12},
    {no_id, text, 3, "Water content", 4, 196, 56, 10},
    {S::H2O_recalibrate_button, button, 3, "", 62, 194, 60, 14},
    {no_id, text, 3, "Nitrate", 126, 196, 56, 10},
    {S::NO3_recalibrate_button, button, 3, "", 184, 194, 60, 14},
    {no_id, text, 3, "Ammonium", 248, 196, 56, 10},
    {S::NH4_recalibrate_button, button, 3, "", 306, 194, 60, 14},
    {no_id, text, 3, "Organic matter", 370, 196, 56, 10},
    {S::POM_recalibrate_button, button, 3, "", 426, 194, 60, 14},

    // Page 4: residue.
    {S::residue_label, drawn, 4, "Residue", 4, 30, 300, 12},
    {S::surface_residue_bar, drawn, 4, "", 4, 46, 360, 16},
    {S::incorp_residue_bar, drawn, 4, "", 4, 66, 360, 16},
    {S::residue_N_conc_bar, drawn, 4, "", 4, 86, 360, 16},
    {S::residue_decomposition_bar, drawn, 4, "", 4, 106, 360, 16},

    // Page 5: nitrogen.
    {S::run_nitrogen_check, check, 5, "Nitrogen", 4, 32, 240, 10},
    {S::constant_org_matter_check, check, 5, "Constant organic matter", 4, 46, 240, 10},
    {S::nitrogen_label, drawn, 5, "Transformation adjustments", 4, 62, 300, 12},
    {S::adjust_nitrify_bar, drawn, 5, "", 4, 78, 360, 16},
    {S::adjust_denitrify_bar, drawn, 5, "", 4, 98, 360, 16},
    {S::adjust_mineralize_bar, drawn, 5, "", 4, 118, 360, 16},
    {S::max_transform_depth_bar, drawn, 5, "", 4, 138, 360, 16},

    // Page 6: CO2.
    {S::CO2_check, check, 6, "CO2", 4, 32, 240, 10},
    {S::initial_CO2_bar, drawn, 6, "", 4, 48, 360, 16},
    {S::annual_CO2_change_bar, drawn, 6, "", 4, 68, 360, 16},

    // Page 7: projects.
    {S::crop_prod_groupbox, frame, 7, "Crop production function", 4, 28, 482, 56},
    {S::crop_prod_check, check, 7, "Crop production function of water", 10, 42, 300, 10},
    {S::crop_prod_notes1_label, drawn, 7,
     "Requires automatic irrigation management and a daily report format with (year,day of year, irrigation)",
     10, 56, 470, 12},
    {S::crop_prod_notes2_label, drawn, 7,
     "Each level runs as its own simulation, named by its percentage (0.sim to 150.sim), with its output "
     "folder "
     "beside it.",
     10, 68, 470, 12},
    {S::STATSGO_groupbox, frame, 7, "STATSGO database support (optional)", 4, 88, 482, 112},
    {S::STATSGO1_label, drawn, 7,
     "If you have a STATSGO database, you can select the MAPUNIT.DBF file, a soil MUID and SEQNUM.  ", 10,
     102, 470, 12},
    {S::STATSGO2_label, drawn, 7,
     "The soil parameters available in the corresponding STATSGO database records will superimpose "
     "(override) "
     "the soil parameters in the selected soil parameter file when the simulation is run (the soil file "
     "itself "
     "is not modified).",
     10, 116, 470, 22},
    {S::STATSGO3_label, drawn, 7,
     "This optional feature is usually used when creating template simulation files in GIS applications.", 10,
     140, 470, 12},
    {S::mapunit_dbf_file_bar, drawn, 7, "mapunit.dbf", 10, 156, 470, 16},
    {S::MUID_label, drawn, 7, "Map Unit ID (I.e. WA001)", 10, 180, 100, 12},
    {S::MUID_edit, edit, 7, "", 112, 179, 50, 14},
    {S::SEQNUM_label, drawn, 7, "Soil sequence number", 170, 180, 90, 12},
    {S::SEQNUM_bar, drawn, 7, "", 262, 178, 150, 16},
    {S::STATSGO_none_button, button, 7, "<-None", 416, 179, 50, 14},

    // Page 8: the run's outputs.
    {S::plot_view_button, drawn, 8, "", 4, 32, 156, 16},
    {S::summary_button, drawn, 8, "", 4, 52, 156, 16},
    {S::schedule_button, drawn, 8, "", 4, 72, 156, 16},
    {S::profile_button, drawn, 8, "", 4, 92, 156, 16},
    {S::daily_button, drawn, 8, "", 166, 32, 156, 16},
    {S::harvest_button, drawn, 8, "", 166, 52, 156, 16},
    {S::annual_button, drawn, 8, "", 166, 72, 156, 16},
    {S::directory_button, drawn, 8, "", 166, 92, 156, 16},
    {S::daily_N_button, drawn, 8, "", 328, 32, 158, 16},
    {S::harvest_N_button, drawn, 8, "", 328, 52, 158, 16},
    {S::annual_N_button, drawn, 8, "", 328, 72, 158, 16},
    {S::output_buttons_note, drawn, 8,
     "These buttons only work if the file extensions .XLS and .TXT are associated with spreadsheet and text "
     "editor programs, respectively.",
     4, 116, 482, 22},

    {1, button, 0, "OK", 4, 212, 56, 14},
    {2, button, 0, "Cancel", 64, 212, 56, 14},
    {JIV::save_as_button, button, 0, "Save as", 124, 212, 56, 14},
    {S::validate_button, button, 0, "Validate", 244, 212, 76, 14},
    {S::simulate_button, button, 0, "Simulate", 324, 212, 96, 14},
    {9, button, 0, "Help", 430, 212, 56, 14},
};

constexpr Dialog_template simulation_template{S::dialog, "Simulation control", 490, 230, simulation_items};

// The dialog's title phrase names a file requester elsewhere; the template's title stands.
const JIV_dialog_layout_translating LO_SimCtrlDlg = {S::dialog, 0, 0, 0, 0, 0, "simulation\\general.htm", 0};

constexpr std::uint32_t file_bar_styles = 0x40000019;
// Shared by the form's number bars except the soil sequence number on page 7, which passes styles
// of its own. A change here therefore reaches pages 3 to 6 together.
constexpr std::uint32_t number_bar_styles = 0xA010;
// Titles of pages 1 to 4, in page order; SetupWindow adds the other four after them. The order
// must agree with the page numbers in simulation_items.
constexpr int tab_phrases[] = {328, 854, 838, 458};
// The first tab uses this phrase number too. set_simulate_caption switches the button from it to
// phrase_simulating for a run and back afterwards.
constexpr int phrase_simulate = 328;
constexpr int phrase_simulating = 851;

// Layouts of the page's plain controls: id, page, caption phrase (0: the template's text),
// help page.
struct Plain {
  int id;
  std::int8_t page;
  int phrase;
  const char* help;
};
// Serves buttons and file bars as well as labels. Position and size are passed as zeros because
// the rectangles stand in simulation_items, so each id needs a row there with the same page
// number.
JIV_static_layout_translating label_layout(const Plain& p, std::uint32_t styles = 0)
{
  return {static_cast<std::int16_t>(p.id), p.page, 0, 0, 0, 0, p.phrase, p.help, styles, 0};
}
// The toggle layout has no rows and columns, so the phrase follows directly after the two position
// fields. The values are matched by position: copying the list from label_layout would put zeros
// where the phrase and the help page belong.
JIV_static_no_rows_cols_toggle_layout_translating toggle_layout(const Plain& p)
{
  return {static_cast<std::int16_t>(p.id), p.page, 0, 0, p.phrase, p.help, 0, 0};
}
// Carries no phrase, unlike the two helpers above; cols stands in that place. Most callers leave
// cols at 0, while the two STATSGO fields on page 7 ask for 3.
JIV_static_edit_layout edit_layout(int id, std::int8_t page, const char* help, std::uint32_t styles = 0,
                                   std::int16_t cols = 0)
{
  return {static_cast<std::int16_t>(id), page, 0, 0, cols, help, styles, 0};
}

const char* const general_help = "simulation\\general.htm";

// Borrowed, not owned: nothing here deletes it, so whoever sets it must keep the object alive
// while the editors can run a simulation, or set null again first.
agApp* program_application = nullptr;

// The application object Simulate runs the model through while the program has set none.
agApp& editors_application()
{
  // Tested at each call, so an application set later takes over from the fallback, and setting
  // null brings the fallback back.
  if (program_application) return *program_application;
  // Function statics are built on first use, once, in this order, and destroyed in reverse. The
  // fallback application is thus built after the templates and the registry it is given, and goes
  // before them.
  static const Document_templates templates;
  static platform::Registry_store registry{std::string()};
  static agApp own(templates, registry, platform::program_path());
  return own;
}

std::string native(const std::string& name)
{
  return platform::resolve_path(platform::to_native_path(name));
}

// Asks about the file the record refers to, not about the bare name, because a relative name
// belongs to the simulation's folder and not necessarily to the current working folder.
bool names_existing_file(const Valid_simulation_parameters& record, const WREN::File_name& name)
{
  return record.referenced_file(name).exists();
}

}  // namespace

const platform::gui::Dialog_templates& simulation_editor::templates()
{
  static const platform::gui::Dialog_templates module{&simulation_template};
  return module;
}

void simulation_editor::set_application(agApp* app)
{
  program_application = app;
}

agApp& simulation_editor::application()
{
  return editors_application();
}

// Derives the names of a run's outputs from the simulation's file name alone; no file is opened
// here. C++ initialises members in the order of their declaration, so recorded_qwd must stay
// declared before output_dirname, which reads its folder.
Simulation_outputs::Simulation_outputs(const SIM_filename& simulation)
    : recorded_qwd(SIM_output_filename(
          simulation, WREN::File_name("recorded", "qwd", "Agrotope output database", "*.qwd"))),
      output_dirname(recorded_qwd.get_path(true)),
      output_profile_dirname(SIM_output_soil_profile_filename(simulation, simulation).get_path(true)),
      shedule_txt(Agrotope_schedule_filename(simulation)),
      totals_htm(Agrotope_totals_htm_filename(simulation))
{
  // Pairs each spreadsheet member with the base name of its file. The names do not always follow
  // the members: harvest_N_xls is "growth_N_balance". The same text serves as the description
  // passed with the name.
  const std::pair<WREN::File_name*, const char*> reports[] = {
      {&daily_xls, "daily"},
      {&harvest_xls, "harvest"},
      {&annual_xls, "annual"},
      {&daily_N_xls, "daily_N_balance"},
      {&harvest_N_xls, "growth_N_balance"},
      {&annual_N_xls, "annual_N_balance"},
  };
  for (const auto& [name, report] : reports)
    *name = SIM_output_filename(simulation, WREN::File_name(report, "xls", report, "*.xls"));
}

// ---------------------------------------------------------------- SimCtrlDlg

SimCtrlDlg::SimCtrlDlg(Valid_simulation_parameters& record, SimDocument& doc,
                       const WREN::Date_time& sim_date_time, wxWindow* parent, JIV_hosting hosting)
    : Data_record_dialog(record, parent, LO_SimCtrlDlg, S::templates(), hosting), record(record), doc(doc)
{
  set_tabs_resource(S::tabs);
  // ag_suite_paths may be null. The plot viewer is then looked for in this program's own folder
  // instead of the suite's product folder.
  const AG_suite_paths* suite = ag_suite_paths;
  const std::string product_folder =
      suite ? std::string(suite->get_agrotope_dir()) : platform::program_folder();
  // Set before the page 8 buttons are made, since the plot button is given this name. The
  // extension comes from the platform, so the name suits the system the program runs on.
  plotview_exe.set(product_folder + "/plotview" + platform::program_extension);

  // Most controls are created without keeping a pointer; they are given this dialog, and later
  // code finds them again through bound_controls(). The Simulate button and the sequence number
  // bar are the two whose pointers are kept.
  simulate_button = new JIV_button(this, label_layout({S::simulate_button, 0, phrase_simulate, nullptr}));
  new JIV_button(this, label_layout({S::validate_button, 0, 554, nullptr}));

  // Page 1.
  new JIV_label(this, label_layout({S::description_label, 1, 793, "simulation\\general.htm#description"}));
  new JIV_text_edit(record.description, this,
                    edit_layout(S::description_edit, 1, "simulation\\general.htm#description"));
  const char* const period = "simulation\\general.htm#period";
  new JIV_label(this, label_layout({S::starting_date_label, 1, 206, period}));
  new JIV_date_button(record.starting_date, this, label_layout({S::starting_date_button, 1, 206, period}));
  new JIV_label(this, label_layout({S::ending_date_label, 1, 207, period}));
  new JIV_date_button(record.ending_date, this, label_layout({S::ending_date_button, 1, 207, period}));
  const char* const infiltration = "simulation\\general.htm#infiltration_model";
  new JIV_label(this, label_layout({S::infiltration_model_label, 1, 309, infiltration}));
  // The number after the field is the value that button stands for. Infiltration counts from 1,
  // while the runoff and snow pack groups count from 0. show_hide_controls compares
  // infiltration_model and runoff_model with 2, so renumbering a button means changing it as well.
  new JIV_radio_button(record.infiltration_model, 1, this,
                       toggle_layout({S::cascade_radio, 1, 310, infiltration}));
  new JIV_radio_button(record.infiltration_model, 2, this,
                       toggle_layout({S::finite_diff_radio, 1, 311, infiltration}));
  new JIV_label(this, label_layout({S::runoff_model_label, 1, 312, "simulation\\general.htm#runoff_model"}));
  new JIV_radio_button(record.runoff_model, 0, this,
                       toggle_layout({S::no_runoff_radio, 1, 313, "simulation\\general.htm#no_runoff"}));
  new JIV_radio_button(record.runoff_model, 1, this,
                       toggle_layout({S::curve_number_radio, 1, 0, "simulation\\general.htm#SCS_runoff"}));
  new JIV_radio_button(
      record.runoff_model, 2, this,
      toggle_layout({S::numerical_radio, 1, 315, "simulation\\general.htm#numerical_runoff"}));
  const char* const snow = "simulation\\snow_pack.htm";
  new JIV_label(this, label_layout({S::snow_pack_model_label, 1, 316, snow}));
  new JIV_radio_button(record.snow_pack_model, 0, this, toggle_layout({S::no_snow_pack_radio, 1, 317, snow}));
  new JIV_radio_button(record.snow_pack_model, 1, this,
                       toggle_layout({S::simple_snow_pack_radio, 1, 318, snow}));
  new JIV_radio_button(record.snow_pack_model, 2, this,
                       toggle_layout({S::energy_snow_pack_radio, 1, 319, snow}));
  const char* const salinity_help = "simulation\\general.htm#salinity";
  const char* const graph_help = "simulation\\general.htm#runtime_graph";
  new JIV_check_box(record.run_salinity, this, toggle_layout({S::salinity_check, 1, 214, salinity_help}));
  new JIV_check_box(record.run_freezing, this,
                    toggle_layout({S::soil_freezing_check, 1, 861, salinity_help}));
  new JIV_check_box(record.plot_view, this, toggle_layout({S::runtime_graph_check, 1, 322, graph_help}));
  new JIV_check_box(record.display_profile, this,
                    toggle_layout({S::display_profile_check, 1, 838, graph_help}));
  new JIV_check_box(
      record.rainfall_intensity, this,
      toggle_layout({S::rainfall_intensity_check, 1, 0, "simulation\\general.htm#intensity_30min"}));
  // A file bar is bound to three record fields: the file's name, its status and the name of its
  // report page. validate_button_clicked opens the report pages of the soil, location, management
  // and rotation files from those same fields.
  new JIV::File_bar(
      record.report_format_filename, record.format_file_status, record.v_format_filename_htm, this,
      label_layout({S::format_file_bar, 1, 155, "simulation\\format.htm#report"}, file_bar_styles));

  // Page 2.
  const char* const soil_location = "simulation\\general.htm#soil_location";
  new JIV::File_bar(record.soil_filename, record.soil_file_status, record.v_soil_filename_htm, this,
                    label_layout({S::soil_file_bar, 2, 343, soil_location}, file_bar_styles));
  new JIV::File_bar(record.location_filename, record.location_file_status, record.v_location_filename_htm,
                    this, label_layout({S::location_file_bar, 2, 711, soil_location}, file_bar_styles));
  new JIV::File_bar(record.rotation_filename, record.rotation_file_status, record.v_rotation_filename_htm,
                    this,
                    label_layout({S::rotation_file_bar, 2, 327, "simulation\\rotation.htm#rotation_page"},
                                 file_bar_styles));
  // This bar and the next two lie in the optional group of the page. simulate_button_clicked tests
  // for the soil and location files by name before a run and has no such test for these three.
  new JIV::File_bar(record.management_filename, record.management_file_status,
                    record.v_management_filename_htm, this,
                    label_layout({S::management_file_bar, 2, 172, "simulation\\general.htm#dated_events"},
                                 file_bar_styles));
  const char* const recalibration = "simulation\\recalibration.htm";
  new JIV::File_bar(record.recalibration_filename, record.recalibration_file_status,
                    record.v_recalibration_filename_htm, this,
                    label_layout({S::recalibration_file_bar, 2, 0, recalibration}, file_bar_styles));
  new JIV::File_bar(record.water_table_filename, record.water_table_file_status,
                    record.v_water_table_filename_htm, this,
                    label_layout({S::water_table_file_bar, 2, 0, recalibration}, file_bar_styles));

  // Page 3.
  const char* const initial = "simulation\\soil_profile.htm#initial";
  const char* const initial_water = "simulation\\soil_profile.htm#initial_water";
  const char* const initial_N = "simulation\\soil_profile.htm#initial_N";
  const char* const initial_salinity = "simulation\\soil_profile.htm#initial_salinity";
  new JIV_label(this, label_layout({S::soil_layer_init_label, 3, 329, initial}));
  new JIV_label(this, label_layout({S::layer_label, 3, 358, initial_water}));
  new JIV_label(this, label_layout({S::H2O_label, 3, 0, initial_N}));
  new JIV_label(this, label_layout({S::NO3_label, 3, 0, initial_N}));
  new JIV_label(this, label_layout({S::NH4_label, 3, 0, initial_N}));
  new JIV_label(this, label_layout({S::organic_matter_label, 3, 333, initial_N}));
  new JIV_label(this, label_layout({S::salinity_label, 3, 334, initial_N}));
  // Indexes 1 to 12 are used, as in the template, so the record's arrays must reach index 12 and
  // their pointers must be set for each of these layers: they are dereferenced here without a
  // test.
  for (int i = 1; i <= 12; ++i) {
    // A cell's id is the id of its row label plus the layer number, the same sum AGRO_LAYER_COLUMN
    // uses: the water cell of layer 3 is S::H2O_label + 3. The twelve ids after each row label
    // therefore have to stay free for its cells.
    const auto id = [i](int row) { return static_cast<std::int16_t>(row + i); };
    new JIV_status_report_button(record.layer_status[i], this,
                                 JIV_layout(id(S::layer_label), 3, 0, 0, 0, 0, "", initial, 3, 0));
    // The zero is typed because JIV_layout takes either a phrase number or a caption text in this
    // place, and a plain 0 is also a null pointer constant. This form plainly picks the phrase
    // number.
    new JIV_valid_float_edit(
        *record.v_H2O[i], this,
        JIV_layout(id(S::H2O_label), 3, 0, 0, 0, 0, std::int32_t{0}, initial_water, 0, 0));
    new JIV_valid_float_edit(
        *record.v_percent_organic_matter[i], this,
        JIV_layout(id(S::organic_matter_label), 3, 0, 0, 0, 0, std::int32_t{0}, initial_N, 0, 0));
    new JIV_valid_float_edit(*record.v_N_NO3[i], this,
                             JIV_layout(id(S::NO3_label), 3, 0, 0, 0, 0, std::int32_t{0}, initial_N, 0, 0));
    new JIV_valid_float_edit(*record.v_N_NH4[i], this,
                             JIV_layout(id(S::NH4_label), 3, 0, 0, 0, 0, std::int32_t{0}, initial_N, 0, 0));
    new JIV_valid_float_edit(
        *record.v_salt[i], this,
        JIV_layout(id(S::salinity_label), 3, 0, 0, 0, 0, std::int32_t{0}, initial_salinity, 0, 0));
  }
  // The second argument is the flag that enables the bar. Here it is the record's own salinity
  // option, so ticking the box on page 1 governs this number; bars that depend on no option are
  // given JIV::common_enabled.
  new JIV::Float_bar(record.v_initial_water_table_salinity, record.run_salinity, this,
                     edit_layout(S::water_table_salinity_bar, 3, initial_salinity, number_bar_styles));
  new JIV_check_box(record.run_erosion, this,
                    toggle_layout({S::run_erosion_check, 3, 306, "simulation\\general.htm#erosion"}));
  new JIV_check_box(record.erode_soil, this,
                    toggle_layout({S::erode_soil_check, 3, 307, "simulation\\general.htm#remove_eroded"}));
  const std::pair<int, WREN::Date*> recalibrations[] = {
      {S::H2O_recalibrate_button, &record.H2O_recalibrate_date},
      {S::NO3_recalibrate_button, &record.N_NO3_recalibrate_date},
      {S::NH4_recalibrate_button, &record.N_NH4_recalibrate_date},
      {S::POM_recalibrate_button, &record.POM_recalibrate_date},
  };
  // Runs parallel to the table above: entry k of one belongs to entry k of the other, so k = 2
  // joins the NH4 button and date with the ammonium caption. Adding a date means extending both
  // tables and the loop's bound of 4.
  const char* const recalibration_captions[] = {"Water content recalibration_date",
                                                "Nitrate recalibration date", "Ammonium recalibration date",
                                                "Organic matter recalibration date"};
  for (int k = 0; k < 4; ++k)
    new JIV_date_button(*recalibrations[k].second, this,
                        JIV_layout(static_cast<std::int16_t>(recalibrations[k].first), 3, 0, 0, 0, 0,
                                   recalibration_captions[k], recalibration, 0x8, 0));
  new JIV_label(this, label_layout({S::recalib_note, 3, 0, recalibration}));
  new JIV_label(this, label_layout({S::norecalib_note, 3, 0, recalibration}));

  // Page 4.
  const char* const residue = "simulation\\residue.htm";
  new JIV_label(this, label_layout({S::residue_label, 4, 308, residue}));
  new JIV::Float_bar(record.v_surface_residue, JIV::common_enabled, this,
                     edit_layout(S::surface_residue_bar, 4, residue, number_bar_styles));
  new JIV::Float_bar(record.v_incorp_residue, JIV::common_enabled, this,
                     edit_layout(S::incorp_residue_bar, 4, residue, number_bar_styles));
  new JIV::Float_bar(record.v_residue_N_conc, JIV::common_enabled, this,
                     edit_layout(S::residue_N_conc_bar, 4, residue, number_bar_styles));
  new JIV::Int_bar(record.v_decomposition_time, JIV::common_enabled, this,
                   edit_layout(S::residue_decomposition_bar, 4, residue, number_bar_styles));

  // Page 5.
  const char* const transform = "simulation\\nitrogen.htm#transform_adj";
  new JIV_check_box(
      record.run_nitrogen, this,
      toggle_layout({S::run_nitrogen_check, 5, 849, "simulation\\general.htm#nitrogen_option"}));
  new JIV_check_box(
      record.constant_organic_matter, this,
      toggle_layout({S::constant_org_matter_check, 5, 305, "simulation\\nitrogen.htm#const_org_matter"}));
  new JIV_label(this, label_layout({S::nitrogen_label, 5, 320, transform}));
  // The four adjustments below share record.run_nitrogen as their enabling flag, the same field
  // the check box at the top of the page changes. The page 6 bars depend on simulate_CO2 in the
  // same manner.
  new JIV::Float_bar(record.v_adjust_nitrify, record.run_nitrogen, this,
                     edit_layout(S::adjust_nitrify_bar, 5, transform, number_bar_styles));
  new JIV::Float_bar(record.v_adjust_denitrify, record.run_nitrogen, this,
                     edit_layout(S::adjust_denitrify_bar, 5, transform, number_bar_styles));
  new JIV::Float_bar(record.v_adjust_mineralize, record.run_nitrogen, this,
                     edit_layout(S::adjust_mineralize_bar, 5, transform, number_bar_styles));
  new JIV::Float_bar(record.v_max_transform_depth, record.run_nitrogen, this,
                     edit_layout(S::max_transform_depth_bar, 5, transform, number_bar_styles));

  // Page 6.
  new JIV_check_box(record.simulate_CO2, this, toggle_layout({S::CO2_check, 6, 341, "simulation\\co2.htm"}));
  new JIV::Float_bar(record.v_initial_CO2_conc, record.simulate_CO2, this,
                     edit_layout(S::initial_CO2_bar, 6, "simulation\\co2.htm#init_conc", number_bar_styles));
  new JIV::Float_bar(record.v_annual_CO2_change, record.simulate_CO2, this,
                     edit_layout(S::annual_CO2_change_bar, 6, "simulation\\co2.htm#annual_conc_increase",
                                 number_bar_styles));

  // Page 7.
  const char* const crop_prod = "simulation\\projects.htm#crop_prod_func";
  new JIV_check_box(record.crop_production_function, this,
                    toggle_layout({S::crop_prod_check, 7, 0, crop_prod}));
  new JIV_label(this, label_layout({S::crop_prod_notes1_label, 7, 0, crop_prod}));
  new JIV_label(this, label_layout({S::crop_prod_notes2_label, 7, 0, crop_prod}));
  for (int id : {S::STATSGO1_label, S::STATSGO2_label, S::STATSGO3_label, S::MUID_label, S::SEQNUM_label})
    new JIV_label(this, label_layout({id, 7, 0, nullptr}));
  new JIV::File_bar(record.statsgo_mapunit_dbf, record.mapunit_dbf_status, record.v_mapunit_htm, this,
                    label_layout({S::mapunit_dbf_file_bar, 7, 0, nullptr}, file_bar_styles));
  new JIV_text_edit(record.statsgo_muid, this, edit_layout(S::MUID_edit, 7, nullptr, 0, 3));
  // The sequence number is a whole number and uses an Int_bar, with a column count and styles that
  // differ from those of the other number bars.
  SEQNUM_edit = new JIV::Int_bar(record.v_statsgo_seqnum, JIV::common_enabled, this,
                                 edit_layout(S::SEQNUM_bar, 7, nullptr, 0x1100, 3));
  new JIV_button(this, label_layout({S::STATSGO_none_button, 7, 0, nullptr}));

  // Page 8: the buttons hold the output names, which setup_output_files_paths retargets.
  const std::pair<int, WREN::File_name*> file_buttons[] = {
      {S::summary_button, &output_names.totals_htm},      {S::schedule_button, &output_names.shedule_txt},
      {S::daily_button, &output_names.daily_xls},         {S::harvest_button, &output_names.harvest_xls},
      {S::annual_button, &output_names.annual_xls},       {S::daily_N_button, &output_names.daily_N_xls},
      {S::harvest_N_button, &output_names.harvest_N_xls}, {S::annual_N_button, &output_names.annual_N_xls},
  };
  // Parallel to file_buttons, whose size bounds the loop below; a button added there needs its
  // phrase at the same index here. Index 1, for example, gives the schedule button phrase 857.
  const int file_phrases[] = {856, 857, 451, 449, 846, 858, 859, 860};
  // The plot button is given a program as well as a file, plotview_exe and the recorded database,
  // while the report buttons below get just their file. sim_date_time is the simulation file's own
  // time, read by make_dialog before this constructor runs.
  new JIV::View_file_button(plotview_exe, output_names.recorded_qwd, sim_date_time, this,
                            label_layout({S::plot_view_button, 8, 322, nullptr}));
  for (std::size_t k = 0; k < std::size(file_buttons); ++k)
    new JIV::View_file_button(*file_buttons[k].second, sim_date_time, this,
                              label_layout({file_buttons[k].first, 8, file_phrases[k], nullptr}));
  // Two different folders: the first is the one holding the soil profile outputs, the second the
  // one holding recorded.qwd and so the general output folder of the run.
  new JIV::View_dir_button(output_names.output_profile_dirname, this,
                           label_layout({S::profile_button, 8, 838, nullptr}, 0x100));
  new JIV::View_dir_button(output_names.output_dirname, this,
                           label_layout({S::directory_button, 8, 855, nullptr}, 0x100));
  new JIV_label(this, label_layout({S::output_buttons_note, 8, 0, nullptr}));
}

// The test at the top makes a second call harmless; without it the eight tabs would be added
// twice. The base class sets the window up first, then the pages are added in the order of their
// numbers, 1 to 8, and page 1 is shown.
void SimCtrlDlg::SetupWindow()
{
  if (is_set_up()) return;
  JIV_form_dialog::SetupWindow();
  for (int phrase : tab_phrases) add_page(common_translate(phrase));
  // The nitrogen page's tab: phrase 96 names the salt output variable.
  add_page("Nitrogen");
  add_page("CO2");
  add_page("Projects");
  add_page(common_translate(853));
  show_page(1);
  // Output names need a named simulation. An unnamed one gets them later, when
  // SimDocument::save_as calls the same method.
  if (!doc.path().empty()) setup_output_files_paths(doc.simulation_filename());
}

// Commits the document and keeps a repeated failure from being reported on every page change. For
// a named document, the first failure is reported and sets the flag, later failures pass false to
// commit, and a success clears the flag so that the next failure is reported again. An unnamed
// document leaves the flag as it is.
bool SimCtrlDlg::perform_validation()
{
  const bool committed = doc.commit(!validation_failure_reported);
  if (!doc.path().empty()) validation_failure_reported = !committed;
  return committed;
}

void SimCtrlDlg::show_hide_controls()
{
  // Entering page 2 or 3 commits the record first, so merely changing pages can write the
  // simulation. Code that calls this method should expect that effect.
  if (current_page == 2 || current_page == 3) perform_validation();
  platform::gui::Form_panel& panel = form_window();
  // A missing control is passed over, so this can run before the panel has its windows.
  auto show = [&panel](int id, bool shown) {
    if (wxWindow* w = panel.control(id)) w->Show(shown);
  };
  const bool finite_difference = record.infiltration_model == 2;
  show(S::numerical_radio, current_page == 1 && finite_difference);
  // The base class's pass comes before the three check boxes below, so the conditions set here
  // have the last word on them. Called after them, it could undo what they set.
  JIV_form_dialog::show_hide_controls();
  // Intensity generation needs three things at once: page 1, finite difference infiltration and
  // the numerical runoff solution. Going back to the cascade model hides the box even if
  // runoff_model still holds 2.
  show(S::rainfall_intensity_check, current_page == 1 && finite_difference && record.runoff_model == 2);
  show(S::erode_soil_check, current_page == 3 && record.run_erosion);
  show(S::constant_org_matter_check, current_page == 5 && record.run_nitrogen);
}

void SimCtrlDlg::save_as_clicked()
{
  Data_record_dialog::save_as_clicked();
}

// Makes the simulation's folder the working folder of the whole process and derives the output
// names again. If the folder cannot be entered, the user is warned and the names are still
// updated. A name without a folder leaves the working folder alone.
void SimCtrlDlg::setup_output_files_paths(const SIM_filename& filename_sim)
{
  const std::string folder = filename_sim.get_path(true);
  if (!folder.empty()) {
    const std::string problem = platform::change_working_folder(native(folder));
    if (!problem.empty()) platform::ui::prompter().warn("Simulation control", problem);
  }
  // Assigned in place, not replaced by a new object, because the page 8 buttons were bound to
  // these members when the dialog was built. The repaint after it lets them show the new files.
  output_names = Simulation_outputs(filename_sim);
  form_window().Refresh();
}

// Each file bar gets its own copy of the function, not a folder text, so a bar asks for the folder
// when it needs it and stays right after the simulation is saved elsewhere. Controls of other
// kinds are skipped by the cast.
void SimCtrlDlg::set_names_folder(const std::function<std::string()>& folder)
{
  for (JIV_control_enhancements* control : bound_controls())
    if (auto* bar = dynamic_cast<JIV::File_bar*>(control)) bar->names_folder = folder;
}

// Finds a button by comparing its window with the panel's window for that template id. The test
// for a null window matters: an unknown id also gives null, and would otherwise match a button
// that has no window yet. The result is null when nothing of this kind has the id. The three
// look-ups that follow work alike for their own types.
JIV::View_file_button* SimCtrlDlg::output_file_button(int id) const
{
  for (JIV_control_enhancements* control : bound_controls())
    if (auto* b = dynamic_cast<JIV::View_file_button*>(control);
        b && b->get_window() && b->get_window() == form_window().control(id))
      return b;
  return nullptr;
}

JIV::View_dir_button* SimCtrlDlg::output_dir_button(int id) const
{
  for (JIV_control_enhancements* control : bound_controls())
    if (auto* b = dynamic_cast<JIV::View_dir_button*>(control);
        b && b->get_window() && b->get_window() == form_window().control(id))
      return b;
  return nullptr;
}

JIV::File_bar* SimCtrlDlg::file_bar(int id) const
{
  for (JIV_control_enhancements* control : bound_controls())
    if (auto* b = dynamic_cast<JIV::File_bar*>(control);
        b && b->get_window() && b->get_window() == form_window().control(id))
      return b;
  return nullptr;
}

JIV::Float_bar* SimCtrlDlg::float_bar(int id) const
{
  for (JIV_control_enhancements* control : bound_controls())
    if (auto* b = dynamic_cast<JIV::Float_bar*>(control);
        b && b->get_window() && b->get_window() == form_window().control(id))
      return b;
  return nullptr;
}

void SimCtrlDlg::button_clicked(wxCommandEvent& event)
{
  // Simulate and Validate are the two buttons handled here; the rest, Save as included, go to the
  // base class.
  switch (platform::gui::template_id_of(event.GetId())) {
    case S::simulate_button:
      simulate_button_clicked();
      return;
    case S::validate_button:
      validate_button_clicked();
      return;
    default:
      Data_record_dialog::button_clicked(event);
  }
}

void SimCtrlDlg::set_simulate_caption(int phrase)
{
  if (wxWindow* w = form_window().control(S::simulate_button)) {
    w->SetLabel(wxString::FromUTF8(common_translate(phrase)));
    // The run that follows holds the window until the model ends: the new caption is laid
    // out and drawn now, over the next few frames of the screen (the user's input waits).
    wxEventLoop temporary;
    // Yielding needs an active event loop. Normally the program's own is running; if none is, the
    // temporary one is activated. The optional is declared after the loop, so it is destroyed
    // first and deactivates the loop before that loop goes.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::optional<wxEventLoopActivator> active;
    if (!loop) {
      active.emplace(&temporary);
      loop = &temporary;
    }
    // Four rounds of 17 ms hold the caller for about 68 ms. In each round waiting UI events are
    // handled and the button is redrawn at once.
    for (int frame = 0; frame < 4; ++frame) {
      // Limited to the UI category, so clicks and keys stay queued. A full yield could let a
      // second click on Simulate start another run inside this one.
      loop->YieldFor(wxEVT_CATEGORY_UI);
      w->Update();
      wxMilliSleep(17);
    }
    loop->YieldFor(wxEVT_CATEGORY_UI);
  }
}

// Takes the user from a click to a finished run. Each failed step returns before the model starts,
// and the order matters: the name must exist before the save, and the save must succeed before the
// files are checked and the record is validated.
void SimCtrlDlg::simulate_button_clicked()
{
  if (!judge_for_save()) return;
  // A simulation without a name gets one first: the model runs a file on disk.
  if (doc.path().empty() && !doc.save_as()) return;
  // Read after the possible save_as, so this is the name the file really has. Taken earlier, it
  // would be the stand-by "noname.SIM" for a new simulation.
  const SIM_filename simulation = doc.simulation_filename();
  global_options.last_simulation.set(static_cast<const std::string&>(simulation));
  set_simulate_caption(phrase_simulating);
  // Restores the caption in its destructor, so each return below puts "Simulate" back without a
  // call of its own. The dialog must still exist when the method ends.
  struct Caption_back {
    SimCtrlDlg& dialog;
    ~Caption_back() { dialog.set_simulate_caption(phrase_simulate); }
  } caption_back{*this};

  // The model would run what is on disk: a simulation that could not be saved runs not.
  validation_failure_reported = false;
  // The flag was cleared just before, so a failure here is reported even if the same failure was
  // already reported on a page change.
  if (!perform_validation()) return;
  platform::ui::Prompter& prompter = platform::ui::prompter();
  // Soil and location files are tested before validation, each with its own message, and a missing
  // one ends the attempt with no offer to go on.
  if (!names_existing_file(record, record.soil_filename)) {
    prompter.show_message(platform::ui::Icon::error, S::missing_soil_caption, S::missing_soil_text);
    return;
  }
  if (!names_existing_file(record, record.location_filename)) {
    prompter.show_message(platform::ui::Icon::error, S::missing_location_caption, S::missing_location_text);
    return;
  }
  // The status is stored in the document as well, as write_report does, so the document's status
  // always comes from the latest validation made here or there.
  const Validation_status status = record.validate(simulation);
  doc.report_status = status;
  // Statuses from error_low_status up to pot_error_high_status, both included, need the user's
  // decision; others go straight to the run. Yes runs the model regardless, No opens the report
  // pages and stops, and Cancel just stops. The test relies on the order of the status values.
  if (status >= error_low_status && status <= pot_error_high_status) {
    const platform::ui::Question question(S::proceed_caption, S::proceed_text,
                                          platform::ui::Buttons::yes_no_cancel, platform::ui::Icon::error,
                                          platform::ui::Answer::yes);
    switch (prompter.ask(question)) {
      case platform::ui::Answer::yes:
        break;
      case platform::ui::Answer::no:
        validate_button_clicked();
        return;
      default:
        return;
    }
  }

  // Copied into a string of its own because it is needed again after the batch analysis, when
  // last_format is set back to it.
  const std::string format = record.report_format_filename;
  global_options.last_format.set(format);
  agApp& app = editors_application();
  // The batch case runs a series of simulations through the analysis object. batch_run is set
  // around it, and last_format is set again afterwards so that the option names this record's
  // format once the series is done.
  if (record.crop_production_function) {
    global_options.batch_run = true;
    const std::string simulation_folder = simulation.get_path(true);
    // The format's path is made absolute from this simulation's folder, because the analysis runs
    // other simulation files and a relative name could be read from another place.
    crop_production_function_simulation analysis(simulation, absolute_run_path(format, simulation_folder));
    analysis.run(app);
    global_options.last_format.set(format);
    global_options.batch_run = false;
  } else {
    // sim_rerun takes no arguments; the simulation and the report format for this run were put
    // into global_options above, so those assignments must come before it.
    app.sim_rerun();
  }
  // Both kinds of run end on page 8, where the buttons for the outputs are.
  show_page(8);
}

// Commits first, then opens the report pages in the order soil, location, management, rotation.
// The result of the commit is not used, so pages that exist are shown even when it fails. An empty
// name or a page not on disk is skipped silently.
void SimCtrlDlg::validate_button_clicked()
{
  perform_validation();
  for (WREN::File_name* report : {&record.v_soil_filename_htm, &record.v_location_filename_htm,
                                  &record.v_management_filename_htm, &record.v_rotation_filename_htm}) {
    if (report->empty()) continue;
    const std::string path = absolute_run_path(report->get());
    if (WREN::File_name(path).exists()) platform::ui::launcher().open_with_viewer(path);
  }
}

// ---------------------------------------------------------------- SimDocument

SIM_filename SimDocument::simulation_filename() const
{
  return SIM_filename(path().empty() ? std::string("noname.SIM") : path());
}

// A cancelled or failed save changes nothing further. After a successful one the record gets the
// new name first, since relative names in it belong to the simulation's folder, and then the
// dialog, if there is one, moves its output names and the working folder.
bool SimDocument::save_as()
{
  if (!VV_file_document::save_as()) return false;
  record.set_simulation_filename(simulation_filename());
  if (auto* form = static_cast<SimCtrlDlg*>(dialog())) form->setup_output_files_paths(simulation_filename());
  return true;
}

// The file's time is read before the dialog is built, because the constructor passes sim_date_time
// on to the output buttons. The static casts to SimCtrlDlg elsewhere in this class rely on this
// method making no other kind of dialog.
JIV::Data_record_dialog* SimDocument::make_dialog(wxWindow* parent)
{
  simulation_filename().get_date_time(sim_date_time);
  return new SimCtrlDlg(record, *this, sim_date_time, parent);
}

WREN::File_name SimDocument::file_name_for(const std::string& path) const
{
  return SIM_filename(path.empty() ? std::string("noname.SIM") : path);
}

// Validates the record again and keeps the status in the document. The repaint lets the form show
// statuses that validation has changed in the record; without a dialog the validation still runs.
void SimDocument::write_report()
{
  report_status = record.validate(simulation_filename());
  if (JIV::Data_record_dialog* form = dialog()) form->form_window().Refresh();
}

void SimDocument::view_created()
{
  // The bars find the files the simulation names in its own folder, whatever the working
  // folder is when they look.
  if (auto* form = static_cast<SimCtrlDlg*>(dialog()))
    form->set_names_folder(
        [this] { return path().empty() ? std::string() : simulation_filename().get_path(true); });
  const SIM_filename simulation = simulation_filename();
  // Set before the options are written, so both the old options file and the new one name this
  // simulation.
  global_options.last_simulation.set(static_cast<const std::string&>(simulation));
  // The options file could not be written: nothing is said, as the options are written
  // again at exit; the file that holds them moves all the same.
  if (!std::string(current_global_options_filename).empty())
    (void)WREN::VV_file(current_global_options_filename).set(global_options);
  // The folder is what stands before the last slash: "/farm/wheat.SIM" gives "/farm". The path is
  // made absolute first, so that the options file's name stays valid when the working folder
  // changes.
  const std::string full = absolute_run_path(simulation.get());
  const std::string folder = full.substr(0, full.rfind('/'));
  // From here on the options live beside the simulation. They were written to the previous file
  // above, if one was named, and are written again under the new name below, so the previous
  // folder keeps its own copy.
  current_global_options_filename.set(
      platform::resolve_path((folder.empty() ? std::string("/") : folder) + "/" + S::options_file_name));
  (void)WREN::VV_file(current_global_options_filename).set(global_options);
}

std::unique_ptr<platform::gui::Hosted_document> open_simulation_editor(const std::string& path)
{
  std::string chosen = path;
  // As in the rotation editor, the requester appears only when no path was given and "noname.SIM"
  // does not exist. Otherwise, or after a cancel, chosen stays empty and an unnamed simulation is
  // opened.
  if (chosen.empty()) {
    SIM_filename name(std::string("noname.SIM"));
    if (!name.exists() &&
        JIV_select_file(name, JIV::new_view_flags, common_translate(JIV::phrase::choose_file_prompt)))
      chosen = name;
  }
  auto document = std::make_unique<SimDocument>();
  // The icon is looked up by using the document kind as an index, so the template table must keep
  // the order of Document_kind.
  document->child_icon =
      document_template_table()[static_cast<std::size_t>(Document_kind::simulation)].child_icon;
  // Relative names in the file are the simulation folder's.
  if (!chosen.empty()) document->record.set_simulation_filename(SIM_filename(chosen));
  // The record had to learn its file name before this call, as reading resolves names against it.
  // A file that cannot be opened yields null, and the caller must test for it; the unfinished
  // document is freed by its unique_ptr.
  if (!document->open(chosen)) return nullptr;
  return document;
}
