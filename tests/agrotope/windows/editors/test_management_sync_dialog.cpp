// The synchronisation dialog and its button, driven through their controls: the kinds of
// date, the year of a relative date, the offset moved off the stage's own day, the controls
// each kind shows, and the button's caption, dialogs and modified flag.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "agrotope/windows/editors/management_sync_dialog.h"
#include "management_dialog_test.h"
#include "platform/gui/form_panel.h"
#include "wren/jiv/date_requestor.h"

namespace {

using namespace management_dialog_test;
namespace S = management_sync;

// Leaves the date number at its default, which the cases below expect to read back as 0 when only
// a growth stage and an offset are in play.
date_phenologic_syncronization stage(phenologic_syncs kind, std::int16_t offset)
{
  date_phenologic_syncronization date;
  date.sync = kind;
  date.days_offset = offset;
  return date;
}

// The number packs a year and a day as year * 1000 + day: 2005135 is day 135 of 2005, 15 May. For
// a relative date the thousands count years from sowing and the sign covers the whole number, so
// -2100 is day 100 two years before, 3100 is day 100 three years after, and 100 is day 100 of the
// sowing year itself.
date_phenologic_syncronization dated(phenologic_syncs kind, std::int32_t date_number)
{
  date_phenologic_syncronization date;
  date.sync = kind;
  date.date_num = date_number;
  return date;
}

// One step of the user in the dialog.
struct Step {
  // The kind picks the helper that play() calls; text is read for keys only, so radio and button
  // steps leave it empty.
  enum Kind { radio, keys, button } kind;
  int id;
  const char* text = "";
};

class SyncDialog : public Dialog_test {
 protected:
  // The dialog works directly on the fixture's date and modified, which is why the tests read
  // results from those members and why both are reset before it is built. SetupWindow() has to run
  // before root() is searched for controls. No modal loop is started here.
  void open(const date_phenologic_syncronization& start, bool actual_permitted = false)
  {
    date = start;
    modified = false;
    dialog = std::make_unique<SyncronizationDialog>(date, actual_permitted, modified, nullptr);
    dialog->SetupWindow();
  }
  wxWindow& root() { return dialog->form_window(); }
  // Steps run in the order given, and that matters: a year radio has to be chosen before the
  // number field it reveals can be typed in.
  void play(const std::vector<Step>& steps)
  {
    for (const Step& s : steps) {
      if (s.kind == Step::radio) click_radio(root(), s.id);
      if (s.kind == Step::keys) type(root(), s.id, s.text);
      if (s.kind == Step::button) press(root(), s.id);
    }
  }

