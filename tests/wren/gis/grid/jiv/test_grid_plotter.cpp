// The grid plotter and its colour schemes: the codes the schemes get, the colour of a cell,
// the map and its thumbnail drawn into a picture, and what one progress change repaints,
// shown and hidden.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "../../../../support/gui_test.h"
#include "wren/gis/grid/jiv/grid_plotter.h"
#include "wren/image/standard_colors.h"
#include "wren/jiv/dialog.h"

namespace {

using platform::gui::Control_kind;
using platform::gui::Template_item;
namespace color = WREN::standard_color;

constexpr int plot_id = 400;
constexpr int tabs_id = 101;

// A form like the editor's: the map on page 2, the tabs below it.
constexpr Template_item items[] = {
    {plot_id, Control_kind::owner_drawn, 2, "", 0, 0, 240, 120},
    {tabs_id, Control_kind::page_tabs, 0, "", 0, 122, 240, 20},
};
constexpr platform::gui::Dialog_template form_template{880, "Plot", 240, 144, items};

const platform::gui::Dialog_templates& templates()
{
  static const platform::gui::Dialog_templates module{&form_template};
  return module;
}

JIV_layout plot_layout(std::int8_t page = 2)
{
  return JIV_layout(static_cast<std::int16_t>(plot_id), page, 0, 0, 1, 1, "", nullptr, 0, 0);
}

class Plot_form : public JIV_form_dialog {
 public:
  Plot_form() : JIV_form_dialog(nullptr, JIV_dialog_layout{880, 0, 0, 144, 240, "", nullptr, 0}, templates())
  {
    plotter = new GIS_grid_plotter(this, plot_layout());
    set_tabs_resource(tabs_id);
    add_page("Status");
    add_page("Progress");
  }
  GIS_grid_plotter* plotter = nullptr;
};

// The schemes of a watershed run, in the order it registers them.
struct Run_scheme {
  const char* name;
  TColor low;
  bool ramp;
  TColor med;
  TColor high;
};
const Run_scheme run_schemes[] = {
    {"Background", WREN::color_of(0, 0, 0), true, WREN::color_of(127, 127, 127), color::White},
    {"Pending", WREN::color_of(0, 170, 0), false, WREN::color_of(0, 170, 0), WREN::color_of(0, 170, 0)},
    {"Completed", WREN::color_of(0, 0, 139), true, WREN::color_of(127, 127, 197), color::White},
    {"Outlet", WREN::color_of(0, 170, 0), false, WREN::color_of(0, 170, 0), WREN::color_of(0, 170, 0)},
    {"Sink", WREN::color_of(139, 90, 0), false, WREN::color_of(139, 90, 0), WREN::color_of(139, 90, 0)},
    {"Received", WREN::color_of(153, 0, 153), false, WREN::color_of(153, 0, 153),
     WREN::color_of(153, 0, 153)},
    {"Filled channel", WREN::color_of(0, 255, 0), false, WREN::color_of(0, 255, 0),
     WREN::color_of(0, 255, 0)},
    {"Outside", WREN::color_of(139, 0, 0), true, WREN::color_of(197, 127, 127), color::White},
};

void register_run_schemes(GIS_grid_plotter& plotter)
{
  for (const Run_scheme& s : run_schemes) plotter.add_color_scheme(s.name, s.low, s.ramp);
}

// rows × cols cells rising from 10 at the top left by one a cell, no-data -1.
WREN::GIS_grid_float_32 rising_grid(int rows, int cols)
{
  WREN::GIS_grid_float_32 grid;
  grid.initialize(static_cast<std::int16_t>(rows), static_cast<std::int16_t>(cols), 30.f, -1.f, 0, 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) grid.set_at(r, c, static_cast<float>(10 + r * cols + c));
  grid.find_extremes();
  return grid;
}

// The plotter drawn into a picture of the given size, filled white first.
wxImage draw(GIS_grid_plotter& plotter, int width, int height)
{
  wxBitmap picture(width, height, 24);
  {
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    JIV_draw_item item{dc, wxRect(0, 0, width, height), false};
    plotter.ODADrawEntire(item);
  }
  return picture.ConvertToImage();
}

TColor at(const wxImage& image, int x, int y)
{
  return WREN::color_of(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

JIV_layout free_layout()
{
  return JIV_layout(static_cast<std::int16_t>(plot_id), 0, 0, 0, 1, 1, "", nullptr, 0, 0);
}

TEST(GridPlotter, SchemesRegisteredInOrderGiveCodesOneToEight)
{
  const WREN::GIS_grid_float_32 grid = rising_grid(2, 5);  // values 10 to 19
  GIS_grid_plotter plotter(nullptr, free_layout());
  plotter.assign_grid(&grid);
  for (std::int16_t i = 0; i < 8; ++i)
    EXPECT_EQ(plotter.add_color_scheme(run_schemes[i].name, run_schemes[i].low, run_schemes[i].ramp), i);
  const GIS_color_grid& codes = *plotter.get_color_grid();
  ASSERT_EQ(codes.scheme_count(), 8);
  for (std::int16_t code = 1; code <= 8; ++code) {
    const Run_scheme& expected = run_schemes[code - 1];
    const GIS_color_scheme* scheme = codes.scheme_of(code);
    ASSERT_NE(scheme, nullptr) << code;
    EXPECT_EQ(scheme->name, expected.name);
    EXPECT_EQ(scheme->get_low_color(), expected.low) << expected.name;
    EXPECT_EQ(scheme->get_med_color(), expected.med) << expected.name;
    EXPECT_EQ(scheme->get_high_color(), expected.high) << expected.name;
    EXPECT_EQ(scheme->get_colors(), 100);
    EXPECT_EQ(scheme->get_lowest_value(), 10.f);
    EXPECT_EQ(scheme->get_highest_value(), 19.f);
    // The lowest cell shows the scheme's low colour once its code selects the scheme.
    plotter.set_color(0, 0, code);
    EXPECT_EQ(plotter.get_cell_color_at(0, 0), expected.low) << expected.name;
  }
}

TEST(GridPlotter, CodesPickSchemesAndValuesOutsideTheRangeStandOut)
{
  WREN::GIS_grid_float_32 grid = rising_grid(2, 5);
  grid.set_at(1, 3, -1.f);  // no data
  grid.set_at(1, 4, 99.f);  // above the highest value found
  GIS_grid_plotter plotter(nullptr, free_layout());
  plotter.assign_grid(&grid);
  register_run_schemes(plotter);
  const TColor black_to_white_at_10 = WREN::color_of(0, 0, 0);
  struct Case {
    std::int16_t row, col, code;
    TColor expected;
  };
  const Case cases[] = {
      {0, 0, 0, black_to_white_at_10},  // code 0 takes the first scheme
      {0, 0, 1, black_to_white_at_10},  // and so does code 1
      {0, 0, 2, WREN::color_of(0, 170, 0)},
      {0, 0, 9, color::Black},  // no ninth scheme
      {0, 0, -3, color::Black},
      {0, 0, 32767, color::Black},
      {1, 3, 3, color::Black},               // no data whatever the code
      {1, 4, 3, color::LtRed},               // above the highest value
      {0, 4, 2, WREN::color_of(0, 170, 0)},  // a flat scheme has one colour over the range
  };
  for (const Case& c : cases) {
    plotter.set_color(c.row, c.col, c.code);
    EXPECT_EQ(plotter.get_cell_color_at(c.row, c.col), c.expected)
        << c.row << "," << c.col << " code " << c.code;
  }
  // The ramp of the first scheme ends at its last grey at the highest value.
  grid.set_at(1, 4, 19.f);
  plotter.set_color(1, 4, 1);
  EXPECT_EQ(plotter.get_cell_color_at(1, 4), WREN::color_of(225, 225, 225));
}

TEST(GridPlotter, SchemesNeedAGridFirst)
{
  GIS_grid_plotter plotter(nullptr, free_layout());
  EXPECT_EQ(plotter.add_color_scheme("Background", color::Black, true), 0);
  EXPECT_EQ(plotter.get_color_grid(), nullptr);
  const WREN::GIS_grid_float_32 grid = rising_grid(3, 3);
  plotter.assign_grid(&grid);
  EXPECT_EQ(plotter.get_color_grid()->scheme_count(), 0);
  EXPECT_EQ(plotter.add_color_scheme("Background", color::Black, true), 0);
  EXPECT_EQ(plotter.add_color_scheme("Pending", color::LtGreen, false), 1);
  // A new grid starts again without schemes, every code 0.
  plotter.set_color(1, 1, 2);
  plotter.assign_grid(&grid);
  EXPECT_EQ(plotter.get_color_grid()->scheme_count(), 0);
  EXPECT_EQ(plotter.get_color_grid()->get_at(1, 1), 0);
}

TEST(GridPlotter, AHundredByFiftyGridInThreeHundredByTwoHundredHasSquaresOfFour)
{
  const WREN::GIS_grid_float_32 grid = rising_grid(100, 50);
  GIS_grid_plotter plotter(nullptr, free_layout());
  plotter.assign_grid(&grid);
  register_run_schemes(plotter);
  plotter.set_color(2, 3, 2);    // Pending
  plotter.set_color(49, 49, 5);  // Sink, at the map's lower right corner on screen
  EXPECT_EQ(plotter.cell_size_in(wxSize(300, 200)), 4);
  const wxImage image = draw(plotter, 300, 200);
  const TColor pending = WREN::color_of(0, 170, 0);
  const TColor sink = WREN::color_of(139, 90, 0);
  // Cell (2, 3) fills x 12 to 15, y 8 to 11, and nothing beside it.
  for (int y = 8; y <= 11; ++y)
    for (int x = 12; x <= 15; ++x) EXPECT_EQ(at(image, x, y), pending) << x << "," << y;
  EXPECT_NE(at(image, 11, 8), pending);
  EXPECT_NE(at(image, 16, 8), pending);
  EXPECT_NE(at(image, 12, 7), pending);
  EXPECT_NE(at(image, 12, 12), pending);
  EXPECT_EQ(at(image, 199, 199), sink);
  EXPECT_EQ(at(image, 0, 0), plotter.get_cell_color_at(0, 0));
  // The thumbnail starts at x = 50 × 4 = 200, one pixel per cell, all 100 rows.
  EXPECT_EQ(at(image, 203, 2), pending);
  EXPECT_EQ(at(image, 249, 49), sink);
  EXPECT_EQ(at(image, 200, 0), plotter.get_cell_color_at(0, 0));
  EXPECT_EQ(at(image, 249, 99), plotter.get_cell_color_at(99, 49));
  // Right of the thumbnail nothing of the grid is drawn.
  EXPECT_EQ(at(image, 250, 0), at(image, 299, 199));
  EXPECT_NE(at(image, 250, 0), plotter.get_cell_color_at(0, 0));
}

TEST(GridPlotter, AGridLargerThanTheAreaShowsOnlyTheThumbnail)
{
  const WREN::GIS_grid_float_32 grid = rising_grid(250, 260);
  GIS_grid_plotter plotter(nullptr, free_layout());
  plotter.assign_grid(&grid);
  register_run_schemes(plotter);
  plotter.set_color(5, 7, 7);  // Filled channel
  EXPECT_EQ(plotter.cell_size_in(wxSize(300, 200)), 0);
  const wxImage image = draw(plotter, 300, 200);
  EXPECT_EQ(at(image, 7, 5), color::LtGreen);
  EXPECT_EQ(at(image, 6, 5), plotter.get_cell_color_at(5, 6));
  EXPECT_EQ(at(image, 259, 199), plotter.get_cell_color_at(199, 259));
}

TEST(GridPlotter, AnEmptyGridDrawsNothingAndTakesCodesQuietly)
{
  GIS_grid_plotter plotter(nullptr, free_layout());
  const wxImage before = draw(plotter, 60, 40);  // no grid yet
  plotter.set_grid_size(0, 0);
  register_run_schemes(plotter);
  plotter.set_progress_color(0, 0, 3);
  plotter.set_color(0, 0, 3);
  EXPECT_EQ(plotter.cell_size_in(wxSize(60, 40)), 0);
  const wxImage image = draw(plotter, 60, 40);
  const TColor face = at(image, 0, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(at(image, x, y), face) << x << "," << y;
  EXPECT_EQ(at(before, 30, 20), face);
  // Sizes a grid cannot have give an empty grid too.
  for (const auto& [rows, cols] : {std::pair{-1, 5}, std::pair{5, 40000}}) {
    plotter.set_grid_size(rows, cols);
    EXPECT_EQ(plotter.get_background_grid()->get_rows() * plotter.get_background_grid()->get_cols(), 0);
  }
}

TEST(GridPlotter, AGridOfKnownSizeShowsEachSchemesLowestColour)
{
  GIS_grid_plotter plotter(nullptr, free_layout());
  plotter.set_grid_size(4, 6);
  register_run_schemes(plotter);
  EXPECT_EQ(plotter.get_cell_color_at(0, 0), color::Black);
  plotter.set_progress_color(1, 2, 3);
  EXPECT_EQ(plotter.get_cell_color_at(1, 2), WREN::color_of(0, 0, 139));
  plotter.set_progress_color(3, 5, 8);
  EXPECT_EQ(plotter.get_cell_color_at(3, 5), WREN::color_of(139, 0, 0));
}

TEST(GridPlotter, CodesAndCellsBeyondWhatIsRegisteredDoNotCrash)
{
  const WREN::GIS_grid_float_32 grid = rising_grid(4, 4);
  GIS_grid_plotter plotter(nullptr, free_layout());
  plotter.set_progress_color(0, 0, 2);  // no grid yet
  plotter.assign_grid(&grid);
  plotter.add_color_scheme("Background", color::Black, true);
  draw(plotter, 40, 40);
  constexpr int big = std::numeric_limits<int>::max();
  const int cases[][3] = {{0, 0, 9}, {1, 1, -1}, {2, 2, 32767}, {3, 3, big}, {-1, 0, 2},
                          {4, 0, 2}, {0, 4, 2},  {big, 0, 2},   {0, -big, 2}};
  for (const auto& c : cases) plotter.set_progress_color(c[0], c[1], c[2]);
  EXPECT_EQ(plotter.get_cell_color_at(0, 0), color::Black);
  EXPECT_EQ(plotter.get_cell_color_at(1, 1), color::Black);
  EXPECT_EQ(plotter.get_color_grid()->get_at(3, 3), 0);  // a code beyond 16 bits is not stored
  const wxImage image = draw(plotter, 40, 40);
  EXPECT_EQ(at(image, 0, 0), color::Black);
}

class ShownPlotter : public ::testing::Test {
 protected:
  void SetUp() override
  {
    form.create();
    form.show_page(2);
    gui_test::settle();
    plotter = form.plotter;
    plotter->assign_grid(&grid);
    register_run_schemes(*plotter);
    ASSERT_TRUE(plotter->get_window()->IsShownOnScreen());
    // The first paint draws the picture.
    plotter->get_window()->Refresh();
    plotter->get_window()->Update();
    gui_test::settle();
    ASSERT_TRUE(plotter->picture().IsOk());
    area = plotter->picture().GetSize();
    w = plotter->cell_size_in(area);
    ASSERT_GT(w, 1);
  }

  // The pixels in which two pictures differ.
  static std::set<std::pair<int, int>> changed(const wxImage& a, const wxImage& b)
  {
    std::set<std::pair<int, int>> result;
    for (int y = 0; y < a.GetHeight(); ++y)
      for (int x = 0; x < a.GetWidth(); ++x)
        if (at(a, x, y) != at(b, x, y)) result.insert({x, y});
    return result;
  }

  const WREN::GIS_grid_float_32 grid = rising_grid(20, 30);
  Plot_form form;
  GIS_grid_plotter* plotter = nullptr;
  wxSize area;
  int w = 0;
};

TEST_F(ShownPlotter, AProgressChangeRepaintsOneSquareAndOneThumbnailPixel)
{
  const unsigned builds = plotter->picture_builds();
  const wxImage before = plotter->picture().Copy();
  plotter->set_progress_color(4, 7, 3);
  const std::vector<wxRect> expected{wxRect(7 * w, 4 * w, w, w), wxRect(30 * w + 7, 4, 1, 1)};
  EXPECT_EQ(plotter->last_refreshed(), expected);
  EXPECT_EQ(plotter->picture_builds(), builds);
  // Those rectangles are exactly what changed in the picture.
  const auto diff = changed(before, plotter->picture());
  EXPECT_EQ(diff.size(), static_cast<std::size_t>(w * w + 1));
  for (const auto& [x, y] : diff)
    EXPECT_TRUE(expected[0].Contains(x, y) || expected[1].Contains(x, y)) << x << "," << y;
  EXPECT_EQ(at(plotter->picture(), 7 * w, 4 * w), plotter->get_cell_color_at(4, 7));
  EXPECT_EQ(plotter->get_color_grid()->get_at(4, 7), 3);
  // The toolkit's paint copies at most the box around those two rectangles from the
  // picture (it hands a paint one box) and draws nothing anew.
  plotter->get_window()->Update();
  gui_test::settle();
  EXPECT_EQ(plotter->picture_builds(), builds);
  const wxRect box = expected[0].Union(expected[1]);
  EXPECT_GE(plotter->last_painted_pixels(), w * w + 1);
  EXPECT_LE(plotter->last_painted_pixels(), box.GetWidth() * box.GetHeight());

  // The same code again repaints nothing.
  plotter->set_progress_color(4, 7, 3);
  EXPECT_TRUE(plotter->last_refreshed().empty());
}

TEST_F(ShownPlotter, AHiddenMapAsksForNoPaintAndShowsTheChangeWhenShownAgain)
{
  form.show_page(1);
  gui_test::settle();
  ASSERT_FALSE(plotter->get_window()->IsShownOnScreen());
  const unsigned builds = plotter->picture_builds();
  for (int c = 0; c < 30; ++c) {
    plotter->set_progress_color(0, c, 8);
    EXPECT_TRUE(plotter->last_refreshed().empty()) << c;
  }
  form.show_page(2);
  plotter->get_window()->Update();
  gui_test::settle();
  EXPECT_EQ(plotter->picture_builds(), builds);
  for (int c = 0; c < 30; ++c) {
    EXPECT_EQ(plotter->get_color_grid()->get_at(0, c), 8);
    EXPECT_EQ(at(plotter->picture(), c * w, 0), plotter->get_cell_color_at(0, c)) << c;
  }
  EXPECT_EQ(at(plotter->picture(), 0, 0), WREN::color_of(139, 0, 0));
}

}  // namespace
