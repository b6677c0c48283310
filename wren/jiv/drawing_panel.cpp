/*
 * Paints an owner-drawn template control through a callback and turns mouse presses over it into
 * button numbers. The screen and picture() share paint_into(), so both show the same drawing. The
 * events are bound in the constructor, only when the form supplied the control.
 */
#include "wren/jiv/drawing_panel.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

#include "wren/jiv/dialog.h"

JIV_drawing_panel::JIV_drawing_panel(JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_control_enhancements(
          parent_form, layout,
          parent_form ? parent_form->take_control(layout, {platform::gui::Control_kind::owner_drawn})
                      : nullptr)
{
  if (!control_window) return;
  control_window->Bind(wxEVT_PAINT, &JIV_drawing_panel::on_paint_event, this);
  control_window->Bind(wxEVT_LEFT_DOWN, &JIV_drawing_panel::on_mouse, this);
  control_window->Bind(wxEVT_RIGHT_DOWN, &JIV_drawing_panel::on_mouse, this);
  control_window->Bind(wxEVT_MIDDLE_DOWN, &JIV_drawing_panel::on_mouse, this);
}

JIV_drawing_panel::~JIV_drawing_panel() = default;

wxSize JIV_drawing_panel::size() const
{
  return control_window ? control_window->GetClientSize() : wxSize(0, 0);
}

void JIV_drawing_panel::update()
{
  // No background erase is asked for, because paint_into() clears the whole panel itself.
  if (control_window) control_window->Refresh(false);
}

void JIV_drawing_panel::paint_into(wxDC& dc) const
{
  // Uses control_window unchecked: paint events are bound only when it exists, and picture()
  // returns early on the 0 x 0 size of a missing one.
  dc.SetBackground(wxBrush(control_window->GetBackgroundColour()));
  dc.Clear();
  if (on_paint) on_paint(dc, size());
}

wxBitmap JIV_drawing_panel::picture() const
{
  const wxSize s = size();
  if (s.x <= 0 || s.y <= 0) return wxBitmap();
  wxBitmap bitmap(s.x, s.y, 24);
  {
    // The inner block ends the device's life, which releases the bitmap before it is returned.
    wxMemoryDC dc(bitmap);
    paint_into(dc);
  }
  return bitmap;
}

void JIV_drawing_panel::on_paint_event(wxPaintEvent&)
{
  wxPaintDC dc(control_window);
  paint_into(dc);
}

void JIV_drawing_panel::on_mouse(wxMouseEvent& event)
{
  event.Skip();  // the panel still takes the focus
  const int button = event.GetEventType() == wxEVT_LEFT_DOWN    ? 1
                     : event.GetEventType() == wxEVT_RIGHT_DOWN ? 2
                                                                : 3;
  if (on_click) on_click(button, event.GetPosition());
}
