/*
 * Reads, repairs and rewrites a soil profile of up to 12 layers, and derives the hydraulic values
 * the user did not enter. One table of per-layer parameters drives the construction of the checks,
 * the binding of the file sections and the repair, so the three stay in step. Reading runs
 * get_start, the bound fields, then get_end, which repairs damaged values before it migrates old
 * texture; writing runs set_start first. The smart record then turns the user bits into estimator
 * flags, so the bits must be settled before the estimators are built. The survey import writes
 * texture straight into the layer arrays and has each changed layer recomputed.
 */
#include "agrotope/cpp/soil.h"

#include <cmath>
#include <cstdlib>

#include "wren/file_sys/file_name.h"
#include "wren/tqlabmod/soil/statsgo.h"
#include "wren/tqlabmod/soil/texture.h"
#include "wren/tqlabmod/soil/txtrhydr.h"

namespace {

// One per-layer array: its section in the file, its range-checked values and their
// limits. Listed in the order of the file's sections.
struct Layer_parameter {
  const char* section;
  // Pointers to members rather than to data, so that one constant table serves every record; the
  // code applies them with this->*p.values. A new row is picked up by the constructor,
  // expect_structure and repair_damaged_values without further changes there.
  float (Soil_parameters::*values)[13];
  Soil_parameters::Layer_values Soil_parameters::*checks;
  uint8_t decimals;
  float default_value;
  // In each row the warning range lies within the error range. Bulk density, for example, has 0.9
  // to 1.8 inside 0.5 to 2.0, so 1.9 is outside the first and still inside the second.
  float min_warning;
  float max_warning;
  float min_error;
  float max_error;
  int32_t parameter_phrase;
  int32_t units_phrase;
  // Described as "Layer" with the parameter below it; the others by the parameter alone.
  bool described_as_layer;
};

const Layer_parameter layer_parameters[] = {
    {"thickness", &Soil_parameters::layer_thickness_32, &Soil_parameters::v_layer_thickness, 3, 1.0f, 0.0f,
     4.0f, 0.0f, 10.0f, phrase::soil_layer_thickness, phrase::soil_units_m, true},
    {"bypass_coef", &Soil_parameters::bypass_coef_32, &Soil_parameters::v_bypass_coef, 3, 0.0f, 0.0f, 1.0f,
     0.0f, 1.0f, phrase::soil_bypass_coef, phrase::soil_units_none, true},
    {"bulk_density", &Soil_parameters::bulk_density_32, &Soil_parameters::v_bulk_density, 3, 1.44f, 0.9f,
     1.8f, 0.5f, 2.0f, phrase::soil_bulk_density, phrase::soil_units_bulk_density, true},
    {"perm_wilt_point", &Soil_parameters::perm_wilt_point_32, &Soil_parameters::v_perm_wilt_point, 3, 0.129f,
     0.03f, 0.25f, 0.0f, 0.3f, phrase::soil_perm_wilt_point, phrase::soil_units_water_content, true},
    {"field_capacity", &Soil_parameters::field_capacity_32, &Soil_parameters::v_field_capacity, 3, 0.232f,
     0.06f, 0.42f, 0.0f, 0.5f, phrase::soil_field_capacity, phrase::soil_units_water_content, true},
    {"vol_WC_at_1500", &Soil_parameters::vol_WC_at_1500_32, &Soil_parameters::v_vol_WC_at_1500, 3, 0.129f,
     0.03f, 0.25f, 0.0f, 0.3f, phrase::soil_vol_WC_at_1500, phrase::soil_units_water_content, true},
    {"vol_WC_at_33", &Soil_parameters::vol_WC_at_33_32, &Soil_parameters::v_vol_WC_at_33, 3, 0.232f, 0.06f,
     0.42f, 0.0f, 0.5f, phrase::soil_vol_WC_at_33, phrase::soil_units_water_content, true},
    {"sand", &Soil_parameters::sand_32, &Soil_parameters::v_sand, 2, 60.0f, 5.0f, 95.0f, 0.0f, 100.0f,
     phrase::soil_sand, phrase::soil_units_percent, true},
    {"clay", &Soil_parameters::clay_32, &Soil_parameters::v_clay, 2, 20.0f, 5.0f, 95.0f, 0.0f, 100.0f,
     phrase::soil_clay, phrase::soil_units_percent, true},
    {"silt", &Soil_parameters::silt_32, &Soil_parameters::v_silt, 2, 20.0f, 5.0f, 95.0f, 0.0f, 100.0f,
     phrase::soil_silt, phrase::soil_units_percent, true},
    {"sat_hydraul_cond", &Soil_parameters::sat_hydraul_cond_m_d, &Soil_parameters::v_sat_hydraul_cond_m_d, 7,
     0.1734f, 0.0f, 6.0f, 0.0f, 10.0f, phrase::soil_sat_hydraul_cond, phrase::soil_units_m_per_day, false},
    {"air_entry_pot", &Soil_parameters::SFair_entry_pot, &Soil_parameters::v_air_entry_pot, 2, -0.4f, -8.0f,
     -0.5f, -10.0f, 0.0f, phrase::soil_air_entry_pot, phrase::soil_units_kPa, false},
    {"b", &Soil_parameters::SFsoil_b, &Soil_parameters::v_soil_b, 2, 6.54f, 1.5f, 8.0f, 0.0f, 10.0f,
     phrase::soil_b_exponent, phrase::soil_units_none, false},
};

// Replaces the table's 1.0 m default for layer 1 only, which makes the top layer thinner than
// those below it.
constexpr float first_layer_thickness = 0.1f;
constexpr uint16_t text_length = 128;

// Guards the 13-element arrays: 0 is the unused element and 13 or more would index past the end,
// so both are refused.
bool is_layer(uint8_t layer)
{
  return layer >= 1 && layer <= Soil_parameters::max_layers;
}

// A percentage truncated toward zero as the whole-profile keys hold it.
int16_t truncated_percentage(float value)
{
  // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
  // Converting a float that int16_t cannot hold is undefined behaviour, so the test has to come
  // before the cast. 62.75 gives 62.
  if (!(value > -32768.0f && value < 32768.0f)) return 0;
  return static_cast<int16_t>(value);
}

// Only infinities and NaN are replaced. A finite value outside its limits stays as read, so that
// the range check can still report it.
void repair(float& value, const WREN_valid_number& check)
{
  if (!std::isfinite(value)) value = static_cast<float>(check.default_value);
}

}  // namespace

