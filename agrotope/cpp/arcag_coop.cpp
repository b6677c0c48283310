/*
 * Runs a GIS project from start to end: it checks the inputs, opens the attribute table, the error
 * log and two map talliers, then takes the table's records one at a time. Each polygon within the
 * chosen range is built into a simulation file, matched against the input combinations already
 * seen, modelled if it is new, and tallied into the annual and harvest maps. A Polygon_job carries
 * a polygon through these four steps, which have to be called in that order. The list of known
 * combinations and the equivalence table are shared by all polygons of a run, and the equivalences
 * also outlive it in a text file that the later analyses read back. The tally files are closed by
 * one clean-up, which the destructor repeats for whatever is still open.
 */
#include "agrotope/cpp/arcag_coop.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "agrotope/cpp/report_format.h"
#include "agrotope/cpp/simulation.h"
#include "agrotope/cpp/soil.h"
#include "agrotope/cpp/suite_paths.h"
#include "platform/os/c_numbers.h"
#include "platform/os/durability.h"
#include "platform/os/folder_handle.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "platform/ui/launcher.h"
#include "platform/ui/progress.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/format/spreadsheet.h"
#include "wren/format/vv_file.h"
#include "wren/number_text.h"
#include "wren/text_list.h"

namespace {

// ": " and the system's reason for `error_code`; nothing when it gives none.
std::string system_reason(int error_code)
{
  return error_code ? std::string(": ") + std::strerror(error_code) : std::string();
}

// The key of a tally option word: the row's variable code in lower-case hexadecimal.
std::string code_key(std::uint32_t code)
{
  // Eight hexadecimal digits and the terminator are the longest text a 32-bit code gives, so
  // twelve characters cannot be overrun.
  char text[12];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(code));
  return text;
}

// The codes in use, closed up: slots holding zero are dropped and the rest keep their order. With
// codes in slots 1 and 3 alone the result has two entries, and the code of slot 3 becomes variable
// 2. These closed-up positions, counted from 1, number the variables in the maps and choose their
// option words.
std::vector<std::uint32_t> listed_codes(const Report_options& report)
{
  std::vector<std::uint32_t> codes;
  for (int slot = 1; slot <= report_variable_capacity; ++slot)
    if (report.sel_var_code[slot]) codes.push_back(report.sel_var_code[slot]);
  return codes;
}

std::string short_name_of(const report_var_layout_with_graph* table, int count, std::uint32_t code)
{
  std::string short_name;
  WREN::shrink_to(8, lookup_description(table, count, code), short_name);
  return short_name;
}

// The name of a map of the project: "y" or "h", the project's name, ".DBF".
std::string map_file(const char* prefix, const AAG_filename& project)
{
  return prefix + project.get_file() + ".DBF";
}

}  // namespace

ArcAG_cooperator_simulation::ArcAG_cooperator_simulation() : filename("noname.aag")
{
  filename.set_ext("AAG");
}

// A run that ended early may leave maps, the equivalence table or the log open. The clean-up
// passes over whatever is already closed, so it does no harm after a normal run, and a destructor
// has nobody to report a problem to.
ArcAG_cooperator_simulation::~ArcAG_cooperator_simulation()
{
  std::string ignored;
  (void)clean_up_tally_files(&ignored);
}

// Adds the option words to the base's structure, each under the hexadecimal code of its row in the
// report variable tables. Changing a row's ID therefore changes the key that existing project
// files are read by. Harvest rows start at 1; annual row 0 is stored too, although annual_option
// does not hand it out.
void ArcAG_cooperator_simulation::expect_structure()
{
  ArcAG_parameters::expect_structure();
  set_current_section("harvest");
  for (int row = 1; row < harvest_tally_option_count; ++row)
    expect_uint16(code_key(HRV_report_var_opts[row].ID), harvest_tally_options[row], 16);
  set_current_section("annual");
  for (int row = 0; row < annual_tally_option_count; ++row)
    expect_uint16(code_key(YLY_report_var_opts[row].ID), annual_tally_options[row], 16);
}

// An empty name is kept as empty, but the default file names are then derived from "noname.AAG".
// Without update_defaults the coverage, template and report format names stay as they are, which
// matters when a project is saved under another name with its inputs unchanged.
void ArcAG_cooperator_simulation::set_file_name(const WREN::File_name& name, bool update_defaults)
{
  filename.set(name.get());
  if (!update_defaults) return;
  AAG_filename project(name.empty() ? std::string("noname") : name.get());
  project.set_ext("AAG");
  set_default_filenames(project);
}

// A project name without a folder gives an empty folder, which leaves names relative to the
// process's working folder. A relative folder is made absolute before it is resolved, so that the
// names built on it do not depend on where they are used later.
WREN::Directory_name ArcAG_cooperator_simulation::work_folder() const
{
  WREN::Directory_name folder = filename.get_path(true);
  if (folder.empty()) return WREN::Directory_name();
  if (!folder.is_qualified()) folder.qualify();
  return WREN::Directory_name(platform::resolve_path(folder));
}

// Zero, no statistics, for a position outside 1 to 32. A report format may list more variables
// than there are option words, and the set-up asks for each listed position without checking it
// first.
std::uint16_t ArcAG_cooperator_simulation::annual_option(int i) const
{
  return i >= 1 && i < annual_tally_option_count ? annual_tally_options[i] : 0;
}

