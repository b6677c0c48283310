// The importers run as a user runs them: a child process in a temporary folder, on small
// hand-made files; the databases are read back through the library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "tests/convert/input_lines.h"
#include "tests/convert/run_program.h"
#include "tests/support/other_user.h"
#include "wren/datetime/date.h"

using namespace converter_test;
using namespace input_lines;

namespace {

// Holds the reference files that finished output is compared with in full, such as 250130.loc. The
// tests only read from it.
const std::string data_folder = std::string(AGRO_TEST_DATA) + "/convert";

// Value and attribute belong together: a missing day can also read as 0, so the tests look at the
// attribute to tell a measured 0 from a gap. An attribute of 0 is a good value, one of 0x80 or
// more is not.
struct Stored {
  float value = 0;
  uint8_t attribute = 0;
};

// One daily value of a database, in the units asked for.
Stored stored_value(const fs::path& database, uint32_t variable, int year, int month, int day, uint32_t units)
{
  // The database is opened afresh for each value, so what is read is what the finished child
  // process left on disk, not anything held in memory.
  QWD_indexed_database db(QWD_filename(database.c_str(), "Database"), true);
  db.initialize();
  WREN::Date date;
  date.set(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  QWD_time_query query(QWD_date_time(date.date_num), QWD_time_query::at);
  Stored s;
  // The call returns the value and fills in the attribute through its last argument.
  s.value = db.get_no_create(variable, query, units, s.attribute);
  return s;
}

// A suite folder with the station list where the station importer looks for it.
struct Station_setup {
  // Must stay the first member: members are initialised in the order they are declared, and suite
  // and work below are built from tmp.root.
  Temp_tree tmp;
  fs::path suite = tmp.root / "suite";
  fs::path work = tmp.root / "work";
  // With false no station list is written and the suite folder is not created at all, which
  // WithoutStationListStillImports relies on.
  Station_setup(bool with_list = true)
  {
    fs::create_directories(work);
    // The list has two heading lines and two stations. Station 471416 is left out on purpose of
    // the checks: it must get a database but no location file. Coordinates are degrees and minutes
    // run together, so 4206 is 42 degrees 6 minutes and -30 is half a degree south, with no degree
    // digits at all.
    if (with_list)
      write_file(suite / "Database" / "Weather" / "NCDC" / "sodstn.txt",
                 "COOPID header\nruler\n" +
                     ncdc_station("250130", "ALLIANCE 1 WNW", "UNITED STATES", "NE", "BOX BUTTE", 4206,
                                  -10252, " 3970") +
                     "\n" + ncdc_station("000001", "EQUATOR", "NOWHERE", "XX", "NONE", -30, 0, "0") + "\n");
  }
  // Writes the text as the input file and runs the importer on it. It may be called several times
  // on one setup: the input is replaced, but the databases in the work folder stay, so a later run
  // meets those of the earlier one.
  Program_output import(const std::string& file_text, std::vector<std::string> extra = {})
  {
    // The input lies beside the work folder, not in it, so that work holds nothing but what the
    // importer made. StationFilter needs this when it expects an empty folder.
    write_file(tmp.root / "stations.txt", file_text);
    // The second argument has no effect on the names of the output: databases are named after the
    // station numbers in the file. Extra arguments follow the file name; the tests use the first
    // one as a station filter.
    std::vector<std::string> args{"import", "ignored", (tmp.root / "stations.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run("stationwx_import", args, work, suite);
  }
};

// Runs one file through the whole import: unit conversion, flags, surplus days, an element that is
// not stored, and stations inside and outside the list. The databases are then read back day by
// day.
TEST(StationImporter, ImportsStationsWithLocationFiles)
{
  Station_setup setup;
  // days_of counts up by one a day from its first argument, which is how the expected values
  // further down are worked out. The first three days are then replaced by special cases.
  std::vector<Ncdc_day> rain = days_of(0, 31);
  rain[0] = {100, ' ', '0'};  // hundredths of an inch
  rain[1] = {50, 'M', '0'};   // flagged missing whatever the quality flag says
  // Here the flags are blank and the number alone marks the day as missing.
  rain[2] = {-99999, ' ', ' '};
  const Program_output run = setup.import(station_file({
      ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 2, days_of(32, 31)),  // 28 days kept
      ncdc_line(true, true, "250130", "PRCP", "HI", 1999, 2, rain),
      ncdc_line(true, true, "250130", "WDMV", "TM", 1999, 2, days_of(1, 31)),
      ncdc_line(true, true, "471416", "TMIN", "TC", 2000, 12, days_of(-50, 31)),
      // A station with no stored element still gets its database and location file.
      ncdc_line(true, true, "000001", "WDMV", "TM", 1999, 2, days_of(1, 31)),
  }));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // Leaving out the WDMV lines and the values for 29 to 31 February is normal work, so nothing may
  // be said about it on standard error.
  EXPECT_EQ(run.err, "");
  // Progress into a file: one line per station and year, no carriage returns.
  EXPECT_EQ(run.out.rfind("250130 1999\n471416 2000\n000001 1999\n", 0), 0u) << run.out;
  EXPECT_EQ(run.out.find('\r'), std::string::npos);

  const fs::path alliance = setup.work / "250130.QWD";
  ASSERT_TRUE(fs::exists(alliance));
  EXPECT_EQ(read_file(setup.work / "250130.loc"), read_file(data_folder + "/250130.loc"));
  EXPECT_TRUE(fs::exists(setup.work / "471416.QWD"));
  EXPECT_FALSE(fs::exists(setup.work / "471416.loc"));  // not in the station list
  EXPECT_TRUE(fs::exists(setup.work / "000001.QWD"));
  EXPECT_TRUE(fs::exists(setup.work / "000001.loc"));

  // The attribute is checked as well because the expected value is 0, which a missing day could
  // show too.
  const Stored first = stored_value(alliance, QWD_STD_VC_max_temperature, 1999, 2, 1, QWD_STD_UC_celsius);
  EXPECT_NEAR(first.value, 0.0, 1e-4);  // 32 °F
  EXPECT_EQ(first.attribute, 0);
  // The line starts at 32, so 28 February holds 32 + 27 = 59 °F, which is 15 °C.
  EXPECT_NEAR(stored_value(alliance, QWD_STD_VC_max_temperature, 1999, 2, 28, QWD_STD_UC_celsius).value,
              (59 - 32) / 1.8, 1e-4);
  // Days the file does not give are missing, not good zeros.
  EXPECT_GE(stored_value(alliance, QWD_STD_VC_max_temperature, 1999, 3, 1, QWD_STD_UC_celsius).attribute,
            0x80);
  // January lies before the first day given but in the same year, so the gap in front of the data
  // is checked as well as the one behind it.
  EXPECT_GE(stored_value(alliance, QWD_STD_VC_max_temperature, 1999, 1, 15, QWD_STD_UC_celsius).attribute,
            0x80);

  // 100 hundredths are one inch, or 25.4 mm.
  EXPECT_NEAR(stored_value(alliance, QWD_STD_VC_precipitation, 1999, 2, 1, QWD_STD_UC_millimeters).value,
              25.4, 1e-4);
  // The second day carries the number 50 but the flag M, and the flag decides.
  EXPECT_GE(stored_value(alliance, QWD_STD_VC_precipitation, 1999, 2, 2, QWD_STD_UC_millimeters).attribute,
            0x80);
  EXPECT_GE(stored_value(alliance, QWD_STD_VC_precipitation, 1999, 2, 3, QWD_STD_UC_millimeters).attribute,
            0x80);

  // The line counts up from -50 in tenths of a degree, so day 31 is -50 + 30 = -20, or -2.0 °C.
  EXPECT_NEAR(
      stored_value(setup.work / "471416.QWD", QWD_STD_VC_min_temperature, 2000, 12, 31, QWD_STD_UC_celsius)
          .value,
      -2.0, 1e-5);
}

// Checks that neither the kind of line end, a lone carriage return included, nor the narrow layout
// changes what is stored.
TEST(StationImporter, WindowsLineEndsAndNarrowLayout)
{
  for (const char* line_end : {"\r\n", "\r"}) {
    // A new setup for each line end; otherwise the second pass could find the databases of the
    // first and pass without importing anything.
    Station_setup setup;
    const Program_output run =
        setup.import(station_file({ncdc_line(false, false, "250130", "PRCP", "MM", 1996, 2, days_of(254, 31)),
                                   ncdc_line(false, false, "250130", "TOBS", "C ", 1996, 3, days_of(7, 31))},
                                  false, false, line_end));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // In this layout, too, each line carries 31 values whatever the month. February 1996 keeps 29
    // of them, the last being 254 + 28 = 282, and 31 March holds 7 + 30 = 37.
    const fs::path db = setup.work / "250130.QWD";
    EXPECT_NEAR(stored_value(db, QWD_STD_VC_precipitation, 1996, 2, 1, QWD_STD_UC_millimeters).value, 254,
                1e-3);
    EXPECT_NEAR(stored_value(db, QWD_STD_VC_precipitation, 1996, 2, 29, QWD_STD_UC_millimeters).value, 282,
                1e-3);  // leap year
    EXPECT_NEAR(stored_value(db, QWD_STD_VC_observed_temperature, 1996, 3, 31, QWD_STD_UC_celsius).value, 37,
                1e-5);
    // The location comes from the station list, not from the data lines, so the file must equal
    // the one made from the wide layout.
    EXPECT_EQ(read_file(setup.work / "250130.loc"), read_file(data_folder + "/250130.loc"));
  }
}

// When a day is given twice, the lower attribute wins whichever line comes first. TMAX has the
// better line first and TMIN has it second, so both orders are covered.
TEST(StationImporter, BetterQualityStays)
{
  Station_setup setup;
  const Program_output run = setup.import(station_file({
      ncdc_line(true, true, "250130", "TMAX", "C ", 1999, 1, days_of(10, 31, '0')),  // attribute 0
      ncdc_line(true, true, "250130", "TMAX", "C ", 1999, 1, days_of(20, 31, 'A')),  // attribute 2: refused
      ncdc_line(true, true, "250130", "TMIN", "C ", 1999, 1, days_of(5, 31, 'A')),
      ncdc_line(true, true, "250130", "TMIN", "C ", 1999, 1, days_of(6, 31, '0')),  // better: replaces
  }));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const fs::path db = setup.work / "250130.QWD";
  // TMAX keeps 10 from the first line, not 20. TMIN goes from 5 to 6, because attribute 0 beats
  // the attribute of quality flag A.
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1999, 1, 1, QWD_STD_UC_celsius).value, 10);
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_min_temperature, 1999, 1, 1, QWD_STD_UC_celsius).value, 6);

  // A second run extends the database.
  const Program_output again =
      setup.import(station_file({ncdc_line(true, true, "250130", "TMAX", "C ", 1999, 5, days_of(30, 31))}));
  EXPECT_EQ(again.exit_status, 0) << again.err;
  // January has to survive a run whose file holds only May: the run adds to the year already
  // stored instead of starting it again.
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1999, 1, 1, QWD_STD_UC_celsius).value, 10);
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1999, 5, 1, QWD_STD_UC_celsius).value, 30);
}

