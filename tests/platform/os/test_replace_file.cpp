// Replacing a file, whole or written piece by piece: through a link, keeping permissions,
// saying why it failed; a replacement that fails or is abandoned leaves the old file and no
// temporary file; the temporary file reaches the disk before it is renamed; another user's
// files in a folder a group shares, written in place or replaced; saves of one file at the
// same moment follow each other; a save killed part way is settled by the next open or save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/os/file_lock.h"
#include "platform/os/replace_file.h"
#include "platform/os/save_files.h"
#include "platform/os/unfinished_save.h"
#include "tests/support/durability_trace.h"
#include "tests/support/eventually.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/immutable.h"
#include "tests/support/other_user.h"
#include "tests/support/processes.h"
#include "tests/support/temp_tree.h"
#include "tests/support/user_database.h"

namespace {

unsigned mode_of(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in `names` that begin with `prefix`.
std::vector<std::string> starting_with(const std::vector<std::string>& names, const std::string& prefix)
{
  std::vector<std::string> found;
  for (const std::string& name : names)
    if (name.rfind(prefix, 0) == 0) found.push_back(name);
  return found;
}

// The access ACL of a file as the system stores it; empty when it has none.
std::string acl_of(const std::string& path)
{
  char buffer[1024];
  const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Gives `path` an ACL that lets user `user` read and write it too, as "setfacl -m u:USER:rw"
// does (or the group `user` with the tag 0x08, as "setfacl -m g:GROUP:rw"), with the file's
// group's bits `group`; false when the file system keeps no ACLs.
bool give_acl(const std::string& path, unsigned user, std::uint32_t group = 6, std::uint32_t tag = 0x02)
{
  std::string acl;
  auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  put(2, 4);  // version
  const std::uint32_t anyone = 0xffffffff;
  std::vector<std::array<std::uint32_t, 3>> entries = {
      {0x01, 6, anyone}, {tag, 6, user}, {0x04, group, anyone}, {0x10, 6, anyone}, {0x20, 4, anyone}};
  // The system takes the entries in the order of their tags.
  std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x[0] < y[0]; });
  for (const auto& e : entries) {
    put(e[0], 2);  // user::, user:USER: or group:GROUP:, group::, mask::, other::
    put(e[1], 2);
    put(e[2], 4);
  }
  return ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

// Work done as another user in a child process that knows the test's users; what it returned.
Other_user_run run_as_known(const Other_user& user, const std::function<std::string()>& work)
{
  return run_in_child([&] { return see_test_users() && take_identity(user); }, work);
}

// Work done as another user in a child process that runs on by itself; its number.
pid_t start_as(const Other_user& user, const std::function<void()>& work)
{
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (!see_test_users() || !take_identity(user)) ::_exit(2);
  work();
  ::_exit(0);
}

// What a saver in a child process does at the named steps of its commit: says that it waits
// for another saver's lock, stops at `pause_at` until its parent lets it go on, or ends its
// process at `kill_at`. Its lines go to `report`, one pipe that every saver shares, so their
// order is the order in which they happened.
struct Saver_steps {
  char tag = '?';
  int report = -1;
  int go = -1;  // the parent's byte lets the saver go on
  const char* pause_at = "";
  const char* kill_at = "";
};
Saver_steps saver_steps;

void say(const std::string& what)
{
  const std::string line = std::string(1, saver_steps.tag) + " " + what + "\n";
  if (::write(saver_steps.report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
}

void wait_to_go()
{
  char byte;
  if (::read(saver_steps.go, &byte, 1) != 1) ::_exit(4);
}

void saver_step(const char* step)
{
  if (std::strcmp(step, saver_steps.kill_at) == 0) ::raise(SIGKILL);
  if (std::strcmp(step, "waiting for lock") == 0) say("waiting");
  if (std::strcmp(step, saver_steps.pause_at) == 0) {
    say("paused");
    wait_to_go();
  }
}

// A save of `text` into `file` by `user`, whose process ends at the step `kill_at` of its
// commit; false when it did not end so.
bool save_killed_at(const Other_user& user, const std::string& file, const std::string& text,
                    const char* kill_at, platform::Link_at_path links = platform::Link_at_path::follow)
{
  const pid_t killed = start_as(user, [&] {
    saver_steps.kill_at = kill_at;
    platform::detail::replacement_step_hook = &saver_step;
    platform::Replacement_file r;
    if (r.begin(file, links) && r.write(text)) (void)r.commit();
  });
  int status = 0;
  return ::waitpid(killed, &status, 0) == killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Savers of one file in child processes, each as a user of its own: each makes its
// replacement and writes its version, says "ready" and waits; let_go() lets it commit (or go
// on from where it paused), and it says "done 1" or "done 0 <why>".
class Savers {
 public:
  Savers() { pipe_ok = ::pipe(report) == 0; }
  ~Savers()
  {
    for (const Saver& s : savers) {
      if (s.pid > 0) {
        ::kill(s.pid, SIGKILL);
        ::waitpid(s.pid, nullptr, 0);
      }
      ::close(s.go);
    }
    if (pipe_ok) {
      ::close(report[0]);
      ::close(report[1]);
    }
  }
  Savers(const Savers&) = delete;
  Savers& operator=(const Savers&) = delete;

  void start(char tag, const Other_user& user, const std::string& path, const std::string& text,
             const char* pause_at, platform::Link_at_path links = platform::Link_at_path::follow)
  {
    int go[2];
    if (!pipe_ok || ::pipe(go) != 0) return;
    const pid_t pid = start_as(user, [&] {
      saver_steps = {tag, report[1], go[0], pause_at, ""};
      platform::detail::replacement_step_hook = &saver_step;
      platform::Replacement_file r;
      if (!r.begin(path, links) || !r.write(text)) {
        say("done 0 " + r.error());
        return;
      }
      say("ready");
      wait_to_go();
      const bool saved = r.commit();
      say(saved ? "done 1" : "done 0 " + r.error());
    });
    ::close(go[0]);
    savers.push_back({tag, pid, go[1]});
  }
  // Two savers '1' and '2' of `path`: both ready, the first commits until it pauses at
  // `pause_at`, then the second is let go to commit.
  void second_after_first_paused(const std::string& path, const Other_user& first,
                                 const std::string& first_text, const char* pause_at,
                                 const Other_user& second, const std::string& second_text,
                                 platform::Link_at_path links = platform::Link_at_path::follow)
  {
    start('1', first, path, first_text, pause_at, links);
    start('2', second, path, second_text, "", links);
    std::vector<std::string> lines = {next_line(), next_line()};
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines, (std::vector<std::string>{"1 ready", "2 ready"}));
    let_go('1');
    ASSERT_EQ(next_line(), "1 paused");
    let_go('2');
  }
  // Ends the saver's process; its number.
  pid_t kill(char tag)
  {
    for (Saver& s : savers)
      if (s.tag == tag && s.pid > 0) {
        const pid_t pid = s.pid;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        s.pid = -1;
        return pid;
      }
    return -1;
  }
  void let_go(char tag)
  {
    for (const Saver& s : savers)
      if (s.tag == tag) (void)!::write(s.go, "g", 1);
  }
  // The next line of any saver; "timeout" when none came for two minutes (a hang).
  std::string next_line()
  {
    std::string line;
    for (;;) {
      pollfd ready = {report[0], POLLIN, 0};
      char c;
      if (::poll(&ready, 1, 120000) != 1 || ::read(report[0], &c, 1) != 1) return "timeout";
      if (c == '\n') return line;
      line += c;
    }
  }

 private:
  struct Saver {
    char tag;
    pid_t pid;
    int go;
  };
  int report[2] = {-1, -1};
  bool pipe_ok = false;
  std::vector<Saver> savers;
};

// A document of user `owner` in group `group`, read and written by the group, in a folder
// "shared" of the group's that gives new files its group: where colleagues save one file.
void make_group_document(const Temp_tree& t, const std::string& contents, unsigned owner, unsigned group)
{
  t.write("shared/a.txt", contents);
  const std::string file = t.path("shared/a.txt");
  ASSERT_EQ(::chmod(t.root.c_str(), 0755), 0);
  ASSERT_EQ(::chown(t.path("shared").c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(t.path("shared").c_str(), 02775), 0);
  ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
}

// While one lives, every allocation through operator new fails, as when memory runs out.
thread_local bool allocations_fail = false;
struct Memory_runs_out {
  Memory_runs_out() { allocations_fail = true; }
  ~Memory_runs_out() { allocations_fail = false; }
  Memory_runs_out(const Memory_runs_out&) = delete;
  Memory_runs_out& operator=(const Memory_runs_out&) = delete;
};

}  // namespace

// The allocation functions of the whole test program, on malloc and free as the library's own
// are, so that a test can make them fail.
void* operator new(std::size_t size)
{
  if (allocations_fail) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
#pragma GCC diagnostic pop

TEST(ReplaceFile, ReplacesWholeKeepsPermissionsAndLinksAndSaysWhyItFailed)
{
  Temp_tree t;
  t.write("data/a.txt", "old");
  const std::string file = t.path("data/a.txt");
  ::chmod(file.c_str(), 0640);
  std::filesystem::create_symlink("a.txt", t.path("data/link.txt"));

  ASSERT_TRUE(platform::replace_file_contents(t.path("data/link.txt"), "new text"));
  EXPECT_TRUE(std::filesystem::is_symlink(t.path("data/link.txt")));
  EXPECT_EQ(t.read("data/a.txt"), "new text");
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);

  std::string error;
  EXPECT_FALSE(platform::replace_file_contents(t.path("data"), "x", &error));
  EXPECT_NE(error.find("data"), std::string::npos) << error;
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_FALSE(platform::replace_file_contents(t.path("none/b.txt"), "x", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_EQ(t.names("data"), (std::vector<std::string>{"a.txt", "link.txt"}));  // no temporary left
}

TEST(ReplacementFile, StreamedContentsReplaceALinkedFileDurably)
{
  Temp_tree t;
  t.write("data/a.txt", "old");
  ::chmod(t.path("data/a.txt").c_str(), 0604);
  std::filesystem::create_directory(t.root / "links");
  std::filesystem::create_symlink("../data/a.txt", t.path("links/a.txt"));

  Durability_trace trace;
  platform::Replacement_file replacement;
  ASSERT_TRUE(replacement.begin(t.path("links/a.txt"))) << replacement.error();
  EXPECT_EQ(replacement.target_path(), t.path("links/../data/a.txt"));
  ASSERT_TRUE(replacement.write("by descriptor, "));
  ASSERT_NE(replacement.stream(), nullptr);
  EXPECT_GE(std::fputs("by stream", replacement.stream()), 0);
  EXPECT_EQ(t.read("data/a.txt"), "old");  // until committed
  ASSERT_TRUE(replacement.commit()) << replacement.error();
  EXPECT_FALSE(replacement.active());

  EXPECT_TRUE(std::filesystem::is_symlink(t.path("links/a.txt")));
  EXPECT_EQ(t.read("data/a.txt"), "by descriptor, by stream");
  EXPECT_EQ(mode_of(t.path("data/a.txt")), 0604u);
  EXPECT_EQ(t.names("data"), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(t.names("links"), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(trace.story(t.path("data/a.txt")), "flush temporary, rename temporary over file, flush folder");
}

TEST(ReplacementFile, AReadOnlyFileIsNotReplacedThroughALinkEither)
{
  Temp_tree t;
  t.write("data/a.txt", "old");
  ::chmod(t.path("data/a.txt").c_str(), 0444);
  std::filesystem::create_symlink("a.txt", t.path("data/link.txt"));
  for (const char* name : {"data/a.txt", "data/link.txt"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(platform::replace_file_contents(t.path(name), "new", &error));
    EXPECT_NE(error.find(t.path(name) + ", which is read-only"), std::string::npos) << error;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  }
  EXPECT_EQ(t.read("data/a.txt"), "old");
  EXPECT_EQ(mode_of(t.path("data/a.txt")), 0444u);
  EXPECT_EQ(t.names("data"), (std::vector<std::string>{"a.txt", "link.txt"}));
}

// A program's own file: a link at its name (to a file, to a folder, or dangling) gives way
// to the new file and what it named stays byte for byte; a folder there is still refused.
TEST(ReplacementFile, ALinkAtAProgramsOwnFileIsReplacedAndWhatItNamedIsUntouched)
{
  namespace fs = std::filesystem;
  Temp_tree t;
  t.write("outside/users.txt", "the user's");
  ::chmod(t.path("outside/users.txt").c_str(), 0444);
  fs::create_directories(t.root / "run");
  fs::create_symlink(t.path("outside/users.txt"), t.path("run/to_file.txt"));
  fs::create_directory_symlink(t.path("outside"), t.path("run/to_folder.txt"));
  fs::create_symlink(t.path("outside/none.txt"), t.path("run/dangling.txt"));
  for (const char* name : {"run/to_file.txt", "run/to_folder.txt", "run/dangling.txt"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(
        platform::replace_file_contents(t.path(name), "the run's", &error, platform::Link_at_path::replace))
        << error;
    EXPECT_FALSE(fs::is_symlink(t.path(name)));
    EXPECT_EQ(t.read(name), "the run's");
  }
  EXPECT_EQ(t.read("outside/users.txt"), "the user's");
  EXPECT_EQ(mode_of(t.path("outside/users.txt")), 0444u);
  EXPECT_EQ(t.names("outside"), std::vector<std::string>{"users.txt"});
  t.touch("run/folder/inside");
  std::string error;
  EXPECT_FALSE(
      platform::replace_file_contents(t.path("run/folder"), "x", &error, platform::Link_at_path::replace));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

TEST(ReplacementFile, AFailedOrAbandonedReplacementLeavesTheOldFileAndNoTemporary)
{
  const std::string big(20000, 'n');
  struct Case {
    const char* what;
    std::function<bool(platform::Replacement_file&)> write_and_end;
    const char* reason;  // in error() when the replacement failed
  } cases[] = {
      {"abandoned",
       [&](platform::Replacement_file& r) {
         (void)r.write("new");  // abandoned next: only the commit counts
         r.abandon();
         return r.commit();
       },
       ""},
      {"descriptor write past the size limit",
       [&](platform::Replacement_file& r) {
         File_size_limit limit(4096);
         if (!limit.active || r.write(big)) return true;
         return r.commit();
       },
       "in this temporary copy would pass this program's file size limit (File too large)"},
      {"stream write past the size limit",
       [&](platform::Replacement_file& r) {
         File_size_limit limit(4096);
         if (!limit.active) return true;
         std::fwrite(big.data(), 1, big.size(), r.stream());
         return r.commit();
       },
       "in this temporary copy would pass this program's file size limit (File too large)"},
      {"stream write past the size limit while memory runs out",
       [&](platform::Replacement_file& r) {
         File_size_limit limit(4096);
         std::FILE* out = r.stream();
         if (!limit.active || !out) return true;
         {
           const Memory_runs_out no_memory;
           std::fwrite(big.data(), 1, big.size(), out);
         }
         return r.commit();
       },
       "File too large"},
  };
  for (const Case& c : cases) {
    Temp_tree t;
    t.write("data/a.txt", "old");
    ::chmod(t.path("data/a.txt").c_str(), 0640);
    platform::Replacement_file r;
    ASSERT_TRUE(r.begin(t.path("data/a.txt"))) << r.error();
    EXPECT_FALSE(c.write_and_end(r)) << c.what;
    EXPECT_NE(r.error().find(c.reason), std::string::npos) << c.what << ": " << r.error();
    EXPECT_EQ(t.read("data/a.txt"), "old") << c.what;
    EXPECT_EQ(mode_of(t.path("data/a.txt")), 0640u) << c.what;
    EXPECT_EQ(t.names("data"), std::vector<std::string>{"a.txt"}) << c.what;
  }

  // Destroyed before commit.
  Temp_tree t;
  t.write("data/a.txt", "old");
  {
    platform::Replacement_file r;
    ASSERT_TRUE(r.begin(t.path("data/a.txt")));
    EXPECT_TRUE(r.write("new"));
  }
  EXPECT_EQ(t.read("data/a.txt"), "old");
  EXPECT_EQ(t.names("data"), std::vector<std::string>{"a.txt"});
}

// A save killed before its new contents took the file's place leaves nothing that the next
// save of the file keeps: its new contents have no name until they are whole, and the name
// they take just before the rename, under the file's lock, is removed by the next save of that
// user, whichever way it goes. What another user's save left there, or what another user put
// there, is never removed: it is set aside under a visible name, and the save says so. Where
// the file system makes no unnamed files, the next save removes the named temporary files of
// processes that ended.
TEST(ReplacementFile, ASaveKilledBeforeItsRenameLeavesNothingThatTheNextSaveKeeps)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321, c = 4322, g = 5000;
  static bool named_only = false;
  struct Row {
    const char* what;
    const char* kill_at;  // in the owner's save ("": none; `planted_by` puts a file there instead)
    bool named_only;      // a file system that makes no unnamed files
    unsigned planted_by;  // who puts a file of their own at the name the new contents take first
    unsigned later_user;  // whose whole save follows: the owner renames a new file over it, a colleague
                          // writes in place
    bool kept;            // what stood at that name is kept in "a.txt.unfinished<id>"
  } rows[] = {
      {"killed once locked, before its new contents had a name", "locked", false, 0, a, false},
      {"killed between naming its new contents and the rename", "renaming", false, 0, a, false},
      {"then a colleague saved in place", "renaming", false, 0, c, true},
      {"where the file system makes no unnamed files", "renaming", true, 0, a, false},
      {"a colleague's file there, then the owner saved", "", false, b, a, true},
      {"a colleague's file there, then another colleague saved in place", "", false, b, c, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Temp_tree t;
    ASSERT_NO_FATAL_FAILURE(make_group_document(t, std::string(50000, 'o'), a, g));
    const std::string file = t.path("shared/a.txt");
    const std::string id = std::to_string(t.inode("shared/a.txt"));
    named_only = row.named_only;
    auto no_unnamed_files = [](const std::string& folder, unsigned mode) {
      if (!named_only)
        return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode));
      errno = EOPNOTSUPP;
      return -1;
    };
    std::string left;  // what stood where the new contents take their name first
    if (*row.kill_at) {
      const pid_t killed = start_as({a, a, {g}}, [&] {
        platform::detail::open_unnamed_file = no_unnamed_files;
        saver_steps.kill_at = row.kill_at;
        platform::detail::replacement_step_hook = &saver_step;
        platform::Replacement_file r;
        if (r.begin(file) && r.write(std::string(60000, 'n'))) (void)r.commit();
      });
      int status = 0;
      ASSERT_EQ(::waitpid(killed, &status, 0), killed);
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      left = std::string(60000, 'n');
    } else {
      left = "a colleague's own file";
      ASSERT_TRUE(run_as_known({row.planted_by, row.planted_by, {g}}, [&] {
                    t.write("shared/.a.txt.tmp" + id, left);
                    return std::string();
                  }).ran);
    }
    EXPECT_EQ(t.read("shared/a.txt"), std::string(50000, 'o'));
    const Other_user_run later = run_as_known({row.later_user, row.later_user, {g}}, [&] {
      platform::detail::open_unnamed_file = no_unnamed_files;
      platform::Replacement_file r;
      return r.begin(file) && r.write("whole") && r.commit() ? "saved\n" + r.notice() : r.error();
    });
    EXPECT_EQ(t.read("shared/a.txt"), "whole");
    if (row.kept) {
      EXPECT_EQ(later.text.rfind("saved\n" + file + ": a file of user ", 0), 0u) << later.text;
      EXPECT_NE(later.text.find("it is kept in " + t.path("shared/a.txt.unfinished" + id)), std::string::npos)
          << later.text;
      EXPECT_EQ(t.names("shared"), (std::vector<std::string>{"a.txt", "a.txt.unfinished" + id}));
      EXPECT_TRUE(t.read("shared/a.txt.unfinished" + id) == left);
    } else {
      EXPECT_EQ(later.text, "saved\n");
      EXPECT_EQ(t.names("shared"), std::vector<std::string>{"a.txt"});
    }
  }
}

// A program's own file saved over a link at its name, where no lock on an old file keeps its
// saves apart: a save killed between naming its new contents and the rename leaves nothing that
// the next save of the file keeps, as over a file of its own; a save that is still going keeps
// its new contents, and the two stand in turn.
TEST(ReplacementFile, ASaveOverALinkKilledBeforeItsRenameLeavesNothingThatTheNextSaveKeeps)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  namespace fs = std::filesystem;
  constexpr unsigned a = 1234;
  const Other_user run = {a, a, {}};
  const auto replace = platform::Link_at_path::replace;
  struct Row {
    const char* what;
    bool link;    // a link stands at the name, else a file of the run's
    bool killed;  // the first save is killed at "renaming", else it waits there while a second saves
  } rows[] = {
      {"a link at the name, the save killed before its rename", true, true},
      {"a file of the run's at the name, the save killed before its rename", false, true},
      {"a link at the name, a second save while the first waits to rename", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Temp_tree t;
    t.write("outside/users.txt", "the user's");
    fs::create_directories(t.root / "run");
    const std::string file = t.path("run/errors.txt");
    if (row.link) {
      fs::create_symlink(t.path("outside/users.txt"), file);
    } else {
      t.write("run/errors.txt", "an earlier run's");
      ASSERT_EQ(::chown(file.c_str(), a, a), 0);
    }
    ASSERT_EQ(::chmod(t.root.c_str(), 0755), 0);
    ASSERT_EQ(::chown(t.path("run").c_str(), a, a), 0);
    if (row.killed) {
      ASSERT_TRUE(save_killed_at(run, file, "killed", "renaming", replace));
      ASSERT_EQ(starting_with(t.names("run"), ".errors.txt.tmp").size(), 1u);
      const Other_user_run next = run_as_known(run, [&] {
        std::string error, notice;
        return platform::replace_file_contents(file, "whole", &error, replace,
                                               platform::Replaced_file::program_output, &notice)
                   ? "saved\n" + notice
                   : error;
      });
      EXPECT_EQ(next.text, "saved\n");
      EXPECT_EQ(t.read("run/errors.txt"), "whole");
    } else {
      Savers savers;
      ASSERT_NO_FATAL_FAILURE(
          savers.second_after_first_paused(file, run, "first", "renaming", run, "second", replace));
      EXPECT_EQ(savers.next_line(), "2 done 1");
      savers.let_go('1');
      EXPECT_EQ(savers.next_line(), "1 done 1");
      EXPECT_EQ(t.read("run/errors.txt"), "first");
    }
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(t.names("run"), std::vector<std::string>{"errors.txt"});
    EXPECT_EQ(t.read("outside/users.txt"), "the user's");
  }
}

// Two saves never share a name: a save that began where no file stood does not replace one
// made meanwhile, and never takes the name under which a save of that file, holding its lock,
// is about to rename its new contents. It fails and says so; the other save stands.
TEST(ReplacementFile, ASaveToANewNameNeverTakesAFileMadeMeanwhile)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, g = 5000;
  Temp_tree t;
  ASSERT_NO_FATAL_FAILURE(make_group_document(t, "", a, g));
  const std::string file = t.path("shared/a.txt");
  std::filesystem::remove(file);
  Savers savers;
  savers.start('A', {a, a, {g}}, file, "the first save's", "renaming");
  ASSERT_EQ(savers.next_line(), "A ready");
  savers.let_go('A');
  ASSERT_EQ(savers.next_line(), "A paused");
  ASSERT_TRUE(run_as_known({a, a, {g}}, [&] {
                t.write("shared/a.txt", "made meanwhile");
                return std::string();
              }).ran);
  savers.start('C', {a, a, {g}}, file, "the second save's", "renaming");
  ASSERT_EQ(savers.next_line(), "C ready");
  savers.let_go('C');
  ASSERT_EQ(savers.next_line(), "C paused");
  savers.let_go('A');
  std::string first = savers.next_line();
  if (first == "A paused") {  // it went on to a rename of its own
    savers.let_go('A');
    first = savers.next_line();
  }
  EXPECT_EQ(first, "A done 0 " + file + " was made by another program meanwhile; yours was not written");
  savers.let_go('C');
  EXPECT_EQ(savers.next_line(), "C done 1");
  EXPECT_EQ(t.read("shared/a.txt"), "the second save's");
  EXPECT_EQ(t.names("shared"), std::vector<std::string>{"a.txt"});
}

// Where the file system records neither the mark a save sets on its file nor birth times,
// nothing proves that what a killed save left beside a file was left for this file rather
// than for an earlier one of its name and inode number: it is told of and nothing is changed,
// the file is not whole to its readers, and a save that writes it sets what was left aside.
TEST(ReplacementFile, WhatNothingProvesToBeTheFilesIsToldAndLeftAsItIs)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can mount a file system";
  Temp_tree t;
  const std::string folder = t.path("ramfs");
  std::filesystem::create_directories(folder);
  const Other_user_run run = run_in_child(
      [&] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("none", folder.c_str(), "ramfs", 0, nullptr) == 0;
      },
      [&] {
        const std::string file = folder + "/a.txt";
        std::string said;
        auto put = [](const std::string& path, const std::string& text) {
          std::FILE* out = std::fopen(path.c_str(), "w");
          const bool done = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
          return out && std::fclose(out) == 0 && done;
        };
        struct stat st;
        if (!put(file, "ne") || ::stat(file.c_str(), &st) != 0) return std::string("no file");
        const std::string id = std::to_string(st.st_ino);
        if (!put(folder + "/.a.txt.new" + id, "new") || !put(folder + "/a.txt.backup" + id, "old"))
          return std::string("no leftovers");
        const platform::Save_recovery opened = platform::recover_unfinished_save(file);
        said += std::string(opened.whole ? "whole" : "not whole") + "\n" + opened.message + "\n";
        std::FILE* in = std::fopen(file.c_str(), "r");
        char held[16] = {};
        if (in) said += std::string(held, std::fread(held, 1, sizeof held, in)) + "\n";
        if (in) std::fclose(in);
        platform::Replacement_file r;
        said += r.begin(file) && r.write("saved") && r.commit() ? "saved\n" + r.notice() : r.error();
        for (const auto& entry : std::filesystem::directory_iterator(folder))
          said += "\n" + entry.path().filename().string();
        return said;
      });
  ASSERT_TRUE(run.ran) << run.text;
  EXPECT_EQ(run.text.rfind("not whole\n" + folder +
                               "/a.txt may be cut short: a save of it did not finish, and what it "
                               "left beside it cannot be proved to be this file's",
                           0),
            0u)
      << run.text;
  EXPECT_NE(run.text.find("\nne\nsaved\n" + folder +
                          "/a.txt: what a save of it that did not finish left is set aside, "
                          "as this save writes it"),
            std::string::npos)
      << run.text;
  EXPECT_NE(run.text.find("\na.txt.earlier"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("\na.txt.unfinished"), std::string::npos) << run.text;
}

// A file made at the name of a deleted file that a killed save left cut short, which takes its
// inode number (as a new file soon does on ext4), is another file: what that save left is told
// of and never completes it, whatever the new file holds.
TEST(ReplacementFile, ANewFileNeverTakesWhatASaveOfADeletedOneLeft)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321, g = 5000;
  const std::string old_text(100000, 'o'), new_text(320 * 1024, 'n');
  struct Row {
    const char* what;
    std::string holds;  // the new file
  } rows[] = {
      {"an empty new file", ""},
      {"a new file holding a start of what the killed save was writing", new_text.substr(0, 4096)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Other programs that make files meanwhile may take the freed number first: the state is
    // made afresh a few times.
    std::unique_ptr<Temp_tree> tree;
    std::string file;
    std::vector<std::string> left;
    for (int tries = 0; tries < 8 && !tree; ++tries) {
      auto made = std::make_unique<Temp_tree>();
      const Temp_tree& t = *made;
      ASSERT_NO_FATAL_FAILURE(make_group_document(t, old_text, a, g));
      file = t.path("shared/a.txt");
      const unsigned long long id = t.inode("shared/a.txt");
      ASSERT_TRUE(save_killed_at({b, b, {g}}, file, new_text, "cut"));
      left = t.names("shared");
      ASSERT_EQ(left.size(), 3u) << ::testing::PrintToString(left);
      // The owner deletes the document, and the suite saves a new one at its name at once, and
      // again until the new file has the old one's inode number; the new files that took other
      // numbers are kept meanwhile, so that each takes the next free one.
      std::filesystem::create_directory(t.root / "taken");
      const Other_user_run saved = run_in_child(
          [&] {
            return take_identity({a, a, {g}});
          },
          [&] {
            if (::unlink(file.c_str()) != 0) return std::string("not deleted");
            for (int attempt = 0; attempt < 200; ++attempt) {
              std::string error;
              if (!platform::replace_file_contents(file, row.holds, &error)) return error;
              if (t.inode("shared/a.txt") == id) return std::string("reused");
              std::error_code ec;
              std::filesystem::rename(file, t.path("taken/" + std::to_string(attempt)), ec);
            }
            return std::string("not reused");
          });
      ASSERT_TRUE(saved.text == "reused" || saved.text == "not reused") << saved.text;
      if (saved.text == "reused") tree = std::move(made);
    }
    if (!tree) GTEST_SKIP() << "no new file took the deleted one's inode number here";
    const Temp_tree& t = *tree;
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    const Other_user_run opened = run_as_known({a, a, {g}}, [&] {
      const platform::Save_recovery recovery = platform::recover_unfinished_save(file);
      return std::string(recovery.whole ? "1" : "0") + recovery.message;
    });
    EXPECT_EQ(opened.text.rfind("1" + file +
                                    ": what a save that did not finish left beside it was left for an "
                                    "earlier file of this name",
                                0),
              0u)
        << opened.text;
    EXPECT_TRUE(t.read("shared/a.txt") == row.holds);
    std::vector<std::string> now = t.names("shared");
    now.erase(std::remove(now.begin(), now.end(), "a.txt"), now.end());
    std::vector<std::string> before = left;
    before.erase(std::remove(before.begin(), before.end(), "a.txt"), before.end());
    EXPECT_EQ(now, before);
    // A save of the new file sets them aside and stands.
    const Other_user_run saved = run_as_known({a, a, {g}}, [&] {
      platform::Replacement_file r;
      return r.begin(file) && r.write("saved") && r.commit() ? std::string("saved") : r.error();
    });
    EXPECT_EQ(saved.text, "saved");
    EXPECT_EQ(t.read("shared/a.txt"), "saved");
    EXPECT_EQ(run_as_known({a, a, {g}}, [&] { return platform::recover_unfinished_save(file).message; }).text,
              "");
  }
}

// A process whose outputs are scratch writes the same bytes and takes the same steps in the
// same order, but never waits for the disk: a flush of a pipe, which the system refuses,
// then counts as done.
TEST(ReplacementFile, ScratchOutputsTakeTheSameStepsWithoutWaitingForTheDisk)
{
  Temp_tree t;
  t.write("data/a.txt", "old");
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  EXPECT_FALSE(platform::flush_file(pipe_ends[0]));

  platform::set_scratch_outputs(true);
  EXPECT_TRUE(platform::flush_file(pipe_ends[0]));
  Durability_trace trace;
  platform::Replacement_file replacement;
  const bool begun = replacement.begin(t.path("data/a.txt"));
  const bool written = begun && replacement.write("scratch");
  const bool committed = written && replacement.commit();
  platform::set_scratch_outputs(false);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);

  ASSERT_TRUE(committed) << replacement.error();
  EXPECT_EQ(t.read("data/a.txt"), "scratch");
  EXPECT_EQ(trace.story(t.path("data/a.txt")), "flush temporary, rename temporary over file, flush folder");
}

// The new file keeps the old one's owner and group, set before its permission bits so that
// a change of owner does not clear the set-user-id bit. Only root can give a file away.
TEST(ReplacementFile, TheNewFileKeepsTheOwnerAndGroup)
{
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  Temp_tree t;
  t.write("data/a.txt", "old");
  const std::string file = t.path("data/a.txt");
  ASSERT_EQ(::chown(file.c_str(), 1234, 1234), 0);
  ASSERT_EQ(::chmod(file.c_str(), 04750), 0);
  ASSERT_TRUE(platform::replace_file_contents(file, "new"));
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 1234u);
  EXPECT_EQ(mode_of(file), 04750u);
  EXPECT_EQ(t.read("data/a.txt"), "new");
}

// Files of another user, or of a group this user is not in, in a folder a group shares
// (set-group-id, owned by user A with the group G): user B, a member of G through a
// supplementary group, saves in a child process. A user's document that a new file could not
// keep the owner and group of is written in place, decided before anything is written, with
// a backup beside it until the new contents are on disk; one B may not write, or that no
// backup can be made for, is left as it was. A program's output is replaced by B's own file
// in the folder's group. The owner's own document is replaced by a new file that keeps its
// ACL, or written in place when it has another name (a hard link) that a new file would
// leave with the old contents.
TEST(ReplacementFile, AFileOfAnotherUserInASharedFolder)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321, c = 4322, g = 5000, left_group = 6000;
  using platform::Link_at_path;
  using platform::Replaced_file;
  struct Case {
    const char* what;
    unsigned owner, group, mode;  // of the old file
    unsigned folder_mode;         // of A's folder with the group G
    Replaced_file kind;
    Link_at_path links;
    bool through_link;    // saved through a link in a folder of B's
    unsigned size_limit;  // bytes: a file size limit stops the commit part way (0: none)
    const char* outcome;  // "in place", "new file" or "refused"
    const char* message;  // in error() when not saved
    unsigned saver = b;
    const char* extra = "";  // the old file has "another name" (a hard link) or "an ACL"
  } cases[] = {
      {"A's document the group may write", a, g, 0664, 02775, Replaced_file::users_document,
       Link_at_path::follow, false, 0, "in place", ""},
      {"A's document through a link", a, g, 0664, 02775, Replaced_file::users_document, Link_at_path::follow,
       true, 0, "in place", ""},
      {"B's own document in a group B left", b, left_group, 0664, 02775, Replaced_file::users_document,
       Link_at_path::follow, false, 0, "in place", ""},
      {"A's document B may not write", a, g, 0644, 02775, Replaced_file::users_document, Link_at_path::follow,
       false, 0, "refused", ", which you may not write: Permission denied"},
      {"A's document in a folder where no backup can be made", a, g, 0666, 02755,
       Replaced_file::users_document, Link_at_path::follow, false, 0, "refused",
       "no backup of it can be made in its folder"},
      {"A's document, the write stopped part way", a, g, 0664, 02775, Replaced_file::users_document,
       Link_at_path::follow, false, 4096, "refused",
       "its new contents would pass this program's file size limit (File too large); its old contents "
       "were put back"},
      {"A's document larger than B may write", a, g, 0664, 02775, Replaced_file::users_document,
       Link_at_path::follow, false, 8, "refused",
       "its backup would pass this program's file size limit (File too large); nothing was written"},
      {"A's document with an ACL", a, g, 0664, 02775, Replaced_file::users_document, Link_at_path::follow,
       false, 0, "in place", "", b, "an ACL"},
      {"A's program output B may not write", a, a, 0644, 02775, Replaced_file::program_output,
       Link_at_path::follow, false, 0, "new file", ""},
      {"A's program output at a name that a link would take", a, a, 0644, 02775,
       Replaced_file::users_document, Link_at_path::replace, false, 0, "new file", ""},
      {"A's own document", a, g, 0664, 02775, Replaced_file::users_document, Link_at_path::follow, false, 0,
       "new file", "", a},
      {"A's own document with an ACL", a, g, 0664, 02775, Replaced_file::users_document, Link_at_path::follow,
       false, 0, "new file", "", a, "an ACL"},
      {"A's own document with another name", a, g, 0664, 02775, Replaced_file::users_document,
       Link_at_path::follow, false, 0, "in place", "", a, "another name"},
      {"A's own document with another name, where no mark can be set", a, g, 0664, 02775,
       Replaced_file::users_document, Link_at_path::follow, false, 0, "refused",
       "which has other names (hard links): it would be written in place, and the mark that lets an open "
       "through its other names find what an unfinished save of it left cannot be set on it: Operation not "
       "supported",
       a, "another name, no mark"},
  };
  const std::string old_text = "old contents", new_text(20000, 'n');
  std::string skipped;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Temp_tree t;
    t.write("shared/a.txt", old_text);
    const std::string file = t.path("shared/a.txt");
    ASSERT_EQ(::chmod(t.root.c_str(), 0755), 0);
    ASSERT_EQ(::chown(t.path("shared").c_str(), a, g), 0);
    ASSERT_EQ(::chmod(t.path("shared").c_str(), k.folder_mode), 0);
    ASSERT_EQ(::chown(file.c_str(), k.owner, k.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), k.mode), 0);
    std::string path = file;
    if (k.through_link) {
      std::filesystem::create_directory(t.root / "links");
      std::filesystem::create_symlink("../shared/a.txt", t.path("links/a.txt"));
      ASSERT_EQ(::chown(t.path("links").c_str(), b, b), 0);
      path = t.path("links/a.txt");
    }
    const std::string extra = k.extra;
    if (extra.rfind("another name", 0) == 0) {
      std::filesystem::create_directory(t.root / "other");
      std::filesystem::create_hard_link(file, t.path("other/a.txt"));
    }
    // A file with other names is written in place only where it can be marked.
    if (extra == "another name" && ::setxattr(file.c_str(), "user.agrotope.probe", "x", 1, 0) != 0) {
      skipped += std::string(skipped.empty() ? "" : ", ") + k.what;
      continue;
    }
    ::removexattr(file.c_str(), "user.agrotope.probe");
    if (extra == "an ACL" && !give_acl(file, c)) {
      skipped += std::string(skipped.empty() ? "" : ", ") + k.what;
      continue;
    }
    const std::string acl = acl_of(file);
    struct stat before;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const Other_user_run run = run_as_known({k.saver, k.saver, {g}}, [&] {
      if (extra == "another name, no mark")
        platform::detail::set_file_attribute = [](int, const char*, const void*, std::size_t, int) {
          errno = ENOTSUP;
          return -1;
        };
      Durability_trace trace;
      platform::Replacement_file r;
      if (!r.begin(path, k.links, k.kind)) return "begin refused\n" + r.error();
      const std::string way = r.writes_in_place() ? "in place" : "new file";
      if (!r.write(new_text)) return "write refused\n" + r.error();
      bool committed = false;
      if (k.size_limit) {
        File_size_limit limit(k.size_limit);
        if (!limit.active) return std::string("no size limit\n");
        committed = r.commit();
      } else {
        committed = r.commit();
      }
      return (committed ? way : "commit refused") + "\n" + r.error() + "\n" + trace.story(file);
    });
    ASSERT_TRUE(run.ran) << run.text;
    const std::string outcome = run.text.substr(0, run.text.find('\n'));
    struct stat after;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    if (std::string(k.outcome) == "refused") {
      EXPECT_NE(outcome.find("refused"), std::string::npos) << run.text;
      EXPECT_NE(run.text.find(k.message), std::string::npos) << run.text;
      EXPECT_EQ(t.read("shared/a.txt"), old_text);
    } else {
      EXPECT_EQ(outcome, k.outcome) << run.text;
      EXPECT_TRUE(t.read("shared/a.txt") == new_text);
    }
    if (std::string(k.outcome) == "in place") {
      EXPECT_NE(run.text.find("\nflush backup, flush folder, flush file"), std::string::npos) << run.text;
    }
    if (std::string(k.outcome) == "new file") {
      EXPECT_EQ(after.st_uid, k.saver);
      EXPECT_EQ(after.st_gid, g);  // the folder's, or the old file's
      EXPECT_EQ(after.st_mode & 07777, k.mode);
    } else {
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, k.owner);
      EXPECT_EQ(after.st_gid, k.group);
      EXPECT_EQ(after.st_mode & 07777, k.mode);
    }
    EXPECT_EQ(acl_of(file), acl);
    if (extra.rfind("another name", 0) == 0) {
      EXPECT_TRUE(t.read("other/a.txt") == t.read("shared/a.txt"));
    }
    EXPECT_EQ(t.names("shared"), std::vector<std::string>{"a.txt"});  // no backup or temporary left
    if (k.through_link) {
      EXPECT_TRUE(std::filesystem::is_symlink(t.path("links/a.txt")));
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "the file system of /tmp keeps no ACLs or user attributes: not tried: " << skipped;
}

// Two saves of the owner's document in a folder its group shares, at the same moment: the
// first stops inside its commit (after cutting the file, or before its rename), the second
// commits meanwhile. Saves follow each other: the file holds one version whole, the one of
// the save that finished last, and a save whose file was replaced meanwhile writes nothing
// and says so.
TEST(ReplacementFile, TwoSavesOfOneFileFollowEachOther)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321, c = 4322, g = 5000;
  struct Case {
    const char* what;
    unsigned first, second;  // A saves through a new file renamed over, B and C in place
    const char* pause_at;    // where the first stops while the second commits
    bool second_saved;       // else the second says the file was replaced meanwhile
  } cases[] = {
      {"two colleagues in place", b, c, "cut", true},
      {"the owner renames while a colleague writes in place", b, a, "cut", true},
      {"a colleague writes in place while the owner renames", a, b, "renaming", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Temp_tree t;
    ASSERT_NO_FATAL_FAILURE(make_group_document(t, "old contents", a, g));
    const std::string file = t.path("shared/a.txt");
    // The first's version is the shorter: written over the second's, it would leave a mix.
    const std::string version[] = {std::string(20000, '1'), std::string(30000, '2')};

    Savers savers;
    ASSERT_NO_FATAL_FAILURE(
        savers.second_after_first_paused(file, {k.first, k.first, {g}}, version[0], k.pause_at,
                                         {k.second, k.second, {g}}, version[1]));
    // The second waits for the first's lock (or, without one, has finished): the first goes on.
    std::vector<std::string> lines = {savers.next_line()};
    ASSERT_EQ(lines[0].substr(0, 2), "2 ") << lines[0];
    EXPECT_EQ(lines[0], "2 waiting");
    savers.let_go('1');
    std::vector<std::string> done;  // in the order they finished
    for (const std::string& line : lines)
      if (line.find(" done ") != std::string::npos) done.push_back(line);
    while (done.size() < 2) {
      const std::string line = savers.next_line();
      ASSERT_NE(line, "timeout");
      if (line.find(" done ") != std::string::npos) done.push_back(line);
    }

    std::string standing;  // the version of the save that finished last
    for (const std::string& line : done) {
      const int saver = line[0] - '1';
      if (line.substr(1) == " done 1") {
        standing = version[saver];
      } else {
        EXPECT_NE(line.find(file + " was replaced by another save meanwhile; yours was not written"),
                  std::string::npos)
            << line;
      }
    }
    EXPECT_EQ(done[0], "1 done 1");
    EXPECT_EQ(done[1].substr(0, 8), k.second_saved ? "2 done 1" : "2 done 0") << done[1];
    const std::string now = t.read("shared/a.txt");
    EXPECT_TRUE(now == standing) << "holds " << now.size() << " bytes, " << now.substr(0, 1) << " to "
                                 << now.substr(now.empty() ? 0 : now.size() - 1);
    EXPECT_EQ(t.names("shared"), std::vector<std::string>{"a.txt"});
  }
}

// What a colleague's save in place that was killed at each step of its commit leaves, and
// what the next open of the file makes of it, whatever happened in between: the file always
// ends whole, as the killed save left it (its old contents before the cut, its new ones from
// the cut on) or as a later save left it, and nothing either save wrote is lost.
TEST(ReplacementFile, ASaveKilledAtEachStepIsSettledByTheNextOpen)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321, c = 4322, stranger = 4323, g = 5000, colleagues = 5001;
  const std::string old_text(100000, 'o'), new_text(150000, 'n'), later_text(50000, 'l');
  struct Context {
    const Temp_tree& t;
    std::string file;
  };
  using Between = std::function<void(Context&)>;
  // A later save of `text` by `user`, which takes the way `way` ("renamed" or "in place").
  auto later_save = [&](const Other_user& user, const char* way, const std::string& text) {
    return [&, user, way, text](Context& x) {
      const Other_user_run run = run_as_known(user, [&] {
        platform::Replacement_file r;
        if (!r.begin(x.file)) return "not saved: " + r.error();
        const std::string taken = r.writes_in_place() ? "in place" : "renamed";
        return r.write(text) && r.commit() ? taken : "not saved: " + r.error();
      });
      EXPECT_EQ(run.text, way);
    };
  };
  // The owner renames a new file over the document; another colleague writes it in place.
  const Between owner_saves = later_save({a, a, {g}}, "renamed", later_text);
  const Between colleague_saves = later_save({c, c, {g}}, "in place", later_text);
  // The owner takes the group's write permission away.
  const Between made_644 = [&](Context& x) { ASSERT_EQ(::chmod(x.file.c_str(), 0644), 0); };
  // ... saves a start of what the colleague's save was writing, and gives it back.
  // ... and then saves over it anyway, and that save is killed before its rename (by rename),
  // or is refused (in place, through the file's other name): nothing of what the colleague's
  // save left has changed.
  auto saved_over_while_644 = [&](const char* opened_as) {
    return [&, opened_as](Context& x) {
      made_644(x);
      const std::string path = x.t.path(opened_as);
      if (std::string(opened_as) == "shared/a.txt") {
        ASSERT_TRUE(save_killed_at({a, a, {g}}, path, later_text, "renaming"));
        return;
      }
      ASSERT_EQ(::chown(x.t.path("other").c_str(), a, g), 0);
      ASSERT_EQ(::chmod(x.t.path("other").c_str(), 02775), 0);
      const Other_user_run run = run_as_known({a, a, {g}}, [&] {
        platform::Replacement_file r;
        return r.begin(path) && r.write(later_text) && r.commit() ? std::string("saved") : r.error();
      });
      EXPECT_EQ(run.text.rfind("cannot replace " + path + " in place while what a save of it that did not finish "
                               "left stands beside it; nothing was written: " + path + " may be cut short",
                               0),
                0u)
          << run.text;
    };
  };
  const Between start_saved_meanwhile = [&](Context& x) {
    made_644(x);
    later_save({a, a, {g}}, "renamed", new_text.substr(0, 5000))(x);
    ASSERT_EQ(::chmod(x.file.c_str(), 0664), 0);
  };
  // A colleague's open is killed part way through its repair: a file size limit below the
  // new contents' size ends it there, as a kill would.
  const Between repair_killed = [&](Context& x) {
    const Other_user_run run = run_in_child(
        [&] {
          struct rlimit small = {60000, 60000};
          return see_test_users() && take_identity({c, c, {g}}) && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
        },
        [&] { return platform::recover_unfinished_save(x.file).message; });
    EXPECT_FALSE(run.ran) << run.text;
    const std::string now = x.t.read("shared/a.txt");
    EXPECT_TRUE(now.size() > 0 && now.size() < new_text.size() && new_text.compare(0, now.size(), now) == 0)
        << now.size();
  };
  // ... or at a step of its repair.
  auto repair_killed_at = [&](const char* step) {
    return [&, step](Context& x) {
      const Other_user_run run = run_as_known({c, c, {g}}, [&] {
        saver_steps.kill_at = step;
        platform::detail::replacement_step_hook = &saver_step;
        return platform::recover_unfinished_save(x.file).message;
      });
      EXPECT_FALSE(run.ran) << run.text;
    };
  };
  // The owner saves a start of what the killed save was writing through the file's other
  // name, in another folder.
  const Between start_saved_through_other_name = [&](Context& x) {
    ASSERT_EQ(::chown(x.t.path("other").c_str(), a, g), 0);
    ASSERT_EQ(::chmod(x.t.path("other").c_str(), 02775), 0);
    const Other_user_run run = run_as_known({a, a, {g}}, [&] {
      platform::Replacement_file r;
      if (!r.begin(x.t.path("other/a.txt"))) return "not saved: " + r.error();
      const std::string taken = r.writes_in_place() ? "in place" : "renamed";
      return r.write(new_text.substr(0, 5000)) && r.commit() ? taken : "not saved: " + r.error();
    });
    EXPECT_EQ(run.text, "in place");
  };
  // Files of another user, who may not write the document, at the names a save of it through
  // its other name would leave; their new contents are what the cut file holds.
  const Between look_alikes = [&](Context& x) {
    const std::string id = std::to_string(x.t.inode("shared/a.txt"));
    x.t.write("other/.a.txt.new" + id, "");
    x.t.write("other/a.txt.backup" + id, "not the old contents");
    for (const std::string& name : {"other/a.txt.backup" + id, "other/.a.txt.new" + id})
      ASSERT_EQ(::chown(x.t.path(name).c_str(), stranger, stranger), 0);
  };
  const std::string completed =
      ": a save of it did not finish and had cut it short; it was completed from the new contents that save had "
      "written beside it, as if it had finished, and what it held before that save is kept in ";
  struct Row {
    const char* what;
    const char* kill_at;  // in the killed save's commit
    Between between;      // before the open
    const char* set_up;   // "" (a group's document), "ACL", "group ACL" or "another name"
    const char* opened_as;
    std::string holds;              // what the file holds after the open
    std::vector<std::string> kept;  // the visible files of the killed save after it
    std::string told;               // what the open says after the name ("": nothing)
  } rows[] = {
      {"killed once its backup was made", "backup made", nullptr, "", "shared/a.txt", old_text, {"unfinished"},
       ": a save of it did not finish before it changed it, so it is as it was; the new contents that save was "
       "writing are kept in "},
      {"killed once it had cut the file", "cut", nullptr, "", "shared/a.txt", new_text, {"earlier"}, completed},
      {"killed once the file was written", "written", nullptr, "", "shared/a.txt", new_text, {}, ""},
      {"killed once its backup was removed", "backup removed", nullptr, "", "shared/a.txt", new_text, {}, ""},
      {"then the owner saved through a new file", "cut", owner_saves, "", "shared/a.txt", later_text, {"earlier"},
       ""},
      {"then a colleague saved in place", "cut", colleague_saves, "", "shared/a.txt", later_text, {"earlier"}, ""},
      {"a colleague whom an ACL entry alone lets write", "cut", nullptr, "ACL", "shared/a.txt", new_text,
       {"earlier"}, completed},
      {"a colleague whom an ACL entry for a group of theirs lets write", "cut", nullptr, "group ACL",
       "shared/a.txt", new_text, {"earlier"}, completed},
      {"opened through another name", "cut", nullptr, "another name", "other/a.txt", new_text, {"earlier"},
       completed},
      {"killed once its backup was removed, then a start of it saved through another name", "backup removed",
       start_saved_through_other_name, "another name", "shared/a.txt", new_text.substr(0, 5000), {}, ""},
      {"opened through another name beside another user's look-alikes", "cut", look_alikes, "another name",
       "other/a.txt", new_text, {"earlier"}, completed},
      {"the group may no longer write it", "cut", made_644, "", "shared/a.txt", "", {"backup"},
       " may be cut short: a save of it by user colleague (4321) did not finish, and that user may not write "
       "it, so it was not completed; the new contents that save was writing are in "},
      {"the group may no longer write it, and the owner's save over it was killed before its rename", "cut",
       saved_over_while_644("shared/a.txt"), "", "shared/a.txt", "", {"backup"},
       " may be cut short: a save of it by user colleague (4321) did not finish, and that user may not write "
       "it, so it was not completed; the new contents that save was writing are in "},
      {"the group may no longer write it, and the owner saved over it in place", "cut",
       saved_over_while_644("other/a.txt"), "another name", "shared/a.txt", "", {"backup"},
       " may be cut short: a save of it by user colleague (4321) did not finish, and that user may not write "
       "it, so it was not completed; the new contents that save was writing are in "},
      {"then the owner saved a start of its new contents while the group might not write", "cut",
       start_saved_meanwhile, "", "shared/a.txt", new_text.substr(0, 5000), {"earlier", "unfinished"}, ""},
      {"a colleague's repair was killed part way", "cut", repair_killed, "", "shared/a.txt", new_text, {"earlier"},
       completed},
      {"a colleague's repair was killed once it set the old contents aside", "cut", repair_killed_at("set aside"),
       "", "shared/a.txt", new_text, {"earlier"}, completed},
      {"a colleague's repair was killed once it had completed the file", "cut", repair_killed_at("completed"), "",
       "shared/a.txt", new_text, {"earlier"}, completed},
  };
  std::string skipped;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Temp_tree t;
    ASSERT_NO_FATAL_FAILURE(make_group_document(t, old_text, a, g));
    const std::string file = t.path("shared/a.txt");
    const std::string id = std::to_string(t.inode("shared/a.txt"));
    const std::string set_up = row.set_up;
    Other_user saver{b, b, {g}};
    if (set_up == "ACL" || set_up == "group ACL") {
      // "setfacl -m u:4321:rw" (or "g:colleagues:rw") on the owner's 644 file in the owner's
      // own group: the colleague, in no group of the file's, may write it by that entry alone.
      ASSERT_EQ(::chown(file.c_str(), a, a), 0);
      ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
      const bool given = set_up == "ACL" ? give_acl(file, b, 4) : give_acl(file, colleagues, 4, 0x08);
      if (!given) {
        skipped += std::string(skipped.empty() ? "" : ", ") + row.what;
        continue;
      }
      if (set_up == "ACL") saver = {b, b, {g}};
      else saver = {b, b, {g, colleagues}};
    }
    if (set_up == "another name") {
      std::filesystem::create_directory(t.root / "other");
      std::filesystem::create_hard_link(file, t.path("other/a.txt"));
      if (::setxattr(file.c_str(), "user.agrotope.probe", "x", 1, 0) != 0) {
        skipped += std::string(skipped.empty() ? "" : ", ") + row.what;
        continue;
      }
      ::removexattr(file.c_str(), "user.agrotope.probe");
    }

    ASSERT_TRUE(save_killed_at(saver, file, new_text, row.kill_at));
    Context context{t, file};
    if (row.between) row.between(context);

    const std::string opened = t.path(row.opened_as);
    auto open = [&] {
      return run_as_known({a, a, {g}}, [&] { return platform::recover_unfinished_save(opened).message; });
    };
    const Other_user_run first = open();
    ASSERT_TRUE(first.ran);
    if (!row.told.empty()) {
      EXPECT_EQ(first.text.rfind(opened + row.told, 0), 0u) << first.text;
    } else {
      EXPECT_EQ(first.text, "");
    }
    const std::string now = t.read("shared/a.txt");
    EXPECT_TRUE(now == row.holds) << "holds " << now.size() << " bytes";
    std::vector<std::string> kept;
    for (const std::string& name : t.names("shared"))
      if (name[0] != '.' && name != "a.txt") kept.push_back(name);
    EXPECT_EQ(kept.size(), row.kept.size()) << ::testing::PrintToString(kept);
    if (kept.size() != row.kept.size()) continue;
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], "a.txt." + row.kept[i] + id);
    if (row.kept == std::vector<std::string>{"earlier"}) {
      EXPECT_TRUE(t.read("shared/" + kept[0]) == old_text);
    }
    if (row.kept == std::vector<std::string>{"unfinished"}) {
      EXPECT_TRUE(t.read("shared/" + kept[0]) == new_text);
    }
    if (set_up == "another name") {
      // The mark goes once the file is whole, and stays while it may be cut short.
      EXPECT_TRUE(t.read("other/a.txt") == now);
      char mark[64];
      EXPECT_EQ(::getxattr(file.c_str(), "user.agrotope.unfinished_save", mark, sizeof mark) < 0, row.holds != "");
    }
    // Once settled, the next open changes nothing more; what another user left at those names
    // is told again, never taken.
    if (row.holds != "") {
      const std::string again = open().text;
      if (std::string(row.what).find("look-alikes") != std::string::npos)
        EXPECT_EQ(again.rfind(opened + ": a save of it by user stranger (4323) did not finish, and that user "
                                       "may not write it",
                              0),
                  0u)
            << again;
      else
        EXPECT_EQ(again, "");
      EXPECT_TRUE(t.read("shared/a.txt") == row.holds);
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "the file system of /tmp keeps no ACLs or user attributes: not tried: " << skipped;
}

// A file with a second name in its owner's folder, whose owner's save through that name was
// killed once it had cut the file: an open through the first name that cannot look where the
// file's mark leads (a folder closed to that user, a way that loops) says that the file may be
// cut short, naming the place and the system's reason, and changes nothing; the owner, who can
// look, completes the file as before.
TEST(ReplacementFile, WhereASaveLeftItsFilesAndTheOpenerCannotLookTheFileIsNotWhole)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321;
  const std::string old_text(3000, 'o'), new_text(5000, 'n');
  struct Row {
    const char* what;
    bool loops;            // the owner's folder is moved, and a link that leads to itself takes its name
    const char* reason;    // the system's, in the colleague's message
    bool owner_completes;  // else the owner is told the same
  } rows[] = {
      {"the owner's folder is closed to others", false, "Permission denied", true},
      {"a link that leads to itself stands at the folder's name", true, "Too many levels of symbolic links",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Temp_tree t;
    ASSERT_EQ(::chmod(t.root.c_str(), 0755), 0);
    t.write("A/a.txt", old_text);
    const std::string file = t.path("A/a.txt");
    if (::setxattr(file.c_str(), "user.agrotope.probe", "x", 1, 0) != 0)
      GTEST_SKIP() << "the file system of /tmp keeps no user attributes";
    ::removexattr(file.c_str(), "user.agrotope.probe");
    std::filesystem::create_directory(t.root / "B");
    for (const auto& [path, mode] : {std::pair{t.path("A"), 0755u}, std::pair{t.path("B"), 0700u}}) {
      ASSERT_EQ(::chown(path.c_str(), a, a), 0);
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    ASSERT_EQ(::chown(file.c_str(), a, a), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::link(file.c_str(), t.path("B/a.txt").c_str()), 0);
    const std::string backup = t.path("B/a.txt.backup" + std::to_string(t.inode("A/a.txt")));

    ASSERT_TRUE(save_killed_at({a, a, {}}, t.path("B/a.txt"), new_text, "cut"));
    if (row.loops) {
      ASSERT_EQ(::rename(t.path("B").c_str(), t.path("B.moved").c_str()), 0);
      ASSERT_EQ(::symlink("B", t.path("B").c_str()), 0);
    }
    const std::string cut = t.read("A/a.txt");
    auto open_as = [&](const Other_user& user) {
      return run_as_known(user, [&] {
        const platform::Save_recovery recovery = platform::recover_unfinished_save(file);
        return std::string(recovery.whole ? "whole: " : "not whole: ") + recovery.message;
      });
    };
    const std::string not_whole = "not whole: " + file + " may be cut short: ";
    const Other_user_run colleague = open_as({b, b, {}});
    ASSERT_TRUE(colleague.ran);
    EXPECT_EQ(colleague.text.rfind(not_whole, 0), 0u) << colleague.text;
    EXPECT_NE(colleague.text.find(backup), std::string::npos) << colleague.text;
    EXPECT_NE(colleague.text.find(row.reason), std::string::npos) << colleague.text;
    EXPECT_TRUE(t.read("A/a.txt") == cut);

    const Other_user_run owner = open_as({a, a, {}});
    ASSERT_TRUE(owner.ran);
    if (row.owner_completes) {
      EXPECT_EQ(owner.text.rfind("whole: " + file + ": a save of it did not finish and had cut it short", 0),
                0u)
          << owner.text;
      EXPECT_TRUE(t.read("A/a.txt") == new_text);
    } else {
      EXPECT_EQ(owner.text.rfind(not_whole, 0), 0u) << owner.text;
      EXPECT_NE(owner.text.find(row.reason), std::string::npos) << owner.text;
      EXPECT_TRUE(t.read("A/a.txt") == cut);
    }
  }
}

// Messages name another user as "ls -l" does, with the number beside, where the user database
// knows the user, and by the number alone where it does not: an open tells of what a save by a
// user who may not write the file left beside it, and a save of a file of that user's where it
// names its new contents before their rename.
TEST(ReplacementFile, MessagesNameOtherUsersAsTheUserDatabaseKnowsThem)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, g = 5000;
  const struct {
    unsigned user;
    const char* named;
  } rows[] = {{4321, "colleague (4321)"}, {4330, "4330"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.named);
    Temp_tree t;
    ASSERT_EQ(::chmod(t.root.c_str(), 0755), 0);
    t.write("data/a.txt", "old");
    const std::string file = t.path("data/a.txt"), id = std::to_string(t.inode("data/a.txt"));
    // Made after the file, as a save of it makes them; the file holds what the backup holds.
    for (const auto& [name, content] :
         {std::pair{".a.txt.new" + id, "new"}, std::pair{"a.txt.backup" + id, "old"},
          std::pair{".a.txt.tmp" + id, "theirs"}}) {
      t.write("data/" + name, content);
      ASSERT_EQ(::chown(t.path("data/" + name).c_str(), row.user, row.user), 0);
    }
    for (const std::string& path : {t.path("data"), file}) ASSERT_EQ(::chown(path.c_str(), a, a), 0);
    const Other_user_run run = run_as_known({a, a, {g}}, [&] {
      std::string said = platform::recover_unfinished_save(file).message + "\n";
      platform::Replacement_file r;
      return said + (r.begin(file) && r.write("saved") && r.commit() ? r.notice() : r.error());
    });
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.text.rfind(file + ": a save of it by user " + row.named +
                                 " did not finish, and that user may not write it, so it was not acted on",
                             0),
              0u)
        << run.text;
    EXPECT_NE(run.text.find(file + ": a file of user " + std::string(row.named) + " stood at " +
                            t.path("data/.a.txt.tmp") + id),
              std::string::npos)
        << run.text;
  }
}

