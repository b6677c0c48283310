/*
 * Keeps a status-coloured map as an off-screen image and copies it to the screen on paint. Changes
 * reach the image in two ways: a new grid or scheme discards it, so the next paint rebuilds it,
 * while a changed code patches one cell in place. Both end in paint_cell, which takes its colour
 * from get_cell_color_at, so a patched cell looks like a rebuilt one. The cell size in `square`
 * belongs to the current image and is set and reset with it. A grid has to be assigned before its
 * schemes, because assigning one starts a new colour grid without any.
 */
#include "wren/gis/grid/jiv/grid_plotter.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/region.h>
#include <wx/settings.h>

#include <algorithm>
#include <limits>

#include "platform/gui/dialog_template.h"
#include "wren/image/standard_colors.h"

namespace {

namespace color = WREN::standard_color;

bool fits_int16(int value)
{
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

// Each component half way to white, rounded down.
TColor half_way_to_white(TColor c)
{
  return WREN::color_of(static_cast<std::uint8_t>((WREN::red_of(c) + 255) / 2),
                        static_cast<std::uint8_t>((WREN::green_of(c) + 255) / 2),
                        static_cast<std::uint8_t>((WREN::blue_of(c) + 255) / 2));
}

}  // namespace

GIS_grid_plotter::GIS_grid_plotter(JIV_form_dialog* parent_form, const JIV_layout& layout)
    : JIV_button(parent_form, layout, {platform::gui::Control_kind::owner_drawn})
{
  // The picture covers the whole control: the toolkit need not clear it before a paint.
  if (control_window) control_window->SetBackgroundStyle(wxBG_STYLE_PAINT);
  // A map to look at, which neither keys nor clicks change: Tab passes it by.
  take_no_focus();
}

GIS_grid_plotter::~GIS_grid_plotter() = default;

void GIS_grid_plotter::assign_grid(const WREN::GIS_grid_float_32* background)
{
  background_grid = background;
  // set_grid_size passes the plotter's own grid here, which has to survive; a grid from elsewhere
  // releases it.
  if (background != sized_background.get()) sized_background.reset();
  color_grid =
      background ? std::make_unique<GIS_color_grid>(background->get_rows(), background->get_cols()) : nullptr;
  forget_picture();
}

void GIS_grid_plotter::set_grid_size(int rows, int cols)
{
  const bool fits = rows >= 0 && cols >= 0 && rows <= std::numeric_limits<std::int16_t>::max() &&
                    cols <= std::numeric_limits<std::int16_t>::max();
  auto grid = std::make_unique<WREN::GIS_grid_float_32>();
  // Every cell 0, the lowest and highest value 0, and a no-data value no cell holds.
  if (fits && grid->initialize(static_cast<std::int16_t>(rows), static_cast<std::int16_t>(cols), 1.0f,
                               -9999.0f, 0.0f, 0.0f))
    grid->clear_to(0.0f);
  else
    grid->initialize(0, 0, 1.0f, -9999.0f, 0.0f, 0.0f);
  // This frees the previous sized grid, to which background_grid may still point, so assign_grid
  // has to follow at once.
  sized_background = std::move(grid);
  assign_grid(sized_background.get());
}

std::int16_t GIS_grid_plotter::add_color_scheme(const std::string& name, TColor low_color, bool color_ramp)
{
  if (!background_grid || !color_grid) return 0;
  const std::int16_t before = static_cast<std::int16_t>(color_grid->scheme_count());
  const TColor med = color_ramp ? half_way_to_white(low_color) : low_color;
  const TColor high = color_ramp ? color::White : low_color;
  color_grid->add_color_scheme(name, background_grid->get_lowest_value(),
                               background_grid->get_highest_value(), 100, low_color, med, high);
  // Codes of 0 take the first scheme, so the first one changes every cell's colour.
  forget_picture();
  if (control_window) control_window->Refresh(false);
  return before;
}

void GIS_grid_plotter::set_color(std::int16_t row, std::int16_t col, std::int16_t code)
{
  if (!color_grid || row < 0 || col < 0 || row >= color_grid->get_rows() || col >= color_grid->get_cols())
    return;
  color_grid->set_at(row, col, code);
  // Without a picture the stored code is enough: build_picture reads it later.
  if (picture_.IsOk()) paint_cell(row, col);
}

void GIS_grid_plotter::set_progress_color(int row, int col, int code)
{
  // Cleared ahead of the early returns, so a call that changes nothing leaves no rectangles from
  // the one before.
  refreshed.clear();
  // Tested as int before narrowing: row 65536 would otherwise become row 0 and recolour the wrong
  // cell.
  if (!fits_int16(row) || !fits_int16(col) || !fits_int16(code) || !color_grid) return;
  const auto r = static_cast<std::int16_t>(row);
  const auto c = static_cast<std::int16_t>(col);
  if (r < 0 || c < 0 || r >= color_grid->get_rows() || c >= color_grid->get_cols()) return;
  if (color_grid->get_at(r, c) == code) return;
  set_color(r, c, static_cast<std::int16_t>(code));
  // Paint only what is on the screen; a hidden map is drawn from the picture when shown.
  if (!picture_.IsOk() || !control_window || !control_window->IsShownOnScreen()) return;
  for (const wxRect& rect : {square_of(r, c), thumbnail_pixel_of(r, c)})
    if (!rect.IsEmpty()) {
      refreshed.push_back(rect);
      control_window->RefreshRect(rect, false);
    }
}

TColor GIS_grid_plotter::get_cell_color_at(std::int16_t row, std::int16_t col) const
{
  if (!background_grid) return color::Black;
  const float v = background_grid->get_at(row, col);
  // This test comes before the range test: a no-data value such as -9999 can lie below the lowest
  // value and would then come out light red.
  if (v == background_grid->get_no_data_value()) return color::Black;
  if (v < background_grid->get_lowest_value() || v > background_grid->get_highest_value())
    return color::LtRed;
  return color_grid ? color_grid->get_color_for(v, row, col) : color::Black;
}

int GIS_grid_plotter::cell_size_in(const wxSize& area) const
{
  if (!background_grid || background_grid->get_rows() == 0 || background_grid->get_cols() == 0) return 0;
  const int d = std::min(area.GetWidth(), area.GetHeight());
  const int m = std::min(background_grid->get_rows(), background_grid->get_cols());
  // For a 400 × 300 area and 50 rows × 60 columns, w = 300 / 50 = 6: the map takes 360 × 300
  // pixels and the thumbnail starts at x = 360, where 40 of its 60 columns fit.
  return std::max(d, 0) / m;
}

wxRect GIS_grid_plotter::square_of(int row, int col) const
{
  if (square <= 1) return wxRect();
  return wxRect(col * square, row * square, square, square)
      .Intersect(wxRect(0, 0, picture_.GetWidth(), picture_.GetHeight()));
}

wxRect GIS_grid_plotter::thumbnail_pixel_of(int row, int col) const
{
  // Needs a background grid. The callers of paint_cell make sure of it: build_picture returns
  // early without one, and set_color needs a colour grid, which assign_grid creates only together
  // with a background.
  return wxRect(background_grid->get_cols() * square + col, row, 1, 1)
      .Intersect(wxRect(0, 0, picture_.GetWidth(), picture_.GetHeight()));
}

// Writes straight into the image's bytes without a bounds check, so the rectangle has to be
// clipped to the picture first, as square_of and thumbnail_pixel_of do.
void GIS_grid_plotter::fill(const wxRect& rect, TColor c)
{
  if (rect.IsEmpty()) return;
  unsigned char* data = picture_.GetData();
  const int width = picture_.GetWidth();
  const unsigned char red = WREN::red_of(c), green = WREN::green_of(c), blue = WREN::blue_of(c);
  for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y) {
    // Three bytes per pixel, rows without padding: in a picture 10 pixels wide, x = 4, y = 2
    // starts at byte (2 × 10 + 4) × 3 = 72.
    unsigned char* p = data + (static_cast<std::size_t>(y) * width + rect.GetLeft()) * 3;
    for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x) {
      *p++ = red;
      *p++ = green;
      *p++ = blue;
    }
  }
}

