// Edit fields bound to strings and range-checked numbers: what a judgement stores, when the
// form is marked modified, and the error message shown once per field.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>

#include "../../support/gui_test.h"
#include "../../support/temp_tree.h"
#include "control_form.h"
#include "platform/os/text_compare.h"
#include "platform/ui/fake_ui.h"
#include "wren/jiv/edit.h"

namespace {

using namespace control_form;
using platform::ui::Prompt_call;

// Fixture for the edit fields. The range-checked objects refer to base and days, so those
// variables are declared ahead of them. A test writes the plain variable and the judgement made
// later sees the new value.
class Edits : public ::testing::Test {
 protected:
  // The scratch folder becomes the working folder, which is why lasterr.txt is later read back as
  // work/lasterr.txt.
  Edits() { tree.enter("work"); }

  // The cast is unchecked, so the id has to belong to an edit that the form's template has.
  wxTextCtrl* field(int id) const { return static_cast<wxTextCtrl*>(form.control(id)); }
  // The user leaves the field for the other edit.
  bool leave(int id) { return form.leave_control(form.control(id), form.control(other_edit)); }
  bool leave_with(int id, const char* text)
  {
    // ChangeValue sets the text without sending a text event, so nothing but the leaving that
    // follows can cause a judgement.
    field(id)->ChangeValue(text);
    return leave(id);
  }
  // Other prompts are recorded in the same list, so only the texts of real messages are picked
  // out, in the order they were shown.
  std::vector<std::string> messages() const
  {
    std::vector<std::string> out;
    for (const Prompt_call& c : ui.prompter.calls())
      if (c.kind == Prompt_call::Kind::message) out.push_back(c.text);
    return out;
  }

