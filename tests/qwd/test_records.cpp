// Database record kinds and data records: golden bytes of every kind, round trips,
// the time arithmetic of series, quality attributes, and damaged record content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "qwd/data_record.h"
#include "qwd/record_file.h"
#include "qwd/standard_codes.h"
#include "qwd/standard_definitions.h"
#include "tests/support/fuzz.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Bytes go out low half first, so 0x1234 becomes 34 12. The golden bytes are built by hand with
// shifts here, not with the library's own writer, so a mistake in the writer's byte order cannot
// cancel itself out in the comparison.
void put16(Bytes& b, uint16_t v)
{
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void put32(Bytes& b, uint32_t v)
{
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Copies the bit pattern of the float into an integer with memcpy, the well-defined way to
// reinterpret it, and lets put32 fix the byte order. The expected bytes therefore do not depend on
// the byte order of the machine running the tests.
void putf(Bytes& b, float f)
{
  uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(b, v);
}
// A text takes its characters plus one zero byte, with no length in front. An empty text still
// costs that one byte, which is why "" appears in the expected bodies.
void puts0(Bytes& b, const std::string& s)
{
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}
// Frames a body the way records lie in a file: a 16-bit code, a 32-bit length, then the body. The
// length counts the body only, so a record takes 6 bytes more than its length says. Tests that
// need sound framing around a bad body rely on this helper.
Bytes record_bytes(uint16_t code, const Bytes& body)
{
  Bytes b;
  put16(b, code);
  put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Dates are year * 1000 + day of the year, and the time is written as the decimal digits hhmmss.
// So at(2001150, 133000) is day 150 of 2001 at 13:30:00, and 10000 means 01:00:00, not ten
// thousand seconds.
WREN::Date_time at(int32_t date_num, uint32_t hhmmss = 0)
{
  WREN::Date_time dt;
  dt.date_num = date_num;
  dt.seconds = 0;
  dt.set_hour_minute_second(hhmmss);
  return dt;
}

// The layout has room for 366 values so that a leap year fits. In a year of 365 days the last
// place has no date of its own, and the tests of the time arithmetic check that it does not reach
// into the next year.
const QWD_data_record_creation_layout daily_precipitation(QWD_data_set_year_var_units,
                                                          QWD_STD_VC_precipitation, QWD_STD_UC_millimeters,
                                                          QWD_step_day, 0, 366);

class QwdRecords : public testing::Test {
 protected:
  Temp_tree tree;
  // Initialised from tree, so it has to stay declared after it: members are constructed in the
  // order of their declaration.
  const std::string path = tree.path("test.QWD");

  // The leading :: is needed because this member hides the helper of the same name; without it the
  // call would look up the member, which takes no argument.
  Bytes file_bytes() const { return ::file_bytes(path); }
  void write_file(const Bytes& bytes) const { put_bytes(path, bytes); }
  // The records of a file in order (loaded; null for those that do not load).
  static std::vector<WREN::Binary_record*> records_of(QWD_record_file& file)
  {
    std::vector<WREN::Binary_record*> records;
    // The result is not checked here, so a file whose framing is damaged still yields whatever
    // records were indexed. Tests that care about the result call initialize themselves first,
    // which makes this a second call on the same file.
    file.initialize();
    for (auto* n = file.get_head(); n; n = n->next)
      records.push_back(file.load(*static_cast<WREN::Binary_record_index_node*>(n->get())));
    return records;
  }
};

// Code 0x40, body length 2, and a body of two zero bytes: 8 bytes in all. A record placed after it
// therefore starts at offset 8, and it is entry 0 of records_of, so the first record a test adds
// is entry 1.
const Bytes bof = {0x40, 0, 2, 0, 0, 0, 0, 0};

TEST_F(QwdRecords, ANewDatabaseIsItsBeginningOfFileRecord)
{
  {
    // Nothing is appended between opening and finish, so the bytes found afterwards come from the
    // creation of the file alone.
    QWD_record_file file(path.c_str(), false);
    EXPECT_TRUE(file.initialize());
    EXPECT_TRUE(file.finish());
  }
  EXPECT_EQ(file_bytes(), bof);
}

TEST_F(QwdRecords, EveryRecordKindHasItsGoldenBytesAndRoundTrips)
{
  // Pairs a factory with the bytes its record must produce. The factory runs only when the record
  // is appended, and the test does not delete the result after handing it to the file.
  struct Kind {
    const char* name;
    std::function<QWD_record_base*()> make;
    Bytes expected;
  };
  // The order of the entries matters: the checks after reading back pick records by fixed
  // position, which is the position here plus one for the beginning-of-file record. A kind
  // inserted in the middle shifts those numbers.
  std::vector<Kind> kinds;
  kinds.push_back({"end of definitions",
                   [] { return new QWD_marker_record(QWD_marker_end_definitions_code); },
                   record_bytes(0x42, {})});
  kinds.push_back(
      {"comment", [] { return new QWD_general_comment_record("hi"); }, record_bytes(0x58, {'h', 'i', 0})});
  kinds.push_back(
      {"description", [] { return new QWD_database_description_record(""); }, record_bytes(0x59, {0})});
  kinds.push_back({"application", [] { return new QWD_generating_application_record(3, ""); },
                   record_bytes(0x5A, {3, 0, 0})});
  kinds.push_back(
      {"location, no groups", [] { return new QWD_location_record; }, record_bytes(0x5C, {0, 0, 0, 0})});
  {
    Bytes body;
    // The mask tells which groups follow. With five bits set, the body holds the coordinates and
    // elevation, three codes, three names, the station and the description. A mask of 0x08 is
    // followed by the station only, as the test of missing groups shows.
    put32(body, 0x1F);
    putf(body, 46.5f);
    putf(body, -117.25f);
    putf(body, 780.0f);
    put16(body, 1);
    put16(body, 53);
    put16(body, 75);
    puts0(body, "USA");
    puts0(body, "WA");
    // The factory below never sets county_name, so its place in the group of names is held by a
    // lone zero byte. Leaving it out would make the reader take the station's bytes for text.
    puts0(body, "");
    put32(body, 456789);
    puts0(body, "Pullman");
    kinds.push_back({"location, every group",
                     [] {
                       auto* r = new QWD_location_record;
                       r->available_data = 0x1F;
                       r->latitude = 46.5f;
                       r->longitude = -117.25f;
                       r->elevation = 780.0f;
                       r->country_code = 1;
                       r->state_code = 53;
                       r->county_code = 75;
                       r->country_name = "USA";
                       r->state_name = "WA";
                       r->station = 456789;
                       r->description = "Pullman";
                       return r;
                     },
                     record_bytes(0x5C, body)});
  }
  {
    Bytes body;
    // Only the code of the preferred units is stored, not their definition. After loading, the
    // test expects preferred_units_def to point to the matching definition again, with the
    // abbreviation "mm".
    put32(body, QWD_STD_VC_precipitation);
    put32(body, QWD_STD_UC_millimeters);
    putf(body, 0);
    putf(body, 1000);
    putf(body, 0);
    putf(body, 10000);
    puts0(body, "precipitation (liquid equivelent)");
    kinds.push_back({"variable definition",
                     [] { return new QWD_variable_definition_format_0_record(QWD_STD_VD_precipitation); },
                     record_bytes(0x60, body)});
  }
  {
    Bytes body;
    put32(body, QWD_STD_UC_fahrenheit);
    puts0(body, "degree Fahrenheit");
    puts0(body, "F");
    kinds.push_back({"units definition",
                     [] {
                       return new QWD_units_definition_format_0_record(QWD_STD_UC_fahrenheit,
                                                                       "degree Fahrenheit", "F");
                     },
                     record_bytes(0x64, body)});
  }
  {
    Bytes body;
    // The body starts with the count and the year alone, then step, variable and units codes, one
    // attribute byte and the values. The full date 2001001 given to the record shrinks to 2001 on
    // disk.
    put16(body, 3);
    put16(body, 2001);
    put32(body, QWD_step_day);
    put32(body, QWD_STD_VC_precipitation);
    put32(body, QWD_STD_UC_millimeters);
    body.push_back(0);
    for (float v : {1.0f, 2.0f, 3.0f}) putf(body, v);
    kinds.push_back({"year of daily values",
                     [] {
                       QWD_data_record_creation_layout layout = daily_precipitation;
                       layout.Unum_values = 3;
                       auto* r = new QWD_data_record(layout, at(2001001));
                       for (uint16_t i = 0; i < 3; ++i) {
                         // Declared inside the loop because set_at takes the attribute by
                         // reference and may write back the one that is held. Each value has to
                         // start again from 0.
                         uint8_t attribute = 0;
                         r->set_at(i, i + 1.0f, attribute, false);
                       }
                       return r;
                     },
                     record_bytes(0x20, body)});
  }
  {
    Bytes body;
    put16(body, 2);
    // This kind stores the full date and the time as two 32-bit numbers, the time in its hhmmss
    // digits. The step code carries the length of the interval in it: the code for minutes plus
    // 30.
    put32(body, 2001150);
    put32(body, 133000);
    put32(body, QWD_step_n_minutes + 30);
    put32(body, QWD_STD_VC_precipitation);
    put32(body, QWD_STD_UC_meters);
    body.push_back(0x80);
    putf(body, 0.5f);
    putf(body, 0.25f);
    kinds.push_back({"storm intervals",
                     [] {
                       QWD_data_record_creation_layout layout(QWD_data_set_date_time_var_units,
                                                              QWD_STD_VC_precipitation, QWD_STD_UC_meters,
                                                              QWD_step_n_minutes + 30, 0, 2);
                       auto* r = new QWD_data_record(layout, at(2001150, 133000));
                       // Values put straight into data_values bypass set_at and so get no
                       // attribute. That is why the expected attribute byte is still 0x80,
                       // missing, although both values are there.
                       r->data_values.set(0, 0.5f);
                       r->data_values.set(1, 0.25f);
                       return r;
                     },
                     record_bytes(0x2C, body)});
  }
  {
    Bytes body;
    // A single value needs neither a count nor a time step. The attribute comes before the value,
    // as it does in front of the values of a series.
    put32(body, 2001032);
    put32(body, QWD_STD_VC_max_temperature);
    put32(body, QWD_STD_UC_celsius);
    body.push_back(1);
    putf(body, 21.5f);
    kinds.push_back({"one value",
                     [] {
                       auto* r = new QWD_data_record(QWD_data_value_date_var_units);
                       r->date_time.date_num = 2001032;
                       r->variable_code = QWD_STD_VC_max_temperature;
                       r->units_code = QWD_STD_UC_celsius;
                       r->attribute = 1;
                       r->single_value_32 = 21.5f;
                       return r;
                     },
                     record_bytes(0x08, body)});
  }
  {
    Bytes body;
    // Here the step is followed directly by the attribute, with no variable or units code between
    // them. The attribute stays 0x80 because set on this record takes no attribute.
    put16(body, 2);
    put16(body, 1999);
    put32(body, QWD_step_month);
    body.push_back(0x80);
    putf(body, 7.0f);
    putf(body, 8.0f);
    kinds.push_back({"vector without codes",
                     [] {
                       auto* r = new QWD_vector_data_record(QWD_data_vector_year_units);
                       r->date_time.set(1999, 1);
                       r->time_step_units_code = QWD_step_month;
                       r->set(0, 7.0f);
                       r->set(1, 8.0f);
                       return r;
                     },
                     record_bytes(0x12, body)});
  }

  // The records must follow one another without padding, after a beginning-of-file record that the
  // test does not append itself. One comparison of the whole file thus checks framing, order and
  // bodies together.
  Bytes expected = bof;
  {
    QWD_record_file file(path.c_str(), false);
    for (const Kind& kind : kinds) {
      file.append_record(kind.make(), false);
      expected.insert(expected.end(), kind.expected.begin(), kind.expected.end());
    }
    EXPECT_TRUE(file.finish());
  }
  ASSERT_EQ(file_bytes(), expected);
  // Every record read back and written again gives the same bytes.
  {
    QWD_record_file file(path.c_str(), false);
    std::vector<WREN::Binary_record*> records = records_of(file);
    ASSERT_EQ(records.size(), kinds.size() + 1);
    for (size_t i = 0; i < records.size(); ++i) {
      ASSERT_NE(records[i], nullptr) << i;
      // Marks the record so that finish writes it out again. Without this the file would stay
      // untouched and the last comparison would pass without testing the writers.
      records[i]->set_modified();
    }
    auto* location = dynamic_cast<QWD_location_record*>(records[6]);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->description, "Pullman");
    EXPECT_EQ(location->county_name, "");
    auto* definition = dynamic_cast<QWD_variable_definition_format_0_record*>(records[7]);
    ASSERT_NE(definition, nullptr);
    ASSERT_NE(definition->preferred_units_def, nullptr);
    EXPECT_EQ(definition->preferred_units_def->abbreviation, "mm");
    auto* year = dynamic_cast<QWD_data_record*>(records[9]);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->date_time.date_num, 2001001);  // a year stamp reads as 1 January
    auto* storm = dynamic_cast<QWD_data_record*>(records[10]);
    ASSERT_NE(storm, nullptr);
    // Time survives the round trip as the same hhmmss digits, even though the record keeps it in a
    // Date_time that also counts in seconds.
    EXPECT_EQ(storm->date_time.get_hour_minute_second(), 133000u);
    EXPECT_NE(dynamic_cast<QWD_vector_data_record*>(records[12]), nullptr);
    EXPECT_TRUE(file.finish());
  }
  // Since the bodies keep their length, each record has to land back in its own place. A writer
  // that grew or dropped a byte would show up here as a moved or changed record.
  EXPECT_EQ(file_bytes(), expected);
}

TEST_F(QwdRecords, AMarkerReadWithABodyKeepsItAndIsNotRewritten)
{
  Bytes bytes = bof;
  // Other tests write a marker with an empty body. This one has five bytes, none of them zero, so
  // the string literal it is compared with does not end early.
  const Bytes marker = record_bytes(0x41, {1, 2, 3, 4, 5});
  bytes.insert(bytes.end(), marker.begin(), marker.end());
  write_file(bytes);
  {
    QWD_record_file file(path.c_str(), false);
    std::vector<WREN::Binary_record*> records = records_of(file);
    ASSERT_EQ(records.size(), 2u);
    auto* m = dynamic_cast<QWD_marker_record*>(records[1]);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->unknown_data, std::string("\1\2\3\4\5"));
    // Loading alone must not mark the record as changed. Otherwise finish would write it again,
    // although the file was opened for writing and no one asked for a change.
    EXPECT_FALSE(m->is_modified());
    EXPECT_TRUE(file.finish());
  }
  EXPECT_EQ(file_bytes(), bytes);
}

