// Stand-in for the simulation model "agrun" in tests and benchmarks (the model runs of the
// main program, the GIS cooperator, batches and the watershed use it).
//
//   agrun_standin <simulation file> <report format file> [NOGRAPH]
//
// Relative names are found from the working folder, "\" separators and letter case as
// Windows would find them. It reads the simulation and the report format and writes, in the
// output folder "<simulation folder>/<simulation name without extension>/" (made when
// missing): "daily.xls", "annual.xls" and "harvest.xls" in BIFF records (rows 0 to 10
// headings, data from row 11, column c holding the variable of the report's slot c + 1,
// the end-of-document records after the last cell) and an empty "recorded.qwd".
// - daily: one row per day from the starting to the ending date (at most 3660 days);
//   annual and harvest: one row per year.
// - year (0x80030001) and day of year (0x80030002) are INTEGER cells; harvest year
//   (0x80210025) and planting year (0x80210020) NUMBER cells of the year; irrigation
//   (0x85510001) a NUMBER cell: with automatic irrigation 25 mm on day 150 and 30 mm on day
//   180 of every year, with automatic irrigation disabled the amounts of the management
//   file's irrigations on their dates; every other variable a NUMBER cell of
//   100 x the simulation's ID (0 for a negative ID) + the column.
// Called through a path without "agrun" it acts as the older model: the daily sheet goes
// to "<simulation without extension>.XLD" beside the simulation and, for a GIS simulation
// (ID 0 or more), the annual and harvest sheets to "results/<ID>.xly" and
// "results/<ID>.xlH" in the working folder; no output folder is made.
//
// Environment switches:
//   AGRO_STANDIN_LOG=<file>    appends one line per start: the working folder, then every
//                              argument from argv[0] on, separated by tabs
//   AGRUN_SIGNAL=<n>           ends on signal n at once (after the log line)
//   AGRUN_EXIT=<n>             exits with status n (after writing the outputs)
//   AGRUN_NO_OUTPUT=1          writes nothing but the log line
//   AGRUN_RUN_TIME_MS=<ms>     takes that long before writing (the benchmarks' known cost)
//   AGRUN_DAILY_SHEET=<file>   copies that file as the daily sheet of a run with automatic
//                              irrigation instead of writing one
//   AGRUN_CELL_RUNOFF_M=<m>    acts as the per-cell model of a watershed as well: writes
//                              the cell's "out" database "<simulation folder>/<ID>/out.qwd"
//                              (replacing it), one interval record of "water runoff" per day
//                              of the run (at most 3660): that many metres in the first
//                              interval, plus the day's "water runon" intervals of the
//                              cell's "in" database "<simulation folder>/<ID>/in.qwd" when
//                              it is there, so that water routed into a cell flows on
//   AGRUN_FAIL_CELL=<n>        the simulation whose ID is n writes nothing and exits with
//                              status 1, saying so on standard error (after the log line)
//   AGRUN_CELL_VALUE=<n>:<v>   the simulation whose ID is n writes v in place of 100 x ID +
//                              column in its annual sheet (a value too wide for a map field)
//   AGRUN_EXIT_CELL=<n>:<s>    the simulation whose ID is n writes its outputs, then says so
//                              on standard error and exits with status s (as a runoff model
//                              whose balance does not close ends with 3)
// Exit status 0, or 1 with a message on standard error when the simulation cannot be read.
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/cell_database.h"
#include "agrotope/cpp/management_file.h"
#include "agrotope/cpp/management_operations.h"
#include "agrotope/cpp/report_format.h"
#include "agrotope/cpp/simulation.h"
#include "platform/os/c_numbers.h"
#include "platform/os/path_map.h"
#include "tests/bin/standin_log.h"
#include "wren/format/spreadsheet.h"
#include "wren/format/vv_file.h"

