#include "wren/tqlabmod/soil/scs/curve_number.h"

#include <gtest/gtest.h>

namespace {

using Cond = Hydrologic_conditions;
using Group = Hydrologic_groups;

TEST(CurveNumber, LookupFallsBackAsDocumented)
{
  const struct {
    Land_uses use;
    Land_treatments treatment;
    Cond condition;
    Group group;
    uint8_t moisture;
    uint8_t row;
    float curve_number;
  } cases[] = {
      {ROW_CROPS, STRAIGHT, Cond::POOR, Group::C, 1, 7, 88},
      // No pasture row is terraced: the last good pasture row of group A.
      {PASTURE, TERRACE, Cond::GOOD, Group::A, 1, 97, 6},
      // Fallow is always straight and poor.
      {FALLOW, CONTOUR, Cond::GOOD, Group::B, 2, 2, 94},
      // Meadow rows lie beyond the rows searched: row 100.
      {MEADOW, STRAIGHT, Cond::POOR, Group::A, 1, 100, 79},
      // Contoured row crops in fair condition: no exact row; the last row of the land use and
      // group, whatever its own treatment, answers for a contoured request.
      {ROW_CROPS, CONTOUR, Cond::FAIR, Group::D, 0, 28, 64},
      {SMALL_GRAIN, TERRACE, Cond::GOOD, Group::D, 0, 52, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.row));
    EXPECT_EQ(lookup_entry(c.use, c.treatment, c.condition, c.group), c.row);
    EXPECT_FLOAT_EQ(SCS_lookup_curve_number(c.use, c.treatment, c.condition, c.group, c.moisture),
                    c.curve_number);
  }
  EXPECT_FLOAT_EQ(SCS_lookup_curve_number(ROW_CROPS, STRAIGHT, Cond::POOR, Group::C, 3), 0);
}

TEST(CurveNumber, TableHoldsFourGroupsPerCondition)
{
  for (int n : {0, 129}) {
    const classify& empty = condition_classifications[n];
    EXPECT_EQ(empty.land_use, FALLOW);
    EXPECT_EQ(empty.Xcurve_number[1], 0);
  }
  for (int n = 1; n <= 128; ++n) {
    SCOPED_TRACE(n);
    const classify& row = condition_classifications[n];
    EXPECT_EQ(static_cast<int>(row.hydro_group), (n - 1) % 4);
    if (n % 4 != 1) {
      const classify& first = condition_classifications[n - 1];
      EXPECT_EQ(row.land_use, first.land_use);
      EXPECT_EQ(row.hydro_condition, first.hydro_condition);
      // Slower soils run off more.
      EXPECT_GT(row.Xcurve_number[1], first.Xcurve_number[1]);
    }
    if (n <= 100) {
      EXPECT_LE(row.Xcurve_number[0], row.Xcurve_number[1]);
      EXPECT_LE(row.Xcurve_number[1], row.Xcurve_number[2]);
    } else {
      EXPECT_EQ(row.Xcurve_number[0], 0);
      EXPECT_EQ(row.Xcurve_number[2], 0);
    }
  }
  EXPECT_EQ(condition_classifications[128].land_use, PAVED_ROAD);
  EXPECT_EQ(condition_classifications[128].Xcurve_number[1], 92);
  EXPECT_EQ(condition_classifications[79].Xcurve_number[0], 48);
}

}  // namespace
