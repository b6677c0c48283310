#include "watershed/source/output_grids.h"

#include <filesystem>
#include <new>
#include <vector>

#include "platform/grid/grid_io.h"
#include "platform/os/path_map.h"
#include "platform/ui/prompter.h"
#include "watershed/source/watershed_report.h"

namespace {

// dBase names are at most 11 characters; the key rule and the layer names look at 12.
constexpr size_t field_name_length = 12;

// The grid layer of the same size as a 16-bit grid can be.
constexpr int most_grid_rows_or_columns = 32767;

std::string upper_ascii(std::string text)
{
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool is_separator(char c)
{
  return c == '/' || c == '\\';
}

// `name` made absolute against the project folder: a name beginning with a separator or
// a drive stays as it is (the drive means nothing here).
std::string in_project(const std::string& project_folder, const std::string& name)
{
  const std::string native = platform::to_native_path(name);
  if (!native.empty() && native.front() == '/') return native;
  std::string folder = platform::to_native_path(project_folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + native;
}

// Opens a layer read by rows; closes it again when it goes.
class Open_layer {
 public:
  explicit Open_layer(const std::string& name)
  {
    GridIOSetup();
    channel = CellLayerOpen(name, grid_read_only, grid_row_io, &cell_type, &cell_size);
  }
  ~Open_layer()
  {
    if (channel >= 0) CellLyrClose(channel);
  }
  Open_layer(const Open_layer&) = delete;
  Open_layer& operator=(const Open_layer&) = delete;

  bool is_open() const { return channel >= 0; }
  int channel = -1;
  int cell_type = 0;
  double cell_size = 0;
};

// The values of the fields that become layers, for the records of one table that cells
// need, read once per record however many layers take them.
class Record_values {
 public:
  Record_values(cell_indexed_file& table, const std::vector<std::string>& fields)
      : table(table), fields(fields)
  {
  }

  float value(int32_t record, size_t field)
  {
    auto [slot, added] = slots.try_emplace(record, slots.size());
    if (added) {
      table.goto_record(record);
      for (const std::string& name : fields) values.push_back(table.get_float_32(name));
    }
    return values[slot->second * fields.size() + field];
  }

 private:
  cell_indexed_file& table;
  const std::vector<std::string>& fields;
  std::unordered_map<int32_t, size_t> slots;
  std::vector<float> values;
};

// How many layers a table was to give, and how many were written whole.
struct Layer_count {
  size_t fields = 0;
  size_t written = 0;
};

// Writes the layers of one tally table into `folder`. A layer that cannot be created is
// reported, and the rest of the table is skipped.
Layer_count write_table_layers(const Visualize_inputs& inputs, const std::string& table_name,
                               const std::string& folder, const Open_layer& elevation, const double (&box)[4],
                               std::vector<float>& row_buffer, float missing)
{
  Layer_count count;
  cell_indexed_file table{WREN::File_name(in_project(inputs.project_folder, table_name))};
  // A table that exists but cannot be read gives no layer; the status list says why.
  if (!table.get_error().empty()) inputs.status.status_line(table.get_error());

  std::vector<std::string> fields;
  for (auto* n = table.get_actual_fields().get_head(); n; n = n->next) {
    const auto* field = static_cast<const WREN::dBase_field_item*>(n->get());
    const std::string name = field->get_name().substr(0, field_name_length);
    if (!is_ID_field_name(name)) fields.push_back(name);
  }
  count.fields = fields.size();
  Record_values values(table, fields);
  const int rows = WindowRows();
  const int columns = WindowCols();

  for (size_t f = 0; f < fields.size(); ++f) {
    const std::string& name = fields[f];
    const std::string layer = in_project(inputs.project_folder, folder + "/" + name);
    // A name that would lead out of the folder ("..", "a/b") is a layer that cannot be made.
    const bool plain_name = name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
    const int channel = plain_name ? CellLayerCreate(layer, grid_write_only, grid_row_io, elevation.cell_type,
                                                     elevation.cell_size, box)
                                   : -1;
    if (channel < 0) {
      inputs.status.status_line("Could not open variable grid:" + name);
      inputs.prompter.show_message(platform::ui::Icon::none, name,
                                   "Could not open variable grid. Grid already exists?");
      break;
    }
    // A row that cannot be written (a full disk) is reported instead of the field's line.
    std::string write_error;
    for (int r = 0; r < rows && write_error.empty(); ++r) {
      for (int c = 0; c < columns; ++c) {
        float value = missing;
        if (inputs.cell_number_at)
          if (const std::optional<uint32_t> cell = inputs.cell_number_at(r, c); cell && *cell != 0)
            if (const int32_t record = table.record_of(*cell); record > 0) value = values.value(record, f);
        row_buffer[static_cast<size_t>(c)] = value;
      }
      if (PutWindowRow(channel, r, row_buffer) < 0) write_error = grid_io_last_error();
    }
    if (CellLyrClose(channel) < 0 && write_error.empty()) write_error = grid_io_last_error();
    inputs.status.status_line(write_error.empty() ? "database field:" + name : write_error);
    if (write_error.empty()) ++count.written;
  }
  return count;
}

// True when `folder` is a grid layer as the grid layer code makes them: a folder D holding
// nothing but D.flt, D.hdr and side files named "D.*" (statistics a GIS program left).
bool is_made_layer(const std::filesystem::path& folder)
{
  const std::string prefix = folder.filename().string() + ".";
  std::error_code ec;
  bool has_cells = false;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::error_code kind;
    if (entry.rfind(prefix, 0) != 0 || !it->is_regular_file(kind)) return false;
    if (entry == prefix + "flt") has_cells = true;
  }
  return !ec && has_cells;
}

// Makes `path` an output folder again: the grid layers an earlier run wrote there go, and
// nothing else (a user's notes stay). A link in its place is removed, never followed, and
// a real folder made.
void clear_output_folder(const std::string& path, Watershed_status_lines& status)
{
  namespace fs = std::filesystem;
  const std::string found = platform::resolve_path(path);
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(found, ec))) fs::remove(found, ec);
  for (fs::directory_iterator it(found, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_symlink(kind) || !it->is_directory(kind) || !is_made_layer(it->path())) continue;
    std::error_code removed;
    fs::remove_all(it->path(), removed);
    if (removed) status.status_line(it->path().string() + ": could not be removed: " + removed.message());
  }
  fs::create_directory(found, ec);
}

}  // namespace

