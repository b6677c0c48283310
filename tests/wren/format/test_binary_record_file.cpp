// Binary record files: framing, the header index, writing back, moving grown records,
// read-only files and damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_tree.h"
#include "wren/format/binary_record_file.h"

namespace {

namespace fs = std::filesystem;

// A record whose body is raw bytes.
class Raw_record : public WREN::Binary_record {
 public:
  // The whole body as it lies on file, without the code and length in front of it. Tests change it
  // directly and then call set_modified, because assigning to it tells the base class nothing.
  std::string body;
  explicit Raw_record(uint16_t code = 0, std::string i_body = {})
      : Binary_record(code, 0), body(std::move(i_body))
  {
    // A fresh record counts as changed from the start; the tests append records and put in
    // replacements without calling set_modified, and still expect them on file.
    modified = true;
  }
  bool in_memory() const override { return true; }
  // Worked out from body at each call, so it must equal the number of bytes write_body sends. A
  // different number would put the next record's header in the wrong place.
  uint32_t compute_record_body_size() const override { return static_cast<uint32_t>(body.size()); }
  void write_body(WREN::Binary_fstream& stream) override { stream.write_bytes(body.data(), body.size()); }
  // The body has no inner structure, so the length in the record header alone decides how many
  // bytes arrive here.
  void read_body(WREN::Binary_record_body_reader& reader) override { reader.read_rest(body); }
};

// The one code for which instanciate_record returns null. Records that a test wants to load must
// not use it.
constexpr uint16_t unknown_code = 0x99;
// The code that marks an abandoned place. Raw_file still builds a Raw_record for it, so tests tell
// freed places from live ones by comparing codes, and no live record may use it.
constexpr uint16_t free_code = 0x5F;

// Gives the indexed file its record factory and free code, and adds access by index for the tests.
// An index counts nodes in list order: file order right after opening, but a record that moves
// during the run keeps its index.
class Raw_file : public WREN::Binary_record_file_indexed {
 public:
  Raw_file(const std::string& name, bool read_only, bool big_body_sizes = true, bool big_endian = false)
      : Binary_record_file_indexed(name.c_str(), big_body_sizes, read_only, big_endian)
  {
  }
  // Returns a record with code 0 and an empty body; the loading code fills in both, as the tests
  // see when they check rec_code after raw. Null means the kind is unknown and the record stays
  // unloaded.
  WREN::Binary_record* instanciate_record(uint16_t code) override
  {
    return code == unknown_code ? nullptr : new Raw_record;
  }
  uint16_t get_free_code(uint16_t) override { return free_code; }

  int node_count()
  {
    // The result of initialize is dropped on purpose here: after damage is found, the nodes in
    // front of it are still listed and can be counted.
    if (!initialized) initialize();
    int n = 0;
    for (auto* node = get_head(); node; node = node->next) ++n;
    return n;
  }
  // Walks index steps from the head, so index must be from 0 to node_count() - 1; the walk does
  // not test for the end of the list.
  WREN::Binary_record_index_node& node(int index)
  {
    if (!initialized) initialize();
    auto* n = get_head();
    while (index-- > 0) n = n->next;
    return *static_cast<WREN::Binary_record_index_node*>(n->get());
  }
  // Loads the record if needed. The result is null for unknown_code, and the cast holds because
  // both the factory and the tests' appends supply Raw_record objects only.
  Raw_record* raw(int index) { return static_cast<Raw_record*>(load(node(index))); }
};

class BinaryRecordFile : public testing::Test {
 protected:
  // Must stay declared before folder and path: members are initialized in declaration order and
  // both of those are computed from tree.
  Temp_tree tree;
  const fs::path folder = tree.root;
  const std::string path = tree.path("records.bin");

