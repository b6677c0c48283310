#include "watershed/source/cell_water.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <system_error>

#include "agrotope/cpp/cell_database.h"
#include "platform/os/path_map.h"

namespace {

void set_problem(std::string* problem, const std::string& text)
{
  if (problem) *problem = text;
}

std::string database_problem(const std::string& path, const QWD_indexed_database& database,
                             const char* otherwise)
{
  const std::string reason = database.get_problem();
  return path + ": " + (reason.empty() ? std::string(otherwise) : reason);
}

// Adds `share` of the sender's runoff into the database of type Target at `target_path`,
// then finishes it so that only water that reached the file counts. The target is opened
// (and made when missing) only when the sender has runoff to give; reading never creates
// the sender's database.
template <typename Target>
bool add_sender_runoff(const std::string& sim_run_folder, uint32_t sender, float share,
                       const std::string& target_path, double& received, std::string* problem)
{
  received = 0.0;
  const std::string out_path = cell_folder(sim_run_folder, sender) + "/out.qwd";
  if (!platform::path_exists(out_path)) return true;
  enumerated_database out(WREN::File_name(platform::resolve_path(out_path)), true);
  if (!out.initialize()) {
    set_problem(problem, database_problem(out_path, out, "cannot be read"));
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(target_path).parent_path(), error);
  Target target{WREN::File_name(target_path)};
  double added = 0.0;
  bool stored =
      target.initialize() && target.increment_from(out, AG_VC_soil_surface_water_runoff,
                                                   AG_VC_soil_surface_water_runon, AG_UC_meter, share, added);
  stored = target.finish() && stored;
  if (!stored) {
    set_problem(problem, database_problem(target_path, target, "cannot be written"));
    return false;
  }
  received = added;
  return true;
}

// Writes one value the way a default-formatted stream does, in the C locale.
template <typename Value>
std::string text_of(Value value)
{
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

}  // namespace

std::string cell_folder(const std::string& sim_run_folder, uint32_t cell_number)
{
  return sim_run_folder + "/" + std::to_string(cell_number);
}

bool write_cell_identification(const std::string& sim_run_folder, const cell& the_cell, std::string* problem)
{
  set_problem(problem, {});
  const std::string folder = cell_folder(sim_run_folder, the_cell.get_I_D());
  const std::string path = folder + "/" + std::to_string(the_cell.get_distinguished_ID()) + ".id";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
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
  // A scratch file of this run: a re-run writes it again, so it is not flushed to disk.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    set_problem(problem, path + ": cannot be written");
    return false;
  }
  return true;
}

bool delete_runon(const std::string& sim_run_folder, const cell& the_cell, std::string* problem)
{
  set_problem(problem, {});
  if (the_cell.get_I_D() == 0) return true;
  const std::string path = cell_folder(sim_run_folder, the_cell.get_I_D()) + "/in.qwd";
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    set_problem(problem, path + ": cannot be deleted: " + error.message());
    return false;
  }
  return true;
}

bool receive_runon(const std::string& sim_run_folder, cell& receiver, uint32_t sender, float share,
                   double& received, std::string* problem)
{
  set_problem(problem, {});
  if (receiver.is_completed()) return true;
  const std::string in_path = cell_folder(sim_run_folder, receiver.get_I_D()) + "/in.qwd";
  double added = 0.0;
  const bool stored =
      add_sender_runoff<enumerated_database>(sim_run_folder, sender, share, in_path, added, problem);
  received = added;
  receiver.add_runon(added);
  if (receiver.get_I_D() == 0 && receiver.get_total_runon() > 0)
    std::cout << "total boundary loss:" << receiver.get_total_runon() << '\n';
  std::cout << "exit receive runon\n";
  return stored;
}

