// Push buttons, labels, check boxes, radio buttons, the status button and the progress
// gauge, driven through their handlers as the user's clicks reach them, and drawn into
// pictures.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/uiaction.h>

#include "../../support/gui_test.h"
#include "../../support/temp_tree.h"
#include "control_form.h"
#include "phrases.h"
#include "platform/os/text_compare.h"
#include "wren/jiv/paint.h"

namespace {

using namespace control_form;
using platform::ui::Launch_call;

// Hangs bound controls on the items of a test form, acts on them as a user would, and checks what
// comes out: the bound variable, the form's modified flag, the count of rule runs, the commands
// that reach the dialog, or the pixels drawn. Controls refer to variables of the test, so a change
// made by a click shows in the variable, and drawing a status button again picks up a changed
// status. Where a test looks at the value a native control shows, SetupWindow has to run first to
// carry the variable into it. Launches of a viewer are recorded by a scripted user interface and
// read back from there.
wxRadioButton* radio(const Form& form, int id)
{
  return static_cast<wxRadioButton*>(form.control(id));
}

TEST(CheckBox, ShowsItsVariableUnmodifiedAndAClickWritesItMarksTheFormAndRunsTheRules)
{
  Form form;
  bool irrigated = true;
  auto* box = new JIV_check_box(irrigated, &form, layout(check));
  // Raised beforehand so that the check after SetupWindow proves that set-up clears the flag, and
  // not merely that nobody touched it.
  form.modified = true;
  form.SetupWindow();
  // Taken as a baseline because set-up may run the rules itself; only the one run caused by the
  // click is counted.
  const int rules_at_set_up = form.show_hides;
  EXPECT_TRUE(static_cast<wxCheckBox*>(form.control(check))->GetValue());
  EXPECT_FALSE(form.modified);

  // Starts as true, so it can turn false only if the dialog's handler runs and finds the variable
  // already written.
  bool seen_by_dialog = true;
  form.form_window().Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { seen_by_dialog = irrigated; });
  click_check_box(form.control(check));
  EXPECT_FALSE(irrigated);
  EXPECT_FALSE(seen_by_dialog);  // the variable was written before the dialog's handler ran
  EXPECT_TRUE(form.modified);
  EXPECT_EQ(form.show_hides, rules_at_set_up + 1);
  EXPECT_STREQ(box->get_on_off_marker(), "[ ] ");

  // Cleared again to show that a change made by code marks the form just as a click does.
  form.modified = false;
  EXPECT_TRUE(box->set(true));
  EXPECT_TRUE(static_cast<wxCheckBox*>(form.control(check))->GetValue());
  EXPECT_TRUE(form.modified);
  EXPECT_STREQ(box->get_on_off_marker(), "[X] ");
  box->Uncheck();
  EXPECT_FALSE(irrigated);
  box->SetCheck(1);
  EXPECT_TRUE(irrigated);
  box->Toggle();
  EXPECT_FALSE(irrigated);
}

TEST(CheckBox, WithoutAFormStillWritesItsVariable)
{
  bool value = false;
  // With no form as parent the check box gets no window, and the variable is the only place its
  // state lives. It stands on the stack here, unlike the controls given to a form.
  JIV_check_box free_box(value, nullptr, layout(check));
  free_box.SetupWindow();
  EXPECT_EQ(free_box.get_window(), nullptr);
  free_box.Check();
  EXPECT_TRUE(value);
  EXPECT_TRUE(free_box.toggle());
  // The variable has been written by now, yet without a form there is no modified flag to report.
  EXPECT_FALSE(free_box.get_modified());
}

