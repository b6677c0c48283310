// The database file: its first bytes, the walk over the records, the definitions it keeps,
// values of the current record with units and quality, and the time queries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qwd/database.h"
#include "qwd/standard_codes.h"
#include "qwd/standard_definitions.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Dates are numbers of the form year * 1000 + day of the year, so 1995032 is 1 February 1995;
// `seconds` counts from midnight.
WREN::Date_time at(int32_t date_num, uint32_t seconds = 0)
{
  return QWD_date_time(date_num, seconds);
}

// Every test gets a folder of its own from `tree`, so tests may reuse file names and none sees a
// file another one left.
class QwdDatabase : public ::testing::Test {
 protected:
  Temp_tree tree;
  std::string path(const char* name) const { return tree.path(name); }
};

// One record holds one calendar year of daily millimetres. It has 366 slots so that a leap year
// fits; in a common year the last slot belongs to no day.
const QWD_data_record_creation_layout daily_precipitation(QWD_data_set_year_var_units,
                                                          QWD_STD_VC_precipitation, QWD_STD_UC_millimeters,
                                                          QWD_step_day, 0, 366);

TEST_F(QwdDatabase, ANewFileIsItsBeginningOfFileRecordAndAMissingReadOnlyOneStaysMissing)
{
  {
    // The name is given without its extension; the check on new.QWD below holds only because
    // `QWD_filename` adds it. The inner block closes the database before its bytes are read.
    QWD_database database(QWD_filename(path("new")), false);
    EXPECT_TRUE(database.initialize());
  }
  // The whole file is compared, so a second record written on creation would fail here just as a
  // changed first record would.
  EXPECT_EQ(file_bytes(path("new.QWD")), (std::vector<unsigned char>{0x40, 0, 2, 0, 0, 0, 0, 0}));
  {
    QWD_database database(QWD_filename(path("absent")), true);
    EXPECT_FALSE(database.initialize());
    EXPECT_EQ(database.goto_BOF(), nullptr);
  }
  EXPECT_FALSE(fs::exists(path("absent.QWD")));
}

TEST_F(QwdDatabase, APipeAFolderOrADeviceIsRefusedWithItsReasonAndNeverWaitedOn)
{
  // Nothing ever opens the other end of this pipe, so a plain blocking open for reading would wait
  // for a writer that never comes.
  ASSERT_EQ(::mkfifo(path("pipe.QWD").c_str(), 0600), 0);
  fs::create_directory(path("folder.QWD"));
  const struct {
    std::string name;
    // This is only the part of the message that does not depend on the temporary folder; it is
    // searched for inside the full problem text.
    const char* reason;
  } cases[] = {
      {path("pipe.QWD"), "pipe.QWD is not a regular file (a pipe)"},
      {path("folder.QWD"), "folder.QWD is a folder"},
      {"/dev/zero", "/dev/zero is not a regular file (a device)"},
  };
  // A pipe that held the open or a read up would end the test here rather than hang it.
  ::alarm(60);
  for (const auto& c : cases)
    for (const bool read_only : {true, false}) {
      SCOPED_TRACE(c.name + (read_only ? " read-only" : " read-write"));
      QWD_database database{WREN::File_name(c.name.c_str()), read_only};
      EXPECT_FALSE(database.initialize());
      EXPECT_NE(database.get_problem().find(c.reason), std::string::npos) << database.get_problem();
    }
  ::alarm(0);
  // A refusal in read-write mode must not replace what stands under the name with a new database,
  // so the pipe is still a pipe and the folder is still empty.
  EXPECT_EQ(fs::status(path("pipe.QWD")).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_empty(path("folder.QWD")));
}

TEST_F(QwdDatabase, TheWalkPassesEveryNonDataRecordAndReturnsDataInFileOrder)
{
  const std::string name = path("walk.QWD");
  {
    // Non-data records are placed both before the first data record and between the two, so the
    // walk has to skip at the start and again in the middle.
    QWD_database database(name, false);
    database.initialize();
    EXPECT_TRUE(database.write_generating_application(3, "test"));
    EXPECT_TRUE(database.write_database_description("stations"));
    EXPECT_TRUE(database.include_var_code_def(QWD_STD_VD_precipitation));
    EXPECT_TRUE(database.write_end_definitions_marker());
    database.append_record(QWD_database::make_record(daily_precipitation, at(1995001)), false);
    EXPECT_TRUE(database.write_general_comment("between"));
    // The record is handed over as a raw pointer and the test never deletes it; after
    // `append_record` it is the database's to release.
    auto* location = new QWD_location_record;
    database.append_record(location, false);
    database.append_record(QWD_database::make_record(daily_precipitation, at(1996001)), false);
  }
  QWD_database database(name, true);
  ASSERT_TRUE(database.initialize());
  ASSERT_NE(database.goto_BOF(), nullptr);
  // Going to the beginning a second time gives the same first record again, and the walk below
  // starts from there.
  EXPECT_EQ(database.goto_BOF()->rec_code, QWD_marker_BOF_code);
  std::vector<int32_t> dates;
  // A null pointer ends the walk. Each step also makes the record it returns the current one,
  // which is the record the plain database's `get` and `set` work on.
  while (QWD_data_record* record = database.goto_next_data_record()) {
    EXPECT_EQ(record, database.current_data_rec);
    dates.push_back(record->date_time.date_num);
  }
  EXPECT_EQ(dates, (std::vector<int32_t>{1995001, 1996001}));
  // The loop has run to the end of the file, so the position has to go back before the location
  // record, which lies between the data records, can be found by its code.
  database.goto_BOF();
  QWD_record_base* location = database.goto_next(QWD_location_code);
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->rec_code, QWD_location_code);
}

