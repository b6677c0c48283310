// Grid layers as objects: a set takes its window from its primary layer, layers created
// like another are written cell by cell, and a set closes its layers when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/grid/grid_io.h"
#include "tests/support/temp_tree.h"
#include "wren/gis/grid/grid_layer.h"

using namespace WREN;

TEST(GridLayerSet, APrimaryLayerSetsTheWindowAndLayersCreatedLikeItAreWrittenAndClosedWithTheSet)
{
  Temp_tree tree;
  tree.write("elev.asc",
             "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value -9999\n"
             "1 2 3\n4 -9999 6\n");
  const std::string copy_name = tree.path("copy");
  // Kept outside the block because the layers are gone once the set is destroyed, while their
  // channel numbers are still needed to show that both were closed.
  int primary_channel = -1, copy_channel = -1;
  {
    ArcView_grid_set set;
    auto* primary = new ArcView_grid_cell_layer(tree.path("elev.asc").c_str(), grid_read_only, grid_row_io);
    ASSERT_GE(primary->channel, 0) << grid_io_last_error();
    EXPECT_EQ(primary->cell_size, 10.0);
    set.initialize(primary);
    EXPECT_EQ(set.primary_layer, primary);
    EXPECT_EQ(set.count(), 1);
    // West, south, east and north: 100 + 3 × 10 = 130 and 200 + 2 × 10 = 220.
    EXPECT_EQ(std::vector<double>(set.current_boundary_box, set.current_boundary_box + 4),
              (std::vector<double>{100, 200, 130, 220}));
    EXPECT_EQ(WindowCols(), 3);
    // Cells are addressed by column and then row, so (2, 1) is the 6 ending the second line.
    EXPECT_EQ(primary->get_cell_float(2, 1), 6.f);
    EXPECT_EQ(primary->get_cell_int(1, 0), 2.f);
    EXPECT_EQ(primary->key_text(), tree.path("elev.asc"));
    EXPECT_TRUE(primary->exists());

    auto* copy = new ArcView_grid_cell_layer(copy_name.c_str(), *primary);
    ASSERT_GE(copy->channel, 0) << grid_io_last_error();
    EXPECT_EQ(CellLyrGetIO(copy->channel), grid_row_io);
    int x = 0, y = 0;
    EXPECT_EQ(copy->get_block_size(x, y), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(copy->set_cell_double(0, 1, 2.5), 2.5);
    EXPECT_EQ(copy->set_cell_int(2, 0, 9), 9);
    set.append(copy);
    primary_channel = primary->channel;
    copy_channel = copy->channel;

    // Passing null clears the primary layer but keeps both layers in the set, which must still
    // close them.
    set.initialize(nullptr);
    EXPECT_EQ(set.primary_layer, nullptr);
    EXPECT_EQ(set.count(), 2);
  }
  // Closing a channel that is already closed returns a negative number.
  EXPECT_LT(CellLyrClose(primary_channel), 0) << "closed with the set";
  EXPECT_LT(CellLyrClose(copy_channel), 0);
  EXPECT_EQ(WindowRows(), 0);

  ArcView_grid_set reading;
  auto* back = new ArcView_grid_cell_layer((copy_name + "/").c_str(), grid_read_only, grid_row_io);
  // The window went back to 0 rows with the first set, so a new primary layer has to set it before
  // cells are read.
  reading.initialize(back);
  ASSERT_GE(back->channel, 0) << grid_io_last_error();
  float missing = 0;
  GetMissingFloat(&missing);
  EXPECT_EQ(back->get_cell_float(0, 1), 2.5f);
  EXPECT_EQ(back->get_cell_float(2, 0), 9.f);
  // This cell was never written in the copy, so it reads as missing.
  EXPECT_EQ(back->get_cell_float(1, 1), missing);

  // Belongs to no set: a layer that failed to open must also be destroyed cleanly by itself.
  ArcView_grid_cell_layer failed(tree.path("none").c_str(), grid_read_only, grid_row_io);
  EXPECT_LT(failed.channel, 0);
  EXPECT_FALSE(failed.exists());
  EXPECT_EQ(failed.key_text(), "");
}