TEST_F(QwdRecords, MissingLocationGroupsKeepTheirDefaults)
{
  Bytes body;
  // Only the bit of the station is set, so the body ends after one 32-bit number. Every other
  // field has to keep what the constructor gave it, including a latitude of 1.0e-5 and not zero.
  put32(body, 0x08);
  put32(body, 42);
  Bytes bytes = bof;
  const Bytes rec = record_bytes(0x5C, body);
  bytes.insert(bytes.end(), rec.begin(), rec.end());
  write_file(bytes);
  QWD_record_file file(path.c_str(), true);
  auto* location = dynamic_cast<QWD_location_record*>(records_of(file)[1]);
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->station, 42u);
  EXPECT_EQ(location->latitude, 1.0e-5f);
  EXPECT_EQ(location->country_code, 0);
  EXPECT_EQ(location->description, "");
}

TEST_F(QwdRecords, DamagedRecordContentFailsToLoadWithAMessage)
{
  // Each body is wrapped by record_bytes with its true length. Walking the file from record to
  // record therefore works, and the fault shows only when the content is loaded.
  struct Case {
    const char* what;
    uint16_t code;
    Bytes body;
  };
  std::vector<Case> cases;
  {
    Bytes body;  // a count of 1000 values in a body that holds one
    // The count asks for 4000 bytes of values while 4 are present. The reader has to compare the
    // count with the length of the body before it reads, or it would run on past the record.
    put16(body, 1000);
    put16(body, 2001);
    put32(body, QWD_step_day);
    put32(body, QWD_STD_VC_precipitation);
    put32(body, QWD_STD_UC_millimeters);
    body.push_back(0);
    putf(body, 1.0f);
    cases.push_back({"count beyond the body", 0x20, body});
  }
  {
    Bytes body;  // day 400 of a year
    put16(body, 1);
    put32(body, 2001400);
    put32(body, QWD_step_day);
    put32(body, QWD_STD_VC_precipitation);
    put32(body, QWD_STD_UC_millimeters);
    body.push_back(0);
    putf(body, 1.0f);
    cases.push_back({"day 400", 0x28, body});
  }
  // One byte where the beginning-of-file record has two. It is added after a sound one, so the
  // file itself still opens.
  cases.push_back({"version cut short", 0x40, {0}});
  for (const Case& c : cases) {
    Bytes bytes = bof;
    const Bytes rec = record_bytes(c.code, c.body);
    bytes.insert(bytes.end(), rec.begin(), rec.end());
    write_file(bytes);
    QWD_record_file file(path.c_str(), true);
    EXPECT_TRUE(file.initialize()) << c.what;  // the framing is sound
    // A record that fails to load is reported as null while its entry in the index stays, so
    // positions in the list remain valid.
    EXPECT_EQ(records_of(file)[1], nullptr) << c.what;
    // The damaged record follows the 8-byte beginning-of-file record, so the message has to name
    // the place where it starts.
    EXPECT_NE(file.get_problem().find("offset 8"), std::string::npos) << c.what << ": " << file.get_problem();
  }
}

