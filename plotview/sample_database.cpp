/*
 * Fills a small output database with values computed from the year, day and layer, so the same
 * call gives the same data on each run. write_sample_database stores the variable definitions
 * first, then walks the days of six years and hands each formula's result to store, and adds the
 * yearly soil profile vector last. The daily formulas share the season curve or a growing period
 * from day 120 to 270.
 */
#include "plotview/sample_database.h"

#include <cmath>
#include <cstdint>

#include "plotview/plotview_form.h"
#include "qwd/indexed_database.h"
#include "qwd/standard_codes.h"

namespace plotview {

namespace {

constexpr double pi = 3.14159265358979323846;

double season(int day)
{
  return std::sin((day - 105) * 2 * pi / 365.0);  // highest in late July
}

struct Series {
  std::uint32_t code;
  float (*value)(int year, int day);
};

float solar(int, int day)
{
  return static_cast<float>(24 + 9 * season(day));
}
float biomass(int year, int day)
{
  // The daily gain is 40, 45 or 50 depending on the year. 1990 % 3 is 1, so day 270 of 1990 gives
  // 150 * 45 = 6750; the highest possible value, 7500, stays below the 10000 given in the
  // definition.
  if (day < 120 || day > 270) return 0;
  return static_cast<float>((day - 120) * (40.0 + year % 3 * 5));
}
float leaf_area(int, int day)
{
  if (day < 120 || day > 270) return 0;
  // Half a sine wave over the growing period: 0 on day 120, 3.5 on day 195 and back to about 0 on
  // day 270.
  return static_cast<float>(3.5 * std::sin((day - 120) * pi / 150));
}
float root_depth(int, int day)
{
  if (day < 120 || day > 270) return 0;
  // The depth reaches its cap on day 237, as 117 * 0.012 = 1.404.
  return static_cast<float>(std::min(1.4, (day - 120) * 0.012));
}
float soil_temperature(int layer, int day)
{
  // Deeper layers lag by 4 days each and swing less: the amplitude is 18 / 1.15, about 15.7, in
  // layer 1 and 18 / 2.5 = 7.2 in layer 10.
  return static_cast<float>(10 + 18 * season(day - layer * 4) / (1 + layer * 0.15));
}
float soil_nitrogen(int layer, int year, int day)
{
  // Layer 10 starts an even year at 3 and loses 0.08 a day after day 150, so from day 188 the
  // lower bound of 0 takes effect.
  return static_cast<float>(
      std::max(0.0, 28.0 - layer * 2.5 - (day > 150 ? (day - 150) * 0.08 : 0) + year % 2));
}

bool define(QWD_indexed_database& db, std::uint32_t code, float lo, float hi, const char* text)
{
  return db.include_var_code_def(QWD_variable_format_0(code, QWD_STD_UC_millimeters, lo, hi, lo, hi, text));
}

void store(QWD_indexed_database& db, std::uint32_t code, int year, int day, float value,
           std::uint8_t attribute = 0)
{
  const QWD_data_record_creation_layout layout(QWD_data_set_year_var_units, code, QWD_STD_UC_millimeters,
                                               QWD_step_day, 0, 366);
  std::uint32_t units = 0;
  bool created = false;
  // The date is packed as year * 1000 + day of year: day 100 of 1990 is 1990100.
  db.set(value, QWD_time_query(QWD_date_time(year * 1000 + day)), units, attribute, layout, created, true);
}

}  // namespace

float sample_precipitation(int year, int day)
{
  // Rain falls on one day in nine. In 1990 day 5 is wet, as 35 + 1990 = 2025 divides by 9, with 5
  // + 2055 % 20 = 20.
  return (day * 7 + year) % 9 == 0 ? static_cast<float>(5 + (day * 13 + year) % 20) : 0.0f;
}
float sample_max_temperature(int, int day)
{
  return static_cast<float>(13 + 11 * season(day));
}
float sample_min_temperature(int, int day)
{
  return static_cast<float>(4 + 8 * season(day));
}
float sample_paw(int layer, int year, int day)
{
  const double wet =
      0.55 + 0.4 * std::cos((day + layer * 9) * 2 * pi / 365.0) - layer * 0.02 + (year % 2) * 0.05;
  // The lower bound matters in deep layers: layer 10 in an even year can come to 0.55 - 0.4 - 0.2
  // = -0.05.
  return static_cast<float>(std::clamp(wet, 0.0, 1.0));
}

bool write_sample_database(const std::string& name, bool with_profile)
{
  QWD_indexed_database db(QWD_filename(name), false);
  if (!db.is_open() || !db.initialize()) return false;
  bool ok = define(db, QWD_OUT_VC_precipitation, 0, 30, "Precipitation") &&
            define(db, QWD_OUT_VC_max_temperature, 0, 35, "Maximum temperature") &&
            define(db, QWD_OUT_VC_min_temperature, 0, 35, "Minimum temperature") &&
            define(db, QWD_OUT_VC_solar_radiation, 0, 35, "Solar radiation") &&
            define(db, QWD_OUT_VC_biomass, 0, 10000, "Biomass") &&
            define(db, QWD_OUT_VC_leaf_area_index, 0, 4, "Leaf area index") &&
            define(db, root_depth_variable, 0, 2, "Root depth");
  if (!ok) return false;
  const Series series[] = {
      {QWD_OUT_VC_precipitation, [](int y, int d) { return sample_precipitation(y, d); }},
      {QWD_OUT_VC_max_temperature, [](int y, int d) { return sample_max_temperature(y, d); }},
      {QWD_OUT_VC_min_temperature, [](int y, int d) { return sample_min_temperature(y, d); }},
      {QWD_OUT_VC_solar_radiation, solar},
      {QWD_OUT_VC_biomass, biomass},
      {QWD_OUT_VC_leaf_area_index, leaf_area},
      {root_depth_variable, root_depth},
  };
  for (int year = 1990; year <= 1995; ++year) {
    const int days = WREN::date_leap_year(static_cast<std::int16_t>(year)) ? 366 : 365;
    for (int day = 1; day <= days; ++day) {
      for (const Series& s : series) store(db, s.code, year, day, s.value(year, day));
      for (int layer = 1; layer <= 10; ++layer) {
        const bool no_record = year == 1990 && day == 100 && layer == 3;
        // The layer number goes into the low bits of the variable code, so the page's own code
        // must have them clear.
        store(db, soil_pages[0].variable | layer, year, day, sample_paw(layer, year, day),
              no_record ? 0x82 : 0);
        store(db, soil_pages[1].variable | layer, year, day, soil_temperature(layer, day));
        store(db, soil_pages[2].variable | layer, year, day, soil_nitrogen(layer, year, day));
      }
    }
  }
  if (with_profile) {
    WREN::Dynamic_float_array thickness(11, sample_thickness);
    const QWD_data_record_creation_layout profile(soil_profile_record_type, soil_profile_variable,
                                                  QWD_STD_UC_width_meters, QWD_step_year, 2, 11);
    std::uint32_t units = 0;
    std::uint8_t attribute = 2;
    bool created = false;
    if (!db.set_vector(thickness, QWD_date_time(1990001), units, attribute, profile, created)) return false;
  }
  // store returns nothing, so problems with the daily values can be noticed only here.
  return db.finish_and_close() && db.get_problem().empty();
}

}  // namespace plotview
