/*
 * Builds the project dialog over a watershed record and runs the simulation from it. Controls edit
 * the record's file names directly; names are kept relative to the project file's folder where
 * they lie inside it, and the document rebases them when a save moves the project to another
 * folder. Simulate saves the project, locks the controls and calls run_model on the same thread,
 * handing it the dialog itself as receiver of status lines and progress. Those callbacks let
 * window events through from time to time, so code here can be re-entered during a run; `running`
 * and `pumping` guard against that.
 */
#include "watershed/source/editor/project_dialog.h"

#include <wx/app.h>
#include <wx/button.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/os/text_encoding.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "watershed/source/editor/status_list.h"
#include "wren/format/vv_file.h"
#include "wren/gis/grid/jiv/grid_plotter.h"
#include "wren/jiv/button.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/file_bar.h"
#include "wren/jiv/file_button.h"
#include "wren/jiv/file_dialog.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace P = basin_designer::project_id;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind drawn = Control_kind::owner_drawn;

// The grids page: one row per theme grid (label, file button, Reset), the simulation
// model, the subsurface-flow box. The horizon bars fill page 2; the status list and the
// counters page 3; the progress map page 4. The tabs and the buttons along the bottom show
// on every page.
constexpr Template_item project_items[] = {
    {P::grid_label, drawn, 1, "Grid source file selection", 4, 4, 150, 10},
    {P::elevation_label, drawn, 1, "Elevation", 4, 20, 56, 10},
    {P::elevation_button, button, 1, "elev_DEM", 64, 18, 226, 14},
    {P::required_label, drawn, 1, "Required", 294, 20, 44, 10},
    {P::slope_label, drawn, 1, "Slope", 4, 36, 56, 10},
    {P::slope_button, button, 1, "slope_theme", 64, 34, 226, 14},
    {P::slope_reset, button, 1, "Reset", 294, 34, 44, 14},
    {P::aspect_label, drawn, 1, "Aspect", 4, 52, 56, 10},
    {P::aspect_button, button, 1, "aspect_theme", 64, 50, 226, 14},
    {P::aspect_reset, button, 1, "Reset", 294, 50, 44, 14},
    {P::combsim_label, drawn, 1, "Simulation", 4, 68, 56, 10},
    {P::combsim_button, button, 1, "combsim_theme", 64, 66, 226, 14},
    {P::combsim_reset, button, 1, "Reset", 294, 66, 44, 14},
    {P::basin_label, drawn, 1, "Basin", 4, 84, 56, 10},
    {P::basin_button, button, 1, "basin_theme", 64, 82, 226, 14},
    {P::basin_reset, button, 1, "Reset", 294, 82, 44, 14},
    {P::channel_label, drawn, 1, "Channel", 4, 100, 56, 10},
    {P::channel_button, button, 1, "channel_theme", 64, 98, 226, 14},
    {P::channel_reset, button, 1, "Reset", 294, 98, 44, 14},
    {P::distinguished_label, drawn, 1, "Distinguished points ID", 4, 114, 56, 18},
    {P::distinguished_button, button, 1, "distinguished_theme", 64, 116, 226, 14},
    {P::distinguished_reset, button, 1, "Reset", 294, 116, 44, 14},
    {P::model_label, drawn, 1, "Simulation model", 4, 138, 66, 10},
    {P::model_button, button, 1, "agrun", 72, 136, 266, 14},
    {P::subsurface_check, Control_kind::check_box, 1, "Subsurface flow simulation", 6, 154, 130, 12},

    {P::first_horizon_bar + 0, drawn, 2, "Horizon 1", 4, 2, 334, 13},
    {P::first_horizon_bar + 1, drawn, 2, "Horizon 2", 4, 16, 334, 13},
    {P::first_horizon_bar + 2, drawn, 2, "Horizon 3", 4, 30, 334, 13},
    {P::first_horizon_bar + 3, drawn, 2, "Horizon 4", 4, 44, 334, 13},
    {P::first_horizon_bar + 4, drawn, 2, "Horizon 5", 4, 58, 334, 13},
    {P::first_horizon_bar + 5, drawn, 2, "Horizon 6", 4, 72, 334, 13},
    {P::first_horizon_bar + 6, drawn, 2, "Horizon 7", 4, 86, 334, 13},
    {P::first_horizon_bar + 7, drawn, 2, "Horizon 8", 4, 100, 334, 13},
    {P::first_horizon_bar + 8, drawn, 2, "Horizon 9", 4, 114, 334, 13},
    {P::first_horizon_bar + 9, drawn, 2, "Horizon 10", 4, 128, 334, 13},
    {P::first_horizon_bar + 10, drawn, 2, "Horizon 11", 4, 142, 334, 13},
    {P::first_horizon_bar + 11, drawn, 2, "Horizon 12", 4, 156, 334, 13},

    {P::status_list, Control_kind::list_box, 3, "", 0, 0, 220, 170},
    {P::current_elevation_label, drawn, 3, "Current elevation", 224, 2, 70, 16},
    {P::current_elevation, Control_kind::edit, 3, "", 296, 3, 44, 14},
    {P::cells_remaining_label, drawn, 3, "Cells remaining", 224, 22, 70, 16},
    {P::cells_remaining, Control_kind::edit, 3, "", 296, 23, 44, 14},

    {P::progress_map, drawn, 4, "", 0, 0, 342, 170},

    {P::tabs, Control_kind::page_tabs, 0, "", 0, 172, 342, 18},
    {P::wizard, button, 0, "Wizard", 4, 194, 43, 15},
    {P::simulate, button, 0, "Simulate", 50, 194, 50, 15},
    {1, button, 0, "OK", 192, 194, 43, 15},
    {2, button, 0, "Cancel", 240, 194, 48, 15},
    {9, button, 0, "Help", 292, 194, 46, 15},
};
// The tabs end at 190 and the bottom buttons at 209, within the height of 212. A control added to
// a page must end above 172, where the tabs begin.
constexpr Dialog_template project_template{P::dialog, "Dialog Client", 342, 212, project_items};

