// The watershed run: every cell's simulation built, run and tallied through the GIS
// cooperator after all cells above it, its runoff routed on, then the water balance and
// the output grids.
#include "watershed/source/watershed_run.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <locale>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "agrotope/cpp/report_format.h"
#include "agrotope/cpp/suite_paths.h"
#include "platform/os/folder_handle.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/replace_file.h"
#include "platform/os/save_temporaries.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"
#include "watershed/source/cell_water.h"
#include "watershed/source/output_grids.h"
#include "watershed/source/run_folders.h"
#include "watershed/source/watershed.h"
#include "wren/format/spreadsheet.h"
#include "wren/text_list.h"

namespace {

constexpr std::uint32_t annual_precipitation_code = 0x85000001;
constexpr int first_data_row = 11;
// Cells named one by one in the status lines before the rest are only counted.
constexpr std::size_t most_named_failures = 20;
// Reasons the closing message gives before it only counts.
constexpr std::size_t most_closing_reasons = 3;

// The run's own folders in the project folder, by these exact names: a folder whose name
// differs only in letter case ("Sim_Run" from a copy made on Windows) is a user's, and stays.
constexpr const char* sim_run_name = "sim_run";
constexpr const char* channel_name = "channel";
constexpr const char* staging_name = ".staging";

// Notes a file or folder of the run's own that could not be removed, made or written.
void not_written(Watershed_run_outcome& outcome, const std::string& path, const std::string& why)
{
  outcome.run_files_written = false;
  outcome.unwritten.push_back(path + " (" + WREN::reason_about(path, why) + ")");
}

// A text file of the run in one of the folders it holds open, written with CR LF line ends
// and C-locale numbers. It is written to a new file that takes the place of whatever stands
// at its name when it is closed: a link there is replaced, never written through, and the
// file goes into the folder the run holds, whatever has been put at that folder's name
// since. A file that cannot be written is named, with the reason, in a status line when it
// is closed, and in the outcome; what its save found and set aside (another user's file at
// the name it takes just before its rename, say) is told in status lines.
class Run_file {
 public:
  Run_file(const platform::Folder_handle& folder, const std::string& name, Watershed_status_lines& status,
           Watershed_run_outcome& outcome)
      : path(folder.shown_path_of(name)), folder(folder), status(status), outcome(outcome)
  {
    text.imbue(std::locale::classic());
    if (!file.begin(folder.path_of(name), platform::Link_at_path::replace)) failure = file.error();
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
    if (written) tell_save_notice(status, folder, file.notice());
    if (!written) {
      file.abandon();
      failure = folder.user_text(failure);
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
  const platform::Folder_handle& folder;
  Watershed_status_lines& status;
  Watershed_run_outcome& outcome;
  platform::Replacement_file file;
  std::ostringstream text;
  std::string failure;
  bool closed = false;
  bool written = false;
};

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
// cell, to 32767) in plain decimal, then one of `extensions` when they are asked for, in
// its letter case exactly ("5.sim" beside the run's "5.SIM" is a user's).
bool is_run_name(const std::string& name, std::initializer_list<const char*> extensions)
{
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0 || digits > 5 || (digits > 1 && name[0] == '0')) return false;
  if (std::stol(name.substr(0, digits)) > static_cast<long>(most_watershed_cells)) return false;
  const std::string_view rest = std::string_view(name).substr(digits);
  if (extensions.size() == 0) return rest.empty();
  return std::any_of(extensions.begin(), extensions.end(),
                     [rest](const char* extension) { return rest == extension; });
}

// The name a writer's temporary file stands for, when `name` is one, left by a writer ended
// part way: ".<name>.tmp<process>_<serial>", or ".<name>.tmp<inode>" (the inode number of
// the file it replaces); empty otherwise.
std::string temporary_for(const std::string& name)
{
  const size_t mark = name.rfind(".tmp");
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return std::string();
  const std::string_view key = std::string_view(name).substr(mark + 4);
  const size_t joint = key.find('_');
  auto is_number = [](std::string_view digits) {
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const bool whole = joint == std::string_view::npos
                         ? is_number(key)
                         : is_number(key.substr(0, joint)) && is_number(key.substr(joint + 1));
  return whole ? name.substr(1, mark - 1) : std::string();
}

// The files a run's cell folder holds: what the cell's model writes there (its result
// sheets and reports, its runoff database), the run-on, outlet and identification files the
// run writes, and the temporary files of either.
bool is_cell_folder_entry(const std::string& name, platform::Entry_kind kind)
{
  if (kind != platform::Entry_kind::file && kind != platform::Entry_kind::link) return false;
  static constexpr std::string_view made[] = {"out.qwd",
                                              "in.qwd",
                                              "outlet.qwd",
                                              "daily.xls",
                                              "annual.xls",
                                              "harvest.xls",
                                              "recorded.qwd",
                                              "daily_N_balance.xls",
                                              "growth_N_balance.xls",
                                              "annual_N_balance.xls",
                                              "schedule.txt",
                                              "totals.txt",
                                              "totals.htm",
                                              "detail.txt"};
  auto is_made = [](const std::string& file) {
    return std::find(std::begin(made), std::end(made), file) != std::end(made) || is_run_name(file, {".id"});
  };
  return is_made(name) || is_made(temporary_for(name));
}

// The names the simulation builder's ".staging" holds: a cell's simulation while it is
// written, and its temporary file.
bool is_staging_entry(const std::string& name, platform::Entry_kind kind)
{
  return (kind == platform::Entry_kind::file || kind == platform::Entry_kind::link) &&
         (is_run_name(name, {".SIM"}) || is_run_name(temporary_for(name), {".SIM"}));
}

// What a run makes in a folder that a re-run removes whole: the files it makes there, and
// the folder it makes there (none when null), with what a run makes in that.
struct Run_folder_rule {
  bool (*is_runs_file)(const std::string& name, platform::Entry_kind kind);
  const char* folder = nullptr;
  const Run_folder_rule* inside = nullptr;
};

// The folder "soil_profile" that the cell's model makes in its folder: no name of what a
// model prints there is fixed, so a re-run removes it only when it is empty.
constexpr Run_folder_rule soil_profile_rule{[](const std::string&, platform::Entry_kind) { return false; }};
constexpr Run_folder_rule cell_folder_rule{is_cell_folder_entry, "soil_profile", &soil_profile_rule};
constexpr Run_folder_rule staging_rule{is_staging_entry};

// What a run replaces or removes in its project folder, by exact names.
struct Run_places {
  // Where a link is removed as a link before the run writes.
  std::vector<std::string> link_places;
  // The run's files in the project folder, each written anew in the place of the old one.
  std::vector<std::string> replaced_files;
  // The project's cell numbers, with 0, the boundary cell.
  std::set<uint32_t> cells;
  // The project folder the project was read from (device, inode), when known.
  std::optional<std::pair<uint64_t, uint64_t>> read_from;
};

// What must go before a run writes, decided before anything goes: links that stand where
// the run's files and folders go, and what an earlier run wrote in "sim_run" and "channel"
// and the layers it made (see watershed_run.h), and nothing else. A folder that is a link is
// not looked into, and a link named as a run's file or folder goes as a link; what it names
// is never looked into, written or removed. A cell's folder goes with everything in it,
// links inside removed as links; so does ".staging". Whether the run may start is decided
// over all it will replace or remove: a file of the run's that cannot be replaced, a file or
// folder that cannot be removed, and anything in a folder the run removes whole that is no
// name a run gives there (a user's file in a cell's folder or in a layer's folder, a folder
// of a cell the project does not have) each stop it, named. When any of it cannot go,
// nothing goes: the run stops, and the project stays as it was, an earlier run's balance
// with the grids made of it.
class Clean_start {
 public:
  // Looks at the places of the run's own files and folders in the project folder, into
  // "sim_run" and "channel", and at the layers earlier runs made.
  Clean_start(const platform::Folder_handle& project, const Run_places& places)
  {
    std::error_code error;
    for (const std::string& place : places.link_places)
      if (project.kind_of(place, error) == platform::Entry_kind::link)
        doomed.push_back({&project, place, true});
    walk(project, sim_run_name, earlier_sim_run, [&](const std::string& name, platform::Entry_kind kind) {
      const bool cell_folder = is_run_name(name, {});
      const bool run_folder = cell_folder || name == staging_name;
      const bool run_file = is_run_name(name, {".SIM", ".ROT", ".PRF"}) || name == "results.txt" ||
                            name == "stats.txt" || name == "runoff.txt";
      if (kind == platform::Entry_kind::link) return run_folder || run_file;
      if (kind == platform::Entry_kind::file) return run_file;
      if (kind != platform::Entry_kind::folder || !run_folder) return false;
      if (cell_folder && !places.cells.count(static_cast<uint32_t>(std::stoul(name)))) {
        foreign.push_back(earlier_sim_run.shown_path_of(name) + " (a folder of cell " + name +
                          ", which this project does not have)");
        return false;
      }
      look_into(earlier_sim_run, name, cell_folder ? cell_folder_rule : staging_rule);
      return true;
    });
    walk(project, channel_name, earlier_channel, [](const std::string& name, platform::Entry_kind kind) {
      return is_run_name(name, {".qwd"}) &&
             (kind == platform::Entry_kind::link || kind == platform::Entry_kind::file);
    });
    for (const Doomed& each : doomed) {
      std::string failed = each.folder->shown_path_of(each.name);
      if (!each.folder->can_remove_tree(each.name, error, &failed))
        (each.link ? link_hindrances : hindrances).push_back(failed + " (" + error.message() + ")");
    }
    // The run's files that it writes anew: a new file takes the old one's place, which a
    // mark on either or a folder this user may not write keeps it from doing.
    for (const std::string& file : places.replaced_files) {
      std::string failed = project.shown_path_of(file);
      if (project.kind_of(file, error) == platform::Entry_kind::file &&
          !project.can_remove_tree(file, error, &failed))
        hindrances.push_back(failed + " (" + error.message() + ")");
    }
    Made_layers_check layers = check_made_layers(project);
    foreign.insert(foreign.end(), layers.foreign.begin(), layers.foreign.end());
    hindrances.insert(hindrances.end(), layers.hindrances.begin(), layers.hindrances.end());
  }

  Clean_start(const Clean_start&) = delete;
  Clean_start& operator=(const Clean_start&) = delete;

  // What keeps a link where the run writes from being removed, what in the run's folders
  // no run made, and what else of an earlier run keeps it from going or being replaced, each
  // as "path (why)"; nothing may go unless all three are empty.
  std::vector<std::string> link_hindrances;
  std::vector<std::string> foreign;
  std::vector<std::string> hindrances;

  // Removes what was found, through the open folders; false, with what stays in
  // `hindrances`, when something that could go a moment ago could not after all.
  bool remove(Watershed_status_lines& status)
  {
    for (const Doomed& each : doomed) {
      if (each.link) {
        if (const Run_place place = clear_link_where_run_writes(*each.folder, each.name, status);
            !place.cleared)
          hindrances.push_back(place.problem);
        continue;
      }
      std::error_code error;
      std::string failed = each.folder->shown_path_of(each.name);
      if (!each.folder->remove_tree(each.name, error, &failed)) {
        hindrances.push_back(failed + " (" + error.message() + ")");
        if (hindrances.size() <= most_named_failures)
          status.status_line(failed + ": could not be removed: " + error.message());
      }
    }
    return hindrances.empty();
  }

 private:
  struct Doomed {
    const platform::Folder_handle* folder;
    std::string name;
    bool link;
  };
  // The run's folder `name` of an earlier run, opened to look into: the entries `is_runs`
  // takes for the earlier run's own go. A folder this user may not enter or list keeps the
  // run from knowing what is there, and so from starting; something other than a folder
  // there keeps the run from making its folder.
  void walk(const platform::Folder_handle& project, const char* name, platform::Folder_handle& folder,
            const std::function<bool(const std::string&, platform::Entry_kind)>& is_runs)
  {
    std::error_code error;
    const platform::Entry_kind kind = project.kind_of(name, error);
    if (kind == platform::Entry_kind::none || kind == platform::Entry_kind::link) {
      if (error) hindrances.push_back(project.shown_path_of(name) + " (" + error.message() + ")");
      return;
    }
    if (kind != platform::Entry_kind::folder) {
      hindrances.push_back(project.shown_path_of(name) + " (not a folder: the run's folder goes there)");
      return;
    }
    folder = project.open_folder(name, error);
    std::vector<std::string> entries;
    if (folder.is_open()) entries = folder.entries(error);
    if (error) {
      hindrances.push_back(project.shown_path_of(name) + " (" + error.message() + ")");
      return;
    }
    for (const std::string& entry : entries) {
      const platform::Entry_kind entry_kind = folder.kind_of(entry, error);
      if (is_runs(entry, entry_kind))
        doomed.push_back({&folder, entry, entry_kind == platform::Entry_kind::link});
    }
  }
  // A folder of the run's that goes whole: every entry in it that `rule` does not take for a
  // run's own is named, and the run's folder in it is looked into by its own rule. (One
  // that cannot be listed is named by can_remove_tree.)
  void look_into(const platform::Folder_handle& parent, const std::string& name, const Run_folder_rule& rule)
  {
    std::error_code error;
    const platform::Folder_handle inside = parent.open_folder(name, error);
    for (const std::string& entry : inside.entries(error)) {
      const platform::Entry_kind kind = inside.kind_of(entry, error);
      if (kind == platform::Entry_kind::folder && rule.folder && entry == rule.folder)
        look_into(inside, entry, *rule.inside);
      else if (!rule.is_runs_file(entry, kind))
        foreign.push_back(inside.shown_path_of(entry) + (kind == platform::Entry_kind::folder
                                                             ? " (a folder no run makes there)"
                                                             : " (a file no run makes there)"));
    }
  }
  platform::Folder_handle earlier_sim_run;
  platform::Folder_handle earlier_channel;
  std::vector<Doomed> doomed;
};

// A message followed by the first few of its lines, each on a line of its own, then how many
// more there are.
std::string listed(std::string message, const std::vector<std::string>& lines)
{
  for (size_t i = 0; i < lines.size() && i < most_closing_reasons; ++i) message += "\n" + lines[i];
  if (lines.size() > most_closing_reasons)
    message += "\n... and " + std::to_string(lines.size() - most_closing_reasons) + " more.";
  return message;
}

}  // namespace

// The folders a run holds open while it writes, each made and entered without following a
// link: the project folder, "sim_run" with the simulation builder's ".staging", and
// "channel".
struct Held_run_folders {
  platform::Folder_handle project;
  platform::Folder_handle sim_run;
  platform::Folder_handle staging;
  platform::Folder_handle channel;
};

namespace {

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

// The run's steps for each cell: its folder made and held, its simulation built, run and
// tallied through the cooperator in that folder, its identification file written and its
// read run-on deleted, then its water moved on.
class Watershed_cell_steps : public Routing_steps {
 public:
  Watershed_cell_steps(watershed& record, const Held_run_folders& folders, const Cell_water_context& water,
                       Watershed_run_outcome& outcome, platform::ui::Event_pump& events,
                       int precipitation_column, const std::string& model)
      : record(record),
        folders(folders),
        router(water),
        status(water.status),
        progress_sink(water.progress),
        outcome(outcome),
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
    std::string failure;
    // A cell whose run-on is gone from its folder would run without it.
    cell_folder = open_cell_folder(folders.sim_run, ID, status, failure, the_cell.get_total_runon() > 0.0);
    Polygon_job job = build(the_cell);
    job.run_folder = &folders.sim_run;
    job.output_folder = &cell_folder;
    if (cell_folder.is_open()) record.run_polygon_model(job, options);
    ++simulated;
    // A runoff model whose balance does not close still wrote its runoff and its sheet: the
    // cell's water goes on and its results count, and the balance error is told.
    const bool balance_error = failure.empty() && ended_with_balance_error(job);
    if (balance_error) {
      job.model_ended_badly = false;
      job.model_failed = false;
      job.failure.clear();
      job.errors += "ID:" + std::to_string(ID) + " " + balance_error_text(job) + "\n";
    }
    if (!failure.empty()) {
      job.built = false;
    } else if (!job.built) {
      failure = first_line_of(job.errors);
      if (failure.empty()) failure = "the simulation could not be built";
    } else if (job.model_ended_badly ||
               (job.model_failed && !result_sheet_exists(job.sheets.annual, false))) {
      // A runoff model may write no harvest sheet: only a missing annual sheet, or a model
      // that did not end well (a size limit ends it by a signal), means the cell's output
      // cannot be trusted.
      failure = readable_status_line(job.failure);
    }
    if (job.model_failed && failure.empty()) {
      job.model_failed = false;
      job.failure.clear();
    }
    // The maps are keyed by cell number, so that the output grids find each cell.
    job.polygon_ID = static_cast<int32_t>(ID);
    job.harvest_sheet_optional = true;
    // A cell whose results could not be tallied is missing from the output grids.
    if (record.tally_polygon(job, false) == error_status && failure.empty())
      failure = job.failure.empty() ? "its results could not be tallied" : readable_status_line(job.failure);
    // The inputs are read through the held project folder: the user reads its own path.
    if (!failure.empty())
      cell_failed(ID, folders.project.user_text(failure));
    else if (balance_error)
      cell_balance_error(ID, folders.project.user_text(balance_error_text(job)));
    // Whatever output the cell left is routed, so its precipitation counts too.
    if (precipitation_column >= 0 && job.built && result_sheet_exists(job.sheets.annual, false)) {
      if (const auto precip_mm = column_sum(job.sheets.annual, precipitation_column)) {
        precipitation_m += *precip_mm / 1000.0;
        precipitation_found = true;
      }
    }
    if (cell_folder.is_open()) {
      std::string problem;
      if (!write_cell_identification(cell_folder, the_cell, status, &problem)) own_file_failed(problem);
      if (!delete_runon(cell_folder, the_cell, &problem)) own_file_failed(problem);
    }
    events.pump();
  }

