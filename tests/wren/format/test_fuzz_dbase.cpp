// Damaged dBase tables: seeded random changes to the fixture tables (flipped, inserted and
// repeated bytes, cuts, extreme header counts and lengths) must open, walk, read and take
// an appended record without a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/dbase.h"

using namespace WREN;

namespace {

// An extreme value in the header's counts and lengths (bytes 4 to 11), twice as likely as
// each other kind.
void extreme_header_value(Bytes& b, std::size_t, std::mt19937& generator)
{
  const std::size_t field = 4 + generator() % 8;
  if (field < b.size()) b[field] = generator() % 2 ? 0xFF : static_cast<unsigned char>(generator() % 3);
}
const Byte_change table_damage[] = {
    overwrite_byte,       set_0xFF_or_0,        cut_at, repeat_stretch(40), insert_byte,
    extreme_header_value, extreme_header_value,
};

// Reads every actual field of the current record in each typed form.
void read_all_fields(const dBase_file& table)
{
  std::string text;
  char out[256];
  for (std::size_t i = 0; i < table.get_actual_fields().count(); ++i) {
    auto* field = static_cast<const dBase_field_item*>(table.get_actual_fields().get_at(i));
    const std::string name = field->get_name();
    table.get_string(name, text);
    table.get_str(name, out);
    table.get_bool(name);
    table.get_WREN_date(name);
    table.get_int16(name);
    table.get_float_32(name);
    table.get_float_64(name);
    table.get_uint32(name);
  }
}

class Crops : public dBase_file {
 public:
  Crops(const std::string& name) : dBase_file(File_name(name), false) {}
  void define_fields() override
  {
    expect_field(new dBase_character("crop", 8));
    expect_field(new dBase_number("Yield", 8, 2));
    expect_field(new dBase_logical("irrig"));
    expect_field(new dBase_date("SOWN"));
  }
};

TEST(DBaseFuzz, DamagedTablesOpenWalkAndAppendSafely)
{
  Temp_tree tree;
  const std::string data_folder = std::string(AGRO_TEST_DATA) + "/dbase";
  const Bytes fixtures[] = {file_bytes(data_folder + "/crops_golden.dbf"),
                            file_bytes(data_folder + "/soils.dbf")};
  ASSERT_FALSE(fixtures[0].empty());
  ASSERT_FALSE(fixtures[1].empty());

  const Address_space_guard guard(512u << 20);
  std::mt19937 generator(19880412);
  const std::string p = tree.path("damaged.dbf");
  int opened = 0;
  for (int round = 0; round < 600; ++round) {
    const Bytes b = damage_bytes(fixtures[round % 2], generator, 4, table_damage);
    put_bytes(p, b);
    {
      dBase_file table(File_name(p), false);
      if (table.initialize()) {
        ++opened;
      } else {
        EXPECT_FALSE(table.get_error().empty()) << "round " << round;
      }
      const std::uint32_t count = table.get_record_count();
      // A table holds no more records than its bytes could.
      EXPECT_LE(static_cast<std::uint64_t>(count), b.size()) << "round " << round;
      table.show_deleted(round % 3 != 0);
      std::uint32_t steps = 0;
      for (bool more = table.goto_BOF(); more && steps <= count; more = table.goto_next()) {
        read_all_fields(table);
        ++steps;
      }
      EXPECT_LE(steps, count) << "round " << round;
      table.goto_EOF();
      table.goto_prev(2);
      read_all_fields(table);
      table.goto_record(static_cast<std::int32_t>(generator() % 8));
    }
    EXPECT_EQ(file_bytes(p), b) << "reading changed the file, round " << round;

    // Every fourth table also takes a new record through a declared layout.
    if (round % 4 == 0) {
      {
        Crops table(p);
        if (table.new_record(1)) {
          table.set_string("crop", "oats");
          table.set_float_32("Yield", 3.5f);
        }
        (void)table.close();  // a damaged table may refuse the write; what follows checks the file
      }
      dBase_file again(File_name(p), false);
      std::uint32_t steps = 0;
      for (bool more = again.goto_BOF(); more && steps <= again.get_record_count(); more = again.goto_next())
        ++steps;
      EXPECT_LE(steps, again.get_record_count()) << "round " << round;
    }
  }
  std::printf("damaged tables: %d of 600 opened\n", opened);
}

// A descriptor of length 0 (byte 16 of the first descriptor) makes the table damaged: no
// field of a dBase table is empty, and its empty buffer has no bytes to read or write.
TEST(DBaseFuzz, FieldOfLengthZeroIsDamage)
{
  Temp_tree tree;
  Bytes b = file_bytes(std::string(AGRO_TEST_DATA) + "/dbase/crops_golden.dbf");
  ASSERT_GT(b.size(), 48u);
  b[32 + 16] = 0;
  const std::string p = tree.path("zero.dbf");
  put_bytes(p, b);
  {
    dBase_file table(File_name(p), false);
    EXPECT_FALSE(table.initialize());
    EXPECT_NE(table.get_error().find("has length 0"), std::string::npos) << table.get_error();
    EXPECT_FALSE(table.goto_BOF());
  }
  EXPECT_EQ(file_bytes(p), b);
}

}  // namespace
