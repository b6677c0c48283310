// Paged form dialogs: pages and tabs, titles, the modified flag, Enter as Tab, closing,
// the two hostings, and the lint of the library's templates.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>

#include "../../support/gui_test.h"
#include "phrases.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/modal.h"
#include "platform/gui/page_tabs.h"
#include "platform/os/text_compare.h"
#include "press_button.h"
#include "wren/jiv/dialog.h"
#include "wren/jiv/sample_form.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;

constexpr Control_kind edit = Control_kind::edit;
constexpr Control_kind button = Control_kind::push_button;

// Page 0 shows an item on every page, n on page n, and -n on the pages other than n. Items 11 and
// 13 can share a place because pages 2 and 3 are not shown together. Items 13 and 20 have no
// layout below, so their page comes from here alone.
constexpr Template_item paged_items[] = {
    {10, edit, 0, "every page", 4, 4, 80, 12},
    {11, edit, 2, "page 2", 4, 20, 80, 12},
    {12, edit, -2, "all but 2", 4, 36, 80, 12},
    {13, edit, 3, "page 3", 4, 20, 80, 12},
    {20, edit, 0, "last", 4, 52, 80, 12},
    {1, button, 0, "OK", 100, 4, 50, 14},
    {2, button, 0, "Cancel", 100, 22, 50, 14},
    {9, button, 0, "Help", 100, 40, 50, 14},
    {30, Control_kind::page_tabs, 0, "", 0, 70, 150, 20},
};
constexpr Dialog_template paged_template{800, "Paged", 154, 92, paged_items};
constexpr Template_item plain_items[] = {{10, edit, 0, "", 4, 4, 80, 12},
                                         {1, button, 0, "OK", 100, 4, 50, 14}};
constexpr Dialog_template plain_template{810, "Plain", 154, 40, plain_items};

const platform::gui::Dialog_templates& test_templates()
{
  static const platform::gui::Dialog_templates module{&paged_template, &plain_template};
  return module;
}

const JIV_dialog_layout LO_paged = {800, 0, 0, 92, 154, "", "paged\\form.htm", 0};
const JIV_static_edit_layout LO_every = {10, 0, 0, 0, 0, nullptr, 0, 0};
// Repeats the page that the template already gives control 11, so the control lands on the page
// list twice.
const JIV_static_edit_layout LO_page2 = {11, 2, 0, 0, 0, nullptr, 0, 0};
const JIV_static_edit_layout LO_all_but_2 = {12, -2, 0, 0, 0, nullptr, 0, 0};

class Paged_form : public JIV_form_dialog {
 public:
  explicit Paged_form(const JIV_layout& layout = LO_paged, JIV_hosting hosting = JIV_hosting::dialog,
                      wxWindow* parent = nullptr)
      : JIV_form_dialog(parent, layout, test_templates(), hosting)
  {
    // take_control gives the window with the layout's id if its kind is among those listed.
    // Otherwise it returns null and records a template problem, so a form whose template is
    // missing can still be built.
    every = new JIV_control_enhancements(this, LO_every, take_control(LO_every, {edit}));
    new JIV_control_enhancements(this, LO_page2, take_control(LO_page2, {edit}));
    new JIV_control_enhancements(this, LO_all_but_2, take_control(LO_all_but_2, {edit}));
    // The tabs have to be set before pages are added: add_page ignores the call on a form without
    // them.
    set_tabs_resource(30);
    for (const char* label : {"One", "Two", "Three"}) add_page(label);
  }
  void show_hide_controls() override
  {
    ++show_hides;
    // The base does the showing and hiding; without this call the controls of other pages would
    // stay on screen.
    JIV_form_dialog::show_hide_controls();
  }
  bool CanClose() override { return may_close; }
  // Records the ids of the control left and the one entered, with 0 when there is no window
  // entered, and accepts the move.
  bool leave_control(wxWindow* left, wxWindow* entered) override
  {
    left_controls.emplace_back(left->GetId(), entered ? entered->GetId() : 0);
    return true;
  }
  wxWindow* control(int id) const { return form_window().control(id); }
  bool shown(int id) const { return control(id)->IsShown(); }

