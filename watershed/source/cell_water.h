#pragma once
// The water side of a watershed run: the files that pass a cell's runoff on once its model
// has run. Every cell has a folder "<sim_run>/<N>" (N its cell number): the model writes its
// runoff into "out.qwd" there and reads its run-on from "in.qwd"; the outlet cell gathers
// the watershed's outflow in "outlet.qwd"; the boundary cell (number 0) stands for every
// position outside the grid or without a cell, so its "0/in.qwd" holds what leaves across
// the border. Cells on a channel hand their runoff to the channel's segment instead.
// Every folder is given explicitly; nothing here reads or changes the working folder.
#include <cstdint>
#include <string>
#include <vector>

#include "watershed/source/cell.h"
#include "watershed/source/channel_segment.h"
#include "watershed/source/routing.h"
#include "watershed/source/watershed_report.h"

// "<sim_run_folder>/<N>", the folder of the cell numbered N.
std::string cell_folder(const std::string& sim_run_folder, uint32_t cell_number);

// Writes "<sim_run>/<N>/<D>.id" (D the distinguished number, 0 when the cell is not
// distinguished; the cell's folder is made when missing): eleven "key=value" lines ending
// in CR LF with the cell's numbers, terrain and its receivers as its routing left them.
// False, with `problem` naming the file, when it cannot be written.
bool write_cell_identification(const std::string& sim_run_folder, const cell& the_cell,
                               std::string* problem = nullptr);

// Deletes the cell's run-on database "<sim_run>/<N>/in.qwd", which its model has read. A
// missing file is no error; a cell numbered 0 (the boundary or null cell) deletes nothing.
// False, with `problem` naming the file, when it is there and cannot be deleted.
bool delete_runon(const std::string& sim_run_folder, const cell& the_cell, std::string* problem = nullptr);

// Adds `share` of the sender's runoff ("<sim_run>/<sender>/out.qwd") to the receiver's
// run-on ("<sim_run>/<receiver>/in.qwd") day by day and interval by interval; `received`
// becomes the depth added (metres) and the receiver's run-on total grows by it. A completed
// receiver takes nothing and `received` is left as it was. A sender without an "out"
// database adds 0. False, with `problem` naming the file, when the run-on database cannot
// be written (nothing is counted then).
bool receive_runon(const std::string& sim_run_folder, cell& receiver, uint32_t sender, float share,
                   double& received, std::string* problem = nullptr);

// As receive_runon, into the receiver's outlet database "<sim_run>/<receiver>/outlet.qwd",
// whether or not the receiver is completed; the receiver counts as completed from then on.
bool receive_outlet(const std::string& sim_run_folder, cell& receiver, uint32_t sender, float share,
                    double& received, std::string* problem = nullptr);

// The runoff (metres, summed over its days and intervals) in the cell's "out" database: what
// a cell that passes its water nowhere (a sink) keeps. 0 without a database; a day stored
// twice counts once, as a receipt counts it.
double runoff_in_output(const std::string& sim_run_folder, uint32_t cell_number);

// Hands the cell's whole runoff to its channel's segment; the depth added.
float channel_output(const std::string& sim_run_folder, const std::string& channel_folder, const cell& sender,
                     channel_segment& segment, std::string* problem = nullptr);

// What the routing of cells reaches: the folders (absolute), the grid with the cells, the
// boundary cell, the channel segments, the outlet total (metres, grown by each outlet
// receipt) and where the run reports.
struct Cell_water_context {
  std::string sim_run_folder;
  std::string channel_folder;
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

  // Moves the runoff of a cell whose model has run, as planned, and shows it on the
  // progress map:
  // - outlet: all of it into the cell's own outlet database, added to the outlet total;
  //   code "Outlet" at the cell;
  // - receivers: each receiver's share into its run-on (the boundary cell's for a position
  //   outside the grid or without a cell), "Received" at the receiver's position when it
  //   lies inside the grid, then "Completed" at the cell; a sink has no receipt;
  // - channel: all of it into the channel's segment, then "Filled channel"; a channel
  //   without a segment gives the status line "Unable to channel output from cell:<N> to
  //   channel:<c>" and the runoff stays in the cell's "out" database.
  // A receipt whose database cannot be written gives a status line naming the file.
  void route(cell& the_cell, int row, int column, const Routing_plan& plan);

  const Cell_water_context& context() const { return water; }

 private:
  Cell_water_context water;
  void report_problem(const cell& the_cell, const std::string& problem);
};
