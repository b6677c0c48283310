// Every pair of events that can meet a save of a document in a folder its group shares: a
// first save, killed or paused at each step of its commit, or run whole; something that
// happens beside the file meanwhile; and a second actor (the owner's open, the owner's save, a
// colleague's save), run whole or killed at each of its steps. Then the first save goes on if it
// was paused, and the owner opens the file once more (through a second name of it, where the
// shared folder was closed to the owner meanwhile). Whatever the pair, the file then holds one
// version whole and the open says so, or the open says that it may be cut short and where its
// contents are; nothing that stood whole at the name is lost without a word, no save told that
// it saved is undone but by a later save, no failed save's contents stand, nothing another user
// made is deleted, and no process crashes.
//
// Each actor is a process of its own, acting as its user, so that a kill is a real SIGKILL at
// the named step; cases run in worker processes side by side, one for each processor the test
// may run on. Which of two actors acted first is judged by the order of the steps they told,
// never by when the test looked: a step told under the file's lock is told while that lock is
// held, so that the steps of two saves are in the order the lock let them act. The steps are
// found by running each kind of save once whole, and each second actor once whole in its case,
// so that steps the library adds are tried too. Every actor skips the wait for the disk (scratch
// outputs): the bytes and steps are the same, and a killed process loses nothing that a flush
// would keep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/durability.h"
#include "platform/os/replace_file.h"
#include "platform/os/unfinished_save.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_tree.h"
#include "tests/support/user_database.h"

namespace {

constexpr unsigned owner_id = 1234, colleague_id = 4321, second_colleague_id = 4322, group_id = 5000;
const Other_user the_owner{owner_id, owner_id, {group_id}};
const Other_user the_colleague{colleague_id, colleague_id, {group_id}};
const Other_user the_second_colleague{second_colleague_id, second_colleague_id, {group_id}};

// Short contents of letters of their own, so that whatever a file holds says whose it is, and a
// start of one is told from the whole.
const std::string old_text(300, 'o');
const std::string first_text(400, 'f');
const std::string owner_text(350, 's');        // the owner's second save
const std::string colleague_text(450, 'c');    // 4322's second save
const std::string replacing_text(260, 'r');    // 4322's file put where a save's new contents stood
const std::string planted_tmp_text(270, 'p');  // 4322's files at the names a save uses
const std::string planted_new_text(280, 'q');

// ---- The first save, the disturbance and the second actor of a case ----

enum class First_kind { owner_renames, owner_in_place, colleague_in_place, owner_new_name };
constexpr First_kind first_kinds[] = {First_kind::owner_renames, First_kind::owner_in_place,
                                      First_kind::colleague_in_place, First_kind::owner_new_name};
const char* name_of(First_kind k)
{
  switch (k) {
    case First_kind::owner_renames:
      return "owner's save by rename";
    case First_kind::owner_in_place:
      return "owner's save in place (hard link)";
    case First_kind::colleague_in_place:
      return "4321's save in place";
    case First_kind::owner_new_name:
      return "owner's save to a new name";
  }
  return "";
}
const Other_user& user_of(First_kind k)
{
  return k == First_kind::colleague_in_place ? the_colleague : the_owner;
}

enum class Way { killed, paused, whole };

enum class Disturbance { none, loses_write, snapshot, replaced_leftover, planted, closed_to_opener };
constexpr Disturbance disturbances[] = {Disturbance::none,     Disturbance::loses_write,
                                        Disturbance::snapshot, Disturbance::replaced_leftover,
                                        Disturbance::planted,  Disturbance::closed_to_opener};
const char* name_of(Disturbance d)
{
  switch (d) {
    case Disturbance::none:
      return "nothing meanwhile";
    case Disturbance::loses_write:
      return "4321 loses write";
    case Disturbance::snapshot:
      return "hard-link snapshot";
    case Disturbance::replaced_leftover:
      return "4322 replaced the new contents' file";
    case Disturbance::planted:
      return "4322 planted files";
    case Disturbance::closed_to_opener:
      return "the leftovers' folder cannot be searched by the opener";
  }
  return "";
}

enum class Second_kind { owner_opens, owner_saves, colleague_saves };
constexpr Second_kind second_kinds[] = {Second_kind::owner_opens, Second_kind::owner_saves,
                                        Second_kind::colleague_saves};
const char* name_of(Second_kind s)
{
  switch (s) {
    case Second_kind::owner_opens:
      return "owner opens";
    case Second_kind::owner_saves:
      return "owner saves";
    case Second_kind::colleague_saves:
      return "4322 saves";
  }
  return "";
}

struct Case {
  First_kind kind;
  Way way;
  int first_at;  // the hook call the first save is killed or paused at (1 on); 0 when whole
  Disturbance disturbance;
  Second_kind second;
  int second_at;  // the hook call the second actor is killed at; 0 when it runs whole
};

// ---- Actors: child processes that act as a user and say what happens ----

// What an actor's process does at each step its save or open tells: says it, and at the
// `stop_at`-th ends its process, or says it pauses and waits for the driver's byte.
struct Actor_plan {
  int report = -1;
  int go = -1;
  int stop_at = 0;
  bool pause = false;
  int calls = 0;
};
Actor_plan plan;

// One count that a worker and every actor it starts share, in memory they all see: each step an
// actor tells, and each look of the worker at the file, takes the next number, its place in the
// order of what happened. The worker looks only while every actor is paused or ended.
std::atomic<long long>* shared_order = nullptr;

bool share_order()
{
  if (shared_order) return true;
  void* at = ::mmap(nullptr, sizeof(std::atomic<long long>), PROT_READ | PROT_WRITE,
                    MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return false;
  shared_order = new (at) std::atomic<long long>(0);
  return true;
}

long long next_place()
{
  return shared_order->fetch_add(1) + 1;
}

// Records on an actor's pipe end with this byte: messages hold line ends.
constexpr char record_end = '\x1e';

void tell(const std::string& record)
{
  const std::string out = record + record_end;
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t n = ::write(plan.report, out.data() + done, out.size() - done);
    if (n <= 0) ::_exit(3);
    done += static_cast<std::size_t>(n);
  }
}

void actor_step(const char* step)
{
  tell("step " + std::to_string(next_place()) + " " + step);
  if (++plan.calls != plan.stop_at) return;
  if (!plan.pause) ::raise(SIGKILL);
  tell("paused");
  char byte;
  if (::read(plan.go, &byte, 1) != 1) ::_exit(4);
  tell("resumed " + std::to_string(next_place()));
}

// What an actor reports when its save or open returns: whether it saved (or found the file
// whole), and what it said.
std::string outcome(bool ok, const std::string& text)
{
  return std::string("done ") + (ok ? "1 " : "0 ") + text;
}

std::string save_work(const std::string& file, const std::string& text)
{
  platform::Replacement_file r;
  const bool saved = r.begin(file) && r.write(text) && r.commit();
  return outcome(saved, saved ? r.notice() : r.error());
}

std::string open_work(const std::string& file)
{
  const platform::Save_recovery recovery = platform::recover_unfinished_save(file);
  return outcome(recovery.whole, recovery.message);
}

// Descriptors the driver holds, closed in every actor it starts.
std::vector<int> driver_fds;

void forget(int& fd)
{
  if (fd < 0) return;
  driver_fds.erase(std::remove(driver_fds.begin(), driver_fds.end(), fd), driver_fds.end());
  ::close(fd);
  fd = -1;
}

struct Actor {
  std::string content;  // what its save writes; empty for an open
  int stop_at = 0;
  bool pause = false;
  pid_t pid = -1;
  int report = -1;
  int go = -1;
  std::string pending;
  std::vector<std::string> steps;
  std::vector<long long> places;  // each step's place in the order of what happened
  long long resumed_at = 0;       // the place at which it went on from its pause
  bool paused = false, ended = false, reported = false, ok = false;
  int status = 0;
  std::string text;  // its error, notice or message

