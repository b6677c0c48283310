/*
 * Describes the model's output variables to the rest of the program: classes as texts and colours,
 * a table of selectable variables with warning ranges, and the names of a run's output files.
 * Class texts are found by splitting the class byte into a group and a sub-class, each used as a
 * position in a text table. The variable table is shared, changeable state: lookups return
 * pointers into it and a run raises its warning maxima, while a constant copy made from the same
 * row list allows a reset. The file name classes differ only in the fixed name they pass down and,
 * for soil profiles, in a deeper folder.
 */
#include "agrotope/cpp/output_variables.h"

#include <cmath>
#include <cstring>
#include <string>

#include "qwd/standard_codes.h"

// Phrase numbers of the output variables' descriptions.
namespace phrase {
// The variable table stores these numbers instead of texts. Rows may share one: output_weather
// stands in the rows of 0x85020002, 0x85000001 and 0x80000004.
constexpr int output_nitrogen_uptake = 94;
constexpr int output_salt = 96;
constexpr int output_canopy_cover = 114;
constexpr int output_crop_water_uptake = 115;
constexpr int output_water_stress_index = 116;
constexpr int output_above_ground_biomass = 117;
constexpr int output_leaf_area_index = 118;
constexpr int output_temperature_stress_index = 119;
constexpr int output_green_area_index = 120;
constexpr int output_days_after_planting = 121;
constexpr int output_biomass_production = 122;
constexpr int output_root_depth = 123;
constexpr int output_crop_transpiration = 124;
constexpr int output_crop_potential_transpiration = 126;
constexpr int output_crop_nitrogen_mass = 145;
constexpr int output_mineralization = 147;
constexpr int output_potential_evapotranspiration = 150;
constexpr int output_weather = 152;
constexpr int output_ammonium = 177;
constexpr int output_nitrate = 198;
constexpr int output_nitrogen_stress_index = 260;
constexpr int output_nitrification = 265;
constexpr int output_denitrification = 266;
constexpr int output_organic_matter = 321;
constexpr int output_runoff = 373;
constexpr int output_infiltration = 374;
constexpr int output_drainage = 375;
constexpr int output_soil_evaporation = 378;
constexpr int output_water_potential = 382;
constexpr int output_water_content = 383;
constexpr int output_temperature = 745;
}  // namespace phrase

