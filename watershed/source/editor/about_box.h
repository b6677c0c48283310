#pragma once
// The About box of basin_designer (template 22000): the program's picture, "Watershed
// model", the line "basin_designer Version <version>" composed from the product name, the
// template's text and the product version, and the legal notice. The program has no
// special-build text, so that field stays empty. Product name, version and notice are
// the build's (they stand where a version resource stood).
#include <string>

#include "platform/gui/dialog_template.h"
#include "wren/jiv/dialog.h"

namespace basin_designer {

namespace about_id {
inline constexpr int dialog = 22000;
inline constexpr int version_line = 22001;
inline constexpr int legal_notice = 22002;
inline constexpr int special_build = 22003;
inline constexpr int picture = 450;
}  // namespace about_id

// What the build says of the program.
struct Product_version {
  const char* name;
  const char* version;
  const char* legal_notice;
  const char* special_build;  // null: none
};
const Product_version& product_version();

// The first line: product name, a blank, at most 127 characters of the template's text, a
// blank and the version, cut to 255 characters.
std::string compose_version_line(const Product_version& product, const std::string& template_text);

const platform::gui::Dialog_templates& about_templates();

}  // namespace basin_designer

class Tbasin_designer_AboutDlg : public JIV_dialog {
 public:
  explicit Tbasin_designer_AboutDlg(wxWindow* parent);
  void SetupWindow() override;
  // The texts of the three filled fields as shown.
  std::string field_text(int control_id) const;
};