// A filter that matches no line is a failure and must leave no trace, while one that matches
// limits the import to that station.
TEST(StationImporter, StationFilter)
{
  Station_setup setup;
  const std::string file =
      station_file({ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31)),
                    ncdc_line(true, true, "471416", "TMAX", "F ", 1999, 1, days_of(40, 31))});
  // Station 999999 is in neither line. The message quotes the number asked for, so a mistyped
  // station can be recognised.
  const Program_output none = setup.import(file, {"999999"});
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_NE(none.err.find("no line of station \"999999\""), std::string::npos) << none.err;
  EXPECT_TRUE(fs::is_empty(setup.work));

  const Program_output one = setup.import(file, {"471416"});
  EXPECT_EQ(one.exit_status, 0) << one.err;
  EXPECT_TRUE(fs::exists(setup.work / "471416.QWD"));
  // The line of 250130 is good and would be imported without the filter, so the missing file shows
  // that the filter worked.
  EXPECT_FALSE(fs::exists(setup.work / "250130.QWD"));
}

// A bad line is reported with file name and line number and then skipped. The run as a whole fails
// only when nothing could be imported, and a wrong command line has an exit status of its own, 2.
TEST(StationImporter, BadInputIsReportedWithItsLine)
{
  Station_setup setup;
  const std::string good = ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31));
  struct Case {
    std::string line;
    std::string message;
  };
  // Two heading lines come first, so the bad line is number 3 in each case. The first cut, at 60
  // characters, ends inside the fixed part of the line. The second is 49 + 18 + 5 * 16 + 9 = 156
  // characters long: 67 before the days, five whole days of 16 and 9 characters of the sixth,
  // hence "inside day 6".
  const Case cases[] = {
      {ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 13, {}),
       "stations.txt:3: month \"13\" is not 1 to 12"},
      {good.substr(0, 60), "stations.txt:3: year"},
      {ncdc_line(true, true, "250130", "XYZW", "F ", 1999, 1, {}),
       "stations.txt:3: unknown element \"XYZW\""},
      {ncdc_line(true, true, "250130", "TMAX", "QQ", 1999, 1, {}), "stations.txt:3: unknown units \"QQ\""},
      {ncdc_line(true, true, "../x", "TMAX", "F ", 1999, 1, {}), "stations.txt:3: station number \"../x\""},
      {good.substr(0, 49 + 18 + 5 * 16 + 9), "stations.txt:3: the line ends inside day 6 of 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The good line follows the bad one, so it is stored only if the importer carries on after the
    // error.
    const Program_output run = setup.import(station_file({c.line, good}));
    EXPECT_EQ(run.exit_status, 0);  // the good line was imported
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // 1 January comes from the good line, so it must not be marked missing.
    EXPECT_NE(
        stored_value(setup.work / "250130.QWD", QWD_STD_VC_max_temperature, 1999, 1, 1, QWD_STD_UC_celsius)
            .attribute,
        0x80);
  }
  // The station number becomes a file name. Taken as it stands, "../x" would put a database in the
  // folder above work, which is where this looks.
  EXPECT_FALSE(fs::exists(setup.tmp.root / "x.QWD"));

  const Program_output empty = setup.import("");
  EXPECT_EQ(empty.exit_status, 1);
  EXPECT_NE(empty.err.find("empty file"), std::string::npos) << empty.err;

  // Runs the program directly, because import would first create the input file that has to be
  // missing here.
  const Program_output missing = run(
      "stationwx_import", {"import", "x", (setup.tmp.root / "none.txt").string()}, setup.work, setup.suite);
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find("none.txt: cannot open"), std::string::npos) << missing.err;

  // Too few arguments print the usage on standard error with status 2. Asked for with --help, the
  // same text goes to standard output with status 0.
  const Program_output usage = run("stationwx_import", {"import"}, setup.work, setup.suite);
  EXPECT_EQ(usage.exit_status, 2);
  EXPECT_NE(usage.err.find("Usage: stationwx_import"), std::string::npos);
  const Program_output help = run("stationwx_import", {"--help"}, setup.work, setup.suite);
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("Usage: stationwx_import"), std::string::npos);
}

