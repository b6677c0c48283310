/*
 * Keeps the program's options as one record that is filled with defaults, read from a file and
 * written back. Reading and writing pass the same record to a VV_file, with expect_structure tying
 * keys to fields and get_end tidying what was read. Reading falls back to the product's file until
 * the suite has its own, but writing goes to the suite's own file. One program-wide record is
 * shared through global_options.
 */
#include "agrotope/cpp/options.h"

#include <algorithm>
#include <cctype>

#include "agrotope/cpp/suite_paths.h"
#include "platform/os/program_path.h"
#include "wren/format/vv_file.h"

namespace {

// A name text with one file type; the text keeps its own extension (or none).
WREN::File_name typed_name(const char* text, const char* extension, const char* label, const char* wildcard)
{
  // Braces are needed here: with round brackets the line would declare a function that takes a
  // parameter called text.
  WREN::File_name name{std::string(text)};
  name.add_file_type(extension, label, wildcard);
  return name;
}

template <class Kind>
Kind kind_name(const char* text)
{
  return Kind(std::string(text));
}

constexpr uint16_t filename_length = 128;

}  // namespace

Agrotope_option_data::Agrotope_option_data() : WREN::Data_record("options", false)
{
  // The bool members have no initialisers in the class, so this call gives them their first
  // values.
  set_defaults();
}

// A field added to the record needs a line here too, since both the constructor and
// reset_global_options rely on this method for a complete reset.
void Agrotope_option_data::set_defaults()
{
  // The model's file type names no ".exe": programs on this system have no extension.
  preferred_simulation_model =
      typed_name("/ag_suite/agrotope/agrun", platform::program_extension, "Simulation model", "*");
  last_format = kind_name<FMT_filename>("format");
  last_simulation = kind_name<SIM_filename>("sim");
  last_rotation = kind_name<ROT_filename>("rotation");
  last_soil = typed_name("soil", "sil", "Soil", "*.sil");
  last_location = kind_name<LOC_filename>("location");
  last_specific_management = kind_name<MGS_filename>("specmgmt");
  last_crop_management = kind_name<MGT_filename>("cropmgmt");
  Xlast_batch = kind_name<AGB_filename>("batch");
  last_crop = kind_name<CRP_filename>("crop");
  last_arcag = typed_name("arcag", "aag", "Arc/Info Agrotope Cooperator", "*.aag");
  last_watershed = typed_name("watershed", "aag", "Watershed modeling project", "*.aag");
  last_graph = typed_name("graph", "qwv", "Graph viewer options", "*.qwv");
  last_all_files = typed_name("text", "txt", "Other file", "*.*");
  language = "en";
  text_reports = false;
  viewer_window_title.clear();
  last_run_was_pascal_version = false;
  std::fill(std::begin(variable_selected), std::end(variable_selected), false);
  batch_run = false;
}

// Keys belong to the section set last, so a new key must follow the right set_current_section
// call. Renaming a key cuts it off from the values in files already saved.
void Agrotope_option_data::expect_structure()
{
  set_current_section("options");
  expect_string("language", language, 3);
  expect_filename("model", preferred_simulation_model, filename_length);
  expect_bool("text_reports", text_reports, WREN::VV_bool_entry::form_1);
  set_current_section("last");
  expect_filename("format", last_format, filename_length);
  expect_filename("graph", last_graph, filename_length);
  expect_filename("simulation", last_simulation, filename_length);
  expect_filename("location", last_location, filename_length);
  expect_filename("specific_management", last_specific_management, filename_length);
  expect_filename("crop_management", last_crop_management, filename_length);
  expect_filename("batch", Xlast_batch, filename_length);
  expect_filename("soil", last_soil, filename_length);
  expect_filename("crop", last_crop, filename_length);
  expect_filename("ArcAG", last_arcag, filename_length);
  expect_filename("watershed", last_watershed, filename_length);
  expect_filename("rotation", last_rotation, filename_length);
  expect_filename("all_files", last_all_files, filename_length);
  expect_string("viewer_window_title", viewer_window_title, 64);
  // With 41 variables the last argument is 40, the highest index of variable_selected. Flags are
  // stored by row index, so reordering the output variable table would attach saved choices to
  // other variables.
  expect_bool_array("variable_selected", variable_selected, WREN::VV_bool_entry::form_1, false,
                    AG_output_variable_count - 1);
}

void Agrotope_option_data::get_end()
{
  const size_t first = language.find_first_not_of(" \t");
  const size_t last = language.find_last_not_of(" \t");
  // For "  en " first is 2 and last is 3, so two characters are kept. A blank text has no first
  // position, and substr would throw on it, hence the empty string.
  language = first == std::string::npos ? std::string() : language.substr(first, last - first + 1);
  // A path written on Windows names the model in any letter case ("AGRUN.EXE").
  std::string model = preferred_simulation_model;
  std::transform(model.begin(), model.end(), model.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The default path contains "agrun" and gives false; "/models/other" gives true.
  last_run_was_pascal_version = model.find("agrun") == std::string::npos;
}

// A configured model that exists is kept, so a caller can offer a fallback at any time. The
// offered path is not itself checked for existence.
void Agrotope_option_data::set_preferred_simulation_model(const WREN::File_name& model)
{
  if (!preferred_simulation_model.exists())
    preferred_simulation_model.set(static_cast<const std::string&>(model));
}

Agrotope_option_data global_options;

void reset_global_options()
{
  global_options.set_defaults();
}

bool read_suite_options(Agrotope_option_data& options, const AG_suite_paths& paths)
{
  const WREN::File_name& own = paths.get_options_ini();
  // The product's file serves only until the first successful write_suite_options; from then on
  // the suite's own file exists and is chosen.
  const WREN::File_name& product = own.exists() ? own : paths.get_product_options_ini();
  WREN::VV_file file(static_cast<const std::string&>(product));
  return file.get(options);
}

bool write_suite_options(Agrotope_option_data& options, const AG_suite_paths& paths)
{
  const WREN::File_name& own = paths.get_options_ini();
  // A folder that cannot be made makes the write below fail, and that is reported.
  (void)own.get_path(true).create();
  WREN::VV_file file(static_cast<const std::string&>(own));
  return file.set(options);
}
