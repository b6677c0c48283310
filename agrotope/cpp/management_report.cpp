/*
 * Builds the validation report of a management record in memory, then hands the finished text over
 * to be written in one call. Each range-checked value prints its own row into a shared stream and
 * returns a status, and the check object keeps the worst one. That worst status is the result,
 * while the member status records only whether the file exists.
 */
#include "agrotope/cpp/management_report.h"

#include <sstream>
#include <vector>

#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "wren/validate/parameter_file_validation.h"

Validation_status Valid_management_parameters::validate(const MGS_MGT_filename& file_name)
{
  status = file_name.exists() ? unavailable_status : missing_status;
  std::ostringstream report;
  Validation_status result;
  {
    Parameter_file_validation check(file_name, report);
    check.existence_check();
    check.description_check(!description.empty());
    check.start_parameter_check_table();
    // The list holds pointers to the record's own members, so its order is the row order of the
    // report.
    std::vector<WREN_valid_type*> rows = {&v_soil_conservation_factor, &v_straw_to_residue};
    if (sowing_date_mode != 0)
      rows.insert(rows.end(), {&v_sowing_avg_temp, &v_sowing_min_PAW, &v_sowing_max_PAW,
                               &v_expected_days_to_emerge, &v_delay_after_precip, &v_appreciable_precip_mm});
    // The straw and conservation factors are shown a second time, after the clipping rows.
    rows.insert(
        rows.end(),
        {&v_trim_biomass_removed, &v_clipping_frequency, &v_straw_to_residue, &v_soil_conservation_factor,
         &v_target_yield_N_uptake_kg_ha, &v_critical_soil_NO3_for_no_response_kg_ha, &v_soil_N_sampling_depth,
         &v_fertilizer_use_efficiency, &v_adjust_relative_growth_rate_for_clipping,
         &v_minimum_biomass_required_for_clipping, &v_biomass_forces_clipping,
         &v_minimum_LAI_required_for_clipping, &v_max_allowable_depletion, &v_depletion_observe_depth,
         &v_net_irrigation_mult, &v_max_application, &v_chem_concentration, &v_salinity});
    for (WREN_valid_type* row : rows) check.set_worst_status(row->validate(report));
    check.end_parameter_check_table();
    // The verdict is copied out because check ends with this block, before report.str() is read.
    result = check.get_status();
  }
  // A report that cannot be written is told to the user; the verdict stands.
  (void)write_validation_report(file_name, report.str());
  return result;
}