  void route_cell(cell& the_cell, int row, int column, const Routing_plan& plan) override
  {
    // A sink away from the outlet and the channels passes its water to no one: its runoff
    // stays in its output, outside the balance.
    if (plan.kind == Routing_plan::Kind::receivers && plan.receipts.empty()) {
      sink_cells.push_back(the_cell.get_I_D());
      sink_water_m += runoff_in_output(cell_folder);
    }
    // A cell whose folder could not be made left no runoff, and is counted as not simulated.
    if (cell_folder.is_open()) router.route(the_cell, row, column, plan, cell_folder);
    // What the run wrote for the cell went into the folder it held; when that is no longer
    // at its name, the cell's files are not where the run says they are.
    const std::string name = std::to_string(the_cell.get_I_D());
    if (cell_folder.is_open() && !cell_folder.is_at(folders.sim_run, name))
      own_file_failed(folders.sim_run.shown_path_of(name) +
                      ": the cell's folder was moved or replaced while the run wrote in it; what the run "
                      "wrote for the cell is not there");
    cell_folder = platform::Folder_handle();
  }

  const std::vector<std::string>& routing_failures() const { return router.failures(); }
  const std::vector<uint32_t>& outlet_cells() const { return router.outlet_cells(); }

  std::vector<uint32_t> failed_cells;
  std::vector<std::string> failure_reasons;
  std::vector<uint32_t> balance_error_cells;
  std::vector<std::string> balance_error_reasons;
  std::vector<uint32_t> sink_cells;
  double sink_water_m = 0.0;
  uint32_t simulated = 0;
  double precipitation_m = 0.0;
  bool precipitation_found = false;

