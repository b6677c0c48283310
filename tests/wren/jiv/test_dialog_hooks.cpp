// What editors need of their dialogs: hooks for list boxes and for edits the user leaves,
// colours of one control, a drawing panel placed in dialog units, and modal child dialogs
// that never outlive their owner.
#include <gtest/gtest.h>
#include <wx/dc.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>
#include <utility>
#include <vector>

#include "../../support/gui_test.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/modal.h"
#include "press_button.h"
#include "wren/jiv/dialog.h"
#include "wren/jiv/drawing_panel.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;

constexpr Template_item hook_items[] = {
    {10, Control_kind::edit, 0, "a", 4, 4, 60, 12},
    {11, Control_kind::edit, 0, "b", 4, 20, 60, 12},
    {20, Control_kind::list_box, 0, "", 70, 4, 60, 50},
    {30, Control_kind::owner_drawn, 0, "", 4, 40, 60, 40},
    {1, Control_kind::push_button, 0, "OK", 140, 4, 50, 14},
    {2, Control_kind::push_button, 0, "Cancel", 140, 22, 50, 14},
};
constexpr Dialog_template hook_template{900, "Hooks", 194, 84, hook_items};
constexpr Template_item child_items[] = {
    {1, Control_kind::push_button, 0, "OK", 4, 4, 50, 14},
    {2, Control_kind::push_button, 0, "Cancel", 4, 22, 50, 14},
};
constexpr Dialog_template child_template{901, "Operation", 60, 40, child_items};

const platform::gui::Dialog_templates& hook_templates()
{
  static const platform::gui::Dialog_templates module{&hook_template, &child_template};
  return module;
}

const JIV_dialog_layout LO_hooks = {900, 0, 0, 84, 194, "", nullptr, 0};
const JIV_dialog_layout LO_child = {901, 0, 0, 40, 60, "", nullptr, 0};
const JIV_static_no_caption_layout LO_panel = {30, 0, 40, 4, 40, 60, nullptr, 0, 0};

class Hook_form : public JIV_form_dialog {
 public:
  explicit Hook_form(JIV_hosting hosting = JIV_hosting::dialog, wxWindow* parent = nullptr)
      : JIV_form_dialog(parent, LO_hooks, hook_templates(), hosting)
  {
    panel = new JIV_drawing_panel(this, LO_panel);
  }
  void list_selection_changed(int id) override { selections.push_back(id); }
  void list_double_clicked(int id) override { double_clicks.push_back(id); }
  bool edit_focus_lost(int id) override
  {
    left_edits.push_back(id);
    return refusals-- <= 0;
  }
  wxWindow* control(int id) const { return form_window().control(id); }
  wxListBox* list() const { return static_cast<wxListBox*>(control(20)); }

  JIV_drawing_panel* panel = nullptr;
  std::vector<int> selections, double_clicks, left_edits;
  int refusals = 0;
};

// The screen place of the middle of a list box's item.
wxPoint item_on_screen(wxListBox& list, int item)
{
  const wxSize size = list.GetClientSize();
  int top = -1, bottom = -1;
  for (int y = 0; y < size.y; ++y) {
    if (list.HitTest(wxPoint(size.x / 2, y)) != item) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  return list.ClientToScreen(wxPoint(size.x / 2, top < 0 ? -100 : (top + bottom) / 2));
}

TEST(DialogHooks, ListHooksHearTheUserAndNotTheProgram)
{
  Hook_form form;
  form.list()->Append(wxArrayString(3, std::vector<wxString>{"one", "two", "three"}.data()));
  form.create();
  ASSERT_TRUE(gui_test::show_and_activate(form.dialog_window()));
  form.list()->SetSelection(0);  // the program's choice is not reported
  gui_test::settle();
  EXPECT_TRUE(form.selections.empty());

  wxUIActionSimulator mouse;
  mouse.MouseMove(item_on_screen(*form.list(), 1));
  mouse.MouseClick();
  ASSERT_TRUE(gui_test::wait_for([&] { return !form.selections.empty(); }));
  EXPECT_EQ(form.selections, std::vector<int>{20});
  EXPECT_EQ(form.list()->GetSelection(), 1);
  EXPECT_TRUE(form.double_clicks.empty());

  wxMilliSleep(600);  // so that the two clicks are not taken for one double-click
  gui_test::settle();
  mouse.MouseMove(item_on_screen(*form.list(), 2));
  mouse.MouseDblClick();
  ASSERT_TRUE(gui_test::wait_for([&] { return !form.double_clicks.empty(); }));
  EXPECT_EQ(form.double_clicks, std::vector<int>{20});
  EXPECT_EQ(form.list()->GetSelection(), 2);
  EXPECT_EQ(form.selections.back(), 20);
}

TEST(DialogHooks, AnEditThatKeepsTheFocusIsJudgedOnceAndNothingLoops)
{
  Hook_form form;
  form.create();
  ASSERT_TRUE(gui_test::show_and_activate(form.dialog_window()));
  ASSERT_TRUE(gui_test::focus_on(form.control(10)));
  gui_test::settle();
  form.left_edits.clear();
  form.refusals = 1;
  wxUIActionSimulator keys;
  keys.Char(WXK_TAB);
  ASSERT_TRUE(gui_test::wait_for([&] { return !form.left_edits.empty(); }));
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == form.control(10); }));
  for (int i = 0; i < 5; ++i) gui_test::settle();
  EXPECT_EQ(form.left_edits, std::vector<int>{10});  // neither 11 nor 10 again
  EXPECT_EQ(wxWindow::FindFocus(), form.control(10));

  keys.Char(WXK_TAB);  // now it may go
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == form.control(11); }));
  keys.Char(WXK_TAB);
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() != form.control(11); }));
  gui_test::settle();
  EXPECT_EQ(form.left_edits, (std::vector<int>{10, 10, 11}));
  // Before a Save the focused edit is judged too; a list box is not an edit.
  ASSERT_TRUE(gui_test::focus_on(form.control(11)));
  gui_test::settle();
  form.left_edits.clear();
  EXPECT_TRUE(form.judge_focused());
  EXPECT_EQ(form.left_edits, std::vector<int>{11});
}

