/*
 * Builds one location's weather and refreshes it for the current day. The constructor reads the
 * location file, then picks a database or text files as source, then a snow pack. On update(),
 * load() fetches each element through load_today and the virtual load by date, which ends in
 * load_from_source; sky, wind and snow pack then work from the fresh values.
 * Weather_elements::rows ties an element to its current value, quality and load function, so the
 * generic code needs no switch. The source pointer may be null after a failed start, and the
 * methods here that use it test for that.
 */
#include "wren/tqlabmod/weather/base_weather.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "qwd/database.h"
#include "qwd/database_query.h"
#include "qwd/record_kinds.h"
#include "wren/format/vv_file.h"
#include "wren/text_list.h"
#include "wren/tqlabmod/weather/weather_data_QWD.h"
#include "wren/tqlabmod/weather/weather_data_text.h"
#include "wren/tqlabmod/weather/weather_text_file.h"

namespace {

// Turns m/s into m/day: 2 m/s is 172800 m/day.
constexpr double seconds_per_day = 86400.0;

// Until the location file names another, the weather is the database named after it.
GEN_DAT_QWD_filename default_weather_filename(const std::string& location_name)
{
  // An empty location name becomes "noname" here as well as in the constructor's
  // location_filename, so both names agree.
  return GEN_DAT_QWD_filename(
      WREN::File_name(WREN::File_name(location_name.empty() ? "noname" : location_name), "qwd"));
}

bool extension_is_qwd(const WREN::File_name& name)
{
  std::string extension = name.get_ext();
  // tolower is undefined for negative values, which a plain char outside ASCII can hold, hence the
  // cast to unsigned char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".qwd";
}

}  // namespace

Base_weather::Base_weather(const LOC_filename& i_loc_filename, bool i_read_only,
                           Snow_pack_models snow_pack_model, double i_soil_slope_deg,
                           double i_site_aspect_deg_from_north, bool i_forest_vegetation,
                           bool generating_data, uint32_t time_step_seconds)
    : Location_parameters_V3(default_weather_filename(i_loc_filename)),
      Sky(time_step_seconds),
      location_filename(i_loc_filename.empty() ? std::string("noname") : std::string(i_loc_filename))
{
  // Has to come first: the lines below use the weather file name, folder and screening height that
  // the location file may set. Called from a constructor, it runs this class's version even when a
  // derived class overrides it.
  complete_construction();
  // A height that is not positive (a damaged file) is taken as the usual 2 m.
  wind_measurement_height = screening_height_32 > 0.1f ? screening_height_32 : 2.0;

  // The location's weather file, in its weather folder when the name has none of its own;
  // a name inside the location file is found beside it first, then from the working folder.
  GEN_DAT_QWD_filename name(weather_filename);
  // A folder of "." counts as none, so the name stays bare and can still be looked for beside the
  // location file.
  if (name.get_dir().empty() && !weather_directory.empty() && weather_directory != ".")
    name.set_path(weather_directory);
  const std::string names_folder = location_filename.get_path(true);
  if (extension_is_qwd(name)) {
    const QWD_filename wanted(name.get());
    const QWD_filename database_name(wanted.found_in(names_folder).get());
    // An absent database is accepted only if it may be created; a read-only run that generates
    // data is therefore left without a source.
    if (database_name.exists() || (generating_data && !i_read_only)) {
      weather_data = std::make_unique<Weather_data_QWD>(database_name, i_read_only, generating_data ? 3 : 0);
    } else {
      // weather_data stays null here and construction goes on; later loads give 0 with the missing
      // bit set.
      note_problem("Weather database " + wanted + " not found (looked for as " +
                   WREN::listed(wanted.places_in(names_folder)) + ")");
    }
  } else {
    // No existence test is made here for text files, unlike for a database.
    weather_data = std::make_unique<Weather_data_text>(name, names_folder);
  }

  if (snow_pack_model == TARNWELL_SNOW_PACK)
    snow_pack = std::make_unique<Snow_pack_Tarnwell>(this, i_soil_slope_deg, i_site_aspect_deg_from_north,
                                                     i_forest_vegetation);
  else
    snow_pack = std::make_unique<Snow_pack_simple>(this);
}

