#pragma once
// The two ESRI raster exchange formats: the text raster (".asc": a header of keys and
// values, then the cells as text, row 0 first) and the float raster (".flt": raw 32-bit
// floats, row 0 first, with its header in a ".hdr" file beside it).
#include <cstdint>
#include <iosfwd>
#include <string>

#include "wren/file_sys/file_name.h"
#include "wren/gis/grid/gis_grid.h"

namespace WREN {

enum byteorders { LSBFIRST = 0, MSBFIRST = 1 };

class ArcView_raster_header {
 public:
  int16_t ncols = 0;
  int16_t nrows = 0;
  float xllcorner_f = 0;  // x of the lower-left corner of the raster
  float yllcorner_f = 0;
  float header_cell_size = 0;
  float header_NODATA_value = -9999.0f;
  byteorders byteorder = LSBFIRST;

  // Reads keys and values separated by blanks or line ends: "ncols", "nrows", "xllcorner"
  // or "xllcenter", "yllcorner" or "yllcenter", "cellsize", "NODATA_value" and "byteorder",
  // in any order and letter case (the last of a repeated key wins). The first word that is
  // not a key ends the header; it is taken from the stream. A centre is turned into the
  // corner half a cell away. False, with `why` filled when given, when the stream cannot be
  // read, a value cannot be read, or the header does not give 1 to 32767 rows and columns
  // and a finite cell size above 0. The stream's state is left as it is.
  bool read(std::istream& strm, std::string* why = nullptr);
  // One line per key, the key in a field of 14 characters; the byte-order line only for a
  // float raster. Returns the stream's state.
  [[nodiscard]] bool write(std::ostream& strm, bool binary) const;
};

class ArcView_raster_file : public ArcView_raster_header, public GIS_grid_float_32 {
 public:
  bool binary = false;  // a float raster rather than a text raster
  File_name filename;

  // A raster to read: a float raster when the name's extension is ".flt" in any letter
  // case. Reads the header at once; the cells are read by read().
  explicit ArcView_raster_file(const File_name& name);
  // A raster to write: the header fields and a copy of `grid`, under `name` with the
  // extension ".flt" (binary) or ".asc".
  ArcView_raster_file(const File_name& name, bool i_binary, const ArcView_raster_header& header,
                      const GIS_grid_float_32& grid);

  // Reads the header: a float raster's from the ".hdr" file beside it (found ignoring
  // letter case), a text raster's from the file itself. False when it is not a regular file,
  // cannot be read or is not a valid header (get_error says why). Each file is read only
  // after what a save of it that did not finish left is settled (the user told through the
  // prompter); one that may still be cut short is not read, and get_error says why.
  bool read_header();
  // Reads the header, allocates the grid (cell size and no-data value from the header) and
  // reads the cells. False, with get_error naming the file, when a file is not a regular
  // file or cannot be read, the header is bad, the cells cannot be allocated, or the file
  // holds fewer readable values than the header promises or more (a float raster: more
  // bytes; a text raster: more words, or, in a file written a row a line, a line holding
  // more than a row that would shift the rows after it); cells not read keep the no-data
  // value.
  bool read();
  // Writes the grid (a float raster in the byte order of `byteorder`, with its header
  // file); each file is replaced whole or left as it was, and what its save found of an
  // earlier one that did not finish is told through the prompter. False when a file could
  // not be written (get_error says why).
  [[nodiscard]] bool write() const;
  // Writes `grid` under `name` as write() would from a raster made of `header` and a copy
  // of the grid, without the copy. False, with `why` filled when given, when a file could
  // not be written.
  [[nodiscard]] static bool write_grid(const File_name& name, bool i_binary,
                                       const ArcView_raster_header& header, const GIS_grid_float_32& grid,
                                       std::string* why = nullptr);

  const std::string& get_error() const { return error; }

 protected:
  bool read_ASCII_raster();
  bool read_binary_raster();

 private:
  bool read_cells();
  std::string header_path() const;
  bool fail(const std::string& why) const;

  mutable std::string error;
};

}  // namespace WREN
