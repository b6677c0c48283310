/*
 * Gives numbered channels onto raster layers and reads or writes them through one shared window of
 * square cells. Layers opened by name are read through GDAL, while layers created here are a
 * folder with a text header and a raw float file, accessed directly. A channel must be opened or
 * created and AccessWindowSet called before rows or cells can move. Each window cell is matched to
 * the layer cell under its centre; outside the layer, reads give the missing value and writes are
 * dropped. Channels, window and last error live in one process-wide state, and failing calls
 * return -1 with the reason kept there.
 */
#include "platform/grid/grid_io.h"

#include <cpl_error.h>
#include <fcntl.h>
#include <gdal_priv.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "platform/os/durability.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/os/text_compare.h"

namespace {

namespace fs = std::filesystem;

// A finite number, so cells can be compared with it by ==, which would not work with not-a-number.
constexpr float missing_float = std::numeric_limits<float>::lowest();
constexpr int missing_int = -2147483647;
// 32767 × 32767 cells and a little more: the largest grid the suite's grids can hold.
constexpr double most_window_cells = 1073741824.0;

// Where the cells of a layer lie: the corner of cell (0, 0) and the signed width and height
// of a cell, as GDAL's geotransform gives them for a grid that is not rotated.
struct Geometry {
  // Column 3 of a grid with x0 = 100 and dx = 10 spans 130 to 140. With a negative dy the rows run
  // from north to south.
  double x0 = 0;
  double y0 = 0;
  double dx = 1;
  double dy = -1;
  int cols = 0;
  int rows = 0;
};

// The cells all callers currently work in. `generation` grows with every change, which tells each
// layer that its column map is out of date.
struct Window {
  bool set = false;
  double west = 0;
  double north = 0;
  double cell = 0;
  int rows = 0;
  int cols = 0;
  unsigned generation = 0;
};

// One open layer, in one of two forms: `dataset` is set when it is read through GDAL, `fd` is 0 or
// more when it was created here. read_cells chooses its way by `dataset`, and writable by `fd`.
struct Layer {
  std::string name;
  int iomode = grid_row_io;
  int cell_type = grid_cell_float;
  double cell_size = 0;
  Geometry geometry;
  int block_x = 0;
  int block_y = 0;

  // A layer read through GDAL.
  GDALDatasetUniquePtr dataset;
  // Belongs to `dataset` and is valid only as long as that is open.
  GDALRasterBand* band = nullptr;
  // Stays false for layers created here, whose empty cells already hold missing_float.
  bool has_no_data = false;
  float no_data = 0;

  // A layer created here: its float grid, open for reading and writing.
  int fd = -1;

  // Which layer column lies under each window column, for the window of `map_generation`
  // (-1 outside the layer); `identity` when window and layer columns are the same.
  unsigned map_generation = 0;
  bool mapped = false;
  std::vector<int> col_map;
  bool identity = false;
  // Holds one whole layer row when window and layer columns differ; kept between calls to spare an
  // allocation per row.
  std::vector<float> scratch;

