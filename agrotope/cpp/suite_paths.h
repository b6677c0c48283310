#pragma once
// The suite's folder tree: a suite folder with the shared files, one folder per product
// (the crop simulation product "agrotope", the weather generator, the watershed tools,
// the database tools) and the user's database and project folders. Every program finds
// its companion programs and resources through one AG_suite_paths built from the folder
// of the running product; the object names folders and files and opens nothing.
//
// What the suite writes (the options file, the database folders, projects) goes into the
// suite folder when it can be written. When it cannot (an installed, read-only copy), the
// same tree is mirrored under $XDG_DATA_HOME/agrotope (default ~/.local/share/agrotope),
// so nothing is created in, or lost to, a folder that cannot be written. What the suite
// brings along to be read (the default crop folder, the NCDC station list, programs,
// the phrase file, the pesticide list) stays named in the suite folder.
#include <memory>
#include <string>
#include <string_view>

#include "wren/file_sys/file_name.h"
#include "wren/file_sys/smart_file_name.h"

// The folders of the user's database: database_dir and six folders inside it.
class Database_directory_paths {
 public:
  // `root` is the folder that holds "Database".
  explicit Database_directory_paths(const WREN::Directory_name& root);

  // Creates database_dir and its six sub-folders, in member order (STATSGO with the
  // folders on its way). Failures are ignored: a folder that cannot be made stays missing.
  void create() const;

  const WREN::Directory_name& get_database_dir() const { return database_dir; }
  const WREN::Directory_name& get_crop_dir() const { return crop_dir; }
  const WREN::Directory_name& get_soil_dir() const { return soil_dir; }
  const WREN::Directory_name& get_weather_dir() const { return weather_dir; }
  const WREN::Directory_name& get_management_dir() const { return management_dir; }
  const WREN::Directory_name& get_rotation_dir() const { return rotation_dir; }
  const WREN::Directory_name& get_STATSGO_dir() const { return STATSGO_dir; }

  WREN::Directory_name database_dir;
  WREN::Directory_name crop_dir;
  WREN::Directory_name soil_dir;
  WREN::Directory_name weather_dir;
  WREN::Directory_name management_dir;
  WREN::Directory_name rotation_dir;
  WREN::Directory_name STATSGO_dir;
};

// The suite folder layout. The object itself is the suite folder: the parent of the
// product folder X given to the constructor. Program names carry no ".exe" on this system.
class AG_suite_paths : public WREN::Directory_name {
 public:
  // Builds every member from the product folder X. With `create_folders` the suite's
  // writable root is chosen (see above) and the database folders and the projects folder
  // are created in it, ignoring failures; without it nothing on disk is touched (for
  // programs that only look things up, such as the pesticide list of a console program).
  explicit AG_suite_paths(const WREN::Directory_name& product_dir, bool create_folders = true);

  // The suite folder a program belongs to: $AGROTOPE_HOME when it is set, else the folder
  // as many levels above the running program's folder as `program_subfolder` has
  // components ("agrotope" gives the parent, "QWD/convert" two levels up).
  static std::string find_suite_folder(std::string_view program_subfolder);
  // Where the suite writes when its own folder cannot be written:
  // $XDG_DATA_HOME/agrotope, or ~/.local/share/agrotope; empty when neither is known.
  static std::string user_data_folder();

