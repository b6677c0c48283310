/*
 * Edits one crop parameter record on thirteen pages, with bars, boxes and buttons bound directly
 * to the record's fields. A static table places the controls and gives each its page; which of
 * them are visible then depends on the record, chiefly on the harvest kind and whether the crop is
 * perennial. The page list and the current page keep each other in step, and a class choice can
 * replace the whole record by a default file. One value is held in other units than the file uses
 * and is converted around each read and write. The document supplies the record, its name and its
 * validation report.
 */
#include "agrotope/windows/editors/crop_editor.h"

#include <wx/window.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "agrotope/cpp/options.h"
#include "agrotope/cpp/suite_paths.h"
#include "agrotope/windows/editors/editor_document.h"
#include "platform/gui/form_panel.h"
#include "platform/os/path_map.h"
#include "platform/os/regular_file.h"
#include "platform/ui/prompter.h"
#include "platform/ui/ui.h"
#include "wren/format/vv_file.h"
#include "wren/jiv/button.h"
#include "wren/jiv/date_requestor.h"
#include "wren/jiv/edit.h"
#include "wren/jiv/edit_bar.h"
#include "wren/jiv/list_box.h"
#include "wren/translator.h"

using platform::gui::Control_kind;
using platform::gui::Dialog_template;
using platform::gui::Template_item;
namespace C = crop_editor;

