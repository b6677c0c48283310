/*
 * Holds the parameters of one crop, gives them starting values and maps them to the sections crop,
 * CO2 and hardiness of a text file. The constructor ties each checked parameter to its key, its
 * numbers and its phrases, and expect_structure() declares them for reading and writing.
 * get_start() clears the notes of where hardiness keys were found; get_end() then settles those
 * keys, turns the stage words into bits and refreshes the derived ratio. set_start() goes the
 * other way for the stages, from flags to words. initialize_fallow() fills the same members for
 * ground without a crop.
 */
#include "agrotope/cpp/crop.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "platform/os/text_compare.h"
#include "wren/translator.h"

// Phrase numbers of the crop parameters: descriptions, then units.
namespace phrase {
// Each number picks a phrase for translation, so the gaps in the series must stay: renumbering
// would show another text beside the parameter.
constexpr int crop_base_temp = 6;
constexpr int crop_cutoff_temp = 8;
constexpr int crop_photoperiod = 9;
// This phrase and the next are first descriptions, for photoperiod_end and photoperiod_start in
// that order. Both take crop_photoperiod as their second description.
constexpr int crop_photoperiod_insensitive = 10;
constexpr int crop_photoperiod_inhibit = 11;
constexpr int crop_deg_day_emerge = 15;
constexpr int crop_deg_day_tuber_initiation = 16;
constexpr int crop_deg_day_begin_flower = 17;
constexpr int crop_deg_day_begin_grain_filling = 19;
constexpr int crop_deg_day_begin_veraison = 21;
constexpr int crop_fract_total_solids = 23;
constexpr int crop_deg_day_peak_LAI = 24;
constexpr int crop_deg_day_begin_maturity = 25;
constexpr int crop_phenologic_sensitivity = 26;
constexpr int crop_ET_coef = 27;
constexpr int crop_fract_LAI_mature = 29;
constexpr int crop_kc = 31;
constexpr int crop_leaf_duration = 32;
constexpr int crop_leaf_duration_sensitivity = 33;
constexpr int crop_stem_leaf_partition = 34;
constexpr int crop_max_LAI = 35;
constexpr int crop_initial_GAI = 36;
constexpr int crop_N_max_conc_emerge = 37;
constexpr int crop_N_max_conc_mature = 38;
constexpr int crop_max_N_stubble = 39;
constexpr int crop_min_N_conc_harvest = 40;
constexpr int crop_max_canopy_height = 41;
constexpr int crop_max_root_depth = 42;
constexpr int crop_max_water_uptake = 43;
constexpr int crop_N_min_conc_mature = 44;
constexpr int crop_at_pt_limit = 47;
constexpr int crop_at_pt_root_limit = 48;
constexpr int crop_residue_area_mass = 49;
constexpr int crop_specific_leaf_area = 50;
constexpr int crop_adjust_N_availability = 52;
constexpr int crop_adjust_N_uptake = 53;
constexpr int crop_residual_N = 54;
constexpr int crop_opt_temp = 55;
constexpr int crop_induce_dormancy_temp = 56;
constexpr int crop_osmotic_pot_50 = 60;
constexpr int crop_salt_tolerance = 61;
constexpr int crop_vernalization_low_temp = 66;
constexpr int crop_vernalization_high_temp = 67;
constexpr int crop_light_to_biomass = 68;
constexpr int crop_critical_leaf_water_pot = 69;
constexpr int crop_wilt_leaf_water_pot = 70;
constexpr int crop_decomposition_time = 71;
constexpr int crop_biomass_water_ratio = 73;
constexpr int crop_harvest_ndx_unstressed = 74;
// The second description shared by the four harvest index sensitivities; the four phrases after it
// name the stage and come first.
constexpr int crop_harvest_ndx_sensitivity = 75;
constexpr int crop_harvest_ndx_filling = 76;
constexpr int crop_harvest_ndx_flowering = 77;
constexpr int crop_harvest_ndx_tuber_init = 78;
constexpr int crop_harvest_ndx_tuber_growth = 79;
constexpr int crop_translocation_factor = 80;
constexpr int crop_vernalization_end = 81;
constexpr int crop_vernalization_start = 82;
constexpr int crop_vernalization_min_factor = 83;
constexpr int crop_CO2_elevated = 102;
constexpr int crop_CO2_baseline = 103;
constexpr int crop_CO2_growth_ratio = 104;
constexpr int crop_damage_cold_temp = 108;
constexpr int crop_lethal_cold_temp = 109;
constexpr int crop_salvagable_days = 110;
constexpr int crop_max_fruit_load = 111;
// Not the label of a parameter: initialize_fallow() translates it and stores the text as the
// crop's description.
constexpr int crop_fallow = 699;
constexpr int crop_surface_root_density = 899;
constexpr int crop_root_density_curvature = 900;

// The unit phrases stand last in a parameter's definition, and one phrase may serve many
// parameters. Changing a number here changes the unit shown for each of them.
constexpr int crop_units_days = 614;
constexpr int crop_units_C = 632;
constexpr int crop_units_m = 633;
constexpr int crop_units_area_per_mass = 635;
constexpr int crop_units_area_index = 636;
constexpr int crop_units_ratio = 639;
// The parameters with this unit all have definitions whose last two numbers are 0 and 1, so they
// are shares and not percentages.
constexpr int crop_units_fraction = 640;
constexpr int crop_units_water_uptake = 647;
constexpr int crop_units_ppm = 652;
constexpr int crop_units_hours = 658;
constexpr int crop_units_leaf_duration = 659;
constexpr int crop_units_light_to_biomass = 662;
constexpr int crop_units_thermal_time = 667;
constexpr int crop_units_leaf_water_pot = 669;
constexpr int crop_units_N_concentration = 670;
constexpr int crop_units_kg_ha = 672;
constexpr int crop_units_osmotic_pot = 677;
constexpr int crop_units_biomass_water_ratio = 678;
constexpr int crop_units_N_adjustment = 683;
constexpr int crop_units_sensitivity = 684;
constexpr int crop_units_translocation = 685;
constexpr int crop_units_ET_coef = 689;
constexpr int crop_units_salt_tolerance = 690;
constexpr int crop_units_stem_leaf_partition = 691;
constexpr int crop_units_root_density = 897;
constexpr int crop_units_root_curvature = 898;
}  // namespace phrase

