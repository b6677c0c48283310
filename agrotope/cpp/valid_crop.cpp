// The validation report of a crop file: the report frame with four consistency notes
// before the parameter table, the table's rows, and two vernalization notes after it.
#include <ostream>
#include <sstream>

#include "agrotope/cpp/crop.h"
#include "platform/os/replace_file.h"
#include "wren/format/html/html.h"
#include "wren/translator.h"
#include "wren/validate/parameter_file_validation.h"

// Phrase numbers of the crop report's notes.
namespace phrase {
// These numbers index the phrase table behind common_translate, so each must match the entry it is
// meant to show; a changed number changes the report's wording without any error here.
constexpr int crop_note_base_temp = 6;
constexpr int crop_note_cutoff_temp = 8;
constexpr int crop_note_emergence = 15;
constexpr int crop_note_flowering = 17;
constexpr int crop_note_opt_temp = 55;
constexpr int crop_note_not_after = 62;
constexpr int crop_note_vernalization_end = 64;
constexpr int crop_note_vernalization_start = 65;
constexpr int crop_note_vernalization_low_temp = 66;
constexpr int crop_note_vernalization_high_temp = 67;
constexpr int crop_note_damage_cold_temp = 108;
constexpr int crop_note_lethal_cold_temp = 109;
constexpr int crop_note_warning = 562;
constexpr int crop_note_units_C = 632;
constexpr int crop_note_units_C_days = 659;
}  // namespace phrase

namespace {

// A number of a note: the width holds for this number alone.
struct Number {
  double value;
  int width;
  // Significant digits while the stream is in its default notation, decimals once the notation is
  // fixed. So 12.3456 with precision 3 prints as 12.3 in default notation, while with precision 2
  // in fixed notation it prints as 12.35.
  int precision;
};

// The width is used up by this one value, but the precision stays set on the stream for whatever
// is written next.
std::ostream& operator<<(std::ostream& stream, const Number& number)
{
  stream.precision(number.precision);
  stream.width(number.width);
  return stream << number.value;
}

const char* text(int phrase_number)
{
  return common_translate(phrase_number);
}

}  // namespace