TEST_F(QwdRecords, ATextWithoutItsZeroByteEndsWithTheBody)
{
  Bytes bytes = bof;
  // The length of 2 is all that ends this text. Reading on to the next zero byte would take in the
  // header of the following record, so that record is there to show that reading stopped in time
  // and resumes in the right place.
  const Bytes rec = record_bytes(0x58, {'a', 'b'});
  const Bytes next = record_bytes(0x59, {'c', 0});
  bytes.insert(bytes.end(), rec.begin(), rec.end());
  bytes.insert(bytes.end(), next.begin(), next.end());
  write_file(bytes);
  QWD_record_file file(path.c_str(), true);
  std::vector<WREN::Binary_record*> records = records_of(file);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(static_cast<QWD_text_record*>(records[1])->text, "ab");
  EXPECT_EQ(static_cast<QWD_text_record*>(records[2])->text, "c");
}

// ---------------------------------------------------------------------------------------
// Series time arithmetic

TEST(QwdDataRecord, DatesAndIndexesOfSeries)
{
  QWD_data_record year_2001(daily_precipitation, at(2001001));
  // The layout holds 366 values, but the final date stops at day 365 since 2001 is no leap year.
  // Index 0 is 1 January, so day 365 has index 364.
  EXPECT_EQ(year_2001.get_final_time_series_date().date_num, 2001365);
  EXPECT_EQ(year_2001.time_step_index(at(2001365)), 364);
  // 366 values in a year of 365 days: the next year is not this record's.
  EXPECT_EQ(year_2001.time_step_index(at(2002001)), QWD_no_index);
  EXPECT_EQ(year_2001.time_step_index(at(2000366)), QWD_no_index);
  // Both the variable and the date have to match: the two lines after this fail first on the year
  // and then on the variable.
  EXPECT_TRUE(year_2001.contains_time_step(QWD_STD_VC_precipitation, at(2001200)));
  EXPECT_FALSE(year_2001.contains_time_step(QWD_STD_VC_precipitation, at(2002001)));
  EXPECT_FALSE(year_2001.contains_time_step(QWD_STD_VC_max_temperature, at(2001200)));
  QWD_data_record year_2000(daily_precipitation, at(2000001));
  EXPECT_EQ(year_2000.get_final_time_series_date().date_num, 2000366);

  // 48 steps of 30 minutes cover one day. Index 47 is 47 * 30 = 1410 minutes after midnight, which
  // gives 23:30.
  QWD_data_record_creation_layout intervals(QWD_data_set_date_var_units, QWD_STD_VC_precipitation,
                                            QWD_STD_UC_meters, QWD_step_n_minutes + 30, 0, 48);
  QWD_data_record day(intervals, at(2001150));
  WREN::Date_time when;
  day.get_date_time_for_index(47, when);
  EXPECT_EQ(when.date_num, 2001150);
  EXPECT_EQ(when.get_hour_minute_second(), 233000u);
  // Counting half hours, noon would be step 24, yet a series stamped with a date only gives no
  // index for it. So time_step_index does not undo get_date_time_for_index for this layout.
  EXPECT_EQ(day.time_step_index(at(2001150, 120000)), QWD_no_index);

  QWD_data_record_creation_layout monthly(QWD_data_set_year_var_units, QWD_STD_VC_precipitation,
                                          QWD_STD_UC_millimeters, QWD_step_month, 0, 12);
  QWD_data_record months(monthly, at(2001001));
  // For twelve months the final date is the day after the last month, 1 January 2002, whereas the
  // daily series above ends on its last day. Callers comparing final dates must allow for this.
  EXPECT_EQ(months.get_final_time_series_date().date_num, 2002001);
  EXPECT_EQ(months.time_step_index(at(2001060)), 2);  // 1 March
  EXPECT_EQ(months.time_step_index(at(2000360)), QWD_no_index);

  QWD_data_record_creation_layout hourly(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                         QWD_STD_UC_meters, QWD_step_hour, 0, 6);
  QWD_data_record hours(hourly, at(2001150, 220000));
  // The series starts at 22:00, so 01:00 on the next day is three steps later. The index must be
  // counted across midnight, not from the hour alone.
  EXPECT_EQ(hours.time_step_index(at(2001151, 10000)), 3);
  EXPECT_EQ(hours.time_step_index(at(2001150, 210000)), QWD_no_index);
}

