/*
 * Starts small helper programs as real children and checks both what reached them and what came
 * back. echo_args leaves its working folder, arguments and open descriptors in a file that
 * echoed() splits into fields, while error_writer and env_probe answer on standard error, which
 * run_process_catching_errors hands back. Waited, signalled and detached children are covered, the
 * last by counting this process's children in /proc. The viewer tests at the end check the command
 * line built for a path and the one launched for it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/os/folder_handle.h"
#include "platform/os/process.h"
#include "tests/support/eventually.h"
#include "tests/support/files.h"
#include "tests/support/launch.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

const std::string echo_args = std::string(AGRO_TEST_BIN) + "/echo_args";
const std::string error_writer = std::string(AGRO_TEST_BIN) + "/error_writer";
const std::string env_probe = std::string(AGRO_TEST_BIN) + "/env_probe";

// The NUL-separated fields echo_args wrote in `folder`.
std::vector<std::string> echoed(const fs::path& folder)
{
  std::vector<std::string> fields;
  std::string field;
  // A field is stored only when its NUL arrives, so text after the last NUL is dropped, and an
  // empty argument, seen as two NULs in a row, still counts as a field.
  for (char c : file_text(folder / "echo_args.out")) {
    if (c == '\0') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  return fields;
}

// Children of this process that have not been reaped yet, running or ended, read from /proc.
int unreaped_children()
{
  int count = 0;
  std::string me = std::to_string(::getpid());
  for (auto& e : fs::directory_iterator("/proc")) {
    std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    // A process can end between the listing and this read; its entry is then skipped.
    if (!std::getline(stat, line)) continue;
    // The program name stands in parentheses and may itself hold blanks or a ')', so the fields
    // are counted from the last one: "42 (a) b) S 7" leaves "S 7", state S and parent 7.
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    // A child that has ended but was not waited for still has its entry and its parent here, so it
    // is counted too.
    if (ppid == me) ++count;
  }
  return count;
}

}  // namespace

TEST(Process, ArgumentsArriveUnchangedInTheWorkingFolder)
{
  Temp_tree t;
  fs::path work = t.root / "run folder";
  fs::create_directory(work);
  // Each argument holds something a shell would split, expand, drop or run; the one with touch
  // would leave the file shell_ran behind.
  std::vector<std::string> args = {echo_args,
                                   "two words",
                                   "it's \"quoted\"",
                                   "a; touch " + (t.root / "shell_ran").string(),
                                   "$HOME $(id) `id`",
                                   "*.sil",
                                   "",
                                   "back\\slash > out | more"};
  // A descriptor the parent leaves open must not reach the child.
  int leaked = ::open((t.root / "held").c_str(), O_CREAT | O_WRONLY, 0600);
  // Opened without O_CLOEXEC, the descriptor would pass through a plain fork and exec, and it
  // stays open until the run is over.
  ASSERT_GE(leaked, 0);
  platform::Process_result r = platform::run_process(args, work.string());
  ::close(leaked);

  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(r.exited);
  // echo_args exits with the number of its arguments: eight entries less the program's name make
  // 7.
  EXPECT_EQ(r.exit_status, static_cast<int>(args.size() - 1));
  std::vector<std::string> got = echoed(work);
  // Nine fields for eight entries: the working folder takes the place of the program's name, so
  // got[i] lines up with args[i], and the list of descriptors comes last.
  ASSERT_EQ(got.size(), args.size() + 1);
  EXPECT_EQ(fs::path(got[0]), fs::canonical(work));
  for (size_t i = 1; i < args.size(); ++i) EXPECT_EQ(got[i], args[i]) << i;
  EXPECT_EQ(got.back(), "fds:");
  EXPECT_FALSE(fs::exists(t.root / "shell_ran"));
}

// A child started in a folder held open starts in that very folder, though a link has
// taken its name since it was opened.
TEST(Process, AChildStartsInTheHeldFolderWhateverStandsAtItsName)
{
  Temp_tree t;
  fs::create_directories(t.root / "run folder");
  fs::create_directories(t.root / "outside");
  std::error_code error;
  const platform::Folder_handle held = platform::Folder_handle::open((t.root / "run folder").string(), error);
  ASSERT_TRUE(held.is_open()) << error.message();
  // Renaming leaves the held handle on the same folder, now called "moved". A start by the old
  // name would follow the link and write echo_args.out into "outside", which has to stay empty.
  fs::rename(t.root / "run folder", t.root / "moved");
  fs::create_directory_symlink(t.root / "outside", t.root / "run folder");
  const platform::Process_result r = platform::run_process({echo_args, "x"}, held);
  ASSERT_TRUE(r.started) << r.error;
  const std::vector<std::string> got = echoed(t.root / "moved");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(fs::path(got[0]), fs::canonical(t.root / "moved"));
  EXPECT_TRUE(fs::is_empty(t.root / "outside"));
}

// A start can fail on a program missing at its path, a name not found on PATH, a missing working
// folder for a program that does exist, or an empty argument list. Each must come back as not
// started with a reason, and not as a child that ran and failed.
TEST(Process, FailuresToStartAreReported)
{
  Temp_tree t;
  struct Case {
    std::vector<std::string> argv;
    std::string folder;
  } cases[] = {
      {{(t.root / "no_such_program").string()}, ""},
      {{"agro-no-such-program-on-path"}, ""},
      {{echo_args}, (t.root / "missing folder").string()},
      {{}, ""},
  };
  for (auto& c : cases) {
    platform::Process_result r = platform::run_process(c.argv, c.folder);
    EXPECT_FALSE(r.started) << (c.argv.empty() ? "" : c.argv[0]);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(r.succeeded());
  }
}

// The child's standard error comes back to the caller: a few lines whole, and from a child
// that writes far more than a pipe holds (which would block it for good if nobody read),
// the first part, marked as cut. Standard output is not caught, and the child still gets no
// descriptor but 0, 1 and 2.
TEST(Process, CatchesTheChildsStandardErrorWhateverItWrites)
{
  // error_writer takes a number of lines, an exit status and optionally the text that it numbers.
  platform::Process_result r = platform::run_process_catching_errors({error_writer, "2", "0", "no location"});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.error_output, "no location 1\nno location 2\n");
  EXPECT_FALSE(r.error_output_cut);

  // 300000 lines of at least ten bytes come to some 3 MB, against the 64 KB a Linux pipe holds by
  // default. Exit status 3 shows that the child got to its own end, so reading went on after the
  // kept part was full.
  r = platform::run_process_catching_errors({error_writer, "300000", "3"});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.error_output.size(), platform::caught_error_limit);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // beginning of the output was kept and not its end.
  EXPECT_EQ(r.error_output.rfind("problem 1\nproblem 2\n", 0), 0u);
  EXPECT_TRUE(r.error_output_cut);

  // Catching errors needs a pipe of its own; the bare "fds:" shows that neither end of it stays
  // open in the child beyond its standard error.
  Temp_tree t;
  r = platform::run_process_catching_errors({echo_args, "x"}, t.root.string());
  EXPECT_EQ(r.exit_status, 1) << r.error;
  const std::vector<std::string> echo = echoed(t.root);
  ASSERT_FALSE(echo.empty());
  EXPECT_EQ(echo.back(), "fds:");
  EXPECT_EQ(r.error_output, "");

  r = platform::run_process_catching_errors({(t.root / "no_such_program").string()});
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.error.find("no_such_program"), std::string::npos) << r.error;
}

// Entries given for one child reach that child on top of the inherited environment; this
// program's own environment stays as it was.
TEST(Process, EnvironmentEntriesReachOnlyTheChild)
{
  // One variable is only inherited, one is inherited and then replaced, and one exists only for
  // the child, hence the unsetenv in case the caller's environment has it.
  ASSERT_EQ(::setenv("AGRO_PROBE_KEPT", "inherited", 1), 0);
  ASSERT_EQ(::setenv("AGRO_PROBE_REPLACED", "old", 1), 0);
  ::unsetenv("AGRO_PROBE_ADDED");
  const std::vector<std::string> names{env_probe, "AGRO_PROBE_KEPT", "AGRO_PROBE_REPLACED", "AGRO_PROBE_ADDED"};

  const auto with = platform::run_process_catching_errors(
      names, {}, {"AGRO_PROBE_REPLACED=new value", "AGRO_PROBE_ADDED=1"});
  ASSERT_TRUE(with.succeeded()) << with.error;
  EXPECT_EQ(with.error_output, "AGRO_PROBE_KEPT=inherited\nAGRO_PROBE_REPLACED=new value\nAGRO_PROBE_ADDED=1\n");

  // The same probe without entries sees the old values again, so the entries lasted for one child
  // only.
  const auto without = platform::run_process_catching_errors(names);
  ASSERT_TRUE(without.succeeded()) << without.error;
  EXPECT_EQ(without.error_output, "AGRO_PROBE_KEPT=inherited\nAGRO_PROBE_REPLACED=old\nAGRO_PROBE_ADDED unset\n");
  EXPECT_STREQ(std::getenv("AGRO_PROBE_REPLACED"), "old");
  EXPECT_EQ(std::getenv("AGRO_PROBE_ADDED"), nullptr);
  ::unsetenv("AGRO_PROBE_KEPT");
  ::unsetenv("AGRO_PROBE_REPLACED");
}

// With --sleep the child stays alive until the signal comes. Death by signal is reported as
// started but not exited, with the signal's number in place of an exit status. Waiting also ends
// the handle's hold on the child: a later signal is refused, which matters because the system may
// give a reaped process number to another process.
TEST(Process, AKilledChildReportsItsSignal)
{
  platform::Child_process child = platform::start_process({echo_args, "--sleep"});
  ASSERT_TRUE(child.running()) << child.error;
  EXPECT_TRUE(platform::signal_process(child, SIGKILL));
  platform::Process_result r = platform::wait_process(child);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_FALSE(child.running());
  EXPECT_FALSE(platform::signal_process(child, SIGKILL));
}

// Nobody waits for a detached child by hand, so an ended one would stay in the process table
// unless it is reaped in the background. The count takes in all children of this process, so a
// child left behind by another test run in the same process would fail this one.
TEST(Process, DetachedChildrenAreReaped)
{
  Temp_tree t;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(platform::start_detached({echo_args, "x"}, t.root.string()));
  std::string error;
  EXPECT_FALSE(platform::start_detached({"agro-no-such-program-on-path"}, "", &error));
  EXPECT_FALSE(error.empty());
  // The children run and are reaped by threads of this process: wait until all have.
  EXPECT_TRUE(test_support::eventually([&] { return unreaped_children() == 0; }));
  // All three children write the same file in the same folder, so this shows that at least one ran
  // there, not how many did.
  EXPECT_TRUE(fs::exists(t.root / "echo_args.out"));
}

// A plain path is passed as a path, blanks included; only an anchor turns it into a file URL,
// where the blank becomes %20 and "#crop" stays at the end. Letter case and backslashes are
// settled against the files on disk first, and a file that does not exist keeps the name it was
// given.
TEST(Viewer, AbsolutePathOrFileUrlWithAnchor)
{
  Temp_tree t;
  fs::path report = t.root / "Maize Report.htm";
  std::ofstream(report) << "x";
  std::string root = t.root.string();

  struct Case {
    std::string in;
    std::string expected;
  } cases[] = {
      {root + "/Maize Report.htm", root + "/Maize Report.htm"},
      {root + "/maize report.HTM", root + "/Maize Report.htm"},
      {root + "\\Maize Report.htm#crop", "file://" + root + "/Maize%20Report.htm#crop"},
      {root + "/new.htm", root + "/new.htm"},
  };
  for (auto& c : cases) {
    std::vector<std::string> argv = platform::viewer_command(c.in);
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    EXPECT_EQ(argv[1], c.expected) << c.in;
  }
  std::string cwd = fs::current_path().string();
  // A relative name is completed with the current folder.
  EXPECT_EQ(platform::viewer_command("rel/page.htm")[1], cwd + "/rel/page.htm");

  // The recorder has to exist before the call, since the command is read back from it afterwards.
  const Recorded_launch launch;
  EXPECT_TRUE(platform::open_with_viewer(root + "/Maize Report.htm#crop"));
  ASSERT_EQ(launch.last().size(), 2u);
  EXPECT_EQ(launch.last()[1], "file://" + root + "/Maize%20Report.htm#crop");
}
