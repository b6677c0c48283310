#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/temp_tree.h"
#include "wren/format/binary_fstream.h"

namespace fs = std::filesystem;

namespace {

class BinaryFstream : public ::testing::Test {
 protected:
  Temp_tree tree;
  const fs::path folder = tree.root;
  std::string path(const char* name) const { return tree.path(name); }
};

TEST_F(BinaryFstream, WritesEveryKindInBothByteOrders)
{
  for (bool big : {false, true}) {
    const std::string p = path(big ? "big.bin" : "little.bin");
    {
      WREN::Binary_fstream s(p.c_str(), big);
      ASSERT_TRUE(s.good());
      s.write_uint16(0x1234);
      s.write_float_64(1.0);
      s.write_sint32(-2);
      s.write_uint8(0xAB);
      s.write_sint16(-300);
      s.write_uint32(0xDEADBEEF);
      s.write_float_32(2.5f);
      s.write_sint8(-5);
      EXPECT_TRUE(s.close_file());
    }
    const Bytes little = {0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF, 0xAB};
    const Bytes bigb = {0x12, 0x34, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0xAB};
    const Bytes got = file_bytes(p);
    ASSERT_EQ(got.size(), 15u + 2 + 4 + 4 + 1);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 15), big ? bigb : little);

    WREN::Binary_fstream r(p.c_str(), big, WREN::Binary_fstream::read_only_mode);
    EXPECT_EQ(r.read_uint16(), 0x1234);
    EXPECT_EQ(r.read_float_64(), 1.0);
    EXPECT_EQ(r.read_sint32(), -2);
    EXPECT_EQ(r.read_uint8(), 0xAB);
    EXPECT_EQ(r.read_sint16(), -300);
    EXPECT_EQ(r.read_uint32(), 0xDEADBEEFu);
    EXPECT_EQ(r.read_float_32(), 2.5f);
    EXPECT_EQ(r.read_sint8(), -5);
    EXPECT_TRUE(r.good());
    // Past the end: 0, with the end-of-file and failed states set.
    EXPECT_EQ(r.read_uint32(), 0u);
    EXPECT_TRUE(r.eof());
    EXPECT_TRUE(r.fail());
  }
}

TEST_F(BinaryFstream, ShortValueAtEndReadsAsZero)
{
  const std::string p = path("short.bin");
  put_bytes(p, {0x01, 0x02, 0x03});
  WREN::Binary_fstream s(p.c_str(), false, WREN::Binary_fstream::read_only_mode);
  EXPECT_EQ(s.read_uint32(), 0u);
  EXPECT_TRUE(s.eof());
  // A seek clears the state and reading goes on from there.
  EXPECT_TRUE(s.seek(1));
  EXPECT_EQ(s.read_uint16(), 0x0302);
}

TEST_F(BinaryFstream, Strings)
{
  const std::string p = path("text.bin");
  {
    WREN::Binary_fstream s(p.c_str(), false);
    s.write_string("abc", true);
    s.write_string("abc", false);
    EXPECT_TRUE(s.close_file());
  }
  EXPECT_EQ(file_bytes(p), (Bytes{'a', 'b', 'c', 0, 'a', 'b', 'c'}));

  put_bytes(p, {'a', 'b', 0, 'x', 'y', 0, 'z', 'q'});
  struct Case {
    std::uint16_t max;
    bool terminated;
    const char* text;
    std::int64_t consumed;
  };
  const Case cases[] = {
      {4, true, "ab", 3},       // the zero ends the text and is consumed
      {2, true, "ab", 2},       // the maximum is reached before the zero
      {0, true, "ab", 3},       // no maximum: runs to the zero
      {4, false, "abx", 4},     // zero bytes are skipped, not stored
      {0, false, "abxyzq", 8},  // no maximum, not terminated: to the end of the file
  };
  for (const Case& c : cases) {
    WREN::Binary_fstream s(p.c_str(), false, WREN::Binary_fstream::read_only_mode);
    std::string text = "old";
    s.read_string(text, c.max, c.terminated);
    EXPECT_EQ(text, c.text) << c.max << c.terminated;
    EXPECT_EQ(s.tell(), c.consumed) << c.max << c.terminated;
  }
  // A file that ends before any zero byte gives the characters up to its end.
  WREN::Binary_fstream s(p.c_str(), false, WREN::Binary_fstream::read_only_mode);
  s.seek(6);
  std::string text;
  s.read_string(text, 0, true);
  EXPECT_EQ(text, "zq");
  EXPECT_TRUE(s.eof());
}