TEST(QwdDataRecord, AValueReplacesAnotherOnlyWithEqualOrBetterQuality)
{
  QWD_data_record record(daily_precipitation, at(2001001));
  // A value that was never set reads as 0.0 with the attribute 0x80. Only the attribute tells it
  // from a measured zero.
  uint8_t attribute = 0x80;
  float value = record.get_value(attribute, at(2001010));
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(attribute, 0x80);

  attribute = 2;
  // A lower attribute means better quality, so 2 replaces the missing 0x80. The call returns the
  // value held afterwards, and the attribute argument is set to the one held, which is why the
  // test assigns it anew before each call.
  EXPECT_EQ(record.set_value(5.0f, attribute, at(2001010), false), 5.0f);
  attribute = 2;
  EXPECT_EQ(record.set_value(6.0f, attribute, at(2001010), false), 6.0f);
  attribute = 3;
  // 3 is worse than the 2 that is held: the call returns the old 6.0 and changes the caller's
  // attribute back to 2. With the last argument true, the same call below does replace the value.
  EXPECT_EQ(record.set_value(7.0f, attribute, at(2001010), false), 6.0f);
  EXPECT_EQ(attribute, 2);
  attribute = 3;
  EXPECT_EQ(record.set_value(7.0f, attribute, at(2001010), true), 7.0f);
  EXPECT_EQ(record.get_value(attribute, at(2001010)), 7.0f);
  EXPECT_EQ(attribute, 3);
  // The other days were never set: still missing.
  EXPECT_EQ(record.get_value(attribute, at(2001011)), 0.0f);
  EXPECT_EQ(attribute, 0x80);
  attribute = 0;
  // A date outside the year of the record gives 0.0, not the 1.0 offered, so the return value
  // shows that nothing was taken.
  EXPECT_EQ(record.set_value(1.0f, attribute, at(2002001), false), 0.0f);  // not this record's year
}

