/*
 * Gives each variable a compile-time code and, under the same suffix, an extern definition object.
 * The codes can be used in constant expressions; the objects exist once, in
 * standard_definitions.cpp. A new variable needs a line in both groups here and a definition
 * there.
 */
#pragma once
// The standard variable codes of daily weather and their definitions (units, warning and
// error ranges, descriptions), built once before the program's main work.
#include <cstdint>

#include "qwd/record_kinds.h"

constexpr uint32_t QWD_STD_VC_precipitation = 0x05820001;
// Maximum, minimum and average differ only in the top byte (02, 03, 01). The low 24 bits are
// 0x870001 in all three, so a comparison of those bits alone, as in the graph viewer, sees one
// property.
constexpr uint32_t QWD_STD_VC_max_temperature = 0x02870001;
constexpr uint32_t QWD_STD_VC_min_temperature = 0x03870001;
constexpr uint32_t QWD_STD_VC_avg_temperature = 0x01870001;
constexpr uint32_t QWD_STD_VC_max_dew_point_temperature = 0x02870002;
constexpr uint32_t QWD_STD_VC_min_dew_point_temperature = 0x03870002;
constexpr uint32_t QWD_STD_VC_max_relative_humidity = 0x02830001;
constexpr uint32_t QWD_STD_VC_min_relative_humidity = 0x03830001;
constexpr uint32_t QWD_STD_VC_solar_radiation = 0x01860201;
constexpr uint32_t QWD_STD_VC_wind_speed = 0x01A20001;
// The evapotranspiration codes share 0x0583 and differ only in the last digit, 2 to 6.
constexpr uint32_t QWD_STD_VC_pot_evapotranspiration = 0x05830003;
constexpr uint32_t QWD_STD_VC_act_evapotranspiration = 0x05830002;
constexpr uint32_t QWD_STD_VC_ref_ET_penman_monteith = 0x05830004;
constexpr uint32_t QWD_STD_VC_ref_ET_priestly_taylor = 0x05830005;
constexpr uint32_t QWD_STD_VC_ref_ET_hargraves = 0x05830006;
constexpr uint32_t QWD_STD_VC_avg_vapor_pressure_deficit = 0x01830601;
constexpr uint32_t QWD_STD_VC_max_vapor_pressure_deficit = 0x02830601;
constexpr uint32_t QWD_STD_VC_cloud_cover = 0x01830010;
// Without extern, each including file would try to define a private constant of its own.
extern const QWD_variable_format_0 QWD_STD_VD_precipitation;
extern const QWD_variable_format_0 QWD_STD_VD_max_temperature;
extern const QWD_variable_format_0 QWD_STD_VD_min_temperature;
extern const QWD_variable_format_0 QWD_STD_VD_avg_temperature;
extern const QWD_variable_format_0 QWD_STD_VD_max_dew_point_temperature;
extern const QWD_variable_format_0 QWD_STD_VD_min_dew_point_temperature;
extern const QWD_variable_format_0 QWD_STD_VD_max_relative_humidity;
extern const QWD_variable_format_0 QWD_STD_VD_min_relative_humidity;
extern const QWD_variable_format_0 QWD_STD_VD_solar_radiation;
extern const QWD_variable_format_0 QWD_STD_VD_wind_speed;
extern const QWD_variable_format_0 QWD_STD_VD_pot_evapotranspiration;
extern const QWD_variable_format_0 QWD_STD_VD_act_evapotranspiration;
extern const QWD_variable_format_0 QWD_STD_VD_ref_ET_penman_monteith;
extern const QWD_variable_format_0 QWD_STD_VD_ref_ET_priestly_taylor;
extern const QWD_variable_format_0 QWD_STD_VD_ref_ET_hargraves;
extern const QWD_variable_format_0 QWD_STD_VD_avg_vapor_pressure_deficit;
extern const QWD_variable_format_0 QWD_STD_VD_max_vapor_pressure_deficit;
extern const QWD_variable_format_0 QWD_STD_VD_cloud_cover;
