#pragma once
// The watershed run that the project dialog's Simulate starts in the program.
#include "watershed/source/editor/project_dialog.h"

namespace basin_designer {

Watershed_run watershed_run();

}  // namespace basin_designer
