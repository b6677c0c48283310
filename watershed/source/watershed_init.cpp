// Initialisation of a watershed run: the project file, the elevation grid with its pits
// raised, the theme grids, "keep.txt", slope and aspect estimated where no grid gives them,
// and one cell per elevation inside the watershed.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/os/c_numbers.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/text_encoding.h"
#include "platform/ui/unfinished_saves.h"
#include "watershed/source/output_grids.h"
#include "watershed/source/watershed.h"
#include "watershed/source/watershed_report.h"
#include "wren/format/vv_file.h"
#include "wren/gis/grid/arcview_raster.h"
#include "wren/gis/grid/dem.h"

namespace {

std::string lower_extension(const WREN::File_name& name)
{
  std::string ext = name.get_ext();
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// Theme grids are read by row and column: one of another size or cell size would put its
// values on the wrong positions.
bool same_layout(const WREN::GIS_grid_float_32& grid, const WREN::GIS_grid_float_32& elevation)
{
  if (grid.get_rows() != elevation.get_rows() || grid.get_cols() != elevation.get_cols()) return false;
  const double a = grid.get_cell_size(), b = elevation.get_cell_size();
  return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
}

// A grid value held to 16 bits; the grid's no-data value gives `if_no_data`.
int16_t grid_number(const WREN::GIS_grid_float_32& grid, int row, int col, int16_t if_no_data)
{
  const float value = grid.get_at(row, col);
  if (value == grid.get_no_data_value()) return if_no_data;
  return WREN::clamp_to_int16(value);
}

bool is_data(const WREN::GIS_grid_float_32& grid, float value)
{
  return value == value && value != grid.get_no_data_value();
}

}  // namespace

std::unique_ptr<WREN::GIS_grid_float_32> watershed::read_existing_grid_raster(
    const WREN::File_name& stored_name, Watershed_status_lines& status, std::string* problem) const
{
  auto fail = [problem](const std::string& why) -> std::unique_ptr<WREN::GIS_grid_float_32> {
    if (problem) *problem = why;
    return nullptr;
  };
  const std::string path = resolve(stored_name.get());
  if (stored_name.empty() || !platform::path_exists(path)) return fail(path + ": the grid is missing");
  const std::string ext = lower_extension(stored_name);
  if (ext == "adf") {
    // A GRID layer is picked through a file inside the layer's folder.
    status.status_line("Loading ArcView grid:" + stored_name.get());
    std::string why;
    auto layer = load_ArcView_grid(WREN::File_name(path).get_path(true), &why);
    if (!layer) return fail(why);
    return layer;
  }
  // The elevation grid's ".dem" is read before this is asked: a ".dem" here names a theme.
  if (ext == "dem")
    return fail(path +
                ": a \".dem\" elevation model is read only as the project's elevation grid; other grids "
                "are read from \".asc\", \".flt\" or the \".adf\" of a grid layer");
  if (ext != "asc" && ext != "flt")
    return fail(path +
                ": is no grid the watershed reads (\".asc\", \".flt\" or the \".adf\" of a grid layer, and "
                "\".dem\" for the elevation grid alone)");
  status.status_line("Loading ArcView raster:" + stored_name.get());
  WREN::ArcView_raster_file raster{WREN::File_name(path)};
  const bool read = raster.read();
  if (!raster.has_cells()) {
    status.status_line("load failed:" + stored_name.get());
    if (!raster.get_error().empty()) status.status_line(raster.get_error());
    return fail(raster.get_error().empty() ? path + ": cannot be read" : raster.get_error());
  }
  // Cells the file did not hold keep the no-data value; the caller decides whether a grid
  // read in part, or from a file holding more than its header promises, may be used.
  if (!read) {
    status.status_line(raster.get_error());
    if (problem) *problem = raster.get_error();
  }
  // The cells move: a second copy of a large grid may not fit in memory.
  return std::make_unique<WREN::GIS_grid_float_32>(std::move(static_cast<WREN::GIS_grid_float_32&>(raster)));
}

std::string watershed::read_project_file()
{
  // A file that is no watershed project (a folder, a pipe, random bytes, text) is refused
  // before anything is read from it or written for it.
  const std::string project_path = platform::resolve_path(filename.get());
  if (const std::string why = platform::regular_file_problem(project_path); !why.empty())
    return filename.get() + ": " + why;
  // An empty file holds no project at all (an editor may take it as a new one; a run cannot).
  std::error_code size_error;
  if (std::filesystem::file_size(project_path, size_error) == 0 && !size_error)
    return filename.get() + ": not a watershed project file (it is empty)";
  WREN::VV_file project(project_path);
  if (!project.get(*this))
    return project.error().empty() ? filename.get() + ": the watershed project cannot be read"
                                   : project.error();
  return std::string();
}

std::string watershed::load_elevation_grid(Watershed_status_lines& status)
{
  status.status_line("Loading elevation grid:" + elevation_grid_filename.get());
  const std::string elevation_path = resolve(elevation_grid_filename.get());
  std::string load_problem;
  if (elevation_grid_filename.empty() || !platform::path_exists(elevation_path)) {
    load_problem = elevation_path + ": the elevation grid is missing";
  } else if (lower_extension(elevation_grid_filename) == "dem") {
    WREN::GIS_digital_elevation_model model{WREN::DEM_filename(elevation_path)};
    if (model.read())
      elevation_grid =
          std::make_unique<WREN::GIS_elevation_grid>(static_cast<const WREN::GIS_grid_int16&>(model));
    load_problem = model.get_error().empty() ? elevation_path + ": cannot be read" : model.get_error();
  } else if (auto loaded = read_existing_grid_raster(elevation_grid_filename, status, &load_problem)) {
    // A grid read only in part would make another watershed of what the file holds.
    if (load_problem.empty()) elevation_grid = std::make_unique<WREN::GIS_elevation_grid>(std::move(*loaded));
  }
  if (!elevation_grid || !elevation_grid->has_cells()) {
    if (elevation_grid)
      load_problem = elevation_path + ": the cells of the elevation grid cannot be held in memory";
    elevation_grid.reset();
    status.status_line("Unable to load grid.");
    return load_problem;
  }
  WREN::GIS_elevation_grid& elevation = *elevation_grid;
  // An elevation that is no finite number (an infinity a raster holds) makes no cell, as
  // no-data does; it must neither become the outlet nor be raised into a pit.
  const float elevation_no_data = elevation.get_no_data_value();
  for (int row = 0; row < elevation.get_rows(); ++row)
    for (int col = 0; col < elevation.get_cols(); ++col)
      if (!std::isfinite(elevation.get_at(row, col))) elevation.set_at(row, col, elevation_no_data);
  elevation.find_extremes();

  rows = elevation.get_rows();
  cols = elevation.get_cols();
  cell_size = elevation.get_cell_size();
  E_border = cols - 1;
  N_border = 0;
  S_border = rows - 1;
  W_border = 0;

  status.status_line("Removing any unexpected sinks." + elevation_grid_filename.get());
  elevation.remove_sink_cells();
  return std::string();
}

std::string watershed::load_theme_grids(Watershed_status_lines& status, Theme_grids& grids) const
{
  // A grid the project names must be read whole: without its mask, its channels or its
  // thicknesses the run would simulate another watershed and report it as this one. The
  // first that cannot be read, or that does not lie cell for cell on the elevation grid,
  // stops the loading.
  const WREN::GIS_elevation_grid& elevation = *elevation_grid;
  std::string grid_problem;
  auto theme = [&](const WREN::File_name& name,
                   const std::string& what) -> std::unique_ptr<WREN::GIS_grid_float_32> {
    if (!grid_problem.empty() || names_no_grid(name.get())) return nullptr;
    std::string why;
    std::unique_ptr<WREN::GIS_grid_float_32> grid = read_existing_grid_raster(name, status, &why);
    if (!grid || !why.empty()) {
      if (why.empty()) why = resolve(name.get()) + ": cannot be read";
      grid_problem = why + ". It is the project's " + what + ": the run stops before anything is written.";
      return nullptr;
    }
    if (!same_layout(*grid, elevation)) {
      grid_problem = resolve(name.get()) + ": its " + std::to_string(grid->get_rows()) + " rows and " +
                     std::to_string(grid->get_cols()) + " columns of cell size " +
                     platform::format_c("%g", grid->get_cell_size()) + " differ from the elevation grid's " +
                     std::to_string(elevation.get_rows()) + " rows and " +
                     std::to_string(elevation.get_cols()) + " columns of cell size " +
                     platform::format_c("%g", elevation.get_cell_size()) + ". It is the project's " + what +
                     ": the run stops before anything is written.";
      return nullptr;
    }
    return grid;
  };
  grids.aspect = theme(aspect_grid_filename, "aspect grid");
  grids.channel = theme(channel_grid_filename, "channel grid");
  grids.distinguished = theme(distinguished_grid_filename, "distinguished points grid");
  grids.slope = theme(slope_grid_filename, "slope grid");
  grids.mask = theme(watershed_grid_filename, "watershed mask grid");
  grids.combsim = theme(combsim_grid_filename, "simulation polygon grid");
  for (int horizon = 1; horizon < horizon_count; ++horizon)
    grids.horizons[horizon] = theme(horizon_thickness_grid_filenames[horizon],
                                    "thickness grid of soil horizon " + std::to_string(horizon));
  return grid_problem;
}

void watershed::read_keep_list(Watershed_status_lines& status)
{
  kept_cells.clear();
  const std::string keep_path = resolve("keep.txt");
  const bool listed = platform::path_exists(keep_path);
  std::string keep_problem;
  // A pipe would hold the run for good.
  if (listed)
    if (const std::string why = platform::regular_file_problem(keep_path); !why.empty())
      keep_problem = keep_path + ": " + why;
  // What a save of the list that did not finish left is settled, and told, first: a list that
  // a killed save cut short is never read as the whole list (the reason names the file).
  if (listed && keep_problem.empty()) keep_problem = platform::ui::settle_and_tell(keep_path);
  if (!keep_problem.empty()) {
    status.status_line(keep_problem + "; no cell keeps all its outputs");
  } else if (listed) {
    // Pairs of row and column; the first token that is not a whole number ends the list.
    std::ifstream keep(keep_path, std::ios::binary);
    keep.imbue(std::locale::classic());
    // A byte order mark (as some Windows editors save a text) is no token of the list.
    platform::skip_byte_order_mark(*keep.rdbuf());
    long row = 0, col = 0;
    while (keep >> row >> col) kept_cells.insert({static_cast<int>(row), static_cast<int>(col)});
  }
}

bool watershed::in_watershed(int row, int col, const Theme_grids& grids) const
{
  const float value = elevation_grid->get_at(row, col);
  if (value != value || value == elevation_grid->get_no_data_value() || value == 0.0f) return false;
  return !grids.mask || grids.mask->get_at(row, col) > 0.0f;
}

bool watershed::left_out_for_zero(int row, int col, const Theme_grids& grids) const
{
  if (elevation_grid->get_at(row, col) != 0.0f) return false;
  // A mask names the positions the user wants simulated: each one left out is told.
  if (grids.mask) return grids.mask->get_at(row, col) > 0.0f;
  // Without one, a grid that declares 0 its own no-data value (a USGS elevation model,
  // whose corners outside its profiles hold 0) says itself that its zeros are no data.
  return elevation_grid->get_no_data_value() != 0.0f;
}

void watershed::estimate_slope_and_aspect(Watershed_status_lines& status, Theme_grids& grids) const
{
  if (grids.slope && grids.aspect) return;
  std::unique_ptr<WREN::GIS_grid_float_32> new_slope, new_aspect;
  if (!grids.slope) new_slope = std::make_unique<WREN::GIS_grid_float_32>();
  if (!grids.aspect) new_aspect = std::make_unique<WREN::GIS_grid_float_32>();
  status.status_line("Performing elevation analysis for slope and/or aspect.");
  if (WREN::GIS_elevation_grid_analyzer(*elevation_grid).estimate(new_slope.get(), new_aspect.get())) {
    if (new_slope) grids.slope = std::move(new_slope);
    if (new_aspect) grids.aspect = std::move(new_aspect);
  }
}

void watershed::generate_cells(Watershed_status_lines& status, const Theme_grids& grids)
{
  status.status_line("Generating cells (rows=" + std::to_string(rows) + " cols=" + std::to_string(cols) +
                     ")");
  cells = Cell_grid(rows, cols);
  channel_order.clear();
  channels.clear();
  int16_t high_channel_ID = 0;
  uint32_t unique_cell_ID = 1;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      if (!in_watershed(row, col, grids)) continue;
      const float cell_elevation = elevation_grid->get_at(row, col);
      float aspect = constant_aspect;
      if (grids.aspect) {
        aspect = grids.aspect->get_at(row, col);
        // No-data gives no receivers; 360 and above turn round.
        if (!is_data(*grids.aspect, aspect)) aspect = -1.0f;
      }
      if (aspect >= 360.0f) aspect = std::fmod(aspect, 360.0f);
      float slope = 0.0f;
      if (grids.slope) {
        slope = grids.slope->get_at(row, col);
        if (!is_data(*grids.slope, slope)) slope = 0.0f;
      }
      const int16_t channel =
          grids.channel ? grid_number(*grids.channel, row, col, no_channel_data_value) : 0;
      const int16_t distinguished = grids.distinguished ? grid_number(*grids.distinguished, row, col, 0) : 0;
      const int16_t polygon =
          grids.combsim ? std::max<int16_t>(grid_number(*grids.combsim, row, col, 0), 0) : 0;
      // Thicknesses only from horizon grids that hold a value here; the others stay the
      // template's (not a number tells the builder so).
      std::array<float, horizon_count> thickness;
      thickness.fill(std::numeric_limits<float>::quiet_NaN());
      for (int horizon = 1; horizon < horizon_count; ++horizon)
        if (grids.horizons[horizon]) {
          const float value = grids.horizons[horizon]->get_at(row, col);
          if (is_data(*grids.horizons[horizon], value)) thickness[horizon] = value;
        }
      const bool has_channel = channel > 0 && channel != no_channel_data_value;
      if (has_channel &&
          std::find(channel_order.begin(), channel_order.end(), channel) == channel_order.end())
        channel_order.push_back(channel);
      if (has_channel) high_channel_ID = std::max(high_channel_ID, channel);
      highest_elevation_in_wshed = std::max(highest_elevation_in_wshed, cell_elevation);
      lowest_elevation_in_wshed = std::min(lowest_elevation_in_wshed, cell_elevation);
      cells.place(
          row, col,
          cell(unique_cell_ID++, cell_elevation, slope, aspect, channel, polygon, distinguished, thickness));
    }
  for (int number = 1; number <= high_channel_ID; ++number)
    if (std::find(channel_order.begin(), channel_order.end(), number) == channel_order.end())
      channel_order.push_back(static_cast<int16_t>(number));
  channels.clear();
  for (int16_t number : channel_order) channels.emplace_back(number);
}

