/*
 * Lays out and runs the three-page form on which a soil record is edited, with a grid of twelve
 * layers on pages 2 and 3. The item table supplies the positions, and the dialog's constructor
 * ties a control to each item by id. When a typed grid value is accepted, its cell sets a bit in
 * the layer's override code and calls calculate_layer, which derives the third texture fraction,
 * recomputes the hydraulic values, and refreshes the cells and their colours. The texture order
 * must be filled from those codes before the first calculation, as SetupWindow does. The document
 * class at the end hosts the dialog, names its file and validates the record.
 */
#include "agrotope/windows/editors/soil_editor.h"

#include <wx/dc.h>
#include <wx/textctrl.h>

#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/windows/editors/editor_document.h"
#include "agrotope/windows/editors/texture_dialog.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/keys.h"
#include "wren/jiv/button.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/paint.h"
#include "wren/translator.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
using Status = soil_texture_hydraulics::status;
namespace S = soil_editor;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind edit = Control_kind::edit;

// Mask of the three texture flags. set_as_fixed uses it to recognise a texture cell, and
// calculate_layer uses it to replace all three flags at once.
constexpr std::int16_t texture_bits =
    Soil_parameters::specified_sand | Soil_parameters::specified_clay | Soil_parameters::specified_silt;

// Rows of the layer grid of pages 2 and 3, in dialog units: the first row's top (under
// column heads of three lines and their units) and the distance between rows, which holds
// a push button at the toolkit's height.
constexpr int first_row = 30;
constexpr int row_pitch = 14;
// Layers count from 1, so layer 1 is at 30 and layer 12 at 30 + 11 * 14 = 184.
int row_y(int layer)
{
  return first_row + (layer - 1) * row_pitch;
}

// A column of the grid: its cells' left edge and width.
struct Grid_column {
  const S::Column& column;
  int page;
  const char* head;
  // Null where the column has no units; make_soil_items then adds no units item.
  const char* units;
  int x, width;
};

// The layer radios end at 4 + 26 = 30, so the first column of either page starts just right of
// them. On page 2 the bypass cells end at 234 + 36 = 270, which leaves room for the Triangle
// buttons at 272. On page 3 the last column ends at 382 + 48 = 430, inside the form's width of
// 450. A column that is widened or added has to keep within these limits.
const Grid_column grid_columns[] = {
    {S::thickness, 2, "Thickness", "m", 34, 46},
    {S::sand, 2, "Sand", "%", 84, 46},
    {S::clay, 2, "Clay", "%", 134, 46},
    {S::silt, 2, "Silt", "%", 184, 46},
    {S::bypass, 2, "Bypass coef.", "0-1", 234, 36},
    {S::bulk_density, 3, "Bulk density", "g/cm3", 32, 48},
    {S::perm_wilt_point, 3, "Permanent wilt point", "m3/m3", 82, 48},
    {S::field_capacity, 3, "Field capacity", "m3/m3", 132, 48},
    {S::vol_WC_at_1500, 3, "Vol WC at -1500", "m3/m3", 182, 48},
    {S::vol_WC_at_33, 3, "Vol WC at -33", "m3/m3", 232, 48},
    {S::sat_hydraul_cond, 3, "Sat. hydr. cond.", "m/day", 282, 48},
    {S::air_entry_pot, 3, "Air entry potential", "J/kg", 332, 48},
    {S::soil_b, 3, "Tressile b", nullptr, 382, 48},
};

