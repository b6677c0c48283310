// Damaged rotation files: seeded random changes to the rotation fixtures (flipped bytes,
// cuts, repeated and dropped lines, dates with huge or odd numbers, very long words) must
// load, order and save without a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "agrotope/cpp/rotation.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"

namespace {

const char* const hostile_lines[] = {
    "99999999999999999999/05/01 a.crp -",
    "-2147483648/1/1 a.crp b.mgt",
    "2147483647/2147483647/2147483647 a.crp b.mgt",
    "2001/13/45 a.crp b.mgt",
    "2001/02/30 a.crp",
    "2001/0/0",
    "0/0/0 - -",
    "2001//01 a.crp",
    "/// / /",
    "2001/05/01",
    "2001/05/01    a.crp     b.mgt   extra words",
    "\t2001/05/01\ta.crp\tb.mgt",
    "2001/05/01 \x01\x02\x03 \xFF",
};

// Rotation lines come with CR LF; a line may stand up to 50 times more; the format's own
// damage is a line of very long words.
const Line_damage rotation_damage{
    hostile_lines, "\r\n", 50, {[](std::vector<std::string>& lines, std::size_t at, std::mt19937& generator) {
      lines.insert(lines.begin() + static_cast<long>(at),
                   "2001/05/01 " + std::string(30000 + generator() % 30000, 'c') + ".crp " +
                       std::string(generator() % 30000, 'm') + "\n");
    }}};

TEST(RotationFuzz, DamagedRotationsLoadInOrderAndSave)
{
  const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/";
  const std::string fixtures[] = {Temp_tree::read_file(data + "in_order.rot"),
                                  Temp_tree::read_file(data + "out_of_order.rot")};
  Temp_tree tree;
  std::mt19937 generator(2718);
  for (int round = 0; round < 300; ++round) {
    tree.write("damaged.rot", damage_lines(fixtures[round % 2], generator, rotation_damage));
    Rotation_file rotation;
    ASSERT_TRUE(rotation.load(ROT_filename(tree.path("damaged.rot")))) << "round " << round;
    const Rotation_entry* previous = nullptr;
    std::string label;
    for (auto* node = rotation.get_head(); node; node = node->next) {
      const auto* entry = static_cast<const Rotation_entry*>(node->get());
      EXPECT_TRUE(entry->has_date()) << "round " << round;
      if (previous) {
        EXPECT_LE(previous->compare(*entry), 0) << "round " << round;
      }
      entry->label(label);
      previous = entry;
    }
    std::string problem;
    if (rotation.save(ROT_filename(tree.path("saved.rot")), &problem)) {
      // What was saved reads back as the same lines.
      Rotation_file again;
      ASSERT_TRUE(again.load(ROT_filename(tree.path("saved.rot")))) << "round " << round;
      ASSERT_EQ(again.count(), rotation.count()) << "round " << round;
      std::string a, b;
      for (auto *x = rotation.get_head(), *y = again.get_head(); x && y; x = x->next, y = y->next)
        EXPECT_EQ(x->get()->label(a), y->get()->label(b)) << "round " << round;
    } else {
      EXPECT_FALSE(problem.empty()) << "round " << round;
    }
  }
}

// Dates that scan from a damaged line but have no year/month/day text of their own are
// refused on saving instead of being written as a line that reads back differently.
TEST(RotationFuzz, DatesWithoutATextOfTheirOwnAreNotSaved)
{
  Temp_tree tree;
  tree.write("odd.rot", "0/0/0 a.crp b.mgt\r\n2001/05/01 c.crp -\r\n");
  Rotation_file rotation;
  ASSERT_TRUE(rotation.load(ROT_filename(tree.path("odd.rot"))));
  ASSERT_EQ(rotation.count(), 2);
  std::string problem;
  EXPECT_FALSE(rotation.save(ROT_filename(tree.path("saved.rot")), &problem));
  EXPECT_NE(problem.find("planting date"), std::string::npos) << problem;
  EXPECT_FALSE(std::filesystem::exists(tree.path("saved.rot")));
}

}  // namespace
