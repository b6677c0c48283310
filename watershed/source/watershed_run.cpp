// The watershed run: every cell's simulation built, run and tallied through the GIS
// cooperator after all cells above it, its runoff routed on, then the water balance and
// the output grids.
#include "watershed/source/watershed_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <locale>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "agrotope/cpp/report_format.h"
#include "agrotope/cpp/suite_paths.h"
#include "platform/os/folder_handle.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/replace_file.h"
#include "platform/os/text_compare.h"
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
// Reasons the closing message gives before it only counts.
constexpr std::size_t most_closing_reasons = 3;

// A reason given after the path it is about: the path in it becomes "it".
std::string reason_about(const std::string& path, std::string why)
{
  for (size_t at = why.find(path); at != std::string::npos; at = why.find(path, at + 2))
    why.replace(at, path.size(), "it");
  return why;
}

// Notes a file or folder of the run's own that could not be removed, made or written.
void not_written(Watershed_run_outcome& outcome, const std::string& path, const std::string& why)
{
  outcome.run_files_written = false;
  outcome.unwritten.push_back(path + " (" + reason_about(path, why) + ")");
}

// A text file of the run, written with CR LF line ends and C-locale numbers. It is written
// to a new file that takes the place of whatever stands at its name when it is closed: a
// link there is replaced, never written through. A file that cannot be written is named,
// with the reason, in a status line when it is closed, and in the outcome. A file in one
// of the run's folders is written through that folder's handle (`folder`), so that it goes
// into the folder the run made, whatever has been put at its name since.
class Run_file {
 public:
  Run_file(const std::string& path, Watershed_status_lines& status, Watershed_run_outcome& outcome,
           const platform::Folder_handle* folder = nullptr)
      : path(folder ? folder->shown_path_of(std::filesystem::path(path).filename().string()) : path),
        folder(folder),
        status(status),
        outcome(outcome)
  {
    text.imbue(std::locale::classic());
    const std::string written_path =
        folder ? folder->path_of(std::filesystem::path(path).filename().string()) : path;
    if (!file.begin(written_path, platform::Link_at_path::replace)) failure = file.error();
  }
  ~Run_file() { close(); }
  // True when the whole file was written.
  bool close()
  {
    if (closed) return written;
    closed = true;
    pass_on_text();
    if (failure.empty() && !file.commit()) failure = file.error();
    written = failure.empty();
    if (!written) {
      file.abandon();
      if (folder) failure = folder->user_text(failure);
      status.status_line(path + ": cannot be written (" + failure + ")");
      not_written(outcome, path, failure);
    }
    return written;
  }
  const std::string& problem() const { return failure; }
  Run_file(const Run_file&) = delete;
  Run_file& operator=(const Run_file&) = delete;
  template <typename T>
  Run_file& operator<<(const T& value)
  {
    text << value;
    if (text.tellp() >= held_bytes) pass_on_text();
    return *this;
  }
  Run_file& end_line() { return *this << "\r\n"; }

 private:
  // Text is held in memory up to this size, then written to the new file.
  static constexpr std::streamoff held_bytes = 64 * 1024;
  void pass_on_text()
  {
    const std::string bytes = text.str();
    text.str(std::string());
    if (failure.empty() && !bytes.empty() && !file.write(bytes)) failure = file.error();
  }
  std::string path;
  const platform::Folder_handle* folder;
  Watershed_status_lines& status;
  Watershed_run_outcome& outcome;
  platform::Replacement_file file;
  std::ostringstream text;
  std::string failure;
  bool closed = false;
  bool written = false;
};

// Removes a symbolic link at `name` in an open folder of the run (never what it names), so
// that a file or folder of the run's own can take its place. False, with the place and the
// reason in a status line and in `links_kept`, when a link there cannot be removed.
bool clear_link_where_run_writes(const platform::Folder_handle& folder, const std::string& name,
                                 Watershed_status_lines& status, std::vector<std::string>& links_kept)
{
  const std::string why = remove_link_where_run_writes(folder, name, status);
  if (why.empty()) return true;
  const std::string path = folder.shown_path_of(name);
  status.status_line(path + ": a link stands where the run writes, and it cannot be removed: " + why);
  links_kept.push_back(path + " (" + why + ")");
  return false;
}