namespace {

constexpr Control_kind button = Control_kind::push_button;
constexpr Control_kind radio = Control_kind::radio_button;
constexpr Control_kind check = Control_kind::check_box;
constexpr Control_kind drawn = Control_kind::owner_drawn;

// The pages at the left, the page list and the buttons at the right. A bar fills a row of
// the page; the harvest index bar 1330 stands beside its heading 1309. Alternatives that
// are never shown together share a place: on page 7 the flowering and filling bars, the
// tuber bars and the fruit bars; on page 9 1421 where 1415 stands; on page 12 the note
// "not applicable" where the dormancy temperature stands.
constexpr int bar_x = 4, bar_w = 356, bar_h = 12, row = 14;
// The thermal time bars, beside their heading or check box.
constexpr int stage_x = 68, stage_w = 292;
// Top of row n on a page: r(0) is 4 and r(3) is 4 + 3 * 14 = 46. A bar is 12 high, which leaves 2
// units between rows. The thermal time bars start at 68 and are 292 wide, so they end at 360 like
// the full bars (4 + 356).
constexpr int r(int n)
{
  return 4 + n * row;
}

// The third value is the page, 0 for controls that stay on every page. shown_controls and
// show_hide_controls walk this table, while the constructor gives the same page again in each
// control's layout, so the two must agree. Radio buttons with the same last number set the same
// record field: 1 the land use, 2 the pathway, 3 the harvest kind.
constexpr Template_item crop_items[] = {
    {C::page_list, Control_kind::list_box, 0, "page list", 364, 4, 89, 138},

    // Page 1, classification.
    {C::description_label, drawn, 1, "Description", 4, 4, 60, 12},
    {C::description_edit, Control_kind::edit, 1, "", 68, 3, 292, 14},
    {C::crop_class_combo, Control_kind::combo_box, 1, "ComboBox1", 4, 24, 160, 14},
    {C::load_defaults_button, button, 1, "<- Load defaults", 168, 24, 80, 14},
    {C::landuse_label, drawn, 1, "Land use:", 4, 46, 170, 12},
    {C::row_crop_radio, radio, 1, "Row crops", 12, 62, 132, 10, 1},
    {C::small_grain_radio, radio, 1, "Small grain", 12, 75, 132, 10, 1},
    {C::close_seed_radio, radio, 1, "Close seed legume", 12, 88, 132, 10, 1},
    {C::pasture_radio, radio, 1, "Pasture", 12, 101, 132, 10, 1},
    {C::photosynthetic_label, drawn, 1, "Photosynthetic pathway", 186, 46, 174, 12},
    {C::C3_radio, radio, 1, "C3", 194, 62, 100, 10, 2},
    {C::C4_radio, radio, 1, "C4", 194, 75, 100, 10, 2},
    {C::perennial_check, check, 1, "Perennial", 186, 101, 174, 10},

    // Page 2, growth.
    {C::biomass_water_ratio_bar, drawn, 2, "Biomass-transpiration coefficient ", bar_x, r(0), bar_w, bar_h},
    {C::light_to_biomass_bar, drawn, 2, "Light to above ground biomass conversion", bar_x, r(1), bar_w,
     bar_h},
    {C::at_pt_limit_bar, drawn, 2, "At/Pt ratio where canopy growth ceases", bar_x, r(2), bar_w, bar_h},
    {C::at_pt_root_limit_bar, drawn, 2, "At/Pt ratio where rootgrowth ceases", bar_x, r(3), bar_w, bar_h},
    {C::opt_temp_for_growth_bar, drawn, 2, "Optimum temperature for early growth", bar_x, r(4), bar_w, bar_h},
    {C::max_water_uptake_bar, drawn, 2, "Maximum water uptake", bar_x, r(5), bar_w, bar_h},
    {C::crit_leaf_wtr_pot_bar, drawn, 2, "Critical leaf water potential", bar_x, r(6), bar_w, bar_h},
    {C::wilt_leaf_wtr_pot_bar, drawn, 2, "Wilting leaf water potential", bar_x, r(7), bar_w, bar_h},

    // Page 3, morphology.
    {C::max_root_depth_bar, drawn, 3, "Maximum rooting depth", bar_x, r(0), bar_w, bar_h},
    {C::initial_GAI_bar, drawn, 3, "Initial GAI", bar_x, r(1), bar_w, bar_h},
    {C::max_LAI_bar, drawn, 3, "Maximum leaf area index (LAI)", bar_x, r(2), bar_w, bar_h},
    {C::frac_LAI_mature_bar, drawn, 3, "Fraction of max. LAI at physiological maturity", bar_x, r(3), bar_w,
     bar_h},
    {C::specific_leaf_area_bar, drawn, 3, "Specfic leaf area", bar_x, r(4), bar_w, bar_h},
    {C::leaf_stem_partition_bar, drawn, 3, "Leaf stem partition", bar_x, r(5), bar_w, bar_h},
    {C::leaf_duration_bar, drawn, 3, "Leaf duration (deg-days)", bar_x, r(6), bar_w, bar_h},
    {C::kc_bar, drawn, 3, "Extinction coefficient for solar radiation", bar_x, r(7), bar_w, bar_h},
    {C::leaf_duration_sens_bar, drawn, 3, "Leaf duration sensitivity to water stress", bar_x, r(8), bar_w,
     bar_h},
    {C::ET_crop_coef_bar, drawn, 3, "ET crop coefficient", bar_x, r(9), bar_w, bar_h},

    // Page 4, phenology: the thermal time bars, each beside its "Degree days" heading or its
    // stage's check box.
    {C::DD_base_temp_bar, drawn, 4, "Base temperature", bar_x, r(0), bar_w, bar_h},
    {C::DD_cutoff_temp_bar, drawn, 4, "Cutoff temperature", bar_x, r(1), bar_w, bar_h},
    {C::pheno_sens_bar, drawn, 4, "Phenologic sensitivity to water stress", bar_x, r(2), bar_w, bar_h},
    {C::DDD_emerge_label, drawn, 4, "Degree days", 4, r(3) + 4, 60, bar_h},
    {C::DD_emerge_bar, drawn, 4, "Deg days emerge", stage_x, r(3) + 4, stage_w, bar_h},
    {C::DDD_tuber_init_label, drawn, 4, "Degree days", 4, r(4) + 4, 60, bar_h},
    {C::DD_tuber_init_bar, drawn, 4, "Tuber initiation", stage_x, r(4) + 4, stage_w, bar_h},
    {C::flowering_check, check, 4, "Flowering", 4, r(5) + 5, 62, 10},
    {C::DD_begin_flower_bar, drawn, 4, "Begin flowering", stage_x, r(5) + 4, stage_w, bar_h},
    {C::grainfilling_check, check, 4, "Grain filling", 4, r(6) + 5, 62, 10},
    {C::DD_begin_grain_fill_bar, drawn, 4, "Begin grain filling", stage_x, r(6) + 4, stage_w, bar_h},
    {C::DDD_peak_LAI_label, drawn, 4, "Degree days", 4, r(7) + 4, 60, bar_h},
    {C::peak_LAI_bar, drawn, 4, "Peak LAK", stage_x, r(7) + 4, stage_w, bar_h},
    {C::DDD_begin_maturity_label, drawn, 4, "Degree days", 4, r(8) + 4, 60, bar_h},
    {C::DD_begin_maturity_bar, drawn, 4, "Physiological maturity", stage_x, r(8) + 4, stage_w, bar_h},
    {C::DD_veraison_bar, drawn, 4, "Veraison", stage_x, r(9) + 4, stage_w, bar_h},

    // Page 5, vernalization.
    {C::vernalization_check, check, 5, "Vernalization", 4, r(0), 200, 10},
    {C::vern_low_temp_bar, drawn, 5, "Low temperature for optimal vernalization", bar_x, r(1), bar_w, bar_h},
    {C::vern_high_temp_bar, drawn, 5, "High temperature for optimal vernalization", bar_x, r(2), bar_w,
     bar_h},
    {C::vern_start_bar, drawn, 5, "Degree day requirement to start", bar_x, r(3), bar_w, bar_h},
    {C::vern_end_bar, drawn, 5, "Degree day requirement to complete", bar_x, r(4), bar_w, bar_h},
    {C::vern_min_factor_bar, drawn, 5, "Minimum vernalization factor", bar_x, r(5), bar_w, bar_h},

    // Page 6, photoperiod.
    {C::photoperiod_check, check, 6, "Photoperiod", 4, r(0), 200, 10},
    {C::photo_period_label, drawn, 6, "Day length photo period", 4, r(1), 356, 12},
    {C::photoperiod_start_bar, drawn, 6, "For insensitivity", bar_x, r(2), bar_w, bar_h},
    {C::photoperiod_end_bar, drawn, 6, "To inhibit flowering", bar_x, r(3), bar_w, bar_h},

    // Page 7, harvest.
    {C::harvestclass_label, drawn, 7, "Harvest classification", 4, 4, 356, 12},
    {C::harvest_grains_radio, radio, 7, "Grain crop", 12, 19, 92, 10, 3},
    {C::harvest_rootcrop_radio, radio, 7, "Root crop", 12, 31, 92, 10, 3},
    {C::harvest_tubercrop_radio, radio, 7, "Tuber crop", 12, 43, 92, 10, 3},
    {C::harvest_leafcrop_radio, radio, 7, "Leaf crop", 108, 19, 92, 10, 3},
    {C::harvest_pasture_radio, radio, 7, "Pasture", 108, 31, 92, 10, 3},
    {C::harvest_tea_radio, radio, 7, "Tea", 108, 43, 92, 10, 3},
    {C::harvest_wine_grape_radio, radio, 7, "Wine grape", 204, 19, 92, 10, 3},
    {C::sens_water_stress_label, drawn, 7, "Sensitivity to water stress:", 4, 60, 100, bar_h},
    {C::ndx_growth_bar, drawn, 7, "", 108, 60, 252, bar_h},
    {C::ndx_unstressed_bar, drawn, 7, "Unstressed index", bar_x, 74, bar_w, bar_h},
    {C::ndx_flowering_bar, drawn, 7, "during flowering", bar_x, 88, bar_w, bar_h},
    {C::ndx_filling_bar, drawn, 7, "during filling", bar_x, 102, bar_w, bar_h},
    {C::ndx_tuber_init_bar, drawn, 7, "during tuber initiation", bar_x, 88, bar_w, bar_h},
    {C::ndx_tuber_growth_bar, drawn, 7, "during tuber growth", bar_x, 102, bar_w, bar_h},
    {C::max_fruit_load_bar, drawn, 7, "Max fruit load (fresh weight)", bar_x, 88, bar_w, bar_h},
    {C::fract_total_solids_bar, drawn, 7, "Fraction of total solids", bar_x, 102, bar_w, bar_h},
    {C::translocation_bar, drawn, 7, "Translocation factor", bar_x, 116, bar_w, bar_h},

    // Page 8, residue.
    {C::decomposition_time_bar, drawn, 8, "Residue decomposition time coefficient", bar_x, r(0), bar_w,
     bar_h},
    {C::residue_area_mass_bar, drawn, 8, "Area to mass ratio of residue cover", bar_x, r(1), bar_w, bar_h},

    // Page 9, nitrogen.
    {C::nitrogen_fixation_check, check, 9, "Nitrogen fixation enabled", 4, r(0), 200, 10},
    {C::adjust_N_uptake_bar, drawn, 9, "Nitrogen uptake adjustment", bar_x, r(1), bar_w, bar_h},
    {C::adjust_N_avail_bar, drawn, 9, "Nitrogen availability adjustment", bar_x, r(2), bar_w, bar_h},
    {C::residual_N_bar, drawn, 9, "Residual nitrogen", bar_x, r(3), bar_w, bar_h},
    {C::N_max_conc_emerge_bar, drawn, 9, "Maximum N concentration during early growth", bar_x, r(4), bar_w,
     bar_h},
    {C::N_max_conc_mature_bar, drawn, 9, "Maximim N concentration a maturity", bar_x, r(5), bar_w, bar_h},
    {C::min_N_conc_harvest_bar, drawn, 9, "Minimum N concentration a harvest ", bar_x, r(5), bar_w, bar_h},
    {C::N_min_conc_mature_bar, drawn, 9, "Minimum N concentration at maturity", bar_x, r(6), bar_w, bar_h},
    {C::max_N_stubble_bar, drawn, 9, "Maximum N content of standing stubble", bar_x, r(7), bar_w, bar_h},

    // Page 10, salinity.
    {C::for_50_yield_bar, drawn, 10, "for 50% yield reduction", bar_x, r(0), bar_w, bar_h},
    {C::salt_tolerance_bar, drawn, 10, "Van-Genuchten salinity tolerance exp", bar_x, r(1), bar_w, bar_h},

    // Page 11, CO2.
    {C::base_ref_CO2_conc_bar, drawn, 11, "Baseline reference atmospheric CO2 concentration", bar_x, r(0),
     bar_w, bar_h},
    {C::elev_ref_CO2_conc_bar, drawn, 11, "Elevated reference atmospheric CO2 concentration", bar_x, r(1),
     bar_w, bar_h},
    {C::CO2_growth_ratio_bar, drawn, 11,
     "Ratio of growth at elevated reference and 350 ppm atmospheric CO2 concentration", bar_x, r(2), bar_w,
     bar_h},

    // Page 12, dormancy.
    {C::induce_dormancy_temp_bar, drawn, 12, "Average temperature for 7 consecutive days to induce dormancy",
     bar_x, r(0), bar_w, bar_h},
    {C::dormancy_NA_label, drawn, 12, "Not applicable for this crop", 4, r(0), 356, 12},
    {C::start_dormancy_valid_label, drawn, 12, "First date to start looking for dormancy", 4, 24, 260, 12},
    {C::start_dormancy_valid_button, button, 12, "Button", 268, 23, 92, 14},
    {C::leave_dormancy_valid_label, drawn, 12, "First date to start looking for restart after dormancy", 4,
     42, 260, 12},
    {C::leave_dormancy_valid_button, button, 12, "Button", 268, 41, 92, 14},

    // Page 13, cold hardiness.
    {C::sens_cold_check, check, 13, "Sensitive to cold temperatures", 4, r(0), 200, 10},
    {C::damage_cold_temp_bar, drawn, 13, "Cold temperature that begins to damage crop", bar_x, r(1), bar_w,
     bar_h},
    {C::lethal_cold_temp_bar, drawn, 13, "Cold temperature lethal to crop", bar_x, r(2), bar_w, bar_h},
    {C::salvagable_days_bar, drawn, 13, "Number of days before maturity to salvage yield", bar_x, r(3), bar_w,
     bar_h},

    {1, button, 0, "OK", 364, 146, 89, 14},
    {2, button, 0, "Cancel", 364, 162, 89, 14},
    {JIV::save_as_button, button, 0, "Save as", 364, 178, 89, 14},
    {9, button, 0, "Help", 364, 194, 89, 14},
};

constexpr Dialog_template crop_template{C::dialog, "CROP", 457, 212, crop_items};

const JIV_dialog_layout_translating LO_CropDialog = {C::dialog, 0, 0, 0, 0, 5, "crop\\general.htm", 0};

constexpr std::uint32_t bar_styles = 0xA010;

// The page list's entries (page k + 1 for entry k); 0 stands for the untranslated "CO2".
constexpr int page_phrases[C::page_count] = {87, 423, 99, 28, 63, 14, 425, 458, 96, 214, 0, 105, 106};
const char* const page_help[C::page_count + 1] = {"crop\\general.htm",     "crop\\classification.htm",
                                                  "crop\\growth.htm",      "crop\\morphology.htm",
                                                  "crop\\phenology.htm",   "crop\\vernalization.htm",
                                                  "crop\\photoperiod.htm", "crop\\harvest.htm",
                                                  "crop\\residue.htm",     "crop\\nitrogen.htm",
                                                  "crop\\salinity.htm",    "crop\\co2.htm",
                                                  "crop\\dormancy.htm",    "crop\\cold.htm"};

// The crop classes: the list's text as one phrase, or "%s (%s)" of two; 0 and no second
// phrase for the untranslated wine grape.
struct Crop_class {
  // Goes through crop_text, so the editor's own wording wins over the phrase table.
  int phrase;
  // The part shown in brackets, or 0 for none.
  int qualifier;
};
// The position is the class number: SetupWindow adds the names in this order, and get_crop_class
// uses the selected index both here and in default_crop_files. A class added or moved here must be
// added or moved there too.
constexpr Crop_class crop_classes[C::class_count] = {
    {88, 89}, {88, 91}, {436, 0}, {435, 422}, {441, 422}, {90, 0},  {445, 89}, {445, 91},
    {437, 0}, {438, 0}, {430, 0}, {433, 0},   {442, 0},   {428, 0}, {443, 0},  {0, 0},
};

// Phrases whose numbers the suite's phrase table gives another meaning elsewhere (an output
// variable, a practice description): the editor says what it means itself. The captions of
// that kind (9, 94 and 703) are left out of their layouts, so the template's text stays.
struct Own_text {
  int phrase;
  const char* text;
};
constexpr Own_text own_texts[] = {{96, "Nitrogen"}, {435, "Maize"}, {437, "Potato"}};

// The own texts are searched first and any other number goes to the common translation. The page
// list and the class list use this; captions given to a control by phrase number do not pass
// through here.
const char* crop_text(int phrase)
{
  for (const Own_text& own : own_texts)
    if (own.phrase == phrase) return own.text;
  return common_translate(phrase);
}

constexpr int phrase_load_defaults_caption = 87;
// The two unit phrases belong to values a factor of 1000 apart: the number shown with the editor's
// phrase is 1000 times the one shown with the file's. They must be switched together with the
// value.
constexpr int phrase_editor_units = 661;
constexpr int phrase_file_units = 662;

// Both ends count as errors, and a status outside the range does not. leave_control therefore
// holds the user back only for these.
bool is_error(Validation_status status)
{
  return status >= error_low_status && status <= error_high_status;
}

// The class list: picking a class changes nothing in the record (only Load defaults does),
// so it leaves the modified flag as it was.
class Class_list : public JIV_combo_box {
 public:
  using JIV_combo_box::JIV_combo_box;
  // The base class may mark the data as modified when a choice is made, so the flag is taken
  // before the call and put back after it. A record that was already modified stays modified.
  void load_selected_value() override
  {
    const bool was_modified = get_modified();
    JIV_combo_box::load_selected_value();
    set_modified(was_modified);
  }
};

// Phrase 0 is tested first because it has no text to look up. {435, 422} gives "Maize (...)" with
// phrase 422 in the brackets, and {436, 0} gives the text of phrase 436 alone.
std::string class_text(const Crop_class& c)
{
  if (c.phrase == 0) return "Wine grape";
  if (c.qualifier == 0) return crop_text(c.phrase);
  return std::string(crop_text(c.phrase)) + " (" + crop_text(c.qualifier) + ")";
}

}  // namespace