// One station's unusable database must not stop the others. Its lines are counted as not stored,
// its file is left alone, and its location file is still written.
TEST(StationImporter, StationWhoseDatabaseCannotBeUsed)
{
  Station_setup setup;
  // A damaged database: a data record whose body the file does not hold whole.
  const std::string damaged =
      std::string("\x40\0\x02\0\0\0\0\0", 8) + std::string("\x20\0\xff\x05\0\0", 6) + "cut";
  // The damaged text contains zero bytes, which is why its parts were built with explicit lengths:
  // without them each string would end at its first zero.
  write_file(setup.work / "250130.QWD", damaged);
  const Program_output run =
      setup.import(station_file({ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31)),
                                 ncdc_line(true, true, "250130", "TMIN", "F ", 1999, 1, days_of(20, 31)),
                                 ncdc_line(true, true, "471416", "TMAX", "F ", 1999, 1, days_of(40, 31))}));
  // The status is 1 although station 471416 was stored in full: one station that failed is enough.
  EXPECT_EQ(run.exit_status, 1);
  // Reported once, with the line that first needed it.
  EXPECT_NE(run.err.find("stations.txt:3: 250130.QWD: damaged"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("stations.txt:4:"), std::string::npos) << run.err;
  // The text is compared only up to the offset, so the test does not depend on where exactly the
  // damage is noticed.
  EXPECT_NE(run.out.find("  250130.QWD: not written (damaged at offset"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("), 2 lines not stored; 250130.loc: written\n"), std::string::npos) << run.out;
  // Compared byte for byte: the importer may neither repair the file nor start a new one in its
  // place.
  EXPECT_EQ(read_file(setup.work / "250130.QWD"), damaged);
  // The third line, for the other station, went in as usual: 40 °F is about 4.44 °C.
  EXPECT_NEAR(
      stored_value(setup.work / "471416.QWD", QWD_STD_VC_max_temperature, 1999, 1, 1, QWD_STD_UC_celsius)
          .value,
      (40 - 32) / 1.8, 1e-4);
}

// The list is needed only for location files. Without it the importer says so, still stores the
// data and ends with status 0.
TEST(StationImporter, WithoutStationListStillImports)
{
  Station_setup setup(false);
  const Program_output run =
      setup.import(station_file({ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31))}));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.err.find("no station list"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(setup.work / "250130.QWD"));
  EXPECT_FALSE(fs::exists(setup.work / "250130.loc"));
  // The setup has not made this folder in this case, so it can only have come into being during
  // the run.
  EXPECT_TRUE(fs::is_directory(setup.suite / "Database" / "Weather"));
}