// Collects the report text in memory while the check object keeps the worst status seen, then
// writes the file once and returns that status. The same file name serves the check's header work
// and the final write.
Validation_status Valid_crop_parameters::validate(const CRP_filename& file_name)
{
  using namespace phrase;
  const char* const line_end = HTML::line_end;
  const char* const must_greater = text(WREN::phrase::must_greater);
  const char* const must_less = text(WREN::phrase::must_less);

  std::ostringstream report;
  // Declared outside the inner block because the check object that holds the status ends with that
  // block.
  Validation_status result;
  {
    // Writes into the report by reference, so its block must close before the report text is taken
    // below; anything its destruction adds is then included.
    Parameter_file_validation check(file_name, report);
    check.existence_check();
    check.description_check(!description.empty());

    // Consistency notes; they inform and leave the status alone.
    if (deg_day_base_temp > opt_temp_for_growth)
      report << text(crop_note_warning) << ":" << text(crop_note_base_temp) << " ("
             << text(crop_note_units_C_days) << ") (" << Number{deg_day_base_temp, 6, 3} << ")" << line_end
             << must_less << " " << text(crop_note_opt_temp) << " (" << Number{opt_temp_for_growth, 6, 3}
             << ")"
             << "<P>" << line_end;
    // The comparison is strict: a cutoff of 22 against an optimum of 25 gives the note, while 25
    // against 25 gives none.
    if (deg_day_cutoff_temp < opt_temp_for_growth)
      report << text(crop_note_warning) << ":" << text(crop_note_cutoff_temp) << " ("
             << text(crop_note_units_C_days) << ") (" << Number{deg_day_cutoff_temp, 6, 3} << ")" << line_end
             << must_greater << " " << text(crop_note_opt_temp) << " (" << Number{opt_temp_for_growth, 6, 3}
             << ")"
             << "<P>" << line_end;
    // Signed values compare as they stand: damage at -5 with a lethal temperature of -3 gives the
    // note, damage at -2 with a lethal temperature of -10 does not.
    if (damage_cold_temp < lethal_cold_temp)
      report << text(crop_note_warning) << ":" << text(crop_note_damage_cold_temp) << " ("
             << text(crop_note_units_C) << ") (" << Number{damage_cold_temp, 6, 3} << ")" << line_end
             << must_greater << " " << text(crop_note_lethal_cold_temp) << " ("
             << Number{lethal_cold_temp, 6, 3} << ")"
             << "<P>" << line_end;
    if (deg_day_begin_flower < deg_day_emerge)
      report << text(crop_note_warning) << ":" << text(crop_note_units_C_days) << ": "
             << text(crop_note_emergence) << " (" << deg_day_emerge << ")" << line_end << "-"
             << text(crop_note_not_after) << " " << text(crop_note_flowering) << " (" << deg_day_begin_flower
             << ")."
             << "<P>" << line_end;

    // Opened only after the four notes, so that they stand above the table and not among its rows.
    check.start_parameter_check_table();
    // An end value of 0 means the crop has no vernalization. That drops the start and end rows and
    // skips both notes after the table, but the temperature and minimum factor rows are checked
    // all the same.
    const bool vernalizes = vernalization_end != 0;
    // The array order is the order of the rows in the report. A null entry leaves its row out, as
    // for the leaf duration of a perennial crop. The entries point at this object's own members,
    // so a new parameter needs a line here before it is checked.
    WREN_valid_type* const rows[] = {
        &v_deg_day_base_temp,
        &v_deg_day_cutoff_temp,
        &v_deg_day_emerge,
        perennial ? nullptr : &v_deg_day_leaf_duration,
        &v_deg_day_begin_flower,
        &v_deg_day_peak_LAI,
        &v_deg_day_tuber_initiation,
        &v_deg_day_begin_grain_filling,
        &v_deg_day_begin_maturity,
        &v_deg_day_begin_veraison,
        &v_max_fruit_load_kg_ha,
        &v_max_root_depth,
        &v_max_canopy_height,
        &v_max_water_uptake,
        &v_max_LAI,
        &v_fract_LAI_mature,
        &v_specific_leaf_area,
        &v_stem_leaf_partition,
        &v_leaf_duration_sensitivity_stress,
        &v_ET_crop_coef,
        &v_biomass_water_ratio,
        &v_light_to_biomass,
        &v_at_pt_limit,
        &v_at_pt_root_limit,
        &v_opt_temp_for_growth,
        &v_damage_cold_temp,
        &v_lethal_cold_temp,
        &v_salvagable_days_before_maturity,
        &v_critical_leaf_water_pot,
        &v_wilt_leaf_water_pot,
        &v_phenologic_sensitivity_water_stress,
        &v_kc,
        &v_decomposition_time,
        &v_residue_area_mass,
        &v_harvest_ndx_unstressed,
        &v_harvest_ndx_flowering_sensitivity,
        &v_harvest_ndx_filling_sensitivity,
        &v_harvest_ndx_tuber_init_sensitivity,
        &v_harvest_ndx_tuber_growth_sensitivity,
        &v_translocation_factor,
        &v_max_fruit_load_kg_ha,  // a second time, beside the other fruit parameters
        &v_fract_total_solids,
        vernalizes ? &v_vernalization_start : nullptr,
        vernalizes ? &v_vernalization_end : nullptr,
        &v_vernalization_low_temp,
        &v_vernalization_high_temp,
        &v_vernalization_min_factor,
        &v_photoperiod_start,
        &v_photoperiod_end,
        &v_adjust_N_uptake,
        &v_adjust_N_availability,
        &v_residual_N,
        &v_N_max_concentration_emerge,
        &v_N_min_concentration_mature,
        &v_N_max_concentration_mature,
        &v_min_N_concentration_harvest,
        &v_max_N_stubble,
        &v_osmotic_pot_50,
        &v_salt_tolerance_P,
        &v_growth_ratio_elevated_to_baseline_ppm_CO2,
        &v_elevated_reference_CO2_conc,
        &v_baseline_reference_CO2_conc,
    };
    // Each row writes itself to the report and hands back its status; the check keeps the worst,
    // so one bad row decides the verdict even when later rows pass.
    for (WREN_valid_type* row : rows)
      if (row) check.set_worst_status(row->validate(report));
    check.end_parameter_check_table();

    // The rows left the stream in fixed notation: precisions below count decimals.
    if (vernalizes) {
      // Written as a negated less-than so that equal values fail, and a NaN too. Start 10 with end
      // 50 passes; start 50 with end 50 is reported.
      if (!(vernalization_start < vernalization_end)) {
        // In fixed notation a start of 50 prints as 50.00000, padded to ten characters, and an end
        // of 50 as 50.00, padded to six.
        report << text(crop_note_warning) << ":" << text(crop_note_vernalization_start) << " ("
               << Number{vernalization_start, 10, 5} << " ) " << must_less << " "
               << text(crop_note_vernalization_end) << " (" << Number{vernalization_end, 6, 2} << ")"
               << line_end;
        // Unlike the notes before the table, this one raises the verdict of the whole file.
        check.set_worst_status(error_high_status);
      }
      // Tested independently of the start and end values, so one crop can get both notes. Equal
      // temperatures fail here as well.
      if (!(vernalization_low_temp < vernalization_high_temp)) {
        report << text(crop_note_warning) << ":" << text(crop_note_vernalization_low_temp) << " ("
               << Number{vernalization_low_temp, 6, 2} << ") " << must_less << " "
               << text(crop_note_vernalization_high_temp) << " (" << Number{vernalization_high_temp, 6, 2}
               << ")" << line_end;
        // Marks the parameter itself as well as the file. Its table row has already been written,
        // so the report's row keeps the status it had then.
        v_vernalization_low_temp.set_status(error_high_status);
        check.set_worst_status(error_high_status);
      }
    }
    // Read last, since both vernalization notes can still raise the status.
    result = check.get_status();
  }
  // A report that cannot be written leaves the old one in place and is told to the user; the
  // verdict stands.
  (void)write_validation_report(file_name, report.str());
  return result;
}
