#pragma once
// The project dialog of basin_designer: the one view of a watershed project, a paged form
// that fills the main frame, and the document that owns the project's record. The form
// edits the record in place (the grid files, the simulation model, the twelve soil horizon
// thickness grids and the subsurface-flow choice); the document reads and writes the
// project file (entries it does not know are kept), as every parameter editor's document
// does: a file that exists but is no watershed project (random bytes, text, a folder, a
// device, a pipe) is refused on open with its name and the reason, and never saved over.
// The form's Simulate button saves the project and runs it.
//
// Pages: 1 "Grids", 2 "Horizon thickness grids", 3 "Status" (the status list and the
// counters), 4 "Progress" (the progress map). A run's status line wider than the list goes
// on, indented, over the next items, so that it is never cut at the list's right edge.
// "Current elevation" shows the elevation of the cell the run is simulating, "Cells
// remaining" the run's count.
//
// Saved into another folder (Save As), every relative file name that names an existing
// file (the grids, the simulation model, the template simulation and the report format)
// is rewritten to name the same file from there (relative inside the new folder, full
// outside it); names of files that are not there are kept.
//
// The form's modified mark is the record's: every change the form makes sets it, and a
// write that succeeded (Save, Save As, Simulate) clears it. A project opened counts as
// modified until it is first written, so closing it before then asks; closing asks
// "Save file" whenever the mark is set (No writes nothing; Yes saves, through Save As when
// the project has no file yet) and nothing once the project was saved and not changed since.
//
// Grid names chosen with the file buttons or the horizon bars are stored relative to the
// project file's folder, where a run looks for them (a file outside that folder keeps its
// full path, and so does every file of a project without a name). A horizon bar shows good
// when its file exists and missing when it does not. Reset puts "Optional (Not
// selected).ASC" in a theme grid's place. Wizard does nothing.
//
// Simulate on a project without a file asks for one with Save As first (a cancel runs
// nothing); then the project is saved, the Progress page shows and the run starts. The
// dialog is the run's status-line sink, progress sink and event pump. While the run is on,
// Simulate, every file button and horizon bar, the Reset buttons, the check box, OK,
// Cancel and Help are disabled and the dialog refuses to close; only the page tabs (and the
// status list's scrolling) stay usable. When the run returns, on_run_ended ends the
// program; a project the run refused before it started (its message said why) stays open
// in the editor.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/dialog_template.h"
#include "platform/gui/window_ui.h"
#include "platform/ui/progress.h"
#include "watershed/source/watershed.h"
#include "watershed/source/watershed_report.h"
#include "wren/jiv/record_document.h"
#include "wren/valid_values.h"

class JIV_stream_scroller;
class JIV_valid_float_edit;
class JIV_valid_int_edit;
class JIV_check_box;
class GIS_grid_plotter;
namespace JIV {
class File_bar;
}

namespace basin_designer {

namespace project_id {
inline constexpr int dialog = 100;
inline constexpr int tabs = 101;
inline constexpr int grid_label = 102;
inline constexpr int elevation_label = 105;
inline constexpr int elevation_button = 107;
inline constexpr int required_label = 108;
inline constexpr int slope_label = 110;
inline constexpr int slope_button = 112;
inline constexpr int slope_reset = 113;
inline constexpr int aspect_label = 114;
inline constexpr int aspect_button = 115;
inline constexpr int aspect_reset = 116;
inline constexpr int combsim_label = 117;
inline constexpr int combsim_button = 118;
inline constexpr int combsim_reset = 119;
inline constexpr int basin_label = 120;
inline constexpr int basin_button = 122;
inline constexpr int basin_reset = 123;
inline constexpr int channel_label = 125;
inline constexpr int channel_button = 127;
inline constexpr int channel_reset = 128;
inline constexpr int model_label = 130;
inline constexpr int model_button = 131;
inline constexpr int subsurface_check = 140;
inline constexpr int wizard = 150;
inline constexpr int simulate = 151;
inline constexpr int distinguished_reset = 160;
inline constexpr int distinguished_button = 161;
inline constexpr int distinguished_label = 162;
inline constexpr int first_horizon_bar = 201;  // horizon k on 200 + k
inline constexpr int status_list = 300;
inline constexpr int current_elevation_label = 301;
inline constexpr int current_elevation = 302;
inline constexpr int cells_remaining_label = 303;
inline constexpr int cells_remaining = 304;
inline constexpr int progress_map = 400;
}  // namespace project_id

// The page numbers.
inline constexpr std::int8_t grids_page = 1;
inline constexpr std::int8_t horizons_page = 2;
inline constexpr std::int8_t status_page = 3;
inline constexpr std::int8_t progress_page = 4;

// What Reset stores in a theme grid's place.
inline constexpr const char* reset_grid_text = reset_theme_grid_text;

const platform::gui::Dialog_templates& project_templates();

// The name a run finds a chosen file by: relative to `project_folder` when the file lies
// inside it (at any depth), otherwise the full path; the full path when the folder is
// empty.
std::string name_for_project(const std::string& project_folder, const std::string& chosen_path);
// A name of the project as a full path: relative names are taken from `project_folder`
// (the working folder when that is empty).
std::string path_in_project(const std::string& project_folder, const std::string& name);

// The watershed run as the dialog starts it: the project file, where its status lines and
// progress go, and the event pump it lets the user's events through with. Answers the
// status the program ends with; none when the run refused the project before it started.
using Watershed_run =
    std::function<std::optional<int>(const std::string& project_file, Watershed_status_lines& lines,
                                     Watershed_progress& progress, platform::ui::Event_pump& events)>;

// Renames every relative file name of the record that names an existing file from
// `from_folder` so that it names the same file from `to_folder`; answers the names changed
// with their old text.
std::vector<std::pair<WREN::File_name*, std::string>> rebase_project_names(watershed& record,
                                                                           const std::string& from_folder,
                                                                           const std::string& to_folder);

class Watershed_document;

}  // namespace basin_designer

