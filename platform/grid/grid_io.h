#pragma once
// Grid layers, read and written through GDAL under the calls of the grid library the
// watershed code was written against.
//
// A layer is named by a path, with "\" or "/" separators and with or without a trailing
// separator; the name is found ignoring letter case where it does not exist as written. A
// layer is read through GDAL: an ArcInfo binary grid (a folder holding "hdr.adf"), any
// raster file GDAL reads (GeoTIFF, ESRI float and ASCII grids ...), or a layer this library
// created. A layer created here is a folder holding one ESRI float grid named after the
// folder ("harvest/YIELD/YIELD.flt" with "YIELD.hdr": 32-bit floats, least significant
// byte first), which GIS programs and the suite's raster reader open as they are.
//
// Cells are addressed through one current window for the whole program (a box and a cell
// size, row 0 at the northern edge, column 0 at the western one). A window cell takes the
// value of the layer cell under its centre; cells outside the layer, cells holding the
// layer's no-data value and not-a-number cells read as the missing value of
// GetMissingFloat. Rows and cells written through the window land in the layer cell under
// each window cell's centre.
//
// Every call that returns an int gives a negative number on failure (callers test only the
// sign); grid_io_last_error() then says why, naming the layer. The calls are made from one
// thread.
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Access flags of CellLayerOpen and CellLayerCreate.
inline constexpr int grid_read_only = 1;
inline constexpr int grid_read_write = 2;
inline constexpr int grid_write_only = 3;
// I/O modes: a layer read or written by rows, or cell by cell.
inline constexpr int grid_row_io = 1;
inline constexpr int grid_cell_io = 2;
// Cell types: whole numbers or floats (every layer created here holds floats).
inline constexpr int grid_cell_int = 1;
inline constexpr int grid_cell_float = 2;

// Makes GDAL's formats available; once per program before the other calls (calling it again
// does no harm). Returns 1.
int GridIOSetup();
// Closes every layer still open and forgets the window. Returns 1.
int GridIOExit();

// Opens the layer at `name` for reading (only grid_read_only is accepted) and gives its cell
// type and cell size (the width of a cell). Returns the layer's channel.
int CellLayerOpen(std::string_view name, int rdwrflag, int iomode, int* cell_type, double* cell_size);
// Creates the layer folder `name` (its parent folder must exist) with the extent of `box`
// (west, south, east, north) in cells of `cell_size`, every cell missing. Fails when
// anything exists at `name`. Returns the layer's channel, open for reading and writing.
int CellLayerCreate(std::string_view name, int rdwrflag, int iomode, int cell_type, double cell_size,
                    const double (&box)[4]);
// The same; the block size is only reported back by CellLyrBlockSize.
int CellLayerCreateTiled(std::string_view name, int rdwrflag, int iomode, int cell_type, double cell_size,
                         const double (&box)[4], int block_x_cells, int block_y_cells);
// The files CellLayerCreate makes inside a layer folder (nothing else goes there).
struct Created_layer_files {
  std::string header;  // the ESRI header: "YIELD.hdr" in the folder "YIELD"
  std::string cells;   // the 32-bit float cells: "YIELD.flt"
};
// The names of those files in a layer folder whose own name is `folder_name`.
Created_layer_files created_layer_files(std::string_view folder_name);
// Closes the channel; what was written is on disk. Negative for a channel that is not
// open, or when the layer's file could not be closed properly.
int CellLyrClose(int channel);
// The same: layers created here have no value attribute table to build.
int CellLyrCloseNoVat(int channel);

// The name of the layer behind the channel, as it was opened (with "/" separators and
// without a trailing one).
int CellLyrName(int channel, std::string& name);
// 1 when a file or folder exists at `name`, 0 when not.
int CellLyrExists(std::string_view name);
// The I/O mode the layer was opened or created with.
int CellLyrGetIO(int channel);
// The layer's block size in cells: GDAL's for layers read, one row (or the size given to
// CellLayerCreateTiled) for layers created.
int CellLyrBlockSize(int channel, int* block_x_cells, int* block_y_cells);

// The extent of the layer at `name`: west, south, east, north.
int BndCellRead(std::string_view name, double (&box)[4]);
// Makes the window `box` (west, south, east, north) in cells of `cell_size`, with as many
// whole cells as fit the box (rounded to the nearest) counted from its north-western corner;
// `window_box` receives the window's own box. Fails for a cell size or box that is not
// positive, or a window of more than 2^30 cells.
int AccessWindowSet(const double (&box)[4], double cell_size, double (&window_box)[4]);
// The window's size; 0 before a window is set.
int WindowRows();
int WindowCols();

// The value of a cell without data: the lowest float, never a real value. Returns 1.
int GetMissingFloat(float* missing);
// The window's row `row` into `buffer` (at least WindowCols() floats), west first.
int GetWindowRowFloat(int channel, int row, std::span<float> buffer);
// Writes `buffer` (at least WindowCols() floats) as the window's row `row`.
int PutWindowRow(int channel, int row, std::span<const float> buffer);
// One window cell, by column and row; an integer read rounds to the nearest whole number
// and gives -2147483647 for a missing cell.
int GetWindowCellFloat(int channel, int col, int row, float* value);
int GetWindowCellInt(int channel, int col, int row, int* value);
int PutWindowCellFloat(int channel, int col, int row, double value);
int PutWindowCellInt(int channel, int col, int row, int value);

// Why the last failing call failed; empty after a call that succeeded.
std::string grid_io_last_error();
