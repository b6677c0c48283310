#pragma once
// The main program's start-up, exit and application object below the window layer: the
// program-wide objects made in order at start, the options file read at start and written
// at exit, the command line's file and registry options, recent and dropped files. The
// window layer runs the main window between start_up_shell() and shut_down_shell() and
// holds an agApp for the rest.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "agrotope/windows/document_templates.h"
#include "agrotope/windows/shell_command_line.h"
#include "platform/os/process.h"
#include "wren/file_sys/file_name.h"

class AG_suite_paths;
namespace platform {
class Registry_store;
}

// The options file that is read at start and written at exit; a simulation's editor may
// point it at the simulation's folder.
extern WREN::File_name current_global_options_filename;
// The About box shows when the main window opens; cleared when the program is given any
// argument.
extern bool initial_splash_screen;
// Tests put both back as they are when the program loads.
void reset_shell_globals();

// The phrase table's group and size for the main program.
inline constexpr const char* agdesk_phrase_group = "PARAMS";
inline constexpr int agdesk_phrase_count = 903;

// What start-up leaves for the window layer.
struct Shell_start {
  // Set when the program ends before any window: its exit status.
  std::optional<int> exit_status;
  Agdesk_command_line command_line;
};

// The start-up steps before the main window, in order: the command line (help, version, a
// wrong command line and the registration options end here, before the suite's folders are
// made or the options file is read or written); the suite folder layout from
// `program_folder` (installed as ag_suite_paths); the About box flag; the options read from the suite's
// options file; a model program that does not exist replaced by the suite's; each template's start folder
// from the options; the phrase table of the options' language; the date words.
Shell_start start_up_shell(const std::string& program_folder, int argc, const char* const* argv,
                           Document_templates& templates, std::ostream& out, std::ostream& err);

// The exit steps: the options are written to the current options file and, when that is
// another file, to the suite's own options file (the program folder's "AGROTOPE.INI", or
// its copy in the user's data folder when the program folder cannot be written), so that
// a language or model chosen while a simulation's folder held the options is there at the
// next start. Then the phrase table is freed. False, with `message` naming the file, when
// a write failed.
bool shut_down_shell(std::string& message);

// The help folders the main program adds to the help folder list, in lookup order; the
// same whatever the language.
std::vector<std::string> agdesk_help_folders(const AG_suite_paths& paths);

// The recent-file list "ag_app.ini", beside the suite's options file (not in the working
// folder, which every model run moves).
std::string recent_files_ini(const AG_suite_paths& paths);

// The registry store's keys and values that the main program writes at start.
struct File_type_entry {
  std::string key;
  std::string value;
};
std::vector<File_type_entry> agdesk_file_type_entries(const std::string& program_path);

// The application object's logic.
class agApp {
 public:
  // `program_path` is the program's full path as the system reports it.
  agApp(const Document_templates& templates, platform::Registry_store& registry, std::string program_path);

  // The command line after the main window is up: the first file is opened through the
  // template that takes it (nothing is said when none does); then the file-type entries
  // are removed when an option asks to unregister, written otherwise.
  void ProcessCmdLine(const Agdesk_command_line& command_line);
  // Writes the file-type entries; failures are passed over, but a save of the store that
  // did not finish, settled before it was read, is told.
  void RegisterInfo();
  // Removes the file-type entries, sub-keys first; a missing key is passed over.
  void UnRegisterInfo();
  // Opens a file picked from the recent-file list (at most 260 characters of it).
  bool CmFileSelected(const std::string& entry);
  // Opens dropped files in drop order; a file no template takes is passed over.
  void AddFiles(const std::vector<std::string>& files);

  // Running the model and starting companion programs (model_run.cpp). Everything is
  // asked and shown through the program-wide prompter and started through its launcher.

  // One run of `last_simulation` with `last_format`: the simulation's folder becomes the
  // working folder, its output folder is deleted, the options are written beside the
  // simulation, and the model runs there on [model, simulation, format] (+ "NOGRAPH"
  // while `batch_run` is set) until it ends. A model that is not a program this user may
  // run (missing, a folder, not executable) is found out first: a warning, and nothing
  // changed. False, with a message, then and when the output folder is refused or cannot
  // be emptied, the options cannot be written, or the model cannot be started, dies on a
  // signal or ends with a status other than 0 (the message then holds what the model wrote
  // on its error output). How the model ended stays in last_model_run().
  bool sim_rerun();
  // Asks for the simulation and then the report format, and runs them. False when the
  // requester was cancelled or the run failed.
  bool sim_run();
  // Asks for the report format of later runs; a cancel keeps the one before.
  void options_report_format();
  // Shows the last simulation's output folder, or `folder`, in the desktop's viewer.
  void explore();
  void explore(const std::string& folder);
  // Starts the weather generator, or says that it is not there.
  void start_nimbrel_wizard();
  // Asks for a file of the kind of `last_file`, starting at it; the choice is written
  // back to it and opened in its editor. False when cancelled or not opened.
  bool open_file_of_type(WREN::File_name& last_file);
  // Opens a help page named relative to the suite folder ("agrotope\manual\a.htm#b"); a
  // page that is not there, or that no viewer could show, is told.
  void display_help(const std::string& page);
  // How the last model run ended (not started before any run).
  const platform::Process_result& last_model_run() const { return last_model_run_; }

  // The Run, Parameter files and Help menus' commands, for the main frame to call.
  void CmReportFormat() { options_report_format(); }
  bool CmRunSimulation() { return sim_run(); }
  bool CmRerunSimulation() { return sim_rerun(); }
  void CmOutputFolder() { explore(); }
  void CmWeatherGenerator() { start_nimbrel_wizard(); }
  bool CmOpenSimulation();
  bool CmOpenRotation();
  bool CmOpenCrop();
  bool CmOpenLocation();
  bool CmOpenCropManagement();
  bool CmOpenSpecificManagement();
  bool CmOpenSoil();
  bool CmOpenReportFormat();
  bool CmOpenBatch();
  bool CmOpenArcAG();
  void Cm_agrotope_manual();
  void Cm_arcag_manual();
  void Cm_watershed_manual();
  void Cm_nimbrel_manual();
  void CmSampleTutorial();

 private:
  // Tells the user what the registry store's last read or change had to tell.
  void tell_registry_notice();

  platform::Process_result last_model_run_;
  const Document_templates& templates;
  platform::Registry_store& registry;
  std::string program_path;
};
