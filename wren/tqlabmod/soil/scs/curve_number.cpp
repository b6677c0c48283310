#include "wren/tqlabmod/soil/scs/curve_number.h"

#include <cstddef>

namespace {

// Four rows of the table: one land use, treatment and condition with the dry, average and
// wet curve numbers of the groups A, B, C and D.
struct Row_group {
  SCS::Land_uses land_use;
  SCS::Land_treatments land_treatment;
  Hydrologic_conditions hydro_condition;
  uint8_t curve_numbers[4][3];
};

constexpr Row_group row_groups[32] = {
    {SCS::FALLOW, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{59, 77, 89}, {72, 86, 94}, {80, 91, 97}, {85, 94, 98}}},  // rows 1-4
    {SCS::ROW_CROPS, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{53, 72, 86}, {64, 81, 92}, {75, 88, 95}, {80, 91, 97}}},  // rows 5-8
    {SCS::ROW_CROPS, SCS::STRAIGHT, Hydrologic_conditions::GOOD, {{47, 67, 83}, {60, 78, 90}, {70, 85, 94}, {76, 89, 96}}},  // rows 9-12
    {SCS::ROW_CROPS, SCS::CONTOUR, Hydrologic_conditions::POOR, {{51, 70, 85}, {62, 79, 91}, {68, 84, 93}, {75, 88, 95}}},  // rows 13-16
    {SCS::ROW_CROPS, SCS::CONTOUR, Hydrologic_conditions::GOOD, {{45, 65, 82}, {57, 75, 88}, {66, 82, 92}, {72, 86, 94}}},  // rows 17-20
    {SCS::ROW_CROPS, SCS::TERRACE, Hydrologic_conditions::POOR, {{46, 66, 82}, {55, 74, 88}, {63, 80, 91}, {66, 82, 92}}},  // rows 21-24
    {SCS::ROW_CROPS, SCS::TERRACE, Hydrologic_conditions::GOOD, {{42, 62, 79}, {52, 71, 86}, {60, 78, 90}, {64, 81, 92}}},  // rows 25-28
    {SCS::SMALL_GRAIN, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{45, 65, 82}, {58, 76, 89}, {70, 84, 93}, {75, 88, 95}}},  // rows 29-32
    {SCS::SMALL_GRAIN, SCS::STRAIGHT, Hydrologic_conditions::GOOD, {{43, 63, 80}, {57, 75, 88}, {67, 83, 93}, {73, 87, 95}}},  // rows 33-36
    {SCS::SMALL_GRAIN, SCS::CONTOUR, Hydrologic_conditions::POOR, {{43, 63, 80}, {55, 74, 88}, {66, 82, 92}, {70, 85, 94}}},  // rows 37-40
    {SCS::SMALL_GRAIN, SCS::CONTOUR, Hydrologic_conditions::GOOD, {{41, 61, 78}, {54, 73, 87}, {64, 81, 92}, {68, 84, 93}}},  // rows 41-44
    {SCS::SMALL_GRAIN, SCS::TERRACE, Hydrologic_conditions::POOR, {{41, 61, 78}, {53, 72, 86}, {62, 79, 91}, {66, 82, 92}}},  // rows 45-48
    {SCS::SMALL_GRAIN, SCS::TERRACE, Hydrologic_conditions::GOOD, {{39, 59, 77}, {51, 70, 85}, {60, 78, 90}, {64, 81, 92}}},  // rows 49-52
    {SCS::CLOSE_SEED_LEGUMES, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{46, 66, 82}, {59, 77, 89}, {70, 85, 94}, {76, 89, 96}}},  // rows 53-56
    {SCS::CLOSE_SEED_LEGUMES, SCS::STRAIGHT, Hydrologic_conditions::GOOD, {{38, 58, 76}, {53, 72, 86}, {64, 81, 92}, {70, 85, 94}}},  // rows 57-60
    {SCS::CLOSE_SEED_LEGUMES, SCS::CONTOUR, Hydrologic_conditions::POOR, {{44, 64, 81}, {59, 75, 88}, {67, 83, 93}, {70, 85, 94}}},  // rows 61-64
    {SCS::CLOSE_SEED_LEGUMES, SCS::CONTOUR, Hydrologic_conditions::GOOD, {{35, 55, 74}, {50, 69, 84}, {60, 78, 90}, {67, 83, 93}}},  // rows 65-68
    {SCS::CLOSE_SEED_LEGUMES, SCS::TERRACE, Hydrologic_conditions::POOR, {{43, 63, 80}, {54, 73, 87}, {63, 80, 91}, {67, 83, 93}}},  // rows 69-72
    {SCS::CLOSE_SEED_LEGUMES, SCS::TERRACE, Hydrologic_conditions::GOOD, {{31, 51, 70}, {47, 67, 83}, {58, 76, 89}, {63, 80, 91}}},  // rows 73-76
    {SCS::PASTURE, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{48, 68, 84}, {62, 79, 91}, {48, 86, 94}, {76, 89, 96}}},  // rows 77-80
    {SCS::PASTURE, SCS::STRAIGHT, Hydrologic_conditions::FAIR, {{30, 49, 69}, {50, 69, 84}, {62, 79, 91}, {68, 84, 93}}},  // rows 81-84
    {SCS::PASTURE, SCS::STRAIGHT, Hydrologic_conditions::GOOD, {{21, 39, 59}, {41, 61, 78}, {55, 74, 88}, {63, 80, 91}}},  // rows 85-88
    {SCS::PASTURE, SCS::CONTOUR, Hydrologic_conditions::POOR, {{28, 47, 67}, {47, 67, 83}, {64, 81, 92}, {75, 88, 95}}},  // rows 89-92
    {SCS::PASTURE, SCS::CONTOUR, Hydrologic_conditions::FAIR, {{12, 25, 43}, {39, 59, 77}, {57, 75, 88}, {67, 83, 93}}},  // rows 93-96
    {SCS::PASTURE, SCS::CONTOUR, Hydrologic_conditions::GOOD, {{2, 6, 15}, {18, 35, 55}, {51, 70, 85}, {62, 79, 91}}},  // rows 97-100
    {SCS::MEADOW, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{0, 30, 0}, {0, 58, 0}, {0, 71, 0}, {0, 78, 0}}},  // rows 101-104
    {SCS::FOREST, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{0, 45, 0}, {0, 66, 0}, {0, 77, 0}, {0, 83, 0}}},  // rows 105-108
    {SCS::FOREST, SCS::STRAIGHT, Hydrologic_conditions::FAIR, {{0, 36, 0}, {0, 60, 0}, {0, 73, 0}, {0, 79, 0}}},  // rows 109-112
    {SCS::FOREST, SCS::STRAIGHT, Hydrologic_conditions::GOOD, {{0, 25, 0}, {0, 55, 0}, {0, 70, 0}, {0, 77, 0}}},  // rows 113-116
    {SCS::FARMSTEAD, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{0, 59, 0}, {0, 74, 0}, {0, 82, 0}, {0, 86, 0}}},  // rows 117-120
    {SCS::DIRT_ROAD, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{0, 72, 0}, {0, 82, 0}, {0, 87, 0}, {0, 89, 0}}},  // rows 121-124
    {SCS::PAVED_ROAD, SCS::STRAIGHT, Hydrologic_conditions::POOR, {{0, 74, 0}, {0, 84, 0}, {0, 90, 0}, {0, 92, 0}}},  // rows 125-128
};

