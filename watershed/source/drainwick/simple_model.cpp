#include "watershed/source/drainwick/simple_model.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <locale>
#include <ostream>
#include <sstream>

#include "agrotope/cpp/storm_source.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "qwd/database.h"
#include "wren/format/spreadsheet.h"
#include "wren/tqlabmod/weather/weather_text_file.h"

namespace {

constexpr int console_precision = 20;
// The spreadsheet's row of totals.
constexpr int16_t totals_row = 11;

std::string system_reason(int code)
{
  return std::strerror(code);
}

// The weather's and storm source's problems not yet reported.
void take_new(const std::vector<std::string>& found, std::vector<std::string>& into)
{
  for (const std::string& problem : found)
    if (std::find(into.begin(), into.end(), problem) == into.end()) into.push_back(problem);
}

// A problem of a file as the user is told it after the file's name: the name of a temporary
// file, which the message names by the file it stands for, is left out.
std::string without_name(const std::string& problem, const std::string& name)
{
  const std::string prefix = name + ": ";
  return problem.compare(0, prefix.size(), prefix) == 0 ? problem.substr(prefix.size()) : problem;
}

// A day's intervals summed in 64 bits: 32-bit partial sums of 48 intervals, added up over
// years of days, drift from the water that entered by more than the balance's floor.
double day_total(const WREN::Dynamic_float_array& intervals)
{
  double total = 0.0;
  for (uint32_t i = 0, n = intervals.get_count(); i < n; ++i) total += intervals.get_no_resize(i);
  return total;
}

}  // namespace

Simulation_file::Simulation_file(const SIM_filename& file_name) : WREN::VV_file(file_name.get())
{
  read = get(*this);
}

simple_model::simple_model(const SIM_filename& sim_file_name, const std::string& i_output_folder)
    : Simulation_file(sim_file_name),
      weather(location_filename, true, NO_SNOW_PACK, override_soil_steepness, override_site_aspect, false,
              false),
      sim_name(sim_file_name),
      output_folder(i_output_folder)
{
}

simple_model::~simple_model() = default;

std::vector<std::string> simple_model::input_problems() const
{
  std::vector<std::string> problems;
  if (!was_read()) {
    // The reader's own reason names the file: one that a save that did not finish may have
    // cut short says where its contents are.
    problems.push_back(error().empty() ? sim_name + ": the simulation file cannot be read" : error());
    return problems;
  }
  if (ID < 1 || ID > 32767)
    problems.push_back(sim_name + ": the cell number (ID) " + std::to_string(ID) +
                       " is outside 1 to 32767, the cells a watershed can hold");
  if (!is_selected_filename(location_filename)) {
    problems.push_back(sim_name + ": no location file is selected (location_filename)");
    return problems;
  }
  if (!platform::path_exists(location_filename)) {
    problems.push_back(sim_name + ": the location file " + location_filename + " does not exist");
    return problems;
  }
  take_new(weather.get_problems(), problems);
  return problems;
}

std::string simple_model::shown(const std::string& text) const
{
  std::string said = cell_folder.user_text(text);
  const std::string held = "./" + std::to_string(cell_number()) + "/";
  for (size_t at = said.find(held); at != std::string::npos; at = said.find(held, at)) said.erase(at, 2);
  return said;
}

const platform::Folder_handle& simple_model::open_cell_folder(bool make, std::vector<std::string>& errors)
{
  if (cell_folder.is_open()) return cell_folder;
  const std::string name = std::to_string(cell_number());
  std::error_code error;
  const platform::Folder_handle here = platform::Folder_handle::open(".", error);
  if (here.is_open()) cell_folder = make ? here.make_folder(name, error) : here.open_folder(name, error);
  if (!cell_folder.is_open() && (make || error != std::errc::no_such_file_or_directory))
    errors.push_back(
        "Cell folder " + name + ": " +
        (error == std::errc::too_many_symbolic_link_levels
             ? std::string("a link stands where the cell's folder goes; nothing is read or written "
                           "through it")
             : error.message()));
  return cell_folder;
}

