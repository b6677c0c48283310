#include "watershed/source/editor/watershed_run.h"

namespace basin_designer {

Watershed_run watershed_run()
{
  // The watershed model's run is not part of the program yet: Simulate saves the project
  // and runs nothing.
  return {};
}

}  // namespace basin_designer
