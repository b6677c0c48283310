/*
 * Splits path texts into drive, folder, name and extension, rebuilds them from changed parts, and
 * does the file system work that goes with them: finding, listing, dating, creating and deleting.
 * A name is itself a string; the setters compose a new text and pass it to set, which stores it
 * and calls partition. The getters split the text afresh, so they do not depend on the stored
 * positions. Both kinds of slash count as separators when a text is read, and lookups and
 * deletions first turn it into a native path with platform::resolve_path.
 */
#include "wren/file_sys/file_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/os/path_map.h"
#include "platform/os/process.h"
#include "platform/os/text_compare.h"
#include "platform/os/working_folder.h"
#include "wren/datetime/date_time.h"

namespace WREN {

namespace {

constexpr uint32_t none = Directory_entry_name::none;

bool is_sep(char c)
{
  return c == '/' || c == '\\';
}

bool has_drive(std::string_view t)
{
  return t.size() >= 2 && t[1] == ':' && ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z'));
}

// Offsets into the text, with none for an absent part. The name offset is always set and equals
// the length of the text when nothing follows the last separator. The ext offset is that of the
// dot itself.
struct Parts {
  uint32_t drive = none;
  uint32_t dir = none;
  uint32_t name = 0;
  uint32_t ext = none;
};

// One pass finds the first and the last separator after the drive. "C:\soil\loam.sil" gives drive
// 0, dir 2, name 8 and ext 12; "C:loam.sil" has no dir and its name starts at 2.
Parts split(std::string_view t)
{
  Parts p;
  size_t start = 0;
  size_t name = 0;
  if (has_drive(t)) {
    p.drive = 0;
    start = name = 2;
  }
  for (size_t i = start; i < t.size(); ++i) {
    if (is_sep(t[i])) {
      if (p.dir == none) p.dir = static_cast<uint32_t>(start);
      name = i + 1;
    }
  }
  p.name = static_cast<uint32_t>(name);
  size_t dot = t.rfind('.');
  // A dot before the name belongs to a folder: in "a.b/loam" the dot is at 1 and the name at 4, so
  // there is no extension.
  if (dot != std::string_view::npos && dot >= name) p.ext = static_cast<uint32_t>(dot);
  return p;
}

std::string working_folder()
{
  std::error_code ec;
  std::filesystem::path p = std::filesystem::current_path(ec);
  return ec ? std::string() : p.string();
}

// The path components between separators, empty ones left out.
std::vector<std::string> components(std::string_view path)
{
  std::vector<std::string> out;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && is_sep(path[i])) ++i;
    size_t j = i;
    while (j < path.size() && !is_sep(path[j])) ++j;
    if (j > i) out.emplace_back(path.substr(i, j - i));
    i = j;
  }
  return out;
}