Base_weather::~Base_weather() = default;

void Base_weather::complete_construction()
{
  WREN::VV_file file(location_filename);
  // A failed read is only noted. The sun is still completed below, with whatever coordinates the
  // record then holds.
  if (!file.get(*this))
    note_problem(location_filename.exists() ? "Location file " + location_filename + " cannot be read"
                                            : "Location file " + location_filename + " not found");
  Sky::complete_construction(latitude_dec_deg_32, longitude_dec_deg_32);
}

void Base_weather::note_problem(const std::string& message)
{
  // A message is kept once, so a problem met again on each simulated day does not make the list
  // grow.
  if (std::find(problems.begin(), problems.end(), message) == problems.end()) problems.push_back(message);
}

std::vector<std::string> Base_weather::get_problems() const
{
  // Works on a copy, so the source's messages are merged into the answer without being added to
  // this object's own list.
  std::vector<std::string> all = problems;
  if (weather_data)
    for (const std::string& message : weather_data->get_problems())
      if (std::find(all.begin(), all.end(), message) == all.end()) all.push_back(message);
  return all;
}

void Base_weather::take_location_information(std::unique_ptr<QWD_location_record> location)
{
  // Without a source the record is destroyed on return, since this function owns it by then.
  if (weather_data) weather_data->take_location_information(std::move(location));
}

WREN::Date_time Base_weather::at_midnight(const WREN::Date& date)
{
  return QWD_date_time(date.date_num, 0);
}

double Base_weather::get_sun_azimuth_from_north_deg() const
{
  // The solar azimuth is measured from the meridian, positive towards the east; at noon
  // the sun stands south of a northern site and north of a southern one.
  return latitude_deg >= 0 ? 180.0 - azimuth_angle_deg : azimuth_angle_deg;
}

// ---------------------------------------------------------------------------------------
// Invalidation, loading and the day's update.

void Base_weather::invalidate(const WREN::Date& date)
{
  // Leaves the source's stored values alone and ignores which date is given; the overload with a
  // time also makes the source forget.
  wind_roughness_quality = weather_quality::not_loaded;
  for (const Weather_element_row& row : Weather_elements::rows)
    this->*row.current_quality = weather_quality::not_loaded;
}

void Base_weather::invalidate(const WREN::Date_time& date_time)
{
  if (weather_data) weather_data->invalidate(date_time);
  // Elements kept by the sky are skipped, so the cloud cover quality survives this call.
  for (const Weather_element_row& row : Weather_elements::rows)
    if (!row.kept_by_sky) this->*row.current_quality = weather_quality::not_loaded;
}

void Base_weather::load()
{
  // Clears the previous day's qualities before the first load, so an overridden load that looks at
  // an element not yet reloaded finds it missing rather than stale. Wind is not in the list
  // because wind_speed_md sets its quality itself.
  for (uint8_t* quality :
       {&precipitation_quality, &max_temperature_quality, &min_temperature_quality, &solar_radiation_quality,
        &max_dew_point_temperature_quality, &min_dew_point_temperature_quality,
        &max_relative_humidity_quality, &min_relative_humidity_quality, &pot_evapotranspiration_quality,
        &avg_vapor_pressure_deficit_quality})
    *quality = weather_quality::missing;
  // Precipitation and temperatures come before solar radiation, so a derived class that estimates
  // radiation can use today's values of them.
  load_precipitation_m();
  load_max_temperature();
  load_min_temperature();
  load_solar_radiation();
  load_max_dew_point_temperature();
  load_min_dew_point_temperature();
  load_max_relative_humidity();
  load_min_relative_humidity();
  curr_wind_speed_md = wind_speed_md(WREN::NO_DATE);
  load_pot_evapotranspiration_m();
  load_avg_vapor_pressure_deficit_kPa();
  // Written as a negation so that a NaN in either temperature is caught too. Only the qualities
  // change: 191 contains the missing bit 0x80, while the values stay and still enter the average
  // below.
  if (!(curr_max_temperature >= curr_min_temperature))
    max_temperature_quality = min_temperature_quality = weather_quality::not_loaded;
  curr_avg_air_temperature = (curr_max_temperature + curr_min_temperature) / 2.0;
}