// The place of a label is the number held in kind: 0 is UNKNOWN_CROP and 1, the constructor's
// choice, is SEED. A new label inserted in the middle would change the meaning of the numbers
// after it.
const char* const crop_kind_label_table[] = {"UNKNOWN_CROP", "SEED", "ROOT",       "TUBER", "LEAF",
                                             "PASTURE",      "TEA",  "WINE_GRAPE", ""};
// Indexed by C_species in the same way, so 0 is C4 and 1 is C3. Both the constructor and
// initialize_fallow() choose 1.
const char* const C_species_label_table[] = {"C4", "C3", ""};

using namespace phrase;

namespace {

// The length given for both text entries, description and stages. The longest list
// setup_stages_string() builds has nine words of 90 letters in all and a space after each, 99
// characters, so it fits; a further stage word uses up some of the room left.
constexpr uint16_t text_length = 128;
// The text a new crop starts with. It is only text: the stage bits and the two flags are derived
// from it when setup_stages() runs. NOCROP and HARVESTABLE are not in it, but
// setup_stages_string() adds them at a write.
const char* const default_stage_list =
    "PREPLANTING PREEMERGENCE ACTIVE_GROWTH FLOWERING GRAIN_FILLING MATURITY DORMANT";

// The stage words in the order the list is built, with their bits.
const struct {
  // The word as it stands in the file. No label may be part of another, since setup_stages() looks
  // for it anywhere in the text: a label "EMERGENCE" would also be found inside "PREEMERGENCE".
  const char* label;
  // The bit set in stages when the word is found. It is 0 for NOCROP, so finding that word changes
  // nothing in the mask.
  uint32_t bit;
} stage_words[] = {{"NOCROP", 0},
                   {"PREPLANTING", PREPLANTING_STAGE},
                   {"PREEMERGENCE", PREEMERGENCE_STAGE},
                   {"ACTIVE_GROWTH", ACTIVE_GROWTH_STAGE},
                   {"FLOWERING", FLOWERING_STAGE},
                   {"GRAIN_FILLING", GRAIN_FILLING_STAGE},
                   {"MATURITY", MATURITY_STAGE},
                   {"DORMANT", DORMANT_STAGE},
                   {"HARVESTABLE", HARVESTABLE_STAGE}};

// Whether `word` stands anywhere in `text`, in the program-wide comparison mode.
bool contains_word(std::string_view text, std::string_view word)
{
  // With exact comparison the library search is enough; the loop below is for the mode that
  // ignores case, which find() cannot do.
  if (!platform::text_compare_ignores_case()) return text.find(word) != std::string_view::npos;
  if (word.size() > text.size()) return false;
  // Tries each start that leaves room for the whole word: for a text of 5 characters and a word of
  // 3 these are 0, 1 and 2.
  for (size_t at = 0; at + word.size() <= text.size(); ++at)
    if (platform::text_equal(text.substr(at, word.size()), word)) return true;
  return false;
}

// The dormancy dates: day 365 of any year, shown as month and day.
WREN::Date dormancy_date()
{
  // The braces give the two numbers the exact types int16_t and uint16_t, so that the constructor
  // is chosen by them and not by an int conversion. Year 0 stands for no particular year.
  return WREN::Date(int16_t{0}, uint16_t{365}, WREN::D_MD, 393, '/');
}

// An entry that notes when a read gives it a value.
template <class Entry>
class Noted_entry : public Entry {
 public:
  // Takes the flag first and passes the remaining arguments on unchanged to the wrapped entry, so
  // one template serves the bool, int16 and float entries alike.
  template <class... Args>
  explicit Noted_entry(bool& noted_, Args&&... args) : Entry(std::forward<Args>(args)...), noted(noted_)
  {
  }
  void set_str(std::string_view text) override
  {
    // The wrapped entry takes the text first; if that throws, the key is not noted as found. The
    // note records that the key was present, even when its value equals the one already held.
    Entry::set_str(text);
    noted = true;
  }

 private:
  // A reference into the record's old_hardiness, so the record must stay in place for as long as
  // the entry is in use.
  bool& noted;
};

// The old place of a key: it reads like the key's own entry but writes nothing, so a
// rewrite leaves the key in its new place alone (and does not keep the old line either,
// since the key is bound here).
template <class Entry>
class Old_place_entry : public Noted_entry<Entry> {
 public:
  using Noted_entry<Entry>::Noted_entry;
  void write(std::ostream&) const override {}
};

}  // namespace

