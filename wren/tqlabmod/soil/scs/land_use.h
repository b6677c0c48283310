#pragma once
// Land use classes and conservation treatments of the runoff curve numbers: a crop file names
// the land use of its crop, a management file the treatment of its field, and the soil's
// curve number depends on both.
#include <cstdint>

enum Land_uses : uint8_t {
  FALLOW = 0,
  ROW_CROPS = 1,
  SMALL_GRAIN = 2,
  CLOSE_SEED_LEGUMES = 3,
  PASTURE = 4,
  MEADOW = 5,
  FOREST = 6,
  FARMSTEAD = 7,
  DIRT_ROAD = 8,
  PAVED_ROAD = 9
};
// The labels by value, as they stand in parameter files; ends with a null.
extern const char* const Land_uses_label_table[];

enum Land_treatments : uint8_t { NO_TREATMENT = 0, STRAIGHT = 1, CONTOUR = 2, TERRACE = 3 };
// The labels by value, as they stand in parameter files; ends with a null.
extern const char* const Land_treatments_label_table[5];
