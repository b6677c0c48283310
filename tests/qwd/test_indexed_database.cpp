// The indexed database: values found or stored by variable and date across closing and
// reopening, the spans of records (year ends, leap years, storms, today's date), lookups
// over every record type of a variable, and reading that writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "qwd/standard_definitions.h"
#include "tests/support/durability_trace.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// A date number is year * 1000 + day of the year: 1996060 is day 60 of 1996, 29 February.
// `seconds` counts from midnight.
WREN::Date_time at(int32_t date_num, uint32_t seconds = 0)
{
  return QWD_date_time(date_num, seconds);
}

// A yearly record of daily millimetres. The 366th slot is used only in leap years; several tests
// below check that it never stands for 1 January of the next year.
const QWD_data_record_creation_layout daily_precipitation(QWD_data_set_year_var_units,
                                                          QWD_STD_VC_precipitation, QWD_STD_UC_millimeters,
                                                          QWD_step_day, 0, 366);
// A storm record starts at a time of day and holds four values half an hour apart, so its last
// value comes 90 minutes after its first.
const QWD_data_record_creation_layout storm_layout(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                                   QWD_STD_UC_millimeters, QWD_step_n_minutes + 30, 0, 4);

// `name` is built from `tree` and therefore has to stay declared after it, since members are
// initialised in the order of declaration.
class QwdIndexed : public ::testing::Test {
 protected:
  Temp_tree tree;
  const std::string name = tree.path("weather.QWD");
  // Putting the clock back here and not at the end of a test makes it happen even when an ASSERT
  // leaves the test early.
  void TearDown() override { platform::reset_clock(); }

  // `set` takes units and attribute by reference and may change them; passing them by value here
  // keeps the caller's own untouched. The status starts as `no_record`, so a call that never
  // reported would not pass as stored.
  static QWD_set_status store(QWD_indexed_database& database, int32_t date, float value, uint32_t units,
                              uint8_t attribute = 0,
                              const QWD_data_record_creation_layout& layout = daily_precipitation)
  {
    bool created = false;
    QWD_set_status status = QWD_set_status::no_record;
    database.set(value, QWD_time_query(at(date)), units, attribute, layout, created, false, &status);
    return status;
  }
  // The value in `units`; the attribute comes back through `attribute`.
  static float read(QWD_indexed_database& database, int32_t date, uint32_t units, uint8_t& attribute)
  {
    // Whatever the caller's variable held before is cleared, so an attribute seen after the call
    // comes from this lookup alone.
    attribute = 0;
    return database.get_no_create(QWD_STD_VC_precipitation, QWD_time_query(at(date)), units, attribute);
  }
  // Counting walks the whole file and leaves the position at its end, so it cannot be used in the
  // middle of another walk.
  static int data_records(QWD_indexed_database& database)
  {
    int count = 0;
    database.goto_BOF();
    while (database.goto_next_data_record()) ++count;
    return count;
  }
};

