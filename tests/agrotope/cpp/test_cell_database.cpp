// Watershed cell databases: file names and folders, interval records of run-on and runoff,
// moving a fraction of one cell's runoff into another cell's run-on, and layer values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agrotope/cpp/cell_database.h"
#include "tests/support/files.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Only date_num is changed; the other members keep what NO_DATE gives them.
WREN::Date day(int32_t date_num)
{
  WREN::Date date(WREN::NO_DATE);
  date.date_num = date_num;
  return date;
}

// Setting index i on an array that starts empty grows it by one element at a time, so the count
// ends equal to values.size(). An empty vector gives an empty array.
WREN::Dynamic_float_array intervals_of(std::vector<float> values)
{
  WREN::Dynamic_float_array array;
  for (uint32_t i = 0; i < values.size(); ++i) array.set(i, values[i]);
  return array;
}

// get_no_resize cannot grow the const array, so the loop stays below get_count.
std::vector<float> values_of(const WREN::Dynamic_float_array& array)
{
  std::vector<float> values;
  for (uint32_t i = 0; i < array.get_count(); ++i) values.push_back(array.get_no_resize(i));
  return values;
}

// Each test works in a fresh folder that is the working folder, as the programs do.
class CellDatabase : public ::testing::Test {
 protected:
  Temp_tree tree;
  // Entering the root of the temporary tree makes relative names such as "7/outlet.qwd" resolve
  // inside it, for the database classes and for file_bytes alike.
  void SetUp() override { tree.enter("."); }
};

TEST_F(CellDatabase, NamesPlaceEachDatabaseInItsCellFolder)
{
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {watershed_cell_in_filename(int16_t{12}), "12/in.qwd"},
      {watershed_cell_out_filename(int16_t{-1}), "-1/out.qwd"},
      {watershed_cell_outlet_filename(int16_t{32767}), "32767/outlet.qwd"},
      {watershed_cell_database_filename(std::string("channel.3"), "runin"), "channel.3/runin.qwd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name, c.expected);
    // Nothing else in this test makes the folder, so building the name must have created it:
    // "12/in.qwd" needs "12" to exist before a database can be opened there.
    EXPECT_TRUE(fs::is_directory(fs::path(c.expected).parent_path())) << c.expected;
  }
}

