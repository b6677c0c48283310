#include "platform/os/path_map.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/os/folder_handle.h"
#include "platform/os/text_compare.h"

using platform::equal_ignoring_case;

namespace platform {

namespace {

// A folder whose entries' names are taken as written (Names_as_written): the path prefix
// ("<folder>/") it was given by, and the folder itself, which other paths reach too.
struct Folder_as_written {
  std::string prefix;
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;
};

// Innermost last.
thread_local std::vector<Folder_as_written> folders_as_written;

bool names_an_entry_as_written(const std::string& path)
{
  for (const Folder_as_written& folder : folders_as_written)
    if (path.size() > folder.prefix.size() && path.compare(0, folder.prefix.size(), folder.prefix) == 0 &&
        path.find('/', folder.prefix.size()) == std::string::npos)
      return true;
  return false;
}

// Whether the folder at `path` ("" for the working folder) is one whose names are taken as
// written, however the path reaches it. Costs one stat while such a folder is held, none
// otherwise.
bool is_folder_as_written(const std::string& path)
{
  if (folders_as_written.empty()) return false;
  struct stat st;
  if (::stat(path.empty() ? "." : path.c_str(), &st) != 0) return false;
  return std::any_of(folders_as_written.begin(), folders_as_written.end(),
                     [&st](const Folder_as_written& folder) {
                       return folder.known && folder.device == st.st_dev && folder.inode == st.st_ino;
                     });
}

bool exists_exact(const std::string& p)
{
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` whose name matches `name` ignoring case, or "" when none does.
// The folder is read straight into a buffer on the stack: opendir's buffer would be taken
// from the heap and given back at once for every lookup, and a program that creates file
// after file (a new file's name is always looked up) would have the allocator hand that
// memory back to the system and fault it in again each time.
std::string find_in_folder(const std::string& folder, std::string_view name)
{
  const int d = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return {};
  alignas(dirent64) char entries[8192];
  std::string match;
  for (;;) {
    const ssize_t got = ::getdents64(d, entries, sizeof entries);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const char* entry = entries + at;
      unsigned short length;
      std::memcpy(&length, entry + offsetof(dirent64, d_reclen), sizeof length);
      if (length == 0) break;
      const std::string_view n(entry + offsetof(dirent64, d_name));
      // The first in name order, when several names differ only in case.
      if (equal_ignoring_case(n, name) && (match.empty() || n < match)) match.assign(n);
      at += length;
    }
  }
  ::close(d);
  return match;
}

}  // namespace

std::string to_native_path(std::string_view path)
{
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    path.remove_prefix(2);
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string resolve_path(std::string_view path)
{
  std::string native = to_native_path(path);
  if (native.empty() || names_an_entry_as_written(native) || exists_exact(native)) return native;

  std::string resolved;
  size_t pos = 0;
  if (native[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  bool lost = false;  // once a component is missing, the rest is kept as written
  while (pos <= native.size()) {
    size_t slash = native.find('/', pos);
    if (slash == std::string::npos) slash = native.size();
    std::string_view part(native.data() + pos, slash - pos);
    if (!part.empty()) {
      std::string base = resolved;
      if (!base.empty() && base.back() != '/') base += '/';
      std::string candidate = base + std::string(part);
      if (!lost && !exists_exact(candidate) && part != "." && part != "..") {
        // An entry of a folder whose names are taken as written is not looked for by listing
        // it: missing there, it is missing, however many entries the folder holds.
        const bool entry_as_written = slash == native.size() && is_folder_as_written(resolved);
        const std::string found = entry_as_written ? std::string() : find_in_folder(resolved, part);
        if (!found.empty())
          candidate = base + found;
        else
          lost = true;
      }
      resolved = candidate;
    }
    if (slash == native.size()) break;
    pos = slash + 1;
  }
  if (native.size() > 1 && native.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

Names_as_written::Names_as_written(const Folder_handle& folder) : prefix(folder.path_of(std::string()))
{
  Folder_as_written held{prefix};
  struct stat st;
  if (folder.is_open() && ::fstat(folder.descriptor(), &st) == 0) {
    held.device = st.st_dev;
    held.inode = st.st_ino;
    held.known = true;
  }
  folders_as_written.push_back(std::move(held));
}

Names_as_written::~Names_as_written()
{
  const auto mine = std::find_if(folders_as_written.rbegin(), folders_as_written.rend(),
                                 [this](const Folder_as_written& folder) { return folder.prefix == prefix; });
  if (mine != folders_as_written.rend()) folders_as_written.erase(std::next(mine).base());
}

bool own_working_folder_requested()
{
  const char* value = std::getenv(own_working_folder_variable);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

bool path_exists(std::string_view path)
{
  std::string p = resolve_path(path);
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

}  // namespace platform
