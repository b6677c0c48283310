#pragma once
// A GIS cooperator project on disk for tests: the coverage of five polygons (two of them
// identical, one with an area of 0, one naming a soil that does not exist), its soils,
// location, rotation, template simulation with relative "\" names, report format and
// project file, in a folder whose name holds blanks. Also the result spreadsheets a model
// writes, and a launcher that plays the model by writing them.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "agrotope/cpp/arcag_coop.h"
#include "agrotope/cpp/report_format.h"
#include "agrotope/cpp/simulation.h"
#include "agrotope/cpp/soil.h"
#include "platform/ui/fake_ui.h"
#include "platform/ui/ui.h"
#include "tests/support/temp_tree.h"
#include "wren/format/dbase.h"
#include "wren/format/spreadsheet.h"
#include "wren/format/vv_file.h"

namespace gis_test {

inline const std::vector<std::uint32_t> annual_codes = {0x80030001, 0x85110003, 0x85130001,
                                                        0x85710001, 0x85020001, 0x85510001};
inline const std::vector<std::uint32_t> harvest_codes = {0x80210025, 0x80210020, 0x80210030, 0x85110003,
                                                         0x87130001};

// A result sheet: title rows 0 to 10, then one row per entry of `rows`, the first value of a
// row an INTEGER cell when `integer_first`, the others NUMBER cells.
inline void write_sheet(const std::string& path, const std::vector<std::vector<double>>& rows,
                        bool integer_first)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WREN::Biff_file sheet(path.c_str(), 0, 100, 0, 20);
  for (std::int16_t row = 0; row <= 10; ++row)
    sheet.write_label_cell(0, row, WREN::CSS_justify_left, "title");
  std::int16_t row = 11;
  for (const auto& values : rows) {
    for (std::size_t c = 0; c < values.size(); ++c) {
      if (c == 0 && integer_first)
        sheet.write_integer_cell(0, row, static_cast<std::int32_t>(values[c]));
      else
        sheet.write_number_cell(static_cast<std::int16_t>(c), row, values[c], 3);
    }
    ++row;
  }
  (void)sheet.close_document();
}

struct Polygon_row {
  int ID;
  double area;
  std::string soil, wx, rot;
  double slope, paw, no3;
  std::string muid;
  int seqnum;
};

inline const std::vector<Polygon_row> coverage_rows = {
    {1, 10, "s1", "w1", "r1", 10.00004, 0.5, 40, "ID001", 1},
    {2, 30, "s1", "w1", "r1", 10.0001, 0.5, 40, "ID001", 1},  // identical to 1
    {3, 20, "s2", "w1", "r1", 5, 0.3, 0, "ID001", 1},
    {4, 0, "s1", "w1", "r1", 5, 0.3, 0, "ID001", 1},       // area 0
    {5, 15, "nosuch", "w1", "r1", 5, 0.3, 0, "ID001", 1},  // missing soil
};

// The coverage table; `with_xy` adds the fields X and Y (12 and 34 in every record).
inline void write_coverage(const std::string& path, const std::vector<Polygon_row>& rows,
                           bool with_xy = false)
{
  WREN::dBase_file t(WREN::File_name(path), true);
  t.expect_field(new WREN::dBase_number("CELL_ID", 5, 0));
  t.expect_field(new WREN::dBase_number("AREA", 12, 2));
  t.expect_field(new WREN::dBase_character("SOIL", 8));
  t.expect_field(new WREN::dBase_character("WX", 8));
  t.expect_field(new WREN::dBase_character("ROT", 8));
  t.expect_field(new WREN::dBase_number("SLOPE", 8, 5));
  t.expect_field(new WREN::dBase_number("PAW", 6, 3));
  t.expect_field(new WREN::dBase_number("NO3", 8, 2));
  t.expect_field(new WREN::dBase_character("MUID", 7));
  t.expect_field(new WREN::dBase_number("SEQNUM", 3, 0));
  if (with_xy) {
    t.expect_field(new WREN::dBase_number("X", 4, 0));
    t.expect_field(new WREN::dBase_number("Y", 4, 0));
  }
  for (const Polygon_row& r : rows) {
    (void)t.new_record(1);
    t.set_float_64("CELL_ID", r.ID);
    t.set_float_64("AREA", r.area);
    t.set_string("SOIL", r.soil);
    t.set_string("WX", r.wx);
    t.set_string("ROT", r.rot);
    t.set_float_64("SLOPE", r.slope);
    t.set_float_64("PAW", r.paw);
    t.set_float_64("NO3", r.no3);
    t.set_string("MUID", r.muid);
    t.set_float_64("SEQNUM", r.seqnum);
    if (with_xy) {
      t.set_float_64("X", 12);
      t.set_float_64("Y", 34);
    }
  }
  (void)t.close();
}