  bool saves() const { return !content.empty(); }
  bool killed_as_planned() const
  {
    return stop_at > 0 && !pause && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL &&
           static_cast<int>(steps.size()) == stop_at;
  }
  bool ended_well() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0 && reported; }
};

void start(Actor& a, const Other_user& user, const std::function<std::string()>& work)
{
  int report[2], go[2];
  if (!share_order() || ::pipe(report) != 0) return;
  if (::pipe(go) != 0) {
    ::close(report[0]);
    ::close(report[1]);
    return;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {report[0], report[1], go[0], go[1]}) ::close(fd);
    a.ended = true;
    return;
  }
  if (pid == 0) {
    for (int fd : driver_fds) ::close(fd);
    ::close(report[0]);
    ::close(go[1]);
    plan = {report[1], go[0], a.stop_at, a.pause, 0};
    if (!take_identity(user)) ::_exit(2);
    platform::set_scratch_outputs(true);
    platform::detail::replacement_step_hook = &actor_step;
    tell(work());
    ::_exit(0);
  }
  ::close(report[1]);
  ::close(go[0]);
  a.pid = pid;
  a.report = report[0];
  a.go = go[1];
  driver_fds.push_back(a.report);
  driver_fds.push_back(a.go);
}

void take(Actor& a, const std::string& record)
{
  if (record.rfind("step ", 0) == 0) {
    const std::size_t space = record.find(' ', 5);
    a.places.push_back(std::atoll(record.substr(5, space - 5).c_str()));
    a.steps.push_back(space == std::string::npos ? std::string() : record.substr(space + 1));
  } else if (record == "paused") {
    a.paused = true;
  } else if (record.rfind("resumed ", 0) == 0) {
    a.resumed_at = std::atoll(record.substr(8).c_str());
  } else if (record.rfind("done ", 0) == 0) {
    a.reported = true;
    a.ok = record.compare(5, 1, "1") == 0;
    a.text = record.size() > 7 ? record.substr(7) : std::string();
  }
}

// How long the actors may say nothing before a case counts as hung: far beyond what any
// step takes on a loaded machine.
constexpr int silence_of_a_hang = 120000;

