/*
 * Builds and runs the modal dialogs that edit one tillage, residue, clipping, irrigation or
 * nitrogen operation in place. Constant templates give the control positions; each constructor
 * then binds controls to the fields of the operation by reference, so an edit reaches the
 * operation without a copy-back step. Management_amount_dialog carries what they share: passing
 * changes on to the editor, number bars with error reports, and refreshing one control by its id.
 * Where one choice governs other fields, show_hide_controls recomputes the dependent flags and
 * visibility from the operation. The practice list is the exception to editing in place: its code
 * is written in CanClose, which needs the result that CloseWindow stored before.
 */
#include "agrotope/windows/editors/management_operation_dialogs.h"

#include <wx/checkbox.h>
#include <wx/event.h>
#include <wx/listbox.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "agrotope/windows/editors/management_sync_dialog.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/text.h"
#include "wren/jiv/button.h"
#include "wren/jiv/edit_bar.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace M = management_ops;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind check = Control_kind::check_box;

// The practice list fills the dialog above the date and the terminate-crop box.
constexpr Template_item select_items[] = {
    {M::select::list, Control_kind::list_box, 0, "", 4, 4, 300, 92},
    {M::select::date_button, button, 0, "phen sync", 4, 100, 150, 14},
    {M::select::terminate_check, check, 0, "and terminate the crop", 160, 102, 144, 10},
    {1, button, 0, "OK", 4, 120, 60, 14},
    {2, button, 0, "Cancel", 68, 120, 60, 14},
    {9, button, 0, "Help", 244, 120, 60, 14},
};
// The size is that of the rows plus a margin of 4: the list ends at 4 + 300 = 304 of 308, and the
// buttons at 120 + 14 = 134 of 138. A row added below needs a larger height here.
constexpr Dialog_template select_template{M::select::dialog, "Tillage selection", 308, 138, select_items};

// The last four numbers of a row are left, top, width and height. The ids must match those the
// constructor binds, as they are the only link between a row and its control.
constexpr Template_item irrigation_items[] = {
    {M::irrigation::zero_note, drawn, 0, "", 4, 4, 234, 20},
    {M::irrigation::amount_bar, drawn, 0, "", 4, 28, 234, 16},
    {M::irrigation::salinity_bar, drawn, 0, "", 4, 48, 234, 16},
    {M::irrigation::date_button, button, 0, "phen sync", 4, 70, 150, 14},
    {1, button, 0, "OK", 4, 90, 60, 14},
    {2, button, 0, "Cancel", 68, 90, 60, 14},
    {9, button, 0, "Help", 178, 90, 60, 14},
};
constexpr Dialog_template irrigation_template{M::irrigation::dialog, "Irrigation amount", 242, 109,
                                              irrigation_items};

// The percentage and the fixed amount have rows of their own (only one of them shows), as
// have the grazing manure values under their heading.
constexpr Template_item clip_items[] = {
    {M::clip::fixed_amount_check, check, 0, "Remove fixed amount", 4, 4, 116, 10},
    {M::clip::grazing_check, check, 0, "Grazing", 124, 4, 114, 10},
    {M::clip::biomass_removed_bar, drawn, 0, "", 4, 18, 234, 16},
    {M::clip::remove_amount_bar, drawn, 0, "", 4, 36, 234, 16},
    {M::clip::manure_label, drawn, 0, "", 4, 56, 234, 10},
    {M::clip::removed_to_surface_bar, drawn, 0, "", 4, 68, 234, 16},
    {M::clip::N_as_OM_bar, drawn, 0, "", 4, 86, 234, 16},
    {M::clip::N_as_NH3_bar, drawn, 0, "", 4, 104, 234, 16},
    {M::clip::date_button, button, 0, "phen sync", 4, 124, 150, 14},
    {1, button, 0, "OK", 4, 144, 60, 14},
    {2, button, 0, "Cancel", 68, 144, 60, 14},
    {9, button, 0, "Help", 178, 144, 60, 14},
};
// The height follows the last row: 144 + 14 + 4 = 162.
constexpr Dialog_template clip_template{M::clip::dialog, "Clip amount", 242, 162, clip_items};