std::uint16_t ArcAG_cooperator_simulation::harvest_option(int i) const
{
  return i >= 1 && i < harvest_tally_option_count ? harvest_tally_options[i] : 0;
}

// For a project "farm.aag" this is "yfarm.DBF" in the project's folder, and the harvest map is
// "hfarm.DBF". setup_tally_files forms its names with the same map_file, so the two agree unless a
// run writes through a held folder.
std::string ArcAG_cooperator_simulation::annual_map_name() const
{
  return work_folder().qualify_to(map_file("y", filename));
}

std::string ArcAG_cooperator_simulation::harvest_map_name() const
{
  return work_folder().qualify_to(map_file("h", filename));
}

bool ArcAG_cooperator_simulation::setup_common_analysis_structures(bool restore_equivalences,
                                                                   std::string* problem)
{
  // A table that is already open keeps the equivalences in memory, and the log is not read again.
  // A caller that wants a fresh start, or that met a damaged table, has to reset `pat` first. The
  // template, by contrast, is read again by the base on each call.
  if (!pat) {
    polygon_equivalences.clear();
    open_attribute_table(true);
    if (restore_equivalences) {
      // Lines "record polygon same-as"; lines that are not three numbers, or name a record
      // the table does not have, are passed over.
      std::ifstream log(platform::resolve_path(work_folder().qualify_to("results/equiv.equ")));
      const std::int32_t records = pat->record_count();
      std::string line;
      while (std::getline(log, line)) {
        std::istringstream fields(line);
        long long record = 0, polygon = 0, same_as = 0;
        if (!(fields >> record >> polygon >> same_as)) continue;
        // The numbers are read as 64-bit and checked before they are narrowed, so an oversized
        // value is dropped instead of wrapping into a valid record. A line "12 40 7" says that
        // record 12 shares the results of polygon 7; "7 0 -1" says that record 7 was simulated
        // itself. The middle number is needed for the line to parse but is not used.
        if (record < 1 || record > records || same_as < Polygon_equivalences::simulated ||
            same_as > highest_polygon_ID)
          continue;
        polygon_equivalences.set(static_cast<std::int32_t>(record), static_cast<std::int32_t>(same_as));
      }
    }
  }
  // Comes last because the base opens the table itself if it is still closed; by now it has been
  // opened with the equivalences attached.
  return ArcAG_parameters::setup_common_analysis_structures(problem);
}

void ArcAG_cooperator_simulation::log_errors(const std::string& text)
{
  // A failed write is kept by the replacement and reported when it is committed. Names read
  // through a held folder are written as the user knows them.
  if (error_log && error_log->active()) (void)error_log->write(tally_text(text));
}

void ArcAG_cooperator_simulation::error_line(const std::string& line)
{
  log_errors(line + '\n');
}

std::string ArcAG_cooperator_simulation::tally_text(const std::string& text) const
{
  return tally_folder ? tally_folder->user_text(text) : text;
}

