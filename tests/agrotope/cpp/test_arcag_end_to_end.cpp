// GIS cooperator runs of the stand-in model as a child process, on the coverage of five
// polygons in a folder whose name holds blanks, with a template that names its files
// relative to itself with "\".
#include <gtest/gtest.h>

#include "agrotope/cpp/arcag_coop.h"
#include "platform/ui/console_ui.h"
#include "tests/support/gis_project.h"

namespace {

using gis_test::table_records;

// The IDs come back in the table's record order, so comparing them with a list checks order and
// duplicates as well as membership. A table without records gives an empty list, and a record
// without CELL_ID makes at() throw, which fails the test.
std::vector<int> IDs_of(const std::string& map)
{
  std::vector<int> IDs;
  for (const auto& r : table_records(map)) IDs.push_back(std::stoi(r.at("CELL_ID")));
  return IDs;
}

// Members are built in the order declared, so tree has to stay ahead of files and log, and
// launcher ahead of ui, since each later one is built from the earlier. GoogleTest makes a new
// fixture for each test, so no test sees another's folder or log.
class GisEndToEnd : public ::testing::Test {
 protected:
  Temp_tree tree;
  gis_test::Project_files files{tree};
  platform::ui::Console_launcher launcher;
  gis_test::Ui_with_launcher ui{launcher};
  Scoped_env log{"AGRO_STANDIN_LOG", tree.path("standin.log").c_str()};
  Gis_run_options options;
  ArcAG_cooperator_simulation project;

