#pragma once
// The grid plotter: an owner-drawn control that shows a float grid (the background, here the
// elevation grid) as a map in which every cell is coloured by the scheme its status code
// picks (color_grid.h), with a thumbnail of the whole grid at one pixel per cell just right
// of the map. The watershed editor's progress map is one: the run registers its schemes and
// changes one cell's code at a time while it works.
//
// The map: with the drawing area's smaller side d and the grid's smaller dimension m, every
// cell is a square of w = d / m pixels (rounded down) at (col × w, row × w), drawn only when
// w > 1; the thumbnail pixel of a cell is (cols × w + col, row). What falls outside the
// area is clipped.
//
// The map is kept as a picture off screen, drawn whole only when the area's size, the grid
// or the schemes change; a code that changes repaints that cell's square and thumbnail
// pixel in the picture, and set_progress_color asks the toolkit to repaint just those two
// rectangles, and only while the control is shown. A paint copies the parts of the picture
// the toolkit asks for, so a run of tens of thousands of cells is not spent redrawing the
// whole grid for every code it sets.
//
// A watershed run's progress sink (watershed/source/watershed_report.h) forwards to it:
// set_grid_size (or assign_grid with the elevation grid, when the caller has it, so that
// the map shows the elevations), add_color_scheme with the colour as color_of(red, green,
// blue), and set_progress_color with the code as a number, after which the caller lets
// the toolkit's waiting events through so that the repaint happens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "wren/gis/grid/gis_grid.h"
#include "wren/gis/grid/jiv/color_grid.h"
#include "wren/image/color_ramp.h"
#include "wren/jiv/button.h"

class GIS_grid_plotter : public JIV_button {
 public:
  // Takes the owner-drawn template control of the layout's id; no grid yet, so it draws
  // nothing but its background. It takes no focus.
  GIS_grid_plotter(JIV_form_dialog* parent_form, const JIV_layout& layout);
  ~GIS_grid_plotter() override;

  // Shows `background` (not owned; it must outlive the plotter's use of it) with a new
  // colour grid of its size, every code 0 and no schemes.
  void assign_grid(const WREN::GIS_grid_float_32* background);
  // A background of rows × cols cells of one value, for a caller that knows the grid's
  // size but not its values: every scheme then shows its lowest colour. Sizes outside
  // 0 to 32767 give an empty grid.
  void set_grid_size(int rows, int cols);

  // Registers the next scheme over the background's present lowest to highest value, with
  // 100 colours: from `low_color` through the colour half way to white to white when
  // `color_ramp`, otherwise `low_color` alone. Answers the number of schemes before it (its
  // code is one more); 0, with nothing added, when no grid is assigned.
  std::int16_t add_color_scheme(const std::string& name, TColor low_color, bool color_ramp);

  // Stores a cell's code and repaints the cell in the picture; nothing for a cell outside
  // the grid. The toolkit is not asked to repaint.
  void set_color(std::int16_t row, std::int16_t col, std::int16_t code);
  // set_color, then asks the toolkit to repaint the cell's square and thumbnail pixel when
  // the code changed, the picture is drawn and the control is shown. Numbers outside the
  // 16-bit range change nothing.
  void set_progress_color(int row, int col, int code);

  // No-data black; below the lowest or above the highest value light red; otherwise the
  // colour of the value in the scheme of the cell's code (black without a colour grid).
  TColor get_cell_color_at(std::int16_t row, std::int16_t col) const;

  // Draws the map for an area of `rect`'s size at its top left corner (`erase` is not
  // used): the picture, drawn first when it is out of date or of another size.
  virtual void Paint(wxDC& dc, bool erase, wxRect& rect);
  // Paint over the item's rectangle; in a paint of the toolkit only the parts it asks for.
  void ODADrawEntire(JIV_draw_item& item) override;
  // A click does nothing.
  void clicked() override {}

  // The square size w of the map in an area of that size (0 without a grid).
  int cell_size_in(const wxSize& area) const;
  // The rectangles the last set_progress_color asked the toolkit to repaint (none while
  // hidden or unchanged), in the picture's pixels.
  const std::vector<wxRect>& last_refreshed() const { return refreshed; }
  // The picture as last drawn, and how many times it was drawn whole.
  const wxImage& picture() const { return picture_; }
  unsigned picture_builds() const { return builds; }
  // The pixels the last paint copied from the picture.
  long last_painted_pixels() const { return painted_pixels; }

  const WREN::GIS_grid_float_32* get_background_grid() const { return background_grid; }
  const GIS_color_grid* get_color_grid() const { return color_grid.get(); }

 private:
  // Draws the whole picture for an area of that size.
  void build_picture(const wxSize& area);
  // Repaints one cell's square and thumbnail pixel in the picture.
  void paint_cell(int row, int col);
  // The cell's square (empty when w ≤ 1) and its thumbnail pixel, clipped to the picture.
  wxRect square_of(int row, int col) const;
  wxRect thumbnail_pixel_of(int row, int col) const;
  void fill(const wxRect& rect, TColor color);
  void forget_picture();

  const WREN::GIS_grid_float_32* background_grid = nullptr;   // not owned
  std::unique_ptr<WREN::GIS_grid_float_32> sized_background;  // made by set_grid_size
  std::unique_ptr<GIS_color_grid> color_grid;
  wxImage picture_;
  int square = 0;  // w of the picture
  unsigned builds = 0;
  long painted_pixels = 0;
  std::vector<wxRect> refreshed;
};
