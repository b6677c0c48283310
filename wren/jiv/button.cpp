/*
 * Ties push buttons, labels, check boxes, radio buttons, a status button and a progress gauge to
 * wx windows. Each constructor gets a window from the form's template, or makes one, passes it to
 * the base and binds its events. Clicks go through on_click to the virtual clicked(), and
 * owner-drawn windows also send paints to ODADrawEntire and keys to EvKeyDown. Check boxes and
 * radio buttons hold a reference to the caller's variable, which must therefore outlive them.
 * SetupWindow brings the window into line with the caption and that variable.
 */
#include "wren/jiv/button.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/gui/form_panel.h"
#include "platform/gui/keys.h"
#include "platform/gui/owner_drawn.h"
#include "platform/gui/text.h"
#include "platform/os/path_map.h"
#include "platform/ui/launcher.h"
#include "platform/ui/ui.h"
#include "wren/jiv/dialog.h"
#include "wren/jiv/paint.h"

using platform::gui::Control_kind;

namespace {

wxWindow* template_control(JIV_form_dialog* form, const JIV_layout& layout,
                           std::initializer_list<Control_kind> kinds)
{
  // A null result goes on to the base constructor like any other window, which is why the methods
  // below test their window pointer before using it.
  return form ? form->take_control(layout, kinds) : nullptr;
}

wxPoint layout_place(const JIV_layout& layout)
{
  return wxPoint(layout.dimensions.col, layout.dimensions.row);
}

wxSize layout_size(const JIV_layout& layout)
{
  return wxSize(layout.dimensions.cols, layout.dimensions.rows);
}

wxWindow* own_button(JIV_form_dialog* form, const JIV_layout& layout)
{
  // The form's window becomes the wx parent, which destroys the button along with itself. Without
  // a form there is no parent, so nothing is made.
  if (!form) return nullptr;
  return new wxButton(&form->form_window(), platform::gui::wx_id_of(layout.control_ID),
                      platform::gui::to_wx(layout.caption), layout_place(layout), layout_size(layout));
}

wxWindow* own_check_box(JIV_form_dialog* form, const JIV_layout& layout)
{
  if (!form) return nullptr;
  return new wxCheckBox(&form->form_window(), platform::gui::wx_id_of(layout.control_ID),
                        platform::gui::to_wx(layout.caption), layout_place(layout), layout_size(layout));
}

}  // namespace

bool JIV_caption_replaces_text(const std::string& caption)
{
  return !caption.empty() && caption[0] != '?';
}

// ---------------------------------------------------------------- JIV_button

JIV_button::JIV_button(JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::push_button, Control_kind::owner_drawn})
{
}

JIV_button::JIV_button(JIV_form_dialog* parent_form, const JIV_layout& layout,
                       std::initializer_list<Control_kind> kinds)
    : JIV_control_enhancements(parent_form, layout, template_control(parent_form, layout, kinds)),
      control_ID(layout.control_ID)
{
  bind_events();
}

