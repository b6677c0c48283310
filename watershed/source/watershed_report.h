#pragma once
// How a watershed run reports while it works: status lines for the run's status list, a
// progress code per grid position and the cells-remaining counter for its progress map, and
// the colour schemes the map shows the codes with. The editor's project dialog implements
// both interfaces; the console forms let a run work without a display, and the recording
// forms let tests see what a run reported.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "watershed/source/cell.h"

namespace WREN {
class GIS_grid_float_32;
}

// The length a status line is cut to, so that it can be read: a model's whole error
// output or a builder's list of problems shows its start and how much was left out.
inline constexpr std::size_t readable_status_length = 300;
std::string readable_status_line(std::string_view line);

class Watershed_status_lines {
 public:
  virtual ~Watershed_status_lines() = default;
  // One whole line of the status list (without its line end). A list may cut a long one
  // to a readable length.
  virtual void status_line(std::string_view line) = 0;
  // A line the user needs whole, however long: one that tells where a file set aside is
  // kept. A list that cuts long lines shows this one whole.
  virtual void whole_status_line(std::string_view line) { status_line(line); }
};

struct Progress_colour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

class Watershed_progress {
 public:
  virtual ~Watershed_progress() = default;
  // Registers the next colour scheme: the n-th registered shows progress code n.
  virtual void add_color_scheme(std::string_view name, Progress_colour colour, bool color_ramp) = 0;
  // The grid the map is drawn over: its rows and columns; 0 and 0 when none was loaded.
  virtual void set_grid_size(int rows, int columns) = 0;
  // The elevations the map is shaded with, after set_grid_size and before the colour
  // schemes; valid only during the call (a display keeps its own copy).
  virtual void set_elevation_grid(const WREN::GIS_grid_float_32& /*elevations*/) {}
  // Shows the progress map (the run's page 4 in the editor).
  virtual void show_progress_page() = 0;
  virtual void set_progress_color(int row, int column, Progress_code code) = 0;
  virtual void set_cells_remaining(uint32_t count) = 0;
};

// Status lines on standard output, one per line, cut to a readable length unless they are
// to be whole; the map is not drawn.
class Console_watershed_report : public Watershed_status_lines, public Watershed_progress {
 public:
  void status_line(std::string_view line) override;
  void whole_status_line(std::string_view line) override;
  void add_color_scheme(std::string_view, Progress_colour, bool) override {}
  void set_grid_size(int, int) override {}
  void show_progress_page() override {}
  void set_progress_color(int, int, Progress_code) override {}
  void set_cells_remaining(uint32_t) override {}
};

// Keeps everything reported, in order, for tests.
class Recording_watershed_report : public Watershed_status_lines, public Watershed_progress {
 public:
  struct Progress_event {
    int row = 0;
    int column = 0;
    Progress_code code = Progress_code::background;
  };
  struct Scheme {
    std::string name;
    Progress_colour colour;
    bool color_ramp = false;
  };
  void status_line(std::string_view line) override { lines.emplace_back(line); }
  void add_color_scheme(std::string_view name, Progress_colour colour, bool color_ramp) override
  {
    schemes.push_back({std::string(name), colour, color_ramp});
  }
  void set_grid_size(int row_count, int column_count) override
  {
    rows = row_count;
    columns = column_count;
  }
  void set_elevation_grid(const WREN::GIS_grid_float_32&) override { elevation_grid_given = true; }
  void show_progress_page() override { progress_page_shown = true; }
  void set_progress_color(int row, int column, Progress_code code) override
  {
    progress.push_back({row, column, code});
  }
  void set_cells_remaining(uint32_t count) override { cells_remaining.push_back(count); }

  std::vector<std::string> lines;
  std::vector<Scheme> schemes;
  std::vector<Progress_event> progress;
  std::vector<uint32_t> cells_remaining;
  int rows = 0;
  int columns = 0;
  bool elevation_grid_given = false;
  bool progress_page_shown = false;
};
