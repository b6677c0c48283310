#pragma once
// The watershed run that the project dialog's Simulate starts in the program: the watershed
// model's run on the saved project file, its closing message through the program's
// prompter.
#include "watershed/source/editor/project_dialog.h"

namespace basin_designer {

Watershed_run watershed_run();

}  // namespace basin_designer
