/*
 * Builds the RZWQM weather texts as strings in memory and keeps no state between calls. A
 * meteorology file is the common header, its preamble, then one record per day; a break-point file
 * is the same header, its own preamble, then one event per storm. The caller must append the
 * pieces in that order, since none checks what came before. Each piece ends with its own line end,
 * so they join directly.
 */
#include "convert/common/rzwqm.h"

#include "platform/os/c_numbers.h"

namespace {

// Six significant digits hide the noise of a float widened to double: 44.1f prints as 44.1.
std::string g(double value)
{
  return platform::format_c("%g", value);
}

std::string rule()
{
  return std::string(80, '=') + rzwqm_line_end;
}

std::string line(const std::string& text)
{
  return text + rzwqm_line_end;
}

std::string date_text(const RZWQM_date& date)
{
  // Zero padding keeps the width fixed: 7 March 2001 gives "2001 03 07".
  return platform::format_c("%04lld", static_cast<long long>(date.year)) + " " +
         platform::format_c("%02lld", static_cast<long long>(date.month)) + " " +
         platform::format_c("%02lld", static_cast<long long>(date.day));
}

}  // namespace

std::string rzwqm_common_header(const RZWQM_site& site, const char* title)
{
  std::string text;
  text += line("=   Station:  " + site.description + " " + site.state_name + "         NIMBREL VERSION 3.8 " +
               title);
  text += line("= Latitude Longitude Elevation(m)  Obs. Years   Beginning year  Years simulated");
  text += line("=    " + g(site.latitude) + "       " + g(site.longitude) + "        " + g(site.elevation) +
               "          " + std::to_string(site.year_count) + "        " + std::to_string(site.first_year) +
               "               " + "1");
  return text;
}

std::string rzwqm_met_preamble(const RZWQM_date& start, const RZWQM_date& end)
{
  std::string text;
  text += line("=");
  text += line("=  Earliest Date     Latest Date");
  text += line("=  yyyy/mm/dd        yyyy/mm/dd");
  text += rule();
  text += line("   " + date_text(start) + "        " + date_text(end));
  text += rule();
  // The last heading names the columns in the order rzwqm_met_record writes them, so change both
  // together.
  for (const char* comment : {"=  Daily Data", "=", "= each record contains:",
                              "=  Julian day counted from Jan 1st, year, Tmin [C], Tmax [C],",
                              "=  wind run [km/day], sw rad [MJ/m2/day], pan evap [cm H2O/day],",
                              "=   relative humidity [0..100]", "=", "= ...repeat record for each day", "=",
                              "= Day   Year    Tmin    Tmax     U      Rad   E-pan  rel hum"})
    text += line(comment);
  text += rule();
  return text;
}

std::string rzwqm_met_record(int day_of_year, int year, float tmin_C, float tmax_C, float wind_km_day,
                             float radiation_MJ_m2, float relative_humidity)
{
  using platform::format_c;
  // Every format starts with a blank, so a value wider than its field lengthens the line but never
  // runs into its neighbour.
  return format_c(" %3lld", static_cast<long long>(day_of_year)) +
         format_c(" %7lld", static_cast<long long>(year)) + format_c(" %7.1f", tmin_C) +
         format_c(" %7.1f", tmax_C) + format_c(" %7.1f", wind_km_day) + format_c(" %7.2f", radiation_MJ_m2) +
         format_c(" %5.1f", 0.0) + format_c(" %#6.0f", relative_humidity) + rzwqm_line_end;
}

std::string rzwqm_brk_preamble()
{
  std::string text;
  for (const char* comment :
       {"=", "= Rec 1: calendar code: =1 - date counted as Julian days",
        "= Rec 2: control info for a breakpoint event:",
        "=        year, date, no. breakpoints, midnight (day spanning)",
        "=        code, total storm depth [in]", "= Rec 3: pairs of cum storm dep [in] & clock time [min]",
        "=", "= REPEAT Records 2 & 3 for subsequent events", "="})
    text += line(comment);
  text += rule();
  text += line("1");
  return text;
}

std::string rzwqm_brk_event(int year, int day_of_year, uint32_t start_seconds, int step_minutes,
                            const std::vector<float>& depths_mm)
{
  using platform::format_c;
  double total_mm = 0;
  for (float v : depths_mm) total_mm += v;
  // The count is one more than the depths because of the opening zero pair; with no depths that
  // pair stands alone.
  std::string text = " " + std::to_string(year) + "  " + std::to_string(day_of_year) + " " +
                     std::to_string(depths_mm.size() + 1) + " 0 " + " " +
                     format_c("%7.4g", total_mm * millimetres_to_inches) + rzwqm_line_end;
  // Whole minutes only: 51345 s gives 855.
  const long long start_minute = start_seconds / 60;
  text += "        0.0 " + format_c("%7.4g", static_cast<double>(start_minute));
  double cumulative_mm = 0;
  for (std::size_t i = 0; i < depths_mm.size(); ++i) {
    cumulative_mm += depths_mm[i];
    // Each depth is stamped at its interval's end, without wrapping at midnight. From minute 855
    // with step 15, depths 2.54 and 5.08 mm give 0.1 at 870 and 0.3 at 885.
    const long long minute = start_minute + static_cast<long long>(i + 1) * step_minutes;
    text += "   " + format_c("%.4g", cumulative_mm * millimetres_to_inches) + " " +
            format_c("%5.4g", static_cast<double>(minute));
  }
  text += rzwqm_line_end;
  return text;
}