namespace {

// Class descriptions are plain English texts, not phrases. Each sub-class table ends with
// a null entry.
const char* const AGVC_atmospheric_descriptions_to_be_translated[] = {"Weather", "vapor",
                                                                      "evapotranspiration", nullptr};
// A text's position is its sub-class number, so a new text must go at its own index and before the
// null. "nitrogen" at index 2 belongs to class 0x12.
const char* const AGVC_soil_descriptions_to_be_translated[] = {"General", "chemical", "nitrogen", "freezing",
                                                               "erosion", "runoff",   "specific", nullptr};
// The "-" entries hold the places of sub-classes without a text, which keeps "specific" at index
// 10, for class 0x2A.
const char* const AGVC_crop_descriptions_to_be_translated[] = {
    "general", "growth", "-", "nitrogen", "-", "-", "-", "-", "-", "-", "specific", nullptr};
const char* const AGVC_residue_descriptions_to_be_translated[] = {"general", "straw", "manure", nullptr};
const char* const AGVC_water_table_descriptions_to_be_translated[] = {"general", nullptr};
const char* const AGVC_management_descriptions_to_be_translated[] = {"general", "-", "nitrogen", nullptr};
const char* const AGVC_other_descriptions_to_be_translated[] = {"computed", nullptr};

// The group is a four-bit number, so the 16 entries below cover every value it can take and the
// lookups need no range check.
struct Class_group {
  const char* description;
  const char* const* sub_classes;  // null: the group has no sub-class texts
};

// Groups 0 to 15; groups 8 to 15 have an empty text.
const Class_group AGVCG_descriptions_to_be_translated[16] = {
    {"Atmospheric", AGVC_atmospheric_descriptions_to_be_translated},
    {"Soil", AGVC_soil_descriptions_to_be_translated},
    {"Crop", AGVC_crop_descriptions_to_be_translated},
    {"Residue", AGVC_residue_descriptions_to_be_translated},
    {"Water table", AGVC_water_table_descriptions_to_be_translated},
    {"Management", AGVC_management_descriptions_to_be_translated},
    {"-", nullptr},
    {"Other", AGVC_other_descriptions_to_be_translated},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
};

// The built-in rows; the table and its pristine copy are both made from this list.
// clang-format off
#define AG_OUTPUT_VARIABLE_ROWS \
  {0x87210001, QWD_step_day, 0, 10000, phrase::output_days_after_planting, 0, 0, 0}, \
  {0x80210007, QWD_STD_UC_kg_per_hectare, 0, 1000, phrase::output_above_ground_biomass, 0, 0, 0}, \
  {0x80210003, QWD_STD_UC_kg_per_hectare, 0, 1000, phrase::output_biomass_production, 0, 0, 0}, \
  {0x80210004, QWD_STD_UC_index, 0, 4, phrase::output_leaf_area_index, 0, 0, 0}, \
  {0x80210005, QWD_STD_UC_index, 0, 4, phrase::output_green_area_index, 0, 0, 0}, \
  {0x80210006, QWD_STD_UC_meters, 0, 3, phrase::output_root_depth, 0, 0, 0}, \
  {0x80210008, QWD_STD_UC_index, 0, 1, phrase::output_water_stress_index, 0, 0, 0}, \
  {0x80210009, QWD_STD_UC_index, 0, 1, phrase::output_temperature_stress_index, 0, 0, 0}, \
  {0x8021000A, QWD_STD_UC_decimal_percent, 0, 1, phrase::output_canopy_cover, 0, 0, 0}, \
  {0x8521000B, QWD_STD_UC_height_millimeters, 0, 15, phrase::output_crop_transpiration, 0, 0, 0}, \
  {0x8721000B, QWD_STD_UC_height_millimeters, 0, 15, phrase::output_crop_transpiration, 0, 0, 0}, \
  {0x8521000C, QWD_STD_UC_height_millimeters, 0, 15, phrase::output_crop_potential_transpiration, 0, 0, 0}, \
  {0x8721000C, QWD_STD_UC_height_millimeters, 0, 15, phrase::output_crop_potential_transpiration, 0, 0, 0}, \
  {0x8521000D, QWD_STD_UC_height_millimeters, 0, 30, phrase::output_crop_water_uptake, 0, 0, 0}, \
  {0x8721000D, QWD_STD_UC_height_millimeters, 0, 30, phrase::output_crop_water_uptake, 0, 0, 0}, \
  {0x85020001, QWD_STD_UC_height_millimeters, 0, 15, phrase::output_potential_evapotranspiration, 0, 0, 0}, \
  {0x85020002, QWD_STD_UC_height_millimeters, 0, 15, phrase::output_weather, 0, 0, 0}, \
  {0x85000001, QWD_STD_UC_height_millimeters, 0, 30, phrase::output_weather, 0, 0, 0}, \
  {0x83000003, QWD_STD_UC_celsius, -20, 40, phrase::output_temperature, 0, 0, 0}, \
  {0x82000003, QWD_STD_UC_celsius, -20, 40, phrase::output_temperature, 0, 0, 0}, \
  {0x80000004, QWD_STD_UC_MJ_per_square_meter, 0, 35, phrase::output_weather, 0, 0, 0}, \
  {0x85160001, QWD_STD_UC_height_millimeters, 0, 30, phrase::output_runoff, 0, 0, 0}, \
  {0x85110002, QWD_STD_UC_millimeters, 0, 30, phrase::output_infiltration, 0, 0, 0}, \
  {0x85110003, QWD_STD_UC_millimeters, 0, 30, phrase::output_drainage, 0, 0, 0}, \
  {0x85110005, QWD_STD_UC_height_millimeters, 0, 15, phrase::output_soil_evaporation, 0, 0, 0}, \
  {0x80230002, QWD_STD_UC_index, 0, 1, phrase::output_nitrogen_stress_index, 0, 0, 0}, \
  {0x80230004, 0x7830603, 0, 20, phrase::output_crop_nitrogen_mass, 0, 0, 0}, \
  {0x85230005, QWD_STD_UC_kg_per_hectare, 0, 20, phrase::output_nitrogen_uptake, 0, 0, 0}, \
  {0x87230005, QWD_STD_UC_kg_per_hectare, 0, 20, phrase::output_nitrogen_uptake, 0, 0, 0}, \
  {0x86230005, QWD_STD_UC_kg_per_hectare, 0, 20, phrase::output_nitrogen_uptake, 0, 0, 0}, \
  {0xC0111100, 0x31803200, 0, 1, phrase::output_water_content, 0, 0, 0}, \
  {0xC0111600, QWD_STD_UC_decimal_percent, 0, 1, phrase::output_water_content, 0, 0, 0}, \
  {0xC0111300, 0x7834C00, 0, 1, phrase::output_water_potential, 0, 0, 0}, \
  {0xC1111200, QWD_STD_UC_celsius, -20, 40, phrase::output_temperature, 0, 0, 0}, \
  {0xC0131000, QWD_STD_UC_kg_per_hectare, 0, 50, phrase::output_salt, 0, 0, 0}, \
  {0xC0131100, QWD_STD_UC_kg_per_hectare, 0, 50, phrase::output_nitrate, 0, 0, 0}, \
  {0xC0131200, QWD_STD_UC_kg_per_hectare, 0, 50, phrase::output_ammonium, 0, 0, 0}, \
  {0xC5131300, QWD_STD_UC_kg_per_hectare, 0, 50, phrase::output_mineralization, 0, 0, 0}, \
  {0xC5131400, QWD_STD_UC_kg_per_hectare, 0, 50, phrase::output_nitrification, 0, 0, 0}, \
  {0xC5131400, QWD_STD_UC_kg_per_hectare, 0, 50, phrase::output_denitrification, 0, 0, 0}, \
  {0xC5350100, QWD_STD_UC_percent, 0, 50, phrase::output_organic_matter, 0, 0, 0}, \
  {0, 0, 0, 0, 0, 0, 0, 0}
// clang-format on

constexpr AG_output_variable_layout built_in_output_variables[AG_output_variable_count + 1] = {
    AG_OUTPUT_VARIABLE_ROWS};

}  // namespace

