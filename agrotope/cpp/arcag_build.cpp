// One polygon's simulation control file, built from the project's template and the
// polygon's attributes.
#include <cmath>
#include <ostream>
#include <system_error>

#include "agrotope/cpp/arcag.h"
#include "agrotope/cpp/simulation.h"
#include "agrotope/cpp/soil.h"
#include "platform/os/durability.h"
#include "platform/os/folder_handle.h"
#include "platform/os/path_map.h"
#include "wren/format/vv_file.h"
#include "wren/translator.h"

namespace {

void missing_file_line(std::ostream& errors, std::int32_t cell_ID, const std::string& file)
{
  errors << "ID:" << cell_ID << ' ' << common_translate(phrase::gis_missing_file) << ' ' << file << ". "
         << common_translate(phrase::gis_missing_file_outcome) << '\n';
}

// An attribute value that replaces a file name must stay a name: no folder separators and
// no way up ("..").
bool is_plain_name(const std::string& code)
{
  return !code.empty() && code.find_first_of("/\\") == std::string::npos &&
         code.find("..") == std::string::npos && code.find(':') == std::string::npos;
}

void refused_code_line(std::ostream& errors, std::int32_t cell_ID, const char* what, const std::string& code)
{
  errors << "ID:" << cell_ID << ' ' << what << " \"" << code
         << "\" is not a plain file name (no folders, no \"..\"); the polygon is not simulated.\n";
}

// The name `file` (already absolute) with its name part replaced by `code`.
WREN::File_name renamed(const WREN::File_name& file, const std::string& code)
{
  WREN::File_name name(file);
  name.set_file(code.c_str());
  return name;
}

bool exists(const WREN::File_name& file)
{
  return !file.empty() && file.exists();
}

}  // namespace

