/*
 * Moves each cell's runoff between the databases of a run and writes the small text file that
 * describes a cell. Cell_water_router::route takes one cell whose model has run and, by the kind
 * of its plan, hands the "out.qwd" in that cell's folder to the outlet database, to the run-on of
 * its receivers or to a channel segment. The depth stored comes back through `received` and also
 * grows the total kept in the receiving cell. A failed receipt does not stop the run: its reason
 * travels back in `problem` and the router keeps it in a list.
 */
#include "watershed/source/cell_water.h"

#include <algorithm>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>
#include <system_error>

#include "agrotope/cpp/cell_database.h"
#include "platform/os/durability.h"
#include "watershed/source/run_folders.h"

namespace {

// Callers may pass a null `problem` when they do not want the reason.
void set_problem(std::string* problem, const std::string& text)
{
  if (problem) *problem = text;
}

// Writes one value the way a default-formatted stream does, in the C locale.
template <typename Value>
std::string text_of(Value value)
{
  std::ostringstream text;
  // A global locale with a decimal comma or digit grouping would otherwise change the file. The
  // default format keeps six significant digits, so 1234.5678 is written as 1234.57.
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

}  // namespace

bool write_cell_identification(const platform::Folder_handle& cell_folder, const cell& the_cell,
                               Watershed_status_lines& status, std::string* problem)
{
  set_problem(problem, {});
  const std::string name = std::to_string(the_cell.get_distinguished_ID()) + ".id";
  const Cell_receivers& receivers = the_cell.get_receivers();
  const char* const end = "\r\n";
  // Channel numbers are signed 16-bit throughout, so a no-data channel reads as itself
  // (-9999, say) rather than as its unsigned twin.
  const std::string text =
      "Cell_ID=" + std::to_string(the_cell.get_I_D()) + end +
      "sim_polygon_ID=" + std::to_string(the_cell.get_simulation_polygon_ID()) + end +
      "distinguished_ID=" + std::to_string(the_cell.get_distinguished_ID()) + "(0 if not distinguished)" +
      end + "channel_ID=" + std::to_string(the_cell.get_channel_ID()) + "(0 if no channel)" + end +
      "elevation=" + text_of(the_cell.get_elevation()) + end + "slope=" + text_of(the_cell.get_slope()) +
      end + "aspect=" + text_of(the_cell.get_aspect()) + end +
      "flow_dir_0=" + compass_direction_labels[receivers.direction[0]] + end +
      "fraction_flow_dir_0=" + text_of(the_cell.get_out_flow_fract_0_16()) + end +
      "flow_dir_1=" + compass_direction_labels[receivers.direction[1]] + end +
      "fraction_flow_dir_1=" + text_of(the_cell.get_out_flow_fract_1_16()) + end;
  // This must come before the write, which would otherwise meet a link still standing at the name.
  if (const Run_place place = clear_link_where_run_writes(cell_folder, name, status); !place.cleared) {
    set_problem(problem, place.problem);
    return false;
  }
  // A scratch file of this run: a re-run writes it again, so it is not flushed to disk.
  std::error_code error;
  if (!cell_folder.write_file(name, text, error)) {
    set_problem(problem, cell_folder.shown_path_of(name) + ": cannot be written (" + error.message() + ")");
    return false;
  }
  return true;
}

bool delete_runon(const platform::Folder_handle& cell_folder, const cell& the_cell, std::string* problem)
{
  set_problem(problem, {});
  // Number 0 is the boundary cell, whose "in.qwd" gathers the loss across the border for the whole
  // run and so has to outlive any one cell.
  if (the_cell.get_I_D() == 0) return true;
  std::error_code error;
  if (cell_folder.remove("in.qwd", error)) return true;
  set_problem(problem, cell_folder.shown_path_of("in.qwd") + ": cannot be deleted: " + error.message());
  return false;
}

bool receive_runon(const platform::Folder_handle& sim_run, const platform::Folder_handle& sender_folder,
                   cell& receiver, float share, double& received, Watershed_status_lines& status,
                   std::string* problem)
{
  // Cleared on entry, so a caller that reuses one string for several receipts never sees the
  // reason of an earlier one.
  set_problem(problem, {});
  // Either status bit counts as completed, so an outlet that has taken its own runoff accepts no
  // run-on afterwards. The sender is told true, because a refused share is not a failure.
  if (receiver.is_completed()) return true;
  std::string why;
  const platform::Folder_handle receiver_folder =
      open_cell_folder(sim_run, receiver.get_I_D(), status, why, receiver.get_total_runon() > 0.0);
  double added = 0.0;
  // An open folder is not enough: any text in `why` also counts as a failure, and then `added`
  // stays 0.
  bool stored = receiver_folder.is_open() && why.empty();
  if (!stored) {
    set_problem(problem, why);
  } else {
    // A cell's run-on is scratch of this run: the next run makes it anew, so its writes do
    // not wait for the disk.
    const platform::Scratch_writes scratch;
    stored = add_sender_runoff<enumerated_database>(sender_folder, share, receiver_folder, "in.qwd", added,
                                                    status, problem);
  }
  received = added;
  receiver.add_runon(added);
  // Only the boundary cell prints this. The figure is the running total after this receipt, not
  // the receipt alone.
  if (receiver.get_I_D() == 0 && receiver.get_total_runon() > 0)
    std::cout << "total boundary loss:" << receiver.get_total_runon() << '\n';
  std::cout << "exit receive runon\n";
  return stored;
}

bool receive_outlet(const platform::Folder_handle& outlet_folder, cell& outlet,
                    const platform::Folder_handle& sender_folder, float share, double& received,
                    Watershed_status_lines& status, std::string* problem)
{
  set_problem(problem, {});
  // Set before the write and whatever its result, so from here on receive_runon turns away water
  // sent to this cell.
  outlet.set_outlet_received();
  double added = 0.0;
  // The outlet database is made durable once, when the run has routed every cell
  // (make_routed_water_durable), not at each receipt.
  const platform::Scratch_writes until_the_end;
  const bool stored = add_sender_runoff<cell_outlet_database>(sender_folder, share, outlet_folder,
                                                              "outlet.qwd", added, status, problem);
  received = added;
  outlet.add_runon(added);
  std::cout << "exit receive outlet\n";
  return stored;
}

double runoff_in_output(const platform::Folder_handle& cell_folder)
{
  std::string problem;
  const std::unique_ptr<enumerated_database> out = open_cell_runoff(cell_folder, problem);
  if (!out) return 0.0;
  double total = 0.0;
  for (QWD_record_base* base = out->goto_BOF(); base; base = out->goto_next()) {
    // The database can hold other kinds of record, for which the cast gives null; these, empty
    // records and other variables are passed over.
    auto* record = dynamic_cast<QWD_data_record*>(base);
    if (!record || !record->has_data() || record->get_variable_code() != AG_VC_soil_surface_water_runoff)
      continue;
    // Looks the record up again by its own code and time and counts it only if the lookup returns
    // this very record. Two records of 0.002 m for the same day thus add 0.002, not 0.004.
    const QWD_time_query own_time(QWD_date_time(record->date_time.date_num, record->date_time.seconds));
    if (out->locate_data_record(record->rec_code, AG_VC_soil_surface_water_runoff, own_time) != record)
      continue;
    for (uint16_t i = 0; i < record->get_num_values(); ++i) total += record->data_values.get_no_resize(i);
  }
  return total;
}

// Reports at once on the status lines and keeps the same text for failures(), so the run can go on
// and still list what went wrong at its end.
void Cell_water_router::report_problem(const cell& the_cell, const std::string& problem)
{
  const std::string line =
      "Unable to route the runoff of cell:" + std::to_string(the_cell.get_I_D()) + ": " + problem;
  water.status.status_line(line);
  failed.push_back(line);
}

// Each failed receipt is reported and the plan continues, so one receiver's failure does not cost
// the second its share. The map colours show where the routing went, and are set after a failed
// receipt too.
void Cell_water_router::route(cell& the_cell, int row, int column, const Routing_plan& plan,
                              const platform::Folder_handle& cell_folder)
{
  std::string problem;
  switch (plan.kind) {
    case Routing_plan::Kind::outlet: {
      double received = 0.0;
      if (!receive_outlet(cell_folder, the_cell, cell_folder, 1.0f, received, water.status, &problem))
        report_problem(the_cell, problem);
      // The same outlet can be routed more than once in a run, so its number is looked for before
      // it is added.
      if (std::find(outlets.begin(), outlets.end(), the_cell.get_I_D()) == outlets.end())
        outlets.push_back(the_cell.get_I_D());
      water.progress.set_progress_color(row, column, Progress_code::outlet);
      water.total_outlet_runoff_m += received;
      return;
    }
    case Routing_plan::Kind::receivers: {
      for (const Routing_plan::Receipt& receipt : plan.receipts) {
        // The map is painted only for positions in the grid: with 10 rows, row -1 and row 10 are
        // both outside.
        const bool inside = receipt.row >= 0 && receipt.column >= 0 && receipt.row < water.grid.rows() &&
                            receipt.column < water.grid.columns();
        if (inside) water.progress.set_progress_color(receipt.row, receipt.column, Progress_code::received);
        // A null result, from a position without a cell, sends the share to the boundary cell. A
        // cell in row 0 that drains north aims at row -1, so its share ends up in "0/in.qwd".
        cell* receiver = water.grid.cell_at(receipt.row, receipt.column);
        double received = 0.0;
        if (!receive_runon(water.sim_run, cell_folder, receiver ? *receiver : water.boundary_cell,
                           receipt.share, received, water.status, &problem))
          report_problem(the_cell, problem);
      }
      water.progress.set_progress_color(row, column, Progress_code::completed);
      return;
    }
    case Routing_plan::Kind::channel: {
      channel_segment* segment = lookup_channel_segment(water.channels, plan.channel_ID);
      // A missing segment gets a status line only: it is not added to failures(), and the cell's
      // colour on the map stays as it was.
      if (!segment) {
        water.status.status_line("Unable to channel output from cell:" + std::to_string(the_cell.get_I_D()) +
                                 " to channel:" + std::to_string(plan.channel_ID));
        return;
      }
      (void)segment->receive_runoff(cell_folder, water.channel_folder, water.status, &problem);
      // The returned depth cannot tell a failure from a cell with nothing to give, as both are 0;
      // the text in `problem` can.
      if (!problem.empty()) report_problem(the_cell, problem);
      water.progress.set_progress_color(row, column, Progress_code::filled_channel);
      return;
    }
  }
}
