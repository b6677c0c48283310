#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "watershed/source/cell.h"
#include "watershed/source/routing.h"

namespace {

// Records the cells in the order their models run, the progress codes and the plans.
class Recording_steps : public Routing_steps {
 public:
  void progress(int row, int column, Progress_code code) override { codes.push_back({row, column, code}); }
  void run_cell(cell& the_cell, int, int) override { run_order.push_back(the_cell.get_I_D()); }
  void route_cell(cell& the_cell, int, int, const Routing_plan& plan) override
  {
    plans.push_back({the_cell.get_I_D(), plan});
  }

  struct Code {
    int row;
    int column;
    Progress_code code;
  };
  std::vector<Code> codes;
  std::vector<uint32_t> run_order;
  std::vector<std::pair<uint32_t, Routing_plan>> plans;

  const Routing_plan& plan_of(uint32_t ID) const
  {
    for (const auto& each : plans)
      if (each.first == ID) return each.second;
    static const Routing_plan none;
    ADD_FAILURE() << "no plan for cell " << ID;
    return none;
  }
};

// Only counts and checks that cells run from the top of the chain down.
class Counting_steps : public Routing_steps {
 public:
  void progress(int, int, Progress_code) override {}
  void run_cell(cell& the_cell, int, int) override
  {
    if (the_cell.get_I_D() != expected_next) ++out_of_order;
    --expected_next;
  }
  void route_cell(cell&, int, int, const Routing_plan&) override {}
  uint32_t expected_next = 0;
  int out_of_order = 0;
};

// A grid filled from rows of elevations, cells numbered row by row from 1; a NaN elevation
// leaves the position without a cell.
Cell_grid make_grid(const std::vector<std::vector<float>>& elevations, float aspect = -1.0f)
{
  Cell_grid grid(static_cast<int>(elevations.size()), static_cast<int>(elevations.front().size()));
  uint32_t ID = 0;
  for (int row = 0; row < grid.rows(); ++row)
    for (int column = 0; column < grid.columns(); ++column) {
      const float elevation = elevations[row][column];
      if (std::isnan(elevation)) continue;
      grid.place(row, column, cell(++ID, elevation, 1.0f, aspect, -9999, 0, 0, {}));
    }
  return grid;
}

}  // namespace

TEST(CellReceivers, FromAspect)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float aspect;
    compass_direction first;
    compass_direction second;
    float share_0;
  };
  const Case cases[] = {
      {60.0f, N, E, 0.28867513f},  // theta 30: mostly east
      {45.0f, E, N, 0.5f},         // the diagonal splits evenly
      {0.0f, N, NO_DIRECTION, 1.0f},
      {360.0f, N, NO_DIRECTION, 1.0f},
      {720.0f, N, NO_DIRECTION, 1.0f},
      {90.0f, S, E, 0.0f},  // theta 360: all to the east
      {180.0f, S, NO_DIRECTION, 1.0f},
      {270.0f, W, NO_DIRECTION, 1.0f},
      {500.0f, E, S, 0.41954982f},  // reduced to 140 degrees
      {-1.0f, NO_DIRECTION, NO_DIRECTION, 1.0f},
      {-9999.0f, NO_DIRECTION, NO_DIRECTION, 1.0f},
      {nan, NO_DIRECTION, NO_DIRECTION, 1.0f},
  };
  for (const Case& each : cases) {
    const Cell_receivers receivers = receivers_from_aspect(each.aspect);
    EXPECT_EQ(receivers.direction[0], each.first) << each.aspect;
    EXPECT_EQ(receivers.direction[1], each.second) << each.aspect;
    EXPECT_NEAR(receivers.share_0, each.share_0, 1e-6) << each.aspect;
  }
  EXPECT_STREQ(compass_direction_labels[NO_DIRECTION], "?");
  EXPECT_STREQ(compass_direction_labels[W], "W");
}

TEST(CellRouting, OutletTolerance)
{
  const struct {
    float elevation;
    bool outlet;
  } cases[] = {{10.0f, true},     {10.00009f, true}, {9.99991f, true},
               {10.0002f, false}, {9.9998f, false},  {11.0f, false}};
  for (const auto& each : cases)
    EXPECT_EQ(is_outlet_elevation(each.elevation, 10.0f), each.outlet) << each.elevation;
}

TEST(CellRouting, ChannelNumbersOfZeroOrLessOrNoDataMeanNoChannel)
{
  const struct {
    int16_t channel;
    int16_t no_channel;
    bool has;
  } cases[] = {{3, -9999, true}, {0, -9999, false}, {-9999, -9999, false}, {-5, -9999, false}, {5, 5, false}};
  for (const auto& each : cases)
    EXPECT_EQ(cell(1, 1.0f, 0.0f, 0.0f, each.channel, 0, 0, {}).has_channel(each.no_channel), each.has)
        << each.channel;

  Cell_grid grid = make_grid({{5.0f, 4.0f}});
  grid.place(0, 0, cell(1, 5.0f, 0.0f, 90.0f, 3, 0, 0, {}));
  const Routing_plan plan = plan_routing(grid, *grid.cell_at(0, 0), 0, 0, {4.0f, -9999});
  EXPECT_EQ(plan.kind, Routing_plan::Kind::channel);
  EXPECT_EQ(plan.channel_ID, 3);
}

