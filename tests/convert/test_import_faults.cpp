// The converters tried as users try them: two imports into one database at once, a full
// disk, input without line ends, damaged station lists, byte-order marks, years without
// data and wrong command lines. Each case ends with a message naming the file, an exit
// status that tells failure from success, and the user's files as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/os/process.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "tests/convert/input_lines.h"
#include "tests/convert/run_program.h"
#include "tests/support/file_size_limit.h"
#include "wren/datetime/date.h"

using namespace converter_test;
using namespace input_lines;

namespace {

// Takes plain ints so that callers can pass loop counters; the casts match what Date::set is given
// for month and day. No range check is made here, so callers pass real calendar days.
int32_t date_num(int year, int month, int day)
{
  WREN::Date date;
  date.set(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return date.date_num;
}

// A daily value of a database; its attribute is 0x80 or more where the day holds nothing.
float stored(const fs::path& database, uint32_t variable, int year, int month, int day, uint8_t& attribute)
{
  // Opens with true, where the tests that write to a database pass false. The database is opened
  // anew on each call, so a value comes from the file and not from an object the test still holds.
  QWD_indexed_database db(QWD_filename(database.c_str(), "Database"), true);
  EXPECT_TRUE(db.initialize()) << db.get_problem();
  QWD_time_query query(QWD_date_time(date_num(year, month, day)), QWD_time_query::at);
  // Asks for Celsius, so the result compares directly with degrees. Callers must look at the
  // attribute as well, because the returned number alone does not tell a stored value from a day
  // without one.
  uint32_t units = QWD_STD_UC_celsius;
  attribute = 0;
  return db.get_no_create(variable, query, units, attribute);
}

bool opens_whole(const fs::path& database)
{
  // Goes one level below the indexed database: the test needs to know only whether the record file
  // opens, not what it holds.
  QWD_record_file file(database.c_str(), true);
  return file.initialize();
}

std::size_t lines_of(const std::string& text)
{
  // Counts newline characters, so a last line without one is not counted.
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

std::vector<Canadian_value> month_values(int base)
{
  // Gives 31 values whatever the month, also for February; day d holds base + d and a blank flag.
  // With base 100, day 1 is 101 and day 31 is 131.
  std::vector<Canadian_value> values;
  for (int d = 1; d <= 31; ++d) values.push_back({base + d, ' '});
  return values;
}

// A year of daily maximum temperatures, as archive lines.
std::string archive_year(int year, int base)
{
  // A value is base + month * 100 + day, in tenths of a degree, so every day of the year differs:
  // with base 0, 1 January is 101 (10.1 degrees) and 31 December is 1231 (123.1). Tests work out
  // expected values from this rule. The twelve lines make one record of the database, which is why
  // the summaries count years.
  std::string text;
  for (int month = 1; month <= 12; ++month)
    text += canadian(Kind::daily, "3012205", year, month, 0, 1, month_values(base + month * 100)) + "\n";
  return text;
}

std::string alliance_list_line()
{
  return ncdc_station("250130", "ALLIANCE 1 WNW", "UNITED STATES", "NE", "BOX BUTTE", 4206, -10252, " 3970");
}

// A work folder, a suite folder with the station list, and the input files beside them.
struct Import_setup {
  // Must stay the first member: the paths below are initialized from tmp.root, in the order of
  // declaration.
  Temp_tree tmp;
  fs::path work = tmp.root / "work";
  fs::path suite = tmp.root / "suite";
  fs::path list = suite / "Database" / "Weather" / "NCDC" / "sodstn.txt";
  explicit Import_setup(const std::string& list_text = "COOPID header\nruler\n" + alliance_list_line() + "\n")
  {
    fs::create_directories(work);
    write_file(list, list_text);
  }
  Program_output stations(const std::string& text, std::vector<std::string> extra = {})
  {
    // The database does not take its name from the second argument: the importer names its files
    // after the station, such as 250130.QWD and 250130.loc in the work folder.
    write_file(tmp.root / "stations.txt", text);
    std::vector<std::string> args{"import", "ignored", (tmp.root / "stations.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run("stationwx_import", args, work, suite);
  }
  Program_output archive(const std::string& text, const std::string& database = "edmonton")
  {
    // The input is rewritten on each call, so a second import in the same setup reads only its own
    // text. The name is given without an extension; the importer adds .QWD.
    write_file(tmp.root / "archive.txt", text);
    return run("borealwx_import", {"import", database, (tmp.root / "archive.txt").string(), "-"}, work,
               suite);
  }
};

// ---- 1. Two writers of one database

TEST(ImportFaults, AnImportGivesUpOnADatabaseAnotherProgramWrites)
{
  struct Case {
    const char* program;
    const char* database;
    const char* not_stored;  // what the summary says
  };
  // The two summaries differ: the archive importer counts records, and one year of one variable is
  // 1 record. The station importer reports each file by itself, so the location file is written
  // even though the database is locked.
  const Case cases[] = {
      {"borealwx_import", "edmonton.QWD", "Not stored: 1 record; the database is as it was before this run"},
      {"stationwx_import", "250130.QWD",
       "250130.QWD: not written (another program is writing it (it stayed locked for 2 s); try again when "
       "that program has finished), 1 line not stored; 250130.loc: written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Import_setup setup;
    const fs::path database = setup.work / c.database;
    {
      // Creates an empty database and closes it at the end of the block, so the bytes read next
      // are those of a finished file.
      QWD_database existing(QWD_filename(database.string()), false);
      ASSERT_TRUE(existing.initialize());
    }
    const Bytes before = file_bytes(database);
    Program_output output;
    {
      // The test holds the database open for writing while the importer runs.
      QWD_database writer(QWD_filename(database.string()), false);
      // The lock lasts as long as this object. It must outlive the importer's run and be gone
      // before the bytes are compared, hence the inner block.
      ASSERT_TRUE(writer.initialize());
      // Wrapped in std::string to compare the text; two const char pointers would compare
      // addresses.
      output = std::string(c.program) == "borealwx_import"
                   ? setup.archive(archive_year(1996, 0))
                   : setup.stations(station_file(
                         {ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31))}));
    }
    EXPECT_EQ(output.exit_status, 1);
    EXPECT_NE(output.err.find(std::string(c.database) + ": another program is writing it"), std::string::npos)
        << output.err;
    EXPECT_NE(output.out.find(c.not_stored), std::string::npos) << output.out;
    // Covers both sides: the refused importer changed nothing, and opening and closing the writer
    // without a change left the file alone too.
    EXPECT_EQ(file_bytes(database), before);
  }
}

// Two imports started together into one database that neither finds: one waits for the
// other or gives up saying why; the database ends whole, with every year of every import
// that reported success.
TEST(ImportFaults, TwoImportsAtOnceNeverDamageTheDatabase)
{
  Import_setup setup;
  constexpr int years = 40;
  // The ranges 1900-1939 and 1950-1989 do not overlap, so when both imports succeed all 80 years
  // must be there, and neither can hide a loss by overwriting the other's years.
  const int first_year[] = {1900, 1950};
  for (int run = 0; run < 2; ++run) {
    std::string text;
    for (int year = first_year[run]; year < first_year[run] + years; ++year)
      text += archive_year(year, run * 1000);
    write_file(setup.tmp.root / ("archive" + std::to_string(run) + ".txt"), text);
  }
  // Which import gets there first is a matter of timing, so the race is run six times, each with a
  // database name not used before.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const fs::path database = setup.work / ("shared" + std::to_string(round) + ".QWD");
    std::vector<platform::Child_process> children;
    for (int run = 0; run < 2; ++run) {
      const std::string tag = std::to_string(run);
      // Text still buffered here would otherwise be flushed after the descriptors change, and land
      // in the child's output file.
      std::fflush(stdout);
      std::fflush(stderr);
      // Copies of the test's own output and error descriptors, needed to put them back once the
      // child has started.
      const int saved_out = ::dup(1), saved_err = ::dup(2);
      // The same two file names per import serve every round; O_TRUNC drops the text of the round
      // before, which could otherwise satisfy the search for an error message.
      const int out_fd = ::open((setup.work / (".out" + tag)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err_fd = ::open((setup.work / (".err" + tag)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out_fd, 1);
      ::dup2(err_fd, 2);
      // The child inherits descriptors 1 and 2 as they are at this moment, so they are redirected
      // before the start and restored right after it. Waiting is left to a later loop; waiting
      // here would run the imports one after the other and there would be no race.
      children.push_back(platform::start_process({program("borealwx_import"), "import", database.string(),
                                                  (setup.tmp.root / ("archive" + tag + ".txt")).string()},
                                                 setup.work.string()));
      ::dup2(saved_out, 1);
      ::dup2(saved_err, 2);
      // Descriptors 1 and 2 are copies of their own and stay open. Without this, each round would
      // leave eight descriptors open in the test.
      for (int fd : {saved_out, saved_err, out_fd, err_fd}) ::close(fd);
    }
    std::vector<int> succeeded;
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      // Waits in the order of starting. It does not matter which import ends first, since both
      // must have ended before the database is opened below.
      const platform::Process_result result = platform::wait_process(children[run]);
      const std::string err = read_file(setup.work / (".err" + std::to_string(run)));
      ASSERT_TRUE(result.exited);
      if (result.exit_status == 0) {
        // Only these imports have their years checked; one that gave up promised nothing, but must
        // say why.
        succeeded.push_back(run);
      } else {
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(err.find("another program is writing it"), std::string::npos) << err;
      }
    }
    // Giving up is allowed for one import, not for both: a lock has a holder, and that one should
    // get through.
    EXPECT_FALSE(succeeded.empty());
    ASSERT_TRUE(opens_whole(database));
    for (int run : succeeded)
      for (int year = first_year[run]; year < first_year[run] + years; ++year) {
        SCOPED_TRACE(year);
        uint8_t attribute = 0;
        // Reads 31 December, the last value of each year's data, which a record cut short would
        // lack. For the second import that is (1000 + 1200 + 31) / 10 = 223.1 degrees; the first
        // stores 123.1, so a mix-up of the two would show.
        EXPECT_FLOAT_EQ(stored(database, QWD_STD_VC_max_temperature, year, 12, 31, attribute),
                        (run * 1000 + 1200 + 31) / 10.0f);
        ASSERT_EQ(attribute, 0);
      }
  }
}

// ---- 2. A full disk

TEST(ImportFaults, AFullDiskLeavesEveryDatabaseAsItWas)
{
  struct Case {
    const char* what;
    bool station_importer;
    bool existing;  // the database is there before the import
  };
  const Case cases[] = {
      {"archive into a new database", false, false},
      {"archive into an existing database", false, true},
      {"stations into a new database", true, false},
      {"stations into an existing database", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Import_setup setup;
    const fs::path database = setup.work / (c.station_importer ? "250130.QWD" : "edmonton.QWD");
    // Three variables of 31 days each are the 93 daily values the summary must count as not
    // stored.
    const std::string stations = station_file({
        ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31)),
        ncdc_line(true, true, "250130", "TMIN", "F ", 1999, 1, days_of(20, 31)),
        ncdc_line(true, true, "250130", "PRCP", "HI", 1999, 1, days_of(0, 31)),
    });
    if (c.existing) {
      // The earlier import uses another year (1998 or 1995), so the one under the limit has to add
      // data to the file and cannot pass by finding its values already there.
      const Program_output first =
          c.station_importer ? setup.stations(station_file(
                                   {ncdc_line(true, true, "250130", "TMAX", "F ", 1998, 1, days_of(40, 31))}))
                             : setup.archive(archive_year(1995, 0));
      ASSERT_EQ(first.exit_status, 0) << first.err;
    }
    const Bytes before = file_bytes(database);
    // The input is in place before the limit: only the import's own writes meet it.
    write_file(setup.tmp.root / "stations.txt", stations);
    // Two years make the two records of "Not stored: 2". The text is 24 lines of 234 bytes, 5616
    // in all, so writing it under the limit for a new database would itself fail.
    write_file(setup.tmp.root / "archive.txt", archive_year(1996, 0) + archive_year(1997, 0));
    Program_output output;
    {
      // The limit is on the size of a single file, so it is counted from the present size: the
      // database may grow by 1500 bytes and then a write fails partway. The importer, a child
      // process, inherits it. It ends with the block, before the test writes its input again.
      const File_size_limit limit(before.size() + 1500);
      ASSERT_TRUE(limit.active);
      // Calls run() directly because the setup's own helpers would first write the input file,
      // under the limit.
      output = c.station_importer
                   ? run("stationwx_import", {"import", "x", (setup.tmp.root / "stations.txt").string()},
                         setup.work, setup.suite)
                   : run("borealwx_import", {"import", "edmonton", (setup.tmp.root / "archive.txt").string()},
                         setup.work, setup.suite);
    }
    EXPECT_EQ(output.exit_status, 1);
    EXPECT_NE(output.err.find(database.filename().string() + ": writing at offset"), std::string::npos)
        << output.err;
    // A file-size limit gives EFBIG where a disk that is really full gives ENOSPC; the test relies
    // on the importer passing on the system's own text, whichever error it is.
    EXPECT_NE(output.err.find(std::strerror(EFBIG)), std::string::npos) << output.err;
    EXPECT_NE(output.out.find(c.station_importer ? "Not stored: 93 daily values" : "Not stored: 2"),
              std::string::npos)
        << output.out;
    if (c.existing) {
      // Equal bytes mean that even the part written before the failure was undone.
      EXPECT_EQ(file_bytes(database), before);
      EXPECT_TRUE(opens_whole(database));
    } else {
      // Nor does a location file of the removed database stay.
      EXPECT_FALSE(fs::exists(database));
      EXPECT_FALSE(fs::exists(setup.work / "250130.loc"));
    }
    // With room again the import goes through.
    const Program_output again =
        c.station_importer ? setup.stations(stations) : setup.archive(archive_year(1996, 0));
    // Shows that the failed run left nothing behind, such as a lock or half a file, that would
    // stop the next one.
    EXPECT_EQ(again.exit_status, 0) << again.err;
  }
}

// ---- 3. Lines without an end; error messages without end

TEST(ImportFaults, ALineReaderStopsAtALineLongerThanItsBound)
{
  // Well over the bound of 65536 bytes, so a reader that gathers whole lines has to give up before
  // the end.
  const std::string endless(100000, 'x');
  struct Case {
    const char* what;
    std::string message;
    int exit_status;
  };
  // Only the station list gives status 0: the import can do without it, while a station or archive
  // file that cannot be read to its end fails the run.
  const Case cases[] = {
      {"station file", "stations.txt: line 3 is longer than 65536 bytes", 1},
      {"archive file", "archive.txt: line 2 is longer than 65536 bytes", 1},
      {"station list", "sodstn.txt: line 3 is longer than 65536 bytes", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    Import_setup setup(what == "station list"
                           ? "COOPID header\nruler\n" + endless + "\n" + alliance_list_line() + "\n"
                           : "COOPID header\nruler\n" + alliance_list_line() + "\n");
    const std::string good_line = ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31));
    const Program_output output =
        what == "station file"
            ? setup.stations(ncdc_header(true, true) + "\n" + ncdc_ruler() + "\n" + endless)
        : what == "archive file" ? setup.archive(archive_year(1996, 0).substr(0, 234) + endless)
                                 : setup.stations(station_file({good_line}));
    EXPECT_EQ(output.exit_status, c.exit_status) << output.err;
    EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
    // A message that quoted the long line would be far above this size.
    EXPECT_LT(output.err.size(), 1000u);
  }
}

TEST(ImportFaults, ErrorMessagesStopAfterAHundred)
{
  Import_setup setup;
  std::vector<std::string> lines;
  for (int i = 0; i < 150; ++i) lines.push_back(ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 13, {}));
  // One good line at the end: it gives status 0 and shows that reading goes on after the messages
  // stop.
  lines.push_back(ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31)));
  const Program_output output = setup.stations(station_file(lines));
  EXPECT_EQ(output.exit_status, 0) << output.err.substr(0, 300);
  EXPECT_NE(output.err.find("stations.txt:102: month \"13\""), std::string::npos);
  EXPECT_EQ(output.err.find("stations.txt:103:"), std::string::npos);
  EXPECT_NE(output.err.find("... and 50 more problems"), std::string::npos) << output.err.substr(0, 300);
  // A hundred messages and the line with the count make 101; two more lines are allowed for.
  EXPECT_LE(lines_of(output.err), 103u);
}

