// Forms built from templates: controls, radio groups, Enter as Tab, leave-validation, the
// page selector strip and the size lint.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <utility>
#include <vector>

#include "../../support/gui_test.h"
#include "platform/gui/form_panel.h"
#include "platform/gui/page_tabs.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Form_panel;
using platform::gui::no_id;
using platform::gui::Template_item;

// Builds forms from constant tables and checks the resulting controls, first by calling them
// directly and then with real keys and focus on a shown dialog. Each table row gives an id, a
// kind, a caption and a place in dialog units, and where needed a radio group and a style. The
// form turns the rows into child windows in table order, and that order also decides where Tab and
// Enter go. Controls are looked up by their table id, which can differ from the id the toolkit
// window carries. The focus tests share one hook that may refuse to let a control be left.
constexpr Template_item every_kind[] = {
    {no_id, Control_kind::static_text, 0, "Name", 4, 4, 40, 8},
    {10, Control_kind::edit, 0, "first", 48, 2, 80, 12},
    {11, Control_kind::edit, 0, "second", 48, 18, 80, 12},
    {12, Control_kind::check_box, 0, "Check", 48, 34, 80, 10},
    {no_id, Control_kind::group_box, 0, "Kinds", 2, 46, 130, 40},
    {20, Control_kind::radio_button, 0, "A", 8, 56, 50, 10, 1},
    {21, Control_kind::radio_button, 0, "B", 8, 70, 50, 10, 1},
    {22, Control_kind::radio_button, 0, "C", 70, 56, 50, 10, 2},
    {23, Control_kind::radio_button, 0, "D", 70, 70, 50, 10, 2},
    {30, Control_kind::list_box, 0, "", 140, 2, 60, 40},
    {31, Control_kind::combo_box, 0, "", 140, 46, 60, 14},
    {32, Control_kind::owner_drawn, 0, "drawn", 140, 64, 60, 14},
    {wxID_SAVE, Control_kind::push_button, 0, "Save", 210, 40, 50, 14},
    {1, Control_kind::push_button, 0, "OK", 210, 2, 50, 14},
    {2, Control_kind::push_button, 0, "Cancel", 210, 20, 50, 14},
    {40, Control_kind::page_tabs, 0, "", 0, 92, 200, 20},
};
// The size is in dialog units too. The rows reach 260 across (210 + 50) and 112 down (92 + 20), so
// everything fits inside 264 by 114.
constexpr Dialog_template every_kind_template{500, "Every kind", 264, 114, every_kind};

// A dialog holding one form, destroyed with the test.
struct Form_in_dialog {
  explicit Form_in_dialog(const Dialog_template& t) : dialog(new wxDialog(nullptr, wxID_ANY, "form"))
  {
    // The panel is a child of the dialog, which therefore owns it and destroys it.
    panel = new Form_panel(dialog, t);
    dialog->SetClientSize(panel->form_size());
  }
  ~Form_in_dialog() { delete dialog; }
  wxDialog* dialog;
  Form_panel* panel;
};

TEST(FormPanel, BuildsEveryControlOfItsKindAtItsPlaceInTableOrder)
{
  Form_in_dialog f(every_kind_template);
  Form_panel& p = *f.panel;
  EXPECT_NE(dynamic_cast<wxTextCtrl*>(p.control(10)), nullptr);
  EXPECT_NE(dynamic_cast<wxCheckBox*>(p.control(12)), nullptr);
  EXPECT_NE(dynamic_cast<wxRadioButton*>(p.control(20)), nullptr);
  EXPECT_NE(dynamic_cast<wxListBox*>(p.control(30)), nullptr);
  EXPECT_NE(dynamic_cast<wxChoice*>(p.control(31)), nullptr);
  EXPECT_NE(dynamic_cast<platform::gui::Page_tabs*>(p.control(40)), nullptr);
  EXPECT_NE(p.page_tabs(40), nullptr);
  // Asking for page tabs by the id of another kind of control gives null, as an unknown id does in
  // the general lookup.
  EXPECT_EQ(p.page_tabs(10), nullptr);
  EXPECT_EQ(p.control(99), nullptr);
  // Table ids 1 and 2 become the toolkit's OK and Cancel ids, while the lookup still takes the
  // table's numbers.
  EXPECT_EQ(p.control(1)->GetId(), wxID_OK);
  EXPECT_EQ(p.control(2)->GetId(), wxID_CANCEL);
  EXPECT_EQ(p.control(wxID_SAVE)->GetId(), platform::gui::wx_id_of(wxID_SAVE));
  EXPECT_EQ(p.control(wxID_SAVE)->GetLabel(), "Save");  // not the toolkit's stock button
  EXPECT_EQ(static_cast<wxTextCtrl*>(p.control(11))->GetValue(), "second");

  const platform::gui::Dialog_units& u = p.units();
  EXPECT_GE(u.y(14), p.control(1)->GetBestSize().y);  // a 14-unit button row holds a button
  // Places and sizes are converted for each axis on its own, so x and y must not be swapped in
  // these calls.
  EXPECT_EQ(p.control(11)->GetPosition(), wxPoint(u.x(48), u.y(18)));
  EXPECT_EQ(p.control(11)->GetSize(), wxSize(u.x(80), u.y(12)));
  EXPECT_EQ(p.GetSize(), wxSize(u.x(264), u.y(114)));

  ASSERT_EQ(p.controls().size(), std::size(every_kind));
  for (size_t i = 0; i < p.controls().size(); ++i) {
    // Addresses are compared, not contents: the form refers to the caller's table, so a table has
    // to outlive the forms built from it.
    EXPECT_EQ(p.controls()[i].item, &every_kind[i]);
    EXPECT_EQ(p.item_of(p.controls()[i].window), &every_kind[i]);
  }
  // Tab order is table order: the first edit is followed by the second.
  wxWindowList& children = p.GetChildren();
  auto at = [&](wxWindow* w) { return std::find(children.begin(), children.end(), w); };
  EXPECT_LT(std::distance(children.begin(), at(p.control(10))),
            std::distance(children.begin(), at(p.control(11))));
}

