// The importers called in the test's own process: what they did comes back as a result, and
// everything they tell the user goes through the reporter they are given; they print nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert/common/canadian_importer.h"
#include "convert/common/import_reporter.h"
#include "convert/common/station_importer.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"
#include "tests/convert/input_lines.h"
#include "tests/support/temp_tree.h"
#include "wren/datetime/date.h"

using namespace input_lines;
namespace fs = std::filesystem;

namespace {

// Keeps every report as a line of text, in order; files are named without their folder.
struct Collecting_reporter : Import_reporter {
  // One list holds every kind of report, so a test can check the order between kinds, such as a
  // problem following the end of progress.
  std::vector<std::string> events;
  void progress(const std::string& text) override { events.push_back("progress " + text); }
  void end_progress() override { events.push_back("end progress"); }
  void line_problem(const std::string& file, std::size_t line, const std::string& message) override
  {
    // Dropping the folder lets the tests compare whole messages, since the temporary tree's path
    // would otherwise be part of each.
    events.push_back(fs::path(file).filename().string() + ":" + std::to_string(line) + ": " + message);
  }
  void problem(const std::string& message) override { events.push_back("problem " + message); }
  void note(const std::string& line) override { events.push_back("note " + line); }
  void finish() override { events.push_back("finish"); }