// A run stores what set_at stores value by value: on a fresh record, where every value
// replaces, and where one worse attribute (first, inside a block of sixteen, last) or many
// keep values that are held, with and without overriding.
TEST(QwdDataRecord, ARunStoresWhatSetAtStoresOneValueAfterAnother)
{
  struct Case {
    const char* name;
    uint16_t first;
    uint16_t count;
    int worse_at;      // the one new attribute worse than the one held; -1: none
    bool random;       // attributes held and new drawn at random instead
    bool override_safety;
  } cases[] = {
      {"every value better", 0, 366, -1, false, false},  {"first worse", 0, 366, 0, false, false},
      {"inside a block worse", 0, 366, 21, false, false}, {"last worse", 0, 366, 365, false, false},
      {"from day 100", 100, 200, 37, false, false},       {"mixed", 3, 350, -1, true, false},
      {"mixed, overriding", 3, 350, -1, true, true},
  };
  // A fixed seed gives the same attributes in every run, so a failing case can be repeated.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWD_data_record by_run(daily_precipitation, at(2001001));
    // The values held, with attributes 2 or random ones below 0x40.
    for (uint16_t i = 0; i < 366; ++i) {
      uint8_t a = c.random ? static_cast<uint8_t>(random() % 8) : 2;
      // Held values are negative and new ones are not, so apart from zero the sign shows which of
      // the two survived.
      by_run.set_at(i, -1.0f * i, a, true);
    }
    // Copied after filling, so that both records start from the same values and attributes. The
    // modified flags are cleared only after that, and from then on they reflect the run or the
    // single calls alone.
    QWD_data_record by_value(by_run);
    by_run.set_modified(false);
    by_value.set_modified(false);
    std::vector<float> values(c.count);
    std::vector<uint8_t> attributes(c.count);
    for (uint16_t k = 0; k < c.count; ++k) {
      values[k] = 0.5f * k;
      // With 2 held everywhere, 1 is better and 3 is worse. In the cases with worse_at -1 no k
      // matches, so every value replaces.
      attributes[k] = c.random ? static_cast<uint8_t>(random() % 8) : (k == c.worse_at ? 3 : 1);
    }
    // Taken before set_run, which writes the held attributes back into the array it is given.
    // Sharing one array would feed the second record the results of the first.
    std::vector<uint8_t> attributes_by_value = attributes;
    by_run.set_run(c.first, values.data(), attributes.data(), c.count, c.override_safety);
    for (uint16_t k = 0; k < c.count; ++k)
      by_value.set_at(static_cast<uint16_t>(c.first + k), values[k], attributes_by_value[k], c.override_safety);
    EXPECT_EQ(attributes, attributes_by_value);
    EXPECT_EQ(by_run.is_modified(), by_value.is_modified());
    // Compares all 366 places and not just the run, so a write before its first value or after its
    // last one is noticed too. The case from day 100, for example, may touch only indexes 100 to
    // 299.
    for (uint32_t i = 0; i < 366; ++i) {
      ASSERT_EQ(by_run.data_values.get_no_resize(i), by_value.data_values.get_no_resize(i)) << i;
      ASSERT_EQ(by_run.get_attribute_at(i), by_value.get_attribute_at(i)) << i;
    }
  }
}

