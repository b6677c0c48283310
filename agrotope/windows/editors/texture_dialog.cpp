/*
 * Lets the user choose one soil layer's texture and shows the hydraulic values it implies. The
 * constructor copies some of the layer's figures into working members, to which the validators of
 * the edits are bound, and keeps references to the layer's own floats. A click in the triangle
 * sets sand and clay directly, while typed figures count once their edit loses the focus; both
 * paths end in update_edits, which derives silt, estimates again and refreshes the edits. The
 * layer is written only in CanClose, and only after CloseWindow has recorded code 1. The map
 * behind the picture is unpacked once from run-length strings.
 */
#include "agrotope/windows/editors/texture_dialog.h"

#include <wx/dc.h>

#include <array>
#include <cctype>
#include <string>

#include "platform/gui/form_panel.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/button.h"
#include "wren/jiv/drawing_panel.h"
#include "wren/jiv/edit.h"
#include "wren/tqlabmod/soil/txtrhydr.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::no_id;
using platform::gui::Template_item;
namespace T = texture_dialog;

namespace {

constexpr Control_kind edit = Control_kind::edit;
constexpr Control_kind text = Control_kind::static_text;

// The triangle on the left, in a drawing panel large enough for its pixels at any font;
// the sand and clay edits and the legend under it; the estimated values on the right.
constexpr Template_item texture_items[] = {
    {T::triangle, Control_kind::owner_drawn, 0, "", 0, 0, 190, 100},
    {no_id, text, 0, "% Sand", 4, 104, 30, 10},
    {T::sand_edit, edit, 0, "", 36, 102, 40, 13},
    {no_id, text, 0, "% Clay", 84, 104, 30, 10},
    {T::clay_edit, edit, 0, "", 116, 102, 40, 13},
    {no_id, text, 0, "Si  - Silt", 4, 120, 44, 10},
    {no_id, text, 0, "Sa - Sand", 50, 120, 44, 10},
    {no_id, text, 0, "C   - Clay", 96, 120, 44, 10},
    {no_id, text, 0, "L   - Loam", 142, 120, 44, 10},

    {no_id, text, 0, "Saturation", 194, 4, 60, 14},
    {T::saturation_edit, edit, 0, "", 256, 4, 36, 13},
    {no_id, text, 0, "m\u00b3/m\u00b3", 294, 6, 30, 10},
    {no_id, text, 0, "vol WC at -33", 194, 20, 60, 14},
    {T::vol_WC_at_33_edit, edit, 0, "", 256, 20, 36, 13},
    {no_id, text, 0, "m\u00b3/m\u00b3", 294, 22, 30, 10},
    {no_id, text, 0, "vol WC at -1500", 194, 36, 60, 14},
    {T::vol_WC_at_1500_edit, edit, 0, "", 256, 36, 36, 13},
    {no_id, text, 0, "m\u00b3/m\u00b3", 294, 38, 30, 10},
    {no_id, text, 0, "Available water", 194, 52, 60, 14},
    {T::availwater_edit, edit, 0, "", 256, 52, 36, 13},
    {T::availwater_units, Control_kind::owner_drawn, 0, "m\u00b3/m\u00b3", 294, 54, 30, 10},
    {no_id, text, 0, "Bulk density", 194, 68, 60, 14},
    {T::bulk_density_edit, edit, 0, "", 256, 68, 36, 13},
    {no_id, text, 0, "g/cm\u00b3", 294, 70, 30, 10},
    {no_id, text, 0, "Sat. hydraulic conduct.", 194, 84, 60, 16},
    {T::sat_hydraul_cond_edit, edit, 0, "", 256, 84, 36, 13},
    {no_id, text, 0, "m/day", 294, 86, 30, 10},

    {1, Control_kind::push_button, 0, "OK", 194, 160, 60, 14},
    {2, Control_kind::push_button, 0, "Cancel", 260, 160, 60, 14},
};

constexpr Dialog_template texture_template{T::dialog, "Soil Texture Selection", 328, 180, texture_items};

const JIV_dialog_layout_translating LO_TextureDialog = {T::dialog, 0, 0, 0, 0, 746, nullptr, 0};

// The map as runs of equal letters, row by row from sand 100 % down: a letter and how many
// cells of the row carry it, from clay 0 %. Upper-case letters are texture classes,
// lower-case ones the same class shaded grey along the triangle's edges.
constexpr const char* texture_runs[100] = {
    "a1",
    "a2",
    "a3",
    "a4",
    "a5",
    "a5A1",
    "a5A2",
    "a5A3",
    "a5A4",
    "a5A5",
    "a5A6",
    "a5A7",
    "a5A6B2",
    "a5A4B5",
    "a5A3B7",
    "a5A1B10",
    "a5B12",
    "a4b1B13",
    "a4b1B12C2",
    "a3b2B11C4",
    "a3b2B9C6D1",
    "a2b3B7C8D2",
    "a2b3B5C10D3",
    "a1b4B4C11D4",
    "a1b4B2C13D5",
    "b5B1C14D6",
    "b5C15D7",
    "b4c1C15D8",
    "b3c2C15D9",
    "b2c3C15D10",
    "b1c4C15D11",
    "c5C15D12",
    "c5C15D13",
    "c5C15D14",
    "c5C15D15",
    "c5C15D15K1",
    "c5C15D15K2",
    "c5C15D15K3",
    "c5C15D15K4",
    "c5C15D15K5",
    "c5C15D15K6",
    "c5C15D15K7",
    "c5C15D15K8",
    "c5C15D15K9",
    "c5C15D15K10",
    "c5C15D15K11",
    "c5C15D15K12",
    "c5C15D15K13",
    "f1c4C4E12D14K14",
    "f1c4C4E13D13K15",
    "f2c3C4E14D12K16",
    "f2c3C4E15D11K17",
    "f2c3C4E16D10K18",
    "f3c2C4E17D9K19",
    "f3c2C4E18D8K20",
    "f4c1C4E19D7K21",
    "f5F4E19G13J16",
    "f5F5E18G13J17",
    "f5F6E17G13J18",
    "f5F7E16G13J19",
    "f5F8E15G13J20",
    "f5F9E14G13J20j1",
    "f5F10E13G13J20j2",
    "f5F11E12G13J20j3",
    "f5F12E11G13J20j4",
    "f5F13E10G13J20j5",
    "f5F14E9G13J20j6",
    "f5F15E8G13J20j7",
    "f5F16E7G13J20j8",
    "f5F17E6G13J20j9",
    "f5F18E5G13J20j10",
    "f5F19E4G13J20j11",
    "f6F19E3G13J20j12",
    "f6F20E2G13J20j13",
    "f6F21E1G13J20j14",
    "f6F22G13J20j15",
    "f6F22G13J20j16",
    "f6F22G13J20j17",
    "f7F21G13J20j18",
    "l1f6F21G13J20j19",
    "l2f5F21G13J20j20",
    "l3f4F21H13I1J19j21",
    "l4f3F21H13I2J18j22",
    "l5f4F19H13I3J17j23",
    "l6f3F19H13I4J16j24",
    "l7f2F19H13I5J14j26",
    "l8f1F19H13I6J13j27",
    "l9F19H13I7J12j28",
    "l9L1F18H13I8J11j29",
    "l9L2F17H13I9J10j30",
    "l9L3F16H13I10J9j31",
    "l9L4F15H13I11J7j33",
    "l9L5F14H13I12J6j34",
    "l9L6F13H13I13J5j35",
    "l9L6F13H13I14J4j36",
    "l9L6F13H13I15J3j37",
    "l15f13h13i16j40",
    "l15f13h13i17j40",
    "l15f13h13i18j40",
    "l15f13h13i19j40",
};

// Unpacks each run string into one character per cell, so that a column number indexes the row
// directly. Row 12, "a5A6B2", becomes five a, six A and two B: 13 cells, for clay 0 to 12 %. Row i
// needs i + 1 cells, so an edited run must be balanced by its neighbours.
std::array<std::string, 100> expand_map()
{
  std::array<std::string, 100> rows;
  for (int i = 0; i < 100; ++i)
    for (const char* p = texture_runs[i]; *p;) {
      const char letter = *p++;
      // Counts may have several digits: "B12" reads 1, then 1 * 10 + 2. A letter without digits
      // would add no cells.
      int count = 0;
      while (std::isdigit(static_cast<unsigned char>(*p))) count = count * 10 + (*p++ - '0');
      rows[static_cast<std::size_t>(i)].append(static_cast<std::size_t>(count), letter);
    }
  return rows;
}

const std::array<std::string, 100>& texture_map()
{
  // Built on the first call and kept until the program ends, so references to its rows stay valid
  // between paints and lookups.
  static const std::array<std::string, 100> rows = expand_map();
  return rows;
}

// The largest finite float, used as an upper bound that no finite value exceeds.
constexpr float no_limit = 3.4028235e38f;

// Position and size are passed as zeros; the coordinates of each control stand in texture_items
// under the same id. The constructor passes style 1 for the edits that show estimates and 0 for
// the sand and clay edits, the triangle and the units label.
JIV_layout edit_layout(int id, std::uint32_t styles)
{
  return JIV_layout(static_cast<std::int16_t>(id), 0, 0, 0, 0, 0, static_cast<const char*>(nullptr), nullptr,
                    styles, 0);
}

}  // namespace

