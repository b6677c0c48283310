#pragma once
// The Tab key walked round a form as the user walks it, looking at the screen: every window
// the focus reaches must be a control of the form that the user sees, large enough to be
// one, and whose picture changes when the focus arrives (a focus mark, a caret, a coloured
// field). A window that takes the focus and shows nothing leaves the user lost.
#include <wx/event.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/form_panel.h"
#include "tests/support/gui_test.h"
#include "tests/support/screen_picture.h"

namespace gui_test {

// The screen's pixels in `rect` (screen coordinates), as the display server shows them.
struct Screen_picture {
  wxRect rect;
  std::vector<std::uint8_t> pixels;  // red, green, blue, row by row
};

inline Screen_picture screen_picture(const wxRect& rect)
{
  return {rect, screen_pixels(rect.x, rect.y, rect.width, rect.height)};
}

// Where the pixel at (x, y) of the screen starts in a picture that holds it.
template <class Picture>
auto pixel_at(Picture& picture, int x, int y)
{
  return picture.pixels.begin() +
         (static_cast<std::ptrdiff_t>(y - picture.rect.y) * picture.rect.width + (x - picture.rect.x)) * 3;
}

// Whether `part`, a picture of a smaller rectangle, differs from that rectangle of `whole`.
inline bool differs(const Screen_picture& whole, const Screen_picture& part)
{
  const wxRect inside = wxRect(part.rect).Intersect(whole.rect);
  if (whole.pixels.empty() || part.pixels.empty() || inside.IsEmpty()) return false;
  for (int y = inside.y; y <= inside.GetBottom(); ++y) {
    const auto from = pixel_at(part, inside.x, y);
    if (!std::equal(from, from + inside.width * 3, pixel_at(whole, inside.x, y))) return true;
  }
  return false;
}

// `part`, a picture of a smaller rectangle, put into that rectangle of `whole`.
inline void paste(Screen_picture& whole, const Screen_picture& part)
{
  const wxRect inside = wxRect(part.rect).Intersect(whole.rect);
  if (whole.pixels.empty() || part.pixels.empty() || inside.IsEmpty()) return;
  for (int y = inside.y; y <= inside.GetBottom(); ++y) {
    const auto from = pixel_at(part, inside.x, y);
    std::copy(from, from + inside.width * 3, pixel_at(whole, inside.x, y));
  }
}

// The control of `form` that holds `window` (the window itself, or the control one of its
// parts belongs to); null outside the form.
inline wxWindow* form_control_of(platform::gui::Form_panel& form, wxWindow* window)
{
  while (window && window->GetParent() != &form) {
    if (window->IsTopLevel()) return nullptr;
    window = window->GetParent();
  }
  return window;
}

inline std::string window_name(platform::gui::Form_panel& form, wxWindow* window)
{
  if (!window) return "no window";
  const platform::gui::Template_item* item = form.item_of(form_control_of(form, window));
  const wxSize size = window->GetSize();
  std::string name = item && item->id != platform::gui::no_id ? "control " + std::to_string(item->id)
                     : item && item->text                     ? "\"" + std::string(item->text) + "\""
                                                              : "a window";
  return name + " (" + wxString(window->GetClassInfo()->GetClassName()).ToStdString() + ", " +
         std::to_string(size.x) + " x " + std::to_string(size.y) + ")";
}

// Counts the presses of a key that reach the program, whichever window has the keyboard
// (the toolkit may give it to a part of a control that the program does not know), for as
// long as it stands.
class Key_presses : public wxEventFilter {
 public:
  explicit Key_presses(int key) : key_(key) { wxEvtHandler::AddFilter(this); }
  ~Key_presses() override { wxEvtHandler::RemoveFilter(this); }
  Key_presses(const Key_presses&) = delete;
  Key_presses& operator=(const Key_presses&) = delete;
  int FilterEvent(wxEvent& event) override
  {
    if (event.GetEventType() == wxEVT_CHAR_HOOK && static_cast<wxKeyEvent&>(event).GetKeyCode() == key_)
      ++count;
    return Event_Skip;
  }
  int count = 0;

 private:
  int key_;
};

// Walks the Tab key round the form, which must be shown in an active window, from its
// first control until the focus comes back to the first stop, and answers what the user
// could not see: one line per Tab stop that lies outside the form, is hidden, is smaller
// than a control (`smallest` pixels either way), or whose picture does not change when it
// gets the focus. The toolkit gives the focus of a combo box to a part of it that it does
// not report: that stop is the control whose picture changed. Each key is looked at once
// the program has taken it and the toolkit has drawn what it changed (the window test main
// has the toolkit draw without animation: what is drawn then is how the form looks).
inline std::vector<std::string> unseen_tab_stops(platform::gui::Form_panel& form, int smallest = 12,
                                                 int most_stops = 120)
{
  std::vector<std::string> problems;
  form.SetFocus();
  if (!wait_for([&] { return form_control_of(form, wxWindow::FindFocus()) != nullptr; }) || !drawn(form)) {
    problems.push_back("the form does not take the focus");
    return problems;
  }
  // Each stop is compared with one picture of the form without the focus: the form before
  // the walk, where the control that had the focus then is looked at again once it has lost
  // it. (A picture of the whole form at every stop would take longer than the walk.)
  wxWindow* const start = form_control_of(form, wxWindow::FindFocus());
  Screen_picture unfocused = screen_picture(form.GetScreenRect());
  const auto shows_focus = [&](wxWindow* w) {
    return differs(unfocused, screen_picture(w->GetScreenRect()));
  };
  wxWindow* first = nullptr;
  wxWindow* previous = start;
  wxUIActionSimulator keys;
  Key_presses tabs(WXK_TAB);
  for (int step = 0; step < most_stops; ++step) {
    const int taken = tabs.count;
    keys.Char(WXK_TAB);
    if (!wait_for([&] { return tabs.count > taken; }) || !drawn(form)) {
      problems.push_back("the program does not take the Tab key");
      break;
    }
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* control = form_control_of(form, focus);
    // The start's own picture without the focus, now that the focus has left it.
    if (step == 0 && start) paste(unfocused, screen_picture(start->GetScreenRect()));
    if (!focus) {
      for (const auto& c : form.controls())
        if (c.window != previous && c.window->IsShownOnScreen() && shows_focus(c.window)) {
          control = focus = c.window;
          break;
        }
    }
    if (!first) {
      first = focus;
    } else if (focus == first) {
      break;
    }
    const std::string name = window_name(form, focus);
    if (!control) {
      problems.push_back("Tab leaves the form for " + name);
      break;
    }
    const wxSize size = focus->GetSize();
    if (!focus->IsShownOnScreen())
      problems.push_back(name + " takes the focus hidden");
    else if (size.x < smallest || size.y < smallest)
      problems.push_back(name + " takes the focus and is too small to see");
    else if (!shows_focus(focus))
      problems.push_back(name + " takes the focus and shows no sign of it");
    previous = control;
  }
  return problems;
}

}  // namespace gui_test