bool is_ID_field_name(const std::string& field_name)
{
  return upper_ascii(field_name.substr(0, field_name_length)).find("_ID") != std::string::npos;
}

cell_indexed_file::cell_indexed_file(const WREN::File_name& name) : WREN::dBase_file(name, false)
{
  initialize();
  for (auto* n = get_actual_fields().get_head(); n; n = n->next) {
    const std::string field = static_cast<const WREN::dBase_field_item*>(n->get())->get_name();
    if (is_ID_field_name(field)) ID_field_name = field.substr(0, field_name_length);
  }
  cell_record_count = get_record_count();
  if (ID_field_name.empty()) return;
  for (bool more = goto_BOF(); more; more = goto_next(1))
    if (!record_deleted()) cell_record_index.try_emplace(get_uint32(ID_field_name), get_record_number());
}

int32_t cell_indexed_file::record_of(uint32_t cell) const
{
  const auto found = cell_record_index.find(cell);
  return found == cell_record_index.end() ? 0 : found->second;
}

bool cell_indexed_file::find_record(uint32_t cell)
{
  const int32_t record = record_of(cell);
  return record > 0 && goto_record(record);
}

std::unique_ptr<WREN::GIS_grid_float_32> load_ArcView_grid(const std::string& layer, std::string* problem)
{
  auto fail = [problem](const std::string& why) -> std::unique_ptr<WREN::GIS_grid_float_32> {
    if (problem) *problem = why;
    return nullptr;
  };
  Open_layer opened(layer);
  if (!opened.is_open()) return fail(grid_io_last_error());
  double box[4];
  double window_box[4];
  if (BndCellRead(layer, box) < 0 || AccessWindowSet(box, opened.cell_size, window_box) < 0)
    return fail(grid_io_last_error());
  const int rows = WindowRows();
  const int columns = WindowCols();
  if (rows > most_grid_rows_or_columns || columns > most_grid_rows_or_columns)
    return fail(layer + ": the grid layer has " + std::to_string(rows) + " rows and " +
                std::to_string(columns) + " columns, more than the 32767 a grid holds");
  float missing = 0;
  GetMissingFloat(&missing);

  std::vector<float> buffer;
  auto grid = std::make_unique<WREN::GIS_grid_float_32>();
  try {
    buffer.resize(static_cast<size_t>(columns));
  } catch (const std::bad_alloc&) {
    return fail(layer + ": a row of the grid layer cannot be held in memory");
  }
  if (!grid->initialize(static_cast<int16_t>(rows), static_cast<int16_t>(columns),
                        static_cast<float>(opened.cell_size), missing, 999999.9f, -999999.9f))
    return fail(layer + ": the " + std::to_string(rows) + " x " + std::to_string(columns) +
                " cells of the grid layer cannot be held in memory");
  for (int r = 0; r < rows; ++r) {
    // A row that cannot be read would leave the previous row's values in its place.
    if (GetWindowRowFloat(opened.channel, r, buffer) < 0) return fail(grid_io_last_error());
    for (int c = 0; c < columns; ++c) grid->set_at(r, c, buffer[static_cast<size_t>(c)]);
  }
  grid->find_extremes();
  return grid;
}

