#pragma once
// The watershed project record and, during a run, the whole watershed model.
//
// A watershed project is a GIS cooperator project (its file is a cooperator project file)
// with three additions: the simulation model run once per cell, the file names of the
// theme grids (elevation, slope, aspect, watershed mask, channel, distinguished points,
// combined simulation polygons and up to 12 soil horizon thicknesses) and the constants.
// The editor keeps one record for the project dialog; a run builds another from the
// project file, initialises it into cells (watershed_init.cpp), runs it
// (watershed_run.cpp) and throws it away.
//
// Every relative name the project holds is taken from the project file's folder; nothing
// here changes the process's working folder.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "agrotope/cpp/arcag_coop.h"
#include "watershed/source/cell.h"
#include "watershed/source/channel_segment.h"
#include "watershed/source/grid_file_names.h"
#include "watershed/source/routing.h"
#include "watershed/source/watershed_run.h"
#include "wren/file_sys/file_name.h"
#include "wren/gis/grid/elevation.h"

class Watershed_status_lines;

// The texts an unset theme grid and an unset horizon grid are stored with, and the one the
// project dialog's Reset stores for a theme grid; none names a file, so such a grid is simply
// absent when the project is initialised.
inline constexpr const char* optional_theme_grid_text = "Optional (Not currently selected)";
inline constexpr const char* optional_horizon_grid_text = "(Optional - Not selected)";
inline constexpr const char* reset_theme_grid_text = "Optional (Not selected).ASC";
// True when a theme or horizon grid's stored name selects no grid: empty (or blanks only), or
// one of the texts above in any letter case.
bool names_no_grid(const std::string& stored_name);

// The key that stores the subsurface-flow flag; a project file without it reads false.
inline constexpr const char* subsurface_flow_section = "constant";
inline constexpr const char* subsurface_flow_key = "subsurface_flow";

// Cell numbers reach the cell databases and the simulation builder as signed 16-bit numbers.
inline constexpr std::uint32_t most_watershed_cells = 32767;

// How initialisation ended. Only a ready watershed is run: a file that is no watershed
// project, an elevation grid that is missing or cannot be loaded whole, a theme or horizon
// grid the project names that is missing, of another kind, cannot be read whole or does not
// lie cell for cell on the elevation grid, a grid without a cell of the watershed and a
// watershed of too many cells are refused before anything is written.
enum class Watershed_initialization {
  ready,
  not_a_project,
  no_elevation_grid,
  unusable_grid,
  no_cells,
  too_many_cells
};

// The theme grids by kind, in the order initialisation loads them.
enum class Theme_grid { aspect, channel, distinguished, slope, watershed_mask, combsim };

class watershed : public ArcAG_cooperator_simulation {
 public:
  // The document form: the editor sets the file name and loads or saves the record.
  watershed();
  // The run form on a project file; nothing is read until initialize.
  explicit watershed(const WREN::File_name& i_parameter_file);
  ~watershed() override;
  watershed(const watershed&) = delete;
  watershed& operator=(const watershed&) = delete;

  // The cooperator's sections and keys, then the simulation model, the theme grids, the
  // constants and the subsurface-flow flag.
  void expect_structure() override;
  // A project file without the subsurface-flow key reads false, whatever the record held.
  void get_start() override;
  // A file in which no line is a section or key of the project is no watershed project: it
  // is not read, and never saved over.
  std::string_view parameter_file_kind() const override { return "watershed project"; }

  // The raster the cells lie on: the elevation grid's once the project is initialised.
  std::uint16_t get_rows() const { return rows; }
  std::uint16_t get_cols() const { return cols; }
  float get_cell_size() const { return cell_size; }

