#pragma once
// A panel that the dialog draws itself and that reports mouse clicks (the soil texture
// triangle): it takes an owner-drawn template control, so it sits in the form in dialog
// units like every other control, and works in the panel's own pixels.
//
// Each paint clears the panel to its background colour and hands the device to on_paint;
// picture() draws the same into a bitmap. A mouse button pressed over the panel reaches
// on_click with the place in panel pixels (before the panel takes the focus, as a click on
// any control of the form does).
#include <functional>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include "wren/jiv/window.h"

class wxDC;
class wxMouseEvent;
class wxPaintEvent;

class JIV_drawing_panel : public JIV_control_enhancements {
 public:
  JIV_drawing_panel(JIV_form_dialog* parent_form, const JIV_layout& layout);
  ~JIV_drawing_panel() override;

  // Draws the panel into `dc`, of `size` pixels, already cleared.
  std::function<void(wxDC& dc, const wxSize& size)> on_paint;
  // A mouse button went down over the panel: 1 left, 2 right, 3 middle; `at` in panel pixels.
  std::function<void(int button, const wxPoint& at)> on_click;

  // Repaints the panel (after what it shows changed).
  void update() override;
  // The panel as it paints, in a bitmap of its size; an empty bitmap when the panel has no
  // window or no size.
  wxBitmap picture() const;
  // The panel's size in pixels (0 x 0 without a window).
  wxSize size() const;

 private:
  void paint_into(wxDC& dc) const;
  void on_paint_event(wxPaintEvent& event);
  void on_mouse(wxMouseEvent& event);
};
