/*
 * Keeps the project record's defaults and its binding to file sections and keys, and answers
 * position questions about the cells. Both constructors set the defaults first, so a name the file
 * does not replace still has a defined meaning. Neighbour lookups step the coordinates, test them
 * against the four borders and then ask the cell grid. A held project path, when set, redirects
 * both the work folder and the names given to models.
 */
#include "watershed/source/watershed.h"

#include <string_view>

#include "platform/os/text_compare.h"

bool names_no_grid(const std::string& stored_name)
{
  const size_t first = stored_name.find_first_not_of(" \t");
  // Blank names end here, so the trimming below has a first and a last character. For " a.flt "
  // these are at 1 and 5, giving length 5.
  if (first == std::string::npos) return true;
  const std::string_view text =
      std::string_view(stored_name).substr(first, stored_name.find_last_not_of(" \t") - first + 1);
  for (const char* unset : {optional_theme_grid_text, optional_horizon_grid_text, reset_theme_grid_text})
    if (platform::equal_ignoring_case(text, unset)) return true;
  return false;
}

watershed::watershed()
{
  set_defaults();
}

watershed::watershed(const WREN::File_name& i_parameter_file)
{
  set_defaults();
  set_file_name(i_parameter_file, false);
}

// The cells are plain values: nothing of a run is deleted when the record goes, and cells
// numbered 0 (the boundary and null cells) never had files of their own.
watershed::~watershed() = default;

WREN::Directory_name watershed::work_folder() const
{
  if (!held_project_path.empty()) return WREN::Directory_name(held_project_path);
  return ArcAG_cooperator_simulation::work_folder();
}

std::string watershed::name_for_model(const std::string& found) const
{
  if (held_project_path.empty()) return found;
  // The closing slash keeps a sibling folder from matching: with "/work/plan" held,
  // "/work/plan/prairie.sil" becomes "../prairie.sil", while "/work/plan2/prairie.sil" is returned
  // as found.
  const std::string inside = held_project_path + (held_project_path.back() == '/' ? "" : "/");
  if (found.compare(0, inside.size(), inside) != 0) return found;
  return "../" + found.substr(inside.size());
}

void watershed::set_defaults()
{
  simulation_model_filename.set(std::string("agrun.exe"));
  elevation_grid_filename.set(std::string("elevation.flt"));
  // These texts are among those names_no_grid recognises, so a fresh record selects no theme or
  // horizon grid; elevation alone starts with a file name.
  for (WREN::File_name* name : {&aspect_grid_filename, &slope_grid_filename, &watershed_grid_filename,
                                &combsim_grid_filename, &channel_grid_filename, &distinguished_grid_filename})
    name->set(std::string(optional_theme_grid_text));
  for (WREN::File_name& name : horizon_thickness_grid_filenames)
    name.set(std::string(optional_horizon_grid_text));
}

void watershed::expect_structure()
{
  ArcAG_cooperator_simulation::expect_structure();
  set_current_section("ArcAG");
  expect_filename("simulation_model", simulation_model_filename, 255);
  set_current_section("watershed_grids");
  expect_filename("elevation", elevation_grid_filename, 255);
  expect_filename("slope", slope_grid_filename, 255);
  expect_filename("aspect", aspect_grid_filename, 255);
  expect_filename("watershed", watershed_grid_filename, 255);
  expect_filename("channel", channel_grid_filename, 255);
  expect_filename("distinguished", distinguished_grid_filename, 255);
  expect_filename("combsim", combsim_grid_filename, 255);
  for (int horizon = 1; horizon < horizon_count; ++horizon)
    expect_filename(std::to_string(horizon), horizon_thickness_grid_filenames[horizon], 255);
  // "aspect" and "slope" are keys in two sections, a grid's file name above and a constant here,
  // so the section must be switched before they are bound.
  set_current_section("constant");
  expect_float_32("aspect", constant_aspect);
  expect_float_32("slope", constant_slope);
  set_current_section(subsurface_flow_section);
  expect_bool(subsurface_flow_key, subsurface_flow);
}

void watershed::get_start()
{
  ArcAG_cooperator_simulation::get_start();
  subsurface_flow = false;
}

cell* watershed::get_cell_at(std::int16_t row, std::int16_t col, bool can_be_boundary)
{
  cell* found = nullptr;
  // The borders are inclusive. Before initialisation they are all 0, so (0, 0) passes this test
  // and the empty cell grid answers with none.
  if (row >= N_border && row <= S_border && col >= W_border && col <= E_border)
    found = cells.cell_at(row, col);
  // The same boundary object is returned for every such position, so whatever callers write to it
  // comes together there. The record owns it.
  if (found == nullptr && can_be_boundary) return &boundary_cell_output_store;
  return found;
}

bool watershed::adjacent_cell_coordinates(compass_direction direction, std::int16_t& row,
                                          std::int16_t& col) const
{
  // Each case tests the border before stepping, and only the border being crossed, so the start
  // must lie inside the grid. With N_border 0, a step north from row 0 leaves row at -1 and
  // returns false.
  switch (direction) {
    case N: {
      const bool inside = row != N_border;
      --row;
      return inside;
    }
    case E: {
      const bool inside = col < E_border;
      ++col;
      return inside;
    }
    case S: {
      const bool inside = row < S_border;
      ++row;
      return inside;
    }
    case W: {
      const bool inside = col != W_border;
      --col;
      return inside;
    }
    default:
      return true;
  }
}

cell* watershed::get_adjacent_cell(std::int16_t row, std::int16_t col, compass_direction direction,
                                   std::int16_t& adj_row, std::int16_t& adj_col)
{
  adj_row = row;
  adj_col = col;
  // Without this test the unmoved position would count as inside, and the cell would be returned
  // as its own neighbour.
  if (direction == NO_DIRECTION) return nullptr;
  if (!adjacent_cell_coordinates(direction, adj_row, adj_col)) return nullptr;
  return get_cell_at(adj_row, adj_col, false);
}
