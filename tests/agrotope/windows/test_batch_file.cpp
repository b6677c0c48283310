// The batch-run file (".AGB"): its lines read with either line end and split on any white
// space, lines the format cannot hold skipped and reported, the run order, CR LF on writing,
// and the lines Insert makes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agrotope/windows/batch_run.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"

namespace {

TEST(BatchFile, LinesAreSplitOnAnyWhiteSpaceAndBadLinesRefused)
{
  struct Case {
    std::string text;
    bool valid;
    Batch_line line;
  };
  const std::string long_name(256, 'n');
  const std::vector<Case> cases = {
      {"------ b.SIM std.FMT\r", true, {"------", "b.SIM", "std.FMT"}},
      {"------\tsims\\a.SIM \t std.FMT", true, {"------", "sims\\a.SIM", "std.FMT"}},
      {"ArcAG basin.aag \r", true, {"ArcAG", "basin.aag", ""}},
      {"xyz a.SIM f.FMT", true, {"xyz", "a.SIM", "f.FMT"}},
      // "arcag" is not the project word: a simulation line, which needs its format.
      {"arcag basin.aag", false, {}},
      {"------ a.SIM", false, {}},
      {"------ my sims\\a.SIM std.FMT", false, {}},
      {"ArcAG basin.aag std.FMT", false, {}},
      {"0123456789 a.SIM f.FMT", false, {}},
      {"------ " + long_name + " f.FMT", false, {}},
      {"------ " + std::string(255, 'a') + " " + std::string(255, 'b'), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    Batch_line line;
    std::string problem;
    EXPECT_EQ(parse_batch_line(c.text, line, &problem), c.valid);
    if (c.valid)
      EXPECT_EQ(line, c.line);
    else
      EXPECT_FALSE(problem.empty());
  }
  Batch_line line;
  std::string problem = "x";
  EXPECT_FALSE(parse_batch_line(" \r", line, &problem));
  EXPECT_TRUE(problem.empty());
}

TEST(BatchFile, ReadsSortedReportsSkippedLinesAndWritesCrLf)
{
  Temp_tree tree;
  tree.write("b/run.AGB",
             "------ b.SIM std.FMT\r\n"
             "\r\n"
             "------ a.SIM std.FMT\n"
             "------ broken.SIM\r\n"
             "ArcAG Basin.aag \r\n"
             "------ B2.SIM std.FMT");
  const Batch_file_read read = read_batch_file(tree.path("b/run.AGB"));
  ASSERT_TRUE(read.opened);
  std::vector<std::string> files;
  for (const Batch_line& line : read.lines) files.push_back(line.file);
  // Bytes compared ignoring letter case: "------" (0x2D) comes before "ArcAG".
  EXPECT_EQ(files, (std::vector<std::string>{"a.SIM", "b.SIM", "B2.SIM", "Basin.aag"}));
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0].rfind(tree.path("b/run.AGB") + ", line 4: ", 0), 0u) << read.problems[0];

  std::string problem;
  ASSERT_TRUE(write_batch_file(tree.path("b/out.AGB"), read.lines, &problem)) << problem;
  EXPECT_EQ(tree.read("b/out.AGB"),
            "------ a.SIM std.FMT\r\n------ b.SIM std.FMT\r\n------ B2.SIM std.FMT\r\nArcAG Basin.aag \r\n");

  EXPECT_FALSE(read_batch_file(tree.path("b/none.AGB")).opened);
  EXPECT_FALSE(write_batch_file(tree.path("no folder/x.AGB"), read.lines, &problem));
  EXPECT_NE(problem.find("x.AGB"), std::string::npos) << problem;
}

TEST(BatchFile, InsertMakesProjectAndSimulationLinesAndRefusesBlanks)
{
  Batch_line line;
  std::string problem;
  ASSERT_TRUE(make_batch_line("water\\basin.aag", "std.FMT", line, &problem));
  EXPECT_EQ(line.text(), "ArcAG water\\basin.aag ");
  ASSERT_TRUE(make_batch_line("a.SIM", "std.FMT", line, &problem));
  EXPECT_EQ(line.text(), "------ a.SIM std.FMT");
  ASSERT_TRUE(make_batch_line("-", "-", line, &problem));
  EXPECT_EQ(line.text(), "------ - -");

  const Batch_line before = line;
  for (const auto& [file, format] : std::vector<std::pair<std::string, std::string>>{
           {"my sims/a.SIM", "std.FMT"}, {"a.SIM", "my formats/std.FMT"}, {"my project/x.AAG", ""}}) {
    SCOPED_TRACE(file + " " + format);
    problem.clear();
    EXPECT_FALSE(make_batch_line(file, format, line, &problem));
    EXPECT_NE(problem.find("blank"), std::string::npos) << problem;
    EXPECT_EQ(line, before);
  }
  EXPECT_FALSE(make_batch_line(std::string(256, 'a') + ".SIM", "f.FMT", line, &problem));
}