  // The events other than progress and the end, in order.
  std::vector<std::string> messages() const
  {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start of the string, so it is a prefix test. "end
    // progress" does not start with "progress" and has to be excluded by name.
    for (const std::string& e : events)
      if (e.rfind("progress", 0) != 0 && e != "end progress" && e != "finish") out.push_back(e);
    return out;
  }
};

// Standard output and error of the test's own process while `work` runs.
template <class Work>
std::string printed_by(Work work)
{
  // Both captures must be running before the work starts. Each stream has its own buffer, so the
  // result is standard output followed by standard error, not the two interleaved as they were
  // printed.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  work();
  return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
}

// Opens the database afresh from its file, so the value checked is the one on disk and not one
// held by an importer. The attribute is handed back through the last argument.
float stored_value(const std::string& database, uint32_t variable, int year, int month, int day,
                   uint32_t units, uint8_t& attribute)
{
  QWD_indexed_database db(QWD_filename(database, "Database"), true);
  db.initialize();
  WREN::Date date;
  date.set(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  QWD_time_query query(QWD_date_time(date.date_num), QWD_time_query::at);
  return db.get_no_create(variable, query, units, attribute);
}

// The working folder is "work" in the tree: the station importer writes its databases there.
struct Station_setup {
  // Must stay the first member: members are initialized in the order of declaration, and the two
  // paths below are made from it.
  Temp_tree tmp;
  std::string list = tmp.path("sodstn.txt");
  std::string stations = tmp.path("stations.txt");
  Station_setup()
  {
    tmp.enter("work");
    // Only 250130 is listed. A test that also imports 471416 thereby covers a station that gets a
    // database but no location file.
    tmp.write("sodstn.txt", "COOPID header\nruler\n" +
                                ncdc_station("250130", "ALLIANCE 1 WNW", "UNITED STATES", "NE", "BOX BUTTE",
                                             4206, -10252, " 3970") +
                                "\n");
  }
  Station_import_result import(const std::string& text, Collecting_reporter& reporter,
                               const std::string& filter = "")
  {
    // Each call replaces the station file, so one setup can run several imports; whatever earlier
    // ones left in the working folder stays there.
    tmp.write("stations.txt", text);
    Station_import_result result;
    // The importer lives only inside the lambda, so its destructor has run, and anything that
    // printed is captured too, before the output is compared. The result outlives it because it is
    // declared outside.
    const std::string printed = printed_by([&] {
      stationwx_import_format_convertor importer(stations, reporter);
      importer.load_NCDC_station_list(list);
      result = importer.convert(filter);
    });
    EXPECT_EQ(printed, "");
    return result;
  }
};

TEST(StationImporterLibrary, ResultTellsWhatEachStationReceived)
{
  Station_setup setup;
  // The lines carry 31 days although February 1999 has 28; the three surplus ones must not be
  // counted as values.
  std::vector<Ncdc_day> rain = days_of(0, 31);
  // Two ways for a day to be missing: a number that carries the flag M, and -99999 without a flag.
  // Together they give the PRCP tally its 2 missing days.
  rain[1] = {50, 'M', '0'};
  rain[2] = {-99999, ' ', ' '};
  Collecting_reporter reporter;
  const Station_import_result result =
      setup.import(station_file({
                       ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 2, days_of(32, 31)),
                       ncdc_line(true, true, "250130", "PRCP", "HI", 1999, 2, rain),
                       ncdc_line(true, true, "250130", "WDMV", "TM", 1999, 2, days_of(1, 31)),
                       ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 13, {}),
                       ncdc_line(true, true, "471416", "TMIN", "TC", 2000, 12, days_of(-50, 31)),
                       ncdc_line(true, true, "471416", "TMIN", "TC", 2001, 1, days_of(-50, 31)),
                   }),
                   reporter);

  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.lines, 6u);
  // The line with month 13 is read but does not count as matching, while the WDMV line does,
  // although its element is not stored: 6 - 1 = 5.
  EXPECT_EQ(result.matching, 5u);
  // TMAX and PRCP for February, then TMIN for December and January. Missing days are included:
  // PRCP adds all 28, not 26.
  EXPECT_EQ(result.values_stored, 28u + 28u + 31u + 31u);
  EXPECT_EQ(result.lines_with_errors, 1u);
  EXPECT_FALSE(result.read_failed);
  EXPECT_FALSE(result.write_failed);
  ASSERT_EQ(result.stations.size(), 2u);

  const Station_import& alliance = result.stations.at("250130");
  EXPECT_EQ(alliance.database_file, "250130.QWD");
  EXPECT_EQ(alliance.location_file, "250130.loc");
  EXPECT_EQ(alliance.lines_not_stored, 0u);
  ASSERT_EQ(alliance.elements.size(), 2u);
  EXPECT_EQ(alliance.elements.at("TMAX").values, 28u);
  EXPECT_EQ(alliance.elements.at("TMAX").missing, 0u);
  EXPECT_EQ(alliance.elements.at("PRCP").missing, 2u);
  EXPECT_EQ(alliance.elements.at("PRCP").first_year, 1999);
  const Station_import& other = result.stations.at("471416");
  EXPECT_EQ(other.location_file, "");  // not in the station list
  EXPECT_EQ(other.elements.at("TMIN").first_year, 2000);
  EXPECT_EQ(other.elements.at("TMIN").last_year, 2001);
  // An element the importer does not store is tallied here by name and is not an error; the only
  // message expected below is the one for the month.
  EXPECT_EQ(result.elements_not_stored, (std::map<std::string, std::size_t>{{"WDMV", 1}}));

  // The files are in the working folder.
  EXPECT_TRUE(fs::exists("250130.loc"));
  uint8_t attribute = 0;
  // The line's values start at -50 and rise by one a day, so the 31st is -50 + 30 = -20 tenths of
  // a degree, or -2.0 °C.
  EXPECT_NEAR(
      stored_value("471416.QWD", QWD_STD_VC_min_temperature, 2001, 1, 31, QWD_STD_UC_celsius, attribute),
      -2.0, 1e-5);
  EXPECT_EQ(attribute, 0);

  EXPECT_EQ(reporter.messages(),
            std::vector<std::string>{"stations.txt:6: month \"13\" is not 1 to 12; line skipped"});
  // A problem starts on a line of its own; progress is one step per station and year; the
  // reporter is told when the import has ended.
  const auto problem = std::find(reporter.events.begin(), reporter.events.end(), reporter.messages()[0]);
  // Stops the test if the problem is the very first event, because the next check looks at the
  // element before it.
  ASSERT_NE(problem, reporter.events.begin());
  EXPECT_EQ(*(problem - 1), "end progress");
  std::vector<std::string> progress;
  for (const std::string& e : reporter.events)
    if (e.rfind("progress ", 0) == 0) progress.push_back(e);
  // 250130 has several lines for 1999 but gives one step; 471416 gives two because its lines cross
  // into a new year.
  EXPECT_EQ(progress, (std::vector<std::string>{"progress 250130 1999", "progress 471416 2000",
                                                "progress 471416 2001"}));
  EXPECT_EQ(reporter.events.back(), "finish");
}

TEST(StationImporterLibrary, DatabaseThatCannotBeUsedIsReportedOnce)
{
  Station_setup setup;
  // The lengths are passed explicitly because the literals contain zero bytes; without them each
  // string would end at its first zero. The bytes are kept in a variable to be compared with the
  // file after the import.
  const std::string damaged =
      std::string("\x40\0\x02\0\0\0\0\0", 8) + std::string("\x20\0\xff\x05\0\0", 6) + "cut";
  setup.tmp.write("work/250130.QWD", damaged);
  Collecting_reporter reporter;
  const Station_import_result result =
      setup.import(station_file({ncdc_line(true, true, "250130", "TMAX", "F ", 1999, 1, days_of(40, 31)),
                                 ncdc_line(true, true, "250130", "TMIN", "F ", 1999, 1, days_of(20, 31)),
                                 ncdc_line(true, true, "471416", "TMAX", "F ", 1999, 1, days_of(40, 31))}),
                   reporter);
  EXPECT_TRUE(result.write_failed);
  EXPECT_EQ(result.stations.at("250130").lines_not_stored, 2u);
  EXPECT_EQ(result.values_stored, 31u);
  const std::vector<std::string> messages = reporter.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("stations.txt:3: 250130.QWD: damaged", 0), 0u) << messages[0];
  // A database that cannot be used must be left byte for byte as it was, not overwritten or
  // started anew.
  EXPECT_EQ(setup.tmp.read("work/250130.QWD"), damaged);
}

