/*
 * Supplies square bitmaps for command ids and document icon ids from two constant tables. A
 * command is looked up among the desktop theme's pictures first and drawn as a small labelled page
 * when that yields nothing; document icons and the frame's icon go straight to the drawing. Each
 * call makes its picture anew, and a drawn one is computed entirely from the requested size, so
 * that one table row serves every size.
 */
#include "agrotope/windows/frame/pictures.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>

#include "agrotope/windows/frame/commands.h"

namespace agdesk {

namespace {

// One drawn picture: the colour fills the band and also writes the label. The table is searched
// from the top, so the first row with an id wins. A parameter file's kind has two rows, one for
// its command and one for its window icon; change their colours together.
struct Drawn {
  int id;
  const char* label;
  unsigned char red, green, blue;
};

// Parameter files keep one colour per kind, in the tool bar and on their window's tab.
const Drawn drawn_commands[] = {
    {cmd::open_batch, "AGB", 120, 80, 160},
    {cmd::open_simulation, "SIM", 30, 110, 200},
    {cmd::open_rotation, "ROT", 200, 120, 30},
    {cmd::open_crop, "CRP", 40, 150, 40},
    {cmd::open_relative_management, "MGT", 170, 60, 60},
    {cmd::open_fixed_management, "MGS", 200, 60, 140},
    {cmd::open_location, "LOC", 30, 150, 150},
    {cmd::open_soil, "SIL", 140, 90, 40},
    {cmd::define_report_format, "FMT", 90, 90, 90},
    {cmd::arcag_cooperator, "AAG", 60, 120, 60},
    {cmd::watershed_wizard, "WS", 40, 90, 170},
    {cmd::nimbrel, "NIM", 160, 140, 20},
    {cmd::print_preview, "VIEW", 80, 80, 80},
    {cmd::find_next, "F3", 80, 80, 140},
    {cmd::open_output_folder, "DIR", 180, 140, 40},
    {cmd::preview_one_page, "1", 80, 80, 80},
    {cmd::preview_two_pages, "2", 80, 80, 80},
    // Child window icons.
    {23001, "AGB", 120, 80, 160},
    {23003, "SIM", 30, 110, 200},
    {23004, "LOC", 30, 150, 150},
    {23005, "CRP", 40, 150, 40},
    {23006, "SIL", 140, 90, 40},
    {23007, "AG", 30, 130, 60},
    {23008, "TXT", 110, 110, 110},
    {23009, "FMT", 90, 90, 90},
    {23011, "MGT", 170, 60, 60},
    {23012, "MGS", 200, 60, 140},
    {23013, "ROT", 200, 120, 30},
};

struct Themed {
  int id;
  const char* art;
};
// Only command_picture reads this table; an id that is missing here is drawn without asking the
// theme.
const Themed themed_commands[] = {
    {cmd::file_new, wxART_NEW},
    {cmd::file_open, wxART_FILE_OPEN},
    {cmd::file_save, wxART_FILE_SAVE},
    {cmd::file_save_as, wxART_FILE_SAVE_AS},
    {cmd::cut, wxART_CUT},
    {cmd::copy, wxART_COPY},
    {cmd::paste, wxART_PASTE},
    {cmd::undo, wxART_UNDO},
    {cmd::find, wxART_FIND},
    {cmd::print, wxART_PRINT},
    {cmd::preview_previous, wxART_GO_BACK},
    {cmd::preview_next, wxART_GO_FORWARD},
    {cmd::preview_done, wxART_CLOSE},
};

// A page with a folded corner, a coloured band at the top and the label under it.
wxBitmap draw_page(const char* label, const wxColour& colour, int size)
{
  // Every pixel starts fully transparent, so that whatever the page does not cover, such as the
  // cut corner, lets the background through.
  wxImage image(size, size);
  image.InitAlpha();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.SetAlpha(x, y, 0);
  wxBitmap picture(image);
  {
    // The inner block ends the memory DC before the bitmap is returned; until then the bitmap is
    // still selected into it.
    wxMemoryDC dc(picture);
    const int left = size / 8;
    const int width = size - 2 * left;
    // At size 24, left is 3, width is 18 and fold is 4: the page spans x 3 to 20, and its corner
    // is cut from (17, 0) to (20, 4). The lower limit of 2 keeps a fold on very small pictures.
    const int fold = std::max(2, size / 5);
    const wxPoint page[] = {{left, 0},
                            {left + width - fold, 0},
                            {left + width - 1, fold},
                            {left + width - 1, size - 1},
                            {left, size - 1}};
    dc.SetPen(wxPen(wxColour(60, 60, 60)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawPolygon(5, page);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(left + 1, fold, width - 2, std::max(2, size / 6));
    wxFont font(wxFontInfo().Bold().Family(wxFONTFAMILY_SWISS));
    font.SetPixelSize(wxSize(0, std::max(6, size * 3 / 8)));
    dc.SetFont(font);
    wxCoord text_width = 0, text_height = 0;
    dc.GetTextExtent(label, &text_width, &text_height);
    // Long labels shrink to the page's width.
    while (text_width > width - 2 && font.GetPixelSize().y > 5) {
      font.SetPixelSize(wxSize(0, font.GetPixelSize().y - 1));
      dc.SetFont(font);
      dc.GetTextExtent(label, &text_width, &text_height);
    }
    dc.SetTextForeground(colour);
    // The 1 taken off at the end keeps the text above the page's bottom outline.
    dc.DrawText(label, left + (width - text_width) / 2, size - text_height - 1);
  }
  return picture;
}

wxBitmap drawn_picture(int id, int size)
{
  for (const Drawn& d : drawn_commands)
    if (d.id == id) return draw_page(d.label, wxColour(d.red, d.green, d.blue), size);
  // An unknown id still gives a usable picture, a grey page marked with a question mark.
  return draw_page("?", wxColour(110, 110, 110), size);
}

}  // namespace

wxBitmap command_picture(int id, int size)
{
  for (const Themed& t : themed_commands)
    if (t.id == id) {
      const wxBitmap themed = wxArtProvider::GetBitmap(t.art, wxART_TOOLBAR, wxSize(size, size));
      // The theme may lack the picture, and the bitmap is then not valid; the search goes on to
      // the drawn ones.
      if (themed.IsOk()) return themed;
    }
  return drawn_picture(id, size);
}

wxBitmap document_picture(int icon_id, int size)
{
  return drawn_picture(icon_id, size);
}

wxIcon frame_icon()
{
  wxIcon icon;
  icon.CopyFromBitmap(drawn_picture(23007, 32));
  return icon;
}

}  // namespace agdesk
