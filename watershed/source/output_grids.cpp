#include "watershed/source/output_grids.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/grid/grid_io.h"
#include "platform/os/folder_handle.h"
#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "watershed/source/run_folders.h"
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
// need, read once per record however many layers take them. A field that holds no number
// (the asterisks of a value too wide for it) has no value: its cell is missing in the layer,
// never 0.
class Record_values {
 public:
  Record_values(cell_indexed_file& table, const std::vector<std::string>& fields)
      : table(table), fields(fields)
  {
  }

  std::optional<float> value(int32_t record, size_t field)
  {
    auto [slot, added] = slots.try_emplace(record, slots.size());
    if (added) {
      table.goto_record(record);
      for (const std::string& name : fields) values.push_back(table.get_float_32_number(name));
    }
    return values[slot->second * fields.size() + field];
  }

 private:
  cell_indexed_file& table;
  const std::vector<std::string>& fields;
  std::unordered_map<int32_t, size_t> slots;
  std::vector<std::optional<float>> values;
};

// The folders the layers go to, harvest first, each with the table of its layers.
constexpr const char* output_folders[] = {"harvest", "annual"};
constexpr size_t output_folder_count = std::size(output_folders);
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
  size_t folder = 0;  // index into output_folders
  size_t field = 0;
  std::string name;      // "YIELD"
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
struct Made_entry {
  size_t folder = 0;
  std::string layer;
  std::string file;  // empty for the layer's folder
};

std::optional<Made_entry> made_entry(const std::string& entry)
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
  if (parts.size() != (folder ? 2u : 3u)) return std::nullopt;
  const auto* named = std::find_if(std::begin(output_folders), std::end(output_folders),
                                   [&](const char* name) { return parts[0] == name; });
  if (named == std::end(output_folders)) return std::nullopt;
  if (!std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        return !part.empty() && part != "." && part != ".." &&
               part.find_first_of(std::string("\\\0", 2)) == std::string::npos;
      }))
    return std::nullopt;
  return Made_entry{static_cast<size_t>(named - std::begin(output_folders)), parts[1],
                    folder ? std::string() : parts[2]};
}

// The name a layer is written under until it is whole: hidden, so that no GIS takes a layer
// being written for one, and renamed to the layer's own name once it is whole.
std::string making_name(const std::string& layer)
{
  return "." + layer + ".making";
}

// The files that may stand in the folder `place` of the layer `layer` (its own place or the
// one it is made in): the files it is written as, then (while being made) its own names.
std::vector<std::string> layer_files(const std::string& place, const std::string& layer)
{
  const Created_layer_files written = created_layer_files(place);
  std::vector<std::string> files = {written.header, written.cells};
  if (place != layer) {
    const Created_layer_files own = created_layer_files(layer);
    files.insert(files.end(), {own.header, own.cells});
  }
  return files;
}

// The entries of the list for a layer of the output folder `folder` that a run may make:
// its folder and files at its own place and at the place it is made in, so that a run ended
// at any moment leaves a list of everything it may have made there.
std::vector<std::string> layer_entries(const std::string& folder, const std::string& name)
{
  std::vector<std::string> entries;
  for (const std::string& place : {name, making_name(name)}) {
    entries.push_back(folder + "/" + place + "/");
    for (const std::string& file : layer_files(place, name))
      entries.push_back(folder + "/" + place + "/" + file);
  }
  return entries;
}

// The project folder, held open while the layers are removed and made, and its two output
// folders (exactly these names: a run makes them, and finds nothing of its own under a name
// that differs in letter case).
struct Output_places {
  explicit Output_places(const platform::Folder_handle& project) : project(project) {}
  const platform::Folder_handle& project;
  platform::Folder_handle folders[output_folder_count];
  // Why a folder cannot take layers, by folder.
  std::string folder_problems[output_folder_count];
  // Said in the closing text whatever else happens.
  std::vector<std::string> notes;
};