// Names without folder or extension, in the order of crop_classes: index 3 is maize and leads to
// "MAIZE.crp". get_crop_class adds the suite's default crop folder and the extension.
const char* const crop_editor::default_crop_files[class_count] = {
    "SPRGBRLY", "WNTRBRLY", "MILLET",  "MAIZE",  "SORGHUM", "SUNFLWR", "SPRGWHT", "WNTRWHT",
    "POTATO",   "SUGRBEET", "DRYBEAN", "LENTIL", "SOYBEAN", "ALFALFA", "TEA",     "WINEGRAPE"};

// Built on the first call and shared afterwards; it refers to crop_template, which has static
// lifetime.
const platform::gui::Dialog_templates& crop_editor::templates()
{
  static const platform::gui::Dialog_templates module{&crop_template};
  return module;
}

// Works only from its arguments and touches no window. It begins with every table item of the
// page, then adds or removes those that depend on the record; a page without a case below keeps
// all its controls. Page 0 gives an empty set, because the controls common to all pages are not
// this function's concern.
std::set<int> crop_editor::shown_controls(int page, const Crop_parameters& record)
{
  std::set<int> shown;
  for (const Template_item& item : crop_template.items)
    if (item.page == page && page != 0) shown.insert(item.id);
  // Adding an ID already in the set or removing one that is not there has no effect, so the calls
  // below can state the wanted result without looking at what the table put in.
  auto show = [&shown](int id, bool on) {
    if (on)
      shown.insert(id);
    else
      shown.erase(id);
  };
  const bool perennial = record.perennial;
  const std::uint8_t kind = record.kind;
  // These are the values the harvest radio buttons on page 7 store in kind. The remaining ones, 2
  // root crop, 4 leaf crop and 6 tea, have no name here and fall under "other".
  constexpr std::uint8_t seed = 1, tuber = 3, pasture = 5, wine_grape = 7;
  switch (page) {
    case 3:
      // Both leaf duration controls leave the page for a perennial crop; the other bars of this
      // page do not depend on the record.
      show(leaf_duration_bar, !perennial);
      show(leaf_duration_sens_bar, !perennial);
      break;
    case 4:
      show(DD_tuber_init_bar, kind == tuber);
      show(DDD_tuber_init_label, kind == tuber);
      // Tuber initiation and grain filling exclude each other. For a tuber crop the check box
      // goes, and the grain filling bar goes with it even when has_grain_filling is still set from
      // an earlier kind.
      show(grainfilling_check, kind != tuber);
      show(DD_begin_flower_bar, record.has_flowering);
      show(DD_begin_grain_fill_bar, record.has_grain_filling && kind != tuber);
      show(DDD_peak_LAI_label, !perennial);
      show(peak_LAI_bar, !perennial);
      show(DD_veraison_bar, kind == wine_grape);
      // Maturity is hidden for perennial crops except the wine grape. A perennial of kind 7
      // therefore shows both veraison and maturity, while a perennial pasture shows neither.
      show(DD_begin_maturity_bar, !perennial || kind == wine_grape);
      show(DDD_begin_maturity_label, !perennial || kind == wine_grape);
      break;
    case 7: {
      // Kinds 2, 4 and 6 have no sensitivity by stage and get the single growth bar beside the
      // heading. For kind 1 the flowering and filling bars take its part, for kind 3 the two tuber
      // bars.
      const bool other = kind != seed && kind != tuber && kind != pasture && kind != wine_grape;
      // Pasture and wine grape use no unstressed index, so the heading goes with the bar. Kind 7
      // is left with fruit load, total solids and translocation, and kind 5 with only the
      // classification.
      const bool unstressed = kind != pasture && kind != wine_grape;
      show(ndx_unstressed_bar, unstressed);
      show(sens_water_stress_label, unstressed);
      show(ndx_growth_bar, other);
      show(ndx_flowering_bar, kind == seed);
      show(ndx_filling_bar, kind == seed);
      show(ndx_tuber_init_bar, kind == tuber);
      show(ndx_tuber_growth_bar, kind == tuber);
      show(translocation_bar, kind == seed || kind == wine_grape);
      show(max_fruit_load_bar, kind == wine_grape);
      show(fract_total_solids_bar, kind == wine_grape);
      break;
    }
    case 9:
      // The harvest concentration and the maximum at maturity occupy the same row, so their
      // conditions must stay opposites; otherwise one bar would cover the other.
      show(min_N_conc_harvest_bar, perennial);
      show(N_max_conc_mature_bar, !perennial);
      show(N_min_conc_mature_bar, !perennial);
      show(max_N_stubble_bar, !perennial);
      break;
    case 12:
      // The temperature bar and the "not applicable" note start at the same place, and exactly one
      // of them is shown. The two dates follow the temperature.
      show(induce_dormancy_temp_bar, perennial);
      show(start_dormancy_valid_label, perennial);
      show(start_dormancy_valid_button, perennial);
      show(leave_dormancy_valid_label, perennial);
      show(leave_dormancy_valid_button, perennial);
      show(dormancy_NA_label, !perennial);
      break;
    default:
      break;
  }
  return shown;
}