// An open waits for a save that is still writing the file, and reads what it wrote; a save
// that waited for a save that was then killed settles what that one left before it writes,
// so that its own contents stand.
TEST(ReplacementFile, AnOpenWaitsForASaveStillWritingAndASaveAfterAKilledOneStands)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321, c = 4322, g = 5000;
  const std::string old_text(100000, 'o'), new_text(150000, 'n'), later_text(50000, 'l');
  // An open started while `saver`'s save of `text` pauses at `pause_at` waits for it, and
  // then finds the file whole, holding `text`, with nothing to tell.
  auto open_while_a_save_pauses = [&](const Temp_tree& t, const Other_user& saver, const std::string& text,
                                      const char* pause_at) {
    const std::string file = t.path("shared/a.txt");
    Savers savers;
    savers.start('1', saver, file, text, pause_at);
    ASSERT_EQ(savers.next_line(), "1 ready");
    savers.let_go('1');
    ASSERT_EQ(savers.next_line(), "1 paused");
    // The open says when it finds the save holding the file's lock; until the save goes on,
    // it waits there.
    static std::atomic<bool> open_waits;
    open_waits = false;
    platform::detail::replacement_step_hook = [](const char* step) {
      if (std::strcmp(step, "waiting for lock") == 0) open_waits = true;
    };
    std::future<platform::Save_recovery> open =
        std::async(std::launch::async, [&] { return platform::recover_unfinished_save(file); });
    EXPECT_TRUE(test_support::eventually([] { return open_waits.load(); }));
    EXPECT_EQ(open.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    savers.let_go('1');
    EXPECT_EQ(savers.next_line(), "1 done 1");
    const platform::Save_recovery opened = open.get();
    platform::detail::replacement_step_hook = nullptr;
    EXPECT_EQ(opened.message, "");
    EXPECT_TRUE(opened.whole);
    EXPECT_TRUE(t.read("shared/a.txt") == text);
  };
  {
    Temp_tree t;
    ASSERT_NO_FATAL_FAILURE(make_group_document(t, old_text, a, g));
    open_while_a_save_pauses(t, {b, b, {g}}, new_text, "cut");
  }
  {
    Temp_tree t;
    ASSERT_NO_FATAL_FAILURE(make_group_document(t, old_text, a, g));
    const std::string file = t.path("shared/a.txt");
    const std::string id = std::to_string(t.inode("shared/a.txt"));
    Savers savers;
    ASSERT_NO_FATAL_FAILURE(
        savers.second_after_first_paused(file, {b, b, {g}}, new_text, "cut", {c, c, {g}}, later_text));
    ASSERT_EQ(savers.next_line(), "2 waiting");
    savers.kill('1');
    EXPECT_EQ(savers.next_line(), "2 done 1");
    EXPECT_EQ(run_as_known({a, a, {g}}, [&] { return platform::recover_unfinished_save(file).message; }).text,
              "");
    EXPECT_TRUE(t.read("shared/a.txt") == later_text);
    std::vector<std::string> kept;
    for (const std::string& name : t.names("shared"))
      if (name[0] != '.' && name != "a.txt") kept.push_back(name);
    ASSERT_EQ(kept.size(), 1u) << ::testing::PrintToString(kept);
    EXPECT_EQ(kept[0], "a.txt.earlier" + id);
  }
  {
    // An open that finds what a killed save left waits while the owner's save, which settles
    // it, replaces the file by a new one: it then looks at the new file, which is whole.
    Temp_tree t;
    ASSERT_NO_FATAL_FAILURE(make_group_document(t, old_text, a, g));
    const std::string file = t.path("shared/a.txt");
    ASSERT_TRUE(save_killed_at({b, b, {g}}, file, new_text, "cut"));
    open_while_a_save_pauses(t, {a, a, {g}}, later_text, "locked");
  }
}