  // Declared ahead of the dialog on purpose. Members are destroyed in reverse order, so the dialog
  // goes first and never outlives the date and flag it refers to.
  date_phenologic_syncronization date;
  bool modified = false;
  std::unique_ptr<SyncronizationDialog> dialog;
};

// What each date becomes through the dialog, closed with OK or Cancel (both keep the edits).
TEST_F(SyncDialog, DatesLeaveTheDialogAsTheUserSetThem)
{
  struct Case {
    const char* what;
    date_phenologic_syncronization start;
    std::vector<Step> steps;
    // The control id the dialog is closed with: 1 for OK, 2 for Cancel.
    int close_with;
    std::uint8_t sync;
    std::int32_t date_number;
    std::int16_t offset;
  };
  // An "after" stage cannot keep offset 0 and comes out as 1, while a "before" stage keeps 0. A
  // year choice rewrites only the thousands and the sign: 1100 with "years before" and 4 typed
  // becomes -(4 * 1000 + 100) = -4100. Switching between a stage and a relative date leaves the
  // other kind's value alone, so -2100 survives a move to after emergence and offset 7 survives a
  // move to a relative date.
  const Case cases[] = {
      {"after planting, offset 0", stage(AFTER_PLANTING, 0), {}, 1, AFTER_PLANTING, 0, 1},
      {"before planting, offset 0", stage(BEFORE_PLANTING, 0), {}, 1, BEFORE_PLANTING, 0, 0},
      {"after harvest, offset 0, cancelled", stage(AFTER_HARVEST, 0), {}, 2, AFTER_HARVEST, 0, 1},
      {"relative 2 years before", dated(RELATIVE_DATE, -2100), {}, 1, RELATIVE_DATE, -2100, 0},
      {"relative 3 years after", dated(RELATIVE_DATE, 3100), {}, 1, RELATIVE_DATE, 3100, 0},
      {"first year after sowing",
       dated(RELATIVE_DATE, 3100),
       {{Step::radio, S::first_year_radio}},
       1,
       RELATIVE_DATE,
       1100,
       0},
      {"sowing year",
       dated(RELATIVE_DATE, -2100),
       {{Step::radio, S::planting_year_radio}},
       1,
       RELATIVE_DATE,
       100,
       0},
      {"4 years before sowing",
       dated(RELATIVE_DATE, 1100),
       {{Step::radio, S::nth_year_before_radio}, {Step::keys, S::nth_year_from_edit, "4"}},
       1,
       RELATIVE_DATE,
       -4100,
       0},
      {"N years before, then after emergence",
       dated(RELATIVE_DATE, -2100),
       {{Step::radio, S::after_emergence_radio}},
       1,
       AFTER_EMERGENCE,
       -2100,
       1},
      {"actual date opened and cancelled", dated(ACTUAL_DATE, 2005135), {}, 2, ACTUAL_DATE, 2005135, 0},
      {"actual date opened and closed", dated(ACTUAL_DATE, 2005135), {}, 1, ACTUAL_DATE, 2005135, 0},
      {"offset typed",
       stage(AFTER_FLOWERING, 5),
       {{Step::keys, S::offset_edit, "25"}},
       1,
       AFTER_FLOWERING,
       0,
       25},
      {"growth stage to relative, year 0",
       stage(AFTER_MATURITY, 7),
       {{Step::radio, S::relative_date_radio}},
       2,
       RELATIVE_DATE,
       0,
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.start);
    play(c.steps);
    EXPECT_TRUE(dialog->CloseWindow(c.close_with));
    EXPECT_EQ(date.sync, c.sync);
    EXPECT_EQ(date.date_num, c.date_number);
    EXPECT_EQ(date.days_offset, c.offset);
    // Only a user's step may set the flag. The first and third cases have no steps, yet their
    // offset moves from 0 to 1, and that correction must not count as a change.
    EXPECT_EQ(modified, !c.steps.empty());
  }
}

// The signed year is split between two controls: the radio carries the direction and the number
// field the size, so -2100 opens as "years before" with 2. Years 0 and 1 have radios of their own
// and hide the number field.
TEST_F(SyncDialog, TheYearOfARelativeDateOpensAsItsChoiceAndNumber)
{
  struct Case {
    std::int32_t date_number;
    int radio;
    std::int16_t years;
    bool year_bar;
  };
  const Case cases[] = {
      {-2100, S::nth_year_before_radio, 2, true},
      {3100, S::nth_year_after_radio, 3, true},
      {1100, S::first_year_radio, 1, false},
      {100, S::planting_year_radio, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date_number);
    open(dated(RELATIVE_DATE, c.date_number));
    EXPECT_TRUE(radio_on(root(), c.radio));
    EXPECT_EQ(dialog->year_from_planting, c.years);
    EXPECT_EQ(shown(root(), S::nth_year_from_edit), c.year_bar);
    EXPECT_EQ(date.date_num, c.date_number);  // opening changes nothing
  }
}

// The controls each kind of date shows.
TEST_F(SyncDialog, EachKindShowsItsOwnControls)
{
  struct Case {
    date_phenologic_syncronization date;
    bool actual_permitted;
    // The relative group is the date button together with the four year radios, which appear and
    // disappear as one.
    bool offset, relative_controls, actual_radio, actual_button;
    int kind_radio;  // 0: no radio of the kinds is on
  };
  // Dormancy and no synchronisation have no radio, so none is on, yet the offset stays visible. An
  // actual date that is not permitted shows neither offset nor date button. Where actual dates are
  // permitted, their radio shows for every kind, but their button only while the date is an actual
  // one.
  const Case cases[] = {
      {stage(AFTER_EMERGENCE, 10), false, true, false, false, false, S::after_emergence_radio},
      {stage(AFTER_DORMANCY, 10), false, true, false, false, false, 0},
      {stage(NOSYNC, 0), false, true, false, false, false, 0},
      {dated(RELATIVE_DATE, -2100), false, false, true, false, false, S::relative_date_radio},
      {dated(ACTUAL_DATE, 2005135), false, false, false, false, false, 0},
      {dated(ACTUAL_DATE, 2005135), true, false, false, true, true, S::actual_date_radio},
      {stage(AFTER_HARVEST, 3), true, true, false, true, false, S::after_harvest_radio},
  };
  // The radios that stay visible whatever the kind. The one for actual dates is left out because
  // its visibility depends on the permission, so for a permitted actual date the loop below
  // expects all eight to be off.
  const int kind_radios[] = {S::before_planting_radio, S::after_planting_radio,      S::after_emergence_radio,
                             S::after_flowering_radio, S::after_grain_filling_radio, S::after_maturity_radio,
                             S::after_harvest_radio,   S::relative_date_radio};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.date.sync) << (c.actual_permitted ? " actual permitted" : ""));
    open(c.date, c.actual_permitted);
    EXPECT_EQ(shown(root(), S::offset_edit), c.offset);
    EXPECT_EQ(shown(root(), S::days_label), c.offset);
    for (int id : {S::rel_date_button, S::planting_year_radio, S::first_year_radio, S::nth_year_before_radio,
                   S::nth_year_after_radio})
      EXPECT_EQ(shown(root(), id), c.relative_controls) << id;
    EXPECT_EQ(shown(root(), S::actual_date_radio), c.actual_radio);
    EXPECT_EQ(shown(root(), S::actual_date_button), c.actual_button);
    for (int id : kind_radios) {
      EXPECT_TRUE(shown(root(), id));
      EXPECT_EQ(radio_on(root(), id), id == c.kind_radio) << id;
    }
    EXPECT_TRUE(shown(root(), S::pheno_sync_label));
  }
}