TEST(DialogHooks, OneControlTakesTheColoursTheDialogGivesIt)
{
  Hook_form form;
  auto* edit = static_cast<wxTextCtrl*>(form.control(11));
  const wxColour plain_text = edit->GetForegroundColour();
  const wxColour plain_background = edit->GetBackgroundColour();
  ASSERT_NE(plain_background, *wxRED);

  EXPECT_TRUE(form.set_control_colors(11, *wxWHITE, *wxRED));
  EXPECT_FALSE(form.set_control_colors(99, *wxWHITE, *wxRED));
  EXPECT_EQ(edit->GetForegroundColour(), *wxWHITE);
  EXPECT_EQ(edit->GetBackgroundColour(), *wxRED);
  EXPECT_NE(form.control(10)->GetBackgroundColour(), *wxRED);  // only that control

  // Shown, it keeps them: nothing asks the dialog again when the control paints.
  form.create();
  ASSERT_TRUE(gui_test::show_and_activate(form.dialog_window()));
  edit->Refresh();
  gui_test::settle();
  EXPECT_EQ(edit->GetBackgroundColour(), *wxRED);

  EXPECT_TRUE(form.set_control_colors(11, wxNullColour, wxNullColour));
  EXPECT_EQ(edit->GetForegroundColour(), plain_text);
  EXPECT_EQ(edit->GetBackgroundColour(), plain_background);
}

TEST(DialogHooks, ADrawingPanelSitsInDialogUnitsPaintsAndHearsClicks)
{
  Hook_form form;
  JIV_drawing_panel& panel = *form.panel;
  wxWindow* window = panel.get_window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(form.template_problems().empty());
  const platform::gui::Dialog_units& u = form.form_window().units();
  EXPECT_EQ(window->GetPosition(), wxPoint(u.x(4), u.y(40)));
  EXPECT_EQ(panel.size(), wxSize(u.x(60), u.y(40)));

  window->SetBackgroundColour(*wxWHITE);
  wxSize painted_size;
  panel.on_paint = [&](wxDC& dc, const wxSize& size) {
    painted_size = size;
    dc.SetPen(*wxBLUE_PEN);
    dc.SetBrush(*wxBLUE_BRUSH);
    dc.DrawRectangle(0, 0, size.x / 2, size.y);  // the left half
  };
  const wxImage picture = panel.picture().ConvertToImage();
  ASSERT_EQ(picture.GetSize(), panel.size());
  EXPECT_EQ(painted_size, panel.size());
  auto pixel = [&](int x, int y) {
    return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
  };
  // Away from the rectangle's edge, which the device smooths.
  EXPECT_EQ(pixel(2, 2), *wxBLUE);
  EXPECT_EQ(pixel(panel.size().x / 2 - 3, panel.size().y - 3), *wxBLUE);
  EXPECT_EQ(pixel(panel.size().x / 2 + 3, 2), *wxWHITE);
  EXPECT_EQ(pixel(panel.size().x - 1, panel.size().y - 1), *wxWHITE);

  std::vector<std::pair<int, wxPoint>> clicks;
  panel.on_click = [&](int button, const wxPoint& at) { clicks.emplace_back(button, at); };
  form.create();
  ASSERT_TRUE(gui_test::show_and_activate(form.dialog_window()));
  wxUIActionSimulator mouse;
  mouse.MouseMove(window->ClientToScreen(wxPoint(7, 9)));
  mouse.MouseClick();
  ASSERT_TRUE(gui_test::wait_for([&] { return !clicks.empty(); }));
  mouse.MouseMove(window->ClientToScreen(wxPoint(panel.size().x - 3, 5)));
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(gui_test::wait_for([&] { return clicks.size() == 2; }));
  EXPECT_EQ(clicks[0], std::make_pair(1, wxPoint(7, 9)));
  EXPECT_EQ(clicks[1], std::make_pair(2, wxPoint(panel.size().x - 3, 5)));
}