// Only what a save in place of the file left is acted on, and what the file holds decides:
// the save's backup and new contents, at the names the file's inode number gives them beside
// the name opened or the name its mark gives, each a regular file of one name and one owner
// who could have written the file, left for this very file (it carries that save's mark, or
// was born before them). Anything else at those names is left alone; a save whose user may not
// write the file now or is not known, a save whose files cannot be proved to be this file's, a
// file this user may not write, or several saves that each could have cut the file, are told
// and nothing is done, and a file that one of them may have cut short is not whole.
TEST(ReplacementFile, OnlyWhatASaveOfTheFileLeftIsActedOnAndWhatTheFileHoldsDecides)
{
  constexpr unsigned mine = ~0u, b = 4321, stranger = 4323, unknown = 4330, g = 5000, colleagues = 5001;
  struct Row {
    const char* what;
    std::string holds = "ne";  // the file
    bool backup = true, temporary = true;  // what stands beside it
    unsigned owner = mine;                 // of the save's files (`mine`: this user's)
    unsigned group = mine;
    unsigned temporary_owner = mine;
    unsigned mode = 0644;  // of the file, which is this user's in group `g`
    const char* extra = "";  // "hard link", "ACL", "group ACL", "second save"
    // How the save's files are tied to the file: "mark" (the save's mark on it), "born
    // before" (the file was born before them, unmarked), "born after" (they were made before
    // the file, which took their inode number's name).
    const char* tie = "mark";
    std::string after;       // what the file holds after the open
    std::vector<std::string> visible;  // the visible names in the folder after it ("<id>": the inode)
    const char* told;                  // the start of the message after the file's name
    bool whole = true;
  } rows[] = {
      {.what = "a save that cut the file short", .after = "new", .visible = {"a.txt", "a.txt.earlier<id>"},
       .told = ": a save of it did not finish and had cut it short"},
      {.what = "a save that finished", .holds = "new", .after = "new", .visible = {"a.txt"}, .told = ""},
      {.what = "a save that ended before the cut", .holds = "old", .after = "old",
       .visible = {"a.txt", "a.txt.unfinished<id>"}, .told = ": a save of it did not finish before it"},
      {.what = "a save that failed and was putting the old contents back", .holds = "ol", .after = "old",
       .visible = {"a.txt", "a.txt.unfinished<id>"},
       .told = ": a save of it failed and ended while it put back what it held before; that was put back"},
      {.what = "a file changed since", .holds = "other", .after = "other",
       .visible = {"a.txt", "a.txt.earlier<id>", "a.txt.unfinished<id>"},
       .told = ": a save of it did not finish, and it was changed since, so nothing was put into it"},
      {.what = "a file changed since, whose backup cannot be set aside", .holds = "other",
       .extra = "immutable backup", .after = "other",
       .visible = {"a.txt", "a.txt.backup<id>", "a.txt.unfinished<id>"},
       .told = ": a save of it did not finish, and it was changed since, so nothing was put into it"},
      {.what = "a save that ended before its new contents took their name", .holds = "old", .temporary = false,
       .after = "old", .visible = {"a.txt"}, .told = ""},
      {.what = "a repair that set the old contents aside and ended", .backup = false, .after = "new",
       .visible = {"a.txt"}, .told = ": a save of it did not finish and had cut it short"},
      {.what = "a backup with another name, as a snapshot made by hard links gives it", .extra = "hard link",
       .after = "new", .visible = {"a.txt", "a.txt.earlier<id>", "other.txt"},
       .told = ": a save of it did not finish and had cut it short"},
      {.what = "a temporary file of another owner", .owner = b, .group = g, .mode = 0664, .after = "ne",
       .visible = {"a.txt", "a.txt.backup<id>"},
       .told = " may be cut short: what stands beside it where a save of it that did not finish leaves its files "
               "is not as such a save leaves them",
       .whole = false},
      {.what = "another user's, in the group that may write the file", .owner = b, .group = g, .temporary_owner = b,
       .mode = 0664, .after = "new", .visible = {"a.txt", "a.txt.earlier<id>"},
       .told = ": a save of it did not finish and had cut it short"},
      {.what = "another user's, where anyone may write the file", .owner = stranger, .group = stranger,
       .temporary_owner = stranger, .mode = 0646, .after = "new", .visible = {"a.txt", "a.txt.earlier<id>"},
       .told = ": a save of it did not finish and had cut it short"},
      {.what = "another user's, whom an ACL entry lets write the file", .owner = b, .group = b, .temporary_owner = b,
       .extra = "ACL", .after = "new", .visible = {"a.txt", "a.txt.earlier<id>"},
       .told = ": a save of it did not finish and had cut it short"},
      {.what = "another user's, who may not write the file", .owner = b, .group = b, .temporary_owner = b,
       .after = "ne", .visible = {"a.txt", "a.txt.backup<id>"},
       .told = " may be cut short: a save of it by user colleague (4321) did not finish, and that user may "
               "not write it",
       .whole = false},
      {.what = "another user's, who may not write the file, holding what the file holds", .holds = "new", .owner = b,
       .group = b, .temporary_owner = b, .after = "new", .visible = {"a.txt", "a.txt.backup<id>"},
       .told = ": a save of it by user colleague (4321) did not finish, and that user may not write it, so "
               "it was not acted on"},
      {.what = "a user the database does not know, whom an ACL entry for a group may let write the file",
       .owner = unknown, .group = unknown, .temporary_owner = unknown, .extra = "group ACL", .after = "ne",
       .visible = {"a.txt", "a.txt.backup<id>"},
       .told = " may be cut short: a save of it by user 4330 did not finish, and whether that user may write it "
               "is not known",
       .whole = false},
      {.what = "a file this user may not write", .mode = 0444, .after = "ne", .visible = {"a.txt", "a.txt.backup<id>"},
       .told = " may be cut short: a save of it did not finish, and you may not write it to complete it",
       .whole = false},
      {.what = "two saves that each could have cut it", .holds = "", .extra = "second save", .after = "",
       .visible = {"a.txt", "a.txt.backup<id>"},
       .told = " may be cut short: 2 saves of it did not finish, and which of them cut it short is not known",
       .whole = false},
      {.what = "an unmarked save of a file born before it", .tie = "born before", .after = "new",
       .visible = {"a.txt", "a.txt.earlier<id>"}, .told = ": a save of it did not finish and had cut it short"},
      {.what = "what a save of an earlier file of the name and inode number left", .holds = "", .tie = "born after",
       .after = "", .visible = {"a.txt", "a.txt.backup<id>"},
       .told = ": what a save that did not finish left beside it was left for an earlier file of this name"},
  };
  auto born = [](const std::string& path) {
    struct statx st;
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) != 0 ||
        !(st.stx_mask & STATX_BTIME))
      return std::pair<long long, long long>{-1, -1};
    return std::pair<long long, long long>{st.stx_btime.tv_sec, st.stx_btime.tv_nsec};
  };
  auto next_tick = [] { ::usleep(30000); };
  std::string skipped;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if ((row.owner != mine || row.temporary_owner != mine) && !can_act_as_other_users()) continue;
    Temp_tree t;
    const std::string extra = row.extra, tie = row.tie;
    const std::string file = t.path("data/a.txt");
    // A save makes its new contents first, then its backup.
    if (tie == "born after") {
      t.write("data/made.new", "new");
      t.write("data/made.backup", "old");
      next_tick();
    }
    t.write("data/a.txt", row.holds);
    const std::string id = std::to_string(t.inode("data/a.txt"));
    const std::string backup = "data/a.txt.backup" + id, temporary = "data/.a.txt.new" + id;
    if (tie == "born before") next_tick();
    if (tie == "born after") {
      std::filesystem::rename(t.path("data/made.backup"), t.path(backup));
      std::filesystem::rename(t.path("data/made.new"), t.path(temporary));
    } else {
      if (row.temporary) t.write(temporary, "new");
      if (row.backup) t.write(backup, "old");
    }
    if (tie != "mark" && born(file).first < 0) {
      skipped += std::string(skipped.empty() ? "" : ", ") + row.what;
      continue;
    }
    if (tie == "mark") {
      // The mark that the save set on the file before it made them.
      const std::string mark = t.path("data/a.txt.backup" + id);
      if (::setxattr(file.c_str(), "user.agrotope.unfinished_save", mark.data(), mark.size(), 0) != 0) {
        skipped += std::string(skipped.empty() ? "" : ", ") + row.what;
        continue;
      }
    }
    if (extra == "second save") {
      // Another save through the file's other name, which its mark gives.
      std::filesystem::create_directory(t.root / "other");
      std::filesystem::create_hard_link(file, t.path("other/b.txt"));
      t.write("other/.b.txt.new" + id, "newer");
      t.write("other/b.txt.backup" + id, "old");
      const std::string mark = t.path("other/b.txt.backup" + id);
      ASSERT_EQ(::setxattr(file.c_str(), "user.agrotope.unfinished_save", mark.data(), mark.size(), 0), 0);
    }
    if (extra == "hard link") std::filesystem::create_hard_link(t.path(backup), t.path("data/other.txt"));
    if (row.owner != mine) {
      ASSERT_EQ(::chown(file.c_str(), ::geteuid(), g), 0);
      ASSERT_EQ(::chown(t.path(backup).c_str(), row.owner, row.group), 0);
    }
    if (row.temporary_owner != mine) {
      ASSERT_EQ(::chown(t.path(temporary).c_str(), row.temporary_owner, row.group == g ? g : row.group), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
    if (extra == "ACL" && !give_acl(file, b, 4)) continue;
    if (extra == "group ACL" && !give_acl(file, colleagues, 4, 0x08)) continue;
    if (extra == "immutable backup" && !set_immutable(t.path(backup), true)) {
      skipped += std::string(skipped.empty() ? "" : ", ") + row.what;
      continue;
    }

    // Opened by this user, on a machine that knows the test's users.
    platform::Save_recovery recovery;
    const Other_user_run opened = run_in_child(see_test_users, [&] {
      recovery = platform::recover_unfinished_save(file);
      return std::string(recovery.whole ? "1" : "0") + recovery.message;
    });
    ASSERT_TRUE(opened.ran);
    recovery.whole = opened.text[0] == '1';
    recovery.message = opened.text.substr(1);
    if (*row.told) {
      EXPECT_EQ(recovery.message.rfind(file + row.told, 0), 0u) << recovery.message;
    } else {
      EXPECT_EQ(recovery.message, "");
    }
    EXPECT_EQ(recovery.whole, row.whole);
    EXPECT_EQ(t.read("data/a.txt"), row.after);
    std::vector<std::string> visible;
    for (const std::string& name : t.names("data"))
      if (name[0] != '.') visible.push_back(name);
    std::vector<std::string> expected;
    for (std::string name : row.visible) {
      if (const std::size_t at = name.find("<id>"); at != std::string::npos) name.replace(at, 4, id);
      expected.push_back(name);
    }
    EXPECT_EQ(visible, expected);
    if (extra == "immutable backup") {
      // A save is settled only when all of it is: the mark that leads to it stays.
      char mark[4096];
      EXPECT_GT(::getxattr(file.c_str(), "user.agrotope.unfinished_save", mark, sizeof mark), 0);
      set_immutable(t.path(backup), false);
    }
  }
  if (!skipped.empty())
    GTEST_SKIP() << "the file system of /tmp keeps no user attributes, birth times or immutable marks: not tried: "
                 << skipped;
}

