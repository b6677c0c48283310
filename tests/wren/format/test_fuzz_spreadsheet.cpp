// Damaged spreadsheet files: seeded random changes to the fixture documents (flipped,
// inserted and repeated bytes, cuts, extreme record lengths and label lengths) must read
// record by record to the end without a crash, a hang or reading past a record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "wren/format/spreadsheet.h"
#include "tests/support/fuzz.h"

namespace fs = std::filesystem;
using WREN::Biff_file;
using WREN::Common_spreadsheet_file;

namespace {

Bytes mutate(const Bytes& original, std::mt19937& generator)
{
  Bytes b = original;
  const int changes = 1 + static_cast<int>(generator() % 4);
  for (int c = 0; c < changes && !b.empty(); ++c) {
    const std::size_t at = generator() % b.size();
    switch (generator() % 6) {
      case 0:
        b[at] = static_cast<unsigned char>(generator());
        break;
      case 1:
        b[at] = generator() % 2 ? 0xFF : 0x00;
        break;
      case 2:
        b.resize(at);
        break;
      case 3: {
        const std::size_t length = std::min<std::size_t>(1 + generator() % 24, b.size() - at);
        const Bytes stretch(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + length));
        b.insert(b.begin() + static_cast<long>(at), stretch.begin(), stretch.end());
      } break;
      case 4:
        b.insert(b.begin() + static_cast<long>(at), static_cast<unsigned char>(generator()));
        break;
      default:  // a long record or label: a 16-bit length of 0xFFxx
        if (at + 1 < b.size()) {
          b[at] = static_cast<unsigned char>(generator());
          b[at + 1] = 0xFF;
        }
        break;
    }
  }
  return b;
}

TEST(Spreadsheet_fuzz, DamagedDocumentsReadToTheEnd)
{
  const fs::path folder = fs::temp_directory_path() / ("wren_xls_fuzz_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string data_folder = std::string(AGRO_TEST_DATA) + "/spreadsheet";
  const Bytes fixtures[] = {file_bytes(data_folder + "/stream_example.xls"),
                            file_bytes(data_folder + "/foreign_biff2.xls")};
  ASSERT_FALSE(fixtures[0].empty());
  ASSERT_FALSE(fixtures[1].empty());

  using R = Common_spreadsheet_file;
  const R::Record_type filters[] = {R::any_record, R::data_cell_record, R::formula_cell_record};
  std::mt19937 generator(7031);
  const std::string p = (folder / "damaged.xls").string();
  for (int round = 0; round < 1500; ++round) {
    const Bytes b = mutate(fixtures[round % 2], generator);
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
  fs::remove_all(folder);
}

}  // namespace
