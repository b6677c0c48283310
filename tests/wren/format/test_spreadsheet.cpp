#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/locale.h"
#include "tests/support/temp_tree.h"
#include "wren/format/spreadsheet.h"

namespace fs = std::filesystem;
using WREN::Biff_file;
using WREN::Common_spreadsheet_file;

namespace {

void append_record(Bytes& b, std::uint16_t code, const Bytes& body)
{
  b.push_back(code & 0xFF);
  b.push_back(code >> 8);
  b.push_back(body.size() & 0xFF);
  b.push_back(body.size() >> 8);
  b.insert(b.end(), body.begin(), body.end());
}

const std::string data_folder = std::string(AGRO_TEST_DATA) + "/spreadsheet";

class Spreadsheet : public ::testing::Test {
 protected:
  Temp_tree tree;
  std::string path(const char* name) const { return tree.path(name); }

  // The example document: 5 and 2.5 on the first row, "abc" on the second.
  void write_example(const std::string& p)
  {
    Biff_file xls(p.c_str(), 0, 1000, 0, 20);
    xls.write_integer(5);
    xls.write_real(2.5, 8, 2);
    xls.endl();
    xls.write_string(1, "abc");
    EXPECT_TRUE(xls.close_document());
  }
};

TEST_F(Spreadsheet, ExampleDocumentIsByteExact)
{
  const std::string p = path("example.xls");
  write_example(p);
  EXPECT_EQ(file_bytes(p), file_bytes(data_folder + "/stream_example.xls"));
  // Writing over a longer file replaces it whole: no old tail remains.
  put_bytes(p, Bytes(4000, 0x55));
  write_example(p);
  EXPECT_EQ(file_bytes(p), file_bytes(data_folder + "/stream_example.xls"));
}

// The window toolkit sets LC_NUMERIC from the desktop: a decimal comma there changes
// neither the bytes written nor the text of a number cell.
TEST_F(Spreadsheet, TheDesktopsDecimalCommaChangesNothing)
{
  const Comma_decimal_locale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed or can be made";
  const std::string p = path("example.xls");
  write_example(p);
  EXPECT_EQ(file_bytes(p), file_bytes(data_folder + "/stream_example.xls"));

  Biff_file xls(p.c_str());
  using R = Common_spreadsheet_file;
  char text[R::cell_text_buffer_size];
  ASSERT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
  EXPECT_STREQ(xls.cell_text_string(text), "       5");
  ASSERT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
  EXPECT_STREQ(xls.cell_text_string(text), "    2.50");
}

TEST_F(Spreadsheet, CellPlacementPanesAndLongLabels)
{
  const std::string p = path("cells.xls");
  {
    Biff_file xls(p.c_str(), 2, 1000, 3, 20);
    xls.write_integer(7);                        // row 2, column 3
    xls.write_string(1, "");                     // no record, but one column on
    xls.write_string(3, std::string(300, 'x'));  // cut to 255, left-aligned whatever was asked
    xls.freeze_pane(1, 2);
    EXPECT_EQ(xls.get_max_col(), 5);
    EXPECT_EQ(xls.get_max_row(), 2);
    // The destructor ends and writes the document.
  }
  const Bytes b = file_bytes(p);
  ASSERT_GE(b.size(), 10u + 14 + 13 + 4 + 264);
  const Bytes integer(b.begin() + 24, b.begin() + 37);
  EXPECT_EQ(integer, (Bytes{2, 0, 9, 0, 2, 0, 3, 0, 0, 0, 3, 7, 0}));
  const Bytes label_head(b.begin() + 37, b.begin() + 48);
  EXPECT_EQ(label_head, (Bytes{4, 0, 8, 1, 2, 0, 5, 0, 0, 0, 1}));
  EXPECT_EQ(b[48], 255);
  EXPECT_EQ(b[49 + 255], 0);
  // WINDOW1, then WINDOW2 with the frozen-pane flags and PANE with the pane's place.
  const std::size_t window2 = 37 + 4 + 264 + 13;
  const Bytes tail(b.begin() + static_cast<long>(window2), b.end());
  EXPECT_EQ(tail, (Bytes{0x3E, 0, 10, 0, 0x1E, 0x07, 0, 0, 0, 0, 0, 0, 0, 0,  //
                         0x41, 0, 10, 0, 1,    0,    2, 0, 2, 0, 1, 0, 0, 0,  //
                         0x0A, 0, 0,  0}));

  Biff_file in(p.c_str());
  ASSERT_EQ(in.read_next(Common_spreadsheet_file::data_cell_record),
            Common_spreadsheet_file::data_cell_record);
  ASSERT_EQ(in.read_next(Common_spreadsheet_file::data_cell_record),
            Common_spreadsheet_file::data_cell_record);
  EXPECT_EQ(std::string(in.get_str_value()), std::string(255, 'x'));
}

TEST_F(Spreadsheet, ReadsTheExampleCellByCell)
{
  const std::string p = path("example.xls");
  fs::copy_file(data_folder + "/stream_example.xls", p);
  const auto stamp = fs::last_write_time(p);
  {
    Biff_file xls(p.c_str());
    EXPECT_EQ(xls.get_version(), 5);  // from the code 0x0809
    using R = Common_spreadsheet_file;
    char text[R::cell_text_buffer_size];

    EXPECT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
    EXPECT_EQ(xls.get_data_type(), WREN::type_integer);
    EXPECT_EQ(xls.get_int_value(), 5);
    EXPECT_EQ(xls.get_alignment(), WREN::CSS_justify_right);
    EXPECT_STREQ(xls.cell_text_string(text), "       5");

    EXPECT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
    EXPECT_EQ(xls.get_data_type(), WREN::type_float);
    EXPECT_EQ(xls.get_float_value(), 2.5);
    EXPECT_EQ(xls.get_col(), 1);
    EXPECT_STREQ(xls.cell_text_string(text), "    2.50");

    EXPECT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
    EXPECT_EQ(xls.get_data_type(), WREN::type_str);
    EXPECT_STREQ(xls.get_str_value(), "abc");
    EXPECT_EQ(xls.get_alignment(), WREN::CSS_justify_left);
    EXPECT_EQ(xls.get_row(), 1);
    EXPECT_EQ(xls.get_max_row(), 1);
    EXPECT_EQ(xls.get_max_col(), 1);

    EXPECT_FALSE(xls.is_at_eof());
    EXPECT_EQ(xls.read_next(R::data_cell_record), R::EOF_record);
    EXPECT_TRUE(xls.is_at_eof());
    EXPECT_EQ(xls.get_data_type(), WREN::not_data);
    EXPECT_STREQ(xls.cell_text_string(text), "        ");

    // Every record, one at a time: DIMENSIONS, three cells, WINDOW1, WINDOW2, PANE, EOF.
    xls.reset();
    std::vector<std::uint16_t> codes;
    while (!xls.is_at_eof()) {
      xls.read_next(R::any_record);
      codes.push_back(xls.get_code());
    }
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{2057, 512, 2, 3, 4, 61, 62, 65, 10}));
  }
  // A reader leaves the file as it was, and never creates one.
  EXPECT_EQ(file_bytes(p), file_bytes(data_folder + "/stream_example.xls"));
  EXPECT_EQ(fs::last_write_time(p), stamp);
  {
    Biff_file missing(path("daily.xls").c_str());
    EXPECT_EQ(missing.read_record(), 10);
    EXPECT_TRUE(missing.is_at_eof());
  }
  EXPECT_FALSE(fs::exists(path("daily.xls")));
}

