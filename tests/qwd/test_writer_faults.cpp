// Writers that meet each other or a failing disk: a database open for writing is locked
// against a second writer (readers go on), a writer whose write fails leaves the file as it
// was before its writes, with the system's reason in its problem, and once a step of a file
// failed nothing done with that file afterwards reports success.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/durability.h"
#include "qwd/database.h"
#include "qwd/standard_codes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/syscall_faults.h"
#include "tests/support/temp_tree.h"
#include "wren/format/oldbinrec/old_binary_record_file.h"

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

// A file kind of consecutive records whose first record has code 1 and last code 10.
class Old_records : public WREN::Old_binary_record_file {
 public:
  using Old_binary_record_file::Old_binary_record_file;
  uint16_t get_BOF_code() const override { return 1; }
  uint16_t get_EOF_code() const override { return 10; }
};

// The first data record of the walk, loaded.
QWD_data_record* first_data_record(QWD_database& database)
{
  return database.goto_BOF() ? database.goto_next_data_record() : nullptr;
}

// Each row sets a failure of the system calls on the file at one step (`inject`), then does
// the operation that follows, which must not report success when anything of the file failed
// on the way, and must say the system's reason.
TEST(RecordFileFaults, NothingAfterAFailedStepOfAFileReportsSuccess)
{
  using Inject = std::function<void()>;
  struct Row {
    const char* what;  // the failure, and the operation that follows
    bool existing;     // the database holds two years of records before the row starts
    unsigned calls;    // the calls that fail
    int error;
    std::function<bool(const std::string& path, const Inject& inject, std::string& text)> act;
    bool expected;
    bool reason_expected;  // the text holds the system's reason for `error`; else it is empty
  };
  using namespace syscall_faults;
  const Row rows[] = {
      {"the first write of a new database fails: initialize", false, writes, EIO,
       [](const std::string& path, const Inject& inject, std::string& text) {
         QWD_database database(QWD_filename(path), false);
         inject();
         const bool ok = database.initialize();
         text = database.get_problem();
         return ok;
       },
       false, true},
      {"the first write of a new database fails: finish", false, writes, EIO,
       [](const std::string& path, const Inject& inject, std::string& text) {
         QWD_database database(QWD_filename(path), false);
         inject();
         (void)database.initialize();
         const bool ok = database.finish();
         text = database.get_problem();
         return ok;
       },
       false, true},
      {"the first write of a new database fails: finish_and_close", false, writes, EIO,
       [](const std::string& path, const Inject& inject, std::string& text) {
         QWD_database database(QWD_filename(path), false);
         inject();
         (void)database.initialize();
         const bool ok = database.finish_and_close();
         text = database.get_problem();
         return ok;
       },
       false, true},
      {"a disk full for a record written at once: finish", true, writes, ENOSPC,
       [](const std::string& path, const Inject& inject, std::string& text) {
         QWD_database database(QWD_filename(path), false);
         (void)database.initialize();
         inject();
         (void)database.write_general_comment("not written");
         const bool ok = database.finish();
         text = database.get_problem();
         return ok;
       },
       false, true},
      {"a write failed: finished_with a record read and not changed", true, writes, EIO,
       [](const std::string& path, const Inject& inject, std::string& text) {
         QWD_database database(QWD_filename(path), false);
         (void)database.initialize();
         QWD_data_record* record = first_data_record(database);
         inject();
         (void)database.write_general_comment("not written");
         const bool ok = record && database.finished_with(record);
         text = database.get_problem();
         return ok;
       },
       false, true},
      {"the flush to disk fails: finish", true, flushes, EIO,
       [](const std::string& path, const Inject& inject, std::string& text) {
         QWD_database database(QWD_filename(path), false);
         (void)database.initialize();
         database.append_record(QWD_database::make_record(daily_maximum, QWD_date_time(2000001)), false);
         inject();
         const bool ok = database.finish();
         text = database.get_problem();
         return ok;
       },
       false, true},
      {"the close fails after writes not flushed to disk: finish_and_close", false, closes, EIO,
       [](const std::string& path, const Inject& inject, std::string& text) {
         platform::set_scratch_outputs(true);
         QWD_database database(QWD_filename(path), false);
         (void)database.initialize();
         (void)database.write_general_comment("written without waiting for the disk");
         inject();
         const bool ok = database.finish_and_close();
         text = database.get_problem();
         return ok;
       },
       false, true},
      {"the close fails after nothing was written: finish_and_close", true, closes, EIO,
       [](const std::string& path, const Inject& inject, std::string& text) {
         QWD_database database(QWD_filename(path), false);
         (void)database.initialize();
         (void)first_data_record(database);
         inject();
         const bool ok = database.finish_and_close();
         text = database.get_problem();
         return ok;
       },
       true, false},
      {"the close of a stream fails after writes: close_file", false, closes, EIO,
       [](const std::string& path, const Inject& inject, std::string& text) {
         WREN::Binary_fstream stream(path.c_str(), false);
         stream.write_uint32(7);
         inject();
         const bool ok = stream.close_file();
         text = stream.write_failure_reason();
         return ok;
       },
       false, true},
      {"a disk full for a record of an old record file: the next header", false, writes, ENOSPC,
       [](const std::string& path, const Inject& inject, std::string& text) {
         Old_records file(path.c_str(), false, false);
         inject();
         (void)file.write_rec_header(1, 0);
         (void)file.flush_writes();
         const bool ok = file.write_rec_header(10, 0);
         text = file.write_failure_reason();
         return ok;
       },
       false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Temp_tree tree;
    const std::string path = tree.path("station.QWD");
    if (row.existing) {
      QWD_database database(QWD_filename(path), false);
      ASSERT_TRUE(database.initialize());
      ASSERT_TRUE(write_years(database, 1990, 2)) << database.get_problem();
    }
    const Outcome outcome = in_child([&](std::string& text) {
      bool injected = false;
      const bool result = row.act(
          path, [&] { injected = fail_calls_on(path, row.calls, row.error); }, text);
      if (!injected) text = "the failure could not be set; " + text;
      return result;
    });
    ASSERT_TRUE(outcome.ended) << outcome.text;
    EXPECT_EQ(outcome.result, row.expected) << outcome.text;
    if (row.reason_expected) {
      EXPECT_NE(outcome.text.find(std::strerror(row.error)), std::string::npos) << outcome.text;
    } else {
      EXPECT_EQ(outcome.text, "");
    }
  }
}

}  // namespace