std::string visualize(const Visualize_inputs& inputs)
{
  if (inputs.elevation_grid_filename.empty()) return "Invalid elevation grid filename";
  // The layer is the folder holding the elevation grid's file, with its final separator.
  const std::string& stored = inputs.elevation_grid_filename;
  size_t folder_end = stored.size();
  while (folder_end > 0 && !is_separator(stored[folder_end - 1])) --folder_end;
  const std::string layer = in_project(inputs.project_folder, stored.substr(0, folder_end));

  inputs.status.status_line("Generating output maps:");
  Open_layer elevation(layer);
  if (!elevation.is_open())
    return "No output grids were made: they are made on the window of an elevation grid layer (a "
           "folder of grid files, such as elevation\\elevation.flt), and the elevation grid " +
           stored + " is not one.";
  double box[4];
  if (BndCellRead(layer, box) < 0) {
    inputs.status.status_line("Error: Could not allocate memory");
    return "Error: Could not allocate memory";
  }
  double window_box[4];
  if (AccessWindowSet(box, elevation.cell_size, window_box) < 0) return "Could not set window";
  std::vector<float> row_buffer;
  try {
    row_buffer.resize(static_cast<size_t>(WindowCols()));
  } catch (const std::bad_alloc&) {
    return "No output grids were made: a row of the elevation grid layer cannot be held in memory.";
  }
  clear_output_folder(in_project(inputs.project_folder, "annual"), inputs.status);
  clear_output_folder(in_project(inputs.project_folder, "harvest"), inputs.status);
  float missing = 0;
  GetMissingFloat(&missing);

  const std::string project_name = WREN::File_name(inputs.project_filename).get_file();
  const Layer_count harvest =
      write_table_layers(inputs, "h" + project_name + ".dbf", "harvest", elevation, box, row_buffer, missing);
  const Layer_count annual =
      write_table_layers(inputs, "y" + project_name + ".dbf", "annual", elevation, box, row_buffer, missing);
  // Where the grids are is said only when there are grids.
  if (harvest.written + annual.written > 0)
    return "Output grids will be found in harvest and annual subdirectories.  ";
  if (harvest.fields + annual.fields == 0)
    return "No output grids were made: the cells' tally tables hold no variable to map.";
  return "No output grids were made: none could be written (the status lines say why).";
}
