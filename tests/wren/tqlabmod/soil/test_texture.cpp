/*
 * Checks the ways to build a Soil_texture: from a survey label, from a texture code with a
 * qualifier, and from sand and clay percentages looked up in a triangle table. Labels and codes
 * lead to typical percentages, while percentages lead to a class, or to a reason for refusal that
 * determine_texture returns. The last two tests guard the tables themselves: the triangle's shape,
 * and the agreement between each class's typical percentages and the triangle.
 */
#include "wren/tqlabmod/soil/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "wren/tqlabmod/soil/texttri.h"

namespace {

using Code = USDA_texture_code;

TEST(SoilTexture, LabelsGiveClassAndTypicalPercentages)
{
  // In GR-SIL the part after the hyphen, SIL, gives the class. A label without a known texture
  // leaves the code unknown and all three percentages at 1, not 0.
  const struct {
    const char* label;
    Code code;
    float sand, clay, silt;
    bool root_penetrable;
  } cases[] = {
      {"GR-SIL", Code::silt_loam, 20, 16, 64, true},
      {"SICL", Code::silty_clay_loam, 10, 35, 55, true},
      {"WB", Code::weathered_bedrock, 97, 3, 0, false},
      {"UWB", Code::unweathered_bedrock, 97, 3, 0, false},
      // No hyphenated word: the letter C of CBV is found in the second search.
      {"CBV", Code::clay, 25, 50, 25, true},
      {"PEAT", Code::unknown_USDA_texture, 1, 1, 1, true},
      {"", Code::unknown_USDA_texture, 1, 1, 1, true},
      // After a hyphen the texture decides, not the modifier's letters before it.
      {"CBV-SL", Code::sandy_loam, 64, 12, 24, true},
      {"GRV-COSL", Code::coarse_sandy_loam, 70, 7, 23, true},
      // Its sand lies at the centre of its own range (see the table).
      {"LVFS", Code::loamy_very_fine_sand, 83, 17, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Soil_texture texture{std::string(c.label)};
    EXPECT_EQ(texture.texture_code, c.code);
    // The modifier before the hyphen is not turned into a qualifier, not even the GR of GR-SIL.
    EXPECT_EQ(texture.texture_qualifier, Code::unknown_USDA_texture);
    EXPECT_FLOAT_EQ(texture.get_sand(), c.sand);
    EXPECT_FLOAT_EQ(texture.get_clay(), c.clay);
    EXPECT_FLOAT_EQ(texture.get_silt(), c.silt);
    EXPECT_EQ(texture.is_root_penetratable(), c.root_penetrable);
  }
  // The label table is indexed by the numeric value of the code, so both must keep the same order;
  // a null pointer follows the last label.
  EXPECT_STREQ(USDA_texture_label_table[static_cast<int>(Code::silt_loam)], "SIL");
  EXPECT_STREQ(USDA_texture_label_table[static_cast<int>(Code::weathered_bedrock)], "WB");
  EXPECT_EQ(USDA_texture_label_table[USDA_texture_code_count], nullptr);
}

TEST(SoilTexture, CodesTakeTheirTypicalPercentages)
{
  // The qualifier is stored as given, and the percentages are those of loam: 42 + 20 + 38 = 100.
  const Soil_texture loam(Code::loam, Code::gravelly);
  EXPECT_FLOAT_EQ(loam.get_sand(), 42);
  EXPECT_FLOAT_EQ(loam.get_clay(), 20);
  EXPECT_FLOAT_EQ(loam.get_silt(), 38);
  EXPECT_EQ(loam.texture_qualifier, Code::gravelly);
  // Muck has no typical percentages and gets the same 1s as an unknown label.
  const Soil_texture muck(Code::muck, Code::unknown_USDA_texture);
  EXPECT_FLOAT_EQ(muck.get_sand(), 1);
  EXPECT_FLOAT_EQ(muck.get_silt(), 1);
}

TEST(SoilTexture, TriangleGivesTheClassOfPercentages)
{
  // The row is 100 - sand and the column is clay, both truncated. For 99.5 and 0.5 both become 0,
  // the corner of pure sand.
  const struct {
    float sand, clay;
    Code code;
  } cases[] = {
      {48, 40, Code::sandy_clay},  // row 52, column 40
      {9.9f, 5, Code::silt},       // row 90 (90.1 truncated), column 5
      {100, 0, Code::sand},       {0, 100, Code::clay}, {60, 20, Code::sandy_clay_loam},
      {40, 20, Code::loam},       {0, 0, Code::silt},   {99.5f, 0.5f, Code::sand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sand) + " " + std::to_string(c.clay));
    // A silt of 0 asks for the remainder: 48 and 40 give 12.
    Soil_texture texture(c.sand, c.clay, 0);
    EXPECT_EQ(texture.texture_code, c.code);
    EXPECT_FLOAT_EQ(texture.get_silt(), 100 - c.sand - c.clay);
    // Repeating the lookup on the stored percentages must succeed just as it did in the
    // constructor.
    EXPECT_EQ(texture.determine_texture(), Texture_triangle_position::inside);
  }
  // The remainder would be 40, so 12 shows that a silt other than 0 is not replaced.
  EXPECT_FLOAT_EQ(Soil_texture(30, 30, 12).get_silt(), 12);  // a silt given is kept
}

TEST(SoilTexture, PercentagesOutsideTheTriangleAreRefused)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The sum has to be judged before truncation: 50.5 and 49.6 make 100.1, yet would truncate to
  // row 49, column 49, which exists. A sand of -1 would ask for row 101, past the last row, and
  // NaN has no row at all.
  const struct {
    float sand, clay;
    Texture_triangle_position position;
  } cases[] = {
      {70, 40, Texture_triangle_position::sum_above_100},
      {100.5f, 0, Texture_triangle_position::sum_above_100},
      {0, 101, Texture_triangle_position::sum_above_100},
      {50.5f, 49.6f, Texture_triangle_position::sum_above_100},
      {-1, 20, Texture_triangle_position::negative_percentage},
      {20, -0.5f, Texture_triangle_position::negative_percentage},
      {nan, 20, Texture_triangle_position::not_a_number},
      {1e30f, 1e30f, Texture_triangle_position::sum_above_100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sand) + " " + std::to_string(c.clay));
    Soil_texture texture(c.sand, c.clay, 1);
    EXPECT_EQ(texture.texture_code, Code::unknown_USDA_texture);
    // The constructor can only leave the code unknown; the reason comes from the return value of
    // this call.
    EXPECT_EQ(texture.determine_texture(), c.position);
  }
}

