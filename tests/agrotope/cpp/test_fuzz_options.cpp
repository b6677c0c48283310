// Damaged options files: seeded random changes to the options fixture (flipped bytes,
// cuts, repeated and dropped lines, huge variable indexes and numbers, very long paths)
// must read and save without a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"
#include "tests/support/fuzz.h"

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

std::string mutate(const std::string& original, std::mt19937& generator)
{
  std::string text = original;
  const int changes = 1 + static_cast<int>(generator() % 5);
  for (int c = 0; c < changes; ++c) {
    std::vector<std::string> lines = split_lines(text);
    const std::size_t at = generator() % lines.size();
    const auto where = lines.begin() + static_cast<long>(at);
    switch (generator() % 6) {
      case 0:
        for (int i = 0, n = 1 + static_cast<int>(generator() % 4); i < n && !text.empty(); ++i)
          text[generator() % text.size()] = static_cast<char>(generator());
        continue;
      case 1:
        text.resize(text.empty() ? 0 : generator() % text.size());
        continue;
      case 2:
        lines.insert(where, lines[at]);
        break;
      case 3:
        lines.erase(where);
        break;
      case 4:
        lines.insert(where, std::string(hostile_lines[generator() % std::size(hostile_lines)]) + "\n");
        break;
      default:
        lines.insert(where, (generator() % 2 ? "model=/" : "soil=/") +
                                std::string(40000 + generator() % 40000, 'p') + "\n");
        break;
    }
    text = join_lines(lines);
  }
  return text;
}

TEST(Options_fuzz, DamagedOptionsReadAndSave)
{
  const std::string fixture = Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/options.ini");
  ASSERT_FALSE(fixture.empty());
  Temp_tree tree;
  const std::string file = tree.path("AGROTOPE.INI");
  std::mt19937 generator(16180);
  for (int round = 0; round < 200; ++round) {
    tree.write("AGROTOPE.INI", mutate(fixture, generator));
    Agrotope_option_data options;
    ASSERT_TRUE(WREN::VV_file(file).get(options)) << "round " << round;
    if (round % 5 == 0) {
      ASSERT_TRUE(WREN::VV_file(file).set(options)) << "round " << round;
      Agrotope_option_data again;
      ASSERT_TRUE(WREN::VV_file(file).get(again)) << "round " << round;
      EXPECT_EQ(again.language, options.language) << "round " << round;
    }
  }
}

}  // namespace
