/*
 * Turns a template into live controls and governs how the keyboard focus moves among them. The
 * constructor measures the font, sizes the panel, builds the controls in table order and only then
 * binds the key and focus handlers. Lookups go through the list of row and window pairs made while
 * building, so replacing a control changes one entry. The focus handler remembers the last control
 * reached, asks the leave hook about each move it must judge, and hands the focus back later when
 * the hook refuses; judge_focused uses the same memory when no move takes place.
 */
#include "platform/gui/form_panel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/gui/owner_drawn.h"
#include "platform/gui/page_tabs.h"
#include "platform/gui/text.h"

namespace platform::gui {

namespace {

// A push button's natural height at the window's font; measured once, as every form of a
// program uses the same font.
int button_height(wxWindow& window)
{
  // Zero means not yet measured, and the result is at least 1, so the probe button is made only
  // once. The first window asked decides the height for the whole program.
  static int height = 0;
  if (height == 0) {
    auto* probe = new wxButton(&window, wxID_ANY, "Xg");
    height = std::max(1, probe->GetBestSize().y);
    probe->Destroy();
  }
  return height;
}

bool is_ok_or_cancel(const wxWindow* window)
{
  // Holds for template ids 1 and 2, which wx_id_of turned into these toolkit ids.
  return window && (window->GetId() == wxID_OK || window->GetId() == wxID_CANCEL);
}

}  // namespace

Dialog_units dialog_units_for(wxWindow& window)
{
  Dialog_units u;
  u.across = window.GetCharWidth() / 4.0;
  // The larger scale wins: a character height of 16 gives 2.0, a button 35 pixels high gives 2.5,
  // and a row of 14 units then becomes 35 pixels.
  u.down = std::max(window.GetCharHeight() / 8.0, button_height(window) / 14.0);
  return u;
}

// The panel keeps a reference to the template and pointers to its rows, so the template must
// outlive the panel.
Form_panel::Form_panel(wxWindow* parent, const Dialog_template& t)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), template_(t)
{
  // The units come first, because form_size and build both convert with them.
  units_ = dialog_units_for(*this);
  SetSize(form_size());
  SetMinSize(form_size());
  build();
  Bind(wxEVT_CHAR_HOOK, &Form_panel::char_hook, this);
  Bind(wxEVT_CHILD_FOCUS, &Form_panel::child_focus, this);
}

Form_panel::~Form_panel()
{
  // The controls go first, while the panel is still whole: they may send focus events on
  // their way out.
  leave_hook_ = nullptr;
  DestroyChildren();
}

wxSize Form_panel::form_size() const
{
  return wxSize(units_.x(template_.width), units_.y(template_.height));
}

void Form_panel::build()
{
  int open_group = 0;
  wxWindow* last = nullptr;
  for (const Template_item& item : template_.items) {
    // Any other kind of control counts as group 0 and so ends an open group.
    const int group = item.kind == Control_kind::radio_button ? item.group : 0;
    // The toolkit groups radio buttons by order of creation, so the hidden button must exist
    // before the next control is built. It carries no wxRB_GROUP and therefore joins the group
    // just ended.
    if (open_group != 0 && group != open_group) {
      // The hidden button that lets a group show no selection closes it.
      auto* none = new wxRadioButton(this, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(1, 1));
      none->Hide();
      hidden_radio_.emplace_back(open_group, none);
    }
    // Only the first button of a run gets wxRB_GROUP; the buttons after it join that group.
    last = build_one(item, group != 0 && group != open_group);
    controls_.push_back({&item, last});
    open_group = group;
  }
  // A group that ends the table has no following row to close it.
  if (open_group != 0) {
    auto* none = new wxRadioButton(this, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(1, 1));
    none->Hide();
    hidden_radio_.emplace_back(open_group, none);
  }
}

