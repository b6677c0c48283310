/*
 * Moves text between edit fields and program variables, and holds the user in a field whose number
 * is in an error range. The form calls a judge_ method of the edit, which passes the field's text
 * to its validator's IsValid(); that stores the text and then judges the stored value. After a
 * refusal the edit calls Error(), which shows the message and advances validation_stage, so the
 * next judgement lets the user go. Number edits get their validator in SetupWindow(); until then
 * their judgements answer true.
 */
#include "wren/jiv/edit.h"

#include <wx/textctrl.h>

#include <cctype>
#include <sstream>
#include <vector>

#include "platform/gui/dialog_template.h"
#include "platform/gui/text.h"
#include "platform/os/replace_file.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/jiv/dialog.h"
#include "wren/number_text.h"

namespace {

bool is_error(Validation_status status)
{
  return status == error_low_status || status == error_status || status == error_high_status;
}

}  // namespace

std::string JIV_validation_row_text(const std::string& html_row)
{
  // The first cell takes whatever stands before the first TD or TH, so back() is valid from the
  // start. "<TR><TD>Depth</TD><TD> 5 </TD>" gives the cells "", "Depth" and " 5 ", and in the end
  // "Depth | 5".
  std::vector<std::string> cells(1);
  size_t i = 0;
  while (i < html_row.size()) {
    // A tag: "<", a letter or "/", and no other "<" before its ">".
    const size_t end = html_row.find('>', i);
    const bool tag_start =
        html_row[i] == '<' && i + 1 < html_row.size() &&
        (std::isalpha(static_cast<unsigned char>(html_row[i + 1])) || html_row[i + 1] == '/');
    // A "<" that opens no tag is kept as text, as in "a < 5", where a blank follows it. When no
    // later "<" exists, find() gives npos, which is not below end, so the tag is accepted.
    if (!tag_start || end == std::string::npos || html_row.find('<', i + 1) < end) {
      cells.back() += html_row[i++];
      continue;
    }
    std::string tag = html_row.substr(i + 1, end - i - 1);
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Cutting at the first blank drops attributes: "TD ALIGN=RIGHT" counts as "TD". Closing tags
    // keep their "/", match neither case and vanish.
    const std::string name = tag.substr(0, tag.find(' '));
    if (name == "TD" || name == "TH") {
      cells.emplace_back();
    } else if (name == "BR") {
      cells.back() += ' ';
    }
    i = end + 1;
  }
  std::string out;
  for (const std::string& cell : cells) {
    const size_t first = cell.find_first_not_of(" \r\n");
    if (first == std::string::npos) continue;
    const size_t last = cell.find_last_not_of(" \r\n");
    if (!out.empty()) out += " | ";
    out += cell.substr(first, last - first + 1);
  }
  return out;
}

bool JIV_show_validation_message(WREN_valid_number& number)
{
  std::ostringstream row;
  // validate() must run before number.status is read below; the same call writes the row. The row
  // goes to the file even when the status is no error.
  number.validate(row);
  std::string error;
  if (!platform::replace_file_contents("lasterr.txt", row.str(), &error))
    platform::ui::prompter().warn("", "lasterr.txt could not be written: " + error);
  if (!is_error(number.status)) return false;
  platform::ui::prompter().warn("", JIV_validation_row_text(row.str()));
  return true;
}

// ---------------------------------------------------------------- validators

JIV_input_validator::JIV_input_validator(std::string& result, JIV_text_edit* editor)
    : result(result), editor(editor)
{
}

bool JIV_input_validator::IsValid(const std::string& text)
{
  // The field shows the string converted for display (old files' Windows-1252 as
  // Unicode): a text the user left as it was keeps the string's own bytes.
  if (text == platform::gui::from_wx(platform::gui::to_wx(result))) return true;
  if (editor) editor->set_modified(true);
  result = text;
  return true;
}

JIV_number_validator::JIV_number_validator(WREN_valid_number& number, JIV_edit_control* editor)
    : number(number), editor(editor)
{
}

// A bad value goes through three answers: at JIV_valid_cleanup it is refused, Error() then moves
// the stage to JIV_valid_error_displayed, and the next judgement returns true and moves it to
// JIV_valid_stop_error_display. From then on validate() is no longer called here.
bool JIV_number_validator::judge_stored_value()
{
  if (validation_stage >= JIV_valid_error_displayed) {
    validation_stage = JIV_valid_stop_error_display;
    return true;
  }
  std::ostringstream discarded;
  return !is_error(number.validate(discarded));
}

void JIV_number_validator::store_typed(const std::string& text)
{
  typed_text_unreadable = !number.set_text(text);
}

const std::string* JIV_number_validator::typed_no_number() const
{
  // The flag limits this to texts stored through this validator. An unreadable text the number
  // already held, and which the user left alone, yields null and does not hold up a save.
  return typed_text_unreadable ? number.unreadable_text() : nullptr;
}

void JIV_number_validator::Error()
{
  if (validation_stage >= JIV_valid_error_displayed) return;
  // The stage advances only when a message was really shown, so a value that has left the error
  // range by now keeps its one report.
  if (JIV_show_validation_message(number)) validation_stage = JIV_valid_error_displayed;
}

JIV_float_validator::JIV_float_validator(WREN_valid_float_32& validfloat, JIV_valid_float_edit* editor,
                                         bool /*auto_fill*/)
    : JIV_number_validator(validfloat, editor), validfloat(validfloat)
{
}

