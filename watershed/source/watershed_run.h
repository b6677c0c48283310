#pragma once
// A watershed run below the window layer: the project is read and initialised into cells,
// every cell is simulated after all cells above it and its runoff routed on, the water
// balance is written and the tallied results become output grids. The run reaches the user
// only through the status lines, the progress map, the event pump and the prompter, and it
// returns: a window program ends the process afterwards if it wishes.
//
// Files of a run (CR LF lines), all made from the project file's folder: "runoff.txt",
// "receive.txt", "debug.txt" and "pending.txt" in it; "stats.txt" and "results.txt" (the
// water balance) in its "sim_run"; the channels' run-in databases "<c>.qwd" in "channel".
// The run's files and folders have these names exactly: a "Sim_Run" beside "sim_run" (a
// project copied from Windows) is a user's folder, and a "5.sim" in "sim_run" or a "3.QWD"
// in "channel" a user's file, which the run leaves as they are.
// A run starts clean, so that no total is counted twice and every cell is simulated again,
// by removing what an earlier run wrote there, and only that: the cells' folders
// "sim_run/<N>" and simulations "sim_run/<N>.SIM" (".ROT", ".PRF"), the simulation
// builder's "sim_run/.staging", the models' "sim_run/runoff.txt", "sim_run/results.txt",
// "sim_run/stats.txt" and "channel/<c>.qwd", and what killed saves of the run's own files
// left beside them (".errors.txt.tmp<id>" ..., this user's files only), which a later save
// would remove only while the same file stands at the name. A user's other files there stay.
// Whether all of it (but those temporary files, which stop nothing) can go is decided before
// anything goes, over everything the run will remove or replace
// (the layers earlier runs made, the report files, the tally tables and "errors.txt"
// included): what cannot be removed or replaced (another user's folders this user may not
// write, a "sim_run" this user may not enter, an immutable or append-only mark) stops the
// run with nothing removed and nothing written, as its results would mix with this run's,
// and so does anything in a folder the run removes whole that is no name a run gives there
// (a user's file in a cell's folder or in its "soil_profile", in "sim_run/.staging" or in
// a layer's folder, a folder of a cell the project does not have), named. The output grids
// go to "annual" and "harvest"; "layers_made.txt" lists the layers runs made there, and a
// re-run removes those and nothing else, at its clean start: each leaves its own name for a
// hidden one before anything in it goes, so that no grid of an earlier run stands beside
// this run's balance. A layer is written under a hidden name and takes its own name once it
// is whole, so that a run ended at any moment leaves no layer that is not whole. No grid is
// made when the runoff of a cell could not be routed. One run at a time
// in a project folder: a run locks the folder from before its clean start until its last
// grid and "layers_made.txt" are written, and a second run started meanwhile stops before
// it removes or writes anything.
//
// Nothing is written or removed through a link, at any part of a path: a link that stands
// where a run file or folder goes ("sim_run", "channel", a cell's folder,
// "sim_run/.staging", a report file, a cell's databases, the tally tables, "errors.txt", the
// output folders "annual" and "harvest" or a layer) is removed as a link, and what it names
// stays as it was; a link at one of the run's folders or files that cannot be removed before
// the run starts stops it before it writes anything. The run holds its folders open (the
// project folder, "sim_run", "channel" and each cell's folder while the cell is processed)
// and writes and removes every file through them (the tally tables, "errors.txt" and the
// output grids included), never by path, and each cell's model
// starts in the held "sim_run" with its simulation named relative to it: a link put in the
// run's way while it runs is never followed. The project's inputs (the template simulation,
// the report format and the soils, location and weather they name) are read through the
// held project folder too, by the run and by each cell's model, so that a run never mixes two
// projects. A held folder found moved or replaced afterwards, the project folder included,
// is said, since what the run wrote there is not where the message would say; the message
// then says where the project folder is now, and the run ends as not whole. The
// held folders are reached through /proc/self/fd; without /proc the run stops before it
// writes anything. Every file of the run ("errors.txt" and the tally tables included) is
// written whole to a new file that then takes its place, never through a link or another
// name of the old file.
//
// Nothing is written or removed for a project that is refused: a file that is no watershed
// project, an elevation grid that is missing or cannot be loaded, a grid with no cell of
// the watershed or too many, a model found nowhere (it is looked for in the project folder
// and beside the suite's programs, never on PATH), a template simulation or report format
// that is not there.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "watershed/source/watershed_report.h"

namespace platform::ui {
class Event_pump;
class Prompter;
}  // namespace platform::ui

// The status a cell's runoff model ends with when its water balance does not close, after
// writing every file. The run takes a model that ends with it and leaves its annual sheet and
// its runoff database for a cell with a balance error, not for one that failed; a run with
// such cells ends with the same status, and so does a run whose tally tables hold values as
// asterisks: its results are written, but hold something the user must look at.
inline constexpr int model_balance_error_status = 3;

// The water balance of a run, in metres of depth summed over the cells.
struct Watershed_water_balance {
  std::uint32_t cells_with_runoff = 0;
  double total_precip = 0.0;
  // The precipitation came from the cells' tallied output; otherwise it is the constant
  // 0.7969 m per cell.
  bool precipitation_from_output = false;
  double total_pending_runon = 0.0;
  double total_boundary_pools = 0.0;
  double channel_output = 0.0;
  double total_outlet_runoff_m = 0.0;
  std::uint32_t cells_with_outlet = 0;
  std::uint32_t total_cell_count = 0;
  double balance() const
  {
    return total_precip - channel_output - total_pending_runon - total_outlet_runoff_m - total_boundary_pools;
  }
};

