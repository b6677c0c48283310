#pragma once
// The main window of agdesk: menu 100 with status-bar hints, the accelerators, two tool
// bars with pictures, a status bar with the Caps, Num, Scroll and Overtype indicators after
// the hints, and the open files as tabs, each with its document's icon. Frame commands go
// first to the active child's window, which answers the commands it handles (and their
// enabling) itself; then to the frame's own handlers and to those given from outside (the
// application's model runs, parameter files and manuals, which the frame gives itself; a
// caller may replace them). A command that nothing handles is shown disabled; so are
// Cascade, Tile and Arrange Icons, which mean nothing for tabs. Close All asks each child
// and closes those that agree; closing the frame asks every child before any goes, so that
// a Cancel leaves them all open. Both take in what is being typed in every child first.
// Files dropped on the frame open in drop order; the recent-file list (4 entries) is read
// from and written to its own file, by full path. The About box shows above the frame with
// the keyboard. The frame's inside takes the first size, as far as the screen's work area
// holds it; the window manager puts its title bar around that.
#include <wx/cmndata.h>
#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agrotope/windows/app.h"
#include "agrotope/windows/document_templates.h"
#include "agrotope/windows/frame/document_host.h"
#include "platform/gui/main_window.h"

class wxAuiNotebook;
class wxMenu;
class wxToolBar;

namespace agdesk {

// The application's name: the main window's caption and the caption of messages that have
// none of their own.
inline constexpr const char* application_name = "Agrotope Server";

// The frame's first size, as far as the screen's work area holds it (then it fills the work
// area): every editor's form, page tabs and buttons fit in it on a 1024 x 768 screen.
inline const wxSize first_frame_size{1024, 768};
// The frame's first place and size: the first size within the work area, centred there.
wxRect first_frame_rect();

class Main_frame : public wxFrame {
 public:
  // Every template row opens its files in this frame. `recent_ini` names the recent-file
  // list's file (empty: the list is kept for this run only).
  Main_frame(Document_templates& templates, agApp& app, std::string recent_ini);
  ~Main_frame() override;

  Document_host& documents() { return *host; }

  // A handler for a command of the menu or tool bars from outside the frame; an empty one
  // takes it away again (the command then shows disabled).
  void set_command(int id, std::function<void()> handler);
  // Whether the command is shown enabled now.
  bool command_enabled(int id);
  // The command as a menu pick does it (nothing when it is disabled).
  void run_command(int id);
  // The menu items and tool-bar buttons take the state command_enabled gives.
  void refresh_commands();

  void show_about();
  void show_options();
  void open_file();
  void new_file();
  void print_active();
  void preview_active();
  void print_setup();
  // Asks each child and closes those that agree; false when one stays open.
  bool close_all();

  wxToolBar* tool_bar(int index) const { return bars[index]; }
  wxFileDropTarget* drop_target() const { return dropped; }
  wxFileHistory& recent_files() { return recent.history(); }
  // Above 0 while a print job or the print preview runs.
  int printing() const { return print_jobs; }
  wxPrintData& print_data() { return paper; }

 private:
  struct Command {
    std::function<void()> run;
    std::function<bool()> enabled;  // empty: always
  };
  // The application's commands of the Run, Parameter files and Help menus.
  void connect_app_commands();
  void build_menu();
  void build_tool_bars(wxWindow* parent, wxSizer* column);
  void on_command(wxCommandEvent& event);
  void on_close(wxCloseEvent& event);
  std::string active_title() const;
  // What Print and Print Preview show of the active child; none when there is no child, when
  // it cannot be printed now or when it has nothing to print, the last two told.
  std::optional<std::vector<std::string>> lines_to_print();

  Document_templates& templates;
  agApp& app;
  wxAuiNotebook* tabs = nullptr;
  std::unique_ptr<Document_host> host;
  std::map<int, Command> own;
  std::map<int, std::function<void()>> outside;
  wxToolBar* bars[2] = {nullptr, nullptr};
  wxMenu* recent_menu = nullptr;
  platform::gui::Recent_files recent;
  wxFileDropTarget* dropped = nullptr;
  wxPrintData paper;
  int print_jobs = 0;
};

// The help folders of the suite's manuals behind the program's own, as the start installs
// them.
void install_help_folders();

// The main window as the program opens it: the help folders installed, the window shown,
// then the About box when the program was started without arguments, then the command
// line's file and registry entries.
Main_frame* open_main_window(Document_templates& templates, agApp& app,
                             const Agdesk_command_line& command_line, const std::string& recent_ini);

}  // namespace agdesk
