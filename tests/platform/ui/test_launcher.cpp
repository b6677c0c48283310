/*
 * Runs the console launcher against real child programs and checks how each one was started, what
 * came back from it and how failures are reported. A child leaves its view of the launch in a file
 * in its working folder, which the tests read back as a list of fields. For opening files, a
 * recording function replaces the real viewer launch and keeps the command line in variables
 * shared by the tests. A test therefore sets the recorder's answer before each call and takes the
 * recorder out again before it checks results.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/ui/console_ui.h"
#include "platform/ui/fake_ui.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unfinished_save.h"

namespace fs = std::filesystem;
using namespace platform::ui;

namespace {

const std::string echo_args = std::string(AGRO_TEST_BIN) + "/echo_args";

// The NUL-separated fields echo_args wrote in `folder`: its working folder, its arguments,
// then the descriptors it found open.
std::vector<std::string> echoed(const fs::path& folder)
{
  // A file that is not there yet reads as no fields at all, so a caller can poll for a child's
  // output.
  std::ifstream in(folder / "echo_args.out", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  std::string field;
  for (char c : all) {
    // A field counts only once its NUL has been read: "a\0b" gives one field, and an unfinished
    // tail is dropped. Two NULs in a row give an empty field, which is how an empty argument shows
    // up.
    if (c == '\0') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  return fields;
}

// Holds only the latest call, so a test that makes two must copy the first.
std::vector<std::string> viewer_argv;
bool viewer_result = true;
bool record_viewer(const std::vector<std::string>& argv)
{
  viewer_argv = argv;
  return viewer_result;
}

}  // namespace

TEST(ConsoleLauncher, RunsAProgramWithItsArgumentsUnchangedAndReturnsItsExitStatus)
{
  Temp_tree t;
  fs::path work = t.root / "run folder";
  fs::create_directory(work);
  // A shell would split, unquote, expand or drop these, and the touch would leave a file in the
  // working folder.
  std::vector<std::string> args = {echo_args, "two words", "it's \"quoted\"", "$HOME; touch shell_ran", ""};
  Console_launcher launcher;
  for (Window_hint hint : {Window_hint::normal, Window_hint::minimised, Window_hint::hidden}) {
    // Without this, output from the previous hint could pass for this round's.
    fs::remove(work / "echo_args.out");
    platform::Process_result r = launcher.run({args, work.string(), hint});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 4);
    std::vector<std::string> got = echoed(work);
    // The program's own path is not echoed: five args give the folder, four arguments and one
    // field of descriptors, six in all.
    ASSERT_EQ(got.size(), args.size() + 1);
    EXPECT_EQ(fs::path(got[0]), fs::canonical(work));
    for (size_t i = 1; i < args.size(); ++i) EXPECT_EQ(got[i], args[i]);
  }
  EXPECT_FALSE(fs::exists(work / "shell_ran"));
}

// Only a program run with catch_error_output gives its standard error back.
TEST(ConsoleLauncher, CatchesTheStandardErrorOfAProgramThatAsksForIt)
{
  const std::string error_writer = std::string(AGRO_TEST_BIN) + "/error_writer";
  Console_launcher launcher;
  Program program({error_writer, "2", "1", "730 of 730 days missing"});
  program.catch_error_output = true;
  platform::Process_result r = launcher.run(program);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.error_output, "730 of 730 days missing 1\n730 of 730 days missing 2\n");

  // Catching is still switched on here, so the empty text means that nothing was written, not that
  // nothing was caught.
  program.argv = {error_writer, "0", "0"};
  r = launcher.run(program);
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.error_output, "");
}

TEST(ConsoleLauncher, AProgramThatCannotStartIsReported)
{
  Temp_tree t;
  Console_launcher launcher;
  std::string missing = (t.root / "no such model").string();
  platform::Process_result r = launcher.run({{missing, "a.sim"}, t.root.string()});
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.succeeded());
  EXPECT_NE(r.error.find(missing), std::string::npos) << r.error;

  Launch_result s = launcher.start({{missing}, {}});
  EXPECT_FALSE(s.started);
  EXPECT_NE(s.error.find(missing), std::string::npos) << s.error;

  // The program exists this time, so the error has to name the folder instead.
  r = launcher.run({{echo_args}, (t.root / "no folder").string()});
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.error.find("no folder"), std::string::npos) << r.error;
}

TEST(ConsoleLauncher, StartsAProgramWithoutWaiting)
{
  Temp_tree t;
  Console_launcher launcher;
  Launch_result s = launcher.start({{echo_args, "plot view"}, t.root.string(), Window_hint::hidden});
  ASSERT_TRUE(s.started) << s.error;
  // The program runs on its own: its file is whole once it has written all three fields.
  std::vector<std::string> got;
  // Each poll stores what it read, so the checks below see the same fields that ended the wait.
  ASSERT_TRUE(test_support::eventually([&] { return (got = echoed(t.root)).size() >= 3; }));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1], "plot view");
}

TEST(ConsoleLauncher, OpensFilesWithTheDesktopViewer)
{
  Temp_tree t;
  t.touch("out/annual report.htm");
  Console_launcher launcher;
  platform::set_viewer_launcher(record_viewer);
  viewer_result = true;
  Launch_result opened = launcher.open_with_viewer(t.path("out/annual report.htm"));
  std::vector<std::string> first = viewer_argv;
  viewer_result = false;
  // The folder exists; the failure comes from the recorder's answer alone.
  Launch_result failed = launcher.open_with_viewer(t.path("out"));
  platform::set_viewer_launcher(nullptr);

  EXPECT_TRUE(opened.started);
  EXPECT_EQ(first, (std::vector<std::string>{"xdg-open", t.path("out/annual report.htm")}));
  EXPECT_EQ(viewer_argv, (std::vector<std::string>{"xdg-open", t.path("out")}));
  EXPECT_FALSE(failed.started);
  EXPECT_NE(failed.error.find(t.path("out")), std::string::npos) << failed.error;
}

// A file that a save in place killed part way left cut short is completed before the viewer
// gets it, and the user told; one that cannot be completed (this user may not write it) is
// not handed to the viewer, and the error names it.
TEST(ConsoleLauncher, AFileThatASaveLeftCutShortIsSettledBeforeTheViewerGetsIt)
{
  const std::string old_text = "<p>old</p>\n", new_text = "<p>new report</p>\n";
  Temp_tree t;
  for (const char* name : {"done.htm", "read_only.htm"}) {
    t.write(name, old_text);
    ASSERT_TRUE(leave_unfinished_save(t.path(name), old_text, new_text, "<p>new"));
  }
  ::chmod(t.path("read_only.htm").c_str(), 0444);
  Fake_ui ui;
  Console_launcher launcher;
  platform::set_viewer_launcher(record_viewer);
  viewer_result = true;
  // An earlier test may have left a command line here, which would look like a call to the viewer.
  viewer_argv.clear();
  // The refused file goes first, while an empty command line still proves that the viewer was not
  // called.
  const Launch_result refused = launcher.open_with_viewer(t.path("read_only.htm"));
  EXPECT_TRUE(viewer_argv.empty());
  const Launch_result opened = launcher.open_with_viewer(t.path("done.htm"));
  platform::set_viewer_launcher(nullptr);

  EXPECT_FALSE(refused.started);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the message.
  EXPECT_EQ(refused.error.rfind(t.path("read_only.htm") + " may be cut short", 0), 0u) << refused.error;
  EXPECT_TRUE(opened.started);
  EXPECT_EQ(t.read("done.htm"), new_text);
  // Only the completed save prompts the user; the refusal is reported through the returned error
  // alone.
  ASSERT_EQ(ui.prompter.calls().size(), 1u);
  EXPECT_EQ(ui.prompter.calls()[0].text.rfind(t.path("done.htm") + ": a save of it did not finish", 0), 0u)
      << ui.prompter.calls()[0].text;
}