// User B imports where user A imported before, in a folder A owns with the group G, of
// which B is a member. A location file of A's that B may not write is the importer's own:
// B's replaces it. A database of A's that B may not write is left as it is, and the summary
// tells it apart from the location file that was written. In a folder B may not write, the
// import says so and why, and A's location file, which stays, is not called missing.
TEST(StationImporter, AnotherUsersFolder)
{
  // These are bare numbers to chown, which does not ask whether such accounts exist.
  constexpr unsigned a = 1234, b = 4321, g = 5000;
  // B's own group is b, and G is only an additional group. That matters further down, where a new
  // file must belong to G and not to B's own group. If B could not start the program at all, the
  // test is skipped with the reason.
  if (const std::string why = program_out_of_reach({b, b, {g}}, converter_test::program("stationwx_import"));
      !why.empty())
    GTEST_SKIP() << why;
  struct Case {
    const char* what;
    // The leading 2 is the set-group-ID bit: files made in the folder take its group, G. After it,
    // 775 lets members of G create and replace files, while 755 only lets them read.
    unsigned folder_mode;
    bool a_database;  // A imported the station before: its database is A's, mode 0644
    int exit_status;
    // Replacing a file by a new one needs write permission on the folder, not on the old file. So
    // the location file follows folder_mode, while an existing database, which is opened for
    // writing, depends on its own mode as well.
    bool location_replaced;
    const char* err;  // on standard error
    const char* out;  // on standard output
  } cases[] = {
      {"a folder the group shares", 02775, false, 0, true, "", "  250130.QWD and 250130.loc\n"},
      {"A's database in a folder the group shares", 02775, true, 1, true,
       "250130.QWD: cannot be opened for writing: Permission denied",
       "  250130.QWD: not written (cannot be opened for writing: Permission denied), 1 line not stored; "
       "250130.loc: written\n"},
      {"a folder B may not write", 02755, false, 1, false,
       ": the folder cannot be written (Permission denied)",
       "  250130.QWD: not written (cannot be opened for writing: Permission denied), 1 line not stored; "
       "250130.loc: not replaced (the folder cannot be written: Permission denied), the old one stays\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes owners and modes, so it starts from folders of its own.
    Station_setup setup;
    // B cannot write to the work folder in the last case, so the run is given a separate folder
    // that belongs to B.
    const fs::path output = setup.tmp.root / "output";
    fs::create_directories(output);
    const std::string stations =
        station_file({ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31))});
    std::string a_database;
    if (c.a_database) {
      // This first import runs as the user of the test. Only afterwards is the database handed to
      // A, with a mode that lets others read but not write.
      ASSERT_EQ(setup.import(stations).exit_status, 0);
      const fs::path database = setup.work / "250130.QWD";
      ASSERT_EQ(::chown(database.c_str(), a, a), 0);
      ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
      // Kept to show at the end that B's failed attempt did not change a byte.
      a_database = read_file(database);
    }
    // Written here because two of the three cases have run no import yet, and B may not write in
    // tmp.root.
    write_file(setup.tmp.root / "stations.txt", stations);
    // Replaces the location file a first import may have made with a text that is easily told from
    // the importer's own.
    write_file(setup.work / "250130.loc", "A's location");
    // B must be able to pass through this folder to reach the input and the work folder below it.
    ASSERT_EQ(::chmod(setup.tmp.root.c_str(), 0755), 0);
    ASSERT_EQ(::chown(output.c_str(), b, b), 0);
    // B is not the owner, so it is the group's part of folder_mode that decides what B may do
    // here.
    ASSERT_EQ(::chown(setup.work.c_str(), a, g), 0);
    ASSERT_EQ(::chmod(setup.work.c_str(), c.folder_mode), 0);
    ASSERT_EQ(::chown((setup.work / "250130.loc").c_str(), a, a), 0);

    // The result comes back as one text: the exit status on the first line, then standard error,
    // then standard output. The checks below take it apart again.
    const Other_user_run as_b = run_as({b, b, {g}}, [&] {
      // The qualified name is needed: the variable run being declared here already hides the
      // function of that name in its own initialiser.
      const Program_output run = converter_test::run(
          "stationwx_import", {"import", "ignored", (setup.tmp.root / "stations.txt").string()}, setup.work,
          setup.suite, output);
      return std::to_string(run.exit_status) + "\n" + run.err + "\n" + run.out;
    });
    ASSERT_TRUE(as_b.ran) << as_b.text;
    EXPECT_EQ(as_b.text.substr(0, as_b.text.find('\n')), std::to_string(c.exit_status)) << as_b.text;
    EXPECT_NE(as_b.text.find(c.err), std::string::npos) << as_b.text;
    EXPECT_NE(as_b.text.find(c.out), std::string::npos) << as_b.text;
    // The line was good and a location file exists, so neither of these two explanations would be
    // true, whatever else failed.
    EXPECT_EQ(as_b.text.find("no line gave a daily value to store"), std::string::npos) << as_b.text;
    EXPECT_EQ(as_b.text.find("no location file"), std::string::npos) << as_b.text;
    struct stat loc;
    ASSERT_EQ(::stat((setup.work / "250130.loc").c_str(), &loc), 0);
    if (c.location_replaced) {
      EXPECT_EQ(read_file(setup.work / "250130.loc"), read_file(data_folder + "/250130.loc"));
      // Writing into A's file would have left A as its owner. B as owner and G as group show a new
      // file, made in the folder with the set-group-ID bit.
      EXPECT_EQ(loc.st_uid, b);
      EXPECT_EQ(loc.st_gid, g);
    } else {
      EXPECT_EQ(read_file(setup.work / "250130.loc"), "A's location");
      EXPECT_EQ(loc.st_uid, a);
    }
    // The database could be read but not opened for writing, so it must be exactly as it was
    // before B's run.
    if (c.a_database) {
      EXPECT_EQ(read_file(setup.work / "250130.QWD"), a_database);
    }
  }
}

