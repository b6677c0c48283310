#pragma once
// Work done as another user: a child process takes that user's identity (user, primary group
// and supplementary groups), runs a function and hands back the text it returns. Only root
// can take another identity: a test that needs one skips when it does not run as root.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct Other_user {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;  // supplementary groups
};

struct Other_user_run {
  bool ran = false;  // the child took the identity and returned from the function
  std::string text;  // what the function returned
};

// Root may act as another user here.
inline bool can_act_as_other_users()
{
  return ::geteuid() == 0;
}

// Work done in a child process that `prepare` first sets up (its identity, its limits, what
// it sees of the system): the text `work` returns comes back. Not `ran` when `prepare`
// returned false or the child did not end well.
inline Other_user_run run_in_child(const std::function<bool()>& prepare,
                                   const std::function<std::string()>& work)
{
  Other_user_run run;
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return run;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    if (!prepare()) ::_exit(2);
    const std::string text = work();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(pipe_ends[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  if (child > 0) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
      run.text.append(buffer, static_cast<std::size_t>(n));
    int status = -1;
    run.ran = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ::close(pipe_ends[0]);
  return run;
}

// This process takes `user`'s identity: its groups, then its group, then the user.
inline bool take_identity(const Other_user& user)
{
  return ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setgid(user.gid) == 0 &&
         ::setuid(user.uid) == 0;
}

inline Other_user_run run_as(const Other_user& user, const std::function<std::string()>& work)
{
  return run_in_child([&] { return take_identity(user); }, work);
}

// Why `user` cannot start `program` from where the build put it: this process cannot act as
// another user (only root can), or the checkout lies in a folder that other users may not
// enter (such as root's home). Empty when it can. A test that starts the suite's programs as
// another user skips then: it would test the folder, not the program.
inline std::string program_out_of_reach(const Other_user& user, const std::string& program)
{
  const Other_user_run run =
      run_as(user, [&] { return ::access(program.c_str(), X_OK) == 0 ? std::string() : std::string("no"); });
  if (!run.ran) return "cannot act as user " + std::to_string(user.uid) + " (only root can)";
  if (run.text.empty()) return std::string();
  return program + " cannot be started by user " + std::to_string(user.uid) +
         " (a folder above it is closed to other users)";
}
