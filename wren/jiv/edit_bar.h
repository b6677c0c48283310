#pragma once
// Edit bars: one-line controls that the library draws itself, made of parts side by side in
// one owner-drawn window:
//
//   [ label | edit field | units label | clear button | validity light | help button ]
//
// JIV::Int_bar and JIV::Float_bar are the usual way the editors show a range-checked
// number (a WREN_valid_int16 or a WREN_valid_float_32): the label is the number's first
// description, the units label its units, the light the status of its last validation.
// Keys typed into the focused bar build the number directly, digit by digit; no edit
// control of the toolkit is involved:
// - the digits typed since the bar got the focus (or was clicked) form a buffer, and every
//   key the bar takes stores the whole buffer's value into the number at once and marks
//   the form modified; "-" (the minus keys, and Insert, which has the same key code)
//   turns the sign over, Backspace drops the last digit, Delete clears the value to 0, and
//   a float bar takes one decimal point;
// - losing the focus, or a click on the bar, empties the buffer, so the next digit starts
//   a new number; an integer bar that the dialog updates reloads its buffer from the value,
//   so digits typed next extend the number shown;
// - the field always shows the bound value, never the typed characters themselves.
// A value in an error range is stored like any other; the light turns red, and clicking
// the light of a number in an error range shows the number's validation message.
//
// update() always shows the current value: it validates the number (so the light follows
// values that the dialog or a file put there, not only typed ones) and repaints the bar.
// The bar validates its number at set-up for the same reason.
//
// Style bits of the layout the bars read:
//   0x1      read-only: keys are refused, and the bar takes no focus (Tab passes it by)
//   0x10     help button (when the help label is not empty)
//   0x100    no validity light
//   0x1000   no clear button, unless 0x8000 is set too
//   0x2000   label and units label (the units label 70 pixels wide)
//   0x10000  after every update the form re-applies its show and hide rules
//
// Each bar takes an owner-drawn template control. Its parts are placed once, at the first
// drawing; later size changes do not move them. The glyphs of the small buttons are drawn
// with DejaVu Sans, which Debian always has (glyph_of).
#include <cstdint>
#include <string>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "wren/jiv/button.h"
#include "wren/valid_values.h"

class wxDC;

namespace JIV {

// The enabled flag of bars that are never greyed: always true.
extern bool common_enabled;

// The layout style bits of the edit bars.
namespace bar_style {
inline constexpr std::uint32_t read_only = 0x1;
inline constexpr std::uint32_t help_button = 0x10;
inline constexpr std::uint32_t no_light = 0x100;
inline constexpr std::uint32_t no_clear_button = 0x1000;
inline constexpr std::uint32_t keep_clear_button = 0x8000;
inline constexpr std::uint32_t labels = 0x2000;
inline constexpr std::uint32_t show_hide_after_update = 0x10000;
}  // namespace bar_style

// The key codes of the number bars, after the translation of number_bar_key: keypad
// digits, the minus keys, the decimal point and Delete.
namespace bar_key {
inline constexpr unsigned keypad_0 = 304;  // to 313 for keypad 9
inline constexpr unsigned minus = 301;
inline constexpr unsigned keypad_decimal = 302;
inline constexpr unsigned decimal_point = 46;
inline constexpr unsigned del = 127;
inline constexpr unsigned backspace = 8;
}  // namespace bar_key

// A number bar's code of a virtual-key code: the keypad digits become 304 to 313, Delete
// 127, the keypad minus and the minus key 301; every other key (Backspace, the digits of
// the main keyboard, "0" to "9") stays as it is.
unsigned number_bar_key(unsigned virtual_key);

// What a small button of a bar shows for a glyph of the first platform's fonts: the
// symbol font's cross (251), check mark (252) and writing hand (63), and the text font's
// ellipsis (133), as DejaVu Sans characters; any other character stands for itself.
wxString glyph_of(const char* font_name, char icon);

class Edit_bar : public JIV_button {
 public:
  // A part of the bar: a rectangle in the bar's pixels and whether it is shown.
  class Bar_control : public wxRect {
   public:
    explicit Bar_control(bool shown) : shown(shown) {}
    virtual ~Bar_control() = default;
    // Draws the part in its rectangle and leaves the device's font and colours as they
    // were; hidden parts are not drawn. The base draws nothing.
    virtual void draw(bool focused, wxDC& dc) {}
    // Shown and holding the point.
    bool hit(const wxPoint& point) const { return shown && Contains(point); }
    void place(const wxRect& rect) { static_cast<wxRect&>(*this) = rect; }

