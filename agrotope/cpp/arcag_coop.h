#pragma once
// GIS cooperator runs: a project with its tally options, run polygon by polygon.
//
// Each polygon goes through separate steps: its simulation is built from the template
// (build_polygon), matched against the polygons before it so that identical polygons share
// one model run (match_polygon), the model is run on it unless its results exist
// (run_polygon_model), and its result spreadsheets become one record of the annual and the
// harvest map (tally_polygon). Building and running touch nothing shared; matching and
// tallying happen in the order of the attribute table.
//
// The model is started through the program-wide launcher with the project file's folder as
// its working folder; each polygon is reported through the progress sink and the user's
// events are let through between polygons. Files the run writes, all in the project file's
// folder: "sim_run/<ID>.SIM" with the model's output folder "sim_run/<ID>/",
// "results/equiv.equ" (which polygons were simulated and which share whose results),
// "errors.txt" (one line per problem, naming the polygon), and the maps "y<project>.DBF" and
// "h<project>.DBF".
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "agrotope/cpp/analysis/average_years.h"
#include "agrotope/cpp/arcag.h"

class Report_formats_parameters;
namespace platform {
class Folder_handle;
class Replacement_file;
}  // namespace platform

// What became of one polygon: a Validation_status, as its gauge cell shows it.
struct Gis_polygon_outcome {
  std::int32_t record = 0;
  std::int32_t polygon_ID = 0;  // -1 when the record has none
  Validation_status status = unavailable_status;
};

struct Gis_run_options {
  // The simulation model as the options name it; run() finds it (find_model_program) and
  // refuses to start when it is nowhere. run_polygon_model starts it as it is.
  std::string model;
  // The older model names its simulation "temp.SIM" and writes "results/<ID>.xly" / ".xlH".
  bool older_model = false;
  // Identical polygons share one run, and the equivalence and error logs are kept.
  bool equivalence_optimization = true;
  // The folder "sim_run" is emptied first and no earlier equivalences are taken over; off,
  // polygons whose results exist are not run again.
  bool clear_previous_run = true;
  // The files the model writes are scratch for this run: it is started with
  // AGRO_SCRATCH_OUTPUTS=1, so that it does not wait for the disk to hold them.
  bool scratch_model_outputs = false;
  // Cleared by the user (a stop button) to end the run before the next polygon. The Stop of
  // the progress display ends it the same way.
  const bool* continue_run = nullptr;
  // Told the number of records of the attribute table before the first polygon (a window
  // sizes its gauge).
  std::function<void(std::int32_t records)> polygon_count_known;
  // Told what became of each polygon as soon as it is known (a window colours its cell).
  std::function<void(const Gis_polygon_outcome&)> polygon_done;
};

struct Gis_run_result {
  bool started = false;  // the set-up worked and polygons were looked at
  std::vector<Gis_polygon_outcome> polygons;
  std::int32_t models_run = 0;
  std::int32_t shared = 0;   // results taken from an identical polygon
  std::int32_t reused = 0;   // results of an earlier run taken as they were
  std::int32_t skipped = 0;  // outside the first and last polygon
  std::int32_t failed = 0;
  bool stopped = false;  // the user stopped the run
  // The one message the run ends with (a stop, failed polygons, numbers written as
  // asterisks, a set-up that failed), the summary after it; empty when the run went as it
  // should.
  std::string message;
  // What became of the polygons looked at: "5 polygons: 3 simulated, 1 sharing the results
  // of an identical polygon, 1 failed."
  std::string summary() const;
};

// One polygon on its way through a run.
struct Polygon_job {
  std::int32_t record_number = 0;
  std::int32_t cell_ID = 0;
  std::int32_t polygon_ID = 0;
  WREN::File_name sim_file;  // full name in "sim_run"
  sim_combination combination;
  bool built = false;
  std::int32_t same_as_ID = -1;  // an identical polygon simulated before, or -1
  Polygon_result_sheets sheets;
  bool results_existed = false;
  bool model_failed = false;
  // The model could not be started, was killed or ended with a status other than 0.
  bool model_ended_badly = false;
  // The status the model exited with (none when it did not run, could not be started or
  // ended by a signal) and the first line it wrote on standard error: a caller that knows
  // its model can take a status for what that model means by it.
  std::optional<int> model_exit_status;
  std::string model_said;
  std::string failure;  // why the model gave no results, or why they could not be tallied
  std::string errors;   // the lines the build wrote for the error log
  Validation_status status = unavailable_status;
  // A model that writes only the annual sheet (the watershed's runoff model): a missing
  // harvest sheet gives the polygon no harvest record and is no error.
  bool harvest_sheet_optional = false;
  // The folders a run holds open, not owned (a watershed cell's): the model starts in
  // `run_folder` with the simulation named relative to it, told that the names there are the
  // run's own (platform::own_working_folder_variable), and its sheets are read, by their
  // exact names, in `output_folder`.
  const platform::Folder_handle* run_folder = nullptr;
  const platform::Folder_handle* output_folder = nullptr;
  // Without an output folder, the sheets are found by the run's finder, not owned; without
  // one either, by a finder of their own.
  const Polygon_sheet_finder* sheet_finder = nullptr;
};

// "N values do not fit a map field and are written as asterisks<so>. The first: <first>.",
// `so` saying what follows from it, in its form for one value and for several.
std::string map_overflow_sentence(std::int32_t count, const std::string& first, std::string_view so_one = {},
                                  std::string_view so_many = {});

class ArcAG_cooperator_simulation : public ArcAG_parameters {
 public:
  ArcAG_cooperator_simulation();
  ~ArcAG_cooperator_simulation() override;