// Changes ASCII letters only, so the result does not vary with the locale and the bytes of other
// characters stay as they are.
std::string lower(std::string s)
{
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool less_by_name(const std::string& a, const std::string& b)
{
  std::string la = lower(a), lb = lower(b);
  // Names that differ only in case fall back to the plain compare, which keeps the order definite:
  // "Loam" comes before "loam".
  return la != lb ? la < lb : a < b;
}

std::string real_path(const std::string& path)
{
  // With a null buffer realpath allocates the result, which has to be released with free. It fails
  // for a path that does not exist, and the caller then gets an empty text.
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return {};
  std::string out(r);
  std::free(r);
  return out;
}

bool holds(const std::string& folder, const std::string& inner)
{
  if (folder.empty() || inner.empty()) return false;
  if (folder == "/") return true;
  // The character after the prefix must be a slash, or "/data/ru" would seem to hold "/data/run".
  // Both paths have to be canonical, without a trailing slash.
  return inner == folder || (inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 &&
                             inner[folder.size()] == '/');
}

// Folders a recursive delete must never touch.
bool refused_for_delete(const std::string& text, const std::string& native)
{
  if (text.empty() || native.empty()) return true;
  for (const char* bad : {"/", "\\", ".", "..", "./", "../", ".\\", "..\\"})
    if (text == bad) return true;
  // Links and ".." steps are resolved before the comparisons, so another spelling of the root,
  // home or working folder is refused as well.
  std::string canon = real_path(native);
  if (canon.empty()) return false;  // nothing there to delete
  if (canon == "/") return true;
  if (const char* home = std::getenv("HOME"))
    if (*home && real_path(home) == canon) return true;
  // Refuses the working folder and every folder above it: with "/data/run" as working folder,
  // "/data" cannot be deleted.
  return holds(canon, real_path(working_folder()));
}

// Removes what the open folder `fd` holds (names beginning with "." left in place) and
// closes it. False when some file could not be removed.
bool remove_contents(int fd, const std::string& path, bool keep_annual_and_harvest,
                     std::string& problem_files)
{
  // From here the stream owns fd, so closedir closes it too. The calls below go on using fd and
  // must therefore come before closedir.
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return true;
  }
  // The names are gathered before anything is removed, because removing entries during a readdir
  // scan leaves it open whether later ones are returned.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  std::sort(names.begin(), names.end(), less_by_name);

  bool ok = true;
  for (const std::string& name : names) {
    struct stat st;
    // Looks at a link itself, so a link to a folder does not pass the folder test below and its
    // target is not entered.
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    std::string entry_path = path + "/" + name;
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW makes the open fail if the name has become a link since it was examined. The
      // recursive call takes over the descriptor and closes it.
      int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      // A failure below is remembered but does not stop the walk, so the remaining entries are
      // still tried and problem_files collects the files that resisted.
      if (!remove_contents(sub, entry_path, keep_annual_and_harvest, problem_files)) ok = false;
      ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);  // stays when hidden or kept files remain
      continue;
    }
    // Applies at every depth and ignores case. A folder holding a kept file is not empty, so its
    // own removal fails and it stays, without counting as a problem.
    if (keep_annual_and_harvest) {
      std::string l = lower(name);
      if (l == "annual.xls" || l == "harvest.xls") continue;
    }
    // Links, folder links included, are removed themselves.
    if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
      ok = false;
      problem_files += entry_path + ", ";
    }
  }
  ::closedir(d);
  return ok;
}

}  // namespace

// ---------------------------------------------------------------- Directory_entry_name

Directory_entry_name::Directory_entry_name(const std::string& text) : std::string(text)
{
  partition();
}

Directory_entry_name::Directory_entry_name(const char* text) : std::string(text ? text : "")
{
  partition();
}

std::string& Directory_entry_name::get_key(std::string& key) const
{
  key = *this;
  return key;
}

void Directory_entry_name::set(const std::string& text)
{
  std::string::assign(text);
  partition();
}

void Directory_entry_name::partition()
{
  // The whole text is split again after each change, since a new drive or folder shifts the
  // offsets of all that follows.
  Parts p = split(*this);
  drive_pos = p.drive;
  dir_pos = p.dir;
  name_pos = p.name;
  partitioned = true;
}

std::string Directory_entry_name::get_name() const
{
  return substr(split(*this).name);
}

std::string Directory_entry_name::get_drive() const
{
  Parts p = split(*this);
  if (p.drive == none) return {};
  // The drive ends where the folder begins or, in a text such as "C:loam.sil", where the name
  // begins; either way the colon is included.
  return substr(p.drive, (p.dir != none ? p.dir : p.name) - p.drive);
}

Directory_name Directory_entry_name::get_dir() const
{
  Parts p = split(*this);
  if (p.dir == none) return Directory_name(std::string());
  return Directory_name(substr(p.dir, p.name - p.dir));
}

