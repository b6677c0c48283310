#pragma once
// Land use classes of the runoff curve numbers: a crop file names the class of its crop,
// and the soil's curve number depends on it.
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