// Makes `name` an output folder of the project: a link in its place is removed, never
// followed, and a real folder made and opened.
void prepare_output_folder(Output_places& places, size_t index, Watershed_status_lines& status)
{
  const std::string name = output_folders[index];
  std::string& problem = places.folder_problems[index];
  problem = clear_link_where_run_writes(places.project, name, status).problem;
  if (!problem.empty()) return;
  std::error_code error;
  const platform::Entry_kind kind = places.project.kind_of(name, error);
  places.folders[index] = places.project.make_folder(name, error);
  if (!places.folders[index].is_open())
    problem = places.project.shown_path_of(name) + " cannot be made a folder (" +
              (kind == platform::Entry_kind::file || kind == platform::Entry_kind::other
                   ? std::string("a file of that name is there")
                   : error.message()) +
              ")";
}

// The entries of the list runs left in the project folder, each once; none when there is no
// list, or one longer than `most_list_bytes` (its size is then in `too_long`). Only entries
// inside the two output folders are taken, so whatever the list says, nothing else is
// removed.
std::vector<std::string> listed_entries(const platform::Folder_handle& project, std::uintmax_t& too_long)
{
  namespace fs = std::filesystem;
  too_long = 0;
  std::vector<std::string> entries;
  const std::string path = project.path_of(layers_made_file_name);
  std::error_code ec;
  if (!fs::is_regular_file(fs::status(path, ec))) return entries;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return entries;
  if (size > most_list_bytes) {
    too_long = size;
    return entries;
  }
  std::ifstream list(path, std::ios::binary);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (made_entry(line) && std::find(entries.begin(), entries.end(), line) == entries.end())
      entries.push_back(line);
  }
  return entries;
}

// The entries of the list runs left, for a run to remove; a list too long to be a run's is
// not read, which a note says.
std::vector<std::string> read_made_list(Output_places& places, Watershed_status_lines& status)
{
  std::uintmax_t too_long = 0;
  std::vector<std::string> entries = listed_entries(places.project, too_long);
  if (too_long > 0) {
    const std::string note = places.project.shown_path_of(layers_made_file_name) + ": " +
                             std::to_string(too_long) +
                             " bytes, more than a list a run writes: it was not read, so the layers it "
                             "names stay, and it is replaced by the list of this run's layers.";
    status.status_line(note);
    places.notes.push_back(note);
  }
  return entries;
}

// Writes the list, each entry once. Empty when it was written; otherwise why not, also said
// in a status line.
std::string write_made_list(const platform::Folder_handle& project, const std::vector<std::string>& entries,
                            Watershed_status_lines& status)
{
  std::string text =
      "# The grid layers that watershed runs made here: the next run removes these and "
      "nothing else.\r\n";
  std::vector<std::string> written;
  for (const std::string& entry : entries)
    if (std::find(written.begin(), written.end(), entry) == written.end()) {
      written.push_back(entry);
      text += entry + "\r\n";
    }
  std::string error, notice;
  if (platform::replace_file_contents(project.path_of(layers_made_file_name), text, &error,
                                      platform::Link_at_path::replace,
                                      platform::Replaced_file::program_output, &notice)) {
    tell_save_notice(status, project, notice);
    return std::string();
  }
  const std::string problem =
      project.shown_path_of(layers_made_file_name) + ": cannot be written (" + project.user_text(error) + ")";
  status.status_line(problem);
  return problem;
}

// What the removal of an earlier run's layers left: the entries still there and still the
// run's (a folder that holds a file of the user's, a file that could not be removed), which
// stay listed, and why a layer's files could not be removed, by "folder/NAME".
struct Removal {
  std::vector<std::string> still_listed;
  std::map<std::string, std::string> problems;
};

// Whether `name` is the hidden name of a layer that is not whole (making_name).
bool is_making_name(const std::string& name)
{
  constexpr std::string_view suffix = ".making";
  return name.size() > suffix.size() + 1 && name.front() == '.' &&
         std::string_view(name).substr(name.size() - suffix.size()) == suffix;
}

// The list's entries by layer ("annual/NAME"), in the order the list gives them.
using Listed_layers = std::vector<std::pair<std::string, std::vector<Made_entry>>>;
Listed_layers listed_layers(const std::vector<std::string>& entries)
{
  Listed_layers layers;
  for (const std::string& entry : entries) {
    const Made_entry made = *made_entry(entry);
    const std::string key = std::string(output_folders[made.folder]) + "/" + made.layer;
    auto layer = std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l.first == key; });
    if (layer == layers.end()) layer = layers.insert(layers.end(), {key, {}});
    layer->second.push_back(made);
  }
  return layers;
}