Directory_name Directory_entry_name::get_path(bool trim_trailing_directory_separator) const
{
  Parts p = split(*this);
  std::string path = substr(0, p.name);
  if (trim_trailing_directory_separator && !path.empty() && is_sep(path.back())) {
    size_t root = p.drive != none ? 3 : 1;  // "/" or "C:\" stays a root
    if (path.size() > root) path.pop_back();
  }
  return Directory_name(path);
}

void Directory_entry_name::set_path(const Directory_name& path)
{
  set(path.qualify_to(get_name()));
}

void Directory_entry_name::set_drive(const char* drive)
{
  std::string d = drive ? drive : "";
  if (!d.empty() && d.back() != ':') d += ':';
  set(d + get_dir() + get_name());
}

void Directory_entry_name::set_dir(const Directory_name& dir)
{
  // The drive is kept and only the folder replaced: "C:\soil\loam.sil" with "/crop" becomes
  // "C:/crop/loam.sil". An empty dir leaves drive and name alone, with no separator added.
  std::string t = get_drive() + dir;
  if (!dir.empty() && !is_sep(dir.back())) t += '/';
  set(t + get_name());
}

void Directory_entry_name::set_name(const char* name)
{
  set(get_path(false) + (name ? name : ""));
}

void Directory_entry_name::remove_path()
{
  set(get_name());
}

void Directory_entry_name::remove_path(const Directory_name& matching_path)
{
  // The match is exact, including case and the trailing separator, because get_path(false) keeps
  // it: "/data/" matches "/data/loam.sil" but "/data" does not.
  if (static_cast<const std::string&>(get_path(false)) == static_cast<const std::string&>(matching_path))
    set(get_name());
}

void Directory_entry_name::remove_current_path()
{
  std::string cwd = working_folder();
  // The separator is added to suit the exact match in remove_path.
  if (cwd.empty() || cwd.back() != '/') cwd += '/';
  remove_path(Directory_name(cwd));
}

bool Directory_entry_name::is_qualified() const
{
  return (!empty() && is_sep(front())) || has_drive(*this);
}

std::string Directory_entry_name::qualify_to(const std::string& subdir_name, bool /*URL*/) const
{
  std::string t = *this;
  // An empty folder adds no separator, as a leading one would turn a relative name into a path
  // from the root.
  if (!t.empty() && !is_sep(t.back())) t += '/';
  return t + subdir_name;
}

bool Directory_entry_name::qualify()
{
  return qualify_in(std::string());
}

bool Directory_entry_name::qualify_in(const std::string& base_folder)
{
  // A drive alone is enough to count as qualified, so "C:loam.sil" is left unchanged.
  if (is_qualified()) return true;
  std::string folder = working_folder();
  if (!base_folder.empty()) {
    Directory_entry_name base(base_folder);
    // A relative base is itself placed in the working folder first. This recursion ends there,
    // since qualify passes an empty base.
    base.qualify();
    folder = base;
    while (folder.size() > 1 && is_sep(folder.back())) folder.pop_back();
    std::replace(folder.begin(), folder.end(), '\\', '/');
  }
  if (folder.empty()) return true;
  std::string_view rest(*this);
  for (;;) {
    if (rest.size() >= 2 && rest[0] == '.' && is_sep(rest[1])) {
      rest.remove_prefix(2);  // "./" names the folder itself
    } else if (rest.size() >= 3 && rest[0] == '.' && rest[1] == '.' && is_sep(rest[2])) {
      // Each leading "../" takes one folder off the end: "../loam.sil" in "/data/soil" becomes
      // "/data/loam.sil". At the root it stays at the root. Such steps further inside the name are
      // not resolved.
      size_t slash = folder.rfind('/');
      folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
      rest.remove_prefix(3);
    } else {
      break;
    }
  }
  std::string tail(rest);
  std::replace(tail.begin(), tail.end(), '\\', '/');
  if (folder.back() != '/') folder += '/';
  set(folder + tail);
  return true;
}