// Reads what the actors say for up to `wait_ms`; false when nothing came.
bool listen(const std::vector<Actor*>& actors, int wait_ms)
{
  std::vector<pollfd> fds;
  std::vector<Actor*> whose;
  for (Actor* a : actors)
    if (a->report >= 0) {
      fds.push_back({a->report, POLLIN, 0});
      whose.push_back(a);
    }
  if (fds.empty() || ::poll(fds.data(), fds.size(), wait_ms) <= 0) return false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    Actor& a = *whose[i];
    char buffer[4096];
    const ssize_t n = ::read(a.report, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      a.pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = a.pending.find(record_end)) != std::string::npos;) {
        take(a, a.pending.substr(0, end));
        a.pending.erase(0, end + 1);
      }
      continue;
    }
    // Its end of the pipe closed: the process ended.
    forget(a.report);
    forget(a.go);
    ::waitpid(a.pid, &a.status, 0);
    a.ended = true;
    a.paused = false;
  }
  return true;
}

void resume(Actor& a)
{
  if (a.paused && ::write(a.go, "g", 1) == 1) a.paused = false;
}

void end_all(const std::vector<Actor*>& actors)
{
  for (Actor* a : actors) {
    if (a->pid <= 0 || a->ended) continue;
    ::kill(a->pid, SIGKILL);
    while (!a->ended && a->report >= 0) listen({a}, 1000);
    if (!a->ended) ::waitpid(a->pid, &a->status, 0);
    a->ended = true;
  }
}

// Waits until `done` holds; false when nothing was heard for two minutes (a hang).
bool wait_for(const std::vector<Actor*>& actors, const std::function<bool()>& done)
{
  while (!done())
    if (!listen(actors, silence_of_a_hang)) return false;
  return true;
}

// The owner's last open of each case, in one process per worker that opens each path it is sent
// and stays: it is never killed, and a process less per case keeps the table fast.
Actor opener;

std::string serve_opens()
{
  std::string path;
  for (char c; ::read(plan.go, &c, 1) == 1;) {
    if (c != '\n') {
      path += c;
      continue;
    }
    tell(open_work(path));
    path.clear();
  }
  return outcome(true, "");
}

// The owner opens `file`; what it said goes to `into`. False when the open hung.
bool owner_opens(const std::string& file, Actor& into)
{
  if (opener.pid <= 0 || opener.ended) {
    opener = Actor{};
    start(opener, the_owner, serve_opens);
  }
  opener.reported = false;
  opener.text.clear();
  opener.steps.clear();
  opener.places.clear();
  const std::string request = file + "\n";
  const bool sent =
      ::write(opener.go, request.data(), request.size()) == static_cast<ssize_t>(request.size());
  if (!sent || !wait_for({&opener}, [] { return opener.reported || opener.ended; })) {
    end_all({&opener});
    return false;
  }
  into = opener;
  into.ended = true;
  into.status = opener.ended ? opener.status : 0;
  return true;
}

// ---- One case ----

// The folder the group shares, the owner's document in it (absent for a save to a new name),
// and, for the owner's save in place, a second name of it in another folder.
bool set_up(const Temp_tree& t, First_kind kind)
{
  std::error_code error;
  std::filesystem::create_directories(t.root / "shared", error);
  const std::string shared = t.path("shared"), file = t.path("shared/a.txt");
  bool done = !error && ::chmod(t.root.c_str(), 0755) == 0 &&
              ::chown(shared.c_str(), owner_id, group_id) == 0 && ::chmod(shared.c_str(), 02775) == 0;
  if (kind != First_kind::owner_new_name) {
    t.write("shared/a.txt", old_text);
    done = done && ::chown(file.c_str(), owner_id, group_id) == 0 && ::chmod(file.c_str(), 0664) == 0;
  }
  if (kind == First_kind::owner_in_place) {
    std::filesystem::create_directories(t.root / "links", error);
    done = done && !error && ::link(file.c_str(), t.path("links/a.txt").c_str()) == 0;
  }
  return done;
}

// A file of 4322's, with its user's usual mode in the shared folder.
bool put_as_second_colleague(const std::string& path, const std::string& content)
{
  put_text(path, content);
  return ::chown(path.c_str(), second_colleague_id, group_id) == 0 && ::chmod(path.c_str(), 0664) == 0;
}

struct Foreign_file {
  std::string path;
  std::string content;           // another user's file: what it holds
  unsigned long long inode = 0;  // a snapshot's link: the file it is
};

