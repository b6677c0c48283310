// The five dialogs that edit one management operation, driven through their controls as the
// editors run them: modally for the editor, each change written into the operation at once
// and marking the editor modified.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "agrotope/windows/editors/management_operation_dialogs.h"
#include "agrotope/windows/editors/management_sync_dialog.h"
#include "management_dialog_test.h"
#include "platform/gui/form_panel.h"
#include "wren/jiv/date_requestor.h"

namespace {

using namespace management_dialog_test;
namespace M = management_ops;
namespace I = management_ops::inorganic;
namespace O = management_ops::organic;

// Gives a date relative to planting, such as 3 days after it. date_num is left as the constructor
// set it, so tests on actual dates build their own value instead.
date_phenologic_syncronization after_planting(std::int16_t offset)
{
  date_phenologic_syncronization date;
  date.sync = AFTER_PLANTING;
  date.days_offset = offset;
  return date;
}

// The codes of the practice list's lines, in order.
std::vector<int> listed_codes(wxWindow& root)
{
  std::vector<int> codes;
  auto* box = static_cast<wxListBox*>(control(root, M::select::list));
  // atoi skips the leading blank and stops after the digits, so a line that starts with " 81  "
  // gives 81. Without a list box the result is empty.
  for (unsigned i = 0; box && i < box->GetCount(); ++i)
    codes.push_back(std::atoi(platform::gui::from_wx(box->GetString(i)).c_str()));
  return codes;
}
// wxNOT_FOUND stands both for a list without a selection and for a missing list, so a caller that
// must tell them apart has to look for the control first.
int selected_line(wxWindow& root)
{
  auto* box = static_cast<wxListBox*>(control(root, M::select::list));
  return box ? box->GetSelection() : wxNOT_FOUND;
}

// Fixture for the dialog tests. The dialogs work on the operation and the editor they are given,
// so a test acts on the controls and then reads the operation's fields and editor->modified
// directly.
class OperationDialogs : public Dialog_test {
 protected:
  // The kinds of date the date button may offer. A test that needs another value sets it before
  // building its dialogs; each test has its own fixture object, so the change does not carry over.
  std::uint8_t permitted = management_sync::growth_stages_and_relative;
};

// The practice selection of a tillage and a residue operation.
TEST_F(OperationDialogs, ThePracticeListOffersTheCategoriesOwnPracticesAndOnlyOkTakesAChoice)
{
  // One run of the dialog: the starting code and kinds mask, what the user does, and the code and
  // flag expected afterwards. select_line counts from 0, so the first line is a real choice and -1
  // has to mark none.
  struct Case {
    const char* what;
    std::uint8_t kinds;
    std::int16_t code;
    int select_line;  // -1: none chosen
    int close_with;
    std::int16_t code_after;
    bool modified;
  };
  const Case cases[] = {
      {"tillage on a residue code, OK", M::tillage_kinds, 80, -1, 1, 80, false},
      {"residue 81, cancelled", M::residue_kinds, 81, -1, 2, 81, false},
      {"residue 81, another line, cancelled", M::residue_kinds, 81, 3, 2, 81, false},
      {"residue 81, another line, OK", M::residue_kinds, 81, 3, 1, 83, true},
      {"residue 81, OK", M::residue_kinds, 81, -1, 1, 81, false},
      {"tillage 11, first line, OK", M::tillage_kinds, 11, 0, 1, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The editor is shared by all the rows, so a flag left set by one would spoil the next.
    editor->modified = false;
    std::int16_t code = c.code;
    bool terminate = false;
    date_phenologic_syncronization date = after_planting(3);
    SelectOperationDialog dialog(code, c.kinds, terminate, date, permitted, "Field operation", *editor);
    // Proves that the dialog was really shown; if the callback did not run, its expectations would
    // be skipped and the row could still pass.
    bool ran = false;
    // Installed before execute_for, which does not return until the dialog closes; the callback
    // plays the user in between.
    gui_test::Playing_user user([&](wxDialog& d) {
      ran = true;
      // Shown and given the focus as the user's dialog is, then the list takes it.
      EXPECT_TRUE(gui_test::show_and_activate(&d));
      EXPECT_TRUE(gui_test::focus_on(control(d, M::select::list)));
      gui_test::settle();
      EXPECT_EQ(d.GetTitle(), "Field operation");
      const std::vector<int> codes = listed_codes(d);
      // kind and kinds are bit masks: one common bit is enough for a practice to belong to the
      // list.
      for (int listed : codes)
        EXPECT_NE(lookup_SCS_code(static_cast<std::int16_t>(listed)).kind & c.kinds, 0) << listed;
      const auto own = std::find(codes.begin(), codes.end(), c.code);
      // The selection expected is the position of the operation's own code, worked out from the
      // list itself: index 1 for 81 in the residue list, or no selection when the code is absent.
      EXPECT_EQ(selected_line(d), own == codes.end() ? wxNOT_FOUND : static_cast<int>(own - codes.begin()));
      EXPECT_EQ(shown(d, M::select::terminate_check), c.kinds == M::tillage_kinds);
      if (c.select_line >= 0) select_line(d, M::select::list, c.select_line);
      press(d, c.close_with);
      // The callback's return value is the wx modal result, while execute_for below returns the
      // pressed button's own number, 1 or 2.
      return static_cast<int>(c.close_with == 1 ? wxID_OK : wxID_CANCEL);
    });
    EXPECT_EQ(dialog.execute_for(*editor), c.close_with);
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, c.code_after);
    EXPECT_EQ(editor->modified, c.modified);
  }
}

TEST_F(OperationDialogs, AResidueListShowsTheResiduePracticesInTableOrder)
{
  std::int16_t code = M::new_residue_code;
  bool terminate = false;
  date_phenologic_syncronization date = after_planting(3);
  SelectOperationDialog dialog(code, M::residue_kinds, terminate, date, permitted, "Field operation",
                               *editor);
  // SetupWindow fills the controls without running the dialog modally, which is enough to inspect
  // them.
  dialog.SetupWindow();
  EXPECT_EQ(listed_codes(dialog.form_window()), (std::vector<int>{80, 81, 82, 83, 100, 255}));
  EXPECT_EQ(selected_line(dialog.form_window()), 0);
  auto* box = static_cast<wxListBox*>(control(dialog.form_window(), M::select::list));
  EXPECT_EQ(platform::gui::from_wx(box->GetString(1)), " 81  " + lookup_SCS_description(81));
}

TEST_F(OperationDialogs, TheTerminateBoxAndTheDateOfATillageChangeAtOnce)
{
  Tillage_operation op(after_planting(3), 11, false);
  // The operation itself is passed as the date, along with its code and terminate flag, so the
  // dialog edits one object and the checks below read it back.
  SelectOperationDialog dialog(op.SCS_code, M::tillage_kinds, op.terminate_crop, op, permitted,
                               "Field operation", *editor);
  gui_test::Playing_user user([&](wxDialog& d) {
    // Both dialogs come to this one callback and are told apart by title. The date button press
    // runs the second dialog to its end before Cancel is pressed on the first.
    if (d.GetTitle() == "Field operation") {
      click_check_box(d, M::select::terminate_check);
      press(d, M::select::date_button);
      press(d, 2);
      return static_cast<int>(wxID_CANCEL);
    }
    click_radio(d, management_sync::after_emergence_radio);
    press(d, 1);
    return static_cast<int>(wxID_OK);
  });
  EXPECT_EQ(dialog.execute_for(*editor), 2);
  // The dialog was cancelled, yet the box and the date stay changed: Cancel only drops a practice
  // choice, and none was made here.
  EXPECT_TRUE(op.terminate_crop);
  EXPECT_EQ(op.sync, AFTER_EMERGENCE);
  EXPECT_EQ(op.SCS_code, 11);
  EXPECT_TRUE(editor->modified);
}

TEST_F(OperationDialogs, GrazingSetsTheFateAndShowsTheManureValues)
{
  Clipping_operation op(after_planting(5), 89, CLIPPING_TO_RESIDUE);
  op.trim_removed_to_surface = 40;
  ClipAmountDialog dialog(op, permitted, *editor);
  dialog.SetupWindow();
  wxWindow& root = dialog.form_window();
  const int manure[] = {M::clip::removed_to_surface_bar, M::clip::manure_label, M::clip::N_as_OM_bar,
                        M::clip::N_as_NH3_bar};
  for (int id : manure) EXPECT_FALSE(shown(root, id)) << id;
  EXPECT_TRUE(shown(root, M::clip::biomass_removed_bar));
  EXPECT_FALSE(shown(root, M::clip::remove_amount_bar));
  EXPECT_FALSE(editor->modified);

  click_check_box(root, M::clip::grazing_check);
  EXPECT_EQ(op.clipping_fate, CLIPPING_GRAZED);
  // Ticking the box replaces the 40 set above with 90, so an earlier value does not survive.
  EXPECT_EQ(op.trim_removed_to_surface, 90);
  for (int id : manure) EXPECT_TRUE(shown(root, id)) << id;
  EXPECT_TRUE(editor->modified);
  type(root, M::clip::removed_to_surface_bar, "75");
  click_check_box(root, M::clip::grazing_check);
  // Unticking goes to harvest, not back to the residue fate the operation started with, and keeps
  // the typed 75.
  EXPECT_EQ(op.clipping_fate, CLIPPING_TO_HARVEST);
  EXPECT_EQ(op.trim_removed_to_surface, 75);
  for (int id : manure) EXPECT_FALSE(shown(root, id)) << id;

  // The fixed-amount box swaps two bars: the one for the biomass removed hides and the one for the
  // amount shows.
  click_check_box(root, M::clip::fixed_amount_check);
  EXPECT_TRUE(op.remove_fixed_amount);
  EXPECT_FALSE(shown(root, M::clip::biomass_removed_bar));
  EXPECT_TRUE(shown(root, M::clip::remove_amount_bar));
  type(root, M::clip::remove_amount_bar, "1500");
  EXPECT_FLOAT_EQ(op.remove_amount_kg_ha, 1500.0f);
}

TEST_F(OperationDialogs, AGrazedClippingOpensWithItsManureValues)
{
  // Starts grazed and with a fixed amount, so the visibility must come from the operation at
  // set-up; no box is clicked here.
  Clipping_operation op(after_planting(5), 89, CLIPPING_GRAZED);
  op.remove_fixed_amount = true;
  ClipAmountDialog dialog(op, permitted, *editor);
  dialog.SetupWindow();
  EXPECT_TRUE(static_cast<wxCheckBox*>(control(dialog.form_window(), M::clip::grazing_check))->GetValue());
  EXPECT_TRUE(shown(dialog.form_window(), M::clip::N_as_NH3_bar));
  EXPECT_TRUE(shown(dialog.form_window(), M::clip::remove_amount_bar));
  EXPECT_FALSE(shown(dialog.form_window(), M::clip::biomass_removed_bar));
}

TEST_F(OperationDialogs, TheInorganicSourceAndMethodShowOnlyWhileTheVolatilizationIsCalculated)
{
  Inorganic_nitrogen_operation op(after_planting(5), 0, 20, 30, UREA, INJECT, true, 0);
  InorganicNitrogenAmountDialog dialog(op, permitted, *editor);
  dialog.SetupWindow();
  wxWindow& root = dialog.form_window();
  const int groups[] = {I::source_label,
                        I::urea_radio,
                        I::UAN_radio,
                        I::ammonium_sulfate_radio,
                        I::ammonium_nitrate_radio,
                        I::anhydrous_ammonia_radio,
                        I::method_label,
                        I::surface_broadcast_radio,
                        I::surface_dribble_radio,
                        I::incorporate_radio,
                        I::inject_radio};
  for (int id : groups) EXPECT_TRUE(shown(root, id)) << id;
  EXPECT_TRUE(radio_on(root, I::urea_radio));
  EXPECT_TRUE(radio_on(root, I::inject_radio));
  // This member is the inverse of the operation's flag, and the volatilization bar is enabled
  // while it is true.
  EXPECT_FALSE(dialog.not_NH4_volatilization_calculated);

  click_check_box(root, I::calculated_check);
  EXPECT_FALSE(op.NH4_volatilization_calculated);
  for (int id : groups) EXPECT_FALSE(shown(root, id)) << id;
  EXPECT_TRUE(dialog.not_NH4_volatilization_calculated);  // the bar is enabled
  type(root, I::volatilization_bar, "12");
  EXPECT_FLOAT_EQ(op.NH4_volatilization_32, 12.0f);

  click_check_box(root, I::calculated_check);
  for (int id : groups) EXPECT_TRUE(shown(root, id)) << id;
  click_radio(root, I::ammonium_sulfate_radio);
  click_radio(root, I::surface_dribble_radio);
  EXPECT_EQ(op.NH4_source, AMMONIUM_SULFATE);
  EXPECT_EQ(op.NH4_appl_method, SURFACE_DRIBBLE);
  type(root, I::NO3_bar, "45");
  EXPECT_FLOAT_EQ(op.NO3_amount_32, 45.0f);
}

TEST_F(OperationDialogs, TheOrganicManureMethodAndFormFollowTheirBoxes)
{
  Organic_nitrogen_operation op(after_planting(5), 0, 50, 10, DAIRY_FRESH, KNIFED, true, 0, true, 1);
  OrganicNitrogenAmountDialog dialog(op, permitted, *editor);
  dialog.SetupWindow();
  wxWindow& root = dialog.form_window();
  std::vector<int> manure = {O::manure_label};
  // Relies on the manure radios having consecutive ids from beef_aged_1_0_radio up to
  // poultry_layers_radio.
  for (int id = O::beef_aged_1_0_radio; id <= O::poultry_layers_radio; ++id) manure.push_back(id);
  const int method_and_form[] = {O::method_label,
                                 O::knifed_radio,
                                 O::incorporated_radio,
                                 O::sprinkler_radio,
                                 O::broadcast_not_incorporated_radio,
                                 O::form_label,
                                 O::solid_radio,
                                 O::liquid_radio};
  for (int id : manure) EXPECT_TRUE(shown(root, id)) << id;
  for (int id : method_and_form) EXPECT_TRUE(shown(root, id)) << id;
  EXPECT_TRUE(radio_on(root, 2557));  // dairy, fresh
  EXPECT_TRUE(radio_on(root, O::knifed_radio));
  EXPECT_TRUE(radio_on(root, O::liquid_radio));

  // The two boxes act independently: this one hides the manure sources alone, and the
  // volatilization box further down hides the method and form.
  click_check_box(root, O::decomposition_calculated_check);
  for (int id : manure) EXPECT_FALSE(shown(root, id)) << id;
  for (int id : method_and_form) EXPECT_TRUE(shown(root, id)) << id;
  EXPECT_TRUE(dialog.not_decomposition_time_calculated);
  type(root, O::decomposition_bar, "90");
  EXPECT_EQ(op.decomposition_time, 90);

  click_check_box(root, O::volatilization_calculated_check);
  for (int id : method_and_form) EXPECT_FALSE(shown(root, id)) << id;
  EXPECT_TRUE(dialog.not_org_N_volatilization_calculated);

  // Brings the manure radios back before one is clicked; the volatilization box stays off.
  click_check_box(root, O::decomposition_calculated_check);
  click_radio(root, O::beef_aged_1_0_radio);
  EXPECT_EQ(op.org_N_source, BEEF_AGED_1_0);
  EXPECT_TRUE(editor->modified);
}

// Value 0 of an enumeration (no ammonium, no application, straw) shows no radio of its group.
TEST_F(OperationDialogs, AValueNoRadioStandsForShowsNoneOn)
{
  Inorganic_nitrogen_operation inorganic(after_planting(5), 0, 20, 30, NO_AMMONIUM, NO_APPLICATION, true, 0);
  InorganicNitrogenAmountDialog inorganic_dialog(inorganic, permitted, *editor);
  inorganic_dialog.SetupWindow();
  // The ids run upward from the ammonia radio to the urea radio. With the bounds swapped the loop
  // would check nothing and still pass.
  for (int id = I::anhydrous_ammonia_radio; id <= I::urea_radio; ++id)
    EXPECT_FALSE(radio_on(inorganic_dialog.form_window(), id)) << id;
  for (int id = I::incorporate_radio; id <= I::surface_broadcast_radio; ++id)
    EXPECT_FALSE(radio_on(inorganic_dialog.form_window(), id)) << id;

  Organic_nitrogen_operation organic(after_planting(5), 0, 50, 10, STRAW, NO_OM_APPLICATION, true, 0, true,
                                     0);
  OrganicNitrogenAmountDialog organic_dialog(organic, permitted, *editor);
  organic_dialog.SetupWindow();
  for (int id = O::beef_aged_1_0_radio; id <= O::poultry_layers_radio; ++id)
    EXPECT_FALSE(radio_on(organic_dialog.form_window(), id)) << id;
  for (int id = O::knifed_radio; id <= O::broadcast_not_incorporated_radio; ++id)
    EXPECT_FALSE(radio_on(organic_dialog.form_window(), id)) << id;
  // Having no radio to switch on must not count as a change.
  EXPECT_FALSE(editor->modified);
}

// Opening and closing a dialog without touching it leaves the editor's flag as it was.
TEST_F(OperationDialogs, ADialogLeftUntouchedChangesNothing)
{
  // Both starting values are needed: false shows that a dialog does not set the flag, true that it
  // does not clear it.
  for (bool modified_before : {false, true}) {
    SCOPED_TRACE(modified_before);
    Irrigation_operation irrigation(after_planting(2), true, 0, 25, 0.5f, 0, "NONE");
    Clipping_operation clipping(after_planting(5), 89, CLIPPING_GRAZED);
    Inorganic_nitrogen_operation inorganic(after_planting(5), 0, 20, 30, UREA, INJECT, false, 4);
    Organic_nitrogen_operation organic(after_planting(5), 0, 50, 10, SWINE, KNIFED, true, 0, false, 0);
    // Declared after the operations, so the dialogs are destroyed before the objects they work on.
    std::vector<std::unique_ptr<JIV_form_dialog>> dialogs;
    dialogs.push_back(std::make_unique<IrrigAmountDialog>(irrigation, permitted, *editor));
    dialogs.push_back(std::make_unique<ClipAmountDialog>(clipping, permitted, *editor));
    dialogs.push_back(std::make_unique<InorganicNitrogenAmountDialog>(inorganic, permitted, *editor));
    dialogs.push_back(std::make_unique<OrganicNitrogenAmountDialog>(organic, permitted, *editor));
    for (auto& dialog : dialogs) {
      editor->modified = modified_before;
      gui_test::Playing_user user([&](wxDialog& d) {
        press(d, 1);
        return static_cast<int>(wxID_OK);
      });
      // Closed with OK, the answer that could write values back, and still nothing may change.
      EXPECT_EQ(dialog->execute_for(*editor), 1);
      EXPECT_EQ(editor->modified, modified_before);
    }
    EXPECT_FLOAT_EQ(irrigation.irrigation_amount_32, 25.0f);
    EXPECT_EQ(clipping.clipping_fate, CLIPPING_GRAZED);
  }
}

TEST_F(OperationDialogs, AnIrrigationAmountIsWrittenAtOnceAndCancelKeepsIt)
{
  Irrigation_operation op(after_planting(2), true, 0, 25, 0.5f, 0, "NONE");
  IrrigAmountDialog dialog(op, permitted, *editor);
  gui_test::Playing_user user([&](wxDialog& d) {
    EXPECT_EQ(platform::gui::from_wx(d.GetTitle()), common_translate(232));
    type(d, M::irrigation::amount_bar, "40");
    type(d, M::irrigation::salinity_bar, "1.5");
    press(d, 2);
    return static_cast<int>(wxID_CANCEL);
  });
  EXPECT_EQ(dialog.execute_for(*editor), 2);
  // Both amounts were written as they were typed, from 25 to 40 and from 0.5 to 1.5, and closing
  // with 2 does not restore the old ones.
  EXPECT_FLOAT_EQ(op.irrigation_amount_32, 40.0f);
  EXPECT_FLOAT_EQ(op.irrigation_salinity_32, 1.5f);
  EXPECT_TRUE(editor->modified);
}

TEST_F(OperationDialogs, AnAmountInItsErrorRangeIsReportedOnceAndKept)
{
  Irrigation_operation op(after_planting(2), true, 0, 25, 0.5f, 0, "NONE");
  IrrigAmountDialog dialog(op, permitted, *editor);
  dialog.SetupWindow();
  wxWindow& root = dialog.form_window();
  type(root, M::irrigation::amount_bar, "1500");
  wxWindow* amount = control(root, M::irrigation::amount_bar);
  wxWindow* salinity = control(root, M::irrigation::salinity_bar);
  ui.prompter.expect_messages(1);
  // The first attempt to leave is refused with one message. The second, with the same value, is
  // let through and adds none, so the user is not held in the field.
  EXPECT_FALSE(dialog.leave_control(amount, salinity));
  gui_test::settle();
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_TRUE(dialog.leave_control(amount, salinity));
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_TRUE(dialog.CloseWindow(1));  // OK is never refused
  // 1500 is stored although it was reported: the message warns and does not bring back the former
  // 25.
  EXPECT_FLOAT_EQ(op.irrigation_amount_32, 1500.0f);
  EXPECT_TRUE(editor->modified);
}

// With the fixed-date editor's byte, every dialog's date button opens the calendar.
TEST_F(OperationDialogs, ActualDatesOnlyOpenTheCalendarFromEveryDialog)
{
  permitted = management_sync::actual_dates_only;
  date_phenologic_syncronization date;
  date.sync = ACTUAL_DATE;
  // Year times 1000 plus the day of the year: day 135 of 2005 is 31 + 28 + 31 + 30 + 15, that is
  // 15 May, the label expected below.
  date.date_num = 2005135;
  Tillage_operation tillage(date, 11, false);
  Clipping_operation clipping(date, 89, CLIPPING_TO_HARVEST);
  Irrigation_operation irrigation(date, true, 0, 25, 0.5f, 0, "NONE");
  Inorganic_nitrogen_operation inorganic(date, 0, 20, 30, UREA, INJECT, true, 0);
  Organic_nitrogen_operation organic(date, 0, 50, 10, SWINE, KNIFED, true, 0, true, 0);
  std::vector<std::pair<std::unique_ptr<JIV_form_dialog>, int>> dialogs;
  dialogs.emplace_back(
      std::make_unique<SelectOperationDialog>(tillage.SCS_code, M::tillage_kinds, tillage.terminate_crop,
                                              tillage, permitted, "Field operation", *editor),
      M::select::date_button);
  dialogs.emplace_back(std::make_unique<ClipAmountDialog>(clipping, permitted, *editor),
                       M::clip::date_button);
  dialogs.emplace_back(std::make_unique<IrrigAmountDialog>(irrigation, permitted, *editor),
                       M::irrigation::date_button);
  dialogs.emplace_back(std::make_unique<InorganicNitrogenAmountDialog>(inorganic, permitted, *editor),
                       I::date_button);
  dialogs.emplace_back(std::make_unique<OrganicNitrogenAmountDialog>(organic, permitted, *editor),
                       O::date_button);
  for (auto& [dialog, date_button] : dialogs) {
    SCOPED_TRACE(date_button);
    std::vector<std::string> titles;
    dialog->SetupWindow();
    gui_test::Playing_user user([&](wxDialog& d) {
      // Each dialog that opens is noted and then cancelled, so a list of exactly one title shows
      // that the calendar opened and no synchronisation dialog came before or after it.
      titles.push_back(platform::gui::from_wx(d.GetTitle()));
      press(d, 2);
      return static_cast<int>(wxID_CANCEL);
    });
    press(dialog->form_window(), date_button);
    EXPECT_EQ(titles, std::vector<std::string>{"Actual date"});
    EXPECT_EQ(label_of(dialog->form_window(), date_button), "2005/May/15");  // unchanged by Cancel
  }
}

// A plain TEST without the fixture, so it makes its own phrases and editor. The date stays at its
// default, since only the layout is looked at.
TEST(OperationTemplates, EveryDialogsTemplateFitsItsControls)
{
  Suite_phrases phrases;
  Editor_form editor;
  std::uint8_t permitted = management_sync::growth_stages_and_relative;
  date_phenologic_syncronization date;
  Tillage_operation tillage(date, 11, false);
  Clipping_operation clipping(date, 89, CLIPPING_TO_HARVEST);
  Irrigation_operation irrigation(date, true, 0, 25, 0.5f, 0, "NONE");
  Inorganic_nitrogen_operation inorganic(date, 0, 20, 30, UREA, INJECT, true, 0);
  Organic_nitrogen_operation organic(date, 0, 50, 10, SWINE, KNIFED, true, 0, true, 0);
  std::vector<std::unique_ptr<JIV_form_dialog>> dialogs;
  dialogs.push_back(std::make_unique<SelectOperationDialog>(tillage.SCS_code, M::tillage_kinds,
                                                            tillage.terminate_crop, tillage, permitted,
                                                            "Field operation", editor));
  dialogs.push_back(std::make_unique<ClipAmountDialog>(clipping, permitted, editor));
  dialogs.push_back(std::make_unique<IrrigAmountDialog>(irrigation, permitted, editor));
  dialogs.push_back(std::make_unique<InorganicNitrogenAmountDialog>(inorganic, permitted, editor));
  dialogs.push_back(std::make_unique<OrganicNitrogenAmountDialog>(organic, permitted, editor));
  for (auto& dialog : dialogs) {
    SCOPED_TRACE(dialog->dialog_template().id);
    // Each check returns a list of problems; comparing it with an empty list makes a failure print
    // them.
    EXPECT_EQ(dialog->template_problems(), std::vector<std::string>{});
    EXPECT_EQ(platform::gui::lint_template(dialog->dialog_template(), dialog->expected_controls()),
              std::vector<std::string>{});
    EXPECT_EQ(dialog->form_window().lint_sizes(), std::vector<std::string>{});
  }
}

}  // namespace
