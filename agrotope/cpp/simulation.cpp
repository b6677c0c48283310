/*
 * Holds the settings of a simulation and ties them to the sections and keys of a text file. The
 * constructors set the defaults and attach range checks to many of the variables; expect_structure
 * then binds variables and checks to key names. Around a read, get_start marks the model choices
 * as absent and get_end fills them in from the older flags, while set_start derives those flags
 * again before a write. File names may hold placeholder texts instead of a choice, and the
 * qualifying functions leave these alone when they resolve the other names.
 */
#include "agrotope/cpp/simulation.h"

#include <algorithm>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"

// The words of these three tables are file text: expect_structure binds the model choices through
// them, so a changed spelling no longer matches files already written. The null ends each table
// and has to stay last.
const char* const infiltration_model_label_table[] = {"no_infiltration", "cascade", "finite_diff", nullptr};
const char* const runoff_model_label_table[] = {"none", "curve_number", "numerical", nullptr};
const char* const snow_pack_model_label_table[] = {"none", "simple", "Tarnwell", nullptr};

namespace {

constexpr uint16_t text_length = 128;
// Layers count from 1 to 12. The arrays have 13 slots so that the layer number is the index; slot
// 0 gets a value and a check like the others but is not bound to a key by expect_layers.
constexpr int max_layer = 12;
// Limits given as the 32-bit floats nearest to 9999.9 and -0.0001: the values are compared
// at the variable's precision.
constexpr float nitrogen_max_error = 9999.9f;
// Used as the minimum error next to a minimum warning of 0. A value a hair below zero, such as
// -0.00005, is thus under the warning limit but not under the error limit.
constexpr float chemical_min_error = -0.0001f;
// No label reads as this value: the model choice stays so only when the file lacks its key.
constexpr uint8_t model_not_in_file = 0xFF;

// One per-layer array of the simulation: its range-checked values and their limits (all
// with 3 decimals, default 0, minimum warning and minimum error 0). Each is an amount or a
// content that cannot be negative, so the lower limits of 0 bound it.
struct Layer_parameter {
  // Pointers to members, not to data: they name an array within the class, and the constructor
  // applies them to its own object with this->*. The table can therefore be one constant shared by
  // all simulations.
  float (Simulation_parameters::*values)[13];
  Simulation_parameters::Layer_values Simulation_parameters::*checks;
  float max_warning;
  float max_error;
  int32_t description_phrase;
  int32_t units_phrase;
};

// The constructor walks this table to create the checks, so a further row gets its 13 checks
// without more code there. Its file keys do not follow from the row: expect_structure needs its
// own expect_layers call in the right section. Water content has no description phrase, hence the
// 0.
const Layer_parameter layer_parameters[] = {
    {&Simulation_parameters::N_NO3, &Simulation_parameters::v_N_NO3, 300.0f, nitrogen_max_error,
     phrase::simulation_NO3_amount, phrase::simulation_units_kg_ha},
    {&Simulation_parameters::N_NH4, &Simulation_parameters::v_N_NH4, 300.0f, nitrogen_max_error,
     phrase::simulation_NH4_amount, phrase::simulation_units_kg_ha},
    {&Simulation_parameters::percent_organic_matter, &Simulation_parameters::v_percent_organic_matter, 100.0f,
     100.0f, phrase::simulation_organic_matter, phrase::simulation_units_percent},
    {&Simulation_parameters::salt, &Simulation_parameters::v_salt, 20.0f, 20.0f, phrase::simulation_salinity,
     phrase::simulation_units_salinity},
    {&Simulation_parameters::H2O, &Simulation_parameters::v_H2O, 1.0f, 1.0f, 0,
     phrase::simulation_units_water_content},
};

// Lets the constructor's initializer list make a name and give it its file type in one expression;
// it is used for the recalibration file.
WREN::File_name named(const char* text, const char* extension, const char* label, const char* wildcard)
{
  WREN::File_name name{std::string(text)};
  name.add_file_type(extension, label, wildcard);
  return name;
}

// The output viewer's templates lie in the suite's template folder.
WREN::Directory_name default_visualization_template_dir()
{
  // ag_suite_paths may be null, for instance in a program that has not set up the suite's paths;
  // the fixed folder then takes its place, so that a Simulation_parameters can still be
  // constructed.
  const std::string folder = ag_suite_paths ? std::string(ag_suite_paths->get_agrotope_template_dir())
                                            : std::string("/ag_suite/agrotope/template");
  return WREN::Directory_name(WREN::Directory_name(folder).qualify_to("Weather_Crop_Residue_Soil"));
}

// Names stored in simulation files may use either separator, as the default "wa\mapunit.dbf" does.
bool is_separator(char c)
{
  return c == '/' || c == '\\';
}

// Binds a per-layer array under the keys "1" to "12" of the current section, without
// annotations, through its range-checked values, so that a layer's text must be a number.
void expect_layers(WREN::Data_record& record, const Simulation_parameters::Layer_values& checks)
{
  // Dereferences the check of each layer, so the checks must exist before the layout is bound; the
  // constructor makes them.
  for (int layer = 1; layer <= max_layer; ++layer)
    WREN::expect_valid_float_32_without_descriptions(record, *checks[layer]);
}

}  // namespace

