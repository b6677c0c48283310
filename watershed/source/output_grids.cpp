#include "watershed/source/output_grids.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "platform/grid/grid_io.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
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

// The folders the layers go to, harvest first, each with the table of its layers.
constexpr const char* output_folders[] = {"harvest", "annual"};
// A list longer than this is no list a run wrote; it is not read.
constexpr std::uintmax_t most_list_bytes = 1 << 20;
// Layers named with their reasons in the closing text before the rest are only counted.
constexpr size_t most_named_layers = 3;

// One tally table with the fields that become layers, in descriptor order.
struct Tally_table {
  const char* folder;
  std::unique_ptr<cell_indexed_file> file;
  std::vector<std::string> fields;
  std::unique_ptr<Record_values> values;
};

// One layer to make: a field of a table and its place in the project folder.
struct Layer_job {
  Tally_table* table = nullptr;
  size_t field = 0;
  std::string relative;  // "harvest/YIELD"
  // Its place was free when the run looked, so what stands there afterwards is the run's.
  bool place_free = false;
  // The layer was created (and is then listed while anything of it is there).
  bool created = false;
  // Why it was not made; empty once it is made whole.
  std::string problem;
};

// A line of the list as a run writes it: "annual/NAME/" (a layer's folder) or
// "annual/NAME/FILE" (a file in it). Anything else (a way up, an absolute name, another
// folder, a backslash) is no line a run wrote, and is passed over.
bool is_made_entry(const std::string& entry)
{
  const bool folder = !entry.empty() && entry.back() == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  const size_t end = entry.size() - (folder ? 1 : 0);
  while (start <= end) {
    const size_t slash = std::min(entry.find('/', start), end);
    parts.push_back(entry.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.size() != (folder ? 2u : 3u)) return false;
  if (std::none_of(std::begin(output_folders), std::end(output_folders),
                   [&](const char* name) { return parts[0] == name; }))
    return false;
  return std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of(std::string("\\\0", 2)) == std::string::npos;
  });
}

std::string list_path(const std::string& project_folder)
{
  return in_project(project_folder, layers_made_file_name);
}

// The entries of the list runs left in the project folder; none when there is no list (or
// one far too long to be a run's). Only entries inside the two output folders are taken,
// so whatever the list says, nothing else is removed.
std::vector<std::string> read_made_list(const std::string& project_folder)
{
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  const std::string path = platform::resolve_path(list_path(project_folder));
  std::error_code ec;
  if (!fs::is_regular_file(fs::status(path, ec)) || fs::file_size(path, ec) > most_list_bytes || ec)
    return entries;
  std::ifstream list(path, std::ios::binary);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_made_entry(line)) entries.push_back(line);
  }
  return entries;
}

// Writes the list. False, with a status line, when it cannot be written.
bool write_made_list(const std::string& project_folder, const std::vector<std::string>& entries,
                     Watershed_status_lines& status)
{
  std::string text =
      "# The grid layers that watershed runs made here: the next run removes these and "
      "nothing else.\r\n";
  for (const std::string& entry : entries) text += entry + "\r\n";
  const std::string path = list_path(project_folder);
  std::string error;
  if (platform::replace_file_contents(platform::resolve_path(path), text, &error,
                                      platform::Link_at_path::replace))
    return true;
  status.status_line(path + ": cannot be written (" + error + ")");
  return false;
}

// Removes what the list names: each file that is still there (a link in its place as a
// link), then each folder that is left empty. Returns the entries still there and still
// the run's (a folder that holds a file of the user's, a file that could not be removed),
// which stay listed; a folder now where a file was, or a file where a folder was, is no
// longer the run's and leaves the list.
std::vector<std::string> remove_made_layers(const std::string& project_folder,
                                            const std::vector<std::string>& entries,
                                            Watershed_status_lines& status)
{
  namespace fs = std::filesystem;
  std::vector<std::string> still_there;
  for (const bool folders : {false, true})
    for (const std::string& entry : entries) {
      if ((entry.back() == '/') != folders) continue;
      const std::string path = platform::resolve_path(in_project(project_folder, entry));
      std::error_code ec;
      const fs::file_status kind = fs::symlink_status(path, ec);
      if (ec || !fs::exists(kind)) continue;
      if (folders ? !fs::is_directory(kind) && !fs::is_symlink(kind)
                  : !fs::is_regular_file(kind) && !fs::is_symlink(kind))
        continue;
      // fs::remove takes a link and not what it names, and a folder only when it is empty.
      std::error_code removed;
      if (fs::remove(path, removed) || !removed) continue;
      if (!(folders && fs::is_directory(kind) && removed == std::errc::directory_not_empty))
        status.status_line(path + ": could not be removed: " + removed.message());
      still_there.push_back(entry);
    }
  return still_there;
}

