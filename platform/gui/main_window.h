#pragma once
// What the suite's main windows (agdesk's frame and basin_designer's) share: files dropped
// on the window, the recent-file list kept in a small INI file of its own, the About box
// shown above the window with the keyboard, the status bar with the menu hints and the
// Caps Lock, Num Lock, Scroll Lock and Overtype indicators, and the refresh of the menu
// items' and tool-bar buttons' states.
#include <wx/dnd.h>
#include <wx/filehistory.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class wxActivateEvent;
class wxDialog;
class wxFrame;
class wxMenu;
class wxShowEvent;
class wxTopLevelWindow;

namespace platform::gui {

// Hands the names of files dropped on a window (UTF-8, in the order the system gives them)
// to `take`.
class File_drop : public wxFileDropTarget {
 public:
  explicit File_drop(std::function<void(const std::vector<std::string>&)> take);
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

 private:
  std::function<void(const std::vector<std::string>&)> take;
};

// The recent-file list: at most `count` entries, newest first, kept in the INI file `ini`
// (empty: for this run only) under the name `program`, and shown in a menu.
class Recent_files {
 public:
  Recent_files(std::size_t count, std::string program, std::string ini);
  // Reads the list's file; a file that is not there leaves the list empty.
  void load();
  // Writes the list's file (its folder made when missing); a failure is told through the
  // prompter, naming the file.
  void save();
  // The entries show in `menu` (as wxID_FILE1 ...), which follows every change.
  void attach(wxMenu* menu);
  void add(const std::string& path);
  std::size_t count() const { return history_.GetCount(); }
  // Entry `index` (from 0), at most 260 characters as a Windows path was; empty when there
  // is none.
  std::string entry(std::size_t index) const;
  wxFileHistory& history() { return history_; }

 private:
  std::string program;
  std::string ini;
  wxFileHistory history_;
};

// Keeps a modal dialog above its owner for as long as the object lives: when the dialog
// shows, and again when the owner is shown or activated meanwhile (a main window that the
// window manager maps after its start-up dialog), the dialog is raised and takes the
// keyboard (on its default button, when it has one and the keyboard is not in it yet).
// Made before the dialog runs, kept until it has ended.
class Above_owner {
 public:
  Above_owner(wxTopLevelWindow& owner, wxDialog& dialog);
  ~Above_owner();
  Above_owner(const Above_owner&) = delete;
  Above_owner& operator=(const Above_owner&) = delete;

 private:
  void on_dialog_shown(wxShowEvent& event);
  void on_owner_activated(wxActivateEvent& event);
  void on_owner_shown(wxShowEvent& event);
  void bring_forward();
  wxTopLevelWindow& owner;
  wxDialog& dialog;
};

// The status bar's fields after the hints: Caps Lock, Num Lock, Scroll Lock, Overtype.
inline constexpr std::size_t key_indicator_count = 4;
struct Key_indicators {
  bool caps_lock = false;
  bool num_lock = false;
  bool scroll_lock = false;
  bool overtype = false;
};
// The texts of the four fields: "CAPS", "NUM", "SCRL", "OVR" while on, empty while off.
std::array<std::string, key_indicator_count> key_indicator_texts(const Key_indicators& state);

// Gives `frame` its status bar: the menu hints in the first field, the four indicators
// after it. The lock keys are read from the keyboard as the window idles; Overtype turns
// over with each press of Insert in the window, as the text fields' own mode does.
void create_status_bar_with_indicators(wxFrame& frame);

// Keeps the menu items and tool-bar buttons of `frame` in step with their commands:
// `refresh` (which sets each one's state) runs now, whenever a menu opens and as the window
// idles.
void keep_commands_refreshed(wxFrame& frame, std::function<void()> refresh);

}  // namespace platform::gui
