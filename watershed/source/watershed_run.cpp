// The watershed run: every cell's simulation built, run and tallied through the GIS
// cooperator after all cells above it, its runoff routed on, then the water balance and
// the output grids.
#include "watershed/source/watershed_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <system_error>

#include "agrotope/cpp/report_format.h"
#include "platform/os/path_map.h"
#include "platform/os/program_path.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"
#include "watershed/source/cell_water.h"
#include "watershed/source/output_grids.h"
#include "watershed/source/watershed.h"
#include "wren/format/spreadsheet.h"

namespace {

constexpr std::uint32_t annual_precipitation_code = 0x85000001;
constexpr int first_data_row = 11;
// Cells named one by one in the status lines before the rest are only counted.
constexpr std::size_t most_named_failures = 20;

// A text file of the run, written with CR LF line ends and C-locale numbers. A file that
// cannot be written is named in a status line when it is closed.
class Run_file {
 public:
  Run_file(const std::string& path, Watershed_status_lines& status) : path(path), status(status)
  {
    stream.open(path, std::ios::binary | std::ios::trunc);
    stream.imbue(std::locale::classic());
  }
  ~Run_file()
  {
    stream.close();
    if (!stream) status.status_line(path + ": cannot be written");
  }
  Run_file(const Run_file&) = delete;
  Run_file& operator=(const Run_file&) = delete;
  template <typename T>
  Run_file& operator<<(const T& value)
  {
    stream << value;
    return *this;
  }
  Run_file& end_line()
  {
    stream << "\r\n";
    return *this;
  }

 private:
  std::string path;
  Watershed_status_lines& status;
  std::ofstream stream;
};

std::string joined(const std::string& folder, const std::string& name)
{
  return folder + "/" + name;
}

// The absolute form of a path, without throwing; the path as it is when that fails.
std::string absolute_path(const std::string& path)
{
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
  return error ? path : absolute.lexically_normal().string();
}

// The model program the project names: ".exe" dropped; a relative name is looked for in
// the project folder, then beside the running program, else left to the launcher.
std::string model_program(const watershed& record)
{
  std::string name = record.simulation_model_filename.get();
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.size() > 4) {
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".exe") name.erase(name.size() - 4);
  }
  if (!name.empty() && name.front() == '/') return platform::resolve_path(name);
  const std::string in_project = record.resolve(name);
  if (platform::path_exists(in_project)) return in_project;
  const std::string beside = joined(platform::program_folder(), name);
  if (platform::path_exists(beside)) return beside;
  return name;
}

// The sum of a column's data rows in a result sheet; none when the sheet holds no number
// there.
std::optional<double> column_sum(const std::string& sheet_path, int column)
{
  WREN::Biff_file sheet(sheet_path.c_str());
  double sum = 0.0;
  bool found = false;
  while (sheet.read_next(WREN::Common_spreadsheet_file::data_cell_record) ==
         WREN::Common_spreadsheet_file::data_cell_record) {
    if (sheet.get_row() < first_data_row || sheet.get_col() != column) continue;
    if (sheet.get_data_type() == WREN::type_integer)
      sum += sheet.get_int_value();
    else if (sheet.get_data_type() == WREN::type_float)
      sum += sheet.get_float_value();
    else
      continue;
    found = true;
  }
  if (!found) return std::nullopt;
  return sum;
}

}  // namespace

// The run's steps for each cell: its simulation built, run and tallied through the
// cooperator, its identification file written and its read run-on deleted, then its water
// moved on.
class Watershed_cell_steps : public Routing_steps {
 public:
  Watershed_cell_steps(watershed& record, const Cell_water_context& water, Watershed_progress& progress,
                       platform::ui::Event_pump& events, int precipitation_column)
      : record(record),
        router(water),
        sim_run_folder(water.sim_run_folder),
        status(water.status),
        progress_sink(progress),
        events(events),
        precipitation_column(precipitation_column)
  {
    options.model = model_program(record);
    options.equivalence_optimization = false;
    options.clear_previous_run = false;
    // What a cell's model writes is scratch for this run (a re-run starts clean), so the
    // models need not wait for the disk.
    options.scratch_model_outputs = true;
  }

