/*
 * Holds the main window's menu, accelerators and two tool bars as constant tables, and answers
 * questions about the commands in them. The tables carry command ids, with 0 standing for a
 * separator. The lookups compare against those ids, so an id that came back from the toolkit has
 * to pass through command_of first, just as toolkit_id converts in the other direction. The
 * accessors hand out views of the tables without copying them.
 */
#include "agrotope/windows/frame/commands.h"

#include <wx/accel.h>
#include <wx/defs.h>

#include <iterator>

namespace agdesk {

namespace {

// The popups in order, with the separators where the old menu had them. Accelerator
// texts name keys the toolkit reads ("Backspace" where the old menu wrote "BkSp").
const Menu_item menu_items[] = {
    {"&File", cmd::file_new, "&New", "Creates a new document"},
    {nullptr, cmd::file_open, "&Open...", "Opens an existing document"},
    {nullptr, cmd::file_close, "&Close", "Close this document"},
    {nullptr, 0, nullptr, nullptr},
    {nullptr, cmd::file_save, "&Save", "Saves this document"},
    {nullptr, cmd::file_save_as, "Save &As...", "Saves this document with a new name"},
    {nullptr, 0, nullptr, nullptr},
    {nullptr, cmd::print_preview, "Print Pre&view...", "Display full pages as read-only"},
    {nullptr, cmd::print, "&Print...", "Print this document"},
    {nullptr, cmd::print_setup, "P&rint Setup...", "Setup this document print characteristics"},
    {nullptr, 0, nullptr, nullptr},
    {nullptr, cmd::exit, "E&xit\tAlt+F4", "Quits agdeskApp and prompts to save the documents"},

    {"&Text Edit", cmd::undo, "&Undo\tAlt+Backspace", "Reverses the last operation"},
    {nullptr, 0, nullptr, nullptr},
    {nullptr, cmd::cut, "Cu&t\tShift+Del", "Cuts the selection and puts it on the Clipboard"},
    {nullptr, cmd::copy, "&Copy\tCtrl+Ins", "Copies the selection and puts it on the Clipboard"},
    {nullptr, cmd::paste, "&Paste\tShift+Ins", "Inserts the clipboard contents at the insertion point"},
    {nullptr, 0, nullptr, nullptr},
    {nullptr, cmd::clear_all, "Clear &All\tCtrl+Del", "Clear the document"},
    {nullptr, cmd::delete_selection, "&Delete\tDel", "Deletes the selection"},

    {"&Window", cmd::cascade, "&Cascade", "Cascades open windows"},
    {nullptr, cmd::tile, "&Tile", "Tiles open windows"},
    {nullptr, cmd::arrange_icons, "Arrange &Icons", "Arranges iconic windows along bottom"},
    {nullptr, cmd::close_all, "C&lose All", "Closes all open windows"},

    {"&Simulation", cmd::options, "&Options", "Simulation run options"},
    {nullptr, cmd::run_simulation, "&Run simulation", ""},
    {nullptr, cmd::rerun_simulation, "R&erun simulation",
     "Run the last simulation with the last report format"},
    {nullptr, cmd::open_output_folder, "Open output &directory", "Start Windows explorer"},
    {nullptr, cmd::define_report_format, "Define &report format", "Report format editor"},
    {nullptr, cmd::select_graph_variables, "Select &graph variables", "Graph variable selection"},
    {nullptr, 0, nullptr, nullptr},
    {nullptr, cmd::edit_batch_file, "E&dit batch file", "Create/Edit a series of simulation runs"},
    {nullptr, cmd::batch_run, "&Batch run", ""},
    {nullptr, 0, nullptr, nullptr},
    {nullptr, cmd::nimbrel, "&Nimbrel", "Start the Nimbrel Wizard"},
    {nullptr, cmd::arcag_cooperator, "&ArcInfo Agrotope Co\u00F6perator", "ArcInfo/Agrotope Co\u00F6perator"},
    {nullptr, cmd::watershed_wizard, "Start &watershed_wizard", "Start watershed_wizard"},

    {"&Parameter files", cmd::open_simulation, "Simulation control", "Simulation run options"},
    {nullptr, cmd::open_rotation, "Rotation", "Rotation schedule"},
    {nullptr, cmd::open_fixed_management, "Fixed schedule management", "Specific event parameters"},
    {nullptr, cmd::open_relative_management, "Relative date management", "Crop management parameters"},
    {nullptr, cmd::open_soil, "Soil", "Edit soil parameters"},
    {nullptr, cmd::open_crop, "Crop", "Edit crop parameters"},
    {nullptr, cmd::open_location, "Location", "Edit location parameters"},
    {nullptr, cmd::open_batch, "Batch run", "Create/Edit a series of simulation runs"},

    {"&Help", cmd::sample_tutorial, "&Sample tutorial", ""},
    {nullptr, cmd::agrotope_manual, "Agrotope", ""},
    {nullptr, cmd::nimbrel_manual, "Nimbrel", ""},
    {nullptr, cmd::arcag_manual, "ArcAG", ""},
    {nullptr, cmd::watershed_manual, "Watershed", "Watershed manual"},
    {nullptr, cmd::about, "&About...", "About the agdesk application"},
};

// All but F3 repeat a shortcut that also stands after the tab in a menu text, so the two have to
// be changed together. Find next has no menu item, which leaves this table as the only place that
// names its key.
const Accelerator accelerators[] = {
    {wxACCEL_SHIFT, WXK_DELETE, cmd::cut},   {wxACCEL_CTRL, WXK_INSERT, cmd::copy},
    {wxACCEL_SHIFT, WXK_INSERT, cmd::paste}, {wxACCEL_CTRL, WXK_DELETE, cmd::clear_all},
    {wxACCEL_ALT, WXK_BACK, cmd::undo},      {wxACCEL_NORMAL, WXK_F3, cmd::find_next},
};

// A 0 separates groups of buttons. Find and find next appear here but not in the menu, which is
// why is_frame_command searches the bars and command_hint has texts of its own for them.
const int first_bar[] = {cmd::file_new,
                         cmd::file_open,
                         cmd::file_save,
                         cmd::file_save_as,
                         0,
                         cmd::cut,
                         cmd::copy,
                         cmd::paste,
                         0,
                         cmd::undo,
                         0,
                         cmd::find,
                         cmd::find_next,
                         0,
                         cmd::print,
                         cmd::print_preview,
                         0,
                         cmd::open_output_folder};

// Follows the same convention as the first bar: buttons in order from left to right, 0 between
// groups.
const int second_bar[] = {cmd::open_batch,
                          0,
                          cmd::open_simulation,
                          cmd::open_rotation,
                          0,
                          cmd::open_crop,
                          0,
                          cmd::open_relative_management,
                          cmd::open_fixed_management,
                          0,
                          cmd::open_location,
                          0,
                          cmd::open_soil,
                          0,
                          cmd::define_report_format,
                          0,
                          cmd::arcag_cooperator,
                          cmd::watershed_wizard,
                          0,
                          cmd::nimbrel};

}  // namespace

namespace {
// Commands 51600 to 52299 are mapped one to one onto 32000 to 32699. The target block stays below
// 32767, the largest signed 16-bit number, which the source block exceeds.
constexpr int moved_from = 51600;
constexpr int moved_to = 32000;
}  // namespace

int toolkit_id(int command)
{
  // 51610 becomes 32010, while 52300 and everything else outside the block passes unchanged. The
  // width 700 is repeated in command_of and must be the same there.
  return command >= moved_from && command < moved_from + 700 ? command - moved_from + moved_to : command;
}

int command_of(int toolkit)
{
  // Undoes toolkit_id: 32010 becomes 51610 again. This holds only while no command has an id of
  // its own between 32000 and 32699; such an id would leave toolkit_id unchanged and come back
  // from here as a different command.
  return toolkit >= moved_to && toolkit < moved_to + 700 ? toolkit - moved_to + moved_from : toolkit;
}

std::span<const Menu_item> main_menu()
{
  // The order of the items carries the structure: one with a title in its first field opens a
  // popup, and those with a null title after it belong to that popup. Tile, for example, falls
  // under "&Window". The span refers to a static array and stays valid for the whole run.
  return menu_items;
}

bool is_frame_command(int id)
{
  // Separators are stored as 0 in all three tables, so without this test 0 would be found and
  // count as a command.
  if (id == 0) return false;
  for (const Menu_item& item : menu_items)
    if (item.id == id) return true;
  // The accelerator table is not searched. Its commands are found because each also stands in the
  // menu or on a bar; a new one with only a key would not be recognised.
  for (int tool : first_bar)
    if (tool == id) return true;
  for (int tool : second_bar)
    if (tool == id) return true;
  return false;
}

const char* command_hint(int id)
{
  // A separator's hint is null, so id 0 must not match here; it falls through to the empty string
  // instead. The result is therefore never null, provided that each real menu item keeps a hint,
  // even an empty one.
  for (const Menu_item& item : menu_items)
    if (item.id == id && id != 0) return item.hint;
  // Reached when the menu has no item for the id, as with the search commands of the first tool
  // bar. Unknown ids get an empty hint.
  switch (id) {
    case cmd::find:
      return "Finds the specified text";
    case cmd::find_next:
      return "Finds the next match";
    case cmd::print_preview:
      return "Display full pages as read-only";
    default:
      return "";
  }
}

std::span<const Accelerator> main_accelerators()
{
  return accelerators;
}

std::span<const int> first_tool_bar()
{
  // The length of the view comes from the array itself, separators included, so adding a button
  // needs no count to be updated.
  return first_bar;
}

std::span<const int> second_tool_bar()
{
  return second_bar;
}

}  // namespace agdesk
