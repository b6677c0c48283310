/*
 * Starts child processes, waits for them and collects how they ended. Every start goes through
 * spawn, which resolves the program and start folder, lets Spawn_setup prepare the attributes and
 * file actions, and makes one posix_spawn call. A failed start comes back as a Child_process
 * without a pid but with an error text, which wait_process turns into a Process_result that was
 * never started. A child must be reaped once: by wait_process, by the polling loop that catches
 * standard error, or by the thread start_detached leaves behind. Opening and printing files build
 * on start_detached unless viewer_launcher has been replaced.
 */
#include "platform/os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/os/folder_handle.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"

extern char** environ;

namespace platform {

namespace {

std::string current_folder()
{
  std::vector<char> buf(4096);
  // ERANGE means the buffer was too small, so it doubles from 4096 bytes. At exactly 1 MiB it
  // still doubles once, so 2 MiB is the last size tried; other errors give up at once with an
  // empty result.
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
  return std::string(buf.data());
}

std::string absolute(const std::string& path)
{
  if (path.empty() || path[0] == '/') return path;
  std::string cwd = current_folder();
  // Without a known working folder the path stays relative instead of being wrongly rooted at "/".
  if (cwd.empty()) return path;
  if (cwd.back() != '/') cwd += '/';
  return cwd + path;
}

// The spawn attributes and file actions, released however spawning ends.
struct Spawn_setup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  int failed = 0;
  // `error_fd` >= 0 becomes the child's standard error; `held_folder` >= 0 its working
  // folder (taken before the descriptors are closed).
  Spawn_setup(const std::string& working_folder, int held_folder, bool new_session, int error_fd)
  {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // File actions run in the child in the order they are added. The copy onto descriptor 2 has to
    // precede the closing of everything from 3 up, which would otherwise close error_fd first. The
    // copy also loses the close-on-exec flag that the pipe's own descriptor carries.
    if (error_fd >= 0)
      if (int e = posix_spawn_file_actions_adddup2(&actions, error_fd, 2)) failed = e;
    if (held_folder >= 0)
      if (int e = posix_spawn_file_actions_addfchdir_np(&actions, held_folder)) failed = e;
    // Only 0, 1 and 2 go to the child: descriptors the parent holds open (databases,
    // report files) must not stay open for as long as the child runs.
    if (int e = posix_spawn_file_actions_addclosefrom_np(&actions, 3)) failed = e;
    if (!working_folder.empty())
      if (int e = posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str())) failed = e;
    // Blocked and ignored signals survive an exec, so the child gets an empty mask and default
    // handling for all signals, whatever this program has set for itself. The mask and the default
    // set count only because their flags are given here.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (new_session) flags |= POSIX_SPAWN_SETSID;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, flags);
  }
  ~Spawn_setup()
  {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  Spawn_setup(const Spawn_setup&) = delete;
  Spawn_setup& operator=(const Spawn_setup&) = delete;
};

// This program's environment with `extra` on top: a variable named in `extra` is left out
// of the inherited ones. The pointers point into `extra` and into `environ`.
std::vector<char*> child_environment(const Environment_entries& extra)
{
  std::vector<char*> entries;
  // The name is what stands before the first "=": "PATH=/bin" gives "PATH", and an entry without
  // "=" is its own name.
  auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  for (char** inherited = environ; inherited && *inherited; ++inherited) {
    const std::string_view name = name_of(*inherited);
    const bool replaced = std::any_of(extra.begin(), extra.end(),
                                      [&](const std::string& entry) { return name_of(entry) == name; });
    if (!replaced) entries.push_back(*inherited);
  }
  for (const std::string& entry : extra) entries.push_back(const_cast<char*>(entry.c_str()));
  entries.push_back(nullptr);
  return entries;
}

Child_process spawn(const std::vector<std::string>& argv, const Start_folder& working_folder,
                    bool new_session, int error_fd = -1, const Environment_entries& environment = {})
{
  Child_process child;
  if (argv.empty() || argv[0].empty()) {
    child.error = "no program given";
    return child;
  }
  std::string program = argv[0];
  bool search_path = program.find('/') == std::string::npos;
  // The child changes folder before it runs the program, so a relative path has to be made
  // absolute here. With the caller in /a and the child starting in /b, "bin/x" must become
  // /a/bin/x, not be looked up as /b/bin/x. The child also sees this resolved path as its argv[0].
  if (!search_path) program = absolute(resolve_path(program));

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  args.push_back(program.data());
  // posix_spawn wants writable char pointers, so the arguments are copied. The vector of copies is
  // complete before any pointer into it is taken and must not grow afterwards, or the pointers in
  // args would dangle.
  std::vector<std::string> copies(argv.begin() + 1, argv.end());
  for (auto& a : copies) args.push_back(a.data());
  args.push_back(nullptr);

  // A held folder takes precedence over a path. One that is not open is an error, because carrying
  // on would start the child in the caller's folder instead.
  const int held = working_folder.held ? working_folder.held->descriptor() : -1;
  if (working_folder.held && held < 0) {
    child.error = "cannot start " + argv[0] + ": its working folder is not open";
    return child;
  }
  const std::string folder =
      working_folder.held || working_folder.path.empty() ? std::string() : resolve_path(working_folder.path);
  const std::string shown_folder = working_folder.held ? working_folder.held->shown_path() : folder;
  Spawn_setup setup(folder, held, new_session, error_fd);
  if (setup.failed) {
    child.error = std::string("cannot prepare the start of ") + argv[0] + ": " + std::strerror(setup.failed);
    return child;
  }
  std::vector<char*> child_env;
  if (!environment.empty()) child_env = child_environment(environment);
  // The child writes to the same standard output and error: what is still held in this
  // program's buffers goes out first, or it would follow the child's lines, cut wherever a
  // buffer happened to fill.
  std::fflush(stdout);
  std::fflush(stderr);
  char** const envp = environment.empty() ? environ : child_env.data();
  pid_t pid = -1;
  // Both calls return the error number itself instead of setting errno, so the message below is
  // built from e.
  int e = search_path ? ::posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, args.data(), envp)
                      : ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, args.data(), envp);
  if (e != 0) {
    child.error = "cannot start " + argv[0];
    if (!shown_folder.empty()) child.error += " in " + shown_folder;
    child.error += std::string(": ") + std::strerror(e);
    return child;
  }
  child.pid = pid;
  return child;
}

