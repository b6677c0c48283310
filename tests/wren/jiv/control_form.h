#pragma once
// A form with one template control of every kind the bound controls take, a real modified
// flag, and counters for the show and hide rules and the commands the controls send; and
// helpers that act as the user on a control, and that draw an owner-drawn control into a
// picture.
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/radiobut.h>

#include <vector>

#include "platform/gui/form_panel.h"
#include "platform/gui/owner_drawn.h"
#include "wren/jiv/button.h"
#include "wren/jiv/dialog.h"

namespace control_form {

using platform::gui::Control_kind;
using platform::gui::Template_item;

enum Ids {
  form_id = 700,
  push = 10,
  label = 11,
  check = 12,
  radio_a = 13,
  radio_b = 14,
  radio_c = 15,
  status_button = 16,
  gauge_bar = 17,
  text_edit = 20,
  float_edit = 21,
  int_edit = 22,
  other_edit = 23,
  list = 30,
  multi_list = 31,
  combo = 32,
  color = 40,
  ramp = 41,
  tabs = 50,
};

constexpr Control_kind drawn = Control_kind::owner_drawn;
constexpr Control_kind edit = Control_kind::edit;
constexpr Control_kind button = Control_kind::push_button;

inline constexpr Template_item items[] = {
    {push, button, 0, "Template text", 4, 4, 70, 14},
    {label, drawn, 0, "Label text", 4, 22, 70, 14},
    {check, Control_kind::check_box, 0, "Check", 4, 40, 70, 10},
    {radio_a, Control_kind::radio_button, 0, "A", 4, 54, 40, 10, 1},
    {radio_b, Control_kind::radio_button, 0, "B", 4, 66, 40, 10, 1},
    {radio_c, Control_kind::radio_button, 0, "C", 4, 78, 40, 10, 1},
    {status_button, drawn, 0, "Status", 4, 92, 70, 14},
    {gauge_bar, drawn, 0, "", 4, 110, 70, 10},
    {text_edit, edit, 0, "", 80, 4, 70, 12},
    {float_edit, edit, 0, "", 80, 20, 70, 12},
    {int_edit, edit, 0, "", 80, 36, 70, 12},
    {other_edit, edit, 0, "", 80, 52, 70, 12},
    {list, Control_kind::list_box, 0, "", 160, 4, 70, 40},
    {multi_list, Control_kind::list_box, 2, "", 160, 48, 70, 40},
    {combo, Control_kind::combo_box, 0, "", 160, 92, 70, 14},
    {color, drawn, 0, "", 80, 70, 70, 14},
    {ramp, drawn, 0, "", 80, 88, 70, 14},
    {1, button, 0, "OK", 240, 4, 50, 14},
    {2, button, 0, "Cancel", 240, 22, 50, 14},
    {9, button, 0, "Help", 240, 40, 50, 14},
    {tabs, Control_kind::page_tabs, 0, "", 0, 128, 230, 20},
};
inline constexpr platform::gui::Dialog_template form_template{form_id, "Controls", 294, 150, items};

inline const platform::gui::Dialog_templates& templates()
{
  static const platform::gui::Dialog_templates module{&form_template};
  return module;
}

// A layout of a control of the form: help page, styles and caption as given.
inline JIV_layout layout(int id, const char* caption = "", std::uint32_t styles = 0, std::int8_t page = 0,
                         const char* help = nullptr)
{
  return JIV_layout(static_cast<std::int16_t>(id), page, 0, 0, 1, 1, caption, help, styles, 0);
}

class Form : public JIV_form_dialog {
 public:
  Form() : JIV_form_dialog(nullptr, JIV_dialog_layout{form_id, 0, 0, 150, 294, "", nullptr, 0}, templates())
  {
    on_closed = [this](int r) { closed.push_back(r); };
  }
  void set_modified(bool m) override { modified = m; }
  bool get_modified() const override { return modified; }
  void show_hide_controls() override
  {
    ++show_hides;
    JIV_form_dialog::show_hide_controls();
  }
  int process_command(unsigned int command) override
  {
    commands.push_back(command);
    return 0;
  }
  wxWindow* control(int id) const { return form_window().control(id); }

  bool modified = false;
  int show_hides = 0;
  std::vector<unsigned> commands;
  std::vector<int> closed;
};

// The toolkit's command of a control, as the user's click sends it: the control's own
// handlers first, then the form's.
inline void send(wxWindow* window, wxEventType type, int selection = -1)
{
  wxCommandEvent event(type, window->GetId());
  event.SetEventObject(window);
  if (selection >= 0) event.SetInt(selection);
  window->ProcessWindowEvent(event);
}

inline void click_check_box(wxWindow* window)
{
  auto* box = static_cast<wxCheckBox*>(window);
  box->SetValue(!box->GetValue());
  send(window, wxEVT_CHECKBOX, box->GetValue() ? 1 : 0);
}

inline void click_radio(wxWindow* window)
{
  static_cast<wxRadioButton*>(window)->SetValue(true);
  send(window, wxEVT_RADIOBUTTON, 1);
}

inline void press(wxWindow* window)
{
  send(window, wxEVT_BUTTON);
}

// An owner-drawn control drawn into a picture of the given size, filled white first.
inline wxImage draw(JIV_button& control, int width, int height, bool focused = false)
{
  wxBitmap picture(width, height, 24);
  {
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    JIV_draw_item item{dc, wxRect(0, 0, width, height), focused};
    control.ODADrawEntire(item);
  }
  return picture.ConvertToImage();
}

inline wxColour pixel(const wxImage& image, int x, int y)
{
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// True when the pixel is dark enough to belong to black text.
inline bool dark(const wxImage& image, int x, int y)
{
  return image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
}

}  // namespace control_form