// Members are initialised in the order of the class declaration, not of this list. The fields are
// declared before the checks that receive them, and that order must be kept when the header
// changes.
Soil_parameters::Soil_parameters()
    : WREN::Data_record_translating("soil"),
      bulk_density_32{},
      perm_wilt_point_32{},
      field_capacity_32{},
      vol_WC_at_1500_32{},
      vol_WC_at_33_32{},
      sand_32{},
      clay_32{},
      silt_32{},
      sat_hydraul_cond_m_d{},
      SFair_entry_pot{},
      SFsoil_b{},
      user_override_codes{},
      description("-"),
      number_layers(3),
      fixed_evaporative_layer(true),
      override_leaching_depth(0),
      leaching_depth_32(0),
      hydrologic_group(static_cast<uint8_t>(Hydrologic_groups::A)),
      hydrologic_condition(static_cast<uint8_t>(Hydrologic_conditions::GOOD)),
      override_curve_number_16(0),
      user_fallow_curve_number_16(0),
      compute_surface_storage(false),
      surface_storage_mm_32(0),
      steepness_32(0),
      slope_length_32(0),
      pH_32(0),
      cation_exchange_capacity_32(0),
      layer_thickness_32{},
      bypass_coef_32{},
      v_override_curve_number(override_curve_number_16, "override_curve_number", 0, 1, 99, 0, 100, 0, 0,
                              phrase::soil_units_none),
      v_user_fallow_curve_number(user_fallow_curve_number_16, "fallow_curve_number", 0, 1, 99, 0, 100,
                                 phrase::soil_curve_number, 0, phrase::soil_units_none),
      v_surface_storage_mm(surface_storage_mm_32, "surface_storage", 2, 0.0f, 0.0f, 10.0f, 0.0f, 100.0f,
                           phrase::soil_surface_storage, 0, phrase::soil_units_mm),
      v_steepness(steepness_32, "steepness", 2, 1.0f, 0.0f, 100.0f, 0.0f, 100.0f, phrase::soil_steepness, 0,
                  phrase::soil_units_percent),
      v_slope_length(slope_length_32, "slope_length", 2, 20.0f, 0.0f, 100.0f, 0.0f, 1000.0f,
                     phrase::soil_slope_length, 0, phrase::soil_units_m),
      v_pH(pH_32, "pH", 2, 7.0f, 4.0f, 8.5f, 0.0f, 14.0f, phrase::soil_pH, 0, phrase::soil_pH),
      v_cation_exchange_capacity(cation_exchange_capacity_32, "cation_exchange_capacity", 2, 10.0f, 0.0f,
                                 200.0f, 0.0f, 200.0f, phrase::soil_cation_exchange_capacity, 0,
                                 phrase::soil_units_cation_exchange_capacity),
      v_leaching_depth(leaching_depth_32, "leaching_depth", 2, 2.0f, 0.0f, 2.0f, 0.0f, 10.0f,
                       phrase::soil_leaching_depth, 0, phrase::soil_units_m),
      percent_sand_obsolete(0),
      percent_clay_obsolete(0),
      percent_silt_obsolete(0)
{
  // All 12 layers get their checks, whatever the number of layers in use, because
  // repair_damaged_values dereferences each of them without a null test.
  for (int layer = 1; layer <= max_layers; ++layer) {
    const std::string key = std::to_string(layer);
    for (const Layer_parameter& p : layer_parameters) {
      // Rows are told apart by comparing the member pointer, so the special default reaches only
      // the thickness row and only at layer 1: 0.1 m there, 1.0 m for layers 2 to 12.
      const float default_value = (p.values == &Soil_parameters::layer_thickness_32 && layer == 1)
                                      ? first_layer_thickness
                                      : p.default_value;
      (this->*p.checks)[layer] = std::make_unique<WREN_valid_float_32_translating>(
          (this->*p.values)[layer], key, p.decimals, default_value, p.min_warning, p.max_warning, p.min_error,
          p.max_error, p.described_as_layer ? phrase::soil_layer : p.parameter_phrase,
          p.described_as_layer ? p.parameter_phrase : 0, p.units_phrase);
    }
    user_override_codes[layer] = all_computer_generated;
  }
}

