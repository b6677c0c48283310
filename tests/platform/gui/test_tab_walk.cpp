// The Tab walk that window tests judge forms by: it names a stop that takes the focus and
// shows nothing, and finds nothing to name on a form whose every stop shows the focus (a
// combo box among them, whose focus the toolkit gives to a part of it that it does not
// report).
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "platform/gui/form_panel.h"
#include "tests/support/gui_test.h"
#include "tests/support/tab_walk.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Template_item;

constexpr Template_item walk_items[] = {
    {10, Control_kind::edit, 0, "text", 4, 4, 80, 12},
    {11, Control_kind::check_box, 0, "Check", 4, 20, 80, 10},
    {12, Control_kind::combo_box, 0, "", 4, 34, 80, 14},
    {1, Control_kind::push_button, 0, "OK", 90, 4, 50, 14},
};
constexpr platform::gui::Dialog_template walk_template{510, "Walk", 150, 70, walk_items};

TEST(TabWalk, NamesTheStopThatShowsNoSignOfTheFocusAndNoOther)
{
  for (const bool blank_stop : {false, true}) {
    SCOPED_TRACE(blank_stop ? "with a blank stop" : "every stop shows the focus");
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "walk");
    auto* form = new platform::gui::Form_panel(frame, walk_template);
    frame->SetClientSize(form->form_size());
    static_cast<wxChoice*>(form->control(12))->Append("one");  // an empty one takes no focus
    // A window that takes the focus and draws nothing of it, last in the Tab order.
    if (blank_stop)
      new wxWindow(form, wxID_ANY, wxPoint(form->units().x(90), form->units().y(30)), wxSize(60, 24));
    ASSERT_TRUE(gui_test::show_and_activate(frame));
    EXPECT_EQ(
        gui_test::unseen_tab_stops(*form),
        blank_stop
            ? std::vector<std::string>{"a window (wxWindow, 60 x 24) takes the focus and shows no sign of it"}
            : std::vector<std::string>{});
    delete frame;
  }
}

}  // namespace