TEST_F(QwdRecords, AttributesAreWrittenOnceWhenEqualAndNeverTurnUnsetValuesGood)
{
  // Writes the record into a fresh file and returns the length of its body. The file is removed
  // first so that the record always comes right after the beginning-of-file record, as entry 1.
  auto body_size_after_write = [&](QWD_data_record* record) {
    fs::remove(path);
    QWD_record_file file(path.c_str(), false);
    file.append_record(record, true);
    // Read while the file is still open, since the record has been handed over to it. The length
    // therefore has to be right as soon as append_record returns.
    const uint32_t size = record->length;
    EXPECT_TRUE(file.finish());
    return size;
  };
  // Every value set with attribute 0: one record attribute, no per-value bytes.
  auto* all_good = new QWD_data_record(daily_precipitation, at(2001001));
  for (uint16_t i = 0; i < 366; ++i) {
    uint8_t a = 0;
    all_good->set_at(i, 1.0f, a, false);
  }
  // 2 for the count, 2 for the year, 12 for three codes, 1 for the attribute and 366 * 4 = 1464
  // for the values make 1481.
  EXPECT_EQ(body_size_after_write(all_good), 1481u);
  {
    QWD_record_file file(path.c_str(), false);
    auto* record = static_cast<QWD_data_record*>(records_of(file)[1]);
    EXPECT_EQ(record->attribute, 0);
    uint8_t a = 3;
    // One differing attribute forces a byte for each value, and the body grows from 1481 to 1847.
    // It no longer fits its old place, so the record moves to the end and the old place is marked
    // as free.
    record->set_at(100, 2.0f, a, true);
    EXPECT_TRUE(file.finish());
  }
  {
    QWD_record_file file(path.c_str(), true);
    std::vector<WREN::Binary_record*> records = records_of(file);
    ASSERT_EQ(records.size(), 3u);  // freed place, then the moved record
    EXPECT_EQ(static_cast<WREN::Binary_record_index_node*>(file.get_head()->next->get())->get_code(),
              QWD_free_space_code);
    auto* record = static_cast<QWD_data_record*>(records[2]);
    EXPECT_EQ(record->length, 1481u + 366u);
    EXPECT_EQ(record->get_attribute_at(100), 3);
    // The neighbours must take over the old attribute of the record, 0, when the per-value bytes
    // are created. Filling them with the default would turn good values into missing ones.
    EXPECT_EQ(record->get_attribute_at(101), 0);
  }
  // Forty days set: the rest stay missing on disk, not good zeros.
  auto* partial = new QWD_data_record(daily_precipitation, at(2001001));
  // Days 1 to 40 get attribute 0 and the rest keep 0x80. Two different attributes cannot be stored
  // as one, hence the longer body.
  for (uint16_t i = 0; i < 40; ++i) {
    uint8_t a = 0;
    partial->set_at(i, 1.0f, a, false);
  }
  EXPECT_EQ(body_size_after_write(partial), 1481u + 366u);
  {
    QWD_record_file file(path.c_str(), true);
    auto* record = static_cast<QWD_data_record*>(records_of(file)[1]);
    uint8_t a = 0;
    EXPECT_EQ(record->get_value(a, at(2001010)), 1.0f);
    EXPECT_EQ(a, 0);
    record->get_value(a, at(2001100));
    EXPECT_EQ(a, 0x80);
    // Each call only moves its argument outwards, so the test starts with a far future date for
    // the earliest and a far past one for the latest. Day 40 as the result shows that missing
    // values at the end do not count.
    WREN::Date_time earliest = at(2999001), latest = at(1000001);
    record->get_earliest_date_time(earliest);
    record->get_latest_date_time(latest);
    EXPECT_EQ(earliest.date_num, 2001001);
    EXPECT_EQ(latest.date_num, 2001040);
  }
  // Values that all carry an attribute with bit 0x40 keep their per-value bytes, since
  // such a record attribute would announce them.
  auto* odd = new QWD_data_record(daily_precipitation, at(2001001));
  for (uint16_t i = 0; i < 366; ++i) {
    uint8_t a = 0x41;
    odd->set_at(i, 1.0f, a, false);
  }
  EXPECT_EQ(body_size_after_write(odd), 1481u + 366u);
  QWD_record_file file(path.c_str(), true);
  auto* record = static_cast<QWD_data_record*>(records_of(file)[1]);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->get_attribute_at(5), 0x41);
}

