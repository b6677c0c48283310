#include "agrotope/cpp/soil_report.h"

#include <ostream>

#include "wren/validate/parameter_file_validation.h"

namespace {

const char* curve_number_note(int16_t fixed_value)
{
  return fixed_value != 0 ? "Fixed to the specified value" : "Computed base on current conditions";
}

}  // namespace

Validation_status Valid_soil_parameters::validate(const SIL_filename& file_name)
{
  Validation_report_content content;
  content.rows = [this](Parameter_file_validation& check) {
    for (uint8_t layer = 1; layer <= layer_count(); ++layer)
      for (Layer_values* values :
           {&v_layer_thickness, &v_perm_wilt_point, &v_field_capacity, &v_vol_WC_at_1500, &v_vol_WC_at_33,
            &v_bulk_density, &v_bypass_coef, &v_sand, &v_clay, &v_silt, &v_sat_hydraul_cond_m_d,
            &v_air_entry_pot, &v_soil_b})
        check.row(*(*values)[layer]);
    if (override_curve_number_16 != 0) check.row(v_override_curve_number);
    if (user_fallow_curve_number_16 != 0) check.row(v_user_fallow_curve_number);
    for (WREN_valid_type* value :
         {static_cast<WREN_valid_type*>(&v_steepness), static_cast<WREN_valid_type*>(&v_slope_length),
          static_cast<WREN_valid_type*>(&v_pH), static_cast<WREN_valid_type*>(&v_cation_exchange_capacity)})
      check.row(*value);
  };
  content.after_table = [this](Parameter_file_validation& check) {
    check.stream() << "<P>Curve number will be " << curve_number_note(override_curve_number_16) << "\r\n";
    check.stream() << "<P>Curve number during fallow will be "
                   << curve_number_note(user_fallow_curve_number_16) << "\r\n";
  };
  return write_validation_report(file_name, *this, !description.empty(), content, &status);
}
