// The relative-date management editor on a hand-made ".mgt", driven through its controls
// and its dialogs as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "../../../support/file_size_limit.h"
#include "agrotope/windows/editors/management_relative_editor.h"
#include "management_editor_test.h"
#include "platform/gui/page_tabs.h"

namespace {

namespace R = management_relative;
namespace S = management_sync;
namespace O = management_ops;
namespace D = management_dialog_test;
using platform::ui::Answer;

class RelativeManagementEditor : public management_editor_test::Management_editor_test {
 protected:
  // crop.mgt: one operation of each kind (residue 81), sowing mode 1, automatic nitrogen
  // mode 3 with split entries of 60 and 50, clipping mode 2.
  void open_crop() { open_fixture(Document_kind::crop_management, "crop.mgt", "crop.mgt"); }
  ManagementDialog& dialog() { return static_cast<ManagementDialog&>(form()); }
  Validation_status report_status()
  {
    return static_cast<Crop_management_document&>(*document).report_status;
  }
  // The report without the lines that name the folder of the test.
  std::string report()
  {
    std::string text = tree.read("work/crop.htm");
    const std::string folder = tree.path("work");
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder))
      text.replace(at, folder.size(), "FOLDER");
    return text;
  }
};

TEST_F(RelativeManagementEditor, ChangesOnEveryPageAndInTheDialogsAreSavedWithTheReport)
{
  open_crop();
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_crop_management), tree.path("work/crop.mgt"));
  EXPECT_FALSE(document->is_modified());
  EXPECT_EQ(op_date_text(), "1 Days after planting");

  // Page 1: sowing by days to emergence.
  click_radio(R::computed_date_radio);
  EXPECT_EQ(record().sowing_date_mode, 2);
  EXPECT_TRUE(radio_on(R::days_to_emerge_radio));
  type(R::expected_days_to_emerge_bar, "9");

  // Page 2: automatic irrigation off; a new irrigation 10 days after emergence.
  form().show_page(2);
  click_check_box(R::auto_irrig_check);
  EXPECT_FALSE(record().automatic_irrigation);
  then_sync(S::after_emergence_radio, "10");
  then(O::irrigation::amount_bar, [this](wxDialog& d) {
    // Already in the list while its dialog is open, with amount 0 and chemical "salt".
    EXPECT_EQ(list(R::irrigation_list)->GetCount(), 2u);
    EXPECT_EQ(record().irrigation_operations.count(), 2u);
    D::type(d, O::irrigation::amount_bar, "35");
    D::press(d, 1);
    return static_cast<int>(wxID_OK);
  });
  press(R::irrigation_button);
  EXPECT_EQ(op_date_text(), "10 Days after emergence");
  EXPECT_NE(line(R::irrigation_list, 1).find("10 Days after emergence"), std::string::npos);

  // Page 3: a third split entry.
  form().show_page(3);
  type(R::distribute_value_bar, "20");
  press(R::distribute_insert_button);
  EXPECT_EQ(dialog().auto_NO3_distribute_total, 130);

  // Page 5: biomass-based automatic clipping, and the clipping operation's dialog.
  form().show_page(5);
  click_radio(R::auto_clip_biomass_radio);
  type(R::trim_biomass_removed_bar, "70");
  then(O::clip::biomass_removed_bar, [](wxDialog& d) {
    D::type(d, O::clip::biomass_removed_bar, "55");
    D::press(d, 1);
    return static_cast<int>(wxID_OK);
  });
  double_click(R::clipping_list, 0);

  // Page 7: a new tillage on the date carried forward; residue 81 opened and cancelled.
  form().show_page(7);
  then_sync(S::after_emergence_radio, "10");
  then_practice(40);
  press(R::tillage_button);
  then(O::select::list, [](wxDialog& d) {
    auto* box = static_cast<wxListBox*>(D::control(d, O::select::list));
    EXPECT_TRUE(box->GetString(box->GetSelection()).StartsWith(" 81  "));
    D::select_line(d, O::select::list, 0);
    D::press(d, 2);
    return static_cast<int>(wxID_CANCEL);
  });
  double_click(R::residue_list, 0);
  EXPECT_EQ(static_cast<Residue_operation*>(record().residue_operations.get_at(0))->SCS_code, 81);

  // Page 4: the organic application goes.
  form().show_page(4);
  select(R::org_N_list, 0);
  press(R::org_N_delete_button);
  EXPECT_EQ(list(R::org_N_list)->GetCount(), 0u);

  // Page 8: the straw left as residue.
  form().show_page(8);
  type(R::straw_to_residue_bar, "0.75");

  ASSERT_TRUE(document->save());
  EXPECT_FALSE(document->is_modified());
  EXPECT_EQ(tree.read("work/crop.mgt"), Temp_tree::read_file(editor_test::data("crop_expected.mgt")));
  EXPECT_EQ(report(), Temp_tree::read_file(editor_test::data("crop_expected.htm")));
}