// Opens everything a run writes apart from the simulations: log, "results" folder, equivalence
// table and both maps. On false some of them may already be open, so the caller has to follow with
// clean_up_tally_files. The project's equivalences must have been read before this call, since the
// table they are stored in is emptied here.
bool ArcAG_cooperator_simulation::setup_tally_files(bool equivalence_optimization, std::string* problem,
                                                    const platform::Folder_handle* held_folder,
                                                    std::string* error_log_problem)
{
  // A run makes its files by their own names, exactly: a file whose name differs only in
  // letter case is someone else's. Through the folder a run holds, they go into that very
  // folder, whatever has been put at its name since.
  const WREN::Directory_name folder = work_folder();
  // Borrowed, not owned: the held folder has to outlive the tally files, because messages are
  // translated through it until clean_up_tally_files lets go of it.
  tally_folder = held_folder;
  const auto place = [&](const std::string& name) {
    return held_folder ? held_folder->path_of(name) : folder.qualify_to(name);
  };
  // The error log is begun first, so that whatever stops the set-up, no earlier run's log
  // stands afterwards as this run's.
  error_log_path = place("errors.txt");
  error_log = std::make_unique<platform::Replacement_file>();
  if (!error_log->begin(error_log_path, platform::Link_at_path::replace)) {
    const std::string why = tally_text(error_log_path + ": cannot be written (" +
                                       WREN::reason_about(error_log_path, error_log->error()) + ")");
    // With no log object, log_errors quietly drops its text. Whether that is acceptable is the
    // caller's choice: one that passes error_log_problem gets the reason there and the run goes on
    // without a log, while for others the set-up stops here.
    error_log.reset();
    if (!error_log_problem) {
      *problem = why + "; any errors.txt there is an earlier run's";
      return false;
    }
    *error_log_problem = why;
  }
  const std::string results = place("results");
  {
    namespace fs = std::filesystem;
    std::error_code error;
    // What stands at the name afterwards decides, not the error code: a folder that was there
    // before, or a link leading to one, is accepted. The error is used only to explain why nothing
    // is there.
    fs::create_directories(results, error);
    std::error_code looked;
    const fs::file_type kind = fs::status(results, looked).type();
    if (kind != fs::file_type::directory) {
      // status follows links, so a link whose target is missing looks the same as no entry at all.
      // symlink_status looks at the link itself and tells the two apart, giving the user something
      // to remove.
      const bool dangling =
          kind == fs::file_type::not_found && fs::is_symlink(fs::symlink_status(results, looked));
      *problem = tally_text(results) + ": the folder cannot be made (" +
                 (dangling ? std::string("a link to nothing stands where the folder goes")
                  : kind != fs::file_type::not_found ? std::string("a file of that name is there")
                  : error                            ? error.message()
                                                     : std::string("it is not there")) +
                 ")";
      return false;
    }
  }
  if (equivalence_optimization) {
    equivalence_path = WREN::Directory_name(results).qualify_to("equiv.equ");
    // Opening a stream sets no reason of its own, and errno keeps the last failure of unrelated
    // calls. Clearing it first means that system_reason adds either this failure's reason or
    // nothing.
    errno = 0;
    // Truncating discards the earlier run's pairs. They survive a continued run in memory alone,
    // where setup_common_analysis_structures has put them, and binary mode keeps the line ends as
    // written.
    equivelence.open(equivalence_path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!equivelence) {
      *problem = tally_text(equivalence_path) + ": cannot be written" + system_reason(errno);
      return false;
    }
  }
  run_format = std::make_unique<Report_formats_parameters>();
  if (!read_report_format(*run_format, resolve(report_format_filename), problem)) {
    if (problem->empty()) *problem = resolve(report_format_filename) + ": the report format cannot be read";
    return false;
  }
  Y_tally_file = std::make_unique<avg_prob_map_tallier>(WREN::File_name(place(map_file("y", filename))),
                                                        polygon_ID_attribute, equilibriate_years);
  // Each variable's number i serves twice: as its number in the tallier and as the index of its
  // option word. The count starts at 1 to match the option words, hence the i - 1 into the list.
  // The harvest map below follows the same rule, but is given 0 where this one gets
  // equilibriate_years.
  const std::vector<std::uint32_t> annual = listed_codes(run_format->YLY_options);
  for (std::size_t i = 1; i <= annual.size(); ++i)
    Y_tally_file->add_variable_option_set(
        short_name_of(YLY_report_var_opts, YLY_report_var_count, annual[i - 1]), static_cast<std::int16_t>(i),
        annual_option(static_cast<int>(i)));
  single_H_tally_file = std::make_unique<avg_prob_map_tallier>(
      WREN::File_name(place(map_file("h", filename))), polygon_ID_attribute, 0);
  const std::vector<std::uint32_t> harvest = listed_codes(run_format->HRV_options);
  for (std::size_t i = 1; i <= harvest.size(); ++i)
    single_H_tally_file->add_variable_option_set(
        short_name_of(HRV_report_var_opts, HRV_report_var_count, harvest[i - 1]),
        static_cast<std::int16_t>(i), harvest_option(static_cast<int>(i)));
  return true;
}

// Closes the maps, the equivalence table and the log in turn, going on after a failure so that one
// bad file does not leave the others open. Problems are appended to `problem`, one per line, and
// any of them makes the result false. The exception is the log when `log_closed` is given: its
// outcome goes there and leaves the result alone.
bool ArcAG_cooperator_simulation::clean_up_tally_files(std::string* problem,
                                                       std::vector<std::string>* notices,
                                                       Error_log_close* log_closed)
{
  bool ok = true;
  const auto tell = [&](const std::string& notice) {
    if (!notices || notice.empty()) return;
    std::istringstream lines(tally_text(notice));
    for (std::string line; std::getline(lines, line);) notices->push_back(line);
  };
  for (auto* map : {&Y_tally_file, &single_H_tally_file}) {
    if (!*map) continue;
    std::string why, notice;
    if (!(*map)->close(&why, &notice)) {
      ok = false;
      if (problem) *problem += (problem->empty() ? "" : "\n") + tally_text(why);
    }
    tell(notice);
    map->reset();
  }
  if (equivelence.is_open()) {
    // The system's reason is known when the last of the table fails to reach the file here.
    errno = 0;
    equivelence.close();
    // A write that failed during the run leaves the stream in its failed state, and close does not
    // clear it. This one test therefore reports both a line lost earlier and a last flush that
    // fails now.
    if (!equivelence) {
      ok = false;
      if (problem)
        *problem += (problem->empty() ? "" : "\n") + tally_text(equivalence_path) + ": cannot be written" +
                    system_reason(errno);
    }
  }
  if (error_log && error_log->active()) {
    const bool written = error_log->commit();
    const std::string why = written
                                ? std::string()
                                : tally_text(error_log_path + ": cannot be written (" +
                                             WREN::reason_about(error_log_path, error_log->error()) + ")");
    if (log_closed) {
      log_closed->written = written;
      log_closed->problem = why;
    } else if (!written) {
      ok = false;
      if (problem) *problem += (problem->empty() ? "" : "\n") + why;
    }
  }
  // The notice is asked for after the commit and before the object is dropped. The folder pointer
  // goes last of all, since tally_text needs it for every message above.
  if (error_log) tell(error_log->notice());
  error_log.reset();
  tally_folder = nullptr;
  return ok;
}

// Has to be asked before clean_up_tally_files, which destroys the maps and their counts with them.
// The example comes from the annual map if that has an overflow, otherwise from the harvest map;
// with no overflow `first` is left untouched.
std::int32_t ArcAG_cooperator_simulation::map_overflows(const char* record_kind, std::string* first) const
{
  std::int32_t count = 0;
  for (const auto* map : {&Y_tally_file, &single_H_tally_file}) {
    if (!*map || (*map)->overflow_count() == 0) continue;
    if (count == 0 && first) *first = tally_text((*map)->first_overflow(record_kind));
    count += (*map)->overflow_count();
  }
  return count;
}

