/*
 * Builds one constant object for each standard weather variable, joining its code to a unit, two
 * pairs of limits and a text. The first pair never reaches outside the second, which fits the
 * warning range and error range named in the header. The header has to be included here: a
 * constant at namespace scope is private to its source file unless an extern declaration comes
 * first, and other files could not link to these objects. They are built in the order written, so
 * another file's static initialisers should not count on them being ready.
 */
#include "qwd/standard_definitions.h"

// The upper limits differ by a factor of ten: 1500 lies outside 0 to 1000 but inside 0 to 10000,
// while -1 lies outside both.
const QWD_variable_format_0 QWD_STD_VD_precipitation(QWD_STD_VC_precipitation, QWD_STD_UC_millimeters, 0,
                                                     1000, 0, 10000, "precipitation (liquid equivelent)");
// Both low limits are -50, so only the warm side has a band between the two ranges: 60 is outside
// the first and inside the second, -51 is outside both.
const QWD_variable_format_0 QWD_STD_VD_max_temperature(QWD_STD_VC_max_temperature, QWD_STD_UC_celsius, -50,
                                                       50, -50, 100, "max. air temperature");
const QWD_variable_format_0 QWD_STD_VD_min_temperature(QWD_STD_VC_min_temperature, QWD_STD_UC_celsius, -50,
                                                       50, -50, 100, "min. air temperature");
const QWD_variable_format_0 QWD_STD_VD_avg_temperature(QWD_STD_VC_avg_temperature, QWD_STD_UC_celsius, -50,
                                                       50, -50, 100, "avg. air temperature");
const QWD_variable_format_0 QWD_STD_VD_max_dew_point_temperature(QWD_STD_VC_max_dew_point_temperature,
                                                                 QWD_STD_UC_celsius, -50, 50, -50, 100,
                                                                 "max. dew pt. temperature");
const QWD_variable_format_0 QWD_STD_VD_min_dew_point_temperature(QWD_STD_VC_min_dew_point_temperature,
                                                                 QWD_STD_UC_celsius, -50, 50, -50, 100,
                                                                 "min. dew pt. temperature");
// The upper limits leave room above 100: 103 is within both ranges and 108 only within the second.
// The low limit of 1 puts a reading of 0 outside both.
const QWD_variable_format_0 QWD_STD_VD_max_relative_humidity(QWD_STD_VC_max_relative_humidity,
                                                             QWD_STD_UC_percent, 1, 105, 1, 110,
                                                             "max. relative humidity");
// Stricter than the maximum: both pairs end at 100, so 103 is outside both ranges here.
const QWD_variable_format_0 QWD_STD_VD_min_relative_humidity(QWD_STD_VC_min_relative_humidity,
                                                             QWD_STD_UC_percent, 1, 100, 1, 100,
                                                             "min. relative_humidity");
// The two pairs are equal, so there is no band in which a value is outside one range only.
const QWD_variable_format_0 QWD_STD_VD_solar_radiation(QWD_STD_VC_solar_radiation,
                                                       QWD_STD_UC_MJ_per_square_meter, 0, 100, 0, 100,
                                                       "solar radiation");
const QWD_variable_format_0 QWD_STD_VD_wind_speed(QWD_STD_VC_wind_speed, QWD_STD_UC_distance_meters_per_sec,
                                                  0, 100, 0, 1000, "wind speed");
// The evapotranspiration entries share the unit and limits of precipitation; the code and the text
// tell them apart.
const QWD_variable_format_0 QWD_STD_VD_pot_evapotranspiration(QWD_STD_VC_pot_evapotranspiration,
                                                              QWD_STD_UC_millimeters, 0, 1000, 0, 10000,
                                                              "pot. evapotranspiration");
const QWD_variable_format_0 QWD_STD_VD_act_evapotranspiration(QWD_STD_VC_act_evapotranspiration,
                                                              QWD_STD_UC_millimeters, 0, 1000, 0, 10000,
                                                              "act.evapotranspiration");
const QWD_variable_format_0 QWD_STD_VD_ref_ET_penman_monteith(QWD_STD_VC_ref_ET_penman_monteith,
                                                              QWD_STD_UC_millimeters, 0, 1000, 0, 10000,
                                                              "ref.evapotranspiration Penman-Monteith");
const QWD_variable_format_0 QWD_STD_VD_ref_ET_priestly_taylor(QWD_STD_VC_ref_ET_priestly_taylor,
                                                              QWD_STD_UC_millimeters, 0, 1000, 0, 10000,
                                                              "ref.evapotranspiration Priestly-Taylor");
const QWD_variable_format_0 QWD_STD_VD_ref_ET_hargraves(QWD_STD_VC_ref_ET_hargraves, QWD_STD_UC_millimeters,
                                                        0, 1000, 0, 10000,
                                                        "ref.evapotranspiration Hargraves");
const QWD_variable_format_0 QWD_STD_VD_avg_vapor_pressure_deficit(QWD_STD_VC_avg_vapor_pressure_deficit,
                                                                  QWD_STD_UC_kilopascals, 0, 5, 0, 6,
                                                                  "vapor pressure deficit");
// Wider than the average's limits, as a peak exceeds its mean: 7 is within the first range here
// but outside both ranges of the average.
const QWD_variable_format_0 QWD_STD_VD_max_vapor_pressure_deficit(QWD_STD_VC_max_vapor_pressure_deficit,
                                                                  QWD_STD_UC_kilopascals, 0, 8, 0, 10,
                                                                  "vapor pressure deficit");
// Starts at 0, unlike relative humidity, so a clear sky is in range.
const QWD_variable_format_0 QWD_STD_VD_cloud_cover(QWD_STD_VC_cloud_cover, QWD_STD_UC_percent, 0, 100, 0, 100,
                                                   "cloud cover");