Soil_parameters::~Soil_parameters() = default;

void Soil_parameters::expect_structure()
{
  // The section set here holds for the calls that follow, until "profile" is set below; moving a
  // line across that boundary changes where its key is looked for.
  set_current_section("soil");
  expect_string("description", description, text_length);
  expect_valid_float_32(v_steepness);
  expect_valid_float_32(v_slope_length);
  expect_valid_float_32(v_cation_exchange_capacity);
  expect_valid_float_32(v_pH);
  expect_enum("override_leaching_depth", override_leaching_depth, nullptr);
  expect_valid_float_32(v_leaching_depth);
  expect_enum("hydrologic_group", hydrologic_group, hydrologic_group_label_table);
  expect_enum("hydrologic_condition", hydrologic_condition, hydrologic_condition_label_table);
  expect_int16("override_curve_number", override_curve_number_16);
  expect_valid_int16(v_user_fallow_curve_number);
  expect_bool("compute_surface_storage", compute_surface_storage, WREN::VV_bool_entry::form_1);
  expect_valid_float_32(v_surface_storage_mm);
  // These three keys duplicate layer 1's texture. They stay bound because get_end migrates them
  // from old files and set_start fills them again before writing.
  expect_int16("percent_sand", percent_sand_obsolete);
  expect_int16("percent_clay", percent_clay_obsolete);
  expect_int16("percent_silt", percent_silt_obsolete);

  set_current_section("profile");
  expect_enum("number_layers", number_layers, nullptr);
  expect_bool("fixed_evaporative_layer", fixed_evaporative_layer, WREN::VV_bool_entry::form_1);

  // The codes are bound with the layer values because migrate_obsolete_texture and the smart
  // record both decide by them after reading.
  expect_int16_array("user_value", user_override_codes, true, max_layers);
  for (const Layer_parameter& p : layer_parameters)
    expect_float_32_array(p.section, this->*p.values, true, max_layers);
}