    bool shown;
  };

  // A square button with one glyph: raised, a frame of 2-pixel lines (highlight on the
  // left and top, dark shadow on the right and bottom) around the bar's face; unraised,
  // the flat face picture 1245. An enabled button shows its glyph in black, 16 pixels
  // high, centred; a disabled unraised one shows the greyed face 1246 and no glyph.
  class Button : public Bar_control {
   public:
    Button(bool shown, char icon, const char* font_name, bool raised);
    void set_enabled(bool e) { enabled = e; }
    void draw(bool focused, wxDC& dc) override;

    std::string font_name;
    char icon[2];
    bool enabled = true;
    bool raised;
  };

  // A text in black, vertically centred on one line, left-aligned, clipped to the part.
  class Label : public Bar_control {
   public:
    Label(bool shown, const char* label_text) : Bar_control(shown), label_text(label_text) {}
    // The text drawn; the base's is label_text (nothing when null).
    virtual const char* text() const { return label_text ? label_text : ""; }
    void draw(bool focused, wxDC& dc) override;

    const char* label_text;  // not owned
  };

  // The validity light: picture 1221 + the status, filling the part.
  class Status_LED : public Bar_control {
   public:
    Status_LED(bool shown, Validation_status& valid_status) : Bar_control(shown), valid_status(valid_status)
    {
    }
    void draw(bool focused, wxDC& dc) override;

    Validation_status& valid_status;  // not owned
  };

  // The light shows `valid_status`; the clear button is a cross and the help button a
  // question mark, raised or flat as asked, shown by the style bits.
  Edit_bar(Validation_status& valid_status, bool raised_buttons, JIV_form_dialog* parent_form,
           const JIV_layout& layout);
  ~Edit_bar() override;

  // Repaints the whole bar; with style 0x10000 the form then re-applies its show and hide
  // rules.
  void update() override;
  // Places the parts in `rect` (the bar's rectangle widened by 4 pixels to the right, as
  // it is drawn); with h its height and w its width, every part h high:
  // - the field F = min(60, w) wide, or as wide as its value needs when that is wider
  //   (up to w), the units label U = 70 wide with style 0x2000, or as wide as its text
  //   needs when that is wider (else 0), a spacer S = 5 when there are buttons or units
  //   (else 0), n shown buttons;
  // - with the label: the label from 0 to L = w - F - U - S - n h, the field from L;
  //   without it the field from 0;
  // - the units label S after the field, U wide; the buttons start U after the field
  //   (with units, the first button covers the last 5 pixels of the units label);
  // - the buttons h wide, left to right: clear button, validity light, help button.
  virtual void position_and_size_controls(const wxRect& rect);
  // Opens the bar's help page.
  virtual void help_clicked();
  virtual void valid_LED_clicked() {}
  virtual void clear_clicked() {}
  // A left button press at `point` (the bar's pixels): the bar takes the focus (unless it
  // is read-only); then a press on the clear button runs clear_clicked, else on the light
  // valid_LED_clicked, else on the help button help_clicked. Hidden parts take no clicks.
  virtual void EvLButtonDown(unsigned modifiers, const wxPoint& point);
  // Places the parts (in the rectangle widened by 4 pixels to the right), fills the bar
  // with the button face and draws the parts; the field shows the focus only when the bar
  // is not read-only.
  void ODADrawEntire(JIV_draw_item& item) override;
  // Validity light, clear button and help button; the number bars add label, units label
  // and edit field.
  virtual void draw_controls(bool focused, wxDC& dc);

  bool is_read_only() const { return (styles & bar_style::read_only) != 0; }
  bool controls_are_positioned() const { return controls_positioned; }

