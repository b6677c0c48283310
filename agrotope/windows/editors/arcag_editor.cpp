/*
 * Edits an ArcAG project and runs it, simulating the polygons of a coverage from a template
 * simulation. ArcAG_document hands its record to ArcAG_dialog, whose controls are bound to the
 * record's fields or to members of the dialog. The statistic check boxes are such members: one set
 * of bools serves whichever variable is selected, so save_check_flags must pack them into the
 * record before the selection moves or the project is saved, and load_check_flags unpacks them
 * again. OK saves the project, runs it and closes the form, while the busy flag bars a second run
 * and closing.
 */
#include "agrotope/windows/editors/arcag_editor.h"

#include <wx/listbox.h>
#include <wx/window.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/report_format.h"
#include "agrotope/windows/editors/editor_document.h"
#include "platform/gui/form_panel.h"
#include "platform/os/c_numbers.h"
#include "platform/os/path_map.h"
#include "platform/os/working_folder.h"
#include "platform/ui/launcher.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/format/dbase.h"
#include "wren/jiv/button.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/file_dialog.h"
#include "wren/jiv/list_box.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace A = arcag_editor;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind check = Control_kind::check_box;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind combo = Control_kind::combo_box;
constexpr Control_kind list = Control_kind::list_box;

// The tabs at the top; each page below them; the gauge of a run and the buttons along the
// bottom.
constexpr Template_item arcag_items[] = {
    {A::tabs, Control_kind::page_tabs, 0, "", 4, 4, 402, 20},

    {A::coverage_label, drawn, 1, "Coverage polygon attribute table", 4, 28, 402, 12},
    {A::coverage_button, button, 1, "", 4, 40, 402, 14},
    {A::polygon_ID_label, drawn, 1, "Polygon ID attribute", 4, 58, 120, 12},
    {A::polygon_ID_combo, combo, 1, "", 170, 56, 100, 14},
    {A::template_label, drawn, 1, "Template simulation", 4, 74, 402, 12},
    {A::template_button, button, 1, "", 4, 86, 402, 14},
    {A::soils_check, check, 1, "Soils mapped", 4, 104, 160, 12},
    {A::soil_combo, combo, 1, "", 170, 102, 100, 14},
    {A::weather_check, check, 1, "Weather mapped", 4, 119, 160, 12},
    {A::weather_combo, combo, 1, "", 170, 117, 100, 14},
    {A::rotations_check, check, 1, "Rotations mapped", 4, 134, 160, 12},
    {A::rotation_combo, combo, 1, "", 170, 132, 100, 14},
    {A::steepness_check, check, 1, "Steepness mapped", 4, 149, 160, 12},
    {A::steepness_combo, combo, 1, "", 170, 147, 100, 14},
    {A::PAW_check, check, 1, "Initial plant available water mapped", 4, 164, 160, 12},
    {A::PAW_combo, combo, 1, "", 170, 162, 100, 14},
    {A::NO3_check, check, 1, "Initial nitrate mapped", 4, 179, 160, 12},
    {A::NO3_combo, combo, 1, "", 170, 177, 100, 14},

    {A::format_label, drawn, 2, "Report format", 4, 30, 402, 12},
    {A::format_button, button, 2, "", 4, 44, 402, 14},
    {A::annual_label, drawn, 2, "Annual variables", 4, 62, 150, 12},
    {A::annual_list, list, 2, "", 4, 76, 150, 114},
    {A::harvest_label, drawn, 2, "Harvest variables", 158, 62, 150, 12},
    {A::harvest_list, list, 2, "", 158, 76, 150, 114},
    {A::crop_separation_check, check, 2, "Separate by crops", 314, 64, 92, 12},
    {A::sum_check, check, 2, "Sum", 314, 80, 92, 12},
    {A::mean_check, check, 2, "Mean", 314, 94, 92, 12},
    {A::CV_check, check, 2, "Coefficient of variation", 314, 108, 92, 12},
    {A::prob95_check, check, 2, "95 %", 314, 124, 44, 12},
    {A::prob90_check, check, 2, "90 %", 314, 138, 44, 12},
    {A::prob90_check + 1, check, 2, "80 %", 314, 152, 44, 12},
    {A::prob90_check + 2, check, 2, "70 %", 314, 166, 44, 12},
    {A::prob90_check + 3, check, 2, "60 %", 314, 180, 44, 12},
    {A::prob90_check + 4, check, 2, "50 %", 362, 124, 44, 12},
    {A::prob40_check, check, 2, "40 %", 362, 138, 44, 12},
    {A::prob30_check, check, 2, "30 %", 362, 152, 44, 12},
    {A::prob20_check, check, 2, "20 %", 362, 166, 44, 12},
    {A::prob10_check, check, 2, "10 %", 362, 180, 44, 12},

    {A::all_radio, radio, 3, "Simulate all polygons", 4, 32, 200, 12, 1},
    {A::subset_radio, radio, 3, "Simulate polygon subset", 4, 48, 200, 12, 1},
    {A::first_polygon_bar, drawn, 3, "", 4, 66, 200, 16},
    {A::last_polygon_bar, drawn, 3, "", 4, 86, 200, 16},
    {A::equilibrate_label, drawn, 3,
     "Number of years at the beginning of the simulation to skip for equilibriation", 4, 112, 402, 20},
    {A::equilibrate_bar, drawn, 3, "", 4, 134, 402, 16},
    {A::continue_check, check, 3, "Continue previous run", 4, 160, 200, 12},

    {A::WHC_button, button, 4, "View water holding capacity for all soils", 4, 34, 240, 14},
    {A::analysis_button, button, 4, "Perform analysis for probability distribution", 4, 54, 240, 14},

    {A::gauge, drawn, 0, "", 4, 196, 402, 10},
    {1, button, 0, "OK", 4, 212, 60, 14},
    {2, button, 0, "Cancel", 68, 212, 60, 14},
    {JIV::save_as_button, button, 0, "Save as", 132, 212, 60, 14},
    {9, button, 0, "Help", 346, 212, 60, 14},
};