TEST(FormPanel, RadioGroupsStayApartAndCanShowNoSelection)
{
  Form_in_dialog f(every_kind_template);
  auto radio = [&](int id) { return static_cast<wxRadioButton*>(f.panel->control(id)); };
  // B belongs to group 1 and D to group 2. If all four buttons formed one group, choosing D would
  // switch B off.
  radio(21)->SetValue(true);
  radio(23)->SetValue(true);
  EXPECT_FALSE(radio(20)->GetValue());
  EXPECT_TRUE(radio(21)->GetValue());
  EXPECT_TRUE(radio(23)->GetValue());
  // Clears A and B only; D in group 2 stays chosen.
  f.panel->select_no_radio(1);
  EXPECT_FALSE(radio(20)->GetValue());
  EXPECT_FALSE(radio(21)->GetValue());
  EXPECT_TRUE(radio(23)->GetValue());
  // An emptied group must still accept a new choice.
  radio(20)->SetValue(true);
  EXPECT_TRUE(radio(20)->GetValue());
}

TEST(FormPanel, PageTabsReportOnlyTheUsersChoice)
{
  Form_in_dialog f(every_kind_template);
  platform::gui::Page_tabs& tabs = *f.panel->page_tabs(40);
  std::vector<int> chosen;
  tabs.on_chosen = [&](int index) { chosen.push_back(index); };
  tabs.add_page("One");
  tabs.add_page("Two");
  tabs.add_page("Three");
  // A selection made by the program moves the strip without calling the handler. The index 7 after
  // it is ignored, so tab 2 stays selected.
  tabs.select(2);
  tabs.select(7);  // no such tab
  EXPECT_EQ(tabs.selected(), 2);
  EXPECT_TRUE(chosen.empty());
  // Unlike select, this toolkit call sends the change event, so it can stand in for the user.
  tabs.SetSelection(1);  // as a click does
  EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST(FormPanel, SizeLintFindsControlsTooSmallForTheToolkit)
{
  // Static storage gives the items a constant address, which the constexpr template below needs.
  // The first button fits; the second is too low at 6 units, the third too narrow at 30 and the
  // tab strip too low at 12.
  static constexpr Template_item items[] = {
      {1, Control_kind::push_button, 0, "OK", 0, 0, 50, 14},
      {10, Control_kind::push_button, 0, "Squeezed", 0, 20, 50, 6},
      {11, Control_kind::push_button, 0, "A caption far too long for its button", 0, 30, 30, 14},
      {12, Control_kind::page_tabs, 0, "", 0, 50, 100, 12},
  };
  static constexpr Dialog_template t{600, "small", 120, 70, items};
  Form_in_dialog f(t);
  f.panel->page_tabs(12)->add_page("Page");
  const std::vector<std::string> found = f.panel->lint_sizes();
  // Three findings for four rows, in table order. The button that fits leaves no entry, so
  // found[0] is about button 10.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_NE(found[0].find("push button 10 needs"), std::string::npos) << found[0];
  EXPECT_NE(found[1].find("push button 11 needs"), std::string::npos) << found[1];
  EXPECT_NE(found[1].find("pixels across"), std::string::npos) << found[1];
  EXPECT_NE(found[2].find("page tabs 12 needs"), std::string::npos) << found[2];
}

TEST(FormPanel, ASmallButtonNeedsOnlyTheWidthOfItsCaption)
{
  // Both buttons have the same caption and the same 20 by 14 units, so only the style can make the
  // difference. An ordinary button asks for more width than its caption needs, which is why one of
  // the two is reported.
  static constexpr Template_item items[] = {
      {10, Control_kind::push_button, 0, "31", 0, 0, 20, 14, 0, platform::gui::item_style::small_button},
      {11, Control_kind::push_button, 0, "31", 30, 0, 20, 14},
  };
  static constexpr Dialog_template t{601, "small", 60, 20, items};
  Form_in_dialog f(t);
  EXPECT_EQ(f.panel->lint_sizes().size(), 1u);
  EXPECT_LT(f.panel->control(10)->GetBestSize().x, f.panel->control(11)->GetBestSize().x);
}

// Real keys and real focus on a shown dialog.
class FormFocus : public ::testing::Test {
 protected:
  void SetUp() override
  {
    form = std::make_unique<Form_in_dialog>(every_kind_template);
    // Button events travel up from the control to the panel. The handler does not skip them, so a
    // press is recorded here and goes no further to the dialog.
    form->panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { pressed.push_back(e.GetId()); });
    ASSERT_TRUE(gui_test::show_and_activate(form->dialog));
  }
  wxWindow* control(int id) { return form->panel->control(id); }

  std::unique_ptr<Form_in_dialog> form;
  std::vector<int> pressed;
};

