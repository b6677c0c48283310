// Keys as virtual-key codes, and owner-drawn controls that click as push buttons do.
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "../../support/gui_test.h"
#include "platform/gui/keys.h"
#include "platform/gui/owner_drawn.h"

namespace {

using namespace platform::gui;

// Translates toolkit key codes into virtual-key codes and checks when an owner-drawn control
// counts as clicked. The translation is a plain table of pairs, in which 0 means that a code has
// no key. The click tests send made-up mouse and key events straight to the control and count the
// button events that reach its dialog, so neither a shown window nor a real pointer is needed.
TEST(VirtualKeys, ToolkitCodesBecomeTheCodesOfTheirKeys)
{
  // The result names a key, not a character, so both characters of one key share a code: "0" and
  // ")" give '0', and "a" gives 'A'.
  const std::pair<int, int> cases[] = {
      {'.', vk::oem_period},  // not the Delete key's 46
      {'>', vk::oem_period},
      {WXK_DELETE, vk::del},
      {WXK_NUMPAD_DELETE, vk::del},
      {'-', vk::oem_minus},
      {WXK_NUMPAD_SUBTRACT, vk::subtract},
      {WXK_NUMPAD_DECIMAL, vk::decimal},
      {WXK_INSERT, vk::insert},
      {'0', '0'},
      {'9', '9'},
      {')', '0'},
      {WXK_NUMPAD0, 96},
      {WXK_NUMPAD9, 105},
      {'a', 'A'},
      {'Z', 'Z'},
      {WXK_BACK, vk::back},
      {WXK_TAB, vk::tab},
      {WXK_RETURN, vk::enter},
      {WXK_NUMPAD_ENTER, vk::enter},
      {WXK_ESCAPE, vk::escape},
      {WXK_SPACE, vk::space},
      {WXK_LEFT, vk::left},
      {WXK_NUMPAD_RIGHT, vk::right},
      {WXK_HOME, vk::home},
      {WXK_END, vk::end},
      {WXK_SHIFT, vk::shift},  // not keypad "2"
      {WXK_CONTROL, vk::control},
      {WXK_F1, vk::f1},
      {WXK_F12, vk::f1 + 11},
      {',', vk::oem_comma},
      {'/', vk::oem_2},
      {'\'', vk::oem_7},
      {0xE4, 0},  // a letter of another alphabet has no key code here
      {WXK_NONE, 0},
      {WXK_SPECIAL20, 0},
  };
  for (auto [code, key] : cases) EXPECT_EQ(virtual_key_of(code), key) << "toolkit code " << code;
}

class OwnerDrawnClicks : public ::testing::Test {
 protected:
  OwnerDrawnClicks() : dialog(new wxDialog(nullptr, wxID_ANY, "owner-drawn"))
  {
    control = new Owner_drawn(dialog, 42, "drawn", wxPoint(0, 0), wxSize(80, 20));
    // The event climbs from the control to its parent dialog, and only id 42 is counted.
    dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { clicks += e.GetId() == 42; });
  }
  ~OwnerDrawnClicks() override { delete dialog; }

  void mouse(wxEventType type, int x, int y)
  {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetEventObject(control);
    // Handlers run before this call returns, so the count can be checked at once.
    control->ProcessWindowEvent(event);
  }
  bool key(int code)
  {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetEventObject(control);
    return control->ProcessWindowEvent(event);
  }

  wxDialog* dialog;
  Owner_drawn* control;
  int clicks = 0;
};

TEST_F(OwnerDrawnClicks, PressingAndReleasingOverTheControlClicksIt)
{
  mouse(wxEVT_LEFT_DOWN, 10, 10);
  mouse(wxEVT_LEFT_UP, 12, 11);
  EXPECT_EQ(clicks, 1);
  // Released outside, or released without a press there: no click.
  mouse(wxEVT_LEFT_DOWN, 10, 10);
  // The control is 80 wide, so x = 200 lies outside. This release also ends the press, and the
  // next one inside finds none to complete.
  mouse(wxEVT_LEFT_UP, 200, 11);
  mouse(wxEVT_LEFT_UP, 12, 11);
  EXPECT_EQ(clicks, 1);
  // A disabled control does not click.
  control->Disable();
  mouse(wxEVT_LEFT_DOWN, 10, 10);
  mouse(wxEVT_LEFT_UP, 12, 11);
  EXPECT_EQ(clicks, 1);
}

TEST_F(OwnerDrawnClicks, SpaceClicksAndAHandlerBoundBeforeItMayTakeTheKey)
{
  EXPECT_TRUE(key(WXK_SPACE));
  EXPECT_EQ(clicks, 1);
  bool taken = false;
  // Handlers bound later run first. This one does not skip Space, so the control never sees the
  // key and the count stays at 1.
  control->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
    taken = true;
    if (e.GetKeyCode() != WXK_SPACE) e.Skip();
  });
  key(WXK_SPACE);
  EXPECT_TRUE(taken);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
