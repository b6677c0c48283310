#pragma once
// File and folder names with a little more to them: a folder name that makes every folder of
// its path, and a file name whose first file type is the file's own.
#include "wren/file_sys/file_name.h"

namespace WREN {

// A folder name that can make every folder of its path.
class Smart_directory_name : public Directory_name {
 public:
  using Directory_name::Directory_name;
  Smart_directory_name(const Directory_name& name) : Directory_name(name) {}

  // For each separator ("\" or "/") the text before it is made a folder when it is not
  // empty; then the whole path, unless it is "noname". Failures (an existing folder, no
  // rights) are ignored: the result is always true.
  [[nodiscard]] bool create() const;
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

}  // namespace WREN