TEST_F(FormFocus, EnterMovesToTheNextControlAndNeverPressesAButton)
{
  ASSERT_TRUE(gui_test::focus_on(control(10)));
  wxUIActionSimulator keys;
  keys.Char(WXK_RETURN);
  // Simulated keys pass through the event loop, so the focus moves some time after the call and
  // has to be waited for.
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == control(11); }));
  keys.Char(WXK_RETURN, wxMOD_SHIFT);
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == control(10); }));
  keys.Char(WXK_NUMPAD_ENTER);
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == control(11); }));
  // Lets late events arrive first; otherwise a button press still on its way would go unnoticed.
  gui_test::settle();
  EXPECT_TRUE(pressed.empty());
  EXPECT_TRUE(form->dialog->IsShown());
}

TEST_F(FormFocus, LeavingAControlIsJudgedAndARefusalReturnsTheFocusOnce)
{
  std::vector<std::pair<int, int>> judged;  // left, entered (0: none)
  bool refuse = false;
  // True lets the focus go and false calls it back. The entered window can be null, recorded as 0,
  // when no other control takes the focus.
  form->panel->set_leave_hook([&](wxWindow* left, wxWindow* entered) {
    judged.emplace_back(left->GetId(), entered ? entered->GetId() : 0);
    return !refuse;
  });
  ASSERT_TRUE(gui_test::focus_on(control(10)));
  ASSERT_TRUE(gui_test::focus_on(control(11)));
  EXPECT_EQ(judged, (std::vector<std::pair<int, int>>{{10, 11}}));

  refuse = true;
  // Set directly, because this focus is not meant to stay: the hook refuses and control 11 gets it
  // back.
  control(12)->SetFocus();
  EXPECT_TRUE(gui_test::wait_for([&] { return wxWindow::FindFocus() == control(11) && judged.size() == 2; }));
  gui_test::settle();
  EXPECT_EQ(wxWindow::FindFocus(), control(11));
  // The way back from 12 to 11 is not judged. It would otherwise add a third pair and, with the
  // hook still refusing, could send the focus back and forth.
  EXPECT_EQ(judged, (std::vector<std::pair<int, int>>{{10, 11}, {11, 12}}));

  // Towards OK or Cancel nothing is judged.
  ASSERT_TRUE(gui_test::focus_on(control(1)));
  ASSERT_TRUE(gui_test::focus_on(control(2)));
  EXPECT_EQ(judged.size(), 2u);

  // Before a save from a menu, the control with the focus is judged as if it were left.
  refuse = false;
  ASSERT_TRUE(gui_test::focus_on(control(10)));
  // Drops whatever the move from Cancel to control 10 may have recorded, so that only the two
  // direct calls count.
  judged.clear();
  EXPECT_TRUE(form->panel->judge_focused());
  refuse = true;
  EXPECT_FALSE(form->panel->judge_focused());
  EXPECT_EQ(judged, (std::vector<std::pair<int, int>>{{10, 0}, {10, 0}}));
}

}  // namespace