TEST_F(Spreadsheet, ToleratesOtherWriters)
{
  // BIFF2 beginning, a label without its zero byte, unknown and formula records, stale
  // bytes after the end.
  Biff_file xls((data_folder + "/foreign_biff2.xls").c_str());
  EXPECT_EQ(xls.get_version(), 2);
  using R = Common_spreadsheet_file;
  EXPECT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
  EXPECT_STREQ(xls.get_str_value(), "Crop");
  EXPECT_EQ(xls.get_alignment(), WREN::CSS_justify_center);
  EXPECT_EQ(xls.read_next(R::formula_cell_record), R::formula_cell_record);
  EXPECT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
  EXPECT_EQ(xls.get_float_value(), -1.25);
  EXPECT_EQ(xls.get_row(), 2);
  EXPECT_EQ(xls.get_col(), 4);
  EXPECT_EQ(xls.read_next(R::data_cell_record), R::EOF_record);

  // A whole cell record left after the EOF record is not part of the sheet: reading on
  // reports the end again, and the stream shows it, so that loops on eof() end.
  {
    Bytes b = file_bytes(data_folder + "/stream_example.xls");
    append_record(b, 2, {9, 0, 9, 0, 0, 0, 3, 77, 0});
    const std::string p = path("stale.xls");
    put_bytes(p, b);
    Biff_file in(p.c_str());
    int cells = 0;
    while (in.read_next(R::data_cell_record) == R::data_cell_record) ++cells;
    EXPECT_EQ(cells, 3);
    EXPECT_EQ(in.read_next(R::data_cell_record), R::EOF_record);
    EXPECT_EQ(in.get_data_type(), WREN::not_data);
    EXPECT_NE(in.get_int_value(), 77);
    EXPECT_TRUE(in.eof());
  }

  // Beginning records of each version, each followed by a cell that must still be found.
  struct Case {
    std::uint16_t code;
    Bytes body;
    int version;
  };
  const Case cases[] = {
      {0x0009, {2, 0, 0x10, 0}, 2},
      {521, {0, 0, 0x10, 0, 0, 0}, 3},
      {1033, {0, 0, 0x10, 0, 0, 0}, 4},
      {2057, {0, 5, 0x10, 0, 0, 0, 0, 0}, 5},
      {2057, {0, 6, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8},
  };
  for (const Case& c : cases) {
    Bytes b;
    append_record(b, c.code, c.body);
    append_record(b, 2, {0, 0, 0, 0, 0, 0, 3, 42, 0});
    const std::string p = path("bof.xls");
    put_bytes(p, b);
    Biff_file in(p.c_str());
    EXPECT_EQ(in.get_version(), c.version) << c.code;
    EXPECT_EQ(in.read_next(R::data_cell_record), R::data_cell_record) << c.code;
    EXPECT_EQ(in.get_int_value(), 42) << c.code;
  }
  EXPECT_EQ(Biff_file::classify(521), R::BOF_record);
}

TEST_F(Spreadsheet, DamagedFilesEndCleanly)
{
  const Bytes whole = file_bytes(data_folder + "/stream_example.xls");
  // Every possible cut ends the reader with at_eof, without a hang.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const std::string p = path("cut.xls");
    put_bytes(p, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    Biff_file xls(p.c_str());
    int records = 0;
    while (!xls.is_at_eof() && records < 100) {
      xls.read_next(Common_spreadsheet_file::any_record);
      ++records;
    }
    EXPECT_TRUE(xls.is_at_eof()) << cut;
    EXPECT_LT(records, 100) << cut;
  }
  // A label claiming more characters than its record holds, and a cell record too short
  // for its value: both are skipped without running into the next record.
  Bytes b;
  append_record(b, 2057, {0, 0, 0x10, 0, 0, 0});
  append_record(b, 4, {0, 0, 0, 0, 0, 0, 1, 200, 'a', 'b'});
  append_record(b, 3, {0, 0, 1, 0});
  append_record(b, 2, {1, 0, 1, 0, 0, 0, 3, 9, 0});
  const std::string p = path("bad.xls");
  put_bytes(p, b);
  Biff_file xls(p.c_str());
  using R = Common_spreadsheet_file;
  EXPECT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
  EXPECT_EQ(xls.get_int_value(), 9);
  EXPECT_EQ(xls.read_next(R::data_cell_record), R::EOF_record);
  EXPECT_EQ(xls.problem_count(), 2u);
}

// An INTEGER cell holds an unsigned 16-bit number, as every other program reads it; the
// integers it cannot hold are written as NUMBER cells.
TEST_F(Spreadsheet, IntegerCellsAreUnsigned)
{
  {
    Bytes b;
    append_record(b, 0x0009, {2, 0, 0x10, 0});
    append_record(b, 2, {0, 0, 0, 0, 0, 0, 3, 0x29, 0x93});  // 37673, a date in a BIFF2 file
    const std::string p = path("date.xls");
    put_bytes(p, b);
    Biff_file in(p.c_str());
    using R = Common_spreadsheet_file;
    ASSERT_EQ(in.read_next(R::data_cell_record), R::data_cell_record);
    EXPECT_EQ(in.get_int_value(), 37673);
    char text[R::cell_text_buffer_size];
    EXPECT_STREQ(in.cell_text_string(text), "   37673");
  }
  struct Case {
    std::int32_t value;
    std::uint16_t code;  // 2 INTEGER, 3 NUMBER
  };
  const Case cases[] = {{0, 2}, {37673, 2}, {65535, 2}, {-1, 3}, {-27863, 3}, {65536, 3}, {-70000, 3}};
  const std::string p = path("integers.xls");
  {
    Biff_file xls(p.c_str(), 0, 1000, 0, 20);
    for (const Case& c : cases) xls.write_integer(c.value);
    EXPECT_TRUE(xls.close_document());
  }
  Biff_file in(p.c_str());
  using R = Common_spreadsheet_file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(in.read_next(R::data_cell_record), R::data_cell_record);
    EXPECT_EQ(in.get_code(), c.code);
    if (c.code == 2) {
      EXPECT_EQ(in.get_int_value(), c.value);
    } else {
      EXPECT_EQ(in.get_float_value(), c.value);
    }
  }
  EXPECT_TRUE(in.get_problems().empty());
}