JIV_button::JIV_button(JIV_own_window_t, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_control_enhancements(parent_form, layout, own_button(parent_form, layout)),
      control_ID(layout.control_ID)
{
  bind_events();
}

JIV_button::~JIV_button() = default;

void JIV_button::bind_events()
{
  if (!control_window) return;
  control_window->Bind(wxEVT_BUTTON, &JIV_button::on_click, this);
  // Paint and key handlers go to owner-drawn windows alone. A native push button paints itself,
  // and a paint handler here would take the place of its own drawing.
  if (dynamic_cast<platform::gui::Owner_drawn*>(control_window)) {
    control_window->Bind(wxEVT_PAINT, &JIV_button::on_paint, this);
    control_window->Bind(wxEVT_KEY_DOWN, &JIV_button::on_key, this);
  }
}

void JIV_button::take_no_focus()
{
  // Does nothing when the window is missing or is a native button, since the cast then gives null.
  if (auto* drawn = dynamic_cast<platform::gui::Owner_drawn*>(control_window)) drawn->take_no_focus();
}

void JIV_button::SetupWindow()
{
  if (control_window && JIV_caption_replaces_text(caption)) {
    control_window->SetLabel(platform::gui::to_wx(caption));
    // Owner-drawn classes read the label back with GetLabel when they paint, so a new label needs
    // a repaint to show.
    control_window->Refresh(false);
  }
}

void JIV_button::update()
{
  if (control_window) control_window->Refresh(false);
}

void JIV_button::on_click(wxCommandEvent& event)
{
  // The dialog sees the click after the control has done its part.
  event.Skip();
  // Skip only marks the event; the handlers further on run after this function returns, so calling
  // it before clicked() does not change the order.
  clicked();
}

void JIV_button::on_paint(wxPaintEvent&)
{
  // wx needs a wxPaintDC in every paint handler, even when ODADrawEntire draws nothing; without it
  // the area can stay invalid and paint events keep coming.
  wxPaintDC dc(control_window);
  JIV_draw_item item{dc, control_window->GetClientRect(), control_window->HasFocus()};
  ODADrawEntire(item);
}

bool JIV_button::EvKeyDown(unsigned key)
{
  return process_keystroke(key) != 0;
}

void JIV_button::on_key(wxKeyEvent& event)
{
  const int key = platform::gui::virtual_key_of(event);
  // Code 0 stands for a key without a virtual-key code. Such a key, like one that EvKeyDown
  // refuses, is skipped so that the window still handles it.
  if (key == 0 || !EvKeyDown(static_cast<unsigned>(key))) event.Skip();
}

// ---------------------------------------------------------------- JIV_label

JIV_label::JIV_label(JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::owner_drawn})
{
  take_no_focus();
}

void JIV_label::clicked()
{
  display_help();
}