// The size leaves a margin of 4 round the items: the widest rows end at 4 + 402 = 406 of 410, and
// the bottom buttons at 212 + 14 = 226 of 230.
constexpr Dialog_template arcag_template{A::dialog, "ArcInfo Agrotope Cooperator", 410, 230, arcag_items};

const JIV_dialog_layout_translating LO_ArcAG_dialog = {A::dialog, 0, 0, 0, 0, 863, "ArcAG\\project.htm", 0};

constexpr std::uint32_t file_button_style = 0x40000008;
constexpr std::uint32_t int_bar_style = 0x1100;
const char* const output_help = "ArcAG\\project.htm#output_page";
const char* const run_help = "ArcAG\\project.htm#run_page";
const char* const analysis_help = "ArcAG\\project.htm#analysis_page";

// The id is narrowed to 16 bits and the page to 8, so control ids must stay within 32767. A phrase
// number of 0 is passed where the dialog has no phrase for the caption.
JIV_static_layout_translating label(int id, int page, int phrase_number, const char* help)
{
  return {
      static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, 0, phrase_number, help, 0, 0};
}
JIV_static_no_rows_cols_toggle_layout_translating toggle(int id, int page, int phrase_number,
                                                         const char* help)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, phrase_number, help, 0, 0};
}
JIV_static_edit_layout plain(int id, int page, const char* help, std::uint32_t styles = 0)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, help, styles, 0};
}

// The statistic of each option bit: its check box and caption phrase.
struct Statistic_box {
  // A bit position, not a mask. It is also the index that check_value takes, so the rows of the
  // table below may stand in any order.
  int bit;
  int id;
  int phrase;
};
// The 80, 70, 60 and 50 % boxes have no names of their own: their ids are prob90_check + 1 to + 4,
// so those four numbers must stay free for them. The bits run the other way, from 9 for 80 % down
// to 6 for 50 %.
constexpr Statistic_box statistic_boxes_by_bit[] = {
    {13, A::crop_separation_check, 874},
    {12, A::sum_check, 877},
    {0, A::mean_check, 878},
    {1, A::CV_check, 879},
    {11, A::prob95_check, 889},
    {10, A::prob90_check, 880},
    {9, A::prob90_check + 1, 881},
    {8, A::prob90_check + 2, 882},
    {7, A::prob90_check + 3, 883},
    {6, A::prob90_check + 4, 884},
    {5, A::prob40_check, 885},
    {4, A::prob30_check, 886},
    {3, A::prob20_check, 887},
    {2, A::prob10_check, 888},
};

