/*
 * Prints lines of text as pages and shows the same pages in a modal preview. Lines_printout breaks
 * the lines into rows once, in OnPreparePrinting, and OnPrintPage then draws the slice of rows
 * that belongs to a page; the page count and rows mean nothing before that preparation. The
 * preview drives the same printout with a memory DC in place of a printer, so that both share one
 * layout code. Its commands change the page state in shown, and refresh carries that state to the
 * tool bar, the indicator and the page area.
 */
#include "agrotope/windows/frame/print_view.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/paper.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "agrotope/windows/frame/commands.h"
#include "agrotope/windows/frame/pictures.h"
#include "platform/gui/text.h"

namespace agdesk {

namespace {

// The preview draws pages as a printer of this resolution would print them.
constexpr int preview_dpi = 72;
// Margins of a printed page, in points.
constexpr int margin_points = 36;

// The paper database comes first, with sizes in tenths of a millimetre, then the size stored in
// the print data, and A4 when neither is known. An inch is 25.4 mm, hence the 10 / 254: at 72 dpi,
// A4 gives 210 * 72 * 10 / 254 = 595 by 841 pixels, fractions dropped. Landscape swaps the two.
wxSize paper_size_pixels(const wxPrintData& paper, int dpi)
{
  wxSize mm(210, 297);
  if (const wxPrintPaperType* type =
          wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(paper.GetPaperId()) : nullptr)
    mm = wxSize(type->GetWidth() / 10, type->GetHeight() / 10);
  else if (paper.GetPaperSize().x > 0 && paper.GetPaperSize().y > 0)
    mm = paper.GetPaperSize();
  wxSize pixels(mm.x * dpi * 10 / 254, mm.y * dpi * 10 / 254);
  if (paper.GetOrientation() == wxLANDSCAPE) pixels = wxSize(pixels.y, pixels.x);
  return pixels;
}

}  // namespace

Lines_printout::Lines_printout(std::vector<std::string> lines, const wxString& title)
    : wxPrintout(title), lines(std::move(lines))
{
}

// Sets scale, font, line_height and area for the DC at hand. Both the preparation and each page
// call it, because the DC may be a new one that knows none of these settings.
void Lines_printout::prepare_page(wxDC& dc)
{
  // One logical unit is a point on paper, whatever the device's resolution.
  int ppi_x = 0, ppi_y = 0;
  GetPPIPrinter(&ppi_x, &ppi_y);
  // A device that reports no resolution counts as 72 dpi, which also keeps the divisions below
  // from dividing by zero.
  if (ppi_x <= 0 || ppi_y <= 0) ppi_x = ppi_y = preview_dpi;
  int page_width = 0, page_height = 0;
  GetPageSizePixels(&page_width, &page_height);
  int dc_width = 0, dc_height = 0;
  dc.GetSize(&dc_width, &dc_height);
  // A preview device smaller than the page draws the page scaled down.
  const double fit_x = page_width > 0 ? double(dc_width) / page_width : 1.0;
  const double fit_y = page_height > 0 ? double(dc_height) / page_height : 1.0;
  // At 600 dpi with a DC of full page size the scale is 600 / 72 = 8.33, so the font of 10 units
  // comes out about 83 pixels high.
  dc.SetUserScale(ppi_x / 72.0 * fit_x, ppi_y / 72.0 * fit_y);
  dc.SetDeviceOrigin(0, 0);
  wxFont font(wxFontInfo().Family(wxFONTFAMILY_TELETYPE));
  font.SetPixelSize(wxSize(0, 10));  // 10 points
  dc.SetFont(font);
  wxCoord height = 0, descent = 0, leading = 0, width = 0;
  dc.GetTextExtent("Xg", &width, &height, &descent, &leading);
  // At least 1, since the page height is shared out by this value.
  line_height = std::max(1, int(height + leading));
  const int points_wide = page_width * 72 / ppi_x;
  const int points_high = page_height * 72 / ppi_y;
  // A4 at 72 dpi leaves 595 - 72 = 523 by 841 - 72 = 769 points inside the margins. Paper smaller
  // than its margins still leaves an area of 1.
  area = wxRect(margin_points, margin_points, std::max(1, points_wide - 2 * margin_points),
                std::max(1, points_high - 2 * margin_points));
}

void Lines_printout::OnPreparePrinting()
{
  wxDC* dc = GetDC();
  if (!dc) return;
  // Has to come before the rows are broken: it sets area.width and the font and scale with which
  // the texts are measured, so widths and limit are both in points.
  prepare_page(*dc);
  printed = printed_rows(lines, area.width, [dc](std::string_view text) {
    return dc->GetTextExtent(platform::gui::to_wx(text)).x;
  });
  // At least one row goes on a page, however low the area is.
  per_page = std::max(1, ::lines_per_page(area.height, line_height));
  page_total = page_count(printed.size(), per_page);
}

void Lines_printout::GetPageInfo(int* min_page, int* max_page, int* from, int* to)
{
  *min_page = 1;
  *max_page = page_total;
  *from = 1;
  *to = page_total;
}

bool Lines_printout::HasPage(int page)
{
  // Pages count from 1, and page_total is the last one that exists.
  return page >= 1 && page <= page_total;
}

bool Lines_printout::OnPrintPage(int page)
{
  wxDC* dc = GetDC();
  // False tells wxWidgets to give up the print job.
  if (!dc) return false;
  prepare_page(*dc);
  dc->SetTextForeground(*wxBLACK);
  // The range is half open. Its first row sits at the top margin, and each further row is one
  // line_height lower, counted from range.first and not from the start of the text.
  const Row_range range = page_rows(page, per_page, printed.size());
  for (std::size_t row = range.first; row < range.end; ++row)
    dc->DrawText(platform::gui::to_wx(printed[row]), area.x,
                 area.y + static_cast<int>(row - range.first) * line_height);
  return true;
}

Print_preview_window::Print_preview_window(wxWindow* parent, const wxString& title,
                                           std::vector<std::string> lines, const wxPrintData& paper,
                                           std::function<void()> print)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(900, 700),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      layout(std::make_unique<Lines_printout>(std::move(lines), "Print Preview")),
      paper_pixels(paper_size_pixels(paper, preview_dpi)),
      shown(1),
      print_it(std::move(print))
{
  // The pages are laid out once on a picture of the paper.
  {
    wxBitmap sheet(paper_pixels.x, paper_pixels.y);
    wxMemoryDC dc(sheet);
    // The printout only borrows this DC, so it is taken away again before the block ends and the
    // DC is destroyed. With equal resolution and page size, one point is exactly one pixel here.
    layout->SetDC(&dc);
    layout->SetPPIPrinter(preview_dpi, preview_dpi);
    layout->SetPPIScreen(preview_dpi, preview_dpi);
    layout->SetPageSizePixels(paper_pixels.x, paper_pixels.y);
    layout->SetPaperRectPixels(wxRect(paper_pixels));
    layout->SetPageSizeMM(paper_pixels.x * 254 / (preview_dpi * 10),
                          paper_pixels.y * 254 / (preview_dpi * 10));
    layout->OnPreparePrinting();
    layout->SetDC(nullptr);
  }
  // The page count is known only now, after the preparation; the 1 in the initialiser list just
  // fills the place until then.
  shown = Preview_pages(layout->pages());

  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
  auto* column = new wxBoxSizer(wxVERTICAL);
  bar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT);
  bar->AddTool(cmd::preview_previous, "Previous", command_picture(cmd::preview_previous, 24),
               "Previous page");
  bar->AddTool(cmd::preview_next, "Next", command_picture(cmd::preview_next, 24), "Next page");
  bar->AddSeparator();
  // The two radio tools stand side by side without a separator and so form one group: pressing one
  // releases the other.
  bar->AddRadioTool(cmd::preview_one_page, "One page", command_picture(cmd::preview_one_page, 24),
                    wxNullBitmap, "One page");
  bar->AddRadioTool(cmd::preview_two_pages, "Two pages", command_picture(cmd::preview_two_pages, 24),
                    wxNullBitmap, "Two pages");
  bar->AddSeparator();
  page_text = new wxStaticText(bar, cmd::preview_indicator, "Page 1", wxDefaultPosition, wxSize(110, -1),
                               wxST_NO_AUTORESIZE | wxALIGN_LEFT | wxBORDER_SUNKEN);
  bar->AddControl(page_text);
  bar->AddSeparator();
  bar->AddTool(cmd::print, "Print", command_picture(cmd::print, 24), "Print this document");
  bar->AddSeparator();
  bar->AddTool(cmd::preview_done, "Done", command_picture(cmd::preview_done, 24), "Close the preview");
  bar->Realize();
  column->Add(bar, 0, wxEXPAND);
  client = new wxPanel(this);
  client->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
  // Leaves the whole background to paint_pages, which clears it itself; this avoids flicker from a
  // separate erase.
  client->SetBackgroundStyle(wxBG_STYLE_PAINT);
  client->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint_pages(); });
  // The pages are sized to the room, so any change of size needs a complete repaint. Skip lets the
  // event's other handlers run too.
  client->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    client->Refresh();
    e.Skip();
  });
  column->Add(client, 1, wxEXPAND);
  SetSizer(column);
  bar->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { command(e.GetId()); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  // Comes last, as it uses page_text, the tools, client and shown.
  refresh();
}

