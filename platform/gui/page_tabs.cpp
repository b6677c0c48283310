#include "platform/gui/page_tabs.h"

#include <wx/panel.h>

namespace platform::gui {

namespace {

// An empty page: the strip shows its tab only.
class Empty_page : public wxPanel {
 public:
  explicit Empty_page(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}
  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }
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