// The comparison is exact: a name counts as a placeholder only when its whole text equals one of
// the four, so a real file whose name merely contains such a text is still selected.
bool is_selected_filename(const std::string& name)
{
  if (name.empty()) return false;
  for (const char* placeholder :
       {simulation_placeholder::required, simulation_placeholder::optional,
        simulation_placeholder::optional_water_table, simulation_placeholder::rotation})
    if (name == placeholder) return false;
  return true;
}

// Resolves a relative name against the given folder by text alone, without looking whether the
// file exists. With folder "/proj/sim" and name "..\soils\a.sol", the leading ".." takes "sim" off
// the base, the rest has its backslashes turned, and the result is "/proj/soils/a.sol".
// Placeholders, empty names and names already qualified are left as they are, so a second call
// does no harm.
void qualify_selected_filename(WREN::File_name& name, const WREN::Directory_name& folder)
{
  if (!is_selected_filename(name) || name.is_qualified()) return;
  // Without a folder to start from, the name's own qualify() decides what it is relative to.
  if (folder.empty()) {
    name.qualify();
    return;
  }
  WREN::Directory_name base(folder);
  base.qualify();
  std::string base_text = base;
  std::string_view rest(name);
  // Each leading "../" or "..\" removes one folder from the base. Only leading ones are folded; a
  // ".." further inside the name stays in the tail. When there are more of them than folders, the
  // base remains "/" instead of running empty.
  while (rest.size() >= 3 && rest[0] == '.' && rest[1] == '.' && is_separator(rest[2])) {
    while (base_text.size() > 1 && is_separator(base_text.back())) base_text.pop_back();
    // Trailing separators were dropped just above; otherwise "/proj/sim/" would lose only its last
    // slash here and keep "sim". A separator found at position 0 means the parent is the root,
    // which must keep its slash.
    const size_t last = base_text.find_last_of("/\\");
    base_text = (last == std::string::npos || last == 0) ? std::string("/") : base_text.substr(0, last);
    rest.remove_prefix(3);
  }
  std::string tail(rest);
  std::replace(tail.begin(), tail.end(), '\\', '/');
  // Adds a slash only where one is missing, so the base "/" and the tail "a.sol" give "/a.sol" and
  // not "//a.sol".
  name.set(base_text + (base_text.empty() || is_separator(base_text.back()) ? "" : "/") + tail);
}

// ---------------------------------------------------------------- initial_chemical_profile

initial_chemical_profile::initial_chemical_profile(const std::string& i_name)
    : chemical_properties(i_name),
      enabled(true),
      adjustment_32(1),
      water_table_conc_32(0),
      chemical{},
      soil_moisture_influence_override_32(0),
      v_half_life(half_life, "half_life_override", 3, 0, 0, 9999, chemical_min_error, 9999, 0, 0,
                  phrase::simulation_units_days),
      v_Freundlich_N(Freundlich_N, "Freundlich_N_override", 3, 0, 0, 9999, chemical_min_error, 9999, 0, 0,
                     phrase::simulation_units_none),
      v_activation_energy(activation_energy, "activation_energy_override", 3, 0, 0, 9999, chemical_min_error,
                          9999, phrase::simulation_activation_energy, 0,
                          phrase::simulation_units_activation_energy),
      v_soil_moisture_influence(soil_moisture_influence_override_32, "soil_moisture_influence_override", 3, 0,
                                0, 9999, chemical_min_error, 9999, 0, 0, phrase::simulation_units_none),
      v_linear_sorption_coef(linear_sorption_coef, "linear_sorption_coef_override", 3, 0, 0, 9999,
                             chemical_min_error, 9999, 0, 0, phrase::simulation_units_sorption),
      v_adjustment(adjustment_32, "adjustment", 3, 1, 0, 2, 0, 3, phrase::simulation_chemical_adjustment, 0,
                   phrase::simulation_units_adjustment),
      v_water_table_conc(water_table_conc_32, "water_table_conc", 3, 0, 0, 9999, chemical_min_error, 9999,
                         phrase::simulation_water_table_conc, 0, phrase::simulation_units_concentration)
{
  // The checks with fixed keys are made in the initializer list above, each tied to its variable.
  // Their numbers run: decimals, default, lowest and highest value without a warning, lowest and
  // highest value without an error. For adjustment that is 3 decimals, default 1, a warning
  // outside 0 to 2 and an error outside 0 to 3. The per-layer checks are made in initialize().
  initialize();
}

