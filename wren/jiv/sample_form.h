#pragma once
// A sample paged form: three pages with a control of every kind the dialog templates build,
// a page selector strip, and OK, Cancel, Save as and Help. The developer tool
// tools/form_sample shows it for a person to look at; the tests build it and lint its
// template. It edits nothing.
#include "platform/gui/dialog_template.h"
#include "wren/jiv/dialog.h"

namespace JIV {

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
}  // namespace sample

}  // namespace JIV

class JIV_sample_form : public JIV_form_dialog {
 public:
  explicit JIV_sample_form(wxWindow* parent, JIV_hosting hosting = JIV_hosting::dialog);
};
