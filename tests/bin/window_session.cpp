// A desktop session for one window program, on the display in DISPLAY (a virtual one of its
// own, from xvfb-run): it starts the window manager, then the program, waits until the
// program shows WINDOWS top-level windows, and closes them as a user would, the topmost
// first, through the window manager's close message; then it waits for the program to end
// and stops the window manager:
//
//   window_session WINDOW_MANAGER WINDOWS PROGRAM [ARGUMENT...]
//
// What the program writes goes to this program's standard output and error unchanged.
// Exit status 0 when the program showed its windows and ended by itself with status 0 once
// they were closed; 1 when it did not (why is said on standard error, after the program's
// own output); 2 on a wrong command line.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/process.h"

namespace {

using Clock = std::chrono::steady_clock;

// The values of a property of 32-bit items (windows, atoms, numbers); empty when unset.
std::vector<unsigned long> property_of(Display* display, Window window, const char* name, Atom type)
{
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

// The program's top-level windows that the window manager shows, bottom first.
std::vector<Window> shown_windows(Display* display, pid_t program)
{
  std::vector<Window> shown;
  for (unsigned long window :
       property_of(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
    const std::vector<unsigned long> pid = property_of(display, window, "_NET_WM_PID", XA_CARDINAL);
    XWindowAttributes attributes{};
    if (pid.size() == 1 && static_cast<pid_t>(pid[0]) == program &&
        XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
      shown.push_back(window);
  }
  return shown;
}

void ask_to_close(Display* display, Window window)
{
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);
}

// How long a wait for the window manager or the program may last: far beyond what a loaded
// machine needs, so that only what never happens ends it.
constexpr double patience = 120;

// Waits, up to `seconds`, until `done` says yes.
template <class Done>
bool wait_for(double seconds, Done done)
{
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int fail(const std::string& why)
{
  std::fprintf(stderr, "window_session: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 4 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: window_session WINDOW_MANAGER WINDOWS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const std::size_t windows = static_cast<std::size_t>(std::atoi(argv[2]));
  Display* display = XOpenDisplay(nullptr);
  if (!display) return fail("cannot open the display");
  // A window of the client list may be gone by the time its properties are read: it then
  // reads as no window, not as the end of this program.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  platform::Child_process manager = platform::start_process({argv[1]});
  if (!manager.running()) return fail(manager.error);
  const Window root = DefaultRootWindow(display);
  const bool managed = wait_for(
      patience, [&] { return !property_of(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); });

  int status = 1;
  std::string why;
  if (!managed) {
    why = std::string(argv[1]) + " did not take the display";
  } else {
    platform::Child_process program =
        platform::start_process(std::vector<std::string>(argv + 3, argv + argc));
    if (!program.running()) {
      why = program.error;
    } else {
      int wait_status = 0;
      bool ended = false;
      const auto has_ended = [&] {
        if (!ended && ::waitpid(program.pid, &wait_status, WNOHANG) == program.pid) ended = true;
        return ended;
      };
      if (!wait_for(patience,
                    [&] { return has_ended() || shown_windows(display, program.pid).size() >= windows; })) {
        why = std::string(argv[3]) + " did not show " + argv[2] + " windows";
      } else if (has_ended()) {
        why = std::string(argv[3]) + " ended before it showed " + argv[2] + " windows";
      } else {
        // Topmost first, as a user closes a dialog before the window it stands on.
        while (!has_ended()) {
          const std::vector<Window> shown = shown_windows(display, program.pid);
          if (shown.empty()) {
            if (!wait_for(patience, has_ended))
              why = std::string(argv[3]) + " did not end after its last window";
            break;
          }
          ask_to_close(display, shown.back());
          if (!wait_for(patience,
                        [&] { return has_ended() || shown_windows(display, program.pid) != shown; })) {
            why = std::string(argv[3]) + " did not close a window";
            break;
          }
        }
      }
      if (!has_ended()) {
        platform::signal_process(program, SIGKILL);
        ::waitpid(program.pid, &wait_status, 0);
      } else if (why.empty()) {
        if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0)
          status = 0;
        else if (WIFEXITED(wait_status))
          why = std::string(argv[3]) + " ended with status " + std::to_string(WEXITSTATUS(wait_status));
        else
          why = std::string(argv[3]) + " ended on signal " + std::to_string(WTERMSIG(wait_status));
      }
    }
  }
  platform::signal_process(manager, SIGTERM);
  platform::wait_process(manager);
  XCloseDisplay(display);
  return status == 0 ? 0 : fail(why);
}
