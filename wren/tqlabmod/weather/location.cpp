/*
 * Holds the default site description, maps its values to sections and keys of a location file, and
 * builds the names of yearly weather files. The constructor ties range-checked wrappers to plain
 * float members, and expect_structure then hands those wrappers, or the bare members, to the
 * record base under the current section. get_end and set_start replace unusable or empty values
 * with defaults. weather_filenames relies on set_year, which shares with get_year and get_prefix
 * the rule that a name part longer than four characters ends in its year.
 */
#include "wren/tqlabmod/weather/location.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/os/c_numbers.h"
#include "wren/datetime/date.h"

// The position in the table is the number held in xET_model, so a new label belongs just before
// the nullptr that ends the list; inserting one earlier would renumber the models after it. The
// constructor's default of 2 selects "PENMAN-MONTEITH".
const char* const ET_model_label_table[] = {"best", "PRIESTLEY-TAYLOR", "PENMAN-MONTEITH", nullptr};
// Indexed by wind_speed_classification under the same rule: the default 2 is "medium" and
// "specified" is 6.
const char* const wind_speed_class_label_table[] = {
    "very_low",  "low",  "medium", "medium_high", "high_wind_speed", "very_high_wind_speed",
    "specified", nullptr};

LOC_filename::LOC_filename(const std::string& name_text) : WREN::File_name(name_text)
{
  add_file_type("loc", "Location", "*.loc");
}

GEN_DAT_QWD_filename::GEN_DAT_QWD_filename(const std::string& name_text) : WREN::File_name(name_text)
{
  // A virtual call inside a constructor runs this class's version, even while an object of a
  // derived class is being built, so an override there does not take part.
  add_file_type_descriptions();
}

void GEN_DAT_QWD_filename::add_file_type_descriptions()
{
  add_file_type("DAT", "Real daily weather data", "*.DAT");
  add_file_type("GEN", "Generated daily weather data", "*.GEN");
  add_file_type("QWD", "Quorlan database", "*.QWD");
}

void GEN_DAT_QWD_filename::set_year(int year)
{
  // "%04d" writes at least four characters, so the append of exactly four below stays inside the
  // text: 7 gives "0007". The buffer also has room for the longest int with its sign.
  char year_text[16];
  std::snprintf(year_text, sizeof year_text, "%04d", year);
  std::string name = get_file();
  // "OAKR1990" is cut to "OAKR" before the new year is added. The test is strictly greater than
  // four, so the bare code "OAKR" is not erased.
  if (name.size() > 4) name.erase(name.size() - 4);
  name.append(year_text, 4);
  set_file(name.c_str());
}

void GEN_DAT_QWD_filename::set_prefix_year(const std::string& i_prefix, int year)
{
  // The placeholder gives set_year four characters to remove. Without it a long prefix would lose
  // its own end: "OAKRID" with 1990 would become "OA1990" instead of "OAKRID1990".
  set_file((i_prefix + "1999").c_str());
  set_year(year);
}

int GEN_DAT_QWD_filename::get_year() const
{
  const std::string name = get_file();
  // A name of four characters or fewer is read whole, so "1990" without a prefix still gives 1990.
  const std::string digits = name.size() > 4 ? name.substr(name.size() - 4) : name;
  return platform::read_int32(digits);
}

std::string GEN_DAT_QWD_filename::get_prefix() const
{
  const std::string name = get_file();
  return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
}