  // The cell at (row, col), when the position lies inside the borders and holds one;
  // otherwise the boundary cell when `can_be_boundary`, else none.
  cell* get_cell_at(std::int16_t row, std::int16_t col, bool can_be_boundary);
  // Steps the coordinates one position in the direction (they change even when the step
  // leaves the grid) and tells whether the step stayed inside. NO_DIRECTION and
  // ALLOCATE_DIRECTIONS leave them and answer true.
  bool adjacent_cell_coordinates(compass_direction direction, std::int16_t& row, std::int16_t& col) const;
  // The cell one step away in the direction: none for NO_DIRECTION, off the grid or where
  // the position holds no cell. (adj_row, adj_col) start at (row, col) and are stepped.
  cell* get_adjacent_cell(std::int16_t row, std::int16_t col, compass_direction direction,
                          std::int16_t& adj_row, std::int16_t& adj_col);
  // The first segment of the channel list, from the head, with the channel number.
  channel_segment* lookup_channel_segment(std::int16_t ID) { return ::lookup_channel_segment(channels, ID); }
  float get_lowest_elevation() const { return lowest_elevation_in_wshed; }

  // Reads the project file, loads the elevation and theme grids and makes one cell per
  // elevation inside the watershed, with the channel list; each step is reported as a
  // status line. Relative names (and "keep.txt") are taken from the project file's folder.
  // Elevations that are no finite number make no cell, as no-data does. A theme or horizon
  // grid that names no grid (names_no_grid) is absent; one that names a grid is read whole or
  // the project is refused, since cells without their mask, channels or thicknesses would
  // give a wrong watershed. Anything but ready leaves `problem` (when given) saying why,
  // naming the file; nothing is written.
  Watershed_initialization initialize(Watershed_status_lines& status, std::string* problem = nullptr);
  // A ".asc", ".flt" or ".adf" grid the project names (as stored, made absolute here), or
  // none for a missing file or another kind, with the reason in `problem` when given. A
  // raster whose header cannot be read gives "load failed:" with the name; one read only in
  // part, or whose file holds more than its header promises, is returned with a status line
  // and the reason in `problem` (the cells it did not hold keep the no-data value).
  std::unique_ptr<WREN::GIS_grid_float_32> read_existing_grid_raster(const WREN::File_name& stored_name,
                                                                     Watershed_status_lines& status,
                                                                     std::string* problem = nullptr) const;
  // Whether the cell at a position was listed in "keep.txt" (kept with all its outputs).
  bool keeps_all_outputs(int row, int col) const { return kept_cells.count({row, col}) != 0; }
  // The channel numbers in the order of their segments: as first met in row-major order,
  // then every missing number from 1 to the highest.
  const std::vector<std::int16_t>& channel_numbers() const { return channel_order; }

  // The project file's folder, absolute; while a run holds it, the folder the run holds,
  // reached through its descriptor by this program and by the models it starts, so that
  // every input (the template simulation, the report format and the files they name) is
  // read from the project the run writes into, whatever is put at the folder's path
  // meanwhile.
  WREN::Directory_name work_folder() const override;
  // A name inside the held project folder is given to a cell's model relative to "sim_run",
  // where the model starts ("../prairie.sil"): the model then reads the very folder the run
  // holds, and the cell's simulation still names the project's files once the run is over.
  std::string name_for_model(const std::string& found) const override;

  // The cell loop of an initialised record: every cell simulated after all cells above it
  // and its runoff routed on, the report files, the water balance and the output grids
  // (watershed_run.cpp), all while the run holds its project folder (and so its lock).
  // `model` is the model program's full path (find_model_program).
  Watershed_run_outcome run(Watershed_status_lines& status, Watershed_progress& progress,
                            platform::ui::Event_pump& events, const std::string& model);

  // The settings the routing order needs.
  Routing_settings routing_settings() const { return {lowest_elevation_in_wshed, no_channel_data_value}; }

  WREN::File_name simulation_model_filename;
  DEM_ASC_ADF_FLT_filename elevation_grid_filename{"elevation.flt"};
  ASC_ADF_FLT_filename aspect_grid_filename;
  ASC_ADF_FLT_filename slope_grid_filename;
  ASC_ADF_FLT_filename watershed_grid_filename;
  ASC_ADF_FLT_filename combsim_grid_filename;
  ASC_ADF_FLT_filename channel_grid_filename;
  ASC_ADF_FLT_filename distinguished_grid_filename;
  // Horizons 1 to 12; entry 0 is never bound to the file.
  std::array<ASC_ADF_FLT_filename, horizon_count> horizon_thickness_grid_filenames;
  bool subsurface_flow = false;
  float constant_slope = 0.0f;
  float constant_aspect = 0.0f;