  Status_LED valid_LED;
  Button clear_button;
  Button help_button;

 protected:
  // The parts the number bars add to the placement: label and units label (null: none),
  // and the edit field (null: none).
  virtual Label* placed_label() { return nullptr; }
  virtual Label* placed_units_label() { return nullptr; }
  virtual Bar_control* placed_field() { return nullptr; }
  // The widths the field and the units label need to show their texts whole (0: no more
  // than their own).
  virtual int field_width_wanted() const { return 0; }
  virtual int units_width_wanted() const { return 0; }

  bool controls_positioned = false;

 private:
  void on_left_down(wxMouseEvent& event);

  bool applying_rules = false;  // the form's show and hide rules are running for this bar
};

class Number_bar : public Edit_bar {
 public:
  // The field of a number bar: light grey when its enabled flag is false, pale yellow
  // (255, 255, 220) when focused, white otherwise, in a sunken frame of 2-pixel lines
  // (dark shadow on the left and top, highlight on the right and bottom), with a focus
  // rectangle when focused; the value right-aligned and vertically centred, `margin`
  // pixels in from each side.
  class Number_edit_field : public Bar_control {
   public:
    Number_edit_field(bool shown, bool& enabled, int margin)
        : Bar_control(shown), enabled(enabled), margin(margin)
    {
    }
    void draw(bool focused, wxDC& dc) override;
    // The value as the field shows it.
    virtual std::string value_text() const = 0;

    bool& enabled;  // the dialog's flag, not owned
    int margin;
    // The number as shown is selected (drawn highlighted while focused): the next digit
    // typed replaces it.
    bool selected = false;
  };

  // A label that shows a text of the number as it is when drawn (the editors may change
  // a number's units while the dialog is open).
  class Number_label : public Label {
   public:
    Number_label(bool shown, const char* const& source) : Label(shown, nullptr), source(source) {}
    const char* text() const override { return source ? source : ""; }

    const char* const& source;
  };

  // `label_text` and `units_text` are the number's own text fields (read at every
  // drawing); the label and units label are shown with style 0x2000. The buttons are
  // raised.
  Number_bar(WREN_valid_number& number, bool& enabled, const char* const& label_text,
             const char* const& units_text, Number_edit_field& edit_field, JIV_form_dialog* parent_form,
             const JIV_layout& layout);

  // Edit_bar's set-up, then the number is validated, so the light shows the status of the
  // value the dialog opens with.
  void SetupWindow() override;
  // Edit_bar::update, then just_modified is false.
  void update() override;
  // The number's validation message, shown only for a value in an error range (the row
  // of the validation report also goes to "lasterr.txt").
  virtual void display_validation_status();
  // Translates the key (number_bar_key) and passes it to process_keystroke; answers
  // whether it was taken.
  bool EvKeyDown(unsigned key) override;
  // Focus lost: the buffer is emptied, the sign and just_modified reset.
  virtual void EvKillFocus();
  // Focus gained (by Tab, Enter, a click or the dialog's first focus): the number as shown
  // is selected, so that the first digit, decimal point or Backspace typed starts a new
  // number instead of adding to the one shown, as in an edit field.
  virtual void EvSetFocus();
  // The buffer is emptied, the sign and just_modified reset; then Edit_bar's handling;
  // then a press on the light of an enabled bar shows the validation message.
  void EvLButtonDown(unsigned modifiers, const wxPoint& point) override;
  // Answers whether the key was taken (0: not taken). Read-only bars take no key.
  // "0" to "9" and the keypad digits (304 to 313) append the digit (to an empty buffer
  // while the number is selected); Backspace (8) drops the last digit (all of a selected
  // number); "-" (45) and 301 turn the sign over (of a new number while one is selected);
  // Delete (127) runs clear_clicked;
  // any other key is not taken. Then just_modified becomes whether the key was taken and
  // the bar is updated.
  int process_keystroke(unsigned long key) override;
  // The sign is reset, the buffer emptied, just_modified set, the form marked modified
  // and the bar updated (the subclasses first set the value to 0).
  void clear_clicked() override;