bool simple_model::simulate(std::ostream& console, std::vector<std::string>& errors,
                            std::vector<std::string>& warnings)
{
  // The cell's run-on, when the watershed editor recorded any.
  const std::string in_path = std::to_string(cell_number()) + "/in.qwd";
  const std::size_t errors_at_start = errors.size();
  const platform::Folder_handle& folder = open_cell_folder(false, errors);
  if (errors.size() > errors_at_start) return false;
  std::error_code looked;
  if (folder.is_open() && folder.kind_of("in.qwd", looked) != platform::Entry_kind::none) {
    cell_in_db = std::make_unique<enumerated_database>(WREN::File_name(folder.path_of("in.qwd")), true);
    if (!cell_in_db->initialize()) {
      const std::string reason = shown(cell_in_db->get_problem());
      errors.push_back("Run-on database " + in_path + (reason.empty() ? " cannot be read" : ": " + reason));
      return false;
    }
  }

  if (!weather.start(starting_date)) {
    take_new(weather.get_problems(), errors);
    return false;
  }
  storm_database_or_generator storms(QWD_filename(location_filename), weather);
  if (!storms.good()) {
    take_new(storms.get_problems(), errors);
    return false;
  }

  const std::size_t errors_before = errors.size();
  const uint32_t interval_minutes = rainfall_intensity ? 30 : 60;
  const uint32_t day_intervals = rainfall_intensity ? 48 : 24;
  totals = Runoff_totals();
  days.clear();
  int simulated_days = 0, days_without_precipitation = 0;
  for (;;) {
    const WREN::Date today = weather.get_today();
    ++simulated_days;
    if (weather.get_precipitation_quality() >= weather_quality::missing) ++days_without_precipitation;
    WREN::Dynamic_float_array storm(day_intervals, 1);
    const double precipitation_m = weather.get_curr_precipitation();
    WREN::Time storm_start(0);
    const double storm_m = storms.get_precipitation_mm_by_interval(rainfall_intensity, interval_minutes,
                                                                   storm_start, storm, WREN::NO_DATE) *
                           0.001;
    // Snow held in the pack, or released from it, shows here.
    if (std::fabs(precipitation_m - storm_m) >= 0.01) console << "miss match\n";
    totals.precipitation_mm += storm_m * 1000.0;
    totals.intervals_per_day = std::max(totals.intervals_per_day, storm.get_count());

    WREN::Dynamic_float_array precipitation_intervals(storm);
    precipitation_intervals.divide_by(1000.0f);
    totals.water_entering_mm += day_total(precipitation_intervals) * 1000.0;

    WREN::Dynamic_float_array runon;
    std::string impossible;
    if (cell_in_db && !cell_in_db->get_checked_runon_in_intervals(today, runon, impossible) &&
        !impossible.empty())
      errors.push_back("Run-on database " + in_path + ": " + shown(impossible));
    WREN::Dynamic_float_array runoff;
    runoff.increment_by(precipitation_intervals);
    runoff.increment_by(runon);
    totals.runon_mm += day_total(runon) * 1000.0;

    const double runoff_m = day_total(runoff);
    if (runoff_m > 0.0) days.push_back({today, runoff});
    // Every day on which the cell received run-on.
    if (std::fabs(runoff_m - storm_m) >= 0.00001) console << "runoff precip missmatch\n";
    totals.runoff_mm += runoff_m * 1000.0;

    if (today >= ending_date) break;
    if (!weather.tomorrow()) {
      take_new(weather.get_problems(), errors);
      return false;
    }
  }
  // Water that no run-on or storm can hold stops the run before anything is written.
  take_new(storms.get_errors(), errors);
  if (errors.size() > errors_before) return false;
  take_new(storms.get_problems(), warnings);
  if (days_without_precipitation)
    warnings.push_back(location_filename + ": " + std::to_string(days_without_precipitation) + " of " +
                       std::to_string(simulated_days) + " days have no precipitation in the weather " +
                       weather.weather_filename + "; they were taken as dry");
  cell_in_db.reset();

  console.precision(console_precision);
  console << "********** Precipitation  mm:" << totals.precipitation_mm << '\n';
  console << "********** Precip intervals mm:" << totals.water_entering_mm << '\n';
  console << "********** Total runon mm   :" << totals.runon_mm << '\n';
  console << "********** Total runoff mm  :" << totals.runoff_mm << '\n';
  console << "balance:" << totals.balance_mm();
  return true;
}

bool simple_model::store_runoff(std::vector<std::string>& errors)
{
  // The cell folder and an empty run-on database, as the watershed editor expects them.
  const platform::Folder_handle& folder = open_cell_folder(true, errors);
  if (!folder.is_open()) return false;
  // The cell's folder holds the run's files alone: their names are taken as written.
  const platform::Names_as_written own_names(folder);
  const watershed_cell_in_filename in_name(cell_number());
  std::error_code looked;
  if (folder.kind_of("in.qwd", looked) == platform::Entry_kind::none) {
    enumerated_database in{WREN::File_name(folder.path_of("in.qwd"))};
    if (!in.initialize() || !in.finish_and_close()) {
      const std::string reason = shown(without_name(in.get_problem(), in.get_file_name()));
      errors.push_back("Run-on database " + in_name + ": " + (reason.empty() ? "cannot be created" : reason));
      return false;
    }
  }

  // The runoff of this run replaces the database as a whole, whoever ran the cell before.
  const watershed_cell_out_filename out_name(cell_number());
  platform::Replacement_file replacement;
  if (!replacement.begin(folder.path_of("out.qwd"), platform::Link_at_path::replace,
                         platform::Replaced_file::program_output)) {
    errors.push_back("Runoff database " + out_name + ": " + shown(replacement.error()));
    return false;
  }
  cell_out_db = std::make_unique<enumerated_database>(WREN::File_name(replacement.temporary_path()));
  bool stored = cell_out_db->initialize();
  for (const Day_runoff& day : days) {
    if (!stored) break;
    stored = cell_out_db->set_runoff_in_intervals(day.date, day.intervals);
  }
  stored = cell_out_db->finish_and_close() && stored;
  const std::string reason = without_name(cell_out_db->get_problem(), replacement.temporary_path());
  cell_out_db.reset();
  if (!stored) {
    replacement.abandon();
    errors.push_back("Runoff database " + out_name + ": " + (reason.empty() ? "cannot be written" : reason));
    return false;
  }
  if (!replacement.commit()) {
    errors.push_back("Runoff database " + out_name + ": " + shown(replacement.error()));
    return false;
  }
  return true;
}

