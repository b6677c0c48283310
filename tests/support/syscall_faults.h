#pragma once
// Failures of the system calls on one file, as a failing disk or a full one gives them: once
// set, every call of the kinds asked on a descriptor then open on the file (or on whatever
// takes that descriptor's number after it is closed, which the child keeps from happening
// while fewer than 16 descriptors are open at once) fails with the error asked (EIO,
// ENOSPC ...) and is not made. A filter of the system's (seccomp) does it, and it cannot be
// taken back: set it only in a child made by in_child(), which hands back what the code
// under test said.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace syscall_faults {

// The kinds of call that fail.
enum Calls : unsigned {
  writes = 1,   // write, writev, pwrite64, pwritev, pwritev2
  flushes = 2,  // fsync, fdatasync
  closes = 4,   // close
};

// Low descriptor numbers held in the child until the failure is set: the file under test
// gets a number above them, and once they are let go, the descriptors that the process
// makes after the file's is closed (a sanitizer's own pipe, say) take them rather than the
// file's number, on which every call fails.
inline std::vector<int>& held_low_numbers()
{
  static std::vector<int> held;
  return held;
}

inline void hold_low_numbers()
{
  for (int i = 0; i < 16; ++i)
    if (const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0) held_low_numbers().push_back(fd);
}

inline void let_go_of_low_numbers()
{
  for (const int fd : held_low_numbers()) ::close(fd);
  held_low_numbers().clear();
}

// The descriptors of this process that are open on the file `path` names.
inline std::vector<int> descriptors_of(const std::string& path)
{
  std::vector<int> found;
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string name = entry.path().filename().string();
    const int fd = std::stoi(name);
    struct stat open {};
    if (::fstat(fd, &open) == 0 && open.st_dev == target.st_dev && open.st_ino == target.st_ino)
      found.push_back(fd);
  }
  return found;
}

// From now on the calls of `calls` on every descriptor now open on `path` fail with `error`.
// False when no descriptor is open on it or the filter could not be set.
inline bool fail_calls_on(const std::string& path, unsigned calls, int error)
{
  const std::vector<int> fds = descriptors_of(path);
  let_go_of_low_numbers();
  if (fds.empty()) return false;
  std::vector<unsigned> numbers;
  if (calls & writes)
    numbers.insert(numbers.end(), {SYS_write, SYS_writev, SYS_pwrite64, SYS_pwritev, SYS_pwritev2});
  if (calls & flushes) numbers.insert(numbers.end(), {SYS_fsync, SYS_fdatasync});
  if (calls & closes) numbers.push_back(SYS_close);

  // Another architecture's calls and calls of other kinds are allowed; a call of the kinds
  // asked on one of the descriptors (the first argument, whose low 32 bits hold it) fails.
  std::vector<sock_filter> program;
  auto add = [&](sock_filter step) { program.push_back(step); };
  add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // A test that matches jumps past the tests after it and the "allow" that follows them.
  for (std::size_t i = 0; i < numbers.size(); ++i)
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, numbers[i], static_cast<unsigned char>(numbers.size() - i), 0));
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
  for (std::size_t i = 0; i < fds.size(); ++i)
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(fds[i]),
                 static_cast<unsigned char>(fds.size() - i), 0));
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));

  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// What the code under test said in the child.
struct Outcome {
  bool ended = false;   // the child handed back its outcome and ended
  bool result = false;  // what the operation returned
  std::string text;     // its reason, or why the child said nothing
};

// Runs `act` in a child process and hands back its result and text. The child ends with
// _exit, so nothing of the parent's (its folders, its test state) is undone twice.
inline Outcome in_child(const std::function<bool(std::string& text)>& act)
{
  Outcome outcome;
  int channel[2];
  if (::pipe(channel) != 0) {
    outcome.text = "no pipe";
    return outcome;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    hold_low_numbers();
    std::string text;
    const bool result = act(text);
    const std::string message = (result ? "1" : "0") + text;
    std::size_t sent = 0;
    while (sent < message.size()) {
      const ssize_t n = ::write(channel[1], message.data() + sent, message.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(sent == message.size() ? 0 : 1);
  }
  ::close(channel[1]);
  std::string message;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    outcome.text = "the child did not start or was lost";
    return outcome;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
    outcome.text = WIFSIGNALED(status) ? "the child ended by signal " + std::to_string(WTERMSIG(status))
                                       : "the child said nothing";
    return outcome;
  }
  outcome.ended = true;
  outcome.result = message[0] == '1';
  outcome.text = message.substr(1);
  return outcome;
}

}  // namespace syscall_faults
