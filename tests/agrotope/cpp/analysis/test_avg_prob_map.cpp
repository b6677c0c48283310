// Probability and average maps, and the attribute table's totals.
#include <gtest/gtest.h>

#include "agrotope/cpp/analysis/avg_prob_map.h"
#include "tests/support/gis_project.h"

namespace {

using gis_test::field_names;
using gis_test::table_records;
using gis_test::write_sheet;

TEST(AvgProbMap, FieldsFollowTheOptionBitsAndRepeatedNamesGetADigit)
{
  Temp_tree tree;
  const std::string map = tree.path("yp.DBF");
  {
    // The inner block ends the tallier's life before the map is read. This test does not call
    // close(), so it relies on destruction to leave a complete file.
    avg_prob_map_tallier t(WREN::File_name(map), "cell_ID", 0);
    // Three bits are set in 0x0803, and three fields come from it: AVYIELD, CVYIELD and 95YIELD.
    t.add_variable_option_set("YIELD", 1, 0x0803);
    // A word with no bits set adds no field, so the name appears nowhere in the map.
    t.add_variable_option_set("NOTHING", 2, 0);
    // AVYIELD is already taken and becomes AVYIELD1. SMYIELD is new and keeps its plain name: the
    // digit is given per field, not per variable.
    t.add_variable_option_set("YIELD", 3, 0x1001);
    // With an empty name the prefix alone is the field name, and the second such field becomes
    // AV1.
    t.add_variable_option_set("", 4, 0x0001);
    t.add_variable_option_set("", 5, 0x0001);
  }
  EXPECT_EQ(field_names(map), (std::vector<std::string>{"CELL_ID", "AVYIELD", "CVYIELD", "95YIELD",
                                                        "AVYIELD1", "SMYIELD", "AV", "AV1"}));
}

TEST(AvgProbMap, DataRowsAfterTheSkippedYearsMakeTheStatisticsAndRecordsCopyByPolygon)
{
  Temp_tree tree;
  std::vector<std::vector<double>> rows;
  for (int k = 1; k <= 10; ++k) rows.push_back({double(1990 + k), double(k)});
  write_sheet(tree.path("annual.xls"), rows, true);
  const std::string map = tree.path("yp.DBF");
  {
    // Skipping 2 drops the values 1 and 2. The eight left add up to 52, 52 / 8 = 6.5, and the
    // median lies between 6 and 7.
    avg_prob_map_tallier t(WREN::File_name(map), "cell_ID", 2);
    t.add_variable_option_set("DRAIN", 2, 0x1001 | 0x0040);  // mean, 50 %, sum
    ASSERT_TRUE(t.tally_spreadsheet_file(tree.path("annual.xls"), 7));
    t.duplicate_polygon_record(7, 8);
    t.duplicate_polygon_record(99, 9);  // no record of 99: nothing
    std::string problem;
    // A missing sheet is reported by name and adds no record; the count of 2 below would otherwise
    // be 3.
    EXPECT_FALSE(t.tally_spreadsheet_file(tree.path("missing.xls"), 10, &problem));
    EXPECT_NE(problem.find("missing.xls"), std::string::npos);
    EXPECT_TRUE(t.close());
  }
  const auto records = table_records(map);
  ASSERT_EQ(records.size(), 2u);
  // Rows 13 to 20 (values 3 to 10): mean 6.5, sum 52, median 6.5.
  EXPECT_EQ(records[0].at("CELL_ID"), "7");
  EXPECT_EQ(records[0].at("AVDRAIN"), "6.50");
  EXPECT_EQ(records[0].at("SMDRAIN"), "52.00");
  EXPECT_EQ(records[0].at("50DRAIN"), "6.50");
  // With its ID set back to 7, the copy must equal the original in every field, so one comparison
  // covers them all.
  auto copy = records[1];
  EXPECT_EQ(copy.at("CELL_ID"), "8");
  copy["CELL_ID"] = "7";
  EXPECT_EQ(copy, records[0]);
}

// A number too wide for its field with its decimals gives up decimals; only one whose whole
// part does not fit is written as asterisks, and only those are counted.
TEST(AvgProbMap, ANumberTooWideGivesUpDecimalsAndOnlyAWholePartTooWideIsWrittenAsAsterisks)
{
  Temp_tree tree;
  write_sheet(tree.path("wet.xls"), {{1.0, 1000000.0}, {2.0, 1000000.0}, {3.0, 5.0}}, false);
  write_sheet(tree.path("flood.xls"), {{1.0, 4e8}, {2.0, 8e8}}, false);
  const std::string map = tree.path("hp.DBF");
  {
    avg_prob_map_tallier t(WREN::File_name(map), "cell_ID", 0);
    t.add_variable_option_set("YIELD", 2, 0x1001);
    ASSERT_TRUE(t.tally_spreadsheet_file(tree.path("wet.xls"), 3));
    ASSERT_TRUE(t.tally_spreadsheet_file(tree.path("flood.xls"), 4));
    // Only the sum of polygon 4 counts. Its mean, 600000000, loses its decimals but still fits.
    EXPECT_EQ(t.overflow_count(), 1);
    EXPECT_NE(t.first_overflow().find("SMYIELD of polygon 4 (1200000000.00)"), std::string::npos)
        << t.first_overflow();
    // The caller can choose the word used for a polygon in the message.
    EXPECT_NE(t.first_overflow("cell").find("SMYIELD of cell 4"), std::string::npos) << t.first_overflow();
  }
  const auto records = table_records(map);
  ASSERT_EQ(records.size(), 2u);
  // The mean is 2000005 / 3 = 666668.333. Single precision moves in steps of 0.0625 at this size,
  // and the nearest value, 666668.3125, prints as 666668.31.
  EXPECT_EQ(records[0].at("AVYIELD"), "666668.31");
  // With two decimals the sum would take ten characters; giving up one brings it to the nine that
  // fit.
  EXPECT_EQ(records[0].at("SMYIELD"), "2000005.0");
  EXPECT_EQ(records[1].at("AVYIELD"), "600000000");
  // 1200000000 has ten digits before any decimals, so there is nothing left to give up.
  EXPECT_EQ(records[1].at("SMYIELD"), "*********");
  EXPECT_EQ(records[1].at("CELL_ID"), "4");
}

TEST(AvgProbMap, TheMapsRecordTableGrowsPastTenThousandRecords)
{
  Temp_tree tree;
  write_sheet(tree.path("a.xls"), {{1.0, 2.0}}, true);
  const std::string map = tree.path("big.DBF");
  {
    avg_prob_map_tallier t(WREN::File_name(map), "cell_ID", 0);
    t.add_variable_option_set("X", 2, 0x0001);
    // The IDs run from 0 to 10004; the remainder changes nothing below 30000.
    for (int k = 0; k < 10005; ++k) ASSERT_TRUE(t.tally_spreadsheet_file(tree.path("a.xls"), k % 30000));
    // The source is itself past the ten-thousandth record, so finding it must work in the grown
    // part of the table. The copy brings the count from 10005 to 10006.
    t.duplicate_polygon_record(10003, 20000);
    EXPECT_EQ(t.get_record_count(), 10006);
  }
  EXPECT_EQ(table_records(map).back().at("CELL_ID"), "20000");
}

TEST(PolygonAttributeTable, TotalAreaCountsSimulatedPolygonsWithAnArea)
{
  Temp_tree tree;
  auto rows = gis_test::coverage_rows;
  // An area below 0 must add neither to the total nor to the count.
  rows[4].area = -1;
  gis_test::write_coverage(tree.path("c.dbf"), rows);
  // The file was written as "c.dbf", so this also checks that it is found when the case differs.
  polygon_attribute_table all(WREN::File_name(tree.path("C.DBF")), "cell_ID", "SOIL", "", "", "", "", "");
  EXPECT_FLOAT_EQ(all.get_total_polygon_area(), 60);
  EXPECT_EQ(all.get_total_polygon_run_count(), 3);
  Polygon_equivalences eq;
  eq.set(1, -1);
  // Record 2 now shares the results of polygon 1 and is no longer simulated itself, which lowers
  // the total from 60 to 40.
  eq.set(2, 1);
  polygon_attribute_table simulated(WREN::File_name(tree.path("c.dbf")), "cell_ID", "SOIL", "", "", "", "",
                                    "", &eq);
  EXPECT_FLOAT_EQ(simulated.get_total_polygon_area(), 40);
}

TEST(PolygonAttributeTable, PolygonIDsAreNumericTextWhateverTheFieldType)
{
  Temp_tree tree;
  {
    WREN::dBase_file t(WREN::File_name(tree.path("ids.dbf")), true);
    t.expect_field(new WREN::dBase_character("cell_ID", 8));
    for (const char* id : {"  17", "32767", "32768", "-3", "abc", "12.5", ""}) {
      (void)t.new_record(1);
      t.set_string("cell_ID", id);
    }
    (void)t.close();
  }
  polygon_attribute_table t(WREN::File_name(tree.path("ids.dbf")), "cell_ID", "", "", "", "", "", "");
  // In the order of the texts above, with -1 for a refusal. Leading blanks are accepted and 32767
  // is the highest ID; a larger number, a sign, letters, decimals and an empty text are refused.
  const int expected[] = {17, 32767, -1, -1, -1, -1, -1};
  for (int record = 1; record <= 7; ++record) {
    ASSERT_TRUE(t.goto_record(record));
    std::int32_t ID = -1;
    std::string problem;
    const bool ok = t.get_record_polygon_ID(ID, problem);
    EXPECT_EQ(ok ? ID : -1, expected[record - 1]) << record;
    // The problem text must be filled exactly when the call fails.
    EXPECT_EQ(ok, problem.empty()) << problem;
  }
}

}  // namespace