// The template holds every control the editor asks for, with nothing overlapping, and the
// eight tabs show without scrolling.
TEST_F(RelativeManagementEditor, TheTemplateFitsItsControlsAndShowsEveryTab)
{
  open_crop();
  EXPECT_EQ(form().template_problems(), std::vector<std::string>{});
  EXPECT_EQ(platform::gui::lint_template(form().dialog_template(), form().expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(form().form_window().lint_sizes(), std::vector<std::string>{});
  platform::gui::Page_tabs* tabs = form().tabs;
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetPageCount(), 8u);
  int width = 0;
  for (size_t i = 0; i < tabs->GetPageCount(); ++i) width += tabs->GetTextExtent(tabs->GetPageText(i)).x + 24;
  EXPECT_LE(width, tabs->GetSize().x);
}

// The show and enable rules of the sowing, nitrogen and clipping modes.
TEST_F(RelativeManagementEditor, TheSettingsPagesFollowTheModes)
{
  open_crop();
  struct Case {
    std::uint8_t sowing_mode;
    bool computed_shown, fixed_on, computed_on, min_temp_on, days_on, mean_5_day, days_to_emerge;
  };
  const Case sowing[] = {
      {0, false, true, false, false, false, false, false},
      {1, true, false, false, true, false, true, false},
      {2, true, false, true, false, true, false, true},
  };
  form().show_page(1);
  for (const Case& c : sowing) {
    SCOPED_TRACE(int(c.sowing_mode));
    record().sowing_date_mode = c.sowing_mode;
    form().show_hide_controls();
    for (int id : {R::moisture_conditions_label, R::delay_after_precip_bar, R::min_required_bar,
                   R::max_required_bar, R::day5_temp_bar, R::expected_days_to_emerge_bar, R::this_will_label})
      EXPECT_EQ(shown(id), c.computed_shown) << id;
    EXPECT_EQ(radio_on(R::fixed_date_radio), c.fixed_on);
    EXPECT_EQ(radio_on(R::computed_date_radio), c.computed_on);
    EXPECT_EQ(radio_on(R::min_temp_req_radio), c.min_temp_on);
    EXPECT_EQ(radio_on(R::days_to_emerge_radio), c.days_on);
    EXPECT_EQ(dialog().mean_5_day_enabled, c.mean_5_day);
    EXPECT_EQ(dialog().days_to_emerge_enabled, c.days_to_emerge);
    EXPECT_EQ(dialog().computed_planting_enabled, c.computed_shown);
  }
  // A click on "Fixed date" hides the computed sowing at once; "Computed date" shows it.
  click_radio(R::fixed_date_radio);
  EXPECT_FALSE(shown(R::delay_after_precip_bar));
  click_radio(R::computed_date_radio);
  EXPECT_TRUE(shown(R::delay_after_precip_bar));

  struct N_case {
    std::uint8_t mode;
    bool split;
    bool controls_shown, split_shown, target, critical, depth_and_efficiency;
  };
  const N_case nitrogen[] = {
      {0, true, false, false, false, false, false}, {1, true, false, false, false, false, false},
      {2, false, true, false, true, false, true},   {2, true, true, true, true, false, true},
      {3, true, true, true, false, true, true},
  };
  form().show_page(3);
  for (const N_case& c : nitrogen) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " split " << c.split);
    record().automatic_nitrogen_mode = c.mode;
    record().split_auto_NO3_applications = c.split;
    form().show_hide_controls();
    for (int id : {R::no_auto_N_radio, R::optimal_radio, R::auto_N_radio}) EXPECT_TRUE(shown(id)) << id;
    for (int id :
         {R::target_yield_bar, R::critical_NO3_bar, R::soil_N_sampling_date_button, R::sampling_depth_bar,
          R::fert_use_eff_bar, R::N_balance_based_radio, R::calibration_based_radio, R::split_auto_NO3_check})
      EXPECT_EQ(shown(id), c.controls_shown) << id;
    for (int id : {R::distribute_bar, R::distribute_list, R::distribute_insert_button,
                   R::distribute_value_bar, R::distribute_date_button})
      EXPECT_EQ(shown(id), c.split_shown) << id;
    EXPECT_EQ(dialog().target_yield_bar_enabled, c.target);
    EXPECT_EQ(dialog().critical_NO3_bar_enabled, c.critical);
    EXPECT_EQ(dialog().sampling_depth_bar_enabled, c.depth_and_efficiency);
    EXPECT_EQ(dialog().fert_use_eff_bar_enabled, c.depth_and_efficiency);
    EXPECT_EQ(radio_on(R::auto_N_radio) && radio_on(R::N_balance_based_radio), c.mode == 2);
  }
  // Mode 3 chosen by its radio turns the upper group's radios off.
  click_radio(R::calibration_based_radio);
  EXPECT_FALSE(radio_on(R::no_auto_N_radio) || radio_on(R::optimal_radio) || radio_on(R::auto_N_radio));

  form().show_page(5);
  for (std::uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    record().automatic_clipping_mode = mode;
    form().show_hide_controls();
    EXPECT_EQ(dialog().auto_clipping_biomass_enabled, mode == 1);
    EXPECT_EQ(dialog().auto_clipping_periodic_enabled, mode == 2);
  }

  // Automatic irrigation off greys the bars, whose flag is the record's, not the period.
  form().show_page(2);
  click_check_box(R::auto_irrig_check);
  EXPECT_FALSE(record().automatic_irrigation);
  EXPECT_TRUE(control(R::start_date_button)->IsEnabled());
  EXPECT_TRUE(control(R::end_date_button)->IsEnabled());
}