// Every import that ends with status 1 says why on standard error.
TEST(ImportFaults, AnImportThatStoresNothingSaysWhy)
{
  Import_setup setup;
  // A single hourly line is the whole input, so nothing is left to store and the run must fail
  // with a reason instead of ending quietly.
  const Program_output archive = setup.archive(
      canadian(Kind::hourly, "3012205", 1997, 3, 2, 75, std::vector<Canadian_value>(24, {10, ' '})) + "\n");
  EXPECT_EQ(archive.exit_status, 1);
  EXPECT_NE(archive.err.find("archive.txt: no line gave a record to store"), std::string::npos)
      << archive.err;
  const Program_output stations =
      setup.stations(station_file({ncdc_line(true, true, "250130", "WDMV", "TM", 1999, 2, days_of(1, 31))}));
  EXPECT_EQ(stations.exit_status, 1);
  EXPECT_NE(stations.err.find("stations.txt: no line gave a daily value to store"), std::string::npos)
      << stations.err;
}

// ---- 4. Damaged station lists

TEST(ImportFaults, DamagedStationListLinesAreReportedAndGetNoLocationFile)
{
  const std::string good = alliance_list_line();
  std::string letters_in_latitude = good, letters_in_elevation = good, binary = good;
  // String positions count from 0 and the columns in the messages from 1. Position 112 is column
  // 113, inside the latitude (columns 108-114), where "4206" becomes "42A6". Position 124 is
  // column 125, so the elevation " 3970" turns into " 39x0". Position 20 is column 21.
  letters_in_latitude.replace(112, 1, "A");
  letters_in_elevation.replace(124, 1, "x");
  binary[20] = '\0';
  struct Case {
    std::string line;
    std::string message;
  };
  // One kind of damage per case: a line cut off, a bad latitude, a bad elevation and a zero byte.
  // Each message must give the line and the column so that the user can find the place.
  const Case cases[] = {
      {good.substr(0, 115), "sodstn.txt:3: the line ends at column 115, before its elevation"},
      {letters_in_latitude,
       "sodstn.txt:3: latitude \"   42A6\" (columns 108-114) is not degrees and minutes"},
      {letters_in_elevation, "sodstn.txt:3: elevation \" 39x0\" (from column 122) is not a number"},
      {binary, "sodstn.txt:3: byte 0 at column 21 is not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Import_setup setup("COOPID header\nruler\n" + c.line + "\n");
    const Program_output output = setup.stations(
        station_file({ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31))}));
    // Status 1 although the database was written: the run did only part of its work, as the
    // summary below says too.
    EXPECT_EQ(output.exit_status, 1);
    EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
    EXPECT_FALSE(fs::exists(setup.work / "250130.loc"));
    EXPECT_NE(output.out.find("250130.QWD: written; no location file, line 3 of " + setup.list.string() +
                              " is damaged"),
              std::string::npos)
        << output.out;
    uint8_t attribute = 0;
    // Only the attribute matters here, so the value is dropped; 0 means that the day was stored in
    // spite of the damaged list.
    stored(setup.work / "250130.QWD", QWD_STD_VC_max_temperature, 1999, 1, 1, attribute);
    EXPECT_EQ(attribute, 0);
  }

  // A list without a station line says so, as a missing one does; the import goes on.
  for (const std::string& text : {std::string(), std::string("COOPID header\nruler\n\n")}) {
    // The first text is an empty file, the second has headings and a blank line. With no station
    // line at all the run succeeds with a message, unlike the cases above, where the line of the
    // imported station is damaged.
    Import_setup setup(text);
    const Program_output output = setup.stations(
        station_file({ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31))}));
    EXPECT_EQ(output.exit_status, 0) << output.err;
    EXPECT_NE(output.err.find("sodstn.txt: no station lines"), std::string::npos) << output.err;
    EXPECT_FALSE(fs::exists(setup.work / "250130.loc"));
  }
}

