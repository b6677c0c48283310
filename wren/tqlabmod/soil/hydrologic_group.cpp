/*
 * Label tables indexed by enumerator value, each ended by a null pointer.
 */
#include "wren/tqlabmod/soil/hydrologic_group.h"

const char* const hydrologic_group_label_table[8] = {"A", "B", "C", "D", "A/D", "B/D", "C/D", nullptr};
const char* const hydrologic_condition_label_table[4] = {"POOR", "FAIR", "GOOD", nullptr};
