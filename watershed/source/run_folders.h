#pragma once
// The places a watershed run writes, reached through folders it holds open: a link that
// stands where a file or folder of the run's own goes is removed as a link (what it names
// stays as it was), the one way a run deals with links in its way; and each cell's folder in
// "sim_run", made and opened without following a link, with the runoff database its model
// leaves there.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/os/folder_handle.h"

class Watershed_status_lines;
class QWD_indexed_database;
class enumerated_database;
class cell_outlet_database;
class channel_runin_database;

// Whether the place of a run's file or folder is free of links: cleared, or the reason a
// link stays there.
struct Run_place {
  bool cleared = true;
  bool link_removed = false;  // a link stood there and was removed
  // When not cleared: "<path>: a link stands there and cannot be removed (<why>)".
  std::string problem;
};

// Removes a symbolic link at `name` in an open folder where the run writes, never what it
// names; a removed link is said in a status line, and so is one that stays.
Run_place clear_link_where_run_writes(const platform::Folder_handle& folder, const std::string& name,
                                      Watershed_status_lines& status);

// What a save of a file of the run's in the open `folder` found and did that the user should
// know (platform::Replacement_file::notice(): a file it set aside, say), a status line for
// each of its lines, with the paths of the held folder as the user knows them, each whole:
// the user finds the file by the path at its end.
void tell_save_notice(Watershed_status_lines& status, const platform::Folder_handle& folder,
                      const std::string& notice);

// The folder of the cell numbered `cell_number` in the open "sim_run", made when missing
// and opened without following a link (a link in its place is removed as a link first).
// Not open when it cannot be, with `problem` naming the folder and the reason. When the
// folder `holds_runon` (the cell has received run-on this run) and it had to be made again,
// or a link stood in its place, it is opened all the same and `problem` says that the
// run-on it held is not there.
platform::Folder_handle open_cell_folder(const platform::Folder_handle& sim_run, std::uint32_t cell_number,
                                         Watershed_status_lines& status, std::string& problem,
                                         bool holds_runon);

// The cell's runoff database "out.qwd" in its open folder, when its model left one: opened
// to read, never created. Null with `problem` empty when there is none; null with `problem`
// naming the file and the reason when something else stands there or it cannot be read.
std::unique_ptr<enumerated_database> open_cell_runoff(const platform::Folder_handle& cell_folder,
                                                      std::string& problem);

// Adds `share` of the sender's runoff ("out.qwd" in its open folder) into the database of
// type Target (enumerated_database, cell_outlet_database or channel_runin_database) at
// `name` in the open `target_folder`, made when missing, as run-on; `received` becomes the
// depth added (metres), counted only once it reached the file. The target is opened only
// when the sender has runoff to give, and a link at its name is removed as a link first. A
// sender without an "out" database adds 0. False, with `problem` naming the file and the
// reason, when the sender's runoff cannot be read or the target cannot be written.
template <typename Target>
bool add_sender_runoff(const platform::Folder_handle& sender_folder, float share,
                       const platform::Folder_handle& target_folder, const std::string& name,
                       double& received, Watershed_status_lines& status, std::string* problem);

// What went wrong with the database at `name` in the open `folder`, as the user reads it:
// the file's path once, then the database's reason (`otherwise` when it gives none).
std::string database_problem(const platform::Folder_handle& folder, const std::string& name,
                             const QWD_indexed_database& database, const char* otherwise);
