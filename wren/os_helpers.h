#pragma once
// Free functions over the file system that the file-name classes do not cover, and the
// program path texts a program fills from its own path at start.
#include <string>

namespace WREN {
class File_name;
}

// The running program's path split into its parts; empty until WREN_start runs.
extern std::string WREN_program_full_name;  // the path as given
extern std::string WREN_program_drive;      // its drive with the colon ("C:"); empty here
extern std::string WREN_program_directory;  // its folder without the drive, with the closing separator
extern std::string WREN_program_name;       // its file name with extension
extern std::string WREN_program_path;       // drive and folder ("/suite/bin/")

// Splits the program's path into the texts above. Null or empty takes the running
// executable's own path (platform::program_path).
void WREN_start(const char* program_full_path_file = nullptr);

// The name of the first plain file of the folder (by name; hidden files, whose names begin
// with ".", and folders left out). False when the folder holds none.
bool OS_get_first_file_in_dir(const char* directory, std::string& first_filename);
// Never report a further file: nothing walks a folder this way.
bool OS_get_next_file_in_dir(const char* directory, std::string& next_filename);
void OS_end_get_file_in_dir();

// Copies the bytes of a file; a destination that is a folder receives the file under the
// source's name. The copy is written beside the destination, flushed to disk and renamed
// into place, so a failed copy leaves an existing destination as it was; an existing
// destination keeps its permissions, and a destination that is a symbolic link stays one
// (the file it names gets the copy). False when either side cannot be opened, a write fails, or source and
// destination are the same file (which is then left as it is).
[[nodiscard]] bool OS_copy_file(const char* from_file, const char* to_file_or_directory);
[[nodiscard]] bool OS_copy_file(const std::string& from_file, const std::string& to_file_or_directory);
// Creates the folder (its parent must exist); true when it exists afterwards.
[[nodiscard]] bool OS_make_dir(const std::string& directory_name);
// Creates the target folder and copies the source folder's contents into it, sub-folders
// included, overwriting files of the same name; symbolic links are copied as links. Waits
// for the copy; true when every entry was copied.
[[nodiscard]] bool OS_copy_dir(const char* from_directory, const char* to_directory);
[[nodiscard]] bool OS_copy_dir(const std::string& from_directory, const std::string& to_directory);
// The "link" is a copy of the folder (OS_copy_dir).
bool OS_make_link(const char* from_file, const char* link_name);
bool OS_make_link(const std::string& from_file, const std::string& link_name);
// Removes the file (File_name::delete_completely).
bool OS_delete_file(const WREN::File_name& delete_filename);
