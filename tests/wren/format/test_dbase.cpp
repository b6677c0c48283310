/*
 * Checks a reader and writer of dBase tables through the bytes it leaves on disk and the values it
 * gives back. A table is opened by name, a move or new_record makes a record current, and its
 * fields are read or set by name or through typed field pointers. A changed record is written on
 * the next move, on close or at destruction; a table that replaces an old file takes its place at
 * closing. Tests that change a fixture work on a copy in a temporary folder, and the clock is
 * fixed because table headers hold the date of writing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/file_lock.h"
#include "platform/os/text_compare.h"
#include "tests/support/files.h"
#include "tests/support/temp_tree.h"
#include "wren/format/dbase.h"

namespace fs = std::filesystem;
using namespace WREN;

namespace {

const std::string data_folder = std::string(AGRO_TEST_DATA) + "/dbase";

// Takes the stored bytes at the field's full width, so padding that the text getters strip stays
// visible.
std::string field_text(const dBase_field_item& f)
{
  return std::string(f.data(), f.get_length());
}

Date ymd(int y, unsigned m, unsigned d)
{
  return Date(y, m, d, D_YMD, D_default_styles, '/');
}

// The field pointers are null until the table calls define_fields, which can't happen in the base
// constructor: a virtual call there would not reach this class. The tests use them only after a
// move or new_record.
class Crops : public dBase_file {
 public:
  dBase_character* crop = nullptr;
  dBase_number* yield = nullptr;
  dBase_logical* irrig = nullptr;
  dBase_date* sown = nullptr;
  Crops(const std::string& name, bool creating) : dBase_file(File_name(name), creating) {}
  void define_fields() override
  {
    crop = static_cast<dBase_character*>(expect_field(new dBase_character("crop", 8)));
    yield = static_cast<dBase_number*>(expect_field(new dBase_number("Yield", 8, 2)));
    irrig = static_cast<dBase_logical*>(expect_field(new dBase_logical("irrig")));
    sown = static_cast<dBase_date*>(expect_field(new dBase_date("SOWN")));
  }
};

class DBase : public ::testing::Test {
 protected:
  Temp_tree tree;
  const fs::path folder = tree.root;
  void SetUp() override
  {
    // Noon on 7 May 2001, with years counted from 1900 and months from 0. It is fixed because the
    // header holds the date of writing and some tests compare whole files; noon keeps the date
    // clear of a change of day.
    std::tm noon{};
    noon.tm_year = 101;
    noon.tm_mon = 4;
    noon.tm_mday = 7;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    platform::set_clock(std::mktime(&noon));
  }
  void TearDown() override { platform::reset_clock(); }
  std::string path(const char* name) const { return tree.path(name); }
  std::string copy_of(const char* fixture)
  {
    const std::string p = path(fixture);
    fs::copy_file(data_folder + "/" + fixture, p, fs::copy_options::overwrite_existing);
    return p;
  }
};

TEST_F(DBase, CreatedTableIsByteExact)
{
  const std::string p = path("crops.dbf");
  {
    Crops t(p, true);
    // The first record is set by field name, in mixed letter case, and the second partly through
    // the typed pointers, so the golden bytes cover both ways.
    ASSERT_TRUE(t.new_record(1));
    EXPECT_TRUE(t.set_str("crop", "MAIZE"));
    EXPECT_TRUE(t.set_float_32("yield", 3.14159f));
    EXPECT_TRUE(t.set_bool("IRRIG", true));
    EXPECT_TRUE(t.set_WREN_date("sown", ymd(2001, 5, 7)));
    ASSERT_TRUE(t.new_record(1));
    t.crop->set("WHEAT");
    EXPECT_TRUE(t.yield->set(12345.678f));
    EXPECT_TRUE(t.set_bool("irrig", false));
    EXPECT_TRUE(t.sown->set(ymd(2000, 2, 29)));
    EXPECT_TRUE(t.close());
  }
  EXPECT_EQ(file_bytes(p), file_bytes(data_folder + "/crops_golden.dbf"));

  // No record: header, descriptors and terminator only.
  const std::string empty = path("empty.dbf");
  {
    struct Two : dBase_file {
      using dBase_file::dBase_file;
      void define_fields() override
      {
        expect_field(new dBase_character("a", 5));
        expect_field(new dBase_character("b", 10));
      }
    } t(File_name(empty), true);
    // An empty table has no first record to go to. It is written all the same when t goes out of
    // scope, as there is no call of close here.
    EXPECT_FALSE(t.goto_BOF());
  }
  const Bytes b = file_bytes(empty);
  // 32 bytes of header, two descriptors of 32 and the terminator make 97; the record length of 16
  // checked below is the deletion mark plus 5 and 10.
  ASSERT_EQ(b.size(), 97u);
  EXPECT_EQ(b[1], 101);             // 2001
  EXPECT_EQ(b[8] | b[9] << 8, 97);  // header length
  EXPECT_EQ(b[10] | b[11] << 8, 16);
  EXPECT_EQ(b[96], 0x0D);
}

// C and N keep the declared length; the other types listed have a width of their own, whatever was
// declared, so a D asked for with 3 still gets 8.
TEST_F(DBase, DescriptorsForceLengthsByType)
{
  struct Case {
    char type;
    int declared;
    int stored;
  };
  const Case cases[] = {{'C', 20, 20}, {'N', 12, 12}, {'L', 5, 1}, {'D', 3, 8}, {'M', 4, 10}, {'1', 9, 1},
                        {'2', 9, 2},   {'i', 9, 2},   {'4', 9, 4}, {'f', 9, 4}, {'j', 9, 4},  {'d', 9, 8}};
  for (const Case& c : cases)
    EXPECT_EQ(dBase_field("x", c.type, static_cast<std::uint8_t>(c.declared), 0).get_length(), c.stored)
        << c.type;
  EXPECT_EQ(dBase_field("irrigated", 'L', 7, 0).get_name(), "IRRIGATED");
  // Names are put in capitals and cut to the 11 bytes a descriptor has for them, here after HI.
  EXPECT_EQ(dBase_field("pct_clay_high_value", 'N', 3, 0).get_name(), "PCT_CLAY_HI");
}

TEST_F(DBase, TextForms)
{
  struct Fields : dBase_file {
    using dBase_file::dBase_file;
    void define_fields() override
    {
      expect_field(new dBase_number("n62", 6, 2));
      expect_field(new dBase_number("n32", 3, 2));
      expect_field(new dBase_number("n82", 8, 2));
      expect_field(new dBase_number("n3", 3, 0));
      expect_field(new dBase_character("c5", 5));
      expect_field(new dBase_logical("l"));
      expect_field(new dBase_date("d"));
      expect_field(new dBase_int16("bin16"));
    }
  } t(File_name(path("forms.dbf")), true);
  ASSERT_TRUE(t.new_record(1));
  struct Number_case {
    const char* field;
    double value;
    const char* stored;
    bool fits;
  };
  // The stored text has the field's full width, and a failed set leaves asterisks in place of the
  // old value. In n32 the text 3.14 would need four characters, so one decimal is given up;
  // 123456789 needs nine where n82 has eight, and dropping decimals can't help.
  const Number_case numbers[] = {
      {"n62", -0.001, "  0.00", true},  // a negative that rounds to zero is zero, not "-0"
      {"n62", std::nan(""), "******", false},
      {"n62", 3.14159, "  3.14", true},
      {"n32", 3.14159, "3.1", true},            // fewer decimals when the field is narrow
      {"n32", 2.96, "3.0", true},               // rounded, not cut
      {"n82", 123456789.0, "********", false},  // never a number ten times smaller
      {"n3", -5, " -5", true},
      {"n3", 1234, "***", false},
  };
  for (const Number_case& c : numbers) {
    EXPECT_EQ(t.set_float_64(c.field, c.value), c.fits) << c.field << ' ' << c.value;
    EXPECT_EQ(field_text(*t.lookup_field(c.field)), c.stored) << c.field << ' ' << c.value;
  }
  EXPECT_FALSE(t.set_int16("n3", 1000));
  EXPECT_TRUE(t.set_int16("n3", 999));
  EXPECT_EQ(t.get_int16("n3"), 999);
  // n62 still holds the text of its last case above, so 3.14159 comes back as 3.14; changing the
  // order of the cases changes this value.
  EXPECT_FLOAT_EQ(t.get_float_32("n62"), 3.14f);

  EXPECT_EQ(field_text(*t.lookup_field("c5")), "     ");  // new text fields start blank
  t.set_str("c5", "ab");
  EXPECT_EQ(field_text(*t.lookup_field("c5")), "ab   ");
  char out[256];
  EXPECT_STREQ(t.get_str("c5", out), "ab");
  t.set_str("c5", "toolongtext");
  std::string text;
  EXPECT_EQ(t.get_string("c5", text), "toolo");
  t.set_str("c5", "");
  EXPECT_STREQ(t.get_str("c5", out), "");

  auto* l = static_cast<dBase_logical*>(t.lookup_field("l"));
  l->set(true);
  EXPECT_EQ(field_text(*l), "T");
  l->set(false);
  EXPECT_EQ(field_text(*l), "F");
  EXPECT_FALSE(l->get());
  EXPECT_FALSE(t.get_bool("l"));
  // The setter by name stores Y where the typed field stored T, so code that looks at the raw byte
  // has to expect either.
  t.set_bool("l", true);
  EXPECT_EQ(field_text(*l), "Y");

  auto* d = static_cast<dBase_date*>(t.lookup_field("d"));
  // Blanks stand where zeros would in the month and day; such a date still reads as 7 May. Exactly
  // 8 bytes are copied, the width of a date field.
  std::memcpy(d->data(), "2001 5 7", 8);
  Date date = ymd(1990, 1, 1);
  EXPECT_EQ(d->get(date), ymd(2001, 5, 7).date_num);
  EXPECT_EQ(t.get_WREN_date("d"), ymd(2001, 5, 7));
  EXPECT_TRUE(d->set(date));
  EXPECT_EQ(field_text(*d), "20010507");

  // Stored in binary, low byte first: -2 is 0xFFFE, hence FE then FF, and the same bits read
  // unsigned give 65534.
  EXPECT_TRUE(t.set_int16("bin16", -2));
  EXPECT_EQ(field_text(*t.lookup_field("bin16")), std::string("\xFE\xFF", 2));
  EXPECT_EQ(t.get_int16("bin16"), -2);
  EXPECT_EQ(t.get_uint16("bin16"), 0xFFFE);

  // A field the table lacks.
  EXPECT_FALSE(t.set_str("nothing", "x"));
  // Getters on a missing field give zero or empty, which a real value can also be; the setter's
  // false tells the difference.
  EXPECT_EQ(t.get_uint32("nothing"), 0u);
  EXPECT_STREQ(t.get_str("nothing", out), "");
  EXPECT_EQ(t.get_WREN_date("nothing").date_num, 0);
}

// A reader that shows values tells a number field that holds no number from one that holds 0.
TEST_F(DBase, ANumberFieldThatHoldsNoNumberHasNoValue)
{
  struct Fields : dBase_file {
    using dBase_file::dBase_file;
    void define_fields() override { expect_field(new dBase_number("n92", 9, 2)); }
  } t(File_name(path("values.dbf")), true);
  ASSERT_TRUE(t.new_record(1));
  struct Value_case {
    const char* text;
    std::optional<float> value;
  };
  // Usual C conversions would accept nan and the 12 of "12 apples", so a value counts only if the
  // whole text is a number a float can hold.
  const Value_case cases[] = {
      {"1374710.0", 1374710.0f},   {"     0.00", 0.0f},    {" -1234567", -1234567.0f},
      {"*********", std::nullopt}, {"", std::nullopt},     {"12 apples", std::nullopt},
      {"nan", std::nullopt},       {"1e39", std::nullopt},  // beyond a float
  };
  for (const Value_case& c : cases) {
    // set_str stores text that is no number even in a number field, which is how these forms get
    // there.
    t.set_str("n92", c.text);
    EXPECT_EQ(t.get_float_32_number("n92"), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(t.get_float_32_number("absent"), std::nullopt);
}

TEST_F(DBase, ReadsAndMoves)
{
  const std::string p = copy_of("soils.dbf");
  // Without write permission an open that asks for it would fail for an ordinary user; the time
  // stamp also catches a rewrite with the same bytes.
  fs::permissions(p, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
  const auto stamp = fs::last_write_time(p);
  {
    dBase_file t(File_name(p), false);
    EXPECT_TRUE(t.goto_BOF());
    EXPECT_EQ(t.get_record_count(), 4u);
    char out[256];
    EXPECT_STREQ(t.get_str("muid", out), "IA001");
    EXPECT_DOUBLE_EQ(t.get_float_64("AREA"), 12.5);
    EXPECT_EQ(t.get_uint32("pct_clay_hi"), 25u);  // an 11-character name
    EXPECT_EQ(t.get_WREN_date("surveyed"), ymd(2001, 5, 7));

    // A move past either end returns false but still moves, to the nearest record: 0 gives 1 and 5
    // gives 4.
    EXPECT_FALSE(t.goto_record(0));
    EXPECT_EQ(t.get_record_number(), 1);
    EXPECT_FALSE(t.goto_record(5));
    EXPECT_EQ(t.get_record_number(), 4);
    EXPECT_EQ(t.get_WREN_date("SURVEYED").date_num, 0);  // a blank date
    EXPECT_TRUE(t.goto_record(3));
    EXPECT_TRUE(t.record_deleted());
    EXPECT_STREQ(t.get_str("COMPNAME", out), "Webster");  // zero padding stripped

    // Records 2 and 3 are marked deleted and are stepped over from here on, so one step from 1
    // lands on 4. A step that finds no record leaves the position alone.
    t.show_deleted(false);
    EXPECT_TRUE(t.goto_BOF());
    EXPECT_TRUE(t.goto_next(1));
    EXPECT_EQ(t.get_record_number(), 4);
    EXPECT_TRUE(t.goto_prev(1));
    EXPECT_EQ(t.get_record_number(), 1);
    EXPECT_FALSE(t.goto_prev(1));
    EXPECT_EQ(t.get_record_number(), 1);
  }
  // Reading changes nothing, also for a file the user cannot write.
  EXPECT_EQ(file_bytes(p), file_bytes(data_folder + "/soils.dbf"));
  EXPECT_EQ(fs::last_write_time(p), stamp);

  // A table that does not exist reads as empty and is not created.
  {
    Crops t(path("missing.dbf"), false);
    EXPECT_FALSE(t.goto_BOF());
    EXPECT_EQ(t.get_record_count(), 0u);
    // The old content has to go, or a caller would take it for a value of the table.
    std::string text = "old";
    EXPECT_EQ(t.get_string("crop", text), "");
  }
  EXPECT_FALSE(fs::exists(path("missing.dbf")));
}

TEST_F(DBase, DeletesAndHiddenRecords)
{
  const std::string p = copy_of("soils.dbf");
  {
    dBase_file t(File_name(p), false);
    t.goto_record(4);
    t.delete_record();
    EXPECT_TRUE(t.goto_BOF());  // writes record 4 back
  }
  const Bytes b = file_bytes(p);
  const std::size_t header_length = b[8] | b[9] << 8, record_length = b[10] | b[11] << 8;
  // Record 4 starts after the header and three records, and its first byte is the deletion mark.
  // Marking does not shrink the file.
  EXPECT_EQ(b[header_length + 3 * record_length], '*');
  EXPECT_EQ(b.size(), file_bytes(data_folder + "/soils.dbf").size());
  dBase_file t(File_name(p), false);
  t.show_deleted(false);
  EXPECT_TRUE(t.goto_BOF());
  EXPECT_FALSE(t.goto_next(1));  // every following record is deleted
}

TEST_F(DBase, DeclaredLayoutNeverChangesTheFile)
{
  const std::string p = copy_of("soils.dbf");
  // The declared lengths differ from the file's on purpose: AREA is declared 12 wide with 3
  // decimals, compname 4 wide, and absent is not in the table.
  struct Soils : dBase_file {
    dBase_number* area = nullptr;
    dBase_character* name = nullptr;
    dBase_logical* absent = nullptr;
    using dBase_file::dBase_file;
    void define_fields() override
    {
      area = static_cast<dBase_number*>(expect_field(new dBase_number("AREA", 12, 3)));
      name = static_cast<dBase_character*>(expect_field(new dBase_character("compname", 4)));
      absent = static_cast<dBase_logical*>(expect_field(new dBase_logical("absent")));
    }
  };
  {
    Soils t(File_name(p), false);
    ASSERT_TRUE(t.goto_record(4));
    EXPECT_FLOAT_EQ(t.area->get(), 100.25f);
    std::string name;
    EXPECT_EQ(t.name->get(name, true), "Canisteo");
    EXPECT_FALSE(t.absent->get());  // a declared field the file lacks
    EXPECT_TRUE(t.area->set(7.5f));
    t.name->set("Harps");
  }
  Bytes expected = file_bytes(data_folder + "/soils.dbf");
  // 193 is the header: 32 bytes, five descriptors of 32 and a terminator; records are 47 bytes.
  // AREA is written back in the file's 19 characters with 11 decimals, not in the declared form,
  // and the name is padded to 10.
  const std::size_t record4 = 193 + 3 * 47;
  const std::string area = "      7.50000000000", name = "Harps     ";
  std::memcpy(&expected[record4 + 17], area.data(), area.size());
  std::memcpy(&expected[record4 + 7], name.data(), name.size());
  EXPECT_EQ(file_bytes(p), expected);
}

TEST_F(DBase, AppendingOverAnEndOfFileByteWritesWholeRecords)
{
  // Another writer's table: records 2 bytes longer than their one field, and an
  // end-of-file byte 0x1A after the last record.
  Bytes b(32, 0);
  b[0] = 3;
  b[4] = 1;
  // Header length 65 is 32 + 32 + 1. Record length 6 is the mark, 3 bytes of NAME and 2 more that
  // belong to no field.
  b[8] = 65;
  b[10] = 6;
  Bytes descriptor(32, 0);
  std::memcpy(descriptor.data(), "NAME", 4);
  descriptor[11] = 'C';
  descriptor[16] = 3;
  b.insert(b.end(), descriptor.begin(), descriptor.end());
  b.insert(b.end(), {0x0D, ' ', 'a', 'b', 'c', ' ', ' ', 0x1A});
  const std::string p = path("foreign.dbf");
  put_bytes(p, b);
  {
    dBase_file t(File_name(p), false);
    ASSERT_TRUE(t.new_record(1));
    t.set_str("NAME", "xyz");
    EXPECT_TRUE(t.close());
  }
  // The new record starts where 0x1A stood, and its two spare bytes are written too; leaving them
  // out would make the file shorter than its header says.
  EXPECT_EQ(file_bytes(p).size(), 65u + 2 * 6);
  dBase_file t(File_name(p), false);
  std::string text;
  ASSERT_TRUE(t.goto_record(2));
  EXPECT_EQ(t.get_string("NAME", text), "xyz");
  ASSERT_TRUE(t.goto_record(1));
  EXPECT_EQ(t.get_string("NAME", text), "abc");
}

TEST_F(DBase, AppendsDuplicatesAndCopies)
{
  const std::string p = copy_of("soils.dbf");
  {
    dBase_file t(File_name(p), false);
    ASSERT_TRUE(t.goto_BOF());
    // A new record starts with the values of the current one, so COMPNAME of record 5 is Clarion,
    // taken from record 1, although only MUID is set.
    ASSERT_TRUE(t.new_record(1));
    t.set_str("MUID", "IA009");
    EXPECT_TRUE(t.goto_BOF());
    EXPECT_TRUE(t.goto_EOF());
    EXPECT_EQ(t.get_record_number(), 5);
    ASSERT_TRUE(t.new_record(1));  // no field set: still written, with record 5's values
    EXPECT_TRUE(t.duplicate_record(2));
    EXPECT_EQ(t.get_record_number(), 7);
    EXPECT_TRUE(t.record_deleted());
    EXPECT_TRUE(t.close());
  }
  dBase_file t(File_name(p), false);
  ASSERT_TRUE(t.goto_BOF());
  EXPECT_EQ(t.get_record_count(), 7u);
  EXPECT_EQ(file_bytes(p).size(), 193u + 7 * 47);
  std::string s;
  t.goto_record(5);
  EXPECT_EQ(t.get_string("MUID", s), "IA009");
  EXPECT_EQ(t.get_string("COMPNAME", s), "Clarion");
  t.goto_record(6);
  EXPECT_EQ(t.get_string("MUID", s), "IA009");
  t.goto_record(7);
  EXPECT_EQ(t.get_string("COMPNAME", s), "Nicollet");

  // A new table with this table's layout, filled by copy_record.
  const std::string q = path("copy.dbf");
  {
    dBase_file copy(File_name(q), t);
    for (bool ok = t.goto_BOF(); ok; ok = t.goto_next(1)) EXPECT_TRUE(copy.copy_record(t));
    EXPECT_TRUE(copy.close());
  }
  Bytes a = file_bytes(p), b = file_bytes(q);
  ASSERT_EQ(a.size(), b.size());
  // Same bytes apart from the deletion marks, which copy_record does not carry.
  for (std::size_t r = 0; r < 7; ++r) a[193 + r * 47] = b[193 + r * 47] = ' ';
  EXPECT_EQ(a, b);
}

TEST_F(DBase, MissingTableIsCreatedOnlyWhenWritten)
{
  const std::string p = path("tally.dbf");
  {
    Crops t(p, false);
    // Counts from the end of an empty table, so record 3 becomes current and the two before it are
    // blank. The sizes checked below are 161 = 32 + 4 * 32 + 1 for the header and 26 = 1 + 8 + 8 +
    // 1 + 8 for a record.
    ASSERT_TRUE(t.new_record(3));  // the records in between are written too
    t.set_str("crop", "OATS");
    EXPECT_TRUE(t.close());
  }
  Crops t(p, false);
  ASSERT_TRUE(t.goto_EOF());
  EXPECT_EQ(t.get_record_count(), 3u);
  EXPECT_EQ(file_bytes(p).size(), 161u + 3 * 26);
  std::string s;
  EXPECT_EQ(t.crop->get(s, true), "OATS");
  t.goto_BOF();
  EXPECT_EQ(t.crop->get(s, true), "");
}

TEST_F(DBase, IndexFindsFirstRecordOfAKey)
{
  Dynamic_indexed_dBase_file t(File_name(data_folder + "/soils.dbf"), "MUID");
  std::string s;
  EXPECT_TRUE(t.find_record("IA001"));
  EXPECT_EQ(t.get_record_number(), 1);
  EXPECT_TRUE(t.find_record("IA003"));
  EXPECT_EQ(t.get_record_number(), 3);
  EXPECT_FALSE(t.find_record("IA404"));
  EXPECT_EQ(t.get_record_number(), 3);
  EXPECT_EQ(t.get_string("COMPNAME", s), "Webster");
}

// Keys that differ only in letter case: the exact mode tells them apart, the mode that
// ignores case finds the first of them; of equal keys the first record always wins.
TEST_F(DBase, IndexLookupsFollowTheComparisonMode)
{
  const std::string p = (folder / "keys.dbf").string();
  {
    Crops t(p, true);
    // corn stands in records 1 and 5, so an exact search has to give 1; ignoring case, CORN also
    // gives 1 although its own spelling is in record 4.
    for (const char* crop : {"corn", "Corn", "oats", "CORN", "corn", "alfalfa", "zea"}) {
      t.new_record(1);
      t.crop->set(crop);
    }
    ASSERT_TRUE(t.close());
  }
  struct Case {
    bool ignore_case;
    const char* key;
    std::int32_t record;  // 0: not found
  };
  const Case cases[] = {{false, "corn", 1}, {false, "Corn", 2}, {false, "CORN", 4},    {false, "cOrN", 0},
                        {false, "OATS", 0}, {false, "zea", 7},  {false, "alfalfa", 6}, {false, "", 0},
                        {true, "cOrN", 1},  {true, "CORN", 1},  {true, "OATS", 3},     {true, "ZEA", 7},
                        {true, "corns", 0}, {true, "bean", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.ignore_case ? " ignoring case" : " exactly"));
    if (c.ignore_case)
      platform::set_text_compare_ignore_case();
    else
      platform::reset_text_compare_mode();
    // A fresh table per case, so each index is built in the mode it is searched in. A table not
    // yet moved is at record 0, which is why 0 serves for not found.
    Dynamic_indexed_dBase_file t(File_name(p), "crop");
    EXPECT_EQ(t.find_record(c.key), c.record != 0);
    EXPECT_EQ(t.get_record_number(), c.record);
  }
  // This fixture resets the clock but not the mode, and the last cases left case ignored.
  platform::reset_text_compare_mode();
}

// A table as other programs write it: the version byte and the field names as given, text
// fields only.
struct Foreign_field {
  const char* name;
  char type;
  std::uint8_t length;
};
// Builds header, descriptors, terminator and records as one run of bytes. Each record is given as
// its field texts joined at full width. The record count and the record length go in a single byte
// each, so neither may exceed 255.
Bytes foreign_table(std::uint8_t version, const std::vector<Foreign_field>& fields,
                    const std::vector<std::string>& records)
{
  std::size_t record_length = 1;
  for (const Foreign_field& f : fields) record_length += f.length;
  const std::size_t header_length = 32 + 32 * fields.size() + 1;
  Bytes b(32, 0);
  b[0] = version;
  b[1] = 123;
  b[2] = 1;
  b[3] = 1;
  b[4] = static_cast<unsigned char>(records.size());
  b[8] = static_cast<unsigned char>(header_length & 0xFF);
  b[9] = static_cast<unsigned char>(header_length >> 8);
  b[10] = static_cast<unsigned char>(record_length);
  for (const Foreign_field& f : fields) {
    Bytes descriptor(32, 0);
    // No closing zero is copied; the descriptor is zero already. A name may have at most 11
    // characters, as the type follows at byte 11.
    std::memcpy(descriptor.data(), f.name, std::strlen(f.name));
    descriptor[11] = static_cast<unsigned char>(f.type);
    descriptor[16] = f.length;
    b.insert(b.end(), descriptor.begin(), descriptor.end());
  }
  b.push_back(0x0D);
  for (const std::string& record : records) {
    std::string bytes = " " + record;
    // Pads a short record with blanks and cuts a long one, so the record length in the header
    // holds.
    bytes.resize(record_length, ' ');
    b.insert(b.end(), bytes.begin(), bytes.end());
  }
  return b;
}

// Tables from other programs keep their field names as their users typed them; the names
// match in any letter case, for the getters, the declared fields and the index.
TEST_F(DBase, FieldNamesMatchInAnyLetterCase)
{
  const std::string p = path("points.dbf");
  put_bytes(p, foreign_table(3, {{"id", 'C', 4}, {"Point_ID", 'N', 5}, {"atlas_stco", 'C', 6}},
                             {"a1     12IA001 ", "b2     34IA169 "}));
  struct Case {
    const char* asked;
    const char* first_value;
  };
  // The text getter strips trailing blanks but keeps leading ones, so the number field reads as
  // three blanks and 12.
  const Case cases[] = {{"id", "a1"},
                        {"ID", "a1"},
                        {"Point_ID", "   12"},
                        {"POINT_ID", "   12"},
                        {"point_id", "   12"},
                        {"atlas_stco", "IA001"},
                        {"ATLAS_STCO", "IA001"},
                        {"Atlas_Stco", "IA001"}};
  dBase_file t(File_name(p), false);
  ASSERT_TRUE(t.goto_BOF()) << t.get_error();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    std::string text;
    EXPECT_EQ(t.get_string(c.asked, text), c.first_value);
    ASSERT_NE(t.lookup_field(c.asked), nullptr);
  }
  EXPECT_EQ(t.get_int16("point_id"), 12);

  // A program's declared field binds to the file's field of that name in any case.
  class Points : public dBase_file {
   public:
    dBase_character* county = nullptr;
    explicit Points(const std::string& name) : dBase_file(File_name(name), false) {}
    void define_fields() override
    {
      county = static_cast<dBase_character*>(expect_field(new dBase_character("ATLAS_STCO", 6)));
    }
  };
  Points declared(p);
  ASSERT_TRUE(declared.goto_record(2));
  std::string text;
  EXPECT_EQ(declared.county->get(text, true), "IA169");

  // An index on such a field holds the keys.
  Dynamic_indexed_dBase_file indexed(File_name(p), "Atlas_Stco");
  ASSERT_TRUE(indexed.find_record("IA169"));
  EXPECT_EQ(indexed.get_record_number(), 2);
  EXPECT_EQ(indexed.get_string("ID", text), "b2");
}

// dBase II and dBase 7 tables have other layouts: they are refused, naming the version,
// before any of their bytes is taken for a header length or a field.
TEST_F(DBase, TablesOfOtherVersionsAreRefusedByName)
{
  struct Case {
    std::uint8_t version;
    const char* message;  // empty: the table is read
  };
  const Case cases[] = {
      {0x02, "a dBase II table (version byte 0x02)"},
      {0x8C, "a dBase 7 table (version byte 0x8C)"},
      {0x04, "a dBase 7 table (version byte 0x04)"},
      {0x00, "version byte 0x00 is no dBase table version this program reads"},
      {0x03, ""},
      {0x83, ""},  // dBase III with memo
      {0x8B, ""},  // dBase IV with memo
      {0x30, ""},  // Visual FoxPro
      {0xF5, ""},  // FoxPro with memo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string p = path("version.dbf");
    const Bytes b = foreign_table(c.version, {{"NAME", 'C', 4}}, {"abcd"});
    put_bytes(p, b);
    {
      dBase_file t(File_name(p), false);
      if (*c.message) {
        EXPECT_FALSE(t.initialize());
        // The error is the path, the message and a common ending, except for 0x00, whose message
        // already says it.
        EXPECT_EQ(t.get_error(),
                  p + ": " + c.message + (c.version == 0x00 ? "" : ", which this program does not read"));
        EXPECT_FALSE(t.goto_BOF());
        // A refused table takes no new record either, unlike a missing one, which new_record
        // starts from nothing.
        EXPECT_FALSE(t.new_record(1));
      } else {
        EXPECT_TRUE(t.initialize()) << t.get_error();
        std::string text;
        ASSERT_TRUE(t.goto_BOF());
        EXPECT_EQ(t.get_string("name", text), "abcd");
      }
    }
    EXPECT_EQ(file_bytes(p), b);
  }
}

// A lookup of a key the index does not hold leaves the table where it was, also on a
// table that has not moved yet.
TEST_F(DBase, AFailedLookupLeavesTheCurrentRecord)
{
  struct Case {
    std::int32_t record;  // 0: no move before the lookup
    const char* compname;
  };
  const Case cases[] = {{0, ""}, {2, "Nicollet"}, {4, "Canisteo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    Dynamic_indexed_dBase_file t(File_name(data_folder + "/soils.dbf"), "MUID");
    if (c.record) {
      ASSERT_TRUE(t.goto_record(c.record));
    }
    // Building the index has to read the keys of the records, so the search must come back to
    // where it started; with no move before, that is record 0 with no values.
    EXPECT_FALSE(t.find_record("IA404"));
    EXPECT_EQ(t.get_record_number(), c.record);
    std::string s;
    EXPECT_EQ(t.get_string("COMPNAME", s), c.compname);
    // The index was built: a key it holds is found.
    EXPECT_TRUE(t.find_record("IA003"));
    EXPECT_EQ(t.get_record_number(), 3);
  }
}

TEST_F(DBase, DamagedTablesFailClearly)
{
  const Bytes good = file_bytes(data_folder + "/crops_golden.dbf");
  // A case overwrites bytes of the good table from offset, then may shorten it. The table has 161
  // + 2 * 26 = 213 bytes, so 16 records or a header of 65535 bytes can't fit, and a cut at 180
  // ends inside record 1.
  struct Case {
    const char* what;
    std::size_t offset;
    Bytes patch;
    std::size_t cut;  // keep this many bytes (0: all)
  };
  const Case cases[] = {
      {"more records than the file holds", 4, {0x10, 0, 0, 0}, 0},
      {"a huge record count", 4, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {"more fields than the file holds", 8, {0xFF, 0xFF}, 0},
      {"record length 0", 10, {0, 0}, 0},
      {"records shorter than the fields", 10, {5, 0}, 0},
      {"cut inside the header", 0, {}, 20},
      {"cut inside the records", 0, {}, 180},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    std::copy(c.patch.begin(), c.patch.end(), b.begin() + static_cast<long>(c.offset));
    if (c.cut) b.resize(c.cut);
    const std::string p = path("bad.dbf");
    put_bytes(p, b);
    {
      Crops t(p, false);
      EXPECT_FALSE(t.initialize()) << c.what;
      EXPECT_FALSE(t.get_error().empty()) << c.what;
      EXPECT_FALSE(t.goto_BOF()) << c.what;
      // new_record has to fail as well, or closing would write to a file that was not understood.
      EXPECT_FALSE(t.new_record(1)) << c.what;
      EXPECT_EQ(t.get_record_count(), 0u) << c.what;
    }
    EXPECT_EQ(file_bytes(p), b) << c.what;
  }
}

// Two crops in a new table at `p`.
void write_two_crops(const std::string& p)
{
  Crops t(p, true);
  for (const char* crop : {"MAIZE", "OATS"}) {
    // A failed ASSERT returns from this function alone; the calling test goes on.
    ASSERT_TRUE(t.new_record(1));
    t.set_str("crop", crop);
  }
  ASSERT_TRUE(t.close()) << t.get_error();
}

std::vector<std::string> crops_of(const std::string& p)
{
  Crops t(p, false);
  std::vector<std::string> out;
  std::string s;
  // Walks in record order; a table that can't be read gives an empty list, as goto_BOF is false.
  for (bool ok = t.goto_BOF(); ok; ok = t.goto_next(1)) out.push_back(t.crop->get(s, true));
  return out;
}

TEST_F(DBase, ASecondWriterWaitsThenFailsNamingTheTable)
{
  const std::string p = path("crops.dbf");
  write_two_crops(p);
  {
    // The first writer has written record 1 and holds the table.
    Crops first(p, false);
    ASSERT_TRUE(first.goto_BOF());
    first.set_str("crop", "WHEAT");
    // Moving on is what writes record 1; until then WHEAT is in memory only.
    ASSERT_TRUE(first.goto_next(1));
    const Bytes held = file_bytes(p);

    // Readers take no lock: they read what is there while the first writer holds the table.
    EXPECT_EQ(crops_of(p), (std::vector<std::string>{"WHEAT", "OATS"}));

    // A writer in place and a writer replacing the table both wait, then fail naming the
    // file; neither changes it.
    for (const bool creating : {false, true}) {
      SCOPED_TRACE(creating ? "replacing" : "in place");
      Crops second(p, creating);
      const auto start = std::chrono::steady_clock::now();
      if (creating) {
        ASSERT_TRUE(second.new_record(1));
      } else {
        ASSERT_TRUE(second.goto_record(2));
      }
      second.set_str("crop", "RYE");
      // The write is tried in this move, so the wait is measured right after it. Its result is not
      // looked at: the failure is kept, and close reports it.
      second.goto_BOF();
      EXPECT_GE(std::chrono::steady_clock::now() - start, platform::writer_lock_wait);
      EXPECT_FALSE(second.close());
      EXPECT_EQ(second.get_error().rfind(p + ": another program is writing it", 0), 0u) << second.get_error();
      EXPECT_EQ(file_bytes(p), held);
    }
    EXPECT_TRUE(first.close()) << first.get_error();
  }
  // Once the first has closed the table, the next writer writes.
  {
    Crops next(p, false);
    ASSERT_TRUE(next.goto_record(2));
    next.set_str("crop", "RYE");
    EXPECT_TRUE(next.close()) << next.get_error();
  }
  EXPECT_EQ(crops_of(p), (std::vector<std::string>{"WHEAT", "RYE"}));
  // A single entry in the folder shows that neither a lock file nor a partly written table is
  // left.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(DBase, AWriterDoesNotOverwriteWhatAnotherWroteAfterItRead)
{
  const std::string p = path("crops.dbf");
  write_two_crops(p);
  Crops late(p, false);
  ASSERT_TRUE(late.goto_BOF());  // read before the other writer appends
  {
    Crops other(p, false);
    ASSERT_TRUE(other.new_record(1));
    other.set_str("crop", "BARLEY");
    ASSERT_TRUE(other.close()) << other.get_error();
  }
  const Bytes appended = file_bytes(p);
  // Still succeeds, since it works from the two records read before. Written out, RYE would become
  // record 3 and replace BARLEY, so the check at writing has to refuse.
  ASSERT_TRUE(late.new_record(1));
  late.set_str("crop", "RYE");
  EXPECT_FALSE(late.close());
  EXPECT_EQ(late.get_error(),
            p + ": was changed by another program since it was read; nothing was written to it");
  EXPECT_EQ(file_bytes(p), appended);
  EXPECT_EQ(crops_of(p), (std::vector<std::string>{"MAIZE", "OATS", "BARLEY"}));
}

TEST_F(DBase, FailedWritesAreReportedAndReplaceIsAtomic)
{
  {
    // The folder does not exist, so the table can't be created; the test looks for the failure at
    // close, whatever the earlier calls return.
    Crops t(path("no_folder/crops.dbf"), true);
    t.new_record(1);
    t.set_str("crop", "RYE");
    EXPECT_FALSE(t.close());
    EXPECT_FALSE(t.get_error().empty());
  }
  const std::string p = path("crops.dbf");
  put_bytes(p, {1, 2, 3});
  {
    Crops t(p, true);
    t.new_record(1);
    t.set_str("crop", "RYE");
    t.goto_BOF();
    EXPECT_EQ(file_bytes(p), (Bytes{1, 2, 3}));  // the old table stays until closing
  }
  // The writer above was closed by going out of scope, and by then the new table stands in the old
  // one's place.
  Crops t(p, false);
  ASSERT_TRUE(t.goto_BOF());
  std::string s;
  EXPECT_EQ(t.crop->get(s, true), "RYE");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
