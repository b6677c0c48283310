#pragma once
// Runoff curve numbers of the SCS curve number method by land use, conservation treatment,
// hydrologic condition and hydrologic soil group, for dry, average and wet antecedent
// moisture.
#include <array>
#include <cstdint>

#include "wren/tqlabmod/soil/hydrologic_group.h"
#include "wren/tqlabmod/soil/scs/land_use.h"


// One row of the curve number table; Xcurve_number holds the curve numbers for dry (0),
// average (1) and wet (2) antecedent moisture.
struct classify {
  Land_uses land_use;
  Land_treatments land_treatment;
  Hydrologic_conditions hydro_condition;
  Hydrologic_groups hydro_group;
  uint8_t Xcurve_number[3];
};

// Rows 1 to 128 in runs of four for the groups A, B, C and D; rows 0 and 129 are empty
// (fallow, no treatment, poor, group A, curve numbers 0). Meadow, forest, farmstead and
// road rows (101 to 128) give the average curve number only.
extern const std::array<classify, 130> condition_classifications;

// The row the lookup reads. Fallow is always taken as straight and poor. Rows 1 to 100
// are searched for the land use and group: the row that also has the treatment and
// condition; else the last with the group and land use when the condition asked is GOOD;
// else the last such row when the treatment asked is CONTOUR; else row 100.
uint8_t lookup_entry(Land_uses land_use, Land_treatments treatment,
                     Hydrologic_conditions hydro_cond, Hydrologic_groups hydro_group);

// The curve number of lookup_entry's row for the antecedent moisture (0 dry, 1 average,
// 2 wet); 0 for any other antecedent moisture.
float SCS_lookup_curve_number(Land_uses land_use, Land_treatments treatment,
                              Hydrologic_conditions hydro_cond, Hydrologic_groups hydro_group,
                              uint8_t antecedent_moisture_content);
