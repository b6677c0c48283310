#pragma once
// One grid position of the watershed model: its terrain values, soil horizon thicknesses,
// its place in the channel network, up to two receivers of its surface runoff with the
// share between them, and whether the run has completed it. Plain values: the databases
// that carry the water and the model that makes the runoff are reached by the run.
#include <array>
#include <cstdint>

// Directions to a neighbour; row 0 is the northern row, column 0 the western column.
enum compass_direction : uint32_t {
  NO_DIRECTION = 0,
  N = 1,  // row - 1
  E = 2,  // column + 1
  S = 3,  // row + 1
  W = 4,  // column - 1
  ALLOCATE_DIRECTIONS = 5
};

extern const char* const compass_direction_labels[ALLOCATE_DIRECTIONS + 1];

// The row and column steps to the neighbour in a direction (0, 0 for NO_DIRECTION).
int direction_row_step(compass_direction direction);
int direction_column_step(compass_direction direction);

// The receivers of a cell's runoff and the share of the first; the second gets 1 - share.
struct Cell_receivers {
  std::array<compass_direction, 2> direction{NO_DIRECTION, NO_DIRECTION};
  float share_0 = 1.0f;
};

// Receivers from an aspect in degrees clockwise from north. A negative or not-a-number
// aspect (the aspect grid's no-data) gives none; an aspect of 360 or more is first reduced
// modulo 360, so a user grid's odd values never index outside the direction table.
Cell_receivers receivers_from_aspect(float aspect);

// The outlet is the cell whose elevation lies within 0.0001 of the lowest in the watershed.
bool is_outlet_elevation(float elevation, float lowest_elevation_in_wshed);

// Progress codes of the run's grid plot, in the order the run registers its colour schemes.
enum class Progress_code : uint8_t {
  background = 1,
  pending = 2,
  completed = 3,
  outlet = 4,
  sink = 5,
  received = 6,
  filled_channel = 7,
  outside = 8
};

constexpr int horizon_count = 13;

class cell {
 public:
  // The boundary cell (every position outside the grid or without a cell) and the null cell.
  cell();
  // Channel, polygon and distinguished numbers are signed 16-bit throughout.
  cell(uint32_t ID, float elevation, float slope, float aspect, int16_t channel_ID,
       int16_t simulation_polygon_ID, int16_t distinguished_ID,
       const std::array<float, horizon_count>& horizon_thickness);

  float get_elevation() const { return elevation; }
  float get_slope() const { return slope; }
  float get_aspect() const { return aspect; }
  uint32_t get_I_D() const { return ID; }
  int16_t get_channel_ID() const { return channel_ID; }
  int16_t get_simulation_polygon_ID() const { return simulation_polygon_ID; }
  int16_t get_distinguished_ID() const { return distinguished_ID; }
  const std::array<float, horizon_count>& get_horizon_thicknesses() const { return horizon_thickness; }
  const Cell_receivers& get_receivers() const { return receivers; }
  float get_out_flow_fract_0_16() const { return receivers.share_0; }
  float get_out_flow_fract_1_16() const { return 1.0f - receivers.share_0; }
  double get_total_runon() const { return total_runon; }
  double get_total_boundary_loss() const { return total_runon; }

  // A channel number of 0 or less, or the watershed's no-channel value, means no channel:
  // a channel grid with 0 for "none" is common.
  bool has_channel(int16_t no_channel_data_value) const;

  bool is_completed() const { return (status & 0x3) != 0; }
  void set_completed() { status |= 0x3; }
  // The outlet's own receipt marks it before its routing finishes.
  void set_outlet_received() { status |= 0x2; }

  // Receipts into this cell's run-on or outlet database add up here.
  void add_runon(double received_m) { total_runon += received_m; }

  // Only the cell's own routing changes its receivers.
  Cell_receivers& receivers_for_routing() { return receivers; }

 private:
  float elevation = -99999.0f;
  float slope = 0.0f;
  float aspect = -1.0f;
  uint32_t ID = 0;
  int16_t simulation_polygon_ID = 0;
  int16_t distinguished_ID = 0;
  std::array<float, horizon_count> horizon_thickness{};
  int16_t channel_ID = 0;
  uint8_t status = 0;
  Cell_receivers receivers;
  double total_runon = 0.0;
};
