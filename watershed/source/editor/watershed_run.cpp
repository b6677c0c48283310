#include "watershed/source/editor/watershed_run.h"

#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "watershed/source/watershed_run.h"

namespace basin_designer {

Watershed_run watershed_run()
{
  return [](const std::string& project_file, Watershed_status_lines& lines, Watershed_progress& progress,
            platform::ui::Event_pump& events) {
    // The run shows its closing message through the prompter and has closed its files when
    // it returns; the program then ends with 0 whatever the message said, as the user has
    // read it.
    (void)run_watershed_model(project_file, lines, progress, events, platform::ui::prompter());
    return 0;
  };
}

}  // namespace basin_designer
