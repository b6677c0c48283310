#pragma once
// The window of a form: a panel that holds every control of a dialog template, built in
// table order (which is also the Tab order), placed in dialog units of the panel's font.
// The same panel serves a form shown as a dialog and a form embedded in a document window.
//
// What every form gets here:
// - Enter moves the focus to the next control as Tab does (Shift+Enter to the previous
//   one) and never presses a button; in a plain dialog (an About box) it presses one.
// - Leave-validation: a hook runs when the focus leaves one control of the form for
//   another, except for OK and Cancel, and may keep the focus where it was. GTK does not
//   say where the focus went when a control loses it, so the panel watches controls
//   gaining it and remembers the one before.
// - Radio groups that can show no selection: GTK always keeps one button of a group on,
//   so every group gets a hidden last button that select_no_radio() turns on.
#include <wx/panel.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/dialog_template.h"

namespace platform::gui {

class Page_tabs;

// The dialog units of a window's font (see dialog_template.h).
Dialog_units dialog_units_for(wxWindow& window);

class Form_panel : public wxPanel {
 public:
  // Builds the template's controls as children of the panel, which takes the template's
  // size.
  Form_panel(wxWindow* parent, const Dialog_template& t);
  ~Form_panel() override;

  const Dialog_template& dialog_template() const { return template_; }
  const Dialog_units& units() const { return units_; }
  // The template's size in pixels.
  wxSize form_size() const;

  struct Built_control {
    const Template_item* item;
    wxWindow* window;
  };
  // Every control of the template, in table order.
  const std::vector<Built_control>& controls() const { return controls_; }
  // The control of a template id, or null.
  wxWindow* control(int template_id) const;
  // The template row a control was built from, or null (also for the controls' inner
  // windows and the hidden radio buttons).
  const Template_item* item_of(const wxWindow* window) const;
  // The page selector strip of that id, or null.
  Page_tabs* page_tabs(int template_id) const;

  // Puts `replacement` (a new child of the panel) in the place of a template control that
  // cannot change what it was built as (a list box that allows several selections): same
  // place, size, visibility and Tab order; the old window is destroyed. False, and nothing
  // changes, when `old_window` is not a template control of the panel.
  bool replace_control(wxWindow* old_window, wxWindow* replacement);

  // Turns every button of the radio group off.
  void select_no_radio(int group);

  // What Return and the keypad's Enter do: move the focus on as Tab does (a form, and the
  // start), or press a button (a plain dialog: the push button that has the focus, else
  // OK).
  enum class Enter_key { next_control, presses_button };
  void set_enter_key(Enter_key what) { enter_key_ = what; }

  // The leave hook: `left` is the control the focus left and `entered` the one it
  // reached (null when judge_focused asks). It runs while the toolkit moves the focus and
  // must not open windows: put a message in CallAfter. Answering false returns the focus
  // to `left`, once, after the toolkit has finished moving it.
  using Leave_hook = std::function<bool(wxWindow* left, wxWindow* entered)>;
  void set_leave_hook(Leave_hook hook) { leave_hook_ = std::move(hook); }
  // Judges the control that has the focus as if it were left, before a Save from a menu
  // or tool bar or a close; false when the hook kept the focus there. When the focus is
  // outside the form (taken by the window manager, or in another window of the program),
  // the control it last had in the form is judged: what was typed there was never judged.
  // True when no control of the form has had the focus.
  bool judge_focused();

  // What does not fit at the toolkit's real sizes, one line each: controls whose natural
  // height, or the width of a button's caption, is larger than their place.
  std::vector<std::string> lint_sizes() const;

 private:
  void build();
  wxWindow* build_one(const Template_item& item, bool first_of_group);
  void char_hook(wxKeyEvent& event);
  void child_focus(wxChildFocusEvent& event);
  wxWindow* control_holding(wxWindow* window) const;

  const Dialog_template& template_;
  Dialog_units units_;
  std::vector<Built_control> controls_;
  std::vector<std::pair<int, wxWindow*>> hidden_radio_;  // group, hidden button
  Leave_hook leave_hook_;
  Enter_key enter_key_ = Enter_key::next_control;
  wxWeakRef<wxWindow> last_focus_;
  wxWeakRef<wxWindow> returning_to_;  // the control the focus is being given back to
};

}  // namespace platform::gui