  // The leading :: is needed because this member hides the free function of the same name.
  Bytes file_bytes() const { return ::file_bytes(path); }
  void write_bytes(const Bytes& bytes) const { put_bytes(path, bytes); }
  // Two records: code 1 "abc", code 2 "de".
  void write_two_records() const
  {
    // Each record is a two-byte code, a four-byte length and the body, low byte first. The first
    // takes 6 + 3 = 9 bytes, so the second starts at offset 9, and the file ends at 9 + 6 + 2 =
    // 17, where moved records land.
    write_bytes({1, 0, 3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 2, 0, 0, 0, 'd', 'e'});
  }
};

TEST_F(BinaryRecordFile, EmptyFileHasNoRecordsAndStaysEmpty)
{
  write_bytes({});
  {
    Raw_file file(path, false);
    EXPECT_TRUE(file.initialize());
    EXPECT_EQ(file.node_count(), 0);
    EXPECT_EQ(file.read_record(std::ios_base::beg), nullptr);
    // read_record also returns null for a record of unknown kind, so at_eof is what tells the end
    // of the file from that case.
    EXPECT_TRUE(file.at_eof);
    EXPECT_TRUE(file.finish());
  }
  EXPECT_TRUE(file_bytes().empty());
}

TEST_F(BinaryRecordFile, RecordsAreFramedInTheByteOrderAndLengthWidthAsked)
{
  // Code 0x0201 has two different bytes, which makes a swapped order visible. The second record
  // has an empty body and so consists of its header alone: 6 bytes with wide lengths, 4 with
  // narrow ones.
  struct Case {
    bool big_body_sizes;
    bool big_endian;
    Bytes expected;
  } cases[] = {
      {true, false, {0x01, 0x02, 3, 0, 0, 0, 'a', 'b', 'c', 0x07, 0, 0, 0, 0, 0}},
      {false, false, {0x01, 0x02, 3, 0, 'a', 'b', 'c', 0x07, 0, 0, 0}},
      {true, true, {0x02, 0x01, 0, 0, 0, 3, 'a', 'b', 'c', 0, 0x07, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Opening for writing keeps existing content, so without this the records of the previous case
    // would still stand in front of the new ones.
    fs::remove(path);
    {
      Raw_file file(path, false, c.big_body_sizes, c.big_endian);
      file.append_record(new Raw_record(0x0201, "abc"), false);
      file.append_record(new Raw_record(0x0007, ""), false);
      EXPECT_TRUE(file.finish());
    }
    EXPECT_EQ(file_bytes(), c.expected);
    // The file stores neither its byte order nor its length width, so it has to be reopened with
    // the same two settings it was written with.
    Raw_file again(path, true, c.big_body_sizes, c.big_endian);
    EXPECT_TRUE(again.initialize());
    ASSERT_EQ(again.node_count(), 2);
    EXPECT_EQ(again.raw(0)->rec_code, 0x0201);
    EXPECT_EQ(again.raw(0)->body, "abc");
    // The second record starts after the first one's header and three body bytes: 6 + 3 = 9, or 4
    // + 3 = 7 with two-byte lengths.
    EXPECT_EQ(again.node(1).position, c.big_body_sizes ? 9 : 7);
  }
}

TEST_F(BinaryRecordFile, SixteenBitLengthsRefuseABodyThatDoesNotFit)
{
  write_bytes({});
  Raw_file file(path, false, false, false);
  // 70000 is above 65535, the largest length two bytes can hold. Cut to 16 bits it would become
  // 4464, and the rest of the body would be read as further records.
  file.append_record(new Raw_record(1, std::string(70000, 'x')), true);
  EXPECT_FALSE(file.finish());
  // No write failed: the problem says what is wrong with the record.
  EXPECT_NE(
      file.get_problem().find("record of code 0x1 for offset 0 cannot be written: its body of 70000 bytes"),
      std::string::npos)
      << file.get_problem();
}

TEST_F(BinaryRecordFile, AMissingFileOpenedReadOnlyIsReportedAndNotCreated)
{
  // Constructing the object reports nothing; the missing file shows up in the result of initialize
  // and in get_problem.
  Raw_file file(path, true);
  EXPECT_FALSE(file.initialize());
  EXPECT_NE(file.get_problem().find("records.bin"), std::string::npos);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(BinaryRecordFile, ReadingNeverChangesThePermissions)
{
  write_two_records();
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  {
    Raw_file file(path, true);
    EXPECT_TRUE(file.initialize());
    EXPECT_EQ(file.raw(1)->body, "de");
  }
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(BinaryRecordFile, RecordsWhoseBytesDidNotChangeAreNotWritten)
{
  write_two_records();
  const Bytes before = file_bytes();
  for (bool mark_modified : {false, true}) {
    Raw_file file(path, false);
    file.raw(0);
    // In the second pass the record is marked although its body is the same. Finishing must then
    // compare it with the copy on file and skip the write; otherwise it would move from offset 9
    // to the end at 17.
    if (mark_modified) file.raw(1)->set_modified();
    EXPECT_TRUE(file.finish());
    EXPECT_EQ(file.node(1).position, 9);
    EXPECT_EQ(file.raw(1)->body, "de");
    EXPECT_EQ(file_bytes(), before) << mark_modified;
  }
}

// A record on file is never overwritten, not even by a copy of the same size: a write cut
// short would leave it half old, half new.
TEST_F(BinaryRecordFile, AChangedRecordOfTheSameSizeMovesToTheEnd)
{
  write_two_records();
  {
    Raw_file file(path, false);
    Raw_record* first = file.raw(0);
    first->body = "xyz";
    first->set_modified();
    EXPECT_TRUE(file.finish());
    // Finishing lets go of the loaded record, so first must not be used from here on. The next
    // raw(0) loads it again from its new place.
    EXPECT_FALSE(file.node(0).in_memory());
    EXPECT_EQ(file.node(0).position, 17);
    EXPECT_EQ(file.raw(0)->body, "xyz");
  }
  // Freeing changes just the code of the old place. Its length and bytes stay, so a reader can
  // still step over it to the record at offset 9.
  EXPECT_EQ(file_bytes(), (Bytes{free_code, 0, 3,   0,   0, 0, 'a', 'b', 'c', 2, 0,   2,   0,
                                 0,         0, 'd', 'e', 1, 0, 3,   0,   0,   0, 'x', 'y', 'z'}));
}

// Until the file is finished, the old copy of a rewritten record stays whole beside the
// new one; finishing frees every old place only after every new copy was written.
TEST_F(BinaryRecordFile, OldPlacesAreFreedWhenTheFileIsFinished)
{
  write_two_records();
  Raw_file file(path, false);
  file.raw(0)->body = "first";
  file.raw(0)->set_modified();
  file.raw(1)->body = "second";
  file.raw(1)->set_modified();
  // finish_node writes the new copy at the end and leaves the old place alone; freeing waits for
  // finish.
  ASSERT_TRUE(file.finish_node(file.node(0)));
  ASSERT_TRUE(file.finish_node(file.node(1)));
  {
    // A second reader, opened while the first object is still at work, sees what a run broken off
    // at this point would leave: both old copies and both new ones, at offsets 0, 9, 17 and 28.
    Raw_file meanwhile(path, true);
    EXPECT_TRUE(meanwhile.initialize());
    ASSERT_EQ(meanwhile.node_count(), 4);
    const char* bodies[] = {"abc", "de", "first", "second"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(meanwhile.raw(i)->body, bodies[i]);
  }
  EXPECT_TRUE(file.finish());
  Raw_file after(path, true);
  EXPECT_TRUE(after.initialize());
  // Freed places keep their framing, so they still count as nodes and the new copies are numbers 2
  // and 3.
  ASSERT_EQ(after.node_count(), 4);
  EXPECT_EQ(after.node(0).get_code(), free_code);
  EXPECT_EQ(after.node(1).get_code(), free_code);
  EXPECT_EQ(after.raw(2)->body, "first");
  EXPECT_EQ(after.raw(3)->body, "second");
}

TEST_F(BinaryRecordFile, AGrownRecordMovesToTheEndAndIsFoundAgain)
{
  write_two_records();
  {
    Raw_file file(path, false);
    Raw_record* first = file.raw(0);
    first->body = "abcdef";
    first->set_modified();
    EXPECT_TRUE(file.finish());
    // The same run finds the record at its new place.
    EXPECT_EQ(file.node(0).position, 17);
    ASSERT_NE(file.raw(0), nullptr);
    EXPECT_EQ(file.raw(0)->rec_code, 1);
    EXPECT_EQ(file.raw(0)->body, "abcdef");
  }
  EXPECT_EQ(file_bytes(), (Bytes{free_code, 0,   3, 0, 0, 0, 'a', 'b', 'c', 2,   0,   2,   0,   0,  0,
                                 'd',       'e', 1, 0, 6, 0, 0,   0,   'a', 'b', 'c', 'd', 'e', 'f'}));
  Raw_file again(path, true);
  EXPECT_TRUE(again.initialize());
  // In the run that moved it the record was still node 0. A fresh index follows file order, so now
  // the freed place is node 0 and the record, at offset 17, is node 2.
  ASSERT_EQ(again.node_count(), 3);
  EXPECT_EQ(again.node(0).get_code(), free_code);
  EXPECT_EQ(again.raw(2)->body, "abcdef");
}

TEST_F(BinaryRecordFile, AReadOnlyFileIsNeverWrittenAndKeepsChangesInMemory)
{
  write_two_records();
  const Bytes before = file_bytes();
  {
    Raw_file file(path, true);
    Raw_record* first = file.raw(0);
    first->body = "longer body";
    first->set_modified();
    Raw_record* second = file.raw(1);
    second->body = "DE";
    second->set_modified();
    file.append_record(new Raw_record(3, "new"), true);
    // Finishing a read-only file counts as success although nothing is written. The changed and
    // appended records stay loaded, as the next checks show.
    EXPECT_TRUE(file.finish());
    EXPECT_EQ(file.raw(0)->body, "longer body");
    EXPECT_EQ(file.raw(1)->body, "DE");
    EXPECT_EQ(file.raw(2)->body, "new");
  }
  EXPECT_EQ(file_bytes(), before);
}

TEST_F(BinaryRecordFile, WalkingByCodePassesUnknownRecords)
{
  // Four records, at offsets 0, 7, 14 and 20: an unknown one, code 2 "x", code 1 with an empty
  // body, and code 2 "y".
  write_bytes(
      {unknown_code, 0, 1, 0, 0, 0, 'u', 2, 0, 1, 0, 0, 0, 'x', 1, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 'y'});
  Raw_file file(path, false);
  EXPECT_EQ(file.read_record(std::ios_base::beg), nullptr);  // unknown kind is not loaded
  EXPECT_FALSE(file.at_eof);
  auto* first = static_cast<Raw_record*>(file.read_record(2, std::ios_base::beg));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->body, "x");
  // Goes on after the record found last, so it passes the code 1 record and reaches node 3.
  auto* second = static_cast<Raw_record*>(file.read_record(2, std::ios_base::cur));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->body, "y");
  EXPECT_EQ(file.read_record(2, std::ios_base::cur), nullptr);
  EXPECT_TRUE(file.at_eof);
  // Has the same code as two records on file but was never added. The lookup goes by the object
  // itself, not by its code, so it finds no node.
  Raw_record stranger(2, "s");
  EXPECT_EQ(file.get_index_node_for(&stranger), nullptr);
  EXPECT_EQ(file.get_index_node_for(second), &file.node(3));
}

TEST_F(BinaryRecordFile, ReplaceRelinquishAndDump)
{
  write_two_records();
  Raw_file file(path, false);
  Raw_record* first = file.raw(0);
  auto* replacement = new Raw_record(1, "ABC");
  // The replaced record is handed back and belongs to the caller, hence the delete below. The
  // replacement now belongs to the file and must not be deleted here.
  EXPECT_EQ(file.replace(first, replacement, false), first);
  // The constructor passed 0 as the length, so replace must have asked the record for its body
  // size.
  EXPECT_EQ(replacement->length, 3u);
  delete first;
  Raw_record* second = file.raw(1);
  // Takes the loaded object out of the index and gives it to the caller. The record itself stays
  // on file, so it is still dumped below and its bytes are unchanged after finish.
  EXPECT_EQ(file.relinquish(second), second);
  EXPECT_FALSE(file.node(1).in_memory());
  delete second;
  std::ostringstream dump;
  file.dump(dump, false);
  // Codes are shown in hexadecimal and binary, so code 2 reads 2h 10b. The replacement still has
  // position 0, as it moves to the end only when the file is finished.
  EXPECT_EQ(dump.str(), "0 | position\n1h 1b | code\n3 | length\n9 | position\n2h 10b | code\n2 | length\n");
  EXPECT_TRUE(file.finish());
  EXPECT_EQ(file_bytes(), (Bytes{free_code, 0, 3,   0,   0, 0, 'a', 'b', 'c', 2, 0,   2,   0,
                                 0,         0, 'd', 'e', 1, 0, 3,   0,   0,   0, 'A', 'B', 'C'}));
}

TEST_F(BinaryRecordFile, DamagedFilesAreReportedAndNeverWritten)
{
  const Bytes good = {1, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
  // Each tail follows the 9 good bytes, so the damage starts at offset 9. In the second case the
  // body would start at 15, and 15 + 4294967290 wraps to 9 in 32 bits, which would seem to fit the
  // file; the length check has to hold against that.
  struct Case {
    const char* what;
    Bytes tail;
    const char* message;
  } cases[] = {
      {"truncated body",
       {2, 0, 100, 0, 0, 0, 'd', 'e'},
       "damaged at offset 9: record code 0x2 claims 100 body bytes"},
      {"length near 2^32",
       {2, 0, 0xFA, 0xFF, 0xFF, 0xFF, 'd'},
       "claims 4294967290 body bytes but only 1 follow"},
      {"header cut short", {2, 0, 0}, "damaged at offset 9: incomplete record header"},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    write_bytes(bytes);
    {
      // Opened for writing, so that it is the damage and not the open mode that keeps the changes
      // below from the file.
      Raw_file file(path, false);
      EXPECT_FALSE(file.initialize()) << c.what;
      EXPECT_TRUE(file.is_damaged());
      EXPECT_NE(file.get_problem().find(c.message), std::string::npos)
          << c.what << ": " << file.get_problem();
      // The index keeps the records in front of the damage, and they can still be loaded.
      ASSERT_EQ(file.node_count(), 1) << c.what;
      EXPECT_EQ(file.raw(0)->body, "abc");
      file.raw(0)->body = "changed";
      file.raw(0)->set_modified();
      file.append_record(new Raw_record(5, "new"), true);
      EXPECT_FALSE(file.finish()) << c.what;
    }
    EXPECT_EQ(file_bytes(), bytes) << c.what;
  }
}

TEST_F(BinaryRecordFile, RepairCutsTheDamagedTailAndAllowsWriting)
{
  write_bytes({1, 0, 3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 100, 0, 0, 0, 'd'});
  {
    Raw_file file(path, false);
    EXPECT_FALSE(file.initialize());
    // The end of the last whole record: 6 header bytes and 3 body bytes. The record behind it
    // claims 100 bytes and holds one.
    EXPECT_EQ(file.get_good_end(), 9);
    // Has to come before finish, which refuses to write a damaged file. The appended record then
    // starts at offset 9, where the damaged one was.
    EXPECT_TRUE(file.repair());
    file.append_record(new Raw_record(5, "ok"), false);
    EXPECT_TRUE(file.finish());
  }
  EXPECT_EQ(file_bytes(), (Bytes{1, 0, 3, 0, 0, 0, 'a', 'b', 'c', 5, 0, 2, 0, 0, 0, 'o', 'k'}));
}

// A record marked modified is compared with its copy on file through a read that runs into
// the end of the file when the record lies near it. Whatever the records' places and the way
// they are committed, that read must never count as a failed write: every commit succeeds
// and the file reads back as written.
TEST_F(BinaryRecordFile, CommitsSucceedWhereverTheRecordsComparedLie)
{
  // 40 records of 1000 bytes (about 40 KiB): record 5 lies far from the end, record 30
  // within the 16 KiB read ahead of it, record 39 at it.
  constexpr int record_count = 40;
  // With its header a record takes 1006 bytes, so the file is 40240 long. Record 30 starts at
  // 30180, about 10000 bytes before the end; record 5 starts at 5030, about 35000 before it.
  constexpr int far = 5, near = 30, last = record_count - 1;
  enum class Edit { unchanged, changed, grown, appended };
  // finish commits everything at once, while finished_with first commits the touched records one
  // by one in step order. That lets a write follow directly after a comparison that ran into the
  // end of the file.
  enum class Commit { finish, finished_with };
  struct Step {
    int record;  // for `appended`, the code of the new record
    Edit edit;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Commit commit;
  } cases[] = {
      {"unchanged at the end", {{last, Edit::unchanged}}, Commit::finish},
      {"changed at the end", {{last, Edit::changed}}, Commit::finish},
      {"changed far, unchanged at the end", {{0, Edit::changed}, {last, Edit::unchanged}}, Commit::finish},
      {"changed far, unchanged near the end", {{0, Edit::changed}, {near, Edit::unchanged}}, Commit::finish},
      {"changed far, unchanged far", {{0, Edit::changed}, {far, Edit::unchanged}}, Commit::finish},
      {"grown, changed near, unchanged at the end",
       {{0, Edit::grown}, {near, Edit::changed}, {last, Edit::unchanged}},
       Commit::finish},
      {"unchanged far and near, changed between, grown at the end",
       {{far, Edit::unchanged}, {20, Edit::changed}, {near, Edit::unchanged}, {last, Edit::grown}},
       Commit::finish},
      {"unchanged at the end, then one appended",
       {{last, Edit::unchanged}, {100, Edit::appended}},
       Commit::finished_with},
      {"unchanged near the end, then one appended",
       {{near, Edit::unchanged}, {100, Edit::appended}},
       Commit::finished_with},
      {"unchanged far, then one appended",
       {{far, Edit::unchanged}, {100, Edit::appended}},
       Commit::finished_with},
      {"changed near, unchanged at the end",
       {{near, Edit::changed}, {last, Edit::unchanged}},
       Commit::finished_with},
  };
  // The letters repeat after 26 records, so records 0 and 26 have equal bodies and only their
  // codes tell them apart. All are lower case, so a body of 'Z' always differs from the original.
  auto body_of = [](int record) { return std::string(1000, static_cast<char>('a' + record % 26)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    std::map<uint16_t, std::string> expected;
    {
      Raw_file file(path, false);
      for (int i = 0; i < record_count; ++i) {
        // Codes are the record number plus one, 1 to 40, which leaves them clear of free_code (95)
        // and of code 100 used for appended records.
        expected[static_cast<uint16_t>(i + 1)] = body_of(i);
        file.append_record(new Raw_record(static_cast<uint16_t>(i + 1), body_of(i)), false);
      }
      ASSERT_TRUE(file.finish()) << file.get_problem();
    }
    const Bytes before = file_bytes();
    bool any_change = false;
    {
      Raw_file file(path, false);
      ASSERT_TRUE(file.initialize());
      std::vector<WREN::Binary_record*> touched;
      for (const Step& step : c.steps) {
        if (step.edit == Edit::appended) {
          const auto code = static_cast<uint16_t>(step.record);
          touched.push_back(file.append_record(new Raw_record(code, "appended"), true));
          expected[code] = "appended";
          any_change = true;
          continue;
        }
        Raw_record* record = file.raw(step.record);
        ASSERT_NE(record, nullptr);
        if (step.edit == Edit::changed) record->body = std::string(1000, 'Z');
        if (step.edit == Edit::grown) record->body += "grown";
        // Unchanged records are marked as well: the mark is what causes the comparison with the
        // copy on file that this test is about.
        record->set_modified();
        expected[record->rec_code] = record->body;
        any_change = any_change || step.edit != Edit::unchanged;
        touched.push_back(record);
      }
      if (c.commit == Commit::finished_with) {
        for (WREN::Binary_record* record : touched)
          EXPECT_TRUE(file.finished_with(record)) << file.get_problem();
      }
      EXPECT_TRUE(file.finish()) << file.get_problem();
      // Also catches a problem that was noted while every call still returned true.
      EXPECT_EQ(file.get_problem(), "");
    }
    if (!any_change) {
      EXPECT_EQ(file_bytes(), before);
    }
    // Reopened, every record holds what was last written, once.
    Raw_file again(path, true);
    ASSERT_TRUE(again.initialize()) << again.get_problem();
    std::map<uint16_t, std::string> found;
    for (int i = 0; i < again.node_count(); ++i) {
      // A moved record leaves its old place behind under this code, with the old body still in it,
      // so it must not count as a record found.
      if (again.node(i).get_code() == free_code) continue;
      Raw_record* record = again.raw(i);
      ASSERT_NE(record, nullptr);
      // emplace refuses a code that is already present, so this fails when an old copy was left
      // unfreed beside the new one.
      EXPECT_TRUE(found.emplace(record->rec_code, record->body).second) << "code " << record->rec_code;
    }
    // The codes whose records are missing, extra or different (bodies are too long to show).
    std::vector<uint16_t> wrong;
    // count comes first so that found[code] is reached just for codes that exist; otherwise the
    // lookup would insert an empty entry.
    for (const auto& [code, body] : expected)
      if (!found.count(code) || found[code] != body) wrong.push_back(code);
    for (const auto& [code, body] : found)
      if (!expected.count(code)) wrong.push_back(code);
    EXPECT_EQ(wrong, std::vector<uint16_t>{});
  }
}

// Random damage to a file of several records: every open ends, reports or reads, and
// never reads outside what the file holds.
TEST_F(BinaryRecordFile, RandomDamageNeverCrashesTheReader)
{
  Bytes valid;
  for (int r = 0; r < 8; ++r) {
    // Bodies grow by three bytes from 0 to 21, so the length fits the low byte. The whole file is
    // 8 * 6 + 84 = 132 bytes.
    const Bytes header = {static_cast<unsigned char>(r), 0, static_cast<unsigned char>(r * 3), 0, 0, 0};
    valid.insert(valid.end(), header.begin(), header.end());
    valid.insert(valid.end(), r * 3, static_cast<unsigned char>('a' + r));
  }
  // The seed is fixed, so every run damages the same bytes and a failing round can be repeated.
  std::mt19937 generator(20240611);
  int damaged = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes bytes = valid;
    const int flips = 1 + static_cast<int>(generator() % 4);
    for (int f = 0; f < flips; ++f)
      bytes[generator() % bytes.size()] = static_cast<unsigned char>(generator());
    // About a quarter of the rounds also cut the file to a random shorter size, which can be zero.
    if (generator() % 4 == 0) bytes.resize(generator() % bytes.size());
    write_bytes(bytes);
    Raw_file file(path, true);
    if (!file.initialize()) ++damaged;
    int64_t covered = 0;
    for (int i = 0; i < file.node_count(); ++i) {
      // raw gives null when the damage happened to produce unknown_code; such a record is left out
      // of the sum. The 6 is the header size.
      if (Raw_record* record = file.raw(i)) covered += 6 + static_cast<int64_t>(record->body.size());
    }
    // Records that lie one after another within the file cannot add up to more than its size. A
    // larger sum would mean overlapping records or bytes from outside the file.
    EXPECT_LE(covered, static_cast<int64_t>(bytes.size()));
  }
  // Guards the test itself: if no round counted as damaged, the loop would have shown nothing
  // about damaged files.
  EXPECT_GT(damaged, 0);
}

}  // namespace