namespace I = management_ops::inorganic;
// The ninth number on the radio rows is their group: 1 for the ammonium sources, 2 for the
// application methods. The two sets need different numbers because one choice from each holds at
// the same time.
constexpr Template_item inorganic_items[] = {
    {I::NO3_bar, drawn, 0, "", 4, 4, 280, 16},
    {I::NH4_bar, drawn, 0, "", 4, 22, 280, 16},
    {I::calculated_check, check, 0, "Calculated", 4, 42, 280, 10},
    {I::volatilization_bar, drawn, 0, "", 4, 54, 280, 16},
    {I::source_label, drawn, 0, "", 4, 74, 136, 10},
    {I::urea_radio, radio, 0, "", 8, 86, 132, 10, 1},
    {I::UAN_radio, radio, 0, "", 8, 98, 132, 10, 1},
    {I::ammonium_sulfate_radio, radio, 0, "", 8, 110, 132, 10, 1},
    {I::ammonium_nitrate_radio, radio, 0, "", 8, 122, 132, 10, 1},
    {I::anhydrous_ammonia_radio, radio, 0, "", 8, 134, 132, 10, 1},
    {I::method_label, drawn, 0, "", 148, 74, 136, 10},
    {I::surface_broadcast_radio, radio, 0, "", 152, 86, 132, 10, 2},
    {I::surface_dribble_radio, radio, 0, "", 152, 98, 132, 10, 2},
    {I::incorporate_radio, radio, 0, "", 152, 110, 132, 10, 2},
    {I::inject_radio, radio, 0, "", 152, 122, 132, 10, 2},
    {I::date_button, button, 0, "phen sync", 4, 150, 150, 14},
    {1, button, 0, "OK", 4, 170, 60, 14},
    {2, button, 0, "Cancel", 68, 170, 60, 14},
    {9, button, 0, "Help", 224, 170, 60, 14},
};
// The bars set the width, 4 + 280 + 4 = 288, and the bottom buttons the height, 170 + 14 + 4 =
// 188.
constexpr Dialog_template inorganic_template{I::dialog, "Nitrogen amount", 288, 188, inorganic_items};

namespace O = management_ops::organic;
// The eleven manure types in two columns; the method and the form at the right.
constexpr Template_item organic_items[] = {
    {O::org_N_bar, drawn, 0, "", 4, 4, 382, 16},
    {O::NH3_bar, drawn, 0, "", 4, 22, 382, 16},
    {O::decomposition_calculated_check, check, 0, "Calculated", 4, 42, 160, 10},
    {O::decomposition_bar, drawn, 0, "", 4, 54, 382, 16},
    {O::volatilization_calculated_check, check, 0, "Calculated", 4, 74, 160, 10},
    {O::volatilization_bar, drawn, 0, "", 4, 86, 382, 16},
    {O::manure_label, drawn, 0, "", 4, 106, 230, 10},
    {O::poultry_layers_radio, radio, 0, "", 8, 118, 112, 10, 1},
    {O::poultry_layers_radio - 1, radio, 0, "", 8, 130, 112, 10, 1},
    {O::poultry_layers_radio - 2, radio, 0, "", 8, 142, 112, 10, 1},
    {O::poultry_layers_radio - 3, radio, 0, "", 8, 154, 112, 10, 1},
    {O::poultry_layers_radio - 4, radio, 0, "", 8, 166, 112, 10, 1},
    {O::poultry_layers_radio - 5, radio, 0, "", 8, 178, 112, 10, 1},
    {O::poultry_layers_radio - 6, radio, 0, "", 122, 118, 112, 10, 1},
    {O::poultry_layers_radio - 7, radio, 0, "", 122, 130, 112, 10, 1},
    {O::poultry_layers_radio - 8, radio, 0, "", 122, 142, 112, 10, 1},
    {O::poultry_layers_radio - 9, radio, 0, "", 122, 154, 112, 10, 1},
    {O::beef_aged_1_0_radio, radio, 0, "", 122, 166, 112, 10, 1},
    {O::method_label, drawn, 0, "", 240, 106, 146, 10},
    {O::broadcast_not_incorporated_radio, radio, 0, "", 244, 118, 142, 10, 2},
    {O::sprinkler_radio, radio, 0, "", 244, 130, 142, 10, 2},
    {O::incorporated_radio, radio, 0, "", 244, 142, 142, 10, 2},
    {O::knifed_radio, radio, 0, "", 244, 154, 142, 10, 2},
    {O::form_label, drawn, 0, "Form", 240, 168, 146, 10},
    {O::solid_radio, radio, 0, "", 244, 180, 70, 10, 3},
    {O::liquid_radio, radio, 0, "", 316, 180, 70, 10, 3},
    {O::date_button, button, 0, "phen sync", 4, 196, 150, 14},
    {1, button, 0, "OK", 194, 214, 60, 14},
    {2, button, 0, "Cancel", 258, 214, 60, 14},
    {9, button, 0, "Help", 326, 214, 60, 14},
};
// The full-width bars give 4 + 382 + 4 = 390 and the bottom buttons 214 + 14 + 4 = 232.
constexpr Dialog_template organic_template{O::dialog, "Nitrogen amount", 390, 232, organic_items};

