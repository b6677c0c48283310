#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/os/c_numbers.h"
#include "platform/os/folder_handle.h"
#include "platform/os/path_map.h"
#include "platform/os/program_path.h"
#include "platform/os/text_compare.h"
#include "platform/os/text_encoding.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {


}  // namespace

TEST(ProgramPath, NamesThisTestProgram)
{
  std::string p = platform::program_path();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.front(), '/');
  EXPECT_NE(p.find("test_platform_os"), std::string::npos);
  EXPECT_EQ(platform::program_folder(), p.substr(0, p.rfind('/')));
}

TEST(PathMap, NativeForm)
{
  struct Case { const char* in; const char* out; } cases[] = {
    {"C:\\Simulation\\maize\\loam.sil", "/Simulation/maize/loam.sil"},
    {"c:relative\\x.sim", "relative/x.sim"},
    {"soil/loam.sil", "soil/loam.sil"},
    {"\\\\server\\share", "//server/share"},
    {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(platform::to_native_path(c.in), c.out) << c.in;
}

TEST(PathMap, CaseInsensitiveLookupOneFolderAtATime)
{
  Temp_tree t;
  t.touch("Soils/LOAM.SIL");
  t.touch("Soils/sand.sil");
  std::string root = t.root.string();

  EXPECT_EQ(platform::resolve_path(root + "/soils/loam.sil"), root + "/Soils/LOAM.SIL");
  EXPECT_EQ(platform::resolve_path(root + "\\SOILS\\Sand.SIL"), root + "/Soils/sand.sil");
  EXPECT_TRUE(platform::path_exists(root + "/soils/loam.sil"));
  // A new file keeps the case asked for, inside the folder that exists.
  EXPECT_EQ(platform::resolve_path(root + "/soils/New.sil"), root + "/Soils/New.sil");
  EXPECT_EQ(platform::resolve_path(root + "/none/Deeper/x"), root + "/none/Deeper/x");
  EXPECT_FALSE(platform::path_exists(root + "/soils/clay.sil"));
}

TEST(PathMap, ExactMatchWinsOverOtherCase)
{
  Temp_tree t;
  t.touch("a.txt");
  t.touch("A.txt");
  EXPECT_EQ(platform::resolve_path(t.root.string() + "/A.txt"), t.root.string() + "/A.txt");
  EXPECT_EQ(platform::resolve_path(t.root.string() + "/a.TXT"), t.root.string() + "/A.txt");
}

// A folder whose listing takes many reads: the name is found past the first of them, and of
// two names that differ only in case the first in name order wins.
TEST(PathMap, LookupInALargeFolderFindsNamesPastTheFirstRead)
{
  Temp_tree t;
  for (int i = 0; i < 600; ++i) t.touch("filler_" + std::string(60, 'f') + "_" + std::to_string(i) + ".dat");
  t.touch("Zeta.dat");
  t.touch("ZETA.dat");
  const std::string root = t.root.string();
  EXPECT_EQ(platform::resolve_path(root + "/zeta.DAT"), root + "/ZETA.dat");
  EXPECT_EQ(platform::resolve_path(root + "/FILLER_" + std::string(60, 'F') + "_599.DAT"),
            root + "/filler_" + std::string(60, 'f') + "_599.dat");
}

// In a folder the program made for files it names itself, while it says so, a name is
// taken as written: a file there in another letter case is not its file. Its subfolders, other
// folders and, once the program no longer says so, that folder too are looked up ignoring
// case as before.
TEST(PathMap, NamesInAFolderOfTheProgramsOwnAreTakenAsWritten)
{
  Temp_tree t;
  t.touch("own/IN.QWD");
  t.touch("own/Sub/A.txt");
  t.touch("Users/B.txt");
  std::error_code error;
  const platform::Folder_handle own = platform::Folder_handle::open(t.path("own"), error);
  ASSERT_TRUE(own.is_open()) << error.message();
  const std::string root = t.root.string();
  {
    const platform::Names_as_written as_written(own);
    EXPECT_EQ(platform::resolve_path(own.path_of("in.qwd")), own.path_of("in.qwd"));
    EXPECT_EQ(platform::resolve_path(own.path_of("IN.QWD")), own.path_of("IN.QWD"));
    EXPECT_EQ(platform::resolve_path(own.path_of("sub/a.TXT")), own.path_of("Sub/A.txt"));
    EXPECT_EQ(platform::resolve_path(root + "/users/b.TXT"), root + "/Users/B.txt");
  }
  EXPECT_EQ(platform::resolve_path(own.path_of("in.qwd")), own.path_of("IN.QWD"));
}

TEST(CNumbers, ReadWith32BitBoundsWhateverTheLocale)
{
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be absent; C locale reading must hold anyway
  EXPECT_EQ(platform::read_int32("  42abc"), 42);
  EXPECT_EQ(platform::read_int32("99999999999"), INT32_MAX);
  EXPECT_EQ(platform::read_int32("-99999999999"), INT32_MIN);
  EXPECT_EQ(platform::read_int32("x"), 0);
  EXPECT_EQ(platform::read_uint32("4294967295"), 4294967295u);
  EXPECT_EQ(platform::read_uint32("4294967296"), 4294967295u);
  EXPECT_EQ(platform::read_uint32("-1"), 4294967295u);
  EXPECT_DOUBLE_EQ(platform::read_double("1.5e3 mm"), 1500.0);
  EXPECT_DOUBLE_EQ(platform::read_double("0,5"), 0.0);
  // Reading from a view into a longer text: blanks first, then the number, which ends at the
  // view's end or at the first blank, whatever follows.
  std::size_t used = 0;
  EXPECT_DOUBLE_EQ(platform::read_double(std::string_view(" \t12.5\n7 8", 11), &used), 12.5);
  EXPECT_EQ(used, 6u);
  EXPECT_DOUBLE_EQ(platform::read_double(std::string_view("3.25 9", 3), &used), 3.2);
  EXPECT_EQ(used, 3u);
  EXPECT_EQ(platform::read_int32(std::string_view("-41 5", 2), &used), -4);
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(platform::read_uint32(std::string_view("  \v", 3), &used), 0u);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(platform::format_c("%.2f", 3.14159), "3.14");
  EXPECT_EQ(platform::format_c("%g", 3.4028235e38), "3.40282e+38");
  int32_t i = 0;
  EXPECT_TRUE(platform::parse_int32(" 17 ", i));
  EXPECT_EQ(i, 17);
  EXPECT_FALSE(platform::parse_int32("17x", i));
  EXPECT_FALSE(platform::parse_int32("3000000000", i));
  double d = 0;
  EXPECT_TRUE(platform::parse_double("-2.5", d));
  EXPECT_FALSE(platform::parse_double("", d));
  std::setlocale(LC_NUMERIC, "C");
}

TEST(TextCompare, ExactThenIgnoringCase)
{
  platform::reset_text_compare_mode();
  EXPECT_NE(platform::compare_text("crop", "CROP"), 0);
  EXPECT_LT(platform::compare_text("A", "a"), 0);
  EXPECT_LT(platform::compare_text("_", "a"), 0);  // exact: '_' (95) before 'a' (97)
  platform::set_text_compare_ignore_case();
  EXPECT_EQ(platform::compare_text("crop", "CROP"), 0);
  EXPECT_GT(platform::compare_text("_", "a"), 0);  // upper case: '_' after 'A'
  EXPECT_LT(platform::compare_text("ab", "ABC"), 0);
  EXPECT_GT(platform::compare_text("\xE9", "z"), 0);  // bytes compare unsigned
  platform::reset_text_compare_mode();
  EXPECT_FALSE(platform::text_compare_ignores_case());
}

TEST(TextEncoding, Windows1252ShownAsUtf8)
{
  EXPECT_EQ(platform::cp1252_to_utf8("plain"), "plain");
  EXPECT_EQ(platform::cp1252_to_utf8("\xB0" "C"), "\xC2\xB0" "C");           // degree sign
  EXPECT_EQ(platform::cp1252_to_utf8("\x80 \x96"), "\xE2\x82\xAC \xE2\x80\x93");  // euro, en dash
  EXPECT_EQ(platform::cp1252_to_utf8("\x81"), "\xEF\xBF\xBD");               // unassigned
}

// A text made of lines kept as read (Windows-1252) and typed (UTF-8) comes out wholly in
// the file's encoding; what Windows-1252 cannot hold becomes "?" and is counted.
TEST(TextEncoding, MixedPiecesComeOutInOneEncoding)
{
  using platform::Text_encoding;
  const std::string e_acute_1252 = "\xE9", euro_1252 = "\x80", quotes_1252 = "\x93\x94";
  const std::string e_acute = "\xC3\xA9", euro = "\xE2\x82\xAC", quotes = "\xE2\x80\x9C\xE2\x80\x9D";
  const std::string omega = "\xCE\xA9";  // in no Windows-1252 byte
  const struct {
    std::string text;
    Text_encoding encoding_of, written_as;
    std::string written;
    std::size_t replaced;
  } cases[] = {
      {"plain", Text_encoding::ascii, Text_encoding::windows_1252, "plain", 0},
      {"caf" + e_acute + " " + euro + quotes, Text_encoding::utf8, Text_encoding::windows_1252,
       "caf" + e_acute_1252 + " " + euro_1252 + quotes_1252, 0},
      // A line with a byte that is no UTF-8 is Windows-1252 as a whole ("\xC3\xA9" is "Ã©"
      // there); the pieces of a text are its lines.
      {"caf" + e_acute_1252 + " / caf" + e_acute, Text_encoding::windows_1252, Text_encoding::windows_1252,
       "caf" + e_acute_1252 + " / caf" + e_acute, 0},
      {"caf" + e_acute_1252 + "\r\ncaf" + e_acute, Text_encoding::windows_1252, Text_encoding::windows_1252,
       "caf" + e_acute_1252 + "\r\ncaf" + e_acute_1252, 0},
      {omega + "=" + euro, Text_encoding::utf8, Text_encoding::windows_1252, "?=" + euro_1252, 1},
      {"caf" + e_acute_1252 + " / caf" + e_acute, Text_encoding::windows_1252, Text_encoding::utf8,
       "caf" + e_acute + " / caf\xC3\x83\xC2\xA9", 0},
      {"caf" + e_acute_1252 + "\ncaf" + e_acute, Text_encoding::windows_1252, Text_encoding::utf8,
       "caf" + e_acute + "\ncaf" + e_acute, 0},
      {euro_1252 + quotes_1252, Text_encoding::windows_1252, Text_encoding::utf8, euro + quotes, 0},
      {"caf" + e_acute_1252, Text_encoding::windows_1252, Text_encoding::ascii, "caf" + e_acute_1252, 0},
      // A lone lead byte, an overlong form and a surrogate are no UTF-8.
      {"\xC3", Text_encoding::windows_1252, Text_encoding::utf8, "\xC3\x83", 0},
      {"\xC0\xAF", Text_encoding::windows_1252, Text_encoding::windows_1252, "\xC0\xAF", 0},
      {"\xED\xA0\x80", Text_encoding::windows_1252, Text_encoding::windows_1252, "\xED\xA0\x80", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::encoding_of(c.text), c.encoding_of);
    std::size_t replaced = 0;
    EXPECT_EQ(platform::in_encoding(c.text, c.written_as, replaced), c.written);
    EXPECT_EQ(replaced, c.replaced);
  }
  EXPECT_EQ(platform::combined_encoding(Text_encoding::utf8, Text_encoding::windows_1252),
            Text_encoding::windows_1252);
  EXPECT_EQ(platform::combined_encoding(Text_encoding::ascii, Text_encoding::utf8), Text_encoding::utf8);
}