TEST_F(RelativeManagementEditor, TheSplitTotalShowsItsErrorUntilItIsExactly100)
{
  open_crop();
  form().show_page(3);
  EXPECT_EQ(list(R::distribute_list)->GetCount(), 2u);
  EXPECT_EQ(dialog().auto_NO3_distribute_total, 110);
  EXPECT_FALSE(dialog().v_auto_NO3_distribute_total.is_valid());
  select(R::distribute_list, 1);
  press(R::distribute_delete_button);
  EXPECT_EQ(dialog().auto_NO3_distribute_total, 60);
  EXPECT_FALSE(dialog().v_auto_NO3_distribute_total.is_valid());
  EXPECT_TRUE(document->is_modified());
  type(R::distribute_value_bar, "40");
  press(R::distribute_insert_button);
  EXPECT_EQ(dialog().auto_NO3_distribute_total, 100);
  EXPECT_TRUE(dialog().v_auto_NO3_distribute_total.is_valid());
  // A table that does not add up is saved as it is.
  type(R::distribute_value_bar, "5");
  press(R::distribute_insert_button);
  ASSERT_TRUE(document->save());
  const std::string saved = tree.read("work/crop.mgt");
  EXPECT_NE(saved.find("auto_NO3_applications=3"), std::string::npos);
  EXPECT_NE(saved.find("percent=5\r\n"), std::string::npos);
}

