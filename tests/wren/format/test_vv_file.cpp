#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/c_numbers.h"
#include "platform/os/text_compare.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/durability_trace.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"
#include "wren/format/vv_file.h"

namespace fs = std::filesystem;

namespace {

using WREN::Data_record;
using WREN::VV_file;

// One management-like operation of the test record.
struct Operation : WREN::Association {
  std::string name;
  float amount = 0;
  std::string& get_key(std::string& buffer) const override { return buffer = name; }
  void setup_structure(Data_record& record) override
  {
    record.expect_string("name", name, 30);
    record.expect_float_32("amount", amount);
  }
};

// Creates an operation for each numbered section that the list lacks, as the parameter
// records of the suite do.
struct Operation_sections : WREN::VV_list_enumerated_section {
  using VV_list_enumerated_section::VV_list_enumerated_section;
  bool setup_element_structure(Data_record& record, int16_t index) override
  {
    while (list.count() <= static_cast<uint16_t>(index)) list.append(new Operation);
    return VV_list_enumerated_section::setup_element_structure(record, index);
  }
};

const char* const kind_labels[] = {"unknown", "annual", "perennial", nullptr};

struct Crop_record : Data_record {
  Crop_record() : Data_record("crop") {}
  std::string description;
  int16_t stages = 0;
  float base_temp = 0;
  double LAI = 0;
  bool perennial = true;
  uint32_t color = 0;
  uint8_t kind = 0;
  float layers[13] = {};
  WREN::Unidirectional_list operations;
  int hooks_run = 0;

  void expect_structure() override
  {
    set_current_section("crop");
    expect_string("description", description, 80);
    expect_int16("stages", stages, "days");
    expect_float_32("base_temp", base_temp);
    expect_float_64("LAI", LAI);
    expect_bool("perennial", perennial, WREN::VV_bool_entry::form_true);
    expect_uint32("color", color, 16);
    expect_enum("kind", kind, kind_labels);
    expect_float_32_array("layers", layers, true, 3);
    set_current_section("crop");
    expect_enumerated_section(new Operation_sections("operation", operations, false));
  }
  void get_start() override { ++hooks_run; }
  void set_end() override { ++hooks_run; }

