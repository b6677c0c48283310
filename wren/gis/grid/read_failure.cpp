/*
 * Opens a grid file for reading only after its resolved path has passed the checks, and turns the
 * first failure into a message that shows the name as the caller gave it.
 */
#include "wren/gis/grid/read_failure.h"

#include <cerrno>
#include <cstring>

#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/ui/unfinished_saves.h"

namespace WREN {

std::string open_grid_file(std::filebuf& in, const std::string& what, const std::string& name)
{
  const std::string path = platform::resolve_path(name);
  std::string problem = platform::regular_file_problem(path);
  if (problem.empty())
    if (std::string cut = platform::ui::settle_and_tell(path); !cut.empty())
      return "cannot read the " + what + " " + name + ": " + cut;
  // errno is read directly after the failed open, before another call can change it.
  if (problem.empty() && !in.open(path, std::ios::in | std::ios::binary)) problem = std::strerror(errno);
  return problem.empty() ? problem : "cannot open the " + what + " " + name + ": " + problem;
}

}  // namespace WREN