// What happens beside the file meanwhile; the files it makes that nothing may delete.
bool disturb(const Temp_tree& t, Disturbance d, std::vector<Foreign_file>& foreign)
{
  const std::string file = t.path("shared/a.txt");
  struct stat st;
  const bool there = ::lstat(file.c_str(), &st) == 0;
  const std::string id = there ? std::to_string(static_cast<unsigned long long>(st.st_ino)) : std::string();
  switch (d) {
    case Disturbance::none:
      return true;
    case Disturbance::loses_write:
      // The owner takes the group's write permission away.
      return !there || ::chmod(file.c_str(), 0644) == 0;
    case Disturbance::snapshot: {
      // "cp -al shared snapshot": every file of the folder gets a second name there.
      std::error_code error;
      std::filesystem::create_directories(t.root / "snapshot", error);
      for (const std::string& name : t.names("shared")) {
        const std::string link = t.path("snapshot/" + name);
        if (::link(t.path("shared/" + name).c_str(), link.c_str()) != 0) return false;
        foreign.push_back({link, "", t.inode("snapshot/" + name)});
      }
      return !error;
    }
    case Disturbance::replaced_leftover: {
      if (!there) return true;
      const std::string left = t.path("shared/.a.txt.new" + id);
      if (::lstat(left.c_str(), &st) != 0) return true;
      foreign.push_back({left, replacing_text});
      return ::unlink(left.c_str()) == 0 && put_as_second_colleague(left, replacing_text);
    }
    case Disturbance::planted: {
      if (!there) return true;
      for (const auto& [name, content] :
           {std::pair{".a.txt.tmp" + id, planted_tmp_text}, std::pair{".a.txt.new" + id, planted_new_text}}) {
        const std::string path = t.path("shared/" + name);
        if (::lstat(path.c_str(), &st) == 0) continue;
        foreign.push_back({path, content});
        if (!put_as_second_colleague(path, content)) return false;
      }
      return true;
    }
    case Disturbance::closed_to_opener: {
      // The file gets a second name in a folder of its own (the owner's save in place has one
      // already), through which the owner's last open goes; the shared folder, where a save
      // leaves its files, is closed to the owner ("chmod u-x"), while the group still works in it.
      std::error_code error;
      std::filesystem::create_directories(t.root / "links", error);
      const std::string link = t.path("links/a.txt");
      if (there && ::lstat(link.c_str(), &st) != 0 && ::link(file.c_str(), link.c_str()) != 0) return false;
      return !error && ::chmod(t.path("shared").c_str(), 02075) == 0;
    }
  }
  return false;
}

std::string describe(const std::string& text)
{
  static const std::pair<const std::string*, const char*> known[] = {
      {&old_text, "OLD"},
      {&first_text, "the first save's"},
      {&owner_text, "the owner's second save's"},
      {&colleague_text, "4322's"},
      {&replacing_text, "4322's replacing file's"},
      {&planted_tmp_text, "4322's planted .tmp's"},
      {&planted_new_text, "4322's planted .new's"}};
  if (text.empty()) return "nothing";
  for (const auto& [content, whose] : known) {
    if (text == *content) return std::string(whose) + " contents";
    if (text.size() < content->size() && content->compare(0, text.size(), text) == 0)
      return "a " + std::to_string(text.size()) + "-byte start of " + whose + " contents";
  }
  return std::to_string(text.size()) + " bytes of something else";
}

// The paths under `root` that a message names.
std::vector<std::string> named_paths(const std::string& message, const std::string& root)
{
  std::vector<std::string> paths;
  for (std::size_t at = message.find(root); at != std::string::npos; at = message.find(root, at + 1)) {
    const std::size_t end = message.find_first_of(" ,;:()\n\"'", at);
    std::string path = message.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!path.empty() && path.back() == '.') path.pop_back();
    paths.push_back(path);
  }
  return paths;
}

// What a regular file at `path` holds; nothing when none stands there.
std::optional<std::string> held_at(const std::string& path)
{
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Temp_tree::read_file(path);
}

struct Verdict {
  std::string label;
  std::string group;    // the case without the second actor's step, for the summary
  std::string letters;  // the oracles that failed
  std::string detail;
  int second_steps = 0;  // the hook calls of a second actor that ran whole
};

// When whole contents stood at the name, as places in the order of what happened: after `from`
// and by `by`. What the test saw stood at the one place of its look; a save's contents took the
// name between the step before its rename ("renaming") or before it writes the file in place
// ("cut") and the step after ("renamed", "written"). Under the file's lock two saves' spans never
// meet; a save to a name where nothing stood takes no lock, and where two spans meet, which came
// first is not known.
struct Stood {
  std::string content;
  long long from = 0, by = 0;
};

// The span in which a save that told it saved put its contents at the name; none when it
// told no such steps. A save paused at the step before puts them there only once it goes on.
std::optional<Stood> placed(const Actor& a)
{
  for (std::size_t i = a.steps.size(); i-- > 0;) {
    const bool placing = a.steps[i] == "renaming" || a.steps[i] == "cut";
    if (!placing || i + 1 >= a.steps.size()) continue;
    const bool paused_here = a.pause && a.stop_at == static_cast<int>(i) + 1;
    return Stood{a.content, paused_here ? std::max(a.places[i], a.resumed_at) : a.places[i], a.places[i + 1]};
  }
  return std::nullopt;
}

// The place of the last step at which a killed actor may have changed something: a step told
// while waiting for a lock comes before it did anything under it.
long long last_acted(const Actor& a)
{
  for (std::size_t i = a.steps.size(); i-- > 0;)
    if (a.steps[i] != "waiting for lock") return a.places[i];
  return 0;
}