  void progress(int row, int column, Progress_code code) override
  {
    progress_sink.set_progress_color(row, column, code);
  }

  void run_cell(cell& the_cell, int, int) override
  {
    const uint32_t ID = the_cell.get_I_D();
    const auto& horizons = the_cell.get_horizon_thicknesses();
    const bool overrides = std::any_of(horizons.begin(), horizons.end(), [](float t) { return t == t; });
    // A cell without aspect passes none (0), so the template's aspect stays.
    const float aspect = the_cell.get_aspect() < 0.0f ? 0.0f : the_cell.get_aspect();
    Polygon_job job = record.build_polygon(
        static_cast<int32_t>(ID), static_cast<int32_t>(ID), the_cell.get_simulation_polygon_ID(),
        std::string(), 0, false, record.get_cell_size(), record.subsurface_flow, the_cell.get_slope(), aspect,
        overrides ? horizons.data() : nullptr);
    record.run_polygon_model(job, options);
    ++simulated;
    std::string failure;
    if (!job.built) {
      failure = job.errors;
      while (!failure.empty() && (failure.back() == '\n' || failure.back() == '\r')) failure.pop_back();
      if (failure.empty()) failure = "the simulation could not be built";
    } else if (job.model_ended_badly || (job.model_failed && !result_sheet_exists(job.sheets.annual, false))) {
      // A runoff model may write no harvest sheet: only a missing annual sheet, or a model
      // that did not end well, means the cell's output cannot be trusted.
      failure = job.failure;
    }
    if (job.model_failed && failure.empty()) {
      job.model_failed = false;
      job.failure.clear();
    }
    // The maps are keyed by cell number, so that the output grids find each cell.
    job.polygon_ID = static_cast<int32_t>(ID);
    (void)record.tally_polygon(job, false);
    if (!failure.empty()) {
      failed_cells.push_back(ID);
      if (failed_cells.size() <= most_named_failures)
        status.status_line("Cell " + std::to_string(ID) + " was not simulated: " + failure);
    }
    // Whatever output the cell left is routed, so its precipitation counts too.
    if (precipitation_column >= 0 && job.built && result_sheet_exists(job.sheets.annual, false)) {
      if (const auto precip_mm = column_sum(job.sheets.annual, precipitation_column)) {
        precipitation_m += *precip_mm / 1000.0;
        precipitation_found = true;
      }
    }
    std::string problem;
    if (!write_cell_identification(sim_run_folder, the_cell, &problem)) status.status_line(problem);
    problem.clear();
    if (!delete_runon(sim_run_folder, the_cell, &problem)) status.status_line(problem);
    events.pump();
  }

  void route_cell(cell& the_cell, int row, int column, const Routing_plan& plan) override
  {
    router.route(the_cell, row, column, plan);
  }

  std::vector<uint32_t> failed_cells;
  uint32_t simulated = 0;
  double precipitation_m = 0.0;
  bool precipitation_found = false;

 private:
  watershed& record;
  Cell_water_router router;
  std::string sim_run_folder;
  Watershed_status_lines& status;
  Watershed_progress& progress_sink;
  platform::ui::Event_pump& events;
  int precipitation_column;
  Gis_run_options options;
};

