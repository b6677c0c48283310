/*
 * Reads Simulation_parameters records from simulation files and writes them back, checking
 * defaults, choices made from old and new keys, and path handling. Text goes from a scratch file
 * through WREN::VV_file into the record, and back through the same class to the file, where the
 * tests look at single lines or at the whole text. Constructing a record already sets its defaults
 * and takes the report format from the global options, so those options must be set before the
 * record is made. The fixture resets these shared options before and after each test. Chemical
 * profiles and qualify() are tested on objects in memory.
 */
#include "agrotope/cpp/simulation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "agrotope/cpp/options.h"
#include "platform/os/text_compare.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/simulation/";

// Finds a whole line and not a part of one: "ID=4" is not found in a text that has "ID=42". The
// line feed put before the text lets the first line match as well. The line must end in CR LF, so
// a last line without a line end is not found.
bool has_line(const std::string& text, const std::string& line)
{
  return ("\n" + text).find("\n" + line + "\r\n") != std::string::npos;
}

// A scratch working folder, the suite's phrase table and the options' defaults, as the main
// program runs.
class SimulationFile : public With_suite_phrases {
 protected:
  Temp_tree tree;

  void SetUp() override
  {
    With_suite_phrases::SetUp();
    // The options are shared by the whole process. Resetting them here gives the test known
    // defaults whatever ran before it.
    reset_global_options();
    tree.enter(".");
  }
  // Undoes changes such as the last_format set in NewRecordWrittenAtOnce, also when that test
  // fails.
  void TearDown() override { reset_global_options(); }

  // Writes `text` as the file, reads it into the record.
  void read_text(Simulation_parameters& record, const std::string& name, const std::string& text)
  {
    tree.write(name, text);
    // A failed ASSERT leaves this helper and not the test that called it, so the calling test
    // still runs its own checks.
    ASSERT_TRUE(WREN::VV_file(tree.path(name)).get(record)) << name;
  }
  // Saves the record over the file and returns the file's text.
  std::string save(Simulation_parameters& record, const std::string& name)
  {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. If the write
    // fails, the text returned is whatever can be read from the file then.
    EXPECT_TRUE(WREN::VV_file(tree.path(name)).set(record)) << name;
    return tree.read(name);
  }
};

TEST_F(SimulationFile, NewRecordWrittenAtOnce)
{
  // Set before the record is constructed, since the constructor takes its report format from here.
  global_options.last_format = std::string("daily.FMT");
  Simulation_parameters record;
  EXPECT_EQ(std::string(record.report_format_filename), "daily.FMT");
  EXPECT_EQ(record.report_format_filename.get_preferred_extension(), "FMT");
  EXPECT_EQ(std::string(record.statsgo_mapunit_dbf), "wa\\mapunit.dbf");
  EXPECT_EQ(std::string(record.recalibration_filename), "Optional (Currently not selected)");
  EXPECT_EQ(record.recalibration_filename.get_preferred_extension(), "rcl");
  EXPECT_FALSE(record.override_layer_thickness);
  for (float thickness : record.layer_thickness_32) EXPECT_EQ(thickness, 0.0f);
  // Each range-checked value put its default into its variable.
  EXPECT_EQ(record.residue_N_conc_32, 0.0f);
  EXPECT_EQ(record.decomposition_time, 60);
  // The key of a layer value is its index as text, which is how a line such as "12=..." finds its
  // layer. The H2O array also has an entry for index 0.
  EXPECT_EQ(record.v_N_NO3[12]->key, "12");
  EXPECT_EQ(record.v_H2O[0]->key, "0");

  const std::string text = save(record, "new.SIM");
  EXPECT_EQ(text, Temp_tree::read_file(data + "new_expected.SIM"));
  // The comparison above covers these lines too. Checking them singly makes a failure name the key
  // that changed.
  for (const char* line : {"description=-", "finite_diff=0", "runoff=1", "infiltration_model=cascade",
                           "runoff_model=curve_number", "snow_pack_model=simple", "years_in_rotation=1",
                           "initial_CO2_conc=350.00000", "cell_width=1.00000"})
    EXPECT_TRUE(has_line(text, line)) << line;
}