// Gives a new crop its starting values. Each v_ definition joins a member to its file key, its
// numbers, one or two descriptions and a unit; the int16 definitions take one number fewer after
// the key than the float ones, so changing a type means changing the numbers too. A key can differ
// from its member: max_water_uptake_mm is filed as "max_water_uptake". Members are initialized in
// the order the class declares them, not in the order listed here, so
// reference_biomass_water_ratio_32 must be declared after whatever gives
// reference_biomass_water_ratio_16 its value.
Crop_parameters::Crop_parameters()
    : WREN::Data_record_translating("", false),
      description("-"),
      kind(1),
      land_use(ROW_CROPS),
      photoperiod(false),
      vernalization(false),
      N_fixating(false),
      C_species(1),
      perennial(false),
      development_fraction_to_fruit(0.9f),
      veraison_fraction_to_fruit(0.65f),
      sensitive_to_cold(false),
      start_dormancy_valid_date(dormancy_date()),
      leave_dormancy_valid_date(dormancy_date()),
      OLD_straw_to_residue(0.7f),
      v_deg_day_base_temp(deg_day_base_temp, "deg_day_base_temp", 2, 3, 0, 10, 0, 15, crop_base_temp, 0,
                          crop_units_C),
      v_deg_day_cutoff_temp(deg_day_cutoff_temp, "deg_day_cutoff_temp", 2, 22, 20, 30, 0, 40,
                            crop_cutoff_temp, 0, crop_units_C),
      v_deg_day_emerge(deg_day_emerge, "deg_day_emerge", 100, 0, 300, 0, 32767, crop_deg_day_emerge, 0,
                       crop_units_thermal_time),
      v_deg_day_tuber_initiation(deg_day_tuber_initiation, "deg_day_tuber_initiation", 1000, 0, 1000, 0,
                                 32767, crop_deg_day_tuber_initiation, 0, crop_units_thermal_time),
      v_deg_day_begin_flower(deg_day_begin_flower, "deg_day_begin_flower", 1000, 300, 1500, 0, 32767,
                             crop_deg_day_begin_flower, 0, crop_units_thermal_time),
      v_deg_day_peak_LAI(deg_day_peak_LAI, "deg_day_peak_LAI", 1040, 300, 1500, 0, 32767,
                         crop_deg_day_peak_LAI, 0, crop_units_thermal_time),
      v_deg_day_begin_grain_filling(deg_day_begin_grain_filling, "deg_day_begin_grain_filling", 1020, 300,
                                    1500, 0, 32767, crop_deg_day_begin_grain_filling, 0,
                                    crop_units_thermal_time),
      v_deg_day_leaf_duration(deg_day_leaf_duration, "deg_day_leaf_duration", 700, 1000, 1500, 0, 20000,
                              crop_leaf_duration, 0, crop_units_leaf_duration),
      v_deg_day_begin_maturity(deg_day_begin_maturity, "deg_day_begin_maturity", 1500, 1000, 2500, 0, 32767,
                               crop_deg_day_begin_maturity, 0, crop_units_thermal_time),
      v_deg_day_begin_veraison(deg_day_begin_veraison, "deg_day_begin_veraison", 1500, 1000, 2500, 0, 32767,
                               crop_deg_day_begin_veraison, 0, crop_units_thermal_time),
      v_fract_total_solids(fract_total_solids, "fract_total_solids", 2, 0.35f, 0.1f, 0.5f, 0, 1,
                           crop_fract_total_solids, 0, crop_units_fraction),
      v_max_fruit_load_kg_ha(max_fruit_load_kg_ha, "max_fruit_load", 2, 5000, 0, 20000, 0, 100000,
                             crop_max_fruit_load, 0, crop_units_kg_ha),
      v_max_root_depth(max_root_depth, "max_root_depth", 2, 1.5f, 0.1f, 3, 0, 4, crop_max_root_depth, 0,
                       crop_units_m),
      v_surface_root_density(surface_root_density, "surface_root_density", 2, 6, 0, 10, 0, 30,
                             crop_surface_root_density, 0, crop_units_root_density),
      v_root_density_distribution_curvature(root_density_distribution_curvature,
                                            "root_density_distribution_curvature", 3, 4, 0.0001f, 6, 0.001f,
                                            10, crop_root_density_curvature, 0, crop_units_root_curvature),
      v_max_canopy_height(max_canopy_height, "max_canopy_height", 2, 1.5f, 0.1f, 3, 0, 4,
                          crop_max_canopy_height, 0, crop_units_m),
      v_max_water_uptake(max_water_uptake_mm, "max_water_uptake", 2, 10, 5, 15, 3, 20, crop_max_water_uptake,
                         0, crop_units_water_uptake),
      v_max_LAI(max_LAI, "max_LAI", 2, 5, 2, 10, 0, 15, crop_max_LAI, 0, crop_units_area_index),
      v_initial_GAI(initial_GAI, "initial_GAI", 3, 0.011f, 0, 0.1f, 0, 15, crop_initial_GAI, 0,
                    crop_units_area_index),
      v_fract_LAI_mature(fract_LAI_mature, "fract_LAI_mature", 2, 0.8f, 0, 1, 0, 1, crop_fract_LAI_mature, 0,
                         crop_units_fraction),
      v_specific_leaf_area(specific_leaf_area, "specific_leaf_area", 2, 22, 15, 30, 10, 40,
                           crop_specific_leaf_area, 0, crop_units_area_per_mass),
      v_stem_leaf_partition(stem_leaf_partition, "stem_leaf_partition", 2, 3, 1.5f, 4, 0, 10,
                            crop_stem_leaf_partition, 0, crop_units_stem_leaf_partition),
      v_leaf_duration_sensitivity_stress(leaf_duration_sensitivity_stress, "leaf_duration_sensitivity_stress",
                                         2, 1, 0, 3, 0, 4, crop_leaf_duration_sensitivity, 0,
                                         crop_units_sensitivity),
      v_ET_crop_coef(ET_crop_coef, "ET_crop_coef", 2, 1, 0.8f, 1.4f, 0.5f, 2, crop_ET_coef, 0,
                     crop_units_ET_coef),
      v_biomass_water_ratio(reference_biomass_water_ratio_16, "biomass_water_ratio", 2, 5, 3, 9, 2, 10,
                            crop_biomass_water_ratio, 0, crop_units_biomass_water_ratio),
      v_light_to_biomass(reference_light_to_biomass, "light_to_biomass", 2, 0.003f, 0, 5, 0, 7,
                         crop_light_to_biomass, 0, crop_units_light_to_biomass),
      v_at_pt_limit(at_pt_limit, "at_pt_limit", 2, 0.8f, 0, 1, 0, 1, crop_at_pt_limit, 0,
                    crop_units_fraction),
      v_at_pt_root_limit(at_pt_root_limit, "at_pt_root_limit", 2, 0.5f, 0, 1, 0, 1, crop_at_pt_root_limit, 0,
                         crop_units_fraction),
      v_opt_temp_for_growth(opt_temp_for_growth, "opt_temp_for_growth", 2, 10, 0, 25, 0, 30, crop_opt_temp, 0,
                            crop_units_C),
      v_damage_cold_temp(damage_cold_temp, "damage_cold_temp", 2, 0, -20, 20, -100, 100,
                         crop_damage_cold_temp, 0, crop_units_C),
      v_lethal_cold_temp(lethal_cold_temp, "lethal_cold_temp", 2, 0, -20, 20, -100, 100,
                         crop_lethal_cold_temp, 0, crop_units_C),
      v_salvagable_days_before_maturity(salvagable_days_before_maturity, "salvagable_days_before_maturity", 1,
                                        0, 100, 0, 1000, crop_salvagable_days, 0, crop_units_days),
      v_induce_dormancy_temp(induce_dormancy_temp, "induce_dormancy_temp", 2, 10, -10, 25, -30, 30,
                             crop_induce_dormancy_temp, 0, crop_units_C),
      v_critical_leaf_water_pot(critical_leaf_water_pot, "critical_leaf_water_pot", 2, -700, -2000, -500,
                                -3000, 0, crop_critical_leaf_water_pot, 0, crop_units_leaf_water_pot),
      v_wilt_leaf_water_pot(wilt_leaf_water_pot, "wilt_leaf_water_pot", 2, -1600, -3000, -1100, -3500, -800,
                            crop_wilt_leaf_water_pot, 0, crop_units_leaf_water_pot),
      v_phenologic_sensitivity_water_stress(phenologic_sensitivity_water_stress,
                                            "phenologic_sensitivity_water_stress", 2, 1, 0, 3, 0, 3,
                                            crop_phenologic_sensitivity, 0, crop_units_sensitivity),
      v_kc(kc, "kc", 2, 0.5f, 0.3f, 0.8f, 0, 1, crop_kc, 0, crop_units_fraction),
      v_decomposition_time(decomposition_time, "decomposition_time", 1, 30, 100, 1, 1000,
                           crop_decomposition_time, 0, crop_units_days),
      v_residue_area_mass(residue_area_mass, "residue_area_mass", 2, 4, 1, 10, 0, 15, crop_residue_area_mass,
                          0, crop_units_area_per_mass),
      v_harvest_ndx_unstressed(harvest_ndx_unstressed, "harvest_ndx_unstressed", 2, 0.5f, 0, 1, 0, 1,
                               crop_harvest_ndx_unstressed, 0, crop_units_fraction),
      v_harvest_ndx_flowering_sensitivity(
          harvest_ndx_flowering_sensitivity, "harvest_ndx_flowering_sensitivity", 2, 0, 0, 1, 0, 1,
          crop_harvest_ndx_flowering, crop_harvest_ndx_sensitivity, crop_units_fraction),
      v_harvest_ndx_filling_sensitivity(harvest_ndx_filling_sensitivity, "harvest_ndx_filling_sensitivity", 2,
                                        0, 0, 1, 0, 1, crop_harvest_ndx_filling, crop_harvest_ndx_sensitivity,
                                        crop_units_fraction),
      v_harvest_ndx_tuber_init_sensitivity(
          harvest_ndx_tuber_init_sensitivity, "harvest_ndx_tuber_init_sensitivity", 2, 0, 0, 1, 0, 1,
          crop_harvest_ndx_tuber_init, crop_harvest_ndx_sensitivity, crop_units_fraction),
      v_harvest_ndx_tuber_growth_sensitivity(
          harvest_ndx_tuber_growth_sensitivity, "harvest_ndx_tuber_growth_sensitivity", 2, 0, 0, 1, 0, 1,
          crop_harvest_ndx_tuber_growth, crop_harvest_ndx_sensitivity, crop_units_fraction),
      v_translocation_factor(translocation_factor, "translocation_factor", 2, 0.3f, 0, 0.4f, 0, 1,
                             crop_translocation_factor, 0, crop_units_translocation),
      v_vernalization_low_temp(vernalization_low_temp, "vernalization_low_temp", 2, 0, -4, 6, -10, 10,
                               crop_vernalization_low_temp, 0, crop_units_C),
      v_vernalization_high_temp(vernalization_high_temp, "vernalization_high_temp", 2, 10, 5, 15, 0, 20,
                                crop_vernalization_high_temp, 0, crop_units_C),
      v_vernalization_start(vernalization_start, "vernalization_start", 2, 0, 0, 30, 0, 50,
                            crop_vernalization_start, 0, crop_units_thermal_time),
      v_vernalization_end(vernalization_end, "vernalization_end", 2, 50, 30, 80, 0, 100,
                          crop_vernalization_end, 0, crop_units_thermal_time),
      v_vernalization_min_factor(vernalization_min_factor, "vernalization_min_factor", 2, 0, 0, 1, 0, 1,
                                 crop_vernalization_min_factor, 0, crop_units_fraction),
      v_photoperiod_start(photoperiod_start, "photoperiod_start", 2, 0, 0, 24, 0, 24,
                          crop_photoperiod_inhibit, crop_photoperiod, crop_units_hours),
      v_photoperiod_end(photoperiod_end, "photoperiod_end", 2, 0, 0, 24, 0, 24, crop_photoperiod_insensitive,
                        crop_photoperiod, crop_units_hours),
      v_adjust_N_uptake(adjust_N_uptake, "adjust_N_uptake", 3, 1, 0, 2, 0, 2, crop_adjust_N_uptake, 0,
                        crop_units_N_adjustment),
      v_adjust_N_availability(adjust_N_availability, "adjust_N_availability", 3, 1, 0, 2, 0, 2,
                              crop_adjust_N_availability, 0, crop_units_N_adjustment),
      v_residual_N(residual_N, "residual_N", 3, 0, 0, 4, 0, 10, crop_residual_N, 0, crop_units_kg_ha),
      v_N_max_concentration_emerge(N_max_concentration_emerge, "N_max_concentration_emerge", 4, 0.05f, 0.003f,
                                   0.07f, 0, 1, crop_N_max_conc_emerge, 0, crop_units_N_concentration),
      v_N_max_concentration_mature(N_max_concentration_mature, "N_max_concentration_mature", 4, 0.02f, 0.008f,
                                   0.035f, 0, 0.05f, crop_N_max_conc_mature, 0, crop_units_N_concentration),
      v_N_min_concentration_mature(N_min_concentration_mature, "N_min_concentration_mature", 4, 0.007f,
                                   0.003f, 0.01f, 0, 0.03f, crop_N_min_conc_mature, 0,
                                   crop_units_N_concentration),
      v_min_N_concentration_harvest(min_N_concentration_harvest, "min_N_concentration_harvest", 4, 0.03f,
                                    0.008f, 0.045f, 0, 0.05f, crop_min_N_conc_harvest, 0,
                                    crop_units_N_concentration),
      v_max_N_stubble(max_N_stubble, "max_N_stubble", 3, 0.007f, 0.003f, 0.01f, 0, 0.03f, crop_max_N_stubble,
                      0, crop_units_N_concentration),
      v_osmotic_pot_50(osmotic_pot_50, "osmotic_pot_50", 1, -0.0000001f, -500, -100, -1000, 0,
                       crop_osmotic_pot_50, 0, crop_units_osmotic_pot),
      v_salt_tolerance_P(salt_tolerance_P, "salt_tolerance_P", 3, 0.0000001f, 1, 5, 0, 10,
                         crop_salt_tolerance, 0, crop_units_salt_tolerance),
      v_growth_ratio_elevated_to_baseline_ppm_CO2(growth_ratio_elevated_to_baseline_ppm_CO2,
                                                  "growth_ratio_elevated_to_baseline_ppm_CO2", 2, 1.25f, 1, 2,
                                                  0, 4, crop_CO2_growth_ratio, 0, crop_units_ratio),
      v_elevated_reference_CO2_conc(elevated_reference_CO2_conc, "elevated_reference_CO2_conc", 1, 660, 0,
                                    1000, 0, 5000, crop_CO2_elevated, 0, crop_units_ppm),
      v_baseline_reference_CO2_conc(baseline_reference_CO2_conc, "baseline_reference_CO2_conc", 1, 350, 0,
                                    1000, 0, 5000, crop_CO2_baseline, 0, crop_units_ppm),
      stages_string(default_stage_list),
      reference_biomass_water_ratio_32(reference_biomass_water_ratio_16)
{
}

