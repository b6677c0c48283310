// The lock a writer holds on its file: a second holder waits, then gives up or takes it
// when the first lets go, and never takes a lock on a file that was removed meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "platform/os/file_lock.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_tree.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// How many descriptors of this process are open on `path`: a holder that waits for the
// lock has opened the file first.
int descriptors_on(const std::string& path)
{
  int count = 0;
  std::error_code ec;
  const fs::path file = fs::canonical(path, ec);
  for (fs::directory_iterator fd("/proc/self/fd", ec), end; !ec && fd != end; fd.increment(ec)) {
    std::error_code unreadable;  // a descriptor closed meanwhile
    if (fs::read_symlink(fd->path(), unreadable) == file) ++count;
  }
  return count;
}

TEST(FileLock, ASecondHolderWaitsThenGivesUpOrTakesIt)
{
  Temp_tree tree;
  const std::string path = tree.path("data.QWD");
  tree.write("data.QWD", "x");
  platform::File_lock first;
  ASSERT_TRUE(first.acquire(path, 0ms)) << first.error();

  platform::File_lock second;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(second.acquire(path, 300ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(second.error().rfind("another program is writing it", 0), 0u) << second.error();
  EXPECT_FALSE(second.held());

  // Let go once the second one has opened the file to wait for it: it takes the lock. (The
  // waits are far longer than the test needs, so that only a lock never let go ends them.)
  auto waiting =
      std::async(std::launch::async, [&] { return second.acquire(path, test_support::hang_guard); });
  ASSERT_TRUE(test_support::eventually([&] { return descriptors_on(path) == 2; }));
  first.release();
  EXPECT_TRUE(waiting.get()) << second.error();
  EXPECT_TRUE(second.held());

  // The first holder removes the file before it lets go: the waiting one must not write
  // a file nobody finds any more.
  platform::File_lock third;
  waiting = std::async(std::launch::async, [&] { return third.acquire(path, test_support::hang_guard); });
  ASSERT_TRUE(test_support::eventually([&] { return descriptors_on(path) == 2; }));
  fs::remove(path);
  second.release();
  EXPECT_FALSE(waiting.get());
  EXPECT_NE(third.error().find("was removed or replaced"), std::string::npos) << third.error();

  platform::File_lock missing;
  EXPECT_FALSE(missing.acquire(tree.path("none.QWD"), 0ms));
  EXPECT_NE(missing.error().find("No such file"), std::string::npos) << missing.error();
}

}  // namespace