TEST_F(QwdIndexed, ValuesSetInOneUnitReadInAnotherAfterReopening)
{
  // `attribute` is both the quality stored with the value and the one expected back, so a
  // conversion of units must not touch it.
  struct Case {
    int32_t date;
    float value;
    uint32_t set_units;
    uint32_t get_units;
    float expected;
    uint8_t attribute;
  } cases[] = {
      {1995032, 12.5f, QWD_STD_UC_millimeters, QWD_STD_UC_meters, 0.0125f, 0},  // mm read as metres
      {1995001, 0.004f, QWD_STD_UC_meters, QWD_STD_UC_millimeters, 4.0f,
       1},  // first day of a year, metres read as mm
      {1995365, 7.0f, QWD_STD_UC_millimeters, QWD_STD_UC_millimeters, 7.0f, 0},  // last day of a common year
      {1996001, 2.5f, QWD_STD_UC_millimeters, QWD_STD_UC_meters, 0.0025f,
       0},  // the next year gets its own record
      {1996060, 1.0f, QWD_STD_UC_millimeters, QWD_STD_UC_millimeters, 1.0f, 0},  // 29 February
      {1996366, 3.0f, QWD_STD_UC_millimeters, QWD_STD_UC_meters, 0.003f, 2},     // last day of a leap year
      {1997001, 0.01f, QWD_STD_UC_meters, QWD_STD_UC_millimeters, 10.0f, 0},
  };
  {
    QWD_indexed_database database(QWD_filename(name), false);
    ASSERT_TRUE(database.initialize());
    for (const Case& c : cases)
      EXPECT_EQ(store(database, c.date, c.value, c.set_units, c.attribute), QWD_set_status::stored) << c.date;
    uint8_t attribute = 0;
    // Read before the database is closed: the value has to be found while the record may still
    // exist only in memory.
    EXPECT_FLOAT_EQ(read(database, 1995032, QWD_STD_UC_meters, attribute), 0.0125f);  // in the same run
  }
  QWD_indexed_database database(QWD_filename(name), true);
  ASSERT_TRUE(database.initialize());
  // Seven values in three calendar years make three records; days of the same year share one.
  EXPECT_EQ(data_records(database), 3);
  for (const Case& c : cases) {
    uint8_t attribute = 0xFF;
    EXPECT_NEAR(read(database, c.date, c.get_units, attribute), c.expected, 1e-6) << c.date;
    EXPECT_EQ(attribute, c.attribute) << c.date;
  }
  // Both kinds of absence return 0.0, so only the attribute tells them from a real zero:
  // `no_record` when no record covers the day, `missing` when the record does but the day was
  // never set.
  struct Missing {
    int32_t date;
    uint8_t attribute;
  } missing[] = {
      {1994365, QWD_attribute_no_record},  // before the first record
      {1998001, QWD_attribute_no_record},  // after the last
      {1995002, QWD_attribute_missing},    // a day of a record that was never set: not a good zero
      {1996365, QWD_attribute_missing},
  };
  for (const Missing& m : missing) {
    uint8_t attribute = 0;
    EXPECT_EQ(read(database, m.date, QWD_STD_UC_millimeters, attribute), 0.0f) << m.date;
    EXPECT_EQ(attribute, m.attribute) << m.date;
  }
  WREN::Date_time first = at(0), last = at(0);
  EXPECT_EQ(database.get_earliest_date_time(first, 0, 0).date_num, 1995001);
  // The latest date is that of the last value stored, not the end of the record's span: the 1997
  // record covers the whole year, yet only its first day is set.
  EXPECT_EQ(database.get_latest_date_time(last, 0, QWD_STD_VC_precipitation).date_num, 1997001);
}

// A run that changes an early year, then stores into the last year of the file the value it
// already holds, commits: checking that last record against its copy reads to the end of the
// file, which is no failed write.
TEST_F(QwdIndexed, StoringAgainWhatTheLastRecordHoldsCommits)
{
  {
    QWD_indexed_database database(QWD_filename(name), false);
    ASSERT_TRUE(database.initialize());
    // Ten years make ten records, and 1999, stored last, ends up last in the file.
    for (int32_t year = 1990; year < 2000; ++year)
      ASSERT_EQ(store(database, year * 1000 + 100, 1.0f, QWD_STD_UC_millimeters), QWD_set_status::stored);
    ASSERT_TRUE(database.finish()) << database.get_problem();
  }
  {
    QWD_indexed_database database(QWD_filename(name), false);
    ASSERT_TRUE(database.initialize());
    EXPECT_EQ(store(database, 1990100, 2.0f, QWD_STD_UC_millimeters), QWD_set_status::stored);
    EXPECT_EQ(store(database, 1999100, 1.0f, QWD_STD_UC_millimeters), QWD_set_status::stored);
    EXPECT_TRUE(database.finish()) << database.get_problem();
    EXPECT_EQ(database.get_problem(), "");
  }
  QWD_indexed_database database(QWD_filename(name), true);
  ASSERT_TRUE(database.initialize()) << database.get_problem();
  // Still ten: the changed 1990 series takes the place of its old record and does not add an
  // eleventh.
  EXPECT_EQ(data_records(database), 10);
  uint8_t attribute = 0;
  EXPECT_EQ(read(database, 1990100, QWD_STD_UC_millimeters, attribute), 2.0f);
  EXPECT_EQ(read(database, 1999100, QWD_STD_UC_millimeters, attribute), 1.0f);
}