  Temp_tree tree;
  gui_test::Scripted_ui ui;
  Form form;
  float base = 0;
  // Warnings outside -5 .. 5, errors outside -10 .. 7.
  WREN_valid_float_32 base_temperature{base, "base", 2, 1, -5, 5, -10, 7, "Base temperature", nullptr, "C"};
  std::int16_t days = 0;
  // The limits stand in the same order as above: warnings outside 10 .. 300, errors outside 1 ..
  // 366. The 121 typed below lies within both.
  WREN_valid_int16 season{days, "days", 100, 10, 300, 1, 366, "Season length", nullptr, "days"};
};

TEST_F(Edits, AFloatLeftAsShownKeepsItsDecimalsAndATypedOneIsStored)
{
  base = 3.14159f;
  new JIV_valid_float_edit(base_temperature, &form, layout(float_edit));
  form.SetupWindow();
  EXPECT_EQ(field(float_edit)->GetValue(), "3.14");
  EXPECT_FALSE(form.modified);
  EXPECT_TRUE(leave(float_edit));
  // The exact comparison matters: had the shown text been read back, base would now be 3.14f. An
  // untouched field must not round the variable to what it displays.
  EXPECT_EQ(base, 3.14159f);
  EXPECT_FALSE(form.modified);
  EXPECT_TRUE(leave_with(float_edit, "3.1"));
  EXPECT_EQ(base, 3.1f);
  EXPECT_TRUE(form.modified);
}

TEST_F(Edits, AFloatFieldTakesOnlyANumber)
{
  float value = 0;
  // Both lower limits are 0, yet "-2.5" is expected to pass below. What IsValid answers in this
  // test is whether the text is a number, not whether it is in range.
  WREN_valid_float_32 unlimited{value, "v", 2, 0, 0, WREN_no_upper_limit, 0, WREN_no_upper_limit, "v"};
  const std::pair<const char*, float> numbers[] = {
      {"1e3", 1000}, {"  -2.5", -2.5f}, {".5", 0.5f}, {"5.", 5}, {"+7e-1", 0.7f}, {"2.5 ", 2.5f},
  };
  for (auto [text, stored] : numbers) {
    // 99 is none of the expected results, so a validator that accepted the text but stored nothing
    // would be noticed.
    value = 99;
    JIV_float_validator validator(unlimited, nullptr, false);
    EXPECT_TRUE(validator.IsValid(text)) << "\"" << text << "\"";
    EXPECT_EQ(value, stored) << "\"" << text << "\"";
  }
  // Not numbers: never some other number, and the field may not be left with them.
  for (const char* text : {"abc", "12abc", "1e", "nan", "inf", "0x10", "", "1e39", "-1e39", "5,5"}) {
    value = 99;
    JIV_float_validator validator(unlimited, nullptr, false);
    EXPECT_FALSE(validator.IsValid(text)) << "\"" << text << "\"";
    // NaN compares unequal even to itself, so isnan is needed here. "1e39" belongs in this list
    // because a float ends near 3.4e38, although a double would hold it.
    EXPECT_TRUE(std::isnan(value)) << "\"" << text << "\"";
    EXPECT_EQ(unlimited.status, error_status);
  }
}

TEST_F(Edits, AnIntegerFieldTakesOnlyAWholeNumberWithin16Bits)
{
  std::int16_t value = 0;
  WREN_valid_int16 unlimited{value, "v", 0, 0, 32767, 0, 32767, "v"};
  // 70000 has to be refused before it is narrowed: cut to 16 bits it would become 70000 - 65536 =
  // 4464, a believable number. "-3" passes in spite of the lower limit 0. Unlike a float, an
  // integer has no NaN to mark a bad text, so the old value stays.
  const struct {
    const char* text;
    bool number;
    std::int16_t stored;  // the variable keeps 50 for what is not a number
  } cases[] = {
      {"120", true, 120},         {"  -3", true, -3},      {"70000", false, 50}, {"-70000", false, 50},
      {"99999999999", false, 50}, {"120 days", false, 50}, {"x", false, 50},     {"", false, 50},
  };
  for (const auto& c : cases) {
    value = 50;
    JIV_int_validator validator(unlimited, nullptr, false);
    EXPECT_EQ(validator.IsValid(c.text), c.number) << "\"" << c.text << "\"";
    EXPECT_EQ(value, c.stored) << "\"" << c.text << "\"";
  }
}

TEST_F(Edits, AnIntegerMarksTheFormWhenItChanges)
{
  new JIV_valid_int_edit(season, &form, layout(int_edit));
  form.SetupWindow();
  // days was initialised to 0, so the 100 shown here comes from the value given to season.
  EXPECT_EQ(field(int_edit)->GetValue(), "100");
  EXPECT_TRUE(leave(int_edit));
  EXPECT_FALSE(form.modified);
  EXPECT_TRUE(leave_with(int_edit, "121"));
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(days, 121);
}

TEST_F(Edits, AWarningValueIsStoredWithoutAMessage)
{
  new JIV_valid_float_edit(base_temperature, &form, layout(float_edit));
  form.SetupWindow();
  // 6 is above the warning limit 5 but below the error limit 7, so the field may be left.
  EXPECT_TRUE(leave_with(float_edit, "6"));
  // Pending events run before the messages are counted, so one that was put off would be seen too.
  gui_test::settle();
  EXPECT_EQ(base, 6.0f);
  EXPECT_EQ(base_temperature.status, warning_high_status);
  EXPECT_TRUE(messages().empty());
}

TEST_F(Edits, AnErrorValueIsReportedOnceAndThenLetGo)
{
  new JIV_valid_float_edit(base_temperature, &form, layout(float_edit));
  form.SetupWindow();
  ui.prompter.expect_messages(1);
  // 8 is above the error limit 7. Leaving is refused, yet the value is stored all the same.
  EXPECT_FALSE(leave_with(float_edit, "8"));
  EXPECT_EQ(base, 8.0f);
  gui_test::settle();
  ASSERT_EQ(messages().size(), 1u);
  const Prompt_call& message = ui.prompter.calls().back();
  EXPECT_EQ(message.icon, platform::ui::Icon::warning);
  EXPECT_EQ(message.caption, "");  // the program's name
  EXPECT_EQ(message.text.find('<'), std::string::npos);
  EXPECT_NE(message.text.find("Base temperature | 8.00 |"), std::string::npos) << message.text;
  // The file keeps the row with its tags, while the message shows the same row as plain text. The
  // rfind from position 0 tests that the file starts with the row.
  const std::string written = tree.read("work/lasterr.txt");
  EXPECT_EQ(written.rfind("<TR><TD>Base temperature", 0), 0u) << written;

  EXPECT_TRUE(leave(float_edit));
  // A different error value, under the lower error limit -10, is let through as well: the message
  // comes once per field, not once per value.
  EXPECT_TRUE(leave_with(float_edit, "-20"));
  EXPECT_EQ(base, -20.0f);
  gui_test::settle();
  EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Edits, TheMessageShowsAlsoWhenLasterrCannotBeWritten)
{
  // A working folder that is gone takes no file: the user is told so, naming the file, and
  // still sees the value's message.
  tree.enter("gone");
  // remove takes only an empty folder, so this must come before anything tries to write there.
  std::filesystem::remove(tree.path("gone"));
  // Two messages come from the first call, the failed write and the value's own, and one from the
  // second call, the failed write alone.
  ui.prompter.expect_messages(3);
  base = 9;
  EXPECT_TRUE(JIV_show_validation_message(base_temperature));
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_NE(messages()[0].find("lasterr.txt"), std::string::npos) << messages()[0];
  EXPECT_NE(messages()[1].find("Base temperature"), std::string::npos) << messages()[1];
  base = 2;
  // 2 is within the limits, so the answer is false and no message about the value follows, but the
  // file is still attempted.
  EXPECT_FALSE(JIV_show_validation_message(base_temperature));
  ASSERT_EQ(messages().size(), 3u);
  EXPECT_NE(messages()[2].find("lasterr.txt"), std::string::npos) << messages()[2];
}

TEST_F(Edits, TheFocusStaysInAFieldWithAnErrorValueOnce)
{
  new JIV_valid_float_edit(base_temperature, &form, layout(float_edit));
  // This test needs a real, active window, because it follows the keyboard focus instead of
  // calling leave_control itself.
  form.create();
  ASSERT_TRUE(gui_test::show_and_activate(form.dialog_window()));
  ASSERT_TRUE(gui_test::focus_on(field(float_edit)));
  ui.prompter.expect_messages(1);
  field(float_edit)->ChangeValue("50");
  field(other_edit)->SetFocus();
  EXPECT_TRUE(gui_test::wait_for([&] { return messages().size() == 1; }));
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == field(float_edit); }));
  // Checked again after the events have run dry, so that a focus which only passes through the
  // field does not count.
  gui_test::settle();
  EXPECT_EQ(wxWindow::FindFocus(), field(float_edit));
  EXPECT_EQ(base, 50.0f);

  ASSERT_TRUE(gui_test::focus_on(field(other_edit)));
  gui_test::settle();
  EXPECT_EQ(wxWindow::FindFocus(), field(other_edit));
  EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Edits, OkJudgesAFieldNeverLeftAndClosesTheSecondTime)
{
  new JIV_valid_float_edit(base_temperature, &form, layout(float_edit));
  form.create();
  ui.prompter.expect_messages(1);
  field(float_edit)->ChangeValue("12");
  // OK is pressed without leaving the field first. It has to judge the field itself: 12 is above
  // 7, so the first press reports and keeps the form open.
  press(form.control(1));
  EXPECT_TRUE(form.closed.empty());
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(base, 12.0f);
  press(form.control(1));
  EXPECT_EQ(form.closed, std::vector<int>{1});
}

