#pragma once
// A channel segment: every cell on one channel hands its whole runoff to the segment of its
// channel number, which collects it, day by day and interval by interval, under "water
// runon" in its run-in database "<channel>.qwd" in the run's channel folder and keeps the
// total depth it received for the water balance.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class Watershed_status_lines;
namespace platform {
class Folder_handle;
}

class channel_segment {
 public:
  explicit channel_segment(int16_t ID);

  // Adds the whole runoff of a cell ("out.qwd" in the cell's open folder) to the channel's
  // run-in database in the open `channel_folder` (made when missing; a link at its name is
  // removed as a link) and to the total; returns the depth added, in metres. A cell without
  // an "out" database adds 0. When the run-in database cannot be written (or the "out" one
  // read), nothing is added to the total, 0 is returned and `problem` (when given) names the
  // file and the reason.
  float receive_runoff(const platform::Folder_handle& cell_folder,
                       const platform::Folder_handle& channel_folder, Watershed_status_lines& status,
                       std::string* problem = nullptr);

  int16_t get_I_D() const { return ID; }
  double get_total_runoff() const { return total_runoff; }

  // -1, 0 or 1 as this channel number is smaller than, equal to or greater than the other's.
  int compare(const channel_segment& other) const;
  // The channel number in decimal.
  std::string label() const;
  // The channel number, one blank and a line end.
  void write(std::ostream& stream) const;

 private:
  int16_t ID;
  double total_runoff = 0.0;
};

// The run-in database of a channel in the channel folder: "<channel>.qwd".
std::string channel_runin_name(int16_t channel);

// The first segment of the list with the channel number, or nullptr.
channel_segment* lookup_channel_segment(std::vector<channel_segment>& channels, int16_t ID);