  // The base's sections, then "harvest" (57 keys) and "annual" (33 keys) with the tally
  // option words in hexadecimal.
  void expect_structure() override;
  const AAG_filename& get_file_name() const { return filename; }
  // With `update_defaults`, the coverage, template and report format are named after the
  // project ("noname" when the name is empty).
  void set_file_name(const WREN::File_name& name, bool update_defaults);
  // The project file's folder, absolute.
  WREN::Directory_name work_folder() const override;
  std::string project_folder() const { return work_folder(); }

  // The options of the i-th annual (1 to 32) or harvest (1 to 57) variable of the report
  // format; 0 (not mapped) beyond the stored words.
  std::uint16_t annual_option(int i) const;
  std::uint16_t harvest_option(int i) const;

  // Opens the attribute table with the equivalence table (restored from
  // "results/equiv.equ" unless `restore_equivalences` is false) and reads the template.
  bool setup_common_analysis_structures(bool restore_equivalences, std::string* problem);

  // The whole run; it ends with one message through the prompter when there is something
  // to say, which the result holds too.
  Gis_run_result run(const Gis_run_options& options);

  // The steps of one polygon.
  Polygon_job build_polygon(std::int32_t record_number, std::int32_t cell_ID, std::int32_t Xpolygon_ID,
                            const std::string& muid, std::uint16_t seqnum, bool older_model,
                            float cellsize = 1.0f, bool subsurface_flow = false,
                            float slope_soil_override = 0, float aspect_site_override = 0,
                            const float* horizon_thickness_override = nullptr,
                            const Held_simulation_folders* held = nullptr);
  void match_polygon(Polygon_job& job);
  void run_polygon_model(Polygon_job& job, const Gis_run_options& options) const;
  Validation_status tally_polygon(Polygon_job& job, bool equivalence_optimization);

  // Makes sure the report format lists the variables the multi-year averages need, and
  // writes it back. False with `problem` when it cannot be read or written.
  bool vesterby_analysis_variable_selection(std::string* problem);
  // The multi-year averages of the last run (or of the run whose "results/equiv.equ"
  // remains).
  Average_years_result vesterby_analysis(bool older_model);
  // "notes.xls": the water holding capacity of each simulated polygon's soil. False with
  // `problem` when it cannot be written.
  bool compute_relevent_soil_WHC(std::string* problem);

  // Prefixes of the two maps: "y" + project name + ".DBF" and "h" + project name + ".DBF".
  std::string annual_map_name() const;
  std::string harvest_map_name() const;

  AAG_filename filename;
  std::uint16_t harvest_tally_options[harvest_tally_option_count] = {};
  std::uint16_t annual_tally_options[annual_tally_option_count] = {};
  const Polygon_equivalences& equivalences() const { return polygon_equivalences; }

 protected:
  // The two maps and the logs of a run; a watershed run tallies its cells into them too,
  // written through the project folder it holds (`held_folder`, open until they are
  // cleaned up) rather than by path. With `error_log_problem` given, an error log
  // "errors.txt" that cannot be begun does not stop the set-up: why goes there, and the run
  // goes on without a log, since its tables may be whole without it.
  bool setup_tally_files(bool equivalence_optimization, std::string* problem,
                         const platform::Folder_handle* held_folder = nullptr,
                         std::string* error_log_problem = nullptr);
  // `notices` (when given) gets what the user should know of the tables and the error log
  // put in place (what saves of them that did not finish left, set aside), a line each.
  // With `error_log` given, what became of "errors.txt" goes there rather than into the
  // result and `problem`, which then tell of the tables alone: the tables may be whole when
  // only the log could not be written.
  struct Error_log_close {
    bool written = false;  // a log was begun and is in place, whole
    std::string problem;   // why a log that was begun could not be written
  };
  bool clean_up_tally_files(std::string* problem, std::vector<std::string>* notices = nullptr,
                            Error_log_close* error_log = nullptr);
  // The values the two maps hold as asterisks so far (a whole part too wide for the field,
  // or no number), and the first of them in `first`, its record named as a `record_kind`'s
  // ("polygon 3"); 0 and nothing when every value fit. Asked before the maps are cleaned up.
  std::int32_t map_overflows(const char* record_kind, std::string* first) const;
  // A line of the run's "errors.txt".
  void error_line(const std::string& line);

 private:
  struct Known_combination {
    sim_combination combination;
    bool failed = false;
  };
  std::vector<Known_combination> unique_sim_combinations;
  // The combinations by everything but the steepness (which matches within a tolerance),
  // and within those by steepness, so that matching a polygon looks at the few whose
  // steepness is near its own: polygons that differ in their steepness alone would
  // otherwise each be compared with all the polygons before them.
  std::unordered_map<std::string, std::multimap<double, std::size_t>> combinations_by_inputs;
  static std::string inputs_key(const sim_combination& combination);
  // The indexes of the known combinations that compare equal to `combination`, in order.
  std::vector<std::size_t> equal_combinations(const sim_combination& combination) const;
  std::unique_ptr<avg_prob_map_tallier> Y_tally_file;
  std::unique_ptr<avg_prob_map_tallier> single_H_tally_file;
  std::ofstream equivelence;
  std::string equivalence_path;
  // "errors.txt", written to a new file that takes the place of the old one (never through
  // a link or another name of the old file) when the run's tables are closed.
  std::unique_ptr<platform::Replacement_file> error_log;
  std::string error_log_path;
  // The folder the maps and logs are written through while they are open; none when by path.
  const platform::Folder_handle* tally_folder = nullptr;
  // `text` with the paths through tally_folder made the paths the user knows.
  std::string tally_text(const std::string& text) const;
  void log_errors(const std::string& text);
  std::unique_ptr<Report_formats_parameters> run_format;
};