constexpr std::uint32_t bar_styles = 0xA010;

const char* const irrigation_help = "management\\irrigation.htm#specific";
const char* const inorganic_help = "management\\nitrogen.htm#inorg_appl";
const char* const organic_help = "management\\nitrogen.htm#org_appl";

// The place and size fields stay zero here because the template row with the same id holds the
// coordinates. The id is narrowed to 16 bits, so a new control id must not exceed 32767.
JIV_static_edit_layout bar_layout(int id, const char* help)
{
  return {static_cast<std::int16_t>(id), 0, 0, 0, 0, help, bar_styles, 0};
}
// A phrase number of 0 means that no phrase is named; the "Form" heading is made so, and its
// template row carries the text. The help topic may be null.
JIV_static_layout_translating label_layout(int id, std::int32_t phrase_number, const char* help)
{
  return {static_cast<std::int16_t>(id), 0, 0, 0, 0, 0, phrase_number, help, 0, 0};
}
// Same layout type as a label but with the phrase number fixed at 0, so a caller has no caption to
// pass.
JIV_static_layout_translating date_button_layout(int id, const char* help)
{
  return {static_cast<std::int16_t>(id), 0, 0, 0, 0, 0, 0, help, 0, 0};
}
// The phrase number is the fifth value here but the seventh in label_layout. The two initialisers
// look alike and cannot be exchanged.
JIV_static_no_rows_cols_toggle_layout_translating radio_layout(int id, std::int32_t phrase_number,
                                                               const char* help)
{
  return {static_cast<std::int16_t>(id), 0, 0, 0, phrase_number, help, 0, 0};
}

// The radios of each enumeration with their values and caption phrases, in the order they
// are made.
struct Radio {
  // Must equal the id of a radio row in the dialog's template.
  int id;
  // What the bound field of the operation holds while this radio is the chosen one.
  std::uint8_t value;
  std::int32_t phrase_number;
};
// The ids run against the values: source 1 is 2510 and source 5 is 2506. The value therefore has
// to be listed with each id and cannot be taken from the row's position in id order.
constexpr Radio NH4_source_radios[] = {
    {I::urea_radio, UREA, 222},
    {I::UAN_radio, UREA_AMMONIUM_NITRATE, 223},
    {I::ammonium_sulfate_radio, AMMONIUM_SULFATE, 224},
    {I::ammonium_nitrate_radio, AMMONIUM_NITRATE, 225},
    {I::anhydrous_ammonia_radio, ANHYDROUS_AMMONIA, 226},
};
constexpr Radio NH4_method_radios[] = {
    {I::surface_broadcast_radio, SURFACE_BROADCAST, 216},
    {I::surface_dribble_radio, SURFACE_DRIBBLE, 219},
    {I::incorporate_radio, INCORPORATE, 192},
    {I::inject_radio, INJECT, 193},
};
// These literal ids have to agree with the template, which counts down from poultry_layers_radio:
// the third row, 2559, is 2561 - 2 there, and the last, 2551, is beef_aged_1_0_radio. Renumbering
// the constants means changing this table too, or the radios lose their template rows.
constexpr Radio manure_radios[] = {
    {2561, POULTRY_LAYERS, 208},
    {2560, POULTRY_FRESH_BROILERS_TURKEYS, 210},
    {2559, POULTRY_AGED_BROILERS_TURKEYS, 209},
    {2558, SWINE, 220},
    {2557, DAIRY_FRESH, 188},
    {2556, DAIRY_TANK_STORAGE, 189},
    {2555, DAIRY_ANAEROBIC_LAGOON_STORAGE, 190},
    {2554, BEEF_FRESH, 182},
    {2553, BEEF_AGED_2_5, 183},
    {2552, BEEF_AGED_1_5, 184},
    {2551, BEEF_AGED_1_0, 185},
};
// Both the constructor and show_hide_controls walk this table, so a method added here is bound and
// hidden with the others; it still needs a template row of its own.
constexpr Radio org_method_radios[] = {
    {O::broadcast_not_incorporated_radio, SURFACE_BROADCAST_NO_INCORPORATION, 218},
    {O::sprinkler_radio, SPRINKLER_IRRIGATED, 215},
    {O::incorporated_radio, SURFACE_BROADCAST_INCORPORATION, 217},
    {O::knifed_radio, KNIFED, 195},
};

