#pragma once
// A child process that sees a user database of the test's own: /etc/passwd and /etc/group
// replaced, in a mount namespace of the child's, by the lines given, so that the users and
// groups a test acts as are known by name and membership as on a machine that has them. Only
// root can make one; call it in a child (run_in_child's prepare) before it takes another
// identity.
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <string>

inline bool see_user_database(const std::string& passwd_lines, const std::string& group_lines)
{
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return false;
  char folder[] = "/tmp/agro_users_XXXXXX";
  if (!::mkdtemp(folder)) return false;
  bool done = true;
  for (const auto& [file, lines] : {std::pair{std::string("/etc/passwd"), passwd_lines},
                                    std::pair{std::string("/etc/group"), group_lines}}) {
    const std::string copy = std::string(folder) + "/" + file.substr(5);
    std::ofstream(copy) << lines;
    done = done && ::mount(copy.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0;
    ::unlink(copy.c_str());  // the mount keeps it
  }
  ::rmdir(folder);
  return done;
}

// The users that the tests of saves by several users act as, as a machine that has them knows
// them: the owner 1234, the colleagues 4321 and 4322 in the group 5000 that shares a folder
// (4321 also in 5001), and 4323, in none of those groups.
inline bool see_test_users()
{
  return see_user_database(
      "root:x:0:0::/root:/bin/sh\nowner:x:1234:1234::/:/bin/sh\n"
      "colleague:x:4321:4321::/:/bin/sh\nsecond:x:4322:4322::/:/bin/sh\n"
      "stranger:x:4323:4323::/:/bin/sh\n",
      "root:x:0:\nowner:x:1234:\ncolleague:x:4321:\nsecond:x:4322:\nstranger:x:4323:\n"
      "shared:x:5000:colleague,second\ncolleagues:x:5001:colleague\n");
}
