// The rotation editor on a hand-made file, driven through its buttons, list and requesters
// as a user would.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <functional>
#include <string>
#include <vector>

#include "../../../support/file_size_limit.h"
#include "agrotope/windows/editors/rotation_editor.h"
#include "editor_test.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/list_box.h"

namespace {

namespace R = rotation_editor;
using platform::ui::Answer;

// Opens rotations in a temporary folder and reads the plantings back from the list as text, one
// line each: date, crop and management, with "-" where there is no management file.
class RotationEditor : public editor_test::Editor_test {
 protected:
  // plan.rot (1990/04/15 A, 1991/05/01 B) in the working folder, opened in the editor.
  void open_plan()
  {
    tree.write("work/plan.rot", Temp_tree::read_file(editor_test::data("plan.rot")));
    ASSERT_TRUE(open(Document_kind::rotation, tree.path("work/plan.rot")));
  }
  Rotation_dialog& dialog() { return static_cast<Rotation_dialog&>(form()); }
  // Looked up through the dialog on each call, so it stays right when a test closes the document
  // and opens another.
  wxListBox& box() { return *dialog().rot_list_box->box_window(); }
  // The plantings as the list shows them.
  std::vector<std::string> lines()
  {
    std::vector<std::string> shown;
    for (unsigned i = 0; i < box().GetCount(); ++i) shown.push_back(box().GetString(i).ToStdString());
    return shown;
  }
  void select_only(std::vector<int> indexes)
  {
    // Passing wxNOT_FOUND clears the selection; each later call then adds its item. No event is
    // sent, and the buttons still act on what is selected when they are pressed.
    box().SetSelection(wxNOT_FOUND);
    for (int i : indexes) box().SetSelection(i);
  }
  void double_click_list()
  {
    // The event carries no item, so the planting edited is the one selected in the box: call
    // select_only() first.
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, box().GetId());
    event.SetEventObject(&box());
    box().ProcessWindowEvent(event);
  }
  // The years typed into the period and end year bars.
  void set_period(const std::string& years, const std::string& end)
  {
    type(R::years_in_rot_edit, years);
    type(R::end_edit, end);
  }
};

TEST_F(RotationEditor, TheEditorOpensOnTheFileWithItsStartingValues)
{
  open_plan();
  EXPECT_EQ(lines(), (std::vector<std::string>{"1990/04/15 A -", "1991/05/01 B -"}));
  // The button pads month and day with blanks, the list pads them with zeros.
  EXPECT_EQ(control(R::planting_button)->GetLabel(), "1990/ 1/ 1");
  EXPECT_EQ(dialog().end_year, 2010);
  EXPECT_EQ(dialog().years_in_rotation, 1);
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_rotation), tree.path("work/plan.rot"));
  // Opening a rotation makes its folder the working folder.
  EXPECT_EQ(tree.path("work"), std::filesystem::current_path().string());
  EXPECT_FALSE(document->is_modified());
}