// A long series with per-value attributes, of which the last values have none stored (they
// read as the default byte): on a big-endian stream every value's bytes are turned around,
// blocks of values and of default attributes longer than a write step included, and the
// attributes are the same bytes.
TEST_F(QwdRecords, LongSeriesBodiesHaveTheSameValuesInEitherByteOrder)
{
  QWD_data_record record(QWD_data_record_creation_layout(QWD_data_set_year_var_units, QWD_STD_VC_precipitation,
                                                         QWD_STD_UC_millimeters, QWD_step_day, 0, 1400),
                         at(2001001));
  for (uint16_t i = 0; i < 10; ++i) {
    uint8_t a = 1;
    record.set_at(i, 0.25f * i, a, false);
  }
  record.data_values.set(2599, 7.0f);  // values past the stored attributes
  // Wait-free growth is not the point here: setting index 2599 stretches the values to 2600 while
  // the attributes stay at the 1400 of the layout. The writer has to fill in the other 1200.
  ASSERT_EQ(record.get_num_values(), 2600);
  auto body_of = [&](bool big_endian) {
    WREN::Binary_fstream stream(tree.path(big_endian ? "big.bin" : "little.bin").c_str(), big_endian,
                                WREN::Binary_fstream::write_new_mode);
    std::vector<unsigned char> bytes;
    stream.capture_writes(&bytes);
    EXPECT_TRUE(record.write(stream, true));
    // The stream holds a pointer to the local vector, so capturing is switched off before the
    // function returns it.
    stream.capture_writes(nullptr);
    return bytes;
  };
  const std::vector<unsigned char> little = body_of(false), big = body_of(true);
  ASSERT_EQ(little.size(), big.size());
  constexpr std::size_t count = 2600;
  ASSERT_GT(little.size(), count * 5);
  // Values and attributes are the tail of the output, 4 + 1 bytes for each value. Counting back
  // from the end avoids any need to know how long the fields in front are.
  const std::size_t values_at = little.size() - count * 5;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* l = little.data() + values_at + 4 * i;
    const unsigned char* b = big.data() + values_at + 4 * i;
    float value;
    // Copying the bytes straight into a float assumes that the machine running the test is
    // little-endian itself.
    std::memcpy(&value, l, 4);
    ASSERT_EQ(value, record.data_values.get_no_resize(static_cast<uint32_t>(i))) << i;
    ASSERT_TRUE(l[0] == b[3] && l[1] == b[2] && l[2] == b[1] && l[3] == b[0]) << i;
  }
  const std::vector<unsigned char> attributes(little.end() - count, little.end());
  EXPECT_TRUE(std::equal(attributes.begin(), attributes.end(), big.end() - count));
  EXPECT_EQ(attributes[9], 1);
  // Index 10 lies within the 1400 stored attributes but was never set, so it is missing. Index
  // 2599 lies beyond them and gets the default byte of the array.
  EXPECT_EQ(attributes[10], QWD_attribute_missing);
  EXPECT_EQ(attributes[2599], record.D_attributes.get_default_value());
  EXPECT_EQ(std::count(attributes.begin() + 1400, attributes.end(), record.D_attributes.get_default_value()),
            1200);
}

TEST_F(QwdRecords, AValueSetWithTheRecordsOwnAttributeKeepsOneAttributeForTheRecord)
{
  auto* all_good = new QWD_data_record(daily_precipitation, at(2001001));
  for (uint16_t i = 0; i < 366; ++i) {
    uint8_t a = 0;
    all_good->set_at(i, 1.0f, a, false);
  }
  {
    QWD_record_file file(path.c_str(), false);
    file.append_record(all_good, true);
    ASSERT_TRUE(file.finish());
  }
  {
    QWD_record_file file(path.c_str(), false);
    auto* record = static_cast<QWD_data_record*>(records_of(file)[1]);
    ASSERT_EQ(record->attribute, 0);
    uint8_t a = 0;
    // The new attribute equals the one held for the whole record, so no per-value bytes are
    // needed. The length of 1481 checked after reopening shows that none were written.
    record->set_at(200, 5.0f, a, true);
    EXPECT_EQ(record->get_attribute_at(0), 0);
    ASSERT_TRUE(file.finish());
  }
  QWD_record_file file(path.c_str(), true);
  std::vector<WREN::Binary_record*> records = records_of(file);
  // The last entry is the data record whether it was rewritten in place or moved to the end.
  auto* record = static_cast<QWD_data_record*>(records.back());
  EXPECT_EQ(record->length, 1481u);
  EXPECT_EQ(record->attribute, 0);
  EXPECT_EQ(record->data_values.get_no_resize(200), 5.0f);

  // A record attribute with bit 0x40 announces per-value attributes, whatever its other
  // bits: the quality rule compares with the value's own attribute.
  Bytes body;
  put16(body, 2);
  put16(body, 2001);
  put32(body, QWD_step_day);
  put32(body, QWD_STD_VC_precipitation);
  put32(body, QWD_STD_UC_millimeters);
  // Two values follow with the attributes 0 and 5. Judged by 0x41, a new attribute of 3 would
  // count as better for both; judged by their own, it must lose against 0 and win against 5.
  body.push_back(0x41);
  for (float v : {1.0f, 2.0f}) putf(body, v);
  body.push_back(0);
  body.push_back(5);
  {
    Bytes bytes = {0x40, 0, 2, 0, 0, 0, 0, 0};
    const Bytes data = record_bytes(0x20, body);
    bytes.insert(bytes.end(), data.begin(), data.end());
    write_file(bytes);
    QWD_record_file marked(path.c_str(), true);
    auto* series = static_cast<QWD_data_record*>(records_of(marked)[1]);
    ASSERT_NE(series, nullptr);
    uint8_t worse = 3;
    EXPECT_EQ(series->set_at(0, 9.0f, worse, false), 1.0f);
    EXPECT_EQ(worse, 0);
    uint8_t better = 3;
    EXPECT_EQ(series->set_at(1, 9.0f, better, false), 9.0f);
    EXPECT_EQ(series->get_attribute_at(1), 3);
  }

  // In a new record, every value not set reads as missing, the first one too.
  QWD_data_record fresh(daily_precipitation, at(2001001));
  uint8_t a = 0;
  // The first value set is not at index 0, so the attributes in front of it have to be filled as
  // well. They must read as missing and not take over the 0 given here.
  fresh.set_at(5, 1.0f, a, false);
  EXPECT_EQ(fresh.get_attribute_at(0), QWD_attribute_missing);
  EXPECT_EQ(fresh.get_attribute_at(4), QWD_attribute_missing);
  EXPECT_EQ(fresh.get_attribute_at(5), 0);
}

// ---------------------------------------------------------------------------------------
// Definitions