void Directory_entry_name::make_relative_to(const Directory_name& fully_qualified_target_dir)
{
  Directory_entry_name q(*this);
  q.qualify();
  const std::string& Q = q;
  std::string target = fully_qualified_target_dir;
  while (target.size() > 1 && is_sep(target.back()) && !(has_drive(target) && target.size() == 3))
    target.pop_back();
  if (target.empty()) {
    set(Q);
    return;
  }
  // A target that is a prefix of the path needs no "../" steps, only cutting off. The separator
  // test below keeps "/database/x" from being taken as lying in "/data"; it goes on to the
  // comparison by components.
  if (Q.compare(0, target.size(), target) == 0) {
    if (is_sep(target.back())) {  // a root folder
      set(Q.substr(target.size()));
      return;
    }
    if (Q.size() == target.size()) {
      set(".");
      return;
    }
    if (is_sep(Q[target.size()])) {
      set(Q.substr(target.size() + 1));
      return;
    }
  }
  Directory_entry_name t(target + "/");
  // No relative path leads from one drive to another, so the qualified name is stored instead.
  if (lower(q.get_drive()) != lower(t.get_drive())) {
    set(Q);
    return;
  }
  std::string q_dir = q.get_path(false);
  std::string t_dir = t.get_path(false);
  std::vector<std::string> qc = components(std::string_view(q_dir).substr(q.get_drive().size()));
  std::vector<std::string> tc = components(std::string_view(t_dir).substr(t.get_drive().size()));
  size_t common = 0;
  while (common < qc.size() && common < tc.size() && qc[common] == tc[common]) ++common;
  std::string rel;
  // One step up for each target folder beyond the common ones, then down to the file. For
  // "/data/soil/loam.sil" and target "/data/crop" one component is common, rel is "../soil" and
  // the result "../soil/loam.sil".
  for (size_t i = common; i < tc.size(); ++i) rel += "../";
  for (size_t i = common; i < qc.size(); ++i) {
    if (i > common) rel += '/';
    rel += qc[i];
  }
  set(q.get_name());
  if (!rel.empty()) set_path(Directory_name(rel));
}

Directory_name Directory_entry_name::parent_path(bool) const
{
  // The last separator of either kind, so a Windows-made name inside a qualified folder
  // ("/data\soil\loam.sil") keeps its folder.
  size_t pos = find_last_of("/\\");
  if (pos == std::string::npos) return Directory_name(static_cast<const std::string&>(*this));
  return Directory_name(substr(0, pos));
}

void Directory_entry_name::list_contents_by_type(Bidirectional_list& sub_list, bool qualified,
                                                 directory_entry_type type) const
{
  std::string folder = platform::resolve_path(*this);
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    struct stat st;
    // Links are followed here, so a link to a folder is listed as a folder; one whose target is
    // missing is left out.
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0) continue;
    bool wanted = type == directory_entry ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    if (wanted) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(), less_by_name);
  // Each entry is a new object handed to sub_list. The names were sorted first because readdir
  // returns them in no set order.
  for (const std::string& n : names) sub_list.append(new Directory_entry_name(qualified ? qualify_to(n) : n));
}

// ---------------------------------------------------------------- Directory_name

Directory_name::Directory_name() : Directory_entry_name(working_folder()) {}

bool Directory_name::create() const
{
  if (find("noname") != std::string::npos || empty()) return false;
  std::string native = platform::resolve_path(*this);
  std::error_code ec;
  std::filesystem::create_directories(native, ec);
  // The result is judged by whether the folder is there afterwards, because create_directories
  // returns false for one that already existed.
  return std::filesystem::is_directory(native, ec);
}

bool Directory_name::set_as_current_working_directory() const
{
  std::string native = platform::resolve_path(*this);
  // An empty text from change_working_folder means success.
  return !native.empty() && platform::change_working_folder(native).empty();
}

