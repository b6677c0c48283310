#pragma once
// The status lines and progress of a watershed run that a benchmark times: kept nowhere.
#include <cstdint>
#include <string_view>

#include "watershed/source/watershed_report.h"

// Keeps nothing: a recording of every progress event would grow with the run.
class Quiet_report : public Watershed_status_lines, public Watershed_progress {
 public:
  void status_line(std::string_view) override {}
  void add_color_scheme(std::string_view, Progress_colour, bool) override {}
  void set_grid_size(int, int) override {}
  void show_progress_page() override {}
  void set_progress_color(int, int, Progress_code) override {}
  void set_cells_remaining(uint32_t) override {}
};
