#pragma once
// The simple controls of the library: push buttons, labels, check boxes and radio buttons
// bound to program variables, the status button and the progress gauge.
//
// Every control takes the control of its layout's id from its form's dialog template (the
// kinds each accepts are named below; a missing control is a template problem of the form,
// and the control then does nothing). Made with a form, a control belongs to it (make it
// with new); made without one, it belongs to whoever made it, writes its variable all the
// same, and skips the modified flag and the show and hide rules.
//
// The toggles write their variable the moment the user clicks, mark the form modified and
// let the form re-apply its show and hide rules (JIV_form_dialog::show_hide_controls), so
// the dialog always shows its record. A click reaches the control first and then goes on
// to the form (as the toolkit's button, check box or radio button command), so a dialog's
// own handler finds the variable already written.
//
// Owner-drawn controls (label, status button, gauge, and the colour button of
// color_button.h) draw themselves in ODADrawEntire, which tests may also call on a memory
// device to look at the pixels. Keys pressed in a focused owner-drawn control reach
// EvKeyDown, and through it process_keystroke, as virtual-key codes (platform/gui/keys.h);
// keys it does not take go on to the window, where Space clicks.
//
// Captions: at set-up a button's, label's, check box's or radio button's text becomes the
// layout's caption unless that is empty or begins with "?" (a missing phrase reads "???");
// then the template's text stays.
#include <cstdint>
#include <initializer_list>
#include <string>

#include <wx/gdicmn.h>

#include "platform/gui/dialog_template.h"
#include "wren/file_sys/file_name.h"
#include "wren/jiv/window.h"
#include "wren/struct/dynamic_array.h"
#include "wren/valid_values.h"

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxDC;
class wxKeyEvent;
class wxPaintEvent;
class wxRadioButton;

// What an owner-drawn control draws into: the device, the control's rectangle and whether
// the control has the keyboard focus.
struct JIV_draw_item {
  wxDC& dc;
  wxRect rect;
  bool focused = false;
};

// True when a layout's caption replaces the template's text at set-up (see above).
bool JIV_caption_replaces_text(const std::string& caption);

// Asks a button or check box to make its own window at the layout's place (x = col,
// y = row, width cols, height rows, in the form's pixels) with the layout's caption,
// instead of taking the template's control.
struct JIV_own_window_t {
  explicit JIV_own_window_t() = default;
};
inline constexpr JIV_own_window_t JIV_own_window{};

class JIV_button : public JIV_control_enhancements {
 public:
  // The template's push button or owner-drawn control of the layout's id. A plain button
  // has no click handling of its own: its click reaches the dialog as the command of its
  // id.
  JIV_button(JIV_form_dialog* parent_form, const JIV_layout& layout);
  // Its own push button, never the default button; needs a form.
  JIV_button(JIV_own_window_t, JIV_form_dialog* parent_form, const JIV_layout& layout);
  ~JIV_button() override;

  // The caption rule.
  void SetupWindow() override;
  // Runs when the control is clicked, before the click goes on to the dialog; the base
  // does nothing.
  virtual void clicked() {}
  // Draws an owner-drawn control; the base draws nothing.
  virtual void ODADrawEntire(JIV_draw_item& item) {}
  // A key pressed while the owner-drawn control has the focus, as a virtual-key code;
  // answers whether the control took it. The base offers it to process_keystroke.
  virtual bool EvKeyDown(unsigned key);
  // Repaints the control without erasing it first.
  void update() override;

  std::int16_t get_control_ID() const { return control_ID; }

 protected:
  // The template's control of the layout's id when it is one of `kinds`.
  JIV_button(JIV_form_dialog* parent_form, const JIV_layout& layout,
             std::initializer_list<platform::gui::Control_kind> kinds);
  // For an owner-drawn control that the user can neither change nor press (a label, a
  // gauge): it takes no focus, so Tab, and Return moving on as Tab does, pass it by.
  void take_no_focus();

  std::int16_t control_ID;

 private:
  void bind_events();
  void on_click(wxCommandEvent& event);
  void on_paint(wxPaintEvent& event);
  void on_key(wxKeyEvent& event);
};

// An owner-drawn label: its text on a light grey face, wrapped at word breaks; a click
// opens its help page (an empty help label opens nothing) and then goes on to the dialog.
// It takes no focus: Tab and Return pass it by. Takes an owner-drawn template control.
class JIV_label : public JIV_button {
 public:
  JIV_label(JIV_form_dialog* parent_form, const JIV_layout& layout);
  void clicked() override;
  // The rectangle widened by 4 pixels to the right, filled light grey (192, 192, 192), the
  // text from its top left corner, and a focus rectangle around it when focused.
  void ODADrawEntire(JIV_draw_item& item) override;
};

class JIV_check_box : public JIV_control_enhancements {
 public:
  // The template's check box of the layout's id.
  JIV_check_box(bool& value, JIV_form_dialog* parent_form, const JIV_layout& layout);
  // Its own check box at the layout's place, with the layout's caption; needs a form.
  JIV_check_box(JIV_own_window_t, bool& value, JIV_form_dialog* parent_form, const JIV_layout& layout);