bool simple_model::write_spreadsheet(std::vector<std::string>& errors)
{
  const WREN::Directory_name folder(output_folder);
  // The output folder of a cell's simulation "<ID>.SIM" is the cell's folder, held open.
  const bool in_cell_folder = cell_folder.is_open() && output_folder == std::to_string(cell_number());
  const std::string path = in_cell_folder ? cell_folder.path_of("annual.xls") : output_folder + "/annual.xls";
  if (!in_cell_folder && !folder.create()) {
    errors.push_back(output_folder + ": the output folder cannot be created");
    return false;
  }
  const platform::Names_as_written own_names(cell_folder);
  WREN::Biff_file annual_spreadsheet(path.c_str(), 0, 1000, 0, 5);
  annual_spreadsheet.write_integer_cell(0, totals_row, static_cast<int16_t>(ending_date.get_year()));
  annual_spreadsheet.write_number_cell(1, totals_row, totals.runoff_mm, 3);
  annual_spreadsheet.write_number_cell(2, totals_row, totals.water_entering_mm, 3);
  if (!annual_spreadsheet.close_document()) {
    const std::string reason = shown(annual_spreadsheet.get_write_problem());
    errors.push_back(output_folder + "/annual.xls: cannot be written" +
                     (reason.empty() ? "" : ": " + reason));
    return false;
  }
  return true;
}

bool simple_model::run(std::ostream& console, std::vector<std::string>& errors,
                       std::vector<std::string>& warnings)
{
  console.imbue(std::locale::classic());
  if (!simulate(console, errors, warnings)) return false;
  return store_runoff(errors) && write_spreadsheet(errors);
}

bool simple_model::validate(std::ostream& console, std::vector<std::string>& errors)
{
  const watershed_cell_out_filename out_name(cell_number());
  const platform::Folder_handle& folder = open_cell_folder(true, errors);
  if (!folder.is_open()) return false;
  cell_out_db = std::make_unique<enumerated_database>(WREN::File_name(folder.path_of("out.qwd")), true);
  if (!cell_out_db->initialize()) {
    const std::string reason = shown(cell_out_db->get_problem());
    errors.push_back("Runoff database " + out_name + (reason.empty() ? " cannot be read" : ": " + reason));
    cell_out_db.reset();
    return false;
  }
  // Every day of the run, the ending date included.
  double total_m = 0.0;
  WREN::Date date = starting_date;
  for (;;) {
    WREN::Dynamic_float_array runoff;
    cell_out_db->get_runoff_in_intervals(date, runoff);
    total_m += runoff.sum();
    if (date >= ending_date) break;
    date.inc();
  }
  cell_out_db.reset();
  console.precision(console_precision);
  console << "Verify runoff:" << total_m << '\n';

  std::ostringstream line;
  line.imbue(std::locale::classic());
  line << ID << ' ' << total_m << '\n';
  const std::string text = line.str();
  // The run's own file, by its exact name in the working folder (the run's "sim_run"): a
  // user's file whose name differs only in letter case is not written. A link standing at
  // the name is refused, never written through.
  const std::string path = "runoff.txt";
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    errors.push_back(path + ": " + system_reason(errno));
    return false;
  }
  // A line that cannot be written whole is taken back, so the file keeps whole lines.
  const off_t old_size = ::lseek(fd, 0, SEEK_END);
  const ssize_t written = ::write(fd, text.data(), text.size());
  int error = written < 0 ? errno : (written == static_cast<ssize_t>(text.size()) ? 0 : ENOSPC);
  const bool taken_back = !error || (old_size >= 0 && ::ftruncate(fd, old_size) == 0);
  if (::close(fd) != 0 && !error) error = errno;
  if (error) {
    errors.push_back(path + ": " + system_reason(error) +
                     (taken_back ? "" : " (a part of the line remains)"));
    return false;
  }
  return true;
}