// Declares each entry by binding a key to the member that holds its value, so a read fills the
// members directly and a write takes them from there. A parameter left out here keeps its starting
// value whatever the file says.
void Crop_parameters::expect_structure()
{
  // Applies to the entries declared after it, up to the next call, so moving an entry past such a
  // call moves its key to another section.
  set_current_section("crop");
  expect_string("description", description, text_length);
  // Bound together with its label table, so that the file holds a word such as "SEED" while the
  // member holds its number.
  expect_enum("class", kind, crop_kind_label_table);
  expect_bool("vernalization", vernalization);
  expect_bool("photoperiod", photoperiod);
  expect_bool("N_fixation", N_fixating);
  expect_enum("C_species", C_species, C_species_label_table);
  expect_bool("perennial", perennial);
  // Only the text is bound, not the mask or the flags: get_end() derives those after a read, and
  // set_start() rebuilds the text before a write.
  expect_string("stages", stages_string, text_length);
  expect_enum("land_use", land_use, Land_uses_label_table);
  expect_valid_float_32(v_deg_day_base_temp);
  expect_valid_float_32(v_deg_day_cutoff_temp);
  // The call has to match the type of the definition: the degree day thresholds are int16, while
  // the temperatures above are float.
  expect_valid_int16(v_deg_day_emerge);
  expect_valid_int16(v_deg_day_leaf_duration);
  expect_valid_int16(v_deg_day_begin_flower);
  expect_valid_int16(v_deg_day_peak_LAI);
  expect_valid_int16(v_deg_day_tuber_initiation);
  expect_valid_int16(v_deg_day_begin_grain_filling);
  expect_valid_int16(v_deg_day_begin_maturity);
  expect_valid_int16(v_deg_day_begin_veraison);
  expect_valid_float_32(v_fract_total_solids);
  expect_valid_float_32(v_max_fruit_load_kg_ha);
  // This fraction and the next have no v_ definition, so they come with no limits, description or
  // unit; their starting values, 0.9 and 0.65, stand directly in the constructor.
  expect_float_32("development_fraction_to_fruit", development_fraction_to_fruit);
  expect_float_32("veraison_fraction_to_fruit", veraison_fraction_to_fruit);
  expect_valid_float_32(v_max_root_depth);
  expect_valid_float_32(v_surface_root_density);
  expect_valid_float_32(v_root_density_distribution_curvature);
  expect_valid_float_32(v_max_canopy_height);
  expect_valid_float_32(v_max_water_uptake);
  expect_valid_float_32(v_max_LAI);
  expect_valid_float_32(v_initial_GAI);
  expect_valid_float_32(v_fract_LAI_mature);
  expect_valid_float_32(v_specific_leaf_area);
  expect_valid_float_32(v_stem_leaf_partition);
  expect_valid_float_32(v_leaf_duration_sensitivity_stress);
  expect_valid_float_32(v_ET_crop_coef);
  // Fills only reference_biomass_water_ratio_16; the 32 member has no key and follows in
  // initialize_after_load().
  expect_valid_float_32(v_biomass_water_ratio);
  expect_valid_float_32(v_light_to_biomass);
  expect_valid_float_32(v_at_pt_limit);
  expect_valid_float_32(v_at_pt_root_limit);
  expect_valid_float_32(v_opt_temp_for_growth);
  expect_valid_float_32(v_induce_dormancy_temp);
  expect_date("start_dormancy_valid_date", start_dormancy_valid_date);
  expect_date("leave_dormancy_valid_date", leave_dormancy_valid_date);
  expect_valid_float_32(v_critical_leaf_water_pot);
  expect_valid_float_32(v_wilt_leaf_water_pot);
  expect_valid_float_32(v_phenologic_sensitivity_water_stress);
  expect_valid_float_32(v_kc);
  // A whole number of days among float neighbours, hence the int16 call.
  expect_valid_int16(v_decomposition_time);
  expect_valid_float_32(v_residue_area_mass);
  // A plain float like the two fruit fractions. Nothing in the calculations here uses it, but it
  // still has its key in the file.
  expect_float_32("straw_to_residue", OLD_straw_to_residue);
  expect_valid_float_32(v_harvest_ndx_unstressed);
  expect_valid_float_32(v_harvest_ndx_flowering_sensitivity);
  expect_valid_float_32(v_harvest_ndx_filling_sensitivity);
  expect_valid_float_32(v_harvest_ndx_tuber_init_sensitivity);
  expect_valid_float_32(v_harvest_ndx_tuber_growth_sensitivity);
  expect_valid_float_32(v_translocation_factor);
  expect_valid_float_32(v_vernalization_low_temp);
  expect_valid_float_32(v_vernalization_high_temp);
  expect_valid_float_32(v_vernalization_start);
  expect_valid_float_32(v_vernalization_end);
  expect_valid_float_32(v_vernalization_min_factor);
  expect_valid_float_32(v_photoperiod_start);
  expect_valid_float_32(v_photoperiod_end);
  expect_valid_float_32(v_adjust_N_uptake);
  expect_valid_float_32(v_adjust_N_availability);
  expect_valid_float_32(v_residual_N);
  expect_valid_float_32(v_N_max_concentration_emerge);
  expect_valid_float_32(v_N_min_concentration_mature);
  expect_valid_float_32(v_N_max_concentration_mature);
  expect_valid_float_32(v_min_N_concentration_harvest);
  expect_valid_float_32(v_max_N_stubble);
  expect_valid_float_32(v_osmotic_pot_50);
  expect_valid_float_32(v_salt_tolerance_P);
  // Where old files hold the hardiness keys.
  Old_hardiness& old = old_hardiness;
  // The old entries read into fields of their own, not into the live members. So it does not
  // matter whether [crop] or [hardiness] comes first in the file: neither can overwrite the other,
  // and get_end() decides. They are given no descriptions, as they write nothing.
  expect_entry(new Old_place_entry<WREN::VV_int16_entry>(
      old.in_crop[0], v_salvagable_days_before_maturity.key, old.salvagable_days_before_maturity));
  // The index into in_crop is fixed for each key: 0 the days, 1 this flag, 2 the damage and 3 the
  // lethal temperature. in_hardiness and get_end() use the same numbers. This key has no
  // definition to take it from, so the text must match the one declared under hardiness.
  expect_entry(new Old_place_entry<WREN::VV_bool_entry>(old.in_crop[1], "sensitive_to_cold",
                                                        old.sensitive_to_cold, WREN::VV_bool_entry::form_1));
  expect_entry(new Old_place_entry<WREN::VV_float_32_entry>(old.in_crop[2], v_damage_cold_temp.key,
                                                            old.damage_cold_temp));
  expect_entry(new Old_place_entry<WREN::VV_float_32_entry>(old.in_crop[3], v_lethal_cold_temp.key,
                                                            old.lethal_cold_temp));

  // Ends the crop section; the three reference values for CO2 are read and written under a heading
  // of their own.
  set_current_section("CO2");
  expect_valid_float_32(v_growth_ratio_elevated_to_baseline_ppm_CO2);
  expect_valid_float_32(v_elevated_reference_CO2_conc);
  expect_valid_float_32(v_baseline_reference_CO2_conc);

  set_current_section("hardiness");
  // A short name for the definition, whose key, value and descriptions are passed one by one
  // because the noting entry is built by hand here instead of through expect_valid_int16().
  const WREN_valid_int16& days = v_salvagable_days_before_maturity;
  // Bound to the live member through days.value, so a value found here needs no further step. The
  // flag only tells get_end() to leave it alone.
  expect_entry(new Noted_entry<WREN::VV_int16_entry>(old.in_hardiness[0], days.key, days.value,
                                                     days.description1, days.description2));
  expect_entry(new Noted_entry<WREN::VV_bool_entry>(old.in_hardiness[1], "sensitive_to_cold",
                                                    sensitive_to_cold, WREN::VV_bool_entry::form_1));
  // Indexes 2 and 3 are the two temperatures, which differ only in their definition: 2 takes the
  // damage temperature and 3 the lethal one, as in in_crop above.
  for (int i = 2; i < 4; ++i) {
    const WREN_valid_float_32& temp = i == 2 ? v_damage_cold_temp : v_lethal_cold_temp;
    expect_entry(new Noted_entry<WREN::VV_float_32_entry>(old.in_hardiness[i], temp.key, temp.value,
                                                          temp.description1, temp.description2));
  }
}