TEST_F(QwdIndexed, AYearOf366ValuesNeverTakesTheFirstDayOfTheNextYear)
{
  {
    QWD_indexed_database database(name, false);
    database.initialize();
    // This is slot 364 of the 1995 record. The next day would be slot 365, which exists but
    // belongs to no day of 1995, so 1996 needs a record of its own.
    EXPECT_EQ(store(database, 1995365, 5, QWD_STD_UC_millimeters), QWD_set_status::stored);
    EXPECT_EQ(store(database, 1996001, 6, QWD_STD_UC_millimeters), QWD_set_status::stored);
    EXPECT_EQ(data_records(database), 2);
  }
  QWD_indexed_database database(name, true);
  database.initialize();
  uint8_t attribute = 0;
  EXPECT_FLOAT_EQ(read(database, 1996001, QWD_STD_UC_millimeters, attribute), 6);
  EXPECT_EQ(attribute, 0);
  EXPECT_FLOAT_EQ(read(database, 1995365, QWD_STD_UC_millimeters, attribute), 5);
}

TEST_F(QwdIndexed, SpansDoNotDependOnTodaysDate)
{
  const std::time_t jan_2000 = 946728000;  // 2000-01-01 12:00 UTC
  // This count of seconds is above 2,147,483,647, the largest a signed 32-bit number holds.
  // Together the two clocks put today well before and well after the dates stored below.
  const std::time_t jun_2040 = 2222222222;
  for (const std::time_t today : {jan_2000, jun_2040}) {
    platform::set_clock(today);
    // Each clock starts with no file, so the second pass cannot find records that the first one
    // made.
    fs::remove(name);
    {
      QWD_indexed_database database(name, false);
      database.initialize();
      ASSERT_EQ(store(database, 2030006, 7, QWD_STD_UC_millimeters), QWD_set_status::stored);
      // Five days before the record's start is not the mirror day five days after it.
      uint8_t attribute = 0;
      // The value 7 lies five days after 1 January 2030 and 2029361 lies five days before it. A
      // difference of days that lost its sign would return the 7 here.
      EXPECT_EQ(read(database, 2029361, QWD_STD_UC_millimeters, attribute), 0.0f);
      EXPECT_EQ(attribute, QWD_attribute_no_record);
      // Storing there makes a record of its own year, and leaves 2030 as it was.
      EXPECT_EQ(store(database, 2029361, 1, QWD_STD_UC_millimeters), QWD_set_status::stored);
      EXPECT_EQ(data_records(database), 2);
    }
    // The file is read back under the other clock, so a span that took anything from today's date,
    // on writing or on reading, would differ now.
    platform::set_clock(today == jan_2000 ? jun_2040 : jan_2000);
    QWD_indexed_database database(name, true);
    database.initialize();
    uint8_t attribute = 0;
    EXPECT_FLOAT_EQ(read(database, 2030006, QWD_STD_UC_millimeters, attribute), 7);
    EXPECT_FLOAT_EQ(read(database, 2029361, QWD_STD_UC_millimeters, attribute), 1);
    EXPECT_EQ(read(database, 2029360, QWD_STD_UC_millimeters, attribute), 0.0f);
    // The year 2029 has a record by now, so its unset day is reported as missing, where an unset
    // day of that year gave `no_record` before the store.
    EXPECT_EQ(attribute, QWD_attribute_missing);
  }
}

