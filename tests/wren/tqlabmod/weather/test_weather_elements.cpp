// Every element of the daily weather goes to its own place and comes back from it, through
// both sources and through the daily weather: a row of the element table that names
// another element's column, record, units or field shows here.
#include <gtest/gtest.h>

#include <string>

#include "qwd/database_query.h"
#include "qwd/indexed_database.h"
#include "qwd/record_kinds.h"
#include "qwd/standard_codes.h"
#include "tests/support/temp_tree.h"
#include "wren/tqlabmod/weather/model_weather.h"
#include "wren/tqlabmod/weather/weather_data_QWD.h"
#include "wren/tqlabmod/weather/weather_data_text.h"

namespace {

using Source_get = double (Weather_data_base::*)(uint8_t&, const WREN::Date_time&);
using Source_set = double (Weather_data_base::*)(const WREN::Date_time&, double, uint8_t&);

// A value for each element, distinct from the others and inside its text column's range:
// given to the store in the store's units, read back in the getter's, and held in the
// database's year record of the element's standard variable in the record's units.
struct Element_case {
  const char* name;
  Source_set set;
  Source_get get;
  double given;
  double read;
  bool kept;  // by the sources
  uint32_t variable;
  uint32_t record_units;
  double in_record;
};

const Element_case element_cases[] = {
    {"precipitation", &Weather_data_base::set_precipitation_mm, &Weather_data_base::get_precipitation_m, 12,
     0.012, true, QWD_STD_VC_precipitation, QWD_STD_UC_millimeters, 12},
    {"max temperature", &Weather_data_base::set_max_temperature, &Weather_data_base::get_max_temperature, 25,
     25, true, QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, 25},
    {"min temperature", &Weather_data_base::set_min_temperature, &Weather_data_base::get_min_temperature, 11,
     11, true, QWD_STD_VC_min_temperature, QWD_STD_UC_celsius, 11},
    {"solar radiation", &Weather_data_base::set_solar_radiation, &Weather_data_base::get_solar_radiation, 18,
     18, true, QWD_STD_VC_solar_radiation, QWD_STD_UC_MJ_per_square_meter, 18},
    {"max relative humidity", &Weather_data_base::set_max_relative_humidity,
     &Weather_data_base::get_max_relative_humidity, 90, 90, true, QWD_STD_VC_max_relative_humidity,
     QWD_STD_UC_percent, 90},
    {"min relative humidity", &Weather_data_base::set_min_relative_humidity,
     &Weather_data_base::get_min_relative_humidity, 40, 40, true, QWD_STD_VC_min_relative_humidity,
     QWD_STD_UC_percent, 40},
    {"max dew point", &Weather_data_base::set_max_dew_point_temperature,
     &Weather_data_base::get_max_dew_point_temperature, 14, 14, true, QWD_STD_VC_max_dew_point_temperature,
     QWD_STD_UC_celsius, 14},
    {"min dew point", &Weather_data_base::set_min_dew_point_temperature,
     &Weather_data_base::get_min_dew_point_temperature, 6, 6, true, QWD_STD_VC_min_dew_point_temperature,
     QWD_STD_UC_celsius, 6},
    {"wind speed", &Weather_data_base::set_wind_speed_md, &Weather_data_base::get_wind_speed_md, 172800,
     172800, true, QWD_STD_VC_wind_speed, QWD_STD_UC_distance_meters_per_sec, 2},
    {"cloud cover", &Weather_data_base::set_cloud_cover_percent, &Weather_data_base::get_cloud_cover_percent,
     30, 30, false, QWD_STD_VC_cloud_cover, QWD_STD_UC_percent, 0},
    {"pot evapotranspiration", &Weather_data_base::set_pot_evapotranspiration_mm,
     &Weather_data_base::get_pot_evapotranspiration_m, 5, 0.005, true, QWD_STD_VC_pot_evapotranspiration,
     QWD_STD_UC_millimeters, 5},
    {"vapor pressure deficit", &Weather_data_base::set_avg_vapor_pressure_deficit_kPa,
     &Weather_data_base::get_avg_vapor_pressure_deficit_kPa, 1.5, 1.5, true,
     QWD_STD_VC_avg_vapor_pressure_deficit, QWD_STD_UC_kilopascals, 1.5},
};

// Made on first use: a date built while the program's statics are still being made could
// copy a date of the date library that is not made yet.
const WREN::Date_time& march_1_date()
{
  static const WREN::Date_time date = QWD_date_time(1995060);
  return date;
}

// Stores every element, each returning what it was given, then reads every element back.
void store_and_read_back(Weather_data_base& source)
{
  for (const Element_case& c : element_cases) {
    SCOPED_TRACE(c.name);
    uint8_t quality = 0;
    EXPECT_NEAR((source.*c.set)(march_1_date(), c.given, quality), c.given, 1e-3 * c.given);
  }
  for (const Element_case& c : element_cases) {
    SCOPED_TRACE(c.name);
    uint8_t quality = 0;
    const double value = (source.*c.get)(quality, march_1_date());
    if (c.kept) {
      EXPECT_NEAR(value, c.read, 1e-5 * c.read);
      EXPECT_EQ(quality, 0);
    } else {
      EXPECT_TRUE(quality & weather_quality::missing);
    }
  }
}

TEST(WeatherElements, EachElementKeepsItsOwnPlaceInEitherSource)
{
  Temp_tree tree;
  {
    SCOPED_TRACE("text files");
    Weather_data_text text(GEN_DAT_QWD_filename(tree.path("E1995.DAT")));
    text.setup_to_write(weather_text_file::day_precip_temp_rad_humid_wind);
    store_and_read_back(text);
    // Each value stands in its own column of the year's lines.
    weather_text_file& year = text.select_buffer(1995);
    EXPECT_EQ(year.write_ASCII_line(60, weather_text_file::day_precip_temp_rad_dewpoint_wind),
              "60  12.00  25.00  11.00   18.00   14.00    6.00    2.00");
    EXPECT_EQ(year.write_ASCII_line(60, weather_text_file::day_precip_temp_rad_humid_wind),
              "60  12.00  25.00  11.00   18.00   90.00   40.00    2.00");
    EXPECT_EQ(year.write_ASCII_line(60, weather_text_file::day_precip_temp_rad_VPD),
              "60  12.00  25.00  11.00   18.00    1.50");
    EXPECT_NEAR(year.pot_ET_data_m.get_no_resize(60), 0.005, 1e-9);
  }
  const std::string name = tree.path("e.qwd");
  {
    SCOPED_TRACE("database");
    Weather_data_QWD database{QWD_filename(name), false, 0};
    store_and_read_back(database);
  }
  // Each value stands in the year record of its own variable, in that record's units.
  QWD_indexed_database raw(QWD_filename(name), true);
  ASSERT_TRUE(raw.initialize());
  const QWD_time_query query(march_1_date());
  for (const Element_case& c : element_cases) {
    SCOPED_TRACE(c.name);
    const QWD_data_record* record = raw.locate_data_record(QWD_data_set_year_var_units, c.variable, query);
    if (!c.kept) {
      EXPECT_EQ(record, nullptr);
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->units_code, c.record_units);
    uint32_t units = c.record_units;
    uint8_t attribute = 0;
    EXPECT_NEAR(raw.get_no_create(c.variable, query, units, attribute), c.in_record, 1e-5 * c.in_record);
  }
}

// What a getter of the daily weather gives, called through the class that declares it
// (cloud cover's are the sky's, a base of its own).
template <auto getter>
double value_of(const Agrotope_weather_class& weather)
{
  return static_cast<double>((weather.*getter)());
}

// The daily weather's setters put what the source keeps into the element's current value
// and quality (metres, a cloud cover fraction), and its getters by date read each back.
TEST(WeatherElements, TheDailyWeatherKeepsEachElementInItsOwnField)
{
  Temp_tree tree;
  // No year file: every day of the year is free for what is stored.
  tree.write("site.loc", "[location]\r\nweather_filename=" + tree.path("S1995.DAT") + "\r\n");
  Agrotope_weather_class weather(LOC_filename(tree.path("site.loc")), true, NO_SNOW_PACK, 0, 0, false, false);
  weather.start(WREN::Date(march_1_date()));

  using B = Base_weather;
  using D = Date_weather;
  const struct {
    const char* name;
    double (B::*set)(double, uint8_t&);
    double given;
    double (*current)(const Agrotope_weather_class&);
    double (*quality)(const Agrotope_weather_class&);
    double expected;
    double (D::*by_date)(const WREN::Date&);  // null: not kept by date
  } cases[] = {
      {"precipitation", &B::set_precipitation_mm, 12, value_of<&B::get_curr_precipitation>,
       value_of<&B::get_precipitation_quality>, 0.012, &D::get_precipitation_m},
      {"max temperature", &B::set_max_temperature, 25, value_of<&B::get_curr_max_temperature>,
       value_of<&B::get_max_temperature_quality>, 25, &D::get_max_temperature},
      {"min temperature", &B::set_min_temperature, 11, value_of<&B::get_curr_min_temperature>,
       value_of<&B::get_min_temperature_quality>, 11, &D::get_min_temperature},
      {"solar radiation", &B::set_solar_radiation, 18, value_of<&B::get_curr_solar_radiation>,
       value_of<&B::get_solar_radiation_quality>, 18, &D::get_solar_radiation},
      {"max relative humidity", &B::set_max_relative_humidity, 90,
       value_of<&B::get_curr_max_relative_humidity>, value_of<&B::get_max_relative_humidity_quality>, 90,
       &D::get_max_relative_humidity},
      {"min relative humidity", &B::set_min_relative_humidity, 40,
       value_of<&B::get_curr_min_relative_humidity>, value_of<&B::get_min_relative_humidity_quality>, 40,
       &D::get_min_relative_humidity},
      {"max dew point", &B::set_max_dew_point_temperature, 14,
       value_of<&B::get_curr_max_dew_point_temperature>, value_of<&B::get_max_dew_point_temperature_quality>,
       14, &D::get_max_dew_point_temperature},
      {"min dew point", &B::set_min_dew_point_temperature, 6,
       value_of<&B::get_curr_min_dew_point_temperature>, value_of<&B::get_min_dew_point_temperature_quality>,
       6, &D::get_min_dew_point_temperature},
      {"wind speed", &B::set_wind_speed_md, 172800, value_of<&B::get_curr_wind_speed_md>,
       value_of<&B::get_wind_speed_quality>, 172800, &D::get_wind_speed_md},
      {"cloud cover", &B::set_cloud_cover_percent, 30, value_of<&B::get_cloud_cover_fraction>,
       value_of<&B::get_cloud_cover_quality>, 0.3, nullptr},
      {"pot evapotranspiration", &B::set_pot_evapotranspiration_mm, 5,
       value_of<&B::get_curr_pot_evapotranspiration>, value_of<&B::get_pot_evapotranspiration_quality>, 0.005,
       nullptr},
      {"vapor pressure deficit", &B::set_avg_vapor_pressure_deficit_kPa, 1.5,
       value_of<&B::get_curr_avg_vapor_pressure_deficit>,
       value_of<&B::get_avg_vapor_pressure_deficit_quality>, 1.5, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t quality = weather_quality::computed;
    EXPECT_NEAR((weather.*c.set)(c.given, quality), c.expected, 1e-5 * c.expected);
    EXPECT_NEAR(c.current(weather), c.expected, 1e-5 * c.expected);
    EXPECT_EQ(c.quality(weather), weather_quality::computed);
  }
  // Read back by date once every element is stored, so that none overwrote another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.by_date) {
      EXPECT_NEAR((weather.*c.by_date)(march_1_date()), c.expected, 1e-5 * c.expected);
    }
  }
}

}  // namespace
