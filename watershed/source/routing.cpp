/*
 * Runs each cell of a grid once, after every strictly higher neighbour, so that runoff coming from
 * above is there before the cell is run. process_all_cells starts a walk at every position;
 * process_cell climbs to the higher neighbours on an explicit stack and finishes cells on the way
 * back down. During the climb, neighbours that cannot receive are struck from the cell's
 * receivers. finish_cell then settles the receivers, calls the model and routes by the plan from
 * plan_routing. The completed mark ties the walks together: it stops a second run and bars a cell
 * from receiving again.
 */
#include "watershed/source/routing.h"

#include <cstddef>

namespace {

// This order sets which higher neighbour is run first, the order of the receipts, and which
// neighbour wins when finish_cell has to choose one.
constexpr compass_direction neighbour_order[4] = {N, E, S, W};
// Stands in for the elevation of any position without a cell, gaps inside the grid included, so
// that it ranks below ordinary cells and stays a possible receiver.
constexpr float boundary_elevation = -99999.0f;

// A cell being processed: its position, the next neighbour to look at, and the number of
// simulations run on its behalf so far.
struct Frame {
  int row;
  int column;
  int next_neighbour;
  uint32_t count;
};

// A higher or completed neighbour never receives: the first receiver dropped leaves the
// second all the runoff, the second dropped leaves it all to the first.
void drop_receiver(Cell_receivers& receivers, compass_direction direction)
{
  if (receivers.direction[0] == direction) {
    // The other receiver is not moved up: with E and S, dropping E leaves S in slot 1 with share_0
    // at 0. plan_routing picks the outflow fraction by slot.
    receivers.direction[0] = NO_DIRECTION;
    receivers.share_0 = 0.0f;
  } else if (receivers.direction[1] == direction) {
    receivers.direction[1] = NO_DIRECTION;
    receivers.share_0 = 1.0f;
  }
}

// Steps after all higher neighbours are done: receivers chosen when none is left, the
// model run, the runoff moved.
void finish_cell(Cell_grid& grid, cell& the_cell, int row, int column, const Routing_settings& settings,
                 Routing_steps& steps)
{
  Cell_receivers& receivers = the_cell.receivers_for_routing();
  if (receivers.direction[0] == NO_DIRECTION && receivers.direction[1] == NO_DIRECTION) {
    // The last neighbour in the order that is not completed takes it all; the boundary
    // is never completed, so an edge cell always finds one.
    for (compass_direction direction : neighbour_order) {
      const cell* neighbour =
          grid.cell_at(row + direction_row_step(direction), column + direction_column_step(direction));
      // There is no break, so a later match overwrites an earlier one: with N and S both open, S
      // receives. Higher neighbours are all completed by now, so the choice falls on an equal or
      // lower cell or the boundary.
      if (neighbour == nullptr || !neighbour->is_completed()) {
        receivers.direction[0] = direction;
        receivers.share_0 = 1.0f;
      }
    }
  }
  // Reached only when all four neighbours are completed cells. The cell is still run and marked
  // completed.
  if (receivers.direction[0] == NO_DIRECTION && receivers.direction[1] == NO_DIRECTION)
    steps.progress(row, column, Progress_code::sink);
  steps.progress(row, column, Progress_code::background);
  steps.run_cell(the_cell, row, column);
  // The plan is made after run_cell returns, so it reads the outflow fractions as they stand after
  // the run.
  steps.route_cell(the_cell, row, column, plan_routing(grid, the_cell, row, column, settings));
  the_cell.set_completed();
}

}  // namespace

Cell_grid::Cell_grid(int rows, int columns)
    : row_count(rows < 0 ? 0 : rows),
      column_count(columns < 0 ? 0 : columns),
      index(static_cast<std::size_t>(row_count) * static_cast<std::size_t>(column_count), -1)
{
}

bool Cell_grid::place(int row, int column, const cell& new_cell)
{
  if (row < 0 || column < 0 || row >= row_count || column >= column_count) return false;
  int32_t& slot = index[static_cast<std::size_t>(row) * column_count + column];
  // Placing at an occupied position replaces the cell in its slot, so cells never holds two for
  // one position.
  if (slot >= 0) {
    cells[static_cast<std::size_t>(slot)] = new_cell;
    return true;
  }
  slot = static_cast<int32_t>(cells.size());
  cells.push_back(new_cell);
  return true;
}

cell* Cell_grid::cell_at(int row, int column)
{
  return const_cast<cell*>(static_cast<const Cell_grid*>(this)->cell_at(row, column));
}