// The array size comes from AG_output_variable_count, so the count must change together with the
// row list. Too many rows do not compile; too few leave extra zero rows at the end, which searches
// take as the end of the table.
AG_output_variable_layout AG_output_variables[AG_output_variable_count + 1] = {AG_OUTPUT_VARIABLE_ROWS};

// Undoes every warning maximum raised so far. A plain memory copy is enough because both arrays
// have the same row type and length and the rows hold only numbers.
void reset_AG_output_variables()
{
  std::memcpy(AG_output_variables, built_in_output_variables, sizeof(AG_output_variables));
}

// The loop stops at the ending row, so that row must stay last and a search for code 0 gives null.
// The pointer leads into the live table, and a change made through it is seen by the whole
// program.
AG_output_variable_layout* find_AG_output_variable(uint32_t code)
{
  for (AG_output_variable_layout* row = AG_output_variables; row->code != 0; ++row)
    if (row->code == code) return row;
  return nullptr;
}

// Only the class byte counts: 0x80210007 and 0x87210001 are both class 0x21 and get 0xCCFFBB.
// Classes between the tested ranges, such as 0x03 or 0x11, fall through to white.
uint32_t agrotope_smart_variable_code::get_class_color() const
{
  const uint8_t c = get_class();
  if (c <= 0x02) return 0xFEEFEF;
  if (c == 0x21 || c == 0x23 || c == 0x2A) return 0xCCFFBB;
  if (c >= 0x30 && c <= 0x32) return 0xFFFFDB;
  if (c == 0x41) return 0xAAAAFF;
  if (c >= 0x50 && c <= 0x54) return 0xFFDDCC;
  return 0xFFFFFF;
}

// Replaces the buffer's old content and returns the same buffer, so the call can stand inside an
// expression. Code 0x87210001 has class 0x21, group 2 and sub-class 1, which gives "Crop: growth".
// A "-" entry is copied as it stands, so class 0x22 gives "Crop: -".
std::string& agrotope_smart_variable_code::get_class_description(std::string& buffer) const
{
  const uint8_t c = get_class();
  const Class_group& group = AGVCG_descriptions_to_be_translated[c >> 4];
  buffer = group.description;
  buffer += ": ";
  if (group.sub_classes) {
    const int sub_class = c & 0x0F;
    // Walking up to the null keeps a sub-class beyond the table from reading past its end. Class
    // 0x41 asks for index 1 of a table with one text, so nothing is added after "Water table: ".
    for (int i = 0; group.sub_classes[i]; ++i)
      if (i == sub_class) {
        buffer += group.sub_classes[i];
        break;
      }
  }
  return buffer;
}

// Unlike get_class_description, this leaves "-" out of the text. A group that is empty or "-" is
// named by its number instead, so class 0x60 starts with "Class 6".
std::string agrotope_smart_variable_code::compose_description() const
{
  const uint8_t c = get_class();
  const Class_group& group = AGVCG_descriptions_to_be_translated[c >> 4];
  std::string text = group.description;
  if (text.empty() || text == "-") text = "Class " + std::to_string(c >> 4);
  if (group.sub_classes) {
    const int sub_class = c & 0x0F;
    for (int i = 0; group.sub_classes[i]; ++i)
      if (i == sub_class && std::strcmp(group.sub_classes[i], "-") != 0)
        text += std::string(" ") + group.sub_classes[i];
  }
  // A layered code carries its number in bits 8 to 15, other codes in the low 16 bits. As a
  // layered code 0xC0111600 gives 0x16, which is 22; as a plain one 0x8021000A gives 10.
  const uint32_t number = is_layered() ? (code >> 8) & 0xFF : code & 0xFFFF;
  text += " variable " + std::to_string(number);
  if (is_layered()) text += " by layer";
  std::string qualifier = QWD_qualifier_name(get_qualifier());
  // Underscores become spaces first, so that the trimming below also removes those that stood at
  // the end of the name.
  for (char& ch : qualifier)
    if (ch == '_') ch = ' ';
  while (!qualifier.empty() && qualifier.back() == ' ') qualifier.pop_back();
  return text + " (" + qualifier + ")";
}