// ---- the record ------------------------------------------------------------------------

Edited_crop_parameters::Edited_crop_parameters()
{
  // The base class starts with a value in file units. Scaling it here gives a new record the same
  // units as one that has been read and converted back.
  reference_light_to_biomass *= 1000.0f;
  v_light_to_biomass.set_units_phrase(phrase_editor_units);
}

// The guard keeps a second call from dividing twice. Both sides of the conversion are remembered
// for to_editor_units: an editor value of 35000, for example, is stored as editor_value, and 35
// goes into the record and file_value.
void Edited_crop_parameters::to_file_units()
{
  if (in_file_units) return;
  editor_value = reference_light_to_biomass;
  file_value = editor_value / 1000.0f;
  reference_light_to_biomass = file_value;
  v_light_to_biomass.set_units_phrase(phrase_file_units);
  in_file_units = true;
}

void Edited_crop_parameters::to_editor_units()
{
  // A value the read or write left alone comes back exactly as it was; a value read from a
  // file is scaled.
  if (reference_light_to_biomass == file_value)
    reference_light_to_biomass = editor_value;
  else
    reference_light_to_biomass *= 1000.0f;
  v_light_to_biomass.set_units_phrase(phrase_editor_units);
  in_file_units = false;
}

// The conversion comes before the base class begins, so that a field the file leaves out still
// holds a value in file units when the read ends.
void Edited_crop_parameters::get_start()
{
  to_file_units();
  Valid_crop_parameters::get_start();
}

void Edited_crop_parameters::get_end()
{
  // The base class finishes first, while the value and its unit phrase are still those of the
  // file. The test afterwards keeps an end without its start from scaling a value that is already
  // in editor units.
  Valid_crop_parameters::get_end();
  if (in_file_units) to_editor_units();
}