TEST(SoilTexture, TriangleTableKeepsItsShape)
{
  // Row r has r + 1 columns because clay cannot exceed 100 - sand. That gives 101 rows, from pure
  // sand at row 0 to no sand at row 100.
  for (int r = 0; r <= 100; ++r) {
    const char* row = texture_triangle_data[r].data();
    // Fatal on purpose: the inner loop reads r + 1 characters, and strchr would also accept a
    // terminating zero as found.
    ASSERT_EQ(std::strlen(row), static_cast<size_t>(r + 1)) << "row " << r;
    for (int c = 0; c <= r; ++c)
      EXPECT_NE(std::strchr("ABCDEFGHIJKLabcdefghijkl", row[c]), nullptr) << r << " " << c;
  }
  // The corners are pure sand and pure clay; row 52, column 40 is the sandy clay of 48 % sand and
  // 40 % clay tested above.
  EXPECT_EQ(texture_triangle_data[0][0], 'a');
  EXPECT_EQ(texture_triangle_data[100][100], 'j');
  EXPECT_EQ(texture_triangle_data[52][40], 'K');
}

// Every class's typical percentages lie in the triangle and fall in the class they belong
// to (fine sand is a sand, loamy very fine sand a loamy sand ...).
TEST(SoilTexture, TypicalPercentagesFallInTheirOwnClass)
{
  // Listed in the order of texture_percentage_ranges, since the loop compares the two row by row.
  // A new range needs an entry here at the same place and a higher count below.
  const struct {
    Code code;
    Code triangle_class;
  } classes[] = {
      {Code::clay, Code::clay},
      {Code::clay_loam, Code::clay_loam},
      {Code::coarse_sand, Code::sand},
      {Code::coarse_sandy_loam, Code::sandy_loam},
      {Code::fine_sand, Code::sand},
      {Code::fine_sandy_loam, Code::sandy_loam},
      {Code::loam, Code::loam},
      {Code::loamy_coarse_sand, Code::loamy_sand},
      {Code::loamy_fine_sand, Code::loamy_sand},
      {Code::loamy_sand, Code::loamy_sand},
      {Code::loamy_very_fine_sand, Code::loamy_sand},
      {Code::sand, Code::sand},
      {Code::sandy_clay, Code::sandy_clay},
      {Code::sandy_clay_loam, Code::sandy_clay_loam},
      {Code::sand_and_gravel, Code::sand},
      {Code::silt, Code::silt},
      {Code::silty_clay, Code::silty_clay},
      {Code::silty_clay_loam, Code::silty_clay_loam},
      {Code::silt_loam, Code::silt_loam},
      {Code::sandy_loam, Code::sandy_loam},
      {Code::unweathered_bedrock, Code::sand},
      {Code::very_fine_sand, Code::sand},
      {Code::very_fine_sandy_loam, Code::sandy_loam},
      {Code::weathered_bedrock, Code::sand},
  };
  int rows = 0;
  // A row with the unknown code ends the table.
  for (const Texture_percentage_range* row = texture_percentage_ranges;
       row->texture_code != Code::unknown_USDA_texture; ++row, ++rows) {
    SCOPED_TRACE(USDA_texture_label_table[static_cast<int>(row->texture_code)]);
    // Stops the test before classes is read past its 24 entries.
    ASSERT_LT(rows, 24);
    EXPECT_EQ(row->texture_code, classes[rows].code);
    // Silt is passed as 0 because the class depends on sand and clay alone.
    Soil_texture texture(row->sand_centroid, row->clay_centroid, 0);
    EXPECT_EQ(texture.texture_code, classes[rows].triangle_class);
  }
  // Catches a table that ends early, which the loop by itself would accept.
  EXPECT_EQ(rows, 24);
}

}  // namespace