class basin_designer_DlgClient : public JIV::Data_record_dialog,
                                 public Watershed_status_lines,
                                 public Watershed_progress,
                                 public platform::ui::Event_pump {
 public:
  // The form over the document's record, whose project file is the document's. Hosted as
  // a panel in the document's view; a dialog hosting serves tools.
  basin_designer_DlgClient(watershed& record, basin_designer::Watershed_document& document, wxWindow* parent,
                           JIV_hosting hosting = JIV_hosting::panel);
  ~basin_designer_DlgClient() override;

  void SetupWindow() override;
  // Refused while a run is on.
  bool CanClose() override;

  // The Reset button of a theme grid (113, 116, 119, 123, 128, 160).
  void reset_clicked(int reset_id);
  void simulate_clicked();

  bool run_in_progress() const { return running; }
  // The project's folder, where relative grid names are taken from; empty for a project
  // without a file.
  std::string project_folder() const;
  // The file buttons and horizon bars show their names again.
  void show_file_names();
  // The horizon bar of horizon k (1 to 12), or null.
  JIV::File_bar* horizon_bar(int k) const;
  GIS_grid_plotter* get_progress_map() const { return elevation_progress; }
  JIV_stream_scroller* get_status_scroller() const { return status_scroller; }
  std::int16_t get_cells_remaining() const { return cells_remaining; }
  float get_current_elevation() const { return current_elevation; }

  // Watershed_status_lines: a line is cut to the characters an item holds, unless it is to
  // be whole.
  void status_line(std::string_view line) override;
  void whole_status_line(std::string_view line) override;
  // Watershed_progress.
  void add_color_scheme(std::string_view name, Progress_colour colour, bool color_ramp) override;
  void set_grid_size(int rows, int columns) override;
  void set_elevation_grid(const WREN::GIS_grid_float_32& elevations) override;
  void show_progress_page() override;
  void set_progress_color(int row, int column, Progress_code code) override;
  void set_cells_remaining(std::uint32_t count) override;
  // Event_pump: lets the user's waiting events through (the page tabs), never nested.
  void pump() override;

  // The run Simulate starts (the watershed model's run); tests put a stand-in here.
  basin_designer::Watershed_run run_model;
  // Told when a run starts and when it returns, so that the frame greys its commands.
  std::function<void(bool running)> on_run_state;
  // Told the run's exit status once it returned and its files are closed: the program
  // ends there.
  std::function<void(int status)> on_run_ended;

  watershed& watershed_record;

 protected:
  void button_clicked(wxCommandEvent& event) override;

 private:
  void set_run_controls_enabled(bool enabled);
  void refresh_horizon_status(int k);
  // Lets waiting events through when the last time is long enough ago.
  void pump_now_and_then();
  // Adds the line to the status list, over as many items as it needs.
  void add_status_line(std::string_view line);

  JIV_stream_scroller* status_scroller = nullptr;
  GIS_grid_plotter* elevation_progress = nullptr;
  // The run's elevations, copied: the map shades the cells with them after the run's own
  // record is gone.
  std::unique_ptr<WREN::GIS_grid_float_32> shown_elevations;
  JIV_valid_float_edit* current_elevation_output = nullptr;
  JIV_valid_int_edit* cells_remaining_output = nullptr;
  std::array<JIV::File_bar*, 13> horizon_file_bar{};
  std::array<Validation_status, 13> horizon_grid_file_status{};
  WREN::File_name dummy_horizon_grid_validation_filename;
  float current_elevation = 0.0f;
  WREN_valid_float_32 v_current_elevation;
  std::int16_t cells_remaining = 0;
  WREN_valid_int16 v_cells_remaining;
  basin_designer::Watershed_document& document;
  bool running = false;
  bool pumping = false;
  std::vector<wxWindow*> disabled_for_run;
  platform::gui::Window_event_pump window_pump;
  std::chrono::steady_clock::time_point last_pump{};
};

namespace basin_designer {

// The open watershed project: its record, read from and written to the project file, and
// its view, the project dialog. Closing a modified project asks "Save file" (caption "File
// modified", Yes and No; Yes saves, through Save As for a project without a file); closing
// is refused while a run is on.
class Watershed_document : public JIV::Record_document<watershed> {
 public:
  bool can_close() override;
  // The view's form; null before create_view.
  basin_designer_DlgClient* project_dialog() const;

 protected:
  JIV::Data_record_dialog* make_dialog(wxWindow* parent) override;
  WREN::File_name file_name_for(const std::string& path) const override;
  // Written to another folder, the record's relative names are rewritten first so that
  // they still name their files (and put back when the write fails).
  bool write_record(const std::string& path, std::string& problem) override;

 private:
  // The folder the record's relative names are taken from: the project's folder when it
  // was read or last saved.
  std::string names_folder;
  bool names_folder_known = false;
  // The project was written since it was opened.
  bool written = false;
};

}  // namespace basin_designer