// The list's entries, and for every layer it names at its own name the same entries at the
// hidden name it leaves its name for before it is emptied, so that the list names whatever
// of it a run ended part way leaves there.
std::vector<std::string> with_hidden_places(std::vector<std::string> entries)
{
  const size_t listed = entries.size();
  for (size_t i = 0; i < listed; ++i) {
    const Made_entry made = *made_entry(entries[i]);
    if (is_making_name(made.layer)) continue;
    const std::string hidden =
        std::string(output_folders[made.folder]) + "/" + making_name(made.layer) + "/" + made.file;
    if (std::find(entries.begin(), entries.end(), hidden) == entries.end()) entries.push_back(hidden);
  }
  return entries;
}

// Whether the list names the layer's folder itself, and not only files in it.
bool folder_listed(const std::vector<Made_entry>& made)
{
  return std::any_of(made.begin(), made.end(), [](const Made_entry& entry) { return entry.file.empty(); });
}

// Whether the open folder of a listed layer holds nothing but files the list names there.
bool holds_only_listed_files(const platform::Folder_handle& layer, const std::vector<Made_entry>& made)
{
  std::error_code error;
  const std::vector<std::string> files = layer.entries(error);
  if (error) return false;
  return std::all_of(files.begin(), files.end(), [&](const std::string& file) {
    const platform::Entry_kind kind = layer.kind_of(file, error);
    return (kind == platform::Entry_kind::file || kind == platform::Entry_kind::link) &&
           std::any_of(made.begin(), made.end(), [&](const Made_entry& entry) { return entry.file == file; });
  });
}

// Removes what the list names of one layer, through its open output folder: each file that
// is still there (a link in its place as a link), then the layer's folder when it is left
// empty and is still the folder whose files went. A link standing at the layer's folder is
// removed as a link and the entries under it are dropped: nothing is ever removed through
// it. A file where a folder was is no longer the run's and leaves the list.
void remove_listed_layer(const platform::Folder_handle& folder, const std::string& key,
                         const std::vector<Made_entry>& made, Removal& removal,
                         Watershed_status_lines& status)
{
  const std::string& name = made.front().layer;
  std::error_code error;
  const platform::Entry_kind kind = folder.kind_of(name, error);
  if (kind == platform::Entry_kind::link) {
    if (const Run_place place = clear_link_where_run_writes(folder, name, status); !place.cleared)
      removal.problems[key] = place.problem;
    return;
  }
  if (kind != platform::Entry_kind::folder) return;
  const platform::Folder_handle layer = folder.open_folder(name, error);
  if (!layer.is_open()) {
    removal.problems[key] = folder.shown_path_of(name) + " cannot be opened (" + error.message() + ")";
    for (const Made_entry& entry : made) removal.still_listed.push_back(key + "/" + entry.file);
    return;
  }
  for (const Made_entry& entry : made) {
    if (entry.file.empty()) continue;
    const platform::Entry_kind file_kind = layer.kind_of(entry.file, error);
    if (file_kind != platform::Entry_kind::file && file_kind != platform::Entry_kind::link) continue;
    if (layer.remove(entry.file, error)) continue;
    const std::string why =
        layer.shown_path_of(entry.file) + " could not be removed (" + error.message() + ")";
    status.status_line(why);
    removal.problems.try_emplace(key, why);
    removal.still_listed.push_back(key + "/" + entry.file);
  }
  // A folder put at the name meanwhile is not the one whose files went, and is not the run's.
  if (!folder_listed(made) || !layer.is_at(folder, name) || folder.remove(name, error)) return;
  removal.still_listed.push_back(key + "/");
  if (error != std::errc::directory_not_empty) {
    const std::string why = folder.shown_path_of(name) + " could not be removed (" + error.message() + ")";
    status.status_line(why);
    removal.problems.try_emplace(key, why);
  }
}