// What a save left belongs to the file it saved, and to no other: a copy that carries its
// mark, a file whose name begins as its does, and look-alike files of the copy's or the other
// file's own never take it, and the file it belongs to is settled at its own next open.
TEST(ReplacementFile, WhatASaveLeftBelongsToTheFileItSavedAlone)
{
  const std::string stem(200, 'x');
  struct Row {
    const char* what;
    std::string saved;   // the file whose save was killed once it cut it ("" : through a second name)
    std::string opened;  // the other file, opened and saved first
    const char* made;    // how the other file came: "copied with its mark", "its own"
  } rows[] = {
      {"a copy made with its mark", "data/a.txt", "copy/a.txt", "copied with its mark"},
      {"a copy made with its mark, opened once its file was settled", "data/a.txt", "copy/a.txt",
       "copied with its mark, its file settled first"},
      {"a name that is the start of the saved file's", "data/" + stem + ".prm", "data/" + stem, "its own"},
      {"a name the saved file's is the start of", "data/" + stem, "data/" + stem + ".prm", "its own"},
  };
  const std::string old_text(30000, 'o'), new_text(40000, 'n');
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Temp_tree t;
    t.write(row.saved, old_text);
    const std::string saved = t.path(row.saved), other = t.path(row.opened);
    const std::string made = row.made;
    // The file is written in place: it has a second name, so it is marked while it may be cut.
    std::filesystem::create_directories(t.root / "links");
    std::filesystem::create_hard_link(saved, t.path("links/a.txt"));
    if (::setxattr(saved.c_str(), "user.agrotope.probe", "x", 1, 0) != 0) continue;  // no user attributes here
    ::removexattr(saved.c_str(), "user.agrotope.probe");
    if (made == "its own") t.write(row.opened, "");
    const pid_t killed = ::fork();
    if (killed == 0) {
      saver_steps.kill_at = "cut";
      platform::detail::replacement_step_hook = &saver_step;
      platform::Replacement_file r;
      if (r.begin(saved) && r.write(new_text)) (void)r.commit();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_EQ(t.read(row.saved), "");
    const bool copied = made.rfind("copied with its mark", 0) == 0;
    const bool settled_first = made == "copied with its mark, its file settled first";
    if (copied) {
      // As "cp -a" copies it: its contents and its attributes.
      char mark[4096];
      const ssize_t size = ::getxattr(saved.c_str(), "user.agrotope.unfinished_save", mark, sizeof mark);
      ASSERT_GT(size, 0);
      t.write(row.opened, t.read(row.saved));
      ASSERT_EQ(::setxattr(other.c_str(), "user.agrotope.unfinished_save", mark, static_cast<std::size_t>(size), 0), 0);
    }
    // The saved file's own next open finds its save and completes it.
    auto open_saved = [&] {
      const platform::Save_recovery own = platform::recover_unfinished_save(t.path("links/a.txt"));
      EXPECT_EQ(
          own.message.rfind(t.path("links/a.txt") + ": a save of it did not finish and had cut it short", 0),
          0u)
          << own.message;
      EXPECT_TRUE(t.read(row.saved) == new_text);
    };
    if (settled_first) open_saved();
    const std::vector<std::string> left = t.names("data");

    // The other file is opened and saved; what the killed save left stays as it was.
    const platform::Save_recovery opened = platform::recover_unfinished_save(other);
    if (copied) {
      EXPECT_NE(opened.message.find(other + " carries the mark of a save of another file that did not finish"),
                std::string::npos)
          << opened.message;
    } else {
      EXPECT_EQ(opened.message, "");
    }
    EXPECT_TRUE(opened.whole);
    EXPECT_EQ(t.read(row.opened), "");
    platform::Replacement_file r;
    ASSERT_TRUE(r.begin(other) && r.write("saved") && r.commit()) << r.error();
    EXPECT_EQ(t.read(row.opened), "saved");
    EXPECT_TRUE(t.read(row.saved) == (settled_first ? new_text : std::string()));
    EXPECT_EQ(t.names("data"), left);
    if (!settled_first) open_saved();
  }
}

