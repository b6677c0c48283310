#pragma once
// The window of a control that the control library draws itself (the template kind
// Control_kind::owner_drawn): it draws nothing of its own, so the library binds its paint
// event, and it behaves as a push button: it takes the focus, and releasing the left mouse
// button over it after pressing it there, or pressing Space while it has the focus, sends
// the command of a push button (wxEVT_BUTTON with the control's id) to whoever binds it on
// the window, then to the form. Gaining and losing the focus repaint it, so that it can
// draw a focus rectangle. One made as a picture, or told by its control that the user can
// neither change nor press it (a label, a gauge), takes no focus: Tab and Return pass it by,
// and a click on it leaves the focus where it was.
//
// Handlers that the library binds on the window run before the window's own; a key-down
// handler that takes Space keeps the window from clicking.
#include <wx/control.h>

namespace platform::gui {

class Owner_drawn : public wxControl {
 public:
  Owner_drawn(wxWindow* parent, int id, const wxString& text, const wxPoint& place, const wxSize& size,
              bool takes_focus = true);

  bool AcceptsFocus() const override { return takes_focus_; }
  // From now on the window takes no focus.
  void take_no_focus();
  // Sends the click's command.
  void click();

 private:
  void left_down(wxMouseEvent& event);
  void left_up(wxMouseEvent& event);
  void key_down(wxKeyEvent& event);
  void focus_changed(wxFocusEvent& event);

  bool takes_focus_ = true;
  bool pressed_ = false;  // the left button went down over the window
};

}  // namespace platform::gui