void Soil_parameters::repair_damaged_values()
{
  // The count is a public byte that a file can set to anything from 0 to 255; 0 becomes 1 and 200
  // becomes 12.
  if (number_layers < 1) number_layers = 1;
  if (number_layers > max_layers) number_layers = max_layers;
  // Only floating-point fields are listed, since the integer ones cannot hold NaN or infinity.
  for (WREN_valid_float_32* check :
       {static_cast<WREN_valid_float_32*>(&v_surface_storage_mm),
        static_cast<WREN_valid_float_32*>(&v_steepness), static_cast<WREN_valid_float_32*>(&v_slope_length),
        static_cast<WREN_valid_float_32*>(&v_pH),
        static_cast<WREN_valid_float_32*>(&v_cation_exchange_capacity),
        static_cast<WREN_valid_float_32*>(&v_leaching_depth)})
    repair(check->value, *check);
  // Layers beyond the number in use are repaired too, so that raising the count later does not
  // bring a damaged value into the profile.
  for (const Layer_parameter& p : layer_parameters)
    for (int layer = 1; layer <= max_layers; ++layer) {
      WREN_valid_float_32& check = *(this->*p.checks)[layer];
      repair(check.value, check);
    }
}

void Soil_parameters::migrate_obsolete_texture()
{
  const struct {
    int16_t bit;
    int16_t obsolete;
    float& layer_1;
  } texture[] = {{specified_sand, percent_sand_obsolete, sand_32[1]},
                 {specified_clay, percent_clay_obsolete, clay_32[1]},
                 {specified_silt, percent_silt_obsolete, silt_32[1]}};
  // The comparison with the truncated value protects the fraction. If layer 1 holds 62.75 and the
  // whole-profile key 62, the two agree and 62.75 stays; a key of 45 would replace it. A key of 0
  // counts as not given.
  for (const auto& t : texture)
    if (!(user_override_codes[1] & t.bit) && t.obsolete != 0 && t.obsolete != truncated_percentage(t.layer_1))
      t.layer_1 = t.obsolete;
}

void Soil_parameters::get_start()
{
  // A smart record sets sand and clay bits in its constructor. Left in place, they would make
  // migrate_obsolete_texture skip those values for a file that has no codes of its own.
  for (int16_t& code : user_override_codes) code = all_computer_generated;
}

void Soil_parameters::get_end()
{
  repair_damaged_values();
  migrate_obsolete_texture();
}

void Soil_parameters::set_start()
{
  if (description.empty()) set_for_writing(description, std::string("-"));
  // Must truncate exactly as migrate_obsolete_texture does. If 62.75 were written as 63, the next
  // reading would see a difference from 62 and, with the sand bit clear, overwrite the layer's
  // 62.75 with 63.
  set_for_writing(percent_sand_obsolete, truncated_percentage(sand_32[1]));
  set_for_writing(percent_clay_obsolete, truncated_percentage(clay_32[1]));
  set_for_writing(percent_silt_obsolete, truncated_percentage(silt_32[1]));
}

void Soil_parameters::set_user_specified_flags()
{
  // One texture bit is enough to show that the layer was written with codes, so a code of 0x200 is
  // left alone. A code of 0x10 becomes 0x61E. The added bits include sand and clay, so a second
  // call changes nothing.
  constexpr int16_t texture_bits = specified_sand | specified_clay | specified_silt;
  constexpr int16_t entered_before_bits =
      specified_FC | specified_PWP | specified_bulk_density | specified_sand | specified_clay;
  // Bounded by max_layers as well as by number_layers, because the public count may exceed the
  // array.
  for (int layer = 1; layer <= max_layers && layer <= number_layers; ++layer)
    if (!(user_override_codes[layer] & texture_bits)) user_override_codes[layer] |= entered_before_bits;
}