// The attribute choices of page 1, with the box that maps each.
struct Attribute_choice {
  int check_id;
  int combo_id;
  // Pointers to members, not to values: the table is shared, and the dialog applies them to its
  // own record with data.*mapped and data.*attribute.
  bool ArcAG_parameters::*mapped;
  std::string ArcAG_parameters::*attribute;
};
// The order must match attribute_phrases and attribute_helps, since the constructor reads all
// three with one index. A row added here needs an entry in both of them at the same place.
const Attribute_choice attribute_choices[] = {
    {A::soils_check, A::soil_combo, &ArcAG_parameters::soils_mapped, &ArcAG_parameters::soil_attribute},
    {A::weather_check, A::weather_combo, &ArcAG_parameters::weather_mapped,
     &ArcAG_parameters::weather_attribute},
    {A::rotations_check, A::rotation_combo, &ArcAG_parameters::rotations_mapped,
     &ArcAG_parameters::rotation_attribute},
    {A::steepness_check, A::steepness_combo, &ArcAG_parameters::steepness_mapped,
     &ArcAG_parameters::steepness_attribute},
    {A::PAW_check, A::PAW_combo, &ArcAG_parameters::init_PAW_mapped, &ArcAG_parameters::init_PAW_attribute},
    {A::NO3_check, A::NO3_combo, &ArcAG_parameters::init_NO3_mapped, &ArcAG_parameters::init_NO3_attribute},
};
const int attribute_phrases[] = {868, 869, 870, 896, 875, 876};
const char* const attribute_helps[] = {nullptr,
                                       "ArcAG\\coverage.htm#weather",
                                       "ArcAG\\coverage.htm#cropping_system",
                                       "ArcAG\\coverage.htm#steepness",
                                       "ArcAG\\coverage.htm#paw",
                                       "ArcAG\\coverage.htm#nitrate"};

// Added in this order by SetupWindow, so they line up with the page numbers of the template items:
// "Maps" is page 1 and "Analysis" page 4. Page 0 in the template marks what belongs to no single
// page, such as the tabs and the OK button.
const char* const page_names[] = {"Maps", "Output", "Run", "Analysis"};
const char* const run_caption = "GIS cooperator run";
const char* const run_ended = "The GIS cooperator run has ended.\n";
// Looked for in the "results" folder after an analysis; a sheet that is not there is passed over.
const char* const averages_sheets[] = {"avg_yly.xls",  "avg_hrvA.xls", "avg_hrvB.xls",
                                       "avg_hrvC.xls", "avg_hrvD.xls", "avg_hrvE.xls"};

// An attribute choice that shows its bound name among the table's field names.
class Attribute_combo : public JIV_combo_box {
 public:
  using JIV_combo_box::JIV_combo_box;
  // Rebuilds the choices without changing the bound value. With the names SOIL and ZONE and a
  // bound value of SLOPE, the list becomes SOIL, ZONE, SLOPE. An empty bound value counts as
  // listed, so it adds no blank row.
  void fill(const std::vector<std::string>& names)
  {
    clear_list();
    bool listed = selection_value.empty();
    for (const std::string& name : names) {
      add_string(name);
      listed = listed || name == selection_value;
    }
    // A name the coverage does not have stays visible, so the user sees what the project
    // asks for.
    if (!listed) add_string(selection_value);
    show_selection_value();
  }
};

// A variable's description, or its code when the table does not know it.
std::string variable_text(const report_var_layout_with_graph& row, std::uint32_t code)
{
  // The row may belong to another variable when the lookup did not find the code, so its ID is
  // compared before its description is used. An unknown code is shown in hexadecimal: 26 appears
  // as "1a".
  if (row.ID == code) return report_variable_description(row);
  return platform::format_c("%llx", static_cast<long long>(code));
}

// Slots count from 1 up to and including the capacity, and a zero marks an empty one. Empty slots
// are closed up: with slots 1 and 3 filled, the result has two codes, at 0 and 1, and these
// positions become the rows of the list box.
std::vector<std::uint32_t> listed_codes(const Report_options& report)
{
  std::vector<std::uint32_t> codes;
  for (int slot = 1; slot <= report_variable_capacity; ++slot)
    if (report.sel_var_code[slot]) codes.push_back(report.sel_var_code[slot]);
  return codes;
}

}  // namespace

const platform::gui::Dialog_templates& arcag_editor::templates()
{
  // Built at the first call and kept until the program ends, so the returned reference stays valid
  // for every dialog.
  static const platform::gui::Dialog_templates module{&arcag_template};
  return module;
}

