/*
 * Converts between three ways of describing a soil: a survey label, a texture class, and sand,
 * clay and silt percentages. A label is searched for a texture word, which gives a class, and the
 * class then picks its typical percentages from a table. In the other direction, sand and clay
 * select one cell of the texture triangle, whose letter gives the class. Each constructor runs one
 * of these conversions, so class and percentages are set together; a later change to the public
 * members needs determine_percentages or determine_texture called again.
 */
#include "wren/tqlabmod/soil/texture.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "wren/tqlabmod/soil/texttri.h"

// Column order is code, sand and clay centroid, then minimum and maximum of sand and of clay. Silt
// has no column because it is what remains: the clay row, 25 and 50, leaves 25. The last row must
// stay last, since determine_percentages scans until it meets that code.
const Texture_percentage_range texture_percentage_ranges[25] = {
    {USDA_texture_code::clay, 25, 50, 0, 45, 45, 100},
    {USDA_texture_code::clay_loam, 30, 34, 20, 45, 25, 40},
    {USDA_texture_code::coarse_sand, 90, 8, 90, 100, 0, 10},
    {USDA_texture_code::coarse_sandy_loam, 70, 7, 45, 85, 0, 15},
    {USDA_texture_code::fine_sand, 83, 2, 85, 100, 0, 10},
    {USDA_texture_code::fine_sandy_loam, 47, 4, 45, 85, 15, 20},
    {USDA_texture_code::loam, 42, 20, 25, 52, 8, 28},
    {USDA_texture_code::loamy_coarse_sand, 80, 4, 70, 95, 0, 25},
    {USDA_texture_code::loamy_fine_sand, 83, 15, 70, 95, 0, 25},
    {USDA_texture_code::loamy_sand, 81, 10, 70, 95, 0, 25},
    // Loamy very fine sand: older copies of this table give a sand centroid of 18, outside the
    // class's own sand range; the centre of that range (82.5, taken as 83, loamy sand in the
    // triangle) stands in its place.
    {USDA_texture_code::loamy_very_fine_sand, 83, 17, 70, 95, 0, 25},
    {USDA_texture_code::sand, 90, 8, 85, 100, 0, 10},
    {USDA_texture_code::sandy_clay, 50, 42, 45, 65, 35, 55},
    {USDA_texture_code::sandy_clay_loam, 60, 28, 45, 80, 20, 35},
    {USDA_texture_code::sand_and_gravel, 89, 2, 85, 100, 0, 10},
    {USDA_texture_code::silt, 7, 11, 0, 20, 0, 12},
    {USDA_texture_code::silty_clay, 8, 45, 0, 20, 40, 50},
    {USDA_texture_code::silty_clay_loam, 10, 35, 0, 20, 28, 40},
    {USDA_texture_code::silt_loam, 20, 16, 0, 50, 0, 28},
    {USDA_texture_code::sandy_loam, 64, 12, 45, 90, 0, 20},
    {USDA_texture_code::unweathered_bedrock, 97, 3, 95, 100, 0, 5},
    {USDA_texture_code::very_fine_sand, 93, 7, 85, 100, 0, 10},
    {USDA_texture_code::very_fine_sandy_loam, 66, 18, 45, 85, 15, 20},
    {USDA_texture_code::weathered_bedrock, 97, 3, 95, 100, 0, 5},
    {USDA_texture_code::unknown_USDA_texture, 0, 0, 0, 0, 0, 0},
};

namespace {

// The texture words of survey labels in the order they are searched: longer words before
// the shorter ones they contain.
struct Texture_word {
  const char* word;
  USDA_texture_code code;
};
// The first entry that matches wins, wherever it stands in the label, so a new word must go above
// every word it contains. If SIC stood before SICL, silty clay loam labels would come out as silty
// clay.
const Texture_word texture_words[] = {
    {"COSL", USDA_texture_code::coarse_sandy_loam},
    {"LCOS", USDA_texture_code::loamy_coarse_sand},
    {"LVFS", USDA_texture_code::loamy_very_fine_sand},
    {"SICL", USDA_texture_code::silty_clay_loam},
    {"VFSL", USDA_texture_code::very_fine_sandy_loam},
    {"COS", USDA_texture_code::coarse_sand},
    {"FSL", USDA_texture_code::fine_sandy_loam},
    {"LFS", USDA_texture_code::loamy_fine_sand},
    {"SCL", USDA_texture_code::sandy_clay_loam},
    {"SIC", USDA_texture_code::silty_clay},
    {"SIL", USDA_texture_code::silt_loam},
    {"UWB", USDA_texture_code::unweathered_bedrock},
    {"VFS", USDA_texture_code::very_fine_sand},
    {"CL", USDA_texture_code::clay_loam},
    {"FS", USDA_texture_code::fine_sand},
    {"LS", USDA_texture_code::loamy_sand},
    {"SC", USDA_texture_code::sandy_clay},
    {"SG", USDA_texture_code::sand_and_gravel},
    {"SI", USDA_texture_code::silt},
    {"SL", USDA_texture_code::sandy_loam},
    {"WB", USDA_texture_code::weathered_bedrock},
    {"C", USDA_texture_code::clay},
    {"L", USDA_texture_code::loam},
    {"S", USDA_texture_code::sand},
};

// The classes of the triangle's letters A to L.
const USDA_texture_code triangle_classes[12] = {
    USDA_texture_code::sand,       USDA_texture_code::loamy_sand,
    USDA_texture_code::sandy_loam, USDA_texture_code::sandy_clay_loam,
    USDA_texture_code::loam,       USDA_texture_code::silt_loam,
    USDA_texture_code::clay_loam,  USDA_texture_code::silty_clay_loam,
    USDA_texture_code::silty_clay, USDA_texture_code::clay,
    USDA_texture_code::sandy_clay, USDA_texture_code::silt,
};

}  // namespace