  // The caption rule, update(), and the form left unmodified.
  void SetupWindow() override;
  // Shows the variable (checked when true) and marks the form modified.
  void update() override;
  // The user's click: toggle().
  virtual void clicked();
  // Takes the box's new state into the variable, marks the form modified and runs the
  // form's show and hide rules; answers true.
  virtual bool toggle();

  // The box's state (1 checked, 0 not); the variable becomes true exactly when it is 1.
  virtual unsigned GetCheck();
  // Set the state and the variable, and mark the form modified.
  virtual void Check();
  virtual void Uncheck();
  virtual void SetCheck(unsigned state);
  virtual void Toggle();
  // Variable = v, shown; answers the variable.
  virtual bool set(bool v);
  virtual bool get() const { return the_value; }

  // The state as plain text: "[X] " when on, "[ ] " when off.
  virtual const char* get_on_marker() const { return "[X] "; }
  virtual const char* get_off_marker() const { return "[ ] "; }
  virtual const char* get_on_off_marker() const { return get() ? get_on_marker() : get_off_marker(); }

 protected:
  bool& the_value;
  wxCheckBox* box = nullptr;

 private:
  void bind_events();
  void on_click(wxCommandEvent& event);
};

// One button of a radio group bound to a small integer: the button stands for one value of
// it. The buttons of a group share the variable; when the variable holds none of their
// values, the group shows no button on (the form's hidden button of the group is on).
// Takes a template radio button.
class JIV_radio_button : public JIV_control_enhancements {
 public:
  JIV_radio_button(std::uint8_t& value, std::uint8_t select_value, JIV_form_dialog* parent_form,
                   const JIV_layout& layout);

  // The caption rule and update(); the modified flag is left alone.
  void SetupWindow() override;
  // On exactly when the variable holds this button's value.
  void update() override;
  // The user's click: toggle(), then the form is marked modified.
  virtual void clicked();
  // set(), then the form's show and hide rules; answers true.
  virtual bool toggle();
  // Variable = this button's value, shown; answers the variable.
  virtual std::uint8_t set();
  virtual bool get() const { return the_value == select_value; }
  virtual std::uint8_t get_select_value() const { return select_value; }

  // The state (1 on, 0 off); when on, the variable becomes this button's value.
  virtual unsigned GetCheck();
  // On, and the variable becomes this button's value (the form is not marked).
  virtual void Check();
  // Sets the state; 1 writes the variable as Check does; marks the form modified.
  virtual void SetCheck(unsigned state);
  // Turns the button over, takes the state (GetCheck) and marks the form modified.
  virtual void Toggle();
  // Turns the button off (GetCheck leaves the variable alone) and marks the form modified.
  virtual void Uncheck();

  // The state as plain text: "(•) " when on, "( ) " when off.
  virtual const char* get_on_marker() const { return "(\u2022) "; }
  virtual const char* get_off_marker() const { return "( ) "; }

 protected:
  void show_on(bool on);

  std::uint8_t& the_value;
  std::uint8_t select_value;
  wxRadioButton* button = nullptr;

 private:
  void on_click(wxCommandEvent& event);
};

// Shows the validation status of a value as a picture, and opens a report about it when
// clicked. Takes an owner-drawn template control. The layout's styles choose the pictures:
// 0 none, 1 and 2 a large picture filling the button with the text centred on it, 3 a
// small light at the left with the text beside it; other styles show no picture.
class JIV_status_report_button : public JIV_button {
 public:
  JIV_status_report_button(Validation_status& status, JIV_form_dialog* parent_form, const JIV_layout& layout);

  // Draws into the rectangle widened by 4 pixels to the right, with a focus rectangle
  // inside the control's own rectangle when it has the focus.
  void ODADrawEntire(JIV_draw_item& item) override;
  // The face, the picture of the status (none for status 13) and the window's text in
  // black, on one line, vertically centred.
  virtual void Paint(wxDC& dc, bool erase, wxRect& rect);
  // Opens details_filename with the program that views its type; nothing for an empty
  // name.
  void clicked() override;

  Validation_status& current_status;
  WREN::File_name details_filename;  // the report; empty at first
};

namespace JIV {

// A row of coloured cells, one per item of a long run (a polygon of a GIS cooperator run),
// each in the colour of its validation status. It takes no focus. Takes an owner-drawn
// template control.
class Completed_gauge : public JIV_button {
 public:
  Completed_gauge(JIV_form_dialog* parent_form, const JIV_layout& layout);

  // Stores the value of cell `index` (the cells grow to hold it; new cells are 0) and
  // repaints the gauge; answers the value. Values are statuses 0 to 12; others paint
  // grey.
  std::uint8_t set(std::uint16_t index, std::uint8_t value);
  std::uint32_t get_cell_count() const { return cells.get_count(); }

  // Cell i of n fills the whole height from x = i * w to x = i * w + w - 1, with
  // w = width / max(n, 1) + 1; the last cell is clipped at the right edge.
  void ODADrawEntire(JIV_draw_item& item) override;

 private:
  WREN::Dynamic_uint8_array cells;
};

}  // namespace JIV
