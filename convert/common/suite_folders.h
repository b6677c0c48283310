#pragma once
// The converters' file-name layer: a folder name that makes every folder of its path, a file
// name with the file types a file dialog offers, an association list that also answers to
// aliases, and the suite folder set that the station importer builds at start.
#include <string>
#include <string_view>

#include "agrotope/cpp/suite_paths.h"
#include "wren/file_sys/file_name.h"
#include "wren/struct/list.h"

namespace WREN {

// A folder name that can make every folder of its path.
class Smart_directory_name : public Directory_name {
 public:
  using Directory_name::Directory_name;
  Smart_directory_name(const Directory_name& name) : Directory_name(name) {}

  // For each separator ("\" or "/") the text before it is made a folder when it is not
  // empty; then the whole path, unless it is "noname". Failures (an existing folder, no
  // rights) are ignored: the result is always true.
  bool create() const;
};

class Smart_file_name : public File_name {
 public:
  using File_name::File_name;
};

// A file type: extension (without the dot; the key), description and wildcard filter.
class File_type_description : public File_type_description_V3 {
 public:
  File_type_description(const char* extension, const char* description, const char* filter)
      : File_type_description_V3(extension, description, filter)
  {
  }
};

// A file name whose first file type is the file's own.
class Filtered_file_name : public Smart_file_name {
 public:
  // The name (empty when null), its extension set to `extension` (a dot put in front unless
  // it has one; with none, the preferred extension). With a description or a filter, one
  // file type: the extension, the description (empty when null) and the filter ("*." and
  // the extension when null).
  explicit Filtered_file_name(const char* name = nullptr, const char* extension = nullptr,
                              const char* description = nullptr, const char* filter = nullptr);
  Filtered_file_name(const Filtered_file_name& other) = default;
  // Appends copies of the other's file types and takes its name.
  Filtered_file_name& operator=(const Filtered_file_name& other);

  // The extension of the first file type; the name's own extension (without its dot) when
  // there is none.
  std::string get_preferred_extension() const;
};

// An alias (the key) for the key of an element of an Aliased_association_list.
class Alias : public Item {
 public:
  Alias(std::string_view i_alias, std::string_view i_key) : alias(i_alias), key(i_key) {}
  std::string alias;
  std::string key;
};

class Aliased_association_list : public Association_list {
 public:
  using Association_list::find;
  // The list's own find; when that finds nothing, the alias equal to the key (with the same
  // case rule) and the list's find again with the key it stands for (case-sensitive).
  Association* find(std::string_view key, bool case_sensitive);
  // An alias `alias` for the element keyed `key`.
  void add_alias(std::string_view key, std::string_view alias);

 private:
  Unidirectional_list aliases;
};

}  // namespace WREN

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