  // Run state, filled by initialize.
  std::unique_ptr<WREN::GIS_elevation_grid> elevation_grid;
  Cell_grid cells{0, 0};
  cell boundary_cell_output_store;
  std::int32_t E_border = 0;
  std::int32_t N_border = 0;
  std::int32_t S_border = 0;
  std::int32_t W_border = 0;
  float highest_elevation_in_wshed = -999999.0f;
  float lowest_elevation_in_wshed = 999999.0f;
  std::uint32_t cells_remaining_to_process = 0;
  std::int16_t no_channel_data_value = 0;
  double total_outlet_runoff_m = 0.0;
  std::set<std::pair<int, int>> kept_cells;
  // Positions of the watershed (inside the mask, or anywhere without one) whose elevation is
  // exactly 0, which an elevation grid holds as no data, once single pits are filled: they
  // get no cell, so their rain is missing from the balance and they hold no data in every
  // grid. Counted, with the first in row-major order (row, column), so that the run can tell
  // them. Without a mask, a grid whose own no-data value is 0 declares its zeros no data
  // itself: they are not counted.
  std::uint32_t zero_elevation_positions = 0;
  std::pair<int, int> first_zero_elevation{-1, -1};
  std::vector<std::int16_t> channel_order;
  // One segment per channel number, in the order of channel_numbers().
  std::vector<channel_segment> channels;

 protected:
  std::uint16_t rows = 0;
  std::uint16_t cols = 0;
  float cell_size = 0.0f;

 private:
  void set_defaults();
  // The held project folder's path for this program and its models while a run holds it.
  std::string held_project_path;
  // The project folder (device and inode) that initialize read the project file and its
  // grids from, as it was when it began: a run that finds another folder at the path (moved
  // or replaced meanwhile) is refused before it writes anything.
  bool read_folder_known = false;
  std::uint64_t read_folder_device = 0;
  std::uint64_t read_folder_inode = 0;

  // The theme grids the project names, as loaded (none where it names none); index 0 of the
  // horizons is never used.
  struct Theme_grids {
    std::unique_ptr<WREN::GIS_grid_float_32> aspect, channel, distinguished, slope, mask, combsim;
    std::array<std::unique_ptr<WREN::GIS_grid_float_32>, horizon_count> horizons;
  };
  // The steps of initialize, in order; those that return a text return why the project is
  // refused, empty when it may go on.
  // The project file read into the record.
  std::string read_project_file();
  // The elevation grid loaded whole, its infinities made no-data, its pits raised; the
  // raster and the borders become the grid's.
  std::string load_elevation_grid(Watershed_status_lines& status);
  // Every theme and horizon grid the project names, read whole and lying cell for cell on
  // the elevation grid.
  std::string load_theme_grids(Watershed_status_lines& status, Theme_grids& grids) const;
  // The positions listed in "keep.txt".
  void read_keep_list(Watershed_status_lines& status);
  // A position holds a cell: a finite, non-zero elevation that is no no-data, inside the mask.
  bool in_watershed(int row, int col, const Theme_grids& grids) const;
  // A position inside the mask that holds no cell only because its elevation is 0 (without a
  // mask, only where the grid's own no-data value is not 0).
  bool left_out_for_zero(int row, int col, const Theme_grids& grids) const;
  // Slope and aspect estimated from the elevations where no grid gives them.
  void estimate_slope_and_aspect(Watershed_status_lines& status, Theme_grids& grids) const;
  // One cell per position of the watershed, numbered from 1 in row-major order, with the
  // channel list.
  void generate_cells(Watershed_status_lines& status, const Theme_grids& grids);
  // The cooperator's tally tables of a run, set up before its cell loop (written through
  // the project folder the run holds) and closed after it with its error log; a failure is
  // said in a status line and kept in the outcome, and so are the values the tables hold as
  // asterisks, which are also written to "errors.txt". Closing tells whether the error log
  // "errors.txt" is in place, whole.
  void set_up_tallies(const platform::Folder_handle& project, Watershed_status_lines& status,
                      Watershed_run_outcome& outcome);
  bool close_tallies(Watershed_status_lines& status, Watershed_run_outcome& outcome);
};