initial_chemical_profile::~initial_chemical_profile() = default;

// Sets the amount of every slot to 0 and makes a new check for it, keyed by the layer number.
// Calling it again discards the amounts and replaces the earlier checks, so no pointer to one of
// them may be kept across a call.
void initial_chemical_profile::initialize()
{
  for (int layer = 0; layer <= max_layer; ++layer) {
    chemical[layer] = 0;
    v_chemical[layer] = std::make_unique<WREN_valid_float_32_translating>(
        chemical[layer], std::to_string(layer), 3, 0.0f, 0.0f, 9999.0f, chemical_min_error, 9999.0f, 0, 0,
        phrase::simulation_units_kg_ha);
  }
}

// Puts the enabled state in front of the base class's label: a chemical labelled "X" shows as "+X"
// when enabled and "-X" when not. The base label goes into a string of its own first, because
// buffer is overwritten with the sign.
std::string& initial_chemical_profile::label(std::string& buffer) const
{
  std::string own;
  chemical_properties::label(own);
  buffer.assign(1, enabled ? '+' : '-');
  return buffer.append(own);
}

// ---------------------------------------------------------------- Simulation_parameters

Simulation_parameters::Simulation_parameters()
    : WREN::Data_record_translating("simulation"),
      ID(-1),
      run_nitrogen(false),
      plot_view(true),
      display_profile(false),
      run_chemical(false),
      run_salinity(false),
      run_erosion(false),
      run_freezing(false),
      erode_soil(false),
      old_finite_diff(false),
      infiltration_model(CASCADE_MODEL),
      old_runoff_enabled(true),
      runoff_model(CURVE_NUMBER_RUNOFF_MODEL),
      snow_pack_model(SIMPLE_SNOW_PACK),
      crop_production_function(false),
      rainfall_intensity(false),
      constant_organic_matter(false),
      starting_date(int16_t{1995}, uint16_t{1}, WREN::D_YMD, WREN::D_Mmm | WREN::D_lead_zero, '/'),
      ending_date(int16_t{1996}, uint16_t{1}, WREN::D_YMD, WREN::D_Mmm | WREN::D_lead_zero, '/'),
      soil_filename(simulation_placeholder::required),
      location_filename(simulation_placeholder::required),
      override_weather_filename(std::string()),
      management_filename(simulation_placeholder::optional),
      recalibration_filename(named(simulation_placeholder::optional, "rcl", "Recalibration", "*.rcl")),
      water_table_filename(simulation_placeholder::optional_water_table),
      rotation_filename(simulation_placeholder::rotation),
      report_format_filename(global_options.last_format),
      override_soil_steepness(0),
      override_site_aspect(0),
      automatic_irrigation_disable(false),
      override_layer_thickness(false),
      // The soil survey keeps one folder of tables per state; the default names
      // Washington's, written as existing simulation files have it.
      statsgo_mapunit_dbf(std::string("wa\\mapunit.dbf")),
      statsgo_seqnum(0),
      v_statsgo_seqnum(statsgo_seqnum, "seqnum", 0, 1, 99, 1, 9999, 0, 0, 0),
      visualization_generate_after_run(false),
      visualization_template_dir(default_visualization_template_dir()),
      adjust_mineralize_32(0.8f),
      adjust_nitrify_32(0.8f),
      adjust_denitrify_32(0.2f),
      max_transform_depth_32(0.5f),
      v_adjust_mineralize(adjust_mineralize_32, "adjust_mineralize", 4, 0.8f, 0, 2, 0, 3,
                          phrase::simulation_adjust_mineralize, 0, phrase::simulation_units_adjustment),
      v_adjust_nitrify(adjust_nitrify_32, "adjust_nitrify", 4, 0.8f, 0, 2, 0, 3,
                       phrase::simulation_adjust_nitrify, 0, phrase::simulation_units_adjustment),
      v_adjust_denitrify(adjust_denitrify_32, "adjust_denitrify", 4, 0.2f, 0, 2, 0, 3,
                         phrase::simulation_adjust_denitrify, 0, phrase::simulation_units_adjustment),
      v_max_transform_depth(max_transform_depth_32, "max_transform_depth", 3, 0.5f, 0, 0.5f, 0, 5,
                            phrase::simulation_max_transform_depth, 0, phrase::simulation_units_m),
      surface_residue_32(0),
      incorp_residue_32(0),
      residue_water_hold_const_32(0.002f),
      residue_N_conc_32(0),
      decomposition_time(60),
      v_surface_residue(surface_residue_32, "surface_residue", 4, 0, 0, 1.5f, 0, 4,
                        phrase::simulation_surface_residue, 0, phrase::simulation_units_residue),
      v_incorp_residue(incorp_residue_32, "incorp_residue", 4, 0, 0, 0.5f, 0, 4,
                       phrase::simulation_incorp_residue, 0, phrase::simulation_units_residue),
      v_residue_N_conc(residue_N_conc_32, "residue_N_conc", 3, 0, 0.005f, 0.03f, 0, 1,
                       phrase::simulation_residue_N_conc, 0, phrase::simulation_units_N_conc),
      v_decomposition_time(decomposition_time, "decomposition_time", 60, 0, 1000, 0, 9999,
                           phrase::simulation_decomposition_time, 0, phrase::simulation_units_days),
      years_in_rotation(1),
      H2O_recalibrate_date(int16_t{0}, uint16_t{0}, WREN::D_MD, WREN::D_Mmm, ' '),
      H2O{},
      POM_recalibrate_date(H2O_recalibrate_date),
      percent_organic_matter{},
      layer_thickness_32{},
      N_NO3_recalibrate_date(H2O_recalibrate_date),
      N_NO3{},
      N_NH4_recalibrate_date(H2O_recalibrate_date),
      N_NH4{},
      salt{},
      initial_water_table_salinity_32(0),
      v_initial_water_table_salinity(initial_water_table_salinity_32, "water_table_salinity", 3, 0, 0, 20, 0,
                                     50, phrase::simulation_water_table_salinity, 0,
                                     phrase::simulation_units_salinity),
      v_years_in_rotation(years_in_rotation, "years_in_rotation", 1, 0, 9999, 0, 9999, 0, 0,
                          phrase::simulation_units_years),
      simulate_CO2(false),
      annual_CO2_change_32(0),
      initial_CO2_conc_32(350),
      v_annual_CO2_change(annual_CO2_change_32, "annual_CO2_change", 2, 0, 0, 2, 0, 5,
                          phrase::simulation_annual_CO2_change, 0, phrase::simulation_units_ppm),
      v_initial_CO2_conc(initial_CO2_conc_32, "initial_CO2_conc", 2, 350, 200, 700, 0, 1000,
                         phrase::simulation_initial_CO2_conc, 0, phrase::simulation_units_ppm),
      cell_width(1.0f),
      subsurface_flow(false)
{
  // Makes 13 checks for each of the five rows of layer_parameters, 65 in all. A check is tied to
  // one array element of this very object, so the checks cannot be shared with or moved to another
  // simulation.
  for (int layer = 0; layer <= max_layer; ++layer) {
    const std::string key = std::to_string(layer);
    for (const Layer_parameter& p : layer_parameters) {
      auto& check = (this->*p.checks)[layer];
      // The order of the limits is lowest warning, highest warning, lowest error, highest error.
      // For nitrate this gives a warning above 300 and an error above 9999.9, with 0 at the lower
      // end of both.
      check = std::make_unique<WREN_valid_float_32_translating>((this->*p.values)[layer], key, 3, 0.0f, 0.0f,
                                                                p.max_warning, 0.0f, p.max_error,
                                                                p.description_phrase, 0, p.units_phrase);
      check->zero_is_lower_limit = true;
    }
  }
  std::fill(std::begin(layer_thickness_32), std::end(layer_thickness_32), 0.0f);
}

