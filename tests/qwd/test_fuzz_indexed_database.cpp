// Damaged databases opened through the index: seeded random changes to a small database
// (flipped bytes, 0xFF runs, cuts, repeated stretches) must open, walk, and answer value
// lookups by variable and date without a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "qwd/standard_definitions.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"

namespace {

// The date number is year * 1000 + day of the year, so 1996366 is the last day of a leap year;
// `seconds` counts from midnight.
WREN::Date_time at(int32_t date_num, uint32_t seconds = 0)
{
  return QWD_date_time(date_num, seconds);
}

// Damage of a database: a byte overwritten, a run of 1 to 4 0xFF bytes, a cut, a repeated
// stretch, a zero byte.
const Byte_change database_damage[] = {
    overwrite_byte,
    [](Bytes& b, std::size_t where, std::mt19937& generator) {
      // The length is drawn anew at every pass of the loop. The first byte is always written, the
      // second follows in three draws of four, the third in two of four and the fourth in one of
      // four; a fifth never does. The check against the size keeps the run inside the file.
      for (std::size_t i = where; i < b.size() && i < where + 1 + generator() % 4; ++i) b[i] = 0xFF;
    },
    cut_after,
    repeat_stretch(64),
    [](Bytes& b, std::size_t where, std::mt19937&) { b[where] = 0; },
};

const QWD_data_record_creation_layout daily_precipitation(QWD_data_set_year_var_units,
                                                          QWD_STD_VC_precipitation, QWD_STD_UC_millimeters,
                                                          QWD_step_day, 0, 366);
const QWD_data_record_creation_layout daily_max_temperature(QWD_data_set_year_var_units,
                                                            QWD_STD_VC_max_temperature, QWD_STD_UC_celsius,
                                                            QWD_step_day, 0, 366);
// Four values half an hour apart under the same variable as the daily series, so a lookup of
// precipitation has two kinds of record to choose from.
const QWD_data_record_creation_layout storm_layout(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                                   QWD_STD_UC_millimeters, QWD_step_n_minutes + 30, 0, 4);

// Runs the reading calls of the index over the whole database.
void exercise(QWD_indexed_database& database)
{
  int walked = 0;
  // Damage could lead the walk round in a circle; the limit turns that into a failed check instead
  // of a test that never ends.
  for (database.goto_BOF(); database.goto_next_data_record() && walked < 10000;) ++walked;
  EXPECT_LT(walked, 10000);
  // Solar radiation is never stored in the undamaged file, so its lookups take the path where no
  // record exists.
  for (uint32_t variable :
       {QWD_STD_VC_precipitation, QWD_STD_VC_max_temperature, QWD_STD_VC_solar_radiation}) {
    for (int32_t date : {1995001, 1995100, 1995365, 1996060, 1996366, 1997001}) {
      // Precipitation is held in millimetres and asked for in metres, so the conversion runs as
      // well. No result is checked here, since damage may change any value; the calls only have to
      // return.
      uint32_t units = variable == QWD_STD_VC_precipitation ? QWD_STD_UC_meters : QWD_STD_UC_celsius;
      uint8_t attribute = 0;
      database.get_no_create(variable, QWD_time_query(at(date)), units, attribute);
      // Two in the afternoon lies inside the storm of day 1995100, which starts at 13:00 and has
      // its last value at 14:30.
      database.get_no_create(variable, QWD_time_query(at(date, 14 * 3600)), units, attribute);
      WREN::Dynamic_uint8_array attributes;
      database.get_record_buffer_array(variable, QWD_time_query(at(date)), attributes, 0);
      WREN::Dynamic_float_array values;
      bool flag = false;
      database.get_vector(values, 0, variable, QWD_time_query(at(date)), units, attribute, flag);
    }
    WREN::Date_time first = at(0), last = at(0);
    database.get_earliest_date_time(first, 0, variable);
    database.get_latest_date_time(last, 0, variable);
  }
  WREN::Date_time first = at(0), last = at(0);
  database.get_earliest_date_time(first, 0, 0);
  database.get_latest_date_time(last, 0, 0);
}

TEST(QwdIndexedFuzz, DamagedDatabasesOpenWalkAndAnswerLookups)
{
  Temp_tree tree;
  const std::string name = tree.path("weather.QWD");
  {
    QWD_indexed_database database(QWD_filename(name), false);
    ASSERT_TRUE(database.initialize());
    // The dates fall in two years, which gives two yearly records for each of the two variables
    // besides the storm.
    for (int32_t date : {1995001, 1995100, 1995365, 1996060, 1996366}) {
      bool created = false;
      uint32_t mm = QWD_STD_UC_millimeters, celsius = QWD_STD_UC_celsius;
      uint8_t attribute = 0;
      database.set(2.5f, QWD_time_query(at(date)), mm, attribute, daily_precipitation, created, false);
      database.set(18.0f, QWD_time_query(at(date)), celsius, attribute, daily_max_temperature, created,
                   false);
    }
    bool created = false;
    QWD_data_record* storm =
        database.locate_or_create_data_record(QWD_time_query(at(1995100, 13 * 3600)), storm_layout, created);
    ASSERT_NE(storm, nullptr);
    for (uint16_t i = 0; i < 4; ++i) storm->data_values.set(i, 1.0f + i);
    // The values went straight into the array and not through `set`, so the record is marked as
    // changed by hand before `finish`.
    storm->set_modified();
    ASSERT_TRUE(database.finish());
  }
  const Bytes valid = file_bytes(name);
  ASSERT_GT(valid.size(), 1000u);
  {
    // The undamaged file has to open and answer first, so that trouble in the rounds below can be
    // put down to the damage.
    QWD_indexed_database database(QWD_filename(name), true);
    ASSERT_TRUE(database.initialize());
    uint32_t mm = QWD_STD_UC_millimeters;
    uint8_t attribute = 0;
    EXPECT_FLOAT_EQ(
        database.get_no_create(QWD_STD_VC_precipitation, QWD_time_query(at(1996366)), mm, attribute), 2.5f);
  }

  // The limit of 512 << 20 bytes, 536,870,912, is set only after the good file is built and holds
  // until the test ends.
  const Address_space_guard guard(512u << 20);
  // The seed is fixed, so every run makes the same damage and a reported round number can be
  // reproduced, as long as the draws before it stay the same.
  std::mt19937 generator(60221);
  int opened = 0;
  for (int round = 0; round < 600; ++round) {
    // Each round damages the good bytes again, so damage never adds up from round to round.
    const Bytes bytes = damage_bytes(valid, generator, 3, database_damage);
    put_bytes(name, bytes);
    {
      QWD_indexed_database database(QWD_filename(name), true);
      if (database.initialize()) ++opened;
      // The reading calls run even when `initialize` failed, since they have to return on a
      // database that did not open too.
      exercise(database);
      (void)database.finish();  // read-only: nothing to write
    }
    // The comparison comes after the block has closed the database, so a write made while closing
    // would be seen as well.
    EXPECT_EQ(file_bytes(name), bytes) << "a read-only open changed the file, round " << round;
    // Every tenth damaged database is also opened for writing and takes a value.
    if (round % 10 == 0) {
      // This may change the file for good, which does no harm: the next round writes the whole
      // file anew.
      QWD_indexed_database database(QWD_filename(name), false);
      if (database.initialize()) {
        bool created = false;
        uint32_t mm = QWD_STD_UC_millimeters;
        uint8_t attribute = 0;
        database.set(4.0f, QWD_time_query(at(1995200)), mm, attribute, daily_precipitation, created, false);
        exercise(database);
      }
      (void)database.finish();  // a damaged file may refuse writes; only crashes and changes count here
    }
  }
  std::printf("damaged databases: %d of 600 opened\n", opened);
}

}  // namespace