Print_preview_window::~Print_preview_window() = default;

std::string Print_preview_window::indicator() const
{
  return platform::gui::from_wx(page_text->GetLabel());
}

bool Print_preview_window::tool_enabled(int id) const
{
  return bar->GetToolEnabled(id);
}

void Print_preview_window::command(int id)
{
  switch (id) {
    case cmd::preview_previous:
      shown.previous();
      break;
    case cmd::preview_next:
      shown.next();
      break;
    case cmd::preview_one_page:
      shown.one_page();
      break;
    case cmd::preview_two_pages:
      // The test that disables the button in refresh is made here again, so a command that arrives
      // by another way cannot switch to two pages either.
      if (two_pages_enabled(paper_pixels.x, paper_pixels.y)) shown.two_pages();
      break;
    case cmd::print:
      // The callback may be empty. The preview stays open after printing.
      if (print_it) print_it();
      break;
    case cmd::preview_done:
      if (IsModal()) EndModal(wxID_CANCEL);
      // Leaves without refresh, since the dialog is ending; unknown ids leave the same way because
      // nothing changed.
      return;
    default:
      return;
  }
  refresh();
}

void Print_preview_window::refresh()
{
  page_text->SetLabel(platform::gui::to_wx(shown.indicator()));
  bar->EnableTool(cmd::preview_previous, shown.previous_enabled());
  bar->EnableTool(cmd::preview_next, shown.next_enabled());
  bar->EnableTool(cmd::preview_two_pages, two_pages_enabled(paper_pixels.x, paper_pixels.y));
  // Switching on one radio tool releases the other, so the button follows the state even when the
  // switch to two pages was refused.
  bar->ToggleTool(shown.two_shown() ? cmd::preview_two_pages : cmd::preview_one_page, true);
  client->Refresh();
}