constexpr std::array<classify, 130> expand_row_groups()
{
  std::array<classify, 130> rows{};
  for (classify& row : rows)
    row = {SCS::FALLOW, SCS::NO_TREATMENT, Hydrologic_conditions::POOR, Hydrologic_groups::A, {0, 0, 0}};
  std::size_t n = 1;
  for (const Row_group& group : row_groups)
    for (int g = 0; g < 4; ++g, ++n)
      rows[n] = {group.land_use,
                 group.land_treatment,
                 group.hydro_condition,
                 static_cast<Hydrologic_groups>(g),
                 {group.curve_numbers[g][0], group.curve_numbers[g][1], group.curve_numbers[g][2]}};
  return rows;
}

}  // namespace

constexpr std::array<classify, 130> condition_classifications = expand_row_groups();

uint8_t lookup_entry(SCS::Land_uses land_use, SCS::Land_treatments treatment, Hydrologic_conditions hydro_cond,
                     Hydrologic_groups hydro_group)
{
  if (land_use == SCS::FALLOW) {
    treatment = SCS::STRAIGHT;
    hydro_cond = Hydrologic_conditions::POOR;
  }
  uint8_t good_row = 0;
  uint8_t contour_row = 0;
  for (uint8_t n = 1; n <= 100; ++n) {
    const classify& row = condition_classifications[n];
    if (row.land_use != land_use || row.hydro_group != hydro_group) continue;
    if (row.land_treatment == treatment && row.hydro_condition == hydro_cond) return n;
    if (treatment == SCS::CONTOUR) contour_row = n;
    if (hydro_cond == Hydrologic_conditions::GOOD) good_row = n;
  }
  if (good_row) return good_row;
  if (contour_row) return contour_row;
  return 100;
}

float SCS_lookup_curve_number(SCS::Land_uses land_use, SCS::Land_treatments treatment,
                              Hydrologic_conditions hydro_cond, Hydrologic_groups hydro_group,
                              uint8_t antecedent_moisture_content)
{
  if (antecedent_moisture_content > 2) return 0.0f;
  return condition_classifications[lookup_entry(land_use, treatment, hydro_cond, hydro_group)]
      .Xcurve_number[antecedent_moisture_content];
}