 private:
  // The cell's simulation, built from the template through the run's held folders.
  Polygon_job build(const cell& the_cell)
  {
    const uint32_t ID = the_cell.get_I_D();
    const auto& horizons = the_cell.get_horizon_thicknesses();
    const bool overrides = std::any_of(horizons.begin(), horizons.end(), [](float t) { return t == t; });
    // A cell without aspect passes none (0), so the template's aspect stays.
    const float aspect = the_cell.get_aspect() < 0.0f ? 0.0f : the_cell.get_aspect();
    const Held_simulation_folders held{folders.sim_run, folders.staging};
    return record.build_polygon(static_cast<int32_t>(ID), static_cast<int32_t>(ID),
                                the_cell.get_simulation_polygon_ID(), std::string(), 0, false,
                                record.get_cell_size(), record.subsurface_flow, the_cell.get_slope(), aspect,
                                overrides ? horizons.data() : nullptr, &held);
  }
  void cell_failed(uint32_t ID, const std::string& failure)
  {
    name_cell(failed_cells, failure_reasons, ID,
              "Cell " + std::to_string(ID) + " was not simulated: " + failure);
  }
  // A cell counted among `cells`: its line kept for the closing message and said in a status
  // line while there are few.
  void name_cell(std::vector<uint32_t>& cells, std::vector<std::string>& lines, uint32_t ID,
                 const std::string& line)
  {
    cells.push_back(ID);
    if (lines.size() < most_closing_reasons) lines.push_back(line);
    if (cells.size() <= most_named_failures) status.status_line(line);
  }
  // The model ended with the runoff model's status of a balance that does not close, and
  // left its whole output: the annual sheet and the cell's runoff database.
  bool ended_with_balance_error(const Polygon_job& job) const
  {
    if (!job.built || job.model_exit_status != model_balance_error_status || !cell_folder.is_open() ||
        !result_sheet_exists(job.sheets.annual, false))
      return false;
    std::error_code error;
    return cell_folder.kind_of("out.qwd", error) == platform::Entry_kind::file;
  }
  static std::string balance_error_text(const Polygon_job& job)
  {
    return "the model's water balance does not close (status " + std::to_string(model_balance_error_status) +
           "); its results are tallied and its runoff routed" +
           (job.model_said.empty() ? std::string() : ": " + job.model_said);
  }
  void cell_balance_error(uint32_t ID, const std::string& text)
  {
    name_cell(balance_error_cells, balance_error_reasons, ID, "Cell " + std::to_string(ID) + ": " + text);
  }
  // A file of the run's own in a cell's folder that could not be written or removed.
  void own_file_failed(const std::string& problem)
  {
    status.status_line(problem);
    outcome.run_files_written = false;
    outcome.unwritten.push_back(problem);
  }