TEST_F(BinaryFstream, FileLengthKeepsPositionAndMixedReadWrite)
{
  const std::string p = path("mix.bin");
  WREN::Binary_fstream s(p.c_str(), false);
  for (std::uint16_t v = 1; v <= 4; ++v) s.write_uint16(v);
  EXPECT_EQ(s.get_file_length(), 8);
  s.seek(2);
  EXPECT_EQ(s.read_uint16(), 2);
  EXPECT_EQ(s.get_file_length(), 8);
  EXPECT_EQ(s.read_uint16(), 3);
  // Writing right after reading overwrites the next value in place.
  s.write_uint16(0x4444);
  s.seek(0);
  s.goto_EOF();
  s.write_uint16(5);
  EXPECT_EQ(s.get_file_length(), 10);
  s.seek(6);
  EXPECT_EQ(s.read_uint16(), 0x4444);
  EXPECT_EQ(s.read_uint16(), 5);
  EXPECT_EQ(s.tell(), 10);
  EXPECT_TRUE(s.close_file());
}

TEST_F(BinaryFstream, OpenModes)
{
  const std::string p = path("keep.bin");
  put_bytes(p, {1, 2, 3});
  {
    // Reading and writing keeps the content and creates a missing file.
    WREN::Binary_fstream s(p.c_str(), false);
    EXPECT_EQ(s.get_open_mode(), 0x83);
    EXPECT_EQ(s.get_file_length(), 3);
    WREN::Binary_fstream created(path("new.bin").c_str(), false);
    EXPECT_TRUE(created.good());
    EXPECT_TRUE(fs::exists(path("new.bin")));
  }
  {
    // Reading only never creates a file; reads and writes on it do nothing.
    WREN::Binary_fstream s(path("missing.bin").c_str(), false, WREN::Binary_fstream::read_only_mode);
    EXPECT_FALSE(s.good());
    EXPECT_EQ(s.read_uint16(), 0);
    s.write_uint16(1);
    EXPECT_TRUE(s.write_failed());
    EXPECT_FALSE(fs::exists(path("missing.bin")));
  }
  {
    // A read-only file reads; a write to it is reported and changes nothing.
    fs::permissions(p, fs::perms::owner_read, fs::perm_options::replace);
    WREN::Binary_fstream s(p.c_str(), false, WREN::Binary_fstream::read_only_mode);
    EXPECT_EQ(s.read_uint8(), 1);
    s.write_uint8(9);
    EXPECT_FALSE(s.close_file());
    EXPECT_EQ(file_bytes(p), (Bytes{1, 2, 3}));
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  }
  {
    // A name that differs only in letter case finds the file.
    WREN::Binary_fstream s(path("KEEP.BIN").c_str(), false, WREN::Binary_fstream::read_only_mode);
    EXPECT_EQ(s.read_uint8(), 1);
  }
}