// Silt has no influence on the class. With sand 60, clay 30 and silt 0, the stored silt becomes
// 10.
Soil_texture::Soil_texture(float i_sand, float i_clay, float i_silt)
    : percent_sand(i_sand),
      percent_clay(i_clay),
      percent_silt(i_silt == 0.0f ? 100.0f - (i_sand + i_clay) : i_silt)
{
  // The result is dropped here, so refused percentages show up only as the class
  // unknown_USDA_texture; the percentages themselves are kept as given.
  determine_texture();
}

Soil_texture::Soil_texture(USDA_texture_code i_texture_code, USDA_texture_code i_texture_qualifier)
    : texture_code(i_texture_code), texture_qualifier(i_texture_qualifier)
{
  determine_percentages();
}

Soil_texture::Soil_texture(const std::string& texture_code_label)
{
  bool found = false;
  // The hyphenated pass must come first, because a bare search can hit a modifier. For CB-L it
  // finds -L and gives loam, whereas the bare pass would reach C before L and give clay.
  for (const bool hyphenated : {true, false}) {
    for (const Texture_word& w : texture_words) {
      const std::string word = hyphenated ? std::string("-") + w.word : std::string(w.word);
      if (texture_code_label.find(word) != std::string::npos) {
        texture_code = w.code;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  // With no word found the class is still unknown_USDA_texture, which matches no row, so the
  // percentages keep their initial 1, 1 and 1.
  determine_percentages();
}

void Soil_texture::determine_percentages()
{
  // The end row is tested before its code is compared, so an unknown class never picks up that
  // row's zeros.
  for (const Texture_percentage_range* row = texture_percentage_ranges;
       row->texture_code != USDA_texture_code::unknown_USDA_texture; ++row) {
    if (row->texture_code == texture_code) {
      percent_sand = row->sand_centroid;
      percent_clay = row->clay_centroid;
      percent_silt = 100.0f - percent_sand - percent_clay;
      return;
    }
  }
}

Texture_triangle_position Soil_texture::triangle_position(float sand, float clay)
{
  // Not-a-number has to be caught first: every comparison below is false for it, and it would pass
  // as inside.
  if (std::isnan(sand) || std::isnan(clay)) return Texture_triangle_position::not_a_number;
  if (sand < 0 || clay < 0) return Texture_triangle_position::negative_percentage;
  // The sum of two floats is exact in double, so the row and column found below always
  // lie inside the triangle when this holds.
  if (static_cast<double>(sand) + static_cast<double>(clay) > 100.0)
    return Texture_triangle_position::sum_above_100;
  return Texture_triangle_position::inside;
}

Texture_triangle_position Soil_texture::determine_texture()
{
  const Texture_triangle_position position = triangle_position(percent_sand, percent_clay);
  // The class is cleared before the position is tested, so a refused call cannot leave the class
  // of earlier percentages behind.
  texture_code = USDA_texture_code::unknown_USDA_texture;
  if (position != Texture_triangle_position::inside) return position;
  // The subtraction comes before the cut, so a fractional sand lands in the row of the next higher
  // whole percentage. Sand 20.5 and clay 16.7 give row 79 (sand 21) and column 16, whose letter F
  // is silt loam.
  const int row = static_cast<int>(100.0 - static_cast<double>(percent_sand));
  const int column = static_cast<int>(percent_clay);
  // Cells beyond column r hold null characters, and a null would give a negative index into
  // triangle_classes.
  if (row < 0 || row > 100 || column < 0 || column > row) return Texture_triangle_position::sum_above_100;
  char letter = texture_triangle_data[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (letter >= 'a') letter = static_cast<char>(letter - 'a' + 'A');
  texture_code = triangle_classes[letter - 'A'];
  return position;
}

// An unknown class counts as penetrable. The triangle has no bedrock letter, so determine_texture
// never leads to false here; bedrock comes from a label or a code.
bool Soil_texture::is_root_penetratable() const
{
  return texture_code != USDA_texture_code::weathered_bedrock &&
         texture_code != USDA_texture_code::unweathered_bedrock;
}