  Layer() = default;
  // A copy would close the same descriptor a second time.
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  ~Layer()
  {
    if (fd >= 0) ::close(fd);
  }
};

struct State {
  bool registered = false;
  // A closed channel leaves a null entry, so the numbers of the other channels stay valid. Numbers
  // are handed out anew only after GridIOExit empties the list.
  std::vector<std::unique_ptr<Layer>> channels;
  Window window;
  std::string last_error;
};

// Built at the first call and shared by all functions here. Nothing in it is locked, so calls have
// to come from one thread at a time.
State& state()
{
  static State s;
  return s;
}

// Returns -1 so that a caller can record the reason and leave in one statement.
int fail(const std::string& why)
{
  state().last_error = why;
  return -1;
}

std::string in_quotes(std::string_view name)
{
  return "\"" + std::string(name) + "\"";
}

void register_formats()
{
  if (!state().registered) {
    GDALAllRegister();
    state().registered = true;
  }
}

// GDAL reports problems through its own handler, which prints them; here they become the
// result of the call instead.
struct Quiet_gdal {
  Quiet_gdal()
  {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Clears what an earlier GDAL call left behind, so that reason() cannot report an old message
    // for a new failure.
    CPLErrorReset();
  }
  ~Quiet_gdal() { CPLPopErrorHandler(); }
  Quiet_gdal(const Quiet_gdal&) = delete;
  Quiet_gdal& operator=(const Quiet_gdal&) = delete;
  static std::string reason(const char* otherwise)
  {
    const char* message = CPLGetLastErrorMsg();
    return message && *message ? message : otherwise;
  }
};

// The path of a layer name: "/" separators, no drive, no trailing separator.
std::string layer_path(std::string_view name)
{
  // The trimming that follows stops at one character, so the root folder "/" keeps its name.
  std::string path = platform::to_native_path(name);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The layer of an open channel. A negative number, one never handed out or one already closed
// gives null with the error set, so callers only have to return -1.
Layer* layer_of(int channel)
{
  auto& channels = state().channels;
  if (channel < 0 || static_cast<size_t>(channel) >= channels.size() || !channels[channel]) {
    fail("grid channel " + std::to_string(channel) + " is not open");
    return nullptr;
  }
  return channels[channel].get();
}

int add_channel(std::unique_ptr<Layer> layer)
{
  state().channels.push_back(std::move(layer));
  return static_cast<int>(state().channels.size() - 1);
}

// Fills west, south, east, north whatever the signs of the steps. With y0 = 100, 5 rows and dy =
// -10 the far edge is 50, so box[1] is 50 and box[3] is 100.
void box_of(const Geometry& g, double (&box)[4])
{
  const double x1 = g.x0 + g.cols * g.dx;
  const double y1 = g.y0 + g.rows * g.dy;
  box[0] = std::min(g.x0, x1);
  box[1] = std::min(g.y0, y1);
  box[2] = std::max(g.x0, x1);
  box[3] = std::max(g.y0, y1);
}

// The grid of whole cells of `cell_size` that covers `box` from its north-western corner.
bool grid_of_box(const double (&box)[4], double cell_size, Geometry& g, std::string& why)
{
  for (double v : box)
    if (!std::isfinite(v)) {
      why = "its box is not a set of finite numbers";
      return false;
    }
  if (!std::isfinite(cell_size) || cell_size <= 0) {
    why = "its cell size is not a positive number";
    return false;
  }
  // The counts are rounded to the nearest whole cell, so the grid may end a little before or
  // beyond the box: with cells of 10, a width of 94 gives 9 columns and one of 96 gives 10.
  const double cols = std::round((box[2] - box[0]) / cell_size);
  const double rows = std::round((box[3] - box[1]) / cell_size);
  // This also turns down a box whose corners are swapped, as its counts come out negative.
  if (!(cols >= 1) || !(rows >= 1)) {
    why = "its box holds no whole cell";
    return false;
  }
  // The product is taken in double, where it cannot overflow. As both counts are at least 1, the
  // limit bounds each of them too, which makes the casts to int below well defined.
  if (cols * rows > most_window_cells) {
    why = "it would hold more than 2^30 cells";
    return false;
  }
  g.x0 = box[0];
  // Row 0 starts at the north edge and dy is negative, so later rows lie further south.
  g.y0 = box[3];
  g.dx = cell_size;
  g.dy = -cell_size;
  g.cols = static_cast<int>(cols);
  g.rows = static_cast<int>(rows);
  return true;
}

// The index of the cell under `position` along one axis, or -1 outside.
int cell_index(double position, double origin, double step, int count)
{
  // floor, not a plain cast, because half a cell before the origin is -0.5, which a cast would
  // turn into cell 0. The division also copes with a negative step: from 100 in steps of -10,
  // position 75 is 2.5, cell 2.
  const double f = std::floor((position - origin) / step);
  return (f >= 0 && f < count) ? static_cast<int>(f) : -1;
}

// Brings the layer's column map in line with the current window. Must run before `col_map` or
// `identity` is used; it returns at once when neither the window nor the layer is new.
void map_window(Layer& layer)
{
  const Window& w = state().window;
  if (layer.mapped && layer.map_generation == w.generation) return;
  layer.col_map.resize(static_cast<size_t>(w.cols));
  layer.identity = layer.geometry.cols == w.cols;
  for (int c = 0; c < w.cols; ++c) {
    // The centre of the window column decides. With west = 100 and cells of 10, column 2 has its
    // centre at 125; in a layer from 100 with cells of 20 that is column 1, which column 3 (135)
    // shares.
    const double x = w.west + (c + 0.5) * w.cell;
    layer.col_map[c] = cell_index(x, layer.geometry.x0, layer.geometry.dx, layer.geometry.cols);
    if (layer.col_map[c] != c) layer.identity = false;
  }
  layer.map_generation = w.generation;
  layer.mapped = true;
}

// The layer row under the centre of a window row, or -1 outside. With north = 100 and cells of 10,
// row 2 lies at 75; a layer starting at 120 with dy = -10 has its row 4 there.
int layer_row(const Layer& layer, int window_row)
{
  const Window& w = state().window;
  const double y = w.north - (window_row + 0.5) * w.cell;
  return cell_index(y, layer.geometry.y0, layer.geometry.dy, layer.geometry.rows);
}

// Puts the value together with the lowest byte first, whatever the byte order of the machine, to
// match the LSBFIRST of the header. The bytes are widened before the shift, since a shift by 24 in
// int could reach the sign bit.
float decode(const unsigned char* p)
{
  uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                  static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return std::bit_cast<float>(bits);
}

void encode(float value, unsigned char* p)
{
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  p[0] = static_cast<unsigned char>(bits);
  p[1] = static_cast<unsigned char>(bits >> 8);
  p[2] = static_cast<unsigned char>(bits >> 16);
  p[3] = static_cast<unsigned char>(bits >> 24);
}

// Reads or writes (`transfer` is pread or pwrite) all `size` bytes at `offset`, going on
// after short transfers and interruptions; false when the file ends or fails first.
template <typename Bytes, typename Transfer>
bool transfer_at(int fd, Bytes* data, size_t size, off_t offset, Transfer transfer)
{
  while (size > 0) {
    const ssize_t n = transfer(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // At the end of the file n is 0 and errno is left alone. Callers therefore set errno to 0
    // beforehand and report EIO when it is still 0.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool read_at(int fd, unsigned char* data, size_t size, off_t offset)
{
  return transfer_at(fd, data, size, offset, ::pread);
}

bool write_at(int fd, const unsigned char* data, size_t size, off_t offset)
{
  return transfer_at(fd, data, size, offset, ::pwrite);
}

// The byte position of a cell, at 4 bytes each: row 2, column 5 of a 100-column grid is at 820.
// The cast comes first because the largest grid takes 4 GiB, more than an int can count.
off_t cell_offset(const Layer& layer, int row, int col)
{
  return (static_cast<off_t>(row) * layer.geometry.cols + col) * 4;
}

// Reads `count` cells of a layer row from column `col` on, with no-data and not-a-number
// cells made missing.
bool read_cells(Layer& layer, int row, int col, int count, float* out)
{
  if (layer.dataset) {
    Quiet_gdal quiet;
    // GDAL converts the band's own type to float here, whatever the file stores.
    if (layer.band->RasterIO(GF_Read, col, row, count, 1, out, count, 1, GDT_Float32, 0, 0, nullptr) !=
        CE_None) {
      fail("cannot read grid layer " + in_quotes(layer.name) + ": " + Quiet_gdal::reason("read error"));
      return false;
    }
  } else {
    std::vector<unsigned char> bytes(static_cast<size_t>(count) * 4);
    errno = 0;
    if (!read_at(layer.fd, bytes.data(), bytes.size(), cell_offset(layer, row, col))) {
      fail("cannot read grid layer " + in_quotes(layer.name) + ": " + std::strerror(errno ? errno : EIO));
      return false;
    }
    for (int i = 0; i < count; ++i) out[i] = decode(&bytes[static_cast<size_t>(i) * 4]);
  }
  // Not-a-number needs its own test because it equals nothing, itself included. After this loop
  // callers need to know only missing_float.
  for (int i = 0; i < count; ++i)
    if (std::isnan(out[i]) || (layer.has_no_data && out[i] == layer.no_data)) out[i] = missing_float;
  return true;
}

// Writes `count` cells of a layer row from column `col` on, as given. The caller must have checked
// that the layer is writable and that the cells lie inside it, as a longer run would spill into
// the next row.
bool write_cells(Layer& layer, int row, int col, int count, const float* values)
{
  std::vector<unsigned char> bytes(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) encode(values[i], &bytes[static_cast<size_t>(i) * 4]);
  errno = 0;
  if (!write_at(layer.fd, bytes.data(), bytes.size(), cell_offset(layer, row, col))) {
    fail("cannot write grid layer " + in_quotes(layer.name) + ": " + std::strerror(errno ? errno : EIO));
    return false;
  }
  return true;
}

// `what` completes the message, as in "no grid window is set to read a row".
bool window_ready(const char* what)
{
  if (!state().window.set) {
    fail(std::string("no grid window is set to ") + what);
    return false;
  }
  return true;
}

bool writable(const Layer& layer)
{
  if (layer.fd < 0) {
    fail("grid layer " + in_quotes(layer.name) + " was opened for reading only");
    return false;
  }
  return true;
}

// GDAL reads the files beside the grid it is given (its header, projection, side files):
// the reason, naming the file, when one of them is a pipe, a device or a socket, on which
// GDAL would wait for good or read without end. `stem` limits the look to the files named
// "<stem>.*" (letter case ignored); empty, every file of the folder counts.
std::string unsafe_companion(const std::string& folder, const std::string& stem)
{
  // The dot belongs to the comparison, so that for "dem" the file "dem.prj" counts and "demo.prj"
  // does not.
  const std::string prefix = stem + ".";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!stem.empty() &&
        !platform::equal_ignoring_case(std::string_view(entry).substr(0, prefix.size()), prefix))
      continue;
    // Kept apart from `ec`, which steers the loop: an entry whose status cannot be read is skipped
    // without ending the listing.
    std::error_code status_error;
    const fs::file_status status = fs::status(it->path(), status_error);
    if (status_error || fs::is_directory(status) || fs::is_regular_file(status)) continue;
    return it->path().string() + ": " + platform::regular_file_problem(it->path().string());
  }
  return {};
}

// Opens a layer through GDAL. A folder that holds a float grid named after it is a layer
// created here; any other folder or file is handed to GDAL as it is.
std::unique_ptr<Layer> open_layer(std::string_view name)
{
  register_formats();
  const std::string path = layer_path(name);
  if (path.empty()) {
    fail("a grid layer needs a name");
    return nullptr;
  }
  const std::string found = platform::resolve_path(path);
  std::error_code ec;
  std::string target = found;
  if (fs::is_directory(found, ec)) {
    // For a folder "soil" this looks for "soil/soil.flt", the name created_layer_files gives the
    // cells.
    const std::string flt =
        platform::resolve_path(found + "/" + fs::path(found).filename().string() + ".flt");
    if (fs::is_regular_file(flt, ec)) target = flt;
  } else if (!fs::exists(found, ec)) {
    fail("grid layer " + in_quotes(name) + " does not exist");
    return nullptr;
  } else if (const std::string problem = platform::regular_file_problem(found); !problem.empty()) {
    // GDAL would wait on a pipe for a writer, or read a device without end.
    fail("cannot open grid layer " + in_quotes(name) + ": " + problem);
    return nullptr;
  }
  // True when the folder itself goes to GDAL, which may then read any file in it, so all entries
  // are checked. For a single file only those sharing its stem are.
  const bool whole_folder = target == found && fs::is_directory(found, ec);
  const fs::path target_path(target);
  if (const std::string problem =
          unsafe_companion(whole_folder ? target : target_path.parent_path().string(),
                           whole_folder ? std::string() : target_path.stem().string());
      !problem.empty()) {
    fail("cannot open grid layer " + in_quotes(name) + ": " + problem);
    return nullptr;
  }

  auto layer = std::make_unique<Layer>();
  layer->name = path;
  {
    Quiet_gdal quiet;
    layer->dataset.reset(GDALDataset::Open(target.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!layer->dataset) {
      fail("cannot open grid layer " + in_quotes(name) + ": " + Quiet_gdal::reason("not a grid GDAL reads"));
      return nullptr;
    }
  }
  GDALDataset& ds = *layer->dataset;
  // Without this the first band and the block sizes below could not be relied on to exist.
  if (ds.GetRasterCount() < 1 || ds.GetRasterXSize() < 1 || ds.GetRasterYSize() < 1) {
    fail("grid layer " + in_quotes(name) + " holds no cells");
    return nullptr;
  }
  double gt[6];
  if (ds.GetGeoTransform(gt) != CE_None) {
    // Without georeferencing the cells are one unit wide, row 0 at the top.
    gt[0] = 0;
    // Row 0 starts at a height equal to the number of rows and each row goes down by 1, so the
    // lower edge of the last row lies at 0.
    gt[1] = 1;
    gt[2] = 0;
    gt[3] = ds.GetRasterYSize();
    gt[4] = 0;
    gt[5] = -1;
  }
  // All later mapping treats columns and rows separately and divides by the cell's width and
  // height, which needs zero rotation terms and steps other than zero.
  if (gt[2] != 0 || gt[4] != 0 || gt[1] == 0 || gt[5] == 0 || !std::isfinite(gt[0]) ||
      !std::isfinite(gt[3])) {
    fail("grid layer " + in_quotes(name) + " is rotated or has no cell size");
    return nullptr;
  }
  layer->geometry = Geometry{gt[0], gt[3], gt[1], gt[5], ds.GetRasterXSize(), ds.GetRasterYSize()};
  // Taken from the cell's width alone; the height stays in the geometry, which the mapping uses.
  layer->cell_size = std::fabs(gt[1]);
  // Only the first band is read, however many the file has.
  layer->band = ds.GetRasterBand(1);
  layer->cell_type =
      GDALDataTypeIsInteger(layer->band->GetRasterDataType()) ? grid_cell_int : grid_cell_float;
  int has_no_data = 0;
  const double no_data = layer->band->GetNoDataValue(&has_no_data);
  // A no-data value that is not a number needs no flag, as read_cells makes such cells missing
  // anyway.
  layer->has_no_data = has_no_data != 0 && !std::isnan(no_data);
  if (layer->has_no_data) {
    // A no-data value beyond the float range stands for the float the cells are read as.
    layer->no_data = no_data < missing_float                       ? missing_float
                     : no_data > std::numeric_limits<float>::max() ? std::numeric_limits<float>::max()
                                                                   : static_cast<float>(no_data);
  }
  layer->band->GetBlockSize(&layer->block_x, &layer->block_y);
  return layer;
}

// The shortest text that reads back as the same double, with "." as decimal point in every locale.
std::string number_text(double value)
{
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A no-data value as the header gives it: every digit of the float's exact value, so that
// programs that read the header as a double (GDAL) take the very value the missing cells
// hold, not the shortest text that reads back as that float.
std::string no_data_text(float value)
{
  // Widening to double first yields -3.4028234663852886e+38; as a float the text would be
  // -3.4028235e+38, a different double.
  return number_text(static_cast<double>(value));
}

std::string header_line(const char* key, const std::string& value)
{
  std::string line = key;
  // Pads the key to 14 characters, so the values line up and "NODATA_value", with 12, still has
  // blanks after it. A key longer than 14 would be cut.
  line.resize(14, ' ');
  return line + value + "\n";
}

bool write_new_file(const std::string& path, const std::string& text)
{
  // O_EXCL makes the call fail when the file exists, so nothing is overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = write_at(fd, reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0) &&
                       platform::flush_file(fd);
  // close may change errno, while the caller builds its message from the error of the write or
  // flush.
  const int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = saved;
  return written && closed;
}

// Makes the folder, then the header, then the cells, all of them missing at first, and opens a
// channel on the result. When a step fails, what was made so far is removed again. Block sizes of
// 0 or less stand for one whole row per block.
int create_layer(std::string_view name, int iomode, int cell_type, double cell_size, const double (&box)[4],
                 int block_x, int block_y)
{
  state().last_error.clear();
  const std::string path = layer_path(name);
  if (path.empty()) return fail("a grid layer needs a name");
  const std::string found = platform::resolve_path(path);
  std::error_code ec;
  // symlink_status looks at the name itself, so a link that leads nowhere also counts as existing.
  if (fs::exists(fs::symlink_status(found, ec)))
    return fail("grid layer " + in_quotes(name) + " exists already");
  Geometry g;
  std::string why;
  if (!grid_of_box(box, cell_size, g, why))
    return fail("cannot create grid layer " + in_quotes(name) + ": " + why);
  if (!fs::create_directory(found, ec) || ec)
    return fail("cannot create grid layer " + in_quotes(name) + ": " +
                (ec ? ec.message() : "the folder exists"));

  const Created_layer_files files = created_layer_files(fs::path(found).filename().string());
  const std::string hdr = found + "/" + files.header;
  const std::string flt = found + "/" + files.cells;
  auto layer = std::make_unique<Layer>();
  layer->name = path;
  layer->iomode = iomode;
  layer->cell_type = cell_type;
  layer->cell_size = cell_size;
  layer->geometry = g;
  layer->block_x = block_x > 0 ? block_x : g.cols;
  layer->block_y = block_y > 0 ? block_y : 1;

  // The header names the lower-left corner while the geometry starts at the upper one, hence y0 +
  // rows * dy: 100 with 5 rows of -10 gives 50.
  const std::string header =
      header_line("ncols", std::to_string(g.cols)) + header_line("nrows", std::to_string(g.rows)) +
      header_line("xllcorner", number_text(g.x0)) +
      header_line("yllcorner", number_text(g.y0 + g.rows * g.dy)) +
      header_line("cellsize", number_text(cell_size)) +
      header_line("NODATA_value", no_data_text(missing_float)) + header_line("byteorder", "LSBFIRST");
  bool made = write_new_file(hdr, header);
  if (made) {
    layer->fd = ::open(flt.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    made = layer->fd >= 0;
  }
  if (made) {
    // Every cell is written once, so the file has its full length from the start. PutWindowRow
    // depends on that, since it may read a row back before changing it.
    const std::vector<float> row(static_cast<size_t>(g.cols), missing_float);
    for (int r = 0; made && r < g.rows; ++r) made = write_cells(*layer, r, 0, g.cols, row.data());
  }
  if (!made) {
    // The reason is taken first because closing and removing can change errno. The layer is then
    // dropped to close its descriptor, and the folder goes last, as it has to be empty to be
    // removed.
    const std::string reason = std::strerror(errno ? errno : EIO);
    layer.reset();
    fs::remove(flt, ec);
    fs::remove(hdr, ec);
    fs::remove(found, ec);
    return fail("cannot create grid layer " + in_quotes(name) + ": " + reason);
  }
  return add_channel(std::move(layer));
}

}  // namespace

// Calling this first is not required for opening a layer, since open_layer registers the formats
// itself.
int GridIOSetup()
{
  state().last_error.clear();
  register_formats();
  return 1;
}

// Closes all channels and unsets the window. Channel numbers start from 0 again, and WindowRows
// and WindowCols give 0 until the next AccessWindowSet.
int GridIOExit()
{
  state().last_error.clear();
  state().channels.clear();
  state().window = Window{false, 0, 0, 0, 0, 0, state().window.generation + 1};
  return 1;
}

// Returns the new channel's number, which can be 0, so failure shows only as a negative result.
// `cell_type` and `cell_size` may be null and are filled only on success.
int CellLayerOpen(std::string_view name, int rdwrflag, int iomode, int* cell_type, double* cell_size)
{
  state().last_error.clear();
  if (rdwrflag != grid_read_only)
    return fail("grid layer " + in_quotes(name) + " can only be opened for reading");
  auto layer = open_layer(name);
  if (!layer) return -1;
  layer->iomode = iomode;
  if (cell_type) *cell_type = layer->cell_type;
  if (cell_size) *cell_size = layer->cell_size;
  return add_channel(std::move(layer));
}

// The names must keep following the folder's name, because open_layer finds the cells of a created
// layer by that rule.
Created_layer_files created_layer_files(std::string_view folder_name)
{
  const std::string base(folder_name);
  return {base + ".hdr", base + ".flt"};
}

int CellLayerCreate(std::string_view name, int rdwrflag, int iomode, int cell_type, double cell_size,
                    const double (&box)[4])
{
  return create_layer(name, iomode, cell_type, cell_size, box, 0, 0);
}

int CellLayerCreateTiled(std::string_view name, int rdwrflag, int iomode, int cell_type, double cell_size,
                         const double (&box)[4], int block_x_cells, int block_y_cells)
{
  return create_layer(name, iomode, cell_type, cell_size, box, block_x_cells, block_y_cells);
}

// Closes the channel whatever happens: even when flushing or closing fails, its number is no
// longer valid afterwards.
int CellLyrClose(int channel)
{
  state().last_error.clear();
  Layer* layer = layer_of(channel);
  if (!layer) return -1;
  int result = 1;
  if (layer->fd >= 0) {
    // A layer made here is on disk before it is closed, so that a layer its maker then
    // gives its place (renamed whole) is whole after a crash of the machine too.
    if (!platform::flush_file(layer->fd))
      result = fail("cannot write grid layer " + in_quotes(layer->name) + " to disk: " + std::strerror(errno));
    // close runs even after a failed flush, but `result > 0` keeps the first reason from being
    // replaced.
    if (::close(layer->fd) != 0 && result > 0)
      result = fail("cannot close grid layer " + in_quotes(layer->name) + ": " + std::strerror(errno));
    // Keeps the destructor from closing the number again; by then it could belong to another file.
    layer->fd = -1;
  }
  state().channels[channel].reset();
  return result;
}

int CellLyrCloseNoVat(int channel)
{
  return CellLyrClose(channel);
}

int CellLyrName(int channel, std::string& name)
{
  state().last_error.clear();
  Layer* layer = layer_of(channel);
  if (!layer) return -1;
  name = layer->name;
  return 1;
}

// Gives 1 for any path that exists, grid or not, and 0 otherwise, an empty name included; it never
// returns -1.
int CellLyrExists(std::string_view name)
{
  state().last_error.clear();
  const std::string path = layer_path(name);
  return !path.empty() && platform::path_exists(path) ? 1 : 0;
}

int CellLyrGetIO(int channel)
{
  state().last_error.clear();
  Layer* layer = layer_of(channel);
  return layer ? layer->iomode : -1;
}

int CellLyrBlockSize(int channel, int* block_x_cells, int* block_y_cells)
{
  state().last_error.clear();
  Layer* layer = layer_of(channel);
  if (!layer) return -1;
  if (block_x_cells) *block_x_cells = layer->block_x;
  if (block_y_cells) *block_y_cells = layer->block_y;
  return 1;
}

// Opens the layer just for its extent and closes it on return, without using up a channel.
int BndCellRead(std::string_view name, double (&box)[4])
{
  state().last_error.clear();
  auto layer = open_layer(name);
  if (!layer) return -1;
  box_of(layer->geometry, box);
  return 1;
}

// `window_box` receives the extent really covered, which rounding can make differ from `box`: 0 to
// 94 across with cells of 10 becomes 0 to 90. A refused box leaves the former window in force.
int AccessWindowSet(const double (&box)[4], double cell_size, double (&window_box)[4])
{
  state().last_error.clear();
  Geometry g;
  std::string why;
  if (!grid_of_box(box, cell_size, g, why)) return fail("cannot set the grid window: " + why);
  Window& w = state().window;
  // The new generation makes every open layer rebuild its column map at its next use.
  w = Window{true, g.x0, g.y0, cell_size, g.rows, g.cols, w.generation + 1};
  box_of(g, window_box);
  return 1;
}

int WindowRows()
{
  return state().window.rows;
}

int WindowCols()
{
  return state().window.cols;
}

int GetMissingFloat(float* missing)
{
  state().last_error.clear();
  if (missing) *missing = missing_float;
  return 1;
}

// Fills the first WindowCols() entries of `buffer` from the layer row under the window row. Values
// are picked, not averaged, when the cell sizes differ.
int GetWindowRowFloat(int channel, int row, std::span<float> buffer)
{
  state().last_error.clear();
  Layer* layer = layer_of(channel);
  if (!layer || !window_ready("read a row")) return -1;
  const Window& w = state().window;
  if (row < 0 || row >= w.rows)
    return fail("window row " + std::to_string(row) + " is outside the grid window");
  if (buffer.size() < static_cast<size_t>(w.cols))
    return fail("the row buffer is shorter than the grid window");
  map_window(*layer);
  const int native_row = layer_row(*layer, row);
  if (native_row < 0) {
    std::fill_n(buffer.begin(), w.cols, missing_float);
    return 1;
  }
  // With matching columns the row goes straight into the caller's buffer.
  if (layer->identity) return read_cells(*layer, native_row, 0, w.cols, buffer.data()) ? 1 : -1;
  // Otherwise the whole layer row is read once and each window column picks its cell from it,
  // which allows repeats, gaps and columns outside the layer.
  layer->scratch.resize(static_cast<size_t>(layer->geometry.cols));
  if (!read_cells(*layer, native_row, 0, layer->geometry.cols, layer->scratch.data())) return -1;
  for (int c = 0; c < w.cols; ++c)
    buffer[c] = layer->col_map[c] >= 0 ? layer->scratch[layer->col_map[c]] : missing_float;
  return 1;
}

int PutWindowRow(int channel, int row, std::span<const float> buffer)
{
  state().last_error.clear();
  Layer* layer = layer_of(channel);
  if (!layer || !window_ready("write a row") || !writable(*layer)) return -1;
  const Window& w = state().window;
  if (row < 0 || row >= w.rows)
    return fail("window row " + std::to_string(row) + " is outside the grid window");
  if (buffer.size() < static_cast<size_t>(w.cols))
    return fail("the row buffer is shorter than the grid window");
  map_window(*layer);
  const int native_row = layer_row(*layer, row);
  // A row outside the layer is dropped and still counts as success, the counterpart of reading it
  // as missing.
  if (native_row < 0) return 1;
  if (layer->identity) return write_cells(*layer, native_row, 0, w.cols, buffer.data()) ? 1 : -1;
  layer->scratch.resize(static_cast<size_t>(layer->geometry.cols));
  // The row is read first so that layer cells under no window column keep their values when it is
  // written back. Where several window columns share a layer cell, the last one wins.
  if (!read_cells(*layer, native_row, 0, layer->geometry.cols, layer->scratch.data())) return -1;
  for (int c = 0; c < w.cols; ++c)
    if (layer->col_map[c] >= 0) layer->scratch[layer->col_map[c]] = buffer[c];
  return write_cells(*layer, native_row, 0, layer->geometry.cols, layer->scratch.data()) ? 1 : -1;
}

namespace {

// The layer cell under window cell (col, row): false with the error set when the call
// cannot go on; `native_col` -1 when the cell lies outside the layer.
bool window_cell(Layer* layer, int col, int row, int& native_col, int& native_row)
{
  // A null layer needs no message of its own, as layer_of has already set one.
  if (!layer || !window_ready("reach a cell")) return false;
  const Window& w = state().window;
  if (col < 0 || col >= w.cols || row < 0 || row >= w.rows) {
    fail("window cell (" + std::to_string(col) + ", " + std::to_string(row) + ") is outside the grid window");
    return false;
  }
  map_window(*layer);
  native_row = layer_row(*layer, row);
  // A row outside the layer also makes the column -1, so callers need to test only `native_col`.
  native_col = native_row < 0 ? -1 : layer->col_map[col];
  return true;
}

int put_cell(int channel, int col, int row, float value)
{
  state().last_error.clear();
  Layer* layer = layer_of(channel);
  int native_col = -1, native_row = -1;
  if (!window_cell(layer, col, row, native_col, native_row) || !writable(*layer)) return -1;
  // As in PutWindowRow, a cell outside the layer is ignored and reported as success.
  if (native_col < 0) return 1;
  return write_cells(*layer, native_row, native_col, 1, &value) ? 1 : -1;
}

}  // namespace

// `value` may be null; the checks and the read take place all the same.
int GetWindowCellFloat(int channel, int col, int row, float* value)
{
  state().last_error.clear();
  Layer* layer = layer_of(channel);
  int native_col = -1, native_row = -1;
  if (!window_cell(layer, col, row, native_col, native_row)) return -1;
  float cell = missing_float;
  if (native_col >= 0 && !read_cells(*layer, native_row, native_col, 1, &cell)) return -1;
  if (value) *value = cell;
  return 1;
}

int GetWindowCellInt(int channel, int col, int row, int* value)
{
  float cell = missing_float;
  if (GetWindowCellFloat(channel, col, row, &cell) < 0) return -1;
  if (value) {
    // Rounds halves away from zero (2.5 to 3, -2.5 to -3) in double, so that values beyond int can
    // be compared before the cast: 3e9 becomes 2147483647, and -3e9 becomes missing_int.
    const double rounded = std::round(static_cast<double>(cell));
    *value = cell == missing_float                        ? missing_int
             : rounded <= missing_int                     ? missing_int
             : rounded >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                          : static_cast<int>(rounded);
  }
  return 1;
}

int PutWindowCellFloat(int channel, int col, int row, double value)
{
  constexpr double highest = std::numeric_limits<float>::max();
  // The range is checked before the cast, which is undefined beyond it. 1e39 is stored as the
  // largest float, and -1e39 becomes missing_float, so it reads back as missing. Not-a-number is
  // stored as such and turned into missing by read_cells.
  const float cell = std::isnan(value)  ? std::numeric_limits<float>::quiet_NaN()
                     : value > highest  ? std::numeric_limits<float>::max()
                     : value < -highest ? missing_float
                                        : static_cast<float>(value);
  return put_cell(channel, col, row, cell);
}

// Swaps the int marker for the float one. Other values are stored as floats, which are exact for
// whole numbers up to 16777216; 16777217 becomes 16777216.
int PutWindowCellInt(int channel, int col, int row, int value)
{
  return put_cell(channel, col, row, value == missing_int ? missing_float : static_cast<float>(value));
}

// The reason for the latest failure. The calls that can fail empty it first, so it has to be
// fetched before the next one; WindowRows, WindowCols and created_layer_files leave it as it is.
std::string grid_io_last_error()
{
  return state().last_error;
}