// A file whose first record is not a BOF record is refused, naming it, instead of being
// walked as records: a compound document (".xls" of Excel 97 and later) would otherwise
// yield made-up cells.
TEST_F(Spreadsheet, AFileThatDoesNotBeginWithABofRecordIsRefused)
{
  Bytes compound = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // Read as a record, the first 4 bytes claim a body of 0xE011 bytes; a cell lies behind it.
  compound.resize(4 + 0xE011, 0);
  append_record(compound, 2, {20, 0, 3, 0, 0, 0, 3, 7, 0});
  Bytes number_first;
  append_record(number_first, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  const std::string text = "crop,yield\n";
  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;
  };
  const Case cases[] = {
      {"compound document", compound,
       "its first bytes are D0 CF 11 E0, a compound document as the \".xls\" files of Excel 97 and later "
       "are"},
      {"a cell first", number_first, "its first bytes are 03 00 0F 00"},
      {"text", Bytes(text.begin(), text.end()), "its first bytes are 63 72 6F 70"},
      {"empty", {}, "is empty, not a BIFF worksheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = path("other.xls");
    put_bytes(p, c.bytes);
    Biff_file xls(p.c_str());
    using R = Common_spreadsheet_file;
    EXPECT_TRUE(xls.is_at_eof());
    EXPECT_EQ(xls.read_next(R::data_cell_record), R::EOF_record);
    EXPECT_EQ(xls.get_data_type(), WREN::not_data);
    xls.reset();
    EXPECT_EQ(xls.read_next(R::any_record), R::EOF_record);
    ASSERT_EQ(xls.get_problems().size(), 1u);
    EXPECT_EQ(xls.get_problems()[0].rfind(p + ": ", 0), 0u) << xls.get_problems()[0];
    EXPECT_NE(xls.get_problems()[0].find(c.message), std::string::npos) << xls.get_problems()[0];
    EXPECT_EQ(file_bytes(p), c.bytes);
  }
}

// A cell record whose length does not fit its kind is skipped and reported with its offset;
// the cell after it is read.
TEST_F(Spreadsheet, CellRecordsOfTheWrongLengthAreSkippedAndReported)
{
  struct Case {
    std::uint16_t code;
    Bytes body;
    std::string message;
  };
  const Case cases[] = {
      {2, {0, 0, 0, 0, 0, 0, 3, 7}, "the INTEGER cell record at offset 10 is 8 bytes long, not 9"},
      {2, {0, 0, 0, 0, 0, 0, 3, 7, 0, 0}, "the INTEGER cell record at offset 10 is 10 bytes long, not 9"},
      {3, Bytes(14, 0), "the NUMBER cell record at offset 10 is 14 bytes long, not 15"},
      {3, Bytes(16, 0), "the NUMBER cell record at offset 10 is 16 bytes long, not 15"},
      {4,
       {0, 0, 0, 0, 0, 0, 1, 5, 'a', 'b', 'c'},
       "the LABEL cell record at offset 10 is 11 bytes long, not 13 or 14"},
      {4, {0, 0, 0, 0, 0, 0, 1}, "the LABEL cell record at offset 10 is 7 bytes long, not 8 or 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Bytes b;
    append_record(b, 2057, {0, 0, 0x10, 0, 0, 0});
    append_record(b, c.code, c.body);
    append_record(b, 4, {1, 0, 2, 0, 0, 0, 1, 2, 'o', 'k'});
    const std::string p = path("cells.xls");
    put_bytes(p, b);
    Biff_file xls(p.c_str());
    using R = Common_spreadsheet_file;
    ASSERT_EQ(xls.read_next(R::data_cell_record), R::data_cell_record);
    EXPECT_STREQ(xls.get_str_value(), "ok");
    EXPECT_EQ(xls.get_row(), 1);
    EXPECT_EQ(xls.read_next(R::data_cell_record), R::EOF_record);
    ASSERT_EQ(xls.get_problems().size(), 1u);
    EXPECT_EQ(xls.get_problems()[0], p + ": " + c.message + "; it is skipped");
  }
}

// A document kept from its file says why, in the system's words; whatever stood at its name
// stays as it was.
TEST_F(Spreadsheet, WriteFailureIsReportedWithItsReason)
{
  const struct {
    const char* name;
    const char* folder_at_name;  // made first, when given
    rlim_t size_limit;           // 0: none
    int error;
  } cases[] = {
      {"no_such_folder/annual.xls", nullptr, 0, ENOENT},
      {"a/annual.xls", "a/annual.xls", 0, EISDIR},
      {"annual.xls", nullptr, 64, EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = path(c.name);
    if (c.folder_at_name) fs::create_directories(path(c.folder_at_name));
    std::optional<File_size_limit> limit;
    if (c.size_limit) {
      limit.emplace(c.size_limit);
      ASSERT_TRUE(limit->active);
    }
    Biff_file xls(p.c_str(), 0, 1000, 0, 5);
    for (int i = 0; i < 20; ++i) xls.write_integer(i);
    EXPECT_FALSE(xls.close_document());
    limit.reset();
    EXPECT_NE(xls.get_write_problem().find(std::strerror(c.error)), std::string::npos)
        << xls.get_write_problem();
    EXPECT_EQ(fs::exists(p), c.folder_at_name != nullptr);
    EXPECT_EQ(fs::is_directory(p), c.folder_at_name != nullptr);
  }
  Biff_file written(path("written.xls").c_str(), 0, 1000, 0, 5);
  EXPECT_TRUE(written.close_document());
  EXPECT_EQ(written.get_write_problem(), "");
}

}  // namespace
