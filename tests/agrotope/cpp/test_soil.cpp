#include "agrotope/cpp/soil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/statsgo_tables.h"
#include "tests/support/temp_tree.h"
#include "wren/file_sys/file_name.h"
#include "wren/format/vv_file.h"
#include "wren/tqlabmod/soil/txtrhydr.h"
#include "wren/translator.h"

namespace {

const std::string soil_data = std::string(AGRO_TEST_DATA) + "/agrotope/soil/";

using Bits = Soil_parameters::user_specified_fields;

TEST(SoilFile, NewSmartRecordMarksItsLayersAsEntered)
{
  Smart_soil_parameters soil;
  EXPECT_EQ(soil.layer_count(), 3);
  for (int layer = 1; layer <= 12; ++layer)
    EXPECT_EQ(soil.user_override_codes[layer], layer <= 3 ? 0x60E : 0);
  EXPECT_FLOAT_EQ(soil.layer_thickness_32[1], 0.1f);
  EXPECT_FLOAT_EQ(soil.layer_thickness_32[12], 1.0f);
  EXPECT_FLOAT_EQ(soil.sand_32[7], 60.0f);
  EXPECT_FLOAT_EQ(soil.SFair_entry_pot[2], -0.4f);
  EXPECT_FLOAT_EQ(soil.steepness_32, 1.0f);
  EXPECT_FLOAT_EQ(soil.leaching_depth_32, 2.0f);
  EXPECT_EQ(soil.hydrologic_condition, static_cast<uint8_t>(Hydrologic_conditions::GOOD));
  EXPECT_FALSE(soil.compute_surface_storage);
  EXPECT_EQ(soil.v_sand[12]->key, "12");
  EXPECT_FLOAT_EQ(static_cast<float>(soil.v_sat_hydraul_cond_m_d[1]->default_value), 0.1734f);
  EXPECT_EQ(soil.v_air_entry_pot[1]->uint8_decimals, 2);

  // Layer 4 has no entered bulk density: the texture estimate, stored as well.
  EXPECT_NEAR(soil.get_bulk_density(4), 1.4456, 1e-3);
  EXPECT_NEAR(soil.bulk_density_32[4], 1.4456, 1e-3);
  EXPECT_FLOAT_EQ(soil.get_bulk_density(1), 1.44f);
  EXPECT_FLOAT_EQ(soil.get_bulk_density(0), 0.0f);
  EXPECT_FLOAT_EQ(soil.get_bulk_density(13), 0.0f);
  EXPECT_NEAR(soil.get_vol_WC_at_33(5), 0.2317, 1e-3);
  EXPECT_NEAR(soil.get_sat_hydraul_cond_m_d(6), 0.1734, 1e-3);
}

TEST(SoilFile, DerivedAirEntryAndBOnlyWhereTheStoredOnesAreZero)
{
  Smart_soil_parameters soil;
  soil.SFsoil_b[4] = 5e-7f;
  EXPECT_NEAR(soil.get_soil_b(4), 6.5365, 1e-3);
  soil.SFair_entry_pot[4] = -5e-8f;
  EXPECT_NEAR(soil.get_air_entry_pot(4), -0.4034, 1e-3);
  soil.SFair_entry_pot[5] = -2e-7f;
  soil.SFsoil_b[5] = 2e-6f;
  EXPECT_FLOAT_EQ(soil.get_air_entry_pot(5), -2e-7f);
  EXPECT_FLOAT_EQ(soil.get_soil_b(5), 2e-6f);
}

TEST(SoilFile, DepthAndWaterHoldingCapacity)
{
  Smart_soil_parameters soil;
  for (int layer = 1; layer <= 12; ++layer) {
    soil.field_capacity_32[layer] = 0.3f;
    soil.perm_wilt_point_32[layer] = 0.1f;
  }
  EXPECT_NEAR(soil.get_water_holding_capacity(0.5), 0.1, 1e-6);
  EXPECT_NEAR(soil.get_depth(), 2.1, 1e-6);
  EXPECT_NEAR(soil.get_water_holding_capacity(), 0.42, 1e-6);
  EXPECT_NEAR(soil.get_water_holding_capacity(10.0), 0.42, 1e-6);  // the profile ends first
  soil.number_layers = 200;  // set in memory past the arrays: only 12 layers count
  EXPECT_NEAR(soil.get_depth(), 11.1, 1e-5);
  EXPECT_NEAR(soil.get_water_holding_capacity(50.0), 0.2 * 11.1, 1e-5);
}

TEST(SoilFile, FixingSetsTheUserBitAndTheEstimatorStatus)
{
  Smart_soil_parameters soil;
  soil.fix_vol_WC_at_33(2, true);
  EXPECT_EQ(soil.user_override_codes[2], 0x60E | Bits::specified_vol_WC_33);
  EXPECT_EQ(soil.layer_texture_hydraulics[2]->vol_WC_at_33_status, soil_texture_hydraulics::fixed);
  soil.fix_bulk_density(2, false);
  EXPECT_EQ(soil.layer_texture_hydraulics[2]->bulk_density_status, soil_texture_hydraulics::unknown);
  soil.fix_field_capacity(2, false);
  soil.fix_perm_wilt_point(2, false);
  EXPECT_EQ(soil.user_override_codes[2],
            Bits::specified_sand | Bits::specified_clay | Bits::specified_vol_WC_33);
  soil.fix_sat_hydraul_cond_m_d(13, true);  // no such layer: nothing happens
  soil.fix_vol_WC_at_1500(0, true);
  EXPECT_EQ(soil.user_override_codes[0], 0);

  const float thicknesses[13] = {0, 0.2f, 0, 0.7f, 3.0f};
  soil.set_layer_thickness(thicknesses);
  EXPECT_FLOAT_EQ(soil.layer_thickness_32[1], 0.2f);
  EXPECT_FLOAT_EQ(soil.layer_thickness_32[2], 1.0f);  // 0: kept
  EXPECT_FLOAT_EQ(soil.layer_thickness_32[3], 0.7f);
  EXPECT_FLOAT_EQ(soil.layer_thickness_32[4], 1.0f);  // beyond the layers in use
}

// With the suite's phrase table loaded, as in the programs: the range-checked values
// write their descriptions after their values.
class SoilFileWithPhrases : public ::testing::Test {
 protected:
  WREN_translator_class* previous = common_translator;
  WREN_translator_class phrases{"en", "PARAMS", AGRO_SUITE_DIR "/agrotope/lexicon_ag.lng", 903};
  void SetUp() override
  {
    ASSERT_TRUE(phrases.good());
    common_translator = &phrases;
  }
  void TearDown() override { common_translator = previous; }
};

TEST_F(SoilFileWithPhrases, HandMadeFileRoundTrips)
{
  Temp_tree tree;
  tree.write("clay_loam.sil", Temp_tree::read_file(soil_data + "clay_loam.sil"));
  const std::string golden = Temp_tree::read_file(soil_data + "clay_loam_expected.sil");
  {
    Smart_soil_parameters soil;
    WREN::VV_file file(tree.path("clay_loam.sil"));
    ASSERT_TRUE(file.get(soil));
    EXPECT_EQ(soil.description, "Clay loam over loam, Story County");
    EXPECT_FLOAT_EQ(soil.steepness_32, 4.5f);
    EXPECT_EQ(soil.override_leaching_depth, 1);
    EXPECT_EQ(soil.hydrologic_group, static_cast<uint8_t>(Hydrologic_groups::B_D));
    EXPECT_EQ(soil.hydrologic_condition, static_cast<uint8_t>(Hydrologic_conditions::FAIR));
    EXPECT_EQ(soil.override_curve_number_16, 75);
    EXPECT_TRUE(soil.compute_surface_storage);
    EXPECT_FALSE(soil.fixed_evaporative_layer);
    EXPECT_EQ(soil.number_layers, 4);
    EXPECT_FLOAT_EQ(soil.layer_thickness_32[4], 1.2f);
    EXPECT_FLOAT_EQ(soil.clay_32[1], 31.25f);
    EXPECT_FLOAT_EQ(soil.SFair_entry_pot[3], -1.8f);
    EXPECT_FLOAT_EQ(soil.layer_thickness_32[5], 1.0f);  // not in the file: the default
    EXPECT_EQ(soil.user_override_codes[3], 0x60E | Bits::specified_vol_WC_33);
    EXPECT_EQ(soil.user_override_codes[4], 0x60E);  // a layer without texture bits is marked as entered
    EXPECT_EQ(soil.layer_texture_hydraulics[3]->vol_WC_at_33_status, soil_texture_hydraulics::fixed);
    // Layer 1's own percentages stand: the file has no whole-profile keys.
    EXPECT_FLOAT_EQ(soil.sand_32[1], 32.5f);

    // Saved over itself, as the editor does: the keys nothing binds stay.
    ASSERT_TRUE(file.set(soil));
    EXPECT_EQ(tree.read("clay_loam.sil"), golden);
  }
  // Read and saved again, nothing changes.
  Smart_soil_parameters again;
  WREN::VV_file file(tree.path("clay_loam.sil"));
  ASSERT_TRUE(file.get(again));
  ASSERT_TRUE(file.set(again));
  EXPECT_EQ(tree.read("clay_loam.sil"), golden);
}

// A file from before the layer sections has only the whole-profile texture keys.
TEST(SoilFile, OldWholeProfileTextureMovesToLayer1)
{
  Temp_tree tree;
  tree.write("old.sil", Temp_tree::read_file(soil_data + "old_profile.sil"));
  Soil_parameters plain;
  ASSERT_TRUE(WREN::VV_file(tree.path("old.sil")).get(plain));
  EXPECT_FLOAT_EQ(plain.sand_32[1], 35.0f);
  EXPECT_FLOAT_EQ(plain.clay_32[1], 25.0f);
  EXPECT_FLOAT_EQ(plain.silt_32[1], 40.0f);
  EXPECT_FLOAT_EQ(plain.sand_32[2], 60.0f);

  // The soil editor's record takes it over too, so saving does not lose the texture.
  Smart_soil_parameters smart;
  ASSERT_TRUE(WREN::VV_file(tree.path("old.sil")).get(smart));
  EXPECT_FLOAT_EQ(smart.sand_32[1], 35.0f);
  EXPECT_FLOAT_EQ(smart.silt_32[1], 40.0f);
  EXPECT_EQ(smart.user_override_codes[1], 0x60E);
  ASSERT_TRUE(WREN::VV_file(tree.path("old.sil")).set(smart));
  const std::string written = tree.read("old.sil");
  EXPECT_NE(written.find("percent_sand=35\r\n"), std::string::npos);
  EXPECT_NE(written.find("[sand]\r\n1=35.00000\r\n"), std::string::npos);

  // A file this program wrote from a plain record (no user bits) keeps layer 1's decimals:
  // its whole-profile keys are layer 1's percentages truncated.
  Soil_parameters exact;
  exact.sand_32[1] = 60.5f;
  exact.clay_32[1] = 19.75f;
  exact.silt_32[1] = 19.75f;
  ASSERT_TRUE(WREN::VV_file(tree.path("exact.sil")).set(exact));
  EXPECT_NE(tree.read("exact.sil").find("percent_sand=60\r\n"), std::string::npos);
  Smart_soil_parameters reread;
  ASSERT_TRUE(WREN::VV_file(tree.path("exact.sil")).get(reread));
  EXPECT_FLOAT_EQ(reread.sand_32[1], 60.5f);
  EXPECT_FLOAT_EQ(reread.clay_32[1], 19.75f);
}

TEST(SoilFile, DamagedValuesAndLayerCountsAreRepaired)
{
  Temp_tree tree;
  const struct {
    const char* layers;
    int expected;
  } counts[] = {{"0", 1}, {"13", 12}, {"255", 12}, {"-1", 12}, {"twelve", 1}, {"12", 12}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.layers);
    tree.write("count.sil", std::string("[profile]\nnumber_layers=") + c.layers + "\n");
    Smart_soil_parameters soil;
    ASSERT_TRUE(WREN::VV_file(tree.path("count.sil")).get(soil));
    EXPECT_EQ(soil.number_layers, c.expected);
  }