TEST(QwdDefinitions, LabelsAndLookup)
{
  // With an empty name the label is put together from the variable code, while a definition with a
  // name uses that name. Limits are printed with two decimals and followed by the name of the
  // units.
  QWD_variable_format_0 unnamed(QWD_STD_VC_precipitation, QWD_STD_UC_millimeters, 0, 1000, 0, 10000, "");
  std::string text;
  EXPECT_EQ(unnamed.label(text),
            "Climate Precipitation:time_step_sum [time_step_sum] (0.00-1000.00 millimeter (depth))");
  QWD_variable_format_0 at_step(QWD_STD_VC_observed_temperature, &QWD_undefined_units_definition, -5, 5, -10,
                                10, "observed");
  EXPECT_EQ(at_step.label(text), "observed [at_time_step] (-5.00-5.00 undefined units)");

  QWD_variable_definition_list list;
  QWD_variable_format_0 soil_layer(0x40870400, QWD_STD_UC_celsius, 0, 1, 0, 1, "soil temperature");
  EXPECT_TRUE(list.add(QWD_STD_VC_precipitation, &QWD_STD_VD_precipitation));
  // The list keeps the address it is given, since find returns the same pointer. The definition
  // must therefore live as long as the list is used.
  EXPECT_TRUE(list.add(0x40870400, &soil_layer));
  // A code that is already present is refused with false, and the lookup below still finds the
  // first definition.
  EXPECT_FALSE(list.add(QWD_STD_VC_precipitation, &QWD_STD_VD_precipitation));
  // The code asked for differs from the one added only in its lowest bits, 3 instead of 0, and
  // still finds the entry. One definition thus serves several such codes.
  EXPECT_EQ(list.find(0x40870403), &soil_layer);
  EXPECT_EQ(list.find(QWD_STD_VC_precipitation), &QWD_STD_VD_precipitation);
  EXPECT_EQ(list.find(QWD_STD_VC_max_temperature), nullptr);
  EXPECT_EQ(QWD_STD_VD_solar_radiation.preferred_units_code.code, 0x29804E06u);
}

// ---------------------------------------------------------------------------------------
// Random damage to a database holding every kind of record: opening and reading every
// record never crashes, hangs or reads beyond a record.

// A byte overwritten, a byte set to 0xFF, a cut.
const Byte_change record_damage[] = {
    overwrite_byte, [](Bytes& b, std::size_t where, std::mt19937&) { b[where] = 0xFF; }, cut_after};

TEST_F(QwdRecords, RandomDamageNeverCrashesTheReader)
{
  {
    QWD_record_file file(path.c_str(), false);
    file.append_record(new QWD_general_comment_record("made for damage"), false);
    file.append_record(new QWD_generating_application_record(1, "test"), false);
    auto* location = new QWD_location_record;
    location->available_data = 0x1F;
    location->description = "somewhere";
    file.append_record(location, false);
    file.append_record(new QWD_variable_definition_format_0_record(QWD_STD_VD_precipitation), false);
    file.append_record(
        new QWD_units_definition_format_0_record(QWD_STD_UC_fahrenheit, "degree Fahrenheit", "F"), false);
    // Covers a leap year and two common ones. Only every third day is set, with attributes
    // alternating between 0 and 1, so these records carry per-value attributes and many missing
    // values.
    for (int year = 2000; year < 2003; ++year) {
      auto* record = new QWD_data_record(daily_precipitation, at(year * 1000 + 1));
      for (uint16_t i = 0; i < 366; i += 3) {
        uint8_t a = static_cast<uint8_t>(i % 2);
        record->set_at(i, i * 0.5f, a, false);
      }
      file.append_record(record, false);
    }
    QWD_data_record_creation_layout storm(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                          QWD_STD_UC_meters, QWD_step_n_minutes + 30, 0, 20);
    // No value of this series is ever set, which gives the reader a record with nothing but
    // missing values.
    file.append_record(new QWD_data_record(storm, at(2001100, 133000)), false);
    ASSERT_TRUE(file.finish());
  }
  const Bytes valid = file_bytes();
  // The fixed seed makes every round repeatable, so a crash can be reproduced by running the test
  // again.
  std::mt19937 generator(1997);
  int damaged_files = 0, unloadable_records = 0, loaded_records = 0;
  for (int round = 0; round < 300; ++round) {
    // Each round starts from the valid bytes, so damage does not pile up from one round to the
    // next.
    const Bytes bytes = damage_bytes(valid, generator, 6, record_damage);
    write_file(bytes);
    QWD_record_file file(path.c_str(), true);
    // Counts the files that initialize refuses. Damage inside a body can leave the framing whole,
    // so records are read in either case and those that fail to load are counted separately.
    if (!file.initialize()) ++damaged_files;
    for (WREN::Binary_record* record : records_of(file)) {
      if (!record) {
        ++unloadable_records;
        continue;
      }
      ++loaded_records;
      // A record may load with changed dates, steps or counts. The calls below run the time
      // arithmetic on such fields; their results are ignored, as only getting through them
      // matters.
      if (auto* data = dynamic_cast<QWD_data_record*>(record)) {
        uint8_t a = 0;
        data->get_value(a, at(2001050));
        WREN::Date_time latest = at(0);
        data->get_latest_date_time(latest);
        data->get_final_time_series_date();
      }
    }
  }
  std::printf("random damage: %d of 300 files damaged, %d records loaded, %d refused\n", damaged_files,
              loaded_records, unloadable_records);
  // Guards against damage that changes nothing, with which the loop would pass without testing
  // anything.
  EXPECT_GT(damaged_files, 0);
}

}  // namespace
