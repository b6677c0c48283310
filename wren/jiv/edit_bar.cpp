/*
 * Lays out, draws and drives one-line number bars, each inside a single owner-drawn window. A key
 * goes from EvKeyDown through number_bar_key to process_keystroke, which edits input_buffer and
 * neg and sets just_modified; the virtual update then turns the buffer into the bound number,
 * validates it and asks for a repaint. That flag decides between storing the buffer and merely
 * showing the value, so it must be set before update runs. Losing the focus or pressing the mouse
 * resets the typing state, and gaining the focus selects the number for replacement. Drawing reads
 * the number and its status through references and keeps no copy.
 */
#include "wren/jiv/edit_bar.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <sstream>

#include "platform/gui/dialog_template.h"
#include "platform/gui/keys.h"
#include "platform/gui/text.h"
#include "platform/os/c_numbers.h"
#include "wren/jiv/dialog.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/paint.h"
#include "wren/number_text.h"

namespace JIV {

// Not const, because the bars bind a non-const reference to their enabled flag. A write here would
// change all bars bound to it at once.
bool common_enabled = true;

namespace {

namespace vk = platform::gui::vk;

// Least widths in pixels: the layout widens the field and the units label when their texts need
// more.
constexpr int field_width = 60;
constexpr int units_width = 70;
constexpr int spacer = 5;
constexpr int glyph_height = 16;

// The pictures of the bars' parts (paint.h).
constexpr int first_light_picture = 1221;
constexpr int flat_face_picture = 1245;
constexpr int greyed_face_picture = 1246;

const wxColour focused_field_colour(255, 255, 220);
const wxColour greyed_field_colour(192, 192, 192);

// A frame of 2-pixel lines: `top_left` on the left and top edges, `bottom_right` on the
// right and bottom edges.
void draw_frame(wxDC& dc, const wxRect& rect, const wxColour& top_left, const wxColour& bottom_right)
{
  // The bottom-right colour goes first, so `top_left` ends up on the two corners that both colours
  // touch. GetRight() is the last column inside the rectangle: at x 0 and width 60 it is 59, and
  // the right line fills columns 58 and 59.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(bottom_right));
  dc.DrawRectangle(rect.GetRight() - 1, rect.y, 2, rect.height);
  dc.DrawRectangle(rect.x, rect.GetBottom() - 1, rect.width, 2);
  dc.SetBrush(wxBrush(top_left));
  dc.DrawRectangle(rect.x, rect.y, 2, rect.height);
  dc.DrawRectangle(rect.x, rect.y, rect.width, 2);
}

wxColour highlight()
{
  return wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT);
}

wxColour dark_shadow()
{
  return wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
}

// Keeps the device's font, colours and background mode for the lifetime of the object, so
// that each part leaves the device as it found it.
class Saved_dc {
 public:
  // Pen and brush are not saved, so drawing code cannot count on finding its own again after
  // another part has been drawn.
  explicit Saved_dc(wxDC& dc)
      : dc_(dc), font_(dc.GetFont()), text_(dc.GetTextForeground()), mode_(dc.GetBackgroundMode())
  {
  }
  ~Saved_dc()
  {
    dc_.SetFont(font_);
    dc_.SetTextForeground(text_);
    dc_.SetBackgroundMode(mode_);
  }
  Saved_dc(const Saved_dc&) = delete;
  Saved_dc& operator=(const Saved_dc&) = delete;