const JIV_dialog_layout LO_project_dialog = {P::dialog, 0, 0, 0, 0, "", "No Help", 0};

// In page order: SetupWindow adds them one after another, so the first name belongs to the
// controls laid out on page 1 and the last to those on page 4.
constexpr const char* page_names[] = {"Grids", "Horizon thickness grids", "Status", "Progress"};

// How often a run's progress lets the user's events through at most.
constexpr auto pump_interval = std::chrono::milliseconds(40);

// Position and size are left zero, since the template rows hold them; the id links the two. The
// casts mean that an id must fit 16 signed bits and a page number 8.
JIV_layout layout(int id, int page, const char* caption = "", std::uint32_t styles = 0)
{
  return JIV_layout(static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, 0, caption,
                    nullptr, styles, 0);
}

// "/w/a.aag" gives "/w", "/a.aag" gives "/", and a name without a slash gives an empty string.
// Callers pass the result of absolute(), so the last case arises for an empty name or when the
// current folder cannot be read.
std::string folder_of(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Puts the current folder before a relative name without tidying the result: in "/w", "../elev"
// becomes "/w/../elev". An empty name stays empty, and if the current folder cannot be read the
// relative name comes back as it was.
std::string absolute(const std::string& path)
{
  const std::string native = platform::to_native_path(path);
  if (native.empty() || native.front() == '/') return native;
  std::error_code error;
  std::string here = std::filesystem::current_path(error).string();
  if (error || here.empty()) return native;
  if (here.back() != '/') here += '/';
  return here + native;
}

// The part of a status line the list keeps: its first characters up to the line buffer's
// size, not cutting a character in two.
std::string status_scroller_text(std::string_view line)
{
  return std::string(line.substr(
      0, platform::utf8_character_start(line, std::min(line.size(), basin_designer::longest_status_line))));
}

// The pieces of a status line that each fit the width of `list`, broken after a blank where
// one is near, every piece after the first indented.
std::vector<std::string> wrapped_status_line(const wxWindow& list, const std::string& line)
{
  // Measured in pixels, with 16 held back from the list's inner width.
  const int width = list.GetClientSize().GetWidth() - 16;
  const std::string indent = "    ";
  auto fits = [&list, width](const std::string& text) {
    return list.GetTextExtent(wxString::FromUTF8(text.c_str())).GetWidth() <= width;
  };
  std::vector<std::string> pieces;
  std::string rest = line;
  for (bool first = true;; first = false) {
    const std::string lead = first ? std::string() : indent;
    // A list less than 100 pixels wide after the margin is not wrapped at all, as it would break a
    // line into scraps. An empty line fits and gives one empty piece.
    if (width < 100 || fits(lead + rest)) {
      pieces.push_back(lead + rest);
      return pieces;
    }
    // The longest start of the rest that fits (at least one character).
    size_t low = 0, high = rest.size();
    // Halves the range while `low` is a length that fits and `high` one that does not. With 80
    // bytes of which 50 fit, the middles are 40, 60, 50, 55, 52 and 51, and `low` ends at 50. Each
    // middle is first moved back to the start of a character, so no half character is measured.
    while (high - low > 1) {
      const size_t middle = (low + high) / 2;
      if (fits(lead + rest.substr(0, platform::utf8_character_start(rest, middle))))
        low = middle;
      else
        high = middle;
    }
    // `low` may lie inside a character; the cut moves back to where that character starts.
    size_t cut = platform::utf8_character_start(rest, low);
    // Not even one character fits: take a whole one anyway, or the loop would never end. Bytes of
    // the form 10xxxxxx continue a UTF-8 character, so a two-byte character moves the cut from 1
    // to 2.
    if (cut == 0) {
      cut = 1;
      while (cut < rest.size() && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) ++cut;
    }
    // A blank is used when it lies in the second half of the piece. With a cut at 50, a blank at
    // 44 moves the cut to 44, but one at 20 is ignored and the word is split at 50. The blank
    // found is past 0, so the rest still gets shorter.
    if (const size_t blank = rest.rfind(' ', cut); blank != std::string::npos && blank > cut / 2) cut = blank;
    pieces.push_back(lead + rest.substr(0, cut));
    rest.erase(0, cut);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    // Trailing blanks were dropped with the cut, so no empty last piece is added.
    if (rest.empty()) return pieces;
  }
}

// A text in pieces that each fit a status list item, none cutting a character in two.
std::vector<std::string> item_sized_pieces(std::string_view text)
{
  // The result holds at least one piece: an empty text gives one empty item, so a blank status
  // line still shows.
  std::vector<std::string> pieces;
  while (text.size() > basin_designer::longest_status_line) {
    size_t cut = platform::utf8_character_start(text, basin_designer::longest_status_line);
    // Bytes that form no valid character could put the cut at 0; cutting at the full size keeps
    // the loop moving.
    if (cut == 0) cut = basin_designer::longest_status_line;
    pieces.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  pieces.emplace_back(text);
  return pieces;
}

// A file button whose chosen file is named as the run finds it (name_for_project).
class Project_file_button : public JIV_file_button {
 public:
  Project_file_button(WREN::File_name& filename, basin_designer_DlgClient* dialog, const JIV_layout& layout)
      : JIV_file_button(filename, dialog, layout), dialog(dialog)
  {
  }
  // The dialog works on a copy with the full path, so a cancel leaves the record's name untouched.
  // OFN_NOCHANGEDIR asks that the current folder stay as it is, because absolute() resolves
  // relative names against it.
  void clicked() override
  {
    const std::string folder = dialog->project_folder();
    WREN::File_name chosen(filename);
    chosen.set(basin_designer::path_in_project(folder, filename));
    if (!JIV_select_file(chosen, JIV::OFN_NOCHANGEDIR, std::string(filename).c_str())) return;
    // In a project in "/w/p", "/w/p/grids/elev" is stored as "grids/elev", while "/w/q/elev" keeps
    // its full path.
    filename.set(basin_designer::name_for_project(folder, chosen));
    set_modified(true);
    update();
  }

 private:
  basin_designer_DlgClient* dialog;
};

// A horizon bar: its chosen file named as the run finds it, its panel good when the file
// exists and missing when it does not.
class Horizon_bar : public JIV::File_bar {
 public:
  Horizon_bar(WREN::File_name& filename, Validation_status& status, WREN::File_name& report,
              basin_designer_DlgClient* dialog, const JIV_layout& layout)
      : File_bar(filename, status, report, dialog, layout), dialog(dialog)
  {
  }
  // Returns true when a file was chosen. The bar is judged after the name is stored, since judge()
  // reads that name.
  bool choose_file() override
  {
    const std::string folder = dialog->project_folder();
    WREN::File_name chosen(filename);
    chosen.set(basin_designer::path_in_project(folder, filename));
    if (!JIV_select_file(chosen, get_styles() | JIV::OFN_NOCHANGEDIR, get_label_text().c_str())) return false;
    filename.set(basin_designer::name_for_project(folder, chosen));
    set_modified(true);
    judge();
    return true;
  }
  // Only the file's existence is tested, not whether it holds a usable grid.
  void judge() { valid_status = platform::path_exists(path()) ? good_status : missing_status; }
  // The file as the run finds it: a relative name is taken from the project's folder.
  std::string path() const { return basin_designer::path_in_project(dialog->project_folder(), filename); }
  // The base class sets its states first; the two buttons that need a file are then set over them,
  // from what is on disk now.
  void refresh_enabled() override
  {
    File_bar::refresh_enabled();
    const bool file_exists = platform::path_exists(path());
    qualify_button.enabled = file_exists;
    edit_button.enabled = file_exists;
  }
  // The installed editor service gets the first try; if there is none, or it declines, the file
  // goes to the platform's viewer. The resolved path is handed on, since a stored relative name
  // means nothing outside the project.
  void edit_file_clicked() override
  {
    const std::string file = path();
    if (!platform::path_exists(file)) return;
    if (JIV::file_services.open_in_editor && JIV::file_services.open_in_editor(WREN::File_name(file))) return;
    platform::ui::launcher().open_with_viewer(platform::resolve_path(file));
  }
  // A relative name becomes the full path in the project's folder; a full one becomes
  // relative to that folder when the file lies inside it.
  void toggle_path_clicked() override
  {
    // The old name is kept for comparison, so the record is marked modified just when the text
    // changes. In "/w/p", "elev" turns into "/w/p/elev" and back, while "/w/q/elev" stays as it is
    // and marks nothing.
    const std::string before = filename;
    const std::string native = platform::to_native_path(before);
    if (!native.empty() && native.front() == '/')
      filename.set(basin_designer::name_for_project(dialog->project_folder(), native));
    else
      filename.set(path());
    if (static_cast<const std::string&>(filename) != before) set_modified(true);
  }

 private:
  basin_designer_DlgClient* dialog;
};

// Ties a Reset button to the record's field it clears. The pointer to member lets one constant
// table serve whichever record a dialog edits.
struct Theme_row {
  int reset_id;
  ASC_ADF_FLT_filename watershed::*name;
};
// The elevation grid has no row: it is required and has no Reset button. A new theme grid needs a
// row here as well as in the template and in the constructor's `rows`.
constexpr Theme_row theme_rows[] = {
    {P::slope_reset, &watershed::slope_grid_filename},
    {P::aspect_reset, &watershed::aspect_grid_filename},
    {P::combsim_reset, &watershed::combsim_grid_filename},
    {P::basin_reset, &watershed::watershed_grid_filename},
    {P::channel_reset, &watershed::channel_grid_filename},
    {P::distinguished_reset, &watershed::distinguished_grid_filename},
};

}  // namespace

namespace basin_designer {

const platform::gui::Dialog_templates& project_templates()
{
  static const platform::gui::Dialog_templates module{&project_template};
  return module;
}

// Shortens a path to a relative name when it lies inside the project's folder, and otherwise gives
// the full path. An unnamed project has no folder, so its names stay full.
std::string name_for_project(const std::string& project_folder, const std::string& chosen_path)
{
  const std::string path = absolute(chosen_path);
  if (project_folder.empty()) return path;
  std::string folder = project_folder;
  // The slash makes the comparison stop at a folder's end: without it "/w/p" would also match
  // "/w/plots/elev".
  if (folder.back() != '/') folder += '/';
  if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0)
    return path.substr(folder.size());
  return path;
}

// The reverse of name_for_project: "grids/elev" in "/w/p" gives "/w/p/grids/elev". Full names pass
// unchanged, an empty name stays empty, and without a project folder the current folder is used.
std::string path_in_project(const std::string& project_folder, const std::string& name)
{
  const std::string native = platform::to_native_path(name);
  if (native.empty() || native.front() == '/' || project_folder.empty()) return absolute(native);
  std::string folder = project_folder;
  if (folder.back() != '/') folder += '/';
  return folder + native;
}

// Rewrites the relative names so that they point to the same files from another folder. The result
// pairs each changed name with its former text, so a failed save can be undone; the pointers reach
// into `record` and last as long as it does.
std::vector<std::pair<WREN::File_name*, std::string>> rebase_project_names(watershed& record,
                                                                           const std::string& from_folder,
                                                                           const std::string& to_folder)
{
  std::vector<WREN::File_name*> names = {
      &record.elevation_grid_filename,      &record.slope_grid_filename,
      &record.aspect_grid_filename,         &record.combsim_grid_filename,
      &record.watershed_grid_filename,      &record.channel_grid_filename,
      &record.distinguished_grid_filename,  &record.simulation_model_filename,
      &record.template_simulation_filename, &record.report_format_filename,
  };
  // Horizons count from 1, so slot 0 of the array is left out.
  for (int k = 1; k <= 12; ++k)
    names.push_back(&record.horizon_thickness_grid_filenames[static_cast<std::size_t>(k)]);
  std::vector<std::pair<WREN::File_name*, std::string>> changed;
  for (WREN::File_name* name : names) {
    const std::string before = *name;
    const std::string native = platform::to_native_path(before);
    // Full names hold from whatever folder the project is in and need no change.
    if (native.empty() || native.front() == '/') continue;
    // A name of a file that is not there is kept as it was (the reset text, say).
    const std::string path = path_in_project(from_folder, native);
    if (!platform::path_exists(path)) continue;
    // From "/w/a" to "/w", the name "elev" becomes "a/elev"; from "/w/a" to "/w/b" it becomes the
    // full "/w/a/elev".
    const std::string after = name_for_project(to_folder, path);
    if (after == before) continue;
    name->set(after);
    changed.emplace_back(name, before);
  }
  return changed;
}

bool Watershed_document::can_close()
{
  basin_designer_DlgClient* form = project_dialog();
  if (form && form->run_in_progress()) return false;
  // The field being edited is judged first; if it is refused, the project stays open and no
  // question is put.
  if (form && !form->judge_focused()) return false;
  // A project not yet written here counts as modified: closing it asks.
  if (written && !is_dirty()) return true;
  platform::ui::Question question("File modified", "Save file", platform::ui::Buttons::yes_no,
                                  platform::ui::Icon::question, platform::ui::Answer::yes);
  // An answer other than yes closes the project without saving. After yes, a save that fails keeps
  // it open.
  if (platform::ui::prompter().ask(question) != platform::ui::Answer::yes) return true;
  return save();
}

basin_designer_DlgClient* Watershed_document::project_dialog() const
{
  // The cast holds because make_dialog builds this class; before the view exists the pointer is
  // null.
  return static_cast<basin_designer_DlgClient*>(dialog());
}

JIV::Data_record_dialog* Watershed_document::make_dialog(wxWindow* parent)
{
  record.set_file_name(WREN::File_name(path()), false);
  // Remembers the folder that the record's relative names are meant from. write_record compares
  // the target folder with it, so it must be set before the user can change a name or the path.
  names_folder = path().empty() ? std::string() : folder_of(absolute(path()));
  names_folder_known = true;
  return new basin_designer_DlgClient(record, *this, parent);
}

WREN::File_name Watershed_document::file_name_for(const std::string& path) const
{
  return AAG_filename(path.empty() ? std::string("noname.aag") : path);
}

bool Watershed_document::write_record(const std::string& path, std::string& problem)
{
  // Reached when a save comes before make_dialog ran: the folder is then taken from the path the
  // document still has.
  if (!names_folder_known) {
    names_folder = this->path().empty() ? std::string() : folder_of(absolute(this->path()));
    names_folder_known = true;
  }
  const std::string folder = folder_of(absolute(path));
  std::vector<std::pair<WREN::File_name*, std::string>> rebased;
  // The names are rebased before writing, so the file holds them in their new form. An unnamed
  // project has an empty folder, and its relative names are resolved from the current folder.
  if (folder != names_folder) rebased = rebase_project_names(record, names_folder, folder);
  const std::string name_before = record.get_file_name();
  record.set_file_name(WREN::File_name(path), false);
  // A failed write puts back the names and the record's file name, so the open project is as it
  // was before the attempt.
  if (!VV_file_document::write_record(path, problem)) {
    for (const auto& [file_name, before] : rebased) file_name->set(before);
    record.set_file_name(WREN::File_name(name_before), false);
    return false;
  }
  // Moved on after a successful write, so that the next save rebases from the new folder.
  names_folder = folder;
  written = true;
  // The buttons and bars still show the old texts; with nothing rebased there is nothing to
  // redraw.
  if (basin_designer_DlgClient* form = project_dialog(); form && !rebased.empty()) form->show_file_names();
  return true;
}

}  // namespace basin_designer