// Rounds the value up to the next step, a step being a tenth of the power of ten that covers it.
// It can be called for each new value of a run, because a smaller one leaves the limit alone.
void set_AG_output_variable_max_warning_range(uint32_t code, float highest_value)
{
  AG_output_variable_layout* row = find_AG_output_variable(code);
  // A large negative value (a missing-value mark) would make the step loop below run
  // for ages; no limit is ever needed below zero.
  if (!row || !std::isfinite(highest_value) || highest_value <= 0.0f) return;
  // Above the largest power of ten a float holds, the next one would be infinite and the
  // step loop below would never end: the value itself is the limit then.
  if (highest_value > 1e38f) {
    if (highest_value > row->max_warning) row->max_warning = highest_value;
    return;
  }
  // For 347 the power grows from 1 to 1000 and the step is 100. The power then falls to 300, the
  // first value below 347, and one step back up gives 400. Starting at 1 means that values below 1
  // are rounded in steps of 0.1.
  float power = 1.0f;
  while (power < highest_value) power *= 10.0f;
  // The loop below must end strictly under the value, so that adding one step reaches it. For 100
  // the power is 100 and the step 10; it falls to 90 and the limit becomes 100, not 110.
  const float step = power * 0.1f;
  while (!(power < highest_value)) power -= step;
  const float candidate = power + step;
  // A row with a maximum of 4 keeps it when the candidate is 3 and takes 5 when the candidate is
  // 5.
  if (candidate > row->max_warning) row->max_warning = candidate;
}

// The 39 in the parameter is not enforced by the language, which passes a bare pointer. The caller
// must supply at least 39 elements.
void clear_sublayer_array(double target[39])
{
  for (int i = 0; i < 39; ++i) target[i] = 0.0;
}

SIM_output_filename::SIM_output_filename(const WREN::File_name& filename_in_working_dir,
                                         const WREN::File_name& name_ext)
    : WREN::Subdir_file_name(filename_in_working_dir, name_ext)
{
}

// The base class is given a file name in both constructors, so the folder's text is turned into
// one here.
SIM_output_filename::SIM_output_filename(const WREN::Directory_name& working_dir,
                                         const WREN::File_name& name_ext)
    : WREN::Subdir_file_name(WREN::File_name(static_cast<const std::string&>(working_dir)), name_ext)
{
}

// For a simulation "/runs/wheat.sim" the name is "/runs/wheat/schedule.txt".
Agrotope_schedule_filename::Agrotope_schedule_filename(const WREN::File_name& sim)
    : SIM_output_filename(sim, WREN::File_name("schedule", "txt", "Agrotope output schedule", "*.txt"))
{
}

Agrotope_totals_txt_filename::Agrotope_totals_txt_filename(const WREN::File_name& sim)
    : SIM_output_filename(sim, WREN::File_name("totals", "txt", "Agrotope output totals raw", "*.txt"))
{
}

// Shares the base name "totals" with the raw text file; only the extension keeps the two apart in
// the folder.
Agrotope_totals_htm_filename::Agrotope_totals_htm_filename(const WREN::File_name& sim)
    : SIM_output_filename(sim, WREN::File_name("totals", "htm", "Agrotope output totals formated", "*.htm"))
{
}

Agrotope_detail_filename::Agrotope_detail_filename(const WREN::File_name& sim)
    : SIM_output_filename(sim, WREN::File_name("detail", "txt", "Agrotope output details", "*.txt"))
{
}

SIM_output_soil_profile_filename::SIM_output_soil_profile_filename(const WREN::File_name& sim,
                                                                   const WREN::File_name& name_ext)
    : SIM_output_filename(sim, name_ext)
{
  // The base constructor has already set the run's output folder, and this step moves the name one
  // level down: "/runs/wheat/" becomes "/runs/wheat/soil_profile/". The sub-folder must exist
  // before a file can be opened under this name.
  set_path(WREN::Directory_name(get_path(true).qualify_to("soil_profile")));
}