  tree.write("damaged.sil",
             "[soil]\npH=nan\nsteepness=inf\n[sand]\n1=nan\n2=-inf\n[bulk_density]\n3=1e39\n[b]\n4=-nan\n"
             "[thickness]\n1=0.3\n");
  Smart_soil_parameters soil;
  ASSERT_TRUE(WREN::VV_file(tree.path("damaged.sil")).get(soil));
  EXPECT_FLOAT_EQ(soil.pH_32, 7.0f);
  EXPECT_FLOAT_EQ(soil.steepness_32, 1.0f);
  EXPECT_FLOAT_EQ(soil.sand_32[1], 60.0f);
  EXPECT_FLOAT_EQ(soil.sand_32[2], 60.0f);
  EXPECT_FLOAT_EQ(soil.bulk_density_32[3], 1.44f);
  EXPECT_FLOAT_EQ(soil.SFsoil_b[4], 6.54f);
  EXPECT_FLOAT_EQ(soil.layer_thickness_32[1], 0.3f);
  ASSERT_TRUE(WREN::VV_file(tree.path("damaged.sil")).set(soil));
  const std::string written = tree.read("damaged.sil");
  EXPECT_EQ(written.find("nan"), std::string::npos);
  EXPECT_EQ(written.find("inf"), std::string::npos);
}

