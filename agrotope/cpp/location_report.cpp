/*
 * Checks a location record and writes the result as an HTML report. validate fills a content
 * object with callbacks for the parts before, inside and after the table, and
 * write_validation_report does the writing and sets the status.
 */
#include "agrotope/cpp/location_report.h"

#include <ostream>

#include "wren/format/html/html.h"
#include "wren/translator.h"
#include "wren/validate/parameter_file_validation.h"

// The base class is built first, so weather_filename already holds its name when the report name
// is made from it.
Valid_location_parameters::Valid_location_parameters()
    : Location_parameters_V3(GEN_DAT_QWD_filename(std::string("noname.qwd"))),
      v_weather_file_htm(weather_filename, "htm")
{
}

Validation_status Valid_location_parameters::check_weather_file(const std::string& location_folder)
{
  const std::string& name = weather_filename;
  // An empty name or the placeholder text counts as missing without a search, because && stops at
  // the first false part.
  const bool exists = !name.empty() && name != "(Currently not selected)" &&
                      weather_filename.found_in(location_folder).exists();
  weather_file_status = exists ? good_status : missing_status;
  return weather_file_status;
}

Validation_status Valid_location_parameters::validate(const LOC_filename& file_name,
                                                      bool mean_peak_rainfall_required,
                                                      bool weather_file_checked)
{
  // The callbacks hold this and a reference to file_name, so content must not outlive this call.
  Validation_report_content content;
  if (weather_file_checked)
    content.before_table = [this, &file_name](Parameter_file_validation& check) {
      // This call also sets weather_file_status, which the last step of this callback passes on.
      const bool exists = check_weather_file(file_name.get_path(true)) != missing_status;
      HTML::Hx heading(check, 3);
      check.stream() << HTML::escaped(common_translate(phrase::location_weather_file)) << " "
                     << HTML::escaped(weather_filename) << ":";
      {
        HTML::Font font(heading);
        font.set_color(exists ? "GREEN" : "RED");
        font.start();
        check.stream() << (exists ? "Exists" : "Missing");
        font.end();
      }
      heading.end();
      check.set_worst_status(weather_file_status);
    };
  content.rows = [this](Parameter_file_validation& check) {
    check.row(v_latitude_dec_deg);
    check.row(v_longitude_dec_deg);
    check.row(v_aridity_factor);
    // Months run from 1 to 12, so index 0 is not read.
    for (int month = 1; month <= 12; ++month) check.row(*v_mean_peak_rainfall[month]);
  };
  content.after_table = [this, mean_peak_rainfall_required](Parameter_file_validation& check) {
    // The test is for exactly 0: a month of 0.001 brings no note.
    bool a_month_is_0 = false;
    for (int month = 1; month <= 12; ++month)
      if (mean_peak_rainfall[month] == 0.0f) a_month_is_0 = true;
    if (mean_peak_rainfall_required && a_month_is_0)
      check.stream() << common_translate(phrase::location_report_warning) << ":"
                     << common_translate(phrase::location_report_erosion) << " "
                     << common_translate(phrase::location_report_requires) << ", "
                     << common_translate(phrase::location_report_mean_peak_rainfall) << " "
                     << common_translate(WREN::phrase::must_greater) << " 0\r\n";
  };
  return write_validation_report(file_name, *this, !description.empty(), content, &status);
}
