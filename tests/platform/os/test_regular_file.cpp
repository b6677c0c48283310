// Readers ask whether a name is a regular file before they open it: folders, pipes and
// devices are refused with a reason, links to regular files pass.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/os/regular_file.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(RegularFile, OnlyRegularFilesAndLinksToThemPass)
{
  Temp_tree tree;
  tree.write("data.txt", "x");
  ASSERT_EQ(::symlink(tree.path("data.txt").c_str(), tree.path("link.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo(tree.path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(tree.path("folder").c_str(), 0700), 0);

  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {tree.path("data.txt"), ""},
      {tree.path("link.txt"), ""},
      {tree.path("folder"), "is a folder"},
      {tree.path("pipe"), "is not a regular file (a pipe)"},
      {"/dev/zero", "is not a regular file (a device)"},
      {tree.path("missing.txt"), "No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::regular_file_problem(c.path), c.problem) << c.path;
}

}  // namespace
