/*
 * Label tables indexed by land use and treatment value, so their order must follow the
 * enumerators; a null ends each.
 */
#include "wren/tqlabmod/soil/scs/land_use.h"

const char* const Land_uses_label_table[] = {"FALLOW",    "ROW_CROPS",  "SMALL_GRAIN", "CLOSE_SEED_LEGUMES",
                                             "PASTURE",   "MEADOW",     "FOREST",      "FARMSTEAD",
                                             "DIRT_ROAD", "PAVED_ROAD", nullptr};

const char* const Land_treatments_label_table[5] = {"NO_TREATMENT", "STRAIGHT", "CONTOUR", "TERRACE", nullptr};