  Operation* operation(uint16_t i) { return static_cast<Operation*>(operations.get_at(i)); }
};

class VVFile : public ::testing::Test {
 protected:
  void SetUp() override { platform::reset_text_compare_mode(); }
  void TearDown() override { platform::reset_text_compare_mode(); }
  fs::path data(const char* name) { return fs::path(AGRO_TEST_DATA) / "vv" / name; }
  Temp_tree tree;
  const fs::path dir = tree.root;
};

TEST_F(VVFile, CrLfAndLfFilesReadAlikeAndSaveKeepsWhatNothingBinds)
{
  Crop_record from_crlf;
  Crop_record from_lf;
  ASSERT_TRUE(VV_file(data("mixed_crlf.prm").string()).get(from_crlf));
  ASSERT_TRUE(VV_file(data("mixed_lf.prm").string()).get(from_lf));

  for (Crop_record* r : {&from_crlf, &from_lf}) {
    EXPECT_EQ(r->description, "Spring wheat");
    EXPECT_EQ(r->stages, 5);
    EXPECT_FLOAT_EQ(r->base_temp, 4.5f);
    EXPECT_DOUBLE_EQ(r->LAI, 3.2);
    EXPECT_FALSE(r->perennial);
    EXPECT_EQ(r->color, 255u);
    EXPECT_EQ(r->kind, 1);
    EXPECT_FLOAT_EQ(r->layers[3], 0.3f);
    ASSERT_EQ(r->operations.count(), 2);
    EXPECT_EQ(r->operation(1)->name, "sowing");
    EXPECT_FLOAT_EQ(r->operation(0)->amount, 1.5f);
    EXPECT_FALSE(r->has_structure());
  }

  fs::path copy = dir / "crop.prm";
  fs::copy_file(data("mixed_crlf.prm"), copy);
  from_crlf.base_temp = 5.0f;
  ASSERT_TRUE(VV_file(copy.string()).set(from_crlf));
  EXPECT_EQ(file_text(copy), file_text(data("mixed_expected.prm")));
}

TEST_F(VVFile, DeletedListElementsDoNotComeBack)
{
  fs::path file = dir / "ops.prm";
  put_text(file,
           "[crop]\r\noperation_count=3\r\n"
           "[operation_0]\r\nname=a\r\nnote=first\r\n"
           "[operation_1]\r\nname=b\r\n"
           "[operation_2]\r\nname=c\r\nnote=third\r\n"
           "[later]\r\nz=1\r\n");
  Crop_record record;
  ASSERT_TRUE(VV_file(file.string()).get(record));
  ASSERT_EQ(record.operations.count(), 3);
  record.operations.remove(record.operations.get_at(1));
  ASSERT_TRUE(VV_file(file.string()).set(record));

  std::string saved = file_text(file);
  EXPECT_NE(saved.find("operation_count=2\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("[operation_2]"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("note=third"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[operation_0]\r\nname=a\r\namount=0.00000\r\nnote=first\r\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("[operation_1]\r\nname=c\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[later]\r\nz=1\r\n"), std::string::npos) << saved;

  Crop_record again;
  ASSERT_TRUE(VV_file(file.string()).get(again));
  EXPECT_EQ(again.operations.count(), 2);
}

// A small record for the reading rules: one int16 and one string in [crop].
struct Small_record : Data_record {
  Small_record() : Data_record("crop") {}
  int16_t depth = -1;
  std::string name = "unset";
  void expect_structure() override
  {
    expect_int16("depth", depth);
    expect_string("name", name, 20);
    set_current_section("unused");
    set_current_section("crop");
  }
};

TEST_F(VVFile, ReadingRules)
{
  struct Case {
    const char* what;
    const char* text;
    int16_t depth;
    const char* name;
    const char* saved_after_bound;  // what a save writes after the two bound lines
  };
  const Case cases[] = {
      {"entries before any section go to the current one", "depth=12\n", 12, "unset", ""},
      {"indented section line", "  [crop]\n\t depth=3\n", 3, "unset", ""},
      {"\"[crop] x\" names \"crop] \"", "[crop] x\ndepth=4\n", -1, "unset", "[crop] ]\r\ndepth=4\r\n"},
      {"trailing blanks stay in the name but one", "[crop]   \ndepth=4\n", -1, "unset",
       "[crop]  ]\r\ndepth=4\r\n"},
      {"no closing bracket is an entry", "[crop\n", -1, "unset", "=[crop\r\n"},
      {"split at the first =", "a=b=c\n", -1, "unset", "a=b=c\r\n"},
      {"keys are not trimmed", "depth = 10\n", -1, "unset", "depth = 10\r\n"},
      {"the later of two lines wins", "depth=1\r\ndepth=2\r\n", 2, "unset", ""},
      {"one CR is stripped", "name=abc\r\ndepth=6\r\r\n", 6, "abc", ""},
      {"low 16 bits of a large number", "depth=70000 kg\n", 4464, "unset", ""},
      {"not a number reads 0", "depth=abc\n", 0, "unset", ""},
      {"value keeps its blanks", "name= x \n", -1, " x ", ""},
      {"reading keeps the last line without =, merging the first", "one\ntwo\n", -1, "unset", "=one\r\n"},
      {"keys compare exactly at start", "DEPTH=8\n", -1, "unset", "DEPTH=8\r\n"},
      {"a byte-order mark is no part of the first line", "\xEF\xBB\xBF[crop]\ndepth=5\n", 5, "unset", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = dir / "case.prm";
    put_text(file, c.text);
    Small_record record;
    ASSERT_TRUE(VV_file(file.string()).get(record));
    EXPECT_EQ(record.depth, c.depth);
    EXPECT_EQ(record.name, c.name);
    ASSERT_TRUE(VV_file(file.string()).set(record));
    std::string expected =
        "[crop]\r\ndepth=" + std::to_string(record.depth) + "\r\nname=" + record.name + "\r\n";
    std::string after = c.saved_after_bound;
    if (after.rfind("[", 0) != 0 && !after.empty()) expected += after;
    if (after.rfind("[", 0) == 0) expected += after;
    EXPECT_EQ(file_text(file), expected) << "no empty section is written";
  }
}

TEST_F(VVFile, KeysIgnoreCaseOnceTheModeSwitches)
{
  fs::path file = dir / "case.prm";
  put_text(file, "[CROP]\nDEPTH=8\n");
  platform::set_text_compare_ignore_case();
  Small_record record;
  ASSERT_TRUE(VV_file(file.string()).get(record));
  EXPECT_EQ(record.depth, 8);
}

TEST_F(VVFile, EntryTextForms)
{
  Data_record record("t");
  float f32 = 0.5f;
  double f64a = 12.345, f64b = 0.1;
  uint32_t hex = 255;
  uint16_t small = 0;
  int16_t depth = 12;
  bool flag = true;
  char byte = 0;
  record.expect_float_32("f", f32);
  record.expect_float_64("d1", f64a);
  record.expect_float_64("d2", f64b);
  record.expect_uint32("h", hex, 16);
  record.expect_uint16("u", small, 10);
  record.expect_int16("depth", depth, "kg/ha", "");
  record.expect_bool("b", flag, WREN::VV_bool_entry::form_true);
  record.expect_byte("c", byte);
  std::ostringstream out;
  record.get_current_section()->write(out);
  EXPECT_EQ(out.str(),
            "[t]\r\nf=0.50000\r\nd1=12.34500027\r\nd2=0.10000000\r\nh=ff\r\nu=0\r\ndepth=12 kg/ha\r\n"
            "b=true\r\nc=\r\n");

  WREN::VV_section* s = record.get_current_section();
  struct Bool_case {
    const char* text;
    bool expected;
  };
  const Bool_case bools[] = {{"", false},    {"On", true},     {"on", true},  {"Off", false},
                             {"yes", false}, {"-1", true},     {"2", true},   {"0", false},
                             {"T", true},    {"false", false}, {"Yes", false}};
  for (const Bool_case& c : bools) {
    flag = !c.expected;
    s->find_entry("b")->set_str(c.text);
    EXPECT_EQ(flag, c.expected) << '"' << c.text << '"';
  }
  s->find_entry("h")->set_str("0xff");
  EXPECT_EQ(hex, 255u);
  s->find_entry("h")->set_str("FF");
  EXPECT_EQ(hex, 255u);
  s->find_entry("u")->set_str("65537");
  EXPECT_EQ(small, 1);
  s->find_entry("c")->set_str("xyz");
  EXPECT_EQ(byte, 'x');

  int32_t wide = 0;
  uint32_t uwide = 0;
  record.expect_int32("i", wide);
  record.expect_uint32("w", uwide, 10);
  s->find_entry("i")->set_str("9999999999");
  EXPECT_EQ(wide, INT32_MAX) << "32-bit bounds, as on Windows";
  s->find_entry("w")->set_str("-1");
  EXPECT_EQ(uwide, 4294967295u);
  s->find_entry("w")->set_str("99999999999");
  EXPECT_EQ(uwide, 4294967295u);
}

// Numbers are read in place; the values must be those of the C library's readers, bit for
// bit, for every form: plain decimals, signs, exponents, hexadecimal, infinities, values
// out of range and texts that are no number at all.
TEST_F(VVFile, NumbersReadAsTheCLibraryReadsThem)
{
  std::vector<std::string> texts = {"",
                                    "12",
                                    "-0",
                                    "+3.5",
                                    " \t\n\v\f\r7",
                                    "1e5",
                                    "1e",
                                    "1e+",
                                    "2E-3x",
                                    ".5",
                                    "-.5e-3",
                                    "5.",
                                    ".",
                                    "-.",
                                    "0x1p3",
                                    "0X10",
                                    "0x",
                                    "inf",
                                    "-Infinity",
                                    "nan",
                                    "NAN(12)",
                                    "1e400",
                                    "-1e400",
                                    "1e-400",
                                    "4.9e-324",
                                    "2.4703282292062327e-324",
                                    "0.1000000000000000055511151231257827",
                                    "123456789012345678901234567890",
                                    "9223372036854775807",
                                    "9223372036854775808",
                                    "-9223372036854775809",
                                    "2147483648",
                                    "-2147483649",
                                    "0.1 units",
                                    "1,5",
                                    "--1",
                                    "+-1",
                                    "- 1",
                                    "12abc",
                                    std::string("1\0"
                                                "5",
                                                3),
                                    std::string("\0"
                                                "1",
                                                2)};
  std::mt19937 generator(14);
  const std::string alphabet = "0123456789.eE+-xX \tinfa";
  for (int n = 0; n < 5000; ++n) {
    std::string text;
    int length = 1 + static_cast<int>(generator() % 14);
    for (int i = 0; i < length; ++i) text += alphabet[generator() % alphabet.size()];
    texts.push_back(text);
  }
  // Well-formed decimals of every length, with and without exponents.
  auto digits = [&](unsigned most) {
    std::string run;
    for (unsigned n = generator() % (most + 1); n > 0; --n) run += static_cast<char>('0' + generator() % 10);
    return run;
  };
  for (int n = 0; n < 5000; ++n) {
    std::string text = generator() % 3 == 0 ? "-" : "";
    text += digits(18);
    if (generator() % 2) text += "." + digits(18);
    if (generator() % 3 == 0)
      text += std::string(generator() % 2 ? "e" : "E") + (generator() % 2 ? "-" : "") + digits(3);
    texts.push_back(text);
  }

  Data_record record("t");
  double number = 0;
  float single = 0;
  int32_t integer = 0;
  int16_t small = 0;
  record.expect_float_64("d", number);
  record.expect_float_32("f", single);
  record.expect_int32("i", integer);
  record.expect_int16("s", small);
  WREN::VV_section* s = record.get_current_section();
  for (const std::string& text : texts) {
    SCOPED_TRACE("\"" + text + "\"");
    s->find_entry("d")->set_str(text);
    s->find_entry("f")->set_str(text);
    s->find_entry("i")->set_str(text);
    s->find_entry("s")->set_str(text);
    double c_number = platform::read_double(text);
    if (std::isnan(c_number)) {
      EXPECT_TRUE(std::isnan(number));
    } else {
      EXPECT_EQ(std::memcmp(&number, &c_number, sizeof number), 0) << number << " " << c_number;
      float c_single = static_cast<float>(c_number);
      EXPECT_EQ(std::memcmp(&single, &c_single, sizeof single), 0);
    }
    EXPECT_EQ(integer, platform::read_int32(text));
    EXPECT_EQ(small,
              static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(platform::read_int32(text)))));
  }
}

// The line reader takes its lines from blocks of the stream: lines longer than a block,
// and white space, line ends and CRs on either side of a block's end, must read as the
// rules say wherever they fall.
TEST_F(VVFile, LinesReadAlikeWhereverTheyFallInTheStream)
{
  std::mt19937 generator(7);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::string text;
    std::vector<std::pair<std::string, std::string>> expected;
    const std::string blanks = " \t\r\n\v\f";
    const std::string value_bytes = std::string("ab =\t[]x", 9) + std::string(1, '\0');
    int lines = 50 + static_cast<int>(generator() % 400);
    for (int line = 0; line < lines; ++line) {
      for (unsigned b = generator() % 4; b > 0; --b) text += blanks[generator() % blanks.size()];
      std::string key = "k" + std::to_string(line);
      std::size_t length = generator() % 8 == 0 ? generator() % 40000 : generator() % 60;
      std::string value;
      for (std::size_t i = 0; i < length; ++i) value += value_bytes[generator() % value_bytes.size()];
      text += key + "=" + value;
      bool last = line + 1 == lines;
      if (!last || generator() % 2) text += generator() % 2 ? "\r\n" : "\n";
      expected.emplace_back(key, value);
    }

    Data_record record("main");
    std::istringstream strm(text);
    ASSERT_TRUE(VV_file().read(strm, record, false));
    const WREN::Association_list& entries = record.find_section("main")->get_entries();
    ASSERT_EQ(entries.count(), expected.size());
    std::size_t i = 0;
    for (auto* n = entries.get_head(); n; n = n->next, ++i) {
      auto* entry = static_cast<WREN::VV_base_entry*>(n->get());
      ASSERT_EQ(entry->get_variable(), expected[i].first);
      ASSERT_EQ(entry->get(), expected[i].second) << expected[i].first;
    }
  }
}

// A line longer than the readers' bound (65536 bytes, its CR LF aside; white space before
// it counts) is a failed read that names the file and the line, counting blank lines; the
// lines before it are read. A file that keeps unknown entries is not saved over then.
TEST_F(VVFile, ALineLongerThanTheBoundFailsTheReadNamingTheLine)
{
  const std::string at_bound = "description=" + std::string(65536 - 12, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::size_t long_line;  // 0: the file reads
  };
  const Case cases[] = {
      {"the first line", at_bound + "x\r\n[crop]\r\n", 1},
      {"after blank lines", "[crop]\r\n\r\n  \nstages=3\r\n" + at_bound + "y\n", 5},
      {"indented", "[crop]\r\n stages=3\r\n " + at_bound + "\r\n", 3},
      {"without a line end", "[crop]\r\nstages=3\r\n" + at_bound + "z", 3},
      {"at the bound, CR LF", "[crop]\r\nstages=3\r\n" + at_bound + "\r\n", 0},
      {"at the bound, last", "[crop]\r\nstages=3\r\n" + at_bound, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = (dir / "long.prm").string();
    put_text(file, c.text);
    Crop_record record;
    VV_file reader(file);
    EXPECT_EQ(reader.get(record), c.long_line == 0);
    EXPECT_EQ(reader.error(), c.long_line == 0
                                  ? std::string()
                                  : file + ": line " + std::to_string(c.long_line) +
                                        " is longer than 65536 bytes; the file is not read further");
    EXPECT_FALSE(record.has_structure());
    if (c.long_line > 2) {
      EXPECT_EQ(record.stages, 3);
    }
    VV_file writer(file);
    EXPECT_EQ(writer.set(record), c.long_line == 0);
    if (c.long_line != 0) {
      EXPECT_EQ(file_text(file), c.text);
      EXPECT_EQ(writer.error(), reader.error() + "; it is not replaced");
    }
  }
}

TEST_F(VVFile, GetFindsFilesIgnoringCaseAndNeverCreatesThem)
{
  Small_record record;
  EXPECT_FALSE(VV_file("").get(record));
  EXPECT_FALSE(VV_file((dir / "missing.prm").string()).get(record));
  EXPECT_FALSE(fs::exists(dir / "missing.prm"));
  EXPECT_FALSE(VV_file(dir.string()).get(record)) << "a folder is not a file";
  EXPECT_EQ(record.depth, -1);

  put_text(dir / "SOIL.PRM", "[crop]\ndepth=9\n");
  ASSERT_TRUE(VV_file((dir / "soil.prm").string()).get(record));
  EXPECT_EQ(record.depth, 9);
  record.depth = 10;
  ASSERT_TRUE(VV_file((dir / "soil.prm").string()).set(record));
  EXPECT_FALSE(fs::exists(dir / "soil.prm")) << "the existing file is replaced, not a second one made";
  EXPECT_EQ(file_text(dir / "SOIL.PRM"), "[crop]\r\ndepth=10\r\nname=unset\r\n");
}

TEST_F(VVFile, SavingToANewNameWritesOnlyTheBoundEntries)
{
  Crop_record record;
  ASSERT_TRUE(VV_file(data("mixed_crlf.prm").string()).get(record));
  fs::path fresh = dir / "fresh.prm";
  ASSERT_TRUE(VV_file(fresh.string()).set(record));
  std::string saved = file_text(fresh);
  EXPECT_EQ(saved.find("unknown_key"), std::string::npos);
  EXPECT_EQ(saved.find("[extra]"), std::string::npos);
  EXPECT_EQ(saved.find("4=0.4"), std::string::npos);
  EXPECT_NE(saved.find("[operation_1]\r\nname=sowing\r\n"), std::string::npos);
  EXPECT_EQ(record.hooks_run, 2) << "get_start once, set_end once";
}

// What set_start fills in for the file (an empty text written as "-", an obsolete key from its
// current field): a save leaves it in the record, as its file holds it; a compose, which writes
// no file, writes the same text and leaves the record as it was, a second compose included.
struct Filled_record : Data_record {
  Filled_record() : Data_record("note") {}
  std::string description;
  bool old_flag = true;  // the obsolete form of mode, written for old readers
  int16_t mode = 2;
  void expect_structure() override
  {
    expect_string("description", description, 40);
    expect_bool("flag", old_flag, WREN::VV_bool_entry::form_1);
    expect_int16("mode", mode);
  }
  void set_start() override
  {
    if (description.empty()) set_for_writing(description, std::string("-"));
    set_for_writing(old_flag, mode == 1);
  }
};

TEST_F(VVFile, AComposeLeavesTheRecordAsItWasAndASaveKeepsWhatItFilledIn)
{
  const std::string written = "[note]\r\ndescription=-\r\nflag=0\r\nmode=2\r\n";
  Filled_record record;
  VV_file file((dir / "note.prm").string());
  for (int compose = 0; compose < 2; ++compose) {
    std::string text;
    ASSERT_TRUE(file.compose(record, "", text));
    EXPECT_EQ(text, written);
    EXPECT_EQ(record.description, "");
    EXPECT_TRUE(record.old_flag);
    EXPECT_FALSE(record.has_structure());
  }
  ASSERT_TRUE(file.set(record));
  EXPECT_EQ(file_text(dir / "note.prm"), written);
  EXPECT_EQ(record.description, "-");
  EXPECT_FALSE(record.old_flag);
  // What a save filled in is the record's now: a compose after it does not take it back.
  std::string text;
  ASSERT_TRUE(file.compose(record, "", text));
  EXPECT_EQ(text, written);
  EXPECT_EQ(record.description, "-");
}

TEST_F(VVFile, SaveReplacesAtomicallyAndKeepsPermissions)
{
  fs::path file = dir / "keep.prm";
  put_text(file, "[crop]\ndepth=1\n");
  ::chmod(file.c_str(), 0640);
  Small_record record;
  record.depth = 2;
  {
    Durability_trace trace;
    ASSERT_TRUE(VV_file(file.string()).set(record));
    EXPECT_EQ(trace.story(file.string()), "flush temporary, rename temporary over file, flush folder")
        << "the new text is on disk before it replaces the old";
  }
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  fs::path link = dir / "link.prm";
  fs::create_symlink(file, link);
  record.depth = 3;
  ASSERT_TRUE(VV_file(link.string()).set(record));
  EXPECT_TRUE(fs::is_symlink(link)) << "saving through a link updates the file it names";
  EXPECT_NE(file_text(file).find("depth=3"), std::string::npos);

  EXPECT_FALSE(VV_file((dir / "no_such_folder" / "x.prm").string()).set(record));
  fs::create_directory(dir / "a_folder.prm");
  EXPECT_FALSE(VV_file((dir / "a_folder.prm").string()).set(record));
  EXPECT_TRUE(fs::is_directory(dir / "a_folder.prm"));

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a_folder.prm", "keep.prm", "link.prm"}))
      << "no temporary file left";
}

TEST_F(VVFile, AFailedWriteReportsFailureAndLeavesTheOldFile)
{
  fs::path file = dir / "full.prm";
  const std::string old_text = "[crop]\ndepth=1\n";
  put_text(file, old_text);
  Small_record record;
  record.name = std::string(500, 'x');

  // A file size limit makes the write fail part way, as a full disk would.
  bool saved_ok = true;
  {
    File_size_limit limit(64);
    ASSERT_TRUE(limit.active);
    saved_ok = VV_file(file.string()).set(record);
  }

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(file_text(file), old_text);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "no temporary file left";
}

TEST_F(VVFile, ReadingAFailedStreamStops)
{
  Small_record record;
  record.set_current_section("crop");
  record.expect_structure();
  std::istringstream broken("depth=4\n");
  broken.setstate(std::ios::failbit);
  EXPECT_TRUE(VV_file().read(broken, record, false));
  EXPECT_EQ(record.depth, -1);
}

// A float that holds no number (a text that was not one, a failed computation) is written
// as 0: a file never gets "nan" or "inf", which would read back as no parameter may be.
TEST_F(VVFile, AFloatThatIsNoNumberIsWrittenAsZero)
{
  const float nan32 = std::numeric_limits<float>::quiet_NaN();
  const float inf32 = std::numeric_limits<float>::infinity();
  const double nan64 = std::numeric_limits<double>::quiet_NaN();
  const double inf64 = std::numeric_limits<double>::infinity();
  const struct {
    float f32;
    double f64;
    std::string f32_text, f64_text;
  } cases[] = {
      {nan32, nan64, "0.00000", "0.00000000"},
      {inf32, inf64, "0.00000", "0.00000000"},
      {-inf32, -inf64, "0.00000", "0.00000000"},
      // A double beyond the 32-bit range is written as the largest 32-bit float.
      {-2.5f, -1e300, "-2.50000", platform::format_c("%.8f", -double{FLT_MAX})},
  };
  for (const auto& c : cases) {
    Data_record record("t");
    float f32 = c.f32;
    double f64 = c.f64;
    float array[2] = {0, c.f32};
    record.expect_float_32("f", f32);
    record.expect_float_64("d", f64);
    record.expect_float_32_array("t", array, true, 1);
    std::ostringstream out;
    record.get_current_section()->write(out);
    EXPECT_EQ(out.str(), "[t]\r\nf=" + c.f32_text + "\r\nd=" + c.f64_text + "\r\n1=" + c.f32_text + "\r\n");
  }
}

// A file is written in the one encoding it was read in: an old Windows-1252 file stays
// Windows-1252 with a description typed since (the windows give UTF-8), a UTF-8 file stays
// UTF-8, and a file left in both encodings is made whole again; what Windows-1252 cannot
// hold is written as "?" and told. The lines nothing binds keep their bytes.
TEST_F(VVFile, AFileIsWrittenInTheEncodingItWasReadIn)
{
  struct Text {
    std::string e_acute, euro, quotes;
  };
  const Text cp1252{"\xE9", "\x80", "\x93\x94"};
  const Text utf8{"\xC3\xA9", "\xE2\x82\xAC", "\xE2\x80\x9C\xE2\x80\x9D"};
  auto file = [](const Text& description, const Text& note) {
    return "[crop]\r\ndescription=Bl" + description.e_acute + " " + description.quotes + " 5 " +
           description.euro + "\r\nstages=3 days\r\nnote=" + note.quotes + "Et" + note.e_acute + "\r\n";
  };
  auto written = [](const Text& description, const Text& note) {
    return "[crop]\r\ndescription=Bl" + description.e_acute + " " + description.quotes + " 9 " +
           description.euro +
           "\r\nstages=3 days\r\nbase_temp=0.00000\r\nLAI=0.00000000\r\n"
           "perennial=true\r\ncolor=0\r\nkind=unknown\r\noperation_count=0\r\nnote=" +
           note.quotes + "Et" + note.e_acute + "\r\n[layers]\r\n1=0.00000\r\n2=0.00000\r\n3=0.00000\r\n";
  };
  const struct {
    const char* what;
    std::string old_file;
    std::string saved;
  } cases[] = {
      {"Windows-1252", file(cp1252, cp1252), written(cp1252, cp1252)},
      {"UTF-8", file(utf8, utf8), written(utf8, utf8)},
      {"both, as a faulty save left it", file(utf8, cp1252), written(cp1252, cp1252)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir / "crop.prm";
    put_text(path, c.old_file);
    Crop_record record;
    ASSERT_TRUE(VV_file(path.string()).get(record));
    record.description = "Bl" + utf8.e_acute + " " + utf8.quotes + " 9 " + utf8.euro;  // as typed
    VV_file saving(path.string());
    ASSERT_TRUE(saving.set(record));
    EXPECT_EQ(file_text(path), c.saved);
    EXPECT_EQ(saving.notice(), "");
    // Saved under a new name, the record keeps its encoding.
    VV_file elsewhere((dir / "copy.prm").string());
    ASSERT_TRUE(elsewhere.set(record));
    EXPECT_EQ(file_text(dir / "copy.prm").substr(0, 30), c.saved.substr(0, 30));
    fs::remove(dir / "copy.prm");
  }

  // A character Windows-1252 has no byte for is written as "?", and said.
  const fs::path old = dir / "old.prm";
  put_text(old, file(cp1252, cp1252));
  Crop_record record;
  ASSERT_TRUE(VV_file(old.string()).get(record));
  record.description = "\xCE\xA9 " + utf8.euro;  // omega, euro
  VV_file saving(old.string());
  ASSERT_TRUE(saving.set(record));
  const std::string expected = "[crop]\r\ndescription=? " + cp1252.euro + "\r\n";
  EXPECT_EQ(file_text(old).substr(0, expected.size()), expected);
  EXPECT_EQ(saving.notice(), old.string() + ": 1 character that Windows-1252 cannot hold written as \"?\"");
}

// A line that holds a byte that is no UTF-8 is Windows-1252 as a whole: two of its bytes
// that happen to form a UTF-8 character ("\xC2\xB0" is "Â°" there) are written back as they
// were, in a bound entry and in a line nothing binds alike.
TEST_F(VVFile, AWindows1252LineKeepsItsBytesThatLookLikeUtf8)
{
  const std::string description = "description=25\xC2\xB0 caf\xE9\r\n";
  const std::string note = "note=\xC3\xA9t\xE9\r\n";
  const fs::path path = dir / "crop.prm";
  put_text(path, "[crop]\r\n" + description + "stages=3 days\r\n" + note);
  Crop_record record;
  ASSERT_TRUE(VV_file(path.string()).get(record));
  ASSERT_TRUE(VV_file(path.string()).set(record));
  const std::string saved = file_text(path);
  EXPECT_NE(saved.find("\r\n" + description), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\n" + note), std::string::npos) << saved;
}

}  // namespace

// A save in place whose process ended part way leaves the file cut short, its old contents
// whole in a backup beside it and the new ones in its temporary file. Reading or saving the
// file, or saving another file with its unknown entries (Save As), settles it first (the save
// is completed) and tells the user, so that neither the defaults of the missing keys nor a
// save make the loss permanent. A file that may be cut short and could not be settled (here:
// one the user may not write) is neither read, nor saved over, nor merged into another: the
// failure names it, and the file written stays as it was.
TEST_F(VVFile, AFileThatASaveLeftCutShortIsSettledAndToldBeforeItIsReadOrSaved)
{
  const std::string old_text = "[crop]\r\ndepth=7\r\nnotes=old\r\n",
                    new_text = "[crop]\r\ndepth=9\r\nnotes=new\r\n", cut = "[crop]\r\nde";
  const std::string saved = "[crop]\r\ndepth=8\r\nname=unset\r\nnotes=new\r\n";
  enum class Act { read, look_over, save, save_as };
  const char* const completed = ": a save of it did not finish and had cut it short; it was completed";
  const char* const not_writable =
      " may be cut short: a save of it did not finish, and you may not write it to complete it";
  const char* const by_a_colleague =
      " may be cut short: a save of it by user 4321 did not finish, and that user may not write it, so it "
      "was not "
      "completed; the new contents that save was writing are in ";
  struct Case {
    const char* what;
    Act act;            // on a.prm (look_over: is_of_kind); Save As writes b.prm with a.prm's unknown entries
    unsigned mode;      // of a.prm
    int16_t depth;      // the record's after the act
    const char* told;   // the warning after a.prm's name; null: none
    const char* error;  // error() after a.prm's name; null: the act succeeded
    std::string holds;  // a.prm, after
    std::string b;      // b.prm, after ("" when it is not there)
    unsigned left_by = 0;  // the user whose save left the files beside a.prm (0: this user)
  } cases[] = {
      {"read", Act::read, 0644, 9, completed, nullptr, new_text, ""},
      {"saved", Act::save, 0644, 8, completed, nullptr, saved, ""},
      {"saved as, from it", Act::save_as, 0644, 8, completed, nullptr, new_text, saved},
      {"looked over", Act::look_over, 0644, -1, completed, nullptr, new_text, ""},
      {"read, the file read-only", Act::read, 0444, -1, nullptr, not_writable, cut, ""},
      {"looked over, the file read-only", Act::look_over, 0444, -1, nullptr, not_writable, cut, ""},
      {"saved, the file read-only", Act::save, 0444, 8, nullptr, not_writable, cut, ""},
      {"saved as, from it read-only", Act::save_as, 0444, 8, nullptr, not_writable, cut, ""},
      // A colleague's save, killed once it had cut the file, after which the colleague lost the
      // right to write it (the owner took the group's write permission away).
      {"read, a save by a user who may no longer write it", Act::read, 0644, -1, nullptr, by_a_colleague, cut,
       "", 4321},
      {"saved as, from a save by a user who may no longer write it", Act::save_as, 0644, 8, nullptr,
       by_a_colleague, cut, "", 4321},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_tree t;
    t.write("a.prm", old_text);
    ASSERT_TRUE(leave_unfinished_save(t.path("a.prm"), old_text, new_text, cut));
    ::chmod(t.path("a.prm").c_str(), c.mode);
    const std::string file = t.path("a.prm");
    if (c.left_by) {
      if (::geteuid() != 0) continue;  // only root can give files to another user
      for (const std::string& name : t.names("")) {
        if (name == "a.prm") continue;
        ASSERT_EQ(::chown(t.path(name).c_str(), c.left_by, c.left_by), 0);
      }
    }

    platform::ui::Fake_ui ui;
    // Of a kind, so that is_of_kind looks at the file.
    struct Crop_file_record : Small_record {
      std::string_view parameter_file_kind() const override { return "crop"; }
    } record;
    VV_file vv;
    vv.set_file_name(c.act == Act::save_as ? t.path("b.prm") : file);
    if (c.act == Act::save_as) vv.set_merge_source(file);
    if (c.act == Act::read) {
      EXPECT_EQ(vv.get(record), !c.error) << vv.error();
    } else if (c.act == Act::look_over) {
      EXPECT_EQ(vv.is_of_kind(record), !c.error) << vv.error();
    } else {
      record.depth = 8;
      EXPECT_EQ(vv.set(record), !c.error) << vv.error();
    }
    EXPECT_EQ(record.depth, c.depth);
    EXPECT_EQ(ui.prompter.calls().size(), c.told ? 1u : 0u);
    if (c.told && !ui.prompter.calls().empty()) {
      EXPECT_EQ(ui.prompter.calls()[0].caption, "A save that did not finish");
      EXPECT_EQ(ui.prompter.calls()[0].text.rfind(file + c.told, 0), 0u) << ui.prompter.calls()[0].text;
    }
    EXPECT_EQ(vv.error().rfind(c.error ? file + c.error : std::string(), 0), 0u) << vv.error();
    EXPECT_EQ(vv.notice(), "");
    EXPECT_EQ(t.read("a.prm"), c.holds);
    EXPECT_EQ(fs::exists(t.path("b.prm")) ? t.read("b.prm") : std::string(), c.b);
    // What the file held before the killed save stays beside it, whatever its name; the new
    // contents stay too while the file is still cut short.
    std::vector<std::string> beside;
    for (const std::string& name : t.names(""))
      if (name != "a.prm" && name != "b.prm") beside.push_back(t.read(name));
    std::sort(beside.begin(), beside.end());
    const std::vector<std::string> kept =
        c.holds == cut ? std::vector<std::string>{old_text, new_text} : std::vector<std::string>{old_text};
    EXPECT_EQ(beside, kept);
  }
}