// Creates the controls and binds them to their values; the attribute lists and variable lists stay
// empty until SetupWindow fills them. The dialog keeps a reference to the record, which must
// outlive it. The document may be null, and then the record's own file name stands in for the
// project's path.
ArcAG_dialog::ArcAG_dialog(ArcAG_cooperator_simulation& i_data, JIV::VV_file_document* i_doc,
                           wxWindow* parent, JIV_hosting hosting)
    : Data_record_dialog(i_data, parent, LO_ArcAG_dialog, A::templates(), hosting), data(i_data), doc(i_doc)
{
  set_tabs_resource(A::tabs);
  // The project's names are its folder's: a file chosen there keeps only its name, whatever
  // the working folder is.
  const auto project_file_button = [this](WREN::File_name& name, const auto& layout) {
    auto* button = new JIV_file_button(name, this, layout);
    // Worked out each time it is called, not once here, so the folder follows the project when it
    // is saved under another name.
    button->names_folder = [this] { return std::string(WREN::File_name(project_path()).get_path(true)); };
  };
  new JIV_label(this, label(A::coverage_label, 1, 862, "ArcAG\\pat.htm"));
  project_file_button(data.coverage_filename,
                      plain(A::coverage_button, 1, "ArcAG\\pat.htm", file_button_style));
  new JIV_label(this, label(A::polygon_ID_label, 1, 865, "ArcAG\\pat.htm"));
  // The polygon ID has no check box that maps it, so it is not a row of attribute_choices. It
  // still joins attribute_combos, to be refilled with the others when the coverage changes.
  attribute_combos.push_back(
      new Attribute_combo(data.polygon_ID_attribute, this, plain(A::polygon_ID_combo, 1, "ArcAG\\pat.htm")));
  new JIV_label(this, label(A::template_label, 1, 866, "ArcAG\\params.htm#sim_template"));
  project_file_button(data.template_simulation_filename,
                      plain(A::template_button, 1, "ArcAG\\params.htm#sim_template", file_button_style));
  for (std::size_t k = 0; k < std::size(attribute_choices); ++k) {
    const Attribute_choice& choice = attribute_choices[k];
    new JIV_check_box(data.*choice.mapped, this,
                      toggle(choice.check_id, 1, attribute_phrases[k], attribute_helps[k]));
    attribute_combos.push_back(
        new Attribute_combo(data.*choice.attribute, this, plain(choice.combo_id, 1, attribute_helps[k])));
  }
  completed_gauge = new JIV::Completed_gauge(this, plain(A::gauge, 0, nullptr));

  new JIV_label(this, label(A::format_label, 2, 155, output_help));
  project_file_button(data.report_format_filename,
                      plain(A::format_button, 2, output_help, file_button_style));
  new JIV_label(this, label(A::annual_label, 2, 448, output_help));
  annual_box = new JIV_list_box(this, plain(A::annual_list, 2, output_help));
  new JIV_label(this, label(A::harvest_label, 2, 447, output_help));
  harvest_box = new JIV_list_box(this, plain(A::harvest_list, 2, output_help));
  // The boxes are bound to the dialog's bools and not to the record, because the same fourteen
  // boxes show the statistics of whichever variable is selected. Every bit in the table is within
  // 0 to 13, so check_value gives no null here.
  for (const Statistic_box& box : statistic_boxes_by_bit)
    statistic_boxes.push_back(
        new JIV_check_box(*check_value(box.bit), this, toggle(box.id, 2, box.phrase, output_help)));

  // Both radio buttons share subset_choice, 0 for all polygons and 1 for a subset. SetupWindow
  // loads it from the record and show_hide_controls writes it back while page 3 is shown.
  new JIV_radio_button(subset_choice, 0, this, toggle(A::all_radio, 3, 890, run_help));
  new JIV_radio_button(subset_choice, 1, this, toggle(A::subset_radio, 3, 891, run_help));
  // The subset's bars carry their numbers' captions: no label of the page names them.
  new JIV::Int_bar(data.v_first_polygon, JIV::common_enabled, this,
                   plain(A::first_polygon_bar, 3, run_help, int_bar_style | JIV::bar_style::labels));
  new JIV::Int_bar(data.v_last_polygon, JIV::common_enabled, this,
                   plain(A::last_polygon_bar, 3, run_help, int_bar_style | JIV::bar_style::labels));
  new JIV_label(this, label(A::equilibrate_label, 3, 0, run_help));
  new JIV::Int_bar(data.v_equilibriate_years, JIV::common_enabled, this,
                   plain(A::equilibrate_bar, 3, run_help, int_bar_style));
  new JIV_check_box(continue_where_left_off, this, toggle(A::continue_check, 3, 0, nullptr));
  new JIV_button(this, label(A::WHC_button, 4, 0, analysis_help));
  new JIV_button(this, label(A::analysis_button, 4, 0, analysis_help));
}

// The place in this array is the bit number in the stored option words: prob90 at index 10 is bit
// 10, or 0x0400. Reordering it would change what the words of existing projects mean. A bit
// outside 0 to 13 gives null.
bool* ArcAG_dialog::check_value(int bit)
{
  bool* values[] = {&Xaverage, &CV,     &prob10, &prob20, &prob30, &prob40, &prob50,
                    &prob60,   &prob70, &prob80, &prob90, &prob95, &sum,    &crop_separation};
  return bit >= 0 && bit < 14 ? values[bit] : nullptr;
}

// The document's path goes first, even when it is empty, as for a project not yet saved. Callers
// therefore test for an empty result before using it as a name.
std::string ArcAG_dialog::project_path() const
{
  return doc ? doc->path() : std::string(data.get_file_name());
}