// Build repeats the pattern every period up to the end year, keeping the day of the year.
TEST_F(RotationEditor, BuildRepeatsThePatternUpToTheEndYear)
{
  struct Case {
    std::vector<int> selected;
    const char* end;
    std::vector<std::string> appended;
  };
  // With nothing selected the whole pattern is repeated. A stands on day 105 of 1990; day 105 of
  // the leap year 1992 is 14 April, and in 1994 it is 15 April again. A's next repeat, 1996, lies
  // past 1995. With the end year 1991 the first repeats, 1992 and 1993, are both too late, so
  // nothing is appended.
  const Case cases[] = {
      {{}, "1995", {"1992/04/14 A -", "1993/05/01 B -", "1994/04/15 A -", "1995/05/01 B -"}},
      {{}, "1994", {"1992/04/14 A -", "1993/05/01 B -", "1994/04/15 A -"}},
      {{1}, "1995", {"1993/05/01 B -", "1995/05/01 B -"}},
      {{0, 1}, "1991", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    open_plan();
    set_period("2", c.end);
    select_only(c.selected);
    press(R::build_button);
    std::vector<std::string> expected = {"1990/04/15 A -", "1991/05/01 B -"};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(lines(), expected);
    EXPECT_TRUE(document->is_modified());
    // Closes the editor, so that the next case starts from a fresh copy of the plan and not from
    // the plantings just built.
    document.reset();
  }
}

TEST_F(RotationEditor, APeriodOfNoYearsIsRefused)
{
  open_plan();
  set_period("0", "2000");
  // The bar itself accepts 0; it is Build that refuses it, with one message. A step of no years
  // would never come nearer to the end year.
  EXPECT_EQ(dialog().years_in_rotation, 0);
  ui.prompter.expect_messages(1);
  press(R::build_button);
  EXPECT_EQ(lines().size(), 2u);
}

TEST_F(RotationEditor, OneBuildAppendsAtMostTenThousandPlantings)
{
  open_plan();
  // Uncapped, this would append 8009 repeats of A (1991 to 9999) and 8008 of B (1992 to 9999),
  // 16017 in all, so the limit is what ends the build.
  set_period("1", "9999");
  press(R::build_button);
  EXPECT_EQ(lines().size(), 2u + R::max_built_entries);
}

TEST_F(RotationEditor, PlantingsInsertedEditedDeletedAndBuiltAreSaved)
{
  tree.touch("work/C.crp", "crop");
  tree.touch("work/D.crp", "crop");
  // Insert takes the crop and the management file of the new planting from these last-used names,
  // so they are set before the editor opens.
  global_options.last_crop.set(std::string("C.crp"));
  global_options.last_crop_management.set(std::string("nothere.mgt"));
  open_plan();

  // Delete with no planting selected deletes nothing and leaves the file unmodified.
  select_only({});
  press(R::delete_button);
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_FALSE(document->is_modified());

  press(R::insert_button);  // by date: 1990/01/01 comes first; a missing management file is "-"
  EXPECT_EQ(lines(), (std::vector<std::string>{"1990/01/01 C.crp -", "1990/04/15 A -", "1991/05/01 B -"}));

  // The planting of A: June in the date requestor, D.crp for the crop, the management
  // file's requester cancelled.
  select_only({1});
  gui_test::Playing_user user([&](wxDialog& requestor) {
    // The month is pressed before button 1, the OK of the requestor. The day is left alone, so
    // 1990/04/15 becomes 1990/06/15.
    for (int id : {JIV::date_requestor_id::first_month + 5, 1}) {
      wxWindow* b = requestor.FindWindow(platform::gui::wx_id_of(id));
      wxCommandEvent click(wxEVT_BUTTON, b->GetId());
      click.SetEventObject(b);
      b->ProcessWindowEvent(click);
    }
    return static_cast<int>(wxID_OK);
  });
  // The answers are used up in the order the requesters open, crop first and management second,
  // and both must be waiting before the double click. Cancelling the second keeps the "-" the
  // planting had.
  ui.prompter.choose(tree.path("work/D.crp"));
  ui.prompter.cancel_requester();
  double_click_list();
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"1990/01/01 C.crp -", "1990/06/15 D.crp -", "1991/05/01 B -"}));

  select_only({0});
  press(R::delete_button);
  select_only({});
  set_period("2", "1995");
  press(R::build_button);

  // Print shows, before the save, what the save writes.
  std::string printed;
  // Printable lines have no line ends, so they are added to compare with the file byte for byte; a
  // document with nothing to print would give an empty text and fail below.
  for (const std::string& line : document->printable_lines().value_or(std::vector<std::string>()))
    printed += line + "\r\n";
  ASSERT_TRUE(document->save());
  EXPECT_FALSE(document->is_modified());
  EXPECT_EQ(tree.read("work/plan.rot"), Temp_tree::read_file(editor_test::data("plan_expected.rot")));
  EXPECT_EQ(printed, tree.read("work/plan.rot"));
  EXPECT_FALSE(std::filesystem::exists(tree.path("work/plan.htm")));
}

// The file bars edit the program's last-used files, and their statuses follow the file
// chosen.
TEST_F(RotationEditor, TheCropFileBarShowsWhetherItsFileIsThere)
{
  // The two names differ on purpose: one is nowhere, the other lies beside the rotation, so each
  // status is seen once.
  global_options.last_crop.set(std::string("nothere.crp"));
  global_options.last_crop_management.set(std::string("fallow.mgt"));
  tree.touch("elsewhere/plan.rot", Temp_tree::read_file(editor_test::data("plan.rot")));
  tree.touch("elsewhere/fallow.mgt", "management");
  ASSERT_TRUE(open(Document_kind::rotation, tree.path("elsewhere/plan.rot")));
  EXPECT_EQ(dialog().rot_crop_file_status, missing_status);
  EXPECT_EQ(dialog().rot_management_file_status, ready_status);  // found from the rotation's folder
  tree.touch("elsewhere/wheat.crp", "crop");
  JIV::File_bar& bar = *dialog().rot_crop_file_bar;
  // The click below is aimed at the bar's filename field, which has a place only once the bar has
  // been laid out.
  if (!bar.controls_are_positioned()) {
    wxRect rect = control(R::crop_file_bar)->GetClientRect();
    rect.width += 4;
    bar.position_and_size_controls(rect);
  }
  ui.prompter.choose(tree.path("elsewhere/wheat.crp"));
  click_file_bar(R::crop_file_bar, bar.filename_field);
  EXPECT_EQ(dialog().rot_crop_file_status, ready_status);
  EXPECT_NE(static_cast<const std::string&>(global_options.last_crop).find("wheat.crp"), std::string::npos);
}