  int show_hides = 0;
  bool may_close = true;
  JIV_control_enhancements* every = nullptr;
  std::vector<std::pair<int, int>> left_controls;
};

TEST(FormDialog, ControlsShowOnTheirPages)
{
  Paged_form form;
  // Checking page 2 against the items: 0 shows, 2 shows, -2 hides and 3 hides. On page 3 the
  // answers for 2, -2 and 3 turn round. No SetupWindow call is needed first.
  form.show_page(2);
  EXPECT_TRUE(form.shown(10));
  EXPECT_TRUE(form.shown(11));
  EXPECT_FALSE(form.shown(12));
  EXPECT_FALSE(form.shown(13));
  form.show_page(3);
  EXPECT_TRUE(form.shown(10));
  EXPECT_FALSE(form.shown(11));
  EXPECT_TRUE(form.shown(12));
  EXPECT_TRUE(form.shown(13));
  EXPECT_EQ(form.current_page, 3);
}

TEST(FormDialog, OpensOnPageOneAndFollowsTheTabTheUserChooses)
{
  Paged_form form;
  form.SetupWindow();
  EXPECT_EQ(form.current_page, 1);
  ASSERT_NE(form.tabs, nullptr);
  EXPECT_EQ(form.tabs->GetPageCount(), 3u);
  // Tabs count from 0 and pages from 1, so page 1 is tab 0 and page 3 is tab 2.
  EXPECT_EQ(form.tabs->selected(), 0);
  EXPECT_EQ(form.show_page(3), 3);
  EXPECT_EQ(form.tabs->selected(), 2);
  form.tabs->SetSelection(1);  // as a click does
  EXPECT_EQ(form.current_page, 2);
  EXPECT_TRUE(form.shown(11));
  EXPECT_FALSE(form.shown(12));
}

TEST(FormDialog, OnlyControlsOfAPageAreOnThePageList)
{
  Paged_form form;
  auto listed = [&](int id) {
    return std::count_if(form.page_list.begin(), form.page_list.end(),
                         [&](const JIV_paged_control& e) { return e.control == form.control(id); });
  };
  EXPECT_EQ(listed(10), 0);  // page 0 in template and layout
  EXPECT_EQ(listed(11), 2);  // the template's page, then the layout's
  EXPECT_EQ(listed(12), 2);
  EXPECT_EQ(listed(13), 1);
  // A control that is not on the list is left alone by page changes and so stays visible.
  form.show_page(1);
  EXPECT_TRUE(form.shown(10));
}

TEST(FormDialog, TheShowAndHideHookRunsOnEveryPageChangeAlsoWithoutPagedControls)
{
  class Plain_form : public JIV_form_dialog {
   public:
    Plain_form()
        : JIV_form_dialog(nullptr, JIV_dialog_layout{810, 0, 0, 40, 154, "", nullptr, 0}, test_templates())
    {
    }
    // Counts without calling the base. The two show_page(2) calls below give 2, even though the
    // second stays on the same page.
    void show_hide_controls() override { ++calls; }
    int calls = 0;
  } form;
  EXPECT_TRUE(form.page_list.empty());
  form.add_page("no tabs: ignored");
  form.show_page(2);
  form.show_page(2);
  EXPECT_EQ(form.calls, 2);
  EXPECT_TRUE(form.form_window().control(10)->IsShown());
}

TEST(FormDialog, APlainFormIsAlwaysModifiedAndAFreeControlNever)
{
  Paged_form form;
  EXPECT_TRUE(form.get_modified());
  // Clearing the flag has no effect here: the control answers for its parent form, and a plain
  // form reports itself modified. Without a parent the answer is false, even after
  // set_modified(true).
  form.every->set_modified(false);
  EXPECT_TRUE(form.every->get_modified());
  EXPECT_EQ(form.every->get_parent_form(), &form);

  JIV_control_enhancements free_control(nullptr, LO_every, nullptr);
  free_control.set_modified(true);
  EXPECT_FALSE(free_control.get_modified());
  EXPECT_EQ(free_control.get_parent_form(), nullptr);
}