void Edited_crop_parameters::set_start()
{
  // A write needs the same bracket as a read: from here until set_end the record holds file units,
  // so nothing should show or edit the value in between.
  to_file_units();
  Valid_crop_parameters::set_start();
}

void Edited_crop_parameters::set_end()
{
  // The base class closes the write on file units, then the editor's value returns. As the write
  // did not change it, it comes back exactly.
  Valid_crop_parameters::set_end();
  if (in_file_units) to_editor_units();
}

// ---- the dialog ------------------------------------------------------------------------

namespace {

// The ID is narrowed to 16 bits and the page to 8, which the numbers in the template fit. Place
// and size come from crop_items, so only the page, help topic and common style are given here.
JIV_static_edit_layout bar_layout(int id, int page, const char* help)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, help, bar_styles, 0};
}

// Phrase 0 leaves the text of the template in place, as for the pasture, C3 and C4 radio buttons.
JIV_static_layout_translating caption_layout(int id, int page, int phrase, const char* help)
{
  return {static_cast<std::int16_t>(id), static_cast<std::int8_t>(page), 0, 0, 0, 0, phrase, help, 0, 0};
}

}  // namespace

// Binds every control to a field of the record by reference, so the record has to outlive the
// dialog and edits reach it without a copying step. Each control's ID must exist in crop_items.
// Values that depend on a tick also take the ticked field as their enabled flag.
CropDialog::CropDialog(Valid_crop_parameters& record, wxWindow* parent, JIV_hosting hosting)
    : Data_record_dialog(record, parent, LO_CropDialog, C::templates(), hosting), record(record)
{
  // Inside this constructor r is the record and hides the row function r used in the template
  // table.
  Valid_crop_parameters& r = record;
  // Besides creating the bar, this registers its window with the number behind it, which is how
  // leave_control finds what to validate. A bar created without this helper would never be checked
  // on leaving. The stored function refers to the number in the record, not to a copy, and so
  // reads the current value.
  auto float_bar = [this](WREN_valid_float_32& number, bool& enabled, int id, int page, const char* help) {
    auto* bar = new JIV::Float_bar(number, enabled, this, bar_layout(id, page, help));
    number_bars.push_back({bar->get_window(), &number, [&number] { return double(number.value); }});
  };
  // The same registration for 16-bit numbers. Turning the value into a double lets leave_control
  // compare float and integer bars in one way.
  auto int_bar = [this](WREN_valid_int16& number, bool& enabled, int id, int page, const char* help) {
    auto* bar = new JIV::Int_bar(number, enabled, this, bar_layout(id, page, help));
    number_bars.push_back({bar->get_window(), &number, [&number] { return double(number.value); }});
  };
  auto label = [this](int id, int page, int phrase, const char* help) {
    new JIV_label(this, caption_layout(id, page, phrase, help));
  };
  auto check_box = [this](bool& value, int id, int page, int phrase, const char* help) {
    new JIV_check_box(value, this, caption_layout(id, page, phrase, help));
  };
  auto radio_button = [this](std::uint8_t& value, std::uint8_t select_value, int id, int page, int phrase,
                             const char* help) {
    new JIV_radio_button(value, select_value, this, caption_layout(id, page, phrase, help));
  };
  // The shared flag for bars that no check box governs. The others are given a bool of the record
  // in its place.
  bool& always = JIV::common_enabled;

  page_list_box = new JIV_list_box(this, caption_layout(C::page_list, 0, 0, nullptr));

  // Page 1, classification.
  const char* const landuse = "crop\\classification.htm#landuse";
  const char* const pathway = "crop\\classification.htm#photosynthetic_pathway";
  label(C::description_label, 1, 793, "crop\\classification.htm#description");
  // The choice is bound to a text of its own and not to a crop parameter. get_crop_class later
  // reads the selected index, and nothing is loaded until the button beside the list is pressed.
  crop_class_combo_box =
      new Class_list(unused_crop_class_description, this,
                     caption_layout(C::crop_class_combo, 1, 0, "crop\\classification.htm"));
  new JIV_button(this, caption_layout(C::load_defaults_button, 1, 0, "crop\\classification.htm"));
  new JIV_text_edit(
      r.description, this,
      JIV_static_edit_layout{C::description_edit, 1, 0, 0, 0, "crop\\classification.htm#description", 0, 0});
  label(C::landuse_label, 1, 13, landuse);
  // The four buttons write 1 to 4 into one byte, and the selected one is the button whose number
  // equals it.
  radio_button(r.land_use, 1, C::row_crop_radio, 1, 700, landuse);
  radio_button(r.land_use, 2, C::small_grain_radio, 1, 701, landuse);
  radio_button(r.land_use, 3, C::close_seed_radio, 1, 702, landuse);
  radio_button(r.land_use, 4, C::pasture_radio, 1, 0, landuse);
  label(C::photosynthetic_label, 1, 0, pathway);
  // The stored value is not the number in the caption: C3 is stored as 1 and C4 as 0.
  radio_button(r.C_species, 1, C::C3_radio, 1, 0, pathway);
  radio_button(r.C_species, 0, C::C4_radio, 1, 0, pathway);
  check_box(r.perennial, C::perennial_check, 1, 100, "crop\\classification.htm#perennial");

  // Page 2, growth.
  float_bar(r.v_biomass_water_ratio, always, C::biomass_water_ratio_bar, 2,
            "crop\\growth.htm#biomass_transp_coef");
  float_bar(r.v_light_to_biomass, always, C::light_to_biomass_bar, 2, "crop\\growth.htm#light_biomass_conv");
  float_bar(r.v_at_pt_limit, always, C::at_pt_limit_bar, 2, "crop\\growth.htm#AtPt_ratio");
  float_bar(r.v_at_pt_root_limit, always, C::at_pt_root_limit_bar, 2, "crop\\growth.htm#AtPt_ratio_root");
  float_bar(r.v_opt_temp_for_growth, always, C::opt_temp_for_growth_bar, 2, "crop\\growth.htm#opt_temp");
  float_bar(r.v_max_water_uptake, always, C::max_water_uptake_bar, 2, "crop\\growth.htm#max_water_uptake");
  float_bar(r.v_critical_leaf_water_pot, always, C::crit_leaf_wtr_pot_bar, 2,
            "crop\\growth.htm#crit_leaf_water_pot");
  float_bar(r.v_wilt_leaf_water_pot, always, C::wilt_leaf_wtr_pot_bar, 2,
            "crop\\growth.htm#wilt_leaf_water_pot");

  // Page 3, morphology.
  float_bar(r.v_max_root_depth, always, C::max_root_depth_bar, 3, "crop\\morphology.htm#max_root_depth");
  float_bar(r.v_initial_GAI, always, C::initial_GAI_bar, 3, "crop\\morphology.htm#max_LAI");
  float_bar(r.v_max_LAI, always, C::max_LAI_bar, 3, "crop\\morphology.htm#max_LAI");
  float_bar(r.v_fract_LAI_mature, always, C::frac_LAI_mature_bar, 3,
            "crop\\morphology.htm#fract_max_LAI_mature");
  float_bar(r.v_specific_leaf_area, always, C::specific_leaf_area_bar, 3,
            "crop\\morphology.htm#spec_leaf_area");
  float_bar(r.v_stem_leaf_partition, always, C::leaf_stem_partition_bar, 3,
            "crop\\morphology.htm#leaf_stem_part");
  int_bar(r.v_deg_day_leaf_duration, always, C::leaf_duration_bar, 3, "crop\\morphology.htm#leaf_duration");
  float_bar(r.v_kc, always, C::kc_bar, 3, "crop\\morphology.htm#extinct_coef");
  float_bar(r.v_leaf_duration_sensitivity_stress, always, C::leaf_duration_sens_bar, 3,
            "crop\\morphology.htm#leaf_duration_sens");
  float_bar(r.v_ET_crop_coef, always, C::ET_crop_coef_bar, 3, "crop\\morphology.htm#ET_crop_coef");

  // Page 4, phenology.
  const char* const thermal = "crop\\phenology.htm#thermal_time_req";
  float_bar(r.v_deg_day_base_temp, always, C::DD_base_temp_bar, 4, "crop\\phenology.htm#base_cutoff_temp");
  float_bar(r.v_deg_day_cutoff_temp, always, C::DD_cutoff_temp_bar, 4,
            "crop\\phenology.htm#base_cutoff_temp");
  float_bar(r.v_phenologic_sensitivity_water_stress, always, C::pheno_sens_bar, 4,
            "crop\\phenology.htm#phen_sens_water");
  label(C::DDD_emerge_label, 4, 659, thermal);
  int_bar(r.v_deg_day_emerge, always, C::DD_emerge_bar, 4, thermal);
  label(C::DDD_tuber_init_label, 4, 659, thermal);
  int_bar(r.v_deg_day_tuber_initiation, always, C::DD_tuber_init_bar, 4, thermal);
  label(C::DDD_peak_LAI_label, 4, 659, thermal);
  int_bar(r.v_deg_day_peak_LAI, always, C::peak_LAI_bar, 4, thermal);
  // This tick acts twice: it is the enabled flag of the bar created next, and shown_controls takes
  // the bar off the page while it is off. Grain filling below works in the same way.
  check_box(r.has_flowering, C::flowering_check, 4, 92, nullptr);
  int_bar(r.v_deg_day_begin_flower, r.has_flowering, C::DD_begin_flower_bar, 4, thermal);
  check_box(r.has_grain_filling, C::grainfilling_check, 4, 93, nullptr);
  int_bar(r.v_deg_day_begin_grain_filling, r.has_grain_filling, C::DD_begin_grain_fill_bar, 4, thermal);
  label(C::DDD_begin_maturity_label, 4, 659, thermal);
  int_bar(r.v_deg_day_begin_maturity, always, C::DD_begin_maturity_bar, 4, thermal);
  int_bar(r.v_deg_day_begin_veraison, always, C::DD_veraison_bar, 4, thermal);

  // Page 5, vernalization.
  float_bar(r.v_vernalization_low_temp, r.vernalization, C::vern_low_temp_bar, 5,
            "crop\\vernalization.htm#vern_Tlow");
  float_bar(r.v_vernalization_high_temp, r.vernalization, C::vern_high_temp_bar, 5,
            "crop\\vernalization.htm#vern_Thigh");
  float_bar(r.v_vernalization_start, r.vernalization, C::vern_start_bar, 5,
            "crop\\vernalization.htm#req_to_start");
  float_bar(r.v_vernalization_end, r.vernalization, C::vern_end_bar, 5,
            "crop\\vernalization.htm#req_to_complete");
  float_bar(r.v_vernalization_min_factor, r.vernalization, C::vern_min_factor_bar, 5,
            "crop\\vernalization.htm#min_factor");
  // All five bars of the page take this field as their enabled flag. shown_controls has no case
  // for page 5, so they stay on the page when the tick is removed, unlike the flowering bar on
  // page 4.
  check_box(r.vernalization, C::vernalization_check, 5, 63, "crop\\vernalization.htm#enable_checkbox");

  // Page 6, photoperiod.
  float_bar(r.v_photoperiod_start, r.photoperiod, C::photoperiod_start_bar, 6,
            "crop\\photoperiod.htm#daylength_inh");
  float_bar(r.v_photoperiod_end, r.photoperiod, C::photoperiod_end_bar, 6,
            "crop\\photoperiod.htm#daylength_ins");
  // As on page 5, the tick only governs the enabled flag of the two day length bars and does not
  // remove them.
  check_box(r.photoperiod, C::photoperiod_check, 6, 14, "crop\\photoperiod.htm#enable_checkbox");
  label(C::photo_period_label, 6, 0, "crop\\photoperiod.htm");

  // Page 7, harvest.
  const char* const sensitivity = "crop\\harvest.htm#sens_water_stress";
  const char* const harvest_class = "crop\\harvest.htm#harvest_class";
  label(C::sens_water_stress_label, 7, 75, sensitivity);
  float_bar(r.v_harvest_ndx_unstressed, always, C::ndx_unstressed_bar, 7, sensitivity);
  // This bar and the filling bar edit the same number under different captions. shown_controls
  // shows this one for kinds 2, 4 and 6 and the other for kind 1, so they do not appear together,
  // and a value entered for one kind is carried over when the kind changes.
  float_bar(r.v_harvest_ndx_filling_sensitivity, always, C::ndx_growth_bar, 7, sensitivity);
  float_bar(r.v_harvest_ndx_flowering_sensitivity, always, C::ndx_flowering_bar, 7, sensitivity);
  float_bar(r.v_harvest_ndx_filling_sensitivity, always, C::ndx_filling_bar, 7, sensitivity);
  float_bar(r.v_harvest_ndx_tuber_init_sensitivity, always, C::ndx_tuber_init_bar, 7, sensitivity);
  float_bar(r.v_harvest_ndx_tuber_growth_sensitivity, always, C::ndx_tuber_growth_bar, 7, sensitivity);
  float_bar(r.v_translocation_factor, always, C::translocation_bar, 7, "crop\\harvest.htm#trans_loc");
  float_bar(r.v_max_fruit_load_kg_ha, always, C::max_fruit_load_bar, 7, "crop\\harvest.htm#max_fruit_load");
  float_bar(r.v_fract_total_solids, always, C::fract_total_solids_bar, 7,
            "crop\\harvest.htm#fract_total_solids");
  label(C::harvestclass_label, 7, 97, "crop\\harvest.htm");
  // The values 1 to 7 are what shown_controls tests for page 4 and page 7; changing a number here
  // means changing the constants there.
  radio_button(r.kind, 1, C::harvest_grains_radio, 7, 422, harvest_class);
  radio_button(r.kind, 2, C::harvest_rootcrop_radio, 7, 84, harvest_class);
  radio_button(r.kind, 3, C::harvest_tubercrop_radio, 7, 85, harvest_class);
  radio_button(r.kind, 4, C::harvest_leafcrop_radio, 7, 427, harvest_class);
  radio_button(r.kind, 5, C::harvest_pasture_radio, 7, 0, harvest_class);
  radio_button(r.kind, 6, C::harvest_tea_radio, 7, 444, harvest_class);
  radio_button(r.kind, 7, C::harvest_wine_grape_radio, 7, 0, harvest_class);

  // Page 8, residue.
  int_bar(r.v_decomposition_time, always, C::decomposition_time_bar, 8, "crop\\residue.htm#decomp_time");
  float_bar(r.v_residue_area_mass, always, C::residue_area_mass_bar, 8, "crop\\residue.htm#area_mass_ratio");

  // Page 9, nitrogen.
  check_box(r.N_fixating, C::nitrogen_fixation_check, 9, 0, "crop\\nitrogen.htm#N_fixation");
  float_bar(r.v_adjust_N_uptake, always, C::adjust_N_uptake_bar, 9, "crop\\nitrogen.htm#uptake_adj");
  float_bar(r.v_adjust_N_availability, always, C::adjust_N_avail_bar, 9, "crop\\nitrogen.htm#avail_adj");
  float_bar(r.v_residual_N, always, C::residual_N_bar, 9, "crop\\nitrogen.htm#residual");
  float_bar(r.v_N_max_concentration_emerge, always, C::N_max_conc_emerge_bar, 9,
            "crop\\nitrogen.htm#max_N_conc_early");
  float_bar(r.v_N_max_concentration_mature, always, C::N_max_conc_mature_bar, 9,
            "crop\\nitrogen.htm#max_N_conc_mature");
  float_bar(r.v_N_min_concentration_mature, always, C::N_min_conc_mature_bar, 9,
            "crop\\nitrogen.htm#min_N_conc_mature");
  float_bar(r.v_min_N_concentration_harvest, always, C::min_N_conc_harvest_bar, 9,
            "crop\\nitrogen.htm#min_N_conc_harvest");
  float_bar(r.v_max_N_stubble, always, C::max_N_stubble_bar, 9, "crop\\nitrogen.htm#N_cont_stubble");

  // Page 10, salinity.
  float_bar(r.v_osmotic_pot_50, always, C::for_50_yield_bar, 10, "crop\\salinity.htm#osmotic_pot");
  float_bar(r.v_salt_tolerance_P, always, C::salt_tolerance_bar, 10, "crop\\salinity.htm#tolerance_exp");

  // Page 11, CO2.
  float_bar(r.v_baseline_reference_CO2_conc, always, C::base_ref_CO2_conc_bar, 11,
            "crop\\co2.htm#base_ref_conc");
  float_bar(r.v_elevated_reference_CO2_conc, always, C::elev_ref_CO2_conc_bar, 11,
            "crop\\co2.htm#elev_ref_conc");
  float_bar(r.v_growth_ratio_elevated_to_baseline_ppm_CO2, always, C::CO2_growth_ratio_bar, 11,
            "crop\\co2.htm#ratio_of_growth");

  // Page 12, dormancy: the temperature only matters for a perennial crop.
  float_bar(r.v_induce_dormancy_temp, r.perennial, C::induce_dormancy_temp_bar, 12,
            "crop\\dormancy.htm#avg_temp_7day");
  label(C::start_dormancy_valid_label, 12, 57, "crop\\dormancy.htm#first_date_start");
  new JIV_date_button(
      r.start_dormancy_valid_date, this,
      caption_layout(C::start_dormancy_valid_button, 12, 57, "crop\\dormancy.htm#first_date_start"));
  label(C::leave_dormancy_valid_label, 12, 58, "crop\\dormancy.htm#first_date_restart");
  new JIV_date_button(
      r.leave_dormancy_valid_date, this,
      caption_layout(C::leave_dormancy_valid_button, 12, 58, "crop\\dormancy.htm#first_date_restart"));
  label(C::dormancy_NA_label, 12, 135, "crop\\dormancy.htm");

  // Page 13, cold hardiness.
  check_box(r.sensitive_to_cold, C::sens_cold_check, 13, 107, "crop\\cold.htm");
  float_bar(r.v_damage_cold_temp, r.sensitive_to_cold, C::damage_cold_temp_bar, 13,
            "crop\\cold.htm#damage_code_temp");
  float_bar(r.v_lethal_cold_temp, r.sensitive_to_cold, C::lethal_cold_temp_bar, 13,
            "crop\\cold.htm#lethal_cold_temp");
  int_bar(r.v_salvagable_days_before_maturity, r.sensitive_to_cold, C::salvagable_days_bar, 13,
          "crop\\cold.htm");
}

