// The watershed project record: its project-file layout with defaults, the subsurface-flow
// flag, entries it does not know kept through a load and save, and grid navigation.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_tree.h"
#include "watershed/source/watershed.h"
#include "wren/format/vv_file.h"

namespace {

// The lines of a section, in file order, as "key=value".
std::vector<std::string> section_lines(const std::string& text, const std::string& section)
{
  // An absent section gives an empty list. Otherwise reading starts after the heading's line end
  // and stops at the next line that opens with a bracket; blank lines are left out. Lines must end
  // in CR LF, which is what separates them here.
  std::vector<std::string> lines;
  std::size_t at = text.find("[" + section + "]\r\n");
  if (at == std::string::npos) return lines;
  at = text.find("\r\n", at) + 2;
  while (at < text.size() && text[at] != '[') {
    const std::size_t end = text.find("\r\n", at);
    if (end != at) lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The [watershed_grids] and [constant] sections are compared whole, so a new key, a changed
// default or another order fails here. The unselected text differs between the theme grids and the
// twelve horizons, and the constants are written with five decimals.
TEST(WatershedRecord, AFreshRecordSavesTheDefaultsOfEveryKey)
{
  Temp_tree tree;
  watershed record;
  WREN::VV_file file(tree.path("fresh.aag"));
  ASSERT_TRUE(file.set(record)) << file.error();
  const std::string text = tree.read("fresh.aag");
  const auto arcag = section_lines(text, "ArcAG");
  EXPECT_NE(std::find(arcag.begin(), arcag.end(), "simulation_model=agrun.exe"), arcag.end()) << text;
  std::vector<std::string> grids = {"elevation=elevation.flt"};
  for (const char* key : {"slope", "aspect", "watershed", "channel", "distinguished", "combsim"})
    grids.push_back(std::string(key) + "=Optional (Not currently selected)");
  for (int horizon = 1; horizon <= 12; ++horizon)
    grids.push_back(std::to_string(horizon) + "=(Optional - Not selected)");
  EXPECT_EQ(section_lines(text, "watershed_grids"), grids);
  EXPECT_EQ(section_lines(text, "constant"),
            (std::vector<std::string>{"aspect=0.00000", "slope=0.00000", "subsurface_flow=0"}));
  // The cooperator's sections come first.
  EXPECT_LT(text.find("[harvest]"), text.find("[watershed_grids]"));
}

TEST(WatershedRecord, TheSubsurfaceFlowFlagIsStoredAndReadsFalseWhenAbsent)
{
  Temp_tree tree;
  tree.write("old.aag", "[watershed_grids]\r\nelevation=elev\\elev.flt\r\n[constant]\r\naspect=45\r\n");
  watershed old_project(WREN::File_name(tree.path("old.aag")));
  // Set to true before the load, so that the false below can only come from reading a file without
  // the key, not from the record's starting value.
  old_project.subsurface_flow = true;
  WREN::VV_file old_file(tree.path("old.aag"));
  ASSERT_TRUE(old_file.get(old_project));
  EXPECT_FALSE(old_project.subsurface_flow);
  EXPECT_EQ(old_project.constant_aspect, 45.0f);
  EXPECT_EQ(old_project.elevation_grid_filename.get(), "elev\\elev.flt");

  // The second half saves the flag as true and reads it into a fresh record, which shows that it
  // went through the file. The aspect of 45 must survive the same trip.
  old_project.subsurface_flow = true;
  ASSERT_TRUE(old_file.set(old_project));
  watershed again;
  WREN::VV_file again_file(tree.path("old.aag"));
  ASSERT_TRUE(again_file.get(again));
  EXPECT_TRUE(again.subsurface_flow);
  EXPECT_EQ(again.constant_aspect, 45.0f);
}

// Unknown entries come in three places: a key in [ArcAG], a key in [watershed_grids] and a whole
// section. Only their presence after the save is checked, not their position.
TEST(WatershedRecord, ALoadedAndSavedProjectKeepsEntriesItDoesNotKnow)
{
  Temp_tree tree;
  tree.write("p.aag",
             "[ArcAG]\r\nsimulation_model=drainwick\r\nfuture_key=kept 1\r\n"
             "[watershed_grids]\r\nchannel=chan.asc\r\nsoon=kept 2\r\n[later tool]\r\nx=kept 3\r\n");
  watershed project;
  WREN::VV_file file(tree.path("p.aag"));
  ASSERT_TRUE(file.get(project));
  EXPECT_EQ(project.simulation_model_filename.get(), "drainwick");
  EXPECT_EQ(project.channel_grid_filename.get(), "chan.asc");
  ASSERT_TRUE(file.set(project)) << file.error();
  const std::string text = tree.read("p.aag");
  for (const char* kept : {"future_key=kept 1", "soon=kept 2", "[later tool]", "x=kept 3"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
}

// A 2 x 3 grid with cells at (0,0), (0,2) and (1,1).
class WatershedGrid : public ::testing::Test {
 protected:
  watershed record;
  void SetUp() override
  {
    record.cells = Cell_grid(2, 3);
    // Borders are the last positions inside, so 3 columns give 2 and 2 rows give 1. North and west
    // aren't set here; the tests rely on their defaults making row 0 and column 0 the first
    // inside.
    record.E_border = 2;
    record.S_border = 1;
    uint32_t ID = 1;
    // Numbers follow the list: (0,0) is 1, (0,2) is 2 and (1,1) is 3.
    for (auto [row, col] : {std::pair{0, 0}, {0, 2}, {1, 1}})
      record.cells.place(row, col, cell(ID++, 10.0f, 0, 0, 0, 0, 0, {}));
  }
};

// The last argument chooses what stands in for a missing cell: the record's own boundary cell when
// true, null when false. A gap inside the grid, such as (0,1), is treated like a position beyond
// the borders.
TEST_F(WatershedGrid, CellsOutsideTheBordersOrMissingAreTheBoundaryOrNone)
{
  EXPECT_EQ(record.get_cell_at(-1, 0, true), &record.boundary_cell_output_store);
  EXPECT_EQ(record.get_cell_at(-1, 0, false), nullptr);
  EXPECT_EQ(record.get_cell_at(0, 1, false), nullptr);
  EXPECT_EQ(record.get_cell_at(0, 1, true), &record.boundary_cell_output_store);
  EXPECT_EQ(record.get_cell_at(2, 1, false), nullptr);
  ASSERT_NE(record.get_cell_at(1, 1, false), nullptr);
  EXPECT_EQ(record.get_cell_at(1, 1, false)->get_I_D(), 3u);
}

TEST_F(WatershedGrid, StepsChangeTheCoordinatesEvenWhenTheyLeaveTheGrid)
{
  struct Case {
    compass_direction direction;
    int16_t row, col;
    bool inside;
    int16_t to_row, to_col;
  };
  // The result tells whether the new position lies within the borders, not whether a cell is
  // there: north from (1,1) gives true although (0,1) is empty. The two values that aren't compass
  // steps leave the coordinates alone.
  for (const Case& c : std::initializer_list<Case>{{N, 0, 1, false, -1, 1},
                                                   {N, 1, 1, true, 0, 1},
                                                   {E, 0, 2, false, 0, 3},
                                                   {E, 0, 1, true, 0, 2},
                                                   {S, 1, 0, false, 2, 0},
                                                   {W, 0, 0, false, 0, -1},
                                                   {NO_DIRECTION, 1, 1, true, 1, 1},
                                                   {ALLOCATE_DIRECTIONS, 1, 1, true, 1, 1}}) {
    int16_t row = c.row, col = c.col;
    EXPECT_EQ(record.adjacent_cell_coordinates(c.direction, row, col), c.inside) << c.direction;
    EXPECT_EQ(row, c.to_row) << c.direction;
    EXPECT_EQ(col, c.to_col) << c.direction;
  }
  // Starting from 9, which no expected result uses, shows that the call itself writes both
  // coordinates. They are set even when the returned cell is null, as with NO_DIRECTION, where the
  // column becomes 1.
  int16_t row = 9, col = 9;
  EXPECT_EQ(record.get_adjacent_cell(0, 1, E, row, col), record.get_cell_at(0, 2, false));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(record.get_adjacent_cell(0, 1, NO_DIRECTION, row, col), nullptr);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(record.get_adjacent_cell(0, 0, N, row, col), nullptr);
  EXPECT_EQ(record.get_adjacent_cell(0, 0, E, row, col), nullptr);  // a position without a cell
}

}  // namespace

namespace {

TEST(WatershedRecord, ChannelLookupFindsTheSegmentNearerTheHead)
{
  watershed record;
  // Number 3 occurs twice, and the lookup must return the earlier entry, so the order of the list
  // decides which segment is found. A number not in the list gives null.
  record.channels = {channel_segment(3), channel_segment(7), channel_segment(3)};
  EXPECT_EQ(record.lookup_channel_segment(3), &record.channels[0]);
  EXPECT_EQ(record.lookup_channel_segment(7), &record.channels[1]);
  EXPECT_EQ(record.lookup_channel_segment(4), nullptr);
}

}  // namespace
