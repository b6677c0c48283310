/*
 * Runs the file and path helpers against real folders: a test builds its own Temp_tree, calls a
 * helper, and compares the result and what is then on disk. The helpers report failure by
 * returning false, so a refused call is often paired with a look at what it left behind. The
 * start-up test differs: WREN_start fills global strings, which are read back after each call.
 */
#include "wren/os_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/os/process.h"
#include "tests/support/temp_tree.h"
#include "wren/file_sys/file_name.h"

namespace fs = std::filesystem;

namespace {

}  // namespace

TEST(WRENStart, SplitsTheProgramPath)
{
  struct Case {
    const char* full;
    const char* drive;
    const char* directory;
    const char* name;
    const char* path;
  } cases[] = {
      {"C:\\suite\\bin\\agdesk.exe", "C:", "\\suite\\bin\\", "agdesk.exe", "C:\\suite\\bin\\"},
      {"/suite/bin/agdesk", "", "/suite/bin/", "agdesk", "/suite/bin/"},
      {"agdesk", "", "", "agdesk", ""},
  };
  // Each call must replace what the one before left in the globals: the bare agdesk has to empty
  // the directory set by the row above it.
  for (const Case& c : cases) {
    WREN_start(c.full);
    EXPECT_EQ(WREN_program_full_name, c.full);
    EXPECT_EQ(WREN_program_drive, c.drive);
    EXPECT_EQ(WREN_program_directory, c.directory);
    EXPECT_EQ(WREN_program_name, c.name);
    EXPECT_EQ(WREN_program_path, c.path);
  }
  // Without an argument the path comes from the running program, so the name expected here ties
  // the test to a binary called test_wren.
  WREN_start();
  EXPECT_EQ(WREN_program_name, "test_wren");
  EXPECT_EQ(WREN_program_directory.front(), '/');
  EXPECT_EQ(WREN_program_directory.back(), '/');
}

TEST(OSGetFirstFileInDir, PlainFilesOnly)
{
  Temp_tree t;
  t.write("only_folders/sub/x", "x");
  t.write("only_folders/.hidden", "x");
  t.write("mixed/b.sil", "x");
  t.write("mixed/a.sil", "x");
  // Sorts before a.sil, but is a folder and must be passed over.
  fs::create_directory(t.root / "mixed/0folder");
  std::string first;
  EXPECT_FALSE(OS_get_first_file_in_dir(t.path("only_folders").c_str(), first));
  EXPECT_FALSE(OS_get_first_file_in_dir(t.path("missing").c_str(), first));
  // The folder is found although its name is given in capitals, and a.sil comes back though b.sil
  // was written first.
  ASSERT_TRUE(OS_get_first_file_in_dir(t.path("MIXED").c_str(), first));
  EXPECT_EQ(first, "a.sil");
  EXPECT_FALSE(OS_get_next_file_in_dir(t.path("mixed").c_str(), first));
}