TEST(RadioButton, ThreeButtonsOnOneVariableWriteTheirValues)
{
  Form form;
  std::uint8_t land_use = 0;
  JIV_radio_button* buttons[3];
  // The three ids follow one another from radio_a, so button i stands for value i. Renumbering the
  // ids in the form would break this pairing.
  for (int i = 0; i < 3; ++i)
    buttons[i] = new JIV_radio_button(land_use, static_cast<std::uint8_t>(i), &form, layout(radio_a + i));
  form.SetupWindow();
  EXPECT_FALSE(form.modified);  // set-up leaves the flag alone
  EXPECT_TRUE(radio(form, radio_a)->GetValue());

  const int rules = form.show_hides;
  click_radio(form.control(radio_c));
  EXPECT_EQ(land_use, 2);
  // The other two buttons were not told of the click; their answer follows from the shared
  // variable, which now holds 2.
  EXPECT_FALSE(buttons[0]->get());
  EXPECT_FALSE(buttons[1]->get());
  EXPECT_TRUE(buttons[2]->get());
  EXPECT_TRUE(form.modified);
  // One click runs the rules once, although three buttons share the variable.
  EXPECT_EQ(form.show_hides, rules + 1);
  EXPECT_STREQ(buttons[2]->get_on_marker(), "(\u2022) ");
}

TEST(RadioButton, AValueThatNoButtonStandsForShowsNoButtonOn)
{
  Form form;
  std::uint8_t model = 7;
  JIV_radio_button* buttons[3];
  for (int i = 0; i < 3; ++i)
    buttons[i] = new JIV_radio_button(model, static_cast<std::uint8_t>(i + 1), &form, layout(radio_a + i));
  form.SetupWindow();
  for (int id : {radio_a, radio_b, radio_c}) EXPECT_FALSE(radio(form, id)->GetValue()) << id;
  EXPECT_EQ(model, 7);

  buttons[1]->set();
  EXPECT_TRUE(radio(form, radio_b)->GetValue());
  model = 0;
  // Writing the variable directly does not reach the native buttons, so each one has to be brought
  // up to date.
  for (JIV_radio_button* b : buttons) b->update();
  for (int id : {radio_a, radio_b, radio_c}) EXPECT_FALSE(radio(form, id)->GetValue()) << id;

  // Turning the button that is on off leaves the variable as it was.
  buttons[2]->Check();
  EXPECT_EQ(model, 3);
  buttons[2]->Uncheck();
  EXPECT_FALSE(radio(form, radio_c)->GetValue());
  // Off has no value of its own: a button can write the 3 it stands for, but nothing says what
  // should replace it.
  EXPECT_EQ(model, 3);
}

TEST(Captions, TheLayoutsCaptionReplacesTheTemplateTextUnlessEmptyOrMissing)
{
  // Phrase 1 has a text and phrase 2 has none, so the second case falls back to the template text.
  // The table has to be installed before the layouts below are built from phrase numbers, and it
  // must outlive them.
  Test_phrases phrases({"Harvest", ""});
  struct Case {
    JIV_layout layout;
    const char* shown;
  } cases[] = {
      {JIV_static_no_rows_cols_layout_translating{push, 0, 0, 0, 1, nullptr, 0, 0}, "Harvest"},
      {JIV_static_no_rows_cols_layout_translating{push, 0, 0, 0, 2, nullptr, 0, 0}, "Template text"},
      {layout(push, ""), "Template text"},
  };
  for (const Case& c : cases) {
    // All three cases use the same template button, so each needs a new form; otherwise a caption
    // from an earlier case would still be there.
    Form form;
    new JIV_button(&form, c.layout);
    form.SetupWindow();
    EXPECT_EQ(form.control(push)->GetLabel(), c.shown) << c.layout.caption;
  }
  // The destructor of the phrase table clears the translator pointer but does not make this call,
  // so the test makes it itself.
  platform::reset_text_compare_mode();
}

TEST(Button, AClickReachesTheDialogAsTheCommandOfItsId)
{
  Form form;
  new JIV_button(&form, layout(push));
  int commands = 0;
  // The comparison adds 1 only for the button's own id, so commands of other controls would not
  // count.
  form.form_window().Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { commands += e.GetId() == push; });
  press(form.control(push));
  EXPECT_EQ(commands, 1);
}