TEST_F(QwdDatabase, AVariableIsDefinedOnceAndItsDefinitionIsReadBack)
{
  const std::string name = path("defs.QWD");
  // This one definition is stored under a code ending in 00 and is looked up below with the code
  // ending in 03, so it has to answer for the single layers too.
  const QWD_variable_format_0 layered(0x40870400, QWD_STD_UC_celsius, -10, 40, -20, 60, "soil temperature");
  {
    QWD_database database(name, false);
    database.initialize();
    EXPECT_TRUE(database.include_var_code_def(QWD_STD_VD_precipitation));
    EXPECT_TRUE(database.include_var_code_def(QWD_STD_VD_precipitation));
    EXPECT_TRUE(database.include_var_code_def(layered));
    // A composable units code needs no record; one that cannot be composed gets one, once.
    EXPECT_TRUE(database.include_units_code_def(QWD_units_definition(QWD_STD_UC_meters)));
    // The repeated call must succeed as well: a definition that is already known counts as
    // included, not as an error.
    EXPECT_TRUE(database.include_units_code_def(QWD_units_definition(0x8000A123, "furlong", "fur")));
    EXPECT_TRUE(database.include_units_code_def(QWD_units_definition(0x8000A123, "furlong", "fur")));
  }
  // Reopening means that the answers below come from the records in the file and not from the
  // objects passed in above.
  QWD_database database(name, false);
  database.initialize();
  int variable_records = 0, units_records = 0;
  // `goto_next` without a code stops at every record, definitions included; each comparison adds 0
  // or 1 to its count.
  for (QWD_record_base* r = database.goto_BOF(); r; r = database.goto_next()) {
    variable_records += r->rec_code == QWD_variable_definition_format_0_code;
    units_records += r->rec_code == QWD_units_definition_format_0_code;
  }
  // Three calls left two variable records, precipitation once and the layered variable once. Three
  // units calls left one, because metres needed none and the second furlong added none.
  EXPECT_EQ(variable_records, 2);
  EXPECT_EQ(units_records, 1);
  EXPECT_TRUE(
      database.include_var_code_def(QWD_STD_VD_precipitation));  // known from the file: nothing written

  EXPECT_EQ(database.get_variable_description(QWD_STD_VC_precipitation), "precipitation (liquid equivelent)");
  const QWD_variable_format_0& layer_3 = database.get_variable_definition(0x40870403);
  EXPECT_EQ(layer_3.description, "soil temperature");
  EXPECT_FLOAT_EQ(layer_3.max_warning, 40);
  EXPECT_EQ(layer_3.get_preferred_units_code(), QWD_STD_UC_celsius);
  // The address is compared: an unknown code gets a reference to the shared undefined definition,
  // so a caller can recognise it by identity.
  EXPECT_EQ(&database.get_variable_definition(0x01234567), &database.undefined_variable_definition);
  // The code is spelled out as 32 binary digits with leading zeros; 5 gives 29 zeros and then 101.
  EXPECT_EQ(database.get_variable_description(5),
            "Undefined QWD variable, binary:00000000000000000000000000000101");
  EXPECT_EQ(database.get_units_description(QWD_STD_UC_millimeters, true), "mm");
  EXPECT_EQ(database.get_units_description(QWD_STD_UC_depth_meters, true), "?");
  EXPECT_EQ(database.get_units_description(0x80000000, false),
            "Undefined QWD units, binary:10000000000000000000000000000000");
}

