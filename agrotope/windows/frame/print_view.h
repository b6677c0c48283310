#pragma once
// Printing and the print preview of a child window's lines: a printout that lays the
// lines out in rows that fit the page's width (a long line wraps and is printed whole),
// pages of as many rows as fit, and the preview window with its own tool bar: previous
// and next page, one or two pages (two only on paper at least as tall as wide), the page
// indicator, print and done. The rules themselves are the shell's (printing.h).
#include <wx/cmndata.h>
#include <wx/dialog.h>
#include <wx/print.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/windows/printing.h"

class wxPanel;
class wxStaticText;
class wxToolBar;

namespace agdesk {

class Lines_printout : public wxPrintout {
 public:
  Lines_printout(std::vector<std::string> lines, const wxString& title);

  // Lays the rows out for the page of the device context in use.
  void OnPreparePrinting() override;
  void GetPageInfo(int* min_page, int* max_page, int* from, int* to) override;
  bool HasPage(int page) override;
  bool OnPrintPage(int page) override;

  // After OnPreparePrinting: the printed rows, how many fit on a page and the pages.
  const std::vector<std::string>& rows() const { return printed; }
  int rows_per_page() const { return per_page; }
  int pages() const { return page_total; }

 private:
  // The font, scale and margins of a page, set on the device context.
  void prepare_page(wxDC& dc);

  std::vector<std::string> lines;
  std::vector<std::string> printed;
  int per_page = 1;
  int page_total = 1;
  int line_height = 1;
  wxRect area;
};

// The preview of a printout on the paper of `paper`: a modal window run through the window
// layer's modal runner. Its print button calls `print`.
class Print_preview_window : public wxDialog {
 public:
  Print_preview_window(wxWindow* parent, const wxString& title, std::vector<std::string> lines,
                       const wxPrintData& paper, std::function<void()> print);
  ~Print_preview_window() override;

  Preview_pages& pages() { return shown; }
  const Lines_printout& printout() const { return *layout; }
  // The indicator's text and the tool bar's state, as the user sees them.
  std::string indicator() const;
  bool tool_enabled(int id) const;
  // What the buttons do.
  void command(int id);
  // The picture of a page as the preview draws it (page 0: blank).
  wxBitmap page_picture(int page, int width) const;

 private:
  void refresh();
  void paint_pages();

  std::unique_ptr<Lines_printout> layout;
  wxSize paper_pixels;
  Preview_pages shown;
  std::function<void()> print_it;
  wxToolBar* bar = nullptr;
  wxStaticText* page_text = nullptr;
  wxPanel* client = nullptr;
};

}  // namespace agdesk