// Makes `path` an output folder: a link in its place is removed, never followed, and a real
// folder made. Empty when it is one; otherwise why not.
std::string prepare_output_folder(const std::string& path)
{
  namespace fs = std::filesystem;
  const std::string found = platform::resolve_path(path);
  std::error_code ec;
  if (platform::remove_link_at(found, ec) == platform::Link_removal::stays)
    return found + " is a link that cannot be removed (" + ec.message() + ")";
  fs::create_directory(found, ec);
  const fs::file_status kind = fs::symlink_status(found, ec);
  if (!fs::is_directory(kind))
    return found + " cannot be made a folder (" + (ec ? ec.message() : "a file is there") + ")";
  return std::string();
}

// Opens one tally table and finds the fields that become layers.
void open_table(const Visualize_inputs& inputs, const std::string& table_name, Tally_table& table)
{
  table.file =
      std::make_unique<cell_indexed_file>(WREN::File_name(in_project(inputs.project_folder, table_name)));
  // A table that exists but cannot be read gives no layer; the status list says why.
  if (!table.file->get_error().empty()) inputs.status.status_line(table.file->get_error());
  for (auto* n = table.file->get_actual_fields().get_head(); n; n = n->next) {
    const auto* field = static_cast<const WREN::dBase_field_item*>(n->get());
    const std::string name = field->get_name().substr(0, field_name_length);
    if (!is_ID_field_name(name)) table.fields.push_back(name);
  }
  table.values = std::make_unique<Record_values>(*table.file, table.fields);
}

// Writes one layer at `path`; its problem stays empty when it was made whole. A layer
// whose rows cannot all be written (a full disk) is removed again.
void write_layer(const Visualize_inputs& inputs, const std::string& path, const Open_layer& elevation,
                 const double (&box)[4], std::vector<float>& row_buffer, float missing, Layer_job& job)
{
  namespace fs = std::filesystem;
  if (!job.problem.empty()) return;
  const std::string& name = job.table->fields[job.field];
  const int channel =
      CellLayerCreate(path, grid_write_only, grid_row_io, elevation.cell_type, elevation.cell_size, box);
  if (channel < 0) {
    job.problem = "Could not open variable grid:" + name + ": " + grid_io_last_error();
    if (!job.place_free)
      job.problem += " (a run removes only what runs made and listed in " +
                     std::string(layers_made_file_name) + "; anything else there stays)";
    return;
  }
  job.created = true;
  const int rows = WindowRows();
  const int columns = WindowCols();
  std::string write_error;
  for (int r = 0; r < rows && write_error.empty(); ++r) {
    for (int c = 0; c < columns; ++c) {
      float value = missing;
      if (inputs.cell_number_at)
        if (const std::optional<uint32_t> cell = inputs.cell_number_at(r, c); cell && *cell != 0)
          if (const int32_t record = job.table->file->record_of(*cell); record > 0)
            value = job.table->values->value(record, job.field);
      row_buffer[static_cast<size_t>(c)] = value;
    }
    if (PutWindowRow(channel, r, row_buffer) < 0) write_error = grid_io_last_error();
  }
  if (CellLyrClose(channel) < 0 && write_error.empty()) write_error = grid_io_last_error();
  if (write_error.empty()) return;
  job.problem = "Could not write variable grid:" + name + ": " + write_error;
  // Part of a grid would pass for the whole: what this run made of it goes again.
  const std::string found = platform::resolve_path(path);
  std::error_code ec;
  for (const std::string& file : created_layer_files(fs::path(found).filename().string()))
    fs::remove(found + "/" + file, ec);
  fs::remove(found, ec);
}