wxWindow* Form_panel::build_one(const Template_item& item, bool first_of_group)
{
  // Place and size are converted separately; converting the far edge and subtracting could give
  // another width.
  const wxPoint place(units_.x(item.x), units_.y(item.y));
  const wxSize size(units_.x(item.width), units_.y(item.height));
  const int id = wx_id_of(item.id);
  const wxString text = to_wx(item.text ? item.text : "");
  switch (item.kind) {
    case Control_kind::push_button:
      return new wxButton(this, id, text, place, size,
                          (item.style & item_style::small_button) ? wxBU_EXACTFIT : 0);
    case Control_kind::check_box:
      return new wxCheckBox(this, id, text, place, size);
    case Control_kind::radio_button:
      return new wxRadioButton(this, id, text, place, size, first_of_group ? wxRB_GROUP : 0);
    case Control_kind::group_box:
      return new wxStaticBox(this, id, text, place, size);
    case Control_kind::static_text: {
      // Without wxST_NO_AUTORESIZE the label would resize itself to its text and leave its place
      // in the template; wrapping then fits the text to the width it has.
      auto* label = new wxStaticText(this, id, text, place, size, wxST_NO_AUTORESIZE);
      label->Wrap(size.x);
      return label;
    }
    case Control_kind::edit:
      return new wxTextCtrl(this, id, text, place, size);
    case Control_kind::list_box:
      return new wxListBox(this, id, place, size, 0, nullptr, wxLB_SINGLE);
    case Control_kind::combo_box:
      return new wxChoice(this, id, place, size);
    case Control_kind::page_tabs:
      return new Page_tabs(this, id, place, size);
    case Control_kind::owner_drawn:
      // A picture is created with false as its last argument, any other owner-drawn control with
      // true.
      return new Owner_drawn(this, id, text, place, size, (item.style & item_style::picture) == 0);
  }
  return new Owner_drawn(this, id, text, place, size);
}

wxWindow* Form_panel::control(int template_id) const
{
  if (template_id == no_id) return nullptr;
  for (const Built_control& c : controls_)
    if (c.item->id == template_id) return c.window;
  return nullptr;
}

const Template_item* Form_panel::item_of(const wxWindow* window) const
{
  for (const Built_control& c : controls_)
    if (c.window == window) return c.item;
  return nullptr;
}

Page_tabs* Form_panel::page_tabs(int template_id) const
{
  // Null both when the id is absent and when its control is of another class.
  return dynamic_cast<Page_tabs*>(control(template_id));
}

bool Form_panel::replace_control(wxWindow* old_window, wxWindow* replacement)
{
  // Tab order can only be set between siblings, so the replacement must already be a child of this
  // panel. On refusal it is left as it was, still the caller's concern.
  if (!replacement || replacement == old_window || replacement->GetParent() != this) return false;
  for (Built_control& c : controls_) {
    if (c.window != old_window) continue;
    replacement->SetSize(old_window->GetRect());
    replacement->Show(old_window->IsShown());
    replacement->Enable(old_window->IsEnabled());
    // The old window must still exist here, as it marks the position in the Tab order.
    replacement->MoveAfterInTabOrder(old_window);
    // Forgetting the old window before it is destroyed keeps the next focus move from passing it
    // to the leave hook.
    if (last_focus_.get() == old_window) last_focus_ = nullptr;
    // The row stays the same, so control and item_of find the replacement under the old template
    // id.
    c.window = replacement;
    old_window->Destroy();
    return true;
  }
  return false;
}

void Form_panel::select_no_radio(int group)
{
  // Turning the hidden button on makes the toolkit turn the visible ones off. The cast holds
  // because build stores nothing but radio buttons here; an unknown group changes nothing.
  for (auto& [g, button] : hidden_radio_)
    if (g == group) static_cast<wxRadioButton*>(button)->SetValue(true);
}

// Climbs from an inner window, such as the text part of a compound control, to the direct child of
// the panel. Gives null for null, for the panel itself, for windows elsewhere and for those inside
// a separate top-level window.
wxWindow* Form_panel::control_holding(wxWindow* window) const
{
  while (window && window->GetParent() != this) {
    if (window->IsTopLevel()) return nullptr;
    window = window->GetParent();
  }
  return window;
}