// ---- 5. Byte-order marks

TEST(ImportFaults, AByteOrderMarkAtTheStartIsSkipped)
{
  // The three bytes of the UTF-8 mark. If taken as text they would shift every column of the first
  // line by three.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string tmax = ncdc_line(true, true, "250130", "TMAX", "C ", 1999, 1, days_of(5, 31));
  // Puts the mark on one input at a time, so a failure shows which reader does not skip it.
  for (const char* input : {"archive", "station file", "station list"}) {
    SCOPED_TRACE(input);
    const std::string what = input;
    Import_setup setup((what == "station list" ? bom : "") + "COOPID header\nruler\n" + alliance_list_line() +
                       "\n");
    const Program_output output =
        what == "archive" ? setup.archive(bom + archive_year(1996, 0))
                          : setup.stations((what == "station file" ? bom : "") + station_file({tmax}));
    EXPECT_EQ(output.exit_status, 0) << output.err;
    // The mark must pass without even a warning.
    EXPECT_EQ(output.err, "");
    uint8_t attribute = 0;
    // The comparison counts as 0 or 1: the archive is checked in 1996, the two station cases in
    // 1996 + 3 = 1999, the years of their input.
    const float value = stored(setup.work / (what == "archive" ? "edmonton.QWD" : "250130.QWD"),
                               QWD_STD_VC_max_temperature, 1996 + 3 * (what != "archive"), 1, 1, attribute);
    EXPECT_EQ(attribute, 0);
    // For the archive, 1 January is 100 + 1 = 101 tenths, or 10.1 degrees. The station line is in
    // Celsius ("C "), so its 5 stays 5.
    EXPECT_FLOAT_EQ(value, what == "archive" ? 10.1f : 5.0f);
    if (what != "archive") {
      // The location file comes from the station list, so it shows that the list was read with the
      // mark in front.
      EXPECT_TRUE(fs::exists(setup.work / "250130.loc"));
    }
  }
}