bool Directory_name::exists() const
{
  std::string native = platform::resolve_path(*this);
  struct stat st;
  return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Directory_name::delete_completely(std::string& problem_files, bool keep_annual_and_harvest) const
{
  std::string native = platform::resolve_path(*this);
  if (refused_for_delete(*this, native)) return false;
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) return true;
  // A link given as the folder is neither followed nor removed; the call fails.
  if (S_ISLNK(st.st_mode)) return false;
  int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return true;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  bool ok = remove_contents(fd, native, keep_annual_and_harvest, problem_files);
  ::rmdir(native.c_str());  // stays when hidden or kept files remain
  return ok;
}

// ---------------------------------------------------------------- File_type_description_V3

File_type_description_V3::File_type_description_V3(const char* ext, const char* label, const char* wildcard)
    : preferred_extension(ext ? ext : ""),
      filter_label(label ? label : ""),
      wildcard_filter(wildcard ? wildcard : "")
{
}

std::string& File_type_description_V3::get_key(std::string& key) const
{
  key = preferred_extension;
  return key;
}

std::string& File_type_description_V3::label(std::string& buffer) const
{
  // Gives one entry of a file dialog filter: "sil", "Soil " and "*.sil" become "Soil
  // (*.sil)|*.sil|". The extension is expected without its dot, which is added here.
  buffer = filter_label + "(*." + preferred_extension + ")|" + wildcard_filter + "|";
  return buffer;
}

// ---------------------------------------------------------------- File_name

File_name::File_name(const std::string& text)
{
  set(text);
}

File_name::File_name(const char* fname, const char* i_preferred_extension, const char* i_filter_label,
                     const char* i_wildcard_filter)
{
  set(std::string(fname ? fname : ""));
  // An extension alone registers no file type; a label or a wildcard is needed for that. The
  // extension is still put on the name below.
  if (i_filter_label || i_wildcard_filter) {
    std::string ext = i_preferred_extension ? i_preferred_extension : "";
    std::string wildcard = i_wildcard_filter ? i_wildcard_filter : "*." + ext;
    add_file_type(ext.c_str(), i_filter_label, wildcard.c_str());
  }
  if (i_preferred_extension && *i_preferred_extension)
    set_ext((std::string(*i_preferred_extension == '.' ? "" : ".") + i_preferred_extension).c_str());
}

File_name::File_name(const File_name& other) : Directory_entry_name(other)
{
  copy_types_from(other);
  // The base constructor runs only the base partition, which does not know ext_pos, so it has to
  // be filled here.
  partition();
}

File_name::File_name(const File_name& from_copy, const std::string& ext_override)
{
  set(from_copy.get());
  set_ext(ext_override.c_str());
}

File_name::File_name(const File_name& from_copy, const char* ext_override)
{
  set(from_copy.get());
  set_ext(ext_override);
}

File_name::File_name(const Directory_name& directory, const File_name& unqualified_filename)
{
  set(unqualified_filename.get());
  set_path(directory);
}

File_name& File_name::operator=(const File_name& other)
{
  // Without this test, assigning a name to itself would empty the very list that is to be copied.
  if (this != &other) {
    file_type_descriptions.delete_all();
    copy_types_from(other);
    set(other.get());
  }
  return *this;
}

void File_name::copy_types_from(const File_name& other)
{
  // Each description is duplicated, so the two names do not share objects and either can change
  // its label or drop its list alone.
  for (auto* n = other.file_type_descriptions.get_head(); n; n = n->next)
    if (auto* t = dynamic_cast<const File_type_description_V3*>(n->get())) add_file_type(*t);
}

std::string& File_name::get_key(std::string& key) const
{
  key = *this;
  return key;
}

void File_name::set(const std::string& text)
{
  Directory_entry_name::set(text);
}

void File_name::partition()
{
  Directory_entry_name::partition();
  ext_pos = split(*this).ext;
}

void File_name::set(const File_name& other)
{
  set(other.get());
}

