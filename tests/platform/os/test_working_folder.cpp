// The working folder changes through one function that says why a change was refused and
// then leaves the working folder where it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/os/working_folder.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(WorkingFolder, ChangesToAFolderAndNamesTheReasonWhenItCannot)
{
  Temp_tree tree;
  tree.enter("start");  // the tree puts the test's working folder back when it goes
  tree.touch("file.txt");
  tree.touch("locked/inside.txt");
  ASSERT_EQ(::chmod(tree.path("locked").c_str(), 0), 0);
  const std::string start = std::filesystem::current_path().string();
  ASSERT_EQ(start, tree.path("start"));

  struct Case {
    std::string folder;
    std::string reason;
  };
  const bool is_root = ::geteuid() == 0;  // root enters any folder
  const Case refused[] = {
      {tree.path("missing"), "No such file or directory"},
      {tree.path("file.txt"), "Not a directory"},
      {"", "no folder named"},
      {std::string("a\0b", 3), "the name holds a zero byte"},
      {is_root ? tree.path("missing") : tree.path("locked"),
       is_root ? "No such file or directory" : "Permission denied"},
  };
  for (const Case& c : refused) {
    const std::string message = platform::change_working_folder(c.folder);
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    if (!c.folder.empty() && c.folder.find('\0') == std::string::npos) {
      EXPECT_NE(message.find(c.folder), std::string::npos) << message;
    }
    EXPECT_EQ(std::filesystem::current_path().string(), start);
  }

  EXPECT_EQ(platform::change_working_folder(tree.path("locked/..")), "");
  EXPECT_EQ(std::filesystem::current_path().string(), tree.root.string());
  EXPECT_EQ(platform::change_working_folder("start"), "");  // relative to the new one
  EXPECT_EQ(std::filesystem::current_path().string(), start);
  ::chmod(tree.path("locked").c_str(), 0700);
}

}  // namespace