// Members are initialised in the order of their declaration, and the float members are declared
// ahead of the v_ wrappers that take them as first argument; keep that order. The cast picks the
// string constructor of weather_filename, so it takes over the name text and registers its file
// types itself.
Location_parameters_V3::Location_parameters_V3(const GEN_DAT_QWD_filename& i_weather_filename)
    : WREN::Data_record_translating("location"),
      description("-"),
      weather_directory(std::string()),
      prefix("-"),
      weather_filename(static_cast<const std::string&>(i_weather_filename)),
      latitude_dec_deg_32(0),
      longitude_dec_deg_32(0),
      elevation(0),
      aridity_factor_for_agrotope(0.03f),
      aridity_factor_32{0.03f, 0.03f},
      VPD_slope_32{1, 1},
      VPD_intercept_32{0, 0},
      dew_pt_slope_32{1, 1},
      dew_pt_intercept_32{0, 0},
      ET_slope(1),
      ET_intercept(0),
      xET_model(2),
      PT_constant_32(1.26f),
      screening_height_32(2),
      wind_speed_spring_summer_ms_32(1),
      wind_speed_fall_winter_ms_32(1),
      wind_speed_classification(2),
      mean_peak_rainfall{},
      rain_to_snow_temperature(-1.5f),
      fitted_B_solar_rad_32(0),
      Tnc_solar_rad_32(0),
      clear_sky_transmission_coef_32(0.75f),
      v_aridity_factor(aridity_factor_for_agrotope, "aridity_factor", 3, 0.03f, 0, 0.1f, 0, 0.1f,
                       phrase::location_aridity_factor, 0, phrase::location_units_aridity_factor),
      v_latitude_dec_deg(latitude_dec_deg_32, "latitude", 2, 0, -90, 90, -90, 90, phrase::location_latitude,
                         0, phrase::location_latitude_units),
      v_longitude_dec_deg(longitude_dec_deg_32, "longitude", 2, 0, -180, 180, -180, 180,
                          phrase::location_longitude, 0, phrase::location_longitude_units),
      v_elevation(elevation, "elevation", 2, 0, 0, 9999, 0, 9999.9f, phrase::location_elevation, 0,
                  phrase::location_units_m),
      v_PT_constant(PT_constant_32, "PT_constant", 3, 1.26f, 1, 1.7f, 1, 2, phrase::location_PT_constant, 0,
                    phrase::location_units_PT_constant),
      v_screening_height(screening_height_32, "wind_measurement_height", 1, 2, 0, 3, 0, 15,
                         phrase::location_wind_measurement_height, 0, phrase::location_units_m),
      v_wind_speed_spring_summer_ms(wind_speed_spring_summer_ms_32, "wind_speed_spring_summer", 1, 1, 0, 9, 0,
                                    15, phrase::location_wind_speed_spring_summer,
                                    phrase::location_average_wind_speed, phrase::location_units_m_per_s),
      v_wind_speed_fall_winter_ms(wind_speed_fall_winter_ms_32, "wind_speed_fall_winter", 1, 1, 0, 9, 0, 15,
                                  phrase::location_wind_speed_fall_winter,
                                  phrase::location_average_wind_speed, phrase::location_units_m_per_s)
{
  // As when a date text is first composed: the words come from the phrase table when one is
  // loaded, else they are the English ones.
  if (!WREN::date_phrases_setup) WREN::date_setup_phrases();
  for (int month = 1; month <= 12; ++month) {
    // Must be stored before the next statement takes its c_str(), because a later assignment to
    // this string could leave the wrapper with a stale pointer.
    month_abbreviations[month] = WREN::date_month_abbrev(month);
    v_mean_peak_rainfall[month] = std::make_unique<WREN_valid_float_32>(
        mean_peak_rainfall[month], std::to_string(month), 2, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f,
        month_abbreviations[month].c_str(), nullptr, "0-1");
  }
}

