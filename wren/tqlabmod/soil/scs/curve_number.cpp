/*
 * Unfolds 32 compact groups of curve numbers at compile time into the 130 numbered rows that the
 * lookups use. A query first goes through lookup_entry, which turns land use, treatment, condition
 * and soil group into a row number; SCS_lookup_curve_number then reads that row's entry for the
 * moisture. The order of the groups fixes the row numbers, and both the search bound and the last
 * fallback row depend on it.
 */
#include "wren/tqlabmod/soil/scs/curve_number.h"

#include <cstddef>

namespace {

// Four rows of the table (their row numbers in the comments): one land use, treatment and
// condition with the dry, average and wet curve numbers of the groups A, B, C and D.
struct Row_group {
  Land_uses land_use;
  Land_treatments land_treatment;
  Hydrologic_conditions hydro_condition;
  // The first index is cast to Hydrologic_groups, so the four triples must stand in the order A,
  // B, C, D.
  uint8_t curve_numbers[4][3];
};

constexpr Hydrologic_conditions POOR = Hydrologic_conditions::POOR;
constexpr Hydrologic_conditions FAIR = Hydrologic_conditions::FAIR;
constexpr Hydrologic_conditions GOOD = Hydrologic_conditions::GOOD;

// clang-format off
constexpr Row_group row_groups[32] = {
    {FALLOW, STRAIGHT, POOR, {{59, 77, 89}, {72, 86, 94}, {80, 91, 97}, {85, 94, 98}}},  // 1-4
    {ROW_CROPS, STRAIGHT, POOR, {{53, 72, 86}, {64, 81, 92}, {75, 88, 95}, {80, 91, 97}}},  // 5-8
    {ROW_CROPS, STRAIGHT, GOOD, {{47, 67, 83}, {60, 78, 90}, {70, 85, 94}, {76, 89, 96}}},  // 9-12
    {ROW_CROPS, CONTOUR, POOR, {{51, 70, 85}, {62, 79, 91}, {68, 84, 93}, {75, 88, 95}}},  // 13-16
    {ROW_CROPS, CONTOUR, GOOD, {{45, 65, 82}, {57, 75, 88}, {66, 82, 92}, {72, 86, 94}}},  // 17-20
    {ROW_CROPS, TERRACE, POOR, {{46, 66, 82}, {55, 74, 88}, {63, 80, 91}, {66, 82, 92}}},  // 21-24
    {ROW_CROPS, TERRACE, GOOD, {{42, 62, 79}, {52, 71, 86}, {60, 78, 90}, {64, 81, 92}}},  // 25-28
    {SMALL_GRAIN, STRAIGHT, POOR, {{45, 65, 82}, {58, 76, 89}, {70, 84, 93}, {75, 88, 95}}},  // 29-32
    {SMALL_GRAIN, STRAIGHT, GOOD, {{43, 63, 80}, {57, 75, 88}, {67, 83, 93}, {73, 87, 95}}},  // 33-36
    {SMALL_GRAIN, CONTOUR, POOR, {{43, 63, 80}, {55, 74, 88}, {66, 82, 92}, {70, 85, 94}}},  // 37-40
    {SMALL_GRAIN, CONTOUR, GOOD, {{41, 61, 78}, {54, 73, 87}, {64, 81, 92}, {68, 84, 93}}},  // 41-44
    {SMALL_GRAIN, TERRACE, POOR, {{41, 61, 78}, {53, 72, 86}, {62, 79, 91}, {66, 82, 92}}},  // 45-48
    {SMALL_GRAIN, TERRACE, GOOD, {{39, 59, 77}, {51, 70, 85}, {60, 78, 90}, {64, 81, 92}}},  // 49-52
    {CLOSE_SEED_LEGUMES, STRAIGHT, POOR, {{46, 66, 82}, {59, 77, 89}, {70, 85, 94}, {76, 89, 96}}},  // 53-56
    {CLOSE_SEED_LEGUMES, STRAIGHT, GOOD, {{38, 58, 76}, {53, 72, 86}, {64, 81, 92}, {70, 85, 94}}},  // 57-60
    {CLOSE_SEED_LEGUMES, CONTOUR, POOR, {{44, 64, 81}, {59, 75, 88}, {67, 83, 93}, {70, 85, 94}}},  // 61-64
    {CLOSE_SEED_LEGUMES, CONTOUR, GOOD, {{35, 55, 74}, {50, 69, 84}, {60, 78, 90}, {67, 83, 93}}},  // 65-68
    {CLOSE_SEED_LEGUMES, TERRACE, POOR, {{43, 63, 80}, {54, 73, 87}, {63, 80, 91}, {67, 83, 93}}},  // 69-72
    {CLOSE_SEED_LEGUMES, TERRACE, GOOD, {{31, 51, 70}, {47, 67, 83}, {58, 76, 89}, {63, 80, 91}}},  // 73-76
    {PASTURE, STRAIGHT, POOR, {{48, 68, 84}, {62, 79, 91}, {48, 86, 94}, {76, 89, 96}}},  // 77-80
    {PASTURE, STRAIGHT, FAIR, {{30, 49, 69}, {50, 69, 84}, {62, 79, 91}, {68, 84, 93}}},  // 81-84
    {PASTURE, STRAIGHT, GOOD, {{21, 39, 59}, {41, 61, 78}, {55, 74, 88}, {63, 80, 91}}},  // 85-88
    {PASTURE, CONTOUR, POOR, {{28, 47, 67}, {47, 67, 83}, {64, 81, 92}, {75, 88, 95}}},  // 89-92
    {PASTURE, CONTOUR, FAIR, {{12, 25, 43}, {39, 59, 77}, {57, 75, 88}, {67, 83, 93}}},  // 93-96
    {PASTURE, CONTOUR, GOOD, {{2, 6, 15}, {18, 35, 55}, {51, 70, 85}, {62, 79, 91}}},  // 97-100
    {MEADOW, STRAIGHT, POOR, {{0, 30, 0}, {0, 58, 0}, {0, 71, 0}, {0, 78, 0}}},  // 101-104
    {FOREST, STRAIGHT, POOR, {{0, 45, 0}, {0, 66, 0}, {0, 77, 0}, {0, 83, 0}}},  // 105-108
    {FOREST, STRAIGHT, FAIR, {{0, 36, 0}, {0, 60, 0}, {0, 73, 0}, {0, 79, 0}}},  // 109-112
    {FOREST, STRAIGHT, GOOD, {{0, 25, 0}, {0, 55, 0}, {0, 70, 0}, {0, 77, 0}}},  // 113-116
    {FARMSTEAD, STRAIGHT, POOR, {{0, 59, 0}, {0, 74, 0}, {0, 82, 0}, {0, 86, 0}}},  // 117-120
    {DIRT_ROAD, STRAIGHT, POOR, {{0, 72, 0}, {0, 82, 0}, {0, 87, 0}, {0, 89, 0}}},  // 121-124
    {PAVED_ROAD, STRAIGHT, POOR, {{0, 74, 0}, {0, 84, 0}, {0, 90, 0}, {0, 92, 0}}},  // 125-128
};
// clang-format on

constexpr std::array<classify, 130> expand_row_groups()
{
  std::array<classify, 130> rows{};
  // The loop below writes rows 1 to 128 only, so rows 0 and 129 keep this filler.
  for (classify& row : rows)
    row = {FALLOW, NO_TREATMENT, Hydrologic_conditions::POOR, Hydrologic_groups::A, {0, 0, 0}};
  // The row number runs on across the groups: entry i of row_groups and soil group g land in row 4
  // * i + g + 1. Entry 7 with group C (2) gives row 31.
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

// The extern declaration in the header gives this constexpr object external linkage; without it
// the name would be local to this file.
constexpr std::array<classify, 130> condition_classifications = expand_row_groups();

uint8_t lookup_entry(Land_uses land_use, Land_treatments treatment,
                     Hydrologic_conditions hydro_cond, Hydrologic_groups hydro_group)
{
  // Fallow has only rows 1 to 4, all straight and poor, so forcing these two values lets groups A
  // to D match exactly.
  if (land_use == FALLOW) {
    treatment = STRAIGHT;
    hydro_cond = Hydrologic_conditions::POOR;
  }
  // 0 stands for no fallback found, which works because the search starts at row 1.
  uint8_t good_row = 0;
  uint8_t contour_row = 0;
  for (uint8_t n = 1; n <= 100; ++n) {
    const classify& row = condition_classifications[n];
    if (row.land_use != land_use || row.hydro_group != hydro_group) continue;
    // An exact match ends the search at once, whatever fallback earlier rows have set.
    if (row.land_treatment == treatment && row.hydro_condition == hydro_cond) return n;
    // Later rows overwrite earlier ones: ROW_CROPS, CONTOUR, FAIR and group B pass rows 6, 10, 14,
    // 18, 22 and 26 without an exact match, which leaves 26.
    if (treatment == CONTOUR) contour_row = n;
    if (hydro_cond == Hydrologic_conditions::GOOD) good_row = n;
  }
  if (good_row) return good_row;
  if (contour_row) return contour_row;
  // ROW_CROPS with TERRACE and FAIR ends here, as do land uses from MEADOW on and groups A_D, B_D
  // and C_D, which match none of the rows searched.
  return 100;
}

float SCS_lookup_curve_number(Land_uses land_use, Land_treatments treatment,
                              Hydrologic_conditions hydro_cond, Hydrologic_groups hydro_group,
                              uint8_t antecedent_moisture_content)
{
  // Xcurve_number has three entries, so a larger index must be turned away before the read.
  if (antecedent_moisture_content > 2) return 0.0f;
  // SMALL_GRAIN, STRAIGHT, GOOD and group C find row 35; wet moisture (2) then gives 93.
  return condition_classifications[lookup_entry(land_use, treatment, hydro_cond, hydro_group)]
      .Xcurve_number[antecedent_moisture_content];
}