// The soil survey's map unit of the fixture tables: Crete silty loam over silty clay loam
// over weathered bedrock.
class SoilSurvey : public ::testing::Test {
 protected:
  Temp_tree tree;
  WREN::File_name mapunit{tree.path("survey/MAPUNIT.DBF")};
  void SetUp() override
  {
    tree.write("survey/MAPUNIT.DBF", "");
    // Tables copied from a Windows survey disc have upper-case names.
    ASSERT_TRUE(statsgo_fixture::write_components(tree.path("survey/COMP.DBF"),
                                                  {{"NE045", 1, "Crete", 1, 4, "B/D", "MW"},
                                                   {"NE045", 3, "Hastings", 3, 8, "", "SP"},
                                                   {"NE045", 12, "Butler", 0, 1, "C", "W"}}));
    ASSERT_TRUE(statsgo_fixture::write_layers(
        tree.path("survey/layer.dbf"), {{"NE045", 1, 1, 0, 10, "SIL", 20, 27, 6.5f, 7.3f, 12.5f, 20.0f},
                                        {"NE045", 1, 2, 10, 30, "SICL", 28, 35, 6.1f, 7.8f, 15.0f, 25.0f},
                                        {"NE045", 1, 3, 30, 60, "WB", 0, 0, 0, 0, 0, 0},
                                        {"NE045", 3, 1, 0, 1, "FSL", 5, 10, 5.6f, 6.5f, 3.0f, 8.0f},
                                        {"NE045", 1, 4, 60, 80, "L", 18, 24, 7.4f, 8.4f, 10.0f, 15.0f},
                                        {"NE045", 12, 1, 0, 20, "UWB", 0, 0, 0, 0, 0, 0}}));
  }
};