// Changes visibility only: a hidden control leaves the value in the operation as it was. An id
// without a control on the panel is passed over.
void show_ids(platform::gui::Form_panel& panel, std::initializer_list<int> ids, bool shown)
{
  for (int id : ids)
    if (wxWindow* w = panel.control(id)) w->Show(shown);
}

}  // namespace

// The list is built at the first call and lives until the program ends. It holds pointers, which
// stay valid because the templates are constants of static storage.
const platform::gui::Dialog_templates& management_ops::templates()
{
  static const platform::gui::Dialog_templates module{&select_template, &irrigation_template, &clip_template,
                                                      &inorganic_template, &organic_template};
  return module;
}

// ---------------------------------------------------------------- Management_amount_dialog

Management_amount_dialog::Management_amount_dialog(JIV_form_dialog& editor, const JIV_layout& layout)
    : JIV_form_dialog(editor.host_window(), layout, M::templates()), parent_management_dialog(editor)
{
}

// Calls with false are dropped, so once changed is true it stays true for the life of the dialog.
// Calls before the set-up has finished are dropped too, since controls filling themselves are not
// edits by the user.
void Management_amount_dialog::set_modified(bool flag)
{
  if (!flag || !set_up_done) return;
  changed = true;
  parent_management_dialog.set_modified(true);
}

// Needed after code, and not the user, has changed a bound variable or its enabled flag; without
// it the control would go on showing the old state. An id that has no window does nothing.
void Management_amount_dialog::update_control(int id)
{
  wxWindow* window = form_window().control(id);
  // Bound controls are found by their window, as the template id is known only to the form. The
  // loop does not stop at a match, so every control bound to that window is refreshed.
  for (JIV_control_enhancements* c : bound_controls())
    if (window && c->get_window() == window) c->update();
}

// Both number and enabled are references to variables that must outlive the dialog's controls. A
// caller that later changes enabled has to call update_control for the bar to follow.
JIV::Float_bar* Management_amount_dialog::float_bar(WREN_valid_float_32& number, bool& enabled,
                                                    const JIV_layout& layout)
{
  auto* bar = new JIV::Float_bar(number, enabled, this, layout);
  // Registering the window with its number is what lets leave_control look for an error when the
  // focus leaves this bar; a bar made directly with new would go unreported.
  error_reports.watch(bar->get_window(), number);
  return bar;
}

// The whole-number counterpart of float_bar, with the same registration for error reports.
JIV::Int_bar* Management_amount_dialog::int_bar(WREN_valid_int16& number, bool& enabled,
                                                const JIV_layout& layout)
{
  auto* bar = new JIV::Int_bar(number, enabled, this, layout);
  error_reports.watch(bar->get_window(), number);
  return bar;
}

// The base class decides first. If it refuses, the error report is not consulted, so one departure
// does not go through both checks.
bool Management_amount_dialog::leave_control(wxWindow* left, wxWindow* entered)
{
  return JIV_form_dialog::leave_control(left, entered) && error_reports.let_go(left);
}

void Management_amount_dialog::SetupWindow()
{
  if (is_set_up()) return;
  // The base set-up must come before set_up_done is raised; in the other order, a control that
  // reports a change while it is filled would mark an untouched file modified.
  JIV_form_dialog::SetupWindow();
  set_up_done = true;
}

// ---------------------------------------------------------------- SelectOperationDialog

SelectOperationDialog::SelectOperationDialog(std::int16_t& code, std::uint8_t kinds, bool& terminate_crop,
                                             date_phenologic_syncronization& date,
                                             const std::uint8_t& permitted_syncs, const char* title,
                                             JIV_form_dialog& editor)
    : Management_amount_dialog(editor, JIV_dialog_layout{M::select::dialog, 0, 0, 0, 0, "", nullptr, 0}),
      SCS_code(code),
      operation_kinds(kinds)
{
  // A null title leaves the caption alone.
  if (title) set_caption(title);
  // The cast gives null if the control is not a list box. The later methods that use the list test
  // for this, and selected_code then answers the unchanged code.
  listbox = dynamic_cast<wxListBox*>(take_control(
      JIV_layout(M::select::list, 0, 0, 0, 0, 0, static_cast<const char*>(nullptr), nullptr, 0, 0),
      {Control_kind::list_box}));
  phen_sync_button = new SyncronizationButton(
      date, permitted_syncs, this, JIV_layout(date_button_layout(M::select::date_button, nullptr)));
  // The box is bound for residue operations as well and only hidden later, so the caller must pass
  // a valid flag for either kind.
  new JIV_check_box(terminate_crop, this,
                    label_layout(M::select::terminate_check, phrase::mgmt_terminate_crop, nullptr));
  if (listbox) {
    const auto user_acts = [this](auto& event) {
      // Skip lets the list go on to handle the click or key itself; without it the handler would
      // swallow the event and no line could be chosen.
      event.Skip();
      chosen_by_user = true;
    };
    listbox->Bind(wxEVT_LEFT_DOWN, user_acts);
    listbox->Bind(wxEVT_KEY_DOWN, user_acts);
    // Handled apart from clicks and keys because gaining the focus alone is not a choice.
    listbox->Bind(wxEVT_SET_FOCUS, &SelectOperationDialog::list_focused, this);
  }
}

