// The export assistant without its window: the names it derives from the database, the
// product converter's per-year file and format codes, and the message after each run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/transfer_assistant/export_run.h"
#include "platform/ui/fake_ui.h"

namespace {

// Runs export_start on names given as arguments. Only the last extension is replaced, so
// "site.v2.qwd" becomes "site.v2.QWD", and a name without one gains ".QWD". The prefix is at most
// the first four characters of the bare name, found after either kind of slash.
TEST(ExportStart, DatabaseNameAndPrefixComeFromTheGivenName)
{
  struct Case {
    std::vector<std::string> args;
    const char* database;
    const char* prefix;
    // The years stay text and are not checked here: an empty string or "x" comes through as given,
    // and only an argument that is absent leaves "0" or "9999". A fourth argument changes nothing.
    const char* first;
    const char* last;
  };
  // In the two accented names the first four letters take eight bytes in UTF-8 but four in
  // Windows-1252. Cutting the UTF-8 name after four bytes would keep only two letters.
  const Case cases[] = {
      {{"/data/site.txt", "1990", "2000"}, "/data/site.QWD", "site", "1990", "2000"},
      {{"C:\\data\\site.txt", "1990", "2000"}, "C:\\data\\site.QWD", "site", "1990", "2000"},
      {{"/data/ab", "1995"}, "/data/ab.QWD", "ab", "1995", "9999"},
      {{"/data/my \"wet\"; site.v2.qwd", "", "x", "extra"},
       "/data/my \"wet\"; site.v2.QWD",
       "my \"",
       "",
       "x"},
      // Four characters, not four bytes: a UTF-8 name keeps whole letters, a Windows-1252
      // name has one byte per letter.
      {{"/data/\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"
        "en"},
       "/data/\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"
       "en.QWD",
       "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
       "0",
       "9999"},
      {{"/data/\xE4\xF6\xFC\xDF"
        "en"},
       "/data/\xE4\xF6\xFC\xDF"
       "en.QWD",
       "\xE4\xF6\xFC\xDF",
       "0",
       "9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    platform::ui::Fake_prompter prompter;
    const Export_start start = export_start(c.args, prompter);
    EXPECT_EQ(start.database, c.database);
    EXPECT_EQ(start.prefix, c.prefix);
    EXPECT_EQ(start.first_year, c.first);
    EXPECT_EQ(start.last_year, c.last);
    // A name on the command line must keep the file requester from opening.
    EXPECT_TRUE(prompter.calls().empty());
  }
}

TEST(ExportStart, WithoutArgumentsTheRequesterAsks)
{
  platform::ui::Fake_prompter prompter;
  // The answers are used up in order: the first export_start gets the file, the second the cancel.
  prompter.choose("/data/Mead.qwd").cancel_requester();
  Export_start start = export_start({}, prompter);
  EXPECT_EQ(start.database, "/data/Mead.QWD");
  EXPECT_EQ(start.prefix, "Mead");
  EXPECT_EQ(start.first_year, "0");
  EXPECT_EQ(start.last_year, "9999");
  // A cancelled requester leaves both the database and the prefix empty instead of keeping
  // anything from the run before.
  start = export_start({}, prompter);
  EXPECT_EQ(start.database, "");
  EXPECT_EQ(start.prefix, "");
  EXPECT_TRUE(prompter.problems().empty());
  // Two starts make two calls, so a cancel is not followed by a second request.
  ASSERT_EQ(prompter.calls().size(), 2u);
  EXPECT_EQ(prompter.calls()[0].request.filters, "QWD database|*.QWD");
  EXPECT_EQ(prompter.calls()[0].request.title, "Choose the QWD database to export");
}

// The name is built from the database's folder, the whole prefix, the last year in at least four
// digits and ".GEN". The prefix is not shortened here, as "long prefix" shows; the limit of four
// characters belongs to export_start.
TEST(AgrotopeExport, PerYearFileIsTheLastYearOfThePrefixBesideTheDatabase)
{
  struct Case {
    const char* database;
    const char* prefix;
    const char* last_year;
    const char* per_year;
  };
  // The year 70000 wraps to 70000 - 65536 = 4464, and an empty year counts as 0 and is padded to
  // "0000".
  const Case cases[] = {
      {"/data/site.QWD", "ab", "2000", "/data/ab2000.GEN"},
      {"C:\\data\\site.QWD", "ab", "2000", "C:\\data\\ab2000.GEN"},
      {"", "ab", "2000", "ab2000.GEN"},                       // no database: "noname.dat"
      {"/data/site.QWD", "ab", "", "/data/ab0000.GEN"},       // no number: 0
      {"/data/site.QWD", "ab", "70000", "/data/ab4464.GEN"},  // kept in 16 bits
      {"/data/site.QWD", "long prefix", "1990", "/data/long prefix1990.GEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.per_year);
    EXPECT_EQ(agrotope_per_year_filename(c.database, c.prefix, c.last_year), c.per_year);
  }
  // The per-year file goes between the database and the years, and format item 3 becomes the last
  // argument, "DPTRHW".
  EXPECT_EQ(agrotope_argv("/suite/QWD/convert/agrotope", "/data/site.QWD", "ab", "1990", "2000", 3),
            (std::vector<std::string>{"/suite/QWD/convert/agrotope", "export", "/data/site.QWD",
                                      "/data/ab2000.GEN", "1990", "2000", "DPTRHW"}));
  // The table is shifted by one so that item -1 reads codes[0]. Items 0 to 3 have codes; the
  // neighbours on both sides, -1 and 4, must give "NONE".
  const char* codes[] = {"NONE", "DPT", "DPTR", "DPTRDW", "DPTRHW", "NONE"};
  for (int item = -1; item <= 4; ++item) EXPECT_STREQ(agrotope_format_code(item), codes[item + 1]) << item;
}

// Builds process results by hand, so each way a run can end is judged without starting a child.
TEST(ExportReport, OnlyAConverterThatEndedWithZeroCompletedTheExport)
{
  const std::string program = "/suite/QWD/convert/wxexport";
  platform::Process_result ok;
  ok.started = ok.exited = true;
  ok.exit_status = 0;
  Export_report report = judge_export(program, ok);
  EXPECT_TRUE(report.complete);
  EXPECT_EQ(report.caption, "Export complete");
  EXPECT_EQ(report.text, "Export complete. Press the [Close] button to exit the export utility");

  // The copy keeps started and exited set, so the exit status alone turns the success into a
  // failure.
  platform::Process_result failed = ok;
  failed.exit_status = 2;
  // Started but not exited, with a signal number: the message names the signal instead of a
  // status.
  platform::Process_result killed;
  killed.started = true;
  killed.signal = 15;
  platform::Process_result absent;
  // The message keeps only the reason after the program's name, "Permission denied", and adds that
  // nothing was exported.
  absent.error = "cannot start " + program + ": Permission denied";
  // Started, yet with neither an exit nor a signal: the outcome is unknown, so it must not count
  // as complete.
  platform::Process_result lost;
  lost.started = true;
  lost.error = "cannot wait for the child: No child processes";
  const std::pair<platform::Process_result, std::string> cases[] = {
      {failed, "The converter " + program + " ended with status 2: the export did not complete."},
      {killed,
       "The converter " + program + " was ended by signal 15 (Terminated): the export did not complete."},
      {absent,
       "The converter " + program + " could not be started: Permission denied.\nNothing was exported."},
      {lost, "The converter " + program + " could not be waited for: No child processes."},
  };
  for (const auto& [result, text] : cases) {
    report = judge_export(program, result);
    EXPECT_FALSE(report.complete);
    EXPECT_EQ(report.caption, "Export failed");
    EXPECT_EQ(report.icon, platform::ui::Icon::error);
    EXPECT_EQ(report.text, text);
  }
}

// The converter's standard error follows the failure it explains, and a warning written
// by a converter that succeeded is shown with the complete export.
TEST(ExportReport, TheConvertersOwnWordsAreShown)
{
  const std::string program = "/suite/QWD/convert/wxexport";
  platform::Process_result failed;
  failed.started = failed.exited = true;
  failed.exit_status = 1;
  // The final line end is dropped in the message, and a blank line separates these words from the
  // status sentence.
  failed.error_output = "wxexport: /data/site.QWD: no location record; nothing exported\n";
  Export_report report = judge_export(program, failed);
  EXPECT_FALSE(report.complete);
  EXPECT_EQ(report.text, "The converter " + program +
                             " ended with status 1: the export did not complete.\n\n"
                             "wxexport: /data/site.QWD: no location record; nothing exported");

  platform::Process_result warned;
  warned.started = warned.exited = true;
  warned.exit_status = 0;
  // With status 0, error output leaves the export complete but changes the icon to a warning and
  // adds the text under "warned:".
  warned.error_output = "wxexport: /data/site.QWD: max. air temperature: 730 of 730 days missing\n";
  report = judge_export(program, warned);
  EXPECT_TRUE(report.complete);
  EXPECT_EQ(report.caption, "Export complete");
  EXPECT_EQ(report.icon, platform::ui::Icon::warning);
  EXPECT_EQ(report.text,
            "Export complete. Press the [Close] button to exit the export utility\n\n"
            "The converter " +
                program +
                " warned:\n"
                "wxexport: /data/site.QWD: max. air temperature: 730 of 730 days missing");
}

// Checks the limits that keep the message box small: twenty lines, and 300 characters of a line
// before "...".
TEST(ExportReport, LongErrorOutputShowsItsFirstLinesAndCountsTheRest)
{
  std::string many, first_twenty;
  for (int i = 1; i <= 25; ++i) {
    many += "line " + std::to_string(i) + "\n";
    // Line ends go between the lines only, since the expected text has none after the twentieth.
    if (i <= 20) first_twenty += (i > 1 ? "\n" : "") + ("line " + std::to_string(i));
  }
  struct Case {
    std::string output;
    // True when the captured output is itself incomplete, so the number of lines left out is only
    // a lower bound.
    bool cut;
    std::string shown;
  };
  const Case cases[] = {
      {"", false, ""},
      {"\n  \n", false, ""},
      {"one\r\n\ntwo", false, "one\ntwo"},  // CR LF, a blank line, no last line end
      {"10%\r55%\rdone\n", false, "done"},  // rewritten in place: the last text
      {many, false, first_twenty + "\n... and 5 more"},
      {many, true, first_twenty + "\n... and more than 5 more"},
      {"one\ntwo\n", true, "one\ntwo\n... and more"},
      {std::string(400, 'x'), false, std::string(300, 'x') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.substr(0, 20));
    EXPECT_EQ(converter_error_lines(c.output, c.cut), c.shown);
  }
}

}  // namespace