// Hand-computed on
//   5 6 4
//   3 7 2
// with no aspects: each cell waits for its higher neighbours, then sends everything to the
// last neighbour in the order N, E, S, W that is not completed; the lowest is the outlet.
TEST(CellRouting, VisitingOrderOfSmallGrid)
{
  Cell_grid grid = make_grid({{5.0f, 6.0f, 4.0f}, {3.0f, 7.0f, 2.0f}});
  Recording_steps steps;
  const Routing_settings settings{grid.lowest_elevation(), -9999};
  EXPECT_EQ(process_all_cells(grid, settings, steps), 6u);
  EXPECT_EQ(steps.run_order, (std::vector<uint32_t>{5, 2, 1, 3, 4, 6}));

  struct Expected {
    uint32_t ID;
    compass_direction to;
    int row;
    int column;
  };
  const Expected expected[] = {{5, W, 1, 0}, {2, W, 0, 0}, {1, W, 0, -1}, {3, S, 1, 2}, {4, W, 1, -1}};
  for (const Expected& each : expected) {
    const Routing_plan& plan = steps.plan_of(each.ID);
    ASSERT_EQ(plan.receipts.size(), 1u) << each.ID;
    EXPECT_EQ(plan.receipts[0].direction, each.to) << each.ID;
    EXPECT_EQ(plan.receipts[0].row, each.row) << each.ID;
    EXPECT_EQ(plan.receipts[0].column, each.column) << each.ID;
    EXPECT_EQ(plan.receipts[0].share, 1.0f) << each.ID;
  }
  EXPECT_EQ(steps.plan_of(6).kind, Routing_plan::Kind::outlet);

  // A completed cell is not processed again.
  Recording_steps again;
  EXPECT_EQ(process_cell(grid, 0, 0, settings, again), 0u);
  EXPECT_TRUE(again.codes.empty());
  EXPECT_TRUE(again.run_order.empty());
}

// A higher first receiver is dropped: the second takes the whole runoff.
TEST(CellRouting, HigherReceiverIsDropped)
{
  Cell_grid grid = make_grid({{9.0f, NAN}, {5.0f, 4.0f}}, -1.0f);
  grid.place(1, 0, cell(2, 5.0f, 1.0f, 60.0f, -9999, 0, 0, {}));  // N and E from its aspect
  Recording_steps steps;
  EXPECT_EQ(process_cell(grid, 1, 0, {0.0f, -9999}, steps), 2u);
  EXPECT_EQ(steps.run_order, (std::vector<uint32_t>{1, 2}));
  const Routing_plan& plan = steps.plan_of(2);
  ASSERT_EQ(plan.receipts.size(), 1u);
  EXPECT_EQ(plan.receipts[0].direction, E);
  EXPECT_EQ(plan.receipts[0].share, 1.0f);
}

// A pit whose four neighbours are higher runs them first, in the order N, E, S, W, is
// reported as a sink and keeps its runoff.
TEST(CellRouting, SinkKeepsItsRunoff)
{
  Cell_grid grid = make_grid({{5, 5, 5}, {5, 1, 5}, {5, 5, 5}});
  Recording_steps steps;
  EXPECT_EQ(process_cell(grid, 1, 1, {-100.0f, -9999}, steps), 5u);
  EXPECT_EQ(steps.run_order, (std::vector<uint32_t>{2, 6, 8, 4, 5}));
  const Routing_plan& plan = steps.plan_of(5);
  EXPECT_EQ(plan.kind, Routing_plan::Kind::receivers);
  EXPECT_TRUE(plan.receipts.empty());
  int sinks = 0;
  for (const auto& code : steps.codes)
    if (code.code == Progress_code::sink) {
      ++sinks;
      EXPECT_EQ(code.row, 1);
      EXPECT_EQ(code.column, 1);
    }
  EXPECT_EQ(sinks, 1);
}

// A slope rising away from the first cell visited makes a chain as long as the grid; the
// cells run from the top down without exhausting the call stack.
TEST(CellRouting, LongChainFinishes)
{
  constexpr int length = 32767;
  Cell_grid grid(1, length);
  for (int column = 0; column < length; ++column)
    grid.place(
        0, column,
        cell(static_cast<uint32_t>(column + 1), static_cast<float>(column), 0.5f, 270.0f, -9999, 0, 0, {}));
  Counting_steps steps;
  steps.expected_next = length;
  EXPECT_EQ(process_all_cells(grid, {grid.lowest_elevation(), -9999}, steps), static_cast<uint32_t>(length));
  EXPECT_EQ(steps.out_of_order, 0);
  EXPECT_EQ(steps.expected_next, 0u);
}

// Two cells of equal elevation: the first visited keeps the other as a receiver and pours
// into it; the other then drops it as completed and drains over the edge.
TEST(CellRouting, EqualNeighbours)
{
  Cell_grid grid(1, 2);
  grid.place(0, 0, cell(1, 5.0f, 1.0f, 90.0f, -9999, 0, 0, {}));   // S with share 0, E
  grid.place(0, 1, cell(2, 5.0f, 1.0f, 270.0f, -9999, 0, 0, {}));  // W
  Recording_steps steps;
  EXPECT_EQ(process_all_cells(grid, {-100.0f, -9999}, steps), 2u);
  EXPECT_EQ(steps.run_order, (std::vector<uint32_t>{1, 2}));

  const Routing_plan& first = steps.plan_of(1);
  ASSERT_EQ(first.receipts.size(), 2u);
  EXPECT_EQ(first.receipts[0].direction, E);
  EXPECT_EQ(first.receipts[0].share, 1.0f);
  EXPECT_EQ(first.receipts[1].direction, S);
  EXPECT_EQ(first.receipts[1].row, 1);
  EXPECT_EQ(first.receipts[1].share, 0.0f);

  const Routing_plan& second = steps.plan_of(2);
  ASSERT_EQ(second.receipts.size(), 1u);
  EXPECT_EQ(second.receipts[0].direction, S);
  EXPECT_EQ(second.receipts[0].share, 1.0f);
  EXPECT_EQ(grid.cell_at(0, 1)->get_receivers().direction[0], S);
}