void SelectOperationDialog::list_focused(wxFocusEvent& event)
{
  event.Skip();
  // The toolkit selects the first line of a list without a selection as it takes the
  // focus; that is no choice of the user's, and OK must keep the code as it was.
  listbox->CallAfter([this] {
    // This runs once the pending event has been handled, after the toolkit has made its own
    // selection. A click that also brought the focus has set chosen_by_user by then, so the line
    // clicked is kept. When no line was listed as the operation's own, listed_selection is -1 and
    // setting it clears the selection.
    if (!chosen_by_user && listbox->GetSelection() != listed_selection)
      listbox->SetSelection(listed_selection);
  });
}

void SelectOperationDialog::SetupWindow()
{
  if (is_set_up()) return;
  // The base call makes is_set_up true, so a second call returns above and does not refill the
  // list over the user's choice.
  Management_amount_dialog::SetupWindow();
  if (!listbox) return;
  listbox->Clear();
  int selected = wxNOT_FOUND;
  // Row 0 is skipped, and the table ends at its count or at the first row of kind 0, whichever
  // comes first. A practice placed after a row of kind 0 would not be listed.
  for (int row = 1; row < operation_practice_count && operation_practices[row].kind != 0; ++row) {
    const operation_practice_layout& practice = operation_practices[row];
    // The kinds are bits: a practice of kind 16 gives 16 & 15 = 0 and is left out for tillage, but
    // 16 & 16 is not zero and it is listed for residue.
    if ((practice.kind & operation_kinds) == 0) continue;
    char line[300];
    // The code must come first in the line, because selected_code reads it back from the text.
    // Code 80 becomes " 80" followed by two spaces and the description; a line too long for the
    // buffer is cut at its end, which spares the code.
    std::snprintf(line, sizeof line, "%3d  %s", practice.SCS_code,
                  lookup_SCS_description(practice.SCS_code).c_str());
    const int index = listbox->Append(platform::gui::to_wx(line));
    // The index is the one the list returned, since skipped practices make it differ from the
    // table row. If a code occurs twice, the first line wins.
    if (practice.SCS_code == SCS_code && selected == wxNOT_FOUND) selected = index;
  }
  listbox->SetSelection(selected);
  // Kept so that list_focused can put this selection back; it stays at wxNOT_FOUND when the
  // operation's code is not among the lines.
  listed_selection = selected;
}

void SelectOperationDialog::show_hide_controls()
{
  // A residue operation has no terminate-crop flag of its own.
  show_ids(form_window(), {M::select::terminate_check}, (operation_kinds & M::tillage_kinds) != 0);
  // The base class runs last, after the visibility of this dialog's own controls has been decided.
  JIV_form_dialog::show_hide_controls();
}

std::int16_t SelectOperationDialog::selected_code() const
{
  const int index = listbox ? listbox->GetSelection() : wxNOT_FOUND;
  // Without a selection the operation's own code is the answer, so an OK on an unlisted practice
  // leaves it as it was.
  if (index == wxNOT_FOUND) return SCS_code;
  // The cut to 255 characters can only shorten the description, as the number stands at the front.
  const std::string line =
      platform::gui::from_wx(listbox->GetString(static_cast<unsigned>(index))).substr(0, 255);
  int code = 0;
  // The scan skips the leading spaces of the padded number and stops at the gap behind it, so " 80
  // ..." gives 80. A line that does not begin with a number leaves the code unchanged.
  if (std::sscanf(line.c_str(), "%d", &code) != 1) return SCS_code;
  return static_cast<std::int16_t>(code);
}

