#pragma once
// The runoff vocabulary of soils: the hydrologic soil group (how fast a soil takes up water
// when wet, A fastest to D slowest; A/D, B/D and C/D behave as D until drained) and the
// hydrologic condition of the cover. The soil survey tables, the soil file and the curve
// number lookup share them.
#include <cstdint>

enum class Hydrologic_groups : uint8_t { A = 0, B = 1, C = 2, D = 3, A_D = 4, B_D = 5, C_D = 6 };
enum class Hydrologic_conditions : uint8_t { POOR = 0, FAIR = 1, GOOD = 2 };

// "A", "B", "C", "D", "A/D", "B/D", "C/D", then a null pointer.
extern const char* const hydrologic_group_label_table[8];
// "POOR", "FAIR", "GOOD", then a null pointer.
extern const char* const hydrologic_condition_label_table[4];
