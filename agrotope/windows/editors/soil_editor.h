#pragma once
// The soil editor: a soil file's (".sil") soil-wide parameters on page 1, the texture of
// up to twelve layers on page 2 and their hydraulic properties on page 3. Saving writes the
// file and its ".htm" validation report.
//
// Any texture or hydraulic value of a layer can be fixed by typing into its cell (a digit
// or Delete, then leaving the cell) and unfixed with Space or Escape in the cell, which are
// taken by the cell: no blank is typed and the editor does not close. Every value that is
// not fixed is estimated again from the texture at once; the third texture fraction
// follows from the two fixed last. Each cell is coloured by where its value came from:
// user specified, computed from user specified values, estimated from texture, or
// default. A layer's texture can also be picked in the texture triangle (texture_dialog.h).
#include <cstdint>
#include <memory>
#include <string>

#include <wx/colour.h>

#include "agrotope/cpp/soil_report.h"
#include "platform/gui/hosted_document.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/record_document.h"
#include "wren/tqlabmod/soil/txtrhydr.h"

class SoilDialog;
class TextureDialog;

namespace soil_editor {
// The dialog template's ids.
inline constexpr int dialog = 700;
inline constexpr int tabs = 701;
inline constexpr int description_label = 710;
inline constexpr int description_edit = 711;
inline constexpr int volatilization_label = 712;
inline constexpr int cation_exch_cap_bar = 713;
inline constexpr int pH_bar = 716;
inline constexpr int RUSLE_label = 718;
inline constexpr int steepness_bar = 719;
inline constexpr int slope_length_bar = 722;
inline constexpr int RUNOFF_label = 725;
inline constexpr int hydro_group_label = 726;
inline constexpr int group_A_radio = 727;  // to 730 for D
inline constexpr int hydro_condition_label = 731;
inline constexpr int condition_poor_radio = 732;
inline constexpr int condition_fair_radio = 733;
inline constexpr int condition_good_radio = 734;
inline constexpr int fallow_curve_editbar = 736;
inline constexpr int antecedent_moisture_label = 737;
inline constexpr int surface_storage_floatbar = 739;
inline constexpr int computed_label = 740;
inline constexpr int user_specified_label = 741;
inline constexpr int default_label = 742;
inline constexpr int estimated_label = 743;
inline constexpr int observe_leaching_label = 745;
inline constexpr int leaching_depth_radio = 746;
inline constexpr int profile_leaching_radio = 747;
inline constexpr int leach_depth_units = 748;
inline constexpr int leach_depth_edit = 749;
inline constexpr int lastlayer_label = 750;
inline constexpr int layer_1_radio = 751;  // to 762 for layer 12

// A column of twelve layer cells: its head, its units label (none: 0) and the id of the
// cell of layer 1; layer n's cell is first_edit + n - 1.
struct Column {
  int head, units, first_edit;
  int edit(int layer) const { return first_edit + layer - 1; }
};
inline constexpr Column thickness{770, 784, 771};
inline constexpr Column sand{810, 824, 811};
inline constexpr Column clay{825, 839, 826};
inline constexpr Column silt{840, 854, 841};
inline constexpr Column bypass{870, 884, 871};
inline constexpr int first_texture_button = 885;  // to 896 for layer 12
inline constexpr Column bulk_density{855, 868, 856};
inline constexpr Column perm_wilt_point{910, 924, 911};
inline constexpr Column field_capacity{925, 938, 926};
inline constexpr Column vol_WC_at_1500{1000, 1013, 1001};
inline constexpr Column vol_WC_at_33{1021, 1034, 1022};
inline constexpr Column sat_hydraul_cond{940, 959, 941};
inline constexpr Column air_entry_pot{960, 979, 961};
inline constexpr Column soil_b{980, 0, 981};

const platform::gui::Dialog_templates& templates();

// Where a cell's value came from, as its background colour shows it: unknown (default),
// estimated from texture, computed from user specified values and user specified, from
// their 0x00BBGGRR values 0xFFCCFF, 0xFFFF99, 0x99FF99 and 0xCCFFFF.
wxColour status_colour(soil_texture_hydraulics::status status);
}  // namespace soil_editor

// An edit of one layer's value that the user can fix: typing a digit or Delete and then
// leaving the edit (or closing or saving the form) fixes the value; Space or Escape
// unfixes it.
class fixable_float_edit : public JIV_valid_float_edit {
 public:
  fixable_float_edit(std::int16_t* user_flags, std::int16_t user_field,
                     soil_texture_hydraulics::status* field_status, bool clears_other_fixed, int layer,
                     WREN_valid_float_32& validfloat, SoilDialog* parent_soil_dialog,
                     const JIV_layout& layout);

  // A key pressed in the edit, as a virtual-key code; true when the edit took it (Space
  // and Escape, which then type nothing and reach no other window).
  bool EvKeyDown(int key);
  // The validator's judgement; a value the user typed into is then fixed.
  bool judge_leaving() override;
  bool judge_closing() override;
  // Fixes the value: its user bit, the texture order, its status, and the layer is
  // calculated again.
  void set_as_fixed();

  std::int16_t* user_flags;
  std::int16_t user_field;
  soil_texture_hydraulics::status* field_status;
  bool clears_other_fixed;
  bool modified = false;
  int layer;
  SoilDialog* parent_soil_dialog;

 private:
  void on_char_hook(wxKeyEvent& event);
  void on_key_down(wxKeyEvent& event);
};

class SoilDialog : public JIV::Data_record_dialog {
 public:
  SoilDialog(Valid_soil_parameters& record, wxWindow* parent, JIV_hosting hosting = JIV_hosting::panel);
  ~SoilDialog() override;

  // The pages' tabs, page 1, the default user flags of layers that have none, then the
  // texture order from the flags and every layer of the profile calculated.
  void SetupWindow() override;
  // Completes the texture from the two fractions fixed last, unfixes the six hydraulic
  // values when `clear_fixed_fields`, estimates every value not fixed from a texture that
  // is complete, then shows the layer's values and colours.
  void calculate_layer(int layer, bool clear_fixed_fields);
  // After the texture triangle's OK: all three fractions count as user specified.
  void calculate_clicked(int layer);
  // Opens the texture triangle for the layer; its OK writes the layer and calculates it.
  void texture_clicked(int layer);
  // Shows the layer's texture and hydraulic values.
  void update_fields(int layer);
  // Pushes each cell of the layer its colour by where its value came from.
  void update_colours(int layer);
  // The status a cell's colour shows; `other` for a control that has no such colour.
  soil_texture_hydraulics::status cell_status(int control_id) const;
  void show_hide_controls() override;

  // The texture fractions fixed last in each layer (bits 0x200, 0x400, 0x800 or 0), the
  // most recent first.
  std::uint16_t texture_order_edited[13][3] = {};

  Valid_soil_parameters& record;
  bool general_enable = true;
  // The texture triangle while it runs (for tests), else null.
  TextureDialog* running_texture_dialog = nullptr;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  void fill_texture_order(int layer);
};

class SoilDocument : public JIV::Record_document<Valid_soil_parameters> {
 public:
  // The worst status of the last report written.
  Validation_status report_status = unavailable_status;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // The ".htm" report beside the file.
  void write_report() override;
  // The file becomes the last soil used.
  void view_created() override;
};

// The soil editor's factory.
std::unique_ptr<platform::gui::Hosted_document> open_soil_editor(const std::string& path);
