#include "platform/os/path_map.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>
#include "platform/os/text_compare.h"

using platform::equal_ignoring_case;

namespace platform {

namespace {

bool exists_exact(const std::string& p)
{
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` whose name matches `name` ignoring case, or "" when none does.
std::string find_in_folder(const std::string& folder, std::string_view name)
{
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (equal_ignoring_case(n, name)) matches.emplace_back(n);
  }
  ::closedir(d);
  if (matches.empty()) return {};
  std::sort(matches.begin(), matches.end());
  return matches.front();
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
  if (native.empty() || exists_exact(native)) return native;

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
        std::string found = find_in_folder(resolved, part);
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

bool path_exists(std::string_view path)
{
  std::string p = resolve_path(path);
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

}  // namespace platform