std::string step_label(const std::vector<std::string>& steps, int at)
{
  const std::string name = at >= 1 && at <= static_cast<int>(steps.size()) ? steps[at - 1] : "?";
  return std::to_string(at) + " (" + name + ")";
}

Verdict run_case(const Case& c, const std::vector<std::string>& first_steps)
{
  Verdict v;
  const std::string first_label =
      std::string(name_of(c.kind)) + (c.way == Way::whole ? " run whole"
                                      : c.way == Way::killed
                                          ? " killed at " + step_label(first_steps, c.first_at)
                                          : " paused at " + step_label(first_steps, c.first_at));
  Temp_tree t;
  const std::string root = t.root.string(), file = t.path("shared/a.txt");
  // The name the last open goes through.
  const std::string opened = c.disturbance == Disturbance::closed_to_opener ? t.path("links/a.txt") : file;
  std::vector<std::string> faults;
  auto fault = [&](char letter, const std::string& what) {
    if (v.letters.find(letter) == std::string::npos) v.letters += letter;
    std::string shown = what;
    for (std::size_t at; (at = shown.find(root)) != std::string::npos;) shown.replace(at, root.size(), "~");
    std::replace(shown.begin(), shown.end(), '\n', '|');
    faults.push_back(std::string("(") + letter + ") " + shown);
  };

  // Whole contents that stood at the name, and when.
  std::vector<Stood> stood;
  std::vector<std::string> whole = {first_text};
  if (c.kind != First_kind::owner_new_name) whole.push_back(old_text);
  const std::string second_text = c.second == Second_kind::owner_saves       ? owner_text
                                  : c.second == Second_kind::colleague_saves ? colleague_text
                                                                             : std::string();
  if (!second_text.empty()) whole.push_back(second_text);
  auto is_whole = [&](const std::string& text) {
    return std::find(whole.begin(), whole.end(), text) != whole.end();
  };
  // Called only while every actor is paused or ended, so that its place is where it looked.
  auto observe = [&] {
    if (const auto now = held_at(file); now && is_whole(*now)) {
      const long long at = next_place();
      stood.push_back({*now, at, at});
    }
  };

  Actor first, second, final_open;
  first.content = first_text;
  first.stop_at = c.first_at;
  first.pause = c.way == Way::paused;
  second.content = second_text;
  second.stop_at = c.second_at;
  const std::vector<Actor*> all = {&first, &second, &final_open};
  std::vector<Foreign_file> foreign;
  bool hung = false;

  // (x) The case ran as planned: a failure of the test's own.
  if (!set_up(t, c.kind)) fault('x', "the case could not be set up");
  if (c.kind != First_kind::owner_new_name) observe();
  start(first, user_of(c.kind), [&] { return save_work(file, first_text); });
  hung = !wait_for({&first}, [&] { return first.paused || first.ended; });
  if (c.way != Way::whole &&
      (static_cast<int>(first.steps.size()) != c.first_at ||
       first.steps.back() != first_steps[c.first_at - 1] || (c.way == Way::paused) != first.paused))
    fault('x', "the first save did not stop at its step; its steps: " + std::to_string(first.steps.size()));
  observe();
  if (!hung && !disturb(t, c.disturbance, foreign)) fault('x', "the disturbance could not be made");

  if (!hung) {
    const Other_user& who = c.second == Second_kind::colleague_saves ? the_second_colleague : the_owner;
    start(second, who, [&] {
      return c.second == Second_kind::owner_opens ? open_work(file) : save_work(file, second_text);
    });
    // A paused first save goes on once the second actor says it waits for the lock the first
    // holds, or once the second has ended: one that needs no lock goes by it. Nothing is resumed
    // on a guess that the second is waiting, so that each run of a case takes the same steps.
    while (!second.ended) {
      if (!listen({&first, &second}, silence_of_a_hang)) {
        hung = true;
        break;
      }
      if (first.paused && !second.steps.empty() && second.steps.back() == "waiting for lock") resume(first);
    }
  }
  if (!hung && first.paused) {
    observe();
    resume(first);
  }
  hung = hung || !wait_for({&first, &second}, [&] { return first.ended && second.ended; });
  for (const Actor* a : {&first, &second}) {
    if (!a->saves() || !a->reported || !a->ok) continue;
    if (const auto span = placed(*a))
      stood.push_back(*span);
    else
      fault('x', describe(a->content) + " were saved, but that save told no step that puts them at the name");
  }
  observe();
  if (!hung) {
    hung = !owner_opens(opened, final_open);
    observe();
  }
  if (hung) {
    end_all({&first, &second});
    fault('f', "an actor hung");
  }

  v.label = first_label + " | " + name_of(c.disturbance) + " | " + name_of(c.second) +
            (c.second_at ? " killed at " + step_label(second.steps, c.second_at) : " run whole");
  v.group = first_label + " | " + name_of(c.disturbance) + " | " + name_of(c.second);
  v.second_steps = static_cast<int>(second.steps.size());

  // (f) Each actor ended by itself, or by the test's kill at its step.
  const std::pair<const Actor*, const char*> actors[] = {
      {&first, "first"}, {&second, "second"}, {&final_open, "final open"}};
  for (const auto& [a, who] : actors) {
    if (a->pid <= 0 || hung || a->ended_well() || a->killed_as_planned()) continue;
    fault('f', std::string("the ") + who + " actor ended with status " + std::to_string(a->status));
  }
  if (!hung && c.second_at > 0 && !second.killed_as_planned())
    fault('x',
          "the second actor took " + std::to_string(second.steps.size()) + " steps, not reaching its kill");

  // Everything the users were told, and the paths it names.
  std::vector<std::string> messages;
  for (const Actor* a : all)
    if (a->reported && !a->text.empty()) messages.push_back(a->text);
  std::vector<std::string> named;
  for (const std::string& m : messages)
    for (const std::string& p : named_paths(m, root)) named.push_back(p);
  auto named_holding = [&](const std::string& content) {
    for (const std::string& p : named)
      if (const auto held = held_at(p); held && *held == content) return true;
    return false;
  };
  // Where a content that no message names went: a file of the folder that holds it, or nowhere.
  auto kept_where = [&](const std::string& content) {
    for (const std::string& name : t.names("shared"))
      if (name != "a.txt" && held_at(t.path("shared/" + name)) == content)
        return "in " + name + ", which no message names";
    return std::string("deleted");
  };
  const std::optional<std::string> now = held_at(file);
  const std::string holds = now ? describe(*now) : "no file";
  const std::string told = final_open.text.empty() ? "nothing" : "\"" + final_open.text + "\"";

  if (final_open.reported) {
    // (a) Whole and holding one version whole, or not whole and naming the file and where a
    // whole version is.
    if (final_open.ok) {
      if (now ? !is_whole(*now) : c.kind != First_kind::owner_new_name)
        fault('a', "the final open found it whole; a.txt holds " + holds + "; it said " + told);
    } else {
      const auto paths = named_paths(final_open.text, root);
      const bool names_file = std::find(paths.begin(), paths.end(), opened) != paths.end();
      bool names_whole = false;
      for (const std::string& p : paths)
        if (const auto held = held_at(p); held && is_whole(*held)) names_whole = true;
      if (!names_file || !names_whole)
        fault('a', std::string("the final open found it not whole but names ") +
                       (names_file ? "no path holding a whole version" : "not the file") + "; a.txt holds " +
                       holds + "; it said " + told);
    }
    // (b) What stood whole at the name is still there, or where a message says, or a later
    // version of a save may have stood after it.
    std::map<std::string, long long> last_stood;
    for (const Stood& s : stood) last_stood[s.content] = std::max(last_stood[s.content], s.from);
    for (const auto& [content, at] : last_stood) {
      if ((now && *now == content) || named_holding(content)) continue;
      bool superseded = false;
      for (const Stood& s : stood)
        if (s.content != content && s.content != old_text && s.by > at) superseded = true;
      if (!superseded)
        fault('b', describe(content) + " stood at the name and are now " + kept_where(content) +
                       "; a.txt holds " + holds + "; the final open said " + told);
    }
  }
  // (c) A save told that it saved stands, unless another save acted on the file after it put its
  // contents there: one that put its own there later, or one killed at a later step. Later is
  // by the order of their steps under the file's lock, not by when each was told.
  // (d) A save told that it failed does not stand.
  for (const Actor* a : {&first, &second}) {
    if (!a->saves() || !a->reported) continue;
    const bool stands = now && *now == a->content;
    if (!a->ok) {
      if (stands) fault('d', describe(a->content) + " stand, though that save failed: \"" + a->text + "\"");
      continue;
    }
    const std::optional<Stood> own = placed(*a);
    if (!own) continue;  // told as a fault of its own above
    bool replaced_later = false;
    for (const Actor* b : {&first, &second}) {
      if (b == a || !b->saves() || b->pid <= 0) continue;
      const std::optional<Stood> theirs = b->reported && b->ok ? placed(*b) : std::nullopt;
      if ((theirs && theirs->by > own->from) || (!b->reported && last_acted(*b) > own->from))
        replaced_later = true;
    }
    if (!stands && !replaced_later)
      fault('c',
            describe(a->content) + " were saved, but a.txt holds " + holds + "; the final open said " + told);
  }
  // (e) Nothing another user made is deleted, or moved where no message says and no one sees
  // (a visible name set aside in view counts as seen). A save of 4322's own takes a file of
  // 4322's at the name it renames from for what a killed save of its own left there, and
  // removes it, as it should.
  for (const Foreign_file& f : foreign) {
    const std::string name = f.path.substr(f.path.rfind('/') + 1);
    if (f.inode) {
      struct stat st;
      if (::lstat(f.path.c_str(), &st) != 0 || static_cast<unsigned long long>(st.st_ino) != f.inode)
        fault('e', "the snapshot's " + name + " is gone");
      continue;
    }
    if (held_at(f.path) == f.content || named_holding(f.content)) continue;
    const std::string where = kept_where(f.content);
    if (where.rfind("in .", 0) != 0 && where != "deleted") continue;
    if (where == "deleted" && name.rfind(".a.txt.tmp", 0) == 0 && c.second == Second_kind::colleague_saves)
      continue;
    fault('e', "4322's " + name + " is " + where + "; the messages: " +
                   (messages.empty() ? std::string("none")
                                     : "\"" + messages.front() + "\"" + (messages.size() > 1 ? " ..." : "")));
  }
  for (const std::string& f : faults) v.detail += (v.detail.empty() ? "" : "  ") + f;
  return v;
}