bool receive_outlet(const std::string& sim_run_folder, cell& receiver, uint32_t sender, float share,
                    double& received, std::string* problem)
{
  set_problem(problem, {});
  receiver.set_outlet_received();
  const std::string outlet_path = cell_folder(sim_run_folder, receiver.get_I_D()) + "/outlet.qwd";
  double added = 0.0;
  const bool stored =
      add_sender_runoff<cell_outlet_database>(sim_run_folder, sender, share, outlet_path, added, problem);
  received = added;
  receiver.add_runon(added);
  std::cout << "exit receive outlet\n";
  return stored;
}

double runoff_in_output(const std::string& sim_run_folder, uint32_t cell_number)
{
  const std::string out_path = cell_folder(sim_run_folder, cell_number) + "/out.qwd";
  if (!platform::path_exists(out_path)) return 0.0;
  enumerated_database out(WREN::File_name(platform::resolve_path(out_path)), true);
  if (!out.initialize()) return 0.0;
  double total = 0.0;
  for (QWD_record_base* base = out.goto_BOF(); base; base = out.goto_next()) {
    auto* record = dynamic_cast<QWD_data_record*>(base);
    if (!record || !record->has_data() || record->get_variable_code() != AG_VC_soil_surface_water_runoff)
      continue;
    const QWD_time_query own_time(QWD_date_time(record->date_time.date_num, record->date_time.seconds));
    if (out.locate_data_record(record->rec_code, AG_VC_soil_surface_water_runoff, own_time) != record)
      continue;
    for (uint16_t i = 0; i < record->get_num_values(); ++i) total += record->data_values.get_no_resize(i);
  }
  return total;
}

float channel_output(const std::string& sim_run_folder, const std::string& channel_folder, const cell& sender,
                     channel_segment& segment, std::string* problem)
{
  return segment.receive_runoff(static_cast<int16_t>(sender.get_I_D()), sim_run_folder, channel_folder,
                                problem);
}

void Cell_water_router::report_problem(const cell& the_cell, const std::string& problem)
{
  water.status.status_line("Unable to route the runoff of cell:" + std::to_string(the_cell.get_I_D()) + ": " +
                           problem);
}

void Cell_water_router::route(cell& the_cell, int row, int column, const Routing_plan& plan)
{
  std::string problem;
  switch (plan.kind) {
    case Routing_plan::Kind::outlet: {
      double received = 0.0;
      if (!receive_outlet(water.sim_run_folder, the_cell, the_cell.get_I_D(), 1.0f, received, &problem))
        report_problem(the_cell, problem);
      water.progress.set_progress_color(row, column, Progress_code::outlet);
      water.total_outlet_runoff_m += received;
      return;
    }
    case Routing_plan::Kind::receivers: {
      for (const Routing_plan::Receipt& receipt : plan.receipts) {
        const bool inside = receipt.row >= 0 && receipt.column >= 0 && receipt.row < water.grid.rows() &&
                            receipt.column < water.grid.columns();
        if (inside) water.progress.set_progress_color(receipt.row, receipt.column, Progress_code::received);
        cell* receiver = water.grid.cell_at(receipt.row, receipt.column);
        double received = 0.0;
        if (!receive_runon(water.sim_run_folder, receiver ? *receiver : water.boundary_cell,
                           the_cell.get_I_D(), receipt.share, received, &problem))
          report_problem(the_cell, problem);
      }
      water.progress.set_progress_color(row, column, Progress_code::completed);
      return;
    }
    case Routing_plan::Kind::channel: {
      channel_segment* segment = lookup_channel_segment(water.channels, plan.channel_ID);
      if (!segment) {
        water.status.status_line("Unable to channel output from cell:" + std::to_string(the_cell.get_I_D()) +
                                 " to channel:" + std::to_string(plan.channel_ID));
        return;
      }
      (void)channel_output(water.sim_run_folder, water.channel_folder, the_cell, *segment, &problem);
      if (!problem.empty()) report_problem(the_cell, problem);
      water.progress.set_progress_color(row, column, Progress_code::filled_channel);
      return;
    }
  }
}