// ---- 6. Years that hold no data

TEST(ImportFaults, ExportOfYearsWithoutDataWritesNothing)
{
  Temp_tree tmp;
  {
    // Lives in a block of its own so that the database is closed before wxexport opens it.
    QWD_indexed_database db(QWD_filename((tmp.root / "site.QWD").string()), false);
    ASSERT_TRUE(db.initialize());
    auto* location = new QWD_location_record();
    location->available_data = 0x01 | 0x04 | 0x10;
    location->description = "SITE";
    db.append_record(location, true);
    // A year of daily values with 366 places, enough for the leap year 2000.
    const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, QWD_STD_VC_max_temperature,
                                                 QWD_STD_UC_celsius, QWD_step_day, 0, 366);
    // Only 1 to 10 January 2000 get a value, so the years before and after are without data and
    // 2000 itself is the one that can be exported.
    for (int day = 1; day <= 10; ++day) {
      QWD_time_query query(QWD_date_time(date_num(2000, 1, day)), QWD_time_query::at);
      uint32_t units = QWD_STD_UC_celsius;
      uint8_t attribute = 0;
      bool created = false;
      db.set(static_cast<float>(day), query, units, attribute, layout, created, false);
    }
  }
  // Files the user already has under the export's names; a refused export must neither empty nor
  // remove them.
  write_file(tmp.root / "site.met", "the user's met file");
  write_file(tmp.root / "site.brk", "the user's brk file");
  struct Case {
    std::vector<std::string> years;
    int exit_status;
    std::string message;
  };
  // Status 1 means that the request was sound but found no data, 2 that the command line itself is
  // wrong. When first and last year are equal the message names the year once, "(0)", otherwise
  // the range.
  const Case cases[] = {
      {{"0", "0"}, 1, "site.QWD: no day in the years asked for (0) holds daily weather"},
      {{"2001", "2010"}, 1, "site.QWD: no day in the years asked for (2001-2010) holds daily weather"},
      {{"1999", "1998"}, 2, "wxexport: the first year (1999) is after the last (1998)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args{"export", "site"};
    args.insert(args.end(), c.years.begin(), c.years.end());
    const Program_output output = run("wxexport", args, tmp.root, tmp.root / "suite");
    EXPECT_EQ(output.exit_status, c.exit_status);
    EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
    EXPECT_EQ(read_file(tmp.root / "site.met"), "the user's met file");
    EXPECT_EQ(read_file(tmp.root / "site.brk"), "the user's brk file");
  }
  // The counterpart of the cases above: the same database exports when a year with data is asked
  // for, and then site.met is replaced. Without it the refusals could come from a database that
  // cannot be read at all.
  EXPECT_EQ(run("wxexport", {"export", "site", "2000"}, tmp.root, tmp.root / "suite").exit_status, 0);
  EXPECT_NE(read_file(tmp.root / "site.met"), "the user's met file");
}

