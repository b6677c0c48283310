/*
 * Checks files made of records, each a header with a code and a body length followed by the body,
 * with small and big headers. The tests write records or raw bytes, then read headers in sequence,
 * skip bodies, or let initialize() build an index. Test_file supplies the first and last codes.
 * When no whole header can be read, the reader gives the last code and sets its end flag, so a
 * loop that waits for that code also ends on a damaged file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_tree.h"
#include "wren/format/oldbinrec/old_binary_record_file.h"

namespace fs = std::filesystem;

namespace {

// A file kind whose first record has code 1 and last record code 10.
class Test_file : public WREN::Old_indexed_binary_record_file {
 public:
  using Old_indexed_binary_record_file::Old_indexed_binary_record_file;
  std::uint16_t get_BOF_code() const override { return 1; }
  std::uint16_t get_EOF_code() const override { return 10; }
  // Gives the codes in index order. The cast is unchecked and relies on the index holding nothing
  // but Old_binary_header_item objects.
  std::vector<std::uint16_t> indexed_codes()
  {
    std::vector<std::uint16_t> codes;
    for (auto* node = rec_index.get_head(); node; node = node->next)
      codes.push_back(static_cast<WREN::Old_binary_header_item*>(node->get())->get_code());
    return codes;
  }
};

class OldRecord : public ::testing::Test {
 protected:
  Temp_tree tree;
  std::string path(const char* name) const { return tree.path(name); }
};

TEST_F(OldRecord, WritesHeadersOfBothSizes)
{
  for (bool big : {false, true}) {
    const std::string p = path(big ? "big.bin" : "small.bin");
    {
      Test_file f(p.c_str(), big, false);
      EXPECT_TRUE(f.write_rec_header(10, 0));
      // A body too long for a 16-bit length is refused without writing anything.
      EXPECT_EQ(f.write_rec_header(3, 0x10000), big);
      EXPECT_TRUE(f.close_file());
    }
    // Numbers are stored low byte first: a 2-byte code, then a length of 4 bytes in a big header
    // and 2 in a small one. So 0x10000 becomes 0, 0, 1, 0.
    if (big)
      EXPECT_EQ(file_bytes(p), (Bytes{0x0A, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0}));
    else
      EXPECT_EQ(file_bytes(p), (Bytes{0x0A, 0, 0, 0}));
  }
}

TEST_F(OldRecord, SkipsToTheFollowingRecord)
{
  for (bool big : {false, true}) {
    const std::string p = path("skip.bin");
    {
      Test_file f(p.c_str(), big, false);
      // Filler that puts the first record at 100, so a position counted from the record and not
      // from the file would show.
      f.write_bytes(Bytes(100, 0xEE).data(), 100);
      EXPECT_TRUE(f.write_rec_header(7, 6));
      f.write_bytes("abcdef", 6);
      EXPECT_TRUE(f.write_rec_header(10, 0));
      f.seek(100);
      EXPECT_EQ(f.read_rec_header(), 7);
      // The position is that of the header, not of the body.
      EXPECT_EQ(f.get_position(), 100u);
      EXPECT_EQ(f.get_length(), 6u);
      EXPECT_TRUE(f.skip_to_record_following(f));
      // 100 plus the header (6 or 4) plus the 6 body bytes gives 112 or 110.
      EXPECT_EQ(f.tell(), big ? 112 : 110);
      EXPECT_EQ(f.read_rec_header(), 10);
      // A real end record gives the same code 10 but leaves the flag unset; the flag tells the two
      // apart.
      EXPECT_FALSE(f.is_at_eof());
      // Nothing more: the end code and at_eof.
      EXPECT_EQ(f.read_rec_header(), 10);
      EXPECT_TRUE(f.is_at_eof());
    }
    fs::remove(p);
  }
}

TEST_F(OldRecord, DamagedFilesEndTheReader)
{
  const std::string p = path("cut.bin");
  // A record claiming 200 body bytes in a file that holds 3 of them.
  put_bytes(p, {5, 0, 200, 0, 'a', 'b', 'c'});
  {
    Test_file f(p.c_str(), false, false, WREN::Binary_fstream::read_only_mode);
    EXPECT_EQ(f.read_rec_header(), 5);
    // The body cannot be read in full, so the current record becomes the end record although the
    // file has none.
    f.read_unknown_record_data();
    EXPECT_TRUE(f.is_at_eof());
    EXPECT_EQ(f.get_code(), 10);
  }
  // A file that ends inside a header.
  put_bytes(p, {5, 0, 1});
  {
    Test_file f(p.c_str(), false, false, WREN::Binary_fstream::read_only_mode);
    // The code 5 could be read, but the length is cut off, so the header counts as missing.
    EXPECT_EQ(f.read_rec_header(), 10);
    EXPECT_TRUE(f.is_at_eof());
  }
}

TEST_F(OldRecord, Index)
{
  struct Case {
    const char* what;
    Bytes content;
    std::vector<std::uint16_t> codes;
  };
  // Small headers throughout. Indexing stops after a record with the end code, at the end of the
  // file or at an incomplete header. A record whose body runs past the end is still listed, as its
  // header is whole.
  const Case cases[] = {
      {"no end record: indexed to the end", {1, 0, 1, 0, 'x', 4, 0, 0, 0}, {1, 4}},
      {"end record in the middle", {1, 0, 0, 0, 10, 0, 0, 0, 4, 0, 0, 0}, {1, 10}},
      {"body past the end", {1, 0, 0, 0, 3, 0, 50, 0, 1, 2}, {1, 3}},
      {"zero-length records", {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, {2, 2, 2}},
      {"header cut short", {1, 0, 0, 0, 3}, {1}},
  };
  for (const Case& c : cases) {
    const std::string p = path("index.bin");
    put_bytes(p, c.content);
    Test_file f(p.c_str(), false, false, WREN::Binary_fstream::read_only_mode);
    f.initialize();
    EXPECT_EQ(f.indexed_codes(), c.codes) << c.what;
    // Building the index moves through the file, and initialize() goes back to the start
    // afterwards.
    EXPECT_EQ(f.tell(), 0) << c.what;
    EXPECT_EQ(f.get_open_mode(), 0x81) << c.what;
  }
  // set_current moves to the record's code.
  put_bytes(path("index.bin"), {1, 0, 1, 0, 'x', 4, 0, 0, 0});
  Test_file f(path("index.bin").c_str(), false, false);
  f.initialize();
  auto* item = f.set_current(f.get_index().get_tail());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->get_code(), 4);
  // The first record takes 4 header bytes and 1 body byte, so the second starts at 5.
  EXPECT_EQ(f.tell(), 5);
  // Items order by record code.
  auto* first = static_cast<WREN::Old_binary_header_item*>(f.get_index().get_head()->get());
  EXPECT_EQ(first->compare(*item), -1);
  EXPECT_EQ(item->compare(*first), 1);
  EXPECT_EQ(item->compare(*item), 0);
}

TEST_F(OldRecord, EmptyFileIsMarkedForWriting)
{
  const std::string p = path("empty.bin");
  Test_file f(p.c_str(), false, false);
  f.initialize();
  EXPECT_EQ(f.get_open_mode(), 0x82);
  // With no records the index is empty, not an error.
  EXPECT_TRUE(f.indexed_codes().empty());
}

}  // namespace