// The older switches finite_diff and runoff are read along with the model keys. finite_diff=1 wins
// over infiltration_model, and runoff=1 wins over runoff_model=none, but runoff=0 gives way to
// runoff_model=numerical. An unknown runoff label leaves the curve number default, while an
// unknown snow pack label gives no snow pack. Saving writes old and new keys that agree: numerical
// runoff read with runoff=0 is written with runoff=1.
TEST_F(SimulationFile, ModelChoicesFromOlderAndNewerKeys)
{
  const struct {
    const char* keys;
    uint8_t infiltration;
    uint8_t runoff;
    uint8_t snow_pack;
    // Up to three lines that the saved file must hold; unused places are left empty and skipped by
    // the loop below.
    const char* written[3];
  } cases[] = {
      {"finite_diff=1\r\n",
       FINITE_DIFFERENCE_MODEL,
       CURVE_NUMBER_RUNOFF_MODEL,
       SIMPLE_SNOW_PACK,
       {"infiltration_model=finite_diff", "finite_diff=1", "runoff=1"}},
      {"finite_diff=1\r\ninfiltration_model=no_infiltration\r\n",
       FINITE_DIFFERENCE_MODEL,
       CURVE_NUMBER_RUNOFF_MODEL,
       SIMPLE_SNOW_PACK,
       {"infiltration_model=finite_diff", "finite_diff=1", ""}},
      {"infiltration_model=no_infiltration\r\n",
       NO_INFILTRATION,
       CURVE_NUMBER_RUNOFF_MODEL,
       SIMPLE_SNOW_PACK,
       {"infiltration_model=no_infiltration", "finite_diff=0", ""}},
      {"runoff=1\r\nrunoff_model=none\r\n",
       CASCADE_MODEL,
       CURVE_NUMBER_RUNOFF_MODEL,
       SIMPLE_SNOW_PACK,
       {"runoff_model=curve_number", "runoff=1", ""}},
      {"runoff=0\r\nrunoff_model=none\r\n",
       CASCADE_MODEL,
       NO_RUNOFF_MODEL,
       SIMPLE_SNOW_PACK,
       {"runoff_model=none", "runoff=0", ""}},
      {"runoff=0\r\nrunoff_model=numerical\r\n",
       CASCADE_MODEL,
       NUMERICAL_RUNOFF_MODEL,
       SIMPLE_SNOW_PACK,
       {"runoff_model=numerical", "runoff=1", ""}},
      // Written before the model keys: runoff switched off stays off.
      {"runoff=0\r\n",
       CASCADE_MODEL,
       NO_RUNOFF_MODEL,
       SIMPLE_SNOW_PACK,
       {"runoff_model=none", "runoff=0", ""}},
      {"runoff_model=sideways\r\n", CASCADE_MODEL, CURVE_NUMBER_RUNOFF_MODEL, SIMPLE_SNOW_PACK, {"", "", ""}},
      {"snow_pack_model=Tarnwell\r\n",
       CASCADE_MODEL,
       CURVE_NUMBER_RUNOFF_MODEL,
       TARNWELL_SNOW_PACK,
       {"snow_pack_model=Tarnwell", "", ""}},
      {"snow_pack_model=deep\r\n",
       CASCADE_MODEL,
       CURVE_NUMBER_RUNOFF_MODEL,
       NO_SNOW_PACK,
       {"snow_pack_model=none", "", ""}},
  };
  for (const auto& c : cases) {
    // A new record for each case, so a key that the case leaves out shows its default and not the
    // choice of the case before.
    Simulation_parameters record;
    read_text(record, "choice.SIM", std::string("[simulation]\r\n") + c.keys);
    EXPECT_EQ(record.infiltration_model, c.infiltration) << c.keys;
    EXPECT_EQ(record.runoff_model, c.runoff) << c.keys;
    EXPECT_EQ(record.snow_pack_model, c.snow_pack) << c.keys;
    const std::string text = save(record, "choice.SIM");
    for (const char* line : c.written)
      if (*line) {
        EXPECT_TRUE(has_line(text, line)) << c.keys << " -> " << line;
      }
  }
}

