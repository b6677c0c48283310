/*
 * Checks how file names travel between a text file and the File_name members bound to its keys.
 * Run_record declares the bindings in expect_structure, VV_file::get fills the members through
 * them, and VV_file::set writes the same record out again.
 */
#include "wren/file_sys/filename_entry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_tree.h"
#include "wren/file_sys/file_name.h"
#include "wren/format/data_record.h"
#include "wren/format/vv_file.h"

namespace fs = std::filesystem;

namespace {

struct Run_record : WREN::Data_record {
  WREN::File_name soil{"", "SIL", "Soil", "*.SIL"};
  WREN::File_name weather;
  WREN::File_name second_binding;
  Run_record() : Data_record("run") {}
  void expect_structure() override
  {
    expect_filename("soil", soil, 255);
    expect_filename("weather", weather, 255);
    expect_filename("soil", second_binding, 255);  // the first binding of a key wins
  }
};

}  // namespace

TEST(VVFilenameEntry, ReadsTheWholeTextAndWritesItUnchanged)
{
  Run_record r;
  WREN::VV_file file(std::string(AGRO_TEST_DATA) + "/file_sys/names.prm");
  ASSERT_TRUE(file.get(r));
  EXPECT_EQ(r.soil.get(), "..\\soils\\My Loam.SIL");
  EXPECT_EQ(r.soil.get_name(), "My Loam.SIL");
  EXPECT_EQ(r.soil.get_preferred_extension(), "SIL");  // the file types stay
  // Blanks at the end belong to the value and have to survive the writing below.
  EXPECT_EQ(r.weather.get(), "C:\\weather\\ames.loc  ");
  EXPECT_EQ(r.second_binding.get(), "");

  {
    Temp_tree tree;
    WREN::VV_file out(tree.path("out.prm"));
    // Each key gives one line, in binding order with CR LF ends; the second binding of soil adds
    // none.
    EXPECT_TRUE(out.set(r));
    EXPECT_EQ(tree.read("out.prm"),
              "[run]\r\nsoil=..\\soils\\My Loam.SIL\r\nweather=C:\\weather\\ames.loc  \r\n");
  }

  WREN::File_name bound;
  WREN::VV_filename_entry entry("x", bound, 80);
  EXPECT_EQ(entry.get_type(), 14);
  EXPECT_EQ(entry.get_max_strlen(), 80);
}
