#pragma once
// A watershed run below the window layer: the project is read and initialised into cells,
// every cell is simulated after all cells above it and its runoff routed on, the water
// balance is written and the tallied results become output grids. The run reaches the user
// only through the status lines, the progress map, the event pump and the prompter, and it
// returns: a window program ends the process afterwards if it wishes.
//
// Files of a run (CR LF lines), all made from the project file's folder: "runoff.txt",
// "receive.txt", "debug.txt" and "pending.txt" in it; "stats.txt" and "results.txt" (the
// water balance) in its "sim_run"; the channels' run-in databases in "channel". A run
// starts clean: "channel" and "sim_run" of an earlier run are removed first, so no total
// is counted twice and every cell is simulated again.
#include <cstdint>
#include <string>
#include <vector>

#include "watershed/source/watershed_report.h"

namespace platform::ui {
class Event_pump;
class Prompter;
}  // namespace platform::ui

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
  // The cell loop ran and the report files were written (an empty grid included); false
  // when the watershed was refused before any model ran.
  bool finished = false;
  std::uint32_t cells_simulated = 0;
  // Cells whose model could not be built or started, died, or left no output.
  std::vector<std::uint32_t> failed_cells;
  Watershed_water_balance balance;
  // The closing message the prompter showed.
  std::string message;
};

// Precipitation per cell when no cell's output holds it.
inline constexpr float constant_cell_precip_m = 0.7969f;

// Runs the project file (made absolute first). The closing message goes to the prompter
// with the caption "Simulation complete, this program will now close.".
Watershed_run_outcome run_watershed_model(const std::string& project_file, Watershed_status_lines& status,
                                          Watershed_progress& progress, platform::ui::Event_pump& events,
                                          platform::ui::Prompter& prompter);
