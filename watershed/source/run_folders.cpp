#include "watershed/source/run_folders.h"

#include "watershed/source/watershed_report.h"

Run_place clear_link_where_run_writes(const platform::Folder_handle& folder, const std::string& name,
                                      Watershed_status_lines& status)
{
  Run_place place;
  const platform::Link_clearing clearing = folder.clear_link(name);
  place.link_removed = clearing.removed;
  if (clearing.removed)
    status.status_line(folder.shown_path_of(name) +
                       ": was a link; the link was removed (what it named is untouched)");
  if (clearing.cleared()) return place;
  place.cleared = false;
  place.problem = folder.shown_path_of(name) + ": a link stands there and cannot be removed (" +
                  clearing.error.message() + ")";
  status.status_line(place.problem);
  return place;
}

platform::Folder_handle open_cell_folder(const platform::Folder_handle& sim_run, std::uint32_t cell_number,
                                         Watershed_status_lines& status, std::string& problem,
                                         bool* link_removed)
{
  const std::string name = std::to_string(cell_number);
  const Run_place place = clear_link_where_run_writes(sim_run, name, status);
  if (link_removed) *link_removed = place.link_removed;
  if (!place.cleared) {
    problem = place.problem;
    return platform::Folder_handle();
  }
  std::error_code error;
  platform::Folder_handle folder = sim_run.make_folder(name, error);
  if (!folder.is_open())
    problem = sim_run.shown_path_of(name) + ": the cell's folder cannot be made (" + error.message() + ")";
  return folder;
}
