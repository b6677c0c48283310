#include "watershed/source/editor/watershed_run.h"

#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "watershed/source/watershed_run.h"

namespace basin_designer {

Watershed_run watershed_run()
{
  return [](const std::string& project_file, Watershed_status_lines& lines, Watershed_progress& progress,
            platform::ui::Event_pump& events) -> std::optional<int> {
    // The run shows its closing message (or why it refused the project) through the
    // prompter and has closed its files when it returns; a run that finished ends the
    // program with its status, a refused project stays open.
    const Watershed_run_outcome outcome =
        run_watershed_model(project_file, lines, progress, events, platform::ui::prompter());
    if (!outcome.finished) return std::nullopt;
    return outcome.exit_status();
  };
}

}  // namespace basin_designer