// With a count of 3 and an empty so_many the text begins "3 values do not fit a map field and are
// written as asterisks. The first: ". `first` is expected without a full stop, as one is added
// here.
std::string map_overflow_sentence(std::int32_t count, const std::string& first, std::string_view so_one,
                                  std::string_view so_many)
{
  const bool one = count == 1;
  return std::to_string(count) + (one ? " value does" : " values do") + " not fit a map field and " +
         (one ? "is" : "are") + " written as asterisks" + std::string(one ? so_one : so_many) +
         ". The first: " + first + ".";
}

// Builds one polygon's simulation file and collects its inputs and messages in a job, without
// writing to the log or the maps. A job that is not built comes back with error_status and at
// least one line of errors, so tally_polygon has something to log for it.
Polygon_job ArcAG_cooperator_simulation::build_polygon(
    std::int32_t record_number, std::int32_t cell_ID, std::int32_t Xpolygon_ID, const std::string& muid,
    std::uint16_t seqnum, bool older_model, float cellsize, bool subsurface_flow, float slope_soil_override,
    float aspect_site_override, const float* horizon_thickness_override, const Held_simulation_folders* held)
{
  Polygon_job job;
  job.record_number = record_number;
  job.cell_ID = cell_ID;
  job.polygon_ID = Xpolygon_ID;
  // For the older model every simulation is "temp.SIM", so each has to be run before the next one
  // is built. Otherwise the cell's number names the file: cell 41 gives "41.SIM".
  WREN::File_name sim_name(older_model ? std::string("temp") : std::to_string(cell_ID));
  sim_name.set_ext("SIM");
  job.combination.polygon_ID = Xpolygon_ID;
  job.combination.sim_template_fname = resolve(template_simulation_filename);
  job.combination.muid = muid;
  job.combination.seqnum = seqnum;
  job.combination.steepness = slope_soil_override;
  job.combination.record_num = record_number;
  std::ostringstream errors;
  const std::string ID_text = std::to_string(Xpolygon_ID);
  job.built = build_simulation_rotation_file(cell_ID, Xpolygon_ID, ID_text.c_str(), sim_name, job.combination,
                                             errors, cellsize, subsurface_flow, slope_soil_override,
                                             aspect_site_override, horizon_thickness_override, held);
  job.sim_file = sim_name;
  job.errors = errors.str();
  if (!job.built) {
    job.status = error_status;
    if (job.errors.empty()) job.errors = "ID:" + ID_text + " the simulation could not be built.\n";
  }
  return job;
}

// The inputs that must match exactly, as one text for the lookup. Each part ends in a null
// character, so that "ab" followed by "c" cannot read the same as "a" followed by "bc". Nine
// significant digits tell any two floats apart, and minus zero is written as zero because the two
// compare equal. Steepness is left out: it matches within a tolerance, which a text key cannot
// express.
std::string ArcAG_cooperator_simulation::inputs_key(const sim_combination& c)
{
  std::string key;
  for (const std::string* text : {&c.sim_template_fname, &c.Xrot_fname, &c.crp_fname, &c.loc_fname,
                                  &c.sil_fname, &c.mgt_fname, &c.muid})
    key.append(*text).push_back('\0');
  key.append(std::to_string(c.seqnum)).push_back('\0');
  for (float value : {c.init_PAW, c.init_NO3})
    key.append(platform::format_c("%.9g", value == 0 ? 0.0 : value)).push_back('\0');
  return key;
}

std::vector<std::size_t> ArcAG_cooperator_simulation::equal_combinations(
    const sim_combination& combination) const
{
  std::vector<std::size_t> equal;
  const auto twins = combinations_by_inputs.find(inputs_key(combination));
  // A steepness that is not a number, or infinite, is equal to none.
  if (twins == combinations_by_inputs.end() || !std::isfinite(combination.steepness)) return equal;
  // Steepness values closer than 0.0001 are equal (sim_combination::compare); all of them
  // lie well within this window, and compare decides.
  constexpr double window = 0.001;
  // With a steepness of 0.05 the entries from 0.049 to 0.051 are looked at, and compare then keeps
  // those closer than 0.0001, such as 0.05005. If compare's tolerance is ever widened, the window
  // has to stay larger than it.
  const double steepness = combination.steepness;
  for (auto twin = twins->second.lower_bound(steepness - window);
       twin != twins->second.end() && twin->first <= steepness + window; ++twin)
    if (unique_sim_combinations[twin->second].combination.compare(combination) == 0)
      equal.push_back(twin->second);
  // The entries were met in order of steepness. Sorting by index restores the order in which they
  // were added, which lets match_polygon take the front one as the earliest.
  std::sort(equal.begin(), equal.end());
  return equal;
}