void ArcAG_dialog::SetupWindow()
{
  // A repeated call must not add the four pages a second time.
  if (is_set_up()) return;
  if (!project_path().empty()) data.set_file_name(WREN::File_name(project_path()), false);
  // Loaded before any page is shown. If it stayed at 0 for a subset project, showing page 3 would
  // turn the subset off and clear its polygon range.
  subset_choice = data.all_subset ? 1 : 0;
  JIV_form_dialog::SetupWindow();
  for (const char* name : page_names) add_page(name);
  // The lists are filled before show_page, so that the first page appears with its choices in
  // place.
  refill_attribute_combos();
  report_format_selected();
  show_page(1);
}

// Offers the field names of the coverage's attribute table in all the attribute choices. When the
// file is missing or cannot be read as a dBase table, the names stay empty and each choice lists
// just its bound value, so a project keeps its attributes while its coverage is away.
void ArcAG_dialog::refill_attribute_combos()
{
  const std::string coverage = data.resolve(data.coverage_filename);
  std::vector<std::string> names;
  if (platform::path_exists(coverage)) {
    WREN::dBase_file table{WREN::File_name(coverage), false};
    if (table.initialize())
      for (auto* node = table.get_actual_fields().get_head(); node; node = node->next)
        names.push_back(static_cast<WREN::dBase_field_item*>(node->get())->get_name());
  }
  // Filling the lists is not an edit by the user, so the modified flag is put back to what it was.
  // Otherwise merely opening a project could mark it as changed.
  const bool was_modified = data.get_modified();
  for (JIV_combo_box* box : attribute_combos) static_cast<Attribute_combo*>(box)->fill(names);
  data.set_modified(was_modified);
}

void ArcAG_dialog::coverage_selected()
{
  // The choices are shown or hidden after the refill, since they appear only while the coverage
  // file exists.
  refill_attribute_combos();
  show_hide_controls();
}

void ArcAG_dialog::report_format_selected()
{
  Report_formats_parameters format;
  // An unreadable format leaves both lists, their tallyable flags and the current selection as
  // they were.
  if (!read_report_format(format, data.resolve(data.report_format_filename))) return;
  harvest_box->clear_list();
  // Entry 0 is a filler. Variables are numbered from 1, as in options_index, so the flag of the
  // first listed variable is at index 1. The annual flags below follow the same rule.
  HRV_var_tallyable.assign(1, false);
  for (std::uint32_t code : listed_codes(format.HRV_options)) {
    const int row = lookup_variable_index(HRV_report_var_opts, HRV_report_var_count, code);
    HRV_var_tallyable.push_back(HRV_report_var_opts[row].graphable_tallyable);
    harvest_box->add_string(variable_text(HRV_report_var_opts[row], code));
  }
  annual_box->clear_list();
  YLY_var_tallyable.assign(1, false);
  for (std::uint32_t code : listed_codes(format.YLY_options)) {
    const int row = lookup_variable_index(YLY_report_var_opts, YLY_report_var_count, code);
    YLY_var_tallyable.push_back(YLY_report_var_opts[row].graphable_tallyable);
    annual_box->add_string(variable_text(YLY_report_var_opts[row], code));
  }
  // 0 means that no variable is selected: option_word gives null for it, so a save that follows
  // writes nothing into the record.
  options_index = 0;
  curr_var_tallyable = false;
  // No selection has the index -1, so the next pass of show_hide_controls over page 2 is bound to
  // reload the check boxes.
  shown_options_index = -1;
}

// Finds the stored statistics of one variable. The index counts from 1, and entry 0 of the arrays
// is never handed out. Null means that there is no selection, or that the list is longer than the
// record has room for; callers must test for it. The pointer leads into the record itself, so
// writing through it changes the project.
std::uint16_t* option_word(ArcAG_cooperator_simulation& data, bool harvest, int index)
{
  if (harvest)
    return index >= 1 && index < harvest_tally_option_count ? &data.harvest_tally_options[index] : nullptr;
  return index >= 1 && index < annual_tally_option_count ? &data.annual_tally_options[index] : nullptr;
}

// Packs the check boxes into the word of the selected variable. Mean, 90 % and Sum are bits 0, 10
// and 12, giving 1 + 1024 + 4096 = 5121. The target is found from harvest_list_box_focused and
// options_index, so this must run before either changes, or the ticks would land on another
// variable.
void ArcAG_dialog::save_check_flags()
{
  std::uint16_t* word = option_word(data, harvest_list_box_focused, options_index);
  if (!word) return;
  std::uint16_t value = 0;
  for (int bit = 0; bit < 14; ++bit)
    if (*check_value(bit)) value = static_cast<std::uint16_t>(value | (1u << bit));
  // Annual variables have no separation by crop, so the flag is dropped even if the bool is still
  // set from a harvest variable.
  if (!harvest_list_box_focused) value &= static_cast<std::uint16_t>(~tally_separate_by_crop);
  // The project is marked as modified only when the word really differs; this is called on each
  // selection, save and close, often with nothing changed.
  if (*word != value) {
    *word = value;
    data.set_modified(true);
  }
}

