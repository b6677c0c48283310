#pragma once
// Edit fields bound to program variables: JIV_text_edit shows a string, JIV_valid_float_edit
// a range-checked 32-bit float and JIV_valid_int_edit a range-checked 16-bit integer. Each
// takes the template's edit field of its layout's id; the layout's style bit 1 makes it
// read-only (update still shows the value).
//
// What is typed reaches the variable through the edit's validator, which the form asks to
// judge the field:
// - when the focus leaves the field for another control of the form, except OK and Cancel
//   (JIV_form_dialog::leave_control);
// - before a Save or Save As from a menu or tool bar (JIV_form_dialog::judge_focused);
// - when the form is asked whether it may close, other than through Cancel, for every
//   enabled edit (JIV_dialog::judge_controls).
// Each judgement stores the text into the variable at once and marks the form modified.
// A number in an error range (statuses 2 to 4) is reported once per showing of the dialog:
// the first judgement that finds it keeps the focus in the field and shows the number's
// validation message; after that message the field can be left, and reports nothing again
// while the dialog lives. Warnings and every other status never stop the user. No
// validator refuses a keystroke or rewrites the text in the field.
#include <cstdint>
#include <memory>
#include <string>

#include "wren/jiv/window.h"
#include "wren/valid_values.h"

class wxTextCtrl;

enum JIV_validation_stage {
  JIV_valid_cleanup = 0,             // created: judgements answer by the status of the value
  JIV_valid_error_displayed = 2,     // the validation message has just been shown
  JIV_valid_stop_error_display = 3,  // released after its message: reports no more errors
};

// Shows the validation message of a range-checked number when its value lies in an error
// range: the number judges its value and writes its row of the validation report, which
// also goes to "lasterr.txt" in the working folder; the row, as plain text, is shown in a
// warning box titled with the program's name. Answers whether it was shown (nothing is
// shown for a value outside the error ranges). A "lasterr.txt" that cannot be written does
// not keep the message from showing.
bool JIV_show_validation_message(WREN_valid_number& number);
// The plain text of a row of the validation report: the texts of its cells that are not
// empty, without blanks around them, separated by " | ".
std::string JIV_validation_row_text(const std::string& html_row);

// The judgement behind an edit: IsValid stores the text and answers whether the field may
// be left; Error says why it may not.
class JIV_validator {
 public:
  virtual ~JIV_validator() = default;
  // Every keystroke is accepted.
  virtual bool IsValidInput(std::string& text, bool suppress_fill) { return true; }
  virtual bool IsValid(const std::string& text) = 0;
  virtual void Error() {}
  // The text the user typed that the variable could not take and that still stands for its
  // value; null when there is none.
  virtual const std::string* typed_no_number() const { return nullptr; }
};

class JIV_edit_control;
class JIV_text_edit;
class JIV_valid_float_edit;
class JIV_valid_int_edit;

class JIV_input_validator : public JIV_validator {
 public:
  JIV_input_validator(std::string& result, JIV_text_edit* editor);
  // When the text differs from the bound string (letter case counts, so a change of case
  // is a change), the form is marked modified and the string becomes the text; the text
  // the field was given and left as it was stores nothing. Always true.
  bool IsValid(const std::string& text) override;

  std::string& result;
  JIV_text_edit* editor;
};

// What the two number validators share: the stage and the error report.
class JIV_number_validator : public JIV_validator {
 public:
  JIV_number_validator(WREN_valid_number& number, JIV_edit_control* editor);
  // Nothing from JIV_valid_error_displayed on; otherwise the number's validation message,
  // and when it was shown the stage becomes JIV_valid_error_displayed.
  void Error() override;
  const std::string* typed_no_number() const override;
  const WREN_valid_number& get_number() const { return number; }

  JIV_validation_stage validation_stage = JIV_valid_cleanup;

 protected:
  // Stores a typed text through the range-checked value and remembers whether it was a
  // number.
  void store_typed(const std::string& text);