// Binds the record and the two counters to controls that are matched to the template by id. The
// controls hold references to the record's names and to members of this object, so both must
// outlive them.
basin_designer_DlgClient::basin_designer_DlgClient(watershed& record,
                                                   basin_designer::Watershed_document& document,
                                                   wxWindow* parent, JIV_hosting hosting)
    : JIV::Data_record_dialog(record, parent, LO_project_dialog, basin_designer::project_templates(),
                              hosting),
      watershed_record(record),
      v_current_elevation(current_elevation, "x", 2, 0.0f, std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(), "Current elevation"),
      v_cells_remaining(cells_remaining, "x", 0, -32767, 32767, -32767, 32767, "Cells remaining"),
      document(document)
{
  set_tabs_resource(P::tabs);
  new JIV_label(this, layout(P::grid_label, 1));
  new JIV_label(this, layout(P::required_label, 1));
  new JIV_label(this, layout(P::elevation_label, 1));
  new Project_file_button(record.elevation_grid_filename, this, layout(P::elevation_button, 1));
  struct Row {
    int label, file, reset;
    WREN::File_name& name;
  };
  // Takes its names by reference, so that each button edits the record itself and not a copy.
  const Row rows[] = {
      {P::slope_label, P::slope_button, P::slope_reset, record.slope_grid_filename},
      {P::aspect_label, P::aspect_button, P::aspect_reset, record.aspect_grid_filename},
      {P::combsim_label, P::combsim_button, P::combsim_reset, record.combsim_grid_filename},
      {P::basin_label, P::basin_button, P::basin_reset, record.watershed_grid_filename},
      {P::channel_label, P::channel_button, P::channel_reset, record.channel_grid_filename},
      {P::distinguished_label, P::distinguished_button, P::distinguished_reset,
       record.distinguished_grid_filename},
  };
  for (const Row& row : rows) {
    new JIV_label(this, layout(row.label, 1));
    new Project_file_button(row.name, this, layout(row.file, 1));
    new JIV_button(this, layout(row.reset, 1));
  }
  new JIV_label(this, layout(P::model_label, 1));
  new Project_file_button(record.simulation_model_filename, this, layout(P::model_button, 1));
  new JIV_check_box(record.subsurface_flow, this, layout(P::subsurface_check, 1));
  new JIV_button(this, layout(P::wizard, 0));
  new JIV_button(this, layout(P::simulate, 0));

  // Horizon k uses array slot k but control id first_horizon_bar + k - 1: horizon 3 has slot 3 and
  // id offset 2.
  for (int k = 1; k <= 12; ++k) {
    const std::string caption = "Horizon " + std::to_string(k);
    WREN::File_name& name = record.horizon_thickness_grid_filenames[static_cast<std::size_t>(k)];
    name.set_filter_label(caption);
    auto* bar = new Horizon_bar(name, horizon_grid_file_status[static_cast<std::size_t>(k)],
                                dummy_horizon_grid_validation_filename, this,
                                layout(P::first_horizon_bar + k - 1, 2, caption.c_str(), 0x40000019));
    // Judged at once, so that the panel shows from the start whether the file exists.
    bar->judge();
    horizon_file_bar[static_cast<std::size_t>(k)] = bar;
  }

  status_scroller = new JIV_stream_scroller(this, layout(P::status_list, 3));
  new JIV_label(this, layout(P::current_elevation_label, 3));
  new JIV_label(this, layout(P::cells_remaining_label, 3));
  current_elevation_output =
      new JIV_valid_float_edit(v_current_elevation, this, layout(P::current_elevation, 3, "", 1));
  cells_remaining_output =
      new JIV_valid_int_edit(v_cells_remaining, this, layout(P::cells_remaining, 3, "", 1));
  elevation_progress = new GIS_grid_plotter(this, layout(P::progress_map, 4));
}

