// The RZWQM exporter run as a user runs it, on databases built here through the library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "convert/common/import_reporter.h"
#include "convert/common/rzwqm_exporter.h"
#include "qwd/database.h"
#include "qwd/indexed_database.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "tests/convert/run_program.h"
#include "tests/support/other_user.h"
#include "wren/datetime/date.h"

using namespace converter_test;

namespace {

// Holds site.met and site.brk, the exact output expected for the database that build_site makes. A
// change to build_site therefore needs new reference files.
const std::string data_folder = std::string(AGRO_TEST_DATA) + "/convert";

// Gives the library's day number, the year followed by the day of the year: 31 December 2000 is
// 2000366.
int32_t date_num(int year, int month, int day)
{
  WREN::Date date;
  date.set(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return date.date_num;
}

// Writes a database for the exporter to read. The object must be gone before the exporter runs, so
// that the file is closed; build_site and the blocks in the tests see to that.
class Site_database {
 public:
  explicit Site_database(const fs::path& path) : db(QWD_filename(path.c_str(), "Database"), false)
  {
    db.initialize();
  }

  void location(const char* description, const char* state, float latitude, float longitude, float elevation)
  {
    auto* record = new QWD_location_record();
    record->available_data = 0x01 | 0x04 | 0x10;
    record->latitude = latitude;
    record->longitude = longitude;
    record->elevation = elevation;
    record->state_name = state;
    record->description = description;
    db.append_record(record, true);
  }

  // Stores one day. The layout describes the record to create when the variable has none for that
  // year yet: a year of daily steps with 366 places, enough for a leap year.
  void daily(uint32_t variable, uint32_t units, int32_t date, float value)
  {
    const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, variable, units, QWD_step_day,
                                                 0, 366);
    QWD_time_query query(QWD_date_time(date), QWD_time_query::at);
    uint32_t u = units;
    uint8_t attribute = 0;
    bool created = false;
    db.set(value, query, u, attribute, layout, created, false);
  }

  // Stores one rain record that starts the given number of seconds after midnight, with one depth
  // per step. An empty list gives a record with no values.
  void storm(int32_t date, uint32_t seconds, uint32_t step, const std::vector<float>& depths_mm)
  {
    const QWD_data_record_creation_layout layout(QWD_data_set_date_time_var_units, QWD_STD_VC_precipitation,
                                                 QWD_STD_UC_millimeters, step, 0,
                                                 static_cast<uint16_t>(depths_mm.size()));
    auto* record = new QWD_data_record(layout, QWD_date_time(date, seconds));
    for (std::size_t i = 0; i < depths_mm.size(); ++i) {
      uint8_t attribute = 0;
      record->set_at(static_cast<uint16_t>(i), depths_mm[i], attribute, true);
    }
    db.append_record(record, false);
  }

  QWD_indexed_database db;
};

// A year of weather on 2000 (a leap year) with a few storms, one of them in the last minutes
// of the year.
void build_site(const fs::path& path)
{
  Site_database site(path);
  // The same place as the station in the importer tests, already converted: 42 degrees 6 minutes
  // is 42.1, and 3970 feet are 1210.06 m.
  site.location("ALLIANCE 1 WNW", "NE", 42.1f, -102.867f, 1210.06f);
  WREN::Date date;
  date.set(2000, 1u, 1u);
  // The day number and the date advance together, from 1 January to 31 December, so no day is
  // missing and the exporter has nothing to complain about.
  for (int day = 1; day <= 366; ++day, date.inc()) {
    // The elements repeat after 20, 10, 7, 5 and 3 days, so a shifted day or a swapped column
    // shows up in the comparison. The maximum is at least 10 and the minimum at most -2.75, so the
    // two cannot cross.
    site.daily(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, date.date_num,
               10.0f + static_cast<float>(day % 20));
    site.daily(QWD_STD_VC_min_temperature, QWD_STD_UC_celsius, date.date_num,
               -5.0f + static_cast<float>(day % 10) * 0.25f);
    site.daily(QWD_STD_VC_solar_radiation, QWD_STD_UC_MJ_per_square_meter, date.date_num,
               5.0f + static_cast<float>(day % 7) * 1.125f);
    site.daily(QWD_STD_VC_wind_speed, QWD_STD_UC_km_per_day, date.date_num,
               100.0f + static_cast<float>(day % 5));
    site.daily(QWD_STD_VC_max_relative_humidity, QWD_STD_UC_percent, date.date_num, 80);
    site.daily(QWD_STD_VC_min_relative_humidity, QWD_STD_UC_percent, date.date_num,
               54.0f + static_cast<float>(day % 3));
  }
  // Three steps of 15 minutes from 9:00 to 9:45, 10 mm in all.
  site.storm(date_num(2000, 6, 1), 9 * 3600, QWD_step_n_minutes + 15, {2, 3, 5});
  // Four steps of 30 minutes from 23:30 run past midnight to 1:30 on 15 July, with a dry step in
  // between.
  site.storm(date_num(2000, 7, 14), 23 * 3600 + 30 * 60, QWD_step_n_minutes + 30, {12.5f, 0.5f, 0, 4});
  // Four steps of 5 minutes from 23:30 end at 23:50, just inside the year.
  site.storm(date_num(2000, 12, 31), 23 * 3600 + 30 * 60, QWD_step_n_minutes + 5, {1, 0, 2.5f, 0.25f});
  // A record without any depth, added after the December storm, so the storms are not stored in
  // order of date.
  site.storm(date_num(2000, 8, 1), 0, QWD_step_n_minutes + 60, {});
}

// Empty when the texts are equal, else the first line that differs, with its number.
std::string first_difference(const std::string& got, const std::string& expected)
{
  std::size_t line = 1, start = 0;
  // Goes on until both texts are used up, so extra lines at the end of either one count as a
  // difference.
  while (start < got.size() || start < expected.size()) {
    // One start serves both texts, since all lines before it were equal. For the same reason a and
    // b differ when only one text ends its last line: "x\n" against "x" gives equal lines but a
    // different end, and is reported.
    const std::size_t a = got.find('\n', start), b = expected.find('\n', start);
    const std::string got_line = got.substr(start, a == std::string::npos ? std::string::npos : a - start);
    const std::string expected_line =
        expected.substr(start, b == std::string::npos ? std::string::npos : b - start);
    if (got_line != expected_line || a != b)
      return "line " + std::to_string(line) + ": \"" + got_line + "\" instead of \"" + expected_line + "\"";
    // Both texts end here without a line end, so there is no next line to move to.
    if (a == std::string::npos) break;
    start = a + 1;
    ++line;
  }
  return {};
}

// Runs the exporter inside the folder, so a bare name such as "site" means the database in that
// folder.
Program_output export_site(const fs::path& folder, std::vector<std::string> args)
{
  return run("wxexport", args, folder, folder / "suite");
}

// Compares both output files line by line with the reference files. The years asked for, 1990 to
// 2010, reach well beyond the single year stored.
TEST(RzwqmExporter, WritesMeteorologyAndBreakPointFiles)
{
  Temp_tree tmp;
  build_site(tmp.root / "site.QWD");
  // The exporter is given the database under another extension, as the export assistant may.
  const Program_output run =
      export_site(tmp.root, {"export", (tmp.root / "site.txt").string(), "1990", "2010"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(first_difference(read_file(tmp.root / "site.met"), read_file(data_folder + "/site.met")), "");
  EXPECT_EQ(first_difference(read_file(tmp.root / "site.brk"), read_file(data_folder + "/site.brk")), "");
  EXPECT_EQ(run.err, "");
  // The run must leave no index dump behind in the folder it worked in.
  EXPECT_FALSE(fs::exists(tmp.root / "QWD_index_debug.txt"));
}

// User B exports where user A exported before, in a folder A owns with the group G, of
// which B is a member: A's files, which B may not write, are the exporter's own and are
// replaced by B's.
TEST(RzwqmExporter, ReplacesTheFilesAnotherUserExported)
{
  // The same arrangement of users as in the importer test: B has its own group and belongs to G
  // only in addition.
  constexpr unsigned a = 1234, b = 4321, g = 5000;
  if (const std::string why = program_out_of_reach({b, b, {g}}, converter_test::program("wxexport"));
      !why.empty())
    GTEST_SKIP() << why;
  Temp_tree tmp;
  build_site(tmp.root / "site.QWD");
  for (const char* name : {"site.met", "site.brk"}) {
    // The old text differs from a real export, so a file that was not replaced is noticed by its
    // content as well as by its owner.
    write_file(tmp.root / name, "A's export");
    ASSERT_EQ(::chown((tmp.root / name).c_str(), a, a), 0);
  }
  ASSERT_EQ(::chown(tmp.root.c_str(), a, g), 0);
  // Members of G may create and replace files here, and the set-group-ID bit gives new files the
  // group G. B needs no permission on the old files themselves.
  ASSERT_EQ(::chmod(tmp.root.c_str(), 02775), 0);
  const Other_user_run as_b = run_as({b, b, {g}}, [&] {
    const Program_output run = export_site(tmp.root, {"export", "site", "1990", "2010"});
    return std::to_string(run.exit_status) + "\n" + run.err;
  });
  ASSERT_TRUE(as_b.ran) << as_b.text;
  // Status 0 with nothing after the line end: the exporter also printed no warning.
  EXPECT_EQ(as_b.text, "0\n");
  for (const char* name : {"site.met", "site.brk"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(first_difference(read_file(tmp.root / name), read_file(data_folder + "/" + name)), "");
    struct stat st;
    ASSERT_EQ(::stat((tmp.root / name).c_str(), &st), 0);
    // B as owner shows that a new file took the place of A's; writing into the old one would have
    // kept A.
    EXPECT_EQ(st.st_uid, b);
    EXPECT_EQ(st.st_gid, g);
  }
}

// The order of the years is checked before anything is written, so a good database still yields no
// files.
TEST(RzwqmExporter, YearsInTheWrongOrderAreAUsageError)
{
  Temp_tree tmp;
  build_site(tmp.root / "site.QWD");
  const Program_output run = export_site(tmp.root, {"export", "site", "2001", "1990"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.err.find("the first year (2001) is after the last (1990)"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(tmp.root / "site.met"));
  EXPECT_FALSE(fs::exists(tmp.root / "site.brk"));
}

// Gaps do not stop the export: they are written as 0 and counted in a message for each element.
TEST(RzwqmExporter, MissingValuesAreReported)
{
  Temp_tree tmp;
  {
    Site_database site(tmp.root / "thin.QWD");
    site.location("THIN", "KS", 39.0f, -98.0f, 450.0f);
    // One value on one day. 1998 has 365 days, so Tmax lacks 364 of them and Tmin, never stored,
    // all 365.
    site.daily(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, date_num(1998, 1, 1), 3.0f);
  }
  const Program_output run = export_site(tmp.root, {"export", "thin"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.err.find("Tmin: 365 of 365 days missing"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Tmax: 364 of 365 days missing"), std::string::npos) << run.err;
  const std::string met = read_file(tmp.root / "thin.met");
  // The line of 1 January: the missing Tmin comes first, as 0.0, then the Tmax of 3.0. The search
  // also pins down the line end, carriage return and line feed.
  EXPECT_NE(met.find("\r\n   1    1998     0.0     3.0"), std::string::npos);
}

// Data problems end with status 1 and wrong arguments with status 2, and no refused export may
// leave a .met or .brk file.
TEST(RzwqmExporter, RefusesWhatItCannotExport)
{
  Temp_tree tmp;
  {
    Site_database bare(tmp.root / "bare.QWD");
    bare.daily(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, date_num(1998, 1, 1), 3.0f);
  }
  // 0 to 9999 is the widest range accepted, so the refusal comes from the missing location record
  // and not from the years.
  const Program_output no_location = export_site(tmp.root, {"export", "bare", "0", "9999"});
  EXPECT_EQ(no_location.exit_status, 1);
  EXPECT_NE(no_location.err.find("no location record"), std::string::npos) << no_location.err;
  EXPECT_FALSE(fs::exists(tmp.root / "bare.met"));
  EXPECT_FALSE(fs::exists(tmp.root / "bare.brk"));

  const Program_output missing = export_site(tmp.root, {"export", "nowhere", "0", "9999"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find("no such database"), std::string::npos) << missing.err;
  // Looking for a database must not create it.
  EXPECT_FALSE(fs::exists(tmp.root / "nowhere.QWD"));

  // Cut inside its last record: what lies before the damage is not exported as if it were all.
  build_site(tmp.root / "cut.QWD");
  // Three bytes are enough to leave the last record incomplete while all before it stays readable.
  fs::resize_file(tmp.root / "cut.QWD", fs::file_size(tmp.root / "cut.QWD") - 3);
  const Program_output damaged = export_site(tmp.root, {"export", "cut"});
  EXPECT_EQ(damaged.exit_status, 1);
  EXPECT_NE(damaged.err.find("cut.QWD: damaged"), std::string::npos) << damaged.err;
  EXPECT_FALSE(fs::exists(tmp.root / "cut.met"));
  EXPECT_FALSE(fs::exists(tmp.root / "cut.brk"));

  // The exporter knows no import command, so this is a usage error even though the database
  // exists.
  EXPECT_EQ(export_site(tmp.root, {"import", "bare", "0", "9999"}).exit_status, 2);
  // Years beyond four digits once wrapped round to other years.
  for (const char* year : {"abc", "99999", "10000", "65536"}) {
    SCOPED_TRACE(year);
    // Each wrong year is tried as the first year and then as the last, since both have to be
    // checked.
    EXPECT_EQ(export_site(tmp.root, {"export", "bare", year}).exit_status, 2);
    EXPECT_EQ(export_site(tmp.root, {"export", "bare", "0", year}).exit_status, 2);
  }
  EXPECT_EQ(export_site(tmp.root, {"export"}).exit_status, 2);
}

TEST(RzwqmExporter, NameTheFileSystemRefusesIsReported)
{
  Temp_tree tmp;
  // A name part longer than the file system allows (255 bytes).
  const std::string name = (tmp.root / std::string(300, 'a')).string();
  // The message must carry the system's own reason, not claim that there is no such database.
  const Program_output run = export_site(tmp.root, {"export", name, "0", "9999"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("wxexport: " + name + ".QWD: File name too long; nothing exported"),
            std::string::npos)
      << run.err;
}

// ---- The exporter called in the test's own process: what it did comes back as a result,
// what it tells the user goes through the reporter; it prints nothing.

struct Export_reports : Import_reporter {
  // Keeps all reports in the order they came, most with a word for their kind, so a test can
  // compare the whole course of an export at once.
  std::vector<std::string> lines;
  void progress(const std::string& text) override { lines.push_back("progress " + text); }
  void end_progress() override {}
  void line_problem(const std::string& file, std::size_t line, const std::string& message) override
  {
    lines.push_back(file + ":" + std::to_string(line) + ": " + message);
  }
  void problem(const std::string& message) override { lines.push_back("problem " + message); }
  void note(const std::string& line) override { lines.push_back("note " + line); }
  void finish() override { lines.push_back("finish"); }
};

// Calls the exporter in this process and fails the test if it prints anything. What it has to say
// arrives in reports.
RZWQM_export_result export_quietly(const fs::path& database, int first, int last, Export_reports& reports)
{
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  RZWQM_export_result result = export_rzwqm(database.string(), first, last, reports);
  // Fetching the text also ends the capture. Both streams are fetched here whether or not anything
  // was printed, so the next call can start a new capture.
  EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
  return result;
}

TEST(RzwqmExporterLibrary, TheResultTellsWhatWasWrittenAndTheReporterWhatIsMissing)
{
  Temp_tree tmp;
  build_site(tmp.root / "site.QWD");
  Export_reports reports;
  // The database is named with .txt once more; the result must give the names of the files really
  // read and written.
  const RZWQM_export_result result = export_quietly(tmp.root / "site.txt", 1990, 2010, reports);
  EXPECT_TRUE(result.written);
  EXPECT_EQ(result.database_file, (tmp.root / "site.QWD").string());
  EXPECT_EQ(result.met_file, (tmp.root / "site.met").string());
  EXPECT_EQ(result.brk_file, (tmp.root / "site.brk").string());
  // The result gives the years actually exported, 2000 only, and not the range asked for.
  EXPECT_EQ(result.first_year, 2000);
  EXPECT_EQ(result.last_year, 2000);
  EXPECT_EQ(result.days, 366u);
  EXPECT_EQ(result.days_with_data, 366u);
  EXPECT_EQ(result.storms, 4u);
  // A complete year causes no message, so the closing call is all the reporter sees.
  EXPECT_EQ(reports.lines, std::vector<std::string>{"finish"});
  EXPECT_EQ(first_difference(read_file(tmp.root / "site.met"), read_file(data_folder + "/site.met")), "");

  {
    Site_database site(tmp.root / "thin.QWD");
    site.location("THIN", "KS", 39.0f, -98.0f, 450.0f);
    site.daily(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, date_num(1998, 1, 1), 3.0f);
  }
  Export_reports thin_reports;
  const RZWQM_export_result thin = export_quietly(tmp.root / "thin.QWD", 0, 9999, thin_reports);
  EXPECT_TRUE(thin.written);
  // The elements are in the order of the output columns: Tmin first with all 365 days missing,
  // then Tmax with the one day it has.
  EXPECT_EQ(thin.elements[0].missing, 365u);
  EXPECT_EQ(thin.elements[1].missing, 364u);
  EXPECT_EQ(thin.storms, 0u);
  const std::string thin_path = (tmp.root / "thin.QWD").string();
  EXPECT_EQ(thin_reports.lines.front(),
            "problem " + thin_path + ": Tmin: 365 of 365 days missing, written as 0");
  EXPECT_EQ(thin_reports.lines.size(), 7u);  // six elements, then the end
  EXPECT_EQ(thin_reports.lines.back(), "finish");
}

// For each refusal the reporter gets one problem and the closing call, and the result names no
// files.
TEST(RzwqmExporterLibrary, WhatCannotBeExportedIsAProblemAndWritesNoFile)
{
  Temp_tree tmp;
  {
    Site_database bare(tmp.root / "bare.QWD");
    bare.daily(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, date_num(1998, 1, 1), 3.0f);
  }
  build_site(tmp.root / "site.QWD");
  // A folder whose name matches the database name without its extension; the exporter must
  // recognise it for what it is.
  fs::create_directories(tmp.root / "folder");
  struct Case {
    std::string database;
    int first, last;
    std::string problem;
  };
  const std::string root = tmp.root.string();
  // The names are given without extension, and the messages show .QWD added except for the folder.
  // The site holds only the year 2000, so 1990 to 1995 finds no day.
  const Case cases[] = {
      {root + "/bare", 0, 9999, root + "/bare.QWD: no location record; nothing exported"},
      {root + "/nowhere", 0, 9999, root + "/nowhere.QWD: no such database"},
      {root + "/folder", 0, 9999, root + "/folder is a folder, not a database; nothing exported"},
      {root + "/site", 1990, 1995,
       root + "/site.QWD: no day in the years asked for (1990-1995) holds daily weather; nothing exported, "
              "existing files are left as they were"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    // A new reporter for each case, so that the comparison below sees only that case's messages.
    Export_reports reports;
    const RZWQM_export_result result = export_quietly(c.database, c.first, c.last, reports);
    EXPECT_FALSE(result.written);
    // The joined text is empty only if both names are.
    EXPECT_EQ(result.met_file + result.brk_file, "");
    // Compares the whole list, so an additional message or a missing closing call would also fail.
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"problem " + c.problem, "finish"}));
  }
  for (const char* name : {"bare", "nowhere", "site"}) {
    EXPECT_FALSE(fs::exists(tmp.root / (std::string(name) + ".met"))) << name;
    EXPECT_FALSE(fs::exists(tmp.root / (std::string(name) + ".brk"))) << name;
  }
  EXPECT_FALSE(fs::exists(tmp.root / "nowhere.QWD"));
}

}  // namespace