TEST(ChildDialogs, TheOwnerCannotCloseWhileItsChildRuns)
{
  Hook_form owner;
  owner.create();
  JIV_dialog child(owner.dialog_window(), LO_child, hook_templates());
  std::vector<int> owner_closed;
  owner.on_closed = [&](int r) { owner_closed.push_back(r); };
  bool ran = false;
  gui_test::Playing_user user([&](wxDialog& dialog) {
    ran = true;
    EXPECT_EQ(&dialog, child.dialog_window());
    EXPECT_TRUE(owner.has_running_child());
    EXPECT_FALSE(owner.CloseWindow(1));
    EXPECT_FALSE(owner.CloseWindow(2));
    wxCloseEvent close_box(wxEVT_CLOSE_WINDOW);
    close_box.SetCanVeto(true);
    owner.dialog_window()->GetEventHandler()->ProcessEvent(close_box);
    EXPECT_TRUE(close_box.GetVeto());
    EXPECT_TRUE(owner.dialog_window()->IsShown());
    EXPECT_EQ(child.execute_for(owner), 2);  // one run at a time
    press(child, 1);
    return static_cast<int>(wxID_CANCEL);
  });
  EXPECT_EQ(child.execute_for(owner), 1);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(owner_closed.empty());
  EXPECT_FALSE(owner.has_running_child());
  EXPECT_TRUE(owner.CloseWindow(2));
  EXPECT_EQ(owner_closed, std::vector<int>{2});
}

// The owner is deleted while its child runs a real modal loop: the run ends first, with
// Cancel, and every window goes once the run has unwound, the child's with it.
TEST(ChildDialogs, AnOwnerThatGoesEndsItsChildsRunFirst)
{
  for (JIV_hosting hosting : {JIV_hosting::dialog, JIV_hosting::panel}) {
    SCOPED_TRACE(hosting == JIV_hosting::dialog ? "dialog" : "panel");
    wxFrame* document = new wxFrame(nullptr, wxID_ANY, "document");
    auto* owner = new Hook_form(hosting, document);
    owner->create();
    document->Show();
    wxWeakRef<wxWindow> owners_window(owner->host_window());
    auto child = std::make_unique<JIV_dialog>(owner->host_window(), LO_child, hook_templates());
    wxWeakRef<wxWindow> childs_window(child->dialog_window());

    gui_test::Playing_user real_runs({});
    bool ran_modally = false;
    int result = 0;
    {
      // What the test does inside the run is queued on a handler of its own, which drops it
      // when the run is over: nothing is left to run once this round's objects are gone.
      wxEvtHandler inside_the_run;
      inside_the_run.CallAfter([&] {
        ran_modally = childs_window && static_cast<wxDialog*>(childs_window.get())->IsModal();
        delete owner;
        owner = nullptr;
      });
      // Only against a hang: a run that nothing ended (or that never reached the step above)
      // is ended here, so that the test fails instead of hanging.
      wxTimer hang_guard;
      hang_guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ADD_FAILURE() << "the child's run did not end";
        if (childs_window) static_cast<wxDialog*>(childs_window.get())->EndModal(wxID_OK);
      });
      hang_guard.StartOnce(static_cast<int>(gui_test::patience * 1000));
      result = child->execute_for(*owner);
    }
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(ran_modally);
    EXPECT_EQ(owner, nullptr);
    ASSERT_TRUE(owners_window);  // kept, hidden, until the child goes
    EXPECT_FALSE(owners_window->IsShown());
    EXPECT_FALSE(childs_window->IsShown());

    child.reset();
    EXPECT_TRUE(gui_test::wait_for([&] { return !owners_window && !childs_window; }));
    EXPECT_TRUE(document->GetChildren().empty());
    delete document;
  }
}

}  // namespace
