#pragma once
// File and folder names as path texts that know where their drive, folder, name and
// extension begin.
//
// Names come from parameter files written on Windows as well as from this system, so
// both "\" and "/" separate folders when a name is split; a drive is only a letter and ":"
// at the start ("C:"), kept in the text but meaningless here. Paths this library composes
// use "/". Every operation that touches the file system finds the name as Windows would:
// through platform::resolve_path, which ignores letter case where the exact name is missing.
#include <cstdint>
#include <string>
#include <vector>

#include "wren/struct/list.h"

namespace WREN {

class Date_time;
class Directory_name;

// Which entries list_contents_by_type returns.
enum directory_entry_type { file_entry = 0, directory_entry = 1 };

// A path text, split into drive, folder and name.
class Directory_entry_name : public std::string, public Association {
 public:
  static constexpr uint32_t none = 0xFFFFFFFFu;

  Directory_entry_name() = default;
  Directory_entry_name(const std::string& text);
  Directory_entry_name(const char* text);
  Directory_entry_name(const Directory_entry_name&) = default;
  Directory_entry_name& operator=(const Directory_entry_name&) = default;
  ~Directory_entry_name() override = default;

  // Both bases compare: as a text, and as a list element by key.
  using Association::compare;
  using std::string::compare;

  // The key is the path text; lists of names are searched by it.
  std::string& get_key(std::string& key) const override;
  // Replaces the text and splits it again.
  virtual void set(const std::string& text);
  // Finds the drive, folder and name positions: a drive is a letter and ":" at the start;
  // the folder runs from its first separator ("\" or "/") or from the start, up to the
  // name, which follows the last separator.
  virtual void partition();

  // The parts; each is empty when the text has none. The readers split the current text,
  // so they hold also after the text was changed as a string.
  std::string get_name() const;
  std::string get_drive() const;
  Directory_name get_dir() const;  // with its closing separator
  // Drive and folder; without the closing separator when `trim_trailing_directory_separator`
  // (a root folder keeps its one separator).
  Directory_name get_path(bool trim_trailing_directory_separator) const;

  // The text becomes `path` with the current name in it.
  void set_path(const Directory_name& path);
  // The text becomes `drive` (":" added when missing), the folder part and the name.
  void set_drive(const char* drive);
  // The text becomes the drive, `dir` (a "/" added when it has no closing separator) and
  // the name.
  void set_dir(const Directory_name& dir);
  // The text becomes the drive and folder followed by `name`.
  void set_name(const char* name);
  void set_name(const std::string& name) { set_name(name.c_str()); }
  // The text becomes the name alone; with `matching_path`, only when the drive and
  // folder equal it exactly.
  void remove_path();
  void remove_path(const Directory_name& matching_path);
  // remove_path with the working folder and a closing "/".
  void remove_current_path();

  // Absolute: begins with a separator or a drive.
  bool is_qualified() const;
  // The text, a separator (unless the text is empty or already ends with one) and
  // `subdir_name`. Composed paths use "/" on this system, URL or not.
  std::string qualify_to(const std::string& subdir_name, bool URL = false) const;
  // Makes the text absolute against the working folder: leading "../" components step up
  // from it, the rest is appended as it stands (a "./" stays). Qualified texts are kept.
  // Returns true.
  bool qualify();
  // The same against `folder` (a document's own folder) instead of the working folder; a
  // relative `folder` is taken from the working folder, an empty one is the working folder.
  bool qualify_in(const std::string& folder);
  // Rewrites the text relative to an absolute folder: inside that folder the bare rest;
  // otherwise "../" for every folder of the target below the common part, then the rest of
  // the name's folder. A name that only shares a prefix of text ("maize2" and "maize") is
  // not inside. A name on another drive is left qualified.
  void make_relative_to(const Directory_name& fully_qualified_target_dir);
  // The text before the last separator ("/" or "\"), or the whole text when it has none.
  Directory_name parent_path(bool unused = false) const;