TEST_F(Edits, AnEditMissingFromTheTemplateLeavesItsVariableAlone)
{
  std::string name = "maize";
  base = 2.5f;
  // The template has no controls 99 and 98, so these edits get no window. Each counts as one
  // template problem, and OK must not store an empty text for them.
  new JIV_text_edit(name, &form, layout(99));
  new JIV_valid_float_edit(base_temperature, &form, layout(98));
  form.create();
  EXPECT_EQ(form.template_problems().size(), 2u);
  press(form.control(1));
  EXPECT_EQ(form.closed, std::vector<int>{1});
  EXPECT_EQ(name, "maize");
  EXPECT_EQ(base, 2.5f);
}

TEST_F(Edits, CancelLeavesAFieldNeverLeftUnjudged)
{
  std::string name = "maize";
  new JIV_text_edit(name, &form, layout(text_edit));
  new JIV_valid_float_edit(base_temperature, &form, layout(float_edit));
  form.create();
  // Set after the form is created, so that whatever creation stored or marked cannot blur what
  // Cancel does.
  base = 2;
  form.modified = false;
  EXPECT_TRUE(leave_with(text_edit, "wheat"));
  field(float_edit)->ChangeValue("50");
  press(form.control(2));
  EXPECT_EQ(form.closed, std::vector<int>{2});
  EXPECT_EQ(base, 2.0f);
  // Cancel does not undo: the text stored when its field was left stays, and so does the modified
  // mark.
  EXPECT_EQ(name, "wheat");
  EXPECT_TRUE(form.modified);
}