TEST(StationImporterLibrary, StationFileThatCannotBeReadDoesNothing)
{
  Station_setup setup;
  // Both rounds share one setup and one working folder, so a file left behind by the first would
  // also fail the second. The reporter and the result are new in each round, which keeps the
  // message count at one.
  for (const char* text : {"", "missing"}) {
    SCOPED_TRACE(text);
    Collecting_reporter reporter;
    Station_import_result result;
    // The importer is built directly here because the setup's import would first write a station
    // file, and this case needs a path where there is none.
    if (*text) {
      EXPECT_EQ(printed_by([&] {
                  stationwx_import_format_convertor importer(setup.tmp.path("none.txt"), reporter);
                  result = importer.convert("");
                }),
                "");
    } else {
      result = setup.import(text, reporter);
    }
    EXPECT_FALSE(result.started);
    ASSERT_EQ(reporter.messages().size(), 1u);
    EXPECT_EQ(reporter.messages()[0].rfind("problem ", 0), 0u);
    // The current folder is "work". The station list and station file lie one level up in the
    // tree, so only something the importer wrote could make this fail.
    EXPECT_TRUE(fs::is_empty("."));
  }
}

// ---- Canadian climate archive

std::vector<Canadian_value> month_values(int base)
{
  // Every day gets a different number, base + day, so a value stored under the wrong day shows up.
  // The list is 31 long whatever the month.
  std::vector<Canadian_value> values;
  for (int d = 1; d <= 31; ++d) values.push_back({base + d, ' '});
  return values;
}

TEST(CanadianImporterLibrary, ResultTellsWhatWasWritten)
{
  Temp_tree tmp;
  std::string text;
  // January and February 1996 go into one yearly record: 31 + 29 = 60 of the leap year's 366 days,
  // which makes it the one incomplete year.
  for (int month = 1; month <= 2; ++month)
    text += canadian(Kind::daily, "3012205", 1996, month, 0, 1, month_values(month * 100)) + "\n";
  text += canadian(Kind::monthly, "3012205", 1996, 0, 0, 50, {{125}, {98}, {143}}) + "\n";
  // Element 75 is not stored from hourly lines. It is expected only in the result's count by
  // element, with no message and no line error.
  text +=
      canadian(Kind::hourly, "3012205", 1997, 3, 2, 75, std::vector<Canadian_value>(24, {10, ' '})) + "\n";
  text += std::string(99, 'x') + "\n";
  tmp.write("archive.txt", text);

  Collecting_reporter reporter;
  Canadian_import_result result;
  EXPECT_EQ(printed_by([&] {
              Borealwx_import_format_convertor importer(tmp.path("edmonton.txt"), tmp.path("archive.txt"),
                                                        reporter);
              result = importer.convert();
            }),
            "");
  EXPECT_TRUE(result.started);
  // The name was given with the extension .txt; the database takes .QWD in its place, and the
  // result tells the caller the name really used.
  EXPECT_EQ(result.database_file, tmp.path("edmonton.QWD"));
  // One record for element 1, made from two lines, and one for element 50. The hourly line and the
  // line of x's add none.
  EXPECT_EQ(result.records_written, 2u);
  EXPECT_EQ(result.incomplete_years, 1u);
  EXPECT_EQ(result.lines_with_errors, 1u);
  EXPECT_FALSE(result.read_failed);
  EXPECT_FALSE(result.write_failed);
  ASSERT_EQ(result.elements.size(), 2u);
  EXPECT_EQ(result.elements.at(1).records, 1u);
  EXPECT_EQ(result.elements.at(50).first_year, 1996);
  EXPECT_EQ(result.hourly_lines_not_stored, (std::map<int, std::size_t>{{75, 1}}));
  EXPECT_EQ(reporter.messages(),
            (std::vector<std::string>{
                "archive.txt:5: a line of 99 characters is none of the archive's kinds; line skipped",
                "note Station 3012205 1996 element 1: 60 of 366 days; the others are marked missing"}));
  EXPECT_EQ(reporter.events.front(), "progress 3012205 1996");
  EXPECT_EQ(reporter.events.back(), "finish");

  uint8_t attribute = 0;
  // 29 February checks the leap day: the line holds 200 + 29 = 229 tenths of a degree, or 22.9 °C.
  EXPECT_FLOAT_EQ(stored_value(result.database_file, QWD_STD_VC_max_temperature, 1996, 2, 29,
                               QWD_STD_UC_celsius, attribute),
                  22.9f);
  EXPECT_EQ(attribute, 0);
}