// ---- 7. Command lines

// Runs a program by its path, its output caught as run() catches it.
Program_output run_path(const std::string& path, const std::vector<std::string>& args, const fs::path& folder)
{
  // The path goes first, as argv[0]; the arguments proper follow it.
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_captured(argv, folder.string());
}

TEST(ImportFaults, WrongCommandLinesExitTwoInEveryProgram)
{
  Temp_tree tmp;
  // An existing, empty input, so that the runs cannot fail for want of the file instead of for
  // their arguments.
  write_file(tmp.root / "in.txt", "");
  const std::string in = (tmp.root / "in.txt").string();
  struct Case {
    const char* program;  // a converter, or "qwd_dump"
    std::vector<std::string> args;
    const char* message;
  };
  // The rest of each command line is in order, so only the one mistake can give status 2. Empty
  // arguments are passed on as arguments of their own, which differs from leaving them out, as the
  // two qwd_dump cases show.
  const Case cases[] = {
      {"stationwx_import", {"import", "x", in, "250130", "more"}, "too many arguments (\"more\""},
      {"borealwx_import", {"import", "db", in, "-", "more"}, "too many arguments (\"more\""},
      {"borealwx_import", {"import", "", in}, "the database name is empty"},
      {"wxexport", {"export", "site", "1990", "2000", "more"}, "too many arguments (\"more\""},
      {"wxexport", {"export", ""}, "the database name is empty"},
      {"qwd_dump", {}, "usage: qwd_dump"},
      {"qwd_dump", {"a.QWD", "b.QWD"}, "too many arguments"},
      {"qwd_dump", {"-x"}, "unknown option -x"},
      {"qwd_dump", {""}, "the database name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.message);
    const std::string name = c.program;
    // qwd_dump is started from the path in AGRO_QWD_DUMP and gets no suite folder; the converters
    // are found by name through run().
    const Program_output output = name == "qwd_dump" ? run_path(AGRO_QWD_DUMP, c.args, tmp.root)
                                                     : run(c.program, c.args, tmp.root, tmp.root / "suite");
    EXPECT_EQ(output.exit_status, 2);
    EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
    EXPECT_EQ(output.out, "");
  }
  // Arguments must be checked before a database is opened: otherwise the extra argument would
  // leave db.QWD behind, and the empty name a file called only ".QWD".
  EXPECT_FALSE(fs::exists(tmp.root / "db.QWD"));
  EXPECT_FALSE(fs::exists(tmp.root / ".QWD"));
}

TEST(ImportFaults, WxexportNamesAFolderOrADeviceAsWhatItIs)
{
  Temp_tree tmp;
  fs::create_directories(tmp.root / "folder");
  // A folder with the database extension: the name "named" becomes named.QWD, and the message
  // gives that name. A folder given by its path, as in the first case, is named as the user typed
  // it.
  fs::create_directories(tmp.root / "named.QWD");
  struct Case {
    std::string database;
    std::string message;
  };
  const Case cases[] = {
      {(tmp.root / "folder").string(), (tmp.root / "folder").string() + " is a folder, not a database"},
      {"named", "named.QWD is a folder, not a database"},
      {"/dev/null", "/dev/null is a device, not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    const Program_output output = run("wxexport", {"export", c.database}, tmp.root, tmp.root / "suite");
    // Status 1 and not 2, since the command line is well formed and only the thing it names is
    // unsuitable.
    EXPECT_EQ(output.exit_status, 1);
    EXPECT_NE(output.err.find("wxexport: " + c.message), std::string::npos) << output.err;
  }
}

TEST(ImportFaults, QwdDumpGivesEveryReasonOnStandardError)
{
  Temp_tree tmp;
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // The lengths 6 and 8 are given because the bytes hold zeros; without them each string would end
  // at its first zero. The second file is 8 + 8 = 16 bytes, so its second record starts at offset
  // 8, as the message must say.
  const Case cases[] = {
      // A beginning-of-file record whose length runs past the end of the file.
      {"damaged in its first bytes", std::string("\x40\0\xff\xff\0\0", 6), "damaged at offset 0"},
      // A whole data record too short for what its code says it holds.
      {"a record that does not load",
       std::string("\x40\0\x02\0\0\0\0\0", 8) + std::string("\x20\0\x02\0\0\0xy", 8),
       "(the record at offset 8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(tmp.root / "bad.QWD", c.bytes);
    const Program_output output = run_path(AGRO_QWD_DUMP, {(tmp.root / "bad.QWD").string()}, tmp.root);
    EXPECT_EQ(output.exit_status, 1);
    // Every reason starts with the program and the full path, so it still makes sense among the
    // output of other programs.
    EXPECT_NE(output.err.find("qwd_dump: " + (tmp.root / "bad.QWD").string()), std::string::npos)
        << output.err;
    EXPECT_NE(output.err.find(c.message), std::string::npos) << output.err;
  }
}

}  // namespace