// An offset or a number of years in its error range is reported once and keeps the focus
// once; a value back in range lets the focus go at once.
TEST_F(SyncDialog, AnOffsetOrYearInItsErrorRangeIsReportedOnce)
{
  // Starting from a relative date makes the year radios visible, so the number field can be tested
  // first. The second pass then switches to a growth stage, because the offset field is hidden for
  // relative dates.
  open(dated(RELATIVE_DATE, -2100));
  click_radio(root(), S::nth_year_after_radio);
  for (int bar : {S::nth_year_from_edit, S::offset_edit}) {
    SCOPED_TRACE(bar);
    if (bar == S::offset_edit) click_radio(root(), S::after_flowering_radio);
    // The prompter's record keeps growing through both passes, so messages are counted from here
    // and not from zero.
    const std::size_t before = ui.prompter.calls().size();
    // 20000 still fits a 16-bit integer, so the refusal comes from the field's own range and not
    // from an overflow.
    type(root(), bar, "20000");
    wxWindow* left = control(root(), bar);
    wxWindow* elsewhere = control(root(), S::before_planting_radio);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(dialog->leave_control(left, elsewhere));
    gui_test::settle();
    EXPECT_EQ(ui.prompter.calls().size(), before + 1);
    // The same bad value is now let go without a second message; otherwise the user could be held
    // in the field for good.
    EXPECT_TRUE(dialog->leave_control(left, elsewhere));
    gui_test::settle();
    EXPECT_EQ(ui.prompter.calls().size(), before + 1);
    type(root(), bar, "5");
    EXPECT_TRUE(dialog->leave_control(left, elsewhere));
    gui_test::settle();
    EXPECT_EQ(ui.prompter.calls().size(), before + 1);
  }
  // Only the second pass typed into the offset field, so this 5 is its last value, stored while
  // typing and without closing the dialog.
  EXPECT_EQ(date.days_offset, 5);
}

