#include "platform/gui/page_tabs.h"

#include <wx/panel.h>

namespace platform::gui {

namespace {

// An empty page: the strip shows its tab only. The toolkit's notebook would give the focus
// to the page, a few pixels under the tabs that show no sign of it: the page takes none, so
// Tab stops on the tabs, where the focus shows, and goes on to the form's next control.
class Empty_page : public wxPanel {
 public:
  explicit Empty_page(wxWindow* parent) : wxPanel(parent, wxID_ANY)
  {
    // The window was made before this class could say that it takes no focus.
    SetCanFocus(false);
  }
  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }
  // The toolkit's notebook gives the page it selects the focus, also when the program
  // selects it: the focus stays where it is.
  void SetFocus() override {}
};

}  // namespace

Page_tabs::Page_tabs(wxWindow* parent, int id, const wxPoint& place, const wxSize& size)
    : wxNotebook(parent, id, place, size, wxNB_BOTTOM)
{
  Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &Page_tabs::changed, this);
}

void Page_tabs::add_page(const wxString& label)
{
  // Adding the first page selects it; that is not the user's choice.
  const bool first = GetPageCount() == 0;
  if (first) Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &Page_tabs::changed, this);
  AddPage(new Empty_page(this), label, false);
  if (first) Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &Page_tabs::changed, this);
}

void Page_tabs::select(int index)
{
  if (index < 0 || static_cast<size_t>(index) >= GetPageCount()) return;
  ChangeSelection(static_cast<size_t>(index));
}

void Page_tabs::changed(wxBookCtrlEvent& event)
{
  event.Skip();
  if (on_chosen && event.GetSelection() >= 0) on_chosen(event.GetSelection());
}

}  // namespace platform::gui