TEST_F(QwdDatabase, ValuesOfTheCurrentRecordConvertUnitsAndKeepTheBetterQuality)
{
  QWD_database database(path("values.QWD"), false);
  database.initialize();
  const QWD_time_query day_32(at(1995032));
  uint32_t units = QWD_STD_UC_millimeters;
  uint8_t attribute = 2;
  // `created` and `status` start with the values the first call must not leave behind, which
  // proves that the call writes both.
  bool created = true;
  QWD_set_status status = QWD_set_status::stored;
  // Without a current record the plain database creates nothing.
  database.set(12.5f, day_32, units, attribute, daily_precipitation, created, false, &status);
  EXPECT_EQ(status, QWD_set_status::no_record);
  EXPECT_FALSE(created);

  // Appending also makes the record current, which is why the same call that just reported
  // `no_record` now stores.
  database.append_record(QWD_database::make_record(daily_precipitation, at(1995001)), false);
  database.set(12.5f, day_32, units, attribute, daily_precipitation, created, false, &status);
  EXPECT_EQ(status, QWD_set_status::stored);

  // `units` carries the wanted units in and the units of the result out: 12.5 mm comes back as
  // 0.0125 m. `attribute` goes in as 0 and comes back as 2, the quality stored with the value.
  units = QWD_STD_UC_meters;
  attribute = 0;
  EXPECT_FLOAT_EQ(database.get(QWD_STD_VC_precipitation, day_32, units, attribute), 0.0125f);
  EXPECT_EQ(units, QWD_STD_UC_meters);
  EXPECT_EQ(attribute, 2);
  // Units 0 ask for the value as the record holds it, and the call fills in which units those are.
  units = 0;
  EXPECT_FLOAT_EQ(database.get(QWD_STD_VC_precipitation, day_32, units, attribute), 12.5f);
  EXPECT_EQ(units, QWD_STD_UC_millimeters);
  // Without a conversion rule the value still comes back, in the record's own units, so a caller
  // has to look at `units` after the call before using the number.
  units = QWD_STD_UC_celsius;  // degrees: no rule from millimetres
  EXPECT_FLOAT_EQ(database.get(QWD_STD_VC_precipitation, day_32, units, attribute), 12.5f);
  EXPECT_EQ(units, QWD_STD_UC_millimeters);

  // The cases run in order on the same day, each on what the one before left, starting from 12.5
  // mm at quality 2. A lower attribute is a better quality. After a refusal for quality the
  // caller's attribute becomes the held one, 2 instead of 3; after failed units it stays as
  // passed.
  struct Case {
    float value;
    uint32_t units;
    uint8_t attribute;
    bool override_safety;
    QWD_set_status status;
    uint8_t attribute_after;
    float held_mm;
  } cases[] = {
      {20, QWD_STD_UC_millimeters, 2, false, QWD_set_status::stored, 2, 20},  // equal quality replaces
      {30, QWD_STD_UC_millimeters, 3, false, QWD_set_status::refused_quality, 2, 20},  // worse is refused
      {30, QWD_STD_UC_millimeters, 3, true, QWD_set_status::stored, 3, 30},            // unless overridden
      {0.001f, QWD_STD_UC_meters, 1, false, QWD_set_status::stored, 1, 1},  // converted from metres
      {5, QWD_STD_UC_celsius, 0, false, QWD_set_status::units_not_converted, 0,
       1},  // no rule: nothing stored
  };
  for (const Case& c : cases) {
    uint32_t set_units = c.units;
    uint8_t set_attribute = c.attribute;
    database.set(c.value, day_32, set_units, set_attribute, daily_precipitation, created, c.override_safety,
                 &status);
    EXPECT_EQ(status, c.status) << c.value;
    EXPECT_EQ(set_attribute, c.attribute_after) << c.value;
    // `get` may overwrite `units`, so the wanted units are set again for each case.
    units = QWD_STD_UC_millimeters;
    EXPECT_FLOAT_EQ(database.get(QWD_STD_VC_precipitation, day_32, units, attribute), c.held_mm) << c.value;
  }
  // A date the record does not hold.
  units = QWD_STD_UC_millimeters;
  attribute = 0;
  // Counted in days from 1 January 1995, 1996001 is number 366 and would fit the last slot. The
  // record must still refuse it, because its span ends with its own year.
  database.set(1, QWD_time_query(at(1996001)), units, attribute, daily_precipitation, created, false,
               &status);
  EXPECT_EQ(status, QWD_set_status::no_time_step);
  attribute = 0;
  database.get(QWD_STD_VC_precipitation, QWD_time_query(at(1996001)), units, attribute);
  EXPECT_EQ(attribute, QWD_attribute_missing);
}

