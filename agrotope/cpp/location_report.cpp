#include "agrotope/cpp/location_report.h"

#include <sstream>

#include "platform/os/path_map.h"
#include "platform/os/replace_file.h"
#include "wren/translator.h"
#include "wren/validate/parameter_file_validation.h"

Valid_location_parameters::Valid_location_parameters()
    : Location_parameters_V3(GEN_DAT_QWD_filename(std::string("noname.qwd"))),
      v_weather_file_htm(weather_filename, "htm")
{
}

Validation_status Valid_location_parameters::validate(const LOC_filename& file_name,
                                                      bool mean_peak_rainfall_required)
{
  status = file_name.exists() ? unavailable_status : missing_status;
  std::ostringstream report;
  Validation_status result;
  {
    Parameter_file_validation check(file_name, report);
    check.existence_check();
    check.description_check(!description.empty());
    check.start_parameter_check_table();
    check.set_worst_status(v_latitude_dec_deg.validate(report));
    check.set_worst_status(v_longitude_dec_deg.validate(report));
    check.set_worst_status(v_aridity_factor.validate(report));
    bool a_month_is_0 = false;
    for (int month = 1; month <= 12; ++month) {
      check.set_worst_status(v_mean_peak_rainfall[month]->validate(report));
      if (mean_peak_rainfall[month] == 0.0f) a_month_is_0 = true;
    }
    check.end_parameter_check_table();
    if (mean_peak_rainfall_required && a_month_is_0)
      report << common_translate(phrase::location_report_warning) << ":"
             << common_translate(phrase::location_report_erosion) << " "
             << common_translate(phrase::location_report_requires) << ", "
             << common_translate(phrase::location_report_mean_peak_rainfall) << " "
             << common_translate(WREN::phrase::must_greater) << " 0\r\n";
    result = check.get_status();
  }
  // A report that cannot be written is told to the user; the verdict stands.
  (void)write_validation_report(file_name, report.str());
  return result;
}
