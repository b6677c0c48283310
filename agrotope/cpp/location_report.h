#pragma once
// The location record that checks itself: validate writes the HTML validation report
// beside the location file and returns the worst status found.
#include <string>

#include "agrotope/cpp/file_kinds.h"
#include "wren/file_sys/file_name.h"
#include "wren/tqlabmod/weather/location.h"
#include "wren/valid_values.h"

// Phrase numbers of the location report's note on missing mean peak rainfall.
namespace phrase {
constexpr int location_report_warning = 562;
constexpr int location_report_erosion = 306;
constexpr int location_report_requires = 576;
constexpr int location_report_mean_peak_rainfall = 718;
constexpr int location_weather_file = 731;
}  // namespace phrase

class Valid_location_parameters : public Location_parameters_V3 {
 public:
  // A location record whose weather file is "noname.qwd".
  Valid_location_parameters();

  // Writes "<file>.htm" from the values the record holds (the caller has read the file):
  // the file's existence, its description, latitude, longitude, the aridity factor and
  // the twelve monthly mean peak rainfall fractions. When `mean_peak_rainfall_required`
  // (erosion is simulated) and a month is exactly 0, a note says so; it does not change
  // the status. The report is replaced as a whole; when it cannot be written the status
  // is found all the same.
  // With `weather_file_checked` (the location editor), the report also names the weather
  // file and says whether it is found from `file_name` (check_weather_file); a missing one
  // lowers the status to missing_status.
  Validation_status validate(const LOC_filename& file_name, bool mean_peak_rainfall_required,
                             bool weather_file_checked = false);
  // weather_file_status becomes missing_status when the weather file is not there,
  // good_status when it is; returns it. The name is found as the model finds it
  // (File_name::found_in): beside the location file, in `location_folder` (the working
  // folder when empty), then from the working folder.
  Validation_status check_weather_file(const std::string& location_folder);

  Validation_status weather_file_status = unavailable_status;
  WREN::File_name v_weather_file_htm;  // the report that goes with the weather file
  Validation_status status = unavailable_status;
};
