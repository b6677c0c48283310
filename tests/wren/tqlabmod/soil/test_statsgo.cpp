/*
 * Writes small component and layer tables to a temporary directory and reads them back through the
 * STATSGO file and record classes. A test opens a table, positions it with find_record on a map
 * unit and sequence number key, and then lets a record fill itself from the current position with
 * read_dBase. Layers of one component are walked with goto_next until the key changes. Fields that
 * the table or the record class does not have must keep what they held.
 */
#include "wren/tqlabmod/soil/statsgo.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/statsgo_tables.h"
#include "tests/support/temp_tree.h"

namespace {

using statsgo_fixture::Component;
using statsgo_fixture::Layer;

// tree is declared first because the two paths are built from it. SetUp writes both tables afresh
// for each test, and its ASSERTs keep a test body from running on tables that could not be
// written.
class Statsgo : public ::testing::Test {
 protected:
  Temp_tree tree;
  std::string comp = tree.path("comp.dbf");
  std::string layer = tree.path("layer.dbf");
  void SetUp() override
  {
    ASSERT_TRUE(statsgo_fixture::write_components(comp, {{"NE045", 1, "Crete", 1, 4, "B/D", "MW"},
                                                         {"NE045", 3, "Hastings", 3, 8, "", "SP"},
                                                         {"NE045", 12, "Butler", 0, 1, "X", "VP"}}));
    // The last row belongs to component 1 again but stands behind component 3's row, which breaks
    // the run of its layers.
    ASSERT_TRUE(statsgo_fixture::write_layers(
        layer, {{"NE045", 1, 1, 0, 10, "SIL", 20, 27, 6.5f, 7.3f, 12.5f, 20.0f},
                {"NE045", 1, 2, 10, 30, "SICL", 28, 35, 6.1f, 7.8f, 15.0f, 25.0f},
                {"NE045", 3, 1, 0, 8, "FSL", 5, 10, 6.5f, 7.0f, 3.0f, 8.0f},
                {"NE045", 1, 3, 30, 60, "L", 18, 24, 7.4f, 8.4f, 10.0f, 15.0f}}));
  }
};

TEST_F(Statsgo, ComponentRecordsReadTheirDeclaredFields)
{
  // Braces are needed here: with parentheses the line would declare a function taking a File_name
  // called comp.
  STATSGO::Map_unit_component_file table{WREN::File_name(comp)};
  // Keys pad the sequence number with a blank to two places, and record numbers count from 1. A
  // blank hydrologic group and the unknown letter X both read as group A.
  const struct {
    const char* key;
    const char* name;
    uint16_t seqnum, slope_high;
    Hydrologic_groups group;
    STATSGO::drainage_class drainage;
    int32_t record;
  } cases[] = {
      {"NE045 1", "Crete", 1, 4, Hydrologic_groups::B_D, STATSGO::drainage_class::moderate, 1},
      {"NE045 3", "Hastings", 3, 8, Hydrologic_groups::A, STATSGO::drainage_class::somewhat_poor, 2},
      {"NE04512", "Butler", 12, 1, Hydrologic_groups::A, STATSGO::drainage_class::very_poor, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Moves the table to the matching record; read_dBase then reads from there.
    ASSERT_TRUE(table.find_record(c.key));
    STATSGO::Map_unit_component_record record;
    record.COMPACRE = 640;  // not in the table: stays
    record.read_dBase(table);
    EXPECT_EQ(record.MUIDSEQNUM, c.key);
    EXPECT_EQ(record.MUID, "NE045");
    // The two state letters stay and the area digits become zeros.
    EXPECT_EQ(record.get_state_soil_survey_area_ID(), "NE000");
    EXPECT_EQ(record.COMPNAME, c.name);
    EXPECT_EQ(record.SEQNUM, c.seqnum);
    EXPECT_EQ(record.SLOPEH, c.slope_high);
    EXPECT_EQ(record.COMPPCT, 50);
    EXPECT_EQ(record.S5ID, "");  // a declared field left blank
    EXPECT_EQ(record.HYDGRP, c.group);
    EXPECT_EQ(record.DRAINAGE, c.drainage);
    EXPECT_EQ(record.record_number, c.record);
    EXPECT_EQ(record.COMPACRE, 640);
  }
  // Number 2 lies between the stored 1 and 3, so a neighbouring record must not be accepted as a
  // match.
  EXPECT_FALSE(table.find_record("NE045 2"));
  EXPECT_EQ(STATSGO::component_key("NE045", 3), "NE045 3");
  EXPECT_EQ(STATSGO::component_key("NE045", 12), "NE04512");
}

TEST_F(Statsgo, LayersOfAComponentAreTheRecordsThatFollowInARow)
{
  // Must come before the table is opened, so that opening has to do without write permission.
  ASSERT_EQ(::chmod(layer.c_str(), 0444), 0);  // a survey on a read-only medium
  STATSGO::Map_unit_layer_file table{WREN::File_name(layer)};
  ASSERT_TRUE(table.find_record("NE045 1"));
  STATSGO::Map_unit_layer_record record;
  record.LAYERID = 9;
  std::vector<uint16_t> numbers;
  // Reads layers 1 and 2, then component 3's record, whose key ends the loop. The key is tested
  // after reading because only the record reveals where the run stops.
  do {
    record.read_dBase(table);
    if (record.MUIDSEQNUM != "NE045 1") break;
    numbers.push_back(record.LAYERNUM);
    if (record.LAYERNUM == 2) {
      EXPECT_EQ(record.TEXTURE1, "SICL");
      EXPECT_EQ(record.LAYDEPL, 10);
      EXPECT_EQ(record.LAYDEPH, 30);
      EXPECT_EQ(record.CLAYH, 35);
      EXPECT_FLOAT_EQ(record.PHL, 6.1f);
      EXPECT_FLOAT_EQ(record.CECH, 25.0f);
    }
  } while (table.goto_next(1));
  // The third layer stands after another component's record and is not reached.
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(record.LAYERID, 9);  // the table's LAYERID is not declared: never read

  ASSERT_TRUE(table.find_record("NE045 3"));
  record.read_dBase(table);
  EXPECT_FLOAT_EQ(record.PHL, 6.5f);
  EXPECT_EQ(record.CLAYH, 10);
}

TEST_F(Statsgo, MissingTableHasNoRecordsAndIsNotCreated)
{
  const std::string missing = tree.path("nothing/comp.dbf");
  {
    // The inner scope closes the table before the check below, so a file created on closing would
    // be noticed too. The directory is missing as well.
    STATSGO::Map_unit_component_file table{WREN::File_name(missing)};
    EXPECT_FALSE(table.find_record("NE045 1"));
  }
  EXPECT_FALSE(WREN::File_name(missing).exists());
}

}  // namespace