basin_designer_DlgClient::~basin_designer_DlgClient() = default;

void basin_designer_DlgClient::show_file_names()
{
  for (JIV_control_enhancements* control : bound_controls())
    if (auto* file_button = dynamic_cast<JIV_file_button*>(control)) file_button->update();
  // A new project folder can change which file a relative name stands for, so the bars are judged
  // again before they are redrawn. The cast holds because the constructor stores nothing but
  // Horizon_bar objects.
  for (int k = 1; k <= 12; ++k)
    if (auto* bar = static_cast<Horizon_bar*>(horizon_file_bar[static_cast<std::size_t>(k)])) {
      bar->judge();
      bar->update();
    }
}

void basin_designer_DlgClient::SetupWindow()
{
  // A second call would add the four pages again.
  if (is_set_up()) return;
  JIV::Data_record_dialog::SetupWindow();
  for (const char* name : page_names) add_page(name);
  show_page(basin_designer::grids_page);
}

bool basin_designer_DlgClient::CanClose()
{
  // The run is tested first, so the base class's check is not started while one is on.
  return !running && JIV::Data_record_dialog::CanClose();
}

std::string basin_designer_DlgClient::project_folder() const
{
  // Read from the document at each call, so after a Save As the file buttons and bars work from
  // the new folder.
  const std::string name = document.path();
  if (name.empty()) return std::string();
  return folder_of(absolute(name));
}