inline void write_soil(const std::string& path, int layers, float pwp, float fc)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  Soil_parameters soil;
  soil.number_layers = static_cast<std::uint8_t>(layers);
  for (int layer = 1; layer <= 12; ++layer) {
    soil.perm_wilt_point_32[layer] = pwp;
    soil.field_capacity_32[layer] = fc;
  }
  WREN::VV_file file(path);
  (void)file.set(soil);
}

inline void write_format(const std::string& path)
{
  Report_formats_parameters format;
  for (std::size_t i = 0; i < annual_codes.size(); ++i)
    format.YLY_options.sel_var_code[i + 1] = annual_codes[i];
  for (std::size_t i = 0; i < harvest_codes.size(); ++i)
    format.HRV_options.sel_var_code[i + 1] = harvest_codes[i];
  WREN::VV_file file(path);
  (void)file.set(format);
}

// The project folder "<tree>/my project" with everything the coverage names.
struct Project_files {
  std::string folder;
  std::string project;  // the ".AAG" file's name (not written)
  Project_files(const Temp_tree& tree, int start_year = 1995, int end_year = 1997, int rotation_years = 1)
  {
    folder = tree.path("my project");
    project = folder + "/basin.aag";
    std::filesystem::create_directories(folder);
    write_coverage(folder + "/basin.dbf", coverage_rows);
    write_soil(folder + "/soils/s1.sil", 2, 0.10f, 0.30f);
    write_soil(folder + "/soils/s2.sil", 2, 0.10f, 0.30f);
    write_soil(folder + "/soils/base.sil", 2, 0.10f, 0.30f);
    tree.write("my project/weather/w1.loc", "[location]\r\n");
    tree.write("my project/weather/base.loc", "[location]\r\n");
    tree.write("my project/rotations/r1.rot", "[rotation]\r\n");
    tree.write("my project/rotations/base.rot", "[rotation]\r\n");
    write_format(folder + "/project.FMT");
    Simulation_parameters sim;
    sim.starting_date.set(static_cast<std::int16_t>(start_year), 1);
    sim.ending_date.set(static_cast<std::int16_t>(end_year), 1);
    sim.years_in_rotation = static_cast<std::int16_t>(rotation_years);
    sim.soil_filename = std::string("soils\\base.sil");
    sim.location_filename = std::string("weather\\base.loc");
    sim.rotation_filename = std::string("rotations\\base.rot");
    sim.override_weather_filename.set(std::string("weather\\base2000.dat"));
    sim.statsgo_mapunit_dbf = std::string("soils\\wa\\mapunit.dbf");
    WREN::VV_file file(folder + "/template.SIM");
    (void)file.set(sim);
  }
};

// A project on the files: every attribute mapped, drainage's mean and sum and yield's mean.
inline void set_up_project(ArcAG_cooperator_simulation& project, const Project_files& files)
{
  project.set_file_name(WREN::File_name(files.project), false);
  project.coverage_filename = std::string("basin.DBF");
  project.template_simulation_filename = std::string("template.sim");
  project.report_format_filename = std::string("project.fmt");
  project.soils_mapped = project.weather_mapped = project.rotations_mapped = true;
  project.steepness_mapped = project.init_PAW_mapped = project.init_NO3_mapped = true;
  project.soil_attribute = "SOIL";
  project.weather_attribute = "WX";
  project.rotation_attribute = "ROT";
  project.steepness_attribute = "SLOPE";
  project.init_PAW_attribute = "PAW";
  project.init_NO3_attribute = "NO3";
  project.annual_tally_options[2] = 0x1001;   // drainage: mean and sum
  project.harvest_tally_options[3] = 0x0001;  // yield: mean
}