// The guard matters because add_string appends: a second pass would double both lists, and the
// page list's count would no longer equal page_count, which show_page requires. The lists are
// filled after the base class has set the window up.
void CropDialog::SetupWindow()
{
  if (is_set_up()) return;
  Data_record_dialog::SetupWindow();
  for (const Crop_class& c : crop_classes) crop_class_combo_box->add_string(class_text(c));
  for (int phrase : page_phrases) page_list_box->add_string(phrase == 0 ? "CO2" : crop_text(phrase));
  // Pages count from 1 and list rows from 0.
  page_list_box->set_sel_index(current_page - 1);
}

// Keeps the page list on the page shown when the change did not come from the list. The page can
// be shown before the list exists or is filled, hence the tests of pointer and count. A row
// already selected is not set again, which ends the circle with list_selection_changed after one
// round.
std::int8_t CropDialog::show_page(std::int8_t page)
{
  const std::int8_t shown = Data_record_dialog::show_page(page);
  if (page_list_box && page >= 1 && page <= C::page_count && page_list_box->get_count() == C::page_count &&
      page_list_box->get_sel_index() != page - 1)
    page_list_box->set_sel_index(page - 1);
  return shown;
}

// The base class goes first, so the choice made from the record has the last word for the current
// page. Controls of other pages and those of page 0 are skipped and stay as the base class left
// them.
void CropDialog::show_hide_controls()
{
  Data_record_dialog::show_hide_controls();
  if (current_page < 1 || current_page > C::page_count) return;
  const std::set<int> shown = C::shown_controls(current_page, record);
  platform::gui::Form_panel& panel = form_window();
  for (const Template_item& item : crop_template.items) {
    if (item.page != current_page) continue;
    if (wxWindow* w = panel.control(item.id)) w->Show(shown.count(item.id) != 0);
  }
}