JIV::File_bar* basin_designer_DlgClient::horizon_bar(int k) const
{
  return k >= 1 && k <= 12 ? horizon_file_bar[static_cast<std::size_t>(k)] : nullptr;
}

void basin_designer_DlgClient::button_clicked(wxCommandEvent& event)
{
  const int id = platform::gui::template_id_of(event.GetId());
  // The tabs stay live during a run, so the user can move between the map and the status list.
  if (running && id != P::tabs) return;  // a click that slipped through while disabled
  for (const Theme_row& row : theme_rows)
    if (id == row.reset_id) {
      reset_clicked(id);
      return;
    }
  if (id == P::simulate) {
    simulate_clicked();
    return;
  }
  if (id == P::wizard) return;
  JIV::Data_record_dialog::button_clicked(event);
}

void basin_designer_DlgClient::reset_clicked(int reset_id)
{
  // Setting a name that already reads as the reset text is skipped, so a second click on Reset
  // does not mark the project modified.
  for (const Theme_row& row : theme_rows)
    if (row.reset_id == reset_id &&
        static_cast<const std::string&>(watershed_record.*row.name) != basin_designer::reset_grid_text) {
      (watershed_record.*row.name).set(std::string(basin_designer::reset_grid_text));
      set_modified(true);
    }
  for (JIV_control_enhancements* control : bound_controls())
    if (auto* file_button = dynamic_cast<JIV_file_button*>(control)) file_button->update();
}