struct Watershed_run_outcome {
  // The cell loop ran; false when the project was refused before anything was written, or
  // a link where the run writes, or what an earlier run left, could not be removed (the
  // message says why).
  bool finished = false;
  std::uint32_t cells_simulated = 0;
  // Cells whose model could not be built or started, died (a size limit ends it by a
  // signal), failed, or left no output, and the first reasons, one status line each. Their
  // water is missing from the totals, so no water balance is written when there are any.
  std::vector<std::uint32_t> failed_cells;
  std::vector<std::string> failure_reasons;
  // Cells whose model ended with `model_balance_error_status` after writing its whole output,
  // and the first of their status lines: their results are tallied and their runoff routed
  // like any cell's, and the water balance is written, but a model found water missing or
  // made beyond what rounding explains.
  std::vector<std::uint32_t> balance_error_cells;
  std::vector<std::string> balance_error_reasons;
  // Receipts of runoff (into a run-on, outlet or channel database) that could not be
  // written, each with the file and the system's reason: the water they should have moved
  // is missing from the totals, so no water balance is written.
  std::vector<std::string> routing_failures;
  // Every file of the run's own (the report files, the tally tables, the folders, the
  // output grids and their list) could be removed and written.
  bool run_files_written = true;
  // The run's own files and folders that could not be removed, made or written, each as
  // "path (why)", in the order met.
  std::vector<std::string> unwritten;
  // Why this run's tally tables could not be written; empty when they were. No output grid
  // is made then: the tables that stand there are not this run's.
  std::string tally_tables_problem;
  // Values the tally tables hold as asterisks (their whole part too wide for a map field
  // even without decimals, or no number), whose cells hold no data in the output grids, and
  // the first of them ("<table>: AVRUNOFF of cell 12 (...) does not fit ...").
  std::int32_t map_overflows = 0;
  std::string first_map_overflow;
  // "errors.txt" in the project folder, which names every cell not simulated or with a
  // balance error, when this run wrote it whole; empty otherwise.
  std::string error_log_path;
  Watershed_water_balance balance;
  // "sim_run/results.txt", and this run's water balance as written there; `results_written`
  // is false when it could not be written or was not, as no result (the old one was removed
  // first), and `results_problem` then says why.
  std::string results_path;
  std::string results_text;
  bool results_written = false;
  std::string results_problem;
  // Cells whose runoff went nowhere (sinks away from the outlet and the channels), and the
  // water they kept out of the balance, metres.
  std::vector<std::uint32_t> sink_cells;
  double sink_water_m = 0.0;
  // Positions of the watershed left without a cell because their elevation is 0 (see
  // watershed::zero_elevation_positions), and the first of them (row, column).
  std::uint32_t zero_elevation_positions = 0;
  std::pair<int, int> first_zero_elevation{-1, -1};
  // What the closing message says of the output grids: where they are, or why none were
  // made, and the layers that could not be made with their reasons.
  std::string grids_text;
  // The closing message the prompter showed, or why the project was refused.
  std::string message;

  // True when at least one cell's model ran and left its output.
  bool some_cell_simulated() const { return cells_simulated > failed_cells.size(); }
  // Every cell was simulated, its water routed and every file of the run written.
  bool results_whole() const { return failed_cells.empty() && routing_failures.empty() && run_files_written; }
  // What a program ends with: 1 when the run did not finish with results that are whole;
  // otherwise 3 when a cell's model had a balance error or a tally table holds values as
  // asterisks (the results and the water balance are written, but they hold that cell's
  // error, or miss those values in the output grids), 0 when neither.
  int exit_status() const
  {
    if (!finished || !some_cell_simulated() || !results_whole()) return 1;
    return balance_error_cells.empty() && map_overflows == 0 ? 0 : model_balance_error_status;
  }
};

// What the status line and the closing message say of the positions of the watershed left
// out for an elevation of 0: how many, and the first (row, column).
std::string zero_elevation_sentence(std::uint32_t count, std::pair<int, int> first);

// Precipitation per cell when no cell's output holds it.
inline constexpr float constant_cell_precip_m = 0.7969f;

// Runs the project file (made absolute first, as the system resolves it: a ".." after a
// link goes above the link's target). The closing message goes to the prompter with the
// caption "Simulation complete, this program will now close.", its parts on lines of their
// own: that the results are not whole, when they are not; the cells with a balance error,
// with the first of their status lines; where the output grids are (or
// why there are none: no grid is made when no cell was simulated or when this run's tally
// tables could not be written) and the layers that could not be made with their reasons,
// how many values the tally tables hold as asterisks, with the first,
// where the water balance is (or why there is none), what sinks kept, the positions left
// out for an elevation of 0 with the first of them, the cells that were
// not simulated with the first reasons, the first receipts of runoff that failed, and the
// first of the run's own files that could not be written, with their reasons. A refused
// project gives one error message through the prompter instead.
Watershed_run_outcome run_watershed_model(const std::string& project_file, Watershed_status_lines& status,
                                          Watershed_progress& progress, platform::ui::Event_pump& events,
                                          platform::ui::Prompter& prompter);