void JIV_label::ODADrawEntire(JIV_draw_item& item)
{
  wxRect rect = item.rect;
  // The widened rectangle also serves the text and the focus frame: a label 100 pixels wide passes
  // 104 to both.
  rect.width += 4;
  wxDC& dc = item.dc;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
  dc.DrawRectangle(rect);
  if (control_window) {
    dc.SetFont(control_window->GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    JIV::draw_wrapped_text(dc, control_window->GetLabel(), rect);
  }
  if (item.focused) JIV::draw_focus_rect(dc, rect);
}

// ---------------------------------------------------------------- JIV_check_box

JIV_check_box::JIV_check_box(bool& value, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_control_enhancements(parent_form, layout,
                               template_control(parent_form, layout, {Control_kind::check_box})),
      the_value(value)
{
  bind_events();
}

JIV_check_box::JIV_check_box(JIV_own_window_t, bool& value, JIV_form_dialog* parent_form,
                             const JIV_layout& layout)
    : JIV_control_enhancements(parent_form, layout, own_check_box(parent_form, layout)), the_value(value)
{
  bind_events();
}

void JIV_check_box::bind_events()
{
  // The box stays null when there is no window or it is of another type; the methods below then
  // work on the variable alone.
  box = dynamic_cast<wxCheckBox*>(control_window);
  if (box) box->Bind(wxEVT_CHECKBOX, &JIV_check_box::on_click, this);
}

void JIV_check_box::on_click(wxCommandEvent& event)
{
  event.Skip();
  clicked();
}

void JIV_check_box::SetupWindow()
{
  if (box && JIV_caption_replaces_text(caption)) box->SetLabel(platform::gui::to_wx(caption));
  update();
  // This has to come last, because update() marks the form modified; the other way round, merely
  // setting up the box would count as a change.
  set_modified(false);
}

void JIV_check_box::update()
{
  // SetValue sends no wxEVT_CHECKBOX, so showing the variable does not come back through on_click.
  if (box) box->SetValue(the_value);
  set_modified(true);
}

void JIV_check_box::clicked()
{
  toggle();
}

bool JIV_check_box::toggle()
{
  // wx has already turned the box over when the click arrives, so the state is read here and not
  // inverted. Inverting it again would undo the click; Toggle() is the call that turns the box
  // over from code.
  GetCheck();
  set_modified(true);
  // Runs after GetCheck has written the variable, so rules that depend on it see the new value.
  if (parent_form) parent_form->show_hide_controls();
  return true;
}

unsigned JIV_check_box::GetCheck()
{
  if (!box) return the_value ? 1 : 0;
  const unsigned state = box->GetValue() ? 1 : 0;
  the_value = state == 1;
  return state;
}

void JIV_check_box::Check()
{
  SetCheck(1);
}

void JIV_check_box::Uncheck()
{
  SetCheck(0);
}

void JIV_check_box::SetCheck(unsigned state)
{
  // Only 1 means checked: SetCheck(2) clears the box and stores false.
  if (box) box->SetValue(state == 1);
  the_value = state == 1;
  set_modified(true);
}

void JIV_check_box::Toggle()
{
  // The box is turned over first, then GetCheck copies its new state into the variable. Unlike
  // toggle(), this does not run the show and hide rules.
  if (box) box->SetValue(!box->GetValue());
  GetCheck();
  set_modified(true);
}

bool JIV_check_box::set(bool v)
{
  the_value = v;
  // Marks the form modified even when v equals the old value, since update() makes no comparison.
  update();
  return the_value;
}

// ---------------------------------------------------------------- JIV_radio_button

JIV_radio_button::JIV_radio_button(std::uint8_t& value, std::uint8_t select_value,
                                   JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_control_enhancements(parent_form, layout,
                               template_control(parent_form, layout, {Control_kind::radio_button})),
      the_value(value),
      select_value(select_value)
{
  button = dynamic_cast<wxRadioButton*>(control_window);
  if (button) button->Bind(wxEVT_RADIOBUTTON, &JIV_radio_button::on_click, this);
}

void JIV_radio_button::on_click(wxCommandEvent& event)
{
  event.Skip();
  clicked();
}

void JIV_radio_button::SetupWindow()
{
  if (button && JIV_caption_replaces_text(caption)) button->SetLabel(platform::gui::to_wx(caption));
  update();
}

// Turning off acts only on a button that is on. With buttons for 0, 1 and 2 and the variable at 1,
// updating button 2 finds it already off and returns; selecting the hidden button at that point
// would wrongly clear button 1.
void JIV_radio_button::show_on(bool on)
{
  if (!button) return;
  if (on) {
    button->SetValue(true);
    return;
  }
  // The toolkit keeps one button of a group on: the group's hidden button takes over.
  if (!button->GetValue() || !parent_form) return;
  const platform::gui::Template_item* item = parent_form->form_window().item_of(button);
  if (item) parent_form->form_window().select_no_radio(item->group);
}

void JIV_radio_button::update()
{
  show_on(the_value == select_value);
}

void JIV_radio_button::clicked()
{
  toggle();
  // The mark is set here and not in toggle(), so a direct call of toggle() leaves the modified
  // flag alone.
  set_modified(true);
}

bool JIV_radio_button::toggle()
{
  set();
  if (parent_form) parent_form->show_hide_controls();
  return true;
}

std::uint8_t JIV_radio_button::set()
{
  the_value = select_value;
  // Turning this button on makes wx turn off the others of its group, so their objects need no
  // update() call.
  update();
  return the_value;
}

unsigned JIV_radio_button::GetCheck()
{
  const unsigned state = button && button->GetValue() ? 1 : 0;
  // An off button cannot tell which value the group holds, so it writes nothing: with the variable
  // at 2, the button for 1 returns 0 and the 2 stays.
  if (state == 1) the_value = select_value;
  return state;
}

void JIV_radio_button::Check()
{
  show_on(true);
  the_value = select_value;
}

void JIV_radio_button::SetCheck(unsigned state)
{
  show_on(state == 1);
  if (state == 1) the_value = select_value;
  set_modified(true);
}

void JIV_radio_button::Toggle()
{
  // A missing button counts as off, and show_on then returns at once.
  show_on(!(button && button->GetValue()));
  GetCheck();
  set_modified(true);
}

void JIV_radio_button::Uncheck()
{
  // The variable keeps its value, so if it equals select_value the next update() turns the button
  // on again.
  show_on(false);
  GetCheck();
  set_modified(true);
}

// ---------------------------------------------------------------- JIV_status_report_button

JIV_status_report_button::JIV_status_report_button(Validation_status& status, JIV_form_dialog* parent_form,
                                                   const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::owner_drawn}), current_status(status)
{
}

void JIV_status_report_button::ODADrawEntire(JIV_draw_item& item)
{
  // The face fills the widened rectangle, but the focus frame follows the control's own: at 100
  // pixels wide, 104 are filled and the frame is 98.
  wxRect rect = item.rect;
  rect.width += 4;
  Paint(item.dc, false, rect);
  // The button takes the focus (Space opens its report, as a click does): the user sees
  // where it is.
  if (item.focused) JIV::draw_focus_rect(item.dc, wxRect(item.rect).Deflate(1));
}

void JIV_status_report_button::Paint(wxDC& dc, bool /*erase*/, wxRect& rect)
{
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(rect);

  // Picture 0 means none; the text then has the whole rectangle and is centred, whatever the
  // style.
  const int picture = JIV::status_picture(styles, current_status);
  wxRect text_rect = rect;
  int alignment = wxALIGN_CENTER;
  if (picture != 0 && (styles == 1 || styles == 2)) {
    JIV::draw_picture(dc, picture, rect);
  } else if (picture != 0 && styles == 3) {
    // The light is a square one pixel less than the height. In a rectangle of 104 by 21 the side
    // is 20, and the text gets the remaining 84 pixels. The lower limits of 0 keep tiny controls
    // from giving negative sizes.
    const int side = std::max(rect.height - 1, 0);
    JIV::draw_picture(dc, picture, wxRect(rect.x, rect.y, side, side));
    text_rect.x += side;
    text_rect.width = std::max(0, text_rect.width - side);
    alignment = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;
  }
  if (!control_window) return;
  wxString text = control_window->GetLabel();
  // DrawLabel would start a new line at a line feed. Each character is replaced by itself, so a
  // "\r\n" pair leaves two spaces.
  text.Replace("\r", " ");
  text.Replace("\n", " ");
  dc.SetFont(control_window->GetFont());
  dc.SetTextForeground(*wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // Cuts long text at the edge of its own area, so it cannot run over the light.
  wxDCClipper clip(dc, text_rect);
  dc.DrawLabel(text, text_rect, alignment);
}

void JIV_status_report_button::clicked()
{
  const std::string& name = details_filename;
  if (name.empty()) return;
  platform::ui::launcher().open_with_viewer(platform::resolve_path(platform::to_native_path(name)));
}

// ---------------------------------------------------------------- JIV::Completed_gauge

namespace JIV {

Completed_gauge::Completed_gauge(JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {Control_kind::owner_drawn}), cells(0, 10, 0)
{
  take_no_focus();
}

std::uint8_t Completed_gauge::set(std::uint16_t index, std::uint8_t value)
{
  cells.set(index, value);
  // Refresh only asks for a paint, so several calls in a row may be shown by a single one.
  if (control_window) control_window->Refresh(false);
  return value;
}

void Completed_gauge::ODADrawEntire(JIV_draw_item& item)
{
  const std::uint32_t n = cells.get_count();
  // Adding 1 after the whole-number division keeps the row from ending short of the right edge.
  // For 3 cells in 100 pixels, w is 34 and the cells reach 102, of which the clipper cuts 2. The
  // lower limit of 1 avoids dividing by zero when there are no cells.
  const int w = item.rect.width / static_cast<int>(std::max<std::uint32_t>(n, 1)) + 1;
  wxDC& dc = item.dc;
  dc.SetPen(*wxTRANSPARENT_PEN);
  wxDCClipper clip(dc, item.rect);
  for (std::uint32_t i = 0; i < n; ++i) {
    dc.SetBrush(wxBrush(wx_colour(status_cell_color(cells.get_no_resize(i)))));
    dc.DrawRectangle(item.rect.x + static_cast<int>(i) * w, item.rect.y, w, item.rect.height);
  }
}

}  // namespace JIV