// The reverse of save_check_flags: 5121 ticks Mean, 90 % and Sum and clears the rest. Without a
// selected variable the value is 0 and all the boxes are cleared.
void ArcAG_dialog::load_check_flags()
{
  const std::uint16_t* word = option_word(data, harvest_list_box_focused, options_index);
  const std::uint16_t value = word ? *word : 0;
  for (int bit = 0; bit < 14; ++bit) *check_value(bit) = (value >> bit) & 1u;
  // Updating the boxes on the screen must not count as an edit, so the flag is restored
  // afterwards.
  const bool was_modified = data.get_modified();
  for (JIV_check_box* box : statistic_boxes) box->update();
  data.set_modified(was_modified);
}

void ArcAG_dialog::select_in_list(int control_id)
{
  // Comes first, while the focus and index still name the variable whose ticks are on the screen.
  save_check_flags();
  const bool harvest = control_id == A::harvest_list;
  JIV_list_box* box = harvest ? harvest_box : annual_box;
  JIV_list_box* other = harvest ? annual_box : harvest_box;
  // At most one variable is selected over the two lists, since one set of check boxes serves both.
  other->set_sel_index(-1);
  harvest_list_box_focused = harvest;
  // The list box counts from 0 and gives -1 for no selection, so the third row becomes 3 and no
  // selection becomes 0.
  options_index = box->get_sel_index() + 1;
  const std::vector<bool>& tallyable = harvest ? HRV_var_tallyable : YLY_var_tallyable;
  // The statistics are offered only for a variable that can be tallied and has a word in the
  // record to keep them. The size test guards the lookup when the list and its flags differ in
  // length.
  curr_var_tallyable = options_index >= 1 && static_cast<std::size_t>(options_index) < tallyable.size() &&
                       tallyable[options_index] && option_word(data, harvest, options_index) != nullptr;
  show_hide_controls();
}

void ArcAG_dialog::list_selection_changed(int control_id)
{
  if (control_id == A::harvest_list || control_id == A::annual_list) select_in_list(control_id);
}

void ArcAG_dialog::show_hide_controls()
{
  // The base class goes first; the lines after it then hide what this dialog's state rules out.
  JIV_form_dialog::show_hide_controls();
  platform::gui::Form_panel& panel = form_window();
  auto show = [&panel](int id, bool shown) {
    if (wxWindow* w = panel.control(id)) w->Show(shown);
  };
  show(A::gauge, busy);
  if (current_page == 1) {
    const bool coverage = platform::path_exists(data.resolve(data.coverage_filename));
    show(A::polygon_ID_combo, coverage);
    show(A::polygon_ID_label, coverage);
    for (const Attribute_choice& choice : attribute_choices)
      show(choice.combo_id, coverage && data.*choice.mapped);
  } else if (current_page == 2) {
    // Reloads only when another variable or list was selected. Reloading on each pass would
    // overwrite ticks that are not yet packed into the record.
    if (options_index != shown_options_index || harvest_list_box_focused != shown_harvest) {
      load_check_flags();
      shown_options_index = options_index;
      shown_harvest = harvest_list_box_focused;
    }
    for (const Statistic_box& box : statistic_boxes_by_bit) show(box.id, curr_var_tallyable);
    // This comes after the loop, which would otherwise show the box again for a tallyable annual
    // variable.
    if (!harvest_list_box_focused) {
      show(A::crop_separation_check, false);
      crop_separation = false;
    }
  } else if (current_page == 3) {
    data.all_subset = subset_choice == 1;
    // Simulating all polygons leaves no range for the run to apply.
    if (!data.all_subset) data.first_polygon = data.last_polygon = 0;
    show(A::first_polygon_bar, data.all_subset);
    show(A::last_polygon_bar, data.all_subset);
  }
}

bool ArcAG_dialog::CanClose()
{
  // A run in progress still uses this dialog, through its gauge and the continue_run flag, so it
  // may not close before the run returns.
  if (busy) return false;
  save_check_flags();
  return Data_record_dialog::CanClose();
}

// Switches the form between editing and running. Cancel is left out of the list on purpose, as it
// is the way to stop a run. Every set_busy(true) needs a set_busy(false) on each way out, or the
// dialog can no longer be closed.
void ArcAG_dialog::set_busy(bool on)
{
  busy = on;
  platform::gui::Form_panel& panel = form_window();
  for (int id : {1, A::analysis_button, A::WHC_button, JIV::save_as_button})
    if (wxWindow* w = panel.control(id)) w->Enable(!on);
  if (wxWindow* w = panel.control(A::gauge)) w->Show(on);
}

