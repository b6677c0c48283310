/*
 * Holds the settings of an Arc/Agrotope project and prepares what its analyses share. The
 * constructor fills in placeholder names and value ranges, and expect_structure() ties the fields
 * to the entries of the project file. setup_common_analysis_structures() then uses resolve() to
 * turn the stored names into paths, opens the polygon attribute table and loads the template
 * simulation. The ordering of sim_combination lets combinations of inputs be sorted or matched.
 */
#include "agrotope/cpp/arcag.h"

#include <cmath>
#include <ostream>

#include "agrotope/cpp/report_format.h"
#include "agrotope/cpp/simulation.h"
#include "platform/os/path_map.h"
#include "wren/format/vv_file.h"

PAT_filename::PAT_filename(const std::string& name_text) : WREN::File_name(name_text)
{
  add_file_type("DBF", "Coverage polygon attribute table", "*.DBF");
}

AAG_filename::AAG_filename(const std::string& name_text) : WREN::File_name(name_text)
{
  add_file_type("AAG", "Arc/Agrotope project", "*.AAG");
}

// ---- sim_combination -------------------------------------------------------------------

int sim_combination::compare(const sim_combination& other) const
{
  // The first field that differs decides, and its result is reduced to -1 or 1. The numbers below
  // are reached only when all seven of these are equal.
  for (auto [a, b] : {std::pair{&sim_template_fname, &other.sim_template_fname},
                      {&Xrot_fname, &other.Xrot_fname},
                      {&crp_fname, &other.crp_fname},
                      {&loc_fname, &other.loc_fname},
                      {&sil_fname, &other.sil_fname},
                      {&mgt_fname, &other.mgt_fname},
                      {&muid, &other.muid}})
    if (const int c = a->compare(*b); c != 0) return c < 0 ? -1 : 1;
  if (seqnum != other.seqnum) return seqnum < other.seqnum ? -1 : 1;
  if (init_PAW != other.init_PAW) return init_PAW < other.init_PAW ? -1 : 1;
  if (init_NO3 != other.init_NO3) return init_NO3 < other.init_NO3 ? -1 : 1;
  // Steepness is compared with a tolerance: 2.0 and 2.00005 count as equal, while the initial PAW
  // and NO3 above must match exactly.
  if (std::fabs(steepness - other.steepness) < 0.0001f) return 0;
  return steepness < other.steepness ? -1 : 1;
}

// ---- ArcAG_parameters -------------------------------------------------------------------

namespace {

template <typename Name>
Name default_name(const char* text, const char* extension)
{
  Name name{std::string(text)};
  name.set_ext(extension);
  return name;
}

}  // namespace

// The file names start as texts that tell the user what to choose. The polygon limits end at
// 32767, the same as highest_polygon_ID.
ArcAG_parameters::ArcAG_parameters()
    : WREN::Data_record_translating("ArcAG"),
      coverage_filename(default_name<PAT_filename>("Coverage polygon attribute table (required).dbf", "DBF")),
      polygon_ID_attribute("cell_ID"),
      template_simulation_filename(
          default_name<SIM_filename>("Template simulation control (required).sim", "SIM")),
      report_format_filename(default_name<FMT_filename>("Report format (required).fmt", "FMT")),
      v_equilibriate_years(equilibriate_years, "equilibriate_years", 0, 0, 5, 0, 10, "Equilibration years",
                           "leading years left out of the annual statistics", "years"),
      v_first_polygon(first_polygon, "", 0, 0, 32767, 0, 32767, "First polygon"),
      v_last_polygon(last_polygon, "", 0, 0, 32767, 0, 32767, "Last polygon")
{
}

ArcAG_parameters::~ArcAG_parameters() = default;

// The quoted names are the project file's keys and differ from some fields: "simulation_filename"
// fills template_simulation_filename. Renaming a key would cut off the values in existing
// projects. The first and last polygon are not listed, so they are not kept with the project.
void ArcAG_parameters::expect_structure()
{
  set_current_section("ArcAG");
  expect_string("description", description, 128);
  expect_filename("coverage_filename", coverage_filename, 128);
  expect_string("polygon_ID_attribute", polygon_ID_attribute, 10);
  expect_filename("simulation_filename", template_simulation_filename, 128);
  expect_bool("soils_mapped", soils_mapped);
  expect_string("soil_attribute", soil_attribute, 12);
  expect_bool("weather_mapped", weather_mapped);
  expect_string("weather_attribute", weather_attribute, 12);
  expect_bool("rotations_mapped", rotations_mapped);
  expect_string("rotation_attribute", rotation_attribute, 12);
  expect_bool("steepness_mapped", steepness_mapped);
  expect_string("steepness_attribute", steepness_attribute, 12);
  expect_bool("init_PAW_mapped", init_PAW_mapped);
  expect_string("init_PAW_attribute", init_PAW_attribute, 12);
  expect_bool("init_NO3_mapped", init_NO3_mapped);
  expect_string("init_NO3_attribute", init_NO3_attribute, 12);
  expect_filename("report_format_filename", report_format_filename, 128);
  expect_valid_int16(v_equilibriate_years);
  // A section holds for the entries after it, so an entry moved across this line changes section.
  set_current_section("analysis");
  expect_bool("vesterby", perform_vesterby_analysis);
}

// Gives the three files the project's own name: "farm.aag" leads to "farm.dbf", "farm.sim" and
// "farm.fmt".
void ArcAG_parameters::set_default_filenames(const WREN::File_name& project)
{
  coverage_filename.set(WREN::File_name(project, "dbf").get());
  template_simulation_filename.set(WREN::File_name(project, "sim").get());
  report_format_filename.set(WREN::File_name(project, "fmt").get());
}

WREN::Directory_name ArcAG_parameters::work_folder() const
{
  return WREN::Directory_name();
}

// Works on a copy, so the name stored in the project stays as it was entered.
std::string ArcAG_parameters::resolve(const std::string& name) const
{
  WREN::File_name qualified(name);
  qualify_selected_filename(qualified, work_folder());
  return platform::resolve_path(qualified.get());
}

// Replaces any table already open. The table keeps its own copies of the attribute names, so a
// later change to them takes effect only when it is opened again. It also points into this
// object's polygon_equivalences, and so must not outlive it.
void ArcAG_parameters::open_attribute_table(bool with_equivalences)
{
  pat = std::make_unique<polygon_attribute_table>(
      WREN::File_name(resolve(coverage_filename)), polygon_ID_attribute, soil_attribute, steepness_attribute,
      init_PAW_attribute, init_NO3_attribute, weather_attribute, rotation_attribute,
      with_equivalences ? &polygon_equivalences : nullptr);
}

bool ArcAG_parameters::setup_common_analysis_structures(std::string* problem)
{
  template_names_found.clear();
  // A table already open is kept, and a missing coverage file is no failure here: `pat` stays null
  // and callers must allow for that.
  if (!pat && platform::path_exists(resolve(coverage_filename))) open_attribute_table(false);
  auto simulation = std::make_unique<Simulation_parameters>();
  const std::string template_name = resolve(template_simulation_filename);
  WREN::VV_file file(template_name);
  // The template is read into a local object and handed over only on success. On failure
  // template_sim is emptied, so that an earlier template is not used by mistake; `problem` may be
  // null.
  if (!file.get(*simulation)) {
    if (problem)
      *problem =
          file.error().empty() ? template_name + ": the template simulation cannot be read" : file.error();
    template_sim.reset();
    return false;
  }
  template_sim = std::move(simulation);
  return true;
}