TEST_F(QwdIndexed, AStormThatStartsAfterMidnightIsFoundAgainAfterReopening)
{
  // This is 13:30, or 48,600 seconds after midnight.
  const uint32_t start = 13 * 3600 + 30 * 60;
  // The lookup names one record type and one variable and gives a null pointer when no storm
  // covers the moment.
  auto find = [](QWD_indexed_database& database, uint32_t seconds) {
    return database.locate_data_record(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                       QWD_time_query(at(1995100, seconds)));
  };
  {
    QWD_indexed_database database(name, false);
    database.initialize();
    bool created = false;
    // A search object goes where other tests pass a plain query; its mode `at` asks for the same
    // thing, the record that covers this moment.
    QWD_time_search search(at(1995100, start), QWD_time_query::at, QWD_time_search::earliest);
    QWD_data_record* storm = database.locate_or_create_data_record(search, storm_layout, created);
    ASSERT_TRUE(created);
    // The values are 1.5, 3, 4.5 and 6. They are written straight into the array, so
    // `set_modified` has to follow for the change to be known.
    for (uint16_t i = 0; i < 4; ++i) storm->data_values.set(i, 1.5f * (i + 1));
    storm->set_modified();
    // The same pointer must come back: the index hands out the record that was just filled, not a
    // second one read from the file.
    EXPECT_EQ(find(database, start), storm);
  }
  QWD_indexed_database database(name, true);
  database.initialize();
  // The span runs from the first value to the last, both included: 13:30 and 15:00 are found, one
  // second earlier and one minute later are not. Midnight shows that the storm does not stand for
  // its whole day.
  struct Case {
    uint32_t seconds;
    bool found;
  } cases[] = {
      {start, true}, {start + 90 * 60, true}, {start - 1, false}, {start + 91 * 60, false}, {0, false}};
  for (const Case& c : cases) EXPECT_EQ(find(database, c.seconds) != nullptr, c.found) << c.seconds;
  QWD_data_record* storm = find(database, start + 60 * 60);
  ASSERT_NE(storm, nullptr);
  // The time reads as the digits hhmmss, so 133000 is 13:30:00; the start has to survive in the
  // file along with the date.
  EXPECT_EQ(storm->date_time.get_hour_minute_second(), 133000u);
  EXPECT_FLOAT_EQ(storm->data_values.get_no_resize(3), 6.0f);
}

TEST_F(QwdIndexed, ALookupWithoutCreationTriesEveryRecordTypeOfTheVariable)
{
  {
    QWD_indexed_database database(name, false);
    database.initialize();
    bool created = false;
    // The storm comes first in the file, under the same variable as the daily series.
    database.locate_or_create_data_record(QWD_time_query(at(1995100, 3600)), storm_layout, created);
    ASSERT_TRUE(created);
    ASSERT_EQ(store(database, 1995200, 8, QWD_STD_UC_millimeters), QWD_set_status::stored);
    uint8_t attribute = 0;
    EXPECT_FLOAT_EQ(read(database, 1995200, QWD_STD_UC_millimeters, attribute), 8);
  }
  QWD_indexed_database database(name, true);
  database.initialize();
  uint8_t attribute = 0;
  EXPECT_FLOAT_EQ(read(database, 1995200, QWD_STD_UC_millimeters, attribute), 8);
  EXPECT_EQ(attribute, 0);
  attribute = 0;
  // Nothing was stored for this variable, so no record type is left to try and the answer is 0
  // with `no_record`.
  uint32_t degrees = QWD_STD_UC_celsius;
  EXPECT_EQ(
      database.get_no_create(QWD_STD_VC_max_temperature, QWD_time_query(at(1995200)), degrees, attribute),
      0.0f);
  EXPECT_EQ(attribute, QWD_attribute_no_record);  // set, not merely added
}

TEST_F(QwdIndexed, ReadingWritesNothing)
{
  {
    QWD_indexed_database database(name, false);
    database.initialize();
    // Two records come out of this, one for 1995 with two values side by side and one for 1996.
    for (int32_t date : {1995010, 1995011, 1996100}) store(database, date, 3, QWD_STD_UC_millimeters);
  }
  const std::vector<unsigned char> before = file_bytes(name);
  // The time is kept as well as the bytes, because writing the same bytes again would leave the
  // content equal and still change the time.
  const auto modified_before = fs::last_write_time(name);
  {
    QWD_indexed_database database(name, false);  // writable, but only read
    database.initialize();
    uint8_t attribute = 0;
    // The order goes to 1996 and back to 1995, so the index has to change records between reads.
    // No record covers 1994001, and a miss must not create one even though the file is open for
    // writing.
    for (int32_t date : {1995010, 1996100, 1995011, 1994001})
      read(database, date, QWD_STD_UC_meters, attribute);
    WREN::Dynamic_uint8_array attributes;
    // Any day of the year finds the whole yearly array, although day 50 itself was never set.
    const WREN::Dynamic_float_array* values = database.get_record_buffer_array(
        QWD_STD_VC_precipitation, QWD_time_query(at(1995050)), attributes, 0);
    ASSERT_NE(values, nullptr);
    // Slots count from 0 at 1 January, so slot 9 is day 10, which holds 3, and slot 11 is day 12,
    // which was never set.
    EXPECT_FLOAT_EQ(values->get_no_resize(9), 3);
    EXPECT_EQ(attributes.get_no_resize(9), 0);
    EXPECT_EQ(attributes.get_no_resize(11), QWD_attribute_missing);
    WREN::Date_time first = at(0);
    database.get_earliest_date_time(first, 0, 0);
    // The first stored value counts here, day 10, not the start of the record on day 1.
    EXPECT_EQ(first.date_num, 1995010);
    WREN::Dynamic_float_array vector;
    uint32_t units = 0;
    bool created = false;
    EXPECT_EQ(database.get_vector(vector, QWD_time_query(at(1995050)), units, attribute,
                                  QWD_data_record_creation_layout(QWD_data_vector_date_var_units, 0xC0111600,
                                                                  QWD_STD_UC_meters, QWD_step_day, 0, 3),
                                  created),
              0);
    EXPECT_TRUE(created);  // tells that none exists; nothing is made
    // Finishing with nothing to write is a success, not an error.
    EXPECT_TRUE(database.finish());
  }
  EXPECT_EQ(file_bytes(name), before);
  EXPECT_EQ(fs::last_write_time(name), modified_before);
}