// The caller's array needs layer_count() + 1 elements, as index 0 is read too: four floats for
// three layers. A NaN fails the comparison and leaves the stored thickness.
void Soil_parameters::set_layer_thickness(const float* thicknesses)
{
  for (int layer = 0; layer <= layer_count(); ++layer)
    if (std::fabs(thicknesses[layer]) >= 1e-6f) layer_thickness_32[layer] = thicknesses[layer];
}

// Loops over the layers use this instead of the public field, which can be changed after get_end
// has repaired it and is briefly 0 during a survey import.
uint8_t Soil_parameters::layer_count() const
{
  return number_layers < 1 ? 1 : number_layers > max_layers ? max_layers : number_layers;
}

float Soil_parameters::get_steepness()
{
  return steepness_32;
}
float Soil_parameters::get_slope_length()
{
  return slope_length_32;
}
float Soil_parameters::get_cation_exchange_capacity()
{
  return cation_exchange_capacity_32;
}
float Soil_parameters::get_pH()
{
  return pH_32;
}
float Soil_parameters::get_surface_storage_mm()
{
  return surface_storage_mm_32;
}
float Soil_parameters::get_leaching_depth()
{
  return leaching_depth_32;
}

// Generates the plain per-layer getters, each with the same bounds test in front of the array
// access. The two param_ getters return the stored number as it is, including the 0 that stands
// for a derived value.
#define SOIL_LAYER_GETTER(getter, array)          \
  float Soil_parameters::getter(uint8_t layer)    \
  {                                               \
    return is_layer(layer) ? array[layer] : 0.0f; \
  }
SOIL_LAYER_GETTER(get_sand, sand_32)
SOIL_LAYER_GETTER(get_clay, clay_32)
SOIL_LAYER_GETTER(get_silt, silt_32)
SOIL_LAYER_GETTER(get_layer_thickness, layer_thickness_32)
SOIL_LAYER_GETTER(get_bulk_density, bulk_density_32)
SOIL_LAYER_GETTER(get_perm_wilt_point, perm_wilt_point_32)
SOIL_LAYER_GETTER(get_field_capacity, field_capacity_32)
SOIL_LAYER_GETTER(get_vol_WC_at_1500, vol_WC_at_1500_32)
SOIL_LAYER_GETTER(get_vol_WC_at_33, vol_WC_at_33_32)
SOIL_LAYER_GETTER(get_bypass_coef, bypass_coef_32)
SOIL_LAYER_GETTER(get_sat_hydraul_cond_m_d, sat_hydraul_cond_m_d)
SOIL_LAYER_GETTER(param_air_entry_pot, SFair_entry_pot)
SOIL_LAYER_GETTER(param_soil_b, SFsoil_b)
#undef SOIL_LAYER_GETTER

// --- the record with estimators --------------------------------------------------------------

Smart_soil_parameters::Smart_soil_parameters() : saturation_32{}
{
  // The flags come first because build_estimators reads the codes. With the default three layers
  // and cleared codes, layers 1 to 3 become 0x60E and so have a fixed bulk density, while layers 4
  // to 12 stay at 0.
  set_user_specified_flags();
  build_estimators();
}

// Defined here because destroying the estimators needs their complete type, which the header only
// forward-declares.
Smart_soil_parameters::~Smart_soil_parameters() = default;

// Builds an estimator for all 12 layers, since the survey import may use layers beyond the present
// count. The fixed flags are computed from the codes at this moment, so later code changes must go
// through the fix_ methods or a rebuild. Existing estimators are destroyed, which invalidates
// pointers obtained from them earlier.
void Smart_soil_parameters::build_estimators()
{
  for (int layer = 1; layer <= max_layers; ++layer) {
    const int16_t code = user_override_codes[layer];
    layer_texture_hydraulics[layer] = std::make_unique<soil_texture_hydraulics>(
        sand_32[layer], clay_32[layer], silt_32[layer], saturation_32[layer], false, vol_WC_at_1500_32[layer],
        (code & specified_vol_WC_1500) != 0, vol_WC_at_33_32[layer], (code & specified_vol_WC_33) != 0,
        sat_hydraul_cond_m_d[layer], (code & specified_sat_hydraul_cond) != 0, bulk_density_32[layer],
        (code & specified_bulk_density) != 0, SFsoil_b[layer], false, SFair_entry_pot[layer], false);
  }
}