  void SetUp() override
  {
    options.model = std::string(AGRO_TEST_BIN) + "/agrun_standin";
    gis_test::set_up_project(project, files);
  }
  // One line of the log counts as one run. The count is a total over the whole test, so a second
  // project adds to the first one's number, and no log at all means that no model ran.
  int model_runs() const
  {
    if (!std::filesystem::exists(tree.path("standin.log"))) return 0;
    const std::string text = tree.read("standin.log");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
  std::string map() const { return files.folder + "/ybasin.DBF"; }
};

TEST_F(GisEndToEnd, TheModelRunsOncePerDistinctPolygonAndEveryPolygonIsMappedOrNamed)
{
  const Gis_run_result result = project.run(options);
  ASSERT_TRUE(result.started) << result.message;
  // Polygons 1, 3 and 4 have runs of their own, 2 shares the run of 1, and 5 fails before the
  // model is called.
  EXPECT_EQ(model_runs(), 3);
  EXPECT_EQ(gis_test::field_names(map()).front(), "CELL_ID");
  EXPECT_EQ(IDs_of(map()), (std::vector<int>{1, 2, 3, 4}));
  auto records = table_records(map());
  auto copy = records[1];
  copy["CELL_ID"] = "1";
  EXPECT_EQ(copy, records[0]);
  // The stand-in's drainage (column 2) is 100 x ID + 1 every year.
  EXPECT_EQ(records[2].begin()->first.substr(0, 2), "AV");
  // records[2] is polygon 3, so 100 x 3 + 1 gives 301.00, and the mean over equal years is the
  // same. The record is a map sorted by field name, which puts the AV field ahead of CELL_ID and
  // makes it begin().
  EXPECT_EQ(records[2].begin()->second, "301.00");
  EXPECT_EQ(IDs_of(files.folder + "/hbasin.DBF"), (std::vector<int>{1, 2, 3, 4}));
  // The last number of a line is -1 for a polygon with its own run, otherwise the ID of the
  // polygon whose run it shares. Polygon 5 failed and has no line.
  EXPECT_EQ(tree.read("my project/results/equiv.equ"), "1 0 -1\n2 2 1\n3 0 -1\n4 0 -1\n");
  const std::string errors = tree.read("my project/errors.txt");
  EXPECT_NE(errors.find("ID:5 "), std::string::npos) << errors;
  EXPECT_EQ(errors.find("ID:1 "), std::string::npos) << errors;

  // Continuing finds every polygon's results and runs nothing.
  options.clear_previous_run = false;
  // A new object has no memory of the first run, so what it reuses must come from the files in the
  // project folder.
  ArcAG_cooperator_simulation again;
  gis_test::set_up_project(again, files);
  const Gis_run_result continued = again.run(options);
  EXPECT_EQ(model_runs(), 3);
  // Polygons 1, 3 and 4 count as reused. Polygon 2 has no sheets of its own and is not counted.
  EXPECT_EQ(continued.reused, 3);
  EXPECT_EQ(IDs_of(map()), (std::vector<int>{1, 2, 3, 4}));

  // The multi-year averages read the runs' sheets.
  const Average_years_result averages = again.vesterby_analysis(false);
  EXPECT_TRUE(averages.written) << averages.message;
  EXPECT_EQ(averages.polygons, 3);
}

TEST_F(GisEndToEnd, GridCoordinatesAndTheFirstAndLastPolygonChooseThePolygons)
{
  // With grid coordinates in the table the ID is taken from them: the row that is otherwise
  // polygon 1 becomes 1234, both in the map and as the folder of its sheets.
  gis_test::write_coverage(files.folder + "/basin.dbf", {gis_test::coverage_rows[0]}, true);
  project.run(options);
  EXPECT_EQ(IDs_of(map()), (std::vector<int>{1234}));
  EXPECT_TRUE(std::filesystem::exists(files.folder + "/sim_run/1234/annual.xls"));

  gis_test::write_coverage(files.folder + "/basin.dbf", gis_test::coverage_rows);
  ArcAG_cooperator_simulation subset;
  gis_test::set_up_project(subset, files);
  // Both bounds are inclusive: 3 and 4 are mapped, while 1, 2 and 5 make up the three skipped.
  subset.first_polygon = 3;
  subset.last_polygon = 4;
  const Gis_run_result result = subset.run(options);
  EXPECT_EQ(IDs_of(map()), (std::vector<int>{3, 4}));
  EXPECT_EQ(result.skipped, 3);
  // The total is one run for 1234 in the first half and two for polygons 3 and 4 in this one.
  EXPECT_EQ(model_runs(), 3);
}

TEST_F(GisEndToEnd, AFailingModelNamesThePolygonAndMapsNoZeros)
{
  for (const char* failure : {"AGRUN_NO_OUTPUT", "AGRUN_EXIT", "AGRUN_SIGNAL"}) {
    Scoped_env fail(failure, std::string(failure) == "AGRUN_SIGNAL" ? "9" : "1");
    ArcAG_cooperator_simulation failing;
    gis_test::set_up_project(failing, files);
    const Gis_run_result result = failing.run(options);
    EXPECT_TRUE(table_records(map()).empty()) << failure;
    const std::string errors = tree.read("my project/errors.txt");
    EXPECT_NE(errors.find("ID:1 the model"), std::string::npos) << failure << ": " << errors;
    EXPECT_NE(errors.find("ID:3 the model"), std::string::npos) << failure << ": " << errors;
    // The model fails for 1, 3 and 4, polygon 2 fails with the run it shares, and 5 fails for a
    // reason of its own.
    EXPECT_EQ(result.failed, 5) << failure;
    EXPECT_NE(result.message.find("5 polygons could not be simulated"), std::string::npos) << result.message;
  }
}

TEST_F(GisEndToEnd, AMissingModelOrAttributeTableIsReported)
{
  // A model found nowhere stops the run before any polygon, as a missing table does.
  options.model = tree.path("no such model");
  const Gis_run_result result = project.run(options);
  EXPECT_FALSE(result.started);
  EXPECT_NE(ui.prompter.texts().back().find("no such model: the simulation model cannot be found"),
            std::string::npos)
      << ui.prompter.texts().back();
  // None of the outputs may exist, which shows that the check for the model comes before the run
  // creates its folders, log or maps.
  for (const char* made : {"results", "sim_run", "errors.txt", "ybasin.DBF"})
    EXPECT_FALSE(std::filesystem::exists(files.folder + "/" + made)) << made;

  std::filesystem::remove(files.folder + "/basin.dbf");
  // The model is made valid again so that the missing table is the one thing left to stop the run.
  options.model = std::string(AGRO_TEST_BIN) + "/agrun_standin";
  ArcAG_cooperator_simulation missing;
  gis_test::set_up_project(missing, files);
  EXPECT_FALSE(missing.run(options).started);
  EXPECT_NE(ui.prompter.texts().back().find("polygon attribute table cannot be found"), std::string::npos);
  for (const char* made : {"results", "sim_run", "errors.txt", "ybasin.DBF"})
    EXPECT_FALSE(std::filesystem::exists(files.folder + "/" + made)) << made;
}

TEST_F(GisEndToEnd, TheOlderModelsSheetsAreMappedAndAveraged)
{
  options.model = std::string(AGRO_TEST_BIN) + "/oldmodel_standin";
  options.older_model = true;
  const Gis_run_result result = project.run(options);
  EXPECT_EQ(IDs_of(map()), (std::vector<int>{1, 2, 3, 4}));
  // The older model's sheets lie directly in results under the polygon's ID, not in a folder per
  // polygon under sim_run. The analysis below is therefore passed true, to match
  // options.older_model.
  EXPECT_TRUE(std::filesystem::exists(files.folder + "/results/3.xly"));
  EXPECT_EQ(result.failed, 1);
  EXPECT_TRUE(project.vesterby_analysis(true).written);
}

}  // namespace
