#include "watershed/source/channel_segment.h"

#include <filesystem>
#include <system_error>

#include "agrotope/cpp/cell_database.h"
#include "platform/os/path_map.h"

namespace {

// The cell's runoff database, "<sim_run_folder>/<cell>/out.qwd".
std::string cell_out_path(const std::string& sim_run_folder, int16_t cell_number)
{
  return sim_run_folder + "/" + std::to_string(cell_number) + "/out.qwd";
}

void set_problem(std::string* problem, const std::string& text)
{
  if (problem) *problem = text;
}

}  // namespace

channel_segment::channel_segment(int16_t ID_) : ID(ID_) {}

std::string channel_runin_path(const std::string& channel_folder, int16_t channel)
{
  return channel_folder + "/" + std::to_string(channel) + ".qwd";
}

float channel_segment::receive_runoff(int16_t cell_number, const std::string& sim_run_folder,
                                      const std::string& channel_folder, std::string* problem)
{
  set_problem(problem, {});
  const std::string out_path = cell_out_path(sim_run_folder, cell_number);
  // Reading the cell's runoff never creates its database: a cell whose model left none
  // simply has nothing to give.
  if (!platform::path_exists(out_path)) return 0.0f;
  enumerated_database out(WREN::File_name(platform::resolve_path(out_path)), true);
  if (!out.initialize()) {
    const std::string reason = out.get_problem();
    set_problem(problem, out_path + ": " + (reason.empty() ? std::string("cannot be read") : reason));
    return 0.0f;
  }

  std::error_code error;
  std::filesystem::create_directories(channel_folder, error);
  const std::string runin_path = channel_runin_path(channel_folder, ID);
  channel_runin_database runin{WREN::File_name(runin_path)};
  double added = 0.0;
  bool stored =
      runin.initialize() && runin.increment_from(out, AG_VC_soil_surface_water_runoff,
                                                 AG_VC_soil_surface_water_runon, AG_UC_meter, 1.0f, added);
  // The run-in database writes its new and changed records when it is finished; water that
  // did not reach the file is not counted.
  stored = runin.finish() && stored;
  if (!stored) {
    const std::string reason = runin.get_problem();
    set_problem(problem, runin_path + ": " + (reason.empty() ? std::string("cannot be written") : reason));
    return 0.0f;
  }
  total_runoff += added;
  return static_cast<float>(added);
}

int channel_segment::compare(const channel_segment& other) const
{
  return ID < other.ID ? -1 : ID > other.ID ? 1 : 0;
}

std::string channel_segment::label() const
{
  return std::to_string(ID);
}

void channel_segment::write(std::ostream& stream) const
{
  stream << label() << " \n";
}

channel_segment* lookup_channel_segment(std::vector<channel_segment>& channels, int16_t ID)
{
  for (channel_segment& segment : channels)
    if (segment.get_I_D() == ID) return &segment;
  return nullptr;
}