Simulation_parameters::~Simulation_parameters() = default;

// Each binding goes into the section made current last, so a line moved across a
// set_current_section call changes where its value is stored in the file. The sections also keep
// equal keys apart: "recalibrate_date" occurs in four of them and the layer keys "1" to "12" in
// five.
void Simulation_parameters::expect_structure()
{
  using WREN::VV_bool_entry;
  set_current_section("simulation");
  expect_int32("ID", ID);
  expect_string("description", description, text_length);
  expect_bool("run_time_graph", plot_view);
  expect_bool("display_profile", display_profile);
  expect_bool("run_chemical", run_chemical);
  expect_bool("run_nitrogen", run_nitrogen);
  expect_bool("run_erosion", run_erosion);
  expect_bool("run_freezing", run_freezing);
  expect_bool("erode_soil", erode_soil);
  expect_bool("constant_organic_matter", constant_organic_matter);
  expect_date("starting_date", starting_date);
  expect_date("ending_date", ending_date);
  expect_filename("soil_filename", soil_filename, text_length);
  expect_filename("location_filename", location_filename, text_length);
  expect_filename("management_filename", management_filename, text_length);
  expect_filename("recalibration_filename", recalibration_filename, text_length);
  expect_filename("water_table_filename", water_table_filename, text_length);
  expect_filename("rotation_filename", rotation_filename, text_length);
  expect_bool("salinity", run_salinity);
  // This flag and "runoff" below say in the older way what infiltration_model and runoff_model say
  // by name. Both forms are bound, and get_end settles which one holds.
  expect_bool("finite_diff", old_finite_diff);
  expect_enum("infiltration_model", infiltration_model, infiltration_model_label_table);
  expect_bool("runoff", old_runoff_enabled);
  expect_enum("runoff_model", runoff_model, runoff_model_label_table);
  expect_enum("snow_pack_model", snow_pack_model, snow_pack_model_label_table);
  expect_bool("rainfall_intensity", rainfall_intensity);
  expect_bool("crop_production_function", crop_production_function);
  expect_int16("years_in_rotation", years_in_rotation);
  expect_bool("simulate_CO2", simulate_CO2);
  WREN::expect_valid_float_32_without_descriptions(*this, v_annual_CO2_change);
  WREN::expect_valid_float_32_without_descriptions(*this, v_initial_CO2_conc);

  set_current_section("statsgo");
  expect_filename("mapunit_dbf", statsgo_mapunit_dbf, text_length);
  expect_string("muid", statsgo_muid, 7);
  expect_valid_int16(v_statsgo_seqnum);

  set_current_section("override");
  expect_float_32("steepness", override_soil_steepness);
  expect_float_32("site_aspect", override_site_aspect);
  expect_bool("automatic_irrigation_disable", automatic_irrigation_disable);
  expect_filename("weather_filename", override_weather_filename, text_length);

  set_current_section("H2O");
  expect_date("recalibrate_date", H2O_recalibrate_date);
  expect_layers(*this, v_H2O);

  // The thicknesses form a section of their own, [thickness], and are no part of [H2O]; get_end
  // looks for that section by name.
  expect_float_32_array("thickness", layer_thickness_32, true, max_layer);

  set_current_section("last");
  expect_filename("format", report_format_filename, text_length);

  set_current_section("initialize");
  expect_valid_float_32(v_surface_residue);
  expect_valid_float_32(v_incorp_residue);
  expect_float_32("residue_water_hold", residue_water_hold_const_32);
  expect_valid_float_32(v_residue_N_conc);
  expect_valid_int16(v_decomposition_time);

  // One section holds both the salinity of the water table, under its own key, and that of the
  // layers under their numbers.
  set_current_section("salt");
  expect_valid_float_32(v_initial_water_table_salinity);
  expect_layers(*this, v_salt);

  set_current_section("GIS");
  expect_float_32("cell_width", cell_width);
  expect_bool("subsurface_flow", subsurface_flow);

  // The denitrification and nitrification adjustments are kept with the nitrate and
  // ammonium profiles, on lines without descriptions.
  set_current_section("adjustment");
  expect_valid_float_32(v_max_transform_depth);
  expect_valid_float_32(v_adjust_mineralize);

  set_current_section("NO3");
  WREN::expect_valid_float_32_without_descriptions(*this, v_adjust_denitrify);
  expect_date("recalibrate_date", N_NO3_recalibrate_date);
  expect_layers(*this, v_N_NO3);

  set_current_section("NH4");
  WREN::expect_valid_float_32_without_descriptions(*this, v_adjust_nitrify);
  expect_date("recalibrate_date", N_NH4_recalibrate_date);
  expect_layers(*this, v_N_NH4);

  set_current_section("%OM");
  expect_date("recalibrate_date", POM_recalibrate_date);
  expect_layers(*this, v_percent_organic_matter);
}

