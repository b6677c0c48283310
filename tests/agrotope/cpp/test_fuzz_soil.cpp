// Damaged soil files: seeded random changes to the hand-made soil file (flipped bytes,
// cuts, repeated and dropped lines, hostile numbers and layer counts) must read, derive
// every layer's hydraulic values, validate and save without a crash, without a layer count
// outside 1 to 12 and without an infinite or undefined value in the record or its file.
#include <gmock/gmock.h>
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
  return damage_lines(original, generator, Line_damage{hostile_lines, "\n", 1, {}});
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
    // Damage that leaves no line of a soil, or a line past the readers' bound, fails,
    // saying why; the file is then the user's and is not saved over. Other damage reads.
    WREN::VV_file reader(file);
    const bool read = reader.get(soil);
    if (!read) {
      EXPECT_THAT(reader.error(), ::testing::StartsWith(file + ": "));
    }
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
    EXPECT_EQ(WREN::VV_file(file).set(soil), read);
  }
}

}  // namespace