wxBitmap Print_preview_window::page_picture(int page, int width) const
{
  // The page is drawn at the paper's own size, where the rows were laid out, then scaled,
  // so that the preview shows the lines exactly as they break on paper.
  wxBitmap sheet(paper_pixels.x, paper_pixels.y);
  {
    wxMemoryDC dc(sheet);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // A page number of 0 or less gives an empty white sheet.
    if (page > 0) {
      layout->SetDC(&dc);
      layout->OnPrintPage(page);
      layout->SetDC(nullptr);
    }
  }
  // Keeps the paper's proportions: a width of 400 for A4 gives 400 * 841 / 595 = 565. The limits
  // of 1 prevent a division by zero and an empty picture.
  const int height = std::max(1, width * paper_pixels.y / std::max(1, paper_pixels.x));
  return wxBitmap(sheet.ConvertToImage().Rescale(std::max(1, width), height, wxIMAGE_QUALITY_HIGH));
}

void Print_preview_window::paint_pages()
{
  wxPaintDC dc(client);
  dc.SetBackground(wxBrush(client->GetBackgroundColour()));
  dc.Clear();
  const wxSize room = client->GetClientSize();
  const int count = shown.two_shown() ? 2 : 1;
  // Pages 15 units from the edges and 30 apart, as large as the room allows.
  const int by_height = (room.y - 30) * paper_pixels.x / std::max(1, paper_pixels.y);
  const int by_width = (room.x - 30 - (count - 1) * 30) / count;
  const int width = std::max(10, std::min(by_height, by_width));
  int x = 15;
  for (int i = 0; i < count; ++i) {
    const int page = i == 0 ? shown.first_page() : shown.second_page();
    const wxBitmap picture = page_picture(page, width);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    // A black rectangle 3 units to the right and below serves as the shadow; it has to be drawn
    // before the page that covers most of it.
    dc.DrawRectangle(x + 3, 18, picture.GetWidth(), picture.GetHeight());
    dc.DrawBitmap(picture, x, 15);
    x += width + 30;
  }
}

}  // namespace agdesk