// The names of a rotation are its folder's, wherever the working folder has moved since
// (another document opened later moves it).
TEST_F(RotationEditor, NamesAreFoundInTheRotationsOwnFolder)
{
  global_options.last_crop.set(std::string("C.crp"));
  global_options.last_crop_management.set(std::string("fallow.mgt"));
  tree.write("farm/plan.rot", Temp_tree::read_file(editor_test::data("plan.rot")));
  tree.touch("farm/C.crp", "crop");
  tree.touch("farm/fallow.mgt", "management");
  tree.touch("farm/D.crp", "crop");
  ASSERT_TRUE(open(Document_kind::rotation, tree.path("farm/plan.rot")));
  // None of the named files is in this folder, so a search from the working folder would report
  // them missing.
  std::filesystem::current_path(tree.path("work"));

  dialog().check_files();
  EXPECT_EQ(dialog().rot_crop_file_status, ready_status);
  EXPECT_EQ(dialog().rot_management_file_status, ready_status);
  press(R::insert_button);
  EXPECT_EQ(lines().front(), "1990/01/01 C.crp fallow.mgt");

  select_only({0});
  // Accepts the date as it stands, so only the crop changes in the line.
  gui_test::Playing_user user([](wxDialog&) { return static_cast<int>(wxID_OK); });
  ui.prompter.choose(tree.path("farm/D.crp"));
  ui.prompter.cancel_requester();
  double_click_list();
  // The last call is the management requester that was cancelled; the one before it is the crop
  // requester, which must start in the rotation's folder and not in the working folder.
  EXPECT_EQ(ui.prompter.calls().at(ui.prompter.calls().size() - 2).request.start_folder, tree.path("farm"));
  EXPECT_EQ(lines().front(), "1990/01/01 D.crp fallow.mgt");
}

TEST_F(RotationEditor, ADamagedFileIsReportedWithItsLineAndLeftAsItWas)
{
  const std::string damaged = "1990/04/15 A -\r\nwheat after barley\r\n";
  tree.write("work/damaged.rot", damaged);
  ui.prompter.expect_messages(1);
  // One bad line refuses the whole file, although its first line is good; the message names the
  // path and the line.
  EXPECT_FALSE(open(Document_kind::rotation, tree.path("work/damaged.rot")));
  const std::string& text = ui.prompter.calls().back().text;
  EXPECT_NE(text.find(tree.path("work/damaged.rot") + ", line 2"), std::string::npos) << text;
  EXPECT_EQ(tree.read("work/damaged.rot"), damaged);
}

TEST_F(RotationEditor, ASaveThatCannotBeWrittenIsReportedAndLeavesTheDocumentModified)
{
  open_plan();
  set_period("1", "2000");
  press(R::build_button);
  {
    // The limit holds to the end of this block only, so the checks after it run without it.
    // Building to 2000 makes 21 plantings, far more than 40 bytes can hold.
    File_size_limit disk_full(40);
    ASSERT_TRUE(disk_full.active);
    ui.prompter.expect_messages(1);
    EXPECT_FALSE(document->save());
  }
  EXPECT_TRUE(document->is_modified());
  // A failed save must leave the old file whole, not cut off at the limit.
  EXPECT_EQ(tree.read("work/plan.rot"), Temp_tree::read_file(editor_test::data("plan.rot")));
  EXPECT_NE(ui.prompter.calls().back().text.find(tree.path("work/plan.rot")), std::string::npos);
}

TEST_F(RotationEditor, ClosingAModifiedRotationAsksAndYesSaves)
{
  open_plan();
  press(R::insert_button);
  ui.prompter.answer(Answer::yes);
  // Answering yes saves within can_close(), so the new planting is in the file before the document
  // is closed.
  EXPECT_TRUE(document->can_close());
  EXPECT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_NE(tree.read("work/plan.rot").find("1990/01/01"), std::string::npos);
}

TEST_F(RotationEditor, TheTemplateHoldsEveryControlAndFits)
{
  open_plan();
  EXPECT_EQ(platform::gui::lint_template(form().dialog_template(), form().expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(form().form_window().lint_sizes(), std::vector<std::string>{});
}

}  // namespace
