#pragma once
// Grid layers as objects over the grid layer: a layer that opens or creates itself and
// closes itself when it goes, and a set of layers that sets the grid layer up for its
// lifetime and holds the window the layers share. Results of the grid layer are not tested
// here: a layer whose channel is negative stays so, and later calls pass that channel on
// (they fail harmlessly).
#include <cstdint>
#include <string>

#include "wren/struct/list.h"

namespace WREN {

class ArcView_grid_cell_layer : public Association {
 public:
  int32_t channel = -1;  // negative when opening or creating failed
  int32_t cell_type = 0;
  double cell_size = 0;
  bool build_VAT = true;  // closes with the value attribute table

  // Creates the layer `name` with the given access flag, I/O mode, cell type, cell size and
  // box (west, south, east, north).
  ArcView_grid_cell_layer(const char* name, int rdwrflag, int iomode, int celltype, double cellsize,
                          const double (&box)[4]);
  // The same, tiled in blocks of blockxcells × blockycells.
  ArcView_grid_cell_layer(const char* name, int rdwrflag, int iomode, int celltype, double cellsize,
                          const double (&box)[4], int blockxcells, int blockycells);
  // Opens the layer `name`.
  ArcView_grid_cell_layer(const char* name, int rdwrflag, int iomode);
  // Creates the layer `name` for reading and writing with the cell type, cell size, box and
  // I/O mode of `like`.
  ArcView_grid_cell_layer(const char* name, const ArcView_grid_cell_layer& like);
  ArcView_grid_cell_layer(const ArcView_grid_cell_layer&) = delete;
  ArcView_grid_cell_layer& operator=(const ArcView_grid_cell_layer&) = delete;
  ~ArcView_grid_cell_layer() override;

  // The layer's name as the grid layer reports it (empty for a layer that failed).
  std::string& get_key(std::string& key) const override;
  bool exists() const;
  int get_block_size(int& x, int& y) const;
  float get_cell_float(int rescol, int resrow) const;
  float get_cell_int(int rescol, int resrow) const;
  double set_cell_double(int rescol, int resrow, double value);
  int set_cell_int(int rescol, int resrow, int value);
};

class ArcView_grid_set : public Association_list {
 public:
  double current_boundary_box[4] = {0, 0, 0, 0};
  ArcView_grid_cell_layer* primary_layer = nullptr;  // also an element of the list

  // Sets the grid layer up.
  ArcView_grid_set();
  // Closes every layer of the set, then releases the grid layer.
  ~ArcView_grid_set() override;

  // The primary layer's box becomes the window, in its cell size; the layer joins the set,
  // which owns it from then on. With null, only forgets the primary layer.
  void initialize(ArcView_grid_cell_layer* primary);
};

}  // namespace WREN
