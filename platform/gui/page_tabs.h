#pragma once
// The page selector strip of a paged form: a row of tabs, one per page, that only says
// which tab the user chose. The form shows and hides its controls itself; the strip owns
// no page windows (its pages are empty and take no focus).
//
// Choosing a tab by program is silent and leaves the focus where it is; a tab the user
// clicks or reaches with the arrow keys is reported through on_chosen. Tab stops on the
// tabs, which show the focus, never on the empty page under them. Below its natural height
// (about 48 pixels with GTK's theme) GTK complains; the size lint of a form
// (Form_panel::lint_sizes) reports a strip that small.
#include <wx/notebook.h>

#include <functional>

namespace platform::gui {

class Page_tabs : public wxNotebook {
 public:
  Page_tabs(wxWindow* parent, int id, const wxPoint& place, const wxSize& size);

  void add_page(const wxString& label);
  // Selects tab `index` (from 0) without reporting it; an index out of range is ignored.
  void select(int index);
  // The selected tab, or -1 when there is none.
  int selected() const { return GetSelection(); }

  // Called with the tab's index when the user chooses a tab.
  std::function<void(int index)> on_chosen;

 private:
  void changed(wxBookCtrlEvent& event);
};

}  // namespace platform::gui