void ArcAG_dialog::button_clicked(wxCommandEvent& event)
{
  // The window's id is turned back into the template's before it is compared: 1 is OK and 2 is
  // Cancel. Buttons not named here, such as "Save as" and "Help", go to the base class.
  switch (platform::gui::template_id_of(event.GetId())) {
    case 1:
      OK_clicked();
      return;
    case 2:
      CANCEL_clicked();
      return;
    case A::coverage_button:
      coverage_selected();
      return;
    case A::format_button:
      report_format_selected();
      show_hide_controls();
      return;
    case A::analysis_button:
      run_vesterby_analysis();
      return;
    case A::WHC_button:
      view_soil_water_holding_capacities();
      return;
    default:
      Data_record_dialog::button_clicked(event);
  }
}

void ArcAG_dialog::OK_clicked()
{
  if (busy) return;
  // An earlier Cancel leaves this false, which would stop the new run.
  continue_run = true;
  save_check_flags();
  platform::ui::Prompter& prompter = platform::ui::prompter();
  // The three files are checked before anything is saved or asked, and the first one missing ends
  // the attempt with the form still open.
  if (!platform::path_exists(data.resolve(data.report_format_filename))) {
    prompter.warn("Report format required",
                  "The report format filename is needed for Agrotope to generate output to be used in maps");
    return;
  }
  if (!platform::path_exists(data.resolve(data.template_simulation_filename))) {
    prompter.warn("Simulation filename required",
                  "The simulation filename is needed for ArcAG to generate simulations");
    return;
  }
  if (!platform::path_exists(data.resolve(data.coverage_filename))) {
    prompter.report_error("Error", "You must select an ArcInfo coverage");
    return;
  }
  // The project is saved before it runs: one without a path asks for a name, another is written to
  // its own file. A failed or cancelled save ends the attempt. Without a document there is nothing
  // to save.
  if (doc && !(doc->path().empty() ? doc->save_as() : doc->commit())) return;
  const platform::ui::Question ready("", "Simulations are ready to run, this may take several minutes",
                                     platform::ui::Buttons::ok_cancel, platform::ui::Icon::information,
                                     platform::ui::Answer::ok);
  if (prompter.ask(ready) != platform::ui::Answer::ok) return;
  set_busy(true);
  // Set again here because the save above may just have given the project its first path.
  if (!project_path().empty()) data.set_file_name(WREN::File_name(project_path()), false);
  if (data.perform_vesterby_analysis) {
    std::string problem;
    // A problem with the averages' variables is only reported; the simulations go ahead.
    if (!data.vesterby_analysis_variable_selection(&problem)) prompter.warn("Multi-year averages", problem);
  }
  Gis_run_options options;
  options.model = platform::resolve_path(global_options.preferred_simulation_model.get());
  options.older_model = global_options.last_run_was_pascal_version;
  options.clear_previous_run = !continue_where_left_off;
  // The run gets the address of the flag, not its value, so CANCEL_clicked can stop it by clearing
  // the member while run is still working.
  options.continue_run = &continue_run;
  // The gauge takes a 16-bit count. The clamp makes 70000 records show as 65535, where a bare cast
  // would wrap round to 4464.
  options.polygon_count_known = [this](std::int32_t records) {
    completed_gauge->set(static_cast<std::uint16_t>(std::clamp<std::int32_t>(records, 0, 0xFFFF)), 0);
  };
  // Outcomes with a negative polygon ID have no place on the gauge and are skipped.
  options.polygon_done = [this](const Gis_polygon_outcome& outcome) {
    if (outcome.polygon_ID >= 0)
      completed_gauge->set(static_cast<std::uint16_t>(outcome.polygon_ID),
                           static_cast<std::uint8_t>(outcome.status));
  };
  const Gis_run_result result = data.run(options);
  if (!result.started) {
    // The run said why it could not start; the project stays open to be mended.
    set_busy(false);
    show_hide_controls();
    return;
  }
  // The averages are made only from a run that went through to its end, not from one that was
  // cancelled or stopped.
  if (data.perform_vesterby_analysis && continue_run && !result.stopped)
    data.vesterby_analysis(options.older_model);
  // Must come before CloseWindow, since CanClose refuses while busy is set.
  set_busy(false);
  show_hide_controls();
  // A run with something to say has said it, with the summary; one that went as it should
  // says that it has ended.
  if (result.message.empty()) prompter.inform(run_caption, run_ended + result.summary());
  CloseWindow(1);
}

// Only asks a run to stop; the dialog stays open, and OK_clicked carries on once run returns. With
// no run in progress it has no lasting effect, as the next OK sets the flag again.
void ArcAG_dialog::CANCEL_clicked()
{
  continue_run = false;
}