  const WREN::Directory_name& get_suite_dir() const { return *this; }
  const WREN::Directory_name& get_common_dir() const { return common_dir; }
  const WREN::Directory_name& get_common_dll_dir() const { return common_dll_dir; }
  const WREN::Directory_name& get_common_manual_dir() const { return common_manual_dir; }
  const WREN::Directory_name& get_common_manual_whatnow_dir() const { return common_manual_whatnow_dir; }
  const WREN::File_name& get_bds501f_dll() const { return bds501f_dll; }
  const WREN::File_name& get_cw3220_dll() const { return cw3220_dll; }
  const WREN::File_name& get_owl501f_dll() const { return owl501f_dll; }
  const WREN::Directory_name& get_agrotope_dir() const { return agrotope_dir; }
  const WREN::Directory_name& get_agrotope_template_dir() const { return agrotope_template_dir; }
  const WREN::Directory_name& get_agrotope_manual_dir() const { return agrotope_manual_dir; }
  const WREN::Directory_name& get_agrotope_manual_whatnow_dir() const { return agrotope_manual_whatnow_dir; }
  const WREN::Directory_name& get_agrotope_default_dir() const { return agrotope_default_dir; }
  const WREN::File_name& get_agrotope_model_exe() const { return agrotope_model_exe; }
  const WREN::File_name& get_cultivar_studio_exe() const { return cultivar_studio_exe; }
  const WREN::File_name& get_profile_studio_exe() const { return profile_studio_exe; }
  const WREN::File_name& get_workspace_studio_exe() const { return workspace_studio_exe; }
  const WREN::File_name& get_runplan_studio_exe() const { return runplan_studio_exe; }
  const WREN::Directory_name& get_nimbrel_dir() const { return nimbrel_dir; }
  const WREN::Directory_name& get_nimbrel_manual_dir() const { return nimbrel_manual_dir; }
  const WREN::Directory_name& get_nimbrel_manual_whatnow_dir() const { return nimbrel_manual_whatnow_dir; }
  const WREN::File_name& get_nimbrel_exe() const { return nimbrel_exe; }
  const WREN::Directory_name& get_watershed_dir() const { return watershed_dir; }
  const WREN::Directory_name& get_watershed_manual_dir() const { return watershed_manual_dir; }
  const WREN::Directory_name& get_watershed_manual_whatnow_dir() const
  {
    return watershed_manual_whatnow_dir;
  }
  const WREN::File_name& get_basin_designer_exe() const { return basin_designer_exe; }
  const WREN::Directory_name& get_QWD_dir() const { return QWD_dir; }
  const WREN::Directory_name& get_QWD_convert_dir() const { return QWD_convert_dir; }
  const WREN::File_name& get_QWD_convert_borealwx_import_exe() const
  {
    return QWD_convert_borealwx_import_exe;
  }
  const WREN::File_name& get_QWD_convert_agrotope_exe() const { return QWD_convert_agrotope_exe; }
  const WREN::File_name& get_QWD_convert_layout_exe() const { return QWD_convert_layout_exe; }
  const WREN::File_name& get_QWD_convert_wxexport_exe() const { return QWD_convert_wxexport_exe; }
  const WREN::File_name& get_QWD_convert_przmwx_export_exe() const { return QWD_convert_przmwx_export_exe; }
  const WREN::File_name& get_QWD_intake_assistant_exe() const { return QWD_intake_assistant_exe; }
  const WREN::File_name& get_QWD_transfer_assistant_exe() const { return QWD_transfer_assistant_exe; }
  const WREN::File_name& get_QWD_interchange_schema_studio_exe() const
  {
    return QWD_interchange_schema_studio_exe;
  }
  const Database_directory_paths& get_database_paths() const { return database_paths; }
  const WREN::Directory_name& get_crop_default_dir() const { return crop_default_dir; }
  const WREN::Directory_name& get_weather_NCDC_dir() const { return weather_NCDC_dir; }
  const WREN::File_name& get_NCDC_sodstn_txt() const { return NCDC_sodstn_txt; }
  const WREN::Directory_name& get_projects_dir() const { return projects_dir; }
  const WREN::File_name& get_pesticide_txt() const { return pesticide_txt; }
  const WREN::File_name& get_lexicon_ag_lng() const { return lexicon_ag_lng; }

  // The folder that holds what the suite writes: the suite folder, or its mirror under
  // user_data_folder() when the suite folder cannot be written.
  const WREN::Directory_name& get_user_suite_dir() const { return user_suite_dir; }
  // The options file "AGROTOPE.INI": in the product folder, or in the product's mirror
  // folder when the product folder cannot be written.
  const WREN::File_name& get_options_ini() const { return options_ini; }
  // The options file that comes with the product folder itself (the same file as
  // get_options_ini() unless the product folder cannot be written).
  const WREN::File_name& get_product_options_ini() const { return product_options_ini; }