TEST_F(QwdDatabase, SetVectorStoresAllValuesOrReportsWhyItStoredNone)
{
  const std::string name = path("vector.QWD");
  const QWD_data_record_creation_layout profile(QWD_data_vector_date_var_units, 0xC0111600, QWD_STD_UC_meters,
                                                QWD_step_day, 0, 3);
  WREN::Dynamic_float_array thickness;
  thickness.set(0u, 100.0f);
  thickness.set(1u, 200.0f);
  thickness.set(2u, 300.0f);
  {
    QWD_database database(name, false);
    database.initialize();
    uint32_t units = QWD_STD_UC_millimeters;
    uint8_t attribute = 0;
    bool created = false;
    // The file holds no data record yet, so this call makes one. The calls after it are refused
    // for, in turn, another date, another variable and units that do not convert.
    EXPECT_TRUE(database.set_vector(thickness, at(1995100), units, attribute, profile, created));
    EXPECT_TRUE(created);
    EXPECT_FALSE(database.set_vector(thickness, at(1995101), units, attribute, profile, created));
    QWD_data_record_creation_layout other = profile;
    other.variable_code = 0xC0111700;
    EXPECT_FALSE(database.set_vector(thickness, at(1995100), units, attribute, other, created));
    units = QWD_STD_UC_celsius;
    // If the refused call copied values before finding that the units do not convert, this 999
    // would show up when the file is read back.
    thickness.set(0u, 999.0f);
    EXPECT_FALSE(database.set_vector(thickness, at(1995100), units, attribute, profile, created));
  }
  QWD_database database(name, true);
  database.initialize();
  // The plain database reads from its current record, so the walk has to reach the record before
  // `get_vector` can find anything.
  database.goto_BOF();
  ASSERT_NE(database.goto_next_data_record(), nullptr);
  WREN::Dynamic_float_array values;
  uint32_t units = QWD_STD_UC_millimeters;
  uint8_t attribute = 0;
  bool flag = false;
  // The return value is the number of values. They were stored in metres, 100 mm as 0.1, and are
  // converted back to the millimetres asked for.
  EXPECT_EQ(database.get_vector(values, QWD_data_vector_date_var_units, 0xC0111600,
                                QWD_time_query(at(1995100)), units, attribute, flag),
            3);
  EXPECT_FLOAT_EQ(values.get_no_resize(0), 100);  // the failed call changed nothing
  EXPECT_FLOAT_EQ(values.get_no_resize(2), 300);
  units = 0;
  EXPECT_EQ(database.get_vector(values, QWD_data_vector_date_var_units, 0xC0111600,
                                QWD_time_query(at(1995100)), units, attribute, flag),
            3);
  EXPECT_EQ(units, QWD_STD_UC_meters);
  EXPECT_FLOAT_EQ(values.get_no_resize(1), 0.2f);
}

TEST(QwdTimeQuery, ModesMatchAndSearchesMoveTheirBounds)
{
  // `low` and `high` matter only to `between`, which includes its ends: 1995110 matches and
  // 1995111 does not. The last case, a mode number with no meaning here, matches nothing.
  struct Case {
    uint32_t mode;
    int32_t low, high;
    int32_t date;
    bool match;
  } cases[] = {
      {QWD_time_query::at, 0, 0, 1995100, true},
      {QWD_time_query::at, 0, 0, 1995101, false},
      {QWD_time_query::after, 0, 0, 1995101, true},
      {QWD_time_query::after, 0, 0, 1995100, false},
      {QWD_time_query::before, 0, 0, 1995099, true},
      {QWD_time_query::between, 1995090, 1995110, 1995110, true},
      {QWD_time_query::between, 1995090, 1995110, 1995111, false},
      {QWD_time_query::between, 1995110, 1995090, 1995100, false},  // low after high: nothing
      {QWD_time_query::all, 0, 0, 1, true},
      {7, 0, 0, 1995100, false},
  };
  for (const Case& c : cases) {
    QWD_time_query query(at(1995100), c.mode, at(c.low), at(c.high));
    EXPECT_EQ(query.match(at(c.date)), c.match) << c.mode << " " << c.date;
  }
  QWD_time_query unbounded(at(1995100, 3600));
  EXPECT_EQ(unbounded.low_date_time.date_num, 1995100);  // bounds never carry today's date
  // Only the year changes, day 100 stays, and the upper bound moves along with the target.
  unbounded.set_year(2001);
  EXPECT_EQ(unbounded.target_date_time.date_num, 2001100);
  EXPECT_EQ(unbounded.high_date_time.date_num, 2001100);

  // A successful match changes the search: 1995150 lies before the bound 1995200 and becomes the
  // new bound, so 1995160, which would have matched first, no longer does. The order of these
  // calls matters.
  QWD_time_search earliest(at(1995100), QWD_time_query::all, QWD_time_search::earliest, at(1995200),
                           at(1995300));
  EXPECT_TRUE(earliest.match(at(1995150)));
  EXPECT_FALSE(earliest.match(at(1995160)));
  EXPECT_EQ(earliest.low_date_time.date_num, 1995150);
  QWD_time_search latest(at(1995100), QWD_time_query::all, QWD_time_search::latest, at(1995200), at(1995300));
  EXPECT_TRUE(latest.match(at(1995350)));
  EXPECT_EQ(latest.high_date_time.date_num, 1995350);
}

}  // namespace