bool ArcAG_parameters::build_simulation_rotation_file(
    std::int32_t cell_ID, std::int32_t Xpolygon_ID, const char* polygon_ID_str,
    WREN::File_name& run_sim_fname, sim_combination& sim_comb, std::ostream& errors, float cell_width,
    bool subsurface_flow, float override_soil_steepness, float aspect_site_override,
    const float* horizon_thickness_override, const Held_simulation_folders* held)
{
  const WREN::Directory_name run_folder(work_folder().qualify_to("sim_run"));
  const std::string file = run_sim_fname.get_file_ext();
  const WREN::File_name run_file(held ? held->run.shown_path_of(file) : run_folder.qualify_to(file));
  const bool folder_made = held || run_folder.create();
  bool valid = true;

  const WREN::File_name template_file(resolve(sim_comb.sim_template_fname));
  if (!exists(template_file)) {
    missing_file_line(errors, cell_ID, template_file);
    run_sim_fname.set(run_file.get());
    return false;
  }
  Simulation_parameters sim;
  WREN::VV_file template_reader(template_file);
  if (!template_reader.get(sim)) {
    errors << "ID:" << cell_ID << ' ' << template_reader.error() << '\n';
    run_sim_fname.set(run_file.get());
    return false;
  }
  const WREN::Directory_name template_folder = template_file.get_path(true);
  // Every name of the template is found as the model would find it: from the template's
  // folder, then from "sim_run", where the model runs.
  sim.qualify(template_folder, run_folder, &template_names_found);
  const bool table_open = pat != nullptr;

  sim.cell_width = cell_width;
  sim.subsurface_flow = subsurface_flow;
  sim.ID = cell_ID;

  // The soil survey's map unit table of the polygon's survey area: a folder named by the
  // first two characters of the MUID beside the template table's folder.
  sim.statsgo_muid = sim_comb.muid.substr(0, 7);
  sim.statsgo_seqnum = static_cast<std::int16_t>(sim_comb.seqnum);
  if (is_selected_filename(sim.statsgo_mapunit_dbf)) {
    WREN::File_name table(sim.statsgo_mapunit_dbf);
    qualify_selected_filename(table, template_folder);
    const std::string area = sim_comb.muid.substr(0, 2);
    if (!area.empty() && !is_plain_name(area)) {
      refused_code_line(errors, cell_ID, "MUID", sim_comb.muid);
      valid = false;
    } else if (!area.empty()) {
      const WREN::Directory_name parent = table.get_path(true).parent_path();
      sim.statsgo_mapunit_dbf.set(parent.qualify_to(area).append("/").append(table.get_file_ext()));
    }
  }

  // Soil.
  WREN::File_name soil_file(sim.soil_filename);
  if (soils_mapped && table_open) {
    const std::string code = pat->get_record_soil_code();
    if (!is_plain_name(code)) {
      refused_code_line(errors, cell_ID, "soil code", code);
      valid = false;
    } else {
      soil_file = renamed(sim.soil_filename, code);
    }
  }
  if (valid && !exists(soil_file)) {
    missing_file_line(errors, cell_ID, soil_file);
    valid = false;
  }
  Soil_parameters soil;
  if (valid) {
    WREN::VV_file soil_reader(platform::resolve_path(soil_file.get()));
    (void)soil_reader.get(soil);  // its defaults when it cannot be read
  }

  // Steepness: the mapped attribute, unless the caller overrides it.
  if (steepness_mapped && table_open) sim.override_soil_steepness = pat->get_record_steepness();
  if (override_soil_steepness >= 1e-6f || override_soil_steepness <= -1e-6f)
    sim.override_soil_steepness = override_soil_steepness;
  sim_comb.steepness = sim.override_soil_steepness;
  if (aspect_site_override >= 1e-7f || aspect_site_override <= -1e-7f)
    sim.override_site_aspect = aspect_site_override;
  // A horizon whose override is not a number keeps the template's thickness.
  if (horizon_thickness_override)
    for (int layer = 0; layer <= 12; ++layer)
      if (!std::isnan(horizon_thickness_override[layer]))
        sim.layer_thickness_32[layer] = horizon_thickness_override[layer];

  // Initial water: the same fraction of each layer's plant-available water.
  if (init_PAW_mapped && table_open) {
    const float fraction = pat->get_record_init_PAW();
    for (int layer = 1; layer <= 12; ++layer) {
      const float pwp = soil.get_perm_wilt_point(static_cast<std::uint8_t>(layer));
      const float fc = soil.get_field_capacity(static_cast<std::uint8_t>(layer));
      sim.H2O[layer] = pwp + (fc - pwp) * fraction;
    }
    sim_comb.init_PAW = fraction;
  }
  // Initial nitrate: all in the second layer (the first when there is only one).
  if (init_NO3_mapped && table_open) {
    const float nitrate = pat->get_record_init_NO3();
    for (int layer = 1; layer <= 12; ++layer) sim.N_NO3[layer] = 0;
    sim.N_NO3[soil.number_layers > 1 ? 2 : 1] = nitrate;
    sim_comb.init_NO3 = nitrate;
  }

  // The polygon's own weather files: its ID as the prefix (four digits at least when it has
  // three) and the first year of the run.
  if (is_selected_filename(sim.override_weather_filename)) {
    std::string prefix = std::to_string(cell_ID);
    if (prefix.size() == 3) prefix = "0" + prefix;
    sim.override_weather_filename.set_prefix_year(prefix, sim.starting_date.get_year());
  }

  // Location.
  WREN::File_name location_file(sim.location_filename);
  bool location_refused = false;
  if (weather_mapped && table_open) {
    const std::string code = pat->get_record_weather_code();
    if (!is_plain_name(code)) {
      refused_code_line(errors, cell_ID, "weather code", code);
      valid = false;
      location_refused = true;
    } else {
      location_file = renamed(sim.location_filename, code);
      sim.location_filename.set(location_file.get());
      if (!exists(location_file)) valid = false;
    }
  }
  if (!location_refused && !exists(location_file)) missing_file_line(errors, cell_ID, location_file);

  // Rotation.
  if (rotations_mapped && table_open) {
    const std::string code = pat->get_record_rotation_code();
    if (!is_plain_name(code)) {
      refused_code_line(errors, cell_ID, "rotation code", code);
      valid = false;
    } else {
      const WREN::File_name rotation_file = renamed(sim.rotation_filename, code);
      sim.rotation_filename.set(rotation_file.get());
      if (!exists(rotation_file)) {
        missing_file_line(errors, cell_ID, rotation_file);
        valid = false;
      }
    }
    sim_comb.Xrot_fname = sim.rotation_filename;
  }
  if (soils_mapped && table_open) sim.soil_filename.set(soil_file.get());
  sim_comb.sil_fname = soil_file;
  sim_comb.loc_fname = location_file;

  run_sim_fname.set(run_file.get());
  if (!valid) return false;
  if (!folder_made) {
    errors << "ID:" << cell_ID << ' ' << run_folder << ": the folder cannot be made\n";
    return false;
  }
  // The file is written in a small folder of its own and then moved into "sim_run": a
  // coverage of thousands of polygons makes "sim_run" large, and writing there directly
  // would look through it for each polygon. Both are reached through folders held open.
  platform::Folder_handle own_run, own_staging;
  if (!held) {
    std::error_code error;
    own_run = platform::Folder_handle::open(platform::resolve_path(run_folder), error);
    // The staging folder is the builder's own: a link in its place is removed as a link,
    // never written through.
    const platform::Link_clearing cleared = own_run.clear_link(".staging");
    if (own_run.is_open() && !cleared.cleared()) {
      errors << "ID:" << cell_ID << ' ' << own_run.shown_path_of(".staging")
             << ": a link that cannot be removed (" << cleared.error.message() << ")\n";
      return false;
    }
    if (own_run.is_open()) own_staging = own_run.make_folder(".staging", error);
    if (!own_staging.is_open()) {
      errors << "ID:" << cell_ID << ' ' << run_folder << "/.staging: the folder cannot be made ("
             << error.message() << ")\n";
      return false;
    }
  }
  const platform::Folder_handle& run = held ? held->run : own_run;
  const platform::Folder_handle& staging = held ? held->staging : own_staging;
  // The staging folder holds the builder's own files alone: the new file takes its name as
  // written, and the folder is not listed for it.
  const platform::Names_as_written own_names(staging);
  // The polygon's simulation is scratch of this run, built anew by the next: neither it nor
  // the staging folder waits for the disk.
  const platform::Scratch_writes scratch;
  sim.rename_files([this](const std::string& found) { return name_for_model(found); });
  WREN::VV_file writer(staging.path_of(file));
  if (!writer.set(sim)) {
    errors << "ID:" << cell_ID << ' '
           << (writer.error().empty() ? run_file + ": cannot be written" : staging.user_text(writer.error()))
           << '\n';
    return false;
  }
  std::error_code moved;
  if (!staging.move_to(file, run, file, moved)) {
    errors << "ID:" << cell_ID << ' ' << run_file << ": cannot be written (" << moved.message() << ")\n";
    return false;
  }
  (void)Xpolygon_ID;
  (void)polygon_ID_str;
  return true;
}
