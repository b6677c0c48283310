#pragma once
// The window manager's part in window tests, played from an X connection of its own, as a
// window manager is another program on the display: what it does to the program's windows
// arrives through the display server, exactly as on a desktop.

namespace gui_test {

class Window_manager {
 public:
  // Opens its own connection to the display the toolkit uses.
  Window_manager();
  ~Window_manager();
  Window_manager(const Window_manager&) = delete;
  Window_manager& operator=(const Window_manager&) = delete;

  bool connected() const { return display != nullptr; }

  // What a window manager's close key (Alt+F4) does to the window that has the keyboard:
  // the key press grabs the keyboard, which takes the focus from the program (a focus-out
  // of the grab), then the window is asked to close (WM_DELETE_WINDOW). The keyboard stays
  // grabbed until release_keyboard(), as it does while the key is down. False when no
  // window with the keyboard takes the close message.
  bool close_focused_window_by_key();
  // The key released: the keyboard goes back to the window that had it.
  void release_keyboard();

 private:
  void* display = nullptr;  // the X display
  bool grabbed = false;
};

}  // namespace gui_test