// 2000 stations are more than the 1024 files a Linux process may commonly hold open at once, so an
// importer that kept each database open would fail here.
TEST(StationImporter, ManyStationsInOneFile)
{
  Station_setup setup;
  std::vector<std::string> lines;
  for (int s = 0; s < 2000; ++s)
    lines.push_back(
        ncdc_line(true, true, std::to_string(300000 + s), "TMAX", "C ", 2001, 7, days_of(s % 40, 31)));
  // A station whose lines are far apart comes back to its database.
  lines.push_back(ncdc_line(true, true, "300000", "TMAX", "C ", 2001, 8, days_of(25, 31)));
  const Program_output run = setup.import(station_file(lines));
  // Cut to 500 characters because a failure could otherwise print thousands of messages.
  EXPECT_EQ(run.exit_status, 0) << run.err.substr(0, 500);
  EXPECT_EQ(run.err, "");
  std::size_t databases = 0;
  // Only the .QWD files count, whatever else the importer may leave in the folder.
  for (const auto& entry : fs::directory_iterator(setup.work))
    databases += entry.path().extension() == ".QWD";
  EXPECT_EQ(databases, 2000u);
  // The last station has s = 1999, so its line starts at 1999 % 40 = 39, and 31 July is 39 + 30 =
  // 69.
  EXPECT_FLOAT_EQ(
      stored_value(setup.work / "301999.QWD", QWD_STD_VC_max_temperature, 2001, 7, 31, QWD_STD_UC_celsius)
          .value,
      1999 % 40 + 30);
  // The first station starts at 0, so 2 July is 1. It must still be there after the August line,
  // 2000 lines later, went into the same database.
  EXPECT_FLOAT_EQ(
      stored_value(setup.work / "300000.QWD", QWD_STD_VC_max_temperature, 2001, 7, 2, QWD_STD_UC_celsius)
          .value,
      1);
  EXPECT_FLOAT_EQ(
      stored_value(setup.work / "300000.QWD", QWD_STD_VC_max_temperature, 2001, 8, 1, QWD_STD_UC_celsius)
          .value,
      25);
}

