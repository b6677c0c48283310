/*
 * Brings the main program up and down around its main window and carries out the file and
 * registration commands. Start-up builds on its own earlier steps: the folder layout gives the
 * options file, and the options give the phrase table's language. Exit writes those options back
 * and frees the table. The two halves meet in program-wide objects, namely the installed layout,
 * the options, their current file name and the translator. The application object works beside
 * them on a template list and a registry store that it is handed by reference.
 */
#include "agrotope/windows/app.h"

#include <memory>
#include <ostream>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "platform/os/registry_store.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "platform/ui/unfinished_saves.h"
#include "wren/datetime/date.h"
#include "wren/format/vv_file.h"
#include "wren/translator.h"

WREN::File_name current_global_options_filename;
bool initial_splash_screen = true;

void reset_shell_globals()
{
  current_global_options_filename = WREN::File_name();
  initial_splash_screen = true;
}

namespace {

// The Windows limit on a path the recent-file list hands over.
constexpr std::size_t longest_recent_entry = 260;

// Drops trailing separators of either kind but keeps the last remaining character, so
// "/opt/suite/" becomes "/opt/suite" and the root "/" stays as it is.
std::string folder_text(const WREN::Directory_name& folder)
{
  std::string text = folder;
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return text;
}

std::string in_folder(const WREN::Directory_name& folder, const char* name)
{
  return folder_text(folder) + "/" + name;
}

// The pointer is cleared after the delete, so calling this twice, or before any table was loaded,
// does nothing.
void free_phrase_table()
{
  delete common_translator;
  common_translator = nullptr;
}

}  // namespace

Shell_start start_up_shell(const std::string& program_folder, int argc, const char* const* argv,
                           Document_templates& templates, std::ostream& out, std::ostream& err)
{
  Shell_start start;
  // The command line first: help, version and the registration options end the program
  // before the suite's folders are made or any file is touched.
  start.command_line = read_agdesk_command_line(argc, argv, out, err);
  if (start.command_line.exit_status) {
    start.exit_status = start.command_line.exit_status;
    return start;
  }
  // Must come before every later step here, since they read their paths through ag_suite_paths.
  // The constructor's default also creates the database and projects folders.
  install_ag_suite_paths(std::make_unique<AG_suite_paths>(WREN::Directory_name(program_folder)));
  if (start.command_line.arguments_given) initial_splash_screen = false;

  current_global_options_filename.set(std::string(ag_suite_paths->get_options_ini()));
  read_suite_options(global_options, *ag_suite_paths);  // a missing file leaves the defaults
  // Has to follow the reading of the options, which may name another model.
  global_options.set_preferred_simulation_model(ag_suite_paths->get_agrotope_model_exe());
  templates.set_folders(global_options);

  // Frees the table of an earlier start in the same process, which the new pointer would otherwise
  // leak.
  free_phrase_table();
  const std::string phrase_file = ag_suite_paths->get_lexicon_ag_lng();
  common_translator = new WREN_translator_class(global_options.language.c_str(), agdesk_phrase_group,
                                                phrase_file.c_str(), agdesk_phrase_count);
  WREN::date_setup_phrases();
  return start;
}

// Tries every target even after one fails, so a simulation folder that cannot be written does not
// cost the suite its own copy.
bool shut_down_shell(std::string& message)
{
  bool written = true;
  std::vector<std::string> targets;
  if (!std::string(current_global_options_filename).empty())
    targets.emplace_back(current_global_options_filename);
  // The layout is null when start-up ended at the command line; then there is no suite file to
  // add.
  if (ag_suite_paths) {
    const std::string own = ag_suite_paths->get_options_ini();
    // Compared as text: the same path in both places is written once, while a current file in a
    // simulation's folder gives two writes, that one first.
    if (targets.empty() || targets.front() != own) targets.push_back(own);
  }
  for (const std::string& target : targets) {
    // A folder that cannot be made shows as the options file's own failure below.
    (void)WREN::File_name(target).get_path(true).create();
    WREN::VV_file file(target);
    if (!file.set(global_options)) {
      // Failures are appended one to a line, after any text the caller already had in the message.
      if (!message.empty()) message += "\n";
      message += file.error().empty() ? target + ": the options could not be written" : file.error();
      written = false;
    }
  }
  free_phrase_table();
  return written;
}

std::vector<std::string> agdesk_help_folders(const AG_suite_paths& paths)
{
  return {
      in_folder(paths.get_agrotope_manual_dir(), "parameters"),
      in_folder(paths.get_agrotope_manual_dir(), "parameters") + "/common",
      folder_text(paths.get_agrotope_manual_whatnow_dir()),
      folder_text(paths.get_watershed_manual_whatnow_dir()),
      folder_text(paths.get_common_manual_whatnow_dir()),
      in_folder(paths.get_watershed_manual_dir(), "wizard"),
      folder_text(paths.get_nimbrel_manual_dir()),
      folder_text(paths.get_suite_dir()),
  };
}

std::string recent_files_ini(const AG_suite_paths& paths)
{
  return in_folder(paths.get_options_ini().get_path(true), "ag_app.ini");
}

std::vector<File_type_entry> agdesk_file_type_entries(const std::string& program_path)
{
  // The ".sim" entry names the document class, and that class's icon key holds the program path
  // with an icon index, as in "/opt/ag/desk,3".
  return {
      {"agrotope.Application\\DefaultIcon", program_path},
      {"agrotope.Document.sim\\DefaultIcon", program_path + ",3"},
      {".sim", "agrotope.Document.sim"},
  };
}

// Only the program path is stored by value; the templates and the registry store must outlive this
// object.
agApp::agApp(const Document_templates& templates, platform::Registry_store& registry,
             std::string program_path)
    : templates(templates), registry(registry), program_path(std::move(program_path))
{
}

void agApp::ProcessCmdLine(const Agdesk_command_line& command_line)
{
  // Only the first file is opened; further names on the command line are ignored here.
  if (!command_line.files.empty()) {
    initial_splash_screen = false;
    templates.open(command_line.files.front());
  }
  for (const std::string& option : command_line.options)
    if (is_unregister_option(option)) {
      UnRegisterInfo();
      // Returning here keeps the entries just removed from being written again below.
      return;
    }
  RegisterInfo();
}

void agApp::RegisterInfo()
{
  for (const File_type_entry& entry : agdesk_file_type_entries(program_path)) {
    const bool set = registry.set_value(entry.key, entry.value);
    // Asked after every write, successful or not, so an unfinished save is told before the warning
    // about a failure.
    tell_registry_notice();
    // A store that cannot be read or written (one a save left cut short that cannot be
    // completed, say) fails each entry alike: the user hears it once.
    if (!set) {
      platform::ui::prompter().warn("File types not registered", registry.error());
      return;
    }
  }
}

void agApp::UnRegisterInfo()
{
  for (const char* key : {"agrotope.Application\\DefaultIcon", "agrotope.Document.sim\\DefaultIcon",
                          "agrotope.Application", "agrotope.Document.sim", ".sim"}) {
    registry.delete_key(key);
    tell_registry_notice();
  }
}

void agApp::tell_registry_notice()
{
  platform::ui::tell_unfinished_save(registry.notice());
}

bool agApp::CmFileSelected(const std::string& entry)
{
  // An entry of 300 characters is cut to its first 260; a shorter one passes whole. Dropped files
  // come through here too and get the same limit.
  return templates.open(entry.substr(0, longest_recent_entry));
}

void agApp::AddFiles(const std::vector<std::string>& files)
{
  for (const std::string& file : files) CmFileSelected(file);
}
