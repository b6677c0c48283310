#pragma once
// The soil texture triangle: the user picks the texture of one soil layer by clicking into
// the USDA texture triangle, or types its sand and clay, and sees at once the hydraulic
// properties that texture implies. OK writes sand, clay and silt (and, when asked, the
// estimated hydraulic values) into the layer; Cancel leaves the layer as it was.
//
// The triangle is drawn in fixed pixels of the dialog's client area, whatever the font: the
// cell of sand 100 - i % and clay j % is the 2 x 2 pixel square at (70 + 2j, 5 + 2i). Only
// clicks inside the triangle (clay no more than 100 - sand) count, and OK refuses typed
// values whose sand and clay add up to more than 100.
#include <cstdint>

#include <wx/colour.h>

#include "platform/gui/dialog_template.h"
#include "wren/jiv/dialog.h"
#include "wren/valid_values.h"

class JIV_drawing_panel;
class JIV_valid_float_edit;
class wxDC;

namespace texture_dialog {
inline constexpr int dialog = 1800;
inline constexpr int saturation_edit = 1801;
inline constexpr int availwater_edit = 1802;
inline constexpr int sand_edit = 1803;
inline constexpr int clay_edit = 1805;
inline constexpr int sat_hydraul_cond_edit = 1806;
inline constexpr int vol_WC_at_33_edit = 1807;
inline constexpr int vol_WC_at_1500_edit = 1808;
inline constexpr int availwater_units = 1810;
inline constexpr int bulk_density_edit = 1811;
inline constexpr int triangle = 1820;

const platform::gui::Dialog_templates& templates();

// The texture class letter of the cell of row `row` (sand 100 - row %) and column
// `column` (clay %), 0 <= column <= row < 100; 0 outside the triangle.
char texture_letter(int row, int column);
// The colour a letter of the map is drawn in (one fixed RGB table).
wxColour letter_colour(char letter);
// Draws the triangle with its class labels and axis marks.
void draw_triangle(wxDC& dc);
}  // namespace texture_dialog

class TextureDialog : public JIV_form_dialog {
 public:
  // A dialog over one layer's values (not owned), run modally for `parent_form`.
  TextureDialog(bool set_data_on_close, float& layer_vol_WC_at_33, float& layer_vol_WC_at_1500,
                float& layer_sand, float& layer_clay, float& layer_silt, float& layer_sat_hydraul_cond_m_d,
                float& layer_bulk_density, float& layer_soil_b, float& layer_air_entry_pot, bool& modified,
                JIV_form_dialog* parent_form);
  ~TextureDialog() override;

  void SetupWindow() override;
  // Silt from sand and clay, every hydraulic value estimated from that texture (when it
  // is one), the available water, and the edits refreshed.
  void update_edits();
  // A click at client pixel (x, y): inside the triangle it sets sand and clay and updates
  // the edits; anywhere else nothing changes. True when the click counted.
  bool click(int x, int y);
  // The texture judged last (the edits have been judged before): refused with a message
  // when sand and clay add up to more than 100; otherwise written into the layer.
  bool CanClose() override;
  // Remembers how the dialog closes: only OK writes the layer.
  bool CloseWindow(int retVal) override;
  // Leaving the sand or clay edit estimates again.
  bool edit_focus_lost(int control_id) override;
  void set_modified(bool flag) override { modified = flag; }
  bool get_modified() const override { return modified; }

  bool set_data_on_close;
  float &layer_vol_WC_at_33, &layer_vol_WC_at_1500, &layer_sand, &layer_clay, &layer_silt,
      &layer_sat_hydraul_cond_m_d, &layer_bulk_density, &layer_soil_b, &layer_air_entry_pot;

  float availwater = 0, sat_hydraul_cond_m_d = 0, bulk_density = 0, vol_WC_at_33 = 0, vol_WC_at_1500 = 0,
        saturation = 0, sand = 0, clay = 0, silt = 0, soil_b = 0, air_entry_pot = 0;
  WREN_valid_float_32_translating v_availwater, v_sat_hydraul_cond_m_d, v_bulk_density, v_vol_WC_at_33,
      v_vol_WC_at_1500, v_saturation, v_sand, v_clay;

  bool& modified;
  int closing_with = 0;
  JIV_drawing_panel* triangle = nullptr;
};