// What is no batch file is refused with its name and reason, and never waited on nor read
// without end: a pipe, a device, a folder, a line beyond the bound, lines none of which is
// a batch line, a file that a save that did not finish may have cut short.
TEST(BatchFile, WhatIsNoBatchFileIsRefusedWithItsNameAndReason)
{
  Temp_tree tree;
  ASSERT_EQ(::mkfifo(tree.path("pipe.AGB").c_str(), 0600), 0);
  std::filesystem::create_directory(tree.path("x.agb"));
  tree.write("long.AGB", "------ a.SIM std.FMT\r\n" + std::string(70000, 'x') + "\r\n");
  tree.write("a.SIM.AGB", "[simulation]\r\nID=-1\r\n");
  // A save in place killed part way left it cut short in its last line, and this user may not
  // write it to complete that save.
  const std::string whole = "------ a.SIM std.FMT\r\n------ b.SIM std.FMT\r\n";
  tree.write("cut.AGB", whole);
  ASSERT_TRUE(leave_unfinished_save(tree.path("cut.AGB"), whole, whole + "------ c.SIM std.FMT\r\n",
                                    whole + "------ c"));
  ::chmod(tree.path("cut.AGB").c_str(), 0444);
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {tree.path("pipe.AGB"), tree.path("pipe.AGB") + ": is not a regular file (a pipe)"},
      {"/dev/zero", "/dev/zero: is not a regular file (a device)"},
      {tree.path("x.agb"), tree.path("x.agb") + ": is a folder"},
      {tree.path("long.AGB"),
       tree.path("long.AGB") + ": line 2 is longer than 65536 bytes; the file is not read further"},
      {tree.path("a.SIM.AGB"), tree.path("a.SIM.AGB") + ": none of its lines is a batch line"},
      {tree.path("cut.AGB"), tree.path("cut.AGB") + " may be cut short: a save of it did not finish"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Batch_file_read read = read_batch_file(c.path);
    EXPECT_FALSE(read.opened);
    EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
    EXPECT_TRUE(read.lines.empty());
  }
  const Batch_file_read missing = read_batch_file(tree.path("none.AGB"));
  EXPECT_FALSE(missing.opened);
  EXPECT_TRUE(missing.error.empty());
}

// A line that is no batch line comes back as the file held it, at its place among the
// file's lines (empty lines left out); lines beyond the end of a shorter list follow it in
// their order.
TEST(BatchFile, LinesThatAreNoBatchLineAreWrittenBackAsTheyWereWhereTheyWere)
{
  Temp_tree tree;
  tree.write("run.AGB",
             "\xEF\xBB\xBF# first\r\n------ b.SIM std.FMT\r\n\r\nArcAG p.aag \n------ my a.SIM std.FMT\r\n"
             "------ a.SIM std.FMT\r\n# last\r\n");
  const Batch_file_read read = read_batch_file(tree.path("run.AGB"));
  ASSERT_TRUE(read.opened) << read.error;
  EXPECT_EQ(read.unread,
            (std::vector<Unread_batch_line>{{"# first", 0}, {"------ my a.SIM std.FMT", 3}, {"# last", 5}}));
  ASSERT_EQ(read.problems.size(), 3u);
  EXPECT_EQ(read.problems[1].rfind(tree.path("run.AGB") + ", line 5: ", 0), 0u) << read.problems[1];
  std::string problem;
  ASSERT_TRUE(write_batch_file(tree.path("run.AGB"), read.lines, read.unread, &problem)) << problem;
  EXPECT_EQ(tree.read("run.AGB"),
            "# first\r\n------ a.SIM std.FMT\r\n------ b.SIM std.FMT\r\n------ my a.SIM std.FMT\r\n"
            "ArcAG p.aag \r\n# last\r\n");
  // With lines deleted, the lines kept as they were close up after the list.
  ASSERT_TRUE(write_batch_file(tree.path("run.AGB"), {read.lines[0]}, read.unread, &problem)) << problem;
  EXPECT_EQ(tree.read("run.AGB"), "# first\r\n------ a.SIM std.FMT\r\n------ my a.SIM std.FMT\r\n# last\r\n");
}

// Saving over a batch file that a killed save in place left cut short completes that save
// first; the user hears what was found and where the file's earlier contents are.
TEST(BatchFile, ASaveOverAFileThatASaveLeftCutShortTellsTheUser)
{
  Temp_tree tree;
  const std::string file = tree.path("b.AGB");
  const std::string old_text = "------ a.SIM std.FMT\r\n", new_text = old_text + "------ b.SIM std.FMT\r\n";
  tree.write("b.AGB", old_text);
  ASSERT_TRUE(leave_unfinished_save(file, old_text, new_text, new_text.substr(0, 30)));
  platform::ui::Fake_ui ui;
  std::string problem;
  ASSERT_TRUE(write_batch_file(file, {Batch_line{"------", "c.SIM", "std.FMT"}}, &problem)) << problem;
  EXPECT_EQ(tree.read("b.AGB"), "------ c.SIM std.FMT\r\n");
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].icon, platform::ui::Icon::warning);
  EXPECT_EQ(ui.prompter.calls()[0].text.rfind(file + ": a save of it did not finish and had cut it short", 0),
            0u)
      << ui.prompter.calls()[0].text;
}

}  // namespace