// ---- Canadian climate archive

std::vector<Canadian_value> month_values(int year, int month, int base)
{
  // Day d gets base + d, and there are 31 values whatever the month, as in the archive's fixed
  // lines. With base 200 the 29th is 229, which reads back as 22.9 because the daily values are
  // tenths.
  std::vector<Canadian_value> values;
  for (int d = 1; d <= 31; ++d) values.push_back({base + d, ' '});
  return values;
}

// The counterpart of Station_setup for the archive importer. Here the caller names the database,
// and all lines of a file go into that one.
struct Archive_setup {
  Temp_tree tmp;
  fs::path work = tmp.root / "work";
  Archive_setup() { fs::create_directories(work); }
  // The default name ends in .txt while the tests look for edmonton.QWD: the importer replaces the
  // extension.
  Program_output import(const std::string& text, const std::string& database = "edmonton.txt")
  {
    write_file(tmp.root / "archive.txt", text);
    return run("borealwx_import", {"import", database, (tmp.root / "archive.txt").string(), "-"}, work,
               tmp.root / "suite");
  }
};

// Mixes daily, monthly, hourly and quarter-hourly lines in one file, with one line that fits no
// kind. The daily lines are numbers 1 to 12, the monthly one 13, the hourly ones 14 and 15, the
// unusable one 16 and the quarter-hourly one 17.
TEST(CanadianImporter, ImportsEveryKindOfLine)
{
  Archive_setup setup;
  std::string text;
  for (int month = 1; month <= 12; ++month)
    text +=
        canadian(Kind::daily, "3012205", 1996, month, 0, 1, month_values(1996, month, month * 100)) + "\r\n";
  // One value per month, starting with January. The 98 for February is read back as 9.8 mm.
  text += canadian(Kind::monthly, "3012205", 1996, 0, 0, 50, {{125}, {98}, {143}}) + "\r\n";
  // 24 hours of 10 with one hour missing: the day's sum is 23 * 10 = 230, and its attribute must
  // show that it is not complete.
  std::vector<Canadian_value> wind(24, Canadian_value{10, ' '});
  wind[3] = {-99999, 'M'};
  text += canadian(Kind::hourly, "3012205", 1997, 3, 2, 76, wind) + "\r\n";
  // Element 75 has the same values as 76 but is only mentioned in the summary, and that does not
  // make the run fail.
  text += canadian(Kind::hourly, "3012205", 1997, 3, 2, 75, wind) + "\r\n";
  text += std::string(97, 'x') + "\r\n";
  std::vector<Canadian_value> quarters(96, Canadian_value{3, ' '});
  // 27 tenths with the flag E, in the fifth quarter of an hour. It comes back as 2.7 with
  // attribute 1.
  quarters[4] = {27, 'E'};
  text += canadian(Kind::quarter_hourly, "3012205", 1997, 3, 2, 125, quarters) + "\r\n";
  const Program_output run = setup.import(text);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.err.find("archive.txt:16: a line of 97 characters"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Hourly element 75"), std::string::npos) << run.out;

  const fs::path db = setup.work / "edmonton.QWD";
  ASSERT_TRUE(fs::exists(db));
  // The name given on the command line must not turn up as a file of its own beside the database.
  EXPECT_FALSE(fs::exists(setup.work / "edmonton.txt"));
  // The base is the month times 100: 1 January is 101 tenths, 29 February 229 and 31 December
  // 1231.
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1996, 1, 1, QWD_STD_UC_celsius).value, 10.1f);
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1996, 2, 29, QWD_STD_UC_celsius).value, 22.9f);
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1996, 12, 31, QWD_STD_UC_celsius).value,
                  123.1f);
  EXPECT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1996, 12, 31, QWD_STD_UC_celsius).attribute, 0);

  // The wind run of 23 good hours, in km/day; the incomplete year is written, its other
  // days missing.
  const Stored day = stored_value(db, QWD_STD_VC_wind_speed, 1997, 3, 2, QWD_STD_UC_km_per_day);
  EXPECT_FLOAT_EQ(day.value, 230);
  // The sum is kept, but the attribute is above 0x80 because of the missing hour, so a reader does
  // not take it for a whole day's wind.
  EXPECT_EQ(day.attribute, 0x82);
  EXPECT_GE(stored_value(db, QWD_STD_VC_wind_speed, 1997, 3, 3, QWD_STD_UC_km_per_day).attribute, 0x80);

  // Monthly values: element 50 under its non-standard code, one value per month.
  EXPECT_FLOAT_EQ(stored_value(db, 0xB2000000, 1996, 2, 15, QWD_STD_UC_millimeters).value, 9.8f);

  // The quarter-hourly line is a record of that day's 96 intervals.
  QWD_indexed_database read(QWD_filename(db.string(), "Database"), true);
  ASSERT_TRUE(read.initialize());
  // Stays null if no record has the code looked for, and the assertion after the loop then ends
  // the test before it is used.
  const QWD_data_record* quarter = nullptr;
  for (QWD_data_record* r = read.goto_BOF() ? read.goto_next_data_record() : nullptr; r;
       r = read.goto_next_data_record())
    if (r->get_code() == QWD_data_set_date_var_units) quarter = r;
  ASSERT_NE(quarter, nullptr);
  // The date number is the year followed by the day of the year: 2 March 1997 is day 31 + 28 + 2 =
  // 61.
  EXPECT_EQ(quarter->date_time.date_num, 1997061);
  // The low byte, 0x0F, is the 15 minutes of one step; 96 such steps make up a day.
  EXPECT_EQ(quarter->time_step_units_code, 0x140Fu);
  EXPECT_EQ(quarter->get_variable_code(), 0x05820001u);
  // An assertion, not an expectation, because the lines below read positions 4 and 5.
  ASSERT_EQ(quarter->get_num_values(), 96);
  EXPECT_FLOAT_EQ(quarter->data_values.get_no_resize(4), 2.7f);
  EXPECT_EQ(quarter->get_attribute_at(4), 1);
  // The next interval has no flag, so the E must not spread beyond its own value.
  EXPECT_EQ(quarter->get_attribute_at(5), 0);
}