TEST_F(QwdIndexed, SettersReportValuesTheyCouldNotStore)
{
  QWD_indexed_database database(name, false);
  database.initialize();
  // The record is in millimetres and no rule leads there from degrees, so the value is turned
  // down.
  EXPECT_EQ(store(database, 1995010, 3, QWD_STD_UC_celsius), QWD_set_status::units_not_converted);
  uint8_t attribute = 0;
  read(database, 1995010, QWD_STD_UC_millimeters, attribute);
  // The attribute is `missing`, not `no_record`: the refused call had already made the record for
  // 1995, it only left the day empty. A caller cannot take a record's existence as proof of a
  // stored value.
  EXPECT_EQ(attribute, QWD_attribute_missing);
  EXPECT_EQ(store(database, 1995010, 3, QWD_STD_UC_millimeters, 2), QWD_set_status::stored);
  // Quality 5 is worse than the 2 already held, so the 4 is refused and the 3 stays.
  EXPECT_EQ(store(database, 1995010, 4, QWD_STD_UC_millimeters, 5), QWD_set_status::refused_quality);
  EXPECT_FLOAT_EQ(read(database, 1995010, QWD_STD_UC_millimeters, attribute), 3);

  const QWD_data_record_creation_layout profile(QWD_data_vector_date_var_units, 0xC0111600, QWD_STD_UC_meters,
                                                QWD_step_day, 0, 2);
  WREN::Dynamic_float_array values;
  values.set(0u, 1.0f);
  values.set(1u, 2.0f);
  uint32_t units = QWD_STD_UC_celsius;
  bool created = false;
  // The refusal must leave nothing behind that blocks the same call in units that do convert,
  // which follows.
  EXPECT_FALSE(database.set_vector(values, at(1995010), units, attribute, profile, created));
  units = QWD_STD_UC_meters;
  EXPECT_TRUE(database.set_vector(values, at(1995010), units, attribute, profile, created));
  bool flag = false;
  EXPECT_EQ(database.get_vector(values, QWD_data_vector_date_var_units, 0xC0111600,
                                QWD_time_query(at(1995010)), units, attribute, flag),
            2);
}