void GIS_grid_plotter::paint_cell(int row, int col)
{
  const TColor c = get_cell_color_at(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
  fill(square_of(row, col), c);
  fill(thumbnail_pixel_of(row, col), c);
}

void GIS_grid_plotter::forget_picture()
{
  picture_.Destroy();
  square = 0;
}

void GIS_grid_plotter::build_picture(const wxSize& area)
{
  ++builds;
  picture_.Create(area.GetWidth(), area.GetHeight(), false);
  const wxColour face = control_window ? control_window->GetBackgroundColour()
                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  fill(wxRect(0, 0, picture_.GetWidth(), picture_.GetHeight()),
       WREN::color_of(face.Red(), face.Green(), face.Blue()));
  // Set before any cell is painted, because square_of and thumbnail_pixel_of place cells by it.
  square = cell_size_in(area);
  if (!background_grid) return;
  const int rows = background_grid->get_rows();
  const int cols = background_grid->get_cols();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) paint_cell(r, c);
}

void GIS_grid_plotter::Paint(wxDC& dc, bool, wxRect& rect)
{
  if (rect.IsEmpty()) return;
  if (!picture_.IsOk() || picture_.GetSize() != rect.GetSize()) build_picture(rect.GetSize());
  dc.DrawBitmap(wxBitmap(picture_), rect.GetTopLeft());
  painted_pixels = static_cast<long>(rect.GetWidth()) * rect.GetHeight();
}

void GIS_grid_plotter::ODADrawEntire(JIV_draw_item& item)
{
  wxRect rect = item.rect;
  if (rect.IsEmpty()) return;
  auto* paint_dc = dynamic_cast<wxPaintDC*>(&item.dc);
  // Anything but a current picture in a toolkit paint goes through Paint, which also rebuilds the
  // picture when it is gone or its size differs.
  if (!paint_dc || !control_window || !picture_.IsOk() || picture_.GetSize() != rect.GetSize()) {
    Paint(item.dc, true, rect);
    return;
  }
  // A paint of the toolkit: copy only the parts of the picture it asks for.
  const wxRect whole(rect.GetTopLeft(), picture_.GetSize());
  painted_pixels = 0;
  for (wxRegionIterator part(control_window->GetUpdateRegion()); part; ++part) {
    const wxRect piece = part.GetRect().Intersect(whole);
    if (piece.IsEmpty()) continue;
    // Update rectangles are in the control's coordinates, while the picture starts at rect's
    // corner: with rect at (10, 5), a piece at (30, 25) is copied from (20, 20).
    const wxRect in_picture(piece.GetTopLeft() - rect.GetTopLeft(), piece.GetSize());
    item.dc.DrawBitmap(wxBitmap(picture_.GetSubImage(in_picture)), piece.GetTopLeft());
    painted_pixels += static_cast<long>(piece.GetWidth()) * piece.GetHeight();
  }
}