void Simulation_parameters::get_start()
{
  // expect_structure above binds none of these names, so its bindings would not replace those left
  // from before the read.
  for (int i = 0; i < 20; ++i) chemical_names[i].clear();
  // Marks the model choices, so that get_end knows a file that does not give them.
  infiltration_model = model_not_in_file;
  runoff_model = model_not_in_file;
}

void Simulation_parameters::get_end()
{
  // A file of the older format gives only the flags: without "finite_diff" the model is
  // the cascade, and "runoff" off means no runoff at all.
  if (infiltration_model == model_not_in_file) infiltration_model = CASCADE_MODEL;
  // Applies only when the file lacks "runoff_model". If it lacks "runoff" too, the flag still has
  // the value from before the read, which is true in a new object, and the choice becomes the
  // curve number.
  if (runoff_model == model_not_in_file)
    runoff_model = old_runoff_enabled ? CURVE_NUMBER_RUNOFF_MODEL : NO_RUNOFF_MODEL;
  // Comes after the defaults so that a set flag also overrides a model named in the file:
  // "cascade" together with finite_diff on ends as finite difference.
  if (old_finite_diff) infiltration_model = FINITE_DIFFERENCE_MODEL;
  // A set flag lifts "none" to the curve number but leaves "numerical" alone. A flag that is off
  // does not cancel a model named in the file.
  if (old_runoff_enabled && runoff_model == NO_RUNOFF_MODEL) runoff_model = CURVE_NUMBER_RUNOFF_MODEL;
  // The layout itself binds [thickness], so the section is always there while reading: in
  // effect the override is on exactly for a GIS polygon's simulation.
  override_layer_thickness =
      ID >= 0 && (find_section("thickness") != nullptr || find_enumerated_section("thickness") != nullptr);
}