// The steps of a first save of `kind` run whole: the hook calls it makes.
std::vector<std::string> steps_of(First_kind kind, std::string& said)
{
  Temp_tree t;
  if (!set_up(t, kind)) return {};
  Actor first;
  first.content = first_text;
  start(first, user_of(kind), [&] { return save_work(t.path("shared/a.txt"), first_text); });
  if (!wait_for({&first}, [&] { return first.ended; })) end_all({&first});
  said = first.ok ? std::string() : first.text + " (status " + std::to_string(first.status) + ")";
  return first.ok ? first.steps : std::vector<std::string>();
}

// The cases of one first save, disturbance and second actor: the second run whole, then
// killed at each of the steps that whole run took.
struct Group {
  Case first;
  std::vector<std::string> first_steps;
};

void run_group(const Group& g, int out)
{
  auto emit = [out](const Verdict& v) {
    std::string line = v.letters + "\t" + v.group + "\t" + v.label + "\t" + v.detail;
    std::replace(line.begin() + static_cast<long>(line.find('\t')), line.end(), '\n', '|');
    line += "\n";
    for (std::size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(out, line.data() + done, line.size() - done);
      if (n <= 0) ::_exit(5);
      done += static_cast<std::size_t>(n);
    }
  };
  Case c = g.first;
  c.second_at = 0;
  const Verdict whole = run_case(c, g.first_steps);
  emit(whole);
  for (c.second_at = 1; c.second_at <= whole.second_steps; ++c.second_at) emit(run_case(c, g.first_steps));
}