// The entries of the list for a layer made at `relative`: its folder, then its files.
std::vector<std::string> layer_entries(const std::string& relative)
{
  std::vector<std::string> entries{relative + "/"};
  for (const std::string& file : created_layer_files(std::filesystem::path(relative).filename().string()))
    entries.push_back(relative + "/" + file);
  return entries;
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

Output_grids visualize(const Visualize_inputs& inputs)
{
  namespace fs = std::filesystem;
  Output_grids result;
  if (inputs.elevation_grid_filename.empty()) {
    result.text = "Invalid elevation grid filename";
    return result;
  }
  // The layer is the folder holding the elevation grid's file, with its final separator.
  const std::string& stored = inputs.elevation_grid_filename;
  size_t folder_end = stored.size();
  while (folder_end > 0 && !is_separator(stored[folder_end - 1])) --folder_end;
  const std::string layer = in_project(inputs.project_folder, stored.substr(0, folder_end));

  inputs.status.status_line("Generating output maps:");
  Open_layer elevation(layer);
  if (!elevation.is_open()) {
    result.text =
        "No output grids were made: they are made on the window of an elevation grid layer (a "
        "folder of grid files, such as elevation\\elevation.flt), and the elevation grid " +
        stored + " is not one.";
    return result;
  }
  double box[4];
  if (BndCellRead(layer, box) < 0) {
    inputs.status.status_line("Error: Could not allocate memory");
    result.text = "Error: Could not allocate memory";
    return result;
  }
  double window_box[4];
  if (AccessWindowSet(box, elevation.cell_size, window_box) < 0) {
    result.text = "Could not set window";
    return result;
  }
  std::vector<float> row_buffer;
  try {
    row_buffer.resize(static_cast<size_t>(WindowCols()));
  } catch (const std::bad_alloc&) {
    result.text = "No output grids were made: a row of the elevation grid layer cannot be held in memory.";
    result.all_made = false;
    return result;
  }
  // Why a folder cannot take layers, by folder.
  std::string folder_problems[std::size(output_folders)];
  for (size_t i = 0; i < std::size(output_folders); ++i)
    folder_problems[i] = prepare_output_folder(in_project(inputs.project_folder, output_folders[i]));
  // What earlier runs made goes; what stays of it stays listed.
  std::vector<std::string> listed =
      remove_made_layers(inputs.project_folder, read_made_list(inputs.project_folder), inputs.status);
  const size_t still_listed = listed.size();
  float missing = 0;
  GetMissingFloat(&missing);

  const std::string project_name = WREN::File_name(inputs.project_filename).get_file();
  Tally_table tables[] = {{output_folders[0], nullptr, {}, nullptr},
                          {output_folders[1], nullptr, {}, nullptr}};
  open_table(inputs, "h" + project_name + ".dbf", tables[0]);
  open_table(inputs, "y" + project_name + ".dbf", tables[1]);

  // Each layer's place is looked at before any is made: a free place is listed before
  // anything is written there, so that even a run that ends half way leaves a list of
  // everything it may have made.
  std::vector<Layer_job> jobs;
  for (size_t t = 0; t < std::size(tables); ++t)
    for (size_t f = 0; f < tables[t].fields.size(); ++f) {
      Layer_job job;
      job.table = &tables[t];
      job.field = f;
      const std::string& name = tables[t].fields[f];
      job.relative = std::string(tables[t].folder) + "/" + name;
      // A name that would lead out of the folder ("..", "a/b") is a layer that cannot be
      // made, and nothing at its place is looked at.
      if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        job.problem = "Could not open variable grid:" + name + ": not a name a grid layer can have";
      else if (!folder_problems[t].empty())
        job.problem = "Could not open variable grid:" + name + ": " + folder_problems[t];
      if (!job.problem.empty()) {
        jobs.push_back(std::move(job));
        continue;
      }
      const std::string path = platform::resolve_path(in_project(inputs.project_folder, job.relative));
      std::error_code ec;
      const fs::file_status kind = fs::symlink_status(path, ec);
      if (fs::is_symlink(kind)) {
        fs::remove(path, ec);
        if (!ec)
          inputs.status.status_line(path + ": was a link; the link was removed (what it named is untouched)");
      }
      job.place_free = !fs::exists(fs::symlink_status(path, ec));
      if (job.place_free)
        for (std::string& entry : layer_entries(job.relative)) listed.push_back(std::move(entry));
      jobs.push_back(std::move(job));
    }
  bool list_written = write_made_list(inputs.project_folder, listed, inputs.status);

  size_t written = 0;
  std::vector<const Layer_job*> failed;
  for (Layer_job& job : jobs) {
    write_layer(inputs, in_project(inputs.project_folder, job.relative), elevation, box, row_buffer, missing,
                job);
    if (job.problem.empty()) {
      ++written;
      inputs.status.status_line("database field:" + job.table->fields[job.field]);
    } else {
      failed.push_back(&job);
      inputs.status.status_line(job.problem);
    }
  }
  // The list names, besides what stayed of earlier runs, what is there of the layers this
  // run created.
  listed.resize(still_listed);
  for (const Layer_job& job : jobs) {
    if (!job.created || !job.place_free) continue;
    for (std::string& entry : layer_entries(job.relative)) {
      std::error_code ec;
      const std::string path = platform::resolve_path(in_project(inputs.project_folder, entry));
      if (fs::exists(fs::symlink_status(path, ec))) listed.push_back(std::move(entry));
    }
  }
  list_written = write_made_list(inputs.project_folder, listed, inputs.status) && list_written;
  result.all_made = failed.empty() && list_written;

  // Where the grids are is said only when there are grids.
  if (failed.empty()) {
    result.text = written > 0 ? "Output grids will be found in harvest and annual subdirectories.  "
                              : "No output grids were made: the cells' tally tables hold no variable to map.";
    return result;
  }
  result.text = written > 0 ? "Output grids will be found in harvest and annual subdirectories, but " +
                                  std::to_string(failed.size()) + " of " + std::to_string(jobs.size()) +
                                  " could not be made:"
                            : std::string("No output grids were made: none could be written:");
  for (size_t i = 0; i < failed.size() && i < most_named_layers; ++i)
    result.text += "\n" + failed[i]->problem;
  if (failed.size() > most_named_layers)
    result.text += "\n... and " + std::to_string(failed.size() - most_named_layers) +
                   " more (the status lines say which).";
  return result;
}
