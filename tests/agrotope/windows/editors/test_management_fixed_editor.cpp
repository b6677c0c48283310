// The fixed-date management editor on a hand-made ".mgs" with actual dates, with the
// project clock set, driven through its controls and its dialogs as a user would.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "agrotope/windows/editors/management_fixed_editor.h"
#include "management_editor_test.h"
#include "platform/gui/page_tabs.h"
#include "platform/os/clock.h"

namespace {

namespace F = management_fixed;
namespace O = management_ops;
namespace D = management_dialog_test;
namespace Q = JIV::date_requestor_id;

// Fixture that pins the project clock, so that the date offered for a new operation does not
// depend on the day the tests run. Answers to dialogs are queued before the press that opens them,
// since that press returns only once they are closed.
class FixedManagementEditor : public management_editor_test::Management_editor_test {
 protected:
  void SetUp() override
  {
    Management_editor_test::SetUp();
    std::tm today{};
    today.tm_year = 2026 - 1900;
    today.tm_mon = 2;  // 10 March 2026, noon
    today.tm_mday = 10;
    today.tm_hour = 12;
    // -1 lets mktime work out whether summer time applies. Noon is far from midnight, so the
    // calendar day stays day 69 of 2026 (31 + 28 + 10).
    today.tm_isdst = -1;
    platform::set_clock(std::mktime(&today));
  }
  void TearDown() override
  {
    // The clock outlives the test object, so without this reset the following tests would run on
    // 10 March 2026.
    platform::reset_clock();
    Management_editor_test::TearDown();
  }
  void open_spec() { open_fixture(Document_kind::specific_management, "spec.mgs", "spec.mgs"); }
  std::string report()
  {
    std::string text = tree.read("work/spec.htm");
    const std::string folder = tree.path("work");
    // The stored report cannot contain this run's folder, so every occurrence gets a fixed word.
    // The search resumes where the last replacement began.
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder))
      text.replace(at, folder.size(), "FOLDER");
    return text;
  }
  // The calendar: the date it opens on is `offered`; the user chooses `day` of `month`
  // (month 0: no choice) and presses OK.
  void then_calendar(int offered, int month, int day)
  {
    // The step runs after this method has returned, hence the copies of the arguments.
    then(Q::first_month, [this, offered, month, day](wxDialog& d) {
      EXPECT_EQ(d.GetTitle(), "Actual date");
      EXPECT_EQ(events().op_date_phen_sync.date_num, offered);
      if (month) {
        D::press(d, Q::first_month + month - 1);
        // The year is read only after the month press, because the weekday on which the month
        // starts, and with it the cell, depends on the year.
        const int year = events().op_date_phen_sync.get_year();
        const int cell =
            day + JIV::first_weekday(static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month)) - 1;
        // Cells count from 1 and include the blanks before the 1st. With a first weekday of 6, day
        // 15 falls in cell 15 + 6 - 1 = 20, whose id is first_day + 19.
        D::press(d, Q::first_day + cell - 1);
      }
      D::press(d, 1);
      return static_cast<int>(wxID_OK);
    });
  }
};

TEST_F(FixedManagementEditor, OperationsOnCalendarDatesAreSavedWithTheReport)
{
  open_spec();
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_specific_management),
            tree.path("work/spec.mgs"));
  EXPECT_FALSE(document->is_modified());

  // The first new operation is offered today; 15 May is chosen. The practice dialog's date
  // button offers the calendar, never the synchronisation dialog.
  form().show_page(6);
  then_calendar(2026069, 5, 15);
  then(O::select::list, [this](wxDialog& d) {
    // Queued inside the practice dialog's step, because this calendar opens only when the date
    // button there is pressed. Cancelling it must leave the chosen 15 May alone.
    then(Q::first_month, [](wxDialog& calendar) {
      D::press(calendar, 2);
      return static_cast<int>(wxID_CANCEL);
    });
    D::press(d, O::select::date_button);
    auto* box = static_cast<wxListBox*>(D::control(d, O::select::list));
    D::select_line(d, O::select::list, line_of(*box, 40));
    D::press(d, 1);
    return static_cast<int>(wxID_OK);
  });
  press(F::tillage_button);
  ASSERT_EQ(list(F::tillage_list)->GetCount(), 2u);
  // 15 May is day 31 + 28 + 31 + 30 + 15 = 135, so the cancelled second calendar changed nothing.
  EXPECT_EQ(events().op_date_phen_sync.date_num, 2026135);

  // The next one is offered 15 May.
  form().show_page(2);
  then_calendar(2026135, 0, 0);
  then(O::irrigation::amount_bar, [](wxDialog& d) {
    D::type(d, O::irrigation::amount_bar, "20");
    D::press(d, 1);
    return static_cast<int>(wxID_OK);
  });
  press(F::irrigation_button);
  ASSERT_EQ(list(F::irrigation_list)->GetCount(), 2u);

  // Residue 81 opened and cancelled stays 81.
  form().show_page(7);
  then_close(O::select::list, 2);
  double_click(F::residue_list, 0);
  EXPECT_EQ(static_cast<Base_operation*>(record().residue_operations.get_at(0))->SCS_code, 81);

  // The clipping goes; the land is contoured and the factor lowered.
  form().show_page(4);
  select(F::clipping_list, 0);
  press(F::delete_clipping_button);
  form().show_page(5);
  click_radio(F::contoured_radio);
  type(F::soil_conserve_factor_bar, "0.5");

  // Fatal on failure, since the comparisons below read the files this save writes.
  ASSERT_TRUE(document->save());
  EXPECT_FALSE(document->is_modified());
  EXPECT_EQ(tree.read("work/spec.mgs"), Temp_tree::read_file(editor_test::data("spec_expected.mgs")));
  EXPECT_EQ(report(), Temp_tree::read_file(editor_test::data("spec_expected.htm")));
}

TEST_F(FixedManagementEditor, TheTemplateFitsAndTheTillageTabIsNotTranslated)
{
  open_spec();
  EXPECT_EQ(form().template_problems(), std::vector<std::string>{});
  EXPECT_EQ(platform::gui::lint_template(form().dialog_template(), form().expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(form().form_window().lint_sizes(), std::vector<std::string>{});
  platform::gui::Page_tabs* tabs = form().tabs;
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetPageCount(), 7u);
  // show_page counts from 1 and the tab control from 0, so page 6 is index 5.
  EXPECT_EQ(tabs->GetPageText(5), "Tillage");
  int width = 0;
  for (size_t i = 0; i < tabs->GetPageCount(); ++i) width += tabs->GetTextExtent(tabs->GetPageText(i)).x + 24;
  EXPECT_LE(width, tabs->GetSize().x);
}

TEST_F(FixedManagementEditor, ACancelledCalendarAddsNothingAndAnUnchangedEditorClosesWithoutAsking)
{
  open_spec();
  form().show_page(3);
  then(Q::first_month, [](wxDialog& d) {
    D::press(d, 2);
    return static_cast<int>(wxID_CANCEL);
  });
  press(F::inorg_N_insert_button);
  EXPECT_EQ(list(F::inorg_N_list)->GetCount(), 1u);
  EXPECT_FALSE(document->is_modified());
  // Only the difference counts: can_close must return true without adding a prompt to those
  // already recorded.
  const size_t asked = ui.prompter.calls().size();
  EXPECT_TRUE(document->can_close());
  EXPECT_EQ(ui.prompter.calls().size(), asked);
}

}  // namespace