TEST(FormDialog, TitleFromTheLayoutOrTheTemplate)
{
  Paged_form from_template;
  EXPECT_EQ(from_template.get_title(), "Paged");
  EXPECT_EQ(from_template.dialog_window()->GetTitle(), "Paged");

  Paged_form from_text(JIV_dialog_layout{800, 0, 0, 92, 154, "Crop", nullptr, 0});
  EXPECT_EQ(from_text.dialog_window()->GetTitle(), "Crop");

  {
    // Number 1 in the layout below selects the first phrase supplied here. The block ends the life
    // of the phrases before the text compare mode is reset.
    Test_phrases phrases({"Soil"});
    Paged_form translated(JIV_dialog_layout_translating{800, 0, 0, 92, 154, 1, nullptr, 0});
    EXPECT_EQ(translated.dialog_window()->GetTitle(), "Soil");
  }
  platform::reset_text_compare_mode();

  const char* later = "Later";
  from_text.set_caption(later);
  EXPECT_EQ(from_text.dialog_window()->GetTitle(), "Later");
  EXPECT_EQ(from_text.prefered_caption_str, later);
  EXPECT_EQ(from_text.caption, "Crop");
}

TEST(FormDialog, AMissingTemplateOrControlIsAProblemNotACrash)
{
  Paged_form no_template(JIV_dialog_layout{999, 0, 0, 10, 10, "", nullptr, 0});
  ASSERT_FALSE(no_template.template_problems().empty());
  // The first problem is checked and not the full list, because the take_control calls in the
  // constructor may add problems of their own.
  EXPECT_EQ(no_template.template_problems().front(), "dialog 999 has no template");
  no_template.show_page(2);

  Paged_form form;
  EXPECT_TRUE(form.template_problems().empty());
  EXPECT_EQ(
      form.take_control(JIV_static_edit_layout{10, 0, 0, 0, 0, nullptr, 0, 0}, {Control_kind::check_box}),
      nullptr);
  EXPECT_EQ(form.take_control(JIV_static_edit_layout{77, 0, 0, 0, 0, nullptr, 0, 0}, {edit}), nullptr);
  EXPECT_EQ(form.template_problems(),
            (std::vector<std::string>{"dialog 800: control 10 is of kind edit, which its control cannot take",
                                      "dialog 800: control 77 is missing"}));
}

TEST(FormDialog, ModalRunsAnswerHowTheFormClosed)
{
  Paged_form form;
  int button_to_press = 1;
  std::vector<int> closed;
  form.on_closed = [&](int r) { closed.push_back(r); };
  // The user is played inside execute(), and button_to_press is captured by reference so that the
  // next run can act differently.
  gui_test::Playing_user user([&](wxDialog&) {
    EXPECT_EQ(form.current_page, 1);  // set up before it is shown
    if (button_to_press) press(form, button_to_press);
    return static_cast<int>(wxID_CANCEL);
  });
  EXPECT_EQ(form.execute(), 1);
  button_to_press = 2;
  EXPECT_EQ(form.execute(), 2);
  button_to_press = 0;  // the window went away without a button
  EXPECT_EQ(form.execute(), 2);
  // The third run returned 2 without calling on_closed, so three runs leave two entries.
  EXPECT_EQ(closed, (std::vector<int>{1, 2}));
}

TEST(FormDialog, AFormThatMayNotCloseStaysOpen)
{
  Paged_form form;
  std::vector<int> closed;
  form.on_closed = [&](int r) { closed.push_back(r); };
  form.create();
  form.may_close = false;
  press(form, 1);
  wxCloseEvent close_box(wxEVT_CLOSE_WINDOW);
  close_box.SetCanVeto(true);
  form.dialog_window()->GetEventHandler()->ProcessEvent(close_box);
  EXPECT_TRUE(close_box.GetVeto());
  EXPECT_TRUE(closed.empty());
  EXPECT_TRUE(form.dialog_window()->IsShown());

  form.may_close = true;
  // The same event is sent again. Its earlier veto may still be set, so the outcome is read from
  // on_closed and the window. The close box gives 2, as Cancel does.
  form.dialog_window()->GetEventHandler()->ProcessEvent(close_box);
  EXPECT_EQ(closed, std::vector<int>{2});
  EXPECT_FALSE(form.dialog_window()->IsShown());
}