void CropDialog::list_selection_changed(int control_id)
{
  if (control_id != C::page_list) return;
  // No selection gives a negative index and leaves the page alone; row 0 leads to page 1.
  const int selected = page_list_box->get_sel_index();
  if (selected >= 0 && selected < C::page_count) show_page(static_cast<std::int8_t>(selected + 1));
}

// Only Load defaults is handled here. The window's ID is turned back into its template number
// before the comparison.
void CropDialog::button_clicked(wxCommandEvent& event)
{
  if (platform::gui::template_id_of(event.GetId()) == C::load_defaults_button) {
    get_crop_class();
    return;
  }
  Data_record_dialog::button_clicked(event);
}

// Replaces the whole record by the default file of the selected class. The order is: ask, find the
// folder, test that the file exists and is a regular file, read it once on trial, and only then
// read it into the record. Every exit after the question but before that last read leaves the
// record unchanged and renews the visibility of the controls.
void CropDialog::get_crop_class()
{
  const int selected = crop_class_combo_box->get_sel_index();
  // With no class selected the button does nothing, not even ask. The upper bound protects the two
  // tables indexed by the selection below.
  if (selected < 0 || selected >= C::class_count) return;
  if (!platform::ui::prompter().ask_yes_no(common_translate(phrase_load_defaults_caption),
                                           "Load default values")) {
    show_hide_controls();
    return;
  }
  // Stays empty when the suite paths are not set. Trailing slashes are removed so that the name is
  // joined with a single one: "/suite/crop//" becomes "/suite/crop".
  std::string folder;
  if (ag_suite_paths) folder = ag_suite_paths->get_agrotope_default_dir();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const char* const caption = "Crop defaults not loaded";
  // Composed before the folder is tested, so that the message for an unknown folder can still name
  // the file, for example "MAIZE.crp".
  const std::string name =
      (folder.empty() ? std::string() : folder + "/") + C::default_crop_files[selected] + ".crp";
  if (folder.empty()) {
    platform::ui::prompter().warn(caption, name + ": the suite's default crop folder is not known");
    show_hide_controls();
    return;
  }
  // The resolved path is used for file access, while the messages go on using the name as
  // composed.
  const std::string native = platform::resolve_path(platform::to_native_path(name));
  std::error_code error;
  // Only a file that is really absent gets the message about missing defaults. The error_code form
  // does not throw, and another failure, such as a folder that may not be entered, is left to the
  // regular file test that follows.
  if (std::filesystem::status(native, error).type() == std::filesystem::file_type::not_found) {
    // The suite ships no crop data: the user learns where a default file would be found.
    platform::ui::prompter().warn(caption, "No default crop file is installed for " +
                                               class_text(crop_classes[selected]) + ": the suite looks for " +
                                               C::default_crop_files[selected] + ".crp in the folder " +
                                               folder + ".");
    show_hide_controls();
    return;
  }
  const std::string problem = platform::regular_file_problem(native);
  if (!problem.empty()) {
    platform::ui::prompter().warn(caption, name + ": " + problem);
    show_hide_controls();
    return;
  }
  // A file that cannot be read whole changes nothing: it is read into a scratch record
  // first.
  {
    // An Edited_crop_parameters makes the unit conversion in its own start and end steps, so the
    // trial covers these as well as the parsing. It is discarded at the end of the block.
    Edited_crop_parameters scratch;
    WREN::VV_file trial(native);
    if (!trial.get(scratch)) {
      platform::ui::prompter().warn(caption,
                                    trial.error().empty() ? name + ": cannot be read" : trial.error());
      show_hide_controls();
      return;
    }
  }
  // A new file object reads from the beginning again, this time into the record the controls are
  // bound to. This is reached only after the trial read succeeded.
  WREN::VV_file file(native);
  file.get(record);
  // The loaded values count as a change by the user, so the flag is set after the read. The
  // controls then take the new values, and after that their visibility is renewed, since kind and
  // perennial may have changed with the file.
  record.set_modified(true);
  update_controls();
  show_hide_controls();
}