bool SelectOperationDialog::CloseWindow(int retVal)
{
  // Stored before the base class closes the window, because CanClose takes no argument and would
  // otherwise not know whether OK or Cancel ended the dialog.
  closing_with = retVal;
  return Management_amount_dialog::CloseWindow(retVal);
}

bool SelectOperationDialog::CanClose()
{
  // Only OK takes the chosen practice.
  if (closing_with != 2) {
    const std::int16_t chosen = selected_code();
    // Confirming the practice already held is no change, so the editor is not marked modified for
    // it.
    if (chosen != SCS_code) {
      SCS_code = chosen;
      set_modified(true);
    }
  }
  return Management_amount_dialog::CanClose();
}

// ---------------------------------------------------------------- ClipAmountDialog

ClipAmountDialog::ClipAmountDialog(Clipping_operation& op, const std::uint8_t& permitted_syncs,
                                   JIV_form_dialog& editor)
    : Management_amount_dialog(editor,
                               JIV_dialog_layout_translating{M::clip::dialog, 0, 0, 0, 0, 502, nullptr, 0}),
      operation(op),
      grazing_enabled(op.clipping_fate == CLIPPING_GRAZED)
{
  // These two boxes carry their captions as text, while the other labels of the dialog name a
  // phrase number.
  const JIV_static_layout fixed_amount = {M::clip::fixed_amount_check, 0,       0, 0, 0, 0,
                                          "Remove fixed amount",       nullptr, 0, 0};
  new JIV_check_box(op.remove_fixed_amount, this, fixed_amount);
  float_bar(op.v_remove_amount_kg_ha, JIV::common_enabled, bar_layout(M::clip::remove_amount_bar, nullptr));
  const JIV_static_layout grazing = {M::clip::grazing_check, 0, 0, 0, 0, 0, "Grazing", nullptr, 0, 0};
  new JIV_check_box(grazing_enabled, this, grazing);
  // The percentage and the fixed amount are separate fields with separate bars, both bound from
  // the start; show_hide_controls picks the one to show.
  int_bar(op.v_trim_biomass_removedX, JIV::common_enabled, bar_layout(M::clip::biomass_removed_bar, nullptr));
  new JIV_label(this, label_layout(M::clip::manure_label, 239, nullptr));
  int_bar(op.v_trim_removed_to_surface, JIV::common_enabled,
          bar_layout(M::clip::removed_to_surface_bar, nullptr));
  int_bar(op.v_grazing_percent_N_as_OM, JIV::common_enabled, bar_layout(M::clip::N_as_OM_bar, nullptr));
  int_bar(op.v_grazing_percent_N_as_NH3, JIV::common_enabled, bar_layout(M::clip::N_as_NH3_bar, nullptr));
  // The operation itself is passed as the date, where SelectOperationDialog passes a separate
  // reference.
  phen_sync_button = new SyncronizationButton(op, permitted_syncs, this,
                                              JIV_layout(date_button_layout(M::clip::date_button, nullptr)));
  // Check box events travel up to the form, so one handler serves both boxes. It relies on the box
  // having already written its variable when the event arrives, since grazing_check_clicked reads
  // grazing_enabled.
  form_window().Bind(wxEVT_CHECKBOX, &ClipAmountDialog::check_clicked, this);
}

void ClipAmountDialog::show_hide_controls()
{
  platform::gui::Form_panel& panel = form_window();
  // This condition and the next are opposites, so exactly one of the two bars is visible. The
  // hidden one keeps its number.
  show_ids(panel, {M::clip::biomass_removed_bar}, !operation.remove_fixed_amount);
  show_ids(panel, {M::clip::remove_amount_bar}, operation.remove_fixed_amount);
  show_ids(
      panel,
      {M::clip::removed_to_surface_bar, M::clip::manure_label, M::clip::N_as_OM_bar, M::clip::N_as_NH3_bar},
      grazing_enabled);
  JIV_form_dialog::show_hide_controls();
}

void ClipAmountDialog::check_clicked(wxCommandEvent& event)
{
  event.Skip();
  // The event carries the toolkit's window id, which has to be turned back into a template id
  // before it is compared with the constants.
  const int id = platform::gui::template_id_of(event.GetId());
  if (id == M::clip::grazing_check) grazing_check_clicked();
  if (id == M::clip::fixed_amount_check) removed_fixed_amount_check_clicked();
}