// Looks for an earlier polygon with the same inputs and, if there is none, enters this one as
// known. It needs a finished build, since the build fills in the combination, and it has to come
// before the model run, which same_as_ID may make unnecessary. The entry is made before the
// outcome is known; tally_polygon marks it later if the run fails.
void ArcAG_cooperator_simulation::match_polygon(Polygon_job& job)
{
  if (!job.built) return;
  const std::vector<std::size_t> equal = equal_combinations(job.combination);
  if (!equal.empty()) {
    // The first polygon simulated with these inputs.
    const Known_combination& known = unique_sim_combinations[equal.front()];
    if (known.failed) {
      job.status = error_status;
      job.failure = "shares the inputs of polygon " + std::to_string(known.combination.polygon_ID) +
                    ", whose run failed";
    } else {
      job.same_as_ID = known.combination.polygon_ID;
    }
    return;
  }
  // The index stored is the list's size before the combination is added: with four known
  // combinations the new one gets index 4. The two steps must stay in this order. A steepness that
  // is not finite is listed but not indexed, as nothing could match it.
  if (std::isfinite(job.combination.steepness))
    combinations_by_inputs[inputs_key(job.combination)].emplace(job.combination.steepness,
                                                                unique_sim_combinations.size());
  unique_sim_combinations.push_back({job.combination, false});
}

// Runs the model for a job that needs it and notes the outcome in the job alone; maps, log and
// known combinations are left to tally_polygon. Jobs that were not built, share another polygon's
// results or have already failed are passed over.
void ArcAG_cooperator_simulation::run_polygon_model(Polygon_job& job, const Gis_run_options& options) const
{
  if (!job.built || job.same_as_ID >= 0 || job.status == error_status) return;
  // Where the two result sheets are: in the job's own output folder if it has one, else wherever
  // the shared finder says. Making a finder for a single job is the last resort.
  auto sheets_of = [&] {
    if (job.output_folder)
      return Polygon_result_sheets{job.output_folder->path_of("annual.xls"),
                                   job.output_folder->path_of("harvest.xls")};
    if (job.sheet_finder) return job.sheet_finder->sheets_of(job.cell_ID);
    return Polygon_sheet_finder(project_folder(), options.older_model).sheets_of(job.cell_ID);
  };
  job.sheets = sheets_of();
  if (result_sheet_exists(job.sheets.annual, options.older_model) &&
      result_sheet_exists(job.sheets.harvest, options.older_model)) {
    // Sheets already present are taken as this polygon's results and the model is not started.
    // Both are required; with one of them missing the model runs and makes the pair again.
    job.results_existed = true;
    return;
  }
  // In a held run folder the model gets the bare file name, because that folder becomes its
  // working folder. Otherwise it needs the simulation's full name.
  platform::ui::Program program(
      {options.model, job.run_folder ? job.sim_file.get_file_ext() : job.sim_file.get(),
       resolve(report_format_filename), "NOGRAPH"},
      project_folder(), platform::ui::Window_hint::minimised);
  program.held_working_folder = job.run_folder;
  // The run's folder holds the run's files alone: the model takes the names there as written,
  // and lists it for none.
  if (job.run_folder)
    program.environment.push_back(std::string(platform::own_working_folder_variable) + "=1");
  program.catch_error_output = true;
  if (options.scratch_model_outputs)
    program.environment.push_back(std::string(platform::scratch_outputs_variable) + "=1");
  const platform::Process_result ran = platform::ui::launcher().run(program);
  std::string why;
  if (!ran.started)
    why =
        "the model " + options.model + " could not be started" + (ran.error.empty() ? "" : ": " + ran.error);
  else if (!ran.exited)
    why = "the model ended by signal " + std::to_string(ran.signal) + " (" + ::strsignal(ran.signal) + ")";
  else if (ran.exit_status != 0)
    why = "the model ended with status " + std::to_string(ran.exit_status);
  // Covers a model that did not start, was ended by a signal or returned a status other than zero.
  // A model that ended well but left no sheet sets model_failed below and not this flag.
  job.model_ended_badly = !why.empty();
  if (ran.started && ran.exited) job.model_exit_status = ran.exit_status;
  job.model_said = ran.error_output;
  // Only the first line of what the model said is kept, as it is put in brackets inside a one-line
  // error. "bad soil\r\nstopped\n" first loses its last line end and is then cut to "bad soil" and
  // a carriage return.
  while (!job.model_said.empty() && (job.model_said.back() == '\n' || job.model_said.back() == '\r'))
    job.model_said.pop_back();
  if (const auto end = job.model_said.find('\n'); end != std::string::npos) job.model_said.erase(end);
  if (why.empty()) {
    // Names are looked up again: the model may have written them in another letter case.
    job.sheets = sheets_of();
    const auto shown = [&](const std::string& sheet) {
      return job.output_folder ? job.output_folder->user_text(sheet) : sheet;
    };
    if (!result_sheet_exists(job.sheets.annual, options.older_model))
      why = "the model left no " + shown(job.sheets.annual);
    else if (!result_sheet_exists(job.sheets.harvest, options.older_model))
      why = "the model left no " + shown(job.sheets.harvest);
  }
  if (!why.empty()) {
    if (!job.model_said.empty()) why += " (" + job.model_said + ")";
    job.model_failed = true;
    job.failure = why;
  }
}

