/*
 * Makes folder paths level by level, gives file names their file types, finds list entries by key
 * or alias, and sets up the folders of an import run. Building a Simulation_paths joins the folder
 * pieces: it derives its paths from the user's suite folder, picks the station list and then makes
 * folders on disk, so merely constructing one changes the file system.
 */
#include "convert/common/suite_folders.h"

#include <filesystem>
#include <system_error>

#include "platform/os/path_map.h"
#include "platform/os/text_compare.h"

namespace WREN {

namespace {

void make_folder(const std::string& text)
{
  // The result goes to ec instead of being thrown, so one prefix that fails does not stop the
  // longer ones after it.
  std::error_code ec;
  std::filesystem::create_directory(platform::resolve_path(text), ec);
}

}  // namespace

bool Smart_directory_name::create() const
{
  const std::string& text = *this;
  // For "/a/b" the leading separator is skipped and "/a" is made here; the whole path follows
  // below. Parents come first because create_directory makes only one level.
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] == '\\' || text[i] == '/') && i > 0) make_folder(text.substr(0, i));
  if (!text.empty() && text != "noname") make_folder(text);
  return true;
}

Filtered_file_name::Filtered_file_name(const char* name, const char* extension, const char* description,
                                       const char* filter)
    : Smart_file_name(std::string(name ? name : ""))
{
  set_ext(extension);
  if (description || filter) {
    const std::string ext = extension ? (extension[0] == '.' ? extension + 1 : extension) : "";
    const std::string wildcard = filter ? filter : "*." + ext;
    add_file_type(ext.c_str(), description ? description : "", wildcard.c_str());
  }
}

Filtered_file_name& Filtered_file_name::operator=(const Filtered_file_name& other)
{
  // set appends file types, so assigning an object to itself would double its list.
  if (this != &other) set(other, true);
  return *this;
}

std::string Filtered_file_name::get_preferred_extension() const
{
  if (file_type_descriptions.count() > 0) return File_name::get_preferred_extension();
  const std::string ext = get_ext();
  return ext.empty() ? ext : ext.substr(1);
}

Association* Aliased_association_list::find(std::string_view key, bool case_sensitive)
{
  if (Association* found = Association_list::find(key, case_sensitive)) return found;
  // The list's find has set the comparison mode the caller asked for.
  for (Container_item* item = aliases.move_to_head(); item; item = aliases.move_to_next()) {
    const auto* alias = static_cast<const Alias*>(item);
    // This second lookup is the list's own, so an alias of an alias is not followed, and the first
    // matching alias decides even when its key is absent.
    if (platform::text_equal(alias->alias, key)) return Association_list::find(alias->key, true);
  }
  return nullptr;
}

void Aliased_association_list::add_alias(std::string_view key, std::string_view alias)
{
  aliases.append(new Alias(alias, key));
}

}  // namespace WREN

namespace {

std::string station_list_in(const WREN::Directory_name& weather_NCDC_dir, const AG_suite_paths& layout)
{
  WREN::File_name own(weather_NCDC_dir, WREN::File_name("sodstn.txt"));
  if (own.exists()) return own;
  return layout.get_NCDC_sodstn_txt();
}

}  // namespace

// Members are initialised in declaration order: weather_NCDC_dir must stay declared before
// NCDC_sodstn_txt, which is worked out from it.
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
    WREN::Smart_directory_name(*dir).create();
  projects_dir.create();
}