void fill_from_status(Process_result& r, int status)
{
  if (WIFEXITED(status)) {
    r.exited = true;
    r.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // The exit status keeps its -1 here, so a child ended by a signal cannot pass for one that
    // exited with 0.
    r.signal = WTERMSIG(status);
  }
}

Viewer_launcher viewer_launcher = nullptr;

// start_detached has further parameters, whose defaults are lost through a function pointer; this
// wrapper has the exact shape of Viewer_launcher.
bool default_launcher(const std::vector<std::string>& argv)
{
  return start_detached(argv);
}

bool unreserved_in_url(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

std::string file_url(const std::string& absolute_path)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolute_path) {
    if (unreserved_in_url(c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

}  // namespace

Child_process start_process(const std::vector<std::string>& argv, const Start_folder& working_folder)
{
  return spawn(argv, working_folder, false);
}

Process_result wait_process(Child_process& child)
{
  Process_result r;
  if (!child.running()) {
    r.error = child.error.empty() ? "no process to wait for" : child.error;
    return r;
  }
  r.started = true;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(child.pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  // Cleared even when waiting failed: the system may give a reaped child's number to another
  // process, which a later wait or signal would then hit.
  child.pid = -1;
  if (got < 0) {
    r.error = std::string("cannot wait for the child: ") + std::strerror(errno);
    return r;
  }
  fill_from_status(r, status);
  return r;
}

bool signal_process(const Child_process& child, int signal)
{
  // The running() test must come first, since kill with pid -1 would signal every process this
  // user may signal.
  return child.running() && ::kill(child.pid, signal) == 0;
}

Process_result run_process(const std::vector<std::string>& argv, const Start_folder& working_folder,
                           const Environment_entries& environment)
{
  Child_process child = spawn(argv, working_folder, false, -1, environment);
  return wait_process(child);
}

Process_result run_process_catching_errors(const std::vector<std::string>& argv,
                                           const Start_folder& working_folder,
                                           const Environment_entries& environment)
{
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    Process_result r;
    r.error = "cannot start " + (argv.empty() ? std::string("a program") : argv[0]) +
              ": no pipe for its standard error: " + std::strerror(errno);
    return r;
  }
  // This program's copy of the write end is closed right after the start; while it stayed open,
  // the read below could never report the end of the pipe.
  Child_process child = spawn(argv, working_folder, false, fds[1], environment);
  ::close(fds[1]);
  if (!child.running()) {
    ::close(fds[0]);
    return wait_process(child);
  }

  // Read while the child runs. A program the child started may keep the pipe open after the
  // child has ended, so the child's end is watched too: once it has ended, what is waiting
  // in the pipe is taken and reading stops.
  std::string caught;
  bool cut = false;
  bool ended = false;
  int status = 0;
  char buffer[4096];
  for (;;) {
    pollfd ready{fds[0], POLLIN, 0};
    // While the child runs, each wait lasts at most 200 ms, so that its end is noticed even if the
    // pipe stays silent. Afterwards the timeout is 0: waiting bytes are still read, and the first
    // empty poll ends the loop.
    const int n = ::poll(&ready, 1, ended ? 0 : 200);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) {
      if (ended) break;
      // This reaps the child, so its status is kept for later and wait_process must not be called
      // for it again.
      pid_t got = ::waitpid(child.pid, &status, WNOHANG);
      if (got == child.pid) ended = true;
      continue;
    }
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Every write end is closed, but the child may still be running; wait_process below then
    // blocks until it ends.
    if (got == 0) break;
    // With 65000 bytes kept and 4096 read, room is 536: that many are appended, 3560 are dropped
    // and the cut is noted. Once room is 0, reading continues only to keep the pipe empty.
    const std::size_t room = caught_error_limit - caught.size();
    const std::size_t take = std::min(room, static_cast<std::size_t>(got));
    caught.append(buffer, take);
    if (take < static_cast<std::size_t>(got)) cut = true;
  }
  ::close(fds[0]);

  Process_result r;
  if (ended) {
    child.pid = -1;
    r.started = true;
    fill_from_status(r, status);
  } else {
    r = wait_process(child);
  }
  r.error_output = std::move(caught);
  r.error_output_cut = cut;
  return r;
}

bool start_detached(const std::vector<std::string>& argv, const Start_folder& working_folder,
                    std::string* error)
{
  // Success means only that the program was started; how it ends later is not reported to the
  // caller.
  Child_process child = spawn(argv, working_folder, true);
  if (!child.running()) {
    if (error) *error = child.error;
    return false;
  }
  // A waiting thread per child reaps it whenever it ends, without touching the program's
  // SIGCHLD disposition (which would break the waits of run_process).
  pid_t pid = child.pid;
  std::thread([pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

std::vector<std::string> viewer_command(std::string_view path)
{
  std::string name(path);
  std::string anchor;
  size_t hash = name.find('#');
  // An existing file whose name contains "#" wins over reading the rest as an anchor. Otherwise
  // "help.html#top" is split at the first "#" into "help.html" and "#top".
  if (hash != std::string::npos && !path_exists(name)) {
    anchor = name.substr(hash);
    name.erase(hash);
  }
  std::string target = absolute(resolve_path(name));
  // The anchor is added after encoding, because file_url would turn its "#" into "%23" and make it
  // part of the file name.
  if (!anchor.empty()) target = file_url(target) + anchor;
  return {"xdg-open", target};
}

bool open_with_viewer(std::string_view path, std::string* error)
{
  std::vector<std::string> argv = viewer_command(path);
  // A replaced launcher has no way to give a reason, so error stays untouched when it returns
  // false.
  if (viewer_launcher) return viewer_launcher(argv);
  return start_detached(argv, {}, error);
}

bool print_file(std::string_view path)
{
  std::vector<std::string> argv = {"lp", absolute(resolve_path(path))};
  return (viewer_launcher ? viewer_launcher : default_launcher)(argv);
}

void set_viewer_launcher(Viewer_launcher launcher)
{
  viewer_launcher = launcher;
}

std::string program_start_problem(const std::string& native_path)
{
  if (std::string problem = regular_file_problem(native_path); !problem.empty()) return problem;
  if (::access(native_path.c_str(), X_OK) != 0)
    return std::string("cannot be run (") + std::strerror(errno) + ")";
  // The first bytes tell what the system's program loader takes: an ELF program, or a
  // script naming its interpreter. A Windows program ("MZ") or a text without "#!" fails
  // to start with "Exec format error".
  const int fd = ::open(native_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  // Running a program needs no read permission, so one that may be executed but not read is not
  // reported as a problem.
  if (fd < 0)
    return errno == EACCES ? std::string() : std::string("cannot be read (") + std::strerror(errno) + ")";
  unsigned char start[4] = {};
  size_t have = 0;
  int read_error = 0;
  // A read may deliver fewer than four bytes, so it is repeated until the array is full or the
  // file ends. Shorter files leave have below 4, which the tests below check before looking at the
  // bytes.
  while (have < sizeof start) {
    const ssize_t n = ::read(fd, start + have, sizeof start - have);
    if (n > 0) {
      have += static_cast<size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      read_error = errno;
      break;
    }
  }
  ::close(fd);
  if (read_error) return std::string("cannot be read (") + std::strerror(read_error) + ")";
  if (have >= 4 && start[0] == 0x7f && start[1] == 'E' && start[2] == 'L' && start[3] == 'F') return {};
  if (have >= 2 && start[0] == '#' && start[1] == '!') return {};
  if (have >= 2 && start[0] == 'M' && start[1] == 'Z')
    return "is a Windows program, which this system cannot start";
  return "is no program this system can start (neither an ELF program nor a script beginning with \"#!\")";
}

}  // namespace platform