TEST(FormDialog, ACentredDialogSitsInTheMiddleOfTheScreen)
{
  Paged_form form;
  // Has to be set before SetupWindow, which places the window. On a screen 1920 wide, a dialog 400
  // wide belongs at (1920 - 400) / 2 = 760.
  form.centered = true;
  form.SetupWindow();
  const wxSize screen = wxGetDisplaySize();
  const wxSize size = form.dialog_window()->GetSize();
  EXPECT_EQ(form.dialog_window()->GetPosition(), wxPoint((screen.x - size.x) / 2, (screen.y - size.y) / 2));
}

TEST(FormDialog, AFormEmbeddedInADocumentWindow)
{
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "document");
  std::string title;
  std::vector<int> closed;
  {
    Paged_form form(JIV_dialog_layout{800, 0, 0, 92, 154, "", nullptr, 0}, JIV_hosting::panel, frame);
    form.on_title = [&](const std::string& t) { title = t; };
    form.on_closed = [&](int r) { closed.push_back(r); };
    EXPECT_EQ(form.dialog_window(), nullptr);
    EXPECT_EQ(form.host_window(), &form.form_window());
    EXPECT_EQ(form.form_window().GetParent(), frame);
    // A panel has no modal run: execute() answers 2 without a user and does not call on_closed, so
    // the press further down makes the first entry.
    EXPECT_EQ(form.execute(), 2);
    EXPECT_TRUE(form.create());
    EXPECT_EQ(form.current_page, 1);
    // An embedded form has no title bar of its own, so a new caption goes to on_title for the host
    // to show.
    form.set_caption("Crop:maize.crp");
    EXPECT_EQ(title, "Crop:maize.crp");
    press(form, 1);
    EXPECT_EQ(closed, std::vector<int>{1});
    form.show_page(2);
    EXPECT_FALSE(form.shown(12));
  }
  // The block above ends the form before its parent frame is deleted. The form's window may be
  // gone by now or may remain as a hidden child, and both are accepted.
  EXPECT_TRUE(frame->GetChildren().empty() || !frame->GetChildren().front()->IsShown());
  delete frame;
}

TEST(FormDialog, EnterMovesToTheNextControlOfThePageAndLeavingIsJudged)
{
  Paged_form form;
  std::vector<int> closed;
  form.on_closed = [&](int r) { closed.push_back(r); };
  form.create();
  ASSERT_TRUE(gui_test::show_and_activate(form.dialog_window()));
  ASSERT_TRUE(gui_test::focus_on(form.control(10)));
  gui_test::settle();
  // Setting the focus may itself have reported a control being left, so the record starts empty
  // from here.
  form.left_controls.clear();
  wxUIActionSimulator keys;
  keys.Char(WXK_RETURN);
  // Page 1 shows 10, 12 and 20: the hidden 11 is passed over.
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == form.control(12); }));
  keys.Char(WXK_RETURN);
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == form.control(20); }));
  gui_test::settle();
  // Enter moved the focus and did not act as OK.
  EXPECT_TRUE(closed.empty());
  EXPECT_TRUE(form.dialog_window()->IsShown());
  EXPECT_EQ(form.left_controls, (std::vector<std::pair<int, int>>{{10, 12}, {12, 20}}));
}

// Every template of the library: the static lint with what its form's controls expect,
// and the sizes the toolkit really needs.
TEST(LibraryTemplates, PassTheLint)
{
  for (const Dialog_template* t : JIV::sample_templates().all()) {
    ASSERT_EQ(t->id, JIV::sample::dialog) << "a template without a form in this test";
    JIV_sample_form form(nullptr);
    form.SetupWindow();
    EXPECT_EQ(form.template_problems(), std::vector<std::string>{});
    EXPECT_EQ(platform::gui::lint_template(*t, form.expected_controls()), std::vector<std::string>{});
    EXPECT_EQ(form.form_window().lint_sizes(), std::vector<std::string>{});
    // Adding or removing a control in the sample form changes this number. It also guards against
    // a lint that passes because the list of expected controls was empty.
    EXPECT_EQ(form.expected_controls().size(), 17u);
  }
}

}  // namespace