TEST(OSCopyFile, CopiesAndReplaces)
{
  Temp_tree t;
  t.write("empty.txt", "");
  t.write("Source.SIL", std::string(100000, 'a') + "end");
  t.write("old.sil", "old");
  ::chmod(t.path("old.sil").c_str(), 0640);
  fs::create_directory(t.root / "into");

  EXPECT_TRUE(OS_copy_file(t.path("empty.txt"), t.path("empty_copy.txt")));
  EXPECT_TRUE(fs::exists(t.root / "empty_copy.txt"));
  EXPECT_EQ(fs::file_size(t.root / "empty_copy.txt"), 0u);

  // Source.SIL is found by its lower-case name, and the file replaced keeps its mode 0640.
  EXPECT_TRUE(OS_copy_file(t.path("source.sil"), t.path("old.sil")));
  EXPECT_EQ(t.read("old.sil"), t.read("Source.SIL"));
  struct stat st;
  ASSERT_EQ(::stat(t.path("old.sil").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A folder as destination takes the copy under the source's own name.
  EXPECT_TRUE(OS_copy_file(t.path("Source.SIL"), t.path("into")));
  EXPECT_EQ(t.read("into/Source.SIL"), t.read("Source.SIL"));

  EXPECT_FALSE(OS_copy_file(t.path("missing.sil"), t.path("x.sil")));
  EXPECT_FALSE(fs::exists(t.root / "x.sil"));
  EXPECT_FALSE(OS_copy_file(t.path("into"), t.path("x.sil")));
  EXPECT_FALSE(OS_copy_file(t.path("Source.SIL"), t.path("no_folder/x.sil")));
}

TEST(OSCopyFile, OntoItselfLeavesTheFileAlone)
{
  Temp_tree t;
  t.write("options.ini", "[options]\r\nlanguage=en\r\n");
  fs::create_symlink(t.root / "options.ini", t.root / "link.ini");
  // Four ways to name the source: as it is, in other case, by the folder that holds it, and
  // through a link. Opening such a destination for writing would empty the source before it is
  // read.
  for (std::string to : {t.path("options.ini"), t.path("OPTIONS.INI"), t.path("."), t.path("link.ini")})
    EXPECT_FALSE(OS_copy_file(t.path("options.ini"), to)) << to;
  EXPECT_EQ(t.read("options.ini"), "[options]\r\nlanguage=en\r\n");
}

TEST(OSCopyFile, AFailedCopyKeepsTheOldDestination)
{
  Temp_tree t;
  t.write("big.dat", std::string(200000, 'b'));
  t.write("out/dest.dat", "previous contents");
  // The copy runs in a child program, so a size limit set there does not reach this process. The
  // 200000 bytes do not fit in 4096, and the program must end by itself with status 1, not be
  // killed.
  platform::Process_result r = platform::run_process({std::string(AGRO_TEST_BIN) + "/copy_with_size_limit",
                                                      "4096", t.path("big.dat"), t.path("out/dest.dat")});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(t.read("out/dest.dat"), "previous contents");
  EXPECT_EQ(t.names("out"), std::vector<std::string>{"dest.dat"});
}

TEST(OSCopyDir, CopiesATreeAndWaits)
{
  Temp_tree t;
  t.write("from/a.sil", "a");
  t.write("from/sub/b.sil", "b");
  t.write("outside/c.dat", "c");
  // Has to arrive as a link, not as a copy of the folder it names.
  fs::create_directory_symlink(t.root / "outside", t.root / "from/link");
  EXPECT_TRUE(OS_copy_dir(t.path("from"), t.path("to")));
  EXPECT_EQ(t.read("to/a.sil"), "a");
  EXPECT_EQ(t.read("to/sub/b.sil"), "b");
  EXPECT_TRUE(fs::is_symlink(t.root / "to/link"));
  EXPECT_TRUE(OS_make_link(t.path("from"), t.path("linked")));
  EXPECT_EQ(t.read("linked/sub/b.sil"), "b");
  // A folder copied into itself would keep growing, so the call refuses and leaves nothing there.
  EXPECT_FALSE(OS_copy_dir(t.path("from"), t.path("from/sub/inner")));
  EXPECT_FALSE(fs::exists(t.root / "from/sub/inner"));
  EXPECT_FALSE(OS_copy_dir(t.path("missing"), t.path("to2")));
}

TEST(OSMakeDirAndDelete, Results)
{
  Temp_tree t;
  EXPECT_TRUE(OS_make_dir(t.path("new")));
  EXPECT_TRUE(fs::is_directory(t.root / "new"));
  // Only one level is made: a does not exist, so a/b fails.
  EXPECT_FALSE(OS_make_dir(t.path("a/b")));
  t.write("gone.txt", "x");
  EXPECT_TRUE(OS_delete_file(WREN::File_name(t.path("gone.txt"))));
  EXPECT_FALSE(fs::exists(t.root / "gone.txt"));
}