void ClipAmountDialog::grazing_check_clicked()
{
  // grazing_enabled is the dialog's own flag, so the fate has to be written here. Clearing the box
  // sets harvest, whatever fate the clipping had before grazing was ticked.
  operation.clipping_fate = grazing_enabled ? CLIPPING_GRAZED : CLIPPING_TO_HARVEST;
  // Ticking overwrites an earlier percentage with 90: a value of 40 becomes 90 and does not return
  // when the box is cleared.
  if (grazing_enabled) operation.trim_removed_to_surface = M::clip::grazing_removed_to_surface;
  set_modified(true);
  // The percentage was changed behind the bar's back, so the bar must be refreshed after the
  // assignment or it would show the old number.
  update_control(M::clip::removed_to_surface_bar);
  show_hide_controls();
}

void ClipAmountDialog::removed_fixed_amount_check_clicked()
{
  // Only the visible bar changes. Switching to the fixed amount and back brings the earlier
  // percentage up again, as neither field is cleared.
  show_hide_controls();
}

// ---------------------------------------------------------------- IrrigAmountDialog

IrrigAmountDialog::IrrigAmountDialog(Irrigation_operation& op, const std::uint8_t& permitted_syncs,
                                     JIV_form_dialog& editor)
    : Management_amount_dialog(
          editor, JIV_dialog_layout_translating{M::irrigation::dialog, 0, 0, 0, 0, 232, irrigation_help, 0}),
      operation(op)
{
  // No field of an irrigation governs another, so this dialog needs no show_hide_controls of its
  // own.
  new JIV_label(this, label_layout(M::irrigation::zero_note, 233, irrigation_help));
  float_bar(op.v_irrigation_amount, JIV::common_enabled,
            bar_layout(M::irrigation::amount_bar, irrigation_help));
  float_bar(op.v_irrigation_salinity, JIV::common_enabled,
            bar_layout(M::irrigation::salinity_bar, irrigation_help));
  phen_sync_button = new SyncronizationButton(
      op, permitted_syncs, this, JIV_layout(date_button_layout(M::irrigation::date_button, irrigation_help)));
}

// ---------------------------------------------------------------- InorganicNitrogenAmountDialog

InorganicNitrogenAmountDialog::InorganicNitrogenAmountDialog(Inorganic_nitrogen_operation& op,
                                                             const std::uint8_t& permitted_syncs,
                                                             JIV_form_dialog& editor)
    : Management_amount_dialog(editor,
                               JIV_dialog_layout_translating{I::dialog, 0, 0, 0, 0, 261, inorganic_help, 0}),
      operation(op),
      not_NH4_volatilization_calculated(!op.NH4_volatilization_calculated)
{
  float_bar(op.v_NO3_amount, JIV::common_enabled, bar_layout(I::NO3_bar, inorganic_help));
  float_bar(op.v_NH4_amount, JIV::common_enabled, bar_layout(I::NH4_bar, inorganic_help));
  new JIV_check_box(op.NH4_volatilization_calculated, this,
                    label_layout(I::calculated_check, 805, inorganic_help));
  // A bar takes a flag that enables it, while the operation stores the opposite, that the value is
  // calculated. The inverse is therefore kept as a member whose address stays valid for the bar.
  float_bar(op.v_NH4_volatilization, not_NH4_volatilization_calculated,
            bar_layout(I::volatilization_bar, inorganic_help));
  new JIV_label(this, label_layout(I::source_label, 274, inorganic_help));
  // All the radios share one field, and each stands for its own value of it. A field holding a
  // value outside the table matches none of them.
  for (const Radio& r : NH4_source_radios)
    new JIV_radio_button(op.NH4_source, r.value, this, radio_layout(r.id, r.phrase_number, inorganic_help));
  new JIV_label(this, label_layout(I::method_label, 138, inorganic_help));
  for (const Radio& r : NH4_method_radios)
    new JIV_radio_button(op.NH4_appl_method, r.value, this,
                         radio_layout(r.id, r.phrase_number, inorganic_help));
  phen_sync_button = new SyncronizationButton(op, permitted_syncs, this,
                                              JIV_layout(date_button_layout(I::date_button, inorganic_help)));
}