// Makes the run's folder `name` in the project folder and opens it, never through a link:
// a link that stands there now is removed as a link first. Not open when it cannot be
// made, which is said and noted.
platform::Folder_handle make_run_folder(const platform::Folder_handle& project, const std::string& name,
                                        Watershed_status_lines& status, Watershed_run_outcome& outcome)
{
  std::vector<std::string> links_kept;
  std::error_code error;
  platform::Folder_handle made;
  if (clear_link_where_run_writes(project, name, status, links_kept)) made = project.make_folder(name, error);
  if (!made.is_open()) {
    const std::string why =
        links_kept.empty() ? error.message() : "a link stands there and cannot be removed";
    status.status_line(project.shown_path_of(name) + ": cannot be made: " + why);
    not_written(outcome, project.shown_path_of(name), "cannot be made: " + why);
  }
  return made;
}

std::string joined(const std::string& folder, const std::string& name)
{
  return folder + "/" + name;
}

// The absolute path of the file that `path` opens, without throwing; the path as it is when
// that fails. A ".." goes up from where the system stands at that point, which after a
// link is the folder above the link's target: a path with one has its folder resolved as
// the system resolves it, never by dropping the name before the "..".
std::string absolute_path(const std::string& path)
{
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) return path;
  if (std::none_of(absolute.begin(), absolute.end(), [](const fs::path& part) { return part == ".."; }))
    return absolute.lexically_normal().string();
  const fs::path folder = fs::canonical(absolute.parent_path(), error);
  return error ? absolute.string() : (folder / absolute.filename()).string();
}

// The first line of a reason, cut to a readable length; the lines left out are in the
// run's "errors.txt".
std::string first_line_of(std::string text)
{
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const auto end = text.find_first_of("\r\n");
  if (end != std::string::npos) {
    const auto more =
        static_cast<size_t>(std::count(text.begin() + static_cast<long>(end), text.end(), '\n'));
    text.erase(end);
    text += " (and " + std::to_string(more) + (more == 1 ? " more line" : " more lines") + " in errors.txt)";
  }
  return readable_status_line(text);
}

// A name an earlier run gave a file or folder of its own: a cell number (0, the boundary
// cell, to 32767) in plain decimal, then `extension` when one is asked for.
bool is_run_name(const std::string& name, std::initializer_list<const char*> extensions)
{
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0 || digits > 5 || (digits > 1 && name[0] == '0')) return false;
  if (std::stol(name.substr(0, digits)) > static_cast<long>(most_watershed_cells)) return false;
  const std::string_view rest = std::string_view(name).substr(digits);
  if (extensions.size() == 0) return rest.empty();
  return std::any_of(extensions.begin(), extensions.end(), [rest](const char* extension) {
    return platform::equal_ignoring_case(rest, extension);
  });
}