// Takes away the layers the list names, through the open output folders, so that a run
// ended at any moment leaves no layer at its own name that is not whole. First every listed
// layer that stands whole at its own name (its folder holds only files the list names there)
// leaves that name in one rename, to its hidden making name, which the list names before
// (it is written again first when it does not); the output folders are flushed once they
// all have. Only then is anything in them removed: the listed files, then each folder left
// empty. A layer's folder that holds anything else stays where it is, whole and listed; so
// does one that cannot be moved, with the reason. What a run ended part way left at a
// hidden name goes the same way.
Removal remove_made_layers(const platform::Folder_handle& project,
                           const platform::Folder_handle (&folders)[output_folder_count],
                           const std::vector<std::string>& entries, Watershed_status_lines& status)
{
  Removal removal;
  const std::vector<std::string> covered = with_hidden_places(entries);
  const Listed_layers layers = listed_layers(covered);
  // The layers to move: whole at their own names, by their listed entries.
  std::vector<const Listed_layers::value_type*> moving;
  for (const auto& layer : layers) {
    const Made_entry& first = layer.second.front();
    const platform::Folder_handle& folder = folders[first.folder];
    std::error_code error;
    if (is_making_name(first.layer) || !folder_listed(layer.second) || !folder.is_open() ||
        folder.kind_of(first.layer, error) != platform::Entry_kind::folder)
      continue;
    if (const platform::Folder_handle held = folder.open_folder(first.layer, error);
        held.is_open() && holds_only_listed_files(held, layer.second))
      moving.push_back(&layer);
  }
  // A layer that stays at its own name, whole and listed, and why.
  auto stays = [&](const std::string& key, const std::string& why) {
    removal.problems.try_emplace(key, why);
    status.status_line(why);
  };
  if (!moving.empty() && covered.size() != entries.size())
    if (const std::string problem = write_made_list(project, covered, status); !problem.empty()) {
      for (const auto* layer : moving) removal.problems.try_emplace(layer->first, problem);
      moving.clear();
    }
  // Hidden places that hold what is not the run's: nothing there is removed or listed.
  std::set<std::string> not_the_runs;
  bool moved[output_folder_count] = {};
  for (const auto* layer : moving) {
    const Made_entry& first = layer->second.front();
    const platform::Folder_handle& folder = folders[first.folder];
    const std::string hidden = making_name(first.layer);
    // What a run ended part way left at the hidden name goes first; it is listed.
    const auto left = std::find_if(layers.begin(), layers.end(), [&](const auto& l) {
      return l.first == std::string(output_folders[first.folder]) + "/" + hidden;
    });
    std::error_code error;
    if (left != layers.end() && folder.kind_of(hidden, error) != platform::Entry_kind::none)
      remove_listed_layer(folder, left->first, left->second, removal, status);
    const platform::Folder_handle held = folder.open_folder(first.layer, error);
    if (!held.is_open() || !holds_only_listed_files(held, layer->second)) continue;
    if (folder.kind_of(hidden, error) != platform::Entry_kind::none || error) {
      stays(layer->first, folder.shown_path_of(first.layer) + " cannot be moved aside to be removed: " +
                              folder.shown_path_of(hidden) + " is taken");
      continue;
    }
    if (!folder.move_to(first.layer, folder, hidden, error)) {
      stays(layer->first, folder.shown_path_of(first.layer) + " cannot be moved aside to be removed (" +
                              error.message() + ")");
      continue;
    }
    moved[first.folder] = true;
    // The rename went by name: what took the hidden name must be the folder looked into.
    if (!held.is_at(folder, hidden)) {
      if (!folder.move_to(hidden, folder, first.layer, error))
        not_the_runs.insert(std::string(output_folders[first.folder]) + "/" + hidden);
      stays(layer->first, folder.shown_path_of(first.layer) + " was replaced while the run moved it aside");
    }
  }
  for (size_t i = 0; i < output_folder_count; ++i) {
    std::error_code error;
    if (moved[i] && !folders[i].flush(error)) {
      // Nothing is removed while the moves may still be lost in a crash.
      const std::string why = project.shown_path_of(output_folders[i]) +
                              ": the earlier layers moved aside in it cannot be flushed to disk (" +
                              error.message() + ")";
      status.status_line(why);
      removal.problems.try_emplace(output_folders[i], why);
      for (const auto& [key, made] : layers)
        for (const Made_entry& entry : made) removal.still_listed.push_back(key + "/" + entry.file);
      return removal;
    }
  }
  for (const auto& [key, made] : layers) {
    const platform::Folder_handle& folder = folders[made.front().folder];
    auto keep_all = [&] {
      for (const Made_entry& entry : made) removal.still_listed.push_back(key + "/" + entry.file);
    };
    // An output folder that could not be opened: nothing in it is looked at or removed.
    if (!folder.is_open()) {
      keep_all();
      continue;
    }
    if (is_making_name(made.front().layer)) {
      if (!not_the_runs.count(key)) remove_listed_layer(folder, key, made, removal, status);
      continue;
    }
    // At its own name a layer is never emptied: it left the name, or it stays whole. Files
    // listed in a folder the list does not name are no layer, and go where they are.
    std::error_code error;
    const platform::Entry_kind kind = folder.kind_of(made.front().layer, error);
    if (kind == platform::Entry_kind::link || (kind == platform::Entry_kind::folder && !folder_listed(made)))
      remove_listed_layer(folder, key, made, removal, status);
    else if (kind == platform::Entry_kind::folder)
      keep_all();
  }
  return removal;
}