TEST_F(SyncDialog, TheCalendarOfARelativeDateKeepsItsYear)
{
  open(dated(RELATIVE_DATE, -2100));
  // The qualified call takes the plain date's text even if the derived class has its own version,
  // so the caption is compared with the day alone.
  EXPECT_EQ(label_of(root(), S::rel_date_button), date.WREN::Date::text_string());
  // The expectations inside the lambda are checked only if a dialog really opens. Without this
  // flag a button that did nothing would skip them unnoticed.
  bool ran = false;
  gui_test::Playing_user user([&](wxDialog& calendar) {
    ran = true;
    EXPECT_FALSE(
        shown(calendar, JIV::date_requestor_id::year_bar));    // a relative date has no year of its own
    press(calendar, JIV::date_requestor_id::first_month + 5);  // June
    press(calendar, 1);
    return static_cast<int>(wxID_OK);
  });
  press(root(), S::rel_date_button);
  EXPECT_TRUE(ran);
  EXPECT_EQ(date.sync, RELATIVE_DATE);
  // A day of June, still two years before sowing.
  EXPECT_EQ(date.get_year(), -2);
  // June runs over days 152 to 181 in a common year and 153 to 182 in a leap year; the bounds
  // accept both, since a relative year is neither.
  EXPECT_GE(date.get_DOY(), 152);
  EXPECT_LE(date.get_DOY(), 182);
  EXPECT_TRUE(modified);
}

