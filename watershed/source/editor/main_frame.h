#pragma once
// The main window of basin_designer: a frame with menu 100 (File, Edit, Search, Help), a
// status bar that shows the hint of the highlighted menu item and the Caps, Num, Scroll and
// Overtype indicators, and the project dialog as its client. One project is open at a time: a new or opened
// project first closes the one open (after its close check, "Save file"), and the program starts with an
// empty, unnamed project.
//
// Projects open from the command line, from files dropped on the window (only the first of
// them), from the recent-file list (four entries, kept in "basin_designer.ini" beside the
// program's options file) and from File Open. Names that do not end in ".aag" (letter case
// ignored) open nothing, without a message. Every project opened is put at the top of the
// recent-file list; a project saved under a new name is not.
//
// While a watershed run is on, File New, Open, Save, Save As and Exit are greyed and the
// close box is refused. When the run has returned, the program ends with the run's status.
#include <wx/frame.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/main_window.h"
#include "watershed/source/editor/command_line.h"
#include "watershed/source/editor/project_dialog.h"

class wxFileDropTarget;
class watershed;

namespace basin_designer {

namespace cmd {
inline constexpr int file_new = 24331;
inline constexpr int file_open = 24332;
inline constexpr int file_save = 24333;
inline constexpr int file_save_as = 24334;
inline constexpr int exit = 24310;
inline constexpr int undo = 24321;
inline constexpr int cut = 24322;
inline constexpr int copy = 24323;
inline constexpr int paste = 24324;
inline constexpr int delete_selection = 24325;
inline constexpr int clear_all = 24326;
inline constexpr int find = 24351;
inline constexpr int replace = 24352;
inline constexpr int find_next = 24353;
inline constexpr int about = 2009;
}  // namespace cmd

inline constexpr const char* application_name = "basin_designer";
inline constexpr std::size_t recent_file_count = 4;

// "basin_designer.ini" in the folder of the options file.
std::string recent_files_ini(const std::string& options_file);

class Main_frame : public wxFrame {
 public:
  // `recent_ini` names the recent-file list's file (empty: none kept); `run` is the
  // watershed run that Simulate starts.
  Main_frame(std::string recent_ini, Watershed_run run);
  ~Main_frame() override;

  // File New: an empty, unnamed project replaces the open one.
  void new_project();
  // Opens the project file at `path` (after the open project's close check, unless
  // `ask_first` is false); true when it is open. The name is not checked here. A file that
  // does not exist opens as a new project under that name; one that exists but is no
  // watershed project or cannot be read (a folder, a pipe, random bytes, a line too long)
  // is refused with a message naming it, and the open project stays.
  bool open_project(const std::string& path, bool ask_first = true);
  // File Open: the file requester, then open_project.
  void open_file();
  // Opens a project by name when the name ends in ".aag"; otherwise nothing.
  bool add_file(const std::string& name);
  // The command line's projects, each replacing the one before without the close question:
  // nothing was edited yet.
  void process_command_line(const std::vector<Command_word>& words);
  // Files dropped on the window: the first is offered to add_file, the rest are passed over.
  void drop_files(const std::vector<std::string>& files);
  // A pick from the recent-file list (index from 0).
  bool recent_file_selected(std::size_t index);
  void show_about();

  // A menu command as the menu gives it; nothing when it is greyed.
  void run_command(int id);
  bool command_enabled(int id) const;

  basin_designer_DlgClient* project_dialog() const { return document ? document->project_dialog() : nullptr; }
  watershed* project() const { return document ? &document->record : nullptr; }
  // The open project's file; empty for a project without one.
  std::string project_path() const { return document ? document->path() : std::string(); }
  wxFileHistory& recent_files() { return recent.history(); }
  wxFileDropTarget* drop_target() const { return dropped; }
  // The status the program ends with once a run returned; none before.
  const std::optional<int>& ended_with() const { return end_status; }
  // Told the status when a run ended the program (the application ends with it).
  std::function<void(int status)> on_program_end;

 private:
  // Closes the open project after its close check (unless `ask_first` is false); false when
  // it stays.
  bool close_project(bool ask_first = true);
  // Shows the opened document's view in the frame.
  void show_project(std::unique_ptr<Watershed_document> opened);
  void show_title();
  void project_closed_by_dialog();
  void remember(const std::string& path);
  void build_menu();
  void refresh_commands();
  void on_menu(wxCommandEvent& event);
  void on_close(wxCloseEvent& event);
  void end_program(int status);

  platform::gui::Recent_files recent;
  Watershed_run run;
  std::unique_ptr<Watershed_document> document;  // with its view's windows
  wxMenu* recent_menu = nullptr;
  wxFileDropTarget* dropped = nullptr;
  std::optional<int> end_status;
  bool closing_project = false;
};

// Opens the main window with the start-up project and the command line's projects, shown.
Main_frame* open_main_window(const std::vector<Command_word>& words, const std::string& recent_ini,
                             Watershed_run run);

}  // namespace basin_designer
