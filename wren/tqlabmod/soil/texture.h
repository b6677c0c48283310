#pragma once
// A soil texture: a class of the survey's texture vocabulary with its sand, clay and silt
// percentages. It turns a survey texture label into a class with typical percentages,
// percentages into a class through the texture triangle, and tells whether roots can grow
// through the material.
#include <cstdint>
#include <string>

#include "wren/tqlabmod/soil/usda_texture.h"

// The typical (centroid) percentages of a texture class and the ranges the class spans.
struct Texture_percentage_range {
  USDA_texture_code texture_code;
  uint8_t sand_centroid;
  uint8_t clay_centroid;
  uint8_t sand_min;
  uint8_t sand_max;
  uint8_t clay_min;
  uint8_t clay_max;
};

// The 24 texture classes with typical percentages, then a row whose code is
// unknown_USDA_texture.
extern const Texture_percentage_range texture_percentage_ranges[25];

// Where a pair of sand and clay percentages lies with respect to the texture triangle.
enum class Texture_triangle_position : uint8_t {
  inside,
  negative_percentage,  // sand or clay below 0
  sum_above_100,        // sand + clay above 100
  not_a_number,
};

class Soil_texture {
 public:
  // Sand and clay as given; silt as given, or 100 - (sand + clay) when given as exactly 0.
  // The class comes from the texture triangle (determine_texture).
  Soil_texture(float i_sand, float i_clay, float i_silt);
  // Percentages start at 1, 1 and 1, then take the class's typical ones when it has them.
  Soil_texture(USDA_texture_code i_texture_code, USDA_texture_code i_texture_qualifier);
  // A survey texture label such as GR-SIL: the texture word after a hyphen decides (the
  // words before it are modifiers); without one, the first texture word found anywhere in
  // the label. A label with no texture word leaves the class unknown_USDA_texture and the
  // percentages at 1, 1 and 1.
  explicit Soil_texture(const std::string& texture_code_label);

  // Sand, clay and silt become the class's typical percentages; a class without them keeps
  // the percentages it has.
  void determine_percentages();
  // The class of the current sand and clay from the texture triangle (percentages cut to
  // whole numbers). Percentages outside the triangle are refused: the class becomes
  // unknown_USDA_texture and the result says why.
  Texture_triangle_position determine_texture();
  // False only for weathered and unweathered bedrock.
  bool is_root_penetratable() const;

  float get_sand() const { return percent_sand; }
  float get_clay() const { return percent_clay; }
  float get_silt() const { return percent_silt; }

  // Where sand and clay lie with respect to the triangle.
  static Texture_triangle_position triangle_position(float sand, float clay);

  float percent_sand = 1;
  float percent_clay = 1;
  float percent_silt = 1;
  USDA_texture_code texture_code = USDA_texture_code::unknown_USDA_texture;
  // Carried along as the survey gives it; never interpreted.
  USDA_texture_code texture_qualifier = USDA_texture_code::unknown_USDA_texture;
};