TEST_F(CellDatabase, RunoffIntervalsAreDayRecordsOfTheThirtyMinuteStep)
{
  const std::vector<float> hourly(24, 0.001f);
  {
    // The block ends the writer's life before the file is opened again. There is no explicit save,
    // so the records checked below must have reached the file by the time the object is destroyed.
    enumerated_database out(watershed_cell_out_filename(int16_t{5}));
    out.initialize();
    // An empty array is refused with false and leaves no record behind, which the count of two at
    // the end confirms.
    EXPECT_FALSE(out.set_runoff_in_intervals(day(1995100), WREN::Dynamic_float_array()));
    EXPECT_TRUE(out.set_runoff_in_intervals(day(1995100), intervals_of(hourly)));
    EXPECT_TRUE(out.set_runoff_in_intervals(day(1995101), intervals_of({0.002f, 0.003f})));
  }
  enumerated_database out(watershed_cell_out_filename(int16_t{5}));
  out.initialize();
  // Nines are put in first so that a read which failed to replace them, or left extra ones after
  // the 24 stored values, would break the comparison.
  WREN::Dynamic_float_array read = intervals_of(
      {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  EXPECT_TRUE(out.get_runoff_in_intervals(day(1995100), read));
  EXPECT_EQ(values_of(read), hourly);
  EXPECT_FALSE(out.get_runon_in_intervals(day(1995100), read));  // another variable: left as it was
  // A day without a record gives false and does not clear the caller's array, so callers must test
  // the result before using the values.
  EXPECT_FALSE(out.get_runoff_in_intervals(day(1995102), read));
  EXPECT_EQ(values_of(read), hourly);

  int records = 0;
  // The walk has to start at the first record, wherever the reads above left the position.
  out.goto_BOF();
  while (QWD_data_record* record = out.goto_next_data_record()) {
    ++records;
    EXPECT_EQ(record->rec_code, QWD_data_set_date_var_units);
    EXPECT_EQ(record->variable_code, AG_VC_soil_surface_water_runoff);
    EXPECT_EQ(record->units_code, AG_UC_meter);
    EXPECT_EQ(record->time_step_units_code, 0x141Eu);
    EXPECT_EQ(record->date_time.seconds, 0u);
  }
  EXPECT_EQ(records, 2);
}

TEST_F(CellDatabase, AFractionOfOneCellsRunoffIsAddedToAnothersRunon)
{
  {
    enumerated_database out(watershed_cell_out_filename(int16_t{1}));
    out.initialize();
    EXPECT_TRUE(out.set_runoff_in_intervals(day(1995100), intervals_of({0.002f, 0.004f, 0.006f})));
    EXPECT_TRUE(out.set_runoff_in_intervals(day(1995101), intervals_of({0.010f})));
    // Both writes for this day succeed. Were the first one counted too, each interval would pass
    // on 0.5 * (1.0 + 0.020) = 0.51 instead of 0.010.
    EXPECT_TRUE(
        out.set_runoff_in_intervals(day(1995102), intervals_of({1.0f, 1.0f})));  // a run repeated: the later
    EXPECT_TRUE(
        out.set_runoff_in_intervals(day(1995102), intervals_of({0.020f, 0.020f})));  // record counts once
    enumerated_database in(watershed_cell_in_filename(int16_t{2}));
    in.initialize();
    // The receiving cell already has a shorter run-on record on the first day.
    EXPECT_TRUE(in.set_XX_in_intervals(AG_VC_soil_surface_water_runon, AG_UC_meter, day(1995100),
                                       intervals_of({0.001f})));
  }
  double received = 0;
  {
    enumerated_database out(watershed_cell_out_filename(int16_t{1}));
    out.initialize();
    enumerated_database in(watershed_cell_in_filename(int16_t{2}));
    in.initialize();
    // Each source day is scaled by 0.5 and added interval by interval to the same day of the
    // receiver: on the first day 0.001 + 0.5 * 0.002 = 0.002, then 0.5 * 0.004 = 0.002 and 0.5 *
    // 0.006 = 0.003. The total passed on, without the 0.001 already there, comes back in received:
    // 0.031.
    EXPECT_TRUE(in.increment_from(out, AG_VC_soil_surface_water_runoff, AG_VC_soil_surface_water_runon,
                                  AG_UC_meter, 0.5f, received));
  }
  EXPECT_NEAR(received, 0.5 * (0.012 + 0.010 + 0.040), 1e-7);
  enumerated_database in(watershed_cell_in_filename(int16_t{2}));
  in.initialize();
  struct Case {
    int32_t date;
    std::vector<float> runon;
  } cases[] = {
      {1995100, {0.002f, 0.002f, 0.003f}},  // 0.001 already there, the record grew to three
      {1995101, {0.005f}},
      {1995102, {0.010f, 0.010f}},
  };
  for (const Case& c : cases) {
    WREN::Dynamic_float_array runon;
    ASSERT_TRUE(in.get_runon_in_intervals(day(c.date), runon)) << c.date;
    // The count must match before the loop, because get_no_resize is then asked for every expected
    // index.
    ASSERT_EQ(runon.get_count(), c.runon.size()) << c.date;
    for (uint32_t i = 0; i < c.runon.size(); ++i)
      EXPECT_NEAR(runon.get_no_resize(i), c.runon[i], 1e-7) << c.date;
  }
}

TEST_F(CellDatabase, ReadingDoesNotRewriteAndDefinitionsAreDeclaredOnce)
{
  {
    cell_outlet_database outlet(watershed_cell_outlet_filename(int16_t{7}));
    outlet.initialize();
    // Outlet values are stored as run-on: get_runon_in_intervals reads them back below.
    EXPECT_TRUE(outlet.set_outlet_in_intervals(day(1995050), intervals_of({0.1f, 0.2f})));
  }
  // The bytes are taken while no database object is open, and compared only after the reading
  // object is gone, so a rewrite on closing would show as well.
  const std::vector<unsigned char> before = file_bytes("7/outlet.qwd");
  {
    cell_outlet_database outlet(watershed_cell_outlet_filename(int16_t{7}));
    outlet.initialize();
    WREN::Dynamic_float_array runon;
    EXPECT_TRUE(outlet.get_runon_in_intervals(day(1995050), runon));
    EXPECT_EQ(values_of(runon), (std::vector<float>{0.1f, 0.2f}));
  }
  EXPECT_EQ(file_bytes("7/outlet.qwd"), before);

  QWD_database file(std::string("7/outlet.qwd"), true);
  file.initialize();
  std::vector<uint32_t> defined;
  // Walks every record from the start and keeps the codes of the variable definitions in file
  // order. The exact list then fails on a duplicate, a missing code or a changed order.
  for (QWD_record_base* record = file.goto_BOF(); record; record = file.goto_next())
    if (auto* definition = dynamic_cast<QWD_variable_definition_format_0_record*>(record))
      defined.push_back(definition->code);
  EXPECT_EQ(defined, (std::vector<uint32_t>{0x85160002, 0x85160001, 0xC5111400, 0xC5111500}));
  // The code asked for differs from the defined 0xC5111500 in its last digit, yet finds that
  // definition's description.
  EXPECT_EQ(file.get_variable_description(0xC5111503), "lateral out flow");
}

TEST_F(CellDatabase, LayerValuesRoundTripThroughDailyRecords)
{
  const double stored[4] = {99, 0.25, 0.5, 0.75};  // element 0 is not used
  {
    enumerated_database cell(watershed_cell_out_filename(int16_t{3}));
    cell.initialize();
    EXPECT_TRUE(cell.set_lateral_flow_out_by_layer(day(1996366), 3, stored));
  }
  enumerated_database cell(watershed_cell_out_filename(int16_t{3}));
  cell.initialize();
  double read[4] = {-1, -1, -1, -1};
  // What was stored as lateral flow out is read through the flow in getter, so the two share their
  // records. Element 0 must keep its -1, since layers count from 1.
  EXPECT_TRUE(cell.get_lateral_flow_in_by_layer(day(1996366), 3, read));
  EXPECT_EQ(read[0], -1);
  for (int layer = 1; layer <= 3; ++layer) EXPECT_DOUBLE_EQ(read[layer], stored[layer]);
  // Unlike the interval getters, a day without a record succeeds here and sets the layers to zero.
  EXPECT_TRUE(cell.get_lateral_flow_in_by_layer(day(1997001), 2, read));
  EXPECT_EQ(read[1], 0);
}

}  // namespace
