// The graph controls drawn into pictures and sampled: the year graph's background, month
// axis and current day, time-series lines and bands, the soil-profile colours, the colour
// legend, and the day a click makes current.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "control_form.h"
#include "wren/image/standard_colors.h"
#include "wren/jiv/graph_plotter.h"
#include "wren/jiv/paint.h"

namespace {

using control_form::draw;
using control_form::pixel;
namespace color = WREN::standard_color;

// Day of the year n is drawn in column n, so a leap year fills columns 1 to 366. A width of 372
// leaves column 0 on the left and 367 to 371 on the right, where the tests sample what lies beside
// the days.
constexpr int graph_width = 372;

wxColour wx(TColor c)
{
  return JIV::wx_colour(c);
}

// The position and size may all be zero because draw is given the size of the picture; the empty
// caption and null help label play no part in the plotters' tests.
JIV_layout free_layout()
{
  return JIV_layout(static_cast<std::int16_t>(500), 0, 0, 0, 0, 0, "", nullptr, 0, 0);
}

// Takes the day of the year, not a month and day. The plotters follow later changes to the date
// handed to them, so each test keeps the result in a variable that lives as long as the graph.
WREN::Date date(int year, int day)
{
  return WREN::Date(static_cast<std::int16_t>(year), static_cast<std::uint16_t>(day), WREN::D_YMD,
                    WREN::D_default_styles, '/');
}

// Counts the pixels near the colour (text is drawn with smoothed edges) inside a rectangle.
int count_like(const wxImage& image, const wxColour& c, int x0 = 0, int x1 = -1)
{
  // A negative x1 stands for the last column, so a call without it counts to the right edge. The
  // rows are not limited: the whole height is searched.
  if (x1 < 0) x1 = image.GetWidth() - 1;
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = x0; x <= x1; ++x) {
      const wxColour p = pixel(image, x, y);
      // All three channels must be less than 90 away. Against a channel of 255, a smoothed 200 is
      // 55 away and passes, while 165 is exactly 90 away and does not.
      n += std::abs(p.Red() - c.Red()) < 90 && std::abs(p.Green() - c.Green()) < 90 &&
           std::abs(p.Blue() - c.Blue()) < 90;
    }
  return n;
}