// Opens one tally table the run wrote, by its exact name in the open project folder, and
// finds the fields that become layers. A table that is not there has no field.
void open_table(const Visualize_inputs& inputs, const platform::Folder_handle& project,
                const std::string& table_name, Tally_table& table)
{
  std::error_code error;
  if (project.kind_of(table_name, error) != platform::Entry_kind::file) return;
  table.file = std::make_unique<cell_indexed_file>(WREN::File_name(project.path_of(table_name)));
  // A table that exists but cannot be read gives no layer; the status list says why.
  if (!table.file->get_error().empty()) inputs.status.status_line(project.user_text(table.file->get_error()));
  for (auto* n = table.file->get_actual_fields().get_head(); n; n = n->next) {
    const auto* field = static_cast<const WREN::dBase_field_item*>(n->get());
    const std::string name = field->get_name().substr(0, field_name_length);
    if (!is_ID_field_name(name)) table.fields.push_back(name);
  }
  table.values = std::make_unique<Record_values>(*table.file, table.fields);
}

// Why the place of a layer is not free for it: what stands there (found ignoring letter
// case, as a GIS on Windows would take it for the layer) and whose it is.
std::string taken_place_problem(const Layer_job& job, const std::string& there, const Removal& removal)
{
  const std::string prefix = "Could not open variable grid:" + job.name + ": ";
  if (const auto why = removal.problems.find(job.relative); why != removal.problems.end())
    return prefix + why->second;
  const std::string shown = std::string(output_folders[job.folder]) + "/" + there;
  const bool listed = std::any_of(removal.still_listed.begin(), removal.still_listed.end(),
                                  [&](const std::string& entry) { return entry == job.relative + "/"; });
  if (listed)
    return prefix + shown +
           " exists already and holds files that no run made (a run removes only what runs made and listed "
           "in " +
           layers_made_file_name + "; anything else there stays)";
  return prefix + shown + " was not made by a run recorded in " + layers_made_file_name +
         " (an earlier run's layer or your own): moving or removing it lets the run make this layer";
}

// The name of what stands at a layer's place in an output folder, found ignoring letter case
// as a GIS on Windows would take it for the layer; empty when the place is free.
std::string standing_at(const platform::Folder_handle& folder, const std::string& name)
{
  std::error_code error;
  if (folder.kind_of(name, error) != platform::Entry_kind::none || error) return name;
  if (const std::string found = platform::resolve_path(folder.path_of(name));
      found != folder.path_of(name) && platform::path_exists(found))
    return std::filesystem::path(found).filename().string();
  return std::string();
}