 private:
  wxDC& dc_;
  wxFont font_;
  wxColour text_;
  int mode_;
};

void draw_text_line(wxDC& dc, const wxString& text, const wxRect& rect, int alignment)
{
  // A label's computed width goes negative when the bar is too narrow for its other parts; such a
  // label is simply left out.
  if (rect.width <= 0 || rect.height <= 0) return;
  dc.SetTextForeground(*wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // The clipping region lasts until the end of this scope, so a long text cannot run into the
  // neighbouring part.
  wxDCClipper clip(dc, rect);
  dc.DrawLabel(text, rect, alignment);
}

// Ignores case. Neither name may be null, which is why glyph_of replaces a null font name with an
// empty one first.
bool same_font(const char* a, const char* b)
{
  return strcasecmp(a, b) == 0;
}

}  // namespace

unsigned number_bar_key(unsigned key)
{
  // Keypad digits keep their order: keypad 7 becomes 304 + 7 = 311. process_keystroke relies on
  // this when it takes the digit back out of the code.
  if (key >= vk::numpad0 && key <= vk::numpad0 + 9) return bar_key::keypad_0 + (key - vk::numpad0);
  switch (key) {
    case vk::del:
      return bar_key::del;
    case vk::subtract:
    case vk::oem_minus:
      return bar_key::minus;
  }
  return key;
}

wxString glyph_of(const char* font_name, char icon)
{
  // Plain char may be signed, in which case 251 would arrive as -5 and match none of the codes
  // below.
  const auto c = static_cast<unsigned char>(icon);
  const char* font = font_name ? font_name : "";
  if (same_font(font, "wingdings")) {
    if (c == 251) return wxString(wchar_t(0x2717));  // ✗
    if (c == 252) return wxString(wchar_t(0x2713));  // ✓
    if (c == 63) return wxString(wchar_t(0x270D));   // ✍
  }
  // Tested for all fonts, also for a symbol font whose own three codes did not match.
  if (c == 133) return wxString(wchar_t(0x2026));  // … in the text fonts' code page
  return platform::gui::to_wx(std::string(1, icon));
}

// ---------------------------------------------------------------- parts

Edit_bar::Button::Button(bool shown, char icon_char, const char* font, bool raised)
    : Bar_control(shown), font_name(font ? font : ""), icon{icon_char, 0}, raised(raised)
{
}

void Edit_bar::Button::draw(bool /*focused*/, wxDC& dc)
{
  if (!shown || IsEmpty()) return;
  // A raised button draws only its frame; its face is the background that ODADrawEntire has
  // already filled in. When disabled it keeps the frame and loses the glyph.
  if (raised) {
    draw_frame(dc, *this, highlight(), dark_shadow());
  } else {
    draw_picture(dc, enabled ? flat_face_picture : greyed_face_picture, *this);
  }
  if (!enabled) return;
  Saved_dc saved(dc);
  // The glyph shrinks with a low button: one 12 pixels high gets a 12-pixel font instead of 16.
  dc.SetFont(wxFont(wxFontInfo(wxSize(0, std::min(glyph_height, height))).FaceName("DejaVu Sans")));
  draw_text_line(dc, glyph_of(font_name.c_str(), icon[0]), *this, wxALIGN_CENTER);
}

void Edit_bar::Label::draw(bool /*focused*/, wxDC& dc)
{
  if (!shown) return;
  Saved_dc saved(dc);
  draw_text_line(dc, platform::gui::to_wx(text()), *this, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

// The status is read through a reference at drawing time, so after a validation a repaint is
// enough to change the light.
void Edit_bar::Status_LED::draw(bool /*focused*/, wxDC& dc)
{
  if (!shown || IsEmpty()) return;
  draw_picture(dc, first_light_picture + valid_status, *this);
}

void Number_bar::Number_edit_field::draw(bool focused, wxDC& dc)
{
  if (!shown || IsEmpty()) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  // Disabled wins over focused: a greyed field stays grey even while the bar has the focus.
  dc.SetBrush(wxBrush(!enabled ? greyed_field_colour : focused ? focused_field_colour : *wxWHITE));
  dc.DrawRectangle(*this);
  // The same frame as a raised button's with the two colours swapped, which makes the field look
  // sunken.
  draw_frame(dc, *this, dark_shadow(), highlight());
  // Three pixels in, so the focus rectangle lies clear of the 2-pixel frame.
  if (focused) draw_focus_rect(dc, wxRect(*this).Deflate(3));
  Saved_dc saved(dc);
  wxRect text_rect = *this;
  text_rect.Deflate(margin, 0);
  const wxString text = platform::gui::to_wx(value_text());
  // The selection shows only while the bar is focused, although `selected` itself is independent
  // of the drawing.
  if (!(focused && selected)) {
    draw_text_line(dc, text, text_rect, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    return;
  }
  // The whole number selected, as an edit field shows it: the next digit replaces it.
  const wxSize extent = dc.GetTextExtent(text);
  // The mark is 2 pixels wider than the text and ends at the right edge of the text area. With a
  // 60-pixel field at x 0, a margin of 5 and a text 20 wide, GetRight() is 54, so the mark starts
  // at 33 and covers 33 to 54.
  wxRect marked(text_rect.GetRight() - extent.x - 1, text_rect.y + (text_rect.height - extent.y) / 2,
                extent.x + 2, extent.y);
  // A value wider than the text area would otherwise have its mark painted over the frame and the
  // part to the left.
  marked.Intersect(text_rect);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
  dc.DrawRectangle(marked);
  if (text_rect.width <= 0 || text_rect.height <= 0) return;
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  wxDCClipper clip(dc, text_rect);
  dc.DrawLabel(text, text_rect, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
}

std::string Int_bar::Int_edit_field::value_text() const
{
  return std::to_string(validint.value);
}

std::string Float_bar::Float_edit_field::value_text() const
{
  return WREN_float_32_to_str(validfloat.value, validfloat.uint8_decimals);
}

// ---------------------------------------------------------------- Edit_bar

Edit_bar::Edit_bar(Validation_status& valid_status, bool raised_buttons, JIV_form_dialog* parent_form,
                   const JIV_layout& layout)
    : JIV_button(parent_form, layout, {platform::gui::Control_kind::owner_drawn}),
      valid_LED(!(layout.styles & bar_style::no_light), valid_status),
      clear_button(
          !(layout.styles & bar_style::no_clear_button) || (layout.styles & bar_style::keep_clear_button),
          static_cast<char>(251), "wingdings", raised_buttons),
      help_button((layout.styles & bar_style::help_button) && !help_label.empty(), '?', "Arial",
                  raised_buttons)
{
  // Without a window there is nothing to bind to; the other methods test control_window for the
  // same reason.
  if (!control_window) return;
  // Keys do nothing in a read-only bar, which would show no focus either: Tab passes it by.
  if (is_read_only()) take_no_focus();
  // A quick second press arrives as a double click instead of a left-down event. Binding both to
  // one handler keeps rapid clicks on the small buttons from getting lost.
  control_window->Bind(wxEVT_LEFT_DOWN, &Edit_bar::on_left_down, this);
  control_window->Bind(wxEVT_LEFT_DCLICK, &Edit_bar::on_left_down, this);
}

Edit_bar::~Edit_bar() = default;

void Edit_bar::update()
{
  // Only marks the window for repainting; the drawing comes later through ODADrawEntire. A nested
  // call made by the form's rules still gets this far, and only the rules are held back.
  if (control_window) control_window->Refresh(true);
  if ((styles & bar_style::show_hide_after_update) && parent_form && !applying_rules) {
    // The form's rules may update this bar again; they run once.
    applying_rules = true;
    parent_form->show_hide_controls();
    applying_rules = false;
  }
}

// Example with w = 304, h = 20, labels on, three buttons and least widths: F = 60, U = 70, S = 5,
// so L = 304 - 60 - 70 - 5 - 60 = 109. The field starts at 109, the units at 174, and the buttons
// at 239, 259 and 279, ending at 299.
void Edit_bar::position_and_size_controls(const wxRect& rect)
{
  const int h = rect.height;
  const int w = rect.width;
  Label* label = placed_label();
  Label* units = placed_units_label();
  Bar_control* field = placed_field();

  // The cap at w comes last, so even a very long value cannot make the field wider than the bar.
  const int F = std::min(std::max(field_width, field_width_wanted()), w);
  const int U = (styles & bar_style::labels) ? std::max(units_width, units_width_wanted()) : 0;
  int n = 0;
  // The casts give the list one element type; the parts' own pointer types differ and the list
  // could not be deduced from them.
  for (const Bar_control* button :
       {static_cast<Bar_control*>(&clear_button), static_cast<Bar_control*>(&valid_LED),
        static_cast<Bar_control*>(&help_button)})
    n += button->shown ? 1 : 0;
  const int S = n > 0 || U > 0 ? spacer : 0;

  int x = 0;
  if (label && label->shown) {
    const int L = w - F - U - S - n * h;
    label->place(wxRect(rect.x, rect.y, L, h));
    x = L;
  }
  if (field) field->place(wxRect(rect.x + x, rect.y, F, h));
  int buttons_x = x + F;
  if (units && units->shown) {
    units->place(wxRect(rect.x + x + F + S, rect.y, U, h));
    buttons_x = x + F + U;
  }
  for (Bar_control* button : {static_cast<Bar_control*>(&clear_button), static_cast<Bar_control*>(&valid_LED),
                              static_cast<Bar_control*>(&help_button)}) {
    // A hidden button takes no room, and the ones after it move left. It was not counted in n
    // either, so the label has gained that width.
    if (!button->shown) continue;
    button->place(wxRect(rect.x + buttons_x, rect.y, h, h));
    buttons_x += h;
  }
}

void Edit_bar::help_clicked()
{
  display_help();
}

void Edit_bar::EvLButtonDown(unsigned /*modifiers*/, const wxPoint& point)
{
  // The focus moves before the press is acted on, so the bar already has it when a button's action
  // runs. AcceptsFocus keeps a read-only bar from taking it.
  if (control_window && control_window->IsEnabled() && control_window->AcceptsFocus() &&
      wxWindow::FindFocus() != control_window)
    control_window->SetFocus();
  // The parts are empty rectangles until the first drawing places them, so a press before that
  // hits none.
  if (clear_button.hit(point)) {
    clear_clicked();
  } else if (valid_LED.hit(point)) {
    valid_LED_clicked();
  } else if (help_button.hit(point)) {
    help_clicked();
  }
}

void Edit_bar::on_left_down(wxMouseEvent& event)
{
  // The window's own handling (it remembers the press, so that the release clicks) comes
  // after the bar's.
  event.Skip();
  unsigned modifiers = 0;
  if (event.ShiftDown()) modifiers |= 0x4;
  if (event.ControlDown()) modifiers |= 0x8;
  EvLButtonDown(modifiers, event.GetPosition());
}

void Edit_bar::ODADrawEntire(JIV_draw_item& item)
{
  wxRect rect = item.rect;
  // The layout above leaves the 5 spacer pixels free at its right end; 4 more pixels of width let
  // the last button nearly reach the bar's real edge.
  rect.width += 4;
  // Again at every drawing: the field widens for a value that needs more room.
  position_and_size_controls(rect);
  controls_positioned = true;
  wxDC& dc = item.dc;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(rect);
  // The width estimates measure text with the window's font, so the parts must be drawn with the
  // same one or values could be cut off.
  if (control_window) dc.SetFont(control_window->GetFont());
  draw_controls(item.focused && !is_read_only(), dc);
}

void Edit_bar::draw_controls(bool focused, wxDC& dc)
{
  valid_LED.draw(focused, dc);
  clear_button.draw(focused, dc);
  help_button.draw(focused, dc);
}

// ---------------------------------------------------------------- Number_bar

Number_bar::Number_bar(WREN_valid_number& number, bool& enabled, const char* const& label_text,
                       const char* const& units_text, Number_edit_field& edit_field,
                       JIV_form_dialog* parent_form, const JIV_layout& layout)
    : Edit_bar(number.status, true, parent_form, layout),
      enabled(enabled),
      label((layout.styles & bar_style::labels) != 0, label_text),
      units_label((layout.styles & bar_style::labels) != 0, units_text),
      edit_field(edit_field),
      number(number)
{
  // The edit field is a member of the subclass and is not constructed yet at this point. The
  // constructor may bind the reference but must not call anything on the field.
  if (control_window) {
    control_window->Bind(wxEVT_KILL_FOCUS, &Number_bar::on_kill_focus, this);
    control_window->Bind(wxEVT_SET_FOCUS, &Number_bar::on_set_focus, this);
  }
}

int Number_bar::units_width_wanted() const
{
  // A units text 80 pixels wide asks for 80 + 2 + 5 = 87, which then replaces the usual 70.
  if (!control_window) return 0;
  // The text, a pixel on each side and the 5 pixels the first button covers.
  return control_window->GetTextExtent(platform::gui::to_wx(units_label.text())).x + 2 + spacer;
}

int Number_bar::field_width_wanted() const
{
  // A value 50 pixels wide asks for 50 + 10 + 4 = 64 in an integer bar, whose margin is 5, and for
  // exactly 60 in a float bar, whose margin is 3.
  if (!control_window) return 0;
  // The value, its margins and the field's frame lines.
  return control_window->GetTextExtent(platform::gui::to_wx(edit_field.value_text())).x +
         2 * edit_field.margin + 4;
}

void Number_bar::SetupWindow()
{
  Edit_bar::SetupWindow();
  refresh_status();
  if (control_window) control_window->Refresh(true);
}

void Number_bar::update()
{
  Edit_bar::update();
  just_modified = false;
}

void Number_bar::refresh_status()
{
  // validate needs a stream for its report; here only the status it leaves in the number matters.
  std::ostringstream discarded;
  number.validate(discarded);
}

void Number_bar::display_validation_status()
{
  JIV_show_validation_message(number);
}

bool Number_bar::EvKeyDown(unsigned key)
{
  // process_keystroke is virtual, so a float bar sees the translated key first and can pick out
  // the decimal point.
  return process_keystroke(number_bar_key(key)) != 0;
}

// Nothing has to be committed here, since each key taken has already stored its value. Only the
// typing state is dropped.
void Number_bar::EvKillFocus()
{
  input_buffer.clear();
  neg = false;
  just_modified = false;
  edit_field.selected = false;
}

void Number_bar::EvSetFocus()
{
  edit_field.selected = !is_read_only();
  if (control_window) control_window->Refresh(false);
}

void Number_bar::on_set_focus(wxFocusEvent& event)
{
  event.Skip();
  EvSetFocus();
}

// Must run before a key touches the buffer. An integer bar's buffer may hold the shown value, so
// with 120 selected a typed 7 would otherwise give 1207 instead of 7. The bound number stays as it
// is until update.
void Number_bar::start_new_number()
{
  if (!edit_field.selected) return;
  edit_field.selected = false;
  input_buffer.clear();
  neg = false;
}

void Number_bar::on_kill_focus(wxFocusEvent& event)
{
  event.Skip();
  EvKillFocus();
}

void Number_bar::EvLButtonDown(unsigned modifiers, const wxPoint& point)
{
  input_buffer.clear();
  neg = false;
  just_modified = false;
  Edit_bar::EvLButtonDown(modifiers, point);
  // Comes after Edit_bar's handling, so the bar has asked for the focus before the message is
  // shown.
  if (valid_LED.hit(point) && enabled) display_validation_status();
}

// The sign is kept apart from the digits and applies to the whole buffer wherever it is typed: 1,
// 2, minus, 3 leaves "123" with neg set, hence -123, and Backspace then gives -12.
int Number_bar::process_keystroke(unsigned long key)
{
  if (is_read_only()) return 0;
  bool taken = true;
  if (key >= '0' && key <= '9') {
    start_new_number();
    input_buffer += static_cast<char>(key);
  } else if (key >= bar_key::keypad_0 && key <= bar_key::keypad_0 + 9) {
    start_new_number();
    // The keypad codes were chosen so that their low byte is the digit's character: 311 is 0x137,
    // and 0x37 is '7'.
    input_buffer += static_cast<char>(key & 0xFF);
  } else if (key == bar_key::backspace) {
    start_new_number();  // the selected number goes as a whole
    if (!input_buffer.empty()) input_buffer.pop_back();
  } else if (key == '-' || key == bar_key::minus) {
    start_new_number();  // a selected number gives way to the sign of a new one
    neg = !neg;
  } else if (key == bar_key::del) {
    // clear_clicked already updates the bar; the update below then stores the empty buffer once
    // more, with the same result.
    clear_clicked();
  } else {
    taken = false;
  }
  // Needed for Delete, which does not pass through start_new_number.
  if (taken) edit_field.selected = false;
  // Set before update, which reads it. A refused key clears the flag, so update leaves the number
  // alone and only validates and repaints.
  just_modified = taken;
  update();
  return taken ? 1 : 0;
}

void Number_bar::clear_clicked()
{
  neg = false;
  input_buffer.clear();
  // Makes the update below take the storing path with the empty buffer, which agrees with the 0
  // the subclass has just put into the number.
  just_modified = true;
  set_modified(true);
  update();
}

void Number_bar::draw_controls(bool focused, wxDC& dc)
{
  Edit_bar::draw_controls(focused, dc);
  label.draw(focused, dc);
  units_label.draw(focused, dc);
  edit_field.draw(focused, dc);
}

// ---------------------------------------------------------------- Int_bar

Int_bar::Int_bar(WREN_valid_int16& validint, bool& enabled, JIV_form_dialog* parent_form,
                 const JIV_layout& layout)
    : Number_bar(validint, enabled, validint.description1, validint.units, int_edit_field, parent_form,
                 layout),
      validint(validint),
      int_edit_field(true, validint, enabled)
{
}

void Int_bar::update()
{
  if (just_modified) {
    // The buffer holds digits only; its value is kept to its low 16 bits.
    const auto low_bits =
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(platform::read_int32(input_buffer)));
    // Larger inputs wrap around instead of stopping at the limit: 40000 is stored as 40000 - 65536
    // = -25536, and 65537 as 1.
    auto value = static_cast<std::int16_t>(low_bits);
    // Negating in 32 bits avoids overflow. The digits 32768 wrap to -32768, the negation gives
    // 32768, and the cast back yields -32768, so that lowest value can be typed.
    if (neg) value = static_cast<std::int16_t>(-static_cast<std::int32_t>(value));
    validint.value = value;
    set_modified(true);
  } else {
    input_buffer = std::to_string(validint.value);
  }
  // Validation follows the store and precedes the repaint, so that the light belongs to the value
  // shown.
  refresh_status();
  // Skips Number_bar::update on purpose of the flag: that one clears just_modified, and the second
  // update in EvKeyDown would then reload the buffer as "-5" while neg is still set.
  Edit_bar::update();
}

bool Int_bar::EvKeyDown(unsigned key)
{
  // A read-only bar returns from process_keystroke before setting the flag. An old true value
  // would make the update below store the buffer.
  just_modified = false;
  const bool taken = Number_bar::EvKeyDown(key);
  update();
  return taken;
}

void Int_bar::clear_clicked()
{
  validint.value = 0;
  Number_bar::clear_clicked();
}

// ---------------------------------------------------------------- Float_bar

Float_bar::Float_bar(WREN_valid_float_32& validfloat, bool& enabled, JIV_form_dialog* parent_form,
                     const JIV_layout& layout)
    : Number_bar(validfloat, enabled, validfloat.description1, validfloat.units, float_edit_field,
                 parent_form, layout),
      validfloat(validfloat),
      float_edit_field(true, validfloat, enabled)
{
}

// Unlike an integer bar, a float bar does not reload its buffer when no key was typed, so the next
// digits extend what was typed and not the value shown.
void Float_bar::update()
{
  if (just_modified) {
    double value = platform::read_double(input_buffer);
    // Limits the value while it is still a double, because converting one beyond the float range
    // is undefined. An input of forty nines becomes FLT_MAX.
    value = std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    if (neg) value = -value;
    // No negative zero: "-" before any digit shows 0, not -0.
    validfloat.value = static_cast<float>(value) + 0.0f;
    set_modified(true);
  }
  refresh_status();
  Edit_bar::update();
}

bool Float_bar::EvKeyDown(unsigned key)
{
  just_modified = false;
  bool taken = Number_bar::EvKeyDown(key);
  // number_bar_key does not translate the two period keys, so they are passed on here a second
  // time as the decimal point. `key` is still the untranslated code.
  if (key == vk::decimal || key == vk::oem_period)
    taken = process_keystroke(bar_key::decimal_point) != 0 || taken;
  return taken;
}

int Float_bar::process_keystroke(unsigned long key)
{
  if (is_read_only()) return 0;
  if (key != bar_key::decimal_point && key != bar_key::keypad_decimal)
    return Number_bar::process_keystroke(key);
  // A point typed over a selected number starts a new one, so an earlier point no longer counts.
  if (edit_field.selected) {
    start_new_number();
    decimaled = false;
  }
  // A second point is ignored but still reported as taken: 1, point, 5, point leaves "1.5".
  if (!decimaled) {
    input_buffer += '.';
    just_modified = true;
    update();
  }
  decimaled = true;
  return 1;
}

void Float_bar::clear_clicked()
{
  // The value is set before the base call, which updates the bar and so validates and shows it.
  validfloat.value = 0;
  decimaled = false;
  Number_bar::clear_clicked();
}

void Float_bar::EvKillFocus()
{
  Number_bar::EvKillFocus();
  decimaled = false;
}

void Float_bar::EvLButtonDown(unsigned modifiers, const wxPoint& point)
{
  // The base call empties the buffer, so the next number may have a point of its own.
  decimaled = false;
  Number_bar::EvLButtonDown(modifiers, point);
}

}  // namespace JIV