// Enters a finished job in the log, the maps and the equivalences, and settles its status. The
// result is error_status for a failure, ready_status when results were shared or found from
// before, and good_status when the model ran for this polygon.
Validation_status ArcAG_cooperator_simulation::tally_polygon(Polygon_job& job, bool equivalence_optimization)
{
  if (!job.errors.empty()) log_errors(job.errors);
  if (!job.built) return job.status = error_status;
  const std::string ID_text = std::to_string(job.polygon_ID);
  if (job.status == error_status) {
    error_line("ID:" + ID_text + " " + job.failure);
    return job.status;
  }
  if (job.same_as_ID >= 0) {
    // Copies the records of the polygon that was simulated, so no sheet is read. That polygon has
    // to be tallied before the ones that share with it. The annual map files the copy under the
    // polygon's ID and the harvest map under the cell's; run passes the same number for both.
    if (Y_tally_file) Y_tally_file->duplicate_polygon_record(job.same_as_ID, job.polygon_ID);
    if (single_H_tally_file) single_H_tally_file->duplicate_polygon_record(job.same_as_ID, job.cell_ID);
    polygon_equivalences.set(job.record_number, job.same_as_ID);
    if (equivalence_optimization && equivelence.is_open())
      equivelence << job.record_number << ' ' << job.polygon_ID << ' ' << job.same_as_ID << '\n';
    return job.status = ready_status;
  }
  auto fail = [&](const std::string& why) {
    error_line("ID:" + ID_text + " " + why);
    job.failure = why;
    // A later polygon with these inputs would otherwise be matched to results that do not exist.
    // The job does not remember its place in the list, so the equal entries are looked up again
    // and each is marked.
    for (std::size_t index : equal_combinations(job.combination))
      unique_sim_combinations[index].failed = true;
    return job.status = error_status;
  };
  if (job.model_failed) return fail(job.failure);
  // Both sheets are read before either map gets a record, so that a polygon is in both or
  // in neither.
  std::string problem;
  const auto shown = [&](const std::string& text) {
    return tally_text(job.output_folder ? job.output_folder->user_text(text) : text);
  };
  if (Y_tally_file && !Y_tally_file->tally_spreadsheet_file(job.sheets.annual, job.polygon_ID, &problem))
    return fail(shown(problem));
  const bool harvest_sheet = !job.harvest_sheet_optional || result_sheet_exists(job.sheets.harvest, false);
  if (single_H_tally_file && harvest_sheet &&
      !single_H_tally_file->tally_spreadsheet_file(job.sheets.harvest, job.cell_ID, &problem))
    return fail(shown(problem));
  polygon_equivalences.set(job.record_number, Polygon_equivalences::simulated);
  // Zero stands in the polygon's place and -1 says that the record was simulated itself. The
  // reader wants three numbers on a line, so neither may be left out.
  if (equivalence_optimization && equivelence.is_open()) equivelence << job.record_number << " 0 -1\n";
  return job.status = job.results_existed ? ready_status : good_status;
}

