#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "agrotope/cpp/crop.h"
#include "platform/os/text_compare.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"
#include "wren/translator.h"

namespace {

const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/crop/";

// Works in a scratch folder with the suite's phrase table loaded; the reports name the
// crop files as given, relative to it.
class CropReport : public With_suite_phrases {
 protected:
  Temp_tree tree;

  void SetUp() override
  {
    With_suite_phrases::SetUp();
    tree.enter("crops");
  }

  // Copies a fixture into the scratch folder and reads it into the crop.
  void load(Valid_crop_parameters& crop, const std::string& fixture)
  {
    tree.write("crops/" + fixture, Temp_tree::read_file(data + fixture));
    ASSERT_TRUE(WREN::VV_file(fixture).get(crop));
  }
  std::string report(const std::string& name) const { return tree.read("crops/" + name); }
};

size_t count(const std::string& text, const std::string& part)
{
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(CropReport, NewCropHasFourWarningRows)
{
  Valid_crop_parameters crop;
  ASSERT_TRUE(WREN::VV_file("new.crp").set(crop));
  EXPECT_EQ(crop.validate(CRP_filename("new.crp")), warning_low_status);
  EXPECT_EQ(crop.v_deg_day_leaf_duration.status, warning_low_status);
  EXPECT_EQ(crop.v_decomposition_time.status, warning_low_status);
  EXPECT_EQ(crop.v_salt_tolerance_P.status, warning_low_status);
  EXPECT_EQ(crop.v_osmotic_pot_50.status, warning_high_status);
  EXPECT_EQ(crop.v_max_LAI.status, good_status);
  // Objects without a row keep the status they were made with.
  EXPECT_EQ(crop.v_initial_GAI.status, ready_status);

  const std::string html = report("new.htm");
  EXPECT_EQ(html, Temp_tree::read_file(data + "new_expected.htm"));
  EXPECT_EQ(count(html, "<TR><TD>"), 62u);
  EXPECT_EQ(count(html, "<TD BGCOLOR=\"YELLOW\">"), 4u);
  EXPECT_EQ(count(html, "<TR><TD>Maximum fruit load"), 2u);
  EXPECT_EQ(html.find("Warning:"), std::string::npos);
}

TEST_F(CropReport, NotesBeforeTheTableLeaveTheStatusAlone)
{
  Valid_crop_parameters crop;
  load(crop, "notes.crp");
  // The rows decide the status (the base temperature is high, the cutoff temperature and
  // the flowering thermal time low); the notes add nothing to it.
  EXPECT_EQ(crop.validate(CRP_filename("notes.crp")), warning_low_status);
  EXPECT_EQ(crop.v_deg_day_base_temp.status, warning_high_status);
  const std::string html = report("notes.htm");
  EXPECT_EQ(html, Temp_tree::read_file(data + "notes_expected.htm"));
  EXPECT_NE(html.find("(    12)\r\nmust be less than Optimum mean daily temperature for growth (    10)<P>"),
            std::string::npos);
  // Perennial, and no vernalization requirement: no leaf duration, no vernalization rows
  // or notes.
  EXPECT_EQ(count(html, "<TR><TD>"), 59u);
  EXPECT_EQ(html.find("Leaf duration in thermal time"), std::string::npos);
  EXPECT_EQ(html.find("Vernalization requirement"), std::string::npos);
}

TEST_F(CropReport, VernalizationNotesLowerTheStatus)
{
  Valid_crop_parameters crop;
  load(crop, "vernalization.crp");
  EXPECT_EQ(crop.validate(CRP_filename("vernalization.crp")), error_high_status);
  EXPECT_EQ(crop.v_vernalization_low_temp.status, error_high_status);
  const std::string html = report("vernalization.htm");
  EXPECT_EQ(html, Temp_tree::read_file(data + "vernalization_expected.htm"));
  EXPECT_NE(html.find("(  50.00000 ) must be less than End of vernalization ( 40.00)"), std::string::npos);
}

TEST_F(CropReport, EqualValuesWriteNoNote)
{
  const struct {
    const char* what;
    void (*change)(Crop_parameters&);
  } cases[] = {
      {"base equals optimum", [](Crop_parameters& c) { c.deg_day_base_temp = c.opt_temp_for_growth = 10; }},
      {"cutoff equals optimum",
       [](Crop_parameters& c) { c.deg_day_cutoff_temp = c.opt_temp_for_growth = 20; }},
      {"damage equals lethal", [](Crop_parameters& c) { c.damage_cold_temp = c.lethal_cold_temp = -5; }},
      {"flowering equals emergence",
       [](Crop_parameters& c) { c.deg_day_begin_flower = c.deg_day_emerge = 200; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Valid_crop_parameters crop;
    c.change(crop);
    // The file does not exist: reported, and the values are checked all the same.
    EXPECT_EQ(crop.validate(CRP_filename("absent.crp")), missing_status);
    const std::string html = report("absent.htm");
    EXPECT_NE(html.find("Missing"), std::string::npos);
    EXPECT_EQ(html.find("Warning:"), std::string::npos);
    EXPECT_EQ(count(html, "<TR><TD>"), 62u);
  }
}

TEST_F(CropReport, LightToBiomassIsJudgedInTheUnitsItIsHeldIn)
{
  Valid_crop_parameters crop;
  // As the crop editor holds it while the user works: x1000, in g/MJ.
  crop.reference_light_to_biomass *= 1000;
  crop.v_light_to_biomass.set_units_phrase(661);
  crop.validate(CRP_filename("edited.crp"));
  EXPECT_EQ(crop.v_light_to_biomass.status, good_status);
  EXPECT_NE(report("edited.htm").find("<TD BGCOLOR=\"lightgreen\">3.00<TD> g/MJ<TD"), std::string::npos);

  crop.reference_light_to_biomass /= 1000;
  crop.v_light_to_biomass.set_units_phrase(662);
  EXPECT_STREQ(crop.v_light_to_biomass.units, "kg/MJ");
}

TEST_F(CropReport, AReportThatCannotBeWrittenStillGivesTheStatus)
{
  Valid_crop_parameters crop;
  // The report's name is taken by a folder: nothing can replace it.
  tree.write("crops/x.htm/keep", "kept");
  EXPECT_EQ(crop.validate(CRP_filename("x.crp")), missing_status);
  EXPECT_EQ(tree.read("crops/x.htm/keep"), "kept");
  EXPECT_EQ(crop.validate(CRP_filename("no_such_folder/x.crp")), missing_status);
}

}  // namespace