// Counts the pixels of the colour inside a rectangle of the picture.
int count(const wxImage& image, const wxColour& c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
{
  // Both corners belong to the rectangle, so equal x0 and x1 give one column: 100, 1, 100, 148
  // looks at 148 pixels. A negative right or bottom limit stands for the last column or row.
  if (x1 < 0) x1 = image.GetWidth() - 1;
  if (y1 < 0) y1 = image.GetHeight() - 1;
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += pixel(image, x, y) == c;
  return n;
}

// Makes a plot with the same value on each day. The plot keeps the enabled pointer and looks at it
// when drawing, so the flag must outlive the graph; with a null pointer the plot is shown.
std::unique_ptr<JIV_time_series_plot> plot(float lo, float hi, float value, TColor c, bool* enabled = nullptr,
                                           bool top_down = false)
{
  auto p = std::make_unique<JIV_time_series_plot>(1u, 366, "plot", lo, hi, true, c, top_down, enabled);
  // Fills 366 elements whatever the year, so that a leap year has a value for its last day too.
  for (std::uint32_t i = 0; i < 366; ++i) p->values.set(i, value);
  return p;
}

TEST(GraphPlotter, TheBackgroundIsBlackWithNineGreyLinesAndASunkenEdge)
{
  WREN::Date day = date(1991, 1);
  JIV_graph_plotter graph(day, nullptr, free_layout());
  const wxImage image = draw(graph, graph_width, 150);
  // The lines cut the height into ten equal strips: 150 / 10 = 15 rows apart, the first at row 15
  // and the ninth at row 135.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(pixel(image, 100, i * 15), wx(color::Gray)) << i;
  EXPECT_EQ(pixel(image, 100, 14), wx(color::Black));
  EXPECT_EQ(pixel(image, 100, 16), wx(color::Black));
  // Rows 0 and 149 are left out because they belong to the sunken edge, and the shadow at the top
  // is grey as well. Counting the rest of the column shows that there is no tenth line and that
  // each line is one row thick.
  EXPECT_EQ(count(image, wx(color::Gray), 100, 1, 100, 148), 9);
  EXPECT_EQ(pixel(image, 100, 0), wx(color::Gray));                // shadow at the top
  EXPECT_EQ(pixel(image, 100, 149), wx(color::White));             // highlight at the bottom
  EXPECT_EQ(pixel(image, graph_width - 1, 50), wx(color::White));  // and at the right
}

TEST(GraphPlotter, TheMonthAxisGivesFebruaryTwentyNineColumnsInALeapYear)
{
  // 1992 is a leap year and 1991 below is not, so February ends at 31 + 29 = 60 here and at 31 +
  // 28 = 59 there, and each later month shifts by one column.
  WREN::Date leap = date(1992, 1);
  JIV_time_series_plotter graph(leap, nullptr, free_layout());
  const wxImage image = draw(graph, graph_width, 150);
  const int y = 149;                                  // the bottom row of the strip, below the month names
  EXPECT_EQ(pixel(image, 0, y), wx(color::Gray));     // left of day 1
  EXPECT_EQ(pixel(image, 31, y), wx(color::Gray));    // January, an odd month
  EXPECT_EQ(pixel(image, 32, y), wx(color::LtGray));  // February, 32 to 60
  EXPECT_EQ(pixel(image, 60, y), wx(color::LtGray));
  EXPECT_EQ(pixel(image, 61, y), wx(color::Gray));
  EXPECT_EQ(pixel(image, 366, y), wx(color::LtGray));  // December ends at 367
  EXPECT_EQ(pixel(image, 367, y), wx(color::Gray));
  EXPECT_EQ(pixel(image, 367, 50), wx(color::Gray));  // beside the day columns, full height
  // The month names are written in black inside their cells.
  EXPECT_GT(count(image, wx(color::Black), 1, 134, 31, 149), 5);
  // December's cell begins at 366 - 31 + 1 = 336. The axis strip is 16 rows high, rows 134 to 149,
  // which leaves 134 rows for the plots.
  EXPECT_GT(count(image, wx(color::Black), 336, 134, 366, 149), 5);

  WREN::Date plain = date(1991, 1);
  JIV_time_series_plotter other(plain, nullptr, free_layout());
  const wxImage normal = draw(other, graph_width, 150);
  EXPECT_EQ(pixel(normal, 59, y), wx(color::LtGray));
  EXPECT_EQ(pixel(normal, 60, y), wx(color::Gray));  // March begins a day earlier
  EXPECT_EQ(pixel(normal, 365, y), wx(color::LtGray));
  EXPECT_EQ(pixel(normal, 366, y - 1), wx(color::Black));  // past 31 December, no cell
}

TEST(GraphPlotter, TheCurrentDayIsAYellowLineExceptOnTheFirstOfJanuary)
{
  // The graph starts on 1 January, the one day that has no line, so the first picture must hold no
  // yellow at all.
  WREN::Date day = date(1991, 1);
  JIV_time_series_plotter graph(day, nullptr, free_layout());
  EXPECT_EQ(count(draw(graph, graph_width, 150), wx(color::LtYellow)), 0);
  // The date is changed in place and the same graph is drawn again: the plotter reads the date at
  // each drawing and needs no call to tell it.
  day.set(static_cast<std::int16_t>(1991), static_cast<std::uint16_t>(200));
  const wxImage image = draw(graph, graph_width, 150);
  EXPECT_EQ(pixel(image, 200, 0), wx(color::LtYellow));
  EXPECT_EQ(pixel(image, 200, 70), wx(color::LtYellow));
  // The column beside the line must be free of yellow, so that the line is known not to spread to
  // the left of its own day.
  EXPECT_EQ(count(image, wx(color::LtYellow), 199, 0, 199, 149), 0);
}

TEST(GraphPlotter, AClickMakesTheColumnTheDayOfYearHeldToTheYear)
{
  struct Case {
    int year, x, day;
  };
  // Columns below 1 are held to day 1, and columns past the end to the last day. That is 365 in
  // 1991, so 366 becomes 365, whereas in 1992 column 366 is a day of its own and only 369 is
  // brought back.
  for (const Case& c : {Case{1991, 200, 200}, Case{1991, 0, 1}, Case{1991, -5, 1}, Case{1991, 366, 365},
                        Case{1992, 366, 366}, Case{1992, 369, 366}}) {
    // Day 40 is the answer to none of the cases, so a click that left the date alone would be
    // noticed.
    WREN::Date day = date(c.year, 40);
    JIV_time_series_plotter graph(day, nullptr, free_layout());
    graph.EvLButtonDown(c.x, 30);
    EXPECT_EQ(day.get_year(), c.year);
    EXPECT_EQ(day.get_DOY(), c.day) << c.year << " x " << c.x;
  }
  WREN::Date day = date(1991, 40);
  JIV_time_series_plotter graph(day, nullptr, free_layout());
  graph.EvLButtonDown(200, 30);
  // The month and day must follow the day of the year: January to June of 1991 take 181 days, and
  // 200 - 181 = 19, hence 19 July.
  EXPECT_EQ(day.get_month(), 7);
  EXPECT_EQ(day.get_DOM(), 19);
}

TEST(TimeSeriesPlot, AValueAboveTheMaximumIsDrawnAtTheTopAndAnEmptyRangeDrawsNothing)
{
  WREN::Date day = date(1991, 1);
  JIV_time_series_plotter graph(day, nullptr, free_layout());
  // The value 50 is five times the maximum of 10. Unheld it would lie far above the picture; held
  // to the maximum it lies in row 0, and the rows below must stay free of the colour.
  graph.append_plot(plot(0, 10, 50, color::LtBlue));
  const wxImage image = draw(graph, graph_width, 150);
  EXPECT_EQ(pixel(image, 100, 0), wx(color::LtBlue));
  EXPECT_EQ(count(image, wx(color::LtBlue), 1, 1, 364, 133), 0);

  JIV_time_series_plotter flat(day, nullptr, free_layout());
  // The value lies within the range, but the range runs from 5 to 5 and has no height to scale by,
  // hi - lo being 0. The plot is left out instead of being drawn at some arbitrary row.
  flat.append_plot(plot(5, 5, 5, color::LtBlue));
  EXPECT_EQ(count(draw(flat, graph_width, 150), wx(color::LtBlue)), 0);
}

TEST(TimeSeriesPlot, ValuesAreScaledIntoThePlotAreaWithAWhiteZeroLineAndTheCheckBoxHidesThem)
{
  WREN::Date day = date(1991, 1);
  // The plot is given the address of this flag, so changing it later is enough to hide the plot at
  // the next drawing.
  bool shown = true;
  JIV_time_series_plotter graph(day, nullptr, free_layout());
  // Plot area 134 rows: 5 of -10..10 lies at 134 - 15 * 134 / 20 = 34, zero at 67.
  graph.append_plot(plot(-10, 10, 5, color::LtGreen, &shown));
  // Top-down counts rows from the top: 5 * 134 / 10 = 67. That is also the row of the first plot's
  // zero line.
  graph.append_plot(plot(0, 10, 5, color::LtRed, nullptr, true));  // top-down: 5 at row 67
  wxImage image = draw(graph, graph_width, 150);
  EXPECT_EQ(pixel(image, 100, 34), wx(color::LtGreen));
  // Both the zero line of the first plot and the second plot fall on this row. The red wins
  // because the plot appended later is drawn over the earlier one, so the order of the two append
  // calls matters.
  EXPECT_EQ(pixel(image, 100, 67), wx(color::LtRed));
  EXPECT_EQ(pixel(image, 100, 66), wx(color::Black));

  shown = false;
  image = draw(graph, graph_width, 150);
  // Only the plot tied to the flag goes; the one with a null pointer stays, as the next line
  // checks.
  EXPECT_EQ(count(image, wx(color::LtGreen)), 0);
  EXPECT_EQ(pixel(image, 100, 67), wx(color::LtRed));
}

TEST(TimeSeriesPlot, AYearOf365DaysDrawsNothingAtTheLeapDay)
{
  WREN::Date day = date(1991, 1);
  JIV_time_series_plotter graph(day, nullptr, free_layout());
  auto p = plot(0, 10, 5, color::LtCyan);
  // Index 365 is the 366th element, the one a year of 365 days has no use for. Its value differs
  // from the others so that it would stand out if it were drawn.
  p->values.set(365u, 10.0f);  // left from a leap year, at the top
  graph.append_plot(std::move(p));
  EXPECT_EQ(count(draw(graph, graph_width, 150), wx(color::LtCyan), 365, 0, 365, 133), 0);
  // Only the date changes between the two pictures, while the plot and its values stay the same.
  // What appears in column 365 therefore comes from the length of the year.
  day.set(static_cast<std::int16_t>(1992), static_cast<std::uint16_t>(1));
  EXPECT_GT(count(draw(graph, graph_width, 150), wx(color::LtCyan), 365, 0, 365, 133), 0);
}

TEST(TimeSeriesRangePlot, EachDayIsABandFromItsHighToItsLowValue)
{
  WREN::Date day = date(1991, 1);
  JIV_time_series_plotter graph(day, nullptr, free_layout());
  // The first argument, 3, is the number by which the values find this plot later. It has to be
  // the same in set_range_plot_values, since the band itself is moved into the graph and can't be
  // reached through this pointer afterwards.
  auto band = std::make_unique<JIV_time_series_range_plot>(3u, 366, "temperature", 0.0f, 40.0f, true,
                                                           color::LtRed, false, nullptr);
  graph.append_plot(std::move(band));
  WREN::Dynamic_float_array high, low;
  for (std::uint32_t i = 0; i < 366; ++i) {
    high.set(i, 20.0f);
    low.set(i, 10.0f);
  }
  // The high values come before the low ones, and the plot must already be appended, as it is
  // looked up by its number.
  graph.set_range_plot_values(3u, high, low);
  // High 20 at 134 - 67 = 67, low 10 at 134 - 33 = 101.
  const wxImage image = draw(graph, graph_width, 150);
  // The row of the high value belongs to the band and the row of the low one does not: rows 67 to
  // 100 make 34 pixels.
  EXPECT_EQ(count(image, wx(color::LtRed), 50, 0, 50, 133), 101 - 67);
  EXPECT_EQ(pixel(image, 50, 67), wx(color::LtRed));
  EXPECT_EQ(pixel(image, 50, 100), wx(color::LtRed));
  EXPECT_NE(pixel(image, 50, 101), wx(color::LtRed));
  EXPECT_NE(pixel(image, 50, 66), wx(color::White));  // no zero line
}

// A profile of four layers 0.1, 0.3, 0.2 and 0.4 deep (1 m) over 154 rows: boundaries at
// 15, 61, 92 and 154.
class ProfilePlotter : public ::testing::Test {
 protected:
  // Gives each test the same profile. The thicknesses are set before the series, and the values
  // rise with the layer number so that a colour tells which layer was drawn.
  void SetUp() override
  {
    WREN::Dynamic_float_array thickness;
    // Layers are numbered from 1, so element 0 is a zero that stands for no layer, and the count
    // handed over is 5 for four layers. The boundaries are running sums times 154, cut to whole
    // rows: 0.1 gives 15, 0.4 gives 61 and 0.6 gives 92.
    const float t[] = {0.0f, 0.1f, 0.3f, 0.2f, 0.4f};
    for (std::uint32_t i = 0; i < 5; ++i) thickness.set(i, t[i]);
    graph.set_layer_thickness(5, thickness);
    for (std::uint16_t layer = 1; layer <= 4; ++layer) {
      WREN::Dynamic_float_array values;
      WREN::Dynamic_uint8_array status;
      // Stops at 365 elements, so index 365 has no value and its column can be checked for staying
      // black.
      for (std::uint32_t x = 0; x < 365; ++x) {
        values.set(x, layer * 0.2f);
        status.set(x, 0);
      }
      // A single element of layer 3 gets another status than 0. Its value stays 0.6, so the grey
      // expected there can only come from the status.
      if (layer == 3) status.set(99u, 0x82);
      graph.set_layer_series(layer, values, status);
    }
  }
  // A height of 170 leaves 154 rows for the profile above the 16 rows of the month axis.
  wxImage picture() { return draw(graph, graph_width, 170); }

  // Must stand before graph: members are constructed in the order they are declared, and the graph
  // is constructed with this date.
  WREN::Date day = date(1991, 1);
  JIV_profile_series_plotter graph{
      day,          "Soil water content",        0.0f,          1.0f,    50,
      color::LtRed, WREN::color_of(192, 192, 0), color::LtBlue, nullptr, free_layout()};
};

TEST_F(ProfilePlotter, EachLayerTakesTheRampColourOfItsValueBetweenItsBoundaries)
{
  const wxImage image = picture();
  // The expected colours come from the graph's own ramp. The test thus checks which value is used
  // at which depth, not the colours the ramp is made of.
  const auto& ramp = graph.get_ramp();
  EXPECT_EQ(pixel(image, 50, 5), wx(ramp.get_RGB_color_of(0.2f)));
  EXPECT_EQ(pixel(image, 50, 30), wx(ramp.get_RGB_color_of(0.4f)));
  EXPECT_EQ(pixel(image, 50, 80), wx(ramp.get_RGB_color_of(0.6f)));
  EXPECT_EQ(pixel(image, 50, 120), wx(ramp.get_RGB_color_of(0.8f)));
  for (int y : {15, 61, 92}) EXPECT_EQ(pixel(image, 50, y), wx(color::Black)) << y;
  EXPECT_EQ(pixel(image, 0, 15), wx(color::Gray));    // left of day 1 the axis's grey
  EXPECT_EQ(pixel(image, 365, 5), wx(color::Black));  // no value for index 365
  // The count includes element 0, so four layers read as 5.
  EXPECT_EQ(graph.get_layer_count(), 5);
}

TEST_F(ProfilePlotter, ADayWithoutARecordIsGreyInThatLayerOnly)
{
  const wxImage image = picture();
  // Row 80 lies in layer 3, between 61 and 92. The day before in the same layer and the same day
  // in layer 2, at row 30, must keep their colours.
  EXPECT_EQ(pixel(image, 99, 80), wx(color::Gray));
  EXPECT_EQ(pixel(image, 98, 80), wx(graph.get_ramp().get_RGB_color_of(0.6f)));
  EXPECT_EQ(pixel(image, 99, 30), wx(graph.get_ramp().get_RGB_color_of(0.4f)));
}

TEST_F(ProfilePlotter, ARampChangeRecoloursTheLayers)
{
  const wxColour before = pixel(picture(), 50, 5);
  // The series are not handed over again: the layers must take the new colours from the values the
  // graph already holds.
  graph.set_colors(color::Black, color::LtGreen, color::White);
  const wxImage image = picture();
  EXPECT_NE(pixel(image, 50, 5), before);
  // The expected colour comes from a ramp built separately with the fixture's range of 0 to 1 and
  // its 50 colours, which shows that a colour change leaves both as they were.
  EXPECT_EQ(pixel(image, 50, 5),
            wx(WREN::Scaled_color_ramp(0, 1, 50, color::Black, color::LtGreen, color::White)
                   .get_RGB_color_of(0.2f)));
}

TEST_F(ProfilePlotter, ARootDepthPlotIsScaledToTheProfileDepthFromTheTop)
{
  // The maximum of 2 is deliberately not the depth of the profile. Kept as it is, it would put 0.4
  // at 0.2 * 154 = row 30; appending replaces it by 1, and 0.4 * 154 gives row 61.
  auto root =
      std::make_unique<JIV_time_series_plot>(6u, 366, "root", 0.0f, 2.0f, true, color::White, true, nullptr);
  for (std::uint32_t i = 0; i < 366; ++i) root->values.set(i, 0.4f);
  graph.append_plot(std::move(root));
  const wxImage image = picture();
  EXPECT_FLOAT_EQ(graph.get_plots().front()->scale_max, 1.0f);
  EXPECT_EQ(pixel(image, 150, 61), wx(color::White));  // 0.4 of 1 m at the second boundary
}

TEST(ProfileNudge, AValueAboveSixTenthsIsNudgedUpwardsAndOneBelowIsNot)
{
  // With two colours over 0 to 0.6000005 the float nearest 0.6 falls just short of the
  // second colour, and the nudge carries it over.
  WREN::Date day = date(1991, 1);
  JIV_profile_series_plotter graph(day, "nudge", 0.0f, 0.6000005f, 2, color::LtRed, color::LtGreen,
                                   color::LtBlue, nullptr, free_layout());
  WREN::Dynamic_float_array thickness;
  thickness.set(0u, 0.0f);
  thickness.set(1u, 1.0f);
  graph.set_layer_thickness(2, thickness);
  WREN::Dynamic_float_array values;
  WREN::Dynamic_uint8_array status;
  // As a float 0.6 is about 0.60000002, just above six tenths, so it is nudged. The value at index
  // 3 is the next float below, about 0.59999996, and stays in the first colour. Index x is drawn
  // in column x.
  values.set(1u, 0.6f);
  values.set(2u, 0.5f);
  values.set(3u, 0.59999996f);
  graph.set_layer_series(1, values, status);
  const wxImage image = draw(graph, graph_width, 170);
  EXPECT_EQ(pixel(image, 1, 50), wx(color::LtGreen));
  EXPECT_EQ(pixel(image, 2, 50), wx(color::LtRed));
  EXPECT_EQ(pixel(image, 3, 50), wx(color::LtRed));
}

TEST(ProfileOfNoDepth, DrawsOnlyTheBlackAreaAndTheAxis)
{
  struct Case {
    std::uint16_t count;
    float thickness;
  };
  // Four ways to have no depth: ten layers of zero thickness, a count of 1 that covers element 0
  // only, a count of 0, and layers of negative zero.
  for (const Case& c : {Case{11, 0.0f}, Case{1, 0.5f}, Case{0, 0.5f}, Case{3, -0.0f}}) {
    WREN::Date day = date(1991, 200);
    JIV_profile_series_plotter graph(day, "t", -20.0f, 40.0f, 50, color::LtCyan, color::LtMagenta,
                                     color::LtRed, nullptr, free_layout());
    WREN::Dynamic_float_array thickness, values;
    WREN::Dynamic_uint8_array status;
    // Fills one element more than the count. With a count of 1 or 0 a thickness of 0.5 therefore
    // lies beyond the count, and it must not be taken for a layer.
    for (std::uint32_t i = 0; i <= c.count; ++i) thickness.set(i, i == 0 ? 0.0f : c.thickness);
    for (std::uint32_t i = 0; i < 365; ++i) values.set(i, 10.0f);
    graph.set_layer_thickness(c.count, thickness);
    graph.set_layer_series(1, values, status);
    auto root = std::make_unique<JIV_time_series_plot>(6u, 366, "root", 0.0f, 2.0f, true, color::White, true,
                                                       nullptr);
    // The root plot is scaled to the profile depth, which is zero here, so it must draw nothing. A
    // white pixel would make the sum of the three colours below fall short of the area.
    graph.append_plot(std::move(root));
    const wxImage image = draw(graph, graph_width, 170);
    // Black but for the dotted month lines and the current day.
    const int area = 365 * 154;
    EXPECT_EQ(count(image, wx(color::Black), 1, 0, 365, 153) + count(image, wx(color::Gray), 1, 0, 365, 153) +
                  count(image, wx(color::LtYellow), 1, 0, 365, 153),
              area)
        << c.count;
    // The sum alone would also hold for an area that is entirely grey. At least nine tenths, 50589
    // of the 56210 pixels, must be black.
    EXPECT_GT(count(image, wx(color::Black), 1, 0, 365, 153), area * 9 / 10);
    EXPECT_EQ(pixel(image, 200, 50), wx(color::LtYellow));
    EXPECT_EQ(pixel(image, 20, 169), wx(color::Gray));
  }
}

TEST(ProfileLayers, AreHeldToNinetyNine)
{
  WREN::Date day = date(1991, 1);
  JIV_profile_series_plotter graph(day, "t", 0.0f, 1.0f, 50, color::LtRed, color::LtGreen, color::LtBlue,
                                   nullptr, free_layout());
  WREN::Dynamic_float_array thickness, values;
  WREN::Dynamic_uint8_array status;
  for (std::uint32_t i = 0; i <= 150; ++i) thickness.set(i, 0.01f);
  graph.set_layer_thickness(150, thickness);
  // The count is held to 100: element 0 and 99 layers.
  EXPECT_EQ(graph.get_layer_count(), 100);
  values.set(1u, 0.5f);
  // Layer numbers 120 and 0 lie outside 1 to 99. Their series are dropped without changing the
  // count.
  graph.set_layer_series(120, values, status);
  graph.set_layer_series(0, values, status);
  EXPECT_EQ(graph.get_layer_count(), 100);
  graph.set_layer_series(1, values, status);
  const wxImage image = draw(graph, graph_width, 170);  // 99 layers of one or two rows each
  EXPECT_EQ(pixel(image, 1, 0), wx(graph.get_ramp().get_RGB_color_of(0.5f)));
}

TEST(ColorLabel, ShowsItsTextInItsColourOnBlackAndTheCaptionUntilItHasOne)
{
  JIV_color_label label(
      color::LtYellow, nullptr,
      JIV_layout(static_cast<std::int16_t>(500), 0, 0, 0, 0, 0, "Solar radiation", nullptr, 0, 0));
  // No text has been set yet, so the caption from the layout is shown in its place.
  EXPECT_EQ(label.shown_text(), "Solar radiation");
  wxImage image = draw(label, 300, 18);
  EXPECT_EQ(pixel(image, 299, 0), wx(color::Black));
  EXPECT_GT(count_like(image, wx(color::LtYellow)), 20);
  EXPECT_EQ(count_like(image, wx(color::LtYellow), 150), 0);  // a short text

  // The text is 7 + 24 + 2 = 33 characters long. If the run of blanks were shortened, "kg" would
  // fall in the left half, where the count from column 150 on would miss it.
  const std::string padded = "Biomass" + std::string(24, ' ') + "kg";
  label.set_text(padded);
  label.set_color(color::LtRed);
  EXPECT_EQ(label.shown_text(), padded);
  image = draw(label, 300, 18);
  EXPECT_EQ(count_like(image, wx(color::LtYellow)), 0);
  EXPECT_GT(count_like(image, wx(color::LtRed), 150), 5);  // blanks kept: "kg" sits far right
}

}  // namespace
