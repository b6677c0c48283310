#pragma once
// A sample paged form: four pages with a control of every kind the dialog templates build
// and the library's bound controls on them (edits, range-checked numbers, a check box and
// radio buttons, a list box and a combo box, an owner-drawn label, status buttons, a
// progress gauge and colour buttons), a page selector strip, and OK, Cancel, Save as and
// Help. The developer tool tools/form_sample shows it for a person to look at; the tests
// build it and lint its template. It edits the sample values it holds itself.
#include <cstdint>
#include <string>

#include "platform/gui/dialog_template.h"
#include "wren/image/color_ramp.h"
#include "wren/jiv/dialog.h"
#include "wren/struct/list.h"
#include "wren/valid_values.h"

namespace JIV {

class Completed_gauge;

// The sample's dialog template (id 9900) and a module that holds it.
const platform::gui::Dialog_template& sample_form_template();
const platform::gui::Dialog_templates& sample_templates();

// Control ids of the sample.
namespace sample {
inline constexpr int dialog = 9900;
inline constexpr int tabs = 9901;
inline constexpr int save_as = 106;
inline constexpr int name_edit = 9910;
inline constexpr int irrigated_check = 9911;
inline constexpr int row_crop_radio = 9912;
inline constexpr int small_grain_radio = 9913;
inline constexpr int pasture_radio = 9914;
inline constexpr int base_temperature_edit = 9920;
inline constexpr int cutoff_temperature_edit = 9921;
inline constexpr int stage_list = 9922;
inline constexpr int show_notes_check = 9930;
inline constexpr int crop_kind_combo = 9940;
inline constexpr int perennial_check = 9941;
inline constexpr int status_label = 9950;
inline constexpr int file_status = 9951;
inline constexpr int check_status = 9952;
inline constexpr int progress_gauge = 9953;
inline constexpr int ramp_button = 9954;
inline constexpr int colour_button = 9955;
}  // namespace sample

}  // namespace JIV

class JIV_sample_form : public JIV_form_dialog {
 public:
  explicit JIV_sample_form(wxWindow* parent, JIV_hosting hosting = JIV_hosting::dialog);
  ~JIV_sample_form() override;

  void set_modified(bool m) override { modified = m; }
  bool get_modified() const override { return modified; }

  // The values the sample edits.
  std::string name = "maize";
  bool irrigated = false;
  std::uint8_t land_use = 0;  // 0 row crop, 1 small grain, 2 pasture
  float base_temperature = 0;
  float cutoff_temperature = 0;
  WREN_valid_float_32 valid_base_temperature;
  WREN_valid_float_32 valid_cutoff_temperature;
  WREN::Bidirectional_list stages;
  std::string crop_kind;
  WREN::Bidirectional_list crop_kinds;
  bool perennial = false;
  bool show_notes = false;
  Validation_status file_status = warning_status;
  Validation_status check_status = good_status;
  TColor low_color = WREN::color_of(0, 0, 160);
  TColor med_color = WREN::color_of(255, 255, 0);
  TColor high_color = WREN::color_of(200, 0, 0);
  TColor plain_color = WREN::color_of(0, 128, 64);
  JIV::Completed_gauge* gauge = nullptr;
  bool modified = false;
};