// Page 1 from the top; the layer grid of pages 2 and 3 with the legend under it; the page
// tabs along the bottom with the buttons beside them.
std::vector<Template_item> make_soil_items()
{
  // An item gives id, kind, page, text, then left, top, width and height; radios add a group
  // number, and those that share it exclude one another. Page -1 marks what pages 2 and 3 have in
  // common, and page 0 the tabs and buttons that belong to no single page.
  std::vector<Template_item> items = {
      {S::description_label, drawn, 1, "Description", 4, 4, 60, 12},
      {S::description_edit, edit, 1, "", 68, 4, 248, 13},
      {S::volatilization_label, drawn, 1, "Parameter for volatilization in top horizon", 4, 20, 312, 10},
      {S::cation_exch_cap_bar, drawn, 1, "", 4, 31, 312, 14},
      {S::pH_bar, drawn, 1, "", 4, 46, 312, 14},
      {S::RUNOFF_label, drawn, 1, "Parameters for Runoff (curve number approach) ", 4, 62, 312, 10},
      {S::hydro_group_label, drawn, 1, "Hydrologic group", 4, 74, 72, 10},
      {S::group_A_radio + 0, radio, 1, "A", 80, 74, 30, 10, 1},
      {S::group_A_radio + 1, radio, 1, "B", 112, 74, 30, 10, 1},
      {S::group_A_radio + 2, radio, 1, "C", 144, 74, 30, 10, 1},
      {S::group_A_radio + 3, radio, 1, "D", 176, 74, 30, 10, 1},
      {S::hydro_condition_label, drawn, 1, "Hydrologic condition", 4, 86, 72, 10},
      {S::condition_poor_radio, radio, 1, "Poor", 80, 86, 46, 10, 2},
      {S::condition_fair_radio, radio, 1, "Fair", 128, 86, 46, 10, 2},
      {S::condition_good_radio, radio, 1, "Good", 176, 86, 46, 10, 2},
      {S::fallow_curve_editbar, drawn, 1, "", 4, 98, 312, 14},
      {S::antecedent_moisture_label, drawn, 1,
       "optional override for fallow antecedent moisture condition II (cascade method)", 4, 113, 312, 10},
      {S::surface_storage_floatbar, drawn, 1, "", 4, 124, 312, 14},
      {S::RUSLE_label, drawn, 1, "Parameters for RUSLE:", 4, 140, 312, 10},
      {S::steepness_bar, drawn, 1, "", 4, 151, 312, 14},
      {S::slope_length_bar, drawn, 1, "", 4, 166, 312, 14},
      {S::observe_leaching_label, drawn, 1, "Observe leaching", 4, 183, 80, 10},
      {S::leaching_depth_radio, radio, 1, "from sublayer at specified depth:", 88, 183, 140, 10, 3},
      {S::profile_leaching_radio, radio, 1, "from sublayer at the bottom of the profile", 88, 195, 228, 10,
       3},
      {S::leach_depth_edit, edit, 1, "", 232, 181, 50, 13},
      {S::leach_depth_units, drawn, 1, "m", 286, 183, 20, 10},

      {S::lastlayer_label, drawn, -1, "Last layer", 4, 2, 26, 26},
  };
  for (int layer = 1; layer <= 12; ++layer) {
    // The empty first entry lets the 1-based layer index the table directly.
    static const char* const numbers[] = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    items.push_back({S::layer_1_radio + layer - 1, radio, -1, numbers[layer], 4, row_y(layer), 26, 13, 4});
  }
  for (const Grid_column& c : grid_columns) {
    // A head covers 2 to 20 and its units 21 to 29, so both stay clear of the first row at 30.
    items.push_back({c.column.head, drawn, c.page, c.head, c.x, 2, c.width, 18});
    if (c.units) items.push_back({c.column.units, drawn, c.page, c.units, c.x, 21, c.width, 8});
    for (int layer = 1; layer <= 12; ++layer)
      items.push_back({c.column.edit(layer), edit, c.page, "", c.x, row_y(layer), c.width, 13});
  }
  // The button takes the whole row pitch of 14, while the edits are 13 high; a smaller pitch would
  // make neighbouring buttons overlap.
  for (int layer = 1; layer <= 12; ++layer)
    items.push_back({S::first_texture_button + layer - 1, button, 2, "Triangle", 272, row_y(layer), 44, 14});
  // With layer 12 at 184 this gives 184 + 14 + 1 = 199. The legend is 9 high and ends at 208, just
  // above the tabs at 209, so another row or a larger pitch means moving the tabs and buttons too.
  const int legend_y = row_y(12) + row_pitch + 1;
  items.push_back({S::user_specified_label, drawn, -1, "User specified", 4, legend_y, 56, 9});
  items.push_back(
      {S::computed_label, drawn, -1, "Computed from user specified values", 62, legend_y, 136, 9});
  items.push_back({S::estimated_label, drawn, -1, "Estimated from texture", 200, legend_y, 80, 9});
  items.push_back({S::default_label, drawn, -1, "Default", 282, legend_y, 34, 9});
  items.push_back({S::tabs, Control_kind::page_tabs, 0, "", 4, 209, 190, 20});
  items.push_back({1, button, 0, "OK", 200, 212, 56, 14});
  items.push_back({2, button, 0, "Cancel", 260, 212, 56, 14});
  items.push_back({JIV::save_as_button, button, 0, "Save as", 320, 212, 56, 14});
  items.push_back({9, button, 0, "Help", 390, 212, 56, 14});
  return items;
}

const std::vector<Template_item>& soil_items()
{
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<Template_item> items = make_soil_items();
  return items;
}

const JIV_dialog_layout_translating LO_SoilDialog = {
    S::dialog, 0, 0, 0, 0, 342, "soil\\general.htm#soil_param_editor", 0};
constexpr std::uint32_t bar_styles = 0xA010;

// Layout of a control whose text is a phrase number. The id ties it to its item in
// make_soil_items, which holds the real coordinates. Phrase 0 leaves the item's own text in place,
// as for the units.
JIV_layout label_layout(int id, std::int8_t page, std::int32_t phrase, const char* help)
{
  return JIV_layout(static_cast<std::int16_t>(id), page, 0, 0, 0, 0, phrase, help, 0, 0);
}
// Layout of a control without a caption, such as an edit. The cast picks the constructor that
// takes text rather than a phrase number.
JIV_layout text_layout(int id, std::int8_t page, const char* help, std::uint32_t styles = 0)
{
  return JIV_layout(static_cast<std::int16_t>(id), page, 0, 0, 0, 0, static_cast<const char*>(nullptr), help,
                    styles, 0);
}