  watershed& record;
  const Held_run_folders& folders;
  Cell_water_router router;
  Watershed_status_lines& status;
  Watershed_progress& progress_sink;
  Watershed_run_outcome& outcome;
  platform::ui::Event_pump& events;
  int precipitation_column;
  Gis_run_options options;
  // The folder of the cell between its run and its routing.
  platform::Folder_handle cell_folder;
};

namespace {

// Opens the project folder and makes the run's folders in it, once nothing stands in their
// way: the places of the run's files and folders are freed of links and what an earlier run
// left goes, both decided before anything is removed (Clean_start). None, with the reason
// in `outcome.message`, when the run cannot start; nothing was written or removed then,
// unless a removal failed after it was found possible (the message says so).
std::optional<Held_run_folders> start_clean(const std::string& folder, const Run_places& places,
                                            Watershed_status_lines& status, Watershed_run_outcome& outcome)
{
  const std::string stopped = "The run was stopped before it wrote anything: ";
  Held_run_folders held;
  std::error_code error;
  held.project = platform::Folder_handle::open(folder, error);
  if (!held.project.is_open()) {
    outcome.message =
        stopped + "the project folder " + folder + " cannot be opened (" + error.message() + ").";
    return std::nullopt;
  }
  // One run at a time in a project folder: a second would remove the first one's cell
  // folders in its clean start and add its run-on to the same databases. The lock goes with
  // the held project folder, when the run has made its last grid.
  if (::flock(held.project.descriptor(), LOCK_EX | LOCK_NB) != 0) {
    outcome.message = stopped + (errno == EWOULDBLOCK
                                     ? "another run is using " + folder + "; try again when it has finished."
                                     : "the project folder " + folder + " cannot be locked (" +
                                           std::strerror(errno) + ").");
    return std::nullopt;
  }
  // The cells and grids were read from the folder at this path when the project was read:
  // another folder there now (the project moved, or another copy put in its place) would get
  // a run of the first one's cells written into it.
  struct stat held_status;
  if (places.read_from && (::fstat(held.project.descriptor(), &held_status) != 0 ||
                           static_cast<uint64_t>(held_status.st_dev) != places.read_from->first ||
                           static_cast<uint64_t>(held_status.st_ino) != places.read_from->second)) {
    outcome.message = stopped + "the project folder " + folder +
                      " is no longer the folder its project file and grids were read from: it was moved or "
                      "replaced while they were read. Run the project again.";
    return std::nullopt;
  }
  // Every file of the run goes through the folders it holds open, which paths reach through
  // /proc/self/fd: without it each would fail, after every cell was run.
  if (!held.project.reachable_by_path(error)) {
    outcome.message =
        stopped +
        "it writes through the folders it holds open, which it reaches through /proc/self/fd, and "
        "that cannot be reached (" +
        error.message() + "): /proc is not mounted.";
    return std::nullopt;
  }
  Clean_start clean(held.project, places);
  if (!clean.link_hindrances.empty())
    outcome.message =
        listed(stopped + "a link stands where it writes and cannot be removed, so nothing was removed:",
               clean.link_hindrances);
  else if (!clean.foreign.empty() || !clean.hindrances.empty()) {
    // Both kinds are said at once, so that the user can clear the way in one go.
    if (!clean.foreign.empty())
      outcome.message = listed(stopped +
                                   "a re-run removes only what runs make, and these stand in folders it "
                                   "removes; nothing was removed (move them elsewhere to run the project):",
                               clean.foreign);
    if (!clean.hindrances.empty())
      outcome.message = listed((outcome.message.empty() ? stopped : outcome.message + "\nAlso, ") +
                                   "what an earlier run left cannot be removed, and this run would take it "
                                   "for its own; nothing of it was removed:",
                               clean.hindrances);
  } else if (!clean.remove(status))
    outcome.message =
        listed(stopped + "what an earlier run left could not all be removed after all:", clean.hindrances);
  if (!outcome.message.empty()) return std::nullopt;
  // The grids of an earlier run go now, not after this run's balance: whenever this run ends,
  // no balance stands beside grids of another run.
  if (const std::vector<std::string> staying = remove_earlier_layers(held.project, status);
      !staying.empty()) {
    outcome.message =
        listed(stopped + "what an earlier run left could not all be removed after all:", staying);
    return std::nullopt;
  }

  auto make = [&](const platform::Folder_handle& in, const char* name, platform::Folder_handle& made) {
    made = in.make_folder(name, error);
    if (!made.is_open() && outcome.message.empty())
      outcome.message = stopped + in.shown_path_of(name) + " cannot be made (" + error.message() + ").";
  };
  make(held.project, channel_name, held.channel);
  make(held.project, sim_run_name, held.sim_run);
  if (held.sim_run.is_open()) make(held.sim_run, staging_name, held.staging);
  if (!outcome.message.empty()) return std::nullopt;
  // What killed saves of the run's own files left beside them: a later save removes that only
  // while the same file stands at the name, and the user may have removed the file since. No
  // other run saves them while this one holds the lock.
  std::vector<std::string> staying = platform::remove_save_temporaries(held.project, places.replaced_files);
  for (const std::string& left :
       platform::remove_save_temporaries(held.sim_run, {"results.txt", "stats.txt"}))
    staying.push_back(left);
  for (const std::string& left : staying)
    status.status_line("What a killed save left could not be removed: " + left);
  return held;
}

// The column of the cells' annual sheets that holds their precipitation; -1 when the report
// format maps none.
int precipitation_column_of(const std::string& report_format)
{
  Report_formats_parameters format;
  if (read_report_format(format, report_format, nullptr))
    for (int slot = 1; slot <= report_variable_capacity; ++slot)
      if (format.YLY_options.sel_var_code[slot] == annual_precipitation_code) return slot - 1;
  return -1;
}

// The dialog's counter counted down over the cells, as the run identifies them.
void count_down_cells(const Cell_grid& cells, uint32_t count, Watershed_progress& progress,
                      platform::ui::Event_pump& events)
{
  for (int row = 0; row < cells.rows(); ++row)
    for (int col = 0; col < cells.columns(); ++col)
      if (cells.cell_at(row, col)) {
        events.pump();
        progress.set_cells_remaining(count--);
      }
}

// The balance's totals of the run's cells and channels; "pending.txt" shows the cells.
void total_up(const Cell_grid& cells, const std::vector<channel_segment>& channels,
              const Watershed_cell_steps& steps, Run_file& pending, Watershed_status_lines& status,
              Watershed_water_balance& balance)
{
  float constant_precip = 0.0f;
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
  pending.close();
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
}

// The text of "results.txt".
std::string balance_text(const Watershed_water_balance& balance, const std::vector<channel_segment>& channels)
{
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
  return text.str();
}

// Why the run's totals are not the watershed's: cells that were not simulated (their water
// is missing, and the water of those above them did not go on), and runoff that could not be
// routed. Empty when neither.
std::string totals_not_the_watersheds(const Watershed_run_outcome& outcome)
{
  std::vector<std::string> parts;
  if (const size_t failed = outcome.failed_cells.size(); failed > 0)
    parts.push_back(std::to_string(failed) + (failed == 1 ? " cell was" : " cells were") + " not simulated");
  if (const size_t failed = outcome.routing_failures.size(); failed > 0)
    parts.push_back("the runoff of the cells could not all be routed (" + std::to_string(failed) +
                    (failed == 1 ? " receipt" : " receipts") + " failed)");
  if (parts.empty()) return std::string();
  return WREN::listed(parts, "and") + ", so its totals would not be this watershed's";
}

// The databases that hold the routed water a user keeps, the channels' run-in databases, the
// outlet's and the boundary cell's pool ("sim_run/0/in.qwd", what left the grid across its
// border, which the balance counts as the boundary loss), are written during the run without
// waiting for the disk, a receipt at a time: here, once every cell is routed and before the
// balance that counts their water, each is flushed to disk once, with the folders their names
// stand in. A database that no receipt made is not there and needs nothing; one that cannot
// be flushed is named as not written.
void make_routed_water_durable(const Held_run_folders& held, const std::vector<channel_segment>& channels,
                               const std::vector<uint32_t>& outlet_cells, Watershed_status_lines& status,
                               Watershed_run_outcome& outcome)
{
  auto failed = [&](const platform::Folder_handle& folder, const std::string& name,
                    const std::error_code& why) {
    const std::string path = folder.shown_path_of(name);
    status.status_line(path + ": cannot be written (" + why.message() + ")");
    not_written(outcome, path, why.message());
  };
  auto flush_database = [&](const platform::Folder_handle& folder, const std::string& name) {
    std::error_code error;
    if (folder.flush_file(name, error) || error == std::errc::no_such_file_or_directory) return;
    failed(folder, name, error);
  };
  auto flush_folder = [&](const platform::Folder_handle& folder, const platform::Folder_handle& parent,
                          const std::string& name) {
    std::error_code error;
    if (!folder.flush(error)) failed(parent, name, error);
  };
  for (const channel_segment& segment : channels)
    flush_database(held.channel, channel_runin_name(segment.get_I_D()));
  if (!channels.empty()) flush_folder(held.channel, held.project, channel_name);
  bool sim_run_changed = false;
  // `pool` in the folder of `cell` in "sim_run"; a boundary cell that received nothing has
  // no folder, and needs nothing.
  auto flush_cell_database = [&](uint32_t cell, const char* pool, bool needed) {
    const std::string name = std::to_string(cell);
    std::error_code error;
    const platform::Folder_handle folder = held.sim_run.open_folder(name, error);
    if (!folder.is_open()) {
      if (needed || error != std::errc::no_such_file_or_directory) failed(held.sim_run, name, error);
      return;
    }
    flush_database(folder, pool);
    flush_folder(folder, held.sim_run, name);
    sim_run_changed = true;
  };
  for (const uint32_t cell : outlet_cells) flush_cell_database(cell, "outlet.qwd", true);
  flush_cell_database(0, "in.qwd", false);
  if (sim_run_changed) flush_folder(held.sim_run, held.project, sim_run_name);
}

// "stats.txt" and "results.txt" in the run's "sim_run". A balance without the water of every
// cell is no result: it is not written, and `results_problem` says why.
void write_results(const Held_run_folders& held, Watershed_status_lines& status,
                   Watershed_run_outcome& outcome)
{
  {
    Run_file stats(held.sim_run, "stats.txt", status, outcome);
  }
  if (std::string why = totals_not_the_watersheds(outcome); !why.empty()) {
    outcome.results_problem = std::move(why);
    status.status_line(outcome.results_path + ": not written: " + outcome.results_problem);
    return;
  }
  Run_file results(held.sim_run, "results.txt", status, outcome);
  results << outcome.results_text;
  outcome.results_written = results.close();
  outcome.results_problem = results.problem();
}

// A held folder of the run no longer at its name: what the run wrote in it is not where the
// closing text says.
void check_still_in_place(const Held_run_folders& held, Watershed_run_outcome& outcome)
{
  for (const auto& [folder, name] :
       {std::pair{&held.sim_run, sim_run_name}, std::pair{&held.channel, channel_name}})
    if (!folder->is_at(held.project, name)) {
      const std::string path = held.project.shown_path_of(name);
      not_written(outcome, path,
                  "moved or replaced while the run wrote in it: what the run wrote there is not there");
      if (folder == &held.sim_run && outcome.results_written) {
        outcome.results_written = false;
        outcome.results_problem = path + " was moved or replaced while the run wrote in it";
      }
    }
}

// The project folder no longer at its path once the run has written its last file (moved
// away, another folder or a link put there): what the run wrote is in the folder it held,
// not where the closing text would say, so the text says where that folder is now.
void check_project_in_place(const std::string& folder, const Held_run_folders& held,
                            Watershed_run_outcome& outcome)
{
  // A "sim_run" moved on its own is said by check_still_in_place.
  if (!held.sim_run.is_at(held.project, sim_run_name)) return;
  std::error_code error;
  const platform::Folder_handle now = platform::Folder_handle::open(folder, error);
  if (now.is_open() && held.sim_run.is_at(now, sim_run_name)) return;
  const std::string present = held.project.present_path();
  if (present.empty()) {
    not_written(outcome, folder,
                "moved or removed while the run wrote in it: what the run wrote is not there");
    if (outcome.results_written) {
      outcome.results_written = false;
      outcome.results_problem = folder + " was moved or removed while the run wrote in it";
    }
    return;
  }
  not_written(outcome, folder,
              "moved or replaced while the run wrote in it: what the run wrote is in " + present);
  if (outcome.results_written) outcome.results_path = joined(joined(present, sim_run_name), "results.txt");
}

// The values of the tally tables written as asterisks, in one sentence.
std::string map_overflow_text(const Watershed_run_outcome& outcome)
{
  return map_overflow_sentence(outcome.map_overflows, outcome.first_map_overflow,
                               ", so its cell holds no data in the output grids",
                               ", so their cells hold no data in the output grids");
}

}  // namespace

void watershed::set_up_tallies(const platform::Folder_handle& project, Watershed_status_lines& status,
                               Watershed_run_outcome& outcome)
{
  std::string problem;
  if (!setup_common_analysis_structures(false, &problem) && !problem.empty())
    status.status_line(project.user_text(problem));
  problem.clear();
  // An error log that cannot be begun keeps nothing else from being made: the run goes on
  // without it, and says so before its first cell, so that the user of a long run hears it
  // at once. The log alone is then one of the run's files not written.
  std::string log_problem;
  if (!setup_tally_files(false, &problem, &project, &log_problem)) {
    problem = problem.empty() ? "the tally tables cannot be made" : project.user_text(problem);
    status.status_line(readable_status_line(problem));
    outcome.tally_tables_problem = problem;
    outcome.run_files_written = false;
  }
  if (!log_problem.empty()) {
    log_problem = project.user_text(log_problem);
    status.status_line(log_problem + "; the run goes on without its error log");
    outcome.run_files_written = false;
    outcome.unwritten.push_back(log_problem);
  }
}

bool watershed::close_tallies(Watershed_status_lines& status, Watershed_run_outcome& outcome)
{
  // Counted before the tables close, and logged while "errors.txt" is open.
  outcome.map_overflows = map_overflows("cell", &outcome.first_map_overflow);
  if (outcome.map_overflows > 0) {
    const std::string said = map_overflow_text(outcome);
    status.status_line(readable_status_line(said));
    error_line(said);
  }
  std::string problem;
  std::vector<std::string> notices;
  Error_log_close error_log;
  const bool closed = clean_up_tally_files(&problem, &notices, &error_log);
  for (const std::string& notice : notices) status.whole_status_line(notice);
  if (!closed) {
    if (problem.empty()) problem = "the tally tables could not be written";
    status.status_line(readable_status_line(problem));
    if (outcome.tally_tables_problem.empty()) outcome.tally_tables_problem = problem;
    outcome.run_files_written = false;
  }
  // The log alone failing leaves the tables whole: it is one of the run's files not written.
  if (!error_log.problem.empty()) {
    status.status_line(error_log.problem);
    outcome.run_files_written = false;
    outcome.unwritten.push_back(error_log.problem);
  }
  return error_log.written;
}

namespace {

// The output grids of a run, in the project folder it holds. Grids are made only of cells
// that were simulated (without any, every grid would hold only missing values), only of a
// routing that did not fail, and only from this run's tables.
Output_grids make_output_grids(watershed& record, const platform::Folder_handle& project,
                               const Watershed_run_outcome& outcome, Watershed_status_lines& status)
{
  Output_grids grids;
  if (!outcome.routing_failures.empty()) {
    // A cell's results (its runoff above all) depend on the run-on it received.
    grids.text =
        "No output grids were made: the runoff of some cells could not be routed, so the cells' "
        "results are not this watershed's.";
  } else if (!outcome.tally_tables_problem.empty()) {
    std::string why = outcome.tally_tables_problem;
    for (size_t at = why.find('\n'); at != std::string::npos; at = why.find('\n', at))
      why.replace(at, 1, "; ");
    grids.text = "No output grids were made: the cells' tally tables could not be written (" +
                 readable_status_line(why) + "), and the tables there are not this run's.";
    grids.all_made = false;
  } else if (outcome.some_cell_simulated()) {
    grids = visualize(Visualize_inputs{project, record.elevation_grid_filename.get(), record.filename.get(),
                                       [&record](int row, int column) -> std::optional<uint32_t> {
                                         const cell* found = record.cells.cell_at(row, column);
                                         if (!found) return std::nullopt;
                                         return found->get_I_D();
                                       },
                                       status});
  } else {
    grids.text = "No cell was simulated, so no output grid was made.";
  }
  return grids;
}

// The cell loop: every cell not yet completed processed in row-major order, each after the
// cells above it; "debug.txt" shows each position as the loop meets it.
void process_cells(watershed& record, Watershed_cell_steps& steps, Run_file& debug,
                   Watershed_progress& progress)
{
  Cell_grid& cells = record.cells;
  uint32_t& cells_remaining_to_process = record.cells_remaining_to_process;
  const Routing_settings settings = record.routing_settings();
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
}

}  // namespace

Watershed_run_outcome watershed::run(Watershed_status_lines& status, Watershed_progress& progress,
                                     platform::ui::Event_pump& events, const std::string& model)
{
  Watershed_run_outcome outcome;
  const std::string folder = project_folder();
  outcome.results_path = joined(joined(folder, sim_run_name), "results.txt");
  // The places of the run's own files and folders, by their exact names.
  const auto name_of = [](const std::string& path) {
    return std::filesystem::path(path).filename().string();
  };
  Run_places places;
  places.link_places = {
      sim_run_name, channel_name, "errors.txt", name_of(harvest_map_name()), name_of(annual_map_name()),
      "harvest",    "annual"};
  places.replaced_files = {"runoff.txt",
                           "receive.txt",
                           "debug.txt",
                           "pending.txt",
                           "errors.txt",
                           name_of(harvest_map_name()),
                           name_of(annual_map_name()),
                           layers_made_file_name};
  if (read_folder_known) places.read_from.emplace(read_folder_device, read_folder_inode);
  places.cells.insert(0);
  for (int row = 0; row < cells.rows(); ++row)
    for (int col = 0; col < cells.columns(); ++col)
      if (const cell* here = cells.cell_at(row, col)) places.cells.insert(here->get_I_D());
  const std::optional<Held_run_folders> started = start_clean(folder, places, status, outcome);
  if (!started) return outcome;
  const Held_run_folders& held = *started;
  // From here on the project's inputs are read through the folder the run holds.
  held_project_path = held.project.shared_path();
  struct Path_back {
    std::string& path;
    ~Path_back() { path.clear(); }
  } path_back{held_project_path};

  {
    Run_file(held.project, "runoff.txt", status, outcome) << ' ' << "\r\n";
  }
  {
    Run_file receive(held.project, "receive.txt", status, outcome);
  }
  Run_file debug(held.project, "debug.txt", status, outcome);

  status.status_line("Identifying runoff elevations");
  count_down_cells(cells, cells_remaining_to_process, progress, events);
  set_up_tallies(held.project, status, outcome);
  const int precipitation_column = precipitation_column_of(resolve(report_format_filename));

  progress.show_progress_page();
  status.status_line("Processing elevations");
  const Cell_water_context water{held.sim_run, held.channel,          cells,  boundary_cell_output_store,
                                 channels,     total_outlet_runoff_m, status, progress};
  Watershed_cell_steps steps(*this, held, water, outcome, events, precipitation_column, model);
  process_cells(*this, steps, debug, progress);
  if (close_tallies(status, outcome)) outcome.error_log_path = joined(folder, "errors.txt");
  const auto more_cells = [&](const std::vector<uint32_t>& cells, const char* what) {
    if (cells.size() > most_named_failures)
      status.status_line("... and " + std::to_string(cells.size() - most_named_failures) + " more cells " +
                         what);
  };
  more_cells(steps.failed_cells, "were not simulated");
  more_cells(steps.balance_error_cells, "have a balance error");

  Watershed_water_balance& balance = outcome.balance;
  {
    Run_file pending(held.project, "pending.txt", status, outcome);
    total_up(cells, channels, steps, pending, status, balance);
  }
  balance.total_boundary_pools = boundary_cell_output_store.get_total_boundary_loss();
  balance.total_outlet_runoff_m = total_outlet_runoff_m;
  outcome.results_text = balance_text(balance, channels);
  outcome.routing_failures = steps.routing_failures();
  outcome.cells_simulated = steps.simulated;
  outcome.failed_cells = steps.failed_cells;
  outcome.failure_reasons = steps.failure_reasons;
  outcome.balance_error_cells = steps.balance_error_cells;
  outcome.balance_error_reasons = steps.balance_error_reasons;
  outcome.sink_cells = steps.sink_cells;
  outcome.sink_water_m = steps.sink_water_m;
  outcome.zero_elevation_positions = zero_elevation_positions;
  outcome.first_zero_elevation = first_zero_elevation;
  make_routed_water_durable(held, channels, steps.outlet_cells(), status, outcome);
  write_results(held, status, outcome);
  check_still_in_place(held, outcome);
  outcome.finished = true;
  // The grids are made while the project folder is held, and with it the lock, so that no
  // second run removes this run's files before its last grid and the list of layers made.
  const Output_grids grids = make_output_grids(*this, held.project, outcome, status);
  outcome.grids_text = grids.text;
  if (!grids.all_made) outcome.run_files_written = false;
  check_project_in_place(folder, held, outcome);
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

// What keeps the results from being whole, in one sentence.
std::string not_whole(const Watershed_run_outcome& outcome)
{
  std::vector<std::string> parts;
  auto count = [](size_t n, const char* one, const char* more) {
    return std::to_string(n) + (n == 1 ? one : more);
  };
  if (!outcome.failed_cells.empty())
    parts.push_back(count(outcome.failed_cells.size(), " cell was", " cells were") + " not simulated");
  if (!outcome.routing_failures.empty())
    parts.push_back(count(outcome.routing_failures.size(), " receipt", " receipts") +
                    " of runoff could not be written");
  if (!outcome.run_files_written) parts.push_back("some of the run's own files could not be written");
  return "The results of this run are not whole: " + WREN::listed(parts, "and") + ".";
}

// The closing message: each part on a line of its own.
std::string closing_message(const Watershed_run_outcome& outcome)
{
  std::vector<std::string> lines;
  if (!outcome.results_whole()) lines.push_back(not_whole(outcome));
  // Said before where the results are: they hold these cells' errors.
  if (const size_t with_error = outcome.balance_error_cells.size(); with_error > 0) {
    const bool one = with_error == 1;
    const std::string log = outcome.error_log_path.empty()
                                ? std::string(
                                      " The run's errors.txt, which names every cell with a balance "
                                      "error, could not be written.")
                                : " " + outcome.error_log_path + " names every cell with a balance error.";
    lines.push_back(std::string("The results of this run hold ") + std::to_string(with_error) +
                    (one ? " cell" : " cells") +
                    " with a balance error: " + (one ? "its model" : "their models") +
                    " found water missing or made beyond what rounding explains. The run used " +
                    (one ? "the cell's" : "these cells'") + " results and runoff as " +
                    (one ? "its model" : "their models") +
                    " wrote them, so the output grids and the water balance include " +
                    (one ? "its error." : "their errors.") + log +
                    (with_error > outcome.balance_error_reasons.size() ? " The first:" : ""));
    for (const std::string& reason : outcome.balance_error_reasons) lines.push_back(reason);
  }
  lines.push_back(without_trailing_blanks(outcome.grids_text));
  if (outcome.map_overflows > 0) lines.push_back(map_overflow_text(outcome));
  if (outcome.results_written)
    lines.push_back("The water balance is in " + outcome.results_path + ".");
  else if (!totals_not_the_watersheds(outcome).empty())
    lines.push_back("No water balance was written: " + outcome.results_problem + ".");
  else
    lines.push_back("The water balance could not be written to " + outcome.results_path + " (" +
                    WREN::reason_about(outcome.results_path, outcome.results_problem) + ").");
  if (!outcome.sink_cells.empty()) {
    std::string cells;
    for (size_t i = 0; i < outcome.sink_cells.size() && i < most_closing_reasons; ++i)
      cells += (i ? ", " : "") + std::to_string(outcome.sink_cells[i]);
    if (outcome.sink_cells.size() > most_closing_reasons) cells += ", ...";
    lines.push_back(std::to_string(outcome.sink_cells.size()) +
                    (outcome.sink_cells.size() == 1 ? " sink cell" : " sink cells") + " (" + cells +
                    ") kept " + metres(outcome.sink_water_m) + " m of water, which is not in the balance.");
  }
  if (outcome.zero_elevation_positions > 0)
    lines.push_back(zero_elevation_sentence(outcome.zero_elevation_positions, outcome.first_zero_elevation));
  const size_t failed = outcome.failed_cells.size();
  if (failed > 0) {
    lines.push_back(std::to_string(failed) + (failed == 1 ? " cell was" : " cells were") + " not simulated" +
                    (outcome.some_cell_simulated() ? "" : " (no cell was)") +
                    (failed > outcome.failure_reasons.size() ? "; the first reasons:" : ":"));
    for (const std::string& reason : outcome.failure_reasons) lines.push_back(reason);
  }
  if (!outcome.routing_failures.empty()) {
    lines.push_back(listed("The runoff of some cells could not be routed:", outcome.routing_failures));
  }
  // The files are named here: the message ends the program, and the status lines go with it.
  std::vector<std::string> unwritten;
  for (const std::string& file : outcome.unwritten)
    if (file.rfind(outcome.results_path + " (", 0) != 0) unwritten.push_back(file);
  if (!unwritten.empty()) {
    lines.push_back(listed("Some of the run's own files could not be written:", unwritten));
  }
  std::string message;
  for (const std::string& line : lines) message += (message.empty() ? "" : "\n") + line;
  return message;
}

}  // namespace

std::string zero_elevation_sentence(std::uint32_t count, std::pair<int, int> first)
{
  const bool one = count == 1;
  return std::to_string(count) +
         (one ? " position of the watershed was" : " positions of the watershed were") +
         " left out: " + (one ? "its" : "their") +
         " elevation is 0, which is no data in an elevation grid (" + (one ? "" : "the first at ") + "row " +
         std::to_string(first.first) + ", column " + std::to_string(first.second) +
         ", counted from 0 at the north-west corner); " + (one ? "it has" : "they have") + " no cell, and " +
         (one ? "its" : "their") + " rain is not in the balance.";
}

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
  outcome.message = closing_message(outcome);
  prompter.show_message(
      outcome.exit_status() == 0 ? platform::ui::Icon::information : platform::ui::Icon::warning,
      "Simulation complete, this program will now close.", outcome.message);
  return outcome;
}