// Needed after the record was changed behind the controls' backs. The page list and the class list
// hold the state of the dialog and not values of the record, so they are left out and keep their
// selection.
void CropDialog::update_controls()
{
  for (JIV_control_enhancements* control : bound_controls())
    if (control != page_list_box && control != crop_class_combo_box) control->update();
}

// Refuses to leave a bar whose number is in error, but only once for each value. If 120 is out of
// range, the first attempt returns false and queues the message; a second with 120 unchanged
// returns true, so the user is not trapped. Changing it to 130, also out of range, brings a new
// refusal. A valid value clears the memory, so a later return to 120 is reported again.
bool CropDialog::leave_control(wxWindow* left, wxWindow* entered)
{
  if (!Data_record_dialog::leave_control(left, entered)) return false;
  const Number_bar_entry* bar = nullptr;
  // Controls that are not number bars find no entry and may be left freely. An entry without a
  // window cannot match, even if the window left is null.
  for (const Number_bar_entry& entry : number_bars)
    if (entry.window == left && entry.window) bar = &entry;
  if (!bar) return true;
  WREN_valid_number* number = bar->number;
  // validate writes its text to a stream, but only the status is wanted at this point; the message
  // is made later by JIV_show_validation_message.
  std::ostringstream ignored;
  if (!is_error(number->validate(ignored))) {
    if (reported_window == left) reported_window = nullptr;
    return true;
  }
  const double value = bar->value();
  // The window and the value must both be the same. Another bar that happens to hold the same
  // number still gets its own message.
  if (reported_window == left && reported_value == value) return true;
  reported_window = left;
  reported_value = value;
  // The message waits until the present event has been handled, because opening a box in the
  // middle of a focus change would move the focus again. The call is queued on the window being
  // left and is dropped if that window is destroyed first. It captures the number itself, which
  // belongs to the record, and not the list entry.
  left->CallAfter([number] { JIV_show_validation_message(*number); });
  return false;
}

// ---- the document ----------------------------------------------------------------------

JIV::Data_record_dialog* CropDocument::make_dialog(wxWindow* parent)
{
  // The dialog works on the document's own record, so a save writes what the controls show without
  // a transfer.
  return new CropDialog(record, parent);
}

WREN::File_name CropDocument::file_name_for(const std::string& path) const
{
  // A document without a path is treated as "noname.crp", the same name write_report uses.
  return CRP_filename(path.empty() ? std::string("noname.crp") : path);
}

// Validates the whole record under the document's file name and keeps the status. This is separate
// from the check of single bars in leave_control, which lets a wrong value pass at the second
// attempt.
void CropDocument::write_report()
{
  report_status = record.validate(CRP_filename(path().empty() ? std::string("noname.crp") : path()));
}

void CropDocument::view_created()
{
  // A document without a path does not replace the last crop remembered in the options.
  if (!path().empty()) global_options.last_crop = CRP_filename(path());
}

std::unique_ptr<platform::gui::Hosted_document> open_crop_editor(const std::string& path)
{
  return open_editor_document<CropDocument>(Document_kind::crop, path);
}
