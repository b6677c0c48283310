/*
 * Builds the seven-page management editor for actual dates and the document that hosts it. The
 * template gives the controls their places, the id table ties buttons and lists to operation
 * kinds, and the constructor binds controls to fields of the record; SetupWindow then adds the
 * tabs. A page number appears in the template, the id table and the constructor, and has to agree
 * with the order of the tabs. Adding, editing and deleting operations is left to the base class,
 * while the document supplies the dialog, file names and report.
 */
#include "agrotope/windows/editors/management_fixed_editor.h"

#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/editor_document.h"
#include "wren/jiv/button.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/edit_bar.h"
#include "wren/translator.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace F = management_fixed;
namespace M = management_editor;
using M::Operation_kind;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind edit = Control_kind::edit;
constexpr Control_kind list = Control_kind::list_box;

// The lists fill their page below their buttons; the tabs run along the bottom.
constexpr Template_item fixed_items[] = {
    {F::description_label, drawn, 1, "Description", 4, 4, 60, 12},
    {F::description_edit, edit, 1, "", 68, 4, 428, 14},

    {F::irrigation_button, button, 2, "Irrigation", 4, 4, 60, 14},
    {F::delete_irrigation_button, button, 2, "Delete", 68, 4, 60, 14},
    {F::irrigation_list, list, 2, "", 4, 22, 492, 162},

    {F::inorganic_label, drawn, 3, "Inorganic nitrogen", 4, 4, 282, 12},
    {F::inorg_N_insert_button, button, 3, "Insert", 4, 18, 60, 14},
    {F::inorg_N_delete_button, button, 3, "Delete", 68, 18, 60, 14},
    {F::inorg_N_list, list, 3, "", 4, 36, 282, 148},
    {F::organic_label, drawn, 3, "Organic nitrogen", 292, 4, 204, 12},
    {F::org_N_insert_button, button, 3, "Insert", 292, 18, 60, 14},
    {F::org_N_delete_button, button, 3, "Delete", 356, 18, 60, 14},
    {F::org_N_list, list, 3, "", 292, 36, 204, 148},

    {F::clipping_button, button, 4, "Clipping", 4, 4, 60, 14},
    {F::delete_clipping_button, button, 4, "Delete", 68, 4, 60, 14},
    {F::clipping_list, list, 4, "", 4, 22, 492, 162},

    {F::soil_conserve_factor_bar, drawn, 5, "", 4, 4, 492, 16},
    {F::parameters_for_runoff_label, drawn, 5, "Parameters for runoff", 4, 26, 492, 12},
    {F::land_treatment_label, drawn, 5, "Land treatment", 4, 42, 282, 12},
    {F::straight_row_radio, radio, 5, "Straight rows", 12, 58, 274, 10, 1},
    {F::contoured_radio, radio, 5, "Contoured", 12, 70, 274, 10, 1},
    {F::terraced_radio, radio, 5, "Terraced", 12, 82, 274, 10, 1},
    {F::parameters_effective_label, drawn, 5,
     "These parameters will remain effective until a crop sowing event with management occurs.", 4, 100, 492,
     24},

    {F::tillage_button, button, 6, "Tillage", 4, 4, 60, 14},
    {F::delete_tillage_button, button, 6, "Delete", 68, 4, 60, 14},
    {F::tillage_list, list, 6, "", 4, 22, 492, 162},

    {F::residue_button, button, 7, "Residue", 4, 4, 60, 14},
    {F::delete_residue_button, button, 7, "Delete", 68, 4, 60, 14},
    {F::residue_list, list, 7, "", 4, 22, 492, 162},

    {1, button, 0, "OK", 280, 188, 50, 14},
    {JIV::save_as_button, button, 0, "Save as", 334, 188, 50, 14},
    {2, button, 0, "Cancel", 388, 188, 50, 14},
    {9, button, 0, "Help", 442, 188, 50, 14},
    {F::tabs, Control_kind::page_tabs, 0, "", 4, 206, 492, 20},
};

// The items fit 500 by 230: lists end at 22 + 162 = 184, above the buttons at 188, and the tabs
// end at 206 + 20 = 226. The buttons and tabs have page 0, which matches no tab, as tabs count
// from 1.
constexpr Dialog_template fixed_template{F::dialog, "Management", 500, 230, fixed_items};

const JIV_dialog_layout_translating LO_SpecManagementDialog = {
    F::dialog, 0, 0, 0, 0, 175, "management\\general.htm", 0};

const char* const description_help = "management\\general.htm#description";
const char* const tillage_help = "management\\tillage_residue.htm";
const char* const inorganic_help = "management\\nitrogen.htm#inorg_appl";
const char* const organic_help = "management\\nitrogen.htm#org_appl";
const char* const land_treatment_help = "management\\conservation.htm#land_treatment";

// Rows must follow the order of Operation_kind, not of the pages: irrigation is row 3 though it
// sits on page 2. Swapping two rows would tie one kind's buttons to another kind's list. The base
// class keeps a reference to this table, so it needs to live as long as the program's dialogs.
const M::Event_list_table fixed_lists = {{
    {F::tillage_button, F::delete_tillage_button, F::tillage_list, 6, 230, tillage_help},
    {F::residue_button, F::delete_residue_button, F::residue_list, 7, 458, tillage_help},
    {F::clipping_button, F::delete_clipping_button, F::clipping_list, 4, 0,
     "management\\clipping.htm#specific"},
    {F::irrigation_button, F::delete_irrigation_button, F::irrigation_list, 2, 194,
     "management\\irrigation.htm#specific"},
    {F::inorg_N_insert_button, F::inorg_N_delete_button, F::inorg_N_list, 3, 792, inorganic_help},
    {F::org_N_insert_button, F::org_N_delete_button, F::org_N_list, 3, 792, organic_help},
}};