TEST_F(SimulationFile, LabelsIgnoreCaseOnceThePhraseTableIsLoaded)
{
  // Called before the file is read, because labels are matched during the read. A label that did
  // not match would show: the snow pack would become none and the runoff model would stay curve
  // number, as "deep" and "sideways" do in the cases above.
  platform::set_text_compare_ignore_case();
  Simulation_parameters record;
  read_text(record, "case.SIM", "[Simulation]\r\nSnow_Pack_Model=tarnwell\r\nrunoff_model=NUMERICAL\r\n");
  EXPECT_EQ(record.snow_pack_model, TARNWELL_SNOW_PACK);
  EXPECT_EQ(record.runoff_model, NUMERICAL_RUNOFF_MODEL);
}

// The ID decides, not the [thickness] section. No ID or an ID of -1 leaves the override off
// although thicknesses are given; 0 and 17 turn it on, and 0 does so without a [thickness]
// section.
TEST_F(SimulationFile, LayerThicknessOverrideOnlyForGisPolygons)
{
  const struct {
    const char* text;
    bool override_thickness;
  } cases[] = {
      {"[simulation]\r\ndescription=x\r\n[thickness]\r\n1=0.2\r\n", false},
      {"[simulation]\r\nID=-1\r\n[thickness]\r\n1=0.2\r\n", false},
      {"[simulation]\r\nID=0\r\n", true},
      {"[simulation]\r\nID=17\r\n[thickness]\r\n1=0.2\r\n", true},
  };
  for (const auto& c : cases) {
    Simulation_parameters record;
    read_text(record, "gis.SIM", c.text);
    EXPECT_EQ(record.override_layer_thickness, c.override_thickness) << c.text;
  }
}

TEST_F(SimulationFile, OldFileMigratesAndKeepsWhatNothingBinds)
{
  // Works on a copy, because the record is saved over the file at the end.
  tree.write("old.SIM", Temp_tree::read_file(data + "old.SIM"));
  Simulation_parameters record;
  // Both names are set before the read to show how far it reaches: the one at index 3 is emptied,
  // the one at index 20 is left alone.
  record.chemical_names[3] = "atrazine";
  record.chemical_names[20] = "kept";
  ASSERT_TRUE(WREN::VV_file(tree.path("old.SIM")).get(record));
  EXPECT_EQ(record.infiltration_model, FINITE_DIFFERENCE_MODEL);
  EXPECT_EQ(record.runoff_model, NO_RUNOFF_MODEL);
  EXPECT_EQ(record.snow_pack_model, NO_SNOW_PACK);
  EXPECT_EQ(record.chemical_names[3], "");
  EXPECT_EQ(record.chemical_names[20], "kept");
  // Layers are 1 to 12: keys "0" and "13" are not the record's.
  EXPECT_EQ(record.H2O[0], 0.0f);
  EXPECT_FLOAT_EQ(record.H2O[1], 0.3f);
  EXPECT_FLOAT_EQ(record.H2O[2], 0.25f);
  // The denitrification adjustment is read only from [NO3].
  EXPECT_FLOAT_EQ(record.adjust_denitrify_32, 0.3f);
  EXPECT_FLOAT_EQ(record.max_transform_depth_32, 0.4f);
  EXPECT_FLOAT_EQ(record.N_NO3[1], 12.5f);
  // Reading keeps a name with a drive letter and backslashes as written.
  EXPECT_EQ(std::string(record.soil_filename), "C:\\sims\\soil.sil");
  EXPECT_EQ(record.years_in_rotation, 2);

  EXPECT_EQ(save(record, "old.SIM"), Temp_tree::read_file(data + "old_saved.SIM"));
}

