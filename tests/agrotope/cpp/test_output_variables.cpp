/*
 * Checks what is derived from an output variable's code (class colour, description, table row),
 * how a row's warning maximum grows, and which file names a run's output gets. AG_output_variables
 * is one table shared by the whole program, and set_AG_output_variable_max_warning_range changes
 * it in place. Tests that depend on its values therefore call reset_AG_output_variables first. The
 * file name test works on real folders, because building some names also creates the run's folder.
 */
#include "agrotope/cpp/output_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "tests/support/temp_tree.h"

namespace {

TEST(OutputVariables, ClassColourAndDescription)
{
  // The second byte of the code selects the class, its high digit the group and its low digit the
  // sub-class: 0x85020001 has 02, group 0 (Atmospheric), sub-class 2 (evapotranspiration). A
  // sub-class without a name leaves the text after the colon empty, and an unknown group leaves
  // both parts empty.
  const struct {
    uint32_t code;
    uint32_t colour;
    const char* description;
  } cases[] = {
      {0xC0131000, 0xFFFFFF, "Soil: freezing"},  // a layer code: the top byte's flags do not count
      {0x85020001, 0xFEEFEF, "Atmospheric: evapotranspiration"},
      {0x80210007, 0xCCFFBB, "Crop: growth"},
      {0x80230002, 0xCCFFBB, "Crop: nitrogen"},
      {0x002A0000, 0xCCFFBB, "Crop: specific"},
      {0x80300001, 0xFFFFDB, "Residue: general"},
      {0x00410000, 0xAAAAFF, "Water table: "},  // beyond the group's one sub-class
      {0x00540000, 0xFFDDCC, "Management: "},
      {0x00520000, 0xFFDDCC, "Management: nitrogen"},
      {0x00700000, 0xFFFFFF, "Other: computed"},
      {0x00060000, 0xFFFFFF, "Atmospheric: "},
      {0x00600000, 0xFFFFFF, "-: "},
      {0x00950000, 0xFFFFFF, ": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    agrotope_smart_variable_code code(c.code);
    EXPECT_EQ(code.get_class_color(), c.colour);
    // Starts with old text to show that the description replaces it and is not appended.
    std::string text = "old";
    EXPECT_EQ(code.get_class_description(text), c.description);
  }
}

TEST(OutputVariables, TableRowsAndLookup)
{
  reset_AG_output_variables();
  EXPECT_EQ(AG_output_variables[0].code, 0x87210001u);
  EXPECT_EQ(AG_output_variables[18].min_warning, -20.0f);
  EXPECT_EQ(AG_output_variables[AG_output_variable_count - 1].code, 0xC5350100u);
  // One row follows the counted ones, with code 0, so reading at the index
  // AG_output_variable_count stays inside the array.
  EXPECT_EQ(AG_output_variables[AG_output_variable_count].code, 0u);
  // Two rows share a code: the first is found.
  EXPECT_EQ(find_AG_output_variable(0xC5131400), &AG_output_variables[38]);
  EXPECT_EQ(find_AG_output_variable(0x12345678), nullptr);
}

TEST(OutputVariables, WarningMaximumGrowsToARoundedLimit)
{
  // Row 0x80210004 starts with a maximum of 4. A highest value of 347 exceeds it and is rounded up
  // in its leading digit to 400; 5 is already round and stays 5. Values below the limit, NaN and
  // infinity leave the 4 as it was.
  const struct {
    uint32_t code;
    float highest;
    float expected_max;
  } cases[] = {
      {0x80210007, 347, 1000},  // within the row's 1000: kept
      {0x80210004, 347, 400},
      {0x80210004, 5, 5},
      {0x8521000B, 16, 20},
      {0x8521000D, 12, 30},
      {0x80210004, 0.35f, 4},
      {0x80210004, -1e30f, 4},
      {0x80210004, std::numeric_limits<float>::quiet_NaN(), 4},
      {0x80210004, std::numeric_limits<float>::infinity(), 4},
      {0x80210004, 3e38f, 3e38f},  // no power of ten above it is a float
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highest);
    // Without a reset for each case the 400 left by the value 347 would still stand when 5 is
    // tried, and the expected 5 would not be met.
    reset_AG_output_variables();
    set_AG_output_variable_max_warning_range(c.code, c.highest);
    EXPECT_FLOAT_EQ(find_AG_output_variable(c.code)->max_warning, c.expected_max);
  }
  reset_AG_output_variables();
  set_AG_output_variable_max_warning_range(0x12345678, 1e6f);  // not in the table: nothing changes
  EXPECT_FLOAT_EQ(find_AG_output_variable(0x80210004)->max_warning, 4);
}

TEST(OutputVariables, OutputFileNamesOfARun)
{
  Temp_tree tree;
  const WREN::File_name sim(tree.path("runs/wheat.sim"));
  // Just the parent folder is made here. wheat.sim itself does not exist, as the names are derived
  // from its path alone.
  std::filesystem::create_directories(tree.path("runs"));

  // Building this name creates runs/wheat, the simulation's path without its extension; the next
  // check relies on that.
  EXPECT_EQ(std::string(Agrotope_schedule_filename(sim)), tree.path("runs/wheat/schedule.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(tree.path("runs/wheat")));
  EXPECT_EQ(std::string(Agrotope_totals_txt_filename(sim)), tree.path("runs/wheat/totals.txt"));
  Agrotope_totals_htm_filename totals_htm(sim);
  EXPECT_EQ(std::string(totals_htm), tree.path("runs/wheat/totals.htm"));
  EXPECT_EQ(totals_htm.get_filter_label(), "Agrotope output totals formated");
  EXPECT_EQ(std::string(Agrotope_detail_filename(sim)), tree.path("runs/wheat/detail.txt"));

  // The soil profile name adds a subfolder but does not create it, so code that writes there has
  // to make the folder first.
  SIM_output_soil_profile_filename water(sim, WREN::File_name("water.dat"));
  EXPECT_EQ(std::string(water), tree.path("runs/wheat/soil_profile/water.dat"));
  EXPECT_FALSE(std::filesystem::exists(tree.path("runs/wheat/soil_profile")));

  // A folder name is treated as the simulation file's name.
  SIM_output_filename in_folder(WREN::Directory_name(tree.path("runs/maize")), WREN::File_name("daily.xls"));
  EXPECT_EQ(std::string(in_folder), tree.path("runs/maize/daily.xls"));
}

TEST(OutputVariables, SublayersAreCleared)
{
  // One element more than is cleared: elements 0 to 38 become zero, and the 1.5 left in element 39
  // shows that clear_sublayer_array stops after 39.
  double sublayers[40];
  for (double& v : sublayers) v = 1.5;
  clear_sublayer_array(sublayers);
  for (int i = 0; i < 39; ++i) EXPECT_EQ(sublayers[i], 0.0) << i;
  EXPECT_EQ(sublayers[39], 1.5);
}

}  // namespace