TEST_F(QwdIndexed, ARunOfDaysIsStoredAsEachDayWouldBe)
{
  // Across the end of a leap year, in metres into a record of millimetres, with one day
  // already held at a better quality; then in units that do not convert.
  const float values[] = {0.001f, 0.002f, 0.003f, 0.004f, 0.005f};
  // The second day asks for quality 3 where 2 is already held and is refused; the fourth asks for
  // 1 on an empty day and is stored.
  const uint8_t asked[] = {0, 3, 0, 1, 0};
  const int32_t days[] = {1996365, 1996366, 1997001, 1997002, 1997003};
  // One day's refusal must not stop the days after it, so each day has a status of its own. Units
  // that do not convert fail on all five.
  struct Run {
    uint32_t units;
    QWD_set_status expected[5];
  } runs[] = {
      {QWD_STD_UC_meters,
       {QWD_set_status::stored, QWD_set_status::refused_quality, QWD_set_status::stored, QWD_set_status::stored,
        QWD_set_status::stored}},
      {QWD_STD_UC_celsius, {QWD_set_status::units_not_converted, QWD_set_status::units_not_converted,
                            QWD_set_status::units_not_converted, QWD_set_status::units_not_converted,
                            QWD_set_status::units_not_converted}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.units);
    const std::string one_call = tree.path("run.QWD"), each_day = tree.path("days.QWD");
    fs::remove(one_call);
    fs::remove(each_day);
    {
      // The two files start equal. One gets all five days in a single `set_days` call, the other
      // gets one `set` a day, and both must end up the same.
      QWD_indexed_database by_run(one_call, false), by_day(each_day, false);
      by_run.initialize();
      by_day.initialize();
      for (QWD_indexed_database* database : {&by_run, &by_day})
        ASSERT_EQ(store(*database, 1996366, 9, QWD_STD_UC_millimeters, 2), QWD_set_status::stored);
      uint8_t attributes[5];
      // `set_days` writes qualities back into the array it is given, so it gets a copy and `asked`
      // stays as the input for the daily calls.
      std::copy(std::begin(asked), std::end(asked), attributes);
      QWD_set_status statuses[5];
      uint32_t units = run.units;
      bool created = false;
      by_run.set_days(values, attributes, 5, at(days[0]), units, daily_precipitation, created, false, statuses);
      // The run crosses into 1997, which has no record yet. This holds for the degrees as well:
      // the record is made even though none of its values can be stored.
      EXPECT_TRUE(created);  // the next year's record
      for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(statuses[i], run.expected[i]) << days[i];
        // Both variables are set anew for each day, because `set` may have changed them on the day
        // before.
        uint8_t attribute = asked[i];
        units = run.units;
        QWD_set_status status = QWD_set_status::no_record;
        by_day.set(values[i], QWD_time_query(at(days[i])), units, attribute, daily_precipitation, created, false,
                   &status);
        EXPECT_EQ(status, run.expected[i]) << days[i];
        EXPECT_EQ(attributes[i], attribute) << days[i];
      }
    }
    // The comparison is repeated on the reopened files, since equal answers in memory do not show
    // that the same values were written.
    QWD_indexed_database by_run(one_call, true), by_day(each_day, true);
    by_run.initialize();
    by_day.initialize();
    EXPECT_EQ(data_records(by_run), data_records(by_day));
    for (int32_t day : days) {
      uint8_t run_attribute = 0, day_attribute = 0;
      // The values are compared exactly: both ways have to convert metres to millimetres with the
      // same result, down to the last bit.
      EXPECT_EQ(read(by_run, day, QWD_STD_UC_millimeters, run_attribute),
                read(by_day, day, QWD_STD_UC_millimeters, day_attribute))
          << day;
      EXPECT_EQ(run_attribute, day_attribute) << day;
    }
  }
}

TEST_F(QwdIndexed, TheLaterOfTwoRecordsForOneDayIsFoundInTheRunAndAfterReopening)
{
  const QWD_data_record_creation_layout day_intervals(QWD_data_set_date_var_units, 0x85160001,
                                                      QWD_STD_UC_meters, QWD_step_n_minutes + 30, 2, 2);
  {
    QWD_indexed_database database(name, false);
    database.initialize();
    // `append_record` adds a record without looking for one of the same day, which is how two of
    // them come to stand in one file.
    for (float value : {1.0f, 2.0f}) {
      QWD_data_record* record = QWD_database::make_record(day_intervals, at(1995100));
      record->data_values.set(0u, value);
      database.append_record(record, true);
    }
    // While the file is open, the index must let the record appended second win over the first.
    QWD_data_record* found =
        database.locate_data_record(QWD_data_set_date_var_units, 0x85160001, QWD_time_query(at(1995100)));
    ASSERT_NE(found, nullptr);
    EXPECT_FLOAT_EQ(found->data_values.get_no_resize(0), 2.0f);
  }
  QWD_indexed_database database(name, true);
  database.initialize();
  QWD_data_record* found =
      database.locate_data_record(QWD_data_set_date_var_units, 0x85160001, QWD_time_query(at(1995100, 7200)));
  ASSERT_NE(found, nullptr);
  EXPECT_FLOAT_EQ(found->data_values.get_no_resize(0), 2.0f);
}

