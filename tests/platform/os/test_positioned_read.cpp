// Reading a file at given offsets, as the grid readers do from several threads at once.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/positioned_read.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(PositionedReader, ReadsAtOffsetsShortAtTheEndAndRefusesWhatIsNoFile)
{
  Temp_tree tree;
  tree.write("data.bin", "0123456789");
  tree.write("folder/inside.txt", "x");
  platform::Positioned_reader in;
  ASSERT_EQ(in.open(tree.path("data.bin")), "");
  char buffer[8] = {};
  EXPECT_EQ(in.read_at(6, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "678");
  EXPECT_EQ(in.read_at(0, buffer, 2), 2) << "the file's position plays no part";
  EXPECT_EQ(std::string(buffer, 2), "01");
  // Only bytes 7, 8 and 9 are left of the ten, so asking for 8 gives a count of 3, and a start at
  // 20, past the end, gives 0 rather than an error.
  EXPECT_EQ(in.read_at(7, buffer, 8), 3);
  EXPECT_EQ(in.read_at(20, buffer, 8), 0);

  platform::Positioned_reader none;
  // A reader that was never opened answers -1, which keeps it apart from the 0 of a read past the
  // end.
  EXPECT_EQ(none.read_at(0, buffer, 1), -1);
  EXPECT_EQ(none.open(tree.path("folder")), "is a folder");
  EXPECT_NE(none.open(tree.path("missing.bin")), "");
}

}  // namespace
