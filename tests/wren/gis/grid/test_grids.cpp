// The in-memory grids: cells outside the grid, extremes, copies between the integer and
// float grids, and numbers held to the 16-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "wren/gis/grid/gis_grid.h"

using namespace WREN;

// Exercises the in-memory grids from sizing to copying. A grid first gets its dimensions, no-data
// value and extremes from initialize; after that single cells are written and read, and
// find_extremes works out the range from the cells. A refused read or write answers with the
// no-data value instead of raising an error. The tests share no state, so they can run in any
// order.
TEST(Grids, CellsOutsideTheGridOrWithoutCellsGiveNoDataAndChangeNothing)
{
  GIS_grid_float_32 empty;
  EXPECT_EQ(empty.get_rows(), 0);
  EXPECT_EQ(empty.get_no_data_value(), 0.f);
  EXPECT_EQ(empty.set_at(0, 0, 5.f), 0.f);

  GIS_grid_float_32 g;
  ASSERT_TRUE(g.initialize(2, 3, 30.f, -9999.f, -99999.99f, 99999.99f));
  EXPECT_EQ(g.get_at(1, 2), -9999.f) << "cells start at no-data";
  EXPECT_EQ(g.set_at(1, 2, 7.5f), 7.5f);
  EXPECT_EQ(g.get_at(1, 2), 7.5f);
  // In this 2 × 3 grid, (0, 3) would land on cell (1, 0) if only a flat index were checked, and
  // row 65536 would become row 0 if cut to 16 bits.
  for (auto [row, col] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {65536, 0}}) {
    EXPECT_EQ(g.get_at(row, col), -9999.f) << row << "," << col;
    EXPECT_EQ(g.set_at(row, col, 1.f), -9999.f) << row << "," << col;
  }
  EXPECT_EQ(g.get_lowest_value(), -99999.99f) << "kept until find_extremes";
  g.clear_to(3.f);
  EXPECT_EQ(g.get_at(0, 0), 3.f);
  g.clear();
  EXPECT_EQ(g.get_at(1, 2), -9999.f);

  EXPECT_FALSE(g.initialize(-1, 3, 30.f, -9999.f, 0, 0));
  EXPECT_FALSE(g.has_cells());
  g.dispose_grid();
  EXPECT_EQ(g.get_at(0, 0), -9999.f);
}

TEST(Grids, ExtremesSkipNoDataAndKeepTheirStartingValuesForAGridWithoutData)
{
  GIS_grid_float_32 f;
  ASSERT_TRUE(f.initialize(2, 2, 1.f, -9999.f, 0, 0));
  f.find_extremes();
  // With no data to compare, the lowest stays above the highest; the zeros given to initialize are
  // gone.
  EXPECT_EQ(f.get_lowest_value(), 1.0E11f);
  EXPECT_EQ(f.get_highest_value(), -1.0E11f);
  f.set_at(0, 1, -3.f);
  f.set_at(1, 0, 12.f);
  f.find_extremes();
  EXPECT_EQ(f.get_lowest_value(), -3.f);
  EXPECT_EQ(f.get_highest_value(), 12.f);

  GIS_grid_int16 i;
  ASSERT_TRUE(i.initialize(2, 2, 1.f, 0, 0, 0));
  i.find_extremes();
  EXPECT_EQ(i.get_lowest_value(), 32767);
  EXPECT_EQ(i.get_highest_value(), -32767);
}

TEST(Grids, CopiesCarryDimensionsNoDataExtremesAndEveryCell)
{
  GIS_grid_int16 i;
  ASSERT_TRUE(i.initialize(2, 3, 10.f, -1, 4, 9));
  // The 300 lies outside the extremes 4 and 9 on purpose: a copy takes the stored extremes and
  // does not work them out again.
  i.set_at(1, 2, 300);
  const GIS_grid_float_32 from_int(i);
  EXPECT_EQ(from_int.get_rows(), 2);
  EXPECT_EQ(from_int.get_cols(), 3);
  EXPECT_EQ(from_int.get_cell_size(), 10.f);
  EXPECT_EQ(from_int.get_no_data_value(), -1.f);
  EXPECT_EQ(from_int.get_lowest_value(), 4.f);
  EXPECT_EQ(from_int.get_highest_value(), 9.f);
  EXPECT_EQ(from_int.get_at(1, 2), 300.f);
  EXPECT_EQ(from_int.get_at(0, 0), -1.f);
  GIS_grid_float_32 copy(from_int);
  EXPECT_EQ(copy.get_at(1, 2), 300.f);
  const GIS_grid_float_32 moved(std::move(copy));
  EXPECT_EQ(moved.get_at(1, 2), 300.f);
  EXPECT_EQ(moved.get_no_data_value(), -1.f);
}

TEST(Grids, NumbersAreHeldToTheSixteenBitRange)
{
  EXPECT_EQ(clamp_to_int16(304.8), 304);
  // Fractions are cut towards zero; rounding down would give -3.
  EXPECT_EQ(clamp_to_int16(-2.9), -2);
  EXPECT_EQ(clamp_to_int16(1e9), 32767);
  EXPECT_EQ(clamp_to_int16(-1e9), -32768);
  EXPECT_EQ(clamp_to_int16(std::numeric_limits<double>::infinity()), 32767);
  // NaN has no nearest number in the range, so the second argument is the answer.
  EXPECT_EQ(clamp_to_int16(std::nan(""), -5), -5);
}