// Removes what an earlier run wrote in the folders `sim_run` and `channel` of the project
// (see watershed_run.h), and nothing else, through the open project folder: a folder that
// is a link is not looked into, and a link named as a run's file or folder is removed as a
// link; what it names is never looked into, written or removed. A cell's folder goes with
// everything in it, links inside removed as links. What stays is added to `kept` as
// "path (why)", the first of it named in status lines; a link that stays is added to
// `links_kept`, since the run would write through it.
void remove_earlier_run(const platform::Folder_handle& project, const std::string& sim_run,
                        const std::string& channel, Watershed_status_lines& status,
                        std::vector<std::string>& kept, std::vector<std::string>& links_kept)
{
  auto each_entry =
      [&](const std::string& name,
          const std::function<void(const platform::Folder_handle&, const std::string&, platform::Entry_kind)>&
              take) {
        std::error_code error;
        const platform::Folder_handle folder = project.open_folder(name, error);
        if (!folder.is_open()) return;
        for (const std::string& entry : folder.entries(error))
          take(folder, entry, folder.kind_of(entry, error));
      };
  auto remove = [&](const platform::Folder_handle& folder, const std::string& name) {
    std::error_code error;
    std::string failed = folder.shown_path_of(name);
    if (folder.remove_tree(name, error, &failed)) return;
    kept.push_back(failed + " (" + error.message() + ")");
    if (kept.size() <= most_named_failures)
      status.status_line(failed + ": could not be removed: " + error.message());
  };
  each_entry(sim_run,
             [&](const platform::Folder_handle& folder, const std::string& name, platform::Entry_kind kind) {
               const bool run_folder = is_run_name(name, {}) || name == ".staging";
               const bool run_file = is_run_name(name, {".SIM", ".ROT", ".PRF"}) || name == "results.txt" ||
                                     name == "stats.txt" || name == "runoff.txt";
               if (kind == platform::Entry_kind::link) {
                 if (run_folder || run_file) clear_link_where_run_writes(folder, name, status, links_kept);
               } else if ((kind == platform::Entry_kind::folder && run_folder) ||
                          (kind == platform::Entry_kind::file && run_file)) {
                 remove(folder, name);
               }
             });
  each_entry(channel,
             [&](const platform::Folder_handle& folder, const std::string& name, platform::Entry_kind kind) {
               if (!is_run_name(name, {".qwd"})) return;
               if (kind == platform::Entry_kind::link) {
                 clear_link_where_run_writes(folder, name, status, links_kept);
               } else if (kind == platform::Entry_kind::file) {
                 remove(folder, name);
               }
             });
  if (kept.size() > most_named_failures)
    status.status_line("... and " + std::to_string(kept.size() - most_named_failures) +
                       " more files of an earlier run could not be removed");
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
                       platform::ui::Event_pump& events, int precipitation_column, const std::string& model)
      : record(record),
        router(water),
        sim_run_folder(water.sim_run_folder),
        status(water.status),
        progress_sink(progress),
        events(events),
        precipitation_column(precipitation_column)
  {
    options.model = model;
    options.equivalence_optimization = false;
    options.clear_previous_run = false;
    // What a cell's model writes is scratch for this run (a re-run starts clean), so the
    // models need not wait for the disk.
    options.scratch_model_outputs = true;
  }

  void progress(int row, int column, Progress_code code) override
  {
    // A cell left with no receiver: said, so that water kept out of the balance is
    // explained.
    if (code == Progress_code::sink)
      if (const cell* sink = record.cells.cell_at(row, column))
        status.status_line("Sink cell found. Should not occur. " + std::to_string(sink->get_I_D()));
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
      failure = first_line_of(job.errors);
      if (failure.empty()) failure = "the simulation could not be built";
    } else if (job.model_ended_badly ||
               (job.model_failed && !result_sheet_exists(job.sheets.annual, false))) {
      // A runoff model may write no harvest sheet: only a missing annual sheet, or a model
      // that did not end well, means the cell's output cannot be trusted.
      failure = readable_status_line(job.failure);
    }
    if (job.model_failed && failure.empty()) {
      job.model_failed = false;
      job.failure.clear();
    }
    // The maps are keyed by cell number, so that the output grids find each cell.
    job.polygon_ID = static_cast<int32_t>(ID);
    job.harvest_sheet_optional = true;
    (void)record.tally_polygon(job, false);
    if (!failure.empty()) {
      failed_cells.push_back(ID);
      const std::string line = "Cell " + std::to_string(ID) + " was not simulated: " + failure;
      if (failure_reasons.size() < most_closing_reasons) failure_reasons.push_back(line);
      if (failed_cells.size() <= most_named_failures) status.status_line(line);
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
    // A sink away from the outlet and the channels passes its water to no one: its runoff
    // stays in its output, outside the balance.
    if (plan.kind == Routing_plan::Kind::receivers && plan.receipts.empty()) {
      sink_cells.push_back(the_cell.get_I_D());
      sink_water_m += runoff_in_output(sim_run_folder, the_cell.get_I_D());
    }
    router.route(the_cell, row, column, plan);
  }

  std::vector<uint32_t> failed_cells;
  std::vector<std::string> failure_reasons;
  std::vector<uint32_t> sink_cells;
  double sink_water_m = 0.0;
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
                                     platform::ui::Event_pump& events, const std::string& model)
{
  Watershed_run_outcome outcome;
  const std::string folder = project_folder();
  const std::string sim_run_folder = joined(folder, "sim_run");
  const std::string channel_folder = joined(folder, "channel");
  outcome.results_path = joined(sim_run_folder, "results.txt");

  // Nothing is written or removed through a link: links where the run's folders and the
  // files the cooperator writes go are removed as links first, and a link that cannot be
  // removed stops the run before anything is written. The output folders are the run's by
  // these exact names.
  std::vector<std::string> links_kept;
  std::error_code error;
  const platform::Folder_handle project = platform::Folder_handle::open(folder, error);
  if (!project.is_open()) {
    outcome.message = "The run was stopped before it wrote anything: the project folder " + folder +
                      " cannot be opened (" + error.message() + ").";
    return outcome;
  }
  // The run's folders and the cooperator's files by the names they have (found ignoring
  // letter case, as the cooperator finds them); the output folders by their exact names.
  const auto name_found = [](const std::string& path) {
    return std::filesystem::path(platform::resolve_path(path)).filename().string();
  };
  const std::string sim_run_name = name_found(sim_run_folder);
  const std::string channel_name = name_found(channel_folder);
  for (const std::string& place :
       {sim_run_name, channel_name, name_found(joined(folder, "errors.txt")), name_found(harvest_map_name()),
        name_found(annual_map_name()), std::string("harvest"), std::string("annual")})
    (void)clear_link_where_run_writes(project, place, status, links_kept);
  // A re-run starts clean: nothing of an earlier run is added to again or taken as this
  // run's results; nothing else in the folders is touched.
  std::vector<std::string> earlier_kept;
  if (links_kept.empty())
    remove_earlier_run(project, sim_run_name, channel_name, status, earlier_kept, links_kept);
  // A run that would add to an earlier run's files, or take them for its own, would report
  // another run's water as this one's.
  const bool link_stays = !links_kept.empty();
  if (link_stays || !earlier_kept.empty()) {
    const std::vector<std::string>& kept = link_stays ? links_kept : earlier_kept;
    outcome.message = link_stays ? "The run was stopped before it wrote anything: a link stands where it "
                                   "writes and cannot be removed:"
                                 : "The run was stopped before it wrote anything: what an earlier run left "
                                   "cannot be removed, and this run would take it for its own:";
    for (size_t i = 0; i < kept.size() && i < most_closing_reasons; ++i) outcome.message += "\n" + kept[i];
    if (kept.size() > most_closing_reasons)
      outcome.message += "\n... and " + std::to_string(kept.size() - most_closing_reasons) + " more.";
    return outcome;
  }

  {
    Run_file(joined(folder, "runoff.txt"), status, outcome) << ' ' << "\r\n";
  }
  {
    Run_file receive(joined(folder, "receive.txt"), status, outcome);
  }
  Run_file debug(joined(folder, "debug.txt"), status, outcome);

  status.status_line("Identifying runoff elevations");
  uint32_t count = cells_remaining_to_process;
  for (int row = 0; row < cells.rows(); ++row)
    for (int col = 0; col < cells.columns(); ++col)
      if (cells.cell_at(row, col)) {
        events.pump();
        progress.set_cells_remaining(count--);
      }

  (void)make_run_folder(project, channel_name, status, outcome);
  const platform::Folder_handle sim_run = make_run_folder(project, sim_run_name, status, outcome);

  std::string problem;
  if (!setup_common_analysis_structures(false, &problem) && !problem.empty()) status.status_line(problem);
  problem.clear();
  if (!setup_tally_files(false, &problem)) {
    if (problem.empty()) problem = "the tally tables cannot be made";
    status.status_line(readable_status_line(problem));
    outcome.tally_tables_problem = problem;
    outcome.run_files_written = false;
  }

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
  Watershed_cell_steps steps(*this, water, progress, events, precipitation_column, model);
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
  debug.close();
  problem.clear();
  if (!clean_up_tally_files(&problem)) {
    if (problem.empty()) problem = "the tally tables could not be written";
    status.status_line(readable_status_line(problem));
    if (outcome.tally_tables_problem.empty()) outcome.tally_tables_problem = problem;
    outcome.run_files_written = false;
  }
  if (steps.failed_cells.size() > most_named_failures)
    status.status_line("... and " + std::to_string(steps.failed_cells.size() - most_named_failures) +
                       " more cells were not simulated");

  Watershed_water_balance& balance = outcome.balance;
  float constant_precip = 0.0f;
  {
    Run_file pending(joined(folder, "pending.txt"), status, outcome);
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
    Run_file stats(joined(sim_run_folder, "stats.txt"), status, outcome,
                   sim_run.is_open() ? &sim_run : nullptr);
  }
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "Cells with runoff = " << balance.cells_with_runoff << "\r\n";
  for (const channel_segment& segment : channels) text << segment.label() << ' ' << "\r\n";
  text << "+ total precip        (m):" << balance.total_precip << "\r\n";
  text << "- total pending runon (m):" << balance.total_pending_runon << "\r\n";
  text << "- total boundary loss (m):" << balance.total_boundary_pools << "\r\n";
  text << "- Channels output     (m):" << balance.channel_output << "\r\n";
  text << "- Outlet output       (m):" << balance.total_outlet_runoff_m << "\r\n";
  text << "Balance=" << balance.balance() << "\r\n";
  text << "Cell count outlets:" << balance.cells_with_outlet << "\r\n";
  text << "Total cell count:" << balance.total_cell_count << "\r\n";
  outcome.results_text = text.str();
  {
    Run_file results(outcome.results_path, status, outcome, sim_run.is_open() ? &sim_run : nullptr);
    results << outcome.results_text;
    outcome.results_written = results.close();
    outcome.results_problem = results.problem();
  }
  outcome.finished = true;
  outcome.cells_simulated = steps.simulated;
  outcome.failed_cells = steps.failed_cells;
  outcome.failure_reasons = steps.failure_reasons;
  outcome.sink_cells = steps.sink_cells;
  outcome.sink_water_m = steps.sink_water_m;
  return outcome;
}

