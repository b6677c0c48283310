// Folders held open: a folder beneath one is opened and made without following a link, a
// tree goes with links inside removed as links, and a path through the open folder reaches
// it after its name was taken by a link, while messages show the user's path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/folder_handle.h"
#include "platform/os/replace_file.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

TEST(FolderHandle, NeverFollowsALinkAndRemovesATreeWithItsLinksAsLinks)
{
  Temp_tree t;
  t.write("outside/keep.txt", "the user's");
  t.write("project/run/5/in.qwd", "run");
  fs::create_directory_symlink(t.path("outside"), t.path("project/run/5/linked"));
  fs::create_symlink(t.path("outside/keep.txt"), t.path("project/run/5/file"));
  fs::create_directory_symlink(t.path("outside"), t.path("project/annual"));

  std::error_code error;
  const platform::Folder_handle project = platform::Folder_handle::open(t.path("project"), error);
  ASSERT_TRUE(project.is_open()) << error.message();
  EXPECT_EQ(project.kind_of("annual", error), platform::Entry_kind::link);
  EXPECT_EQ(project.kind_of("none", error), platform::Entry_kind::none);
  EXPECT_FALSE(error);
  // A link at a folder's name is neither opened nor made a folder through.
  EXPECT_FALSE(project.open_folder("annual", error).is_open());
  EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
  EXPECT_FALSE(project.make_folder("annual", error).is_open());
  EXPECT_FALSE(project.open_folder("../outside", error).is_open());

  const platform::Folder_handle run = project.open_folder("run", error);
  ASSERT_TRUE(run.is_open());
  EXPECT_EQ(run.entries(error), std::vector<std::string>{"5"});
  EXPECT_TRUE(run.remove_tree("5", error)) << error.message();
  EXPECT_TRUE(run.entries(error).empty());
  EXPECT_EQ(t.names("outside"), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(t.read("outside/keep.txt"), "the user's");
  // The link itself goes as a link.
  EXPECT_TRUE(project.remove("annual", error));
  EXPECT_TRUE(fs::exists(t.path("outside/keep.txt")));

  // Written through the open folder after its name was taken by a link: the file lands in
  // the folder that was opened, and the message names the user's path.
  const platform::Folder_handle annual = project.make_folder("annual", error);
  ASSERT_TRUE(annual.is_open()) << error.message();
  fs::rename(t.path("project/annual"), t.path("project/moved"));
  fs::create_directory_symlink(t.path("outside"), t.path("project/annual"));
  std::string why;
  EXPECT_TRUE(platform::replace_file_contents(annual.path_of("list.txt"), "made", &why,
                                              platform::Link_at_path::replace))
      << why;
  EXPECT_EQ(t.read("project/moved/list.txt"), "made");
  EXPECT_EQ(t.names("outside"), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(annual.user_text("cannot write " + annual.path_of("x")),
            "cannot write " + t.path("project") + "/annual/x");
  EXPECT_EQ(annual.shown_path_of("x"), t.path("project") + "/annual/x");
}

}  // namespace