TEST(Button, ItsOwnButtonStandsAtTheLayoutsPlaceInPixels)
{
  Form form;
  // The numbers run top, left, height, width, while wxRect takes x, y, width, height: 30, 40, 20,
  // 60 becomes wxRect(40, 30, 60, 20). Id 90 is not in the form's template, so the window must
  // come from the button itself.
  JIV_layout own(JIV_static_layout{90, 0, 30, 40, 20, 60, "Own", nullptr, 0, 0});
  auto* b = new JIV_button(JIV_own_window, &form, own);
  // The window is there as soon as the constructor returns, before any SetupWindow.
  ASSERT_NE(b->get_window(), nullptr);
  EXPECT_EQ(b->get_window()->GetRect(), wxRect(40, 30, 60, 20));
  EXPECT_EQ(b->get_window()->GetLabel(), "Own");
  // Return presses the default item of a dialog, and adding a button must not take over that role.
  EXPECT_NE(form.dialog_window()->GetDefaultItem(), b->get_window());

  bool checked = true;
  auto* box =
      new JIV_check_box(JIV_own_window, checked, &form,
                        JIV_layout(JIV_static_layout{91, 0, 60, 40, 12, 80, "Own box", nullptr, 0, 0}));
  form.SetupWindow();
  EXPECT_EQ(box->get_window()->GetRect(), wxRect(40, 60, 80, 12));
  EXPECT_TRUE(static_cast<wxCheckBox*>(box->get_window())->GetValue());
}

class LabelHelp : public ::testing::Test {
 protected:
  // The help paths are shared by the whole program; clearing them before and after keeps one
  // test's folder out of the next.
  void SetUp() override { JIV_help_paths.reset(); }
  void TearDown() override { JIV_help_paths.reset(); }
  Temp_tree tree;
  gui_test::Scripted_ui ui;
};

TEST_F(LabelHelp, AClickOpensTheHelpPageAndGoesOnToTheDialog)
{
  tree.touch("help/crop/phenology.htm");
  JIV_help_paths.append(tree.path("help"), JIV_help_htm);
  Form form;
  new JIV_label(&form, layout(label, "", 0, 0, "crop\\phenology.htm#thermal"));
  int commands = 0;
  form.form_window().Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { commands += e.GetId() == label; });
  static_cast<platform::gui::Owner_drawn*>(form.control(label))->click();
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  EXPECT_EQ(ui.launcher.calls()[0].kind, Launch_call::Kind::open_with_viewer);
  // The backslash of the layout has become a forward slash, and the part from # on is kept behind
  // the full path so that the viewer can jump to the place in the page.
  EXPECT_EQ(ui.launcher.calls()[0].path, tree.path("help/crop/phenology.htm") + "#thermal");
  EXPECT_EQ(commands, 1);
}

TEST_F(LabelHelp, WithAnEmptyHelpLabelAClickOnlyGoesOnToTheDialog)
{
  // No help folder is set and the help text is null, so nothing may be launched, but the command
  // must still arrive.
  Form form;
  new JIV_label(&form, layout(label));
  int commands = 0;
  form.form_window().Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++commands; });
  static_cast<platform::gui::Owner_drawn*>(form.control(label))->click();
  EXPECT_TRUE(ui.launcher.calls().empty());
  EXPECT_EQ(commands, 1);
}

TEST(Label, PaintsItsTextOnAGreyFaceWithAFocusRectangle)
{
  Form form;
  auto* l = new JIV_label(&form, layout(label, "Degree days"));
  form.SetupWindow();
  const wxImage plain = draw(*l, 120, 30);
  // The picture starts out white, so grey in the bottom corners shows that the face is painted
  // over the full size.
  EXPECT_EQ(pixel(plain, 119, 29), wxColour(192, 192, 192));
  EXPECT_EQ(pixel(plain, 0, 29), wxColour(192, 192, 192));
  bool text = false;
  // Only the top left quarter of the 120 × 30 picture is searched, and the search stops at the
  // first dark pixel.
  for (int x = 0; x < 60 && !text; ++x)
    for (int y = 0; y < 15 && !text; ++y) text = dark(plain, x, y);
  EXPECT_TRUE(text) << "the text starts at the top left";

  // The focus rectangle runs round the face widened by 4 pixels: on the left edge only.
  const wxImage focused = draw(*l, 120, 30, true);
  // The two drawings are compared with each other instead of with a fixed colour, so the test does
  // not depend on how the focus line is drawn. One differing pixel in column 0 is enough.
  bool changed_left = false;
  for (int y = 0; y < 30; ++y) changed_left |= pixel(focused, 0, y) != pixel(plain, 0, y);
  EXPECT_TRUE(changed_left);
}