// A save in place whose backup cannot be removed once the file holds the new contents has
// saved the file: it says so and names the backup, and the next open, finding the file
// whole, removes what it left.
TEST(ReplacementFile, ASaveWhoseBackupCannotBeRemovedHasSavedAndSaysSo)
{
  Temp_tree t;
  t.write("data/a.txt", "old");
  const std::string file = t.path("data/a.txt");
  std::filesystem::create_hard_link(file, t.path("a.txt"));  // written in place
  static std::string folder;
  folder = t.path("data");
  if (!set_immutable(folder, true)) GTEST_SKIP() << "the file system of /tmp has no immutable mark";
  set_immutable(folder, false);
  platform::detail::replacement_step_hook = [](const char* step) {
    if (std::strcmp(step, "written") == 0) set_immutable(folder, true);
  };
  platform::Replacement_file r;
  const bool saved = r.begin(file) && r.write("new") && r.commit();
  platform::detail::replacement_step_hook = nullptr;
  set_immutable(folder, false);
  EXPECT_TRUE(saved) << r.error();
  EXPECT_EQ(t.read("data/a.txt"), "new");
  std::vector<std::string> backups = starting_with(t.names("data"), "a.txt.backup");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(r.notice(), file + " was saved, but its backup " + t.path("data/" + backups[0]) +
                            " could not be removed: Operation not permitted; it holds what " + file +
                            " held before this save");
  EXPECT_EQ(platform::recover_unfinished_save(file).message, "");
  EXPECT_EQ(t.names("data"), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(t.read("a.txt"), "new");
}

// Saves in place of a large file killed at moments spread over the time a save takes, each
// followed by another save: the file then always holds that later save's contents, whole.
TEST(ReplacementFile, ASaveKilledAtAnyMomentIsFollowedByALaterSaveThatStands)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321, c = 4322, g = 5000;
  const char* size_text = std::getenv("AGRO_KILLED_SAVE_BYTES");
  const std::size_t size = size_text ? std::strtoul(size_text, nullptr, 10) : (1u << 20);
  Temp_tree t;
  ASSERT_NO_FATAL_FAILURE(make_group_document(t, std::string(size, 'a'), a, g));
  const std::string file = t.path("shared/a.txt");
  // The kills fall anywhere in the time a whole save takes here, from a fixed sequence.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run_as_known({b, b, {g}},
                         [&] {
                           platform::Replacement_file r;
                           return r.begin(file) && r.write(std::string(size, 'z')) && r.commit() ? "saved"
                                                                                                 : r.error();
                         })
                .text,
            "saved");
  const long long whole_save_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - started)
                                      .count();
  std::uint32_t random = 67;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const std::string killed_text(size + static_cast<std::size_t>(round) * 4096, static_cast<char>('b' + round % 20));
    const std::string later_text(size / 2 + static_cast<std::size_t>(round), static_cast<char>('B' + round % 20));
    const pid_t saver = start_as({b, b, {g}}, [&] {
      platform::Replacement_file r;
      if (r.begin(file) && r.write(killed_text)) (void)r.commit();
    });
    random = random * 1103515245u + 12345u;
    ::usleep(static_cast<useconds_t>(static_cast<long long>((random >> 16) % 1000) * whole_save_us / 1000));
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    // The owner renames a new file over it, or a colleague writes it in place.
    const Other_user later = round % 2 ? Other_user{a, a, {g}} : Other_user{c, c, {g}};
    const Other_user_run saved = run_as_known(later, [&] {
      platform::Replacement_file r;
      return r.begin(file) && r.write(later_text) && r.commit() ? std::string("saved") : r.error();
    });
    EXPECT_EQ(saved.text, "saved");
    EXPECT_EQ(run_as_known({a, a, {g}}, [&] { return platform::recover_unfinished_save(file).message; }).text,
              "");
    EXPECT_TRUE(t.read("shared/a.txt") == later_text);
  }
}

// A database writer holds its file: a save of it waits until the writer lets go.
TEST(ReplacementFile, ASaveWaitsForTheWriterOfItsFile)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  Temp_tree t;
  t.write("data/a.qwd", "written by the writer");
  ASSERT_EQ(::chmod(t.root.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(t.path("data").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(t.path("data/a.qwd").c_str(), 0666), 0);
  platform::File_lock writer;
  ASSERT_TRUE(writer.acquire(t.path("data/a.qwd"), std::chrono::milliseconds(0))) << writer.error();
  Savers savers;
  savers.start('2', {4321, 4321, {}}, t.path("data/a.qwd"), "saved", "");
  ASSERT_EQ(savers.next_line(), "2 ready");
  savers.let_go('2');
  EXPECT_EQ(savers.next_line(), "2 waiting");
  EXPECT_EQ(t.read("data/a.qwd"), "written by the writer");
  writer.release();
  EXPECT_EQ(savers.next_line(), "2 done 1");
  EXPECT_EQ(t.read("data/a.qwd"), "saved");
}