const platform::gui::Dialog_templates& texture_dialog::templates()
{
  static const platform::gui::Dialog_templates module{&texture_template};
  return module;
}

char texture_dialog::texture_letter(int row, int column)
{
  // The bounds are tested while the numbers are still signed; a negative column cast to size_t
  // would become a huge index. Row 12, column 11 gives 'B', while row 12, column 13 lies outside
  // the triangle and gives 0.
  if (row < 0 || row >= 100 || column < 0 || column > row) return 0;
  const std::string& cells = texture_map()[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : 0;
}

// The class colours: the named colours as full primaries and secondaries, and the palette
// entries 1 to 6 as the dark colours of the standard 16-colour palette.
wxColour texture_dialog::letter_colour(char letter)
{
  switch (letter) {
    case 'A':
      return wxColour(192, 192, 192);  // light grey
    case 'B':
      return wxColour(0, 255, 255);  // light cyan
    case 'C':
      return wxColour(128, 128, 0);  // palette 3, olive
    case 'D':
      return wxColour(0, 255, 0);  // light green
    case 'E':
      return wxColour(255, 0, 255);  // light magenta
    case 'F':
      return wxColour(255, 0, 0);  // light red
    case 'G':
      return wxColour(128, 0, 128);  // palette 5, purple
    case 'H':
      return wxColour(0, 128, 128);  // palette 6, teal
    case 'I':
      return wxColour(128, 0, 0);  // palette 1, dark red
    case 'J':
      return wxColour(0, 0, 255);  // light blue
    case 'K':
      return wxColour(0, 128, 0);  // palette 2, dark green
    case 'L':
      return wxColour(0, 0, 128);  // palette 4, navy
    case 'W':
      return wxColour(255, 255, 255);
    case 'Y':
      return wxColour(255, 255, 0);  // light yellow
    // Lower-case edge letters end here, and so does 0, which draw_triangle uses for the
    // background. The shaded edges therefore have the same grey as the area outside the triangle.
    default:
      return wxColour(128, 128, 128);  // grey
  }
}

void texture_dialog::draw_triangle(wxDC& dc)
{
  // Without a pen the rectangles have no outline, which would otherwise cover parts of the
  // neighbouring 2-pixel cells.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(letter_colour(0)));
  // Fills the whole 100 x 100 cell square, 2 pixels to a cell; the rows then cover its lower left
  // half. The origin (70, 5) and the factor 2 are repeated in click(), so the two must change
  // together.
  dc.DrawRectangle(70, 5, 200, 200);
  for (int i = 0; i < 100; ++i) {
    const std::string& cells = texture_map()[static_cast<std::size_t>(i)];
    // Each pass draws one run of equal letters as a single rectangle and continues at its end. The
    // run holds at least the cell at j, so end is greater than j and the loop advances.
    for (std::size_t j = 0; j < cells.size();) {
      std::size_t end = j;
      while (end < cells.size() && cells[end] == cells[j]) ++end;
      dc.SetBrush(wxBrush(letter_colour(cells[j])));
      // In row 12 the A run covers cells 5 to 10, so j is 5 and end is 11: the rectangle starts at
      // (80, 29) and is 12 pixels wide and 2 high.
      dc.DrawRectangle(70 + 2 * static_cast<int>(j), 5 + 2 * i, 2 * static_cast<int>(end - j), 2);
      j = end;
    }
  }
  // Keeps the text from painting a box of background colour over the class areas.
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(*wxBLACK);
  // The label coordinates name the middle of the text, so a label stays centred on its area when
  // the font changes its size.
  auto centred = [&dc](const char* label, int x, int y) {
    const wxSize size = dc.GetTextExtent(label);
    dc.DrawText(label, x - size.x / 2, y - size.y / 2);
  };
  // The coordinates are client pixels, like those of the map. "Sa" at (84, 21) lies on column 7,
  // row 8, an 'A' cell; moving the map means moving these as well.
  struct Label {
    const char* text;
    int x, y;
  };
  for (const Label& l :
       {Label{"Sa", 84, 21}, Label{"L Sa", 90, 35}, Label{"Sa L", 92, 75}, Label{"L", 108, 113},
        Label{"Sa C L", 128, 85}, Label{"Sa C", 160, 103}, Label{"C L", 136, 141}, Label{"C", 170, 141},
        Label{"Si L", 102, 161}, Label{"Si C L", 138, 179}, Label{"Si C", 160, 185}, Label{"Si", 92, 187}})
    centred(l.text, l.x, l.y);
  // The axis marks: sand 100 % at the top and 0 % at the bottom of the left edge, clay
  // 0 % and 100 % at the ends of the bottom edge.
  const wxSize hundred = dc.GetTextExtent("100");
  // The marks of the left edge are right-aligned at x = 66, 4 pixels short of the map, by
  // subtracting their measured width. The lower one also subtracts the text height, so that it
  // ends level with the map's bottom at y = 205.
  dc.DrawText("100", 66 - hundred.x, 5);
  dc.DrawText("0", 66 - dc.GetTextExtent("0").x, 205 - hundred.y);
  dc.DrawText("0", 70, 207);
  dc.DrawText("100", 270 - hundred.x, 207);
}

// Members are initialised in the order the class declares them, so the working copies are filled
// before the validators bound to them are built. Silt, conductivity, soil_b and air_entry_pot are
// not copied from the layer: they start at 0 and get their values in update_edits.
TextureDialog::TextureDialog(bool set_data_on_close, float& layer_vol_WC_at_33, float& layer_vol_WC_at_1500,
                             float& layer_sand, float& layer_clay, float& layer_silt,
                             float& layer_sat_hydraul_cond_m_d, float& layer_bulk_density,
                             float& layer_soil_b, float& layer_air_entry_pot, bool& modified,
                             JIV_form_dialog* parent_form)
    : JIV_form_dialog(parent_form ? parent_form->host_window() : nullptr, LO_TextureDialog, T::templates(),
                      JIV_hosting::dialog),
      set_data_on_close(set_data_on_close),
      layer_vol_WC_at_33(layer_vol_WC_at_33),
      layer_vol_WC_at_1500(layer_vol_WC_at_1500),
      layer_sand(layer_sand),
      layer_clay(layer_clay),
      layer_silt(layer_silt),
      layer_sat_hydraul_cond_m_d(layer_sat_hydraul_cond_m_d),
      layer_bulk_density(layer_bulk_density),
      layer_soil_b(layer_soil_b),
      layer_air_entry_pot(layer_air_entry_pot),
      bulk_density(layer_bulk_density),
      vol_WC_at_33(layer_vol_WC_at_33),
      vol_WC_at_1500(layer_vol_WC_at_1500),
      sand(layer_sand),
      clay(layer_clay),
      v_availwater(availwater, "", 3, 0, 0, no_limit, 0, no_limit, 0, 0, 637),
      v_sat_hydraul_cond_m_d(sat_hydraul_cond_m_d, "", 4, 0, 0, no_limit, 0, no_limit, 0, 0, 645),
      v_bulk_density(bulk_density, "", 3, layer_bulk_density, 0, no_limit, 0, no_limit, 0, 0, 651),
      v_vol_WC_at_33(vol_WC_at_33, "", 3, layer_vol_WC_at_33, 0, no_limit, 0, no_limit, 0, 0, 637),
      v_vol_WC_at_1500(vol_WC_at_1500, "", 3, layer_vol_WC_at_1500, 0, no_limit, 0, no_limit, 0, 0, 637),
      v_saturation(saturation, "", 3, 0, 0, no_limit, 0, no_limit, 0, 0, 637),
      v_sand(sand, "", 2, layer_sand, 5, 95, 0, 100, 0, 0, 644),
      v_clay(clay, "", 2, layer_clay, 5, 95, 0, 100, 0, 0, 644),
      modified(modified)
{
  triangle = new JIV_drawing_panel(this, edit_layout(T::triangle, 0));
  // The panel's size is ignored because the drawing uses fixed pixels, which is what lets click()
  // turn a pixel back into a cell.
  triangle->on_paint = [](wxDC& dc, const wxSize&) { T::draw_triangle(dc); };
  // Only button 1 picks a texture. The result of click() is dropped, as a miss needs no answer.
  triangle->on_click = [this](int button, const wxPoint& at) {
    if (button == 1) click(at.x, at.y);
  };
  new JIV_valid_float_edit(v_sand, this, edit_layout(T::sand_edit, 0));
  new JIV_valid_float_edit(v_clay, this, edit_layout(T::clay_edit, 0));
  new JIV_valid_float_edit(v_vol_WC_at_1500, this, edit_layout(T::vol_WC_at_1500_edit, 1));
  new JIV_valid_float_edit(v_vol_WC_at_33, this, edit_layout(T::vol_WC_at_33_edit, 1));
  new JIV_valid_float_edit(v_saturation, this, edit_layout(T::saturation_edit, 1));
  new JIV_valid_float_edit(v_bulk_density, this, edit_layout(T::bulk_density_edit, 1));
  new JIV_valid_float_edit(v_sat_hydraul_cond_m_d, this, edit_layout(T::sat_hydraul_cond_edit, 1));
  new JIV_valid_float_edit(v_availwater, this, edit_layout(T::availwater_edit, 1));
  new JIV_label(this, edit_layout(T::availwater_units, 0));
}

TextureDialog::~TextureDialog() = default;

void TextureDialog::SetupWindow()
{
  // A repeated call must not run the set-up twice. The first estimate comes after the base class's
  // set-up and replaces the hydraulic figures copied from the layer, so the dialog opens with
  // values that belong to its sand and clay.
  if (is_set_up()) return;
  JIV_form_dialog::SetupWindow();
  update_edits();
}

void TextureDialog::update_edits()
{
  // Sand 40 and clay 20 leave silt 40. Sand 70 and clay 40 give -10: the estimate is skipped and
  // the hydraulic values of the last valid texture stay on show.
  silt = 100.0f - (clay + sand);
  // A texture whose sand and clay add up to more than 100 is no texture: nothing is
  // estimated from it.
  if (silt >= 0.0f) {
    soil_texture_hydraulics estimator(sand, clay, silt, saturation, false, vol_WC_at_1500, false,
                                      vol_WC_at_33, false, sat_hydraul_cond_m_d, false, bulk_density, false,
                                      soil_b, false, air_entry_pot, false);
    estimator.recompute_every_thing();
  }
  // Has to follow the estimate, since it is the difference of two values that the estimate
  // replaces.
  availwater = vol_WC_at_33 - vol_WC_at_1500;
  // The cast picks out the float edits among the bound controls and passes over the others.
  for (JIV_control_enhancements* control : bound_controls())
    if (dynamic_cast<JIV_valid_float_edit*>(control)) control->update();
}

bool TextureDialog::click(int x, int y)
{
  // Division rounding toward zero, as the cell of a pixel left of or above the map would
  // otherwise count as column or row 0.
  const int column = (x - 70) / 2;
  const int row = (y - 5) / 2;
  // Pixel x = 69 also yields column 0, since -1 / 2 is 0, so column 0 and row 0 are refused
  // altogether. A click thus sets clay from 1 and sand up to 99; clay 0 or sand 100 has to be
  // typed. Column equal to row is accepted and means silt 0.
  if (column <= 0 || column > 100 || row <= 0 || row >= 100 || column > row) return false;
  sand = static_cast<float>(100 - row);
  clay = static_cast<float>(column);
  update_edits();
  return true;
}

bool TextureDialog::edit_focus_lost(int control_id)
{
  // The other edits show results, so leaving them changes nothing that the estimate depends on.
  if (control_id == T::sand_edit || control_id == T::clay_edit) update_edits();
  return true;
}

bool TextureDialog::CloseWindow(int retVal)
{
  // CanClose takes no argument, so the code reaches it through this member. It is cleared
  // afterwards so that a refused OK does not leave 1 behind for a later CanClose.
  closing_with = retVal;
  const bool closed = JIV_form_dialog::CloseWindow(retVal);
  closing_with = 0;
  return closed;
}

bool TextureDialog::CanClose()
{
  // Cancel and the close box leave the layer as it was.
  if (closing_with != 1) return true;
  // Estimates once more, so that the values written below belong to the sand and clay held now,
  // even if no edit has lost the focus since they changed.
  update_edits();
  // Written as a negated comparison so that a NaN, for which every ordered comparison is false, is
  // refused too. A sum of exactly 100 passes with silt 0.
  if (!(sand + clay <= 100.0f)) {
    platform::ui::prompter().warn(
        "Soil Texture Selection",
        "Sand and clay add up to more than 100 %: choose a texture inside the triangle.");
    return false;
  }
  // Nothing in the layer changes before the check above has passed. The three fractions are
  // written together so that they still add up to 100.
  layer_clay = clay;
  layer_sand = sand;
  layer_silt = 100.0f - clay - sand;
  // Without this flag the caller gets only the texture, and the layer's hydraulic values stay as
  // they were. Saturation and available water have no counterpart in the layer and serve for
  // display.
  if (set_data_on_close) {
    layer_vol_WC_at_33 = vol_WC_at_33;
    layer_vol_WC_at_1500 = vol_WC_at_1500;
    layer_sat_hydraul_cond_m_d = sat_hydraul_cond_m_d;
    layer_bulk_density = bulk_density;
    layer_soil_b = soil_b;
    layer_air_entry_pot = air_entry_pot;
  }
  return true;
}