  // Appends one new name per entry of the folder this text names to `sub_list`, which
  // owns them: the plain files or the sub-folders, names beginning with "." left out,
  // sorted by name. `qualified` gives this folder's text, "/" and the entry name;
  // otherwise the bare entry name.
  void list_contents_by_type(Bidirectional_list& sub_list, bool qualified, directory_entry_type type) const;

 protected:
  bool partitioned = false;
  uint32_t drive_pos = none;
  uint32_t dir_pos = none;
  uint32_t name_pos = none;
};

// A folder path, without a closing separator as the system reports folders.
class Directory_name : public Directory_entry_name {
 public:
  // The working folder.
  Directory_name();
  Directory_name(const std::string& text) : Directory_entry_name(text) {}
  Directory_name(const char* text) : Directory_entry_name(text) {}

  // Creates every folder along the path that is missing. False, creating nothing, when the
  // text holds "noname" anywhere; otherwise true when the folder exists afterwards.
  [[nodiscard]] bool create() const;
  // The working folder becomes this folder; true when that succeeded.
  bool set_as_current_working_directory() const;
  // True when the text names an existing folder.
  bool exists() const;
  // Removes the folder with everything in it, without changing the working folder.
  // Symbolic links are removed themselves and never followed. Names beginning with "."
  // are hidden and left in place (so the folder then stays). With
  // `keep_annual_and_harvest` the files "annual.xls" and "harvest.xls" (any letter case)
  // are kept. Files that cannot be removed are appended to `problem_files`, each followed
  // by ", ", and make the result false. A folder that cannot be opened is left alone (true).
  // Refused outright, with false: "", "/", ".", "..", the home folder, any folder that holds
  // the working folder, and a name that is itself a symbolic link.
  bool delete_completely(std::string& problem_files, bool keep_annual_and_harvest) const;
};

// One file type the file dialogs offer: its key is the preferred extension.
class File_type_description_V3 : public Association {
 public:
  std::string preferred_extension;
  std::string filter_label;
  std::string wildcard_filter;

  File_type_description_V3(const char* preferred_extension, const char* filter_label,
                           const char* wildcard_filter);
  std::string& get_key(std::string& key) const override;
  // filter_label(*.EXT)|wildcard| as a file dialog's filter: "Simulation control(*.SIM)|*.SIM|".
  std::string& label(std::string& buffer) const override;
};

// A file name: a path text with an extension and the file types the dialogs offer for it.
class File_name : public Directory_entry_name {
 public:
  File_name() = default;
  File_name(const std::string& text);
  // The text is `fname` (empty when null). With a filter label or a wildcard one file type
  // is added (the wildcard defaults to "*." + extension); a preferred extension replaces
  // the text's extension. File_name("noname", "SIM", "Simulation control", "*.SIM") is
  // noname.SIM with one file type.
  File_name(const char* fname, const char* i_preferred_extension = nullptr,
            const char* i_filter_label = nullptr, const char* i_wildcard_filter = nullptr);
  // Copies the text and the file types.
  File_name(const File_name& other);
  // The text of `from_copy` with its extension replaced (set_ext); no file types.
  File_name(const File_name& from_copy, const std::string& ext_override);
  File_name(const File_name& from_copy, const char* ext_override);
  // The name placed in the folder (set_path).
  File_name(const Directory_name& directory, const File_name& unqualified_filename);
  // Copies the text and the file types.
  File_name& operator=(const File_name& other);
  ~File_name() override = default;