// The user's keys, as they reach a shown dialog: the offset the dialog opens with is
// selected when the offset field takes the focus, so typed digits replace it; Return then
// presses OK.
TEST_F(SyncDialog, TypingReplacesTheOffsetAndReturnPressesOk)
{
  // Opening with 1 makes the check telling: were the old digit not selected, typing 10 would leave
  // 110 or 101 in the field.
  open(stage(AFTER_PLANTING, 1));
  bool ran = false;
  gui_test::Playing_user user([&](wxDialog& d) {
    ran = true;
    // Simulated keys go to whatever window has the focus, so the dialog must be shown and active,
    // and the field focused, before the first key is sent.
    EXPECT_TRUE(gui_test::show_and_activate(&d));
    EXPECT_TRUE(gui_test::focus_on(control(root(), S::offset_edit)));
    wxUIActionSimulator keys;
    // Looping over a std::string leaves out the literal's terminating null, which would otherwise
    // be sent as a third key.
    for (char c : std::string("10")) keys.Char(c);
    // Keys arrive through the event queue, so the value is waited for. It must reach the date
    // before Return is sent, which shows that each edit is stored while typing and not on OK.
    EXPECT_TRUE(gui_test::wait_for([&] { return date.days_offset == 10; })) << date.days_offset;
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(gui_test::wait_for([&] { return !d.IsShown(); }));
    return static_cast<int>(wxID_CANCEL);  // what the dialog's own closing gives counts
  });
  // 1 is the id of OK. It wins over the wxID_CANCEL returned by the lambda, so the result can only
  // come from Return having closed the dialog.
  EXPECT_EQ(dialog->execute(), 1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(date.days_offset, 10);
  EXPECT_TRUE(modified);
}

// The button's caption, and which dialog a click opens by the permitted kinds.
class SyncButton : public Dialog_test {
 protected:
  // The button is created with the editor as its parent before SetupWindow() runs, so that it is
  // set up with the rest of the form. Its caption later follows changes to the fixture's date.
  void make(const date_phenologic_syncronization& start, std::uint8_t permitted_kinds)
  {
    date = start;
    permitted = permitted_kinds;
    const JIV_static_layout_translating layout = {editor_date_button, 0, 0, 0, 0, 0, 0, nullptr, 0, 0};
    button = new SyncronizationButton(date, permitted, editor.get(), layout);
    editor->SetupWindow();
  }
  std::string caption() { return label_of(editor->form_window(), editor_date_button); }
  void click() { press(editor->form_window(), editor_date_button); }

  date_phenologic_syncronization date;
  std::uint8_t permitted = 0;
  SyncronizationButton* button = nullptr;
};

TEST_F(SyncButton, ShowsTheOffsetTheWordForDaysAndTheStage)
{
  make(stage(AFTER_EMERGENCE, 10), S::growth_stages_and_relative);
  EXPECT_EQ(caption(), std::string("10 ") + common_translate(614) + " " + common_translate(540));
  // The line above only proves that the caption is put together from those phrases; this one pins
  // the words the user reads.
  EXPECT_EQ(caption(), "10 Days after emergence");
  EXPECT_FALSE(editor->modified);
}

TEST_F(SyncButton, StagesAndRelativeDatesOpenTheSynchronisationDialogWithoutActualDates)
{
  // The date starts as a kind the permission excludes, so the dialog opens with no kind chosen.
  // Picking after harvest then turns offset 0 into 1, and the caption keeps the plural word even
  // for one day.
  make(dated(ACTUAL_DATE, 2005135), S::growth_stages_and_relative);
  bool ran = false;
  gui_test::Playing_user user([&](wxDialog& dialog) {
    ran = true;
    EXPECT_EQ(platform::gui::from_wx(dialog.GetTitle()), common_translate(S::caption_phrase));
    EXPECT_FALSE(shown(dialog, S::actual_date_radio));
    EXPECT_FALSE(shown(dialog, S::actual_date_button));
    EXPECT_TRUE(editor->has_running_child());  // the editor cannot close under it
    click_radio(dialog, S::after_harvest_radio);
    press(dialog, 1);
    return static_cast<int>(wxID_OK);
  });
  click();
  EXPECT_TRUE(ran);
  EXPECT_EQ(date.sync, AFTER_HARVEST);
  EXPECT_EQ(date.days_offset, 1);
  EXPECT_EQ(caption(), "1 Days after harvest");
  EXPECT_TRUE(editor->modified);
}

TEST_F(SyncButton, ADialogLeftWithoutAChangeMarksNothing)
{
  // Offset 12 needs no correction on opening, so any difference afterwards would come from the
  // dialog itself. Cancel does not undo edits, which is why the test makes none.
  make(stage(AFTER_FLOWERING, 12), S::growth_stages_and_relative);
  gui_test::Playing_user user([&](wxDialog& dialog) {
    press(dialog, 2);
    return static_cast<int>(wxID_CANCEL);
  });
  click();
  EXPECT_EQ(date.days_offset, 12);
  EXPECT_FALSE(editor->modified);
}

TEST_F(SyncButton, ActualDatesOnlyOpenTheCalendarAndAChosenDayMarksTheEditor)
{
  // With this permission the click goes straight to the calendar, without the synchronisation
  // dialog in between.
  make(dated(ACTUAL_DATE, 2005135), S::actual_dates_only);
  const std::string before = caption();
  EXPECT_EQ(before, date.WREN::Date::text_string());
  bool ran = false;
  gui_test::Playing_user user([&](wxDialog& calendar) {
    ran = true;
    EXPECT_EQ(calendar.GetTitle(), "Actual date");
    EXPECT_TRUE(shown(calendar, JIV::date_requestor_id::year_bar));
    press(calendar, JIV::date_requestor_id::first_month + 6);  // July, keeping the 15th
    press(calendar, 1);
    return static_cast<int>(wxID_OK);
  });
  click();
  EXPECT_TRUE(ran);
  EXPECT_EQ(date.sync, ACTUAL_DATE);
  // 2005135 is 15 May 2005, and choosing only the month moves it to 15 July with day and year
  // kept.
  EXPECT_EQ(date, WREN::Date(2005, 7, 15, WREN::D_YMD, WREN::D_default_styles, '/'));
  EXPECT_TRUE(editor->modified);
  EXPECT_NE(caption(), before);
}

TEST_F(SyncButton, ACalendarLeftWithoutAChangeMarksNothing)
{
  make(dated(ACTUAL_DATE, 2005135), S::actual_dates_only);
  gui_test::Playing_user user([&](wxDialog& calendar) {
    press(calendar, 2);
    return static_cast<int>(wxID_CANCEL);
  });
  click();
  EXPECT_EQ(date.date_num, 2005135);
  EXPECT_FALSE(editor->modified);
}

TEST(SyncTemplates, TheDialogsTemplateFitsItsControls)
{
  // This test has no fixture, so it sets up the phrases itself, before the dialog that needs them
  // is built.
  Suite_phrases phrases;
  date_phenologic_syncronization date;
  bool modified = false;
  // Actual dates are permitted here so that their radio and button are part of the controls
  // checked against the template.
  SyncronizationDialog dialog(date, true, modified, nullptr);
  EXPECT_TRUE(dialog.template_problems().empty());
  // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
  // print the problems found.
  EXPECT_EQ(platform::gui::lint_template(dialog.dialog_template(), dialog.expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(dialog.form_window().lint_sizes(), std::vector<std::string>{});
}

}  // namespace
