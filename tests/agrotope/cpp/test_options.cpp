/*
 * Reads and writes Agrotope_option_data through WREN::VV_file and checks the defaults, the flag
 * worked out from the model's name, and what a save keeps of an existing file. The two helpers
 * open a VV_file of their own on each call, so nothing but the file on disk links a save to the
 * next read. Tests that save work on a copy in a Temp_tree, and the fixture itself is just read.
 * The last test changes the shared global_options and puts them back.
 */
#include "agrotope/cpp/options.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

const std::string fixture = std::string(AGRO_TEST_DATA) + "/agrotope/options.ini";

// A false result leaves the options usable: the missing-file test below goes on to check the
// defaults in the same record.
bool read(Agrotope_option_data& options, const std::string& file)
{
  WREN::VV_file vv(file);
  return vv.get(options);
}

bool write(Agrotope_option_data& options, const std::string& file)
{
  WREN::VV_file vv(file);
  return vv.set(options);
}

TEST(Options, DefaultsWhenTheFileIsMissing)
{
  Agrotope_option_data options;
  EXPECT_FALSE(read(options, "/nonexistent/AGROTOPE.INI"));
  EXPECT_EQ(options.language, "en");
  EXPECT_EQ(std::string(options.preferred_simulation_model), "/ag_suite/agrotope/agrun");
  // The default name has neither folder nor extension. The extension is held apart from it, so
  // "format" and "FMT" are checked separately.
  EXPECT_EQ(std::string(options.last_format), "format");
  EXPECT_EQ(options.last_format.get_preferred_extension(), "FMT");
  EXPECT_EQ(std::string(options.last_soil), "soil");
  EXPECT_EQ(options.last_soil.get_filter_label(), "Soil");
  EXPECT_EQ(options.last_watershed.get_filter_label(), "Watershed modeling project");
  EXPECT_FALSE(options.last_run_was_pascal_version);
}

TEST(Options, ReadsTheFixtureTrimsTheLanguageAndSeesTheSuitesModel)
{
  Agrotope_option_data options;
  ASSERT_TRUE(read(options, fixture));
  EXPECT_EQ(options.language, "en");
  // "agrun" names a folder of the path: still the suite's own model.
  EXPECT_FALSE(options.last_run_was_pascal_version);
  EXPECT_TRUE(options.text_reports);
  EXPECT_EQ(std::string(options.last_format), "/data/runs/daily.FMT");
  EXPECT_EQ(std::string(options.last_crop), "/data/crops/wheat.crp");
  EXPECT_EQ(std::string(options.last_simulation), "sim");  // not in the file: default kept
  EXPECT_EQ(options.viewer_window_title, "Viewer");
  // Every row of the output variable table has its flag, stored under its index.
  for (int i = 0; i < AG_output_variable_count; ++i)
    EXPECT_EQ(options.variable_selected[i], i == 0 || i == 34 || i == 35 || i == 40) << i;
}

TEST(Options, ModelNameDecidesTheOlderModelFlag)
{
  // The last part of the path decides, with either kind of slash and in any letter case: AGRUN.EXE
  // after backslashes gives false, cropsyst gives true. An empty model counts as the older one.
  const struct {
    const char* model;
    bool older;
  } cases[] = {{"/ag_suite/agrotope/agrun", false},
               {"C:\\AG_SUITE\\AGROTOPE\\AGRUN.EXE", false},
               {"/opt/models/cropsyst", true},
               {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Temp_tree tree;
    tree.write("AGROTOPE.INI", std::string("[options]\r\nmodel=") + c.model + "\r\n");
    // A new record for each case, so that a flag set by one model cannot pass for the result of
    // the next.
    Agrotope_option_data options;
    ASSERT_TRUE(read(options, tree.path("AGROTOPE.INI")));
    EXPECT_EQ(options.last_run_was_pascal_version, c.older);
  }
}

TEST(Options, RoundTripKeepsValuesUnknownEntriesAndTheLayout)
{
  Temp_tree tree;
  const std::string file = tree.path("AGROTOPE.INI");
  tree.write("AGROTOPE.INI", Temp_tree::read_file(fixture));
  Agrotope_option_data options;
  ASSERT_TRUE(read(options, file));
  options.language = "es";
  options.last_location.set(std::string("/data/sites/ames.loc"));
  // One flag goes from on to off and one from off to on (the fixture selects 0, 34, 35 and 40), so
  // a save that wrote just the selected flags and left an old 34=1 in place would show up in the
  // second read.
  options.variable_selected[34] = false;
  options.variable_selected[12] = true;
  options.batch_run = true;
  ASSERT_TRUE(write(options, file));

  const std::string text = Temp_tree::read_file(file);
  // The search is for one unbroken stretch of text, so it fails if an entry moves, loses its CR LF
  // or is dropped, colour=blue included.
  EXPECT_NE(
      text.find(
          "[options]\r\nlanguage=es\r\nmodel=/opt/agrun/bin/model\r\ntext_reports=1\r\ncolour=blue\r\n"),
      std::string::npos)
      << text;
  // The title closes [last], after "all_files"; a key past the table stays as it was.
  EXPECT_NE(text.find("all_files=text\r\nviewer_window_title=Viewer\r\n[variable_selected]\r\n0=1\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("40=1\r\n41=1\r\n"), std::string::npos) << text;
  // batch_run was set to true before the save. It is not stored, so the second read ends with the
  // default, false.
  EXPECT_EQ(text.find("batch_run"), std::string::npos);

  // A second record starts from the defaults, so the values checked below can have come from
  // nowhere but the saved file.
  Agrotope_option_data again;
  ASSERT_TRUE(read(again, file));
  EXPECT_EQ(again.language, "es");
  EXPECT_EQ(std::string(again.last_location), "/data/sites/ames.loc");
  EXPECT_EQ(std::string(again.last_crop), "/data/crops/wheat.crp");
  for (int i = 0; i < AG_output_variable_count; ++i)
    EXPECT_EQ(again.variable_selected[i], options.variable_selected[i]) << i;
  EXPECT_FALSE(again.batch_run);
}

TEST(Options, MissingModelIsHealedAndAnExistingOneKept)
{
  Temp_tree tree;
  // Both models are empty files: what counts is that they exist, not what they hold.
  tree.write("suite/agrotope/agrun", "");
  tree.write("mine/model", "");
  const WREN::File_name suite_model(tree.path("suite/agrotope/agrun"));

  Agrotope_option_data options;
  // The record still has its default, /ag_suite/agrotope/agrun. That path must not exist on the
  // machine running the test, or it would be kept and the check below would fail.
  options.set_preferred_simulation_model(suite_model);
  EXPECT_EQ(std::string(options.preferred_simulation_model), tree.path("suite/agrotope/agrun"));

  options.preferred_simulation_model.set(tree.path("mine/model"));
  options.set_preferred_simulation_model(suite_model);
  EXPECT_EQ(std::string(options.preferred_simulation_model), tree.path("mine/model"));
}

TEST(Options, ProgramWideOptionsCanBeReset)
{
  global_options.language = "fr";
  global_options.variable_selected[40] = true;
  global_options.last_crop.set(std::string("/x/y.crp"));
  reset_global_options();
  EXPECT_EQ(global_options.language, "en");
  EXPECT_FALSE(global_options.variable_selected[40]);
  EXPECT_EQ(std::string(global_options.last_crop), "crop");
  EXPECT_EQ(global_options.last_crop.get_preferred_extension(), "crp");
}

}  // namespace