TEST_F(SoilSurvey, MapUnitComponentFillsTheProfile)
{
  const std::string comp_before = tree.read("survey/COMP.DBF");
  const std::string layer_before = tree.read("survey/layer.dbf");
  Smart_soil_parameters soil;
  ASSERT_TRUE(soil.read_available_statsgo_data(mapunit, "NE045", 1));
  // The survey's tables are only read.
  EXPECT_EQ(tree.read("survey/COMP.DBF"), comp_before);
  EXPECT_EQ(tree.read("survey/layer.dbf"), layer_before);
  EXPECT_EQ(tree.names("survey"), (std::vector<std::string>{"COMP.DBF", "MAPUNIT.DBF", "layer.dbf"}));
  EXPECT_EQ(soil.description, "NE045 1 Crete");
  EXPECT_EQ(soil.hydrologic_group, static_cast<uint8_t>(Hydrologic_groups::B_D));
  EXPECT_EQ(soil.hydrologic_condition, static_cast<uint8_t>(Hydrologic_conditions::GOOD));
  EXPECT_FLOAT_EQ(soil.steepness_32, 2.0f);  // (1 + 4) / 2 in whole numbers
  EXPECT_FLOAT_EQ(soil.pH_32, 6.9f);
  EXPECT_FLOAT_EQ(soil.cation_exchange_capacity_32, 16.25f);

  // The top 10 inches become an evaporative layer of 5 cm over the rest, the second survey
  // layer becomes layer 3, bedrock adds nothing, and the layer past another component's
  // record is not reached.
  EXPECT_EQ(soil.number_layers, 3);
  EXPECT_NEAR(soil.layer_thickness_32[1], 0.05, 1e-6);
  EXPECT_NEAR(soil.layer_thickness_32[2], 0.204, 1e-6);
  EXPECT_NEAR(soil.layer_thickness_32[3], 0.508, 1e-6);
  EXPECT_FLOAT_EQ(soil.layer_thickness_32[4], 1.0f);
  const float expected_texture[4][3] = {{0, 0, 0}, {20, 16, 64}, {20, 16, 64}, {10, 35, 55}};
  for (int layer = 1; layer <= 3; ++layer) {
    SCOPED_TRACE(layer);
    EXPECT_FLOAT_EQ(soil.sand_32[layer], expected_texture[layer][0]);
    EXPECT_FLOAT_EQ(soil.clay_32[layer], expected_texture[layer][1]);
    EXPECT_FLOAT_EQ(soil.silt_32[layer], expected_texture[layer][2]);
  }
  // The layers' hydraulics were estimated again from their new texture, through the
  // bulk density the new record marks as entered.
  EXPECT_FLOAT_EQ(soil.vol_WC_at_33_32[2], soil.vol_WC_at_33_32[1]);
  EXPECT_GT(soil.vol_WC_at_33_32[3], soil.vol_WC_at_33_32[1]);
  EXPECT_NE(soil.vol_WC_at_1500_32[3], 0.129f);
  EXPECT_FLOAT_EQ(soil.bulk_density_32[3], 1.44f);
  EXPECT_EQ(soil.layer_texture_hydraulics[3]->vol_WC_at_1500_status,
            soil_texture_hydraulics::computed_from_fixed);
}

