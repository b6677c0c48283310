/*
 * Wraps the channel-based grid calls in objects: a layer obtains its channel in its constructor
 * and passes it to the later calls, while a set brackets its layers' life between GridIOSetup and
 * GridIOExit. The boundary box is read by layer name rather than by channel, so the code that
 * needs a box asks for the name first.
 */
#include "wren/gis/grid/grid_layer.h"

#include "platform/grid/grid_io.h"

namespace WREN {

ArcView_grid_cell_layer::ArcView_grid_cell_layer(const char* name, int rdwrflag, int iomode, int celltype,
                                                 double cellsize, const double (&box)[4])
    : channel(CellLayerCreate(name ? name : "", rdwrflag, iomode, celltype, cellsize, box)),
      cell_type(celltype),
      cell_size(cellsize)
{
}

ArcView_grid_cell_layer::ArcView_grid_cell_layer(const char* name, int rdwrflag, int iomode, int celltype,
                                                 double cellsize, const double (&box)[4], int blockxcells,
                                                 int blockycells)
    : channel(CellLayerCreateTiled(name ? name : "", rdwrflag, iomode, celltype, cellsize, box, blockxcells,
                                   blockycells)),
      cell_type(celltype),
      cell_size(cellsize)
{
}

ArcView_grid_cell_layer::ArcView_grid_cell_layer(const char* name, int rdwrflag, int iomode)
{
  // The open call reports type and size through these locals; both stay 0 if it writes nothing.
  int type = 0;
  double size = 0;
  channel = CellLayerOpen(name ? name : "", rdwrflag, iomode, &type, &size);
  cell_type = type;
  cell_size = size;
}

ArcView_grid_cell_layer::ArcView_grid_cell_layer(const char* name, const ArcView_grid_cell_layer& like)
    : cell_type(like.cell_type), cell_size(like.cell_size), build_VAT(like.build_VAT)
{
  std::string like_name;
  CellLyrName(like.channel, like_name);
  double box[4] = {0, 0, 0, 0};
  BndCellRead(like_name, box);
  // The new layer takes the I/O mode of the other one but is opened for reading and writing,
  // whatever access the other has.
  channel = CellLayerCreate(name ? name : "", grid_read_write, CellLyrGetIO(like.channel), cell_type,
                            cell_size, box);
}

ArcView_grid_cell_layer::~ArcView_grid_cell_layer()
{
  if (build_VAT)
    CellLyrClose(channel);
  else
    CellLyrCloseNoVat(channel);
}

std::string& ArcView_grid_cell_layer::get_key(std::string& key) const
{
  key.clear();
  CellLyrName(channel, key);
  return key;
}

bool ArcView_grid_cell_layer::exists() const
{
  std::string name;
  CellLyrName(channel, name);
  return CellLyrExists(name) != 0;
}

int ArcView_grid_cell_layer::get_block_size(int& x, int& y) const
{
  return CellLyrBlockSize(channel, &x, &y);
}

float ArcView_grid_cell_layer::get_cell_float(int rescol, int resrow) const
{
  float value = 0;
  // Preloaded so that a read that stores nothing yields the missing value rather than 0.
  GetMissingFloat(&value);
  GetWindowCellFloat(channel, rescol, resrow, &value);
  return value;
}

float ArcView_grid_cell_layer::get_cell_int(int rescol, int resrow) const
{
  int value = 0;
  GetWindowCellInt(channel, rescol, resrow, &value);
  return static_cast<float>(value);
}

double ArcView_grid_cell_layer::set_cell_double(int rescol, int resrow, double value)
{
  PutWindowCellFloat(channel, rescol, resrow, value);
  return value;
}

int ArcView_grid_cell_layer::set_cell_int(int rescol, int resrow, int value)
{
  PutWindowCellInt(channel, rescol, resrow, value);
  return value;
}

ArcView_grid_set::ArcView_grid_set()
{
  GridIOSetup();
}

ArcView_grid_set::~ArcView_grid_set()
{
  // Layers close through the grid layer, so they must go before GridIOExit; the primary layer is
  // one of them, and its pointer would dangle if kept.
  delete_all();
  primary_layer = nullptr;
  GridIOExit();
}

void ArcView_grid_set::initialize(ArcView_grid_cell_layer* primary)
{
  primary_layer = primary;
  // A null primary leaves the window and the layers already in the set as they are.
  if (!primary) return;
  std::string name;
  CellLyrName(primary->channel, name);
  double box[4] = {0, 0, 0, 0};
  BndCellRead(name, box);
  AccessWindowSet(box, primary->cell_size, current_boundary_box);
  // From here the set owns the layer, so it must come from new and the caller must not delete it.
  append(primary);
}

}  // namespace WREN
