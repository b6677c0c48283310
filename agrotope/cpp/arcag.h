#pragma once
// GIS cooperator projects (".AAG"): a project names a coverage's polygon attribute table
// (dBase), the attributes that carry each polygon's soil, weather region, rotation,
// steepness, initial water and nitrate, a template simulation and a report format, and
// which statistics to map for each annual and harvest output variable.
//
// ArcAG_parameters is the project's description and builds one polygon's simulation
// control file from the template and the polygon's attributes. ArcAG_cooperator_simulation
// adds the tally options and runs the project (arcag_coop.cpp): one simulation per polygon,
// identical polygons sharing one model run, the results tallied into probability and
// average maps.
//
// Every name the project file holds, when relative, is taken from the project file's
// folder; the names in the template simulation from the template's folder. Nothing here
// changes the process's working folder.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agrotope/cpp/analysis/avg_prob_map.h"
#include "agrotope/cpp/file_kinds.h"
#include "wren/file_sys/file_name.h"
#include "wren/format/data_record.h"
#include "wren/valid_values.h"

class Simulation_parameters;
namespace platform {
class Folder_handle;
}

// The "sim_run" folder and its ".staging" that a run holds open: a polygon's simulation is
// written and moved into place through them, whatever has been put at their names since.
struct Held_simulation_folders {
  const platform::Folder_handle& run;
  const platform::Folder_handle& staging;
};

namespace phrase {
constexpr int gis_missing_file = 577;          // after "ID:<n>", before the file's name
constexpr int gis_missing_file_outcome = 578;  // after the file's name
}  // namespace phrase

// The coverage's polygon attribute table: "DBF".
class PAT_filename : public WREN::File_name {
 public:
  explicit PAT_filename(const std::string& name_text = std::string());
  PAT_filename& operator=(const std::string& name_text)
  {
    set(name_text);
    return *this;
  }
};

// A GIS cooperator project file: "AAG".
class AAG_filename : public WREN::File_name {
 public:
  explicit AAG_filename(const std::string& name_text = std::string());
  AAG_filename& operator=(const std::string& name_text)
  {
    set(name_text);
    return *this;
  }
};

// The inputs of one polygon simulation; two equal combinations describe the same
// simulation, so the second polygon can share the first one's results.
struct sim_combination {
  std::int32_t polygon_ID = 0;
  std::string sim_template_fname;
  std::string Xrot_fname;
  std::string crp_fname;  // always empty
  std::string loc_fname;
  std::string sil_fname;
  std::string mgt_fname;  // always empty
  std::string muid;
  std::int32_t seqnum = 0;
  float init_PAW = 0;
  float init_NO3 = 0;
  float steepness = 0;
  std::int32_t record_num = 0;

  // Texts, then numbers; steepness values closer than 0.0001 count as equal.
  int compare(const sim_combination& other) const;
};

class ArcAG_parameters : public WREN::Data_record_translating {
 public:
  ArcAG_parameters();
  ~ArcAG_parameters() override;

  // Sections "ArcAG" (18 keys) and "analysis".
  void expect_structure() override;
  // A file with none of the record's sections or keys is "not a GIS project file".
  std::string_view parameter_file_kind() const override { return "GIS project"; }
  // Opens the attribute table when it is not open yet and the coverage exists, and reads the
  // template simulation again. False, with `problem` naming the file, when the template
  // cannot be read.
  virtual bool setup_common_analysis_structures(std::string* problem = nullptr);
  // The coverage, template and report format become the project's path and name with the
  // extensions "dbf", "sim" and "fmt".
  virtual void set_default_filenames(const WREN::File_name& project);
  // The folder that relative project names are taken from and where a run writes: the
  // working folder here, the project file's folder in a project with a file.
  virtual WREN::Directory_name work_folder() const;
  // A name of the project file made absolute against work_folder().
  std::string resolve(const std::string& name) const;
  // The name a polygon's or cell's simulation gives its model for `found`, a full name the
  // build found: `found` itself here.
  virtual std::string name_for_model(const std::string& found) const { return found; }

  // Builds the simulation control file of the attribute table's current record (or of a
  // watershed cell) from the template: see arcag_build.cpp. `run_sim_fname` comes in as the
  // bare file name and leaves as its full name in the "sim_run" folder; `sim_comb` comes in
  // with the template, MUID and seqnum and leaves with the polygon's inputs. Problems go to
  // `errors`, one line each. True when the simulation is valid and was written. A run that
  // holds "sim_run" open gives `held`; otherwise the folders are made and opened here.
  bool build_simulation_rotation_file(std::int32_t cell_ID, std::int32_t Xpolygon_ID,
                                      const char* polygon_ID_str, WREN::File_name& run_sim_fname,
                                      sim_combination& sim_comb, std::ostream& errors, float cell_width,
                                      bool subsurface_flow, float override_soil_steepness,
                                      float aspect_site_override, const float* horizon_thickness_override,
                                      const Held_simulation_folders* held = nullptr);

  std::string description;
  PAT_filename coverage_filename;
  std::string polygon_ID_attribute;
  SIM_filename template_simulation_filename;
  bool soils_mapped = false;
  std::string soil_attribute;
  bool weather_mapped = false;
  std::string weather_attribute;
  bool rotations_mapped = false;
  std::string rotation_attribute;
  bool steepness_mapped = false;
  std::string steepness_attribute;
  bool init_PAW_mapped = false;
  std::string init_PAW_attribute;
  bool init_NO3_mapped = false;
  std::string init_NO3_attribute;
  FMT_filename report_format_filename;
  std::int16_t equilibriate_years = 0;
  WREN_valid_int16 v_equilibriate_years;
  bool perform_vesterby_analysis = false;

  // Not stored: which polygons a run simulates. A last polygon of 0 means all of them.
  bool all_subset = false;
  std::int16_t first_polygon = 0;
  std::int16_t last_polygon = 0;
  WREN_valid_int16 v_first_polygon;
  WREN_valid_int16 v_last_polygon;

  // The open attribute table and the template, owned; null until a run or an analysis.
  std::unique_ptr<polygon_attribute_table> pat;
  std::unique_ptr<Simulation_parameters> template_sim;

 protected:
  // The run's equivalence table, which the attribute table consults.
  Polygon_equivalences polygon_equivalences;
  // Where the template's names led in this run (Simulation_parameters::qualify): every
  // polygon or cell is built from the same template, and a name missing as written is
  // looked up ignoring letter case, listing its folder and the large "sim_run", once a run
  // instead of once a polygon. A run starts afresh (setup_common_analysis_structures).
  std::map<std::string, std::string> template_names_found;
  void open_attribute_table(bool with_equivalences);
};

// The statistics mapped for each output variable: harvest words 1 to 57 and annual words 0
// to 32 (word 0 unused), by position of the variable in the report format's lists.
inline constexpr int harvest_tally_option_count = 58;
inline constexpr int annual_tally_option_count = 33;
