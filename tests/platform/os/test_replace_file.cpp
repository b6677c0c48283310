// Replacing a file, whole or written piece by piece: through a link, keeping permissions,
// saying why it failed; a replacement that fails or is abandoned leaves the old file and no
// temporary file; the temporary file reaches the disk before it is renamed; another user's
// files in a folder a group shares, written in place or replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/os/replace_file.h"
#include "tests/support/durability_trace.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/processes.h"
#include "tests/support/temp_tree.h"

namespace {

unsigned mode_of(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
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
       "File too large"},
      {"stream write past the size limit",
       [&](platform::Replacement_file& r) {
         File_size_limit limit(4096);
         if (!limit.active) return true;
         std::fwrite(big.data(), 1, big.size(), r.stream());
         return r.commit();
       },
       "File too large"},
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

TEST(ReplacementFile, TemporariesOfProcessesThatEndedAreRemovedOthersAreKept)
{
  Temp_tree t;
  t.write("data/out.qwd", "old");
  const std::string dead = std::to_string(ended_process());
  const std::string live = std::to_string(::getppid());
  // What a killed writer of out.qwd leaves: gone after the next replacement.
  const std::vector<std::string> stale = {".out.qwd.tmp" + dead + "_0", ".out.qwd.tmp" + dead + "_12"};
  // Not exactly such a temporary, of a live process, or not a regular file: kept.
  const std::vector<std::string> kept = {
      ".out.qwd.tmp" + live + "_0",  ".out.qwd.tmp" + dead,         ".out.qwd.tmp" + dead + "_",
      ".out.qwd.tmp" + dead + "_1x", ".out.qwd.tmp_" + dead + "_0", ".out.qwd.tmp0_0",
      "out.qwd.tmp" + dead + "_0",   ".in.qwd.tmp" + dead + "_0",   ".out.qwd.tmp" + dead + "_0.bak",
      ".out.qwd.tmp" + dead + "_3",  ".out.qwd.tmp" + dead + "_4"};
  for (const std::string& name : stale) t.write("data/" + name, std::string(1000, 'x'));
  for (std::size_t i = 0; i + 2 < kept.size(); ++i) t.write("data/" + kept[i], "keep");
  std::filesystem::create_directory(t.path("data/" + kept[kept.size() - 2]));
  std::filesystem::create_symlink("out.qwd", t.path("data/" + kept.back()));

  ASSERT_TRUE(platform::replace_file_contents(t.path("data/out.qwd"), "new"));
  EXPECT_EQ(t.read("data/out.qwd"), "new");
  std::vector<std::string> expected = kept;
  expected.push_back("out.qwd");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(t.names("data"), expected);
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
// in the folder's group.
TEST(ReplacementFile, AFileOfAnotherUserInASharedFolder)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  constexpr unsigned a = 1234, b = 4321, g = 5000, left_group = 6000;
  using platform::Link_at_path;
  using platform::Replaced_file;
  struct Case {
    const char* what;
    unsigned owner, group, mode;  // of the old file
    unsigned folder_mode;         // of A's folder with the group G
    Replaced_file kind;
    Link_at_path links;
    bool through_link;    // saved through a link in a folder of B's
    bool size_limit;      // a file size limit stops the write part way, after begin()
    const char* outcome;  // "in place", "new file" or "refused"
    const char* message;  // in error() when not saved
  } cases[] = {
      {"A's document the group may write", a, g, 0664, 02775, Replaced_file::users_document,
       Link_at_path::follow, false, false, "in place", ""},
      {"A's document through a link", a, g, 0664, 02775, Replaced_file::users_document, Link_at_path::follow,
       true, false, "in place", ""},
      {"B's own document in a group B left", b, left_group, 0664, 02775, Replaced_file::users_document,
       Link_at_path::follow, false, false, "in place", ""},
      {"A's document B may not write", a, g, 0644, 02775, Replaced_file::users_document, Link_at_path::follow,
       false, false, "refused", ", which you may not write: Permission denied"},
      {"A's document in a folder where no backup can be made", a, g, 0666, 02755,
       Replaced_file::users_document, Link_at_path::follow, false, false, "refused",
       "no backup of it can be made in its folder"},
      {"A's document, the write stopped part way", a, g, 0664, 02775, Replaced_file::users_document,
       Link_at_path::follow, false, true, "refused", "File too large; its old contents were put back"},
      {"A's program output B may not write", a, a, 0644, 02775, Replaced_file::program_output,
       Link_at_path::follow, false, false, "new file", ""},
      {"A's program output at a name that a link would take", a, a, 0644, 02775,
       Replaced_file::users_document, Link_at_path::replace, false, false, "new file", ""},
  };
  const std::string old_text = "old contents", new_text(20000, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_tree t;
    t.write("shared/a.txt", old_text);
    const std::string file = t.path("shared/a.txt");
    ASSERT_EQ(::chmod(t.root.c_str(), 0755), 0);
    ASSERT_EQ(::chown(t.path("shared").c_str(), a, g), 0);
    ASSERT_EQ(::chmod(t.path("shared").c_str(), c.folder_mode), 0);
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    std::string path = file;
    if (c.through_link) {
      std::filesystem::create_directory(t.root / "links");
      std::filesystem::create_symlink("../shared/a.txt", t.path("links/a.txt"));
      ASSERT_EQ(::chown(t.path("links").c_str(), b, b), 0);
      path = t.path("links/a.txt");
    }
    struct stat before;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const Other_user_run run = run_as({b, b, {g}}, [&] {
      Durability_trace trace;
      platform::Replacement_file r;
      if (!r.begin(path, c.links, c.kind)) return "begin refused\n" + r.error();
      const std::string way = r.writes_in_place() ? "in place" : "new file";
      if (!r.write(new_text)) return "write refused\n" + r.error();
      bool committed = false;
      if (c.size_limit) {
        File_size_limit limit(4096);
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
    if (std::string(c.outcome) == "refused") {
      EXPECT_NE(outcome.find("refused"), std::string::npos) << run.text;
      EXPECT_NE(run.text.find(c.message), std::string::npos) << run.text;
      EXPECT_EQ(t.read("shared/a.txt"), old_text);
    } else {
      EXPECT_EQ(outcome, c.outcome) << run.text;
      EXPECT_TRUE(t.read("shared/a.txt") == new_text);
    }
    if (std::string(c.outcome) == "in place") {
      EXPECT_NE(run.text.find("\nflush backup, flush folder, flush file"), std::string::npos) << run.text;
    }
    if (std::string(c.outcome) == "new file") {
      EXPECT_EQ(after.st_uid, b);
      EXPECT_EQ(after.st_gid, g);  // the folder's
      EXPECT_EQ(after.st_mode & 07777, c.mode);
    } else {
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, c.owner);
      EXPECT_EQ(after.st_gid, c.group);
      EXPECT_EQ(after.st_mode & 07777, c.mode);
    }
    EXPECT_EQ(t.names("shared"), std::vector<std::string>{"a.txt"});  // no backup or temporary left
    if (c.through_link) {
      EXPECT_TRUE(std::filesystem::is_symlink(t.path("links/a.txt")));
    }
  }
}
