/*
 * Validates whole simulation projects and checks the statuses, the HTML reports and the report
 * names that come out. The fixture copies a project to a scratch folder and works from another
 * folder, so a name looked up from the wrong place is noticed. A test usually edits a project
 * file, names and reads a Valid_simulation_parameters, calls validate(), then looks at the
 * returned status, the status fields and the text of run.htm. Validation also goes into the soil,
 * location and management files, which get reports of their own and can decide the overall result.
 * Some tests change the record in memory and validate it again without reading the file anew.
 */
#include "agrotope/cpp/simulation_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "agrotope/cpp/options.h"
#include "tests/support/suite_phrases.h"
#include "tests/support/temp_tree.h"
#include "wren/format/vv_file.h"

namespace {

const std::string data = std::string(AGRO_TEST_DATA) + "/agrotope/simulation/";

// Counts occurrences that may overlap, since the search goes on one character after the last find:
// "aa" is found twice in "aaa".
size_t count(const std::string& text, const std::string& what)
{
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Counts the table rows whose first cell directly follows the row tag. The tests use it to see
// which values got a row.
size_t rows(const std::string& report)
{
  return count(report, "<TR><TD>");
}

// The hand-made project (project/sims/run.SIM with its location, management, crop, rotation
// and format files beside it and its soil in project/data) copied to a scratch folder,
// checked from another working folder, with the suite's phrase table loaded.
class SimulationReport : public With_suite_phrases {
 protected:
  Temp_tree tree;
  // Relative to the scratch folder's root. The case tables take c_str() of it, which stays valid
  // because the string is constant and lives as long as the fixture.
  const std::string sim = "project/sims/run.SIM";

  void SetUp() override
  {
    With_suite_phrases::SetUp();
    reset_global_options();
    std::error_code error;
    // The error code keeps a failed copy from throwing, so the ASSERT below can report it with its
    // message.
    std::filesystem::copy(data + "project", tree.path("project"), std::filesystem::copy_options::recursive,
                          error);
    ASSERT_FALSE(error) << error.message();
    // The working folder holds none of the project's files, so relative names can be found through
    // the simulation file's folder but not from here.
    tree.enter("elsewhere");
  }
  void TearDown() override { reset_global_options(); }

  // Replaces the first `from` in a file of the project.
  void edit(const std::string& file, const std::string& from, const std::string& to)
  {
    std::string text = tree.read(file);
    const size_t at = text.find(from);
    // Without this check, a text that is not found would leave the project unchanged and the case
    // would test the plain project.
    ASSERT_NE(at, std::string::npos) << from;
    tree.write(file, text.replace(at, from.size(), to));
  }
  void read(Valid_simulation_parameters& record)
  {
    // The name must be set before the read, because reading works out the report names from the
    // simulation file's folder. ReportNamesAfterReading shows what comes out otherwise.
    record.set_simulation_filename(SIM_filename(tree.path(sim)));
    ASSERT_TRUE(WREN::VV_file(tree.path(sim)).get(record));
  }
  // A report with the scratch folder's path put back to "@ROOT@".
  std::string report(const std::string& file)
  {
    // The scratch path differs between runs, so it is replaced by a fixed mark before the report
    // is compared with the stored one.
    std::string text = tree.read(file);
    const std::string root = tree.root.string();
    for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
      text.replace(at, root.size(), "@ROOT@");
    return text;
  }
};

TEST_F(SimulationReport, HandMadeProjectChecksGood)
{
  Valid_simulation_parameters record;
  read(record);
  EXPECT_EQ(record.validate(SIM_filename(tree.path(sim))), good_status);
  // The overall status is both returned and kept in the record, and the two must agree.
  EXPECT_EQ(record.status, good_status);
  EXPECT_EQ(record.soil_file_status, good_status);
  EXPECT_EQ(record.location_file_status, good_status);
  EXPECT_EQ(record.management_file_status, good_status);
  // The rotation and format files end at ready and not at good; they are not among the files whose
  // reports are compared below.
  EXPECT_EQ(record.rotation_file_status, ready_status);
  EXPECT_EQ(record.format_file_status, ready_status);
  EXPECT_EQ(record.recalibration_file_status, unavailable_status);
  EXPECT_EQ(record.water_table_file_status, unavailable_status);
  EXPECT_EQ(record.mapunit_dbf_status, unavailable_status);
  EXPECT_EQ(record.rot_crop_file_status, unavailable_status);
  // The soil of the project has five layers. The remaining ones up to 12 have nothing to check and
  // are unavailable.
  for (int layer = 1; layer <= 12; ++layer)
    EXPECT_EQ(record.layer_status[layer], layer <= 5 ? good_status : unavailable_status) << layer;

  // The four reports, each beside its file.
  EXPECT_EQ(report("project/sims/run.htm"), Temp_tree::read_file(data + "expected/run.htm"));
  EXPECT_EQ(report("project/data/loam.htm"), Temp_tree::read_file(data + "expected/loam.htm"));
  EXPECT_EQ(report("project/sims/ames.htm"), Temp_tree::read_file(data + "expected/ames.htm"));
  EXPECT_EQ(report("project/sims/wheat.htm"), Temp_tree::read_file(data + "expected/wheat.htm"));
  // Nothing may be written to the working folder; the reports belong beside the files they
  // describe.
  EXPECT_EQ(tree.names("elsewhere"), std::vector<std::string>{});

  // The names stay as the file gives them.
  EXPECT_EQ(std::string(record.soil_filename), "../data/loam.sil");
  // Validation finds the files by full paths but leaves the record's names relative, so saving the
  // record later would not tie the project to this folder. The report names, in contrast, are
  // absolute.
  EXPECT_EQ(std::string(record.rotation_filename), "crops.rot");
  EXPECT_EQ(std::string(record.v_soil_filename_htm), tree.path("project/data/loam.htm"));
  EXPECT_EQ(std::string(record.v_rotation_filename_htm), tree.path("project/sims/crops.htm"));
  EXPECT_EQ(std::string(record.v_format_filename_htm), tree.path("project/sims/runs.htm"));
  EXPECT_EQ(std::string(record.v_water_table_filename_htm), "");
}

// A bad or missing soil or location file decides the overall result, and so does an error inside
// the management file. A management file, map unit table or water table that is missing leaves the
// result good and is told by a note in the report. A name in another letter case still finds its
// file.
TEST_F(SimulationReport, ReferencedFilesDecideTheResult)
{
  const struct {
    const char* what;
    const char* file;
    const char* from;
    const char* to;
    Validation_status result;
    Validation_status soil, location, management;
    const char* note;
  } cases[] = {
      {"sand 150 % in the soil", "project/data/loam.sil", "[sand]\r\n1=20", "[sand]\r\n1=150",
       error_high_status, error_high_status, good_status, good_status, nullptr},
      {"latitude 95 in the location", "project/sims/ames.loc", "latitude=42.02", "latitude=95",
       error_high_status, good_status, error_high_status, good_status, nullptr},
      {"straw to residue 1.2 in the management", "project/sims/wheat.mgt", "operations\r\n",
       "operations\r\nstraw_to_residue=1.2\r\n", error_high_status, good_status, good_status,
       error_high_status, nullptr},
      {"soil missing", sim.c_str(), "../data/loam.sil", "../data/gone.sil", missing_status, missing_status,
       good_status, good_status, "<P>Soil file: ../data/gone.sil: Missing\r\n"},
      {"location not selected", sim.c_str(), "location_filename=ames.loc\r\n", "", missing_status,
       good_status, missing_status, good_status, "<P>Location file: not selected\r\n"},
      {"management missing", sim.c_str(), "wheat.mgt", "gone.mgt", good_status, good_status, good_status,
       missing_status, "<P>Management file: gone.mgt: Missing\r\n"},
      {"a map unit without its table", sim.c_str(), "[last]", "[statsgo]\r\nmuid=WA001\r\n[last]",
       good_status, good_status, good_status, good_status, "<P>Map unit table: wa\\mapunit.dbf: Missing\r\n"},
      {"names in another letter case", sim.c_str(), "ames.loc", "AMES.LOC", good_status, good_status,
       good_status, good_status, nullptr},
      {"water table missing", sim.c_str(), "Optional (Currently not_selected)", "tables/high.wtb",
       good_status, good_status, good_status, good_status,
       "<P>Water table file: tables/high.wtb: Missing\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    edit(c.file, c.from, c.to);

    Valid_simulation_parameters record;
    // A new record for each case, so no status is left over from the case before.
    read(record);
    EXPECT_EQ(record.validate(SIM_filename(tree.path(sim))), c.result);
    EXPECT_EQ(record.status, c.result);
    EXPECT_EQ(record.soil_file_status, c.soil);
    EXPECT_EQ(record.location_file_status, c.location);
    EXPECT_EQ(record.management_file_status, c.management);
    const std::string text = tree.read("project/sims/run.htm");
    if (c.note) {
      // Exactly one match, so a missing file is neither passed over nor told twice.
      EXPECT_EQ(count(text, c.note), 1u) << text;
    }
    if (c.soil == missing_status) {
      // Without a soil no layers are known, so the layer rows drop out and 3 rows remain. With the
      // five-layer soil there are four rows for each layer: 3 + 5 * 4 = 23.
      EXPECT_EQ(rows(text), 3u);
      for (int layer = 1; layer <= 12; ++layer) EXPECT_EQ(record.layer_status[layer], unavailable_status);
    } else {
      EXPECT_EQ(rows(text), 3u + 5 * 4);
    }
    // A missing file is reported; its name stays as the user gave it.
    if (std::string(c.to) == "tables/high.wtb") {
      EXPECT_EQ(std::string(record.water_table_filename), "tables/high.wtb");
      // The status is the same as for a water table that was not selected, so the note is what
      // tells the user of the missing file.
      EXPECT_EQ(record.water_table_file_status, unavailable_status);
    }
    // Puts the original file back, so the next case starts from the good project with one change.
    tree.write(c.file, Temp_tree::read_file(data + c.file));
  }
}

TEST_F(SimulationReport, RowsFollowTheRunOptions)
{
  Valid_simulation_parameters record;
  read(record);
  EXPECT_EQ(record.validate(SIM_filename(tree.path(sim))), good_status);
  // Values that belong to nitrogen, salinity or CO2 are disabled while their option is off: they
  // keep this status and cannot spoil the overall result.
  for (WREN_valid_type* value :
       {&record.v_adjust_mineralize, &record.v_adjust_nitrify, &record.v_adjust_denitrify,
        &record.v_max_transform_depth, &record.v_residue_N_conc, &record.v_initial_water_table_salinity,
        &record.v_annual_CO2_change, &record.v_initial_CO2_conc})
    EXPECT_EQ(value->status, disabled_status) << value->key;
  const std::string plain = tree.read("project/sims/run.htm");
  EXPECT_EQ(plain.find("Mineralization adjustment"), std::string::npos);

  // Nitrogen on: the residue of the file has no N concentration, below its warning range.
  record.run_nitrogen = true;
  // The option was changed in the record alone. validate() works on the values in memory and does
  // not read them from the file again.
  EXPECT_EQ(record.validate(SIM_filename(tree.path(sim))), warning_low_status);
  EXPECT_EQ(record.v_residue_N_conc.status, warning_low_status);
  // Nitrogen adds five rows, one for each of the first five values in the list above: 5 + 3 + 20 =
  // 28.
  EXPECT_EQ(rows(tree.read("project/sims/run.htm")), 5u + 3 + 5 * 4);

  // Lifts the concentration out of its warning range before the other options are tried.
  record.residue_N_conc_32 = 0.01f;
  record.run_salinity = true;
  record.simulate_CO2 = true;
  record.initial_water_table_salinity_32 = 60;  // above its error range
  EXPECT_EQ(record.validate(SIM_filename(tree.path(sim))), error_high_status);
  // Salinity adds one row and CO2 two, for its yearly change and its initial concentration: 5 + 3
  // + 1 + 2 + 20 = 31.
  EXPECT_EQ(rows(tree.read("project/sims/run.htm")), 5u + 3 + 1 + 2 + 5 * 4);

  // A layer value in error marks its layer; the layer's water is checked too.
  record.initial_water_table_salinity_32 = 0;
  // The salinity was put back in range just above, so the error that remains comes from the water
  // of layer 3. Layer 2 must stay good.
  record.H2O[3] = 1.5f;
  EXPECT_EQ(record.validate(SIM_filename(tree.path(sim))), error_high_status);
  EXPECT_EQ(record.layer_status[3], error_high_status);
  EXPECT_EQ(record.layer_status[2], good_status);
}

// A negative amount is too low, while text that is not a finite number is an error of its own
// kind. The report prints a plain number with three decimals, so -0.3 becomes -0.300, but shows
// text such as "5abc" or "-1e999" as it was written.
TEST_F(SimulationReport, LayerAmountsMustBeNonNegativeNumbers)
{
  // `from` starts at the section heading and runs down to the wanted layer, because edit()
  // replaces the first match and a line such as "1=0.3" alone would not say which section is
  // meant.
  const struct {
    const char* from;
    const char* to;
    int layer;
    Validation_status result;
    const char* value_cell;
  } cases[] = {
      {"[H2O]\r\n1=0.3", "[H2O]\r\n1=-0.3", 1, error_low_status, "\"RED\">-0.300<TD>"},
      {"[NO3]\r\n1=20\r\n2=15", "[NO3]\r\n1=20\r\n2=-1", 2, error_low_status, "\"RED\">-1.000<TD>"},
      {"[NO3]\r\n1=20", "[NO3]\r\n1=nan", 1, error_status, "\"RED\">nan<TD>"},
      {"[NH4]\r\n1=2\r\n2=2", "[NH4]\r\n1=2\r\n2=-inf", 2, error_status, "\"RED\">-inf<TD>"},
      {"[salt]\r\n1=0.5\r\n2=0.5\r\n3=0.5", "[salt]\r\n1=0.5\r\n2=0.5\r\n3=5abc", 3, error_status,
       "\"RED\">5abc<TD>"},
      {"[H2O]\r\n1=0.3\r\n2=0.3\r\n3=0.28\r\n4=0.28", "[H2O]\r\n1=0.3\r\n2=0.3\r\n3=0.28\r\n4=0.28mm", 4,
       error_status, "\"RED\">0.28mm<TD>"},
      {"[salt]\r\n1=0.5", "[salt]\r\n1=-1e999", 1, error_status, "\"RED\">-1e999<TD>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    edit(sim, c.from, c.to);
    Valid_simulation_parameters record;
    read(record);
    EXPECT_EQ(record.validate(SIM_filename(tree.path(sim))), c.result);
    // The error must mark its own layer and leave the other four good.
    for (int layer = 1; layer <= 5; ++layer)
      EXPECT_EQ(record.layer_status[layer], layer == c.layer ? c.result : good_status) << layer;
    const std::string text = tree.read("project/sims/run.htm");
    EXPECT_EQ(count(text, c.value_cell), 1u) << text;
    tree.write(sim, Temp_tree::read_file(data + sim));
  }

  // A zero amount is fine, and a saved file keeps what was not a number as it was written.
  edit(sim, "[salt]\r\n1=0.5\r\n2=0.5\r\n3=0.5", "[salt]\r\n1=0\r\n2=0.5\r\n3=5abc");
  Valid_simulation_parameters record;
  read(record);
  EXPECT_EQ(record.validate(SIM_filename(tree.path(sim))), error_status);
  EXPECT_EQ(record.layer_status[1], good_status);
  ASSERT_TRUE(WREN::VV_file(tree.path(sim)).set(record));
  const std::string saved = tree.read(sim);
  // Numbers are written anew with five decimals, so 0 becomes 0.00000, but "5abc" stays. Writing a
  // 0 in its place would hide the mistake and lose what the user typed.
  EXPECT_NE(saved.find("Water table salinity\r\n1=0.00000\r\n2=0.50000\r\n3=5abc\r\n4=0.50000\r\n"),
            std::string::npos)
      << saved;
}

TEST_F(SimulationReport, ReportNamesAfterReading)
{
  // Named before reading: from the simulation file's folder.
  Valid_simulation_parameters record;
  read(record);
  EXPECT_EQ(std::string(record.v_rotation_filename_htm), tree.path("project/sims/crops.htm"));
  EXPECT_EQ(std::string(record.v_management_filename_htm), tree.path("project/sims/wheat.htm"));
  // The map unit table still has its default name wa\mapunit.dbf, so it gets a report name
  // although no such file is in the project.
  EXPECT_EQ(std::string(record.v_mapunit_htm), tree.path("project/sims/wa/mapunit.htm"));
  EXPECT_EQ(std::string(record.v_recalibration_filename_htm), "");

  // Not named: from the working folder, as the names would be found from there.
  Valid_simulation_parameters unnamed;
  // Read without set_simulation_filename(), unlike the record above, so "elsewhere" is the base
  // for its names.
  ASSERT_TRUE(WREN::VV_file(tree.path(sim)).get(unnamed));
  EXPECT_EQ(std::string(unnamed.v_rotation_filename_htm), tree.path("elsewhere/crops.htm"));
  // "../data/loam.sil" from "elsewhere" leads to data/loam.sil under the scratch root. The name is
  // worked out although the project's soil lies in project/data.
  EXPECT_EQ(std::string(unnamed.referenced_file(unnamed.soil_filename)), tree.path("data/loam.sil"));
}

TEST_F(SimulationReport, RelativeSimulationNameFromItsOwnFolder)
{
  tree.enter("project/sims");
  Valid_simulation_parameters record;
  // The record is not named before the read. The bare name given to validate() is enough to find
  // the referenced files, since the working folder is now the simulation's own.
  ASSERT_TRUE(WREN::VV_file("run.SIM").get(record));
  EXPECT_EQ(record.validate(SIM_filename(std::string("run.SIM"))), good_status);
  EXPECT_NE(tree.read("project/sims/run.htm").find("run.SIM:"), std::string::npos);

  // A simulation file that does not exist is reported missing; its files are still checked.
  Valid_simulation_parameters gone;
  // There is no file to read, so the names are put into the record by hand.
  gone.soil_filename = std::string("../data/loam.sil");
  gone.location_filename = std::string("ames.loc");
  EXPECT_EQ(gone.validate(SIM_filename(std::string("gone.SIM"))), missing_status);
  EXPECT_EQ(gone.soil_file_status, good_status);
  // The report is written even though the simulation file it is named after does not exist.
  EXPECT_NE(tree.read("project/sims/gone.htm").find("Missing"), std::string::npos);
}

}  // namespace
