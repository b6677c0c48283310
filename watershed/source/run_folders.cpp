/*
 * Carries out a run's writes through open folder handles, clearing a link at a name before
 * anything is made or opened there to write. A cell's folder is made under its number, and what
 * its model left there is later added into a receiver's database. That transfer opens the sender
 * first and the target second, and reports a depth only after the target has been closed
 * successfully. Failures come back as a text that starts with the path as the user knows it.
 */
#include "watershed/source/run_folders.h"

#include <sstream>

#include "agrotope/cpp/cell_database.h"
#include "platform/os/path_map.h"
#include "watershed/source/watershed_report.h"

Run_place clear_link_where_run_writes(const platform::Folder_handle& folder, const std::string& name,
                                      Watershed_status_lines& status)
{
  Run_place place;
  const platform::Link_clearing clearing = folder.clear_link(name);
  place.link_removed = clearing.removed;
  // Set apart from success because open_cell_folder needs it: a cell folder that replaces a link
  // starts without the run-on reached through that link.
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

// Paths are turned into the user's form over the whole notice before it is split. An empty notice
// gives no status line.
void tell_save_notice(Watershed_status_lines& status, const platform::Folder_handle& folder,
                      const std::string& notice)
{
  std::istringstream lines(folder.user_text(notice));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) status.whole_status_line(line);
}

platform::Folder_handle open_cell_folder(const platform::Folder_handle& sim_run, std::uint32_t cell_number,
                                         Watershed_status_lines& status, std::string& problem,
                                         bool holds_runon)
{
  const std::string name = std::to_string(cell_number);
  const Run_place place = clear_link_where_run_writes(sim_run, name, status);
  if (!place.cleared) {
    problem = place.problem;
    return platform::Folder_handle();
  }
  std::error_code error;
  // Asked after the link is cleared and before make_folder, since afterwards the folder exists
  // either way and a lost one could not be told from one that had stayed.
  const bool there = sim_run.kind_of(name, error) == platform::Entry_kind::folder;
  platform::Folder_handle folder = sim_run.make_folder(name, error);
  // An open folder can still come with a problem: for cell 12 with holds_runon true and no folder
  // "12", a new one is returned open and the text reports the lost run-on. Callers therefore check
  // both. On full success `problem` is not touched, so it should be passed in empty.
  if (!folder.is_open())
    problem = sim_run.shown_path_of(name) + ": the cell's folder cannot be made (" + error.message() + ")";
  else if (holds_runon && (place.link_removed || !there))
    problem =
        sim_run.shown_path_of(name) +
        ": the cell's folder was removed or replaced during the run, and the run-on it held is not there";
  return folder;
}

std::string database_problem(const platform::Folder_handle& folder, const std::string& name,
                             const QWD_indexed_database& database, const char* otherwise)
{
  const std::string path = folder.shown_path_of(name);
  const std::string reason = folder.user_text(database.get_problem());
  // The reason is compared after user_text, because the prefix is the shown path. A reason that
  // already begins with the path is returned alone, so the path does not appear twice.
  if (reason.rfind(path + ": ", 0) == 0) return reason;
  return path + ": " + (reason.empty() ? std::string(otherwise) : reason);
}

std::unique_ptr<enumerated_database> open_cell_runoff(const platform::Folder_handle& cell_folder,
                                                      std::string& problem)
{
  problem.clear();
  std::error_code error;
  const platform::Entry_kind kind = cell_folder.kind_of("out.qwd", error);
  // Absence counts as "no runoff" only without an error. A failed lookup goes on to the next test
  // and is reported with the system's message, so unreadable runoff is not taken for none.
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

template <typename Target>
bool add_sender_runoff(const platform::Folder_handle& sender_folder, float share,
                       const platform::Folder_handle& target_folder, const std::string& name,
                       double& received, Watershed_status_lines& status, std::string* problem)
{
  // Zeroed first, so each early return leaves 0 and a caller can add it to a total without looking
  // at the result.
  received = 0.0;
  std::string why;
  const std::unique_ptr<enumerated_database> out = open_cell_runoff(sender_folder, why);
  // A null database has two meanings, told apart by `why`: empty means the sender has nothing to
  // give, which is success with 0 added; any text means a failure.
  if (!out) {
    if (problem) *problem = why;
    return why.empty();
  }
  // Reached only with a readable sender, so a cell without runoff neither removes a link at the
  // target's name nor creates a database there.
  if (const Run_place place = clear_link_where_run_writes(target_folder, name, status); !place.cleared) {
    if (problem) *problem = place.problem;
    return false;
  }
  // The target's folder is the run's own: its name is taken as written, not looked for.
  const platform::Names_as_written own_names(target_folder);
  Target target{WREN::File_name(target_folder.path_of(name))};
  // Held apart from `received` until the close has succeeded. In the test after the increment,
  // finish_and_close stands before `stored`, so it runs even when initialize or increment_from
  // failed; the other order would skip it.
  double added = 0.0;
  bool stored =
      target.initialize() && target.increment_from(*out, AG_VC_soil_surface_water_runoff,
                                                   AG_VC_soil_surface_water_runon, AG_UC_meter, share, added);
  // The database writes its new and changed records when it is finished; water that did
  // not reach the file is not counted.
  stored = target.finish_and_close() && stored;
  if (!stored) {
    if (problem) *problem = database_problem(target_folder, name, target, "cannot be written");
    return false;
  }
  received = added;
  return true;
}

// The template's body is visible only here, so each target type needs its own instantiation; a
// further type without one would fail to link.
template bool add_sender_runoff<enumerated_database>(const platform::Folder_handle&, float,
                                                     const platform::Folder_handle&, const std::string&,
                                                     double&, Watershed_status_lines&, std::string*);
template bool add_sender_runoff<cell_outlet_database>(const platform::Folder_handle&, float,
                                                      const platform::Folder_handle&, const std::string&,
                                                      double&, Watershed_status_lines&, std::string*);
template bool add_sender_runoff<channel_runin_database>(const platform::Folder_handle&, float,
                                                        const platform::Folder_handle&, const std::string&,
                                                        double&, Watershed_status_lines&, std::string*);