void Base_weather::update()
{
  load();
  // Read before precipitate() runs the snow pack for this step, so it still describes the step
  // before.
  const bool any_new_snow = snow_pack->new_snow_this_time_step;
  Sky::update(curr_avg_air_temperature, get_pot_solar_radiation(static_cast<uint16_t>(get_today().get_DOY())),
              curr_solar_radiation, any_new_snow);
  // The factor is 1 / 86400, from m/day back to m/s: 172800 m/day gives 2 m/s.
  Wind::update(curr_wind_speed_md * 1.1574074074074073e-05, wind_speed_quality);
  // Comes last because the snow pack reads albedo, cloud emissivity and wind roughness back from
  // this object, and the two updates above refresh them.
  curr_effective_precipitation = precipitate();
}

double Base_weather::precipitate()
{
  return snow_pack->precipitate();
}

// ---------------------------------------------------------------------------------------
// Loads and stores of the elements.

double Base_weather::load_from_source(Weather_element element, uint8_t& quality,
                                      const WREN::Date_time& date_time)
{
  if (!Weather_elements::of(element).loaded_from_source) {
    // Replaces the whole quality, whereas the case without a source below only adds the missing
    // bit to what the caller passed.
    quality = weather_quality::missing;
    return 0.0;
  }
  if (weather_data) return weather_data->get_element(element, quality, date_time);
  quality |= weather_quality::missing;
  return 0.0;
}

double Base_weather::save_solar_radiation(const WREN::Date_time& date_time, double value, uint8_t& quality)
{
  return weather_data ? weather_data->set_solar_radiation(date_time, value, quality) : value;
}

double Base_weather::load_today(Weather_element element)
{
  const Weather_element_row& row = Weather_elements::of(element);
  // A reference to the member itself, so the load by date writes the element's current quality
  // directly.
  uint8_t& quality = this->*row.current_quality;
  quality = 0;
  const double value = (this->*row.load_by_date)(quality, get_now());
  // For an element kept by the sky the loaded value is returned but not stored.
  if (!row.kept_by_sky) this->*row.current_value = value;
  return value;
}

double Base_weather::set_element(Weather_element element, double value, uint8_t& quality)
{
  const Weather_element_row& row = Weather_elements::of(element);
  const double kept = weather_data ? weather_data->set_element(element, get_now(), value, quality) : value;
  // The source works in its own unit and the factor converts to the current one: 12 mm of
  // precipitation becomes 0.012 m. The returned value is thus in the current unit, not that of the
  // argument.
  this->*row.current_value = kept * row.current_factor;
  this->*row.current_quality = quality;
  return this->*row.current_value;
}

// ---------------------------------------------------------------------------------------
// Wind.

Wind_speed_classes Base_weather::wind_speed_class() const
{
  // The location record numbers the labels from "very_low" = 0.
  return wind_speed_classification < 7 ? static_cast<Wind_speed_classes>(wind_speed_classification + 1)
                                       : UNKNOWN_WIND_SPEED;
}

