// Tables exchanged with GDAL (Debian's gdal-bin): what we write, ogrinfo lists; what
// ogr2ogr writes, we read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/os/process.h"
#include "tests/support/files.h"
#include "tests/support/temp_tree.h"
#include "wren/format/dbase.h"

using namespace WREN;

namespace {

class Interop : public ::testing::Test {
 protected:
  Temp_tree tree;
  std::string path(const char* name) const { return tree.path(name); }
};

// Runs the program with its standard output going to `output_file`.
platform::Process_result run_to_file(const std::vector<std::string>& argv, const std::string& output_file)
{
  // Text still buffered here would otherwise be written after the switch and end up in the output
  // file.
  std::fflush(stdout);
  // Keeps the original output open so that it can be put back after the run. Until then, whatever
  // this process prints goes to the file too.
  const int saved = ::dup(STDOUT_FILENO);
  // The close-on-exec flag holds for this descriptor only. The copy that dup2 makes does not have
  // it, so the program started inherits its output.
  const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ::dup2(out, STDOUT_FILENO);
  ::close(out);
  platform::Process_result result = platform::run_process(argv);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  return result;
}

struct Harvest : dBase_file {
  using dBase_file::dBase_file;
  // Names are given in lower case here and show up in upper case in the listing.
  void define_fields() override
  {
    expect_field(new dBase_character("crop", 10));
    // Width 10 with 3 decimals is listed as "Real (10.3)"; without decimals, as in the next field,
    // the type becomes Integer.
    expect_field(new dBase_number("yield", 10, 3));
    expect_field(new dBase_number("cells", 6, 0));
    expect_field(new dBase_logical("irrigated"));
    expect_field(new dBase_date("harvested"));
  }
};

TEST_F(Interop, OgrinfoListsATableWeWrote)
{
  const std::string table = path("harvest.dbf");
  {
    Harvest t(File_name(table), true);
    ASSERT_TRUE(t.new_record(1));
    t.set_str("crop", "Maize");
    t.set_float_64("yield", 8.125);
    t.set_int16("cells", 412);
    t.set_bool("irrigated", true);
    t.set_WREN_date("harvested", Date(2001, 10u, 3u, D_YMD, D_default_styles, '/'));
    // This record sets no harvest date, so the field is left without a value.
    ASSERT_TRUE(t.new_record(1));
    t.set_str("crop", "Soybean");
    t.set_float_64("yield", 2.5);
    t.set_int16("cells", -7);
    t.set_bool("irrigated", false);
    // ogrinfo reads the table from disk, so it has to be closed before the program starts.
    ASSERT_TRUE(t.close());
  }
  const auto result = run_to_file({"ogrinfo", "-ro", "-al", table}, path("listing.txt"));
  ASSERT_TRUE(result.succeeded()) << result.error;
  const std::string listing = file_text(path("listing.txt"));
  // Only these fragments are looked for, so other lines of the listing may change without failing
  // the test.
  for (const char* expected :
       {"Feature Count: 2", "CROP: String (10.0)", "YIELD: Real (10.3)", "CELLS: Integer (6.0)",
        "HARVESTED: Date", "CROP (String) = Maize", "YIELD (Real) = 8.125", "CELLS (Integer) = 412",
        "IRRIGATED (String) = Y", "HARVESTED (Date) = 2001/10/03", "CROP (String) = Soybean",
        "CELLS (Integer) = -7"})
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
}

TEST_F(Interop, ReadsATableGdalWrote)
{
  {
    // The block ends the stream's life, which writes the text out before ogr2ogr reads it.
    std::ofstream csv(path("in.csv"));
    csv << "NAME,YIELD,COUNT,SOWN\nMaize,3.5,7,2001-05-07\nWheat,12.25,-3,1999-12-31\n";
  }
  const std::string table = path("out.dbf");
  // Without AUTODETECT_TYPE every CSV column would be taken as text, and the table would have no
  // number or date fields to read.
  const auto result =
      run_to_file({"ogr2ogr", "-f", "ESRI Shapefile", table, path("in.csv"), "-oo", "AUTODETECT_TYPE=YES"},
                  path("log.txt"));
  ASSERT_TRUE(result.succeeded()) << result.error;
  dBase_file t(File_name(table), false);
  ASSERT_TRUE(t.goto_BOF()) << t.get_error();
  EXPECT_EQ(t.get_record_count(), 2u);
  std::string s;
  EXPECT_EQ(t.get_string("NAME", s), "Maize");
  // Fields are found whatever the case of the name: the table has "YIELD".
  EXPECT_DOUBLE_EQ(t.get_float_64("yield"), 3.5);
  EXPECT_EQ(t.get_uint32("COUNT"), 7u);
  EXPECT_EQ(t.get_WREN_date("SOWN"), Date(2001, 5u, 7u, D_YMD, D_default_styles, '/'));
  ASSERT_TRUE(t.goto_next(1));
  EXPECT_EQ(t.get_string("NAME", s), "Wheat");
  EXPECT_FLOAT_EQ(t.get_float_32("YIELD"), 12.25f);
  EXPECT_EQ(t.get_int16("COUNT"), -3);
  // There are two records, so the step past the second fails.
  EXPECT_FALSE(t.goto_next(1));
}

}  // namespace