namespace {

// A number of metres as the balance writes it.
std::string metres(double value)
{
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

std::string without_trailing_blanks(std::string text)
{
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The closing message: each part on a line of its own.
std::string closing_message(const Watershed_run_outcome& outcome, const std::string& grids)
{
  std::vector<std::string> lines{without_trailing_blanks(grids)};
  lines.push_back(outcome.results_written
                      ? "The water balance is in " + outcome.results_path + "."
                      : "The water balance could not be written to " + outcome.results_path + " (" +
                            reason_about(outcome.results_path, outcome.results_problem) + ").");
  if (!outcome.sink_cells.empty()) {
    std::string cells;
    for (size_t i = 0; i < outcome.sink_cells.size() && i < most_closing_reasons; ++i)
      cells += (i ? ", " : "") + std::to_string(outcome.sink_cells[i]);
    if (outcome.sink_cells.size() > most_closing_reasons) cells += ", ...";
    lines.push_back(std::to_string(outcome.sink_cells.size()) +
                    (outcome.sink_cells.size() == 1 ? " sink cell" : " sink cells") + " (" + cells +
                    ") kept " + metres(outcome.sink_water_m) + " m of water, which is not in the balance.");
  }
  const size_t failed = outcome.failed_cells.size();
  if (failed > 0) {
    lines.push_back(std::to_string(failed) + (failed == 1 ? " cell was" : " cells were") + " not simulated" +
                    (outcome.some_cell_simulated() ? "" : " (no cell was)") +
                    (failed > outcome.failure_reasons.size() ? "; the first reasons:" : ":"));
    for (const std::string& reason : outcome.failure_reasons) lines.push_back(reason);
  }
  // The files are named here: the message ends the program, and the status lines go with it.
  std::vector<std::string> unwritten;
  for (const std::string& file : outcome.unwritten)
    if (file.rfind(outcome.results_path + " (", 0) != 0) unwritten.push_back(file);
  if (!unwritten.empty()) {
    lines.push_back("Some of the run's own files could not be written:");
    for (size_t i = 0; i < unwritten.size() && i < most_closing_reasons; ++i) lines.push_back(unwritten[i]);
    if (unwritten.size() > most_closing_reasons)
      lines.push_back("... and " + std::to_string(unwritten.size() - most_closing_reasons) + " more.");
  }
  std::string message;
  for (const std::string& line : lines) message += (message.empty() ? "" : "\n") + line;
  return message;
}

}  // namespace

Watershed_run_outcome run_watershed_model(const std::string& project_file, Watershed_status_lines& status,
                                          Watershed_progress& progress, platform::ui::Event_pump& events,
                                          platform::ui::Prompter& prompter)
{
  const std::string project = absolute_path(platform::resolve_path(project_file));
  watershed record{WREN::File_name(project)};
  Watershed_run_outcome outcome;
  // A refused project: one message, and nothing written or removed.
  auto refuse = [&](const std::string& why) {
    outcome.message = why;
    prompter.report_error("Watershed run", why);
    return outcome;
  };
  std::string problem;
  if (record.initialize(status, &problem) != Watershed_initialization::ready) return refuse(problem);
  const Model_program model =
      find_model_program(record.simulation_model_filename.get(), record.project_folder());
  if (!model.found()) return refuse(model.problem);
  using Needed_file = std::pair<const WREN::File_name*, const char*>;
  for (const auto& [name, what] : {Needed_file{&record.template_simulation_filename, "template simulation"},
                                   Needed_file{&record.report_format_filename, "report format"}}) {
    const std::string path = record.resolve(*name);
    if (const std::string why = platform::regular_file_problem(platform::resolve_path(path)); !why.empty())
      return refuse(path + ": the " + what + " cannot be used: " + why);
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

  outcome = record.run(status, progress, events, model.path);
  if (!outcome.finished) return refuse(outcome.message);

  // Grids are made only of cells that were simulated (without any, every grid would hold
  // only missing values), and only from this run's tables.
  Output_grids grids;
  if (!outcome.tally_tables_problem.empty()) {
    std::string why = outcome.tally_tables_problem;
    for (size_t at = why.find('\n'); at != std::string::npos; at = why.find('\n', at))
      why.replace(at, 1, "; ");
    grids.text = "No output grids were made: the cells' tally tables could not be written (" +
                 readable_status_line(why) + "), and the tables there are not this run's.";
    grids.all_made = false;
  } else if (outcome.some_cell_simulated()) {
    grids = visualize(Visualize_inputs{record.project_folder(), record.elevation_grid_filename.get(), project,
                                       [&record](int row, int column) -> std::optional<uint32_t> {
                                         const cell* found = record.cells.cell_at(row, column);
                                         if (!found) return std::nullopt;
                                         return found->get_I_D();
                                       },
                                       status});
  } else {
    grids.text = "No cell was simulated, so no output grid was made.";
  }
  if (!grids.all_made) outcome.run_files_written = false;
  outcome.message = closing_message(outcome, grids.text);
  prompter.show_message(
      outcome.exit_status() == 0 ? platform::ui::Icon::information : platform::ui::Icon::warning,
      "Simulation complete, this program will now close.", outcome.message);
  return outcome;
}