  // The digits typed since the bar got the focus (an integer bar also reloads it from the
  // value when updated without a typed key).
  std::string input_buffer;
  bool neg = false;            // the typed number is negated
  bool& enabled;               // greys the field and blocks the light's message; keys still work
  bool just_modified = false;  // the last key changed the buffer: update stores it
  Number_label label;
  Number_label units_label;
  Number_edit_field& edit_field;

 protected:
  Label* placed_label() override { return &label; }
  Label* placed_units_label() override { return &units_label; }
  Bar_control* placed_field() override { return &edit_field; }
  int field_width_wanted() const override;
  int units_width_wanted() const override;
  void draw_controls(bool focused, wxDC& dc) override;
  // Validates the number, which sets its status and so the light; the report row goes
  // nowhere.
  void refresh_status();
  // While the number is selected: the buffer is emptied and the sign reset, and the number
  // is no longer selected.
  void start_new_number();

  WREN_valid_number& number;

 private:
  void on_kill_focus(wxFocusEvent& event);
  void on_set_focus(wxFocusEvent& event);
};

class Int_bar : public Number_bar {
 public:
  // The value in decimal, 5 pixels in from each side.
  class Int_edit_field : public Number_edit_field {
   public:
    Int_edit_field(bool shown, WREN_valid_int16& validint, bool& enabled)
        : Number_edit_field(shown, enabled, 5), validint(validint)
    {
    }
    std::string value_text() const override;

    WREN_valid_int16& validint;
  };

  Int_bar(WREN_valid_int16& validint, bool& enabled, JIV_form_dialog* parent_form, const JIV_layout& layout);

  // After a taken key (just_modified): the buffer's decimal value, kept to its low 16
  // bits (an empty buffer gives 0) and negated when the sign is set, is stored and the
  // form marked modified. Otherwise the buffer becomes the value in decimal, so digits
  // typed next extend it. Then the number is validated and the bar repainted.
  void update() override;
  // just_modified is reset, the key goes through Number_bar::EvKeyDown, then one more
  // update.
  bool EvKeyDown(unsigned key) override;
  // The value becomes 0, then Number_bar::clear_clicked.
  void clear_clicked() override;

  WREN_valid_int16& validint;
  Int_edit_field int_edit_field;
};

class Float_bar : public Number_bar {
 public:
  // The value with the number's decimals, 3 pixels in from each side.
  class Float_edit_field : public Number_edit_field {
   public:
    Float_edit_field(bool shown, WREN_valid_float_32& validfloat, bool& enabled)
        : Number_edit_field(shown, enabled, 3), validfloat(validfloat)
    {
    }
    std::string value_text() const override;

    WREN_valid_float_32& validfloat;
  };

  Float_bar(WREN_valid_float_32& validfloat, bool& enabled, JIV_form_dialog* parent_form,
            const JIV_layout& layout);

  // After a taken key (just_modified): the buffer's decimal value (an empty buffer gives
  // 0), negated when the sign is set, is stored and the form marked modified. In every
  // case the number is then validated and the bar repainted.
  void update() override;
  // just_modified is reset and the key goes through Number_bar::EvKeyDown; the period key
  // and the keypad's decimal key then also pass a decimal point (46).
  bool EvKeyDown(unsigned key) override;
  // A decimal point (46 or 302): the first one since the bar got the focus (or was
  // clicked) appends "." and updates the bar; later ones change nothing; either way the
  // key is taken. Read-only bars take no key; other keys go to Number_bar.
  int process_keystroke(unsigned long key) override;
  // The value becomes 0 and a decimal point may be typed again; then
  // Number_bar::clear_clicked.
  void clear_clicked() override;
  // Number_bar's, and a decimal point may be typed again.
  void EvKillFocus() override;
  void EvLButtonDown(unsigned modifiers, const wxPoint& point) override;

  WREN_valid_float_32& validfloat;
  Float_edit_field float_edit_field;
  bool decimaled = false;  // a decimal point has been typed
};

}  // namespace JIV