void Form_panel::char_hook(wxKeyEvent& event)
{
  const int key = event.GetKeyCode();
  // Skipping passes the key on to its usual handling; a plain or shifted Enter inside the form is
  // consumed below.
  if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.ControlDown() || event.AltDown()) {
    event.Skip();
    return;
  }
  wxWindow* focus = FindFocus();
  if (!focus || !IsDescendant(focus)) {
    event.Skip();
    return;
  }
  if (enter_key_ == Enter_key::presses_button) {
    // A focused button is preferred; otherwise OK is looked up by its toolkit id.
    wxWindow* button = dynamic_cast<wxButton*>(focus) ? focus : FindWindow(wxID_OK);
    // With no button that can be pressed, Enter does nothing, and it is still consumed.
    if (!button || !button->IsShown() || !button->IsEnabled()) return;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // The event goes through the button's own handler, so it reaches the same handlers as a mouse
    // click.
    button->GetEventHandler()->ProcessEvent(click);
    return;
  }
  focus->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
}

void Form_panel::child_focus(wxChildFocusEvent& event)
{
  // The toolkit's panel code also follows child focus and must still see the event.
  event.Skip();
  wxWindow* now = control_holding(FindFocus());
  if (!now) return;
  // While a return is pending, focus moves to other controls are neither judged nor remembered.
  if (returning_to_) {
    // The focus coming back after a refused leave is not judged again.
    if (now == returning_to_.get()) {
      returning_to_ = nullptr;
      last_focus_ = now;
    }
    return;
  }
  wxWindow* left = last_focus_.get();
  // A move between inner windows of one control is no leave.
  if (now == left) return;
  // On a move from A to B the hook judges A. The first focus in the form has nothing to judge, and
  // going to OK or Cancel is exempt, so a bad value cannot bar the way to Cancel.
  if (left && leave_hook_ && !is_ok_or_cancel(now) && !leave_hook_(left, now)) {
    returning_to_ = left;
    wxWeakRef<wxWindow> target(left);
    // Setting the focus at once would interfere with the move in progress. The weak reference
    // covers a control destroyed before the call runs.
    CallAfter([this, target] {
      if (target) {
        target->SetFocus();
      } else {
        returning_to_ = nullptr;
      }
    });
    return;
  }
  last_focus_ = now;
}

bool Form_panel::judge_focused()
{
  // The control the focus last reached in this form, unless the focus has moved on to
  // another of its controls since (that move was judged). When the focus is outside the
  // form, that control still holds what was typed into it: a window manager's close key
  // takes the keyboard from the program before the close arrives, and a click on another
  // window of the program leaves the field without judging it.
  wxWindow* focus = control_holding(FindFocus());
  if (!focus) focus = last_focus_.get();
  if (!focus || !leave_hook_ || is_ok_or_cancel(focus)) return true;
  // Null says that no control was entered. A refusal is only reported to the caller; the focus is
  // not moved here.
  return leave_hook_(focus, nullptr);
}

// Measures the controls as built, so the result depends on the font and theme in use, unlike
// lint_template, which needs no window.
std::vector<std::string> Form_panel::lint_sizes() const
{
  std::vector<std::string> problems;
  const std::string where = "dialog " + std::to_string(template_.id) + ": ";
  for (const Built_control& c : controls_) {
    const Control_kind kind = c.item->kind;
    if (kind == Control_kind::group_box || kind == Control_kind::list_box ||
        kind == Control_kind::owner_drawn)
      continue;
    const wxSize natural = c.window->GetBestSize();
    const wxSize placed = c.window->GetSize();
    std::string name =
        std::string(kind_name(kind)) + " " +
        (c.item->id == no_id ? "\"" + std::string(c.item->text) + "\"" : std::to_string(c.item->id));
    if (natural.y > placed.y)
      problems.push_back(where + name + " needs " + std::to_string(natural.y) + " pixels down but has " +
                         std::to_string(placed.y));
    const bool captioned = kind == Control_kind::push_button || kind == Control_kind::check_box ||
                           kind == Control_kind::radio_button;
    // Only captions are checked across; a static text, for one, wraps to its width, so it shows a
    // lack of room in its height.
    if (captioned && natural.x > placed.x)
      problems.push_back(where + name + " needs " + std::to_string(natural.x) + " pixels across but has " +
                         std::to_string(placed.x));
  }
  return problems;
}

}  // namespace platform::gui
