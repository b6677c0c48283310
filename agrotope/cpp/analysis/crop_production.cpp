/*
 * Measures how a crop answers irrigation by replaying one simulation with the water the model gave
 * it, scaled in sixteen steps. The constructor reads the report format, whose daily column codes
 * later decide which spreadsheet cells are year, day and amount. run() then checks the inputs,
 * runs the base, lets collect_automatic_irrigation() fill irrig_event_list, and for each
 * percentage calls create_simulation() and reruns the app. The list must be filled before
 * create_simulation() is called, as it is the source of the fixed events. The app is told what to
 * run through global_options.last_simulation, which is therefore set before each run.
 */
#include "agrotope/cpp/analysis/crop_production.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "agrotope/cpp/management_file.h"
#include "agrotope/cpp/management_operations.h"
#include "agrotope/cpp/options.h"
#include "agrotope/cpp/simulation.h"
#include "agrotope/windows/app.h"
#include "agrotope/windows/model_run.h"
#include "platform/os/path_map.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/format/spreadsheet.h"
#include "wren/format/vv_file.h"

namespace {

constexpr const char* analysis_caption = "Crop production function";
// Rows 0 to 10 of the model's spreadsheets are headings.
constexpr int first_data_row = 11;

bool same_ignoring_case(const std::string& a, const std::string& b)
{
  if (a.size() != b.size()) return false;
  // The size test above keeps b[i] in range. The casts are needed because std::tolower is
  // undefined for a negative char, which a non-ASCII byte can be.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Both kinds of slash separate folders, so "runs\50.sim" and "runs/50.sim" both give "50.sim". A
// path that ends in a slash gives an empty name.
std::string name_part(const std::string& path)
{
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// stat follows links, so a link to a regular file counts; a folder, or a path that cannot be
// examined, does not.
bool is_file(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Puts `flag` back to `before` when the analysis ends, whichever way it ends.
class Batch_run_guard {
 public:
  // `before` copies the flag in the initialiser list, ahead of the body that raises it; assigning
  // it after that would lose the caller's value. The guard keeps a reference, so the flag must
  // outlive it.
  explicit Batch_run_guard(bool& flag) : flag(flag), before(flag) { flag = true; }
  ~Batch_run_guard() { flag = before; }
  Batch_run_guard(const Batch_run_guard&) = delete;
  Batch_run_guard& operator=(const Batch_run_guard&) = delete;

 private:
  bool& flag;
  bool before;
};

}  // namespace

// Compares the bare name with the 32 names that create_simulation() can write. "runs/50.SIM"
// matches, while "55.sim" and "050.sim" do not. The range and step must stay equal to those of the
// loop in run().
bool is_crop_production_generated_name(const std::string& file_name)
{
  const std::string name = name_part(file_name);
  for (int percent = 0; percent <= 150; percent += 10)
    for (const char* extension : {".sim", ".MGS"})
      if (same_ignoring_case(name, std::to_string(percent) + extension)) return true;
  return false;
}

// A relative format name is taken from the simulation's folder. This relies on simulation_filename
// being declared before format_filename in the class, since members are initialised in that order.
crop_production_function_simulation::crop_production_function_simulation(
    const std::string& i_simulation_filename, const std::string& i_format_filename)
    : simulation_filename(absolute_run_path(i_simulation_filename)),
      format_filename(
          absolute_run_path(i_format_filename, simulation_filename.substr(0, simulation_filename.rfind('/'))))
{
  WREN::VV_file format(format_filename);
  format_read = !format_filename.empty() && format.get(fmt_file);
}

std::string crop_production_function_simulation::missing_daily_variables() const
{
  bool year = false, day = false, irrigation = false;
  // Slots count from 1 and the position of a variable does not matter. Slot n describes
  // spreadsheet column n - 1, the same pairing that collect_automatic_irrigation() uses.
  for (int slot = 1; slot <= report_variable_capacity; ++slot) {
    const std::uint32_t code = fmt_file.DLY_options.sel_var_code[slot];
    year = year || code == CPF_year_code;
    day = day || code == CPF_day_of_year_code;
    irrigation = irrigation || code == CPF_irrigation_code;
  }
  std::string missing;
  for (const auto& [seen, name] : {std::pair{year, "year"}, {day, "day of year"}, {irrigation, "irrigation"}})
    if (!seen) missing += (missing.empty() ? "" : ", ") + std::string(name);
  return missing;
}

// Walks the cells as a stream, holding the three values of one row until all are seen, so the
// columns may come in any order. Events are appended, and the caller must clear the list first if
// it wants only this sheet's.
bool crop_production_function_simulation::collect_automatic_irrigation(const std::string& daily_spreadsheet,
                                                                       std::string& problem)
{
  WREN::Biff_file sheet(daily_spreadsheet.c_str());
  // A file that is no spreadsheet is refused as it is opened, with the reason.
  if (!sheet.get_problems().empty()) {
    problem = sheet.get_problems().front();
    return false;
  }
  // What the current row has shown so far; a new row starts afresh, so that no value of
  // one row is paired with those of another.
  int current_row = -1;
  bool year_seen = false, day_seen = false, irrigation_seen = false;
  int year = 0, day = 0;
  float amount = 0;
  for (;;) {
    const std::uint16_t code = sheet.read_record();
    if (code == WREN::Biff_file::BIFF_EOF) break;
    const WREN::data_types kind = sheet.get_data_type();
    if (kind != WREN::type_integer && kind != WREN::type_float) continue;
    const int row = sheet.get_row();
    const int column = sheet.get_col();
    // The column limit also protects the lookup below: column + 1 then stays within 1 to
    // report_variable_capacity.
    if (row < first_data_row || column < 0 || column >= report_variable_capacity) continue;
    if (row != current_row) {
      current_row = row;
      year_seen = day_seen = irrigation_seen = false;
    }
    const double value =
        kind == WREN::type_integer ? static_cast<double>(sheet.get_int_value()) : sheet.get_float_value();
    const std::uint32_t variable = fmt_file.DLY_options.sel_var_code[column + 1];
    // The finite test comes before the conversion because casting a NaN or an infinity to int is
    // undefined. A cell that fails it leaves its flag down, so the row yields no event.
    if (variable == CPF_year_code && std::isfinite(value)) {
      year = static_cast<int>(std::trunc(value));
      year_seen = true;
    } else if (variable == CPF_day_of_year_code && std::isfinite(value)) {
      day = static_cast<int>(std::trunc(value));
      day_seen = true;
    } else if (variable == CPF_irrigation_code && std::isfinite(value)) {
      amount = static_cast<float>(value);
      irrigation_seen = true;
    }
    // Lowering the flags makes one event of each complete set; a further irrigation cell in the
    // same row adds nothing unless year and day follow again too.
    if (year_seen && day_seen && irrigation_seen) {
      year_seen = day_seen = irrigation_seen = false;
      // The limits keep the packed date reversible: 1998 and day 145 give 1998145, from which /
      // 1000 and % 1000 recover both parts. The largest, 9999366, fits the 32-bit date.
      const bool plausible_date = year >= 0 && year <= 9999 && day >= 1 && day <= 366;
      if (plausible_date && std::fabs(amount) >= 0.00001f)
        irrig_event_list.push_back({year * 1000 + day, amount});
    }
  }
  return true;
}

// Reads the base file afresh on each call, so what is changed for one percentage never carries
// over to the next. An empty result means failure, and `problem` then holds the reason.
std::string crop_production_function_simulation::create_simulation(std::uint8_t percent,
                                                                   const std::string& folder,
                                                                   std::string& problem)
{
  Simulation_parameters simulation;
  WREN::VV_file base(simulation_filename);
  if (!base.get(simulation)) {
    problem =
        base.error().empty() ? simulation_filename + ": the simulation could not be read" : base.error();
    return {};
  }
  qualify_selected_filename(simulation.rotation_filename, WREN::Directory_name(folder));

  const std::string name = std::to_string(percent);
  const std::string simulation_path = platform::resolve_path(folder + "/" + name + ".sim");
  const std::string management_path = platform::resolve_path(folder + "/" + name + ".MGS");
  (void)WREN::File_name(simulation_path).delete_completely();
  // The folder's old outputs go, but for the annual and harvest sheets; what cannot be
  // deleted goes with the run's own delete, which reports it.
  std::string ignored;
  (void)WREN::Directory_name(folder + "/" + name).delete_completely(ignored, true);
  (void)WREN::File_name(management_path).delete_completely();

  // With automatic irrigation off, the events written below are the irrigation this run is given.
  // The copy must name the new management file, or it would go on using the base's.
  simulation.automatic_irrigation_disable = true;
  simulation.management_filename.set(management_path);
  simulation.crop_production_function = false;
  WREN::VV_file simulation_file(simulation_path);
  if (!simulation_file.set(simulation)) {
    problem = simulation_file.error().empty() ? simulation_path + ": the simulation could not be written"
                                              : simulation_file.error();
    return {};
  }

  Management_parameters management;
  management.description = "crop production function simulation " + name + "% of optimal irrigation amount";
  // At 0 % the events are left out altogether rather than written with an amount of zero.
  if (percent != 0)
    for (const Collected_irrigation& event : irrig_event_list) {
      const date_phenologic_syncronization date(static_cast<int16_t>(event.date / 1000),
                                                static_cast<uint16_t>(event.date % 1000), 0, ACTUAL_DATE);
      // The product is formed in long double and rounded to float once: 50 % of an event of 30 mm
      // gives 15 mm, and 150 % gives 45 mm.
      const float scaled = static_cast<float>(static_cast<long double>(percent) * 0.01L * event.amount);
      management.irrigation_operations.append(new Irrigation_operation(date, true, 0, scaled, 0, 0, ""));
    }
  WREN::VV_file management_file(management_path);
  if (!management_file.set(management)) {
    problem = management_file.error().empty() ? management_path + ": the management could not be written"
                                              : management_file.error();
    return {};
  }
  return simulation_path;
}

// The order of steps matters: create_simulation() deletes files and folders, so the name and
// format checks come before it, and the base run must finish before its daily sheet is read.
bool crop_production_function_simulation::run(agApp& app)
{
  platform::ui::Prompter& prompter = platform::ui::prompter();
  Batch_run_guard batch(global_options.batch_run);
  global_options.last_simulation.set(simulation_filename);
  global_options.last_format.set(format_filename);

  // The generated files replace files of their names: a base of such a name would be
  // deleted under the analysis.
  Simulation_parameters base;
  WREN::VV_file base_file(simulation_filename);
  const bool base_read = base_file.get(base);
  // The management name is only looked at when the base was read and names a file; otherwise it
  // stays empty and the loop below skips it.
  const std::string management =
      base_read && is_selected_filename(base.management_filename.get()) ? base.management_filename.get() : "";
  // This check precedes the one for an unreadable base, so a base called "50.sim" is refused for
  // its name whether or not it can be read.
  for (const std::string& name : {simulation_filename, management})
    if (!name.empty() && is_crop_production_generated_name(name)) {
      prompter.report_error(
          analysis_caption,
          name +
              ": the analysis writes files of this name (\"0.sim\" to \"150.sim\", \"0.MGS\" to "
              "\"150.MGS\"); give the base simulation and its management file other names.");
      return false;
    }
  if (!base_read) {
    prompter.report_error(analysis_caption, base_file.error().empty()
                                                ? simulation_filename + ": the simulation could not be read"
                                                : base_file.error());
    return false;
  }
  const std::string missing = missing_daily_variables();
  if (!missing.empty()) {
    prompter.report_error(analysis_caption, format_filename + ": the daily report lacks " + missing +
                                                "; the automatic irrigations cannot be read back.");
    return false;
  }

  if (!app.sim_rerun()) return false;

  const std::string folder = simulation_filename.substr(0, simulation_filename.rfind('/'));
  std::string daily;
  // The two model versions leave the daily sheet in different places: for "/runs/wheat.sim" the
  // Pascal one is looked for as "/runs/wheat.XLD", the other as "daily.xls" in the simulation's
  // output folder.
  if (global_options.last_run_was_pascal_version) {
    WREN::File_name older(simulation_filename);
    older.set_ext("XLD");
    daily = platform::resolve_path(older.get());
  } else {
    daily =
        platform::resolve_path(simulation_output_folder(WREN::File_name(simulation_filename)) + "/daily.xls");
  }
  if (!is_file(daily)) {
    prompter.report_error(
        analysis_caption,
        daily + ": the daily spreadsheet of the base run is missing; no scaled run is made.");
    return false;
  }
  std::string problem;
  // Collecting appends, so without this a second run() on the same object would apply each
  // irrigation twice. A sheet with no irrigation is no error: the series still runs, with no
  // events in its management files.
  irrig_event_list.clear();
  if (!collect_automatic_irrigation(daily, problem)) {
    prompter.report_error(analysis_caption, problem);
    return false;
  }

  for (int percent = 0; percent <= 150; percent += 10) {
    const std::string scaled = create_simulation(static_cast<std::uint8_t>(percent), folder, problem);
    // Files that cannot be written end the series here, unlike a scaled run that fails, after
    // which the next percentage is still tried.
    if (scaled.empty()) {
      prompter.report_error(analysis_caption, problem);
      return false;
    }
    global_options.last_simulation.set(scaled);
    (void)app.sim_rerun();  // a failed run has said so; the series goes on
  }
  return true;
}