Gis_run_result ArcAG_cooperator_simulation::run(const Gis_run_options& options)
{
  Gis_run_result result;
  platform::ui::Prompter& prompter = platform::ui::prompter();
  const char* caption = "GIS cooperator run";
  // Ends a run that has not started: `started` stays false, and the message is both shown and
  // returned. The checks that follow run before anything is deleted or written, so a refusal there
  // leaves an earlier run's results in place.
  auto refuse = [&](const std::string& message) {
    result.message = message;
    prompter.report_error(caption, message);
    return result;
  };
  const std::string coverage = resolve(coverage_filename);
  if (!platform::path_exists(coverage))
    return refuse(coverage + ": the polygon attribute table cannot be found. Nothing was run.");
  const std::string format = resolve(report_format_filename);
  if (!platform::path_exists(format))
    return refuse(format + ": the report format cannot be found. Nothing was run.");
  const std::string template_name = resolve(template_simulation_filename);
  if (!platform::path_exists(template_name))
    return refuse(template_name + ": the template simulation cannot be found. Nothing was run.");
  const WREN::Directory_name folder = work_folder();
  // The model is the one the project means: found in its folder or beside the suite's
  // programs, never on PATH.
  const Model_program model = find_model_program(options.model, folder);
  if (!model.found()) return refuse(model.problem + ". Nothing was run.");
  Gis_run_options run_options = options;
  run_options.model = model.path;
  // Each run starts its own list: results shared within a run are those of its own maps.
  unique_sim_combinations.clear();
  combinations_by_inputs.clear();
  // Dropping the table makes the set-up below open it anew with empty equivalences. A continued
  // run keeps an open table with its equivalences, or reads them back from "results/equiv.equ".
  if (options.clear_previous_run) pat.reset();
  std::string problem;
  // This has to precede setup_tally_files, which empties the equivalence file that a continued run
  // reads here.
  if (!setup_common_analysis_structures(!options.clear_previous_run, &problem)) return refuse(problem);
  // The table's header is read by its first use: only then does it know whether the table
  // is whole. A damaged table is refused before anything of an earlier run is touched.
  const std::int32_t count = pat->record_count();
  if (!pat->get_error().empty()) {
    const std::string reason = pat->get_error();
    // Without this the damaged table would stay open, and a later attempt would find it instead of
    // reading the repaired file.
    pat.reset();
    return refuse(reason + ". The polygon attribute table cannot be read; nothing was run.");
  }
  if (options.clear_previous_run) {
    std::string not_deleted;
    (void)WREN::Directory_name(folder.qualify_to("sim_run")).delete_completely(not_deleted, false);
  }
  if (!setup_tally_files(options.equivalence_optimization, &problem)) {
    std::string ignored;
    (void)clean_up_tally_files(&ignored);
    return refuse(problem);
  }
  result.started = true;
  // Found once the earlier run's "sim_run" is gone and "results" is made.
  const Polygon_sheet_finder sheet_finder(folder, options.older_model);
  platform::ui::Progress_sink& progress = platform::ui::progress();
  progress.stoppable_step("GIS cooperator run");
  if (options.polygon_count_known) options.polygon_count_known(count);
  for (std::int32_t record = 1; record <= count; ++record) {
    // Asked between polygons, so the one in hand is always finished. A stopped run leaves the loop
    // and still goes through the closing below, which keeps the maps of the polygons done so far.
    if ((options.continue_run && !*options.continue_run) || progress.stop_requested()) {
      result.stopped = true;
      break;
    }
    if (!pat->goto_record(record)) break;
    // A deleted record is not a polygon of the run: it gets no outcome and is in none of the
    // counts, though the progress total includes it.
    if (pat->record_deleted()) continue;
    Gis_polygon_outcome outcome;
    outcome.record = record;
    std::int32_t ID = -1;
    if (!pat->get_record_polygon_ID(ID, problem)) {
      error_line("Record " + std::to_string(record) + ": " + problem + "; the polygon is not simulated.");
      outcome.polygon_ID = -1;
      outcome.status = error_status;
      ++result.failed;
    } else if (last_polygon != 0 && (ID < first_polygon || ID > last_polygon)) {
      outcome.polygon_ID = ID;
      // With a first polygon of 10 and a last of 20, polygon 25 gets the high status and polygon 5
      // the low one. Neither is built, and both are counted as skipped.
      outcome.status = ID > last_polygon ? warning_high_status : warning_low_status;
      ++result.skipped;
    } else {
      outcome.polygon_ID = ID;
      std::string muid;
      pat->get_string("MUID", muid);
      while (!muid.empty() && muid.back() == ' ') muid.pop_back();
      Polygon_job job = build_polygon(record, ID, ID, muid, pat->get_uint16("SEQNUM"), options.older_model);
      job.sheet_finder = &sheet_finder;
      match_polygon(job);
      run_polygon_model(job, run_options);
      outcome.status = tally_polygon(job, options.equivalence_optimization);
      // Every outcome falls under exactly one count, so failed, skipped, shared, reused and
      // models_run add up to the number of outcomes. Failure is tested first: a polygon that
      // matched a failed run counts as failed, not as shared.
      if (outcome.status == error_status)
        ++result.failed;
      else if (job.same_as_ID >= 0)
        ++result.shared;
      else if (job.results_existed)
        ++result.reused;
      else
        ++result.models_run;
    }
    result.polygons.push_back(outcome);
    if (options.polygon_done) options.polygon_done(outcome);
    progress.count_done(record, count);
    platform::ui::event_pump().pump();
  }
  std::string first_overflow;
  // Taken now because the next step but one closes the maps and drops their counts.
  const std::int32_t overflows = map_overflows("polygon", &first_overflow);
  std::string close_problem;
  const bool closed = clean_up_tally_files(&close_problem);
  progress.finished();

  std::string message;
  if (result.stopped)
    message = "The run was stopped after " + std::to_string(result.polygons.size()) + " of " +
              std::to_string(count) + (count == 1 ? " polygon." : " polygons.");
  if (result.failed) {
    if (!message.empty()) message += "\n";
    message += std::to_string(result.failed) + (result.failed == 1 ? " polygon" : " polygons") +
               " could not be simulated; " + (result.failed == 1 ? "it is" : "they are") + " named in " +
               error_log_path + ".";
  }
  if (overflows) {
    if (!message.empty()) message += "\n";
    message += map_overflow_sentence(overflows, first_overflow);
  }
  if (!closed) {
    if (!message.empty()) message += "\n";
    message += close_problem;
  }
  // A run that went as it should says nothing here: its caller tells the summary.
  if (!message.empty()) {
    // The summary is added only to a message that has something else to tell, so an empty message
    // means that the run was complete and had no trouble. A stop alone is information; failures,
    // overflows and files that did not close are a warning.
    message += "\n" + result.summary();
    if (result.failed || overflows || !closed)
      prompter.warn(caption, message);
    else
      prompter.inform(caption, message);
  }
  result.message = message;
  return result;
}

// Parts that are zero are left out, apart from the simulated count. Ten outcomes with 6 models
// run, 3 shared and 1 failed give "10 polygons: 6 simulated, 3 sharing the results of an identical
// polygon, 1 failed."
std::string Gis_run_result::summary() const
{
  auto count = [](std::int32_t n, const char* one, const char* more) {
    return std::to_string(n) + " " + (n == 1 ? one : more);
  };
  const auto looked_at = static_cast<std::int32_t>(polygons.size());
  std::string text =
      count(looked_at, "polygon", "polygons") + ": " + std::to_string(models_run) + " simulated";
  if (shared) text += ", " + std::to_string(shared) + " sharing the results of an identical polygon";
  if (reused) text += ", " + std::to_string(reused) + " with the results of an earlier run";
  if (skipped) text += ", " + std::to_string(skipped) + " outside the first and last polygon";
  if (failed) text += ", " + std::to_string(failed) + " failed";
  return text + ".";
}