// A legend label: its text on the colour of the source it names.
class Legend_label : public JIV_label {
 public:
  Legend_label(JIV_form_dialog* form, const JIV_layout& layout, Status status)
      : JIV_label(form, layout), status(status)
  {
  }
  void ODADrawEntire(JIV_draw_item& item) override
  {
    wxRect rect = item.rect;
    // Widens only this local copy of the rectangle, so the colour runs a little past the end of
    // the text.
    rect.width += 4;
    item.dc.SetPen(*wxTRANSPARENT_PEN);
    item.dc.SetBrush(wxBrush(S::status_colour(status)));
    item.dc.DrawRectangle(rect);
    // The font and the text both come from the control's window, so without one only the coloured
    // box is drawn.
    if (control_window) {
      item.dc.SetFont(control_window->GetFont());
      item.dc.SetTextForeground(*wxBLACK);
      item.dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
      JIV::draw_wrapped_text(item.dc, control_window->GetLabel(), rect);
    }
    if (item.focused) JIV::draw_focus_rect(item.dc, rect);
  }
  Status status;
};

}  // namespace

const platform::gui::Dialog_templates& soil_editor::templates()
{
  // Both objects are static because the module list keeps a pointer to the template, which must
  // outlive the call.
  static const Dialog_template soil_template{S::dialog, "SOIL", 450, 232, soil_items()};
  static const platform::gui::Dialog_templates module{&soil_template};
  return module;
}