// The null result for a layer outside 1 to 12 is what lets the getters return 0 before they index
// any array.
soil_texture_hydraulics* Smart_soil_parameters::estimator(uint8_t layer)
{
  return is_layer(layer) ? layer_texture_hydraulics[layer].get() : nullptr;
}

void Smart_soil_parameters::get_end()
{
  // Also a soil editor's record takes the texture of files from before the layer sections.
  Soil_parameters::get_end();
  // Must follow the base class's migration: the flags add sand and clay bits to layers without
  // texture bits, and with those set the old whole-profile sand and clay would be ignored. The
  // estimators come last because they take their fixed flags from the final codes.
  set_user_specified_flags();
  build_estimators();
}

// The user bit picks the source, as in the three getters that follow. A layer with code 0x60E has
// the bulk density bit (8), so the stored value is returned; its water content bits (16 and 32)
// are clear, so those come from the estimator.
float Smart_soil_parameters::get_bulk_density(uint8_t layer)
{
  soil_texture_hydraulics* e = estimator(layer);
  if (!e) return 0.0f;
  return (user_override_codes[layer] & specified_bulk_density) ? bulk_density_32[layer]
                                                               : e->get_bulk_density();
}

float Smart_soil_parameters::get_vol_WC_at_1500(uint8_t layer)
{
  soil_texture_hydraulics* e = estimator(layer);
  if (!e) return 0.0f;
  return (user_override_codes[layer] & specified_vol_WC_1500) ? vol_WC_at_1500_32[layer]
                                                              : e->get_vol_WC_at_1500(false);
}

float Smart_soil_parameters::get_vol_WC_at_33(uint8_t layer)
{
  soil_texture_hydraulics* e = estimator(layer);
  if (!e) return 0.0f;
  return (user_override_codes[layer] & specified_vol_WC_33) ? vol_WC_at_33_32[layer]
                                                            : e->get_vol_WC_at_33(false);
}

float Smart_soil_parameters::get_sat_hydraul_cond_m_d(uint8_t layer)
{
  soil_texture_hydraulics* e = estimator(layer);
  if (!e) return 0.0f;
  return (user_override_codes[layer] & specified_sat_hydraul_cond) ? sat_hydraul_cond_m_d[layer]
                                                                   : e->get_sat_hydraul_cond_m_d();
}

float Smart_soil_parameters::get_air_entry_pot(uint8_t layer)
{
  soil_texture_hydraulics* e = estimator(layer);
  if (!e) return 0.0f;
  // The size of the stored value decides here, not the user bit. The absolute value is needed
  // because air entry potentials are negative: -0.4 is returned as stored, 0 goes to the
  // estimator.
  return std::fabs(SFair_entry_pot[layer]) >= 1e-7f ? SFair_entry_pot[layer] : e->get_air_entry_pot();
}

float Smart_soil_parameters::get_soil_b(uint8_t layer)
{
  soil_texture_hydraulics* e = estimator(layer);
  if (!e) return 0.0f;
  return std::fabs(SFsoil_b[layer]) >= 1e-6f ? SFsoil_b[layer] : e->get_soil_b();
}

// The casts are needed because the bit operations promote to int. Clearing bulk density (8) in
// 0x60E gives 0x606 and leaves the other bits as they were; a layer outside 1 to 12 is ignored.
void Smart_soil_parameters::set_user_bit(uint8_t layer, int16_t bit, bool set)
{
  if (!is_layer(layer)) return;
  if (set)
    user_override_codes[layer] = static_cast<int16_t>(user_override_codes[layer] | bit);
  else
    user_override_codes[layer] = static_cast<int16_t>(user_override_codes[layer] & ~bit);
}

namespace {
soil_texture_hydraulics::status fixed_or_unknown(bool fix)
{
  return fix ? soil_texture_hydraulics::fixed : soil_texture_hydraulics::unknown;
}
}  // namespace