void basin_designer_DlgClient::simulate_clicked()
{
  if (running) return;
  // A project without a file gets one first; a cancel, or a save that failed, runs nothing.
  if (!document.save()) return;
  // With no run installed the project is saved and nothing else happens.
  if (!run_model) return;
  show_page(basin_designer::progress_page);
  // Set before the controls are locked and before on_run_state, whose listener in the main window
  // asks for the run state to grey its commands.
  running = true;
  set_run_controls_enabled(false);
  if (on_run_state) on_run_state(true);
  platform::ui::Ui_set set = platform::ui::installed_ui();
  // While the run lasts, the installed user interface pumps events through this dialog; the former
  // set is put back as soon as run_model returns, so that no pointer to the dialog stays behind.
  set.event_pump = this;
  const platform::ui::Ui_set before = platform::ui::install_ui(set);
  // The call returns when the run is over. No value means that the run refused the project; a
  // value is its final status.
  const std::optional<int> status = run_model(document.path(), *this, *this, *this);
  platform::ui::install_ui(before);
  running = false;
  if (on_run_state) on_run_state(false);
  // The listener ends the program, so the controls stay locked and nothing more is touched here.
  if (status && on_run_ended) {
    on_run_ended(*status);
    return;
  }
  // A project the run refused stays open, its status lines on show, to be mended.
  set_run_controls_enabled(true);
  if (!status) show_page(basin_designer::status_page);
}