 private:
  WREN::Directory_name common_dir;
  WREN::Directory_name common_dll_dir;
  WREN::Directory_name common_manual_dir;
  WREN::Directory_name common_manual_whatnow_dir;
  WREN::File_name bds501f_dll;
  WREN::File_name cw3220_dll;
  WREN::File_name owl501f_dll;
  WREN::Directory_name agrotope_dir;
  WREN::Directory_name agrotope_template_dir;
  WREN::Directory_name agrotope_manual_dir;
  WREN::Directory_name agrotope_manual_whatnow_dir;
  WREN::Directory_name agrotope_default_dir;
  WREN::File_name agrotope_model_exe;
  WREN::File_name cultivar_studio_exe;
  WREN::File_name profile_studio_exe;
  WREN::File_name workspace_studio_exe;
  WREN::File_name runplan_studio_exe;
  WREN::Directory_name nimbrel_dir;
  WREN::Directory_name nimbrel_manual_dir;
  WREN::Directory_name nimbrel_manual_whatnow_dir;
  WREN::File_name nimbrel_exe;
  WREN::Directory_name watershed_dir;
  WREN::Directory_name watershed_manual_dir;
  WREN::Directory_name watershed_manual_whatnow_dir;
  WREN::File_name basin_designer_exe;
  WREN::Directory_name QWD_dir;
  WREN::Directory_name QWD_convert_dir;
  WREN::File_name QWD_convert_borealwx_import_exe;
  WREN::File_name QWD_convert_agrotope_exe;
  WREN::File_name QWD_convert_layout_exe;
  WREN::File_name QWD_convert_wxexport_exe;
  WREN::File_name QWD_convert_przmwx_export_exe;
  WREN::File_name QWD_intake_assistant_exe;
  WREN::File_name QWD_transfer_assistant_exe;
  WREN::File_name QWD_interchange_schema_studio_exe;
  WREN::Directory_name user_suite_dir;
  Database_directory_paths database_paths;
  WREN::Directory_name crop_default_dir;
  WREN::Directory_name weather_NCDC_dir;
  WREN::File_name NCDC_sodstn_txt;
  WREN::Directory_name projects_dir;
  WREN::File_name pesticide_txt;
  WREN::File_name lexicon_ag_lng;
  WREN::File_name options_ini;
  WREN::File_name product_options_ini;
};

// The running program's suite layout; null until the program installs one.
extern AG_suite_paths* ag_suite_paths;
// Makes `paths` the program's layout (owned from then on), replacing any earlier one.
void install_ag_suite_paths(std::unique_ptr<AG_suite_paths> paths);
// Deletes the installed layout; ag_suite_paths is null again.
void reset_ag_suite_paths();

// The program a simulation model's name means, as a project or the options give the name:
// its full path, or none with the reason ("<name>: the simulation model cannot be found in
// <folders>", or "at <paths>" for an absolute name).
struct Model_program {
  std::string path;
  std::string problem;
  bool found() const { return !path.empty(); }
};
// Finds the model program a run starts. An absolute name is taken as it is; a relative one
// (with or without folders) is looked for in `project_folder`, then beside the suite's
// programs (the running program's folder, then the agrotope and watershed folders of the
// installed layout), each ignoring letter case, and never on PATH: a project naming "rm"
// must not start the system's rm. The name is tried as written in every folder first, then,
// when it ends in ".exe", without it in every folder, as programs here carry none. Only a
// program this system can start counts (platform::program_start_problem): a Windows program
// copied with a project gives way to the suite's own model of the name without ".exe".
// Found nowhere, or found only as something that is not a program that can run: the reason.
Model_program find_model_program(std::string_view name, const std::string& project_folder);

// The suite's phrase table: its group and size, as the main program loads it.
inline constexpr const char* suite_phrase_group = "PARAMS";
inline constexpr int suite_phrase_count = 903;
// Loads the phrase table of `language` from the layout's phrase file as the program-wide
// table (replacing any loaded before), so that texts such as the descriptions of output
// variables read as they do in the main program. Empty when every phrase was read;
// otherwise why not, naming the file (the phrases read before the failure keep their text).
std::string load_suite_phrases(const AG_suite_paths& layout, const std::string& language);

// The suite folders the station importer needs, rooted at the suite's writable folder (the
// suite folder, or its mirror in the user's data folder): the database folders and the
// projects folder, created when it is built, and the NCDC station list.
class Simulation_paths : public WREN::Smart_directory_name {
 public:
  explicit Simulation_paths(const AG_suite_paths& layout);

  Database_directory_paths database_paths;
  WREN::Directory_name crop_default_dir;
  WREN::Directory_name weather_NCDC_dir;
  // The station list: in the writable folder when it is there, else the one that comes with
  // the suite folder.
  WREN::File_name NCDC_sodstn_txt;
  WREN::Smart_directory_name projects_dir;
};