TEST_F(SimulationFile, RoundTripWithOverridesAndProfiles)
{
  Simulation_parameters record;
  // An ID of 0 or more is needed for the copy to take the layer thicknesses as an override; see
  // the check of that flag below.
  record.ID = 42;
  record.description = "Polygon 42 of the watershed";
  record.run_nitrogen = record.run_salinity = record.simulate_CO2 = record.subsurface_flow = true;
  record.plot_view = false;
  record.runoff_model = NUMERICAL_RUNOFF_MODEL;
  record.snow_pack_model = TARNWELL_SNOW_PACK;
  record.starting_date.set(2001, 3, 15);
  record.ending_date.set(2004, 12, 31);
  record.soil_filename = std::string("soils/loam.sil");
  record.override_weather_filename = GEN_DAT_QWD_filename(std::string("wx/AMES1999.DAT"));
  record.water_table_filename = std::string("tables/high.wtb");
  record.override_soil_steepness = 7.5f;
  record.override_site_aspect = 180;
  record.automatic_irrigation_disable = true;
  record.statsgo_mapunit_dbf = std::string("statsgo/ia/mapunit.dbf");
  record.statsgo_muid = "IA169";
  record.statsgo_seqnum = 3;
  record.cell_width = 30;
  record.initial_water_table_salinity_32 = 2.5f;
  record.annual_CO2_change_32 = 1.5f;
  record.adjust_nitrify_32 = 1.1f;
  record.adjust_denitrify_32 = 0.4f;
  // The year is 0 in this date, and it must come back from the file unchanged like the full dates
  // above.
  record.H2O_recalibrate_date.set(0, 4, 1);
  // Layers run from 1 to 12, so index 0 is left out. The values grow with the layer, so a shifted
  // or swapped layer would not compare equal.
  for (int layer = 1; layer <= 12; ++layer) {
    record.H2O[layer] = 0.2f + 0.01f * layer;
    record.N_NO3[layer] = 10.0f * layer;
    record.N_NH4[layer] = 1.0f * layer;
    record.percent_organic_matter[layer] = 0.5f * layer;
    record.layer_thickness_32[layer] = 0.05f * layer;
    record.salt[layer] = 0.1f * layer;
  }
  auto* profile = new initial_chemical_profile("atrazine");
  record.initial_chemical_profiles.append(profile);
  const std::string text = save(record, "round.SIM");
  EXPECT_TRUE(has_line(text, "[thickness]"));
  // Layer 12 of the thickness is 0.05 * 12 = 0.6, written with five decimals. At layer 12 the
  // other profiles hold other values, such as 1.2 for salt and 6 for organic matter, so this line
  // can come from the thickness alone.
  EXPECT_TRUE(has_line(text, "12=0.60000"));
  EXPECT_EQ(text.find("atrazine"), std::string::npos);

  Simulation_parameters copy;
  ASSERT_TRUE(WREN::VV_file(tree.path("round.SIM")).get(copy));
  EXPECT_EQ(copy.ID, 42);
  EXPECT_EQ(copy.description, record.description);
  EXPECT_TRUE(copy.run_nitrogen && copy.run_salinity && copy.simulate_CO2 && copy.subsurface_flow);
  EXPECT_FALSE(copy.plot_view);
  EXPECT_EQ(copy.runoff_model, NUMERICAL_RUNOFF_MODEL);
  EXPECT_EQ(copy.snow_pack_model, TARNWELL_SNOW_PACK);
  EXPECT_EQ(copy.starting_date, record.starting_date);
  EXPECT_EQ(copy.ending_date, record.ending_date);
  EXPECT_EQ(copy.H2O_recalibrate_date, record.H2O_recalibrate_date);
  EXPECT_EQ(std::string(copy.override_weather_filename), "wx/AMES1999.DAT");
  EXPECT_EQ(std::string(copy.water_table_filename), "tables/high.wtb");
  EXPECT_EQ(copy.override_site_aspect, 180.0f);
  EXPECT_TRUE(copy.automatic_irrigation_disable);
  EXPECT_EQ(copy.statsgo_muid, "IA169");
  EXPECT_EQ(copy.statsgo_seqnum, 3);
  // The test did not set this flag on the first record. Reading ID=42 turns it on in the copy.
  EXPECT_TRUE(copy.override_layer_thickness);
  EXPECT_FLOAT_EQ(copy.adjust_nitrify_32, 1.1f);
  EXPECT_FLOAT_EQ(copy.adjust_denitrify_32, 0.4f);
  for (int layer = 1; layer <= 12; ++layer) {
    // The values have been through text with five decimals, so they are compared as nearly equal
    // floats.
    EXPECT_FLOAT_EQ(copy.layer_thickness_32[layer], record.layer_thickness_32[layer]) << layer;
    EXPECT_FLOAT_EQ(copy.percent_organic_matter[layer], record.percent_organic_matter[layer]) << layer;
    EXPECT_FLOAT_EQ(copy.salt[layer], record.salt[layer]) << layer;
  }
  // The profiles live only in memory.
  EXPECT_TRUE(copy.initial_chemical_profiles.empty());
  // Saving what was read gives the same text again, so repeated opening and saving does not make
  // the file drift.
  EXPECT_EQ(save(copy, "round.SIM"), text);
}