void InorganicNitrogenAmountDialog::show_hide_controls()
{
  // Refreshed from the operation on each call, because the check box changes only the operation's
  // flag. With calculated ticked, the inverse turns false: the bar is disabled and the source and
  // method groups appear.
  not_NH4_volatilization_calculated = !operation.NH4_volatilization_calculated;
  const bool calculated = operation.NH4_volatilization_calculated;
  platform::gui::Form_panel& panel = form_window();
  show_ids(panel,
           {I::source_label, I::urea_radio, I::UAN_radio, I::ammonium_sulfate_radio,
            I::ammonium_nitrate_radio, I::anhydrous_ammonia_radio},
           calculated);
  show_ids(panel,
           {I::method_label, I::surface_broadcast_radio, I::surface_dribble_radio, I::incorporate_radio,
            I::inject_radio},
           calculated);
  // Has to follow the new value of the inverse flag above; called earlier, the bar would take on
  // the previous state.
  update_control(I::volatilization_bar);
  JIV_form_dialog::show_hide_controls();
}

// ---------------------------------------------------------------- OrganicNitrogenAmountDialog

OrganicNitrogenAmountDialog::OrganicNitrogenAmountDialog(Organic_nitrogen_operation& op,
                                                         const std::uint8_t& permitted_syncs,
                                                         JIV_form_dialog& editor)
    : Management_amount_dialog(editor,
                               JIV_dialog_layout_translating{O::dialog, 0, 0, 0, 0, 276, organic_help, 0}),
      operation(op),
      not_decomposition_time_calculated(!op.decomposition_time_calculated),
      not_org_N_volatilization_calculated(!op.org_N_volatilization_calculated)
{
  float_bar(op.v_org_N_amount, JIV::common_enabled, bar_layout(O::org_N_bar, organic_help));
  new JIV_check_box(op.decomposition_time_calculated, this,
                    label_layout(O::decomposition_calculated_check, 805, organic_help));
  // The decomposition time and the volatilization each have a calculated box and an inverse flag,
  // so one may be entered by hand while the other is calculated.
  int_bar(op.v_decomposition_time, not_decomposition_time_calculated,
          bar_layout(O::decomposition_bar, organic_help));
  new JIV_label(this, label_layout(O::manure_label, 203, organic_help));
  // The manure radios are given no help topic, unlike the other controls here.
  for (const Radio& r : manure_radios)
    new JIV_radio_button(op.org_N_source, r.value, this, radio_layout(r.id, r.phrase_number, nullptr));
  float_bar(op.v_NH3_amount, JIV::common_enabled, bar_layout(O::NH3_bar, organic_help));
  new JIV_check_box(op.org_N_volatilization_calculated, this,
                    label_layout(O::volatilization_calculated_check, 805, organic_help));
  float_bar(op.v_long_term_org_N_volatilization_loss_percent, not_org_N_volatilization_calculated,
            bar_layout(O::volatilization_bar, organic_help));
  new JIV_label(this, label_layout(O::method_label, 138, organic_help));
  for (const Radio& r : org_method_radios)
    new JIV_radio_button(op.org_N_appl_method, r.value, this,
                         radio_layout(r.id, r.phrase_number, organic_help));
  new JIV_label(this, label_layout(O::form_label, 0, organic_help));
  // The form is stored as a number in liquid_form: 0 for solid, 1 for liquid.
  new JIV_radio_button(op.liquid_form, 0, this, radio_layout(O::solid_radio, 803, organic_help));
  new JIV_radio_button(op.liquid_form, 1, this, radio_layout(O::liquid_radio, 804, organic_help));
  phen_sync_button = new SyncronizationButton(op, permitted_syncs, this,
                                              JIV_layout(date_button_layout(O::date_button, organic_help)));
}

void OrganicNitrogenAmountDialog::show_hide_controls()
{
  // Both inverse flags are recomputed whichever box changed, so the method needs no knowledge of
  // the cause and can be called at any time after construction.
  not_decomposition_time_calculated = !operation.decomposition_time_calculated;
  not_org_N_volatilization_calculated = !operation.org_N_volatilization_calculated;
  platform::gui::Form_panel& panel = form_window();
  show_ids(panel, {O::manure_label}, operation.decomposition_time_calculated);
  // The manure type follows the decomposition flag alone; the method and form below follow the
  // volatilization flag. Clearing one box leaves the other group where it is.
  for (const Radio& r : manure_radios) show_ids(panel, {r.id}, operation.decomposition_time_calculated);
  show_ids(panel, {O::method_label, O::form_label, O::solid_radio, O::liquid_radio},
           operation.org_N_volatilization_calculated);
  for (const Radio& r : org_method_radios) show_ids(panel, {r.id}, operation.org_N_volatilization_calculated);
  // Both bars are refreshed after their flags have been set, so each is open for entry exactly
  // when its value is not calculated.
  update_control(O::decomposition_bar);
  update_control(O::volatilization_bar);
  JIV_form_dialog::show_hide_controls();
}
