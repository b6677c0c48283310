#pragma once
// The text of the RZWQM model's weather input files: the daily meteorology file (".met") and
// the break-point rainfall file (".brk"). Lines end with CR LF: the model reading them is a
// Windows program.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* rzwqm_line_end = "\r\n";
inline constexpr double millimetres_to_inches = 0.03937007874015748;

struct RZWQM_site {
  std::string description;
  std::string state_name;
  float latitude = 0;
  float longitude = 0;
  float elevation = 0;
  int year_count = 0;
  int first_year = 0;
};

// The three header lines both files begin with; `title` is "Daily Meteorology" or
// "Break Point Rainfall".
std::string rzwqm_common_header(const RZWQM_site& site, const char* title);

// Calendar date as "yyyy mm dd".
struct RZWQM_date {
  int year;
  int month;
  int day;
};
// The daily meteorology file's lines after the common header, up to its record lines.
std::string rzwqm_met_preamble(const RZWQM_date& start, const RZWQM_date& end);
// One day's record line.
std::string rzwqm_met_record(int day_of_year, int year, float tmin_C, float tmax_C, float wind_km_day,
                             float radiation_MJ_m2, float relative_humidity);

// The break-point file's lines after the common header, up to its first event.
std::string rzwqm_brk_preamble();
// The two lines of one storm: start time in seconds of the day, `step_minutes` per interval,
// interval depths in millimetres.
std::string rzwqm_brk_event(int year, int day_of_year, uint32_t start_seconds, int step_minutes,
                            const std::vector<float>& depths_mm);