TEST(Label, LongTextWrapsAtBlanks)
{
  Form form;
  wxMemoryDC dc;
  // The device context needs a bitmap before it can measure text; nothing is drawn, so its size
  // does not matter.
  wxBitmap bitmap(10, 10, 24);
  dc.SelectObject(bitmap);
  dc.SetFont(form.control(label)->GetFont());
  // The limit is measured in the label's own font, so the result does not hang on which font is
  // installed. Two widths of the first word hold "Harvest index" but not the next word as well.
  const int word = dc.GetTextExtent("Harvest").x;
  const std::vector<wxString> lines = JIV::wrap_text(dc, "Harvest index at flowering\nNext", word * 2);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "Harvest index");
  // The line break in the text starts a new line even where the word would still have fitted.
  EXPECT_EQ(lines.back(), "Next");
  // A word wider than the limit stays whole on its own line, so even a limit of 1 pixel comes to
  // an end.
  EXPECT_EQ(JIV::wrap_text(dc, "Unbreakable", 1), std::vector<wxString>{"Unbreakable"});
}

// Tab, and Return (which moves on as Tab does in a form), pass the labels, the gauge and
// the empty page under the page tabs by in both directions: only what the user can change
// or press, and sees the focus on, takes the focus.
TEST(Focus, TabAndReturnPassLabelsTheGaugeAndThePageStripsPageBy)
{
  Form form;
  new JIV_label(&form, layout(label, "Degree days"));
  bool on = false;
  new JIV_check_box(on, &form, layout(check));
  Validation_status state = ready_status;
  new JIV_status_report_button(state, &form, layout(status_button, "Crop file", 3));
  new JIV::Completed_gauge(&form, layout(gauge_bar));
  form.set_tabs_resource(tabs);
  form.add_page("One");
  form.add_page("Two");
  // Real keyboard focus needs a dialog that exists, is shown and is active, so this test goes
  // through create and not just SetupWindow.
  ASSERT_TRUE(form.create());
  ASSERT_TRUE(gui_test::show_and_activate(form.dialog_window()));
  struct Step {
    int from, key, modifiers, to;
  };
  // The expected order is that of the form's template with the passive items left out: label lies
  // between push and check, gauge_bar between status_button and text_edit. After the tabs, which
  // come last, the order wraps round to push.
  const Step steps[] = {
      {push, WXK_TAB, wxMOD_NONE, check},
      {check, WXK_TAB, wxMOD_SHIFT, push},
      {push, WXK_RETURN, wxMOD_NONE, check},
      {check, WXK_RETURN, wxMOD_SHIFT, push},
      {status_button, WXK_TAB, wxMOD_NONE, text_edit},
      {text_edit, WXK_TAB, wxMOD_SHIFT, status_button},
      {status_button, WXK_RETURN, wxMOD_NONE, text_edit},
      {text_edit, WXK_RETURN, wxMOD_SHIFT, status_button},
      {9, WXK_TAB, wxMOD_NONE, tabs},
      {tabs, WXK_TAB, wxMOD_NONE, push},
      {push, WXK_TAB, wxMOD_SHIFT, tabs},
      {tabs, WXK_TAB, wxMOD_SHIFT, 9},
  };
  wxUIActionSimulator keys;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.from) + (s.key == WXK_TAB ? " Tab" : " Return") +
                 (s.modifiers == wxMOD_SHIFT ? " backwards" : ""));
    // Every step sets its own starting focus, so a wrong landing in one step does not shift the
    // following ones.
    ASSERT_TRUE(gui_test::focus_on(form.control(s.from)));
    keys.Char(s.key, s.modifiers);
    // Simulated keys arrive through the event queue, so the focus moves some time after Char
    // returns and has to be waited for.
    EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == form.control(s.to); }))
        << "the focus is on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0);
  }
}