// Which disturbances meet which first saves. Every step of every save, killed or paused,
// meets nothing meanwhile; every kill point meets the colleague's write taken away too. The
// others act on what a save leaves beside the file, so they meet the saves that leave it: cut
// short or paused there, and the rename killed with its new contents named; files are planted
// beside a file that a save left whole too. The folder closed to the opener meets the saves
// killed where they leave files, and each save run whole.
bool wanted(const std::string& step, Way way, Disturbance d)
{
  const bool cut = step == "cut", renaming_killed = step == "renaming" && way == Way::killed;
  switch (d) {
    case Disturbance::none:
      return true;
    case Disturbance::loses_write:
      return way != Way::paused || cut;
    case Disturbance::snapshot:
      return cut || renaming_killed;
    case Disturbance::replaced_leftover:
      return cut;
    case Disturbance::planted:
      return cut || renaming_killed || way == Way::whole;
    case Disturbance::closed_to_opener:
      return (cut && way == Way::killed) || renaming_killed || way == Way::whole;
  }
  return false;
}

// Under the sanitizers, whose processes are slow to start, every fourth group of cases is tried
// (a spread over every kind of first save, disturbance and second actor); the normal build tries
// them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int sanitized_stride = 4;
#else
constexpr int sanitized_stride = 1;
#endif

struct Case_line {
  std::string letters, group, label, detail;
};

}  // namespace