// A writer killed between writing a series' new copy and freeing its old place leaves two
// whole copies; the later one in the file is the series, before and after it moves again.
TEST_F(QwdIndexed, OfTwoWholeCopiesOfASeriesTheLaterOneIsReadAndChanged)
{
  {
    // The plain database is used because it appends what it is given; the indexed one would find
    // the first copy and change it.
    QWD_database file(name, false);
    file.initialize();
    for (float copy : {1.0f, 2.0f}) {
      QWD_data_record* record = QWD_database::make_record(daily_precipitation, at(1995001));
      // Only 365 of the 366 slots are filled, as 1995 is a common year; the last slot stays unset.
      for (uint16_t i = 0; i < 365; ++i) {
        uint8_t attribute = 0;
        record->set_at(i, copy, attribute, false);
      }
      file.append_record(record, true);
    }
  }
  uint8_t attribute = 0;
  {
    QWD_indexed_database database(name, false);
    database.initialize();
    EXPECT_FLOAT_EQ(read(database, 1995010, QWD_STD_UC_millimeters, attribute), 2.0f);
    EXPECT_EQ(store(database, 1995020, 7.0f, QWD_STD_UC_millimeters), QWD_set_status::stored);
    EXPECT_TRUE(database.finish());  // the changed copy moves to the end of the file
    EXPECT_FLOAT_EQ(read(database, 1995020, QWD_STD_UC_millimeters, attribute), 7.0f);
    // This store comes after the record has moved, in the same open database. If the index still
    // pointed to the old place, the change would go to a stale copy and be lost.
    EXPECT_EQ(store(database, 1995030, 8.0f, QWD_STD_UC_millimeters), QWD_set_status::stored);
    EXPECT_FLOAT_EQ(read(database, 1995010, QWD_STD_UC_millimeters, attribute), 2.0f);
  }
  QWD_indexed_database database(name, true);
  database.initialize();
  // Day 10 keeps the later copy's 2, while days 20 and 30 hold the two changes, one made before
  // the move and one after it.
  for (const auto& [date, value] : std::vector<std::pair<int32_t, float>>{
           {1995010, 2.0f}, {1995020, 7.0f}, {1995030, 8.0f}, {1995365, 2.0f}}) {
    EXPECT_FLOAT_EQ(read(database, date, QWD_STD_UC_millimeters, attribute), value) << date;
    EXPECT_EQ(attribute, 0) << date;
  }
  WREN::Date_time latest = at(0);
  // Both copies have a value on day 365 and none in the slot after it, so the latest date must not
  // run on into the next year.
  EXPECT_EQ(database.get_latest_date_time(latest, 0, QWD_STD_VC_precipitation).date_num, 1995365);
  // The earlier copy is left as it was.
  database.goto_BOF();
  QWD_data_record* first = database.goto_next_data_record();
  ASSERT_NE(first, nullptr);
  // Slot 19 is day 20, where the other copy received the 7. A 1 here shows that the store did not
  // reach this copy too.
  EXPECT_FLOAT_EQ(first->data_values.get_no_resize(19), 1.0f);
}

// A changed series is written anew at the end of the file; its old place is freed only once
// the new copy is on disk, and the freeing is flushed too.
TEST_F(QwdIndexed, ARewrittenSeriesIsOnDiskBeforeItsOldPlaceIsFreed)
{
  {
    QWD_indexed_database database(name, false);
    ASSERT_TRUE(database.initialize());
    EXPECT_EQ(store(database, 1995010, 1.0f, 0x2543), QWD_set_status::stored);
  }
  {
    // The trace starts after the first block has built the file and before the database opens, so
    // it holds the steps of the rewrite and none of the creation.
    Durability_trace trace;
    QWD_indexed_database database(name, false);
    ASSERT_TRUE(database.initialize());
    EXPECT_EQ(store(database, 1995010, 2.0f, 0x2543), QWD_set_status::stored);
    // The commit is called outright, so its result can be checked and its steps are in the trace
    // before the story is read.
    EXPECT_TRUE(database.finish());
    // The first flush covers the new copy, the second the freed place. Stopped between the two,
    // the writer leaves two whole copies, the state the test above reads; freeing before the first
    // flush could leave none.
    EXPECT_EQ(trace.story(name), "flush file, free places in file, flush file");
  }
  QWD_indexed_database database(name, true);
  ASSERT_TRUE(database.initialize());
  uint8_t attribute = 0;
  EXPECT_FLOAT_EQ(read(database, 1995010, 0x2543, attribute), 2.0f);
}

}  // namespace