namespace {

constexpr std::uint32_t year_code = 0x80030001;
constexpr std::uint32_t day_code = 0x80030002;
constexpr std::uint32_t irrigation_code = 0x85510001;
constexpr std::uint32_t harvest_year_code = 0x80210025;
constexpr std::uint32_t planting_year_code = 0x80210020;
constexpr int first_data_row = 11;
constexpr int most_days = 3660;

const char* env(const char* name)
{
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

struct Row_value {
  bool integer;
  double value;
};

// One sheet: headings in rows 0 to 10, then a row per entry of `rows`.
bool write_sheet(const std::string& path, const char* title, const Report_options& report,
                 const std::vector<std::map<std::uint32_t, Row_value>>& rows, int id)
{
  int columns = 0;
  for (int slot = 1; slot <= report_variable_capacity; ++slot)
    if (report.sel_var_code[slot]) columns = slot;
  WREN::Biff_file sheet(path.c_str(), 0, static_cast<std::int16_t>(first_data_row + rows.size()), 0,
                        static_cast<std::int16_t>(columns));
  sheet.write_label_cell(0, 0, WREN::CSS_justify_left, title);
  for (int slot = 1; slot <= columns; ++slot) {
    char code[16];
    std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(report.sel_var_code[slot]));
    sheet.write_label_cell(static_cast<std::int16_t>(slot - 1), 10, WREN::CSS_justify_right, code);
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto at_row = static_cast<std::int16_t>(first_data_row + r);
    for (int slot = 1; slot <= columns; ++slot) {
      const std::uint32_t code = report.sel_var_code[slot];
      if (!code) continue;
      const auto column = static_cast<std::int16_t>(slot - 1);
      const auto found = rows[r].find(code);
      if (found == rows[r].end())
        sheet.write_number_cell(column, at_row, 100.0 * (id < 0 ? 0 : id) + column, 2);
      else if (found->second.integer)
        sheet.write_integer_cell(column, at_row, static_cast<std::int32_t>(found->second.value));
      else
        sheet.write_number_cell(column, at_row, found->second.value, 4);
    }
  }
  return sheet.close_document();
}

bool copy_file(const std::string& from, const std::string& to)
{
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return in && out.good();
}

// The folder that holds the simulation file ("." for a bare name).
std::string folder_of(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The watershed cell's "out" database: `runoff_m` a day in the first interval plus the day's
// run-on, for every day of the run. False with a message on standard error when the run-on
// cannot be read or the runoff cannot be written.
bool write_cell_runoff(const std::string& simulation_folder, const Simulation_parameters& simulation,
                       double runoff_m)
{
  const std::string cell_folder = simulation_folder + "/" + std::to_string(simulation.ID);
  ::mkdir(cell_folder.c_str(), 0777);
  const std::string in_path = cell_folder + "/in.qwd";
  std::unique_ptr<enumerated_database> in;
  if (platform::path_exists(in_path)) {
    in = std::make_unique<enumerated_database>(WREN::File_name(platform::resolve_path(in_path)), true);
    if (!in->initialize()) {
      std::fprintf(stderr, "%s: the run-on cannot be read %s\n", in_path.c_str(), in->get_problem().c_str());
      return false;
    }
  }
  const std::string out_path = cell_folder + "/out.qwd";
  ::unlink(out_path.c_str());
  enumerated_database out{WREN::File_name(out_path)};
  bool stored = out.initialize();
  WREN::Date day = simulation.starting_date;
  for (int n = 0; stored && n < most_days && day.date_num <= simulation.ending_date.date_num;
       ++n, day.inc()) {
    WREN::Dynamic_float_array intervals;
    if (in) (void)in->get_runon_in_intervals(day, intervals);
    intervals.set(0,
                  static_cast<float>((intervals.get_count() ? intervals.get_no_resize(0) : 0.0f) + runoff_m));
    stored = out.set_runoff_in_intervals(day, intervals);
  }
  stored = out.finish() && stored;
  if (!stored)
    std::fprintf(stderr, "%s: cannot be written %s\n", out_path.c_str(), out.get_problem().c_str());
  return stored;
}

std::string without_extension(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

}  // namespace

int main(int argc, char** argv)
{
  append_standin_log(argc, argv);
  if (const char* signal_number = env("AGRUN_SIGNAL")) ::raise(std::atoi(signal_number));
  if (const char* milliseconds = env("AGRUN_RUN_TIME_MS")) {
    const long ms = std::atol(milliseconds);
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0) {
    }
  }
  const int exit_status = env("AGRUN_EXIT") ? std::atoi(env("AGRUN_EXIT")) : 0;
  if (env("AGRUN_NO_OUTPUT")) return exit_status;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <simulation> <report format> [NOGRAPH]\n", argv[0]);
    return 2;
  }
  const bool older = std::string(argv[0]).find("agrun") == std::string::npos;
  const std::string simulation_path = platform::resolve_path(argv[1]);
  Simulation_parameters simulation;
  WREN::VV_file simulation_file(simulation_path);
  if (!simulation_file.get(simulation)) {
    std::fprintf(stderr, "%s: the simulation cannot be read %s\n", simulation_path.c_str(),
                 simulation_file.error().c_str());
    return 1;
  }
  if (const char* failing = env("AGRUN_FAIL_CELL"); failing && std::atoi(failing) == simulation.ID) {
    std::fprintf(stderr, "%s: cell %d fails as asked\n", simulation_path.c_str(), simulation.ID);
    return 1;
  }
  if (const char* runoff = env("AGRUN_CELL_RUNOFF_M"))
    if (!write_cell_runoff(folder_of(simulation_path), simulation, platform::read_double(runoff))) return 1;
  Report_formats_parameters format;
  WREN::VV_file format_file(platform::resolve_path(argv[2]));
  (void)format_file.get(format);  // a missing format ("NOREPORT.FMT") selects nothing