// The project's files moved to `folder` (a batch line cannot name a folder with a blank),
// with the project set up as above and written there as "basin.aag"; false when it could
// not be written.
inline bool write_project_in(const Temp_tree& tree, const std::string& folder)
{
  Project_files files(tree);
  std::filesystem::rename(files.folder, folder);
  files.folder = folder;
  files.project = folder + "/basin.aag";
  ArcAG_cooperator_simulation gis;
  set_up_project(gis, files);
  WREN::VV_file file(files.project);
  return file.set(gis);
}

// The model's part: for a simulation file ".../sim_run/<ID>.SIM" it writes
// ".../sim_run/<ID>/annual.xls" and "harvest.xls" with one row per year: drainage 100 x ID.
class Sheet_writing_launcher : public platform::ui::Launcher {
 public:
  int first_year = 1995;
  int years = 2;
  std::set<int> fail_IDs;  // these exit with 3 and write nothing
  std::vector<platform::ui::Program> runs;

  platform::ui::Launch_result start(const platform::ui::Program&) override { return {false, "not expected"}; }
  platform::ui::Launch_result open_with_viewer(std::string_view) override { return {false, "not expected"}; }
  platform::Process_result run(const platform::ui::Program& program) override
  {
    runs.push_back(program);
    platform::Process_result result;
    result.started = true;
    result.exited = true;
    result.exit_status = 0;
    const std::filesystem::path sim(program.argv.at(1));
    const int ID = std::stoi(sim.stem().string());
    if (fail_IDs.count(ID)) {
      result.exit_status = 3;
      result.error_output = "stand-in failure\n";
      return result;
    }
    const std::string out = (sim.parent_path() / sim.stem()).string();
    std::vector<std::vector<double>> annual, harvest;
    for (int y = 0; y < years; ++y) {
      annual.push_back({double(first_year + y), 100.0 * ID, 10.0 * ID, 5.0, 600.0, 0.0});
      harvest.push_back({double(first_year + y), double(first_year + y), 1000.0 * ID, 50.0 * ID, 2.0 * ID});
    }
    write_sheet(out + "/annual.xls", annual, true);
    write_sheet(out + "/harvest.xls", harvest, false);
    return result;
  }
};

// The fakes of the user's side with a given launcher, installed for the object's life.
struct Ui_with_launcher {
  platform::ui::Fake_prompter prompter;
  platform::ui::Fake_event_pump pump;
  platform::ui::Fake_progress progress;
  platform::ui::Ui_set before;
  explicit Ui_with_launcher(platform::ui::Launcher& launcher)
  {
    before = platform::ui::install_ui({&prompter, &launcher, &pump, &progress});
  }
  ~Ui_with_launcher() { platform::ui::install_ui(before); }
  Ui_with_launcher(const Ui_with_launcher&) = delete;
  Ui_with_launcher& operator=(const Ui_with_launcher&) = delete;
};

// The records of a dBase table as (first field's number, field name -> text) in order.
inline std::vector<std::map<std::string, std::string>> table_records(const std::string& path)
{
  std::vector<std::map<std::string, std::string>> records;
  WREN::dBase_file t(WREN::File_name(path), false);
  if (!t.goto_BOF()) return records;
  do {
    std::map<std::string, std::string> fields;
    for (auto* node = t.get_actual_fields().get_head(); node; node = node->next) {
      auto* f = static_cast<WREN::dBase_field_item*>(node->get());
      std::string text = f->text();
      text.erase(0, text.find_first_not_of(' '));
      fields[f->get_name()] = text;
    }
    records.push_back(fields);
  } while (t.goto_next());
  return records;
}

inline std::vector<std::string> field_names(const std::string& path)
{
  std::vector<std::string> names;
  WREN::dBase_file t(WREN::File_name(path), false);
  t.initialize();
  for (auto* node = t.get_actual_fields().get_head(); node; node = node->next)
    names.push_back(static_cast<WREN::dBase_field_item*>(node->get())->get_name());
  return names;
}

}  // namespace gis_test
