/*
 * Finds the running executable through /proc/self/exe and derives its folder by cutting at the
 * last slash.
 */
#include "platform/os/program_path.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::string program_path()
{
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long path silently, so a completely filled buffer counts as too small and is
    // doubled.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    if (buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string program_folder()
{
  std::string p = program_path();
  auto slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

}  // namespace platform
