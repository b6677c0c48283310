/*
 * Holds the text labels of the land use classes, indexed by enum value: entry 4 is "PASTURE".
 */
#include "agrotope/cpp/land_uses.h"

const char* const Land_uses_label_table[] = {"FALLOW",    "ROW_CROPS",  "SMALL_GRAIN", "CLOSE_SEED_LEGUMES",
                                             "PASTURE",   "MEADOW",     "FOREST",      "FARMSTEAD",
                                             "DIRT_ROAD", "PAVED_ROAD", nullptr};