// What the add, edit and delete buttons do with each kind's dialog answers.
TEST_F(RelativeManagementEditor, OperationsAreAddedKeptAndDeletedAsTheDialogsAnswer)
{
  open_crop();
  auto count = [this](int list_id) { return list(list_id)->GetCount(); };

  // A cancelled date prompt adds nothing and opens no operation dialog.
  then_close(S::after_emergence_radio, 2);
  press(R::tillage_button);
  EXPECT_EQ(count(R::tillage_list), 1u);
  EXPECT_FALSE(document->is_modified());

  // A cancelled practice selection adds nothing; the date given stays for the next one.
  then_sync(S::after_flowering_radio, "3");
  then_close(O::select::list, 2);
  press(R::tillage_button);
  EXPECT_EQ(count(R::tillage_list), 1u);
  EXPECT_EQ(op_date_text(), "3 Days after flowering");

  // A new tillage starts on code 80, which OK without a chosen line keeps.
  then_sync(S::after_flowering_radio, "3");
  then_close(O::select::list, 1);
  press(R::tillage_button);
  ASSERT_EQ(count(R::tillage_list), 2u);
  EXPECT_EQ(static_cast<Base_operation*>(record().tillage_operations.get_at(1))->SCS_code, 80);

  // A new residue opens on code 80 and takes the practice chosen.
  then_sync(S::after_flowering_radio, "3");
  then(O::select::list, [](wxDialog& d) {
    auto* box = static_cast<wxListBox*>(D::control(d, O::select::list));
    EXPECT_TRUE(box->GetString(box->GetSelection()).StartsWith(" 80  "));
    EXPECT_FALSE(D::shown(d, O::select::terminate_check));
    D::press(d, 1);
    return static_cast<int>(wxID_OK);
  });
  press(R::residue_button);
  ASSERT_EQ(count(R::residue_list), 2u);
  EXPECT_EQ(static_cast<Base_operation*>(record().residue_operations.get_at(1))->SCS_code, 80);

  // A new clipping carries code 89; cancelled, it is not added.
  then_sync(S::after_flowering_radio, "3");
  then_close(O::clip::biomass_removed_bar, 1);
  press(R::clipping_button);
  ASSERT_EQ(count(R::clipping_list), 2u);
  EXPECT_EQ(static_cast<Base_operation*>(record().clipping_operations.get_at(1))->SCS_code, 89);
  then_sync(S::after_flowering_radio, "3");
  then_close(O::clip::biomass_removed_bar, 2);
  press(R::clipping_button);
  EXPECT_EQ(count(R::clipping_list), 2u);

  // Fertilization stays whatever its dialog's answer, listed after the others.
  then_sync(S::before_planting_radio, "30");
  then_close(O::inorganic::NO3_bar, 2);
  press(R::inorg_N_insert_button);
  ASSERT_EQ(count(R::inorg_N_list), 2u);
  EXPECT_NE(line(R::inorg_N_list, 1).find("30 Days before planting"), std::string::npos);
  then_sync(S::before_planting_radio, "30");
  then_close(O::organic::org_N_bar, 2);
  press(R::org_N_insert_button);
  EXPECT_EQ(count(R::org_N_list), 2u);

  // Delete with no line selected deletes nothing and leaves the file unmodified.
  ASSERT_TRUE(document->save());
  const std::pair<int, int> delete_buttons[] = {
      {R::delete_tillage_button, R::tillage_list},       {R::delete_residue_button, R::residue_list},
      {R::delete_clipping_button, R::clipping_list},     {R::delete_irrigation_button, R::irrigation_list},
      {R::inorg_N_delete_button, R::inorg_N_list},       {R::org_N_delete_button, R::org_N_list},
      {R::distribute_delete_button, R::distribute_list},
  };
  for (const auto& [button, list_id] : delete_buttons) {
    SCOPED_TRACE(button);
    form().set_modified(false);
    list(list_id)->DeselectAll();
    const unsigned before = count(list_id);
    press(button);
    EXPECT_EQ(count(list_id), before);
    EXPECT_FALSE(document->is_modified());
  }

  // Deleting: every selected line goes; the last one empties the box and marks the file.
  list(R::inorg_N_list)->SetSelection(0);
  list(R::inorg_N_list)->SetSelection(1);
  press(R::inorg_N_delete_button);
  EXPECT_EQ(count(R::inorg_N_list), 0u);
  EXPECT_EQ(record().inorganic_nitrogen_operations.count(), 0u);
  EXPECT_TRUE(document->is_modified());
  // With no line selected a double-click edits nothing.
  list(R::tillage_list)->DeselectAll();
  form().list_double_clicked(R::tillage_list);
}

