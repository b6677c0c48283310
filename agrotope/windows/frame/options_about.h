#pragma once
// The Options dialog (template 1700) and the About box (template 22000) of the main
// program. Options edits the model program (the file button changes it at once, whether
// or not the dialog is then closed with OK) and the language: OK takes the language of the
// list and closes the dialog with the cancel result, as it always did; a language that
// differs from the one before shows the restart message once. The About box's line 22001
// reads the product name, its release line and the version.
#include "platform/gui/dialog_template.h"
#include "wren/jiv/dialog.h"

class Agrotope_option_data;
class wxChoice;

namespace agdesk {

namespace options_id {
inline constexpr int dialog = 1700;
inline constexpr int model_label = 1701;
inline constexpr int model_button = 1702;
inline constexpr int language_label = 1706;
inline constexpr int language_list = 1707;
}  // namespace options_id
namespace about_id {
inline constexpr int dialog = 22000;
inline constexpr int release_line = 22001;
inline constexpr int picture = 22002;
}  // namespace about_id

// The release line of the About box, before the product name and version join it.
inline constexpr const char* release_line_text = "Release 2026";

// The dialog templates of the main program's own dialogs.
const platform::gui::Dialog_templates& agdesk_dialog_templates();

class OptionDialog : public JIV_form_dialog {
 public:
  OptionDialog(Agrotope_option_data& options, wxWindow* parent);

  void SetupWindow() override;
  // The language of the list becomes the options' language; the restart message when it
  // changed.
  void GetOptions();
  void set_modified(bool modified) override;
  bool get_modified() const override;

  wxChoice* language_list() const { return languages; }

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  Agrotope_option_data& options;
  wxChoice* languages = nullptr;
};

class agAboutDlg : public JIV_dialog {
 public:
  explicit agAboutDlg(wxWindow* parent);
  void SetupWindow() override;
  // The text of line 22001 as shown.
  std::string release_line() const;
};

}  // namespace agdesk