// The bit steers the getter and is what the file keeps, while the status steers the estimator.
// Both change together; otherwise the two would disagree until the next build_estimators.
void Smart_soil_parameters::fix_bulk_density(uint8_t layer, bool fix)
{
  set_user_bit(layer, specified_bulk_density, fix);
  if (auto* e = estimator(layer)) e->bulk_density_status = fixed_or_unknown(fix);
}

// Only the bit changes, as for field capacity: the estimators are not given these two values, and
// their getters return the stored number whether the bit is set or not.
void Smart_soil_parameters::fix_perm_wilt_point(uint8_t layer, bool fix)
{
  set_user_bit(layer, specified_PWP, fix);
}

void Smart_soil_parameters::fix_field_capacity(uint8_t layer, bool fix)
{
  set_user_bit(layer, specified_FC, fix);
}

void Smart_soil_parameters::fix_vol_WC_at_1500(uint8_t layer, bool fix)
{
  set_user_bit(layer, specified_vol_WC_1500, fix);
  if (auto* e = estimator(layer)) e->vol_WC_at_1500_status = fixed_or_unknown(fix);
}

void Smart_soil_parameters::fix_vol_WC_at_33(uint8_t layer, bool fix)
{
  set_user_bit(layer, specified_vol_WC_33, fix);
  if (auto* e = estimator(layer)) e->vol_WC_at_33_status = fixed_or_unknown(fix);
}

void Smart_soil_parameters::fix_sat_hydraul_cond_m_d(uint8_t layer, bool fix)
{
  set_user_bit(layer, specified_sat_hydraul_cond, fix);
  if (auto* e = estimator(layer)) e->sat_hydraul_cond_m_d_status = fixed_or_unknown(fix);
}

double Smart_soil_parameters::get_depth()
{
  double depth = 0.0;
  for (uint8_t layer = 1; layer <= layer_count(); ++layer) depth += get_layer_thickness(layer);
  return depth;
}

// Sums thickness times available water from the top and cuts the layer that reaches to_depth. With
// layers of 0.1 m and 1.0 m, field capacity 0.232 and wilting point 0.129, a depth of 0.5 m gives
// 0.1 * 0.103 + 0.4 * 0.103 = 0.0515 m. A depth below the profile counts only the layers in use.
double Smart_soil_parameters::get_water_holding_capacity(double to_depth)
{
  double depth = 0.0;
  double capacity = 0.0;
  const uint8_t last_layer = layer_count();
  for (uint8_t layer = 1; layer <= last_layer; ++layer) {
    double thickness = get_layer_thickness(layer);
    bool last = layer == last_layer;
    if (depth + thickness >= to_depth) {
      thickness = to_depth - depth;
      last = true;
    }
    capacity += thickness * (get_field_capacity(layer) - get_perm_wilt_point(layer));
    depth += thickness;
    if (last) break;
  }
  return capacity;
}

double Smart_soil_parameters::get_water_holding_capacity()
{
  return get_water_holding_capacity(get_depth());
}

