/*
 * Works out where the suite's programs, data and settings lie, and finds the simulation model to
 * start. The layout is derived from the product folder, whose parent is the suite folder. When
 * asked to create folders, it probes for write access and moves the user's data, the options file
 * or both to a per-user folder if the installed place refuses. One layout can be installed for the
 * whole program, and the model search then also looks in its folders. The simulation's own paths
 * start from the user's suite folder chosen there.
 */
#include "agrotope/cpp/suite_paths.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/os/path_map.h"
#include "platform/os/process.h"
#include "platform/os/program_path.h"
#include "platform/os/text_compare.h"
#include "wren/text_list.h"
#include "wren/translator.h"

namespace {

WREN::Directory_name in(const WREN::Directory_name& folder, const char* name)
{
  return WREN::Directory_name(folder.qualify_to(name));
}

// A program of the suite in `folder`: its name with this system's program extension.
WREN::File_name program_in(const WREN::Directory_name& folder, const char* name)
{
  return WREN::File_name(folder.qualify_to(std::string(name) + platform::program_extension));
}

WREN::File_name file_in(const WREN::Directory_name& folder, const char* name)
{
  return WREN::File_name(folder.qualify_to(name));
}

// True when a file can be made in `folder`. With `may_create` the folder is created
// first when missing. Tried by making (and removing) a file, so that it holds for every
// user, also one whom permission bits do not stop.
bool folder_can_be_written(const std::string& folder, bool may_create)
{
  if (folder.empty()) return false;
  std::error_code error;
  if (may_create) std::filesystem::create_directories(folder, error);
  // Also catches a failed creation above, whose error is not looked at separately.
  if (!std::filesystem::is_directory(folder, error)) return false;
  std::string probe = folder + "/.agrotope_write_probe_XXXXXX";
  // mkstemp writes the unique name over the X characters in the string itself, so the unlink below
  // removes exactly the file made here.
  int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

// `folder`, a folder inside `suite`, moved into `mirror`: the same path below it.
WREN::Directory_name mirrored(const std::string& folder, const std::string& suite, const std::string& mirror)
{
  // With suite /opt/ag and mirror /home/u/data, /opt/ag/agrotope becomes /home/u/data/agrotope. A
  // folder that does not start with the suite path is placed below the mirror by its whole path.
  std::string rest = folder.compare(0, suite.size(), suite) == 0 ? folder.substr(suite.size()) : folder;
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  return WREN::Directory_name(rest.empty() ? mirror : mirror + "/" + rest);
}

// The folder above `folder` ("/" above a folder of the root).
std::string parent_of(std::string folder)
{
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Trailing separators are gone by now, so /opt/ag/ gives /opt and not /opt/ag. A name without
  // any separator comes back unchanged.
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return folder;
  return slash == 0 ? "/" : folder.substr(0, slash);
}

// The product folder as an absolute path without a closing separator.
WREN::Directory_name absolute_folder(const WREN::Directory_name& folder)
{
  // The path must be absolute before parent_of cuts it, since that function works on the text
  // alone and could not climb from a bare relative name.
  WREN::Directory_name absolute(platform::to_native_path(folder));
  absolute.qualify();
  std::string text = absolute;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return WREN::Directory_name(text);
}

}  // namespace

// The subfolders are built from database_dir, so it must be declared before them in the class:
// members are initialised in declaration order, whatever the order written here.
Database_directory_paths::Database_directory_paths(const WREN::Directory_name& root)
    : database_dir(in(root, "Database")),
      crop_dir(in(database_dir, "Crop")),
      soil_dir(in(database_dir, "Soil")),
      weather_dir(in(database_dir, "Weather")),
      management_dir(in(database_dir, "Management")),
      rotation_dir(in(database_dir, "Rotation")),
      STATSGO_dir(in(database_dir, "STATSGO/DOS/arc/data"))
{
}

void Database_directory_paths::create() const
{
  // The parent stands first in the list, ahead of the folders that lie in it.
  for (const WREN::Directory_name* folder :
       {&database_dir, &crop_dir, &soil_dir, &weather_dir, &management_dir, &rotation_dir, &STATSGO_dir})
    (void)folder->create();  // a folder that cannot be made fails, and is reported, when a file goes in it
}

// For a product folder /opt/ag/agrotope the base becomes /opt/ag and agrotope_dir the product
// folder itself. Many members are built from earlier ones, so their declaration order in the class
// must follow these dependencies. All paths first point into the installed suite; the body may
// then redirect a few.
AG_suite_paths::AG_suite_paths(const WREN::Directory_name& product_dir, bool create_folders)
    : WREN::Directory_name(parent_of(absolute_folder(product_dir))),
      common_dir(in(*this, "common")),
      common_dll_dir(in(common_dir, "dll")),
      common_manual_dir(in(common_dir, "manual")),
      common_manual_whatnow_dir(in(common_manual_dir, "whatnow")),
      bds501f_dll(file_in(common_dll_dir, "bds501f.dll")),
      cw3220_dll(file_in(common_dll_dir, "cw3220.dll")),
      owl501f_dll(file_in(common_dll_dir, "owl501f.dll")),
      agrotope_dir(absolute_folder(product_dir)),
      agrotope_template_dir(in(agrotope_dir, "template")),
      agrotope_manual_dir(in(agrotope_dir, "manual")),
      agrotope_manual_whatnow_dir(in(agrotope_manual_dir, "whatnow")),
      agrotope_default_dir(in(agrotope_dir, "default")),
      agrotope_model_exe(program_in(agrotope_dir, "agrun")),
      cultivar_studio_exe(program_in(agrotope_dir, "cultivar_studio")),
      profile_studio_exe(program_in(agrotope_dir, "profile_studio")),
      workspace_studio_exe(program_in(agrotope_dir, "workspace_studio")),
      runplan_studio_exe(program_in(agrotope_dir, "runplan_studio")),
      nimbrel_dir(in(*this, "nimbrel")),
      nimbrel_manual_dir(in(nimbrel_dir, "manual")),
      nimbrel_manual_whatnow_dir(in(nimbrel_manual_dir, "whatnow")),
      nimbrel_exe(program_in(nimbrel_dir, "nimbrel")),
      watershed_dir(in(*this, "watershed")),
      watershed_manual_dir(in(watershed_dir, "manual")),
      watershed_manual_whatnow_dir(in(watershed_manual_dir, "whatnow")),
      basin_designer_exe(program_in(watershed_dir, "basin_designer")),
      QWD_dir(in(*this, "QWD")),
      QWD_convert_dir(in(QWD_dir, "convert")),
      QWD_convert_borealwx_import_exe(program_in(QWD_convert_dir, "borealwx_import")),
      QWD_convert_agrotope_exe(program_in(QWD_convert_dir, "agrotope")),
      QWD_convert_layout_exe(program_in(QWD_convert_dir, "layout")),
      QWD_convert_wxexport_exe(program_in(QWD_convert_dir, "wxexport")),
      QWD_convert_przmwx_export_exe(program_in(QWD_convert_dir, "przmwx_export")),
      QWD_intake_assistant_exe(program_in(QWD_dir, "intake_assistant")),
      QWD_transfer_assistant_exe(program_in(QWD_dir, "transfer_assistant")),
      QWD_interchange_schema_studio_exe(program_in(QWD_dir, "interchange_schema_studio")),
      user_suite_dir(*this),
      database_paths(*this),
      crop_default_dir(in(database_paths.crop_dir, "default")),
      weather_NCDC_dir(in(database_paths.weather_dir, "NCDC")),
      NCDC_sodstn_txt(file_in(weather_NCDC_dir, "sodstn.txt")),
      projects_dir(in(*this, "Projects")),
      pesticide_txt(file_in(agrotope_dir, "pesticide.txt")),
      lexicon_ag_lng(file_in(agrotope_dir, "lexicon_ag.lng")),
      options_ini(file_in(agrotope_dir, "AGROTOPE.INI")),
      product_options_ini(options_ini)
{
  // Without create_folders nothing is probed, created or redirected, and the paths stay in the
  // suite.
  if (!create_folders) return;
  const std::string suite = *this;
  const std::string mirror = user_data_folder();
  const bool suite_writable = folder_can_be_written(suite, true);
  if (!suite_writable && !mirror.empty()) {
    // The database and project paths must be derived again, as they were built from the old
    // folder. crop_default_dir, weather_NCDC_dir and NCDC_sodstn_txt are left as they were and
    // keep naming the installed data, which station_list_in uses as its fallback.
    user_suite_dir = WREN::Directory_name(mirror);
    database_paths = Database_directory_paths(user_suite_dir);
    projects_dir = in(user_suite_dir, "Projects");
  }
  // A product folder that does not exist yet is made with the options file, when the suite
  // folder can take it.
  std::error_code error;
  const bool product_writable = std::filesystem::is_directory(std::string(agrotope_dir), error)
                                    ? folder_can_be_written(agrotope_dir, false)
                                    : suite_writable;
  // Decided apart from the suite folder, as either can be read-only alone. product_options_ini
  // keeps the path in the product folder, so the two names differ after this move.
  if (!product_writable && !mirror.empty())
    options_ini = file_in(mirrored(agrotope_dir, suite, mirror), "AGROTOPE.INI");
  // Must follow the redirection, so that the folders are made in the place finally chosen.
  database_paths.create();
  (void)projects_dir.create();  // failures are reported when a file goes in the folder
}

// Takes AGROTOPE_HOME when it is set and not empty; otherwise climbs from the running program's
// folder, one step for each component of program_subfolder.
std::string AG_suite_paths::find_suite_folder(std::string_view program_subfolder)
{
  if (const char* home = std::getenv("AGROTOPE_HOME"); home && *home) {
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  size_t levels = 0;
  bool in_component = false;
  for (char c : program_subfolder) {
    const bool separator = c == '/' || c == '\\';
    // A component is counted at its first character, so doubled, leading and trailing separators
    // add nothing. "QWD/convert" counts 2, and a program in /opt/ag/QWD/convert leads to /opt/ag.
    if (!separator && !in_component) ++levels;
    in_component = !separator;
  }
  std::string folder = platform::program_folder();
  // An empty subfolder still climbs one level.
  for (size_t i = 0; i < std::max<size_t>(levels, 1); ++i) folder = parent_of(folder);
  return folder;
}

// Relative values are passed over, since they would make the folder depend on the working
// directory. The empty result means there is no per-user place, and the layout constructor then
// keeps its paths in the suite.
std::string AG_suite_paths::user_data_folder()
{
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
    return std::string(data) + "/agrotope";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::string(home) + "/.local/share/agrotope";
  return "";
}

// A plain view of the object owned by installed_suite_paths. It is null before an install and
// after a reset, so users must test it, as find_model_program does.
AG_suite_paths* ag_suite_paths = nullptr;

namespace {
std::unique_ptr<AG_suite_paths> installed_suite_paths;
}

void install_ag_suite_paths(std::unique_ptr<AG_suite_paths> paths)
{
  // The assignment destroys a layout installed earlier, so pointers and references into that one
  // must not be kept across this call.
  installed_suite_paths = std::move(paths);
  ag_suite_paths = installed_suite_paths.get();
}

void reset_ag_suite_paths()
{
  installed_suite_paths.reset();
  ag_suite_paths = nullptr;
}

// On success path is set and problem is empty; otherwise problem says why no model was found.
// Candidates are tried in order, and the first one that can be started wins.
Model_program find_model_program(std::string_view name, const std::string& project_folder)
{
  Model_program model;
  const std::string wanted = platform::to_native_path(name);
  if (wanted.empty()) {
    model.problem = "no simulation model is named";
    return model;
  }
  // The name as written first; a name ending in ".exe" then also without it, as the
  // programs here carry none.
  std::vector<std::string> names{wanted};
  // The character before the extension must exist and be no separator, so "agrun.EXE" also yields
  // "agrun", while "bin/.exe" is not cut down to a folder.
  if (wanted.size() > 4 && wanted[wanted.size() - 5] != '/' &&
      platform::equal_ignoring_case(std::string_view(wanted).substr(wanted.size() - 4), ".exe"))
    names.push_back(wanted.substr(0, wanted.size() - 4));
  const bool absolute = wanted.front() == '/';
  std::vector<std::string> folders;
  if (!absolute) {
    auto add_folder = [&folders](std::string folder) {
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      // The order of adding is the order of search, with the project's folder first. Duplicates
      // are dropped so that no place is tried or listed twice, for instance when the program
      // itself runs from the product folder.
      if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
    };
    add_folder(project_folder);
    add_folder(platform::program_folder());
    if (ag_suite_paths) {
      add_folder(ag_suite_paths->get_agrotope_dir());
      add_folder(ag_suite_paths->get_watershed_dir());
    }
  }
  std::vector<std::string> candidates;
  // The name as written is tried in every folder before the shortened one. With folders P and B,
  // "agrun.exe" gives P/agrun.exe, B/agrun.exe, P/agrun, B/agrun.
  for (const std::string& each : names) {
    if (absolute) candidates.push_back(each);
    for (const std::string& folder : folders) candidates.push_back(folder + "/" + each);
  }
  // A file of the name that this system cannot start (a Windows program copied with the
  // project) gives way to the next candidate; the first such file is named when none can run.
  for (const std::string& candidate : candidates) {
    const std::string found = platform::resolve_path(candidate);
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and goes on to program_start_problem.
    if (!std::filesystem::exists(std::filesystem::symlink_status(found, error))) continue;
    if (const std::string problem = platform::program_start_problem(found); !problem.empty()) {
      if (model.problem.empty()) model.problem = found + ": the simulation model " + problem;
      continue;
    }
    model.path = found;
    // An earlier candidate that could not be started may have left its text here.
    model.problem.clear();
    return model;
  }
  // Reached with an empty problem only when no candidate existed at all; otherwise the first
  // unusable file is the more useful report.
  if (model.problem.empty())
    model.problem = std::string(name) + ": the simulation model cannot be found " +
                    (absolute ? "at " + WREN::listed(candidates) : "in " + WREN::listed(folders));
  return model;
}

// Replaces the program-wide translator, so pointers to the old one are invalid afterwards. An
// empty result means success; on failure the error text is returned and the new translator stays
// in place.
std::string load_suite_phrases(const AG_suite_paths& layout, const std::string& language)
{
  delete common_translator;
  const std::string phrase_file = layout.get_lexicon_ag_lng();
  common_translator = new WREN_translator_class(language.c_str(), suite_phrase_group, phrase_file.c_str(),
                                                suite_phrase_count);
  return common_translator->good() ? std::string() : common_translator->error();
}

namespace {

// A station list in the user's own weather folder takes precedence over the one the layout names.
std::string station_list_in(const WREN::Directory_name& weather_NCDC_dir, const AG_suite_paths& layout)
{
  WREN::File_name own(weather_NCDC_dir, WREN::File_name("sodstn.txt"));
  if (own.exists()) return own;
  return layout.get_NCDC_sodstn_txt();
}

}  // namespace

// Starts from the user's suite folder, which the layout may already have redirected, and unlike
// AG_suite_paths creates its folders unconditionally. weather_NCDC_dir must be declared before
// NCDC_sodstn_txt, whose initialiser reads it.
Simulation_paths::Simulation_paths(const AG_suite_paths& layout)
    : WREN::Smart_directory_name(layout.get_user_suite_dir()),
      database_paths(*this),
      crop_default_dir(database_paths.get_crop_dir().qualify_to("default")),
      weather_NCDC_dir(database_paths.get_weather_dir().qualify_to("NCDC")),
      NCDC_sodstn_txt(station_list_in(weather_NCDC_dir, layout)),
      projects_dir(qualify_to("Projects"))
{
  for (const WREN::Directory_name* dir :
       {&database_paths.database_dir, &database_paths.crop_dir, &database_paths.soil_dir,
        &database_paths.weather_dir, &database_paths.management_dir, &database_paths.rotation_dir,
        &database_paths.STATSGO_dir})
    (void)WREN::Smart_directory_name(*dir).create();  // failures show when a file goes in the folder
  (void)projects_dir.create();
}
