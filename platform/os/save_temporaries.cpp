/*
 * Sweeps a folder for leftovers of interrupted saves: names are matched first, so that only
 * matching entries are examined on disk, and only then is a file unlinked. One file that cannot be
 * removed does not end the sweep; its reason is added to the returned list.
 */
#include "platform/os/save_temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "platform/os/folder_handle.h"
#include "platform/os/save_files.h"

namespace platform {

namespace {

bool all_digits(std::string_view text)
{
  // all_of holds for an empty range, so without the first test ".a.tmp" with no number would
  // match.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `entry` is the name of a temporary file of a save of `name`: ".<name>.tmp<digits>"
// or ".<name>.tmp<digits>_<digits>".
bool is_temporary_of(const std::string& entry, const std::string& name)
{
  const std::string prefix = detail::temporary_prefix(name);
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string_view id = std::string_view(entry).substr(prefix.size());
  const size_t joint = id.find('_');
  // For "a", ".a.tmp12" and ".a.tmp12_3" match; ".a.tmp12_" and ".a.tmp1_2_3" do not, since
  // everything after the first "_" must be digits.
  return joint == std::string_view::npos
             ? all_digits(id)
             : all_digits(id.substr(0, joint)) && all_digits(id.substr(joint + 1));
}

}  // namespace

std::vector<std::string> remove_save_temporaries(const Folder_handle& folder,
                                                 const std::vector<std::string>& names)
{
  std::vector<std::string> staying;
  std::error_code error;
  const std::vector<std::string> entries = folder.entries(error);
  if (error) {
    staying.push_back(folder.shown_path() + " (" + error.message() + ")");
    return staying;
  }
  const uid_t user = ::geteuid();
  for (const std::string& entry : entries) {
    if (std::none_of(names.begin(), names.end(),
                     [&entry](const std::string& name) { return is_temporary_of(entry, name); }))
      continue;
    struct stat st;
    // The link itself is examined, not its target; an entry that vanished since the listing is
    // skipped too.
    if (::fstatat(folder.descriptor(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != user)
      continue;
    // ENOENT means the file is already gone, which counts as removed.
    if (::unlinkat(folder.descriptor(), entry.c_str(), 0) != 0 && errno != ENOENT)
      staying.push_back(folder.shown_path_of(entry) + " (" + std::generic_category().message(errno) + ")");
  }
  return staying;
}

}  // namespace platform