// The layers to make, each with its place looked at before any is made: a link there is
// removed as a link, and a place that is free is listed before anything is written there,
// so that even a run that ends half way leaves a list of everything it may have made.
std::vector<Layer_job> plan_layers(const Output_places& places, Tally_table (&tables)[output_folder_count],
                                   const Removal& removal, Watershed_status_lines& status)
{
  std::vector<Layer_job> jobs;
  for (size_t t = 0; t < output_folder_count; ++t)
    for (size_t f = 0; f < tables[t].fields.size(); ++f) {
      Layer_job job;
      job.table = &tables[t];
      job.folder = t;
      job.field = f;
      job.name = tables[t].fields[f];
      job.relative = std::string(output_folders[t]) + "/" + job.name;
      const platform::Folder_handle& folder = places.folders[t];
      // A name that would lead out of the folder ("..", "a/b") is a layer that cannot be
      // made, and nothing at its place is looked at.
      if (job.name.empty() || job.name == "." || job.name == ".." ||
          job.name.find_first_of("/\\") != std::string::npos)
        job.problem = "Could not open variable grid:" + job.name + ": not a name a grid layer can have";
      else if (!places.folder_problems[t].empty())
        job.problem = "Could not open variable grid:" + job.name + ": " + places.folder_problems[t];
      if (!job.problem.empty()) {
        jobs.push_back(std::move(job));
        continue;
      }
      if (const Run_place place = clear_link_where_run_writes(folder, job.name, status); !place.cleared) {
        job.problem = "Could not open variable grid:" + job.name + ": " + place.problem;
        jobs.push_back(std::move(job));
        continue;
      }
      const std::string there = standing_at(folder, job.name);
      job.place_free = there.empty();
      if (!job.place_free) job.problem = taken_place_problem(job, there, removal);
      jobs.push_back(std::move(job));
    }
  return jobs;
}

// Gives a whole layer written under its making name its own name: its files first, inside
// it, then its folder, which takes the layer's place in one step. The files are on disk
// already (closing a layer flushes it); each folder is flushed after its renames, so that
// after a crash of the machine too a layer at its own name is whole, and it is there before
// the list names it. Empty when done; otherwise why not.
std::string put_in_place(const platform::Folder_handle& folder, const std::string& name)
{
  const std::string making = making_name(name);
  std::error_code error;
  const platform::Folder_handle layer = folder.open_folder(making, error);
  const Created_layer_files written = created_layer_files(making);
  const Created_layer_files own = created_layer_files(name);
  if (layer.is_open() && layer.move_to(written.header, layer, own.header, error) &&
      layer.move_to(written.cells, layer, own.cells, error) && layer.flush(error) &&
      folder.move_to(making, folder, name, error) && folder.flush(error))
    return std::string();
  return folder.shown_path_of(name) + ": the whole layer cannot take its place (" + error.message() + ")";
}

// Writes one layer into its output folder, under its making name until it is whole, so that
// a layer at its own name is always whole, whenever the run ends; its problem stays empty
// when it was made whole. A layer whose rows cannot all be written (a full disk) is removed
// again.
void write_layer(const Visualize_inputs& inputs, const platform::Folder_handle& folder,
                 const Open_layer& elevation, const double (&box)[4], std::vector<float>& row_buffer,
                 float missing, Layer_job& job)
{
  if (!job.problem.empty()) return;
  // A layer made since the places were looked at (one whose name differs only in letter
  // case) takes the place.
  if (const std::string there = standing_at(folder, job.name); !there.empty()) {
    job.problem = "Could not open variable grid:" + job.name + ": grid layer \"" +
                  folder.shown_path_of(there) + "\" exists already";
    return;
  }
  const std::string making = making_name(job.name);
  const int channel = CellLayerCreate(folder.path_of(making), grid_write_only, grid_row_io,
                                      elevation.cell_type, elevation.cell_size, box);
  if (channel < 0) {
    job.problem = "Could not open variable grid:" + job.name + ": " + folder.user_text(grid_io_last_error());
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
            value = job.table->values->value(record, job.field).value_or(missing);
      row_buffer[static_cast<size_t>(c)] = value;
    }
    if (PutWindowRow(channel, r, row_buffer) < 0) write_error = grid_io_last_error();
  }
  if (CellLyrClose(channel) < 0 && write_error.empty()) write_error = grid_io_last_error();
  if (write_error.empty()) write_error = put_in_place(folder, job.name);
  if (write_error.empty()) return;
  job.problem = "Could not write variable grid:" + job.name + ": " + folder.user_text(write_error);
  // Part of a grid would pass for the whole: what this run made of it goes again.
  std::error_code error;
  if (const platform::Folder_handle layer = folder.open_folder(making, error); layer.is_open())
    for (const std::string& file : layer_files(making, job.name)) layer.remove(file, error);
  folder.remove(making, error);
}

