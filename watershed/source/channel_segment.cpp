#include "watershed/source/channel_segment.h"

#include "agrotope/cpp/cell_database.h"
#include "platform/os/durability.h"
#include "platform/os/folder_handle.h"
#include "watershed/source/run_folders.h"

namespace {

void set_problem(std::string* problem, const std::string& text)
{
  if (problem) *problem = text;
}

}  // namespace

channel_segment::channel_segment(int16_t ID_) : ID(ID_) {}

std::string channel_runin_name(int16_t channel)
{
  return std::to_string(channel) + ".qwd";
}

float channel_segment::receive_runoff(const platform::Folder_handle& cell_folder,
                                      const platform::Folder_handle& channel_folder,
                                      Watershed_status_lines& status, std::string* problem)
{
  set_problem(problem, {});
  // Reading the cell's runoff never creates its database: a cell whose model left none
  // simply has nothing to give.
  double added = 0.0;
  // A channel's database grows by a receipt per cell of the channel: the run makes it durable
  // once, when every cell is routed (make_routed_water_durable), not at each receipt.
  const platform::Scratch_writes until_the_end;
  if (!add_sender_runoff<channel_runin_database>(cell_folder, 1.0f, channel_folder, channel_runin_name(ID),
                                                 added, status, problem))
    return 0.0f;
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