bool Smart_soil_parameters::read_available_statsgo_data(const WREN::File_name& i_statsgo_mapunit_dbf,
                                                        const std::string& i_muid, uint16_t i_seqnum)
{
  bool result = false;
  // The same key selects the component record and its layers. The two tables are used
  // independently, so the layers can be taken even when the component is not found, and the
  // reverse.
  const std::string key = STATSGO::component_key(i_muid, i_seqnum);

  WREN::File_name component_table(i_statsgo_mapunit_dbf);
  component_table.set_name("comp.dbf");
  if (component_table.exists()) {
    STATSGO::Map_unit_component_file table(component_table);
    if (table.find_record(key)) {
      STATSGO::Map_unit_component_record component;
      component.read_dBase(table);
      description = key + " " + component.COMPNAME;
      hydrologic_group = static_cast<uint8_t>(component.HYDGRP);
      // Somewhat poor drainage already counts as POOR; every other class gives GOOD.
      const bool poorly_drained = component.DRAINAGE == STATSGO::drainage_class::very_poor ||
                                  component.DRAINAGE == STATSGO::drainage_class::poor ||
                                  component.DRAINAGE == STATSGO::drainage_class::somewhat_poor;
      hydrologic_condition =
          static_cast<uint8_t>(poorly_drained ? Hydrologic_conditions::POOR : Hydrologic_conditions::GOOD);
      // The middle of the survey's slope range: 2 and 6 give 4.
      steepness_32 = static_cast<float>((component.SLOPEL + component.SLOPEH) / 2);
      result = true;
    }
  }

  WREN::File_name layer_table(i_statsgo_mapunit_dbf);
  layer_table.set_name("layer.dbf");
  if (!layer_table.exists()) return result;
  STATSGO::Map_unit_layer_file table(layer_table);
  if (!table.find_record(key)) return result;

  const uint8_t layers_before = number_layers;
  // Counting restarts at 0 so that the loop can raise it to the deepest layer taken; the old count
  // is put back at the end if none was.
  number_layers = 0;
  int shift = 0;
  bool top_layer_split = false;
  STATSGO::Map_unit_layer_record record;
  do {
    record.read_dBase(table);
    // The loop stops at the first record of another component, so it relies on a component's
    // layers standing next to each other in the table.
    if (record.MUIDSEQNUM != key) break;
    // After the top layer is split, survey layer 2 is stored as layer 3, and survey layer 12 would
    // become 13 and is dropped. A continue in this do-while still evaluates goto_next, so skipped
    // records do not stall the loop.
    const int layer = record.LAYERNUM + shift;
    // The arrays hold layers 1 to 12: the survey's deeper layers (and a layer number 0)
    // have no place.
    if (layer < 1 || layer > max_layers) continue;
    const Soil_texture texture(record.TEXTURE1);
    // Taken before the bedrock test, so a top layer of rock still supplies pH and exchange
    // capacity. Each is the mean of the low and high values, and a mean that is not finite keeps
    // the previous value.
    if (layer == 1) {
      const float pH = (record.PHL + record.PHH) * 0.5f;
      const float CEC = (record.CECL + record.CECH) * 0.5f;
      if (std::isfinite(pH)) pH_32 = pH;
      if (std::isfinite(CEC)) cation_exchange_capacity_32 = CEC;
    }
    if (!texture.is_root_penetratable()) continue;  // bedrock adds no layer
    // The depths are in inches; 0.0254 converts them to metres. A top layer from 0 to 10 inches is
    // 0.254 m and is split below into 0.05 m and 0.204 m.
    const double thickness = (static_cast<int>(record.LAYDEPH) - static_cast<int>(record.LAYDEPL)) * 0.0254;
    layer_thickness_32[layer] = static_cast<float>(thickness);
    // A top layer of 0.05 m or less is kept whole, and the numbering of the deeper layers then
    // stays as in the survey.
    if (layer == 1 && thickness > 0.05) {
      // The top of the profile becomes an evaporative layer of 5 cm over the rest.
      shift = 1;
      top_layer_split = true;
      layer_thickness_32[2] = static_cast<float>(thickness - 0.05);
      layer_thickness_32[1] = 0.05f;
      number_layers = 2;
    }
    sand_32[layer] = texture.get_sand();
    clay_32[layer] = texture.get_clay();
    silt_32[layer] = texture.get_silt();
    // Called once sand, clay and silt are all in place, so that the layer is not computed from a
    // mixture of old and new texture.
    layer_texture_hydraulics[layer]->recompute_every_thing();
    // Keeps the highest layer number. After a split the count is already 2 while layer is still 1,
    // so it is not lowered.
    if (layer > number_layers) number_layers = static_cast<uint8_t>(layer);
    result = true;
  } while (table.goto_next(1));

  // The loop stored the texture only in layer 1. Layer 2 is the lower part of the same survey
  // layer, so it takes the same texture and needs its own recomputation.
  if (top_layer_split) {
    sand_32[2] = sand_32[1];
    clay_32[2] = clay_32[1];
    silt_32[2] = silt_32[1];
    layer_texture_hydraulics[2]->recompute_every_thing();
  }
  // A component whose layers gave nothing (all bedrock, or numbered beyond 12) keeps the
  // profile it had.
  if (number_layers == 0) number_layers = layers_before;
  return result;
}