TEST_F(SoilSurvey, PoorDrainageThinTopLayerAndMissingParts)
{
  Smart_soil_parameters soil;
  ASSERT_TRUE(soil.read_available_statsgo_data(mapunit, "NE045", 3));
  EXPECT_EQ(soil.hydrologic_condition, static_cast<uint8_t>(Hydrologic_conditions::POOR));
  EXPECT_EQ(soil.hydrologic_group, static_cast<uint8_t>(Hydrologic_groups::A));  // blank group
  EXPECT_EQ(soil.number_layers, 1);  // 1 inch: no evaporative layer split off
  EXPECT_NEAR(soil.layer_thickness_32[1], 0.0254, 1e-6);

  // Bedrock only: the component is taken, the profile keeps its layers.
  Smart_soil_parameters rock;
  ASSERT_TRUE(rock.read_available_statsgo_data(mapunit, "NE045", 12));
  EXPECT_EQ(rock.hydrologic_group, static_cast<uint8_t>(Hydrologic_groups::C));
  EXPECT_EQ(rock.number_layers, 3);
  EXPECT_FLOAT_EQ(rock.layer_thickness_32[1], 0.1f);

  // A map unit the tables do not hold, or a folder without tables, takes nothing.
  Smart_soil_parameters none;
  EXPECT_FALSE(none.read_available_statsgo_data(mapunit, "NE046", 1));
  EXPECT_FALSE(
      none.read_available_statsgo_data(WREN::File_name(tree.path("elsewhere/mapunit.dbf")), "NE045", 1));
  EXPECT_EQ(none.description, "-");
  EXPECT_EQ(none.number_layers, 3);

  // Without a layer table the component alone is taken.
  std::filesystem::remove(tree.path("survey/layer.dbf"));
  Smart_soil_parameters component_only;
  EXPECT_TRUE(component_only.read_available_statsgo_data(mapunit, "NE045", 1));
  EXPECT_EQ(component_only.description, "NE045 1 Crete");
  EXPECT_FLOAT_EQ(component_only.layer_thickness_32[1], 0.1f);
}

TEST_F(SoilSurvey, LayersNumberedPastTwelveHaveNoPlace)
{
  ASSERT_TRUE(statsgo_fixture::write_layers(tree.path("survey/layer.dbf"),
                                            {{"NE045", 1, 1, 0, 10, "SIL", 20, 27, 6.5f, 7.3f, 12.5f, 20.0f},
                                             {"NE045", 1, 11, 10, 20, "L", 18, 24, 7, 7, 10, 10},
                                             {"NE045", 1, 12, 20, 30, "L", 18, 24, 7, 7, 10, 10},
                                             {"NE045", 1, 30, 30, 40, "L", 18, 24, 7, 7, 10, 10}},
                                            2));
  Smart_soil_parameters soil;
  ASSERT_TRUE(soil.read_available_statsgo_data(mapunit, "NE045", 1));
  EXPECT_EQ(soil.number_layers, 12);  // survey layer 11 became layer 12; 12 and 30 were left out
  EXPECT_FLOAT_EQ(soil.sand_32[12], 42.0f);
  EXPECT_NEAR(soil.layer_thickness_32[12], 0.254, 1e-6);
}

}  // namespace
