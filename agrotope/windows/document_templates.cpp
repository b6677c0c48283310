/*
 * Maps file names to document kinds and opens them with the function registered for the kind. A
 * constant table holds, for each kind, its filter, names, flags and the option that remembers its
 * last file. Opening strips the folder from the path, takes the first row whose filter fits, and
 * calls that kind's opener or, if none is set, the text view. Openers therefore have to be
 * registered before the first open. The same table yields the start folders and the filter string
 * for file requesters.
 */
#include "agrotope/windows/document_templates.h"

#include <cctype>

#include "agrotope/cpp/options.h"

namespace {

// Each member pointer given as `field` makes a separate plain function, so a table row can hold an
// ordinary function pointer and read its option without a switch over kinds.
template <auto field>
const WREN::File_name& option_field(const Agrotope_option_data& options)
{
  return options.*field;
}

constexpr unsigned long P = parameter_template_flags;

// Row order matters: match takes the first fit, and "*.*" fits any name, so the all-files row must
// stay last. Folders and openers are indexed by the kind's value, not by the row's position.
const std::array<Document_template, document_template_count> table = {{
    {Document_kind::simulation, "Simulation files (*.SIM)", "*.SIM", "SIM", "SimDocument", "SimCtrlView",
     "SimView", 23003, P, option_field<&Agrotope_option_data::last_simulation>},
    {Document_kind::rotation, "Rotation files (*.ROT)", "*.ROT", "ROT", "Rotation_document", "Rotation_view",
     "RotView", 23013, P, option_field<&Agrotope_option_data::last_rotation>},
    {Document_kind::crop, "Crop files (*.CRP)", "*.CRP", "CRP", "CropDocument", "CropView", "CropView", 23005,
     P, option_field<&Agrotope_option_data::last_crop>},
    {Document_kind::location, "Location files (*.LOC)", "*.LOC", "LOC", "LocationDocument", "LocationView",
     "LocView", 23004, P, option_field<&Agrotope_option_data::last_location>},
    {Document_kind::crop_management, "Relative date management (*.MGT)", "*.MGT", "MGT",
     "Crop_management_document", "Crop_management_view", "CropMgmtView", 23011, P,
     option_field<&Agrotope_option_data::last_crop_management>},
    {Document_kind::specific_management, "Fixed schedule management (*.MGS)", "*.MGS", "MGS",
     "Specific_management_document", "Specific_management_view", "SpecMgmtView", 23012, P,
     option_field<&Agrotope_option_data::last_specific_management>},
    {Document_kind::soil, "Soil files (*.SIL)", "*.SIL", "SIL", "SoilDocument", "SoilView", "SoilView", 23006,
     P, option_field<&Agrotope_option_data::last_soil>},
    {Document_kind::report_format, "Report format files (*.FMT)", "*.FMT", "FMT", "ReportFormatDocument",
     "ReportFormatView", "ReportFormatView", 23009, P, option_field<&Agrotope_option_data::last_format>},
    {Document_kind::batch, "Batch files (*.AGB)", "*.AGB", "AGB", "BatchDocument", "BatchView", "BatchView",
     23001, P, option_field<&Agrotope_option_data::Xlast_batch>},
    {Document_kind::arcag, "ArcAG files (*.AAG)", "*.AAG", "AAG", "ArcAG_document", "ArcAG_view", "ArcAGView",
     23001, P, option_field<&Agrotope_option_data::last_arcag>},
    {Document_kind::all_files, "All Files", "*.*", "txt", "TFileDocument", "TagAppEditView", "Edit View",
     23008, text_template_flags, option_field<&Agrotope_option_data::last_all_files>},
}};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// plain char can hold for non-ASCII bytes.
char lower(char c)
{
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// One pattern of "*" and "?" against a whole name, letter case ignored.
bool wildcard_matches(std::string_view pattern, std::string_view name)
{
  // `star` is the last "*" seen and `resume` the place in the name where its match ends. On a
  // mismatch the star takes one more character and matching restarts behind it. For "*.SIM" and
  // "a.b.sim" the first dot fails at "b", so the star grows to "a.b" and the rest fits.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here; what is left of the pattern may be stars alone, as they can stand
  // for nothing.
  return p == pattern.size();
}

// Both separators count, and a path ending in one gives an empty name, which match refuses.
std::string_view file_name_part(std::string_view path)
{
  const auto separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string with_case(const char* text, bool upper)
{
  std::string result = text;
  for (char& c : result)
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : lower(c));
  return result;
}

}  // namespace

const std::array<Document_template, document_template_count>& document_template_table()
{
  return table;
}

bool filter_matches(std::string_view patterns, std::string_view name)
{
  while (true) {
    const auto end = patterns.find(';');
    const std::string_view pattern = patterns.substr(0, end);
    // "*.*" is taken to mean any name, as in Windows filters. As a plain pattern it would demand a
    // dot and miss a name such as "README".
    if (pattern == "*.*" || wildcard_matches(pattern, name)) return true;
    if (end == std::string_view::npos) return false;
    patterns.remove_prefix(end + 1);
  }
}

Document_templates::Document_templates(Document_opener text_view) : text_view(std::move(text_view)) {}

std::optional<Document_kind> Document_templates::match(std::string_view path) const
{
  const std::string_view name = file_name_part(path);
  if (name.empty()) return std::nullopt;
  for (const Document_template& row : table)
    if (filter_matches(row.filter, name)) return row.kind;
  return std::nullopt;
}

// False when the path has no file name or when neither the kind's opener nor a text view is set;
// otherwise the opener's own answer.
bool Document_templates::open(const std::string& path) const
{
  const auto kind = match(path);
  if (!kind) return false;
  const Document_opener& own = openers[static_cast<std::size_t>(*kind)];
  const Document_opener& opener = own ? own : text_view;
  if (!opener) return false;
  // The view gets the file by its full name, from the working folder of now: views move the
  // working folder, and the recent-file list keeps the name it is given.
  WREN::File_name full(path);
  // Must come before the opener is called, since a relative name would mean another file once the
  // view has moved the working folder.
  full.qualify();
  return opener(*kind, full);
}

void Document_templates::set_opener(Document_kind kind, Document_opener opener)
{
  openers[static_cast<std::size_t>(kind)] = std::move(opener);
}

void Document_templates::set_text_view(Document_opener opener)
{
  text_view = std::move(opener);
}

// Overwrites the folder of each kind in the table, including those given through set_folder, so it
// belongs before such calls. A kind without a last file gets an empty folder.
void Document_templates::set_folders(const Agrotope_option_data& options)
{
  for (const Document_template& row : table) {
    const WREN::File_name& last = row.start_folder_field(options);
    folders[static_cast<std::size_t>(row.kind)] =
        std::string(last).empty() ? std::string() : std::string(last.get_path(true));
  }
}

void Document_templates::set_folder(Document_kind kind, std::string folder)
{
  folders[static_cast<std::size_t>(kind)] = std::move(folder);
}

std::string Document_templates::requester_filters()
{
  std::string filters;
  for (const Document_template& row : table) {
    // Both cases are listed for requesters that compare letter case: "*.SIM;*.sim". Mixed case
    // such as "a.Sim" is not covered there, though match accepts it. The all-files row becomes "*"
    // so that names without a dot are shown.
    const std::string pattern = row.kind == Document_kind::all_files
                                    ? std::string("*")
                                    : with_case(row.filter, true) + ";" + with_case(row.filter, false);
    // Each row adds a description and a pattern, both closed by "|", so the string ends in "|" as
    // well.
    filters += std::string(row.description) + "|" + pattern + "|";
  }
  return filters;
}