// Background for a cell or legend label of the given status. Grid and legend both take their
// colours from here, so they cannot drift apart.
wxColour soil_editor::status_colour(Status status)
{
  // The colours as 0x00BBGGRR words: red is the low byte.
  auto colour = [](std::uint32_t bbggrr) {
    // For example 0xFFCCFF gives red FF, green CC, blue FF, a pink; 0xCCFFFF gives red FF, green
    // FF, blue CC, a light yellow.
    return wxColour(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
  };
  switch (status) {
    case soil_texture_hydraulics::unknown:
      return colour(0xFFCCFF);
    case soil_texture_hydraulics::estimated:
      return colour(0xFFFF99);
    case soil_texture_hydraulics::computed_from_fixed:
      return colour(0x99FF99);
    case soil_texture_hydraulics::fixed:
      return colour(0xCCFFFF);
    default:
      // The null colour is a signal: update_colours sees that it is not valid and gives the cell
      // no colours of its own.
      return wxNullColour;
  }
}

// ---------------------------------------------------------------- fixable_float_edit

fixable_float_edit::fixable_float_edit(std::int16_t* user_flags, std::int16_t user_field,
                                       Status* field_status, bool clears_other_fixed, int layer,
                                       WREN_valid_float_32& validfloat, SoilDialog* parent_soil_dialog,
                                       const JIV_layout& layout)
    : JIV_valid_float_edit(validfloat, parent_soil_dialog, layout),
      user_flags(user_flags),
      user_field(user_field),
      field_status(field_status),
      clears_other_fixed(clears_other_fixed),
      layer(layer),
      parent_soil_dialog(parent_soil_dialog)
{
  // The handlers are bound to the edit window itself, so they see a key before the edit acts on
  // it. Without a window there is nothing to bind.
  if (edit) {
    edit->Bind(wxEVT_CHAR_HOOK, &fixable_float_edit::on_char_hook, this);
    edit->Bind(wxEVT_KEY_DOWN, &fixable_float_edit::on_key_down, this);
  }
}

// Handles a key typed in the cell and returns true if the key is used up. False lets the edit
// process it as usual.
bool fixable_float_edit::EvKeyDown(int key)
{
  namespace vk = platform::gui::vk;
  // Escape and Space withdraw the user's value: the field's flag is cleared, the pending edit is
  // dropped and the layer is worked out again. Clearing modified matters, since otherwise leaving
  // the cell would fix the value once more.
  if (key == vk::escape || key == vk::space) {
    *user_flags = static_cast<std::int16_t>(*user_flags & ~user_field);
    // Null for cells without a status of their own, and for layers that have no hydraulics object.
    if (field_status) *field_status = soil_texture_hydraulics::unknown;
    modified = false;
    parent_soil_dialog->calculate_layer(layer, clears_other_fixed);
    return true;
  }
  // Only marks the cell as edited; the value is not fixed until the cell is left or the form
  // closes. Keys that merely move the caret do not mark it, so passing through a cell does not
  // turn a computed value into a user's value.
  if (key == vk::del || (key >= '0' && key <= '9') || (key >= vk::numpad0 && key <= vk::numpad0 + 9))
    modified = true;
  return false;
}

// Space and Escape are taken before the toolkit turns them into a typed blank or the
// dialog's Cancel.
void fixable_float_edit::on_char_hook(wxKeyEvent& event)
{
  const int key = platform::gui::virtual_key_of(event);
  if ((key == platform::gui::vk::escape || key == platform::gui::vk::space) && !is_read_only()) {
    // The event is not skipped here, so wxWidgets sends no ordinary key event for this press and
    // on_key_down does not handle it a second time.
    EvKeyDown(key);
    return;
  }
  // A handled char hook normally suppresses the key events that follow. This call keeps them
  // coming even if a parent window handles the hook, so on_key_down still sees the digits.
  event.DoAllowNextEvent();
  event.Skip();
}

void fixable_float_edit::on_key_down(wxKeyEvent& event)
{
  // A read-only cell passes the key on without looking at it, so it can be neither marked as
  // edited nor released from here.
  if (is_read_only() || !EvKeyDown(platform::gui::virtual_key_of(event))) event.Skip();
}

// Called when the focus is about to leave the cell; false refuses. The base class judges first,
// and after a refusal modified stays set, so a later accepted attempt still fixes the value.
bool fixable_float_edit::judge_leaving()
{
  if (!JIV_valid_float_edit::judge_leaving()) return false;
  if (modified) set_as_fixed();
  modified = false;
  return true;
}

// The same steps for closing the form, which can happen while the focus is still in an edited
// cell.
bool fixable_float_edit::judge_closing()
{
  if (!JIV_valid_float_edit::judge_closing()) return false;
  if (modified) set_as_fixed();
  modified = false;
  return true;
}

// Records the value as the user's own and recalculates the layer. For a texture cell it also moves
// the field to the front of the layer's order, newest first, since sand, clay and silt add up to
// 100 and only two of them can be free.
void fixable_float_edit::set_as_fixed()
{
  *user_flags = static_cast<std::int16_t>(*user_flags | user_field);
  if (user_field & texture_bits) {
    std::uint16_t* order = parent_soil_dialog->texture_order_edited[layer];
    // Typing again in the newest field must not shift the order, or the same bit would fill the
    // first two slots and the other fixed fraction would be lost. Example: with sand, clay in the
    // order, typing silt gives silt, sand, clay; calculate_layer then keeps silt and sand and
    // derives clay.
    if (order[0] != static_cast<std::uint16_t>(user_field)) {
      order[2] = order[1];
      order[1] = order[0];
      order[0] = static_cast<std::uint16_t>(user_field);
    }
  }
  if (field_status) *field_status = soil_texture_hydraulics::fixed;
  // True for the texture cells: a new texture also releases the hydraulic values fixed earlier, so
  // that they are computed afresh. A hydraulic cell passes false and leaves its neighbours fixed.
  parent_soil_dialog->calculate_layer(layer, clears_other_fixed);
}

// ---------------------------------------------------------------- SoilDialog

SoilDialog::SoilDialog(Valid_soil_parameters& record, wxWindow* parent, JIV_hosting hosting)
    : Data_record_dialog(record, parent, LO_SoilDialog, S::templates(), hosting), record(record)
{
  set_tabs_resource(S::tabs);
  auto bar = [this](int id, const char* help) {
    return JIV_layout(static_cast<std::int16_t>(id), 1, 0, 0, 0, 0, static_cast<const char*>(nullptr), help,
                      bar_styles, 0);
  };
  // The controls are not stored in members; update_fields and show_hide_controls find them again
  // through bound_controls() by their window.
  new JIV_label(this, label_layout(S::description_label, 1, 793, "soil\\general.htm#description"));
  new JIV_text_edit(record.description, this,
                    text_layout(S::description_edit, 1, "soil\\general.htm#description"));
  new JIV_label(this, label_layout(S::volatilization_label, 1, 346, nullptr));
  new JIV::Float_bar(record.v_cation_exchange_capacity, general_enable, this,
                     bar(S::cation_exch_cap_bar, "soil\\volatilization.htm#cation_exch_cap"));
  new JIV::Float_bar(record.v_pH, general_enable, this, bar(S::pH_bar, "soil\\volatilization.htm#ph"));
  new JIV_label(this, label_layout(S::RUNOFF_label, 1, 344, "soil\\runoff.htm"));
  new JIV_label(this, label_layout(S::hydro_group_label, 1, 697, "soil\\runoff.htm#hydro_group"));
  static const char* const groups[] = {"A", "B", "C", "D"};
  // The record holds the group as 0 to 3 for A to D, and the radio ids follow in the same order.
  for (int group = 0; group < 4; ++group)
    new JIV_radio_button(record.hydrologic_group, static_cast<std::uint8_t>(group), this,
                         JIV_layout(static_cast<std::int16_t>(S::group_A_radio + group), 1, 0, 0, 0, 0,
                                    groups[group], "soil\\runoff.htm#hydro_group", 0, 0));
  new JIV_label(this, label_layout(S::hydro_condition_label, 1, 693, "soil\\runoff.htm#hydro_cond"));
  new JIV_radio_button(record.hydrologic_condition, 0, this,
                       label_layout(S::condition_poor_radio, 1, 694, "soil\\runoff.htm#hydro_cond"));
  new JIV_radio_button(record.hydrologic_condition, 1, this,
                       label_layout(S::condition_fair_radio, 1, 695, "soil\\runoff.htm#hydro_cond"));
  new JIV_radio_button(record.hydrologic_condition, 2, this,
                       label_layout(S::condition_good_radio, 1, 696, "soil\\runoff.htm#hydro_cond"));
  new JIV::Int_bar(record.v_user_fallow_curve_number, general_enable, this,
                   bar(S::fallow_curve_editbar, "soil\\runoff.htm"));
  new JIV_label(this, label_layout(S::antecedent_moisture_label, 1, 0, "soil\\runoff.htm"));
  new JIV::Float_bar(record.v_surface_storage_mm, general_enable, this,
                     bar(S::surface_storage_floatbar, "soil\\runoff.htm"));
  new JIV_label(this, label_layout(S::RUSLE_label, 1, 345, "soil\\rusle.htm"));
  new JIV::Float_bar(record.v_steepness, general_enable, this,
                     bar(S::steepness_bar, "soil\\rusle.htm#steepness"));
  new JIV::Float_bar(record.v_slope_length, general_enable, this,
                     bar(S::slope_length_bar, "soil\\rusle.htm#slope_length"));
  new JIV_label(this, label_layout(S::observe_leaching_label, 1, 843, "soil\\leaching.htm"));
  // The value 1 takes the depth from the edit beside it, and 0 means the bottom of the profile.
  new JIV_radio_button(record.override_leaching_depth, 1, this,
                       label_layout(S::leaching_depth_radio, 1, 844, "soil\\leaching.htm"));
  new JIV_radio_button(record.override_leaching_depth, 0, this,
                       label_layout(S::profile_leaching_radio, 1, 845, "soil\\leaching.htm"));
  new JIV_valid_float_edit(record.v_leaching_depth, this,
                           text_layout(S::leach_depth_edit, 1, "soil\\leaching.htm"));
  new JIV_label(this, label_layout(S::leach_depth_units, 1, 0, "soil\\leaching.htm"));

  new JIV_label(this, label_layout(S::lastlayer_label, -1, 836, "soil\\texture.htm#layers"));
  // Choosing a radio stores its layer as the number of layers, so layer 5 means that layers 1 to 5
  // form the profile.
  for (int layer = 1; layer <= 12; ++layer)
    new JIV_radio_button(record.number_layers, static_cast<std::uint8_t>(layer), this,
                         label_layout(S::layer_1_radio + layer - 1, -1, 0, "soil\\texture.htm#layers"));
  const char* const legend_help = "soil\\texture.htm#input_quality";
  new Legend_label(this, label_layout(S::user_specified_label, -1, 0, legend_help),
                   soil_texture_hydraulics::fixed);
  new Legend_label(this, label_layout(S::computed_label, -1, 0, legend_help),
                   soil_texture_hydraulics::computed_from_fixed);
  new Legend_label(this, label_layout(S::estimated_label, -1, 0, legend_help),
                   soil_texture_hydraulics::estimated);
  new Legend_label(this, label_layout(S::default_label, -1, 0, legend_help),
                   soil_texture_hydraulics::unknown);

  // Column heads and units (the units labels show their template text).
  struct Head {
    const S::Column& column;
    std::int8_t page;
    std::int32_t phrase;
    const char* help;
  };
  const Head heads[] = {
      {S::thickness, 2, 361, "soil\\texture.htm#thickness"},
      {S::sand, 2, 747, "soil\\texture.htm"},
      {S::clay, 2, 748, "soil\\texture.htm"},
      {S::silt, 2, 749, "soil\\texture.htm"},
      {S::bypass, 2, 348, "soil\\hydraulics.htm#bypass_coef"},
      {S::bulk_density, 3, 347, "soil\\hydraulics.htm#bulk_density"},
      {S::perm_wilt_point, 3, 837, "soil\\hydraulics.htm#pwp"},
      {S::field_capacity, 3, 362, "soil\\hydraulics.htm#fc"},
      {S::vol_WC_at_1500, 3, 365, "soil\\hydraulics.htm#pwp"},
      {S::vol_WC_at_33, 3, 366, "soil\\hydraulics.htm#fc"},
      {S::sat_hydraul_cond, 3, 367, "soil\\hydraulics.htm#sat_hydr_cond"},
      {S::air_entry_pot, 3, 368, "soil\\hydraulics.htm#air_entry_pot"},
      {S::soil_b, 3, 0, "soil\\hydraulics.htm#b"},
  };
  for (const Head& h : heads) {
    new JIV_label(this, label_layout(h.column.head, h.page, h.phrase, h.help));
    // A head of three lines fits its column in a smaller type.
    if (wxWindow* head = form_window().control(h.column.head)) head->SetFont(head->GetFont().Smaller());
    if (h.column.units) new JIV_label(this, label_layout(h.column.units, h.page, 0, h.help));
  }

  // Page 2 rows, then page 3 rows, layer by layer.
  for (int layer = 1; layer <= 12; ++layer) {
    // A layer may have no hydraulics object. Its cells then get null status pointers, and the
    // flags alone record what the user has fixed.
    soil_texture_hydraulics* e = record.layer_texture_hydraulics[layer].get();
    // Sand, clay and silt share this one status; which of them the user gave is told by the flags.
    Status* texture_status = e ? &e->texture_status : nullptr;
    // Points into the record, so all the cells of a layer work on the same code as
    // calculate_layer.
    std::int16_t* flags = &record.user_override_codes[layer];
    auto cell = [layer](const S::Column& column, std::int8_t page, const char* help,
                        std::uint32_t styles = 0) {
      return text_layout(column.edit(layer), page, help, styles);
    };
    new JIV_valid_float_edit(*record.v_layer_thickness[layer], this,
                             cell(S::thickness, 2, "soil\\texture.htm#thickness"));
    new fixable_float_edit(flags, Soil_parameters::specified_sand, texture_status, true, layer,
                           *record.v_sand[layer], this, cell(S::sand, 2, "soil\\texture.htm"));
    new fixable_float_edit(flags, Soil_parameters::specified_clay, texture_status, true, layer,
                           *record.v_clay[layer], this, cell(S::clay, 2, "soil\\texture.htm"));
    new fixable_float_edit(flags, Soil_parameters::specified_silt, texture_status, true, layer,
                           *record.v_silt[layer], this, cell(S::silt, 2, "soil\\texture.htm"));
    new JIV_valid_float_edit(*record.v_bypass_coef[layer], this,
                             cell(S::bypass, 2, "soil\\hydraulics.htm#bypass_coef"));
    new JIV_button(this, label_layout(S::first_texture_button + layer - 1, 2, 840, "soil\\texture.htm"));
  }
  for (int layer = 1; layer <= 12; ++layer) {
    soil_texture_hydraulics* e = record.layer_texture_hydraulics[layer].get();
    std::int16_t* flags = &record.user_override_codes[layer];
    auto cell = [layer](const S::Column& column, const char* help, std::uint32_t styles = 0) {
      return text_layout(column.edit(layer), 3, help, styles);
    };
    new fixable_float_edit(flags, Soil_parameters::specified_bulk_density,
                           e ? &e->bulk_density_status : nullptr, false, layer, *record.v_bulk_density[layer],
                           this, cell(S::bulk_density, "soil\\hydraulics.htm#bulk_density"));
    // Wilting point and field capacity have no status of their own. cell_status derives their
    // colour from the flag, or from the water content they otherwise follow.
    new fixable_float_edit(flags, Soil_parameters::specified_PWP, nullptr, false, layer,
                           *record.v_perm_wilt_point[layer], this,
                           cell(S::perm_wilt_point, "soil\\hydraulics.htm#pwp"));
    new fixable_float_edit(flags, Soil_parameters::specified_FC, nullptr, false, layer,
                           *record.v_field_capacity[layer], this,
                           cell(S::field_capacity, "soil\\hydraulics.htm#fc"));
    new fixable_float_edit(
        flags, Soil_parameters::specified_vol_WC_1500, e ? &e->vol_WC_at_1500_status : nullptr, false, layer,
        *record.v_vol_WC_at_1500[layer], this, cell(S::vol_WC_at_1500, "soil\\hydraulics.htm#pwp"));
    new fixable_float_edit(flags, Soil_parameters::specified_vol_WC_33, e ? &e->vol_WC_at_33_status : nullptr,
                           false, layer, *record.v_vol_WC_at_33[layer], this,
                           cell(S::vol_WC_at_33, "soil\\hydraulics.htm#fc"));
    new fixable_float_edit(flags, Soil_parameters::specified_sat_hydraul_cond,
                           e ? &e->sat_hydraul_cond_m_d_status : nullptr, false, layer,
                           *record.v_sat_hydraul_cond_m_d[layer], this,
                           cell(S::sat_hydraul_cond, "soil\\hydraulics.htm#sat_hydr_cond"));
    // Air entry potential and b are derived from the other values: they are shown, not
    // typed (their layouts' style 1).
    new fixable_float_edit(flags, Soil_parameters::specified_air_entry_pot,
                           e ? &e->air_entry_pot_status : nullptr, false, layer,
                           *record.v_air_entry_pot[layer], this,
                           cell(S::air_entry_pot, "soil\\hydraulics.htm#air_entry_pot", 1));
    new fixable_float_edit(flags, Soil_parameters::specified_soil_B, e ? &e->soil_b_status : nullptr, false,
                           layer, *record.v_soil_b[layer], this,
                           cell(S::soil_b, "soil\\hydraulics.htm#b", 1));
  }
}

SoilDialog::~SoilDialog() = default;

// Rebuilds the layer's order from its flags, in the sequence sand, clay, silt, since the flags do
// not tell which was typed last. With sand and silt set the result is sand, silt, 0; with all
// three, silt is in the third slot and is the one derived.
void SoilDialog::fill_texture_order(int layer)
{
  std::uint16_t* order = texture_order_edited[layer];
  order[0] = order[1] = order[2] = 0;
  int slot = 0;
  for (std::int16_t bit :
       {Soil_parameters::specified_sand, Soil_parameters::specified_clay, Soil_parameters::specified_silt})
    if (record.user_override_codes[layer] & bit) order[slot++] = static_cast<std::uint16_t>(bit);
}

// Finishes the form once: the base class sets up the windows, then come the pages, the flags, the
// texture order and the first calculation. The order has to precede calculate_layer, which
// rebuilds the texture flags from it.
void SoilDialog::SetupWindow()
{
  // A second call would add the three pages again.
  if (is_set_up()) return;
  JIV_form_dialog::SetupWindow();
  for (int phrase_number : {793, 839, 841}) add_page(common_translate(phrase_number));
  show_page(1);
  // The texture order comes from the flags as they are once the layers without any have
  // their defaults, so that the default sand and clay bits count as the two fixed last.
  record.set_user_specified_flags();
  for (int layer = 1; layer <= 12; ++layer) fill_texture_order(layer);
  const int layers = record.layer_count();
  for (int layer = 1; layer <= 12; ++layer) {
    // Passing false keeps the hydraulic values the user fixed earlier. Layers beyond the profile
    // are only coloured, so opening the form does not recalculate them.
    if (layer <= layers)
      calculate_layer(layer, false);
    else
      update_colours(layer);
  }
}

// Brings one layer up to date after a change: texture flags, third fraction, hydraulic values,
// then display. With clear_fixed_fields the user's hydraulic values are released first. A layer
// without a hydraulics object is only redisplayed.
void SoilDialog::calculate_layer(int layer, bool clear_fixed_fields)
{
  if (layer < 1 || layer > 12) return;
  if (soil_texture_hydraulics* e = record.layer_texture_hydraulics[layer].get()) {
    // A reference, so the tests further down see the flags as they stand after any release of
    // fixed fields.
    std::int16_t& code = record.user_override_codes[layer];
    const std::uint16_t* order = texture_order_edited[layer];
    // The texture flags are replaced by the two newest entries of the order, whatever they were
    // before. At most two are set afterwards, so at most one of the three formulas below runs.
    // With fewer than two, no fraction is derived.
    code = static_cast<std::int16_t>((code & ~texture_bits) | order[0] | order[1]);
    float& sand = record.sand_32[layer];
    float& clay = record.clay_32[layer];
    float& silt = record.silt_32[layer];
    if ((code & Soil_parameters::specified_clay) && (code & Soil_parameters::specified_silt))
      sand = 100.0f - (clay + silt);
    if ((code & Soil_parameters::specified_sand) && (code & Soil_parameters::specified_silt))
      clay = 100.0f - (sand + silt);
    // Example: sand 40 and clay 25 give silt 100 - 65 = 35.
    if ((code & Soil_parameters::specified_sand) && (code & Soil_parameters::specified_clay))
      silt = 100.0f - (sand + clay);
    // Has to come before the recalculation, so that the released values are computed from the new
    // texture.
    if (clear_fixed_fields) {
      const auto n = static_cast<std::uint8_t>(layer);
      record.fix_bulk_density(n, false);
      record.fix_perm_wilt_point(n, false);
      record.fix_field_capacity(n, false);
      record.fix_vol_WC_at_1500(n, false);
      record.fix_vol_WC_at_33(n, false);
      record.fix_sat_hydraul_cond_m_d(n, false);
    }
    // The hydraulic values are recomputed only for a usable texture. Sand 80 and clay 30 give silt
    // -10, so they keep their previous values while the cells still show the -10. The limit of
    // 100.1 leaves room for float rounding in the sum.
    if (sand > 0 && clay > 0 && silt > 0 && sand + clay + silt < 100.1f) {
      e->recompute_every_thing();
      // Unless fixed by the user, field capacity follows the water content at -33 and wilting
      // point the one at -1500. They are copied after the recalculation so as to take its results.
      if (!(code & Soil_parameters::specified_FC))
        record.field_capacity_32[layer] = record.vol_WC_at_33_32[layer];
      if (!(code & Soil_parameters::specified_PWP))
        record.perm_wilt_point_32[layer] = record.vol_WC_at_1500_32[layer];
    }
  }
  update_fields(layer);
}

// Takes over a texture accepted in the triangle dialog, treating all three fractions as given and
// releasing the fixed hydraulic values.
void SoilDialog::calculate_clicked(int layer)
{
  std::int16_t& code = record.user_override_codes[layer];
  code = static_cast<std::int16_t>(code | texture_bits);
  calculate_layer(layer, true);
  // Set again because calculate_layer has cut the texture flags down to those in the order. All
  // three then show as user specified until the layer is next calculated.
  code = static_cast<std::int16_t>(code | texture_bits);
  // calculate_layer coloured the cells with the reduced flags, so they need colouring once more.
  update_colours(layer);
  set_modified(true);
}

// Runs the texture triangle for one layer and waits for it to end. The layer is recalculated only
// on result 1; any other result skips that step.
void SoilDialog::texture_clicked(int layer)
{
  if (layer < 1 || layer > 12) return;
  bool texture_modified = false;
  TextureDialog texture(true, record.vol_WC_at_33_32[layer], record.vol_WC_at_1500_32[layer],
                        record.sand_32[layer], record.clay_32[layer], record.silt_32[layer],
                        record.sat_hydraul_cond_m_d[layer], record.bulk_density_32[layer],
                        record.SFsoil_b[layer], record.SFair_entry_pot[layer], texture_modified, this);
  running_texture_dialog = &texture;
  const int result = texture.execute_for(*this);
  // The dialog is a local object, so the pointer is cleared before it goes out of scope and is set
  // only while the dialog runs.
  running_texture_dialog = nullptr;
  if (result == 1) calculate_clicked(layer);
}

// Shows the record's current values in the layer's texture and hydraulic cells. Thickness and
// bypass are left out because calculate_layer does not change them.
void SoilDialog::update_fields(int layer)
{
  platform::gui::Form_panel& panel = form_window();
  for (const S::Column* column :
       {&S::sand, &S::clay, &S::silt, &S::field_capacity, &S::perm_wilt_point, &S::vol_WC_at_1500,
        &S::vol_WC_at_33, &S::sat_hydraul_cond, &S::air_entry_pot, &S::soil_b, &S::bulk_density}) {
    wxWindow* window = panel.control(column->edit(layer));
    for (JIV_control_enhancements* control : bound_controls())
      if (control->get_window() == window && window) {
        control->update();
        break;
      }
  }
  update_colours(layer);
}

// Finds the layer and column an edit id belongs to and returns the status that decides its colour.
// For texture cells the flags decide, not the shared texture_status, so that two can show as fixed
// and the third as computed.
Status SoilDialog::cell_status(int id) const
{
  for (int layer = 1; layer <= 12; ++layer) {
    const std::int16_t code = record.user_override_codes[layer];
    const soil_texture_hydraulics* e = record.layer_texture_hydraulics[layer].get();
    auto fixed_or = [code](std::int16_t bit, Status otherwise) {
      return (code & bit) ? soil_texture_hydraulics::fixed : otherwise;
    };
    // Example: with sand and clay flagged in layer 3, silt is computed if the profile has 3 or
    // more layers and unknown if it has 2. A flagged fraction counts as fixed in either case.
    const Status texture_default = layer <= record.number_layers
                                       ? soil_texture_hydraulics::computed_from_fixed
                                       : soil_texture_hydraulics::unknown;
    if (id == S::sand.edit(layer)) return fixed_or(Soil_parameters::specified_sand, texture_default);
    if (id == S::clay.edit(layer)) return fixed_or(Soil_parameters::specified_clay, texture_default);
    if (id == S::silt.edit(layer)) return fixed_or(Soil_parameters::specified_silt, texture_default);
    // The statuses below are read through e. Without it the hydraulic cells of this layer match
    // nothing and end as other.
    if (!e) continue;
    if (id == S::bulk_density.edit(layer)) return e->bulk_density_status;
    if (id == S::perm_wilt_point.edit(layer))
      return fixed_or(Soil_parameters::specified_PWP, e->vol_WC_at_1500_status);
    if (id == S::field_capacity.edit(layer))
      return fixed_or(Soil_parameters::specified_FC, e->vol_WC_at_33_status);
    if (id == S::vol_WC_at_1500.edit(layer)) return e->vol_WC_at_1500_status;
    if (id == S::vol_WC_at_33.edit(layer)) return e->vol_WC_at_33_status;
    if (id == S::sat_hydraul_cond.edit(layer)) return e->sat_hydraul_cond_m_d_status;
  }
  // Also reached for air entry potential, b, thickness and bypass, which are not matched above.
  return soil_texture_hydraulics::other;
}

// Recolours the layer's cells from their present status without changing any value, so it can be
// called for layers outside the profile too.
void SoilDialog::update_colours(int layer)
{
  for (const S::Column* column :
       {&S::sand, &S::clay, &S::silt, &S::bulk_density, &S::perm_wilt_point, &S::field_capacity,
        &S::vol_WC_at_1500, &S::vol_WC_at_33, &S::sat_hydraul_cond}) {
    const int id = column->edit(layer);
    const wxColour background = S::status_colour(cell_status(id));
    // Black text goes with the light status colours; an invalid background resets both, so the
    // text is not left black on a default background.
    set_control_colors(id, background.IsOk() ? *wxBLACK : wxNullColour, background);
  }
}

// Runs the base class first, then refreshes what depends on the radios: the leaching depth and the
// colours of the grid. Colouring waits until setup is done, when the flags and the texture order
// are in place.
void SoilDialog::show_hide_controls()
{
  JIV_form_dialog::show_hide_controls();
  if (wxWindow* depth = form_window().control(S::leach_depth_edit))
    for (JIV_control_enhancements* control : bound_controls())
      if (control->get_window() == depth) control->update();
  // After a layer radio (a toggle) other layers' texture cells may count as in the
  // profile or beyond it.
  if (is_set_up())
    for (int layer = 1; layer <= 12; ++layer) update_colours(layer);
}

// Takes the Triangle buttons itself and leaves the other buttons to the base class.
void SoilDialog::button_clicked(wxCommandEvent& event)
{
  const int id = platform::gui::template_id_of(event.GetId());
  // The twelve button ids are consecutive, so the offset from the first one plus 1 is the layer,
  // from 1 to 12.
  if (id >= S::first_texture_button && id < S::first_texture_button + 12) {
    texture_clicked(id - S::first_texture_button + 1);
    return;
  }
  Data_record_dialog::button_clicked(event);
}

// ---------------------------------------------------------------- SoilDocument

JIV::Data_record_dialog* SoilDocument::make_dialog(wxWindow* parent)
{
  return new SoilDialog(record, parent);
}

// A soil not yet saved has an empty path and goes by a placeholder name; write_report uses the
// same one.
WREN::File_name SoilDocument::file_name_for(const std::string& path) const
{
  return SIL_filename(path.empty() ? std::string("noname.sil") : path);
}

// Validates the record under its file name and keeps the result in report_status.
void SoilDocument::write_report()
{
  report_status = record.validate(SIL_filename(path().empty() ? std::string("noname.sil") : path()));
}

void SoilDocument::view_created()
{
  // A new soil without a path leaves the remembered last soil as it was.
  if (!path().empty()) global_options.last_soil.set(path());
}

// Opens the editor through the shared helper, which is told the document class and its kind.
std::unique_ptr<platform::gui::Hosted_document> open_soil_editor(const std::string& path)
{
  return open_editor_document<SoilDocument>(Document_kind::soil, path);
}