void Crop_parameters::get_start()
{
  // The notes must be cleared before each read. If one stayed set from an earlier file, get_end()
  // would copy an old value that the present file does not hold, or ignore one that it does. The
  // old values themselves need no reset, since they are used only when their note is set.
  for (int i = 0; i < 4; ++i) old_hardiness.in_crop[i] = old_hardiness.in_hardiness[i] = false;
}

void Crop_parameters::get_end()
{
  // A value under [hardiness] wins over the old place.
  const Old_hardiness& old = old_hardiness;
  // Copies the old value only when the key stood under [crop] and not under [hardiness]. With
  // damage_cold_temp at -3 in the first and -8 in the second, the member keeps -8; with only the
  // -3 present, it takes -3; with neither, it keeps what it had before the read.
  if (old.in_crop[0] && !old.in_hardiness[0])
    salvagable_days_before_maturity = old.salvagable_days_before_maturity;
  if (old.in_crop[1] && !old.in_hardiness[1]) sensitive_to_cold = old.sensitive_to_cold;
  if (old.in_crop[2] && !old.in_hardiness[2]) damage_cold_temp = old.damage_cold_temp;
  if (old.in_crop[3] && !old.in_hardiness[3]) lethal_cold_temp = old.lethal_cold_temp;
  // Has to wait until the read is over, because it works from the stage text that the read brought
  // in.
  setup_stages();
  initialize_after_load();
}

