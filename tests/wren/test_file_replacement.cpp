// Every writer of the library that replaces a whole file (a new dBase table, a binary stream
// in replace mode, a file copy) does it through platform/os: written over a symbolic link,
// the link stays and the file it names gets the new contents with its old permissions, on
// disk before the rename; a write that fails part way leaves the old file byte for byte and
// no temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/durability_trace.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_tree.h"
#include "wren/format/binary_fstream.h"
#include "wren/format/dbase.h"
#include "wren/os_helpers.h"

namespace {

class Notes : public WREN::dBase_file {
 public:
  explicit Notes(const std::string& path) : dBase_file(WREN::File_name(path), true) {}
  void define_fields() override { expect_field(new WREN::dBase_character("NOTE", 100)); }
};

struct Writer {
  const char* what;
  // Writes about 20 kB to `path` (the copy copies source/big.dat); true when the writer
  // reported success.
  std::function<bool(const Temp_tree& t, const std::string& path)> write;
};

const Writer writers[] = {
    {"new dBase table",
     [](const Temp_tree&, const std::string& path) {
       Notes table(path);
       for (int i = 0; i < 200; ++i) {
         if (!table.new_record(1)) return false;
         table.set_string("NOTE", "note " + std::to_string(i));
       }
       return table.close();
     }},
    {"binary stream in replace mode",
     [](const Temp_tree&, const std::string& path) {
       WREN::Binary_fstream out(path.c_str(), false, WREN::Binary_fstream::replace_mode);
       for (std::uint32_t i = 0; i < 5000; ++i) out.write_uint32(i);
       return out.close_file();
     }},
    {"file copy", [](const Temp_tree& t,
                     const std::string& path) { return OS_copy_file(t.path("source/big.dat"), path); }},
};

unsigned mode_of(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// data/table.dat holds "old contents" with mode 0640; links/table.dat names it; the file
// to copy and an empty folder are beside them.
void lay_out(const Temp_tree& t)
{
  t.write("source/big.dat", std::string(20000, 'c'));
  std::filesystem::create_directories(t.root / "plain");
  t.write("data/table.dat", "old contents");
  ::chmod(t.path("data/table.dat").c_str(), 0640);
  std::filesystem::create_directories(t.root / "links");
  std::filesystem::create_symlink("../data/table.dat", t.root / "links/table.dat");
}

}  // namespace

TEST(FileReplacement, WrittenOverALinkTheLinkStaysAndItsFileIsReplacedDurably)
{
  for (const Writer& w : writers) {
    Temp_tree t;
    lay_out(t);
    ASSERT_TRUE(w.write(t, t.path("plain/expected.dat"))) << w.what;
    Durability_trace trace;
    ASSERT_TRUE(w.write(t, t.path("links/table.dat"))) << w.what;
    EXPECT_TRUE(std::filesystem::is_symlink(t.root / "links/table.dat")) << w.what;
    EXPECT_TRUE(t.read("data/table.dat") == t.read("plain/expected.dat")) << w.what;
    EXPECT_EQ(mode_of(t.path("data/table.dat")), 0640u) << w.what;
    EXPECT_EQ(t.names("data"), std::vector<std::string>{"table.dat"}) << w.what;
    EXPECT_EQ(t.names("links"), std::vector<std::string>{"table.dat"}) << w.what;
    EXPECT_EQ(trace.story(t.path("data/table.dat")),
              "flush temporary, rename temporary over file, flush folder")
        << w.what;
  }
}

TEST(FileReplacement, AWriteThatFailsPartWayLeavesTheOldFileAndNoTemporary)
{
  for (const Writer& w : writers) {
    Temp_tree t;
    lay_out(t);
    bool written = true;
    {
      File_size_limit limit(4096);
      ASSERT_TRUE(limit.active);
      written = w.write(t, t.path("links/table.dat"));
    }
    EXPECT_FALSE(written) << w.what;
    EXPECT_EQ(t.read("data/table.dat"), "old contents") << w.what;
    EXPECT_EQ(mode_of(t.path("data/table.dat")), 0640u) << w.what;
    EXPECT_EQ(t.names("data"), std::vector<std::string>{"table.dat"}) << w.what;
    EXPECT_TRUE(std::filesystem::is_symlink(t.root / "links/table.dat")) << w.what;
  }
}