  // Where a name written inside a file leads; the models and the editors' checks follow
  // this one rule. A relative name is taken from `holder_folder`, the folder of the file
  // that holds the name, when the file is there; otherwise from `working_folder` (the
  // program's working folder when empty), as files written for a model that runs in
  // another folder name their files. In neither place, the name from `holder_folder`, where
  // a new file goes. Both lookups take "\" as a separator and ignore letter case; the
  // result is a full path (an empty `holder_folder` is the working folder). An empty name
  // stays empty and an absolute one as it is.
  File_name found_in(const std::string& holder_folder,
                     const std::string& working_folder = std::string()) const;
  // The places found_in looks, in its order and each once, as full paths: what a message
  // names when the file is in none of them.
  std::vector<std::string> places_in(const std::string& holder_folder,
                                     const std::string& working_folder = std::string()) const;

  std::string& get_key(std::string& key) const override;
  using Directory_entry_name::set;
  void set(const std::string& text) override;
  // Splits as a path and finds the extension: the last "." of the name part, none when
  // the name has no ".".
  void partition() override;
  // Replaces the text (the file types stay as they are).
  virtual void set(const File_name& other);
  // The four parts joined as given.
  virtual void set(const char* drive, const char* dir, const char* file, const char* ext);
  virtual void set(const char* text);
  // With the flag, copies of the other's file types are appended first; then the text is
  // replaced.
  virtual void set(const File_name& other, bool copy_type_descriptions);
  void assign(const std::string& text) { set(text); }

  std::string get() const { return *this; }
  // The name without its extension.
  std::string get_file() const;
  // The extension with its dot, or empty.
  std::string get_ext() const;
  // The name with its extension.
  std::string get_file_ext() const;

  // The extension equals `valid_ext` (a "." put in front when it has none), letter case
  // ignored. Switches the program-wide comparison mode to ignoring case for the rest of
  // the run.
  bool ext_is(const char* valid_ext) const;
  // The name becomes `name` followed by the current extension; the folder is kept.
  void set_file(const char* name);
  // The text up to the extension, "." unless `extension` begins with one, and `extension`;
  // null gives "." + get_preferred_extension().
  void set_ext(const char* extension);

  // True when the file (the text up to its first "#", an anchor of a page) exists as a
  // plain file.
  bool exists() const;
  // The file's last modification, local time, seconds rounded down to even; when it
  // cannot be read, the date becomes today and the time is left as it was.
  Date_time& get_date_time(Date_time& date_time_buffer) const;
  // Opens the file with the desktop's viewer; true when the viewer could be started.
  bool invoke_viewer() const;
  // Hands the file to the print spooler ("lp"); true when it could be started.
  bool invoke_printer() const;

  // Those of the first file type, or "*" when there is none.
  std::string get_preferred_extension() const;
  std::string get_filter_label() const;
  std::string get_wildcard_filter() const;
  // Replaces the first file type's label; nothing when there is none.
  void set_filter_label(const std::string& label);
  // The label of every file type joined: the filter string of a file dialog.
  std::string get_file_type_pattern_for_Windows() const;
  void add_file_type(const char* preferred_extension, const char* filter_label, const char* wildcard_filter);
  void add_file_type(const File_type_description_V3& description);
  const Association_list& get_file_type_descriptions() const { return file_type_descriptions; }

  // Removes the file; a file that does not exist counts as removed. False when the system
  // refuses (no access, a folder, a read-only file system ...).
  bool delete_completely() const;

 protected:
  uint32_t ext_pos = none;
  Association_list file_type_descriptions;

 private:
  void copy_types_from(const File_name& other);
};

// A file placed in the sub-folder named after another file: the output of a run beside
// C:\runs\maize.sim goes to C:\runs\maize\. Constructing one creates that folder.
class Subdir_file_name : public File_name {
 public:
  Subdir_file_name(const File_name& filename_in_parent_dir, const File_name& name_ext);
  // The name `name` with the preferred extension `ext`.
  Subdir_file_name(const File_name& filename_in_parent_dir, const std::string& name, const std::string& ext);
  // The sub-folder is the parent file's text without its extension (only a "." of the
  // name part counts); it is created and becomes this name's folder.
  void set_path_from_filename(const File_name& dir_entry_in_parent_dir);
};

}  // namespace WREN