void Crop_parameters::set_start()
{
  // Must come before the entries are written, since the stage text may be older than the flags
  // that were edited since the last read.
  setup_stages_string();
}

void Crop_parameters::setup_stages()
{
  // Built from nothing each time, so a stage missing from the new text does not survive from an
  // earlier one.
  stages = 0;
  // The order of the words and what separates them do not matter, and unknown words are passed
  // over without notice. For "FLOWERING MATURITY" the mask is FLOWERING_STAGE | MATURITY_STAGE.
  for (const auto& word : stage_words)
    if (contains_word(stages_string, word.label)) stages |= word.bit;
  // The two optional stages are also kept as flags. From here on the flags, and not the bits,
  // decide which words setup_stages_string() writes.
  has_flowering = (stages & FLOWERING_STAGE) != 0;
  has_grain_filling = (stages & GRAIN_FILLING_STAGE) != 0;
}

void Crop_parameters::setup_stages_string()
{
  // Replaces an empty description by the same "-" the constructor starts with, so the key is not
  // written without a value.
  if (description.empty()) set_for_writing(description, std::string("-"));
  // "NOCROP" leads every list, a new crop's too: a list written without it would gain it
  // at the next read and save, and a file would change without an edit.
  std::string list;
  // Gathered in a local copy, so that stages is handed over once, when the whole list is known.
  uint32_t with_stages = stages;
  for (const auto& word : stage_words) {
    // A word is written unless its flag says no, and only flowering and grain filling have a flag.
    // The other seven words are therefore in each list, whatever bits stages holds.
    bool written = true;
    if (word.bit == FLOWERING_STAGE)
      written = has_flowering;
    else if (word.bit == GRAIN_FILLING_STAGE)
      written = has_grain_filling;
    if (!written) continue;
    // A space follows each word, the last one included; the reader searches for words and does not
    // mind it.
    list += word.label;
    list += ' ';
    // Brings the mask into line with the list: if has_flowering was switched on after the read,
    // its word is written and its bit is added here as well.
    if (word.bit == FLOWERING_STAGE || word.bit == GRAIN_FILLING_STAGE) with_stages |= word.bit;
  }
  // The list is moved out and must not be used after this line.
  set_for_writing(stages_string, std::move(list));
  set_for_writing(stages, with_stages);
}