// Locks the controls for a run, or frees just those it locked. A control that was already greyed
// is not recorded and so stays greyed afterwards.
void basin_designer_DlgClient::set_run_controls_enabled(bool enabled)
{
  if (!enabled) {
    disabled_for_run.clear();
    for (const auto& built : form_window().controls()) {
      const int id = built.item->id;
      // The tabs, the status list and the progress map stay usable during a run.
      if (id == P::tabs || id == P::status_list || id == P::progress_map || !built.window) continue;
      if (built.item->kind == Control_kind::owner_drawn && id != P::progress_map &&
          !(id >= P::first_horizon_bar && id < P::first_horizon_bar + 12))
        continue;  // labels
      if (!built.window->IsEnabled()) continue;
      built.window->Disable();
      disabled_for_run.push_back(built.window);
    }
    return;
  }
  // The list holds plain window pointers, so the windows must live until the run is over.
  for (wxWindow* window : disabled_for_run) window->Enable();
  disabled_for_run.clear();
}

void basin_designer_DlgClient::status_line(std::string_view line)
{
  // Keeps the first longest_status_line bytes at most; whole_status_line passes its text on uncut.
  add_status_line(status_scroller_text(line));
}

void basin_designer_DlgClient::whole_status_line(std::string_view line)
{
  add_status_line(line);
}