bool JIV_float_validator::IsValid(const std::string& text)
{
  // A field left as it shows the value is no change: the value keeps the decimals it has
  // beyond those shown, and the form stays unmodified (OK on an untouched form asks
  // nothing).
  if (text == WREN_float_32_to_str(validfloat.value, validfloat.uint8_decimals)) return judge_stored_value();
  // Nor is a text that was no number, shown again as it stands for the value.
  if (const std::string* unreadable = validfloat.unreadable_text(); unreadable && text == *unreadable)
    return judge_stored_value();
  // The comparison is by text, not by number: with "2.34" shown, typing "2.340" marks the form
  // modified too.
  if (editor) editor->set_modified(true);
  store_typed(text);
  return judge_stored_value();
}

JIV_int_validator::JIV_int_validator(WREN_valid_int16& validint, JIV_valid_int_edit* editor,
                                     bool /*auto_fill*/)
    : JIV_number_validator(validint, editor), validint(validint)
{
}

bool JIV_int_validator::IsValid(const std::string& text)
{
  // The old value is kept because storing overwrites it. Here the number decides, not the text:
  // "007" over 7 is no modification, nor is "70000", which leaves the variable alone.
  const std::int16_t before = validint.value;
  store_typed(text);
  wxWindow* window = editor ? editor->get_window() : nullptr;
  if (window && window->IsShown() && validint.value != before) editor->set_modified(true);
  return judge_stored_value();
}

// ---------------------------------------------------------------- edits

JIV_edit_control::JIV_edit_control(JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_control_enhancements(
          parent_form, layout,
          parent_form ? parent_form->take_control(layout, {platform::gui::Control_kind::edit}) : nullptr)
{
  // Null when the form gave no control, which is why the methods below test edit first.
  edit = dynamic_cast<wxTextCtrl*>(control_window);
}

JIV_edit_control::~JIV_edit_control() = default;

std::string JIV_edit_control::get_text() const
{
  return edit ? platform::gui::from_wx(edit->GetValue()) : std::string();
}

void JIV_edit_control::set_text(const std::string& text)
{
  // ChangeValue() sends no text event, unlike SetValue(), so filling the field does not look like
  // typing.
  if (edit) edit->ChangeValue(platform::gui::to_wx(text));
}

void JIV_edit_control::set_validator(std::unique_ptr<JIV_validator> new_validator)
{
  validator = std::move(new_validator);
}

void JIV_edit_control::apply_read_only()
{
  if (edit) edit->SetEditable(!is_read_only());
}

bool JIV_edit_control::judge_leaving()
{
  // Without its field (a template without the control) there is nothing the user typed.
  if (!edit || !validator || validator->IsValid(get_text())) return true;
  // The validator is looked up when the queued call runs, since SetupWindow() may have replaced it
  // by then.
  CallAfter([this] {
    if (validator) validator->Error();
  });
  return false;
}

bool JIV_edit_control::judge_closing()
{
  // The test itself stores the text. For a number in error the first OK shows the message and the
  // form stays open; a second OK finds the stage advanced and passes this field.
  if (!edit || !validator || validator->IsValid(get_text())) return true;
  validator->Error();
  if (edit) edit->SetFocus();
  return false;
}

bool JIV_edit_control::judge_saving()
{
  // The validation stage plays no part here, so a field already released after its message still
  // stops the save while its text is no number. Text edits pass, as their validator keeps the
  // base's null answer.
  const std::string* typed = validator ? validator->typed_no_number() : nullptr;
  if (!edit || !typed) return true;
  std::string field;
  // The cast only serves to name the field; without a description the message starts with the
  // typed text, as in "12abc" is not a number.
  if (const auto* number = dynamic_cast<const JIV_number_validator*>(validator.get()))
    if (const char* description = number->get_number().description1) field = description;
  std::string text = "\"" + *typed + "\" is not a number";
  if (!field.empty()) text = field + ": " + text;
  platform::ui::prompter().report_error("File not saved", text + ". Type a number there, then save.");
  edit->SetFocus();
  return false;
}

JIV_text_edit::JIV_text_edit(std::string& value, JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_edit_control(parent_form, layout), value(value)
{
  set_validator(std::make_unique<JIV_input_validator>(value, this));
}

void JIV_text_edit::SetupWindow()
{
  apply_read_only();
  update();
}

void JIV_text_edit::update()
{
  set_text(value);
}

JIV_valid_float_edit::JIV_valid_float_edit(WREN_valid_float_32& validfloat, JIV_form_dialog* parent_form,
                                           const JIV_layout& layout)
    : JIV_edit_control(parent_form, layout), validfloat(validfloat)
{
}

void JIV_valid_float_edit::SetupWindow()
{
  // A new validator starts at JIV_valid_cleanup, so set-up gives the field its one error report
  // again.
  set_validator(std::make_unique<JIV_float_validator>(validfloat, this, false));
  apply_read_only();
  update();
}

void JIV_valid_float_edit::update()
{
  const std::string* unreadable = validfloat.unreadable_text();
  // Must format exactly as JIV_float_validator::IsValid() does, or an untouched field would count
  // as changed and lose the decimals not shown.
  set_text(unreadable ? *unreadable : WREN_float_32_to_str(validfloat.value, validfloat.uint8_decimals));
  apply_read_only();
}

JIV_valid_int_edit::JIV_valid_int_edit(WREN_valid_int16& validint, JIV_form_dialog* parent_form,
                                       const JIV_layout& layout)
    : JIV_edit_control(parent_form, layout), validint(validint)
{
}

void JIV_valid_int_edit::SetupWindow()
{
  set_validator(std::make_unique<JIV_int_validator>(validint, this, false));
  apply_read_only();
  update();
}

void JIV_valid_int_edit::update()
{
  // Shows the variable even after a refused text: with 30 stored and "120 days" typed, the field
  // returns to "30", and the next judgement stores that as a number.
  set_text(std::to_string(validint.value));
}
