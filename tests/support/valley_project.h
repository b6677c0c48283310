#pragma once
// The sample watershed "valley.aag" (samples/watershed) at any size: its grids made by the
// formulas of samples/watershed/make_grids.py with the valley's rows and columns scaled by
// `scale`, and the rest of the project copied from the sample. Scale 1 gives the sample's
// own grids byte for byte (236 cells); 6.5 gives the valley of 104 x 130 (10,048 cells), its
// channel along the floor from row 26 to row 84 and its outlet at the south end. Every
// length of the shape scales (the floor column, the oval's centre and half-axes, the
// channel's rows); the slopes do not, so each cell falls 2 m a row and rises 3 m a column
// away from the floor as in the sample.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace valley_test {

inline const std::string samples = std::string(AGRO_TEST_DATA) + "/../../samples/watershed";

struct Valley_shape {
  int rows = 16;
  int columns = 20;
  int floor_column = 10;
  double centre_row = 7.5;
  double row_half_axis = 8.3;
  double column_half_axis = 9.2;
  double first_channel_row = 4;
  double last_channel_row = 13;

  explicit Valley_shape(double scale)
      : rows(static_cast<int>(std::lround(16 * scale))),
        columns(static_cast<int>(std::lround(20 * scale))),
        floor_column(columns / 2),
        centre_row((rows - 1) / 2.0),
        row_half_axis(8.3 * scale),
        column_half_axis(9.2 * scale),
        first_channel_row(4 * scale),
        last_channel_row(13 * scale)
  {
  }
  float elevation(int row, int column) const
  {
    return static_cast<float>(320.0 + 2.0 * (rows - 1 - row) + 3.0 * std::abs(column - floor_column));
  }
  bool in_basin(int row, int column) const
  {
    const double r = (row - centre_row) / row_half_axis;
    const double c = (column - floor_column) / column_half_axis;
    return r * r + c * c <= 1.0;
  }
  bool in_channel(int row, int column) const
  {
    return column == floor_column && row >= first_channel_row && row <= last_channel_row;
  }
  int cells() const
  {
    int count = 0;
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column) count += in_basin(row, column) ? 1 : 0;
    return count;
  }
};

// The grid header as make_grids.py writes it: each key left-aligned in 14 characters.
inline std::string grid_header(const Valley_shape& shape, bool binary)
{
  std::string text;
  auto line = [&text](const char* key, long value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%-14s%ld\r\n", key, value);
    text += buffer;
  };
  line("ncols", shape.columns);
  line("nrows", shape.rows);
  line("xllcorner", 0);
  line("yllcorner", 0);
  line("cellsize", 30);
  line("NODATA_value", -9999);
  if (binary) text += "byteorder     LSBFIRST\r\n";
  return text;
}

inline bool write_text(const std::filesystem::path& path, const std::string& text)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  return static_cast<bool>(file);
}

// Writes the project into `folder` (made when missing): "valley.aag" with its grids,
// template, report format, soil, location and weather. `model`, when not empty, is the
// project's simulation model in the place of "drainwick". The number of cells of the basin,
// or -1 when a file could not be written.
inline int write_valley(const std::string& folder, double scale, const std::string& model = std::string())
{
  namespace fs = std::filesystem;
  const Valley_shape shape(scale);
  std::error_code error;
  fs::create_directories(fs::path(folder) / "elevation", error);
  if (error) return -1;
  for (const char* name : {"template.SIM", "valley.FMT", "prairie.loc", "prairie.sil", "prairie1995.DAT"}) {
    fs::copy_file(fs::path(samples) / name, fs::path(folder) / name, fs::copy_options::overwrite_existing,
                  error);
    if (error) return -1;
  }
  std::ifstream project_in(fs::path(samples) / "valley.aag", std::ios::binary);
  std::stringstream project;
  project << project_in.rdbuf();
  std::string aag = project.str();
  const std::string default_model = "simulation_model=drainwick";
  if (const size_t at = aag.find(default_model); !model.empty() && at != std::string::npos)
    aag.replace(at, default_model.size(), "simulation_model=" + model);
  if (!write_text(fs::path(folder) / "valley.aag", aag)) return -1;

  std::string cells;
  cells.reserve(static_cast<size_t>(shape.rows * shape.columns) * 4);
  for (int row = 0; row < shape.rows; ++row)
    for (int column = 0; column < shape.columns; ++column) {
      const float value = shape.elevation(row, column);
      unsigned char bytes[4];
      std::uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
      cells.append(reinterpret_cast<const char*>(bytes), 4);
    }
  auto text_grid = [&shape](bool (Valley_shape::*inside)(int, int) const) {
    std::string text = grid_header(shape, false);
    for (int row = 0; row < shape.rows; ++row) {
      for (int column = 0; column < shape.columns; ++column)
        text += std::string(column ? " " : "") + ((shape.*inside)(row, column) ? "1" : "0");
      text += "\r\n";
    }
    return text;
  };
  const bool written = write_text(fs::path(folder) / "elevation/elevation.hdr", grid_header(shape, true)) &&
                       write_text(fs::path(folder) / "elevation/elevation.flt", cells) &&
                       write_text(fs::path(folder) / "mask.asc", text_grid(&Valley_shape::in_basin)) &&
                       write_text(fs::path(folder) / "channel.asc", text_grid(&Valley_shape::in_channel));
  return written ? shape.cells() : -1;
}

}  // namespace valley_test