// Makes the averages from results already there, without running the simulations again, and opens
// the sheets it finds. The model version is taken from the last run, as the results were written
// by that one.
void ArcAG_dialog::run_vesterby_analysis()
{
  if (busy) return;
  if (!project_path().empty()) data.set_file_name(WREN::File_name(project_path()), false);
  set_busy(true);
  const Average_years_result result = data.vesterby_analysis(global_options.last_run_was_pascal_version);
  set_busy(false);
  show_hide_controls();
  if (!result.written) return;
  const WREN::Directory_name results(data.work_folder().qualify_to("results"));
  std::vector<std::string> written;
  for (const char* sheet : averages_sheets) {
    const std::string path = platform::resolve_path(results.qualify_to(sheet));
    if (platform::path_exists(path)) written.push_back(path);
  }
  show_written_files("Multi-year averages", written);
}

// Tries every file and gathers the failures into one warning, so that one sheet without a viewer
// does not keep the others from opening. An empty list shows nothing.
void ArcAG_dialog::show_written_files(const char* caption, const std::vector<std::string>& paths)
{
  std::string unshown;
  for (const std::string& path : paths) {
    const platform::ui::Launch_result shown = platform::ui::launcher().open_with_viewer(path);
    if (shown.started) continue;
    unshown += path + " was written, but no program could show it";
    unshown += shown.error.empty() ? std::string(".") : ": " + shown.error + ".";
    unshown += "\n";
  }
  if (!unshown.empty()) platform::ui::prompter().warn(caption, unshown);
}

// Works like the analysis above, but the result is a single file, notes.xls in the work folder,
// and a failure is reported with the reason the computation gave.
void ArcAG_dialog::view_soil_water_holding_capacities()
{
  if (busy) return;
  if (!project_path().empty()) data.set_file_name(WREN::File_name(project_path()), false);
  std::string problem;
  set_busy(true);
  const bool written = data.compute_relevent_soil_WHC(&problem);
  set_busy(false);
  show_hide_controls();
  if (!written) {
    platform::ui::prompter().warn("Water holding capacity", problem);
    return;
  }
  show_written_files("Water holding capacity",
                     {platform::resolve_path(data.work_folder().qualify_to("notes.xls"))});
}

// ---- the document ------------------------------------------------------------------------

bool ArcAG_document::save()
{
  // The ticks of the selected variable may still be only in the dialog, so they are packed into
  // the record before it is written. With no such dialog open the cast gives null and the record
  // is saved as it stands.
  if (auto* form = dynamic_cast<ArcAG_dialog*>(dialog())) form->save_check_flags();
  return Record_document::save();
}

bool ArcAG_document::save_as()
{
  if (auto* form = dynamic_cast<ArcAG_dialog*>(dialog())) form->save_check_flags();
  return Record_document::save_as();
}

bool ArcAG_document::can_close()
{
  // A running project is refused here with a message, where the dialog's own CanClose refuses
  // silently. Otherwise the ticks are packed first, so that the base class sees the last edits
  // when it decides whether there is something to save.
  if (auto* form = dynamic_cast<ArcAG_dialog*>(dialog())) {
    if (form->running()) {
      platform::ui::prompter().warn("ArcInfo Agrotope Cooperator",
                                    "The project is running. Press Cancel to stop it before closing.");
      return false;
    }
    form->save_check_flags();
  }
  return Record_document::can_close();
}

JIV::Data_record_dialog* ArcAG_document::make_dialog(wxWindow* parent)
{
  // The dialog refers to this document and its record without owning them, so both must last as
  // long as the dialog.
  return new ArcAG_dialog(record, this, parent);
}

WREN::File_name ArcAG_document::file_name_for(const std::string& path) const
{
  return AAG_filename(path.empty() ? std::string("noname.aag") : path);
}

void ArcAG_document::view_created()
{
  // A new project without a path neither becomes the last one used nor moves the working folder.
  if (path().empty()) return;
  global_options.last_arcag.set(path());
  const std::string folder = WREN::File_name(path()).get_path(true);
  // A bare file name has no folder to change to, so the working folder stays.
  if (folder.empty()) return;
  // Moving to the project's folder lets relative names be taken from there. A failure is only
  // reported, and the project stays open.
  const std::string problem = platform::change_working_folder(platform::resolve_path(folder));
  if (!problem.empty()) platform::ui::prompter().warn("ArcInfo Agrotope Cooperator", problem);
}

std::unique_ptr<platform::gui::Hosted_document> open_arcag_editor(const std::string& path)
{
  // The kind ties the window to the arcag row of the template table. The caller owns the returned
  // document.
  return open_editor_document<ArcAG_document>(Document_kind::arcag, path);
}
