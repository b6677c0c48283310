#pragma once
// The database's standard variable codes, units codes and time-step units codes, each named
// once. Every program and library that stores or asks for weather values uses these names;
// the database's own definitions of the standard variables (qwd/standard_definitions.h) are
// built on them.
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Variable codes of daily weather: qualifier in bits 24-29 (1 average, 2 maximum, 3 minimum,
// 5 sum over the time step, 0 the value at the time step), physical property in bits 0-23.

constexpr uint32_t QWD_STD_VC_precipitation = 0x05820001;
constexpr uint32_t QWD_STD_VC_max_temperature = 0x02870001;
constexpr uint32_t QWD_STD_VC_min_temperature = 0x03870001;
constexpr uint32_t QWD_STD_VC_avg_temperature = 0x01870001;
constexpr uint32_t QWD_STD_VC_max_dew_point_temperature = 0x02870002;
constexpr uint32_t QWD_STD_VC_min_dew_point_temperature = 0x03870002;
constexpr uint32_t QWD_STD_VC_max_relative_humidity = 0x02830001;
constexpr uint32_t QWD_STD_VC_min_relative_humidity = 0x03830001;
constexpr uint32_t QWD_STD_VC_solar_radiation = 0x01860201;
constexpr uint32_t QWD_STD_VC_wind_speed = 0x01A20001;
constexpr uint32_t QWD_STD_VC_pot_evapotranspiration = 0x05830003;
constexpr uint32_t QWD_STD_VC_act_evapotranspiration = 0x05830002;
constexpr uint32_t QWD_STD_VC_ref_ET_penman_monteith = 0x05830004;
constexpr uint32_t QWD_STD_VC_ref_ET_priestly_taylor = 0x05830005;
constexpr uint32_t QWD_STD_VC_ref_ET_hargraves = 0x05830006;
constexpr uint32_t QWD_STD_VC_avg_vapor_pressure_deficit = 0x01830601;
constexpr uint32_t QWD_STD_VC_max_vapor_pressure_deficit = 0x02830601;
constexpr uint32_t QWD_STD_VC_cloud_cover = 0x01830010;
// Snow and the temperature at observation time, as the NCDC station records give them.
constexpr uint32_t QWD_STD_VC_snow_fall = 0x05820002;
constexpr uint32_t QWD_STD_VC_snow_depth = 0x00820003;
constexpr uint32_t QWD_STD_VC_observed_temperature = 0x00870001;

// The soil profile record's variable: the thicknesses of the soil layers (the standard
// property "Soil thickness" at the time step).
constexpr uint32_t QWD_STD_VC_soil_thickness = 0x00810403;

// ---------------------------------------------------------------------------------------
// Variable codes of the crop model's output database ("recorded.qwd"), as the graph viewer
// shows them: the model's own codes (bit 31 set). A layered code (bit 30) is given for
// layer 0; layer L is the code with L in its low byte.

constexpr uint32_t QWD_OUT_VC_pot_evapotranspiration = 0x85020001;
constexpr uint32_t QWD_OUT_VC_act_evapotranspiration = 0x85020002;
constexpr uint32_t QWD_OUT_VC_pot_transpiration = 0x8521000B;
constexpr uint32_t QWD_OUT_VC_act_transpiration = 0x8521000C;
constexpr uint32_t QWD_OUT_VC_precipitation = 0x85000001;
constexpr uint32_t QWD_OUT_VC_runoff = 0x85160001;
constexpr uint32_t QWD_OUT_VC_solar_radiation = 0x80000004;
// A day's temperature range: its high and low series are the range's key with the top byte
// QWD_OUT_VC_range_high or QWD_OUT_VC_range_low.
constexpr uint32_t QWD_OUT_VC_max_temperature = 0x83000003;
constexpr uint32_t QWD_OUT_VC_min_temperature = 0x82000003;
constexpr uint32_t QWD_OUT_VC_range_high = 0x83000000;
constexpr uint32_t QWD_OUT_VC_range_low = 0x82000000;
constexpr uint32_t QWD_OUT_VC_biomass = 0x80210007;
constexpr uint32_t QWD_OUT_VC_leaf_area_index = 0x80210004;
constexpr uint32_t QWD_OUT_VC_green_area_index = 0x80210005;
constexpr uint32_t QWD_OUT_VC_root_depth = 0x80210006;
constexpr uint32_t QWD_OUT_VC_water_stress = 0x80210008;
constexpr uint32_t QWD_OUT_VC_light_stress = 0x80210009;
constexpr uint32_t QWD_OUT_VC_nitrogen_stress = 0x80230002;
constexpr uint32_t QWD_OUT_VC_plant_available_water = 0xC0111600;  // layered
constexpr uint32_t QWD_OUT_VC_soil_temperature = 0xC1111200;       // layered
constexpr uint32_t QWD_OUT_VC_soil_nitrogen = 0xC0131000;          // layered

// ---------------------------------------------------------------------------------------
// Units codes: primary component in bits 0-15, secondary in bits 16-31. A component is a
// measure (bits 8-15), "per" (bit 7) and a signed base-10 exponent (bits 0-6); bit 15 marks
// the English units, whose low bits name the unit.

constexpr uint32_t QWD_STD_UC_unitless = 0x0000;
constexpr uint32_t QWD_STD_UC_unit = 0x0001;  // occurrences
constexpr uint32_t QWD_STD_UC_count = 0x0002;
constexpr uint32_t QWD_STD_UC_percent = 0x0003;          // relative humidity, cloud cover
constexpr uint32_t QWD_STD_UC_decimal_percent = 0x0004;  // a fraction from 0 to 1
constexpr uint32_t QWD_STD_UC_index = 0x0005;            // leaf area index, stress indices
// A factor with no units of its own (the Canadian archive's rainfall-rate adjustment).
constexpr uint32_t QWD_STD_UC_factor = 0x0006;

constexpr uint32_t QWD_STD_UC_celsius = 0x0100;     // degree Celsius, "°C"
constexpr uint32_t QWD_STD_UC_fahrenheit = 0x8100;  // degree Fahrenheit
// NCDC's heating and cooling degree days: no rule converts them to other units.
constexpr uint32_t QWD_STD_UC_degree_days = 0x8300;

// Depths (measure "depth"): precipitation, evaporation and snow.
constexpr uint32_t QWD_STD_UC_millimeters = 0x2543;  // millimetre of depth, "mm"
constexpr uint32_t QWD_STD_UC_centimeters = 0x2542;  // centimetre of depth, "cm"
constexpr uint32_t QWD_STD_UC_meters = 0x2500;       // metre of depth, "m"
// Lengths of the other measures.
constexpr uint32_t QWD_STD_UC_length_meters = 0x2000;
constexpr uint32_t QWD_STD_UC_distance_meters = 0x2100;
constexpr uint32_t QWD_STD_UC_height_meters = 0x2400;
constexpr uint32_t QWD_STD_UC_width_meters = 0x2200;        // the soil profile's layer thicknesses
constexpr uint32_t QWD_STD_UC_height_millimeters = 0x2443;  // the crop model's water depths
// English lengths.
constexpr uint32_t QWD_STD_UC_inches = 0xA001;
constexpr uint32_t QWD_STD_UC_feet = 0xA005;
constexpr uint32_t QWD_STD_UC_miles = 0xA00B;
constexpr uint32_t QWD_STD_UC_depth_inches = 0xA501;
constexpr uint32_t QWD_STD_UC_depth_meters = 0xA500;
constexpr uint32_t QWD_STD_UC_depth_millimeters = 0xA543;

// Speeds and wind runs.
constexpr uint32_t QWD_STD_UC_meters_per_sec = 0x16802000;           // metre (length) per second
constexpr uint32_t QWD_STD_UC_distance_meters_per_sec = 0x16802100;  // the standard wind speed
constexpr uint32_t QWD_STD_UC_km_per_hour = 0x18802103;
constexpr uint32_t QWD_STD_UC_km_per_day = 0x19802103;               // a day's wind run
constexpr uint32_t QWD_STD_UC_distance_meters_per_day = 0x19802100;  // the daily weather's wind speed
constexpr uint32_t QWD_STD_UC_miles_per_hour = 0x1880A10B;
constexpr uint32_t QWD_STD_UC_knots = 0x1880A10D;  // nautical miles per hour

// Directions in degrees, as the Canadian archive gives them (the code composes as the
// plane angle's unit with exponent 2).
constexpr uint32_t QWD_STD_UC_direction_degrees = 0x4002;

constexpr uint32_t QWD_STD_UC_MJ_per_square_meter = 0x29804E06;  // solar radiation, "MJ/m²"
constexpr uint32_t QWD_STD_UC_kilopascals = 0x5903;              // atmospheric pressure, "kP"
constexpr uint32_t QWD_STD_UC_kilolux = 0x0E03;                  // illuminance
constexpr uint32_t QWD_STD_UC_kg_per_hectare = 0x2A820603;
constexpr uint32_t QWD_STD_UC_kg_per_square_meter = 0x28800603;

// ---------------------------------------------------------------------------------------
// Time-step units codes understood by series (also the units of counts of days, hours and
// minutes).
enum QWD_time_step_code : uint32_t {
  QWD_step_week = 0x1100,
  QWD_step_month = 0x1200,
  QWD_step_quarter = 0x1210,
  QWD_step_six_months = 0x1219,
  QWD_step_second = 0x1600,
  QWD_step_minute = 0x1700,
  QWD_step_hour = 0x1800,
  QWD_step_day = 0x1900,
  QWD_step_year = 0x1A00,
  QWD_step_n_seconds = 0x1300,  // + n, 1 to 60
  QWD_step_n_minutes = 0x1400,  // + n, 1 to 60
  QWD_step_n_hours = 0x1500,    // + n, 1 to 24
};