  std::map<std::int32_t, double> fixed_irrigation;
  if (simulation.automatic_irrigation_disable && is_selected_filename(simulation.management_filename.get())) {
    Management_parameters management;
    WREN::VV_file management_file(platform::resolve_path(simulation.management_filename.get()));
    if (management_file.get(management))
      for (auto* node = management.irrigation_operations.get_head(); node; node = node->next)
        if (auto* irrigation = dynamic_cast<Irrigation_operation*>(node->get()))
          fixed_irrigation[irrigation->date_num] += irrigation->irrigation_amount_32;
  }

  std::vector<std::map<std::uint32_t, Row_value>> daily, annual, harvest;
  WREN::Date day = simulation.starting_date;
  for (int n = 0; n < most_days && day.date_num <= simulation.ending_date.date_num; ++n, day.inc()) {
    double irrigation = 0;
    if (simulation.automatic_irrigation_disable) {
      const auto found = fixed_irrigation.find(day.date_num);
      if (found != fixed_irrigation.end()) irrigation = found->second;
    } else if (day.get_DOY() == 150) {
      irrigation = 25;
    } else if (day.get_DOY() == 180) {
      irrigation = 30;
    }
    daily.push_back({{year_code, {true, double(day.get_year())}},
                     {day_code, {true, double(day.get_DOY())}},
                     {irrigation_code, {false, irrigation}}});
  }
  for (int year = simulation.starting_date.get_year();
       year <= simulation.ending_date.get_year() &&
       year - simulation.starting_date.get_year() < most_days / 365;
       ++year) {
    annual.push_back({{year_code, {true, double(year)}}});
    harvest.push_back(
        {{harvest_year_code, {false, double(year)}}, {planting_year_code, {false, double(year)}}});
  }

  if (const char* cell_value = env("AGRUN_CELL_VALUE"); cell_value && std::atoi(cell_value) == simulation.ID)
    if (const char* colon = std::strchr(cell_value, ':'))
      for (auto& row : annual)
        for (int slot = 1; slot <= report_variable_capacity; ++slot)
          if (const std::uint32_t code = format.YLY_options.sel_var_code[slot]; code)
            row.emplace(code, Row_value{false, platform::read_double(colon + 1)});
  const int id = simulation.ID;
  const char* copied_sheet = simulation.automatic_irrigation_disable ? nullptr : env("AGRUN_DAILY_SHEET");
  bool written = true;
  if (older) {
    const std::string xld = without_extension(simulation_path) + ".XLD";
    written = copied_sheet ? copy_file(copied_sheet, xld)
                           : write_sheet(xld, "daily", format.DLY_options, daily, id);
    if (id >= 0) {
      ::mkdir("results", 0777);
      written =
          write_sheet("results/" + std::to_string(id) + ".xly", "annual", format.YLY_options, annual, id) &&
          written;
      written =
          write_sheet("results/" + std::to_string(id) + ".xlH", "harvest", format.HRV_options, harvest, id) &&
          written;
    }
  } else {
    const std::string output = without_extension(simulation_path);
    ::mkdir(output.c_str(), 0777);
    written = copied_sheet ? copy_file(copied_sheet, output + "/daily.xls")
                           : write_sheet(output + "/daily.xls", "daily", format.DLY_options, daily, id);
    written = write_sheet(output + "/annual.xls", "annual", format.YLY_options, annual, id) && written;
    written = write_sheet(output + "/harvest.xls", "harvest", format.HRV_options, harvest, id) && written;
    std::ofstream recorded(output + "/recorded.qwd", std::ios::binary | std::ios::trunc);
    written = recorded.good() && written;
  }
  if (!written) {
    std::fprintf(stderr, "%s: the outputs could not all be written\n", simulation_path.c_str());
    return 1;
  }
  if (const char* cell_exit = env("AGRUN_EXIT_CELL"); cell_exit && std::atoi(cell_exit) == simulation.ID) {
    const char* colon = std::strchr(cell_exit, ':');
    const int status = colon ? std::atoi(colon + 1) : 1;
    std::fprintf(stderr, "%s: cell %d wrote its outputs and ends with status %d as asked\n",
                 simulation_path.c_str(), simulation.ID, status);
    return status;
  }
  return exit_status;
}
