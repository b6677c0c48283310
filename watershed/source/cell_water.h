#pragma once
// The water side of a watershed run: the files that pass a cell's runoff on once its model
// has run. Every cell has a folder "<N>" in the run's "sim_run" (N its cell number): the
// model writes its runoff into "out.qwd" there and reads its run-on from "in.qwd"; the
// outlet cell gathers the watershed's outflow in "outlet.qwd"; the boundary cell (number 0)
// stands for every position outside the grid or without a cell, so its "0/in.qwd" holds
// what leaves across the border. Cells on a channel hand their runoff to the channel's
// segment instead. Every file is reached through a folder the run holds open, by its exact
// name: a link put in the run's way is removed as a link, never written through, and
// nothing here reads or changes the working folder.
#include <cstdint>
#include <string>
#include <vector>

#include "watershed/source/cell.h"
#include "watershed/source/channel_segment.h"
#include "watershed/source/routing.h"
#include "watershed/source/watershed_report.h"

namespace platform {
class Folder_handle;
}

// Writes "<D>.id" in the cell's open folder (D the distinguished number, 0 when the cell is
// not distinguished): eleven "key=value" lines ending in CR LF with the cell's numbers,
// terrain and its receivers as its routing left them. False, with `problem` naming the file
// and the system's reason, when it cannot be written.
bool write_cell_identification(const platform::Folder_handle& cell_folder, const cell& the_cell,
                               Watershed_status_lines& status, std::string* problem = nullptr);

// Deletes the cell's run-on database "in.qwd" in its open folder, which its model has read.
// A missing file is no error; a cell numbered 0 (the boundary or null cell) deletes nothing.
// False, with `problem` naming the file, when it is there and cannot be deleted.
bool delete_runon(const platform::Folder_handle& cell_folder, const cell& the_cell,
                  std::string* problem = nullptr);

// Adds `share` of the sender's runoff ("out.qwd" in its open folder) to the receiver's
// run-on ("in.qwd" in the receiver's folder of `sim_run`, made when missing) day by day and
// interval by interval; `received` becomes the depth added (metres) and the receiver's
// run-on total grows by it. A completed receiver takes nothing and `received` is left as it
// was. A sender without an "out" database adds 0. False, with `problem` naming the file and
// the reason, when the run-on database cannot be written (nothing is counted then).
bool receive_runon(const platform::Folder_handle& sim_run, const platform::Folder_handle& sender_folder,
                   cell& receiver, float share, double& received, Watershed_status_lines& status,
                   std::string* problem = nullptr);

// As receive_runon, into "outlet.qwd" in the outlet cell's open folder, whether or not the
// outlet is completed; it counts as completed from then on.
bool receive_outlet(const platform::Folder_handle& outlet_folder, cell& outlet,
                    const platform::Folder_handle& sender_folder, float share, double& received,
                    Watershed_status_lines& status, std::string* problem = nullptr);

// The runoff (metres, summed over its days and intervals) in "out.qwd" of the cell's open
// folder: what a cell that passes its water nowhere (a sink) keeps. 0 without a database; a
// day stored twice counts once, as a receipt counts it.
double runoff_in_output(const platform::Folder_handle& cell_folder);

// What the routing of cells reaches: the run's open "sim_run" and "channel", the grid with
// the cells, the boundary cell, the channel segments, the outlet total (metres, grown by each
// outlet receipt) and where the run reports.
struct Cell_water_context {
  const platform::Folder_handle& sim_run;
  const platform::Folder_handle& channel_folder;
  Cell_grid& grid;
  cell& boundary_cell;
  std::vector<channel_segment>& channels;
  double& total_outlet_runoff_m;
  Watershed_status_lines& status;
  Watershed_progress& progress;
};

class Cell_water_router {
 public:
  explicit Cell_water_router(const Cell_water_context& context) : water(context) {}

  // Moves the runoff of a cell whose model has run (its open folder `cell_folder`), as
  // planned, and shows it on the progress map:
  // - outlet: all of it into the cell's own outlet database, added to the outlet total;
  //   code "Outlet" at the cell;
  // - receivers: each receiver's share into its run-on (the boundary cell's for a position
  //   outside the grid or without a cell), "Received" at the receiver's position when it
  //   lies inside the grid, then "Completed" at the cell; a sink has no receipt;
  // - channel: all of it into the channel's segment, then "Filled channel"; a channel
  //   without a segment gives the status line "Unable to channel output from cell:<N> to
  //   channel:<c>" and the runoff stays in the cell's "out" database.
  // A receipt whose database cannot be written gives a status line naming the file and is
  // kept among the failures: the water it should have moved is missing from the totals.
  void route(cell& the_cell, int row, int column, const Routing_plan& plan,
             const platform::Folder_handle& cell_folder);

  // The receipts that failed, in the order met: "Unable to route the runoff of cell:<N>:
  // <file>: <reason>".
  const std::vector<std::string>& failures() const { return failed; }
  // The cells whose outlet database received runoff, each once, in the order met.
  const std::vector<uint32_t>& outlet_cells() const { return outlets; }
  const Cell_water_context& context() const { return water; }

 private:
  Cell_water_context water;
  std::vector<std::string> failed;
  std::vector<uint32_t> outlets;
  void report_problem(const cell& the_cell, const std::string& problem);
};