TEST_F(SimulationFile, ChemicalProfiles)
{
  initial_chemical_profile profile("metolachlor");
  std::string label;
  // The sign in front of the name shows whether the profile is enabled.
  EXPECT_EQ(profile.label(label), "+metolachlor");
  profile.enabled = false;
  EXPECT_EQ(profile.label(label), "-metolachlor");
  EXPECT_EQ(profile.adjustment_32, 1.0f);
  EXPECT_EQ(profile.v_soil_moisture_influence.key, "soil_moisture_influence_override");
  // Comparing addresses shows that the checker refers to the profile's own variable. With a copy,
  // later changes to the profile would not be checked.
  EXPECT_EQ(&profile.v_soil_moisture_influence.value, &profile.soil_moisture_influence_override_32);
  EXPECT_EQ(&profile.v_half_life.value, &profile.half_life);

  // Another chemical chosen: the layers start again from 0.
  profile.chemical[4] = 3.5f;
  // Kept for comparison and not followed after initialize(), which puts a new checker in this
  // place.
  WREN_valid_float_32_translating* old_layer_4 = profile.v_chemical[4].get();
  profile.initialize();
  EXPECT_EQ(profile.chemical[4], 0.0f);
  EXPECT_NE(profile.v_chemical[4].get(), old_layer_4);
  // The new checker must be bound to the same variable as the one it replaces.
  EXPECT_EQ(&profile.v_chemical[4]->value, &profile.chemical[4]);
  EXPECT_EQ(profile.v_chemical[12]->key, "12");

  // A negative concentration is an error only beyond the -0.0001 allowance.
  profile.chemical[1] = -0.00005f;
  {
    std::ostringstream row;
    // -0.00005 lies within the allowance of 0.0001 and passes, while -0.01 below lies beyond it
    // and is an error. validate() also writes to the stream, but the status is what counts here.
    EXPECT_EQ(profile.v_chemical[1]->validate(row), good_status);
  }
  profile.chemical[1] = -0.01f;
  std::ostringstream row;
  EXPECT_EQ(profile.v_chemical[1]->validate(row), error_low_status);
}

// Relative names become absolute from the given folder, and an absolute name stays. The texts that
// stand for "not selected", an empty name and the report format must not be joined to a folder, or
// they would turn into paths of files that were never chosen.
TEST_F(SimulationFile, QualifyLeavesUnselectedNamesAndTheReportFormat)
{
  Simulation_parameters record;
  record.location_filename = std::string("..\\sites\\ames.loc");
  record.management_filename = std::string("wheat.mgs");
  record.rotation_filename = std::string("/abs/crops.rot");
  record.report_format_filename = std::string("daily.FMT");
  EXPECT_TRUE(record.qualify(WREN::Directory_name(std::string("/runs/maize"))));
  EXPECT_EQ(std::string(record.soil_filename), "Required (This must be selected)");
  // Backslashes are taken as separators and ".." is resolved: "..\sites\ames.loc" from /runs/maize
  // gives /runs/sites/ames.loc.
  EXPECT_EQ(std::string(record.location_filename), "/runs/sites/ames.loc");
  EXPECT_EQ(std::string(record.override_weather_filename), "");
  EXPECT_EQ(std::string(record.management_filename), "/runs/maize/wheat.mgs");
  EXPECT_EQ(std::string(record.recalibration_filename), "Optional (Currently not selected)");
  // This placeholder is spelled with an underscore, unlike the one for recalibration, and must be
  // kept letter for letter.
  EXPECT_EQ(std::string(record.water_table_filename), "Optional (Currently not_selected)");
  EXPECT_EQ(std::string(record.rotation_filename), "/abs/crops.rot");
  EXPECT_EQ(std::string(record.report_format_filename), "daily.FMT");

  // Without a folder: the working folder.
  Simulation_parameters here;
  here.soil_filename = std::string("loam.sil");
  here.rotation_filename = std::string("");
  EXPECT_TRUE(here.qualify());
  // The fixture made the scratch folder the working folder, so the bare name resolves there. The
  // emptied rotation name below must stay empty and not become the folder itself.
  EXPECT_EQ(std::string(here.soil_filename), tree.path("loam.sil"));
  EXPECT_EQ(std::string(here.rotation_filename), "");
  EXPECT_EQ(std::string(here.location_filename), "Required (This must be selected)");
}

}  // namespace
