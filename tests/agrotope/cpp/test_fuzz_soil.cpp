// Damaged soil files: seeded random changes to the hand-made soil file (flipped bytes,
// cuts, repeated and dropped lines, hostile numbers and layer counts) must read, derive
// every layer's hydraulic values, validate and save without a crash, without a layer count
// outside 1 to 12 and without an infinite or undefined value in the record or its file.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "agrotope/cpp/soil_report.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

const char* const hostile_lines[] = {
    "number_layers=0",
    "number_layers=13",
    "number_layers=255",
    "number_layers=-7",
    "[sand]",
    "[clay]",
    "[silt]",
    "[vol_WC_at_33]",
    "[vol_WC_at_1500]",
    "[bulk_density]",
    "[user_value]",
    "[thickness]",
    "1=nan",
    "2=1e999",
    "3=-1e999",
    "1=0",
    "2=-5",
    "3=150",
    "4=2.65",
    "1=65535",
    "2=-1",
    "13=1",
    "0=99",
    "percent_sand=32767",
    "percent_clay=-1",
    "hydrologic_group=Z/Z",
    "pH=inf",
    "[",
    "=",
};

std::string mutate(const std::string& original, std::mt19937& generator)
{
  std::string text = original;
  const int changes = 1 + static_cast<int>(generator() % 6);
  for (int c = 0; c < changes; ++c) {
    std::vector<std::string> lines = split_lines(text);
    const std::size_t at = generator() % lines.size();
    const auto where = lines.begin() + static_cast<long>(at);
    switch (generator() % 6) {
      case 0:
        for (int i = 0, n = 1 + static_cast<int>(generator() % 4); i < n && !text.empty(); ++i)
          text[generator() % text.size()] = static_cast<char>(generator());
        continue;
      case 1:
        text.resize(text.empty() ? 0 : generator() % text.size());
        continue;
      case 2:
        lines.insert(where, lines[at]);
        break;
      case 3:
        lines.erase(where);
        break;
      default:
        lines.insert(where, std::string(hostile_lines[generator() % std::size(hostile_lines)]) + "\n");
        break;
    }
    text = join_lines(lines);
  }
  return text;
}

TEST(SoilFuzz, DamagedSoilFilesReadDeriveValidateAndSave)
{
  const std::string fixture =
      Temp_tree::read_file(std::string(AGRO_TEST_DATA) + "/agrotope/soil/clay_loam.sil");
  ASSERT_FALSE(fixture.empty());
  Temp_tree tree;
  const std::string file = tree.path("damaged.sil");
  std::mt19937 generator(2718);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    tree.write("damaged.sil", mutate(fixture, generator));
    Valid_soil_parameters soil;
    ASSERT_TRUE(WREN::VV_file(file).get(soil));
    ASSERT_GE(soil.number_layers, 1);
    ASSERT_LE(soil.number_layers, 12);
    for (uint8_t layer = 1; layer <= 12; ++layer) {
      for (float value :
           {soil.get_bulk_density(layer), soil.get_vol_WC_at_1500(layer), soil.get_vol_WC_at_33(layer),
            soil.get_sat_hydraul_cond_m_d(layer), soil.get_air_entry_pot(layer), soil.get_soil_b(layer)})
        ASSERT_TRUE(std::isfinite(value)) << "layer " << int(layer);
    }
    EXPECT_TRUE(std::isfinite(soil.get_water_holding_capacity()));
    soil.validate(SIL_filename(file));
    // What the save writes: every value the record binds, derived ones included.
    for (const float* array :
         {soil.bulk_density_32, soil.perm_wilt_point_32, soil.field_capacity_32, soil.vol_WC_at_1500_32,
          soil.vol_WC_at_33_32, soil.sand_32, soil.clay_32, soil.silt_32, soil.sat_hydraul_cond_m_d,
          soil.SFair_entry_pot, soil.SFsoil_b, soil.layer_thickness_32, soil.bypass_coef_32})
      for (int layer = 1; layer <= 12; ++layer) ASSERT_TRUE(std::isfinite(array[layer])) << layer;
    for (float value : {soil.leaching_depth_32, soil.surface_storage_mm_32, soil.steepness_32,
                        soil.slope_length_32, soil.pH_32, soil.cation_exchange_capacity_32})
      ASSERT_TRUE(std::isfinite(value));
    ASSERT_TRUE(WREN::VV_file(file).set(soil));
  }
}

}  // namespace