// The status button draws its picture and text; pictures by style and status.
TEST(StatusButton, PicturesComeFromTheTableAndOutOfTableStylesAndStatusesShowNone)
{
  EXPECT_EQ(JIV::status_picture(3, warning_status), 1270);
  EXPECT_EQ(JIV::status_picture(1, pot_error_high_status), 1204);
  EXPECT_EQ(JIV::status_picture(2, good_status), 1207);
  EXPECT_EQ(JIV::status_picture(0, good_status), 0);
  EXPECT_EQ(JIV::status_picture(3, disabled_status), 0);
  EXPECT_EQ(JIV::status_picture(4, good_status), 0);
  EXPECT_EQ(JIV::status_picture(1, static_cast<Validation_status>(14)), 0);
  // A negative status would read before the start of the table, so the range check has to cover
  // the low end as well as the high one.
  EXPECT_EQ(JIV::status_picture(1, static_cast<Validation_status>(-1)), 0);
}

TEST(StatusButton, StyleThreeDrawsTheLightAtTheLeftAndTheTextBesideIt)
{
  Form form;
  Validation_status state = warning_status;
  auto* b = new JIV_status_report_button(state, &form, layout(status_button, "Crop file", 3));
  form.SetupWindow();
  const int height = 21;
  // The light takes a square at the left, 20 pixels wide for a height of 21, so its middle is at
  // (10, 10).
  const int side = height - 1;
  const wxImage picture = draw(*b, 160, height);
  EXPECT_EQ(pixel(picture, side / 2, side / 2), JIV::wx_colour(JIV::light_color(warning_status)));
  bool text_left = false, text_far_right = false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (!dark(picture, x, y)) continue;
      // Any dark pixel left of column 20 counts as text here, so the light itself must also stay
      // free of near-black colours.
      if (x < side) ADD_FAILURE() << "text over the light at " << x << "," << y;
      if (x < side + 40) text_left = true;
      // Text that starts near the light but never gets past column 140 is set at the left and not
      // centred in the remaining space.
      if (x > 140) text_far_right = true;
    }
  }
  EXPECT_TRUE(text_left);
  EXPECT_FALSE(text_far_right);

  // Another status, another light; status 13 and style 4 draw no picture.
  state = error_low_status;
  EXPECT_EQ(pixel(draw(*b, 160, height), side / 2, side / 2),
            JIV::wx_colour(JIV::light_color(error_low_status)));
  // The top right corner is clear of both light and text, so it gives the bare face colour to
  // compare with.
  const wxColour face = pixel(draw(*b, 160, height), 159, 0);
  state = disabled_status;
  EXPECT_EQ(pixel(draw(*b, 160, height), side / 2, 2), face);
  b->styles = 4;
  // The status goes back to one that has a picture in styles 1 to 3, so its absence is due to
  // style 4 alone.
  state = good_status;
  EXPECT_EQ(pixel(draw(*b, 160, height), side / 2, 2), face);
}

TEST(StatusButton, LargePicturesFillTheButtonWithTheTextCentred)
{
  Form form;
  Validation_status state = good_status;
  auto* b = new JIV_status_report_button(state, &form, layout(status_button, "Ready", 1));
  form.SetupWindow();
  const wxImage good = draw(*b, 100, 24);
  state = error_status;
  const wxImage error = draw(*b, 100, 24);
  EXPECT_NE(pixel(good, 8, 4), pixel(error, 8, 4));
  // Only the stronger channel is compared, which leaves the picture free to be shaded at this spot
  // near its corner.
  EXPECT_GT(error.GetRed(8, 4), error.GetGreen(8, 4));
  EXPECT_GT(good.GetGreen(8, 4), good.GetRed(8, 4));
  bool centre_text = false;
  // The middle 20 of 100 columns are searched, where text set at the left could be missed but
  // centred text has to pass.
  for (int x = 40; x < 60; ++x)
    for (int y = 4; y < 20; ++y) centre_text |= dark(error, x, y);
  EXPECT_TRUE(centre_text);
}