const cell* Cell_grid::cell_at(int row, int column) const
{
  if (row < 0 || column < 0 || row >= row_count || column >= column_count) return nullptr;
  const int32_t slot = index[static_cast<std::size_t>(row) * column_count + column];
  return slot < 0 ? nullptr : &cells[static_cast<std::size_t>(slot)];
}

float Cell_grid::lowest_elevation() const
{
  if (cells.empty()) return 0.0f;
  float lowest = cells.front().get_elevation();
  for (const cell& each : cells)
    if (each.get_elevation() < lowest) lowest = each.get_elevation();
  return lowest;
}

Routing_plan plan_routing(const Cell_grid& grid, const cell& the_cell, int row, int column,
                          const Routing_settings& settings)
{
  Routing_plan plan;
  // A channel is tested before the outlet elevation, so a cell that meets both is planned as a
  // channel.
  if (the_cell.has_channel(settings.no_channel_data_value)) {
    plan.kind = Routing_plan::Kind::channel;
    plan.channel_ID = the_cell.get_channel_ID();
    return plan;
  }
  if (is_outlet_elevation(the_cell.get_elevation(), settings.lowest_elevation_in_wshed)) {
    plan.kind = Routing_plan::Kind::outlet;
    return plan;
  }
  const Cell_receivers& receivers = the_cell.get_receivers();
  for (compass_direction direction : neighbour_order) {
    const int to_row = row + direction_row_step(direction);
    const int to_column = column + direction_column_step(direction);
    const cell* neighbour = grid.cell_at(to_row, to_column);
    const float elevation = neighbour ? neighbour->get_elevation() : boundary_elevation;
    if (elevation > the_cell.get_elevation()) continue;
    for (int k = 0; k < 2; ++k)
      if (receivers.direction[k] == direction)
        plan.receipts.push_back(
            {direction, to_row, to_column,
             k == 0 ? the_cell.get_out_flow_fract_0_16() : the_cell.get_out_flow_fract_1_16()});
  }
  return plan;
}

uint32_t process_cell(Cell_grid& grid, int row, int column, const Routing_settings& settings,
                      Routing_steps& steps)
{
  const cell* start = grid.cell_at(row, column);
  if (start == nullptr || start->is_completed()) return 0;
  std::vector<Frame> stack;
  steps.progress(row, column, Progress_code::pending);
  stack.push_back({row, column, 0, 0});
  uint32_t total = 0;
  while (!stack.empty()) {
    // A copy, because the push_back below may reallocate the stack; changes must go through
    // stack.back().
    const Frame frame = stack.back();
    cell& the_cell = *grid.cell_at(frame.row, frame.column);
    if (frame.next_neighbour < 4) {
      const compass_direction direction = neighbour_order[frame.next_neighbour];
      ++stack.back().next_neighbour;
      const int to_row = frame.row + direction_row_step(direction);
      const int to_column = frame.column + direction_column_step(direction);
      const cell* neighbour = grid.cell_at(to_row, to_column);
      const float elevation = neighbour ? neighbour->get_elevation() : boundary_elevation;
      const bool completed = neighbour != nullptr && neighbour->is_completed();
      // An equal neighbour not yet completed is neither entered nor dropped, so two level cells
      // cannot wait for each other; whichever finishes first may send to the other.
      if (elevation > the_cell.get_elevation() || completed) {
        drop_receiver(the_cell.receivers_for_routing(), direction);
        // Only a strictly higher cell is entered, so the chain on the stack always rises
        // and ends; the boundary is never processed.
        if (neighbour != nullptr && !completed) {
          steps.progress(to_row, to_column, Progress_code::pending);
          stack.push_back({to_row, to_column, 0, 0});
        }
      }
      continue;
    }
    finish_cell(grid, the_cell, frame.row, frame.column, settings, steps);
    // Adds the cell itself to the runs its higher neighbours passed down: two higher neighbours
    // with none above them give 2 + 1 = 3.
    const uint32_t count = frame.count + 1;
    stack.pop_back();
    if (stack.empty())
      total = count;
    else
      stack.back().count += count;
  }
  return total;
}

uint32_t process_all_cells(Cell_grid& grid, const Routing_settings& settings, Routing_steps& steps)
{
  uint32_t total = 0;
  for (int row = 0; row < grid.rows(); ++row)
    for (int column = 0; column < grid.columns(); ++column)
      total += process_cell(grid, row, column, settings, steps);
  return total;
}