  // The rest of a judgement once the value is stored: true from JIV_valid_error_displayed
  // on (the stage moves to JIV_valid_stop_error_display); otherwise false exactly when the
  // value lies in an error range.
  bool judge_stored_value();

  WREN_valid_number& number;
  JIV_edit_control* editor;
  bool typed_text_unreadable = false;
};

class JIV_float_validator : public JIV_number_validator {
 public:
  JIV_float_validator(WREN_valid_float_32& validfloat, JIV_valid_float_edit* editor, bool auto_fill);
  // A text other than the one the field shows for the value marks the form modified and is
  // stored through the range-checked value (one decimal number, blanks around it allowed:
  // "1e3" is 1000; "12abc", an empty text or a number beyond a 32-bit float is no number
  // and stores NaN, an error); the shown text changes nothing. Then the value is judged.
  // The form is not saved while such a text stands (JIV_edit_control::judge_saving).
  bool IsValid(const std::string& text) override;

  WREN_valid_float_32& validfloat;
};

class JIV_int_validator : public JIV_number_validator {
 public:
  JIV_int_validator(WREN_valid_int16& validint, JIV_valid_int_edit* editor, bool auto_fill);
  // Stores the text through the range-checked value: one whole number within 16 bits,
  // blanks around it allowed; any other text ("120 days", "70000") leaves the variable as
  // it is and is an error. When the field is shown and the variable changed, marks the form
  // modified; then judges the value.
  bool IsValid(const std::string& text) override;

  WREN_valid_int16& validint;
};

// What the three edits share: the edit field, its validator and the judgements.
class JIV_edit_control : public JIV_control_enhancements {
 public:
  JIV_edit_control(JIV_form_dialog* parent_form, const JIV_layout& layout);
  ~JIV_edit_control() override;

  // The field's text as UTF-8, and a text shown in it (bytes that are not UTF-8 are taken
  // as Windows-1252).
  std::string get_text() const;
  void set_text(const std::string& text);
  bool is_read_only() const { return (styles & 1) != 0; }
  JIV_validator* get_validator() const { return validator.get(); }

  // A validator that refuses keeps the focus; its message follows once the toolkit has
  // given the focus back.
  bool judge_leaving() override;
  // A validator that refuses reports at once and the field takes the focus.
  bool judge_closing() override;
  // A number field holding a typed text that is not a number keeps its error: the file
  // would get no number for it. Says so, naming the field and the text, and takes the focus.
  bool judge_saving() override;

 protected:
  void set_validator(std::unique_ptr<JIV_validator> new_validator);
  void apply_read_only();

  wxTextCtrl* edit = nullptr;
  std::unique_ptr<JIV_validator> validator;
};

class JIV_text_edit : public JIV_edit_control {
 public:
  JIV_text_edit(std::string& value, JIV_form_dialog* parent_form, const JIV_layout& layout);
  // The read-only bit, then update().
  void SetupWindow() override;
  // The field shows the string.
  void update() override;

  std::string& value;
};

class JIV_valid_float_edit : public JIV_edit_control {
 public:
  JIV_valid_float_edit(WREN_valid_float_32& validfloat, JIV_form_dialog* parent_form,
                       const JIV_layout& layout);
  // A new validator, the read-only bit, then update().
  void SetupWindow() override;
  // The field shows the value in fixed notation with the number's decimals, or the text
  // that was not a number while that text stands for the value.
  void update() override;

  WREN_valid_float_32& validfloat;
};

class JIV_valid_int_edit : public JIV_edit_control {
 public:
  JIV_valid_int_edit(WREN_valid_int16& validint, JIV_form_dialog* parent_form, const JIV_layout& layout);
  // A new validator, the read-only bit, then update().
  void SetupWindow() override;
  // The field shows the value in decimal.
  void update() override;

  WREN_valid_int16& validint;
};
