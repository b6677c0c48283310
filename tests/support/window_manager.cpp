/*
 * Closes the focused X window the way a window manager does on a key shortcut, over a display
 * connection of its own. The close request finds the client window at or above the focus, grabs
 * the keyboard and sends that window a WM_DELETE_WINDOW message. The grab outlasts the call, until
 * release_keyboard() or the destructor ends it.
 */
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace gui_test {

namespace {

Display* x(void* display)
{
  return static_cast<Display*>(display);
}

// The window that takes the window manager's messages for `window`: itself or the nearest
// window above it that says which protocols it follows.
Window client_window(Display* d, Window window, Atom protocols)
{
  const Window root = DefaultRootWindow(d);
  // The focus may be on a child window without the property, so the search climbs parent by
  // parent; no focus (0) or reaching the root gives 0.
  while (window != 0 && window != root) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, window, protocols, 0, 16, False, XA_ATOM, &type, &format, &count,
                                          &after, &data);
    if (data) XFree(data);
    if (status == Success && count > 0) return window;
    Window found_root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int child_count = 0;
    if (!XQueryTree(d, window, &found_root, &parent, &children, &child_count)) return 0;
    if (children) XFree(children);
    window = parent;
  }
  return 0;
}

}  // namespace

// A display that cannot be opened leaves null, which every method checks first.
Window_manager::Window_manager() : display(XOpenDisplay(nullptr)) {}

Window_manager::~Window_manager()
{
  if (!display) return;
  release_keyboard();
  XCloseDisplay(x(display));
}

bool Window_manager::close_focused_window_by_key()
{
  if (!display) return false;
  Display* d = x(display);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  const Window target = client_window(d, focus, protocols);
  if (target == 0) return false;
  // Grabbed before the message goes out, so the program gets the request while the keyboard is
  // held.
  grabbed =
      XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = target;
  close.xclient.message_type = protocols;
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(delete_window);
  close.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, target, False, NoEventMask, &close) != 0;
  XFlush(d);
  // False can still leave the keyboard grabbed, when only the sending failed.
  return grabbed && sent;
}

void Window_manager::release_keyboard()
{
  if (!display || !grabbed) return;
  XUngrabKeyboard(x(display), CurrentTime);
  XFlush(x(display));
  grabbed = false;
}

}  // namespace gui_test