// Sets the parameters for bare ground, overwriting what the object held. Members that are not
// named here keep their values, among them kind, the stage text and the dormancy dates, so the
// outcome depends in part on what was there before.
void Crop_parameters::initialize_fallow()
{
  // The translation is looked up once and kept as text in the description, so it is in the
  // language in force at this call.
  description = common_translate(crop_fallow);
  land_use = FALLOW;
  // With these switches off, the vernalization and photoperiod numbers below are set to 0 as well,
  // so that no setting of an earlier crop remains beside a switch that is off.
  photoperiod = vernalization = N_fixating = perennial = sensitive_to_cold = false;
  C_species = 1;
  // Degrees C. The range from 0 to 40 is the widest that the last two numbers of the base and
  // cutoff definitions leave room for.
  deg_day_base_temp = 0;
  deg_day_cutoff_temp = 40;
  // One degree day for emergence, flowering, tuber initiation, maturity and veraison, against the
  // constructor's 100 to 1500. The chained assignment gives all five the same value, so one that
  // should differ has to be taken out of the chain.
  deg_day_emerge = deg_day_begin_flower = deg_day_tuber_initiation = deg_day_begin_maturity =
      deg_day_begin_veraison = 1;
  // These three share 1000 instead. Of them only the leaf duration started lower in the
  // constructor, at 700.
  deg_day_peak_LAI = deg_day_begin_grain_filling = deg_day_leaf_duration = 1000;
  // In metres, so 1 mm: very small but not 0, while the water uptake in the next line is exactly
  // 0.
  max_root_depth = 0.001f;
  max_water_uptake_mm = 0;
  max_LAI = 0.011f;
  initial_GAI = 0.5f;
  fract_LAI_mature = 0.8f;
  specific_leaf_area = 1;
  stem_leaf_partition = 0.5f;
  leaf_duration_sensitivity_stress = 1;
  ET_crop_coef = 1;
  // The same 5 that stands in the constructor's definition of this ratio.
  reference_biomass_water_ratio_16 = 5;
  reference_light_to_biomass = 0.003f;
  // Both limits go to 0, the lower end of their range, where a new crop has 0.8 and 0.5.
  at_pt_limit = at_pt_root_limit = 0;
  opt_temp_for_growth = 30;
  // The damage temperature stays above the lethal one, so that falling cold reaches -5 before -10.
  // A new crop has 0 for both.
  damage_cold_temp = -5;
  lethal_cold_temp = -10;
  // The critical potential lies above the wilting one in the same way: as the leaf dries, -1000 is
  // passed before -1500. Values nearer to 0 mean wetter.
  critical_leaf_water_pot = -1000;
  wilt_leaf_water_pot = -1500;
  phenologic_sensitivity_water_stress = 1;
  // Zero here, against 0.5 for a new crop.
  kc = 0;
  decomposition_time = 60;
  // Zero for both, so the values 4 and 0.7 of a new crop do not stay behind on fallow.
  residue_area_mass = OLD_straw_to_residue = 0;
  harvest_ndx_unstressed = 0.5f;
  // The unstressed index keeps the constructor's 0.5, while the four sensitivities and the
  // translocation factor in the next statement become 0.
  harvest_ndx_flowering_sensitivity = harvest_ndx_filling_sensitivity = harvest_ndx_tuber_init_sensitivity =
      harvest_ndx_tuber_growth_sensitivity = translocation_factor = 0;
  // Clears the temperatures together with the start, end and minimum factor, which in a new crop
  // include a high temperature of 10 and an end of 50.
  vernalization_low_temp = vernalization_high_temp = vernalization_start = vernalization_end =
      vernalization_min_factor = 0;
  photoperiod_start = photoperiod_end = 0;
  induce_dormancy_temp = 0;
  // A factor of 1 is neutral for an adjustment and equals the constructor's value; 0 would be the
  // bottom of the range.
  adjust_N_uptake = adjust_N_availability = 1;
  residual_N = 0;
  N_max_concentration_emerge = 0.05f;
  N_max_concentration_mature = 0.005f;
  N_min_concentration_mature = 0.012f;
  min_N_concentration_harvest = 0.03f;
  max_N_stubble = 0.007f;
  // The constructor starts this at -0.0000001 and the tolerance below at 0.0000001, both just off
  // 0. Fallow takes ordinary values from inside the ranges of the two definitions instead.
  osmotic_pot_50 = -200;
  salt_tolerance_P = 3;
  // This ratio and the two concentrations after it repeat the constructor's 1.25, 660 and 350. If
  // a starting value changes there, it has to change here too for fallow and new crops to stay
  // alike.
  growth_ratio_elevated_to_baseline_ppm_CO2 = 1.25f;
  elevated_reference_CO2_conc = 660;
  baseline_reference_CO2_conc = 350;
}

// Refreshes what is derived from values read from the file, as the last step of get_end(). Code
// that sets reference_biomass_water_ratio_16 at another time has to call this again.
void Crop_parameters::initialize_after_load()
{
  // A file with biomass_water_ratio 6.5 fills only the 16 member; without this copy the 32 member
  // would still hold the value from before the read.
  reference_biomass_water_ratio_32 = reference_biomass_water_ratio_16;
}