Watershed_run_outcome watershed::run(Watershed_status_lines& status, Watershed_progress& progress,
                                     platform::ui::Event_pump& events)
{
  Watershed_run_outcome outcome;
  const std::string folder = project_folder();
  const std::string sim_run_folder = joined(folder, "sim_run");
  const std::string channel_folder = joined(folder, "channel");

  // A re-run starts clean: nothing of an earlier run is added to again or taken as this
  // run's results.
  for (const std::string& earlier : {channel_folder, sim_run_folder}) {
    std::string not_deleted;
    if (!WREN::Directory_name(earlier).delete_completely(not_deleted, false) && !not_deleted.empty())
      status.status_line(earlier + ": could not be removed: " + not_deleted);
  }

  {
    Run_file(joined(folder, "runoff.txt"), status) << ' ' << "\r\n";
  }
  {
    Run_file receive(joined(folder, "receive.txt"), status);
  }
  Run_file debug(joined(folder, "debug.txt"), status);

  status.status_line("Identifying runoff elevations");
  uint32_t count = cells_remaining_to_process;
  for (int row = 0; row < cells.rows(); ++row)
    for (int col = 0; col < cells.columns(); ++col)
      if (cells.cell_at(row, col)) {
        events.pump();
        progress.set_cells_remaining(count--);
      }

  for (const std::string& run_folder : {channel_folder, sim_run_folder}) {
    std::error_code made;
    std::filesystem::create_directories(run_folder, made);
    if (made) status.status_line(run_folder + ": cannot be made: " + made.message());
  }

  std::string problem;
  if (!setup_common_analysis_structures(false, &problem) && !problem.empty()) status.status_line(problem);
  problem.clear();
  if (!setup_tally_files(false, &problem) && !problem.empty()) status.status_line(problem);

  // The column of the cells' annual sheets that holds their precipitation.
  int precipitation_column = -1;
  Report_formats_parameters format;
  if (read_report_format(format, resolve(report_format_filename), nullptr))
    for (int slot = 1; slot <= report_variable_capacity; ++slot)
      if (format.YLY_options.sel_var_code[slot] == annual_precipitation_code) {
        precipitation_column = slot - 1;
        break;
      }

  progress.show_progress_page();
  status.status_line("Processing elevations");
  const Cell_water_context water{sim_run_folder, channel_folder,        cells,  boundary_cell_output_store,
                                 channels,       total_outlet_runoff_m, status, progress};
  Watershed_cell_steps steps(*this, water, progress, events, precipitation_column);
  const Routing_settings settings = routing_settings();
  for (int row = 0; row < cells.rows(); ++row)
    for (int col = 0; col < cells.columns(); ++col) {
      cell* here = cells.cell_at(row, col);
      debug << "cell:" << row << "," << col;
      if (here) debug << (here->is_completed() ? "completed" : "not completed");
      debug.end_line();
      if (!here) {
        progress.set_progress_color(row, col, Progress_code::outside);
      } else if (!here->is_completed()) {
        progress.set_cells_remaining(cells_remaining_to_process);
        const uint32_t ran = process_cell(cells, row, col, settings, steps);
        cells_remaining_to_process -= std::min(ran, cells_remaining_to_process);
      }
    }
  problem.clear();
  if (!clean_up_tally_files(&problem) && !problem.empty()) status.status_line(problem);
  if (steps.failed_cells.size() > most_named_failures)
    status.status_line("... and " + std::to_string(steps.failed_cells.size() - most_named_failures) +
                       " more cells were not simulated");

  Watershed_water_balance& balance = outcome.balance;
  float constant_precip = 0.0f;
  {
    Run_file pending(joined(folder, "pending.txt"), status);
    for (int row = 0; row < cells.rows(); ++row) {
      for (int col = 0; col < cells.columns(); ++col) {
        if (cells.cell_at(row, col)) {
          ++balance.total_cell_count;
          constant_precip += constant_cell_precip_m;
          pending << "  ";
        }
        pending << 0;
      }
      pending.end_line();
    }
  }
  balance.precipitation_from_output = steps.precipitation_found;
  if (steps.precipitation_found) {
    balance.total_precip = steps.precipitation_m;
  } else {
    balance.total_precip = constant_precip;
    if (balance.total_cell_count > 0)
      status.status_line(
          "No cell's output holds its precipitation: the total precipitation is 0.7969 m per cell.");
  }
  float channels_sum = 0.0f;
  for (const channel_segment& segment : channels)
    channels_sum += static_cast<float>(segment.get_total_runoff());
  balance.channel_output = channels_sum;
  balance.total_boundary_pools = boundary_cell_output_store.get_total_boundary_loss();
  balance.total_outlet_runoff_m = total_outlet_runoff_m;

  {
    Run_file stats(joined(sim_run_folder, "stats.txt"), status);
  }
  {
    Run_file results(joined(sim_run_folder, "results.txt"), status);
    results << "Cells with runoff = " << balance.cells_with_runoff;
    results.end_line();
    for (const channel_segment& segment : channels) {
      results << segment.label() << ' ';
      results.end_line();
    }
    results << "+ total precip        (m):" << balance.total_precip;
    results.end_line();
    results << "- total pending runon (m):" << balance.total_pending_runon;
    results.end_line();
    results << "- total boundary loss (m):" << balance.total_boundary_pools;
    results.end_line();
    results << "- Channels output     (m):" << balance.channel_output;
    results.end_line();
    results << "- Outlet output       (m):" << balance.total_outlet_runoff_m;
    results.end_line();
    results << "Balance=" << balance.balance();
    results.end_line();
    results << "Cell count outlets:" << balance.cells_with_outlet;
    results.end_line();
    results << "Total cell count:" << balance.total_cell_count;
    results.end_line();
  }
  outcome.finished = true;
  outcome.cells_simulated = steps.simulated;
  outcome.failed_cells = steps.failed_cells;
  return outcome;
}

