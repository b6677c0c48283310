#include "watershed/source/run_folders.h"

#include "agrotope/cpp/cell_database.h"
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

std::string database_problem(const platform::Folder_handle& folder, const std::string& name,
                             const QWD_indexed_database& database, const char* otherwise)
{
  const std::string path = folder.shown_path_of(name);
  const std::string reason = folder.user_text(database.get_problem());
  if (reason.rfind(path + ": ", 0) == 0) return reason;
  return path + ": " + (reason.empty() ? std::string(otherwise) : reason);
}

std::unique_ptr<enumerated_database> open_cell_runoff(const platform::Folder_handle& cell_folder,
                                                      std::string& problem)
{
  problem.clear();
  std::error_code error;
  const platform::Entry_kind kind = cell_folder.kind_of("out.qwd", error);
  if (kind == platform::Entry_kind::none && !error) return nullptr;
  if (kind != platform::Entry_kind::file) {
    problem = cell_folder.shown_path_of("out.qwd") + ": " +
              (error ? error.message() : std::string("is not the runoff database the cell's model writes"));
    return nullptr;
  }
  auto out = std::make_unique<enumerated_database>(WREN::File_name(cell_folder.path_of("out.qwd")), true);
  if (!out->initialize()) {
    problem = database_problem(cell_folder, "out.qwd", *out, "cannot be read");
    return nullptr;
  }
  return out;
}
