#pragma once
// The routing order of the watershed: before a cell's model runs, every strictly higher
// neighbour (and every completed one) is dropped as a receiver and processed first, so all
// water flowing into the cell has arrived. Building and running a cell's simulation and
// moving its runoff are steps of the caller (Routing_steps); this code only decides the
// order and where each cell's runoff goes. An explicit stack keeps the order of the
// recursive form, so a rising chain as long as the grid cannot overflow the call stack.
#include <cstdint>
#include <vector>

#include "watershed/source/cell.h"

// The watershed's cells by grid position; positions without a cell hold none.
class Cell_grid {
 public:
  Cell_grid(int rows, int columns);

  int rows() const { return row_count; }
  int columns() const { return column_count; }
  // Places a cell at a position inside the grid; false outside it.
  bool place(int row, int column, const cell& new_cell);
  // The cell at a position, or nullptr outside the grid or where there is no cell (the
  // boundary cell stands there).
  cell* cell_at(int row, int column);
  const cell* cell_at(int row, int column) const;
  // The lowest elevation of the cells; 0 when there are none.
  float lowest_elevation() const;

 private:
  int row_count;
  int column_count;
  std::vector<int32_t> index;  // per position: the cell's place in cells, or -1
  std::vector<cell> cells;
};

// Where a cell's runoff goes once its model has run.
struct Routing_plan {
  // receivers with no receipt: a sink, whose runoff stays in its own output.
  enum class Kind { outlet, channel, receivers };
  Kind kind = Kind::receivers;
  int16_t channel_ID = 0;  // Kind::channel
  // Kind::receivers: one or two neighbours, each with its share (the boundary cell when the
  // position is outside the grid or has no cell).
  struct Receipt {
    compass_direction direction = NO_DIRECTION;
    int row = 0;
    int column = 0;
    float share = 0.0f;
  };
  std::vector<Receipt> receipts;
};

// What the run does at each step of a cell's processing.
class Routing_steps {
 public:
  virtual ~Routing_steps() = default;
  virtual void progress(int row, int column, Progress_code code) = 0;
  // Builds and runs the cell's simulation (the cell's receivers are final by then).
  virtual void run_cell(cell& the_cell, int row, int column) = 0;
  // Moves the cell's runoff as planned and sets the progress codes of that move (received
  // before each receipt, then outlet, completed or filled channel).
  virtual void route_cell(cell& the_cell, int row, int column, const Routing_plan& plan) = 0;
};

struct Routing_settings {
  float lowest_elevation_in_wshed = 0.0f;
  int16_t no_channel_data_value = -9999;
};

// The plan for a cell whose receivers are final.
Routing_plan plan_routing(const Cell_grid& grid, const cell& the_cell, int row, int column,
                          const Routing_settings& settings);

// Processes the cell at a position and every higher neighbour first; returns the number of
// cells whose simulation ran, 0 when the cell was already completed or there is none.
uint32_t process_cell(Cell_grid& grid, int row, int column, const Routing_settings& settings,
                      Routing_steps& steps);

// Processes every cell row by row, as the run visits them; returns the cells run.
uint32_t process_all_cells(Cell_grid& grid, const Routing_settings& settings, Routing_steps& steps);
