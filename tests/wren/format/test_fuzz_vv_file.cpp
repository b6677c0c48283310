// Damaged parameter text files: seeded random changes to a well-formed file (flipped and
// inserted bytes, cuts, repeated and dropped lines, huge numbers and counts, very long
// lines, many numbered sections) must read without a crash, a hang or a huge allocation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/os/text_compare.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace fs = std::filesystem;

namespace {

using WREN::Data_record;
using WREN::VV_file;

struct Operation : WREN::Association {
  std::string name;
  float amount = 0;
  int16_t days[4] = {};
  std::string& get_key(std::string& buffer) const override { return buffer = name; }
  void setup_structure(Data_record& record) override
  {
    record.expect_string("name", name, 30);
    record.expect_float_32("amount", amount);
    record.expect_int16_array("", days, false, 3);
  }
};

// Creates the operations that numbered sections call for, as the suite's records do.
struct Operation_sections : WREN::VV_list_enumerated_section {
  using VV_list_enumerated_section::VV_list_enumerated_section;
  bool setup_element_structure(Data_record& record, int16_t index) override
  {
    if (index < 0) return false;
    while (list.count() <= static_cast<uint16_t>(index)) list.append(new Operation);
    return VV_list_enumerated_section::setup_element_structure(record, index);
  }
};

const char* const kind_labels[] = {"unknown", "annual", "perennial", nullptr};

struct Crop_record : Data_record {
  Crop_record() : Data_record("crop") {}
  std::string description;
  char code[9] = {};
  int8_t small = 0;
  int16_t stages = 0;
  int32_t big = 0;
  uint16_t flags = 0;
  float base_temp = 0;
  double LAI = 0;
  bool perennial = true;
  uint32_t color = 0;
  uint8_t kind = 0;
  char mark = 0;
  float layers[13] = {};
  bool layer_flags[6] = {};
  uint32_t layer_colors[5] = {};
  std::string layer_names[4];
  WREN::Unidirectional_list operations;