// Each import is a separate process with one month in its file. A later month must leave the
// earlier ones alone, and a month given again must replace only itself.
TEST(CanadianImporter, MonthsImportedFileByFileAllStay)
{
  Archive_setup setup;
  const auto month = [](int m, int base) {
    return canadian(Kind::daily, "3012205", 1996, m, 0, 1, month_values(1996, m, base)) + "\n";
  };
  ASSERT_EQ(setup.import(month(1, 100)).exit_status, 0);
  ASSERT_EQ(setup.import(month(2, 200)).exit_status, 0);
  const fs::path db = setup.work / "edmonton.QWD";
  const Stored january = stored_value(db, QWD_STD_VC_max_temperature, 1996, 1, 1, QWD_STD_UC_celsius);
  EXPECT_FLOAT_EQ(january.value, 10.1f);
  EXPECT_EQ(january.attribute, 0);
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1996, 2, 1, QWD_STD_UC_celsius).value, 20.1f);
  // March has been in no file so far, so it must still be missing although its year exists.
  EXPECT_GE(stored_value(db, QWD_STD_VC_max_temperature, 1996, 3, 1, QWD_STD_UC_celsius).attribute, 0x80);
  // A corrected January, imported again, replaces the old one.
  ASSERT_EQ(setup.import(month(1, 500)).exit_status, 0);
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1996, 1, 1, QWD_STD_UC_celsius).value, 50.1f);
  // The new January goes from 10.1 to 50.1, while February keeps its 20.1.
  EXPECT_FLOAT_EQ(stored_value(db, QWD_STD_VC_max_temperature, 1996, 2, 1, QWD_STD_UC_celsius).value, 20.1f);
}

