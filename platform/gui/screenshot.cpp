/*
 * Copies the window's rectangle from the screen itself, so anything covering the window is in the
 * picture too.
 */
#include "platform/gui/screenshot.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/window.h>

namespace platform::gui {

bool save_screenshot(wxWindow& window, const std::string& png_path)
{
  const wxRect rect = window.GetScreenRect();
  wxBitmap picture(rect.width, rect.height);
  {
    // The inner block destroys the memory DC, which releases the bitmap before it is saved.
    wxScreenDC screen;
    wxMemoryDC memory(picture);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  return picture.SaveFile(wxString::FromUTF8(png_path), wxBITMAP_TYPE_PNG);
}

}  // namespace platform::gui