// The list after the run: besides what stayed of earlier runs, what is there of the layers
// this run created.
std::vector<std::string> made_list_after(const Output_places& places, const std::vector<Layer_job>& jobs,
                                         std::vector<std::string> listed)
{
  for (const Layer_job& job : jobs) {
    if (!job.created || !job.place_free) continue;
    const platform::Folder_handle& folder = places.folders[job.folder];
    // The layer at its own place; and what is left at the place it was made in, when that
    // could not be removed.
    for (const std::string& place : {job.name, making_name(job.name)}) {
      std::error_code error;
      if (folder.kind_of(place, error) != platform::Entry_kind::folder) continue;
      const std::string relative = std::string(output_folders[job.folder]) + "/" + place;
      listed.push_back(relative + "/");
      const platform::Folder_handle layer = folder.open_folder(place, error);
      for (const std::string& file : layer_files(place, job.name))
        if (!layer.is_open() || layer.kind_of(file, error) != platform::Entry_kind::none || error)
          listed.push_back(relative + "/" + file);
    }
  }
  return listed;
}

// The closing text: where the grids are (only when some were written) or why none were
// made, then the layers that could not be made with their reasons (the first few), then
// what else must be said.
std::string closing_text(const std::vector<Layer_job>& jobs, const std::vector<std::string>& notes)
{
  std::vector<const Layer_job*> failed;
  for (const Layer_job& job : jobs)
    if (!job.problem.empty()) failed.push_back(&job);
  const size_t written = jobs.size() - failed.size();
  std::string text;
  if (failed.empty()) {
    text = written > 0 ? "Output grids will be found in harvest and annual subdirectories.  "
                       : "No output grids were made: the cells' tally tables hold no variable to map.";
  } else {
    text = written > 0 ? "Output grids will be found in harvest and annual subdirectories, but " +
                             std::to_string(failed.size()) + " of " + std::to_string(jobs.size()) +
                             " could not be made:"
                       : std::string("No output grids were made: none could be written:");
    for (size_t i = 0; i < failed.size() && i < most_named_layers; ++i) text += "\n" + failed[i]->problem;
    if (failed.size() > most_named_layers)
      text += "\n... and " + std::to_string(failed.size() - most_named_layers) + " more.";
  }
  for (const std::string& note : notes) text += "\n" + note;
  return text;
}

}  // namespace

Made_layers_check check_made_layers(const platform::Folder_handle& project)
{
  Made_layers_check check;
  std::uintmax_t too_long = 0;
  // A listed layer leaves its name for its hidden one before it is emptied: what stands
  // there is looked at as the list's too.
  const std::vector<std::string> entries = with_hidden_places(listed_entries(project, too_long));
  auto is_listed = [&](const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
  };
  std::error_code error;
  platform::Folder_handle folders[output_folder_count];
  for (size_t i = 0; i < output_folder_count; ++i)
    if (project.kind_of(output_folders[i], error) == platform::Entry_kind::folder)
      folders[i] = project.open_folder(output_folders[i], error);
  // Each listed layer once, in the order of the list.
  std::vector<std::string> layers_seen;
  for (const std::string& entry : entries) {
    const Made_entry made = *made_entry(entry);
    const std::string key = std::string(output_folders[made.folder]) + "/" + made.layer;
    if (std::find(layers_seen.begin(), layers_seen.end(), key) != layers_seen.end()) continue;
    layers_seen.push_back(key);
    // An output folder or a layer that is a link is removed as a link: nothing under it goes.
    const platform::Folder_handle& folder = folders[made.folder];
    if (!folder.is_open() || folder.kind_of(made.layer, error) != platform::Entry_kind::folder) continue;
    const platform::Folder_handle layer = folder.open_folder(made.layer, error);
    if (!layer.is_open()) continue;
    bool foreign = false;
    for (const std::string& file : layer.entries(error)) {
      const platform::Entry_kind kind = layer.kind_of(file, error);
      if ((kind == platform::Entry_kind::file || kind == platform::Entry_kind::link) &&
          is_listed(key + "/" + file))
        continue;
      foreign = true;
      check.foreign.push_back(layer.shown_path_of(file) + (kind == platform::Entry_kind::folder
                                                               ? " (a folder no run makes there)"
                                                               : " (a file no run makes there)"));
    }
    if (foreign) continue;
    std::string failed;
    if (is_listed(key + "/")) {
      if (!folder.can_remove_tree(made.layer, error, &failed))
        check.hindrances.push_back(failed + " (" + error.message() + ")");
      // Only a folder goes where the layer is moved aside; a link there goes as a link.
      const std::string hidden = making_name(made.layer);
      const platform::Entry_kind there =
          is_making_name(made.layer) ? platform::Entry_kind::none : folder.kind_of(hidden, error);
      if (there == platform::Entry_kind::file || there == platform::Entry_kind::other)
        check.hindrances.push_back(folder.shown_path_of(hidden) +
                                   " (a file stands where the earlier layer is moved to be removed)");
      continue;
    }
    for (const std::string& file : layer.entries(error))
      if (!layer.can_remove_tree(file, error, &failed)) {
        check.hindrances.push_back(failed + " (" + error.message() + ")");
        break;
      }
  }
  return check;
}

