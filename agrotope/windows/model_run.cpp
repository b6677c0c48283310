// The main program's commands that run the simulation model and start the suite's other
// programs and pages. Every program starts from an argument vector in a folder given to
// it, so folders with blanks, quotes or ";" reach the model unchanged.
#include "agrotope/windows/model_run.h"

#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/app.h"
#include "platform/os/path_map.h"
#include "platform/os/process.h"
#include "platform/os/working_folder.h"
#include "platform/ui/help_page.h"
#include "platform/ui/launcher.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/format/vv_file.h"
#include "wren/translator.h"

namespace {

std::string working_folder()
{
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer)) return buffer;
  return "/";
}

std::string signal_name(int number)
{
  const char* text = ::strsignal(number);
  return "signal " + std::to_string(number) + (text ? std::string(" (") + text + ")" : std::string());
}

// True when `folder` is `inner` itself or one of the folders that hold it.
bool holds_or_is(const std::string& folder, const std::string& inner)
{
  if (folder == "/") return true;
  return inner == folder || (inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 &&
                             inner[folder.size()] == '/');
}

std::string lower(std::string text)
{
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Why the output folder may not be deleted; empty when it may.
std::string output_folder_refusal(const std::string& simulation, const std::string& output,
                                  const std::string& folder)
{
  if (output.empty())
    return simulation + ": the simulation file's name names no output folder of its own; nothing is deleted";
  const std::string here = working_folder();
  if (output == simulation)
    return simulation +
           ": a simulation file without an extension would be its own output folder; nothing is "
           "deleted";
  if (holds_or_is(output, here) || holds_or_is(output, folder))
    return output + ": the output folder holds the working folder; nothing is deleted";
  struct stat st;
  if (::lstat(output.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    return output + ": the output folder is " + (S_ISLNK(st.st_mode) ? "a link" : "not a folder") +
           "; nothing is deleted";
  return {};
}

// Why the model program at the absolute `path` cannot be started, as a sentence; empty when
// it is a regular file that this user may run and this system can start.
std::string model_start_problem(const std::string& path)
{
  if (path.empty()) return "No simulation model is chosen in the options.";
  const std::string problem = platform::program_start_problem(path);
  if (problem.empty()) return {};
  // The reasons of the check itself follow "it"; the system's own ("No such file or
  // directory") stand alone.
  if (problem.rfind("is ", 0) == 0 || problem.rfind("cannot ", 0) == 0) return "It " + problem + ".";
  return problem + ".";
}

}  // namespace

std::string model_missing_text(const std::string& model, const std::string& usual, const std::string& why)
{
  return "Check that the simulation model\n"
         "is selected in the Simulation/Options menu.\n"
         "(usually " +
         (usual.empty() ? std::string("agrun in the suite's agrotope folder") : usual) +
         ")\nUnable to find simulation model " + model + "\n" + why;
}

std::string absolute_run_path(std::string_view path, const std::string& base)
{
  if (path.empty()) return {};
  std::string native = platform::to_native_path(path);
  if (native.front() != '/') native = (base.empty() ? working_folder() : base) + "/" + native;
  native = platform::resolve_path(native);
  std::string normal = std::filesystem::path(native).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string simulation_output_folder(const WREN::File_name& simulation, const std::string& base)
{
  const std::string name = simulation.get_file();
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return {};
  const std::string full = absolute_run_path(simulation.get(), base);
  const std::string folder = full.substr(0, full.rfind('/'));
  return absolute_run_path(name, folder.empty() ? "/" : folder);
}

std::string requester_types_of(const WREN::File_name& kind)
{
  std::string types;
  for (const platform::ui::File_filter& filter :
       platform::ui::split_file_filters(kind.get_file_type_pattern_for_Windows())) {
    std::string patterns = filter.pattern;
    const std::string small = lower(filter.pattern);
    if (small != filter.pattern) patterns += ";" + small;
    types += filter.label + "|" + patterns + "|";
  }
  return types;
}

bool agApp::sim_rerun()
{
  using platform::ui::Icon;
  platform::ui::Prompter& prompter = platform::ui::prompter();
  last_model_run_ = platform::Process_result();

  // The model named relative to where the program was, before the working folder moves.
  const std::string model = absolute_run_path(global_options.preferred_simulation_model.get());
  const std::string simulation = absolute_run_path(global_options.last_simulation.get());
  if (simulation.empty()) {
    prompter.report_error(agdesk_app_name, "No simulation file is selected to run.");
    return false;
  }
  // The name as stored decides: "x/" names a folder, not a simulation "x".
  const std::string output = simulation_output_folder(global_options.last_simulation);
  const std::string folder = simulation.substr(0, simulation.rfind('/')).empty()
                                 ? std::string("/")
                                 : simulation.substr(0, simulation.rfind('/'));
  // Refused before anything changes, the working folder included.
  const std::string refusal = output_folder_refusal(simulation, output, folder);
  if (!refusal.empty()) {
    prompter.report_error(agdesk_app_name, refusal);
    return false;
  }
  // A model that cannot start would leave the user with neither the previous outputs nor
  // new ones: it is found out before the output folder or the options are touched.
  if (const std::string problem = model_start_problem(model); !problem.empty()) {
    const std::string usual =
        ag_suite_paths ? absolute_run_path(ag_suite_paths->get_agrotope_model_exe().get()) : std::string();
    prompter.show_message(Icon::warning, agdesk_app_name, model_missing_text(model, usual, problem));
    return false;
  }
  const std::string moved = platform::change_working_folder(folder);
  if (!moved.empty()) {
    prompter.report_error(agdesk_app_name, moved);
    return false;
  }
  std::string problem_files;
  if (!WREN::Directory_name(output).delete_completely(problem_files, false)) {
    prompter.report_error(files_may_be_open_caption,
                          (problem_files.empty() ? output + ", " : problem_files) + files_may_be_open_hint);
    return false;
  }

  // The simulation editor writes the same file as "agrotope.ini": an existing one is
  // found whatever its letter case, so that the folder holds one options file.
  const std::string options_file = platform::resolve_path(folder + "/" + run_options_file_name);
  WREN::VV_file options(options_file);
  if (!options.set(global_options)) {
    prompter.report_error(agdesk_app_name, options.error().empty()
                                               ? options_file + ": the options could not be written"
                                               : options.error());
    return false;
  }

  // A relative report format is the model's to find beside the simulation; it gets it
  // resolved there.
  std::vector<std::string> argv = {model, simulation,
                                   absolute_run_path(global_options.last_format.get(), folder)};
  if (global_options.batch_run) argv.emplace_back("NOGRAPH");
  platform::ui::Program program(argv, folder, platform::ui::Window_hint::normal);
  program.catch_error_output = true;
  last_model_run_ = platform::ui::launcher().run(program);
  if (!last_model_run_.started) {
    prompter.report_error(
        agdesk_app_name, "The simulation model " + model + " could not be started: " + last_model_run_.error);
    return false;
  }
  if (!last_model_run_.exited) {
    std::string text = "The simulation model " + model + " ended on " + signal_name(last_model_run_.signal) +
                       " while it ran " + simulation + ".";
    if (!last_model_run_.error_output.empty()) text += "\n" + last_model_run_.error_output;
    prompter.report_error(agdesk_app_name, text);
    return false;
  }
  // A model that ends with a status of its own has failed, whatever it left behind: its
  // previous outputs are gone, and the user learns why from its error output.
  if (last_model_run_.exit_status != 0) {
    std::string text = "The simulation model " + model + " ended with status " +
                       std::to_string(last_model_run_.exit_status) + " while it ran " + simulation + ".";
    if (!last_model_run_.error_output.empty()) text += "\n" + last_model_run_.error_output;
    prompter.report_error(agdesk_app_name, text);
    return false;
  }
  return true;
}

bool agApp::sim_run()
{
  platform::ui::File_request request(platform::ui::File_mode::open_one,
                                     common_translate(phrase::choose_simulation_title));
  const std::string current = global_options.last_simulation.get();
  if (!current.empty()) {
    const std::string full = absolute_run_path(current);
    request.start_folder = full.substr(0, full.rfind('/'));
    request.default_name = full.substr(full.rfind('/') + 1);
  }
  request.filters = requester_types_of(global_options.last_simulation);
  const platform::ui::File_choice choice = platform::ui::prompter().choose_files(request);
  if (!choice.chosen()) return false;
  global_options.last_simulation.set(choice.path());
  options_report_format();
  return sim_rerun();
}

void agApp::options_report_format()
{
  // The requester always starts at this name, not at the last format.
  FMT_filename start("NOREPORT.FMT");
  platform::ui::File_request request(platform::ui::File_mode::open_one, {}, {}, start.get(),
                                     requester_types_of(global_options.last_format));
  const platform::ui::File_choice choice = platform::ui::prompter().choose_files(request);
  if (choice.chosen()) global_options.last_format.set(choice.path());
}

void agApp::explore()
{
  const std::string output = simulation_output_folder(global_options.last_simulation);
  if (output.empty()) {
    platform::ui::prompter().report_error(agdesk_app_name,
                                          "No simulation file is selected: it has no output folder to show.");
    return;
  }
  explore(output);
}

void agApp::explore(const std::string& folder)
{
  const platform::ui::Launch_result shown =
      platform::ui::launcher().open_with_viewer(absolute_run_path(folder));
  if (!shown.started)
    platform::ui::prompter().report_error(agdesk_app_name, folder + " could not be shown: " + shown.error);
}

void agApp::start_nimbrel_wizard()
{
  if (!ag_suite_paths) return;
  const std::string program = absolute_run_path(ag_suite_paths->get_nimbrel_exe().get());
  struct stat st;
  if (::stat(program.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    platform::ui::prompter().show_message(platform::ui::Icon::none, nimbrel_missing_caption,
                                          nimbrel_missing_text + program);
    return;
  }
  const platform::ui::Launch_result started =
      platform::ui::launcher().start(platform::ui::Program({program}, {}, platform::ui::Window_hint::normal));
  if (!started.started)
    platform::ui::prompter().report_error(agdesk_app_name,
                                          program + " could not be started: " + started.error);
}

bool agApp::open_file_of_type(WREN::File_name& last_file)
{
  platform::ui::File_request request(platform::ui::File_mode::open_one, {});
  if (!last_file.get().empty()) {
    const std::string full = absolute_run_path(last_file.get());
    request.start_folder = full.substr(0, full.rfind('/'));
    request.default_name = full.substr(full.rfind('/') + 1);
  }
  request.filters = requester_types_of(last_file);
  const platform::ui::File_choice choice = platform::ui::prompter().choose_files(request);
  if (!choice.chosen()) return false;
  // The choice is kept even when the file then fails to open.
  last_file.set(choice.path());
  return templates.open(choice.path());
}

void agApp::display_help(const std::string& page)
{
  if (!ag_suite_paths) return;
  std::string name = page;
  std::string anchor;
  const std::size_t hash = name.find('#');
  if (hash != std::string::npos) {
    anchor = name.substr(hash);
    name.erase(hash);
  }
  // The viewer gets an absolute path; a page with an anchor becomes a file:// URL there.
  platform::ui::show_help_page(
      absolute_run_path(name, absolute_run_path(std::string(ag_suite_paths->get_suite_dir()))) + anchor);
}

bool agApp::CmOpenSimulation()
{
  return open_file_of_type(global_options.last_simulation);
}
bool agApp::CmOpenRotation()
{
  return open_file_of_type(global_options.last_rotation);
}
bool agApp::CmOpenCrop()
{
  return open_file_of_type(global_options.last_crop);
}
bool agApp::CmOpenLocation()
{
  return open_file_of_type(global_options.last_location);
}
bool agApp::CmOpenCropManagement()
{
  return open_file_of_type(global_options.last_crop_management);
}
bool agApp::CmOpenSpecificManagement()
{
  return open_file_of_type(global_options.last_specific_management);
}
bool agApp::CmOpenSoil()
{
  return open_file_of_type(global_options.last_soil);
}
bool agApp::CmOpenReportFormat()
{
  return open_file_of_type(global_options.last_format);
}
bool agApp::CmOpenBatch()
{
  return open_file_of_type(global_options.Xlast_batch);
}
bool agApp::CmOpenArcAG()
{
  return open_file_of_type(global_options.last_arcag);
}

void agApp::Cm_agrotope_manual()
{
  display_help(agrotope_manual_page);
}
void agApp::Cm_arcag_manual()
{
  display_help(arcag_manual_page);
}
void agApp::Cm_watershed_manual()
{
  display_help(watershed_manual_page);
}
void agApp::Cm_nimbrel_manual()
{
  display_help(nimbrel_manual_page);
}

void agApp::CmSampleTutorial()
{
  if (!ag_suite_paths) return;
  display_help(absolute_run_path(sample_tutorial_page,
                                 absolute_run_path(std::string(ag_suite_paths->get_agrotope_manual_dir()))));
}