// Keeps the flags in step with the models, because get_end lets a set flag win. Were the flag
// still on while the model is "none", the written file would read back as curve number; with
// "numerical" the flag is written as on, and the model survives the next read.
void Simulation_parameters::set_start()
{
  if (description.empty()) set_for_writing(description, std::string("-"));
  set_for_writing(old_finite_diff, infiltration_model == FINITE_DIFFERENCE_MODEL);
  set_for_writing(old_runoff_enabled, runoff_model != NO_RUNOFF_MODEL);
}

// Replaces each selected name by what found_in gives for the two folders. The report format file
// and the soil survey table are not in the list and keep their text. The result is true in every
// case, so it does not tell whether the files were found.
bool Simulation_parameters::qualify(const WREN::Directory_name& folder, const std::string& working_folder,
                                    std::map<std::string, std::string>* remembered)
{
  for (WREN::File_name* name :
       {static_cast<WREN::File_name*>(&soil_filename), static_cast<WREN::File_name*>(&location_filename),
        static_cast<WREN::File_name*>(&override_weather_filename),
        static_cast<WREN::File_name*>(&management_filename), &recalibration_filename,
        static_cast<WREN::File_name*>(&water_table_filename),
        static_cast<WREN::File_name*>(&rotation_filename)}) {
    // Skips the placeholders, and also the override weather file while it is empty, as it is by
    // default.
    if (!is_selected_filename(*name)) continue;
    // Without a map each name is searched for afresh. With one, simulations that share files can
    // pass the same map and search once per distinct name; a remembered answer is not checked
    // again, so a file that appears or moves later goes unnoticed for as long as the map is kept.
    if (!remembered) {
      name->set(name->found_in(folder, working_folder).get());
      continue;
    }
    // The answer depends on both folders and the name, so all three form the key. The null
    // characters keep the parts apart: without them "a" with "bc" and "ab" with "c" would give the
    // same key.
    std::string key = folder;
    key.append(1, '\0').append(working_folder).append(1, '\0').append(name->get());
    auto found = remembered->find(key);
    if (found == remembered->end())
      found = remembered->emplace(std::move(key), name->found_in(folder, working_folder).get()).first;
    name->set(found->second);
  }
  return true;
}