// However a read runs into the end of the file, it fails for reading (until the next seek)
// and a write after it goes on at the end, as a write that nothing went wrong for.
TEST_F(BinaryFstream, WhatAReadLeavesAtTheEndIsNoWriteFailure)
{
  const std::string p = path("read.bin");
  struct Case {
    const char* what;
    std::function<void(WREN::Binary_fstream&)> read;
  };
  const Case cases[] = {
      {"a value the file ends inside", [](WREN::Binary_fstream& s) { EXPECT_EQ(s.read_uint32(), 0u); }},
      {"a text without a zero byte",
       [](WREN::Binary_fstream& s) {
         std::string text;
         s.read_string(text, 0, true);
       }},
      {"bytes the file does not hold",
       [](WREN::Binary_fstream& s) {
         unsigned char bytes[8];
         EXPECT_FALSE(s.read_bytes(bytes, sizeof bytes));
       }},
      {"a window longer than the rest",
       [](WREN::Binary_fstream& s) {
         unsigned char bytes[64];
         EXPECT_EQ(s.read_up_to(bytes, sizeof bytes), 3u);
       }},
      {"a short skip past the end", [](WREN::Binary_fstream& s) { EXPECT_FALSE(s.skip(10)); }},
      {"a long skip past the end", [](WREN::Binary_fstream& s) { EXPECT_FALSE(s.skip(100000)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_bytes(p, {1, 2, 3});
    {
      WREN::Binary_fstream s(p.c_str(), false);
      c.read(s);
      EXPECT_TRUE(s.eof());
      EXPECT_EQ(s.tell(), 3);
      s.write_uint16(0xBEEF);
      EXPECT_FALSE(s.write_failed()) << s.write_failure_reason();
      EXPECT_TRUE(s.close_file()) << s.write_failure_reason();
    }
    EXPECT_EQ(file_bytes(p), (Bytes{1, 2, 3, 0xEF, 0xBE}));
  }
}

// A write that fails says why: the system's reason, or what kept it from the file; never an
// empty reason or "Success".
TEST_F(BinaryFstream, AFailedWriteSaysWhy)
{
  const std::string p = path("why.bin");
  const std::string efbig = std::strerror(EFBIG);
  const std::vector<unsigned char> block(100, 7);
  struct Case {
    const char* what;
    int mode;
    bool limited;  // the file may not grow past 10 bytes
    std::function<void(WREN::Binary_fstream&)> act;
    std::string reason;
  };
  const Case cases[] = {
      {"a file open for reading only", WREN::Binary_fstream::read_only_mode, false,
       [](WREN::Binary_fstream& s) { s.write_uint8(9); }, "the file is open for reading only"},
      {"a disk full at the close", WREN::Binary_fstream::read_write_mode, true,
       [&](WREN::Binary_fstream& s) { s.write_bytes(block.data(), block.size()); }, efbig},
      {"a disk full when reading follows", WREN::Binary_fstream::read_write_mode, true,
       [&](WREN::Binary_fstream& s) {
         s.write_bytes(block.data(), block.size());
         s.read_uint8();
       },
       efbig},
      {"a disk full when a seek follows", WREN::Binary_fstream::read_write_mode, true,
       [&](WREN::Binary_fstream& s) {
         s.write_bytes(block.data(), block.size());
         s.seek(0);
       },
       efbig},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_bytes(p, {1, 2, 3});
    std::optional<File_size_limit> limit;
    if (c.limited) {
      limit.emplace(10);
      ASSERT_TRUE(limit->active);
    }
    WREN::Binary_fstream s(p.c_str(), false, c.mode);
    ASSERT_TRUE(s.is_open());
    c.act(s);
    EXPECT_FALSE(s.close_file());
    EXPECT_TRUE(s.write_failed());
    EXPECT_EQ(s.write_failure_reason(), c.reason);
  }
  // A replacement that cannot be put in place: another program made the file meanwhile.
  const std::string made = path("made.bin");
  WREN::Binary_fstream s(made.c_str(), false, WREN::Binary_fstream::replace_mode);
  s.write_uint8(1);
  put_bytes(made, {9});
  EXPECT_FALSE(s.close_file());
  EXPECT_NE(s.write_failure_reason().find("made by another program meanwhile"), std::string::npos)
      << s.write_failure_reason();
  EXPECT_EQ(file_bytes(made), Bytes{9});
}

TEST_F(BinaryFstream, ReplaceIsAtomic)
{
  const std::string p = path("out.bin");
  put_bytes(p, {7, 7, 7, 7, 7, 7});
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  {
    WREN::Binary_fstream s(p.c_str(), false, WREN::Binary_fstream::replace_mode);
    s.write_uint16(1);
    // Until closed, the old file is untouched.
    EXPECT_EQ(file_bytes(p).size(), 6u);
    EXPECT_TRUE(s.close_file());
  }
  EXPECT_EQ(file_bytes(p), (Bytes{1, 0}));
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    // Destroyed without close_file: the old file stays and no temporary file is left.
    WREN::Binary_fstream s(p.c_str(), false, WREN::Binary_fstream::replace_mode);
    s.write_uint16(2);
  }
  EXPECT_EQ(file_bytes(p), (Bytes{1, 0}));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // A folder that cannot be written: the failure is reported.
  const std::string locked = path("locked");
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  if (::access(locked.c_str(), W_OK) != 0) {
    WREN::Binary_fstream s((locked + "/x.bin").c_str(), false, WREN::Binary_fstream::replace_mode);
    s.write_uint16(3);
    EXPECT_TRUE(s.write_failed());
    EXPECT_FALSE(s.close_file());
  }
  fs::permissions(locked, fs::perms::owner_all, fs::perm_options::replace);
}

}  // namespace
