// Single-cell pits raised in place, and Zevenbergen-Thorne slope and aspect from the four
// edge neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "wren/gis/grid/elevation.h"

using namespace WREN;

namespace {

constexpr float nd = -9999.f;

// Takes the column count from the first row, so there must be at least one row and the others must
// be no longer than it. Row 0 is the northern edge.
GIS_elevation_grid grid_of(const std::vector<std::vector<float>>& rows, float cell_size = 1.f,
                           float no_data = nd)
{
  GIS_elevation_grid g;
  g.initialize(static_cast<int16_t>(rows.size()), static_cast<int16_t>(rows[0].size()), cell_size, no_data, 0,
               0);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      g.set_at(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
  return g;
}

std::vector<std::vector<float>> rows_of(const GIS_grid_float_32& g)
{
  std::vector<std::vector<float>> out(g.get_rows());
  for (int r = 0; r < g.get_rows(); ++r)
    for (int c = 0; c < g.get_cols(); ++c) out[r].push_back(g.get_at(r, c));
  return out;
}

}  // namespace

// A pit must lie strictly below all four edge neighbours, and a void needs data in all four. The
// centre 5 among 7, 8, 9 and 10 rises to 7 although the corners hold 1. In the last case 1 rises
// to 2 and then ties with the 2 beside it, and a tie is no pit.
TEST(SinkRemoval, StrictSingleCellPitsAndSingleCellVoidsAmongDataAreRaised)
{
  constexpr float high = 3e38f;  // a no-data value above every elevation
  struct Case {
    const char* what;
    std::vector<std::vector<float>> before, after;
    // Used by the cases that give no value of their own; the one with high shows that voids are
    // found by their value and not by being low.
    float no_data = nd;
  } cases[] = {
      {"a pit rises to its lowest edge neighbour; diagonals play no part",
       {{1, 7, 1}, {8, 5, 9}, {1, 10, 1}},
       {{1, 7, 1}, {8, 7, 9}, {1, 10, 1}}},
      {"a flat pit stays", {{9, 5, 9}, {9, 5, 9}, {9, 9, 9}}, {{9, 5, 9}, {9, 5, 9}, {9, 9, 9}}},
      {"a pit beside no-data stays", {{9, nd, 9}, {9, 5, 9}, {9, 9, 9}}, {{9, nd, 9}, {9, 5, 9}, {9, 9, 9}}},
      {"a single-cell void takes its lowest edge neighbour; diagonals play no part",
       {{1, 7, nd}, {8, nd, 9}, {nd, 10, 1}},
       {{1, 7, nd}, {8, 7, 9}, {nd, 10, 1}}},
      {"a void filled from above no-data too",
       {{high, 7, high}, {8, high, 9}, {high, 10, high}},
       {{high, 7, high}, {8, 7, 9}, {high, 10, high}},
       high},
      {"a void beside another void stays",
       {{9, 7, 9, 9}, {8, nd, nd, 9}, {9, 10, 9, 9}},
       {{9, 7, 9, 9}, {8, nd, nd, 9}, {9, 10, 9, 9}}},
      {"a void on the border stays", {{9, nd, 9}, {9, 9, 9}, {9, 9, 9}}, {{9, nd, 9}, {9, 9, 9}, {9, 9, 9}}},
      {"pits on the border stay",
       {{1, 9, 1, 9}, {9, 9, 9, 0}, {9, 9, 9, 9}},
       {{1, 9, 1, 9}, {9, 9, 9, 0}, {9, 9, 9, 9}}},
      {"a raised cell counts as raised for its eastern neighbour",
       {{9, 9, 9, 9}, {9, 1, 2, 9}, {9, 9, 9, 9}},
       {{9, 9, 9, 9}, {9, 2, 2, 9}, {9, 9, 9, 9}}},
  };
  for (const Case& c : cases) {
    GIS_elevation_grid g = grid_of(c.before, 1.f, c.no_data);
    g.remove_sink_cells();
    EXPECT_EQ(rows_of(g), c.after) << c.what;
  }
}

TEST(SlopeAspect, FlatAreasPlanesAndEdgesFollowTheWindow)
{
  float slope = 0, aspect = 0;
  const GIS_elevation_grid flat = grid_of({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
  analysis_window(flat, 1, 1).analyze(slope, aspect);
  // A gradient of zero is replaced by 0.000001 in both directions, so flat ground gets a tiny
  // slope instead of an undefined aspect. The factor 57.29578 turns radians into degrees.
  EXPECT_NEAR(slope, std::atan(std::sqrt(2.0) * 0.000001) * 57.29578, 1e-9);
  EXPECT_NEAR(slope, 0.000081, 1e-6);
  // Two equal positive gradients mean rising to the north-east, hence falling to the south-west,
  // 225 degrees.
  EXPECT_FLOAT_EQ(aspect, 225.f);

  // Rising one unit per cell towards the north: falls to the south.
  const GIS_elevation_grid north_up = grid_of({{3, 3, 3}, {2, 2, 2}, {1, 1, 1}});
  analysis_window(north_up, 1, 1).analyze(slope, aspect);
  // Row 0 is north, so fy = (3 - 1) / (2 × 1) = 1, which is 45 degrees.
  EXPECT_NEAR(slope, 45.0, 1e-4);
  EXPECT_NEAR(aspect, 180.0, 1e-4);
  // Rising towards the east falls to the west; towards the west, to the east.
  analysis_window(grid_of({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}), 1, 1).analyze(slope, aspect);
  EXPECT_NEAR(aspect, 270.0, 1e-4);
  analysis_window(grid_of({{3, 2, 1}, {3, 2, 1}, {3, 2, 1}}, 10.f), 1, 1).analyze(slope, aspect);
  // The tolerance is wider than above because the substitute fy turns the aspect by 0.000001 / 0.1
  // radians, about 0.0006 degrees; with a gradient of 1 it was a tenth of that.
  EXPECT_NEAR(aspect, 90.0, 1e-3) << "fy = 0.000001 against fx = -0.1";
  EXPECT_NEAR(slope, std::atan(0.1) * 57.29578, 1e-4) << "the cell size divides the gradient";

  // Column 0 takes Z4 = Z5: half the one-sided gradient.
  const analysis_window edge(grid_of({{0, 4, 0}, {0, 4, 0}, {0, 4, 0}}, 2.f), 1, 0);
  // The window is numbered row by row from Z1 at index 0, so index 3 is Z4, the western neighbour,
  // here outside the grid and given the centre's 0.
  EXPECT_EQ(edge.window[3], 0.f);
  edge.analyze(slope, aspect);
  EXPECT_NEAR(slope, std::atan(1.0) * 57.29578, 1e-4) << "fx = (4 - 0) / (2 × 2)";

  const analysis_window hole(grid_of({{1, 1, 1}, {1, nd, 1}, {1, 1, 1}}), 1, 1);
  EXPECT_TRUE(hole.missing_data);
}

TEST(SlopeAspect, EstimateAgreesWithTheWindowOnEveryCellAndMarksNoData)
{
  std::vector<std::vector<float>> rows(5, std::vector<float>(6));
  uint32_t seed = 7;
  for (auto& row : rows)
    for (float& z : row) {
      // A fixed seed and wrapping unsigned arithmetic give the same terrain on each run. The low
      // bits of such a generator repeat quickly, so the shift drops them; the values run from 0.0
      // to 99.9.
      seed = seed * 1103515245u + 12345u;
      z = static_cast<float>((seed >> 8) % 1000) / 10.f;
    }
  // One void inside and one in a corner, so that windows beside a void, at an edge and both at
  // once are compared.
  rows[2][3] = nd;
  rows[0][0] = nd;
  const GIS_elevation_grid g = grid_of(rows, 30.f);
  GIS_grid_float_32 slopes, aspects;
  ASSERT_TRUE(GIS_elevation_grid_analyzer(g).estimate(&slopes, &aspects));
  EXPECT_EQ(slopes.get_no_data_value(), nd);
  EXPECT_EQ(aspects.get_cell_size(), 30.f);
  float lowest = 1e11f, highest = -1e11f;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 6; ++c) {
      const analysis_window w(g, static_cast<uint16_t>(r), static_cast<uint16_t>(c));
      // Starting from nd lets cells with missing data go through the same comparison as the
      // others.
      float slope = nd, aspect = nd;
      if (!w.missing_data) w.analyze(slope, aspect);
      // Exact equality is intended: estimate must give the very floats the single window gives, so
      // reordering its arithmetic can fail here.
      EXPECT_EQ(slopes.get_at(r, c), slope) << r << "," << c;
      EXPECT_EQ(aspects.get_at(r, c), aspect) << r << "," << c;
      if (slope != nd) {
        lowest = std::min(lowest, slope);
        highest = std::max(highest, slope);
        EXPECT_GT(aspect, 0.f);
        EXPECT_LT(aspect, 360.f);
      }
    }
  EXPECT_EQ(slopes.get_at(2, 3), nd);
  // The extremes must leave out the no-data cells; counting nd would make -9999 the lowest slope.
  EXPECT_EQ(slopes.get_lowest_value(), lowest);
  EXPECT_EQ(slopes.get_highest_value(), highest);

  // A null pointer leaves out that output, and the other one must not change because of it.
  GIS_grid_float_32 only_aspect;
  ASSERT_TRUE(GIS_elevation_grid_analyzer(g).estimate(nullptr, &only_aspect));
  EXPECT_EQ(rows_of(only_aspect), rows_of(aspects));
  GIS_grid_float_32 only_slope;
  ASSERT_TRUE(GIS_elevation_grid_analyzer(g).estimate(&only_slope, nullptr));
  EXPECT_EQ(rows_of(only_slope), rows_of(slopes));
}

// A grid large enough to be estimated in several bands of rows at once gives every cell the
// value of its own window, at the bands' edges too, and the extremes of the whole grid.
TEST(SlopeAspect, LargeGridsEstimatedInBandsAgreeWithTheWindowOnEveryCell)
{
  GIS_elevation_grid g;
  // 1201 is prime, so the rows cannot be split into equal bands of more than one row, and uneven
  // bands are covered too.
  ASSERT_TRUE(g.initialize(1201, 1000, 10.f, nd, 0, 0));
  uint32_t seed = 11;
  for (int r = 0; r < 1201; ++r)
    for (int c = 0; c < 1000; ++c) {
      seed = seed * 1103515245u + 12345u;
      // About one cell in 97 becomes a void, which scatters voids over the whole grid, and the
      // other values reach 4999 / 7, about 714.
      g.set_at(r, c, (seed >> 9) % 97 == 0 ? nd : static_cast<float>((seed >> 8) % 5000) / 7.f);
    }
  GIS_grid_float_32 slopes, aspects;
  ASSERT_TRUE(GIS_elevation_grid_analyzer(g).estimate(&slopes, &aspects));
  float highest = -1e11f;
  int differing = 0;
  for (int r = 0; r < 1201; ++r)
    for (int c = 0; c < 1000; ++c) {
      const analysis_window w(g, static_cast<uint16_t>(r), static_cast<uint16_t>(c));
      float slope = nd, aspect = nd;
      if (!w.missing_data) w.analyze(slope, aspect);
      // Mismatches are counted and checked once, so that a fault does not print up to 1.2 million
      // failures.
      if (slopes.get_at(r, c) != slope || aspects.get_at(r, c) != aspect) ++differing;
      if (slope != nd) highest = std::max(highest, slope);
    }
  EXPECT_EQ(differing, 0);
  // The highest value has to be combined from all bands, not taken from one of them.
  EXPECT_EQ(slopes.get_highest_value(), highest);
}