// Makes sure that the report format holds the variables the multi-year averages need, and writes
// it back to the project's own report format file. The changes are made in memory first, so if one
// variable cannot be added the file stays as it was.
bool ArcAG_cooperator_simulation::vesterby_analysis_variable_selection(std::string* problem)
{
  const std::string name = resolve(report_format_filename);
  Report_formats_parameters format;
  if (!read_report_format(format, name, problem)) {
    if (problem && problem->empty()) *problem = name + ": the report format cannot be read";
    return false;
  }
  for (std::uint32_t code : {0x80030001u, 0x85110003u, 0x85130001u, 0x85710001u, 0x85020001u, 0x85510001u})
    if (!format.require_variable(2, code, problem)) return false;
  for (std::uint32_t code : {0x80210025u, 0x80210020u, 0x80210030u, 0x85110003u, 0x87130001u})
    if (!format.require_variable(3, code, problem)) return false;
  WREN::VV_file file(name);
  if (!file.set(format)) {
    if (problem) *problem = file.error().empty() ? name + ": cannot be written" : file.error();
    return false;
  }
  return true;
}

// Averages the results an earlier run left, without running a model. The equivalences tell which
// polygon's results stand for each record, so they are restored from the run's file unless an open
// table already has them.
Average_years_result ArcAG_cooperator_simulation::vesterby_analysis(bool older_model)
{
  Average_years_result result;
  std::string problem;
  const char* caption = "Multi-year averages";
  if (!setup_common_analysis_structures(true, &problem)) {
    result.message = problem;
  } else {
    Report_formats_parameters format;
    if (!read_report_format(format, resolve(report_format_filename), &problem)) {
      result.message =
          problem.empty() ? resolve(report_format_filename) + ": the report format cannot be read" : problem;
    } else {
      // The number of years is the difference of the years of the ending and starting
      // dates, as the template's default period (1 January to 1 January) counts it.
      const int first_year = template_sim->starting_date.get_year();
      // A template from 1990 to 1995 gives 5 years. The difference is clamped before it is
      // narrowed to 16 bits, so that absurd dates cannot wrap round to a plausible number.
      const int years = template_sim->ending_date.get_year() - first_year;
      result = average_years(format, static_cast<std::int16_t>(first_year),
                             static_cast<std::int16_t>(std::clamp(years, -32768, 32767)),
                             template_sim->years_in_rotation, &polygon_equivalences, *pat, project_folder(),
                             older_model);
    }
  }
  if (!result.message.empty()) platform::ui::prompter().warn(caption, result.message);
  return result;
}

// Writes "notes.xls" in the project's folder with one row for each simulated polygon whose soil
// can be read: its depth and its water holding capacity for the whole profile and for the first
// meter. It depends on the equivalences of an earlier run.
bool ArcAG_cooperator_simulation::compute_relevent_soil_WHC(std::string* problem)
{
  if (!setup_common_analysis_structures(true, problem)) return false;
  // A table that cannot be read would give a sheet of headings that looks like no soils.
  (void)pat->record_count();
  if (!pat->get_error().empty()) {
    if (problem) *problem = pat->get_error() + ". The polygon attribute table cannot be read.";
    pat.reset();
    return false;
  }
  const std::string name = platform::resolve_path(work_folder().qualify_to("notes.xls"));
  WREN::Biff_file notes(name.c_str(), 0, 1001, 0, 21);
  notes.write_label_cell(0, 0, WREN::CSS_justify_left, "Exemplar");
  notes.write_label_cell(3, 0, WREN::CSS_justify_left, "Water holding capacity(mm)");
  const char* heads[] = {"polygon_ID", "soil", "depth (m)", "profile", "1-meter depth"};
  for (int c = 0; c < 5; ++c)
    notes.write_label_cell(static_cast<std::int16_t>(c), 1, WREN::CSS_justify_left, heads[c]);
  WREN::File_name template_soil(template_sim->soil_filename);
  qualify_selected_filename(template_soil,
                            WREN::File_name(resolve(template_simulation_filename)).get_path(true));
  // Rows 0 and 1 hold the headings. The loop below stops at row 1001, the limit given to the
  // sheet, so at most 999 polygons are listed and any beyond them are left out without a message.
  std::int16_t row = 2;
  const std::int32_t count = pat->record_count();
  for (std::int32_t record = 1; record <= count && row < 1001; ++record) {
    if (!pat->goto_record(record) || pat->record_deleted()) continue;
    // Polygons that share another's results are passed over, as their soil is already listed with
    // the polygon that was simulated. A soil can still appear more than once, when polygons differ
    // in rotation or weather.
    if (polygon_equivalences.get(record) != Polygon_equivalences::simulated) continue;
    std::int32_t ID = 0;
    std::string why;
    if (!pat->get_record_polygon_ID(ID, why)) continue;
    const std::string code = pat->get_record_soil_code();
    if (code.empty() || code.find_first_of("/\\") != std::string::npos ||
        code.find("..") != std::string::npos)
      continue;
    Smart_soil_parameters soil;
    WREN::VV_file reader(platform::resolve_path(pat->get_record_soil_filename(template_soil).get()));
    if (!reader.get(soil)) continue;
    notes.write_integer_cell(0, row, ID);
    notes.write_label_cell(1, row, WREN::CSS_justify_left, code);
    notes.write_number_cell(2, row, soil.get_depth(), 3);
    // The capacity is in meters and the heading promises millimeters: 0.15 is written as 150.
    notes.write_number_cell(3, row, soil.get_water_holding_capacity() * 1000.0, 3);
    notes.write_number_cell(4, row, soil.get_water_holding_capacity(1.0) * 1000.0, 3);
    ++row;
  }
  if (!notes.close_document()) {
    const std::string& reason = notes.get_write_problem();
    if (problem) *problem = name + ": cannot be written" + (reason.empty() ? "" : ": " + reason);
    return false;
  }
  return true;
}
