// Folders held open: a folder beneath one is opened and made without following a link, a
// tree goes with links inside removed as links, and a path through the open folder reaches
// it after its name was taken by a link, while messages show the user's path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/folder_handle.h"
#include "platform/os/replace_file.h"
#include "tests/support/immutable.h"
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

// What a program does in a folder it holds: a link at its own file's place goes as a link;
// a file is written without following a link, and moved between held folders; a folder
// knows when it is no longer at its name; and whether a tree can go is decided without
// removing anything.
TEST(FolderHandle, WritesMovesAndDecidesWithoutFollowingALink)
{
  Temp_tree t;
  t.write("outside/keep.txt", "the user's");
  t.write("project/run/5/in.qwd", "run");
  std::error_code error;
  const platform::Folder_handle project = platform::Folder_handle::open(t.path("project"), error);
  ASSERT_TRUE(project.is_open()) << error.message();
  EXPECT_TRUE(project.reachable_by_path(error)) << error.message();

  fs::create_symlink(t.path("outside/keep.txt"), t.path("project/list.txt"));
  EXPECT_EQ(project.write_file("list.txt", "made", error), false);
  EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
  const platform::Link_clearing cleared = project.clear_link("list.txt");
  EXPECT_TRUE(cleared.cleared());
  EXPECT_TRUE(cleared.removed);
  EXPECT_FALSE(project.clear_link("run").removed);  // a folder is no link: it stays
  EXPECT_TRUE(project.write_file("list.txt", "made", error)) << error.message();
  EXPECT_EQ(t.read("project/list.txt"), "made");
  EXPECT_EQ(t.read("outside/keep.txt"), "the user's");
  // Written again over a hard link to the user's file: the user's file keeps its contents.
  fs::remove(t.path("project/list.txt"));
  fs::create_hard_link(t.path("outside/keep.txt"), t.path("project/list.txt"));
  EXPECT_TRUE(project.write_file("list.txt", "made", error)) << error.message();
  EXPECT_EQ(t.read("project/list.txt"), "made");
  EXPECT_EQ(t.read("outside/keep.txt"), "the user's");

  const platform::Folder_handle run = project.open_folder("run", error);
  ASSERT_TRUE(run.is_open());
  EXPECT_TRUE(run.is_at(project, "run"));
  EXPECT_TRUE(project.move_to("list.txt", run, "moved.txt", error)) << error.message();
  EXPECT_EQ(t.read("project/run/moved.txt"), "made");
  // Moved away, with a link in its place: the folder knows it is no longer there.
  fs::rename(t.path("project/run"), t.path("project/old"));
  fs::create_directory_symlink(t.path("outside"), t.path("project/run"));
  EXPECT_FALSE(run.is_at(project, "run"));
  EXPECT_TRUE(run.is_at(project, "old"));

  EXPECT_TRUE(project.can_remove_tree("old", error)) << error.message();
  EXPECT_TRUE(project.can_remove_tree("none", error));
  EXPECT_TRUE(project.can_remove_tree("run", error));  // a link goes as a link
  EXPECT_EQ(t.names("project/old"), (std::vector<std::string>{"5", "moved.txt"}));
  // A file this user may not write goes with its folder; a file or folder marked immutable or
  // append-only (where the file system has the mark) holds the whole tree, which is not begun:
  // neither it nor anything in such a folder can go.
  ::chmod(t.path("project/old/moved.txt").c_str(), 0444);
  EXPECT_TRUE(project.can_remove_tree("old", error)) << error.message();
  for (const Fixed_mark mark : {Fixed_mark::immutable, Fixed_mark::append_only})
    for (const char* marked : {"project/old/5/in.qwd", "project/old/5"}) {
      SCOPED_TRACE(std::string(marked) + (mark == Fixed_mark::immutable ? " immutable" : " append-only"));
      if (!set_mark(t.path(marked), mark, true)) continue;
      std::string failed;
      EXPECT_FALSE(project.can_remove_tree("old", error, &failed));
      EXPECT_EQ(error, std::errc::operation_not_permitted);
      EXPECT_EQ(failed, t.path(marked));
      EXPECT_TRUE(set_mark(t.path(marked), mark, false));
    }
  EXPECT_TRUE(project.can_remove_tree("old", error)) << error.message();
}

}  // namespace