TEST(CanadianImporterLibrary, ElementsWithoutUnitsAreNotImported)
{
  // The table's empty rows, in every kind of line; element 57 twice. Each would otherwise
  // become a record of good zeros.
  struct Case {
    int element;
    Kind kind;
    int month;
  };
  const Case cases[] = {{57, Kind::daily, 1},           {25, Kind::monthly, 0}, {57, Kind::daily, 2},
                        {162, Kind::hourly, 3},         {163, Kind::daily, 1},  {164, Kind::monthly, 0},
                        {165, Kind::quarter_hourly, 3}, {166, Kind::daily, 1},  {167, Kind::hourly, 4},
                        {168, Kind::monthly, 0}};
  Temp_tree tmp;
  // One line that can be imported comes first, so the test also shows that the rejected lines
  // around it do not stop a good record from being written.
  std::string text = canadian(Kind::daily, "3012205", 1996, 1, 0, 1, month_values(100)) + "\n";
  std::map<int, std::size_t> lines;
  std::vector<std::string> expected;
  std::size_t line_number = 1;
  for (const Case& c : cases) {
    // 96 values are enough for a full day of quarter hours, 24 × 4, the longest of these kinds of
    // line.
    text += canadian(c.kind, "3012205", 1996, c.month, 2, c.element,
                     std::vector<Canadian_value>(96, {123, ' '})) +
            "\n";
    ++line_number;
    if (lines[c.element]++ == 0)
      expected.push_back("archive.txt:" + std::to_string(line_number) + ": element " +
                         std::to_string(c.element) + " has no units in the format's table; not imported");
  }
  tmp.write("archive.txt", text);
  expected.push_back("note Station 3012205 1996 element 1: 31 of 366 days; the others are marked missing");
  // The closing notes follow the map's ascending element numbers, 25 before 57, whereas the
  // messages above follow the order of the lines, 57 before 25.
  for (const auto& [element, count] : lines)
    expected.push_back("note Element " + std::to_string(element) + ": " + std::to_string(count) +
                       (count == 1 ? " line" : " lines") + " not imported (no units in the format's table)");

  Collecting_reporter reporter;
  Borealwx_import_format_convertor importer(tmp.path("edmonton"), tmp.path("archive.txt"), reporter);
  const Canadian_import_result result = importer.convert();
  EXPECT_EQ(reporter.messages(), expected);
  EXPECT_EQ(result.lines_without_units, lines);
  // Lines without units have their own count and must not appear as errors or as records that
  // failed to be stored.
  EXPECT_EQ(result.lines_with_errors, 0u);
  EXPECT_EQ(result.records_written, 1u);
  EXPECT_EQ(result.records_not_stored, 0u);
  ASSERT_EQ(result.elements.size(), 1u);
  EXPECT_EQ(result.elements.count(1), 1u);

  // The database holds element 1's year and nothing else.
  QWD_indexed_database db(QWD_filename(result.database_file, "Database"), true);
  ASSERT_TRUE(db.initialize());
  // A list rather than a set, so a second record of the same variable would also fail the
  // comparison.
  std::vector<uint32_t> variables;
  for (QWD_data_record* r = db.goto_BOF() ? db.goto_next_data_record() : nullptr; r;
       r = db.goto_next_data_record())
    variables.push_back(r->get_variable_code());
  EXPECT_EQ(variables, std::vector<uint32_t>{QWD_STD_VC_max_temperature});
}

TEST(CanadianImporterLibrary, InputThatCannotBeOpenedWritesNothing)
{
  Temp_tree tmp;
  Collecting_reporter reporter;
  Borealwx_import_format_convertor importer(tmp.path("db"), tmp.path("none.txt"), reporter);
  Canadian_import_result result;
  EXPECT_EQ(printed_by([&] { result = importer.convert(); }), "");
  EXPECT_FALSE(result.started);
  ASSERT_EQ(reporter.messages().size(), 1u);
  // Only the end of the message is matched, because the text before it may hold the temporary
  // folder's path.
  EXPECT_NE(reporter.messages()[0].find("none.txt: cannot open"), std::string::npos);
  EXPECT_FALSE(fs::exists(tmp.path("db.QWD")));
}

}  // namespace