Watershed_initialization watershed::initialize(Watershed_status_lines& status, std::string* problem)
{
  auto refuse = [problem](Watershed_initialization why, const std::string& text) {
    if (problem) *problem = text;
    return why;
  };
  struct stat folder_status;
  read_folder_known = ::stat(project_folder().c_str(), &folder_status) == 0;
  if (read_folder_known) {
    read_folder_device = static_cast<std::uint64_t>(folder_status.st_dev);
    read_folder_inode = static_cast<std::uint64_t>(folder_status.st_ino);
  }
  if (!filename.empty())
    if (const std::string why = read_project_file(); !why.empty())
      return refuse(Watershed_initialization::not_a_project, why);
  if (const std::string why = load_elevation_grid(status); !why.empty())
    return refuse(Watershed_initialization::no_elevation_grid, why);

  Theme_grids grids;
  if (const std::string why = load_theme_grids(status, grids); !why.empty())
    return refuse(Watershed_initialization::unusable_grid, why);
  if (grids.channel) no_channel_data_value = WREN::clamp_to_int16(grids.channel->get_no_data_value());
  read_keep_list(status);

  // The cells are counted before slope and aspect are estimated: a grid without a cell of
  // the watershed, or with too many, is refused before that work.
  const std::string elevation_path = resolve(elevation_grid_filename.get());
  uint32_t cell_count = 0;
  zero_elevation_positions = 0;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col)
      if (in_watershed(row, col, grids))
        ++cell_count;
      else if (left_out_for_zero(row, col, grids) && zero_elevation_positions++ == 0)
        first_zero_elevation = {row, col};
  if (cell_count > most_watershed_cells) {
    status.status_line("Too many cells: " + std::to_string(cell_count) + " (limit " +
                       std::to_string(most_watershed_cells) + ")");
    return refuse(Watershed_initialization::too_many_cells,
                  elevation_path + ": the watershed has " + std::to_string(cell_count) +
                      " cells, more than the " + std::to_string(most_watershed_cells) +
                      " a run can simulate");
  }
  if (cell_count == 0)
    return refuse(
        Watershed_initialization::no_cells,
        elevation_path +
            ": the grid holds no cell of the watershed (every position is no-data, 0 or outside the "
            "watershed mask), so there is nothing to simulate");

  estimate_slope_and_aspect(status, grids);
  generate_cells(status, grids);
  // Their rain is missing from the balance: said now, and again when the run ends.
  if (zero_elevation_positions > 0)
    status.status_line(zero_elevation_sentence(zero_elevation_positions, first_zero_elevation));
  cells_remaining_to_process = cell_count;
  return Watershed_initialization::ready;
}
