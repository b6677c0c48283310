// Writers that meet each other or a full disk: a database open for writing is locked against
// a second writer (readers go on), and a writer whose write fails leaves the file as it was
// before its writes, with the system's reason in its problem.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "qwd/database.h"
#include "qwd/standard_codes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

const QWD_data_record_creation_layout daily_maximum(QWD_data_set_year_var_units, QWD_STD_VC_max_temperature,
                                                    QWD_STD_UC_celsius, QWD_step_day, 0, 366);

// Appends a year of daily values for each year from `first` on, then finishes.
bool write_years(QWD_database& database, int first, int count)
{
  for (int year = first; year < first + count; ++year) {
    QWD_data_record* record = QWD_database::make_record(daily_maximum, QWD_date_time(year * 1000 + 1));
    for (uint16_t d = 0; d < 365; ++d) {
      uint8_t attribute = 0;
      record->set_at(d, static_cast<float>(year % 100) + d * 0.01f, attribute, true);
    }
    database.append_record(record, false);
  }
  return database.finish();
}

std::size_t data_records(const std::string& path)
{
  QWD_database database(QWD_filename(path), true);
  EXPECT_TRUE(database.initialize()) << database.get_problem();
  std::size_t count = 0;
  if (database.goto_BOF())
    while (database.goto_next_data_record()) ++count;
  return count;
}

TEST(QwdDatabaseLock, ASecondWriterIsRefusedWhileReadersRead)
{
  Temp_tree tree;
  const std::string path = tree.path("station.QWD");
  {
    QWD_database first(QWD_filename(path), false);
    ASSERT_TRUE(first.initialize());
    ASSERT_TRUE(write_years(first, 1990, 2));
    const Bytes before = file_bytes(path);

    // The first writer is still open: a second one waits a little, then gives up and
    // leaves the file to it.
    const auto start = std::chrono::steady_clock::now();
    QWD_database second(QWD_filename(path), false);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(second.initialize());
    EXPECT_FALSE(second.writes_allowed());
    EXPECT_NE(second.get_problem().find(path + ": another program is writing it"), std::string::npos)
        << second.get_problem();
    EXPECT_FALSE(write_years(second, 2000, 1));
    EXPECT_EQ(file_bytes(path), before);

    // Readers take no lock: they read what is there while the first writer holds the file.
    EXPECT_EQ(data_records(path), 2u);

    ASSERT_TRUE(write_years(first, 1992, 1));
  }
  // Once the first writer has closed the file, the next one writes.
  {
    QWD_database next(QWD_filename(path), false);
    ASSERT_TRUE(next.initialize()) << next.get_problem();
    EXPECT_TRUE(write_years(next, 1993, 1));
  }
  EXPECT_EQ(data_records(path), 4u);
}

// A write that fails part way (a file size limit, as a full disk) takes back what the
// writer appended: an existing database is left byte for byte as it was, a database the
// writer made is removed, and the problem gives the system's reason.
TEST(QwdDatabaseWriteFailure, TheFileIsLeftAsItWas)
{
  struct Case {
    const char* what;
    int years_before;  // 0: the writer makes the database
  };
  const Case cases[] = {{"an existing database", 3}, {"a database made by the writer", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_tree tree;
    const std::string path = tree.path("station.QWD");
    if (c.years_before) {
      QWD_database database(QWD_filename(path), false);
      ASSERT_TRUE(database.initialize());
      ASSERT_TRUE(write_years(database, 1980, c.years_before));
    }
    const Bytes before = file_bytes(path);
    {
      const File_size_limit limit(before.size() + 4000);
      ASSERT_TRUE(limit.active);
      QWD_database database(QWD_filename(path), false);
      ASSERT_TRUE(database.initialize());
      EXPECT_FALSE(write_years(database, 2000, 5));
      EXPECT_NE(database.get_problem().find(path + ": writing at offset"), std::string::npos)
          << database.get_problem();
      EXPECT_NE(database.get_problem().find(std::strerror(EFBIG)), std::string::npos)
          << database.get_problem();
      EXPECT_FALSE(database.writes_allowed());
      EXPECT_FALSE(database.write_general_comment("after the failure"));
    }
    if (c.years_before) {
      EXPECT_EQ(file_bytes(path), before);
      EXPECT_EQ(data_records(path), static_cast<std::size_t>(c.years_before));
    } else {
      EXPECT_FALSE(fs::exists(path));
    }
    // With room again the same writes succeed.
    QWD_database again(QWD_filename(path), false);
    ASSERT_TRUE(again.initialize()) << again.get_problem();
    EXPECT_TRUE(write_years(again, 2000, 5)) << again.get_problem();
  }
}

}  // namespace