void Location_parameters_V3::expect_structure()
{
  constexpr uint16_t text_length = 128;
  // A section stays current for the expect calls after it until the next set_current_section, so
  // moving a line across such a call moves its key to another section.
  set_current_section("location");
  expect_enum("ET_model", xET_model, ET_model_label_table);
  expect_string("description", description, text_length);
  expect_string("weather_directory", weather_directory, text_length);
  expect_filename("weather_filename", weather_filename, text_length);
  expect_string("code", prefix, 5);
  expect_valid_float_32(v_latitude_dec_deg);
  expect_valid_float_32(v_longitude_dec_deg);
  expect_valid_float_32(v_elevation);
  // These three are passed as plain floats, so unlike the coordinates they carry no limits from
  // this class.
  expect_float_32("fitted_B_solar_rad", fitted_B_solar_rad_32);
  expect_float_32("Tnc_solar_rad", Tnc_solar_rad_32);
  expect_float_32("clear_sky_transmission_coef", clear_sky_transmission_coef_32);
  expect_valid_float_32(v_PT_constant);
  expect_valid_float_32(v_screening_height);
  expect_enum("wind_speed_classification", wind_speed_classification, wind_speed_class_label_table);
  expect_valid_float_32(v_wind_speed_spring_summer_ms);
  expect_valid_float_32(v_wind_speed_fall_winter_ms);
  // This key is tied to aridity_factor_for_agrotope. The section of the same name further down
  // fills aridity_factor_32, a separate pair of values.
  expect_valid_float_32(v_aridity_factor);

  set_current_section("ET");
  expect_float_32("hargreaves_slope", ET_slope);
  expect_float_32("hargreaves_intercept", ET_intercept);

  // Each row joins a section name to a two-element array, so another seasonal pair needs only one
  // more row. The keys "non_summer" and "summer" repeat in each section and are told apart by the
  // section alone.
  const struct {
    const char* section;
    float* pair;
  } seasonal[] = {{"aridity_factor", aridity_factor_32},
                  {"VPD_slope", VPD_slope_32},
                  {"VPD_intercept", VPD_intercept_32},
                  {"dew_pt_slope", dew_pt_slope_32},
                  {"dew_pt_intercept", dew_pt_intercept_32}};
  for (const auto& s : seasonal) {
    set_current_section(s.section);
    expect_float_32("non_summer", s.pair[0]);
    expect_float_32("summer", s.pair[1]);
  }

  expect_float_32_array("mean_peak_rainfall", mean_peak_rainfall, true, 12);
}

void Location_parameters_V3::get_end()
{
  // Also a height that is not a number (a damaged file) is repaired.
  if (!(std::fabs(screening_height_32) >= 0.1f)) screening_height_32 = 2.0f;
}

void Location_parameters_V3::set_start()
{
  if (description.empty()) set_for_writing(description, std::string("-"));
  // The template argument is spelled out because the target is a Directory_name and the value a
  // literal. weather_filenames treats "." like an empty folder, so this default does not alter the
  // names it builds.
  if (weather_directory.empty()) set_for_writing<std::string>(weather_directory, ".");
  if (prefix.empty()) set_for_writing(prefix, std::string("NONE"));
}

bool Location_parameters_V3::has_mean_peak_rainfall() const
{
  // One month without a value makes the whole set count as absent: eleven months at 0.4 and one at
  // 0 give false. The negated comparison also rejects a value that is not a number.
  for (int month = 1; month <= 12; ++month)
    if (!(std::fabs(mean_peak_rainfall[month]) >= 1e-6f)) return false;
  return true;
}

std::vector<GEN_DAT_QWD_filename> Location_parameters_V3::weather_filenames(int first_year,
                                                                            int last_year) const
{
  // Works on a copy, so the folder set below does not reach the stored weather_filename.
  GEN_DAT_QWD_filename name_template(weather_filename);
  if (name_template.get_dir().empty() && !weather_directory.empty() && weather_directory != ".")
    name_template.set_path(weather_directory);
  // A name holds a year of four digits: years beyond them have no file, and a range from
  // damaged input must not turn into billions of names.
  first_year = std::max(first_year, 0);
  // After both limits, -5 to 2 yields the years 0, 1 and 2, while a first year after the last
  // yields an empty list.
  last_year = std::min(last_year, 9999);
  std::vector<GEN_DAT_QWD_filename> names;
  for (int year = first_year; year <= last_year; ++year) {
    // Each year starts from the untouched template and not from the name before it, so
    // "OAKR1999.DAT" for 1990 to 1991 gives "OAKR1990.DAT" and "OAKR1991.DAT".
    names.push_back(name_template);
    names.back().set_year(year);
  }
  return names;
}
