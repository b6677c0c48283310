// The GIS cooperator project file and the polygon simulation builder.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "agrotope/cpp/arcag_coop.h"
#include "tests/support/gis_project.h"

namespace {

// Reads one value from the project file's text without the program's own reader, so the tests
// check what was really written. A missing section or key gives a marker text that no expected
// value equals.
std::string entry(const std::string& text, const std::string& section, const std::string& key)
{
  const auto at = text.find("[" + section + "]");
  if (at == std::string::npos) return "<no section>";
  // The line break before and the "=" after make the whole key match: "0" is not found inside
  // "80210030=".
  const auto line = text.find("\n" + key + "=", at);
  if (line == std::string::npos) return "<no key>";
  // Steps over the line break, the key and the "=".
  const auto start = line + key.size() + 2;
  // Stopping at either character keeps the carriage return of a "\r\n" line end out of the value.
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// Counts the "=" signs from the section's heading to the next heading or the end of the text, so
// it suits only sections whose values contain none.
size_t keys_in(const std::string& text, const std::string& section)
{
  const auto at = text.find("[" + section + "]");
  const auto end = text.find("\n[", at + 1);
  const std::string body = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  size_t n = 0;
  for (size_t p = body.find('='); p != std::string::npos; p = body.find('=', p + 1)) ++n;
  return n;
}

TEST(ArcagProjectFile, ANewProjectWritesItsDefaultsAndOptionWordsReadBackInHex)
{
  Temp_tree tree;
  const std::string path = tree.path("p.aag");
  {
    // The project and the file object go out of scope before the text is read back.
    ArcAG_cooperator_simulation project;
    WREN::VV_file file(path);
    ASSERT_TRUE(file.set(project));
  }
  std::string text = tree.read("p.aag");
  EXPECT_EQ(entry(text, "ArcAG", "polygon_ID_attribute"), "cell_ID");
  // Only the first character is compared, so text may follow the 0.
  EXPECT_EQ(entry(text, "ArcAG", "equilibriate_years").substr(0, 1), "0");
  EXPECT_EQ(entry(text, "analysis", "vesterby"), "0");
  EXPECT_EQ(entry(text, "ArcAG", "coverage_filename"), "Coverage polygon attribute table (required).DBF");
  EXPECT_EQ(keys_in(text, "harvest"), 57u);
  // One key for each option word: the annual words are numbered 0 to 32, as the test below also
  // shows.
  EXPECT_EQ(keys_in(text, "annual"), 33u);
  EXPECT_EQ(entry(text, "annual", "0"), "0");
  EXPECT_EQ(entry(text, "harvest", "80210030"), "0");

  {
    ArcAG_cooperator_simulation project;
    project.harvest_tally_options[17] = 0x1003;  // row 17: 80210030
    // Written as "800", without a leading zero.
    project.annual_tally_options[32] = 0x0800;
    WREN::VV_file file(path);
    ASSERT_TRUE(file.set(project));
  }
  text = tree.read("p.aag");
  EXPECT_EQ(entry(text, "harvest", "80210030"), "1003");
  EXPECT_EQ(entry(text, "annual", "85230005"), "800");
  // Without the "analysis" section the analysis is off.
  tree.write("old.aag", text.substr(0, text.find("[analysis]")) + "[harvest]\r\n80210030=1003\r\n");
  // Cutting the text at "[analysis]" also removed whatever followed it. The one harvest line added
  // back shows that 1003 is read as hexadecimal, not decimal.
  ArcAG_cooperator_simulation read;
  ASSERT_TRUE(WREN::VV_file(tree.path("old.aag")).get(read));
  EXPECT_EQ(read.harvest_tally_options[17], 0x1003);
  EXPECT_FALSE(read.perform_vesterby_analysis);
}

TEST(ArcagProjectFile, ProjectNamesGiveTheDefaultNamesAndOptionsBeyondTheWordsAreOff)
{
  ArcAG_cooperator_simulation project;
  // With true as the second argument, the coverage, template and format names follow from the
  // project's own: the same folder and base name, with another extension.
  project.set_file_name(WREN::File_name("/maps/basin.aag"), true);
  EXPECT_EQ(project.coverage_filename, "/maps/basin.dbf");
  EXPECT_EQ(project.template_simulation_filename, "/maps/basin.sim");
  EXPECT_EQ(project.report_format_filename, "/maps/basin.fmt");
  // The map's name puts "y" before the base name, in the project's folder.
  EXPECT_EQ(project.annual_map_name(), "/maps/ybasin.DBF");
  project.set_file_name(WREN::File_name(""), true);
  EXPECT_EQ(project.coverage_filename, "noname.dbf");
  project.annual_tally_options[32] = 7;
  EXPECT_EQ(project.annual_option(32), 7);
  // One past the last annual word. Reading there gives 0, "no options", and not memory beyond the
  // array.
  EXPECT_EQ(project.annual_option(33), 0);
  EXPECT_EQ(project.harvest_option(80), 0);
  // The highest value a 16-bit signed number holds must still pass validation.
  project.last_polygon = 32767;
  std::ostringstream report;
  project.v_last_polygon.validate(report);
  EXPECT_TRUE(project.v_last_polygon.is_valid());
}

// ---- the builder ----------------------------------------------------------------------

struct Built {
  bool valid = false;
  std::string errors;
  // Made even when the build fails, so a test can follow the pointer without a check.
  std::shared_ptr<Simulation_parameters> sim = std::make_shared<Simulation_parameters>();
  // Goes into the build with the template and the map unit; the build fills in the names and
  // values it used, which the tests then compare.
  sim_combination comb;
  std::string file;
};

// Runs the polygon builder on a small project on disk. Every build() sets up the common structures
// again and so counts as a run of its own.
class Builder : public ::testing::Test {
 protected:
  Temp_tree tree;
  // Built from tree, so it must stay declared after it.
  gis_test::Project_files files{tree, 1987, 1989};
  ArcAG_cooperator_simulation project;

  void SetUp() override
  {
    // With false, the names are not derived from the project's; the two below are set by hand,
    // without a folder, and are resolved later.
    project.set_file_name(WREN::File_name(files.project), false);
    project.coverage_filename = std::string("basin.dbf");
    project.template_simulation_filename = std::string("template.SIM");
  }

  // Builds the simulation of the coverage's record `record` as cell `cell`.
  Built build(int record, int cell, const std::string& muid = "ID001")
  {
    Built b;
    std::string problem;
    // Has to come first: the next line uses project.pat, the attribute table this call provides.
    EXPECT_TRUE(project.setup_common_analysis_structures(false, &problem)) << problem;
    project.pat->goto_record(record);
    WREN::File_name name(std::to_string(cell) + ".SIM");
    b.comb.sim_template_fname = project.resolve(project.template_simulation_filename);
    b.comb.muid = muid;
    std::ostringstream errors;
    b.valid = project.build_simulation_rotation_file(cell, cell, "", name, b.comb, errors, 1.0f, false, 0, 0,
                                                     nullptr);
    b.errors = errors.str();
    // Taken after the build, which replaces the short "7.SIM" by the full path in "sim_run".
    b.file = name;
    if (b.valid) {
      // The written file is read back, so the tests see what the model would read and not the
      // builder's own memory.
      EXPECT_TRUE(WREN::VV_file(b.file).get(*b.sim));
    }
    return b;
  }
};

TEST_F(Builder, WeatherPrefixMapUnitFolderAndFullNames)
{
  struct Case {
    int cell;
    const char* weather;
  };
  // The file name is the cell number followed by the first year, 1987. A number of three digits
  // gets a leading zero, 123 giving "0123"; those of one, two or four digits stay as they are.
  for (const Case c :
       {Case{123, "01231987.dat"}, {7, "71987.dat"}, {45, "451987.dat"}, {1234, "12341987.dat"}}) {
    const Built b = build(1, c.cell);
    ASSERT_TRUE(b.valid) << b.errors;
    EXPECT_EQ(b.file, files.folder + "/sim_run/" + std::to_string(c.cell) + ".SIM");
    EXPECT_EQ(b.sim->override_weather_filename, files.folder + "/weather/" + c.weather);
    EXPECT_EQ(b.sim->ID, c.cell);
  }
  const Built b = build(1, 1);
  // The folder "ID" is the start of the map unit "ID001", which is passed on whole below.
  EXPECT_EQ(b.sim->statsgo_mapunit_dbf, files.folder + "/soils/ID/mapunit.dbf");
  EXPECT_EQ(b.sim->statsgo_muid, "ID001");
  EXPECT_EQ(b.sim->soil_filename, files.folder + "/soils/base.sil");  // soils not mapped
  // Holds in two cases: the name is a full path, or no management file is selected at all.
  EXPECT_EQ(b.sim->management_filename.is_qualified() || !is_selected_filename(b.sim->management_filename),
            true);
}

TEST_F(Builder, MappedWaterNitrateAndSteepness)
{
  project.soils_mapped = project.init_PAW_mapped = project.init_NO3_mapped = project.steepness_mapped = true;
  project.soil_attribute = "SOIL";
  project.init_PAW_attribute = "PAW";
  project.init_NO3_attribute = "NO3";
  project.steepness_attribute = "SLOPE";
  gis_test::write_soil(files.folder + "/soils/one.sil", 1, 0.10f, 0.30f);
  gis_test::write_soil(files.folder + "/soils/three.sil", 3, 0.10f, 0.30f);
  // A copy, so the rows shared with other tests keep their values.
  auto rows = gis_test::coverage_rows;
  rows[0].soil = "one";
  rows[1].soil = "three";
  gis_test::write_coverage(files.folder + "/basin.dbf", rows);

  Built one = build(1, 1);
  ASSERT_TRUE(one.valid) << one.errors;
  EXPECT_NEAR(one.sim->H2O[1], 0.20, 1e-5);  // 0.10 + (0.30 - 0.10) x 0.5
  EXPECT_NEAR(one.sim->H2O[12], 0.20, 1e-5);
  // All 40 is placed in one layer. For the soil "one" that is the first layer, for "three" below
  // it is the second, and the layers checked beside them stay at 0.
  EXPECT_FLOAT_EQ(one.sim->N_NO3[1], 40);
  EXPECT_FLOAT_EQ(one.sim->N_NO3[2], 0);
  EXPECT_NEAR(one.sim->override_soil_steepness, 10.00004, 1e-4);
  EXPECT_FLOAT_EQ(one.comb.init_PAW, 0.5f);
  EXPECT_EQ(one.comb.sil_fname, files.folder + "/soils/one.sil");

  // Drops the table of the first build, so the next setup has to provide a new one.
  project.pat.reset();
  Built three = build(2, 2);
  ASSERT_TRUE(three.valid) << three.errors;
  EXPECT_FLOAT_EQ(three.sim->N_NO3[1], 0);
  EXPECT_FLOAT_EQ(three.sim->N_NO3[2], 40);
  EXPECT_FLOAT_EQ(three.sim->N_NO3[3], 0);
}

TEST_F(Builder, CodesThatAreNotPlainNamesAndMissingFilesMakeThePolygonInvalid)
{
  project.soils_mapped = project.weather_mapped = project.rotations_mapped = true;
  project.soil_attribute = "SOIL";
  project.weather_attribute = "WX";
  project.rotation_attribute = "ROT";
  struct Case {
    const char* soil;
    const char* wx;
    const char* rot;
    const char* muid;
    const char* says;
  };
  // Each case spoils one code and leaves the others good, so the message can be tied to it. The
  // first four codes contain path parts and are refused as codes; the last three are plain names
  // whose files do not exist.
  const Case cases[] = {
      {"../x", "w1", "r1", "ID001", "soil code \"../x\""},
      {"s1", "..\\w1", "r1", "ID001", "weather code \"..\\w1\""},
      {"s1", "w1", "/etc/r", "ID001", "rotation code \"/etc/r\""},
      {"s1", "w1", "r1", "../01", "MUID \"../01\""},
      {"nosuch", "w1", "r1", "ID001", "soils/nosuch.sil"},
      {"s1", "w1", "nosuch", "ID001", "rotations/nosuch.rot"},
      {"s1", "nosuch", "r1", "ID001", "weather/nosuch.loc"},
  };
  for (const Case& c : cases) {
    auto rows = gis_test::coverage_rows;
    rows[0].soil = c.soil;
    rows[0].wx = c.wx;
    rows[0].rot = c.rot;
    // Only the changed row is written, and it becomes record 1.
    gis_test::write_coverage(files.folder + "/basin.dbf", {rows[0]});
    // The table read from the previous case's coverage must not serve this one.
    project.pat.reset();
    // Removes any leftover, so the check for the file below speaks of this build alone.
    std::filesystem::remove(files.folder + "/sim_run/9.SIM");
    const Built b = build(1, 9, c.muid);
    EXPECT_FALSE(b.valid) << c.says;
    EXPECT_NE(b.errors.find("ID:9 "), std::string::npos) << b.errors;
    EXPECT_NE(b.errors.find(c.says), std::string::npos) << b.errors;
    EXPECT_FALSE(std::filesystem::exists(files.folder + "/sim_run/9.SIM")) << c.says;
    EXPECT_FALSE(std::filesystem::exists(tree.path("x.sil")));
  }
}

}  // namespace

namespace {

// The builder's staging folder is its own: a link in its place is removed as a link, and a
// simulation of the user's in the folder it named stays, byte for byte.
TEST_F(Builder, AStagingFolderThatIsALinkIsRemovedAndWhatItNamedStays)
{
  const std::string users = Temp_tree::read_file(files.folder + "/template.SIM");
  // Bears the same name as the simulation about to be built, so a builder that wrote or deleted
  // through the link would be caught.
  tree.write("outside/7.SIM", users);
  std::filesystem::create_directories(files.folder + "/sim_run");
  std::filesystem::create_directory_symlink(tree.path("outside"), files.folder + "/sim_run/.staging");
  const Built b = build(1, 7);
  ASSERT_TRUE(b.valid) << b.errors;
  EXPECT_EQ(b.sim->ID, 7);
  EXPECT_FALSE(std::filesystem::is_symlink(files.folder + "/sim_run/.staging"));
  // Exactly the one file: nothing was added through the link and nothing was removed.
  EXPECT_EQ(tree.names("outside"), std::vector<std::string>{"7.SIM"});
  EXPECT_EQ(tree.read("outside/7.SIM"), users);
}

// The staging folder holds the builder's own files by their own names: a file there whose
// name differs only in letter case is not taken for the new simulation, which is written
// and moved into "sim_run" as it is named, the other file left as it was.
TEST_F(Builder, AFileOfAnotherCaseInTheStagingFolderIsNotTakenForTheNewSimulation)
{
  // The path is relative to the tree's root; "my project" is the folder the project files lie in.
  tree.write("my project/sim_run/.staging/7.sim", "someone else's\r\n");
  const Built b = build(1, 7);
  ASSERT_TRUE(b.valid) << b.errors;
  EXPECT_EQ(b.file, files.folder + "/sim_run/7.SIM");
  // The text put in the other file holds no simulation, so reading back ID 7 shows that the
  // builder's own file was moved.
  EXPECT_EQ(b.sim->ID, 7);
  EXPECT_EQ(tree.read("my project/sim_run/.staging/7.sim"), "someone else's\r\n");
}

// A run looks the template's names up once and builds every polygon with what it found,
// letter case ignored as before; the next run looks again, so a file that appeared between
// two runs in the second place looked ("sim_run", where the model runs) is found there.
TEST_F(Builder, TheTemplatesNamesAreLookedUpAgainByEachRun)
{
  Simulation_parameters sim;
  ASSERT_TRUE(WREN::VV_file(files.folder + "/template.SIM").get(sim));
  // Written with a backslash and mixed case; the name found below has forward slashes.
  sim.location_filename = std::string("WEATHER\\Base.LOC");
  sim.soil_filename = std::string("soils\\later.sil");
  WREN::VV_file template_file(files.folder + "/template.SIM");
  ASSERT_TRUE(template_file.set(sim)) << template_file.error();

  // One run, two cells: the soil is missing in both, the location found in another case.
  std::string problem;
  // Called once for both cells, unlike in build(), so the two share what one run looked up.
  ASSERT_TRUE(project.setup_common_analysis_structures(false, &problem)) << problem;
  for (int cell : {1, 2}) {
    project.pat->goto_record(1);
    WREN::File_name name(std::to_string(cell) + ".SIM");
    sim_combination comb;
    comb.sim_template_fname = project.resolve(project.template_simulation_filename);
    comb.muid = "ID001";
    std::ostringstream errors;
    EXPECT_FALSE(project.build_simulation_rotation_file(cell, cell, "", name, comb, errors, 1.0f, false, 0, 0,
                                                        nullptr));
    // The missing soil has to be reported for the second cell too, not only when it is first
    // looked up.
    EXPECT_NE(errors.str().find("soils/later.sil"), std::string::npos) << errors.str();
    // The location is filled in even though the soil makes the build fail.
    EXPECT_EQ(comb.loc_fname, files.folder + "/WEATHER/Base.LOC") << cell;
  }

  gis_test::write_soil(files.folder + "/sim_run/soils/later.sil", 2, 0.10f, 0.30f);
  // build() sets up the common structures again, which starts a new run; only then may the new
  // soil file be noticed.
  const Built next_run = build(1, 3);
  ASSERT_TRUE(next_run.valid) << next_run.errors;
  EXPECT_EQ(next_run.sim->soil_filename, files.folder + "/sim_run/soils/later.sil");
  EXPECT_EQ(next_run.sim->location_filename, files.folder + "/WEATHER/Base.LOC");
}

}  // namespace
