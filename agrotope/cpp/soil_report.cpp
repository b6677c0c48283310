/*
 * Checks the values a soil record already holds and renders the outcome as an HTML report. One
 * validation object writes its sections into a string stream while gathering the worst status. The
 * finished text is then handed over to be written beside the soil file. The returned status does
 * not depend on that write succeeding.
 */
#include "agrotope/cpp/soil_report.h"

#include <sstream>

#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "wren/validate/parameter_file_validation.h"

namespace {

// Zero means not fixed, the same test that decides below whether a curve number gets a row of its
// own.
const char* curve_number_note(int16_t fixed_value)
{
  return fixed_value != 0 ? "Fixed to the specified value" : "Computed base on current conditions";
}

}  // namespace

Validation_status Valid_soil_parameters::validate(const SIL_filename& file_name)
{
  // This member records only whether the file exists; the verdict on the values goes back as the
  // return value.
  status = file_name.exists() ? unavailable_status : missing_status;
  std::ostringstream report;
  Validation_status result;
  {
    // The check lives in this inner block so that it is destroyed before report.str() is read, and
    // anything its destructor adds to the stream is included.
    Parameter_file_validation check(file_name, report);
    check.existence_check();
    check.description_check(!description.empty());
    check.start_parameter_check_table();
    for (uint8_t layer = 1; layer <= layer_count(); ++layer)
      for (Layer_values* values :
           {&v_layer_thickness, &v_perm_wilt_point, &v_field_capacity, &v_vol_WC_at_1500, &v_vol_WC_at_33,
            &v_bulk_density, &v_bypass_coef, &v_sand, &v_clay, &v_silt, &v_sat_hydraul_cond_m_d,
            &v_air_entry_pot, &v_soil_b})
        check.set_worst_status((*values)[layer]->validate(report));
    if (override_curve_number_16 != 0) check.set_worst_status(v_override_curve_number.validate(report));
    if (user_fallow_curve_number_16 != 0) check.set_worst_status(v_user_fallow_curve_number.validate(report));
    for (WREN_valid_type* value :
         {static_cast<WREN_valid_type*>(&v_steepness), static_cast<WREN_valid_type*>(&v_slope_length),
          static_cast<WREN_valid_type*>(&v_pH), static_cast<WREN_valid_type*>(&v_cation_exchange_capacity)})
      check.set_worst_status(value->validate(report));
    check.end_parameter_check_table();
    report << "<P>Curve number will be " << curve_number_note(override_curve_number_16) << "\r\n";
    report << "<P>Curve number during fallow will be " << curve_number_note(user_fallow_curve_number_16)
           << "\r\n";
    result = check.get_status();
  }
  // A report that cannot be written is told to the user; the verdict stands.
  (void)write_validation_report(file_name, report.str());
  return result;
}