// Three lines of an element that cannot be stored give one message, for the first of them, and a
// summary line with the total.
TEST(CanadianImporter, ElementWithoutUnitsIsReportedOnceAndNotStored)
{
  Archive_setup setup;
  std::string text;
  for (int month = 1; month <= 3; ++month)
    text += canadian(Kind::daily, "3012205", 1996, month, 0, 57, month_values(1996, month, 0)) + "\n";
  const Program_output run = setup.import(text);
  EXPECT_EQ(run.exit_status, 1);
  const std::string message = "archive.txt:1: element 57 has no units in the format's table; not imported";
  const std::size_t at = run.err.find(message);
  EXPECT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("element 57 has no units", at + message.size()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no line gave a record to store"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Element 57: 3 lines not imported (no units in the format's table)\n"),
            std::string::npos)
      << run.out;
  // Nothing could be stored, so no empty database may be left behind.
  EXPECT_FALSE(fs::exists(setup.work / "edmonton.QWD"));
}

// An empty file and a file that cannot be opened both end with status 1, and neither may create a
// database.
TEST(CanadianImporter, NothingToImport)
{
  Archive_setup setup;
  const Program_output empty = setup.import("");
  EXPECT_EQ(empty.exit_status, 1);
  EXPECT_NE(empty.err.find("empty file"), std::string::npos) << empty.err;
  EXPECT_FALSE(fs::exists(setup.work / "edmonton.QWD"));

  const Program_output missing = run("borealwx_import", {"import", "db", (setup.tmp.root / "none").string()},
                                     setup.work, setup.tmp.root / "suite");
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
  EXPECT_FALSE(fs::exists(setup.work / "db.QWD"));
}

}  // namespace