TEST_F(Edits, ATextCountsAsChangedWhenItsLetterCaseChanges)
{
  // The compare mode is shared by the whole program, so it is put back at the end. The change test
  // must see "maize" as different from "Maize" even in this mode.
  platform::set_text_compare_ignore_case();
  std::string name = "Maize";
  new JIV_text_edit(name, &form, layout(text_edit));
  form.SetupWindow();
  EXPECT_EQ(field(text_edit)->GetValue(), "Maize");
  EXPECT_TRUE(leave(text_edit));
  EXPECT_FALSE(form.modified);
  EXPECT_TRUE(leave_with(text_edit, "maize"));
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(name, "maize");
  platform::reset_text_compare_mode();
}

TEST_F(Edits, AnOldFilesTextLeftAsItWasKeepsItsBytes)
{
  std::string name = "Ma\xEFs";  // Windows-1252
  new JIV_text_edit(name, &form, layout(text_edit));
  form.SetupWindow();
  EXPECT_EQ(field(text_edit)->GetValue(), wxString::FromUTF8("Ma\xC3\xAFs"));
  // The field holds the letter as Unicode. Storing that text again could replace the single byte
  // EF, so an unchanged field must not write.
  EXPECT_TRUE(leave(text_edit));
  EXPECT_EQ(name, "Ma\xEFs");
  EXPECT_FALSE(form.modified);
}

TEST_F(Edits, AReadOnlyFieldTakesNoTypingAndStillShowsTheValue)
{
  base = 1.5f;
  auto* e = new JIV_valid_float_edit(base_temperature, &form, layout(float_edit, "", 1));
  std::string name = "soy";
  new JIV_text_edit(name, &form, layout(text_edit, "", 1));
  form.SetupWindow();
  EXPECT_FALSE(field(float_edit)->IsEditable());
  EXPECT_FALSE(field(text_edit)->IsEditable());
  EXPECT_EQ(field(text_edit)->GetValue(), "soy");
  base = 2.25f;
  // The program changed the variable, not the user, so the field shows it only after update().
  e->update();
  EXPECT_EQ(field(float_edit)->GetValue(), "2.25");
  EXPECT_FALSE(field(float_edit)->IsEditable());
}

TEST(ValidationRowText, CellsBecomeTextSeparatedByBars)
{
  // A tag with attributes goes as a whole, a line break inside a cell becomes a blank, and the
  // blank before C is trimmed. Line ends inside the last cell stay, but the one at its end goes.
  EXPECT_EQ(
      JIV_validation_row_text("<TR><TD>Base<BR>temp<TD BGCOLOR=\"RED\">8.00<TD> C<TD>Not reasonable, \r\n"
                              " must be less than 7.00\r\n"),
      "Base temp | 8.00 | C | Not reasonable, \r\n must be less than 7.00");
  // The "<" before 30 opens no tag and must survive; dropping everything up to the next ">" would
  // lose "30 cm". The cell holding only a blank leaves no empty place between the bars.
  EXPECT_EQ(JIV_validation_row_text("<TR><TD>depth < 30 cm<BR><TD>x<TD> <TD>y"), "depth < 30 cm | x | y");
  EXPECT_EQ(JIV_validation_row_text(""), "");
}

}  // namespace
