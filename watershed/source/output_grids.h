#pragma once
// The watershed's grid layers: a GRID layer read into a float grid (the project's theme
// grids), and the output layers made after a run from the cooperator's tally tables, one
// float layer per tallied field in the folders "harvest" and "annual" of the project, on the
// grid window of the project's elevation layer.
//
// Every path is made from the project folder; the working folder is never used or changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "wren/format/dbase.h"
#include "wren/gis/grid/gis_grid.h"

class Watershed_status_lines;
namespace platform {
class Folder_handle;
}

// A table with one record per cell (the cooperator's tally tables), whose records are found
// by cell number through an index of its key field built once when the table is opened:
// records added later are not found.
class cell_indexed_file : public WREN::dBase_file {
 public:
  // Opens an existing table (a table that does not exist has no fields and no records) and
  // builds the index. The key field is the last field, in descriptor order, whose name
  // holds "_ID" in any letter case; a table without one finds no record. Records marked
  // deleted are not indexed.
  explicit cell_indexed_file(const WREN::File_name& name);

  // True when a record holds the cell number in its key field; the first such record then
  // becomes the current record.
  bool find_record(uint32_t cell);
  // The number of the first record holding the cell number; 0 when none does.
  int32_t record_of(uint32_t cell) const;

  // The key field's name; empty when no field qualifies.
  const std::string& get_ID_field_name() const { return ID_field_name; }
  // The number of records the table's header gave when it was opened.
  uint32_t get_cell_record_count() const { return cell_record_count; }

 protected:
  std::string ID_field_name;
  uint32_t cell_record_count = 0;
  // Cell number → the first record holding it.
  std::unordered_map<uint32_t, int32_t> cell_record_index;
};

// True when a field name names a table's key field: it holds "_ID" in any letter case.
bool is_ID_field_name(const std::string& field_name);

// Reads the GRID layer `layer` (a path with "\" or "/" separators, with or without a
// trailing one) into a new float grid: the layer's rows and columns, its cell size, the grid
// layer's missing value as the no-data value, and the lowest and highest values found. None
// when the layer cannot be opened or read, or has more than 32767 rows or columns, with the
// reason in `problem` when given.
std::unique_ptr<WREN::GIS_grid_float_32> load_ArcView_grid(const std::string& layer,
                                                           std::string* problem = nullptr);

// The list, in the project folder, of the grid layers runs made there: one line per folder
// ("annual/RUNOFF/") and per file ("annual/RUNOFF/RUNOFF.flt"), each once, relative to the
// project folder, after a first line that says what the file is. A re-run removes what is
// listed and nothing else; a list longer than any a run writes is not read, and the
// closing text says so.
inline constexpr const char* layers_made_file_name = "layers_made.txt";

// What keeps a re-run from removing the layers earlier runs made (layers_made_file_name),
// found before the run removes anything: a layer's folder goes only when it holds nothing but
// the files runs listed there, so anything else in it is named in `foreign`; a listed file or
// folder that this user cannot remove (a mark on it or on its folder, a folder this user may
// not write) is named in `hindrances`. Each as "path (why)". Layers behind a link are not
// looked at: a link is removed as a link.
struct Made_layers_check {
  std::vector<std::string> foreign;
  std::vector<std::string> hindrances;
};
Made_layers_check check_made_layers(const platform::Folder_handle& project);

// Takes away the layers earlier runs made (layers_made_file_name) at a run's start, once
// check_made_layers found nothing in their way, so that no grid of an earlier run stands
// beside this run's balance. Each leaves its own name in one rename, to a hidden name the
// list names, and only once all have left theirs, on disk, is anything in them removed: a
// run ended at any moment leaves no layer at its own name that is not whole, and the next
// run removes what is left. The list then names only what stays. Empty when everything
// went; otherwise what stays, each as "path (why)", also said in status lines.
std::vector<std::string> remove_earlier_layers(const platform::Folder_handle& project,
                                               Watershed_status_lines& status);

struct Visualize_inputs {
  // The project folder, held open by the run: the layers and their list are removed and
  // written through it, and the names below are relative to it unless they are absolute
  // themselves.
  const platform::Folder_handle& project;
  // The elevation grid's file name as the project stores it: a file inside the elevation
  // GRID layer's folder ("elevation\hdr.adf"), so the folder part names the layer.
  std::string elevation_grid_filename;
  // The project file; its name without folder and extension names the tally tables the run
  // wrote ("h<name>.DBF" and "y<name>.DBF", by these exact names: a table whose name differs
  // only in letter case is not the run's).
  std::string project_filename;
  // The number of the watershed's cell at a grid position, none where the watershed has no
  // cell (positions outside its grid included). Cell number 0 counts as no cell.
  std::function<std::optional<uint32_t>(int row, int column)> cell_number_at;
  Watershed_status_lines& status;
};

struct Output_grids {
  // The text that closes the run's final message: where the grids are (only when some were
  // written), or why none were made; then each layer that could not be made with its
  // reason (the first few), on lines of their own.
  std::string text;
  // Every layer that was to be made was made, and the list of the layers made written.
  bool all_made = true;
};

// Fills the folders "harvest" and "annual" of the project folder with one layer per field
// of the harvest and the annual tally table (key fields left out), each on the window of
// the elevation layer, holding the field's value at every cell that has a record and the
// missing value everywhere else (and where a record's field holds no number, such as the
// asterisks of a value too wide for it). The layers earlier runs made there
// (layers_made_file_name) that are still listed go first, as remove_earlier_layers takes
// them, and only those, matched by their exact names: a folder of the user's stays (one
// whose name differs from a run's layer only in letter case too), and so does a layer's
// folder that holds a file of the user's, whole. Everything is removed and written through the folders held open,
// never through a link: a link at the place of either folder or of a layer is removed as a
// link, and the list's entries under it are dropped. A layer whose place is taken is not
// made and its reason is said (what stands there and whose it is, or why the run's own
// could not be removed); every other layer is still made. Reports on the status lines as
// it goes.
Output_grids visualize(const Visualize_inputs& inputs);
