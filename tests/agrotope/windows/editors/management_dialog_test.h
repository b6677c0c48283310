#pragma once
// What the tests of the management dialogs share: an editor form that stands for the
// management editor (a date button of its own and a modified flag), and the user's actions
// on the controls of any window by template id, so that a script can drive a dialog the
// modal runner hands it.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include <string>

#include "../../../support/gui_test.h"
#include "../../../support/suite_phrases.h"
#include "../../../support/temp_tree.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/text.h"
#include "wren/jiv/dialog.h"

namespace management_dialog_test {

// A template control of a window (a dialog, or the form panel inside it).
inline wxWindow* control(wxWindow& root, int id)
{
  wxWindow* w = root.FindWindow(platform::gui::wx_id_of(id));
  EXPECT_NE(w, nullptr) << "no control " << id;
  return w;
}
inline bool shown(wxWindow& root, int id)
{
  wxWindow* w = control(root, id);
  return w && w->IsShown();
}
inline void press(wxWindow& root, int id)
{
  wxWindow* b = control(root, id);
  if (!b) return;
  wxCommandEvent click(wxEVT_BUTTON, b->GetId());
  click.SetEventObject(b);
  b->ProcessWindowEvent(click);
}
inline void click_radio(wxWindow& root, int id)
{
  auto* radio = static_cast<wxRadioButton*>(control(root, id));
  if (!radio) return;
  radio->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
  event.SetInt(1);
  event.SetEventObject(radio);
  radio->ProcessWindowEvent(event);
}
inline bool radio_on(wxWindow& root, int id)
{
  auto* radio = static_cast<wxRadioButton*>(control(root, id));
  return radio && radio->GetValue();
}
inline void click_check_box(wxWindow& root, int id)
{
  auto* box = static_cast<wxCheckBox*>(control(root, id));
  if (!box) return;
  box->SetValue(!box->GetValue());
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetInt(box->GetValue() ? 1 : 0);
  event.SetEventObject(box);
  box->ProcessWindowEvent(event);
}
// Keys typed into a number bar after a click on it (which starts a new number).
inline void type(wxWindow& root, int id, const std::string& keys)
{
  wxWindow* window = control(root, id);
  if (!window) return;
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetPosition(wxPoint(1, 1));
  down.SetEventObject(window);
  window->ProcessWindowEvent(down);
  for (char c : keys) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = c == '-' ? static_cast<int>(WXK_SUBTRACT) : c;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
  }
}
// The user selects line `index` of a list box.
inline void select_line(wxWindow& root, int id, int index)
{
  auto* box = static_cast<wxListBox*>(control(root, id));
  if (!box) return;
  box->SetSelection(index);
  wxCommandEvent event(wxEVT_LISTBOX, box->GetId());
  event.SetInt(index);
  event.SetEventObject(box);
  box->ProcessWindowEvent(event);
}
inline std::string label_of(wxWindow& root, int id)
{
  wxWindow* w = control(root, id);
  return w ? platform::gui::from_wx(w->GetLabel()) : std::string();
}

// The editor that opens the dialogs: a form with a date button (id 10) and a modified flag.
inline constexpr int editor_date_button = 10;
inline constexpr platform::gui::Template_item editor_items[] = {
    {editor_date_button, platform::gui::Control_kind::push_button, 0, "date", 4, 4, 150, 14},
    {1, platform::gui::Control_kind::push_button, 0, "OK", 4, 24, 50, 14},
    {2, platform::gui::Control_kind::push_button, 0, "Cancel", 58, 24, 50, 14},
};
inline constexpr platform::gui::Dialog_template editor_template{9900, "Management", 160, 42, editor_items};
inline const platform::gui::Dialog_templates& editor_templates()
{
  static const platform::gui::Dialog_templates module{&editor_template};
  return module;
}

class Editor_form : public JIV_form_dialog {
 public:
  Editor_form()
      : JIV_form_dialog(nullptr, JIV_dialog_layout{9900, 0, 0, 0, 0, "", nullptr, 0}, editor_templates())
  {
  }
  void set_modified(bool flag) override { modified = flag; }
  bool get_modified() const override { return modified; }
  bool modified = false;
};

// The suite's phrases, a scratch working folder (validation messages also go to a file
// there), a strict user, and the editor.
class Dialog_test : public With_suite_phrases {
 protected:
  void SetUp() override
  {
    With_suite_phrases::SetUp();
    tree.enter("work");
    editor = std::make_unique<Editor_form>();
  }
  void TearDown() override { editor.reset(); }

  Temp_tree tree;
  gui_test::Scripted_ui ui;
  std::unique_ptr<Editor_form> editor;
};

}  // namespace management_dialog_test
