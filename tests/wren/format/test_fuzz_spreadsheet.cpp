// Damaged spreadsheet files: seeded random changes to the fixture documents (flipped,
// inserted and repeated bytes, cuts, extreme record lengths and label lengths) must read
// record by record to the end without a crash, a hang or reading past a record.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/spreadsheet.h"

using WREN::Biff_file;
using WREN::Common_spreadsheet_file;

namespace {

// A long record or label: a 16-bit length of 0xFFxx.
void long_length(Bytes& b, std::size_t at, std::mt19937& generator)
{
  if (at + 1 < b.size()) {
    b[at] = static_cast<unsigned char>(generator());
    b[at + 1] = 0xFF;
  }
}
const Byte_change document_damage[] = {overwrite_byte,     set_0xFF_or_0, cut_at,
                                       repeat_stretch(24), insert_byte,   long_length};

TEST(SpreadsheetFuzz, DamagedDocumentsReadToTheEnd)
{
  Temp_tree tree;
  const std::string data_folder = std::string(AGRO_TEST_DATA) + "/spreadsheet";
  const Bytes fixtures[] = {file_bytes(data_folder + "/stream_example.xls"),
                            file_bytes(data_folder + "/foreign_biff2.xls")};
  ASSERT_FALSE(fixtures[0].empty());
  ASSERT_FALSE(fixtures[1].empty());

  using R = Common_spreadsheet_file;
  const R::Record_type filters[] = {R::any_record, R::data_cell_record, R::formula_cell_record};
  std::mt19937 generator(7031);
  const std::string p = tree.path("damaged.xls");
  for (int round = 0; round < 1500; ++round) {
    const Bytes b = damage_bytes(fixtures[round % 2], generator, 4, document_damage);
    put_bytes(p, b);
    Biff_file xls(p.c_str());
    // Each record takes at least its 4-byte head, so a document ends within this many reads.
    const std::size_t limit = b.size() / 4 + 2;
    std::size_t reads = 0;
    char text[R::cell_text_buffer_size];
    while (!xls.is_at_eof() && reads <= limit) {
      xls.read_next(filters[generator() % std::size(filters)]);
      EXPECT_LT(std::strlen(xls.get_str_value()), 257u) << "round " << round;
      xls.cell_text_string(text);
      EXPECT_LT(std::strlen(text), sizeof text) << "round " << round;
      ++reads;
    }
    EXPECT_TRUE(xls.is_at_eof()) << "round " << round;
    EXPECT_LE(reads, limit) << "round " << round;
    if (round % 8 == 0) {
      xls.reset();
      for (reads = 0; !xls.is_at_eof() && reads <= limit; ++reads) xls.read_next(R::any_record);
      EXPECT_LE(reads, limit) << "after reset, round " << round;
    }
  }
}

}  // namespace