double Base_weather::wind_speed_md(const WREN::Date& date)
{
  const bool today = date.date_num == 0 || date == get_today();
  const WREN::Date day = date.date_num == 0 ? get_today() : date;
  uint8_t other_day_quality = 0;
  // Another day's quality goes into a local, so asking for its wind leaves today's quality
  // untouched.
  uint8_t& quality = today ? wind_speed_quality : other_day_quality;
  quality = 0;
  double value = load_wind_speed_md(quality, at_midnight(day));
  // The class speed replaces both a missing and a calm wind, and its quality overwrites the
  // missing bit; wind therefore never counts as missing after this call.
  if ((quality & weather_quality::missing) || std::fabs(value) < 0.00001) {
    value = forecast_wind_speed_md(static_cast<uint16_t>(day.get_DOY()));
    quality = weather_quality::from_wind_class;
  }
  // Also lifts a negative wind from the source, which passes the test above, to the minimum.
  return std::max(value, 0.0001);
}

double Base_weather::forecast_wind_speed_md(uint16_t day_of_year) const
{
  double speed_m_s = 0.0;
  // Medium, for example, gives 3 x 86400 = 259200 m/day. An unknown class keeps 0 and comes out as
  // the minimum 0.0001.
  switch (wind_speed_class()) {
    case very_low:
      speed_m_s = 1;
      break;
    case low:
      speed_m_s = 2;
      break;
    case medium:
      speed_m_s = 3;
      break;
    case medium_high:
      speed_m_s = 4;
      break;
    case high_wind_speed:
      speed_m_s = 6;
      break;
    case very_high_wind_speed:
      speed_m_s = 8;
      break;
    case specified:
      speed_m_s =
          spring_or_summer_time(day_of_year) ? wind_speed_spring_summer_ms_32 : wind_speed_fall_winter_ms_32;
      break;
    default:
      break;
  }
  return std::max(speed_m_s * seconds_per_day, 0.0001);
}

bool Base_weather::spring_or_summer_time(uint16_t day_of_year) const
{
  const int day = day_of_year == 0 ? get_today().get_DOY() : day_of_year;
  // Both comparisons are strict, so days 90 and 270 take the fall and winter speed in either
  // hemisphere.
  if (latitude_dec_deg_32 >= 0) return day > 90 && day < 270;
  return day > 270 || day < 90;
}

// ---------------------------------------------------------------------------------------

double Base_weather::avg_annual_temperature(int16_t year)
{
  return weather_data ? weather_data->avg_annual_temperature(year) : 0.0;
}

bool Base_weather::available_today(bool prcp_temp_srad_must_all_be_valid)
{
  if (!weather_data ||
      !weather_data->is_daily_data_available_for(static_cast<int16_t>(get_today().get_year())))
    return false;
  if (!prcp_temp_srad_must_all_be_valid) return true;
  // Tests the qualities left by the last load, so the current day has to be loaded before the
  // answer means anything.
  for (uint8_t quality :
       {precipitation_quality, max_temperature_quality, min_temperature_quality, solar_radiation_quality})
    if (quality & weather_quality::missing) return false;
  return true;
}

bool Base_weather::any_valid_data_today() const
{
  // Wind is left out because its class estimate would make each day look valid; evapotranspiration
  // and vapour pressure deficit are left out as they do not come from the source.
  for (uint8_t quality :
       {precipitation_quality, max_temperature_quality, min_temperature_quality, solar_radiation_quality,
        max_dew_point_temperature_quality, min_dew_point_temperature_quality, max_relative_humidity_quality,
        min_relative_humidity_quality})
    if (!(quality & weather_quality::missing)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------

double Date_weather::get_element(Weather_element element, const WREN::Date& date)
{
  // The quality is dropped, so a caller cannot tell a missing value from a real 0.
  uint8_t quality = 0;
  // Goes through the virtual load, so a derived class's estimate applies to other dates as well.
  return (this->*Weather_elements::of(element).load_by_date)(quality, at_midnight(date));
}

double Date_weather::get_avg_air_temperature(const WREN::Date& date)
{
  // A date on which both temperatures load as 0 for lack of a source averages to 0, with no sign
  // that data is missing.
  return (get_max_temperature(date) + get_min_temperature(date)) / 2.0;
}
