// Damaged options files: seeded random changes to the options fixture (flipped bytes,
// cuts, repeated and dropped lines, huge variable indexes and numbers, very long paths)
// must read and save without a crash, a hang or a huge allocation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

const char* const hostile_lines[] = {
    "[variable_selected]",
    "99999999999999999999=1",
    "65535=1",
    "-1=1",
    "4294967296=1",
    "text_reports=99999999999999999999",
    "language=",
    "language=                                                  ",
    "model=",
    "model=/",
    "model=agrun",
    "[last]",
    "crop=",
    "crop=/////",
    "[options]",
    "[",
    "=",
};

// The options file's own damage: a very long path.
const Line_damage options_damage{
    hostile_lines, "\n", 1, {[](std::vector<std::string>& lines, std::size_t at, std::mt19937& generator) {
      lines.insert(
          lines.begin() + static_cast<long>(at),
          (generator() % 2 ? "model=/" : "soil=/") + std::string(40000 + generator() % 40000, 'p') + "\n");
    }}};

TEST(OptionsFuzz, DamagedOptionsReadAndSave)
{
  const std::string fixture = Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/options.ini");
  ASSERT_FALSE(fixture.empty());
  Temp_tree tree;
  const std::string file = tree.path("AGROTOPE.INI");
  std::mt19937 generator(16180);
  for (int round = 0; round < 200; ++round) {
    tree.write("AGROTOPE.INI", damage_lines(fixture, generator, options_damage));
    Agrotope_option_data options;
    // A line past the readers' bound (the long paths put in reach it now and then) is a
    // failure that names the file and the line, and so is damage that leaves no line of an
    // options file; neither is saved over; any other damage reads and saves.
    WREN::VV_file reader(file);
    const bool read = reader.get(options);
    if (!read) {
      EXPECT_THAT(reader.error(),
                  ::testing::AnyOf(::testing::AllOf(::testing::StartsWith(file + ": line "),
                                                    ::testing::HasSubstr(" is longer than 65536 bytes")),
                                   ::testing::Eq(file + ": not a program options file")))
          << "round " << round;
    }
    if (round % 5 == 0) {
      ASSERT_EQ(WREN::VV_file(file).set(options), read) << "round " << round;
      if (!read) continue;
      Agrotope_option_data again;
      ASSERT_TRUE(WREN::VV_file(file).get(again)) << "round " << round;
      EXPECT_EQ(again.language, options.language) << "round " << round;
    }
  }
}

}  // namespace