  void expect_structure() override
  {
    set_current_section("crop");
    expect_string("description", description, 80);
    expect_char_array("code", code, 8);
    expect_int8("small", small);
    expect_int16("stages", stages, "days");
    expect_int32("big", big);
    expect_uint16("flags", flags, 16);
    expect_float_32("base_temp", base_temp);
    expect_float_64("LAI", LAI);
    expect_bool("perennial", perennial, WREN::VV_bool_entry::form_true);
    expect_uint32("color", color, 16);
    expect_enum("kind", kind, kind_labels);
    expect_byte("mark", mark);
    expect_float_32_array("layers", layers, true, 12);
    expect_bool_array("layer_flags", layer_flags, WREN::VV_bool_entry::form_1, false, 5);
    expect_uint32_array("layer_colors", layer_colors, true, 4, 16);
    expect_string_array("layer_names", layer_names, 10, false, 3);
    set_current_section("crop");
    expect_enumerated_section(new Operation_sections("operation", operations, false));
  }
};

const char* const fixture_text =
    "; parameters of one crop\r\n"
    "[crop]\r\n"
    "description=Spring wheat\r\n"
    "code=SWHT\r\n"
    "small=-3\r\n"
    "stages=5 days\r\n"
    "big=123456\r\n"
    "flags=FF\r\n"
    "base_temp=4.5\r\n"
    "LAI=3.2\r\n"
    "perennial=false\r\n"
    "color=FF00\r\n"
    "kind=annual\r\n"
    "mark=x\r\n"
    "unknown_key=keep me\r\n"
    "operation_count=3\r\n"
    "[operation_0]\r\n"
    "name=tillage\r\n"
    "amount=1.5\r\n"
    "0=3\r\n"
    "3=9\r\n"
    "[operation_1]\r\n"
    "name=sowing\r\n"
    "amount=2\r\n"
    "[operation_2]\r\n"
    "name=harvest\r\n"
    "[layers]\r\n"
    "1=0.1\r\n"
    "2=0.2\r\n"
    "12=0.3\r\n"
    "[layer_flags]\r\n"
    "0=1\r\n"
    "5=0\r\n"
    "[layer_colors]\r\n"
    "1=ABCDEF\r\n"
    "[layer_names]\r\n"
    "0=top\r\n"
    "3=bottom\r\n"
    "[extra]\r\n"
    "x=1\r\n";

// Texts that stress number parsing, counts and section lookup when put in as a line. (The
// largest count, 32767, reads too but takes seconds: list elements are found by walking.)
const char* const hostile_lines[] = {
    "operation_count=1000",
    "operation_count=65537",
    "operation_count=-32768",
    "operation_count=99999999999999999999",
    "operation_count=-1",
    "[operation_32766]",
    "[operation_-1]",
    "[operation_99999999999999999999]",
    "[operation_0]",
    "stages=1e999",
    "big=-99999999999999999999999",
    "LAI=1e-99999",
    "base_temp=nan",
    "color=FFFFFFFFFFFFFFFFFFFF",
    "flags=-1",
    "kind=999",
    "[layers]",
    "65535=1",
    "4294967296=1",
    "-1=5",
    "[",
    "]",
    "[]",
    "=",
    "==",
    "[crop",
};

// Parameter files' own damage: a very long line with or without a key, a number of
// hundreds of digits in place of a value, and stray control bytes and line ends.
const Line_damage parameter_damage{
    hostile_lines,
    "\r\n",
    1,
    {[](std::vector<std::string>& lines, std::size_t at, std::mt19937& generator) {
       lines.insert(lines.begin() + static_cast<long>(at),
                    (generator() % 2 ? "description=" : "") +
                        std::string(50000 + generator() % 50000, static_cast<char>('a' + generator() % 26)) +
                        "\r\n");
     },
     [](std::vector<std::string>& lines, std::size_t at, std::mt19937& generator) {
       std::string& line = lines[at];
       const std::size_t equals = line.find('=');
       if (equals != std::string::npos)
         line = line.substr(0, equals + 1) + std::string(400 + generator() % 400, '9') + "\r\n";
     },
     [](std::vector<std::string>& lines, std::size_t at, std::mt19937& generator) {
       const char strays[] = {'\0', '\r', '\n', '[', ']', '=', '\x1A', '\xFF'};
       std::string& line = lines[at];
       line.insert(generator() % (line.size() + 1), 1, strays[generator() % std::size(strays)]);
     }}};

class VVFuzz : public ::testing::Test {
 protected:
  void SetUp() override { platform::reset_text_compare_mode(); }
  void TearDown() override { platform::reset_text_compare_mode(); }
  Temp_tree tree;
  const fs::path dir = tree.root;
};

TEST_F(VVFuzz, DamagedFilesReadAndSaveWithoutFailing)
{
  {
    Crop_record clean;
    put_text(dir / "clean.prm", fixture_text);
    ASSERT_TRUE(VV_file((dir / "clean.prm").string()).get(clean));
    ASSERT_EQ(clean.operations.count(), 3);
    ASSERT_EQ(clean.layer_names[3], "bottom");
  }
  std::vector<std::string> sources = {fixture_text};
  for (const char* name : {"mixed_crlf.prm", "mixed_lf.prm"})
    sources.push_back(file_text(fs::path(AGRO_TEST_DATA) / "vv" / name));

  std::mt19937 generator(20240917);
  const fs::path file = dir / "damaged.prm";
  for (int round = 0; round < 240; ++round) {
    put_text(file, damage_lines(sources[round % sources.size()], generator, parameter_damage));
    Crop_record record;
    VV_file reader(file.string());
    // A line past the readers' bound (the long lines put in reach it now and then) is a
    // failure that names the file and the line; any other damage reads.
    const bool read = reader.get(record);
    if (!read) {
      EXPECT_THAT(reader.error(), ::testing::StartsWith(file.string() + ": line "));
      EXPECT_THAT(reader.error(), ::testing::HasSubstr(" is longer than 65536 bytes"));
    }
    EXPECT_FALSE(record.has_structure()) << "round " << round;
    EXPECT_LT(std::char_traits<char>::length(record.code), sizeof record.code) << "round " << round;
    // Every tenth damaged file that reads is also saved over and read again.
    if (read && round % 10 == 0) {
      ASSERT_TRUE(VV_file(file.string()).set(record)) << "round " << round;
      Crop_record again;
      ASSERT_TRUE(VV_file(file.string()).get(again)) << "round " << round;
      EXPECT_EQ(again.operations.count(), record.operations.count()) << "round " << round;
    }
  }
}

}  // namespace
