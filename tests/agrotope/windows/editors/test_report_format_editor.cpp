// The report format editor: the list algebra of one report's selection, and the editor on
// a hand-made file driven through its controls as a user would.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <cstdio>
#include <functional>

#include "agrotope/windows/editors/report_format_editor.h"
#include "editor_test.h"
#include "platform/gui/form_panel.h"
#include "wren/jiv/list_box.h"

namespace {

namespace R = report_format_editor;
using Selection = ReportFormatDialog::Variable_list_selection;

// The code of harvest table row `row`.
std::uint32_t harvest(int row)
{
  // Row 0 of the table is not offered in the lists, so row 1 is item 0 of the available list:
  // harvest(3) is the variable the user sees as item 2.
  return HRV_report_var_opts[row].ID;
}

// The report's codes of slots 1 to `n`.
std::vector<std::uint32_t> slots(const Report_options& options, int n)
{
  // Slot 0 holds no variable of the selection, so the copy starts at slot 1; `n` may not exceed
  // report_variable_capacity.
  return std::vector<std::uint32_t>(options.sel_var_code + 1, options.sel_var_code + 1 + n);
}

// Works on a Selection made without an editor: its last two arguments are null, and the tests
// compare the codes in `options` with the lines it builds.
class ReportFormatLists : public With_suite_phrases {
 protected:
  // The Selection is made once and its lines are rebuilt on each call, so codes written straight
  // into `options` show in the lines only after the next call of lists().
  Selection& lists()
  {
    if (!selection)
      selection =
          std::make_unique<Selection>(options, HRV_report_var_opts, HRV_report_var_count, nullptr, nullptr);
    selection->build_lists();
    return *selection;
  }
  void clear()
  {
    for (std::uint32_t& code : options.sel_var_code) code = 0;
  }
  // Fills from slot 1 and leaves the slots after the last code as they were; call clear() first
  // when a longer selection may be there.
  void put(std::initializer_list<std::uint32_t> codes)
  {
    int slot = 1;
    for (std::uint32_t code : codes) options.sel_var_code[slot++] = code;
  }
  Report_options options{"harvest"};
  // Declared after `options`, so it is destroyed first: the Selection works on that very object,
  // as the tests see its changes there.
  std::unique_ptr<Selection> selection;
};

TEST_F(ReportFormatLists, TheSelectedRowsAreListedInSlotOrderAndMarkedAvailable)
{
  put({harvest(3), harvest(7)});
  Selection& s = lists();
  ASSERT_EQ(s.selected_lines.size(), 2u);
  EXPECT_EQ(s.line_slots, (std::vector<int>{1, 2}));
  for (int row = 1; row < HRV_report_var_count; ++row)
    EXPECT_EQ(s.available_lines[static_cast<size_t>(row - 1)].substr(0, 2),
              row == 3 || row == 7 ? "< " : "  ")
        << row;
  EXPECT_EQ(s.available_lines[1], "  Planting date");
  // A variable whose phrase has no text is named by its code, never "- -".
  for (const std::string& line : s.available_lines) EXPECT_NE(line.substr(2, 3), "- -") << line;
}

// Each operation on a selection, from the codes before to the codes after.
TEST_F(ReportFormatLists, AppendInsertAndDeleteActOnTheLinesTheUserChose)
{
  // Rows 10 to 14 keep clear of rows 1 and 3, which the cases add, so a code in the result tells
  // where it came from.
  const std::uint32_t A = harvest(10), B = harvest(11), C = harvest(12), D = harvest(13), E = harvest(14);
  const std::uint32_t unknown = 0x12345678;
  struct Case {
    const char* what;
    std::vector<std::uint32_t> before;
    std::function<void(Selection&)> act;
    std::vector<std::uint32_t> after;
  };
  const Case cases[] = {
      {"append items 0 and 2 to nothing",
       {},
       [](Selection& s) {
         s.append_selected({0, 2});
       },
       {harvest(1), harvest(3)}},
      {"insert items 0 and 2 at the first line",
       {A, B},
       [](Selection& s) {
         s.insert_selected({0, 2}, 0);
       },
       {harvest(3), harvest(1), A, B}},
      {"delete lines 2 and 4 of 5",
       {A, B, C, D, E},
       [](Selection& s) {
         s.delete_selected({1, 3});
       },
       {A, C, E}},
      {"an unknown code keeps its place",
       {A, unknown, B},
       [](Selection& s) { s.delete_selected({0}); },
       {unknown, B}},
      {"delete after a gap hits the chosen line",
       {A, 0, B, C},
       [](Selection& s) { s.delete_selected({1}); },
       {A, 0, C}},
      {"insert after a gap goes in front of the chosen line",
       {A, 0, B, C},
       [](Selection& s) { s.insert_selected({0}, 2); },
       {A, 0, B, harvest(1), C}},
      {"append after a gap goes after the last line",
       {A, 0, B},
       [](Selection& s) { s.append_selected({0}); },
       {A, 0, B, harvest(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one `options`; without this a case of three codes would still hold the
    // fourth and fifth of the case before.
    clear();
    for (size_t i = 0; i < c.before.size(); ++i) options.sel_var_code[i + 1] = c.before[i];
    Selection& s = lists();
    c.act(s);
    // Compares one slot more than the expected codes, and that slot must be 0: after two of five
    // codes are deleted, slots 1 to 4 must read A, C, E, 0, which shows that no moved code is left
    // behind at the end.
    EXPECT_EQ(slots(options, static_cast<int>(c.after.size()) + 1), [&] {
      std::vector<std::uint32_t> expected = c.after;
      expected.push_back(0);
      return expected;
    }());
    int codes = 0;
    // Gaps count neither as variables to print nor as lines: {A, 0, C} makes 2 of both.
    for (std::uint32_t code : c.after) codes += code != 0;
    EXPECT_EQ(options.num_vars_to_print, codes);
    EXPECT_EQ(s.selected_lines.size(), static_cast<size_t>(codes));
  }
  clear();
  put({A, unknown});
  EXPECT_EQ(lists().selected_lines[1], "Obsolete variable place holder");
}

TEST_F(ReportFormatLists, AFullSelectionRefusesMoreAndWritesNothingPastItsSlots)
{
  // Each slot gets a code made from its own number, so a code that moves by one slot is seen: slot
  // 49 holds 0x80000031 and slot 100 holds 0x80000064.
  for (int slot = 1; slot <= report_variable_capacity; ++slot)
    options.sel_var_code[slot] = 0x80000000u + slot;
  const std::vector<std::uint32_t> full = slots(options, report_variable_capacity);
  // The result is the number of items refused, so a full selection returns as many as it was
  // given.
  EXPECT_EQ(lists().append_selected({0, 1}), 2);
  EXPECT_EQ(lists().insert_selected({0}, 5), 1);
  EXPECT_EQ(slots(options, report_variable_capacity), full);
  EXPECT_EQ(options.num_vars_to_print, report_variable_capacity);

  // One gap left: the new code goes at the end, the codes after the gap moving down.
  options.sel_var_code[50] = 0;
  // There is room for one of the two items: item 0 is taken, item 1 is refused and counted in the
  // result.
  EXPECT_EQ(lists().append_selected({0, 1}), 1);
  // Slot 49 lies before the gap and keeps its code. Slot 50 now holds the code that was in slot 51
  // (0x33) and slot 99 that of slot 100 (0x64), which frees slot 100. A gap is closed here because
  // the last slot was taken; with room at the end it stays, as the append case above shows.
  EXPECT_EQ(options.sel_var_code[49], 0x80000031u);
  EXPECT_EQ(options.sel_var_code[50], 0x80000033u);
  EXPECT_EQ(options.sel_var_code[99], 0x80000064u);
  EXPECT_EQ(options.sel_var_code[100], harvest(1));
}

// Opens report format files in a temporary folder and drives the editor by control id; the lists
// are read back from the controls, and `record()` gives the values behind them.
class ReportFormatEditor : public editor_test::Editor_test {
 protected:
  void open_runs()
  {
    // The editor works on a copy, so a save never touches the test data that later comparisons
    // read.
    tree.write("work/runs.fmt", Temp_tree::read_file(editor_test::data("runs.fmt")));
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void;
    // it does not end the calling test.
    ASSERT_TRUE(open(Document_kind::report_format, tree.path("work/runs.fmt")));
  }
  // The cast holds only while a report format document is open; a test that opens another kind
  // must not call this afterwards.
  ReportFormatDialog& dialog() { return static_cast<ReportFormatDialog&>(form()); }
  Report_formats_parameters& record() { return dialog().record; }
  wxListBox* list(int id) { return static_cast<wxListBox*>(control(id)); }
  std::vector<std::string> lines(int id)
  {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list(id)->GetCount(); ++i) out.push_back(list(id)->GetString(i).ToStdString());
    return out;
  }
  // The user's clicks on items of a list: each item selected in turn (the others stay
  // as they are), as a list of several selections takes clicks.
  void select(int id, std::initializer_list<int> items)
  {
    wxListBox* box = list(id);
    for (int item : items) {
      box->SetSelection(item);
      // Setting a selection from the program sends no event in wxWidgets, so the event a click
      // would bring is sent by hand for the editor to react to.
      wxCommandEvent event(wxEVT_LISTBOX, box->GetId());
      event.SetInt(item);
      event.SetEventObject(box);
      box->ProcessWindowEvent(event);
    }
  }
  void double_click(int id, int item)
  {
    // A double click on the screen selects its item first, so the selection and its event come
    // before the double click event.
    select(id, {item});
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list(id)->GetId());
    event.SetInt(item);
    event.SetEventObject(list(id));
    list(id)->ProcessWindowEvent(event);
  }
};

TEST_F(ReportFormatEditor, ChangesMadeThroughTheControlsAreSavedWithoutAReport)
{
  open_runs();
  EXPECT_EQ(static_cast<const std::string&>(global_options.last_format), tree.path("work/runs.fmt"));
  const std::vector<std::string> harvest_lines = lines(R::HRV_sel_var_list);
  ASSERT_EQ(harvest_lines.size(), 3u);
  EXPECT_EQ(harvest_lines[2], "Obsolete variable place holder");
  // Items 2 and 6 are table rows 3 and 7, the two known codes of the file; the third code is in no
  // row and so marks none.
  EXPECT_EQ(lines(R::HRV_avail_var_list)[2].substr(0, 2), "< ");
  EXPECT_EQ(lines(R::HRV_avail_var_list)[6].substr(0, 2), "< ");

  // Harvest: the unknown code goes; Planting goes in front of the second line.
  select(R::HRV_sel_var_list, {2});
  press(R::delete_button);
  select(R::HRV_sel_var_list, {1});
  select(R::HRV_avail_var_list, {1});
  press(R::insert_button);
  EXPECT_EQ(lines(R::HRV_sel_var_list).size(), 3u);
  // Daily: a double click appends, one in the selected list deletes; the time step bar.
  form().show_page(3);
  double_click(R::DLY_avail_var_list, 6);
  double_click(R::DLY_sel_var_list, 0);
  type(R::DLY_timestep_bar, "2");
  // Annual: the water balance cannot be seen, the nitrogen balance is ticked.
  form().show_page(2);
  EXPECT_FALSE(shown(R::YLY_water_check));
  // The nitrogen balance has the id next after the water balance, which is why it is reached as +
  // 1.
  click_check_box(R::YLY_water_check + 1);
  // Soil profile: a date, a growth stage, two spreadsheets and the time step.
  form().show_page(4);
  // The press of the add button opens a modal requestor and comes back only when that is answered,
  // so this user must be in place before the press.
  gui_test::Playing_user user([&](wxDialog& requestor) {
    wxWindow* ok = requestor.FindWindow(wxID_OK);
    wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
    click.SetEventObject(ok);
    ok->ProcessWindowEvent(click);
    return static_cast<int>(wxID_OK);
  });
  press(R::add_date_button);
  EXPECT_EQ(lines(R::profile_date_list), (std::vector<std::string>{"2000/01/01", "2001/02/01"}));
  click_check_box(R::at_planting_check + 3);
  click_check_box(R::nitrification_check);
  click_check_box(R::denitrification_check);
  type(R::profile_timestep_bar, "14");
  EXPECT_TRUE(document->is_modified());

  ASSERT_TRUE(document->save());
  // The whole file is compared, so a key written in another order or form fails here even if its
  // value is right.
  EXPECT_EQ(tree.read("work/runs.fmt"), Temp_tree::read_file(editor_test::data("runs_expected.fmt")));
  EXPECT_EQ(tree.names("work"), std::vector<std::string>{"runs.fmt"});
}

TEST_F(ReportFormatEditor, ProfileDatesAreAddedOnceSortedAndDeleted)
{
  open_runs();
  form().show_page(4);
  int runs = 0;
  // Captured by reference: the test switches the user between OK and Cancel by changing this flag
  // between presses.
  bool ok = true;
  gui_test::Playing_user user([&](wxDialog& requestor) {
    ++runs;
    wxWindow* b = requestor.FindWindow(ok ? wxID_OK : wxID_CANCEL);
    wxCommandEvent click(wxEVT_BUTTON, b->GetId());
    click.SetEventObject(b);
    b->ProcessWindowEvent(click);
    return static_cast<int>(ok ? wxID_OK : wxID_CANCEL);
  });
  ok = false;
  press(R::add_date_button);
  EXPECT_EQ(lines(R::profile_date_list), std::vector<std::string>{"2001/02/01"});
  EXPECT_FALSE(document->is_modified());  // Cancel adds nothing and changes nothing
  ok = true;
  press(R::add_date_button);
  // The same date accepted a second time must not make a second line.
  press(R::add_date_button);
  // Proves that the requestor opened for each of the three presses, so the single new line is not
  // due to a press that did nothing.
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(lines(R::profile_date_list), (std::vector<std::string>{"2000/01/01", "2001/02/01"}));
  EXPECT_TRUE(document->is_modified());

  select(R::profile_date_list, {0, 1});
  press(R::delete_date_button);
  EXPECT_TRUE(lines(R::profile_date_list).empty());
  // The list could be empty while the record kept the dates; this checks the slots that are saved.
  for (const WREN::Date& slot : record().profile_print_date_data) EXPECT_EQ(slot.date_num, 0);
}

TEST_F(ReportFormatEditor, OnlyTheNitrogenBalancesShowAndTheGroupBoxesOnlyOnTheProfilePage)
{
  open_runs();
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    form().show_page(static_cast<std::int8_t>(page));
    // The balance check boxes of a section have four ids in a row from the water one; only the
    // second, nitrogen, may show, and only on its section's page.
    for (int first : {R::HRV_water_check, R::YLY_water_check, R::DLY_water_check}) {
      EXPECT_FALSE(shown(first));
      EXPECT_FALSE(shown(first + 2));
      EXPECT_FALSE(shown(first + 3));
    }
    EXPECT_EQ(shown(R::HRV_water_check + 1), page == 1);
    EXPECT_EQ(shown(R::YLY_water_check + 1), page == 2);
    EXPECT_EQ(shown(R::DLY_water_check + 1), page == 3);
    EXPECT_EQ(shown(R::phensync_groupbox), page == 4);
    EXPECT_EQ(shown(R::profile_reports_groupbox), page == 4);
    EXPECT_EQ(shown(R::insert_button), page != 4);
  }
}

TEST_F(ReportFormatEditor, TheHundredAndFirstCodeIsRefusedAndTheFileHoldsAHundred)
{
  std::string text = "[harvest]\r\ncount=150\r\n";
  for (int slot = 1; slot <= 100; ++slot) {
    char key[32];
    // The codes are written in hexadecimal without a prefix, from "1=80000001" to "100=80000064",
    // while the slot numbers are decimal.
    std::snprintf(key, sizeof key, "%d=%x\r\n", slot, 0x80000000u + static_cast<unsigned>(slot));
    text += key;
  }
  tree.write("work/full.fmt", text);
  ui.prompter.expect_messages(1);  // the count of 150 is left out
  ASSERT_TRUE(open(Document_kind::report_format, tree.path("work/full.fmt")));
  select(R::HRV_avail_var_list, {0});
  // The message has to be announced before the press that brings it.
  ui.prompter.expect_messages(1);
  press(R::append_button);
  EXPECT_NE(ui.prompter.calls().back().text.find("at most 100"), std::string::npos);
  // A refused append must not mark the document as changed; the tick of the check box below is
  // what gives the save a change to write.
  EXPECT_FALSE(document->is_modified());
  click_check_box(R::HRV_water_check + 1);
  ASSERT_TRUE(document->save());
  const std::string saved = tree.read("work/full.fmt");
  // The count written is that of the codes held, 100, and not the 150 the file claimed.
  EXPECT_NE(saved.find("count=100\r\n"), std::string::npos);
  EXPECT_NE(saved.find("100=80000064\r\n"), std::string::npos);
  EXPECT_EQ(saved.find("101="), std::string::npos);
}

TEST_F(ReportFormatEditor, AFileWithMoreThanAHundredCodesOpensWithAWarning)
{
  std::string text = "[daily]\r\ncount=102\r\n";
  // The same code is given 102 times; the list still shows 100 lines, so duplicates are kept and
  // only the capacity cuts the selection off.
  for (int slot = 1; slot <= 102; ++slot) text += std::to_string(slot) + "=80030001\r\n";
  tree.write("work/big.fmt", text);
  ui.prompter.expect_messages(1);
  ASSERT_TRUE(open(Document_kind::report_format, tree.path("work/big.fmt")));
  EXPECT_EQ(ui.prompter.calls().back().icon, platform::ui::Icon::warning);
  EXPECT_NE(ui.prompter.calls().back().text.find(tree.path("work/big.fmt")), std::string::npos);
  EXPECT_EQ(lines(R::DLY_sel_var_list).size(), 100u);
}

TEST_F(ReportFormatEditor, ClosingAModifiedEditorAsks)
{
  // The helper takes three steps: open the file, make a change, and tell whether the file on disk
  // has been rewritten.
  check_close_question(
      [this] { open_runs(); }, [this] { click_check_box(R::HRV_water_check + 1); },
      [this] { return tree.read("work/runs.fmt") != Temp_tree::read_file(editor_test::data("runs.fmt")); });
}

// The templates hold every control the editors take, of the right kind and page, with
// nothing overlapping; captions fit at the toolkit's sizes.
TEST_F(ReportFormatEditor, BothTemplatesHoldWhatTheEditorsTake)
{
  open_runs();
  EXPECT_EQ(form().template_problems(), std::vector<std::string>{});
  EXPECT_EQ(platform::gui::lint_template(form().dialog_template(), form().expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(form().form_window().lint_sizes(), std::vector<std::string>{});

  tree.write("work/hills.loc", Temp_tree::read_file(editor_test::data("hills.loc")));
  // From here on form() is the location editor, so the same three checks run on the second
  // template.
  ASSERT_TRUE(open(Document_kind::location, tree.path("work/hills.loc")));
  EXPECT_EQ(form().template_problems(), std::vector<std::string>{});
  EXPECT_EQ(platform::gui::lint_template(form().dialog_template(), form().expected_controls()),
            std::vector<std::string>{});
  EXPECT_EQ(form().form_window().lint_sizes(), std::vector<std::string>{});
}

}  // namespace