// An operation's dialog opened by a double-click and cancelled leaves the file as it was:
// nothing to save, no question on closing. Every kind's dialog goes the same way.
TEST_F(RelativeManagementEditor, CancelOnAnOperationsDialogLeavesTheFileUnmodified)
{
  open_crop();
  const struct {
    int list;
    int dialog_control;
  } cases[] = {
      {R::tillage_list, O::select::list},
      {R::residue_list, O::select::list},
      {R::clipping_list, O::clip::biomass_removed_bar},
      {R::irrigation_list, O::irrigation::amount_bar},
      {R::inorg_N_list, O::inorganic::NO3_bar},
      {R::org_N_list, O::organic::org_N_bar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // Each row starts unmodified, so that a row can fail only through its own dialog.
    form().set_modified(false);
    const std::string before = line(c.list, 0);
    then_close(c.dialog_control, 2);
    double_click(c.list, 0);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(line(c.list, 0), before);
    EXPECT_FALSE(document->is_modified());
  }
}

// The harvest period's date buttons open the synchronisation dialog; the year choice acts
// only on relative dates.
TEST_F(RelativeManagementEditor, DateButtonsKeepWhatTheSynchronisationDialogLeaves)
{
  open_crop();
  form().show_page(8);
  // An actual date opened and cancelled is unchanged.
  record().harvest_period_end_date_sync.set(2005, 135);
  record().harvest_period_end_date_sync.sync = ACTUAL_DATE;
  then_close(S::after_emergence_radio, 2);
  press(R::harvest_end_button);
  EXPECT_EQ(record().harvest_period_end_date_sync.date_num, 2005135);
  EXPECT_EQ(record().harvest_period_end_date_sync.sync, ACTUAL_DATE);
  EXPECT_FALSE(document->is_modified());

  // "N years before sowing", then "after emergence": the stage sticks.
  then(S::after_emergence_radio, [](wxDialog& d) {
    D::click_radio(d, S::relative_date_radio);
    D::click_radio(d, S::nth_year_before_radio);
    D::type(d, S::nth_year_from_edit, "2");
    D::click_radio(d, S::after_emergence_radio);
    D::type(d, S::offset_edit, "12");
    D::press(d, 1);
    return static_cast<int>(wxID_OK);
  });
  press(R::harvest_start_button);
  EXPECT_EQ(record().harvest_period_start_date_sync.sync, AFTER_EMERGENCE);
  EXPECT_EQ(record().harvest_period_start_date_sync.days_offset, 12);
  EXPECT_EQ(D::label_of(form().form_window(), R::harvest_start_button), "12 Days after emergence");
  EXPECT_TRUE(document->is_modified());
}

TEST_F(RelativeManagementEditor, AFactorInItsErrorRangeIsReportedOnceAndSavedInTheReport)
{
  open_crop();
  form().show_page(6);
  type(R::soil_conserve_factor_bar, "3");
  wxWindow* factor = control(R::soil_conserve_factor_bar);
  wxWindow* elsewhere = control(R::straight_row_radio);
  ui.prompter.expect_messages(1);
  EXPECT_FALSE(form().leave_control(factor, elsewhere));
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_TRUE(form().leave_control(factor, elsewhere));
  gui_test::settle();
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
  ASSERT_TRUE(document->save());
  EXPECT_GE(report_status(), error_low_status);
  EXPECT_LE(report_status(), error_high_status);
  EXPECT_NE(report().find("BGCOLOR=\"RED\">3.000"), std::string::npos);
}

TEST_F(RelativeManagementEditor, ADamagedFileIsNamedWithItsLineAndLeftAsItWas)
{
  const std::string damaged =
      "[management]\r\ndescription=x\r\ntillages=1\r\n[tillage_1]\r\nSCS_code=" + std::string(70000, '7') +
      "\r\n";
  tree.write("work/damaged.mgt", damaged);
  ui.prompter.expect_messages(1);
  EXPECT_FALSE(open(Document_kind::crop_management, tree.path("work/damaged.mgt")));
  const std::string message = ui.prompter.calls().back().text;
  EXPECT_NE(message.find(tree.path("work/damaged.mgt")), std::string::npos) << message;
  EXPECT_NE(message.find("line 5"), std::string::npos) << message;
  EXPECT_EQ(tree.read("work/damaged.mgt"), damaged);
  EXPECT_FALSE(std::filesystem::exists(tree.path("work/damaged.htm")));
}

TEST_F(RelativeManagementEditor, ASaveThatCannotBeWrittenKeepsTheDocumentModified)
{
  open_crop();
  form().show_page(4);
  select(R::org_N_list, 0);
  press(R::org_N_delete_button);
  {
    File_size_limit disk_full(100);
    ASSERT_TRUE(disk_full.active);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(document->save());
  }
  EXPECT_TRUE(document->is_modified());
  EXPECT_EQ(tree.read("work/crop.mgt"), Temp_tree::read_file(editor_test::data("crop.mgt")));
  EXPECT_FALSE(std::filesystem::exists(tree.path("work/crop.htm")));
}

TEST_F(RelativeManagementEditor, ClosingAsksOnlyOnceSomethingChanged)
{
  check_close_question([this] { open_crop(); },
                       [this] {
                         // Deleting an operation is a change.
                         select(R::tillage_list, 0);
                         press(R::delete_tillage_button);
                       },
                       [this] { return tree.read("work/crop.mgt").find("tillages=0") != std::string::npos; },
                       "work/crop.htm");
}

}  // namespace