void basin_designer_DlgClient::add_status_line(std::string_view line)
{
  if (status_scroller) {
    // A line wider than the list goes on over the next items, indented, so that it can be
    // read whole rather than cut at the list's right edge (the list has no scroll bar for
    // its width); a piece longer than an item holds goes on over the next items too.
    wxWindow* list = form_window().control(P::status_list);
    const std::string text(line);
    // Two splits in turn: first by the width shown, then by the bytes an item holds. Without a
    // list window there is no width to measure, and the second split is made alone.
    for (const std::string& piece : list ? wrapped_status_line(*list, text) : std::vector<std::string>{text})
      for (const std::string& item : item_sized_pieces(piece)) status_scroller->add_line(item);
  }
  pump_now_and_then();
}

void basin_designer_DlgClient::add_color_scheme(std::string_view name, Progress_colour colour,
                                                bool color_ramp)
{
  if (elevation_progress)
    (void)elevation_progress->add_color_scheme(
        std::string(name), WREN::color_of(colour.red, colour.green, colour.blue), color_ramp);
}

void basin_designer_DlgClient::set_grid_size(int rows, int columns)
{
  if (elevation_progress) elevation_progress->set_grid_size(rows, columns);
}

void basin_designer_DlgClient::set_elevation_grid(const WREN::GIS_grid_float_32& elevations)
{
  // A copy is kept because the plotter gets a plain pointer and set_progress_color reads the
  // elevations throughout the run.
  shown_elevations = std::make_unique<WREN::GIS_grid_float_32>(elevations);
  if (elevation_progress) elevation_progress->assign_grid(shown_elevations.get());
}

void basin_designer_DlgClient::show_progress_page()
{
  show_page(basin_designer::progress_page);
}

void basin_designer_DlgClient::set_progress_color(int row, int column, Progress_code code)
{
  if (elevation_progress) elevation_progress->set_progress_color(row, column, static_cast<int>(code));
  // The run marks a cell with the background code right before it simulates it: that
  // cell's elevation is the one the run is working on.
  if (code == Progress_code::background && shown_elevations) {
    const float elevation = shown_elevations->get_at(row, column);
    // Cells without data are passed over, and the field is redrawn just when the elevation differs
    // from the one shown.
    if (elevation != shown_elevations->get_no_data_value() && elevation != current_elevation) {
      current_elevation = elevation;
      if (current_elevation_output) current_elevation_output->update();
    }
  }
  pump_now_and_then();
}

void basin_designer_DlgClient::set_cells_remaining(std::uint32_t count)
{
  // The counter has 16 bits, so larger counts show as 32767: with 40000 cells left the field
  // stands at 32767 until the count falls below that.
  cells_remaining = static_cast<std::int16_t>(std::min<std::uint32_t>(count, 32767));
  if (cells_remaining_output) cells_remaining_output->update();
  pump_now_and_then();
}

void basin_designer_DlgClient::pump()
{
  // An event handled by the pump can itself report progress and ask for another pump; that inner
  // call returns at once.
  if (pumping) return;
  pumping = true;
  window_pump.pump();
  pumping = false;
  // Taken after the pump, so the next interval counts from its end and slow event handling does
  // not eat into the run's share.
  last_pump = std::chrono::steady_clock::now();
}

void basin_designer_DlgClient::pump_now_and_then()
{
  // Progress is reported cell by cell, far more often than the window needs. With 40 ms between
  // pumps there are at most about 25 a second from here; pump() called directly is not held back.
  if (std::chrono::steady_clock::now() - last_pump >= pump_interval) pump();
}