TEST(StatusButton, AClickOpensTheReportAndNothingWithoutOne)
{
  gui_test::Scripted_ui ui;
  Temp_tree tree;
  tree.touch("reports/Crop.htm");
  Form form;
  Validation_status state = ready_status;
  auto* b = new JIV_status_report_button(state, &form, layout(status_button, "", 2));
  static_cast<platform::gui::Owner_drawn*>(form.control(status_button))->click();
  EXPECT_TRUE(ui.launcher.calls().empty());
  // The name differs in case from the file on disk, Crop.htm. The launch must carry the spelling
  // found on disk, since a case-sensitive file system would not open the other.
  b->details_filename.set(tree.path("reports/crop.htm"));
  static_cast<platform::gui::Owner_drawn*>(form.control(status_button))->click();
  ASSERT_EQ(ui.launcher.calls().size(), 1u);
  EXPECT_EQ(ui.launcher.calls()[0].path, tree.path("reports/Crop.htm"));
}

TEST(CompletedGauge, CellsShareTheWidthInTheirStatusColours)
{
  Form form;
  auto* gauge = new JIV::Completed_gauge(&form, layout(gauge_bar));
  gauge->set(0, good_status);
  gauge->set(1, error_status);
  gauge->set(2, unavailable_status);
  const wxImage picture = draw(*gauge, 100, 10);
  const wxColour green(0, 255, 0), red(255, 0, 0), blue(0, 0, 255);
  // Three cells in 100 pixels are 34 wide, so the colours change at 34 and 68 and the last cell
  // makes do with the remaining 32.
  for (auto [x, colour] : {std::pair{0, green}, {33, green}, {34, red}, {67, red}, {68, blue}, {99, blue}})
    EXPECT_EQ(pixel(picture, x, 5), colour) << "x = " << x;
}

TEST(CompletedGauge, SettingACellBeyondTheEndGrowsTheRowWithCellsOfStatusZero)
{
  Form form;
  auto* gauge = new JIV::Completed_gauge(&form, layout(gauge_bar));
  // Setting index 5 in an empty gauge creates cells 0 to 5, and the call answers with the value
  // stored.
  EXPECT_EQ(gauge->set(5, good_status), good_status);
  EXPECT_EQ(gauge->get_cell_count(), 6u);
  // 120 / 6 is exactly 20, so the width is the whole quotient plus one and not a rounding up.
  // Cells 0 to 4 cover columns 0 to 104, and the last one gets the 15 columns from 105.
  const wxImage picture = draw(*gauge, 120, 8);  // cells 21 pixels wide
  EXPECT_EQ(pixel(picture, 0, 0), wxColour(0, 0, 255));
  EXPECT_EQ(pixel(picture, 104, 7), wxColour(0, 0, 255));
  EXPECT_EQ(pixel(picture, 105, 0), wxColour(0, 255, 0));
  EXPECT_EQ(pixel(picture, 119, 7), wxColour(0, 255, 0));

  // Values without a status colour paint grey; an empty gauge paints nothing.
  gauge->set(0, disabled_status);
  // A cell accepts a number that is no status at all; it is sorted out when painting. Column 24,
  // checked below, lies in this cell, which spans 21 to 41.
  gauge->set(1, 200);
  const wxImage grey = draw(*gauge, 120, 8);
  EXPECT_EQ(pixel(grey, 3, 3), wxColour(128, 128, 128));
  EXPECT_EQ(pixel(grey, 24, 3), wxColour(128, 128, 128));
  auto* empty = new JIV::Completed_gauge(&form, layout(gauge_bar));
  // White is the fill that draw puts down first. With no cells there is also no count to divide
  // the width by, so painting has to stop before that.
  EXPECT_EQ(pixel(draw(*empty, 50, 8), 10, 4), wxColour(255, 255, 255));
}

}  // namespace