Watershed_run_outcome run_watershed_model(const std::string& project_file, Watershed_status_lines& status,
                                          Watershed_progress& progress, platform::ui::Event_pump& events,
                                          platform::ui::Prompter& prompter)
{
  const std::string project = platform::resolve_path(absolute_path(project_file));
  watershed record{WREN::File_name(project)};
  const Watershed_initialization ready = record.initialize(status);
  Watershed_run_outcome outcome;
  if (ready == Watershed_initialization::too_many_cells) {
    outcome.message = "The watershed was not simulated: it has more cells than 32767.";
    prompter.show_message(platform::ui::Icon::error, "Watershed run", outcome.message);
    return outcome;
  }
  progress.set_grid_size(record.get_rows(), record.get_cols());
  if (record.elevation_grid) progress.set_elevation_grid(*record.elevation_grid);
  static const struct {
    const char* name;
    Progress_colour colour;
    bool color_ramp;
  } schemes[] = {{"Background", {0, 0, 0}, true},        {"Pending", {0, 170, 0}, false},
                 {"Completed", {0, 0, 139}, true},       {"Outlet", {0, 170, 0}, false},
                 {"Sink", {139, 90, 0}, false},          {"Received", {153, 0, 153}, false},
                 {"Filled channel", {0, 255, 0}, false}, {"Outside", {139, 0, 0}, true}};
  for (const auto& scheme : schemes) progress.add_color_scheme(scheme.name, scheme.colour, scheme.color_ramp);

  outcome = record.run(status, progress, events);

  Visualize_inputs inputs{record.project_folder(),
                          record.elevation_grid_filename.get(),
                          project,
                          [&record](int row, int column) -> std::optional<uint32_t> {
                            const cell* found = record.cells.cell_at(row, column);
                            if (!found) return std::nullopt;
                            return found->get_I_D();
                          },
                          status,
                          prompter};
  outcome.message = visualize(inputs);
  if (!outcome.failed_cells.empty())
    outcome.message += std::to_string(outcome.failed_cells.size()) +
                       (outcome.failed_cells.size() == 1 ? " cell was" : " cells were") +
                       " not simulated: the status lines name them.";
  prompter.show_message(platform::ui::Icon::information, "Simulation complete, this program will now close.",
                        outcome.message);
  return outcome;
}
