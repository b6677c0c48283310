// The built agdesk started as a user starts it: on a 1024 x 768 screen of its own under a
// window manager (openbox, through tests/bin/window_session), without arguments (the About
// box stands over the frame) and with a file, its windows closed as a user closes them. The
// toolkit says nothing on standard error meanwhile: a window or control given less room
// than its minimum shows there as a Gtk-CRITICAL or a Gtk-WARNING.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(DesktopStart, AgdeskStartsAndClosesWithoutToolkitComplaints)
{
  Temp_tree tree;
  std::filesystem::create_directories(tree.root / "suite/agrotope");
  std::filesystem::copy_file(std::string(AGRO_SUITE_DIR) + "/agrotope/lexicon_ag.lng",
                             tree.root / "suite/agrotope/lexicon_ag.lng");
  tree.write("notes.txt", "A text file to look at.\n");
  // The suite, its registry and the toolkit's settings in scratch folders; the toolkit's
  // caches live until the program ends, so leaks are the in-process window tests' concern.
  const platform::Environment_entries environment = {
      "AGROTOPE_HOME=" + tree.path("suite"),         "HOME=" + tree.path("home"),
      "XDG_DATA_HOME=" + tree.path("home/data"),     "XDG_CONFIG_HOME=" + tree.path("home/config"),
      "XDG_CACHE_HOME=" + tree.path("home/cache"),   "NO_AT_BRIDGE=1",
      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
  const struct {
    std::vector<std::string> words;
    const char* windows;
  } starts[] = {{{}, "2"}, {{tree.path("notes.txt")}, "1"}};
  for (const auto& start : starts) {
    SCOPED_TRACE(start.words.empty() ? "without arguments" : "with a file");
    std::vector<std::string> argv = {"xvfb-run",
                                     "-a",
                                     "-s",
                                     "-screen 0 1024x768x24",
                                     std::string(AGRO_TEST_BIN) + "/window_session",
                                     "openbox",
                                     start.windows,
                                     AGRO_AGDESK};
    argv.insert(argv.end(), start.words.begin(), start.words.end());
    const platform::Process_result run =
        platform::run_process_catching_errors(argv, tree.path(""), environment);
    EXPECT_TRUE(run.succeeded()) << run.error << run.error_output;
    for (const char* complaint : {"Gtk-CRITICAL", "Gtk-WARNING", "Negative content"})
      EXPECT_EQ(run.error_output.find(complaint), std::string::npos) << run.error_output;
  }
}

}  // namespace