// The casts are needed because braces do not allow an int variable to narrow silently. Ids must
// therefore fit 16 bits and pages 8 bits, or they would be changed without notice.
JIV_static_layout_translating label_layout(int id, int page, std::int32_t phrase, const char* help)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, 0, phrase, help, 0, 0};
}
// Kept apart from label_layout because this type has two fewer zeros before the phrase; the
// label's argument order would put the phrase in the wrong field.
JIV_static_no_rows_cols_toggle_layout_translating toggle_layout(int id, int page, std::int32_t phrase,
                                                                const char* help)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, phrase, help, 0, 0};
}

}  // namespace

const platform::gui::Dialog_templates& management_fixed::templates()
{
  // Made on the first call and kept until the program ends, so the returned reference stays valid
  // for each dialog built on it.
  static const platform::gui::Dialog_templates module{&fixed_template};
  return module;
}

// The controls edit the record in place, so it must outlive the dialog. Passing
// actual_syncronizations, which is 1, makes prompt_sync_date use the date requestor, and the same
// byte goes on to the operation dialogs. Controls are made in page order, 1 to 7.
SpecManagementDialog::SpecManagementDialog(Valid_management_parameters& record, wxWindow* parent,
                                           JIV_hosting hosting)
    : Management_events_dialog(record, parent, LO_SpecManagementDialog, F::templates(), fixed_lists,
                               M::actual_syncronizations, hosting)
{
  set_tabs_resource(F::tabs);
  new JIV_text_edit(record.description, this,
                    JIV_static_edit_layout{F::description_edit, 1, 0, 0, 0, description_help, 0, 0});
  new JIV_label(this, label_layout(F::description_label, 1, 793, description_help));
  make_event_list(Operation_kind::irrigation);
  new JIV_label(this, label_layout(F::inorganic_label, 3, 202, inorganic_help));
  make_event_list(Operation_kind::inorganic_nitrogen);
  new JIV_label(this, label_layout(F::organic_label, 3, 201, organic_help));
  make_event_list(Operation_kind::organic_nitrogen);
  make_event_list(Operation_kind::clipping);
  auto* factor = new JIV::Float_bar(
      record.v_soil_conservation_factor, JIV::common_enabled, this,
      JIV_static_edit_layout{F::soil_conserve_factor_bar, 5, 0, 0, 0,
                             "management\\conservation.htm#soil_practice_factor", 0xA010, 0});
  // The bar must already have its window here: report_bar_errors ignores a null one, and the
  // factor would then go unchecked when the user leaves it.
  report_bar_errors(factor->get_window(), record.v_soil_conservation_factor);
  new JIV_label(this, label_layout(F::parameters_for_runoff_label, 5, 344, land_treatment_help));
  new JIV_label(this, label_layout(F::land_treatment_label, 5, 698, land_treatment_help));
  // The three radio buttons share one field and stand for its values 1, 2 and 3, so choosing
  // terraced means 3. A new choice needs its own value as well as a template item.
  new JIV_radio_button(record.land_treatment, 1, this,
                       toggle_layout(F::straight_row_radio, 5, 707, land_treatment_help));
  new JIV_radio_button(record.land_treatment, 2, this,
                       toggle_layout(F::contoured_radio, 5, 708, land_treatment_help));
  new JIV_radio_button(record.land_treatment, 3, this,
                       toggle_layout(F::terraced_radio, 5, 709, land_treatment_help));
  new JIV_label(this, label_layout(F::parameters_effective_label, 5, 0, land_treatment_help));
  make_event_list(Operation_kind::tillage);
  make_event_list(Operation_kind::residue);
}

void SpecManagementDialog::SetupWindow()
{
  // Without this guard a second call would add the seven tabs again.
  if (is_set_up()) return;
  JIV_form_dialog::SetupWindow();
  // The order of these calls numbers the pages: phrase 194 comes second and captions page 2, where
  // the irrigation list is, and phrase 458 comes seventh for residue. Inserting a tab in the
  // middle shifts the later ones, so their page numbers in the template, the id table and the
  // constructor must shift too.
  add_page(common_translate(793));
  add_page(common_translate(194));
  add_page(common_translate(228));
  add_page(common_translate(815));
  add_page(common_translate(797));
  add_page("Tillage");  // the same word in every language
  add_page(common_translate(458));
  // Opens on the description, as pages count from 1.
  show_page(1);
}

JIV::Data_record_dialog* Specific_management_document::make_dialog(wxWindow* parent)
{
  // The dialog works on the document's own record, not a copy, so edits are there for the report
  // without being carried back. The hosting argument is left to its default.
  return new SpecManagementDialog(record, parent);
}

WREN::File_name Specific_management_document::file_name_for(const std::string& path) const
{
  // An untitled document still needs a name, so an empty path becomes noname.mgs.
  return MGS_filename(path.empty() ? std::string("noname.mgs") : path);
}

void Specific_management_document::write_report()
{
  // Validates the record as it stands in memory, unsaved edits included, and keeps the outcome in
  // report_status. An untitled record is reported as noname, here without the extension.
  report_status = record.validate(MGS_MGT_filename(path().empty() ? std::string("noname") : path()));
}

void Specific_management_document::view_created()
{
  // An untitled document has no file to remember, so the option keeps the one opened before it.
  if (!path().empty()) global_options.last_specific_management = MGS_filename(path());
}

std::unique_ptr<platform::gui::Hosted_document> open_specific_management_editor(const std::string& path)
{
  // The kind and the document class are given separately and must be changed together. The caller
  // owns the document it gets back.
  return open_editor_document<Specific_management_document>(Document_kind::specific_management, path);
}