void File_name::set(const char* drive, const char* dir, const char* file, const char* ext)
{
  std::string t;
  for (const char* part : {drive, dir, file, ext})
    if (part) t += part;
  set(t);
}

void File_name::set(const char* text)
{
  set(std::string(text ? text : ""));
}

void File_name::set(const File_name& other, bool copy_type_descriptions)
{
  // Adds to the descriptions already held, where operator= replaces them. The test for itself
  // prevents appending to the list while it is being walked.
  if (copy_type_descriptions && &other != this) copy_types_from(other);
  set(other.get());
}

std::string File_name::get_file() const
{
  Parts p = split(*this);
  uint32_t end = p.ext != none ? p.ext : static_cast<uint32_t>(size());
  return substr(p.name, end - p.name);
}

std::string File_name::get_ext() const
{
  Parts p = split(*this);
  return p.ext == none ? std::string() : substr(p.ext);
}

std::string File_name::get_file_ext() const
{
  return get_name();
}

bool File_name::ext_is(const char* valid_ext) const
{
  platform::set_text_compare_ignore_case();
  std::string wanted = valid_ext ? valid_ext : "";
  // A missing dot is supplied, so "sil" and ".SIL" both match "loam.sil". Null or empty becomes
  // ".", which matches only a name ending in a dot.
  if (wanted.empty() || wanted[0] != '.') wanted.insert(0, ".");
  return lower(get_ext()) == lower(wanted);
}

void File_name::set_file(const char* name)
{
  // The old extension is put back on, so name should come without one: "clay" turns "loam.sil"
  // into "clay.sil".
  set_name(std::string(name ? name : "") + get_ext());
}

void File_name::set_ext(const char* extension)
{
  Parts p = split(*this);
  std::string t = p.ext != none ? substr(0, p.ext) : static_cast<const std::string&>(*this);
  // Null means the preferred extension, while an empty text leaves just the dot: "loam.sil"
  // becomes "loam.".
  std::string e = extension ? std::string(extension) : get_preferred_extension();
  if (e.empty() || e[0] != '.') t += '.';
  set(t + e);
}