std::vector<std::string> remove_earlier_layers(const platform::Folder_handle& project,
                                               Watershed_status_lines& status)
{
  std::uintmax_t too_long = 0;
  const std::vector<std::string> entries = listed_entries(project, too_long);
  if (entries.empty()) return {};
  std::error_code error;
  platform::Folder_handle folders[output_folder_count];
  for (size_t i = 0; i < output_folder_count; ++i)
    if (project.kind_of(output_folders[i], error) == platform::Entry_kind::folder)
      folders[i] = project.open_folder(output_folders[i], error);
  const Removal removal = remove_made_layers(project, folders, entries, status);
  std::vector<std::string> problems;
  for (const auto& [layer, why] : removal.problems) problems.push_back(why);
  // From here on the list names no layer that is gone, so that none of them counts as this
  // run's, whenever the run ends.
  if (std::string problem = write_made_list(project, removal.still_listed, status); !problem.empty())
    problems.push_back(std::move(problem));
  return problems;
}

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
  Output_grids result;
  if (inputs.elevation_grid_filename.empty()) {
    result.text = "Invalid elevation grid filename";
    return result;
  }
  // The layer is the folder holding the elevation grid's file, with its final separator.
  const std::string& stored = inputs.elevation_grid_filename;
  size_t folder_end = stored.size();
  while (folder_end > 0 && !is_separator(stored[folder_end - 1])) --folder_end;
  const std::string layer = in_project(inputs.project.path_of(""), stored.substr(0, folder_end));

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
  Output_places places(inputs.project);
  for (size_t i = 0; i < output_folder_count; ++i) prepare_output_folder(places, i, inputs.status);
  // What earlier runs made goes; what stays of it stays listed.
  const Removal removal = remove_made_layers(places.project, places.folders,
                                             read_made_list(places, inputs.status), inputs.status);
  float missing = 0;
  GetMissingFloat(&missing);

  const std::string project_name = WREN::File_name(inputs.project_filename).get_file();
  Tally_table tables[output_folder_count] = {{output_folders[0], nullptr, {}, nullptr},
                                             {output_folders[1], nullptr, {}, nullptr}};
  open_table(inputs, places.project, "h" + project_name + ".DBF", tables[0]);
  open_table(inputs, places.project, "y" + project_name + ".DBF", tables[1]);

  std::vector<Layer_job> jobs = plan_layers(places, tables, removal, inputs.status);
  std::vector<std::string> listed = removal.still_listed;
  for (const Layer_job& job : jobs)
    if (job.place_free)
      for (std::string& entry : layer_entries(output_folders[job.folder], job.name))
        listed.push_back(std::move(entry));
  std::string list_problem = write_made_list(places.project, listed, inputs.status);

  for (Layer_job& job : jobs) {
    write_layer(inputs, places.folders[job.folder], elevation, box, row_buffer, missing, job);
    inputs.status.status_line(job.problem.empty() ? "database field:" + job.name : job.problem);
  }
  const std::string final_list_problem =
      write_made_list(places.project, made_list_after(places, jobs, removal.still_listed), inputs.status);
  if (list_problem.empty()) list_problem = final_list_problem;
  if (!list_problem.empty()) places.notes.push_back(list_problem);

  const bool layers_made =
      std::all_of(jobs.begin(), jobs.end(), [](const Layer_job& job) { return job.problem.empty(); });
  result.all_made = layers_made && list_problem.empty();
  result.text = closing_text(jobs, places.notes);
  return result;
}
