#pragma once
// Presses a button of a form as a click of the user would, by its template id.
#include <wx/event.h>
#include <wx/window.h>

#include "platform/gui/form_panel.h"
#include "wren/jiv/dialog.h"

inline void press(JIV_dialog& form, int template_id)
{
  wxWindow* b = form.form_window().control(template_id);
  wxCommandEvent click(wxEVT_BUTTON, b->GetId());
  click.SetEventObject(b);
  b->GetEventHandler()->ProcessEvent(click);
}
