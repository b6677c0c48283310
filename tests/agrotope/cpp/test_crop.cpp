/*
 * Checks how crop parameters pass between memory and their text file, and how the stage list,
 * stage bits and flowering and grain filling flags are kept in step. Most tests write a small file
 * or copy a fixture into a temporary tree, read it into a crop, and compare members or the bytes
 * of a saved file. Reading turns stage words into bits and flags; saving rebuilds the words from
 * the flags, so a saved list can name more stages than the one read. Text comparison mode is
 * shared state that decides whether words and labels match.
 */
#include "agrotope/cpp/crop.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/text_compare.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"
#include "wren/translator.h"

namespace {

const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/crop/";

// Works with the suite's phrase table loaded (so key and label comparison ignores letter
// case, as in the main program) unless a test puts the exact mode back.
class CropFile : public With_suite_phrases {
 protected:
  Temp_tree tree;


  // Every call makes its own VV_file, so nothing is carried from a read to a later save by the
  // file object.
  static bool read(Crop_parameters& crop, const std::string& file) { return WREN::VV_file(file).get(crop); }
  static bool write(Crop_parameters& crop, const std::string& file) { return WREN::VV_file(file).set(crop); }
};

TEST_F(CropFile, NewCropWrittenAtOnceEqualsTheGoldenFile)
{
  Valid_crop_parameters crop;
  // The flags start true while the stage bits start at zero; they agree only after a stage list
  // has been set up.
  EXPECT_EQ(crop.stages, 0u);
  EXPECT_TRUE(crop.has_flowering);
  EXPECT_TRUE(crop.has_grain_filling);
  EXPECT_DOUBLE_EQ(crop.param_reference_biomass_water_ratio(), 5.0);
  ASSERT_TRUE(write(crop, tree.path("new.crp")));
  // Never read, the stage list starts with NOCROP all the same, so that reading and saving
  // the new file changes nothing.
  EXPECT_EQ(tree.read("new.crp"), Temp_tree::read_file(data + "new_expected.crp"));
}

TEST_F(CropFile, OldFileReadsSavesAndReadsBack)
{
  tree.write("tea.crp", Temp_tree::read_file(data + "old_tea.crp"));
  Crop_parameters crop;
  ASSERT_TRUE(read(crop, tree.path("tea.crp")));
  EXPECT_EQ(crop.kind, 6);
  EXPECT_EQ(crop.land_use, SMALL_GRAIN);
  EXPECT_TRUE(crop.vernalization);
  // The sum is 77. It holds 8, the flowering bit, but not 16, the grain filling bit, which is why
  // the two flags below differ.
  EXPECT_EQ(crop.stages, 1u + 4u + 8u + 64u);
  EXPECT_TRUE(crop.has_flowering);
  EXPECT_FALSE(crop.has_grain_filling);
  EXPECT_FLOAT_EQ(crop.deg_day_base_temp, 4.5f);
  EXPECT_EQ(crop.deg_day_emerge, 120);
  EXPECT_FLOAT_EQ(crop.param_max_water_uptake(), 0.0125f);
  EXPECT_EQ(crop.start_dormancy_valid_date.date_num, 300);
  // The hardiness values of the old place are kept.
  EXPECT_EQ(crop.salvagable_days_before_maturity, 7);
  EXPECT_TRUE(crop.sensitive_to_cold);
  EXPECT_FLOAT_EQ(crop.damage_cold_temp, -4.0f);
  EXPECT_FLOAT_EQ(crop.lethal_cold_temp, -12.5f);
  EXPECT_FLOAT_EQ(crop.baseline_reference_CO2_conc, 380.0f);

  crop.deg_day_cutoff_temp = 25;
  crop.description.clear();
  // The crop is saved over the file it was read from, which still holds entries the crop has no
  // member for.
  ASSERT_TRUE(write(crop, tree.path("tea.crp")));
  // The hardiness keys now stand under [hardiness] only; the unknown entries stay; the
  // stage list is rebuilt from the flags; an empty description is written as "-".
  EXPECT_EQ(tree.read("tea.crp"), Temp_tree::read_file(data + "old_tea_saved.crp"));

  // A fresh object is used so that each value checked comes from the saved file and not from the
  // earlier read.
  Crop_parameters again;
  ASSERT_TRUE(read(again, tree.path("tea.crp")));
  EXPECT_EQ(again.description, "-");
  EXPECT_EQ(again.stages, crop.stages | PREEMERGENCE_STAGE | DORMANT_STAGE | HARVESTABLE_STAGE);
  EXPECT_FALSE(again.has_grain_filling);
  EXPECT_FLOAT_EQ(again.deg_day_cutoff_temp, 25.0f);
  EXPECT_EQ(again.salvagable_days_before_maturity, 7);
  EXPECT_TRUE(again.sensitive_to_cold);
  EXPECT_FLOAT_EQ(again.lethal_cold_temp, -12.5f);
  EXPECT_EQ(again.kind, 6);
}

TEST_F(CropFile, HardinessSectionWinsOverTheOldPlace)
{
  // Both section orders must give the same result. The old place is a fallback for each key, not
  // for the whole section: -8 beats -3, while 9 is still taken because [hardiness] does not give
  // that key.
  for (const char* order : {"crop first", "hardiness first"}) {
    SCOPED_TRACE(order);
    const std::string old_place = "[crop]\r\nlethal_cold_temp=-3\r\nsalvagable_days_before_maturity=9\r\n";
    const std::string new_place = "[hardiness]\r\nlethal_cold_temp=-8\r\n";
    tree.write("mixed.crp",
               std::string(order) == "crop first" ? old_place + new_place : new_place + old_place);
    Crop_parameters crop;
    ASSERT_TRUE(read(crop, tree.path("mixed.crp")));
    EXPECT_FLOAT_EQ(crop.lethal_cold_temp, -8.0f);
    EXPECT_EQ(crop.salvagable_days_before_maturity, 9);
  }
  // A later read does not take over what an earlier file held in the old place.
  tree.write("plain.crp", "[crop]\r\ndescription=plain\r\n");
  Crop_parameters crop;
  ASSERT_TRUE(read(crop, tree.path("mixed.crp")));
  // The value -1 is in neither file. Had the crop remembered -3 or -8 from mixed.crp, reading
  // plain.crp, which has no such key, would bring it back.
  crop.lethal_cold_temp = -1;
  ASSERT_TRUE(read(crop, tree.path("plain.crp")));
  EXPECT_FLOAT_EQ(crop.lethal_cold_temp, -1.0f);
}

TEST_F(CropFile, StageWordsAndLabelsFollowTheComparisonMode)
{
  // Bits add up over the words: ACTIVE_GROWTH 4 and FLOWERING 8 give 12, GRAIN_FILLING 16 and
  // HARVESTABLE 256 give 272. NOCROP adds nothing. Words that do not match, such as lower case in
  // exact mode, add nothing either, and an unknown class gives kind 0.
  const struct {
    bool ignore_case;
    const char* stages;
    const char* kind;
    uint32_t bits;
    uint8_t kind_value;
  } cases[] = {
      {true, "ACTIVE_GROWTH FLOWERING", "TEA", 12, 6},
      {true, "active_growth flowering", "tea", 12, 6},
      {false, "ACTIVE_GROWTH FLOWERING", "TEA", 12, 6},
      {false, "active_growth flowering", "tea", 0, 0},
      {true, "NOCROP", "COFFEE", 0, 0},
      {true, "GRAIN_FILLING HARVESTABLE", "wine_grape", 16 + 256, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stages);
    // Every row sets its mode before reading, since the mode of the row before would otherwise
    // still hold.
    if (c.ignore_case)
      platform::set_text_compare_ignore_case();
    else
      platform::reset_text_compare_mode();
    tree.write("c.crp", std::string("[crop]\r\nclass=") + c.kind + "\r\nstages=" + c.stages + "\r\n");
    Crop_parameters crop;
    ASSERT_TRUE(read(crop, tree.path("c.crp")));
    EXPECT_EQ(crop.stages, c.bits);
    EXPECT_EQ(crop.has_flowering, (c.bits & 8) != 0);
    EXPECT_EQ(crop.has_grain_filling, (c.bits & 16) != 0);
    EXPECT_EQ(crop.kind, c.kind_value);
  }
}

TEST_F(CropFile, StageListIsRebuiltFromTheFlags)
{
  Crop_parameters crop;
  crop.stages_string = "ACTIVE_GROWTH FLOWERING";
  // Parsing also sets the flags: has_grain_filling starts true and is cleared here because the
  // list lacks that word, so the rebuilt list leaves it out.
  crop.setup_stages();
  EXPECT_EQ(crop.stages, 12u);
  crop.setup_stages_string();
  EXPECT_EQ(crop.stages_string,
            "NOCROP PREPLANTING PREEMERGENCE ACTIVE_GROWTH FLOWERING MATURITY DORMANT HARVESTABLE ");

  crop.has_grain_filling = true;
  crop.setup_stages_string();
  // Rebuilding the list adds the grain filling bit, 12 + 16 = 28, but no bits for the other names
  // it writes, such as DORMANT. Those appear only when the list is parsed again.
  EXPECT_EQ(crop.stages, 12u + 16u);
  EXPECT_NE(crop.stages_string.find("FLOWERING GRAIN_FILLING MATURITY"), std::string::npos);
}

TEST_F(CropFile, AccessorsConvertUnits)
{
  Crop_parameters crop;
  EXPECT_FLOAT_EQ(crop.param_max_water_uptake(), 0.01f);
  EXPECT_FLOAT_EQ(crop.param_max_fruit_load_kg_m2(), 0.5f);
  EXPECT_FLOAT_EQ(crop.param_reference_light_to_biomass(), 0.003f);
  EXPECT_EQ(crop.param_land_use(), ROW_CROPS);
}

TEST_F(CropFile, FallowKeepsWhatItDoesNotSet)
{
  Crop_parameters crop;
  // These members get values of their own first, so that a fallow setup which reset them would be
  // noticed.
  crop.kind = 4;
  crop.fract_total_solids = 0.2f;
  crop.max_canopy_height = 2.5f;
  crop.perennial = true;
  crop.initialize_fallow();
  EXPECT_EQ(crop.description, common_translate(699));
  EXPECT_EQ(crop.land_use, FALLOW);
  EXPECT_FALSE(crop.perennial);
  EXPECT_EQ(crop.deg_day_peak_LAI, 1000);
  EXPECT_FLOAT_EQ(crop.max_root_depth, 0.001f);
  EXPECT_FLOAT_EQ(crop.N_min_concentration_mature, 0.012f);
  EXPECT_FLOAT_EQ(crop.osmotic_pot_50, -200.0f);
  EXPECT_EQ(crop.kind, 4);
  EXPECT_FLOAT_EQ(crop.fract_total_solids, 0.2f);
  EXPECT_FLOAT_EQ(crop.max_canopy_height, 2.5f);
}

}  // namespace