std::vector<std::string> File_name::places_in(const std::string& holder_folder,
                                              const std::string& working_folder) const
{
  std::vector<std::string> places;
  if (empty()) return places;
  if (is_qualified()) {
    places.push_back(*this);
    return places;
  }
  // The order is the search order: the holder's folder comes before the working folder. An empty
  // folder text stands for the process's working folder, and when both lead to the same path it is
  // listed once.
  for (const std::string* folder : {&holder_folder, &working_folder}) {
    Directory_entry_name place(static_cast<const std::string&>(*this));
    place.qualify_in(*folder);
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

File_name File_name::found_in(const std::string& holder_folder, const std::string& working_folder) const
{
  File_name found(*this);
  const std::vector<std::string> places = places_in(holder_folder, working_folder);
  if (places.empty()) return found;
  const auto there = std::find_if(places.begin(), places.end(),
                                  [](const std::string& place) { return File_name(place).exists(); });
  // When the file is in none of the places, the first one is used, so a missing file is named as
  // if it were in the holder's folder. The file types come along with the copy.
  found.set(there != places.end() ? *there : places.front());
  return found;
}

bool File_name::exists() const
{
  // Text from the first "#" on is not part of the file's path: "loam.xls#2" is tested as
  // "loam.xls". A name that starts with "#" does not exist.
  std::string t = substr(0, find('#'));
  if (t.empty()) return false;
  std::string native = platform::resolve_path(t);
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Date_time& File_name::get_date_time(Date_time& date_time_buffer) const
{
  std::string native = platform::resolve_path(get());
  struct stat st;
  std::tm local{};
  if (!native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::access(native.c_str(), R_OK) == 0 && ::localtime_r(&st.st_mtime, &local)) {
    date_time_buffer.Date::set(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                               static_cast<unsigned>(local.tm_mday));
    // Seconds are rounded down to an even number: 12:30:07 is stored as 45006, which is 12:30:06.
    // Times compared with this one need the same rounding.
    date_time_buffer.seconds =
        static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + (local.tm_sec / 2) * 2);
  } else {
    date_time_buffer.Date::computers_date();
  }
  return date_time_buffer;
}

bool File_name::invoke_viewer() const
{
  return platform::open_with_viewer(get());
}

bool File_name::invoke_printer() const
{
  return platform::print_file(get());
}

namespace {
const File_type_description_V3* first_type(const Association_list& list)
{
  auto* head = list.get_head();
  return head ? dynamic_cast<const File_type_description_V3*>(head->get()) : nullptr;
}
}  // namespace

std::string File_name::get_preferred_extension() const
{
  auto* t = first_type(file_type_descriptions);
  return t ? t->preferred_extension : "*";
}

std::string File_name::get_filter_label() const
{
  auto* t = first_type(file_type_descriptions);
  return t ? t->filter_label : "*";
}

std::string File_name::get_wildcard_filter() const
{
  auto* t = first_type(file_type_descriptions);
  return t ? t->wildcard_filter : "*";
}

void File_name::set_filter_label(const std::string& label)
{
  // Without a registered type there is nothing to label and the call does nothing. The cast only
  // undoes the const that first_type adds for its other callers.
  if (auto* t = const_cast<File_type_description_V3*>(first_type(file_type_descriptions)))
    t->filter_label = label;
}

std::string File_name::get_file_type_pattern_for_Windows() const
{
  std::string pattern, one;
  // The entries join in list order, and label overwrites its buffer on each call, so each result
  // is appended at once.
  for (auto* n = file_type_descriptions.get_head(); n; n = n->next) pattern += n->get()->label(one);
  return pattern;
}

void File_name::add_file_type(const char* preferred_extension, const char* filter_label,
                              const char* wildcard_filter)
{
  file_type_descriptions.append(
      new File_type_description_V3(preferred_extension, filter_label, wildcard_filter));
}

void File_name::add_file_type(const File_type_description_V3& d)
{
  file_type_descriptions.append(new File_type_description_V3(d));
}

bool File_name::delete_completely() const
{
  std::string native = platform::resolve_path(get());
  if (native.empty()) return true;
  struct stat st;
  // A file that is already gone counts as deleted, here and after unlink; other errors give false.
  // Because lstat is used, a link is removed itself and its target stays.
  if (::lstat(native.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  return ::unlink(native.c_str()) == 0 || errno == ENOENT;
}

// ---------------------------------------------------------------- Subdir_file_name

Subdir_file_name::Subdir_file_name(const File_name& filename_in_parent_dir, const File_name& name_ext)
    : File_name(name_ext)
{
  set_path_from_filename(filename_in_parent_dir);
}

Subdir_file_name::Subdir_file_name(const File_name& filename_in_parent_dir, const std::string& name,
                                   const std::string& ext)
    : File_name(name.c_str(), ext.c_str())
{
  set_path_from_filename(filename_in_parent_dir);
}

void Subdir_file_name::set_path_from_filename(const File_name& dir_entry_in_parent_dir)
{
  // The folder is named after the parent file without its extension: "/data/wheat.rot" and
  // "loam.sil" give "/data/wheat/loam.sil". The folder is made on disk as soon as the name is
  // constructed.
  Parts p = split(dir_entry_in_parent_dir);
  std::string folder =
      p.ext != none ? dir_entry_in_parent_dir.substr(0, p.ext) : dir_entry_in_parent_dir.get();
  Directory_name dir(folder);
  // A folder that cannot be made fails, and is reported, when the file is written in it.
  (void)dir.create();
  // Replaces any path the name brought with it; only its last component is kept.
  set_path(dir);
}

}  // namespace WREN
