/*
 * Turns the mouse and key events of a bare wxControl into push-button commands. A press arms
 * pressed_, leaving the window disarms it, and a release clicks only if it is still armed, inside
 * the window and enabled. Release and Space both end in click(), which sends the command.
 */
#include "platform/gui/owner_drawn.h"

namespace platform::gui {

Owner_drawn::Owner_drawn(wxWindow* parent, int id, const wxString& text, const wxPoint& place,
                         const wxSize& size, bool takes_focus)
    : wxControl(parent, id, place, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE), takes_focus_(takes_focus)
{
  SetLabel(text);
  // The window was made before this class could say whether it takes the focus.
  if (!takes_focus_) SetCanFocus(false);
  Bind(wxEVT_LEFT_DOWN, &Owner_drawn::left_down, this);
  // The second press of a quick pair arrives as a double-click, not as a button-down; without this
  // binding its release would find pressed_ false and not click.
  Bind(wxEVT_LEFT_DCLICK, &Owner_drawn::left_down, this);
  Bind(wxEVT_LEFT_UP, &Owner_drawn::left_up, this);
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
    pressed_ = false;
    event.Skip();
  });
  Bind(wxEVT_KEY_DOWN, &Owner_drawn::key_down, this);
  Bind(wxEVT_SET_FOCUS, &Owner_drawn::focus_changed, this);
  Bind(wxEVT_KILL_FOCUS, &Owner_drawn::focus_changed, this);
}

void Owner_drawn::take_no_focus()
{
  takes_focus_ = false;
  SetCanFocus(false);
}

void Owner_drawn::click()
{
  wxCommandEvent command(wxEVT_BUTTON, GetId());
  command.SetEventObject(this);
  ProcessWindowEvent(command);
}

void Owner_drawn::left_down(wxMouseEvent& event)
{
  pressed_ = true;
  if (AcceptsFocus() && IsEnabled()) SetFocus();
  event.Skip();
}

void Owner_drawn::left_up(wxMouseEvent& event)
{
  // The press is used up before click() runs handlers, so one press gives at most one click.
  const bool was_pressed = pressed_;
  pressed_ = false;
  event.Skip();
  if (was_pressed && IsEnabled() && GetClientRect().Contains(event.GetPosition())) click();
}

void Owner_drawn::key_down(wxKeyEvent& event)
{
  if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers() && IsEnabled()) {
    click();
    return;
  }
  event.Skip();
}

void Owner_drawn::focus_changed(wxFocusEvent& event)
{
  Refresh(false);
  event.Skip();
}

}  // namespace platform::gui