TEST(ReplacementFile, EveryPairOfASaveKilledOrPausedAndASecondActorEndsWholeOrTold)
{
  if (!can_act_as_other_users()) GTEST_SKIP() << "only root can act as other users";
  // A file with other names is written in place only where it can carry a save's mark.
  bool marks = false;
  {
    Temp_tree t;
    t.write("probe", "");
    marks = ::setxattr(t.path("probe").c_str(), "user.agrotope.probe", "1", 1, 0) == 0;
  }
  std::vector<Group> groups;
  for (const First_kind kind : first_kinds) {
    if (kind == First_kind::owner_in_place && !marks) continue;
    // Found in a process of its own that sees the test's users, as the workers below do.
    const Other_user_run found = run_in_child(see_test_users, [kind] {
      std::string said, list;
      for (const std::string& step : steps_of(kind, said)) list += step + "\n";
      return list.empty() ? "!" + said : list;
    });
    ASSERT_TRUE(found.ran && !found.text.empty() && found.text[0] != '!')
        << name_of(kind) << " run whole: " << found.text;
    std::vector<std::string> steps;
    for (std::size_t at = 0, end; (end = found.text.find('\n', at)) != std::string::npos; at = end + 1)
      steps.push_back(found.text.substr(at, end - at));
    std::vector<std::pair<Way, int>> ways = {{Way::whole, 0}};
    for (int at = 1; at <= static_cast<int>(steps.size()); ++at) {
      ways.push_back({Way::killed, at});
      ways.push_back({Way::paused, at});
    }
    for (const auto& [way, at] : ways)
      for (const Disturbance d : disturbances) {
        if (!wanted(at ? steps[static_cast<std::size_t>(at - 1)] : "", way, d)) continue;
        for (const Second_kind second : second_kinds)
          groups.push_back({{kind, way, at, d, second, 0}, steps});
      }
  }

  // Worker processes take the groups one at a time and write a line per case.
  auto* next = static_cast<std::atomic<int>*>(
      ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(next, MAP_FAILED);
  new (next) std::atomic<int>(0);
  // One worker for each processor this process may run on (taskset, a container's share), not
  // each the machine has: more would only wait for one another.
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const long processors = ::sched_getaffinity(0, sizeof usable, &usable) == 0
                              ? CPU_COUNT(&usable)
                              : ::sysconf(_SC_NPROCESSORS_ONLN);
  const int workers = static_cast<int>(std::clamp(processors, 1L, 16L));
  std::vector<std::pair<pid_t, int>> running;
  for (int w = 0; w < workers; ++w) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(out[0]);
      for (const auto& [other, fd] : running) ::close(fd);
      // A worker ends with the test; its actors then end as their pipes close.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::umask(002);
      // Every actor a worker starts sees the test's users, and shares the worker's order.
      if (!see_test_users() || !share_order()) ::_exit(2);
      for (int i; (i = next->fetch_add(1)) < static_cast<int>(groups.size());)
        if (i % sanitized_stride == 0) run_group(groups[static_cast<std::size_t>(i)], out[1]);
      forget(opener.go);
      wait_for({&opener}, [] { return opener.ended; });
      ::_exit(0);
    }
    ::close(out[1]);
    ASSERT_GT(pid, 0);
    running.push_back({pid, out[0]});
  }
  std::string text;
  std::vector<pollfd> open_pipes;
  for (const auto& [pid, fd] : running) open_pipes.push_back({fd, POLLIN, 0});
  while (!open_pipes.empty()) {
    if (::poll(open_pipes.data(), open_pipes.size(), -1) < 0 && errno != EINTR) break;
    for (std::size_t i = open_pipes.size(); i-- > 0;) {
      if (!open_pipes[i].revents) continue;
      char buffer[8192];
      const ssize_t n = ::read(open_pipes[i].fd, buffer, sizeof buffer);
      if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR)) {
        ::close(open_pipes[i].fd);
        open_pipes.erase(open_pipes.begin() + static_cast<long>(i));
      }
    }
  }
  for (const auto& [pid, fd] : running) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a worker ended with status " << status;
  }
  ::munmap(next, sizeof(std::atomic<int>));

  // One line per failing group of cases (first save, disturbance, second actor and the oracles
  // that failed), with how many of its cases failed and the first of them.
  std::vector<Case_line> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    std::size_t a = line.find('\t'), b = line.find('\t', a + 1), d = line.find('\t', b + 1);
    if (a == std::string::npos || b == std::string::npos || d == std::string::npos) continue;
    lines.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1, d - b - 1),
                     line.substr(d + 1)});
  }
  std::map<char, int> by_letter;
  std::vector<std::pair<std::string, std::vector<const Case_line*>>> failing;
  int failed = 0;
  for (const Case_line& l : lines) {
    if (l.letters.empty()) continue;
    ++failed;
    for (char letter : l.letters) ++by_letter[letter];
    const std::string key = "(" + l.letters + ") " + l.group;
    auto it = std::find_if(failing.begin(), failing.end(), [&](const auto& f) { return f.first == key; });
    if (it == failing.end())
      failing.push_back({key, {&l}});
    else
      it->second.push_back(&l);
  }
  const std::string not_tried =
      marks ? std::string()
            : std::string("the file system of /tmp keeps no user attributes: not tried: ") +
                  name_of(First_kind::owner_in_place);
  if (failed == 0) {
    if (!not_tried.empty()) GTEST_SKIP() << not_tried;
    return;
  }
  std::sort(failing.begin(), failing.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  const bool every_case = std::getenv("AGRO_SAVE_PAIRS_ALL") != nullptr;
  std::string summary = std::to_string(failed) + " of " + std::to_string(lines.size()) + " cases failed:";
  for (const auto& [letter, count] : by_letter)
    summary += std::string(" (") + letter + ") " + std::to_string(count);
  summary += "\n";
  constexpr std::size_t shown_groups = 60;
  for (std::size_t i = 0; i < failing.size() && (every_case || i < shown_groups); ++i) {
    const auto& [key, cases] = failing[i];
    const Case_line& first = *cases.front();
    summary += std::to_string(cases.size()) + "x " + key + ": e.g." + first.label.substr(first.group.size()) +
               ": " + first.detail.substr(0, 400) + "\n";
    if (every_case)
      for (const Case_line* l : cases) summary += "    " + l->label + ": " + l->detail + "\n";
  }
  if (!every_case && failing.size() > shown_groups)
    summary += "... and " + std::to_string(failing.size() - shown_groups) +
               " more groups (AGRO_SAVE_PAIRS_ALL=1 lists every failing case)\n";
  ADD_FAILURE() << summary << not_tried;
}
